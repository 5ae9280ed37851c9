#pragma once
#include "fiscal/engine/FiscXmlWriter.h"
#include "fiscal/mdfe/model/MDFeClasses.h"

#include <QString>
#include <QStringList>

#include <vector>

class TDFeSSL;

// Writes one road MDF-e of layout 3.00. The key and Id come from the tree (MDFeUtil::GerarChave
// first, or GerarXml makes them); the technical responsible's hashCSRT from the CSRT given;
// infMDFeSupl when the tree carries its QR text. The tree in Document() is what gets signed
// (TDFeSSL::Assinar with "MDFe" and "infMDFe").
class TMDFeXmlWriter : public TFiscXmlWriter
{
public:
    explicit TMDFeXmlWriter(TMDFe& AMDFe);

    bool GerarXml() override;
    QString ObterNomeArquivo() const override { return MDFeUtil::NomeArquivo(FMDFe); }
    // The written text (no declaration).
    QString Xml() const;

    int IdCSRT = 0;
    QString CSRT;

    // The processed form (mdfeProc) of a signed document and its protocol.
    static QString GerarProcessado(const QString& AXmlAssinado, const QString& AXmlProtocolo);

protected:
    std::unique_ptr<TFiscXmlWriterOptions> CreateOptions() override;

private:
    friend class TMDFeDetalheEvento;
    using No = std::unique_ptr<TFiscXmlNode>;
    No gerarIde();
    No gerarEmit();
    No gerarRodo();
    No gerarVeiculo(const char* tag, const TVeiculoMDFe& v, bool tracao);
    No gerarInfDoc();
    No gerarTot();
    No gerarRespTec();
    void gerarInfPag(TFiscXmlNode* pai, const TInfPagMDFe& p, bool modal);
    void gerarDocumento(TFiscXmlNode* pai, const QString& cnpjcpf, const QString& idEstrangeiro, const char* tagCNPJ,
                        const char* tagCPF);
    void add(TFiscXmlNode* pai, TFiscTipoCampo tipo, const char* tag, int min, int max, int ocorr,
             const QVariant& valor);
    No elemento(const char* nome);

    TMDFe& FMDFe;
};

// Detail (the evXxxMDFe element inside detEvento) of each event the back office sends, written
// with the MDF-e namespace so that it can be checked against its own schema.
namespace TMDFeEventos {

constexpr const char* kCancelamento = "110111";
constexpr const char* kEncerramento = "110112";
constexpr const char* kInclusaoCondutor = "110114";
constexpr const char* kInclusaoDFe = "110115";
constexpr const char* kPagtoOperacao = "110116";
constexpr const char* kAlteracaoPagto = "110118";

struct TDocIncluido
{
    int cMunDescarga = 0;
    QString xMunDescarga;
    QString chNFe;
};

QString Cancelamento(const QString& AnProt, const QString& AxJust);
QString Encerramento(const QString& AnProt, const QDate& AdtEnc, int AcUF, int AcMun);
QString InclusaoCondutor(const QString& AxNome, const QString& ACPF);
QString InclusaoDFe(const QString& AnProt, int AcMunCarrega, const QString& AxMunCarrega,
                    const std::vector<TDocIncluido>& ADocs);
QString PagtoOperacao(const QString& AnProt, int AqtdViagens, int AnroViagem, const std::vector<TInfPagMDFe>& APag);
QString AlteracaoPagto(const QString& AnProt, const std::vector<TInfPagMDFe>& APag);
// The description the tax authority expects in an event's request ("Cancelamento"...).
QString Descricao(const QString& AtpEvento);

} // namespace TMDFeEventos

// Schema checks of MDF-e messages against the official 3.00 package in a folder. A failure raises
// EFiscDFeException with the schema's text.
namespace TMDFeValidador {

// The document (MDFe, signed) against mdfe_v3.00.xsd, then its modal against the modal's schema.
void ValidarDocumento(TDFeSSL& ASSL, const QString& APastaSchemas, const QString& AXml);
// An event request (eventoMDFe) and its detail against the detail's own schema.
void ValidarEvento(TDFeSSL& ASSL, const QString& APastaSchemas, const QString& AXml);
// A detail alone (evCancMDFe, evEncMDFe...) against its own schema.
void ValidarDetalhe(TDFeSSL& ASSL, const QString& APastaSchemas, const QString& ADetalhe);
// Any message against one schema file of the folder.
void ValidarMensagem(TDFeSSL& ASSL, const QString& APastaSchemas, const QString& AXml, const QString& ASchema);
// Schema file of a modal or event detail element ("rodo" -> mdfeModalRodoviario_v3.00.xsd).
QString SchemaDoElemento(const QString& ANomeElemento);

} // namespace TMDFeValidador
