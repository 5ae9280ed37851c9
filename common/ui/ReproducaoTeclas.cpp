/*
 * Plays a script of keys, texts, clicks and waits on the program's own windows, one line per shot
 * of a single-shot timer. Passo takes the line at m_indice, carries it out, moves on and arms the
 * timer again; a line whose window, button or target is not there yet is retried with no time
 * limit. Index and timer are set before a key or click is sent, because its handler may open a
 * modal window and Passo then runs again from inside that call. JanelaAtiva picks the window for
 * both the input and the capture.
 */
#include "common/ui/ReproducaoTeclas.h"

#include "common/ui/InstanciaUnica.h"
#include "common/base/LogOperacao.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

TReproducaoTeclas::TReproducaoTeclas(const QStringList& linhas, int intervaloMs, QObject* parent)
    : QObject(parent), m_intervalo(intervaloMs)
{
    for (const QString& l : linhas) {
        const QString t = l.trimmed();
        // Dropped here, so m_indice counts commands alone. A text that begins with "#" has to be
        // written as "texto:#...".
        if (t.isEmpty() || t.startsWith(QLatin1Char('#'))) continue;
        m_linhas << l;
    }
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TReproducaoTeclas::Passo);
}

bool TReproducaoTeclas::IniciarDeArquivo(const QString& arquivo, QString* erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (erro) *erro = arquivo + QStringLiteral(": ") + f.errorString();
        return false;
    }
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The application object owns the player, which therefore goes on after this function returns.
    auto* r = new TReproducaoTeclas(linhas, 60, QCoreApplication::instance());
    r->Iniciar();
    return true;
}

void TReproducaoTeclas::Iniciar()
{
    m_timer->start(m_intervalo);
}

