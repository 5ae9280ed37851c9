#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/nfe/rules/NFeValidarRegras.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace nfefixtures;

void Preparar(TNFe& n)
{
    n.Ide.cNF = 40718263;
    n.infNFe.ID = QStringLiteral("NFe") +
                  FiscDFeUtil::GerarChaveAcesso(n.Ide.cUF, n.Ide.dEmi, n.Emit.CNPJCPF, n.Ide.serie, n.Ide.nNF,
                                                int(n.Ide.tpEmis) + 1, n.Ide.cNF, n.Ide.modelo);
}

std::unique_ptr<TNFe> NFCe()
{
    auto n = Criar(NFCeSimplesDinheiroPix);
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

QDateTime Agora() { return DataEmissao().addSecs(60); }

using Ajuste = std::function<void(TNFeValidarRegras&)>;

QStringList Linhas(const TNFe& n, QDateTime agora = Agora(), bool* ok = nullptr, const Ajuste& ajuste = {})
{
    TNFeValidarRegras v(n);
    v.Ambiente = TFiscTipoAmbiente::taHomologacao;
    v.tpEmis = 1;
    v.CodigoUF = 35;
    v.UF = QStringLiteral("SP");
    if (ajuste)
        ajuste(v);
    const bool r = v.Validar(agora);
    if (ok)
        *ok = r;
    QStringList l = v.Erros().split(QStringLiteral("\r\n"));
    if (!l.isEmpty())
        l.removeLast();
    if (!l.isEmpty())
        l.removeFirst();
    return l;
}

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

Currency V(const char* t) { return *Currency::parse(QString::fromLatin1(t)); }

bool TemCodigo(const QStringList& linhas, const QString& codigo)
{
    for (const QString& l : linhas)
        if (l.startsWith(codigo + QLatin1Char('-')))
            return true;
    return false;
}

TEST(NFeValidarRegras, UmaFalhaDaCabecalhoNumeroELinha)
{
    auto n = NFe();
    n->Dest.xNome.clear();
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
             n.Ide.finNFe = TpcnFinalidadeNFe::fnComplementar;
             n.Ide.NFref.New();
             n.Ide.NFref.New();
         }},
        {"269", 55, [](TNFe& n) {
             n.Ide.finNFe = TpcnFinalidadeNFe::fnComplementar;
             auto& r = n.Ide.NFref.New();
             r.RefNF.CNPJ = n.Emit.CNPJCPF;
             r.RefNFP.CNPJCPF = QStringLiteral("48151623000191");
         }},
        {"678", 55, [](TNFe& n) {
             n.Ide.finNFe = TpcnFinalidadeNFe::fnComplementar;
             auto& r = n.Ide.NFref.New();
             r.RefNF.nNF = 10;
             r.RefNF.cUF = 33;
         }},
        {"794", 55, [](TNFe& n) { n.Ide.indPres = TpcnPresencaComprador::pcEntregaDomicilio; }},
        {"237", 55, [](TNFe& n) { n.Dest.CNPJCPF = QStringLiteral("12345678900"); }},
        {"721", 55, [](TNFe& n) {
             n.Ide.idDest = TpcnDestinoOperacao::doInterestadual;
             n.Dest.CNPJCPF = QStringLiteral(" ");
         }},
        {"723", 55, [](TNFe& n) { n.Dest.idEstrangeiro = QStringLiteral("AB123"); }},
        {"724", 55, [](TNFe& n) { n.Dest.xNome = QStringLiteral("  "); }},
        {"726", 55, [](TNFe& n) { n.Dest.EnderDest.xLgr.clear(); }},
        {"509", 55, [](TNFe& n) { n.Dest.EnderDest.UF = QStringLiteral("ex"); }},
        {"727", 55, [](TNFe& n) { n.Ide.idDest = TpcnDestinoOperacao::doExterior; }},
        {"771", 55, [](TNFe& n) {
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
             n.Retirada.UF = QStringLiteral("ex");
             n.Retirada.cMun = kCodigoSaoPaulo;
         }},
        {"276", 55, [](TNFe& n) {
             n.Retirada.UF = QStringLiteral("SP");
             n.Retirada.xMun = QStringLiteral("São Paulo");
             n.Retirada.cMun = 3550309;
         }},
        {"277", 55, [](TNFe& n) {
             n.Retirada.UF = QStringLiteral("RJ");
             n.Retirada.cMun = kCodigoSaoPaulo;
         }},
        {"515", 55, [](TNFe& n) {
             n.Entrega.UF = QStringLiteral("EX");
             n.Entrega.cMun = kCodigoSaoPaulo;
         }},
        {"278", 55, [](TNFe& n) {
             n.Entrega.UF = QStringLiteral("SP");
             n.Entrega.xMun = QStringLiteral("São Paulo");
             n.Entrega.cMun = 3550309;
         }},
        {"279", 55, [](TNFe& n) {
             n.Entrega.UF = QStringLiteral("MG");
             n.Entrega.cMun = kCodigoSaoPaulo;
         }},
        {"542", 55, [](TNFe& n) { n.Transp.Transporta.CNPJCPF = QStringLiteral("48151623000192"); }},
        {"543", 55, [](TNFe& n) { n.Transp.Transporta.CNPJCPF = QStringLiteral("12345678900"); }},
        {"559", 55, [](TNFe& n) { n.Transp.Transporta.UF = QStringLiteral(" "); }},
        {"544", 55, [](TNFe& n) { n.Transp.Transporta.IE = QStringLiteral("795128460017"); }},
        {"325", 55, [](TNFe& n) { n.autXML.New().CNPJCPF = QStringLiteral("123.456.789-00"); }},
        {"323", 65, [](TNFe& n) { n.autXML.New().CNPJCPF = QStringLiteral("112223330001"); }},
    };
    return casos;
}

std::unique_ptr<TNFe> Base(int modelo) { return modelo == 65 ? NFCe() : NFe(); }

TEST(NFeValidarRegras, CadaMutacaoDaALinhaDaSuaRegra)
{
    for (const Caso& c : Casos()) {
        auto n = Base(c.modelo);
        c.mutar(*n);
        const QStringList l = Linhas(*n, DataEmissao().addSecs(c.agoraSegundos), nullptr, c.ajuste);
        EXPECT_TRUE(TemCodigo(l, QString::fromLatin1(c.codigo)))
            << c.codigo << " (modelo " << c.modelo << "): " << l.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
