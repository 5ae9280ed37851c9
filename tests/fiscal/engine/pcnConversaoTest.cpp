/*
 * Checks the conversions between enum members and the codes used in fiscal documents. Plain pairs
 * run through one table and one round-trip loop, while enums whose reading and writing differ have
 * tests of their own. Readers report an unknown code through a bool and still return a fallback
 * member, so both results are checked; the schema reader throws instead. The event readers live in
 * a registry that outlasts a single call, which is why their test runs in a fixture that empties
 * it.
 */
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/pcnConversao.h"
#include "tests/support/fiscal/ParesConversao.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pcnConversao;

namespace {

using Par = testsupport::ParConversao;
using testsupport::emOrdem;

// Adapts a member-to-text function to the common form kept in toStr, so that one table can hold
// functions over different enum types.
template <typename F>
auto w(F f)
{
    return testsupport::paraTexto(f);
}
// The opposite direction: adapts a reader that sets a flag, for the strTo slot.
template <typename F>
auto r(F f)
{
    return testsupport::deTexto(f);
}

// One flag-returning pair: the list of (member, code) and the member an unknown code gives.
const std::vector<Par>& pares()
{
    // Each row holds the type name, the (ordinal, code) list, the ordinal expected for an unknown
    // code, the writer and the reader. An empty piece between bars stands for a member whose code
    // is empty text. TRegTribISSQN spells out its ordinals because member 6 has code "0" and is
    // also its fallback, where the other rows fall back to 0. TSituacaoDFe has no writer, so only
    // its reading is checked.
    static const std::vector<Par> p = {
        {"TFiscTipoImpressao", emOrdem("0|1|2|3|4|5|6"), 0, w(TpImpToStr), r(StrToTpImp)},
        {"TFiscTipoEmissao", emOrdem("1|2|3|4|5|6|7|8|9"), 0, w(TpEmisToStr), r(StrToTpEmis)},
        {"TFiscTipoAmbiente", emOrdem("1|2"), 0, w(TpAmbToStr), r(StrToTpAmb)},
        {"TFiscProcessoEmissao", emOrdem("0|1|2|3|4"), 0, w(procEmiToStr), r(StrToprocEmi)},
        {"TOrigemMercadoria", emOrdem("0|1|2|3|4|5|6|7|8|9|"), 0, w(OrigToStr), r(StrToOrig)},
        {"TCSOSNIcms", emOrdem("|101|102|103|201|202|203|300|400|500|900"), 0, w(CSOSNIcmsToStr), r(StrToCSOSNIcms)},
        {"TCSTPis",
         emOrdem("01|02|03|04|05|06|07|08|09|49|50|51|52|53|54|55|56|60|61|62|63|64|65|66|67|70|71|72|73|74|75|98|99"),
         0, w(CSTPISToStr), r(StrToCSTPIS)},
        {"TCSTCofins",
         emOrdem("01|02|03|04|05|06|07|08|09|49|50|51|52|53|54|55|56|60|61|62|63|64|65|66|67|70|71|72|73|74|75|98|99"),
         0, w(CSTCOFINSToStr), r(StrToCSTCOFINS)},
        {"TTipoRodado", emOrdem("00|01|02|03|04|05|06"), 0, w(TpRodadoToStr), r(StrToTpRodado)},
        {"TTipoCarroceria", emOrdem("00|01|02|03|04|05"), 0, w(TpCarroceriaToStr), r(StrToTpCarroceria)},
        {"TRegTribISSQN",
         {{6, "0"}, {0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}, {4, "5"}, {5, "6"}},
         6,
         w(RegTribISSQNToStr),
         r(StrToRegTribISSQN)},
        {"TindRatISSQN", {{0, "S"}, {1, "N"}}, 0, w(indRatISSQNToStr), r(StrToindRatISSQN)},
        {"TindRegra", {{0, "A"}, {1, "T"}}, 0, w(indRegraToStr), r(StrToindRegra)},
        {"TCodigoMP",
         {{0, "01"},
          {1, "02"},
          {2, "03"},
          {3, "04"},
          {4, "05"},
          {5, "10"},
          {6, "11"},
          {7, "12"},
          {8, "13"},
          {9, "15"},
          {10, "16"},
          {11, "17"},
          {12, "18"},
          {13, "19"},
          {14, "90"},
          {15, "99"}},
         0,
         w(CodigoMPToStr),
         r(StrToCodigoMP)},
        {"TUnidTransp", emOrdem("1|2|3|4|5|6|7"), 0, w(UnidTranspToStr), r(StrToUnidTransp)},
        {"TUnidCarga", emOrdem("1|2|3|4"), 0, w(UnidCargaToStr), r(StrToUnidCarga)},
        {"TindIEDest", emOrdem("1|2|9"), 0, w(indIEDestToStr), r(StrToindIEDest)},
        {"TindIncentivo", emOrdem("1|2"), 0, w(indIncentivoToStr), r(StrToindIncentivo)},
        {"TtpProp", emOrdem("0|1|2"), 0, w(TpPropToStr), r(StrToTpProp)},
        {"TUnidMed", emOrdem("00|01|02|03|04|05"), 0, w(UnidMedToStr), r(StrToUnidMed)},
        {"TSituacaoDFe", emOrdem("1|2|3|4"), 0, {}, r(StrToSituacaoDFe)},
        {"TModal", emOrdem("01|02|03|04|05|06"), 0, w(TpModalToStr), r(StrToTpModal)},
        {"TTipoNavegacao", emOrdem("0|1"), 0, w(TpNavegacaoToStr), r(StrToTpNavegacao)},
        {"TtpIntegra", emOrdem("|1|2"), 0, w(tpIntegraToStr), r(StrTotpIntegra)},
        {"TIndicador", emOrdem("1|0"), 0, w(TIndicadorToStr), r(StrToTIndicador)},
        {"TIndicadorEx", emOrdem("|1|0"), 0, w(TIndicadorExToStr), r(StrToTIndicadorEx)},
        {"TTipoNFe", emOrdem("0|1"), 0, w(tpNFToStr), r(StrToTpNF)},
    };
    return p;
}

} // namespace

