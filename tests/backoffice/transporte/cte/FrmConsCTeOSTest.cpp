// "CTe OS" offscreen: one tab from the menu's entry, buttons by the user's rights (a hidden
// button's key does nothing) and by the row's status, F2 through "Cadastro de CTe OS" writing a
// numbered row, F4 sending it at the local authority, F3 refused on a sent row.
#include "tests/backoffice/transporte/cte/BaseCTe.h"

#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/transporte/cte/telas/FrmConsCTeOS.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/ui/Teclas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace ctetestes;
using transporte::TfrmCadCTeOS;
using transporte::TfrmConsCTe;

namespace {

// The tests' list windows read their rows and rights straight from the database, so this fixture
// plants both with SQL rather than through the screens. Every test starts with full rights for
// user 1; direitos can be called again, but before the window that should show the new rights is
// built.
class FrmConsCTeOSTeste : public BaseCTe
{
protected:
    void SetUp() override
    {
        BaseCTe::SetUp();
        moduloCTe();
        prepararOS();
        direitos("S", "S");
    }
    // Leaves user 1 with a single rights row, the one for this menu entry, whatever earlier calls
    // had written, so a loop can call it once for each combination.
    void direitos(const char* incluir, const char* editar)
    {
        // The rights row below is inserted from a SELECT on TELAS, so without this entry it would
        // insert nothing. The new code is the highest plus one, or 1 in an empty table.
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = 'MnCTEOS'").isValid())
            dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                           "FROM TELAS), 'MnCTEOS', 'CTe-OS', 1, 0, 'S')");
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        // EDITAR comes before INCLUIR in the column list, so the values are bound in the opposite
        // order to the parameters. Swapping them would pass unnoticed with S/S and N/N and fail
        // only with the mixed pairs.
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 1, CODIGO, 'S', ?, ?, 'S', 'S' FROM TELAS WHERE TELA = 'MnCTEOS'",
                       {QString::fromLatin1(editar), QString::fromLatin1(incluir)});
        dados->Commit();
        // Must be the same user as FKUSUARIO in the row just written.
        dados->idUsuario = 1;
    }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }
    // The caller keeps codigo unique. The default model is the one this list shows; passing 57
    // plants a road CT-e that the list leaves out.
    void linha(int codigo, int numero, const char* situacao, int modelo = 67)
    {
        dados->Executa("INSERT INTO CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO, DATA, TOTAL) "
                       "VALUES (?, 7, ?, 1, ?, ?, CURRENT_DATE, 10)",
                       {codigo, numero, modelo, QString::fromLatin1(situacao)});
    }
    // findData gives -1 for an unknown code, and index 0 is refused too, so only a real choice
    // after the first entry passes. A failed ASSERT leaves this helper only; the calling test goes
    // on.
    static void escolher(QComboBox* c, int codigo)
    {
        c->setCurrentIndex(c->findData(codigo));
        ASSERT_GE(c->currentIndex(), 1);
    }
};

} // namespace

// Rights x buttons: without the right the button is hidden and its key does nothing.
TEST_F(FrmConsCTeOSTeste, BotoesPelosDireitos)
{
    struct Caso
    {
        const char* incluir;
        const char* editar;
    } casos[] = {{"S", "S"}, {"N", "S"}, {"S", "N"}, {"N", "N"}};
    linha(1, 1, "1");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.incluir) + c.editar);
        direitos(c.incluir, c.editar);
        TfrmConsCTe f(*dados, QStringLiteral("MnCTEOS"));
        f.show();
        const bool inc = *c.incluir == 'S', ed = *c.editar == 'S';
        EXPECT_EQ(f.Tela().btnNovo->isVisible(), inc);
        EXPECT_EQ(f.Tela().btnAlterar->isVisible(), ed);
        EXPECT_EQ(f.btnTransmitir->isVisible(), ed);
        EXPECT_EQ(f.btnInutilizar->isVisible(), ed);
        EXPECT_EQ(f.btnCancelar->isVisible(), ed);
        ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 1);
        int editores = 0;
        f.AoAbrirEditor = [&](TfrmCadCTeOS&) { ++editores; };
        dialogos->registros.clear();
        testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F2);
        testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F3);
        // The hook counts the editors opened by both keys: with incluir N and editar S, F2 adds
        // nothing and F3 adds one, so 0 + 1 = 1.
        EXPECT_EQ(editores, int(inc) + int(ed));
        testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F5);
        EXPECT_EQ(mensagens().contains(QString::fromUtf8("Inutilização de numeração não existe no CT-e 4.00.")), ed);
    }
}

