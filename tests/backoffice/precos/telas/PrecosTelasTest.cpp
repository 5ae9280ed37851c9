/*
 * Drives the promotion, price adjustment and price table forms on a test database, through their
 * public widgets and handlers. Each test builds a form, fills fields, clicks or calls a handler,
 * then checks the visible page, the last message recorded in dialogos and the values stored.
 * Because the dialogs are recorded, a test can go on after a warning and read its text.
 */
#include "backoffice/precos/telas/FrmAjustaPreco.h"
#include "backoffice/precos/telas/FrmPromocoes.h"
#include "backoffice/precos/telas/FrmTabelaPreco.h"
#include "backoffice/precos/telas/RegistroPrecos.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/db/BancoTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

// For expected texts with accents, which are UTF-8 in the source.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

class PrecosTelas : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->idEmpresa = 1;
        testsupport::GarantirProduto(*dados, 1, QStringLiteral("ARROZ"));
        dados->Executa(QStringLiteral("UPDATE PRODUTO SET PR_VENDA = 10 WHERE CODIGO = 1"));
        dados->Commit();
    }
};

TEST_F(PrecosTelas, PromotionSavedFromTheEditPageWritesTheProductPrice)
{
    TFrmPromocoes f(*dados);
    f.show();
    EXPECT_EQ(f.pgPromocoes->currentWidget(), f.tsLista);
    f.btnNovo->click();
    EXPECT_EQ(f.pgPromocoes->currentWidget(), f.tsCadastro);
    f.btnSalvar->click(); // no description
    // last() needs a non-empty list, so the test stops here if no dialog was recorded.
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, u("A descrição da promoção é obrigatória."));
    f.edtDescricao->setText(QStringLiteral("QUINZENA"));
    f.edtDesconto->setText(QStringLiteral("10"));
    f.dtFim->setDate(f.dtInicio->date().addDays(14));
    f.btnPesquisarClick();
    ASSERT_EQ(f.gridProdutos->rowCount(), 1);
    // Marks the only row of the search; without a marked product the save would warn and stay on
    // the edit page, as the next test shows.
    f.Marcar(0);
    EXPECT_EQ(f.gridProdutos->item(0, 0)->text(), QStringLiteral("[x]"));
    f.btnSalvar->click();
    EXPECT_EQ(dialogos->registros.last().texto, u("Promoção salva com sucesso!"));
    EXPECT_EQ(f.pgPromocoes->currentWidget(), f.tsLista);
    EXPECT_EQ(f.gridPromocoes->rowCount(), 1);
    // 10 % off the price of 10 set in SetUp.
    EXPECT_EQ(Currency::fromVariant(dados->Valor(QStringLiteral("SELECT PRECO_PROMO_VAREJO FROM PRODUTO WHERE CODIGO = 1"))),
              *Currency::parse(QStringLiteral("9")));
}

TEST_F(PrecosTelas, EditWithoutPromotionWarnsAndANewOneWithoutMembersStaysOnTheEditPage)
{
    TFrmPromocoes f(*dados);
    f.show();
    f.btnAlterar->click();
    EXPECT_EQ(dialogos->registros.last().texto, u("Selecione uma promoção para alterar."));
    f.btnNovo->click();
    f.edtDescricao->setText(QStringLiteral("VAZIA"));
    // Typed with a decimal comma, as a user would; it must be stored as 5.5.
    f.edtDesconto->setText(QStringLiteral("5,5"));
    f.btnSalvar->click();
    EXPECT_EQ(dialogos->registros.last().texto, u("Nenhum produto vinculado a esta promoção."));
    EXPECT_EQ(f.pgPromocoes->currentWidget(), f.tsCadastro);
    // The promotion is stored despite the warning: the message is about missing members and does
    // not undo the save.
    EXPECT_EQ(Currency::fromVariant(dados->Valor(QStringLiteral("SELECT PERCENTUAL_DESCONTO FROM PROMOCOES"))),
              *Currency::parse(QStringLiteral("5.5")));
}

TEST_F(PrecosTelas, MenuScreensAreRegistered)
{
    precos::RegistrarTelas();
    // The name is streamed on failure to show which screen is missing. Note that "TfrmTabelaPreco"
    // has a lower-case f.
    for (const char* c : {"TFrmPromocoes", "TFrmAjustaPreco", "TfrmTabelaPreco"})
        EXPECT_TRUE(TRegistroTelas::Registrada(QString::fromLatin1(c))) << c;
}

