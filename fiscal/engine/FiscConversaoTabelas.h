/*
 * Holds the code tables behind the enumeration converters and the templates that search them.
 * There are two forms: Tabela, where the position of a code is the member's ordinal, and
 * TabelaPares, where each code names its member and either may repeat. codigo, tentar and estrito
 * work on the first form, lerPar and escreverPar on the second, and their matching rules differ in
 * letter case and in which duplicate wins. The tables are constexpr, so static_asserts check their
 * sizes and completeness at compile time, before a missing entry could reach a lookup.
 */
#pragma once
#include "fiscal/engine/FiscConversao.h"

#include <array>

// Code tables of the shared enumerations, one code text per member, indexed by the
// member's ordinal. Shared by the converters of FiscConversao.cpp and pcnConversao.cpp.
namespace FiscDFe::Tabelas {

// A code table of the enumeration E: one code per member, indexed by ordinal.
template <typename E, std::size_t N>
struct Tabela
{
    // Points to string literals, which live as long as the program, so nothing is owned or freed.
    // Entries left out of an initialiser become null.
    std::array<const char*, N> codigos;

    // Static and constexpr, so the size checks below can use it in a static_assert.
    static constexpr std::size_t size() { return N; }
    // Does no range check; codigo and tentar keep the index below N before they come here.
    constexpr const char* operator[](std::size_t i) const { return codigos[i]; }
    // No entry left out (a short initialiser would leave null entries).
    constexpr bool completa() const
    {
        // Must find no null, because the lookups give each entry to Qt string functions without
        // testing it.
        for (const char* c : codigos)
            if (!c) return false;
        return true;
    }
};

// E appears just as a type parameter and takes no storage. It makes the compiler reject a lookup
// with a member of another enumeration, even where two tables hold the same texts.
inline constexpr Tabela<TFiscTipoImpressao, 7> kTpImp = {"0", "1", "2", "3", "4", "5", "6"};
// Starts at "1", so the code is the ordinal plus one.
inline constexpr Tabela<TFiscTipoAmbiente, 2> kTpAmb = {"1", "2"};
inline constexpr Tabela<TFiscTipoEmissao, 9> kTpEmis = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
inline constexpr Tabela<TFiscProcessoEmissao, 5> kProcEmi = {"0", "1", "2", "3", "4"};
inline constexpr Tabela<TTipoNFe, 2> kTpNF = {"0", "1"};
// Reversed against the ordinals: position 0 is tiSim with "1", position 1 is tiNao with "0".
inline constexpr Tabela<TIndicador, 2> kIndicador = {"1", "0"};
inline constexpr Tabela<TIndicadorEx, 3> kIndicadorEx = {"", "1", "0"};
// The third code jumps to "9", the position stays 2.
inline constexpr Tabela<TindIEDest, 3> kIndIEDest = {"1", "2", "9"};
inline constexpr Tabela<TindIncentivo, 2> kIndIncentivo = {"1", "2"};
// "0" comes last because RTISSNenhum is the last member; a sorted list would shift all seven
// codes.
inline constexpr Tabela<TRegTribISSQN, 7> kRegTribISSQN = {"1", "2", "3", "4", "5", "6", "0"};
inline constexpr Tabela<TtpIntegra, 3> kTpIntegra = {"", "1", "2"};
inline constexpr Tabela<TOrigemMercadoria, 11> kOrig = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ""};
// No code repeats here, which is what lets a first-match search reach every member. Position 17 is
// "10part" for cstPart10, while "10" at position 2 stays with cst10.
inline constexpr Tabela<TCSTIcms, 34> kCSTIcmsLeitura = {
    "",   "00", "10", "20", "30", "40",     "41",     "45",    "50",    "51",    "60", "70",
    "80", "81", "90", "91", "SN", "10part", "90part", "41rep", "60rep", "02",    "15", "53",
    "61", "01", "12", "13", "14", "21",     "72",     "73",    "74",    "20part"};
// The same positions as the reading table, with the suffixes dropped and "91" replaced by "90" at
// position 15. Repeated texts are fine for writing, which goes from position to text, but a search
// here would stop at the plain member: "41" would give cst41 and never cstRep41.
inline constexpr Tabela<TCSTIcms, 34> kCSTIcmsEscrita = {
    "",   "00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90", "90", "SN",
    "10", "90", "41", "60", "02", "15", "53", "61", "01", "12", "13", "14", "21", "72", "73", "74", "20"};
