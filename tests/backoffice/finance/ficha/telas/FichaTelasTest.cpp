// "Ficha de Clientes" driven through its keys and dialogs, with scripted message boxes.
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/finance/ficha/telas/FrmFichaCliente.h"
#include "common/ui/RelatorioListagem.h"
#include "tests/support/financeiro/LojaTurno.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Adds one customer and the ledger's screen row with all four rights for user 7 before any window
// is built. Windows are driven by key events, while handlers registered in advance answer the
// dialogs they open.
class FichaTelas : public financeiroteste::LojaTurnoTelas
{
protected:
    void SetUp() override
    {
        LojaTurnoTelas::SetUp();
        if (HasFatalFailure()) return;
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI) VALUES (1, 'ANA SOUZA', 'S')");
        dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (903, 'MnFichadeCliente', 'MnFichadeCliente')");
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                       "VALUES (7, 903, 'S', 'S', 'S', 'S')");
        dados->Commit();
    }
    // Selects by the beginning of the item text. The loop does not stop at a match, so the last
    // matching item wins, and with no match the current selection stays as it was.
    static void Escolher(QComboBox* c, const QString& inicio)
    {
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(inicio)) c->setCurrentIndex(i);
    }
};

TEST_F(FichaTelas, DebitoEPagamentoPelasTeclasDaoMenosVinte)
{
    TfrmFichaCliente f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ficha de Clientes"));
    // One handler serves both dialogs and must be registered before the keys are sent, because a
    // dialog runs inside the key's own call.
    janelas->Ao<TfrmCadFichaCliente>([](TfrmCadFichaCliente& d) {
        Escolher(d.cbCliente, QStringLiteral("ANA"));
        d.edtHistorico->setText(QStringLiteral("compra"));
        // The plan combo is null in the debit dialog, which tells the two apart: with it the
        // amount is 30 and account and payment form are chosen too, without it the amount is 50.
        if (d.cbPlano) {
            Escolher(d.cbPlano, QStringLiteral("VENDAS"));
            Escolher(d.cbConta, QStringLiteral("CAIXA GERAL"));
            Escolher(d.cbForma, QStringLiteral("DINHEIRO"));
            d.edtValor->setText(QStringLiteral("30,00"));
        } else {
            d.edtValor->setText(QStringLiteral("50,00"));
        }
        // Saving sets the dialog's result, so it has to come before result() is read and handed
        // back.
        d.cxGravarClick();
        return d.result();
    });
    Tecla(f.DBGrid1, Qt::Key_F2);
    Tecla(f.DBGrid1, Qt::Key_F6);
    EXPECT_EQ(janelas->exibidas.size(), 2);
    // The footer follows both saves without an explicit refresh: 30 in less 50 out is -20.
    EXPECT_EQ(f.lblSaldo->text(), QStringLiteral("SALDO |-20,00"));
    EXPECT_EQ(f.lblEntrada->text(), QStringLiteral("ENTRADA |30,00"));
    EXPECT_EQ(f.lblSaida->text(), QStringLiteral("SAÍDA |50,00"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE DOC LIKE 'NT.%' AND ENTRADA = 30"), 1);

    // The payment deleted under the supervisor takes its cash row with it.
    f.DBGrid1->setCurrentCell(1, 0);
    // The answer is queued before the key because the question is asked while Delete is being
    // handled. Without the 30 the balance falls from -20 to -50.
    dialogos->respostas = {1};
    Tecla(f.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 0);
    EXPECT_EQ(f.lblSaldo->text(), QStringLiteral("SALDO |-50,00"));
}

// F4 prints the listed rows with the balances the footer shows, searched and sorted as listed.
TEST_F(FichaTelas, ImpressaoDaFichaComSaldos)
{
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI) VALUES (2, 'BRUNO LIMA', 'S')");
    const char* linha = "INSERT INTO PESSOA_CONTA (CODIGO, FKPESSOA, DATA_EMISSAO, HISTORICO, ENTRADA, SAIDA, FKEMPRESA) "
                        "VALUES (?, ?, ?, ?, ?, ?, 1)";
    // Dated before March, this row reaches the report as the opening balance of -12,50 and not as
    // a listed line.
    dados->Executa(linha, {1, 1, QDate(2026, 2, 10), QStringLiteral("ANTERIOR"), QStringLiteral("0"), QStringLiteral("12.50")});
    dados->Executa(linha, {2, 1, QDate(2026, 3, 2), QStringLiteral("COMPRA"), QStringLiteral("0"), QStringLiteral("50")});
    dados->Executa(linha, {3, 1, QDate(2026, 3, 3), QStringLiteral("PAGAMENTO"), QStringLiteral("30"), QStringLiteral("0")});
    // Another customer's debit inside the period; if the customer filter failed, the 9 would show
    // up in the balances.
    dados->Executa(linha, {4, 2, QDate(2026, 3, 4), QStringLiteral("OUTRO CLIENTE"), QStringLiteral("0"), QStringLiteral("9")});
    dados->Commit();
    TfrmFichaCliente f(*dados);
    f.show();
    f.edtDataIni->setText(QStringLiteral("01/03/2026"));
    f.edtDataFim->setText(QStringLiteral("31/03/2026"));
    Escolher(f.cbCliente, QStringLiteral("ANA"));
    // The clicked column is the one searched. 'P' matches from the start of the text, so PAGAMENTO
    // is listed while COMPRA is not, although it contains a P.
    f.TituloClick(TFiltroFicha::Historico);
    f.edtPesquisa->setText(QStringLiteral("P"));
    f.Filtrar();
    ASSERT_EQ(f.Lista().linhas.size(), 1u);

    const std::unique_ptr<TRelatorioPintado> r = f.Relatorio();
    EXPECT_EQ(r->Nome(), QStringLiteral("RelFicha"));
    // The following line dereferences this data set, so a missing one must end the test here.
    ASSERT_NE(r->Conjunto("frxDBCaixa"), nullptr);
    EXPECT_EQ(r->Conjunto("frxDBCaixa")->Valor(0, "HISTORICO"), QStringLiteral("PAGAMENTO"));
    EXPECT_EQ(r->Conjunto("frxDBSaldo")->Valor(0, "SALDO"), QStringLiteral("-12,50"));
    EXPECT_EQ(r->Conjunto("frxDBEmpresa")->linhas.size(), 1);
    EXPECT_EQ(r->Variavel("PARAMETRO"), QStringLiteral(" FILTRO:P | ORDENADO: Histórico"));
    EXPECT_EQ(r->Variavel("SALDO"), f.lblSaldo->text());
    // The search narrows the balance as well: -12,50 + 30,00 = 17,50, with the hidden purchase of
    // 50 left out.
    EXPECT_EQ(f.lblSaldo->text(), QStringLiteral("SALDO |17,50"));
    const TRelatorioListagem l = r->Montar();
    // The report's closing text must carry the same balance string as the window's footer,
    // together with the opening balance.
    EXPECT_TRUE(l.fechamento.contains(QStringLiteral("SALDO |17,50")));
    EXPECT_TRUE(l.fechamento.contains(QStringLiteral("SALDO ANTERIOR | -12,50")));
    QTemporaryDir pasta;
    ASSERT_TRUE(r->GerarPdf(pasta.filePath(QStringLiteral("ficha.pdf"))));
    // Just a lower bound, enough to tell a written document from an empty file; the folder is
    // removed when pasta goes out of scope.
    EXPECT_GT(QFileInfo(pasta.filePath(QStringLiteral("ficha.pdf"))).size(), 1000);

    // Without a search the parameter names only the order; F4 previews.
    f.edtPesquisa->clear();
    f.TituloClick(TFiltroFicha::Emissao);
    EXPECT_EQ(f.Relatorio()->Variavel("PARAMETRO"), QStringLiteral(" | ORDENADO: Emissão"));
    Tecla(f.DBGrid1, Qt::Key_F4);
    // Comparing the whole list also proves that no other window was shown before the preview.
    EXPECT_EQ(janelas->exibidas, QStringList{QStringLiteral("QPrintPreviewDialog")});
    // Nothing listed: nothing to print.
    f.edtDataIni->setText(QStringLiteral("01/01/2020"));
    f.edtDataFim->setText(QStringLiteral("02/01/2020"));
    f.Filtrar();
    Tecla(f.DBGrid1, Qt::Key_F4);
    // Still the one preview from before: with an empty list F4 shows a message and opens no
    // window.
    EXPECT_EQ(janelas->exibidas.size(), 1);
    EXPECT_EQ(Mensagens().value(0), QStringLiteral("Informações não encontradas!"));
}

} // namespace
