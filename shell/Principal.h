#pragma once
// Main window of the back office: the start sequence (first company, first user, login,
// screen registry, rights, header), the status bar, the background timers, the NFC-e
// retransmission queue, the tabbed document area, user switching and closing. What other
// subsystems add to it comes through named interfaces the program installs: the retransmission
// (IRetransmissaoNFCe), the updater (IAtualizacaoPrincipal), notices and cards
// (IAvisosPrincipal); the logo's file choice goes through ServicoJanelas. While it lives it
// offers its queue and dashboard to the program's screens (IVarreduraFilaNFCe).
#include "shell/Menu.h"
#include "pos/nfce/retransmissao/RetransmissaoNFCe.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTimer;
class TTDI;
class TfrmAcesso;
class QDialog;

// What the main window runs of the program's updater (none installed: nothing of it runs and
// "Atualizar Sistema" shows the stand-in screen).
class IAtualizacaoPrincipal
{
public:
    virtual ~IAtualizacaoPrincipal() = default;
    virtual void LimparRestos() {} // leftovers of an earlier update
    virtual void RegistrarVersaoDoTerminal() {}
    virtual void VerificarEBaixar() {}               // after the login
    virtual bool TemPacotePronto() { return false; } // at closing
    virtual bool Aplicar(QString* erro)
    {
        Q_UNUSED(erro);
        return true;
    }
    virtual void Abrir(QWidget* pai) { Q_UNUSED(pai); } // "Atualizar Sistema"
};

// The main window's notices, indicator cards and shortcut buttons (none installed: skipped). The
// buttons go into the window's top bar "Panel1", the cards into its card area "PanelFilho" (beside
// the logo panel "Panel2"); they find the menu items among the window's actions by name.
class IAvisosPrincipal
{
public:
    virtual ~IAvisosPrincipal() = default;
    virtual void InstalarNotificacoes(QWidget* principal) { Q_UNUSED(principal); }
    virtual void VerificarSistema() {}
    // Builds the buttons and cards into the window (once, when the window is made).
    virtual void MontarPainel(QMainWindow* principal) { Q_UNUSED(principal); }
    // What MontarPainel left for after the first paint (the cards, hidden until the login).
    virtual void CompletarPainel(QMainWindow* principal) { Q_UNUSED(principal); }
    virtual void CarregaPainel(QMainWindow* principal) { Q_UNUSED(principal); } // indicator cards
    // Shortcut buttons and cards follow the rights, then the card settings.
    virtual void AplicarDireitosAtalhos(QMainWindow* principal) { Q_UNUSED(principal); }
};

// The internet check of the status bar (by default the data module's; tests replace it).
class IVerificaInternet
{
public:
    virtual ~IVerificaInternet() = default;
    virtual bool TemInternet();
    static std::unique_ptr<IVerificaInternet> Padrao() { return std::make_unique<IVerificaInternet>(); }
};

class TfrmPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // The product's name (caption and title).
    static QString NomeProduto();

    TTDI* TDI() const { return FTDI; }
    // Loading: first company, login, header, registry, rights, menus, terminal. False when
    // the program is ending or the loading was skipped.
    bool CarregaSistema();
    // This computer's terminal row (registered or brought up to date) and the settings read after
    // it, once per window: done after the first paint, before the first show's other work, and by
    // anything that needs them earlier (the loading above).
    void RegistrarTerminal();
    bool TerminalRegistrado() const { return FTerminalRegistrado; }
    // Work the first frame does not need: run in order after the first paint, after the terminal
    // row and before the login; never run when the program is ended before then.
    void DepoisDaPrimeiraPintura(std::function<void()> tarefa);
    // The terminal row and that work, done now when not done yet (what needs them before the first
    // show's work calls it: a menu entry, the loading).
    void ConcluirDepoisDaPintura();
    void ConfiguraSistema();
    void VerificarSistema();
    // One pass of the receipts' retransmission queue now, on its worker (returns at once).
    void ForcarVarreduraFila();
    bool TemFilaNFCe() const;
    bool VarreduraEmAndamento() const;
    void CarregaImagem();
    void centralizarPanelNoPai();
    // The queue's call-back: the receipt prepared on the queue's worker (the engine set up first),
    // its steps for the worker; each attempt recorded with the authority's translated reason.
    std::unique_ptr<IReciboDaFila> PrepararNFCeDaFila(int codigoVenda, int codigoNFCe);
    // The attempt of a retransmission that ended (`r`), or that raised (`erro`): true when it went.
    bool DesfechoNaFila(int codigoVenda, int codigoNFCe, const TResultadoRetransmissao& r);
    bool FalhaNaFila(int codigoVenda, int codigoNFCe, const QString& erro);
    // Runs a menu entry as its handler does.
    void AbrirItem(const TItemMenu& item);
    void AbrirTarnelo();
    void MnAjustaMenuClick();
    void MnTrocaClick();
    // Opens a screen in a tab (screens without a parent are docked; one tab per class).
    void AbrirEmAba(QWidget* form, const QString& classe = QString());
    // Shows a dialog modally over the dimmed background.
    int ExecutarModal(QWidget* form);
    // The screen of the tab of a class, when open.
    QWidget* Instancia(const QString& classe) const { return FInstancias.value(classe); }
    QLabel* PainelStatus(int i) const { return FStatus.value(i); }
    QWidget* Panel1 = nullptr;     // top bar of the shortcut buttons
    QWidget* PanelFilho = nullptr; // card area of the home tab
    QWidget* Panel2 = nullptr;     // logo panel at the right of the card area
    QLabel* Image1 = nullptr;
    QLabel* Label22 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* tmrWhatsServer = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    void GarantirBancoAtualizado();
    bool VerificaEmpresa();
    bool FazerLogin();
    void AtualizarCabecalho();
    void MarcarEtapa(int n);
    void MarcarDetalhe(const QString& texto);
    void EncerrarPainelCarregamento();
    void Timer3Timer();
    void Timer4Timer();
    void tmrWhatsServerTimer();
    void Image1DblClick();
    void AbrirPlaceholder(const TItemMenu& item, const QString& classe);
    bool AbrirFormulario(const QString& classe, const TItemMenu& item, bool aba);
    void ExecutarComando(const TItemMenu& item);
    bool CaixaDoUsuarioAberto();
    void AplicarAtualizacaoNoFechamento();

    TTDI* FTDI = nullptr;
    QWidget* pnl_formularios = nullptr;
    QPointer<TfrmAcesso> FLoginCarregando;
    std::unique_ptr<IServicoNFCe> FServiceNFCe;
    std::unique_ptr<IFilaNFCe> FFilaNFCe;
    QHash<QString, QPointer<QWidget>> FInstancias;
    QHash<int, QLabel*> FStatus;
    bool FPrimeiroShow = true;
    // Shown for the first time and not painted yet: the first show's work waits for the paint.
    bool FAguardandoPintura = false;
    bool FFechando = false;
    bool FVerificandoInternet = false;
    bool FTerminalRegistrado = false;
    std::vector<std::function<void()>> FDepoisDaPintura;
};
