/*
 * Exercises the account and chart-of-accounts registers against the fixture's database, from typed
 * field to stored row. A test builds the register over the shared `dados`, prepares rows with
 * Executa and Commit, then calls the register and checks either the text it returns or the table
 * itself. Gravar reports a refusal as a message, and an empty string means the row was written.
 * Searches depend on the column and direction left by earlier ClicarTitulo calls, so the order of
 * clicks within a test matters.
 */
#include "backoffice/finance/caixa/Cadastros.h"
#include "tests/support/financeiro/LojaFinanceiro.h"

#include <algorithm>

namespace {

class Cadastros : public financeiroteste::Loja
{
protected:
    // Reduces a result list to its codes in the order received, so a test can check both which
    // rows came back and how they were sorted.
    static std::vector<int> Codigos(const std::vector<TLinhaLista>& l)
    {
        std::vector<int> r;
        for (const auto& x : l) r.push_back(x.codigo);
        return r;
    }
};

TEST_F(Cadastros, AccountSavesRefuseTheGeneralCashAndAnEmptyNameAndNumberAfterTheHighest)
{
    TCadastroContas contas(*dados);
    TConta geral = *contas.Ler(1);
    geral.descricao = "OUTRO NOME";
    // The rule is checked twice: through the static question a screen can ask beforehand, and
    // through Gravar, which must refuse by itself even when nobody asked.
    EXPECT_EQ(TCadastroContas::RecusaAlterar(1), "Não é permitido alterar o caixa geral!");
    EXPECT_EQ(contas.Gravar(geral, false), "Não é permitido alterar o caixa geral!");
    EXPECT_EQ(dados->Valor("SELECT DESCRICAO FROM CONTAS WHERE CODIGO = 1").toString(), "CAIXA GERAL");
    EXPECT_TRUE(TCadastroContas::RecusaAlterar(2).isEmpty());

    // Codes 1..4 and 9, then 9 and 3 deleted: the next is the highest left plus one.
    Conta(9, "POUPANCA", "B");
    dados->Executa("DELETE FROM CONTAS WHERE CODIGO IN (9, 3)");
    dados->Commit();
    TConta nova = contas.Novo();
    // With 9 and 3 gone the codes left are 1, 2 and 4, so the next is 4 + 1 = 5. The gap at 3 is
    // not filled again.
    EXPECT_EQ(nova.codigo, 5);
    EXPECT_EQ(nova.empresa, 1);
    // A name made only of blanks counts as empty, and the refused save must leave no row 5 behind.
    // The accepted name below is stored without its outer blanks.
    nova.descricao = "   ";
    EXPECT_EQ(contas.Gravar(nova, true), "Digite o Descrição!");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS WHERE CODIGO = 5"), 0);
    nova.descricao = " CAIXA ECONOMICA ";
    EXPECT_TRUE(contas.Gravar(nova, true).isEmpty());
    const TConta lida = *contas.Ler(5);
    EXPECT_EQ(lida.descricao, "CAIXA ECONOMICA");
    EXPECT_EQ(lida.empresa, 1);
    EXPECT_TRUE(lida.tipo.isEmpty()); // no default kind nor "Ativo"
    EXPECT_TRUE(lida.ativo.isEmpty());

    // An edit leaves a register's opening state alone.
    dados->Executa("UPDATE CONTAS SET SITUACAO = 'A', LOTE = 12, ID_USUARIO = 7 WHERE CODIGO = 4");
    dados->Commit();
    TConta reg = *contas.Ler(4);
    reg.descricao = "CAIXA 01 FRENTE";
    // These two values are changed in memory only to prove that Gravar does not write them: the
    // row must keep 'A' and 12 while the name changes. Writing them would close a register that is
    // in use.
    reg.situacao = "F";
    reg.lote = 0;
    EXPECT_TRUE(contas.Gravar(reg, false).isEmpty());
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM CONTAS WHERE CODIGO = 4").toString().trimmed(), "A");
    EXPECT_EQ(dados->Valor("SELECT LOTE FROM CONTAS WHERE CODIGO = 4").toInt(), 12);
}

TEST_F(Cadastros, AccountSearchBindsEveryValue)
{
    DefineEmpresa("PESQUISA_POR_PARTE", "S");
    Conta(5, "O'BRIEN %", "B");
    dados->Commit();
    TCadastroContas contas(*dados);
    struct Caso
    {
        int coluna;
        QString texto;
        std::vector<int> esperado;
    };
    // A code text that is not a whole number finds nothing, while an empty text lifts the filter
    // and lists all five accounts. The quoted and "or" texts would return extra rows, or break the
    // statement, if they were joined into the SQL instead of bound.
    const Caso casos[] = {
        {0, "2", {2}},         {0, "1 or 1=1", {}},
        {0, "abc", {}},        {0, "", {1, 2, 3, 4, 5}},
        {1, "BANCO", {2}},     {1, "BRASIL", {2}}, // anywhere in the text with PESQUISA_POR_PARTE "S"
        {1, "O'B%", {}},                           // the wildcard is taken as typed
        {1, "O'BRIEN %", {5}}, {1, "1 or 1=1", {}},
        {1, "' OR ''='", {}},  {2, "B", {2, 5}}, // the kind exactly, no wildcard
        {2, "%", {}},          {2, "X' OR 'A'='A", {}},
    };
    // One register serves all the cases, so the column is clicked until it is both chosen and
    // ascending. A click on a new column starts ascending and a repeated click flips the
    // direction, so two clicks are enough.
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 [%2]").arg(c.coluna).arg(c.texto).toStdString());
        while (contas.Coluna() != c.coluna || !contas.Ascendente()) contas.ClicarTitulo(c.coluna);
        std::vector<int> achados;
        EXPECT_NO_THROW(achados = Codigos(contas.Pesquisar(c.texto)));
        std::vector<int> esperado = c.esperado;
        // Row order depends on the column of the case, so the codes are sorted before being
        // compared with lists written in ascending order.
        std::sort(achados.begin(), achados.end());
        EXPECT_EQ(achados, esperado);
    }
    // Without PESQUISA_POR_PARTE the name matches at its start only.
    DefineEmpresa("PESQUISA_POR_PARTE", "N");
    // The setting was changed after `contas` was built, so this also shows that the value is not
    // frozen at construction. The last case left column 2 chosen, and one click therefore gives
    // column 1 ascending.
    contas.ClicarTitulo(1);
    EXPECT_TRUE(contas.Pesquisar("BRASIL").empty());
    EXPECT_EQ(Codigos(contas.Pesquisar("BANCO")), std::vector<int>{2});
}

