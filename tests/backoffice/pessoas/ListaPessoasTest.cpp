/*
 * Checks the list of persons from the query up to the screen: searching, filtering, ordering,
 * deleting and printing. Most tests work on TListaPessoas directly, set its role, status and
 * column, call Localizar and compare the codes of the rows. The keystroke test puts TBuscaPessoas
 * in front of the list, which runs searches in the background and hands over results through the
 * event loop. The last test opens the whole screen and follows its rows into the report. They
 * share five persons made by the fixture.
 */
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/pessoas/ListaPessoas.h"
#include "backoffice/pessoas/telas/FrmPessoas.h"
#include "common/ui/RelatorioListagem.h"
#include "tests/support/db/PessoasTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableWidget>
#include <QApplication>
#include <QKeyEvent>

namespace {

using testsupport::Digitar;
using testsupport::Tecla;

using pessoas::TListaPessoas;

class Lista : public testsupport::PessoasTeste
{
protected:
    void SetUp() override
    {
        PessoasTeste::SetUp();
        if (HasFatalFailure()) return;
        // Persons 1 to 4 stay active customers, while 5 becomes an inactive supplier below, so
        // each filter has something to leave out. "JOAO" starts one name and ends another, which
        // tells a search from the start from a search anywhere.
        Pessoa("CONSUMIDOR FINAL", "", 1);
        Pessoa("JOAO SILVA", "123.456.789-09", 2);
        Pessoa("MARIA JOAO", "987.654.321-00", 3);
        Pessoa("O'BRIEN IMPORTADORA", "11.222.333/0001-81", 4);
        Pessoa("OXB COMERCIO", "", 5);
        dados->Executa("UPDATE PESSOA SET ATIVO = 'N', FORN = 'S', CLI = 'N' WHERE CODIGO = 5");
        dados->Commit();
    }
    // Keeps the order of the rows, so comparing with a list checks the sorting as well as the
    // content.
    QList<int> codigos(TListaPessoas& l)
    {
        QList<int> r;
        for (const auto& x : l.Linhas()) r << x.codigo;
        return r;
    }
};

TEST_F(Lista, SearchesByColumnAndPartialSetting)
{
    struct Caso
    {
        const char* nome;
        const char* porParte;
        int coluna;
        const char* texto;
        QList<int> esperados;
    };
    // Columns are 0 for the code, 1 for the name and 3 for the document. "456" does occur inside
    // 123.456.789-09, so its empty result shows that the document ignores the partial setting. If
    // % or _ worked as wildcards, "O'B%" would find person 4 and "JO_O" would find persons 2 and
    // 3.
    const Caso casos[] = {
        {"name from the start", "N", 1, "JOAO", {2}},
        {"name anywhere", "S", 1, "JOAO", {2, 3}},
        {"CPF always from the start", "S", 3, "456", {}},
        {"CPF from the start", "S", 3, "123.4", {2}},
        {"code equal", "N", 0, "3", {3}},
        {"quote and percent are literal, from the start", "N", 1, "O'B%", {}},
        {"quote and percent are literal, anywhere", "S", 1, "O'B%", {}},
        {"underscore is literal", "S", 1, "JO_O", {}},
        {"the quote alone is a letter", "N", 1, "O'B", {4}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Empresa("PESQUISA_POR_PARTE", c.porParte);
        TListaPessoas l(*dados);
        // All roles and both statuses, so that only the text decides what is found.
        l.papel = TListaPessoas::kTodos;
        l.situacao = 2;
        l.Pesquisa().Clicar(c.coluna);
        EXPECT_NO_THROW(l.Localizar(c.texto));
        EXPECT_EQ(codigos(l), c.esperados);
    }
}

TEST_F(Lista, TabsFilterRolesAndStatusAndTitlesOrder)
{
    TListaPessoas l(*dados);
    // Nothing has been set yet, so this also fixes the defaults: customers, active, in ascending
    // order of code or name, which agree for these rows.
    l.Localizar("");
    EXPECT_EQ(codigos(l), (QList<int>{1, 2, 3, 4})); // active customers
    l.papel = 2;                                     // "Fornecedores"
    l.situacao = 1;                                  // "Inativos"
    l.Localizar("");
    EXPECT_EQ(codigos(l), QList<int>{5});
    l.papel = TListaPessoas::kTodos;
    l.situacao = 2;
    l.Pesquisa().Clicar(0);
    l.Pesquisa().Clicar(0); // the same title again: descending
    l.Localizar("");
    EXPECT_EQ(codigos(l), (QList<int>{5, 4, 3, 2, 1}));
    // The text is trimmed before it is shown: " jo " appears as "jo".
    EXPECT_EQ(l.ParametroRelatorio(" jo "), QString::fromUtf8("TIPO:Todos | SITUAÇÃO:Todos | FILTRO:jo | ORDENADO: Código"));
    // Every search binds its text: the statement holds no typed character.
    const auto q = TListaPessoas::MontarConsulta({1, true, true, "X' OR 1=1 --", 5, 2});
    // The typed text tries to close the quote and add a condition. It may travel only as a bound
    // value, never inside the SQL.
    EXPECT_FALSE(q.sql.contains("1=1"));
    EXPECT_TRUE(q.sql.contains("ORDER BY RAZAO ASC"));
}

TEST_F(Lista, TwentyQuickKeystrokesEndOnTheLastText)
{
    Empresa("PESQUISA_POR_PARTE", "S");
    TListaPessoas l(*dados);
    l.papel = TListaPessoas::kTodos;
    l.situacao = 2;
    l.Pesquisa().Clicar(1);
    pessoas::TBuscaPessoas busca(l);
    // The earlier the search, the longer it takes: they end in the reverse order.
    busca.AtrasoDaTarefa = [](int s) { return (20 - s) * 4; };
    // Numbers of the searches whose results were delivered, in order of delivery.
    QList<int> concluidas;
    busca.AoConcluir = [&](int s) { concluidas << s; };
    const QString texto = "MARIA JOAO TESTE 123456";
    // From the tenth keystroke on the text stays at its first ten characters, "MARIA JOAO". Search
    // 1 is delayed by (20 - 1) * 4 = 76 and search 20 by 0, so older results are ready last and
    // would overwrite the newest if they were not dropped.
    for (int i = 1; i <= 20; ++i) busca.Pesquisar(l.Parametros(texto.left(i <= 10 ? i : 10)));
    // The last keystroke: "MARIA JOAO" finds person 3 only.
    busca.Aguardar();
    QElapsedTimer t;
    t.start();
    while (concluidas.isEmpty() && t.elapsed() < 5000) QCoreApplication::processEvents();
    // One more round of events gives a late, outdated result the chance to show up before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(concluidas, QList<int>{20});
    EXPECT_EQ(codigos(l), QList<int>{3});
}

TEST_F(Lista, DeleteRefusesCodeOneReferencedPersonsAndWithoutTheSupervisor)
{
    TListaPessoas l(*dados);
    // Stands for a supervisor who authorises, so the refusals below come from the list's own
    // rules.
    const auto sim = [] { return true; };
    // Code 1.
    EXPECT_FALSE(l.Excluir(1, sim));
    EXPECT_TRUE(Textos().contains(QString::fromUtf8("Para o sistema funcionar de forma correta,\n"
                                                    "o cliente \"Consumidor Final\" não pode ser excluído!")));
    // A receivable names person 2.
    dados->Executa("INSERT INTO CRECEBER (CODIGO, FKCLIENTE, VALOR) VALUES (900, 2, 10)");
    dados->Commit();
    dialogos->registros.clear();
    EXPECT_FALSE(l.Excluir(2, sim));
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8("Esse cliente possui movimentações e não pode ser excluído!"));
    EXPECT_TRUE(dialogos->registros.last().detalhes.join(" ").contains("CRECEBER"));
    // Each table that names a person is checked.
    EXPECT_EQ(l.Referenciada(3), "");
    // Each entry is "TABLE.COLUMN". The loop inserts one row that names person 3, expects that
    // table to be reported, and deletes the row before the next turn, so an earlier table cannot
    // answer for a later one. COMPRA has a key with another name.
    for (const QString& r : TListaPessoas::Referencias()) {
        SCOPED_TRACE(r.toStdString());
        const QStringList t = r.split('.');
        const QString chave = t[0] == "COMPRA" ? "ID" : "CODIGO";
        dados->Executa(QString("INSERT INTO %1 (%3, %2) VALUES (9001, 3)").arg(t[0], t[1], chave));
        EXPECT_EQ(l.Referenciada(3), t[0]);
        dados->Executa(QString("DELETE FROM %1 WHERE %2 = 9001").arg(t[0], chave));
        dados->Commit();
    }
    // The supervisor refuses: nothing deleted; the question answered "Não": nothing asked of him.
    int pedidos = 0;
    EXPECT_FALSE(l.Excluir(3, [&] {
        ++pedidos;
        return false;
    }));
    // Answers the next question with "Não". The supervisor must not be called this time, so the
    // count stays at 1 from the first attempt.
    dialogos->respostas = {0};
    EXPECT_FALSE(l.Excluir(3, [&] {
        ++pedidos;
        return true;
    }));
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PESSOA WHERE CODIGO IN (1, 2, 3)").toInt(), 3);
    // Authorised: the person and its contacts go.
    dados->Executa("INSERT INTO PESSOA_CONTATO (CODIGO, FK_PESSOA, TITULO) VALUES (1, 3, 'LIGAR')");
    dados->Commit();
    EXPECT_TRUE(l.Excluir(3, sim));
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PESSOA WHERE CODIGO = 3").toInt(), 0);
    // The contacts have to go with the person, or they would point to a code that no longer
    // exists.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PESSOA_CONTATO WHERE FK_PESSOA = 3").toInt(), 0);
}

TEST_F(Lista, EmptyTableGetsTheDefaultConsumer)
{
    TListaPessoas l(*dados);
    EXPECT_FALSE(l.GaranteConsumidorFinal()); // persons present: nothing made
    // The function acts only on an empty table, so the fixture's persons are removed first.
    dados->Executa("DELETE FROM PESSOA");
    dados->Commit();
    ASSERT_TRUE(l.GaranteConsumidorFinal());
    QSqlQuery q = dados->Executa("SELECT CODIGO, RAZAO, FANTASIA, TIPO, CLI, ATIVO, CNPJ, ISENTO, UF, CODMUN FROM PESSOA");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), "CONSUMIDOR FINAL");
    EXPECT_EQ(q.value(2).toString(), "CONSUMIDOR FINAL");
    EXPECT_EQ(q.value(3).toString(), QString::fromUtf8("FÍSICA"));
    EXPECT_EQ(q.value(4).toString().trimmed() + q.value(5).toString().trimmed(), "SS");
    // The document is stored as a single blank, neither empty nor NULL.
    EXPECT_EQ(q.value(6).toString(), " ");
    EXPECT_EQ(q.value(7).toString(), "2");
    EXPECT_EQ(q.value(8).toString(), "SP");
    EXPECT_EQ(q.value(9).toInt(), 3550308);
    EXPECT_FALSE(q.next());
    // The row just made counts as a person, so a second call creates nothing.
    EXPECT_FALSE(l.GaranteConsumidorFinal());
    // The next person takes a code after it.
    EXPECT_GT(dados->Valor("SELECT GEN_ID(GEN_PESSOA_ID, 1) FROM RDB$DATABASE").toInt(), 1);
}

