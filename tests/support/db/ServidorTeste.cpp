/*
 * Chooses between the server and the embedded engine for the tests. Atual reads the environment
 * once, and the three functions below express that choice as connection settings, client
 * parameters or Banco.ini text, so they agree on the target.
 */
#include "tests/support/db/ServidorTeste.h"

#include <QtGlobal>

namespace testsupport {

const ServidorTeste& ServidorTeste::Atual()
{
    // Initialised on first use; later changes to the environment have no effect in this process.
    static const ServidorTeste s = [] {
        ServidorTeste t;
        const QString alvo = qEnvironmentVariable("FISC_SERVIDOR_TESTE").trimmed();
        if (alvo.isEmpty()) return t;
        // "localhost/3051" gives host "localhost" and port "3051"; without a slash the port stays
        // empty.
        t.host = alvo.section(QLatin1Char('/'), 0, 0);
        t.porta = alvo.section(QLatin1Char('/'), 1, 1);
        t.senha = qEnvironmentVariable("FISC_DB_PASSWORD");
        return t;
    }();
    return s;
}

ConfigBanco ConfigDoTeste(const QString& arquivo)
{
    const ServidorTeste& s = ServidorTeste::Atual();
    ConfigBanco cfg;
    cfg.usuario = QStringLiteral("SYSDBA");
    cfg.senha = s.Ativo() ? s.senha : QStringLiteral("x");
    cfg.servidor = s.host;
    cfg.porta = s.porta;
    cfg.caminho = arquivo;
    return cfg;
}

FbParametros ParametrosDoTeste(const QString& arquivo)
{
    const ServidorTeste& s = ServidorTeste::Atual();
    FbParametros p;
    p.arquivo = arquivo;
    // Without a server the other fields keep the defaults of FbParametros.
    if (s.Ativo()) {
        p.host = s.host;
        p.porta = s.porta.toInt();
        p.senha = s.senha;
    }
    return p;
}

QByteArray BancoIniDoTeste(const QString& arquivo)
{
    const ServidorTeste& s = ServidorTeste::Atual();
    QByteArray ini = "[BD]\nPath=" + arquivo.toUtf8() + "\n";
    if (s.Ativo()) ini += "IP=" + s.host.toUtf8() + "\nPORT=" + s.porta.toUtf8() + "\n";
    return ini;
}

} // namespace testsupport
