#pragma once
// CFOP rules of the NFC-e: the codes the NFC-e accepts, the per-state exceptions of technical
// note NT 2023.003, a check of every item before sending and the filter of the engine's 725
// lines that a state's exception covers.
#include <QString>
#include <optional>
#include <span>

class TNotasFiscais;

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
QString ValidarItemCFOP(const QString& uf, const QString& cfop, const QString& cst,
                        const QString& csosn, int nItem, const QString& xProd);
// Checks every item of the model-65 notes; refusal lines go to `mensagem`, one per line.
bool ValidarCFOPNFCe(const TNotasFiscais* notas, QString& mensagem);
// Drops the engine's 725 lines covered by a state exception; true (and the message cleared)
// only when every line was such a line.
bool FiltrarRejeicao725(const TNotasFiscais* notas, QString& mensagem);
bool RegraCFOP5949(const QString& uf);

} // namespace uRegrasCFOPNFCe
