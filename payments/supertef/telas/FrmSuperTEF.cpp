/*
 * Shows one SuperTEF payment while it runs, lets the operator choose its terminal, and plugs both
 * into a program. TfrmSuperTEF decides nothing about the payment: ExecutarTransacao hands the
 * window as visor to TTransacaoSuperTEF::Executar, and m_executando keeps it open until that call
 * returns or throws. TfrmSelecaoPOS works on a copy of the client's terminals, where list row and
 * vector index are the same number. The adapters installed by RegistrarSuperTEF build the windows
 * when needed and look the module up through DMSuperTEF() at the moment of use.
 */
#include "payments/supertef/telas/FrmSuperTEF.h"

#include "common/base/Falhas.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroModulos.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/Utilitarios.h"
#include "payments/supertef/telas/FrmConsultaTransacoesSuperTEF.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Look of the two message panels before the result. Finalizar builds the same rule with another
// background, so a change of radius or text colour belongs in both places.
constexpr auto kEstiloPainel = "QFrame { background: black; border-radius: 10px; } QLabel { color: white; }";

// Plain text is forced because Qt's automatic detection would render a name or message that looks
// like HTML instead of showing it as written. A size of 0 keeps the default font size.
QLabel* Rotulo(const QString& texto, QWidget* pai, int tamanho = 0, bool negrito = false)
{
    auto* l = new QLabel(texto, pai);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    if (tamanho > 0) f.setPointSize(tamanho);
    f.setBold(negrito);
    l->setFont(f);
    return l;
}

// The window's own pictures of the payment kinds: a card (credit, debit) or the PIX mark.
QImage Desenhar(const QString& tipo)
{
    // A new QImage holds undefined pixels, so the transparent fill must come before the drawing.
    QImage img(96, 64, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (tipo == QLatin1String("pix")) {
        p.setBrush(QColor(50, 188, 173));
        p.setPen(Qt::NoPen);
        QPainterPath losango;
        losango.moveTo(48, 4);
        losango.lineTo(76, 32);
        losango.lineTo(48, 60);
        losango.lineTo(20, 32);
        losango.closeSubpath();
        p.drawPath(losango);
        p.setPen(QPen(Qt::white, 4));
        p.drawLine(36, 32, 60, 32);
    } else {
        p.setBrush(tipo == QLatin1String("credit") ? QColor(30, 80, 160) : QColor(40, 130, 60));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(4, 6, 88, 52), 8, 8);
        p.setBrush(QColor(230, 190, 60));
        p.drawRoundedRect(QRectF(14, 22, 18, 14), 3, 3);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(4, 42, 88, 6));
    }
    return img;
}

} // namespace

QString ReaisSuperTEF(Currency v)
{
    return QStringLiteral("R$ ") + MoedaBr(v);
}

// ================================================================================================

