/*
 * Runs database searches and callers' own works on thread-pool workers and hands each outcome back
 * through the event loop of the application's thread. Iniciar wraps a query as a work for
 * Executar, which passes it to IniciarTarefa, where each start takes a new geracao number. Worker
 * and delivery compare their own number with the current one to learn whether they were overtaken.
 * The tasks share ownership of TEstado, so it stays valid after the search object is destroyed.
 */
#include "common/db/PesquisaSegundoPlano.h"

#include "common/db/ColunasConsulta.h"
#include "common/db/TransacaoDados.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <mutex>

namespace {
// Qt connection names are global to the process, so one counter serves all objects: clones of
// "main" become "main_pesquisa_1", "main_pesquisa_2" and never replace one another.
std::atomic<quint64> g_conexoes{0};
constexpr int kLinhasEntreTestes = 64; // rows read between two looks at whether the search was overtaken
} // namespace

struct TPesquisaSegundoPlano::TEstado
{
    // Read by the workers; written on the application's thread.
    std::atomic<quint64> geracao{0};
    // Falls when the worker is done with its connection, whereas pendentes falls later, when the
    // queued answer is handled.
    std::atomic<int> emCurso{0};
    std::atomic<quint64> concluidas{0};
    // Only on the application's thread.
    bool vivo = true;
    int pendentes = 0;
    // One search at a time: whether a worker runs and the search waiting for it.
    bool umaPorVez = false;
    // Guards ocupado and proxima, which both the starting thread and the worker change.
    std::mutex mutex;
    bool ocupado = false;
    std::function<void()> proxima;
};

TPesquisaSegundoPlano::TPesquisaSegundoPlano(bool umaPorVez) : m_estado(std::make_shared<TEstado>())
{
    m_estado->umaPorVez = umaPorVez;
}

TPesquisaSegundoPlano::~TPesquisaSegundoPlano()
{
    m_estado->vivo = false; // answers still on their way find nobody to deliver to
    ++m_estado->geracao;    // and works still reading stop
}

void TPesquisaSegundoPlano::Iniciar(const QString& conexao, const QString& sql, const QVariantList& valores,
                                    TEntrega entregar)
{
    Executar<QVector<QSqlRecord>>(
        conexao,
        [sql, valores](QSqlDatabase& db, const TSuperada& superada) {
            QVector<QSqlRecord> linhas;
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // A throw here ends up as the `erro` text through the catch in IniciarTarefa.
            if (!q.prepare(sql)) throw ErroBanco(q.lastError());
            for (const QVariant& v : valores) q.addBindValue(v);
            if (!q.exec()) throw ErroBanco(q.lastError());
            const TColunasConsulta colunas(q);
            int n = 0;
            while (q.next()) {
                linhas.push_back(colunas.Linha(q));
                // Looks after rows 64, 128 and so on. The partial list returned after a break is
                // not delivered, because its geracao is already old.
                if (++n % kLinhasEntreTestes == 0 && superada()) break;
            }
            return linhas;
        },
        [entregar = std::move(entregar)](QVector<QSqlRecord> linhas, const QString& erro) { entregar(linhas, erro); });
}

// Must be called on the application's thread, because pendentes is a plain int without a lock.
void TPesquisaSegundoPlano::IniciarTarefa(const QString& conexao, int esperaMs,
                                          std::function<void(QSqlDatabase&, const TSuperada&)> trabalho,
                                          std::function<void(const QString&)> entregar)
{
    const std::shared_ptr<TEstado> estado = m_estado;
    // Taking a number is what overtakes earlier works: when work 2 starts, work 1 finds 2 != 1 and
    // gives up.
    const quint64 geracao = ++estado->geracao;
    ++estado->pendentes;
    ++estado->emCurso;
    std::function<void()> corpo = [conexao, esperaMs, geracao, estado, trabalho = std::move(trabalho),
                                   entregar = std::move(entregar)] {
        const TSuperada superada = [estado, geracao] { return estado->geracao.load() != geracao; };
        if (esperaMs > 0) {
            QElapsedTimer espera;
            // Sleeps in 5 ms steps so that an overtaken wait ends early instead of holding its
            // pool thread for the whole pause.
            espera.start();
            while (espera.elapsed() < esperaMs && !superada()) QThread::msleep(5);
        }
        QString erro;
        if (!superada()) { // overtaken while waiting for a thread: no connection opened at all
            const QString nome = conexao + QStringLiteral("_pesquisa_") + QString::number(++g_conexoes);
            {
                QSqlDatabase db = QSqlDatabase::cloneDatabase(conexao, nome);
                db.setNumericalPrecisionPolicy(QSql::HighPrecision);
                try {
                    if (!db.open()) throw ErroBanco(db.lastError());
                    trabalho(db, superada);
                    if (!superada()) ++estado->concluidas;
                } catch (const std::exception& e) {
                    erro = QString::fromUtf8(e.what());
                }
                if (db.isOpen()) {
                    db.commit();
                    db.close();
                }
            }
            // Comes after the inner block because Qt wants no QSqlDatabase object of that name
            // alive when the connection is removed.
            QSqlDatabase::removeDatabase(nome);
        }
        // Handed back to the application's thread, where the list may be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [estado, geracao, entregar, erro] {
                if (!estado->vivo) return;
                // Counted down before the geracao test, so overtaken answers also count as
                // answered and Aguardar can reach zero.
                --estado->pendentes;
                if (geracao != estado->geracao.load()) return; // a newer search was started meanwhile
                entregar(erro);
            },
            Qt::QueuedConnection);
        --estado->emCurso;
    };
    if (!estado->umaPorVez) {
        QThreadPool::globalInstance()->start(std::move(corpo));
        return;
    }
    {
        std::lock_guard<std::mutex> trava(estado->mutex);
        if (estado->ocupado) {
            // Its body will not run, so the two counts it would have lowered are lowered here.
            if (estado->proxima) { // the search still waiting is dropped unrun
                --estado->pendentes;
                --estado->emCurso;
            }
            estado->proxima = std::move(corpo);
            return;
        }
        estado->ocupado = true;
    }
    QThreadPool::globalInstance()->start([estado, corpo = std::move(corpo)]() mutable {
        for (;;) {
            corpo();
            // Finding no successor and clearing ocupado happen under one lock. Otherwise a search
            // stored between the two steps would wait with no worker to take it.
            std::lock_guard<std::mutex> trava(estado->mutex);
            if (!estado->proxima) {
                estado->ocupado = false;
                return;
            }
            corpo = std::move(estado->proxima);
            estado->proxima = nullptr;
        }
    });
}

int TPesquisaSegundoPlano::Pendentes() const
{
    return m_estado->pendentes;
}

quint64 TPesquisaSegundoPlano::Concluidas() const
{
    return m_estado->concluidas.load();
}

bool TPesquisaSegundoPlano::Aguardar(int ms)
{
    QElapsedTimer t;
    t.start();
    // Events must be processed here, since pendentes falls only inside the queued deliveries.
    while (m_estado->pendentes > 0) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThreadPool::globalInstance()->waitForDone(5);
    }
    return true;
}

// Polls emCurso rather than pendentes, because no queued delivery runs during this wait. It
// returns after `ms` even if a worker is still busy.
void TPesquisaSegundoPlano::Encerrar(int ms)
{
    m_estado->vivo = false;
    ++m_estado->geracao;
    QElapsedTimer t;
    t.start();
    while (m_estado->emCurso.load() > 0 && t.elapsed() < ms) QThread::msleep(2);
}
