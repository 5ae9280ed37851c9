#pragma once
// Main window of the back office: the start sequence (first company, first user, login,
// screen registry, rights, header), the status bar, the background timers, the NFC-e
// retransmission queue, the tabbed document area, user switching and closing.
#include "shell/Menu.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QTimer;
class TTDI;
class TfrmAcesso;
class QDialog;

// Outcome of one retransmission of a receipt issued offline.
struct TResultadoRetransmissao
{
    bool sucesso = false;
    int cStat = 0;
    QString motivo;
};

// What the main window uses of the consumer-receipt subsystem: the engine set-up for NFC-e,
// the retransmission of one receipt, its attempt and exception records, the status texts.
class IServicoNFCe
{
public:
    virtual ~IServicoNFCe() = default;
    virtual void ConfiguraNFCe() = 0;                       // raises on failure
    virtual TResultadoRetransmissao RetransmitirContingencia(int codigoNFCe) = 0;
    virtual void RegistrarTentativa(int codigoNFCe, int status, const QString& texto) = 0;
    virtual void RegistrarExcecao(int codigoNFCe, int codigoVenda, const QString& texto) = 0;
    // Title and suggested action of a status code (empty when unknown).
    virtual QString TraduzirCStat(int cStat, const QString& motivo) = 0;
};

// The timer-driven retransmission queue; it calls back for each receipt that is due.
class IFilaNFCe
{
public:
    virtual ~IFilaNFCe() = default;
    virtual void Iniciar(int minutos) = 0;
    virtual void Parar() = 0;
    virtual void ProcessarAgora() = 0;
};

// Hooks filled by the subsystems that own them; empty ones are skipped.
struct TGanchosPrincipal
{
    std::function<std::unique_ptr<IServicoNFCe>()> criarServicoNFCe;
    std::function<std::unique_ptr<IFilaNFCe>(std::function<bool(int, int)> retransmitir)> criarFilaNFCe;
    std::function<void()> limparRestosAtualizacao, registrarVersaoDoTerminal, verificarEBaixar;
    std::function<bool()> temPacotePronto;
    std::function<bool(QString*)> aplicarAtualizacao;
    std::function<void(QWidget*)> abrirAtualizacao;
    std::function<void(QWidget*)> instalarNotificacoes;
    std::function<void()> verificarSistema;
    std::function<void()> carregaPainel;          // indicator cards
    std::function<void()> aplicarDireitosAtalhos; // shortcut buttons and cards follow the rights
    std::function<bool()> temInternet;            // the internet check (tests replace it)
};

class TfrmPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    static TGanchosPrincipal Ganchos;
    // The product's name (caption and title).
    static QString NomeProduto();

    TTDI* TDI() const { return FTDI; }
    // Loading: first company, login, header, registry, rights, menus, terminal. False when
    // the program is ending or the loading was skipped.
    bool CarregaSistema();
    void ConfiguraSistema();
    void VerificarSistema();
    void ForcarVarreduraFila();
    void CarregaImagem();
    void centralizarPanelNoPai();
    bool RetransmitirNFCeDaFila(int codigoVenda, int codigoNFCe);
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
    QWidget* PanelFilho = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label22 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* tmrWhatsServer = nullptr;
    // The image choice of the logo (tests answer it).
    static std::function<QString(QWidget*)> EscolherImagem;

protected:
    void showEvent(QShowEvent* e) override;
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
    bool FFechando = false;
    bool FVerificandoInternet = false;
};
