/*
 * Derives DPS values from plain shop data and finds the national key inside a returned XML. The
 * functions keep no state; AplicarRegime is the one that changes its argument, and takes the
 * standing that OpSimpNacDoCRT gives. Input that cannot be used yields an empty text or an unset
 * value, not an exception.
 */
#include "fiscal/nfse/model/NFSeRegras.h"

#include <QRegularExpression>

namespace fisc::nfse {

QString CodigoTribNacional(const QString& lc116)
{
    QString d = SoDigitos(lc116);
    if (d.isEmpty()) return {};
    // A five-digit "70201" becomes "070201" here and skips the next step; two digits such as "14"
    // stay too short and end as empty.
    if (d.size() % 2 == 1) d.prepend(QLatin1Char('0'));
    if (d.size() == 4) d.append(QStringLiteral("01"));
    return d.size() == 6 ? d : QString();
}

TOpSimpNac OpSimpNacDoCRT(const QString& crt)
{
    const QString c = crt.trimmed();
    if (c == QLatin1String("1") || c == QLatin1String("2")) return TOpSimpNac::MEEPP;
    if (c == QLatin1String("4")) return TOpSimpNac::MEI;
    return TOpSimpNac::NaoOptante;
}

void AplicarRegime(TDPS& dps, TOpSimpNac regime, Currency aliquotaIss, Currency aliquotaSimples,
                   const std::optional<TTributosAproximados>& aproximados)
{
    const Currency zero;
    TValoresDPS& v = dps.valores;
    dps.prest.opSimpNac = regime;
    // Clears what an earlier call may have set, so the same DPS can change regime. The pTotTrib
    // values are not cleared; totTrib tells which of them apply.
    dps.prest.regApTribSN = 0;
    v.pAliq.reset();
    v.totTrib = TTotTrib::NaoInformar;
    // The three percentages stand or fall together: a single one at 1000 or more leaves totTrib at
    // NaoInformar.
    const auto percentuais = [&] {
        if (!aproximados || !aproximados->Algum()) return;
        const Currency mil = Currency::fromInt(1000);
        if (aproximados->federal >= mil || aproximados->estadual >= mil || aproximados->municipal >= mil) return;
        v.totTrib = TTotTrib::Percentuais;
        v.pTotTribFed = aproximados->federal.roundCents();
        v.pTotTribEst = aproximados->estadual.roundCents();
        v.pTotTribMun = aproximados->municipal.roundCents();
    };
    switch (regime) {
    case TOpSimpNac::MEI:
        break;
    case TOpSimpNac::MEEPP:
        dps.prest.regApTribSN = 1;
        if (aliquotaIss > zero && aliquotaIss < Currency::fromInt(10)) v.pAliq = aliquotaIss.roundCents();
        if (aliquotaSimples > zero && aliquotaSimples < Currency::fromInt(100)) {
            v.totTrib = TTotTrib::PercentualSimples;
            v.pTotTribSN = aliquotaSimples.roundCents();
        } else {
            percentuais();
        }
        break;
    case TOpSimpNac::NaoOptante:
        percentuais();
        break;
    }
}

bool ChaveNacionalValida(const QString& chave)
{
    if (chave.size() != 50) return false;
    for (QChar c : chave)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString ExtrairChaveNacional(const QString& xml)
{
    if (xml.trimmed().isEmpty()) return {};
    // The digits run to the closing quote (or tag): a longer or shorter run is no key.
    static const QRegularExpression id(QStringLiteral("\\bId\\s*=\\s*[\"']NFS([0-9]*)[\"']"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ch(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?chNFSe>\\s*([0-9]*)\\s*<"));
    // The whole text is searched for an Id before any chNFSe is looked at, and a match without
    // exactly 50 digits only moves the search on to the next one.
    for (const QRegularExpression* re : {&id, &ch}) {
        auto it = re->globalMatch(xml);
        while (it.hasNext()) {
            const QString d = it.next().captured(1);
            if (ChaveNacionalValida(d)) return d;
        }
    }
    return {};
}

} // namespace fisc::nfse
