#pragma once
#include "common/base/Servico.h"
#include "common/db/Migrador.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QLabel;
class QProgressBar;
class QPlainTextEdit;
class QPushButton;
class QTimer;
struct ConfigBanco;

// Receives the progress of the migration runner in place of its window (the access screen shows it
// in its own panel). While one is installed (`TServico<TAcompanhamentoMigracao>`) the runner's
// window stays hidden.
class TAcompanhamentoMigracao
{
public:
    virtual ~TAcompanhamentoMigracao() = default;
    // The run starts with `total` steps.
    virtual void Iniciar(int total) = 0;
    // Step `etapa` of `total` begins; (0, 0, texto) for an operation before the steps.
    virtual void Passo(int etapa, int total, const QString& nome) = 0;
    virtual void Mensagem(const QString& tipo, const QString& texto) = 0;
    virtual void Concluir(int erros, int avisos) = 0;
};

// The migration runner's window ("Atualização do Banco de Dados"). Creating one performs a
// whole run (as the back office does at start and from its menu); the installed
// TAcompanhamentoMigracao, if any, receives the progress instead of the window. The class operations answer the start-up gate
// of the point of sale and the state report.
class TfrmExecute : public QDialog
{
    Q_OBJECT
public:
    // Performs a full run on the central connection (global Dados) unless the diagnostic flag
    // is set. `opcoes` overrides the defaults (tests, tools).
    explicit TfrmExecute(QWidget* parent = nullptr);
    TfrmExecute(QWidget* parent, const FbParametros& banco, TOpcoesMigrador opcoes);
    ~TfrmExecute() override;

    // Outcome of the run made by the constructor.
    int Erros() const { return m_erros; }
    int Avisos() const { return m_avisos; }
    const QStringList& Log() const { return m_log; }
    // The database was refused (not this system's, or its base schema is incomplete): why.
    const QString& Recusa() const { return m_recusa; }

    // --- Class-level state -------------------------------------------------------------------
    static bool FModoDiagnostico;
    // A TAcompanhamentoMigracao is installed.
    static bool TemObservador();

    // Pending blocks of the program's script on the central database. Returns true and sets
    // AQtd when at least one is pending. Never throws; when the state could not be determined
    // (no connection, unreadable ledger, script missing) it returns false with AQtd 0, and
    // `indeterminado` (when given) is set with the reason.
    static bool HaPendentes(int& AQtd, QString* indeterminado = nullptr);
    static bool HaPendentes(const FbParametros& banco, int& AQtd, QString* indeterminado = nullptr,
                            const QString& script = QString(), bool scriptDefinido = false);

    // The central database (global Dados) carries the mark of a clean run of the program's script
    // and nothing changed since: up to date, known from one query on the program's connection.
    static bool EmDiaNaConexaoCentral();

    // The start-up gate of the point of sale: true when it may start; otherwise `titulo` and
    // `texto` hold the message to show before ending ("Banco desatualizado").
    // `programa` is the name the message asks to open again.
    static bool PontoDeVendaPodeIniciar(const FbParametros& banco, QString* titulo, QString* texto,
                                        const QString& script = QString(), bool scriptDefinido = false,
                                        const QString& programa = QStringLiteral("Tarnelo"));

    // State of every block and orphan ledger row (state report). Empty when the script could
    // not be read.
    static std::vector<TLinhaEstado> LevantarEstado();
    static std::vector<TLinhaEstado> LevantarEstado(const FbParametros& banco, const QString& script = QString(),
                                                    bool scriptDefinido = false);

    // Parameters of the program's central connection (global Dados).
    static FbParametros ParametrosCentrais();
    static FbParametros ParametrosDe(const ConfigBanco& cfg);

    // Progress display, also used by the observers' owner in tests.
    void InicializaFeedback(int total);
    void DefineEtapa(int n, const QString& texto);
    void FinalizaFeedback();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Construir();
    void Executar(const FbParametros& banco, TOpcoesMigrador opcoes);
    void RegistraLog(const QString& tipo, const QString& texto);
    void btnDetalhesClick();
    void btnFecharClick();
    void tmrTempoTimer();

    QWidget* pnlStatus = nullptr;
    QLabel* lblTitulo = nullptr;
    QLabel* lblEtapa = nullptr;
    QLabel* lblOperacao = nullptr;
    QProgressBar* progresso = nullptr;
    QLabel* lblTempo = nullptr;
    QPushButton* btnDetalhes = nullptr;
    QPushButton* btnFechar = nullptr;
    QPlainTextEdit* MemoLog = nullptr;
    QTimer* tmrTempo = nullptr;

    QDateTime FInicio;
    int FEtapaAtual = 0;
    int FTotalEtapas = 1;
    bool FFecharSolicitado = false;
    bool m_exibindo = false;
    int m_erros = 0;
    int m_avisos = 0;
    QStringList m_log;
    QString m_recusa;
};
