// The fiscal stock step of the issue with the checkout's correction (TDialogoEstoqueFiscal): a
// shop that keeps fiscal stock issues a sale whose items lack fiscal balance under a similar
// product; with none to stand in, the issue stops before any receipt row.
#include "tests/support/emissao/EmissaoFixture.h"

#include "pos/checkout/EstoqueFiscal.h"
#include "pos/nfce/emissao/EmissaoNFCe.h"
#include "pos/nfce/emissao/EmissorNFCe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "simulacao/SefazLocal.h"

#include <QSqlQuery>

using testsupport::SefazLocal;

namespace {

// Issues sale 95 against a local simulated SEFAZ and checks what the fiscal stock step leaves in
// the database, in the result and in the messages shown. SetUp lays down the balances and the
// sale, a test may then change a balance, and emitir() runs the issue with its outside steps
// supplied as callbacks. The printing callbacks append to chamadas, so a test can check which
// papers came out and in what order. The two tests differ in the balance of product 4, which
// decides between substitution and a stop.
class EstoqueFiscalEmissao : public EmissaoFixture
{
protected:
    SefazLocal sefaz;
    std::unique_ptr<TLogNFCe> log;
    QStringList chamadas;

    void SetUp() override
    {
        EmissaoFixture::SetUp();
        sefaz.setEstrito(true);
        sefaz.iniciar();
        // Written before novoMotor() runs, so the file is already in the engine's folder when the
        // engine is created.
        sefaz.gravarDiretorio(pastaMotor.filePath("FiscServicos.ini"));
        motor = novoMotor();
        log = std::make_unique<TLogNFCe>(*dados);
        empresa("EXIBE_ESTOQUE_FISCAL", "S");
        produto(4, "ACUCAR CRISTAL 5KG", "SEM GTIN", "07133319", "5102", "0", "000");
        exec("UPDATE PRODUTO SET QTD_FISCAL = 0 WHERE CODIGO IN (2, 3)");
        exec("UPDATE PRODUTO SET QTD_FISCAL = 1 WHERE CODIGO = 1");
        exec("UPDATE PRODUTO SET QTD_FISCAL = 50 WHERE CODIGO = 4");
        // Sale 95: products 2 and 3 (short) and 1 (enough for one unit).
        exec(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, "
            "TOTAL, PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO, DINHEIRO, TROCO, FK_USUARIO) VALUES (95, 1, 1, "
            "'CONSUMIDOR FINAL', 1, 30, 0, 0, 30, 0, 0, 'X', 30, 0, 1)");
        int n = 0;
        // A braced list is evaluated left to right, so ++n takes effect before n is read: product
        // 2 gets code 9501 and item 1, product 3 gets 9502 and item 2, product 1 gets 9503 and
        // item 3.
        for (int p : {2, 3, 1})
            exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                 "ACRESCIMO, TOTAL) VALUES (?, 95, ?, ?, 1, 10, 10, 0, 0, 10)",
                 {9500 + ++n, n, p});
        pagamento(95, 1, "30.00");
        dados->Commit();
    }
    void TearDown() override
    {
        // The log was built on *dados, so it goes before the base class tears down.
        sefaz.liberar();
        log.reset();
        EmissaoFixture::TearDown();
    }
    TResultadoEmissaoNFCe emitir()
    {
        TServicosEmissaoNFCe s;
        s.ConfigurarNFCe = [](int) {};
        s.ImprimirDANFCe = [this](int, TImpressaoNFCe) { chamadas << "DANFCe"; };
        s.ImprimirDAV = [this](int) { chamadas << "DAV"; };
        s.EstoqueFiscal = [this](int venda) {
            return TServico<TDialogoEstoqueFiscal>::Atual().Mostrar(*dados, venda, nullptr);
        };
        TEmissaoNFCe e(*dados, *motor, log.get(), s);
        e.TempoLimiteMs = 3000;
        try {
            return e.cxTransmitirClick(95);
        } catch (const std::exception&) {
            // On an exception the caller still gets the state gathered so far, copied out because
            // e ends with this call.
            return e.Resultado;
        }
    }
};

} // namespace

TEST_F(EstoqueFiscalEmissao, DoisItensSubstituidosNoCupom)
{
    const TResultadoEmissaoNFCe r = emitir();
    EXPECT_EQ(r.situacao, "T") << r.mensagem.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = 95 AND ID_PRODUTO_SIMILAR = 4"), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = 95 AND ID_PRODUTO_SIMILAR IS NULL"), 1);
    // The receipt documents the short items under the similar product; the sale as sold goes on
    // the text receipt beside it.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA "
                     "WHERE M.FK_VENDA = 95 AND D.ID_PRODUTO = 4"),
              2);
    EXPECT_TRUE(dados->vMudouEstoque);
    EXPECT_EQ(chamadas, (QStringList{"DANFCe", "DAV"}));
}

TEST_F(EstoqueFiscalEmissao, SemSimilarParaSemCupom)
{
    // Product 4 drops from 50 units to 1, while the two short items sell one unit each, and
    // nothing is then expected to be offered.
    exec("UPDATE PRODUTO SET QTD_FISCAL = 1 WHERE CODIGO = 4");
    dados->Commit();
    const TResultadoEmissaoNFCe r = emitir();
    EXPECT_TRUE(r.falhou);
    QStringList textos;
    for (const auto& x : dialogos->registros) textos << x.texto;
    EXPECT_TRUE(textos.contains(QString::fromUtf8("Não existem produtos com Estoque Fiscal!")))
        << textos.join(" | ").toStdString();
    EXPECT_TRUE(textos.contains(QString::fromUtf8("Existem produtos sem estoque fiscal!")));
    // Counts the whole table, so it relies on no receipt existing before the issue.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFCE_MASTER"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE ID_PRODUTO_SIMILAR IS NOT NULL"), 0);
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 95").toString().trimmed(), "X");
}
