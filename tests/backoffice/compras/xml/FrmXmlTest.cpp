// "Importar XML" offscreen: opened by the purchase list's XML origin on a chosen file, showing the
// staged rows with the costing engine's values, and opened on a note already held.
#include "backoffice/compras/telas/FrmCompra.h"
#include "backoffice/compras/telas/FrmOrigemEntrada.h"
#include "backoffice/compras/telas/FrmXml.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/compras/ImportacaoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemDelegate>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace comprateste;
using notafornecedor::C;

namespace {

// The tests run real windows without a user. A handler registered with janelas->Ao<T> is given the
// window of that class when the code opens it, works on it, and returns the dialog's result.
// Handlers must therefore be registered before the click that opens the window.
class TelaXml : public ImportacaoTeste
{
protected:
    // Filled in by InstalarJanelas during SetUp; null until then.
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Holds the exchange of the window service for as long as the fixture lives. It is optional
    // because it can only be made in SetUp.
    std::optional<TServico<ServicoJanelas>::Troca> troca;

    void SetUp() override
    {
        ImportacaoTeste::SetUp();
        troca.emplace(testsupport::InstalarJanelas(janelas));
        // The import screen is opened by its registered name, so the name must have a factory. The
        // lambda captures the fixture and reads its connection on each call.
        TRegistroTelas::Registrar(QStringLiteral("TFrmXml"), [this](QWidget* parent, const TItemMenu&) -> QWidget* {
            return new TFrmXml(*dados, parent, TDados::Getcomputer());
        });
        // A user allowed to enter purchases.
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) VALUES (1, 'MARIA', 'x', 'C', 'S', 'N')");
        // The screen may already be in the table. If not, it gets the next free code, and COALESCE
        // makes that 1 when the table is empty.
        if (!valor("SELECT 1 FROM TELAS WHERE TELA = 'MnCompra'").isValid())
            exec("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                 "FROM TELAS), 'MnCompra', 'Compras', 1, 0, 'S')");
        // Selecting from TELAS picks up the screen's code whether the row was there before or has
        // just been added.
        exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
             "SELECT 1, CODIGO, 'S', 'S', 'S', 'S', 'S' FROM TELAS WHERE TELA = 'MnCompra'");
        dados->Commit();
    }
    void TearDown() override
    {
        // The factory refers to this fixture, so it is removed before the base class takes the
        // connection down.
        TRegistroTelas::Remover(QStringLiteral("TFrmXml"));
        ImportacaoTeste::TearDown();
    }
    notafornecedor::Nota nota()
    {
        notafornecedor::Nota n;
        // A box priced at 120.00 with no statement of how many pieces it holds; a test can then
        // type the inner quantity itself.
        auto cx = item("CX1", "SABAO EM BARRA CX 12", 120);
        cx.uCom = "CX";
        n.itens = {item("A1", "ARROZ TIPO 1", 20, 3), cx};
        return n;
    }
    static int coluna(const char* campo)
    {
        // Finds a column by its field name, so the tests do not depend on the column order. An
        // unknown field gives -1, for which the table has no item to return.
        for (int c = 0; c < TFrmXml::Colunas().size(); ++c)
            if (QLatin1String(TFrmXml::Colunas()[c].campo) == QLatin1String(campo)) return c;
        return -1;
    }
};

} // namespace