// Follows TCSOSNIcms, which keeps numeric order: csosn300 has ordinal 7 and finds "300" there.
inline constexpr Tabela<TCSOSNIcms, 11> kCSOSN = {"",    "101", "102", "103", "201", "202",
                                                  "203", "300", "400", "500", "900"};
// The codes jump from "09" to "49", from "56" to "60", from "67" to "70" and from "75" to "98", so
// a position can't be worked out from a code. "60" stands at position 17, that of pis60.
inline constexpr Tabela<TCSTPis, 33> kCSTPisCofins = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                                                      "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                                                      "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
// Takes over the PIS codes, so a change to that table changes COFINS too. This is right only while
// both enumerations list their members in the same order.
inline constexpr Tabela<TCSTCofins, 33> kCSTCofins = {kCSTPisCofins.codigos};
inline constexpr Tabela<TtpEnteGov, 7> kTpEnteGov = {"", "1", "2", "3", "4", "5", "6"};
inline constexpr Tabela<TtpOperGov, 5> kTpOperGov = {"", "1", "2", "3", "4"};
// Three-digit texts in which the leading zeros count: the comparison is on text, so "10" doesn't
// match "010".
inline constexpr Tabela<TCSTIBSCBS, 19> kCSTIBSCBS = {"",    "000", "010", "011", "200", "220", "221",
                                                      "222", "400", "410", "510", "515", "550", "620",
                                                      "800", "810", "811", "820", "830"};
// cp10 and later continue with two digits, so "1" is not accepted in place of "01".
inline constexpr Tabela<TcCredPres, 14> kCCredPres = {"",   "01", "02", "03", "04", "05", "06",
                                                      "07", "08", "09", "10", "11", "12", "13"};
inline constexpr Tabela<TIndAceitacao, 2> kIndAceitacao = {"0", "1"};
inline constexpr Tabela<TtpALCZFMCBS, 2> kTpALCZFMCBS = {"1", "2"};
inline constexpr Tabela<TModal, 6> kModal = {"01", "02", "03", "04", "05", "06"};
// Begins at "00" for trNaoAplicavel, so position and number agree, unlike in kModal.
inline constexpr Tabela<TTipoRodado, 7> kTpRodado = {"00", "01", "02", "03", "04", "05", "06"};
inline constexpr Tabela<TTipoCarroceria, 6> kTpCarroceria = {"00", "01", "02", "03", "04", "05"};
// Numbered from "1", as is kUnidCarga; kTpProp after them begins at "0".
inline constexpr Tabela<TUnidTransp, 7> kUnidTransp = {"1", "2", "3", "4", "5", "6", "7"};
inline constexpr Tabela<TUnidCarga, 4> kUnidCarga = {"1", "2", "3", "4"};
inline constexpr Tabela<TtpProp, 3> kTpProp = {"0", "1", "2"};
inline constexpr Tabela<TUnidMed, 6> kUnidMed = {"00", "01", "02", "03", "04", "05"};
inline constexpr Tabela<TTipoNavegacao, 2> kTpNavegacao = {"0", "1"};

// The ordinal picks the code, and some codes appear twice: "110115" belongs to teNaoEmbarque (35)
// and teInclusaoDFe (57), "110117" to teExcessoBagagem (62) and teConfirmaServMDFe (69). Writing
// is not affected. A search with tentar would give the lower ordinal each time and could never
// reach the second member.
inline constexpr Tabela<TFiscTipoEvento, 96> kTpEvento = {
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113", "110114", "110160",
    "310620", "510620", "110140", "610600", "610501", "610550", "610601", "610611", "990900", "111500", "111501",
    "111502", "111503", "411500", "411501", "411502", "411503", "610500", "990910", "000000", "610610", "610110",
    "110170", "310610", "110115", "310611", "610614", "610510", "610514", "610554", "610615", "790700", "240130",
    "240131", "240140", "240150", "240160", "240170", "440130", "440140", "440150", "440160", "110112", "110116",
    "110180", "110181", "110115", "240140", "240150", "240170", "110116", "110117", "310112", "110130", "110131",
    "110150", "610130", "610131", "110117", "110118", "610111", "110190", "110191", "110192", "110193", "110750",
    "110751", "510630", "110001", "112110", "112120", "112130", "112140", "211110", "211120", "211124", "211128",
    "211130", "211140", "211150", "212110", "212120", "112150", "110300", "110301"};

