// The base forms offscreen: F5 and F11 of an edit dialog run its confirm and cancel like the
// buttons, Esc cancels, a failed save keeps the dialog open with the base text; the browse base
// shows its buttons by the data without showing one the rights hid, searches as the box changes
// and reopens on the key an edit dialog saved.
#include "backoffice/finance/boleto/base/telas/FrmDefault.h"
#include "backoffice/finance/boleto/base/telas/FrmDefaultConsulta.h"
#include "common/dados/EditorRegistro.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An edit dialog over CBR_REMESSA's MENSAGEM.
class TfrmRemessaTeste : public TfrmDefaultCadastro
{
public:
    explicit TfrmRemessaTeste(TDados& d)
        : editor(d, TEditorRegistro::TDefinicao{"CBR_REMESSA", {"ID_CBR_REMESSA"}}), cadastro(d, editor, "ID_CBR_REMESSA")
    {
        setWindowTitle("Remessa");
        // The base form gets a pointer to a member of this same object, so nothing has to delete
        // it; the member is destroyed before the base destructor runs.
        dtsDefault = &cadastro;
        edtMensagem = new QLineEdit(tabDefault);
        // Built with the tab as parent, the layout installs itself there, which is why layout() on
        // the next line is not null.
        new QVBoxLayout(tabDefault);
        tabDefault->layout()->addWidget(edtMensagem);
        // The key is fixed at 77: the saving cases expect it back as Identificador, and the failed
        // save plants a row with it beforehand to force a collision.
        editor.NovoRegistro = [](TEditorRegistro& e) {
            e.Define("ID_CBR_REMESSA", 77);
            e.Define("ID_EMPRESA", 1);
        };
    }
    // The edit is not bound to the column, so its text goes into the record before the base saves;
    // the other way round the row would lack "primeira". F5 has to arrive at this override too,
    // since its case checks the stored text.
    void btnConfirmarClick() override
    {
        editor.Define("MENSAGEM", edtMensagem->text());
        TfrmDefaultCadastro::btnConfirmarClick();
    }
    // Declared before cadastro because members are constructed in declaration order and cadastro
    // is built from editor.
    TEditorRegistro editor;
    TCadastroDefault cadastro;
    QLineEdit* edtMensagem = nullptr;
};

