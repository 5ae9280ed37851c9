#pragma once
// The settings every engine test starts from: OpenSSL and libxml2, the test certificate, São Paulo
// in homologation, the official schemas, the service directory and saved files under the test's
// own folder. A test then changes what it is about.
#include "fiscal/nfe/engine/ConfiguracoesNFe.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

struct OpcoesMotorDeTeste
{
    TpcnModeloDF modelo = TpcnModeloDF::moNFCe;
    bool comCSC = true;       // the NFC-e QR code's token "000001"
    QByteArray pfx;           // empty: the test set's client certificate
    bool pastaEvento = false; // events saved under <pasta>/evento
};

// `pasta` holds "FiscServicos.ini" and receives "docs", "nfe" (and "evento").
void ConfigurarMotorDeTeste(TConfiguracoesNFe& c, const QString& pasta, const OpcoesMotorDeTeste& o = {});

} // namespace testsupport