TfrmSuperTEF::TfrmSuperTEF(TDMSuperTEF& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmSuperTEF"));
    setWindowTitle(QStringLiteral("Pagamento TEF"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Set as a property because Mostrar uses show(), not exec(): this is what blocks input to the
    // program's other windows.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(766, 539);
    setStyleSheet(QStringLiteral("TfrmSuperTEF { background: white; }"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* v = new QVBoxLayout(this);
    pnlPrincipal = new QFrame(this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    auto* vp = new QVBoxLayout(pnlPrincipal);
    auto* titulo = Rotulo(QStringLiteral("PAGAMENTO TEF"), pnlPrincipal, 18, true);
    titulo->setAlignment(Qt::AlignCenter);
    vp->addWidget(titulo);

    auto* banda = new QHBoxLayout;
    auto* valores = new QVBoxLayout;
    lblValorDisplay = Rotulo(QStringLiteral("R$ 0,00"), pnlPrincipal, 36, true);
    lblValorDisplay->setObjectName(QStringLiteral("lblValorDisplay"));
    lblTipoPagamento = Rotulo(QString(), pnlPrincipal, 16, true);
    lblTipoPagamento->setObjectName(QStringLiteral("lblTipoPagamento"));
    valores->addWidget(lblValorDisplay);
    valores->addWidget(lblTipoPagamento);
    banda->addLayout(valores, 1);
    imgFormaPagamento = new QLabel(pnlPrincipal);
    imgFormaPagamento->setObjectName(QStringLiteral("imgFormaPagamento"));
    imgFormaPagamento->setFixedSize(120, 90);
    imgFormaPagamento->setAlignment(Qt::AlignCenter);
    banda->addWidget(imgFormaPagamento);
    vp->addLayout(banda);

    auto* status = new QHBoxLayout;
    const auto painel = [this](QFrame*& p, QLabel*& msg, const QString& nome, const QString& tituloPainel,
                               const QString& inicial) {
        p = new QFrame(pnlPrincipal);
        p->setObjectName(nome);
        auto* l = new QVBoxLayout(p);
        auto* t = Rotulo(tituloPainel, p, 12, true);
        t->setAlignment(Qt::AlignCenter);
        msg = Rotulo(inicial, p, 14, true);
        msg->setAlignment(Qt::AlignCenter);
        msg->setWordWrap(true);
        l->addWidget(t);
        l->addWidget(msg, 1);
    };
    painel(pnlOperador, lblMsgOperador, QStringLiteral("pnlOperador"), QStringLiteral("OPERADOR"),
           QStringLiteral("Aguardando Cartão..."));
    lblMsgOperador->setObjectName(QStringLiteral("lblMsgOperador"));
    painel(pnlCliente, lblMsgCliente, QStringLiteral("pnlCliente"), QStringLiteral("CLIENTE"),
           QStringLiteral("INSIRA OU APROXIME SEU CARTÃO"));
    lblMsgCliente->setObjectName(QStringLiteral("lblMsgCliente"));
    status->addWidget(pnlOperador, 1);
    status->addWidget(pnlCliente, 1);
    vp->addLayout(status, 1);
    pbProgresso = new QProgressBar(pnlPrincipal);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setRange(0, 100);
    pbProgresso->setValue(0);
    vp->addWidget(pbProgresso);
    v->addWidget(pnlPrincipal);
    CoresPaineis(QString::fromLatin1(kEstiloPainel));
}

// Replaces each panel's whole style sheet, so the given text must carry the QLabel rule too, or
// the messages lose their white.
void TfrmSuperTEF::CoresPaineis(const QString& estilo)
{
    pnlOperador->setStyleSheet(estilo);
    pnlCliente->setStyleSheet(estilo);
}

// Rounding waits for the show because the layout has given the panels their sizes by then, which
// it has not in the constructor.
void TfrmSuperTEF::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ArredondarForm(this, 40);
    ArredondarPainel(pnlPrincipal, 20);
    ArredondarPainel(pnlOperador, 20);
    ArredondarPainel(pnlCliente, 20);
}

// Esc needs its own guard beside closeEvent: QDialog answers it with reject(), which hides the
// window without asking closeEvent.
void TfrmSuperTEF::keyPressEvent(QKeyEvent* e)
{
    // No way out while the payment runs: it ends by its result or its time-out.
    if (m_executando && e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

void TfrmSuperTEF::closeEvent(QCloseEvent* e)
{
    if (m_executando) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Blocks until the run ends. The result and `idPagamento` come from Executar and pass through
// unchanged.
int TfrmSuperTEF::ExecutarTransacao(const TClienteTEF& cliente, const QString& clienteVenda, Currency valor, int tipo,
                                    int tipoParcelamento, int parcelas, qint64& idPagamento, const QString& referencia,
                                    const QString& descricao, int timeoutSegundos)
{
    m_executando = true;
    int r = 5;
    try {
        r = TTransacaoSuperTEF::Executar(m_dm, *this, cliente, clienteVenda, valor, tipo, tipoParcelamento, parcelas,
                                         idPagamento, referencia, descricao, timeoutSegundos);
    } catch (...) {
        // The flag must drop on this path as well, or Esc and closing would stay refused after a
        // failed run.
        m_executando = false;
        hide();
        throw;
    }
    m_executando = false;
    hide();
    return r;
}

// show() returns at once, where exec() would wait in its own event loop, so the run can go on with
// its steps; repaint() paints the window without waiting for pending events.
void TfrmSuperTEF::Mostrar()
{
    show();
    raise();
    activateWindow();
    repaint();
}

void TfrmSuperTEF::Ocultar()
{
    hide();
}

// Expects upper case with accents, as contains() is case-sensitive here: "CARTÃO DE DÉBITO" gives
// "debit", "Débito" a null image. The kinds are tried in order, so a text naming two takes the
// first.
QImage TfrmSuperTEF::ImagemDoTipo(const QString& tipoMaiusculo, QString* arquivo)
{
    QString nome;
    if (tipoMaiusculo.contains(QStringLiteral("CRÉDITO")))
        nome = QStringLiteral("credit");
    else if (tipoMaiusculo.contains(QStringLiteral("DÉBITO")))
        nome = QStringLiteral("debit");
    else if (tipoMaiusculo.contains(QStringLiteral("PIX")))
        nome = QStringLiteral("pix");
    if (arquivo) arquivo->clear();
    if (nome.isEmpty()) return {};
    const QString caminho = QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("Styles/Img/") + nome + QStringLiteral(".png"));
    if (arquivo) *arquivo = nome + QStringLiteral(".png");
    QImage img;
    // A missing file and one that Qt cannot load both fall through to the drawing, so a known kind
    // still gets a picture.
    if (QFile::exists(caminho) && img.load(caminho)) return img;
    return Desenhar(nome);
}

// toUpper() also raises accented letters, which ImagemDoTipo relies on: "Cartão de Crédito"
// becomes "CARTÃO DE CRÉDITO" and finds the credit picture.
void TfrmSuperTEF::Preparar(Currency AValor, const QString& ADescricaoPagamento)
{
    lblValorDisplay->setText(ReaisSuperTEF(AValor));
    const QString tipo = ADescricaoPagamento.toUpper();
    lblTipoPagamento->setText(tipo);
    const QImage img = ImagemDoTipo(tipo, &ArquivoImagem);
    // An unknown kind clears the label, so no earlier picture stays beside the new amount. A
    // picture is fitted into 120 x 90 undistorted: the drawn 96 x 64 one is scaled by 1.25 to 120
    // x 80.
    if (img.isNull())
        imgFormaPagamento->clear();
    else
        imgFormaPagamento->setPixmap(
            QPixmap::fromImage(img).scaled(imgFormaPagamento->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmSuperTEF::AtualizarStatus(const QString& AMsgOperador, const QString& AMsgCliente, int AProgresso)
{
    TVisorSuperTEF::AtualizarStatus(AMsgOperador, AMsgCliente, AProgresso);
    lblMsgOperador->setText(AMsgOperador);
    lblMsgCliente->setText(AMsgCliente);
    // A negative progress changes the texts and leaves the bar where it is; 130 is cut to 100. The
    // event processing below leaves user input out, so no key or click is handled in the middle of
    // a step.
    if (AProgresso >= 0) pbProgresso->setValue(std::min(AProgresso, 100));
    // The pending paint runs here (a forced repaint of the whole window at every step costs more
    // than the step).
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TfrmSuperTEF::Progresso() const
{
    return pbProgresso->value();
}

// Green for success and red otherwise, with the bar full in both cases: it tells that the run
// ended, the colour how. The window is not hidden here; ExecutarTransacao does that once the run
// returns.
void TfrmSuperTEF::Finalizar(bool ASucesso, const QString& AMensagemFinal)
{
    MensagemFinal = AMensagemFinal;
    const QString cor = ASucesso ? QStringLiteral("rgb(46, 138, 87)") : QStringLiteral("rgb(255, 99, 71)");
    CoresPaineis(QStringLiteral("QFrame { background: %1; border-radius: 10px; } QLabel { color: white; }").arg(cor));
    lblMsgOperador->setText(AMensagemFinal);
    lblMsgCliente->setText(AMensagemFinal);
    pbProgresso->setValue(100);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

// A cancelled picker becomes an empty optional. Its parent is this window's parent, not the
// payment window itself.
std::optional<TPosDispositivo> TfrmSuperTEF::EscolherPOS(const TClienteTEF& cliente, const QString& clienteVenda,
                                                         Currency valor, const QString& tipo)
{
    TPosDispositivo p;
    if (TfrmSelecaoPOS::Execute(cliente, clienteVenda, valor, tipo, p, parentWidget())) return p;
    return std::nullopt;
}

// ================================================================================================

TfrmSelecaoPOS::TfrmSelecaoPOS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelecaoPOS"));
    setWindowTitle(QStringLiteral("Selecione o Terminal (POS)"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(786, 400);
    // Base and Text are the colours the list paints with; fixing both keeps the terminals black on
    // white under a dark desktop theme.
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    branco.setColor(QPalette::Base, Qt::white);
    branco.setColor(QPalette::Text, Qt::black);
    setPalette(branco);
    setAutoFillBackground(true);

    auto* v = new QVBoxLayout(this);
    pnlSuperior = new QFrame(this);
    pnlSuperior->setObjectName(QStringLiteral("pnlSuperior"));
    pnlSuperior->setAutoFillBackground(true);
    pnlSuperior->setPalette(branco);
    auto* vs = new QVBoxLayout(pnlSuperior);
    vs->addWidget(Rotulo(QStringLiteral("Selecione o Terminal POS "), pnlSuperior, 16, true));
    const auto linha = [this, vs](const QString& legenda, QLabel*& valor, const QString& nome) {
        auto* h = new QHBoxLayout;
        auto* l = Rotulo(legenda, pnlSuperior);
        l->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128);"));
        valor = Rotulo(QString(), pnlSuperior, 0, true);
        valor->setObjectName(nome);
        valor->setStyleSheet(QStringLiteral("color: black;"));
        h->addWidget(l);
        h->addWidget(valor, 1);
        vs->addLayout(h);
    };
    linha(QStringLiteral("Cliente:"), lblCliente, QStringLiteral("lblCliente"));
    linha(QStringLiteral("Valor:"), lblValor, QStringLiteral("lblValor"));
    linha(QStringLiteral("Tipo Pagamento:"), lblTipo, QStringLiteral("lblTipo"));
    LblClienteVenda = Rotulo(QString(), pnlSuperior);
    LblClienteVenda->setObjectName(QStringLiteral("LblClienteVenda"));
    vs->addWidget(LblClienteVenda);
    v->addWidget(pnlSuperior);

    lvPOS = new QListWidget(this);
    lvPOS->setObjectName(QStringLiteral("lvPOS"));
    lvPOS->setPalette(branco);
    v->addWidget(lvPOS, 1);

    pnlBotoes = new QFrame(this);
    pnlBotoes->setObjectName(QStringLiteral("pnlBotoes"));
    pnlBotoes->setAutoFillBackground(true);
    auto* hb = new QHBoxLayout(pnlBotoes);
    hb->addStretch(1);
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), pnlBotoes);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    // Stays off until lvPOSSelectItem sees a selection; as the default button it then answers
    // Enter too.
    btnConfirmar->setEnabled(false);
    btnConfirmar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), pnlBotoes);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // With this button hidden, the operator cancels by Esc or by closing, which QDialog also turns
    // into a rejection.
    btnCancelar->setVisible(false);
    hb->addWidget(btnConfirmar);
    hb->addWidget(btnCancelar);
    v->addWidget(pnlBotoes);

    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmSelecaoPOS::btnConfirmarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvPOS, &QListWidget::itemSelectionChanged, this, &TfrmSelecaoPOS::lvPOSSelectItem);
    connect(lvPOS, &QListWidget::itemDoubleClicked, this, [this] { btnConfirmarClick(); });
}

void TfrmSelecaoPOS::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ArredondarPainel(pnlSuperior, 20);
    ArredondarPainel(pnlBotoes, 20);
    ArredondarForm(this, 40);
}

// Must run before the picker is shown. Rows follow the order of FListaPOS and the list is not
// sorted, which lets lvPOSSelectItem use the row as the vector index; sorting the list alone would
// make it pick another terminal.
void TfrmSelecaoPOS::PreencherDados(const TClienteTEF& ACliente, const QString& AClienteVenda, Currency AValor,
                                    const QString& ADescricaoPagamento)
{
    FListaPOS = ACliente.POS;
    LblClienteVenda->setText(AClienteVenda);
    lblCliente->setText(QStringLiteral("[ ") + ACliente.NomeEmpresa + QStringLiteral(" ]"));
    lblValor->setText(ReaisSuperTEF(AValor));
    lblTipo->setText(ADescricaoPagamento);
    lvPOS->clear();
    for (const TPosDispositivo& p : FListaPOS) {
        auto* item = new QListWidgetItem(p.Nome, lvPOS);
        item->setToolTip(p.Chave);
        QImage marca(16, 16, QImage::Format_ARGB32);
        marca.fill(Qt::transparent);
        QPainter pintor(&marca);
        pintor.setRenderHint(QPainter::Antialiasing);
        // Status 1 gets a green dot, any other value a grey one. The dot only informs: rows of
        // both colours can be selected and confirmed.
        pintor.setBrush(p.Status == 1 ? QColor(46, 138, 87) : QColor(160, 160, 160));
        pintor.setPen(Qt::NoPen);
        pintor.drawEllipse(2, 2, 12, 12);
        pintor.end();
        item->setIcon(QIcon(QPixmap::fromImage(marca)));
        item->setData(Qt::UserRole, int(p.Status == 1 ? 0 : 1)); // the image of the item
    }
    // A refill drops the earlier choice, whose index could name another terminal in the new list.
    FIndiceSelecionado = -1;
    btnConfirmar->setEnabled(false);
}

// Qt can keep a current row with nothing selected, for instance after Ctrl+click removes the
// selection, so both are tested. Choosing the second of three terminals gives i = 1 and copies
// FListaPOS[1]. Without a selection only the index is reset: FPosSelecionado keeps its last
// terminal and counts only while FIndiceSelecionado is 0 or more.
void TfrmSelecaoPOS::lvPOSSelectItem()
{
    const int i = lvPOS->currentRow();
    const bool selecionado = i >= 0 && !lvPOS->selectedItems().isEmpty();
    btnConfirmar->setEnabled(selecionado);
    if (selecionado && i < int(FListaPOS.size())) {
        FIndiceSelecionado = i;
        FPosSelecionado = FListaPOS[size_t(i)];
    } else {
        FIndiceSelecionado = -1;
    }
}

// The button is disabled without a selection, but a double click or a direct call gets here too;
// after the message the picker stays open for another try.
void TfrmSelecaoPOS::btnConfirmarClick()
{
    if (FIndiceSelecionado < 0) {
        TDialogo::Mensagem(QStringLiteral("Por favor, selecione um terminal (POS)."));
        return;
    }
    accept();
}

// The dialog lives only for this call, so the terminal is copied out before it goes. On return
// `APosSelecionado` has been overwritten even after a cancel, then with an empty terminal.
bool TfrmSelecaoPOS::Execute(const TClienteTEF& ACliente, const QString& AClienteVenda, Currency AValor,
                             const QString& ADescricaoPagamento, TPosDispositivo& APosSelecionado, QWidget* parent)
{
    TfrmSelecaoPOS f(parent);
    f.PreencherDados(ACliente, AClienteVenda, AValor, ADescricaoPagamento);
    const bool ok = ServicoJanelas::Atual().Exibir(f) == QDialog::Accepted && f.FIndiceSelecionado >= 0;
    APosSelecionado = ok ? f.FPosSelecionado : TPosDispositivo{};
    return ok;
}

// ================================================================================================

namespace {

// The payment window and the picker for the module's payments.
class TJanelasSuperTEFTelas : public TJanelasSuperTEF
{
public:
    int ExecutarTransacao(TDMSuperTEF& dm, const TClienteTEF& cliente, const QString& clienteVenda, Currency valor,
                          int tipo, int tipoParcelamento, int parcelas, qint64& idPagamento, const QString& referencia,
                          const QString& descricao, int timeoutSegundos) override
    {
        // A new window for each payment, so panels and bar start at black and 0, not at the state
        // Finalizar left. Being a local, it is destroyed on an exception too.
        TfrmSuperTEF f(dm, QApplication::activeWindow());
        return f.ExecutarTransacao(cliente, clienteVenda, valor, tipo, tipoParcelamento, parcelas, idPagamento,
                                   referencia, descricao, timeoutSegundos);
    }
    std::optional<TPosDispositivo> EscolherPOS(const TClienteTEF& cliente, const QString& clienteVenda, Currency valor,
                                               const QString& tipo) override
    {
        TPosDispositivo p;
        if (TfrmSelecaoPOS::Execute(cliente, clienteVenda, valor, tipo, p, QApplication::activeWindow())) return p;
        return std::nullopt;
    }
};

// The program's module as the checkout's cloud terminal.
class TMeioPagamentoSuperTEF : public TMeioPagamentoNuvem
{
public:
    // Gives null while there is no module. The empty deleter leaves the pointer without a share in
    // the module's life, so a terminal must not be used after the TPortaSuperTEF holding the
    // module is destroyed.
    std::shared_ptr<TPagarNaNuvem> CriarTerminal() override
    {
        TDMSuperTEF* dm = DMSuperTEF();
        if (!dm) return nullptr;
        return std::shared_ptr<TPagarNaNuvem>(dm, [](TPagarNaNuvem*) {}); // the program owns the module
    }
};

// The module made at start, the program's DMSuperTEF while its holder lives.
class TPortaSuperTEF : public QObject
{
public:
    // Dados must not be null here; the factory in RegistrarSuperTEF checks it first. As a QObject
    // child of `dono`, the holder is deleted with its owner, and the module with it.
    explicit TPortaSuperTEF(QObject* dono) : QObject(dono), modulo(*Dados)
    {
        setObjectName(QStringLiteral("DMSuperTEF"));
        DefinirDMSuperTEF(&modulo);
    }
    TDMSuperTEF modulo; // leaves DMSuperTEF() when it goes
};

} // namespace

// The payment method can be registered before the module exists, because CriarTerminal asks for it
// only when a terminal is wanted.
void RegistrarSuperTEF()
{
    TServico<TJanelasSuperTEF>::Instalar(std::make_unique<TJanelasSuperTEFTelas>());
    TRegistroMeiosPagamento::Registrar(std::make_shared<TMeioPagamentoSuperTEF>());
    TRegistroModulos::Registrar(QStringLiteral("TDMSuperTEF"), [](QObject* dono) -> QObject* {
        if (!Dados) return nullptr;
        return new TPortaSuperTEF(dono);
    });
    TfrmConsultaTransacoesSuperTEF::Registrar();
}
