/*
 * Gives each database test a private copy of one prebuilt model database. BancoModelo creates the
 * model under a name derived from the schema scripts, CopiaDoModelo duplicates it, and the fixture
 * connects to the copy and swaps in a scripted dialog service and a log folder. TearDown undoes
 * those global changes, so tests in one process do not affect each other.
 */
#include "tests/support/db/BancoTeste.h"

#include "common/db/CriacaoBanco.h"
#include "common/db/Firebird.h"
#include "common/base/LogOperacao.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/ServidorTeste.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>

namespace testsupport {

namespace {
// Hashes the path and content of every readable script in the resources and keeps 16 hex digits. A
// changed, added or renamed script gives another file name, so a model built from older scripts is
// not picked up.
QString assinaturaDosScripts()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    // Raised when the way a database is made changes what it holds (the scripts stay the same):
    // 2 = the base schema and the mark of a clean run recorded in the ledger.
    h.addData(QByteArrayLiteral("criacao 2"));
    QStringList nomes;
    QDirIterator it(QStringLiteral(":/db"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) nomes << it.next();
    // The iterator promises no order, and the hash depends on it.
    nomes.sort();
    for (const QString& n : nomes) {
        QFile f(n);
        if (f.open(QIODevice::ReadOnly)) {
            h.addData(n.toUtf8());
            h.addData(f.readAll());
        }
    }
    return QString::fromLatin1(h.result().toHex().left(16));
}
} // namespace

QString BancoModelo()
{
    // Assigned only at the end, so a creation that throws is tried again by the next call in this
    // process.
    static QString caminho;
    if (!caminho.isEmpty()) return caminho;
    firebird::PrepararAmbiente(binDir());
    const QString pasta = binDir() + QStringLiteral("/../testdb");
    QDir().mkpath(pasta);
    const QString alvo = QDir(pasta).absoluteFilePath(QStringLiteral("modelo-%1.fdb").arg(assinaturaDosScripts()));
    QLockFile trava(alvo + QStringLiteral(".lock"));
    // Zero turns off expiry by age. With the default of 30 seconds, a second process could break
    // the lock while a slow creation is still running.
    trava.setStaleLockTime(0);
    trava.lock();
    // Checked under the lock: a process that waited finds the finished file and skips the
    // creation.
    if (!QFile::exists(alvo)) {
        // Created under a temporary name and then renamed, so an interrupted creation never leaves
        // a partial file under the final name.
        const QString tmp = alvo + QStringLiteral(".tmp-") + QString::number(QCoreApplication::applicationPid());
        QFile::remove(tmp);
        criacao::CriarBanco(tmp, QStringLiteral("SYSDBA"), QString(), true, true);
        QFile::rename(tmp, alvo);
    }
    caminho = alvo;
    return caminho;
}

QString CopiaDoModelo(const QString& pasta, const QString& nome)
{
    const QString destino = QDir(pasta).filePath(nome);
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(destino);
    if (!QFile::copy(BancoModelo(), destino)) throw std::runtime_error("cópia do banco modelo falhou");
    // The copy inherits the model's permissions; the test needs to write to it.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    return destino;
}

void BancoTeste::SetUp()
{
    ASSERT_TRUE(pasta.isValid());
    TLog::DefinirRaiz(pasta.filePath(QStringLiteral("logs")));
    auto roteiro = std::make_unique<ServicoDialogoRoteiro>();
    // Keeps a plain pointer before ownership moves to the installed service; it is valid until
    // TearDown.
    dialogos = roteiro.get();
    m_dialogoAnterior = ServicoDialogo::Instalar(std::move(roteiro));
    arquivo = CopiaDoModelo(pasta.path());
    dados = std::make_unique<TDados>(nullptr, binDir());
    QString erro;
    ASSERT_TRUE(dados->Conectar(ConfigDoTeste(arquivo), &erro)) << erro.toStdString();
}

// The data module closes while the scripted service is still installed. Putting the previous
// service back destroys the scripted one, so dialogos is cleared.
void BancoTeste::TearDown()
{
    dados.reset();
    ServicoDialogo::Instalar(std::move(m_dialogoAnterior));
    dialogos = nullptr;
    TLog::DefinirRaiz(QString());
}

std::unique_ptr<TDados> ConectarBanco(const QString& arquivo, QString* erro)
{
    auto d = std::make_unique<TDados>(nullptr, binDir());
    QString motivo;
    if (!d->Conectar(ConfigDoTeste(arquivo), &motivo)) {
        if (erro) *erro = motivo;
        return nullptr;
    }
    return d;
}

void GarantirProduto(TDados& dados, int codigo, const QString& descricao)
{
    dados.Executa(QStringLiteral("UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (?, ?) MATCHING (CODIGO)"),
                  {codigo, descricao});
}

void SemChaveEstrangeira(TDados& dados, const QString& tabela, const QString& restricao)
{
    // The first commit ends pending work that could hold the table, and the second makes the
    // dropped constraint take effect. Names cannot be bound as parameters, hence IdentificadorSql.
    dados.Commit();
    dados.Executa(
        QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(IdentificadorSql(tabela), IdentificadorSql(restricao)));
    dados.Commit();
}

std::unique_ptr<TDados> BancoTeste::OutraConexao()
{
    // Reuses the settings of the fixture's own connection, so SetUp must have succeeded. Failure
    // throws here instead of returning null as ConectarBanco does.
    auto d = std::make_unique<TDados>(nullptr, binDir());
    QString erro;
    if (!d->Conectar(dados->Config(), &erro)) throw std::runtime_error(erro.toStdString());
    return d;
}

} // namespace testsupport
