// The NCM look-up of a receipt's items after a send from the "Contingência" tab: items whose NCM
// the approximate-tax table does not know get a prediction from the NCM classifier, one task of
// the shared pool per item; the answer is applied on the screen thread.
#include "backoffice/nfce/GestaoNFCe.h"

#include "backoffice/nfce/GestaoNFCeInterno.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/PredicaoNCM.h"
#include "common/integracao/ConsultaPredicaoNCM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <memory>
#include <mutex>
#include <set>

using namespace uGestaoNFCe;

namespace {

// The exchanges still running, so that a screen that goes away ends them at once.
struct TConsultasEmCurso
{
    // Taken by the screen thread when a look-up is added or aborted, and by a pool task when it
    // removes its own entry.
    std::mutex m;
    // The set shares ownership with the running task, so an exchange found here under the lock
    // stays alive while Abortar is called on it.
    std::set<std::shared_ptr<integracao::TConsultaPredicaoNCM>> ativas;
};

// The static is built on first use, and the language makes that first use thread-safe, so the set
// exists whichever thread asks first.
TConsultasEmCurso& emCurso()
{
    static TConsultasEmCurso c;
    return c;
}

} // namespace

void TGestaoNFCe::VerificarNCMItens(int cupom)
{
    if (cupom <= 0) return;
    try {
        // Codes by item, read in one statement; an item missing from the map gives an empty text
        // below.
        QHash<int, QString> ncms;
        QSqlQuery q = Executa(m_dados.Conexao(), QStringLiteral("SELECT CODIGO, NCM FROM NFCE_DETALHE WHERE FKVENDA = ?"),
                              {cupom});
        while (q.next()) ncms.insert(Inteiro(q.value(0)), q.value(1).toString().trimmed());
        // Frees the cursor before the loop runs more statements on the same connection.
        q.finish();
        for (const TItemNFCe& i : Itens(cupom)) {
            QString ncm = ncms.value(i.Codigo);
            // An item without NCM is checked as "333333", and so goes to the classifier unless the
            // table holds that code.
            if (ncm.isEmpty()) ncm = QStringLiteral("333333");
            const bool conhecido =
                !Primeira(m_dados.Conexao(), QStringLiteral("SELECT CODIGO FROM IBPT WHERE CODIGO = ?"), {ncm})
                     .isEmpty();
            // This only starts the look-up. The answers arrive later through the event loop, after
            // this method has returned.
            if (!conhecido) ObterNCMProduto(i.Descricao, i.Produto);
        }
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("verificar NCM dos itens"), QString::fromUtf8(e.what()));
    }
}

void TGestaoNFCe::ObterNCMProduto(const QString& ADescricao, int produto)
{
    const QString descricao = ADescricao.trimmed();
    // Tested before the counter rises, so a refused item never leaves the wait window open.
    if (descricao.isEmpty() || produto <= 0) return;
    integracao::TConfigPredicaoNCM config = LerConfigPredicaoNCM(m_dados);
    if (m_servicos.PrepararPredicaoNCM) m_servicos.PrepararPredicaoNCM(config);
    // One wait window while any look-up runs; it closes with the last one.
    if (m_ncmPendentes == 0 || !m_esperaNCM) m_esperaNCM = TDialogo::Espera(QStringLiteral("Aguarde pesquisando NCM..."));
    // One count per started task, taken back by the queued answer. Three unknown items raise it to
    // 3, and the window closes when the third answer brings it to 0. Only the screen thread
    // touches it, so it needs no lock.
    ++m_ncmPendentes;
    auto consulta =
        std::make_shared<integracao::TConsultaPredicaoNCM>(config, integracao::TChamadorPredicaoNCM::NFCe);
    {
        std::lock_guard<std::mutex> g(emCurso().m);
        emCurso().ativas.insert(consulta);
    }
    QPointer<TGestaoNFCe> eu(this);
    const QString texto = integracao::TConsultaPredicaoNCM::NormalizarTexto(descricao);
    QThreadPool::globalInstance()->start([consulta, texto, produto, eu] {
        // The lock is not held during the exchange; otherwise AbortarConsultasNCM would have to
        // wait for the very call it wants to end.
        const integracao::TRespostaPredicaoNCM r = consulta->Consultar(texto);
        {
            std::lock_guard<std::mutex> g(emCurso().m);
            emCurso().ativas.erase(consulta);
        }
        // A Qt database connection may be used only in the thread that made it, so the answer is
        // queued to the application object's thread instead of being applied here.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [eu, r, produto] {
                // The screen may have been destroyed while the answer was under way; the guarded
                // pointer is then null.
                if (!eu) return;
                QString erro = r.erro;
                if (r.ok) {
                    try {
                        QSqlDatabase db = eu->m_dados.Conexao();
                        // Only a code the approximate-tax table knows is stored.
                        if (Primeira(db, QStringLiteral("SELECT CODIGO FROM IBPT WHERE CODIGO = ?"), {r.ncm}).isEmpty()) {
                            erro = QStringLiteral("NCM %1 não encontrado na tabela IBPT.").arg(r.ncm);
                        } else {
                            TransacaoDados t(db);
                            Executa(db, QStringLiteral("UPDATE PRODUTO SET NCM = ? WHERE CODIGO = ?"), {r.ncm, produto});
                            t.Confirma();
                            TLog::Info(kModulo, QStringLiteral("NCM previsto gravado"),
                                       QString::number(produto) + QStringLiteral(" | ") + r.ncm);
                        }
                    } catch (const std::exception& e) {
                        erro = QString::fromUtf8(e.what());
                    }
                }
                // Reached on success and on failure alike, because the exceptions above are
                // caught. An answer that skipped it would keep the window open.
                if (--eu->m_ncmPendentes <= 0) {
                    eu->m_ncmPendentes = 0;
                    eu->m_esperaNCM.reset();
                }
                if (!erro.isEmpty()) {
                    TLog::Aviso(kModulo, QStringLiteral("consulta de NCM"), QString::number(produto) +
                                                                                QStringLiteral(" | ") + erro);
                    TDialogo::Erro(QStringLiteral("NCM"), QStringLiteral("Erro ao consultar NCM:\n\n") + erro);
                }
            },
            Qt::QueuedConnection);
    });
}

// Waits on the screen thread while handling its events. The answers that lower the counter are
// queued events, so a plain sleep would run until the time limit. True means nothing is pending.
bool TGestaoNFCe::AguardarNCM(int ms)
{
    QElapsedTimer t;
    t.start();
    while (m_ncmPendentes > 0) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// The lock is held for the whole loop, so a finishing task cannot erase its entry during the
// iteration. Entries are not removed here; each task does that once Consultar returns.
void AbortarConsultasNCM()
{
    std::lock_guard<std::mutex> g(emCurso().m);
    for (const auto& c : emCurso().ativas) c->Abortar();
}
