/*
 * Drives the NF-e import windows the way a user would, with keys and clicks, on a demonstration
 * shop holding one finished sale. The fixture builds the database, puts its own data module, stock
 * module and window runner behind the program's globals, and takes them away again afterwards.
 * Import dialogs opened from a note are answered by handlers registered on the scripted runner
 * before the key is pressed. The batch XML screen is answered by a timer instead, because the main
 * window runs that one itself. Results are read from the note's editor and from the recorded
 * messages.
 */
#include "backoffice/demonstracao/LojaDemonstracao.h"
#include "backoffice/nfe/telas/FrmCadNFe.h"
#include "backoffice/nfe/telas/FrmImportaXMLNFe.h"
#include "backoffice/nfe/telas/FrmImportarNFe.h"
#include "backoffice/nfe/telas/FrmListaImport.h"
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

constexpr int SIM = 1;

// Delivers press and release straight to the widget. sendEvent returns only after the handler has
// finished, so a dialog the key opens has already been answered when this returns and the tests
// can check the result on the next line.
void tecla(QWidget* w, Qt::Key k)
{
    QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &r);
}

// The import windows on the demonstration shop.
class TelasImportacao : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    int produto = 0;

    void SetUp() override
    {
        BancoTeste::SetUp();
        // The program's globals are pointed at the fixture's own objects; TearDown must clear them
        // so the next test does not find a pointer to a destroyed module.
        Dados = dados.get();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        TOpcoesLojaDemonstracao o;
        o.pasta = pasta.path();
        o.senhaCaixa = QStringLiteral("caixa1");
        CompletarLojaDemonstracao(*dados, o);
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
        // Lowest-coded active product with a price and no grid; a null GRADE counts as 'N' here.
        produto = dados->Valor("SELECT FIRST 1 CODIGO FROM PRODUTO WHERE ATIVO = 'S' AND COALESCE(GRADE, 'N') <> 'S' "
                               "AND COALESCE(PR_VENDA, 0) > 0 ORDER BY CODIGO")
                      .toInt();
        // A finished sale of today with one line and one cancelled line.
        const QDate hoje = TAmbiente::Atual().Agora().date();
        // The total of 30 is the one valid line, 3 x 10; the cancelled line's 10 is left out.
        dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, FK_VENDEDOR, ID_CLIENTE, DESCONTO, FKEMPRESA, "
                       "DATA_EMISSAO, TOTAL) VALUES (9001, 'F', 1, 2, 2, 1, ?, 30)",
                       {hoje});
        dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL, SITUACAO) "
                       "VALUES (90011, 9001, 1, ?, 3, 10, 30, 'F')",
                       {produto});
        dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL, SITUACAO) "
                       "VALUES (90012, 9001, 2, ?, 1, 10, 10, 'C')",
                       {produto});
        dados->Commit();
        TfrmImportaXMLNFe::Registrar();
    }
    void TearDown() override
    {
        // Undoes SetUp: the global is cleared before the stock module it points to is destroyed,
        // and that module goes before the database it was built on.
        TRegistroTelas::Remover(QStringLiteral("TfrmImportaXMLNFe"));
        DMEstoque = nullptr;
        estoque.reset();
        trocaJanelas.reset();
        ambiente.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    // Opens a new note and stores its header with customer 2 before showing it, so an import finds
    // a saved note to fill. The caller owns the form, which must outlive the keys sent to it.
    std::unique_ptr<TfrmCadNFe> abrirNota()
    {
        auto f = std::make_unique<TfrmCadNFe>(*dados, *estoque, TProgramaNFe::Retaguarda);
        EXPECT_TRUE(f->Abrir(TAberturaNFe{}));
        f->Edicao().DefinirMaster("ID_CLIENTE", 2);
        f->Edicao().GravarMaster();
        f->show();
        return f;
    }
};

