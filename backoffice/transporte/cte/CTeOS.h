#pragma once
// The CT-e OS (CTE_MASTER rows of model 67: chartered transport of people, one taker, the
// carrier's vehicle, no load documents) without windows. TEdicaoCTeOS edits one row: its defaults
// and number (shared with the road CT-e of the same company and series), the save with its checks,
// the document built into the CT-e engine and its transmission. TListaCTeOS is its list: the
// company's OS rows of a period with statuses "1"-"5", searched and ordered by the chosen column
// (bound values), and what the buttons may do for a row's status. Every write is bound and
// committed at once; messages go through TDialogo.
#include "backoffice/transporte/cte/EventosCTe.h"
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"
#include "common/dados/PesquisaLista.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <utility>
#include <vector>

class TDados;
class TdmCTe;
class TFiscCTe;
class TCTe;

namespace transporte {

// Statuses of a CT-e OS row.
namespace SituacaoCTeOS {
inline const QString Aberta = QStringLiteral("1");
inline const QString Transmitida = QStringLiteral("2");
inline const QString Cancelada = QStringLiteral("3");
inline const QString Duplicidade = QStringLiteral("4");
inline const QString Inutilizada = QStringLiteral("5");
} // namespace SituacaoCTeOS

class TEdicaoCTeOS
{
public:
    explicit TEdicaoCTeOS(TDados& dados);

    // A new CT-e OS with its defaults and the next number; written by the first save.
    void Novo();
    // Row `codigo` (a CT-e OS); false when it is gone.
    bool Abrir(int codigo);
    bool Inserindo() const { return m_novo; }
    int Codigo() const { return m_linha.value(QStringLiteral("CODIGO")).toInt(); }
    QVariant Valor(const QString& coluna) const { return m_linha.value(coluna.toUpper()); }
    QString Texto(const QString& coluna) const;
    Currency Dinheiro(const QString& coluna) const;
    int Inteiro(const QString& coluna) const;
    QString Situacao() const { return Texto(QStringLiteral("SITUACAO")); }
    // A column changed (money as Currency). The text columns are kept in upper case, the service
    // description cut at 30 characters and TAF at 12.
    void Define(const QString& coluna, const QVariant& valor);
    // Leaving the origin / destination city box: its state and name copied into the row.
    void DefineOrigem(int codigoCidade);
    void DefineDestino(int codigoCidade);

    // NUMERO = the largest number of the company and series (road and OS rows alike) plus one;
    // 1 when there is none.
    int ProximoNumero();

    // F5: the checks in order ("Informe o Tomador do Serviço", "Informe o Transportador", "Informe
    // o CFOP", "Informe o Municipio de Origem", "Informe o Municipio de Destino"), then the row is
    // written and committed. A new row whose number another CT-e of the company and series holds
    // gets "Já existe CTe com esta numeração!"; one taken by another terminal meanwhile is given
    // the next free number.
    bool Gravar();

    // The service types a CT-e OS may carry: the stored code (the component's enumeration) and its
    // caption ("TranspPessoas", "TranspValores", "ExcessoBagagem").
    static std::vector<std::pair<int, QString>> TiposServico();
    // The document's tpServ of a stored TIPOSERVICO (5 -> 6, 6 -> 7, 7 -> 8); 0 for any other.
    static int TpServ(int tipoServico);

    // Look-ups of the editor (code and caption).
    std::vector<std::pair<int, QString>> Tomadores();
    std::vector<std::pair<int, QString>> Transportadoras();
    std::vector<std::pair<int, QString>> Cfops();
    std::vector<std::pair<int, QString>> Cidades();

    // Fills `cte` (model 67) from the row, its taker and carrier and the company.
    void GerarCTeOS(TCTe& cte);

    // Called before a new row is inserted, after its number was chosen (tests: another terminal).
    std::function<void()> AntesDeInserir;

private:
    void ler(int codigo);
    void gravarColunas(const QStringList& colunas);

    TDados& m_dados;
    QVariantMap m_linha;
    bool m_novo = false;

