#include "tests/support/compras/CompraTeste.h"

#include "common/base/FiscException.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/ChaveAcesso.h"

#include <gtest/gtest.h>

using namespace comprateste;

namespace {

TEST_F(CompraTeste, LinhasMovemEstoqueEGravamKardex)
{
    const int c = novaCompra();
    TCompra compra(*dados);

    const int l1 = linha(c, 1, "10");
    EXPECT_EQ(estoque(1), M("10"));
    TLinhaCompra edicao;
    edicao.Id = l1;
    edicao.Produto = 1;
    edicao.Qtd = M("7");
    edicao.VlUnitario = M("2");
    compra.PostarLinha(c, edicao);
    EXPECT_EQ(estoque(1), M("7"));

    const int l2 = linha(c, 2, "4", "10", 21);
    EXPECT_EQ(estoque(2), M("4"));
    EXPECT_EQ(grade(21), M("4"));
    const int l3 = linha(c, 3, "2", "20"); // a kit that is not manufactured: only its log row
    EXPECT_EQ(estoque(3), M("0"));

    compra.ExcluirLinha(l2);
    compra.ExcluirLinha(l1);
    compra.ExcluirLinha(l3);
    EXPECT_EQ(estoque(1), M("0"));
    EXPECT_EQ(estoque(2), M("0"));
    EXPECT_EQ(grade(21), M("0"));

    const QString t = QStringLiteral("COMPRA %1").arg(c);
    EXPECT_EQ(kardex(1), QStringList({"E 10.0 | " + t + " | Entrada da nota 123", "S 3.0 | " + t + " | Ajuste de quantidade na nota 123",
                                      "S 7.0 | " + t + " | Item retirado da nota 123"}));
    EXPECT_EQ(kardex(2), QStringList({"E 4.0 | " + t + " | Entrada da nota 123", "S 4.0 | " + t + " | Item retirado da nota 123"}));
    EXPECT_EQ(kardex(3), QStringList({"E 2.0 | " + t + " | Entrada da nota 123", "S 2.0 | " + t + " | Item retirado da nota 123"}));
}

TEST_F(CompraTeste, OutroProdutoNaLinhaDevolveOEstoqueDoAnterior)
{
    const int c = novaCompra();
    const int l = linha(c, 1, "6");
    TLinhaCompra troca;
    troca.Id = l;
    troca.Produto = 5;
    troca.Qtd = M("6");
    troca.VlUnitario = M("4");
    TCompra(*dados).PostarLinha(c, troca);
    EXPECT_EQ(estoque(1), M("0"));
    EXPECT_EQ(estoque(5), M("6"));
    EXPECT_EQ(valor("SELECT E_MEDIO FROM COMPRA_ITENS WHERE ID = ?", {l}).toString().left(1), "6");
}

TEST_F(CompraTeste, SemGerarEstoqueNadaSeMoveNemNoCancelamento)
{
    const int c = novaCompra("N");
    const int l = linha(c, 1, "10");
    EXPECT_EQ(estoque(1), M("0"));
    EXPECT_TRUE(kardex(1).isEmpty());
    EXPECT_EQ(moeda("SELECT E_MEDIO FROM COMPRA_ITENS WHERE ID = ?", {l}), M("0"));
    TCompraController(*dados).CancelarCompra(c, 1, "teste");
    EXPECT_EQ(estoque(1), M("0"));
    TCompra(*dados).ExcluirLinha(l);
    EXPECT_EQ(estoque(1), M("0"));
    EXPECT_TRUE(kardex(1).isEmpty());
}

TEST_F(CompraTeste, ValidacoesDaLinhaNaoGravamNada)
{
    const int c = novaCompra();
    const struct
    {
        const char *qtd, *unitario, *mensagem;
    } casos[] = {
        {"-1", "2", "Quantidade Inválida!"},
        {"10000", "2", "Quantidade maior que o permitido!"},
        {"1", "-0.01", "Valor Inválido!"},
        {"1000", "1000", "Valor maior que o permitido!"},
    };
    for (const auto& x : casos) {
        try {
            linha(c, 1, x.qtd, x.unitario);
            ADD_FAILURE() << x.mensagem;
        } catch (const EFiscException& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(x.mensagem));
        }
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMPRA_ITENS").toInt(), 0);
    EXPECT_EQ(estoque(1), M("0"));
    // A line already posted keeps its price when the new one is refused.
    const int l = linha(c, 1, "2", "3");
    TLinhaCompra negativo;
    negativo.Id = l;
    negativo.Produto = 1;
    negativo.Qtd = M("2");
    negativo.VlUnitario = M("-3");
    EXPECT_THROW(TCompra(*dados).PostarLinha(c, negativo), EFiscException);
    EXPECT_EQ(moeda("SELECT VL_UNITARIO FROM COMPRA_ITENS WHERE ID = ?", {l}), M("3"));
}

TEST_F(CompraTeste, TotaisDaCompraManualIncluemST)
{
    const int c = novaCompra();
    TLinhaCompra l;
    l.Produto = 1;
    l.Qtd = M("10");
    l.VlUnitario = M("2.5");
    l.AliqIpi = M("10");
    l.AliqSt = M("18");
    l.AliqPis = M("1.65");
    TCompra compra(*dados);
    compra.PostarLinha(c, l);
    compra.AlterarCabecalho(c, {{"FRETE", "5"}, {"DESCONTO", "1"}});
    // 25.00 + IPI 2.50 + ST 4.50 + freight 5 - discount 1
    EXPECT_EQ(moeda("SELECT TOTAL FROM COMPRA WHERE ID = ?", {c}), M("36"));
    EXPECT_EQ(moeda("SELECT TOTAL_PIS FROM COMPRA WHERE ID = ?", {c}), M("0.41")); // 0.4125
}

// A manual purchase types its totals over the lines' sums (the IPI of a note whose lines carry
// none, say); an imported one keeps its invoice's totals whatever the header does.
TEST_F(CompraTeste, TotaisDigitadosNoCabecalho)
{
    TCompra compra(*dados);
    const int c = novaCompra();
    linha(c, 1, "10", "2");
    const auto total = [&](const char* coluna) {
        return moeda(QStringLiteral("SELECT %1 FROM COMPRA WHERE ID = ?").arg(QLatin1String(coluna)), {c});
    };
    compra.AlterarCabecalho(c, {{"TOTAL_IPI", "3"}, {"BASE_IPI", "20"}});
    EXPECT_EQ(total("TOTAL_IPI"), M("3"));
    EXPECT_EQ(total("BASE_IPI"), M("20"));
    EXPECT_EQ(total("TOTAL"), M("23")) << "the typed IPI goes into the total";
    compra.AlterarCabecalho(c, {{"DTENTRADA", QDate(2026, 12, 27)}});
    EXPECT_EQ(total("TOTAL_IPI"), M("3")) << "another header change keeps what was typed";
    compra.AlterarCabecalho(c, {{"TOTAL", "24.5"}});
    EXPECT_EQ(total("TOTAL"), M("24.5")) << "a typed total stays";
    compra.AlterarCabecalho(c, {{"FRETE", "1"}});
    EXPECT_EQ(total("TOTAL"), M("24")) << "a charge typed afterwards sums the total again";
    linha(c, 1, "1", "6");
    EXPECT_EQ(total("TOTAL_IPI"), M("0")) << "a line posted sums the lines again";
    EXPECT_EQ(total("TOTAL"), M("27"));

    const int importada = novaCompra();
    exec("UPDATE COMPRA SET LEUXML = 'S', SUBTOTAL = 100, TOTAL_IPI = 7, TOTAL = 107 WHERE ID = ?", {importada});
    dados->Commit();
    compra.AlterarCabecalho(importada, {{"TOTAL_IPI", "1"}, {"AJUSTA_PV", "S"}});
    EXPECT_EQ(moeda("SELECT TOTAL_IPI FROM COMPRA WHERE ID = ?", {importada}), M("7"));
    EXPECT_EQ(moeda("SELECT SUBTOTAL FROM COMPRA WHERE ID = ?", {importada}), M("100"));
    EXPECT_EQ(moeda("SELECT TOTAL FROM COMPRA WHERE ID = ?", {importada}), M("107"));
    EXPECT_EQ(valor("SELECT AJUSTA_PV FROM COMPRA WHERE ID = ?", {importada}).toString().trimmed(), "S");
}

TEST_F(CompraTeste, ExclusaoDeItemDevolvidoNaoMudaNada)
{
    const int c = novaCompra();
    const int l = linha(c, 1, "10");
    exec("INSERT INTO DEVOLUCA_COMPRA_M (CODIGO, SITUACAO) VALUES (900, 'A')");
    exec("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_COMPRA_ITEM, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO) VALUES (901, ?, 900, 1)", {l});
    dados->Commit();
    EXPECT_ANY_THROW(TCompra(*dados).ExcluirLinha(l));
    EXPECT_EQ(estoque(1), M("10"));
    EXPECT_EQ(kardex(1).size(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMPRA_ITENS WHERE ID = ?", {l}).toInt(), 1);
}

TEST_F(CompraTeste, ChaveDeAcesso)
{
    const QString valida =
        FiscDFeUtil::GerarChaveAcesso(35, QDateTime(QDate(2026, 11, 5), QTime(10, 0)), "11222333000181", 2, 4567, 1, 12345678);
    ASSERT_EQ(valida.size(), 44);
    QString errada = valida;
    errada[43] = QChar('0' + (valida.at(43).digitValue() + 1) % 10);
    const int c = novaCompra();
    TCompra compra(*dados);
    EXPECT_THROW(compra.DefinirChave(c, errada), EFiscException);
    EXPECT_TRUE(valor("SELECT CHAVE FROM COMPRA WHERE ID = ?", {c}).isNull());
    compra.DefinirChave(c, valida);
    QSqlQuery q = dados->Executa("SELECT MODELO, SERIE, NR_NOTA, CHAVE FROM COMPRA WHERE ID = ?", {c});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "55");
    EXPECT_EQ(q.value(1).toString().trimmed(), "2");
    EXPECT_EQ(q.value(2).toString().trimmed(), "4567");
    EXPECT_EQ(q.value(3).toString(), valida);
    try {
        compra.DefinirChave(c, "1234");
        ADD_FAILURE();
    } catch (const EFiscException& e) {
        EXPECT_STREQ(e.what(), "Chave da NFe é Inválida");
    }
}

TEST_F(CompraTeste, ChavesDaSequenciaEmDuasConexoes)
{
    auto outra = OutraConexao();
    outra->idEmpresa = 1;
    TransacaoDados aberta(dados->Conexao());
    const int a = ProximoId(*dados, "COMPRA");
    dados->Executa("INSERT INTO COMPRA (ID, EMPRESA, STATUS) VALUES (?, 1, 'A')", {a});
    const int b = TCompra(*outra).Nova(); // the first one not committed yet
    EXPECT_NE(a, b);
    aberta.Confirma();
    exec("INSERT INTO COMPRA (ID, EMPRESA, STATUS) VALUES (?, 1, 'A')", {b + 1}); // a key typed past the sequence
    dados->Commit();
    EXPECT_EQ(TCompra(*dados).Nova(), b + 2);
}

} // namespace
