// The notification bell, toasts and centre on a main window offscreen, and "Configurações Visuais".
#include "backoffice/notificacoes/telas/FrmConfigVisual.h"
#include "backoffice/notificacoes/telas/NotificacaoUI.h"
#include "backoffice/painel/Cards.h"
#include "backoffice/painel/telas/PainelInicio.h"
#include "common/base/PontosDeFalha.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Main window with just the widgets and actions that the code under test looks up by object name.
// It opens no screens: a triggered action only adds its name to abertos, so a test can read which
// menu entries were clicked and in what order.
class Principal : public QMainWindow
{
public:
    Principal()
    {
        auto* centro = new QWidget(this);
        auto* v = new QVBoxLayout(centro);
        barra = new QWidget(centro);
        barra->setObjectName("Panel1");
        barra->setFixedHeight(60);
        // Passing barra to the constructor installs the layout on it, so the pointer needs no
        // keeping.
        new QHBoxLayout(barra);
        v->addWidget(barra);
        auto* area = new QWidget(centro);
        area->setObjectName("PanelFilho");
        auto* logo = new QWidget(area);
        logo->setObjectName("Panel2");
        v->addWidget(area, 1);
        setCentralWidget(centro);
        resize(1000, 700);
        QMenu* m = menuBar()->addMenu("Itens");
        // One action per catalogue card, named after its itemMenu, so that the tests can fetch a
        // card's menu entry by name and disable it.
        for (const auto& c : painel::TConfigCards::Catalogo()) item(m, c.itemMenu);
        for (const char* n : {"MnConfigFiscais", "MnNFCe", "MnBackup"}) item(m, n);
    }
    // The object name is what findChild matches on, so it must equal nome exactly. The lambda
    // holds its own copy of nome, which is needed because it runs long after this call has
    // returned.
    void item(QMenu* m, const QString& nome)
    {
        QAction* a = m->addAction(nome);
        a->setObjectName(nome);
        connect(a, &QAction::triggered, this, [this, nome] { abertos << nome; });
    }
    QWidget* barra = nullptr;
    QStringList abertos;
};

class Telas : public testsupport::BancoTeste
{
protected:
    // Leaves exactly one company and no card settings, committed before AbreEmpresa loads company
    // 1. Tests that need a stored setting insert their own row.
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The global is a plain pointer to the object that dados owns, so it must be cleared
        // before the base fixture tears down.
        Dados = dados.get();
        dados->Executa("DELETE FROM EMPRESA");
        dados->Executa("DELETE FROM PAINEL_CARD_CONFIG");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
        dados->vUsuario = "SUPERVISOR";
    }
    // The order matters: the UI closes before the notification centre it shows is released, and
    // pending events run while Dados is still set. The test's window is local to the test body, so
    // it is already destroyed when this runs.
    void TearDown() override
    {
        TNotificacaoUI::Encerrar();
        LiberarCentralNotificacoes();
        QApplication::processEvents();
        Dados = nullptr;
        BancoTeste::TearDown();
    }
};

} // namespace

