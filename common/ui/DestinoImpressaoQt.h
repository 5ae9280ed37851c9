#pragma once
#include "fiscal/print/relatorio/RLDestino.h"

#include <QString>

class QPrinter;

// The printers and the print preview of this computer for the band-report layer: a job goes to
// the printer named in its options (the printers known to ServicoJanelas), its copies, duplex
// off, the printer dialog first when asked; the preview is a modal QPrintPreviewDialog with a
// "Salvar PDF" action. Dialogs open through ServicoJanelas, so tests answer them. Each program
// installs it in its composition file (`TDestinoImpressaoQt::Instalar()`).
class TDestinoImpressaoQt : public TRLDestino
{
public:
    bool Imprimir(const TRLDocumento& documento, const TRLOpcoesImpressao& opcoes) override;
    void Visualizar(const TRLDocumento& documento, const TRLOpcoesImpressao& opcoes,
                    const TRLFiltroPDF* filtro) override;

    // The printer a job named `nome` goes to: that one when this computer knows it; otherwise
    // the default printer (the fall back written to the log); with no printer at all
    // ERLRelatorio "Impressora não encontrada: " + nome.
    static QString EscolherImpressora(const QString& nome);
    static void Instalar();
};
