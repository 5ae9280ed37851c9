/*
 * Holds one named QMYSQL connection to the app's database and turns its failures into messages for
 * the user. Settings come from CONFIG through LerConfig or from the caller, and Configurar stores
 * them after closing the connection. They take effect only at the next Reconectar, which passes
 * them to Qt and opens the connection. Executa and the transaction methods fetch that connection
 * by name from Qt's registry through ConexaoAPP. Failures of the driver or the server go through
 * MensagemErro and leave as EDadosWeb.
 */
#include "backoffice/forcavenda/DadosWeb.h"

#include "common/base/LogOperacao.h"
#include "common/cripto/Crypt.h"
#include "common/dados/CifraCredenciais.h"
#include "common/dados/Dados.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlQuery>

namespace {
const QString kModulo = QStringLiteral("ForcaVenda");

// Qt's connection registry is shared by the whole process, so each TDadosWeb takes its own number
// from this counter; two objects with one name would share a connection.
QAtomicInt g_conexoes;

QString Endereco(const TConfigApp& c)
{
    // An IPv6 address has colons of its own, so it goes back into brackets: "::1" with port 3307
    // reads "[::1]:3307".
    const QString host = c.servidor.contains(QLatin1Char(':')) ? QLatin1Char('[') + c.servidor + QLatin1Char(']')
                                                                : c.servidor;
    return host + QLatin1Char(':') + QString::number(c.porta);
}
} // namespace

// Works on local copies and assigns the members at the end, which is what leaves the settings
// intact on a false return. "db01:3307" gives host "db01" and port 3307. "::1" has two colons and
// no brackets, so the whole text is the host and the port is 3306.
bool TConfigApp::DefinirServidor(const QString& texto)
{
    QString t = texto.trimmed();
    QString host = t;
    QString porta;
    if (t.startsWith(QLatin1Char('['))) {
        const int fim = t.indexOf(QLatin1Char(']'));
        if (fim < 0) return false;
        host = t.mid(1, fim - 1);
        const QString resto = t.mid(fim + 1);
        if (!resto.isEmpty()) {
            if (!resto.startsWith(QLatin1Char(':'))) return false;
            porta = resto.mid(1);
        }
    } else if (t.count(QLatin1Char(':')) == 1) {
        host = t.section(QLatin1Char(':'), 0, 0);
        porta = t.section(QLatin1Char(':'), 1);
    }
    int numero = 3306;
    // A null porta means no separator was found, and the default stays.
    if (!porta.isNull()) {
        bool ok = false;
        numero = porta.trimmed().toInt(&ok);
        if (!ok || numero < 1 || numero > 65535) return false;
    }
    servidor = host.trimmed();
    this->porta = numero;
    return true;
}

TDadosWeb::TDadosWeb() : m_nome(QStringLiteral("ConexaoAPP_%1").arg(g_conexoes.fetchAndAddRelaxed(1) + 1)) {}

TDadosWeb::~TDadosWeb()
{
    Fechar();
    // The handle inside Fechar is gone by now. Queries from Executa and copies from ConexaoAPP
    // must not outlive this object, because Qt cannot release a connection cleanly while they
    // exist.
    if (QSqlDatabase::contains(m_nome)) QSqlDatabase::removeDatabase(m_nome);
}

TConfigApp TDadosWeb::LerConfig(TDados& dados)
{
    TConfigApp c;
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT FIRST 1 SERVIDOR_APP, USUARIO_APP, SENHA_APP, DATABASE_APP FROM CONFIG ORDER BY CODIGO"));
    // Without a CONFIG row the empty settings go back, and Reconectar then reports the server as
    // not configured.
    if (!q.next()) return c;
    const auto decifra = [](const QVariant& v) {
        const QString guardado = v.toString();
        if (guardado.isEmpty()) return QString();
        return TCifraCredenciais::Atual().Decifrar(guardado);
    };
    // The server may be kept in clear (the settings screen) or protected like the others.
    const QString servidor = q.value(0).toString().trimmed();
    const QString host = TCrypt::EhFormaNova(servidor) ? TCifraCredenciais::Atual().Decifrar(servidor) : servidor;
    if (!c.DefinirServidor(host)) {
        TLog::Aviso(kModulo, QStringLiteral("porta do servidor do aplicativo inválida"), host);
        // The text is kept whole and port 0 marks it as invalid, so Reconectar can raise its
        // message about the port instead of the one about missing settings.
        c.servidor = host;
        c.porta = 0;
    }
    c.usuario = decifra(q.value(1)).trimmed();
    // Not trimmed like the user and the database, since spaces can belong to a password.
    c.senha = decifra(q.value(2));
    c.database = decifra(q.value(3)).trimmed();
    return c;
}

void TDadosWeb::Configurar(const TConfigApp& config)
{
    Fechar();
    m_config = config;
}

void TDadosWeb::Configurar(TDados& dados)
{
    Configurar(LerConfig(dados));
}