TEST(pcnConversao, ParesIdaEVolta)
{
    for (const Par& p : pares()) {
        SCOPED_TRACE(p.tipo);
        // Records whether the type has a member with an empty code, since empty text is then a
        // known code and the last check must be skipped.
        bool temVazio = false;
        for (const auto& [membro, codigo] : p.lista) {
            temVazio = temVazio || codigo.isEmpty();
            // An empty std::function is false here; calling it would throw.
            if (p.toStr) {
                EXPECT_EQ(p.toStr(membro), codigo) << "membro " << membro;
            }
            // The flag starts at the opposite of what is expected, so a reader that forgets to set
            // it fails the test.
            bool ok = false;
            EXPECT_EQ(p.strTo(ok, codigo), membro) << codigo.toStdString();
            EXPECT_TRUE(ok) << codigo.toStdString();
            ok = false;
            // Matters for codes with letters, such as "S" and "N" of TindRatISSQN; digits are
            // unchanged by toLower.
            EXPECT_EQ(p.strTo(ok, codigo.toLower()), membro) << "sem diferença de caixa";
            EXPECT_TRUE(ok);
        }
        // None of these is in a list of the table. " 1" also shows that readers do not trim,
        // because "1" alone is a valid code for many of the types.
        for (const QString& ruim : {QStringLiteral("zz"), QStringLiteral(" 1"), QStringLiteral("999")}) {
            bool ok = true;
            EXPECT_EQ(p.strTo(ok, ruim), p.desconhecido) << ruim.toStdString();
            EXPECT_FALSE(ok) << ruim.toStdString();
        }
        if (!temVazio) {
            bool ok = true;
            EXPECT_EQ(p.strTo(ok, QString()), p.desconhecido);
            EXPECT_FALSE(ok);
        }
    }
}

// TCSTIcms is kept out of the table because its writer is not the inverse of its reader and some
// members have no code at all.
TEST(pcnConversao, CSTICMSListaPropria)
{
    using C = TCSTIcms;
    bool ok = false;
    EXPECT_EQ(StrToCSTICMS(ok, "sn"), C::cstICMSSN);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCSTICMS(ok, "91"), C::cstICMSOutraUF);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCSTICMS(ok, "20PART"), C::cstPart20);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCSTICMS(ok, "01"), C::cstVazio); // cst01 is not in this list
    EXPECT_FALSE(ok);
    // These members exist in the enum but have no entry in the conversion list, so both the code
    // and the description are empty text, with no error raised.
    for (C fora : {C::cst01, C::cst12, C::cst13, C::cst14, C::cst21, C::cst72, C::cst73, C::cst74}) {
        EXPECT_EQ(CSTICMSToStr(fora), "") << int(fora);
        EXPECT_EQ(CSTICMSToDescricao(fora), "") << int(fora);
    }
    // Writing loses the distinction that reading makes: "20PART" reads as cstPart20 but is written
    // as "20", and "91" reads as cstICMSOutraUF but is written as "90".
    EXPECT_EQ(CSTICMSToStr(C::cstPart20), "20");
    EXPECT_EQ(CSTICMSToStr(C::cstICMSOutraUF), "90");
    EXPECT_EQ(CSTICMSToStr(C::cst61), "61");
    EXPECT_EQ(CSTICMSToDescricao(C::cst81), "81 - ICMS DEVIDO À OUTRA UF");
    EXPECT_EQ(CSTICMSToDescricao(C::cstVazio), "VAZIO");
}

