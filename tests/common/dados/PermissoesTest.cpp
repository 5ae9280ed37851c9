/*
 * Checks how screen rights per user are completed, loaded and bound to forms, against a test
 * database. Each test starts with users 1 and 2, screens 10 to 12 and no rights. AjustaPermissoes
 * inserts the missing user and screen pairs; Habilitacoes stores the form name in TELAS.GRUPO for
 * the menu entry in aMenu and loads the rows of idUsuario into PermissoesBotao, which
 * PermissaoBotao then reads. So idUsuario and aMenu have to be set before Habilitacoes. Two tests
 * open a transaction first, to show that the caller's work stays its own.
 */
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>

using testsupport::BancoTeste;

namespace {

class Permissoes : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The expected counts rest on exactly two users times three screens, six pairs, so a
        // leftover screen would change every total.
        dados->Executa("DELETE FROM TELAS"); // screens registered by the migrations
        for (int u : {1, 2})
            dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) VALUES (?, ?, 'x', 'C')",
                           {u, QString("usuario%1").arg(u)});
        tela(10, "mnuProdutos", "Produtos");
        tela(11, "mnuClientes", "Clientes");
        tela(12, "mnuCaixa", "Caixa");
    }

    void tela(int codigo, const QString& menu, const QString& nome)
    {
        dados->Executa("INSERT INTO TELAS (CODIGO, NIVEL, PAI, TELA, NOME) VALUES (?, 1, 0, ?, ?)",
                       {codigo, menu, nome});
    }

    // The filter becomes part of the SQL text, so pass literal conditions only; the default 1=1
    // counts all rows.
    int contaPermissoes(const QString& filtro = "1=1")
    {
        return dados->Valor("SELECT COUNT(*) FROM PEMISSOES WHERE " + filtro).toInt();
    }
};

TEST_F(Permissoes, EveryUserGetsFullRightsOnEveryScreenOnceAndRestrictionsStay)
{
    // User 1 was restricted on one screen before.
    dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EXCLUIR, EDITAR, INCLUIR, VISIVEL) "
                   "VALUES (1, 10, 'S', 'N', 'N', 'N', 'S')");

    // Six pairs less the one stored above leaves five to insert.
    EXPECT_EQ(dados->AjustaPermissoes(), 5);
    EXPECT_EQ(contaPermissoes(), 6);
    EXPECT_EQ(contaPermissoes("VISUALIZAR='S' AND EXCLUIR='S' AND EDITAR='S' AND INCLUIR='S' AND VISIVEL='S'"), 5);
    // The old 'N' must survive: only missing pairs are inserted, existing rows are not reset to
    // 'S'.
    EXPECT_EQ(dados->Valor("SELECT EXCLUIR FROM PEMISSOES WHERE FKUSUARIO=1 AND FKTELA=10").toString().trimmed(), "N");

    // Nothing missing: a second pass inserts nothing.
    EXPECT_EQ(dados->AjustaPermissoes(), 0);
    EXPECT_EQ(contaPermissoes(), 6);

    // A user saved later gets every screen; a screen added later is open to everyone.
    dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) VALUES (3, 'novo', 'x', 'C')");
    tela(13, "mnuBoletos", "Boletos");
    EXPECT_EQ(dados->AjustaPermissoes(), 4 + 2); // the new user on four screens, the others on the new one
    EXPECT_EQ(contaPermissoes(
                  "FKUSUARIO=3 AND VISUALIZAR='S' AND EXCLUIR='S' AND EDITAR='S' AND INCLUIR='S' AND VISIVEL='S'"),
              4);
    // One row for each of the three users, including the two who already had rights on the older
    // screens.
    EXPECT_EQ(contaPermissoes("FKTELA=13"), 3);
}

TEST_F(Permissoes, RightsCompletedInsideACallersTransactionStayPendingForIt)
{
    QSqlDatabase db = dados->Conexao();
    ASSERT_TRUE(db.transaction());
    // All six pairs are new here, and the rollback below can only bring the count back to 0 if the
    // call did not commit.
    EXPECT_EQ(dados->AjustaPermissoes(), 6);
    db.rollback();
    EXPECT_EQ(contaPermissoes(), 0);
}

