/*
 * Operates the checkout windows the way a cashier does, with key presses, grid edits and button
 * handlers, and checks labels, page, messages and the resulting rows. The window starts on the
 * payment page; F10 concludes and moves to the finishing page, from which F6 finishes the sale and
 * Esc goes back and undoes the conclusion. Message boxes are answered from dialogos->respostas and
 * logged in dialogos->registros, while forms opened by the code under test are operated by scripts
 * registered in JanelasRoteiro. The dialogs for the deposit account and for completing the
 * customer are also tested on their own.
 */
#include "pos/checkout/EmissorDocumento.h"
#include "pos/checkout/telas/FrmFechaVenda.h"
#include "tests/pos/checkout/FechaVendaFixture.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QApplication>
#include <QKeyEvent>

namespace {

// sendEvent() delivers the key directly and returns after it was handled, so the effects can be
// checked on the next line and the widget needs no focus. The event carries no text, only the key
// code, so code that reads the typed character needs an event of its own.
void tecla(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class FechaVendaTela : public FechaVendaTeste
{
protected:
    // The sale's code and the person's name must be set before AbrirVenda(), which loads the
    // window from them. The window is built with the fixture's services and belongs to the caller.
    std::unique_ptr<TfrmFechaVenda> abrir(int venda)
    {
        auto f = std::make_unique<TfrmFechaVenda>(*dados, nullptr, servicos());
        f->vCodigoVenda = venda;
        f->vPessoa = "CONSUMIDOR FINAL";
        f->AbrirVenda();
        return f;
    }
    // Finds the row by the payment line's key, stored under Qt::UserRole in the first column, and
    // edits the value column as if it had been typed. Rows and items are looked up again on each
    // pass, so no item pointer is kept across the edit. If the method has no row, nothing changes.
    void valorNaGrade(TfrmFechaVenda& f, int forma, const char* v)
    {
        for (int r = 0; r < f.DBGrid1->rowCount(); ++r)
            if (f.DBGrid1->item(r, 0)->data(Qt::UserRole).toInt() == linha(f.vCodigoVenda, forma))
                f.DBGrid1->item(r, 1)->setText(v);
    }
    // Concludes the sale paid in cash and leaves the window on the finishing page.
    void concluirEmDinheiro(TfrmFechaVenda& f, const char* valor)
    {
        valorNaGrade(f, 1, valor);
        tecla(&f, Qt::Key_F10);
        // A failed ASSERT here returns from this helper only; the calling test goes on and its own
        // checks run on a window still at the payment page.
        ASSERT_TRUE(f.PaginaFinalizacao());
    }
};

TEST_F(FechaVendaTela, F10ConcluiEF6Finaliza)
{
    venda(80, {"30.00", "30.00", "30.00"});
    auto f = abrir(80);
    EXPECT_EQ(f->DBGrid1->rowCount(), 5);
    valorNaGrade(*f, 1, "100,00");
    // Amounts are typed and shown with a decimal comma. 100,00 against 90.00 gives 10,00 of
    // change, and what is left to pay stops at 0,00 instead of turning negative.
    EXPECT_EQ(f->lblTroco->text(), "10,00");
    EXPECT_EQ(f->lblRestante->text(), "0,00");
    tecla(f.get(), Qt::Key_F10);
    ASSERT_TRUE(f->PaginaFinalizacao());
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Tipo de Impressão"));
    EXPECT_EQ(f->lblTrocoFinal->text(), "10,00");
    tecla(f.get(), Qt::Key_F6);
    EXPECT_TRUE(f->vFinalizou);
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 80").toString().trimmed(), "F");
}

TEST_F(FechaVendaTela, EscNaFinalizacaoVoltaEDesfaz)
{
    venda(81, {"100.00"});
    auto f = abrir(81);
    valorNaGrade(*f, 2, "100,00");
    tecla(f.get(), Qt::Key_F10);
    ASSERT_TRUE(f->PaginaFinalizacao());
    // 100.00 on the card makes three instalments and three fee rows. Esc must remove all six,
    // return to the payment page and leave the sale unfinished, so that F10 can be pressed again.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 81"), 6);
    tecla(f.get(), Qt::Key_Escape);
    EXPECT_FALSE(f->PaginaFinalizacao());
    EXPECT_EQ(f->windowTitle(), "Forma de Pagamento");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 81"), 0);
    EXPECT_FALSE(f->vFinalizou);
}

// 40,00 does not cover 50.00. The stop must reach the operator as a message, and the window must
// stay on the payment page, where the amount can be corrected.
TEST_F(FechaVendaTela, ParadaMostraMensagemEFicaNoPagamento)
{
    venda(82, {"50.00"});
    auto f = abrir(82);
    valorNaGrade(*f, 1, "40,00");
    tecla(f.get(), Qt::Key_F10);
    EXPECT_FALSE(f->PaginaFinalizacao());
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, TextoParada(TParadaConclusao::PagamentoMenor));
}

TEST_F(FechaVendaTela, RegistradaComoCheckoutDaTelaDeVenda)
{
    // Starts with no checkout factory installed. CriarFechaVenda() must still return an object,
    // the "unavailable" one, and only after Registrar() the real window.
    TServico<TFabricaFechaVenda>::Troca guarda(nullptr);
    EXPECT_NE(dynamic_cast<TfrmFechaVendaIndisponivel*>(CriarFechaVenda(*dados, nullptr).get()), nullptr);
    TfrmFechaVenda::Registrar();
    auto t = CriarFechaVenda(*dados, nullptr);
    EXPECT_NE(dynamic_cast<TfrmFechaVenda*>(t.get()), nullptr);
}

// "F4 | NFCe Online" of the registered checkout asks the document issuer installed when it is
// pressed, over the window's data module and sale; without one the operator is told there is none.
TEST_F(FechaVendaTela, F4EmitePeloEmissorDeDocumentoInstalado)
{
    // Records who asked and for which sale, then reports failure. Because of the false result the
    // window must not finish the sale, which is why the state is still "X" at the end.
    struct Emissor : TEmissorDocumento
    {
        std::vector<std::pair<TDados*, int>> pedidos;
        bool Emitir(TDados& d, int venda, QWidget*) override
        {
            pedidos.emplace_back(&d, venda);
            return false;
        }
    };
    TServico<TFabricaFechaVenda>::Troca guarda(nullptr);
    // Both services are emptied before the window is created, so the first F4 meets no issuer
    // whatever was installed before this test.
    TServico<TEmissorDocumento>::Troca semEmissor(nullptr);
    TfrmFechaVenda::Registrar();
    venda(83, {"40.00"});
    auto t = CriarFechaVenda(*dados, nullptr);
    auto* f = dynamic_cast<TfrmFechaVenda*>(t.get());
    ASSERT_NE(f, nullptr);
    f->vCodigoVenda = 83;
    f->vPessoa = "CONSUMIDOR FINAL";
    f->AbrirVenda();
    concluirEmDinheiro(*f, "40,00");
    // Cleared so that the count after F4 covers only what that key showed.
    dialogos->registros.clear();

    tecla(f, Qt::Key_F4);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, QString::fromUtf8("Emissão de NFC-e não disponível nesta instalação."));

