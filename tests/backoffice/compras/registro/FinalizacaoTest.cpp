#include "tests/support/compras/CompraTeste.h"

#include "common/base/FiscException.h"

#include <gtest/gtest.h>

using namespace comprateste;

namespace {

TPlanoParcelas Plano(std::initializer_list<const char*> valores, const char* entrada = "0")
{
    TPlanoParcelas p;
    int i = 0;
    for (const char* v : valores) {
        ++i;
        p.Parcelas.append({QStringLiteral("123/%1").arg(i), QDate::currentDate().addDays(30 * i), M(v),
                           QStringLiteral("REF.COMPRA")});
    }
    p.Entrada = M(entrada);
    return p;
}

class Finalizacao : public CompraTeste
{
};

TEST_F(Finalizacao, TotalZeroFinalizaSemParcelas)
{
    const int c = novaCompra();
    linha(c, 1, "10", "0");
    ParcelasFixas parcelas;
    const TResultadoFinalizacao r = TCompra(*dados).Finalizar(c, &parcelas);
    EXPECT_EQ(r.Fim, TFimFinalizacao::Finalizada);
    EXPECT_EQ(parcelas.chamadas, 0);
    EXPECT_EQ(valor("SELECT TRIM(STATUS) FROM COMPRA WHERE ID = ?", {c}).toString(), "F");
    EXPECT_TRUE(dados->vPodeFecharCompra);
}

TEST_F(Finalizacao, ParcelasCanceladasDeixamAsAnterioresEAberta)
{
    const int c = novaCompra();
    linha(c, 1, "10", "10");
    ParcelasFixas parcelas;
    parcelas.resposta = Plano({"60", "40"}, "0");
    TCompra compra(*dados);
    ASSERT_EQ(compra.Finalizar(c, &parcelas).Fim, TFimFinalizacao::Finalizada);
    EXPECT_EQ(parcelas.ultimo.Total, M("100"));
    EXPECT_EQ(parcelas.ultimo.NotaFiscal, "123");
    TCompraController(*dados).ReabrirCompra(c, 1);

    parcelas.resposta.reset();
    EXPECT_EQ(compra.Finalizar(c, &parcelas).Fim, TFimFinalizacao::ParcelasCanceladas);
    EXPECT_FALSE(dados->vPodeFecharCompra);
    EXPECT_EQ(valor("SELECT TRIM(STATUS) FROM COMPRA WHERE ID = ?", {c}).toString(), "A");
    EXPECT_EQ(moeda("SELECT SUM(VALOR) FROM CPAGAR WHERE FK_COMPRA = ?", {c}), M("100"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPAGAR WHERE FK_COMPRA = ?", {c}).toInt(), 2);
}

TEST_F(Finalizacao, RefinalizarTrocaSoAsParcelasSemPagamento)
{
    const int c = novaCompra();
    linha(c, 1, "10", "10");
    ParcelasFixas parcelas;
    parcelas.resposta = Plano({"50", "50"}, "0");
    TCompra compra(*dados);
    compra.Finalizar(c, &parcelas);
    exec("UPDATE CPAGAR SET VLPAGO = 50, SITUACAO = 'T' WHERE FK_COMPRA = ? AND DOC = '123/1'", {c});
    dados->Commit();
    exec("UPDATE COMPRA SET STATUS = 'A' WHERE ID = ?", {c});
    dados->Commit();
    parcelas.resposta = Plano({"25", "25"}, "0");
    compra.Finalizar(c, &parcelas);
    EXPECT_EQ(parcelas.ultimo.Pagas.size(), 1);
    EXPECT_EQ(moeda("SELECT SUM(VALOR) FROM CPAGAR WHERE FK_COMPRA = ?", {c}), M("100"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPAGAR WHERE FK_COMPRA = ?", {c}).toInt(), 3);
}

TEST_F(Finalizacao, EntradaEmDinheiroNoCaixa)
{
    const int c = novaCompra();
    linha(c, 1, "10", "10");
    ParcelasFixas parcelas;
    parcelas.resposta = Plano({"40", "40"}, "20");
    TCompra(*dados).Finalizar(c, &parcelas);
    QSqlQuery q = dados->Executa("SELECT DOC, TIPO_MOVIMENTO, SAIDA, FKCONTA, FKPLANO, HISTORICO FROM CAIXA WHERE FKCOMPRA = ?", {c});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("CO.%1").arg(c));
    EXPECT_EQ(q.value(1).toString().trimmed(), "CO");
    EXPECT_EQ(Currency::fromVariant(q.value(2)), M("20"));
    EXPECT_EQ(q.value(3).toInt(), 7);
    EXPECT_EQ(q.value(4).toInt(), 8);
    EXPECT_EQ(q.value(5).toString().trimmed(), "FORNECEDOR LTDA");
    EXPECT_FALSE(q.next());
}

TEST_F(Finalizacao, AjusteDeCustoPelaNotaEPelaEmpresa)
{
    const struct
    {
        const char* ajustaPc;
        const char* empresa;
        bool custoMuda;
    } casos[] = {
        {"S", "N", true}, {"N", "S", false}, {"", "S", true}, {"", "N", false},
    };
    for (const auto& x : casos) {
        exec("UPDATE PRODUTO SET PR_CUSTO = 2 WHERE CODIGO = 1");
        exec("UPDATE EMPRESA SET NT_COMPRA_IMP_CUSTO = ? WHERE CODIGO = 1", {x.empresa});
        dados->Commit();
        const int c = novaCompra();
        exec("UPDATE COMPRA SET AJUSTA_PC = ?, GERA_CP = 'N' WHERE ID = ?",
             {*x.ajustaPc ? QVariant(QString::fromLatin1(x.ajustaPc)) : QVariant(), c});
        dados->Commit();
        linha(c, 1, "10", "3");
        ASSERT_EQ(TCompra(*dados).Finalizar(c, nullptr).Fim, TFimFinalizacao::Finalizada);
        EXPECT_EQ(moeda("SELECT PR_CUSTO FROM PRODUTO WHERE CODIGO = 1"), x.custoMuda ? M("3") : M("2"))
            << "AJUSTA_PC '" << x.ajustaPc << "' empresa " << x.empresa;
    }
}

TEST_F(Finalizacao, BonificacaoNaoMudaCustoEPrecoSoSemPreco)
{
    exec("UPDATE PRODUTO SET PR_VENDA = 0 WHERE CODIGO = 5");
    dados->Commit();
    const int c = novaCompra();
    exec("UPDATE COMPRA SET AJUSTA_PV = 'S', GERA_CP = 'N' WHERE ID = ?", {c});
    dados->Commit();
    TCompra compra(*dados);
    for (int produto : {1, 5}) {
        TLinhaCompra l;
        l.Produto = produto;
        l.Qtd = M("10");
        l.VlUnitario = M("9");
        l.Cfop = "1910";
        l.PrVenda = M("12");
        compra.PostarLinha(c, l);
    }
    dialogos->respostas = {1}; // "Finalizar assim mesmo" is not asked: both lines carry a price
    ASSERT_EQ(compra.Finalizar(c, nullptr).Fim, TFimFinalizacao::Finalizada);
    EXPECT_EQ(moeda("SELECT PR_CUSTO FROM PRODUTO WHERE CODIGO = 1"), M("2"));
    EXPECT_EQ(moeda("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = 1"), M("5")); // had a price: kept
    EXPECT_EQ(moeda("SELECT PR_CUSTO FROM PRODUTO WHERE CODIGO = 5"), M("4"));
    EXPECT_EQ(moeda("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = 5"), M("12")); // had none: the line's
}

TEST_F(Finalizacao, FalhaNoCustoEContadaEACompraFecha)
{
    exec("CREATE EXCEPTION EX_TESTE_CUSTO 'custo bloqueado'");
    dados->Commit();
    exec("CREATE TRIGGER TRG_TESTE_CUSTO FOR PRODUTO BEFORE UPDATE AS BEGIN "
         "IF (NEW.CODIGO = 5 AND NEW.PR_CUSTO IS DISTINCT FROM OLD.PR_CUSTO) THEN EXCEPTION EX_TESTE_CUSTO; END");
    dados->Commit();
    const int c = novaCompra();
    exec("UPDATE COMPRA SET GERA_CP = 'N' WHERE ID = ?", {c});
    dados->Commit();
    linha(c, 1, "10", "3");
    linha(c, 5, "10", "6");
    const TResultadoFinalizacao r = TCompra(*dados).Finalizar(c, nullptr);
    EXPECT_EQ(r.Fim, TFimFinalizacao::Finalizada);
    EXPECT_EQ(r.CustosAjustados, 1);
    EXPECT_EQ(r.FalhasCusto, 1);
    EXPECT_EQ(valor("SELECT TRIM(STATUS) FROM COMPRA WHERE ID = ?", {c}).toString(), "F");
    EXPECT_EQ(moeda("SELECT PR_CUSTO FROM PRODUTO WHERE CODIGO = 1"), M("3"));
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto.section("\r\n", 0, 0), "O custo de 1 produto não pôde ser atualizado.");
}

TEST_F(Finalizacao, PerguntasAntesDeFinalizar)
{
    const int vazia = novaCompra();
    EXPECT_EQ(TCompra(*dados).Finalizar(vazia, nullptr).Fim, TFimFinalizacao::SemItens);
    const int semFornecedor = TCompra(*dados).Nova();
    linha(semFornecedor, 1, "1");
    EXPECT_EQ(TCompra(*dados).Finalizar(semFornecedor, nullptr).Fim, TFimFinalizacao::SemFornecedor);

    exec("UPDATE PRODUTO SET PR_VENDA = 0 WHERE CODIGO = 5");
    dados->Commit();
    const int c = novaCompra();
    exec("UPDATE COMPRA SET GERA_CP = 'N' WHERE ID = ?", {c});
    dados->Commit();
    linha(c, 5, "1");
    dialogos->respostas = {0};
    EXPECT_EQ(TCompra(*dados).Finalizar(c, nullptr).Fim, TFimFinalizacao::VoltouParaPrecos);
    EXPECT_EQ(dialogos->registros.last().titulo, "Produto sem preço de venda");
    dialogos->respostas = {1, 0}; // finish anyway, then "Não"
    EXPECT_EQ(TCompra(*dados).Finalizar(c, nullptr).Fim, TFimFinalizacao::NaoConfirmada);
    EXPECT_EQ(dialogos->registros.last().texto, "Tem certeza que FINALIZAR COMPRA?");
    EXPECT_EQ(valor("SELECT TRIM(STATUS) FROM COMPRA WHERE ID = ?", {c}).toString(), "A");
}

// Two terminals finishing purchases at once: the instalments and cash rows take distinct keys while
// the first one's work is not committed yet.
TEST_F(Finalizacao, DuasConexoesFinalizandoTemChavesDistintas)
{
    auto outra = OutraConexao();
    outra->idEmpresa = 1;
    outra->idUsuario = 2;
    const int a = novaCompra();
    const int b = novaCompra();
    exec("UPDATE COMPRA SET AJUSTA_PC = 'N' WHERE ID IN (?, ?)", {a, b});
    dados->Commit();
    linha(a, 1, "10", "10");
    linha(b, 5, "10", "10");
    ParcelasFixas parcelas;
    parcelas.resposta = Plano({"50", "30"}, "20");
    {
        TransacaoDados pendente(dados->Conexao());
        ASSERT_EQ(TCompra(*dados).Finalizar(a, &parcelas).Fim, TFimFinalizacao::Finalizada);
        ASSERT_EQ(TCompra(*outra).Finalizar(b, &parcelas).Fim, TFimFinalizacao::Finalizada);
        pendente.Confirma();
    }
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT CODIGO) FROM CPAGAR WHERE FK_COMPRA IN (?, ?)", {a, b}).toInt(), 4);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT CODIGO) FROM CAIXA WHERE FKCOMPRA IN (?, ?)", {a, b}).toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMPRA WHERE ID IN (?, ?) AND STATUS = 'F'", {a, b}).toInt(), 2);
}

// ------------------------------------------------------------------------------------------------
// Cancelling and reopening

TEST_F(CompraTeste, CancelamentoDevolveEstoqueERestauraPreco)
{
    const int c = novaCompra();
    linha(c, 1, "10", "3");
    linha(c, 5, "5", "6");
    linha(c, 2, "2.5", "10", 21);
    exec("UPDATE COMPRA_ITENS SET PR_ANTERIOR = 2, PR_VENDA_ANTERIOR = 5 WHERE FK_COMPRA = ? AND FK_PRODUTO = 1", {c});
    exec("UPDATE PRODUTO SET PR_CUSTO = 3, PR_VENDA = 7 WHERE CODIGO = 1");
    exec("INSERT INTO CPAGAR (CODIGO, FK_COMPRA, VALOR, VLPAGO, SITUACAO) VALUES (9001, ?, 50, 0, 'A')", {c});
    exec("INSERT INTO CAIXA (CODIGO, FKCOMPRA, SAIDA) VALUES (9002, ?, 10)", {c});
    // Product 5 was bought again later: it keeps what that purchase gave it.
    exec("INSERT INTO COMPRA (ID, EMPRESA, STATUS, DTENTRADA) VALUES (9000, 1, 'F', ?)", {QDate::currentDate().addDays(1)});
    exec("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, FK_PRODUTO, QTD, PR_ANTERIOR) VALUES (9000, 9000, 5, 1, 1)");
    exec("UPDATE PRODUTO SET PR_CUSTO = 6, PR_CUSTO_ANTERIOR = 4 WHERE CODIGO = 5");
    dados->Commit();

    const TResultadoCompra r = TCompraController(*dados).CancelarCompra(c, 1, "nota devolvida");
    EXPECT_EQ(r.Itens, 3);
    EXPECT_EQ(r.QtdEstornada, M("17.5"));
    EXPECT_EQ(r.TitulosApagados, 1);
    EXPECT_EQ(r.MovimentosCaixa, 1);
    EXPECT_EQ(r.ProdutosComPrecoRestaurado, 1); // product 2 has nothing to go back to
    EXPECT_EQ(r.Resumo, QStringLiteral("Compra %1 cancelada. 3 item(ns), 17,5 unidade(s) devolvida(s) ao fornecedor; 1 titulo(s) "
                                       "e 1 movimento(s) de caixa removidos; custo/preco restaurado em 1 produto(s).")
                            .arg(c));
    EXPECT_EQ(estoque(1), M("0"));
    EXPECT_EQ(estoque(5), M("0"));
    EXPECT_EQ(grade(21), M("0"));
    EXPECT_EQ(moeda("SELECT PR_CUSTO FROM PRODUTO WHERE CODIGO = 1"), M("2"));
    EXPECT_EQ(moeda("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = 1"), M("5"));
    EXPECT_EQ(moeda("SELECT MARGEM FROM PRODUTO WHERE CODIGO = 1"), M("150"));
    EXPECT_EQ(moeda("SELECT PR_CUSTO FROM PRODUTO WHERE CODIGO = 5"), M("6"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE TRANSACAO = ? AND E_S = 'S'",
                    {QStringLiteral("CANC.COMPRA %1").arg(c)})
                  .toInt(),
              3);
    EXPECT_EQ(valor("SELECT TRIM(STATUS) || MOTIVO_CANCELAMENTO FROM COMPRA WHERE ID = ?", {c}).toString(), "Cnota devolvida");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM COMPRA_ITENS WHERE FK_COMPRA = ? AND SITUACAO = 'C'", {c}).toInt(), 3);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPAGAR WHERE FK_COMPRA = ?", {c}).toInt(), 0);

    const TResultadoCompra a = TCompraController(*dados).ReabrirCompra(c, 1);
    EXPECT_EQ(a.Itens, 3);
    EXPECT_EQ(a.Resumo, QStringLiteral("Compra %1 reaberta. Estoque de 3 item(ns) reposto (17,5 unidade(s)).").arg(c));
    EXPECT_EQ(estoque(1), M("10"));
    EXPECT_EQ(grade(21), M("2.5"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE TRANSACAO = ? AND E_S = 'E'",
                    {QStringLiteral("REABRE COMPRA %1").arg(c)})
                  .toInt(),
              3);
    EXPECT_EQ(valor("SELECT TRIM(STATUS) FROM COMPRA WHERE ID = ?", {c}).toString(), "A");
    EXPECT_TRUE(valor("SELECT DATA_CANCELAMENTO FROM COMPRA WHERE ID = ?", {c}).isNull());

    // A finished purchase reopens without moving stock.
    exec("UPDATE COMPRA SET STATUS = 'F' WHERE ID = ?", {c});
    dados->Commit();
    EXPECT_EQ(TCompraController(*dados).ReabrirCompra(c, 1).Resumo, QStringLiteral("Compra %1 reaberta para edicao.").arg(c));
    EXPECT_EQ(estoque(1), M("10"));
}

