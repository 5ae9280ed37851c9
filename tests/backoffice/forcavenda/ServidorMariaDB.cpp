/*
 * Keeps one MariaDB process alive for the test program and gives tests two ways into it. Garantir
 * runs iniciar on first use and remembers the outcome, good or bad, for later calls. iniciar
 * installs, launches, pings, opens the named root connection and then calls RecriarTabelas, which
 * works through Root on that same connection. Config describes the other way in, over TCP as the
 * app's user. TearDown undoes it all, after a failed start as well as at the end of the program.
 */
#include "tests/backoffice/forcavenda/ServidorMariaDB.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {
const QString kConexaoRaiz = QStringLiteral("mariadb_teste_raiz");
const QString kBanco = QStringLiteral("forca");
const char* const kPacote = "instale o pacote Debian mariadb-server (bash scripts/install-deps.sh)";

// A plain pointer starts as null before dynamic initialisers run, so the lambda below can fill it.
// GoogleTest owns registered environments and deletes them, so nothing here does.
ServidorMariaDB* g_instancia = nullptr;
// Registered before main runs: TearDown stops the server when the program ends.
const bool g_registrado = [] {
    g_instancia = new ServidorMariaDB;
    ::testing::AddGlobalTestEnvironment(g_instancia);
    return true;
}();

QString Programa(const QString& nome)
{
    // The sbin folders are listed because an ordinary user's PATH often lacks them, and mariadbd
    // usually lives there. PATH is searched only when these four have no match.
    const QStringList pastas = {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/sbin"),
                                QStringLiteral("/usr/local/bin")};
    QString p = QStandardPaths::findExecutable(nome, pastas);
    if (p.isEmpty()) p = QStandardPaths::findExecutable(nome);
    return p;
}

QString UsuarioAtual()
{
    // getpwuid gives null when the uid has no account entry, as can happen in a container; the
    // name then falls back to root.
    const passwd* pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("root");
}

QString LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    // Keeps the last 4000 bytes, where a server log shows why it stopped. A file that can't be
    // opened gives an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(4000)) : QString();
}
} // namespace

int PortaLivre()
{
    QTcpServer s;
    // Port 0 lets the system choose a free port. A failed listen returns 0, and the socket is
    // closed before returning so that mariadbd can bind the number.
    if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
    const int p = s.serverPort();
    s.close();
    return p;
}

ServidorMariaDB& ServidorMariaDB::Instancia()
{
    return *g_instancia;
}

TConfigApp ServidorMariaDB::Config() const
{
    TConfigApp c;
    c.servidor = QStringLiteral("127.0.0.1");
    c.porta = m_porta;
    c.usuario = UsuarioApp();
    c.senha = SenhaApp();
    c.database = kBanco;
    return c;
}

bool ServidorMariaDB::Garantir(QString* erro)
{
    if (m_pronto) return true;
    // A failed start is not tried again, so later tests get the same reason at once instead of
    // repeating waits that can last minutes.
    if (!m_falha.isEmpty()) {
        if (erro) *erro = m_falha;
        return false;
    }
    QString motivo;
    m_pronto = iniciar(&motivo);
    if (!m_pronto) {
        m_falha = motivo;
        // iniciar can fail with the process running, the folder made or the connection registered;
        // TearDown copes with any of these stages.
        TearDown();
        m_falha = motivo;
        if (erro) *erro = motivo;
    }
    return m_pronto;
}

