/*
 * Declares the enumerations of the fiscal documents and the functions that exchange their members
 * for code texts. A member's ordinal is its index into the tables of FiscConversaoTabelas.h, so
 * the order of members here and the order of codes there form one contract and must change
 * together. Named converters work on those fixed tables, while the generic lookups at the start of
 * the namespace take their lists from the caller. The enum-typed templates only convert members to
 * int and pass on to the int versions, so the matching rules stay in one place.
 */
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <type_traits>

// Enumerations shared by every fiscal document and the converters between each member
// and the code text the tax authorities' layouts fix for it.
// Members keep the ordinal order of the layouts' tables (0, 1, 2, ...).

// Field types by which the XML writers and readers format values.
enum class TFiscTipoCampo : std::uint8_t {
    tcStr,
    tcInt,
    tcInt64,
    tcDat,
    tcDatHor,
    tcEsp,
    // The decimal members run without a gap from tcDe1 to tcDe8 and then jump to tcDe10. A new one
    // also needs its case in CasasDecimais, or it is treated as non-decimal and yields -1.
    tcDe1,
    tcDe2,
    tcDe3,
    tcDe4,
    tcDe5,
    tcDe6,
    tcDe7,
    tcDe8,
    tcDe10,
    tcHor,
    tcDatCFe,
    tcHorCFe,
    tcDatVcto,
    tcDatHorCFe,
    tcBool,
    tcStrOrig,
    tcNumStr,
    tcDatUSA,
    tcBoolStr,
    tcDatBol
};

// Decimal places of the decimal field types (tcDe1 ... tcDe10); -1 for the others.
int CasasDecimais(TFiscTipoCampo tipo);

// From here to TCodigoMP the enumerations have no codes in FiscConversaoTabelas.h; just TSchemaDFe
// has an entry there, the list of its member names. Enumerators are scoped, which lets prefixes
// repeat: "ta" also starts the members of TFiscTipoAmbiente.
enum class TFiscTagAssinatura : std::uint8_t { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };
enum class TPosRecibo : std::uint8_t { prCabecalho, prRodape, prEsquerda };
enum class TPosReciboLayout : std::uint8_t { prlPadrao, prlBarra };
enum class TSituacaoDFe : std::uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };
// The order must match kNomesSchemaDFe, which holds these names as text. A size check catches a
// changed count but not two swapped members.
enum class TSchemaDFe : std::uint8_t {
    schresNFe,
    schresEvento,
    schprocNFe,
    schprocEventoNFe,
    schresCTe,
    schprocCTe,
    schprocCTeOS,
    schprocEventoCTe,
    schresMDFe,
    schprocMDFe,
    schprocEventoMDFe,
    schresBPe,
    schprocBPe,
    schprocEventoBPe,
    schprocGTVe,
    schprocCTeSimp
};
// Ordinal 0 is a real regime and not a "not informed" state, so a value-initialised variable
// already reads as RTRegimeNormal.
enum class TRegTrib : std::uint8_t { RTRegimeNormal, RTSimplesNacional };
enum class TindRatISSQN : std::uint8_t { irSim, irNao };
enum class TindRegra : std::uint8_t { irArredondamento, irTruncamento };
// No member stands for "unset": a value-initialised variable is mpDinheiro, while mpSemPagamento
// is an explicit choice near the end.
enum class TCodigoMP : std::uint8_t {
    mpDinheiro,
    mpCheque,
    mpCartaodeCredito,
    mpCartaodeDebito,
    mpCreditoLoja,
    mpValeAlimentacao,
    mpValeRefeicao,
    mpValePresente,
    mpValeCombustivel,
    mpBoletoBancario,
    mpDepositoBancario,
    mpPagamentoInstantaneo,
    mpTransfBancario,
    mpProgramaFidelidade,
    mpSemPagamento,
    mpOutros
};

