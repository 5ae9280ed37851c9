/*
 * Decides which of comma and point is the decimal mark of a text, drops the grouping mark and
 * hands Currency::parse a text whose only possible mark is the point.
 */
#include "fiscal/nfe/rules/NumeroTextoNFCe.h"

namespace uNumeroTextoNFCe {

std::optional<Currency> LerDecimal(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const int ultimoPonto = t.lastIndexOf(QLatin1Char('.'));
    const int ultimaVirgula = t.lastIndexOf(QLatin1Char(','));
    if (ultimoPonto >= 0 && ultimaVirgula >= 0) {
        const QChar decimal = ultimoPonto > ultimaVirgula ? QLatin1Char('.') : QLatin1Char(',');
        const QChar grupo = decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
        t.remove(grupo);
        // Only the grouping mark was removed, so a repeated decimal mark is still there: "1.2,3.4"
        // becomes "1.23.4" and gives none.
        if (t.count(decimal) > 1) return std::nullopt;
    } else {
        const QChar marca = ultimoPonto >= 0 ? QLatin1Char('.') : QLatin1Char(',');
        if (t.count(marca) > 1) t.remove(marca);
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Currency::parse(t);
}

Currency LerDecimal(const QString& texto, Currency padrao)
{
    const std::optional<Currency> v = LerDecimal(texto);
    return v ? *v : padrao;
}

} // namespace uNumeroTextoNFCe
