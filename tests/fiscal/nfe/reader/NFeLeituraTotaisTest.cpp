// Totals, transport, billing, payment and closing groups; tax-reform groups.
#include "tests/fiscal/nfe/reader/NFeLeituraTestUtil.h"
#include <gtest/gtest.h>

using namespace nfeleitura;

// Covers how the payment list depends on the layout version: 4.00 nests detPag entries inside one
// pag, 3.10 repeats pag once per payment, and 2.00 leaves the list as it was before the read.
TEST(TNFeXmlReader, PagamentosPorVersao)
{
    {
        SCOPED_TRACE("4.00 com troco");
        // The first payment carries indPag 0, which maps to ipVista, and no card group. The second
        // omits indPag and tBand, so both must come out as their "none" values instead of raising
        // an error. vTroco sits beside the detPag entries, not in one, and therefore lands on the
        // collection itself.
        auto n = ler(nfe(QStringLiteral(
            "<pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>20.00</vPag></detPag>"
            "<detPag><tPag>03</tPag><vPag>10.00</vPag><card><tpIntegra>1</tpIntegra><CNPJ>11222333000181</CNPJ>"
            "<cAut>A1</cAut></card></detPag><vTroco>5.00</vTroco></pag>")));
        // Asserted rather than expected, because the lines below index both entries and would go
        // out of range on a shorter list.
        ASSERT_EQ(n->pag.Count(), 2);
        EXPECT_EQ(n->pag.vTroco, Currency::fromInt(5));
        EXPECT_EQ(n->pag[0].indPag, TpcnIndicadorPagamento::ipVista);
        EXPECT_EQ(n->pag[0].vPag, Currency::fromInt(20));
        EXPECT_EQ(n->pag[1].indPag, TpcnIndicadorPagamento::ipNenhum);
        EXPECT_EQ(n->pag[1].tPag, TpcnFormaPagamento::fpCartaoCredito);
        EXPECT_EQ(n->pag[1].tpIntegra, TtpIntegra::tiPagIntegrado);
        EXPECT_EQ(n->pag[1].tBand, tBandNenhuma);
        EXPECT_EQ(n->pag[1].cAut, QStringLiteral("A1"));
    }
    {
        SCOPED_TRACE("3.10 com dois pag");
        // Here tPag and vPag are direct children of pag, with no detPag between, and two sibling
        // pag elements must give two entries.
        auto n = ler(nfe(
            QStringLiteral("<pag><tPag>01</tPag><vPag>1.00</vPag></pag><pag><tPag>99</tPag><vPag>2.00</vPag></pag>"),
            QStringLiteral("3.10")));
        ASSERT_EQ(n->pag.Count(), 2);
        EXPECT_EQ(n->pag[1].tPag, TpcnFormaPagamento::fpOutro);
    }
    {
        SCOPED_TRACE("2.00 deixa a colecao");
        TNFe n;
        // The planted 9 is what tells the cases apart. The text also holds one pag, so a reader
        // that cleared the list and read it again would still end with a count of 1, but its vPag
        // would not be 9.
        n.pag.New().vPag = Currency::fromInt(9);
        TNFeXmlReader r(&n);
        r.Arquivo = nfe(QStringLiteral("<pag><tPag>01</tPag></pag>"), QStringLiteral("2.00"));
        r.LerXml();
        ASSERT_EQ(n.pag.Count(), 1);
        EXPECT_EQ(n.pag[0].vPag, Currency::fromInt(9));
    }
    {
        SCOPED_TRACE("4.00 sem pag esvazia");
        TNFe n;
        // The entry is added before the read so that a count of 0 proves the list was cleared. On
        // a fresh tree the same check would pass even if the reader never touched it.
        n.pag.New();
        TNFeXmlReader r(&n);
        r.Arquivo = nfe(QString());
        r.LerXml();
        EXPECT_EQ(n.pag.Count(), 0);
    }
}

