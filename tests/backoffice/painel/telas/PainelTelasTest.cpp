#include "backoffice/painel/telas/FrmDashboard.h"
#include "backoffice/painel/telas/PainelInicio.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QAction>
#include <QDateEdit>
#include <QDirIterator>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <iterator>

namespace {

// The parts of the back office's main window the buttons and cards use: the top bar, the card area
// with its logo panel and internet label, and the menu items by name with their rights.
class JanelaPrincipal : public QMainWindow
{
public:
    JanelaPrincipal()
    {
        auto* centro = new QWidget(this);
        auto* v = new QVBoxLayout(centro);
        auto* barra = new QWidget(centro);
        barra->setObjectName("Panel1");
        new QHBoxLayout(barra);
        v->addWidget(barra);
        auto* area = new QWidget(centro);
        area->setObjectName("PanelFilho");
        auto* logo = new QWidget(area);
        logo->setObjectName("Panel2");
        logo->resize(300, 100);
        auto* internet = new QLabel("Internet ON", logo);
        internet->setObjectName("Label22");
        v->addWidget(area);
        setCentralWidget(centro);
        QMenu* menu = menuBar()->addMenu("Itens");
        for (const char* nome :
             {"MnServicos", "MnListadeVendas", "NovoDashboard1", "MnContatos", "MnProdutos", "MnTarnelo", "MnOrcamento",
              "MnContasPagar", "MnContasReceber", "MnNFSeEmitidas", "MnNFe", "MnNFCe", "MnCompra", "MnLivroCaixa"}) {
            QAction* a = menu->addAction(nome);
            a->setObjectName(nome);
            a->setProperty("direito", true);
            connect(a, &QAction::triggered, this, [this, nome] { abertos << nome; });
        }
    }
    void Direito(const char* item, bool ve) { findChild<QAction*>(item)->setProperty("direito", ve); }
    QStringList abertos;
};

class PainelTelasTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        for (const char* t : {"VENDAS_MASTER", "NFSE_MASTER", "EMPRESA", "PAINEL_CARD_CONFIG"})
            dados->Executa(QString("DELETE FROM %1").arg(t));
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')");
        dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, DATA_SAIDA, SITUACAO, TOTAL, HORA) "
                       "VALUES (1, 1, '2026-03-02', 'F', 80, '09:30:00')");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
        dados->vUsuario = "SUPERVISOR";
    }
    int ErrosNoLog(const QString& texto)
    {
        int n = 0;
        QDirIterator it(pasta.filePath("logs"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            f.open(QIODevice::ReadOnly);
            for (const QString& linha : QString::fromUtf8(f.readAll()).split('\n'))
                if (linha.contains("ERRO") && linha.contains(texto)) ++n;
        }
        return n;
    }
    TServico<TAmbiente>::Troca maquina{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)))};
    testsupport::JanelasRoteiro* janelas = nullptr;
    TServico<ServicoJanelas>::Troca troca = testsupport::InstalarJanelas(janelas);
};

// The "O.S." button's popup holds the entries of the window's "OS" menu: taken at once when the menu
// has them; from a menu that gets them when it opens, taken when the popup first opens (that menu
// is asked then, not while the buttons are made), once.
TEST_F(PainelTelasTeste, PopupDaOSTemAsEntradasDoMenuOS)
{
    for (const bool depois : {false, true}) {
        JanelaPrincipal j;
        QMenu* os = j.menuBar()->addMenu("OS");
        os->setObjectName("MnOS");
        os->menuAction()->setObjectName("MnOS");
        int pedidos = 0;
        const auto encher = [&] {
            ++pedidos;
            if (!os->isEmpty()) return;
            for (const char* nome : {"MnServicos", "MnAgendaOS"}) os->addAction(nome)->setObjectName(nome);
            os->addSeparator();
            os->addMenu("Cadastros")->menuAction()->setObjectName("MnCadastrosOS");
        };
        if (depois)
            QObject::connect(os, &QMenu::aboutToShow, encher);
        else
            encher();
        auto* p = painel::TPainelInicio::Instalar(&j, *dados);
        auto* botao = qobject_cast<QToolButton*>(p->Botao("btnOrdemServico"));
        ASSERT_TRUE(botao && botao->menu()) << depois;
        QMenu* popup = botao->menu();
        EXPECT_EQ(popup->objectName(), "PopupMenu_OS");
        EXPECT_EQ(pedidos, depois ? 0 : 1);
        EXPECT_EQ(popup->isEmpty(), depois);
        for (int vez = 0; vez < 2; ++vez) {
            popup->popup(QPoint(0, 0));
            popup->hide();
        }
        QStringList nomes;
        for (QAction* a : popup->actions()) nomes << a->objectName();
        EXPECT_EQ(nomes, (QStringList{"MnServicos", "MnAgendaOS"})) << depois;
        EXPECT_EQ(pedidos, 1) << depois;
    }
}