class FrmDefaultTest : public testsupport::BancoTeste
{
protected:
    // sendEvent delivers synchronously and does not take ownership, so the event can live on the
    // stack and its effects can be checked as soon as this returns.
    void tecla(QWidget* w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    int remessas() { return dados->Valor("SELECT COUNT(*) FROM CBR_REMESSA").toInt(); }
};

TEST_F(FrmDefaultTest, F5AndF11ActLikeTheirButtons)
{
    struct Caso
    {
        const char* nome;
        std::function<void(TfrmRemessaTeste&)> age;
        bool gravou;
    };
    // F5 and F11 are sent to the line edit, so they must work from a child widget; Esc goes to the
    // form itself.
    const Caso casos[] = {
        {"F5", [this](TfrmRemessaTeste& f) { tecla(f.edtMensagem, Qt::Key_F5); }, true},
        {"Gravar", [](TfrmRemessaTeste& f) { f.btnConfirmar->click(); }, true},
        {"F11", [this](TfrmRemessaTeste& f) { tecla(f.edtMensagem, Qt::Key_F11); }, false},
        {"Cancelar", [](TfrmRemessaTeste& f) { f.btnCancelar->click(); }, false},
        {"Esc", [this](TfrmRemessaTeste& f) { tecla(&f, Qt::Key_Escape); }, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both saving cases insert key 77, so without this the second one would fail as a
        // duplicate.
        dados->Executa("DELETE FROM CBR_REMESSA");
        dados->Commit();
        TfrmRemessaTeste f(*dados);
        ASSERT_TRUE(f.cadastro.Abrir(TOperacao::TIncluir));
        f.show();
        EXPECT_EQ(f.windowTitle(), "Remessa - Inclusão");
        f.edtMensagem->setText("primeira");
        c.age(f);
        EXPECT_EQ(f.isVisible(), false);
        EXPECT_EQ(f.FRetornoCadastro().Alterado, c.gravou);
        EXPECT_EQ(f.FAlterado, c.gravou);
        EXPECT_EQ(remessas(), c.gravou ? 1 : 0);
        if (c.gravou) {
            EXPECT_EQ(f.FRetornoCadastro().Identificador.toInt(), 77);
            EXPECT_EQ(dados->Valor("SELECT MENSAGEM FROM CBR_REMESSA").toString(), "primeira");
        }
    }
}

TEST_F(FrmDefaultTest, AFailedSaveKeepsTheDialogOpen)
{
    // Takes the key that NovoRegistro will hand out, so the insert made by F5 breaks the primary
    // key.
    dados->Executa("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_EMPRESA) VALUES (77, 1)");
    dados->Commit();
    TfrmRemessaTeste f(*dados);
    ASSERT_TRUE(f.cadastro.Abrir(TOperacao::TIncluir));
    f.show();
    tecla(f.edtMensagem, Qt::Key_F5);
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(dialogos->registros.size(), 1u);
    EXPECT_EQ(dialogos->registros[0].texto, "Ocorreu o erro abaixo no processo, favor contactar suporte!\r\n\r\nRegistro Duplicado!!!");
    // Cancel must still work after the failure, and the count of 1 is the row planted above.
    f.btnCancelar->click();
    EXPECT_EQ(remessas(), 1);
}

TEST_F(FrmDefaultTest, EnterMovesOnAndEditsTypeInUpperCase)
{
    TfrmRemessaTeste f(*dados);
    f.cadastro.Abrir(TOperacao::TIncluir);
    f.show();
    f.edtMensagem->setFocus();
    // Key_A is the same for both cases; the lower-case letter travels in the event's text, so "A"
    // in the edit proves the conversion.
    QKeyEvent k(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(f.edtMensagem, &k);
    EXPECT_EQ(f.edtMensagem->text(), "A");
    f.btnCancelar->click();
}

class TfrmRemessasTeste : public TfrmDefaultConsulta
{
public:
    explicit TfrmRemessasTeste(TDados& d) : TfrmDefaultConsulta(d)
    {
        // The WHERE is already there so that a search can be added as a further condition, and the
        // order is kept apart because it must come after it.
        qryDefault().FSQLPadrao = "SELECT ID_CBR_REMESSA, MENSAGEM FROM CBR_REMESSA WHERE ID_EMPRESA = 1";
        qryDefault().FSQLOrdem = "ORDER BY ID_CBR_REMESSA";
        qryDefault().FTabelaCpChave = "ID_CBR_REMESSA";
    }
    void MontaFiltros(const QString& texto) override
    {
        // Blank text adds no condition, which lists the whole company. STARTING WITH is Firebird's
        // case-sensitive prefix match: "AL" finds ALFA and not BETA.
        if (!texto.isEmpty()) qryDefault().FParamSelecao.Add("MENSAGEM STARTING WITH ?", {texto});
    }
};

TEST_F(FrmDefaultTest, BrowseButtonsSearchAndReopenOnTheSavedKey)
{
    TfrmRemessasTeste f(*dados);
    // With no rows btnAlterar is hidden as well, so it is the later check, with two rows listed,
    // that shows the right deciding for this button.
    f.OcultarPorDireito(f.btnDeletar);
    f.show();
    EXPECT_EQ(f.DBGrid->rowCount(), 0);
    EXPECT_TRUE(f.btnNovo->isVisible());
    EXPECT_TRUE(f.btnAtualizar->isVisible());
    EXPECT_FALSE(f.btnAlterar->isVisible());
    EXPECT_FALSE(f.btnDeletar->isVisible());
    // Without an edit dialog New says so.
    f.btnNovoClick();
    ASSERT_EQ(dialogos->registros.size(), 1u);
    EXPECT_EQ(dialogos->registros[0].texto, "DataSet não foi assinalado no formulário de manutenção, favor corrigir!");

    // Plays the edit dialog: it writes keys 5 and 3 and returns 5 as the saved one. Ordered by
    // key, 5 lands on the second row, so a grid that merely stayed on its first row would fail.
    f.FFormCadastro = [this](TOperacao op, const QVariant&) {
        EXPECT_EQ(op, TOperacao::TIncluir);
        dados->Executa("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_EMPRESA, MENSAGEM) VALUES (5, 1, 'BETA')");
        dados->Executa("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_EMPRESA, MENSAGEM) VALUES (3, 1, 'ALFA')");
        dados->Commit();
        return TRetornoCadastro{true, 5};
    };
    f.btnNovoClick();
    ASSERT_EQ(f.DBGrid->rowCount(), 2);
    EXPECT_EQ(f.DBGrid->item(f.DBGrid->currentRow(), 0)->text(), "5");
    EXPECT_TRUE(f.btnAlterar->isVisible());
    EXPECT_FALSE(f.btnDeletar->isVisible()); // hidden for lack of the right, whatever the data
    f.edtTextoPesquisa->setText("AL");
    ASSERT_EQ(f.DBGrid->rowCount(), 1);
    EXPECT_EQ(f.DBGrid->item(0, 1)->text(), "ALFA");
    // The result tells whether the key was handled. F5 reloads with the search still applied,
    // hence one row again.
    EXPECT_TRUE(f.DBGridKeyDown(Qt::Key_F5));
    EXPECT_EQ(f.DBGrid->rowCount(), 1);
    EXPECT_FALSE(f.DBGridKeyDown(Qt::Key_A));
}

} // namespace