TEST_F(TelasImportacao, F6DaNotaImportaVendaPeloNumero)
{
    auto nota = abrirNota();
    // Set inside the handler: if the window never opened, the expectations in there would never
    // run and the test could pass without checking anything.
    bool viu = false;
    janelas->Ao<TfrmImportarNFe>([&](TfrmImportarNFe& f) {
        viu = true;
        EXPECT_EQ(f.windowTitle(), "Importar");
        f.edtNumero->setText("9001");
        tecla(&f, Qt::Key_F3);
        return f.result();
    });
    tecla(nota.get(), Qt::Key_F6);
    ASSERT_TRUE(viu);
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, u("Importação realizada com sucesso!"));
    // The form shows the NF-e as the import left it.
    ASSERT_EQ(nota->Edicao().Itens().size(), 1);
    EXPECT_EQ(nota->Edicao().Itens().first().value("EVENDA").toString(), "S");
    EXPECT_EQ(nota->Edicao().Master().Moeda("DESCONTO"), Currency::fromInt(2));
}

// Both handlers are registered before F6 because the windows nest: F6 opens the import window,
// whose F3 without a number opens the list.
TEST_F(TelasImportacao, F3SemNumeroListaVaziaAteFiltrarEDevolveAsMarcadas)
{
    auto nota = abrirNota();
    bool lista = false;
    janelas->Ao<TfrmListaPedidoImpNFe>([&](TfrmListaPedidoImpNFe& l) {
        lista = true;
        l.show();
        EXPECT_EQ(l.grdVendas->rowCount(), 0);
        l.btnFiltrar->click();
        EXPECT_EQ(l.grdVendas->rowCount(), 1);
        // The double click marks the row, and F3 then accepts the marked sales.
        l.GridDblClick(0);
        EXPECT_EQ(l.grdVendas->item(0, 0)->checkState(), Qt::Checked);
        tecla(&l, Qt::Key_F3);
        return l.result();
    });
    janelas->Ao<TfrmImportarNFe>([&](TfrmImportarNFe& f) {
        tecla(&f, Qt::Key_F3);
        return f.result();
    });
    tecla(nota.get(), Qt::Key_F6);
    ASSERT_TRUE(lista);
    ASSERT_EQ(nota->Edicao().Itens().size(), 1);

    // Cancelled in the list: told, nothing imported.
    janelas->Ao<TfrmListaPedidoImpNFe>([&](TfrmListaPedidoImpNFe& l) {
        tecla(&l, Qt::Key_F4);
        return l.result();
    });
    TfrmImportarNFe f(nota->Edicao());
    // Drops the messages of the import above, so the size of 1 checked below counts this click
    // alone.
    dialogos->registros.clear();
    f.btnNFCeClick();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().texto, "Nenhuma Venda Selecionada!");
}

TEST_F(TelasImportacao, RecusaDizAMensagemEReabilitaOBotao)
{
    auto nota = abrirNota();
    TfrmImportarNFe f(nota->Edicao());
    // Called with the number left empty, which is refused before anything is imported; the window
    // must stay usable, hence the checks on the button and the result.
    f.btnDevCompraClick();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().texto, u("Digite o número da Devolução de Compra"));
    EXPECT_TRUE(f.btnDevCompra->isEnabled());
    EXPECT_NE(f.result(), QDialog::Accepted);
}

TEST_F(TelasImportacao, MenuLoteXmlVendaAbreModal)
{
    TfrmPrincipal janela;
    QAction* acao = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnImportarNFeVenda"));
    ASSERT_TRUE(acao);
    EXPECT_EQ(acao->text(), u("Lote XML NF-e (Venda)"));
    // The main window runs its modal screens itself: the screen is answered once it is up.
    bool viu = false;
    // trigger() does not return while the modal screen is open, so the answer has to come from a
    // timer fired by that screen's event loop.
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* f = qobject_cast<TfrmImportaXMLNFe*>(QApplication::activeModalWidget());
        if (!f || !f->isVisible()) return;
        // Stopped before any check, so that a message box opened below cannot let the timer run
        // this block a second time.
        vigia.stop();
        viu = true;
        EXPECT_TRUE(f->isModal());
        EXPECT_EQ(f->windowTitle(), "Importar XML de NFe");
        EXPECT_EQ(Dados->aMenu, "MnImportarNFeVenda");
        // No file chosen in the dialog.
        dialogos->respostas = {SIM};
        f->btnIndividualClick();
        EXPECT_EQ(dialogos->registros.last().texto, u("Arquivo inválido!"));
        EXPECT_EQ(f->lstNotas->count(), 0);
        // Ends the modal loop; without it trigger() would never return.
        f->reject();
    });
    vigia.start();
    acao->trigger();
    EXPECT_TRUE(viu);
}

} // namespace