    friend class TListaCTeOS;
};

struct TLinhaCTeOS
{
    int codigo = 0;
    int numero = 0;
    QDate data;
    QString chave;
    QString protocolo;
    Currency total;
    QString situacao;
    // "Número", "Data", "Chave", "Protocolo", "Total", "Situação".
    QStringList Colunas() const;
};

// What the list's buttons may do for the current row's status.
struct TBotoesCTeOS
{
    bool alterar = false;    // "F3 | Alterar"
    bool transmitir = false; // "F4 | Transmitir"
    bool cancelar = false;   // "F6 | Cancelar"
    bool pdf = false;        // "F9 | Gerar PDF"
    bool imprimir = false;   // "F10 | Imprimir"
};

class TListaCTeOS
{
public:
    explicit TListaCTeOS(TDados& dados);

    // "Número", "Data", "Chave", "Protocolo", "Total", "Situação".
    static QStringList Titulos();
    // "ABERTA", "TRANSMITIDA", "CANCELADA", "DUPLICIDADE", "INUTILIZADA" of "1"-"5".
    static QString RotuloSituacao(const QString& situacao);
    static TBotoesCTeOS Botoes(const QString& situacao);

    void CarregarDireitos(const QString& menu, const QString& form);
    const TDireitosTela& Direitos() const { return m_direitos; }

    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    QDate de = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    QDate ate = QDate::currentDate();
    TConsultaPesquisa MontarConsulta(const QString& texto) const;
    // The list for the typed text; a text that does not fit the column raises EConvertError.
    void Filtrar(const QString& texto);
    const std::vector<TLinhaCTeOS>& Linhas() const { return m_linhas; }
    int Posicao(int codigo) const;

    // F3: false after "CTe não pode ser alterado!" (only open rows are edited).
    bool PodeAlterar(int codigo);
    // F4: "Cte não está Aberto!" / "Configure os parametros para emissão do CT-e!" stop; a stored
    // key the authority holds already makes the row "4" ("CT-e Já Transmitida!"). Otherwise the
    // document is built, signed and checked, its key and signed text stored, then sent: "2" with
    // the protocol and the processed document. The engine's failures are raised after the row
    // keeps what was stored before them.
    bool Transmitir(int codigo, TdmCTe& dm);
    // F5: the layout 4.00 has no number voiding; nothing is written.
    void Inutilizar();
    // F6: only a sent row ("2"; any other stops silently); the justification asked (15 characters or
    // more), the cancellation event sent with the issuer's CNPJ of the key, then the key queried:
    // 101 makes the row "3" (the event's page kept as PDF: PDFEvento), any other answer leaves it
    // "2" with "Cancelamento não foi realizado!".
    bool Cancelar(int codigo, TdmCTe& dm);
    const QString& PDFEvento() const { return m_pdfEvento; }
    // F7: the stored document queried at the authority (as the road list does): 100 makes the row
    // "2" with the key, protocol and processed document (today, now), writes its XML, prints and
    // makes its DACTE, "CTe Recuperado com sucesso!"; any other answer shows "Status:" with the
    // answer. A row without a document is refused with a message.
    bool Recuperar(int codigo, TdmCTe& dm);

    // "Terminal não cadastrado!" when this computer's terminal row is missing.
    void ConferirTerminal();

    // F8: the correction letters, shared with the road list (every letter repeats all corrections
    // of the CT-e; its sequence is the letters sent plus one).
    TCartasCTe& Cartas() { return m_cartas; }

    // F9: the XML written to the CT-e folder and the DACTE's PDF made; the PDF's path.
    QString GerarPDF(int codigo, TdmCTe& dm);
    // F10: the DACTE through the program's printer.
    void Imprimir(int codigo, TdmCTe& dm);
    // F11: the DACTE to the WhatsApp queue.
    bool WhatsApp(int codigo, TdmCTe& dm);

private:
    TDados& m_dados;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    TCartasCTe m_cartas;
    std::vector<TLinhaCTeOS> m_linhas;
    QString m_pdfEvento;
};

} // namespace transporte
