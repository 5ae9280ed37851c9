#pragma once
// Helpers shared by the fiscal engine tests: the message of a raised exception, trust in
// the test CA for the span of a test, and a TDFeSSL set up with the test client certificate.
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscDFeException.h"
#include "common/rede/FiscHttpCurl.h"
#include "simulacao/TestPki.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace testsupport {

// The message of the EFiscDFeException that f raises, or "<nenhuma exceção>".
template <typename F>
QString mensagemDe(F&& f)
{
    try {
        f();
    } catch (const EFiscDFeException& e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

// Trusts the given roots (by default the test CA) while it lives.
class RaizesDeTeste
{
public:
    explicit RaizesDeTeste(const QStringList& r = {TestPki::get().caFile}) : m_antes(fisc::raizesConfiaveis())
    {
        fisc::definirRaizesConfiaveis(r);
    }
    ~RaizesDeTeste() { fisc::definirRaizesConfiaveis(m_antes); }
    RaizesDeTeste(const RaizesDeTeste&) = delete;
    RaizesDeTeste& operator=(const RaizesDeTeste&) = delete;

private:
    QStringList m_antes;
};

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
