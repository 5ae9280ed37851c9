#include "backoffice/estoque/EstoqueAvariado.h"
#include "backoffice/estoque/Fabricacao.h"
#include "tests/support/estoque/EstoqueTeste.h"

using namespace estoqueteste;

namespace {

// The shop of the ledger cases, plus damaged units whose register agrees with the ledger.
class LotesTeste : public EstoqueTeste
{
protected:
    void SetUp() override
    {
        EstoqueTeste::SetUp();
        Loja();
        exec("UPDATE PRODUTO SET ESTOQUE_AVARIADO = 5 WHERE CODIGO = 1");
        dados->Commit();
    }
    double avariado(int produto)
    {
        return num("SELECT COALESCE(ESTOQUE_AVARIADO, 0) FROM PRODUTO WHERE CODIGO = ?", {produto});
    }
    // Nothing diverges: every balance is still its movement.
    void semDivergencia()
    {
        TLivroEstoque livro(*dados);
        EXPECT_EQ(livro.Previa(TSaldoEstoque::Real).produtos, 0);
        EXPECT_EQ(livro.Previa(TSaldoEstoque::Fiscal).produtos, 0);
    }
};

// ------------------------------------------------------------------------------------------------
// Damaged stock

TEST_F(LotesTeste, RecuperarTudoVoltaAoVendavelESaiDaLista)
{
    TEstoqueAvariado a(*dados, *estoque);
    a.Listar();
    ASSERT_EQ(a.Linhas().size(), 1u);
    EXPECT_EQ(a.Linhas()[0].avariado.toDouble(), 5);
    EXPECT_EQ(a.Linhas()[0].disponivel.toDouble(), 10);
    dialogos->respostas = {QStringLiteral("5"), SIM};
    const auto q = a.PedirQuantidade(1, QStringLiteral("Recuperar para venda"));
    ASSERT_TRUE(q);
    ASSERT_TRUE(a.Recuperar(1, *q));
    EXPECT_DOUBLE_EQ(real(1), 15);
    EXPECT_DOUBLE_EQ(avariado(1), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 1 AND E_S = 'E' AND QTD_A = 5 AND "
                     "TRANSACAO = 'RECUPERACAO AVARIA' AND MOTIVO = 'RECUPERADO DO ESTOQUE AVARIADO PARA VENDA'"),
              1);
    a.Listar();
    EXPECT_TRUE(a.Linhas().empty());
    semDivergencia();
}

TEST_F(LotesTeste, DescarteComSupervisorDeixaPerdaSemMexerNoVendavel)
{
    TEstoqueAvariado a(*dados, *estoque);
    a.Listar();
    int pedidos = 0;
    auto supervisor = [&](bool resposta) {
        return [&pedidos, resposta] {
            ++pedidos;
            return resposta;
        };
    };
    // Without the supervisor nothing is written.
    dialogos->respostas = {SIM};
    EXPECT_FALSE(a.Descartar(1, Currency::fromInt(2), supervisor(false)));
    EXPECT_EQ(pedidos, 1);
    EXPECT_DOUBLE_EQ(avariado(1), 5);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE TRANSACAO STARTING WITH 'PERDAS DESCARTE'"), 0);

    dialogos->respostas = {SIM};
    ASSERT_TRUE(a.Descartar(1, Currency::fromInt(2), supervisor(true)));
    EXPECT_DOUBLE_EQ(avariado(1), 3);
    EXPECT_DOUBLE_EQ(real(1), 10);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FKPRODUTO = 1 AND E_S = 'S' AND QTD_A = 0 AND "
                     "QTD_F = 0 AND TRANSACAO = 'PERDAS DESCARTE AVARIA' AND "
                     "MOTIVO = 'DESCARTE FISICO DE 2 UN DO ESTOQUE AVARIADO'"),
              1);
    // A supervisor signed in is not asked again.
    dados->eSupervisor = true;
    dialogos->respostas = {SIM};
    ASSERT_TRUE(a.Descartar(1, Currency::fromRaw(15000), supervisor(false)));
    EXPECT_EQ(pedidos, 2);
    EXPECT_DOUBLE_EQ(avariado(1), 1.5);
    semDivergencia();
}

