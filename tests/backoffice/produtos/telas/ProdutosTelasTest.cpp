/*
 * Drives the product list, the group and unit registries, the product look-up, the product form
 * and the code tables as a user would, by sending key events and header clicks, then checks
 * widgets and database rows. The fixture seeds one company, two groups, three products and user 1
 * with rights on four menus, and swaps the window and access services for scripted ones that
 * record what the screens ask for. Tests therefore set their scripted answers before the key that
 * needs them. The global `Dados` must point at the test database while a screen is alive.
 */
#include "backoffice/produtos/telas/FrmCadProduto.h"
#include "backoffice/produtos/telas/FrmPesquisaProduto.h"
#include "backoffice/produtos/telas/FrmProdutos.h"
#include "backoffice/produtos/telas/FrmRegistros.h"
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// A key pressed and released on `w` (unhandled keys go on to its parents, as typed).
void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    // `sendEvent` delivers synchronously, so the event can live on the stack and the handlers have
    // finished when the call returns; callers can assert straight away.
    QKeyEvent p(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, k, m);
    QApplication::sendEvent(w, &r);
}

// Characters typed one by one (validators and upper-casing see each).
void digitar(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        // Qt's codes for letter keys are those of the capital letters, while the text keeps the
        // typed case: "k" goes out as Key_K with text "k", which leaves any upper-casing to the
        // widget.
        const int k = c.toUpper().unicode();
        QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &p);
        QKeyEvent r(QEvent::KeyRelease, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &r);
    }
}

class ProdutosTelas : public testsupport::BancoTeste
{
protected:
    std::unique_ptr<TDMEstoque> estoque;
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Holds the replacement of the window service; emplaced in SetUp and reset in TearDown, so its
    // lifetime is that of one test.
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;

    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        // The install call fills in `janelas`, which is null until then; the tests read the
        // windows shown through it.
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, CRT, CFOP, CSOSN, CST_SAIDA, PESQUISA_POR_PARTE) "
             "VALUES (1, 'Loja', 'LOJA', 'SP', 1, '5102', '102', '49', 'N')");
        exec("INSERT INTO GRUPO (CODIGO, DESCRICAO, BAL_CHECK) VALUES (1, 'BEBIDAS', 'N')");
        exec("INSERT INTO GRUPO (CODIGO, DESCRICAO, BAL_CHECK) VALUES (12, 'FRIOS', 'S')");
        exec("INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (1, 'NESTLE')");
        exec("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('UN', 'UNIDADE')");
        // Gives CAFE 10, CAFE 11 and CAFE 12 with barcodes 7891010 to 7891012. All three use group
        // 1 and unit UN, which the unit deletion test depends on.
        for (int c : {10, 11, 12})
            exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, ATIVO, EMPRESA, GRUPO, UNIDADE, PR_VENDA) "
                 "VALUES (?, ?, ?, 'S', 1, 1, 'UN', 5)",
                 {c, QStringLiteral("CAFE %1").arg(c), QStringLiteral("78910%1").arg(c)});
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (1, 'CAIXA')");
        int tela = 900;
        for (const char* t : {"MnProdutos", "MnGrupo", "MnMarca", "MnUnidades"}) {
            // `++tela` runs before the second insert reads `tela`, so the screen and its
            // permission share a code: 901 for MnProdutos up to 904 for MnUnidades.
            exec("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (?, ?, ?)", {++tela, t, t});
            exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                 "VALUES (1, ?, 'S', 'S', 'S', 'S')",
                 {tela});
        }
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        TfrmRegistroSimples::Registrar();
        TfrmPesquisaProduto::Registrar();
    }
    void TearDown() override
    {
        // Goes before the base TearDown because it was built on the raw pointer of `dados`.
        estoque.reset();
        trocaAcesso.reset();
        trocaJanelas.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    static QString titulo(QTableView* g, int s) { return g->model()->headerData(s, Qt::Horizontal).toString(); }
};

