#pragma once
// The financial-reconciliation event (ECONF, tpEvento 110750) of a Ceará NFC-e paid by card, and
// its cancellation (110751). The checkout calls EnviarECONF once the receipt is authorised (only
// for a company bound to report its payments, TDados::VinculacaoPagObrigatoriaCE); the back
// office's reconciliation screen resends and cancels.
//
// What is sent: the sale's card lines not integrated with the checkout (VENDAS_FPG with VALOR > 0,
// TIPO "C" or "E", TP_INTEGRA "2"), one detPag each. PIX lines are not card operations of this
// event and are never sent, although the receipt itself reports them among its payments.
//
// Records: one CONC_FINANCEIRA row per event with its card payments in CONC_FINANCEIRA_DET;
// status "PENDENTE" while being sent, then "REGISTRADO" (135, 136 and 573, a duplicate of an
// event already registered), "REJEITADO" (the authority's code and reason) or "ERRO" (nothing
// usable came back: a time-out, a refused connection, an engine failure; code 0 and the message).
// A resend reuses the newest row that is neither registered nor cancelled, with its sequence
// number. A cancellation answered by the authority is a row of its own (TP_EVENTO 110751, with
// its code, reason and protocol); an accepted one (135, 155, 573) turns the registration into
// "CANCELADO", which keeps its own protocol; a rejected one leaves the registration as it was.
// Every status change is committed at once.
//
// The module keeps an engine of its own, configured on each send from the NFC-e settings read on
// its connection (the event folder of events other than cancellation and correction), so a send
// from the back office never touches the engine the checkout issues receipts with. The text log
// "LogECONF.txt" beside the program gets one line per step ("yyyy-mm-dd hh:nn:ss" and the text);
// failures to write it are ignored. Nothing here raises: errors end up in TResultadoECONF::Erro.
#include <QObject>
#include <cstdint>
#include <QString>

#include <functional>
#include <memory>

class TDados;
class TFiscNFeServicos;
class TInfEvento;
enum class TFiscTipoEvento : std::uint8_t;

struct TResultadoECONF
{
    bool Ok = false;    // registered (or cancelled) at the authority, or already registered
    QString Protocolo;  // protocol of the event
    int CodStatus = 0;  // the authority's cStat
    QString Mensagem;   // the authority's xMotivo, or the local note
    QString Erro;       // what went wrong when nothing usable came back
    int FkConc = 0;     // CONC_FINANCEIRA.CODIGO concerned (0: none made)
};

class TDmECONF : public QObject
{
    Q_OBJECT
public:
    static constexpr int kEvento = 110750;
    static constexpr int kCancelamento = 110751;

    // `pastaLog`: the folder of the log (empty: the program's).
    explicit TDmECONF(TDados& dados, QObject* owner = nullptr, const QString& pastaLog = {});
    ~TDmECONF() override;

    // Sends, or sends again, the ECONF of the sale's NFC-e.
    TResultadoECONF EnviarECONF(int venda);
    // Cancels the registered ECONF of CONC_FINANCEIRA row `conc`.
    TResultadoECONF CancelarECONF(int conc);

    // Runs after the settings are applied to the module's engine, before each send (tests: the
    // authority's directory, the engine's clock).
    std::function<void(TFiscNFeServicos&)> PrepararMotor;
    TFiscNFeServicos& Motor() { return *m_motor; }
    // "LogECONF.txt" in the program's folder (in `PastaLog` when set).
    QString ArquivoLog() const;
    QString PastaLog;
    void Log(const QString& texto) const;

private:
    struct Resposta;
    void configurar(int empresa);
    // The author's CNPJ (letters and digits) of company `empresa` (<= 0: the working one, set).
    QString autor(int& empresa) const;
    // The engine configured for the company and its batch holding one new event.
    TInfEvento& novoEvento(int empresa, const QString& chave, const QString& cnpjAutor, TFiscTipoEvento tipo,
                           int sequencia);
    Resposta enviar();

    TDados& m_dados;
    std::unique_ptr<TFiscNFeServicos> m_motor;
};

// The program's ECONF module, made on first use on `dados` (owned by the application, released
// with `dados`).
TDmECONF& DmECONF(TDados& dados);
// The program's module when one exists.
extern TDmECONF* dmECONF;
// The maker the programs register by name ("TDmECONF"): the existing module, else a new one on the
// program's data module owned by `dono`.
QObject* CriarDmECONF(QObject* dono);
