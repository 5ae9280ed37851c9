/*
 * Runs the access window in its two roles, progress view of the schema migrations and login, and
 * gives the program the login's answer. AtualizarBanco() looks for pending migrations, makes an
 * early window if there are some, and leaves that window and any refusal text in file-level
 * variables for the caller to collect. The runner reports through an observer to the Mig...
 * methods, which update FVista and repaint on the spot. For the login, TAcessoPrograma opens a
 * modal form, and TLoginAcesso judges what was typed. FModo, FCarregando and FEsperaConfirmar
 * decide what is painted and which keys act, so they must be set before a call that processes
 * events.
 */
#include "shell/Acesso.h"

#include "common/dados/Dados.h"
#include "common/ui/JanelaEstadoBanco.h"
#include "common/ui/FormCompactar.h"
#include "common/ui/FrmExecute.h"
#include "common/ui/InstanciaUnica.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/db/ManutencaoBanco.h"
#include "common/base/ServicoDialogo.h"
#include "common/base/Versao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

// Window made by AtualizarBanco() and not yet collected. TomarAntecipada() empties it, and so does
// the destructor, so it does not point to a destroyed form.
TfrmAcesso* g_antecipada = nullptr;
// Becomes true once the runner has returned without an exception, even if it returned a refusal,
// so RecusaDoBanco() has to be read as well.
bool g_bancoAtualizado = false;
// An empty text means that no refusal was reported. It is cleared before each run so that an
// earlier answer does not remain.
QString g_recusaBanco;

const QColor kAcento(0x3d, 0x8b, 0xd9);
const QColor kMudo(0x8a, 0x94, 0x9e);
const QColor kErro(0xe0, 0x5a, 0x4f);
const QColor kAviso(0xe0, 0xa8, 0x3a);

// A widget painted by its owner.
class TAreaPintura : public QWidget
{
public:
    std::function<void(QPainter&, const QRect&)> pintar;
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (pintar) pintar(p, rect());
    }
};

// The font list is searched once and the answer kept for the run. The first call needs the
// application object, because Qt's font database depends on it.
bool TemFonteDeIcones()
{
    static const bool tem = QFontDatabase::families().contains(QStringLiteral("Segoe MDL2 Assets"));
    return tem;
}

qint64 AgoraMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The runner's progress shown on the access form.
class AcompanhamentoAcesso : public TAcompanhamentoMigracao
{
public:
    // Keeps a plain pointer without owning the form, so the form has to outlive the observer.
    explicit AcompanhamentoAcesso(TfrmAcesso* f) : m_f(f) {}
    void Iniciar(int t) override { m_f->MigIniciar(t); }
    void Passo(int i, int t, const QString& n) override { m_f->MigPasso(i, t, n); }
    void Mensagem(const QString& tipo, const QString& texto) override { m_f->MigMensagem(tipo, texto); }
    void Concluir(int e, int a) override { m_f->MigConcluir(e, a); }

private:
    TfrmAcesso* m_f;
};

// Shows the runner's progress on a form (none: on nothing) for the life of the object.
struct LigacaoObservador
{
    explicit LigacaoObservador(TfrmAcesso* f) : troca(f ? std::make_unique<AcompanhamentoAcesso>(f) : nullptr) {}
    TServico<TAcompanhamentoMigracao>::Troca troca;
};

} // namespace

namespace {

// The schema runner of common/ui and the database's report and compaction windows.
class TMigracaoAcesso : public IMigracaoAcesso
{
public:
    // A database marked up to date by this program's script is remembered for the run that
    // follows, which then has nothing to do: one look at the mark, and no runner window made.
    bool Pendentes(int& n) override
    {
        m_emDia = TfrmExecute::EmDiaNaConexaoCentral();
        if (m_emDia) {
            n = 0;
            return false;
        }
        return TfrmExecute::HaPendentes(n);
    }
    QString Executar() override
    {
        // The mark is used up here: one call to Executar() after a positive Pendentes() returns at
        // once, and a second one without a new check would make the runner.
        if (std::exchange(m_emDia, false)) return QString();
        auto* runner = new TfrmExecute(nullptr);
        const QString recusa = runner->Recusa();
        // The refusal text is already copied out, and deleteLater() leaves the runner alive until
        // an event loop can destroy it, after events still in progress for it.
        runner->deleteLater();
        return recusa;
    }
    void Relatorio(QWidget* pai) override { MostrarEstadoBanco(pai); }
    void Compactar(const QString& explicacao) override { CompactarBanco(explicacao); }

private:
    bool m_emDia = false;
};

// Looked up at every use rather than stored, so an implementation installed later is the one that
// answers.
IMigracaoAcesso& Migracao()
{
    return TServico<IMigracaoAcesso>::Atual();
}

} // namespace

std::unique_ptr<IMigracaoAcesso> IMigracaoAcesso::Padrao()
{
    return std::make_unique<TMigracaoAcesso>();
}

TfrmAcesso::TfrmAcesso(QWidget* parent) : QDialog(parent)
{
    FormCreate();
}

TfrmAcesso::~TfrmAcesso()
{
    // Without this, TomarAntecipada() could hand out a pointer to a form that no longer exists.
    if (g_antecipada == this) g_antecipada = nullptr;
    if (FEspera) FEspera->exit(0);
}