TEST_F(CompraTeste, CancelamentoRecusadoNaoMudaNada)
{
    const struct
    {
        const char* nome;
        const char* preparo;
        const char* inicio;
    } casos[] = {
        {"parcela paga", "UPDATE CPAGAR SET VLPAGO = 10 WHERE CODIGO = 9001", "Existe parcela JA BAIXADA"},
        {"parcela baixada", "UPDATE CPAGAR SET SITUACAO = 'T' WHERE CODIGO = 9001", "Existe parcela JA BAIXADA"},
        {"pagamento registrado", "INSERT INTO CPPAGAMENTO (CODIGO, FKPAGAR) VALUES (1, 9001)", "Existe parcela JA BAIXADA"},
        {"devolucao aberta", "INSERT INTO DEVOLUCA_COMPRA_M (CODIGO, SITUACAO) VALUES (77, 'A')", "Esta compra tem a devolucao 77"},
        {"ja cancelada", "UPDATE COMPRA SET STATUS = 'C' WHERE ID = :c", "Compra ja esta cancelada."},
    };
    for (const auto& x : casos) {
        const int c = novaCompra();
        const int l = linha(c, 1, "10");
        exec("DELETE FROM CPPAGAMENTO");
        exec("DELETE FROM DEVOLUCAO_COMPRA_D");
        exec("DELETE FROM DEVOLUCA_COMPRA_M");
        exec("DELETE FROM CPAGAR");
        exec("INSERT INTO CPAGAR (CODIGO, FK_COMPRA, VALOR, VLPAGO, SITUACAO) VALUES (9001, ?, 50, 0, 'A')", {c});
        exec(QString::fromLatin1(x.preparo).replace(":c", QString::number(c)));
        if (QByteArray(x.nome) == "devolucao aberta")
            exec("INSERT INTO DEVOLUCAO_COMPRA_D (CODIGO, FK_COMPRA_ITEM, FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO) VALUES (78, ?, 77, 1)", {l});
        dados->Commit();
        const Currency antes = estoque(1);
        try {
            TCompraController(*dados).CancelarCompra(c, 1, "x");
            ADD_FAILURE() << x.nome;
        } catch (const EFiscException& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromLatin1(x.inicio))) << x.nome << ": " << e.what();
        }
        EXPECT_EQ(estoque(1), antes) << x.nome;
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CPAGAR WHERE CODIGO = 9001").toInt(), 1) << x.nome;
    }
    QString motivo;
    EXPECT_FALSE(TCompraController(*dados).PodeCancelar(0, motivo));
    EXPECT_EQ(motivo, "Compra invalida.");
    EXPECT_FALSE(TCompraController(*dados).PodeCancelar(99999, motivo));
    EXPECT_EQ(motivo, "Compra nao encontrada.");
}