    auto emissor = std::make_unique<Emissor>();
    // Ownership moves to the service on the next line. The plain pointer is kept to read the
    // recorded requests and is valid only while that issuer stays installed.
    Emissor* e = emissor.get();
    // Installed while the window is already open. The second F4 reaches it only if the window
    // looks the issuer up at each key press instead of keeping the one found at creation.
    TServico<TEmissorDocumento>::Troca instalado(std::move(emissor));
    tecla(f, Qt::Key_F4);
    ASSERT_EQ(e->pedidos.size(), 1u);
    EXPECT_EQ(e->pedidos[0].first, dados.get());
    EXPECT_EQ(e->pedidos[0].second, 83);
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 83").toString().trimmed(), "X");
}

} // namespace

#include "pos/checkout/telas/ContaDeposito.h"
#include <QComboBox>

namespace {

TEST_F(FechaVendaTela, ContaDoDepositoExigeConta)
{
    exec(*dados, "INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO) VALUES (9, 'BANCO', 'B')");
    exec(*dados, "INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO) VALUES (8, 'CAIXA', 'C')");
    dados->Commit();
    TFrmContaDeposito f(*dados);
    EXPECT_EQ(f.DBLookupComboboxEh1->count(), 2); // blank and the bank account only
    // Going on with the blank entry selected must give the warning and leave Conta() empty. Index
    // 1 is then the bank account, since index 0 is the blank one and the account of type "C" is
    // not listed.
    f.btnAvancarClick();
    EXPECT_FALSE(f.Conta().has_value());
    EXPECT_EQ(dialogos->registros.last().texto, "Informe a conta de destino!");
    f.DBLookupComboboxEh1->setCurrentIndex(1);
    f.btnAvancarClick();
    EXPECT_EQ(f.Conta().value_or(0), 9);

    // The conclusion's question: the account chosen, or none when left with F5; the receipt
    // print follows the answer.
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Fills janelas with the script holder. troca must stay alive through the loop, as the scripts
    // are needed whenever Perguntar() opens the dialog.
    auto troca = testsupport::InstalarJanelas(janelas);
    for (const bool escolhe : {true, false}) {
        janelas->Ao<TFrmContaDeposito>([escolhe](TFrmContaDeposito& d) {
            if (escolhe) {
                d.DBLookupComboboxEh1->setCurrentIndex(1);
                d.btnAvancarClick();
            } else {
                d.btnVoltarClick();
            }
            return d.result();
        });
        EXPECT_EQ(TFrmContaDeposito::Perguntar(*dados, 1, 2, Currency::fromInt(10)),
                  escolhe ? std::optional<int>(9) : std::nullopt);
        // The flag follows the answer in both directions. The second round starts with it true
        // from the first, so leaving without an account must actively set it back to false.
        EXPECT_EQ(dados->vChamaImpressao, escolhe);
    }
}

} // namespace

