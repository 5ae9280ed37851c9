/*
 * Drives the NF-e list through its menu action, tabs and function keys on the demonstration shop,
 * then checks the widgets, the recorded dialogs and the rows of NFE_MASTER. The fixture puts its
 * own objects behind the globals and services before a form is built, and takes them away again in
 * TearDown. Each test inserts its notes with nota() and waits on AguardarLista before it reads the
 * grid. Messages land in dialogos->registros, which is cleared just before the action being
 * measured.
 */
#include "backoffice/demonstracao/LojaDemonstracao.h"
#include "backoffice/nfe/telas/FrmCadNFe.h"
#include "backoffice/nfe/telas/FrmConsNFe.h"
#include "common/base/Ambiente.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TDI.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTabWidget>
#include <QTableWidget>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// sendEvent runs the handlers before it returns, so a caller can assert on the very next line. The
// widget gets the key directly, whether or not it has the focus.
void tecla(QWidget* w, Qt::Key k)
{
    QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &r);
}

// The NF-e list opened from the main window's menu on the demonstration shop.
class TelaListaNFe : public testsupport::BancoTeste
{
protected:
    // Optional, so the replacement is made at a chosen point of SetUp and dropped at a chosen
    // point of TearDown.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    // Filled by InstalarJanelas through its reference argument and not deleted here.
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;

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
        // The voiding test compares the form's year with QDate::currentDate(), so the
        // environment's date has to be today's and not a frozen one.
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
        // Moves whatever notes are already there to a status that no test inserts. The row counts
        // of the tabs then depend on nota() alone.
        dados->Executa("UPDATE NFE_MASTER SET SITUACAO = 'X'");
        dados->Commit();
        TfrmCadNFe::Registrar(TProgramaNFe::Retaguarda);
        TfrmConsNFe::Registrar();
    }
    void TearDown() override
    {
        TRegistroTelas::Remover(QStringLiteral("TfrmConsNFe"));
        // The global is cleared before the object it points at is destroyed, so nothing reaches a
        // dead TDMEstoque through it.
        DMEstoque = nullptr;
        estoque.reset();
        trocaJanelas.reset();
        ambiente.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
    // Stores a note of company 1 dated today and returns its CODIGO. In these tests '1' is an open
    // note, '2' an authorised one and '3' a cancelled one. The commit makes the row visible to a
    // list that reads in another transaction.
    int nota(const char* situacao, int numero)
    {
        const int codigo = ChaveNova(*dados, QStringLiteral("NFE_MASTER"));
        const QDate hoje = QDate::currentDate();
        dados->Executa("INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, SITUACAO, NUMERO, SERIE, MODELO, DATA_EMISSAO, "
                       "DATA_SAIDA, TOTAL, ID_CLIENTE) VALUES (?, 1, ?, ?, '1', '55', ?, ?, 10, 2)",
                       {codigo, QString::fromLatin1(situacao), numero, hoje, hoje});
        dados->Commit();
        return codigo;
    }
};

// Choosing the menu entry again must lead back to the tab already open. On an open note, saving
// the XML ends in a message.
TEST_F(TelaListaNFe, MenuDuasVezesUmaAbaESalvarXmlDeUmaAberta)
{
    nota("1", 801);
    TfrmPrincipal janela;
    QAction* nfe = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnNFe"));
    ASSERT_TRUE(nfe);
    EXPECT_EQ(nfe->text(), "NF-e");
    nfe->trigger();
    nfe->trigger();
    ASSERT_TRUE(janela.TDI());
    TfrmConsNFe* tela = nullptr;
    int telas = 0;
    // Goes through every page instead of stopping at the first match, since a second list tab is
    // just what it has to detect.
    for (int p = 0; p < janela.TDI()->PageControl()->count(); ++p)
        if (auto* f = qobject_cast<TfrmConsNFe*>(janela.TDI()->Formulario(p))) {
            tela = f;
            ++telas;
        }
    EXPECT_EQ(telas, 1);
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->windowTitle(), u("Nota Fiscal Eletrônica"));
    tela->localiza();
    ASSERT_TRUE(tela->Consulta().AguardarLista(10000));
    ASSERT_EQ(tela->DBGrid1->rowCount(), 1);
    EXPECT_EQ(tela->DBGrid1->item(0, 0)->text(), "801");
    // The buttons of an open NF-e's tab.
    EXPECT_FALSE(tela->cxImprimir->isEnabled());
    EXPECT_FALSE(tela->cxEmail->isEnabled());
    EXPECT_FALSE(tela->cxCancelar->isEnabled());
    EXPECT_TRUE(tela->cxRelatorio->isEnabled());
    dialogos->registros.clear();
    tela->miSalvarXML->trigger();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().texto,
              u("Esta nota não possui XML gravado (em digitação ou ainda não transmitida)."));
    // The refusal comes before the window service is asked for any choice.
    EXPECT_TRUE(janelas->escolhas.isEmpty());
}

