/*
 * Runs the program's main window: the menus, the screens in tabs or modal dialogs, the status bar
 * and the queue that resends NFC-e receipts. The constructor builds the widgets and timers and
 * calls FormCreate, which sets up the queue; slower work waits in a list until the first paint.
 * The first show leads through event, or a fallback timer, to FormShow, where CarregaSistema
 * checks the company, runs the login and applies the menu rights. From then on a menu entry goes
 * through AbrirItem to a tab, a modal screen or a command. These steps share the data module
 * Dados, and closeEvent stops the queue before a waiting update is applied.
 */
#include "shell/Principal.h"

#include "shell/Acesso.h"
#include "common/relatorios/WhatsApp.h"
#include "common/ui/Confirmacao.h"
#include "common/dados/Dados.h"
#include "common/dados/PainelPrincipal.h"
#include "common/ui/Dialogo.h"
#include "common/ui/EsmaecerFundo.h"
#include "common/ui/JanelaEstadoBanco.h"
#include "common/ui/FormCompactar.h"
#include "common/ui/FrmExecute.h"
#include "common/ui/InstanciaUnica.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/integracao/Programas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/Supervisor.h"
#include "common/ui/TDI.h"
#include "pos/checkout/MeioPagamento.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleOption>
#include <QTextBrowser>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <utility>

// CarregaSistema calls this on the window's thread and Timer4Timer on a pool thread, so whatever
// implements it must work from both.
bool IVerificaInternet::TemInternet()
{
    return TDados::IsConnectedToInternet();
}

QString TfrmPrincipal::NomeProduto()
{
    return QStringLiteral("Zorovezida");
}

namespace {

const QString kModulo = QStringLiteral("Principal");

// Stand-in of a screen whose subsystem is not part of this build yet.
class TfrmEmConstrucao : public QWidget
{
public:
    TfrmEmConstrucao(const TItemMenu& item, const QString& classe, QWidget* parent) : QWidget(parent)
    {
        // The object name carries the entry's name and the "classe" property the class that was
        // asked for, so a placeholder can be traced back to both.
        setObjectName(QStringLiteral("frmEmConstrucao_") + item.Nome());
        setProperty("classe", classe);
        setWindowTitle(item.Caption());
        auto* v = new QVBoxLayout(this);
        auto* l =
            new QLabel(item.Caption() + QStringLiteral("\n\nEsta tela ainda não está disponível nesta versão."), this);
        l->setAlignment(Qt::AlignCenter);
        v->addWidget(l);
    }
};

// The release notes of the program ("Lista de Updates").
class TfrmCorrecoes : public QDialog
{
public:
    explicit TfrmCorrecoes(QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("frmCorrecoes"));
        setWindowTitle(QStringLiteral("Lista de Correções"));
        resize(640, 480);
        auto* v = new QVBoxLayout(this);
        auto* texto = new QTextBrowser(this);
        texto->setHtml(QStringLiteral(
            "<h3>Zorovezida</h3><ul>"
            "<li>Login único para a retaguarda, o caixa e a pré-venda, com a atualização do banco na mesma janela.</li>"
            "<li>Menu principal com permissões por usuário e telas em abas.</li>"
            "<li>Painel de abertura com o tempo de cada etapa.</li></ul>"));
        v->addWidget(texto);
    }
};

QString TextoInternet(bool on)
{
    return TPainelPrincipal::TextoInternet(on);
}

// May answer null when no service is installed, so each caller here tests the pointer first. The
// same holds for Avisos below.
IAtualizacaoPrincipal* Atualizador()
{
    return TServico<IAtualizacaoPrincipal>::Buscar();
}
IAvisosPrincipal* Avisos()
{
    return TServico<IAvisosPrincipal>::Buscar();
}

void CarregaPainel(QMainWindow* janela)
{
    if (IAvisosPrincipal* a = Avisos()) a->CarregaPainel(janela);
}

void AplicarDireitosAtalhos(QMainWindow* janela)
{
    if (IAvisosPrincipal* a = Avisos()) a->AplicarDireitosAtalhos(janela);
}

// The main window's queue and dashboard as the program's screens reach them.
class TVarreduraDaJanela : public IVarreduraFilaNFCe
{
public:
    explicit TVarreduraDaJanela(TfrmPrincipal& janela) : m_janela(janela) {}
    bool TemFila() override { return m_janela.TemFilaNFCe(); }
    void ForcarVarreduraFila() override { m_janela.ForcarVarreduraFila(); }
    bool VarreduraEmAndamento() override { return m_janela.VarreduraEmAndamento(); }
    // The leading :: is needed: without it the name would find this member, which takes no
    // argument, instead of the free function above.
    void CarregaPainel() override { ::CarregaPainel(&m_janela); }
    // Lets the window's destructor check that the installed service is its own before removing it.
    const TfrmPrincipal* Janela() const { return &m_janela; }

private:
    // Not owned. The window has to outlive this object, which is why its destructor uninstalls the
    // service.
    TfrmPrincipal& m_janela;
};

// An icon made when it is first drawn or measured, the same icon from then on (copies included).
class TIconeAdiado : public QIconEngine
{
public:
    explicit TIconeAdiado(std::function<QIcon()> fazer) : m_estado(std::make_shared<Estado>())
    {
        m_estado->fazer = std::move(fazer);
    }
    void paint(QPainter* p, const QRect& r, QIcon::Mode modo, QIcon::State estado) override
    {
        Icone().paint(p, r, Qt::AlignCenter, modo, estado);
    }
    QPixmap pixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado) override
    {
        return Icone().pixmap(tamanho, modo, estado);
    }
    QPixmap scaledPixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado, qreal escala) override
    {
        return Icone().pixmap(tamanho, escala, modo, estado);
    }
    QSize actualSize(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado) override
    {
        return Icone().actualSize(tamanho, modo, estado);
    }
    QList<QSize> availableSizes(QIcon::Mode modo, QIcon::State estado) override
    {
        return Icone().availableSizes(modo, estado);
    }
    QString iconName() override { return Icone().name(); }
    // Not made yet: an icon is coming (asking whether it is null does not make it).
    bool isNull() override { return m_estado->feito && m_estado->icone.isNull(); }
    QString key() const override { return QStringLiteral("TIconeAdiado"); }
    // Copies the pointer to the state and not the state itself, so the copy and the original still
    // make the icon only once between them.
    QIconEngine* clone() const override { return new TIconeAdiado(*this); }

private:
    // Shared by an engine and its clones: whichever is drawn or measured first makes the icon for
    // the others.
    struct Estado
    {
        std::function<QIcon()> fazer;
        QIcon icone;
        bool feito = false;
    };
    const QIcon& Icone() const
    {
        if (!m_estado->feito) {
            // Set before the maker runs, so a maker that comes back here gets the empty icon
            // instead of recursing, and one that throws is not run a second time.
            m_estado->feito = true;
            if (m_estado->fazer) m_estado->icone = m_estado->fazer();
            // Releases what the maker captured; with the icon stored it is not called again.
            m_estado->fazer = nullptr;
        }
        return m_estado->icone;
    }
    std::shared_ptr<Estado> m_estado;
};