// RTRegimeNormal has two codes, "0" and "3". Both are read, but only the later one, "3", is
// written.
TEST(pcnConversao, UltimoParVence)
{
    bool ok = false;
    EXPECT_EQ(RegTribToStr(TRegTrib::RTRegimeNormal), "3");
    EXPECT_EQ(RegTribToStr(TRegTrib::RTSimplesNacional), "1");
    EXPECT_EQ(StrToRegTrib(ok, "0"), TRegTrib::RTRegimeNormal);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToRegTrib(ok, "3"), TRegTrib::RTRegimeNormal);
    EXPECT_TRUE(ok);
    // The fallback is the same member that "0" and "3" give, so only the flag tells an unknown
    // code from a real one.
    EXPECT_EQ(StrToRegTrib(ok, "2"), TRegTrib::RTRegimeNormal);
    EXPECT_FALSE(ok);

    // Generic: repeated codes give the last entry; unknown gives entry 0 whatever its ordinal.
    EXPECT_EQ(StrToEnumerado(ok, "0", {"0", "1", "0"}, QList<int>{7, 8, 9}), 9);
    EXPECT_EQ(StrToEnumerado(ok, "x", {"0", "1"}, QList<int>{5, 2}), 5);
    EXPECT_FALSE(ok);
    // With no entries there is no first value to fall back on, so the result is -1.
    EXPECT_EQ(StrToEnumerado(ok, "x", {}, QList<int>{}), -1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(EnumeradoToStr2(2, {"a", "b", "c"}), "c");
    // An index past the end of the list gives empty text rather than an out-of-range access; the
    // last valid index here is 2.
    EXPECT_EQ(EnumeradoToStr2(3, {"a", "b", "c"}), "");
}

TEST(pcnConversao, Descricoes)
{
    EXPECT_EQ(CodigoMPToDescricao(TCodigoMP::mpPagamentoInstantaneo), "Pagamento Instantâneo (PIX)");
    EXPECT_EQ(CodigoMPToDescricao(TCodigoMP::mpCartaodeCredito), "Cartão de Crédito");
    EXPECT_EQ(CodigoMPToDescricao(TCodigoMP::mpOutros), "Outros");
    EXPECT_EQ(TpModalToDescricao(TModal::mdAquaviario), "AQUAVIÁRIO");
    EXPECT_EQ(UnidMedToDescricao(TUnidMed::uUNIDADE), "UND");
    EXPECT_EQ(UnidMedToDescricao(TUnidMed::uLITROS), "LT");

    using T = TFiscTipoEvento;
    // The description is not simply the member name without its prefix: teCancSubst gives
    // CancelamentoPorSubstituicao. The last two members have none and give empty text.
    const std::pair<T, const char*> casos[] = {
        {T::teCCe, "CCe"},
        {T::teCancelamento, "Cancelamento"},
        {T::teManifDestCiencia, "ManifDestCiencia"},
        {T::teautorizadoRedespIntermed, "AutorizadoRedespIntermed"},
        {T::teCancSubst, "CancelamentoPorSubstituicao"},
        {T::teVinculoPgto, "VinculoPagamento"},
        {T::teCancVinculoPgto, "CancVinculoPgto"},
        {T::teNaoMapeado, "NaoMapeado"},
        {T::teComprEntrega, ""},
        {T::teInsucessoEntregaNFe, ""},
    };
    for (const auto& [t, d] : casos) EXPECT_EQ(TpEventoToDescStr(t), QLatin1String(d)) << int(t);
    // Counts the members without a description over every ordinal from 0 to teCancVinculoPgto.
    // Giving one of them a text, or adding a member without one inside this range, changes the 11.
    int semDescricao = 0;
    for (int i = 0; i <= int(T::teCancVinculoPgto); ++i) semDescricao += TpEventoToDescStr(T(i)).isEmpty() ? 1 : 0;
    EXPECT_EQ(semDescricao, 11);
    EXPECT_EQ(TpEventoToStr(T::teCancSubst), "110112");
}

