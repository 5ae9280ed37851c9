/*
 * Decides whether an item's CFOP may go in an NFC-e: first against a list that holds for every
 * state, then against a table of exceptions by state and CFOP. ValidarItemCFOP applies both in
 * that order and returns the refusal line for the user.
 */
#include "fiscal/nfe/rules/RegrasCFOPNFCe.h"

#include <QStringList>

namespace uRegrasCFOPNFCe {

namespace {

// IndiceExcecao stops at the first row for a state and CFOP, so a second row with the same pair
// would not be reached.
constexpr TExcecaoCFOPNFCe kExcecoes[] = {
    {"RS", "5949", "90", "900", "integracao de meios de pagamento eletronico"},
    {"SP", "5949", "40", "900", "gorjeta / taxa de servico"},
    {"ES", "5949", "90", "900", "gorjeta / taxa de servico"},
    {"CE", "5403", "90", "900", "RE 574.706/PR - STF"},
};

QString ou(const QString& s)
{
    return s.isEmpty() ? QStringLiteral("-") : s;
}

} // namespace

std::span<const TExcecaoCFOPNFCe> ExcecoesCFOPNFCe()
{
    return kExcecoes;
}

QString SomenteDigitos(const QString& texto)
{
    QString r;
    // Only ASCII digits pass: "5.102" gives "5102".
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

std::optional<int> IndiceExcecao(const QString& uf, const QString& cfop)
{
    for (int i = 0; i < int(std::size(kExcecoes)); ++i)
        if (uf.compare(QLatin1String(kExcecoes[i].UF), Qt::CaseInsensitive) == 0 &&
            cfop == QLatin1String(kExcecoes[i].CFOP))
            return i;
    return std::nullopt;
}

QString UFsComExcecao(const QString& cfop)
{
    QStringList ufs;
    for (const auto& e : kExcecoes)
        if (cfop == QLatin1String(e.CFOP)) ufs << QString::fromLatin1(e.UF);
    return ufs.join(QStringLiteral(", "));
}

bool CFOPLiberadoNFCe(const QString& cfop)
{
    // A text holding commas would match across entries of the list.
    if (cfop.isEmpty() || cfop.contains(QLatin1Char(','))) return false;
    // The commas on both sides force a whole code to match; without them "510" would be found
    // inside "5101".
    return QStringLiteral(",5101,5102,5103,5104,5115,5405,5656,5667,5933,")
        .contains(QLatin1Char(',') + cfop + QLatin1Char(','));
}

QString ValidarItemCFOP(const QString& uf, const QString& cfop, const QString& cst, const QString& csosn, int nItem,
                        const QString& xProd)
{
    if (cfop.isEmpty() || CFOPLiberadoNFCe(cfop)) return {};
    const auto idx = IndiceExcecao(uf, cfop);
    if (!idx) {
        // For 5403 in RS this gives "CE" and the line names that state; for 6102 it is empty and
        // the line lists the accepted codes.
        const QString outras = UFsComExcecao(cfop);
        QString linha;
        if (!outras.isEmpty())
            linha = QStringLiteral("Item %1 (%2): CFOP %3 nao e aceito em NFC-e no estado %4. "
                                   "A NT 2023.003 so libera esse CFOP em NFC-e para: %5.")
                        .arg(nItem)
                        .arg(xProd, cfop, uf, outras);
        else
            linha = QStringLiteral("Item %1 (%2): CFOP %3 nao e aceito em NFC-e. Aceitos: 5101, "
                                   "5102, 5103, 5104, 5115, 5405, 5656, 5667 e 5933.")
                        .arg(nItem)
                        .arg(xProd, cfop);
        return linha + QStringLiteral(" Troque o CFOP do produto ou emita esta operacao como ") +
               QStringLiteral("NF-e modelo 55, onde a regra nao se aplica.");
    }
    const auto& e = kExcecoes[*idx];
    // One matching code is enough. With 5949, CST 90 passes in RS but not in SP, whose row wants
    // 40; CSOSN 900 passes in both.
    if (!csosn.isEmpty() && csosn == QLatin1String(e.CSOSN)) return {};
    if (!cst.isEmpty() && cst == QLatin1String(e.CST)) return {};
    // The texts go in through a single arg call, so a product name that holds "%3" is not itself
    // replaced.
    return QStringLiteral("Item %1 (%2): em %3 o CFOP %4 (%5) so vale com CST %6 (regime normal) "
                          "ou CSOSN %7 (Simples). O item esta com CST %8 / CSOSN %9.")
        .arg(nItem)
        .arg(xProd, uf, cfop, QString::fromLatin1(e.Motivo), QString::fromLatin1(e.CST), QString::fromLatin1(e.CSOSN),
             ou(cst), ou(csosn));
}

bool RegraCFOP5949(const QString& uf)
{
    // IndiceExcecao ignores case but not blanks, so the state is trimmed first.
    return IndiceExcecao(uf.trimmed().toUpper(), QStringLiteral("5949")).has_value();
}

} // namespace uRegrasCFOPNFCe
