/*
 * Builds a new Firebird database from the base schema and the migrations, or applies the pending
 * migrations to an existing one. A local database grows under a temporary name and is renamed when
 * done, while one on a server grows under its final name and is dropped on failure. Both ways
 * share Construir, which runs the schema, records it in the ledger and then migrates, and both
 * turn forced writes back on only after that. The entry points that create or migrate prepare the
 * client's environment before their first connection.
 */
#include "common/db/CriacaoBanco.h"

#include "common/base/FiscException.h"
#include "common/db/ConfigBanco.h"
#include "common/db/FbCliente.h"
#include "common/db/Firebird.h"
#include "common/db/Migrador.h"
#include "common/db/ScriptSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <ibase.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace criacao {

QStringList DividirScript(const QString& script)
{
    return TScriptSql::DividirTextos(script);
}

QStringList ScriptsBase()
{
    return TMigrador::ScriptsBase();
}

namespace {

FbParametros Parametros(const QString& arquivo, const QString& usuario, const QString& senha)
{
    FbParametros p;
    p.arquivo = arquivo;
    p.usuario = usuario;
    // CriarBanco reads the password back from here, so the file is created and later opened with
    // the same one.
    p.senha = senha.isEmpty() ? ConfigBanco::SenhaPadraoBanco() : senha;
    return p;
}

int Migrar(const FbParametros& p, const TEtapaCriacao& etapa = {})
{
    TOpcoesMigrador op;
    // Erros, Log and Aplicadas are read right after Executar, so the run has to be over when it
    // returns.
    op.usarThread = false;
    TObservadorMigracao obs;
    if (etapa) {
        obs.Passo = [&etapa](int indice, int total, const QString&) {
            // Integer division picks the middle: with a total of 5 the step is announced at indice
            // 2, and a total of 1 announces none.
            if (total > 1 && indice == total / 2) etapa(QStringLiteral("migracoes-meio"));
        };
    }
    TMigrador m(p, op, obs);
    m.Executar();
    if (m.Erros() > 0) throw EFiscException(m.Log().join(QLatin1Char('\n')));
    return m.Aplicadas();
}

// Name of a database being built in `pasta`: hidden, never the target's name, with the builder's
// process id so that a later creation can tell an abandoned one.
const QString kPrefixoTemporario = QStringLiteral(".fisc-criando-");

// Process 4321 drawing the number 255 gives ".fisc-criando-4321-ff.fdb". RemoverAbandonados parses
// this form, so the two must change together.
QString NomeTemporario(const QString& pasta)
{
    return QDir(pasta).filePath(kPrefixoTemporario + QString::number(::getpid()) + QLatin1Char('-') +
                                QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".fdb"));
}

// Databases left half-built in `pasta` by a creation that was killed: removed once their process
// is gone.
void RemoverAbandonados(const QString& pasta)
{
    static const QRegularExpression nome(QStringLiteral("^\\.fisc-criando-(\\d+)-[0-9a-f]+\\.fdb$"));
    const QStringList arquivos =
        QDir(pasta).entryList({kPrefixoTemporario + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& a : arquivos) {
        const QRegularExpressionMatch m = nome.match(a);
        if (!m.hasMatch()) continue;
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH counts as
        // gone: EPERM means it is alive under another user, and its file stays. A file with this
        // process's own id is taken as a leftover, so this must run before the new temporary file
        // is made.
        if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) QFile::remove(QDir(pasta).filePath(a));
    }
}

