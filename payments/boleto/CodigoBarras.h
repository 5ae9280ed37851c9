#pragma once
#include "common/base/Currency.h"

#include <QDate>
#include <QString>

// The FEBRABAN bar code of a slip (44 digits) and its typeable line (47 digits).
//
// Bar code: bank (3), currency 9 (1), general check digit (1, modulo 11), due-date factor (4),
// amount in cents (10), the bank's free field (25).
// Typeable line: field 1 = bank, currency and free field 1-5 + modulo 10 digit; field 2 = free
// field 6-15 + digit; field 3 = free field 16-25 + digit; field 4 = the general digit; field 5 =
// factor and amount.
namespace boleto {

// Raises EBoleto for a bank code, free field, date or amount that does not fit.
QString MontarCodigoBarras(int banco, const QDate& vencimento, Currency valor, const QString& campoLivre);
// The 47 digits of a 44-digit bar code (raises EBoleto on anything else).
QString LinhaDigitavel(const QString& codigoBarras);
// The 44 digits of a 47-digit typeable line; raises EBoleto when a field's digit does not check.
QString CodigoBarrasDaLinha(const QString& linha);
// "00190.00009 01234.567004 00000.017187 1 16630000012345" (blanks and dots as on the slip).
QString LinhaFormatada(const QString& linha);

// True when the text is 44 digits and the general digit checks.
bool CodigoBarrasValido(const QString& codigo);
// True when the text (digits, blanks and dots allowed) is 47 digits and all four digits check.
bool LinhaDigitavelValida(const QString& linha);

// The parts of a bar code (no check: see CodigoBarrasValido).
struct TPartesCodigo
{
    int Banco = 0;
    int Fator = 0;
    Currency Valor;
    QString CampoLivre;
};
TPartesCodigo PartesDoCodigo(const QString& codigoBarras);

// Only the digits of a text.
QString SoDigitos(const QString& texto);

} // namespace boleto
