/*
 * Draws the bell, the toasts and the notification centre, and ties them to the list kept by
 * CentralNotificacoes(). Instalar comes first: it fills the state behind ui(), which the free
 * functions and the static TNotificacaoUI methods share, and Encerrar clears it again. An
 * evaluation refreshes the list, iniciarFila hands its size to TPosicaoToasts, and each timer step
 * in Tique creates, moves, fades or closes toast windows as that object says. Toasts and centre
 * show the same TCardNotificacao, which reports clicks through callbacks. Both routes for a card's
 * action end in TNotificacaoUI::Agir, which triggers a menu action of the owner window.
 */
#include "backoffice/notificacoes/telas/NotificacaoUI.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace notificacoes;

namespace {

const QString kModulo = QStringLiteral("Notificacoes");

// Sizes are in pixels, not points, because the cards, badge and header are laid out with fixed
// pixel coordinates.
QFont fonte(int px, bool negrito = false)
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(px);
    f.setBold(negrito);
    return f;
}

// Height of the text when wrapped to `largura`; the 10000 is just a bound tall enough not to limit
// it. Blank text gives 0, so a card without a detail reserves no line for it.
int alturaTexto(const QString& t, const QFont& f, int largura)
{
    if (t.trimmed().isEmpty()) return 0;
    return QFontMetrics(f).boundingRect(QRect(0, 0, largura, 10000), Qt::TextWordWrap, t).height();
}

// The widgets and timers belong to Qt parents, so they are held as QPointer, which turns null when
// Qt destroys them. Code using this state has to test the pointers, even after a successful
// Instalar.
struct TEstadoUI
{
    QPointer<QWidget> dono;
    QPointer<QWidget> barra;
    QPointer<TSinoNotificacoes> sino;
    QPointer<TFormCentralNotif> central;
    QList<QPointer<TFormToast>> toasts;
    QPointer<QTimer> animacao;
    QPointer<QTimer> inicio;
    // Owned here, unlike the widgets. Its presence also tells the toast callbacks that the
    // animation state still exists.
    std::unique_ptr<TPosicaoToasts> posicao;
    std::function<qint64()> relogio;
    QElapsedTimer decorrido;
};

// Built on first use, so no widget-related state is constructed during static initialisation,
// before QApplication exists.
TEstadoUI& ui()
{
    static TEstadoUI e;
    return e;
}

// Keeps the bell at the right of the bar when the bar is resized.
class TAncoraSino : public QObject
{
public:
    using QObject::QObject;
    // Returns false so the bar still handles its own resize event.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && ui().sino && o == ui().barra) {
            QWidget* b = ui().barra;
            // 62 is the bell's 46 px plus a 16 px gap at the right. A bar of 800 x 60 puts the
            // bell at x = 738, y = 7. Instalar uses the same formula for the first placement.
            ui().sino->move(b->width() - 62, (b->height() - 46) / 2);
            ui().sino->raise();
        }
        return false;
    }
};

// Needs a live e.posicao, which is used here without a test; Tique and Destacar check it before
// calling. The toast registers its real height, so it must be fully built before Adicionar.
TFormToast* criarToast(const TNotificacao& n)
{
    TEstadoUI& e = ui();
    auto* t = new TFormToast(n, e.dono);
    t->Card()->AoAgir = [](TCardNotificacao* c) { TNotificacaoUI::Agir(c->Notif()); };
    // Closing only informs the position object. The window itself goes later, when Tique finds its
    // id in passo.removidos. The test is needed because Encerrar drops the position object while
    // toast windows may still wait for deletion.
    t->Card()->AoFechar = [t](TCardNotificacao*) {
        if (ui().posicao) ui().posicao->Sair(t->IdPosicao);
    };
    t->IdPosicao = e.posicao->Adicionar(0, n.Nivel, n.Fixa, t->height());
    t->AoPonteiro = [t](bool dentro) {
        if (!ui().posicao) return;
        if (dentro) ui().posicao->MouseEntrou(t->IdPosicao);
        else ui().posicao->MouseSaiu(t->IdPosicao);
    };
    e.toasts << t;
    // Starts fully transparent because the window has no place yet; Tique sets its position and
    // opacity from the toast's state.
    t->setWindowOpacity(0);
    t->show();
    // Tique stops the timer once nothing is active, so a toast created outside the queue, as by
    // Destacar, has to start it again.
    if (e.animacao && !e.animacao->isActive()) e.animacao->start();
    return t;
}

} // namespace

// ---- colours ---------------------------------------------------------------------------------------