TEST_F(Permissoes, LoadsTheRightsOfTheScreenBoundToTheCurrentMenuEntry)
{
    dados->AjustaPermissoes();
    dados->Executa("UPDATE PEMISSOES SET EXCLUIR='N', EDITAR='N' WHERE FKUSUARIO=2 AND FKTELA=11");
    dados->idUsuario = 2;
    dados->aMenu = "mnuClientes";
    dados->Habilitacoes(dados->aMenu, "TfrmClientes");

    // The form name lands on the screen whose TELA equals aMenu, here code 11; this binding is
    // what links the form to its rights.
    EXPECT_EQ(dados->Valor("SELECT GRUPO FROM TELAS WHERE CODIGO=11").toString(), "TfrmClientes");
    ASSERT_EQ(dados->PermissoesBotao.size(), 1);
    EXPECT_EQ(dados->PermissaoBotao("VISUALIZAR"), "S");
    EXPECT_EQ(dados->PermissaoBotao("INCLUIR"), "S");
    EXPECT_EQ(dados->PermissaoBotao("EDITAR"), "N");
    EXPECT_EQ(dados->PermissaoBotao("EXCLUIR"), "N");
}

TEST_F(Permissoes, UnboundScreenOrUserWithoutRowsLoadsNothing)
{
    dados->AjustaPermissoes();
    struct Caso
    {
        const char* nome;
        int usuario;
        QString menu;
    };
    // The two cases fail at different points: in the first no screen receives the form name, in
    // the second screen 12 is bound but user 99 has no rights on it.
    const Caso casos[] = {
        {"menu entry unknown: screen never bound", 1, "mnuNaoExiste"},
        {"user without permission rows", 99, "mnuCaixa"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->idUsuario = c.usuario;
        dados->aMenu = c.menu;
        // The user number makes the form name unique per case, so a binding left by one case
        // cannot supply rows to the other.
        dados->Habilitacoes(c.menu, "TfrmSoNesteCaso" + QString::number(c.usuario));
        EXPECT_TRUE(dados->PermissoesBotao.isEmpty());
        for (const char* f : {"VISUALIZAR", "EDITAR", "INCLUIR", "EXCLUIR"}) EXPECT_EQ(dados->PermissaoBotao(f), "");
    }
}

TEST_F(Permissoes, TwoMenuEntriesOfOneScreenGiveARowEachAndTheFirstCounts)
{
    dados->AjustaPermissoes();
    dados->Executa("UPDATE TELAS SET GRUPO='TfrmCaixa' WHERE CODIGO IN (11, 12)");
    dados->Executa("UPDATE PEMISSOES SET INCLUIR='N' WHERE FKUSUARIO=1 AND FKTELA=11");
    dados->idUsuario = 1;
    dados->aMenu = "mnuCaixa";
    dados->Habilitacoes(dados->aMenu, "TfrmCaixa");
    ASSERT_EQ(dados->PermissoesBotao.size(), 2);
    // Screen 11 says 'N' and screen 12 still says 'S', so the answer shows that the first row
    // decides.
    EXPECT_EQ(dados->PermissaoBotao("INCLUIR"), "N");
}

TEST_F(Permissoes, FailedBindingUndoesOnlyItsOwnWork)
{
    QSqlDatabase db = dados->Conexao();
    ASSERT_TRUE(db.transaction());
    tela(20, "mnuPendente", "Pendente do chamador");
    dados->aMenu = "mnuCaixa";
    // Longer than TELAS.GRUPO: the update fails inside the caller's transaction.
    EXPECT_FALSE(dados->UpdateTela(QString(150, 'X')));
    // This succeeds only if the failure before it left the transaction usable; the commit then
    // keeps both this binding and screen 20.
    EXPECT_TRUE(dados->UpdateTela("TfrmCaixa"));
    ASSERT_TRUE(db.commit());
    EXPECT_EQ(dados->Valor("SELECT NOME FROM TELAS WHERE CODIGO=20").toString(), "Pendente do chamador");
    EXPECT_EQ(dados->Valor("SELECT GRUPO FROM TELAS WHERE CODIGO=12").toString(), "TfrmCaixa");

    // Outside a transaction a failure is swallowed too and the old binding stays.
    EXPECT_FALSE(dados->UpdateTela(QString(150, 'Y')));
    EXPECT_EQ(dados->Valor("SELECT GRUPO FROM TELAS WHERE CODIGO=12").toString(), "TfrmCaixa");
}

} // namespace