// Member names of the event types, in ordinal order.
inline constexpr std::array<const char*, 96> kNomesTpEvento = {"teNaoMapeado",
                                                               "teCCe",
                                                               "teCancelamento",
                                                               "teManifDestConfirmacao",
                                                               "teManifDestCiencia",
                                                               "teManifDestDesconhecimento",
                                                               "teManifDestOperNaoRealizada",
                                                               "teEncerramento",
                                                               "teEPEC",
                                                               "teInclusaoCondutor",
                                                               "teMultiModal",
                                                               "teRegistroPassagem",
                                                               "teRegistroPassagemBRId",
                                                               "teEPECNFe",
                                                               "teRegistroCTe",
                                                               "teRegistroPassagemNFeCancelado",
                                                               "teRegistroPassagemNFeRFID",
                                                               "teCTeCancelado",
                                                               "teMDFeCancelado",
                                                               "teVistoriaSuframa",
                                                               "tePedProrrog1",
                                                               "tePedProrrog2",
                                                               "teCanPedProrrog1",
                                                               "teCanPedProrrog2",
                                                               "teEventoFiscoPP1",
                                                               "teEventoFiscoPP2",
                                                               "teEventoFiscoCPP1",
                                                               "teEventoFiscoCPP2",
                                                               "teRegistroPassagemNFe",
                                                               "teConfInternalizacao",
                                                               "teCTeAutorizado",
                                                               "teMDFeAutorizado",
                                                               "tePrestDesacordo",
                                                               "teGTV",
                                                               "teMDFeAutorizado2",
                                                               "teNaoEmbarque",
                                                               "teMDFeCancelado2",
                                                               "teMDFeAutorizadoComCTe",
                                                               "teRegPasNfeProMDFe",
                                                               "teRegPasNfeProMDFeCte",
                                                               "teRegPasAutMDFeComCte",
                                                               "teCancelamentoMDFeAutComCTe",
                                                               "teAverbacaoExportacao",
                                                               "teAutCteComplementar",
                                                               "teCancCteComplementar",
                                                               "teCTeSubstituicao",
                                                               "teCTeAnulacao",
                                                               "teLiberacaoEPEC",
                                                               "teLiberacaoPrazoCanc",
                                                               "teAutorizadoRedespacho",
                                                               "teautorizadoRedespIntermed",
                                                               "teAutorizadoSubcontratacao",
                                                               "teautorizadoServMultimodal",
                                                               "teCancSubst",
                                                               "teAlteracaoPoltrona",
                                                               "teComprEntrega",
                                                               "teCancComprEntrega",
                                                               "teInclusaoDFe",
                                                               "teAutorizadoSubstituicao",
                                                               "teAutorizadoAjuste",
                                                               "teLiberacaoPrazoCancelado",
                                                               "tePagamentoOperacao",
                                                               "teExcessoBagagem",
                                                               "teEncerramentoFisco",
                                                               "teComprEntregaNFe",
                                                               "teCancComprEntregaNFe",
                                                               "teAtorInteressadoNFe",
                                                               "teComprEntregaCTe",
                                                               "teCancComprEntregaCTe",
                                                               "teConfirmaServMDFe",
                                                               "teAlteracaoPagtoServMDFe",
                                                               "teCancPrestDesacordo",
                                                               "teInsucessoEntregaCTe",
                                                               "teCancInsucessoEntregaCTe",
                                                               "teInsucessoEntregaNFe",
                                                               "teCancInsucessoEntregaNFe",
                                                               "teConcFinanceira",
                                                               "teCancConcFinanceira",
                                                               "teRegistroPassagemMDFe",
                                                               "teCancGenerico",
                                                               "tePagIntegLibCredPresAdq",
                                                               "teImporALCZFM",
                                                               "tePerecPerdaRouboFurtoTranspContratFornec",
                                                               "teFornecNaoRealizPagAntec",
                                                               "teSolicApropCredPres",
                                                               "teDestItemConsPessoal",
                                                               "tePerecPerdaRouboFurtoTranspContratAqu",
                                                               "teAceiteDebitoApuracaoNotaCredito",
                                                               "teImobilizacaoItem",
                                                               "teSolicApropCredCombustivel",
                                                               "teSolicApropCredBensServicos",
                                                               "teManifPedTransfCredIBSSucessao",
                                                               "teManifPedTransfCredCBSSucessao",
                                                               "teAtualizacaoDataPrevisaoEntrega",
                                                               "teVinculoPgto",
                                                               "teCancVinculoPgto"};

