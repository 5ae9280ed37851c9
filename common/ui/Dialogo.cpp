/*
 * Implements the dialog service with Qt windows: questions, text input and a wait window. Linking
 * it installs a factory during static initialisation, and the factory makes ServicoDialogoQt
 * objects on request. Perguntar runs a TFormDialogo, whose size comes from LayoutDialogo::Calcular
 * and whose answer is the index of the pressed button, or -1 after Escape. PedirTexto builds its
 * own small dialog and tells a cancel from an empty text. The details are measured and shown in
 * the same font, so that the two agree.
 */
#include "common/ui/Dialogo.h"

#include "common/ui/Status.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {
// The style hint lets Qt pick another fixed-width font where Consolas is not installed, which
// keeps the columns of the details aligned.
QFont fonteDetalhes()
{
    QFont f(QStringLiteral("Consolas"), 9);
    f.setStyleHint(QFont::Monospace);
    return f;
}

// Wait window of the Qt service: the status form, deleted with the handle.
class TEsperaQt : public TEspera
{
public:
    explicit TEsperaQt(const QString& texto)
    {
        m_form.lblStatus->setText(texto);
        m_form.show();
        // Lets the window paint before the caller starts work that may not return to the event
        // loop. Other pending events are handled here too, so slots can run inside this
        // constructor.
        QCoreApplication::processEvents();
    }

private:
    TfrmStatus m_form;
};

// Makes the Qt dialogs.
class TFabricaDialogoQt : public TFabricaDialogo
{
public:
    std::unique_ptr<ServicoDialogo> Criar() override { return std::make_unique<ServicoDialogoQt>(); }
};

// Any program linking the Qt dialogs gets them as the default service.
[[maybe_unused]] const bool g_qtPadrao = (ServicoDialogoQt::TornarPadrao(), true);
} // namespace

// Runs through g_qtPadrao during static initialisation, when there is no QApplication yet, so it
// may only create the factory; no widget can be made here.
void ServicoDialogoQt::TornarPadrao()
{
    TServico<TFabricaDialogo>::Instalar(std::make_unique<TFabricaDialogoQt>());
}

// The caller owns the window through the handle: destroying the handle removes it from the screen.
std::unique_ptr<TEspera> ServicoDialogoQt::AbrirEspera(const QString& texto)
{
    return std::make_unique<TEsperaQt>(texto);
}

// --- Layout --------------------------------------------------------------------------------

int LayoutDialogo::LarguraDosDetalhes(const QStringList& detalhes)
{
    if (detalhes.isEmpty()) return 0;
    const QFontMetrics fm(fonteDetalhes());
    // The widest line in pixels, not clamped; Calcular needs the raw value to tell whether the
    // lines fit.
    int w = 0;
    for (const QString& l : detalhes) w = std::max(w, fm.horizontalAdvance(l));
    return w;
}

LayoutDialogo LayoutDialogo::Calcular(const QStringList& detalhes, const QStringList& botoes)
{
    LayoutDialogo l;
    const int larguraDetalhes = LarguraDosDetalhes(detalhes);
    // A widest line of 700 px gives 768, and one of 1000 px is capped at 940. The same 68 is taken
    // off again below to test whether the text fits (1000 > 872, so a horizontal bar), so both
    // must change together.
    l.largura = detalhes.isEmpty() ? 620 : std::clamp(larguraDetalhes + 68, 620, 940);
    if (!detalhes.isEmpty()) {
        const QFontMetrics fm(fonteDetalhes());
        l.barraHorizontal = larguraDetalhes > l.largura - 68;
        // With the horizontal bar 28 is added instead of 10, to leave room for it. At a font
        // height of 14, 3 lines need 58 and get the minimum of 90; 30 lines with no bar need 490
        // and get 360, and the rest is scrolled.
        const int h = (fm.height() + 2) * int(detalhes.size()) + (l.barraHorizontal ? 28 : 10);
        l.alturaDetalhes = std::clamp(h, 90, 360);
    }
    // One width per button, in order, since the form reads them by button index. "Confirmar" has 9
    // characters and gets 132; 17 or more get 168.
    for (const QString& b : botoes) l.largurasBotoes.append(b.size() > 16 ? 168 : 132);
    return l;
}

