// The quote list and the quote entry on screen (offscreen): the one tab of the menu entry, the
// search by total, reopening with the supervisor only for finalised quotes and never for imported
// ones, cancelling, viewing read-only, and a quote keyed by barcode and finalised.
#include "backoffice/vendas/telas/FrmCadOrcamento.h"
#include "backoffice/vendas/telas/FrmOrcamento.h"
#include "common/base/ServicoDialogo.h"
#include "common/ui/RegistroTelas.h"
#include "tests/backoffice/vendas/orcamento/TelaOrcamentoTeste.h"
#include "tests/support/ui/Teclas.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Drives the quote list and the quote entry through key presses and handler calls, then checks the
// widgets and the rows stored in the test database. The fixture registers the list under its menu
// entry, gives user 1 the rights to it, and offers helpers that insert a one-item quote and select
// it in the list. An entry opened from the list is answered by a callback put on janelas, so the
// callback has to be set before the key that opens it. The supervisor's answer and its count live
// in acesso, and the message boxes pile up in dialogos, so looping tests reset both for each case.
class TelasOrcamento : public TelaOrcamentoTeste
{
protected:
    void SetUp() override
    {
        // The base class goes first because it provides the database that the statements below run
        // on.
        TelaOrcamentoTeste::SetUp();
        // The screen row is added only when the database lacks it. Its code is the highest one
        // plus 1, or 1 on an empty table.
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = 'MnOrcamento'").isValid())
            exec("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                 "FROM TELAS), 'MnOrcamento', 'Orçamento', 1, 0, 'S')");
        // The screen's code is looked up by name, since it depends on what TELAS already held.
        // Without that row this would insert nothing and leave no rights.
        exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
             "SELECT 1, CODIGO, 'S', 'S', 'S', 'S', 'S' FROM TELAS WHERE TELA = 'MnOrcamento'");
        dados->Commit();
        // The registry is reached by static calls and is not part of the fixture, so the entry
        // made here has to be undone in TearDown.
        TfrmOrcamento::Registrar();
    }
    void TearDown() override
    {
        TRegistroTelas::Remover("TfrmOrcamento");
        TelaOrcamentoTeste::TearDown();
    }
    // Inserts a quote dated today with a single unit of product 10, no discount and the subtotal
    // equal to the total. The tests create product 10 before calling it.
    void orcamento(int codigo, const char* situacao, const char* total, const char* cliente = "MARIA DA SILVA")
    {
        exec("INSERT INTO ORCAMENTO (CODIGO, DATA, SITUACAO, CLIENTE, TOTAL, SUBTOTAL, DESCONTO, FKEMPRESA, FKVENDEDOR) "
             "VALUES (?, ?, ?, ?, ?, ?, 0, 1, 5)",
             {codigo, Hoje(), situacao, cliente, total, total});
        // The item's key is ten times the quote's code, so quote 3 gets item 30 and quotes with
        // different codes never collide.
        exec("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, DESCRICAO, QTD, PRECO, TOTAL) "
             "VALUES (?, ?, 1, 10, 'PRODUTO 10', 1, ?, ?)",
             {codigo * 10, codigo, total, total});
        dados->Commit();
    }
    QString situacao(int codigo) { return textoDe("SELECT SITUACAO FROM ORCAMENTO WHERE CODIGO = ?", {codigo}); }
    // Selects a quote in the grid by its code. A failed ASSERT here leaves just this helper, so
    // the test goes on with whatever row was current.
    void escolher(TfrmOrcamento& f, int codigo)
    {
        // The quotes are written straight to the database, so the list has to be reloaded before
        // it can find them or show their new status.
        f.btnAtualizarClick();
        const int pos = f.Lista().Posicao(codigo);
        ASSERT_GE(pos, 0) << codigo;
        f.DBGrid1->setCurrentCell(pos, 0);
    }
};

TEST_F(TelasOrcamento, OMenuAbreUmaSoAbaEABuscaPorTotal)
{
    produto({10});
    orcamento(1, "A", "150.50");
    orcamento(2, "A", "150.49");
    orcamento(3, "F", "900.00");
    const TItemMenu item{u"MnOrcamento", u"Orçamento", u"MnVendas", u"MnOrcamento", u"TfrmOrcamento", TModoItem::Aba,
                         u"MnOrcamentoClick"};
    // The factory gets no parent, so no Qt parent will destroy the widget and the test deletes it
    // at the end.
    QWidget* w = TRegistroTelas::Fabrica("TfrmOrcamento")(nullptr, item);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TRegistroTelas::Fabrica("TfrmOrcamento")(nullptr, item), w) << "one tab for the run";
    auto* f = qobject_cast<TfrmOrcamento*>(w);
    ASSERT_NE(f, nullptr);
    f->show();
    EXPECT_EQ(f->DBGrid1->rowCount(), 3);
    // The title click makes the total the searched column; the text typed next is then read as a
    // minimum amount.
    f->DBGrid1TitleClick(uFiltroOrcamentos::kTotal);
    // With a decimal comma, 150,5 means 150.50: quote 1 matches exactly, quote 3 with 900.00 is
    // above it, and quote 2 with 150.49 misses by one cent.
    testsupport::Digitar(f->edtLocalizar, "150,5");
    EXPECT_EQ(f->DBGrid1->rowCount(), 2);
    EXPECT_EQ(f->DBGrid1->item(0, 0)->text(), "1");
    EXPECT_EQ(f->DBGrid1->item(1, 0)->text(), "3");
    delete w;
}

