#pragma once
#include "fiscal/engine/FiscConversao.h"

#include <QString>
#include <cstdint>

// Enumerations of the NF-e and NFC-e documents and their conversions: member to the code
// the layout-4.00 XML carries and back, the descriptions printed on the DANFE/DANFCe, and
// the names of the NF-e services, layouts and schemas.
//
// Two conversion styles:
// - table pairs (ToStr / StrTo with an ok flag): reading compares without regard to letter
//   case and the last matching pair wins; a code not in the table gives ok false and the
//   member of the table's first pair; writing gives the code of the last pair holding the
//   member, the empty text for a member without one. They never raise.
// - raising pairs (TtpGuia, TtpNFDebito, TtpNFCredito, TTpCredPresIBSZFM and the EX pair of
//   TpcnIndicadorPagamento): one code per member; reading compares exactly (case-sensitive,
//   no trimming), takes the first match and raises EFiscException
//   "Valor string inválido para <Tipo>: <code>" for any other text.

// Settings of the printing and the engine (no conversions of their own).
enum class TpcnPercentualTributos : std::uint8_t { ptValorProdutos, ptValorNF, ptPersonalizado };
enum class TpcnImprimeDescAcrescItem : std::uint8_t { idaiSempre, idaiNunca, idaiComValor };
enum class TImprimirUnidQtdeValor : std::uint8_t { iuComercial, iuTributavel, iuComercialETributavel };
enum class TForcarGeracaoTag : std::uint8_t { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum class TpcnInformacoesDePagamento : std::uint8_t { eipNunca, eipAdicionais, eipQuadro };
enum class TStatusFiscNFe : std::uint8_t {
    stIdle,
    stNFeStatusServico,
    stNFeRecepcao,
    stNFeRetRecepcao,
    stNFeConsulta,
    stNFeCancelamento,
    stNFeInutilizacao,
    stNFeRecibo,
    stNFeCadastro,
    stNFeEmail,
    stNFeCCe,
    stNFeEvento,
    stConsNFeDest,
    stDownloadNFe,
    stAdmCSCNFCe,
    stDistDFeInt,
    stEnvioWebService
};

// Schemas of the NF-e services.
enum class TSchemaNFe : std::uint8_t {
    schErro,
    schNfe,
    schcancNFe,
    schInutNFe,
    schEnvCCe,
    schEnvEventoCancNFe,
    schEnvConfRecebto,
    schEnvEPEC,
    schconsReciNFe,
    schconsSitNFe,
    schconsStatServ,
    schconsCad,
    schenvEvento,
    schconsNFeDest,
    schdownloadNFe,
    schretEnviNFe,
    schadmCscNFCe,
    schdistDFeInt,
    scheventoEPEC,
    schCancSubst,
    schPedProrrog1,
    schPedProrrog2,
    schCanPedProrrog1,
    schCanPedProrrog2,
    schManifDestConfirmacao,
    schManifDestCiencia,
    schManifDestDesconhecimento,
    schManifDestOperNaoRealizada,
    schCompEntrega,
    schCancCompEntrega,
    schAtorInteressadoNFe,
    schInsucessoEntregaNFe,
    schCancInsucessoEntregaNFe,
    schConcFinanceira,
    schCancConcFinanceira,
    schCancGenerico,
    schPagIntegLibCredPresAdq,
    schImporALCZFM,
    schPerecPerdaRouboFurtoTranspContratFornec,
    schFornecNaoRealizPagAntec,
    schSolicApropCredPres,
    schDestItemConsPessoal,
    schPerecPerdaRouboFurtoTranspContratAqu,
    schAceiteDebitoApuracaoNotaCredito,
    schImobilizacaoItem,
    schSolicApropCredCombustivel,
    schSolicApropCredBensServicos,
    schManifPedTransfCredIBSSucessao,
    schManifPedTransfCredCBSSucessao,
    schAtualizacaoDataPrevisaoEntrega
};

// Types of the table pairs.
enum class TpcnDeterminacaoBaseIcms : std::uint8_t {
    dbiMargemValorAgregado,
    dbiPauta,
    dbiPrecoTabelado,
    dbiValorOperacao,
    dbiNenhum
};
// The value 255 (outside the members) stands for "no value" and has the empty code.
enum class TpcnDeterminacaoBaseIcmsST : std::uint8_t {
    dbisPrecoTabelado,
    dbisListaNegativa,
    dbisListaPositiva,
    dbisListaNeutra,
    dbisMargemValorAgregado,
    dbisPauta,
    dbisValordaOperacao
};
enum class TpcnMotivoDesoneracaoICMS : std::uint8_t {
    mdiTaxi,
    mdiDeficienteFisico,
    mdiProdutorAgropecuario,
    mdiFrotistaLocadora,
    mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio,
    mdiSuframa,
    mdiVendaOrgaosPublicos,
    mdiOutros,
    mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor,
    mdiOrgaoFomento,
    mdiOlimpiadaRio2016,
    mdiSolicitadoFisco
};
enum class TpcnCstIpi : std::uint8_t {
    ipi00,
    ipi49,
    ipi50,
    ipi99,
    ipi01,
    ipi02,
    ipi03,
    ipi04,
    ipi05,
    ipi51,
    ipi52,
    ipi53,
    ipi54,
    ipi55
};
enum class TpcnIndicadorProcesso : std::uint8_t {
    ipSEFAZ,
    ipJusticaFederal,
    ipJusticaEstadual,
    ipSecexRFB,
    ipCONFAZ,
    ipOutros
};
enum class TpcnCRT : std::uint8_t { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtMEI };
enum class TpcnIndicadorTotal : std::uint8_t { itSomaTotalNFe, itNaoSomaTotalNFe };
enum class TpcnECFModRef : std::uint8_t { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
enum class TpcnISSQNcSitTrib : std::uint8_t {
    ISSQNcSitTribVazio,
    ISSQNcSitTribNORMAL,
    ISSQNcSitTribRETIDA,
    ISSQNcSitTribSUBSTITUTA,
    ISSQNcSitTribISENTA
};
enum class TpcnDestinoOperacao : std::uint8_t { doInterna, doInterestadual, doExterior };
enum class TpcnConsumidorFinal : std::uint8_t { cfNao, cfConsumidorFinal };
enum class TpcnPresencaComprador : std::uint8_t {
    pcNao,
    pcPresencial,
    pcInternet,
    pcTeleatendimento,
    pcEntregaDomicilio,
    pcPresencialForaEstabelecimento,
    pcOutros
};
enum class TpcnFormaPagamento : std::uint8_t {
    fpDinheiro,
    fpCheque,
    fpCartaoCredito,
    fpCartaoDebito,
    fpCreditoLoja,
    fpValeAlimentacao,
    fpValeRefeicao,
    fpValePresente,
    fpValeCombustivel,
    fpDuplicataMercantil,
    fpBoletoBancario,
    fpDepositoBancario,
    fpPagamentoInstantaneo,
    fpTransfBancario,
    fpProgramaFidelidade,
    fpSemPagamento,
    fpRegimeEspecial,
    fpOutro,
    fpPagamentoInstantaneoEstatico,
    fpCreditoEmLojaPorDevolucao,
    fpFalhaHardware,
    fpPagamentoPosterior,
    fpPagInstantaneoPIXAutomatico,
    fpTEFBookTransfer
};
// The value 255 (outside the members) stands for "no brand" and has the empty code.
enum class TpcnBandeiraCartao : std::uint8_t {
    bcVisa,
    bcMasterCard,
    bcAmericanExpress,
    bcSorocred,
    bcDinersClub,
    bcElo,
    bcHipercard,
    bcAura,
    bcCabal,
    bcAlelo,
    bcBanesCard,
    bcCalCard,
    bcCredz,
    bcDiscover,
    bcGoodCard,
    bcGreenCard,
    bcHiper,
    bcJcB,
    bcMais,
    bcMaxVan,
    bcPolicard,
    bcRedeCompras,
    bcSodexo,
    bcValeCard,
    bcVerocheque,
    bcVR,
    bcTicket,
    bcOutros
};
enum class TpcnTipoViaTransp : std::uint8_t {
    tvMaritima,
    tvFluvial,
    tvLacustre,
    tvAerea,
    tvPostal,
    tvFerroviaria,
    tvRodoviaria,
    tvConduto,
    tvMeiosProprios,
    tvEntradaSaidaFicta,
    tvCourier,
    tvEmMaos,
    tvPorReboque
};
enum class TpcnTipoIntermedio : std::uint8_t { tiContaPropria, tiContaOrdem, tiEncomenda };
enum class TpcnindISS : std::uint8_t {
    iiExigivel,
    iiNaoIncidencia,
    iiIsencao,
    iiExportacao,
    iiImunidade,
    iiExigSuspDecisaoJudicial,
    iiExigSuspProcessoAdm
};
// Whether the ISS of a service item is withheld (no code conversion: the XML does not carry it).
enum class TpcnindISSRet : std::uint8_t { iirSim, iirNao };
enum class TpcnTipoAutor : std::uint8_t {
    taEmpresaEmitente,
    taEmpresaDestinataria,
    taEmpresa,
    taFisco,
    taRFB,
    taOutros,
    taEmpresaSucessora
};
enum class TpcnIndOperacao : std::uint8_t { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
enum class TIndSomaPISST : std::uint8_t { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };
enum class TIndSomaCOFINSST : std::uint8_t { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };
enum class TpcnFinalidadeNFe : std::uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao, fnCredito, fnDebito };
enum class TpcnVersaoQrCode : std::uint8_t { veqr000, veqr100, veqr200, veqr300 };
enum class TpcnModeloDF : std::uint8_t { moNFe, moNFCe };
enum class TpcnVersaoDF : std::uint8_t { ve200, ve300, ve310, ve400 };
enum class TpcnTipoOperacao : std::uint8_t { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum class TpcnCondicaoVeiculo : std::uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
enum class TpcnTipoArma : std::uint8_t { taUsoPermitido, taUsoRestrito };
enum class TpcnIndEscala : std::uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
enum class TpcnModalidadeFrete : std::uint8_t {
    mfContaEmitente,
    mfContaDestinatario,
    mfContaTerceiros,
    mfProprioRemetente,
    mfProprioDestinatario,
    mfSemFrete
};
enum class TAutorizacao : std::uint8_t { taNaoPermite, taPermite, taNaoInformar };
enum class TindIntermed : std::uint8_t { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };
enum class TtpAto : std::uint8_t {
    taNenhum,
    taTermoAcordo,
    taRegimeEspecial,
    taAutorizacaoEspecifica,
    taAjusteSNIEF,
    taConvenioICMS
};
enum class TindImport : std::uint8_t { iiNacional, iiImportado };
enum class TmotRedAdRem : std::uint8_t { motTranspColetivo, motOutros };
enum class TtpMotivo : std::uint8_t { tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro };
enum class TLayOut : std::uint8_t {
    LayNfeRecepcao,
    LayNfeRetRecepcao,
    LayNfeCancelamento,
    LayNfeInutilizacao,
    LayNfeConsulta,
    LayNfeStatusServico,
    LayNfeCadastro,
    LayNFeCCe,
    LayNFeEvento,
    LayNFeEventoAN,
    LayNFeConsNFeDest,
    LayNFeDownloadNFe,
    LayNfeAutorizacao,
    LayNfeRetAutorizacao,
    LayAdministrarCSCNFCe,
    LayDistDFeInt,
    LayNFCeEPEC,
    LayNFeURLQRCode,
    LayURLConsultaNFe,
    LayURLConsultaNFCe
};
enum class TpcnIndicadorPagamento : std::uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };

// Types of the raising pairs (the empty code is the first member, which means none).
enum class TtpGuia : std::uint8_t { tpgNenhum, tpgGTA, tpgTTA, tpgDTA, tpgATV, tpgPTV, tpgGTV, tpgGuiaFlorestal };
enum class TtpNFDebito : std::uint8_t {
    tdNenhum,
    tdTransferenciaCreditoCooperativa,
    tdAnulacao,
    tdDebitosNaoProcessadas,
    tdMultaJuros,
    tdTransferenciaCreditoSucessao,
    tdPagamentoAntecipado,
    tdPerdaEmEstoque,
    tdDesenquadramentodoSN
};
enum class TtpNFCredito : std::uint8_t {
    tcNenhum,
    tcMultaJuros,
    tcApropriacaoCreditoPresumido,
    tcRetorno,
    tcReducaoValores,
    tcTransferenciaCreditoSucessao,
    tcRetornoRecusaParcial
};
enum class TTpCredPresIBSZFM : std::uint8_t {
    tcpNenhum,
    tcpSemCredito,
    tcpBensConsumoFinal,
    tcpBensCapital,
    tcpBensIntermediarios,
    tcpBensInformaticaOutros
};

// The "no value" of the three types that carry 255 beside their members.
inline constexpr TpcnDeterminacaoBaseIcmsST modBCSTNenhum = TpcnDeterminacaoBaseIcmsST(255);
inline constexpr TpcnMotivoDesoneracaoICMS motDesICMSNenhum = TpcnMotivoDesoneracaoICMS(255);
inline constexpr TpcnBandeiraCartao tBandNenhuma = TpcnBandeiraCartao(255);

namespace pcnConversaoNFe {

// Table pairs.
QString modBCToStr(TpcnDeterminacaoBaseIcms t);
TpcnDeterminacaoBaseIcms StrTomodBC(bool& ok, const QString& s);
QString modBCSTToStr(TpcnDeterminacaoBaseIcmsST t);
TpcnDeterminacaoBaseIcmsST StrTomodBCST(bool& ok, const QString& s);
QString motDesICMSToStr(TpcnMotivoDesoneracaoICMS t);
TpcnMotivoDesoneracaoICMS StrTomotDesICMS(bool& ok, const QString& s);
QString CSTIPIToStr(TpcnCstIpi t);
TpcnCstIpi StrToCSTIPI(bool& ok, const QString& s);
QString indProcToStr(TpcnIndicadorProcesso t);
TpcnIndicadorProcesso StrToindProc(bool& ok, const QString& s);
QString CRTToStr(TpcnCRT t);
TpcnCRT StrToCRT(bool& ok, const QString& s);
QString indTotToStr(TpcnIndicadorTotal t);
TpcnIndicadorTotal StrToindTot(bool& ok, const QString& s);
QString ECFModRefToStr(TpcnECFModRef t);
TpcnECFModRef StrToECFModRef(bool& ok, const QString& s);
QString ISSQNcSitTribToStr(TpcnISSQNcSitTrib t);
TpcnISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, const QString& s);
QString DestinoOperacaoToStr(TpcnDestinoOperacao t);
TpcnDestinoOperacao StrToDestinoOperacao(bool& ok, const QString& s);
QString ConsumidorFinalToStr(TpcnConsumidorFinal t);
TpcnConsumidorFinal StrToConsumidorFinal(bool& ok, const QString& s);
QString PresencaCompradorToStr(TpcnPresencaComprador t);
TpcnPresencaComprador StrToPresencaComprador(bool& ok, const QString& s);
QString FormaPagamentoToStr(TpcnFormaPagamento t);
TpcnFormaPagamento StrToFormaPagamento(bool& ok, const QString& s);
QString BandeiraCartaoToStr(TpcnBandeiraCartao t);
TpcnBandeiraCartao StrToBandeiraCartao(bool& ok, const QString& s);
QString TipoViaTranspToStr(TpcnTipoViaTransp t);
TpcnTipoViaTransp StrToTipoViaTransp(bool& ok, const QString& s);
QString TipoIntermedioToStr(TpcnTipoIntermedio t);
TpcnTipoIntermedio StrToTipoIntermedio(bool& ok, const QString& s);
QString indISSToStr(TpcnindISS t);
TpcnindISS StrToindISS(bool& ok, const QString& s);
QString TipoAutorToStr(TpcnTipoAutor t);
TpcnTipoAutor StrToTipoAutor(bool& ok, const QString& s);
QString IndOperacaoToStr(TpcnIndOperacao t);
TpcnIndOperacao StrToIndOperacao(bool& ok, const QString& s);
QString indSomaPISSTToStr(TIndSomaPISST t);
TIndSomaPISST StrToindSomaPISST(bool& ok, const QString& s);
QString indSomaCOFINSSTToStr(TIndSomaCOFINSST t);
TIndSomaCOFINSST StrToindSomaCOFINSST(bool& ok, const QString& s);
QString FinNFeToStr(TpcnFinalidadeNFe t);
TpcnFinalidadeNFe StrToFinNFe(bool& ok, const QString& s);
QString VersaoQrCodeToStr(TpcnVersaoQrCode t);
QString ModeloDFToStr(TpcnModeloDF t);
TpcnModeloDF StrToModeloDF(bool& ok, const QString& s);
QString VersaoDFToStr(TpcnVersaoDF t);
QString tpOPToStr(TpcnTipoOperacao t);
TpcnTipoOperacao StrTotpOP(bool& ok, const QString& s);
QString condVeicToStr(TpcnCondicaoVeiculo t);
TpcnCondicaoVeiculo StrTocondVeic(bool& ok, const QString& s);
QString tpArmaToStr(TpcnTipoArma t);
TpcnTipoArma StrTotpArma(bool& ok, const QString& s);
QString IndEscalaToStr(TpcnIndEscala t);
TpcnIndEscala StrToIndEscala(bool& ok, const QString& s);
QString modFreteToStr(TpcnModalidadeFrete t);
TpcnModalidadeFrete StrTomodFrete(bool& ok, const QString& s);
QString AutorizacaoToStr(TAutorizacao t);
TAutorizacao StrToAutorizacao(bool& ok, const QString& s);
QString IndIntermedToStr(TindIntermed t);
TindIntermed StrToIndIntermed(bool& ok, const QString& s);
QString tpAtoToStr(TtpAto t);
TtpAto StrTotpAto(bool& ok, const QString& s);
QString indImportToStr(TindImport t);
TindImport StrToindImport(bool& ok, const QString& s);
QString motRedAdRemToStr(TmotRedAdRem t);
TmotRedAdRem StrTomotRedAdRem(bool& ok, const QString& s);
QString tpMotivoToStr(TtpMotivo t);
TtpMotivo StrTotpMotivo(bool& ok, const QString& s);
// Service key of the services table ("RecepcaoEvento" for the three event layouts; it reads
// back as LayNFeEventoAN). The QR-code and consultation layouts have no key.
QString LayOutToServico(TLayOut t);
TLayOut ServicoToLayOut(bool& ok, const QString& s);
QString IndpagToStr(TpcnIndicadorPagamento t);
TpcnIndicadorPagamento StrToIndpag(bool& ok, const QString& s);

// Raising pairs.
QString IndpagToStrEX(TpcnIndicadorPagamento t);
TpcnIndicadorPagamento StrToIndpagEX(const QString& s);
QString TtpGuiaToStr(TtpGuia t);
TtpGuia StrToTtpGuia(const QString& s);
QString tpNFDebitoToStr(TtpNFDebito t);
TtpNFDebito StrTotpNFDebito(const QString& s);
QString tpNFCreditoToStr(TtpNFCredito t);
TtpNFCredito StrTotpNFCredito(const QString& s);
QString TpCredPresIBSZFMToStr(TTpCredPresIBSZFM t);
TTpCredPresIBSZFM StrToTpCredPresIBSZFM(const QString& s);

// Descriptions for printing.
// `xPag` when the member is fpOutro and `xPag` is not empty; otherwise the member's text.
QString FormaPagamentoToDescricao(TpcnFormaPagamento t, const QString& xPag = QString());
QString BandeiraCartaoToDescStr(TpcnBandeiraCartao t);
QString indProcToDescrStr(TpcnIndicadorProcesso t);
QString modFreteToDesStr(TpcnModalidadeFrete t, TpcnVersaoDF versao);
QString VeiculosRestricaoStr(int codigo);
QString VeiculosCorDENATRANStr(const QString& codigo);
QString VeiculosCondicaoStr(TpcnCondicaoVeiculo t);
QString VeiculosVinStr(const QString& codigo);
QString VeiculosEspecieStr(int codigo);
QString VeiculosTipoStr(int codigo);
QString VeiculosCombustivelStr(const QString& codigo);
QString VeiculosTipoOperStr(TpcnTipoOperacao t);
QString ArmaTipoStr(TpcnTipoArma t);

// Names and numbers.
double VersaoDFToDbl(TpcnVersaoDF t);
// Below 3.00 ve200; [3.00, 3.10) ve300; [3.10, 4.00) ve310; 4.00 and above ve400; ok always true.
TpcnVersaoDF DblToVersaoDF(bool& ok, double versao);
double VersaoQrCodeToDbl(TpcnVersaoQrCode t);
QString ModeloDFToPrefixo(TpcnModeloDF t);
TSchemaNFe LayOutToSchema(TLayOut t);
// The member's name without "sch" ("schconsReciNFe" gives "consReciNFe").
QString SchemaNFeToStr(TSchemaNFe t);
// "e" followed by the event code of an event schema ("e110110"); empty for the others.
QString SchemaEventoToStr(TSchemaNFe t);
// The NF-e event codes (a table pair without a forward function); unknown: teNaoMapeado, ok false.
TFiscTipoEvento StrToTpEventoNFe(bool& ok, const QString& s);

} // namespace pcnConversaoNFe

namespace FiscNFe::Conversao {
// Same table as pcnConversaoNFe::StrToTpEventoNFe.
TFiscTipoEvento StrToTpEventoNFe(bool& ok, const QString& s);
} // namespace FiscNFe::Conversao
