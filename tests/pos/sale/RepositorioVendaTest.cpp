// The sale read as a value: header, items in their order with their product's description,
// payment lines with their method; money exactly as stored (never through binary floating
// point), texts as stored (null apart from empty), inside the caller's transaction.
#include "pos/sale/RepositorioVenda.h"

#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>

namespace {

Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

class RepositorioVenda : public testsupport::BancoTeste
{
protected:
    void exec(const char* sql, const QVariantList& p = {}) { dados->Executa(QString::fromUtf8(sql), p); }
};

} // namespace

TEST_F(RepositorioVenda, CabecalhoItensEPagamentosExatos)
{
    exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, BANDEIRA_PADRAO, ATALHO, GERACR) "
         "VALUES (71, 'CARTAO CREDITO', 'C', '01', 'K', 'R')");
    exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (81, 'ARROZ TIPO 1')");
    // An older database: line 51 names product 99, removed before the foreign key existed.
    testsupport::SemChaveEstrangeira(*dados, "VENDAS_DETALHE", "FK_VENDAS_DETALHE_PRODUTO");
    // Values a double cannot hold: 92233720368547.57 is about 92233720368547.5625 in binary.
    exec(
        "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, FK_USUARIO, FK_CAIXA, FK_VENDEDOR, NOME, CPF_NOTA, OBSERVACOES, "
        "TIPO_DESCONTO, SITUACAO, TIPO, FLAG_NFCE, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, DINHEIRO, TROCO, TOTAL_TROCA, PERCENTUAL, "
        "PERCENTUAL_ACRESCIMO) VALUES (5, 1, 7, 2, NULL, 4, 'MARIA', ' 529.982.247-25 ', 'Entregar após as 18h', '', 'X', 'V', NULL, "
        "92233720368547.57, 0.10, 0.20, 92233720368547.67, 0.30, 0.01, 0, 12.34, 0)");
    exec(
        "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, ID_PRODUTO_SIMILAR, FK_LOTE, FK_GRADE, QTD, PRECO, "
        "VALOR_ITEM, VDESCONTO, ACRESCIMO, TOTAL) VALUES (52, 5, 2, 81, NULL, 3, NULL, 0.001, 0.10, 0.10, 0, 0, 0.10)");
    exec(
        "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO, TOTAL) "
        "VALUES (51, 5, 1, 99, 2.5, 0.70, 1.75, 0.05, 0.02, 1.72)");
    exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) VALUES (53, 6, 1, 81, 1)");
    exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, TROCO, FEZ_TEF, BANDEIRA, NSU) "
         "VALUES (62, 5, 71, 'D', 0.30, 0.0001, 'S', 'VISA', ' 123 ')");
    exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR) VALUES (61, 5, 999, 'I', 0.29)");
    dados->Commit();

    const TVenda v = TRepositorioVenda::Padrao().Ler(*dados, 5);
    const TCabecalhoVenda& c = v.Cabecalho;
    EXPECT_EQ(v.Codigo(), 5);
    EXPECT_EQ(c.Empresa, 1);
    EXPECT_EQ(c.Cliente, 7);
    EXPECT_EQ(c.Usuario, 2);
    EXPECT_EQ(c.Caixa, 0);
    EXPECT_EQ(c.Vendedor, 4);
    EXPECT_EQ(c.CpfNota, " 529.982.247-25 ");
    EXPECT_EQ(c.Observacoes, QString::fromUtf8("Entregar após as 18h"));
    EXPECT_TRUE(c.TipoDesconto.isEmpty());
    EXPECT_FALSE(c.TipoDesconto.isNull());
    EXPECT_TRUE(c.FlagNFCe.isNull());
    EXPECT_FALSE(c.Finalizada());
    EXPECT_EQ(c.Subtotal, C("92233720368547.57"));
    EXPECT_EQ(c.Total, C("92233720368547.67"));
    EXPECT_EQ(c.Desconto, C("0.10"));
    EXPECT_EQ(c.Acrescimo, C("0.20"));
    EXPECT_EQ(c.Dinheiro, C("0.30"));
    EXPECT_EQ(c.Troco, C("0.01"));
    EXPECT_EQ(c.Percentual, C("12.34"));

    ASSERT_EQ(v.Itens.size(), 2u);
    EXPECT_EQ(v.Itens[0].Codigo, 51);
    EXPECT_EQ(v.Itens[0].Qtd, C("2.5"));
    EXPECT_EQ(v.Itens[0].Total, C("1.72"));
    EXPECT_TRUE(v.Itens[0].DescricaoProduto.isEmpty()); // product 99 does not exist
    EXPECT_EQ(v.Itens[1].Codigo, 52);
    EXPECT_EQ(v.Itens[1].Qtd, C("0.001"));
    EXPECT_EQ(v.Itens[1].Lote, 3);
    EXPECT_EQ(v.Itens[1].Grade, 0);
    EXPECT_EQ(v.Itens[1].DescricaoProduto, "ARROZ TIPO 1");

    // In their methods' order (71 before 999), whatever their own keys.
    ASSERT_EQ(v.Pagamentos.size(), 2u);
    const TPagamentoVenda& pix = v.Pagamentos[1];
    EXPECT_EQ(pix.Codigo, 61);
    EXPECT_EQ(pix.Valor, C("0.29"));
    EXPECT_EQ(pix.Letra().trimmed(), "I"); // no method row: the line's own letter
    EXPECT_FALSE(pix.PagoPorTef());
    const TPagamentoVenda& cartao = v.Pagamentos[0];
    EXPECT_EQ(cartao.Letra().trimmed(), "C");
    EXPECT_EQ(cartao.Tipo.trimmed(), "D");
    EXPECT_EQ(cartao.Troco, C("0.0001"));
    EXPECT_TRUE(cartao.PagoPorTef());
    EXPECT_EQ(cartao.Nsu, " 123 ");
    EXPECT_EQ(cartao.DescricaoForma, "CARTAO CREDITO");
    EXPECT_EQ(cartao.BandeiraPadrao.trimmed(), "01");
    EXPECT_EQ(cartao.AtalhoForma.trimmed(), "K");
    EXPECT_EQ(cartao.GeraCrForma.trimmed(), "R");
    EXPECT_TRUE(pix.GeraCrForma.isNull());
    EXPECT_EQ(TRepositorioVenda::Padrao().LerPagamentos(*dados, 5).size(), 2u);
}

TEST_F(RepositorioVenda, VendaQueNaoExisteEDentroDaTransacaoDoChamador)
{
    try {
        TRepositorioVenda::Padrao().Ler(*dados, 404);
        FAIL() << "sem erro";
    } catch (const EVendaNaoEncontrada& e) {
        EXPECT_EQ(e.Message(), "Venda 404 nao encontrada.");
    }

    // Read inside a caller's transaction, the sale is what that transaction sees, and the
    // caller's work stays pending for the caller.
    QSqlDatabase db = dados->Conexao();
    ASSERT_TRUE(db.transaction());
    exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TOTAL) VALUES (8, 'F', 3.33)");
    const TVenda v = TRepositorioVenda::Padrao().Ler(*dados, 8);
    EXPECT_TRUE(v.Cabecalho.Finalizada());
    EXPECT_EQ(v.Cabecalho.Total, C("3.33"));
    EXPECT_TRUE(v.Itens.empty());
    EXPECT_TRUE(v.Pagamentos.empty());
    ASSERT_TRUE(db.rollback());
    EXPECT_THROW(TRepositorioVenda::Padrao().Ler(*dados, 8), EVendaNaoEncontrada);
}
