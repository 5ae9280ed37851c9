#pragma once
#include <QDate>
#include <QString>

// Checks and look-ups of the official codes every registration and document uses: states and
// their IBGE codes, IBGE municipalities (with the built-in table of FiscRecursos.h or one in a
// folder), country codes, service-list items, the SUFRAMA registration, and the CNPJ, CPF and
// GTIN checks of Validadores.h under these names. The state registration is in
// common/base/InscricaoEstadual.h.
namespace FiscDFeUtil {

// The 27 state abbreviations plus "EX" (case-sensitive).
bool ValidarUF(const QString& AUF);
// The 27 IBGE state codes plus 90 and 91.
bool ValidarCodigoUF(int AUF);
// IBGE municipality code with its check digit (9999999, abroad, is valid).
bool ValidarMunicipio(int AMunicipio);
// A 6- or 7-digit code completed with its check digit, or "Codigo Invalido".
QString CompletarCodigoMunicipio(const QString& ACodigo);
// Country code: in the national country table, or with a valid check digit.
bool ValidarCodigoPais(int APais);
// Service-list item without the dot (1401 for "14.01"), vetoed items refused.
bool ValidarCListServ(int ACListServ);
// NCM code of 8 digits in the official nomenclature built into the program, in force on `data`
// (no date: in force today by the machine's clock). False when the program was built without it.
bool ValidarNCM(const QString& ANCM, const QDate& data = QDate());
// SUFRAMA registration.
bool ValidarISUF(const QString& AISUF);

// CNPJ, CPF and GTIN checks (Validadores.h).
bool ValidarCNPJ(const QString& AValue);
bool ValidarCPF(const QString& AValue);
bool ValidarCNPJouCPF(const QString& AValue);
bool ValidarGTIN(const QString& AValue);
bool ValidarPrefixoGTIN(const QString& AValue);

// Municipality table: "municipios.csv" (code,name,uf) in `pastaTabela` when that folder
// holds one, else the table built into the program.
// Name and UF of a city; empty when not found. With `lancarErro` a missing table
// raises EFiscDFeException, otherwise it gives empty results.
QString ObterNomeMunicipio(int xMun, QString& xUF, const QString& pastaTabela = QString(), bool lancarErro = false);
// Code of the first city of that state whose name matches (accents and case ignored;
// an exact name wins over a partial one); 0 when none.
int ObterCodigoMunicipio(const QString& xMun, const QString& xUF, const QString& pastaTabela = QString());

} // namespace FiscDFeUtil
