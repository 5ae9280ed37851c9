/*
 * Checks the conversions between enum members and the codes of the invoice layout, in both
 * directions. Lenient pairs report an unknown code through an ok flag and return a fallback
 * member, while raising pairs throw EFiscException. The lenient pairs are rows of one table, from
 * which two helpers also work out the expected results, so covering another pair takes a row and
 * no new test. Further tests pin the special cases, the descriptive texts, and the mappings
 * between versions, services and schemas.
 */
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"
#include "tests/support/fiscal/ParesConversao.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace pcnConversaoNFe;

namespace {

using Par = testsupport::ParConversao;
using testsupport::emOrdem;

// Wraps a typed writer so that it takes the member as an int. Converters of different enum types
// can then sit in the same table.
template <typename F>
auto w(F f)
{
    return testsupport::paraTexto(f);
}
// The counterpart for readers: the wrapped function takes the ok flag and the code and gives the
// member back as an int.
template <typename F>
auto r(F f)
{
    return testsupport::deTexto(f);
}

// Codes in order, with the "no value" 255 and its empty code at the end.
std::vector<std::pair<int, QString>> comNenhum(const char* codigos)
{
    // Members are numbered by position, so "1|2" gives 0 for "1" and 1 for "2". The extra member
    // 255 does not continue that numbering and has to be appended by hand.
    auto l = emOrdem(codigos);
    l.emplace_back(255, QString());
    return l;
}

// One table pair: its (member, code) list as the layout gives it and the member an unknown
// code reads as. Members and codes may repeat: writing takes the last pair of a member,
// reading the last pair of a code.
const std::vector<Par>& pares()
{
    // Built on the first call and kept. A bar at the start or end of a code list gives the first
    // or last member an empty code. The number after the list is the fallback for unknown codes;
    // it is 0 except for TpcnCRT (2) and TpcnIndicadorTotal (1). Empty braces mean the row has no
    // reader, and the test then skips the reading checks. TpcnCRT lists member 2 twice, so that
    // both "" and "3" read as 2.
    static const std::vector<Par> p = {
        {"TpcnDeterminacaoBaseIcms", emOrdem("0|1|2|3|"), 0, w(modBCToStr), r(StrTomodBC)},
        {"TpcnDeterminacaoBaseIcmsST", comNenhum("0|1|2|3|4|5|6"), 0, w(modBCSTToStr), r(StrTomodBCST)},
        {"TpcnMotivoDesoneracaoICMS", comNenhum("1|2|3|4|5|6|7|8|9|10|11|12|16|90"), 0, w(motDesICMSToStr),
         r(StrTomotDesICMS)},
        {"TpcnCstIpi", emOrdem("00|49|50|99|01|02|03|04|05|51|52|53|54|55"), 0, w(CSTIPIToStr), r(StrToCSTIPI)},
        {"TpcnIndicadorProcesso", emOrdem("0|1|2|3|4|9"), 0, w(indProcToStr), r(StrToindProc)},
        {"TpcnCRT", {{2, ""}, {0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}}, 2, w(CRTToStr), r(StrToCRT)},
        {"TpcnIndicadorTotal", {{1, "0"}, {0, "1"}}, 1, w(indTotToStr), r(StrToindTot)},
        {"TpcnECFModRef", emOrdem("|2B|2C|2D"), 0, w(ECFModRefToStr), r(StrToECFModRef)},
        {"TpcnISSQNcSitTrib", emOrdem("|N|R|S|I"), 0, w(ISSQNcSitTribToStr), r(StrToISSQNcSitTrib)},
        {"TpcnDestinoOperacao", emOrdem("1|2|3"), 0, w(DestinoOperacaoToStr), r(StrToDestinoOperacao)},
        {"TpcnConsumidorFinal", emOrdem("0|1"), 0, w(ConsumidorFinalToStr), r(StrToConsumidorFinal)},
        {"TpcnPresencaComprador", emOrdem("0|1|2|3|4|5|9"), 0, w(PresencaCompradorToStr), r(StrToPresencaComprador)},
        {"TpcnFormaPagamento", emOrdem("01|02|03|04|05|10|11|12|13|14|15|16|17|18|19|90|98|99|20|21|22|91|23|24"), 0,
         w(FormaPagamentoToStr), r(StrToFormaPagamento)},
        {"TpcnBandeiraCartao",
         comNenhum("01|02|03|04|05|06|07|08|09|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27|99"), 0,
         w(BandeiraCartaoToStr), r(StrToBandeiraCartao)},
        {"TpcnTipoViaTransp", emOrdem("1|2|3|4|5|6|7|8|9|10|11|12|13"), 0, w(TipoViaTranspToStr),
         r(StrToTipoViaTransp)},
        {"TpcnTipoIntermedio", emOrdem("1|2|3"), 0, w(TipoIntermedioToStr), r(StrToTipoIntermedio)},
        {"TpcnindISS", emOrdem("1|2|3|4|5|6|7"), 0, w(indISSToStr), r(StrToindISS)},
        {"TpcnTipoAutor", emOrdem("1|2|3|5|6|9|8"), 0, w(TipoAutorToStr), r(StrToTipoAutor)},
        {"TpcnIndOperacao", emOrdem("1|2|3"), 0, w(IndOperacaoToStr), r(StrToIndOperacao)},
        {"TIndSomaPISST", emOrdem("|0|1"), 0, w(indSomaPISSTToStr), r(StrToindSomaPISST)},
        {"TIndSomaCOFINSST", emOrdem("|0|1"), 0, w(indSomaCOFINSSTToStr), r(StrToindSomaCOFINSST)},
        {"TpcnFinalidadeNFe", emOrdem("1|2|3|4|5|6"), 0, w(FinNFeToStr), r(StrToFinNFe)},
        {"TpcnVersaoQrCode", emOrdem("0|1|2|3"), 0, w(VersaoQrCodeToStr), {}},
        {"TpcnModeloDF", emOrdem("55|65"), 0, w(ModeloDFToStr), r(StrToModeloDF)},
        {"TpcnVersaoDF", emOrdem("2.00|3.00|3.10|4.00"), 0, w(VersaoDFToStr), {}},
        {"TpcnTipoOperacao", emOrdem("1|2|3|0"), 0, w(tpOPToStr), r(StrTotpOP)},
        {"TpcnCondicaoVeiculo", emOrdem("1|2|3"), 0, w(condVeicToStr), r(StrTocondVeic)},
        {"TpcnTipoArma", emOrdem("0|1"), 0, w(tpArmaToStr), r(StrTotpArma)},
        {"TpcnIndEscala", emOrdem("S|N|"), 0, w(IndEscalaToStr), r(StrToIndEscala)},
        {"TpcnModalidadeFrete", emOrdem("0|1|2|3|4|9"), 0, w(modFreteToStr), r(StrTomodFrete)},
        {"TAutorizacao", emOrdem("0|1|"), 0, w(AutorizacaoToStr), r(StrToAutorizacao)},
        {"TindIntermed", emOrdem("|0|1"), 0, w(IndIntermedToStr), r(StrToIndIntermed)},
        {"TtpAto", emOrdem("|08|10|12|14|15"), 0, w(tpAtoToStr), r(StrTotpAto)},
        {"TindImport", emOrdem("0|1"), 0, w(indImportToStr), r(StrToindImport)},
        {"TmotRedAdRem", emOrdem("1|9"), 0, w(motRedAdRemToStr), r(StrTomotRedAdRem)},
        {"TtpMotivo", emOrdem("1|2|3|4"), 0, w(tpMotivoToStr), r(StrTotpMotivo)},
        {"TLayOut",
         emOrdem("NfeRecepcao|NfeRetRecepcao|NfeCancelamento|NfeInutilizacao|NfeConsultaProtocolo|NfeStatusServico|"
                 "NfeConsultaCadastro|RecepcaoEvento|RecepcaoEvento|RecepcaoEvento|NfeConsultaDest|NfeDownloadNF|"
                 "NfeAutorizacao|NfeRetAutorizacao|AdministrarCSCNFCe|NFeDistribuicaoDFe|EventoEPEC"),
         0, w(LayOutToServico), r(ServicoToLayOut)},
        {"TpcnIndicadorPagamento", emOrdem("0|1|2|"), 0, w(IndpagToStr), r(StrToIndpag)},
    };
    return p;
}

// The code a member writes (last pair wins) and the member a code reads (last pair wins).
QString codigoEsperado(const Par& p, int membro)
{
    // Going through the whole list without stopping is what makes the last pair win. TpcnCRT
    // member 2 appears with "" and later with "3", so "3" is expected.
    QString c;
    for (const auto& [m, codigo] : p.lista)
        if (m == membro) c = codigo;
    return c;
}
int membroEsperado(const Par& p, const QString& codigo)
{
    // Stays -1 if the code is not listed. Case is ignored because the lenient readers ignore it.
    // "RecepcaoEvento" stands at positions 7, 8 and 9 of its list, so 9 is expected.
    int m = -1;
    for (const auto& [membro, c] : p.lista)
        if (c.compare(codigo, Qt::CaseInsensitive) == 0) m = membro;
    return m;
}

} // namespace