// Enumerations with a code table of this unit (codes in FiscConversao.cpp).
enum class TFiscTipoImpressao : std::uint8_t {
    tiSemGeracao,
    tiRetrato,
    tiPaisagem,
    tiSimplificado,
    tiNFCe,
    tiMsgEletronica,
    tiSimplificadoTipo2
};
// Value initialisation gives taProducao, the first member, so code that wants the test environment
// has to set it.
enum class TFiscTipoAmbiente : std::uint8_t { taProducao, taHomologacao };
// Each code is the ordinal plus one, from teNormal "1" to teOffLine "9".
enum class TFiscTipoEmissao : std::uint8_t {
    teNormal,
    teContingencia,
    teSCAN,
    teDPEC,
    teFSDA,
    teSVCAN,
    teSVCRS,
    teSVCSP,
    teOffLine
};
enum class TFiscProcessoEmissao : std::uint8_t {
    peAplicativoContribuinte,
    peAvulsaFisco,
    peAvulsaContribuinte,
    peContribuinteAplicativoFisco,
    peProvedorAssinaturaAutorizacao
};
enum class TTipoNFe : std::uint8_t { tnEntrada, tnSaida };
// Yes comes first, so the ordinal is not a truth value: bool(TIndicador::tiSim) is false. Compare
// with the member instead of casting.
enum class TIndicador : std::uint8_t { tiSim, tiNao };
// Adds a third state in front, which moves yes and no up by one against TIndicador; a cast between
// the two types would turn tiSim (0) into tieNenhum (0).
enum class TIndicadorEx : std::uint8_t { tieNenhum, tieSim, tieNao };
enum class TindIEDest : std::uint8_t { inContribuinte, inIsento, inNaoContribuinte };
enum class TindIncentivo : std::uint8_t { iiSim, iiNao };
// RTISSNenhum stands last though its code is "0"; moving it to the front to follow the codes would
// need the same move in kRegTribISSQN.
enum class TRegTribISSQN : std::uint8_t {
    RTISSMicroempresaMunicipal,
    RTISSEstimativa,
    RTISSSociedadeProfissionais,
    RTISSCooperativa,
    RTISSMEI,
    RTISSMEEPP,
    RTISSNenhum
};
enum class TtpIntegra : std::uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
// The empty member is the last one here, while TCSTIcms and TCSOSNIcms begin with it. A
// value-initialised origin is therefore oeNacional and not oeVazio.
enum class TOrigemMercadoria : std::uint8_t {
    oeNacional,
    oeEstrangeiraImportacaoDireta,
    oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40,
    oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar,
    oeNacionalConteudoImportacaoSuperior70,
    oeReservadoParaUsoFuturo,
    oeVazio
};
// The ordinals index two tables, one for reading and one for writing, so a new member needs an
// entry at the same position in both. The order is not numeric (cst02 follows cstRep60, cst01
// follows cst61); sorting the members would attach wrong codes to them.
enum class TCSTIcms : std::uint8_t {
    cstVazio,
    cst00,
    cst10,
    cst20,
    cst30,
    cst40,
    cst41,
    cst45,
    cst50,
    cst51,
    cst60,
    cst70,
    cst80,
    cst81,
    cst90,
    // Read from "91" but written "90", so it comes back as cst90 when its written text is read
    // again.
    cstICMSOutraUF,
    cstICMSSN,
    // The part and rep members need their suffixed texts for reading; cstPart20 belongs to the
    // same kind but stands at the end of the list.
    cstPart10,
    cstPart90,
    cstRep41,
    cstRep60,
    cst02,
    cst15,
    cst53,
    cst61,
    cst01,
    cst12,
    cst13,
    cst14,
    cst21,
    cst72,
    cst73,
    cst74,
    cstPart20
};
// CSOSNToStrTagPos switches over these members, so a new one needs a case there as well as a table
// entry; without the case its group suffix is empty.
enum class TCSOSNIcms : std::uint8_t {
    csosnVazio,
    csosn101,
    csosn102,
    csosn103,
    csosn201,
    csosn202,
    csosn203,
    csosn300,
    csosn400,
    csosn500,
    csosn900
};
// The numbers have gaps, so the ordinal says nothing about the code: pis09 is 8, pis49 is 9 and
// pis50 is 10.
enum class TCSTPis : std::uint8_t {
    pis01,
    pis02,
    pis03,
    pis04,
    pis05,
    pis06,
    pis07,
    pis08,
    pis09,
    pis49,
    pis50,
    pis51,
    pis52,
    pis53,
    pis54,
    pis55,
    pis56,
    pis60,
    pis61,
    pis62,
    pis63,
    pis64,
    pis65,
    pis66,
    pis67,
    pis70,
    pis71,
    pis72,
    pis73,
    pis74,
    pis75,
    pis98,
    pis99
};
// Must keep the same members in the same order as TCSTPis, because kCSTCofins takes over the PIS
// codes by position. cof49 and pis49 both have ordinal 9 and share "49".
enum class TCSTCofins : std::uint8_t {
    cof01,
    cof02,
    cof03,
    cof04,
    cof05,
    cof06,
    cof07,
    cof08,
    cof09,
    cof49,
    cof50,
    cof51,
    cof52,
    cof53,
    cof54,
    cof55,
    cof56,
    cof60,
    cof61,
    cof62,
    cof63,
    cof64,
    cof65,
    cof66,
    cof67,
    cof70,
    cof71,
    cof72,
    cof73,
    cof74,
    cof75,
    cof98,
    cof99
};
enum class TtpEnteGov : std::uint8_t {
    tcgNenhum,
    tcgUniao,
    tcgEstados,
    tcgDistritoFederal,
    tcgMunicipios,
    tcgConsorcioPublico,
    tcgComiteRuzavoIBS
};
enum class TtpOperGov : std::uint8_t {
    togNenhum,
    togFornecimento,
    togRecebimentoPag,
    togFornecimentoPagRealizado,
    togRecebimentoPagFornecPosterior
};
// Shares the "cst" prefix with TCSTIcms, but these codes have three digits: cst000 here is "000",
// cst00 there is "00".
enum class TCSTIBSCBS : std::uint8_t {
    cstNenhum,
    cst000,
    cst010,
    cst011,
    cst200,
    cst220,
    cst221,
    cst222,
    cst400,
    cst410,
    cst510,
    cst515,
    cst550,
    cst620,
    cst800,
    cst810,
    cst811,
    cst820,
    cst830
};
// With cpNenhum at 0, the ordinal of the others equals their number: cp07 is 7 and is written
// "07", with the leading zero.
enum class TcCredPres : std::uint8_t {
    cpNenhum,
    cp01,
    cp02,
    cp03,
    cp04,
    cp05,
    cp06,
    cp07,
    cp08,
    cp09,
    cp10,
    cp11,
    cp12,
    cp13
};
enum class TIndAceitacao : std::uint8_t { iaNaoAceite, iaAceite };
// Codes start at "1" here, while TIndAceitacao just above starts at "0"; the two-member types
// don't share one numbering.
enum class TtpALCZFMCBS : std::uint8_t { tpALCZFMCBSnOpInd, tpALCZFMCBSOpInd };
// Codes are two digits and start at "01", so mdMultimodal, ordinal 5, is "06". TTipoRodado and
// TTipoCarroceria below start at "00" instead.
enum class TModal : std::uint8_t { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };
enum class TTipoRodado : std::uint8_t {
    trNaoAplicavel,
    trTruck,
    trToco,
    trCavaloMecanico,
    trVAN,
    trUtilitario,
    trOutros
};
enum class TTipoCarroceria : std::uint8_t {
    tcNaoAplicavel,
    tcAberta,
    tcFechada,
    tcGraneleira,
    tcPortaContainer,
    tcSider
};
enum class TUnidTransp : std::uint8_t { utRodoTracao, utRodoReboque, utNavio, utBalsa, utAeronave, utVagao, utOutros };
enum class TUnidCarga : std::uint8_t { ucContainer, ucULD, ucPallet, ucOutros };
enum class TtpProp : std::uint8_t { tpTACAgregado, tpTACIndependente, tpOutros };
// Starts at "00", so uM3 is "00" and uMMBTU, ordinal 5, is "05".
enum class TUnidMed : std::uint8_t { uM3, uKG, uTON, uUNIDADE, uLITROS, uMMBTU };
enum class TTipoNavegacao : std::uint8_t { tnInterior, tnCabotagem };

