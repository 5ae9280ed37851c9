#pragma once
#include "fiscal/print/FiscDANFeReport.h"
#include "fiscal/print/relatorio/RLRelatorio.h"

#include <QIODevice>

// The DANFCe of an NFC-e on an A4 page (portrait) drawn as a page layout: an invoice-like boxed
// page with the receipt stub (only for a consumer with a name), the issuer, the items, totals,
// payments, the tax information, the contributor and fiscal areas, the consumer and the QR code.

enum class TFiscNFeDANFCeFortesA4Filtro { fiNenhum, fiPDF, fiHTML };

class TFiscNFeDANFCeFortesA4;

class TfrmFiscDANFCeFortesFrA4
{
public:
    TfrmFiscDANFCeFortesFrA4(TFiscNFeDANFCeFortesA4& owner, const TNFe& nfe);
    ~TfrmFiscDANFCeFortesFrA4();
    TfrmFiscDANFCeFortesFrA4(const TfrmFiscDANFCeFortesFrA4&) = delete;
    TfrmFiscDANFCeFortesFrA4& operator=(const TfrmFiscDANFCeFortesFrA4&) = delete;

    TRLRelatorio RLNFCe;
    TFiscNFeDANFCeFortesA4Filtro Filtro = TFiscNFeDANFCeFortesA4Filtro::fiNenhum;
    bool Resumido = false;
    // The stub's sentence, its "%s" the issuer's name.
    QString FormatoCanhoto =
        QStringLiteral("RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");

    // "Tributos aproxidamente R$: ..." of the federal, state and municipal amounts (empty when
    // they are all 0).
    QString ManterValorTributosLinha() const;

private:
    void montar();
    QString numero() const;
    double largura() const { return RLNFCe.LarguraDisponivel(); }

    TFiscNFeDANFCeFortesA4& o;
    const TNFe& n;
    int FNumItem = 0;
};

class TFiscNFeDANFCeFortesA4 : public TFiscNFeDANFCEClass
{
public:
    TFiscNFeDANFCeFortesA4();
    QString NomeClasse() const override { return QStringLiteral("TFiscNFeDANFCeFortesA4"); }

    void ImprimirDANFE(const TNFe* nfe = nullptr) override;
    // The same page as ImprimirDANFE (the A4 layout has no summary).
    void ImprimirDANFEResumido(const TNFe* nfe = nullptr) override;
    void ImprimirDANFEPDF(const TNFe* nfe = nullptr) override;
    void ImprimirDANFEPDF(QIODevice& stream, const TNFe* nfe = nullptr) override;
    void ImprimirDANFEResumidoPDF(const TNFe* nfe = nullptr) override;
    void ImprimirDANFEResumidoPDF(QIODevice& stream, const TNFe* nfe = nullptr) override;
    // A cancellation (the event of a cancelled note) prints the page marked "NF-e CANCELADA".
    void ImprimirEVENTO(const TNFe* nfe = nullptr) override;
    void ImprimirEVENTOPDF(const TNFe* nfe = nullptr) override;
    void ImprimirEVENTOPDF(QIODevice& stream, const TNFe* nfe = nullptr) override;

    void Imprimir(const TNFe& nfe, bool resumido, TFiscNFeDANFCeFortesA4Filtro filtro, QIODevice* stream = nullptr);
    TRLDocumento Preparar(const TNFe& nfe);
    // NomeDocumento, or the key + ("-cancelado" when Cancelada) + "-nfe.xml".
    QString TituloTrabalho(const TNFe& nfe) const;
    // PathPDF + the title with ".pdf".
    QString ArquivoPDFNota(const TNFe& nfe) const;

private:
    void pdfDasNotas(const TNFe* nfe);
    template <class F>
    void marcadaCancelada(F&& f);
};