TEST(pcnConversaoNFe, ParesDeTabela)
{
    for (const Par& p : pares()) {
        SCOPED_TRACE(p.tipo);
        // Remembers whether the empty string is a proper code of this type, which decides below if
        // it may be tested as an unknown one.
        bool temVazio = false;
        for (const auto& [membro, codigo] : p.lista) {
            temVazio = temVazio || codigo.isEmpty();
            if (p.toStr) {
                EXPECT_EQ(p.toStr(membro), codigoEsperado(p, membro)) << "membro " << membro;
            }
            if (!p.strTo) continue;
            // The flag is preset to the opposite of the expected outcome, here and in the checks
            // below, so a reader that never writes it fails.
            bool ok = false;
            EXPECT_EQ(p.strTo(ok, codigo), membroEsperado(p, codigo)) << codigo.toStdString();
            EXPECT_TRUE(ok) << codigo.toStdString();
            ok = false;
            EXPECT_EQ(p.strTo(ok, codigo.toLower()), membroEsperado(p, codigo)) << "sem diferença de caixa";
            EXPECT_TRUE(ok);
        }
        if (!p.strTo) continue;
        // An unlisted word, a code with a leading blank and an unlisted number. The second shows
        // that readers do not trim their input.
        for (const QString& ruim : {QStringLiteral("zz"), QStringLiteral(" 1"), QStringLiteral("777")}) {
            bool ok = true;
            EXPECT_EQ(p.strTo(ok, ruim), p.desconhecido) << ruim.toStdString();
            EXPECT_FALSE(ok) << ruim.toStdString();
        }
        // Where no member has an empty code, the empty string must be rejected like any other
        // unknown one.
        if (!temVazio) {
            bool ok = true;
            EXPECT_EQ(p.strTo(ok, QString()), p.desconhecido);
            EXPECT_FALSE(ok);
        }
    }
}

