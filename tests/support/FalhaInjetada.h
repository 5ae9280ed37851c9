#pragma once
// A fault at one named point of a process (TPontosDeFalha): the step is interrupted there by an
// exception "falha injetada", or, with `antes`, that is run there instead (another terminal's work
// at that very moment).
#include "common/base/FiscException.h"
#include "common/base/PontosDeFalha.h"

#include <QByteArray>
#include <functional>

namespace testsupport {

class FalhaEm : public TPontosDeFalha
{
public:
    explicit FalhaEm(const char* ponto, std::function<void()> antes = {}) : m_ponto(ponto), m_antes(std::move(antes)) {}
    void Em(const char* ponto) override
    {
        if (QByteArray(ponto) != m_ponto) return;
        if (m_antes) {
            m_antes();
            return;
        }
        throw EFiscException(QStringLiteral("falha injetada"));
    }

private:
    QByteArray m_ponto;
    std::function<void()> m_antes;
};

} // namespace testsupport