// Position i is the name of the TSchemaDFe member with ordinal i, spelled as the enumerator. The
// compiler compares the count but not the spelling, so renaming a member means editing this list
// by hand.
inline constexpr std::array<const char*, 16> kNomesSchemaDFe = {
    "schresNFe",    "schresEvento",     "schprocNFe",  "schprocEventoNFe", "schresCTe",         "schprocCTe",
    "schprocCTeOS", "schprocEventoCTe", "schresMDFe",  "schprocMDFe",      "schprocEventoMDFe", "schresBPe",
    "schprocBPe",   "schprocEventoBPe", "schprocGTVe", "schprocCTeSimp"};

// Every table covers every member of its type.
static_assert(kTpImp.size() == std::size_t(TFiscTipoImpressao::tiSimplificadoTipo2) + 1);
// These checks compare the size with the ordinal of a named last member plus one: taHomologacao is
// 1, so 2 codes are needed. A member inserted before the last one breaks the build until its code
// is added. A member appended after it doesn't, so the check has to name the new last member then.
static_assert(kTpAmb.size() == std::size_t(TFiscTipoAmbiente::taHomologacao) + 1);
static_assert(kTpEmis.size() == std::size_t(TFiscTipoEmissao::teOffLine) + 1);
static_assert(kProcEmi.size() == std::size_t(TFiscProcessoEmissao::peProvedorAssinaturaAutorizacao) + 1);
static_assert(kTpNF.size() == std::size_t(TTipoNFe::tnSaida) + 1);
static_assert(kIndicador.size() == std::size_t(TIndicador::tiNao) + 1);
static_assert(kIndicadorEx.size() == std::size_t(TIndicadorEx::tieNao) + 1);
static_assert(kIndIEDest.size() == std::size_t(TindIEDest::inNaoContribuinte) + 1);
static_assert(kIndIncentivo.size() == std::size_t(TindIncentivo::iiNao) + 1);
static_assert(kRegTribISSQN.size() == std::size_t(TRegTribISSQN::RTISSNenhum) + 1);
static_assert(kTpIntegra.size() == std::size_t(TtpIntegra::tiPagNaoIntegrado) + 1);
static_assert(kOrig.size() == std::size_t(TOrigemMercadoria::oeVazio) + 1);
// TCSTIcms ends with cstPart20 at ordinal 33, which asks for 34 codes. The writing table has to be
// kept at the same length.
static_assert(kCSTIcmsLeitura.size() == std::size_t(TCSTIcms::cstPart20) + 1);
static_assert(kCSOSN.size() == std::size_t(TCSOSNIcms::csosn900) + 1);
static_assert(kCSTPisCofins.size() == std::size_t(TCSTPis::pis99) + 1);
static_assert(kCSTCofins.size() == std::size_t(TCSTCofins::cof99) + 1);
static_assert(kTpEnteGov.size() == std::size_t(TtpEnteGov::tcgComiteRuzavoIBS) + 1);
static_assert(kTpOperGov.size() == std::size_t(TtpOperGov::togRecebimentoPagFornecPosterior) + 1);
static_assert(kCSTIBSCBS.size() == std::size_t(TCSTIBSCBS::cst830) + 1);
static_assert(kCCredPres.size() == std::size_t(TcCredPres::cp13) + 1);
static_assert(kModal.size() == std::size_t(TModal::mdMultimodal) + 1);
static_assert(kTpRodado.size() == std::size_t(TTipoRodado::trOutros) + 1);
static_assert(kTpCarroceria.size() == std::size_t(TTipoCarroceria::tcSider) + 1);
static_assert(kUnidTransp.size() == std::size_t(TUnidTransp::utOutros) + 1);
static_assert(kUnidCarga.size() == std::size_t(TUnidCarga::ucOutros) + 1);
static_assert(kTpProp.size() == std::size_t(TtpProp::tpOutros) + 1);
static_assert(kUnidMed.size() == std::size_t(TUnidMed::uMMBTU) + 1);
static_assert(kTpNavegacao.size() == std::size_t(TTipoNavegacao::tnCabotagem) + 1);
// teCancVinculoPgto is ordinal 95, hence 96 codes. A right count doesn't prove the right order, so
// a new code still has to be placed by its member's position.
static_assert(kTpEvento.size() == std::size_t(TFiscTipoEvento::teCancVinculoPgto) + 1);
static_assert(kNomesSchemaDFe.size() == std::size_t(TSchemaDFe::schprocCTeSimp) + 1);

