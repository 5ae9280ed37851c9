/*
 * Checks the converters between enum members and their text codes. Each enum family is a row of
 * one table: its codes in ordinal order plus its converters, which small templates adapt from
 * differing enum types to plain int signatures. Two tests loop over that table, one for the round
 * trip of each code and one for the refusal of texts outside the list. The remaining tests use
 * literal cases for what the table cannot express: members sharing a code, event codes, and the
 * generic pair that works on lists given by the caller.
 */
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/engine/FiscDFeException.h"
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace FiscDFe::Conversao;

namespace {

// One converter family of a type, with its members' codes in ordinal order.
struct Familia
{
    // Must be spelled as the converters spell it, because it is compared with the text of their
    // exception.
    const char* tipo;
    // The position in this list is the ordinal, so no member may be skipped or reordered. An empty
    // entry stands for a member whose code is the empty string.
    QStringList codigos;
    std::function<QString(int)> toStr;                        // may be empty
    // If this one is set, strTo must be set too: both loops test only tryStr before they call
    // strTo, and calling an empty std::function throws std::bad_function_call.
    std::function<std::optional<int>(const QString&)> tryStr; // may be empty
    std::function<int(const QString&)> strTo;                 // may be empty
};

template <typename E>
std::function<QString(int)> w(QString (*f)(E))
{
    // Casts the list position to the enum, so E is deduced from the converter passed in and the
    // table rows need no explicit type.
    return [f](int i) { return f(E(i)); };
}
// Folds the success flag and the out member into one optional, so that a refusal can be compared
// with std::nullopt.
template <typename E>
std::function<std::optional<int>(const QString&)> t(bool (*f)(const QString&, E&))
{
    return [f](const QString& s) -> std::optional<int> {
        E e = E(0xEE); // a value no table has: shows the out member is untouched on failure
        if (f(s, e)) return int(e);
        // An EXPECT fits here because it records the failure and goes on; an ASSERT needs a
        // function returning void.
        EXPECT_EQ(int(e), 0xEE) << "out member written on failure";
        return std::nullopt;
    };
}
// Exceptions of the wrapped converter pass straight through, which mensagemDe relies on to read
// their message.
template <typename E>
std::function<int(const QString&)> r(E (*f)(const QString&))
{
    return [f](const QString& s) { return int(f(s)); };
}

QStringList cods(const char* s)
{
    // Empty parts are kept by split: "|1|0" gives "", "1", "0", so ordinal 0 has the empty code,
    // while a closing bar, as in the TOrigemMercadoria row, gives the last member the empty code.
    return QString::fromLatin1(s).split(QLatin1Char('|'));
}

const std::vector<Familia>& familias()
{
    // Built once, at the first call, and shared by the tests through a const reference. An empty
    // pair of braces marks a converter that the row does not exercise, and the loops skip it.
    static const std::vector<Familia> f = {
        {"TFiscTipoImpressao", cods("0|1|2|3|4|5|6"), w(TpImpToStr), t(TryStrToTpImp), r(StrToTpImp)},
        {"TFiscTipoEmissao", cods("1|2|3|4|5|6|7|8|9"), {}, t(TryStrToTpEmis), r(StrToTpEmis)},
        {"TFiscTipoAmbiente", cods("1|2"), w(TipoAmbienteToStr), t(TryStrToTipoAmbiente), r(StrToTipoAmbiente)},
        {"TFiscProcessoEmissao", cods("0|1|2|3|4"), w(procEmiToStr), t(TryStrToprocEmi), r(StrToprocEmi)},
        {"TModal", cods("01|02|03|04|05|06"), w(TpModalToStr), t(TryStrToTpModal), r(StrToTpModal)},
        {"TIndicador", cods("1|0"), w(TIndicadorToStr), t(TryStrToTIndicador), r(StrToTIndicador)},
        {"TIndicadorEx", cods("|1|0"), w(TIndicadorExToStr), t(TryStrToTIndicadorEx), r(StrToTIndicadorEx)},
        {"TTipoNFe", cods("0|1"), w(tpNFToStr), {}, {}},
        {"TOrigemMercadoria", cods("0|1|2|3|4|5|6|7|8|9|"), w(OrigToStr), {}, {}},
        {"TCSOSNIcms", cods("|101|102|103|201|202|203|300|400|500|900"), w(CSOSNIcmsToStr), {}, {}},
        {"TCSTPis",
         cods("01|02|03|04|05|06|07|08|09|49|50|51|52|53|54|55|56|60|61|62|63|64|65|66|67|70|71|72|73|74|75|98|99"),
         w(CSTPISToStr),
         {},
         {}},
        {"TCSTCofins",
         cods("01|02|03|04|05|06|07|08|09|49|50|51|52|53|54|55|56|60|61|62|63|64|65|66|67|70|71|72|73|74|75|98|99"),
         w(CSTCOFINSToStr),
         {},
         {}},
        {"TTipoRodado", cods("00|01|02|03|04|05|06"), w(TpRodadoToStr), t(TryStrToTpRodado), r(StrToTpRodado)},
        {"TTipoCarroceria", cods("00|01|02|03|04|05"), w(TpCarroceriaToStr), t(TryStrToTpCarroceria),
         r(StrToTpCarroceria)},
        {"TtpIntegra", cods("|1|2"), w(tpIntegraToStr), {}, {}},
        {"TUnidTransp", cods("1|2|3|4|5|6|7"), w(UnidTranspToStr), t(TryStrToUnidTransp), r(StrToUnidTransp)},
        {"TUnidCarga", cods("1|2|3|4"), w(UnidCargaToStr), t(TryStrToUnidCarga), r(StrToUnidCarga)},
        {"TtpProp", cods("0|1|2"), w(TpPropToStr), t(TryStrToTpProp), r(StrToTpProp)},
        {"TUnidMed", cods("00|01|02|03|04|05"), w(UnidMedToStr), t(TryStrToUnidMed), r(StrToUnidMed)},
        {"TTipoNavegacao", cods("0|1"), w(TpNavegacaoToStr), t(TryStrToTpNavegacao), r(StrToTpNavegacao)},
        {"TindIEDest", cods("1|2|9"), w(indIEDestToStr), t(TryStrToindIEDest), r(StrToindIEDest)},
        {"TRegTribISSQN", cods("1|2|3|4|5|6|0"), w(RegTribISSQNToStr), {}, {}},
        {"TindIncentivo", cods("1|2"), w(indIncentivoToStr), {}, {}},
        {"TtpEnteGov", cods("|1|2|3|4|5|6"), w(tpEnteGovToStr), t(TryStrTotpEnteGov), r(StrTotpEnteGov)},
        {"TtpOperGov", cods("|1|2|3|4"), w(tpOperGovToStr), t(TryStrTotpOperGov), r(StrTotpOperGov)},
        {"TCSTIBSCBS", cods("|000|010|011|200|220|221|222|400|410|510|515|550|620|800|810|811|820|830"),
         w(CSTIBSCBSToStr), t(TryStrToCSTIBSCBS), r(StrToCSTIBSCBS)},
        {"TcCredPres", cods("|01|02|03|04|05|06|07|08|09|10|11|12|13"), w(cCredPresToStr), t(TryStrTocCredPres),
         r(StrTocCredPres)},
        {"TIndAceitacao", cods("0|1"), w(indAceitacaoToStr), t(TryStrToIndAceitacao), r(StrToIndAceitacao)},
        {"TtpALCZFMCBS", cods("1|2"), w(tpALCZFMCBSToStr), t(TryStrTotpALCZFMCBS), r(StrTotpALCZFMCBS)},
    };
    return f;
}

QString mensagemDe(const std::function<int(const QString&)>& f, const QString& s)
{
    // Only EFiscException and its descendants are turned into text; another exception type leaves
    // this helper and fails the test.
    try {
        f(s);
    } catch (const EFiscException& e) {
        return e.Message();
    }
    // Returned when nothing was thrown. It equals no expected message, so a missing exception
    // shows up as a failed comparison.
    return QStringLiteral("<não levantou>");
}

} // namespace

