#pragma once
#include "fiscal/engine/ChaveAcesso.h"
#include "common/base/InscricaoEstadual.h"

#include <QDate>
#include <QString>

// Utilities shared by every fiscal document kind: field validators used by the XML
// writers, municipality look-ups, document extraction and the responsible
// technician's hash. The access key lives in ChaveAcesso.h, the state registration
// in InscricaoEstadual.h.
namespace FiscDFeUtil {

// The XML as it is when its declaration (within the first 50 characters) names UTF-8;
// otherwise without its declaration, behind the UTF-8 one.
QString ComDeclaracaoUTF8(const QString& xml);

// The 27 state abbreviations plus "EX" (case-sensitive).
bool ValidarUF(const QString& AUF);
// The 27 IBGE state codes plus 90 and 91.
bool ValidarCodigoUF(int AUF);
// Four digits, the last two a month 01..12.
bool ValidarAAMM(const QString& AAMM);
// IBGE municipality code with its check digit (9999999, abroad, is valid).
bool ValidarMunicipio(int AMunicipio);
// A 6- or 7-digit code completed with its check digit, or "Codigo Invalido".
QString CompletarCodigoMunicipio(const QString& ACodigo);
// Country code: in the national country table, or with a valid check digit.
bool ValidarCodigoPais(int APais);
// Service-list item without the dot (1401 for "14.01"), vetoed items refused.
bool ValidarCListServ(int ACListServ);
// Export drawback "mod" by layout version: up to 3.10 only 1, from 4.00 1 and 2.
bool ValidarMod(int AValor, double AVersao);
// Non-empty and digits only.
bool ValidarNumeros(const QString& AValor);
// Export registration; `hoje` is the reference date (today when invalid).
bool ValidaRE(const QString& AValor, const QDate& hoje = QDate());
// Drawback act concession number; `hoje` as above.
bool ValidaDrawback(const QString& AValor, const QDate& hoje = QDate());
// RECOPI number: 20 digits with two check digits.
bool ValidaRECOPI(const QString& AValor);
// NVE: two letters and four digits.
bool ValidaNVE(const QString& AValue);
// SUFRAMA registration.
bool ValidarISUF(const QString& AISUF);

// CNPJ, CPF and GTIN checks (Validadores.h).
bool ValidarCNPJ(const QString& AValue);
bool ValidarCPF(const QString& AValue);
bool ValidarCNPJouCPF(const QString& AValue);
bool ValidarGTIN(const QString& AValue);
bool ValidarPrefixoGTIN(const QString& AValue);

// Trims; with the flag, a numeric number of one or two digits gets zeros in front ("5" -> "005").
QString ExecutarAjusteTagNro(bool Corrigir, const QString& Nro);

// Municipality table: "municipios.csv" (code,name,uf) in `pastaTabela` when that folder
// holds one, else the table built into the program.
// Name and UF of a city; empty when not found. With `lancarErro` a missing table
// raises EFiscDFeException, otherwise it gives empty results.
QString ObterNomeMunicipio(int xMun, QString& xUF, const QString& pastaTabela = QString(),
                           bool lancarErro = false);
// Code of the first city of that state whose name matches (accents and case ignored;
// an exact name wins over a partial one); 0 when none.
int ObterCodigoMunicipio(const QString& xMun, const QString& xUF, const QString& pastaTabela = QString());

// True when the lower-cased text contains "<signature".
bool XmlEstaAssinado(const QString& AXML);
// The element `Grupo` of a larger XML with its namespace declaration, behind the
// input's XML declaration; empty when absent.
QString ObterDFeXML(const QString& AXML, const QString& Grupo, const QString& NameSpace);
// Base64 of SHA-1(CSRT + access key).
QString CalcularHashCSRT(const QString& ACSRT, const QString& AChave);

} // namespace FiscDFeUtil
