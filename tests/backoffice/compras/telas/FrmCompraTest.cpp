/*
 * Exercises the purchase list screen and the small dialogs it opens, against a test database. The
 * fixture replaces the outside world with recorders: access control, modal windows, message boxes
 * and the purchase editor are scripted or counted, so a key press on the grid can be followed to
 * its effects. Tests create a purchase in a chosen status, open the list on it, send a key and
 * then check the database, the recorded messages and the recorded editor calls. A derived fixture
 * adds a main window with a menu action for the SEFAZ notes. The access key and cancellation
 * dialogs are also tested alone, with no database.
 */
#include "backoffice/compras/telas/FrmCancelaCompra.h"
#include "backoffice/compras/telas/FrmChaveAcesso.h"
#include "backoffice/compras/telas/FrmCompra.h"
#include "backoffice/compras/telas/FrmOrigemEntrada.h"
#include "common/base/Ambiente.h"
#include "common/ui/RegistroTelas.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "tests/support/compras/CompraTeste.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using comprateste::M;

// One recorded call of the purchase editor; the equality operator lets a test compare the id and
// the mode in a single expectation.
struct Aberto
{
    int id;
    TModoEditorCompra modo;
    bool operator==(const Aberto& o) const { return id == o.id && modo == o.modo; }
};

// Shared state for the list tests. The acesso and janelas pointers are filled in by the install
// helpers, while the optional Troca members hold the replacements in force for as long as the
// fixture lives.
class TelaCompras : public comprateste::CompraTeste
{
protected:
    // The manifest deadlines in the derived fixture are laid out around this date.
    TServico<TAmbiente>::Troca relogio{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 28), QTime(9, 0)))};
    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    QVector<Aberto> abertos;
    // The surrounding spaces matter: the cancellation test expects the stored reason without them.
    QString motivo = QStringLiteral("  NOTA LANCADA EM DOBRO  ");

    // The base SetUp has to run first, since the statements below already use the database it
    // prepares. Tests may later override a script, an answer or the rights.
    void SetUp() override
    {
        CompraTeste::SetUp();
        trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        // Key 4 picks manual entry in the origin dialog; the derived fixture replaces this script
        // with key 3.
        janelas->Ao<TfrmOrigemEntrada>([](TfrmOrigemEntrada& d) {
            testsupport::Tecla(&d, Qt::Key_4);
            return d.result();
        });
        // Reads motivo when the dialog is shown, not when the script is installed, so a test can
        // change the reason after SetUp.
        janelas->Ao<TfrmCancelaCompra>([this](TfrmCancelaCompra& d) {
            d.mmMotivo->setPlainText(motivo);
            d.btnConfirmarClick();
            return d.result();
        });
        // The editor hook is static and this lambda captures the fixture, which is why TearDown
        // has to clear it before the fixture is destroyed. No editor window opens; the call is
        // just noted in abertos.
        TfrmCompra::Editor() = [this](QWidget*, TDados&, int id, TModoEditorCompra modo) { abertos << Aberto{id, modo}; };
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) VALUES (1, 'MARIA', 'x', 'C', 'S', 'N')");
        // The screen may already be present in the test database, so it is inserted just when
        // absent, with the next free code.
        if (!valor("SELECT 1 FROM TELAS WHERE TELA = 'MnCompra'").isValid())
            exec("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                 "FROM TELAS), 'MnCompra', 'Compras', 1, 0, 'S')");
        direitos("S");
    }
    void TearDown() override
    {
        TfrmCompra::Editor() = nullptr;
        CompraTeste::TearDown();
    }
    // Replaces the rights of user 1 on the purchase screen. VISUALIZAR and VISIVEL stay 'S'
    // whatever the argument, so the list can still be opened while EDITAR, INCLUIR and EXCLUIR
    // follow sn. Deleting first keeps a second call from leaving two rows for the user.
    void direitos(const char* sn)
    {
        exec("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
             "SELECT 1, CODIGO, 'S', ?, ?, ?, 'S' FROM TELAS WHERE TELA = 'MnCompra'",
             {QString::fromLatin1(sn), QString::fromLatin1(sn), QString::fromLatin1(sn)});
        dados->Commit();
    }
    // A purchase of the supplier with one line of 10 rice bags, in the given status.
    int compraCom(const char* status)
    {
        const int c = novaCompra();
        linha(c, 1, "10");
        // A cancelled purchase goes through the controller, so the real cancellation has run
        // before the test starts. Any other status is written straight to the column, with none of
        // the controller's closing steps.
        if (QLatin1String(status) == QLatin1String("C")) TCompraController(*dados).CancelarCompra(c, 1, QStringLiteral("teste"));
        else exec("UPDATE COMPRA SET STATUS = ? WHERE ID = ?", {QString::fromLatin1(status), c});
        dados->Commit();
        return c;
    }
    // Trimmed so that padding in the column cannot upset comparisons with one-letter literals.
    QString status(int c) { return valor("SELECT STATUS FROM COMPRA WHERE ID = ?", {c}).toString().trimmed(); }
    // Message texts in the order shown; clear dialogos->registros first to look at a single step.
    QStringList textos()
    {
        QStringList r;
        for (const auto& reg : dialogos->registros) r << reg.texto;
        return r;
    }
    // Shows the list and selects the given purchase; 0 leaves the initial selection alone. The
    // purchase must be committed beforehand, as the helpers above do.
    std::unique_ptr<TfrmCompra> abrir(int selecionar = 0)
    {
        auto frm = std::make_unique<TfrmCompra>(*dados);
        frm->show();
        if (selecionar) frm->Posicionar(selecionar);
        return frm;
    }
};

