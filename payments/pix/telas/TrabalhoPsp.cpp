/*
 * Runs a screen's slow calls on one worker thread and brings their continuations back to the
 * screen. Executar queues a closure in m_fila; laco takes it out, runs the task and the closure
 * then moves the continuation to m_prontas. Drenar empties that second queue, called by a queued
 * event on the screen's loop or directly by Aguardar. m_trava guards both queues and the two
 * flags, while m_pendentes has no lock because only the screen's thread changes it.
 */
#include "payments/pix/telas/TrabalhoPsp.h"

#include "common/base/Falhas.h"

#include <QMetaObject>
#include <QPointer>

TTrabalhoPsp::TTrabalhoPsp()
{
    m_thread = std::thread([this] { laco(); });
}

TTrabalhoPsp::~TTrabalhoPsp()
{
    {
        std::lock_guard lk(m_trava);
        m_fim = true;
        m_fila.clear();
    }
    m_cv.notify_all();
    m_thread.join();
}

void TTrabalhoPsp::laco()
{
    for (;;) {
        std::function<void()> t;
        {
            std::unique_lock lk(m_trava);
            m_cv.wait(lk, [this] { return m_fim || !m_fila.empty(); });
            if (m_fim) return;
            t = std::move(m_fila.front());
            m_fila.pop_front();
            m_rodando = true;
        }
        try {
            t();
        } catch (...) {
            // A task reports its own outcome; one that raises anyway must not end the worker.
            IgnorarFalha(QStringLiteral("PIX"), QStringLiteral("chamada ao PSP"));
        }
        {
            std::lock_guard lk(m_trava);
            m_rodando = false;
        }
        m_cvLivre.notify_all();
    }
}

void TTrabalhoPsp::Executar(QObject* contexto, std::function<void()> tarefa, std::function<void()> depois)
{
    ++m_pendentes;
    QPointer<QObject> alvo(contexto);
    auto tudo = [this, alvo, tarefa = std::move(tarefa), depois = std::move(depois)]() mutable {
        tarefa();
        {
            std::lock_guard lk(m_trava);
            m_prontas.push_back(std::move(depois));
        }
        // The screen's loop runs the continuation; Aguardar runs it itself when it waits.
        if (alvo)
            QMetaObject::invokeMethod(
                alvo.data(), [this] { Drenar(); }, Qt::QueuedConnection);
    };
    {
        std::lock_guard lk(m_trava);
        m_fila.push_back(std::move(tudo));
    }
    m_cv.notify_one();
}

void TTrabalhoPsp::Drenar()
{
    for (;;) {
        std::function<void()> d;
        {
            std::lock_guard lk(m_trava);
            if (m_prontas.empty()) return;
            // Taken out under the lock but run outside it, because a continuation may call
            // Executar, which locks m_trava again.
            d = std::move(m_prontas.front());
            m_prontas.pop_front();
        }
        // Counted down first, so Ocupado no longer counts this task while its own continuation
        // runs.
        --m_pendentes;
        if (d) d();
    }
}

void TTrabalhoPsp::Aguardar(QObject*)
{
    while (m_pendentes > 0) {
        {
            std::unique_lock lk(m_trava);
            m_cvLivre.wait(lk, [this] { return !m_prontas.empty() || (m_fila.empty() && !m_rodando); });
        }
        Drenar();
    }
}