namespace {
// A window shown without taking the focus (a notification's toast): a user's keys and clicks
// never go there by themselves, even where the platform makes it the active one (offscreen).
bool SemFoco(const QWidget* w)
{
    return w->testAttribute(Qt::WA_ShowWithoutActivating) || (w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}
} // namespace

QWidget* TReproducaoTeclas::JanelaAtiva()
{
    // A modal window comes first, as it blocks input to the others.
    QWidget* janela = QApplication::activeModalWidget();
    if (!janela) janela = QApplication::activeWindow();
    if (janela && SemFoco(janela)) janela = nullptr;
    if (!janela) {
        // Offscreen there may be no active window: the last visible top-level one is taken.
        const auto tops = QApplication::topLevelWidgets();
        for (auto it = tops.crbegin(); it != tops.crend(); ++it)
            if ((*it)->isVisible() && (*it)->isWindow() && !SemFoco(*it)) {
                janela = *it;
                break;
            }
    }
    return janela;
}

QWidget* TReproducaoTeclas::Alvo()
{
    QWidget* janela = JanelaAtiva();
    // Focus in a window other than the one in front is passed over. The next choices are the
    // widget that window would focus when activated, then the window itself.
    if (QWidget* w = QApplication::focusWidget(); w && (!janela || w->window() == janela)) return w;
    if (!janela) return nullptr;
    if (QWidget* f = janela->focusWidget()) return f;
    return janela;
}

// Buttons are tried before menu actions, and on success exactly one of the two results is set; on
// failure both are null. An action that opens a sub-menu does not count, as triggering it runs no
// command.
bool TReproducaoTeclas::AchadoParaClique(const QString& nome, QAbstractButton** botao, QAction** acao)
{
    *botao = nullptr;
    *acao = nullptr;
    QWidget* janela = JanelaAtiva();
    if (!janela || nome.isEmpty()) return false;
    // A button the user could click: enabled and shown in the window (its page selected).
    for (QAbstractButton* b : janela->findChildren<QAbstractButton*>(nome))
        if (b->isEnabled() && b->isVisibleTo(janela)) {
            *botao = b;
            return true;
        }
    // A menu entry: the item's action, enabled and not hidden.
    for (QAction* a : janela->findChildren<QAction*>(nome))
        if (a->isEnabled() && a->isVisible() && !a->menu()) {
            *acao = a;
            return true;
        }
    return false;
}

QKeyCombination TReproducaoTeclas::TeclaDaLinha(const QString& linha)
{
    const QString t = linha.trimmed();
    // A single character is left to be typed as text. "F6" and "Ctrl+S" give a key; "Ctrl+K,
    // Ctrl+C" is a sequence of two and gives Key_unknown.
    if (t.size() < 2) return QKeyCombination(Qt::Key_unknown);
    const QKeySequence seq = QKeySequence::fromString(t, QKeySequence::PortableText);
    if (seq.count() != 1) return QKeyCombination(Qt::Key_unknown);
    const QKeyCombination c = seq[0];
    if (c.key() == Qt::Key_unknown || c.key() == 0) return QKeyCombination(Qt::Key_unknown);
    return c;
}

void TReproducaoTeclas::EnviarTecla(QWidget* alvo, const QKeyCombination& tecla)
{
    if (!alvo) return;
    QString texto;
    const int k = int(tecla.key());
    if (tecla.keyboardModifiers() == Qt::NoModifier || tecla.keyboardModifiers() == Qt::ShiftModifier) {
        // Qt's key codes in this range equal ASCII, with letters in upper case: Shift+A carries
        // "A". With Ctrl or Alt the text stays empty, so the event brings no character to insert.
        if (k >= 0x20 && k < 0x7f)
            texto = QString(QChar(k));
        else if (k == Qt::Key_Return || k == Qt::Key_Enter)
            texto = QStringLiteral("\r");
        else if (k == Qt::Key_Tab)
            texto = QStringLiteral("\t");
        else if (k == Qt::Key_Escape)
            texto = QString(QChar(0x1b));
    }
    QKeyEvent press(QEvent::KeyPress, k, tecla.keyboardModifiers(), texto);
    QApplication::sendEvent(alvo, &press);
    // The press may have closed or moved the focus: the release goes where the focus is now.
    QWidget* depois = Alvo();
    if (depois) {
        QKeyEvent release(QEvent::KeyRelease, k, tecla.keyboardModifiers(), texto);
        QApplication::sendEvent(depois, &release);
    }
}

void TReproducaoTeclas::EnviarTexto(QWidget* alvo, const QString& texto)
{
    for (const QChar c : texto) {
        if (!alvo) return;
        // Letter key codes are those of the capitals: "a" is sent as key 0x41 with the text "a",
        // so the case typed is kept.
        const int k = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(alvo, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(alvo, &release);
        // A handler may move the focus or close the window, so the target is looked up again for
        // each character; with none left the rest of the text is dropped.
        alvo = Alvo();
    }
}

void TReproducaoTeclas::Passo()
{
    if (Terminou()) return;
    const QString linha = m_linhas[m_indice].trimmed();
    if (linha.startsWith(QLatin1String("espera:"))) {
        ++m_indice;
        // "espera:500" puts the next line off by 500 ms; a negative or unreadable number counts as
        // 0.
        m_timer->start(qMax(0, linha.mid(7).trimmed().toInt()));
        return;
    }
    if (linha.startsWith(QLatin1String("janela:"))) {
        QWidget* janela = JanelaAtiva();
        // The index stays put until the window in front has this object name, while the timer is
        // armed either way, so the same line is tried again.
        if (janela && janela->isVisible() && janela->objectName() == linha.mid(7).trimmed()) ++m_indice;
        m_timer->start(m_intervalo);
        return;
    }
    if (linha.startsWith(QLatin1String("clique:"))) {
        QAbstractButton* botao = nullptr;
        QAction* acao = nullptr;
        if (!AchadoParaClique(linha.mid(7).trimmed(), &botao, &acao)) { // not there yet
            m_timer->start(m_intervalo);
            return;
        }
        // Moved on before the click, or a Passo run from a modal window's loop would click again.
        ++m_indice;
        // As with a key, a click that opens a modal window leaves the next lines to that window.
        if (!Terminou()) m_timer->start(m_intervalo);
        if (botao)
            botao->click();
        else
            acao->trigger();
        // A modal window opened by the click may have used up the shot armed above. The timer is
        // armed again when idle, and left alone when running so that the next step is not put off.
        if (!Terminou() && !m_timer->isActive()) m_timer->start(m_intervalo);
        return;
    }
    if (linha == QLatin1String("sair")) {
        ++m_indice;
        const QString captura = qEnvironmentVariable("FISC_CAPTURA");
        // Captured before the program is told to end, while its windows are still open. A failed
        // capture is logged and does not stop the ending.
        if (!captura.isEmpty()) {
            QString erro;
            if (!CapturarJanelaAtiva(captura, &erro))
                TLog::Aviso(QStringLiteral("Sessao"), QStringLiteral("captura"), erro);
        }
        TLog::Info(QStringLiteral("Sessao"), QStringLiteral("fim pelas teclas"));
        SolicitarTermino();
        return;
    }
    QWidget* alvo = Alvo();
    if (!alvo) { // nothing to type into yet
        m_timer->start(m_intervalo);
        return;
    }
    ++m_indice;
    // The next step is due even while this key's handler waits in a modal window it opened:
    // the following lines are typed into that window.
    if (!Terminou()) m_timer->start(m_intervalo);
    if (linha.startsWith(QLatin1String("texto:"))) {
        // "texto:F6" types the letters F and 6, where the line "F6" presses the key. Spaces right
        // after the colon are kept; those at the end of the line are trimmed.
        EnviarTexto(alvo, m_linhas[m_indice - 1].trimmed().mid(6));
    } else {
        // A line that does not read as one key is typed as it stands.
        const QKeyCombination tecla = TeclaDaLinha(linha);
        if (tecla.key() != Qt::Key_unknown)
            EnviarTecla(alvo, tecla);
        else
            EnviarTexto(alvo, linha);
    }
    if (!Terminou() && !m_timer->isActive()) m_timer->start(m_intervalo);
}

bool CapturarJanelaAtiva(const QString& arquivo, QString* erro)
{
    QWidget* janela = TReproducaoTeclas::JanelaAtiva();
    if (!janela) {
        if (erro) *erro = QStringLiteral("nenhuma janela visivel");
        return false;
    }
    // grab() renders the widget itself and does not copy the screen, so windows lying over it do
    // not appear in the picture.
    if (!janela->grab().save(arquivo, "PNG")) {
        if (erro) *erro = QStringLiteral("nao foi possivel gravar ") + arquivo;
        return false;
    }
    return true;
}
