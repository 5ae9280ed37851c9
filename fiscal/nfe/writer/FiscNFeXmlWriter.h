#pragma once
#include "fiscal/engine/FiscXmlWriter.h"
#include "fiscal/nfe/model/FiscNFeClasses.h"

#include <QString>
#include <memory>
#include <vector>

// Options of the NF-e/NFC-e writer. The NF-e services copy the configured ones before each
// generation; the others keep these defaults.
class TNFeXmlWriterOptions : public TFiscXmlWriterOptions
{
public:
    TNFeXmlWriterOptions() { OmitirVazioObrigatorio = true; }
    bool AjustarTagNro = false;
    bool GerarTagIPIparaNaoTributado = true;
    bool NormatizarMunicipios = false;
    TFiscTagAssinatura GerarTagAssinatura = TFiscTagAssinatura::taSomenteSeAssinada;
    QString PathArquivoMunicipios;
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
};

// Writes one TNFe as the XML of an NF-e (model 55) or NFC-e (model 65), layout 4.00, keeping
// the rules of the older layouts where the model's version asks for them. Breaches of the
// layout never stop it: each becomes a line of ListaDeAlertas. GerarXml writes back into the
// model the access key (infNFe.ID, Ide.cNF, Ide.cDV), the signature URI when a signature is
// written, and the texts the layout imposes (homologation names, "SEM GTIN").
//
// A document that came from a reader (TNFe::Lido, with IdaEVolta) is given back as it came: the
// writer also writes the tree as it was read and compares. An element whose text is what the
// tree as read gives was not changed by the program: it keeps the text of the document read
// (its date-time offsets, its accents, its number forms); an element the writer adds that the
// document lacked goes (an empty nFat, zeros, a group of zeros), and an element of the document
// the writer leaves out comes back (optional zeros) unless the program emptied the field. The
// key read is kept while the fields it is made of are unchanged. A processed document is never
// written with a key other than its protocol's: that raises EFiscException.
class TNFeXmlWriter : public TFiscXmlWriter
{
public:
    static constexpr const char* kNamespace = "http://www.portalfiscal.inf.br/nfe";

    explicit TNFeXmlWriter(TNFe& nfe);

    TNFeXmlWriterOptions& Opcoes() { return static_cast<TNFeXmlWriterOptions&>(TFiscXmlWriter::Opcoes()); }
    TNFeXmlWriterOptions& GetOpcoes() { return Opcoes(); }

    // Builds Document from the model; returns false (callers read Document and the alerts).
    bool GerarXml() override;
    // The Id's key digits followed by "-nfe.xml".
    QString ObterNomeArquivo() const override;
    // The written document as text (no declaration).
    QString Xml() const;

    // Identifier and token of the technical contact's security code (CSRT), copied by the
    // caller from the engine's settings before each run. The token is a secret: only its
    // digest (hashCSRT) is written, and no alert ever quotes it.
    int IdCSRT = 0;
    QString CSRT;

    const QString& ChaveNFe() const { return FpChaveNFe; }

protected:
    std::unique_ptr<TFiscXmlWriterOptions> CreateOptions() override;

private:
    using No = std::unique_ptr<TFiscXmlNode>;
    using Lista = std::vector<No>;

    // Frame and identification.
    // Clears the alerts and sets the formats and the access key (the read one kept when asked
    // and its fields did not change).
    void iniciarGeracao(bool manterChaveLida);
    No GerarInfNFe();
    // The infNFe written, made to give back the read document (see the class comment).
    No reconciliar(No inf);
    No GerarIde();
    void GerarIdeNFref(Lista& lista);
    No GerarProtNFe();

    // Parties and places.
    void AjustarMunicipioUF(int& cMun, QString& xMun, QString& UF, int cPais);
    No GerarEmit();
    No GerarEmitEnderEmit();
    No GerarAvulsa();
    No GerarDest();
    No GerarDestEnderDest(QString& UFDest);
    No GerarLocal(const char* nome, const char* letra, const QString& CNPJCPF, const QString& xNome,
                  const QString& xLgr, const QString& nro, const QString& xCpl, const QString& xBairro, int cMun,
                  const QString& xMun, const QString& UF, int CEP, int cPais, const QString& xPais, const QString& fone,
                  const QString& email, const QString& IE, bool validarAjustado);
    void GerarautXML(Lista& lista);

