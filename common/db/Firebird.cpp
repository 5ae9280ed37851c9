#include "common/db/Firebird.h"

#include "common/db/FbCliente.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <ibase.h>

namespace firebird {

void PrepararAmbiente(const QString& pastaExe)
{
    // A FIREBIRD left in the environment (another installation, a shell profile) must not take the
    // engine away from the project's firebird.conf: without its SuperClassic mode two programs
    // cannot open one file. Only the project's own variable chooses another root.
    QString raiz = qEnvironmentVariable("FISC_FIREBIRD_RAIZ").trimmed();
    if (raiz.isEmpty()) {
        const QString propria = QDir(pastaExe).filePath(QStringLiteral("firebird"));
        if (pastaExe.isEmpty() || !QFileInfo::exists(propria + QStringLiteral("/firebird.conf"))) return;
        raiz = propria;
    }
    qputenv("FIREBIRD", QDir::toNativeSeparators(QDir(raiz).absolutePath()).toLocal8Bit());
}

QString NomeConexao(const QString& servidor, const QString& porta, const QString& caminho)
{
    if (servidor.trimmed().isEmpty()) return caminho;
    QString s = servidor.trimmed();
    if (!porta.trimmed().isEmpty() && porta.trimmed() != QLatin1String("3050"))
        s += QLatin1Char('/') + porta.trimmed();
    return s + QLatin1Char(':') + caminho;
}

namespace {
QString statusText(const ISC_STATUS* status)
{
    char buf[512];
    QString out;
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!out.isEmpty()) out += QLatin1Char('\n');
        out += QString::fromLocal8Bit(buf);
    }
    return out;
}

QByteArray sqlLiteral(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return t.toUtf8();
}
} // namespace

void CriarArquivo(const QString& arquivo, const QString& usuario, const QString& senha,
                  const QString& servidor, const QString& porta)
{
    const QString alvo = NomeConexao(servidor, porta, arquivo);
    const QByteArray sql = "CREATE DATABASE '" + sqlLiteral(alvo) + "' USER '" + sqlLiteral(usuario) +
                           "' PASSWORD '" + sqlLiteral(senha) +
                           "' PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8";
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr))
        throw FbErro(statusText(status), status[1], int(isc_sqlcode(status)));
    isc_detach_database(status, &db);
}

} // namespace firebird
