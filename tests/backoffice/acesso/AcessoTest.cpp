/*
 * Runs the user register, password change, screen rights and log history classes against a test
 * database, checking both what they return and the rows they leave behind. Each test starts from
 * emptied user, screen, rights and log tables, seeds what it needs through helpers that commit,
 * and hands the same dados connection to the class under test. Rights are written and read back as
 * four S/N letters, so one string comparison covers a whole row. Saving goes through a row opened
 * by Novo or Alterar, filled field by field and then passed to Gravar.
 */
#include "backoffice/acesso/Permissoes.h"
#include "backoffice/acesso/Usuarios.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>

namespace {

using acesso::TCadastroUsuarios;
using R = TCadastroUsuarios::TResultado;

class AcessoTeste : public testsupport::BancoTeste
{
protected:
    // The base set-up comes first because the deletes go through dados. Rows that point at others
    // are removed before their targets: PEMISSOES refers to users and screens, and LOG_DETALHE to
    // LOG_MASTER.
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("DELETE FROM PEMISSOES");
        dados->Executa("DELETE FROM TELAS");
        dados->Executa("DELETE FROM USUARIOS");
        dados->Executa("DELETE FROM LOG_DETALHE");
        dados->Executa("DELETE FROM LOG_MASTER");
        dados->Commit();
    }
    // Stores the password through ProtegeSenha, so a test can check it later with
    // VerificaSenhaUsuario. The user is active, and is a supervisor only when "S" is passed.
    void Usuario(int codigo, const QString& login, const QString& senha = "X", const char* supervisor = "N")
    {
        dados->Executa(
            "INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) VALUES (?, ?, ?, 'C', 'S', ?)",
            {codigo, login, TDados::ProtegeSenha(senha), QString::fromLatin1(supervisor)});
        dados->Commit();
    }
    // NOME repeats TELA. Level 0 rows are the ones that become tabs; pai is the zero-based
    // position of a tab, not the CODIGO of another screen.
    void Tela(int codigo, const QString& tela, int nivel, int pai)
    {
        dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI) VALUES (?, ?, ?, ?, ?)",
                       {codigo, tela, tela, nivel, pai});
        dados->Commit();
    }
    // Rights as "VIEE" letters S/N: VISUALIZAR, INCLUIR, EDITAR, EXCLUIR (VISIVEL follows VISUALIZAR).
    void Direito(int usuario, int tela, const QString& f)
    {
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, INCLUIR, EDITAR, EXCLUIR, VISIVEL) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {usuario, tela, f.mid(0, 1), f.mid(1, 1), f.mid(2, 1), f.mid(3, 1), f.mid(0, 1)});
        dados->Commit();
    }
    // Reads the rights back in the letter order that Direito takes. "-" means there is no row at
    // all, which differs from "NNNN", a row that denies everything. VISIVEL is not part of the
    // result.
    QString Direitos(int usuario, int tela)
    {
        QSqlQuery q = dados->Executa("SELECT VISUALIZAR, INCLUIR, EDITAR, EXCLUIR FROM PEMISSOES "
                                     "WHERE FKUSUARIO = ? AND FKTELA = ?",
                                     {usuario, tela});
        if (!q.next()) return "-";
        QString r;
        for (int i = 0; i < 4; ++i) r += q.value(i).toString().trimmed();
        return r;
    }
};

TEST_F(AcessoTeste, PrimeiroUsuarioEhAtivoSupervisorComSenhaResumida)
{
    // This screen gives the save something to grant rights on: no Direito call follows, yet the
    // test ends by expecting "SSSS" for it.
    Tela(1, "MnAcesso", 0, 0);
    TCadastroUsuarios cad(*dados);
    cad.Novo(1);
    EXPECT_TRUE(cad.Primeiro());
    EXPECT_EQ(cad.Linha().Campo("CODIGO").toInt(), 1);
    EXPECT_EQ(cad.Linha().Texto("SUPERVISOR"), "S");
    // Even a box unticked on the form cannot make the first user an ordinary one.
    cad.Linha().Define("LOGIN", "dono");
    cad.Linha().Define("SUPERVISOR", "N");
    cad.Linha().Define("ATIVO", "N");
    // The arguments are the password, its confirmation, the app password and the code of a user to
    // copy rights from; nullopt copies from nobody.
    ASSERT_EQ(cad.Gravar("segredo", "segredo", "app1", std::nullopt), R::Gravado);

    QSqlQuery q =
        dados->Executa("SELECT LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR, SENHA_APP FROM USUARIOS WHERE CODIGO = 1");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "DONO");
    EXPECT_TRUE(q.value(1).toString().startsWith("PBKDF2-SHA256$"));
    EXPECT_EQ(q.value(2).toString().trimmed(), "C");
    EXPECT_EQ(q.value(3).toString().trimmed(), "S");
    EXPECT_EQ(q.value(4).toString().trimmed(), "S");
    EXPECT_TRUE(q.value(5).toString().startsWith("PBKDF2-SHA256$"));
    EXPECT_FALSE(q.value(5).toString().contains("APP1"));
    // The login compares the typed text in upper case: "segredo" typed in lower case passes.
    EXPECT_TRUE(dados->VerificaSenhaUsuario(1, QString("segredo").toUpper()));
    EXPECT_FALSE(dados->VerificaSenhaUsuario(1, "OUTRA"));
    // The rights were adjusted for the new user.
    EXPECT_EQ(Direitos(1, 1), "SSSS");
}

