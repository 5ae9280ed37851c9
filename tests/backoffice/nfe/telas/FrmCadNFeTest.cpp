/*
 * Works the NF-e form and its customer picker by keys and clicks on the demonstration shop, then
 * checks buttons, recorded dialogs and stored rows. notaDemo() makes a note through TEdicaoNFe and
 * abrir() shows the form on it; results are read back from the widgets, the form's own edition or
 * the database. For windows opened from other windows, a handler given to janelas->Ao plays the
 * user and returns the dialog's result. Such handlers, and the answers in dialogos->respostas,
 * must be in place before the key or click that needs them.
 */
#include "backoffice/demonstracao/LojaDemonstracao.h"
#include "backoffice/nfe/telas/FrmCadNFe.h"
#include "backoffice/nfe/telas/FrmConsCliForNFe.h"
#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/TelaRegistrada.h"
#include "shell/Demonstracao.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/motor/MotorDeTeste.h"
#include "tests/support/relatorio/DestinoGravador.h"
#include "pos/nfce/dados/DmNFe.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "simulacao/TestPki.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QSqlQuery>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The answer "Sim" in dialogos->respostas; 0 is "Não".
constexpr int SIM = 1;

// Press and release are handled before this returns, so the effects of the key can be checked
// straight away.
void tecla(QWidget* w, Qt::Key k)
{
    QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &r);
}

// Types one character at a time with its text, so filters and searches that react to keys run as
// they do for a user; setText would go round the key handling. The upper-case code is used because
// Qt's key codes for letters and digits match it: 'a' is sent as Qt::Key_A with the text "a".
void digitar(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        const int k = c.toUpper().unicode();
        QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &p);
        QKeyEvent r(QEvent::KeyRelease, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &r);
    }
}

