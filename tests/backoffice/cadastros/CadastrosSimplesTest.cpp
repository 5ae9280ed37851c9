/*
 * Tests the registry rules below the screens, straight against the database: deleting, searching
 * and saving salespeople and couriers, birthday periods, and the company list. Most searches are
 * checked by the ordered list of codes they return, so one comparison covers both filter and
 * order. Rows are inserted with SQL and committed first, and the class under test then reads them.
 * Questions to the user are answered in advance through the scripted dialogs.
 */
#include "backoffice/empresa/ListaEmpresas.h"
#include "backoffice/pessoas/Aniversariantes.h"
#include "backoffice/pessoas/CadastrosSimples.h"
#include "tests/support/db/PessoasTeste.h"

#include <QSqlQuery>

namespace {

using pessoas::TCadastroSimples;
using pessoas::TTipoCadastro;

class Cadastros : public testsupport::PessoasTeste
{
protected:
    // Stores an active salesperson with commissions of 1.5 and 2, the values the search test later
    // expects as "1,50" and "2,00".
    void Vendedor(int codigo, const char* nome, int empresa = 1)
    {
        dados->Executa("INSERT INTO VENDEDORES (CODIGO, NOME, ATIVO, CMA, CMP, EMPRESA) VALUES (?, ?, 'S', 1.5, 2, ?)",
                       {codigo, nome, empresa});
        dados->Commit();
    }
    // No row gives an invalid value, which means false. The table name is put into the text
    // because a bound parameter can't stand for an identifier.
    bool Existe(const char* tabela, int codigo)
    {
        return dados->Valor(QStringLiteral("SELECT 1 FROM %1 WHERE CODIGO = ?").arg(QLatin1String(tabela)), {codigo}).isValid();
    }
};

// The delete: No asks nothing more; the supervisor's refusal keeps the row; a row named by a sale,
// a quote or a delivery is refused with the reason; otherwise it goes.
TEST_F(Cadastros, DeleteAsksFirstThenTheSupervisorAndRefusesRowsStillNamed)
{
    Vendedor(1, "ANA");
    Vendedor(2, "BRUNO");
    dados->Executa("INSERT INTO ENTREGADOR (CODIGO, NOME) VALUES (1, 'CARLOS')");
    // This one sale names both salesperson 2 and courier 1, so it blocks both deletions further
    // down.
    dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, FK_VENDEDOR, FK_ENTREGADOR) VALUES (900, 2, 1)");
    dados->Commit();
    TCadastroSimples v(*dados, TTipoCadastro::Vendedores);
    int supervisor = 0;
    // Builds the supervisor's answer and counts how often it is asked for. The answer is captured
    // by value because the returned function outlives the parameter.
    auto autorizar = [&](bool sim) {
        return [&supervisor, sim] {
            ++supervisor;
            return sim;
        };
    };

    dialogos->respostas = {0}; // No
    EXPECT_FALSE(v.Excluir(1, autorizar(true)));
    EXPECT_EQ(supervisor, 0);
    EXPECT_TRUE(Existe("VENDEDORES", 1));
    EXPECT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].titulo, QString::fromUtf8("Exclusão de Registro?"));

    dialogos->respostas = {1}; // Yes, the supervisor refuses
    EXPECT_FALSE(v.Excluir(1, autorizar(false)));
    EXPECT_EQ(supervisor, 1);
    EXPECT_TRUE(Existe("VENDEDORES", 1));

    // Clearing the list makes entry 0 the question and entry 1 the refusal with its reason.
    dialogos->registros.clear();
    dialogos->respostas = {1};
    EXPECT_FALSE(v.Excluir(2, autorizar(true)));
    EXPECT_TRUE(Existe("VENDEDORES", 2));
    ASSERT_EQ(dialogos->registros.size(), 2);
    EXPECT_EQ(dialogos->registros[1].texto, QString::fromUtf8("Não foi possível excluir o vendedor: há movimentações em seu nome."));
    EXPECT_EQ(dialogos->registros[1].detalhes, QStringList{"Registros em VENDAS_MASTER."});

    // A quote is enough to block salesperson 1. Once it is removed the same deletion succeeds, so
    // the quote was the only obstacle.
    dados->Executa("INSERT INTO ORCAMENTO (CODIGO, FKVENDEDOR) VALUES (901, 1)");
    dados->Commit();
    dialogos->respostas = {1};
    EXPECT_FALSE(v.Excluir(1, autorizar(true)));
    EXPECT_TRUE(Existe("VENDEDORES", 1));
    dados->Executa("DELETE FROM ORCAMENTO");
    dados->Commit();
    dialogos->respostas = {1};
    EXPECT_TRUE(v.Excluir(1, autorizar(true)));
    EXPECT_FALSE(Existe("VENDEDORES", 1));

    TCadastroSimples e(*dados, TTipoCadastro::Entregadores);
    dialogos->respostas = {1};
    EXPECT_FALSE(e.Excluir(1, autorizar(true)));
    EXPECT_TRUE(Existe("ENTREGADOR", 1));
    EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8("Não foi possível excluir o entregador: há movimentações em seu nome."));
}

