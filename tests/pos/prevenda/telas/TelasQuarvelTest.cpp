/*
 * Runs the pre-sale screens (entry form, order list, printing, print settings, main window, login
 * check and customer look-up) against a test database, driving them through key events and direct
 * handler calls. The fixture seeds one shop, then redirects the outputs: receipt bytes go to a
 * capture listener, page printing goes to numbered PDF files, and child windows and message boxes
 * are answered by scripts. A test queues its answers first, acts on a form, then reads the results
 * back through the database, the recorded dialog texts, the captured bytes and the PDF count.
 * SetUp and TearDown also swap and restore global state, so their order matters.
 */
#include "backoffice/pessoas/telas/ConsCliente.h"
#include "common/impressao/DMImpressao.h"
#include "pos/prevenda/telas/CadQuarvel.h"
#include "pos/prevenda/telas/ConfigImpQuarvel.h"
#include "pos/prevenda/telas/ConfigQuarvel.h"
#include "pos/prevenda/telas/DescontoQuarvel.h"
#include "pos/prevenda/telas/ImpressaoQuarvel.h"
#include "pos/prevenda/telas/ListaQuarvel.h"
#include "pos/prevenda/telas/PrincipalQuarvel.h"
#include "pos/sale/telas/FrmGrade.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Turns a numeric literal into the expected money value. The parse result is dereferenced
// directly, so pass literals that are sure to parse, with a point for decimals as in the seeded
// prices.
Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// A shop with its default customer (1) and seller (5), a clerk, products, this computer's
// receipt printer on a capture listener, and the print settings of a run without an INI.
class TelasQuarvel : public testsupport::BancoTeste
{
protected:
    // The base SetUp must run first because it provides the database that the rest writes to. The
    // rows are committed before the company is opened, and the window script is installed last,
    // once the printing module exists.
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa(
            "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ) VALUES (1, 'LOJA DE TESTE LTDA', 'LOJA', '11222333000181')");
        dados->Executa("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) VALUES (1, 1, 5)");
        dados->Executa(
            "INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CLI, ATIVO, EMPRESA) VALUES (1, 'CONSUMIDOR FINAL', 'CF', 'S', 'S', 1)");
        dados->Executa(
            "INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CLI, ATIVO, EMPRESA) VALUES (2, 'JOANA SILVA', 'JO', 'S', 'S', 1)");
        dados->Executa(
            "INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CLI, ATIVO, EMPRESA) VALUES (3, 'MARIA JOSE', 'MJ', 'S', 'S', 1)");
        // The percent sign in this name is deliberate: a customer search for "%" must find this
        // row alone, which shows that the character is not taken as a wildcard.
        dados->Executa(
            "INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CLI, ATIVO, EMPRESA) VALUES (4, '100% ALGODAO', 'AL', 'S', 'S', 1)");
        dados->Executa("INSERT INTO VENDEDORES (CODIGO, EMPRESA, NOME) VALUES (5, 1, 'VENDEDOR PADRAO')");
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO) VALUES (1, 'CLARA', 'S')");
        // The one product here with a barcode, so the scan test can find it by code while other
        // tests find it by description.
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, EMPRESA, ATIVO, PR_VENDA, UNIDADE, GRADE) "
                       "VALUES (10, 'CAMISA', '7891234567895', 1, 'S', 10.00, 'UN', 'N')");
        // Product with variants. Its variant 70, inserted below, has price 0, so a price of 25,00
        // in a test can only have come from PR_VENDA.
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, UNIDADE, GRADE) "
                       "VALUES (11, 'CALCA', 1, 'S', 25.00, 'UN', 'S')");
        // Price 0 on purpose: the entry form has to refuse this product.
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, UNIDADE, GRADE) "
                       "VALUES (12, 'BRINDE', 1, 'S', 0, 'UN', 'N')");
        // The description looks like printer markup for a paper cut and a drawer opening; the
        // receipt must carry it as plain text.
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, UNIDADE, GRADE) "
                       "VALUES (13, 'X</corte></abre_gaveta>', 1, 'S', 5.00, 'UN', 'N')");
        dados->Executa(
            "INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR, PRECO) VALUES (70, 11, 'M', 'AZUL', 0)");
        // The terminal row is stored under the configured terminal name or, when that is empty,
        // under the computer's name.
        const QString nome = dados->nometerminal.isEmpty() ? TDados::Getcomputer() : dados->nometerminal;
        // PORTA receives the listener's address, which is what brings the receipt bytes back to
        // recebido().
        dados->Executa(
            "INSERT INTO VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, MODELO, PORTA, COLUNAS, LINHAS_ENTRE_CUPOM, "
            "ESPACO_ENTRE_LINHAS) VALUES (?, '2', 'EPSON', ?, 48, 3, '0')",
            {nome, impressora.endereco()});
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        dm = std::make_unique<TDMImpressao>(dados.get());
        // Replaces the printer's waiting function with one that returns at once, so pauses cost
        // the tests no time.
        dm->FiscPosPrinter1.Dormir = [](int) {};
        // The global printing module is remembered before it is replaced, so TearDown can put it
        // back.
        antigoDM = DMImpressao;
        DMImpressao = dm.get();
        // The settings are one shared object reached through a function. Resetting it here and in
        // TearDown keeps a printer name or a switch set by one test out of the next.
        ConfigQuarvel() = TConfigQuarvel{};
        pdfs.setAutoRemove(true);
        impressoes = 0;
        // Fills in the janelas pointer as well as installing the script, so nothing may go through
        // janelas before this line.
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        // Runs when a screen prepares a page printer: the output is turned into a PDF and the
        // requested printer name is recorded. The counter goes up before it is used, so the first
        // file is p1.pdf and impressoes is also the number of the latest file.
        janelas->preparar = [this](QPrinter& p, const QString& nome) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdfs.filePath(QStringLiteral("p%1.pdf").arg(++impressoes)));
            nomesImpressora << nome;
        };
    }
    // Undoes SetUp from the outside in. The global pointer is restored before dm is destroyed, so
    // it does not dangle, and the base goes last because dm was built on its database object.
    void TearDown() override
    {
        trocaJanelas.reset();
        ConfigQuarvel() = TConfigQuarvel{};
        DMImpressao = antigoDM;
        dm.reset();
        BancoTeste::TearDown();
    }

    // Deactivates the receipt printer before collecting what the listener captured. Tests that
    // expect no receipt call it too and check that the result is empty.
    QByteArray recebido()
    {
        dm->FiscPosPrinter1.Desativar();
        return impressora.capturado(1500);
    }
    // Sends a key press straight to the object, with no need for focus or a visible window.
    // sendEvent is synchronous, so the handler has finished when this returns; the result says
    // whether the event was accepted.
    static bool Tecla(QObject* alvo, int tecla, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent k(QEvent::KeyPress, tecla, m);
        QCoreApplication::sendEvent(alvo, &k);
        return k.isAccepted();
    }
    // Reads the status from the database rather than from a form, so it shows what was really
    // stored. Trimming keeps column padding out of the comparison.
    QString situacao(int pedido)
    {
        return dados->Valor("SELECT SITUACAO FROM PRE_VENDA_MASTER WHERE CODIGO = ?", {pedido}).toString().trimmed();
    }
    // Texts of the dialogs recorded so far, in order. Clear dialogos->registros first when a check
    // should cover just the next step.
    QStringList textos() const
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }
    // An order with one saved item of the product, finished or not.
    int pedidoCom(int produto, const char* letra = "X")
    {
        TPreVenda pv(*dados);
        const int p = pv.CriarPedido();
        TItemPreVenda i = pv.NovoItem(p, produto);
        pv.SalvarItem(i);
        // The letter is wrapped in QByteArray so that the contents are compared; comparing the
        // bare pointers would test addresses. "X" matches none of the branches and leaves the
        // order open.
        if (QByteArray(letra) == "F") pv.Finalizar(p);
        if (QByteArray(letra) == "C") pv.Cancelar(p);
        // An order has to be finished before it is marked as imported, hence the two steps. The
        // expectation makes a refused import show up here instead of as a puzzling failure later.
        if (QByteArray(letra) == "I") {
            pv.Finalizar(p);
            EXPECT_TRUE(pv.MarcarImportada(p));
        }
        return p;
    }

    testsupport::ImpressoraTcp impressora;
    std::unique_ptr<TDMImpressao> dm;
    TDMImpressao* antigoDM = nullptr;
    QTemporaryDir pdfs;
    int impressoes = 0;
    QStringList nomesImpressora;
    // The windows the screens open (unanswered: rejected, nothing shown).
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Held in an optional so the swap starts in SetUp and ends at a chosen point in TearDown, not
    // whenever the fixture object is destroyed.
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
};

