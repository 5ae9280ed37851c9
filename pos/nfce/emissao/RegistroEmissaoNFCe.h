#pragma once
// Makes "F4 | NFCe Online" (and the conclusion's automatic issue) of every checkout window of the
// program issue the consumer receipt through TEmissaoNFCe. The programs call it once at start.
#include "pos/nfce/emissao/EmissaoNFCe.h"

#include <functional>

class TDados;
class QWidget;

struct TAmbienteEmissaoNFCe
{
    // The program's NF-e engine (its NF-e data module), null when the program has none.
    std::function<TFiscNFeServicos*(TDados&)> motor;
    // The program's receipt log, null when none.
    std::function<TLogNFCe*(TDados&)> log;
    // Completes the outside steps (engine configuration, printers, receipt rows, dialogs).
    std::function<void(TServicosEmissaoNFCe&, TDados&, QWidget* janela)> completar;
    // Called with the result of every issue (the TEF confirmation or undo hangs here).
    std::function<void(int venda, const TResultadoEmissaoNFCe&)> depois;
};

void RegistrarEmissaoNFCe(TAmbienteEmissaoNFCe ambiente);
// The registration the programs use: the NF-e data module's engine, printers and log.
void RegistrarEmissaoNFCe();