TEST_F(ProdutosTelas, ListaObedeceOsDireitosNasTeclasENosBotoes)
{
    for (bool comDireito : {true, false}) {
        // Without a WHERE clause this changes the rights on all four screens; VISUALIZAR stays
        // 'S', so the list can still be opened in the pass without rights.
        exec("UPDATE PEMISSOES SET INCLUIR = ?, EDITAR = ?", {comDireito ? "S" : "N", comDireito ? "S" : "N"});
        dados->Commit();
        // The scripted services accumulate over the whole test, so both counters start again in
        // each pass.
        janelas->exibidas.clear();
        acesso->autorizacoes = 0;
        TfrmProdutos f(*dados, estoque.get());
        f.show();
        EXPECT_EQ(dados->aMenu, "MnProdutos");
        EXPECT_EQ(f.btnNovo->isVisible(), comDireito);
        EXPECT_EQ(f.btnAlterar->isVisible(), comDireito);
        f.edtLoc->setText("CAFE");
        f.Localizar();
        ASSERT_EQ(f.Lista().Linhas().size(), size_t(3));
        // F3 and F8 act on the current row, so one is chosen first.
        f.DBGrid1->setCurrentIndex(f.Modelo().index(1, 9));
        tecla(&f, Qt::Key_F2);
        tecla(&f, Qt::Key_F3);
        // With the rights, F2 and F3 open the form once each, giving 2; without them neither key
        // opens it. F8 then brings the totals to 3 and 1.
        const int cadastros = int(janelas->exibidas.count("TFrmCadProduto"));
        EXPECT_EQ(cadastros, comDireito ? 2 : 0);
        EXPECT_EQ(acesso->autorizacoes, comDireito ? 1 : 0); // Edit asks the supervisor
        // F8 needs the view right only, and the supervisor.
        tecla(&f, Qt::Key_F8);
        EXPECT_EQ(int(janelas->exibidas.count("TFrmCadProduto")), cadastros + 1);
        f.close();
    }
}

TEST_F(ProdutosTelas, TitulosDaGradeEscolhemOModoEAOrdem)
{
    TfrmProdutos f(*dados, estoque.get());
    f.show();
    EXPECT_TRUE(f.Lista().Linhas().empty()); // shown empty until a search
    auto* h = f.DBGrid1->horizontalHeader();
    // Repeated clicks on the same title flip the order: ascending puts 10 first, the second click
    // puts 12 first and the third returns to 10.
    for (const char* primeiro : {"10", "12", "10"}) {
        emit h->sectionClicked(9);
        ASSERT_FALSE(f.Lista().Linhas().empty());
        EXPECT_EQ(QString::number(f.Lista().Linhas().front().codigo), QString::fromLatin1(primeiro));
    }
    EXPECT_EQ(f.grpLocalizar->title(), u("F6 | Localizar <<Descrição>>"));
    EXPECT_EQ(titulo(f.DBGrid1, 9), u(">>Descrição"));
    // Clicking another title moves the ">>" mark to it and also switches the search tab, so tab
    // and title stay in step.
    emit h->sectionClicked(7);
    EXPECT_EQ(f.TabSet1->currentIndex(), 1);
    EXPECT_EQ(titulo(f.DBGrid1, 7), u(">>Cód. Barras"));
    EXPECT_EQ(titulo(f.DBGrid1, 9), u("Descrição"));
    // A code that is no number: the error, and the list stays.
    f.TabSet1->setCurrentIndex(0);
    f.edtLoc->setText("ABC");
    // Cleared so that the size of 1 below counts only the message from this search.
    dialogos->registros.clear();
    f.Localizar();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_TRUE(dialogos->registros[0].texto.contains("ABC"));
    // The listing of the last search to PDF.
    f.edtLoc->setText("11");
    f.Localizar();
    QTemporaryDir d;
    EXPECT_TRUE(f.GerarRelatorio(d.filePath("estoque.pdf")));
    EXPECT_GT(QFileInfo(d.filePath("estoque.pdf")).size(), 500);
}

