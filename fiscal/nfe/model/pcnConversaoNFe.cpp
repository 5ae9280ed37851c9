/*
 * Turns the enumerated values of an NF-e into the codes its layout uses and back, and into the
 * Portuguese texts a printout shows. Compile-time tables at the top hold the data, and one macro
 * builds a writer and a reader from the same table, so both directions share their codes. Readers
 * with an `ok` argument report through it, while those built on estrito() raise. Descriptions are
 * found by the member's position or by searching for a numeric code, so the order of the enums
 * matters to them. No mutable state is kept, and the functions can be called in any order.
 */
#include "fiscal/nfe/model/pcnConversaoNFe.h"

#include "fiscal/engine/FiscConversaoTabelas.h"

#include <array>
#include <cmath>

namespace pcnConversaoNFe {

using namespace FiscDFe::Tabelas;

namespace {

// Table pairs, in the order of the layout's tables. Each is checked at compile time for
// its number of pairs and for a pair of every named member.

using DBI = TpcnDeterminacaoBaseIcms;
// dbiNenhum carries the empty code, which keeps "not given" apart from the real code "0" of
// dbiMargemValorAgregado. Swapping "" for "0" would make a missing value read as a margin-based
// calculation.
constexpr auto kModBC = pares<DBI>({{DBI::dbiMargemValorAgregado, "0"},
                                    {DBI::dbiPauta, "1"},
                                    {DBI::dbiPrecoTabelado, "2"},
                                    {DBI::dbiValorOperacao, "3"},
                                    {DBI::dbiNenhum, ""}});
// The count includes the pair with the empty code: four numbered codes and dbiNenhum make 5. A new
// member needs its pair, a higher count and, when it becomes the last of the enum, its name inside
// cobre().
static_assert(kModBC.size() == 5 && kModBC.cobre(DBI::dbiNenhum));

using DBIS = TpcnDeterminacaoBaseIcmsST;
// modBCSTNenhum is a constant of its own and not one of the DBIS:: members. That is why the assert
// below expects 8 pairs although the codes "0" to "6" make seven, and asks for coverage up to
// dbisValordaOperacao.
constexpr auto kModBCST = pares<DBIS>({{DBIS::dbisPrecoTabelado, "0"},
                                       {DBIS::dbisListaNegativa, "1"},
                                       {DBIS::dbisListaPositiva, "2"},
                                       {DBIS::dbisListaNeutra, "3"},
                                       {DBIS::dbisMargemValorAgregado, "4"},
                                       {DBIS::dbisPauta, "5"},
                                       {DBIS::dbisValordaOperacao, "6"},
                                       {modBCSTNenhum, ""}});
static_assert(kModBCST.size() == 8 && kModBCST.cobre(DBIS::dbisValordaOperacao));

using MDI = TpcnMotivoDesoneracaoICMS;
// The codes jump from "12" to "16" and on to "90", so a code cannot be computed from a position;
// mdiOlimpiadaRio2016 stands thirteenth and writes "16". As with modBCSTNenhum, the empty code
// belongs to a separate constant, which makes 15 pairs for fourteen named members.
constexpr auto kMotDesICMS = pares<MDI>({{MDI::mdiTaxi, "1"},
                                         {MDI::mdiDeficienteFisico, "2"},
                                         {MDI::mdiProdutorAgropecuario, "3"},
                                         {MDI::mdiFrotistaLocadora, "4"},
                                         {MDI::mdiDiplomaticoConsular, "5"},
                                         {MDI::mdiAmazoniaLivreComercio, "6"},
                                         {MDI::mdiSuframa, "7"},
                                         {MDI::mdiVendaOrgaosPublicos, "8"},
                                         {MDI::mdiOutros, "9"},
                                         {MDI::mdiDeficienteCondutor, "10"},
                                         {MDI::mdiDeficienteNaoCondutor, "11"},
                                         {MDI::mdiOrgaoFomento, "12"},
                                         {MDI::mdiOlimpiadaRio2016, "16"},
                                         {MDI::mdiSolicitadoFisco, "90"},
                                         {motDesICMSNenhum, ""}});
static_assert(kMotDesICMS.size() == 15 && kMotDesICMS.cobre(MDI::mdiSolicitadoFisco));

using IPI = TpcnCstIpi;
// Codes are texts with a fixed width of two digits. The leading zero is part of the code: ipi01 is
// "01", and a table holding "1" would write a different text. The rows are not in numeric order,
// which does no harm because a pair names its member.
constexpr auto kCSTIPI = pares<IPI>({{IPI::ipi00, "00"},
                                     {IPI::ipi49, "49"},
                                     {IPI::ipi50, "50"},
                                     {IPI::ipi99, "99"},
                                     {IPI::ipi01, "01"},
                                     {IPI::ipi02, "02"},
                                     {IPI::ipi03, "03"},
                                     {IPI::ipi04, "04"},
                                     {IPI::ipi05, "05"},
                                     {IPI::ipi51, "51"},
                                     {IPI::ipi52, "52"},
                                     {IPI::ipi53, "53"},
                                     {IPI::ipi54, "54"},
                                     {IPI::ipi55, "55"}});
static_assert(kCSTIPI.size() == 14 && kCSTIPI.cobre(IPI::ipi55));

using IP = TpcnIndicadorProcesso;
// ipOutros stands sixth but writes "9". The code comes from this pair, whereas indProcToDescrStr
// finds its text by the member's position, so the two tables must not be confused when a member is
// added.
constexpr auto kIndProc = pares<IP>({{IP::ipSEFAZ, "0"},
                                     {IP::ipJusticaFederal, "1"},
                                     {IP::ipJusticaEstadual, "2"},
                                     {IP::ipSecexRFB, "3"},
                                     {IP::ipCONFAZ, "4"},
                                     {IP::ipOutros, "9"}});
static_assert(kIndProc.size() == 6 && kIndProc.cobre(IP::ipOutros));

// An empty CRT reads as the normal regime, which writes "3" (the last pair wins).
using CRT = TpcnCRT;
// The two crtRegimeNormal pairs have to stay in this order. With "" placed after "3", the normal
// regime would be written as an empty text. They also explain the count below: five pairs for four
// members.
constexpr auto kCRT = pares<CRT>({{CRT::crtRegimeNormal, ""},
                                  {CRT::crtSimplesNacional, "1"},
                                  {CRT::crtSimplesExcessoReceita, "2"},
                                  {CRT::crtRegimeNormal, "3"},
                                  {CRT::crtMEI, "4"}});
static_assert(kCRT.size() == 5 && kCRT.cobre(CRT::crtMEI));

using IT = TpcnIndicadorTotal;
// The rows run by code, while the coverage check runs by member. That is why the assert names
// itNaoSomaTotalNFe as the end of the enum although its pair comes first here.
constexpr auto kIndTot = pares<IT>({{IT::itNaoSomaTotalNFe, "0"}, {IT::itSomaTotalNFe, "1"}});
static_assert(kIndTot.size() == 2 && kIndTot.cobre(IT::itNaoSomaTotalNFe));

using ECF = TpcnECFModRef;
constexpr auto kECFModRef = pares<ECF>(
    {{ECF::ECFModRefVazio, ""}, {ECF::ECFModRef2B, "2B"}, {ECF::ECFModRef2C, "2C"}, {ECF::ECFModRef2D, "2D"}});
static_assert(kECFModRef.size() == 4 && kECFModRef.cobre(ECF::ECFModRef2D));

using ISS = TpcnISSQNcSitTrib;
// The codes are capital letters, with "" for a situation that was not given. ISSQNcSitTribVazio
// therefore writes an empty text and not a letter of its own.
constexpr auto kISSQNcSitTrib = pares<ISS>({{ISS::ISSQNcSitTribVazio, ""},
                                            {ISS::ISSQNcSitTribNORMAL, "N"},
                                            {ISS::ISSQNcSitTribRETIDA, "R"},
                                            {ISS::ISSQNcSitTribSUBSTITUTA, "S"},
                                            {ISS::ISSQNcSitTribISENTA, "I"}});
static_assert(kISSQNcSitTrib.size() == 5 && kISSQNcSitTrib.cobre(ISS::ISSQNcSitTribISENTA));

using DO = TpcnDestinoOperacao;
// There is no pair for an empty text here, so a missing destination has no member to stand for it.
// The codes start at "1", one above the position in this list.
constexpr auto kDestinoOperacao = pares<DO>({{DO::doInterna, "1"}, {DO::doInterestadual, "2"}, {DO::doExterior, "3"}});
static_assert(kDestinoOperacao.size() == 3 && kDestinoOperacao.cobre(DO::doExterior));

using CF = TpcnConsumidorFinal;
constexpr auto kConsumidorFinal = pares<CF>({{CF::cfNao, "0"}, {CF::cfConsumidorFinal, "1"}});
static_assert(kConsumidorFinal.size() == 2 && kConsumidorFinal.cobre(CF::cfConsumidorFinal));

using PC = TpcnPresencaComprador;
// "5" is followed by "9", so pcOutros is the seventh row but not code 6. Codes "6" to "8" have no
// pair.
constexpr auto kPresencaComprador = pares<PC>({{PC::pcNao, "0"},
                                               {PC::pcPresencial, "1"},
                                               {PC::pcInternet, "2"},
                                               {PC::pcTeleatendimento, "3"},
                                               {PC::pcEntregaDomicilio, "4"},
                                               {PC::pcPresencialForaEstabelecimento, "5"},
                                               {PC::pcOutros, "9"}});
static_assert(kPresencaComprador.size() == 7 && kPresencaComprador.cobre(PC::pcOutros));

using FP = TpcnFormaPagamento;
// The rows run in the same order as kFormaPagamentoDescricao, which is why "20" to "24" and "91"
// come after "99". Code and position differ: fpPagamentoInstantaneoEstatico writes "20", but its
// description lies at index 18. Inserting a member in the middle of the enum would shift the
// descriptions after it, while the pairs here would stay right.
constexpr auto kFormaPagamento = pares<FP>({{FP::fpDinheiro, "01"},
                                            {FP::fpCheque, "02"},
                                            {FP::fpCartaoCredito, "03"},
                                            {FP::fpCartaoDebito, "04"},
                                            {FP::fpCreditoLoja, "05"},
                                            {FP::fpValeAlimentacao, "10"},
                                            {FP::fpValeRefeicao, "11"},
                                            {FP::fpValePresente, "12"},
                                            {FP::fpValeCombustivel, "13"},
                                            {FP::fpDuplicataMercantil, "14"},
                                            {FP::fpBoletoBancario, "15"},
                                            {FP::fpDepositoBancario, "16"},
                                            {FP::fpPagamentoInstantaneo, "17"},
                                            {FP::fpTransfBancario, "18"},
                                            {FP::fpProgramaFidelidade, "19"},
                                            {FP::fpSemPagamento, "90"},
                                            {FP::fpRegimeEspecial, "98"},
                                            {FP::fpOutro, "99"},
                                            {FP::fpPagamentoInstantaneoEstatico, "20"},
                                            {FP::fpCreditoEmLojaPorDevolucao, "21"},
                                            {FP::fpFalhaHardware, "22"},
                                            {FP::fpPagamentoPosterior, "91"},
                                            {FP::fpPagInstantaneoPIXAutomatico, "23"},
                                            {FP::fpTEFBookTransfer, "24"}});
static_assert(kFormaPagamento.size() == 24 && kFormaPagamento.cobre(FP::fpTEFBookTransfer));

using BC = TpcnBandeiraCartao;
// tBandNenhuma is a separate constant for "no brand" with the empty code, so 28 brands and that
// constant make the 29 pairs checked below. Up to bcTicket the code is the row number in two
// digits; bcOutros then jumps from "27" to "99".
constexpr auto kBandeiraCartao =
    pares<BC>({{BC::bcVisa, "01"},        {BC::bcMasterCard, "02"}, {BC::bcAmericanExpress, "03"},
               {BC::bcSorocred, "04"},    {BC::bcDinersClub, "05"}, {BC::bcElo, "06"},
               {BC::bcHipercard, "07"},   {BC::bcAura, "08"},       {BC::bcCabal, "09"},
               {BC::bcAlelo, "10"},       {BC::bcBanesCard, "11"},  {BC::bcCalCard, "12"},
               {BC::bcCredz, "13"},       {BC::bcDiscover, "14"},   {BC::bcGoodCard, "15"},
               {BC::bcGreenCard, "16"},   {BC::bcHiper, "17"},      {BC::bcJcB, "18"},
               {BC::bcMais, "19"},        {BC::bcMaxVan, "20"},     {BC::bcPolicard, "21"},
               {BC::bcRedeCompras, "22"}, {BC::bcSodexo, "23"},     {BC::bcValeCard, "24"},
               {BC::bcVerocheque, "25"},  {BC::bcVR, "26"},         {BC::bcTicket, "27"},
               {BC::bcOutros, "99"},      {tBandNenhuma, ""}});
static_assert(kBandeiraCartao.size() == 29 && kBandeiraCartao.cobre(BC::bcOutros));

using TV = TpcnTipoViaTransp;
// Unlike the payment and card codes, these have no leading zero: tvMaritima is "1" and
// tvEntradaSaidaFicta is "10". Padding them to two digits would give texts this table does not
// hold.
constexpr auto kTipoViaTransp = pares<TV>({{TV::tvMaritima, "1"},
                                           {TV::tvFluvial, "2"},
                                           {TV::tvLacustre, "3"},
                                           {TV::tvAerea, "4"},
                                           {TV::tvPostal, "5"},
                                           {TV::tvFerroviaria, "6"},
                                           {TV::tvRodoviaria, "7"},
                                           {TV::tvConduto, "8"},
                                           {TV::tvMeiosProprios, "9"},
                                           {TV::tvEntradaSaidaFicta, "10"},
                                           {TV::tvCourier, "11"},
                                           {TV::tvEmMaos, "12"},
                                           {TV::tvPorReboque, "13"}});
static_assert(kTipoViaTransp.size() == 13 && kTipoViaTransp.cobre(TV::tvPorReboque));

using TI = TpcnTipoIntermedio;
constexpr auto kTipoIntermedio =
    pares<TI>({{TI::tiContaPropria, "1"}, {TI::tiContaOrdem, "2"}, {TI::tiEncomenda, "3"}});
static_assert(kTipoIntermedio.size() == 3 && kTipoIntermedio.cobre(TI::tiEncomenda));

using II = TpcnindISS;
constexpr auto kIndISS = pares<II>({{II::iiExigivel, "1"},
                                    {II::iiNaoIncidencia, "2"},
                                    {II::iiIsencao, "3"},
                                    {II::iiExportacao, "4"},
                                    {II::iiImunidade, "5"},
                                    {II::iiExigSuspDecisaoJudicial, "6"},
                                    {II::iiExigSuspProcessoAdm, "7"}});
static_assert(kIndISS.size() == 7 && kIndISS.cobre(II::iiExigSuspProcessoAdm));

using TA = TpcnTipoAutor;
// taEmpresaSucessora with "8" stands after taOutros with "9", so neither this list nor the
// assert's last member follows the numeric order. Codes "4" and "7" have no pair.
constexpr auto kTipoAutor = pares<TA>({{TA::taEmpresaEmitente, "1"},
                                       {TA::taEmpresaDestinataria, "2"},
                                       {TA::taEmpresa, "3"},
                                       {TA::taFisco, "5"},
                                       {TA::taRFB, "6"},
                                       {TA::taOutros, "9"},
                                       {TA::taEmpresaSucessora, "8"}});
static_assert(kTipoAutor.size() == 7 && kTipoAutor.cobre(TA::taEmpresaSucessora));

using IO = TpcnIndOperacao;
constexpr auto kIndOperacao = pares<IO>({{IO::ioConsultaCSC, "1"}, {IO::ioNovoCSC, "2"}, {IO::ioRevogaCSC, "3"}});
static_assert(kIndOperacao.size() == 3 && kIndOperacao.cobre(IO::ioRevogaCSC));

using ISP = TIndSomaPISST;
// Three states, not two: ispNenhum writes nothing, while ispPISSTNaoCompoe writes an explicit "0".
// Treating the empty text as "0" would turn a missing statement into a statement that the amount
// does not count.
constexpr auto kIndSomaPISST =
    pares<ISP>({{ISP::ispNenhum, ""}, {ISP::ispPISSTNaoCompoe, "0"}, {ISP::ispPISSTCompoe, "1"}});
static_assert(kIndSomaPISST.size() == 3 && kIndSomaPISST.cobre(ISP::ispPISSTCompoe));

using ISC = TIndSomaCOFINSST;
// The same three states as for PIS-ST, kept in a type of its own so that the two indicators cannot
// be mixed up in a call.
constexpr auto kIndSomaCOFINSST =
    pares<ISC>({{ISC::iscNenhum, ""}, {ISC::iscCOFINSSTNaoCompoe, "0"}, {ISC::iscCOFINSSTCompoe, "1"}});
static_assert(kIndSomaCOFINSST.size() == 3 && kIndSomaCOFINSST.cobre(ISC::iscCOFINSSTCompoe));

using FN = TpcnFinalidadeNFe;
constexpr auto kFinNFe = pares<FN>({{FN::fnNormal, "1"},
                                    {FN::fnComplementar, "2"},
                                    {FN::fnAjuste, "3"},
                                    {FN::fnDevolucao, "4"},
                                    {FN::fnCredito, "5"},
                                    {FN::fnDebito, "6"}});
static_assert(kFinNFe.size() == 6 && kFinNFe.cobre(FN::fnDebito));

using QR = TpcnVersaoQrCode;
// This table serves writing alone; no reader is built from it here. VersaoQrCodeToDbl does not
// look at it and goes by the value of the member, so a new version has to suit both.
constexpr auto kVersaoQrCode =
    pares<QR>({{QR::veqr000, "0"}, {QR::veqr100, "1"}, {QR::veqr200, "2"}, {QR::veqr300, "3"}});
static_assert(kVersaoQrCode.size() == 4 && kVersaoQrCode.cobre(QR::veqr300));

using MO = TpcnModeloDF;
constexpr auto kModeloDF = pares<MO>({{MO::moNFe, "55"}, {MO::moNFCe, "65"}});
static_assert(kModeloDF.size() == 2 && kModeloDF.cobre(MO::moNFCe));

using VE = TpcnVersaoDF;
// The codes keep two decimals, "3.10" and not "3.1". VersaoDFToDbl repeats these versions as
// numbers and DblToVersaoDF as limits, so a new version has to be added in all three places.
constexpr auto kVersaoDF =
    pares<VE>({{VE::ve200, "2.00"}, {VE::ve300, "3.00"}, {VE::ve310, "3.10"}, {VE::ve400, "4.00"}});
static_assert(kVersaoDF.size() == 4 && kVersaoDF.cobre(VE::ve400));

using TO = TpcnTipoOperacao;
// toOutros writes "0" but stands last. VeiculosTipoOperStr relies on that position, since it takes
// its text by member and not by code.
constexpr auto kTpOP = pares<TO>(
    {{TO::toVendaConcessionaria, "1"}, {TO::toFaturamentoDireto, "2"}, {TO::toVendaDireta, "3"}, {TO::toOutros, "0"}});
static_assert(kTpOP.size() == 4 && kTpOP.cobre(TO::toOutros));

using CV = TpcnCondicaoVeiculo;
constexpr auto kCondVeic = pares<CV>({{CV::cvAcabado, "1"}, {CV::cvInacabado, "2"}, {CV::cvSemiAcabado, "3"}});
static_assert(kCondVeic.size() == 3 && kCondVeic.cobre(CV::cvSemiAcabado));

using AR = TpcnTipoArma;
constexpr auto kTpArma = pares<AR>({{AR::taUsoPermitido, "0"}, {AR::taUsoRestrito, "1"}});
static_assert(kTpArma.size() == 2 && kTpArma.cobre(AR::taUsoRestrito));

using IE = TpcnIndEscala;
// ieNenhum is the state of an indicator that was not given. Its empty code differs from "N", which
// states that the scale is not relevant.
constexpr auto kIndEscala = pares<IE>({{IE::ieRelevante, "S"}, {IE::ieNaoRelevante, "N"}, {IE::ieNenhum, ""}});
static_assert(kIndEscala.size() == 3 && kIndEscala.cobre(IE::ieNenhum));

using MF = TpcnModalidadeFrete;
// mfSemFrete is at position 5 and writes "9". The two description lists for freight are indexed by
// that position, although their texts begin with the code.
constexpr auto kModFrete = pares<MF>({{MF::mfContaEmitente, "0"},
                                      {MF::mfContaDestinatario, "1"},
                                      {MF::mfContaTerceiros, "2"},
                                      {MF::mfProprioRemetente, "3"},
                                      {MF::mfProprioDestinatario, "4"},
                                      {MF::mfSemFrete, "9"}});
static_assert(kModFrete.size() == 6 && kModFrete.cobre(MF::mfSemFrete));

using AU = TAutorizacao;
// taNaoInformar writes an empty text, so "0" remains an explicit refusal.
constexpr auto kAutorizacao = pares<AU>({{AU::taNaoPermite, "0"}, {AU::taPermite, "1"}, {AU::taNaoInformar, ""}});
static_assert(kAutorizacao.size() == 3 && kAutorizacao.cobre(AU::taNaoInformar));

using IM = TindIntermed;
// iiSemOperacao has the empty code; "0" already says that the operation takes place without an
// intermediary. The two must not be merged.
constexpr auto kIndIntermed =
    pares<IM>({{IM::iiSemOperacao, ""}, {IM::iiOperacaoSemIntermediador, "0"}, {IM::iiOperacaoComIntermediador, "1"}});
static_assert(kIndIntermed.size() == 3 && kIndIntermed.cobre(IM::iiOperacaoComIntermediador));

using AT = TtpAto;
// "08" needs its zero to match the two-digit width of the other codes. The sequence has gaps
// ("08", "10", "12"), so the codes have to be listed and cannot be counted.
constexpr auto kTpAto = pares<AT>({{AT::taNenhum, ""},
                                   {AT::taTermoAcordo, "08"},
                                   {AT::taRegimeEspecial, "10"},
                                   {AT::taAutorizacaoEspecifica, "12"},
                                   {AT::taAjusteSNIEF, "14"},
                                   {AT::taConvenioICMS, "15"}});
static_assert(kTpAto.size() == 6 && kTpAto.cobre(AT::taConvenioICMS));

using IMP = TindImport;
constexpr auto kIndImport = pares<IMP>({{IMP::iiNacional, "0"}, {IMP::iiImportado, "1"}});
static_assert(kIndImport.size() == 2 && kIndImport.cobre(IMP::iiImportado));

using MR = TmotRedAdRem;
// With just "1" and "9" in use and no empty pair, a reason that was not given has no member here.
constexpr auto kMotRedAdRem = pares<MR>({{MR::motTranspColetivo, "1"}, {MR::motOutros, "9"}});
static_assert(kMotRedAdRem.size() == 2 && kMotRedAdRem.cobre(MR::motOutros));

using TM = TtpMotivo;
constexpr auto kTpMotivo =
    pares<TM>({{TM::tmNaoEncontrado, "1"}, {TM::tmRecusa, "2"}, {TM::tmInexistente, "3"}, {TM::tmOutro, "4"}});
static_assert(kTpMotivo.size() == 4 && kTpMotivo.cobre(TM::tmOutro));

// The QR-code and consultation layouts have no service key.
using L = TLayOut;
// Three layouts share the key "RecepcaoEvento": LayNFeCCe, LayNFeEvento and LayNFeEventoAN. Going
// from layout to service loses that difference, so reading the key back yields one layout for all
// three. Code that needs to know which of them was meant must keep the layout itself.
constexpr auto kLayOut = pares<L>({{L::LayNfeRecepcao, "NfeRecepcao"},
                                   {L::LayNfeRetRecepcao, "NfeRetRecepcao"},
                                   {L::LayNfeCancelamento, "NfeCancelamento"},
                                   {L::LayNfeInutilizacao, "NfeInutilizacao"},
                                   {L::LayNfeConsulta, "NfeConsultaProtocolo"},
                                   {L::LayNfeStatusServico, "NfeStatusServico"},
                                   {L::LayNfeCadastro, "NfeConsultaCadastro"},
                                   {L::LayNFeCCe, "RecepcaoEvento"},
                                   {L::LayNFeEvento, "RecepcaoEvento"},
                                   {L::LayNFeEventoAN, "RecepcaoEvento"},
                                   {L::LayNFeConsNFeDest, "NfeConsultaDest"},
                                   {L::LayNFeDownloadNFe, "NfeDownloadNF"},
                                   {L::LayNfeAutorizacao, "NfeAutorizacao"},
                                   {L::LayNfeRetAutorizacao, "NfeRetAutorizacao"},
                                   {L::LayAdministrarCSCNFCe, "AdministrarCSCNFCe"},
                                   {L::LayDistDFeInt, "NFeDistribuicaoDFe"},
                                   {L::LayNFCeEPEC, "EventoEPEC"}});
static_assert(kLayOut.size() == 17 && kLayOut.cobre(L::LayNFCeEPEC));

// Codes of the payment indicator: the table pair and the raising pair share them.
using PG = TpcnIndicadorPagamento;
// Here the position is the member: ipVista at 0 gives "0" and ipNenhum at 3 gives "". Reordering
// the enum would change the codes without touching this line.
constexpr Tabela<PG, 4> kIndPag = {"0", "1", "2", ""};
// Ties the length to the last member: ipNenhum has the value 3, and 3 + 1 is the 4 entries
// declared above.
static_assert(kIndPag.size() == std::size_t(PG::ipNenhum) + 1 && kIndPag.completa());
// The same four codes again, in the form the macro needs. The assert below compares the number of
// entries, not the codes, so a changed code has to be entered in both tables.
constexpr auto kIndPagPares =
    pares<PG>({{PG::ipVista, "0"}, {PG::ipPrazo, "1"}, {PG::ipOutras, "2"}, {PG::ipNenhum, ""}});
static_assert(kIndPagPares.size() == kIndPag.size() && kIndPagPares.cobre(PG::ipNenhum));

// Raising pairs: one code per member, indexed by the member.
constexpr Tabela<TtpGuia, 8> kTpGuia = {"", "1", "2", "3", "4", "5", "6", "7"};
// The size must be one more than the value of the last member, because the list is indexed from 0:
// tpgGuiaFlorestal is 7 and the list holds 8 codes. A member appended to the enum has to take over
// the place of tpgGuiaFlorestal here.
static_assert(kTpGuia.size() == std::size_t(TtpGuia::tpgGuiaFlorestal) + 1 && kTpGuia.completa());
// Position 0 is the empty code, so from there on the code is the position in two digits: the
// member with value 3 writes "03".
constexpr Tabela<TtpNFDebito, 9> kTpNFDebito = {"", "01", "02", "03", "04", "05", "06", "07", "08"};
static_assert(kTpNFDebito.size() == std::size_t(TtpNFDebito::tdDesenquadramentodoSN) + 1 && kTpNFDebito.completa());
// Same scheme as the debit codes, with six numbered types. The two lists share texts such as "01",
// so a code says nothing without knowing which of the two fields it came from.
constexpr Tabela<TtpNFCredito, 7> kTpNFCredito = {"", "01", "02", "03", "04", "05", "06"};
static_assert(kTpNFCredito.size() == std::size_t(TtpNFCredito::tcRetornoRecusaParcial) + 1 && kTpNFCredito.completa());
// The codes lag one behind the positions, because position 0 is the empty code and position 1 is
// "0". The member with value 3 therefore writes "2". Casting the code to the enum would be off by
// one.
constexpr Tabela<TTpCredPresIBSZFM, 6> kTpCredPresIBSZFM = {"", "0", "1", "2", "3", "4"};
static_assert(kTpCredPresIBSZFM.size() == std::size_t(TTpCredPresIBSZFM::tcpBensInformaticaOutros) + 1 &&
              kTpCredPresIBSZFM.completa());

// NF-e event codes (51 pairs).
using EV = TFiscTipoEvento;
// teNaoMapeado has a code of its own, "-99999", so the unmapped state is a pair like the others.
// Rows name their member and need no order. The codes after it are the numbers SchemaEventoToStr
// puts behind an "e", and an event that has a schema must agree in both places.
constexpr auto kTpEventoNFe = pares<EV>({{EV::teNaoMapeado, "-99999"},
                                         {EV::teCCe, "110110"},
                                         {EV::teCancelamento, "110111"},
                                         {EV::teCancSubst, "110112"},
                                         {EV::teEPECNFe, "110140"},
                                         {EV::tePedProrrog1, "111500"},
                                         {EV::tePedProrrog2, "111501"},
                                         {EV::teCanPedProrrog1, "111502"},
                                         {EV::teCanPedProrrog2, "111503"},
                                         {EV::teManifDestConfirmacao, "210200"},
                                         {EV::teManifDestCiencia, "210210"},
                                         {EV::teManifDestDesconhecimento, "210220"},
                                         {EV::teManifDestOperNaoRealizada, "210240"},
                                         {EV::teRegistroCTe, "610600"},
                                         {EV::teMDFeAutorizadoComCTe, "610614"},
                                         {EV::teAverbacaoExportacao, "790700"},
                                         {EV::teVistoriaSuframa, "990900"},
                                         {EV::teConfInternalizacao, "990910"},
                                         {EV::teComprEntrega, "110180"},
                                         {EV::teRegPasAutMDFeComCte, "610554"},
                                         {EV::teRegPasNfeProMDFe, "610510"},
                                         {EV::teCancelamentoMDFeAutComCTe, "610615"},
                                         {EV::teMDFeAutorizado, "610610"},
                                         {EV::teComprEntregaNFe, "110130"},
                                         {EV::teCancComprEntregaNFe, "110131"},
                                         {EV::teAtorInteressadoNFe, "110150"},
                                         {EV::teComprEntregaCTe, "610130"},
                                         {EV::teCancComprEntregaCTe, "610131"},
                                         {EV::teCTeCancelado, "610601"},
                                         {EV::teInsucessoEntregaNFe, "110192"},
                                         {EV::teCancInsucessoEntregaNFe, "110193"},
                                         {EV::teRegPasNfeProMDFeCte, "610514"},
                                         {EV::teRegistroPassagemNFe, "610500"},
                                         {EV::teConcFinanceira, "110750"},
                                         {EV::teCancConcFinanceira, "110751"},
                                         {EV::teRegistroPassagemMDFe, "510630"},
                                         {EV::teCancGenerico, "110001"},
                                         {EV::tePagIntegLibCredPresAdq, "112110"},
                                         {EV::teImporALCZFM, "112120"},
                                         {EV::tePerecPerdaRouboFurtoTranspContratFornec, "112130"},
                                         {EV::teFornecNaoRealizPagAntec, "112140"},
                                         {EV::teSolicApropCredPres, "211110"},
                                         {EV::teDestItemConsPessoal, "211120"},
                                         {EV::tePerecPerdaRouboFurtoTranspContratAqu, "211124"},
                                         {EV::teAceiteDebitoApuracaoNotaCredito, "211128"},
                                         {EV::teImobilizacaoItem, "211130"},
                                         {EV::teSolicApropCredCombustivel, "211140"},
                                         {EV::teSolicApropCredBensServicos, "211150"},
                                         {EV::teManifPedTransfCredIBSSucessao, "212110"},
                                         {EV::teManifPedTransfCredCBSSucessao, "212120"},
                                         {EV::teAtualizacaoDataPrevisaoEntrega, "112150"}});
// The count is written out as a number and not derived from a last member, so adding or dropping
// an event means changing the 51 as well.
static_assert(kTpEventoNFe.size() == 51 && kTpEventoNFe.completa());

// Member names of the schemas, for SchemaNFeToStr.
constexpr std::array<const char*, 50> kNomesSchemaNFe = {"schErro",
                                                         "schNfe",
                                                         "schcancNFe",
                                                         "schInutNFe",
                                                         "schEnvCCe",
                                                         "schEnvEventoCancNFe",
                                                         "schEnvConfRecebto",
                                                         "schEnvEPEC",
                                                         "schconsReciNFe",
                                                         "schconsSitNFe",
                                                         "schconsStatServ",
                                                         "schconsCad",
                                                         "schenvEvento",
                                                         "schconsNFeDest",
                                                         "schdownloadNFe",
                                                         "schretEnviNFe",
                                                         "schadmCscNFCe",
                                                         "schdistDFeInt",
                                                         "scheventoEPEC",
                                                         "schCancSubst",
                                                         "schPedProrrog1",
                                                         "schPedProrrog2",
                                                         "schCanPedProrrog1",
                                                         "schCanPedProrrog2",
                                                         "schManifDestConfirmacao",
                                                         "schManifDestCiencia",
                                                         "schManifDestDesconhecimento",
                                                         "schManifDestOperNaoRealizada",
                                                         "schCompEntrega",
                                                         "schCancCompEntrega",
                                                         "schAtorInteressadoNFe",
                                                         "schInsucessoEntregaNFe",
                                                         "schCancInsucessoEntregaNFe",
                                                         "schConcFinanceira",
                                                         "schCancConcFinanceira",
                                                         "schCancGenerico",
                                                         "schPagIntegLibCredPresAdq",
                                                         "schImporALCZFM",
                                                         "schPerecPerdaRouboFurtoTranspContratFornec",
                                                         "schFornecNaoRealizPagAntec",
                                                         "schSolicApropCredPres",
                                                         "schDestItemConsPessoal",
                                                         "schPerecPerdaRouboFurtoTranspContratAqu",
                                                         "schAceiteDebitoApuracaoNotaCredito",
                                                         "schImobilizacaoItem",
                                                         "schSolicApropCredCombustivel",
                                                         "schSolicApropCredBensServicos",
                                                         "schManifPedTransfCredIBSSucessao",
                                                         "schManifPedTransfCredCBSSucessao",
                                                         "schAtualizacaoDataPrevisaoEntrega"};
// Fifty names for the values 0 to 49. The check covers the length and not the order: a name
// swapped with its neighbour would still compile, and SchemaNFeToStr would then return the wrong
// schema name.
static_assert(kNomesSchemaNFe.size() == std::size_t(TSchemaNFe::schAtualizacaoDataPrevisaoEntrega) + 1);

// Descriptions indexed by the member.
constexpr std::array<const char*, 24> kFormaPagamentoDescricao = {"Dinheiro",
                                                                  "Cheque",
                                                                  "Cartão de Crédito",
                                                                  "Cartão de Débito",
                                                                  "Cartão da Loja (Private Label)",
                                                                  "Vale Alimentação",
                                                                  "Vale Refeição",
                                                                  "Vale Presente",
                                                                  "Vale Combustível",
                                                                  "Duplicata Mercantil",
                                                                  "Boleto Bancário",
                                                                  "Deposito Bancário",
                                                                  "PIX - Dinâmico",
                                                                  "Transferência Bancária",
                                                                  "Programa Fidelidade",
                                                                  "Sem Pagamento",
                                                                  "Regime Especial NFF",
                                                                  "Outro",
                                                                  "PIX - Estático",
                                                                  "Crédito em Loja",
                                                                  "Falha de hardware do sistema emissor",
                                                                  "Pagamento Posterior",
                                                                  "PIX - Automatico",
                                                                  "TEF - Book Transfer"};
// fpTEFBookTransfer has the value 23, hence 24 texts. The 24 is the declared length, and an
// initialiser with fewer texts would still compile and leave null pointers at the end, which
// fromUtf8 turns into empty texts. Add the text together with the member.
static_assert(kFormaPagamentoDescricao.size() == std::size_t(FP::fpTEFBookTransfer) + 1);

// Indexed by the member, not by the card code: bcVisa is index 0 with code "01", and bcOutros is
// index 27 with code "99". There is no text for tBandNenhuma.
constexpr std::array<const char*, 28> kBandeiraDescricao = {
    "Visa",        "MasterCard", "AmericanExpress", "Sorocred",   "Diners Club", "Elo",    "Hipercard",
    "Aura",        "Cabal",      "Alelo",           "BanesCard",  "CalCard",     "Credz",  "Discover",
    "GoodCard",    "GreenCard",  "Hiper",           "JcB",        "Mais",        "MaxVan", "Policard",
    "RedeCompras", "Sodexo",     "ValeCard",        "Verocheque", "VR",          "Ticket", "Outros"};
// Measures up to bcOutros, the last real brand; "no brand" is left out on purpose of the list,
// whose texts must stay in the order of the enum.
static_assert(kBandeiraDescricao.size() == std::size_t(BC::bcOutros) + 1);

// The last text is at index 5 although its code is "9". The order must be that of the enum, which
// the assert below cannot see, as it checks the length alone.
constexpr std::array<const char*, 6> kIndProcDescricao = {"SEFAZ",       "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL",
                                                          "SECEX / RFB", "CONFAZ",          "OUTROS"};
static_assert(kIndProcDescricao.size() == std::size_t(IP::ipOutros) + 1);

// Wording for layouts before 4.00. The texts start with the freight code, so the last one reads
// "9" at index 5. It differs from the 4.00 list in the first two entries alone, "EMITENTE" and
// "DEST/REM".
constexpr std::array<const char*, 6> kModFreteAte310 = {"0 - EMITENTE",  "1 - DEST/REM",  "2 - TERCEIROS",
                                                        "3 - PROP/REMT", "4 - PROP/DEST", "9 - SEM FRETE"};
// Wording for layout 4.00, in the same member order. Both lists must have the same length, because
// modFreteToDesStr picks between them in one conditional expression, which needs a common array
// type.
constexpr std::array<const char*, 6> kModFrete400 = {"0 - REMETENTE", "1 - DESTINATARIO", "2 - TERCEIROS",
                                                     "3 - PROP/REMT", "4 - PROP/DEST",    "9 - SEM FRETE"};
// Checks this list against the enum; the older list has the same declared length of 6, so a new
// member means extending both.
static_assert(kModFrete400.size() == std::size_t(MF::mfSemFrete) + 1);

// Text at the member's index, the empty text outside the list.
template <std::size_t N>
QString textoEm(const std::array<const char*, N>& lista, std::size_t i)
{
    // A negative enum value cast to std::size_t becomes very large and fails the same test, so one
    // comparison covers both ends. fromUtf8 is needed because the texts hold accented letters as
    // UTF-8 bytes; reading them as Latin-1 would garble "Cartão".
    return i < N ? QString::fromUtf8(lista[i]) : QString();
}

// A text read as an integer; a text that is no integer counts as 0.
int comoInteiro(const QString& s)
{
    // toInt reports failure through `ok`, which is what separates a real "0" from an unreadable
    // text. After that the two are the same to the caller.
    bool ok = false;
    // The base is 10 by default, so leading zeros are harmless: " 08 " is trimmed and read as 8,
    // not as a bad octal number.
    const int v = s.trimmed().toInt(&ok);
    // The two callers search lists that start at 1, so the 0 for an empty or unreadable text finds
    // nothing there and leads to their "not defined" text.
    return ok ? v : 0;
}

// One row of a list whose codes have gaps or come in as plain numbers, where the position cannot
// serve as an index.
struct CodigoTexto
{
    // Compared as a number, so "7" and "07" reach the same row once the text has been converted.
    int codigo;
    // Points to a string literal in UTF-8. Literals live as long as the program, so the pointer
    // procurar() returns stays valid and must not be freed.
    const char* texto;
};

// The text of `codigo` in the list; nullptr when absent.
template <std::size_t N>
const char* procurar(const CodigoTexto (&lista)[N], int codigo)
{
    // A plain walk from the start: the first row with the code wins. The lists have at most 27
    // rows, so no sorting or index is needed and rows may stand in whatever order reads best.
    for (const CodigoTexto& c : lista)
        if (c.codigo == codigo) return c.texto;
    // A null pointer and not an empty text, so the callers can test the result in their `if` and
    // build a fallback that includes the code.
    return nullptr;
}

} // namespace

// Defines two functions from one table: ToStr writes the code of a member, and StrTo reads a text
// and sets `ok`. The macro ends after a function body, so its uses take no semicolon. The names it
// produces have external linkage, because it is used outside the unnamed namespace that holds the
// tables, and their signatures must match the header.
#define FISC_NFE_PAR(Tipo, tabela, ToStr, StrTo)                                                                       \
    QString ToStr(Tipo t)                                                                                              \
    {                                                                                                                  \
        return escreverPar(t, tabela);                                                                                 \
    }                                                                                                                  \
    Tipo StrTo(bool& ok, const QString& s)                                                                             \
    {                                                                                                                  \
        return lerPar(ok, s, tabela);                                                                                  \
    }

// The type, the table and both names have to belong together in a row. A table of another enum
// does not fit its type, but two swapped function names would compile wherever nothing else
// contradicts them. The last two rows are special: LayOutToServico and ServicoToLayOut give
// service keys instead of field codes, and IndpagToStr and StrToIndpag use the pair form of the
// payment codes.
FISC_NFE_PAR(TpcnDeterminacaoBaseIcms, kModBC, modBCToStr, StrTomodBC)
FISC_NFE_PAR(TpcnDeterminacaoBaseIcmsST, kModBCST, modBCSTToStr, StrTomodBCST)
FISC_NFE_PAR(TpcnMotivoDesoneracaoICMS, kMotDesICMS, motDesICMSToStr, StrTomotDesICMS)
FISC_NFE_PAR(TpcnCstIpi, kCSTIPI, CSTIPIToStr, StrToCSTIPI)
FISC_NFE_PAR(TpcnIndicadorProcesso, kIndProc, indProcToStr, StrToindProc)
FISC_NFE_PAR(TpcnCRT, kCRT, CRTToStr, StrToCRT)
FISC_NFE_PAR(TpcnIndicadorTotal, kIndTot, indTotToStr, StrToindTot)
FISC_NFE_PAR(TpcnECFModRef, kECFModRef, ECFModRefToStr, StrToECFModRef)
FISC_NFE_PAR(TpcnISSQNcSitTrib, kISSQNcSitTrib, ISSQNcSitTribToStr, StrToISSQNcSitTrib)
FISC_NFE_PAR(TpcnDestinoOperacao, kDestinoOperacao, DestinoOperacaoToStr, StrToDestinoOperacao)
FISC_NFE_PAR(TpcnConsumidorFinal, kConsumidorFinal, ConsumidorFinalToStr, StrToConsumidorFinal)
FISC_NFE_PAR(TpcnPresencaComprador, kPresencaComprador, PresencaCompradorToStr, StrToPresencaComprador)
FISC_NFE_PAR(TpcnFormaPagamento, kFormaPagamento, FormaPagamentoToStr, StrToFormaPagamento)
FISC_NFE_PAR(TpcnBandeiraCartao, kBandeiraCartao, BandeiraCartaoToStr, StrToBandeiraCartao)
FISC_NFE_PAR(TpcnTipoViaTransp, kTipoViaTransp, TipoViaTranspToStr, StrToTipoViaTransp)
FISC_NFE_PAR(TpcnTipoIntermedio, kTipoIntermedio, TipoIntermedioToStr, StrToTipoIntermedio)
FISC_NFE_PAR(TpcnindISS, kIndISS, indISSToStr, StrToindISS)
FISC_NFE_PAR(TpcnTipoAutor, kTipoAutor, TipoAutorToStr, StrToTipoAutor)
FISC_NFE_PAR(TpcnIndOperacao, kIndOperacao, IndOperacaoToStr, StrToIndOperacao)
FISC_NFE_PAR(TIndSomaPISST, kIndSomaPISST, indSomaPISSTToStr, StrToindSomaPISST)
FISC_NFE_PAR(TIndSomaCOFINSST, kIndSomaCOFINSST, indSomaCOFINSSTToStr, StrToindSomaCOFINSST)
FISC_NFE_PAR(TpcnFinalidadeNFe, kFinNFe, FinNFeToStr, StrToFinNFe)
FISC_NFE_PAR(TpcnModeloDF, kModeloDF, ModeloDFToStr, StrToModeloDF)
FISC_NFE_PAR(TpcnTipoOperacao, kTpOP, tpOPToStr, StrTotpOP)
FISC_NFE_PAR(TpcnCondicaoVeiculo, kCondVeic, condVeicToStr, StrTocondVeic)
FISC_NFE_PAR(TpcnTipoArma, kTpArma, tpArmaToStr, StrTotpArma)
FISC_NFE_PAR(TpcnIndEscala, kIndEscala, IndEscalaToStr, StrToIndEscala)
FISC_NFE_PAR(TpcnModalidadeFrete, kModFrete, modFreteToStr, StrTomodFrete)
FISC_NFE_PAR(TAutorizacao, kAutorizacao, AutorizacaoToStr, StrToAutorizacao)
FISC_NFE_PAR(TindIntermed, kIndIntermed, IndIntermedToStr, StrToIndIntermed)
FISC_NFE_PAR(TtpAto, kTpAto, tpAtoToStr, StrTotpAto)
FISC_NFE_PAR(TindImport, kIndImport, indImportToStr, StrToindImport)
FISC_NFE_PAR(TmotRedAdRem, kMotRedAdRem, motRedAdRemToStr, StrTomotRedAdRem)
FISC_NFE_PAR(TtpMotivo, kTpMotivo, tpMotivoToStr, StrTotpMotivo)
FISC_NFE_PAR(TLayOut, kLayOut, LayOutToServico, ServicoToLayOut)
FISC_NFE_PAR(TpcnIndicadorPagamento, kIndPagPares, IndpagToStr, StrToIndpag)

#undef FISC_NFE_PAR

QString VersaoQrCodeToStr(TpcnVersaoQrCode t)
{
    // Written by hand because the macro would also define a reader. ve-style texts do not apply
    // here: veqr200 gives "2", without decimals.
    return escreverPar(t, kVersaoQrCode);
}
QString VersaoDFToStr(TpcnVersaoDF t)
{
    // Gives the version with two decimals, as in "3.10" for ve310. The way back goes through a
    // number and DblToVersaoDF, not through a text reader.
    return escreverPar(t, kVersaoDF);
}

// Differs from IndpagToStr in its source, not in its codes: it indexes kIndPag by the member,
// while the other looks up a pair.
QString IndpagToStrEX(TpcnIndicadorPagamento t)
{
    return codigo(kIndPag, t);
}
// The raising counterpart of StrToIndpag, for callers that have no `ok` to test. "1" gives
// ipPrazo, and an empty text is a valid code that gives ipNenhum, so it does not raise.
TpcnIndicadorPagamento StrToIndpagEX(const QString& s)
{
    return estrito(kIndPag, s, "TpcnIndicadorPagamento");
}
// The member's value picks the entry: value 3 gives "3", and value 0 gives an empty text, which
// means that no type of guide was given.
QString TtpGuiaToStr(TtpGuia t)
{
    return codigo(kTpGuia, t);
}
// An empty text is in the table and yields the member at position 0. A text outside the eight
// codes raises, so a caller reading foreign data has to be ready for that.
TtpGuia StrToTtpGuia(const QString& s)
{
    return estrito(kTpGuia, s, "TtpGuia");
}
QString tpNFDebitoToStr(TtpNFDebito t)
{
    return codigo(kTpNFDebito, t);
}
// The table holds two-digit codes, so "03" is the text for the member with value 3. The empty text
// stands for "no type" and is accepted.
TtpNFDebito StrTotpNFDebito(const QString& s)
{
    return estrito(kTpNFDebito, s, "TtpNFDebito");
}
QString tpNFCreditoToStr(TtpNFCredito t)
{
    return codigo(kTpNFCredito, t);
}
// Accepts the empty text and "01" to "06". "07" and "08" exist as debit types but have no entry
// here, so they raise.
TtpNFCredito StrTotpNFCredito(const QString& s)
{
    return estrito(kTpNFCredito, s, "TtpNFCredito");
}
QString TpCredPresIBSZFMToStr(TTpCredPresIBSZFM t)
{
    return codigo(kTpCredPresIBSZFM, t);
}
// Empty and "0" are different answers: "" gives the member at position 0, "0" the one at position
// 1. Callers must not replace a missing value by "0" before calling.
TTpCredPresIBSZFM StrToTpCredPresIBSZFM(const QString& s)
{
    return estrito(kTpCredPresIBSZFM, s, "TTpCredPresIBSZFM");
}

// `xPag` matters for fpOutro alone, where the issuer's own wording replaces the generic text. With
// fpOutro and "Permuta" the result is "Permuta"; with fpOutro and an empty `xPag` it is "Outro";
// with fpDinheiro the argument is ignored.
QString FormaPagamentoToDescricao(TpcnFormaPagamento t, const QString& xPag)
{
    // This test has to come before the table lookup, which has a text for fpOutro too and would
    // hide the wording supplied.
    if (t == FP::fpOutro && !xPag.isEmpty()) return xPag;
    return textoEm(kFormaPagamentoDescricao, std::size_t(t));
}

// Takes the text by position, so bcElo at index 5 gives "Elo". A value outside the 28 brands gives
// an empty text, not "Outros".
QString BandeiraCartaoToDescStr(TpcnBandeiraCartao t)
{
    return textoEm(kBandeiraDescricao, std::size_t(t));
}

// Goes by position, not by code: ipOutros is index 5 and gives "OUTROS", although its XML code is
// "9".
QString indProcToDescrStr(TpcnIndicadorProcesso t)
{
    return textoEm(kIndProcDescricao, std::size_t(t));
}

// The wording depends on the layout version: mfContaEmitente is "0 - EMITENTE" up to 3.10 and "0 -
// REMETENTE" in 4.00. Versions other than ve400 take the older list, so a version added after it
// needs a decision here.
QString modFreteToDesStr(TpcnModalidadeFrete t, TpcnVersaoDF versao)
{
    return textoEm(versao == VE::ve400 ? kModFrete400 : kModFreteAte310, std::size_t(t));
}

// The result is the code and its meaning in one text. A code without a row keeps its number in
// front of the fallback, so 5 gives "5NÃO DEFINIDO" and the reader can still see what the document
// held.
QString VeiculosRestricaoStr(int codigo)
{
    // The codes jump from 4 to 9, which is why this is a searched list and not an array indexed by
    // the code. Zero is a real entry here, unlike in the other vehicle lists.
    static constexpr CodigoTexto lista[] = {{0, "0-NÃO HÁ"},
                                            {1, "1-ALIENAÇÃO FIDUCIÁRIA"},
                                            {2, "2-RESERVA DE DOMICÍLIO"},
                                            {3, "3-RESERVA DE DOMÍNIO"},
                                            {4, "4-PENHOR DE VEÍCULOS"},
                                            {9, "9-OUTRAS"}};
    // The pointer declared in the condition is both the test and the result: a row found returns
    // at once, and null falls through to the fallback.
    if (const char* t = procurar(lista, codigo)) return QString::fromUtf8(t);
    return QString::number(codigo) + QStringLiteral("NÃO DEFINIDO");
}

// The code arrives as text and is compared as a number, so "7", "07" and " 7 " all give
// "07-GRENÁ". The fallback repeats the text as it came and not the converted number: "99" gives
// "99NÃO DEFINIDA", and an empty code gives "NÃO DEFINIDA" with nothing in front.
QString VeiculosCorDENATRANStr(const QString& codigo)
{
    static constexpr CodigoTexto lista[] = {
        {1, "01-AMARELO"}, {2, "02-AZUL"},    {3, "03-BEGE"},      {4, "04-BRANCA"},
        {5, "05-CINZA"},   {6, "06-DOURADA"}, {7, "07-GRENÁ"},     {8, "08-LARANJA"},
        {9, "09-MARROM"},  {10, "10-PRATA"},  {11, "11-PRETA"},    {12, "12-ROSA"},
        {13, "13-ROXA"},   {14, "14-VERDE"},  {15, "15-VERMELHA"}, {16, "16-FANTASIA"}};
    if (const char* t = procurar(lista, comoInteiro(codigo))) return QString::fromUtf8(t);
    return codigo + QStringLiteral("NÃO DEFINIDA");
}

// Position and code differ by one: cvAcabado at index 0 gives "1-ACABADO". A value outside the
// three members gives an empty text, not a "not defined" one.
QString VeiculosCondicaoStr(TpcnCondicaoVeiculo t)
{
    static constexpr std::array<const char*, 3> lista = {"1-ACABADO", "2-INACABADO", "3-SEMI-ACABADO"};
    return textoEm(lista, std::size_t(t));
}

// The comparison is exact, without trimming or case folding, so "r" or "R " counts as unknown.
// Unlike the other vehicle texts, the fallback does not repeat the code received.
QString VeiculosVinStr(const QString& codigo)
{
    if (codigo == QLatin1String("R")) return QStringLiteral("R-REMARCADO");
    if (codigo == QLatin1String("N")) return QStringLiteral("N-NORMAL");
    return QStringLiteral("NÃO DEFINIDA");
}

// The codes run from 1 to 7, so a field left at 0 ends in the fallback as "0NÃO DEFINIDA".
QString VeiculosEspecieStr(int codigo)
{
    static constexpr CodigoTexto lista[] = {{1, "01-PASSAGEIRO"}, {2, "02-CARGA"},  {3, "03-MISTO"},
                                            {4, "04-CORRIDA"},    {5, "05-TRAÇÃO"}, {6, "06-ESPECIAL"},
                                            {7, "07-COLEÇÃO"}};
    if (const char* t = procurar(lista, codigo)) return QString::fromUtf8(t);
    return QString::number(codigo) + QStringLiteral("NÃO DEFINIDA");
}

// Takes the number directly, so 6 gives "06-AUTOMÓVEL"; the two digits come from the text in the
// list and not from formatting. Codes outside 1 to 26 are printed as they are in front of the
// fallback, without padding.
QString VeiculosTipoStr(int codigo)
{
    static constexpr CodigoTexto lista[] = {{1, "01-BICICLETA"},
                                            {2, "02-CICLOMOTOR"},
                                            {3, "03-MOTONETA"},
                                            {4, "04-MOTOCICLETA"},
                                            {5, "05-TRICICLO"},
                                            {6, "06-AUTOMÓVEL"},
                                            {7, "07-MICROONIBUS"},
                                            {8, "08-ONIBUS"},
                                            {9, "09-BONDE"},
                                            {10, "10-REBOQUE"},
                                            {11, "11-SEMI-REBOQUE"},
                                            {12, "12-CHARRETE"},
                                            {13, "13-CAMIONETA"},
                                            {14, "14-CAMINHÃO"},
                                            {15, "15-CARROÇA"},
                                            {16, "16-CARRO DE MÃO"},
                                            {17, "17-CAMINHÃO TRATOR"},
                                            {18, "18-TRATOR DE RODAS"},
                                            {19, "19-TRATOR DE ESTEIRAS"},
                                            {20, "20-TRATOR MISTO"},
                                            {21, "21-QUADRICICLO"},
                                            {22, "22-CHASSI/PLATAFORMA"},
                                            {23, "23-CAMINHONETE"},
                                            {24, "24-SIDE-CAR"},
                                            {25, "25-UTILITÁRIO"},
                                            {26, "26-MOTOR-CASA"}};
    if (const char* t = procurar(lista, codigo)) return QString::fromUtf8(t);
    return QString::number(codigo) + QStringLiteral("NÃO DEFINIDO");
}

// Works like the colour lookup: "2" and "02" both give "02-GASOLINA", while a text that is no
// number becomes 0, finds no row and is repeated in the fallback, as in "ABNÃO DEFINIDO".
QString VeiculosCombustivelStr(const QString& codigo)
{
    static constexpr CodigoTexto lista[] = {{1, "01-ÁLCOOL"},
                                            {2, "02-GASOLINA"},
                                            {3, "03-DIESEL"},
                                            {4, "04-GASOGÊNIO"},
                                            {5, "05-GÁS METANO"},
                                            {6, "06-ELETRICO/F INTERNA"},
                                            {7, "07-ELETRICO/F EXTERNA"},
                                            {8, "08-GASOLINA/GNC"},
                                            {9, "09-ÁLCOOL/GNC"},
                                            {10, "10-DIESEL / GNC"},
                                            {11, "11-VIDE CAMPO OBSERVAÇÃO"},
                                            {12, "12-ÁLCOOL/GNV"},
                                            {13, "13-GASOLINA/GNV"},
                                            {14, "14-DIESEL/GNV"},
                                            {15, "15-GÁS NATURAL VEICULAR"},
                                            {16, "16-ÁLCOOL/GASOLINA"},
                                            {17, "17-GASOLINA/ÁLCOOL/GNV"},
                                            {18, "18-GASOLINA/ELÉTRICO"},
                                            {19, "19-GASOLINA/ÁLCOOL/ELÉTRICO"},
                                            {20, "20-GÁS/NATURAL/LIQUEFEITO"},
                                            {21, "21-DIESEL/ELÉTRICO"},
                                            {22, "22-HÍBRIDO"},
                                            {23, "23-HÍBRIDO PLUG-IN"},
                                            {24, "24-ELÉTRICO"},
                                            {25, "25-CÉLULA COMBUSTÍVEL"},
                                            {26, "26-HÍBRIDO/GÁS NATURAL VEICULAR"},
                                            {27, "27-ETANOL/ELÉTRICO"}};
    if (const char* t = procurar(lista, comoInteiro(codigo))) return QString::fromUtf8(t);
    return codigo + QStringLiteral("NÃO DEFINIDO");
}

// Relies on the member order of the enum, in which toOutros is last.
QString VeiculosTipoOperStr(TpcnTipoOperacao t)
{
    // The order is that of the members, so "0-OUTROS" stands at index 3. Sorting the texts by
    // their leading digit would shift the other three by one.
    static constexpr std::array<const char*, 4> lista = {"1-VENDA CONCESSIONÁRIA", "2-FAT. DIRETO CONS. FINAL",
                                                         "3-VENDA DIRETA", "0-OUTROS"};
    return textoEm(lista, std::size_t(t));
}

// Here position and code agree: taUsoPermitido is 0 in both. A value beyond the two members gives
// an empty text.
QString ArmaTipoStr(TpcnTipoArma t)
{
    static constexpr std::array<const char*, 2> lista = {"0-USO PERMITIDO", "1-USO RESTRITO"};
    return textoEm(lista, std::size_t(t));
}

// The numbers are spelled out instead of being read from kVersaoDF, so no text conversion is
// involved. Passing the result to DblToVersaoDF gives the same member back.
double VersaoDFToDbl(TpcnVersaoDF t)
{
    switch (t) {
    case VE::ve200:
        return 2.00;
    case VE::ve300:
        return 3.00;
    case VE::ve310:
        return 3.10;
    case VE::ve400:
        return 4.00;
    }
    // Reached for a value that is not one of the four members, for instance a bad cast. The switch
    // has no default, so compilers that warn about unhandled enum values can point out a new
    // version.
    return 0;
}

// Sorts a number into bands and does not demand an exact version: 3.05 gives ve300 and 3.50 gives
// ve310. Numbers below 3.00 give ve200, and those from 4.00 upwards give ve400.
TpcnVersaoDF DblToVersaoDF(bool& ok, double versao)
{
    // Stays true for every input, since the bands leave no number without a version. A caller that
    // must reject unknown versions cannot rely on it.
    ok = true;
    // A small tolerance keeps 3.1 read from text (3.0999...) in its own band.
    constexpr double eps = 1e-9;
    // The tests must run from the lowest limit upwards, as a later one assumes that the earlier
    // ones failed. With eps the limit for ve310 is 3.099999999, so 3.0999999999 is taken as 3.10;
    // without it, that value would fall into ve300. A NaN fails all three comparisons and ends as
    // ve400.
    if (versao < 3.00 - eps) return VE::ve200;
    if (versao < 3.10 - eps) return VE::ve300;
    if (versao < 4.00 - eps) return VE::ve310;
    return VE::ve400;
}

// Uses the member's underlying value as the version number, so veqr200 has to be 2 for the result
// 2.0. Putting a member in between would change the versions of those after it, even with a
// correct table of codes.
double VersaoQrCodeToDbl(TpcnVersaoQrCode t)
{
    return double(std::size_t(t));
}

// A choice with a default: moNFCe gives "NFCe", and any other value, including one outside the
// enum, gives "NFe".
QString ModeloDFToPrefixo(TpcnModeloDF t)
{
    return t == MO::moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

// Picks the schema for the message a layout sends. Several layouts can share one: the older
// reception and the authorisation both use schNfe, and the three event layouts use schenvEvento.
// The mapping therefore cannot be reversed.
TSchemaNFe LayOutToSchema(TLayOut t)
{
    using S = TSchemaNFe;
    // There is no default label, so a compiler that warns about enum switches reports a layout
    // added without a case. The return after the switch handles values outside the enum.
    switch (t) {
    case L::LayNfeRecepcao:
    case L::LayNfeAutorizacao:
        return S::schNfe;
    case L::LayNfeRetRecepcao:
        return S::schconsReciNFe;
    case L::LayNfeCancelamento:
        return S::schcancNFe;
    case L::LayNfeInutilizacao:
        return S::schInutNFe;
    case L::LayNfeConsulta:
        return S::schconsSitNFe;
    case L::LayNfeStatusServico:
        return S::schconsStatServ;
    case L::LayNfeCadastro:
        return S::schconsCad;
    // These three yield the common event envelope, not the schema of a particular event.
    // SchemaEventoToStr has no name for schenvEvento and returns an empty text, so the event's own
    // schema has to be chosen separately.
    case L::LayNFeCCe:
    case L::LayNFeEvento:
    case L::LayNFeEventoAN:
        return S::schenvEvento;
    case L::LayNFeConsNFeDest:
        return S::schconsNFeDest;
    case L::LayNFeDownloadNFe:
        return S::schdownloadNFe;
    case L::LayNfeRetAutorizacao:
        return S::schretEnviNFe;
    case L::LayAdministrarCSCNFCe:
        return S::schadmCscNFCe;
    case L::LayDistDFeInt:
        return S::schdistDFeInt;
    case L::LayNFCeEPEC:
        return S::scheventoEPEC;
    // These layouts are addresses and not XML messages, which leaves no schema to give. Listing
    // them keeps the switch complete, with schErro as the mark for "none".
    case L::LayNFeURLQRCode:
    case L::LayURLConsultaNFe:
    case L::LayURLConsultaNFCe:
        return S::schErro;
    }
    return S::schErro;
}

// Drops the three letters "sch" from the member's name: schNfe gives "Nfe" and schconsStatServ
// gives "consStatServ". Names in the list must keep that prefix, or mid(3) would cut into the name
// itself. A value outside the list gives an empty text, from which mid(3) again yields an empty
// one.
QString SchemaNFeToStr(TSchemaNFe t)
{
    return textoEm(kNomesSchemaNFe, std::size_t(t)).mid(3);
}

// Gives the schema name of an event's detail part: "e" and the six-digit event code, so schEnvCCe
// gives "e110110" to match teCCe in kTpEventoNFe. Callers have to test for an empty result, which
// means that the schema belongs to no single event.
QString SchemaEventoToStr(TSchemaNFe t)
{
    using S = TSchemaNFe;
    switch (t) {
    case S::schCancGenerico:
        return QStringLiteral("e110001");
    case S::schEnvCCe:
        return QStringLiteral("e110110");
    // Cancellation is reached through schcancNFe, the schema LayOutToSchema gives for the
    // cancellation layout. The similar schEnvEventoCancNFe has no case and gives an empty text.
    case S::schcancNFe:
        return QStringLiteral("e110111");
    case S::schCancSubst:
        return QStringLiteral("e110112");
    // The name comes from schEnvEPEC. scheventoEPEC, which LayOutToSchema returns for LayNFCeEPEC,
    // is another member and falls to the default.
    case S::schEnvEPEC:
        return QStringLiteral("e110140");
    case S::schPedProrrog1:
        return QStringLiteral("e111500");
    case S::schPedProrrog2:
        return QStringLiteral("e111501");
    case S::schCanPedProrrog1:
        return QStringLiteral("e111502");
    case S::schCanPedProrrog2:
        return QStringLiteral("e111503");
    case S::schManifDestConfirmacao:
        return QStringLiteral("e210200");
    case S::schManifDestCiencia:
        return QStringLiteral("e210210");
    case S::schManifDestDesconhecimento:
        return QStringLiteral("e210220");
    case S::schManifDestOperNaoRealizada:
        return QStringLiteral("e210240");
    case S::schCompEntrega:
        return QStringLiteral("e110130");
    case S::schCancCompEntrega:
        return QStringLiteral("e110131");
    case S::schAtorInteressadoNFe:
        return QStringLiteral("e110150");
    case S::schInsucessoEntregaNFe:
        return QStringLiteral("e110192");
    case S::schCancInsucessoEntregaNFe:
        return QStringLiteral("e110193");
    case S::schConcFinanceira:
        return QStringLiteral("e110750");
    case S::schCancConcFinanceira:
        return QStringLiteral("e110751");
    case S::schPagIntegLibCredPresAdq:
        return QStringLiteral("e112110");
    case S::schImporALCZFM:
        return QStringLiteral("e112120");
    case S::schPerecPerdaRouboFurtoTranspContratFornec:
        return QStringLiteral("e112130");
    case S::schFornecNaoRealizPagAntec:
        return QStringLiteral("e112140");
    case S::schSolicApropCredPres:
        return QStringLiteral("e211110");
    case S::schDestItemConsPessoal:
        return QStringLiteral("e211120");
    case S::schPerecPerdaRouboFurtoTranspContratAqu:
        return QStringLiteral("e211124");
    case S::schAceiteDebitoApuracaoNotaCredito:
        return QStringLiteral("e211128");
    case S::schImobilizacaoItem:
        return QStringLiteral("e211130");
    case S::schSolicApropCredCombustivel:
        return QStringLiteral("e211140");
    case S::schSolicApropCredBensServicos:
        return QStringLiteral("e211150");
    case S::schManifPedTransfCredIBSSucessao:
        return QStringLiteral("e212110");
    case S::schManifPedTransfCredCBSSucessao:
        return QStringLiteral("e212120");
    case S::schAtualizacaoDataPrevisaoEntrega:
        return QStringLiteral("e112150");
    // Covers the schemas of whole messages, such as schNfe or schconsCad. Because of this label
    // the compiler does not report a new event schema without a case; it would simply yield an
    // empty name.
    default:
        return QString();
    }
}

// Reads the event code alone, without the "e" of the schema names: "110111" gives teCancelamento.
// There is no writer beside it, which is why this table is not used through the macro.
TFiscTipoEvento StrToTpEventoNFe(bool& ok, const QString& s)
{
    return lerPar(ok, s, kTpEventoNFe);
}

} // namespace pcnConversaoNFe

namespace FiscNFe::Conversao {

// Offers the same reader under a second namespace by passing both arguments on, so `ok` is set by
// the inner call. The qualified name is essential: unqualified, the call would find this very
// function and recurse without end.
TFiscTipoEvento StrToTpEventoNFe(bool& ok, const QString& s)
{
    return pcnConversaoNFe::StrToTpEventoNFe(ok, s);
}

} // namespace FiscNFe::Conversao