// erro must not be null here, since each failure writes through it. On false, whatever was already
// made is left for Garantir to clear.
bool ServidorMariaDB::iniciar(QString* erro)
{
    const QString mariadbd = Programa(QStringLiteral("mariadbd"));
    const QString instalar = Programa(QStringLiteral("mariadb-install-db"));
    const QString admin = Programa(QStringLiteral("mariadb-admin"));
    if (mariadbd.isEmpty() || instalar.isEmpty() || admin.isEmpty()) {
        *erro = QStringLiteral("MariaDB não encontrado (mariadbd, mariadb-install-db, mariadb-admin): %1")
                    .arg(QLatin1String(kPacote));
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL"))) {
        *erro = QStringLiteral("driver QMYSQL ausente: instale o pacote Debian libqt6sql6-mysql");
        return false;
    }
    m_pasta = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/fisc-mariadb-XXXXXX"));
    if (!m_pasta->isValid()) {
        *erro = QStringLiteral("pasta temporária do MariaDB não criada");
        return false;
    }
    const QString dados = m_pasta->filePath(QStringLiteral("dados"));
    const QString usuario = UsuarioAtual();
    // A temporary folder of its own: servers made at once must not share the system's.
    const QString temporarios = m_pasta->filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporarios);
    QProcess inst;
    inst.setProcessChannelMode(QProcess::MergedChannels);
    // --no-defaults keeps the machine's own configuration out and has to come first. The "normal"
    // root method creates root without a password, which the ping and the administrator connection
    // below rely on.
    inst.start(instalar, {QStringLiteral("--no-defaults"), QStringLiteral("--user=") + usuario,
                          QStringLiteral("--datadir=") + dados, QStringLiteral("--auth-root-authentication-method=normal"),
                          QStringLiteral("--skip-test-db"), QStringLiteral("--skip-name-resolve"),
                          QStringLiteral("--tmpdir=") + temporarios});
    // waitForFinished is also false when the program couldn't start, so a timeout, a crash and a
    // nonzero exit code all end here.
    if (!inst.waitForFinished(120000) || inst.exitStatus() != QProcess::NormalExit || inst.exitCode() != 0) {
        *erro = QStringLiteral("mariadb-install-db falhou: ") + QString::fromUtf8(inst.readAll().right(2000));
        return false;
    }
    m_porta = PortaLivre();
    const QString soquete = m_pasta->filePath(QStringLiteral("sock"));
    m_servidor = std::make_unique<QProcess>();
    m_servidor->setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file because nothing reads a pipe while the server runs; the "não
    // respondeu" message quotes its tail.
    m_servidor->setStandardOutputFile(m_pasta->filePath(QStringLiteral("servidor.log")));
    QStringList args = {QStringLiteral("--no-defaults"),
                        QStringLiteral("--datadir=") + dados,
                        QStringLiteral("--bind-address=127.0.0.1"),
                        QStringLiteral("--port=%1").arg(m_porta),
                        QStringLiteral("--socket=") + soquete,
                        QStringLiteral("--pid-file=") + m_pasta->filePath(QStringLiteral("pid")),
                        QStringLiteral("--skip-name-resolve"),
                        QStringLiteral("--tmpdir=") + temporarios,
                        QStringLiteral("--skip-log-bin"),
                        QStringLiteral("--innodb-buffer-pool-size=32M"),
                        QStringLiteral("--innodb-flush-log-at-trx-commit=2")};
    // mariadbd refuses to run as root unless --user names the account explicitly.
    if (geteuid() == 0) args.append(QStringLiteral("--user=") + usuario);
    m_servidor->start(mariadbd, args);
    if (!m_servidor->waitForStarted(10000)) {
        *erro = QStringLiteral("mariadbd não iniciou: ") + m_servidor->errorString();
        return false;
    }
    QElapsedTimer relogio;
    relogio.start();
    bool vivo = false;
    // A started process may not accept connections yet, so it is pinged until it answers. The
    // limit is checked between rounds: one begun at 59.9 s may still wait 10 s for its ping. A
    // server that has exited ends the loop early.
    while (relogio.elapsed() < 60000) {
        if (m_servidor->state() == QProcess::NotRunning) break;
        QProcess ping;
        ping.start(admin, {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("-h127.0.0.1"),
                           QStringLiteral("-P%1").arg(m_porta), QStringLiteral("-uroot"), QStringLiteral("ping")});
        ping.waitForFinished(10000);
        if (ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0) {
            vivo = true;
            break;
        }
        QThread::msleep(100);
    }
    if (!vivo) {
        *erro = QStringLiteral("mariadbd não respondeu: ") + LerArquivo(m_pasta->filePath(QStringLiteral("servidor.log")));
        return false;
    }
    {
        // The connection outlives this block under its name, and raiz() fetches it from there;
        // only the local handles go away.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kConexaoRaiz);
        db.setHostName(QStringLiteral("localhost"));
        db.setUserName(QStringLiteral("root"));
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + soquete);
        // Decimals arrive as text rather than double, so 19.99 is not rounded.
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open()) {
            *erro = QStringLiteral("administrador do MariaDB sem acesso: ") + db.lastError().text();
            return false;
        }
        QSqlQuery q(db);
        // USE comes last because it needs the database, and it sets the default for this session.
        // Root shares the session, so its unqualified table names resolve to forca.
        const QStringList inicio = {
            QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(kBanco),
            QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'").arg(UsuarioApp(), SenhaApp()),
            QStringLiteral("USE %1").arg(kBanco)};
        for (const QString& s : inicio)
            if (!q.exec(s)) {
                *erro = s + QStringLiteral(": ") + q.lastError().text();
                return false;
            }
    }
    try {
        // Needs the open connection and the user created above, because it also grants rights. Its
        // exceptions become the false and reason that Garantir expects.
        RecriarTabelas();
    } catch (const std::exception& e) {
        *erro = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

QSqlDatabase ServidorMariaDB::raiz()
{
    // The false argument returns the connection as it stands, without trying to open it.
    return QSqlDatabase::database(kConexaoRaiz, false);
}

// Besides emptying the tables, this gives back rights a test has revoked. The grants follow the
// script because a table must exist before rights on it can be given.
void ServidorMariaDB::RecriarTabelas()
{
    QFile f(QStringLiteral(FORCA_APP_SQL));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("app-forcavenda.sql ilegível");
    QString texto = QString::fromUtf8(f.readAll());
    // Comments go before the split, so a semicolon inside one can't cut a statement: "a INT, -- x;
    // y" becomes "a INT, ". The script is treated as plain text, so its quoted values must contain
    // neither "--" nor ";".
    texto.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    for (const char* t : {"orcamento_item", "orcamento", "pessoa", "produto", "cidade", "vendedor"})
        Root(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
    for (const QString& s : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty()) Root(s.trimmed());
    // The app's user reaches its six tables and nothing else (a right can be taken back per table).
    for (const char* t : {"orcamento_item", "orcamento", "pessoa", "produto", "cidade", "vendedor"})
        Root(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1.%2 TO '%3'@'127.0.0.1'")
                 .arg(kBanco, QLatin1String(t), UsuarioApp()));
}

QSqlQuery ServidorMariaDB::Root(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(raiz());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Prepare and execute failures both throw with the statement in the message. Parameters fill
    // the question marks by position, from 0.
    if (!q.prepare(sql)) throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, params.at(i));
    if (!q.exec()) throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    return q;
}

QVariant ServidorMariaDB::ValorRoot(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = Root(sql, params);
    // An invalid QVariant means no row came back; a row holding NULL gives a valid variant that is
    // null.
    return q.next() ? q.value(0) : QVariant();
}

void ServidorMariaDB::TearDown()
{
    // The connection closes before its server stops. The inner braces destroy the handle first, as
    // Qt warns about a connection still in use when removeDatabase runs.
    if (QSqlDatabase::contains(kConexaoRaiz)) {
        {
            QSqlDatabase db = QSqlDatabase::database(kConexaoRaiz, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConexaoRaiz);
    }
    if (m_servidor && m_servidor->state() != QProcess::NotRunning) {
        m_servidor->terminate(); // SIGTERM to the child's pid
        // Up to 20 seconds for an orderly shutdown, then a forced kill.
        if (!m_servidor->waitForFinished(20000)) {
            m_servidor->kill();
            m_servidor->waitForFinished(5000);
        }
    }
    // The process object goes before the folder, which holds its data, socket and log.
    m_servidor.reset();
    m_pasta.reset(); // removes the data folder
    m_pronto = false;
}

} // namespace testsupport
