/*
 * Collects the connection settings, giving user, password and port a fallback when the key is
 * absent, and takes the fallback password from the environment first and from a file second.
 */
#include "common/db/ConfigBanco.h"

#include "common/base/IniFile.h"

#include <QCoreApplication>
#include <QDir>

QString ConfigBanco::SenhaPadraoBanco()
{
    const QByteArray env = qgetenv("FISC_DB_PASSWORD");
    if (!env.isEmpty()) return QString::fromUtf8(env);
    // Without an application object the folder is empty, and the file name is then relative to the
    // current directory.
    const QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const TIniFile ini(QDir(pasta).filePath(QStringLiteral("BancoPadrao.ini")));
    return ini.ReadString(QStringLiteral("BD"), QStringLiteral("PASS")).trimmed();
}

ConfigBanco ConfigBanco::Ler(const QString& arquivo)
{
    const TIniFile ini(arquivo);
    ConfigBanco c;
    const QString s = QStringLiteral("BD");
    c.usuario = ini.ReadString(s, QStringLiteral("USER"), QStringLiteral("SYSDBA")).trimmed();
    // The fallback is an argument, so SenhaPadraoBanco runs on each call, even when PASS is
    // present.
    c.senha = ini.ReadString(s, QStringLiteral("PASS"), SenhaPadraoBanco()).trimmed();
    c.porta = ini.ReadString(s, QStringLiteral("PORT"), QStringLiteral("3050")).trimmed();
    c.servidor = ini.ReadString(s, QStringLiteral("IP")).trimmed();
    c.caminho = ini.ReadString(s, QStringLiteral("Path")).trimmed();
    return c;
}