namespace notificacoes {

// nvSucesso leaves the switch and shares the final green with any value outside the enum.
QColor CorNivel(TNivelNotificacao n)
{
    switch (n) {
    case TNivelNotificacao::nvInfo: return QColor(0x3E, 0x9A, 0xE8);
    case TNivelNotificacao::nvAviso: return QColor(0xF5, 0xA5, 0x24);
    case TNivelNotificacao::nvCritico: return QColor(0xE5, 0x48, 0x4D);
    case TNivelNotificacao::nvSucesso: break;
    }
    return QColor(0x30, 0xA4, 0x6C);
}

QString IconeNivel(TNivelNotificacao n)
{
    switch (n) {
    case TNivelNotificacao::nvInfo: return QStringLiteral("i");
    case TNivelNotificacao::nvAviso:
    case TNivelNotificacao::nvCritico: return QStringLiteral("!");
    case TNivelNotificacao::nvSucesso: break;
    }
    return QStringLiteral("v");
}

// Linear mix per channel: t = 0 gives a, t = 1 gives b. White and 0x80 grey at 0.5 give 191.5,
// rounded to 192. Alpha is not carried over, so the result is opaque.
QColor Misturar(const QColor& a, const QColor& b, double t)
{
    const auto c = [t](int x, int y) { return int(std::lround(x * (1 - t) + y * t)); };
    return QColor(c(a.red(), b.red()), c(a.green(), b.green()), c(a.blue(), b.blue()));
}

// Weighted brightness from 0 to 255, with green counting most. The nvInfo blue (62, 154, 232)
// gives 135384 / 1000 = 135, which is not below 128 and so counts as light.
bool CorEscura(const QColor& c)
{
    return (c.red() * 299 + c.green() * 587 + c.blue() * 114) / 1000 < 128;
}

// Lifts the card off the window colour: a dark base moves 8% towards white, a light one 55%. A
// window grey of 240 becomes 248. A null widget falls back to the application palette.
QColor CorFundoCard(const QWidget* w)
{
    const QColor base = (w ? w->palette() : QApplication::palette()).color(QPalette::Window);
    return Misturar(base, Qt::white, CorEscura(base) ? 0.08 : 0.55);
}

// Starts from the card colour and darkens it, so cards stand out against the centre in both light
// and dark palettes. A card grey of 248 gives 216.
QColor CorFundoCentral(const QWidget* w)
{
    const QColor c = CorFundoCard(w);
    return Misturar(c, Qt::black, CorEscura(c) ? 0.34 : 0.13);
}

// Contrast is judged against the card's background, not the window's, since that is what the text
// is drawn on.
QColor CorTexto(const QWidget* w)
{
    return CorEscura(CorFundoCard(w)) ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x20, 0x20, 0x20);
}

QColor CorTextoSuave(const QWidget* w)
{
    return Misturar(CorTexto(w), CorFundoCard(w), 0.42);
}

QColor CorBorda(const QWidget* w)
{
    return Misturar(CorFundoCard(w), CorTexto(w), 0.16);
}

QString TextoBadge(int n)
{
    if (n <= 0) return {};
    return n >= 100 ? QStringLiteral("99+") : QString::number(n);
}

} // namespace notificacoes

// ---- card ------------------------------------------------------------------------------------------

TCardNotificacao::TCardNotificacao(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase the background with this attribute, so paintEvent has to cover the whole
    // rectangle; its first fillRect does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a button is held, and the hover effects
    // would not appear.
    setMouseTracking(true);
    resize(404, 76);
}

// The width must be set before this call, since the wrapped height depends on it; the callers
// resize to 404 first. The rectangles are computed explicitly because an unchanged height brings
// no resize event.
void TCardNotificacao::SetNotif(const TNotificacao& n)
{
    FNotif = n;
    FTem = true;
    setFixedHeight(AlturaIdeal());
    calcularRetangulos();
    update();
}

// At width 404 the text gets 306 px. A title 19 px high and a detail of 16 px give 71, raised to
// the minimum of 76; with an action button the result is 107.
int TCardNotificacao::AlturaIdeal() const
{
    if (!FTem) return 76;
    // Text starts at x = 60 and leaves 38 px at the right, clear of the close box. Below a card
    // width of 178 it stays at 80 px, the value the formula gives at 178. calcularRetangulos and
    // paintEvent repeat this expression, and all three must agree or the text and button drift
    // apart.
    const int largura = width() >= 178 ? width() - 98 : 80;
    const int t = alturaTexto(FNotif.Titulo, fonte(14, true), largura);
    const int d = alturaTexto(FNotif.Detalhe, fonte(12), largura);
    int h = t + d + 36;
    // A button needs both a caption and a menu target; calcularRetangulos applies the same test,
    // so the extra height and the button appear together.
    if (!FNotif.TextoAcao.isEmpty() && !FNotif.AcaoMenu.isEmpty()) h += 36;
    return std::max(76, h);
}