    // Items.
    void GerarDet(Lista& lista);
    No GerarDetProd(int i);
    No GerarDetImposto(int i);
    No GerarDetProdVeicProd(int i);
    void GerarDetProdMed(int i, Lista& lista);
    void GerarDetProdArma(int i, Lista& lista);
    No GerarDetProdComb(int i);
    No GerarAgropecuario();
    No GerarDetImpostoICMS(int i);
    No GerarICMSSN(const TICMS& icms);
    No GerarDetImpostoPIS(int i);
    No GerarDetImpostoPISST(int i);
    No GerarDetImpostoCOFINS(int i);
    No GerarDetImpostoCOFINSST(int i);
    No GerarDetImpostoIPI(int i);
    No GerarDetImpostoII(int i);
    No GerarDetImpostoICMSUFDest(int i);
    No GerarDetImpostoISSQN(int i);
    No GerarDetObsItem(int i);
    // One coded note (obsCont or obsFisco) of an item or of infAdic.
    No GerarObsItem(const char* nome, const QString& xCampo, const QString& xTexto, const char* idCampo,
                    const char* idTexto);
    No GerarDetDevol(int i);
    void GerarDetProdgCred(int i, Lista& lista);

    // Tax-reform groups.
    bool CompraGovernamental() const;
    No Gerar_Ide_CompraGov();
    No Gerar_gPagAntecipado();
    No Gerar_ISel(const TgIS& is);
    No Gerar_IBSCBS(const TIBSCBS& ibscbs);
    No Gerar_IBSCBS_gIBSCBS(const TgIBSCBS& g);
    No Gerar_IBSCBS_gIBSCBS_gIBSUF(const TgIBSUF& g);
    No Gerar_IBSCBS_gIBSCBS_gIBSMun(const TgIBSMun& g);
    No Gerar_IBSCBS_gIBSCBS_gCBS(const TgCBS& g);
    No Gerar_IBSCBS_gIBSCBS_gDif(const TgDif& g);
    No Gerar_IBSCBS_gIBSCBS_gDevTrib(const TgDevTrib& g);
    No Gerar_IBSCBS_gIBSCBS_gRed(const TgRed& g);
    void Gerar_IBSCBS_DifDevRed(TFiscXmlNode* p, const TgDif& dif, const TgDevTrib& dev, const TgRed& red);
    No Gerar_IBSCBS_gIBSCBS_gTribRegular(const TgTribRegular& g);
    No Gerar_IBSCBS_gIBSCBS_gTribCompraGov(const TgTribCompraGov& g);
    No Gerar_IBSCBS_gIBSCBSMono(const TgIBSCBSMono& g);
    No Gerar_gMonoPadrao(const TgMonoPadrao& g);
    No Gerar_gMonoReten(const TgMonoReten& g);
    No Gerar_gMonoRet(const TgMonoRet& g);
    No Gerar_gMonoDif(const TgMonoDif& g);
    No Gerar_IBSCBS_gTransfCred(const TgTransfCred& g);
    No Gerar_IBSCBS_gAjusteCompet(const TgAjusteCompet& g);
    No Gerar_IBSCBS_gEstornoCred(const TrUzavonoCred& g);
    No Gerar_IBSCBS_gCredPresOper(const TgCredPresOper& g);
    No Gerar_IBSCBS_gIBSCBSCredPres(const TgIBSCBSCredPres& g, const QString& nome);
    No Gerar_IBSCBS_gCredPresIBSZFM(const TCredPresIBSZFM& g);
    No Gerar_Det_DFeReferenciado(const TDFeReferenciado& r);
    No Gerar_ISTot(const TISTot& t);
    No Gerar_IBSCBSTot(const TIBSCBSTot& t);

    // Closing groups.
    No GerarTotal();
    No GerarTotalICMSTotal();
    No GerarTotalISSQNtot();
    No GerarTotalretTrib();
    No GerarTransp();
    No GerarCobr();
    void Gerarpag(Lista& lista);
    No GerarInfIntermed();
    No GerarInfAdic();
    void GerarInfAdicObs(Lista& lista, bool fisco);
    void GerarInfAdicProcRef(Lista& lista);
    No GerarExporta();
    No GerarCompra();
    No GerarCana();
    No GerarinfRespTec();

    // Helpers.
    QString DataHoraComZona(const QDateTime& dh) const;
    void Ocorrencias(int quantidade, int maximo, const char* id, const char* tag, const char* descricao);
    void Alerta(const char* id, const char* tag, const QString& descricao,
                const QString& mensagem = QStringLiteral("Conteúdo inválido"));
    int OcorrenciasVICMSSubstituto() const;
    int OcorrenciasICMSEfetivo() const;
    bool versao(double v) const { return FNFe.infNFe.Versao >= v - 1e-9; }

    TNFe& FNFe;
    bool FpUsar_tcDe4 = false;
    TFiscTipoCampo FormatoValor4ou2 = TFiscTipoCampo::tcDe2;
    TFiscTipoCampo FormatoValor10ou4 = TFiscTipoCampo::tcDe10;
    TFiscTipoCampo FormatoAliq4ou2 = TFiscTipoCampo::tcDe4;
    QString FpChaveNFe;
    bool FpGerarGrupoIBSCBSTot = false;
};
