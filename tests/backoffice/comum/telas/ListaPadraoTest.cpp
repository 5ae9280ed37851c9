/*
 * Covers the standard search list and the painted report. The list turns title clicks into a
 * column, an order and a call to AoPesquisar, and handles the keys pressed in its search box. The
 * report gathers named datasets and variables, lays them out with Montar, and sends the result to
 * a PDF or to a preview. The list tests need no database; the report reads its company from one.
 */
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "common/ui/RelatorioListagem.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QApplication>
#include <QKeyEvent>

namespace {

using testsupport::Digitar;
using testsupport::Tecla;

// One column of each kind of search: by code, by any part of the text and by its beginning.
QVector<TColunaPesquisa> colunas()
{
    return {{QStringLiteral("Código"), QStringLiteral("CODIGO"), TTipoPesquisa::Codigo, {}},
            {QStringLiteral("Nome"), QStringLiteral("RAZAO"), TTipoPesquisa::Parte, {}},
            {QStringLiteral("UF"), QStringLiteral("UF"), TTipoPesquisa::Inicio, {}}};
}

struct Lista : ::testing::Test
{
    TPesquisaLista pesquisa{colunas()};
    // Built over pesquisa, which therefore has to be declared first; the order chosen by a click
    // is read from there.
    TListaPadrao lista{pesquisa};
    int buscas = 0;
    // Only counts the searches, so the list is tested without running a query.
    void SetUp() override { lista.AoPesquisar = [this] { ++buscas; }; }
    QString titulo(int c) { return lista.DBGrid1->horizontalHeaderItem(c)->text(); }
    bool negrito(int c) { return lista.DBGrid1->horizontalHeaderItem(c)->font().bold(); }
};

TEST_F(Lista, TitleClickChoosesColumnAndSecondClickReversesTheOrder)
{
    lista.edtLocalizar->setText("ABC");
    // Starts the count again, so that anything the text above set off is not counted with the
    // click.
    buscas = 0;
    lista.Clicar(1);
    EXPECT_EQ(titulo(1), ">>Nome");
    EXPECT_TRUE(negrito(1));
    EXPECT_EQ(titulo(0), "Código");
    EXPECT_FALSE(negrito(0));
    EXPECT_EQ(lista.grpLocalizar->title(), "F6 | Localizar <<Nome>>");
    EXPECT_TRUE(lista.edtLocalizar->text().isEmpty());
    // The click also empties the box, yet the whole action asks for one search only.
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(pesquisa.Ordem(), "ORDER BY RAZAO ASC");
    lista.Clicar(1);
    EXPECT_EQ(pesquisa.Ordem(), "ORDER BY RAZAO DESC");
    lista.Clicar(2);
    // Another column starts again ascending and does not inherit the DESC of the previous one.
    EXPECT_EQ(pesquisa.Ordem(), "ORDER BY UF ASC");
}

TEST_F(Lista, CodeColumnTakesDigitsOnlyAndTheBoxKeepsUpperCaseUpTo35)
{
    lista.Clicar(0);
    lista.show();
    Digitar(lista.edtLocalizar, "12a3");
    // The letter is dropped and the digits around it are kept, because the chosen column is
    // searched by code.
    EXPECT_EQ(lista.edtLocalizar->text(), "123");
    lista.Clicar(1);
    Digitar(lista.edtLocalizar, "joão 7");
    EXPECT_EQ(lista.edtLocalizar->text(), "JOÃO 7");
    EXPECT_EQ(lista.edtLocalizar->maxLength(), 35);
}

TEST_F(Lista, NewAndAlterFollowTheRightsAndTheirKeys)
{
    int novos = 0, alterados = 0;
    lista.AdicionarNovoAlterar([&] { ++novos; }, [&] { ++alterados; });
    // isVisible() is true only when the parent window is shown as well, so without this the button
    // checks would fail even with the right granted.
    lista.show();
    const struct
    {
        bool incluir, alterar;
    } casos[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    // Covers the four combinations of the two rights, applied in turn to the same window, so a
    // right must also be able to come back after being withdrawn.
    for (const auto& c : casos) {
        TDireitosTela d;
        d.incluir = c.incluir;
        d.alterar = c.alterar;
        lista.AplicarDireitos(d);
        EXPECT_EQ(lista.btnNovo->isVisible(), c.incluir);
        EXPECT_EQ(lista.btnAlterar->isVisible(), c.alterar);
        novos = alterados = 0;
        // The keys go to the search box, where the user is typing. Without the right the key does
        // nothing, just as its button is hidden.
        Tecla(lista.edtLocalizar, Qt::Key_F2);
        Tecla(lista.edtLocalizar, Qt::Key_F3);
        EXPECT_EQ(novos, c.incluir ? 1 : 0);
        EXPECT_EQ(alterados, c.alterar ? 1 : 0);
    }
}

TEST_F(Lista, RowsFillTheGridAndUpDownInTheBoxMoveTheCurrentRow)
{
    lista.Preencher({{"1", "ANA", "SP"}, {"2", "BIA", "RJ"}, {"3", "CAIO", "MG"}});
    lista.show();
    EXPECT_EQ(lista.Linhas(), 3);
    // The first row is current after filling, so two Down keys reach index 2, the last one.
    EXPECT_EQ(lista.LinhaAtual(), 0);
    Tecla(lista.edtLocalizar, Qt::Key_Down);
    Tecla(lista.edtLocalizar, Qt::Key_Down);
    EXPECT_EQ(lista.LinhaAtual(), 2);
    EXPECT_EQ(lista.DBGrid1->item(1, 1)->text(), "BIA");
    // Filling replaces the rows and does not add to them, so an empty list clears the grid.
    lista.Preencher({});
    EXPECT_EQ(lista.Linhas(), 0);
}

class Relatorio : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ) VALUES (1, 'LOJA DO TESTE', '11.222.333/0001-81')");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
    }
    // The report refers to the fixture's dados, so it must not outlive the test that asked for it.
    std::unique_ptr<TRelatorioPintado> montar()
    {
        auto p = std::make_unique<TRelatorioPintado>(*dados, "RelPessoas");
        TRelatorioPintado& r = *p;
        r.DefinirConjunto("frxDBClientes", {{"CODIGO", "RAZAO", "UF"}, {{"1", "ANA", "SP"}, {"2", "BIA", "RJ"}}});
        r.DefinirVariavel("PARAMETRO", "TIPO:Clientes | SITUAÇÃO:Ativos");
        r.titulo = "RELAÇÃO DE PESSOAS";
        r.conjuntoPrincipal = "frxDBClientes";
        // UF comes before RAZAO here but after it in the dataset, so values must be found by field
        // name: the second row prints as 2, RJ, BIA. The true on CODIGO aligns it to the right,
        // which Montar reports as column 0 in direita.
        r.colunas = {{"CODIGO", "Código", 20, true}, {"UF", "UF", 90}, {"RAZAO", "Nome", 130}};
        r.variaveisNoCabecalho = {"PARAMETRO"};
        return p;
    }
};