TEST_F(TelaCompras, SemDireitosF2F3F4NaoFazemNada)
{
    const int c = compraCom("A");
    direitos("N");
    auto frm = abrir(c);
    EXPECT_FALSE(frm->cxNovo->isVisible());
    // Without the right, the keys stop before any dialog or supervisor request: nothing opens,
    // nobody is asked and the status stays as it was.
    for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) testsupport::Tecla(frm->DBGrid1, k);
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_TRUE(janelas->exibidas.isEmpty());
    EXPECT_EQ(acesso->autorizacoes, 0);
    EXPECT_EQ(status(c), "A");
}

TEST_F(TelaCompras, F2ManualAbreOEditorNovoEAtualiza)
{
    auto frm = abrir();
    // F2 shows the origin dialog, the script answers with key 4, and the editor hook receives a
    // call in mode Nova.
    testsupport::Tecla(frm->DBGrid1, Qt::Key_F2);
    EXPECT_EQ(janelas->exibidas, QStringList({"TfrmOrigemEntrada"}));
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].modo, TModoEditorCompra::Nova);
}

TEST_F(TelaCompras, OrigensSemTelaFicamOcultas)
{
    // An empty set of origins leaves manual entry as the one visible card. The form has not been
    // shown, so isVisibleTo is used; isVisible would be false for all cards.
    TfrmOrigemEntrada semTelas({});
    EXPECT_TRUE(semTelas.Cartao(TOrigemEntrada::oeManual)->isVisibleTo(&semTelas));
    for (auto o : {TOrigemEntrada::oeArquivoXml, TOrigemEntrada::oeChaveAcesso, TOrigemEntrada::oeManifesto})
        EXPECT_FALSE(semTelas.Cartao(o)->isVisibleTo(&semTelas));
    testsupport::Tecla(&semTelas, Qt::Key_1); // hidden card: its key does nothing
    EXPECT_EQ(semTelas.FEscolha, TOrigemEntrada::oeCancelou);
    testsupport::Tecla(&semTelas, Qt::Key_Escape);
    EXPECT_EQ(semTelas.result(), QDialog::Rejected);

    TfrmOrigemEntrada todas({TOrigemEntrada::oeArquivoXml, TOrigemEntrada::oeChaveAcesso, TOrigemEntrada::oeManifesto});
    todas.show();
    // The release is sent to a label inside the card, not to the card itself, to prove that a
    // click on the card's text also counts as a choice.
    QWidget* texto = todas.Cartao(TOrigemEntrada::oeManifesto)->findChildren<QLabel*>().value(1);
    QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(texto, &solta);
    EXPECT_EQ(todas.FEscolha, TOrigemEntrada::oeManifesto);
    EXPECT_EQ(todas.result(), QDialog::Accepted);
}

