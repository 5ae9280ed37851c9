#pragma once
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Folder of the official material (schemas, WSDLs, reference tables).
inline QString sharedDataDir()
{
    const QByteArray env = qgetenv("FISC_SHARED_DATA");
    return env.isEmpty() ? QStringLiteral(FISC_SHARED_DATA_DIR) : QString::fromLocal8Bit(env);
}

inline QString refDataDir()
{
    const QByteArray env = qgetenv("FISC_REFDATA");
    return env.isEmpty() ? QStringLiteral(FISC_REFDATA_DIR) : QString::fromLocal8Bit(env);
}

inline QString schemasDir()
{
    return sharedDataDir() + QStringLiteral("/schemas");
}

// Folder where the programs and test binaries are built (holds the embedded engine root).
inline QString binDir()
{
    return QStringLiteral(FISC_BIN_DIR);
}

} // namespace testsupport
