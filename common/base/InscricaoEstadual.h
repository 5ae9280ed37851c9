#pragma once
#include <QString>

namespace FiscDFeUtil {

// State registration (inscrição estadual) check by the rules of each state.
// Punctuation (. - / blanks) is ignored; "ISENTO" (any case) is accepted for every
// state; an unknown state or an empty value is refused.
// Returns an empty text when the number is valid, else the reason.
QString ValidarIEMensagem(const QString& AIE, const QString& AUF);
inline bool ValidarIE(const QString& AIE, const QString& AUF)
{
    return ValidarIEMensagem(AIE, AUF).isEmpty();
}

} // namespace FiscDFeUtil