TEST(TNFeXmlReader, CobrancaTotaisTransporteEFechamento)
{
    {
        SCOPED_TRACE("sem cobr, sem ICMSTot");
        TNFe n;
        // A marker value: with no cobr in the text the billing group must not be reset, unlike the
        // 4.00 payment list, which is emptied when pag is absent.
        n.Cobr.Fat.nFat = QStringLiteral("antes");
        TNFeXmlReader r(&n);
        // vNFTot is a direct child of total, so it has to be read even though the ICMSTot group is
        // absent.
        r.Arquivo = nfe(QStringLiteral("<total><vNFTot>12.34</vNFTot></total>"));
        r.LerXml();
        EXPECT_EQ(n.Cobr.Fat.nFat, QStringLiteral("antes"));
        EXPECT_DOUBLE_EQ(n.Total.vNFTot, 12.34);
    }
    {
        SCOPED_TRACE("cobr so com duplicatas");
        TNFe n;
        // This time cobr is present but has no fat inside, and the marker must still survive: the
        // invoice part is written only when its own element exists, while the dup entries are read
        // independently of it.
        n.Cobr.Fat.nFat = QStringLiteral("antes");
        TNFeXmlReader r(&n);
        r.Arquivo = nfe(QStringLiteral("<cobr><dup><nDup>001</nDup><dVenc>2024-06-10</dVenc><vDup>50.00</vDup></dup>"
                                       "<dup><nDup>002</nDup><vDup>50.00</vDup></dup></cobr>"));
        r.LerXml();
        EXPECT_EQ(n.Cobr.Fat.nFat, QStringLiteral("antes"));
        ASSERT_EQ(n.Cobr.Dup.Count(), 2);
        EXPECT_EQ(n.Cobr.Dup[0].dVenc, QDateTime(QDate(2024, 6, 10), QTime(0, 0)));
        // A dup without dVenc is accepted and leaves an invalid date. A dVenc that is present but
        // malformed is refused, as the test of refusals shows with month 13.
        EXPECT_FALSE(n.Cobr.Dup[1].dVenc.isValid());
    }
    // One body serves both versions below, so any difference in the results comes from the versao
    // attribute alone.
    const QString issqn = QStringLiteral("<total><ISSQNtot><vServ>100.00</vServ><vBC>100.00</vBC><vISS>5.00</vISS>"
                                         "<vPIS>1.00</vPIS><vCOFINS>2.00</vCOFINS><dCompet>2024-05-10</dCompet>"
                                         "<vISSRet>3.00</vISSRet></ISSQNtot></total>");
    {
        SCOPED_TRACE("ISSQNtot 2.00");
        auto n = ler(nfe(issqn, QStringLiteral("2.00")));
        // vCOFINS is read in 2.00 as well, which shows that the group is not skipped as a whole.
        // Only vISSRet, dCompet and cRegTrib stay untouched, although the text does hold the first
        // two.
        EXPECT_EQ(n->Total.ISSQNtot.vCOFINS, Currency::fromInt(2));
        EXPECT_EQ(n->Total.ISSQNtot.vISSRet, Currency());
        EXPECT_FALSE(n->Total.ISSQNtot.dCompet.isValid());
        // Compared with a newly built object instead of a fixed value, since in 2.00 the field
        // must simply keep its initial state.
        EXPECT_EQ(n->Total.ISSQNtot.cRegTrib, TISSQNtot().cRegTrib);
    }
    {
        SCOPED_TRACE("ISSQNtot 4.00 sem cRegTrib");
        auto n = ler(nfe(issqn));
        EXPECT_EQ(n->Total.ISSQNtot.vISSRet, Currency::fromInt(3));
        EXPECT_EQ(n->Total.ISSQNtot.dCompet, QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
        // In 4.00 the field is read, and its absence from the text gives the "none" member.
        EXPECT_EQ(n->Total.ISSQNtot.cRegTrib, TRegTribISSQN::RTISSNenhum);
    }
    {
        SCOPED_TRACE("transporte e fechamento");
        // The carrier name is escaped twice, so parsing the XML once leaves "Leva &amp; Traz". The
        // expected "Leva & Traz" needs a second decoding of the text. The two vol elements hold
        // zero and three lacres, to show that seals stay with their own volume.
        auto n = ler(nfe(QStringLiteral(
            "<transp><modFrete>1</modFrete><transporta><CNPJ>11222333000181</CNPJ><xNome>Leva &amp;amp; Traz</xNome></transporta>"
            "<reboque><placa>AAA1234</placa></reboque><vol><qVol>1</qVol></vol>"
            "<vol><qVol>2</qVol><pesoL>1.500</pesoL><lacres><nLacre>L1</nLacre></lacres><lacres><nLacre>L2</nLacre></lacres>"
            "<lacres><nLacre>L3</nLacre></lacres></vol></transp>"
            "<infAdic><infCpl>obs</infCpl><obsCont><xTexto>sem campo</xTexto></obsCont>"
            "<obsFisco xCampo=\"c\"><xTexto>t</xTexto></obsFisco><procRef><nProc>1</nProc><indProc>9</indProc><tpAto>08</tpAto></procRef></infAdic>"
            "<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>Santos</xLocEmbarq></exporta>"
            "<cana><safra>2024/2025</safra><forDia dia=\"05\"><qtde>1.1234567891</qtde></forDia><qTotMes>10.5</qTotMes>"
            "<deduc><xDed>taxa</xDed><vDed>1.00</vDed></deduc></cana>"
            "<infRespTec><CNPJ>11222333000181</CNPJ><idCSRT>01</idCSRT></infRespTec>"
            "<agropecuario><defensivo><nReceituario>R1</nReceituario><CPFRespTec>12345678909</CPFRespTec></defensivo>"
            "<guiaTransito><UFGuia>SP</UFGuia><tpGuia>1</tpGuia><nGuia>000123</nGuia></guiaTransito></agropecuario>")));
        const TTransp& t = n->Transp;
        EXPECT_EQ(t.modFrete, TpcnModalidadeFrete::mfContaDestinatario);
        EXPECT_EQ(t.Transporta.xNome, QStringLiteral("Leva & Traz"));
        ASSERT_EQ(t.Vol.Count(), 2);
        EXPECT_EQ(t.Vol[0].Lacres.Count(), 0);
        EXPECT_EQ(t.Vol[1].Lacres.Count(), 3);
        EXPECT_EQ(t.Vol[1].pesoL, Currency::fromDouble(1.5));
        ASSERT_EQ(t.Reboque.Count(), 1);
        ASSERT_EQ(n->InfAdic.obsCont.Count(), 1);
        // An obsCont without the xCampo attribute still yields an entry, with an empty name and
        // its text kept.
        EXPECT_TRUE(n->InfAdic.obsCont[0].xCampo.isEmpty());
        EXPECT_EQ(n->InfAdic.obsCont[0].xTexto, QStringLiteral("sem campo"));
        EXPECT_EQ(n->InfAdic.obsFisco[0].xCampo, QStringLiteral("c"));
        EXPECT_EQ(n->InfAdic.procRef[0].indProc, TpcnIndicadorProcesso::ipOutros);
        EXPECT_EQ(n->InfAdic.procRef[0].tpAto, TtpAto::taTermoAcordo);
        EXPECT_EQ(n->exporta.UFembarq, QStringLiteral("SP"));
        ASSERT_EQ(n->cana.fordia.Count(), 1);
        EXPECT_EQ(n->cana.fordia[0].dia, 5);
        // Currency keeps four decimal places, so 1.1234567891 is rounded to 1.1235, raw value
        // 11235. Truncation would give 11234.
        EXPECT_EQ(n->cana.fordia[0].qtde, Currency::fromRaw(11235));
        EXPECT_DOUBLE_EQ(n->cana.qTotMes, 10.5);
        // The field is a number, so "01" loses its leading zero.
        EXPECT_EQ(n->infRespTec.idCSRT, 1);
        ASSERT_EQ(n->agropecuario.defensivo.Count(), 1);
        EXPECT_EQ(n->agropecuario.guiaTransito.tpGuia, TtpGuia::tpgGTA);
        // Leading zeros are dropped here too, although the field is text: "000123" becomes "123".
        EXPECT_EQ(n->agropecuario.guiaTransito.nGuia, QStringLiteral("123"));
    }
}

TEST(TNFeXmlReader, RecusasDosGruposFinais)
{
    // Each row pairs a body with the complete message expected, including the offending text. An
    // unknown code names the enumeration that rejected it, while the dia attribute fails as an
    // integer.
    const struct
    {
        const char* caso;
        QString corpo;
        QString mensagem;
    } casos[] = {
        {"indPag de detPag", QStringLiteral("<pag><detPag><indPag>3</indPag></detPag></pag>"),
         QStringLiteral("Valor string inválido para TpcnIndicadorPagamento: 3")},
        {"tpGuia", QStringLiteral("<agropecuario><guiaTransito><tpGuia>8</tpGuia></guiaTransito></agropecuario>"),
         QStringLiteral("Valor string inválido para TtpGuia: 8")},
        {"dia", QStringLiteral("<cana><forDia dia=\"x\"/></cana>"),
         QStringLiteral("'x' não é um valor inteiro válido")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A read that raises nothing returns an empty message, so a value wrongly accepted also
        // fails this comparison.
        EXPECT_EQ(erroAoLer(nfe(c.corpo)), c.mensagem);
    }
    // Only the refusal itself is checked for this date, not the wording of its message.
    EXPECT_FALSE(erroAoLer(nfe(QStringLiteral("<cobr><dup><dVenc>2024-13-01</dVenc></dup></cobr>"))).isEmpty());
}

TEST(TNFeXmlReader, GruposDaReforma)
{
    // The first item fills the tax-reform groups and the second has just cClassTrib, so one read
    // shows both the values and the defaults. The two gDif groups carry different numbers (5 and
    // 0.01 against 10 and 0.09), which exposes a reader that stores one in the place of the other.
    auto n = ler(nfe(QStringLiteral(
        "<ide><gCompraGov><tpEnteGov>4</tpEnteGov><pRedutor>10.5</pRedutor><tpOperGov>1</tpOperGov>"
        "<refDFeAnt>A</refDFeAnt><refDFeAnt>B</refDFeAnt><refDFeAnt>C</refDFeAnt></gCompraGov>"
        "<gPagAntecipado><refNFe>K1</refNFe></gPagAntecipado></ide>"
        "<det><imposto><IS><CSTIS>000</CSTIS><vBCIS>10.00</vBCIS><vIS>1.00</vIS></IS>"
        "<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><indDoacao>1</indDoacao>"
        "<gIBSCBS><vBC>100.00</vBC><gIBSUF><pIBSUF>0.1000</pIBSUF><gDif><pDif>5</pDif><vDif>0.01</vDif></gDif><vIBSUF>0.10</vIBSUF></gIBSUF>"
        "<vIBS>0.10</vIBS><gCBS><pCBS>0.9000</pCBS><gDif><pDif>10.0000</pDif><vDif>0.09</vDif></gDif><vCBS>0.81</vCBS></gCBS>"
        "<gTribRegular><CSTReg>200</CSTReg><vTribRegCBS>0.5</vTribRegCBS></gTribRegular></gIBSCBS>"
        "<gAjusteCompet><competApur>2026-03</competApur><vIBS>1.00</vIBS></gAjusteCompet>"
        "<gCredPresOper><vBCCredPres>10</vBCCredPres><cCredPres>01</cCredPres><gCBSCredPres><pCredPres>1</pCredPres></gCBSCredPres></gCredPresOper>"
        "<gCredPresIBSZFM><competApur>2026-12</competApur><tpCredPresIBSZFM>2</tpCredPresIBSZFM></gCredPresIBSZFM>"
        "</IBSCBS></imposto><DFeReferenciado><chaveAcesso>X</chaveAcesso><nItem>2</nItem></DFeReferenciado></det>"
        "<det><imposto><IBSCBS><cClassTrib>1</cClassTrib></IBSCBS></imposto></det>"
        "<total><ISTot><vIS>1.00</vIS></ISTot><IBSCBSTot><vBCIBSCBS>100.00</vBCIBSCBS>"
        "<gCBS><vDif>0.09</vDif><vCBS>0.81</vCBS></gCBS></IBSCBSTot></total>")));
    const TIde& ide = n->Ide;
    EXPECT_EQ(ide.gCompraGov.tpEnteGov, TtpEnteGov::tcgMunicipios);
    EXPECT_DOUBLE_EQ(ide.gCompraGov.pRedutor, 10.5);
    ASSERT_EQ(ide.gCompraGov.refDFeAnt.Count(), 3);
    EXPECT_EQ(ide.gCompraGov.refDFeAnt[2].refDFEChave, QStringLiteral("C"));
    ASSERT_EQ(ide.gPagAntecipado.refNFe.Count(), 1);

    ASSERT_EQ(n->Det.Count(), 2);
    const TIBSCBS& g = n->Det[0].Imposto.IBSCBS;
    EXPECT_EQ(g.CST, TCSTIBSCBS::cst000);
    EXPECT_EQ(g.indDoacao, TIndicadorEx::tieSim);
    EXPECT_DOUBLE_EQ(g.gIBSCBS.gIBSUF.gDif.vDif, 0.01);
    EXPECT_DOUBLE_EQ(g.gIBSCBS.gCBS.gDif.pDif, 10.0);
    EXPECT_DOUBLE_EQ(g.gIBSCBS.gCBS.gDif.vDif, 0.09);
    EXPECT_EQ(g.gIBSCBS.gTribRegular.CSTReg, TCSTIBSCBS::cst200);
    // A period given as year and month becomes midnight on the first day of that month: "2026-03"
    // gives 2026-03-01.
    EXPECT_EQ(g.gAjusteCompet.competApur, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_EQ(g.gCredPresOper.cCredPres, TcCredPres::cp01);
    EXPECT_DOUBLE_EQ(g.gCredPresOper.gCBSCredPres.pCredPres, 1.0);
    EXPECT_EQ(g.gCredPresIBSZFM.competApur, QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    EXPECT_EQ(g.gCredPresIBSZFM.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpBensCapital);
    EXPECT_DOUBLE_EQ(n->Det[0].Imposto.ISel.vBCIS, 10.0);
    EXPECT_EQ(n->Det[0].DFeReferenciado.nItem, 2);

    // Absent codes and groups raise no error at this level: enumerations take their "none" member,
    // numbers stay 0 and dates stay invalid. Nothing may leak in from the first item.
    const TIBSCBS& sem = n->Det[1].Imposto.IBSCBS;
    EXPECT_EQ(sem.CST, TCSTIBSCBS::cstNenhum);
    EXPECT_EQ(sem.indDoacao, TIndicadorEx::tieNenhum);
    EXPECT_DOUBLE_EQ(sem.gIBSCBS.vBC, 0.0);
    EXPECT_FALSE(sem.gAjusteCompet.competApur.isValid());

    const TIBSCBSTot& tot = n->Total.IBSCBSTot;
    EXPECT_DOUBLE_EQ(tot.vBCIBSCBS, 100.0);
    EXPECT_DOUBLE_EQ(tot.gCBS.vCBS, 0.81);
    // gIBS is missing from the totals while gCBS is present, so the former must stay at zero.
    EXPECT_DOUBLE_EQ(tot.gIBS.vIBS, 0.0);
    EXPECT_DOUBLE_EQ(n->Total.ISTot.vIS, 1.0);
}

TEST(TNFeXmlReader, RecusasDaReforma)
{
    // Wraps a fragment in the det, imposto and IBSCBS levels. The rows about gCompraGov build
    // their own text because that group lives under ide.
    const auto ibscbs = [](const QString& g) {
        return nfe(QStringLiteral("<det><imposto><IBSCBS>") + g + QStringLiteral("</IBSCBS></imposto></det>"));
    };
    // Absence is judged differently inside a group that is present. gALCZFMCBS without its type is
    // refused with an empty value, hence the message ending after the colon. For competApur the
    // day "-01" is appended before parsing, so "2026" is reported as '2026-01' and a missing
    // element as '-01'.
    const struct
    {
        const char* caso;
        QString xml;
        QString mensagem;
    } casos[] = {
        {"CST 999", ibscbs(QStringLiteral("<CST>999</CST>")),
         QStringLiteral("Valor string inválido para TCSTIBSCBS: 999")},
        {"CSTReg", ibscbs(QStringLiteral("<gIBSCBS><gTribRegular><CSTReg>1</CSTReg></gTribRegular></gIBSCBS>")),
         QStringLiteral("Valor string inválido para TCSTIBSCBS: 1")},
        {"cCredPres", ibscbs(QStringLiteral("<gCredPresOper><cCredPres>99</cCredPres></gCredPresOper>")),
         QStringLiteral("Valor string inválido para TcCredPres: 99")},
        {"gALCZFMCBS sem tipo",
         ibscbs(
             QStringLiteral("<gIBSCBS><gCBS><gALCZFMCBS><nProcSuframa>1</nProcSuframa></gALCZFMCBS></gCBS></gIBSCBS>")),
         QStringLiteral("Valor string inválido para TtpALCZFMCBS: ")},
        {"tpCredPresIBSZFM",
         ibscbs(QStringLiteral(
             "<gCredPresIBSZFM><competApur>2026-01</competApur><tpCredPresIBSZFM>7</tpCredPresIBSZFM></gCredPresIBSZFM>")),
         QStringLiteral("Valor string inválido para TTpCredPresIBSZFM: 7")},
        {"tpEnteGov", nfe(QStringLiteral("<ide><gCompraGov><tpEnteGov>9</tpEnteGov></gCompraGov></ide>")),
         QStringLiteral("Valor string inválido para TtpEnteGov: 9")},
        {"tpOperGov", nfe(QStringLiteral("<ide><gCompraGov><tpOperGov>9</tpOperGov></gCompraGov></ide>")),
         QStringLiteral("Valor string inválido para TtpOperGov: 9")},
        {"competApur sem mês", ibscbs(QStringLiteral("<gAjusteCompet><competApur>2026</competApur></gAjusteCompet>")),
         QStringLiteral("'2026-01' não é uma data válida")},
        {"competApur ausente", ibscbs(QStringLiteral("<gAjusteCompet><vIBS>1</vIBS></gAjusteCompet>")),
         QStringLiteral("'-01' não é uma data válida")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(erroAoLer(c.xml), c.mensagem);
    }
}
