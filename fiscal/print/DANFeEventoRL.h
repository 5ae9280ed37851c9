#pragma once
#include "fiscal/print/FiscNFeDANFeRL.h"

// The printed representations of an NF-e event (correction letter, cancellation, manifestation,
// EPEC, delivery proof and others), with the data of its note when that note is loaded, and of
// the answer to a voiding of numbers: A4 portrait reports printed or previewed through the
// program's destination, or written as PDF to a file or a stream. Each report is made for one
// job and freed at its end, also when the job fails.

class TfrlDANFeEventoRL
{
public:
    TfrlDANFeEventoRL();
    virtual ~TfrlDANFeEventoRL();
    TfrlDANFeEventoRL(const TfrlDANFeEventoRL&) = delete;
    TfrlDANFeEventoRL& operator=(const TfrlDANFeEventoRL&) = delete;

    TRLRelatorio RLEvento;
    TRLFiltroPDF RLPDFFilter1;
    const TNFe* fpNFe = nullptr;
    TFiscNFeDANFeRL* fpDANFe = nullptr;
    const TFiscEventoImpressao* fpEventoNFe = nullptr;

    using TFabrica = std::unique_ptr<TfrlDANFeEventoRL> (*)();
    template <class T>
    static std::unique_ptr<TfrlDANFeEventoRL> Criar()
    {
        return std::make_unique<T>();
    }

    static void Imprimir(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscEventoImpressao& evento, const TNFe* nfe);
    static void SalvarPDF(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscEventoImpressao& evento, const TNFe* nfe,
                          const QString& arquivo);
    static void SalvarPDF(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscEventoImpressao& evento, const TNFe* nfe,
                          QIODevice& stream);
    static TRLDocumento Preparar(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscEventoImpressao& evento,
                                 const TNFe* nfe);

protected:
    // Margins, fonts and the bands each event type shows; then the texts.
    virtual void AjustarLayout() {}
    virtual void InicializarDados() {}
    void AdicionaInformacaoPDF();

private:
    static std::unique_ptr<TfrlDANFeEventoRL> criar(TFabrica fabrica, TFiscNFeDANFeRL& danfe,
                                                    const TFiscEventoImpressao& evento, const TNFe* nfe);
};

class TfrlDANFeEventoRLRetrato : public TfrlDANFeEventoRL
{
public:
    TfrlDANFeEventoRLRetrato();

    // What the bands show, decided by AjustarLayout and InicializarDados.
    struct Partes
    {
        bool emitente = false, destinatario = false;
        bool justificativa = false, condicoes = false, correcao = false, rotuloCorrecao = false;
        QString titulo, rotuloCondicoes, textoCondicoes, textoCorrecao, textoJustificativa;
    };
    const Partes& Mostra() const { return m_partes; }

protected:
    void AjustarLayout() override;
    void InicializarDados() override;

private:
    void montar();
    TRLFonte fonte(double px, bool negrito = false) const;
    TRLFonte dado(double px) const;
    Partes m_partes;
    QImage m_logo;
    QImage m_marca;
};

class TfrmNFeDAInutRL
{
public:
    TfrmNFeDAInutRL();
    virtual ~TfrmNFeDAInutRL();
    TfrmNFeDAInutRL(const TfrmNFeDAInutRL&) = delete;
    TfrmNFeDAInutRL& operator=(const TfrmNFeDAInutRL&) = delete;

    TRLRelatorio RLNFeInut;
    TRLFiltroPDF RLPDFFilter1;
    const TNFe* fpNFe = nullptr;
    TFiscNFeDANFeRL* fpDANFe = nullptr;
    const TFiscInutilizacaoImpressao* fpInutNFe = nullptr;

    using TFabrica = std::unique_ptr<TfrmNFeDAInutRL> (*)();
    template <class T>
    static std::unique_ptr<TfrmNFeDAInutRL> Criar()
    {
        return std::make_unique<T>();
    }

    static void Imprimir(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscInutilizacaoImpressao& inut,
                         const TNFe* nfe);
    static void SalvarPDF(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscInutilizacaoImpressao& inut,
                          const TNFe* nfe, const QString& arquivo);
    static void SalvarPDF(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscInutilizacaoImpressao& inut,
                          const TNFe* nfe, QIODevice& stream);
    static TRLDocumento Preparar(TFabrica fabrica, TFiscNFeDANFeRL& danfe, const TFiscInutilizacaoImpressao& inut,
                                 const TNFe* nfe);

protected:
    virtual void AjustarLayout() {}
    virtual void InicializaDados() {}
    void AdicionaInformacaoPDF();

private:
    static std::unique_ptr<TfrmNFeDAInutRL> criar(TFabrica fabrica, TFiscNFeDANFeRL& danfe,
                                                  const TFiscInutilizacaoImpressao& inut, const TNFe* nfe);
};

class TfrmNFeDAInutRLRetrato : public TfrmNFeDAInutRL
{
public:
    TfrmNFeDAInutRLRetrato();

protected:
    void AjustarLayout() override;
    void InicializaDados() override;

private:
    TRLFonte fonte(double px, bool negrito = false) const;
};
