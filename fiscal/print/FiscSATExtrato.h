#pragma once
#include "devices/impressora/PosPrinter.h"
#include "fiscal/print/FiscDFeReport.h"
#include "fiscal/sat/FiscSAT.h"

#include <QIODevice>
#include <QImage>

// The receipts (extratos) of a SAT CF-e: the sale's (full or summary) and the cancellation's.
// TFiscSATExtratoClass is the base of their printers (the receipt printer here, the report layout
// in FiscSATExtratoFortes.h): it binds the SAT component, both ways, chooses the documents to
// print, builds the QR code's content and the consumer message about the state's QR code app.

enum class TFiscSATExtratoFiltro { fiNenhum, fiPDF, fiHTML, fiSVG, fiPNG };
enum class TFiscSATExtratoLayOut { lCompleto, lResumido, lCancelamento };
enum class TAutoSimNao { rAuto, rSim, rNao };

class TFiscSATExtratoClass : public TFiscDFeReport, public TFiscSATExtrato
{
public:
    TFiscSATExtratoClass();
    QString NomeClasse() const override { return QStringLiteral("TFiscSATExtratoClass"); }

    // Makes this printer the SAT component's receipt printer (the previous one loses it); null
    // unbinds.
    void SetFiscSAT(TFiscSAT* sat);

    bool ImprimeQRCode = true;
    bool ImprimeMsgOlhoNoImposto = true;
    bool ImprimeCPFNaoInformado = true;
    QImage PictureLogo;
    TFiscSATExtratoFiltro Filtro = TFiscSATExtratoFiltro::fiNenhum;
    QString MsgAppQRCode;
    bool ImprimeEmUmaLinha = true;
    bool ImprimeDescAcrescItem = true;
    bool ImprimeCodigoEan = false;
    bool ImprimeQRCodeLateral = true;
    bool ImprimeLogoLateral = true;

    // The documents and layout of the print in course.
    const TCFe* CFe() const { return m_cfe; }
    const TCFeCanc* CFeCanc() const { return m_cfeCanc; }
    TFiscSATExtratoLayOut LayOut() const { return m_layout; }
    QIODevice* Stream() const { return m_stream; }

    // No document given: the SAT component's current one; neither: "Componente FiscSAT não
    // atribuído". The base only binds the documents and the layout.
    virtual void ImprimirExtrato(const TCFe* cfe = nullptr);
    virtual void ImprimirExtratoResumido(const TCFe* cfe = nullptr);
    virtual void ImprimirExtratoCancelamento(const TCFe* cfe = nullptr, const TCFeCanc* cfeCanc = nullptr);
    virtual void ImprimirExtrato(QIODevice& stream, const TCFe* cfe = nullptr);
    virtual void ImprimirExtratoResumido(QIODevice& stream, const TCFe* cfe = nullptr);
    virtual void ImprimirExtratoCancelamento(QIODevice& stream, const TCFe* cfe = nullptr,
                                             const TCFeCanc* cfeCanc = nullptr);

    // The SAT component's calls.
    void ImprimirExtrato(TCFe& cfe) override { ImprimirExtrato(&std::as_const(cfe)); }
    void ImprimirExtratoResumido(TCFe& cfe) override { ImprimirExtratoResumido(&std::as_const(cfe)); }
    void ImprimirExtratoCancelamento(TCFe& cfe, TCFeCanc& canc) override
    {
        ImprimirExtratoCancelamento(&std::as_const(cfe), &std::as_const(canc));
    }

    // key|yyyymmddhhnnss|total with a point|CPF/CNPJ|signature
    static QString CalcularConteudoQRCode(const QString& chave, const QDateTime& emissao, Currency total,
                                          const QString& cpfCnpj, const QString& assinatura);
    // The message about the QR code app of the state: "De olho na nota" in São Paulo (35), "Sua
    // Nota Tem Valor" elsewhere.
    static QString MensagemAppQRCode(int cUF);
    // The folder with a trailing delimiter + "SAT".
    QString GetSeparadorPathPDF(const QString& pasta) const override;

protected:
    void vincular(const TCFe* cfe, const TCFeCanc* cfeCanc, TFiscSATExtratoLayOut layout, QIODevice* stream);
    void soltarStream() { m_stream = nullptr; }

private:
    const TCFe* m_cfe = nullptr;
    const TCFeCanc* m_cfeCanc = nullptr;
    TFiscSATExtratoLayOut m_layout = TFiscSATExtratoLayOut::lCompleto;
    QIODevice* m_stream = nullptr;
};

