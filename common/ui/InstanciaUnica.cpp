#include "common/ui/InstanciaUnica.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/ui/Dialogo.h"
#include "common/ui/FrmExecute.h"
#include "common/ui/ReproducaoTeclas.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

InstanciaUnica::InstanciaUnica(const QString& nomeExecutavel)
{
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (pasta.isEmpty()) pasta = QDir::tempPath();
    QString usuario = qEnvironmentVariable("USER");
    if (usuario.isEmpty()) usuario = qEnvironmentVariable("USERNAME");
    m_caminho = QDir(pasta).filePath(QStringLiteral("Mutex_") + nomeExecutavel + QLatin1Char('_') + usuario +
                                     QStringLiteral(".lock"));
}

bool InstanciaUnica::Adquirir(int esperaMs)
{
    m_trava = std::make_unique<QLockFile>(m_caminho);
    m_trava->setStaleLockTime(0);
    if (m_trava->tryLock(std::max(0, esperaMs))) return true;
    m_trava.reset();
    return false;
}

QString EstiloSlateClassico()
{
    return QStringLiteral(
        "QWidget { background: #2b3035; color: #e6e6e6; font-family: 'Segoe UI', 'DejaVu Sans'; font-size: 9pt; }"
        "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit {"
        "  background: #1f2327; border: 1px solid #4a5259; padding: 2px; selection-background-color: #3d6a9e; }"
        "QPushButton { background: #3a4148; border: 1px solid #556069; padding: 4px 10px; }"
        "QPushButton:hover { background: #465059; } QPushButton:default { border-color: #6b9ad1; }"
        "QTabBar::tab { background: #343a40; padding: 5px 12px; } QTabBar::tab:selected { background: #465059; }"
        "QHeaderView::section { background: #3a4148; padding: 3px; border: 0; }"
        // Shaded rows stay dark under the light text (the platform's shade is near white).
        "QAbstractItemView { alternate-background-color: #353b41; }"
        "QMenuBar, QMenu { background: #2b3035; } QMenu::item:selected { background: #3d6a9e; }");
}

namespace {
// Fills Qt's font database (fontconfig's configuration read and the system's fonts listed) on a
// thread of its own while the main thread opens the database, instead of at the first window's
// first text, after the connection. The font database has a lock of its own: a look from the main
// thread while it fills waits for it. Joined when the object goes.
class TCargaDasFontes
{
public:
    TCargaDasFontes() : m_fio([] { QFontDatabase::families(); }) {}
    ~TCargaDasFontes() { m_fio.join(); }
    TCargaDasFontes(const TCargaDasFontes&) = delete;
    TCargaDasFontes& operator=(const TCargaDasFontes&) = delete;

private:
    std::thread m_fio;
};

int g_recusaInicio = 0;
constexpr int kEsperaTarefasAoSairMs = 5000;
}

int CodigoRecusaInicio()
{
    return g_recusaInicio;
}
void DefinirRecusaInicio(int codigo)
{
    g_recusaInicio = codigo;
}

bool IniciarPrograma(QApplication& app, const QString& nomeExecutavel, InstanciaUnica& instancia,
                     std::unique_ptr<TDados>& dados)
{
    ServicoDialogoQt::TornarPadrao();
    const TCargaDasFontes fontes; // while the database opens
    app.setApplicationName(nomeExecutavel);
    // "--aguardar-instancia": started again by the updater, the previous copy may still be ending.
    const int espera = app.arguments().contains(QStringLiteral("--aguardar-instancia")) ? 15000 : 0;
    if (!instancia.Adquirir(espera)) {
        TDialogo::Mensagem(QStringLiteral("O sistema já está em execução."));
        DefinirRecusaInicio(SaidaJaEmExecucao);
        return false;
    }
    app.setStyleSheet(EstiloSlateClassico());
    ArmarAuxiliaresDeExecucao();
    dados = std::make_unique<TDados>();
    dados->DataModuleCreate();
    if (dados->vFechaPrograma) {
        DefinirRecusaInicio(SaidaSemConexao);
        return false;
    }
    TLog::Info(QStringLiteral("Sessao"), QStringLiteral("inicio"), nomeExecutavel);
    return true;
}

