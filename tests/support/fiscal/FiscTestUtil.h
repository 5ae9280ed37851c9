#pragma once
// Helpers shared by the fiscal engine tests: the message of a raised exception, trust in
// the test CA for the span of a test, and a TDFeSSL set up with the test client certificate.
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscDFeException.h"
#include "common/rede/FiscHttpCurl.h"
#include "simulacao/TestPki.h"
#include "tests/support/RaizesDeTeste.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace testsupport {

// A TDFeSSL on OpenSSL holding the PFX (by default the test client's) and its password.
inline std::unique_ptr<TDFeSSL> fachadaOpenSSL(const QByteArray& pfx = TestPki::get().clientePfx)
{
    auto s = std::make_unique<TDFeSSL>();
    s->SetSSLCryptLib(cryOpenSSL);
    s->SetDadosPFX(pfx);
    s->SetSenha(TestPki::get().senha);
    return s;
}

} // namespace testsupport