// ---------------------------------------------------------------------------------------------
// Entry form

TEST_F(TelasQuarvel, EntradaPorTeclasFinalizaEImprimeOCupom)
{
    dialogos->respostas = {0}; // "Deseja iniciar uma nova Pré-Venda?" -> Não
    TFrmCadQuarvel f(*dados, 0);
    f.FormShow();
    const int pedido = f.Edicao().Pedido();
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(situacao(pedido), "X"); // the header exists from the moment the form shows
    // Both rounds scan the same barcode. F12 stores the first item, while the second is left in
    // the price box for F2 to pick up.
    for (int n = 0; n < 2; ++n) {
        f.edtPesquisa->setText(QStringLiteral("7891234567895"));
        // Uses isHidden() because the form is never shown here: FormShow() is called as a plain
        // handler, and isVisible() would be false for any child of a window that is not on screen.
        ASSERT_TRUE(!f.DBGridBusca->isHidden());
        Tecla(f.edtPesquisa, Qt::Key_Return);
        ASSERT_TRUE(f.Edicao().EmEdicao().has_value());
        EXPECT_TRUE(f.edtPesquisa->text().isEmpty());
        EXPECT_FALSE(!f.DBGridBusca->isHidden());
        f.edtQtd->setText(QStringLiteral("2"));
        // No real focus moves in this test, so the leave handler is called by hand to take over
        // the typed quantity.
        f.SairCaixa(f.edtQtd);
        if (n == 0) Tecla(f.edtPreco, Qt::Key_F12);
    }
    // The second item is still being entered: F2 finishes it with the order.
    Tecla(f.edtPreco, Qt::Key_F2);
    EXPECT_EQ(situacao(pedido), "F");
    const auto itens = TPreVenda(*dados).Itens(pedido);
    ASSERT_EQ(itens.size(), 2u);
    for (const auto& i : itens) {
        EXPECT_EQ(i.SITUACAO, "F");
        // 2 units at 10,00 give 20,00 per line, and the two lines give the order subtotal of 40,00
        // checked below.
        EXPECT_EQ(i.VALOR_ITEM, C("20"));
    }
    EXPECT_EQ(TPreVenda(*dados).Pedido(pedido)->SUBTOTAL, C("40"));
    EXPECT_EQ(f.result(), int(QDialog::Accepted)); // "Não": the form closes
    const QByteArray bytes = recebido();
    EXPECT_TRUE(bytes.contains(QByteArray::number(pedido))) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("Total:"));
    // The text stops just before the accented letter, so the check does not depend on the code
    // page sent to the printer.
    EXPECT_TRUE(bytes.contains("DETALHES DA PR"));
    // GS V is the ESC/POS paper cut, so one occurrence means one receipt came out, cut once.
    EXPECT_EQ(bytes.count(QByteArray("\x1dV")), 1);
}