TEST_F(LotesTeste, QuantidadeDigitada)
{
    const Currency cinco = Currency::fromInt(5);
    const struct
    {
        const char* texto;
        double esperado; // -1: refused
        const char* erro;
    } casos[] = {
        {"1,5", 1.5, ""},
        {"1.5", 1.5, ""},
        {" 5 ", 5, ""},
        {"4,9996", 5, ""},    // kept at the damaged balance's 3 places
        {"5,0004", -1, "Quantidade maior que o saldo avariado (5)."},
        {"5,001", -1, "Quantidade maior que o saldo avariado (5)."},
        {"0", -1, "Quantidade invalida."},
        {"0,0004", -1, "Quantidade invalida."},
        {"-1", -1, "Quantidade invalida."},
        {"abc", -1, "Quantidade invalida."},
        {"1.234,5", -1, "Quantidade invalida."},
    };
    for (const auto& c : casos) {
        QString erro;
        const auto q = TEstoqueAvariado::LerQuantidade(QString::fromUtf8(c.texto), cinco, &erro);
        if (c.esperado < 0) {
            EXPECT_FALSE(q) << c.texto;
            EXPECT_EQ(erro, QString::fromUtf8(c.erro)) << c.texto;
        } else {
            ASSERT_TRUE(q) << c.texto;
            EXPECT_DOUBLE_EQ(q->toDouble(), c.esperado) << c.texto;
        }
    }
    QString erro;
    EXPECT_FALSE(TEstoqueAvariado::LerQuantidade(QStringLiteral("  "), cinco, &erro));
    EXPECT_TRUE(erro.isEmpty());
    EXPECT_EQ(TEstoqueAvariado::Numero(Currency::fromRaw(12345000)), QStringLiteral("1.234,5"));
}

TEST_F(LotesTeste, FalhaNoMeioDaRecuperacaoNaoDeixaNada)
{
    TEstoqueAvariado a(*dados, *estoque);
    a.Listar();
    TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaEm>("estoque_avariado.saldo"));
    dialogos->respostas = {SIM};
    EXPECT_THROW(a.Recuperar(1, Currency::fromInt(3)), EFiscException);
    EXPECT_DOUBLE_EQ(real(1), 10);
    EXPECT_DOUBLE_EQ(avariado(1), 5);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE TRANSACAO = 'RECUPERACAO AVARIA'"), 0);
}


// ------------------------------------------------------------------------------------------------
// Manufacturing

