#pragma once
// Reads through statements prepared once per connection and run again with new parameters.
//
// Preparing a statement costs the engine more than running a short one, and code on the counter's
// path runs the same few reads for every document. Qt's Firebird driver cannot keep a prepared
// query for later: a query ties itself to the transaction it was prepared in, so a SELECT run
// again keeps reading the snapshot of its first run, an INSERT prepared outside the connection's
// transaction runs outside it, and any of them run again after that transaction ended fails
// ("invalid transaction handle"). The cache therefore keeps statements of its own, prepared with
// the client library on the connection's own attachment, one cache per connection (its entries
// keyed by the SQL text, at most kCapacidade, the least recently used dropped first). It lives
// with the connection's driver and is emptied when the connection is closed or opened again, so
// no statement outlives the attachment it was prepared on.
//
// A TLeituraPreparada is one read: its statements run in a read-only transaction of its own,
// ended with the read: read committed (each statement sees what was committed before it started,
// as a statement of the driver outside a transaction does) or, when asked, one snapshot for all
// of them (as a unit of work of the driver's own sees the database); a read committed one made
// while a TLeituraMantida keeps a transaction for the connection reads in that one (below). When
// the connection has a transaction open, the read goes through the driver instead, inside that
// transaction (so it sees the caller's uncommitted writes): the same rows, prepared each time.
//
// Values come as the driver gives them in high precision: whole numbers as int (SMALLINT,
// INTEGER) or qlonglong (BIGINT), NUMERIC and DECIMAL as the text of the driver's double (the
// stored integer times ten to the scale: "25", "-1234567.8900000001", which Currency::fromVariant
// rounds back to the amount), dates and times as QDate, QTime and QDateTime, text columns as
// QString (CHAR padded as stored), blobs as QByteArray (text blobs in UTF-8), BOOLEAN as bool,
// floating point as double; a null as a null QVariant of the column's type.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <cstddef>
#include <vector>

// Rows of one query, every row read: the columns' names (as the engine names them: aliases, or the
// column's own name, in capitals) and the values by position.
class TLinhasLidas
{
public:
    TLinhasLidas() = default;
    TLinhasLidas(QStringList nomes, std::vector<QVariantList> linhas)
        : m_nomes(std::move(nomes)), m_linhas(std::move(linhas))
    {}

    const QStringList& Nomes() const { return m_nomes; }
    int Colunas() const { return int(m_nomes.size()); }
    std::size_t size() const { return m_linhas.size(); }
    bool empty() const { return m_linhas.empty(); }
    const QVariantList& operator[](std::size_t linha) const { return m_linhas[linha]; }
    // The column's position (names compared without case), -1 when the query has none of that name.
    int Coluna(const QString& nome) const;
    // The value of a column of a row; an invalid QVariant when the row or the column does not exist.
    QVariant Valor(std::size_t linha, const QString& coluna) const;
    QVariant Valor(std::size_t linha, int coluna) const;

private:
    QStringList m_nomes;
    std::vector<QVariantList> m_linhas;
};

class TLeituraPreparada
{
public:
    // Statements a connection keeps prepared.
    static constexpr int kCapacidade = 64;

    enum class TVisao { CadaComando, UmaFotografia };

    // `db` must be open (ErroBanco otherwise) and stay so while the read lasts.
    explicit TLeituraPreparada(const QSqlDatabase& db, TVisao visao = TVisao::CadaComando);
    // Ends the read's own transaction.
    ~TLeituraPreparada();
    TLeituraPreparada(const TLeituraPreparada&) = delete;
    TLeituraPreparada& operator=(const TLeituraPreparada&) = delete;

    // Every row of a SELECT (parameters marked "?" bound in order). Raises ErroBanco with the
    // engine's text when the statement cannot be prepared or run.
    TLinhasLidas Consultar(const QString& sql, const QVariantList& parametros = {});
    // The first column of the first row (an invalid QVariant when there is no row).
    QVariant Valor(const QString& sql, const QVariantList& parametros = {});

    // False when the connection had a transaction open: the read goes through the driver.
    bool PeloCache() const { return m_propria != 0; }

    // Statements prepared so far in the cache of `db`'s connection since it was opened (tests and
    // diagnostics); 0 when it has none.
    static int Preparacoes(const QSqlDatabase& db);

private:
    QSqlDatabase m_db;
    unsigned int m_propria = 0; // the read's own transaction (client handle), 0 through the driver
    bool m_mantida = false;     // m_propria is a TLeituraMantida's, ended by it
};

// A read-committed transaction of a connection kept for the reads that follow one another (a
// program's start, up to its first window): every TLeituraPreparada of the default kind made on
// that connection while it lives reads in it instead of a transaction of its own, which it leaves
// open. Each statement of such a read still sees what was committed before it started, as it would
// in a transaction of its own, so the rows are the same; what it saves is the start and end of a
// transaction per read, forced writes of pages every connection shares (the header page when one
// starts; the transactions page, which the engine writes as a read-only read-committed transaction
// starts, and which this one, not marked read-only, writes when it ends). It only ever runs a
// read's SELECTs. A read made while the connection's driver has a transaction open still goes
// through the driver. Only the first keeper of a connection keeps one; another made while it lives
// keeps nothing. Ended (committed) by Encerrar or the destructor, which must come before the
// connection is closed (the engine does not detach an attachment with a transaction open).
class TLeituraMantida
{
public:
    // `db` must be open (ErroBanco otherwise).
    explicit TLeituraMantida(const QSqlDatabase& db);
    ~TLeituraMantida();
    TLeituraMantida(const TLeituraMantida&) = delete;
    TLeituraMantida& operator=(const TLeituraMantida&) = delete;

    // Ends the kept transaction (nothing when it has none or it has been ended).
    void Encerrar();
    // True while it keeps a transaction for the reads of its connection.
    bool Mantendo() const { return m_transacao != 0; }

private:
    QSqlDatabase m_db;
    unsigned int m_anexo = 0;
    unsigned int m_transacao = 0;
};

// A statement of the program that gives at most one row, run inside a transaction the caller holds,
// through the connection's cache: prepared once per connection, then one exchange with the server
// per run (the row comes back in the answer). `transacao` is the client's handle of a transaction
// the driver keeps for the caller (TransacaoDados::TransacaoCliente()): the statement's writes are
// that transaction's, committed or undone with it, and it sees the transaction's earlier writes.
// For EXECUTE PROCEDURE (its output), INSERT, UPDATE and DELETE (the values of RETURNING, if any), a
// SELECT of one row (a second row is the engine's error) and EXECUTE BLOCK: the engine runs a block
// with output as a SELECT, so it must SUSPEND its one row (without it the answer is empty). Values as
// TLeituraPreparada gives them; failures raise ErroBanco with the engine's text (a lock conflict
// and a duplicate key told apart). Parameters go as text, but a blob parameter gets a blob of the
// value's bytes made in the transaction (texts of any length; other parameters at most 32 KB).
class TComandoNaTransacao
{
public:
    // `db` must be open and `transacao` one of its transactions, alive while the object is used.
    TComandoNaTransacao(const QSqlDatabase& db, unsigned int transacao);

    // The row the statement gives (empty when it gives none).
    QVariantList Executar(const QString& sql, const QVariantList& parametros = {});

private:
    QSqlDatabase m_db;
    unsigned int m_transacao = 0;
};

// The client library's handle of a driver connection's attachment, 0 when it has none.
unsigned int AnexoDoCliente(const QSqlDatabase& db);
