/*
 * Builds the main menu from its table and follows it through the database and the main window. The
 * table becomes a menu bar, the bar or the table becomes the rows of TELAS, and AjustaPermissoes
 * derives the rights in PEMISSOES from those rows; the rights and the settings then decide what
 * the bar shows and enables. The first tests need no database, while the fixtures share the dados
 * connection of BancoShell. The last tests click entries of a real TfrmPrincipal, with recording
 * factories and a recording URL opener in place of the real ones.
 */
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "common/integracao/Programas.h"
#include "common/ui/Supervisor.h"
#include "common/ui/TDI.h"

#include <QApplication>
#include <QUrl>
#include "tests/shell/ShellTeste.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

namespace {

class Menu : public shellteste::BancoShell
{
protected:
    // QVariant::toInt gives 0 for a value that is not a number, so a 0 from here can be a zero
    // count or no usable value.
    int Contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
};

} // namespace

// Rows for TELAS can come from the table without a window or from a bar, so both walks have to
// give the same screens, levels and parents.
TEST(MenuModelo, TableAndMenuBarWalkAlike)
{
    QMenuBar barra;
    MontarMenuPrincipal(&barra, [](const TItemMenu&) {});
    const QVector<TItemTela> menu = ItensDoMenu(&barra);
    const QVector<TItemTela> modelo = ItensDoModelo();
    // The loop indexes both lists with one counter, so the sizes must match first; comparing by
    // index also makes the order part of the check.
    ASSERT_EQ(menu.size(), modelo.size());
    for (int i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].tela, modelo[i].tela);
        EXPECT_EQ(menu[i].nivel, modelo[i].nivel) << menu[i].tela.toStdString();
        EXPECT_EQ(menu[i].pai, modelo[i].pai) << menu[i].tela.toStdString();
    }
    // Names serve as keys: AcaoDoMenu finds an entry by name and TELAS identifies a screen by it,
    // so a repeated name would make both ambiguous.
    QSet<QString> nomes;
    for (const TItemMenu& i : ItensMenuPrincipal()) {
        EXPECT_FALSE(nomes.contains(i.Nome())) << i.Nome().toStdString();
        nomes.insert(i.Nome());
    }
    // Accents and the cedilla go, while the case of the letters stays. NOME in TELAS is stored in
    // this form.
    EXPECT_EQ(RemoverAcentos("Configurações Ação Ü"), "Configuracoes Acao U");
    const auto contas =
        std::find_if(modelo.begin(), modelo.end(), [](const TItemTela& t) { return t.tela == "MnBoletoRemessa"; });
    // One known entry is checked against fixed numbers, because the comparison above would also
    // pass if both walks were wrong in the same way.
    ASSERT_NE(contas, modelo.end());
    EXPECT_EQ(contas->nivel, 2);
    EXPECT_EQ(contas->pai, 5);
}


// The bar's menus made first and their entries later make the same menu as one pass: the same
// entries in the same places, each once and running its own item. Before then the bar holds its
// menus' titles alone.
TEST(MenuModelo, EntriesMadeLaterMakeTheSameMenu)
{
    QStringList clicados;
    const auto clique = [&clicados](const TItemMenu& i) { clicados << i.Nome(); };
    QMenuBar agora, depois;
    MontarMenuPrincipal(&agora, clique);
    // The third argument leaves the entries out, so this bar gets its menus' titles and nothing
    // under them until something completes it.
    MontarMenuPrincipal(&depois, clique, true);
    ASSERT_EQ(depois.actions().size(), agora.actions().size());
    ASSERT_EQ(agora.actions().size(), 12);
    for (int i = 0; i < agora.actions().size(); ++i) {
        EXPECT_EQ(depois.actions()[i]->text(), agora.actions()[i]->text());
        EXPECT_EQ(depois.actions()[i]->objectName(), agora.actions()[i]->objectName());
        // Stops the test here because the next lines go through this pointer.
        ASSERT_TRUE(depois.actions()[i]->menu());
        EXPECT_TRUE(depois.actions()[i]->menu()->isEmpty()) << i;
        EXPECT_FALSE(agora.actions()[i]->menu()->isEmpty()) << i;
    }
    // The result says whether entries were made by this call: false for a bar built in one pass,
    // true the first time for the deferred bar, false again once it is full.
    EXPECT_FALSE(CompletarMenuPrincipal(&agora));
    EXPECT_TRUE(CompletarMenuPrincipal(&depois));
    EXPECT_FALSE(CompletarMenuPrincipal(&depois));
    EXPECT_EQ(shellteste::DescreverMenu(depois), shellteste::DescreverMenu(agora));
    int entradas = 0;
    for (QAction* a : depois.findChildren<QAction*>()) {
        // findChildren walks the whole object tree, so submenu titles, separators and nameless
        // actions turn up as well. Only named entries that can be clicked are counted.
        if (a->menu() || a->isSeparator() || a->objectName().isEmpty()) continue;
        ++entradas;
        EXPECT_EQ(depois.findChildren<QAction*>(a->objectName()).size(), 1) << a->objectName().toStdString();
        a->trigger();
        // value() gives an empty string for index -1, so an entry that records no click fails the
        // comparison instead of reading outside the list.
        EXPECT_EQ(clicados.value(clicados.size() - 1), a->objectName());
    }
    // Catches an entry whose handler runs twice: the last name recorded would still be right, but
    // there would be more clicks than entries.
    EXPECT_EQ(clicados.size(), entradas);
    EXPECT_GT(entradas, 150);
}