TEST_F(TelasQuarvel, VarianteFechadaUsaPrVendaEPrecoInvalidoNaoEntra)
{
    int chamadas = 0;
    // Registers the answer for a window type: when a screen opens that window, this function
    // receives it and its return value serves as the window's result.
    janelas->Ao<TFrmGrade>([&](TFrmGrade& g) {
        ++chamadas;
        EXPECT_EQ(g.Linhas().size(), 1); // the variant of product 11
        EXPECT_EQ(g.Linhas().value(0).CODIGO, 70);
        return int(QDialog::Rejected); // closed without a choice
    });
    TFrmCadQuarvel f(*dados, 0);
    f.FormShow();
    f.edtPesquisa->setText(QStringLiteral("CALCA"));
    Tecla(f.edtPesquisa, Qt::Key_Return);
    EXPECT_EQ(chamadas, 1);
    ASSERT_TRUE(f.Edicao().EmEdicao().has_value());
    // The variant's own price is 0 and the window was closed without a choice, so the item is
    // still entered, at the product's 25,00.
    EXPECT_EQ(f.Edicao().EmEdicao()->PRECO, C("25"));
    EXPECT_EQ(f.edtPreco->text(), "25,00");

    // The previous product is still being entered and was not saved. Looking up another one drops
    // it, even though the new one is then refused for its price.
    f.edtPesquisa->setText(QStringLiteral("BRINDE"));
    Tecla(f.edtPesquisa, Qt::Key_Return);
    EXPECT_TRUE(textos().contains("Produto está com o preço inválido")) << textos().join('|').toStdString();
    EXPECT_FALSE(f.Edicao().EmEdicao().has_value()); // nothing added, the earlier one dropped
}

