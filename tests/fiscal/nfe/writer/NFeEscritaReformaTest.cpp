// Tax-reform groups: IS, IBSCBS by situation with its sub-groups, government purchase,
// advance payment, referenced documents and the IS and IBS/CBS totals.
#include "tests/fiscal/nfe/writer/NFeEscritaTestUtil.h"
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <map>

using namespace nfeescrita;
using namespace nfefixtures;

namespace {

// The first item's IBS/CBS replaced by a situation and classification.
std::function<void(TNFe&)> situacao(TCSTIBSCBS cst, const char* classificacao,
                                    std::function<void(TNFe&, TIBSCBS&)> mais = {})
{
    // Captures by copy, so the returned function may outlive this call. The classification is kept
    // as a pointer and read only when the function runs, so it must be a literal or other
    // long-lived text. Only CST and cClassTrib are replaced; the groups the fixture filled stay,
    // which lets a case show that a situation suppresses them.
    return [=](TNFe& n) {
        TIBSCBS& t = n.Det[0].Imposto.IBSCBS;
        t.CST = cst;
        t.cClassTrib = QString::fromLatin1(classificacao);
        // Runs last, so it can override what was just set. An empty function is skipped, because
        // calling one would throw.
        if (mais) mais(n, t);
    };
}

// The reform values of the items (below imposto) and every value of the totals, by path,
// summed in cents.
struct Somas
{
    // A vIBS in det/imposto/IBSCBS/gIBSCBS is kept under "IBSCBS/gIBSCBS/vIBS". Values of all
    // items with the same path add up under one key.
    std::map<QString, qint64> itens;  // path below imposto of det
    std::map<QString, qint64> totais; // path below total
};

// Works on the text in whole numbers, so no floating-point rounding can hide or create a
// difference of a cent. "45.3" gives 45 and "30", that is 4530; "7" gives 700. Digits after the
// second decimal are cut, not rounded. The text is expected without a sign, since the fraction is
// added to the whole part.
qint64 centavos(const QString& texto)
{
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    const QString inteiro = ponto < 0 ? texto : texto.left(ponto);
    const QString fracao = ponto < 0 ? QString() : (texto.mid(ponto + 1) + QStringLiteral("00")).left(2);
    return inteiro.toLongLong() * 100 + fracao.toLongLong();
}

Somas somar(const QString& xml)
{
    // Keeps a stack of open element names while reading. A text node belongs to the path on the
    // stack at that moment, so start and end tags must be matched one for one.
    Somas s;
    QXmlStreamReader r(xml);
    QStringList caminho;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            caminho.append(r.name().toString());
        } else if (r.isEndElement()) {
            caminho.removeLast();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            // Position of imposto in the path, or -1 outside it. Whitespace between tags has been
            // filtered out already, so a text here lies inside some element and last() has a name
            // to return.
            const qsizetype imposto = caminho.indexOf(QStringLiteral("imposto"));
            const qsizetype total = caminho.indexOf(QStringLiteral("total"));
            const QString folha = caminho.last();
            if (!folha.startsWith(QLatin1Char('v'))) continue; // values only: rates and codes are not summed
            // Name of the group right below imposto. It stays empty for texts outside imposto,
            // which then fall through to the totals. Values of other taxes, such as ICMS, match
            // neither branch and are ignored.
            const QString grupo = imposto >= 0 && caminho.size() > imposto + 1 ? caminho.at(imposto + 1) : QString();
            if (grupo == QLatin1String("IS") || grupo == QLatin1String("IBSCBS"))
                s.itens[caminho.mid(imposto + 1).join(QLatin1Char('/'))] += centavos(r.text().toString());
            else if (total >= 0)
                s.totais[caminho.mid(total + 1).join(QLatin1Char('/'))] += centavos(r.text().toString());
        }
    }
    // A parse error also ends the loop above, leaving partial sums. Reporting it here keeps a
    // broken document from looking like a mere difference in totals.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return s;
}

} // namespace