TEST_F(AcessoTeste, RecusasAoGravar)
{
    Usuario(1, "ANA", "VELHA");
    // A login of blanks counts as missing. For a new user a blank confirmation gives SemSenha,
    // even with a password typed; for an existing user the same gap gives SenhasDiferentes, since
    // there both fields empty is a valid choice.
    const struct
    {
        bool novo;
        const char *login, *senha, *confirma;
        R esperado;
    } casos[] = {
        {true, "  ", "A", "A", R::SemLogin},          {true, "BIA", "", "", R::SemSenha},
        {true, "BIA", "A", " ", R::SemSenha},         {true, "BIA", "A", "B", R::SenhasDiferentes},
        {false, "ANA", "A", "", R::SenhasDiferentes},
    };
    for (const auto& c : casos) {
        TCadastroUsuarios cad(*dados);
        if (c.novo)
            cad.Novo(1);
        else
            ASSERT_TRUE(cad.Alterar(1));
        cad.Linha().Define("LOGIN", c.login);
        EXPECT_EQ(cad.Gravar(c.senha, c.confirma, "", std::nullopt), c.esperado) << c.login << "/" << c.senha;
        // A refusal must leave the row in edit mode so that the user can correct it. Cancelar then
        // drops the edit before the next case opens its own.
        EXPECT_TRUE(cad.Linha().EmEdicao());
        cad.Cancelar();
    }
    // ANA is still the only user, so none of the refused inserts reached the table.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM USUARIOS").toInt(), 1);
    EXPECT_EQ(TCadastroUsuarios::Mensagem(R::SenhasDiferentes), "Senhas são diferentes!\r\nSenhas devem ser iguais!");

    // An edit with both fields empty keeps the stored password.
    TCadastroUsuarios cad(*dados);
    ASSERT_TRUE(cad.Alterar(1));
    cad.Linha().Define("SUPERVISOR", "S");
    EXPECT_EQ(cad.Gravar("", "", "", std::nullopt), R::Gravado);
    EXPECT_TRUE(dados->VerificaSenhaUsuario(1, "VELHA"));
    EXPECT_EQ(dados->Valor("SELECT SUPERVISOR FROM USUARIOS WHERE CODIGO = 1").toString().trimmed(), "S");
}

TEST_F(AcessoTeste, NovoCodigoEhOMaiorMaisUmENaoEhSupervisor)
{
    // The gap tells the rules apart: with 1, 2 and 5 taken, the new code must be 6, not the free 3
    // nor the count plus one, 4.
    for (int c : {1, 2, 5}) Usuario(c, QString("U%1").arg(c));
    // AAAA sorts before the others but belongs to company 2. Within company 1, ALVO (8) comes
    // before ZECA (7), although its code is higher.
    dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, EMPRESA) VALUES (7, 'ZECA', 1)");
    dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, EMPRESA) VALUES (8, 'ALVO', 1)");
    dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, EMPRESA) VALUES (9, 'AAAA', 2)");
    dados->Commit();
    TCadastroUsuarios cad(*dados);
    cad.Novo(1);
    EXPECT_FALSE(cad.Primeiro());
    EXPECT_EQ(cad.Linha().Campo("CODIGO").toInt(), 6);
    EXPECT_EQ(cad.Linha().Texto("SUPERVISOR"), "N");
    EXPECT_EQ(cad.Linha().Campo("FK_VENDEDOR").toInt(), 8); // the company's first seller by name
}

