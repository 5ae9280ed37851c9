// F9: quotes and orders gathered into one saved receipt, and the refresh of a receipt's items.
// Nothing takes a fiscal number before every line can be imported; the receipt's items and totals
// are one unit, also when the program is killed half way.
#include "tests/support/nfce/GestaoFixture.h"

#include "common/base/PontosDeFalha.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/db/ServidorTeste.h"

#include <QCoreApplication>
#include <QProcess>
#include <csignal>

using namespace gestaonfce;

namespace {

// Killed (SIGKILL) after the receipt's first item was written.
class MorrerNoItem : public TPontosDeFalha
{
public:
    void Em(const char* ponto) override
    {
        if (std::string(ponto) == "agrupamento-item-gravado") std::raise(SIGKILL);
    }
};

// One terminal groups orders 70 and 71 and is killed in the middle. Arguments: database.
const bool g_filho = testsupport::RegistrarFilho(QStringLiteral("agrupa-e-morre"), [](const QStringList& a) {
    TServico<TAmbiente>::Instalar(
        std::make_unique<TAmbienteFixo>(QDateTime::currentDateTime(), QStringLiteral("CAIXA01")));
    ServicoDialogo::Instalar(std::make_unique<ServicoDialogoRoteiro>());
    TDados d(nullptr, testsupport::binDir());
    const ConfigBanco cfg = testsupport::ConfigDoTeste(a.value(0));
    QString erro;
    if (!d.Conectar(cfg, &erro)) return 2;
    d.idEmpresa = 1;
    d.idUsuario = 1;
    d.aMenu = QStringLiteral("MnNFCe");
    d.AbreEmpresa();
    TGestaoNFCe g(d, nullptr);
    g.AplicarPermissoes();
    g.btnLoteClick();
    g.AdicionarPedido(QStringLiteral("70"));
    g.AdicionarPedido(QStringLiteral("71"));
    TServico<TPontosDeFalha>::Instalar(std::make_unique<MorrerNoItem>());
    g.btnTransmitirLoteClick();
    return 0;
});

class Agrupamento : public GestaoFixture
{
protected:
    int contadorFiscal()
    {
        return contar("SELECT COALESCE(MAX(ULTIMO_NUMERO), 0) FROM CONTADOR_FISCAL WHERE MODELO = '65'");
    }
};

} // namespace

TEST_F(Agrupamento, DoisPedidosViramUmCupomGravadoComOsItensNaOrdem)
{
    pedido(70, {{1, "2", "20.00", "1.00"}, {3, "1", "7.50"}});
    pedido(71, {{2, "1", "5.00"}, {1, "1", "10.00", "0.50"}});
    const int codigo = agrupar({70, 71});
    ASSERT_GT(codigo, 0) << mensagens().join(" | ").toStdString();
    const QSqlRecord m = cupom(codigo);
    EXPECT_EQ(m.value("SITUACAO").toString().trimmed(), "G");
    EXPECT_EQ(m.value("MODELO").toString().trimmed(), "65");
    EXPECT_EQ(m.value("SERIE").toString().trimmed(), "1");
    EXPECT_EQ(m.value("NUMERO").toInt(), contadorFiscal());
    EXPECT_EQ(m.value("CNF").toString().trimmed().size(), 8);
    EXPECT_TRUE(m.value("FK_VENDA").isNull());
    EXPECT_EQ(m.value("ID_CLIENTE").toInt(), 1);
    EXPECT_EQ(m.value("FK_VENDEDOR").toInt(), 1);
    EXPECT_EQ(m.value("FK_CAIXA").toInt(), 5);
    // Items 1 to 4 in document order, each with its own total as its tax base.
    QSqlQuery q = dados->Executa(
        "SELECT ITEM, ID_PRODUTO, CAST(TOTAL AS VARCHAR(20)), CAST(BASE_ICMS AS VARCHAR(20)), CAST(VALOR_ICMS AS "
        "VARCHAR(20)), CAST(TRIB_FED AS VARCHAR(20)), CAST(TRIB_IMP AS VARCHAR(20)), CAST(TRIB_MUN AS VARCHAR(20)) "
        "FROM NFCE_DETALHE WHERE FKVENDA = ? ORDER BY ITEM",
        {codigo});
    QStringList itens;
    while (q.next())
        itens << QStringLiteral("%1:%2 total=%3 bc=%4 icms=%5 fed=%6 imp=%7 mun=%8")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                          q.value(6).toString(), q.value(7).toString());
    EXPECT_EQ(itens, (QStringList{"1:1 total=19.00 bc=19.00 icms=3.42 fed=2.56 imp=0.00 mun=0.00",
                                  "2:3 total=7.50 bc=7.50 icms=1.35 fed=0.00 imp=1.16 mun=0.19",
                                  "3:2 total=5.00 bc=5.00 icms=0.90 fed=0.67 imp=0.00 mun=0.13",
                                  "4:1 total=9.50 bc=9.50 icms=1.71 fed=1.28 imp=0.00 mun=0.00"}));
    // The receipt's totals are its items' sums.
    EXPECT_EQ(Currency::fromVariant(m.value("SUBTOTAL")).toString(2), "42.50");
    EXPECT_EQ(Currency::fromVariant(m.value("DESCONTO")).toString(2), "1.50");
    EXPECT_EQ(Currency::fromVariant(m.value("TOTAL")).toString(2), "41.00");
    EXPECT_EQ(Currency::fromVariant(m.value("TOTALICMS")).toString(2), "7.38");
    // The page's documents stay listed, and nothing went to the authority.
    EXPECT_EQ(gestao->Documentos().size(), 2);
    EXPECT_TRUE(sefaz.requisicoes().empty());
}