// The element names are the national schema's, each reform fixture carries the groups of its
// situation, and nothing the schema lacks is written.
TEST(NFeEscritaReforma, GruposDasFixturesComOsNomesDoSchema)
{
    // Each fragment is searched for in the whole XML. Tags inside a fragment must be adjacent and
    // in order, but the order of the fragments is not checked. The reduced rates follow from a
    // full rate of 0.1000: a pRedAliq of 60 leaves 0.0400, and a government purchase pRedutor of
    // 10 leaves 0.0900.
    const struct
    {
        void (*fixture)(TNFe&);
        QStringList grupos;
    } casos[] = {
        {NFeISIBSCBSRegular,
         {"<IS><CSTIS>000</CSTIS>", "<pISEspec>0.35</pISEspec>", "<uTrib>L</uTrib><qTrib>8.0000</qTrib>",
          "<gPagAntecipado><refNFe>", "<ISTot><vIS>", "<IBSCBSTot>"}},
        {NFeIBSCBSDiferimento, {"<CST>510</CST>", "<gDif><pDif>50.0000</pDif>", "<gIBS><gIBSUF><vDif>"}},
        {NFeIBSCBSReducao,
         {"<gRed><pRedAliq>60.0000</pRedAliq><pAliqEfet>0.0400</pAliqEfet></gRed>",
          "<gTribRegular><CSTReg>000</CSTReg>"}},
        {NFeIBSCBSMonofasico,
         {"<gIBSCBSMono><gMonoPadrao><qBCMono>1000.0000</qBCMono>", "<gMono><vIBSMono>12.30</vIBSMono>"}},
        {NFeIBSCBSTransferenciaCredito, {"<gTransfCred><vIBS>1.00</vIBS><vCBS>9.00</vCBS></gTransfCred>"}},
        {NFeIBSCBSAjusteCompetencia, {"<gAjusteCompet><competApur>2026-03</competApur><vIBS>0.75</vIBS>"}},
        {NFeNotaDebitoEstornoCredito,
         {"<tpNFDebito>07</tpNFDebito>", "<gEstornoCred><vIBSEstCred>1.00</vIBSEstCred>",
          "</gCBS><gEstornoCred><vIBSEstCred>1.00</vIBSEstCred>"}},
        {NFeIBSCBSCreditoPresumido,
         {"<gCredPresOper><vBCCredPres>79.96</vBCCredPres><cCredPres>01</cCredPres>",
          "<gCBSCredPres><pCredPres>3.0000</pCredPres><vCredPresCondSus>",
          "<gCredPresIBSZFM><competApur>2026-04</competApur><tpCredPresIBSZFM>1</tpCredPresIBSZFM>"}},
        {NFeCompraGovernamentalISIBSCBS,
         {"<gCompraGov><tpEnteGov>4</tpEnteGov><pRedutor>10.0000</pRedutor><tpOperGov>1</tpOperGov></gCompraGov>",
          "<gTribCompraGov><pAliqIBSUF>0.0900</pAliqIBSUF>"}},
        {NFeNotaCredito, {"<DFeReferenciado><chaveAcesso>"}},
    };
    for (const auto& caso : casos) {
        const auto e = escrever(caso.fixture);
        // Adds the fixture's natOp to each failure message, since the loop body is the same for
        // all cases.
        SCOPED_TRACE(e.nfe->Ide.natOp.toStdString());
        // The fixtures are meant to be complete, so an alert here means that the writer or a
        // fixture changed.
        EXPECT_TRUE(e.alertas.isEmpty()) << e.alertas.join('\n').toStdString();
        for (const QString& g : caso.grupos)
            EXPECT_TRUE(e.xml.contains(g)) << g.toStdString() << "\n" << e.xml.toStdString();
    }
    // The model's names and the groups without a place in the schema never appear.
    for (const auto& f : Todas()) {
        const auto e = escrever(f.preencher, [](TNFe& n) {
            // These groups are filled on purpose, on the document and on every item. Their absence
            // from the XML then proves that the writer skips them, not that they were empty.
            n.Ide.gCompraGov.refDFeAnt.New().refDFEChave =
                QStringLiteral("35260411222333000181550010000009501123456786");
            for (TDetCollectionItem& d : n.Det) {
                d.Imposto.IBSCBS.gIBSCBS.gCBS.gALCZFMCBS.pAliqEfetRegCBS = 0.9;
                d.Imposto.IBSCBS.gIBSCBS.gIBSUF.gDevTrib.pDevTrib = 10;
            }
        });
        // Plain names without brackets, so an opening tag, a closing tag or an attribute would
        // each be found.
        for (const char* nome : {"rUzavonoCred", "adRemIS", "refDFeAnt", "gALCZFMCBS", "pDevTrib"})
            EXPECT_FALSE(e.xml.contains(QLatin1String(nome))) << f.nome << " " << nome;
    }
}

