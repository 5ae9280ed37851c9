/*
 * Decides whether the CFOP of each item of an NFC-e is accepted, and builds the message for the
 * user when it is not. ValidarCFOPNFCe walks the notes, normalises the state and the codes and
 * asks ValidarItemCFOP about each item, which tries the general list first and then the exceptions
 * by state. FiltrarRejeicao725 works from the other end: it takes an error text that already
 * exists and clears it when every line is a 725 rejection covered by an exception. Both paths rest
 * on the same constant table, so a change to a row affects validation and filtering together.
 */
#include "fiscal/nfe/regras_nfce/RegrasCFOPNFCe.h"

#include "common/base/LogOperacao.h"
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/nfe/engine/FiscNFe.h"

#include <QRegularExpression>
#include <QStringList>

namespace uRegrasCFOPNFCe {

namespace {

// One row per pair of state and CFOP: the lookup stops at the first match, so a second row for the
// same pair would never be used. Each row admits one CST and one CSOSN.
constexpr TExcecaoCFOPNFCe kExcecoes[] = {
    {"RS", "5949", "90", "900", "integracao de meios de pagamento eletronico"},
    {"SP", "5949", "40", "900", "gorjeta / taxa de servico"},
    {"ES", "5949", "90", "900", "gorjeta / taxa de servico"},
    {"CE", "5403", "90", "900", "RE 574.706/PR - STF"},
};

QString ou(const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; }

// The empty value becomes an empty string, which ValidarItemCFOP treats as "not informed" and
// never matches against the table.
QString CSTItem(const TICMS& icms)
{
    return icms.CST == TCSTIcms::cstVazio ? QString() : FiscDFe::Conversao::CSTICMSToStr(icms.CST);
}

QString CSOSNItem(const TICMS& icms)
{
    return icms.CSOSN == TCSOSNIcms::csosnVazio ? QString()
                                                : FiscDFe::Conversao::CSOSNIcmsToStr(icms.CSOSN);
}

} // namespace

// The span is only a view, but it stays valid for the whole run because the table has static
// storage.
std::span<const TExcecaoCFOPNFCe> ExcecoesCFOPNFCe() { return kExcecoes; }

// Keeps the ASCII digits alone, so "5.102" becomes "5102". The CFOP comparisons are exact and
// depend on this step.
QString SomenteDigitos(const QString& texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

// The state is compared without regard to case, but the CFOP must already be bare digits.
std::optional<int> IndiceExcecao(const QString& uf, const QString& cfop)
{
    for (int i = 0; i < int(std::size(kExcecoes)); ++i)
        if (uf.compare(QLatin1String(kExcecoes[i].UF), Qt::CaseInsensitive) == 0
            && cfop == QLatin1String(kExcecoes[i].CFOP))
            return i;
    return std::nullopt;
}

// Gives the states in table order: "5949" yields "RS, SP, ES", and a CFOP without exceptions
// yields an empty string.
QString UFsComExcecao(const QString& cfop)
{
    QStringList ufs;
    for (const auto& e : kExcecoes)
        if (cfop == QLatin1String(e.CFOP))
            ufs << QString::fromLatin1(e.UF);
    return ufs.join(QStringLiteral(", "));
}

bool CFOPLiberadoNFCe(const QString& cfop)
{
    // A text holding commas would match across entries of the list.
    if (cfop.isEmpty() || cfop.contains(QLatin1Char(',')))
        return false;
    // The commas on both sides force a whole-code match: "510" is searched as ",510," and not
    // found. The same codes are spelled out in the message of ValidarItemCFOP and need to change
    // together.
    return QStringLiteral(",5101,5102,5103,5104,5115,5405,5656,5667,5933,")
        .contains(QLatin1Char(',') + cfop + QLatin1Char(','));
}

// An empty result means accepted. For example, SP with 5949 passes with CST 40 or CSOSN 900, while
// CE with 5949 has no row and gets the message naming RS, SP, ES.
QString ValidarItemCFOP(const QString& uf, const QString& cfop, const QString& cst,
                        const QString& csosn, int nItem, const QString& xProd)
{
    if (cfop.isEmpty() || CFOPLiberadoNFCe(cfop))
        return {};
    const auto idx = IndiceExcecao(uf, cfop);
    if (!idx) {
        const QString outras = UFsComExcecao(cfop);
        QString linha;
        if (!outras.isEmpty())
            linha = QStringLiteral("Item %1 (%2): CFOP %3 nao e aceito em NFC-e no estado %4. "
                                   "A NT 2023.003 so libera esse CFOP em NFC-e para: %5.")
                        .arg(nItem).arg(xProd, cfop, uf, outras);
        else
            linha = QStringLiteral("Item %1 (%2): CFOP %3 nao e aceito em NFC-e. Aceitos: 5101, "
                                   "5102, 5103, 5104, 5115, 5405, 5656, 5667 e 5933.")
                        .arg(nItem).arg(xProd, cfop);
        return linha + QStringLiteral(" Troque o CFOP do produto ou emita esta operacao como ")
               + QStringLiteral("NF-e modelo 55, onde a regra nao se aplica.");
    }
    const auto& e = kExcecoes[*idx];
    // Either code is enough on its own.
    if (!csosn.isEmpty() && csosn == QLatin1String(e.CSOSN))
        return {};
    if (!cst.isEmpty() && cst == QLatin1String(e.CST))
        return {};
    // The item number is filled in first and the texts in a single call, so a "%3" inside a
    // product name is not taken for a placeholder.
    return QStringLiteral("Item %1 (%2): em %3 o CFOP %4 (%5) so vale com CST %6 (regime normal) "
                          "ou CSOSN %7 (Simples). O item esta com CST %8 / CSOSN %9.")
        .arg(nItem)
        .arg(xProd, uf, cfop, QString::fromLatin1(e.Motivo), QString::fromLatin1(e.CST),
             QString::fromLatin1(e.CSOSN), ou(cst), ou(csosn));
}

// Collects a line for every refused item instead of stopping at the first. A null list or one
// without model 65 notes returns true with an empty message.
bool ValidarCFOPNFCe(const TNotasFiscais* notas, QString& mensagem)
{
    mensagem.clear();
    if (!notas)
        return true;
    bool ok = true;
    for (int n = 0; n < notas->Count(); ++n) {
        const TNFe& nfe = notas->Items(n).NFe();
        if (nfe.Ide.modelo != 65)
            continue;
        const QString uf = nfe.Emit.EnderEmit.UF.trimmed().toUpper();
        for (int i = 0; i < nfe.Det.Count(); ++i) {
            const auto& det = nfe.Det[i];
            const QString linha =
                ValidarItemCFOP(uf, SomenteDigitos(det.Prod.CFOP), CSTItem(det.Imposto.ICMS),
                                CSOSNItem(det.Imposto.ICMS), det.Prod.nItem, det.Prod.xProd);
            if (!linha.isEmpty()) {
                mensagem += linha + QLatin1Char('\n');
                ok = false;
            }
        }
    }
    if (!ok)
        TLog::Aviso(QStringLiteral("Fiscal"),
                    QStringLiteral("CFOP recusado antes de transmitir a NFC-e"), mensagem);
    return ok;
}

// All or nothing: true, with the message cleared, only when every non-blank line is tolerated. On
// false the message is left as received.
bool FiltrarRejeicao725(const TNotasFiscais* notas, QString& mensagem)
{
    // More than one note is refused because the item number is looked up in the first note only.
    if (!notas || mensagem.trimmed().isEmpty() || notas->Count() != 1)
        return false;
    const TNFe& nfe = notas->Items(0).NFe();
    if (nfe.Ide.modelo != 65)
        return false;
    const QString uf = nfe.Emit.EnderEmit.UF.trimmed().toUpper();
    QStringList linhas = mensagem.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    int toleradas = 0;
    // Runs backwards so that removeAt does not shift the lines still to be visited.
    for (int i = linhas.size() - 1; i >= 0; --i) {
        const QString linha = linhas.at(i);
        if (linha.trimmed().isEmpty()) {
            linhas.removeAt(i);
            continue;
        }
        if (!linha.trimmed().startsWith(QLatin1String("725-"), Qt::CaseInsensitive))
            return false;
        const int p = linha.indexOf(QLatin1String("[NITEM:"), 0, Qt::CaseInsensitive);
        if (p < 0)
            return false;
        const QString digitos = SomenteDigitos(linha.mid(p));
        // Nine digits at most always fit an int. For "[nItem:2]" the result is 2.
        const int nItem = digitos.isEmpty() ? 0 : digitos.left(9).toInt();
        QString cfop;
        bool achou = false;
        for (int k = 0; k < nfe.Det.Count(); ++k)
            if (nfe.Det[k].Prod.nItem == nItem) {
                cfop = SomenteDigitos(nfe.Det[k].Prod.CFOP);
                achou = true;
                break;
            }
        const auto idx = achou ? IndiceExcecao(uf, cfop) : std::nullopt;
        if (!idx)
            return false;
        linhas.removeAt(i);
        ++toleradas;
        TLog::Aviso(QStringLiteral("Fiscal"), QStringLiteral("rejeicao 725 do Fisc tolerada"),
                    QStringLiteral("UF %1, item %2, CFOP %3 -- %4 (NT 2023.003)")
                        .arg(uf)
                        .arg(nItem)
                        .arg(cfop, QString::fromLatin1(kExcecoes[*idx].Motivo)));
    }
    if (toleradas > 0 && linhas.isEmpty()) {
        mensagem.clear();
        return true;
    }
    return false;
}

// Normalises the state itself, so " rs " counts as RS.
bool RegraCFOP5949(const QString& uf)
{
    return IndiceExcecao(uf.trimmed().toUpper(), QStringLiteral("5949")).has_value();
}

} // namespace uRegrasCFOPNFCe