QString TDadosWeb::MensagemErro(const QSqlError& erro)
{
    bool ok = false;
    const int codigo = erro.nativeErrorCode().toInt(&ok);
    // The server's own text is preferred; the general text stands in when the driver gives none.
    const QString texto = erro.databaseText().trimmed().isEmpty() ? erro.text().trimmed() : erro.databaseText().trimmed();
    // Without a numeric code there is nothing to classify, so the plain text is returned.
    if (!ok) return texto;
    switch (codigo) {
    case 1045:
    case 1698:
        return QStringLiteral("Acesso negado pelo servidor do aplicativo: confira o usuário e a senha nas configurações (%1).")
            .arg(texto);
    case 1044:
    case 1049:
        return QStringLiteral("O banco de dados informado não existe no servidor do aplicativo ou o usuário não tem "
                              "acesso a ele (%1).")
            .arg(texto);
    case 2002:
    case 2003:
    case 2005:
    case 2006:
    case 2013:
        return QStringLiteral("Servidor do aplicativo fora do ar ou inacessível: confira o endereço, a porta e a rede (%1).")
            .arg(texto);
    default:
        return texto;
    }
}

bool TDadosWeb::Reconectar()
{
    Fechar();
    if (!m_config.Preenchida())
        throw EDadosWeb(QStringLiteral("Servidor do aplicativo não configurado: informe servidor, banco de dados, usuário "
                                       "e senha nas configurações."));
    if (m_config.porta < 1)
        throw EDadosWeb(QStringLiteral("Porta do servidor do aplicativo inválida: use \"servidor\" ou \"servidor:porta\"."));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL")))
        throw EDadosWeb(QStringLiteral("O driver QMYSQL não está instalado (pacote libqt6sql6-mysql)."));
    // The registered connection is reused, because adding the same name again would replace it
    // under any handle still held. The false argument keeps Qt from opening it before the new
    // settings are in place.
    QSqlDatabase db = QSqlDatabase::contains(m_nome) ? QSqlDatabase::database(m_nome, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_nome);
    db.setHostName(m_config.servidor);
    db.setPort(m_config.porta);
    db.setDatabaseName(m_config.database);
    db.setUserName(m_config.usuario);
    db.setPassword(m_config.senha);
    // Qt reads these options when opening, so they must be set before open().
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=60;MYSQL_OPT_WRITE_TIMEOUT=60")
                             .arg(kTempoConexao));
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) {
        const QString msg = MensagemErro(db.lastError());
        // The connection object does not keep the password; m_config does, and the next Reconectar
        // sets it again.
        db.setPassword(QString());
        TLog::Aviso(kModulo, QStringLiteral("conexão com o servidor do aplicativo"),
                    Endereco(m_config) + QStringLiteral(" | ") + msg);
        throw EDadosWeb(msg);
    }
    db.setPassword(QString());
    QSqlQuery q(db);
    // The character set belongs to the server session, so it has to be set again after each open.
    q.exec(QStringLiteral("SET NAMES utf8mb4"));
    TLog::Info(kModulo, QStringLiteral("conectado ao servidor do aplicativo"), Endereco(m_config));
    return db.isOpen();
}

void TDadosWeb::Fechar()
{
    if (!QSqlDatabase::contains(m_nome)) return;
    // The connection is closed but stays registered, ready for Reconectar; only the destructor
    // removes it.
    QSqlDatabase db = QSqlDatabase::database(m_nome, false);
    if (db.isOpen()) db.close();
}

bool TDadosWeb::Conectado() const
{
    return QSqlDatabase::contains(m_nome) && QSqlDatabase::database(m_nome, false).isOpen();
}

QSqlDatabase TDadosWeb::ConexaoAPP() const
{
    // Before the first Reconectar the name is unknown, and callers get a default handle whose
    // isOpen() is false.
    if (!QSqlDatabase::contains(m_nome)) return {};
    return QSqlDatabase::database(m_nome, false);
}

void TDadosWeb::IniciarTransacao()
{
    QSqlDatabase db = ConexaoAPP();
    if (!db.isOpen()) throw EDadosWeb(QStringLiteral("Sem conexão com o servidor do aplicativo."));
    if (!db.transaction()) throw EDadosWeb(MensagemErro(db.lastError()));
}

void TDadosWeb::Commit()
{
    QSqlDatabase db = ConexaoAPP();
    if (!db.isOpen()) throw EDadosWeb(QStringLiteral("Sem conexão com o servidor do aplicativo."));
    if (!db.commit()) throw EDadosWeb(MensagemErro(db.lastError()));
}

void TDadosWeb::Rollback()
{
    QSqlDatabase db = ConexaoAPP();
    // Unlike Commit, this raises nothing, so a catch block can call it without losing the error it
    // is handling.
    if (db.isOpen()) db.rollback();
}

QSqlQuery TDadosWeb::Executa(const QString& sql, const QVariantList& params, const QString& contexto) const
{
    QSqlDatabase db = ConexaoAPP();
    if (!db.isOpen()) throw EDadosWeb(QStringLiteral("Sem conexão com o servidor do aplicativo."));
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Rows can be walked only once, with next(); going back or seeking is not possible on the
    // returned query.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw EDadosWeb((contexto.isEmpty() ? QString() : contexto + QStringLiteral(": ")) + MensagemErro(q.lastError()));
    // Values bind by position, so params must follow the order of the question marks in the
    // statement.
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
    if (!q.exec()) throw EDadosWeb((contexto.isEmpty() ? QString() : contexto + QStringLiteral(": ")) + MensagemErro(q.lastError()));
    return q;
}
