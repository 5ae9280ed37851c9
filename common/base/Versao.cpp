/*
 * Finds the version of an executable and the folder of the running one. GetExeVersao() prefers the
 * note beside the file and uses the built-in version only when no note opens and the path is the
 * running program.
 */
#include "common/base/Versao.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifndef FISC_VERSAO
// Must be a string literal, because QStringLiteral is applied to it.
#define FISC_VERSAO "1.0.0.0"
#endif

QString VersaoPrograma()
{
    return QStringLiteral(FISC_VERSAO);
}

QString GetExeVersao(const QString& path, bool AllVersion, bool OnlyNumbers)
{
    QString texto;
    // A note that opens but holds no valid version gives "1.0.0"; the built-in version is not
    // tried then.
    QFile nota(path + QStringLiteral(".versao"));
    if (nota.open(QIODevice::ReadOnly))
        texto = QString::fromLatin1(nota.readAll()).trimmed();
    else if (QCoreApplication::instance() && QFileInfo(path).canonicalFilePath() ==
                                                 QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        texto = VersaoPrograma();
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)$"));
    const auto m = re.match(texto);
    if (!m.hasMatch()) return QStringLiteral("1.0.0");
    QString v = AllVersion ? QStringLiteral("%1.%2.%3.%4")
                                 .arg(m.captured(1).toInt())
                                 .arg(m.captured(2).toInt())
                                 .arg(m.captured(3).toInt())
                                 .arg(m.captured(4).toInt())
                           : QStringLiteral("%1.%2").arg(m.captured(1).toInt()).arg(m.captured(2).toInt());
    if (OnlyNumbers) v.remove(QLatin1Char('.'));
    return v;
}

QString PastaDoExe()
{
    // The executable's path is only available once the application object exists.
    if (!QCoreApplication::instance()) return {};
    const QString exe = QCoreApplication::applicationFilePath();
    if (!QFileInfo::exists(exe)) return {};
    return QFileInfo(exe).absolutePath() + QLatin1Char('/');
}
