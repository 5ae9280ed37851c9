#pragma once
// Undo, straight through the PayGo Web client library, of the card payments a stopped program
// left approved but neither confirmed nor undone (no third leg). Runs before TEF starts.
#include <QString>
#include <functional>

class TFiscTEFResp;

namespace uTefDesfazimentoEnergia {

// The program folder + "tef/PGWeb/".
QString DiretorioPGWebPadrao();
// The library, by absolute path only: "PathPGWebLib" when it names an existing file inside the
// program's folder, else "PGWebLib.dll" in that folder.
QString CaminhoDaLib(const QString& pastaPrograma);
bool PendenteDeTerceiraPerna(const TFiscTEFResp* r);

struct TOpcoes
{
    QString pastaPrograma; // empty: the program's folder
    // The state of a sale ("F" finished); a payment of a finished sale, or of a sale that cannot
    // be read, is left to the TEF start. Empty: every pending payment is undone.
    std::function<QString(const QString& venda)> situacaoVenda;
    // Called for each payment undone (the sale and NSU), to clear its line.
    std::function<void(const QString& venda, const QString& nsu)> desfeita;
};

// The number of transactions undone. Never raises.
int DesfazerPendentesPorQuedaDeEnergia(const QString& pasta, const TOpcoes& opcoes = {});

} // namespace uTefDesfazimentoEnergia
