// The NFC-e builder over receipt rows: every document it makes is signed by the engine (QR code
// included), valid against the official schema and verified by xmlsec1; the form of issue is
// decided by the terminal's switch and the authority's status; payments keep every line.
#include "tests/support/emissao/EmissaoFixture.h"

#include "fiscal/nfe/model/pcnConversaoNFe.h"
#include "simulacao/SefazLocal.h"

#include <functional>
#include <optional>
#include <time.h>

using testsupport::SefazLocal;

// Turns a throwing call into text that a test can examine. Exceptions not derived from
// std::exception pass through to the test framework.
template <class F>
QString mensagemDe(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        // Messages may hold accented Portuguese text, so what() is read as UTF-8.
        return QString::fromUtf8(e.what());
    }
    // This marker does not begin with "Erro:", so a build that unexpectedly succeeds fails the
    // checks on the message and shows why.
    return QStringLiteral("<nenhuma exceção>");
}

namespace {

// Gives the payment codes in document order, one per entry with repeats kept, so a single
// comparison covers count, order and mapping.
QStringList codigosPag(const TNFe& nfe)
{
    QStringList r;
    for (const auto& p : nfe.pag) r << pcnConversaoNFe::FormaPagamentoToStr(p.tPag);
    return r;
}

class NFCeMontarTest : public EmissaoFixture
{};

} // namespace

TEST_F(NFCeMontarTest, VendaDeBalcaoComCPFDinheiroECartao)
{
    // The items net 25.00 + 8.50 - 0.50 + 7.90 = 40.90. The payments total 41.00, and the last
    // argument records the 0.10 of change.
    cupom(10, 501, {{1, "2", "25.00"}, {2, "1", "8.50", "0.50"}, {3, "1", "7.90"}}, "529.982.247-25", "0.10");
    pagamento(10, 1, "20.10");
    pagamento(10, 2, "20.90",
              {{"FEZ_TEF", "S"},
               {"TIPO_TEF", "2"},
               {"BANDEIRA", "VISA CREDITO"},
               {"REDECNPJ", "01.027.058/0001-91"},
               {"CODIGOAUTORIZACAO", "A1B2C3"}});
    montar(10, 501);
    const TNFe& n = nfe();
    EXPECT_EQ(motor->NotasFiscais().Count(), 1);
    EXPECT_EQ(n.Ide.nNF, 501);
    EXPECT_EQ(n.Ide.serie, 1);
    EXPECT_EQ(n.Ide.modelo, 65);
    EXPECT_EQ(n.Ide.cNF, 12346171);
    EXPECT_EQ(n.Ide.tpEmis, TFiscTipoEmissao::teNormal);
    EXPECT_EQ(n.Ide.tpAmb, TFiscTipoAmbiente::taHomologacao);
    EXPECT_EQ(n.Ide.cMunFG, 3550308);
    EXPECT_EQ(n.Emit.CNPJCPF, "11222333000181");
    EXPECT_EQ(n.Emit.IE, "110042490114");
    EXPECT_EQ(n.Emit.CRT, TpcnCRT::crtRegimeNormal);
    // The receipt has the CPF with dots and dash; the document must carry digits only.
    EXPECT_EQ(n.Dest.CNPJCPF, "52998224725");
    EXPECT_EQ(n.Dest.indIEDest, TindIEDest::inNaoContribuinte);
    EXPECT_EQ(n.Dest.EnderDest.UF, "SP");
    ASSERT_EQ(n.Det.Count(), 3);
    EXPECT_EQ(n.Det[0].Prod.cEAN, "7891234567895");
    // The row stores quantity and line total, so the unit price is derived: 25.00 / 2 = 12.5.
    EXPECT_EQ(n.Det[0].Prod.vUnCom, 12.5);
    EXPECT_EQ(n.Det[0].Prod.qCom, C("2"));
    EXPECT_EQ(n.Det[1].Prod.cEAN, "SEM GTIN");
    EXPECT_EQ(n.Det[1].Prod.vDesc, C("0.50"));
    EXPECT_EQ(n.Det[2].Prod.cEAN, "0000078912342");
    EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, TCSTIcms::cst00);
    // 18% of the first line's 25.00.
    EXPECT_EQ(n.Det[0].Imposto.ICMS.vICMS, C("4.50"));
    EXPECT_EQ(n.Total.ICMSTot.vNF, C("40.90"));
    EXPECT_EQ(codigosPag(n), (QStringList{"01", "03"}));
    // A payment made through TEF counts as integrated, and its brand, acquirer and authorisation
    // come from the payment row. The acquirer's CNPJ loses its punctuation.
    EXPECT_EQ(n.pag[1].tpIntegra, TtpIntegra::tiPagIntegrado);
    EXPECT_EQ(n.pag[1].tBand, TpcnBandeiraCartao::bcVisa);
    EXPECT_EQ(n.pag[1].CNPJ, "01027058000191");
    EXPECT_EQ(n.pag[1].cAut, "A1B2C3");
    EXPECT_EQ(n.pag.vTroco, C("0.10"));
    // Only the two ends are checked, so text between the order line and the closing message may
    // change without failing this test.
    EXPECT_TRUE(n.InfAdic.infCpl.startsWith("Pedido balcao"));
    EXPECT_TRUE(n.InfAdic.infCpl.endsWith("Volte sempre"));
    EXPECT_TRUE(montador->TributosDANFCe().informar);
    EXPECT_TRUE(alertas.isEmpty());
    const QString xml = assinadaValida();
    EXPECT_TRUE(xml.contains("<CPF>52998224725</CPF>"));
    EXPECT_TRUE(xml.contains("<indIEDest>9</indIEDest>"));
}

