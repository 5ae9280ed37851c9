#pragma once
#include "common/base/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// One fixed-width record of a CNAB file. Positions count from 1 as the layouts do. Every field is
// checked as it is written: a number too wide, a text with a letter that has no plain form or a
// field outside the record raises EBoleto naming the record's owner (a title) and the field, so a
// file is never written with a shifted column. Places no field wrote stay blank.
namespace boleto {

// Upper-case ASCII of a text: accents and cedillas dropped (É → E, Ç → C), control characters
// and what has no plain letter refused (empty optional when so).
bool TextoCnab(const QString& texto, QString& saida);

class TLinhaCnab
{
public:
    TLinhaCnab(int tamanho, QString dono);

    // Digits right-aligned and zero-filled.
    TLinhaCnab& Num(int pos, int tam, const QString& digitos, const char* campo);
    TLinhaCnab& Num(int pos, int tam, qint64 valor, const char* campo);
    // An amount with `casas` implied decimal places, zero-filled (negative refused).
    TLinhaCnab& Valor(int pos, int tam, Currency valor, const char* campo, int casas = 2);
    // Text left-aligned, blank-filled, upper-case ASCII; cut to the width when `cortar`, else refused.
    TLinhaCnab& Txt(int pos, int tam, const QString& texto, const char* campo, bool cortar = true);
    // A CPF/CNPJ: letters and digits right-aligned, zero-filled (the alphanumeric CNPJ keeps its letters).
    TLinhaCnab& Inscricao(int pos, int tam, const QString& texto, const char* campo);
    // ddmmyyyy (tam 8) or ddmmyy (tam 6); zeros for an empty date.
    TLinhaCnab& Data(int pos, int tam, const QDate& data, const char* campo);

    QByteArray Bytes() const { return m_linha; }

private:
    void coloca(int pos, int tam, const QByteArray& v, const char* campo);
    [[noreturn]] void recusa(const char* campo, const QString& motivo) const;

    QByteArray m_linha;
    QString m_dono;
};

} // namespace boleto