// Builds the widgets first, because the version, logo and list steps at the end write into them.
// Without Dados the form still opens, with empty pickers and no FLogin, and confirming then does
// nothing.
void TfrmAcesso::FormCreate()
{
    setObjectName(QStringLiteral("frmAcesso"));
    setWindowTitle(QStringLiteral("Bem Vindo De Volta"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
    // The file name is appended directly to this folder, so it must end with a separator; the
    // fallback adds its own.
    const QString pasta = Dados ? Dados->PastaExe() : QCoreApplication::applicationDirPath() + QLatin1Char('/');
    FPainel = std::make_unique<TPainelAbertura>(pasta + QStringLiteral("Acesso.ini"), TDados::Getcomputer());

    auto* raiz = new QVBoxLayout(this);
    auto* cartao = new QWidget(this);
    cartao->setObjectName(QStringLiteral("cartao"));
    cartao->setFixedSize(820, 460);
    raiz->addWidget(cartao, 0, Qt::AlignCenter);
    auto* h = new QHBoxLayout(cartao);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    // Brand panel
    auto* marca = new QWidget(cartao);
    marca->setObjectName(QStringLiteral("pnlMarca"));
    // The card is 820 wide, so 480 remain for the right side; with margins of 36 on both sides the
    // fields get 408.
    marca->setFixedWidth(340);
    marca->setStyleSheet(QStringLiteral(
        "#pnlMarca { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1f4e79, stop:1 #13293d); }"));
    auto* vm = new QVBoxLayout(marca);
    vm->setContentsMargins(28, 28, 28, 28);
    // The login names the program it opens.
    imgLogo = new QLabel(TDialogo::TituloAplicacao(), marca);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setAlignment(Qt::AlignCenter);
    QFont fl = imgLogo->font();
    fl.setPixelSize(30);
    fl.setBold(true);
    imgLogo->setFont(fl);
    vm->addWidget(imgLogo);
    vm->addStretch();
    auto* bemVindo = new QLabel(QStringLiteral("Bem-vindo ao Sistema"), marca);
    QFont fb = bemVindo->font();
    fb.setPixelSize(20);
    fb.setBold(true);
    bemVindo->setFont(fb);
    vm->addWidget(bemVindo);
    lblVersao = new QLabel(marca);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    vm->addWidget(lblVersao);
    vm->addWidget(new QLabel(QStringLiteral("Vendas, estoque, fiscal e financeiro na mesma janela."), marca));
    vm->addWidget(new QLabel(QStringLiteral("Reforma Tributária 2026"), marca));
    h->addWidget(marca);

    // Login fields
    auto* direita = new QWidget(cartao);
    auto* pilha = new QVBoxLayout(direita);
    pilha->setContentsMargins(0, 0, 0, 0);
    pnlCampos = new QWidget(direita);
    auto* v = new QVBoxLayout(pnlCampos);
    v->setContentsMargins(36, 20, 36, 20);
    auto* topo = new QHBoxLayout;
    topo->addStretch();
    // The glyph's code lies in Unicode's private-use range, where other fonts have no agreed
    // symbol, hence the plain letter when the icon font is missing.
    btn_fechar = new QPushButton(TemFonteDeIcones() ? QString(QChar(0xE8BB)) : QStringLiteral("X"), pnlCampos);
    btn_fechar->setObjectName(QStringLiteral("btn_fechar"));
    btn_fechar->setToolTip(QStringLiteral("Fechar o sistema"));
    // The button takes no focus, so Enter moving through the fields skips it and a click does not
    // pull the cursor out of the field in use.
    btn_fechar->setFocusPolicy(Qt::NoFocus);
    btn_fechar->setFlat(true);
    topo->addWidget(btn_fechar);
    v->addLayout(topo);
    auto* chamada = new QLabel(QStringLiteral("Digite seu usuário e sua senha"), pnlCampos);
    QFont fc = chamada->font();
    fc.setPixelSize(16);
    chamada->setFont(fc);
    v->addWidget(chamada);
    v->addSpacing(12);
    v->addWidget(new QLabel(QStringLiteral("LOGIN"), pnlCampos));
    CbUsuario = new QComboBox(pnlCampos);
    CbUsuario->setObjectName(QStringLiteral("CbUsuario"));
    v->addWidget(CbUsuario);
    v->addWidget(new QLabel(QStringLiteral("SENHA"), pnlCampos));
    auto* linhaSenha = new QHBoxLayout;
    edtsenha = new QLineEdit(pnlCampos);
    edtsenha->setObjectName(QStringLiteral("edtsenha"));
    edtsenha->setEchoMode(QLineEdit::Password);
    edtsenha->setMaxLength(30);
    // Upper-case input, as typed.
    connect(edtsenha, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited is emitted for the user's edits and not for setText(), so the correction
        // below does not call this handler again.
        const QString u = t.toUpper();
        if (u != t) {
            // setText() moves the cursor to the end, so its place is saved first. Typing b between
            // A and C gives AbC with the cursor at 2; the text becomes ABC and the cursor returns
            // to 2.
            const int c = edtsenha->cursorPosition();
            edtsenha->setText(u);
            edtsenha->setCursorPosition(c);
        }
    });
    linhaSenha->addWidget(edtsenha);
    btn_ver_senha = new QPushButton(TemFonteDeIcones() ? QString(QChar(0xE7B3)) : QStringLiteral("*"), pnlCampos);
    btn_ver_senha->setObjectName(QStringLiteral("btn_ver_senha"));
    btn_ver_senha->setFocusPolicy(Qt::NoFocus);
    btn_ver_senha->setToolTip(QStringLiteral("Mostrar a senha"));
    linhaSenha->addWidget(btn_ver_senha);
    v->addLayout(linhaSenha);
    v->addWidget(new QLabel(QStringLiteral("EMPRESA"), pnlCampos));
    CbEmpresa = new QComboBox(pnlCampos);
    CbEmpresa->setObjectName(QStringLiteral("CbEmpresa"));
    v->addWidget(CbEmpresa);
    v->addStretch();
    auto* dicas = new QLabel(QStringLiteral("[Enter] seguir    [Esc] sair"), pnlCampos);
    dicas->setAlignment(Qt::AlignCenter);
    v->addWidget(dicas);
    pilha->addWidget(pnlCampos);

    // Shares the right side with pnlCampos. The methods that change the form's role hide one and
    // show the other, and a hidden widget takes no room in the layout.
    auto* area = new TAreaPintura(direita);
    area->setObjectName(QStringLiteral("pnl_carregando"));
    area->pintar = [this](QPainter& p, const QRect& r) { PintarPainel(p, r); };
    area->hide();
    pnl_carregando = area;
    pilha->addWidget(pnl_carregando);
    h->addWidget(direita, 1);

    // Enter in a field calls focusNextChild(), which follows this order: user, password, company.
    setTabOrder(CbUsuario, edtsenha);
    setTabOrder(edtsenha, CbEmpresa);
    for (QWidget* w :
         {static_cast<QWidget*>(CbUsuario), static_cast<QWidget*>(edtsenha), static_cast<QWidget*>(CbEmpresa)})
        w->installEventFilter(this);

    connect(btn_fechar, &QPushButton::clicked, this, &TfrmAcesso::cxButtonCancelarClick);
    connect(btn_ver_senha, &QPushButton::clicked, this, &TfrmAcesso::btn_ver_senhaClick);

    MostraVersao();
    CarregaLogoLogin();
    if (Dados) {
        // Has to exist before CarregarListas(), which reads both lists through it.
        FLogin = std::make_unique<TLoginAcesso>(*Dados);
        CarregarListas();
    }
}

void TfrmAcesso::MostraVersao()
{
    const QString exe = QCoreApplication::applicationFilePath();
    const QString versao = TDados::GetBuildInfo(exe);
    lblVersao->setText(QStringLiteral("v") + versao);
    try {
        const QFileInfo fi(exe);
        QDateTime data = fi.lastModified();
        // The date shown is the executable's last modification time; when the file system gives
        // none, the current time fills the tooltip.
        if (!data.isValid()) data = QDateTime::currentDateTime();
        lblVersao->setToolTip(fi.completeBaseName() + QLatin1Char(' ') + versao + QStringLiteral("\nCompilado em ") +
                              data.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    } catch (...) {
        IgnorarFalha(QStringLiteral("Acesso"), QStringLiteral("data da versao"));
    }
}

// Replaces the program's name on the brand panel with the configured picture. When there is no
// connection, no setting, no file or no readable image, the name stays, and an exception is only
// logged, so the logo cannot stop the login.
void TfrmAcesso::CarregaLogoLogin()
{
    if (!Dados || !Dados->EstaConectado()) return;
    try {
        // The login shown at the start takes the settings row the start has just read.
        if (!Dados->TomarParametroDaPartida()) Dados->AbreParametro();
        const QString arquivo = Dados->Parametro(QStringLiteral("TELA_FUNDO_LOGIN")).toString().trimmed();
        if (!arquivo.isEmpty() && QFileInfo::exists(arquivo)) {
            QPixmap px(arquivo);
            // The panel's 340 less two margins of 28 leaves 284, so a width of 280 fits. The
            // proportions are kept: a picture of 560 x 200 becomes 280 x 100.
            if (!px.isNull()) imgLogo->setPixmap(px.scaled(280, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Acesso"), QStringLiteral("logo do login"), QString::fromUtf8(e.what()));
    }
}

// Both lists are fetched before the first item is added, so a failing query leaves both pickers
// empty instead of one filled. Each item carries its code as data, which is what the confirmation
// sends.
void TfrmAcesso::CarregarListas()
{
    CbUsuario->clear();
    CbEmpresa->clear();
    try {
        const TConsultasAcesso::TListas listas = FLogin->Listas();
        for (const auto& e : listas.empresas) CbEmpresa->addItem(e.texto, e.codigo);
        for (const auto& u : listas.usuarios) CbUsuario->addItem(u.texto, u.codigo);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Acesso"), QStringLiteral("listas do login"), QString::fromUtf8(e.what()));
    }
    // An empty picker keeps index -1. The preselected company is what lets Enter in the password
    // field log in directly.
    if (CbEmpresa->count() > 0) CbEmpresa->setCurrentIndex(0);
    if (CbUsuario->count() > 0) CbUsuario->setCurrentIndex(0);
}

// Composes the server line of the panels. Server SRV1 with path /dados/loja.fdb gives "SRV1 ·
// loja.fdb", and a blank server name is shown as "local".
void TfrmAcesso::LerServidor()
{
    FServidor.clear();
    if (!Dados) return;
    const ConfigBanco& c = Dados->Config();
    const QString servidor = c.servidor.trimmed();
    FServidor = (servidor.isEmpty() ? QStringLiteral("local") : servidor) + QStringLiteral(" · ") +
                QFileInfo(c.caminho).fileName();
}

void TfrmAcesso::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TfrmAcesso::FormShow()
{
    // showEvent() also arrives when the form is shown as a progress view. Going on would hide the
    // panel and bring back the login fields in the middle of a migration.
    if (FCarregando || FModo != TModoPainel::mpAbertura) return;
    fechar = false;
    pnl_carregando->hide();
    pnlCampos->show();
    // The user with code 1 is preselected; when that user is not active the picker is empty.
    CbUsuario->setCurrentIndex(CbUsuario->findData(1));
    CbUsuario->setFocus();
    if (Dados) Dados->Sispath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // Requested by PrepararParaLogin() for a window that served the migration. The flag is dropped
    // first, so this happens for one show only.
    if (FReativarNoShow) {
        FReativarNoShow = false;
        setEnabled(true);
        raise();
        activateWindow();
    }
}

// The same three widgets that FormCreate() gives an event filter; a new login field has to be
// added in both places.
bool TfrmAcesso::EhCampoDeLogin(QWidget* w) const
{
    return w == CbUsuario || w == edtsenha || w == CbEmpresa;
}

void TfrmAcesso::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    // While the failure report waits, only Enter, F9 and F10 have an effect. Other keys, Esc
    // included, are swallowed by the return at the end of this block.
    if (FEsperaConfirmar) {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            FEsperaConfirmar = false;
            // FEspera is still null when Enter arrives during the repaint that comes before the
            // wait. Clearing the flag is then enough, because MigConcluir() tests it before it
            // opens a loop.
            if (FEspera) FEspera->exit(0);
        } else if (k == Qt::Key_F9) {
            // Qt does not support exceptions passing through its event loop, so a failing report
            // is caught in the handler and the wait goes on.
            try {
                Migracao().Relatorio(this);
            } catch (const std::exception& ex) {
                TLog::Erro(QStringLiteral("Acesso"), QStringLiteral("relatorio estado do banco"),
                           QString::fromUtf8(ex.what()));
            }
        } else if (k == Qt::Key_F10 && FVista.compactar) {
            try {
                Migracao().Compactar(TManutencaoBanco::Explicacao(FVista.tabelaCheia));
            } catch (const std::exception& ex) {
                TLog::Erro(QStringLiteral("Acesso"), QStringLiteral("compactar banco"), QString::fromUtf8(ex.what()));
            }
            // The compaction window may have covered the panel, and the report is still waiting
            // for Enter.
            Repintar();
        }
        return;
    }
    // Esc goes through the program's own cancel, which also asks the program to end, instead of
    // the dialog's default rejection.
    if (k == Qt::Key_Escape) {
        cxButtonCancelarClick();
        return;
    }
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && FModo == TModoPainel::mpAbertura && !FCarregando) {
        // The password and one Enter log in when the company is already chosen (the first one
        // is preselected): the company field is only passed through when there is one to pick.
        QWidget* f = focusWidget();
        // With a company preselected, Enter on the user moves to the password and Enter there
        // confirms. With no company chosen, index -1, it moves on to the company field, where
        // Enter confirms in any case.
        if (f == CbEmpresa || (f == edtsenha && CbEmpresa->currentIndex() >= 0))
            cxButtonConfirmaClick();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmAcesso::closeEvent(QCloseEvent* e)
{
    // The window closes only after a method has set fechar, so Alt+F4 or a close request from the
    // system leaves the login open.
    if (!fechar)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

// Esc is handled above; the dialog's own rejection (system close) is refused while the login is open.
void TfrmAcesso::reject()
{
    if (fechar) QDialog::reject();
}

// Cancelling the login ends the program and not just the window. Mostrar() reads vFechaPrograma to
// answer that nobody entered, and the start-up code checks the requested end. QDialog::reject() is
// called directly, with fechar already set so that closing is not refused.
void TfrmAcesso::cxButtonCancelarClick()
{
    fechar = true;
    if (Dados) Dados->vFechaPrograma = true;
    TLog::Info(QStringLiteral("Acesso"), QStringLiteral("login cancelado"));
    SolicitarTermino();
    QDialog::reject();
}

void TfrmAcesso::btn_ver_senhaClick()
{
    FSenhaVisivel = !FSenhaVisivel;
    edtsenha->setEchoMode(FSenhaVisivel ? QLineEdit::Normal : QLineEdit::Password);
    btn_ver_senha->setToolTip(FSenhaVisivel ? QStringLiteral("Ocultar a senha") : QStringLiteral("Mostrar a senha"));
    // With the icon font the symbol stays the same and the tooltip tells the state; the plain text
    // alternates between "*" while hidden and "A" while visible.
    if (!TemFonteDeIcones()) btn_ver_senha->setText(FSenhaVisivel ? QStringLiteral("A") : QStringLiteral("*"));
    if (edtsenha->isEnabled()) edtsenha->setFocus();
}

void TfrmAcesso::cxButtonConfirmaClick()
{
    if (!FLogin) return;
    // The login mode that Mostrar() stored in the form reaches the check through this field.
    FLogin->Tag = Tag;
    // Code 0 stands for no selection, here and for the company below, because an empty picker has
    // no data to convert.
    const int codigo = CbUsuario->currentIndex() >= 0 ? CbUsuario->currentData().toInt() : 0;
    const int empresa = CbEmpresa->currentIndex() >= 0 ? CbEmpresa->currentData().toInt() : 0;
    // Kept after the window closes: Mostrar() reads it through UltimoResultado() once exec() has
    // returned.
    FUltimo = FLogin->Confirmar(codigo, CbUsuario->currentText(), edtsenha->text(), empresa);
    using R = TLoginAcesso::TResultado;
    switch (FUltimo) {
    // These answers leave the form open with what was typed, so the user can correct it and
    // confirm again.
    case R::Ignorado:
    case R::SemUsuario:
    case R::UsuarioNaoEncontrado:
        return;
    case R::SenhaIncorreta:
        // Only the password is thrown away; the user and company choices stay.
        edtsenha->clear();
        edtsenha->setFocus();
        return;
    case R::NaoECaixa:
    case R::TerminalNaoCadastrado:
        // These two answers close the login without requesting the end of the program, so the
        // caller decides what follows a login that did not succeed.
        fechar = true;
        QDialog::reject();
        return;
    case R::Entrou:
        fechar = true;
        if (FLogin->IniciarPainel()) IniciarCarregamento();
        done(QDialog::Accepted);
        return;
    }
}

// --- Migrations -----------------------------------------------------------------------------

void TfrmAcesso::AtualizarBanco()
{
    // The runner is called in any case, with or without a window. Exceptions are logged and not
    // passed on, so callers learn the outcome from RecusaDoBanco() and BancoJaAtualizado().
    try {
        int pendentes = 0;
        TfrmAcesso* early = nullptr;
        if (Migracao().Pendentes(pendentes)) {
            try {
                TLog::Passo(QStringLiteral("Atualizacao"), QStringLiteral("inicio"),
                            QStringLiteral("%1 migracao(oes) pendente(s)").arg(pendentes));
                early = new TfrmAcesso(nullptr);
                TLog::Passo(QStringLiteral("Atualizacao"), QStringLiteral("tela"), QStringLiteral("criada"));
                g_antecipada = early;
                early->IniciarAtualizacao();
                TLog::Passo(QStringLiteral("Atualizacao"), QStringLiteral("tela"),
                            QStringLiteral("em modo atualizacao"));
            } catch (const std::exception& e) {
                TLog::Erro(QStringLiteral("Atualizacao"), QStringLiteral("preparar tela"), QString::fromUtf8(e.what()));
                // A window that fails to open does not hold back the migration: it is dropped,
                // early becomes null and the runner works without a progress view.
                if (early) early->deleteLater();
                early = nullptr;
                g_antecipada = nullptr;
            }
        }
        g_recusaBanco.clear();
        {
            // The inner block limits the observer to the run. When it ends, the previous observer
            // is back and later messages no longer reach this form.
            LigacaoObservador ligacao(early);
            g_recusaBanco = Migracao().Executar();
        }
        g_bancoAtualizado = true;
        // Compares pointers without touching the form. If it was destroyed while events were
        // processed, its destructor has cleared g_antecipada and the test fails.
        if (early && g_antecipada == early)
            TLog::Passo(QStringLiteral("Atualizacao"), QStringLiteral("fim"), QStringLiteral("banco atualizado"));
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Atualizacao"), QStringLiteral("AtualizarBanco"), QString::fromUtf8(e.what()));
    } catch (...) {
        TLog::Erro(QStringLiteral("Atualizacao"), QStringLiteral("AtualizarBanco"),
                   QStringLiteral("erro desconhecido"));
    }
}

bool TfrmAcesso::BancoJaAtualizado()
{
    return g_bancoAtualizado;
}

QString TfrmAcesso::RecusaDoBanco()
{
    return g_recusaBanco;
}

// Hands the early window over together with its ownership: the caller has to delete it or go on
// using it. A second call returns null, as does a start that had nothing pending.
TfrmAcesso* TfrmAcesso::TomarAntecipada()
{
    TfrmAcesso* f = g_antecipada;
    g_antecipada = nullptr;
    return f;
}

void TfrmAcesso::IniciarAtualizacao()
{
    LerServidor();
    // The window's name tells its role to key replays and captures.
    setObjectName(QStringLiteral("frmAcessoAtualizacao"));
    // Must come before show(), because FormShow() looks at the mode to leave the progress panel
    // alone.
    FModo = TModoPainel::mpAtualizacao;
    FVista.Iniciar();
    try {
        // The folder is shown in the failure footer without its final separator, so logs/ appears
        // as logs. If it cannot be obtained, the text stays empty and the migration goes on.
        FPastaLog = QDir::toNativeSeparators(TLog::PastaDoDia());
        while (FPastaLog.endsWith(QLatin1Char('/')) || FPastaLog.endsWith(QLatin1Char('\\'))) FPastaLog.chop(1);
    } catch (...) {
        FPastaLog.clear();
    }
    FTitulo = QStringLiteral("Atualizando o banco de dados");
    FSubtitulo = FServidor;
    pnlCampos->hide();
    pnl_carregando->show();
    pnl_carregando->raise();
    if (!isVisible()) show();
    Repintar();
}

// update() only schedules a paint; processEvents() delivers it during work that does not return to
// the event loop. It also delivers keys and clicks, so handlers of this form can run inside this
// call and must find its state complete.
void TfrmAcesso::Repintar()
{
    if (pnl_carregando) pnl_carregando->update();
    QCoreApplication::processEvents();
}

void TfrmAcesso::MigIniciar(int aTotal)
{
    FVista.MigIniciar(aTotal);
    TLog::Info(QStringLiteral("Acesso"), QStringLiteral("atualizacao"),
               QStringLiteral("%1 migracao(oes) a aplicar").arg(aTotal));
    Repintar();
}

void TfrmAcesso::MigPasso(int aIndice, int aTotal, const QString& aNome)
{
    // FVista receives the time and answers whether this step deserves a repaint. Otherwise the
    // events are still processed, so the window keeps responding during a long series of steps.
    if (FVista.MigPasso(aIndice, aTotal, aNome, AgoraMs()))
        Repintar();
    else
        QCoreApplication::processEvents();
}

void TfrmAcesso::MigMensagem(const QString& aTipo, const QString& aTexto)
{
    FVista.MigMensagem(aTipo, aTexto);
    Repintar();
}

// Ends the progress view. With errors it holds the runner here until the user presses Enter;
// warnings alone are logged and the start continues.
void TfrmAcesso::MigConcluir(int aErros, int aAvisos)
{
    FVista.MigConcluir(aErros, aAvisos);
    if (aErros > 0) {
        FModo = TModoPainel::mpFalhou;
        FTitulo = QStringLiteral("Atualização incompleta");
        FSubtitulo = QStringLiteral("%1 com erro  ·  %2 aviso(s)").arg(aErros).arg(aAvisos);
        TLog::Erro(QStringLiteral("Acesso"), QStringLiteral("atualizacao"),
                   QStringLiteral("%1 erro(s) e %2 aviso(s) na atualizacao do banco").arg(aErros).arg(aAvisos));
        // Set before the repaint, which can already deliver the Enter that clears it.
        FEsperaConfirmar = true;
        Repintar();
        // Leaves on Enter (keyPressEvent, also one pressed during the repaint above) or on the
        // end of the program.
        while (FEsperaConfirmar && !TerminoSolicitado()) {
            QEventLoop espera;
            // Published so that keyPressEvent() can end the wait, and reset before the local loop
            // goes out of scope. If the loop ends for another reason, the while condition opens a
            // new one.
            FEspera = &espera;
            espera.exec();
            FEspera = nullptr;
        }
        FEsperaConfirmar = false;
        // Leaves the failure mode, so the bar returns from red to the accent colour and the footer
        // with the log folder disappears.
        FModo = TModoPainel::mpAtualizacao;
    } else if (aAvisos > 0) {
        TLog::Aviso(QStringLiteral("Acesso"), QStringLiteral("atualizacao"),
                    QStringLiteral("%1 aviso(s) na atualizacao do banco - nenhum erro").arg(aAvisos));
    }
    FTitulo = QStringLiteral("Preparando o sistema");
    FSubtitulo = FServidor;
    FVista.nome = QStringLiteral("Estrutura do banco conferida");
    Repintar();
}

void TfrmAcesso::PrepararParaLogin()
{
    // Undoes IniciarAtualizacao(). The mode has to return to mpAbertura before the next show, or
    // FormShow() would leave early and not prepare the fields.
    setObjectName(QStringLiteral("frmAcesso"));
    FModo = TModoPainel::mpAbertura;
    FEsperaConfirmar = false;
    FReativarNoShow = true;
    pnl_carregando->hide();
    pnlCampos->show();
    // The modal show that follows puts the window back at once.
    hide();
}

// --- Start-up panel -------------------------------------------------------------------------

void TfrmAcesso::IniciarCarregamento()
{
    // A second call would start the panel's stages again, so it is ignored until
    // EncerrarCarregamento() clears the flag.
    if (FCarregando) return;
    // PintarPainel() picks the stage list by this flag, so it is set before the first repaint.
    FCarregando = true;
    setObjectName(QStringLiteral("frmAcessoCarregando"));
    FPainel->Iniciar();
    LerServidor();
    FTitulo = QStringLiteral("Preparando o sistema");
    FSubtitulo = (Dados ? Dados->vUsuario : QString()) + QStringLiteral(" · ") + CbEmpresa->currentText();
    pnlCampos->hide();
    pnl_carregando->show();
    pnl_carregando->raise();
    Repintar();
}

// Progress reported before the loading starts or after it ends is ignored, so callers need not
// know whether the panel is on screen.
void TfrmAcesso::EtapaCarregamento(int aIndice)
{
    if (!FCarregando) return;
    FPainel->Etapa(aIndice);
    Repintar();
}

void TfrmAcesso::DetalheCarregamento(const QString& aTexto)
{
    if (!FCarregando) return;
    FPainel->Detalhe(aTexto);
    Repintar();
}

void TfrmAcesso::EncerrarCarregamento()
{
    if (FCarregando) {
        // Shows the last reported stage before the panel is closed. Both calls are skipped when no
        // loading was started.
        Repintar();
        FPainel->Encerrar();
    }
    FCarregando = false;
    try {
        hide();
    } catch (...) {
        IgnorarFalha(QStringLiteral("Acesso"), QStringLiteral("esconder o painel de abertura"));
    }
    deleteLater();
}

QString TfrmAcesso::Titulo() const
{
    return FTitulo;
}
QString TfrmAcesso::Subtitulo() const
{
    return FSubtitulo;
}

// Text of the footer drawn by PintarPainel(). F10 is offered under the same condition that
// keyPressEvent() tests, so the hint and the key have to change together.
QStringList TfrmAcesso::Atalhos() const
{
    if (FEsperaConfirmar) {
        QStringList r{QStringLiteral("Enter continuar")};
        if (FVista.compactar) r << QStringLiteral("F10 compactar");
        r << QStringLiteral("F9 relatório");
        return r;
    }
    if (pnl_carregando && pnl_carregando->isVisible()) return {QStringLiteral("Esc sair")};
    return {QStringLiteral("Enter seguir"), QStringLiteral("Esc sair")};
}

// --- Painting -------------------------------------------------------------------------------

void TfrmAcesso::PintarPainel(QPainter& p, const QRect& r)
{
    // On the 480 x 460 right side the content area is 424 wide, from 84 down to 414, which leaves
    // 46 at the bottom for the line of shortcuts.
    p.fillRect(r, QColor(0x23, 0x28, 0x2d));
    QFont titulo = p.font();
    titulo.setPixelSize(18);
    titulo.setBold(true);
    p.setFont(titulo);
    p.setPen(Qt::white);
    p.drawText(QRect(r.left() + 28, r.top() + 24, r.width() - 56, 26), Qt::AlignLeft | Qt::AlignVCenter,
               FTitulo.isEmpty() ? QStringLiteral("Preparando o sistema") : FTitulo);
    QFont normal = p.font();
    normal.setPixelSize(12);
    normal.setBold(false);
    p.setFont(normal);
    p.setPen(kMudo);
    p.drawText(QRect(r.left() + 28, r.top() + 52, r.width() - 56, 18), Qt::AlignLeft | Qt::AlignVCenter, FSubtitulo);
    const QRect area(r.left() + 28, r.top() + 84, r.width() - 56, r.height() - 130);
    if (FCarregando)
        PintaAbertura(p, area);
    else
        PintaAtualizacao(p, area);
    p.setPen(kMudo);
    p.drawText(QRect(r.left(), r.bottom() - 34, r.width(), 20), Qt::AlignCenter,
               Atalhos().join(QStringLiteral("    ")));
}

namespace {
// Draws a bar 6 pixels high at the top of the rectangle, first the groove and then the filled
// part.
void Barra(QPainter& p, const QRect& r, double fracao, const QColor& cor)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x41, 0x48));
    p.drawRoundedRect(QRect(r.left(), r.top(), r.width(), 6), 3, 3);
    // The fill stays between 10 pixels and the full width. On a width of 424, fraction 0 draws 10,
    // 0.5 draws 212, and 1.2 gives 508, which is cut to 424 below.
    const int largura = std::max(10, int(r.width() * fracao));
    p.setBrush(cor);
    p.drawRoundedRect(QRect(r.left(), r.top(), std::min(largura, r.width()), 6), 3, 3);
}
} // namespace

void TfrmAcesso::PintaAbertura(QPainter& p, const QRect& r)
{
    Barra(p, r, FPainel->Fracao(), kAcento);
    int y = r.top() + 24;
    for (int i = 1; i <= 4; ++i) {
        // 0 is a stage still to come, drawn as a hollow circle; 1 is the current one, with a dot
        // and bold text; other values count as done and get a tick.
        const int estado = FPainel->Estado(i);
        const QRect marca(r.left(), y + 3, 14, 14);
        QFont f = p.font();
        f.setBold(estado == 1);
        p.setFont(f);
        if (estado == 0) {
            p.setPen(QPen(kMudo, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(marca);
            p.setPen(kMudo);
        } else if (estado == 1) {
            p.setPen(QPen(kAcento, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(marca);
            p.setBrush(kAcento);
            // Taking 4 from each side of the 14-pixel circle leaves a dot of 6 in its centre.
            p.drawEllipse(marca.adjusted(4, 4, -4, -4));
            p.setPen(kAcento);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(kAcento);
            p.drawEllipse(marca);
            p.setPen(QPen(Qt::white, 2));
            // The tick is two strokes meeting at the same low point, the short one from the left
            // and the long one up to the right.
            p.drawLine(marca.left() + 3, marca.center().y(), marca.center().x() - 1, marca.bottom() - 3);
            p.drawLine(marca.center().x() - 1, marca.bottom() - 3, marca.right() - 3, marca.top() + 3);
            p.setPen(Qt::white);
        }
        // Stages are numbered from 1 and the list of names from 0, hence the i - 1.
        p.drawText(QRect(r.left() + 24, y, r.width() - 90, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   TPainelAbertura::NomesEtapas()[i - 1]);
        const QString dur = FPainel->TextoDuracao(i);
        if (!dur.isEmpty()) {
            // A stage that reaches the slow limit has its time in amber, the limit itself
            // included.
            p.setPen(FPainel->Duracao(i) >= TPainelAbertura::LIMITE_LENTO_MS ? kAviso : kMudo);
            p.drawText(QRect(r.right() - 70, y, 70, 20), Qt::AlignRight | Qt::AlignVCenter, dur);
        }
        y += 24;
        // Only the current stage has a detail line. A row therefore takes 24 + 6 = 30 pixels, or
        // 24 + 18 + 6 = 48 with the detail.
        if (estado == 1 && !FPainel->DetalheAtual().isEmpty()) {
            QFont pequeno = p.font();
            pequeno.setBold(false);
            pequeno.setPixelSize(11);
            p.setFont(pequeno);
            p.setPen(kMudo);
            p.drawText(QRect(r.left() + 24, y, r.width() - 24, 16), Qt::AlignLeft | Qt::AlignVCenter,
                       FPainel->DetalheAtual());
            y += 18;
        }
        y += 6;
    }
    // The painter still has the font of the last row, which is bold when the last stage is the
    // current one, so it is set again for the footer.
    QFont f = p.font();
    f.setBold(false);
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(kMudo);
    y = r.bottom() - 36;
    if (!FServidor.isEmpty())
        p.drawText(QRect(r.left(), y, r.width(), 16), Qt::AlignLeft, QStringLiteral("Servidor: ") + FServidor);
    // Shown only when an earlier opening time is known. It is converted to seconds with one
    // decimal: 12345 ms reads 12.3 s.
    if (FPainel->AnteriorMs() > 0)
        p.drawText(
            QRect(r.left(), y + 18, r.width(), 16), Qt::AlignLeft,
            QStringLiteral("Abertura anterior: %1 s").arg(QString::number(FPainel->AnteriorMs() / 1000.0, 'f', 1)));
}

void TfrmAcesso::PintaAtualizacao(QPainter& p, const QRect& r)
{
    // Fraction and texts come from FVista; the mode only changes the colour of the bar and, at the
    // end, whether the footer appears.
    Barra(p, r, FVista.Fracao(), FModo == TModoPainel::mpFalhou ? kErro : kAcento);
    int y = r.top() + 20;
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(r.left(), y, r.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, FVista.Titulo());
    y += 22;
    f.setBold(false);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(kMudo);
    // A migration's name is reduced to one line and cut with an ellipsis, so long names do not run
    // out of the panel.
    p.drawText(QRect(r.left(), y, r.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(TextoUmaLinha(FVista.nome), Qt::ElideRight, r.width()));
    y += 28;
    if (!FVista.falhas.isEmpty()) {
        p.setPen(Qt::white);
        p.drawText(QRect(r.left(), y, r.width(), 18), Qt::AlignLeft | Qt::AlignVCenter, FVista.CabecalhoFalhas());
        y += 20;
        for (const QString& linha : FVista.LinhasFalhas()) {
            // The first two characters classify the line: "E|" is an error in red, "A|" a warning
            // in amber, and other lines are muted.
            if (linha.startsWith(QLatin1String("E|")))
                p.setPen(kErro);
            else if (linha.startsWith(QLatin1String("A|")))
                p.setPen(kAviso);
            else
                p.setPen(kMudo);
            // Removes a one-letter mark and its bar, so "E|Tabela X" is drawn as "Tabela X". A
            // line without a bar in second place is drawn whole, and the size test keeps the index
            // within short lines.
            const QString texto = (linha.size() > 1 && linha[1] == QLatin1Char('|')) ? linha.mid(2) : linha;
            p.drawText(QRect(r.left() + 8, y, r.width() - 8, 18), Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(texto, Qt::ElideRight, r.width() - 8));
            y += 18;
        }
    }
    const QString rodape = FVista.Rodape(FPastaLog);
    if (FModo == TModoPainel::mpFalhou && !rodape.isEmpty()) {
        p.setPen(kMudo);
        // Uses the bottom 80 pixels and wraps long paths. The replacement works on a copy because
        // replace() changes the string it is called on.
        p.drawText(QRect(r.left(), r.bottom() - 80, r.width(), 80), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                   QString(rodape).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

ServicoAcesso::TResultadoLogin TAcessoPrograma::AnteciparLogin(TModoLogin modo, std::function<void()> depoisDaPintura)
{
    // Lowered first and raised after Mostrar() returns, because the login runs its own event loop:
    // a request made meanwhile must not receive an older answer.
    FTemAntecipado = false;
    FAntecipado = Mostrar(modo, std::move(depoisDaPintura));
    FModoAntecipado = modo;
    FTemAntecipado = true;
    return FAntecipado;
}

ServicoAcesso::TResultadoLogin TAcessoPrograma::MostrarLogin(QWidget*, TModoLogin modo)
{
    // The stored answer serves one request of the same mode and is then used up. A request in
    // another mode shows a new login and leaves the stored answer waiting.
    if (FTemAntecipado && FModoAntecipado == modo) {
        FTemAntecipado = false;
        return FAntecipado;
    }
    return Mostrar(modo, {});
}

namespace {
// Runs a task once, after the first paint of the window it watches (posted from that paint, so
// it comes after the frame is on screen).
class TDepoisDaPintura : public QObject
{
public:
    // The watched window is the parent, so this object ends with it, and a task whose window was
    // never painted is dropped instead of running later.
    TDepoisDaPintura(QWidget* janela, std::function<void()> tarefa) : QObject(janela), m_tarefa(std::move(tarefa))
    {
        janela->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Qt sends UpdateRequest to a window when it is due to repaint, and the filter sees the
        // event before the window does. That is why the task is queued and not called here.
        if (e->type() == QEvent::UpdateRequest && m_tarefa) {
            o->removeEventFilter(this);
            // The zero timer fires on a later turn of the event loop. With this object as its
            // context, it is cancelled if the login is destroyed first.
            QTimer::singleShot(0, this, [t = std::move(m_tarefa)] { t(); });
            // A moved-from std::function has no guaranteed state, so it is emptied explicitly to
            // keep the test above reliable.
            m_tarefa = nullptr;
        }
        // False lets the event continue to the window, which then paints the frame.
        return false;
    }

private:
    std::function<void()> m_tarefa;
};
} // namespace

ServicoAcesso::TResultadoLogin TAcessoPrograma::Mostrar(TModoLogin modo, std::function<void()> depoisDaPintura)
{
    // The form lives for this call only: exec() blocks until the login closes, and the result is
    // read before the form is destroyed.
    TfrmAcesso login(nullptr);
    login.Tag = int(modo);
    // Once the login is on screen the start's reads are over: their transaction ends first.
    new TDepoisDaPintura(&login, [tarefa = std::move(depoisDaPintura)] {
        if (Dados) Dados->EncerrarLeituraDaPartida();
        if (tarefa) tarefa();
    });
    TLog::Info(QStringLiteral("Acesso"), QStringLiteral("login"), QStringLiteral("tag %1").arg(login.Tag));
    login.exec();
    // Both conditions are needed: a user was accepted, and nothing has asked the program to close
    // in the meantime.
    return login.UltimoResultado() == TLoginAcesso::TResultado::Entrou && !Dados->vFechaPrograma
               ? TResultadoLogin::Entrou
               : TResultadoLogin::NaoEntrou;
}