// Each receipt below is built, then signed, validated against the schema and checked with xmlsec1.
TEST_F(NFCeMontarTest, DocumentosAssinadosEValidos)
{
    // `preparar` writes the rows and settings, and `conferir` examines the result. The cases share
    // one database and clock, so a case that changes a company setting, a parameter or the clock
    // puts it back at the end of its `conferir`. Without that, the cases after it would run under
    // the wrong settings.
    struct Caso
    {
        const char* nome;
        std::function<void(int venda)> preparar;
        std::function<void(const TNFe&, const QString& xml)> conferir;
    };
    // The closures capture this by reference and read it when they run, so each sees the value the
    // loop has just set. The first case uses 701.
    int numero = 700;
    const std::vector<Caso> casos{
        {"GTIN de 13, 8 e 14 digitos, 777 e SEM GTIN",
         [&](int v) {
             // The seventh field overrides the GTIN of the same product on each line. Thirteen and
             // 14 digits pass unchanged, 8 digits are padded with zeros to 13, and 777 is no GTIN
             // length, so it becomes "SEM GTIN".
             cupom(v, numero,
                   {{1, "1", "5.00", "0", "000", "102", "7891234567895"},
                    {1, "1", "5.00", "0", "000", "102", "78912345"},
                    {1, "1", "5.00", "0", "000", "102", "17891234567892"},
                    {1, "1", "5.00", "0", "000", "102", "777"},
                    {1, "1", "5.00", "0", "000", "102", "SEM GTIN"}});
             pagamento(v, 1, "25.00");
         },
         [](const TNFe& n, const QString&) {
             QStringList eans;
             for (const auto& d : n.Det) eans << d.Prod.cEAN;
             EXPECT_EQ(eans, (QStringList{"7891234567895", "0000078912345", "17891234567892", "SEM GTIN", "SEM GTIN"}));
             EXPECT_EQ(n.Det[1].Prod.cEANTrib, "0000078912345");
         }},
        {"GTIN desligado na empresa",
         [&](int v) {
             empresa("INFORMAR_GTIN", "N");
             cupom(v, numero, {{1, "1", "5.00"}});
             pagamento(v, 1, "5.00");
         },
         [&](const TNFe& n, const QString&) {
             EXPECT_EQ(n.Det[0].Prod.cEAN, "SEM GTIN");
             // Restores the setting, since later cases build with the same company.
             empresa("INFORMAR_GTIN", "S");
         }},
        {"GLP com CST 060 vira 61 a 1,2571 por kg",
         [&](int v) {
             produto(4, "GAS LIQUEFEITO P13", "SEM GTIN", "27111910", "5656", "0", "060");
             // ADREMICMSRET is zero on purpose: the case shows which rate the builder uses when
             // the product brings none of its own.
             exec(
                 "UPDATE PRODUTO SET COMBUSTIVEL = 'S', ANP = '210203001', ADREMICMSRET = '0', GLP = 100, PESO_LIQ = 13 WHERE CODIGO = 4");
             cupom(v, numero, {{4, "13", "130.00", "0", "060", "102", nullptr, "0"}});
             pagamento(v, 1, "130.00");
         },
         [](const TNFe& n, const QString& xml) {
             const TDetCollectionItem& d = n.Det[0];
             EXPECT_EQ(d.Imposto.ICMS.CST, TCSTIcms::cst61);
             EXPECT_EQ(d.Imposto.ICMS.adRemICMSRet, C("1.2571"));
             EXPECT_EQ(d.Imposto.ICMS.qBCMonoRet, C("13"));
             // 13 kg x 1.2571 = 16.3423, rounded to 16.34. The same value appears in the item's
             // text with a decimal comma, and in the totals because this is the only item.
             EXPECT_EQ(d.Imposto.ICMS.vICMSMonoRet, C("16.34"));
             EXPECT_EQ(d.Prod.uTrib, "KG");
             EXPECT_EQ(d.Prod.comb.cProdANP, 210203001);
             EXPECT_EQ(d.Prod.comb.descANP, "GLP");
             EXPECT_TRUE(d.infAdProd.endsWith(", ICMS retido anteriormente: R$ 16,34")) << d.infAdProd.toStdString();
             EXPECT_EQ(n.Total.ICMSTot.qBCMonoRet, C("13"));
             EXPECT_EQ(n.Total.ICMSTot.vICMSMonoRet, C("16.34"));
             EXPECT_TRUE(xml.contains("<ICMS61>"));
         }},
        {"reforma ligada: IBS e CBS pela aliquota da empresa",
         [&](int v) {
             cupom(v, numero, {{1, "1", "100.00"}});
             pagamento(v, 1, "100.00");
         },
         [&](const TNFe& n, const QString& xml) {
             EXPECT_TRUE(montador->ReformaAtiva());
             const TIBSCBS& i = n.Det[0].Imposto.IBSCBS;
             EXPECT_EQ(i.CST, TCSTIBSCBS::cst000);
             EXPECT_EQ(i.cClassTrib, "000001");
             // base 100.00 - ICMS 18.00 - PIS 0.53 - COFINS 2.46 = 79.01
             EXPECT_DOUBLE_EQ(i.gIBSCBS.vBC, 79.01);
             EXPECT_DOUBLE_EQ(i.gIBSCBS.gIBSUF.pIBSUF, 0.1);
             // 0.1% of 79.01 is 0.07901, rounded to 0.08. With a single item the document totals
             // repeat the item's values.
             EXPECT_DOUBLE_EQ(i.gIBSCBS.gIBSUF.vIBSUF, 0.08);
             EXPECT_DOUBLE_EQ(i.gIBSCBS.gCBS.vCBS, 0.71);
             EXPECT_DOUBLE_EQ(n.Total.IBSCBSTot.vBCIBSCBS, 79.01);
             EXPECT_DOUBLE_EQ(n.Total.IBSCBSTot.gCBS.vCBS, 0.71);
             EXPECT_TRUE(xml.contains("<IBSCBS>"));
         }},
        {"reforma desligada na empresa",
         [&](int v) {
             empresa("ATIVAR_REFORMA", false);
             cupom(v, numero, {{1, "1", "100.00"}});
             pagamento(v, 1, "100.00");
         },
         [&](const TNFe& n, const QString& xml) {
             EXPECT_EQ(n.Det[0].Imposto.IBSCBS.CST, TCSTIBSCBS::cstNenhum);
             // Searching for the bare name covers the totals group as well as the item group.
             EXPECT_FALSE(xml.contains("IBSCBS"));
             EXPECT_FALSE(montador->ReformaAtiva());
             empresa("ATIVAR_REFORMA", true);
         }},
        {"producao antes de abril de 2026",
         [&](int v) {
             // Both conditions are needed: outside production the reform applies at any date, so
             // the March clock alone would not remove the groups.
             parametro("AMBIENTE", 0);
             relogio = horaSP(QDate(2026, 3, 31), QTime(18, 0));
             cupom(v, numero, {{1, "1", "100.00"}});
             pagamento(v, 1, "100.00");
         },
         [&](const TNFe& n, const QString& xml) {
             EXPECT_EQ(n.Ide.tpAmb, TFiscTipoAmbiente::taProducao);
             EXPECT_FALSE(xml.contains("IBSCBS"));
             // Environment and clock go back together. The clock returns to a June date, when the
             // reform is on in either environment.
             parametro("AMBIENTE", 1);
             relogio = horaSP(QDate(2026, 6, 10), QTime(10, 0));
         }},
        {"todas as letras de pagamento",
         [&](int v) {
             const char* letras = "DQCEFTNXVRPBIOAZ";
             // Payment forms 100 to 115 are created in the order of the letters, so the index of a
             // payment in the document is the index of its letter.
             for (int i = 0; letras[i]; ++i) {
                 const std::string l(1, letras[i]);
                 forma(100 + i, ("FORMA " + l).c_str(), l.c_str(), "X");
             }
             // Sixteen lines of 1.00 keep the receipt total equal to the sixteen payments.
             cupom(v, numero, std::vector<Item>(16, Item{2, "1", "1.00"}));
             for (int i = 0; letras[i]; ++i)
                 pagamento(v, 100 + i, "1.00",
                           letras[i] == 'A' ? QVariantMap{{"FEZ_TEF", "S"}, {"TIPO_TEF", "1"}, {"BANDEIRA", "ELO"}}
                                            : QVariantMap{});
         },
         [](const TNFe& n, const QString&) {
             EXPECT_EQ(codigosPag(n), (QStringList{"01", "02", "03", "04", "05", "99", "99", "16", "99", "11", "12",
                                                   "15", "20", "13", "04", "99"}));
             // Entries 4 and 7 are F and X, which have codes of their own and need no description.
             // T and Z go out as 99, which carries the name of the payment form instead.
             EXPECT_TRUE(n.pag[4].xPag.isEmpty());
             EXPECT_TRUE(n.pag[7].xPag.isEmpty());
             EXPECT_EQ(n.pag[5].xPag, "FORMA T");
             EXPECT_EQ(n.pag[15].xPag, "FORMA Z");
             // A card machine outside TEF, no binding required: "other" brand, the sale as authorisation.
             EXPECT_EQ(n.pag[2].tpIntegra, TtpIntegra::tiPagNaoIntegrado);
             EXPECT_EQ(n.pag[2].tBand, TpcnBandeiraCartao::bcOutros);
             EXPECT_FALSE(n.pag[2].cAut.isEmpty());
             // Entry 14 is A, the only one paid through TEF, so it has a real brand. Entry 12 is
             // PIX, for which no integration is stated.
             EXPECT_EQ(n.pag[14].tBand, TpcnBandeiraCartao::bcElo);
             EXPECT_EQ(n.pag[12].tpIntegra, TtpIntegra::tiNaoInformado);
         }},
        {"vinculacao de pagamentos no Ceara",
         [&](int v) {
             // State and binding switch are set before the receipt is written and undone in
             // `conferir`; the next case relies on the switch being "N" again.
             empresa("UF", "CE");
             empresa("OBRIG_VINC_PAG", "S");
             cupom(v, numero, {{1, "1", "30.00"}});
             pagamento(v, 2, "10.00",
                       {{"CNPJ_ADQUIRENTE", "01027058000191"},
                        {"NSU", " 123456 "},
                        {"ID_TERM_PAG", "POS-77"},
                        {"CNPJ_PAG", "11222333000181"},
                        {"BANDEIRA", "MASTERCARD"}});
             pagamento(v, 3, "10.00", {{"CNPJ_PAG", "52998224725"}, {"CODIGOAUTORIZACAO", "XYZ"}});
             pagamento(v, 5, "10.00", {{"CODIGOPAGAMENTOPIX", "E12345678202606101000abcdefghijk"}});
         },
         [&](const TNFe& n, const QString&) {
             ASSERT_EQ(n.pag.Count(), 3);
             EXPECT_EQ(n.pag[0].tpIntegra, TtpIntegra::tiPagNaoIntegrado);
             EXPECT_EQ(n.pag[0].CNPJ, "01027058000191");
             // The NSU stands in as authorisation because the row has no authorisation code, and
             // its surrounding spaces are removed.
             EXPECT_EQ(n.pag[0].cAut, "123456");
             EXPECT_EQ(n.pag[0].tBand, TpcnBandeiraCartao::bcMasterCard);
             EXPECT_EQ(n.pag[0].idTermPag, "POS-77");
             EXPECT_EQ(n.pag[0].CNPJPag, "11222333000181");
             EXPECT_EQ(n.pag[0].UFPag, "CE");
             EXPECT_EQ(n.pag[1].cAut, "XYZ");
             // The payee document here has 11 digits, so it is not a CNPJ. The field stays empty,
             // and the state that would go with it is left out too.
             EXPECT_TRUE(n.pag[1].CNPJPag.isEmpty());
             EXPECT_TRUE(n.pag[1].UFPag.isEmpty());
             // Where binding is required, a PIX with its payment code is sent as 17 and the code
             // becomes the authorisation. The next case has the same payment without the
             // requirement.
             EXPECT_EQ(pcnConversaoNFe::FormaPagamentoToStr(n.pag[2].tPag), "17");
             EXPECT_EQ(n.pag[2].cAut, "E12345678202606101000abcdefghijk");
             empresa("UF", "SP");
             empresa("OBRIG_VINC_PAG", "N");
         }},
        {"PIX sem vinculacao exigida e 20 mesmo com codigo",
         [&](int v) {
             cupom(v, numero, {{1, "1", "30.00"}});
             pagamento(v, 5, "30.00", {{"CODIGOPAGAMENTOPIX", "E12345678202606101000abcdefghijk"}});
         },
         [](const TNFe& n, const QString&) {
             // Without the binding requirement the PIX code on the row changes nothing: the entry
             // stays 20 and no authorisation is written.
             EXPECT_EQ(codigosPag(n), QStringList{"20"});
             EXPECT_TRUE(n.pag[0].cAut.isEmpty());
         }},
    };
    int venda = 30;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both counters advance before use, so the first case is sale 31 with receipt 701, and no
        // case reuses the rows of another.
        ++venda;
        ++numero;
        c.preparar(venda);
        // A build that throws ends the whole test, because `conferir` would then find no new
        // document and the settings it restores would stay changed.
        ASSERT_NO_THROW(montar(venda, numero)) << c.nome;
        // Signing comes before the checks because several of them look into the signed XML as well
        // as the built object.
        const QString xml = assinadaValida();
        c.conferir(nfe(), xml);
    }
}

