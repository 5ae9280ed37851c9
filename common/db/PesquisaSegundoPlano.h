#pragma once
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>

// A list's searches off the screen's thread: each one runs on a clone of the given connection in
// the global thread pool (its own connection, opened and dropped by the task) and its rows come
// back on the application's thread. Only the newest search is delivered: an answer overtaken by a
// later search is dropped, so a slow earlier search never overwrites a later one. Nothing is
// delivered once this object is gone.
class TPesquisaSegundoPlano
{
public:
    // The rows read (columns taken once per query, so the driver is not asked per row) or, on a
    // failure, no rows and the error's text.
    using TEntrega = std::function<void(const QVector<QSqlRecord>& linhas, const QString& erro)>;

    TPesquisaSegundoPlano();
    ~TPesquisaSegundoPlano();
    TPesquisaSegundoPlano(const TPesquisaSegundoPlano&) = delete;
    TPesquisaSegundoPlano& operator=(const TPesquisaSegundoPlano&) = delete;

    // Starts a search of `sql` with bound `valores` on a clone of the connection `conexao`.
    void Iniciar(const QString& conexao, const QString& sql, const QVariantList& valores, TEntrega entregar);
    // Searches started and not yet answered (delivered or dropped).
    int Pendentes() const;
    // Lets the answers arrive (events processed) for up to `ms`; false when some are still running.
    bool Aguardar(int ms);

private:
    struct TEstado;
    std::shared_ptr<TEstado> m_estado;
};