// The NF-e windows on the demonstration shop (company 1 in São Paulo, its customers and products).
class NFeTelas : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    // Stays 0, and barras empty, when no product meets the query in SetUp. The assertions at the
    // start of some tests then stop them with a clear cause.
    int produto = 0;
    QString barras;

    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        TOpcoesLojaDemonstracao o;
        o.pasta = pasta.path();
        o.senhaCaixa = QStringLiteral("caixa1");
        CompletarLojaDemonstracao(*dados, o);
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime::currentDateTime()));
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
        // Picks the first active product that can be sold by barcode alone: no grade, a price, and
        // more than 5 in stock, enough for the 3 units of the barcode test. COALESCE reads a
        // missing GRADE as 'N' and a missing price or stock as 0, so nulls are decided and not
        // left unknown.
        QSqlQuery q = dados->Executa(
            "SELECT FIRST 1 CODIGO, CODBARRA FROM PRODUTO WHERE ATIVO = 'S' AND CODBARRA IS NOT NULL AND "
            "COALESCE(GRADE, 'N') <> 'S' AND COALESCE(PR_VENDA, 0) > 0 AND COALESCE(QTD_ATUAL, 0) > 5 ORDER BY CODIGO");
        if (q.next()) {
            produto = q.value(0).toInt();
            barras = q.value(1).toString().trimmed();
        }
        // AbrirTelaRegistrada finds a form by its class name, so the forms have to be registered
        // before a test opens them that way.
        TfrmCadNFe::Registrar(TProgramaNFe::Retaguarda);
        TfrmConsCliForNFe::Registrar();
    }
    void TearDown() override
    {
        // Cleared before the reset below, so the global never points at a destroyed object.
        DMEstoque = nullptr;
        estoque.reset();
        trocaJanelas.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    // A demo NF-e for customer 2, with one item when `comItem`.
    int notaDemo(bool comItem)
    {
        // A local edition: it is gone when this returns, and the form later opens the note from
        // what was stored.
        TEdicaoNFe e(*dados, *estoque);
        // EXPECT and not ASSERT, because a GoogleTest ASSERT can only be used in a function that
        // returns void.
        EXPECT_TRUE(e.Abrir({}));
        e.DefinirMaster("ID_CLIENTE", 2);
        e.GravarMaster();
        if (comItem) {
            e.InserirItem();
            e.DefinirItem("ID_PRODUTO", produto);
            e.GravarItem();
        }
        return e.Codigo();
    }
    // The form shown on NF-e `codigo` (nullptr when it did not open).
    std::unique_ptr<TfrmCadNFe> abrir(int codigo, TProgramaNFe programa)
    {
        auto f = std::make_unique<TfrmCadNFe>(*dados, *estoque, programa);
        TAberturaNFe a;
        a.codigo = codigo;
        // The caller must check the pointer before using the form, as the tests do with
        // ASSERT_TRUE.
        if (!f->Abrir(a)) return nullptr;
        f->show();
        return f;
    }
    int contar(const char* sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
};

// Opens the form by its registered name, with the note's code in the parameter map. The checks run
// inside the handler, while the form is open.
TEST_F(NFeTelas, RetaguardaAbreNotaDemoPeloRegistro)
{
    ASSERT_GT(produto, 0);
    const int codigo = notaDemo(true);
    const int numero = contar("SELECT NUMERO FROM NFE_MASTER WHERE CODIGO = ?", {codigo});
    // Without this flag the test would pass even if the handler, and all the checks in it, had not
    // run.
    bool viu = false;
    janelas->Ao<TfrmCadNFe>([&](TfrmCadNFe& f) {
        f.show();
        viu = true;
        EXPECT_EQ(f.windowTitle(), u("Emissão de NF-e"));
        EXPECT_EQ(f.edtNumero->text().toInt(), numero);
        EXPECT_EQ(f.edtCodCliente->text(), "2");
        EXPECT_EQ(f.DBGridItens->rowCount(), 1);
        EXPECT_EQ(f.lblSituacao->text(), "ABERTA");
        EXPECT_TRUE(f.cxGravar->isEnabled());
        EXPECT_TRUE(f.cxImportar->isEnabled());
        EXPECT_FALSE(f.cxTransmitir->isEnabled());
        EXPECT_FALSE(f.cxImprimir->isEnabled());
        // Saving enables transmission of the open NF-e.
        tecla(&f, Qt::Key_F2);
        EXPECT_TRUE(f.cxTransmitir->isEnabled());
        dialogos->registros.clear();
        // A note that has an item closes without a question; the test of the empty note shows the
        // other case.
        tecla(&f, Qt::Key_Escape);
        EXPECT_TRUE(dialogos->registros.isEmpty());
        return int(QDialog::Rejected);
    });
    // True although the handler returns Rejected: the result tells that the form was opened, not
    // that it was accepted.
    EXPECT_TRUE(AbrirTelaRegistrada("TfrmCadNFe", u("Emissão de NF-e"), QVariantMap{{"codigo", codigo}}, nullptr));
    EXPECT_TRUE(viu);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER WHERE CODIGO = ?", {codigo}), 1);
}

TEST_F(NFeTelas, EscNumaNotaVaziaPerguntaEExclui)
{
    const int codigo = notaDemo(false);
    auto form = abrir(codigo, TProgramaNFe::Retaguarda);
    ASSERT_TRUE(form);
    TfrmCadNFe& f = *form;
    // Queued before Esc, because the question is asked and answered while the key is being
    // handled.
    dialogos->respostas = {SIM};
    tecla(&f, Qt::Key_Escape);
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.first().texto, u("A NFe está vazia deseja excluir ela?"));
    // After "Sim" the note's row itself is gone, not just the window.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_MASTER WHERE CODIGO = ?", {codigo}), 0);
}

