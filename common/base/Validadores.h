#pragma once
#include <QString>

// Check-digit validators of Brazilian document numbers and trade item numbers.
// Each returns true when the value is valid; on failure the reason (Portuguese)
// goes to `erro` when given. Formatting characters (".", "-", "/" and blanks) are
// ignored; anything else that does not belong to the number makes it invalid.
namespace Validadores {

// CNPJ, numeric or alphanumeric: 12 characters from 0-9/A-Z (letters in either case)
// followed by two numeric check digits (modulo 11, weights 2..9 from the right, each
// character counting as its code minus 48). Fourteen equal digits are refused.
[[nodiscard]] bool ValidarCNPJ(const QString& valor, QString* erro = nullptr);

// CPF: 11 digits, two modulo-11 check digits; eleven equal digits are refused.
[[nodiscard]] bool ValidarCPF(const QString& valor, QString* erro = nullptr);

// A CPF when the value has up to 11 characters, otherwise a CNPJ.
[[nodiscard]] bool ValidarCNPJouCPF(const QString& valor, QString* erro = nullptr);

// GTIN-8, -12, -13 or -14: digits only, the last one the GS1 modulo-10 check digit.
[[nodiscard]] bool ValidarGTIN(const QString& valor, QString* erro = nullptr);
// The GS1 modulo-10 check digit of the data digits (weights 3 and 1 alternating, 3 next to the
// check digit); characters that are no digits count as 0.
int DigitoGTIN(const QString& dados);

// The GS1 prefix of a valid GTIN is one that identifies trade items in open
// circulation: restricted-circulation numbers (GTIN-8 starting 0 or 2; prefixes
// 020-029, 040-049, 200-299), coupons (050-059, 981-999) and refund receipts (980)
// are refused.
[[nodiscard]] bool ValidarPrefixoGTIN(const QString& valor, QString* erro = nullptr);

// The number without its formatting characters ("12.345.678/0001-95" -> "12345678000195"),
// letters in upper case. Other characters are kept.
QString SemFormatacao(const QString& valor);

} // namespace Validadores
