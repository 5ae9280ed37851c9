/*
 * Tests the business rules run on a note before it is sent, mostly by taking a fixture that
 * passes, changing one thing and looking for the code of the rule that should object. The helpers
 * build a note with a matching access key, run the validator with fixed settings and a fixed
 * reference time, and return the error lines without the heading. A large table covers the rule
 * codes one by one; the tests after it pin what a table of codes cannot show, such as exact
 * wording, tolerances, the split between models and how the engine's clock and settings reach the
 * rules.
 */
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/Configuracoes.h"
#include "fiscal/engine/FiscDFe.h"
#include "fiscal/nfe/rules/NFeValidarRegras.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace nfefixtures;

// Gives the note a random code and builds the access key from its fields. It must run after those
// fields are final: changing the issue time, number, model or emission type later leaves the key
// out of step. The emission type goes in as the enum value plus one, in the same numbering as the
// validator's tpEmis.
void Preparar(TNFe& n)
{
    // Rule 897 refuses a code equal to the note number or made of one repeated digit, so a fixed
    // value that is neither is used.
    n.Ide.cNF = 40718263;
    n.infNFe.ID = QStringLiteral("NFe") + FiscDFeUtil::GerarChaveAcesso(n.Ide.cUF, n.Ide.dEmi, n.Emit.CNPJCPF,
                                                                        n.Ide.serie, n.Ide.nNF, int(n.Ide.tpEmis) + 1,
                                                                        n.Ide.cNF, n.Ide.modelo);
}

std::unique_ptr<TNFe> NFCe()
{
    auto n = Criar(NFCeSimplesDinheiroPix);
    // Rule 789 objects to an NFC-e whose recipient is marked otherwise, so this is needed for the
    // base note to pass.
    n->Dest.indIEDest = TindIEDest::inNaoContribuinte;
    Preparar(*n);
    return n;
}

std::unique_ptr<TNFe> NFe()
{
    auto n = Criar(NFeICMSSTTransporteDuplicatasIPI);
    Preparar(*n);
    return n;
}

// One minute after issue: late enough not to look like a future date, early enough for the NFC-e
// time limit of rule 704.
QDateTime Agora()
{
    return DataEmissao().addSecs(60);
}

using Ajuste = std::function<void(TNFeValidarRegras&)>;

// Runs the rules and returns one entry per error. The default settings agree with the fixtures, so
// a line in the result comes from what the test changed.
QStringList Linhas(const TNFe& n, QDateTime agora = Agora(), bool* ok = nullptr, const Ajuste& ajuste = {})
{
    TNFeValidarRegras v(n);
    v.Ambiente = TFiscTipoAmbiente::taHomologacao;
    v.tpEmis = 1;
    v.CodigoUF = 35;
    v.UF = QStringLiteral("SP");
    // Runs after the defaults, so a case can override any of them.
    if (ajuste) ajuste(v);
    const bool r = v.Validar(agora);
    if (ok) *ok = r;
    // The text is a heading and then one line per error, each ending in a line break. One error
    // therefore splits into heading, line and an empty tail, and dropping both ends leaves the
    // line. An empty text splits into a single empty part, which is why the second removal checks
    // again.
    QStringList l = v.Erros().split(QStringLiteral("\r\n"));
    if (!l.isEmpty()) l.removeLast();
    if (!l.isEmpty()) l.removeFirst();
    return l;
}

// The base for the rest: unless both notes pass untouched, a code found after a mutation would
// prove nothing.
TEST(NFeValidarRegras, FixturesPassamTodasAsRegras)
{
    for (auto criar : {NFCe, NFe}) {
        auto n = criar();
        bool ok = false;
        const QStringList l = Linhas(*n, Agora(), &ok);
        EXPECT_TRUE(ok) << l.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(l.isEmpty());
    }
}