TEST_F(Agrupamento, DocumentosDaPaginaUmaVezCadaETextoQueNaoENumero)
{
    orcamento(5, {{1, "1", "30.00", "2.00"}});
    pedido(5, {{2, "1", "5.00"}});
    gestao->btnLoteClick();
    gestao->AdicionarOrcamento("5");
    gestao->AdicionarOrcamento("5");
    gestao->AdicionarPedido("5");
    const QVector<TDocumentoNFCe> docs = gestao->Documentos();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].Tipo, "ORCAMENTO");
    // A quote with a discount: subtotal and total are both its total, no surcharge.
    EXPECT_EQ(docs[0].Subtotal.toString(2), "28.00");
    EXPECT_EQ(docs[0].Total.toString(2), "28.00");
    EXPECT_EQ(docs[0].Acrescimo.toString(2), "0.00");
    EXPECT_EQ(docs[1].Tipo, "PEDIDO");
    try {
        gestao->AdicionarOrcamento("abc");
        ADD_FAILURE() << "letras aceitas";
    } catch (const ENFCeGestao& e) {
        EXPECT_EQ(e.Message(), "Orçamento não foi localizado!");
    }
    EXPECT_THROW(gestao->AdicionarPedido("999"), ENFCeGestao);
    // The user's next F9 starts an empty page.
    gestao->btnLoteClick();
    EXPECT_TRUE(gestao->Documentos().isEmpty());
}

TEST_F(Agrupamento, SemIBPTNenhumNumeroETiradoENadaEGravado)
{
    exec("DELETE FROM IBPT WHERE CODIGO = '07133319'");
    dados->Commit();
    pedido(70, {{1, "1", "10.00"}});
    pedido(71, {{2, "1", "5.00"}});
    const int antes = contadorFiscal();
    EXPECT_EQ(agrupar({70, 71}), 0);
    EXPECT_EQ(mensagens().last(), "NCM do produto 2-FEIJAO CARIOCA 1KG\rNão foi encontrado!");
    EXPECT_EQ(contadorFiscal(), antes);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFCE_MASTER"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFCE_DETALHE"), 0);
}