// The main window's style: the application's own style (the same drawing and the same sheet over
// it), except that the menu bar's overflow button gets its built-in icon when the button is first
// drawn. The menu bar makes that button (shown only when the menus do not fit) as it is made, and
// the icon is a picture file whose reading makes Qt load and ask every image format plug-in (gif,
// ico, jpeg and the libraries they bring) before the window's first frame, which does not show it.
class TEstiloJanela : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icone, const QStyleOption* opcao, const QWidget* w) const override
    {
        if (icone != SP_ToolBarHorizontalExtensionButton && icone != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(icone, opcao, w);
        // Made later as it would be now: the same direction, the same widget while it lives.
        std::optional<Qt::LayoutDirection> direcao;
        // The option belongs to the caller and may be gone when the icon is drawn, so its
        // direction is copied. With no option the value stays empty and the base style later gets
        // null, as it would have now.
        if (opcao) direcao = opcao->direction;
        // Turns null if the widget is destroyed before the icon is made. The const_cast is there
        // because a QPointer to QWidget takes a non-const pointer.
        QPointer<QWidget> widget(const_cast<QWidget*>(w));
        // The maker keeps a pointer to this style, so the style must outlive the icons it hands
        // out; EstiloDaJanela gives it the application's lifetime.
        return QIcon(new TIconeAdiado([this, icone, direcao, widget] {
            if (!direcao) return QProxyStyle::standardIcon(icone, nullptr, widget.data());
            QStyleOption o;
            o.direction = *direcao;
            return QProxyStyle::standardIcon(icone, &o, widget.data());
        }));
    }
};

// One style for every main window of the process, released with the application.
QStyle* EstiloDaJanela()
{
    // A QPointer, so that it turns null when the application deletes the style as its child and no
    // dangling pointer is handed out.
    static QPointer<TEstiloJanela> estilo;
    if (!estilo) {
        estilo = new TEstiloJanela;
        // QWidget::setStyle does not take ownership, so without this parent nothing would release
        // the style.
        estilo->setParent(QCoreApplication::instance());
    }
    return estilo.data();
}

} // namespace

// FormCreate comes last because it starts Timer4 and hands this window to the queue and to the
// scan service, which need the widgets and members in place.
TfrmPrincipal::TfrmPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(NomeProduto());
    resize(1024, 700);
    // Set before the menu bar is made, whose overflow button takes its icon from it.
    setStyle(EstiloDaJanela());

    // The bar's menus now, their entries after the first paint (the first frame shows the titles
    // alone): before the login, or as soon as a menu opens or anything looks for an entry.
    MontarMenuPrincipal(menuBar(), [this](const TItemMenu& item) { AbrirItem(item); }, true);
    menuBar()->setObjectName(QStringLiteral("MmPrincipal"));
    // Queued before the panel's completion further down, and the list runs in order, so the menu
    // entries exist by the time the panel is completed.
    DepoisDaPrimeiraPintura([this] { CompletarMenuPrincipal(menuBar()); });

    auto* centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("pnlCentro"));
    auto* vc = new QVBoxLayout(centro);
    vc->setContentsMargins(0, 0, 0, 0);
    vc->setSpacing(0);
    Panel1 = new QWidget(centro);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(90);
    auto* barra1 = new QHBoxLayout(Panel1);
    barra1->setContentsMargins(6, 4, 6, 4);
    barra1->addStretch();
    vc->addWidget(Panel1);
    pnl_formularios = new QWidget(centro);
    pnl_formularios->setObjectName(QStringLiteral("pnl_formularios"));
    pnl_formularios->installEventFilter(this);
    auto* v = new QVBoxLayout(pnl_formularios);
    v->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives this area the height left under Panel1, which is fixed at 90 pixels.
    vc->addWidget(pnl_formularios, 1);
    // The card area has a fixed size (the cards' layout sets it) and is centred by its parent's
    // layout; without cards it holds the logo panel alone.
    PanelFilho = new QWidget(pnl_formularios);
    PanelFilho->setObjectName(QStringLiteral("PanelFilho"));
    // Has to hold Panel2, placed below at (10, 18) with 300 x 131: its right edge falls at 310 of
    // 320 and its bottom at 149 of 160.
    PanelFilho->setFixedSize(320, 160);
    Panel2 = new QWidget(PanelFilho);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(10, 18, 300, 131);
    auto* vf = new QVBoxLayout(Panel2);
    vf->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(NomeProduto(), Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    QFont f = Image1->font();
    f.setPixelSize(42);
    f.setBold(true);
    Image1->setFont(f);
    // QLabel has no double-click signal, so eventFilter catches the event and lets the user choose
    // another logo.
    Image1->installEventFilter(this);
    vf->addWidget(Image1, 1);
    Label22 = new QLabel(Panel2);
    Label22->setObjectName(QStringLiteral("Label22"));
    Label22->setAlignment(Qt::AlignCenter);
    vf->addWidget(Label22);
    v->addWidget(PanelFilho);
    setCentralWidget(centro);

    auto* barra = new QStatusBar(this);
    barra->setObjectName(QStringLiteral("dxStatusBar1"));
    // Other methods reach these labels by index, up to 7 for the connection text, so the loop must
    // make every index they use. Panel 1 gets twice the stretch of the others.
    for (int i = 0; i < 8; ++i) {
        auto* l = new QLabel(barra);
        l->setObjectName(QStringLiteral("dxStatusBar1_%1").arg(i));
        barra->addWidget(l, i == 1 ? 2 : 1);
        FStatus.insert(i, l);
    }
    setStatusBar(barra);

    Timer3 = new QTimer(this);
    Timer3->setInterval(5000);
    // Single shot, as the next two steps form a chain: FormShow starts this timer, and its handler
    // starts tmrWhatsServer 5 s later.
    Timer3->setSingleShot(true);
    connect(Timer3, &QTimer::timeout, this, &TfrmPrincipal::Timer3Timer);
    tmrWhatsServer = new QTimer(this);
    tmrWhatsServer->setInterval(5000);
    tmrWhatsServer->setSingleShot(true);
    connect(tmrWhatsServer, &QTimer::timeout, this, &TfrmPrincipal::tmrWhatsServerTimer);
    Timer4 = new QTimer(this);
    // This one repeats. Timer4Timer skips a tick while the check of an earlier one is still
    // running.
    Timer4->setInterval(5000);
    connect(Timer4, &QTimer::timeout, this, &TfrmPrincipal::Timer4Timer);

    if (IAvisosPrincipal* a = Avisos()) {
        // A dashboard that cannot be built is logged and the window opens without it.
        try {
            a->MontarPainel(this);
        } catch (const std::exception& e) {
            TLog::Erro(kModulo, QStringLiteral("montar painel"), QString::fromUtf8(e.what()));
        }
    }
    DepoisDaPrimeiraPintura([this] {
        if (IAvisosPrincipal* a = Avisos()) a->CompletarPainel(this);
    });
    FormCreate();
}

TfrmPrincipal::~TfrmPrincipal()
{
    // Removes the service only if it still points at this window; one installed by another window
    // is left alone.
    if (auto* v = dynamic_cast<TVarreduraDaJanela*>(TServico<IVarreduraFilaNFCe>::Buscar()); v && v->Janela() == this)
        TServico<IVarreduraFilaNFCe>::Instalar(nullptr);
    // The queue's callback uses this window, so the queue stops before any member goes. After
    // closeEvent the pointer is null already.
    if (FFilaNFCe) FFilaNFCe->Parar();
    // Screens are closed through the tab area (which clears their owners' references) before
    // the area itself goes.
    if (FTDI) FTDI->Fechar(true);
    // EncerrarPainelCarregamento normally clears this pointer; a login window still held here was
    // kept open by FazerLogin and is deleted with the main window.
    if (FLoginCarregando) delete FLoginCarregando.data();
}