TEST_F(AcessoTeste, CopiaDeDireitosAtualizaInsereEMantemOsOutros)
{
    Usuario(1, "ORIGEM");
    Usuario(2, "ALVO");
    for (int t : {10, 11, 12}) Tela(t, QString("Mn%1").arg(t), 1, 0);
    // Screen 10 has rights on both sides and is overwritten, 11 exists only at the source and is
    // inserted, and 12 exists only at the target and is kept.
    Direito(1, 10, "SNSN");
    Direito(1, 11, "NSNS");
    Direito(2, 10, "SSSS");
    Direito(2, 12, "NNNS");
    TCadastroUsuarios::CopiarPermissoes(*dados, 1, 2);
    EXPECT_EQ(Direitos(2, 10), "SNSN");
    EXPECT_EQ(Direitos(2, 11), "NSNS");
    EXPECT_EQ(Direitos(2, 12), "NNNS");
    // The copy runs one way: the source gains no row for screen 12.
    EXPECT_EQ(Direitos(1, 12), "-");

    // Saving an edited user with the box ticked copies too.
    Direito(1, 12, "SSNN");
    TCadastroUsuarios cad(*dados);
    ASSERT_TRUE(cad.Alterar(2));
    EXPECT_EQ(cad.Gravar("", "", "", 1), R::Gravado);
    // The source now has a row for screen 12, so the target's "NNNS" is replaced this time.
    EXPECT_EQ(Direitos(2, 12), "SSNN");
}

TEST_F(AcessoTeste, FalhaNaCopiaDesfazOUsuarioNovoEMantemALinha)
{
    Usuario(1, "ORIGEM");
    Tela(10, "Mn10", 1, 0);
    Direito(1, 10, "SSSS");
    TCadastroUsuarios cad(*dados);
    // User 1 exists, so the new row gets code 2, the one the constraint below refuses.
    cad.Novo(1);
    cad.Linha().Define("LOGIN", "NOVO");
    // The copy refuses rows of the new user (code 2) after the user row was written.
    dados->Executa("ALTER TABLE PEMISSOES ADD CHECK (FKUSUARIO <> 2)");
    // Committed apart from the save, so that undoing the save does not undo the constraint as
    // well.
    dados->Commit();
    EXPECT_ANY_THROW(cad.Gravar("A", "A", "", 1));
    // User and rights are saved as one unit: the user row must disappear when the copy fails.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO = 2").toInt(), 0);
    // The row in memory stays in insert state with what was typed, so the save can be tried again
    // without filling it in anew.
    EXPECT_EQ(cad.Linha().Estado(), TEstadoConjunto::dsInsert);
    EXPECT_EQ(cad.Linha().Texto("LOGIN"), "NOVO");
}

TEST_F(AcessoTeste, TrocaDeSenha)
{
    Usuario(1, "ANA", "VELHA");
    acesso::TTrocaSenha troca(*dados);
    using T = acesso::TTrocaSenha::TResultado;
    // The checks run in order: current password, then an empty new one, then the confirmation.
    // "velha" passes for the stored VELHA, and further down "nova" and "NOVA" count as equal,
    // because case is ignored.
    EXPECT_EQ(troca.Trocar(1, "errada", "NOVA", "NOVA"), T::SenhaAtualIncorreta);
    EXPECT_EQ(troca.Trocar(1, "velha", "", ""), T::SemSenha);
    EXPECT_EQ(troca.Trocar(1, "velha", "NOVA", "NOVO"), T::SenhasDiferentes);
    // None of the three refusals may have touched the stored password.
    EXPECT_TRUE(dados->VerificaSenhaUsuario(1, "VELHA"));
    EXPECT_EQ(troca.Trocar(1, "velha", "nova", "NOVA"), T::Trocada);
    EXPECT_FALSE(dados->VerificaSenhaUsuario(1, "VELHA"));
    EXPECT_TRUE(dados->VerificaSenhaUsuario(1, "NOVA"));
    EXPECT_TRUE(dados->Valor("SELECT SENHA FROM USUARIOS WHERE CODIGO = 1").toString().startsWith("PBKDF2-SHA256$"));
}

