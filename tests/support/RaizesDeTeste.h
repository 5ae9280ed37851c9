#pragma once
// The message of a raised exception and trust in the test CA for the span of a test: what the
// tests of the HTTPS transports and of the fiscal engine share.
#include "common/base/FiscException.h"
#include "common/rede/FiscHttpCurl.h"
#include "simulacao/TestPki.h"

#include <QString>
#include <QStringList>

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

} // namespace testsupport
