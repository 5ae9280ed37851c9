// Item groups beside ICMS and PIS/COFINS (IPI, II, ICMSUFDest, ISSQN, obsItem, impostoDevol,
// gCred) and the closing groups of infNFe (infIntermed, infAdic, exporta, compra, cana).
#include "tests/fiscal/nfe/writer/NFeEscritaTestUtil.h"
#include <gtest/gtest.h>

using namespace nfeescrita;
using namespace nfefixtures;

namespace {

// The parse result is dereferenced without a check, so callers must pass a valid decimal literal
// with a dot, such as "0.5".
Currency c(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// The first item's IPI of the manufacturer's NF-e, replaced.
std::function<void(TNFe&)> ipi(std::function<void(TIPI&)> f)
{
    // The callback is captured by value because the returned function runs after ipi has returned.
    return [f](TNFe& n) {
        // Starting from a blank TIPI keeps the fixture's base, rate and amount out of the expected
        // text. A blank one has CST 00, as the "00" cases show.
        n.Det[0].Imposto.IPI = TIPI();
        f(n.Det[0].Imposto.IPI);
    };
}

} // namespace

// Covers when the two groups appear at all, which of the two IPI forms is written, and where they
// stand among the other taxes.
TEST(NFeEscritaGrupos, IPIeImpostoDeImportacao)
{
    // A row holds name, fixture, change, element, expected text, then optional alerts and options;
    // an empty expected text means the element is absent. For IPI with CST 00, blank data writes
    // nothing, yet cEnq alone brings out the whole group with zeros. II appears for the import
    // CFOP 3102 even when zero, and for a domestic CFOP once an amount such as vIOF is set.
    const Caso casos[] = {
        {"NFC-e nunca tem IPI", NFCeRegimeNormalIBSCBS,
         [](TNFe& n) {
             // The group is filled completely, 10% of 100 being 10, so its absence comes from the
             // document being an NFC-e and not from zero values.
             n.Det[0].Imposto.IPI.CST = TpcnCstIpi::ipi50;
             n.Det[0].Imposto.IPI.vBC = c("100");
             n.Det[0].Imposto.IPI.pIPI = c("10");
             n.Det[0].Imposto.IPI.vIPI = c("10");
         },
         "IPI", ""},
        {"nao tributado sem enquadramento", NFeICMSSTTransporteDuplicatasIPI,
         ipi([](TIPI& i) { i.CST = TpcnCstIpi::ipi53; }), "IPI",
         "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"},
        {"nao tributado com a opcao desligada",
         NFeICMSSTTransporteDuplicatasIPI,
         ipi([](TIPI& i) { i.CST = TpcnCstIpi::ipi53; }),
         "IPI",
         "",
         {},
         [](TNFeXmlWriterOptions& o) { o.GerarTagIPIparaNaoTributado = false; }},
        {"00 vazio", NFeICMSSTTransporteDuplicatasIPI, ipi([](TIPI&) {}), "IPI", ""},
        {"00 so com enquadramento", NFeICMSSTTransporteDuplicatasIPI,
         ipi([](TIPI& i) { i.cEnq = QStringLiteral("123"); }), "IPI",
         "<IPI><cEnq>123</cEnq><IPITrib><CST>00</CST><vBC>0.00</vBC><pIPI>0.0000</pIPI><vIPI>0.00</vIPI></IPITrib>"
         "</IPI>"},
        {"percentual e unidade juntos",
         NFeICMSSTTransporteDuplicatasIPI,
         ipi([](TIPI& i) {
             // With both forms filled, quantity and unit value win, vBC and pIPI are left out, and
             // an alert reports the conflict. The numbers agree either way: 10% of 100 and 5 times
             // 2 both give 10.
             i.CST = TpcnCstIpi::ipi50;
             i.vBC = c("100");
             i.pIPI = c("10");
             i.qUnid = c("5");
             i.vUnid = c("2");
             i.vIPI = c("10");
         }),
         "IPI",
         "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><qUnid>5.0000</qUnid><vUnid>2.0000</vUnid><vIPI>10.00</vIPI>"
         "</IPITrib></IPI>",
         {alerta("O07", "IPITrib", QStringLiteral("IPI Tributável"),
                 QStringLiteral(
                     "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>"))}},
        {"clEnq em 3.10", NFeICMSSTTransporteDuplicatasIPI,
         [](TNFe& n) {
             // Layout 3.10 still takes clEnq, written ahead of cEnq; the row after this one shows
             // it dropped without the version change. The other values are the fixture's, 10% of
             // 2500.00 being 250.00.
             n.infNFe.Versao = 3.10;
             n.Det[0].Imposto.IPI.clEnq = QStringLiteral("ABC");
         },
         "IPI",
         "<IPI><clEnq>ABC</clEnq><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>2500.00</vBC><pIPI>10.0000</pIPI>"
         "<vIPI>250.00</vIPI></IPITrib></IPI>"},
        {"clEnq fora de 4.00", NFeICMSSTTransporteDuplicatasIPI,
         [](TNFe& n) { n.Det[0].Imposto.IPI.clEnq = QStringLiteral("ABC"); }, "clEnq", ""},
        {"II de CFOP de importacao zerado", NFeICMSSTTransporteDuplicatasIPI,
         [](TNFe& n) { n.Det[0].Prod.CFOP = QStringLiteral("3102"); }, "II",
         "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>"},
        {"sem II em CFOP interno zerado", NFeICMSSTTransporteDuplicatasIPI, {}, "II", ""},
        {"II por IOF em CFOP interno", NFeICMSSTTransporteDuplicatasIPI,
         [](TNFe& n) { n.Det[0].Imposto.II.vIOF = c("1"); }, "II",
         "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>1.00</vIOF></II>"},
    };
    for (const Caso& caso : casos) verificar(caso);

    // The framing "999" stays in the item.
    const auto e = escrever(NFeICMSSTTransporteDuplicatasIPI, ipi([](TIPI& i) { i.CST = TpcnCstIpi::ipi53; }));
    // Writing changes its input: the default framing code is stored in the model as well as in the
    // XML, so code that reads the item after GerarXml sees it.
    EXPECT_EQ(e.nfe->Det[0].Imposto.IPI.cEnq, QStringLiteral("999"));
    // ICMS, IPI and II in the schema's order.
    const auto imp = escrever(NFeImportacaoDI);
    const QString imposto = elemento(imp.xml, QStringLiteral("imposto"));
    // The comparisons form a chain. indexOf gives -1 for a missing element, so IPI, II and PIS
    // each have to be present to stand on the greater side.
    EXPECT_LT(imposto.indexOf(QLatin1String("<ICMS>")), imposto.indexOf(QLatin1String("<IPI>")));
    EXPECT_LT(imposto.indexOf(QLatin1String("<IPI>")), imposto.indexOf(QLatin1String("<II>")));
    EXPECT_LT(imposto.indexOf(QLatin1String("<II>")), imposto.indexOf(QLatin1String("<PIS>")));
    EXPECT_EQ(elemento(imposto, QStringLiteral("II")),
              "<II><vBC>1000.00</vBC><vDespAdu>50.00</vDespAdu><vII>140.00</vII><vIOF>0.00</vIOF></II>");
}

// The group depends on pICMSInterPart: the last case clears just that field of the fixture and the
// whole element goes.
TEST(NFeEscritaGrupos, PartilhaDoICMSComODestino)
{
    auto partilha = [](TNFe& n) {
        TICMSUFDest& u = n.Det[0].Imposto.ICMSUFDest;
        // The fixture's group is replaced by a blank one, so the FCP fields and the three amounts
        // come out as zeros. The writer does not work them out from base and rates.
        u = TICMSUFDest();
        u.vBCUFDest = c("1000");
        u.pICMSUFDest = c("18");
        u.pICMSInter = c("12");
        u.pICMSInterPart = c("100");
    };
    // The layouts differ here in one element, vBCFCPUFDest, which 3.10 lacks. Decimals are fixed
    // per field: pICMSInter has two (12.00) while the other percentages have four (18.0000), in
    // both layouts.
    const Caso casos[] = {
        {"4.00", NFeInterestadualConsumidor, partilha, "ICMSUFDest",
         "<ICMSUFDest><vBCUFDest>1000.00</vBCUFDest><vBCFCPUFDest>0.00</vBCFCPUFDest><pFCPUFDest>0.0000</pFCPUFDest>"
         "<pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
         "<vFCPUFDest>0.00</vFCPUFDest><vICMSUFDest>0.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>"},
        {"3.10 sem base do FCP", NFeInterestadualConsumidor,
         [partilha](TNFe& n) {
             // Same values as in the first case; the version is the one difference, so a change in
             // the text can be put down to the layout.
             partilha(n);
             n.infNFe.Versao = 3.10;
         },
         "ICMSUFDest",
         "<ICMSUFDest><vBCUFDest>1000.00</vBCUFDest><pFCPUFDest>0.0000</pFCPUFDest>"
         "<pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
         "<vFCPUFDest>0.00</vFCPUFDest><vICMSUFDest>0.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>"},
        {"sem partilha", NFeInterestadualConsumidor,
         [](TNFe& n) { n.Det[0].Imposto.ICMSUFDest.pICMSInterPart = Currency(); }, "ICMSUFDest", ""},
    };
    for (const Caso& caso : casos) verificar(caso);
}

TEST(NFeEscritaGrupos, ISSQNDoItemDeServico)
{
    // Builds a change that leaves the service item with nothing but its list code. The pointer is
    // captured as it is, so the argument has to be a string literal or otherwise outlive the call
    // to escrever.
    auto soLista = [](const char* lista) {
        return [lista](TNFe& n) {
            TISSQN& s = n.Det[1].Imposto.ISSQN;
            s = TISSQN();
            s.cListServ = QString::fromLatin1(lista);
        };
    };
    // Expected when the municipality is left at zero: the code is still written, padded to seven
    // digits as 0000000, and reported.
    const QString invalidoMunicipio =
        alerta("U05", "cMunFG", QStringLiteral("Código do Município FG"), QStringLiteral("Conteúdo inválido"));
    // The full case is the fixture's own, 5% of 800.00 being 40.00. With just a list code, indISS
    // and indIncentivo still come out with their defaults of 1, while an empty cServico is left
    // out. ValidarListaServicos is switched on for the row that expects the content alert on
    // "0702".
    const Caso casos[] = {
        {"completo",
         NFeServicoISSQN,
         {},
         "ISSQN",
         "<ISSQN><vBC>800.00</vBC><vAliq>5.0000</vAliq><vISSQN>40.00</vISSQN><cMunFG>3550308</cMunFG>"
         "<cListServ>07.02</cListServ><indISS>1</indISS><cServico>1234</cServico><indIncentivo>2</indIncentivo>"
         "</ISSQN>"},
        {"so a lista",
         NFeServicoISSQN,
         soLista("07.02"),
         "ISSQN",
         "<ISSQN><vBC>0.00</vBC><vAliq>0.0000</vAliq><vISSQN>0.00</vISSQN><cMunFG>0000000</cMunFG>"
         "<cListServ>07.02</cListServ><indISS>1</indISS><indIncentivo>1</indIncentivo></ISSQN>",
         {invalidoMunicipio}},
        {"lista sem ponto verificada",
         NFeServicoISSQN,
         soLista("0702"),
         "cListServ",
         "<cListServ>0702</cListServ>",
         {alerta("U06", "cListServ", QStringLiteral("Lista Prestação de Serviços"),
                 QStringLiteral("Conteúdo inválido"))},
         [](TNFeXmlWriterOptions& o) { o.ValidarListaServicos = true; }},
        {"layout 2.00 com situacao", NFeServicoISSQN,
         [](TNFe& n) {
             // In layout 2.00 the rate has two decimals, cSitTrib closes the group, and indISS,
             // cServico and indIncentivo are gone, although the fixture still holds their values.
             n.infNFe.Versao = 2.00;
             TISSQN& s = n.Det[1].Imposto.ISSQN;
             s.cListServ = QStringLiteral("702");
             s.cSitTrib = TpcnISSQNcSitTrib::ISSQNcSitTribNORMAL;
         },
         "ISSQN",
         "<ISSQN><vBC>800.00</vBC><vAliq>5.00</vAliq><vISSQN>40.00</vISSQN><cMunFG>3550308</cMunFG>"
         "<cListServ>702</cListServ><cSitTrib>N</cSitTrib></ISSQN>"},
    };
    for (const Caso& caso : casos) verificar(caso);

    // A four-digit list item is short for the layout: written, with the size alert.
    const auto curta = escrever(NFeServicoISSQN, soLista("0702"));
    // filter keeps the alerts that name this field, and one of them has to report the size. Other
    // alerts, such as the one for the zero municipality, do not matter here.
    EXPECT_TRUE(curta.alertas.filter(QStringLiteral("ID:U06/cListServ"))
                    .join(' ')
                    .contains(QStringLiteral("Tamanho menor que o mínimo permitido")))
        << curta.alertas.join('\n').toStdString();

    // The service item: IPI (when any) and ISSQN instead of ICMS, IPI and II.
    const auto e = escrever(NFeServicoISSQN, [](TNFe& n) {
        // The service item gets an ICMS situation as well, to show that ISSQN data keeps ICMS out
        // even when ICMS is filled.
        n.Det[1].Imposto.IPI.CST = TpcnCstIpi::ipi53;
        n.Det[1].Imposto.ICMS.CST = TCSTIcms::cst00;
    });
    // The third argument picks the occurrence, counted from 1, so 2 is the imposto of Det[1].
    const QString servico = elemento(e.xml, QStringLiteral("imposto"), 2);
    EXPECT_FALSE(servico.contains(QLatin1String("<ICMS>")));
    // One unbroken string proves both the order and that nothing stands between IPI and ISSQN.
    EXPECT_TRUE(servico.contains(QLatin1String("<IPINT><CST>53</CST></IPINT></IPI><ISSQN>"))) << servico.toStdString();
    // The first item keeps its ICMS, so the choice is made per item and not for the document.
    EXPECT_TRUE(elemento(e.xml, QStringLiteral("imposto"), 1).contains(QLatin1String("<ICMS>")));
}

// Groups hung on the item outside its taxes. Bad notes and surplus credits are still written, with
// an alert, whereas a returned IPI without its percentage is left out silently.
TEST(NFeEscritaGrupos, NotasDoItemDevolucaoECreditoPresumido)
{
    const Caso casos[] = {
        {"nota sem identificacao do campo",
         NFeInterestadualConsumidor,
         [](TNFe& n) { n.Det[0].obsCont.xCampo.clear(); },
         "obsItem",
         "<obsItem><obsCont xCampo=\"\"><xTexto>12 meses pelo fabricante</xTexto></obsCont></obsItem>",
         {alerta("VA03", "xCampo", QStringLiteral("Identificação do Campo"),
                 QStringLiteral("Nenhum valor informado"))}},
        {"campo longo escrito inteiro",
         NFeInterestadualConsumidor,
         [](TNFe& n) {
             // Clearing obsCont removes the fixture's note, so obsItem holds the authority's note
             // alone.
             n.Det[0].obsCont = TobsItem();
             // xCampo is an attribute of 25 characters, beyond its limit. It is written uncut, so
             // the schema would refuse it, and the alert is the warning the caller gets.
             n.Det[0].obsFisco.xCampo = QString(25, QLatin1Char('F'));
             n.Det[0].obsFisco.xTexto = QStringLiteral("Fisco");
         },
         "obsItem",
         "<obsItem><obsFisco xCampo=\"FFFFFFFFFFFFFFFFFFFFFFFFF\"><xTexto>Fisco</xTexto></obsFisco></obsItem>",
         {alerta("VA06", "xCampo", QStringLiteral("Identificação do Campo"),
                 QStringLiteral("Tamanho maior que o máximo permitido"))}},
        {"sem notas", NFeInterestadualConsumidor, [](TNFe& n) { n.Det[0].obsCont = TobsItem(); }, "obsItem", ""},
        {"IPI devolvido sem percentual", NFeICMSSTTransporteDuplicatasIPI,
         [](TNFe& n) { n.Det[0].vIPIDevol = c("25"); }, "impostoDevol", ""},
        {"devolucao", NFeICMSSTTransporteDuplicatasIPI,
         [](TNFe& n) {
             // pDevol decides whether the group exists: the row above sets just vIPIDevol and gets
             // no element. Here 125 is half of the fixture's IPI of 250.
             n.Det[0].pDevol = c("50");
             n.Det[0].vIPIDevol = c("125");
         },
         "impostoDevol", "<impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>125.00</vIPIDevol></IPI></impostoDevol>"},
        {"cinco creditos presumidos",
         NFeInterestadualConsumidor,
         [](TNFe& n) {
             // Four copies join the fixture's own credit, making five, one above the maximum of 4.
             // The expected text shows a single gCred because one element is compared; the count
             // of five follows below the table.
             for (int k = 0; k < 4; ++k) n.Det[0].Prod.CredPresumido.New() = n.Det[0].Prod.CredPresumido[0];
         },
         "gCred",
         "<gCred><cCredPresumido>SP000201</cCredPresumido><pCredPresumido>1.5000</pCredPresumido>"
         "<vCredPresumido>6.75</vCredPresumido></gCred>",
         {alerta("I05g", "gCred", QStringLiteral("Quantidade de Documento Fiscal"),
                 QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 4"))}},
    };
    for (const Caso& caso : casos) verificar(caso);

    // Same change as in the table, run again to show that going over the limit drops none of the
    // credits.
    const auto cinco = escrever(NFeInterestadualConsumidor, [](TNFe& n) {
        for (int k = 0; k < 4; ++k) n.Det[0].Prod.CredPresumido.New() = n.Det[0].Prod.CredPresumido[0];
    });
    EXPECT_EQ(cinco.xml.count(QLatin1String("<gCred>")), 5);
    // gCred right after cBenef, before the other product codes.
    const auto um =
        escrever(NFeInterestadualConsumidor, [](TNFe& n) { n.Det[0].Prod.cBenef = QStringLiteral("SP123456"); });
    EXPECT_TRUE(um.xml.contains(QLatin1String("<cBenef>SP123456</cBenef><gCred>"))) << um.xml.toStdString();
    // Item order: impostoDevol, infAdProd, obsItem, vItem.
    const auto ordem = escrever(NFeInterestadualConsumidor, [](TNFe& n) {
        // A percentage alone is enough to bring out impostoDevol, which the order check needs.
        // obsItem comes from the fixture's own note.
        n.Det[0].pDevol = c("10");
        n.Det[0].infAdProd = QStringLiteral("Cor cinza");
        // Taken from the product value, hence the 450.00 expected in vItem.
        n.Det[0].vItem = n.Det[0].Prod.vProd;
    });
    // Each string joins the end of one group to the start of the next, so together the three fix
    // the full sequence up to the end of det and allow nothing in between.
    EXPECT_TRUE(ordem.xml.contains(QLatin1String("</imposto><impostoDevol>")));
    EXPECT_TRUE(ordem.xml.contains(QLatin1String("</impostoDevol><infAdProd>Cor cinza</infAdProd><obsItem>")));
    EXPECT_TRUE(ordem.xml.contains(QLatin1String("</obsItem><vItem>450.00</vItem></det>")));
}

// Covers the groups after payment: when each is written, what an empty field in it does, and their
// order.
TEST(NFeEscritaGrupos, GruposDeFechamento)
{
    // Rows with {} as the change use the fixture as it stands. An empty required element such as
    // UFSaidaPais is left out and raises two alerts, one for the missing value and one for its
    // content, while an empty xCampo attribute is written. infIntermed and infRespTec vanish under
    // 3.10. One deduc entry is enough to bring out the whole cana group with its totals at zero.
    const Caso casos[] = {
        {"intermediador",
         NFeInterestadualConsumidor,
         {},
         "infIntermed",
         "<infIntermed><CNPJ>03562487000194</CNPJ><idCadIntTran>lojabompreco</idCadIntTran></infIntermed>"},
        {"intermediador em 3.10", NFeInterestadualConsumidor, [](TNFe& n) { n.infNFe.Versao = 3.10; }, "infIntermed",
         ""},
        {"informacoes com processo",
         NFeInterestadualConsumidor,
         {},
         "infAdic",
         "<infAdic><infCpl>Venda pela internet.</infCpl><obsCont xCampo=\"PedidoWeb\"><xTexto>WEB-2026-0042</xTexto>"
         "</obsCont><procRef><nProc>2026000123</nProc><indProc>0</indProc><tpAto>08</tpAto></procRef></infAdic>"},
        {"nota do fisco sem campo",
         NFeInterestadualConsumidor,
         [](TNFe& n) { n.InfAdic.obsFisco.New().xTexto = QStringLiteral("Regime especial"); },
         "obsFisco",
         "<obsFisco xCampo=\"\"><xTexto>Regime especial</xTexto></obsFisco>",
         {alerta("ZO8", "xCampo", QStringLiteral("Identificação do Campo"), QStringLiteral("Nenhum valor informado"))}},
        {"processo sem ato", NFeInterestadualConsumidor, [](TNFe& n) { n.InfAdic.procRef[0].tpAto = TtpAto::taNenhum; },
         "procRef", "<procRef><nProc>2026000123</nProc><indProc>0</indProc></procRef>"},
        {"sem informacoes", NFeImportacaoDI, {}, "infAdic", ""},
        {"exportacao",
         NFeExportacao,
         {},
         "exporta",
         "<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>Porto de Santos</xLocExporta>"
         "<xLocDespacho>Recinto Alfandegado de Santos</xLocDespacho></exporta>"},
        {"exportacao sem UF",
         NFeExportacao,
         [](TNFe& n) { n.exporta.UFSaidaPais.clear(); },
         "exporta", // never an empty element the schema refuses: the alert names the field
         "<exporta><xLocExporta>Porto de Santos</xLocExporta>"
         "<xLocDespacho>Recinto Alfandegado de Santos</xLocDespacho></exporta>",
         {alerta("ZA02", "UFSaidaPais", QStringLiteral("Sigla da UF onde ocorrerá o embarque dos produtos"),
                 QStringLiteral("Nenhum valor informado")),
          alerta("ZA02", "UFSaidaPais", QStringLiteral("Sigla da UF onde ocorrerá o embarque dos produtos"),
                 QStringLiteral("Conteúdo inválido"))}},
        {"exportacao em 3.00", NFeExportacao,
         [](TNFe& n) {
             // Older layouts read another pair of fields, UFembarq and xLocEmbarq, so the
             // fixture's newer ones do not show. The accent is lost on the way out: "Paranaguá" is
             // written as "Paranagua".
             n.infNFe.Versao = 3.00;
             n.exporta.UFembarq = QStringLiteral("PR");
             n.exporta.xLocEmbarq = QStringLiteral("Paranaguá");
         },
         "exporta", "<exporta><UFEmbarq>PR</UFEmbarq><xLocEmbarq>Paranagua</xLocEmbarq></exporta>"},
        {"compra publica",
         NFeCompraGovernamentalISIBSCBS,
         {},
         "compra",
         "<compra><xNEmp>2026NE000123</xNEmp><xPed>AF-4410/2026</xPed><xCont>CT-88/2026</xCont></compra>"},
        {"cana com uma deducao", NFeICMSSTTransporteDuplicatasIPI,
         [](TNFe& n) { n.cana.deduc.New().xDed = QStringLiteral("Taxa"); }, "cana",
         "<cana><qTotMes>0.0000000000</qTotMes><qTotAnt>0.0000000000</qTotAnt><qTotGer>0.0000000000</qTotGer>"
         "<deduc><xDed>Taxa</xDed><vDed>0.00</vDed></deduc><vFor>0.00</vFor><vTotDed>0.00</vTotDed>"
         "<vLiqFor>0.00</vLiqFor></cana>"},
        {"responsavel tecnico fora de 4.00", NFeICMSSTTransporteDuplicatasIPI, [](TNFe& n) { n.infNFe.Versao = 3.10; },
         "infRespTec", ""},
    };
    for (const Caso& caso : casos) verificar(caso);

    // A complement beyond 5000 characters is written whole, with the size alert.
    const QString muito(6000, QLatin1Char('x'));
    const auto longo = escrever(NFCeSimplesDinheiroPix, [&muito](TNFe& n) { n.InfAdic.infCpl = muito; });
    EXPECT_TRUE(longo.xml.contains(QStringLiteral("<infCpl>") + muito + QStringLiteral("</infCpl>")));
    // The size alert quotes the full value in brackets, so the expected text needs the 6000
    // characters too. The failure message is cut to 400 to keep the log readable.
    EXPECT_TRUE(longo.alertas.contains(
        alerta("Z03", "infCpl", QStringLiteral("Informações complementares de interesse do Contribuinte"),
               QStringLiteral("Tamanho maior que o máximo permitido [") + muito + QLatin1Char(']'))))
        << longo.alertas.join('\n').left(400).toStdString();

    // Eleven notes: the limit first, then all eleven written.
    const auto onze = escrever(NFCeSimplesDinheiroPix, [](TNFe& n) {
        n.InfAdic.infCpl.clear();
        // k runs from 0 to 10, which makes eleven notes, one above the maximum of 10.
        for (int k = 0; k < 11; ++k) {
            auto& o = n.InfAdic.obsCont.New();
            o.xCampo = QStringLiteral("Campo%1").arg(k);
            o.xTexto = QStringLiteral("Texto");
        }
    });
    // The space after the name is needed because the element carries the xCampo attribute;
    // "<obsCont>" would match nothing.
    EXPECT_EQ(onze.xml.count(QLatin1String("<obsCont ")), 11);
    // first() must not be called on an empty list, so the test stops here if no alert came.
    ASSERT_FALSE(onze.alertas.isEmpty());
    EXPECT_EQ(onze.alertas.first(),
              alerta("Z04", "obsCont", QStringLiteral("Observações de interesse do Contribuite"),
                     QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo 10")));

    // The closing groups in the schema's order.
    const auto todos = escrever(NFeInterestadualConsumidor, [](TNFe& n) {
        // exporta and compra are filled here; infIntermed, infAdic and infRespTec come with the
        // fixture. With a group missing, its neighbours would join up and the pairs below would
        // not match.
        n.exporta.UFSaidaPais = QStringLiteral("SP");
        n.exporta.xLocExporta = QStringLiteral("Santos");
        n.compra.xPed = QStringLiteral("P1");
    });
    const char* ordem[] = {"</pag><infIntermed>", "</infIntermed><infAdic>", "</infAdic><exporta>",
                           "</exporta><compra>", "</compra><infRespTec>"};
    for (const char* o : ordem) EXPECT_TRUE(todos.xml.contains(QLatin1String(o))) << o;
}

// The protocol's receipt time carries the issuing state's offset from layout 3.10 only; a
// message of the authority comes with its code, none without.
TEST(NFeEscritaGrupos, ProtocoloDoDocumentoProcessado)
{
    // Declared first so that it is in force while both documents are written.
    FusoDasUFs fuso;
    auto protocolo = [](double versao, const QString& xMsg) {
        // Captured by value: the inner function runs inside escrever, after protocolo has returned
        // and its parameters are gone.
        return [versao, xMsg](TNFe& n) {
            n.infNFe.Versao = versao;
            n.procNFe.nProt = QStringLiteral("135260000000001");
            n.procNFe.cStat = 100;
            n.procNFe.dhRecbto = QDateTime(QDate(2026, 5, 4), QTime(10, 30, 5));
            n.procNFe.xMsg = xMsg;
            // The code is set in both runs, so xMsg alone decides: an empty message suppresses
            // cMsg, and "Aviso" brings out both.
            n.procNFe.cMsg = 12;
        };
    };
    const auto v4 = escrever(NFeExportacao, protocolo(4.00, QString()));
    // The clock time stays 10:30:05 and the offset is appended to it, with no conversion.
    EXPECT_EQ(elemento(v4.xml, QStringLiteral("dhRecbto")), "<dhRecbto>2026-05-04T10:30:05-03:00</dhRecbto>");
    EXPECT_FALSE(v4.xml.contains(QLatin1String("<cMsg>")));
    const auto v3 = escrever(NFeExportacao, protocolo(3.00, QStringLiteral("Aviso")));
    EXPECT_EQ(elemento(v3.xml, QStringLiteral("dhRecbto")), "<dhRecbto>2026-05-04T10:30:05</dhRecbto>");
    // With no reason set, xMotivo is written as an empty element, unlike cMsg and xMsg, which are
    // left out without a message.
    EXPECT_TRUE(v3.xml.contains(QLatin1String("<xMotivo></xMotivo><cMsg>12</cMsg><xMsg>Aviso</xMsg></infProt>")))
        << elemento(v3.xml, QStringLiteral("protNFe")).toStdString();
}
