/*
 * Builds the fixed-width identifiers of a DPS and of its cancellation request from the digits of
 * their fields, so punctuation in a registration or key makes no difference.
 */
#include "fiscal/nfse/model/NFSeDPS.h"

namespace fisc::nfse {

QString SoDigitos(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r.append(c);
    return r;
}

QString TDPS::Id() const
{
    const QString cnpj = SoDigitos(prest.CNPJ);
    const bool pj = !cnpj.isEmpty();
    const QString insc = pj ? cnpj : SoDigitos(prest.CPF);
    // Padding adds zeros but never cuts: series "1" becomes "00001", while a part wider than its
    // slot would lengthen the usual 45 characters.
    return QStringLiteral("DPS") + SoDigitos(cLocEmi).rightJustified(7, QLatin1Char('0')) +
           (pj ? QStringLiteral("2") : QStringLiteral("1")) + insc.rightJustified(14, QLatin1Char('0')) +
           SoDigitos(serie).rightJustified(5, QLatin1Char('0')) +
           QString::number(nDPS).rightJustified(15, QLatin1Char('0'));
}

QString TPedidoCancelamentoNFSe::Id() const
{
    return QStringLiteral("PRE") + SoDigitos(chNFSe) + QLatin1String(kTipoEvento) +
           QString::number(nPedRegEvento).rightJustified(3, QLatin1Char('0'));
}

} // namespace fisc::nfse