TEST_F(Relatorio, DatasetsAndVariablesFeedTheLayout)
{
    auto p = montar();
    TRelatorioPintado& r = *p;
    const TRelatorioListagem l = r.Montar();
    EXPECT_EQ(l.cabecalho, (QStringList{"Código", "UF", "Nome"}));
    ASSERT_EQ(l.linhas.size(), 2);
    EXPECT_EQ(l.linhas[1], (QStringList{"2", "RJ", "BIA"}));
    EXPECT_EQ(l.parametros, QStringList{"TIPO:Clientes | SITUAÇÃO:Ativos"});
    EXPECT_EQ(l.direita, QVector<int>{0});
    EXPECT_EQ(r.Conjunto("frxDBClientes")->Valor(0, "RAZAO"), "ANA");
    // An unknown dataset name gives a null pointer, so callers have to test it before use.
    EXPECT_EQ(r.Conjunto("outro"), nullptr);
}

TEST_F(Relatorio, WritesAPdfAndPreviewsButNothingWithoutRows)
{
    auto p = montar();
    TRelatorioPintado& r = *p;
    const QString pdf = pasta.filePath("pessoas.pdf");
    ASSERT_TRUE(r.GerarPdf(pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first five bytes of a PDF file, enough to tell real output from an empty file.
    EXPECT_TRUE(f.read(5) == "%PDF-");

    testsupport::JanelasRoteiro* janelas = nullptr;
    // Sets janelas through the reference; troca is held so that the scripted windows stay
    // installed during the preview.
    auto troca = testsupport::InstalarJanelas(janelas);
    int paginas = 0;
    // Stands in for the user in the preview: it asks for painting on a printer that writes to a
    // file, so the page drawing really runs without a screen or a printer.
    janelas->Ao<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pasta.filePath("previa.pdf"));
        emit d.paintRequested(&p);
        // A mark that painting came back, not a count of pages.
        paginas = 1;
        return int(QDialog::Accepted);
    });
    r.Visualizar(nullptr);
    EXPECT_EQ(janelas->exibidas, QStringList{"QPrintPreviewDialog"});
    EXPECT_EQ(paginas, 1);

    // The same name replaces the earlier dataset, now with no rows, and GerarPdf answers false.
    r.DefinirConjunto("frxDBClientes", {{"CODIGO"}, {}});
    EXPECT_FALSE(r.GerarPdf(pasta.filePath("vazio.pdf")));
}

} // namespace
