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
// only when every line was such a line.
bool FiltrarRejeicao725(const TNotasFiscais* notas, QString& mensagem);

} // namespace uRegrasCFOPNFCe