TEST_F(TelaXml, OrigemXmlDaListaAbreAImportacaoNoArquivoEscolhido)
{
    janelas->arquivos = {notafornecedor::Gravar(pasta.filePath("fornecedor.xml"), notafornecedor::Xml(nota()))};
    // Key 1 picks the XML origin. The handler returns the result that the dialog set itself, so
    // the shortcut is really exercised.
    janelas->Ao<TfrmOrigemEntrada>([](TfrmOrigemEntrada& d) {
        testsupport::Tecla(&d, Qt::Key_1);
        return d.result();
    });
    // The values are copied out inside the handler and checked later, once the call that opens the
    // window has returned.
    int nLinhas = -1;
    QStringList titulos;
    QString totalGrade, semVinculo, caption;
    janelas->Ao<TFrmXml>([&](TFrmXml& f) {
        f.show();
        caption = f.windowTitle();
        // F2 starts the import, which takes the file from the scripted choice above.
        testsupport::Tecla(&f, Qt::Key_F2);
        nLinhas = f.DBGrid1->rowCount();
        for (int c = 0; c < f.DBGrid1->columnCount(); ++c) titulos << f.DBGrid1->horizontalHeaderItem(c)->text();
        totalGrade = f.DBGrid1->item(0, coluna("QTD_TOTAL"))->text();
        semVinculo = f.lblSemVinculo->text();
        EXPECT_EQ(f.edtNota->text(), "123");
        EXPECT_EQ(f.cbCFOP->currentData().toString(), "1102");
        EXPECT_TRUE(f.edtFornecedor->isReadOnly());
        EXPECT_FALSE(f.lblFornecedor->text().isEmpty());
        // Every number painted is the costing engine's.
        for (int i = 0; i < f.Staging().Quantas(); ++i)
            for (const char* campo : {"PRECO_S", "PRECO_CUSTO", "PR_VENDA", "QUANT_S"})
                EXPECT_EQ(f.DBGrid1->item(i, coluna(campo))->text(), TFrmXml::TextoCelula(f.Staging(), i, campo)) << campo;
        // A typed cell goes through the model and the screen shows the result.
        f.DBGrid1->item(1, coluna("QUANT_S"))->setText("12");
        // One box times the typed 12 gives 12 pieces, and 120.00 / 12 gives the 10,00 checked
        // next.
        EXPECT_EQ(f.Staging().Valor(1, "QTD_TOTAL"), C("12"));
        EXPECT_EQ(f.DBGrid1->item(1, coluna("PRECO_S"))->text(), "10,00");
        // Once the box is opened into pieces, the stock unit changes from the box to "UN" as well.
        EXPECT_EQ(f.DBGrid1->item(1, coluna("VIRTUAL_UN"))->text(), "UN");
        // Rejected leaves the screen without a purchase, so the empty staging checked at the end
        // is that of a note given up.
        return int(QDialog::Rejected);
    });

    auto* lista = new TfrmCompra(*dados);
    lista->cxNovoClick();
    EXPECT_EQ(janelas->exibidas, QStringList({"TfrmOrigemEntrada", "TFrmXml"}));
    EXPECT_EQ(caption, "Importar XML");
    EXPECT_EQ(nLinhas, 2);
    // The rice line: 3 units, with no packaging factor.
    EXPECT_EQ(totalGrade, "3");
    // Neither supplier code has a link, so both lines are counted.
    EXPECT_EQ(semVinculo, "SEM VÍNCULO: 2");
    EXPECT_TRUE(titulos.contains("Quantidade|Emb."));
    EXPECT_TRUE(titulos.contains("Venda|% Lucro"));
    // The list cleans the staging once the import screen closed.
    EXPECT_EQ(linhas("XML_MASTER"), 0);
    EXPECT_EQ(linhas("XML_DETAIL"), 0);
    delete lista;
}

TEST_F(TelaXml, NotaJaCarregadaImportaAoAbrirSemPerguntar)
{
    int nLinhas = -1;
    janelas->Ao<TFrmXml>([&](TFrmXml& f) {
        f.show();
        // No key or button is used before this, so the two rows show that opening the screen was
        // enough to import the note.
        nLinhas = f.DBGrid1->rowCount();
        return int(QDialog::Accepted);
    });
    TFrmXml::ImportarXml(*dados, TXmlRecebido{notafornecedor::Xml(nota()), {}});
    EXPECT_EQ(nLinhas, 2);
    // No file was asked for: the text came with the call.
    EXPECT_TRUE(janelas->escolhas.isEmpty());
    for (const auto& r : dialogos->registros) EXPECT_NE(r.texto, "Deseja Importar Novo XML?");
}

namespace {

// The instalments the purchase editor's finalisation asks: the whole total in one, due in 30 days.
class UmaParcela : public IParcelamentoCompra
{
public:
    std::optional<TPlanoParcelas> Parcelar(const TPedidoParcelas& p) override
    {
        // A single instalment carries the whole requested total, so the plan adds up exactly. It
        // returns a plan in all cases and so never stands for an operator who gives up.
        TPlanoParcelas plano;
        plano.Parcelas << TParcelaCompra{QStringLiteral("1/1"), QDate(2027, 1, 27), p.Total, QStringLiteral("NF ") + p.NotaFiscal};
        return plano;
    }
};

} // namespace