TEST(pcnConversaoNFe, CasosDoLayout)
{
    bool ok = false;
    EXPECT_EQ(CRTToStr(TpcnCRT::crtRegimeNormal), "3");
    // An empty code and the unknown "7" both yield crtRegimeNormal; only the flag tells them
    // apart. Callers that ignore it cannot see that a code was bad.
    EXPECT_EQ(StrToCRT(ok, ""), TpcnCRT::crtRegimeNormal);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCRT(ok, "7"), TpcnCRT::crtRegimeNormal);
    EXPECT_FALSE(ok);

    // The fallback differs from the default of a new item, which is itSomaTotalNFe. A failed read
    // therefore does not leave the item as it started.
    EXPECT_EQ(StrToindTot(ok, "x"), TpcnIndicadorTotal::itNaoSomaTotalNFe);
    EXPECT_FALSE(ok);
    EXPECT_EQ(indTotToStr(TpcnIndicadorTotal::itSomaTotalNFe), "1");

    EXPECT_EQ(StrToECFModRef(ok, "2b"), TpcnECFModRef::ECFModRef2B);
    EXPECT_TRUE(ok);

    EXPECT_EQ(BandeiraCartaoToStr(tBandNenhuma), "");
    EXPECT_EQ(StrToBandeiraCartao(ok, ""), tBandNenhuma);
    EXPECT_TRUE(ok);
    EXPECT_EQ(modBCSTToStr(modBCSTNenhum), "");
    EXPECT_EQ(StrTomotDesICMS(ok, ""), motDesICMSNenhum);
    EXPECT_TRUE(ok);

    // Three layouts share this service name and reading picks the last. LayNFeCCe writes the name
    // too, as checked below, but reading it back gives LayNFeEventoAN, so the round trip does not
    // preserve the layout.
    EXPECT_EQ(ServicoToLayOut(ok, "RecepcaoEvento"), TLayOut::LayNFeEventoAN);
    EXPECT_TRUE(ok);
    // A layout without a service of its own is written as an empty string, with no error raised.
    EXPECT_EQ(LayOutToServico(TLayOut::LayNFeURLQRCode), "");
    EXPECT_EQ(LayOutToServico(TLayOut::LayNFeCCe), "RecepcaoEvento");

    EXPECT_EQ(StrToTpEventoNFe(ok, "110111"), TFiscTipoEvento::teCancelamento);
    EXPECT_TRUE(ok);
    // An unmapped event code has a member of its own as fallback, besides clearing the flag.
    EXPECT_EQ(StrToTpEventoNFe(ok, "999999"), TFiscTipoEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
    // The qualified name selects the function in FiscNFe::Conversao, not the one that the using
    // directive makes visible.
    EXPECT_EQ(FiscNFe::Conversao::StrToTpEventoNFe(ok, "110112"), TFiscTipoEvento::teCancSubst);
    EXPECT_TRUE(ok);
    EXPECT_EQ(FiscNFe::Conversao::StrToTpEventoNFe(ok, "212120"), TFiscTipoEvento::teManifPedTransfCredCBSSucessao);
}