// From the menu's entry (one tab): F2 opens the editor numbered after the road CT-e 41, F5 there
// saves it as 42; F4 sends it (status "2", the key in the footer box); then F3 and F4 are off.
TEST_F(FrmConsCTeOSTeste, NovoTransmitirEAlterar)
{
    // The factory is looked up by class name just below, so the registration has to come first.
    transporte::RegistrarListaCTeOS();
    const TItemMenu item{u"MnCTEOS", u"CTe-OS", u"MnFiscal", u"MnCTEOS", u"TfrmConsCTe", TModoItem::Aba, u"MnCTEOSClick"};
    QWidget* a = TRegistroTelas::Fabrica(QStringLiteral("TfrmConsCTe"))(nullptr, item);
    QWidget* b = TRegistroTelas::Fabrica(QStringLiteral("TfrmConsCTe"))(nullptr, item);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->windowTitle(), "CTe OS");
    // Both pointers are the same widget, so it is deleted once.
    delete a;

    linha(1, 41, "T", 57);
    TfrmConsCTe f(*dados, QStringLiteral("MnCTEOS"));
    f.show();
    // The row just planted has model 57 and stays out of this list, yet its number 41 still counts
    // when the editor proposes 42.
    EXPECT_EQ(f.Tela().DBGrid1->rowCount(), 0);
    // Stands in for the user and runs while the F2 below is being handled. The first F5 meets an
    // empty form and stops at the taker; the second saves it.
    f.AoAbrirEditor = [&](TfrmCadCTeOS& e) {
        EXPECT_EQ(e.windowTitle(), "Cadastro de CTe OS");
        EXPECT_EQ(e.edtNumero->value(), 42);
        dialogos->registros.clear();
        testsupport::Tecla(e.edtDescricao, Qt::Key_F5);
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8("Informe o Tomador do Serviço")});
        escolher(e.cbTomador, 1);
        escolher(e.cbTransportadora, 1);
        escolher(e.cbCfop, 5353);
        escolher(e.cbOrigem, 3550308);
        escolher(e.cbDestino, 3304557);
        e.edtDescricao->setText(QStringLiteral("FRETAMENTO"));
        e.edtTotal->setText(QStringLiteral("1.250,50"));
        e.edtRecebido->setText(QStringLiteral("1.250,50"));
        e.edtTAF->setText(QStringLiteral("123456789012"));
        testsupport::Tecla(e.edtDescricao, Qt::Key_F5);
    };
    testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F2);
    ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.Tela().DBGrid1->item(0, 0)->text(), "42");
    // Typed as 1.250,50, the amount comes back in the grid without the thousands dot.
    EXPECT_EQ(f.Tela().DBGrid1->item(0, 4)->text(), "1250,50");
    EXPECT_EQ(f.Tela().DBGrid1->item(0, 5)->text(), "ABERTA");
    f.Tela().DBGrid1->selectRow(0);
    EXPECT_TRUE(f.btnTransmitir->isEnabled());

    dialogos->registros.clear();
    testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F4);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("CT-e OS autorizado.")});
    ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.Tela().DBGrid1->item(0, 5)->text(), "TRANSMITIDA");
    EXPECT_EQ(f.edtChave->text().size(), 44);
    EXPECT_FALSE(f.btnTransmitir->isEnabled());
    EXPECT_FALSE(f.Tela().btnAlterar->isEnabled());
    EXPECT_TRUE(f.btnCancelar->isEnabled());
    int editores = 0;
    // Replaces the hook that filled in the form, so an editor opened by F3 would only be counted.
    f.AoAbrirEditor = [&](TfrmCadCTeOS&) { ++editores; };
    testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F3);
    EXPECT_EQ(editores, 0);

    // F6 cancels it at the authority.
    dialogos->respostas = {QStringLiteral("SERVICO NAO REALIZADO")};
    // The answer queued above is the reason given for the cancellation, so it has to be in place
    // before the key is pressed.
    testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F6);
    ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.Tela().DBGrid1->item(0, 5)->text(), "CANCELADA");
    EXPECT_FALSE(f.btnCancelar->isEnabled());
}
