#pragma once
// The program's issuer of the sale's fiscal document at the checkout: "F4 | NFCe Online" and the
// conclusion's automatic issue go through it. A named interface: the program installs its issuer
// (the consumer receipt over the NF-e data module) in its composition file; tests install one over
// their own engine with `TServico<TEmissorDocumento>::Troca`. Without one, the operator is told the
// document is not available in this installation.
#include "common/base/Servico.h"

#include <memory>

class QWidget;
class TDados;
struct TServicosCheckout;

class TEmissorDocumento
{
public:
    virtual ~TEmissorDocumento() = default;
    // Issues the document of `venda` over the program's data module; `janela` is the checkout
    // window its dialogs belong to (may be null). True when the issue finished the sale.
    virtual bool Emitir(TDados& dados, int venda, QWidget* janela) = 0;

    // What the sale's other documents use of the issuer's module: its receipt printer chosen by
    // the terminal's printer type (1 A4, 3 graphic roll, other the ESC/POS roll); the cash drawer
    // (by default through the program's receipt printer, TDMImpressao); the PDF of the sale's
    // issued receipt (empty when there is none or it cannot be made).
    virtual void EscolherImpressoraNFCe(int tipoImpressora);
    virtual void AbrirGaveta(TDados& dados);
    virtual QString GerarPDF(TDados& dados, int venda);

    static TEmissorDocumento& Atual() { return TServico<TEmissorDocumento>::Atual(); }
    // The stand-in: "Emissão de NFC-e não disponível nesta instalação.", the sale stays open.
    static std::unique_ptr<TEmissorDocumento> Padrao();

    // What the stand-in does: tells the operator that no NFC-e is issued in this installation;
    // false (the sale stays open).
    static bool AvisarIndisponivel();

    // Puts the issuer installed when the step runs behind the checkout's receipt step
    // (`servicos.transmitir`) of a checkout over `dados` opened in `janela`.
    static void LigarAoCheckout(TServicosCheckout& servicos, TDados& dados, QWidget* janela);
};
