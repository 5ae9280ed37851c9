#pragma once
// Numbers kept as text in tax tables and settings (IBPT percentages, the company's IBS and CBS
// rates), read the same way on every machine whatever its regional format: "0,1" and "0.1" are
// the same number. Shared by the receipt record and the NFC-e builder.
#include "common/base/Currency.h"

#include <QString>
#include <optional>

namespace uNumeroTextoNFCe {

// A decimal written with "," or "." as its decimal mark; when both marks occur the last one is
// the decimal mark and the other groups thousands ("1.234,5" = "1,234.5" = 1234.5); a mark
// repeated alone groups thousands ("1.234.567"). Blanks around are ignored, a sign is allowed.
// More than four decimals are rounded half to even. None for a blank text or no number.
std::optional<Currency> LerDecimal(const QString& texto);
// The same, `padrao` when the text is no number.
Currency LerDecimal(const QString& texto, Currency padrao);

} // namespace uNumeroTextoNFCe
