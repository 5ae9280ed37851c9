// The service list "Lista de Serviços" and the IBS/CBS classification table "Manutenção de
// Classtrib" offscreen: the list of LC 116 items the database comes with, the whole-code search, a
// new item with its typed code, the refusals, the rights; the classification grid's own transaction
// (Esc + No keeps the posted edit pending, Esc + Yes commits, the window button rolls back), the
// refused values and the legal-text address.
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmLCP.h"
#include "backoffice/fiscalfiles/taxtables/telas/Frmibs.h"
#include "tests/support/AbridorRegistra.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

using tabelasfiscais::TCadastroClassTrib;
using tabelasfiscais::TCadastroLCP;

namespace {

// Drives two windows offscreen through their widgets and keys, then reads the tables to see what
// was really stored. SetUp creates user 1 and gives rights on both screens, and a test that needs
// fewer rights calls direitos again before building its window. Message boxes are answered from
// dialogos->respostas, which must be filled before the key or click that opens the question; the
// texts shown are read from dialogos->registros. The service list saves each item on its own,
// while the classification grid first posts edits in a transaction of its own and commits them on
// leaving, so its tests compare what the grid shows with what nomeClasse can see.
class TabelasServicoTest : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) VALUES (1, 'ana', 'x', 'N')");
        dados->Commit();
        // Makes user 1 the current one, the same user the permission rows below are written for.
        dados->idUsuario = 1;
        // The menu item's row, as the program registers it at start.
        dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) SELECT COALESCE(MAX(CODIGO), 0) + 1, "
                       "'abelaClassificacaoFiscal1', 'Tabela Classificacao Fiscal', 1, 6, 'S' FROM TELAS "
                       "HAVING NOT EXISTS(SELECT 1 FROM TELAS WHERE TELA = 'abelaClassificacaoFiscal1')");
        dados->Commit();
        // The rights come after the TELAS row is in place, because direitos copies the screen code
        // from that table and would insert nothing for a screen it does not find.
        direitos("MnLCP", "S", "S");
        direitos("abelaClassificacaoFiscal1", "S", "S");
    }
    // Replaces the user's rights on one screen: the old row is deleted first, so a second call in
    // a test overrides SetUp instead of adding to it. The parameters are incluir then editar, but
    // the INSERT lists EDITAR before INCLUIR, which is why the bound values are in the other
    // order. The remaining rights stay at S.
    void direitos(const char* tela, const char* incluir, const char* editar)
    {
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1 AND FKTELA IN (SELECT CODIGO FROM TELAS WHERE TELA = ?)",
                       {tela});
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 1, CODIGO, 'S', ?, ?, 'S', 'S' FROM TELAS WHERE TELA = ?",
                       {editar, incluir, tela});
        dados->Commit();
    }
    // sendEvent delivers the key directly and returns once it is handled, so the widget needs no
    // focus and the result can be checked on the next line.
    void tecla(QWidget* w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QStringList codigosDaGrade(TfrmLCP& f)
    {
        QStringList r;
        for (int i = 0; i < f.Tela().DBGrid1->rowCount(); ++i) r << f.Tela().DBGrid1->item(i, 0)->text();
        return r;
    }
    // Reads through the test's own connection and therefore shows what the window has committed,
    // not what it has merely posted. The pending-edit test is built on that difference.
    QString nomeClasse(const QString& codigo)
    {
        dados->Commit(); // a fresh look at what others committed
        return dados->Valor("SELECT NOME_CCLASSTRIB FROM CCLASSTRIB_OFICIAL WHERE CCLASSTRIB = ?", {codigo}).toString();
    }
};

TEST_F(TabelasServicoTest, ServiceListComesWithTheDatabaseInDottedCodes)
{
    // A lower bound and not an exact total, so adding items to the list does not break the test.
    EXPECT_GT(dados->Valor("SELECT COUNT(*) FROM NFSE_LCP").toInt(), 200);
    EXPECT_EQ(dados->Valor("SELECT ATIVO FROM NFSE_LCP WHERE CODIGO = '03.01'").toString(), "N"); // vetoed
    // CHAR_LENGTH counts characters, not bytes, so accented letters count as one each.
    EXPECT_EQ(dados->Valor("SELECT MAX(CHAR_LENGTH(DESCRICAO)) FROM NFSE_LCP").toInt() <= 100, true);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM NFSE_LCP WHERE CODIGO = '01'").toInt(), 0); // groups are not items
}

