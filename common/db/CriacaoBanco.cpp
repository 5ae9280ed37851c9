#include "common/db/CriacaoBanco.h"

#include "common/db/ConfigBanco.h"
#include "common/db/FbCliente.h"
#include "common/db/Firebird.h"
#include "common/db/Migrador.h"
#include "common/db/ScriptSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <stdexcept>

namespace criacao {

QStringList DividirScript(const QString& script) { return TScriptSql::DividirTextos(script); }

QStringList ScriptsBase()
{
    QStringList nomes;
    QDirIterator it(QStringLiteral(":/db/base"), {QStringLiteral("*.sql")}, QDir::Files);
    while (it.hasNext()) nomes << it.next();
    nomes.sort();
    QStringList scripts;
    for (const QString& n : nomes) {
        QFile f(n);
        if (f.open(QIODevice::ReadOnly)) scripts << QString::fromUtf8(f.readAll());
    }
    return scripts;
}

namespace {

FbParametros Parametros(const QString& arquivo, const QString& usuario, const QString& senha)
{
    FbParametros p;
    p.arquivo = arquivo;
    p.usuario = usuario;
    p.senha = senha.isEmpty() ? ConfigBanco::SenhaPadraoBanco() : senha;
    return p;
}

int Migrar(const FbParametros& p)
{
    TOpcoesMigrador op;
    op.usarThread = false;
    TMigrador m(p, op);
    m.Executar();
    if (m.Erros() > 0)
        throw std::runtime_error(m.Log().join(QLatin1Char('\n')).toStdString());
    return m.Aplicadas();
}

} // namespace

void CriarBanco(const QString& arquivo, const QString& usuario, const QString& senha, bool migrar, bool descartavel)
{
    const QString pastaExe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    firebird::PrepararAmbiente(pastaExe);
    const FbParametros p = Parametros(arquivo, usuario, senha);
    firebird::CriarArquivo(arquivo, usuario, p.senha);
    {
        FbConexao c;
        try {
            // The file is written without forced writes while it is built (a failed creation is
            // thrown away anyway); a database that is kept gets them back at the end.
            FbParametros primeira = p;
            primeira.escritaForcada = 0;
            c.Abrir(primeira);
            for (const QString& script : ScriptsBase()) {
                for (const TScriptSql::Statement& s : TScriptSql::Dividir(script)) {
                    try {
                        c.ExecutarComCommit(s.texto);
                    } catch (const FbErro& e) {
                        throw std::runtime_error((e.Texto() + QStringLiteral("\n") + s.texto).toStdString());
                    }
                }
            }
        } catch (const FbErro& e) {
            throw std::runtime_error(e.Texto().toStdString());
        }
    }
    if (migrar)
        Migrar(p);
    if (!descartavel) {
        FbParametros final = p;
        final.escritaForcada = 1;
        FbConexao c;
        try {
            c.Abrir(final);
        } catch (const FbErro& e) {
            throw std::runtime_error(e.Texto().toStdString());
        }
    }
}

int MigrarBanco(const QString& arquivo, const QString& usuario, const QString& senha)
{
    const QString pastaExe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    firebird::PrepararAmbiente(pastaExe);
    return Migrar(Parametros(arquivo, usuario, senha));
}

} // namespace criacao
