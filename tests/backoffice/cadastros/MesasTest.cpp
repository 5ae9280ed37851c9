/*
 * Exercises generating, renaming, searching and sorting the rows of MESAS, first through TMesas
 * alone and then through the keys and grid of TfrmMesas. Tests start from the ten rows that SetUp
 * commits and compare the list in memory with what the database holds. Dialogs go through
 * dialogos: a test queues respostas before the key press that asks, and reads registros afterwards
 * to see what was shown.
 */
#include "backoffice/pessoas/Mesas.h"
#include "backoffice/pessoas/telas/FrmMesas.h"
#include "tests/support/db/PessoasTeste.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

using pessoas::TMesas;

class Mesas : public testsupport::PessoasTeste
{
protected:
    void SetUp() override
    {
        PessoasTeste::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the inserts would run on a database that may not be ready.
        if (HasFatalFailure()) return;
        // Names are stored without padding ("MESA 7"), while the list shows three digits ("MESA
        // 007"); the tests rely on that difference.
        for (int i = 1; i <= 10; ++i)
            dados->Executa("INSERT INTO MESAS (CODIGO, SITUACAO, TOTAL, FK_EMPRESA, DESCRICAO) VALUES (?, 'L', 0, 1, ?)",
                           {i, QStringLiteral("MESA %1").arg(i)});
        dados->Commit();
    }
    int Quantas() { return dados->Valor("SELECT COUNT(*) FROM MESAS").toInt(); }
    void Tecla(QWidget* w, int tecla)
    {
        // The event can live on the stack because sendEvent runs the handler before returning and
        // takes no ownership; callers may check the result at once.
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(Mesas, GeneratingContinuesAfterTheHighestCodeAndBadQuantitiesAddNothing)
{
    TMesas m(*dados);
    EXPECT_EQ(m.Gerar(5), (std::vector<int>{11, 12, 13, 14, 15}));
    QSqlQuery q = dados->Executa("SELECT DESCRICAO, SITUACAO, TOTAL, FK_EMPRESA FROM MESAS WHERE CODIGO = 11");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "MESA 11");
    EXPECT_EQ(q.value(1).toString().trimmed(), "L");
    EXPECT_TRUE(Currency::fromVariant(q.value(2)).isZero());
    EXPECT_EQ(q.value(3).toInt(), 1);
    m.Localizar(0, true, {});
    ASSERT_EQ(m.Linhas().size(), 15u);
    EXPECT_EQ(m.Linhas()[10].nome, "MESA 011");
    EXPECT_EQ(m.Linhas()[14].nome, "MESA 015");

    // Zero, negative, non-numeric, empty and fractional texts must all end in an empty result;
    // "2,5" is not cut down to 2.
    for (const char* t : {"0", "-3", "abc", "", "2,5"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(m.Gerar(TMesas::LerQuantidade(QString::fromLatin1(t))).empty());
    }
    EXPECT_EQ(Quantas(), 15);
}

TEST_F(Mesas, RenameKeepsMesaOrComandaAndTheSearchAndOrderFollowTheColumn)
{
    TMesas m(*dados);
    EXPECT_FALSE(m.Renomear(7, "BALCAO 1"));
    EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8("O nome deve conter MESA ou COMANDA."));
    // A blank name gets its own message instead of the one about the missing word.
    EXPECT_FALSE(m.Renomear(7, "  "));
    EXPECT_EQ(dialogos->registros.last().texto, "Digite o Nome da Mesa!");
    EXPECT_EQ(dados->Valor("SELECT DESCRICAO FROM MESAS WHERE CODIGO = 7").toString().trimmed(), "MESA 7");
    EXPECT_TRUE(m.Renomear(7, "comanda 7"));
    m.Localizar(0, true, "7");
    ASSERT_EQ(m.Linhas().size(), 1u);
    EXPECT_EQ(m.Linhas()[0].nome, "COMANDA 007");
    m.Localizar(0, false, {});
    ASSERT_EQ(m.Linhas().size(), 10u);
    EXPECT_EQ(m.Linhas().front().codigo, 10);
    EXPECT_EQ(m.Linhas().back().codigo, 1);
    // A row stored by an older program without either word shows no name.
    dados->Executa("UPDATE MESAS SET DESCRICAO = 'BALCAO' WHERE CODIGO = 3");
    dados->Commit();
    m.Localizar(1, true, "XYZ");
    EXPECT_EQ(m.Linhas().size(), 10u);
    for (const auto& l : m.Linhas()) {
        if (l.codigo == 3) EXPECT_EQ(l.nome, "");
    }
}

// The screen: F2 asks, then the quantity; a second click on the code title sorts descending;
// the record page refuses a name without either word.
TEST_F(Mesas, ScreenGeneratesRenamesAndSortsDescending)
{
    dados->eSupervisor = true;
    pessoas::TfrmMesas f(*dados);
    // This shop has no rights table: the buttons follow no right until they are shown here.
    EXPECT_TRUE(f.btnGerar->isHidden());
    f.btnGerar->setVisible(true);
    f.btnAlterar->setVisible(true);
    f.show();
    ASSERT_EQ(f.DBGrid1->rowCount(), 10);
    EXPECT_EQ(f.grpLocalizar->title(), QString::fromUtf8("F6 | Localizar <<Código>>"));
    EXPECT_EQ(f.DBGrid1->item(0, 0)->text(), "001");

    dialogos->respostas = {0}; // No
    Tecla(f.edtLocalizar, Qt::Key_F2);
    EXPECT_EQ(Quantas(), 10);
    // The answers are used in order: 1 accepts the question, then "5" is the quantity. They appear
    // as the last two records below.
    dialogos->respostas = {1, QStringLiteral("5")};
    Tecla(f.edtLocalizar, Qt::Key_F2);
    EXPECT_EQ(Quantas(), 15);
    ASSERT_EQ(f.DBGrid1->rowCount(), 15);
    EXPECT_EQ(f.DBGrid1->item(14, 1)->text(), "MESA 015");
    ASSERT_GE(dialogos->registros.size(), 2);
    EXPECT_EQ(dialogos->registros[dialogos->registros.size() - 2].titulo, QString::fromUtf8("Confirmação"));
    EXPECT_EQ(dialogos->registros.last().titulo, "Informe a Quantidade de Mesas");

    f.TituloClick(0);
    EXPECT_EQ(f.vOrdem, " DESC");
    EXPECT_EQ(f.DBGrid1->item(0, 0)->text(), "015");
    // Setting the text filters the grid at once; among codes 1 to 15 only 12 is left for F3 to
    // open.
    f.edtLocalizar->setText("12");
    ASSERT_EQ(f.DBGrid1->rowCount(), 1);

    Tecla(f.edtLocalizar, Qt::Key_F3);
    ASSERT_TRUE(f.EmCadastro());
    EXPECT_EQ(f.edtNome->text(), "MESA 012");
    f.edtNome->setText("BALCAO 1");
    Tecla(f.edtNome, Qt::Key_F5);
    EXPECT_TRUE(f.EmCadastro());
    f.edtNome->setText("COMANDA 12");
    // A refused save leaves the page open, an accepted one closes it, so EmCadastro tells the two
    // apart.
    Tecla(f.edtNome, Qt::Key_F5);
    EXPECT_FALSE(f.EmCadastro());
    EXPECT_EQ(dados->Valor("SELECT DESCRICAO FROM MESAS WHERE CODIGO = 12").toString().trimmed(), "COMANDA 12");
}

} // namespace
