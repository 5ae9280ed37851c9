// "Maquinas de Cartao" offscreen: F2/F3 by the user's rights, a machine saved with three brands
// and saved again with two (the table holds two), the blank name kept on "Cadastro", Esc back to
// the list, and an inactive machine kept here but left out of the checkout's list.
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/finance/maquinas/telas/FrmMaquinaCartao.h"
#include "pos/tef/VinculoCartao.h"
#include "tests/support/db/BancoTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

// Runs the card machine window against the test database as user 1, who starts with the rights to
// add and edit.
class FrmMaquinaCartaoTest : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) VALUES (1, 'ana', 'x', 'N')");
        dados->Commit();
        dados->idUsuario = 1;
        direitos("S", "S");
    }
    // Replaces user 1's rights on this screen. The old row is deleted first because SetUp has
    // already inserted one, so a later call leaves a single row.
    void direitos(const char* incluir, const char* editar)
    {
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        // The bound values follow the column order, EDITAR before INCLUIR, which is the reverse of
        // this method's parameters.
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 1, CODIGO, 'S', ?, ?, 'S', 'S' FROM TELAS WHERE TELA = 'MnMaquinaCartao'",
                       {editar, incluir});
        dados->Commit();
    }
    // sendEvent delivers the key at once and does not take ownership, so the event can live on the
    // stack and its effects can be checked on the next line. The widget needs no focus.
    void tecla(QWidget* w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Reads the brand rows of all machines together, which is enough while a test keeps a single
    // machine.
    QStringList gravadas()
    {
        QStringList r;
        QSqlQuery q = dados->Executa("SELECT COD_BANDEIRA FROM CARTAO_MAQUINA_BANDEIRA ORDER BY COD_BANDEIRA");
        while (q.next()) r << q.value(0).toString().trimmed();
        return r;
    }
};

TEST_F(FrmMaquinaCartaoTest, NewMachineWithThreeBrandsThenTwo)
{
    TfrmMaquinaCartao f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Maquinas de Cartao");
    EXPECT_EQ(f.PageControl1->currentWidget(), f.tsLista);
    ASSERT_TRUE(f.Tela().btnNovo->isVisible());

    tecla(f.Tela().edtLocalizar, Qt::Key_F2);
    ASSERT_TRUE(f.EmCadastro());
    EXPECT_TRUE(f.chkAtivo->isChecked());
    f.edtNome->setText("pagseguro caixa 2");
    f.edtCNPJAdquirente->setText("08561701000101");
    f.edtTaxa->setText("1,99");
    for (const char* c : {"01", "02", "03"}) f.Bandeira(c)->setChecked(true);
    // F5 pressed in the name field saves and goes back to the list, the same outcome that
    // btnGravar gives further down.
    tecla(f.edtNome, Qt::Key_F5);
    ASSERT_FALSE(f.EmCadastro());
    EXPECT_EQ(gravadas(), (QStringList{"01", "02", "03"}));
    // Fatal on a wrong count, because item(0, 1) would be null without a row and the next line
    // dereferences it.
    ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.Tela().DBGrid1->item(0, 1)->text(), "PAGSEGURO CAIXA 2");
    // The rate is typed with a decimal comma and stored as the number 1.99.
    EXPECT_EQ(dados->Valor("SELECT TAXA FROM CARTAO_MAQUINA").toString(), "1.99");

    f.Tela().btnAlterar->click();
    ASSERT_TRUE(f.EmCadastro());
    // The boxes are loaded from the stored brands: 01 and 03 come back ticked, and 06, which was
    // not saved, stays clear.
    EXPECT_TRUE(f.Bandeira("01")->isChecked());
    EXPECT_TRUE(f.Bandeira("03")->isChecked());
    EXPECT_FALSE(f.Bandeira("06")->isChecked());
    f.Bandeira("01")->setChecked(false);
    f.btnGravar->click();
    // The second save has to remove the row of 01; if it merely added rows, three would remain.
    EXPECT_EQ(gravadas(), (QStringList{"02", "03"}));

    // Inactive: still listed here, gone from the checkout's machines.
    f.Tela().btnAlterar->click();
    f.chkAtivo->setChecked(false);
    f.btnGravar->click();
    EXPECT_EQ(f.Tela().DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.Tela().DBGrid1->item(0, 3)->text(), "N");
    EXPECT_TRUE(TMaquinasCartao(*dados).Ativas().empty());
}

TEST_F(FrmMaquinaCartaoTest, BlankNameStaysOnTheRecordAndEscGoesBack)
{
    TfrmMaquinaCartao f(*dados);
    f.show();
    f.Tela().btnNovo->click();
    // A brand is ticked so that brand rows written without their machine would show in the last
    // count.
    f.Bandeira("99")->setChecked(true);
    f.btnGravar->click();
    EXPECT_TRUE(f.EmCadastro());
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "Digite o Nome da maquina!");
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CARTAO_MAQUINA").toInt(), 0);
    // Sent to the window itself, so Esc has to work there and not just inside an edit field.
    tecla(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.EmCadastro());
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CARTAO_MAQUINA_BANDEIRA").toInt(), 0);
}

TEST_F(FrmMaquinaCartaoTest, NewAndEditFollowTheRights)
{
    struct Caso
    {
        const char* incluir;
        const char* editar;
        bool novo, alterar;
    } casos[] = {{"S", "N", true, false}, {"N", "S", false, true}, {"N", "N", false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.incluir) + c.editar);
        // Rights are replaced before the window is built, and each case gets a new window so
        // nothing carries over from the previous user rights.
        direitos(c.incluir, c.editar);
        TfrmMaquinaCartao f(*dados);
        f.show();
        // A child widget reports itself visible only once its window is shown, so these checks
        // depend on the show() above.
        EXPECT_EQ(f.Tela().btnNovo->isVisible(), c.novo);
        EXPECT_EQ(f.Tela().btnAlterar->isVisible(), c.alterar);
        // Hiding the button is not enough: F2 must also do nothing when the right to add is
        // missing.
        tecla(f.Tela().edtLocalizar, Qt::Key_F2);
        EXPECT_EQ(f.EmCadastro(), c.novo);
    }
}

} // namespace
