#pragma once
#include "common/base/FiscException.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QSqlDatabase;

// A thin layer over the Firebird client library for what Qt's driver does not offer:
// transactions that do not wait on a locked row (or wait a bounded time), statement texts
// executed as they are (with the server's full error text, one message per line), and the
// services interface (backup and restore run inside this process, so they also work on a
// file the program itself holds open in embedded mode).

// Where and how to connect.
struct FbParametros
{
    QString host;    // empty: the file is opened by the embedded engine
    int porta = 0;   // 0: the default port
    QString arquivo; // database path (or alias) as the server sees it
    QString usuario = QStringLiteral("SYSDBA");
    QString senha;
    QString charset = QStringLiteral("UTF8");
    // Forced writes of the database file: -1 leaves the file's setting, 0 turns them off, 1 on
    // (a setting kept in the file; off only for throwaway databases).
    int escritaForcada = -1;

    // Connection string for the client library: "host/port:file", "host:file" or "file".
    QString Alvo() const;
    // Service manager name: "host/port:service_mgr" or "service_mgr".
    QString AlvoServicos() const;
    // A target as the client library names it ("host/port:file", "host:file" or "file"), split
    // into its parts (user and password left as their defaults).
    static FbParametros DeAlvo(const QString& alvo);
    // The parameters of an open (or configured) Qt connection; a database name of the form
    // "host/port:file" or "host:file" is split into its parts.
    static FbParametros De(const QSqlDatabase& db);
    // The same parameters pointing at another database file.
    FbParametros ComArquivo(const QString& outro) const
    {
        FbParametros p = *this;
        p.arquivo = outro;
        return p;
    }
};

// A failure reported by the client library: the interpreted status vector, one message a line.
class FbErro : public EFiscException
{
public:
    FbErro(const QString& texto, long codigo, int sqlcode) : EFiscException(texto), m_codigo(codigo), m_sqlcode(sqlcode)
    {}
    const QString& Texto() const { return Message(); }
    long Codigo() const { return m_codigo; } // the first GDS code of the status vector
    int SqlCode() const { return m_sqlcode; }
    // True for a lock conflict (update conflict, deadlock or lock time-out).
    bool EhConflitoDeTrava() const;

private:
    long m_codigo;
    int m_sqlcode;
};

class FbConexao
{
public:
    FbConexao() = default;
    ~FbConexao();
    FbConexao(const FbConexao&) = delete;
    FbConexao& operator=(const FbConexao&) = delete;

    void Abrir(const FbParametros& p); // throws FbErro
    // Works on the attachment of an open driver connection instead of one of its own: transactions
    // and statements of its own on that attachment, which it never detaches. False (and nothing
    // changed) when the connection has no attachment of the client's at hand.
    bool Adotar(const QSqlDatabase& db);
    // Whether this is usable for `db`: its own attachment, or the one `db` has now (a connection
    // closed and opened again has another).
    bool ServePara(const QSqlDatabase& db) const;
    void Fechar() noexcept;
    bool Aberta() const { return m_handle != 0; }
    const FbParametros& Parametros() const { return m_param; }

    // Runs one statement in a transaction of its own (read committed, waiting) and commits it;
    // on failure the transaction is rolled back and FbErro thrown.
    void ExecutarComCommit(const QString& sql, const QStringList& parametros = {});

    unsigned int* HandlePtr() { return &m_handle; }

private:
    unsigned int m_handle = 0;
    bool m_adotada = false;
    FbParametros m_param;
};

class FbTransacao
{
public:
    struct Opcoes
    {
        bool somenteLeitura = false;
        bool espera = true;    // false: a locked row fails at once ("nowait")
        int tempoTravaSeg = 0; // with espera: give up after this many seconds (0: wait for ever)
    };

    explicit FbTransacao(FbConexao& c);
    FbTransacao(FbConexao& c, Opcoes o);
    ~FbTransacao(); // rolls back an active transaction, ignoring errors
    FbTransacao(const FbTransacao&) = delete;
    FbTransacao& operator=(const FbTransacao&) = delete;

    void Iniciar();
    void Commit();
    void Rollback() noexcept;
    bool Ativa() const { return m_handle != 0; }

    unsigned int* HandlePtr() { return &m_handle; }

    // Executes one statement; every parameter (marked "?" in the text) is bound as text.
    void Executar(const QString& sql, const QStringList& parametros = {});
    // Executes a query and returns its rows, every column as text (a null column is a null
    // QString). Text parameters as in Executar. At most `limite` rows (0: all).
    QList<QStringList> Consultar(const QString& sql, const QStringList& parametros = {}, int limite = 0);
    // The first column of the first row as text (null when there is no row or it is null).
    QString ConsultarValor(const QString& sql, const QStringList& parametros = {});

private:
    FbConexao& m_conexao;
    Opcoes m_opcoes;
    unsigned int m_handle = 0;
};

// A statement prepared once on a connection and executed many times, each time inside the
// caller's transaction: for the hot paths where preparing again would cost as much as running.
// Parameters are bound as text; numbers and texts come back as text (dates in the client
// library's own text form). Must not outlive its connection.
class FbComando
{
public:
    FbComando(FbConexao& c, const QString& sql);
    ~FbComando();
    FbComando(const FbComando&) = delete;
    FbComando& operator=(const FbComando&) = delete;

    // Runs the statement in `t` (started when not active; prepared on the first run) and returns
    // its first row, every column as text (a null column is a null QString); an empty list when
    // it gives no row. An UPDATE ... RETURNING that changes no row gives a row of nulls.
    QStringList Executar(FbTransacao& t, const QStringList& parametros = {});

private:
    void Preparar(FbTransacao& t);

    FbConexao& m_conexao;
    QByteArray m_sql;
    unsigned int m_handle = 0;
    bool m_consulta = false; // a SELECT: fetched through a cursor
    std::vector<char> m_saida;
    std::vector<std::vector<char>> m_dados;
    std::vector<short> m_nulos;
};

// Backup and restore through the services interface, reporting the verbose output line by line.
class FbServicos
{
public:
    using Linha = std::function<void(const QString&)>;
    static void Backup(const FbParametros& p, const QString& banco, const QString& arquivoBackup, const Linha& linha);
    static void Restore(const FbParametros& p, const QString& arquivoBackup, const QString& bancoNovo,
                        const Linha& linha);
};