// The form opened for the point of sale refuses F6, F10 and the carrier search with the same
// notice, and no other window opens.
TEST_F(NFeTelas, PontoDeVendaRecusaImportacaoETransportadora)
{
    const int codigo = notaDemo(true);
    auto form = abrir(codigo, TProgramaNFe::PontoDeVenda);
    ASSERT_TRUE(form);
    TfrmCadNFe& f = *form;
    for (Qt::Key k : {Qt::Key_F6, Qt::Key_F10}) {
        // Cleared on each pass, so each key has to give its own single message.
        dialogos->registros.clear();
        tecla(&f, k);
        ASSERT_EQ(dialogos->registros.size(), 1) << k;
        EXPECT_EQ(dialogos->registros.first().texto, "Somente via Zorovezida!");
    }
    dialogos->registros.clear();
    f.btnPesqTransp->click();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().texto, "Somente via Zorovezida!");
    EXPECT_TRUE(janelas->exibidas.isEmpty());
}

// Text before the '*' is the quantity and the rest is the barcode. Return then goes from product
// to quantity to price, and the one on the price stores the item.
TEST_F(NFeTelas, BarraQuantidadeVezesCodigoLancaOItem)
{
    ASSERT_FALSE(barras.isEmpty());
    const int codigo = notaDemo(false);
    auto form = abrir(codigo, TProgramaNFe::Retaguarda);
    ASSERT_TRUE(form);
    TfrmCadNFe& f = *form;
    f.EdtProdutoP->setFocus();
    digitar(f.EdtProdutoP, QStringLiteral("3*") + barras);
    tecla(f.EdtProdutoP, Qt::Key_Return);
    // The 3 is already in the quantity box before the item is stored, so the user can still change
    // it.
    EXPECT_EQ(f.edtQtdP->text(), "3");
    tecla(f.edtQtdP, Qt::Key_Return);
    tecla(f.edtPrecoP, Qt::Key_Return);
    ASSERT_EQ(contar("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = ?", {codigo}), 1);
    EXPECT_EQ(contar("SELECT CAST(QTD AS INTEGER) FROM NFE_DETALHE WHERE FKNFE = ?", {codigo}), 3);
    EXPECT_EQ(f.DBGridItens->rowCount(), 1);
    // Empty again, ready for the next barcode.
    EXPECT_TRUE(f.EdtProdutoP->text().isEmpty());
}

TEST_F(NFeTelas, PickerAbreVazioConfirmaOuFicaAberto)
{
    TfrmConsCliForNFe p(*dados);
    p.show();
    EXPECT_EQ(p.windowTitle(), "Consulta Cliente/Fornecedor NFe");
    EXPECT_EQ(p.DBGrid1->rowCount(), 0);
    // F5 confirms. With no row there is nothing to confirm, so the picker tells the user, stays
    // open and leaves iCodigo at 0.
    tecla(&p, Qt::Key_F5);
    EXPECT_EQ(dialogos->registros.last().texto, u("Nenhum Cliente/Fornecedor Selecionado."));
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.iCodigo, 0);
    p.grupoTipo->button(int(TTipoBuscaCliFor::CNPJ))->click();
    // Only digits reach the box in the CNPJ search.
    digitar(p.edtLocalizar, QStringLiteral("11.444.777/0001"));
    EXPECT_EQ(p.edtLocalizar->text(), "114447770001");
    ASSERT_EQ(p.DBGrid1->rowCount(), 1);
    EXPECT_EQ(p.DBGrid1->item(0, 3)->text(), "11.444.777/0001-61");
    tecla(&p, Qt::Key_F5);
    // Now that a row exists, the same key takes its code and closes the picker.
    EXPECT_EQ(p.iCodigo, 4);
    EXPECT_FALSE(p.isVisible());
}

TEST_F(NFeTelas, BotaoDoDestinatarioLevaAEscolhaDoPicker)
{
    const int codigo = notaDemo(false);
    auto form = abrir(codigo, TProgramaNFe::Retaguarda);
    ASSERT_TRUE(form);
    TfrmCadNFe& f = *form;
    // Set before the click, since the button opens the picker and waits for its result.
    janelas->Ao<TfrmConsCliForNFe>([](TfrmConsCliForNFe& p) {
        p.grupoTipo->button(int(TTipoBuscaCliFor::Razao))->click();
        digitar(p.edtLocalizar, QStringLiteral("MERCADINHO"));
        // Sets the choice that the form reads once Accepted is returned.
        p.btnConfirmarClick();
        return int(QDialog::Accepted);
    });
    f.btnConsCliFor->click();
    EXPECT_EQ(f.edtCodCliente->text(), "4");
    // A company: not a final consumer.
    EXPECT_EQ(f.Edicao().Master().Texto("CONSUMIDOR_FINAL"), "N");
}