#include "common/ui/EsmaecerFundo.h"
#include "pos/checkout/telas/AbrirFechaVenda.h"
#include "pos/checkout/telas/CompletarCliente.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

TEST_F(FechaVendaTela, MenuDeContexto)
{
    struct Caso
    {
        const char* nome;
        bool imprime;      // the order print succeeds
        QVariant resposta; // answer to "Deseja Finalizar Pedido?" (button index)
        bool porFinalizar; // "Finalizar Pedido" instead of "Imprimir Pedido"
        bool finalizou;
        bool perguntou;
    };
    // The order ("F5 | Pedido") always finishes the sale, printed or not: the question after it
    // is never needed then.
    const Caso casos[] = {
        {"finalizar pedido", false, {}, true, true, false},
        {"pedido impresso finaliza sem perguntar", true, {}, false, true, false},
        {"pedido nao impresso tambem finaliza", false, 0, false, true, false},
    };
    int codigo = 90;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        venda(++codigo, {"20.00"});
        TServicosCheckout s = servicos();
        int impressoes = 0;
        s.imprimirPedido = [&](int) {
            ++impressoes;
            return c.imprime;
        };
        TfrmFechaVenda f(*dados, nullptr, s);
        f.vCodigoVenda = codigo;
        f.AbrirVenda();
        // On the payment page the menu does nothing: the sale was not concluded yet.
        f.PopupMenu1->aboutToShow();
        EXPECT_FALSE(f.ImprimirPedido1->isEnabled());
        EXPECT_FALSE(f.FinalizarPedido1->isEnabled());
        f.FinalizarPedido1->trigger();
        f.ImprimirPedido1->trigger();
        // Even when the actions are triggered from code on the payment page, no order may be
        // printed and the sale must not be finished.
        EXPECT_EQ(impressoes, 0);
        EXPECT_NE(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {codigo}).toString().trimmed(),
                  "F");

        concluirEmDinheiro(f, "20,00");
        dialogos->registros.clear();
        // An answer is queued only where the case has one; an empty QVariant means that no dialog
        // is expected. In the third case a 0 is ready, yet the question must not appear.
        if (c.resposta.isValid()) dialogos->respostas = {c.resposta};
        (c.porFinalizar ? f.FinalizarPedido1 : f.ImprimirPedido1)->trigger();
        EXPECT_EQ(impressoes, c.porFinalizar ? 0 : 1);
        EXPECT_EQ(f.vFinalizou, c.finalizou);
        EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {codigo}).toString().trimmed() ==
                      "F",
                  c.finalizou);
        const bool perguntou = std::any_of(dialogos->registros.begin(), dialogos->registros.end(),
                                           [](const auto& r) { return r.texto == "Deseja Finalizar Pedido?"; });
        EXPECT_EQ(perguntou, c.perguntou);
        if (!c.finalizou) {
            EXPECT_TRUE(f.PaginaFinalizacao());
        }
        // An answer queued but never asked for would otherwise be taken by a dialog of the next
        // round.
        dialogos->respostas.clear();
    }
}

