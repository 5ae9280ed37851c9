#pragma once
#include "fiscal/engine/pcnGerador.h"

#include <QString>

namespace CFeSAT {

// The signature values of a SAT document (CF-e, cancellation CF-e) and the writer of its
// XML-Signature block. The device signs; the program only keeps and writes the values.
class TSignature
{
public:
    QString URI;
    QString DigestValue;
    QString SignatureValue;
    QString X509Certificate;
    TGerador Gerador; // receives the block written by GerarXML

    void Clear();
    void Assign(const TSignature& outra);
    bool Vazia() const { return DigestValue.isEmpty() && SignatureValue.isEmpty() && X509Certificate.isEmpty(); }
    bool Completa() const { return !DigestValue.isEmpty() && !SignatureValue.isEmpty() && !X509Certificate.isEmpty(); }
    // Writes the block into Gerador (its previous text discarded); true when no alert arose.
    bool GerarXML();
};

} // namespace CFeSAT