// Computes the hit areas shared by painting and mouse handling. With text heights of 19 and 16 the
// button runs from y = 63 to 91, inside the 107 px that AlturaIdeal gives.
void TCardNotificacao::calcularRetangulos()
{
    const int largura = width() >= 178 ? width() - 98 : 80;
    const int t = alturaTexto(FNotif.Titulo, fonte(14, true), largura);
    const int d = alturaTexto(FNotif.Detalhe, fonte(12), largura);
    // A null rectangle means no button: paintEvent skips it and contains() is false for every
    // point.
    FRetAcao = {};
    if (FTem && !FNotif.TextoAcao.isEmpty() && !FNotif.AcaoMenu.isEmpty()) {
        // The extra 34 px hold the padding and the ">" drawn at the right end.
        const int w = QFontMetrics(fonte(12, true)).horizontalAdvance(FNotif.TextoAcao) + 34;
        FRetAcao = QRect(QPoint(60, t + d + 28), QPoint(60 + w, t + d + 56));
    }
    FRetFechar = QRect(QPoint(width() - 32, 8), QPoint(width() - 10, 30));
}

// The close box hangs on the right edge and the text wraps to the width, so both areas change with
// the size.
void TCardNotificacao::resizeEvent(QResizeEvent*)
{
    calcularRetangulos();
}

void TCardNotificacao::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The corners outside the rounded card take the parent's window colour, so they blend into the
    // toast or the centre.
    p.fillRect(rect(), parentWidget() ? parentWidget()->palette().color(QPalette::Window) : CorFundoCentral(this));
    if (!FTem) return;
    p.setRenderHint(QPainter::Antialiasing);
    const QColor nivel = CorNivel(FNotif.Nivel);
    p.setPen(CorBorda(this));
    p.setBrush(CorFundoCard(this));
    // The half-pixel offset puts the 1 px border on pixel centres, which keeps it sharp under
    // antialiasing.
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1.5, height() - 1.5), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(nivel);
    p.drawRoundedRect(QRectF(6, 8, 4, height() - 17), 2, 2);
    QColor disco = nivel;
    disco.setAlpha(38);
    p.setBrush(disco);
    p.drawEllipse(QPointF(34, 24), 15, 15);
    p.setPen(nivel);
    p.setFont(fonte(16, true));
    p.drawText(QRect(QPoint(19, 9), QPoint(49, 39)), Qt::AlignCenter, IconeNivel(FNotif.Nivel));

    const int largura = width() >= 178 ? width() - 98 : 80;
    const int t = alturaTexto(FNotif.Titulo, fonte(14, true), largura);
    p.setPen(CorTexto(this));
    p.setFont(fonte(14, true));
    p.drawText(QRect(60, 16, largura, t), Qt::TextWordWrap, FNotif.Titulo);
    p.setPen(CorTextoSuave(this));
    p.setFont(fonte(12));
    // The detail starts 4 px below the title: 16 px top margin, plus t, plus 4.
    p.drawText(QRect(60, t + 20, largura, alturaTexto(FNotif.Detalhe, fonte(12), largura)), Qt::TextWordWrap,
               FNotif.Detalhe);

    if (!FRetAcao.isNull()) {
        QColor fundo = nivel;
        if (!FSobreAcao) fundo.setAlpha(34);
        p.setPen(FSobreAcao ? Qt::NoPen : QPen(nivel));
        p.setBrush(fundo);
        p.drawRoundedRect(FRetAcao, 14, 14);
        p.setPen(FSobreAcao ? QColor(Qt::white) : nivel);
        p.setFont(fonte(12, true));
        // The caption is centred in the button minus its last 14 px, leaving room for the arrow.
        p.drawText(FRetAcao.adjusted(0, 0, -14, 0), Qt::AlignCenter, FNotif.TextoAcao);
        p.drawText(QRect(QPoint(FRetAcao.right() - 18, FRetAcao.top()), FRetAcao.bottomRight()), Qt::AlignCenter,
                   QStringLiteral(">"));
    }
    // Unread mark, placed left of the close box, which begins at width - 32.
    if (!FNotif.Lida) {
        p.setPen(Qt::NoPen);
        p.setBrush(nivel);
        p.drawEllipse(QPointF(width() - 44, 19), 4, 4);
    }
    if (FSobreFechar) {
        QColor c = CorTexto(this);
        c.setAlpha(26);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(FRetFechar, 6, 6);
    }
    p.setPen(FSobreFechar ? CorTexto(this) : Misturar(CorTextoSuave(this), CorFundoCard(this), 0.3));
    p.setFont(fonte(13, true));
    p.drawText(FRetFechar, Qt::AlignCenter, QStringLiteral("x"));
}

void TCardNotificacao::mouseMoveEvent(QMouseEvent* e)
{
    const bool acao = FRetAcao.contains(e->position().toPoint());
    const bool fechar = FRetFechar.contains(e->position().toPoint());
    // With tracking on, each pointer move arrives here, so a repaint is requested only when a
    // hover state changes.
    if (acao != FSobreAcao || fechar != FSobreFechar) {
        FSobreAcao = acao;
        FSobreFechar = fechar;
        update();
    }
    setCursor(acao || fechar ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The same x has two meanings: in the centre it silences the notification for a while, on a
    // toast it just closes the window.
    setToolTip(fechar ? (NaLista ? QStringLiteral("Dispensar até amanhã (não desliga o aviso)") : QStringLiteral("Fechar"))
                      : QString());
}

void TCardNotificacao::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    // The callback is the last thing done in either branch, so nothing of the card is used after
    // the receiver has acted.
    if (FRetFechar.contains(p)) {
        if (AoFechar) AoFechar(this);
    } else if (FRetAcao.contains(p)) {
        if (AoAgir) AoAgir(this);
    }
}