// The commands of the form: F2 saves and leaves F2 off until the next edit, F4 shows the print panel,
// the help buttons answer, a double click on an item needs the right to the product register, the
// item deletion asks, and F9 opens the person form or, while it is missing, the notice.
TEST_F(NFeTelas, ComandosDoFormulario)
{
    // The help button shows the answer stored for its reference, so the row has to be there before
    // the click.
    dados->Executa("INSERT INTO RUZAVO_GPT (REFERENCIA, RESPOSTA) VALUES ('AJUDA CONSUMIDOR FINAL', 'Pessoa fisica.')");
    dados->Commit();
    const int codigo = notaDemo(true);
    auto form = abrir(codigo, TProgramaNFe::Retaguarda);
    ASSERT_TRUE(form);
    TfrmCadNFe& f = *form;
    // Takes away the right to the product register, so the double click below must be refused.
    dados->vLiberaProduto = false;
    tecla(&f, Qt::Key_F2);
    EXPECT_FALSE(f.cxGravar->isEnabled());
    EXPECT_TRUE(f.cxTransmitir->isEnabled());
    EXPECT_TRUE(f.cxEspelho->isEnabled());
    EXPECT_GT(f.Edicao().Master().Moeda("TOTAL"), Currency());

    dialogos->registros.clear();
    f.BitBtn1->click();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().titulo, "Resposta");
    EXPECT_EQ(dialogos->registros.first().texto, "Pessoa fisica.");

    dialogos->registros.clear();
    f.DBGridItens->setCurrentCell(0, 2);
    // Calls the slot for row 0 directly, without a mouse event.
    f.DBGridItensDblClick(0);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().texto,
              u("Usuário não tem permissão para alterar os dados cadastrais do produto!"));

    dialogos->registros.clear();
    dialogos->respostas = {0}; // "Não"
    f.DBGridItens->setCurrentCell(0, 2);
    tecla(f.DBGridItens, Qt::Key_Delete);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().titulo, u("Confirmação"));
    EXPECT_EQ(dialogos->registros.first().texto, u("Tem certeza que deseja Excluir Item ?"));
    // Answering "Não" leaves the item in the table.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = ?", {codigo}), 1);

    // F8: the mirror's DANFE previewed, the rows untouched, transmission still on.
    {
        // The block limits the life of the recording destination and of dm to the preview.
        testsupport::TRLDestinoGravador* destino = nullptr;
        auto trocaDestino = testsupport::InstalarDestinoGravador(destino);
        TdmNFe dm(nullptr, dados.get());
        // The edition only borrows the module. It is set back to null at the end of the block,
        // before dm is destroyed.
        f.Edicao().DefinirModuloNFe(&dm);
        // Gives the preview's engine the test configuration for the NF-e model. The CSC is left
        // out because it belongs to the NFC-e QR code.
        f.Edicao().ConfigurarMotorEspelho = [&](TdmNFe& m) {
            testsupport::OpcoesMotorDeTeste o;
            o.modelo = TpcnModeloDF::moNFe;
            o.comCSC = false;
            testsupport::ConfigurarMotorDeTeste(m.FiscNFe.Configuracoes(), pasta.path(), o);
        };
        // Joins code, quantity and total of the items into one text; an equal text afterwards
        // shows that the preview changed none of them.
        const QString antes = dados->Valor("SELECT LIST(CODIGO || ':' || QTD || ':' || TOTAL) FROM NFE_DETALHE "
                                           "WHERE FKNFE = ?", {codigo}).toString();
        dialogos->registros.clear();
        dialogos->respostas = {1};
        tecla(&f, Qt::Key_F8);
        ASSERT_FALSE(dialogos->registros.isEmpty());
        EXPECT_EQ(dialogos->registros.first().texto,
                  u("Visualizar Danfe Padrão (clique SIM), Simplificado (clique Não)"));
        // Only the question was shown; an error message would be a second entry, and its text is
        // printed on failure.
        EXPECT_EQ(dialogos->registros.size(), 1) << dialogos->registros.last().texto.toStdString();
        EXPECT_EQ(destino->trabalhos.size(), 1u);
        EXPECT_EQ(dados->Valor("SELECT LIST(CODIGO || ':' || QTD || ':' || TOTAL) FROM NFE_DETALHE WHERE FKNFE = ?",
                               {codigo}).toString(),
                  antes);
        EXPECT_TRUE(f.cxTransmitir->isEnabled());
        f.Edicao().DefinirModuloNFe(nullptr);
    }

    // F9: the person form is not there yet; the button comes back.
    dados->vLiberaPessoa = true;
    // The right was granted after the form had been opened, so the button is made visible by hand.
    f.cxPessoas->setVisible(true);
    dialogos->registros.clear();
    tecla(&f, Qt::Key_F9);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_TRUE(dialogos->registros.first().texto.contains(u("ainda não está disponível")));
    EXPECT_TRUE(f.cxPessoas->isEnabled());

    // F4 on an open NF-e: disabled. Authorised: the panel.
    EXPECT_FALSE(f.pnlImpressao->isVisible());
    // The status is changed in the database, behind the form. Recarregar then reads the row again
    // and dsVendaDataChange brings the buttons up to date; both must come before F4, which does
    // nothing while the button is off.
    dados->Executa("UPDATE NFE_MASTER SET SITUACAO = '2' WHERE CODIGO = ?", {codigo});
    dados->Commit();
    f.Edicao().Master().Recarregar();
    f.dsVendaDataChange();
    tecla(&f, Qt::Key_F4);
    EXPECT_TRUE(f.pnlImpressao->isVisible());
    // No XML stored: told, and the panel goes.
    dialogos->registros.clear();
    f.btnimpsimpl->click();
    EXPECT_FALSE(f.pnlImpressao->isVisible());
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_TRUE(dialogos->registros.first().texto.contains(u("Não há XML gravado")));
    // The refused print closes the panel but leaves the command ready for another try.
    EXPECT_TRUE(f.cxImprimir->isEnabled());
}

} // namespace