TEST(FiscConversao, CadaMembroTemSeuCodigoERetorna)
{
    for (const Familia& f : familias()) {
        // Adds the type name to failures inside the loop body; without it a failing index could
        // not be tied to a family.
        SCOPED_TRACE(f.tipo);
        for (int i = 0; i < f.codigos.size(); ++i) {
            if (f.toStr) {
                EXPECT_EQ(f.toStr(i), f.codigos.at(i)) << "membro " << i;
            }
            if (f.tryStr) {
                // Ordinal and code are separate things: in TIndicador, with codes "1|0", the text
                // "0" must read back as ordinal 1.
                EXPECT_EQ(f.tryStr(f.codigos.at(i)), std::optional<int>(i))
                    << "código " << f.codigos.at(i).toStdString();
                EXPECT_EQ(f.strTo(f.codigos.at(i)), i);
            }
        }
    }
}

TEST(FiscConversao, CodigoDesconhecidoLevantaComNomeDoTipo)
{
    for (const Familia& f : familias()) {
        // Rows with no reader have an empty strTo as well, so they must be left out before either
        // is called.
        if (!f.tryStr) continue;
        SCOPED_TRACE(f.tipo);
        // A null QString compares equal to an empty one, so this finds the "" entries that cods
        // produced.
        const bool temVazio = f.codigos.contains(QString());
        // Exact comparison: no trimming, no case folding; a code outside the table.
        QStringList ruins = {QStringLiteral("999"), QStringLiteral(" ") + f.codigos.last(),
                             f.codigos.last() + QStringLiteral(" "), QStringLiteral("x")};
        // The empty text is bad input only where no member has it as its code; the other families
        // are checked for it at the end of the loop.
        if (!temVazio) ruins << QString();
        for (const QString& s : ruins) {
            EXPECT_EQ(f.tryStr(s), std::nullopt) << "'" << s.toStdString() << "'";
            // The message ends with the input exactly as given, spaces included. For
            // TFiscTipoAmbiente the input " 2" therefore leaves two spaces after the colon.
            EXPECT_EQ(mensagemDe(f.strTo, s),
                      QStringLiteral("Valor string inválido para ") + QLatin1String(f.tipo) + QStringLiteral(": ") + s);
        }
        if (temVazio) {
            // Ordinal 0 is right for the rows that get here: TOrigemMercadoria, whose empty code
            // comes last, has no reader and was skipped above.
            EXPECT_EQ(f.tryStr(QString()), std::optional<int>(0)) << "o código vazio é o primeiro membro";
        }
    }
}

