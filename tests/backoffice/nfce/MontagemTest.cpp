// The checkout's builder rebuilding a stored receipt for the NFC-e screen: the first build's issue
// time and contingency data are kept in the row and reused, so that a receipt built offline on
// Monday and rebuilt on Tuesday keeps its dhEmi, dhCont, tpEmis and key; every document is signed,
// valid against the official schema and verified by xmlsec1.
#include "tests/support/nfce/GestaoFixture.h"

#include "fiscal/nfe/model/pcnConversaoNFe.h"
#include "pos/nfce/emissao/MontarNFCe.h"
#include "pos/sale/RepositorioVenda.h"
#include "tests/support/motor/MotorDeTeste.h"

using namespace gestaonfce;

namespace {

class Montagem : public GestaoFixture
{
protected:
    void SetUp() override
    {
        GestaoFixture::SetUp();
        motor = std::make_unique<TFiscNFeServicos>();
        testsupport::ConfigurarMotorDeTeste(motor->Configuracoes(), pastaMotor.path());
    }
    void TearDown() override
    {
        motor.reset();
        GestaoFixture::TearDown();
    }
    // The rebuild of a receipt as the screen makes it, online or offline; the built document.
    TNFe& montar(int codigo, bool online)
    {
        motor->NotasFiscais().Clear();
        TMontarNFCe m(*dados, *motor);
        m.ConsultarEmissao = false;
        m.TipoEmissao = online ? QStringLiteral("ON") : QStringLiteral("OFF");
        m.Reconstrucao = TReconstrucaoNFCe{codigo, TMontarNFCe::VersaoProcesso(QStringLiteral("1.2.3.4567"))};
        const QSqlRecord c = cupom(codigo);
        TVenda v;
        if (c.value("FK_VENDA").toInt() > 0) v = TRepositorioVenda::Padrao().Ler(*dados, c.value("FK_VENDA").toInt());
        v.Cabecalho.Cliente = c.value("ID_CLIENTE").toInt();
        m.MontarNFCe(v, c.value("NUMERO").toString());
        contingencia = m.EmContingencia();
        return motor->NotasFiscais()[0].NFe();
    }
    // Signs, validates against the schema and checks the signature; the signed XML.
    QString assinada()
    {
        NotaFiscal& n = motor->NotasFiscais()[0];
        n.Assinar();
        try {
            n.Validar();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << n.XMLAssinado().toStdString();
        }
        assinaturaValida(n.XMLAssinado());
        return n.XMLAssinado();
    }
    QString chave() { return motor->NotasFiscais()[0].NumID(); }
    // A finished sale of one line with its cash payment lines and its receipt row, as the checkout
    // leaves them; the receipt's CODIGO.
    int vendaComRecibo(int venda, const char* valor, const std::vector<const char*>& pagamentos)
    {
        pedido(venda, {{1, "1", valor}});
        int n = 0;
        for (const char* p : pagamentos)
            exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR) VALUES (?, ?, 1, 'D', ?)",
                 {venda * 10 + ++n, venda, C(p).toVariant()});
        const int codigo = agrupar({venda});
        exec("UPDATE NFCE_MASTER SET FK_VENDA = ?, SITUACAO = 'O' WHERE CODIGO = ?", {venda, codigo});
        dados->Commit();
        return codigo;
    }

    QTemporaryDir pastaMotor;
    std::unique_ptr<TFiscNFeServicos> motor;
    bool contingencia = false;
};

} // namespace

TEST_F(Montagem, OfflineNaSegundaRemontadoNaTercaGuardaHoraContingenciaEChave)
{
    pedido(70, {{1, "1", "10.00"}});
    const QDateTime terca = relogio;
    relogio = relogio.addDays(-1);
    const int codigo = agrupar({70});
    TNFe& segunda = montar(codigo, false);
    EXPECT_EQ(segunda.Ide.tpEmis, TFiscTipoEmissao::teOffLine);
    const QDateTime dhEmi = segunda.Ide.dEmi, dhCont = segunda.Ide.dhCont;
    EXPECT_EQ(segunda.Ide.xJust, TMontarNFCe::JustificativaContingencia());
    assinada();
    const QString chaveSegunda = chave();
    const QSqlRecord gravado = cupom(codigo);
    EXPECT_EQ(gravado.value("FLAG_CONTINGENCIA").toString().trimmed(), "S");
    EXPECT_EQ(gravado.value("DH_EMISSAO_ORIGINAL").toDateTime(), dhEmi);
    EXPECT_EQ(gravado.value("DH_CONTINGENCIA").toDateTime(), dhCont);

    // Tuesday, on another computer, the service online: nothing of the first build moves.
    relogio = terca;
    TNFe& rebuilt = montar(codigo, true);
    EXPECT_TRUE(contingencia);
    EXPECT_EQ(rebuilt.Ide.tpEmis, TFiscTipoEmissao::teOffLine);
    EXPECT_EQ(rebuilt.Ide.dEmi, dhEmi);
    EXPECT_EQ(rebuilt.Ide.dhCont, dhCont);
    EXPECT_EQ(rebuilt.Ide.serie, 1);
    EXPECT_EQ(rebuilt.Ide.procEmi, TFiscProcessoEmissao::peAplicativoContribuinte);
    EXPECT_EQ(rebuilt.Ide.verProc, "Corvelo 1.2.3.4567");
    assinada();
    EXPECT_EQ(chave(), chaveSegunda);
    EXPECT_EQ(cupom(codigo).value("DH_EMISSAO_ORIGINAL").toDateTime(), dhEmi);
}