// Alteration: who is asked, what is refused, what the controller reopens.
TEST_F(TelaCompras, AlterarPorSituacao)
{
    // An open purchase needs no authorisation, a closed one needs it unless the user is a
    // supervisor, and a cancelled one needs it and is reopened as 'A'. With a paid instalment the
    // refusal comes before the request, so autorizacoes stays 0 and the status stays 'F'.
    struct
    {
        const char* status;
        bool paga;
        bool supervisor; // the user is one
        int autorizacoes;
        bool editor;
        const char* depois;
        const char* mensagem; // "" for none
    } casos[] = {
        {"A", false, false, 0, true, "A", ""},
        {"F", false, false, 1, true, "A", ""},
        {"F", false, true, 0, true, "A", ""},
        {"F", true, false, 0, false, "F", "Compra não pode ser alterada!\r\nExistem parcelas baixadas no contas a pagar!"},
        {"C", false, false, 1, true, "A", "Compra 1 reaberta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.status) + (c.paga ? " paga" : "") + (c.supervisor ? " supervisor" : ""));
        const int id = compraCom(c.status);
        // Adding the purchase id to 9000 keeps CODIGO distinct across the cases. A part payment,
        // 10 of 50 with the situation still 'A', is enough to block the change.
        if (c.paga) exec("INSERT INTO CPAGAR (CODIGO, FK_COMPRA, VALOR, VLPAGO, SITUACAO) VALUES (?, ?, 50, 10, 'A')", {9000 + id, id});
        dados->Commit();
        dados->eSupervisor = c.supervisor;
        // All the cases share one fixture, so the counters and records are emptied for each;
        // otherwise the second case would see the first one's calls.
        acesso->autorizacoes = 0;
        abertos.clear();
        dialogos->registros.clear();
        auto frm = abrir(id);
        ASSERT_EQ(frm->Atual(), id);
        testsupport::Tecla(frm->DBGrid1, Qt::Key_F3);
        EXPECT_EQ(acesso->autorizacoes, c.autorizacoes);
        EXPECT_EQ(abertos.size(), c.editor ? 1 : 0);
        if (c.editor && !abertos.isEmpty()) EXPECT_EQ(abertos[0], (Aberto{id, TModoEditorCompra::Alterar}));
        EXPECT_EQ(status(id), c.depois);
        if (*c.mensagem) {
            ASSERT_FALSE(textos().isEmpty());
            // Each case creates its own purchase, so the number in the reopening message varies;
            // for 'C' the table text just marks that some message must appear.
            if (QLatin1String(c.status) == QLatin1String("C")) EXPECT_FALSE(textos()[0].isEmpty());
            else EXPECT_EQ(textos()[0], QString::fromUtf8(c.mensagem));
        } else {
            EXPECT_TRUE(textos().isEmpty()) << textos().join("|").toStdString();
        }
        EXPECT_EQ(frm->Atual(), id) << "the list keeps the purchase selected";
    }
}

TEST_F(TelaCompras, SupervisorRecusaNaoAbreNada)
{
    const int id = compraCom("C");
    // The request is made once and refused, so the reopening must leave both the status and the
    // stock untouched.
    acesso->autorizar = false;
    auto frm = abrir(id);
    testsupport::Tecla(frm->DBGrid1, Qt::Key_F3);
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_EQ(status(id), "C");
    EXPECT_EQ(estoque(1), M("0"));
}

TEST_F(TelaCompras, CancelarPorSituacao)
{
    // Cancelling an open purchase asks for no authorisation, while a closed one asks once; both
    // end as 'C'.
    struct
    {
        const char* status;
        int autorizacoes;
        const char* depois;
    } casos[] = {{"A", 0, "C"}, {"F", 1, "C"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        const int id = compraCom(c.status);
        acesso->autorizacoes = 0;
        auto frm = abrir(id);
        testsupport::Tecla(frm->DBGrid1, Qt::Key_F4);
        EXPECT_EQ(acesso->autorizacoes, c.autorizacoes);
        EXPECT_EQ(status(id), c.depois);
        // The reason reaches the database trimmed, and the cancellation is recorded under user 1,
        // the one SetUp inserted.
        EXPECT_EQ(valor("SELECT MOTIVO_CANCELAMENTO FROM COMPRA WHERE ID = ?", {id}).toString(), "NOTA LANCADA EM DOBRO");
        EXPECT_EQ(valor("SELECT FK_USUARIO_CANCELAMENTO FROM COMPRA WHERE ID = ?", {id}).toInt(), 1);
        EXPECT_TRUE(textos().contains("Tem certeza que CANCELAR COMPRA?"));
        EXPECT_TRUE(frm->cxCancelar->isEnabled());
    }
}

TEST_F(TelaCompras, CancelarSemMotivoOuJaCanceladaNaoMudaNada)
{
    const int aberta = compraCom("A");
    // Three spaces count as no reason: the dialog is not accepted, so the confirmation question is
    // not reached and the purchase stays open.
    motivo = QStringLiteral("   ");
    auto frm = abrir(aberta);
    testsupport::Tecla(frm->DBGrid1, Qt::Key_F4);
    EXPECT_EQ(status(aberta), "A");
    EXPECT_FALSE(textos().contains("Tem certeza que CANCELAR COMPRA?"));

    const int cancelada = compraCom("C");
    // This purchase was created after the list was loaded, so the list is refreshed before the row
    // can be selected.
    frm->cxAtualizarClick();
    frm->Posicionar(cancelada);
    // Both records are emptied so that what follows belongs to the second F4 alone: one message,
    // and no reason dialog.
    dialogos->registros.clear();
    janelas->exibidas.clear();
    testsupport::Tecla(frm->DBGrid1, Qt::Key_F4);
    EXPECT_EQ(textos(), QStringList({"Compra já está Cancelada!"}));
    EXPECT_TRUE(janelas->exibidas.isEmpty());
}

TEST_F(TelaCompras, CancelarRecusadoPeloControladorComParcelaPaga)
{
    const int id = compraCom("A");
    // Nothing has been paid by value here, VLPAGO being 0; the situation 'P' alone makes the
    // controller refuse. The screen passes the key on and shows the controller's message.
    exec("INSERT INTO CPAGAR (CODIGO, FK_COMPRA, VALOR, VLPAGO, SITUACAO) VALUES (9001, ?, 50, 0, 'P')", {id});
    dados->Commit();
    auto frm = abrir(id);
    testsupport::Tecla(frm->DBGrid1, Qt::Key_F4);
    EXPECT_EQ(status(id), "A");
    ASSERT_FALSE(textos().isEmpty());
    EXPECT_TRUE(textos()[0].startsWith("Existe parcela JA BAIXADA")) << textos()[0].toStdString();
}

TEST_F(TelaCompras, CliqueNoTituloOrdenaEMostraABusca)
{
    compraCom("A");
    compraCom("A");
    auto frm = abrir();
    EXPECT_EQ(frm->lblLocalizar->text(), "F8 · Localizar (fornecedor)");
    EXPECT_EQ(frm->DBGrid1->horizontalHeaderItem(0)->text(), ">>Número");
    // The list opens sorted by column 0 ascending, so the first click on that same column already
    // turns the order to DESC. The marker also changes, from ">>" to ">> " with a space.
    frm->DBGrid1TitleClick(0);
    EXPECT_EQ(frm->DBGrid1->horizontalHeaderItem(0)->text(), ">> Número");
    EXPECT_TRUE(frm->DBGrid1->horizontalHeaderItem(0)->font().bold());
    EXPECT_EQ(frm->Modelo().Filtro().ordem, " DESC");
    EXPECT_FALSE(frm->edtLocalizar->isVisibleTo(frm.get()));
    // Column 2 switches the period filter to the entry date, as the label shows.
    frm->DBGrid1TitleClick(2);
    EXPECT_EQ(frm->lblPeriodo->text(), "Período (entrada)");
    // Moving to another column starts again at ASC, and the supplier column brings back the search
    // box that was hidden for the number column.
    frm->DBGrid1TitleClick(4);
    EXPECT_TRUE(frm->edtLocalizar->isVisibleTo(frm.get()));
    EXPECT_EQ(frm->lblLocalizar->text(), "F8 · Localizar por Fornecedor");
    EXPECT_EQ(frm->Modelo().Filtro().ordem, " ASC");
}

// Adds what the SEFAZ route needs: a main window holding the menu action, a registered screen and
// pending notes. The action's enabled state plays the part of the user's right, and abriu counts
// how often it is triggered.
class TelaSefaz : public TelaCompras
{
protected:
    QMainWindow principal;
    QAction* sefaz = nullptr;
    int abriu = 0;
    void SetUp() override
    {
        TelaCompras::SetUp();
        sefaz = new QAction(QStringLiteral("Notas recebidas da SEFAZ"), &principal);
        sefaz->setObjectName(QStringLiteral("MnNotasFornecedorLerXML"));
        QObject::connect(sefaz, &QAction::triggered, [this] { ++abriu; });
        // The factory returns no widget, because the test counts triggers of the menu action and
        // needs no real screen.
        TRegistroTelas::Registrar(QStringLiteral("TFrmManifesto"), [](QWidget*, const TItemMenu&) -> QWidget* { return nullptr; });
        // Set after the base SetUp so that it takes the place of the script that presses key 4.
        janelas->Ao<TfrmOrigemEntrada>([](TfrmOrigemEntrada& d) {
            testsupport::Tecla(&d, Qt::Key_3);
            return d.result();
        });
        // The first note is 170 days old and has 10 days left of its 180; the other two are 5 days
        // old. That gives 3 pending with 1 ending within 30 days.
        for (int i = 0; i < 3; ++i)
            exec("INSERT INTO NFE_MANIFESTO (CODIGO, FK_EMPRESA, DT_EMISSAO, SITUACAO) VALUES (?, 1, ?, 'P')",
                 {i + 1, QDate(2026, 12, 28).addDays(i == 0 ? -170 : -5)});
        dados->Commit();
    }
    // The registry outlives the fixture, so the entry is removed here to keep it from showing up
    // in later tests.
    void TearDown() override
    {
        TRegistroTelas::Remover(QStringLiteral("TFrmManifesto"));
        TelaCompras::TearDown();
    }
};

TEST_F(TelaSefaz, CartaoEFaixaRespeitamODireitoDoMenu)
{
    auto* frm = new TfrmCompra(*dados);
    // The main window takes ownership of the form, which is why it is created with a bare new and
    // not deleted here. Being in that window also lets the form reach the menu action.
    principal.setCentralWidget(frm);
    principal.show();
    EXPECT_TRUE(frm->lblPendencias->isVisibleTo(frm));
    EXPECT_EQ(frm->lblPendencias->text(),
              "3 notas aguardando manifestação  ·  1 vence em até 30 dias   (clique para abrir)");

    const QString negado = QStringLiteral("Seu usuário não tem permissão para abrir as notas recebidas da SEFAZ.");
    // With the action disabled, both ways in, F2 with key 3 and a click on the banner, must show
    // the same refusal and trigger nothing.
    sefaz->setEnabled(false);
    testsupport::Tecla(frm->DBGrid1, Qt::Key_F2);
    QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frm->lblPendencias, &solta);
    EXPECT_EQ(textos(), QStringList({negado, negado}));
    EXPECT_EQ(abriu, 0);

    sefaz->setEnabled(true);
    dialogos->registros.clear();
    testsupport::Tecla(frm->DBGrid1, Qt::Key_F2);
    QCoreApplication::sendEvent(frm->lblPendencias, &solta);
    // One trigger from the card and one from the banner.
    EXPECT_EQ(abriu, 2);
    EXPECT_TRUE(textos().isEmpty());
}

// --- Dialogs -------------------------------------------------------------------------------------

QString chaveValida()
{
    // 43 digits plus a computed check digit make the 44 of a full key, so the key stays valid if
    // the base is edited at equal length.
    const QString base = QStringLiteral("3526120000000000019155001000000123100000001");
    return base + QString::number(FiscDFeUtil::Modulo11(base));
}

TEST(ChaveAcesso, ColarDigitosAgrupadosExcessoEDigitoErrado)
{
    const QString chave = chaveValida();
    ASSERT_TRUE(FiscDFeUtil::ValidarChave(chave));
    QString agrupada;
    // Groups of four separated by spaces, 54 characters after trimming, imitate a key pasted from
    // a printed note.
    for (int i = 0; i < chave.size(); i += 4) agrupada += chave.mid(i, 4) + QLatin1Char(' ');

    TfrmChaveAcesso ok;
    EXPECT_EQ(ok.lblContador->text(), "0 de 44");
    EXPECT_FALSE(ok.btnConsultar->isEnabled());
    // A complete and valid key accepts the dialog by itself; no button is pressed.
    ok.edtChave->setText(agrupada.trimmed());
    EXPECT_EQ(ok.edtChave->text(), chave);
    EXPECT_EQ(ok.result(), QDialog::Accepted);

    TfrmChaveAcesso demais;
    // The extra digit is kept and counted, not cut off, so the user sees 45 of 44. The click
    // handler is called directly to prove that it refuses too, even without the disabled button in
    // front of it.
    demais.edtChave->setText(chave + QStringLiteral("7"));
    EXPECT_EQ(demais.lblContador->text(), "45 de 44");
    EXPECT_FALSE(demais.btnConsultar->isEnabled());
    demais.btnConsultarClick();
    EXPECT_NE(demais.result(), QDialog::Accepted);

    QString errada = chave;
    // Replaces the check digit with the next one, 9 wrapping to 0, so it is certain to differ from
    // the right one while the length stays 44.
    errada[43] = QChar(u'0' + (chave[43].digitValue() + 1) % 10);
    TfrmChaveAcesso digito;
    digito.edtChave->setText(errada);
    EXPECT_EQ(digito.lblContador->text(), "44 de 44");
    EXPECT_FALSE(digito.btnConsultar->isEnabled());
    EXPECT_NE(digito.result(), QDialog::Accepted);
    EXPECT_FALSE(digito.lblAviso->text().isEmpty());

    EXPECT_EQ(TfrmChaveAcesso::SoDigitos("35-26.12 a9"), "3526129");
}

TEST(CancelaCompra, MotivoObrigatorioAparadoELimitado)
{
    TfrmCancelaCompra d;
    EXPECT_EQ(d.lblContador->text(), "0 de 200");
    // Spaces alone do not enable the button, and the handler called directly refuses them as well.
    d.mmMotivo->setPlainText("    ");
    EXPECT_FALSE(d.btnConfirmar->isEnabled());
    d.btnConfirmarClick();
    EXPECT_NE(d.result(), QDialog::Accepted);
    // Text beyond the limit is cut to 200 characters in the box itself, so the counter cannot pass
    // 200.
    d.mmMotivo->setPlainText(QString(250, QLatin1Char('X')));
    EXPECT_EQ(d.mmMotivo->toPlainText().size(), 200);
    EXPECT_EQ(d.lblContador->text(), "200 de 200");
    d.mmMotivo->setPlainText("  ERRO  ");
    // The counter works on the trimmed text: 8 characters typed, 4 counted.
    EXPECT_EQ(d.lblContador->text(), "4 de 200");
    // Return in the reason box confirms the dialog instead of adding a line.
    testsupport::Tecla(d.mmMotivo, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Motivo(), "ERRO");
}

} // namespace