TEST_F(FechaVendaTela, DivisaoDaConta)
{
    venda(100, {"60.00", "30.00"});
    {
        auto f = abrir(100);
        // isHidden() is used because the window is never shown in this test: isVisible() would be
        // false for the panel in either setting.
        EXPECT_TRUE(f->pnRateio->isHidden()); // MOSTRA_RATEIO not "S"
    }
    empresa("MOSTRA_RATEIO", "S");
    // A new window is opened after the setting changes, so the panel's state is checked for one
    // that opened with MOSTRA_RATEIO already at "S".
    auto f = abrir(100);
    ASSERT_FALSE(f->pnRateio->isHidden());
    EXPECT_EQ(f->edtDividir->minimum(), 1);
    EXPECT_EQ(f->edtDividir->maximum(), 20);
    EXPECT_EQ(f->edtDividir->value(), 1);
    EXPECT_EQ(f->lblValorPessoa->text(), "90,00");
    f->edtDividir->setValue(4);
    // 90.00 / 4 = 22.50. After the discount the total is 80.00 and the share 80.00 / 4 = 20.00,
    // without the number of people being typed again.
    EXPECT_EQ(f->lblValorPessoa->text(), "22,50");
    // A discount changes the total and the share of each person.
    f->edtDesconto->setText("10,00");
    // setText() does not cause a focus change, so the exit handler is called directly to apply the
    // typed discount.
    f->edtDescontoExit();
    EXPECT_EQ(f->lblValorPessoa->text(), "20,00");
}

TEST_F(FechaVendaTela, ObservacoesDaVenda)
{
    venda(101, {"20.00"});
    exec(*dados, "UPDATE VENDAS_MASTER SET OBSERVACOES = 'ENTREGAR NA PORTARIA' WHERE CODIGO = 101");
    dados->Commit();
    auto f = abrir(101);
    EXPECT_EQ(f->mmObservacoes->toPlainText(), "ENTREGAR NA PORTARIA");
    // Cleared and concluded: the sale keeps no observation.
    f->mmObservacoes->clear();
    concluirEmDinheiro(*f, "20,00");
    // An emptied note must be stored as NULL, not keep the old text. The earlier value came from
    // the database, so merely skipping the write would leave it there.
    EXPECT_TRUE(dados->Valor("SELECT OBSERVACOES FROM VENDAS_MASTER WHERE CODIGO = 101").isNull());
    // Typed on the payment page and the window left: written all the same.
    tecla(f.get(), Qt::Key_Escape);
    f->mmObservacoes->setPlainText("LIGAR ANTES");
    // The first Esc went from the finishing page back to payment. The second asks whether to leave
    // and gets a no: the window stays, and the note must have been written all the same.
    dialogos->respostas = {0}; // stays on the payment page
    tecla(f.get(), Qt::Key_Escape);
    EXPECT_EQ(dados->Valor("SELECT OBSERVACOES FROM VENDAS_MASTER WHERE CODIGO = 101").toString(), "LIGAR ANTES");
}