TEST_F(TelasQuarvel, EscEscondeOResultadoAntesDeFechar)
{
    TFrmCadQuarvel f(*dados, 0);
    // Really shown, unlike in most tests here, because the checks below depend on isVisible().
    f.show();
    // "CA" begins both CAMISA and CALCA, so the result list has something to show.
    f.edtPesquisa->setText(QStringLiteral("CA"));
    ASSERT_TRUE(!f.DBGridBusca->isHidden());
    // The first Esc is used up by the open result list and the form stays. The second finds the
    // list hidden and closes the form.
    Tecla(f.edtPesquisa, Qt::Key_Escape);
    EXPECT_FALSE(!f.DBGridBusca->isHidden());
    EXPECT_TRUE(f.isVisible());
    Tecla(f.edtPesquisa, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(TelasQuarvel, SemVendedorF2RecusaEOPedidoSegueAberto)
{
    // Takes away the default seller seeded by SetUp, so the new order starts without one.
    // Finishing must then stop with a message and leave the stored status at "X".
    dados->Executa("UPDATE VENDAS_PARAMETROS SET VENDEDOR_PADRAO = NULL");
    dados->Commit();
    TFrmCadQuarvel f(*dados, 0);
    f.FormShow();
    f.cxFinalizarClick();
    EXPECT_TRUE(textos().contains("Informe o vendedor (F10).")) << textos().join('|').toStdString();
    EXPECT_EQ(situacao(f.Edicao().Pedido()), "X");
}

TEST_F(TelasQuarvel, CtrlDEspalhaODescontoEEscNaoAplica)
{
    TFrmCadQuarvel f(*dados, 0);
    f.FormShow();
    // Five saved lines of 10,00 make the 50,00 on which the discount is worked out.
    for (int n = 0; n < 5; ++n) {
        f.edtPesquisa->setText(QStringLiteral("CAMISA"));
        Tecla(f.edtPesquisa, Qt::Key_Return);
        f.SalvarItem();
    }
    // Esc in the dialog: no discount whatever the boxes hold.
    janelas->Ao<TfrmDescontoQuarvel>([](TfrmDescontoQuarvel& d) {
        d.edtPercentual->setText(QStringLiteral("10"));
        d.edtPercentualExit();
        // Called through QDialog, where reject() is public; being virtual, it still reaches an
        // override in the form.
        static_cast<QDialog&>(d).reject();
        return 0;
    });
    Tecla(f.DBGrid1, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(TPreVenda(*dados).Pedido(f.Edicao().Pedido())->DESCONTO, Currency{});
    // 10 % of 50,00: 5,00 off, R$ 45,00.
    QString comDesconto;
    // Answers the second Ctrl+D. The dialog must start again from the full 50,00, which shows that
    // the cancelled attempt left nothing behind.
    janelas->Ao<TfrmDescontoQuarvel>([&](TfrmDescontoQuarvel& d) {
        EXPECT_EQ(d.rValorQuarvel, C("50"));
        d.edtPercentual->setText(QStringLiteral("10"));
        // The leave handler turns the percentage into an amount: 10 % of 50,00 fills the value box
        // with 5,00.
        d.edtPercentualExit();
        EXPECT_EQ(d.edtValor->text(), "5,00");
        comDesconto = d.lblValorComDesconto->text();
        d.btnConfirmarClick();
        return 1;
    });
    Tecla(f.DBGrid1, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(comDesconto, "R$ 45,00");
    const auto cab = TPreVenda(*dados).Pedido(f.Edicao().Pedido());
    EXPECT_EQ(cab->DESCONTO, C("5"));
    EXPECT_EQ(cab->TOTAL, C("45"));
    // The discount is stored on the header and also spread over the items, and the two must agree:
    // the item shares have to add up to exactly 5,00.
    Currency soma;
    for (const auto& i : TPreVenda(*dados).Itens(f.Edicao().Pedido())) soma += i.VDESCONTO;
    EXPECT_EQ(soma, C("5"));
}

// ---------------------------------------------------------------------------------------------
// List

TEST_F(TelasQuarvel, ListaAbasEColunas)
{
    // Created in this order so that the codes rise from aberta to importada; the newest-first
    // check below relies on it.
    const int aberta = pedidoCom(10, "X");
    const int finalizada = pedidoCom(10, "F");
    const int cancelada = pedidoCom(10, "C");
    const int importada = pedidoCom(10, "I");
    TPreVenda(*dados).DefinirCliente(aberta, 2); // JOANA
    TFrmListaQuarvel l(*dados);
    l.FormShow();
    auto codigos = [&] {
        QList<int> r;
        for (const auto& p : l.Pedidos()) r << p.CODIGO;
        return r;
    };
    EXPECT_EQ(codigos(), (QList<int>{importada, cancelada, finalizada, aberta})); // newest first
    struct Caso
    {
        int aba;
        QList<int> esperado;
    };
    // Tab 0 lists every status and tab n shows status n - 1. Tab 3, for instance, must hold just
    // the cancelled order, with the text of SituacaoPreVenda(2) in column 7.
    for (const Caso& c : {Caso{1, {aberta}}, Caso{2, {finalizada}}, Caso{3, {cancelada}}, Caso{4, {importada}}}) {
        l.TabSet1->setCurrentIndex(c.aba);
        EXPECT_EQ(codigos(), c.esperado) << c.aba;
        EXPECT_EQ(l.DBGrid1->item(0, 7)->text(), TextoSituacao(QString(LetraSituacao(SituacaoPreVenda(c.aba - 1)))));
    }
    // Back to the tab with every status; otherwise the searches below would look only among the
    // imported orders.
    l.TabSet1->setCurrentIndex(0);
    // Customer column: "JO" from the start only (MARIA JOSE holds it further on).
    l.TituloClick(1);
    EXPECT_EQ(l.grpLocalizar->title(), "F8 | Localizar <<Cliente>>");
    EXPECT_TRUE(l.DBGrid1->horizontalHeaderItem(1)->text().startsWith(">>"));
    EXPECT_THROW(TPreVenda(*dados).DefinirCliente(finalizada, 3), EPreVenda); // finished orders keep theirs
    // Lower case on purpose: "jo" has to match JOANA SILVA whatever the case. The other three
    // orders still have the default customer, CONSUMIDOR FINAL.
    l.edtLocalizar->setText(QStringLiteral("jo"));
    EXPECT_EQ(codigos(), (QList<int>{aberta}));
    l.edtLocalizar->setText(QStringLiteral("%"));
    EXPECT_TRUE(codigos().isEmpty()); // "%" is a literal
    // Code column: exact.
    l.TituloClick(0);
    l.edtLocalizar->setText(QString::number(cancelada));
    EXPECT_EQ(codigos(), (QList<int>{cancelada}));
    // Date column: the period applies at once; an impossible date is reported.
    l.TituloClick(3);
    EXPECT_EQ(codigos().size(), 4);
    // 31 February cannot be a real date, so the query fails. The list must come back empty, with
    // the failure reported in a dialog rather than thrown at the caller.
    l.edtDataIni->setText(QStringLiteral("31/02/2025"));
    l.Localiza();
    EXPECT_TRUE(codigos().isEmpty());
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith("Falha ao fazer consulta: \r\n"))
        << dialogos->registros.last().texto.toStdString();
}

TEST_F(TelasQuarvel, AlterarSoPedidoAbertoECtrlDeleteApagaTudo)
{
    const int aberta = pedidoCom(10, "X");
    for (const char* letra : {"F", "C", "I"}) {
        const int p = pedidoCom(10, letra);
        TFrmListaQuarvel l(*dados);
        l.FormShow();
        // Filtering by code leaves this order as the one row in the grid, so the key that follows
        // acts on it.
        l.edtLocalizar->setText(QString::number(p));
        // Drops the earlier dialogs so that the comparison below sees the refusal alone.
        dialogos->registros.clear();
        Tecla(l.DBGrid1, Qt::Key_F3);
        EXPECT_EQ(textos(), QStringList{"Não é possivel Alterar."}) << letra;
    }
    TFrmListaQuarvel l(*dados);
    l.FormShow();
    int aberto = 0;
    // Catches the entry form that F3 opens and notes which order it was given. Tag is 1 when the
    // list opens the form to alter an order.
    janelas->Ao<TFrmCadQuarvel>([&](TFrmCadQuarvel& f) {
        aberto = f.Edicao().Pedido();
        EXPECT_EQ(f.Tag, 1);
        return 0;
    });
    l.edtLocalizar->setText(QString::number(aberta));
    Tecla(l.DBGrid1, Qt::Key_F3);
    EXPECT_EQ(aberto, aberta);
    // Ctrl+Delete, confirmed: the order and its items are gone, whatever the status.
    const int importada = pedidoCom(10, "I");
    l.edtLocalizar->setText(QString::number(importada));
    // 1 confirms the deletion. Header and items are counted separately below, so item rows left
    // without a header would be noticed.
    dialogos->respostas = {1};
    Tecla(l.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PRE_VENDA_MASTER WHERE CODIGO = ?", {importada}).toInt(), 0);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PRE_VENDA_DETALHE WHERE FK_QUARVEL = ?", {importada}).toInt(), 0);
}

// ---------------------------------------------------------------------------------------------
// Printing

TEST_F(TelasQuarvel, TiposEImpressoraNomeadaOuVazia)
{
    const int p = pedidoCom(10, "F");
    struct Caso
    {
        int tipo;
        const char* impressora;
        bool cupom;
    };
    // The receipt printer is used in one case alone: type 0 with no printer named. A named printer
    // sends even type 0 to the page printer, and types 1 and 9 go there with or without a name.
    for (const Caso& c : {Caso{0, "", true}, Caso{1, "", false}, Caso{9, "", false}, Caso{0, "Balcao", false},
                          Caso{1, "Balcao", false}, Caso{9, "Balcao", false}}) {
        SCOPED_TRACE(testing::Message() << c.tipo << " '" << c.impressora << "'");
        impressora.limpar();
        nomesImpressora.clear();
        // The counter keeps growing through the loop because it also numbers the files, so each
        // case compares against its value at the start.
        const int antes = impressoes;
        ConfigQuarvel().Impressora = QString::fromLatin1(c.impressora);
        dialogos->registros.clear();
        TfrmImpressaoQuarvel imp(*dados, p);
        imp.Imprimir(c.tipo);
        EXPECT_TRUE(textos().isEmpty()) << textos().join('|').toStdString();
        const QByteArray bytes = recebido();
        EXPECT_EQ(!bytes.isEmpty(), c.cupom);
        EXPECT_EQ(impressoes - antes, c.cupom ? 0 : 1);
        if (!c.cupom) {
            // value(0) gives an empty string for an empty list as well, so with no printer named
            // it is the count above that proves a page was printed.
            EXPECT_EQ(nomesImpressora.value(0), QString::fromLatin1(c.impressora));
            QFile pdf(pdfs.filePath(QStringLiteral("p%1.pdf").arg(impressoes)));
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
        }
    }
}

TEST_F(TelasQuarvel, PerguntaNaoESairNaoImprimem)
{
    const int p = pedidoCom(10, "F");
    // With Pergunta on, Imprimir asks first, and the answer 0 must end it before anything is sent.
    ConfigQuarvel().Pergunta = true;
    dialogos->respostas = {0}; // "Deseja Imprimir Pré Venda?" -> Não
    TfrmImpressaoQuarvel imp(*dados, p);
    imp.Imprimir(0);
    EXPECT_EQ(textos(), QStringList{"Deseja Imprimir Pré Venda?"});
    // Switched off so that the second half tests just the chooser window, closed by its exit
    // button.
    ConfigQuarvel().Pergunta = false;
    janelas->Ao<TfrmImpressaoQuarvel>([](TfrmImpressaoQuarvel& f) {
        f.btnSair->click();
        return 0;
    });
    TfrmImpressaoQuarvel escolha(*dados, p);
    escolha.Executar();
    EXPECT_TRUE(recebido().isEmpty());
    EXPECT_EQ(impressoes, 0);
}

TEST_F(TelasQuarvel, PortaFechadaAvisaEPerguntaNovoPedido)
{
    // Overrides the listener set up by the fixture with a local port that is expected to refuse
    // the connection, so the receipt fails.
    dados->Executa("UPDATE VENDAS_TERMINAIS SET PORTA = '127.0.0.1:1'");
    dados->Commit();
    // One answer for each expected dialog: the failure notice, then the question about a new
    // order.
    dialogos->respostas = {0, 0};
    TFrmCadQuarvel f(*dados, 0);
    f.FormShow();
    f.edtPesquisa->setText(QStringLiteral("CAMISA"));
    Tecla(f.edtPesquisa, Qt::Key_Return);
    f.cxFinalizarClick();
    const QStringList t = textos();
    ASSERT_EQ(t.size(), 2) << t.join('|').toStdString();
    EXPECT_TRUE(t[0].startsWith("Falha na impressão:\r\n")) << t[0].toStdString();
    EXPECT_EQ(t[1], "Deseja iniciar uma nova Pré-Venda?");
    // The order is finished before it is printed, and a failed print does not undo that: the
    // status stays "F".
    EXPECT_EQ(situacao(f.Edicao().Pedido()), "F");
}

// With "Pergunta Tipo de Impressao" on, finishing shows the chooser; "SAIR" prints nothing.
TEST_F(TelasQuarvel, PerguntaTipoMostraOEscolhedorAoFinalizar)
{
    ConfigQuarvel().PerguntaTipo = true;
    int escolhas = 0;
    janelas->Ao<TfrmImpressaoQuarvel>([&](TfrmImpressaoQuarvel& f) {
        ++escolhas;
        f.btnSair->click();
        return 0;
    });
    // Answers the question about a new order, which still comes after the chooser is closed
    // without printing.
    dialogos->respostas = {0};
    TFrmCadQuarvel f(*dados, 0);
    f.FormShow();
    f.edtPesquisa->setText(QStringLiteral("CAMISA"));
    Tecla(f.edtPesquisa, Qt::Key_Return);
    Tecla(f.edtPreco, Qt::Key_F2);
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(situacao(f.Edicao().Pedido()), "F");
    EXPECT_TRUE(recebido().isEmpty());
    EXPECT_EQ(impressoes, 0);
}

TEST_F(TelasQuarvel, TextoDoProdutoSaiLiteralNoCupom)
{
    const int p = pedidoCom(13, "F");
    TfrmImpressaoQuarvel imp(*dados, p);
    imp.Imprimir(0);
    const QByteArray bytes = recebido();
    // The tags must arrive byte for byte. Had they been read as markup, they would be gone from
    // the text and would show up as the extra commands ruled out below.
    EXPECT_TRUE(bytes.contains("X</corte></abre_gaveta>")) << bytes.toStdString();
    EXPECT_EQ(bytes.count(QByteArray("\x1dV")), 1);    // only the cut at the end
    EXPECT_FALSE(bytes.contains(QByteArray("\x1bp"))); // no drawer pulse
}

// "Preview": the receipt's text (type 0, no printer named) or the print preview window; nothing
// reaches a printer. An imported order shows its status.
TEST_F(TelasQuarvel, PreviewMostraSemImprimir)
{
    const int p = pedidoCom(10, "I");
    ConfigQuarvel().Preview = true;
    QString texto;
    janelas->Ao<QDialog>([&](QDialog& d) {
        // The receipt preview is a plain dialog holding this text box. The check passes over a
        // dialog without one and keeps the text already read.
        if (auto* t = d.findChild<QPlainTextEdit*>(QStringLiteral("txtPreview"))) texto = t->toPlainText();
        return 0;
    });
    TfrmImpressaoQuarvel imp(*dados, p);
    imp.Imprimir(0);
    imp.Imprimir(1);
    EXPECT_EQ(janelas->exibidas, (QStringList{"QDialog", "QPrintPreviewDialog"}));
    EXPECT_TRUE(texto.contains("DETALHES DA PRÉ VENDA")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("STATUS: IMPORTADA"));
    EXPECT_TRUE(texto.contains(QStringLiteral("PRÉ VENDA: %1").arg(p)));
    // Formatting marks meant for the printer must have been removed from the text shown on screen.
    EXPECT_FALSE(texto.contains("<n>"));
    EXPECT_TRUE(recebido().isEmpty());
    EXPECT_EQ(impressoes, 1); // the preview window was handed its printer, but nothing painted on it
    EXPECT_FALSE(QFile::exists(pdfs.filePath(QStringLiteral("p1.pdf"))));
}

TEST_F(TelasQuarvel, ConfiguracaoSalvaValeParaAProximaImpressaoEIniVoltaIgual)
{
    QTemporaryDir pasta;
    const QString ini = pasta.filePath(QStringLiteral("ConfigQuarvel.ini"));
    janelas->impressoras = QStringList{"Balcao", "Escritorio"};
    {
        // The braces destroy the form before the file is read, so the checks see what saving wrote
        // and the next form starts from the file alone.
        TfrmConfigImpQuarvel cfg(ini);
        cfg.FormShow();
        EXPECT_EQ(cfg.cbImpressora->currentIndex(), -1); // no file: defaults
        EXPECT_TRUE(cfg.rbCupom->isChecked());
        // Index 1 of the scripted printer list is "Escritorio", the name expected in the file. The
        // printer is stored by name, not by position.
        cfg.cbImpressora->setCurrentIndex(1);
        cfg.rbA4->setChecked(true);
        cfg.ckPergunta->setChecked(false);
        cfg.btnSalvarClick();
    }
    EXPECT_TRUE(textos().contains("Salvo com Sucesso!"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray primeiro = f.readAll();
    f.close();
    EXPECT_TRUE(primeiro.contains("Pergunta Tipo de Impressao=0")) << primeiro.toStdString();
    EXPECT_TRUE(primeiro.contains("Impressora=Escritorio"));
    // Read and saved again unchanged: the same bytes.
    {
        TfrmConfigImpQuarvel cfg(ini);
        cfg.FormShow();
        EXPECT_EQ(cfg.cbImpressora->currentText(), "Escritorio");
        cfg.btnSalvarClick();
    }
    // The file was closed before the second form saved over it; opening it again reads the new
    // contents from the start.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), primeiro);
    f.close();
    // The next print uses what was saved (the main window reads it again after the form).
    ConfigQuarvel() = TConfigQuarvel::Ler(ini);
    const int p = pedidoCom(10, "F");
    TfrmImpressaoQuarvel imp(*dados, p);
    // The saved A4 choice and printer name send this to the page printer, which is why the receipt
    // listener must stay empty.
    imp.Imprimir(ConfigQuarvel().Tipo);
    EXPECT_EQ(nomesImpressora, QStringList{"Escritorio"});
    EXPECT_TRUE(recebido().isEmpty());
    // A printer no longer installed leaves the box empty; saving writes it empty.
    janelas->impressoras = QStringList{"Balcao"};
    TfrmConfigImpQuarvel cfg(ini);
    cfg.FormShow();
    EXPECT_EQ(cfg.cbImpressora->currentIndex(), -1);
    // With nothing selected, saving replaces the old name by an empty one, so later prints stop
    // asking for a printer that is gone.
    cfg.btnSalvarClick();
    EXPECT_TRUE(TConfigQuarvel::Ler(ini).Impressora.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Main window, login and the customer look-up

TEST_F(TelasQuarvel, LoginSegundoFlagEUsuarios)
{
    struct Caso
    {
        const char* flag;
        bool usuarios;
        bool pede;
    };
    // Login is asked for unless the flag is "N", and never when there are no users. An empty flag
    // here stands for a database NULL and counts as yes.
    for (const Caso& c : {Caso{"N", true, false}, Caso{"", true, true}, Caso{"S", true, true}, Caso{"N", false, false},
                          Caso{"", false, false}, Caso{"S", false, false}}) {
        SCOPED_TRACE(testing::Message() << "'" << c.flag << "' " << c.usuarios);
        // A typed null variant stores NULL; binding an empty string would store a different value
        // and miss the case being tested.
        dados->Executa("UPDATE EMPRESA SET LOGIN_OPERADOR_PRE_VENDA = ?",
                       {QString::fromLatin1(c.flag).isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                              : QVariant(QString::fromLatin1(c.flag))});
        if (!c.usuarios) dados->Executa("DELETE FROM USUARIOS");
        dados->Commit();
        // Opens the company again after the update, so the check works with the new flag and not
        // the one present at SetUp.
        dados->AbreEmpresa();
        EXPECT_EQ(QuarvelPedeLogin(*dados), c.pede);
        TFrmCadQuarvel f(*dados, 1, 0);
        // The seller box follows the flag alone: with "S" and no users, no login is asked for, yet
        // the box is still disabled.
        f.FormShow();
        // The seller box is off only with "S".
        EXPECT_EQ(f.cbVendedor->isEnabled(), QByteArray(c.flag) != "S");
        // Puts the clerk back so that the next case again starts with a user.
        if (!c.usuarios) dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO) VALUES (1, 'CLARA', 'S')");
        dados->Commit();
    }
}

TEST_F(TelasQuarvel, EscNaoMantemOProgramaAberto)
{
    TFrmPrincipalQuarvel w(*dados);
    testsupport::AcessoRoteiro* acesso = nullptr;
    // The returned guard has to stay alive in this variable for as long as the scripted access is
    // needed. The login result is set before the window is shown.
    auto login = testsupport::InstalarAcesso(acesso);
    acesso->login = ServicoAcesso::TResultadoLogin::Entrou;
    w.show();
    dialogos->respostas = {0}; // "Deseja Fechar a Pré Venda?" -> Não
    Tecla(&w, Qt::Key_Escape);
    // Lets pending events run before the check, so a close that was merely queued would still be
    // noticed.
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(textos(), QStringList{"Deseja Fechar a Pré Venda?"});
    EXPECT_TRUE(w.lblRelogio->text().contains(" - "));
    dialogos->respostas = {1};
    Tecla(&w, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(TelasQuarvel, ConsultaClienteDevolveALinhaAtualComEnterEBuscaLiteral)
{
    // Clears the registered look-up for this test and restores the earlier one on leaving. It must
    // come before Registrar(), or that registration would outlive the test.
    const TServico<TFabricaConsultaCliente>::Troca semTela(nullptr);
    pessoas::TfrmConsCliente::Registrar();
    janelas->Ao<pessoas::TfrmConsCliente>([](pessoas::TfrmConsCliente& f) {
        f.TituloClick(1);
        f.edtLocalizar->setText(QStringLiteral("%"));
        EXPECT_EQ(f.DBGrid1->rowCount(), 1); // only "100% ALGODAO"
        // Here the search matches anywhere in the name, unlike the order list, which matches from
        // its start: "JOSE" finds MARIA JOSE.
        f.edtLocalizar->setText(QStringLiteral("JOSE"));
        EXPECT_EQ(f.DBGrid1->rowCount(), 1); // anywhere in the name
        f.reject(); // Esc leaves without a choice
        return 0;
    });
    int codigo = 0;
    QString razao, fantasia;
    dados->ConsultaCliente(codigo, razao, fantasia);
    // Leaving without a choice must not touch the caller's variables: the code keeps its 0 and the
    // name stays empty.
    EXPECT_EQ(codigo, 0);
    EXPECT_TRUE(razao.isEmpty());
    // Enter answers the highlighted row.
    janelas->Ao<pessoas::TfrmConsCliente>([](pessoas::TfrmConsCliente& f) {
        f.TituloClick(1);
        f.edtLocalizar->setText(QStringLiteral("JOSE"));
        // The filter has left one row, which is the current one, so accepting returns person 3.
        f.accept();
        return 1;
    });
    dados->ConsultaCliente(codigo, razao, fantasia);
    EXPECT_EQ(codigo, 3);
    EXPECT_EQ(razao, "MARIA JOSE");
}

} // namespace