TEST_F(Montagem, CopiaDeContingenciaDoCaixaRemontadaMantemAChave)
{
    // The checkout's offline copy: its document kept with its key, its contingency flagged by the
    // database's clock.
    const int codigo = vendaComRecibo(80, "10.00", {"10.00"});
    TNFe& caixa = montar(codigo, false);
    caixa.Ide.xJust = QStringLiteral("Problema com conexão de Internet");
    const QString xml = assinada();
    const QString chaveCaixa = chave();
    exec("UPDATE NFCE_MASTER SET CHAVE = ?, XML = ?, DH_EMISSAO_ORIGINAL = NULL, FLAG_CONTINGENCIA = 'S', "
         "DH_CONTINGENCIA = CURRENT_TIMESTAMP, X_JUST = 'Problema com conexão de Internet' WHERE CODIGO = ?",
         {chaveCaixa, xml, codigo});
    dados->Commit();
    const QDateTime dhEmi = caixa.Ide.dEmi, dhCont = caixa.Ide.dhCont;
    relogio = relogio.addSecs(3 * 3600);
    TNFe& depois = montar(codigo, true);
    EXPECT_EQ(depois.Ide.dEmi.toString(Qt::ISODate), dhEmi.toString(Qt::ISODate));
    EXPECT_EQ(depois.Ide.dhCont.toString(Qt::ISODate), dhCont.toString(Qt::ISODate));
    // As the document (and its printed copy) holds it.
    EXPECT_EQ(depois.Ide.xJust, "Problema com conexao de Internet");
    assinada();
    EXPECT_EQ(chave(), chaveCaixa);
}

TEST_F(Montagem, OnlineGravaAHoraUmaVezSemContingenciaETomaAHoraAtualDepoisDeDezMinutos)
{
    pedido(70, {{1, "1", "10.00"}});
    const int codigo = agrupar({70});
    exec("UPDATE NFCE_MASTER SET X_JUST = 'CURTA' WHERE CODIGO = ?", {codigo});
    dados->Commit();
    TNFe& n = montar(codigo, true);
    EXPECT_FALSE(contingencia);
    EXPECT_EQ(n.Ide.tpEmis, TFiscTipoEmissao::teNormal);
    const QDateTime primeira = n.Ide.dEmi;
    assinada();
    EXPECT_EQ(cupom(codigo).value("FLAG_CONTINGENCIA").toString().trimmed(), "N");
    EXPECT_TRUE(cupom(codigo).value("DH_CONTINGENCIA").isNull());
    EXPECT_EQ(cupom(codigo).value("DH_EMISSAO_ORIGINAL").toDateTime(), primeira);
    // Five minutes later the same time; past the authority's ten minutes (704) the current one,
    // while the row keeps the first.
    relogio = relogio.addSecs(300);
    EXPECT_EQ(montar(codigo, true).Ide.dEmi, primeira);
    relogio = relogio.addSecs(900);
    EXPECT_EQ(montar(codigo, true).Ide.dEmi, FiscUF::relogioDaUF(relogio, 35));
    EXPECT_EQ(cupom(codigo).value("DH_EMISSAO_ORIGINAL").toDateTime(), primeira);
    // Offline now: the short stored justification gets its note.
    TNFe& off = montar(codigo, false);
    EXPECT_EQ(off.Ide.xJust, "CURTA (CONTINGENCIA OFFLINE)");
    assinada();
}