TEST_F(TabelasServicoTest, SearchByWholeCodeOrDescriptionStart)
{
    TfrmLCP f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Lista de Serviços");
    // Column 0 looks for the whole code, so "01.0" and "01" find nothing although "01.01" exists.
    // Column 1 matches the start of the description.
    struct
    {
        int coluna;
        const char* texto;
        QStringList esperados;
    } casos[] = {
        {0, "01.01", {"01.01"}},
        {0, "01.0", {}},
        {0, "01", {}},
        {1, "ANÁLISE E DESENV", {"01.01"}},
        {1, "desenvolvimento", {}}, // the start of the text, not anywhere
    };
    for (const auto& c : casos) {
        // The column is chosen before the text is set, because setting the text already runs the
        // search and the grid is read right after it.
        if (f.Tela().Pesquisa().Coluna() != c.coluna) f.Tela().Clicar(c.coluna);
        f.Tela().edtLocalizar->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(codigosDaGrade(f), c.esperados) << c.texto;
    }
    // A code that no item has empties the grid, which is the state in which printing must be
    // refused with kVazio.
    f.Tela().edtLocalizar->setText("77.77");
    ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 0);
    f.btnImprimir->click();
    EXPECT_EQ(dialogos->registros.last().texto, TCadastroLCP::kVazio);
}

TEST_F(TabelasServicoTest, NewItemWithTypedCodeAndRefusals)
{
    TfrmLCP f(*dados);
    f.show();
    tecla(f.Tela().edtLocalizar, Qt::Key_F2);
    ASSERT_TRUE(f.EmCadastro());
    EXPECT_FALSE(f.edtCodigo->isReadOnly());
    EXPECT_TRUE(f.chkAtivo->isChecked());

    struct
    {
        const char* codigo;
        const char* nome;
        const char* mensagem;
    } recusas[] = {
        {"50.01", "   ", TCadastroLCP::kSemDescricao},
        {"", "Serviço novo", TCadastroLCP::kSemCodigo},
        {"01.01", "Duplicado", TCadastroLCP::kCodigoExiste},
        {"5.0.1.1.1", "Mal formado", TCadastroLCP::kCodigoInvalido},
    };
    for (const auto& r : recusas) {
        f.edtCodigo->setText(r.codigo);
        f.edtNome->setText(QString::fromUtf8(r.nome));
        tecla(f.edtNome, Qt::Key_F5);
        // The form stays open after a refusal, so the next case can simply overwrite both fields.
        EXPECT_TRUE(f.EmCadastro()) << r.codigo;
        EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8(r.mensagem)) << r.codigo;
    }
    // The existing 01.01 must not have been overwritten by the refused entry either.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM NFSE_LCP WHERE DESCRICAO = 'Duplicado'").toInt(), 0);

    f.edtCodigo->setText("50.01");
    f.edtNome->setText("Serviço de teste");
    f.chkAtivo->setChecked(false);
    tecla(f.edtNome, Qt::Key_F5);
    ASSERT_FALSE(f.EmCadastro());
    EXPECT_EQ(dados->Valor("SELECT DESCRICAO || '|' || ATIVO FROM NFSE_LCP WHERE CODIGO = '50.01'").toString(),
              QStringLiteral("Serviço de teste|N"));
    // The saved item becomes the current one, so the edit button below opens 50.01 without another
    // search.
    EXPECT_EQ(f.Atual(), "50.01");

    // Editing keeps the code; Esc asks, No stays, Yes goes back without saving.
    f.Tela().btnAlterar->click();
    ASSERT_TRUE(f.EmCadastro());
    EXPECT_TRUE(f.edtCodigo->isReadOnly());
    f.edtNome->setText("Outro nome");
    // 0 answers No and 1 answers Yes.
    dialogos->respostas = {0};
    tecla(f.edtNome, Qt::Key_Escape);
    EXPECT_EQ(dialogos->registros.last().texto, TCadastroLCP::kSair);
    EXPECT_TRUE(f.EmCadastro());
    dialogos->respostas = {1};
    tecla(f.edtNome, Qt::Key_Escape);
    EXPECT_FALSE(f.EmCadastro());
    // The name typed before leaving is gone, and the one saved earlier remains.
    EXPECT_EQ(dados->Valor("SELECT DESCRICAO FROM NFSE_LCP WHERE CODIGO = '50.01'").toString(), "Serviço de teste");
}

