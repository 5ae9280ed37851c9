#pragma once
// xmlsec1, the reference implementation of XML signatures, run on our documents: every
// signing test checks its result with it, trusting only the test CA.
#include "simulacao/TestPki.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

struct Xmlsec
{
    bool ok = false;
    QString saida; // what xmlsec1 printed
};

// Runs xmlsec1 with the arguments (30 s at most).
// xmlsecVerifica: xmlsec1 --verify of the document, trusting the test CA; idNode
// ("namespace:element") names the element whose Id attribute the reference points at.
inline Xmlsec rodarXmlsec(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmlsec1"), args);
    Xmlsec r;
    if (!p.waitForFinished(30000)) {
        r.saida = QStringLiteral("xmlsec1 não terminou");
        return r;
    }
    r.saida = QString::fromUtf8(p.readAll());
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

// The text in a file "doc.xml" of the folder; returns the file's path.
inline QString gravarDoc(const QTemporaryDir& dir, const QString& xml)
{
    const QString arq = dir.path() + QStringLiteral("/doc.xml");
    QFile f(arq);
    f.open(QIODevice::WriteOnly);
    f.write(xml.toUtf8());
    f.close();
    return arq;
}

inline Xmlsec xmlsecVerifica(const QString& xml, const QString& idNode)
{
    QTemporaryDir dir;
    const QString arq = gravarDoc(dir, xml);
    QStringList args{QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), TestPki::get().caFile};
    if (!idNode.isEmpty()) args << QStringLiteral("--id-attr:Id") << idNode;
    args << arq;
    return rodarXmlsec(args);
}

// xmllint's verdict on the file against the schema; empty when it validates.
inline QString xmllint(const QString& xsd, const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"),
            {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), xsd, arquivo});
    if (!p.waitForFinished(30000)) return QStringLiteral("xmllint não terminou");
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return QString();
    return QString::fromUtf8(p.readAllStandardError());
}

// The same for a text, through a temporary file.
inline QString xmllintTexto(const QString& xsd, const QString& xml)
{
    QTemporaryDir dir;
    return xmllint(xsd, gravarDoc(dir, xml));
}

} // namespace testsupport