TEST_F(Montagem, CupomSemVendaPagoEmDinheiroETrocoDasLinhas)
{
    pedido(70, {{1, "1", "10.00"}, {2, "1", "5.00"}});
    const int agrupado = agrupar({70});
    TNFe& n = montar(agrupado, true);
    ASSERT_EQ(n.pag.Count(), 1);
    EXPECT_EQ(n.pag[0].tPag, TpcnFormaPagamento::fpDinheiro);
    EXPECT_EQ(n.pag[0].vPag.toString(2), "15.00");
    EXPECT_EQ(n.pag.vTroco.toString(2), "0.00");
    assinada();
    // Lines of 120.00 on a receipt of 100.00: the change is the difference.
    const int venda = vendaComRecibo(81, "100.00", {"100.00", "20.00"});
    TNFe& v = montar(venda, true);
    EXPECT_EQ(v.pag.Count(), 2);
    EXPECT_EQ(v.pag.vTroco.toString(2), "20.00");
    assinada();
}

TEST_F(Montagem, SimplesSemICMSNosTotaisECSOSNVazioVira102)
{
    exec("UPDATE EMPRESA SET CRT = 1 WHERE CODIGO = 1");
    dados->Commit();
    pedido(70, {{1, "1", "10.00"}});
    const int codigo = agrupar({70});
    exec("UPDATE NFCE_DETALHE SET CSOSN = '' WHERE FKVENDA = ?", {codigo});
    dados->Commit();
    ASSERT_GT(Currency::fromVariant(cupom(codigo).value("TOTALICMS")), Currency());
    TNFe& n = montar(codigo, true);
    EXPECT_EQ(n.Det[0].Imposto.ICMS.CSOSN, TCSOSNIcms::csosn102);
    EXPECT_TRUE(n.Total.ICMSTot.vBC.isZero());
    EXPECT_TRUE(n.Total.ICMSTot.vICMS.isZero());
    assinada();
}

TEST_F(Montagem, IBSCBSDoCST200ComReducaoDaAliquota)
{
    exec("UPDATE EMPRESA SET ATIVAR_REFORMA = TRUE WHERE CODIGO = 1");
    exec("INSERT INTO CCLASSTRIB_OFICIAL (CCLASSTRIB, CST_IBSCBS, PREDIBS, PREDCBS) VALUES ('200999', '200', 60, 60)");
    exec("UPDATE PRODUTO SET CCLASSTRIB = '200999', CST_IBS_CBS = '200' WHERE CODIGO = 1");
    dados->Commit();
    pedido(70, {{1, "1", "100.00"}});
    const int codigo = agrupar({70});
    TNFe& n = montar(codigo, true);
    const TgIBSCBS& g = n.Det[0].Imposto.IBSCBS.gIBSCBS;
    EXPECT_EQ(n.Det[0].Imposto.IBSCBS.CST, TCSTIBSCBS::cst200);
    EXPECT_DOUBLE_EQ(g.gIBSUF.pIBSUF, 0.1);
    EXPECT_DOUBLE_EQ(g.gIBSUF.gRed.pRedAliq, 60);
    EXPECT_DOUBLE_EQ(g.gIBSUF.gRed.pAliqEfet, 0.04);
    EXPECT_DOUBLE_EQ(g.gCBS.gRed.pAliqEfet, 0.36);
    // 0.04 % and 0.36 % of the item's IBS/CBS base.
    const double base = g.vBC;
    EXPECT_GT(base, 0);
    EXPECT_NEAR(g.gIBSUF.vIBSUF, base * 0.0004, 0.005);
    EXPECT_NEAR(g.gCBS.vCBS, base * 0.0036, 0.005);
    assinada();
}

TEST_F(Montagem, ContingenciaQueNaoSeGravaParaAMontagem)
{
    pedido(70, {{1, "1", "10.00"}});
    const int codigo = agrupar({70});
    exec("CREATE EXCEPTION E_CONTINGENCIA_TESTE 'contingencia travada'");
    dados->Commit();
    exec("CREATE TRIGGER TRG_CONTINGENCIA_TESTE FOR NFCE_MASTER BEFORE UPDATE AS BEGIN "
         "IF (NEW.FLAG_CONTINGENCIA IS DISTINCT FROM OLD.FLAG_CONTINGENCIA) THEN EXCEPTION E_CONTINGENCIA_TESTE; END");
    dados->Commit();
    try {
        montar(codigo, false);
        ADD_FAILURE() << "montou sem a contingencia gravada";
    } catch (const EMontarNFCe& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro:")) << e.Message().toStdString();
    }
    EXPECT_EQ(cupom(codigo).value("FLAG_CONTINGENCIA").toString().trimmed(), "N");
}