TEST_F(Lista, ListingPreviewsAndWritesAPdfWithTheListsRows)
{
    // The global connection is replaced for the length of the test and put back on its last line.
    TDados* anterior = Dados;
    Dados = dados.get();
    pessoas::TfrmPessoas f(*dados);
    f.show();
    f.Busca().Aguardar();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    // Aguardar waits for the background search, but the rows reach the grid only when events are
    // processed, so both are repeated until rows appear or five seconds pass.
    while (f.Tela().Linhas() == 0 && t.elapsed() < 5000) {
        f.Busca().Aguardar();
        QCoreApplication::processEvents();
    }
    // The screen opens on active customers, which leaves out person 5.
    ASSERT_EQ(f.Tela().Linhas(), 4);
    EXPECT_EQ(f.Tela().DBGrid1->item(0, 0)->text(), "4"); // by code, descending
    auto r = f.Relatorio();
    const TRelatorioListagem l = r->Montar();
    ASSERT_EQ(l.linhas.size(), 4);
    // The report must follow the grid's order: person 4 comes first, and column 1 is the name.
    EXPECT_EQ(l.linhas[0][1], "O'BRIEN IMPORTADORA");
    EXPECT_TRUE(r->Variavel("PARAMETRO").startsWith("TIPO:Clientes | "));
    ASSERT_TRUE(r->Conjunto("frxDBEmpresa"));
    EXPECT_EQ(r->Conjunto("frxDBEmpresa")->Valor(0, "RAZAO"), "LOJA TESTE LTDA");
    const QString pdf = pasta.filePath("RelPessoas.pdf");
    ASSERT_TRUE(r->GerarPdf(pdf));
    QFile arquivo(pdf);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.read(5) == "%PDF-");

    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    // Answers the preview dialog from the script, since a modal window would otherwise wait for a
    // user.
    janelas->Ao<QPrintPreviewDialog>([](QPrintPreviewDialog&) { return int(QDialog::Accepted); });
    Tecla(f.Tela().edtLocalizar, Qt::Key_F4);
    EXPECT_EQ(janelas->exibidas, QStringList{"QPrintPreviewDialog"});
    // An empty list prints nothing.
    f.tsSituacao->setCurrentIndex(1); // "Inativos" customers: none
    t.restart();
    // The old rows stay until the new search is delivered, so this waits for the grid to become
    // empty before printing again.
    while (f.Tela().Linhas() != 0 && t.elapsed() < 5000) {
        f.Busca().Aguardar();
        QCoreApplication::processEvents();
    }
    Tecla(f.Tela().edtLocalizar, Qt::Key_F4);
    // Still the single preview from before: with no rows, F4 shows a message instead of opening a
    // second one.
    EXPECT_EQ(janelas->exibidas.size(), 1);
    EXPECT_TRUE(Textos().contains(QString::fromUtf8("Informações não encontradas!")));
    Dados = anterior;
}

} // namespace