TEST(FiscConversao, ExemplosDasTabelas)
{
    // The loops know only ordinals. These cases name the enum constants, so they tie a given
    // constant to its code and would show an enum and a table that had shifted together.
    EXPECT_EQ(TipoAmbienteToStr(TFiscTipoAmbiente::taHomologacao), "2");
    EXPECT_EQ(StrToTipoAmbiente("2"), TFiscTipoAmbiente::taHomologacao);
    EXPECT_EQ(mensagemDe(r(StrToTipoAmbiente), "3"), "Valor string inválido para TFiscTipoAmbiente: 3");
    EXPECT_EQ(mensagemDe(r(StrToCSTIBSCBS), "999"), "Valor string inválido para TCSTIBSCBS: 999");
    EXPECT_EQ(StrToTpEmis("9"), TFiscTipoEmissao::teOffLine);
    EXPECT_EQ(TIndicadorToStr(TIndicador::tiSim), "1");
    EXPECT_EQ(RegTribISSQNToStr(TRegTribISSQN::RTISSNenhum), "0");
    EXPECT_EQ(StrToCSTIBSCBS(""), TCSTIBSCBS::cstNenhum);
}

// Written codes are not unique here, so a round trip can change the member: cstPart10 is written
// "10", and "10" reads back as cst10. That is why this type has its own table with a separate
// column for the member read.
TEST(FiscConversao, CSTICMSEscritaELeituraDiferem)
{
    struct Caso
    {
        TCSTIcms membro;
        const char* escrito;
        TCSTIcms lidoDeVolta; // what the written code reads back as
    };
    using C = TCSTIcms;
    const Caso casos[] = {
        {C::cstVazio, "", C::cstVazio},      {C::cst00, "00", C::cst00},         {C::cst10, "10", C::cst10},
        {C::cst20, "20", C::cst20},          {C::cst30, "30", C::cst30},         {C::cst40, "40", C::cst40},
        {C::cst41, "41", C::cst41},          {C::cst45, "45", C::cst45},         {C::cst50, "50", C::cst50},
        {C::cst51, "51", C::cst51},          {C::cst60, "60", C::cst60},         {C::cst70, "70", C::cst70},
        {C::cst80, "80", C::cst80},          {C::cst81, "81", C::cst81},         {C::cst90, "90", C::cst90},
        {C::cstICMSOutraUF, "90", C::cst90}, {C::cstICMSSN, "SN", C::cstICMSSN}, {C::cstPart10, "10", C::cst10},
        {C::cstPart90, "90", C::cst90},      {C::cstRep41, "41", C::cst41},      {C::cstRep60, "60", C::cst60},
        {C::cst02, "02", C::cst02},          {C::cst15, "15", C::cst15},         {C::cst53, "53", C::cst53},
        {C::cst61, "61", C::cst61},          {C::cst01, "01", C::cst01},         {C::cst12, "12", C::cst12},
        {C::cst13, "13", C::cst13},          {C::cst14, "14", C::cst14},         {C::cst21, "21", C::cst21},
        {C::cst72, "72", C::cst72},          {C::cst73, "73", C::cst73},         {C::cst74, "74", C::cst74},
        {C::cstPart20, "20", C::cst20},
    };
    // Ties the number of rows to the enum: cstPart20 is the last ordinal covered, so a member
    // inserted before it stops the build until a row is added. One appended after it would go
    // unnoticed.
    static_assert(std::size(casos) == std::size_t(C::cstPart20) + 1);
    for (const Caso& c : casos) {
        EXPECT_EQ(CSTICMSToStr(c.membro), QLatin1String(c.escrito)) << int(c.membro);
        EXPECT_EQ(StrToCSTICMS(QLatin1String(c.escrito)), c.lidoDeVolta) << c.escrito;
    }
    // Codes only the reading array has.
    const std::pair<const char*, C> leitura[] = {{"91", C::cstICMSOutraUF}, {"10part", C::cstPart10},
                                                 {"90part", C::cstPart90},  {"41rep", C::cstRep41},
                                                 {"60rep", C::cstRep60},    {"20part", C::cstPart20}};
    // For these members the suffixed text is the way back from a string: "10part" gives cstPart10
    // where "10" gives cst10, although writing gives "10" for both.
    for (const auto& [codigo, membro] : leitura) EXPECT_EQ(StrToCSTICMS(QLatin1String(codigo)), membro) << codigo;
    // Starts as a real member, so that the check after the refused read can show it was left
    // alone. Reading is case-sensitive: "SN" is accepted and "sn" is not.
    C fora = C::cst74;
    EXPECT_FALSE(TryStrToCSTICMS("sn", fora));
    EXPECT_EQ(fora, C::cst74);
    EXPECT_EQ(mensagemDe(r(StrToCSTICMS), "sn"), "Valor string inválido para TCSTIcms: sn");
}

