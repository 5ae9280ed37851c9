// "Remessa Manutenção" offscreen: the rights of the menu entry, "F2 | Novo" through the dialog to
// the generated file, the keys that act only while their button may, the processed remittance that
// can no longer change, the dialog cancelled that frees what it gathered, and the printout's
// header and rows.
#include "RemessaTeste.h"
#include "backoffice/finance/boleto/remessa/telas/FrmREMESSAcadastro.h"
#include "backoffice/finance/boleto/remessa/telas/FrmREMESSAmanutencao.h"
#include "backoffice/finance/boleto/remessa/telas/FrmREMESSArelatorio.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

using namespace remessateste;

namespace {

// Fixture for the screen tests: it swaps the window service for a scripted one, points the global
// Dados at this test's connection and gives user 1 full rights on the menu entry before any screen
// is built.
class RemessaTelas : public RemessaBoleto
{
protected:
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> troca;
    TDados* anterior = nullptr;

    void SetUp() override
    {
        RemessaBoleto::SetUp();
        // A fatal failure inside the base SetUp only returns from the function that hit it, so
        // without this check the lines below would run on a connection that did not open.
        if (HasFatalFailure()) return;
        troca.emplace(testsupport::InstalarJanelas(janelas));
        anterior = Dados;
        Dados = d.get();
        direitos("S", "S", "S");
        d->aMenu = "MnBoletoRemessa";
    }
    void TearDown() override
    {
        // Dados goes back before the base TearDown destroys d; in the other order the global would
        // point at a freed object for a while.
        Dados = anterior;
        troca.reset();
        RemessaBoleto::TearDown();
    }
    // Replaces all rights of user 1 with a single row for this menu entry, each flag 'S' or 'N'.
    // The parameters come as incluir, editar, excluir while the columns start with EDITAR, hence
    // the swapped order in the binding list.
    void direitos(const char* incluir, const char* editar, const char* excluir)
    {
        d->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        if (!d->Valor("SELECT FIRST 1 1 FROM TELAS WHERE TELA = 'MnBoletoRemessa'").isValid())
            d->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (9401, 'MnBoletoRemessa', 'Remessa')");
        d->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                   "SELECT 1, CODIGO, 'S', ?, ?, ? FROM TELAS WHERE TELA = 'MnBoletoRemessa'",
                   {editar, incluir, excluir});
        d->Commit();
    }
    // sendEvent delivers the key before it returns, so the handler has finished by then;
    // processEvents lets queued events run before the test asserts.
    static void Tecla(QWidget* w, int tecla)
    {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        QApplication::processEvents();
    }
    // Joins each recorded dialog as "title: text" in the order of recording, so last() is the
    // newest.
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& m : dialogos->registros) r << m.titulo + ": " + m.texto;
        return r;
    }
};

TEST_F(RemessaTelas, RightsOfTheMenuEntryHideTheButtonsForGood)
{
    struct Caso
    {
        const char* incluir;
        const char* editar;
        bool novo, alterar;
    } casos[] = {{"S", "S", true, true}, {"N", "S", false, true}, {"S", "N", true, false}};
    receber(91, 391, "10.00", QDate(2027, 1, 10));
    rem().Gerar(nova());
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.incluir) + c.editar);
        direitos(c.incluir, c.editar, "S");
        TfrmREMESSAmanutencao f(*d, *cbr);
        f.show();
        QApplication::processEvents();
        EXPECT_EQ(f.btnNovo->isVisible(), c.novo);
        // These four follow the edit right together. The delete right stays "S" in the three
        // cases, yet with {"S", "N"} btnDeletar is expected to be hidden as well.
        for (QPushButton* b : {f.btnAlterar, f.btnDeletar, f.btnRemessa, f.btnProcessada}) EXPECT_EQ(b->isVisible(), c.alterar);
        EXPECT_TRUE(f.btnImprimir->isVisible());
        // A refresh recomputes the buttons for the current row and must not bring back one that
        // the rights have hidden.
        f.btnAtualizar->click();
        EXPECT_EQ(f.btnAlterar->isVisible(), c.alterar);
        EXPECT_EQ(f.DBGrid->rowCount(), 1);
        EXPECT_EQ(f.DBGrid->horizontalHeaderItem(9)->text(), "Arquivo Gerado");
    }
}