// No move event follows once the pointer is outside, so the highlights have to be cleared here.
void TCardNotificacao::leaveEvent(QEvent*)
{
    FSobreAcao = FSobreFechar = false;
    update();
}

// ---- bell ------------------------------------------------------------------------------------------

TSinoNotificacoes::TSinoNotificacoes(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SinoNotificacoes"));
    setFixedSize(46, 46);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Notificações do sistema"));
}

// While Dados is null the count is taken as 0 and CentralNotificacoes() is not called.
QString TSinoNotificacoes::TextoBadge() const
{
    return notificacoes::TextoBadge(Dados ? CentralNotificacoes().TotalNaoLidas() : 0);
}

void TSinoNotificacoes::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (FSobre) {
        QColor c = CorTexto(this);
        c.setAlpha(30);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRect(2, 2, 42, 42), 8, 8);
    }
    TCentralNotificacoes* c = Dados ? &CentralNotificacoes() : nullptr;
    const int total = c ? c->Total() : 0;
    // An empty list gives a neutral grey; testing the total first also keeps a null c from being
    // used.
    const QColor cor = total == 0 ? Misturar(Qt::white, QColor(0x80, 0x80, 0x80), 0.5) : CorNivel(c->NivelMaximo());
    // The bell: a dome, its rim and the clapper.
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    QPainterPath sino;
    sino.moveTo(14, 30);
    sino.cubicTo(16, 27, 15, 14, 23, 13);
    sino.cubicTo(31, 14, 30, 27, 32, 30);
    sino.closeSubpath();
    p.drawPath(sino);
    p.drawRoundedRect(QRectF(12, 29, 22, 3), 1.5, 1.5);
    p.drawEllipse(QPointF(23, 35), 3, 3);
    p.drawEllipse(QPointF(23, 12), 2, 2);
    const QString texto = TextoBadge();
    if (!texto.isEmpty()) {
        const QFont f = fonte(10, true);
        const int tw = QFontMetrics(f).horizontalAdvance(texto);
        // Very narrow text gets a 16 px badge, wider text its width plus 10. Text 6 px wide gives
        // 16, still a circle; 13 px gives 23, a pill.
        const int bw = tw < 6 ? 16 : tw + 10;
        const int direita = width() - 8;
        // Halving and doubling makes the badge width even: 23 becomes 22, so with the right edge
        // at 38 the left one is at 16.
        const int esquerda = direita - 2 * (bw / 2);
        // c cannot be null here, because TextoBadge returns text only when Dados is set.
        p.setBrush(CorNivel(c->NivelMaximo()));
        if (bw > 17) p.drawRoundedRect(QRect(QPoint(esquerda, 4), QPoint(direita, 20)), 8, 8);
        else p.drawEllipse(QPointF(direita - bw / 2.0, 12), 8, 8);
        p.setPen(Qt::white);
        p.setFont(f);
        p.drawText(QRect(QPoint(esquerda, 4), QPoint(direita, 20)), Qt::AlignCenter, texto);
    }
}

void TSinoNotificacoes::enterEvent(QEnterEvent*)
{
    FSobre = true;
    update();
}

void TSinoNotificacoes::leaveEvent(QEvent*)
{
    FSobre = false;
    update();
}

void TSinoNotificacoes::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && OnClick) OnClick();
}

// ---- toast -----------------------------------------------------------------------------------------

TFormToast::TFormToast(const TNotificacao& n, QWidget* dono)
    : QWidget(dono, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormToast"));
    // Together with WindowDoesNotAcceptFocus, this lets a toast appear without taking the keyboard
    // from the screen the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // close() therefore also destroys the toast, and the QPointer to it in the shared list becomes
    // null.
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CorFundoCard(dono));
    setPalette(pal);
    setAutoFillBackground(true);
    FCard = new TCardNotificacao(this);
    // The width comes before SetNotif, which wraps the text to it; the toast then takes the height
    // the card worked out.
    FCard->resize(404, 76);
    FCard->SetNotif(n);
    FCard->move(0, 0);
    setFixedSize(404, FCard->height());
}

void TFormToast::enterEvent(QEnterEvent*)
{
    // Passes the pointer's entry and exit to the position object, through the callback set in
    // criarToast.
    if (AoPonteiro) AoPonteiro(true);
}

void TFormToast::leaveEvent(QEvent*)
{
    if (AoPonteiro) AoPonteiro(false);
}

// ---- centre ----------------------------------------------------------------------------------------

