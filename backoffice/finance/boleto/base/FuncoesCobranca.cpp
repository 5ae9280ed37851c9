/*
 * Formats documents, phones, postal codes and tax codes for display, and dates as quoted SQL text.
 * Each formatter first strips its input to digits, or to letters and digits where a CNPJ may hold
 * letters, so text that already has separators can be passed again. The finished formats go
 * through aplica or a mask of their own and may pad with blanks; the MascaraDigitando functions go
 * through progressivo, which adds separators only as far as the text reaches.
 */
#include "backoffice/finance/boleto/base/FuncoesCobranca.h"

#include "common/dados/ExcecoesDados.h"

#include <QHash>

namespace {

QString digitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

// Letters come out in upper case and accented ones are dropped, since only A to Z pass.
QString letrasEDigitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('Z')))
            r += c.toUpper();
    return r;
}

// Each '9' of the mask takes the next character of the text (padded to the mask's places).
QString aplica(const QString& mascara, const QString& texto)
{
    QString r;
    int i = 0;
    for (QChar m : mascara) {
        if (m == QLatin1Char('9')) r += i < texto.size() ? texto.at(i++) : QLatin1Char(' ');
        else r += m;
    }
    return r;
}

int lugares(const QString& mascara)
{
    return int(mascara.count(QLatin1Char('9')));
}

QString ajusta(const QString& texto, int n)
{
    // Cut first, then padded, so the result has exactly n characters and fills every place of the
    // mask given to aplica.
    return texto.left(n).leftJustified(n, QLatin1Char(' '));
}

// Separators inserted after the given counts of characters, while typing.
QString progressivo(const QString& texto, const QList<QPair<int, QChar>>& seps)
{
    // A separator is written just before the character at its position, never at the end: with a
    // dot at 2, "12" stays "12" and "123" becomes "12.3". This lets the user delete backwards
    // without a separator coming back.
    QString r;
    for (int i = 0; i < texto.size(); ++i) {
        for (const auto& s : seps)
            if (i == s.first) r += s.second;
        r += texto.at(i);
    }
    return r;
}

} // namespace

QString FormatoCPFCNPJ(const QString& texto)
{
    const QString t = letrasEDigitos(texto);
    QString mascara;
    // The length alone picks the mask: "12345678901" gives "123.456.789-01". Other lengths get no
    // separators and are cut or padded with blanks to 14 places.
    switch (t.size()) {
    case 11: mascara = QStringLiteral("999.999.999-99"); break;
    case 14: mascara = QStringLiteral("99.999.999/9999-99"); break;
    case 15: mascara = QStringLiteral("999.999.999/9999-99"); break;
    default: mascara = QStringLiteral("99999999999999"); break;
    }
    return aplica(mascara, ajusta(t, lugares(mascara)));
}

QString MascaraFone(const QString& texto)
{
    const QString d = digitos(texto);
    // With 10 or 11 digits the first two are the area code: "11933334444" gives "(11)93333-4444".
    // Other lengths above five split after the fifth digit, so "933334444" gives "93333-4444"; up
    // to five digits stay bare.
    switch (d.size()) {
    case 7: return d.left(3) + QLatin1Char('-') + d.mid(3);
    case 8: return d.left(4) + QLatin1Char('-') + d.mid(4);
    case 10: return QLatin1Char('(') + d.left(2) + QLatin1Char(')') + d.mid(2, 4) + QLatin1Char('-') + d.mid(6);
    case 11: return QLatin1Char('(') + d.left(2) + QLatin1Char(')') + d.mid(2, 5) + QLatin1Char('-') + d.mid(7);
    default: return d.size() > 5 ? d.left(5) + QLatin1Char('-') + d.mid(5) : d;
    }
}

QString DataHoraSQL(const QDateTime& d)
{
    // Month comes first, and the quotes are part of the result.
    return QLatin1Char('\'') + d.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")) + QLatin1Char('\'');
}

QString DataSQL(const QDate& d)
{
    // The date 30/12/1899 counts as not filled in, like an invalid one, and raises instead of
    // reaching the SQL text.
    if (!d.isValid() || d == QDate(1899, 12, 30)) throw EDados(QStringLiteral("Erro, data não informada"));
    return QLatin1Char('\'') + d.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
}

QString FormatoCEP(const QString& texto)
{
    const QString d = digitos(texto);
    // The smallest mask that holds the digits is used: "01310100" gives "01310-100", while nine
    // digits already take the 11-place mask with blanks at the end. Digits past 15 are cut.
    const int n = d.size() <= 8 ? 8 : d.size() <= 11 ? 11 : d.size() <= 14 ? 14 : 15;
    static const QHash<int, QString> mascaras{{8, QStringLiteral("99999-999")},
                                              {11, QStringLiteral("999.999.999-99")},
                                              {14, QStringLiteral("99.999.999/9999-99")},
                                              {15, QStringLiteral("999.999.999/9999-99")}};
    return aplica(mascaras.value(n), ajusta(d, n));
}

QString FormatoCEST(const QString& texto)
{
    // Seven places: "1234567" gives "12.345.67".
    return aplica(QStringLiteral("99.999.99"), ajusta(digitos(texto), 7));
}

