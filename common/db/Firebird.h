#pragma once
#include <QString>

// Embedded Firebird: the engine library runs inside the program. Its root folder (firebird.conf
// with ServerMode SuperClassic, plugins, messages) lies in "firebird" beside the executable; the
// FIREBIRD variable must point there before the first connection so that several programs can
// open one database file at once. A FIREBIRD already in the environment is replaced; the variable
// FISC_FIREBIRD_RAIZ names another root when one is wanted. Without either root the environment
// is left as it is.
namespace firebird {
void PrepararAmbiente(const QString& pastaExe);
// Creates a new, empty database file (the SQL driver cannot). Throws FbErro.
void CriarArquivo(const QString& arquivo, const QString& usuario, const QString& senha,
                  const QString& servidor = QString(), const QString& porta = QString());
// "host/port:path" for a server, the path alone for the embedded engine.
QString NomeConexao(const QString& servidor, const QString& porta, const QString& caminho);

// Lock time-out of the transactions the SQL driver starts. Qt's Firebird driver starts every
// transaction with the engine's default parameters (wait without limit); this library stands in
// for the client's isc_start_transaction and gives a transaction started without parameters
// the same default (concurrency, write, wait) with a lock time-out: a row another connection
// holds is waited for at most EsperaTrava() seconds, then the statement fails with the engine's
// "lock time-out" (ErroBanco of kind Bloqueio, whose text says another terminal holds the
// data). Transactions started with parameters of their own (FbTransacao) keep them. The time-out
// is FISC_ESPERA_TRAVA_S when set to a positive number, else kEsperaTravaPadrao; 0 from
// DefinirEsperaTrava waits without limit.
inline constexpr int kEsperaTravaPadrao = 20;
int EsperaTrava();
void DefinirEsperaTrava(int segundos);

// The transaction the stand-in above started last on this thread (the client's handles of the
// attachment and of the transaction; both 0 before the first one). Read right after the driver's
// QSqlDatabase::transaction() answered true, it is the driver's new transaction, which the
// client's own calls can then share (ComandosPreparados) while the driver keeps it.
struct TTransacaoIniciada
{
    unsigned int anexo = 0;
    unsigned int transacao = 0;
};
TTransacaoIniciada UltimaTransacaoIniciada();

// While one lives on a thread, the transactions the stand-in starts there without parameters are
// read only and read committed (each statement sees what was committed before it began), for a
// step that only reads: the engine commits such a transaction at its start, so its end writes no
// transaction state to the database (a read-write one writes it even when it changed nothing, a
// page every terminal's transactions share, each write forced to disk on a server).
class SomenteLeitura
{
public:
    SomenteLeitura();
    ~SomenteLeitura();
    SomenteLeitura(const SomenteLeitura&) = delete;
    SomenteLeitura& operator=(const SomenteLeitura&) = delete;

private:
    bool m_antes;
};

// Whether the SQL driver has a transaction open, found out without starting one. While it lives on a
// thread the stand-in starts nothing: it answers the driver's start with an error (the driver's
// QSqlDatabase::transaction() then answers false, its lastError() that text). A driver that has a
// transaction open refuses a second one without asking; DriverSemTransacao() tells the two apart.
class SondagemDeTransacao
{
public:
    SondagemDeTransacao();
    ~SondagemDeTransacao();
    SondagemDeTransacao(const SondagemDeTransacao&) = delete;
    SondagemDeTransacao& operator=(const SondagemDeTransacao&) = delete;
    // True when the driver asked to start one (it had none open).
    bool DriverSemTransacao() const;

private:
    int m_antes;
};
} // namespace firebird