class FabricacaoTeste : public LotesTeste
{
protected:
    void SetUp() override
    {
        LotesTeste::SetUp();
        // 20: a manufactured product of 2 A (21) + 0.5 B (22); 23 a kit, 24 a service.
        produto(20, "PAO CASEIRO", 0, 0, "S", "S");
        produto(21, "FARINHA", 10, 7);
        produto(22, "FERMENTO", 4, 3);
        produto(23, "CESTA", 0, 0, "S", "N");
        produto(24, "MAO DE OBRA", 0, 0, "N", "N", "S");
        produto(25, "BOLO SIMPLES", 0, 0, "N", "S");
        acerta(20, 21, "E", 10, 7);
        acerta(21, 22, "E", 4, 3);
        receita(20, 21, 2);
        receita(20, 22, 0.5);
        dados->Commit();
    }
    void receita(int produto, int componente, double qtd)
    {
        exec("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (?, ?, ?)",
             {produto, componente, qtd});
    }
    int fabricar(int produto, double qtd, int nfe = 0, const char* serie = "")
    {
        TFabricacao f(*dados, *estoque);
        TEntradaFabricacao e;
        e.produto = produto;
        e.quantidade = Currency::fromDouble(qtd);
        e.numeroNfe = nfe;
        e.serieNfe = QString::fromUtf8(serie);
        return f.Gravar(e);
    }
    int linhasDa(int run) { return contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FK_FABRICA = ?", {run}); }
};

TEST_F(FabricacaoTeste, FabricarConsomeAReceitaEExcluirDesfazPelasLinhasDaFabricacao)
{
    const int run = fabricar(20, 3);
    ASSERT_GT(run, 0);
    EXPECT_DOUBLE_EQ(real(20), 3);
    EXPECT_DOUBLE_EQ(real(21), 4);
    EXPECT_DOUBLE_EQ(real(22), 2.5);
    EXPECT_DOUBLE_EQ(fiscal(21), 7);
    EXPECT_DOUBLE_EQ(fiscal(22), 3);
    EXPECT_DOUBLE_EQ(fiscal(20), 0);
    EXPECT_EQ(linhasDa(run), 3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FK_FABRICA = ? AND TRANSACAO = 'PRODUTO FABRICADO' "
                     "AND QTD_F = 0 AND ((FKPRODUTO = 20 AND E_S = 'E' AND QTD_A = 3) OR (FKPRODUTO = 21 AND "
                     "E_S = 'S' AND QTD_A = 6) OR (FKPRODUTO = 22 AND E_S = 'S' AND QTD_A = 1.5))",
                     {run}),
              3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_FABRICADOS WHERE CODIGO = ? AND FK_PRODUTO = 20 AND "
                     "QUANTIDADE = 3 AND DESCRICAO = 'PAO CASEIRO'",
                     {run}),
              1);
    semDivergencia();

    // The recipe changes after the run: the deletion still returns what the run took.
    exec("UPDATE PRODUTO_COMPOSICAO SET QUANTIDADE = 5 WHERE ID_PRODUTO = 21");
    exec("DELETE FROM PRODUTO_COMPOSICAO WHERE ID_PRODUTO = 22");
    dados->Commit();
    TFabricacao f(*dados, *estoque);
    ASSERT_TRUE(f.Excluir(run));
    EXPECT_DOUBLE_EQ(real(20), 0);
    EXPECT_DOUBLE_EQ(real(21), 10);
    EXPECT_DOUBLE_EQ(real(22), 4);
    EXPECT_EQ(linhasDa(run), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_FABRICADOS"), 0);
    semDivergencia();
}

TEST_F(FabricacaoTeste, QuantidadeFracionadaEntraExata)
{
    ASSERT_GT(fabricar(20, 1.5), 0);
    EXPECT_DOUBLE_EQ(real(20), 1.5);
    EXPECT_DOUBLE_EQ(real(21), 7);
    EXPECT_DOUBLE_EQ(real(22), 3.25);
    semDivergencia();
}

TEST_F(FabricacaoTeste, ReceitaVaziaEKitOuServicoComoComponente)
{
    // No recipe: only the product and its row.
    const int run = fabricar(25, 2);
    ASSERT_GT(run, 0);
    EXPECT_DOUBLE_EQ(real(25), 2);
    EXPECT_EQ(linhasDa(run), 1);
    // A kit and a service among the components get their rows but no balance.
    receita(25, 23, 1);
    receita(25, 24, 1);
    dados->Commit();
    const int outra = fabricar(25, 1);
    ASSERT_GT(outra, 0);
    EXPECT_EQ(linhasDa(outra), 3);
    EXPECT_DOUBLE_EQ(real(23), 0);
    EXPECT_DOUBLE_EQ(real(24), 0);
    EXPECT_DOUBLE_EQ(real(25), 3);
    semDivergencia();
    TFabricacao f(*dados, *estoque);
    ASSERT_TRUE(f.Excluir(outra));
    EXPECT_DOUBLE_EQ(real(23), 0);
    EXPECT_DOUBLE_EQ(real(24), 0);
    EXPECT_DOUBLE_EQ(real(25), 2);
    semDivergencia();
}