// F7 walks through the checks in order: an identified customer, a complete registration, the NF-e
// configuration. Each part of the test removes one obstacle and expects the next message, while
// NFE_MASTER stays empty.
TEST_F(FechaVendaTela, NFeVerificaOClienteECompletaOCadastro)
{
    terminal("EXIBE_F7", "S");
    // This customer has a valid CNPJ but lacks the street and the town code. The town's name and
    // state are filled in, and the CIDADE row below lets the form find the code from them.
    exec(
        *dados,
        "INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO, CNPJ, IE, ISENTO, NUMERO, BAIRRO, CEP, MUNICIPIO, UF, CODMUN) "
        "VALUES (60, 'EMPRESA CLIENTE', 'S', 'S', '11.222.333/0001-81', '110042490114', '0', '10', 'CENTRO', '01001000', "
        "'SAO PAULO', 'SP', NULL)");
    exec(*dados, "INSERT INTO CIDADE (CODIGO, COD_IBGE, DESCRICAO, UF) VALUES (1, '3550308', 'SAO PAULO', 'SP')");
    dados->Commit();
    venda(102, {"20.00"});
    auto f = abrir(102);
    concluirEmDinheiro(*f, "20,00");
    ASSERT_FALSE(f->cxNFe->isHidden());

    // The counter customer cannot take an NF-e.
    dialogos->registros.clear();
    tecla(f.get(), Qt::Key_F7);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(
        dialogos->registros[0].texto,
        QString::fromUtf8("Para emitir NFe (modelo 55) selecione um cliente identificado com CPF ou CNPJ válido.\n"
                          "O consumidor final padrão (sem identificação) não pode receber NFe modelo 55."));

    // An identified customer without street and town code: the question, then the form.
    exec(*dados, "UPDATE VENDAS_MASTER SET ID_CLIENTE = 60 WHERE CODIGO = 102");
    dados->Commit();
    int formularios = 0;
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    // The script plays the operator: it checks that the form already shows the stored number, adds
    // the street and saves. The town code is not typed, so the value checked afterwards must come
    // from CIDADE.
    janelas->Ao<TFrmCompletarCliente>([&](TFrmCompletarCliente& c) {
        ++formularios;
        EXPECT_EQ(c.edtNumero->text(), "10");
        c.edtEndereco->setText("RUA DAS FLORES");
        c.btnGravarClick(); // the town code comes from the town table
        return int(c.result());
    });
    dialogos->registros.clear();
    dialogos->respostas = {1}; // "Sim"
    tecla(f.get(), Qt::Key_F7);
    ASSERT_FALSE(dialogos->registros.isEmpty());
    // The message lists everything missing at once, street first and town code second, so that the
    // operator can complete the registration in one go.
    EXPECT_EQ(dialogos->registros[0].texto,
              QString::fromUtf8("Não é possível emitir NFe. Cadastro do cliente incompleto:\n\n") +
                  TFechamentoVenda::TextoCadastroIncompleto(TFechamentoVenda::TFaltaCadastro::Endereco) + "\n" +
                  TFechamentoVenda::TextoCadastroIncompleto(TFechamentoVenda::TFaltaCadastro::CodigoMunicipio) +
                  QString::fromUtf8("\n\nDeseja completar o cadastro do cliente agora?"));
    EXPECT_EQ(formularios, 1);
    EXPECT_EQ(dados->Valor("SELECT ENDERECO FROM PESSOA WHERE CODIGO = 60").toString(), "RUA DAS FLORES");
    EXPECT_EQ(dados->Valor("SELECT CODMUN FROM PESSOA WHERE CODIGO = 60").toInt(), 3550308);

    // Complete now: the checks pass and the NF-e route is reached (this shop has no NF-e series
    // yet: nothing is written); a sale with an NFC-e stops first.
    dialogos->registros.clear();
    tecla(f.get(), Qt::Key_F7);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto,
              QString::fromUtf8("Erro ao preparar NFe: Configure a Série da NFe em Cadastro da Empresa antes de emitir "
                                "NFe pelo TARNELO."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER"), 0);
    exec(*dados, "UPDATE VENDAS_MASTER SET FLAG_NFCE = 'S' WHERE CODIGO = 102");
    dados->Commit();
    dialogos->registros.clear();
    tecla(f.get(), Qt::Key_F7);
    ASSERT_EQ(dialogos->registros.size(), 1);
    // Only the beginning is compared. The check for an existing NFC-e must come before the series
    // check, otherwise the series message of the previous step would appear again.
    EXPECT_TRUE(dialogos->registros[0].texto.startsWith(QString::fromUtf8("Esta venda já possui NFCe emitida.")));
    // Still one: the completed registration was saved, so neither of the later F7 presses opened
    // the form again.
    EXPECT_EQ(formularios, 1);
    EXPECT_FALSE(f->vFinalizou);
}

TEST_F(FechaVendaTela, AberturaPelaRetaguarda)
{
    TServico<TFabricaFechaVenda>::Troca checkout(nullptr);
    TfrmFechaVenda::Registrar();
    testsupport::JanelasRoteiro* janelas = nullptr;
    auto troca = testsupport::InstalarJanelas(janelas);
    struct Caso
    {
        bool caixa;
        const char* mensagem;
    };
    // The same empty sale is refused with a different text depending on whether the terminal is a
    // cash one. The text must be returned in the result and shown exactly once, and the window
    // must not open.
    for (const Caso& c : {Caso{true, "OPS!, NAO TEM ITENS PRA FECHAR VENDA"}, Caso{false, "Digite os itens!"}}) {
        dados->TerminalCaixa = c.caixa;
        exec(*dados,
             "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, TOTAL, SITUACAO) "
             "VALUES (?, 1, 1, 'CONSUMIDOR FINAL', 1, 0, 0, 'X')",
             {c.caixa ? 110 : 111});
        dados->Commit();
        dialogos->registros.clear();
        const auto r = AbrirFechaVenda(*dados, c.caixa ? 110 : 111, TOrigemFechaVenda::Retaguarda);
        EXPECT_FALSE(r.aberto);
        EXPECT_EQ(r.mensagem, c.mensagem);
        ASSERT_EQ(dialogos->registros.size(), 1);
        EXPECT_EQ(dialogos->registros[0].texto, c.mensagem);
    }

    // A sale with items on a cash terminal: the order sale's conclusion, then F6.
    dados->TerminalCaixa = true;
    dados->tela = "PVENDA";
    venda(112, {"50.00"});
    // A payment line of 35 left over from an earlier visit, not charged electronically. The
    // opening must reset it to 0; otherwise it would add to the 50,00 typed in the script and the
    // sale would look overpaid.
    exec(
        *dados,
        "INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TROCO, FEZ_TEF, TIPO) VALUES (900, 112, 2, 35, 0, 'N', 'C')");
    dados->Commit();
    int exibida = 0;
    janelas->Ao<TFechaVendaTela>([&](TFechaVendaTela& t) {
        ++exibida;
        auto* f = dynamic_cast<TfrmFechaVenda*>(&t);
        // EXPECT and a manual return are used because ASSERT needs a function returning void,
        // while this script has to return the window's result.
        EXPECT_NE(f, nullptr);
        if (!f) return 0;
        EXPECT_EQ(f->vTelaPEDIDO, "S");
        EXPECT_EQ(f->height(), 778);
        EXPECT_EQ(f->windowTitle(), "Forma de Pagamento");
        // The current screen name is "FPG" while the checkout is open and must be back to "PVENDA"
        // after it closes, so the calling screen finds its own name again.
        EXPECT_EQ(dados->tela, "FPG");
        EXPECT_EQ(valor("SELECT VALOR FROM VENDAS_FPG WHERE CODIGO = 900"),
                  C("0")); // typed before, not paid electronically
        valorNaGrade(*f, 1, "50,00");
        tecla(f, Qt::Key_F10); // the order sale's conclusion makes the order, which finishes the sale
        EXPECT_TRUE(f->vFinalizou);
        return f->result();
    });
    const auto r = AbrirFechaVenda(*dados, 112, TOrigemFechaVenda::Retaguarda);
    // The checks inside the script count only if it ran, so the number of openings is verified as
    // well.
    EXPECT_EQ(exibida, 1);
    EXPECT_TRUE(r.aberto);
    EXPECT_TRUE(r.finalizou);
    EXPECT_EQ(dados->tela, "PVENDA");
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 112").toString().trimmed(), "F");
}

// Leaving the state registration field decides the contributor type. A filled field gives "0"
// whatever the type was. An empty one turns "0" into "2", but leaves "1" as it is, since an exempt
// customer has no number to give.
TEST_F(FechaVendaTela, CompletarClienteTipoDeContribuinte)
{
    struct Caso
    {
        const char* isento;
        const char* ie;
        const char* esperado;
    };
    const Caso casos[] = {
        {"0", "", "2"}, // registration cleared: non-contributor
        {"2", "110042490114", "0"},
        {"1", "", "1"}, // exempt stays exempt
        {"0", "110042490114", "0"},
    };
    for (const auto& c : casos) {
        TFechamentoVenda::TCadastroClienteNFe cad;
        cad.isento = c.isento;
        // Starts with a number different from those in the cases, so the result must come from
        // what is typed in the field and not from the registration as loaded.
        cad.ie = "999";
        TFrmCompletarCliente f(*dados, cad);
        f.edtIE->setText(c.ie);
        f.edtIEExit();
        EXPECT_EQ(f.Cadastro().isento, c.esperado) << c.isento << " / " << c.ie;
    }
}

} // namespace

