#pragma once
#include <QDate>
#include <QString>

// Check digits and the due-date factor of the bank slips.
namespace boleto {

// Modulo 10 with weights 2, 1, 2, 1 ... from the right, products above 9 summed by their digits;
// the digit is 10 minus the remainder (0 when that gives 10). Digits only.
int Modulo10(const QString& digitos);

// Sum of the digits weighted 2..9 from the right (restarting at 2 after 9).
int SomaModulo11(const QString& digitos, int pesoMaximo = 9);

// The bar code's general digit (position 5): 11 minus the remainder of the weighted sum;
// 0, 10 and 11 become 1.
int DigitoGeralCodigoBarras(const QString& codigo43);

// The first day of the factor: 07/10/1997 is factor 0; factor 1000 is 03/07/2000.
QDate DataBaseFator();
// FEBRABAN's restart: after 9999 on 21/02/2025 the factor starts again at 1000 on 22/02/2025.
QDate DataReinicioFator();
// Factor of a due date, 1000..9999; raises EBoleto for a date outside both cycles
// (before 03/07/2000 or after the second cycle's 9999).
int FatorVencimento(const QDate& vencimento);
// The due date of a factor, in the cycle nearest to `referencia` (a bar code does not say which
// cycle it belongs to: the one closest to the day it is read). Invalid for a factor below 1000.
QDate DataDoFator(int fator, const QDate& referencia);

} // namespace boleto
