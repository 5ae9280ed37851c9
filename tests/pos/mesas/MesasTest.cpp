/*
 * Checks the restaurant tables and the delivery orders against a real database. Both fixtures
 * choose the tab on the shared sale object, then build the class under test on top of it, and that
 * class leaves the code of the sale it opened in venda->vendaAtual. Tests compare the returned
 * status with the stored rows, and count the sales to prove that a refusal or a repeat creates
 * none.
 */
#include "common/db/Firebird.h"
#include "pos/mesas/Delivery.h"
#include "pos/mesas/Mesas.h"
#include "tests/pos/mesas/MesasFixture.h"

#include <QSqlQuery>

namespace {

using mesas::TAberturaMesa;
using mesas::TMesas;

// Three free tables of the company on the tables tab of register 1.
class Mesas : public MesasFixture
{
protected:
    void SetUp() override
    {
        MesasFixture::SetUp();
        for (int c : {1, 2, 3})
            dados->Executa("INSERT INTO MESAS (CODIGO, DESCRICAO, SITUACAO, FK_VENDA, FK_EMPRESA) VALUES (?, 'MESA', 'L', 0, 1)",
                           {c});
        // Committed because another connection, as in the two-terminal test, can't see uncommitted
        // rows.
        dados->Commit();
        // The tab decides what a new sale is stored as: with this one its TELA is RESTAURANTE,
        // with the delivery tab it is DELIVERY.
        venda->aba = TAbaVenda::Mesas;
        mesas = std::make_unique<TMesas>(*dados, *venda);
        // Loads the list that Lista and the pages serve. Rows inserted later need another call
        // before they show up.
        mesas->Atualizar();
    }
    // TMesas was built on venda and dados, so it goes before the base class releases them.
    void TearDown() override
    {
        mesas.reset();
        MesasFixture::TearDown();
    }
    QString situacao(int mesa) { return dados->Valor("SELECT SITUACAO FROM MESAS WHERE CODIGO = ?", {mesa}).toString().trimmed(); }
    int vendasDaMesa(int mesa) { return contar("SELECT COUNT(*) FROM VENDAS_MASTER WHERE FK_MESA = ?", {mesa}); }
    std::unique_ptr<TMesas> mesas;
};

TEST_F(Mesas, DoubleClickOnAFreeTableOccupiesItAndGivesItItsSale)
{
    // Choosing and opening are separate steps: on a free table Escolher returns 0 and writes no
    // sale, and only Abrir occupies the table.
    EXPECT_EQ(mesas->Escolher(2), 0); // free without a sale: nothing shown, the entry stays off
    EXPECT_FALSE(mesas->EntradaHabilitada());
    EXPECT_EQ(vendasDaMesa(2), 0);
    ASSERT_EQ(mesas->Abrir(2), TAberturaMesa::Aberta);
    EXPECT_EQ(situacao(2), "O");
    const int v = venda->vendaAtual;
    ASSERT_GT(v, 0);
    // The link runs both ways: the table's FK_VENDA holds the sale, and the sale's FK_MESA holds
    // the table.
    EXPECT_EQ(dados->Valor("SELECT FK_VENDA FROM MESAS WHERE CODIGO = 2").toInt(), v);
    QSqlQuery q = dados->Executa("SELECT FK_MESA, TELA, SITUACAO, TIPO FROM VENDAS_MASTER WHERE CODIGO = ?", {v});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toString().trimmed(), "RESTAURANTE");
    EXPECT_EQ(q.value(2).toString().trimmed(), "X");
    EXPECT_EQ(q.value(3).toString().trimmed(), "R");
    EXPECT_TRUE(mesas->EntradaHabilitada());
    // Choosing it again (from any register) shows the same sale; nothing new is made.
    dados->idCaixa = 2;
    EXPECT_EQ(mesas->Escolher(2), v);
    EXPECT_EQ(vendasDaMesa(2), 1);
}