TEST_F(AcessoTeste, DireitosPorAbaETitulos)
{
    Usuario(1, "ANA");
    // The tabs are Acesso, Estoque and Vendas at positions 0, 1 and 2, their captions being the
    // names without "Mn". PAI 1 therefore groups screens 2 and 11, and screen 2 is itself the
    // Estoque tab.
    Tela(1, "MnAcesso", 0, 0);
    Tela(2, "MnEstoque", 0, 1);
    Tela(3, "MnVendas", 0, 2);
    Tela(10, "A10", 1, 0);
    Tela(11, "B11", 1, 1);
    Tela(12, "C12", 1, 2);
    for (int t : {1, 2, 3, 10, 11, 12}) Direito(1, t, "SSSS");
    acesso::TPermissoesUsuario p(*dados);
    const auto abas = p.Abas();
    ASSERT_EQ(abas.size(), 3u);
    EXPECT_EQ(abas[0].caption, "Acesso");
    EXPECT_EQ(abas[2].caption, "Vendas");
    // Tab 2 (k = 2) lists PAI 1 only; its "Editar" title box changes only those rows.
    const auto aba2 = p.Direitos(1, 1);
    ASSERT_EQ(aba2.size(), 2u);
    p.DefinirTodos(1, 1, acesso::TDireito::Editar, false);
    EXPECT_EQ(Direitos(1, 2), "SSNS");
    EXPECT_EQ(Direitos(1, 11), "SSNS");
    for (int t : {1, 3, 10, 12}) EXPECT_EQ(Direitos(1, t), "SSSS") << t;
    // Without a tab argument the rights of all six screens are listed.
    EXPECT_EQ(p.Direitos(1).size(), 6u);
    // Alternar returns the new value: S becomes N and gives false, and the second call gives true
    // again.
    EXPECT_FALSE(p.Alternar(1, 12, acesso::TDireito::Visualizar));
    EXPECT_EQ(Direitos(1, 12), "NSSS");
    EXPECT_TRUE(p.Alternar(1, 12, acesso::TDireito::Visualizar));
}

TEST_F(AcessoTeste, HistoricoFiltraComValoresLigados)
{
    Usuario(1, "ANA");
    Usuario(2, "BIA");
    const auto log = [&](int codigo, const char* data, int usuario, int empresa, const char* tela,
                         const char* registro) {
        dados->Executa("INSERT INTO LOG_MASTER (CODIGO, DATA, HORA, FK_USUARIO, FK_EMPRESA, TELA, OPERACAO, DESCRICAO, "
                       "REGISTRO) VALUES (?, ?, '10:00:00', ?, ?, ?, 'EXCLUIR', 'x', ?)",
                       {codigo, QDate::fromString(data, Qt::ISODate), usuario, empresa, tela, registro});
        dados->Executa("INSERT INTO LOG_DETALHE (CODIGO, LOG_MASTER, HISTORICO) VALUES (?, ?, ?)",
                       {codigo, codigo, QString("detalhe %1").arg(codigo)});
    };
    // Entries 1 and 2 fall within March, the period filtered below, and entry 3 just after it.
    // Entry 1 is dated on the first day, so the start date is included.
    log(1, "2025-03-01", 1, 1, "Produtos", "10");
    log(2, "2025-03-05", 2, 2, "Clientes", "20");
    log(3, "2025-04-01", 1, 1, "Produtos", "10");
    dados->Commit();
    acesso::THistoricoUsuario h(*dados);
    // Produtos was logged twice but is listed once, and the names come sorted.
    EXPECT_EQ(h.Telas(), QStringList({"Clientes", "Produtos"}));
    EXPECT_EQ(h.Usuarios().front().nome, "<Todos>");
    EXPECT_EQ(h.Empresas().front().nome, "<todas as empresas>");

    acesso::TFiltroHistorico f;
    f.de = QDate(2025, 3, 1);
    f.ate = QDate(2025, 3, 31);
    auto r = h.Filtrar(f);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].codigo, 2); // newest first
    EXPECT_EQ(r[0].usuario, "BIA");
    EXPECT_EQ(h.Detalhe(2), "detalhe 2");

    // Zero or empty text means no filter on that field. Company 1 has entries 1 and 3, but only 1
    // is in March, hence one row. " 20 " matches after trimming. Text with quotes is compared as a
    // plain value and matches nothing; joined into the SQL, it would change the condition.
    const struct
    {
        int empresa, usuario;
        const char *tela, *registro;
        size_t linhas;
    } casos[] = {
        {1, 0, "", "", 1},
        {0, 2, "", "", 1},
        {0, 0, "Produtos", "", 1},
        {0, 0, "", " 20 ", 1},
        {0, 0, "", "1' OR '1'='1", 0},
        {0, 0, "1' OR '1'='1", "", 0},
    };
    for (const auto& c : casos) {
        acesso::TFiltroHistorico g = f;
        g.empresa = c.empresa;
        g.usuario = c.usuario;
        g.tela = c.tela;
        g.registro = c.registro;
        EXPECT_EQ(h.Filtrar(g).size(), c.linhas) << c.tela << "|" << c.registro;
    }
    // A period whose start is after its end lists nothing.
    acesso::TFiltroHistorico inv = f;
    std::swap(inv.de, inv.ate);
    EXPECT_TRUE(h.Filtrar(inv).empty());
    // The second date is the last day of the month, here the 29th because 2024 is a leap year.
    EXPECT_EQ(acesso::THistoricoUsuario::MesDe(QDate(2024, 2, 10)).second, QDate(2024, 2, 29));
}

} // namespace
