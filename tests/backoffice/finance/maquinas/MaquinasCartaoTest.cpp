// The card machines register without its window: a machine saved with its brands in one
// transaction (rows replaced on every save), the blank name refused, a code another terminal took
// meanwhile, the searches, and what the checkout's binding offers from the register.
#include "backoffice/finance/maquinas/MaquinasCartao.h"
#include "pos/tef/VinculoCartao.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>

namespace {

using maquinas::TCadastroMaquinas;
using maquinas::TMaquina;

class MaquinasCartao : public testsupport::BancoTeste
{
protected:
    QStringList bandeirasGravadas(int maquina)
    {
        QStringList r;
        QSqlQuery q = dados->Executa(
            "SELECT COD_BANDEIRA FROM CARTAO_MAQUINA_BANDEIRA WHERE FK_MAQUINA = ? ORDER BY COD_BANDEIRA", {maquina});
        while (q.next()) r << q.value(0).toString().trimmed();
        return r;
    }
    TMaquina salva(TCadastroMaquinas& c, const QString& nome, const QStringList& bandeiras, bool ativo = true)
    {
        TMaquina m = c.Novo();
        m.nome = nome;
        m.bandeiras = bandeiras;
        m.ativo = ativo;
        EXPECT_TRUE(c.Salvar(m)) << nome.toStdString();
        return m;
    }
    QList<int> codigos(const TCadastroMaquinas& c)
    {
        QList<int> r;
        for (const auto& l : c.Linhas()) r << l.codigo;
        return r;
    }
};

// Every save replaces the machine's brand rows by the checked ones: three, then two, then none.
TEST_F(MaquinasCartao, BrandRowsReplacedOnEverySave)
{
    TCadastroMaquinas c(*dados);
    TMaquina m = c.Novo();
    m.nome = "  stone balcao ";
    m.cnpjAdquirente = "16501555000157";
    m.idTerminal = "t-001";
    m.instituicao = "banco x";
    m.taxa = *Currency::parse("2.49");
    m.bandeiras = {"01", "02", "06"};
    ASSERT_TRUE(c.Salvar(m));
    EXPECT_EQ(bandeirasGravadas(m.codigo), (QStringList{"01", "02", "06"}));

    auto lida = c.Ler(m.codigo);
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->nome, "STONE BALCAO");
    EXPECT_EQ(lida->idTerminal, "T-001");
    EXPECT_EQ(lida->instituicao, "BANCO X");
    EXPECT_EQ(lida->taxa, *Currency::parse("2.49"));
    EXPECT_TRUE(lida->ativo);
    EXPECT_FALSE(lida->novo);

    lida->bandeiras = {"02", "01"};
    ASSERT_TRUE(c.Salvar(*lida));
    EXPECT_EQ(bandeirasGravadas(m.codigo), (QStringList{"01", "02"}));

    lida->bandeiras.clear();
    ASSERT_TRUE(c.Salvar(*lida));
    EXPECT_TRUE(bandeirasGravadas(m.codigo).isEmpty());
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CARTAO_MAQUINA").toInt(), 1);
}

// A blank name shows the message and writes nothing (neither machine nor brands).
TEST_F(MaquinasCartao, BlankNameRefused)
{
    TCadastroMaquinas c(*dados);
    TMaquina m = c.Novo();
    m.nome = "   ";
    m.bandeiras = {"01"};
    EXPECT_FALSE(c.Salvar(m));
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "Digite o Nome da maquina!");
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CARTAO_MAQUINA").toInt(), 0);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CARTAO_MAQUINA_BANDEIRA").toInt(), 0);
}