namespace {

// A raising pair: its codes in member order and its type name.
struct ParEstrito
{
    // Becomes part of the expected error text, so it has to match the type name the converter
    // reports.
    const char* tipo;
    // Separated by bars; the position of a code is the number of its member, and an empty part is
    // an empty code.
    const char* codigos;
    std::function<QString(int)> toStr;
    // Takes no ok flag: a bad code leaves through an exception.
    std::function<int(const QString&)> strTo;
};

// Adapts a raising reader to the int-based field above. The enum type is deduced from the function
// pointer, which is captured by value.
template <typename E>
std::function<int(const QString&)> re(E (*f)(const QString&))
{
    return [f](const QString& s) { return int(f(s)); };
}

QString mensagem(const std::function<void()>& f)
{
    // Only EFiscException is turned into text; any other exception escapes and fails the test. If
    // nothing is thrown, the marker returned at the end cannot equal an expected message, so a
    // missing exception shows up as a failed comparison.
    try {
        f();
    } catch (const EFiscException& e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

} // namespace

TEST(pcnConversaoNFe, ParesQueLevantam)
{
    const ParEstrito casos[] = {
        {"TpcnIndicadorPagamento", "0|1|2|", w(IndpagToStrEX), re(StrToIndpagEX)},
        {"TtpGuia", "|1|2|3|4|5|6|7", w(TtpGuiaToStr), re(StrToTtpGuia)},
        {"TtpNFDebito", "|01|02|03|04|05|06|07|08", w(tpNFDebitoToStr), re(StrTotpNFDebito)},
        {"TtpNFCredito", "|01|02|03|04|05|06", w(tpNFCreditoToStr), re(StrTotpNFCredito)},
        {"TTpCredPresIBSZFM", "|0|1|2|3|4", w(TpCredPresIBSZFMToStr), re(StrToTpCredPresIBSZFM)},
    };
    for (const ParEstrito& c : casos) {
        SCOPED_TRACE(c.tipo);
        // The split keeps empty parts, which the numbering depends on: "0|1|2|" gives four
        // entries, the last one empty and belonging to member 3.
        const QStringList codigos = QString::fromLatin1(c.codigos).split(QLatin1Char('|'));
        for (int i = 0; i < codigos.size(); ++i) {
            EXPECT_EQ(c.toStr(i), codigos.at(i));
            EXPECT_EQ(c.strTo(codigos.at(i)), i);
        }
        // Exact comparison: padded, re-spaced or unknown codes raise with the type's message.
        for (const QString& ruim : {QStringLiteral(" 1"), QStringLiteral("x"), QStringLiteral("99")}) {
            EXPECT_EQ(mensagem([&] { c.strTo(ruim); }), QStringLiteral("Valor string inválido para ") +
                                                            QLatin1String(c.tipo) + QStringLiteral(": ") + ruim);
        }
    }
    // No zeros are added or dropped to make a code fit. This type uses "1" and rejects "01", while
    // TtpNFCredito uses "01" and rejects "1".
    EXPECT_EQ(StrToTtpGuia("1"), TtpGuia::tpgGTA);
    EXPECT_EQ(mensagem([] { StrToTtpGuia("01"); }), "Valor string inválido para TtpGuia: 01");
    EXPECT_EQ(mensagem([] { StrTotpNFCredito("1"); }), "Valor string inválido para TtpNFCredito: 1");
}

TEST(pcnConversaoNFe, Descricoes)
{
    using FP = TpcnFormaPagamento;
    // The caller's text replaces the description only for fpOutro, and only if it is not empty.
    // For fpPagamentoInstantaneo it is ignored.
    EXPECT_EQ(FormaPagamentoToDescricao(FP::fpOutro, "Vale da casa"), "Vale da casa");
    EXPECT_EQ(FormaPagamentoToDescricao(FP::fpOutro, ""), "Outro");
    EXPECT_EQ(FormaPagamentoToDescricao(FP::fpPagamentoInstantaneo, "qualquer"), "PIX - Dinâmico");
    EXPECT_EQ(FormaPagamentoToDescricao(FP::fpTEFBookTransfer), "TEF - Book Transfer");
    EXPECT_EQ(FormaPagamentoToDescricao(FP::fpDinheiro), "Dinheiro");

    EXPECT_EQ(BandeiraCartaoToDescStr(TpcnBandeiraCartao::bcDinersClub), "Diners Club");
    EXPECT_EQ(BandeiraCartaoToDescStr(TpcnBandeiraCartao::bcOutros), "Outros");
    EXPECT_EQ(BandeiraCartaoToDescStr(tBandNenhuma), "");
    EXPECT_EQ(indProcToDescrStr(TpcnIndicadorProcesso::ipSecexRFB), "SECEX / RFB");

    using MF = TpcnModalidadeFrete;
    // The label depends on the layout version as well as on the member: the same value reads
    // EMITENTE under 3.10 and REMETENTE under 4.00.
    EXPECT_EQ(modFreteToDesStr(MF::mfContaEmitente, TpcnVersaoDF::ve310), "0 - EMITENTE");
    EXPECT_EQ(modFreteToDesStr(MF::mfContaEmitente, TpcnVersaoDF::ve400), "0 - REMETENTE");
    EXPECT_EQ(modFreteToDesStr(MF::mfContaDestinatario, TpcnVersaoDF::ve200), "1 - DEST/REM");
    EXPECT_EQ(modFreteToDesStr(MF::mfSemFrete, TpcnVersaoDF::ve400), "9 - SEM FRETE");

    EXPECT_EQ(VeiculosRestricaoStr(1), "1-ALIENAÇÃO FIDUCIÁRIA");
    // For an unknown code most of these functions put the input straight before the "not defined"
    // text, with no dash, and the text's gender varies. VeiculosVinStr is different and leaves the
    // input out.
    EXPECT_EQ(VeiculosRestricaoStr(7), "7NÃO DEFINIDO");
    EXPECT_EQ(VeiculosCorDENATRANStr("07"), "07-GRENÁ");
    EXPECT_EQ(VeiculosCorDENATRANStr("azul"), "azulNÃO DEFINIDA");
    EXPECT_EQ(VeiculosCondicaoStr(TpcnCondicaoVeiculo::cvSemiAcabado), "3-SEMI-ACABADO");
    EXPECT_EQ(VeiculosVinStr("R"), "R-REMARCADO");
    EXPECT_EQ(VeiculosVinStr("X"), "NÃO DEFINIDA");
    // Numbers are padded to two digits only when they are known: 5 becomes "05", while the unknown
    // 8 stays a single digit.
    EXPECT_EQ(VeiculosEspecieStr(5), "05-TRAÇÃO");
    EXPECT_EQ(VeiculosEspecieStr(8), "8NÃO DEFINIDA");
    EXPECT_EQ(VeiculosTipoStr(26), "26-MOTOR-CASA");
    EXPECT_EQ(VeiculosTipoStr(27), "27NÃO DEFINIDO");
    // The code is padded for the lookup as in TveicProd::CombDescricao, but the dash has no blanks
    // around it. The two lists differ as well: 27 is known here and comes back bare there.
    EXPECT_EQ(VeiculosCombustivelStr("3"), "03-DIESEL");
    EXPECT_EQ(VeiculosCombustivelStr("27"), "27-ETANOL/ELÉTRICO");
    EXPECT_EQ(VeiculosCombustivelStr("28"), "28NÃO DEFINIDO");
    EXPECT_EQ(VeiculosTipoOperStr(TpcnTipoOperacao::toOutros), "0-OUTROS");
    EXPECT_EQ(ArmaTipoStr(TpcnTipoArma::taUsoRestrito), "1-USO RESTRITO");
}

TEST(pcnConversaoNFe, NomesENumeros)
{
    bool ok = false;
    // A number maps to the highest layout version not above it, and anything below 3.0 to ve200:
    // 3.05 gives ve300 and 3.99 gives ve310. The literal 3.10 and the parsed text "3.10" must both
    // reach ve310, although 3.10 has no exact binary form. The flag is true even for in-between
    // numbers.
    const std::pair<double, TpcnVersaoDF> versoes[] = {
        {1.0, TpcnVersaoDF::ve200},  {2.0, TpcnVersaoDF::ve200},
        {3.0, TpcnVersaoDF::ve300},  {3.05, TpcnVersaoDF::ve300},
        {3.10, TpcnVersaoDF::ve310}, {QStringLiteral("3.10").toDouble(), TpcnVersaoDF::ve310},
        {3.99, TpcnVersaoDF::ve310}, {4.0, TpcnVersaoDF::ve400},
        {4.5, TpcnVersaoDF::ve400},
    };
    for (const auto& [v, e] : versoes) {
        ok = false;
        EXPECT_EQ(DblToVersaoDF(ok, v), e) << v;
        EXPECT_TRUE(ok);
    }
    // Compared with a tolerance of a few units in the last place, because 3.10 is not exact as a
    // double.
    EXPECT_DOUBLE_EQ(VersaoDFToDbl(TpcnVersaoDF::ve310), 3.10);
    EXPECT_DOUBLE_EQ(VersaoDFToDbl(TpcnVersaoDF::ve400), 4.00);
    EXPECT_DOUBLE_EQ(VersaoQrCodeToDbl(TpcnVersaoQrCode::veqr200), 2.0);
    EXPECT_EQ(ModeloDFToPrefixo(TpcnModeloDF::moNFCe), "NFCe");
    EXPECT_EQ(ModeloDFToPrefixo(TpcnModeloDF::moNFe), "NFe");

    using L = TLayOut;
    using S = TSchemaNFe;
    // Several layouts may share a schema, as both event layouts do with schenvEvento. A layout
    // that has no schema maps to schErro.
    const std::pair<L, S> schemas[] = {
        {L::LayNfeRecepcao, S::schNfe},
        {L::LayNfeAutorizacao, S::schNfe},
        {L::LayNfeRetRecepcao, S::schconsReciNFe},
        {L::LayNfeConsulta, S::schconsSitNFe},
        {L::LayNFeCCe, S::schenvEvento},
        {L::LayNFeEventoAN, S::schenvEvento},
        {L::LayNfeRetAutorizacao, S::schretEnviNFe},
        {L::LayNFCeEPEC, S::scheventoEPEC},
        {L::LayURLConsultaNFCe, S::schErro},
    };
    for (const auto& [l, s] : schemas) EXPECT_EQ(LayOutToSchema(l), s) << int(l);

    // The text is the member name without its "sch" prefix and keeps the letter case, so renaming
    // a member can change it.
    EXPECT_EQ(SchemaNFeToStr(S::schNfe), "Nfe");
    EXPECT_EQ(SchemaNFeToStr(S::schconsReciNFe), "consReciNFe");
    EXPECT_EQ(SchemaNFeToStr(S::schenvEvento), "envEvento");
    EXPECT_EQ(SchemaNFeToStr(S::schAtualizacaoDataPrevisaoEntrega), "AtualizacaoDataPrevisaoEntrega");
    // Event schemas give "e" followed by the event code. Schemas that do not describe a specific
    // event give an empty string.
    EXPECT_EQ(SchemaEventoToStr(S::schEnvCCe), "e110110");
    EXPECT_EQ(SchemaEventoToStr(S::schAtualizacaoDataPrevisaoEntrega), "e112150");
    EXPECT_EQ(SchemaEventoToStr(S::schNfe), "");
    int comEvento = 0;
    // Walks the members by number from 0 up to the one taken as the last. A member added after it
    // is not counted until this bound is moved.
    for (int i = 0; i <= int(S::schAtualizacaoDataPrevisaoEntrega); ++i)
        comEvento += SchemaEventoToStr(S(i)).isEmpty() ? 0 : 1;
    // Catches an event mapping that was dropped or added without listing all of them. Adding an
    // event schema within the range means raising this number.
    EXPECT_EQ(comEvento, 34);
}