TEST_F(RemessaTelas, NewGathersSavesAndGeneratesThenProcessedLocks)
{
    receber(91, 391, "10.00", QDate(2027, 1, 10));
    receber(92, 392, "20.00", QDate(2027, 1, 10), 11);
    // The script is registered before F2 is pressed, because the dialog opens and ends within that
    // key press.
    janelas->Ao<TfrmREMESSAcadastro>([](TfrmREMESSAcadastro& dlg) {
        EXPECT_TRUE(dlg.btnConfirmar->isHidden()); // nothing gathered yet
        dlg.btnIncluirTitulos->click();
        EXPECT_EQ(dlg.grdTitulos->rowCount(), 2);
        EXPECT_EQ(dlg.grdTitulos->item(1, 2)->text(), "20,00");
        dlg.btnConfirmar->click();
        return int(QDialog::Accepted);
    });
    TfrmREMESSAmanutencao f(*d, *cbr);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.DBGrid->rowCount(), 0);
    Tecla(&f, Qt::Key_F2);
    ASSERT_EQ(f.DBGrid->rowCount(), 1);
    const qint64 id = f.RemessaAtual();
    const TCabecalhoRemessa c = *rem().Ler(id);
    ASSERT_TRUE(c.Gerada());
    EXPECT_EQ(mensagens().last(), "Remessa: Arquivo de Remessa Gerado com Sucesso!\r\n" + c.localArquivo +
                                      "\r\nEnvie o Arquivo acima para o Banco!");
    EXPECT_EQ(f.DBGrid->item(0, 9)->text(), c.localArquivo);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE REMESSA = 'S'"), 2);

    // F6 again: refused with the file's name.
    Tecla(&f, Qt::Key_F6);
    EXPECT_EQ(mensagens().last(), "Remessa Manutenção: Arquivo de Remessa já foi gerado!" + c.localArquivo);

    // F7, "Não" preselected: the first answer is "Não", nothing changes; then "Sim".
    dialogos->respostas = {1};
    Tecla(&f, Qt::Key_F7);
    EXPECT_FALSE(rem().Ler(id)->Processada());
    dialogos->respostas = {0};
    Tecla(&f, Qt::Key_F7);
    EXPECT_TRUE(rem().Ler(id)->Processada());
    EXPECT_EQ(dialogos->registros.last().padrao, 1);
    for (QPushButton* b : {f.btnAlterar, f.btnDeletar, f.btnRemessa, f.btnProcessada}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(f.btnImprimir->isEnabled());
    // F4 on a processed remittance does nothing: no question, no change.
    const int antes = int(dialogos->registros.size());
    Tecla(&f, Qt::Key_F4);
    EXPECT_EQ(dialogos->registros.size(), antes);
    EXPECT_EQ(col("SELECT CANCELADA FROM CBR_REMESSA WHERE ID_CBR_REMESSA = ?", {id}), "N");

    // F8: the printout's preview.
    Tecla(&f, Qt::Key_F8);
    EXPECT_FALSE(janelas->exibidas.filter("Preview").isEmpty()) << janelas->exibidas.join(",").toStdString();
}

