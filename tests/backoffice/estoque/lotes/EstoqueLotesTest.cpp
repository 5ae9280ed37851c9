#include "backoffice/estoque/EstoqueAvariado.h"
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

} // namespace