void Sincronizar(const QString& caminho, bool pasta)
{
    const int fd =
        ::open(QFile::encodeName(caminho).constData(), (pasta ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        throw EFiscException(QStringLiteral("%1: %2").arg(caminho, QString::fromLocal8Bit(std::strerror(errno))));
    const int r = ::fsync(fd);
    // Kept before close, which may overwrite errno.
    const int erro = errno;
    ::close(fd);
    // A failed flush is an error for a file but is tolerated for a folder, since some file systems
    // refuse fsync on one. Failing to open raises in both cases.
    if (r != 0 && !pasta)
        throw EFiscException(QStringLiteral("%1: %2").arg(caminho, QString::fromLocal8Bit(std::strerror(erro))));
}

// Puts the finished database under its name; never replaces a file that appeared meanwhile.
void Publicar(const QString& temporario, const QString& alvo)
{
    const QByteArray de = QFile::encodeName(temporario);
    const QByteArray para = QFile::encodeName(alvo);
    // The check for an existing name and the rename are one atomic step, so a file created since
    // CriarBanco looked is not overwritten.
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0) return;
    if (errno == EEXIST) throw EFiscException(QStringLiteral("arquivo já existe: %1").arg(alvo));
    // A file system without the exclusive rename: a hard link fails on an existing name too.
    if (::link(de.constData(), para.constData()) != 0) {
        const int erro = errno;
        throw EFiscException(erro == EEXIST ? QStringLiteral("arquivo já existe: %1").arg(alvo)
                                            : QStringLiteral("não foi possível dar o nome %1 ao banco: %2")
                                                  .arg(alvo, QString::fromLocal8Bit(std::strerror(erro))));
    }
    ::unlink(de.constData());
}

// The reason of a failed creation in words, the engine's own text after it.
QString Motivo(const QString& alvo, const QString& texto)
{
    // Stays empty when no fragment below matches, and the message then carries just the target and
    // the original text. The first match wins.
    QString causa;
    if (texto.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive) ||
        texto.contains(QLatin1String("ENOSPC")))
        causa = QStringLiteral("disco cheio (sem espaço livre na pasta do banco). ");
    else if (texto.contains(QLatin1String("File too large"), Qt::CaseInsensitive))
        causa = QStringLiteral("o arquivo passou do tamanho permitido a este usuário ou sistema de arquivos. ");
    else if (texto.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive))
        causa = QStringLiteral("sem permissão de escrita na pasta do banco. ");
    return QStringLiteral("não foi possível criar o banco %1: ").arg(alvo) + causa + texto;
}

// The base schema (recorded in the ledger) and, when `migrar`, the whole migration script, into
// the empty database of `p`. The database is written without forced writes while it is built (a
// failed creation is thrown away anyway); one that is kept gets them back (EscritaForcada).
void Construir(const FbParametros& p, bool migrar, const TEtapaCriacao& etapa)
{
    auto marca = [&etapa](const char* nome) {
        if (etapa) etapa(QString::fromLatin1(nome));
    };
    {
        // This connection lives only in the inner block, so it is gone before Migrar opens its
        // own.
        FbConexao c;
        FbParametros primeira = p;
        primeira.escritaForcada = 0;
        c.Abrir(primeira);
        QList<TScriptSql::Statement> todos;
        for (const QString& script : ScriptsBase()) todos << TScriptSql::Dividir(script);
        for (int i = 0; i < todos.size(); ++i) {
            // Counted over the statements of all scripts together: with 5 of them the mark comes
            // before index 2, when two are already committed.
            if (i == todos.size() / 2) marca("base-meio");
            try {
                // Firebird makes new objects usable by other statements once their transaction
                // commits, so each statement is committed before the next, which may depend on it.
                c.ExecutarComCommit(todos.at(i).texto);
            } catch (const FbErro& e) {
                throw EFiscException(e.Texto() + QStringLiteral("\n") + todos.at(i).texto);
            }
        }
        // Recorded only after the last statement has succeeded, so a schema cut short is never
        // entered in the ledger as complete.
        TMigrador::RegistrarEsquemaBase(c);
    }
    marca("base");
    if (migrar) Migrar(p, etapa);
    marca("migracoes");
}

// Opening the connection is all the work, as the setting travels with its parameters. It comes
// after Construir, whose first connection turned forced writes off.
void EscritaForcada(const FbParametros& p)
{
    FbParametros final = p;
    final.escritaForcada = 1;
    FbConexao c;
    c.Abrir(final);
}

} // namespace

void DescartarBanco(const FbParametros& p) noexcept
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    try {
        FbConexao c;
        c.Abrir(p);
        // The handle is taken away from c, which would otherwise still own it when the block ends,
        // before the drop below can use it.
        db = *c.HandlePtr();
        *c.HandlePtr() = 0; // isc_drop_database detaches it
    } catch (...) {
        return;
    }
    isc_drop_database(status, &db);
}

