#pragma once
// xmlsec1, the reference implementation of XML signatures, run on our documents: every
// signing test checks its result with it, trusting only the test CA.
#include <QString>
#include <QStringList>

namespace testsupport {

struct Xmlsec
{
    bool ok = false;
    QString saida; // what xmlsec1 printed
};

// Runs xmlsec1 with the arguments (30 s at most).
Xmlsec rodarXmlsec(const QStringList& args);

// xmlsec1 --verify of the document, trusting the test CA; idNode ("namespace:element")
// names the element whose Id attribute the reference points at.
Xmlsec xmlsecVerifica(const QString& xml, const QString& idNode);

} // namespace testsupport
