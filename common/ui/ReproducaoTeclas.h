#pragma once
// Keystrokes replayed from a file into the focused widget, for runs without a user.
//
// One entry per line: "espera:<ms>" pauses; "janela:<objectName>" waits until the active
// window (the active modal one first) has that name; "clique:<objectName>" clicks, as a user would,
// the enabled button of that name shown in the active window, else triggers the enabled menu entry
// (action) of that name, waiting until there is one; "sair" asks the program to end (after the
// picture of FISC_CAPTURA, when set); "texto:<text>"
// types the text as it is; a key name as Qt writes it ("Enter", "Return", "Tab", "Esc", "F9",
// "Ctrl+D", "Shift+Tab") presses that key; anything else is typed as text. Empty lines and
// lines starting with "#" are skipped. An entry waits until some widget can take it.
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QAction;
class QTimer;
class QWidget;

class TReproducaoTeclas : public QObject
{
    Q_OBJECT
public:
    explicit TReproducaoTeclas(const QStringList& linhas, int intervaloMs = 60, QObject* parent = nullptr);
    // Reads the file and starts the replay (owned by the application). False when unreadable.
    static bool IniciarDeArquivo(const QString& arquivo, QString* erro = nullptr);
    void Iniciar();
    bool Terminou() const { return m_indice >= m_linhas.size(); }

    // The widget that receives the keys: the focused one, else the focus of the active modal
    // or active window, else that window itself.
    static QWidget* Alvo();
    // The active modal window, else the active window, else the last visible top-level one.
    static QWidget* JanelaAtiva();
    // Sends the key combination (press and release) to `alvo`.
    static void EnviarTecla(QWidget* alvo, const QKeyCombination& tecla);
    static void EnviarTexto(QWidget* alvo, const QString& texto);
    // A line that names exactly one key (length above one character); Qt::Key_unknown otherwise.
    static QKeyCombination TeclaDaLinha(const QString& linha);
    // What "clique:<nome>" clicks in the active window: a button (enabled and shown) or else a menu
    // entry (enabled, visible, not a submenu); false when there is none yet.
    static bool AchadoParaClique(const QString& nome, QAbstractButton** botao, QAction** acao);

private:
    void Passo();
    QStringList m_linhas;
    int m_indice = 0;
    int m_intervalo = 60;
    QTimer* m_timer = nullptr;
};

// Saves a picture of the active window (the active modal one first) as a PNG file.
bool CapturarJanelaAtiva(const QString& arquivo, QString* erro = nullptr);
