/*
 * Reads tags through the shared reader and converts their text to typed values. Text that cannot
 * be converted gives zero, the zero date, midnight or, in versaoOu, the value already held.
 * Amounts and versions share decimal, which reports failure so that each caller picks its own
 * fallback.
 */
#include "fiscal/sat/LeituraSAT.h"

#include "fiscal/engine/FiscCampo.h"
#include "fiscal/sat/Signature.h"

using namespace CFeSAT;

namespace LeituraSAT {

QString texto(TLeitor& L, const QString& tag)
{
    return L.rCampo(TFiscTipoCampo::tcStr, tag).toString();
}

int inteiro(TLeitor& L, const QString& tag)
{
    return L.rCampo(TFiscTipoCampo::tcInt, tag).toInt();
}

std::optional<Currency> decimal(const QString& t)
{
    QString s = t.trimmed();
    if (s.isEmpty()) return std::nullopt;
    // "1.234,56" and "1,234.56": the last mark is the decimal one
    const qsizetype ponto = s.lastIndexOf(QLatin1Char('.'));
    // A missing mark has position -1, so "12,5" becomes "12.5", and "1,234" is read as 1.234, not
    // as a thousand.
    const qsizetype virgula = s.lastIndexOf(QLatin1Char(','));
    if (virgula > ponto) {
        s.remove(QLatin1Char('.'));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        s.remove(QLatin1Char(','));
    }
    const std::optional<FiscCampo::Decimal> d = FiscCampo::LerDecimal(s);
    if (!d) return std::nullopt;
    const std::optional<Currency> c = Currency::parse(d->formatar(4));
    return c;
}

Currency dinheiro(TLeitor& L, const QString& tag)
{
    return decimal(texto(L, tag)).value_or(Currency());
}

// The value is brought to casas decimal places as text before it becomes a double.
double real(TLeitor& L, const QString& tag, int casas)
{
    const std::optional<FiscCampo::Decimal> d = FiscCampo::LerDecimal(texto(L, tag).replace(QLatin1Char(','), QLatin1Char('.')));
    if (!d) return 0;
    return d->formatar(casas).toDouble();
}

QDate data(TLeitor& L, const QString& tag)
{
    const QDate d = QDate::fromString(texto(L, tag).trimmed(), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d : FiscCampo::DataHoraZero().date();
}

QTime hora(TLeitor& L, const QString& tag)
{
    const QTime h = QTime::fromString(texto(L, tag).trimmed(), QStringLiteral("HHmmss"));
    return h.isValid() ? h : QTime(0, 0);
}

Currency versaoOu(const QString& textoVersao, const Currency& atual)
{
    return decimal(textoVersao).value_or(atual);
}

void lerAssinatura(TLeitor& L, TSignature& s)
{
    // Widens the reader to the whole document; a caller that goes on reading inside a group must
    // set Grupo again.
    L.Grupo = L.Arquivo;
    s.URI = L.rAtributo(QStringLiteral("URI="), QStringLiteral("Reference")).toString();
    s.DigestValue = texto(L, QStringLiteral("DigestValue"));
    s.SignatureValue = texto(L, QStringLiteral("SignatureValue"));
    s.X509Certificate = texto(L, QStringLiteral("X509Certificate"));
}

} // namespace LeituraSAT