TEST_F(Telas, SinoNaBarraBadgeEAcaoSemPermissao)
{
    Principal j;
    j.show();
    TNotificacaoUI::Instalar(&j, j.barra);
    ASSERT_TRUE(TNotificacaoUI::Instalada());
    TSinoNotificacoes* sino = TNotificacaoUI::Sino();
    ASSERT_TRUE(sino);
    EXPECT_EQ(sino->parentWidget(), j.barra);
    // In a bar 60 high, a 46 pixel bell at y 7 is centred (7 + 46 + 7), and starting 62 from the
    // right edge leaves a margin of 16.
    EXPECT_EQ(sino->geometry(), QRect(j.barra->width() - 62, 7, 46, 46));
    EXPECT_EQ(sino->toolTip(), QString::fromUtf8("Notificações do sistema"));

    TCentralNotificacoes& c = CentralNotificacoes();
    // Each type key is different (T0 to T149), and the centre later shows 150 cards for them.
    for (int i = 0; i < 150; ++i)
        c.Publicar(QStringLiteral("T%1").arg(i), TNivelNotificacao::nvAviso, "t", "d", "Abrir", "MnNFCe");
    // 150 unread are shown as "99+", while a small count such as 7 is shown as it is and 0 gives
    // an empty text.
    EXPECT_EQ(sino->TextoBadge(), "99+");
    EXPECT_EQ(notificacoes::TextoBadge(7), "7");
    EXPECT_EQ(notificacoes::TextoBadge(0), "");
    // Grabbing renders the widget into a pixmap, so the bell's painting code runs even offscreen.
    EXPECT_FALSE(sino->grab().isNull());

    // An action on a permitted item clicks it; on a disabled one the permission message.
    TNotificacao n = c.Lista().front();
    TNotificacaoUI::Agir(n);
    EXPECT_EQ(j.abertos, QStringList{"MnNFCe"});
    // A disabled menu action is how a missing permission shows, so no user rights need setting up.
    j.findChild<QAction*>("MnNFCe")->setEnabled(false);
    // Emptied so that the count below covers only the dialogs of the next Agir.
    dialogos->registros.clear();
    TNotificacaoUI::Agir(n);
    EXPECT_EQ(j.abertos.size(), 1);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.front().titulo, QString::fromUtf8("Notificações"));
    EXPECT_EQ(dialogos->registros.front().texto, QString::fromUtf8("Seu usuário não tem permissão para abrir esta tela."));

    // The centre lists one card per notification; marking all read empties the badge.
    TNotificacaoUI::AbrirCentral();
    ASSERT_TRUE(TNotificacaoUI::Central());
    EXPECT_TRUE(TNotificacaoUI::Central()->isVisible());
    EXPECT_EQ(TNotificacaoUI::Central()->Cards().size(), 150);
    TNotificacaoUI::Central()->btnLidas->click();
    EXPECT_EQ(sino->TextoBadge(), "");
    TNotificacaoUI::Central()->AlternarConfig();
    // The search is recursive, so the equality also means the centre holds no check box besides
    // the one per catalogue entry.
    EXPECT_EQ(TNotificacaoUI::Central()->findChildren<QCheckBox*>().size(), TCentralNotificacoes::Catalogo().size());
}