// Event types with their six-digit codes (several codes are shared by different document kinds).
enum class TFiscTipoEvento : std::uint8_t {
    // Two parallel arrays follow this order, kTpEvento with the codes and kNomesTpEvento with the
    // names. A member added, removed or moved here needs the same change in both.
    teNaoMapeado,
    teCCe,
    teCancelamento,
    teManifDestConfirmacao,
    teManifDestCiencia,
    teManifDestDesconhecimento,
    teManifDestOperNaoRealizada,
    teEncerramento,
    teEPEC,
    teInclusaoCondutor,
    teMultiModal,
    teRegistroPassagem,
    teRegistroPassagemBRId,
    teEPECNFe,
    teRegistroCTe,
    teRegistroPassagemNFeCancelado,
    teRegistroPassagemNFeRFID,
    teCTeCancelado,
    teMDFeCancelado,
    teVistoriaSuframa,
    tePedProrrog1,
    tePedProrrog2,
    teCanPedProrrog1,
    teCanPedProrrog2,
    teEventoFiscoPP1,
    teEventoFiscoPP2,
    teEventoFiscoCPP1,
    teEventoFiscoCPP2,
    teRegistroPassagemNFe,
    teConfInternalizacao,
    teCTeAutorizado,
    teMDFeAutorizado,
    tePrestDesacordo,
    teGTV,
    teMDFeAutorizado2,
    teNaoEmbarque,
    teMDFeCancelado2,
    teMDFeAutorizadoComCTe,
    teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte,
    teCancelamentoMDFeAutComCTe,
    teAverbacaoExportacao,
    teAutCteComplementar,
    teCancCteComplementar,
    teCTeSubstituicao,
    teCTeAnulacao,
    teLiberacaoEPEC,
    teLiberacaoPrazoCanc,
    teAutorizadoRedespacho,
    teautorizadoRedespIntermed,
    teAutorizadoSubcontratacao,
    teautorizadoServMultimodal,
    teCancSubst,
    teAlteracaoPoltrona,
    teComprEntrega,
    teCancComprEntrega,
    teInclusaoDFe,
    teAutorizadoSubstituicao,
    teAutorizadoAjuste,
    teLiberacaoPrazoCancelado,
    tePagamentoOperacao,
    teExcessoBagagem,
    teEncerramentoFisco,
    teComprEntregaNFe,
    teCancComprEntregaNFe,
    teAtorInteressadoNFe,
    teComprEntregaCTe,
    teCancComprEntregaCTe,
    teConfirmaServMDFe,
    teAlteracaoPagtoServMDFe,
    teCancPrestDesacordo,
    teInsucessoEntregaCTe,
    teCancInsucessoEntregaCTe,
    teInsucessoEntregaNFe,
    teCancInsucessoEntregaNFe,
    teConcFinanceira,
    teCancConcFinanceira,
    teRegistroPassagemMDFe,
    teCancGenerico,
    tePagIntegLibCredPresAdq,
    teImporALCZFM,
    tePerecPerdaRouboFurtoTranspContratFornec,
    teFornecNaoRealizPagAntec,
    teSolicApropCredPres,
    teDestItemConsPessoal,
    tePerecPerdaRouboFurtoTranspContratAqu,
    teAceiteDebitoApuracaoNotaCredito,
    teImobilizacaoItem,
    teSolicApropCredCombustivel,
    teSolicApropCredBensServicos,
    teManifPedTransfCredIBSSucessao,
    teManifPedTransfCredCBSSucessao,
    teAtualizacaoDataPrevisaoEntrega,
    teVinculoPgto,
    teCancVinculoPgto
};