// What looks at the menu, and a menu of the bar about to open, find the entries left for later made.
TEST(MenuModelo, LookUpsAndAMenuOpeningMakeTheEntriesLeftForLater)
{
    const struct
    {
        const char* caso;
        // Looks at the bar in one particular way and returns whether the entries were there when
        // it looked.
        std::function<bool(QMenuBar&)> olhar;
    } casos[] = {
        {"AcaoDoMenu", [](QMenuBar& b) { return AcaoDoMenu(&b, QStringLiteral("MnProdutos")) != nullptr; }},
        {"ItensDoMenu", [](QMenuBar& b) { return ItensDoMenu(&b).size() == ItensDoModelo().size(); }},
        {"menu que abre",
         [](QMenuBar& b) {
             // It opens with its entries, the size of the same menu made at once.
             QMenuBar inteira;
             MontarMenuPrincipal(&inteira, [](const TItemMenu&) {});
             QMenu* referencia = inteira.actions().at(2)->menu();
             // The size is taken from a menu that has really been popped up, since that is the
             // state the deferred menu is compared in.
             referencia->popup(QPoint(0, 0));
             const QSize esperado = referencia->size();
             referencia->hide();
             QMenu* estoque = b.actions().at(2)->menu();
             estoque->popup(QPoint(0, 0));
             // Equal sizes alone would also hold for two empty menus, hence the tests for entries
             // and for a height over 100.
             const bool cheio = !estoque->isEmpty() && estoque->size() == esperado && esperado.height() > 100;
             estoque->hide();
             return cheio;
         }},
    };
    for (const auto& c : casos) {
        QMenuBar barra;
        // Each case gets a new deferred bar, because a bar filled by the previous case would prove
        // nothing.
        MontarMenuPrincipal(&barra, [](const TItemMenu&) {}, true);
        EXPECT_TRUE(c.olhar(barra)) << c.caso;
        // False means that looking had already completed the bar, and the count below shows that
        // the completion did not double any entry.
        EXPECT_FALSE(CompletarMenuPrincipal(&barra)) << c.caso;
        EXPECT_EQ(barra.findChildren<QAction*>(QStringLiteral("MnProdutos")).size(), 1) << c.caso;
        EXPECT_EQ(ItensDoMenu(&barra).size(), ItensDoModelo().size()) << c.caso;
    }
}

TEST_F(Menu, DefaultRightsKeepTheAdministrativeItemsForSupervisors)
{
    NovoUsuario(2, QStringLiteral("MARIA"), QStringLiteral("SENHA2"));
    NovoUsuario(3, QStringLiteral("CHEFE"), QStringLiteral("SENHA3"), true);
    const int telas = Contar("SELECT COUNT(*) FROM TELAS");
    // The two new users each lack a row for every screen, while user 1 already has them: with 100
    // screens the result would be 200, not 300. The second call finds nothing missing and returns
    // 0.
    EXPECT_EQ(dados->AjustaPermissoes(), 2 * telas);
    EXPECT_EQ(dados->AjustaPermissoes(), 0);
    // User 2 is an ordinary user, user 3 was created with the supervisor flag, and user 1 comes
    // with the test database.
    for (const QString& tela : TelasSoDeSupervisor()) {
        EXPECT_EQ(Direito(2, tela), "N") << tela.toStdString();
        EXPECT_EQ(Direito(3, tela), "S") << tela.toStdString();
        EXPECT_EQ(Direito(1, tela), "S") << tela.toStdString();
    }
    // Those and no others.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEMISSOES WHERE FKUSUARIO = 2 AND VISUALIZAR = 'N'"),
              int(TelasSoDeSupervisor().size()));
    // Neither supervisor is refused a single screen, including those outside the restricted list.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PEMISSOES WHERE FKUSUARIO IN (1, 3) AND VISUALIZAR = 'N'"), 0);
}

