#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

enum class TTipoDialogo { tdInformacao = 0, tdAviso = 1, tdPergunta = 2, tdErro = 3 };

// Every message box, question and value prompt of the system goes through the current dialog
// service. The program installs the Qt one; tests install a scripted one; a headless run can
// install the automatic one (FISC_DIALOGOS=auto), which takes the default answers.
class ServicoDialogo
{
public:
    virtual ~ServicoDialogo() = default;
    // Shows a message with buttons; returns the index of the button pressed, -1 on Esc/close.
    virtual int Perguntar(TTipoDialogo tipo, const QString& titulo, const QString& texto, const QStringList& botoes,
                          const QStringList& detalhes, const QString& rodape, int padrao) = 0;
    // Asks for a text; nullopt when cancelled.
    virtual std::optional<QString> PedirTexto(const QString& titulo, const QString& chamada, const QString& texto,
                                              const QString& sufixo, const QString& rodape) = 0;

    static ServicoDialogo& Atual();
    // Installs a service (takes ownership); returns the previous one.
    static std::unique_ptr<ServicoDialogo> Instalar(std::unique_ptr<ServicoDialogo> s);
};

// Qt dialogs (modal, centred on the active window).
class ServicoDialogoQt : public ServicoDialogo
{
public:
    int Perguntar(TTipoDialogo tipo, const QString& titulo, const QString& texto, const QStringList& botoes,
                  const QStringList& detalhes, const QString& rodape, int padrao) override;
    std::optional<QString> PedirTexto(const QString& titulo, const QString& chamada, const QString& texto,
                                      const QString& sufixo, const QString& rodape) override;
};

// Scripted answers, in order; every dialog asked is recorded. With no answer left, messages
// take their default button and value prompts are cancelled.
class ServicoDialogoRoteiro : public ServicoDialogo
{
public:
    struct Registro { TTipoDialogo tipo; QString titulo, texto; QStringList botoes, detalhes; QString rodape; int padrao; };
    QVector<QVariant> respostas;   // int (button index) or QString (typed text); null QVariant = cancel/Esc
    QVector<Registro> registros;
    bool registrarNoLog = false;

    int Perguntar(TTipoDialogo tipo, const QString& titulo, const QString& texto, const QStringList& botoes,
                  const QStringList& detalhes, const QString& rodape, int padrao) override;
    std::optional<QString> PedirTexto(const QString& titulo, const QString& chamada, const QString& texto,
                                      const QString& sufixo, const QString& rodape) override;
};

// Reads a number as typed in Brazil: "1.234,50", "12,5" and "12.5". nullopt when unreadable.
std::optional<double> LerNumeroDigitado(const QString& texto);

// The coloured message dialogs of the system.
class TDialogo
{
public:
    static void Informar(const QString& titulo, const QString& texto, const QStringList& detalhes = {},
                         const QString& rodape = {});
    static void Avisar(const QString& titulo, const QString& texto, const QStringList& detalhes = {},
                       const QString& rodape = {});
    static void Erro(const QString& titulo, const QString& texto, const QStringList& detalhes = {});
    static bool Confirmar(const QString& titulo, const QString& texto, const QStringList& detalhes = {},
                          const QString& rodape = {}, const QString& sim = QStringLiteral("Sim"),
                          const QString& nao = QStringLiteral("Não"));
    static int Perguntar(const QString& titulo, const QString& texto, const QStringList& botoes,
                         const QStringList& detalhes = {}, const QString& rodape = {}, int padrao = 0);
    // Asks for a number; an unreadable text is refused (the prompt is shown again).
    static bool PedirValor(const QString& titulo, const QString& chamada, const QString& texto, double& valor,
                           const QString& sufixo = {}, const QString& rodape = {});
    static QStringList Linhas(const QString& texto);
    // A plain message box (the application's title as caption, one "OK" button).
    static void Mensagem(const QString& texto);
};

// Geometry of a message dialog, computed before it is built.
struct LayoutDialogo
{
    int largura = 620;
    int alturaDetalhes = 0;
    bool barraHorizontal = false;
    QVector<int> largurasBotoes;
    static LayoutDialogo Calcular(const QStringList& detalhes, const QStringList& botoes);
    static int LarguraDosDetalhes(const QStringList& detalhes);
};

// The dialog window itself.
class TFormDialogo : public QDialog
{
    Q_OBJECT
public:
    TFormDialogo(TTipoDialogo tipo, const QString& titulo, const QString& texto, const QStringList& botoes,
                 const QStringList& detalhes, const QString& rodape, int padrao, QWidget* parent = nullptr);
    int Resultado() const { return FResultado; }
    static QColor CorDoTipo(TTipoDialogo tipo);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BotaoClick(int indice);
    int FResultado = -1;
};