TEST_F(PainelTelasTeste, BotoesECardsSeguemOsDireitosEAConfiguracao)
{
    JanelaPrincipal j;
    j.Direito("MnContasPagar", false);
    auto* p = painel::TPainelInicio::Instalar(&j, *dados);
    ASSERT_TRUE(p);
    EXPECT_EQ(painel::TPainelInicio::Instalar(&j, *dados), p); // once per window
    p->AplicarDireitosAtalhos();
    EXPECT_FALSE(p->Botao("SpeedButton2")->isEnabled()); // "Á Pagar"
    EXPECT_TRUE(p->Botao("SpeedButton7")->isEnabled());
    EXPECT_TRUE(p->Card("pnl_contas_pagar")->isHidden());
    // Eleven cards: four rows, three columns.
    QWidget* area = j.findChild<QWidget*>("PanelFilho");
    EXPECT_EQ(area->size(), QSize(904 + 300 + 10, 410 + 10 + 123));
    EXPECT_EQ(p->Card("pnl_contas_receber")->geometry(), QRect(309, 281, 290, 120)); // moved up into the gap
    // Switched off for the company: gone, the rest moves up.
    dados->Executa("INSERT INTO PAINEL_CARD_CONFIG (FK_EMPRESA, ID, ATIVO) VALUES (1, 'os', 'N')");
    dados->Commit();
    p->AplicarConfigCards();
    EXPECT_TRUE(p->Card("pnl_os")->isHidden());
    EXPECT_EQ(p->Card("pnl_vendas")->geometry().topLeft(), QPoint(13, 26));
    // A card and a button run their item.
    static_cast<QToolButton*>(p->Botao("SpeedButton3"))->click();
    EXPECT_EQ(j.abertos, QStringList{"MnContatos"});
    // The internet label lives in the point-of-sale card.
    EXPECT_EQ(j.findChild<QLabel*>("Label22")->parentWidget(), p->Card("pnl_tarnelo"));
}

TEST_F(PainelTelasTeste, ValoresDoMesEUmCardQueFalhaNaoParaOsOutros)
{
    JanelaPrincipal j;
    auto* p = painel::TPainelInicio::Instalar(&j, *dados);
    p->AplicarDireitosAtalhos();
    p->carrega_painel();
    EXPECT_EQ(p->Valor("lblTicketMes")->text(), "80,00");
    EXPECT_EQ(p->Valor("lblTicketAtend")->text(), "0001");
    EXPECT_EQ(p->Valor("lblNfseEmitidas")->text(), "0000");
    EXPECT_EQ(p->Valor("lblNfsePend")->toolTip(), QString::fromUtf8("Nada pendente no mês"));
    EXPECT_EQ(p->Valor("lbl_usuario")->text(), "SUPERVISOR");
    // The NFS-e query fails from now on: one ERRO line, its values stay, the others are filled.
    dados->Executa("ALTER TABLE NFSE_MASTER DROP VALOR_ISS");
    dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, DATA_SAIDA, SITUACAO, TOTAL, HORA) "
                   "VALUES (2, 1, '2026-03-03', 'F', 20, '09:40:00')");
    dados->Commit();
    p->carrega_painel();
    EXPECT_EQ(ErrosNoLog("card NFS-e"), 1);
    EXPECT_EQ(p->Valor("lblNfseEmitidas")->text(), "0000");
    EXPECT_EQ(p->Valor("lblTicketAtend")->text(), "0002");
    EXPECT_EQ(p->Valor("lblTicketMes")->text(), "50,00");
    EXPECT_EQ(p->Valor("lblNfeEmitidas")->text(), "0000");
}

