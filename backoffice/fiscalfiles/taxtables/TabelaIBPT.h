#pragma once
// The IBPT tax-burden table (IBPT) without its window: the reader of the published CSV file
// (TLeitorIBPT), its download and the replacement of the whole table (TTabelaIBPT).
//
// The file: text lines, the first a header; each other line a record of 13 fields separated by
// ";", each optionally between double quotes (a quote inside doubled): code; ex; table type
// (0 NCM, 1 NBS, 2 service list); description; federal national %; federal imported %; state %;
// municipal %; validity start; validity end (dd/mm/yyyy); key; version; source. UTF-8 (with or
// without its mark), else read as Latin-1. Percentages with "." or "," as the decimal mark. The
// validity, key, version and source of the file are those of its first record.
//
// What the table keeps: 8-character codes (NCM) without an ex-tariff number, every 9-character
// (NBS) and 4-character (service list) code; other rows are dropped without a message. Percentages
// are stored with "." and the dates as dd/mm/yyyy, whatever the machine's locale, so every reader
// finds the same numbers.
#include <QDate>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TDados;

namespace tabelasfiscais {

struct TItemIBPT
{
    QString codigo;
    int ex = 0;   // non-numeric or empty read as 0
    int tipo = 0; // 0 NCM, 1 NBS, 2 service list
    QString descricao;
    // Decimal texts with "." ("13.45", "0").
    QString nacionalFederal, importadosFederal, estadual, municipal;
    QDate vigenciaInicio, vigenciaFim;
    QString chave, versao, fonte;
};

// A line the reader refused: its number in the file (1 the header), its text and why.
struct TErroIBPT
{
    int linha = 0;
    QString texto;
    QString mensagem;
};

struct TArquivoIBPT
{
    QVector<TItemIBPT> itens; // every readable record, in file order
    QVector<TErroIBPT> erros;
    // Of the first record.
    QDate vigenciaInicio, vigenciaFim;
    QString chave, versao, fonte;
};

class TLeitorIBPT
{
public:
    static TArquivoIBPT Ler(const QByteArray& conteudo);
    // An unreadable file gives no item and one error naming it.
    static TArquivoIBPT LerArquivo(const QString& caminho);
    // The fields of one line (";" separated, quotes taken off).
    static QStringList Campos(const QString& linha);
    // "13,45" / "13.45" / "" as the stored text ("13.45", "0"); empty when no number.
    static QString Percentual(const QString& texto);
    // The rows the table keeps (see above).
    static bool Retido(const TItemIBPT& item);
};

// The download of the file of a state.
struct TConfigDownloadIBPT
{
    int timeOutMs = 60000;
    qint64 tamanhoMaximo = 50LL * 1024 * 1024;
    QStringList raizes; // trusted roots beyond the system bundle (tests: their CA)
};

struct TResultadoDownloadIBPT
{
    bool ok = false;
    QString caminho; // the saved file, when ok
    QString erro;
};

class TTabelaIBPT
{
public:
    static constexpr const char* kMenu = "MnIBPT";
    static constexpr const char* kSemUrl = "Favor informar a URL para download do arquivo.";
    static constexpr const char* kErroArquivo = "Erro ao abrir o arquivo IBPT. Verifique o formato e tente novamente.";

    explicit TTabelaIBPT(TDados& dados);

    // "TabelaIBPTax" + UF + ".csv"; empty when `uf` is not two letters.
    static QString NomeArquivo(const QString& uf);
    // The folder "IBPT" beside the program (or inside the folder given to DefinirPastaBase).
    QString Pasta() const;
    void DefinirPastaBase(const QString& pasta) { m_pastaBase = pasta; }
    // The state of the company in use (EMPRESA.UF), upper case.
    QString UfEmpresa() const;

    // Fetches the typed folder address + NomeArquivo(uf) over verified HTTPS (https only, at most
    // `tamanhoMaximo` bytes, within `timeOutMs`) and saves it into Pasta() (created when missing).
    // Nothing is saved on a failure.
    TResultadoDownloadIBPT Baixar(const QString& url, const QString& uf,
                                  const TConfigDownloadIBPT& cfg = TConfigDownloadIBPT()) const;

    // The preview rows of a read file: the retained items, in file order.
    static QVector<TItemIBPT> Retidos(const TArquivoIBPT& arquivo);

    // Replaces every IBPT row by `itens` in one transaction, committed. On a failure everything is
    // rolled back (the previous rows stay) and the cause goes to `erro`. `progresso` is called per
    // row bound (row index, code).
    bool Substituir(const QVector<TItemIBPT>& itens, QString* erro = nullptr,
                    const std::function<void(int, const QString&)>& progresso = {});

private:
    TDados& m_dados;
    QString m_pastaBase;
};

} // namespace tabelasfiscais