TEST_F(Mesas, OpeningByNumber)
{
    // Occupies table 1 in advance, so that typing "1" below meets a taken table.
    ASSERT_EQ(mesas->Abrir(1), TAberturaMesa::Aberta);
    struct Caso
    {
        const char* digitado;
        TAberturaMesa esperado;
    };
    // Unknown, non-numeric and empty texts all get the same answer. The blanks around 3 are
    // ignored, and that case is the only one that opens a table.
    const Caso casos[] = {{"99", TAberturaMesa::NaoExiste}, {"abc", TAberturaMesa::NaoExiste}, {"", TAberturaMesa::NaoExiste},
                          {"1", TAberturaMesa::Ocupada},    {" 3 ", TAberturaMesa::Aberta}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        // Counted afresh for each case, so the expected growth is 1 for an opened table and 0 for
        // any refusal, whatever earlier cases did.
        const int vendas = contar("SELECT COUNT(*) FROM VENDAS_MASTER");
        const TAberturaMesa r = mesas->AbrirPorNumero(QString::fromLatin1(c.digitado));
        EXPECT_EQ(r, c.esperado);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_MASTER"), vendas + (r == TAberturaMesa::Aberta ? 1 : 0));
    }
    EXPECT_EQ(TMesas::Mensagem(TAberturaMesa::NaoExiste), QString::fromUtf8("Mesa não existe!"));
    EXPECT_EQ(TMesas::Mensagem(TAberturaMesa::Ocupada), QString::fromUtf8("Mesa já está ocupada!"));
    EXPECT_EQ(situacao(3), "O");
}