// Converters of the shared code tables. The code tables compare codes exactly (no
// trimming, case-sensitive) and take the first match; the raising readers throw
// EFiscException "Valor string inválido para <Tipo>: <code>".
namespace FiscDFe::Conversao {

// Generic lookups over a list of codes and a parallel list of members (entry i of one
// belongs to entry i of the other). Reading compares without regard to letter case and
// stops at the first match; a code not in the list gives ok false and entry 0 of the
// member list. Writing takes the code of the last pair with the member, or the empty text.
int StrToEnumerado(bool& ok, const QString& s, const QStringList& codigos, const QList<int>& membros);
// Takes the member as int, so the caller is responsible for members and membro belonging to the
// same enumeration; the template further down checks that at compile time.
QString EnumeradoToStr(int membro, const QStringList& codigos, const QList<int>& membros);

// The members of an enumeration list as their ordinals, for the int-based lookups.
template <typename E>
requires std::is_enum_v<E> QList<int> MembrosComoInt(const QList<E>& membros)
{
    // A new list is built on each call, in the order given, so that position i still belongs to
    // code i. In a tight loop it pays to convert once and call the int version.
    QList<int> m;
    m.reserve(membros.size());
    for (E e : membros) m.append(int(e));
    return m;
}

// E is deduced from the member list. The requires clause keeps int out, so the call inside
// resolves to the int version and doesn't recurse.
template <typename E>
requires std::is_enum_v<E> E StrToEnumerado(bool& ok, const QString& s, const QStringList& codigos,
                                            const QList<E>& membros)
{
    // With an empty member list the int version gives -1, which the cast to a one-byte enumeration
    // turns into 255, a value with no name. ok must be checked before the result is used.
    return E(StrToEnumerado(ok, s, codigos, MembrosComoInt(membros)));
}

// E appears in both the member and the list, so a member of one enumeration with the list of
// another doesn't compile.
template <typename E>
requires std::is_enum_v<E> QString EnumeradoToStr(E membro, const QStringList& codigos, const QList<E>& membros)
{
    return EnumeradoToStr(int(membro), codigos, MembrosComoInt(membros));
}

// The named converters follow one pattern. XToStr gives an empty text for a value outside the
// table, TryStrToX reports by its result, and StrToX throws; the last two apply the same
// comparison and differ just in how they report a miss.
QString TpImpToStr(TFiscTipoImpressao t);
// The flag is marked [[nodiscard]] because a miss leaves t as it was, and ignoring the result
// would pass an old value off as the one read.
[[nodiscard]] bool TryStrToTpImp(const QString& s, TFiscTipoImpressao& t);
TFiscTipoImpressao StrToTpImp(const QString& s);

[[nodiscard]] bool TryStrToTpEmis(const QString& s, TFiscTipoEmissao& t);
TFiscTipoEmissao StrToTpEmis(const QString& s);

QString TipoAmbienteToStr(TFiscTipoAmbiente t);
[[nodiscard]] bool TryStrToTipoAmbiente(const QString& s, TFiscTipoAmbiente& t);
TFiscTipoAmbiente StrToTipoAmbiente(const QString& s);

QString procEmiToStr(TFiscProcessoEmissao t);
[[nodiscard]] bool TryStrToprocEmi(const QString& s, TFiscProcessoEmissao& t);
TFiscProcessoEmissao StrToprocEmi(const QString& s);

// The result may belong to more than one member, so a reader of event codes also has to know the
// document kind.
QString TpEventoToStr(TFiscTipoEvento t);

QString TpModalToStr(TModal t);
[[nodiscard]] bool TryStrToTpModal(const QString& s, TModal& t);
TModal StrToTpModal(const QString& s);

QString TIndicadorToStr(TIndicador t);
[[nodiscard]] bool TryStrToTIndicador(const QString& s, TIndicador& t);
TIndicador StrToTIndicador(const QString& s);

QString TIndicadorExToStr(TIndicadorEx t);
[[nodiscard]] bool TryStrToTIndicadorEx(const QString& s, TIndicadorEx& t);
TIndicadorEx StrToTIndicadorEx(const QString& s);

QString tpNFToStr(TTipoNFe t);
QString OrigToStr(TOrigemMercadoria t);

// Written with the writing codes, read with the reading codes: the partition and
// repass members are written as their plain CST ("10part" reads back as cstPart10,
// but cstPart10 is written "10").
QString CSTICMSToStr(TCSTIcms t);
// Expects the reading codes, where "91" is cstICMSOutraUF and "90" is cst90. A plain "10" gives
// cst10; to get cstPart10 the caller has to pass "10part".
[[nodiscard]] bool TryStrToCSTICMS(const QString& s, TCSTIcms& t);
TCSTIcms StrToCSTICMS(const QString& s);

QString CSOSNIcmsToStr(TCSOSNIcms t);
QString CSTPISToStr(TCSTPis t);
QString CSTCOFINSToStr(TCSTCofins t);

QString TpRodadoToStr(TTipoRodado t);
[[nodiscard]] bool TryStrToTpRodado(const QString& s, TTipoRodado& t);
TTipoRodado StrToTpRodado(const QString& s);

QString TpCarroceriaToStr(TTipoCarroceria t);
[[nodiscard]] bool TryStrToTpCarroceria(const QString& s, TTipoCarroceria& t);
TTipoCarroceria StrToTpCarroceria(const QString& s);

QString tpIntegraToStr(TtpIntegra t);

QString UnidTranspToStr(TUnidTransp t);
[[nodiscard]] bool TryStrToUnidTransp(const QString& s, TUnidTransp& t);
TUnidTransp StrToUnidTransp(const QString& s);

QString UnidCargaToStr(TUnidCarga t);
[[nodiscard]] bool TryStrToUnidCarga(const QString& s, TUnidCarga& t);
TUnidCarga StrToUnidCarga(const QString& s);

QString TpPropToStr(TtpProp t);
[[nodiscard]] bool TryStrToTpProp(const QString& s, TtpProp& t);
TtpProp StrToTpProp(const QString& s);

QString UnidMedToStr(TUnidMed t);
[[nodiscard]] bool TryStrToUnidMed(const QString& s, TUnidMed& t);
TUnidMed StrToUnidMed(const QString& s);

QString TpNavegacaoToStr(TTipoNavegacao t);
[[nodiscard]] bool TryStrToTpNavegacao(const QString& s, TTipoNavegacao& t);
TTipoNavegacao StrToTpNavegacao(const QString& s);

QString indIEDestToStr(TindIEDest t);
[[nodiscard]] bool TryStrToindIEDest(const QString& s, TindIEDest& t);
TindIEDest StrToindIEDest(const QString& s);

QString RegTribISSQNToStr(TRegTribISSQN t);
QString indIncentivoToStr(TindIncentivo t);

QString tpEnteGovToStr(TtpEnteGov t);
[[nodiscard]] bool TryStrTotpEnteGov(const QString& s, TtpEnteGov& t);
TtpEnteGov StrTotpEnteGov(const QString& s);

QString tpOperGovToStr(TtpOperGov t);
[[nodiscard]] bool TryStrTotpOperGov(const QString& s, TtpOperGov& t);
TtpOperGov StrTotpOperGov(const QString& s);

QString CSTIBSCBSToStr(TCSTIBSCBS t);
[[nodiscard]] bool TryStrToCSTIBSCBS(const QString& s, TCSTIBSCBS& t);
TCSTIBSCBS StrToCSTIBSCBS(const QString& s);

QString cCredPresToStr(TcCredPres t);
[[nodiscard]] bool TryStrTocCredPres(const QString& s, TcCredPres& t);
TcCredPres StrTocCredPres(const QString& s);

QString indAceitacaoToStr(TIndAceitacao t);
[[nodiscard]] bool TryStrToIndAceitacao(const QString& s, TIndAceitacao& t);
TIndAceitacao StrToIndAceitacao(const QString& s);

QString tpALCZFMCBSToStr(TtpALCZFMCBS t);
[[nodiscard]] bool TryStrTotpALCZFMCBS(const QString& s, TtpALCZFMCBS& t);
TtpALCZFMCBS StrTotpALCZFMCBS(const QString& s);

// Suffix of the Simples Nacional ICMS group of an item ("ICMSSN" + suffix).
QString CSOSNToStrTagPos(TCSOSNIcms t);

} // namespace FiscDFe::Conversao
