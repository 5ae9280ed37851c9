/*
 * Checks XML signatures by running the external xmlsec1 program: xmlsecVerifica() writes the
 * document to a temporary file and passes it to rodarXmlsec(), which returns the verdict and the
 * output.
 */
#include "tests/support/Xmlsec.h"

#include "tests/support/TestPki.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {

Xmlsec rodarXmlsec(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"), args);
    Xmlsec r;
    // Also false when the program could not be started; ok then keeps its initial false.
    if (!p.waitForFinished(30000)) {
        r.saida = QStringLiteral("xmlsec1 não terminou");
        return r;
    }
    r.saida = QString::fromUtf8(p.readAll());
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

Xmlsec xmlsecVerifica(const QString& xml, const QString& idNode)
{
    QTemporaryDir dir;
    const QString arq = dir.path() + QStringLiteral("/doc.xml");
    QFile f(arq);
    f.open(QIODevice::WriteOnly);
    f.write(xml.toUtf8());
    // Closing flushes the text to disk before the other process reads it.
    f.close();
    QStringList args{QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), TestPki::get().caFile};
    if (!idNode.isEmpty())
        args << QStringLiteral("--id-attr:Id") << idNode;
    args << arq;
    return rodarXmlsec(args);
}

} // namespace testsupport