namespace {

// The "Pagamento" tab: "Gerar" with receivables fills the grid with the shares and their sum
// beside the note's total; a due date typed in the grid reaches its receivable.
TEST_F(NFeTelas, AbaPagamentoGeraParcelasEContas)
{
    const int codigo = notaDemo(true);
    auto f = abrir(codigo, TProgramaNFe::Retaguarda);
    ASSERT_TRUE(f);
    f->pcInferior->setCurrentWidget(f->tsPagamento);
    EXPECT_EQ(f->DBGridFatura->rowCount(), 0);
    f->cbIndPag->setCurrentIndex(f->cbIndPag->findData("1"));
    // setCurrentIndex does not emit activated, the signal for a choice made by the user, so it is
    // emitted here to run the form's reaction.
    emit f->cbIndPag->activated(f->cbIndPag->currentIndex());
    f->edtQtdParcelas->setText("2");
    f->chkGerarCR->setChecked(true);
    ASSERT_TRUE(f->BtnGerar->isEnabled());
    f->BtnGerar->click();
    ASSERT_EQ(f->DBGridFatura->rowCount(), 2);
    EXPECT_EQ(f->DBGridFatura->item(0, 0)->text(), "001");
    EXPECT_EQ(f->DBGridFatura->item(1, 3)->text(), QString::fromUtf8("NÃO"));
    // The sum of the shares reads the same as the note's total, so no cent was lost in the
    // division.
    EXPECT_EQ(f->lblTotalParcelas->text(), f->lblTotalNota->text());
    // 45 days ahead: not in the past, and different from the 30-day step, so the check cannot pass
    // on the generated date.
    const QDate novo = QDate::currentDate().addDays(45);
    // Changing the item makes the table report a changed cell, just as an edit by the user does.
    f->DBGridFatura->item(0, 1)->setText(novo.toString("dd/MM/yyyy"));
    // The document ending in "/01" is the receivable of the first row, the one edited.
    EXPECT_EQ(dados->Valor("SELECT DTVENCIMENTO FROM CRECEBER WHERE FK_NFE = ? AND DOC LIKE '%/01'", {codigo}).toDate(),
              novo);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CRECEBER WHERE FK_NFE = ?", {codigo}).toInt(), 2);
}

} // namespace

