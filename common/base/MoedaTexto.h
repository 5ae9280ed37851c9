#pragma once
#include "common/base/Currency.h"

#include <QString>
#include <optional>

// Money as the screens show it: "1.234,56" (rounded to cents, "-" in front of a negative
// amount), in exact decimal whatever the workstation's locale.
QString MoedaBr(Currency valor);

// A number as typed in Brazil ("1.234,50", "12,5", "12.5", "-3") rewritten with '.' as the only
// decimal mark and no grouping; nullopt when unreadable (misplaced grouping, letters, empty).
std::optional<QString> NormalizarNumeroDigitado(const QString& texto);
// The typed amount, exact (no binary floating point on the way); nullopt when unreadable.
std::optional<Currency> LerMoedaDigitada(const QString& texto);
// A plain non-negative amount typed in a search box: digits with one ',' or '.' as the decimal
// mark, no grouping and no sign; nullopt for anything else ("1.000,00", "-3", "abc").
std::optional<Currency> LerValorSimples(const QString& texto);