namespace {

// The window opens on the payment lines: a method's shortcut letter typed at once puts what is
// left on that method's line.
TEST_F(FechaVendaTela, FocoInicialOndeAsLetrasDeAtalhoFuncionam)
{
    venda(81, {"30.00", "12.50"});
    auto f = abrir(81);
    // The window is shown because the test concerns where the focus lands when it opens. The key
    // is then sent to whatever widget has the focus, not to the grid by name.
    f->show();
    EXPECT_EQ(f->focusWidget(), f->DBGrid1);
    // Built here instead of using tecla(), because the shortcut is given by the character and this
    // event carries the text "d". The whole 30.00 + 12.50 = 42.50 must land on the cash line and
    // leave nothing to pay.
    QKeyEvent d(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
    QApplication::sendEvent(f->focusWidget(), &d);
    EXPECT_EQ(valor("SELECT VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = 81 AND ID_FORMA = 1"), C("42.50"));
    EXPECT_EQ(f->lblRestante->text(), "0,00");
}

// F2 in the payment grid goes to the customer: the grid opens no editor of its own.
TEST_F(FechaVendaTela, F2NaGradeVaiAoCliente)
{
    venda(82, {"30.00"});
    auto f = abrir(82);
    f->show();
    ASSERT_EQ(f->focusWidget(), f->DBGrid1);
    // Sent to the grid itself, since an item view normally takes F2 as its own key for editing the
    // current cell. The focus must instead move to the customer field with its text selected, so
    // that typing replaces it.
    tecla(f->DBGrid1, Qt::Key_F2);
    EXPECT_EQ(f->focusWidget(), f->DBEdit27);
    EXPECT_EQ(f->DBEdit27->selectedText(), f->DBEdit27->text());
}

} // namespace