// F3 of the form runs the transmission: the note built and its key stored, the question asked ("Não":
// nothing sent, F3 on again); in contingency the note is signed and kept "7", and F3 on it refused.
TEST_F(NFeTelas, F3TransmiteOuGuardaEmContingencia)
{
    ASSERT_GT(produto, 0);
    const int codigo = notaDemo(true);
    auto form = abrir(codigo, TProgramaNFe::Retaguarda);
    ASSERT_TRUE(form);
    TfrmCadNFe& f = *form;
    // Transmission is off until the note has been saved.
    tecla(&f, Qt::Key_F2);
    ASSERT_TRUE(f.cxTransmitir->isEnabled());
    dialogos->registros.clear();
    dialogos->respostas = {0}; // "Não"
    tecla(&f, Qt::Key_F3);
    QStringList textos;
    // All the messages are collected, because the question need not be the first one shown.
    for (const auto& r : dialogos->registros) textos << r.texto;
    EXPECT_TRUE(textos.contains(u("Deseja Enviar a NFe ?"))) << textos.join(" | ").toStdString();
    // An access key has 44 digits. It is stored before the question, so it remains even when the
    // user declines to send.
    EXPECT_EQ(dados->Valor("SELECT CHAR_LENGTH(TRIM(CHAVE)) FROM NFE_MASTER WHERE CODIGO = ?", {codigo}).toInt(), 44);
    EXPECT_EQ(f.lblSituacao->text(), "ABERTA");
    EXPECT_TRUE(f.cxTransmitir->isEnabled());

    // The signing certificate of the tests in place of the shop's.
    const auto& pki = testsupport::TestPki::get();
    // FORMAEMISSAO 1 switches the shop to contingency. The password is stored through
    // TCrypt::Crypt, the form in which the setting is kept.
    dados->Executa("UPDATE VENDAS_PARAMETROS SET FORMAEMISSAO = 1, CAMINHO_CERTIFICADO = ?, SENHACERTIFICADO = ? "
                   "WHERE EMPRESA = 1",
                   {pki.clientePfxFile, TCrypt::Crypt(QStringLiteral("C"), QString::fromUtf8(pki.senha))});
    // The contingency needs a stated reason, which is stored on the note before F3.
    dados->Executa("UPDATE NFE_MASTER SET MOTIVO_CONTIGENCIA = 'SEFAZ FORA DO AR DESDE CEDO' WHERE CODIGO = ?",
                   {codigo});
    dados->Commit();
    // The form still holds the row as it was, so it must read the reason just written before it
    // transmits.
    f.Edicao().Master().Recarregar();
    dialogos->registros.clear();
    tecla(&f, Qt::Key_F3);
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM NFE_MASTER WHERE CODIGO = ?", {codigo}).toString().trimmed(), "7")
        << (dialogos->registros.isEmpty() ? std::string() : dialogos->registros.last().texto.toStdString());
    // The signature is looked for in the stored XML, since this is the copy kept until the note
    // can be sent.
    EXPECT_TRUE(dados->Valor("SELECT XML FROM NFE_MASTER WHERE CODIGO = ?", {codigo}).toString().contains("<Signature"));
    // The button stays on in status '7', so the second F3 is refused by the message and not by a
    // disabled command.
    ASSERT_TRUE(f.cxTransmitir->isEnabled());
    dialogos->registros.clear();
    tecla(&f, Qt::Key_F3);
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, u("Nota já foi transmitida em modo de CONTINGÊNCIA!!!"));
}