TEST_F(TabelasServicoTest, ServiceListButtonsFollowRights)
{
    direitos("MnLCP", "N", "N");
    TfrmLCP f(*dados);
    f.show();
    EXPECT_FALSE(f.Tela().btnNovo->isVisible());
    EXPECT_FALSE(f.Tela().btnAlterar->isVisible());
    // The key is tried as well as the button: hiding btnNovo is not enough if F2 still opens the
    // form.
    tecla(f.Tela().edtLocalizar, Qt::Key_F2);
    EXPECT_FALSE(f.EmCadastro());

    direitos("abelaClassificacaoFiscal1", "N", "N");
    Tfrmibs c(*dados);
    c.show();
    // Stops here on an empty grid, where item(0, 3) would return a null pointer and the last check
    // would crash.
    ASSERT_GT(c.DBGrid1->rowCount(), 0);
    EXPECT_FALSE(c.btnGravar->isEnabled());
    // The classification window keeps its save button in view but disabled, and the cells
    // themselves refuse editing.
    EXPECT_FALSE(c.DBGrid1->item(0, 3)->flags() & Qt::ItemIsEditable);
}

// --- Classification table ---------------------------------------------------------------------

TEST_F(TabelasServicoTest, ClassificationEscNoKeepsPendingYesCommitsWindowButtonRollsBack)
{
    // Inserted and committed before the window opens, so the grid's own transaction can see the
    // row and has to leave it out by its empty code.
    dados->Executa("INSERT INTO CCLASSTRIB_OFICIAL (CCLASSTRIB, NOME_CCLASSTRIB) VALUES ('', 'SEM CODIGO')");
    dados->Commit();
    const int comCodigo = dados->Valor("SELECT COUNT(*) FROM CCLASSTRIB_OFICIAL WHERE TRIM(CCLASSTRIB) <> ''").toInt();
    ASSERT_GT(comCodigo, 0);
    const int coluna = 3; // NOME_CCLASSTRIB
    // Kept outside the block because the second window is checked against the code and name read
    // in the first.
    QString codigo, original;
    {
        Tfrmibs f(*dados);
        f.show();
        EXPECT_EQ(f.windowTitle(), "Manutenção de Classtrib");
        ASSERT_EQ(f.DBGrid1->rowCount(), comCodigo); // the row without a code never shows
        EXPECT_FALSE(f.btnIncluir->isEnabled());
        codigo = f.DBGrid1->item(0, 0)->text();
        original = f.DBGrid1->item(0, coluna)->text();
        EXPECT_EQ(f.DBGrid1->horizontalHeaderItem(coluna)->text(), "Padrão\nNOME_CCLASSTRIB");
        f.DBGrid1->item(0, coluna)->setText("NOME CORRIGIDO");
        // Saving posts the edit but does not commit it, which is why the name read through dados
        // is still the original after the No.
        f.btnGravar->click();
        dialogos->respostas = {0};
        tecla(f.DBGrid1, Qt::Key_Escape);
        EXPECT_EQ(dialogos->registros.last().texto, TCadastroClassTrib::kSair);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(nomeClasse(codigo), original); // posted in the screen's transaction only

        // The window button: the posted edit is dropped.
        f.close();
        // Closing ends the screen's transaction; the check after the block confirms that nothing
        // of the edit reached the table.
        EXPECT_FALSE(f.Cadastro().Aberto());
    }
    EXPECT_EQ(nomeClasse(codigo), original);

    Tfrmibs f(*dados);
    f.show();
    ASSERT_EQ(f.DBGrid1->item(0, 0)->text(), codigo);
    // The new window reads the table again, so the dropped edit must not show up here.
    EXPECT_EQ(f.DBGrid1->item(0, coluna)->text(), original);
    f.DBGrid1->item(0, coluna)->setText("NOME CORRIGIDO");
    // No save button this time: moving to row 1 is what posts row 0, so Pendente(0) is false even
    // before the commit.
    f.DBGrid1->setCurrentCell(1, coluna); // leaving the row posts it
    EXPECT_FALSE(f.Cadastro().Pendente(0));
    // The queued Yes answers the question asked on leaving. It makes the window commit and close
    // as Accepted, and the new name becomes visible through dados.
    dialogos->respostas = {1};
    f.btnSair->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(nomeClasse(codigo), "NOME CORRIGIDO");
}