// Cards left for when they are needed: until then the window has none and the card area, the logo
// panel and the internet label are as with every card built and hidden; built on request or by
// the first thing that shows, fills or finds them, they are the same hidden cards.
TEST_F(PainelTelasTeste, CardsMontadosQuandoPrecisarComAMesmaArea)
{
    JanelaPrincipal ja;
    painel::TPainelInicio::Instalar(&ja, *dados);
    QWidget* areaJa = ja.findChild<QWidget*>("PanelFilho");

    const std::function<void(painel::TPainelInicio*)> pedidos[] = {
        [](painel::TPainelInicio* p) { p->MontarCardsPendentes(); },
        [](painel::TPainelInicio* p) { p->AplicarDireitosAtalhos(); },
        [](painel::TPainelInicio* p) { p->carrega_painel(); },
        [](painel::TPainelInicio* p) { EXPECT_TRUE(p->Card("pnl_os")); },
    };
    for (size_t i = 0; i < std::size(pedidos); ++i) {
        SCOPED_TRACE(i);
        JanelaPrincipal j;
        auto* p = painel::TPainelInicio::Instalar(&j, *dados, painel::TPainelInicio::TCards::QuandoPrecisar);
        QWidget* area = j.findChild<QWidget*>("PanelFilho");
        QLabel* internet = j.findChild<QLabel*>("Label22");
        EXPECT_FALSE(j.findChild<QWidget*>("pnl_os"));
        EXPECT_TRUE(p->Botao("SpeedButton3"));
        EXPECT_EQ(area->size(), areaJa->size());
        EXPECT_EQ(j.findChild<QWidget*>("Panel2")->geometry(), ja.findChild<QWidget*>("Panel2")->geometry());
        EXPECT_TRUE(internet->isHidden());
        pedidos[i](p);
        ASSERT_TRUE(j.findChild<QWidget*>("pnl_os"));
        EXPECT_EQ(internet->parentWidget(), j.findChild<QWidget*>("pnl_tarnelo"));
        if (i == 0) {
            EXPECT_EQ(area->size(), areaJa->size());
            for (const char* c : {"pnl_os", "pnl_vendas", "pnl_nfce"})
                EXPECT_EQ(j.findChild<QWidget*>(c)->isHidden(), ja.findChild<QWidget*>(c)->isHidden()) << c;
        }
        p->MontarCardsPendentes(); // once
        EXPECT_EQ(j.findChildren<QWidget*>("pnl_os").size(), 1);
    }
}

TEST_F(PainelTelasTeste, DashboardCalculaOMesEPeriodoSemVendasZera)
{
    Tfrmdashboard d(*dados);
    EXPECT_EQ(d.dtInicio->date(), QDate(2026, 3, 1));
    EXPECT_EQ(d.dtFim->date(), QDate(2026, 3, 31));
    EXPECT_EQ(d.Valor("Atendimentos")->text(), "1");
    EXPECT_EQ(d.Valor("TicketMedio")->text(), "80,00");
    EXPECT_EQ(d.Periodo("VendasAnterior")->text(), "01/02/2026 a 28/02/2026");
    EXPECT_EQ(d.Grafico->Fatias().size(), 1);
    d.dtInicio->setDate(QDate(2025, 6, 1));
    d.dtFim->setDate(QDate(2025, 6, 30));
    d.btnCalcularClick();
    EXPECT_EQ(d.Valor("Atendimentos")->text(), "0");
    EXPECT_EQ(d.Valor("TicketMedio")->text(), "0,00");
    EXPECT_EQ(d.Valor("VendasAtual")->text(), "0,00");
    EXPECT_TRUE(d.Grafico->Fatias().isEmpty());
    // The chart's print goes through the print preview.
    d.btnImprimirClick();
    EXPECT_EQ(janelas->exibidas, QStringList{"QPrintPreviewDialog"});
}

} // namespace
