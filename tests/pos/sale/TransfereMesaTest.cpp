/*
 * Runs table transfers against a test database and reads the tables back to see what changed.
 * SetUp commits the starting tables, sales and lines, then gives the transfer object a
 * NovaVendaDestino callback that stands in for opening a sale at the destination. The tests call
 * Transferir, which returns the sale now at the destination, or 0 when the origin had none, and
 * then check table states, sale states and line counts. Refusals and failures arrive as EVenda and
 * must leave the committed rows as they were.
 */
#include "pos/sale/TransfereMesa.h"
#include "tests/support/db/BancoTeste.h"

#include <gtest/gtest.h>

// Tables 1..3; table 1 has open sale 10 with two lines, table 2 open sale 20 with one line.
class TransfereMesaTest : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Tables 1 and 2 start as "O" because they get open sales; table 3 is "L" and has none, so
        // it serves both as free destination and as origin without a sale.
        for (int m : {1, 2, 3})
            dados->Executa(QStringLiteral("INSERT INTO MESAS (CODIGO, SITUACAO) VALUES (?, ?)"),
                           {m, m == 3 ? "L" : "O"});
        venda(10, 1);
        venda(20, 2);
        linha(101, 10, 1);
        linha(102, 10, 2);
        linha(201, 20, 1);
        dados->Commit();
        transf = std::make_unique<TTransfereMesa>(*dados);
        // Inserts sale 30 without committing, so the row belongs to the transfer's own
        // transaction. The novas counter tells a merge, which must not call this, from a move to a
        // free table.
        transf->NovaVendaDestino = [this](int mesa) {
            ++novas;
            venda(30, mesa);
            return 30;
        };
    }
    void venda(int codigo, int mesa)
    {
        dados->Executa(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, FK_MESA) VALUES (?, 'X', ?)"),
                       {codigo, mesa});
    }
    void linha(int codigo, int venda, int item)
    {
        dados->Executa(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM) VALUES (?, ?, ?)"),
                       {codigo, venda, item});
    }
    // Trimmed so that padding from the column cannot upset a comparison.
    QString mesa(int m)
    {
        return dados->Valor(QStringLiteral("SELECT SITUACAO FROM MESAS WHERE CODIGO = ?"), {m}).toString().trimmed();
    }
    QString situacao(int v)
    {
        return dados->Valor(QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?"), {v})
            .toString()
            .trimmed();
    }
    int linhas(int v)
    {
        return dados->Valor(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?"), {v}).toInt();
    }

    std::unique_ptr<TTransfereMesa> transf;
    int novas = 0;
};

TEST_F(TransfereMesaTest, ChecagensRecusamSemMudarNada)
{
    // A blank " " counts as missing, just like "". Table 9 was never inserted, and "1'" shows that
    // a quote is treated as part of the code: it names an unknown table instead of matching table
    // 1.
    const struct
    {
        const char *o, *d, *msg;
    } casos[] = {
        {" ", "2", "Informe a Mesa/Comanda de Origem!"}, {"1", "", "Informe a Mesa/Comanda de Destino!"},
        {"1", "1", "Origem é igual ao Desinto!"},        {"9", "2", "Mesa de Origem não Cadastrada!"},
        {"1", "9", "Mesa de Destino não Cadastrada!"},   {"1'", "2", "Mesa de Origem não Cadastrada!"},
    };
    for (const auto& c : casos) {
        try {
            transf->Transferir(QString::fromUtf8(c.o), QString::fromUtf8(c.d));
            ADD_FAILURE() << c.o << "->" << c.d;
        } catch (const EVenda& e) {
            EXPECT_EQ(e.Texto(), QString::fromUtf8(c.msg));
        }
    }
    EXPECT_EQ(mesa(1), "O");
    EXPECT_EQ(linhas(10), 2);
}

TEST_F(TransfereMesaTest, ParaMesaComPedidoJuntaOsItensECancelaAOrigem)
{
    EXPECT_EQ(transf->Transferir(QStringLiteral("1"), QStringLiteral("2")), 20);
    EXPECT_EQ(mesa(1), "L");
    EXPECT_EQ(mesa(2), "O");
    EXPECT_EQ(situacao(10), "C");
    EXPECT_EQ(linhas(10), 0);
    // Two lines from sale 10 join the one already in sale 20.
    EXPECT_EQ(linhas(20), 3);
    EXPECT_EQ(novas, 0);
}

TEST_F(TransfereMesaTest, ParaMesaLivreAbreVendaNova)
{
    EXPECT_EQ(transf->Transferir(QStringLiteral("1"), QStringLiteral("3")), 30);
    EXPECT_EQ(novas, 1);
    EXPECT_EQ(mesa(3), "O");
    EXPECT_EQ(linhas(30), 2);
    EXPECT_EQ(situacao(10), "C");
}

TEST_F(TransfereMesaTest, OrigemSemVendaSoMudaAsMesas)
{
    // Table 3 has no sale, so nothing is moved: 0 comes back, and sale 10 stays open at table 1
    // with its two lines.
    EXPECT_EQ(transf->Transferir(QStringLiteral("3"), QStringLiteral("1")), 0);
    EXPECT_EQ(mesa(3), "L");
    EXPECT_EQ(mesa(1), "O");
    EXPECT_EQ(situacao(10), "X");
    EXPECT_EQ(linhas(10), 2);
}

// A failure after the tables were freed and the origin's sale cancelled undoes all of it.
TEST_F(TransfereMesaTest, FalhaNoMeioDeixaTudoComoEstava)
{
    // Writes sale 30 before throwing, so the undo has a new row to remove as well as changed ones
    // to restore. The std::runtime_error must reach the caller as EVenda.
    transf->NovaVendaDestino = [this](int mesa) -> int {
        venda(30, mesa);
        throw std::runtime_error("falha simulada");
    };
    EXPECT_THROW(transf->Transferir(QStringLiteral("1"), QStringLiteral("3")), EVenda);
    EXPECT_EQ(mesa(1), "O");
    EXPECT_EQ(mesa(3), "L");
    EXPECT_EQ(situacao(10), "X");
    EXPECT_EQ(linhas(10), 2);
    EXPECT_FALSE(dados->Valor(QStringLiteral("SELECT CODIGO FROM VENDAS_MASTER WHERE CODIGO = 30")).isValid());
    // Seen from another terminal too.
    auto outra = OutraConexao();
    // A second connection sees only committed data, so this would catch a half-done transfer that
    // had been committed.
    EXPECT_EQ(outra->Valor(QStringLiteral("SELECT SITUACAO FROM MESAS WHERE CODIGO = 1")).toString().trimmed(), "O");
    EXPECT_EQ(outra->Valor(QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 10")).toString().trimmed(),
              "X");
}
