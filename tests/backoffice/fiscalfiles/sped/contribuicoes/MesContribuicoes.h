#pragma once
// The seeded March 2025 of the EFD Contribuições tests.
//
// A non-cumulative company with two establishments under one CNPJ root: the head office (1, São
// Paulo) and a branch (2, Rio de Janeiro). Head office: an NFC-e of 600.00 taxed (CST 01 without
// rate), an NFC-e of 100.00 of a monophasic item (CST 04, product nature "201"), a cancelled
// NFC-e of 50.00, an NF-e whose only item has CFOP "0000", and a purchase of 500.00 with PIS 8.25
// and COFINS 38.00 (CST 50). Branch: an NF-e of 400.00 taxed (its first item, CFOP "0000", is
// left out), an NFC-e with a CST 04 item of 30.00 (no nature anywhere) and a CST 06 item of 20.00
// (nature from the default row). Taxed base 1,000.00: PIS 16.50, COFINS 76.00.
//
// A cumulative cash-basis company (3, another root) with one NFC-e of 200.00 (CST 01 without
// rate) and one of 80.00 (CST 04).
#include <QDate>
#include <QString>

class TDados;

namespace spedcontrib {

inline const QDate kIni(2025, 3, 1);
inline const QDate kFim(2025, 3, 31);
inline const QString kCnpjMatriz = QStringLiteral("11222333000181");
inline const QString kCnpjFilial = QStringLiteral("11222333000262");
inline const QString kCnpjCumulativa = QStringLiteral("44555666000181");
constexpr int kMatriz = 1;
constexpr int kFilial = 2;
constexpr int kCumulativa = 3;

// Companies, settings, accountant 1, units, people and products (committed).
void SemeiaCadastros(TDados& dados);
// The month's documents of both companies (committed).
void SemeiaMarco2025(TDados& dados);

} // namespace spedcontrib
