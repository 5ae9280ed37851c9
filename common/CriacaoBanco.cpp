/*
 * Builds a new Firebird database from the SQL scripts embedded in the program's resources.
 * CriarBanco creates the file, opens a connection of its own and runs, one at a time, the
 * statements that DividirScript cuts from each text given by ScriptsBase. No transaction is
 * opened, so the driver commits each statement by itself, and the first one to fail throws.
 */
#include "common/CriacaoBanco.h"

#include "common/Dados.h"
#include "common/Firebird.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlError>
#include <stdexcept>

namespace criacao {

// Scans once, copying characters until a ';' outside quotes and comments. Every such ';' ends a
// statement, so a script cannot hold a procedure body with semicolons inside.
QStringList DividirScript(const QString& script)
{
    QStringList out;
    QString atual;
    const int n = int(script.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            while (i < n && script[i] != QLatin1Char('\n')) ++i;
            // The newline is put back so that the words on either side of the comment do not join.
            atual += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const int fim = script.indexOf(QStringLiteral("*/"), i + 2);
            // Stops on the closing '/', which the loop's own step then passes; an unclosed comment
            // swallows the rest of the script.
            i = fim < 0 ? n : fim + 1;
            atual += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    // A doubled quote is an escaped one, so 'D''A;B' stays a single text and its
                    // ';' does not split.
                    if (j + 1 < n && script[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            atual += script.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!atual.trimmed().isEmpty()) out << atual.trimmed();
            atual.clear();
            continue;
        }
        atual += c;
    }
    // Keeps a last statement that lacks its ';'.
    if (!atual.trimmed().isEmpty()) out << atual.trimmed();
    return out;
}

QStringList ScriptsBase()
{
    QStringList nomes;
    QDirIterator it(QStringLiteral(":/db/base"), {QStringLiteral("*.sql")}, QDir::Files);
    while (it.hasNext()) nomes << it.next();
    // Directory iteration promises no order, so the sorted path decides which script runs first;
    // as text, "10" comes before "2".
    nomes.sort();
    QStringList scripts;
    for (const QString& n : nomes) {
        QFile f(n);
        if (f.open(QIODevice::ReadOnly)) scripts << QString::fromUtf8(f.readAll());
    }
    return scripts;
}

void CriarBanco(const QString& arquivo, const QString& usuario, const QString& senha)
{
    // Qt needs an application object to know the program's folder; without one the path stays
    // empty.
    const QString pastaExe = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    firebird::PrepararAmbiente(pastaExe);
    const QString s = senha.isEmpty() ? ConfigBanco::SenhaPadraoBanco() : senha;
    firebird::CriarArquivo(arquivo, usuario, s);
    TDados dados(nullptr, pastaExe);
    ConfigBanco cfg;
    cfg.usuario = usuario;
    cfg.senha = s;
    cfg.caminho = arquivo;
    QString erro;
    // The base schema is applied before the after-connect hook can read any table.
    {
        // The inner block destroys the connection object and its queries before removeDatabase,
        // which Qt requires to release the connection properly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("criacao_") + arquivo);
        db.setDatabaseName(arquivo);
        db.setUserName(usuario);
        db.setPassword(s);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
        for (const QString& script : ScriptsBase()) {
            for (const QString& stmt : DividirScript(script)) {
                QSqlQuery q(db);
                if (!q.exec(stmt))
                    throw std::runtime_error((q.lastError().text() + QStringLiteral("\n") + stmt).toStdString());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("criacao_") + arquivo);
}

} // namespace criacao