// What each reform total holds is the sum of the items' values, to the cent, for every
// fixture (the model keeps them as doubles).
TEST(NFeEscritaReforma, TotaisSomamOsItensAoCentavo)
{
    // Left is the path below imposto, right the path below total. The two sides are not named
    // alike: the item's vBC becomes vBCIBSCBS, and vIBS moves under gIBS. A new total needs a row
    // here to be compared.
    const std::pair<const char*, const char*> pares[] = {
        {"IS/vIS", "ISTot/vIS"},
        {"IBSCBS/gIBSCBS/vBC", "IBSCBSTot/vBCIBSCBS"},
        {"IBSCBS/gIBSCBS/gIBSUF/gDif/vDif", "IBSCBSTot/gIBS/gIBSUF/vDif"},
        {"IBSCBS/gIBSCBS/gIBSUF/gDevTrib/vDevTrib", "IBSCBSTot/gIBS/gIBSUF/vDevTrib"},
        {"IBSCBS/gIBSCBS/gIBSUF/vIBSUF", "IBSCBSTot/gIBS/gIBSUF/vIBSUF"},
        {"IBSCBS/gIBSCBS/gIBSMun/gDif/vDif", "IBSCBSTot/gIBS/gIBSMun/vDif"},
        {"IBSCBS/gIBSCBS/gIBSMun/vIBSMun", "IBSCBSTot/gIBS/gIBSMun/vIBSMun"},
        {"IBSCBS/gIBSCBS/vIBS", "IBSCBSTot/gIBS/vIBS"},
        {"IBSCBS/gCredPresOper/gIBSCredPres/vCredPres", "IBSCBSTot/gIBS/vCredPres"},
        {"IBSCBS/gCredPresOper/gIBSCredPres/vCredPresCondSus", "IBSCBSTot/gIBS/vCredPresCondSus"},
        {"IBSCBS/gIBSCBS/gCBS/gDif/vDif", "IBSCBSTot/gCBS/vDif"},
        {"IBSCBS/gIBSCBS/gCBS/vCBS", "IBSCBSTot/gCBS/vCBS"},
        {"IBSCBS/gCredPresOper/gCBSCredPres/vCredPres", "IBSCBSTot/gCBS/vCredPres"},
        {"IBSCBS/gCredPresOper/gCBSCredPres/vCredPresCondSus", "IBSCBSTot/gCBS/vCredPresCondSus"},
        {"IBSCBS/gIBSCBSMono/gMonoPadrao/vIBSMono", "IBSCBSTot/gMono/vIBSMono"},
        {"IBSCBS/gIBSCBSMono/gMonoPadrao/vCBSMono", "IBSCBSTot/gMono/vCBSMono"},
        {"IBSCBS/gEstornoCred/vIBSEstCred", "IBSCBSTot/gEstornoCred/vIBSEstCred"},
        {"IBSCBS/gEstornoCred/vCBSEstCred", "IBSCBSTot/gEstornoCred/vCBSEstCred"},
    };
    int comparados = 0;
    for (const auto& f : Todas()) {
        SCOPED_TRACE(f.nome);
        const auto e = escrever(f.preencher);
        Somas s = somar(e.xml);
        for (const auto& [item, total] : pares) {
            // Lookup with find, so a path that was not written counts as zero without being added
            // to the map. An absent item group therefore agrees with an absent or zero total.
            const auto i = s.itens.find(QString::fromLatin1(item));
            const auto t = s.totais.find(QString::fromLatin1(total));
            const qint64 somaItens = i == s.itens.end() ? 0 : i->second;
            const qint64 valorTotal = t == s.totais.end() ? 0 : t->second;
            EXPECT_EQ(somaItens, valorTotal) << item << " / " << total;
            // Counts only pairs with an actual amount. Pairs of zeros pass without proving
            // anything, which is why the test also asks for more than 20 real comparisons at the
            // end.
            if (somaItens != 0) ++comparados;
        }
        // vNFTot: the document's value plus the taxes charged outside it.
        if (e.nfe->Total.vNFTot > 0) {
            // vNFTot stands directly below total, so its key is the bare name. The indexing
            // inserts missing paths as zero: a document without IS simply adds nothing for
            // ISTot/vIS. Fixtures whose model has no vNFTot are passed over.
            const qint64 esperado = s.totais[QStringLiteral("ICMSTot/vNF")] + s.totais[QStringLiteral("ISTot/vIS")] +
                                    s.totais[QStringLiteral("IBSCBSTot/gIBS/vIBS")] +
                                    s.totais[QStringLiteral("IBSCBSTot/gCBS/vCBS")];
            EXPECT_EQ(s.totais[QStringLiteral("vNFTot")], esperado);
        }
    }
    EXPECT_GT(comparados, 20);
}

