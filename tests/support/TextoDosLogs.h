#pragma once
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

namespace testsupport {

// Every file below a log folder (its day sub-folders included), together in one text.
inline QString TextoDosLogs(const QString& pastaLogs)
{
    QString tudo;
    QDirIterator it(pastaLogs, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) tudo += QString::fromUtf8(f.readAll());
    }
    return tudo;
}

} // namespace testsupport