TEST_F(Mesas, TwoTerminalsOpeningOneFreeTableMakeExactlyOneSale)
{
    // The other terminal read the same list and opens the table first.
    auto outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->AbreEmpresa();
    outro->idUsuario = 1;
    outro->idCaixa = 2;
    // The second terminal has its own connection and sale objects but borrows par and estoque from
    // the fixture.
    TItensVenda itensOutro(*outro, par, *estoque);
    TVendaBalcao vendaOutro(*outro, par, itensOutro);
    vendaOutro.aba = TAbaVenda::Mesas;
    TMesas mesasOutro(*outro, vendaOutro);
    mesasOutro.Atualizar();
    ASSERT_EQ(mesasOutro.Abrir(2), TAberturaMesa::Aberta);
    // This terminal's list still shows it free: the conditional update finds it taken.
    ASSERT_TRUE(mesas->Lista()[1].Livre());
    // Index 1 is table 2. The list in memory was loaded in SetUp, before the other terminal opened
    // the table, so it can't be what decides the refusal.
    EXPECT_EQ(mesas->Abrir(2), TAberturaMesa::Ocupada);
    EXPECT_EQ(vendasDaMesa(2), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MESAS WHERE SITUACAO = 'O'"), 1);
    // The table must still point at the winner's sale, so the losing attempt may not overwrite the
    // link.
    EXPECT_EQ(dados->Valor("SELECT FK_VENDA FROM MESAS WHERE CODIGO = 2").toInt(), vendaOutro.vendaAtual);
    EXPECT_FALSE(mesas->Lista()[1].Livre()); // the row was read again

    // A table held by another terminal's unfinished opening: refused once the lock wait ends.
    const int espera = firebird::EsperaTrava();
    // Shortens the lock wait so that the blocked opening below gives up soon. The old value was
    // saved first because the setting belongs to the firebird namespace and not to this fixture.
    firebird::DefinirEsperaTrava(1);
    // Left uncommitted on purpose: the open transaction keeps the row locked while this terminal
    // tries to update it.
    outro->Executa("UPDATE MESAS SET SITUACAO = 'O' WHERE CODIGO = 3");
    EXPECT_EQ(mesas->Abrir(3), TAberturaMesa::Ocupada);
    outro->Commit();
    // Put back so that later tests in the same process wait as before.
    firebird::DefinirEsperaTrava(espera);
    // The refused opening must leave no orphan sale behind.
    EXPECT_EQ(vendasDaMesa(3), 0);
}

TEST_F(Mesas, AnOccupiedTableWhoseSaleEndedElsewhereGetsANewSale)
{
    ASSERT_EQ(mesas->Abrir(1), TAberturaMesa::Aberta);
    const int primeira = venda->vendaAtual;
    // Ends the sale behind the back of mesas: the table row stays occupied and still points at a
    // sale that is no longer open.
    dados->Executa("UPDATE VENDAS_MASTER SET SITUACAO = 'F' WHERE CODIGO = ?", {primeira});
    dados->Commit();
    // Here Escolher does create a sale, unlike on a free table, and relinks the table to it.
    const int nova = mesas->Escolher(1);
    EXPECT_GT(nova, primeira);
    EXPECT_EQ(dados->Valor("SELECT FK_MESA FROM VENDAS_MASTER WHERE CODIGO = ?", {nova}).toInt(), 1);
    EXPECT_EQ(dados->Valor("SELECT FK_VENDA FROM MESAS WHERE CODIGO = 1").toInt(), nova);
}

TEST_F(Mesas, PagesHoldFourByEightTables)
{
    // Adds 37 tables to the three from SetUp, 40 in all. A page takes 4 x 8 = 32, so the second
    // page holds the other 8 and starts with table 33.
    for (int c = 4; c <= 40; ++c)
        dados->Executa("INSERT INTO MESAS (CODIGO, DESCRICAO, SITUACAO, FK_VENDA, FK_EMPRESA) VALUES (?, 'COMANDA', 'L', 0, 1)",
                       {c});
    // Another company's table is not this counter's.
    dados->Executa("INSERT INTO MESAS (CODIGO, DESCRICAO, SITUACAO, FK_VENDA, FK_EMPRESA) VALUES (77, 'MESA', 'L', 0, 2)");
    dados->Commit();
    mesas->Atualizar();
    EXPECT_EQ(mesas->Lista().size(), 40u);
    EXPECT_EQ(mesas->Paginas(), 2);
    EXPECT_EQ(mesas->Pagina(0).size(), 32u);
    EXPECT_EQ(mesas->Pagina(1).front().codigo, 33);
    // The label is the description followed by the code padded to three digits.
    EXPECT_EQ(mesas->Pagina(0).front().VIRTUAL_MESA, "MESA 001");
    EXPECT_EQ(mesas->Pagina(1).back().VIRTUAL_MESA, "COMANDA 040");
    // Table 77 does exist, but under company 2, and the answer is the same as for a table that
    // doesn't.
    EXPECT_EQ(mesas->AbrirPorNumero("77"), TAberturaMesa::NaoExiste);
}

TEST_F(Mesas, TotalsAreRecomputedAfterATransfer)
{
    produto(10, "SUCO", "6.50");
    ASSERT_EQ(mesas->Abrir(1), TAberturaMesa::Aberta);
    const int v = venda->vendaAtual;
    item(900, v, 1, 10, "2", "6.50", "13.00");
    item(901, v, 2, 10, "1", "6.50", "6.50", "0.50");
    // The two lines were inserted straight into the table, so the sale's total is stale until this
    // call. It becomes 13.00 + (6.50 - 0.50) = 19.00, with the line discount taken off.
    mesas->CalcTotalMesa(*itens, v);
    EXPECT_EQ(valor("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?", {v}), C("19.00"));
}

// ---------------------------------------------------------------------------------------------
// Delivery

class Delivery : public MesasFixture
{
protected:
    void SetUp() override
    {
        MesasFixture::SetUp();
        // Set before any sale is made, so that new sales are stored as delivery orders.
        venda->aba = TAbaVenda::Delivery;
        entrega = std::make_unique<mesas::TDelivery>(*dados, *venda);
    }
    void TearDown() override
    {
        entrega.reset();
        MesasFixture::TearDown();
    }
    // Stores the one name as both RAZAO and FANTASIA, with a fixed address, and returns the code
    // it was given.
    int pessoa(int codigo, const char* fantasia, const char* celular)
    {
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CELULAR1, ENDERECO, NUMERO, BAIRRO, COMPLEMENTO, CLI, "
                       "ATIVO) VALUES (?, ?, ?, ?, 'RUA A', '10', 'CENTRO', 'CASA 2', 'S', 'S')",
                       {codigo, QString::fromLatin1(fantasia), QString::fromLatin1(fantasia), QString::fromLatin1(celular)});
        dados->Commit();
        return codigo;
    }
    int vendas() { return contar("SELECT COUNT(*) FROM VENDAS_MASTER"); }
    std::unique_ptr<mesas::TDelivery> entrega;
};

