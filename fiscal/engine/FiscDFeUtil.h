#pragma once
#include "fiscal/engine/ChaveAcesso.h"
#include "common/base/InscricaoEstadual.h"

#include <QDate>
#include <QString>

// Utilities shared by every fiscal document kind: checks of document fields used by the XML
// writers, document extraction and the responsible technician's hash. The access key lives
// in ChaveAcesso.h; the checks of states, municipalities, countries, service-list items and
// tax numbers in common/tabelas/CodigosOficiais.h, the state registration in
// common/base/InscricaoEstadual.h.
namespace FiscDFeUtil {

// The XML as it is when its declaration (within the first 50 characters) names UTF-8;
// otherwise without its declaration, behind the UTF-8 one.
QString ComDeclaracaoUTF8(const QString& xml);
// The text without its XML declaration, trimmed.
QString SemDeclaracao(const QString& xml);

// Four digits, the last two a month 01..12.
bool ValidarAAMM(const QString& AAMM);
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

// Trims; with the flag, a numeric number of one or two digits gets zeros in front ("5" -> "005").
QString ExecutarAjusteTagNro(bool Corrigir, const QString& Nro);

// True when the lower-cased text contains "<signature".
bool XmlEstaAssinado(const QString& AXML);
// The element `Grupo` of a larger XML with its namespace declaration, behind the
// input's XML declaration; empty when absent.
QString ObterDFeXML(const QString& AXML, const QString& Grupo, const QString& NameSpace);
// Base64 of SHA-1(CSRT + access key).
QString CalcularHashCSRT(const QString& ACSRT, const QString& AChave);

} // namespace FiscDFeUtil