// Another terminal saves a machine under the code this one took: the save runs again under the
// next code, with its brands, and the other machine keeps its own rows.
TEST_F(MaquinasCartao, CodeTakenMeanwhileSavedUnderTheNextCode)
{
    TCadastroMaquinas c(*dados);
    auto outra = OutraConexao();
    int tentativas = 0;
    c.AntesDeGravar = [&](const TMaquina& m) {
        if (++tentativas > 1) return;
        outra->Executa("INSERT INTO CARTAO_MAQUINA (CODIGO, NOME) VALUES (?, 'DA OUTRA')", {m.codigo});
        outra->Executa("INSERT INTO CARTAO_MAQUINA_BANDEIRA (FK_MAQUINA, COD_BANDEIRA) VALUES (?, '99')", {m.codigo});
        outra->Commit();
    };
    TMaquina m = c.Novo();
    const int tomado = m.codigo;
    m.nome = "CIELO";
    m.bandeiras = {"03"};
    ASSERT_TRUE(c.Salvar(m));
    EXPECT_EQ(tentativas, 2);
    EXPECT_EQ(m.codigo, tomado + 1);
    EXPECT_TRUE(dialogos->registros.isEmpty());
    EXPECT_EQ(dados->Valor("SELECT NOME FROM CARTAO_MAQUINA WHERE CODIGO = ?", {tomado}).toString(), "DA OUTRA");
    EXPECT_EQ(bandeirasGravadas(tomado), QStringList{"99"});
    EXPECT_EQ(bandeirasGravadas(m.codigo), QStringList{"03"});
}

// Searches of the sort column, the typed text bound; the other columns only order.
TEST_F(MaquinasCartao, SearchByCodeAndName)
{
    TCadastroMaquinas c(*dados);
    salva(c, "REDE LOJA", {});
    salva(c, "CIELO REDE", {});
    salva(c, "RE%DE", {}, false);
    c.Pesquisa().Clicar(0);
    c.Localizar({});
    EXPECT_EQ(codigos(c), (QList<int>{1, 2, 3}));
    EXPECT_EQ(c.Linhas()[2].colunas, (QStringList{"3", "RE%DE", "", "N"}));
    c.Localizar("2");
    EXPECT_EQ(codigos(c), QList<int>{2});
    c.Localizar("x");
    EXPECT_TRUE(codigos(c).isEmpty());
    c.Pesquisa().Clicar(1);
    c.Localizar("re");
    EXPECT_EQ(codigos(c), (QList<int>{3, 1}));
    c.Localizar("RE%");
    EXPECT_EQ(codigos(c), QList<int>{3});
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, PESQUISA_POR_PARTE) VALUES (1, 'LOJA', 'S')");
    dados->Commit();
    dados->idEmpresa = 1;
    dados->AbreEmpresa();
    c.Localizar("rede");
    EXPECT_EQ(codigos(c), (QList<int>{2, 1}));
    c.Pesquisa().Clicar(3);
    c.Localizar("zzz");
    EXPECT_EQ(codigos(c).size(), 3);
}

// The checkout offers active machines by name and a machine's brands by code; codes the screen
// does not offer are left out of the edit.
TEST_F(MaquinasCartao, CheckoutListsActiveMachinesAndBrandsByCode)
{
    TCadastroMaquinas c(*dados);
    const TMaquina b = salva(c, "B MAQUINA", {"99", "06", "01"});
    salva(c, "A INATIVA", {"01"}, false);
    const TMaquina a = salva(c, "A ATIVA", {});
    TMaquinasCartao checkout(*dados);
    const auto ativas = checkout.Ativas();
    ASSERT_EQ(ativas.size(), 2u);
    EXPECT_EQ(ativas[0].codigo, a.codigo);
    EXPECT_EQ(ativas[1].codigo, b.codigo);
    EXPECT_EQ(checkout.Bandeiras(b.codigo), (QStringList{"01", "06", "99"}));
    EXPECT_TRUE(checkout.Bandeiras(a.codigo).isEmpty());

    dados->Executa("INSERT INTO CARTAO_MAQUINA_BANDEIRA (FK_MAQUINA, COD_BANDEIRA) VALUES (?, '08')", {b.codigo});
    dados->Commit();
    EXPECT_EQ(c.Ler(b.codigo)->bandeiras, (QStringList{"01", "06", "99"}));
}

// The screen's row sits beside the reconciliation screen's.
TEST_F(MaquinasCartao, ScreenRowBesideTheReconciliationScreen)
{
    QSqlQuery q = dados->Executa("SELECT M.NIVEL, M.PAI, C.NIVEL, C.PAI, M.NOME FROM TELAS M "
                                 "JOIN TELAS C ON C.TELA = 'MnConcFinanceira' WHERE M.TELA = 'MnMaquinaCartao'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0), q.value(2));
    EXPECT_EQ(q.value(1), q.value(3));
    EXPECT_EQ(q.value(4).toString().trimmed(), "Maquinas de Cartao");
}

} // namespace