// --- The window ----------------------------------------------------------------------------

QColor TFormDialogo::CorDoTipo(TTipoDialogo tipo)
{
    // A kind without a case of its own is blue, tdPergunta among them, whose colour PedirTexto
    // also uses for its heading.
    switch (tipo) {
    case TTipoDialogo::tdAviso:
        return QColor(0xE8, 0x7C, 0x1A);
    case TTipoDialogo::tdErro:
        return QColor(0xD6, 0x30, 0x3B);
    default:
        return QColor(0x2C, 0x5A, 0xA0);
    }
}

TFormDialogo::TFormDialogo(TTipoDialogo tipo, const QString& titulo, const QString& texto, const QStringList& botoes,
                           const QStringList& detalhes, const QString& rodape, int padrao, QWidget* parent)
    : QDialog(parent ? parent : QApplication::activeWindow())
{
    setWindowTitle(TDialogo::TituloAplicacao());
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    const LayoutDialogo lay = LayoutDialogo::Calcular(detalhes, botoes);
    setFixedWidth(lay.largura);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* cabecalho = new QWidget(this);
    cabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    cabecalho->setFixedHeight(58);
    cabecalho->setAutoFillBackground(true);
    // The id selector keeps the background on the header itself; its labels only turn white.
    cabecalho->setStyleSheet(
        QStringLiteral("#pnlCabecalho { background: %1; } QLabel { color: white; }").arg(CorDoTipo(tipo).name()));
    auto* hl = new QHBoxLayout(cabecalho);
    hl->setContentsMargins(20, 0, 10, 0);
    static const QString simbolos[] = {QStringLiteral("i"), QStringLiteral("!"), QStringLiteral("?"),
                                       QStringLiteral("×")};
    // The enum value is the index, so the symbols must follow the order of TTipoDialogo, and a new
    // kind needs an entry here or the read goes past the array.
    auto* simbolo = new QLabel(simbolos[int(tipo)], cabecalho);
    QFont fs = font();
    fs.setPointSize(20);
    fs.setBold(true);
    simbolo->setFont(fs);
    simbolo->setFixedWidth(34);
    simbolo->setAlignment(Qt::AlignCenter);
    auto* lblTitulo = new QLabel(titulo, cabecalho);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont ft = font();
    ft.setPointSize(12);
    ft.setBold(true);
    lblTitulo->setFont(ft);
    hl->addWidget(simbolo);
    hl->addSpacing(8);
    hl->addWidget(lblTitulo, 1);
    raiz->addWidget(cabecalho);

    auto* corpo = new QVBoxLayout();
    corpo->setContentsMargins(20, 20, 20, 12);
    corpo->setSpacing(12);
    auto* lblTexto = new QLabel(texto, this);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    lblTexto->setWordWrap(true);
    QFont fx = font();
    fx.setPointSize(10);
    lblTexto->setFont(fx);
    corpo->addWidget(lblTexto);
    if (!detalhes.isEmpty()) {
        auto* memo = new QPlainTextEdit(detalhes.join(QLatin1Char('\n')), this);
        memo->setObjectName(QStringLiteral("memDetalhes"));
        memo->setReadOnly(true);
        memo->setFont(fonteDetalhes());
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(lay.barraHorizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
        memo->setFixedHeight(lay.alturaDetalhes);
        corpo->addWidget(memo);
    }
    if (!rodape.trimmed().isEmpty()) {
        auto* lblRodape = new QLabel(rodape, this);
        lblRodape->setWordWrap(true);
        QFont fr = font();
        fr.setItalic(true);
        lblRodape->setFont(fr);
        corpo->addWidget(lblRodape);
    }
    raiz->addLayout(corpo);

    auto* rodapeBotoes = new QWidget(this);
    rodapeBotoes->setFixedHeight(58);
    auto* bl = new QHBoxLayout(rodapeBotoes);
    bl->setContentsMargins(20, 0, 20, 0);
    bl->setSpacing(8);
    bl->addStretch(1);
    for (int i = 0; i < botoes.size(); ++i) {
        auto* b = new QPushButton(botoes[i], rodapeBotoes);
        b->setObjectName(QStringLiteral("btn%1").arg(i));
        b->setFixedSize(lay.largurasBotoes[i], 34);
        // Without autoDefault a focused button does not take over Enter, so the default stays the
        // one at `padrao`. An index outside the list, such as -1, leaves no default button.
        b->setAutoDefault(false);
        if (i == padrao) {
            b->setDefault(true);
            b->setFocus();
        }
        connect(b, &QPushButton::clicked, this, [this, i] { BotaoClick(i); });
        bl->addWidget(b);
    }
    raiz->addWidget(rodapeBotoes);
}

void TFormDialogo::BotaoClick(int indice)
{
    FResultado = indice;
    accept();
}

void TFormDialogo::keyPressEvent(QKeyEvent* e)
{
    // Handled before QDialog sees the key, so that the result becomes -1, which no button index
    // can be, and not a value left from before.
    if (e->key() == Qt::Key_Escape) {
        FResultado = -1;
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

int ServicoDialogoQt::Perguntar(TTipoDialogo tipo, const QString& titulo, const QString& texto,
                                const QStringList& botoes, const QStringList& detalhes, const QString& rodape,
                                int padrao)
{
    TFormDialogo f(tipo, titulo, texto, botoes, detalhes, rodape, padrao);
    f.exec();
    return f.Resultado();
}

std::optional<QString> ServicoDialogoQt::PedirTexto(const QString& titulo, const QString& chamada, const QString& texto,
                                                    const QString& sufixo, const QString& rodape)
{
    QDialog d(QApplication::activeWindow());
    d.setWindowTitle(TDialogo::TituloAplicacao());
    d.setFixedWidth(620);
    auto* v = new QVBoxLayout(&d);
    auto* cab = new QLabel(QStringLiteral("%  ") + titulo, &d);
    cab->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; padding: 16px;")
                           .arg(TFormDialogo::CorDoTipo(TTipoDialogo::tdPergunta).name()));
    v->addWidget(cab);
    if (!chamada.trimmed().isEmpty()) {
        auto* l = new QLabel(chamada, &d);
        l->setWordWrap(true);
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(10);
        l->setFont(f);
        v->addWidget(l);
    }
    auto* lt = new QLabel(texto, &d);
    lt->setWordWrap(true);
    v->addWidget(lt);
    auto* linha = new QHBoxLayout();
    auto* edt = new QLineEdit(&d);
    edt->setObjectName(QStringLiteral("edtValor"));
    edt->setAlignment(Qt::AlignRight);
    // Wide enough for a value, growing for a text (a justification, an e-mail address): no limit of
    // its own, the caller checks what it asked for.
    edt->setMinimumSize(130, 40);
    edt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont fe = edt->font();
    fe.setPointSize(16);
    fe.setBold(true);
    edt->setFont(fe);
    linha->addWidget(edt);
    if (!sufixo.trimmed().isEmpty()) linha->addWidget(new QLabel(sufixo, &d));
    linha->addStretch(1);
    v->addLayout(linha);
    if (!rodape.trimmed().isEmpty()) v->addWidget(new QLabel(rodape, &d));
    auto* bl = new QHBoxLayout();
    bl->addStretch(1);
    auto* cancelar = new QPushButton(QStringLiteral("ESC · Cancelar"), &d);
    auto* aplicar = new QPushButton(QStringLiteral("ENTER · Aplicar"), &d);
    // Being the default, this button is pressed by Enter while the cursor is in the input.
    aplicar->setDefault(true);
    QObject::connect(cancelar, &QPushButton::clicked, &d, &QDialog::reject);
    QObject::connect(aplicar, &QPushButton::clicked, &d, &QDialog::accept);
    bl->addWidget(cancelar);
    bl->addWidget(aplicar);
    v->addLayout(bl);
    edt->setFocus();
    // Cancel and Escape give nullopt, while applying an untouched field gives an empty string, so
    // callers can tell the two apart. The text is returned as typed, not trimmed.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return edt->text();
}