TEST(NFeEscritaReforma, GruposDoItemPorSituacao)
{
    using S = TCSTIBSCBS;
    // Each row names a case, a fixture, an edit, an element and the text expected for it, with
    // alerts where they matter. The amounts can be followed by hand: in "550 em NF-e" a base of
    // 45.30 at 0.1000 percent is 0.0453, written 0.05, and at 0.9000 percent it is 0.4077, written
    // 0.41.
    const Caso casos[] = {
        {"sem classificacao", NFCeRegimeNormalIBSCBS,
         [](TNFe& n) {
             // Every item is cleared, because one item left with a classification would still be a
             // reason to write the group.
             for (TDetCollectionItem& d : n.Det) d.Imposto.IBSCBS.cClassTrib.clear();
         },
         "IBSCBS", ""},
        {"sem classificacao nem total", NFCeRegimeNormalIBSCBS,
         [](TNFe& n) {
             // The same edit as in the row above, this time looking at the totals instead of the
             // item.
             for (TDetCollectionItem& d : n.Det) d.Imposto.IBSCBS.cClassTrib.clear();
         },
         "IBSCBSTot", ""},
        {"nenhuma situacao, total preenchido", NFCeRegimeNormalIBSCBS,
         [](TNFe& n) {
             for (TDetCollectionItem& d : n.Det) d.Imposto.IBSCBS.CST = S::cstNenhum;
             // The total gets a base by hand while no item has a situation, so the row tells
             // whether the items or the total's own content decide about IBSCBSTot.
             n.Total.IBSCBSTot.vBCIBSCBS = 100;
         },
         "IBSCBSTot", ""},
        {"010 sem grupo de valores", NFeNotaCredito, situacao(S::cst010, "010001"), "IBSCBS",
         "<IBSCBS><CST>010</CST><cClassTrib>010001</cClassTrib></IBSCBS>"},
        {"010 com total", NFeNotaCredito,
         situacao(S::cst010, "010001", [](TNFe& n, TIBSCBS&) { n.Total.IBSCBSTot = TIBSCBSTot(); }), "IBSCBSTot",
         "<IBSCBSTot><vBCIBSCBS>0.00</vBCIBSCBS></IBSCBSTot>"},
        {"550 em NFC-e", NFCeRegimeNormalIBSCBS, situacao(S::cst550, "550001"), "IBSCBS",
         "<IBSCBS><CST>550</CST><cClassTrib>550001</cClassTrib></IBSCBS>"},
        {"550 em NF-e", NFeNotaCredito, situacao(S::cst550, "550001"), "gIBSCBS",
         "<gIBSCBS><vBC>45.30</vBC><gIBSUF><pIBSUF>0.1000</pIBSUF><vIBSUF>0.05</vIBSUF></gIBSUF><gIBSMun>"
         "<pIBSMun>0.0000</pIBSMun><vIBSMun>0.00</vIBSMun></gIBSMun><vIBS>0.05</vIBS><gCBS><pCBS>0.9000</pCBS>"
         "<vCBS>0.41</vCBS></gCBS></gIBSCBS>"},
        {"800 em NFC-e sem transferencia", NFCeRegimeNormalIBSCBS,
         situacao(S::cst800, "800001", [](TNFe&, TIBSCBS& t) { t.gTransfCred.vIBS = 1; }), "gTransfCred", ""},
        {"diferimento pela aliquota", NFeNotaCredito,
         [](TNFe& n) { n.Det[0].Imposto.IBSCBS.gIBSCBS.gIBSUF.gDif.vDif = 10; }, "gDif", ""},
        {"devolucao de tributo", NFeNotaCredito,
         [](TNFe& n) { n.Det[0].Imposto.IBSCBS.gIBSCBS.gCBS.gDevTrib.vDevTrib = 0.41; }, "gCBS",
         "<gCBS><pCBS>0.9000</pCBS><gDevTrib><vDevTrib>0.41</vDevTrib></gDevTrib><vCBS>0.41</vCBS></gCBS>"},
        {"compra governamental sem reducao",
         NFeCompraGovernamentalISIBSCBS,
         {},
         "gIBSMun",
         "<gIBSMun><pIBSMun>0.0000</pIBSMun><gRed><pRedAliq>0.0000</pRedAliq><pAliqEfet>0.0000</pAliqEfet></gRed>"
         "<vIBSMun>0.00</vIBSMun></gIBSMun>"},
        {"doacao", NFeNotaCredito, [](TNFe& n) { n.Det[0].Imposto.IBSCBS.indDoacao = TIndicadorEx::tieSim; },
         "indDoacao", "<indDoacao>1</indDoacao>"},
        {"credito presumido da operacao vence o da ZFM", NFeNotaCredito,
         [](TNFe& n) {
             TIBSCBS& t = n.Det[0].Imposto.IBSCBS;
             // Fills both kinds of presumed credit, as only one may be written. Within
             // gIBSCredPres both vCredPres and vCredPresCondSus are set to 0.45, and the expected
             // text holds only the latter. vBCCredPres was not set and appears as 0.00.
             t.gCredPresOper.cCredPres = TcCredPres::cp02;
             t.gCredPresOper.gIBSCredPres.pCredPres = 1;
             t.gCredPresOper.gIBSCredPres.vCredPres = 0.45;
             t.gCredPresOper.gIBSCredPres.vCredPresCondSus = 0.45;
             t.gCredPresIBSZFM.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensCapital;
         },
         "gCredPresOper",
         "<gCredPresOper><vBCCredPres>0.00</vBCCredPres><cCredPres>02</cCredPres><gIBSCredPres>"
         "<pCredPres>1.0000</pCredPres><vCredPresCondSus>0.45</vCredPresCondSus></gIBSCredPres></gCredPresOper>"},
        {"sem ZFM quando ha credito da operacao", NFeNotaCredito,
         [](TNFe& n) {
             TIBSCBS& t = n.Det[0].Imposto.IBSCBS;
             // The same conflict reduced to the two type codes, checked from the side of
             // gCredPresIBSZFM.
             t.gCredPresOper.cCredPres = TcCredPres::cp02;
             t.gCredPresIBSZFM.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensCapital;
         },
         "gCredPresIBSZFM", ""},
        {"estorno em nota de debito por perda sem valores", NFeNotaDebitoEstornoCredito,
         [](TNFe& n) { n.Det[0].Imposto.IBSCBS.rUzavonoCred = TrUzavonoCred(); }, "gEstornoCred",
         "<gEstornoCred><vIBSEstCred>0.00</vIBSEstCred><vCBSEstCred>0.00</vCBSEstCred></gEstornoCred>"},
        {"IS sem unidade nem quantidade", NFeISIBSCBSRegular,
         [](TNFe& n) {
             // Unit, quantity and specific rate go together, and none of their tags is expected.
             // vIS stays at 3.43, which is 31.72 at 2.00 percent (0.63) plus 8 units at 0.35
             // (2.80): the writer copies the model's value and does not recompute it from what is
             // left.
             n.Det[0].Imposto.ISel.uTrib.clear();
             n.Det[0].Imposto.ISel.qTrib = 0;
             n.Det[0].Imposto.ISel.adRemIS = 0;
         },
         "IS",
         "<IS><CSTIS>000</CSTIS><cClassTribIS>000001</cClassTribIS><vBCIS>31.72</vBCIS><pIS>2.00</pIS>"
         "<vIS>3.43</vIS></IS>"},
        {"IS sem base", NFeISIBSCBSRegular, [](TNFe& n) { n.Det[0].Imposto.ISel.vBCIS = 0; }, "IS", ""},
        {"referencia sem item", NFeNotaCredito, [](TNFe& n) { n.Det[0].DFeReferenciado.nItem = 0; }, "DFeReferenciado",
         "<DFeReferenciado><chaveAcesso>35260411222333000181550010000009501123456786</chaveAcesso></DFeReferenciado>"},
        {"referencia invalida",
         NFeNotaCredito,
         [](TNFe& n) {
             // The key used elsewhere with its last digit, the check digit, changed from 6 to 0.
             // The other 43 digits are intact, so the VB02 alert can only come from checking that
             // digit.
             n.Det[0].DFeReferenciado.chaveAcesso = QStringLiteral("35260411222333000181550010000009501123456780");
         },
         "DFeReferenciado",
         nullptr,
         {alerta("VB02", "chaveAcesso", QStringLiteral("Chave de acesso do DF-e referenciado"),
                 QStringLiteral("Conteúdo inválido"))}},
        {"competencia do ajuste", NFeIBSCBSAjusteCompetencia, {}, "competApur", "<competApur>2026-03</competApur>"},
        {"compra governamental incompleta", NFeCompraGovernamentalISIBSCBS,
         [](TNFe& n) { n.Ide.gCompraGov.tpOperGov = TtpOperGov::togNenhum; }, "gCompraGov", ""},
        {"sem pagamento antecipado", NFeISIBSCBSRegular, [](TNFe& n) { n.Ide.gPagAntecipado.refNFe.Clear(); },
         "gPagAntecipado", ""},
    };
    for (const Caso& caso : casos) verificar(caso);

    // gCompraGov and gPagAntecipado close ide, in this order.
    const auto gov = escrever(NFeCompraGovernamentalISIBSCBS, [](TNFe& n) {
        // The fixture brings gCompraGov and this adds one advance payment key, so both groups meet
        // in one document and their order can be seen.
        n.Ide.gPagAntecipado.refNFe.New().refDFEChave = QStringLiteral("35260411222333000181550010000009501123456786");
    });
    EXPECT_TRUE(gov.xml.contains(QLatin1String("</gCompraGov><gPagAntecipado><refNFe>")));
    // Together with the check above, this leaves no room for another tag between the last refNFe
    // group and the end of ide.
    EXPECT_TRUE(gov.xml.contains(QLatin1String("</refNFe></gPagAntecipado></ide>")));
}