TEST_F(Menu, RightsHideMenusDisableItemsAndSettingsHideTarnelo)
{
    NovoUsuario(2, QStringLiteral("MARIA"), QStringLiteral("SENHA2"));
    // Has to run before the DELETE below: it fills in missing rights rows, so running it later
    // would bring the MnVendas row back and that case would be lost.
    dados->AjustaPermissoes();
    DefineDireito(2, "MnFinanceiro", "N");
    DefineDireito(2, "MnContasPagar", "N");
    dados->Executa(QStringLiteral(
        "DELETE FROM PEMISSOES WHERE FKUSUARIO = 2 AND FKTELA = (SELECT CODIGO FROM TELAS WHERE TELA = 'MnVendas')"));
    dados->Executa(QStringLiteral("UPDATE EMPRESA SET USA_TARNELO = 'N'"));
    dados->Executa(QStringLiteral("UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = 'S'"));
    dados->Commit();
    dados->idUsuario = 2;
    dados->idEmpresa = 1;
    dados->AbreEmpresa();

    QMenuBar barra;
    MontarMenuPrincipal(&barra, [](const TItemMenu&) {});
    DesabilitaMenus(*dados, &barra);
    HabilitaMenus(*dados, &barra);
    // The settings come after the rights, so that an entry the user has a right to, such as
    // MnTarnelo here, still ends up hidden when the company does not use it.
    AplicarMenusDeConfiguracao(*dados, &barra);
    auto acao = [&](const char* n) { return AcaoDoMenu(&barra, QString::fromLatin1(n)); };
    // A refused menu of the bar disappears, whereas a refused entry inside a menu stays visible
    // and is only disabled, as MnContasPagar shows.
    EXPECT_FALSE(acao("MnFinanceiro")->isVisible());
    EXPECT_TRUE(acao("MnEstoque")->isVisible());
    EXPECT_FALSE(acao("MnVendas")->isVisible()); // no rights row: hidden
    EXPECT_TRUE(acao("MnContasPagar")->isVisible());
    EXPECT_FALSE(acao("MnContasPagar")->isEnabled());
    EXPECT_TRUE(acao("MnContasReceber")->isEnabled());
    EXPECT_FALSE(acao("MnUsuarios")->isEnabled());
    EXPECT_FALSE(acao("MnTarnelo")->isVisible());
    // The right is kept apart from what is on screen: MnTarnelo is hidden by a setting yet still
    // permitted, and MnContasPagar is visible yet refused.
    EXPECT_TRUE(TemDireito(acao("MnTarnelo")));
    EXPECT_FALSE(TemDireito(acao("MnContasPagar")));
    // Only the caption changes; the entry is still found as MnNFCe, so its rights keep applying.
    EXPECT_EQ(acao("MnNFCe")->text(), "SAT");
}