// A size check alone isn't enough: N is written out in the declaration, so an initialiser one code
// short would still have the expected size and end in a null pointer. These checks turn that case
// into a build error.
static_assert(kTpImp.completa());
static_assert(kTpAmb.completa());
static_assert(kTpEmis.completa());
static_assert(kProcEmi.completa());
static_assert(kTpNF.completa());
static_assert(kIndicador.completa());
static_assert(kIndicadorEx.completa());
static_assert(kIndIEDest.completa());
static_assert(kIndIncentivo.completa());
static_assert(kRegTribISSQN.completa());
static_assert(kTpIntegra.completa());
static_assert(kOrig.completa());
static_assert(kCSTIcmsLeitura.completa());
static_assert(kCSTIcmsEscrita.completa());
static_assert(kCSOSN.completa());
static_assert(kCSTPisCofins.completa());
static_assert(kTpEnteGov.completa());
static_assert(kTpOperGov.completa());
static_assert(kCSTIBSCBS.completa());
static_assert(kCCredPres.completa());
static_assert(kIndAceitacao.completa());
static_assert(kTpALCZFMCBS.completa());
static_assert(kModal.completa());
static_assert(kTpRodado.completa());
static_assert(kTpCarroceria.completa());
static_assert(kUnidTransp.completa());
static_assert(kUnidCarga.completa());
static_assert(kTpProp.completa());
static_assert(kUnidMed.completa());
static_assert(kTpNavegacao.completa());
static_assert(kTpEvento.completa());
// An initialiser fills an array from the front, so a short one leaves its nulls at the end.
// Testing the last entry, 95 of 96 and 15 of 16, therefore covers the whole list.
static_assert(kNomesTpEvento[95] != nullptr && kNomesSchemaDFe[15] != nullptr);

// Reached by position, without a search. The argument order is table first, so both parameters
// must agree on E.
template <typename E, std::size_t N>
QString codigo(const Tabela<E, N>& t, E e)
{
    const auto i = std::size_t(e);
    // An enum variable can hold a value outside its named members, for instance 255 after a cast
    // from int, and the bound check makes that an empty text instead of a read past the array.
    return i < N ? QString::fromLatin1(t[i]) : QString();
}

// Exact, case-sensitive comparison in member order; the first equal code wins.
template <typename E, std::size_t N>
bool tentar(const Tabela<E, N>& t, const QString& s, E& membro)
{
    // A linear search: the longest table has 96 entries, and the order decides which member a
    // repeated code gives.
    for (std::size_t i = 0; i < N; ++i) {
        if (s == QLatin1String(t[i])) {
            // The position is the member. membro is written only on a match, so after a miss the
            // caller still has its earlier value.
            membro = E(i);
            return true;
        }
    }
    return false;
}

// Raises EFiscException "Valor string inválido para <tipo>: <s>".
[[noreturn]] void valorInvalido(const char* tipo, const QString& s);

// The member of a code by exact comparison; raises for a code not in the table.
template <typename E, std::size_t N>
E estrito(const Tabela<E, N>& t, const QString& s, const char* tipo)
{
    // Value-initialised to ordinal 0, which is often a real member. It can't leave the function as
    // a false result, since valorInvalido doesn't return.
    E membro{};
    // The table knows its enumeration only as a type, so the name for the message has to come from
    // the caller.
    if (!tentar(t, s, membro)) valorInvalido(tipo, s);
    return membro;
}

