#pragma once
// The seeded March 2025 of the EFD ICMS/IPI tests: a shop in São Paulo (normal regime) with its
// accountant, settings and two suppliers (one in Rio de Janeiro), a customer, a card acquirer;
// a purchase with ICMS and ST, an ST purchase from Rio, an own return NF-e, an exit NF-e with ST,
// three NFC-e (one cancelled), February's stock and two card payments.
//
// Figures: debits 900.00 (NF-e) + 288.00 + 226.56 (NFC-e) = 1,414.56, credits 180.00, ICMS due
// 1,234.56; ST in São Paulo retained 100.00 and taken on entry 30.00, from Rio 12.00; stock on
// 1 March: 20 units of product 100 at 10.00; card sales 150.00 + 50.00 by acquirer "330".
#include <QDate>
#include <QString>

class TDados;

namespace spedfiscal {

inline const QDate kIni(2025, 3, 1);
inline const QDate kFim(2025, 3, 31);
inline const QString kCnpj = QStringLiteral("11222333000181");
constexpr int kEmpresa = 1;

// The company, its SPED_CONFIG row and accountant 1 (committed).
void SemeiaEmpresa(TDados& dados, int crt = 3);
// The month's documents, stock and payments (committed).
void SemeiaMarco2025(TDados& dados);

} // namespace spedfiscal