TEST_F(Delivery, APhoneOfTwoCustomersTakesTheFirstByNameAndReusesItsOrder)
{
    pessoa(20, "ZECA", "11987654321");
    pessoa(21, "ANA", "11987654321");
    // The typed number has a hyphen and no area code, yet it matches the stored 11987654321. Both
    // customers share that phone: ANA wins by name although her code, 21, is the higher one.
    const auto r = entrega->SairFone("98765-4321");
    ASSERT_EQ(r.saida, mesas::TSaidaFone::VendaNova);
    EXPECT_EQ(r.cliente, 21);
    EXPECT_EQ(dados->Valor("SELECT ID_CLIENTE FROM VENDAS_MASTER WHERE CODIGO = ?", {r.venda}).toInt(), 21);
    EXPECT_EQ(dados->Valor("SELECT TELA FROM VENDAS_MASTER WHERE CODIGO = ?", {r.venda}).toString().trimmed(), "DELIVERY");
    // The same phone again must find the order just made instead of starting a second one.
    const auto de_novo = entrega->SairFone("98765-4321");
    EXPECT_EQ(de_novo.saida, mesas::TSaidaFone::VendaAberta);
    EXPECT_EQ(de_novo.venda, r.venda);
    EXPECT_EQ(vendas(), 1);
    const auto e = entrega->Exibicao(r.venda);
    EXPECT_EQ(e.cliente, "ANA | 11987654321");
    EXPECT_EQ(e.endereco, "RUA A,10 | CENTRO | CASA 2");
}

TEST_F(Delivery, AnotherRegistersOpenOrderIsNeitherShownNorDuplicated)
{
    pessoa(20, "ZECA", "11912345678");
    // The order belongs to register 2, while the fixture works as register 1.
    dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, SITUACAO, TELA, FK_CAIXA, TIPO, DATA_EMISSAO) "
                   "VALUES (500, 1, 20, 'X', 'DELIVERY', 2, 'D', '2026-03-10')");
    dados->Commit();
    const auto r = entrega->SairFone("91234-5678");
    EXPECT_EQ(r.saida, mesas::TSaidaFone::PedidoDeOutroCaixa);
    // The other register's order must not become the current sale here.
    EXPECT_EQ(venda->vendaAtual, 0);
    EXPECT_EQ(vendas(), 1);
}

TEST_F(Delivery, PhoneTextIsBoundNeverSql)
{
    pessoa(20, "ZECA", "11912345678");
    // The percent sign and the underscore are LIKE wildcards. If they acted as such they would
    // match the one stored customer, so an empty result shows that they are taken literally.
    for (const char* t : {"' OR 1=1 --", "%", "_", "\\%"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(entrega->BuscarFone(QString::fromLatin1(t)).empty());
    }
    EXPECT_EQ(entrega->SairFone("' OR 1=1 --").saida, mesas::TSaidaFone::ClienteNaoEncontrado);
    EXPECT_EQ(vendas(), 0);
    // A plain part of the stored number, 1234 within 11912345678, does match, so the empty results
    // above don't come from a search that finds nothing at all.
    EXPECT_EQ(entrega->BuscarFone("1234").size(), 1u);
}

TEST_F(Delivery, PhoneCheckAndCustomerDisplay)
{
    struct Caso
    {
        const char* fone;
        bool valido;
    };
    // Blanks and the hyphen don't count, and what remains must be exactly nine digits. Eight
    // digits, a number with its area code, a letter and an empty text are all refused.
    const Caso casos[] = {{"9 8765-4321", true},  {"98765-4321", true},     {"9876-5432", false},
                          {"(11)98765-4321", false}, {"9 8765-432a", false}, {"", false}};
    for (const Caso& c : casos) EXPECT_EQ(mesas::TDelivery::TelefoneValido(QString::fromLatin1(c.fone)), c.valido) << c.fone;
    // A new delivery sale without a phone belongs to the default customer.
    const int v = venda->inserevenda();
    // The default customer's row has no phone, so the display shows the not-found text, no
    // address, and a request to clear the phone field.
    const auto e = entrega->Exibicao(v);
    EXPECT_EQ(e.cliente, QString::fromUtf8("CLIENTE NÃO FOI LOCALIZADO"));
    EXPECT_TRUE(e.endereco.isEmpty());
    EXPECT_TRUE(e.limparFone);
    // Notes longer than 580 characters are cut to that length: 600 go in and 580 come back.
    entrega->GravarObservacoes(v, QString(600, QLatin1Char('x')));
    EXPECT_EQ(entrega->Observacoes(v).size(), 580);
}

} // namespace