// Time is driven by hand: each step adds 15 ms to agora and calls Tique, so the result doesn't
// depend on the speed of the machine.
TEST_F(Telas, ToastsEntramESaem)
{
    Principal j;
    j.show();
    qint64 agora = 0;
    // The lambda reads agora by reference, so every later increase is seen by the next Tique.
    TNotificacaoUI::DefinirRelogio([&] { return agora; });
    TNotificacaoUI::Instalar(&j, j.barra);
    TCentralNotificacoes& c = CentralNotificacoes();
    c.Publicar("A", TNivelNotificacao::nvCritico, "crítico", "fica");
    c.Publicar("B", TNivelNotificacao::nvInfo, "info", "sai");
    TNotificacaoUI::Destacar("b");
    ASSERT_EQ(TNotificacaoUI::Toasts().size(), 1);
    TFormToast* t = TNotificacaoUI::Toasts().front();
    EXPECT_TRUE(t->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(t->windowFlags() & Qt::FramelessWindowHint);
    // 60 steps of 15 ms make 900 ms, by which time the entry movement is over and the toast rests
    // in its final place.
    for (int i = 0; i < 60; ++i) {
        agora += 15;
        TNotificacaoUI::Tique();
    }
    // The toast is placed in screen coordinates, hence mapToGlobal. With a window 1000 wide the
    // anchor is x 572 inside it, and the toast sits 96 below the top.
    const QPoint ancora = j.mapToGlobal(QPoint(j.width() - 428, 0));
    EXPECT_EQ(TNotificacaoUI::Toasts().front()->pos(), QPoint(ancora.x(), ancora.y() + 96));
    // The limit of 1000 steps (15 s) makes a toast that never closes fail the check below instead
    // of hanging the test.
    for (int i = 0; i < 1000 && !TNotificacaoUI::Toasts().isEmpty(); ++i) {
        agora += 15;
        TNotificacaoUI::Tique();
    }
    EXPECT_TRUE(TNotificacaoUI::Toasts().isEmpty());
    // agora includes the first 900 ms, so the toast must close between 13800 and 14600 ms after
    // the start.
    EXPECT_NEAR(double(agora), 14000 + 200, 400);
}

// One form goes through the whole sequence: loading, a refused save, a save that fails midway and
// a save that succeeds. Each step relies on the rows and ticks left by the one before.
TEST_F(Telas, ConfigVisualCaixasDireitosEGravacao)
{
    Principal j;
    painel::TPainelInicio::Instalar(&j, *dados);
    // Must come before the form is built, because the state and text of the NF-e box are checked
    // without any refresh.
    j.findChild<QAction*>("MnNFe")->setEnabled(false);
    dados->Executa("INSERT INTO PAINEL_CARD_CONFIG (FK_EMPRESA, ID, ATIVO) VALUES (1, 'vendas', 'n')");
    dados->Commit();
    TfrmConfigVisual f(*dados, &j);
    f.show();
    // Fatal on purpose: the fixed indexes below, up to 10, would be out of range in a shorter
    // list.
    ASSERT_EQ(f.FCaixas.size(), 12);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Configurações Visuais"));
    // Two columns of six.
    EXPECT_EQ(f.FCaixas.at(5)->geometry().topLeft(), QPoint(12, 160));
    // Index 6 starts the second column, back at y 10 and 340 to the right of the first.
    EXPECT_EQ(f.FCaixas.at(6)->geometry().topLeft(), QPoint(352, 10));
    EXPECT_FALSE(f.FCaixas.at(1)->isChecked()); // "vendas" stored in lower case
    QCheckBox* nfe = f.FCaixas.at(10);
    EXPECT_FALSE(nfe->isEnabled());
    EXPECT_EQ(nfe->text(), QString::fromUtf8("NF-e   (sem permissão)"));
    // 12 cards less "vendas", stored as hidden, and NF-e, which has no permission.
    EXPECT_EQ(f.lblContador->text(), QString::fromUtf8("10 de 12 cards visíveis"));

    // Unticking all asks; "No" writes nothing.
    for (QCheckBox* c : f.FCaixas) c->setChecked(false);
    dialogos->respostas = {0};
    f.btnGravarClick();
    EXPECT_TRUE(f.isVisible());
    // The one row is still the "vendas" inserted above.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PAINEL_CARD_CONFIG").toInt(), 1);

    // A failure halfway through leaves the earlier settings whole.
    class FalhaNoSexto : public TPontosDeFalha
    {
    public:
        void Em(const char* ponto) override
        {
            // The counter moves only when the name matches, so the sixth pass through
            // "cards.gravar" throws after five have gone through.
            if (QByteArray(ponto) == "cards.gravar" && ++n == 6) throw EFiscException(QStringLiteral("falha injetada"));
        }
        int n = 0;
    };
    {
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<FalhaNoSexto>());
        // This time the question is answered with yes, so the save goes on to the writing.
        dialogos->respostas = {1};
        dialogos->registros.clear();
        f.btnGravarClick();
    }
    EXPECT_TRUE(f.isVisible());
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith(QString::fromUtf8("Não foi possível gravar: ")));
    // The original row is back with its lower-case ID and value, so the writes made before the
    // failure were undone as well.
    EXPECT_EQ(dados->Valor("SELECT LIST(ID || '=' || TRIM(ATIVO)) FROM PAINEL_CARD_CONFIG").toString(), "vendas=n");

    // Saved: every card written, the lower-case row merged; the panel applies it.
    f.FCaixas.at(0)->setChecked(true);
    f.btnGravarClick();
    EXPECT_FALSE(f.isVisible());
    // All 12 cards are written and only the first is ticked, which leaves 11 with 'N'.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PAINEL_CARD_CONFIG WHERE ATIVO = 'N'").toInt(), 11);
    EXPECT_EQ(dados->Valor("SELECT TRIM(ATIVO) FROM PAINEL_CARD_CONFIG WHERE ID = 'OS'").toString(), "S");
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PAINEL_CARD_CONFIG WHERE ID = 'vendas'").toInt(), 0);
    auto* p = painel::TPainelInicio::Do(&j);
    ASSERT_TRUE(p);
    // isHidden reads the widget's own flag, which is valid although this window is never shown;
    // isVisible would be false for both cards.
    EXPECT_FALSE(p->Card("pnl_os")->isHidden());
    EXPECT_TRUE(p->Card("pnl_vendas")->isHidden());
}

// With no stored row a card counts as visible. The panel isn't installed here, so the form also
// has to load without it.
TEST_F(Telas, SemLinhasTodosOsCardsVisiveis)
{
    Principal j;
    TfrmConfigVisual f(*dados, &j);
    f.show();
    for (QCheckBox* c : f.FCaixas) EXPECT_TRUE(c->isChecked()) << c->text().toStdString();
    EXPECT_EQ(f.lblContador->text(), QString::fromUtf8("12 de 12 cards visíveis"));
}