QString FormatoNCM(const QString& texto)
{
    const QString d = digitos(texto);
    if (d.size() == 7) return aplica(QStringLiteral("99.99.99.9"), d);
    return aplica(QStringLiteral("99.99.99.9.9"), ajusta(d, 8));
}

QString FormatoCNAE(const QString& texto)
{
    const QString d = digitos(texto);
    QString r;
    // Separators fall before the fifth and sixth digits, so "4711302" gives "4711-3/02"; shorter
    // text gets only those it reaches.
    for (int i = 0; i < d.size(); ++i) {
        if (i == 4) r += QLatin1Char('-');
        if (i == 5) r += QLatin1Char('/');
        r += d.at(i);
    }
    return r;
}

QString FormatoIE(const QString& uf, const QString& texto)
{
    static const QHash<QString, QString> mascaras{
        {QStringLiteral("AC"), QStringLiteral("99.999.999/999-99")}, {QStringLiteral("AL"), QStringLiteral("999999999")},
        {QStringLiteral("AP"), QStringLiteral("999999999")},         {QStringLiteral("ES"), QStringLiteral("999999999")},
        {QStringLiteral("MA"), QStringLiteral("999999999")},         {QStringLiteral("MS"), QStringLiteral("999999999")},
        {QStringLiteral("PI"), QStringLiteral("999999999")},         {QStringLiteral("AM"), QStringLiteral("99.999.999-9")},
        {QStringLiteral("GO"), QStringLiteral("99.999.999-9")},      {QStringLiteral("RN"), QStringLiteral("99.999.999-9")},
        {QStringLiteral("BA"), QStringLiteral("999999-99")},         {QStringLiteral("DF"), QStringLiteral("99999999999-99")},
        {QStringLiteral("MT"), QStringLiteral("9999999999-9")},      {QStringLiteral("RS"), QStringLiteral("999/9999999")},
        {QStringLiteral("SC"), QStringLiteral("999.999.999")},       {QStringLiteral("SE"), QStringLiteral("999999999-9")},
        {QStringLiteral("MG"), QStringLiteral("999.999.999/9999")},  {QStringLiteral("PA"), QStringLiteral("99-999999-9")},
        {QStringLiteral("PB"), QStringLiteral("99999999-9")},        {QStringLiteral("CE"), QStringLiteral("99999999-9")},
        {QStringLiteral("RR"), QStringLiteral("99999999-9")},        {QStringLiteral("PR"), QStringLiteral("99999999-99")},
        {QStringLiteral("PE"), QStringLiteral("99.9.999.9999999-9")}, {QStringLiteral("RJ"), QStringLiteral("99.999.99-9")},
        {QStringLiteral("RO"), QStringLiteral("999.99999-9")},       {QStringLiteral("SP"), QStringLiteral("999.999.999.999")},
        {QStringLiteral("TO"), QStringLiteral("99999999999")},
    };
    // The four extra places keep digits beyond the state's own mask, up to four, instead of
    // dropping them.
    const QString mascara = mascaras.value(uf.trimmed().toUpper()) + QStringLiteral("9999");
    const QString d = digitos(texto);
    QString r;
    int i = 0;
    for (QChar m : mascara) {
        if (m == QLatin1Char('9')) {
            if (i < d.size()) r += d.at(i++);
        } else {
            r += m;
        }
    }
    return r.trimmed();
}

// A letter among the check digits cuts the text there, which also ends the loop: "12ABC34501DE3X"
// is kept as "12ABC34501DE3" and shown as "12.ABC.345/01DE-3".
QString MascaraDigitandoCNPJ(const QString& texto)
{
    QString t = letrasEDigitos(texto).left(14);
    // Only the first 12 places of a CNPJ may be letters; the two check digits are digits.
    for (int i = 12; i < t.size(); ++i)
        if (!t.at(i).isDigit()) t.truncate(i);
    return progressivo(t, {{2, QLatin1Char('.')}, {5, QLatin1Char('.')}, {8, QLatin1Char('/')}, {12, QLatin1Char('-')}});
}

QString MascaraDigitandoCPF(const QString& texto)
{
    return progressivo(digitos(texto).left(11), {{3, QLatin1Char('.')}, {6, QLatin1Char('.')}, {9, QLatin1Char('-')}});
}

QString MascaraDigitandoCPFCNPJ(const QString& texto)
{
    const QString t = letrasEDigitos(texto);
    // A CPF has digits only, so one letter is enough to choose the CNPJ mask, even in short text.
    // Digits alone switch at the twelfth: "123.456.789-01" becomes "12.345.678/9012" when a 2 is
    // typed.
    const bool letras = t != digitos(t);
    return (t.size() > 11 || letras) ? MascaraDigitandoCNPJ(t) : MascaraDigitandoCPF(t);
}

QString MascaraDigitandoCEP(const QString& texto)
{
    // The hyphen comes with the sixth digit: "01310" stays as it is and "013101" gives "01310-1".
    return progressivo(digitos(texto).left(8), {{5, QLatin1Char('-')}});
}

QString MascaraDigitandoCEST(const QString& texto)
{
    // Same places as FormatoCEST but without padding: "123456" gives "12.345.6".
    return progressivo(digitos(texto).left(7), {{2, QLatin1Char('.')}, {5, QLatin1Char('.')}});
}
