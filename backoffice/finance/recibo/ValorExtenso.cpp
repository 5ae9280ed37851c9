/*
 * Spells an amount out in Portuguese, working on decimal text so that its size is not bound to a
 * numeric type. The text is split into integer part and fraction, the cents are rounded and may
 * carry into the integer part, and the digits are then named in groups of three. The Currency
 * overload only converts to text and goes the same way.
 */
#include "backoffice/finance/recibo/ValorExtenso.h"

#include <QStringList>

namespace {
// Index 0 is empty in these tables because a zero digit or group is skipped, never named.
const char* const kUnidades[] = {"",         "um",     "dois",      "três",      "quatro",  "cinco",   "seis",
                                 "sete",     "oito",   "nove",      "dez",       "onze",    "doze",    "treze",
                                 "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kDezenas[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                                "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const kCentenas[] = {"",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
const char* const kSingular[] = {"", "mil", "milhão", "bilhão", "trilhão"};
const char* const kPlural[] = {"", "mil", "milhões", "bilhões", "trilhões"};

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// 1..99.
QString dezena(int r)
{
    // 0 to 19 have words of their own; above that tens and units are joined: 45 gives "quarenta e
    // cinco", 40 just "quarenta".
    if (r < 20) return u(kUnidades[r]);
    QString t = u(kDezenas[r / 10]);
    if (r % 10) t += QStringLiteral(" e ") + u(kUnidades[r % 10]);
    return t;
}

// 1..999.
QString grupo(int n)
{
    // Exactly 100 is "cem"; from 101 on the table's "cento" is used, as in "cento e um".
    if (n == 100) return QStringLiteral("cem");
    QStringList partes;
    if (n / 100) partes << u(kCentenas[n / 100]);
    if (n % 100) partes << dezena(n % 100);
    return partes.join(QStringLiteral(" e "));
}

// `inteiro` holds decimal digits only (no leading zeros but "0"), `centavos` 0..99.
QString porExtenso(const QString& inteiro, int centavos)
{
    // Fifteen digits fill the five groups below; a sixteenth would have no scale word.
    if (inteiro.size() >= 16) return QStringLiteral("Erro: valor superior a 999 trilhões.");
    int grupos[5] = {0, 0, 0, 0, 0};
    // Cut from the right, so only the highest group can be short: "1234" gives grupos[0] = 234 and
    // grupos[1] = 1.
    for (int g = 0, fim = int(inteiro.size()); fim > 0 && g < 5; ++g, fim -= 3) {
        const int ini = std::max(0, fim - 3);
        grupos[g] = inteiro.mid(ini, fim - ini).toInt();
    }
    QStringList nomes;
    for (int g = 4; g >= 0; --g) {
        if (!grupos[g]) continue;
        QString t = grupo(grupos[g]);
        if (g > 0) t += QLatin1Char(' ') + u(grupos[g] == 1 ? kSingular[g] : kPlural[g]);
        nomes << t;
    }
    QString r = nomes.join(QStringLiteral(", "));
    // "de" is needed when the number ends in a scale word from million up: 2000000 gives "dois
    // milhões de reais", but 2500000 gives "dois milhões, quinhentos mil reais". An integer part
    // of 0 names no currency here, leaving the cents alone.
    if (!r.isEmpty()) {
        if (grupos[0] == 1)
            r += QStringLiteral(" real");
        else if (grupos[0] || grupos[1])
            r += QStringLiteral(" reais");
        else
            r += QStringLiteral(" de reais");
    }
    if (centavos) {
        if (!r.isEmpty()) r += QStringLiteral(" e ");
        r += centavos == 1 ? QStringLiteral("um centavo") : dezena(centavos) + QStringLiteral(" centavos");
    }
    return r.isEmpty() ? QStringLiteral("zero") : r;
}
} // namespace

QString ValorPorExtenso(Currency valor)
{
    return ValorPorExtenso(valor.toString(4));
}

QString ValorPorExtenso(const QString& decimal)
{
    QString t = decimal.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t.remove(0, 1);
    }
    // No grouping is supported: "1.234,56" becomes "1.234.56", and the second point fails the
    // digit check below.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const int ponto = t.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? t : t.left(ponto);
    QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    // ",50" counts as "0,50" and reads "cinquenta centavos".
    if (inteiro.isEmpty()) inteiro = QStringLiteral("0");
    for (const QString& parte : {inteiro, fracao})
        for (const QChar c : parte)
            if (!c.isDigit()) return {};
    while (inteiro.size() > 1 && inteiro.startsWith(QLatin1Char('0'))) inteiro.remove(0, 1);
    // Cents rounded half away from zero; 99.5 cents and above carry into the integer part.
    fracao = (fracao + QStringLiteral("000")).left(3);
    // Only the third decimal decides: "0.565" gives 57 cents, "0.5649" gives 56.
    int centavos = fracao.left(2).toInt() + (fracao.at(2) >= QLatin1Char('5') ? 1 : 0);
    if (centavos == 100) {
        centavos = 0;
        // Adds one on the digits themselves: "1299" becomes "1300", and "999", all nines, becomes
        // "1000". It runs before porExtenso, so a sixteenth digit gained here still meets the size
        // limit.
        QString soma = inteiro;
        int i = int(soma.size()) - 1;
        while (i >= 0 && soma.at(i) == QLatin1Char('9')) soma[i--] = QLatin1Char('0');
        if (i < 0)
            soma.prepend(QLatin1Char('1'));
        else
            soma[i] = QChar(soma.at(i).unicode() + 1);
        inteiro = soma;
    }
    const QString r = porExtenso(inteiro, centavos);
    // An amount that rounds to nothing, such as "-0.001", stays "zero" without a sign, and the
    // error text gets none either.
    return negativo && r != QLatin1String("zero") && !r.startsWith(QLatin1String("Erro")) ? QStringLiteral("menos ") + r
                                                                                          : r;
}