// Builds an amount from decimal text, so that values such as 0.002 do not go through a double. The
// result of the parse is used unchecked, so the text must be a valid number.
Currency V(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

// The hyphen makes the match cover the whole code, so that "72" does not match a line starting
// with "724-".
bool TemCodigo(const QStringList& linhas, const QString& codigo)
{
    for (const QString& l : linhas)
        if (l.startsWith(codigo + QLatin1Char('-'))) return true;
    return false;
}

TEST(NFeValidarRegras, UmaFalhaDaCabecalhoNumeroELinha)
{
    auto n = NFe();
    n->Dest.xNome.clear();
    // The validator reads the note when Validar is called and not when it is built: the name
    // restored further down is seen by this same object.
    TNFeValidarRegras v(*n);
    v.Ambiente = TFiscTipoAmbiente::taHomologacao;
    v.CodigoUF = 35;
    EXPECT_FALSE(v.Validar(Agora()));
    EXPECT_EQ(v.Erros(), QStringLiteral("Erro(s) nas Regras de negócios da NF-e: 5001\r\n"
                                        "724-Rejeição: NF-e sem o nome do destinatário\r\n"));
    // A second run starts afresh.
    n->Dest.xNome = QStringLiteral("Casa das Tintas");
    EXPECT_TRUE(v.Validar(Agora()));
    EXPECT_TRUE(v.Erros().isEmpty());
}

// One row of the mutation table. Most rows need only the code, the model and the change; the
// reference time is moved for rules about lateness, and ajuste changes the validator's settings
// where the note itself is not at fault. An empty ajuste is skipped.
struct Caso
{
    const char* codigo;
    int modelo;
    std::function<void(TNFe&)> mutar;
    qint64 agoraSegundos = 60; // the reference time, counted from the issue time
    Ajuste ajuste = {};
};

// One mutation per rule code: the line of that code appears (other lines may come with it).
const std::vector<Caso>& Casos()
{
    // Built on first use and shared from then on. The changes act on the note they are given, so
    // rows do not depend on each other or on their order.
    static const std::vector<Caso> casos = {
        // Both models
        {"226", 55, [](TNFe& n) { n.Emit.EnderEmit.cMun = 3304557; }},
        {"228", 65, [](TNFe&) {}, 31LL * 86400},
        {"701", 55, [](TNFe& n) { n.infNFe.Versao = 3.00; }},
        {"703", 55, [](TNFe& n) { n.Ide.dEmi = n.Ide.dEmi.addSecs(7 * 60); n.Ide.dSaiEnt = n.Ide.dEmi; }},
        {"897", 55, [](TNFe& n) { n.Ide.cNF = n.Ide.nNF; }},
        {"897", 65, [](TNFe& n) { n.Ide.cNF = 11111111; }},
        // NF-e
        {"321", 55, [](TNFe& n) { n.Ide.finNFe = TpcnFinalidadeNFe::fnDevolucao; }},
        {"504", 55, [](TNFe& n) { n.Ide.dSaiEnt = Agora().addDays(31); }},
        {"505", 55, [](TNFe& n) { n.Ide.dSaiEnt = Agora().addDays(-31); }},
        {"506", 55, [](TNFe& n) { n.Ide.dSaiEnt = n.Ide.dEmi.addSecs(-60); }},
        {"710", 55, [](TNFe& n) { n.Ide.tpImp = TFiscTipoImpressao::tiMsgEletronica; }},
        {"711", 55, [](TNFe& n) { n.Ide.tpEmis = TFiscTipoEmissao::teOffLine; }},
        {"254", 55, [](TNFe& n) { n.Ide.finNFe = TpcnFinalidadeNFe::fnComplementar; }},
        {"255", 55, [](TNFe& n) {
             // A complementary note with no reference fails 254, so two are added here to reach
             // the rule against having more than one.
             n.Ide.finNFe = TpcnFinalidadeNFe::fnComplementar;
             n.Ide.NFref.New();
             n.Ide.NFref.New();
         }},
        {"269", 55, [](TNFe& n) {
             // A single reference, so that 255 stays out of it. The first number is the issuer's
             // own and the second is not.
             n.Ide.finNFe = TpcnFinalidadeNFe::fnComplementar;
             auto& r = n.Ide.NFref.New();
             r.RefNF.CNPJ = n.Emit.CNPJCPF;
             r.RefNFP.CNPJCPF = QStringLiteral("48151623000191");
         }},
        {"678", 55, [](TNFe& n) {
             n.Ide.finNFe = TpcnFinalidadeNFe::fnComplementar;
             auto& r = n.Ide.NFref.New();
             // The reference points to state 33 while the issuer is in 35. The number is filled in
             // too, so the entry is not an empty one.
             r.RefNF.nNF = 10;
             r.RefNF.cUF = 33;
         }},
        {"794", 55, [](TNFe& n) { n.Ide.indPres = TpcnPresencaComprador::pcEntregaDomicilio; }},
        {"237", 55, [](TNFe& n) { n.Dest.CNPJCPF = QStringLiteral("12345678900"); }},
        {"721", 55, [](TNFe& n) {
             n.Ide.idDest = TpcnDestinoOperacao::doInterestadual;
             // A single space, to show that a blank document counts as none at all.
             n.Dest.CNPJCPF = QStringLiteral(" ");
         }},
        {"723", 55, [](TNFe& n) { n.Dest.idEstrangeiro = QStringLiteral("AB123"); }},
        {"724", 55, [](TNFe& n) { n.Dest.xNome = QStringLiteral("  "); }},
        {"726", 55, [](TNFe& n) { n.Dest.EnderDest.xLgr.clear(); }},
        {"509", 55, [](TNFe& n) { n.Dest.EnderDest.UF = QStringLiteral("ex"); }},
        {"727", 55, [](TNFe& n) { n.Ide.idDest = TpcnDestinoOperacao::doExterior; }},
        {"771", 55, [](TNFe& n) {
             // Marked as interstate and not as foreign, so the EX address contradicts the
             // destination. With the destination set to foreign, the contradiction runs the other
             // way and other codes cover it.
             n.Ide.idDest = TpcnDestinoOperacao::doInterestadual;
             n.Dest.EnderDest.UF = QStringLiteral("EX");
         }},
        {"773", 55, [](TNFe& n) { n.Dest.EnderDest.UF = QStringLiteral("RJ"); }},
        {"790", 55, [](TNFe& n) { n.Ide.idDest = TpcnDestinoOperacao::doExterior; }},
        {"768", 55, [](TNFe& n) { n.infNFe.Versao = 3.10; }},
        {"769", 55, [](TNFe& n) { n.pag.Clear(); }},
        {"864", 55, [](TNFe& n) { n.Ide.indPres = TpcnPresencaComprador::pcPresencialForaEstabelecimento; }},
        {"868", 55, [](TNFe& n) { n.Ide.idDest = TpcnDestinoOperacao::doInterestadual; }},
        {"895", 55, [](TNFe& n) { n.Cobr.Fat.vDesc = n.Cobr.Fat.vOrig + V("0.01"); }},
        {"902", 55, [](TNFe& n) { n.Cobr.Fat.vLiq -= V("0.01"); }},
        {"857", 55, [](TNFe& n) { n.Cobr.Dup[1].nDup.clear(); }},
        {"894", 55, [](TNFe& n) { n.Cobr.Dup[0].dVenc = QDateTime(n.Ide.dEmi.date().addDays(-1), QTime(0, 0)); }},
        {"867", 55, [](TNFe& n) { n.Cobr.Dup[2].dVenc = n.Cobr.Dup[1].dVenc.addDays(-1); }},
        {"851", 55, [](TNFe& n) { n.Cobr.Dup[2].vDup -= V("0.01"); }},
        // NFC-e
        {"789", 65, [](TNFe& n) { n.Dest.indIEDest = TindIEDest::inIsento; }},
        {"704", 65, [](TNFe&) {}, 11 * 60},
        {"705", 65, [](TNFe& n) { n.Ide.dSaiEnt = n.Ide.dEmi; }},
        {"706", 65, [](TNFe& n) { n.Ide.tpNF = TTipoNFe::tnEntrada; }},
        {"707", 65, [](TNFe& n) { n.Ide.idDest = TpcnDestinoOperacao::doInterestadual; }},
        {"709", 65, [](TNFe& n) { n.Ide.tpImp = TFiscTipoImpressao::tiRetrato; }},
        {"782", 65, [](TNFe& n) { n.Ide.tpEmis = TFiscTipoEmissao::teSCAN; }},
        {"783", 65, [](TNFe& n) { n.Ide.tpEmis = TFiscTipoEmissao::teSVCRS; }},
        {"715", 65, [](TNFe& n) { n.Ide.finNFe = TpcnFinalidadeNFe::fnAjuste; }},
        {"716", 65, [](TNFe& n) { n.Ide.indFinal = TpcnConsumidorFinal::cfNao; }},
        {"717", 65, [](TNFe& n) { n.Ide.indPres = TpcnPresencaComprador::pcInternet; }},
        {"785", 65, [](TNFe& n) { n.Ide.indPres = TpcnPresencaComprador::pcEntregaDomicilio; }, 60,
         [](TNFeValidarRegras& v) { v.UFsEntregaDomicilioProibida = {QStringLiteral("SP")}; }},
        {"708", 65, [](TNFe& n) { n.Ide.NFref.New().refNFe = n.infNFe.ID.mid(3); }},
        {"718", 65, [](TNFe& n) { n.Emit.IEST = QStringLiteral("110042490114"); }},
        {"787", 65, [](TNFe& n) { n.Ide.indPres = TpcnPresencaComprador::pcEntregaDomicilio; }},
        {"729", 65, [](TNFe& n) { n.Dest.IE = QStringLiteral("110042490114"); }},
        {"730", 65, [](TNFe& n) { n.Dest.ISUF = QStringLiteral("123456789"); }},
        {"753", 65, [](TNFe& n) { n.Transp.modFrete = TpcnModalidadeFrete::mfContaEmitente; }},
        {"754", 65, [](TNFe& n) { n.Transp.Transporta.xMun = QStringLiteral("Osasco"); }},
        {"786", 65, [](TNFe& n) {
             // Home delivery brings the carrier into play, and here it has a name and nothing else
             // set.
             n.Ide.indPres = TpcnPresencaComprador::pcEntregaDomicilio;
             n.Transp.Transporta.xNome = QStringLiteral("Entregas Já");
         }},
        {"755", 65, [](TNFe& n) { n.Transp.retTransp.CFOP = QStringLiteral("5353"); }},
        {"756", 65, [](TNFe& n) { n.Transp.veicTransp.RNTC = QStringLiteral("123"); }},
        {"757", 65, [](TNFe& n) { n.Transp.Reboque.New(); }},
        {"758", 65, [](TNFe& n) { n.Transp.vagao = QStringLiteral("V1"); }},
        {"759", 65, [](TNFe& n) { n.Transp.balsa = QStringLiteral("B1"); }},
        {"760", 65, [](TNFe& n) { n.Cobr.Dup.New(); }},
        {"769", 65, [](TNFe& n) { n.pag.Clear(); }},
        {"762", 65, [](TNFe& n) { n.compra.xCont = QStringLiteral("C-9"); }},
        {"763", 65, [](TNFe& n) { n.cana.deduc.New(); }},
        // Document rules of both models
        {"253", 55, [](TNFe& n) { n.infNFe.ID[n.infNFe.ID.size() - 1] = n.infNFe.ID.endsWith(QLatin1Char('0')) ? QLatin1Char('1') : QLatin1Char('0'); }},
        {"270", 65, [](TNFe& n) { n.Ide.cMunFG = 3550309; }},
        {"271", 55, [](TNFe& n) { n.Ide.cMunFG = 3304557; }},
        {"570", 55, [](TNFe& n) { n.Ide.tpEmis = TFiscTipoEmissao::teSVCAN; }},
        {"713", 55, [](TNFe&) {}, 60, [](TNFeValidarRegras& v) { v.tpEmis = 6; }},
        {"252", 65, [](TNFe& n) { n.Ide.tpAmb = TFiscTipoAmbiente::taProducao; }},
        {"370", 55, [](TNFe& n) {
             n.Ide.procEmi = TFiscProcessoEmissao::peAvulsaContribuinte;
             n.Ide.tpEmis = TFiscTipoEmissao::teFSDA;
         }},
        {"556", 55, [](TNFe& n) { n.Ide.dhCont = n.Ide.dEmi; }},
        {"557", 65, [](TNFe& n) { n.Ide.tpEmis = TFiscTipoEmissao::teOffLine; }},
        {"558", 55, [](TNFe& n) { n.Ide.dhCont = QDateTime(Agora().date().addDays(1), QTime(0, 0, 1)); }},
        {"569", 55, [](TNFe& n) { n.Ide.dhCont = Agora().addDays(-31); }},
        {"207", 55, [](TNFe& n) { n.Emit.CNPJCPF = QStringLiteral("11222333000182"); }},
        {"272", 55, [](TNFe& n) { n.Emit.EnderEmit.cMun = 3550309; }},
        {"273", 55, [](TNFe& n) { n.Emit.EnderEmit.UF = QStringLiteral("RJ"); }},
        {"229", 55, [](TNFe& n) { n.Emit.IE.clear(); }},
        {"209", 65, [](TNFe& n) { n.Emit.IE = QStringLiteral("110042490115"); }},
        {"208", 55, [](TNFe& n) { n.Dest.CNPJCPF = QStringLiteral("29384567000191"); }},
        {"513", 55, [](TNFe& n) {
             // Lower case on purpose: this rule ignores case, while the matching one for the
             // delivery place, 515, needs "EX" exactly.
             n.Retirada.UF = QStringLiteral("ex");
             n.Retirada.cMun = kCodigoSaoPaulo;
         }},
        {"276", 55, [](TNFe& n) {
             // The code begins with 35, so it agrees with the state and only the municipality
             // itself can be refused. In the next case the code is a good one but belongs to
             // another state.
             n.Retirada.UF = QStringLiteral("SP");
             n.Retirada.xMun = QStringLiteral("São Paulo");
             n.Retirada.cMun = 3550309;
         }},
        {"277", 55, [](TNFe& n) {
             n.Retirada.UF = QStringLiteral("RJ");
             n.Retirada.cMun = kCodigoSaoPaulo;
         }},
        {"515", 55, [](TNFe& n) {
             // Upper case is required here; the same data with "ex" passes, as CasosDeBorda shows.
             n.Entrega.UF = QStringLiteral("EX");
             n.Entrega.cMun = kCodigoSaoPaulo;
         }},
        {"278", 55, [](TNFe& n) {
             n.Entrega.UF = QStringLiteral("SP");
             n.Entrega.xMun = QStringLiteral("São Paulo");
             n.Entrega.cMun = 3550309;
         }},
        {"279", 55, [](TNFe& n) {
             // The municipality code is valid, so the mismatch with the state is the only fault in
             // the delivery place.
             n.Entrega.UF = QStringLiteral("MG");
             n.Entrega.cMun = kCodigoSaoPaulo;
         }},
        {"542", 55, [](TNFe& n) { n.Transp.Transporta.CNPJCPF = QStringLiteral("48151623000192"); }},
        {"543", 55, [](TNFe& n) { n.Transp.Transporta.CNPJCPF = QStringLiteral("12345678900"); }},
        {"559", 55, [](TNFe& n) { n.Transp.Transporta.UF = QStringLiteral(" "); }},
        {"544", 55, [](TNFe& n) { n.Transp.Transporta.IE = QStringLiteral("795128460017"); }},
        {"325", 55, [](TNFe& n) { n.autXML.New().CNPJCPF = QStringLiteral("123.456.789-00"); }},
        {"323", 65, [](TNFe& n) { n.autXML.New().CNPJCPF = QStringLiteral("112223330001"); }},
        // Items (the NF-e's item 1, the NFC-e's item 2)
        {"777", 55, [](TNFe& n) { n.Det[0].Prod.NCM = QStringLiteral("3209101"); }},
        {"383", 65, [](TNFe& n) { n.Det[1].Imposto.ICMS.CSOSN = TCSOSNIcms::csosn203; }},
        {"766", 65, [](TNFe& n) { n.Det[1].Imposto.ICMS.CST = TCSTIcms::cst30; }},
        {"725", 65, [](TNFe& n) { n.Det[1].Prod.CFOP = QStringLiteral("6102"); }},
        {"774", 65, [](TNFe& n) { n.Det[1].Prod.IndTot = TpcnIndicadorTotal::itNaoSomaTotalNFe; }},
        {"736", 65, [](TNFe& n) { n.Det[1].Prod.veicProd.chassi = QStringLiteral("9BWZZZ377VT004251"); }},
        {"738", 65, [](TNFe& n) { n.Det[1].Prod.arma.New(); }},
        {"348", 65, [](TNFe& n) { n.Det[1].Prod.nRECOPI = QStringLiteral("20130000000000000001"); }},
        {"740", 65, [](TNFe& n) { n.Det[1].Imposto.ICMS.CST = TCSTIcms::cst51; }},
        {"741", 65, [](TNFe& n) { n.Det[1].Imposto.ICMS.CST = TCSTIcms::cstPart90; }},
        {"742", 65, [](TNFe& n) { n.Det[1].Imposto.IPI.qUnid = V("-0.002"); }},
        {"743", 65, [](TNFe& n) { n.Det[1].Imposto.II.vIOF = V("0.002"); }},
        {"743", 65, [](TNFe& n) { n.Det[1].Prod.CFOP = QStringLiteral("3102"); }},
        {"746", 65, [](TNFe& n) { n.Det[1].Imposto.PISST.qBCProd = V("1"); }},
        {"749", 65, [](TNFe& n) { n.Det[1].Imposto.COFINSST.vAliqProd = V("0.5"); }},
        {"528", 55, [](TNFe& n) { n.Det[0].Imposto.ICMS.pICMS = V("18.0009"); }},
        {"625", 55, [](TNFe& n) { n.Det[0].Imposto.ICMS.motDesICMS = TpcnMotivoDesoneracaoICMS::mdiSuframa; }},
        {"530", 55, [](TNFe& n) { n.Det[0].Imposto.ISSQN.vAliq = V("2"); }},
        {"287", 55, [](TNFe& n) { n.Det[0].Imposto.ISSQN.cMunFG = 3550309; }},
        {"611", 55, [](TNFe& n) { n.Det[0].Prod.cEAN = n.Det[0].Prod.cEANTrib = QStringLiteral("7891000001012"); }},
        {"882", 55, [](TNFe& n) { n.Det[0].Prod.cEAN = n.Det[0].Prod.cEANTrib = QStringLiteral("2000000000008"); }},
        {"885", 55, [](TNFe& n) { n.Det[0].Prod.cEAN = QStringLiteral("7891000001011"); }},
        {"612", 65, [](TNFe& n) { n.Det[0].Prod.cEANTrib = QStringLiteral("7891000001012"); }},
        {"884", 65, [](TNFe& n) { n.Det[0].Prod.cEANTrib = QStringLiteral("2000000000008"); }},
        {"886", 55, [](TNFe& n) { n.Det[0].Prod.cEANTrib = QStringLiteral("7891000001011"); }},
        {"889", 55, [](TNFe& n) { n.Det[0].Prod.cEAN = QStringLiteral(" "); }},
        {"879", 55, [](TNFe& n) { n.Det[0].Prod.indEscala = TpcnIndEscala::ieNaoRelevante; }},
        {"489", 55, [](TNFe& n) { n.Det[0].Prod.CNPJFab = QStringLiteral("00000000000000"); }},
        {"854", 55, [](TNFe& n) { n.Det[0].Prod.comb.cProdANP = 210203001; }},
        {"877", 55, [](TNFe& n) {
             // Made one second after the issue time, which is enough to fail. The expiry is far
             // ahead, so that 870 has no reason to appear.
             auto& r = n.Det[0].Prod.rastro.New();
             r.dFab = n.Ide.dEmi.addSecs(1);
             r.dVal = n.Ide.dEmi.addDays(365);
         }},
        {"870", 55, [](TNFe& n) {
             // Expires one day before it was made. Both dates lie before the issue, so the
             // manufacture date alone is acceptable to 877.
             auto& r = n.Det[0].Prod.rastro.New();
             r.dFab = n.Ide.dEmi.addDays(-10);
             r.dVal = n.Ide.dEmi.addDays(-11);
         }},
        {"873", 55, [](TNFe& n) { n.Det[0].Prod.med.New().cProdANVISA = QStringLiteral("1234567890123"); }},
        {"461", 55, [](TNFe& n) { n.Det[0].Prod.comb.pGNi = V("0.0001"); }},
        {"855", 55, [](TNFe& n) {
             // The shares add up to 60 + 30 + 9.9999 = 99.9999, which is refused because the rule
             // takes no tolerance. The unit is set to kg so that the separate rule on the unit,
             // 854, is met; lower case will do.
             TComb& c = n.Det[0].Prod.comb;
             c.cProdANP = 210203001;
             n.Det[0].Prod.uTrib = QStringLiteral("kg");
             c.pGLP = V("60");
             c.pGNn = V("30");
             c.pGNi = V("9.9999");
         }},
        // Totals
        {"772", 55, [](TNFe& n) {
             // Interstate, yet delivered in the issuer's own state. The lower-case "sp" shows that
             // case is ignored here.
             n.Ide.idDest = TpcnDestinoOperacao::doInterestadual;
             n.Entrega.UF = QStringLiteral("sp");
         }},
        {"531", 55, [](TNFe& n) { n.Total.ICMSTot.vBC += V("0.002"); }},
        {"532", 55, [](TNFe& n) { n.Total.ICMSTot.vICMS -= V("0.002"); }},
        {"795", 65, [](TNFe& n) { n.Total.ICMSTot.vICMSDeson = V("0.01"); }},
        {"533", 55, [](TNFe& n) { n.Total.ICMSTot.vBCST += V("0.01"); }},
        {"534", 55, [](TNFe& n) { n.Total.ICMSTot.vST += V("0.01"); }},
        {"564", 65, [](TNFe& n) { n.Total.ICMSTot.vProd += V("0.01"); }},
        {"535", 55, [](TNFe& n) { n.Total.ICMSTot.vFrete = V("1"); }},
        {"536", 55, [](TNFe& n) { n.Total.ICMSTot.vSeg = V("1"); }},
        {"537", 55, [](TNFe& n) { n.Total.ICMSTot.vDesc = V("1"); }},
        {"601", 55, [](TNFe& n) { n.Total.ICMSTot.vII = V("1"); }},
        {"538", 55, [](TNFe& n) { n.Total.ICMSTot.vIPI -= V("1"); }},
        {"602", 55, [](TNFe& n) { n.Total.ICMSTot.vPIS -= V("1"); }},
        {"603", 55, [](TNFe& n) { n.Total.ICMSTot.vCOFINS -= V("1"); }},
        {"604", 55, [](TNFe& n) { n.Total.ICMSTot.vOutro = V("1"); }},
        {"608", 55, [](TNFe& n) { n.Total.ISSQNtot.vPIS = V("1"); }},
        {"609", 55, [](TNFe& n) { n.Total.ISSQNtot.vCOFINS = V("1"); }},
        {"861", 55, [](TNFe& n) { n.Total.ICMSTot.vFCP = V("1"); }},
        {"862", 55, [](TNFe& n) { n.Total.ICMSTot.vFCPST = V("1"); }},
        {"859", 55, [](TNFe& n) { n.Total.ICMSTot.vFCPSTRet = V("1"); }},
        {"863", 55, [](TNFe& n) { n.Total.ICMSTot.vIPIDevol = V("1"); }},
        {"610", 55, [](TNFe& n) { n.Total.ICMSTot.vNF += V("0.02"); }},
        {"685", 65, [](TNFe& n) { n.Total.ICMSTot.vTotTrib += V("0.01"); }},
        // Payments
        {"767", 65, [](TNFe& n) {
             // The change is cleared because the rule is about an older layout that arrives
             // without it.
             n.infNFe.Versao = 3.10;
             n.pag.vTroco = Currency();
         }},
        {"899", 65, [](TNFe& n) { n.pag[1].tPag = TpcnFormaPagamento::fpSemPagamento; }},
        {"865", 65, [](TNFe& n) {
             // The change is cleared along with the lower payment, so the amount paid is compared
             // with the total by itself.
             n.pag[1].vPag = V("10.00");
             n.pag.vTroco = Currency();
         }},
        {"866", 55, [](TNFe& n) { n.pag[0].vPag += V("0.01"); }},
        {"869", 65, [](TNFe& n) { n.pag.vTroco += V("0.01"); }},
        {"871", 55, [](TNFe& n) { n.Ide.finNFe = TpcnFinalidadeNFe::fnDevolucao; }},
    };
    return casos;
}

// Model 65 gets the NFC-e fixture and any other value the NF-e one.
std::unique_ptr<TNFe> Base(int modelo)
{
    return modelo == 65 ? NFCe() : NFe();
}

TEST(NFeValidarRegras, CadaMutacaoDaALinhaDaSuaRegra)
{
    for (const Caso& c : Casos()) {
        auto n = Base(c.modelo);
        // The key is not rebuilt after the change, so a row that touches a field of the key may
        // bring a key error along. Other rules can also object to the same change. That is why
        // only the presence of the expected code is checked.
        c.mutar(*n);
        // The row's own offset replaces the usual minute: 11 × 60 seconds makes an NFC-e late for
        // 704, and 31 × 86400 seconds, or 31 days, is too old for 228.
        const QStringList l = Linhas(*n, DataEmissao().addSecs(c.agoraSegundos), nullptr, c.ajuste);
        EXPECT_TRUE(TemCodigo(l, QString::fromLatin1(c.codigo)))
            << c.codigo << " (modelo " << c.modelo << "): " << l.join(QLatin1Char('|')).toStdString();
    }
}

TEST(NFeValidarRegras, CadaModeloRodaSoASuaTabela)
{
    // Blank recipient name: an NF-e rule (724). Wagon: an NFC-e rule (758).
    for (int modelo : {55, 65, 99}) {
        // Model 99 has no fixture, so it borrows the NF-e one and only its model number is
        // changed. It must run neither table, even though both faults are present.
        auto n = Base(modelo == 99 ? 55 : modelo);
        n->Ide.modelo = modelo;
        n->Dest.xNome.clear();
        n->Transp.vagao = QStringLiteral("V1");
        const QStringList l = Linhas(*n);
        EXPECT_EQ(TemCodigo(l, QStringLiteral("724")), modelo == 55) << modelo;
        EXPECT_EQ(TemCodigo(l, QStringLiteral("758")), modelo == 65) << modelo;
    }
}

// A clock that stands still at whatever instant the test sets. The engine shares ownership of it,
// so the test can keep its own pointer and move the time after handing it over.
class RelogioFixo : public TFiscRelogio
{
public:
    QDateTime instante;
    QDateTime Agora() const override { return instante; }
};

TEST(NFeValidarRegras, EmissaoNoFuturoMedidaNoRelogioDoMotor)
{
    TFiscDFe motor;
    TTimeZoneConf& tz = motor.Configuracoes().WebServices().TimeZoneConf();
    // A manual offset makes the result independent of the time zone of the machine running the
    // test.
    tz.SetModoDeteccao(tzManual);
    tz.SetTimeZone(QStringLiteral("-03:00"));
    auto relogio = std::make_shared<RelogioFixo>();
    motor.SetRelogio(relogio);

    auto n = NFe();
    // Issued at 10:30 São Paulo time, 13:30 UTC.
    const QDateTime emissaoUTC(DataEmissao().date(), QTime(13, 30), Qt::UTC);
    // Four minutes before the issue, the engine's local time is 10:26 and the note, dated 10:30,
    // is still accepted. Six minutes before, it is refused, so the allowance for clocks that
    // disagree lies between the two.
    relogio->instante = emissaoUTC.addSecs(-4 * 60);
    EXPECT_EQ(AgoraRegrasNegocio(motor).time(), QTime(10, 26));
    EXPECT_FALSE(TemCodigo(Linhas(*n, AgoraRegrasNegocio(motor)), QStringLiteral("703")));
    relogio->instante = emissaoUTC.addSecs(-6 * 60);
    EXPECT_TRUE(
        Linhas(*n, AgoraRegrasNegocio(motor))
            .contains(QStringLiteral("703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento")));

    // The settings come from the same engine: SVC-AN contingency configured, a normal document.
    motor.Configuracoes().Geral().SetFormaEmissao(TFiscTipoEmissao::teSVCAN);
    motor.Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
    motor.Configuracoes().WebServices().SetAmbiente(TFiscTipoAmbiente::taHomologacao);
    TNFeValidarRegras v(*n);
    // Copies the settings from the engine in place of the values Linhas sets by hand: the state SP
    // becomes code 35, and SVC-AN becomes emission type 6.
    v.Configurar(motor);
    EXPECT_EQ(v.tpEmis, 6);
    EXPECT_EQ(v.CodigoUF, 35);
    // Puts the clock back at the moment of issue, so that 703 drops out and the text below holds
    // the contingency error alone.
    relogio->instante = emissaoUTC;
    EXPECT_FALSE(v.Validar(AgoraRegrasNegocio(motor)));
    EXPECT_EQ(v.Erros(), QStringLiteral("Erro(s) nas Regras de negócios da NF-e: 5001\r\n713-Rejeição: Tipo de "
                                        "Emissão diferente de 6 ou 7 para contingência da SVC acessada\r\n"));

    // An NFC-e eleven minutes late: refused when normal, accepted off-line.
    auto c = NFCe();
    relogio->instante = emissaoUTC.addSecs(11 * 60);
    EXPECT_TRUE(TemCodigo(Linhas(*c, AgoraRegrasNegocio(motor)), QStringLiteral("704")));
    c->Ide.tpEmis = TFiscTipoEmissao::teOffLine;
    // Off-line emission needs a justification and an entry time, or 557 would replace the error
    // just removed.
    c->Ide.xJust = QStringLiteral("Sem acesso à internet no momento da venda");
    c->Ide.dhCont = c->Ide.dEmi;
    // The emission type is part of the access key, so the key has to be built again before the
    // note can pass.
    Preparar(*c);
    EXPECT_TRUE(Linhas(*c, AgoraRegrasNegocio(motor)).isEmpty());
}

// The digits are compared as a whole code. "5.102" passes once the dot is gone, but "510" and "51"
// are only the start of accepted codes, and "5102,5" leaves the digits 51025.
TEST(NFeValidarRegras, CFOPDaNFCeComparadoPorCodigoInteiro)
{
    const struct
    {
        const char* cfop;
        bool aceito;
    } casos[] = {{"5102", true}, {"5.102", true}, {"5405", true}, {"6102", false},  {"510", false},
                 {"51", false},  {"XXXX", false}, {"", false},    {"5102,5", false}};
    for (const auto& c : casos) {
        auto n = NFCe();
        n->Det[0].Prod.CFOP = QString::fromLatin1(c.cfop);
        // Looks for the full line with its item number, so that an error on another item cannot
        // satisfy the check.
        EXPECT_EQ(Linhas(*n).contains(QStringLiteral("725-Rejeição: NFC-e com CFOP inválido [nItem: 1]")), !c.aceito)
            << c.cfop;
    }
}

TEST(NFeValidarRegras, ToleranciasDosValores)
{
    // 528: 100.00 x 10.005% = 10.005 against 10.00 (difference 0.005) passes; 10.02% fails.
    for (const auto& [aliquota, falha] : {std::pair{"10.005", false}, std::pair{"10.02", true}}) {
        auto n = NFe();
        // Only the first item is changed. The totals no longer agree with it and may bring errors
        // of their own, so the test looks at 528 alone.
        TICMS& icms = n->Det[0].Imposto.ICMS;
        icms.vBC = V("100.00");
        icms.pICMS = V(aliquota);
        icms.vICMS = V("10.00");
        EXPECT_EQ(TemCodigo(Linhas(*n), QStringLiteral("528")), falha) << aliquota;
    }
    // 610: 0.005 off passes, 0.02 off fails unless it is the total without the relieved ICMS.
    for (const auto& [diferenca, falha] : {std::pair{"0.005", false}, std::pair{"0.02", true}}) {
        // A fresh note for each difference, because the change is added to the total and would
        // otherwise build up.
        auto n = NFe();
        n->Total.ICMSTot.vNF += V(diferenca);
        EXPECT_EQ(TemCodigo(Linhas(*n), QStringLiteral("610")), falha) << diferenca;
    }
    // With relieved ICMS two totals are acceptable, the full one and the one lowered by the
    // relief. The note is changed step by step: first the full total, then 0.50 less, then 0.52
    // less, which is 0.02 away from the nearer of the two and fails.
    auto n = NFe();
    n->Det[0].Imposto.ICMS.vICMSDeson = V("0.50");
    n->Total.ICMSTot.vICMSDeson = V("0.50");
    EXPECT_FALSE(TemCodigo(Linhas(*n), QStringLiteral("610"))); // vNF not reduced by the relief
    n->Total.ICMSTot.vNF -= V("0.50");
    EXPECT_FALSE(TemCodigo(Linhas(*n), QStringLiteral("610"))); // nor reduced
    n->Total.ICMSTot.vNF -= V("0.02");
    EXPECT_TRUE(TemCodigo(Linhas(*n), QStringLiteral("610")));
    // An import CFOP never fails 610.
    n->Det[0].Prod.CFOP = QStringLiteral("3102");
    EXPECT_FALSE(TemCodigo(Linhas(*n), QStringLiteral("610")));
    // 855 wants exactly 100.
    auto g = NFe();
    TComb& comb = g->Det[0].Prod.comb;
    comb.cProdANP = 210203001;
    g->Det[0].Prod.uTrib = QStringLiteral("KG");
    comb.pGLP = V("60");
    comb.pGNn = V("30");
    comb.pGNi = V("10");
    // 60 + 30 + 10 is exactly 100. The list must be wholly empty, so the upper-case unit passes as
    // well.
    EXPECT_TRUE(Linhas(*g).isEmpty());

    // Returns 0, 1 or -1 for equal, greater or smaller. A difference of exactly 0.001 still counts
    // as equal, and 0.0011 does not.
    EXPECT_EQ(CompararValor(V("1.001"), V("1.000")), 0);
    EXPECT_EQ(CompararValor(V("1.0011"), V("1.000")), 1);
    EXPECT_EQ(CompararValor(V("0.9989"), V("1.000")), -1);
    // In binary floating point 0.1 + 0.2 is not exactly 0.3, so the overload for doubles must
    // absorb that error too.
    EXPECT_EQ(CompararValor(0.1 + 0.2, 0.3), 0);
    EXPECT_EQ(CompararValor(1.0011, 1.0), 1);
    EXPECT_EQ(CompararValor(1.0, 1.0011), -1);
}

// Compares whole lines, including a trailing space, a repeated word or an absent prefix. Tidying
// one of these texts in the rules breaks this test.
TEST(NFeValidarRegras, TextosComAsSuasParticularidades)
{
    auto c = NFCe();
    // Several faults are put into one note, since each rule reports on its own and does not stop
    // those after it. The key is left as it was, so other lines may appear too.
    c->Ide.cNF = c->Ide.nNF;
    c->Ide.idDest = TpcnDestinoOperacao::doInterestadual;
    c->Ide.finNFe = TpcnFinalidadeNFe::fnComplementar;
    c->Ide.xJust = QStringLiteral("x");
    c->Emit.IE = QStringLiteral("110042490115");
    // Four digits, where the rule wants the full code. The second item is used so that the item
    // number in the message is tested as well.
    c->Det[1].Prod.NCM = QStringLiteral("1905");
    const QStringList l = Linhas(*c);
    for (const char16_t* esperado :
         {u"897-Rejeição: Código numérico em formato inválido ",
          u"707-NFC-e para operação interestadual ou com o exterior",
          u"715-Rejeição: Rejeição: NFC-e com finalidade inválida",
          u"556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal",
          u"209-Rejeição: IE do emitente inválida ",
          u"777-Rejeição: Obrigatória a informação do NCM completo [nItem: 2]"})
        EXPECT_TRUE(l.contains(QString::fromUtf16(esperado))) << QString::fromUtf16(esperado).toStdString();

    auto n = NFe();
    // Contingency without a justification, the opposite of the NFC-e above, which has one while
    // its emission is normal.
    n->Ide.tpEmis = TFiscTipoEmissao::teContingencia;
    // The recipient keeps the municipality code of the fixture, which is not the 9999999 required
    // for an address abroad.
    n->Dest.EnderDest.UF = QStringLiteral("EX");
    n->Retirada.UF = QStringLiteral("EX");
    // One below the required code, so a rule that only looked for a large number would miss it.
    n->Retirada.cMun = 9999998;
    n->Entrega.UF = QStringLiteral("EX");
    const QStringList m = Linhas(*n);
    for (const char16_t* esperado :
         {u"557-A Justificativa de entrada em contingência deve ser informada",
          u"509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o exterior",
          u"513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = \"EX\"",
          u"515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = \"EX\""})
        EXPECT_TRUE(m.contains(QString::fromUtf16(esperado))) << QString::fromUtf16(esperado).toStdString();
}

TEST(NFeValidarRegras, CasosDeBorda)
{
    // Lower-case "ex" on the delivery place is not abroad for 515 (exact), but is for 513.
    auto n = NFe();
    n->Entrega.UF = QStringLiteral("ex");
    n->Entrega.cMun = kCodigoSaoPaulo;
    EXPECT_FALSE(TemCodigo(Linhas(*n), QStringLiteral("515")));
    // Contingency entered later the same day passes 558.
    auto d = NFe();
    // Later than the reference time but on the same date: the rule compares days. In the table,
    // one second past midnight on the next day is enough to fail.
    d->Ide.dhCont = QDateTime(Agora().date(), QTime(23, 59));
    EXPECT_FALSE(TemCodigo(Linhas(*d), QStringLiteral("558")));
    // A returned-goods NF-e with two cash payments: 871 twice.
    auto r = NFe();
    r->Ide.finNFe = TpcnFinalidadeNFe::fnDevolucao;
    r->pag.New().tPag = TpcnFormaPagamento::fpDinheiro;
    // The rule reports once per payment, so the number of lines is compared with the number of
    // payments on the note.
    EXPECT_EQ(Linhas(*r).filter(QStringLiteral("871-")).size(), r->pag.Count());
    // Falling due dates: 867 for each instalment that falls.
    auto f = NFe();
    // Each date is set from the one before it, so the order of these two lines matters.
    // Instalments are compared with their neighbour: the second falls below the first and the
    // third below the second, which gives two lines.
    f->Cobr.Dup[1].dVenc = f->Cobr.Dup[0].dVenc.addDays(-1);
    f->Cobr.Dup[2].dVenc = f->Cobr.Dup[1].dVenc.addDays(-1);
    EXPECT_EQ(Linhas(*f).filter(QStringLiteral("867-")).size(), 2);
    // Layout 3.10: 768 instead of 769, none of 864, 868 and the billing rules.
    auto v = NFe();
    // The settings below would fail 864 and 857 in the current layout, so their absence shows that
    // the version decides which rules run.
    v->infNFe.Versao = 3.10;
    v->Ide.indPres = TpcnPresencaComprador::pcPresencialForaEstabelecimento;
    v->Cobr.Dup[0].nDup.clear();
    const QStringList lv = Linhas(*v);
    EXPECT_TRUE(TemCodigo(lv, QStringLiteral("768")));
    for (const char* codigo : {"769", "864", "857"}) EXPECT_FALSE(TemCodigo(lv, QString::fromLatin1(codigo))) << codigo;
    // An item outside the total still counts in the freight sum, not in the product sum.
    auto t = NFe();
    // The freight of 5 is put on both the item and the total, so 535 agrees only if the item is
    // still counted. The product total is left alone and still includes the item, so 564 must
    // object.
    t->Det[0].Prod.IndTot = TpcnIndicadorTotal::itNaoSomaTotalNFe;
    t->Det[0].Prod.vFrete = V("5");
    t->Total.ICMSTot.vFrete = V("5");
    const QStringList lt = Linhas(*t);
    EXPECT_FALSE(TemCodigo(lt, QStringLiteral("535")));
    EXPECT_TRUE(TemCodigo(lt, QStringLiteral("564")));
    // Change: 50 + 60 for 100 without change fails 866; 10 of change passes; 5 fails 869.
    auto p = NFCe();
    // The total is set directly, without touching the items, so rules on the totals may object as
    // well. Only the two payment codes are checked.
    p->Total.ICMSTot.vNF = V("100");
    p->pag[0].vPag = V("50");
    p->pag[1].vPag = V("60");
    for (const auto& [troco, c866, c869] :
         {std::tuple{"0", true, false}, std::tuple{"10", false, false}, std::tuple{"5", false, true}}) {
        // The payments come to 110. With no change they exceed 100 and 866 objects; with 10 the
        // difference is exact; with 5 there is change, but 110 - 5 = 105 does not match, and the
        // error moves to 869.
        p->pag.vTroco = V(troco);
        const QStringList lp = Linhas(*p);
        EXPECT_EQ(TemCodigo(lp, QStringLiteral("866")), c866) << troco;
        EXPECT_EQ(TemCodigo(lp, QStringLiteral("869")), c869) << troco;
    }
}

} // namespace
