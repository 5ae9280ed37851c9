#pragma once
// The sales-force app's database (MariaDB/MySQL) as the back office reaches it: the connection
// ConexaoAPP, configured from the settings CONFIG.SERVIDOR_APP ("host" or "host:port"),
// USUARIO_APP, SENHA_APP and DATABASE_APP (the last three kept in protected form, read back through
// the credentials' protection). A connection failure is raised with a message the user
// understands (wrong user or password, server down, unknown database); the password is never
// written to the log or into a message.
#include "common/base/FiscException.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

class QSqlQuery;
class TDados;

// A failure on the app's side: the connection or one of its statements.
class EDadosWeb : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

struct TConfigApp
{
    QString servidor; // host name or address, without the port
    int porta = 3306;
    QString usuario, senha, database;

    bool Preenchida() const { return !servidor.trimmed().isEmpty() && !database.trimmed().isEmpty(); }
    // "host" or "host:port" (an IPv6 address in brackets: "[::1]:3307"); the port is 3306 when
    // absent. False (the settings left unchanged) for a port that is not a number from 1 to 65535.
    bool DefinirServidor(const QString& texto);
};

class TDadosWeb
{
public:
    // Seconds a connection attempt may take before it gives up.
    static constexpr int kTempoConexao = 3;

    TDadosWeb();
    ~TDadosWeb();
    TDadosWeb(const TDadosWeb&) = delete;
    TDadosWeb& operator=(const TDadosWeb&) = delete;

    // The app's settings from CONFIG. Values that cannot be read back are empty.
    static TConfigApp LerConfig(TDados& dados);
    // Settings for the next Reconectar (the connection is closed).
    void Configurar(const TConfigApp& config);
    // Reads the settings from CONFIG and configures the connection with them.
    void Configurar(TDados& dados);
    const TConfigApp& Config() const { return m_config; }

    // Closes the connection and opens it again; true when it is connected afterwards. Raises
    // EDadosWeb with the user's message when the settings are missing or the server refuses.
    bool Reconectar();
    void Fechar();
    bool Conectado() const;
    QSqlDatabase ConexaoAPP() const;

    // Remote transaction of one business step (statements outside one are committed at once).
    void IniciarTransacao();
    void Commit();
    void Rollback();

    // Runs one statement with bound parameters; raises EDadosWeb with `contexto` and the server's
    // text on failure. DECIMAL columns arrive as exact text (Currency::fromVariant reads them).
    QSqlQuery Executa(const QString& sql, const QVariantList& params = {}, const QString& contexto = {}) const;

    // The user's text for a failure of the app's server (error code of the client library).
    static QString MensagemErro(const QSqlError& erro);

private:
    QString m_nome;
    TConfigApp m_config;
};