TEST_F(TelasOrcamento, ReabrirPedeSupervisorSoParaFinalizadoENuncaImportado)
{
    produto({10});
    orcamento(1, "A", "10.00");
    orcamento(2, "F", "10.00");
    orcamento(3, "I", "10.00");
    orcamento(4, "C", "10.00");
    TfrmOrcamento f(*dados);
    f.show();
    bool gravou = false;
    // The callback runs when an entry opens, so gravou tells whether the list let the quote
    // through. It saves as well, which is what the stored status is checked after.
    janelas->Ao<TfrmCadOrcamento>([&](TfrmCadOrcamento& c) {
        EXPECT_TRUE(c.btnGravar->isEnabled());
        c.btnGravarClick();
        gravou = true;
        return int(QDialog::Accepted);
    });
    struct Caso
    {
        int codigo;
        bool supervisorAutoriza;
        int perguntas;   // the reopening question
        int autorizacoes;
        bool abre;
        const char* depois;
    };
    // The order matters for quote 2: refused by the supervisor it stays F, which lets the next
    // case reopen the same quote and turn it into A. The imported quote 3 and the cancelled quote
    // 4 are turned away without a question or a supervisor, even though one would authorise.
    const Caso casos[] = {
        {1, true, 0, 0, true, "A"},
        {2, false, 1, 1, false, "F"},
        {2, true, 1, 1, true, "A"},
        {3, true, 0, 0, false, "I"},
        {4, true, 0, 0, false, "C"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        acesso->autorizar = c.supervisorAutoriza;
        // The form and the scripted services live through the whole loop. Without these resets the
        // second case of quote 2 would also count the question and the authorisation of the first.
        acesso->autorizacoes = 0;
        gravou = false;
        dialogos->registros.clear();
        dialogos->respostas.clear();
        escolher(f, c.codigo);
        // The key goes to the search field, yet it acts on the quote selected in the grid.
        testsupport::Tecla(f.edtLocalizar, Qt::Key_F3);
        EXPECT_EQ(textos().count(QStringLiteral("Tem certeza que deseja REABRIR ORÇAMENTO")), c.perguntas);
        EXPECT_EQ(acesso->autorizacoes, c.autorizacoes);
        EXPECT_EQ(gravou, c.abre);
        EXPECT_EQ(situacao(c.codigo), c.depois);
    }
}

TEST_F(TelasOrcamento, CancelarPerguntaEDepoisPedeSupervisorParaFinalizado)
{
    produto({10});
    orcamento(1, "A", "10.00");
    orcamento(2, "F", "10.00");
    TfrmOrcamento f(*dados);
    f.show();
    struct Caso
    {
        int codigo;
        bool autoriza;
        int autorizacoes;
        const char* depois;
    };
    // Quote 2 is refused first and so is still F for the authorised try. Quote 1 ends up
    // cancelled, and the viewing step after the loop depends on that.
    const Caso casos[] = {{1, true, 0, "C"}, {2, false, 1, "F"}, {2, true, 1, "C"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        acesso->autorizar = c.autoriza;
        acesso->autorizacoes = 0;
        dialogos->registros.clear();
        dialogos->respostas.clear();
        escolher(f, c.codigo);
        testsupport::Tecla(f.edtLocalizar, Qt::Key_F4);
        ASSERT_FALSE(textos().isEmpty());
        // Just the first box is compared, because the confirmation has to come before anything
        // else the cancellation may show.
        EXPECT_EQ(textos().first(), "Tem certeza que CANCELAR ORÇAMENTO?");
        EXPECT_EQ(acesso->autorizacoes, c.autorizacoes);
        EXPECT_EQ(situacao(c.codigo), c.depois);
    }

    // A cancelled quote is only viewed: nothing on the entry can be changed.
    bool visto = false;
    // Set after the loop, since nothing in the loop is meant to open an entry. Rejected closes it
    // as a user who only looked would.
    janelas->Ao<TfrmCadOrcamento>([&](TfrmCadOrcamento& c) {
        EXPECT_FALSE(c.btnGravar->isEnabled());
        EXPECT_FALSE(c.btnFinalizar->isEnabled());
        EXPECT_FALSE(c.EdtProduto->isEnabled());
        EXPECT_FALSE(c.edtDesconto->isEnabled());
        visto = true;
        return int(QDialog::Rejected);
    });
    escolher(f, 1);
    testsupport::Tecla(f.edtLocalizar, Qt::Key_F7);
    // The checks on the disabled controls sit inside the callback, so they would pass unnoticed if
    // F7 opened nothing. This flag proves that they ran.
    EXPECT_TRUE(visto);
}

TEST_F(TelasOrcamento, EntradaFechadaSemItensNaoDeixaOrcamento)
{
    TfrmOrcamento f(*dados);
    f.show();
    janelas->Ao<TfrmCadOrcamento>([&](TfrmCadOrcamento&) { return int(QDialog::Rejected); }); // never answered
    testsupport::Tecla(f.edtLocalizar, Qt::Key_F2);
    // The test inserts no quote itself, so a count of zero means that opening and leaving the
    // entry left no header row behind.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ORCAMENTO"), 0);
}

TEST_F(TelasOrcamento, NovoPorCodigoDeBarrasEFinalizado)
{
    // The values are the product's code, price, stock and barcode. The price of 12.50 is what the
    // totals at the end are worked from.
    produto({10, "12.50", "100", "7891234567895"});
    TfrmOrcamento f(*dados);
    f.show();
    janelas->Ao<TfrmCadOrcamento>([&](TfrmCadOrcamento& c) {
        // The callback does the user's part on the entry, so it shows the form itself before
        // moving the focus and sending keys.
        c.show();
        testsupport::Digitar(c.edtCliente, "CLIENTE DE BALCAO");
        c.SelecionaCliente();
        c.EdtProduto->setFocus();
        // The number before the asterisk is the quantity and the rest is the barcode, so this keys
        // 4 units of product 10.
        testsupport::Digitar(c.EdtProduto, "4*7891234567895");
        testsupport::Tecla(c.EdtProduto, Qt::Key_Return);
        // The item, then the empty row of the next one.
        EXPECT_EQ(c.grdItens->rowCount(), 2) << textos().join("|").toStdString() << c.EdtProduto->text().toStdString();
        EXPECT_EQ(c.grdItens->item(0, 2)->text(), "4");
        c.edtDesconto->setText("5,00");
        // Setting the text from code does not leave the field, so the exit handler that takes in
        // the discount is called by hand.
        c.edtDescontoExit();
        dialogos->respostas.clear();
        testsupport::Tecla(c.EdtProduto, Qt::Key_F3);
        // The form's own result is handed back instead of a fixed one, so the list sees how F3
        // really closed the entry.
        return c.result();
    });
    testsupport::Tecla(f.edtLocalizar, Qt::Key_F2);
    QSqlQuery q = dados->Executa("SELECT SITUACAO, CLIENTE, FK_CLIENTE, SUBTOTAL, DESCONTO, TOTAL, FKVENDEDOR FROM ORCAMENTO");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "F");
    EXPECT_EQ(q.value(1).toString().trimmed(), "CLIENTE DE BALCAO");
    // The customer was typed as a free name and not picked from the registered ones, so the name
    // is stored with customer code 0.
    EXPECT_EQ(q.value(2).toInt(), 0);
    // 4 units at 12.50 make the subtotal of 50.00, and the discount of 5.00 leaves a total of
    // 45.00.
    EXPECT_EQ(Currency::fromVariant(q.value(3)), C("50.00"));
    EXPECT_EQ(Currency::fromVariant(q.value(4)), C("5.00"));
    EXPECT_EQ(Currency::fromVariant(q.value(5)), C("45.00"));
    EXPECT_EQ(q.value(6).toInt(), 5);
    // The header's discount is also carried by the items, and their shares must add up to the same
    // 5.00.
    EXPECT_EQ(valor("SELECT SUM(DESCONTO) FROM ORCAMENTO_ITEM"), C("5.00"));
    // The list is not refreshed by the test, so the new quote has to appear as a result of closing
    // the entry.
    EXPECT_EQ(f.DBGrid1->rowCount(), 1);
}

} // namespace

