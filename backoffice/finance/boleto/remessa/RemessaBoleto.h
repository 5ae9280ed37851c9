#pragma once
// The boleto remittance without windows: the current company's open boleto receivables gathered
// under a remittance header (CBR_REMESSA, linked by its UUID), frozen into remittance lines
// (CBR_REMESSA_TITULOS) and written as the company's CNAB 240 or 400 file; cancel, "processed by
// the bank" and what the printout reads.
//
// The file is all or nothing with the database: it is written under a temporary name in the
// remittance folder, the database work commits, and only then the file takes its name. A process
// that dies between the two leaves a generated remittance whose file is still under the temporary
// name: Recuperar gives it its name, and removes the temporary files of remittances that were never
// generated (the file's content is kept in CBR_REMESSA.ARQUIVO as well).
#include "common/base/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class TConsultaDefault;
class TDados;
class TdtmCBR;

struct TCabecalhoRemessa
{
    qint64 id = 0; // 0 until posted
    int empresa = 0;
    QString uuid;
    QDateTime data;
    int banco = 0;
    QString agencia, agenciaDigito, conta, contaDigito, codigoCedente, convenio, modalidade;
    QString localPagamento, mensagem, instrucao1, instrucao2, carteira;
    QDateTime dataGeracao;
    QString localArquivo;
    QDateTime dataProcBanco;
    QString cancelada = QStringLiteral("N");

    bool Gerada() const { return !localArquivo.trimmed().isEmpty(); }
    bool Processada() const { return dataProcBanco.isValid(); }
};

// A receivable gathered under a header (the dialog's list).
struct TTituloRemessa
{
    int codigo = 0;
    Currency valor;
    QString historico;
    QDate data, vencimento;
    QString razao, cnpj, endereco, numero, bairro, cidade, uf, cep;
    QString reenvio; // "Sim" / "Não"
};

// A frozen line of a generated remittance.
struct TLinhaRemessa
{
    int empresa = 0;
    qint64 remessa = 0;
    qint64 titulo = 0; // CRECEBER.CODIGO
    int nboleto = 0;
    QDate emissao, vencimento, pagamento;
    Currency valor;
    QString razao, cnpjcpf, endereco, numero, bairro, cidade, uf, cep;
    QString cancelamentoLoja, pagamentoLoja, alteracaoLoja;
};

struct TResultadoRemessa
{
    QString arquivo;        // full name of the file written
    QString instrucao1, instrucao2;
    int titulos = 0;
};

class TRemessaBoleto
{
public:
    TRemessaBoleto(TDados& dados, TdtmCBR& cbr);

    // The list screen's statement: the company's remittances not cancelled, newest first, key
    // ID_CBR_REMESSA.
    static void ConfigurarLista(TConsultaDefault& c, int empresa);
    // The current company's remittances not cancelled, newest first.
    QList<TCabecalhoRemessa> Lista();
    std::optional<TCabecalhoRemessa> Ler(qint64 id);
    // The frozen lines of a remittance of the current company, in title order.
    QList<TLinhaRemessa> Linhas(qint64 id);

    // A new header from the company's settings (not posted); raises EDados
    // "Erro, não foi localizado registro de configuração para gerar a remessa, favor conferir!".
    TCabecalhoRemessa NovoCabecalho();
    // Posts a new header (its number from TCbrREMESSA) and commits; the number.
    qint64 Gravar(TCabecalhoRemessa& c);

    // The current company's eligible receivables (boleto, open, free, not sent or to send again)
    // linked to `uuid`; commits; the receivables linked.
    QList<int> IncluirTitulos(const QString& uuid);
    QList<TTituloRemessa> Titulos(const QString& uuid);
    // One receivable unlinked; commits.
    void ExcluirTitulo(const QString& uuid, int codigo);
    // Every receivable of `uuid` unlinked and queued to be sent again; commits.
    void Limpar(const QString& uuid);

    // Freezes the lines, writes the file and flags the receivables (see the top of this file).
    // Raises EDados with the message the user sees; nothing stays then, neither rows nor file.
    TResultadoRemessa Gerar(qint64 id);
    // Unlinks the receivables and marks the remittance cancelled; commits.
    void Cancelar(qint64 id);
    // DATA_PROC_BANCO = now; commits. Refused for a processed remittance.
    void MarcarProcessada(qint64 id);
    // Puts in place the files of generated remittances left under the temporary name and removes
    // the temporary files of remittances not generated. Returns the files put in place.
    QStringList Recuperar();

    // An instruction code of the file: trimmed, cut or right-padded with "0" to 2 places.
    static QString CodigoInstrucao(const QString& texto);
    // Instruction 2: "2" for bank 33, else the code of the text.
    static QString CodigoInstrucao2(int banco, const QString& texto);
    // The payer's document without blanks, parentheses, commas, hyphens, dots and slashes.
    static QString DocumentoLimpo(const QString& texto);
    // The file's name for a remittance ("CB" + six-digit number + ".REM") and its temporary name.
    static QString NomeArquivo(qint64 id);
    static QString NomeTemporario(const QString& arquivo) { return arquivo + QStringLiteral(".tmp"); }

private:
    QString pastaRemessa();
    TDados& m_dados;
    TdtmCBR& m_cbr;
};