TEST_F(TelaListaNFe, TeclasNasAbasErradasNaoFazemNada)
{
    // One note per status, so a single row on each tab also shows that the tabs filter by
    // SITUACAO.
    const int cancelada = nota("3", 811);
    nota("2", 812);
    TfrmConsNFe tela(*dados, *estoque);
    tela.show();
    tela.TabSet1->setCurrentIndex(2);
    ASSERT_TRUE(tela.Consulta().AguardarLista(10000));
    ASSERT_EQ(tela.DBGrid1->rowCount(), 1);
    dialogos->registros.clear();
    // F4 on a cancelled NF-e: refused, nothing happens to it.
    tecla(tela.DBGrid1, Qt::Key_F4);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().texto, u("Somente uma NF-e transmitida (autorizada) pode ser cancelada."));
    // The message alone would not prove the refusal; the stored status has to be unchanged too.
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM NFE_MASTER WHERE CODIGO = ?", {cancelada}).toString(), "3");
    dialogos->registros.clear();
    // F3 on an authorised one: the message, no form.
    tela.TabSet1->setCurrentIndex(1);
    ASSERT_TRUE(tela.Consulta().AguardarLista(10000));
    ASSERT_EQ(tela.DBGrid1->rowCount(), 1);
    tecla(tela.DBGrid1, Qt::Key_F3);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().texto, u("Não é possivel alterar NFe Transmitida!"));
    EXPECT_TRUE(janelas->exibidas.isEmpty());
    // F2: a new open NF-e in the composition form.
    const int antes = dados->Valor("SELECT COUNT(*) FROM NFE_MASTER WHERE SITUACAO = '1'").toInt();
    // The authorised tab is still the current one: F2 makes a new note there as well.
    tecla(tela.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(janelas->exibidas, QStringList{"TfrmCadNFe"});
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM NFE_MASTER WHERE SITUACAO = '1'").toInt(), antes + 1);
}

} // namespace

namespace {

// F5 opens only the voiding tab with its starting values; a short justification is refused and
// the area closes. F8 on an authorised NF-e opens only the letter tab.
TEST_F(TelaListaNFe, AbasDeInutilizacaoECartaDeCorrecao)
{
    nota("2", 821);
    TfrmConsNFe tela(*dados, *estoque);
    // The form must be shown, because isVisible() is false for any child of a hidden window and
    // the checks on PagUtilidade would fail.
    tela.show();
    tela.TabSet1->setCurrentIndex(1);
    ASSERT_TRUE(tela.Consulta().AguardarLista(10000));
    ASSERT_EQ(tela.DBGrid1->rowCount(), 1);
    EXPECT_TRUE(tela.cxCancelar->isEnabled());
    EXPECT_TRUE(tela.cxCCe->isEnabled());
    EXPECT_FALSE(tela.cxRecuperar->isEnabled());

    tecla(tela.DBGrid1, Qt::Key_F5);
    ASSERT_TRUE(tela.PagUtilidade->isVisible());
    EXPECT_EQ(tela.PagUtilidade->currentWidget(), tela.tsInutilizar);
    EXPECT_FALSE(tela.PagUtilidade->isTabVisible(tela.PagUtilidade->indexOf(tela.tsCorrecao)));
    EXPECT_EQ(tela.edtModelo->text(), "55");
    EXPECT_EQ(tela.edtAno->text(), QString::number(QDate::currentDate().year()));
    EXPECT_TRUE(tela.edtAno->isReadOnly());
    EXPECT_EQ(tela.edtJustificativa->text(), u("QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"));
    // A plausible range is filled in so that the refusal comes from the justification: "curta" has
    // 5 characters and more than 15 are required.
    tela.edtInicial->setText("5");
    tela.edtFinal->setText("6");
    tela.edtJustificativa->setText("curta");
    dialogos->registros.clear();
    tela.btnInutilizar->click();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().texto, u("Justificativa de Inutilização deve ter mais de 15 caracteres!"));
    EXPECT_FALSE(tela.PagUtilidade->isVisible());
    // The numbers stay for the next time.
    tecla(tela.DBGrid1, Qt::Key_F5);
    EXPECT_EQ(tela.edtInicial->text(), "5");

    // Pressed while the voiding tab is still open, so this also covers the change from one tab to
    // the other.
    tecla(tela.DBGrid1, Qt::Key_F8);
    EXPECT_EQ(tela.PagUtilidade->currentWidget(), tela.tsCorrecao);
    EXPECT_FALSE(tela.PagUtilidade->isTabVisible(tela.PagUtilidade->indexOf(tela.tsInutilizar)));
    // The note has no correction letter yet, so the next one is number 1.
    EXPECT_TRUE(tela.lblSequencia->text().endsWith("carta 1")) << tela.lblSequencia->text().toStdString();
    tela.btnSairCorrecao->click();
    EXPECT_FALSE(tela.PagUtilidade->isVisible());
}

} // namespace
