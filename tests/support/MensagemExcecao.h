#pragma once
#include "common/base/FiscException.h"

#include <QString>

#include <functional>

namespace testsupport {

// The message of the project's exception the call raises, or "<nenhuma exceção>".
inline QString MensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFiscException& e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

} // namespace testsupport