TEST_F(TelaXml, CaminhoCompletoDaListaAteACompraFinalizada)
{
    // Makes person 50 the issuer of the note, which the link count near the end relies on.
    exec("UPDATE PESSOA SET CNPJ = '12.345.678/0001-95' WHERE CODIGO = 50");
    exec("UPDATE PRODUTO SET EMPRESA = 1");
    exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (7, 'MERCEARIA')");
    exec("UPDATE PRODUTO SET NCM = '10063021', GRUPO = 7 WHERE CODIGO = 1");
    exec("UPDATE EMPRESA SET LUCRO_PADRAO = '5'");
    dados->Commit();
    // The company row was changed by SQL after SetUp, so it is opened again for the session to
    // work with the new values.
    dados->AbreEmpresa();
    // Registering products needs this right.
    dados->vLiberaProduto = true;
    notafornecedor::Nota n;
    auto arroz = item("A1", "ARROZ", 20, 3); // an existing product (by description)
    arroz.xProd = "ARROZ";
    auto novo = item("N1", "MACARRAO ESPAGUETE 500G", 4, 10);
    n.itens = {arroz, novo};
    janelas->arquivos = {notafornecedor::Gravar(pasta.filePath("fornecedor.xml"), notafornecedor::Xml(n))};
    janelas->Ao<TfrmOrigemEntrada>([](TfrmOrigemEntrada& d) {
        testsupport::Tecla(&d, Qt::Key_1);
        return d.result();
    });
    int gerada = 0;
    janelas->Ao<TFrmXml>([&](TFrmXml& f) {
        f.show();
        f.cxImportarClick();
        // Set after the import, so that the answer goes to the question asked by the button below.
        // It is an index: 2 is the third choice.
        dialogos->respostas = {2}; // "Vincular todos"
        f.btnCadastrarTodosClick();
        // One line was matched to the existing rice and the other was registered as a new product,
        // so neither is left without a link.
        EXPECT_EQ(f.lblSemVinculo->text(), "SEM VÍNCULO: 0");
        f.cxFinalizarClick();
        // The id is taken while the form still exists.
        gerada = f.CompraGerada();
        return f.result();
    });
    QVector<int> abertas;
    // Replaces the editor the list opens on the new purchase. It notes the id and finalises the
    // purchase at once, which is what brings it to status 'F'.
    TfrmCompra::Editor() = [&](QWidget*, TDados& d, int id, TModoEditorCompra) {
        abertas << id;
        UmaParcela parcelas;
        TCompra(d).Finalizar(id, &parcelas);
    };
    auto* lista = new TfrmCompra(*dados);
    lista->cxNovoClick();
    // The replacement refers to local variables of this test. It is withdrawn before the first
    // assertion that could end the test early.
    TfrmCompra::Editor() = nullptr;
    ASSERT_GT(gerada, 0);
    EXPECT_EQ(abertas, QVector<int>({gerada}));
    EXPECT_EQ(valor("SELECT STATUS FROM COMPRA WHERE ID = ?", {gerada}).toString().trimmed(), "F");
    // Still 3 after both the import and the editor have finalised: the second step does not enter
    // the goods again.
    EXPECT_EQ(estoque(1), C("3"));
    // The product did not exist before, so it is looked up by the description it took from the
    // note.
    const int criado = valor("SELECT CODIGO FROM PRODUTO WHERE DESCRICAO = 'MACARRAO ESPAGUETE 500G'").toInt();
    ASSERT_GT(criado, 0);
    EXPECT_EQ(estoque(criado), C("10"));
    // One link for the matched product and one for the created product, both under supplier 50.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM XMLPRODUTO WHERE ID_FORNECEDOR = 50").toInt(), 2);
    EXPECT_EQ(linhas("XML_MASTER"), 0);
    delete lista;
}

namespace {

// The product form as the import sees it through the registry: what it was given, and the product
// the operator "saves" (0: closed without saving).
struct FormProdutoFalso
{
    // The values offered for a new product, keyed by column name.
    QVariantMap recebido;
    int salvar = 0;
    // -1 means that the form was not opened, 0 that it was opened to insert, and a higher number
    // is the product it was opened on.
    int abertoEm = -1;
};

} // namespace