// Runs all 27 federative units both ways, so a swapped pair of codes fails in each direction.
TEST(pcnConversao, Estados)
{
    const std::pair<const char*, int> ufs[] = {
        {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53}, {"ES", 32}, {"GO", 52},
        {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
        {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};
    for (const auto& [uf, c] : ufs) {
        EXPECT_EQ(UFtoCUF(QLatin1String(uf)), c) << uf;
        EXPECT_EQ(CUFtoUF(c), QLatin1String(uf)) << c;
    }
    // Unlike the code readers above, this lookup is case sensitive; like them, it does not trim.
    // Anything unmatched gives -1.
    EXPECT_EQ(UFtoCUF("sp"), -1);
    EXPECT_EQ(UFtoCUF(" SP"), -1);
    EXPECT_EQ(UFtoCUF("EX"), -1);
    EXPECT_EQ(CUFtoUF(99), "");
    // ValidarCUF accepts 91 as a state code, yet no abbreviation belongs to it, so a valid code
    // can still give empty text here.
    EXPECT_EQ(CUFtoUF(91), "");
}

// The name is cut at the underscore, given the prefix "sch" if it lacks one, and matched without
// regard to case: "resNFe_v1.01.xsd" becomes "resNFe", then schresNFe.
TEST(pcnConversao, SchemaDFe)
{
    EXPECT_EQ(StrToSchemaDFe("resNFe_v1.01.xsd"), TSchemaDFe::schresNFe);
    EXPECT_EQ(StrToSchemaDFe("procEventoNFe_v1.00.xsd"), TSchemaDFe::schprocEventoNFe);
    EXPECT_EQ(StrToSchemaDFe("RESNFE"), TSchemaDFe::schresNFe);
    EXPECT_EQ(StrToSchemaDFe("schprocMDFe"), TSchemaDFe::schprocMDFe);
    EXPECT_EQ(StrToSchemaDFe("procCTeSimp_v4.00.xsd"), TSchemaDFe::schprocCTeSimp);
    // Caught by hand so that the message can be compared; it quotes the name after cutting and
    // prefixing. FAIL makes a call that returns normally an error.
    try {
        StrToSchemaDFe("resOutro_v1.00.xsd");
        FAIL() << "não levantou";
    } catch (const EFiscException& e) {
        EXPECT_EQ(e.Message(), "\"schresOutro\" não é um valor TSchemaDFe válido.");
    }
}

namespace {

// Both readers know the same code, 110111, but return different members, so the result reveals
// which reader was called.
TFiscTipoEvento leitorNFe(bool& ok, const QString& s)
{
    ok = s == QLatin1String("110111");
    return ok ? TFiscTipoEvento::teCancelamento : TFiscTipoEvento::teNaoMapeado;
}

TFiscTipoEvento leitorCTe(bool& ok, const QString& s)
{
    ok = s == QLatin1String("110111");
    return ok ? TFiscTipoEvento::teCTeCancelado : TFiscTipoEvento::teNaoMapeado;
}

// Clears the reader registry on both sides of the test: before, so that readers registered earlier
// do not win over these, and after, so that these do not reach later tests.
struct RegistroLimpo : ::testing::Test
{
    void SetUp() override { LimparRegistroStrToTpEventoDFe(); }
    void TearDown() override { LimparRegistroStrToTpEventoDFe(); }
};

} // namespace

TEST_F(RegistroLimpo, LeitorPorTipoDeDocumento)
{
    RegisterStrToTpEventoDFe(leitorNFe, "NFe");
    RegisterStrToTpEventoDFe(leitorCTe, "CTe");
    // A second reader under a known kind, in any case, is ignored.
    RegisterStrToTpEventoDFe(leitorCTe, "NFE");

    bool ok = false;
    // teCancelamento proves that the first NFe reader stayed: had the later registration replaced
    // it, teCTeCancelado would come back.
    EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "nfe"), TFiscTipoEvento::teCancelamento);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "CTE"), TFiscTipoEvento::teCTeCancelado);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToTpEventoDFe(ok, "999999", "NFe"), TFiscTipoEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
    // Set to true again because a kind without a reader must clear the flag itself; no reader runs
    // to do it.
    ok = true;
    EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "MDFe"), TFiscTipoEvento::teNaoMapeado);
    EXPECT_FALSE(ok);

    // After clearing, even a kind that worked above is unknown.
    LimparRegistroStrToTpEventoDFe();
    EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "NFe"), TFiscTipoEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
}