// Without Dados none of this runs: no queue, no scan service and no connection timer.
void TfrmPrincipal::FormCreate()
{
    if (!Dados) return;
    Dados->vZorovezida = true;
    Dados->vFechaPrograma = false;
    // Comes before the queue and its service are made, so that a pending database update has been
    // tried before they work with the data.
    GarantirBancoAtualizado();
    // The terminal's row and the settings after it wait for the first paint (RegistrarTerminal).
    if (IRetransmissaoNFCe* retransmissao = IRetransmissaoNFCe::Instalada()) {
        // A queue that cannot be made is logged and the window goes on without it; the methods
        // that use the queue or its service test for them.
        try {
            FServiceNFCe = retransmissao->CriarServico();
            FFilaNFCe =
                retransmissao->CriarFila([this](int venda, int nfce) { return PrepararNFCeDaFila(venda, nfce); });
            // Its start's log row (an attachment of its own) is written after the first paint.
            if (FFilaNFCe) FFilaNFCe->IniciarRegistroDepois(5);
        } catch (const std::exception& e) {
            TLog::Erro(kModulo, QStringLiteral("fila NFC-e"), QString::fromUtf8(e.what()));
        }
    }
    // Outside the block above, so the service is installed even when there is no queue; TemFila
    // then answers false.
    TServico<IVarreduraFilaNFCe>::Instalar(std::make_unique<TVarreduraDaJanela>(*this));
    Timer4->start();
}

// Reached from FormShow, CarregaSistema and AbrirItem through ConcluirDepoisDaPintura, but it does
// its work once per window.
void TfrmPrincipal::RegistrarTerminal()
{
    if (FTerminalRegistrado || !Dados) return;
    // Set before the work, so a nested call returns at once and a failure is logged and not tried
    // again.
    FTerminalRegistrado = true;
    try {
        Dados->CriaTerminal();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("terminal"), QString::fromUtf8(e.what()));
    }
    // Outside the try: the settings are opened even if the terminal's row could not be made.
    ConfiguraSistema();
}

void TfrmPrincipal::DepoisDaPrimeiraPintura(std::function<void()> tarefa)
{
    // Tasks run in the order they were added. An empty function is dropped here, since calling one
    // would throw.
    if (tarefa) FDepoisDaPintura.push_back(std::move(tarefa));
}

// Can be called again at any time: RegistrarTerminal has its own flag and a list already worked
// through is empty. EncerrarLeituraDaPartida is the one step repeated on each call.
void TfrmPrincipal::ConcluirDepoisDaPintura()
{
    // The reads before the first frame are over: their transaction ends.
    if (Dados) Dados->EncerrarLeituraDaPartida();
    RegistrarTerminal();
    // A request to end the program is honoured between tasks, and those not yet run stay in the
    // list. Each task has its own try, so one that fails does not hold back the next.
    while (!FDepoisDaPintura.empty() && !TerminoSolicitado()) {
        // Taken off the list before it runs: what it opens (a modal window) may come back here.
        std::function<void()> tarefa = std::move(FDepoisDaPintura.front());
        FDepoisDaPintura.erase(FDepoisDaPintura.begin());
        try {
            tarefa();
        } catch (const std::exception& e) {
            TLog::Erro(kModulo, QStringLiteral("depois da primeira pintura"), QString::fromUtf8(e.what()));
        }
    }
}

// Does the database update when the opening did not. A failure is logged and the window is still
// created.
void TfrmPrincipal::GarantirBancoAtualizado()
{
    if (TfrmAcesso::BancoJaAtualizado()) return;
    TLog::Aviso(QStringLiteral("Atualizacao"), QStringLiteral("rede de seguranca"),
                QStringLiteral("o motor nao rodou na abertura - aplicando sem tela"));
    try {
        // Constructing the object is what runs the commands; nothing else needs to be called on
        // it. The menu command MnTabelasCampos relies on the same and only reads the error count
        // afterwards.
        TfrmExecute runner(nullptr);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Atualizacao"), QStringLiteral("rede de seguranca"), QString::fromUtf8(e.what()));
    }
}

void TfrmPrincipal::ConfiguraSistema()
{
    // A failure to read is logged and not passed on, so neither the start nor a change of user
    // stops on it.
    if (!Dados) return;
    try {
        Dados->AbreParametro();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("configuracao"), QString::fromUtf8(e.what()));
    }
}

void TfrmPrincipal::VerificarSistema()
{
    if (IAvisosPrincipal* a = Avisos()) a->VerificarSistema();
}

void TfrmPrincipal::ForcarVarreduraFila()
{
    if (FFilaNFCe) FFilaNFCe->ProcessarAgora();
}

bool TfrmPrincipal::TemFilaNFCe() const
{
    return FFilaNFCe != nullptr;
}

bool TfrmPrincipal::VarreduraEmAndamento() const
{
    return FFilaNFCe && FFilaNFCe->EmAndamento();
}

void TfrmPrincipal::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Qt sends a show event each time the window is shown again, for instance after it was hidden;
    // the opening work belongs to the first one alone.
    if (!FPrimeiroShow) return;
    FPrimeiroShow = false;
    // The first show's work (queue, login, rights, panel) runs once the window has been painted
    // and the loop is running, so the window is on screen before any of it; a window that is not
    // painted soon (a platform that paints nothing) gets it all the same.
    FAguardandoPintura = true;
    // Either this timer or event starts FormShow, whichever comes first, and clearing the flag
    // shuts the other out. If the window is painted after 40 ms, event posts FormShow and this
    // timer finds the flag false at 500 ms.
    QTimer::singleShot(500, this, [this] {
        if (!FAguardandoPintura) return;
        FAguardandoPintura = false;
        FormShow();
    });
}

bool TfrmPrincipal::event(QEvent* e)
{
    const bool r = QMainWindow::event(e);
    // An update request of the window is its paint, done by now.
    if (e->type() == QEvent::UpdateRequest && FAguardandoPintura) {
        FAguardandoPintura = false;
        // The zero delay moves FormShow to a later turn of the event loop. It opens the modal
        // login, whose own loop would otherwise run inside the handling of this paint.
        QTimer::singleShot(0, this, &TfrmPrincipal::FormShow);
    }
    return r;
}

void TfrmPrincipal::FormShow()
{
    // A program asked to end before its first show's work starts none of it.
    if (TerminoSolicitado()) return;
    ConcluirDepoisDaPintura();
    // Asked again because a task that has just run may have requested the end.
    if (TerminoSolicitado()) return;
    // Writes the queue's start row that FormCreate put off with IniciarRegistroDepois.
    if (FFilaNFCe) FFilaNFCe->RegistrarInicio();
    // Closes the loading panel on every way out, early return included. It is declared before the
    // try and so lives past the catch: after an error the message is shown first and the panel
    // closes when it is dismissed.
    struct Guarda
    {
        TfrmPrincipal* f;
        ~Guarda() { f->EncerrarPainelCarregamento(); }
    } guarda{this};
    try {
        // False means there is no data module or the program is ending, so the timers, the pending
        // payments and the panel are left untouched.
        if (!CarregaSistema()) return;
        MarcarDetalhe(QStringLiteral("logotipo da empresa"));
        CarregaImagem();
        Timer3->start();
        AplicarDireitosAtalhos(this);
        if (IAtualizacaoPrincipal* a = Atualizador()) {
            a->LimparRestos();
            a->RegistrarVersaoDoTerminal();
        }
        // Payments a stop left pending (TEF after a power failure) are settled by their methods.
        if (Dados) TRegistroMeiosPagamento::AcertarPendentesNoInicio(*Dados);
        if (IAvisosPrincipal* a = Avisos()) a->InstalarNotificacoes(this);
        // The check runs only for a company with this setting on; an unset value reads as false.
        if (Dados && Dados->Empresa(QStringLiteral("NOTIFICA_PRINCIPAL")).toBool()) {
            MarcarDetalhe(QStringLiteral("conferindo avisos e certificado"));
            VerificarSistema();
        }
        MarcarEtapa(4);
        MarcarDetalhe(QStringLiteral("indicadores do mes"));
        CarregaPainel(this);
        TLog::Info(kModulo, QStringLiteral("pronto"), Dados ? Dados->vUsuario : QString());
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("abertura"), QString::fromUtf8(e.what()));
        TDialogo::Erro(QStringLiteral("Abertura"), QString::fromUtf8(e.what()));
    }
}