TEST_F(CompraTeste, FalhaNoMeioDoCancelamentoDesfazTudo)
{
    const int c = novaCompra();
    linha(c, 1, "10");
    linha(c, 5, "4");
    exec("INSERT INTO CPAGAR (CODIGO, FK_COMPRA, VALOR, VLPAGO, SITUACAO) VALUES (9001, ?, 50, 0, 'A')", {c});
    exec("CREATE EXCEPTION EX_TESTE_CANCELA 'cabecalho bloqueado'");
    dados->Commit();
    exec("CREATE TRIGGER TRG_TESTE_CANCELA FOR COMPRA BEFORE UPDATE AS BEGIN "
         "IF (NEW.STATUS = 'C') THEN EXCEPTION EX_TESTE_CANCELA; END");
    dados->Commit();
    try {
        TCompraController(*dados).CancelarCompra(c, 1, "x");
        ADD_FAILURE();
    } catch (const EFiscException& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Nao foi possivel cancelar a compra. Nada foi alterado.\r\n"));
    }
    EXPECT_EQ(estoque(1), M("10"));
    EXPECT_EQ(estoque(5), M("4"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPAGAR WHERE CODIGO = 9001").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE TRANSACAO STARTING WITH 'CANC.COMPRA'").toInt(), 0);
    EXPECT_EQ(valor("SELECT TRIM(STATUS) FROM COMPRA WHERE ID = ?", {c}).toString(), "A");
}

TEST_F(CompraTeste, OperacaoRecusadaDentroDeOutraTransacao)
{
    const int c = novaCompra();
    linha(c, 1, "10");
    TransacaoDados aberta(dados->Conexao());
    EXPECT_THROW(TCompraController(*dados).CancelarCompra(c, 1, "x"), EFiscException);
    EXPECT_THROW(TCompraController(*dados).ReabrirCompra(c, 1), EFiscException);
    aberta.Desfaz();
    EXPECT_EQ(estoque(1), M("10"));
    EXPECT_EQ(valor("SELECT TRIM(STATUS) FROM COMPRA WHERE ID = ?", {c}).toString(), "A");
}

} // namespace