void CriarBanco(const QString& arquivo, const QString& usuario, const QString& senha, bool migrar, bool descartavel,
                const TEtapaCriacao& etapa)
{
    const QString pastaExe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    firebird::PrepararAmbiente(pastaExe);
    const QString alvo = QFileInfo(arquivo).absoluteFilePath();
    const QString pasta = QFileInfo(alvo).absolutePath();
    // An early refusal that spares the whole build; the check that decides is the one in Publicar.
    if (QFileInfo::exists(alvo)) throw EFiscException(QStringLiteral("arquivo já existe: %1").arg(alvo));
    if (!QFileInfo(pasta).isDir())
        throw EFiscException(
            QStringLiteral("não foi possível criar o banco %1: a pasta %2 não existe").arg(alvo, pasta));
    RemoverAbandonados(pasta);

    // The database is built under a temporary name beside the target and takes the target's name
    // only once the base schema and every migration are in: a creation that fails or is killed
    // leaves nothing under that name.
    const QString temporario = NomeTemporario(pasta);
    // Removes the temporary file on every exit by exception. Construir's connections are local to
    // it, so they have ended by the time this destructor runs.
    struct Descarte
    {
        QString caminho;
        bool manter = false;
        ~Descarte()
        {
            if (!manter) QFile::remove(caminho);
        }
    } descarte{temporario};
    auto marca = [&etapa](const char* nome) {
        if (etapa) etapa(QString::fromLatin1(nome));
    };

    const FbParametros p = Parametros(temporario, usuario, senha);
    try {
        firebird::CriarArquivo(temporario, usuario, p.senha);
        marca("arquivo");
        Construir(p, migrar, etapa);
        if (!descartavel) {
            EscritaForcada(p);
            // The contents must reach the disk before the rename, or a power loss could leave the
            // final name on a partly written database. A throwaway database skips this cost.
            Sincronizar(temporario, false);
        }
        marca("final");
        Publicar(temporario, alvo);
        // Set only once Publicar has returned; if it throws, the temporary file is still deleted.
        descarte.manter = true;
    } catch (const FbErro& e) {
        throw EFiscException(Motivo(alvo, e.Texto()));
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        // This refusal already explains itself and goes on unchanged. The test relies on the
        // wording used in Publicar, so both must keep the same beginning.
        if (texto.startsWith(QLatin1String("arquivo já existe"))) throw;
        throw EFiscException(Motivo(alvo, texto));
    }
    // The rename is an entry in the folder, which needs its own flush to survive a power loss.
    if (!descartavel) Sincronizar(pasta, true);
    marca("publicado");
}

void CriarBanco(const FbParametros& alvo, bool migrar, const TEtapaCriacao& etapa)
{
    // A host of blanks counts as none and takes the file path, always as a database to be kept.
    if (alvo.host.trimmed().isEmpty()) {
        CriarBanco(alvo.arquivo, alvo.usuario, alvo.senha, migrar, false, etapa);
        return;
    }
    const QString pastaExe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    firebird::PrepararAmbiente(pastaExe);
    const QString nome = alvo.Alvo();
    try {
        // A port of zero or less is passed as an empty text, while 3050 goes as "3050".
        firebird::CriarArquivo(alvo.arquivo, alvo.usuario, alvo.senha, alvo.host,
                               alvo.porta > 0 ? QString::number(alvo.porta) : QString());
    } catch (const FbErro& e) {
        // The server refuses to create over an existing file.
        if (e.Texto().contains(QLatin1String("File exists"), Qt::CaseInsensitive) ||
            e.Texto().contains(QLatin1String("already exists"), Qt::CaseInsensitive))
            throw EFiscException(QStringLiteral("arquivo já existe: %1").arg(nome));
        throw EFiscException(Motivo(nome, e.Texto()));
    }
    if (etapa) etapa(QStringLiteral("arquivo"));
    try {
        Construir(alvo, migrar, etapa);
        EscritaForcada(alvo);
    } catch (const std::exception& e) {
        // The reason is copied before the drop, which reports nothing of its own, so the caller
        // gets the failure of the build.
        const QString texto = QString::fromUtf8(e.what());
        DescartarBanco(alvo);
        throw EFiscException(Motivo(nome, texto));
    }
    // No rename happens on a server, so the last two steps are announced together once forced
    // writes are on.
    if (etapa) {
        etapa(QStringLiteral("final"));
        etapa(QStringLiteral("publicado"));
    }
}

int MigrarBanco(const FbParametros& banco)
{
    const QString pastaExe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    firebird::PrepararAmbiente(pastaExe);
    FbParametros p = banco;
    // Filled in on a copy, leaving the caller's parameters untouched.
    if (p.senha.isEmpty()) p.senha = ConfigBanco::SenhaPadraoBanco();
    return Migrar(p);
}

int MigrarBanco(const QString& arquivo, const QString& usuario, const QString& senha)
{
    const QString pastaExe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    firebird::PrepararAmbiente(pastaExe);
    return Migrar(Parametros(arquivo, usuario, senha));
}

} // namespace criacao