// Searches: code equal, name from the start (couriers anywhere when the company searches by part),
// salespeople of the working company only, the typed text taken literally, the other columns
// neither filter nor order.
TEST_F(Cadastros, SearchByCodeAndNameOfTheWorkingCompany)
{
    Vendedor(1, "MARIA SOUZA");
    Vendedor(2, "ANA MARIA");
    // This one belongs to company 2 and must not appear in any result below.
    Vendedor(3, "MARCOS", 2);
    Vendedor(4, "MA%TA");
    TCadastroSimples v(*dados, TTipoCadastro::Vendedores);
    // Keeps the rows in the order they came, so that comparing the lists also checks the sorting.
    auto codigos = [](const TCadastroSimples& c) {
        QList<int> r;
        for (const auto& l : c.Linhas()) r << l.codigo;
        return r;
    };
    v.Pesquisa().Clicar(0);
    v.Localizar({});
    EXPECT_EQ(codigos(v), (QList<int>{1, 2, 4}));
    // A second click on the same column reverses the order.
    v.Pesquisa().Clicar(0); // descending
    v.Localizar({});
    EXPECT_EQ(codigos(v), (QList<int>{4, 2, 1}));
    v.Localizar("2");
    EXPECT_EQ(codigos(v), (QList<int>{2}));
    v.Pesquisa().Clicar(1);
    v.Localizar("ma");
    // Small letters match, and only from the start of the name, so ANA MARIA stays out. MA%TA
    // comes before MARIA SOUZA because the percent sign sorts before the letters.
    EXPECT_EQ(codigos(v), (QList<int>{4, 1}));
    v.Localizar("MA%");
    // The percent sign is searched as a character. As a wildcard it would have brought MARIA SOUZA
    // too.
    EXPECT_EQ(codigos(v), (QList<int>{4}));
    EXPECT_EQ(v.Linhas()[0].colunas, (QStringList{"4", "MA%TA", "S", "1,50", "2,00"}));
    v.Pesquisa().Clicar(3);
    v.Localizar("XYZ");
    // Column 3 can't be searched, so the text is ignored and all three rows of company 1 return.
    EXPECT_EQ(v.Linhas().size(), 3u);

    dados->Executa("INSERT INTO ENTREGADOR (CODIGO, NOME) VALUES (1, 'JOSE MARIA')");
    dados->Executa("INSERT INTO ENTREGADOR (CODIGO, NOME) VALUES (2, 'MARIANO')");
    dados->Commit();
    TCadastroSimples e(*dados, TTipoCadastro::Entregadores);
    e.Pesquisa().Clicar(1);
    e.Localizar("MARIA");
    EXPECT_EQ(codigos(e), (QList<int>{2}));
    // The same object finds more rows after this change, so the setting is read at each search and
    // not when the object is built.
    Empresa("PESQUISA_POR_PARTE", "S");
    e.Localizar("MARIA");
    EXPECT_EQ(codigos(e), (QList<int>{1, 2}));
}

TEST_F(Cadastros, NewRowsTakeTheNextCodeAndKeepTheCommissionsExact)
{
    Vendedor(7, "ANA");
    TCadastroSimples v(*dados, TTipoCadastro::Vendedores);
    pessoas::TRegistroCadastro r = v.Novo();
    // The highest code plus one is proposed, but nothing reserves it.
    EXPECT_EQ(r.codigo, 8);
    // Another back office saves first: the code is taken again when the row is written.
    Vendedor(8, "OUTRO");
    r.nome = " bia ";
    r.cma = *Currency::parse("3,333");
    r.cmp = *Currency::parse("0,1");
    ASSERT_TRUE(v.Salvar(r));
    // Code 8 was taken in the meantime, so saving moves to 9 and writes the new code back into the
    // caller's record.
    EXPECT_EQ(r.codigo, 9);
    const auto lido = v.Ler(9);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->nome, "BIA");
    // Commissions are kept with two decimal places: 3,333 comes back as 3,33.
    EXPECT_EQ(lido->cma, *Currency::parse("3,33"));
    EXPECT_EQ(lido->cmp, *Currency::parse("0,10"));
}