TEST_F(Menu, RegistryRenamesMovesAndCleansUp)
{
    QMenuBar barra;
    MontarMenuPrincipal(&barra, [](const TItemMenu&) {});
    // Rights rows point at a screen through this code (FKTELA), so a rename or a move must keep it
    // or the users' rights would be lost.
    const int codigo = Contar("SELECT CODIGO FROM TELAS WHERE TELA = 'MnUsuarios'");
    // The edits go into this list and not into the bar, which lets the last part of the test
    // restore the registry from the unchanged menu.
    QVector<TItemTela> itens = ItensDoMenu(&barra);
    for (TItemTela& i : itens) {
        if (i.tela == "MnUsuarios") {
            i.caption = QStringLiteral("Usuários e Permissões");
            i.pai = 10; // moved to another menu of the bar
        }
    }
    itens.append({QStringLiteral("MnNovaTela"), QStringLiteral("Relatório Ótimo"), 1, 9, false});
    // A separator has no screen name and must produce no row, which is why two appended items
    // raise the count by only one below.
    itens.append({QString(), QStringLiteral("-"), 1, 9, true});
    const int antes = Contar("SELECT COUNT(*) FROM TELAS");
    InsereTela(*dados, itens);
    EXPECT_EQ(Contar("SELECT CODIGO FROM TELAS WHERE TELA = 'MnUsuarios'"), codigo);
    EXPECT_EQ(dados->Valor("SELECT NOME FROM TELAS WHERE TELA = 'MnUsuarios'").toString(), "Usuarios e Permissoes");
    EXPECT_EQ(Contar("SELECT PAI FROM TELAS WHERE TELA = 'MnUsuarios'"), 10);
    EXPECT_EQ(dados->Valor("SELECT NOME FROM TELAS WHERE TELA = 'MnNovaTela'").toString(), "Relatorio Otimo");
    EXPECT_EQ(Contar("SELECT CODIGO FROM TELAS WHERE TELA = 'MnNovaTela'"), Contar("SELECT MAX(CODIGO) FROM TELAS"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TELAS"), antes + 1);
    // A new screen is open to every user once the rights are adjusted.
    EXPECT_EQ(dados->AjustaPermissoes(), 1);
    // User 1 is the only user in this test, so the one row just added is this one.
    EXPECT_EQ(Direito(1, "MnNovaTela"), "S");

    // "Ajusta Menu" with the menu as it is: the extra row goes, every row ends with FLAG "S".
    AjustaMenu(*dados, ItensDoMenu(&barra));
    // The removed screen already has a rights row by now, so the clean-up has to cope with a
    // screen that is still referred to.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TELAS WHERE TELA = 'MnNovaTela'"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TELAS"), antes);
    // IS DISTINCT FROM counts a NULL flag as different; a plain <> would skip such rows and miss
    // them.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TELAS WHERE FLAG IS DISTINCT FROM 'S'"), 0);
}

TEST_F(Menu, TwoTerminalsRegisteringAtOnceBothSucceed)
{
    // Rights go first because they refer to the screens. With TELAS empty, both threads have the
    // full list to register and compete for the same rows.
    dados->Executa(QStringLiteral("DELETE FROM PEMISSOES"));
    dados->Executa(QStringLiteral("DELETE FROM TELAS"));
    dados->Commit();
    const QVector<TItemTela> itens = ItensDoModelo();
    const ConfigBanco cfg = dados->Config();
    std::atomic<int> ok{0};
    std::string erro;
    auto registrar = [&] {
        try {
            // Each thread opens a connection of its own; the fixture's connection stays with the
            // main thread.
            TDados d(nullptr, QDir::tempPath());
            QString e;
            if (!d.Conectar(cfg, &e)) throw std::runtime_error(e.toStdString());
            InsereTela(d, itens);
            // Reached only when both the connection and the registration went through without an
            // exception. The catch is needed because an exception leaving a thread function would
            // terminate the whole process.
            ++ok;
        } catch (const std::exception& e) {
            erro = e.what();
        }
    };
    std::thread a(registrar), b(registrar);
    a.join();
    b.join();
    EXPECT_EQ(ok.load(), 2) << erro;
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TELAS"), itens.size());
    // Together the two counts show that no screen is missing and none was registered twice.
    EXPECT_EQ(Contar("SELECT COUNT(DISTINCT TELA) FROM TELAS"), itens.size());
}

namespace {

// Records the addresses it is asked to open instead of opening them.
class AbridorRegistra : public TAbridorUrl
{
public:
    // Keeps a reference to the caller's list, so the list must outlive this object.
    explicit AbridorRegistra(QStringList& abertos) : m_abertos(abertos) {}
    bool Abrir(const QUrl& u) override
    {
        m_abertos << u.toString();
        return true;
    }

private:
    QStringList& m_abertos;
};

// The main window of a logged-in supervisor, without the start sequence.
class Janela : public shellteste::BancoShell
{
protected:
    void SetUp() override
    {
        // The base comes first because it provides dados; the user and company ids are then in
        // place before AbreEmpresa.
        BancoShell::SetUp();
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // The registry is shared by the whole process, and the factories hold references to local
        // variables of a finished test. Left registered, they could be called by a later test.
        for (const QString& c : registradas) TRegistroTelas::Remover(c);
        BancoShell::TearDown();
    }
    QStringList registradas;
};

} // namespace

TEST_F(Janela, EveryScreenItemSetsItsMenuAndReachesItsFactoryOrPlaceholder)
{
    QStringList abertas;
    QString menuNaFabrica;
    for (const TItemMenu& i : ItensMenuPrincipal()) {
        if (i.modo != TModoItem::Aba && i.modo != TModoItem::Modal) continue;
        // Several entries can share one screen class, so the class is registered once and the
        // factory tells the entries apart by the item it receives.
        if (registradas.contains(i.Classe())) continue;
        registradas << i.Classe();
        TRegistroTelas::Registrar(i.Classe(), [&abertas, &menuNaFabrica](QWidget*, const TItemMenu& item) -> QWidget* {
            abertas << item.Nome();
            // Read inside the factory to prove that aMenu is already set when the screen is being
            // made, and not just afterwards.
            menuNaFabrica = Dados->aMenu;
            if (item.modo == TModoItem::Modal) {
                auto* d = new QDialog;
                // The dialog runs modally and would hold the click up; the queued accept closes it
                // as soon as its event loop starts.
                QTimer::singleShot(0, d, &QDialog::accept);
                return d;
            }
            auto* w = new QWidget;
            w->setWindowTitle(item.Caption());
            return w;
        });
    }
    // TfrmNFCe answers with the factory held under TfrmSat. Its name joins the list so that
    // TearDown removes it too.
    registradas << "TfrmNFCe";
    TRegistroTelas::Registrar("TfrmNFCe", TRegistroTelas::Fabrica("TfrmSat"));

    TfrmPrincipal janela;
    int itens = 0;
    for (const TItemMenu& i : ItensMenuPrincipal()) {
        if (i.modo != TModoItem::Aba && i.modo != TModoItem::Modal) continue;
        SCOPED_TRACE(i.Nome().toStdString());
        ++itens;
        // A marker value: entries with an aMenu must replace it, and entries without one must
        // leave it untouched.
        dados->aMenu = QStringLiteral("antes");
        abertas.clear();
        QAction* a = AcaoDoMenu(janela.menuBar(), i.Nome());
        ASSERT_TRUE(a);
        a->trigger();
        EXPECT_EQ(abertas, QStringList{i.Nome()});
        EXPECT_EQ(menuNaFabrica, i.aMenu ? i.AMenu() : QStringLiteral("antes"));
    }
    EXPECT_GT(itens, 120);
    // A tab item clicked twice activates its tab instead of making a second screen.
    abertas.clear();
    AcaoDoMenu(janela.menuBar(), "MnProdutos")->trigger();
    EXPECT_TRUE(abertas.isEmpty());

    // Without a registered screen the item opens a placeholder tab.
    TRegistroTelas::Remover("TfrmCompra");
    AcaoDoMenu(janela.menuBar(), "MnCompra")->trigger();
    ASSERT_TRUE(janela.TDI());
    bool achou = false;
    for (int p = 0; p < janela.TDI()->PageControl()->count(); ++p)
        if (QWidget* f = janela.TDI()->Formulario(p); f && f->objectName() == "frmEmConstrucao_MnCompra") achou = true;
    EXPECT_TRUE(achou);
    // The placeholder path sets aMenu just as a registered screen does.
    EXPECT_EQ(dados->aMenu, "MnCompra");
}

TEST_F(Janela, CommandsAskForASupervisorAndOnlyOpenWebLinks)
{
    TfrmPrincipal janela;
    // "Vídeos de Treinamento" with a stored program path: refused, nothing started.
    QStringList abertas;
    // Declared after the list it writes to, so it is destroyed first and its reference stays
    // valid.
    auto abridor = TServico<TAbridorUrl>::Troca::De<AbridorRegistra>(abertas);
    dados->Executa(QStringLiteral("UPDATE CONFIG SET LINK_TREINAMENTO = 'C:\\Windows\\calc.exe'"));
    dados->Commit();
    dados->AbreParametro();
    AcaoDoMenu(janela.menuBar(), "MnTeinamentos")->trigger();
    EXPECT_TRUE(abertas.isEmpty());
    dados->Executa(QStringLiteral("UPDATE CONFIG SET LINK_TREINAMENTO = 'https://exemplo.com.br/videos'"));
    dados->Commit();
    dados->AbreParametro();
    AcaoDoMenu(janela.menuBar(), "MnTeinamentos")->trigger();
    EXPECT_EQ(abertas, QStringList{"https://exemplo.com.br/videos"});

    // "Ajusta Menu" keeps the registry whole.
    const int telas = dados->Valor("SELECT COUNT(*) FROM TELAS").toInt();
    // Drops earlier messages so that the comparison below sees only those of this click.
    dialogos->registros.clear();
    AcaoDoMenu(janela.menuBar(), "MnAjustaMenu")->trigger();
    EXPECT_EQ(Mensagens(), QStringList{"Menu Ajusta com sucesso!"});
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM TELAS").toInt(), telas);

    // A user who is not a supervisor is asked for one before the database is compacted;
    // closing that dialog compacts nothing.
    dados->eSupervisor = false;
    bool pediu = false;
    // Must be set before the click, because the supervisor dialog holds up trigger() until it is
    // closed; the timer fires inside the dialog's own event loop.
    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TFrmSupervisor*>(w); s && s->isVisible()) {
                pediu = true;
                s->reject();
            }
    });
    AcaoDoMenu(janela.menuBar(), "MnCompactarBanco")->trigger();
    EXPECT_TRUE(pediu);
    EXPECT_FALSE(dados->vAutorizar);
}
