/*
 * Opens the registry screens the way the back office does, from the menu of the main window, and
 * then works in them with the keyboard. The fixture fills a demonstration shop, signs in user 1 of
 * company 1 and points the global connection at the test's database before it registers the
 * screens. The tests cover which screen each item opens, how rights hide buttons and how a record
 * is saved or refused. Registered screens and the global connection are shared by the whole
 * process, so the fixture undoes both at the end.
 */
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/empresa/telas/FrmConsEmpresa.h"
#include "backoffice/empresa/telas/RegistroEmpresa.h"
#include "backoffice/pessoas/telas/FrmAniversariante.h"
#include "backoffice/pessoas/telas/FrmCadastrosSimples.h"
#include "backoffice/pessoas/telas/RegistroPessoas.h"
#include "common/base/Ambiente.h"
#include "common/ui/InstanciaUnica.h"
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
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The names TearDown takes out of the registry. A screen registered in SetUp but absent from this
// list would stay registered for later tests.
const char* const kTelas[] = {"TfrmVendedor", "TfrmEntregador", "TFrmAniversariante", "TfrmPessoas", "TfrmCadPessoa",
                              "TfrmConsEmpresa", "TfrmEmpresa", "TfrmRespTecnico", "TfrmMesas"};

// The back office over the demonstration shop, signed in as its supervisor.
class MenuCadastros : public testsupport::BancoTeste
{
protected:
    // Optional so that the swap can start after the base SetUp and end before the base TearDown,
    // and not with the object itself.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    TDados* anterior = nullptr;
    void SetUp() override
    {
        BancoTeste::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Without this check the
        // lines below would go on with a database that may not be ready.
        if (HasFatalFailure()) return;
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        RedefinirTermino();
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        anterior = Dados;
        // The screen factories receive just a parent and a menu item, so the connection is offered
        // to them through this global.
        Dados = dados.get();
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->eSupervisor = true;
        // Comes after the company number is set, since that number says which company to open.
        dados->AbreEmpresa();
        pessoas::RegistrarTelas(true);
        empresa::RegistrarTelas();
    }
    void TearDown() override
    {
        // The global pointer is put back before the base TearDown, so it doesn't keep pointing at
        // the fixture's connection.
        for (const char* c : kTelas) TRegistroTelas::Remover(QString::fromLatin1(c));
        Dados = anterior;
        ambiente.reset();
        RedefinirTermino();
        BancoTeste::TearDown();
    }
    void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, tecla, m);
        QApplication::sendEvent(w, &e);
    }
};

// The first four items are checked without showing their screens, and the company list is then
// opened for real in the main window.
TEST_F(MenuCadastros, EachItemOpensItsScreenAndTheCompanyListOnceAsATab)
{
    QStringList abertas;
    for (const char* nome : {"MnVendedores", "MnEntregador", "MnListaAniver", "MnMesas"}) {
        const TItemMenu* item = ItemMenu(QString::fromLatin1(nome));
        ASSERT_TRUE(item) << nome;
        // A copy of the real factory is taken before its entry is replaced, and the new factory
        // holds that copy by value.
        const TFabricaTela real = TRegistroTelas::Fabrica(item->Classe());
        ASSERT_TRUE(real) << nome;
        // The replacement builds the real screen, notes its name and title, deletes it and returns
        // null, so nothing is displayed. It refers to a local list, so it is only usable during
        // this test.
        TRegistroTelas::Registrar(item->Classe(), [real, &abertas](QWidget* p, const TItemMenu& i) -> QWidget* {
            std::unique_ptr<QWidget> w(real(p, i));
            abertas << (w ? w->objectName() + QLatin1Char('|') + w->windowTitle() : QStringLiteral("nada"));
            return nullptr;
        });
    }
    TfrmPrincipal janela;
    for (const char* nome : {"MnVendedores", "MnEntregador", "MnListaAniver", "MnMesas"})
        AcaoDoMenu(janela.menuBar(), QString::fromLatin1(nome))->trigger();
    EXPECT_EQ(abertas, QStringList({"frmVendedor|Cadastro de Vendedores", "frmEntregador|Entregador",
                                    QString::fromUtf8("FrmAniversariante|Relação Aniversariantes"), "frmMesas|Mesas"}));

    QAction* empresa = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnEmpresa"));
    ASSERT_TRUE(empresa);
    // Triggered twice on purpose: the second call must go to the open tab and not add another,
    // which the count below confirms.
    empresa->trigger();
    empresa->trigger();
    ASSERT_TRUE(janela.TDI());
    int abas = 0;
    for (int p = 0; p < janela.TDI()->PageControl()->count(); ++p)
        if (QWidget* f = janela.TDI()->Formulario(p); f && f->objectName() == "frmConsEmpresa") ++abas;
    EXPECT_EQ(abas, 1);
    auto* lista = janela.findChild<TfrmConsEmpresa*>();
    ASSERT_TRUE(lista);
    // A click on the first column makes the code the search field, and the title of the search box
    // follows it.
    lista->Tela().Clicar(0);
    ASSERT_GE(lista->Tela().Linhas(), 1);
    EXPECT_EQ(lista->Tela().DBGrid1->item(0, 0)->text(), "1");
    EXPECT_EQ(lista->Tela().grpLocalizar->title(), QString::fromUtf8("F5 | Localizar <<Código>>"));
}