// A list of (member, code) pairs of the flag-returning converters. Members may repeat
// and a value outside the named members may stand in it (the "no value" 255).
template <typename E>
struct Par
{
    // Stored with each code, so order in the list is free of the ordinals and a member can have
    // several texts.
    E membro;
    // Read as UTF-8 by lerPar and escreverPar, while the codes of Tabela are read as Latin-1; the
    // two agree for plain ASCII.
    const char* codigo;
};

template <typename E, std::size_t N>
struct TabelaPares
{
    // The order matters in three ways: the first pair supplies the result for an unknown code, and
    // the last one wins both among equal codes and among equal members.
    std::array<Par<E>, N> pares;

    static constexpr std::size_t size() { return N; }
    constexpr bool completa() const
    {
        // Looks at the codes alone. A pair left out would have a null code and the member of
        // ordinal 0, which could pass for a real entry.
        for (const Par<E>& p : pares)
            if (!p.codigo) return false;
        return true;
    }
    // Every member from the first to `ultimo` has at least one pair.
    constexpr bool cobre(E ultimo) const
    {
        // Goes through the ordinals from 0 to ultimo inclusive, so it expects members without
        // gaps. The counter is a size_t and not the one-byte type of the enumeration, so it can't
        // wrap even if ultimo were 255.
        for (std::size_t m = 0; m <= std::size_t(ultimo); ++m) {
            bool achou = false;
            // Searches all pairs for each ordinal. With members 0, 2, 2 and ultimo 2 the round for
            // 1 finds nothing and the answer is false; extra members above ultimo don't matter.
            for (const Par<E>& p : pares) achou = achou || std::size_t(p.membro) == m;
            if (!achou) return false;
        }
        return true;
    }
};

// Builds a pair table from a braced list, its size taken from the list.
template <typename E, std::size_t N>
constexpr TabelaPares<E, N> pares(const Par<E> (&lista)[N])
{
    // The braces give each element a value before the copy loop, which constant evaluation needs
    // under rules that forbid uninitialised variables.
    TabelaPares<E, N> t{};
    // Copies pair by pair because a built-in array can't be assigned to a std::array. The order is
    // kept, and lerPar and escreverPar depend on it.
    for (std::size_t i = 0; i < N; ++i) t.pares[i] = lista[i];
    return t;
}

// Reading of a pair table: compared without regard to letter case, the last matching
// pair wins; a code not in the table gives ok false and the member of the first pair.
template <typename E, std::size_t N>
E lerPar(bool& ok, const QString& s, const TabelaPares<E, N>& t)
{
    // Cleared first, so a flag left true by an earlier call doesn't survive a miss.
    ok = false;
    // The result for an unknown code, so the choice of first pair sets the default. ok stays
    // false, which tells it from a real match on that pair. The table must have at least one pair.
    E r = t.pares[0].membro;
    // Runs to the end on purpose of the duplicate rule: for the pairs (A, "1"), (B, "1") the text
    // "1" gives B. The int-based StrToEnumerado would stop at A, so the two are not
    // interchangeable.
    for (const Par<E>& p : t.pares) {
        // Ignores letter case, unlike tentar: the code "SN" in a pair table would also be found by
        // "sn".
        if (QString::compare(s, QString::fromUtf8(p.codigo), Qt::CaseInsensitive) == 0) {
            r = p.membro;
            ok = true;
        }
    }
    return r;
}

// Writing of a pair table: the code of the last pair with the member; the empty text
// for a member without a pair.
template <typename E, std::size_t N>
QString escreverPar(E e, const TabelaPares<E, N>& t)
{
    // Starts from a valid text and not from null, so a member without a pair still gives fromUtf8
    // something to convert.
    const char* r = "";
    // For the pairs (A, "1"), (A, "01") the result is "01", while lerPar accepts both texts for A.
    // The preferred spelling of a member must therefore come last.
    for (const Par<E>& p : t.pares)
        if (p.membro == e) r = p.codigo;
    return QString::fromUtf8(r);
}

} // namespace FiscDFe::Tabelas