TEST_F(ProdutosTelas, RegistroDeGruposIgnoraLetrasNoCodigoEGravaComMensagens)
{
    dados->aMenu = "MnGrupo";
    TfrmGrupo g(*dados);
    g.show();
    EXPECT_EQ(g.windowTitle(), "Grupos");
    EXPECT_EQ(g.grpLocalizar->title(), u("F6 | Localizar <<Código>>"));
    EXPECT_EQ(g.DBGrid1->rowCount(), 2);
    // The letter is dropped and "12" remains; the list has already narrowed from two groups to one
    // without Enter.
    digitar(g.edtLocalizar, "1a2");
    EXPECT_EQ(g.edtLocalizar->text(), "12");
    ASSERT_EQ(g.DBGrid1->rowCount(), 1);
    EXPECT_EQ(g.DBGrid1->item(0, 1)->text(), "FRIOS");
    // A new group with a blank name.
    tecla(&g, Qt::Key_F2);
    ASSERT_EQ(g.pcPrincipal->currentIndex(), 1);
    // The refused save must leave the edit page (1) open; only the successful one below returns to
    // the list page (0).
    tecla(&g, Qt::Key_F5);
    EXPECT_EQ(dialogos->registros.back().texto, u("Digite o Descrição!"));
    EXPECT_EQ(g.pcPrincipal->currentIndex(), 1);
    // Given in lower case and looked up in capitals below, so the stored name must have been
    // upper-cased.
    g.edtNome->setText("laticinios");
    tecla(&g, Qt::Key_F5);
    EXPECT_EQ(g.pcPrincipal->currentIndex(), 0);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM GRUPO WHERE DESCRICAO = 'LATICINIOS'").toInt(), 1);
    // Accepting the dialog publishes the code in the "codigo" property, which is how a caller
    // learns the choice.
    g.done(QDialog::Accepted);
    EXPECT_EQ(g.property("codigo").toString(), g.Registro().CodigoGravado());
    QTemporaryDir d;
    EXPECT_TRUE(g.GerarListagem(d.filePath("grupos.pdf")));
}

