#pragma once
// CFOP rules of the NFC-e: the codes the NFC-e accepts, the per-state exceptions of technical
// note NT 2023.003 and the check of one item before sending. The check of every item of the
// engine's notes and the filter of its 725 lines are in fiscal/nfe/engine/RegrasCFOPNotasFiscais.h.
#include <QString>
#include <optional>
#include <span>

namespace uRegrasCFOPNFCe {

struct TExcecaoCFOPNFCe
{
    const char* UF;
    const char* CFOP;
    const char* CST;
    const char* CSOSN;
    const char* Motivo;
};

// The fixed table of state exceptions, in its order.
std::span<const TExcecaoCFOPNFCe> ExcecoesCFOPNFCe();

QString SomenteDigitos(const QString& texto);
// The index of the first row for (state ignoring case, CFOP exactly), or none.
std::optional<int> IndiceExcecao(const QString& uf, const QString& cfop);
// The states of the rows with that CFOP, in table order, joined by ", ".
QString UFsComExcecao(const QString& cfop);

bool CFOPLiberadoNFCe(const QString& cfop);
// One item's refusal line, or an empty text when the item passes. cfop: digits only.
QString ValidarItemCFOP(const QString& uf, const QString& cfop, const QString& cst, const QString& csosn, int nItem,
                        const QString& xProd);
bool RegraCFOP5949(const QString& uf);

} // namespace uRegrasCFOPNFCe
