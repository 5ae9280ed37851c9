/*
 * Tests a tabbed container that docks screens as pages next to a fixed home tab. Each test opens
 * screens through the fixture, closes them by one of the available routes and then checks the
 * tabs, the caller's variables and the semAbas counter. Closing finishes through deferred
 * deletion, so ProcessarExclusoes must run before a test looks at the result. The home tab lives
 * only as long as some screen is open, after which its panel returns to where it came from.
 */
#include "common/ui/TDI.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Q_OBJECT gives the class its own meta-object, which the tests on opening by class compare
// against.
class TfrmTesteA : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTesteA(QWidget* parent = nullptr) : QWidget(parent)
    {
        setWindowTitle(QStringLiteral("Tela A"));
        auto* l = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        l->addWidget(edit);
    }
    QLineEdit* edit;
};

void ProcessarExclusoes()
{
    // Deferred deletions are not reliably delivered by processEvents when called outside a running
    // loop, so they are sent explicitly. The second pass catches objects scheduled for deletion
    // while the first pass and the events after it were handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* NovaTela(const QString& titulo)
{
    auto* w = new QWidget;
    w->setWindowTitle(titulo);
    return w;
}

void Clicar(QWidget* alvo, Qt::MouseButton botao, QEvent::Type tipo, QPoint pos)
{
    // On release the button is reported as the cause but no longer as held down, as Qt does with
    // real input.
    QMouseEvent e(tipo, QPointF(pos), alvo->mapToGlobal(QPointF(pos)), botao,
                  tipo == QEvent::MouseButtonRelease ? Qt::NoButton : botao, Qt::NoModifier);
    QApplication::sendEvent(alvo, &e);
}

struct TDIFixture : ::testing::Test
{
    QWidget janela;
    QWidget* painelForms = nullptr;
    QWidget* home = nullptr;
    TTDI* tdi = nullptr;
    int semAbas = 0;

    void SetUp() override
    {
        auto* l = new QVBoxLayout(&janela);
        painelForms = new QWidget(&janela);
        l->addWidget(painelForms);
        auto* lp = new QVBoxLayout(painelForms);
        home = new QWidget(painelForms);
        lp->addWidget(home);
        janela.resize(800, 600);
        janela.show();
        tdi = new TTDI(painelForms);
        // Counts how often the container reports that no tabs are left, so tests can tell one
        // report from several.
        tdi->FOnSemAbas = [this] { ++semAbas; };
    }
    // Flushes pending deletions while the fixture is still alive, because the callback above
    // writes to it.
    void TearDown() override { ProcessarExclusoes(); }

    TTabCloseButton* pc() const { return tdi->PageControl(); }

    // The main window's sequence: the home tab first, then the screen.
    QWidget* AbrirTela(QWidget* form, QWidget** var = nullptr)
    {
        // Repeated for every screen, so it must do nothing when the home tab is already there; two
        // screens give 3 tabs, not 4.
        tdi->AbaFixa(QStringLiteral("Inicio"), home);
        // When var is given, it points at the caller's own variable, which is set to null once the
        // screen is destroyed.
        return tdi->MostrarInstancia(form, var);
    }
};

TEST_F(TDIFixture, ReabrirUmaTelaAbertaAtivaAAbaExistente)
{
    QWidget* a = NovaTela("Produtos");
    QWidget* b = NovaTela("Clientes");
    QWidget* abaA = AbrirTela(a);
    AbrirTela(b);
    ASSERT_EQ(pc()->count(), 3);
    EXPECT_EQ(pc()->currentWidget(), pc()->widget(2));

    // The form is already docked, so its tab is activated and returned and no new one is added.
    QWidget* deNovo = AbrirTela(a);
    EXPECT_EQ(deNovo, abaA);
    EXPECT_EQ(pc()->count(), 3);
    EXPECT_EQ(pc()->currentWidget(), abaA);
    EXPECT_EQ(pc()->tabText(0), QStringLiteral("Inicio"));
    EXPECT_EQ(pc()->tabText(1), QStringLiteral("Produtos"));
    EXPECT_EQ(tdi->Formulario(1), a);
    // The home tab holds no screen, so it yields null, the same as an index out of range.
    EXPECT_EQ(tdi->Formulario(0), nullptr);
    EXPECT_EQ(tdi->Formulario(7), nullptr);
}

TEST_F(TDIFixture, AbaFixaNaoTemBotaoENaoFecha)
{
    QWidget* a = NovaTela("Produtos");
    AbrirTela(a);
    EXPECT_FALSE(pc()->TemBotaoFechar(0));
    EXPECT_TRUE(pc()->TemBotaoFechar(1));
    EXPECT_EQ(home->parentWidget(), tdi->TabFixa());

    pc()->setCurrentIndex(0);
    // Passing false closes only the current tab. That is the home tab here, which refuses while a
    // screen is open.
    tdi->Fechar(false);
    ProcessarExclusoes();
    EXPECT_EQ(pc()->count(), 2);
    EXPECT_EQ(semAbas, 0);
}

TEST_F(TDIFixture, FormQueSeFechaSozinhoTiraAAbaELimpaAVariavel)
{
    QWidget* frm = NovaTela("Produtos");
    QWidget* outra = NovaTela("Clientes");
    AbrirTela(frm, &frm);
    AbrirTela(outra);
    ASSERT_EQ(pc()->count(), 3);

    // Keeps a copy, because frm itself is cleared when the screen goes away.
    QWidget* docked = frm;
    docked->close(); // the screen's own close button
    ProcessarExclusoes();
    EXPECT_EQ(frm, nullptr);
    EXPECT_EQ(pc()->count(), 2);
    // The remaining screen moves from index 2 to 1, so indexes must not be kept across a close.
    EXPECT_EQ(tdi->Formulario(1), outra);
    EXPECT_EQ(semAbas, 0);
}

TEST_F(TDIFixture, FecharAUltimaTelaTiraAAbaFixaEDevolveOPainel)
{
    QWidget* frm = NovaTela("Produtos");
    AbrirTela(frm, &frm);
    ASSERT_EQ(home->parentWidget(), tdi->TabFixa());

    // With the only screen gone the home tab goes too: its panel returns to painelForms and its
    // layout, the empty tab control is hidden, and the callback runs once.
    tdi->Fechar(false);
    ProcessarExclusoes();
    EXPECT_EQ(frm, nullptr);
    EXPECT_EQ(pc()->count(), 0);
    EXPECT_EQ(tdi->TabFixa(), nullptr);
    EXPECT_EQ(home->parentWidget(), painelForms);
    EXPECT_TRUE(painelForms->layout()->indexOf(home) >= 0);
    EXPECT_FALSE(pc()->isVisible());
    EXPECT_EQ(semAbas, 1);

    // The home tab comes back with the next screen.
    AbrirTela(NovaTela("Vendas"));
    EXPECT_EQ(pc()->count(), 2);
    EXPECT_EQ(home->parentWidget(), tdi->TabFixa());
    EXPECT_TRUE(pc()->isVisible());
}

TEST_F(TDIFixture, FecharTodasFechaAsTelasEDepoisAFixa)
{
    QWidget* a = NovaTela("A");
    QWidget* b = NovaTela("B");
    QWidget* c = NovaTela("C");
    AbrirTela(a, &a);
    AbrirTela(b, &b);
    AbrirTela(c, &c);
    tdi->SetMostrarMenuPopup(true);
    ASSERT_NE(tdi->Popup(), nullptr);
    EXPECT_EQ(tdi->Popup()->objectName(), QStringLiteral("pop"));
    const auto acoes = tdi->Popup()->actions();
    ASSERT_EQ(acoes.size(), 2);
    EXPECT_EQ(acoes[0]->text(), QStringLiteral("Fechar janela"));
    EXPECT_EQ(acoes[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    EXPECT_EQ(acoes[1]->text(), QStringLiteral("Fechar todas as janelas"));

    // Three screens and the home tab close in one go, yet semAbas rises by 1 and not once per
    // screen.
    acoes[1]->trigger();
    ProcessarExclusoes();
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(pc()->count(), 0);
    EXPECT_EQ(semAbas, 1);

    tdi->SetMostrarMenuPopup(false);
    EXPECT_EQ(tdi->Popup(), nullptr);
    EXPECT_EQ(pc()->tabBar()->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(TDIFixture, FormQueRecusaFecharMantemAAba)
{
    struct Teimoso : QWidget
    {
        // An ignored close event makes QWidget::close() fail, as a screen with unsaved work might;
        // the tab must then stay with its form.
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    auto* t = new Teimoso;
    t->setWindowTitle("Nota em edicao");
    AbrirTela(t);
    tdi->Fechar(false);
    ProcessarExclusoes();
    EXPECT_EQ(pc()->count(), 2);
    EXPECT_EQ(tdi->Formulario(1), t);
}

TEST_F(TDIFixture, BotaoDoMeioAtivaNoPressionarEFechaNoSoltar)
{
    QWidget* a = NovaTela("Produtos");
    QWidget* b = NovaTela("Clientes");
    AbrirTela(a, &a);
    AbrirTela(b, &b);
    ASSERT_EQ(pc()->currentIndex(), 2);
    QTabBar* barra = pc()->tabBar();
    const QPoint sobreA = barra->tabRect(1).center();

    // Press and release are sent separately because they do different things: the press only
    // activates the tab, and the release closes it.
    Clicar(barra, Qt::MiddleButton, QEvent::MouseButtonPress, sobreA);
    EXPECT_EQ(pc()->currentIndex(), 1);
    Clicar(barra, Qt::MiddleButton, QEvent::MouseButtonRelease, sobreA);
    ProcessarExclusoes();
    EXPECT_EQ(a, nullptr);
    EXPECT_NE(b, nullptr);

    // A right press on another tab activates it, so the menu acts on that tab.
    QWidget* c = NovaTela("Estoque");
    AbrirTela(c, &c);
    tdi->SetMostrarMenuPopup(true);
    // The tab position is computed again, since closing the first screen moved the second one to
    // index 1.
    Clicar(barra, Qt::RightButton, QEvent::MouseButtonPress, barra->tabRect(1).center());
    EXPECT_EQ(tdi->Formulario(pc()->currentIndex()), b);
    // The menu entry acts on the current tab, so it closes the second screen only because the
    // right press made it current.
    tdi->Popup()->actions()[0]->trigger();
    ProcessarExclusoes();
    EXPECT_EQ(b, nullptr);
    EXPECT_NE(c, nullptr);
}

TEST_F(TDIFixture, BotaoFecharDaAbaFechaEssaAba)
{
    QWidget* a = NovaTela("Produtos");
    QWidget* b = NovaTela("Clientes");
    AbrirTela(a, &a);
    AbrirTela(b, &b);
    // Emitting the signal stands in for a click on the tab's close button; the index decides which
    // tab closes, although the other screen is the active one.
    emit pc()->tabBar()->tabCloseRequested(1);
    ProcessarExclusoes();
    EXPECT_EQ(a, nullptr);
    EXPECT_NE(b, nullptr);
    // the fixed tab's index is ignored
    emit pc()->tabBar()->tabCloseRequested(0);
    ProcessarExclusoes();
    EXPECT_EQ(pc()->count(), 2);
}

TEST_F(TDIFixture, MensagemDeFecharPeloIndice)
{
    QWidget* a = NovaTela("Produtos");
    QWidget* b = NovaTela("Clientes");
    AbrirTela(a, &a);
    AbrirTela(b, &b);
    tdi->PostarFecharAba(1);
    tdi->PostarFecharAba(99); // out of range: nothing
    // The requests are posted rather than carried out at once, so they must be delivered here
    // before the deletions are processed.
    QCoreApplication::sendPostedEvents(tdi);
    ProcessarExclusoes();
    EXPECT_EQ(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(pc()->count(), 2);
}

TEST_F(TDIFixture, ArrastarMoveAAba)
{
    AbrirTela(NovaTela("A"));
    AbrirTela(NovaTela("B"));
    EXPECT_TRUE(pc()->tabBar()->isMovable());
    // Moves "B" from index 2 to 1. The lookup by index has to follow the tab order and not the
    // order of opening.
    pc()->tabBar()->moveTab(2, 1);
    EXPECT_EQ(pc()->tabText(1), QStringLiteral("B"));
    EXPECT_EQ(tdi->Formulario(1)->windowTitle(), QStringLiteral("B"));
}

TEST_F(TDIFixture, MostrarFormularioReusaOuCriaPorClasse)
{
    const auto classe = TClasseForm::De<TfrmTesteA>();
    tdi->AbaFixa(QStringLiteral("Inicio"), home);
    tdi->MostrarFormulario(classe, false);
    ASSERT_EQ(pc()->count(), 2);
    QWidget* primeira = tdi->Formulario(1);
    ASSERT_NE(primeira, nullptr);
    EXPECT_EQ(primeira->metaObject(), &TfrmTesteA::staticMetaObject);

    // Going back to the home tab first shows that the next call activates the existing screen and
    // creates none.
    pc()->setCurrentIndex(0);
    tdi->MostrarFormulario(classe, false);
    EXPECT_EQ(pc()->count(), 2);
    EXPECT_EQ(pc()->currentIndex(), 1);

    // True forces a new instance even though one of the same class is open, which gives 3 tabs.
    tdi->MostrarFormulario(classe, true);
    EXPECT_EQ(pc()->count(), 3);
    EXPECT_EQ(pc()->currentIndex(), 2);

    // With the second one active, the search moves on to the other one.
    tdi->MostrarFormulario(classe, false);
    EXPECT_EQ(pc()->currentIndex(), 1);

    struct Coletor : IVisualizador
    {
        QList<QWidget*> vistos;
        void Visualizar(QWidget* f) override { vistos << f; }
    } col;
    // With null both screens are visited and the home tab is not. The class passed in the next
    // call is left out of the visit, so nothing remains.
    tdi->VisualizarAbas(col, nullptr);
    EXPECT_EQ(col.vistos.size(), 2);
    col.vistos.clear();
    tdi->VisualizarAbas(col, &TfrmTesteA::staticMetaObject);
    EXPECT_TRUE(col.vistos.isEmpty());

    tdi->Fechar(true);
    ProcessarExclusoes();
    EXPECT_EQ(pc()->count(), 0);
    EXPECT_EQ(semAbas, 1);
}

TEST_F(TDIFixture, FormPadraoApareceQuandoNaoHaAbas)
{
    // The default screen opens at once because there are no tabs. No home tab was set up, so it
    // sits at index 0.
    tdi->SetFormPadrao(TClasseForm::De<TfrmTesteA>());
    ASSERT_EQ(pc()->count(), 1);
    EXPECT_EQ(tdi->Formulario(0)->metaObject(), &TfrmTesteA::staticMetaObject);
    tdi->Fechar(false);
    ProcessarExclusoes();
    EXPECT_EQ(pc()->count(), 1); // shown again
}

// A screen that picks its own control when shown (the cash book its search box) keeps it after
// docking; one that picks none gets its first control.
class TfrmFocaAoAparecer : public QWidget
{
public:
    TfrmFocaAoAparecer()
    {
        setWindowTitle(QStringLiteral("Livro"));
        auto* l = new QVBoxLayout(this);
        primeiro = new QLineEdit(this);
        pesquisa = new QLineEdit(this);
        l->addWidget(primeiro);
        l->addWidget(pesquisa);
    }
    QLineEdit* primeiro;
    QLineEdit* pesquisa;
    bool focar = true;

protected:
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        // Focus is taken while the screen is being shown, so docking must not replace it
        // afterwards with the first control.
        if (focar) pesquisa->setFocus();
    }
};

TEST_F(TDIFixture, TelaQueEscolheOFocoAoAparecerOMantem)
{
    auto* a = new TfrmFocaAoAparecer;
    AbrirTela(a);
    // The window's own focus widget is read, which works even when the window is not the active
    // one on the desktop.
    EXPECT_EQ(janela.focusWidget(), a->pesquisa);
    auto* b = new TfrmFocaAoAparecer;
    // With no choice made on showing, the container has to pick the first control itself.
    b->focar = false;
    AbrirTela(b);
    EXPECT_EQ(janela.focusWidget(), b->primeiro);
}

} // namespace

#include "TDITest.moc"