TEST_F(FabricacaoTeste, RecusasAntesDeGravar)
{
    // NF-e 50: series 1 authorised with the product, series 2 typed (not transmitted) with it,
    // 60 authorised without it; 70 is another company's.
    auto nota = [&](int codigo, int numero, const char* serie, const char* situacao, int empresa, int item) {
        exec("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, FKEMPRESA) VALUES (?, ?, ?, ?, ?)",
             {codigo, numero, serie, situacao, empresa});
        exec("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD) VALUES (?, ?, ?, 1)", {codigo, codigo, item});
    };
    nota(101, 50, "1", "2", 1, 20);
    nota(102, 50, "2", "1", 1, 20);
    nota(103, 60, "1", "2", 1, 21);
    nota(104, 70, "1", "2", 2, 20);
    dados->Commit();
    const struct
    {
        int produto;
        double qtd;
        int nfe;
        const char* serie;
        const char* mensagem; // empty: saved
    } casos[] = {
        {0, 1, 0, "", "Informe o Produto!"},
        {20, 0, 0, "", "Informe a quantidade do produto!"},
        {20, 0.0004, 0, "", "Informe a quantidade do produto!"},
        {20, 1, 99, "1", "Nota não foi localizada!"},
        {20, 1, 70, "1", "Nota não foi localizada!"},
        {20, 1, 60, "1", "Produto não foi localizado na nota!"},
        {20, 1, 50, "2", "Nota não foi transmitida!"},
        {20, 1, 50, "1", ""},
        {20, 1, 50, "", ""}, // the company's default series (1)
    };
    for (const auto& c : casos) {
        dialogos->registros.clear();
        const double antes = real(20);
        const int run = fabricar(c.produto, c.qtd, c.nfe, c.serie);
        if (*c.mensagem) {
            EXPECT_EQ(run, 0) << c.mensagem;
            EXPECT_EQ(mensagens(QString::fromUtf8(c.mensagem)), 1) << c.mensagem;
            EXPECT_DOUBLE_EQ(real(20), antes) << c.mensagem;
        } else {
            EXPECT_GT(run, 0) << c.nfe << c.serie;
        }
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_FABRICADOS"), 2);
}

TEST_F(FabricacaoTeste, FalhaNoMeioNaoDeixaNada)
{
    {
        TServico<TPontosDeFalha>::Troca f(std::make_unique<FalhaEm>("fabricacao.componente"));
        EXPECT_THROW(fabricar(20, 3), EFiscException);
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PRODUTO_FABRICADOS"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACERTA_ESTOQUE WHERE FK_FABRICA IS NOT NULL"), 0);
    EXPECT_DOUBLE_EQ(real(20), 0);
    EXPECT_DOUBLE_EQ(real(21), 10);
    const int run = fabricar(20, 3);
    ASSERT_GT(run, 0);
    {
        TServico<TPontosDeFalha>::Troca f(std::make_unique<FalhaEm>("fabricacao.exclusao"));
        TFabricacao fab(*dados, *estoque);
        EXPECT_THROW(fab.Excluir(run), EFiscException);
    }
    EXPECT_EQ(linhasDa(run), 3);
    EXPECT_DOUBLE_EQ(real(20), 3);
    EXPECT_DOUBLE_EQ(real(21), 4);
    semDivergencia();
}

TEST_F(FabricacaoTeste, ListaEProdutosOferecidos)
{
    fabricar(20, 3);
    fabricar(25, 1);
    TFabricacao f(*dados, *estoque);
    const auto todos = f.Produtos();
    ASSERT_EQ(todos.size(), 3u); // BOLO (9, of the shop), BOLO SIMPLES, PAO CASEIRO
    EXPECT_EQ(f.Produtos(QStringLiteral("20")).size(), 1u);
    EXPECT_EQ(f.Produtos(QStringLiteral("pao")).size(), 1u);
    f.Listar(QDate(2026, 3, 1), QDate(2026, 3, 31), {});
    EXPECT_EQ(f.Linhas().size(), 2u);
    f.Pesquisa().Escolher(1);
    f.Listar(QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("25"));
    ASSERT_EQ(f.Linhas().size(), 1u);
    EXPECT_EQ(f.Linhas()[0].descricao, QStringLiteral("BOLO SIMPLES"));
    f.Listar(QDate(2026, 2, 1), QDate(2026, 2, 28), {});
    EXPECT_TRUE(f.Linhas().empty());
}

} // namespace
