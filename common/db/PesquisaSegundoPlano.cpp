#include "common/db/PesquisaSegundoPlano.h"

#include "common/db/ColunasConsulta.h"
#include "common/db/TransacaoDados.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>

#include <atomic>
#include <exception>

namespace {
std::atomic<quint64> g_conexoes{0};
}

struct TPesquisaSegundoPlano::TEstado
{
    bool vivo = true;
    quint64 geracao = 0;
    int pendentes = 0;
};

TPesquisaSegundoPlano::TPesquisaSegundoPlano() : m_estado(std::make_shared<TEstado>()) {}

TPesquisaSegundoPlano::~TPesquisaSegundoPlano()
{
    m_estado->vivo = false; // answers still on their way find nobody to deliver to
}

void TPesquisaSegundoPlano::Iniciar(const QString& conexao, const QString& sql, const QVariantList& valores,
                                    TEntrega entregar)
{
    const std::shared_ptr<TEstado> estado = m_estado;
    const quint64 geracao = ++estado->geracao;
    ++estado->pendentes;
    QThreadPool::globalInstance()->start([conexao, sql, valores, geracao, estado, entregar = std::move(entregar)] {
        QVector<QSqlRecord> linhas;
        QString erro;
        const QString nome = conexao + QStringLiteral("_pesquisa_") + QString::number(++g_conexoes);
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(conexao, nome);
            db.setNumericalPrecisionPolicy(QSql::HighPrecision);
            try {
                if (!db.open()) throw ErroBanco(db.lastError());
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (!q.prepare(sql)) throw ErroBanco(q.lastError());
                for (const QVariant& v : valores) q.addBindValue(v);
                if (!q.exec()) throw ErroBanco(q.lastError());
                const TColunasConsulta colunas(q);
                while (q.next()) linhas.push_back(colunas.Linha(q));
            } catch (const std::exception& e) {
                erro = QString::fromUtf8(e.what());
                linhas.clear();
            }
            if (db.isOpen()) {
                db.commit();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(nome);
        // Handed back to the application's thread, where the list may be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [estado, geracao, entregar, linhas = std::move(linhas), erro] {
                if (!estado->vivo) return;
                --estado->pendentes;
                if (geracao != estado->geracao) return; // a newer search was started meanwhile
                entregar(linhas, erro);
            },
            Qt::QueuedConnection);
    });
}

int TPesquisaSegundoPlano::Pendentes() const
{
    return m_estado->pendentes;
}

bool TPesquisaSegundoPlano::Aguardar(int ms)
{
    QElapsedTimer t;
    t.start();
    while (m_estado->pendentes > 0) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThreadPool::globalInstance()->waitForDone(5);
    }
    return true;
}
