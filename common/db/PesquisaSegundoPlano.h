#pragma once
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>

// A list's searches off the screen's thread: each one runs on a clone of the given connection in
// the global thread pool (its own connection, opened, used and dropped by the task on its thread)
// and its result comes back on the application's thread. Only the newest search is delivered: an
// answer overtaken by a later search is dropped, so a slow earlier search never overwrites a later
// one; a search overtaken before it starts never opens its connection, and one overtaken while it
// reads stops reading. Nothing is delivered once this object is gone.
class TPesquisaSegundoPlano
{
public:
    // The rows read (columns taken once per query, so the driver is not asked per row) or, on a
    // failure, no rows and the error's text.
    using TEntrega = std::function<void(const QVector<QSqlRecord>& linhas, const QString& erro)>;
    // True once a newer search has been started (or this object is closing): a work stops early.
    using TSuperada = std::function<bool()>;

    // `umaPorVez`: the searches of this object run one after the other on one worker at a time; a
    // search started while another runs waits for it, and replaces a search still waiting (which is
    // then dropped without being run), so quick typing runs at most the running and the newest.
    explicit TPesquisaSegundoPlano(bool umaPorVez = false);
    ~TPesquisaSegundoPlano();
    TPesquisaSegundoPlano(const TPesquisaSegundoPlano&) = delete;
    TPesquisaSegundoPlano& operator=(const TPesquisaSegundoPlano&) = delete;

    // Starts a search of `sql` with bound `valores` on a clone of the connection `conexao`.
    void Iniciar(const QString& conexao, const QString& sql, const QVariantList& valores, TEntrega entregar);

    // Starts a work of the caller's own on a clone of `conexao`: `trabalho` runs on the worker with
    // that connection (the only thread that uses it) and may stop early once `superada` says so;
    // `entregar` runs on the application's thread with its result, for the newest work only. An
    // exception of the work reaches `entregar` as the error's text with a default result. With
    // `esperaMs` the worker first waits that long (a typist's pause) and is dropped, without opening a
    // connection, when a newer work is started meanwhile.
    template <class R>
    void Executar(const QString& conexao, std::function<R(QSqlDatabase& db, const TSuperada& superada)> trabalho,
                  std::function<void(R resultado, const QString& erro)> entregar, int esperaMs = 0)
    {
        auto resultado = std::make_shared<R>();
        IniciarTarefa(
            conexao, esperaMs,
            [trabalho = std::move(trabalho), resultado](QSqlDatabase& db, const TSuperada& s) {
                *resultado = trabalho(db, s);
            },
            [entregar = std::move(entregar), resultado](const QString& erro) {
                entregar(erro.isEmpty() ? std::move(*resultado) : R(), erro);
            });
    }

    // Searches started and not yet answered (delivered or dropped).
    int Pendentes() const;
    // Lets the answers arrive (events processed) for up to `ms`; false when some are still running.
    bool Aguardar(int ms);
    // Works that ran to their end without being overtaken (a measure of the work done).
    quint64 Concluidas() const;
    // Drops every answer still to come, asks the running works to stop and waits (no events
    // processed) up to `ms` for them to leave their connections.
    void Encerrar(int ms = 5000);

private:
    struct TEstado;
    void IniciarTarefa(const QString& conexao, int esperaMs,
                       std::function<void(QSqlDatabase&, const TSuperada&)> trabalho,
                       std::function<void(const QString& erro)> entregar);
    std::shared_ptr<TEstado> m_estado;
};
