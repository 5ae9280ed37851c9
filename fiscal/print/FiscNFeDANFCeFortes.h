#pragma once
#include "fiscal/print/FiscDANFeReport.h"
#include "fiscal/print/relatorio/RLRelatorio.h"

#include <QIODevice>

#include <memory>

// The DANFCe of an NFC-e (model 65) on a receipt roll drawn as a page layout (the band-report
// layer, not printer commands): printed or previewed through the program's printer destination,
// or written as PDF to a file or a stream. A second layout prints the cancelled document.

enum class TFiscNFeDANFCeFiltro { fiNenhum, fiPDF, fiHTML };

class TFiscNFeDANFCeFortes;

// The two reports of one print job (sale and cancelled document), made for one note and freed at
// the job's end.
class TFiscNFeDANFCeFortesFr
{
public:
    TFiscNFeDANFCeFortesFr(TFiscNFeDANFCeFortes& owner, const TNFe& nfe, bool resumido);
    ~TFiscNFeDANFCeFortesFr();
    TFiscNFeDANFCeFortesFr(const TFiscNFeDANFCeFortesFr&) = delete;
    TFiscNFeDANFCeFortesFr& operator=(const TFiscNFeDANFCeFortesFr&) = delete;

    TRLRelatorio rlVenda;
    TRLRelatorio rlCancelamento;
    TFiscNFeDANFCeFiltro Filtro = TFiscNFeDANFCeFiltro::fiNenhum;

    // The text of one item of the sale layout: the first memo, the second memo and the total
    // label ("" when hidden), as they are fitted to the memo widths of the band.
    struct TextoItem
    {
        QString linha1, linha2, total;
    };
    TextoItem MontarItem(int item, double larguraMemo) const;

private:
    void montarVenda();
    void montarCancelamento();
    void aplicarPapel(TRLRelatorio& r);
    QString qrCode() const;
    QString urlConsulta() const;
    QString numero() const;
    QString identificacao() const;
    QString enderecoConsumidor() const;
    QString textoVia() const;
    QStringList mensagensFiscais() const;
    QStringList mensagensContingencia() const;
    bool carregarLogo(TRLImagem& imagem) const;
    double largura(const TRLRelatorio& r) const;
    void cabecalhoEmitente(TRLBanda& b, bool cancelamento);

    TFiscNFeDANFCeFortes& o;
    const TNFe& n;
    bool m_resumido;
    int FNumItem = 0;
    int FNumPagto = 0;
};

class TFiscNFeDANFCeFortes : public TFiscNFeDANFCEClass
{
public:
    TFiscNFeDANFCeFortes();
    QString NomeClasse() const override { return QStringLiteral("TFiscNFeDANFCeFortes"); }

    TRLFonte FonteLinhaItem = TRLFonte{QStringLiteral("Lucida Console"), 7};
    int TamanhoLogoHeight = 50;
    int TamanhoLogoWidth = 77;

    void ImprimirDANFE(const TNFe* nfe = nullptr) override;
    void ImprimirDANFEResumido(const TNFe* nfe = nullptr) override;
    // One PDF per note of the engine (or the note given): "<key>-nfe.pdf" in PathPDF unless
    // NomeDocumento names the file; ArquivoPDF names the last.
    void ImprimirDANFEPDF(const TNFe* nfe = nullptr) override;
    void ImprimirDANFEPDF(QIODevice& stream, const TNFe* nfe = nullptr) override;
    void ImprimirDANFEResumidoPDF(const TNFe* nfe = nullptr) override;
    void ImprimirDANFEResumidoPDF(QIODevice& stream, const TNFe* nfe = nullptr) override;
    // The cancelled layout; its PDF is "<key>-cancelado-nfe.pdf", never the sale's file.
    void ImprimirDANFECancelado(const TNFe* nfe = nullptr) override;
    void ImprimirEVENTO(const TNFe* nfe = nullptr) override;
    void ImprimirEVENTOPDF(const TNFe* nfe = nullptr) override;
    void ImprimirEVENTOPDF(QIODevice& stream, const TNFe* nfe = nullptr) override;

    void Imprimir(const TNFe& nfe, bool resumido, TFiscNFeDANFCeFiltro filtro, QIODevice* stream = nullptr);
    void ImprimirCancelado(const TNFe& nfe, bool resumido, TFiscNFeDANFCeFiltro filtro, QIODevice* stream = nullptr);

    // The pages of a print job as they are prepared (what the operations above print or write).
    TRLDocumento Preparar(const TNFe& nfe, bool cancelado = false, bool resumido = false);
    // The job's title: NomeDocumento, or the key + ("-cancelado") + "-nfe.xml".
    QString TituloTrabalho(const TNFe& nfe, bool cancelado) const;
    // The PDF file of the job: NomeDocumento in its folder or PathPDF, else PathPDF + the title
    // with ".pdf".
    QString ArquivoPDFNota(const TNFe& nfe, bool cancelado) const;

private:
    void imprimirInterno(const TNFe& nfe, bool cancelado, bool resumido, QIODevice* stream,
                         TFiscNFeDANFCeFiltro filtro);
    void pdfDasNotas(const TNFe* nfe, bool resumido, bool cancelado);
};