TFormCentralNotif::TFormCentralNotif(QWidget* dono) : QWidget(dono, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormCentralNotif"));
    setWindowTitle(QStringLiteral("Notificações do sistema"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, CorFundoCentral(dono));
    setPalette(pal);
    setAutoFillBackground(true);
    // Must come before the header buttons are made, as their x is worked out from width().
    resize(448, 520);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    FCabecalho = new QWidget(this);
    FCabecalho->setFixedHeight(52);
    QPalette pc = FCabecalho->palette();
    pc.setColor(QPalette::Window, Misturar(CorFundoCentral(dono), Qt::black, 0.07));
    FCabecalho->setPalette(pc);
    FCabecalho->setAutoFillBackground(true);
    auto* titulo = new QLabel(QStringLiteral("Notificações"), FCabecalho);
    titulo->setFont(fonte(15, true));
    titulo->setGeometry(16, 16, 200, 20);
    // `esquerda` is the distance from the window's right edge to the button's left one. At 448 px,
    // the values 108, 74 and 40 give x = 340, 374 and 408, so the 30 px buttons stand 4 px apart.
    const auto botao = [this](const char* nome, const QString& texto, const QString& dica, int esquerda) {
        auto* b = new QToolButton(FCabecalho);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setAutoRaise(true);
        b->setGeometry(width() - esquerda, 11, 30, 30);
        return b;
    };
    btnLidas = botao("btnLidas", QStringLiteral("v"), QStringLiteral("Marcar todas como lidas"), 108);
    btnAtualizar = botao("btnAtualizar", QStringLiteral("@"), QStringLiteral("Atualizar agora"), 74);
    btnConfig = botao("btnConfig", QStringLiteral("*"), QStringLiteral("Escolher quais avisos aparecem"), 40);
    // The badge counts unread items, so the bell is repainted too, not just the cards.
    connect(btnLidas, &QToolButton::clicked, this, [this] {
        CentralNotificacoes().MarcarTodasLidas();
        Recarregar();
        TNotificacaoUI::Repintar();
    });
    // Reavaliar logs its own exceptions and repaints the bell, so the rebuild follows even when
    // the evaluation fails.
    connect(btnAtualizar, &QToolButton::clicked, this, [this] {
        TNotificacaoUI::Reavaliar();
        Recarregar();
    });
    connect(btnConfig, &QToolButton::clicked, this, &TFormCentralNotif::AlternarConfig);
    v->addWidget(FCabecalho);
    FRolagem = new QScrollArea(this);
    FRolagem->setFrameShape(QFrame::NoFrame);
    // The content is laid out by absolute coordinates and sized at the end of Recarregar, so the
    // scroll area must not stretch it.
    FRolagem->setWidgetResizable(false);
    FRolagem->setPalette(pal);
    v->addWidget(FRolagem, 1);
}

void TFormCentralNotif::AlternarConfig()
{
    FModoConfig = !FModoConfig;
    // On leaving the settings view the checks run again, so boxes just ticked or cleared take
    // effect in the card list.
    if (!FModoConfig) TNotificacaoUI::Reavaliar();
    Recarregar();
}

// Searches the current content widget, so it is empty before the first Recarregar, in the settings
// view and when nothing is pending.
QList<TCardNotificacao*> TFormCentralNotif::Cards() const
{
    return FConteudo ? FConteudo->findChildren<TCardNotificacao*>() : QList<TCardNotificacao*>();
}

// Rebuilds the content from scratch in one of three forms: settings, empty message or cards.
// `topo` is the running y of the next row and finally gives the content its height, which is what
// makes scrolling work.
void TFormCentralNotif::Recarregar()
{
    TCentralNotificacoes& c = CentralNotificacoes();
    if (FConteudo) FConteudo->deleteLater();
    FConteudo = new QWidget;
    FConteudo->setObjectName(QStringLiteral("conteudoCentral"));
    FConteudo->setPalette(palette());
    FConteudo->setAutoFillBackground(true);
    const int largura = width() - 20;
    int topo = 10;
    if (FModoConfig) {
        auto* ajuda = new QLabel(QStringLiteral("A caixa liga e desliga o aviso para esta empresa, de forma permanente. "
                                                "Fechar um card no X é outra coisa: dispensa só até o dia seguinte, e nesse "
                                                "caso aparece uma linha embaixo do aviso."),
                                 FConteudo);
        ajuda->setWordWrap(true);
        ajuda->setFont(fonte(11));
        ajuda->setGeometry(14, 8, largura - 28, 50);
        topo = 62;
        for (const TItemCatalogo& item : TCentralNotificacoes::Catalogo()) {
            auto* caixa = new QCheckBox(item.Descricao, FConteudo);
            caixa->setObjectName(QStringLiteral("chk") + item.Id);
            caixa->setToolTip(item.Id);
            // Set before toggled is connected; otherwise filling the box would write the setting
            // back through DefinirHabilitada.
            caixa->setChecked(c.LigadaNaEmpresa(item.Id));
            caixa->setGeometry(14, topo, largura - 30, 22);
            // The lambdas outlive the loop, so they capture a copy of the id, not the reference to
            // the item.
            const QString id = item.Id;
            connect(caixa, &QCheckBox::toggled, this, [id](bool v) { CentralNotificacoes().DefinirHabilitada(id, v); });
            topo += 22;
            QDate ate;
            // A silenced check gets an extra link row: such an entry takes 22 + 18 + 6 = 46 px,
            // the others 28.
            if (c.SilenciadaAte(item.Id, ate)) {
                auto* link = new QLabel(QStringLiteral("<a href=\"#\">fechado no X, volta em %1 - mostrar de novo agora</a>")
                                            .arg(ate.toString(QStringLiteral("dd/MM"))),
                                        FConteudo);
                link->setObjectName(QStringLiteral("lnk") + item.Id);
                link->setFont(fonte(11));
                link->setGeometry(32, topo, largura - 48, 16);
                connect(link, &QLabel::linkActivated, this, [this, id] {
                    CentralNotificacoes().ReativarAgora(id);
                    TNotificacaoUI::Reavaliar();
                    Recarregar();
                });
                topo += 18;
            }
            topo += 6;
        }
    } else if (c.Lista().isEmpty()) {
        auto* vazio = new QLabel(QStringLiteral("Nada pendente por aqui.\r\nCertificado, notas, fila do WhatsApp e financeiro "
                                                "conferidos."),
                                 FConteudo);
        vazio->setObjectName(QStringLiteral("lblVazio"));
        vazio->setWordWrap(true);
        vazio->setAlignment(Qt::AlignCenter);
        vazio->setFont(fonte(13));
        vazio->setGeometry(24, 60, largura - 48, 80);
        topo = 160;
    } else {
        for (const TNotificacao& n : c.Lista()) {
            auto* card = new TCardNotificacao(FConteudo);
            card->NaLista = true;
            // Width first, as SetNotif derives the height from it; that height then places the
            // next card 8 px lower.
            card->resize(404, 76);
            card->SetNotif(n);
            card->move(12, topo);
            // The popup is hidden before the action runs, so it does not stay over the screen
            // being opened. The notification is copied, so it no longer depends on the card.
            card->AoAgir = [this](TCardNotificacao* k) {
                hide();
                const TNotificacao n = k->Notif();
                if (AoAgir) AoAgir(n);
            };
            card->AoFechar = [this](TCardNotificacao* k) {
                const QString id = k->Notif().Id;
                CentralNotificacoes().SilenciarAte(id, 1);
                // Recarregar replaces the widget that holds this card, whose mouse handler is
                // still running. The zero timer delays the rebuild until control is back in the
                // event loop.
                QTimer::singleShot(0, this, [this] {
                    Recarregar();
                    TNotificacaoUI::Repintar();
                });
            };
            topo += card->height() + 8;
        }
    }
    FConteudo->resize(largura, topo + 10);
    FRolagem->setWidget(FConteudo);
}

// Sizes the centre by an estimate of its content, then aligns its right edge with that of
// `controle`, 6 px below it. With a null control it is only resized.
void TFormCentralNotif::PosicionarSob(QWidget* controle)
{
    const int n = int(CentralNotificacoes().Lista().size());
    int h = FModoConfig ? 30 * int(TCentralNotificacoes::Catalogo().size()) + 150 : 96 * n + 120;
    // Three cards give 96 * 3 + 120 = 408. An empty list gives 120, raised to 200, and five cards
    // give 600, cut to 560; the rest is reached by scrolling.
    h = std::clamp(h, 200, 560);
    resize(448, h);
    if (!controle) return;
    const QPoint direita = controle->mapToGlobal(QPoint(controle->width(), controle->height()));
    int esquerda = std::max(8, direita.x() - width());
    int topo = direita.y() + 6;
    if (QScreen* s = controle->screen()) {
        const QRect area = s->availableGeometry();
        if (topo + h > area.bottom()) topo = std::max(8, area.height() - h - 8);
    }
    move(esquerda, topo);
}

// ---- the pieces together ---------------------------------------------------------------------------

void TNotificacaoUI::Instalar(QWidget* dono, QWidget* barra)
{
    TEstadoUI& e = ui();
    // The bell marks the UI as installed, so a repeated call changes nothing, nor does one with a
    // null window or bar.
    if (e.sino || !dono || !barra) return;
    try {
        e.dono = dono;
        e.barra = barra;
        e.sino = new TSinoNotificacoes(barra);
        e.sino->move(barra->width() - 62, (barra->height() - 46) / 2);
        e.sino->OnClick = [] { AbrirCentral(); };
        e.sino->show();
        e.sino->raise();
        // The filter is a child of the bell, so it goes away with it and cannot move a deleted
        // widget.
        barra->installEventFilter(new TAncoraSino(e.sino));
        // A clock set earlier through DefinirRelogio is kept; otherwise time is the milliseconds
        // since installation.
        if (!e.relogio) {
            e.decorrido.start();
            e.relogio = [] { return ui().decorrido.elapsed(); };
        }
        // The lambda looks the clock up at each call, so one replaced after installation also
        // takes effect.
        e.posicao = std::make_unique<TPosicaoToasts>([] { return ui().relogio(); });
        e.animacao = new QTimer(dono);
        e.animacao->setInterval(TPosicaoToasts::kTique);
        QObject::connect(e.animacao, &QTimer::timeout, [] { Tique(); });
        TLog::Info(kModulo, QStringLiteral("ui instalada"), QStringLiteral("sino na barra"));
    } catch (const std::exception& x) {
        TLog::Erro(kModulo, QStringLiteral("instalar ui"), QString::fromUtf8(x.what()));
    }
}

bool TNotificacaoUI::Instalada()
{
    return ui().sino != nullptr;
}

// Only announces how many notifications there are; the windows come later, as Tique receives the
// indexes to create. The tests also cover a start timer that fires after Encerrar, which finds no
// bell and does nothing.
static void iniciarFila()
{
    TEstadoUI& e = ui();
    const int total = int(CentralNotificacoes().Lista().size());
    if (!e.sino || !e.posicao || total == 0) return;
    e.sino->Pulsar();
    e.posicao->Iniciar(total);
    if (e.animacao) e.animacao->start();
    TLog::Info(kModulo, QStringLiteral("toasts"),
               QStringLiteral("%1 de %2 na fila de entrada").arg(std::min(total, TPosicaoToasts::kMaximo)).arg(total));
}

void TNotificacaoUI::ApresentarDepois()
{
    if (!Instalada()) return;
    try {
        CentralNotificacoes().AvaliarEmSegundoPlano([] {
            TEstadoUI& e = ui();
            // Checked again because the UI may have been shut down while the evaluation was
            // running.
            if (!e.sino) return;
            e.sino->update();
            if (CentralNotificacoes().Lista().isEmpty()) return;
            // One single-shot timer is reused, so a second evaluation within the 4 seconds
            // restarts the wait instead of starting the queue twice.
            if (!e.inicio) {
                e.inicio = new QTimer(e.dono);
                e.inicio->setSingleShot(true);
                QObject::connect(e.inicio, &QTimer::timeout, [] { iniciarFila(); });
            }
            e.inicio->start(4000);
        });
    } catch (const std::exception& x) {
        TLog::Erro(kModulo, QStringLiteral("apresentar depois"), QString::fromUtf8(x.what()));
    }
}

void TNotificacaoUI::Apresentar()
{
    if (!Instalada()) return;
    try {
        CentralNotificacoes().Avaliar();
        Repintar();
        iniciarFila();
    } catch (const std::exception& x) {
        TLog::Erro(kModulo, QStringLiteral("apresentar"), QString::fromUtf8(x.what()));
    }
}

// Does not start any toast. An exception is logged and goes no further, so button handlers can
// call it directly.
void TNotificacaoUI::Reavaliar()
{
    try {
        CentralNotificacoes().Avaliar();
        Repintar();
    } catch (const std::exception& x) {
        TLog::Erro(kModulo, QStringLiteral("reavaliar"), QString::fromUtf8(x.what()));
    }
}

// Shows one toast at once, outside the entry queue, for an id matched without regard to case. It
// reads the list as it stands, without evaluating; an unknown id just repaints the bell.
void TNotificacaoUI::Destacar(const QString& aId)
{
    TEstadoUI& e = ui();
    if (!e.sino || !e.posicao) return;
    try {
        Repintar();
        for (const TNotificacao& n : CentralNotificacoes().Lista())
            if (n.Id.compare(aId, Qt::CaseInsensitive) == 0) {
                e.sino->Pulsar();
                criarToast(n);
                return;
            }
    } catch (const std::exception& x) {
        TLog::Erro(kModulo, QStringLiteral("destacar ") + aId, QString::fromUtf8(x.what()));
    }
}

void TNotificacaoUI::AbrirCentral()
{
    TEstadoUI& e = ui();
    if (!Instalada()) return;
    try {
        // Created on first use and then kept, so the settings view is still selected if the centre
        // was hidden while showing it.
        if (!e.central) {
            e.central = new TFormCentralNotif(e.dono);
            e.central->AoAgir = [](const TNotificacao& n) { Agir(n); };
        }
        if (e.central->isVisible()) {
            e.central->hide();
            return;
        }
        // Content and position are settled before show(), so the old cards or the old place do not
        // flash up.
        e.central->Recarregar();
        e.central->PosicionarSob(e.sino);
        e.central->show();
        Repintar();
    } catch (const std::exception& x) {
        TLog::Erro(kModulo, QStringLiteral("abrir central"), QString::fromUtf8(x.what()));
    }
}

void TNotificacaoUI::Repintar()
{
    if (ui().sino) ui().sino->update();
}

// Leaves the state as before Instalar, which can then run again. Widgets go by deleteLater, so
// they may outlive the position object for a moment; their callbacks test for that.
void TNotificacaoUI::Encerrar()
{
    TEstadoUI& e = ui();
    if (e.animacao) e.animacao->stop();
    for (const QPointer<TFormToast>& t : e.toasts)
        if (t) t->deleteLater();
    e.toasts.clear();
    if (e.central) e.central->deleteLater();
    if (e.sino) e.sino->deleteLater();
    e.central = nullptr;
    e.sino = nullptr;
    e.posicao.reset();
    e.animacao = nullptr;
    e.inicio = nullptr;
    e.dono = nullptr;
    e.barra = nullptr;
    // Cleared after the position object, which calls it. The next Instalar then starts a fresh
    // clock unless another has been set.
    e.relogio = {};
}

// The target is found by object name among the owner's descendants. A notification without a menu
// name is ignored, and a name that matches nothing is only logged.
void TNotificacaoUI::Agir(const TNotificacao& n)
{
    TEstadoUI& e = ui();
    if (!e.dono || n.AcaoMenu.isEmpty()) return;
    try {
        QAction* a = e.dono->findChild<QAction*>(n.AcaoMenu);
        if (!a) {
            TLog::Aviso(kModulo, QStringLiteral("acao sem destino"), n.Id + QStringLiteral(" menu=") + n.AcaoMenu);
            return;
        }
        // The user's right on the item (a hidden item reads as disabled: its right is read first).
        const QVariant direito = a->property("direito");
        // Where the "direito" property exists, it and the enabled state must both be true; without
        // it the enabled state alone decides.
        const bool habilitado = direito.isValid() ? direito.toBool() && a->isEnabled() : a->isEnabled();
        if (!habilitado) {
            TDialogo::Informar(QStringLiteral("Notificações"), QStringLiteral("Seu usuário não tem permissão para abrir esta tela."));
            return;
        }
        TLog::Info(kModulo, QStringLiteral("acao"), n.Id + QStringLiteral(" -> ") + n.AcaoMenu);
        a->trigger();
    } catch (const std::exception& x) {
        TLog::Erro(kModulo, QStringLiteral("acao ") + n.Id, QString::fromUtf8(x.what()));
    }
}

// Null before Instalar and after Encerrar, so callers have to test it.
TSinoNotificacoes* TNotificacaoUI::Sino()
{
    return ui().sino;
}

TFormCentralNotif* TNotificacaoUI::Central()
{
    return ui().central;
}

// Skips entries whose window Qt has already destroyed.
QList<TFormToast*> TNotificacaoUI::Toasts()
{
    QList<TFormToast*> r;
    for (const QPointer<TFormToast>& t : ui().toasts)
        if (t) r << t;
    return r;
}

// Borrowed pointer: Encerrar destroys the object, so it must not be kept beyond that.
TPosicaoToasts* TNotificacaoUI::Posicao()
{
    return ui().posicao.get();
}

// May be called before or after Instalar. The function must not be empty while toasts are running,
// as calling an empty std::function throws.
void TNotificacaoUI::DefinirRelogio(std::function<qint64()> relogio)
{
    ui().relogio = std::move(relogio);
}

// Order matters: new toasts are created first, so the last loop places them in the same step, and
// removed ones leave the list before their state is looked up.
void TNotificacaoUI::Tique()
{
    TEstadoUI& e = ui();
    if (!e.posicao || !e.dono) return;
    // Recomputed at each step from the window's current place. 428 is the toast's 404 px plus a 24
    // px margin: a window 1280 wide at screen x = 0 gives 852.
    const QPoint ancora = e.dono->mapToGlobal(QPoint(e.dono->width() - 428, 0));
    const TPosicaoToasts::TPasso passo = e.posicao->Tique(ancora.x(), ancora.y());
    const QVector<TNotificacao>& lista = CentralNotificacoes().Lista();
    // The indexes refer to the list as counted when the queue started. It may have become shorter
    // since, so those past the end are skipped.
    for (int k : passo.criar)
        if (k < lista.size()) criarToast(lista.at(k));
    for (int id : passo.removidos)
        for (int i = 0; i < e.toasts.size(); ++i)
            if (e.toasts.at(i) && e.toasts.at(i)->IdPosicao == id) {
                // close() destroys the window through WA_DeleteOnClose. removeAt shifts the later
                // entries, so the inner loop ends right after it.
                e.toasts.at(i)->close();
                e.toasts.removeAt(i);
                break;
            }
    for (const QPointer<TFormToast>& t : e.toasts) {
        if (!t) continue;
        if (const TToastEstado* s = e.posicao->Toast(t->IdPosicao)) {
            // Until the position object has placed the toast, its coordinates are not used.
            if (s->posicionado) t->move(s->left, s->top);
            // Converts 0..255 into Qt's 0..1: an alpha of 51 gives 0.2.
            t->setWindowOpacity(s->alpha / 255.0);
        }
    }
    if (!passo.removidos.isEmpty()) Repintar();
    // Saves wakeups while nothing moves; iniciarFila and criarToast start the timer again.
    if (!e.posicao->Ativo() && e.animacao) e.animacao->stop();
}