TEST_F(ProdutosTelas, UnidadesCtrlDelRecusaUnidadeEmUso)
{
    exec("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('KG', 'QUILO')");
    dados->Commit();
    dados->aMenu = "MnUnidades";
    TfrmUnidade un(*dados);
    un.show();
    digitar(un.edtLocalizar, "kg");
    EXPECT_EQ(un.edtLocalizar->text(), "KG");
    ASSERT_EQ(un.DBGrid1->rowCount(), 1);
    // The search for "kg" left only KG listed; clearing it brings UN back so the loop can select
    // it.
    un.edtLocalizar->clear();
    for (int i = 0; i < un.DBGrid1->rowCount(); ++i)
        if (un.DBGrid1->item(i, 0)->text() == "UN") un.DBGrid1->setCurrentCell(i, 0);
    // Queued before the key, since the question is asked while the key event is still being
    // handled.
    dialogos->respostas = {1}; // "Sim"
    tecla(un.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    // Even after "Sim" both units remain, because the seeded products use UN.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM UNIDADE").toInt(), 2);
    EXPECT_TRUE(dialogos->registros.back().texto.contains(u("não pode ser excluída")));
}

TEST_F(ProdutosTelas, DialogoDePesquisaColunaPresetEscEFechar)
{
    TfrmPesquisaProduto p(*dados);
    // The search column and text are set before `show`, which applies them: column 2 is the
    // description and "CAFE 1" matches all three products.
    p.idx = 2;
    p.edtLocalizar->setText("CAFE 1");
    // A non-zero start value, so the 0 after Esc proves the dialog reset it.
    dados->vCodProduto = 5;
    janelas->Outras = [](QDialog& d) {
        d.show();
        return int(QDialog::Rejected);
    };
    p.show();
    EXPECT_EQ(p.grpLocalizar->title(), u("F5 | Localizar <<Descrição>>"));
    EXPECT_EQ(p.DBGrid1->model()->headerData(2, Qt::Horizontal).toString(), u(">>Descrição"));
    EXPECT_EQ(p.DBGrid1->rowCount(), 3);
    // Esc after moving the cursor: nothing chosen.
    tecla(p.DBGrid1, Qt::Key_Down);
    tecla(&p, Qt::Key_Escape);
    EXPECT_EQ(dados->vCodProduto, 0);
    EXPECT_FALSE(p.Escolhido().has_value());
    // Enter chooses; the close box answers nothing again.
    TfrmPesquisaProduto q(*dados);
    q.show();
    digitar(q.edtLocalizar, "1");
    tecla(q.edtLocalizar, Qt::Key_Return);
    EXPECT_EQ(dados->vCodProduto, 10);
    TfrmPesquisaProduto r(*dados);
    r.show();
    // The previous dialog left 10 in `vCodProduto`; closing without a choice must bring it back to
    // 0.
    r.close();
    EXPECT_EQ(dados->vCodProduto, 0);
}

TEST_F(ProdutosTelas, CadastroDeProdutoTomaOGrupoNovoEAbreAsTabelas)
{
    TFrmCadProduto f(*dados, estoque.get());
    ASSERT_TRUE(f.Abrir(0));
    // F2 in the group look-up: the registry, answered by choosing group 12 (weighed goods).
    janelas->Ao<TfrmGrupo>([](TfrmGrupo& g) {
        // Stands in for the user: selects the row of group 12 and accepts, so the form receives
        // the code as from a real choice.
        g.show();
        for (int i = 0; i < g.DBGrid1->rowCount(); ++i)
            if (g.DBGrid1->item(i, 0)->text() == "12") g.DBGrid1->setCurrentCell(i, 0);
        g.done(QDialog::Accepted);
        return int(QDialog::Accepted);
    });
    f.show();
    f.cbGrupo->setFocus();
    tecla(f.cbGrupo, Qt::Key_F2);
    EXPECT_EQ(janelas->exibidas.count("TfrmGrupo"), 1);
    EXPECT_EQ(f.Cadastro().Linha().Inteiro("GRUPO"), 12);
    // Group 12 was seeded with BAL_CHECK 'S', and taking the group carries that over to the
    // product; group 1 has 'N'.
    EXPECT_EQ(f.Cadastro().Linha().Texto("PRODUTO_PESADO"), "S");
    // F2 in the ICMS CST: the code tables.
    f.findChild<QLineEdit*>("edtCSTICMS")->setFocus();
    tecla(f.findChild<QLineEdit*>("edtCSTICMS"), Qt::Key_F2);
    EXPECT_EQ(janelas->exibidas.count("TFrmTabela"), 1);
    f.Cadastro().Fechar();
}

TEST_F(ProdutosTelas, TabelasDeCodigos)
{
    const QStringList linhas = TFrmTabela::Texto().split('\n');
    QStringList titulos;
    // Keeps the part before the first " - ", so "TABELA A - ORIGEM DA MERCADORIA" becomes "TABELA
    // A". The comparison fixes both the order and the number of tables.
    for (const QString& l : linhas)
        if (l.startsWith("TABELA ")) titulos << l.section(" - ", 0, 0);
    EXPECT_EQ(titulos, (QStringList{"TABELA A", "TABELA B", "TABELA C", "TABELA D", "TABELA E"}));
    EXPECT_TRUE(linhas.contains("TABELA A - ORIGEM DA MERCADORIA"));
    EXPECT_TRUE(linhas.contains(u("61 - Tributação monofásica sobre combustíveis cobrada anteriormente")));
    EXPECT_TRUE(linhas.contains(u("830 - Exclusão de base de cálculo")));
    EXPECT_EQ(linhas.at(1), QString()); // a blank line under each title
}

} // namespace