bool EsquemaPermiteIniciar(const QString& programa)
{
    if (TfrmExecute::EmDiaNaConexaoCentral()) return true;
    QString titulo, texto;
    bool pode = false;
    try {
        pode = TfrmExecute::PontoDeVendaPodeIniciar(TfrmExecute::ParametrosCentrais(), &titulo, &texto, QString(),
                                                    false, programa);
    } catch (const std::exception& e) {
        titulo = QStringLiteral("Banco desatualizado");
        texto = QString::fromUtf8(e.what());
    }
    if (pode) return true;
    TDialogo::Avisar(titulo, texto);
    DefinirRecusaInicio(SaidaBancoDesatualizado);
    return false;
}

namespace {
bool g_terminoSolicitado = false;
bool g_auxiliaresArmados = false;
} // namespace

void SolicitarTermino()
{
    g_terminoSolicitado = true;
    // exit() leaves every loop of the thread, the modal ones included.
    if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

bool TerminoSolicitado()
{
    return g_terminoSolicitado;
}

void RedefinirTermino()
{
    g_terminoSolicitado = false;
    g_recusaInicio = 0;
    // QCoreApplication::exit() made while no loop runs leaves Qt's own "quit now" mark set: every
    // loop started afterwards (a modal dialog's too) returns at once, until the application's loop
    // runs. One run of that loop, ended at once, clears it.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || QThread::currentThread()->loopLevel() > 0) return;
    QTimer::singleShot(0, app, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

void ArmarAuxiliaresDeExecucao()
{
    if (g_auxiliaresArmados || !QCoreApplication::instance()) return;
    g_auxiliaresArmados = true;
    const int sair = qEnvironmentVariableIntValue("FISC_SAIR_APOS_MS");
    if (sair > 0) {
        QTimer::singleShot(sair, QCoreApplication::instance(), [] {
            const QString captura = qEnvironmentVariable("FISC_CAPTURA");
            if (!captura.isEmpty()) {
                QString erro;
                if (CapturarJanelaAtiva(captura, &erro))
                    TLog::Info(QStringLiteral("Sessao"), QStringLiteral("captura"), captura);
                else
                    TLog::Aviso(QStringLiteral("Sessao"), QStringLiteral("captura"), erro);
            }
            TLog::Info(QStringLiteral("Sessao"), QStringLiteral("fim pelo tempo"),
                       QString::number(qEnvironmentVariableIntValue("FISC_SAIR_APOS_MS")));
            SolicitarTermino();
        });
    }
    if (qEnvironmentVariableIntValue("FISC_SAIR_NA_PRIMEIRA_PINTURA") > 0) {
        // Ends the run once the first window has been painted (the start-up benchmark's end).
        class PrimeiraPintura : public QObject
        {
        public:
            using QObject::QObject;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() != QEvent::UpdateRequest || m_feito) return false;
                auto* w = qobject_cast<QWidget*>(o);
                if (!w || !w->isWindow() || !w->isVisible()) return false;
                m_feito = true;
                TLog::Info(QStringLiteral("Sessao"), QStringLiteral("primeira janela"), w->objectName());
                // Posted now, it runs after this paint and before what the paint itself posts. The
                // moment goes to standard error (wall-clock microseconds), the benchmark's measure
                // of the start to the first window apart from the program's end.
                QTimer::singleShot(0, qApp, [] {
                    const auto agora = std::chrono::system_clock::now().time_since_epoch();
                    std::fprintf(stderr, "primeira pintura: %lld\n",
                                 static_cast<long long>(
                                     std::chrono::duration_cast<std::chrono::microseconds>(agora).count()));
                    std::fflush(stderr);
                    SolicitarTermino();
                });
                return false;
            }

        private:
            bool m_feito = false;
        };
        QCoreApplication::instance()->installEventFilter(new PrimeiraPintura(QCoreApplication::instance()));
    }
    const QString teclas = qEnvironmentVariable("FISC_TECLAS");
    if (!teclas.isEmpty()) {
        QString erro;
        if (!TReproducaoTeclas::IniciarDeArquivo(teclas, &erro))
            TLog::Aviso(QStringLiteral("Sessao"), QStringLiteral("teclas"), erro);
    }
}

int ExecutarLaco(QApplication& app)
{
    ArmarAuxiliaresDeExecucao();
    const int codigo = g_terminoSolicitado ? 0 : app.exec();
    // Background searches and checks still running hold the data module and post their answers to
    // the application: they end here, while both still exist, not while the program is torn down.
    QThreadPool::globalInstance()->waitForDone(kEsperaTarefasAoSairMs);
    return g_recusaInicio != 0 ? g_recusaInicio : codigo;
}