TEST_F(RemessaTelas, CancelledDialogFreesWhatItGatheredAndCancelUnlinks)
{
    receber(91, 391, "10.00", QDate(2027, 1, 10));
    janelas->Ao<TfrmREMESSAcadastro>([](TfrmREMESSAcadastro& dlg) {
        dlg.btnIncluirTitulos->click();
        dlg.btnCancelarClick();
        return int(QDialog::Rejected);
    });
    TfrmREMESSAmanutencao f(*d, *cbr);
    f.show();
    QApplication::processEvents();
    Tecla(&f, Qt::Key_F2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CBR_REMESSA"), 0);
    // Reads as no UUID ('-'), REMESSA 'N' and REMESSA_REENVIAR 'S'. receber stored 'N' in that
    // last flag, so a trip through the cancelled dialog leaves it changed although nothing was
    // saved.
    EXPECT_EQ(col("SELECT COALESCE(ID_CBR_REMESSA_UUID, '-') || REMESSA || REMESSA_REENVIAR FROM CRECEBER WHERE CODIGO = 91"),
              "-NS");

    // A dialog destroyed with nothing saved (the program closed over it) frees them too.
    {
        // The inner block ends the dialog's life without a cancel, so the release has to come from
        // its destruction. The count of 1 shows that gathering writes the link to the table at
        // once, before any save.
        TfrmREMESSAcadastro dlg(*d, *cbr);
        dlg.btnIncluirTitulosClick();
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE ID_CBR_REMESSA_UUID IS NOT NULL"), 1);
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE ID_CBR_REMESSA_UUID IS NOT NULL"), 0);

    // A saved remittance cancelled with F4 ("Sim"): its receivables are free and it leaves the list.
    const qint64 id = nova();
    // nova stored the remittance without the screen's knowledge, so the list needs a refresh
    // before F4 has a row to act on.
    f.btnAtualizar->click();
    ASSERT_EQ(f.DBGrid->rowCount(), 1);
    dialogos->respostas = {0};
    Tecla(&f, Qt::Key_F4);
    EXPECT_EQ(col("SELECT CANCELADA FROM CBR_REMESSA WHERE ID_CBR_REMESSA = ?", {id}), "S");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CRECEBER WHERE ID_CBR_REMESSA_UUID IS NOT NULL"), 0);
    EXPECT_EQ(f.DBGrid->rowCount(), 0);
}

TEST_F(RemessaTelas, PrintoutHeaderAndRows)
{
    receber(91, 391, "1234.50", QDate(2027, 1, 10));
    const qint64 id = nova();
    rem().Gerar(id);
    const auto r = TfrmREMESSArelatorio::Montar(*d, *cbr, id);
    ASSERT_TRUE(r);
    QStringList cab;
    // The values are collected in header order; value(i) below gives an empty string for an absent
    // entry, so a short header fails a comparison instead of crashing.
    for (const QString& v : r->variaveisNoCabecalho) cab << r->Variavel(v);
    EXPECT_EQ(cab.value(0), "Loja Demonstração Ltda");
    EXPECT_EQ(cab.value(1), "Remessa Número.: " + QString::number(id));
    EXPECT_EQ(cab.value(2), "Data Geração...: 28/12/2026 09:05:01");
    EXPECT_EQ(cab.value(3), "Arquivo Gerado.: " + rem().Ler(id)->localArquivo);
    // Built from the settings: bank 756, branch 4327 padded to five digits, and account 123456
    // without its digit '7'.
    EXPECT_EQ(cab.value(4), "Conta Cedente..: 756 04327 123456");
    const TConjuntoRelatorio* l = r->Conjunto(r->conjuntoPrincipal);
    ASSERT_TRUE(l);
    ASSERT_EQ(l->linhas.size(), 1);
    // The row carries the receivable's CODIGO, 91, and not its boleto number, 391.
    EXPECT_EQ(l->Valor(0, "ID_CBR_TITULOS"), "91");
    EXPECT_EQ(l->Valor(0, "VALOR"), "1.234,50");
    EXPECT_EQ(l->Valor(0, "CLI_RAZAOSOCIAL"), "José da Conceição");
    EXPECT_EQ(l->Valor(0, "CLI_CNPJCPF"), "123.456.789-09");
    rem().Cancelar(id);
    // A cancelled remittance has no printout: Montar returns an empty result, which callers must
    // test before use.
    EXPECT_FALSE(TfrmREMESSArelatorio::Montar(*d, *cbr, id));
}

} // namespace