// Serves the start and a change of user alike. The order is fixed: company, login, header,
// permissions, then the menus, each relying on the one before. On false the caller must stop.
bool TfrmPrincipal::CarregaSistema()
{
    if (!Dados) return false;
    ConcluirDepoisDaPintura();
    // Asked directly here, so a value is known before the login; Timer4Timer refreshes it later
    // from a pool thread.
    Dados->tem_internet = TServico<IVerificaInternet>::Atual().TemInternet();
    FStatus[7]->setText(TextoInternet(Dados->tem_internet));
    Label22->setText(TextoInternet(Dados->tem_internet));

    if (!VerificaEmpresa()) {
        // The program is about to end, so a failure to update the terminal must not get in the way
        // of that.
        try {
            Dados->AtualizaTerminal();
        } catch (...) {
            IgnorarFalha(kModulo, QStringLiteral("terminal ao finalizar sem empresa"));
        }
        Dados->vFechaPrograma = true;
        SolicitarTermino();
        return false;
    }
    if (FazerLogin()) return false;
    // A login left without success answers false above and shows only in this flag, so both tests
    // are needed.
    if (Dados->vFechaPrograma) return false;

    AtualizarCabecalho();
    const TPainelPrincipal painel(*Dados);
    FStatus[2]->setText(painel.TextoUsuario());
    FStatus[3]->setText(QStringLiteral("IP: ") + TDados::GetLocalIP());
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // The date shown is the last change of the executable file on disk, not a stored value.
    FStatus[4]->setText(QStringLiteral("Atualizado Em: ") +
                        exe.lastModified().date().toString(QStringLiteral("dd/MM/yyyy")));
    FStatus[5]->setText(QStringLiteral("Versão: ") + TDados::GetBuildInfo(exe.absoluteFilePath()));
    FStatus[1]->setText(painel.TextoEmpresa());

    MarcarDetalhe(QStringLiteral("registrando as telas"));
    InsereTela(*Dados, ItensDoMenu(menuBar()));
    MarcarDetalhe(QStringLiteral("lendo as permissoes do usuario"));
    Dados->AjustaPermissoes();
    MarcarDetalhe(QStringLiteral("habilitando os menus"));
    // Repainting is off between the disabling and the enabling, so the states in between are not
    // drawn. The catch turns it on again before passing the exception on, or the bar would stay
    // unpainted.
    menuBar()->setUpdatesEnabled(false);
    try {
        DesabilitaMenus(*Dados, menuBar());
        HabilitaMenus(*Dados, menuBar());
    } catch (...) {
        menuBar()->setUpdatesEnabled(true);
        throw;
    }
    menuBar()->setUpdatesEnabled(true);

    AplicarMenusDeConfiguracao(*Dados, menuBar());
    // Read after the rights and the settings have been applied to the menu, so the flags follow
    // what the user sees. An entry that is not found leaves its flag as it was.
    if (QAction* a = AcaoDoMenu(menuBar(), QStringLiteral("MnProdutos")))
        Dados->vLiberaProduto = a->isVisible() && a->isEnabled();
    if (QAction* a = AcaoDoMenu(menuBar(), QStringLiteral("MnPessoas"))) Dados->vLiberaPessoa = a->isVisible();

    MarcarEtapa(3);
    MarcarDetalhe(QStringLiteral("registrando o terminal"));
    Dados->AtualizaTerminal();
    return true;
}

// With no company registered it opens the company form and then looks again. If there is still
// none it tells the user, sets the exit reason and answers false, and CarregaSistema ends the
// program.
bool TfrmPrincipal::VerificaEmpresa()
{
    const TPainelPrincipal painel(*Dados);
    if (painel.ExisteEmpresa()) return true;
    // A failure to clear the terminals is logged, and the company form is offered all the same.
    try {
        Dados->LimpaTerminais();
        Dados->Commit();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("limpar terminais"), QString::fromUtf8(e.what()));
    }
    const TItemMenu* item = ItemMenu(QStringLiteral("MnEmpresa"));
    if (auto fabrica = TRegistroTelas::Fabrica(QStringLiteral("TfrmEmpresa"))) {
        // Made without a parent, and ExecutarModal does not release what it runs, so the form is
        // deleted here after use.
        QWidget* w = fabrica(nullptr, *item);
        if (w) {
            ExecutarModal(w);
            delete w;
        }
    } else {
        TLog::Aviso(kModulo, QStringLiteral("primeira empresa"), QStringLiteral("cadastro de empresas nao disponivel"));
    }
    // What counts is whether a company exists now; how the form was closed is not looked at.
    if (painel.ExisteEmpresa()) {
        Dados->AbreEmpresa();
        return true;
    }
    TDialogo::Mensagem(QStringLiteral("Não existe empresa cadastrada, sistema será finalizado!"));
    DefinirRecusaInicio(SaidaSemEmpresa);
    return false;
}

// Answers true only when there was no user yet, in which case the program ends after the users
// form. In the normal case it answers false whether or not the login worked, and a failed one is
// told through Dados->vFechaPrograma.
bool TfrmPrincipal::FazerLogin()
{
    if (!TPainelPrincipal(*Dados).ExisteUsuario()) {
        Dados->aUsuario = QStringLiteral("Novo");
        const TItemMenu* item = ItemMenu(QStringLiteral("MnUsuarios"));
        if (auto fabrica = TRegistroTelas::Fabrica(QStringLiteral("TFrmUsuarios"))) {
            QWidget* w = fabrica(nullptr, *item);
            if (w) {
                ExecutarModal(w);
                delete w;
            }
        } else {
            // A program built without the users form cannot make the first user.
            TLog::Erro(kModulo, QStringLiteral("primeiro usuario"),
                       QStringLiteral("cadastro de usuarios nao registrado"));
            TDialogo::Mensagem(QStringLiteral("Não existe usuário cadastrado, sistema será finalizado!"));
        }
        // The next start logs in with the new user.
        Dados->vFechaPrograma = true;
        SolicitarTermino();
        return true;
    }
    // A login window made in advance is taken over and prepared; otherwise a new one is made.
    // Either way this method decides below whether it is kept or deleted.
    TfrmAcesso* login = TfrmAcesso::TomarAntecipada();
    if (login)
        login->PrepararParaLogin();
    else
        login = new TfrmAcesso(nullptr);
    login->exec();
    // Read before the window may be deleted a few lines down.
    const bool entrou = login->UltimoResultado() == TLoginAcesso::TResultado::Entrou;
    // A dialog is hidden when exec returns. If this one is still in its loading state it is shown
    // again without blocking, so it can display the steps marked by MarcarEtapa and MarcarDetalhe
    // until EncerrarPainelCarregamento ends it.
    if (login->Carregando()) {
        FLoginCarregando = login;
        login->show();
    } else {
        delete login;
    }
    // A login left without success (the program is ending) stops the loading here.
    if (!entrou || TerminoSolicitado()) Dados->vFechaPrograma = true;
    return false;
}

