#pragma once
// The CFOP rules of the NFC-e (fiscal/nfe/rules/RegrasCFOPNFCe.h) over the notes of the engine's
// collection: a check of every item before sending and the filter of the engine's 725 lines that
// a state's exception covers.
#include <QString>

class TNotasFiscais;

namespace uRegrasCFOPNFCe {

// Checks every item of the model-65 notes; refusal lines go to `mensagem`, one per line.
[[nodiscard]] bool ValidarCFOPNFCe(const TNotasFiscais* notas, QString& mensagem);
// Drops the engine's 725 lines covered by a state exception; true (and the message cleared)
// only when every line was such a line. The heading the collection's validation puts before
// each document's lines is not a rejection and is dropped with them.
bool FiltrarRejeicao725(const TNotasFiscais* notas, QString& mensagem);

// The local check of a receipt before it is sent: the CFOP of every item, then the tax
// authority's business rules of every document, the 725 lines a state exception covers
// tolerated. False with the faults in `mensagem`.
[[nodiscard]] bool ValidarAntesDeEnviar(TNotasFiscais* notas, QString& mensagem);

} // namespace uRegrasCFOPNFCe
