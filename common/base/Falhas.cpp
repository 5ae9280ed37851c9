#include "common/base/Falhas.h"

#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"

#include <exception>

QString TextoDaExcecaoAtual() noexcept
{
    try {
        const std::exception_ptr atual = std::current_exception();
        if (!atual) return {};
        try {
            std::rethrow_exception(atual);
        } catch (const EFiscException& e) {
            return e.Message();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        } catch (...) {
            return QStringLiteral("exceção sem texto");
        }
    } catch (...) {
        return {};
    }
}

void IgnorarFalha(const QString& modulo, const QString& contexto) noexcept
{
    try {
        TLog::Aviso(modulo, QStringLiteral("falha ignorada: ") + contexto, TextoDaExcecaoAtual());
    } catch (...) {
        // The log is the last place a failure can be told; nothing is left to tell this one to.
        return;
    }
}