// Birthdays compared as (month, day) pairs, a period across the year's end included.
TEST_F(Cadastros, BirthdayPeriodsCompareMonthAndDayTogether)
{
    struct Caso
    {
        const char* de;
        const char* ate;
        QList<int> esperados;
    };
    // Several dates sit one day outside a period tested below: 19/03 and 11/04 around the first,
    // 14/12 and 16/01 around the one that crosses the year.
    const std::pair<int, const char*> nascidos[] = {{1, "1980-03-25"}, {2, "1975-04-05"}, {3, "1990-03-19"},
                                                    {4, "2000-04-11"}, {5, "1988-12-31"}, {6, "1999-01-02"},
                                                    {7, "1970-12-14"}, {8, "1993-01-16"}, {9, "1996-02-29"}};
    for (const auto& [codigo, data] : nascidos) {
        Pessoa(QStringLiteral("PESSOA %1").arg(codigo), {}, codigo);
        dados->Executa("UPDATE PESSOA SET DT_NASC = ? WHERE CODIGO = ?", {QDate::fromString(data, Qt::ISODate), codigo});
    }
    // A person without a birth date must stay out of every period.
    Pessoa("SEM DATA", {}, 10);
    dados->Commit();
    // When the start falls later in the year than the end, a date matches if it is on or after the
    // start or on or before the end. That is how 15/12 to 15/01 finds 31/12 and 02/01. The
    // birthday of 29/02 lies between 28/02 and 01/03 even though 2026 has no such day.
    const Caso casos[] = {
        {"20/03/2026", "10/04/2026", {1, 2}},
        {"15/12/2026", "15/01/2027", {5, 6}},
        {"01/03/2026", "31/03/2026", {1, 3}},
        {"28/02/2026", "01/03/2026", {9}},
        {"25/03/2026", "25/03/2026", {1}},
    };
    pessoas::TAniversariantes a(*dados);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.de) + " - " + c.ate);
        const QDate de = QDate::fromString(c.de, "dd/MM/yyyy"), ate = QDate::fromString(c.ate, "dd/MM/yyyy");
        a.Filtrar(de, ate, pessoas::TOrdemAniversario::Codigo);
        QList<int> achados;
        for (const QStringList& l : a.Linhas()) achados << l[0].toInt();
        EXPECT_EQ(achados, c.esperados);
        // The same cases go through the function that needs no database, so the query and the
        // function must agree on each person.
        for (const auto& [codigo, data] : nascidos)
            EXPECT_EQ(pessoas::TAniversariantes::NoPeriodo(QDate::fromString(data, Qt::ISODate), de, ate),
                      c.esperados.contains(codigo))
                << codigo;
    }
    // The default period: the last 180 days up to today.
    const auto [de, ate] = pessoas::TAniversariantes::PeriodoPadrao(QDate(2026, 12, 27));
    // From 30/06 to 27/12 there are 153 days up to 30/11 and 27 more, which makes 180.
    EXPECT_EQ(de, QDate(2026, 6, 30));
    EXPECT_EQ(ate, QDate(2026, 12, 27));
    a.Filtrar(de, ate, pessoas::TOrdemAniversario::Nome);
    EXPECT_EQ(a.Linhas().size(), 1u); // 14/12 only: 31/12 and 02/01 come after today
}

TEST_F(Cadastros, CompanyListSearchesAndOrdersByTheChosenColumn)
{
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, CIDADE) VALUES (2, 'ALFA LTDA', 'ZETA', "
                   "'22.333.444/0001-55', 'CAMPINAS')");
    // The company with code 0 must never be listed, not even by an empty search.
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA) VALUES (0, 'MODELO', 'MODELO')");
    dados->Commit();
    empresa::TListaEmpresas l(*dados);
    auto codigos = [&] {
        QList<int> r;
        for (const auto& x : l.Linhas()) r << x.codigo;
        return r;
    };
    l.Pesquisa().Clicar(0);
    l.Localizar({});
    EXPECT_EQ(codigos(), (QList<int>{1, 2}));
    l.Pesquisa().Clicar(1);
    l.Localizar({});
    EXPECT_EQ(codigos(), (QList<int>{1, 2})); // LOJA TESTE, ZETA
    l.Pesquisa().Clicar(2);
    l.Localizar({});
    EXPECT_EQ(codigos(), (QList<int>{2, 1})); // ALFA LTDA, LOJA TESTE LTDA
    l.Localizar("LOJA");
    EXPECT_EQ(codigos(), (QList<int>{1}));
    // The typed text is compared with the number as stored, dots included.
    l.Pesquisa().Clicar(4);
    l.Localizar("22.");
    EXPECT_EQ(codigos(), (QList<int>{2}));
}

} // namespace
