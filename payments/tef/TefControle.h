#pragma once
// The program's side of TEF until the TEF form exists: the component configured from the
// terminal's settings and started, its events handed to an operator interface.
#include "common/integracao/Tef.h"
#include "payments/tef/TefComponente.h"

#include <functional>
#include <memory>

// What a TEF operation asks of the person at the counter. The TEF form fills it; until then
// TTefOperadorDialogos does, over the dialog service.
class TTefOperador
{
public:
    virtual ~TTefOperador() = default;
    // A negative time: no limit (a panel); 0 or more: a message window with that wait.
    virtual void ExibirMensagem(const QString& mensagem, TFiscTEFAPITela tela, int milissegundos) = 0;
    // The chosen index; -1 cancel, -2 back.
    virtual int PerguntarMenu(const QString& titulo, const QStringList& opcoes, int selecionado) = 0;
    // The text typed; ":-1" with `cancelado` for cancel, ":-2" for back.
    virtual QString PerguntarCampo(const TFiscTEFAPIDefinicaoCampo& campo, bool& cancelado) = 0;
    // Called while the provider waits; true asks it to abort.
    virtual bool EsperarOperacao(TFiscTEFAPIOperacaoAPI operacao) = 0;
    // Whether QR codes are drawn on the screen; when not, the component sends them to the pin-pad.
    virtual bool MostraQRCode() const { return true; }
    // An empty text removes the code.
    virtual void ExibirQRCode(const QString& dados) = 0;
    virtual void FinalizarOperacao(TFiscTEFResp* resposta) = 0;
    virtual void FinalizarTransacao(TFiscTEFResp* resposta, TFiscTEFStatusTransacao status) = 0;
    virtual void GravarLog(const QString& linha) = 0;
    // A transaction left pending, found while TEF starts: the status that settles it.
    virtual TFiscTEFStatusTransacao DecidirPendenteNaInicializacao(TFiscTEFResp* resposta) = 0;
    // A transaction found pending later, when the terminal's rule asks: true confirms it.
    virtual bool ConfirmarPendente(TFiscTEFResp* resposta) = 0;
    // A sale's payment left pending that the start has just confirmed: its receipt was never
    // printed (the sale's end prints after confirming). Nothing by default.
    virtual void ConfirmadaNaInicializacao(TFiscTEFResp*) {}
};

// The operator interface over the dialog service: messages with a wait become message boxes,
// menus and fields become questions, QR codes go to the pin-pad, a pending transaction at start
// is undone (power failure), one found later is asked Yes/No.
class TTefOperadorDialogos : public TTefOperador
{
public:
    void ExibirMensagem(const QString& mensagem, TFiscTEFAPITela tela, int milissegundos) override;
    int PerguntarMenu(const QString& titulo, const QStringList& opcoes, int selecionado) override;
    QString PerguntarCampo(const TFiscTEFAPIDefinicaoCampo& campo, bool& cancelado) override;
    bool EsperarOperacao(TFiscTEFAPIOperacaoAPI operacao) override;
    // No QR area here: QR codes go to the pin-pad.
    bool MostraQRCode() const override { return false; }
    void ExibirQRCode(const QString&) override {}
    void FinalizarOperacao(TFiscTEFResp* resposta) override;
    void FinalizarTransacao(TFiscTEFResp*, TFiscTEFStatusTransacao) override {}
    void GravarLog(const QString&) override {}
    TFiscTEFStatusTransacao DecidirPendenteNaInicializacao(TFiscTEFResp* resposta) override;
    bool ConfirmarPendente(TFiscTEFResp* resposta) override;
};

class TTefControle : public TFrmTefBase
{
public:
    // An empty work folder: the component's default (the program's folder + "tef/").
    explicit TTefControle(std::unique_ptr<TTefOperador> operador = {}, const QString& diretorioTrabalho = {});

    bool GetIniciado() const override;
    // The component asks the operator side about every pending transaction; the terminal's own
    // rule (0 confirm, 1 undo, 2 ask) is applied here, and a transaction found while TEF starts
    // is settled by the operator interface (undone by the dialog stand-in).
    void ConfigurarTEF(const TConfigTef& cfg) override;
    QString DiretorioPGWeb() const override;
    void AtivarTEF(int FTipo) override;

    TFiscTEFAPI& Componente() { return *FTEF; }
    TTefOperador& Operador() { return *FOperador; }
    TFiscTEFTratamentoTransacaoPendente RegraPendenteDoTerminal() const { return FRegraPendente; }
    int ImprimeViaClienteIndex() const { return FImprimeViaClienteIndex; }

private:
    void Log(const QString& linha);
    void PendenteDetectada(TFiscTEFResp* resposta);
    // Removes the stored responses settled while the component started: once confirmed or
    // undone nothing more is done with them, and a file left behind would be taken for a live
    // transaction by a later cancellation of its sale.
    void ApagarResolvidasNoInicio();

    QStringList FResolvidasNoInicio; // file (or network|NSU) of each response settled at start

    std::unique_ptr<TTefOperador> FOperador;
    std::unique_ptr<TFiscTEFAPI> FTEF;
    TFiscTEFTratamentoTransacaoPendente FRegraPendente = tefpenConfirmar;
    int FImprimeViaClienteIndex = 0;
};

struct TOpcoesTef
{
    QString diretorioTrabalho;                               // empty: the default folder
    std::function<std::unique_ptr<TTefOperador>()> operador; // empty: TTefOperadorDialogos
};

// Installs the program's TEF front as its TEF (TTefPrograma).
void RegistrarTef(TOpcoesTef opcoes = {});