TEST_F(MenuCadastros, RightsHideNewAndChangeOnEveryRegistry)
{
    {
        // Opening each screen binds it to its menu entry.
        pessoas::TfrmVendedor v(*dados);
        pessoas::TfrmEntregador e(*dados);
        // The company list takes its menu entry from this field, so the test fills it in. The
        // other two screens set it themselves when built, as the checks further down show.
        dados->aMenu = QStringLiteral("MnEmpresa");
        TfrmConsEmpresa c(*dados);
        for (TListaPadrao* t : {&v.Tela(), &e.Tela(), &c.Tela()}) {
            // These screens haven't been shown, so isVisible would be false for every button.
            // isHidden tells whether the button itself was hidden.
            EXPECT_FALSE(t->btnNovo->isHidden());
            EXPECT_FALSE(t->btnAlterar->isHidden());
        }
    }
    // The rights are changed after the first opening because the update looks for the rows that
    // tie these screens to the user. The user is a supervisor here, and the buttons are hidden all
    // the same.
    dados->Executa("UPDATE PEMISSOES SET INCLUIR = 'N', EDITAR = 'N' WHERE FKUSUARIO = 1 AND FKTELA IN "
                   "(SELECT CODIGO FROM TELAS WHERE GRUPO IN ('frmVendedor', 'frmEntregador', 'frmConsEmpresa'))");
    dados->Commit();
    pessoas::TfrmVendedor v(*dados);
    EXPECT_EQ(dados->aMenu, "MnVendedores");
    pessoas::TfrmEntregador e(*dados);
    EXPECT_EQ(dados->aMenu, "MnEntregador");
    dados->aMenu = QStringLiteral("MnEmpresa");
    TfrmConsEmpresa c(*dados);
    for (TListaPadrao* t : {&v.Tela(), &e.Tela(), &c.Tela()}) {
        EXPECT_TRUE(t->btnNovo->isHidden());
        EXPECT_TRUE(t->btnAlterar->isHidden());
    }
    // F2 on the hidden button opens nothing.
    v.show();
    // The key goes to the search field, where F2 opens a new record when the button is available,
    // as the next test does.
    Tecla(v.Tela().edtLocalizar, Qt::Key_F2);
    EXPECT_FALSE(v.EmCadastro());
}

// A salesperson kept through the "Cadastro" page; a blank name is refused and stores nothing.
TEST_F(MenuCadastros, SalespersonSavedFromTheRecordPageAndABlankNameRefused)
{
    pessoas::TfrmVendedor f(*dados);
    f.show();
    const int antes = dados->Valor("SELECT COUNT(*) FROM VENDEDORES").toInt();
    Tecla(f.Tela().edtLocalizar, Qt::Key_F2);
    ASSERT_TRUE(f.EmCadastro());
    f.edtNome->setText("   ");
    // F5 saves. A refusal shows in three ways: the page stays open, a message appears and the
    // number of rows doesn't change.
    Tecla(f.edtNome, Qt::Key_F5);
    EXPECT_TRUE(f.EmCadastro());
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, "Digite o Nome!");
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM VENDEDORES").toInt(), antes);

    f.edtNome->setText("joana lima");
    f.edtCMA->setText("2,5");
    f.edtCMP->setText("1,25");
    Tecla(f.edtNome, Qt::Key_F5);
    EXPECT_FALSE(f.EmCadastro());
    // The name was typed in small letters and is stored in capitals.
    QSqlQuery q = dados->Executa("SELECT NOME, ATIVO, CMA, CMP, EMPRESA FROM VENDEDORES WHERE NOME = 'JOANA LIMA'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString().trimmed(), "S");
    // The raw value counts ten-thousandths, so 2,5 is 25000 and 1,25 is 12500.
    EXPECT_EQ(Currency::fromVariant(q.value(2)), Currency::fromRaw(25000));
    EXPECT_EQ(Currency::fromVariant(q.value(3)), Currency::fromRaw(12500));
    EXPECT_EQ(q.value(4).toInt(), 1);

    // A courier with a blank name is refused as well.
    pessoas::TfrmEntregador e(*dados);
    e.show();
    Tecla(e.Tela().edtLocalizar, Qt::Key_F2);
    e.edtNome->clear();
    Tecla(e.edtNome, Qt::Key_F5);
    EXPECT_EQ(dialogos->registros.last().texto, "Digite o Nome!");
    // Valor gives an invalid value when the query finds no row, so this shows that no courier was
    // stored with a null or blank name.
    EXPECT_FALSE(dados->Valor("SELECT FIRST 1 1 FROM ENTREGADOR WHERE NOME IS NULL OR TRIM(NOME) = ''").isValid());
    // Esc leaves the record page and nothing is written.
    Tecla(e.edtNome, Qt::Key_Escape);
    EXPECT_FALSE(e.EmCadastro());
}

} // namespace
