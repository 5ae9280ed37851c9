#pragma once
#include <QString>

// Printed forms of Brazilian document numbers (the validators are in Validadores.h and
// InscricaoEstadual.h). A value whose digit count does not fit its mask comes back as given.
namespace FiscMascaras {

// "12.345.678/0001-95"; alphanumeric CNPJ too ("12.ABC.345/01DE-35").
QString FormatarCNPJ(const QString& valor);
// "123.456.789-09"
QString FormatarCPF(const QString& valor);
// CPF up to 11 characters, CNPJ otherwise.
QString FormatarCNPJouCPF(const QString& valor);
// "99999-999" from the number (leading zeros restored).
QString FormatarCEP(int cep);
QString FormatarCEP(const QString& cep);
// "(99)9999-9999", "(99)99999-9999"; 0800 numbers and short numbers as "9999-9999".
QString FormatarFone(const QString& fone);
// State registration with the mask of its state; "ISENTO" (any case) unchanged.
QString FormatarIE(const QString& ie, const QString& uf);
// The 44-digit access key in groups of four digits separated by blanks.
QString FormatarChaveAcesso(const QString& chave);

} // namespace FiscMascaras