// The texts both receipt layouts print.
namespace SATTexto {
// The SAT number as printed: nine digits in groups of three ("900.004.019").
QString NumeroSerie(int serie);
// The 44 digits of a CF-e identifier ("CFe" + key).
QString Chave(const QString& id);
// "DD/MM/YYYY - hh:nn:ss", or empty.
QString DataHora(const TDataHoraCFe& d);
// A CPF or a CNPJ with its punctuation, by its length.
QString Documento(const QString& cpfCnpj);
// The quantity with the mask when it has a fraction, else the whole number.
QString Quantidade(double q, const TCasasDecimais& casas);
// The QR code's content of a sale or of a cancellation.
template <class Doc>
QString ConteudoQRCode(const Doc& d)
{
    return TFiscSATExtratoClass::CalcularConteudoQRCode(Chave(d.infCFe.ID), d.ide.Emissao.Valor(), d.Total.vCFe,
                                                        d.Dest.CNPJCPF.trimmed(), d.ide.assinaturaQRCODE);
}
} // namespace SATTexto

// The receipts on the receipt printer, in the tag language of the bound driver. Every text of the
// documents and settings goes through PosTags::EscaparTexto, so none of it can act as a tag.
class TFiscSATExtratoESCPOS : public TFiscSATExtratoClass, private TPosPrinterCliente
{
public:
    TFiscSATExtratoESCPOS();
    ~TFiscSATExtratoESCPOS() override;
    QString NomeClasse() const override { return QStringLiteral("TFiscSATExtratoESCPOS"); }

    TFiscPosPrinter* PosPrinter() const { return m_posPrinter; }
    void SetPosPrinter(TFiscPosPrinter* p);
    TAutoSimNao ImprimeChaveEmUmaLinha = TAutoSimNao::rAuto;
    bool AjusteDeAlturaLogoLateral = false;

    using TFiscSATExtratoClass::ImprimirExtrato;
    using TFiscSATExtratoClass::ImprimirExtratoCancelamento;
    using TFiscSATExtratoClass::ImprimirExtratoResumido;
    void ImprimirExtrato(const TCFe* cfe = nullptr) override;
    void ImprimirExtratoResumido(const TCFe* cfe = nullptr) override;
    void ImprimirExtratoCancelamento(const TCFe* cfe = nullptr, const TCFeCanc* cfeCanc = nullptr) override;
    // "Este componente de impressão não da suporte a impressão em Stream".
    void ImprimirExtrato(QIODevice& stream, const TCFe* cfe = nullptr) override;
    void ImprimirExtratoResumido(QIODevice& stream, const TCFe* cfe = nullptr) override;
    void ImprimirExtratoCancelamento(QIODevice& stream, const TCFe* cfe = nullptr,
                                     const TCFeCanc* cfeCanc = nullptr) override;

    // The full receipt without its QR code, as plain text; "Nenhum CFe carregado na memória"
    // without a CF-e key. The QR setting and the driver's buffer are back afterwards.
    QString GerarImpressaoFiscalMFe(const TCFe* cfe = nullptr);

    // The tagged lines of a receipt, as they go to the driver (the driver bound and active).
    QStringList MontarExtrato(const TCFe& cfe, bool resumido);
    QStringList MontarCancelamento(const TCFe& cfe, const TCFeCanc& canc);

private:
    void PosPrinterLiberado(TFiscPosPrinter* impressora) override;
    TFiscPosPrinter& pp() const;
    void imprimir(const QStringList& linhas);

    TFiscPosPrinter* m_posPrinter = nullptr;
};