TEST(FiscConversao, EventosESufixoCSOSN)
{
    using T = TFiscTipoEvento;
    EXPECT_EQ(TpEventoToStr(T::teNaoMapeado), "-99999");
    EXPECT_EQ(TpEventoToStr(T::teCCe), "110110");
    EXPECT_EQ(TpEventoToStr(T::teCancelamento), "110111");
    // Two events share the code 110112, so the code alone cannot tell teEncerramento from
    // teCancSubst.
    EXPECT_EQ(TpEventoToStr(T::teEncerramento), "110112");
    EXPECT_EQ(TpEventoToStr(T::teCancSubst), "110112");
    EXPECT_EQ(TpEventoToStr(T::teCTeAutorizado), "000000");
    EXPECT_EQ(TpEventoToStr(T::teManifDestOperNaoRealizada), "210240");
    EXPECT_EQ(TpEventoToStr(T::teAtualizacaoDataPrevisaoEntrega), "112150");
    EXPECT_EQ(TpEventoToStr(T::teCancVinculoPgto), "110301");
    // Starts at 1 because the unmapped member has the code "-99999", which is six characters long
    // but not all digits. The upper bound is teCancVinculoPgto; a member added after it needs the
    // bound moved.
    for (int i = 1; i <= int(T::teCancVinculoPgto); ++i) {
        const QString c = TpEventoToStr(T(i));
        EXPECT_EQ(c.size(), 6) << i;
        EXPECT_TRUE(std::all_of(c.begin(), c.end(), [](QChar ch) { return ch.isDigit(); })) << i;
    }

    using S = TCSOSNIcms;
    // Several members fall into one group: 103, 300 and 400 give "102", and 203 gives "202". The
    // result therefore cannot be turned back into the member.
    const std::pair<S, const char*> sufixos[] = {{S::csosnVazio, ""},  {S::csosn101, "101"}, {S::csosn102, "102"},
                                                 {S::csosn103, "102"}, {S::csosn201, "201"}, {S::csosn202, "202"},
                                                 {S::csosn203, "202"}, {S::csosn300, "102"}, {S::csosn400, "102"},
                                                 {S::csosn500, "500"}, {S::csosn900, "900"}};
    for (const auto& [m, s] : sufixos) EXPECT_EQ(CSOSNToStrTagPos(m), QLatin1String(s)) << int(m);
}

