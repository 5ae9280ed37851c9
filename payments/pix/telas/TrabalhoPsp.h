#pragma once
// One worker thread for a screen's provider calls: tasks run there one at a time, in order,
// and each one's continuation runs back on the screen's thread. The tasks must not touch the
// database (the connection belongs to the screen's thread).
#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TTrabalhoPsp
{
public:
    TTrabalhoPsp();
    ~TTrabalhoPsp(); // waits for the running task; queued ones are dropped
    TTrabalhoPsp(const TTrabalhoPsp&) = delete;
    TTrabalhoPsp& operator=(const TTrabalhoPsp&) = delete;

    // Runs `tarefa` on the worker; `depois` runs on the thread of `contexto` once it finished.
    void Executar(QObject* contexto, std::function<void()> tarefa, std::function<void()> depois);
    // Tasks given and whose continuation has not run yet (screen's thread only).
    bool Ocupado() const { return m_pendentes > 0; }
    // Blocks until every task finished and their continuations ran (continuations may give
    // further tasks; those are waited for too).
    void Aguardar(QObject* contexto);

private:
    void laco();
    // Runs the continuations of the finished tasks (screen's thread).
    void Drenar();

    std::mutex m_trava;
    std::condition_variable m_cv, m_cvLivre;
    std::deque<std::function<void()>> m_fila;
    std::deque<std::function<void()>> m_prontas; // continuations of finished tasks
    bool m_fim = false;
    bool m_rodando = false;
    int m_pendentes = 0;
    std::thread m_thread; // last: started once everything it uses exists
};