// Runs at login and again before the label form opens. Besides the title and the status panels it
// renews the certificate data in Dados and reloads the dashboard.
void TfrmPrincipal::AtualizarCabecalho()
{
    const TPainelPrincipal::TCabecalho c = TPainelPrincipal(*Dados).Cabecalho(NomeProduto());
    setWindowTitle(c.titulo);
    FStatus[0]->setText(c.fantasia);
    FStatus[1]->setText(TPainelPrincipal::TextoCertificado(c.certificado));
    Dados->Valid_cert = c.certificado;
    CarregaPainel(this);
}

void TfrmPrincipal::MarcarEtapa(int n)
{
    // Progress display is a side matter: without a login window nothing happens, and an error in
    // it does not stop the loading. MarcarDetalhe follows the same rule.
    try {
        if (FLoginCarregando) FLoginCarregando->EtapaCarregamento(n);
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("etapa do painel de abertura"));
    }
}

void TfrmPrincipal::MarcarDetalhe(const QString& texto)
{
    try {
        if (FLoginCarregando) FLoginCarregando->DetalheCarregamento(texto);
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("detalhe do painel de abertura"));
    }
}

void TfrmPrincipal::EncerrarPainelCarregamento()
{
    QPointer<TfrmAcesso> f = FLoginCarregando;
    // Cleared before the window is told to finish, so a call that arrives meanwhile finds nothing
    // left to close.
    FLoginCarregando = nullptr;
    // Called from the destructors of the guards in FormShow and MnTrocaClick, where an escaping
    // exception would terminate the program, so everything is caught.
    try {
        if (f) f->EncerrarCarregamento();
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("encerrar o painel de abertura"));
    }
}

// Image1 keeps what it shows, at first the product name as text, when the setting is empty, the
// file does not exist or Qt cannot read it as an image.
void TfrmPrincipal::CarregaImagem()
{
    if (!Dados) return;
    try {
        // Opened again on each call because Image1DblClick comes here right after saving a new
        // path.
        Dados->AbreParametro();
        const QString arquivo = Dados->Parametro(QStringLiteral("TELA_ABERTURA")).toString().trimmed();
        if (!arquivo.isEmpty() && QFileInfo::exists(arquivo)) {
            // The picture is scaled to fit inside Panel2 without distortion: with an area of 300 x
            // 131, a 600 x 600 image becomes 131 x 131.
            QPixmap px(arquivo);
            if (!px.isNull())
                Image1->setPixmap(px.scaled(Panel2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("logotipo"), QString::fromUtf8(e.what()));
    }
}

void TfrmPrincipal::Image1DblClick()
{
    const QString arquivo =
        ServicoJanelas::Atual()
            .EscolherArquivo(this, QStringLiteral("Imagem"), QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"))
            .trimmed();
    // An empty choice leaves the logo and the setting as they are.
    if (arquivo.isEmpty() || !Dados) return;
    try {
        TPainelPrincipal(*Dados).GravarImagemAbertura(arquivo);
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("logotipo"), QString::fromUtf8(e.what()));
        return;
    }
    CarregaImagem();
}

bool TfrmPrincipal::eventFilter(QObject* o, QEvent* e)
{
    if (o == Image1 && e->type() == QEvent::MouseButtonDblClick) {
        Image1DblClick();
        // The double click is used up here, while a resize is only observed and still goes on to
        // the widget.
        return true;
    }
    if (o == pnl_formularios && e->type() == QEvent::Resize) centralizarPanelNoPai();
    return QMainWindow::eventFilter(o, e);
}

void TfrmPrincipal::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    centralizarPanelNoPai();
}

void TfrmPrincipal::centralizarPanelNoPai()
{
    // The home panel follows its parent's layout; nothing to place by hand.
}

// --- Timers ---------------------------------------------------------------------------------

void TfrmPrincipal::Timer3Timer()
{
    try {
        if (IAtualizacaoPrincipal* a = Atualizador()) a->VerificarEBaixar();
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Atualizacao"), QStringLiteral("verificacao no login"), QString::fromUtf8(e.what()));
    }
    // Outside the try, so the next step of the chain follows even when the update check failed.
    tmrWhatsServer->start();
}

// Starts the program Servidor from the application's own folder, and only for companies whose
// AUTOPECAS setting is exactly "Restaurante/Lanchonete". It runs 5 s after the update check or
// after a change of user.
void TfrmPrincipal::tmrWhatsServerTimer()
{
    if (!Dados) return;
    if (Dados->Empresa(QStringLiteral("AUTOPECAS")).toString() != QLatin1String("Restaurante/Lanchonete")) return;
#ifdef Q_OS_WIN
    const QString nome = QStringLiteral("Servidor.exe");
#else
    const QString nome = QStringLiteral("Servidor");
#endif
    const QString arquivo = QDir(QCoreApplication::applicationDirPath()).filePath(nome);
    if (!QFileInfo::exists(arquivo)) return;
    // Already running: the process list of this system (Linux: /proc/<pid>/comm).
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Linux keeps at most 15 characters of a process name in comm, and "Servidor" with its 8
        // fits whole. The file ends with a line break, hence the trimming before the comparison.
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) &&
            QString::fromUtf8(comm.readAll()).trimmed().compare(nome, Qt::CaseInsensitive) == 0)
            return;
    }
    TProgramas::Iniciar(arquivo, {}, QFileInfo(arquivo).absolutePath());
}

// The check may take long, so it runs on a pool thread. Its result returns by a queued call, and
// the flag, Dados and the labels are touched only on the window's thread.
void TfrmPrincipal::Timer4Timer()
{
    if (FVerificandoInternet) return;
    FVerificandoInternet = true;
    QPointer<TfrmPrincipal> eu(this);
    // The task receives just the pointer, so the installed service has to stay alive until the
    // task has finished.
    IVerificaInternet* verificar = &TServico<IVerificaInternet>::Atual();
    QThreadPool::globalInstance()->start([eu, verificar] {
        bool on = false;
        // Tells a failed check apart from an answer of "no connection": after a failure the stored
        // value and both texts stay as they were.
        bool ok = true;
        try {
            on = verificar->TemInternet();
        } catch (...) {
            ok = false;
            IgnorarFalha(kModulo, QStringLiteral("verificar a internet"));
        }
        if (!eu) return;
        QMetaObject::invokeMethod(
            eu.data(),
            [eu, on, ok] {
                if (!eu) return;
                // Cleared before the early return below; otherwise one failed check would block
                // all later ones.
                eu->FVerificandoInternet = false;
                if (!ok || !Dados) return;
                Dados->tem_internet = on;
                eu->FStatus[7]->setText(TextoInternet(on));
                eu->Label22->setText(TextoInternet(on));
            },
            Qt::QueuedConnection);
    });
}

// --- Receipts issued offline ---------------------------------------------------------------

