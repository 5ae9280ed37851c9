#pragma once
// The transmission of the NF-e on the form ("F3 | Transmitir") without its window: the engine of
// its own configured from the company's settings, the checks, the build, the key and XML stored
// as soon as the note is built, the send to the tax authority off the screen thread behind a
// modal wait that takes no input, and each answer handed to the row outcome of the NF-e editor.
//
// What an answer means comes from the outcome dispatch shared with the consumer receipts
// (uDespachoRetornoNFCe, through TTransmissorNFCe): authorised (100, 150, only with the
// authority's protocol of this document) "2"; denied (110, 301, 302, 303) "6"; duplicate (204,
// 539 and, for the NF-e, 613) settled by consulting the note's own key: authorised "2", else "4";
// cancelled (101) "3"; number voided (563, 206) "5"; any other code a rejection, explained, the
// row staying "1". Without an answer the key is consulted: authorised "2", cancelled "3",
// denied "6", anything else explained as a rejection.
//
// In contingency (FORMAEMISSAO not 0) nothing is sent: the note is signed and stored as "7".
// Once the emission form is normal again a "7" note goes out as it was stored, so the key the
// authority authorises is the one printed on its contingency DANFE.
//
// Every step is written to the operation log under the module "NFe"; secrets never are.
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class TEdicaoNFe;
class TFiscNFeServicos;
struct TResultadoTransmissaoNFCe;

// What the transmission asks of the world around it (replaceable in tests).
struct TServicosTransmissaoNFe
{
    // Runs the work off the screen thread while a modal wait with the text is shown and user input
    // is held back; the work's exception is raised again here. Default: a thread of its own and an
    // event loop that excludes user input.
    std::function<void(const QString& texto, const std::function<void()>& trabalho)> Aguardar;
    // After the engine got the settings of the database (tests point it at their authority).
    std::function<void(TFiscNFeServicos& motor)> PrepararMotor;
    // Today, for the rule on returns without origin items (default: the machine's clock).
    std::function<QDate()> Hoje;
};

class TTransmissaoNFe
{
public:
    // The editor of the NF-e on the form; not owned.
    explicit TTransmissaoNFe(TEdicaoNFe& nfe, TServicosTransmissaoNFe servicos = {});
    ~TTransmissaoNFe();
    TTransmissaoNFe(const TTransmissaoNFe&) = delete;
    TTransmissaoNFe& operator=(const TTransmissaoNFe&) = delete;

    TServicosTransmissaoNFe& Servicos() { return m_servicos; }
    TFiscNFeServicos& Motor() { return *m_motor; }

    // The engine configured from the company's VENDAS_PARAMETROS row (certificate password and
    // technical-responsible code read deciphered). False, after "Configure os parametros para
    // emissão do NF-e!", when the company has none.
    bool ConfiguraFiscNFe();

    // The F3 command. Answers true when the outcome closes the window. The row's status
    // afterwards is the editor's (Situacao()).
    bool Transmitir();

    // The explanation of an answer that did not authorise: the translator's text and suggested
    // action, with a context line from the note the engine holds (states, operation, the items'
    // CFOPs listed once each, the recipient's kind and whether a final consumer).
    void MostraRejeicao(int cStat, const QString& xMotivo);
    // The message MostraRejeicao shows (without its title).
    QString TextoRejeicao(int cStat, const QString& xMotivo);

    // "0" when a transmission starts; the NF-e's number once a consultation after a send
    // without answer confirmed the authorisation.
    const QString& NumNFe() const { return m_numNFe; }

    // The date from which the authority refuses returns that do not name their origin items.
    static QDate DataRecusaDevolucaoSemItem() { return QDate(2026, 9, 1); }

private:
    struct Contexto;
    // Loads the settings; false (told and logged) when the company has none.
    bool configurar(bool transmissao);
    bool executar(Contexto& c);
    bool enviar(Contexto& c);
    bool semResposta(Contexto& c, const TResultadoTransmissaoNFCe& envio);
    bool consultarDuplicidade(Contexto& c, const TResultadoTransmissaoNFCe& envio);
    TResultadoTransmissaoNFCe consultar();
    void logNotaMontada();

    TEdicaoNFe& m_nfe;
    TServicosTransmissaoNFe m_servicos;
    std::unique_ptr<TFiscNFeServicos> m_motor;
    int m_formaEmissao = 0;
    QString m_numNFe = QStringLiteral("0");
};