TEST_F(PrecosTelas, PriceGridSavesTheRowWhenTheCursorLeavesIt)
{
    testsupport::GarantirProduto(*dados, 2, QStringLiteral("FEIJAO"));
    // There is no WHERE, so both products get the same cost of 10, no extra cost and no margin.
    dados->Executa(QStringLiteral("UPDATE PRODUTO SET EMPRESA = 1, ATIVO = 'S', PR_CUSTO = 10, PERC_CUSTO = 0, "
                                  "MARGEM = 0, PR_VENDA = 12"));
    dados->Commit();
    TFrmAjustaPreco f(*dados, true);
    f.show();
    ASSERT_EQ(f.grdProdutos->rowCount(), 2);
    EXPECT_EQ(f.grdProdutos->horizontalHeaderItem(0)->text(), u(">>Código"));
    // Row 0 must be the current row before the edit, because leaving it is what triggers the save.
    f.grdProdutos->setCurrentCell(0, 7);
    f.grdProdutos->item(0, 7)->setText(QStringLiteral("30"));
    // A margin of 30 % on a cost of 10 gives 13,00 in the price column at once, before anything is
    // stored.
    EXPECT_EQ(f.grdProdutos->item(0, 8)->text(), QStringLiteral("13,00"));
    // Moving to row 1 writes row 0 to the database; no button is pressed.
    f.grdProdutos->setCurrentCell(1, 7);
    EXPECT_EQ(Currency::fromVariant(dados->Valor(QStringLiteral("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = 1"))),
              *Currency::parse(QStringLiteral("13")));
    f.TituloClick(3);
    EXPECT_EQ(f.gbLocalizar->title(), u("F6 | Localizar <<Descrição>>"));

    TFrmAjustaPreco somenteLeitura(*dados, false);
    // The same column that was edited above carries no editable flag when the form is opened with
    // false.
    EXPECT_FALSE(somenteLeitura.grdProdutos->item(0, 7)->flags() & Qt::ItemIsEditable);
}

TEST_F(PrecosTelas, PriceTablesFollowTheRightsAndRefuseABlankDescription)
{
    // Only alterar is granted, so the button must be hidden and its F2 shortcut must do nothing
    // either.
    TDireitosTela semIncluir;
    semIncluir.alterar = true;
    TfrmTabelaPreco f(*dados, semIncluir);
    f.show();
    EXPECT_FALSE(f.btnNovo->isVisible());
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(f.edtLocalizar, &f2);
    EXPECT_EQ(f.pgTabela->currentWidget(), f.tsLista);
    // No price table exists yet, so printing answers with a message instead of a report.
    f.btnImprimirClick();
    EXPECT_EQ(dialogos->registros.last().texto, u("Informações não encontradas!"));

    TDireitosTela todos;
    todos.incluir = todos.alterar = true;
    TfrmTabelaPreco g(*dados, todos);
    g.show();
    g.btnNovoClick();
    EXPECT_EQ(g.pgTabela->currentWidget(), g.tsCadastro);
    // The description is still blank: the save stops with a message, and the form stays open for
    // the next attempt.
    g.btnGravarClick();
    EXPECT_EQ(dialogos->registros.last().texto, u("Digite o Descrição!"));
    g.edtDescricao->setText(QStringLiteral("CARTAO"));
    g.edtAcrescimo->setText(QStringLiteral("5,5"));
    g.btnGravarClick();
    EXPECT_EQ(g.pgTabela->currentWidget(), g.tsLista);
    // Guards the first() call below, which needs a non-empty list.
    ASSERT_EQ(g.Linhas().size(), 1);
    EXPECT_EQ(g.Linhas().first().acrescimo, *Currency::parse(QStringLiteral("5.5")));
    const QString pdf = pasta.filePath(QStringLiteral("tabelas.pdf"));
    EXPECT_TRUE(g.Relatorio()->GerarPdf(pdf));
    g.TituloClick(0); // same column: descending
    EXPECT_EQ(g.vOrdem, QStringLiteral(" DESC"));
}

} // namespace