namespace {

// One receipt of the queue as the main window runs it: the service's steps, then the attempt
// recorded. A step that raises makes the receipt's attempt the exception's.
class ReciboDaJanela : public IReciboDaFila
{
public:
    using TDesfecho = std::function<bool(const TResultadoRetransmissao&)>;
    using TFalha = std::function<bool(const QString&)>;
    // Concluir ends in one of the two callbacks: desfecho with the result when no step raised,
    // falha with the error text when one did.
    ReciboDaJanela(std::unique_ptr<IRetransmissaoEmEtapas> etapas, TDesfecho desfecho, TFalha falha)
        : m_etapas(std::move(etapas)), m_desfecho(std::move(desfecho)), m_falha(std::move(falha))
    {}
    // Settled already: Concluir answers `ok`.
    explicit ReciboDaJanela(bool ok) : m_ok(ok) {}
    // False for a receipt settled from the start. IniciarEnvio, Enviar and Liberar use the steps
    // without testing them, so they need a receipt that was made with steps.
    bool TemEnvio() const override { return m_etapas && m_etapas->TemEnvio(); }
    void IniciarEnvio() override
    {
        try {
            m_etapas->IniciarEnvio();
        } catch (const std::exception& e) {
            // Kept instead of thrown, so the queue can go through its steps as usual: Enviar then
            // does nothing and Concluir reports the error.
            m_erro = QString::fromUtf8(e.what());
        }
    }
    void Enviar() override
    {
        if (!m_erro.isNull()) return;
        try {
            m_etapas->Enviar();
        } catch (const std::exception& e) {
            m_erro = QString::fromUtf8(e.what());
        }
    }
    bool Concluir() override
    {
        if (!m_etapas) return m_ok;
        TResultadoRetransmissao r;
        try {
            // Called even after an earlier step failed, so the service can finish its side.
            r = m_etapas->Concluir();
        } catch (const std::exception& e) {
            // The first error is the one reported; a later one, often just its consequence, does
            // not replace it.
            if (m_erro.isNull()) m_erro = QString::fromUtf8(e.what());
        }
        return m_erro.isNull() ? m_desfecho(r) : m_falha(m_erro);
    }
    void Liberar() override { m_etapas->Liberar(); }

private:
    std::unique_ptr<IRetransmissaoEmEtapas> m_etapas;
    TDesfecho m_desfecho;
    TFalha m_falha;
    // Null means that no step has raised. An exception with an empty message gives an empty string
    // that is not null, so the tests use isNull and still count it as an error.
    QString m_erro;
    bool m_ok = false;
};

} // namespace

// Turns one queued receipt into steps the queue can run. A failure before the steps exist is
// recorded here and gives a settled receipt that answers false, so the result is never null.
std::unique_ptr<IReciboDaFila> TfrmPrincipal::PrepararNFCeDaFila(int codigoVenda, int codigoNFCe)
{
    if (!FServiceNFCe) return std::make_unique<ReciboDaJanela>(false);
    try {
        FServiceNFCe->ConfiguraNFCe();
    } catch (const std::exception& e) {
        // Recording the failure uses the same service and may fail as well; that is swallowed, and
        // the receipt is answered as not sent either way.
        try {
            FServiceNFCe->RegistrarExcecao(codigoNFCe, codigoVenda,
                                           QStringLiteral("ConfiguraNFe na fila: ") + QString::fromUtf8(e.what()));
            FServiceNFCe->RegistrarTentativa(codigoNFCe, 0,
                                             QStringLiteral("Falha ConfiguraNFe - reten para proximo tick"));
        } catch (...) {
            IgnorarFalha(kModulo, QStringLiteral("registrar a falha de configuracao da fila NFC-e"));
        }
        return std::make_unique<ReciboDaJanela>(false);
    }
    std::unique_ptr<IRetransmissaoEmEtapas> etapas;
    try {
        etapas = FServiceNFCe->PrepararRetransmissao(codigoNFCe);
    } catch (const std::exception& e) {
        return std::make_unique<ReciboDaJanela>(FalhaNaFila(codigoVenda, codigoNFCe, QString::fromUtf8(e.what())));
    }
    // Both callbacks keep a pointer to this window, so a receipt must not be run after the window
    // is gone; the destructor and closeEvent stop the queue for that reason.
    return std::make_unique<ReciboDaJanela>(
        std::move(etapas),
        [this, codigoVenda, codigoNFCe](const TResultadoRetransmissao& r) {
            return DesfechoNaFila(codigoVenda, codigoNFCe, r);
        },
        [this, codigoVenda, codigoNFCe](const QString& erro) { return FalhaNaFila(codigoVenda, codigoNFCe, erro); });
}

// Records the attempt and tells the queue whether the receipt went through. An exception raised
// while recording becomes a failed attempt through FalhaNaFila.
bool TfrmPrincipal::DesfechoNaFila(int codigoVenda, int codigoNFCe, const TResultadoRetransmissao& r)
{
    try {
        // Held by another program (a counter sending it now): not an attempt of this queue, and a
        // write to its row now would meet that program's own outcome.
        if (r.emOutraInstancia) return false;
        // A text is stored only with a non-zero code and a reason: the translated text, or the raw
        // reason when the translation comes out blank. With cStat 100 and a blank reason the
        // attempt is stored as code 100 without text.
        if (r.cStat != 0 && !r.motivo.trimmed().isEmpty()) {
            QString texto = FServiceNFCe->TraduzirCStat(r.cStat, r.motivo).trimmed();
            if (texto.isEmpty()) texto = r.motivo;
            FServiceNFCe->RegistrarTentativa(codigoNFCe, r.cStat, texto);
        } else {
            FServiceNFCe->RegistrarTentativa(codigoNFCe, r.cStat, QString());
        }
        return r.sucesso;
    } catch (const std::exception& e) {
        return FalhaNaFila(codigoVenda, codigoNFCe, QString::fromUtf8(e.what()));
    }
}

// Always answers false, so callers can return its value directly. The two records share one try:
// if the first fails, the second is not attempted.
bool TfrmPrincipal::FalhaNaFila(int codigoVenda, int codigoNFCe, const QString& msg)
{
    try {
        FServiceNFCe->RegistrarExcecao(codigoNFCe, codigoVenda, QStringLiteral("Fila retransmissao: ") + msg);
        // The message is cut to 950 characters, which with the 9 of the prefix makes 959 at most;
        // the exception record above gets the full text.
        FServiceNFCe->RegistrarTentativa(codigoNFCe, 0, QStringLiteral("Excecao: ") + msg.left(950));
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("registrar a excecao da fila NFC-e"));
    }
    return false;
}

// --- Tabs and modal screens -----------------------------------------------------------------

void TfrmPrincipal::AbrirEmAba(QWidget* form, const QString& classe)
{
    if (!form) return;
    try {
        // The tab area is made with the first screen. Until then the home panel sits directly in
        // the layout; from then on it is the fixed tab "Inicio".
        if (!FTDI) {
            TLog::Passo(kModulo, QStringLiteral("abas"), QStringLiteral("criando o TDI sobre o pnl_formularios"));
            FTDI = new TTDI(pnl_formularios);
            pnl_formularios->layout()->addWidget(FTDI);
            FTDI->SetMostrarMenuPopup(true);
            FTDI->FOnSemAbas = [this] { centralizarPanelNoPai(); };
            FTDI->AbaFixa(QStringLiteral("Inicio"), PanelFilho);
        }
        centralizarPanelNoPai();
        TLog::Passo(kModulo, QStringLiteral("abrir tela"), form->windowTitle());
        // A screen with a class name is remembered, so that the next request finds it open. The
        // callback forgets it when its tab goes, or a later request would be led to a closed
        // screen. Showing a known screen again just stores the same pair.
        if (!classe.isEmpty()) {
            FInstancias.insert(classe, form);
            FTDI->MostrarInstancia(form, [this, classe] { FInstancias.remove(classe); });
        } else {
            FTDI->MostrarInstancia(form);
        }
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("abrir tela em aba"),
                   form->windowTitle() + QStringLiteral(" | ") + QString::fromUtf8(e.what()));
        // Logged with the screen's title and then passed on, so that AbrirItem can show the
        // message to the user.
        throw;
    }
}