namespace {

// The entry's grid: letters on the description column drop the products down and Enter takes the
// chosen one (the last row adds an item, another row changes its product); the variant chosen in
// "Grade" prices the item; F8 opens the product registration, a double click the item's product
// (refused without the right); F9 the person registration.
TEST_F(TelasOrcamento, GradeDoOrcamentoPesquisaProdutoEscolheGradeEAbreOsCadastros)
{
    produto({10, "12.00", "100", nullptr, "0", "0", "CAMISETA LISA"});
    produto({11, "40.00", "100", nullptr, "0", "0", "CALCA JEANS"});
    // The variant has its own price of 45.00 against the product's 40.00, so the price on the item
    // shows which of the two was used.
    exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, PRECO) VALUES (71, 11, 'CALCA 42', 45.00)");
    dados->Commit();
    dados->vLiberaProduto = true;
    dados->vLiberaPessoa = true;
    QStringList abertas;
    QVariantList produtosAbertos;
    // Plain dialogs take the place of the registration screens. Each is named after its class,
    // which is how the handler below tells them apart.
    for (const char* classe : {"TfrmCadProduto", "TfrmCadPessoa"})
        TRegistroTelas::Registrar(QString::fromLatin1(classe), [classe](QWidget*, const TItemMenu&) -> QWidget* {
            auto* d = new QDialog;
            d->setObjectName(QString::fromLatin1(classe));
            return d;
        });
    // Both lists grow together, so the same index gives a dialog and the product it was opened
    // for. A dialog without the produto property adds an invalid value, which reads as 0.
    janelas->Outras = [&](QDialog& d) {
        abertas << d.objectName();
        produtosAbertos << d.property("produto");
        return int(QDialog::Rejected);
    };
    TfrmCadOrcamento c(*dados);
    c.Orcamento().Novo();
    c.Preparar(TfrmCadOrcamento::TModo::Novo);
    c.show();
    ASSERT_TRUE(c.btnProdutos->isVisible());
    ASSERT_TRUE(c.btnPessoas->isVisible());
    // Types letters on the description column of a row and takes the suggested product with Enter,
    // checking in between that the list has dropped down.
    const auto escolher = [&](int linha, const QString& letras) {
        c.grdItens->setFocus();
        c.grdItens->setCurrentCell(linha, 1);
        testsupport::Digitar(c.grdItens, letras);
        EXPECT_TRUE(c.lstProdutos->isVisible()) << letras.toStdString();
        testsupport::Tecla(c.grdItens, Qt::Key_Return);
    };
    // The quote is still empty, so row 0 is the last row and the choice adds an item.
    escolher(0, "CAMI");
    ASSERT_EQ(c.Orcamento().Itens().size(), 1);
    EXPECT_EQ(c.Orcamento().Itens()[0].FK_PRODUTO, 10);
    EXPECT_TRUE(c.Letras().isEmpty());
    EXPECT_FALSE(c.lstProdutos->isVisible());
    EXPECT_EQ(c.grdItens->rowCount(), 2) << "the item and the row of the next one";