TEST_F(NFCeMontarTest, FormaDeEmissaoPeloTerminalEPeloStatusDoServico)
{
    SefazLocal sefaz;
    sefaz.iniciar();
    // The service directory is written into the engine's folder before the new engine is created,
    // so that its status queries reach the local server.
    sefaz.gravarDiretorio(pastaMotor.filePath("FiscServicos.ini"));
    motor = novoMotor();
    cupom(20, 801, {{1, "1", "10.00"}});
    pagamento(20, 1, "10.00");

    // The engine's memory of a "107" (a minute), on a clock of the test.
    qint64 relogioStatus = 0;
    // The lambda reads the variable by reference, so adding to `relogioStatus` moves the engine's
    // time forward without any waiting.
    motor->WebServices().StatusServico().RelogioMs = [&relogioStatus] { return relogioStatus; };
    struct Caso
    {
        const char* nome;
        const char* contingencia;
        // What the local server is to answer; empty in the cases that must not reach it.
        std::optional<SefazLocal::Roteiro> roteiro;
        TFiscTipoEmissao tpEmis;
        // Status queries expected from this build alone, not a running total.
        int consultas;
        // By default enough time has passed for a remembered 107 to expire. Cases that depend on
        // the memory give a shorter time.
        qint64 passadosMs = TNFeStatusServico::kLembrar107Ms; // since the case before
    };
    SefazLocal::Roteiro paralisado;
    paralisado.cStat = 108;
    // The order matters, because each case inherits the engine's memory from the one before. The
    // second stores a 107, the third comes 59 seconds later and asks nothing, and the fourth goes
    // offline although that 107 is still valid. After a full minute the fifth asks again and gets
    // 108. The last asks with no time passed, so a 108 is not remembered. The first also shows
    // that " s " counts as "S".
    const std::vector<Caso> casos{
        {"terminal em contingencia manual nao pergunta", " s ", std::nullopt, TFiscTipoEmissao::teOffLine, 0},
        {"servico em operacao", "N", SefazLocal::Roteiro{}, TFiscTipoEmissao::teNormal, 1},
        {"107 de menos de um minuto nao pergunta de novo", "N", std::nullopt, TFiscTipoEmissao::teNormal, 0, 59000},
        {"contingencia manual lida mesmo com o 107 lembrado", "S", std::nullopt, TFiscTipoEmissao::teOffLine, 0, 0},
        {"servico paralisado (108)", "N", paralisado, TFiscTipoEmissao::teOffLine, 1},
        {"HTTP 500", "N", SefazLocal::Roteiro(SefazLocal::Forma::Http500), TFiscTipoEmissao::teOffLine, 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        relogioStatus += c.passadosMs;
        terminal("CONTINGENCIA", c.contingencia);
        // The answer has to be programmed before the build, which makes its query inside
        // MontarNFCe.
        if (c.roteiro) sefaz.programar(SefazLocal::Servico::StatusServico, *c.roteiro);
        // The server's counter keeps growing across cases, so the difference is what belongs to
        // this build.
        const int antes = sefaz.contar(SefazLocal::Servico::StatusServico);
        // A new builder for each case shows that the memory of the 107 lives in the engine. No
        // status is injected here, so the builder decides the form of issue itself.
        TMontarNFCe m(*dados, *motor);
        m.MontarNFCe(lerVenda(20), QStringLiteral("801"));
        EXPECT_EQ(sefaz.contar(SefazLocal::Servico::StatusServico) - antes, c.consultas);
        const TIde& ide = nfe().Ide;
        EXPECT_EQ(ide.tpEmis, c.tpEmis);
        if (c.tpEmis == TFiscTipoEmissao::teOffLine) {
            EXPECT_EQ(m.TipoEmissao, "OFF");
            // Justification and start of contingency accompany the offline form only; in a normal
            // document the justification must stay empty.
            EXPECT_EQ(ide.xJust, QString::fromUtf8("Problema com conexão de Internet"));
            EXPECT_EQ(ide.dhCont, QDateTime(relogio.date(), relogio.time())); // the shop's wall clock
        } else {
            EXPECT_TRUE(ide.xJust.isEmpty());
        }
        assinadaValida();
    }
    sefaz.liberar();
}

TEST_F(NFCeMontarTest, DocumentoSoDeZerosNaoIdentificaOConsumidor)
{
    cupom(21, 802, {{1, "1", "10.00"}}, "000.000.000-00");
    pagamento(21, 1, "10.00");
    montar(21, 802);
    // A document of zeros counts as no document. The number is dropped, and the signed XML then
    // has no recipient element at all.
    EXPECT_TRUE(nfe().Dest.CNPJCPF.isEmpty());
    EXPECT_FALSE(assinadaValida().contains("<dest>"));
}

TEST_F(NFCeMontarTest, TotaisDiferentesDaoUmaEntradaEmDinheiroEUmAlerta)
{
    // The receipt's own key is kept because the alert text begins with it.
    const int cupomCodigo = cupom(22, 803, {{1, "1", "10.00"}});
    // One cent separates the sale's 10.01 from the receipt's 10.00, and the payments, 5.01 + 5.00,
    // agree with the sale.
    exec("UPDATE VENDAS_MASTER SET TOTAL = 10.01 WHERE CODIGO = 22");
    dados->Commit();
    pagamento(22, 2, "5.01");
    pagamento(22, 5, "5.00");
    montar(22, 803);
    // Both payments are replaced by one cash entry at the receipt's total, 10.00, so the amount
    // paid matches the document again.
    ASSERT_EQ(nfe().pag.Count(), 1);
    EXPECT_EQ(nfe().pag[0].tPag, TpcnFormaPagamento::fpDinheiro);
    EXPECT_EQ(nfe().pag[0].vPag, C("10.00"));
    ASSERT_EQ(alertas.size(), 1);
    // The prefix is receipt key, slash, sale code, which lets the operator find the record.
    EXPECT_TRUE(alertas[0].startsWith(QStringLiteral("%1/22: ").arg(cupomCodigo))) << alertas[0].toStdString();
    assinadaValida();
}

TEST_F(NFCeMontarTest, ErrosDoMontadorComecamComErro)
{
    cupom(23, 804, {{1, "1", "10.00"}});
    pagamento(23, 1, "10.00");
    TMontarNFCe m(*dados, *motor);
    // Supplies the status directly, so the errors below come from the build and not from a failed
    // query.
    m.AvaliarEmissao = [] { return TStatusEmissaoNFCe::Online; };
    // "80A" is not a number and must be refused. Only the prefix is compared, which leaves the
    // wording of the message free.
    EXPECT_EQ(mensagemDe([&] { m.MontarNFCe(lerVenda(23), QStringLiteral("80A")); }).left(5), "Erro:");

    // A failure inside the single-phase IBS/CBS step stops the build instead of leaving the
    // item silently without its group.
    exec("UPDATE PRODUTO SET CCLASSTRIB = '620001', CST_IBS_CBS = '620' WHERE CODIGO = 1");
    // Dropping a column that the single-phase step reads forces a database error inside it.
    // Product 1 has just been given class 620001, which leads the build into that step.
    exec("ALTER TABLE PRODUTO DROP AD_REM_CBS");
    dados->Commit();
    const QString msg = mensagemDe([&] { m.MontarNFCe(lerVenda(23), QStringLiteral("804")); });
    EXPECT_TRUE(msg.startsWith("Erro:")) << msg.toStdString();
    // The column's name in the message shows that the original database error is passed on, and
    // that the failure came from this step.
    EXPECT_TRUE(msg.contains("AD_REM_CBS")) << msg.toStdString();
}

TEST_F(NFCeMontarTest, MonofasicoIBSCBSPadrao)
{
    exec(
        "UPDATE PRODUTO SET CCLASSTRIB = '620001', CST_IBS_CBS = '620', QTD_BC_MONO = 0, AD_REM_IBS_UF = 0.1, AD_REM_IBS_MUN = 0.05, "
        "AD_REM_CBS = 0.2 WHERE CODIGO = 1");
    dados->Commit();
    cupom(24, 805, {{1, "3", "30.00"}});
    pagamento(24, 1, "30.00");
    montar(24, 805);
    const TIBSCBS& i = nfe().Det[0].Imposto.IBSCBS;
    EXPECT_EQ(i.CST, TCSTIBSCBS::cst620);
    // QTD_BC_MONO is zero, so the quantity sold, 3, is the base.
    EXPECT_DOUBLE_EQ(i.gIBSCBSMono.gMonoPadrao.qBCMono, 3);
    // State and municipal rates are added first: 3 x (0.1 + 0.05) = 0.45. CBS is 3 x 0.2 = 0.6.
    EXPECT_DOUBLE_EQ(i.gIBSCBSMono.gMonoPadrao.vIBSMono, 0.45);
    EXPECT_DOUBLE_EQ(i.gIBSCBSMono.gMonoPadrao.vCBSMono, 0.6);
    EXPECT_DOUBLE_EQ(nfe().Total.IBSCBSTot.gMono.vIBSMono, 0.45);
    // The percentage base stays at zero, because the only item is taxed per unit.
    EXPECT_DOUBLE_EQ(nfe().Total.IBSCBSTot.vBCIBSCBS, 0);
}

TEST_F(NFCeMontarTest, ContingenciaAbreAsInformacoesComplementares)
{
    cupom(25, 806, {{1, "1", "10.00"}});
    pagamento(25, 1, "10.00");
    montador = std::make_unique<TMontarNFCe>(*dados, *motor);
    // Form and offline flag are given by the caller and the status query is off, as when a receipt
    // is rebuilt after a failed send.
    montador->ConsultarEmissao = false;
    montador->TipoEmissao = QStringLiteral("OFF");
    montador->voffline = true;
    montador->MontarNFCe(lerVenda(25), QStringLiteral("806"));
    EXPECT_EQ(nfe().Ide.tpEmis, TFiscTipoEmissao::teOffLine);
    // The contingency text has to come first, ahead of anything else in this field.
    EXPECT_TRUE(nfe().InfAdic.infCpl.startsWith(TMontarNFCe::TextoContingencia()));
    // The closing message that ends a normal receipt is absent here.
    EXPECT_FALSE(nfe().InfAdic.infCpl.contains("Volte sempre"));
    assinadaValida();
}

TEST(NFCeMontarRegras, AliquotaComVirgulaOuPontoEPortaDaReforma)
{
    // Static rules that need neither database nor engine, hence TEST and not TEST_F. The rate may
    // arrive as text with either decimal mark or as a number.
    EXPECT_EQ(TMontarNFCe::LerAliquota(QStringLiteral("0,1")), TMontarNFCe::LerAliquota(QStringLiteral("0.1")));
    EXPECT_EQ(TMontarNFCe::LerAliquota(QVariant(0.9)), C("0.9"));
    // Text that is no number and a null value both give an empty result, not a rate of zero, so a
    // caller can tell "absent" from "exempt".
    EXPECT_FALSE(TMontarNFCe::LerAliquota(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(TMontarNFCe::LerAliquota(QVariant()).has_value());
    // On from 1 April 2026 in production, at any date outside it, never when switched off.
    EXPECT_FALSE(TMontarNFCe::PortaReforma(QDate(2026, 3, 31), 0, true));
    // The second argument is the environment, 0 for production, and the third the company's
    // switch. The first day counts, and the switch outweighs both date and environment.
    EXPECT_TRUE(TMontarNFCe::PortaReforma(QDate(2026, 4, 1), 0, true));
    EXPECT_TRUE(TMontarNFCe::PortaReforma(QDate(2025, 1, 1), 1, true));
    EXPECT_FALSE(TMontarNFCe::PortaReforma(QDate(2027, 1, 1), 1, false));
}

// The receipt's date-times are the issuer state's wall clock with its offset, on a computer that
// keeps UTC: 13:00 UTC is 10:00-03:00 for a shop in São Paulo and 09:00-04:00 for one in Manaus.
TEST_F(NFCeMontarTest, DataHoraNoFusoDoEstadoDaLoja)
{
    const QByteArray tzAntes = qgetenv("TZ");
    // An unset variable and an empty one both read as an empty array, so whether it existed is
    // kept separately for the restore at the end.
    const bool tinhaTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "UTC");
    // The C library picks up a changed TZ only after tzset().
    tzset();
    // One fixed instant serves both shops, so the expected times differ only through the state's
    // offset.
    relogio = QDateTime(QDate(2026, 6, 10), QTime(13, 0), QTimeZone::utc());
    // The offset of the issuer's state, as the shop's settings configure the engine.
    motor->Configuracoes().WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
    struct Caso
    {
        const char* nome;
        int idUF;
        const char* uf;
        int cidade;
        const char* esperado;
    };
    const Caso casos[] = {
        {"Sao Paulo", 35, "SP", 3550308, "<dhEmi>2026-06-10T10:00:00-03:00</dhEmi>"},
        {"Manaus", 13, "AM", 1302603, "<dhEmi>2026-06-10T09:00:00-04:00</dhEmi>"},
    };
    int v = 40;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // State number, abbreviation and city change together. The city codes begin with the
        // state's number, 35 for São Paulo and 13 for Manaus, so a partial change would describe a
        // shop that cannot exist.
        empresa("ID_UF", c.idUF);
        empresa("UF", c.uf);
        empresa("ID_CIDADE", c.cidade);
        // The sale code also forms the receipt number, 940 and then 941, which keeps the two
        // receipts apart.
        cupom(v, 900 + v, {{1, "1", "10.00"}});
        pagamento(v, 1, "10.00");
        montar(v, 900 + v);
        EXPECT_EQ(nfe().Ide.cUF, c.idUF);
        const QString xml = assinadaValida();
        EXPECT_TRUE(xml.contains(QString::fromLatin1(c.esperado))) << xml.left(1200).toStdString();
        ++v;
    }
    // TZ belongs to the whole process, so it is put back for the tests that follow: the old value
    // if there was one, otherwise removed.
    if (tinhaTz)
        qputenv("TZ", tzAntes);
    else
        qunsetenv("TZ");
    // Called again so that the C library returns to the restored zone too.
    tzset();
}