// Runs a widget modally over the dimmed background and answers the dialog's result, or 0 for a
// null form. The form still belongs to the caller, who deletes it afterwards.
int TfrmPrincipal::ExecutarModal(QWidget* form)
{
    if (!form) return 0;
    // The offscreen platform, used for running without a display, gets no dimming window.
    const bool escurecer = !QGuiApplication::platformName().contains(QLatin1String("offscreen"));
    if (escurecer && !form_esmaecer_fundo) {
        // Made on the first modal screen; released with the window.
        form_esmaecer_fundo = new Tform_esmaecer_fundo(nullptr);
        // The dimming window has no parent, so it is deleted when the main window is destroyed.
        // The shared pointer is cleared only if it still names this same object.
        connect(this, &QObject::destroyed, form_esmaecer_fundo, [f = form_esmaecer_fundo] {
            if (form_esmaecer_fundo == f) form_esmaecer_fundo = nullptr;
            delete f;
        });
    }
    if (escurecer) form_esmaecer_fundo->show();
    int r = 0;
    if (auto* d = qobject_cast<QDialog*>(form)) {
        r = d->exec();
    } else {
        // A widget that is not a dialog has no exec of its own, so it is put inside a temporary
        // one.
        QDialog moldura(this);
        moldura.setWindowTitle(form->windowTitle());
        auto* v = new QVBoxLayout(&moldura);
        v->setContentsMargins(0, 0, 0, 0);
        QWidget* paiAnterior = form->parentWidget();
        form->setParent(&moldura);
        v->addWidget(form);
        r = moldura.exec();
        // Given back before the temporary dialog is destroyed; as its child the form would be
        // deleted with it, and the caller's own delete would then be a second one.
        form->setParent(paiAnterior);
    }
    // The pointer is tested again because the dimming window may have been released while the
    // modal loop ran.
    if (escurecer && form_esmaecer_fundo) form_esmaecer_fundo->hide();
    return r;
}

void TfrmPrincipal::AbrirPlaceholder(const TItemMenu& item, const QString& classe)
{
    // The prefix keeps these keys apart from the class names in the same map: the entry MnAtualiza
    // is stored as "EmConstrucao:MnAtualiza". A second click brings back the open placeholder.
    const QString chave = QStringLiteral("EmConstrucao:") + item.Nome();
    if (QWidget* w = FInstancias.value(chave)) {
        AbrirEmAba(w, chave);
        return;
    }
    TLog::Info(kModulo, QStringLiteral("tela nao disponivel"), item.Nome() + QStringLiteral(" | ") + classe);
    AbrirEmAba(new TfrmEmConstrucao(item, classe, nullptr), chave);
}

// False means that the class is empty or not registered and a placeholder was opened instead. A
// factory that gives no widget still counts as true, which suits commands that open no window.
bool TfrmPrincipal::AbrirFormulario(const QString& classe, const TItemMenu& item, bool aba)
{
    const TFabricaTela fabrica = classe.isEmpty() ? TFabricaTela() : TRegistroTelas::Fabrica(classe);
    if (!fabrica) {
        AbrirPlaceholder(item, classe);
        return false;
    }
    if (aba) {
        // There is one tab per class, so a screen already open is shown again and not made a
        // second time.
        if (QWidget* w = FInstancias.value(classe)) {
            AbrirEmAba(w, classe);
            return true;
        }
        QWidget* w = fabrica(nullptr, item);
        if (w) AbrirEmAba(w, classe);
        return true;
    }
    // The modal way makes a new form each time and deletes it on return, while a form in a tab
    // lives on after this method.
    QWidget* w = fabrica(nullptr, item);
    if (w) {
        ExecutarModal(w);
        delete w;
    }
    return true;
}

// The way in for the entries of the main menu: it sets the values in Dados for the chosen entry
// and then opens it according to its mode. Exceptions end here in the log and a message, as they
// must not escape into Qt's event loop.
void TfrmPrincipal::AbrirItem(const TItemMenu& item)
{
    if (!Dados) return;
    // A menu entry reached before the first show's work finds the terminal's row, the settings and
    // the data modules made.
    ConcluirDepoisDaPintura();
    if (item.aMenu) Dados->aMenu = item.AMenu();
    TLog::Passo(kModulo, QStringLiteral("menu"), item.Nome());
    try {
        const QString nome = item.Nome();
        // These values are set before the form is made, so it can already read them while it is
        // being constructed.
        if (nome == QLatin1String("MnUsuarios")) Dados->aUsuario = QStringLiteral("Principal");
        if (nome == QLatin1String("MnAcerta")) Dados->aTag = 1;
        if (nome == QLatin1String("MnAjustaEstoqueFiscal")) Dados->aTag = 2;
        if (nome == QLatin1String("MnExecuteScript") && !TFrmSupervisor::AutorizarSeNecessario(*Dados, this)) return;
        // The class of this screen is not fixed in the menu entry but answered by TelaNFCe at the
        // time of the click, so it is handled before the switch.
        if (nome == QLatin1String("MnNFCe")) {
            AbrirFormulario(TPainelPrincipal(*Dados).TelaNFCe(), item, true);
            return;
        }
        switch (item.modo) {
        case TModoItem::Aba:
            AbrirFormulario(item.Classe(), item, true);
            break;
        case TModoItem::Modal:
            AbrirFormulario(item.Classe(), item, false);
            break;
        case TModoItem::Comando:
            ExecutarComando(item);
            break;
        case TModoItem::Menu:
            break;
        }
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, item.Nome(), QString::fromUtf8(e.what()));
        TDialogo::Erro(item.Caption(), QString::fromUtf8(e.what()));
    }
}

bool TfrmPrincipal::CaixaDoUsuarioAberto()
{
    return TPainelPrincipal(*Dados).CaixaDoUsuarioAberto();
}

// Shared by MnTarnelo, MnDelivery and MnRestaurante; the caller sets Dados->FTIpoTarnelo first. A
// notice, if there is one, is shown but does not prevent the opening.
void TfrmPrincipal::AbrirTarnelo()
{
    const QString aviso = TPainelPrincipal(*Dados).AvisoAoAbrirVenda();
    if (!aviso.isEmpty()) TDialogo::Mensagem(aviso);
    // A TfrmConsReceber still open in a tab is closed before the modal screen starts.
    if (QWidget* receber = FInstancias.value(QStringLiteral("TfrmConsReceber"))) receber->close();
    Dados->vZorovezida = true;
    const TItemMenu* item = ItemMenu(QStringLiteral("MnTarnelo"));
    if (auto fabrica = TRegistroTelas::Fabrica(QStringLiteral("TFrmTarnelo"))) {
        QWidget* w = fabrica(nullptr, *item);
        if (w) {
            ExecutarModal(w);
            delete w;
        }
    } else {
        AbrirPlaceholder(*item, QStringLiteral("TFrmTarnelo"));
    }
    // Work done in the modal screen may have changed the figures, so the dashboard is loaded
    // again.
    CarregaPainel(this);
}