    // Row 0 now holds the item and the empty row has moved to 1, so the same keys replace the
    // product instead of adding a second item.
    escolher(0, "CALCA");
    ASSERT_EQ(c.Orcamento().Itens().size(), 1) << "another product for the same row";
    EXPECT_EQ(c.Orcamento().Itens()[0].FK_PRODUTO, 11);
    EXPECT_EQ(c.Orcamento().Itens()[0].PRECO, C("40.00"));

    auto* grade = c.grdItens->findChild<QComboBox*>("cbGrade0");
    ASSERT_NE(grade, nullptr);
    const int i = grade->findData(71);
    // findData gives -1 for a missing value, and the check also rules out index 0, so the variant
    // must come after the box's first entry.
    ASSERT_GT(i, 0);
    grade->setCurrentIndex(i);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand.
    emit grade->activated(i);
    // Lets events still queued by the choice run before the item is read.
    QApplication::processEvents();
    EXPECT_EQ(c.Orcamento().Itens()[0].FK_GRADE, 71);
    EXPECT_EQ(c.Orcamento().Itens()[0].PRECO, C("45.00"));

    testsupport::Tecla(c.grdItens, Qt::Key_F8);
    c.grdItensDblClick(0, 0);
    testsupport::Tecla(c.edtCliente, Qt::Key_F9);
    EXPECT_EQ(abertas, (QStringList{"TfrmCadProduto", "TfrmCadProduto", "TfrmCadPessoa"}));
    EXPECT_EQ(produtosAbertos.value(0).toInt(), 0) << "a new product";
    EXPECT_EQ(produtosAbertos.value(1).toInt(), 11) << "the item's product";

    // With the right withdrawn, the same double click must show the refusal and open nothing, so
    // the count of opened dialogs stays at 3.
    dados->vLiberaProduto = false;
    dialogos->registros.clear();
    c.grdItensDblClick(0, 0);
    EXPECT_EQ(textos(), QStringList{"Usuário não tem permissão para alterar os dados cadastrais do produto!"});
    EXPECT_EQ(abertas.size(), 3);
    // The registrations would outlast this test, so the two dialogs are removed again.
    TRegistroTelas::Remover("TfrmCadProduto");
    TRegistroTelas::Remover("TfrmCadPessoa");
}

} // namespace
