#pragma once
// The consumer receipt as the program's document issuer (TEmissorDocumento of the checkout):
// "F4 | NFCe Online" and the conclusion's automatic issue of every checkout window issue the
// NFC-e through TEmissaoNFCe. The programs install `TEmissorNFCe::DoModuloNFe()` in their
// composition file; tests build one over their own engine and log.
#include "pos/checkout/EmissorDocumento.h"
#include "pos/nfce/emissao/EmissaoNFCe.h"

#include <functional>
#include <memory>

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

class TEmissorNFCe : public TEmissorDocumento
{
public:
    explicit TEmissorNFCe(TAmbienteEmissaoNFCe ambiente) : m_ambiente(std::move(ambiente)) {}
    // Without an engine the operator is told the receipt is not available (false). A failure of
    // the issue was already shown to the operator: the checkout sees an unfinished sale.
    bool Emitir(TDados& dados, int venda, QWidget* janela) override;
    // The NF-e data module's DANFCe printer by the terminal's type, its ESC/POS drawer, and the
    // A4 DANFCe of the sale's receipt as PDF (GerarPDFNFCe).
    void EscolherImpressoraNFCe(int tipoImpressora) override;
    void AbrirGaveta(TDados& dados) override;
    QString GerarPDF(TDados& dados, int venda) override;

    // The sale's NFC-e as PDF: only for a receipt with an access key; the A4 DANFCe layout and the
    // engine configured for "NFCe", the stored XML loaded; the PDF folder + key + "-nfe.PDF",
    // made when missing. Empty when there is no receipt, no module or on any failure.
    static QString GerarPDFNFCe(TDados& dados, int venda);

    // The issuer the programs install: the NF-e data module's engine, printers and drawer, one
    // receipt log per program, and Ceará's binding of card lines before the document is built.
    static std::unique_ptr<TEmissorNFCe> DoModuloNFe();
    // What DoModuloNFe is made of, for an issuer that adds its own steps (the SAT path).
    static TAmbienteEmissaoNFCe AmbienteDoModuloNFe();

private:
    TAmbienteEmissaoNFCe m_ambiente;
};

// The sale-document steps of the receipt issue that the checkout provides: the fiscal stock list
// (TDialogoEstoqueFiscal), the text receipt after replaced items, the destination question of an
// authorised receipt and its PDF sent by WhatsApp. The reconciliation event (ECONF) is the
// issue's own step (the ECONF module).
void PreencherDocumentosDaVenda(TServicosEmissaoNFCe& s, TDados& dados, QWidget* janela);
