#pragma once
#include <QString>

// For a failure that a caller deliberately lets pass (a log line that could not be written is not
// worth stopping a sale for; a best-effort clean-up), called inside the `catch`: writes one line to
// the operation log with the context and what the current exception says, and never throws.
//
//     try { arquivo.remove(); } catch (...) { IgnorarFalha(QStringLiteral("Limpeza"), QStringLiteral("temporário")); }
void IgnorarFalha(const QString& modulo, const QString& contexto) noexcept;
// The text of the exception being handled (empty when there is none or it carries no text).
QString TextoDaExcecaoAtual() noexcept;