// "Cadastrar" opens the product form in insert mode filled from the line; the line takes the product
// saved there, and none when the form is closed without saving. A double click opens the linked
// product, refused without the product right.
TEST_F(TelaXml, CadastrarAbreOFormularioPreenchidoEDuploCliqueOProduto)
{
    exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (7, 'MERCEARIA')");
    dados->Commit();
    dados->vLiberaProduto = true;
    FormProdutoFalso form;
    TRegistroTelas::Registrar(QStringLiteral("TFrmCadProduto"), [&](QWidget* parent, const TItemMenu&) -> QWidget* {
        auto* d = new QDialog(parent);
        return d;
    });
    janelas->Ao<QDialog>([&](QDialog& d) {
        // The caller passes its input as dynamic properties: "novo" holds the values for an
        // insert, "produto" the code of an existing product. A property that is not set reads as
        // 0.
        form.recebido = d.property("novo").toMap();
        form.abertoEm = d.property("produto").toInt();
        if (!d.property("novo").isValid()) return int(QDialog::Accepted); // an existing product opened
        // The saved code travels back through the session and not through the dialog result, which
        // is Accepted even when nothing was saved. The caller must therefore look at the code.
        dados->vCodProduto = form.salvar;
        if (form.salvar > 0)
            exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA) VALUES (?, 'NOVO', 1)", {form.salvar});
        return int(QDialog::Accepted);
    });
    TFrmXml f(*dados);
    f.CarregarXml(TXmlRecebido{notafornecedor::Xml(nota()), {}});
    f.show();
    ASSERT_EQ(f.Staging().Quantas(), 2);
    // The group is set on the staged line first, so the form can be seen to receive it.
    f.Staging().Definir(0, "FK_GRUPO", 7);
    f.Staging().Gravar(0);
    // The buttons act on the current line, so one must be selected before the click.
    f.DBGrid1->setCurrentCell(0, 1);

    f.btnCadastrarClick();
    EXPECT_EQ(form.abertoEm, 0);
    EXPECT_EQ(form.recebido.value("DESCRICAO").toString(), f.Staging().Texto(0, "DESCRICAO_LOCAL"));
    EXPECT_EQ(form.recebido.value("GRUPO").toInt(), 7);
    // A code in the map would fix the number of a product that does not exist yet.
    EXPECT_FALSE(form.recebido.contains("CODIGO"));
    EXPECT_EQ(f.Staging().Produto(0), 0) << "closed without saving: nothing linked";
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRODUTO WHERE DESCRICAO = ?", {f.Staging().Texto(0, "DESCRICAO_LOCAL")}).toInt(), 0);

    // Second round: the form now "saves" product 900 and inserts its row.
    form.salvar = 900;
    f.DBGrid1->setCurrentCell(0, 1);
    f.btnCadastrarClick();
    EXPECT_EQ(f.Staging().Produto(0), 900);
    // Besides being linked, the product is remembered as one created from this note.
    EXPECT_TRUE(f.Staging().ProdutosCriados().contains(900));

    // Back to -1, so that the refused double click can be told from one that opened the form.
    form.abertoEm = -1;
    f.DBGrid1->setCurrentCell(0, 1);
    dados->vLiberaProduto = false;
    f.DBGrid1DblClick();
    EXPECT_EQ(form.abertoEm, -1);
    EXPECT_EQ(dialogos->registros.last().titulo, "Permissão negada");
    dados->vLiberaProduto = true;
    f.DBGrid1DblClick();
    EXPECT_EQ(form.abertoEm, 900);
    // TearDown removes only the import screen's entry, so this one is removed here.
    TRegistroTelas::Remover(QStringLiteral("TFrmCadProduto"));
}

// The group and unit columns are chosen from lists; the choice reaches the staged row.
TEST_F(TelaXml, GrupoEUnidadeEscolhidosNaGrade)
{
    exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (7, 'MERCEARIA')");
    exec("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (8, 'LIMPEZA')");
    if (!valor("SELECT 1 FROM UNIDADE WHERE CODIGO = 'PCT'").isValid())
        exec("INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('PCT', 'PACOTE')");
    dados->Commit();
    TFrmXml f(*dados);
    f.CarregarXml(TXmlRecebido{notafornecedor::Xml(nota()), {}});
    f.show();
    ASSERT_EQ(f.Staging().Quantas(), 2);
    // Drives the column's delegate by hand through the steps of a real edit: create the editor,
    // load the cell, choose, write back. An assertion that fails in here leaves the lambda, not
    // the test.
    const auto escolher = [&](int linha, const char* campo, const QString& texto) {
        const QModelIndex i = f.DBGrid1->model()->index(linha, coluna(campo));
        QAbstractItemDelegate* d = f.DBGrid1->itemDelegateForColumn(coluna(campo));
        ASSERT_NE(d, nullptr) << campo;
        std::unique_ptr<QWidget> editor(d->createEditor(f.DBGrid1->viewport(), QStyleOptionViewItem(), i));
        auto* cb = qobject_cast<QComboBox*>(editor.get());
        ASSERT_NE(cb, nullptr);
        d->setEditorData(cb, i);
        // findText gives -1 for a text that is not in the list; the check after this line catches
        // it.
        cb->setCurrentIndex(cb->findText(texto));
        ASSERT_GE(cb->currentIndex(), 0) << texto.toStdString();
        d->setModelData(cb, f.DBGrid1->model(), i);
    };
    escolher(1, "VIRTUAL_GRUPO", "LIMPEZA");
    escolher(1, "VIRTUAL_UN", "PCT");
    // Read from the table by the row's own code, so the choice is proved to be stored and not just
    // painted.
    EXPECT_EQ(valor("SELECT FK_GRUPO FROM XML_DETAIL WHERE CODIGO = ?", {f.Staging().Campo(1, "CODIGO")}).toInt(), 8);
    EXPECT_EQ(valor("SELECT UND_S FROM XML_DETAIL WHERE CODIGO = ?", {f.Staging().Campo(1, "CODIGO")}).toString().trimmed(), "PCT");
    EXPECT_EQ(f.DBGrid1->item(1, coluna("VIRTUAL_GRUPO"))->text(), "LIMPEZA");
    EXPECT_EQ(f.DBGrid1->item(1, coluna("VIRTUAL_UN"))->text(), "PCT");
}