TEST(FiscConversao, GenericoPrimeiroAcertoSemDiferencaDeCaixa)
{
    bool ok = true;
    // Repeated codes: the first entry wins (unlike the flag-returning unit).
    EXPECT_EQ(StrToEnumerado(ok, "0", {"0", "1", "0"}, QList<int>{7, 8, 9}), 7);
    EXPECT_TRUE(ok);
    // The generic reader ignores case, unlike the typed converters above, which refuse "sn".
    EXPECT_EQ(StrToEnumerado(ok, "sn", {"SN"}, QList<int>{4}), 4);
    EXPECT_TRUE(ok);
    // On failure the first member of the list is returned with ok set to false. The 5 here is also
    // what "0" would give, so only the flag tells a match from a fallback.
    EXPECT_EQ(StrToEnumerado(ok, "x", {"0", "1"}, QList<int>{5, 6}), 5);
    EXPECT_FALSE(ok);
    // Spaces are not trimmed: the 3 is the fallback, as the false flag shows.
    EXPECT_EQ(StrToEnumerado(ok, " 0", {"0"}, QList<int>{3}), 3);
    EXPECT_FALSE(ok);
    // Writing: the last pair with the member; absent member gives the empty text.
    EXPECT_EQ(EnumeradoToStr(7, {"0", "1", "3"}, QList<int>{7, 8, 7}), "3");
    // Not finding the member is not reported by a flag; the empty text is the only sign.
    EXPECT_EQ(EnumeradoToStr(9, {"0"}, QList<int>{7}), "");
    // Typed form.
    EXPECT_EQ(
        StrToEnumerado(ok, "1", {"0", "1"}, QList<TRegTrib>{TRegTrib::RTRegimeNormal, TRegTrib::RTSimplesNacional}),
        TRegTrib::RTSimplesNacional);
}
