#pragma once
#include "common/base/Servico.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

// The dialog interface of the system, with Qt Core types only, so that the data layer can ask
// questions without knowing any window. The Qt dialogs are in common/ui/Dialogo.h.

enum class TTipoDialogo { tdInformacao = 0, tdAviso = 1, tdPergunta = 2, tdErro = 3 };

// Handle of an open wait window: releasing it closes the window.
class TEspera
{
public:
    virtual ~TEspera() = default;
};

// Every message box, question, value prompt and wait window of the system goes through the
// current dialog service. The program installs the Qt one; tests install a scripted one; a
// headless run can install the automatic one (FISC_DIALOGOS=auto), which takes the default answers.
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
    // Shows a wait window with the text until the returned handle is released. The default shows
    // nothing (null handle).
    virtual std::unique_ptr<TEspera> AbrirEspera(const QString& texto);

    // The installed service (TServico<ServicoDialogo>). With none installed: the default, made once.
    static ServicoDialogo& Atual();
    // Installs a service (takes ownership); returns the previous one.
    static std::unique_ptr<ServicoDialogo> Instalar(std::unique_ptr<ServicoDialogo> s);
    // The default service: the automatic one when FISC_DIALOGOS=auto, else the one the installed
    // TFabricaDialogo makes (the Qt dialogs install theirs, see ServicoDialogoQt), else the
    // automatic one.
    static std::unique_ptr<ServicoDialogo> Padrao();
};

// Makes the dialog service used when none is installed (`TServico<TFabricaDialogo>`).
class TFabricaDialogo
{
public:
    virtual ~TFabricaDialogo() = default;
    virtual std::unique_ptr<ServicoDialogo> Criar() = 0;
};

// Scripted answers, in order; every dialog asked is recorded. With no answer left, messages
// take their default button and value prompts are cancelled.
class ServicoDialogoRoteiro : public ServicoDialogo
{
public:
    struct Registro
    {
        TTipoDialogo tipo;
        QString titulo, texto;
        QStringList botoes, detalhes;
        QString rodape;
        int padrao;
    };
    QVector<QVariant> respostas; // int (button index) or QString (typed text); null QVariant = cancel/Esc
    QVector<Registro> registros;
    bool registrarNoLog = false;
    QStringList esperas;  // texts of every wait window opened, in order
    QString esperaAberta; // text of the wait window open now (empty when none)

    int Perguntar(TTipoDialogo tipo, const QString& titulo, const QString& texto, const QStringList& botoes,
                  const QStringList& detalhes, const QString& rodape, int padrao) override;
    std::optional<QString> PedirTexto(const QString& titulo, const QString& chamada, const QString& texto,
                                      const QString& sufixo, const QString& rodape) override;
    std::unique_ptr<TEspera> AbrirEspera(const QString& texto) override;

private:
    // Outlived by a wait handle only when the service is replaced while a window is open.
    std::shared_ptr<int> m_vida = std::make_shared<int>(0);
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
    // A wait window with the text, closed when the handle is released.
    static std::unique_ptr<TEspera> Espera(const QString& texto);
    // The application's title: its display name, else its name; a path gives its file's name
    // ("/opt/loja/tarnelo" -> "Tarnelo").
    static QString TituloAplicacao();
};