TEST_F(TabelasServicoTest, ClassificationRefusesValuesItCannotHoldAndOpensOnlyWebLinks)
{
    QList<QUrl> abertos;
    auto abridor = TServico<TAbridorUrl>::Troca::De<testsupport::AbridorRegistra>(abertos);
    Tfrmibs f(*dados);
    f.show();
    ASSERT_GT(f.DBGrid1->rowCount(), 0);
    const auto& colunas = TCadastroClassTrib::Colunas();
    // Finds a column by its field name, so the cases survive a change in the column order. An
    // unknown name gives -1, which the ASSERT in the loop catches before the grid is touched.
    auto col = [&](const char* nome) {
        for (int i = 0; i < colunas.size(); ++i)
            if (QString::fromLatin1(colunas[i].nome) == QLatin1String(nome)) return i;
        return -1;
    };
    const int link = TCadastroClassTrib::ColunaLink();
    ASSERT_EQ(col("LINK"), link);
    f.DBGrid1DblClick(0, link); // empty: nothing
    EXPECT_TRUE(abertos.isEmpty());

    struct
    {
        const char* coluna;
        const char* texto;
        bool aceito;
    } casos[] = {
        {"DINIVIG", "31/02/2027", false}, {"DINIVIG", "01/01/2027", true},
        {"PREDIBS", "abc", false},         {"PREDIBS", "60,5", true},
        {"IND_NFE", "1x", false},          {"IND_NFE", "1", true},
        {"CCLASSTRIB", "999999", false},   {"LINK", "javascript:alert(1)", false},
        {"LINK", "file:///etc/passwd", false}, {"LINK", "https://www.planalto.gov.br/lcp214", true},
    };
    for (const auto& c : casos) {
        const int k = col(c.coluna);
        ASSERT_GE(k, 0) << c.coluna;
        const QString antes = f.DBGrid1->item(0, k)->text();
        const int dialogosAntes = dialogos->registros.size();
        // setText on the cell triggers the window's check at once, so the number of dialogs can be
        // compared straight away.
        f.DBGrid1->item(0, k)->setText(c.texto);
        if (c.aceito) {
            EXPECT_EQ(dialogos->registros.size(), dialogosAntes) << c.coluna << " " << c.texto;
            // PREDIBS is skipped here because its text is reformatted when accepted: "60,5"
            // becomes "60,50", which is checked after the loop.
            if (QLatin1String(c.coluna) != QLatin1String("PREDIBS")) {
                EXPECT_EQ(f.Cadastro().Texto(0, k), QString(c.texto).trimmed()) << c.coluna;
            }
        } else {
            // Exactly one message per refusal. Putting the old text back changes the cell again,
            // and that must not raise a second one.
            EXPECT_EQ(dialogos->registros.size(), dialogosAntes + 1) << c.coluna << " " << c.texto;
            EXPECT_EQ(f.DBGrid1->item(0, k)->text(), antes) << c.coluna; // the cell put back
        }
    }
    EXPECT_EQ(f.Cadastro().Texto(0, col("PREDIBS")), "60,50");
    f.DBGrid1DblClick(0, link);
    // One entry in total: the double click on the empty cell at the start added nothing to the
    // list.
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].toString(), "https://www.planalto.gov.br/lcp214");
    f.btnGravarClick();
    f.reject();
}

} // namespace