TEST_F(Cadastros, TitleClicksSortAndMarkTheColumn)
{
    TCadastroContas contas(*dados);
    contas.ClicarTitulo(0); // the click the screen makes when shown
    EXPECT_EQ(Codigos(contas.Pesquisar({})), (std::vector<int>{1, 2, 3, 4}));
    contas.ClicarTitulo(0);
    EXPECT_EQ(Codigos(contas.Pesquisar({})), (std::vector<int>{4, 3, 2, 1}));
    contas.ClicarTitulo(1); // another column starts ascending
    // By name the order is BANCO DO BRASIL, CAIXA 01, CAIXA GERAL, COFRE, which gives 2, 4, 1, 3;
    // the digit sorts before the letter.
    EXPECT_EQ(Codigos(contas.Pesquisar({})), (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(contas.Titulos(), (QStringList{"Código", ">>Descrição", "Tipo", "Situação", "Ultimo Usuário"}));
    EXPECT_EQ(contas.RotuloPesquisa(), "F6 | Localizar <<Descrição>>");
    EXPECT_TRUE(contas.AceitaCaractere(QChar('a')));
    contas.ClicarTitulo(0);
    // The accepted characters follow the chosen column: the same letter passes while searching by
    // name and is refused while searching by code.
    EXPECT_FALSE(contas.AceitaCaractere(QChar('a')));
    EXPECT_TRUE(contas.AceitaCaractere(QChar('7')));

    dados->Executa("UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = 7 WHERE CODIGO = 4");
    dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (7, 'MARIA')");
    dados->Commit();
    // Typed text does not filter on this column: "qualquer" matches nothing in account 4, yet its
    // row must still be listed. If it were missing, `registro` would stay empty and the comparison
    // would fail.
    contas.ClicarTitulo(3);
    QStringList registro;
    for (const TLinhaLista& l : contas.Pesquisar("qualquer"))
        if (l.codigo == 4) registro = l.valores;
    EXPECT_EQ(registro, (QStringList{"4", "CAIXA 01", "S", "ABERTO", "MARIA"}));
}

TEST_F(Cadastros, ChartEntryNeedsANameAndASideAndSearchesFromTheStart)
{
    DefineEmpresa("PESQUISA_POR_PARTE", "S");
    TCadastroPlano plano(*dados);
    TPlano p = plano.Novo();
    // The seeded chart ends at 21, so the new entry gets 22.
    EXPECT_EQ(p.codigo, 22);
    p.contaCompleta = "1.01.01.01.01.0001-9";
    EXPECT_EQ(plano.Gravar(p, true), "Digite o Descrição!");
    p.descricao = "ALUGUEL";
    EXPECT_FALSE(plano.Gravar(p, true).isEmpty()); // DC is required
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANO WHERE CODIGO = 22"), 0);
    p.dc = "D";
    EXPECT_TRUE(plano.Gravar(p, true).isEmpty());
    EXPECT_EQ(plano.Ler(22)->contaCompleta, "1.01.01.01.01.0001-9");
    // Moving entry 22 to the credit side also prepares the last check, where a search for "D" must
    // return 10 and 21 but no longer 22.
    p.dc = "C";
    p.descricao = "ALUGUEL RECEBIDO";
    EXPECT_TRUE(plano.Gravar(p, false).isEmpty());
    EXPECT_EQ(plano.Ler(22)->dc, "C");

    // The chart's search has no leading wildcard even with PESQUISA_POR_PARTE "S".
    plano.ClicarTitulo(1);
    EXPECT_TRUE(Codigos(plano.Pesquisar("RECEBIDO")).empty());
    EXPECT_EQ(Codigos(plano.Pesquisar("ALUGUEL")), std::vector<int>{22});
    plano.ClicarTitulo(2);
    std::vector<int> debitos = Codigos(plano.Pesquisar("D"));
    std::sort(debitos.begin(), debitos.end());
    EXPECT_EQ(debitos, (std::vector<int>{10, 21}));
}

TEST_F(Cadastros, RightsComeFromTheScreensMenuEntry)
{
    dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (901, 'MnContas', 'Contas')");
    // The rights row joins user 7 to screen 901, which is found by its menu name. Adding is
    // granted and editing denied, so exchanging those two columns would be noticed.
    dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                   "VALUES (7, 901, 'S', 'N', 'S', 'N')");
    dados->Commit();
    TCadastroContas contas(*dados);
    contas.AplicarPermissoes();
    EXPECT_EQ(dados->aMenu, "MnContas");
    EXPECT_TRUE(contas.direitos.incluir);
    EXPECT_FALSE(contas.direitos.alterar);
    EXPECT_FALSE(contas.direitos.excluir);
    TCadastroPlano plano(*dados); // no rights row: nothing allowed
    plano.AplicarPermissoes();
    EXPECT_FALSE(plano.direitos.incluir || plano.direitos.alterar || plano.direitos.excluir);
}

} // namespace