TEST_F(Agrupamento, EmpresaDoSimplesRecebeOICMSNaAtualizacaoFinal)
{
    exec("UPDATE EMPRESA SET CRT = 1 WHERE CODIGO = 1");
    dados->Commit();
    pedido(70, {{1, "1", "10.00"}});
    const int codigo = agrupar({70});
    ASSERT_GT(codigo, 0);
    // The refresh that ends the grouping applies the product's rate whatever the regime.
    EXPECT_EQ(valor("SELECT CAST(VALOR_ICMS AS VARCHAR(20)) FROM NFCE_DETALHE WHERE FKVENDA = ?", {codigo}).toString(),
              "1.80");
    EXPECT_EQ(Currency::fromVariant(cupom(codigo).value("TOTALICMS")).toString(2), "1.80");
}

TEST_F(Agrupamento, AtualizacaoRenumeraEFalhaSemGravarNada)
{
    pedido(70, {{1, "1", "10.00"}, {2, "1", "5.00"}, {3, "1", "7.50"}});
    const int codigo = agrupar({70});
    ASSERT_GT(codigo, 0);
    exec("UPDATE NFCE_DETALHE SET ITEM = ITEM * 4 - 2 WHERE FKVENDA = ?", {codigo}); // 2, 6, 10
    exec("UPDATE PRODUTO SET ALIQ_ICM = 12 WHERE CODIGO = 2");
    dados->Commit();
    gestao->AtualizarItensNFCe(codigo);
    QSqlQuery q = dados->Executa("SELECT ITEM FROM NFCE_DETALHE WHERE FKVENDA = ? ORDER BY ITEM", {codigo});
    QList<int> itens;
    while (q.next()) itens << q.value(0).toInt();
    EXPECT_EQ(itens, (QList<int>{1, 2, 3}));
    EXPECT_EQ(
        valor("SELECT CAST(VALOR_ICMS AS VARCHAR(20)) FROM NFCE_DETALHE WHERE FKVENDA = ? AND ID_PRODUTO = 2", {codigo})
            .toString(),
        "0.60");
    // A product gone (an older database, whose receipt kept a line of a product removed before the
    // foreign key existed): the message names it and nothing of the refresh is kept.
    testsupport::SemChaveEstrangeira(*dados, "NFCE_DETALHE", "FK_NFCE_DETALHE_PRODUTO");
    exec("UPDATE PRODUTO SET ALIQ_ICM = 7 WHERE CODIGO = 2");
    exec("UPDATE NFCE_DETALHE SET ID_PRODUTO = 123 WHERE FKVENDA = ? AND ITEM = 3", {codigo});
    dados->Commit();
    try {
        gestao->AtualizarItensNFCe(codigo);
        ADD_FAILURE() << "sem erro";
    } catch (const ENFCeGestao& e) {
        EXPECT_EQ(e.Message(), "Produto codigo 123 nao esta mais cadastrado.");
    }
    dados->Rollback();
    EXPECT_EQ(
        valor("SELECT CAST(VALOR_ICMS AS VARCHAR(20)) FROM NFCE_DETALHE WHERE FKVENDA = ? AND ID_PRODUTO = 2", {codigo})
            .toString(),
        "0.60");
}

TEST_F(Agrupamento, ProgramaMortoNoMeioDeixaOCupomSemNenhumItem)
{
    pedido(70, {{1, "1", "10.00"}, {2, "1", "5.00"}});
    pedido(71, {{3, "1", "7.50"}});
    QProcess filho;
    filho.start(QCoreApplication::applicationFilePath(),
                testsupport::ArgumentosFilho(QStringLiteral("agrupa-e-morre"), {arquivo}));
    ASSERT_TRUE(filho.waitForStarted(30000));
    ASSERT_TRUE(filho.waitForFinished(120000));
    EXPECT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.readAllStandardError().toStdString();
    // The receipt row and its number stay (a reserved number always has its row); no item does.
    auto outro = OutraConexao();
    EXPECT_EQ(outro->Valor("SELECT COUNT(*) FROM NFCE_MASTER WHERE SITUACAO = 'G'").toInt(), 1);
    EXPECT_EQ(outro->Valor("SELECT COUNT(*) FROM NFCE_DETALHE").toInt(), 0);
}
