/*
 * Holds back NFC-e notes whose item CFOPs break the local rules, then lets pass the engine
 * rejections that a state exception covers. ValidarAntesDeEnviar drives the sequence: the CFOP
 * check comes first and ends the run on a refusal, the collection's own rule validation follows,
 * and only when that fails does FiltrarRejeicao725 look at its lines. The steps hand their result
 * on through the same `mensagem`.
 */
#include "fiscal/nfe/engine/RegrasCFOPNotasFiscais.h"

#include "common/base/LogOperacao.h"
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/nfe/rules/NFeValidarRegras.h"
#include "fiscal/nfe/rules/RegrasCFOPNFCe.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace uRegrasCFOPNFCe {

namespace {

QString CSTItem(const TICMS& icms)
{
    return icms.CST == TCSTIcms::cstVazio ? QString() : FiscDFe::Conversao::CSTICMSToStr(icms.CST);
}

QString CSOSNItem(const TICMS& icms)
{
    return icms.CSOSN == TCSOSNIcms::csosnVazio ? QString() : FiscDFe::Conversao::CSOSNIcmsToStr(icms.CSOSN);
}

} // namespace

bool ValidarCFOPNFCe(const TNotasFiscais* notas, QString& mensagem)
{
    mensagem.clear();
    if (!notas) return true;
    bool ok = true;
    for (int n = 0; n < notas->Count(); ++n) {
        const TNFe& nfe = std::as_const(notas->Items(n)).NFe();
        // Notes of other models are passed over, so a collection without a model-65 note yields
        // true.
        if (nfe.Ide.modelo != 65) continue;
        const QString uf = nfe.Emit.EnderEmit.UF.trimmed().toUpper();
        for (int i = 0; i < nfe.Det.Count(); ++i) {
            const auto& det = nfe.Det[i];
            const QString linha = ValidarItemCFOP(uf, SomenteDigitos(det.Prod.CFOP), CSTItem(det.Imposto.ICMS),
                                                  CSOSNItem(det.Imposto.ICMS), det.Prod.nItem, det.Prod.xProd);
            if (!linha.isEmpty()) {
                mensagem += linha + QLatin1Char('\n');
                ok = false;
            }
        }
    }
    if (!ok)
        TLog::Aviso(QStringLiteral("Fiscal"), QStringLiteral("CFOP recusado antes de transmitir a NFC-e"), mensagem);
    return ok;
}

bool FiltrarRejeicao725(const TNotasFiscais* notas, QString& mensagem)
{
    // Exactly one note is required because a line is matched by item number alone: with two notes,
    // item 1 could belong to either.
    if (!notas || mensagem.trimmed().isEmpty() || notas->Count() != 1) return false;
    const TNFe& nfe = std::as_const(notas->Items(0)).NFe();
    if (nfe.Ide.modelo != 65) return false;
    const QString uf = nfe.Emit.EnderEmit.UF.trimmed().toUpper();
    QStringList linhas = mensagem.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    int toleradas = 0;
    // Runs backwards so that removeAt(i) does not shift the lines still to be read. Only the split
    // copy shrinks; `mensagem` stays whole until every line has proved tolerable.
    for (int i = linhas.size() - 1; i >= 0; --i) {
        const QString linha = linhas.at(i);
        if (linha.trimmed().isEmpty() ||
            linha.trimmed().startsWith(CabecalhoErrosRegrasNegocio().trimmed(), Qt::CaseInsensitive)) {
            linhas.removeAt(i);
            continue;
        }
        if (!linha.trimmed().startsWith(QLatin1String("725-"), Qt::CaseInsensitive)) return false;
        const int p = linha.indexOf(QLatin1String("[NITEM:"), 0, Qt::CaseInsensitive);
        if (p < 0) return false;
        // A tail of "[nItem:12]" gives 12, and one without digits gives 0. The cut at nine digits
        // keeps the number within int, since 999999999 still fits.
        const QString digitos = SomenteDigitos(linha.mid(p));
        const int nItem = digitos.isEmpty() ? 0 : digitos.left(9).toInt();
        QString cfop;
        bool achou = false;
        for (int k = 0; k < nfe.Det.Count(); ++k)
            if (nfe.Det[k].Prod.nItem == nItem) {
                cfop = SomenteDigitos(nfe.Det[k].Prod.CFOP);
                achou = true;
                break;
            }
        // An item number that the note does not contain cannot have an exception, so the rejection
        // stands.
        const auto idx = achou ? IndiceExcecao(uf, cfop) : std::nullopt;
        if (!idx) return false;
        linhas.removeAt(i);
        ++toleradas;
        TLog::Aviso(QStringLiteral("Fiscal"), QStringLiteral("rejeicao 725 do Fisc tolerada"),
                    QStringLiteral("UF %1, item %2, CFOP %3 -- %4 (NT 2023.003)")
                        .arg(uf)
                        .arg(nItem)
                        .arg(cfop, QString::fromLatin1(ExcecoesCFOPNFCe()[*idx].Motivo)));
    }
    // Blank and heading lines are not counted, so a message made up only of those remains a
    // failure.
    if (toleradas > 0 && linhas.isEmpty()) {
        mensagem.clear();
        return true;
    }
    return false;
}

bool ValidarAntesDeEnviar(TNotasFiscais* notas, QString& mensagem)
{
    mensagem.clear();
    if (!notas) return true;
    if (!ValidarCFOPNFCe(notas, mensagem)) return false;
    if (notas->ValidarRegrasdeNegocios(mensagem)) return true;
    return FiltrarRejeicao725(notas, mensagem);
}

} // namespace uRegrasCFOPNFCe
