#pragma once
#include "fiscal/print/FiscDANFeReport.h"
#include "devices/impressora/PosPrinter.h"

#include <QStringList>

// The consumer-side documents of an NFC-e on a receipt printer: the DANFCe, the receipt of an
// event (cancellation, correction) and the receipt of a voiding of numbers. It writes lines of
// the tag language into the buffer of the bound driver and asks the driver to print them.
// Every text taken from the document or the settings goes through PosTags::EscaparTexto, so
// none of it can act as a tag; only the layout's own Logo reaches "<bmp>". A receipt whose
// building fails leaves nothing in the driver's buffer.
class TFiscNFeDANFeESCPOS : public TFiscNFeDANFCEClass, private TPosPrinterCliente
{
public:
    TFiscNFeDANFeESCPOS();
    ~TFiscNFeDANFeESCPOS() override;
    QString NomeClasse() const override { return QStringLiteral("TFiscNFeDANFeESCPOS"); }

    // The driver that receives the lines (not owned; cleared when the driver goes).
    TFiscPosPrinter* PosPrinter() const { return m_posPrinter; }
    void SetPosPrinter(TFiscPosPrinter* p);
    bool SuportaCondensado = true;

    void ImprimirDANFE(const TNFe* nfe = nullptr) override;
    void ImprimirDANFECancelado(const TNFe* nfe = nullptr) override;
    void ImprimirDANFEResumido(const TNFe* nfe = nullptr) override;
    void ImprimirEVENTO(const TNFe* nfe = nullptr) override;
    void ImprimirINUTILIZACAO(const TNFe* nfe = nullptr) override;
    void ImprimirCupomVerde(const QString& qrCode, const QString& mensagem, const TNFe* nfe = nullptr) override;
    // Free text: "</zera>" (+ "</ce></logo>") + "</ae>", the lines, then "</corte>" or
    // "</pular_linhas>", printed `copias` times with a final line feed.
    void ImprimirRelatorio(const QStringList& linhas, int copias = 1, bool logo = true, bool corte = true);

    // The line width and the condensed tag as the layout uses them.
    int ColunasCondensado() const;
    QString TagLigaCondensado() const;
    bool FazerImpressaoLateral() const;

    void AtivarPosPrinter();

private:
    void PosPrinterLiberado(TFiscPosPrinter* impressora) override;
    TFiscPosPrinter& pp() const;
    const TNFe& selecionarDocumento(const TNFe* nfe, const QString& semDocumento) const;
    void adicionar(const QString& linha);
    void adicionar(const QStringList& linhas);
    QString regiao(int esquerda, int altura, int largura) const;
    QString textoLogo() const;

    void MontarEnviarDANFE(const TNFe& nfe, bool resumido);
    void GerarCabecalho(const TNFe& nfe);
    void GerarIdentificacaodoDANFE(const TNFe& nfe);
    void GerarDetalhesProdutosServicos(const TNFe& nfe);
    void GerarInformacoesTotais(const TNFe& nfe);
    void GerarPagamentos(const TNFe& nfe);
    void GerarInformacoesConsultaChaveAcesso(const TNFe& nfe);
    QString CalcularDadosQRCode(const TNFe& nfe) const;
    QStringList GerarInformacoesConsumidor(const TNFe& nfe, bool lateral) const;
    QString GerarInformacoesIdentificacaoNFCe(const TNFe& nfe, bool lateral) const;
    QStringList GerarMensagemFiscal(const TNFe& nfe) const;
    QString GerarMensagemContingencia(const TNFe& nfe, QChar preenchimento) const;
    QStringList GerarInformacoesQRCode(const TNFe& nfe, const QString& conteudo, bool comProtocolo) const;
    void GerarMensagemInteresseContribuinte(const TNFe& nfe);
    void GerarTotalTributos(const TNFe& nfe);
    void GerarRodape();
    void GerarDadosEvento(const TNFe& nfe, const TFiscEventosImpressao& eventos);
    void GerarObservacoesEvento(const TFiscEventosImpressao& eventos);
    void GerarIdentificacaoInutilizacao();
    void GerarDadosInutilizacao(const TFiscInutilizacaoImpressao& inut);
    QString numeroDocumento(const TNFe& nfe) const;
    static QString chave(const TNFe& nfe);

    TFiscPosPrinter* m_posPrinter = nullptr;
};
