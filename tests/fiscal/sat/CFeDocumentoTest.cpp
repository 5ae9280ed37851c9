/*
 * Builds sales, cancellations and network settings in memory, writes them as XML and checks the
 * text against stored files, project schemas and a second pass through the reader. vendaSimples
 * makes the smallest sale request, and completar adds the fields a device fills in; it needs the
 * first item and the layout version to be in place already. The parameterised writer test takes
 * that sale, lets each case change it, and then writes, validates, reads and writes again. The
 * remaining tests cover single rules of the model, the writer and the reader, with cancellation
 * and network settings at the end.
 */
#include "fiscal/sat/CFe.h"
#include "fiscal/sat/CFeCanc.h"
#include "fiscal/sat/CFeR.h"
#include "fiscal/sat/CFeW.h"
#include "fiscal/sat/Rede.h"
#include "tests/fiscal/sat/SatTestUtil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace CFeSAT;

using namespace sattest;

namespace {

// Returns the stored bytes that a test compares with. With the environment variable set, the file
// is first overwritten with the current output, so the comparison in that run accepts whatever was
// written and the changed files have to be inspected by hand. A file that is absent reads as empty
// and the comparison fails.
QByteArray golden(const QString& nome, const QByteArray& atual)
{
    const QString arq = QStringLiteral(FISC_SAT_GOLDENS_DIR) + QLatin1Char('/') + nome;
    if (qEnvironmentVariableIsSet("FISC_SAT_GRAVAR_GOLDENS")) {
        QFile f(arq);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(atual);
    }
    // The writing QFile above lives in the inner block, so it is flushed and closed before this
    // one opens the same path.
    QFile f(arq);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The smallest sale the tests start from: one item of 1 x 10.00 paid with a single payment of
// 10.00. The version is given in raw Currency units of one ten-thousandth, so 800 is 0.08 and 1000
// is 0.10.
TCFe vendaSimples(int versao = 800)
{
    TCFe c;
    c.infCFe.versaoDadosEnt = Currency::fromRaw(versao);
    c.ide.CNPJ = satfalso::CnpjSoftwareHousePadrao();
    c.ide.signAC = satfalso::SignACPadrao();
    c.ide.numeroCaixa = 1;
    c.Emit.CNPJ = QStringLiteral("11222333000181");
    c.Emit.IE = QStringLiteral("111111111111");
    c.Emit.indRatISSQN = TindRatISSQN::irNao;
    TDetCollectionItem& d = c.Det.New();
    d.nItem = 1;
    d.Prod.cProd = QStringLiteral("001");
    d.Prod.xProd = QStringLiteral("ARROZ");
    d.Prod.CFOP = QStringLiteral("5102");
    d.Prod.uCom = QStringLiteral("UN");
    d.Prod.qCom = 1;
    d.Prod.vUnCom = 10;
    d.Imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
    d.Imposto.PIS.CST = TCSTPis::pis49;
    d.Imposto.COFINS.CST = TCSTCofins::cof49;
    TMPCollectionItem& mp = c.Pagto.New();
    mp.vMP = Currency::fromInt(10);
    return c;
}

QString esquemaPedido(const TCFe& c)
{
    // Two decimals are part of the file name: raw 800 gives cfe_pedido_v0.08.xsd and raw 1000
    // gives cfe_pedido_v0.10.xsd.
    return QStringLiteral("cfe_pedido_v") + c.infCFe.versaoDadosEnt.toString(2) + QStringLiteral(".xsd");
}

} // namespace

// ---- the model -------------------------------------------------------------------------------

TEST(CFeModelo, DataEHoraSaoVistasDeUmMomento)
{
    TCFe c;
    c.ide.Emissao.SetValor(QDateTime(QDate(2024, 5, 2), QTime(10, 0)));
    // Date and time are two views of one stored moment, so setting one must leave the other alone:
    // 2 May 10:00 becomes 2 May 14:30:05, and the date set afterwards keeps 14:30:05.
    c.ide.SethEmi(QTime(14, 30, 5));
    EXPECT_EQ(c.ide.Emissao.Valor(), QDateTime(QDate(2024, 5, 2), QTime(14, 30, 5)));
    c.ide.SetdEmi(QDate(2024, 5, 3));
    EXPECT_EQ(c.ide.hEmi(), QTime(14, 30, 5));
    EXPECT_EQ(c.ide.dEmi(), QDate(2024, 5, 3));
}

// Clearing between sales empties what belongs to one sale (items, payments, notes) and keeps what
// belongs to the till: issuer, signature, till number and layout version. The next sale can then
// be filled in without configuring the document again.
TEST(CFeModelo, ClearSessaoGuardaEmitenteEIdentidade)
{
    TCFe c = vendaSimples();
    c.Emit.xNome = QStringLiteral("LOJA");
    c.obsFisco.New().xCampo = QStringLiteral("x");
    c.ClearSessao();
    EXPECT_EQ(c.Emit.xNome, QStringLiteral("LOJA"));
    EXPECT_EQ(c.ide.numeroCaixa, 1);
    EXPECT_FALSE(c.ide.signAC.isEmpty());
    EXPECT_EQ(c.infCFe.versaoDadosEnt.raw(), 800);
    EXPECT_EQ(c.Det.Count(), 0);
    EXPECT_EQ(c.Pagto.Count(), 0);
    EXPECT_EQ(c.obsFisco.Count(), 0);
}

TEST(CFeModelo, DocumentoNovoLeComoCFeCompletoEGuarda)
{
    TCFe c;
    const QByteArray x = c.AsXMLString();
    EXPECT_TRUE(x.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versao="));
    // Writing also records the text in XMLOriginal, so the document remembers exactly what it last
    // handed out here.
    EXPECT_EQ(c.XMLOriginal, x);
    c.ClearSessao();
    (void)c.GerarXML(true);
    EXPECT_FALSE(c.AsXMLString().contains("versao=\"0.00\" "));
}

// ---- the writer: goldens, schema -------------------------------------------------------------

struct CasoEscrita
{
    // Used both as the golden file's name and as the test's name, so it has to be unique and
    // limited to letters, digits and underscores, as gtest demands.
    const char* nome;
    std::function<void(TCFe&)> ajustar;
    // True writes the full document with the device's fields, false the application's request. The
    // writer's parameter has the opposite sense, hence the negations in the test.
    bool completo;
    bool valido;             // the project schema accepts it
    // The default reads valido, which works because members are initialised in declaration order;
    // keep this one after it. A case spells the value out when the two part ways, as with an alert
    // on XML that the schema still accepts.
    bool alerta = !valido;   // the writer records an alert
    bool idaEVolta = true;   // read back and written again, the same text
};

class CFeEscrita : public ::testing::TestWithParam<CasoEscrita>
{
};

// Runs one case through the whole circle. The separate writer w is there for its alerts, while the
// text under test comes from the document's own GerarXML. A failure in the golden or schema check
// does not stop the later ones, so one run shows all that a change affected.
TEST_P(CFeEscrita, GoldenEEsquema)
{
    const CasoEscrita& caso = GetParam();
    TCFe c = vendaSimples();
    caso.ajustar(c);
    TCFeW w(c);
    const bool semAlerta = w.GerarXml(!caso.completo);
    const QByteArray xml = c.GerarXML(!caso.completo);
    EXPECT_EQ(xml, golden(QString::fromLatin1(caso.nome) + QStringLiteral(".xml"), xml)) << caso.nome;
    EXPECT_EQ(semAlerta, !caso.alerta) << w.Gerador.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    QString saida;
    // A full document and a request have separate schemas, each chosen by the layout version the
    // case set: version 0.08 gives cfe_v0.08.xsd or cfe_pedido_v0.08.xsd.
    const QString esquema = caso.completo ? QStringLiteral("cfe_v") + c.infCFe.versaoDadosEnt.toString(2) + ".xsd"
                                          : esquemaPedido(c);
    EXPECT_EQ(valida(xml, esquema, &saida), caso.valido) << saida.toStdString();

    // write -> read -> write gives the same text
    if (!caso.idaEVolta) return;
    TCFe lido;
    lido.infCFe.versao = c.infCFe.versaoDadosEnt; // the reader's version tests use the device's layout
    lido.SetXMLString(xml);
    // Drops the text that was just read, so the second writing can rest on nothing but the fields
    // the reader filled.
    lido.XMLOriginal.clear();
    if (caso.completo) lido.infCFe.versaoDadosEnt = c.infCFe.versaoDadosEnt;
    // The signature is copied over by hand, so the comparison that follows covers the rest of the
    // document and says nothing about reading the signature.
    lido.signature.Assign(c.signature);
    EXPECT_EQ(lido.GerarXML(!caso.completo), xml) << caso.nome;
}

namespace {
// Turns a sale into a full document as a device would return it. It copies versaoDadosEnt into
// versao, so a case that wants another layout sets it before calling, and it writes to Det[0], so
// the sale needs at least one item.
void completar(TCFe& c)
{
    c.infCFe.versao = c.infCFe.versaoDadosEnt;
    c.infCFe.versaoSB = 10000;
    // The 44 digits repeat the fields set below: 35 state, 2405 year and month, 11222333000181
    // CNPJ, 59 model, 900004019 series, 000001 number, 123456 code, 0 check digit. Change one of
    // those fields and the key has to follow.
    c.infCFe.ID = QStringLiteral("35240511222333000181599000040190000011234560");
    c.ide.cUF = 35;
    c.ide.cNF = 123456;
    c.ide.modelo = 59;
    c.ide.nserieSAT = 900004019;
    c.ide.nCFe = 1;
    c.ide.Emissao.SetValor(QDateTime(QDate(2024, 5, 2), QTime(14, 30, 5)));
    c.ide.cDV = 0;
    c.ide.assinaturaQRCODE = QString(344, QLatin1Char('Q'));
    c.Emit.xNome = QStringLiteral("LOJA DE TESTE");
    c.Emit.EnderEmit.xLgr = QStringLiteral("RUA A");
    c.Emit.EnderEmit.nro = QStringLiteral("7");
    c.Emit.EnderEmit.xBairro = QStringLiteral("CENTRO");
    c.Emit.EnderEmit.xMun = QStringLiteral("SAO PAULO");
    // Held as a number, so the leading zero of the eight-digit postcode is not stored.
    c.Emit.EnderEmit.CEP = 1001000;
    c.Det[0].Prod.vProd = Currency::fromInt(10);
    c.Det[0].Prod.vItem = Currency::fromInt(10);
    c.Total.ICMSTot.vProd = Currency::fromInt(10);
    c.Total.vCFe = Currency::fromInt(10);
    c.signature.DigestValue = QStringLiteral("ZGlnZXN0");
    c.signature.SignatureValue = QStringLiteral("dmFsb3I=");
    c.signature.X509Certificate = QStringLiteral("Y2VydA==");
}
} // namespace

// The values after the lambda fill completo, valido, alerta and idaEVolta by position; the last
// two may be left out, and alerta is then the opposite of valido. Every case gets a fresh sale, so
// the rows do not depend on each other.
INSTANTIATE_TEST_SUITE_P(
    Casos, CFeEscrita,
    ::testing::Values(
        CasoEscrita{"pedido_dinheiro_v008", [](TCFe&) {}, false, true},
        CasoEscrita{"pedido_signac_vazio", [](TCFe& c) { c.ide.signAC.clear(); }, false, false},
        CasoEscrita{"pedido_combustivel",
                    [](TCFe& c) {
                        c.Det[0].Prod.EhCombustivel = true;
                        c.Det[0].Prod.vUnCom = 4.599;
                        // The quantity is kept as 0.1235.
                        c.Det[0].Prod.qCom = 0.12345; // four places, half away from zero
                    },
                    false, true},
        CasoEscrita{"pedido_servico_sem_iss",
                    [](TCFe& c) { c.Det[0].Imposto.ISSQN.cNatOp = 1; }, false, true, false, false},
        CasoEscrita{"pedido_iss_aliquota_2",
                    [](TCFe& c) {
                        // The case before this one sets nothing but cNatOp and skips the second
                        // pass; here the municipal registration, tax regime and rate are filled in
                        // too, and the text must survive being read and written again.
                        c.Emit.IM = QStringLiteral("12345");
                        c.Emit.cRegTribISSQN = TRegTribISSQN::RTISSMEEPP;
                        c.Det[0].Imposto.ISSQN.cNatOp = 1;
                        c.Det[0].Imposto.ISSQN.vAliq = Currency::fromInt(2);
                        // One raw unit is 0.0001, the smallest amount above zero that Currency can
                        // hold.
                        c.Det[0].Imposto.ISSQN.vDeducISSQN = Currency::fromRaw(1);
                    },
                    false, true},
        CasoEscrita{"pedido_v010_sem_gtin_sem_ncm", [](TCFe& c) { c.infCFe.versaoDadosEnt = Currency::fromRaw(1000); },
                    false, false},
        CasoEscrita{"pedido_v009_sem_gtin",
                    [](TCFe& c) {
                        // Raw 900 is version 0.09, and esquemaPedido follows it to that version's
                        // schema. The missing GTIN is accepted here, whereas the 0.10 case above
                        // expects both a refusal and an alert.
                        c.infCFe.versaoDadosEnt = Currency::fromRaw(900);
                        c.Pagto[0].cAut = QStringLiteral("AUT123");
                    },
                    false, true},
        CasoEscrita{"pedido_pis_conflito",
                    [](TCFe& c) {
                        c.Det[0].Imposto.PIS.CST = TCSTPis::pis99;
                        // Fills both ways of computing the tax at once: base and rate (10.00 at
                        // 0.0165) and quantity and unit value (1 at 0.10). The XML stays valid, so
                        // the expected alert is given explicitly in this row.
                        c.Det[0].Imposto.PIS.vBC = Currency::fromInt(10);
                        c.Det[0].Imposto.PIS.pPIS = Currency::fromRaw(165);
                        c.Det[0].Imposto.PIS.qBCProd = Currency::fromInt(1);
                        c.Det[0].Imposto.PIS.vAliqProd = Currency::fromRaw(1000);
                    },
                    false, true, true},
        CasoEscrita{"pedido_desconto_subtotal_cliente_entrega",
                    [](TCFe& c) {
                        // Raw 5000 is a discount of 0.50 on the subtotal.
                        c.Total.DescAcrEntr.vDescSubtot = Currency::fromRaw(5000);
                        c.Dest.CNPJCPF = QStringLiteral("111.444.777-35");
                        c.Dest.xNome = QStringLiteral("JOSÉ  DA SILVA");
                        c.Entrega.xLgr = QStringLiteral("RUA B");
                        c.Entrega.nro = QStringLiteral("12");
                        c.Entrega.xBairro = QStringLiteral("CENTRO");
                        c.Entrega.xMun = QStringLiteral("SAO PAULO");
                        c.Entrega.UF = QStringLiteral("SP");
                        // The ampersand and angle brackets have to be escaped for the XML to
                        // validate, and the second pass must restore them and escape them again to
                        // the same text. The doubled spaces here and in the customer's name go
                        // through the same circle.
                        c.InfAdic.infCpl = QStringLiteral("Pedido  12 & <urgente>");
                    },
                    false, true},
        CasoEscrita{"completo_sn900_pisst",
                    [](TCFe& c) {
                        completar(c);
                        c.Det[0].Imposto.ICMS.CSOSN = TCSOSNIcms::csosn900;
                        // The figures agree with the item of 10.00: 18 percent of it is 1.80,
                        // which is raw 18000.
                        c.Det[0].Imposto.ICMS.pICMS = Currency::fromInt(18);
                        c.Det[0].Imposto.ICMS.vICMS = Currency::fromRaw(18000);
                        c.Det[0].Imposto.PISST.vBc = Currency::fromInt(10);
                        c.Det[0].Imposto.PISST.pPis = Currency::fromRaw(165);
                        c.Det[0].Imposto.COFINSST.vBC = Currency::fromInt(10);
                        c.Det[0].Imposto.COFINSST.pCOFINS = Currency::fromRaw(760);
                        // At version 0.08 the notes hang from the document itself; the 0.07 case
                        // below puts them under InfAdic instead.
                        TobsFiscoCollectionItem& o = c.obsFisco.New();
                        o.xCampo = QStringLiteral("xCampo1");
                        o.xTexto = QStringLiteral("texto");
                    },
                    true, true},
        CasoEscrita{"completo_v007_notas_em_infadic",
                    [](TCFe& c) {
                        // Has to come before completar, which copies this version into versao; the
                        // other way round, the document would carry 0.08 in one field and 0.07 in
                        // the other.
                        c.infCFe.versaoDadosEnt = Currency::fromRaw(700);
                        completar(c);
                        TobsFiscoCollectionItem& o = c.InfAdic.obsFisco.New();
                        o.xCampo = QStringLiteral("xCampo1");
                        o.xTexto = QStringLiteral("texto");
                        c.InfAdic.infCpl = QStringLiteral("obs");
                    },
                    true, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// By default a street number is padded with zeros to three digits, so 7 is written as 007. With
// AjustarTagNro off it goes out as typed.
TEST(CFeEscritaRegras, NumeroDaRuaTresDigitosConformeOpcao)
{
    TCFe c = vendaSimples();
    completar(c);
    EXPECT_TRUE(c.GerarXML(false).contains("<nro>007</nro>"));
    c.AjustarTagNro = false;
    EXPECT_TRUE(c.GerarXML(false).contains("<nro>7</nro>"));
}

TEST(CFeEscritaRegras, AssinaturaConformeOpcao)
{
    TCFe c = vendaSimples();
    completar(c);
    const QByteArray x = c.GerarXML(false);
    EXPECT_TRUE(x.endsWith("</Signature></CFe>"));
    EXPECT_TRUE(x.contains("<Reference URI=\"#CFe35240511222333000181599000040190000011234560\">"));
    TCFeW w(c);
    // The option belongs to this writer, and with it the document ends right after infCFe even
    // though the signature fields are filled. The reference checked above is the key with #CFe in
    // front, so it points at the signed element's identifier.
    w.Opcoes.GerarTagAssinatura = TFiscTagAssinatura::taNunca;
    (void)w.GerarXml(false);
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.endsWith(QStringLiteral("</infCFe></CFe>")));
}

TEST(CFeEscritaRegras, QuinhentosEUmItensTodosEscritosComUmAlerta)
{
    TCFe c = vendaSimples();
    // Each turn appends a copy of the first item and then numbers it; the copy brings nItem 1
    // along, so the numbering has to come second. For i = 2 the new item is Det[1], and after the
    // loop there are 501 items numbered 1 to 501.
    for (int i = 2; i <= 501; ++i) c.Det.New() = c.Det[0], c.Det[i - 1].nItem = i;
    TCFeW w(c);
    EXPECT_FALSE(w.GerarXml(true));
    // Going past the limit is reported once for the document, not once per item, and the count
    // below shows that the extra item is still written.
    EXPECT_EQ(w.Gerador.ListaDeAlertas.filter(QStringLiteral("Máximo 500")).size(), 1);
    EXPECT_EQ(w.Gerador.ArquivoFormatoXML.count(QStringLiteral("<det nItem=")), 501);
}

// Writing must leave nothing behind in the document that changes the next writing.
TEST(CFeEscritaRegras, DuasVezesMesmoTexto)
{
    TCFe c = vendaSimples();
    EXPECT_EQ(c.GerarXML(true), c.GerarXML(true));
}

TEST(EsquemaProjeto, FixturasNegativasRecusadas)
{
    const QDir neg(esquemaDir() + QStringLiteral("/negativos"));
    const QStringList arquivos = neg.entryList({QStringLiteral("*.xml")});
    // Guards the loop below: with a wrong or empty folder it would run zero times and the test
    // would pass without checking anything.
    ASSERT_GE(arquivos.size(), 30);
    QFile base(esquemaDir() + QStringLiteral("/pedido_valido_v0.08.xml"));
    ASSERT_TRUE(base.open(QIODevice::ReadOnly));
    // A known good request has to be accepted first; otherwise a validator that refuses everything
    // would make all the negative files look right.
    EXPECT_TRUE(valida(base.readAll(), QStringLiteral("cfe_pedido_v0.08.xsd")));
    for (const QString& nome : arquivos) {
        QFile f(neg.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray x = f.readAll();
        // Each file is judged by the schema of the version it declares, so it is refused for its
        // content and not for a version mismatch. One that declares none of the three versions
        // listed is checked against 0.08.
        QString versao = QStringLiteral("0.08");
        for (const char* v : {"0.07", "0.09", "0.10"})
            if (x.contains(QByteArray("versaoDadosEnt=\"") + v)) versao = QString::fromLatin1(v);
        EXPECT_FALSE(valida(x, QStringLiteral("cfe_pedido_v") + versao + QStringLiteral(".xsd"))) << nome.toStdString();
    }
}

// ---- the reader -----------------------------------------------------------------------------

TEST(CFeLeitura, CasosDoLeitor)
{
    TCFe c = vendaSimples();
    completar(c);
    QByteArray xml = c.GerarXML(false);

    // a device CF-e replaces a document holding another sale
    TCFe outro = vendaSimples();
    // Gives the document two items, so a final count of 1 shows that they were replaced and not
    // added to.
    outro.Det.New();
    outro.SetXMLString(xml);
    EXPECT_EQ(outro.Det.Count(), 1);
    EXPECT_EQ(outro.infCFe.ID, QStringLiteral("35240511222333000181599000040190000011234560"));

    // a request appends to the items already there
    TCFe dois = vendaSimples();
    dois.Det.New();
    // Two items already there plus the one in the request make three: unlike the full document
    // above, a request does not clear the list first.
    dois.SetXMLString(vendaSimples().GerarXML(true));
    EXPECT_EQ(dois.Det.Count(), 3);

    // apostrophes, lower-case prefix, item numbers kept, fuel, bad date
    QByteArray x = xml;
    // This goes first because the next two replacements look for text that already has
    // apostrophes.
    x.replace("\"", "'");
    x.replace("Id='CFe", "Id='cfe");
    x.replace("nItem='1'", "nItem='5'");
    x.replace("<indRegra>A</indRegra>", "<indRegra>T</indRegra>");
    // Month 13, day 50 does not exist. The reader does not fail on it: the date falls back to 30
    // December 1899 while the time of the same moment is still read as 14:30:05.
    x.replace("<dEmi>20240502</dEmi>", "<dEmi>20241350</dEmi>");
    TCFe t;
    t.SetXMLString(x);
    ASSERT_EQ(t.Det.Count(), 1);
    EXPECT_EQ(t.Det[0].nItem, 5);
    EXPECT_TRUE(t.Det[0].Prod.EhCombustivel);
    EXPECT_EQ(t.infCFe.ID, QStringLiteral("35240511222333000181599000040190000011234560"));
    EXPECT_EQ(t.ide.Emissao.dEmi(), QDate(1899, 12, 30));
    EXPECT_EQ(t.ide.hEmi(), QTime(14, 30, 5));
}

TEST(CFeLeitura, NotasPorVersaoEEmitenteSemFantasia)
{
    TCFe c = vendaSimples(700);
    completar(c);
    for (int i = 0; i < 2; ++i) {
        TobsFiscoCollectionItem& o = c.InfAdic.obsFisco.New();
        o.xCampo = QStringLiteral("c%1").arg(i);
        o.xTexto = QStringLiteral("t");
    }
    TCFe l;
    l.SetXMLString(c.GerarXML(false));
    // In layout 0.07 the notes are written under InfAdic, and the reader makes them available both
    // there and on the document, so either list gives the two.
    EXPECT_EQ(l.InfAdic.obsFisco.Count(), 2);
    EXPECT_EQ(l.obsFisco.Count(), 2);
    // Both versions change together because completar already copied 0.07 into versao and is not
    // run again. At 0.08 the notes held under InfAdic no longer come back there.
    c.infCFe.versaoDadosEnt = c.infCFe.versao = Currency::fromRaw(800);
    TCFe l8;
    l8.SetXMLString(c.GerarXML(false));
    EXPECT_EQ(l8.InfAdic.obsFisco.Count(), 0);

    // a request (no device fields) keeps what the document held where it has nothing
    TCFe r;
    r.Emit.xFant = QStringLiteral("FANTASIA");
    r.SetXMLString(vendaSimples().GerarXML(true));
    EXPECT_EQ(r.Emit.xFant, QStringLiteral("FANTASIA"));
}

// ---- cancellation ---------------------------------------------------------------------------

TEST(CFeCancelamento, PedidoPorVersao)
{
    // The same object goes through all the steps, each building on the last: the 0.07 request
    // leaves out the customer although the CPF is set, and lowering the version to 0.06 brings it
    // back.
    TCFeCanc k;
    k.infCFe.versao = 0.07;
    k.infCFe.chCanc = QStringLiteral("CFe35240511222333000181599000040190000011234560");
    k.ide.CNPJ = satfalso::CnpjSoftwareHousePadrao();
    k.ide.signAC = satfalso::SignACPadrao();
    k.ide.numeroCaixa = 1;
    k.Dest.CNPJCPF = QStringLiteral("11144477735");
    const QByteArray x = k.GerarXML(true);
    EXPECT_EQ(x, golden(QStringLiteral("canc_pedido_v007.xml"), x));
    EXPECT_FALSE(x.contains("<CPF>"));
    EXPECT_TRUE(valida(x, QStringLiteral("cfecanc_pedido.xsd")));
    k.infCFe.versao = 0.06;
    EXPECT_TRUE(k.GerarXML(true).contains("<dest><CPF>11144477735</CPF></dest>"));
    // At 0.06 a note makes the writer open the infAdic group, but the note itself is not written,
    // so the group comes out empty.
    k.InfAdic.obsFisco.New().xCampo = QStringLiteral("a");
    EXPECT_TRUE(k.GerarXML(true).contains("</total><infAdic></infAdic></infCFe>"));
}

TEST(CFeCancelamento, LeituraGuardaPrefixoDoCancelado)
{
    TCFeCanc k;
    k.SetXMLString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe versao=\"0.08\"  "
                   "Id=\"CFe35240511222333000181599000040190000021234567\"  "
                   "chCanc=\"CFe35240511222333000181599000040190000011234560\"><dEmi>20240502</dEmi></infCFe></CFeCanc>");
    // The two keys are treated differently: the cancelled document's key keeps its CFe prefix,
    // while the cancellation's own ID loses it and in that bare form makes up the file name. The
    // attributes in the input are parted by two spaces, which the reader has to accept.
    EXPECT_EQ(k.infCFe.chCanc, QStringLiteral("CFe35240511222333000181599000040190000011234560"));
    EXPECT_EQ(k.infCFe.ID, QStringLiteral("35240511222333000181599000040190000021234567"));
    EXPECT_EQ(TCFeCancW(k).ObterNomeArquivo(), QStringLiteral("35240511222333000181599000040190000021234567-can-cfe.xml"));
}

// ---- network settings -----------------------------------------------------------------------

TEST(RedeSAT, DocumentoPorEscolhas)
{
    // A case changes a default TRede through f and lists text that must and must not appear. The
    // naoTem entries are bare substrings, so "seg" rules out any tag or value containing it.
    struct Caso
    {
        std::function<void(TRede&)> f;
        QStringList tem, naoTem;
    };
    const Caso casos[] = {
        {[](TRede&) {}, {"<tipoInter>ETHE</tipoInter>", "<tipoLan>DHCP</tipoLan>", "<proxy>0</proxy>"}, {"SSID", "seg"}},
        {[](TRede& r) {
             r.tipoInter = TTipoInterface::infWIFI;
             r.SSID = "loja";
             r.seg = TSegSemFio::segWPA2;
             // Inner double spaces in a network key or password are significant and must not be
             // collapsed; the password further down adds an ampersand, which has to be escaped.
             r.codigo = "a  b";
             r.tipoLan = TTipoLan::lanPPPoE;
             r.usuario = "u";
             r.senha = "s&nh@  é";
         },
         {"<seg>WPA2</seg>", "<codigo>a  b</codigo>", "<tipoLan>PPPoE</tipoLan>", "<senha>s&amp;nh@  é</senha>"},
         {"lanIP"}},
        {[](TRede& r) {
             // With the security type left unset, the network name is written but the seg tag is
             // omitted.
             r.tipoInter = TTipoInterface::infWIFI;
             r.SSID = "x";
         },
         {"<SSID>x</SSID>"}, {"<seg>"}},
        {[](TRede& r) {
             r.tipoLan = TTipoLan::lanIPFIX;
             r.lanIP = "10.0.0.2";
             r.lanMask = "255.0.0.0";
             r.lanGW = "10.0.0.1";
             // The second DNS server is left empty, and an empty address gives no tag at all.
             r.lanDNS1 = "10.0.0.1";
         },
         {"<lanIP>10.0.0.2</lanIP>", "<lanDNS1>"}, {"lanDNS2"}},
        {[](TRede& r) {
             // The proxy fields depend on the proxy choice: with 2 the port is written, while the
             // next case sets an address but leaves the choice at 0, and the address must not
             // appear.
             r.proxy = 2;
             r.proxy_porta = 3128;
         },
         {"<proxy_porta>3128</proxy_porta>"}, {}},
        {[](TRede& r) { r.proxy_ip = "1.2.3.4"; }, {}, {"proxy_ip"}},
    };
    for (const Caso& caso : casos) {
        TRede r;
        caso.f(r);
        const QString x = QString::fromUtf8(r.AsXMLString());
        for (const QString& t : caso.tem) EXPECT_TRUE(x.contains(t)) << x.toStdString();
        for (const QString& t : caso.naoTem) EXPECT_FALSE(x.contains(t)) << x.toStdString();
        TRede l;
        l.SetXMLString(r.AsXMLString());
        // What was not written cannot come back: the key and security type survive just for a
        // Wi-Fi interface and the password just for PPPoE. In the other cases the fresh object has
        // to keep its empty values and segNONE.
        EXPECT_EQ(l.codigo, r.tipoInter == TTipoInterface::infWIFI ? r.codigo : QString());
        EXPECT_EQ(l.senha, r.tipoLan == TTipoLan::lanPPPoE ? r.senha : QString());
        EXPECT_EQ(l.seg, r.tipoInter == TTipoInterface::infWIFI ? r.seg : TSegSemFio::segNONE);
    }
}