void TfrmPrincipal::MnAjustaMenuClick()
{
    AjustaMenu(*Dados, ItensDoMenu(menuBar()));
    TDialogo::Mensagem(QStringLiteral("Menu Ajusta com sucesso!"));
}

// Changes the user by going through CarregaSistema again, with the company check and the login.
// Timer3 is not started, so no new update check follows; tmrWhatsServer is started directly
// instead.
void TfrmPrincipal::MnTrocaClick()
{
    struct Guarda
    {
        TfrmPrincipal* f;
        ~Guarda() { f->EncerrarPainelCarregamento(); }
    } guarda{this};
    if (!CarregaSistema()) return;
    // The settings are opened again here because RegistrarTerminal, which does it at the start,
    // runs only once.
    ConfiguraSistema();
    AplicarDireitosAtalhos(this);
    tmrWhatsServer->start();
}

// Picks the command by the entry's name. Dados is used without a test and errors are left to the
// caller: AbrirItem takes care of both.
void TfrmPrincipal::ExecutarComando(const TItemMenu& item)
{
    const QString nome = item.Nome();
    if (nome == QLatin1String("MnTroca")) {
        MnTrocaClick();
    } else if (nome == QLatin1String("MnAjustaMenu")) {
        MnAjustaMenuClick();
    } else if (nome == QLatin1String("MnTarnelo")) {
        if (Dados->vTarneloFechado && CaixaDoUsuarioAberto()) {
            // Cleared before the operator's login opens, so that only this login can grant it. If
            // the form is closed without authorising, or is not registered, the value stays false
            // and the command ends here.
            Dados->vAutorizar = false;
            if (auto fabrica = TRegistroTelas::Fabrica(QStringLiteral("TfrmLoginOperador"))) {
                QWidget* w = fabrica(nullptr, item);
                if (w) {
                    ExecutarModal(w);
                    delete w;
                }
            }
            if (!Dados->vAutorizar) return;
        }
        Dados->FTIpoTarnelo = QStringLiteral("Tarnelo");
        Dados->ChecaTarnelo();
        AbrirTarnelo();
    } else if (nome == QLatin1String("MnDelivery") || nome == QLatin1String("MnRestaurante")) {
        Dados->FTIpoTarnelo =
            nome == QLatin1String("MnDelivery") ? QStringLiteral("DELIVERY") : QStringLiteral("RESTAURANTE");
        AbrirTarnelo();
    } else if (nome == QLatin1String("MnAjustaCampos")) {
        for (const char* g : {"orcamento", "nfe", "os", "compra"}) Dados->AjustaCamposNovos(QString::fromLatin1(g));
    } else if (nome == QLatin1String("MnTabelasCampos")) {
        if (!TFrmSupervisor::AutorizarSeNecessario(*Dados, this)) return;
        int erros = 0;
        {
            // The inner block destroys the runner before a message appears; only its error count
            // is kept.
            TfrmExecute runner(nullptr);
            erros = runner.Erros();
        }
        if (erros == 0)
            TDialogo::Mensagem(QStringLiteral("Comandos executados com sucesso!"));
        else
            TDialogo::Mensagem(
                QStringLiteral("%1 comando(s) falharam. Veja o Estado do Banco (Migrações).").arg(erros));
    } else if (nome == QLatin1String("MnEstadoBanco")) {
        MostrarEstadoBanco(this);
    } else if (nome == QLatin1String("MnCompactarBanco")) {
        if (!TFrmSupervisor::AutorizarSeNecessario(*Dados, this)) return;
        CompactarBanco();
    } else if (nome == QLatin1String("MnTeinamentos")) {
        const QString link = Dados->Parametro(QStringLiteral("LINK_TREINAMENTO")).toString().trimmed();
        // Only web addresses are opened; a stored path or command is never run.
        if (!TProgramas::AbrirUrl(link)) {
            TLog::Aviso(kModulo, QStringLiteral("videos de treinamento"), QStringLiteral("link recusado: ") + link);
            TDialogo::Mensagem(QStringLiteral("O link dos vídeos de treinamento deve ser um endereço http ou https."));
        }
    } else if (nome == QLatin1String("MnWhatsApp")) {
        // Started when it is not running; a missing program is said with its expected path.
        TWhatsApp::GarantirServidor();
    } else if (nome == QLatin1String("MnListaCorrecoes")) {
        // The terminal is updated on both ways out; after a failure the exception then goes on to
        // AbrirItem.
        try {
            // May live on the stack because ExecutarModal runs a dialog directly and does not
            // delete it.
            TfrmCorrecoes f(this);
            ExecutarModal(&f);
        } catch (...) {
            Dados->AtualizaTerminal();
            throw;
        }
        Dados->AtualizaTerminal();
    } else if (nome == QLatin1String("MnAtualiza")) {
        if (IAtualizacaoPrincipal* a = Atualizador())
            a->Abrir(this);
        else
            AbrirPlaceholder(item, QStringLiteral("AbrirAtualizacao"));
    } else if (nome == QLatin1String("ImpressoEtiquetasFortes1")) {
        // Renews the header and the certificate data in Dados before the label form opens.
        AtualizarCabecalho();
        AbrirFormulario(QStringLiteral("TfrmEtiquetasForts"), item, false);
    } else if (TRegistroTelas::Registrada(nome)) {
        // A command of another subsystem, registered under its entry's name (it opens no window).
        AbrirFormulario(nome, item, false);
    } else {
        // Reports of the window and commands of other subsystems not built yet.
        AbrirPlaceholder(item, nome);
    }
}

// --- Closing --------------------------------------------------------------------------------

void TfrmPrincipal::AplicarAtualizacaoNoFechamento()
{
    // An update that is refused or raises an error is only logged, so that closing goes on.
    try {
        IAtualizacaoPrincipal* a = Atualizador();
        if (a && a->TemPacotePronto()) {
            QString erro;
            if (!a->Aplicar(&erro))
                TLog::Aviso(QStringLiteral("Atualizacao"), QStringLiteral("nao aplicada no fechamento"), erro);
        }
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Atualizacao"), QStringLiteral("aplicar no fechamento"), QString::fromUtf8(e.what()));
    }
}

void TfrmPrincipal::closeEvent(QCloseEvent* e)
{
    // A close that arrives while the program is already ending is accepted without asking, so the
    // question cannot hold up the end.
    if (FFechando || TerminoSolicitado()) {
        e->accept();
        return;
    }
    if (!Tform_msg_confirmacao::Confirmar(
            QStringLiteral("Deseja sair do sistema?"),
            QStringLiteral("O sistema será fechado, certifique de salvar suas alterações."), this)) {
        e->ignore();
        return;
    }
    FFechando = true;
    if (Dados) {
        // The user has already confirmed, so a terminal that cannot be updated does not keep the
        // window open.
        try {
            Dados->AtualizaTerminal();
        } catch (...) {
            IgnorarFalha(kModulo, QStringLiteral("terminal ao fechar"));
        }
        Dados->vFechaPrograma = true;
    }
    // The order matters: the queue is stopped and released before the service its receipts use,
    // and both are gone before the update is applied, so no receipt is being sent at that moment.
    if (FFilaNFCe) FFilaNFCe->Parar();
    FFilaNFCe.reset();
    FServiceNFCe.reset();
    AplicarAtualizacaoNoFechamento();
    e->accept();
    // Asked for last, once the terminal, the queue and the update have been dealt with.
    SolicitarTermino();
}
