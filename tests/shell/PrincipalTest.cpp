#include "shell/Principal.h"
#include "shell/Acesso.h"
#include "shell/Menu.h"
#include "shell/Splash.h"
#include "common/ui/ReproducaoTeclas.h"
#include "tests/shell/ShellTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <optional>

namespace {

// The receipt service of the retransmission queue, scripted: the retransmission whole when
// prepared, or (emEtapas) in steps whose request fails in Enviar when falhaEnviar.
struct ServicoFalso : IServicoNFCe
{
    bool falhaConfigurar = false;
    bool falhaEnviar = false;
    bool emEtapas = false;
    TResultadoRetransmissao resultado;
    QString traducao;
    QVector<QPair<int, QString>> tentativas;
    QStringList excecoes;
    QStringList etapas; // the steps the queue's receipt ran on the service's

    struct Etapas : IRetransmissaoEmEtapas
    {
        ServicoFalso& s;
        explicit Etapas(ServicoFalso& servico) : s(servico) {}
        bool TemEnvio() const override { return true; }
        void IniciarEnvio() override { s.etapas << "IniciarEnvio"; }
        void Enviar() override
        {
            s.etapas << "Enviar";
            if (s.falhaEnviar) throw std::runtime_error(std::string(1200, 'x'));
        }
        TResultadoRetransmissao Concluir() override
        {
            s.etapas << "Concluir";
            return s.resultado;
        }
        void Liberar() override { s.etapas << "Liberar"; }
    };
    std::unique_ptr<IRetransmissaoEmEtapas> PrepararRetransmissao(int codigoNFCe) override
    {
        if (!emEtapas) return IServicoNFCe::PrepararRetransmissao(codigoNFCe);
        etapas << "Preparar";
        return std::make_unique<Etapas>(*this);
    }

    void ConfiguraNFCe() override
    {
        if (falhaConfigurar) throw std::runtime_error("sem certificado");
    }
    TResultadoRetransmissao RetransmitirContingencia(int) override
    {
        if (falhaEnviar) throw std::runtime_error(std::string(1200, 'x'));
        return resultado;
    }
    void RegistrarTentativa(int, int status, const QString& texto) override { tentativas.append({status, texto}); }
    void RegistrarExcecao(int, int, const QString& texto) override { excecoes << texto; }
    QString TraduzirCStat(int, const QString&) override { return traducao; }
};

struct FilaFalsa : IFilaNFCe
{
    int minutos = 0;
    void Iniciar(int m) override { minutos = m; }
    void Parar() override {}
    void ProcessarAgora() override {}
};

class Principal : public shellteste::BancoShell
{
protected:
    // Makes the scripted service and queue and keeps the queue's call-back.
    struct RetransmissaoFalsa : IRetransmissaoNFCe
    {
        Principal* t;
        explicit RetransmissaoFalsa(Principal* teste) : t(teste) {}
        std::unique_ptr<IServicoNFCe> CriarServico() override
        {
            auto s = std::make_unique<ServicoFalso>();
            t->servico = s.get();
            return s;
        }
        std::unique_ptr<IFilaNFCe> CriarFila(TRetransmitir cb) override
        {
            t->retransmitir = std::move(cb);
            auto f = std::make_unique<FilaFalsa>();
            t->fila = f.get();
            return f;
        }
    };
    void SetUp() override
    {
        BancoShell::SetUp();
        troca.emplace(std::make_unique<RetransmissaoFalsa>(this));
    }
    void TearDown() override
    {
        troca.reset();
        BancoShell::TearDown();
    }
    std::optional<TServico<IRetransmissaoNFCe>::Troca> troca;
    ServicoFalso* servico = nullptr;
    FilaFalsa* fila = nullptr;
    IRetransmissaoNFCe::TRetransmitir retransmitir;
    // The queue's steps of one receipt in a row: true when it went.
    bool Retransmitir(int venda, int nfce)
    {
        std::unique_ptr<IReciboDaFila> r = retransmitir(venda, nfce);
        if (!r) return false;
        if (r->TemEnvio()) {
            r->IniciarEnvio();
            r->Enviar();
        }
        return r->Concluir();
    }

    // Watches for the login window and, once it is on screen and loaded, runs noLogin (what a test
    // reads while the login is up) and signs in as MARIA.
    struct EntradaDeMaria
    {
        explicit EntradaDeMaria(std::function<void()> noLogin = {})
        {
            vigia.setInterval(10);
            QObject::connect(&vigia, &QTimer::timeout, [this, noLogin = std::move(noLogin)] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* f = qobject_cast<TfrmAcesso*>(w);
                    if (!f || !f->isVisible() || f->Carregando()) continue;
                    vigia.stop();
                    if (noLogin) noLogin();
                    f->CbUsuario->setCurrentIndex(f->CbUsuario->findText("MARIA"));
                    f->edtsenha->setText("SENHA2");
                    f->cxButtonConfirmaClick();
                    logou = true;
                    return;
                }
            });
            vigia.start();
        }
        // Runs the events until the sign-in is done or 15 s have gone.
        bool Esperar()
        {
            QElapsedTimer t;
            t.start();
            while (!logou && t.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return logou;
        }
        QTimer vigia;
        bool logou = false;
    };
};

} // namespace

TEST_F(Principal, RetransmissionQueueRecordsEachAttempt)
{
    TfrmPrincipal janela;
    ASSERT_TRUE(servico && fila && retransmitir);
    EXPECT_EQ(fila->minutos, 5);

    struct Caso
    {
        const char* nome;
        bool configurar, enviar;
        bool sucesso;
        int cStat;
        const char* motivo;
        const char* traducao;
        int status;
        const char* texto;
    };
    const Caso casos[] = {
        {"autorizada", false, false, true, 100, "Autorizado o uso", "", 100, "Autorizado o uso"},
        {"status zero sem texto", false, false, false, 0, "qualquer", "", 0, ""},
        {"motivo em branco", false, false, false, 539, "   ", "", 539, ""},
        {"traduzida", false, false, false, 539, "Duplicidade", "Duplicidade de NF-e Consulte a chave", 539,
         "Duplicidade de NF-e Consulte a chave"},
        {"configuracao falha", true, false, false, 0, "", "", 0, "Falha ConfiguraNFe - reten para proximo tick"},
    };
    // The service's retransmission whole, then in the steps the queue's worker overlaps: the same
    // attempts either way.
    for (const bool emEtapas : {false, true}) {
        SCOPED_TRACE(emEtapas ? "em etapas" : "inteira");
        servico->emEtapas = emEtapas;
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            servico->tentativas.clear();
            servico->etapas.clear();
            servico->falhaConfigurar = c.configurar;
            servico->falhaEnviar = c.enviar;
            servico->resultado = {c.sucesso, c.cStat, QString::fromUtf8(c.motivo)};
            servico->traducao = QString::fromUtf8(c.traducao);
            EXPECT_EQ(Retransmitir(7, 70), c.sucesso);
            ASSERT_EQ(servico->tentativas.size(), 1);
            EXPECT_EQ(servico->tentativas[0].first, c.status);
            EXPECT_EQ(servico->tentativas[0].second, QString::fromUtf8(c.texto));
            EXPECT_EQ(servico->etapas, emEtapas && !c.configurar
                                           ? QStringList({"Preparar", "IniciarEnvio", "Enviar", "Concluir"})
                                           : QStringList());
        }
        // The request raises (whole: the retransmission raises): the attempt is the exception's.
        servico->tentativas.clear();
        servico->excecoes.clear();
        servico->falhaConfigurar = false;
        servico->falhaEnviar = true;
        EXPECT_FALSE(Retransmitir(7, 70));
        ASSERT_EQ(servico->tentativas.size(), 1);
        EXPECT_EQ(servico->tentativas[0].second, "Excecao: " + QString(950, 'x'));
        ASSERT_EQ(servico->excecoes.size(), 1);
        EXPECT_TRUE(servico->excecoes.last().startsWith("Fila retransmissao: "));

        // Held by another program (a counter sending it now): no attempt recorded, not a success.
        servico->tentativas.clear();
        servico->falhaEnviar = false;
        servico->resultado = {false, 0, QStringLiteral("Em processamento por outra instancia"), true};
        EXPECT_FALSE(Retransmitir(7, 70));
        EXPECT_TRUE(servico->tentativas.isEmpty());
    }

    // Prepared, then released by a queue that stopped before the request: nothing recorded.
    servico->tentativas.clear();
    servico->excecoes.clear();
    servico->etapas.clear();
    std::unique_ptr<IReciboDaFila> r = retransmitir(7, 70);
    ASSERT_TRUE(r && r->TemEnvio());
    r->Liberar();
    r.reset();
    EXPECT_EQ(servico->etapas, QStringList({"Preparar", "Liberar"}));
    EXPECT_TRUE(servico->tentativas.isEmpty());
    EXPECT_TRUE(servico->excecoes.isEmpty());
}

TEST_F(Principal, SplashCustomisationFollowsTheLock)
{
    QStringList perguntas;
    QString resposta;
    // The picture's file choice: the timer waits for it.
    struct Escolha : testsupport::JanelasRoteiro
    {
        QStringList& perguntas;
        QString& resposta;
        Escolha(QStringList& p, QString& r) : perguntas(p), resposta(r) {}
        QString EscolherArquivo(QWidget* w, const QString& titulo, const QString&, const QString&) override
        {
            perguntas << titulo;
            EXPECT_FALSE(static_cast<TfrmSplash*>(w)->Timer1->isActive());
            return resposta;
        }
    };
    auto janelas = TServico<ServicoJanelas>::Troca::De<Escolha>(perguntas, resposta);
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString arquivo = pasta.filePath("abertura.png");
    img.save(arquivo);

    struct Caso
    {
        const char* trava;
        const char* resposta;
        int perguntas;
        bool grava;
    };
    const Caso casos[] = {{"S", "x", 0, false}, {"N", "", 1, false}, {"", "ARQ", 1, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.trava);
        perguntas.clear();
        dados->Executa("UPDATE CONFIG SET BLOQUEAR_PERSONALIZACAO = ?, TELA_ABERTURA = NULL",
                       {QString::fromUtf8(c.trava)});
        dados->Commit();
        dados->AbreParametro();
        resposta = QString::fromUtf8(c.resposta) == "ARQ" ? arquivo : QString::fromUtf8(c.resposta);
        TfrmSplash s;
        s.CarregaImagem();
        EXPECT_FALSE(s.ImagemPersonalizada());
        s.Image1DblClick();
        EXPECT_EQ(perguntas.size(), c.perguntas);
        if (c.perguntas) {
            EXPECT_EQ(perguntas[0], "Imagem de abertura");
        }
        EXPECT_EQ(dados->Valor("SELECT TELA_ABERTURA FROM CONFIG").toString(), c.grava ? arquivo : QString());
        EXPECT_EQ(s.ImagemPersonalizada(), c.grava);
        if (c.perguntas) {
            EXPECT_TRUE(s.Timer1->isActive());
        }
    }
}

TEST(TeclasGravadas, KeyNamesAndTextAreToldApart)
{
    struct Caso
    {
        const char* linha;
        bool tecla;
    };
    const Caso casos[] = {{"Enter", true},       {"Ctrl+D", true},  {"F9", true}, {"Esc", true},   {"Shift+Tab", true},
                          {"SUPERVISOR", false}, {"senha1", false}, {"A", false}, {"12,50", false}};
    for (const Caso& c : casos)
        EXPECT_EQ(TReproducaoTeclas::TeclaDaLinha(c.linha).key() != Qt::Key_unknown, c.tecla) << c.linha;
    EXPECT_EQ(TReproducaoTeclas::TeclaDaLinha("Ctrl+D").keyboardModifiers(), Qt::ControlModifier);
}

// "Trocar de Usuário": the login again, then the header, registry, rights and menus of the new
// user; the terminal row gets the active company.
TEST_F(Principal, UserSwitchReloadsRightsAndHeader)
{
    NovoUsuario(2, QStringLiteral("MARIA"), QStringLiteral("SENHA2"));
    dados->Executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET EMPRESA_ATIVA = NULL"));
    dados->Commit();
    dados->vZorovezida = true;
    TfrmPrincipal janela;
    EntradaDeMaria entrada;
    AcaoDoMenu(janela.menuBar(), "MnTroca")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(entrada.logou);
    EXPECT_EQ(dados->idUsuario, 2);
    EXPECT_EQ(janela.windowTitle(), "Zorovezida | LOJA DEMONSTRACAO");
    EXPECT_EQ(janela.PainelStatus(2)->text(), "Usuário: MARIA");
    EXPECT_FALSE(AcaoDoMenu(janela.menuBar(), "MnUsuarios")->isEnabled());
    EXPECT_TRUE(AcaoDoMenu(janela.menuBar(), "MnProdutos")->isEnabled());
    EXPECT_TRUE(dados->vLiberaProduto);
    EXPECT_EQ(dados->Valor("SELECT EMPRESA_ATIVA FROM VENDAS_TERMINAIS WHERE NOME = 'CAIXA01'").toInt(), 1);
    EXPECT_EQ(Direito(2, "MnUsuarios"), "N");
}

// This computer's terminal row and the settings read after it wait for the first paint: a window
// made and gone before it leaves no row; once painted, the row is there and the settings read
// again before the login is on screen.
TEST_F(Principal, TerminalRowAndSettingsComeAfterTheFirstPaintBeforeTheLogin)
{
    const auto linhas = [this] {
        return dados->Valor("SELECT COUNT(*) FROM VENDAS_TERMINAIS WHERE NOME = 'CAIXA01'").toInt();
    };
    dados->Executa(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
    dados->Executa(QStringLiteral("UPDATE CONFIG SET LINK_TREINAMENTO = 'https://antes.example'"));
    dados->Commit();
    dados->AbreParametro();
    NovoUsuario(2, QStringLiteral("MARIA"), QStringLiteral("SENHA2"));
    dados->vZorovezida = true;
    {
        TfrmPrincipal nuncaPintada;
        EXPECT_FALSE(nuncaPintada.TerminalRegistrado());
    }
    EXPECT_EQ(linhas(), 0);

    TfrmPrincipal janela;
    EXPECT_EQ(linhas(), 0);
    QStringList ordem;
    janela.DepoisDaPrimeiraPintura([&] { ordem << QStringLiteral("tarefa %1").arg(linhas()); });
    dados->Executa(QStringLiteral("UPDATE CONFIG SET LINK_TREINAMENTO = 'https://depois.example'"));
    dados->Commit();
    int linhasNoLogin = -1;
    QString terminalNoLogin, linkNoLogin;
    EntradaDeMaria entrada([&] {
        ordem << QStringLiteral("login");
        linhasNoLogin = linhas();
        terminalNoLogin = dados->Terminal(QStringLiteral("NOME")).toString().trimmed();
        linkNoLogin = dados->Parametro(QStringLiteral("LINK_TREINAMENTO")).toString().trimmed();
    });
    janela.show();
    ASSERT_TRUE(entrada.Esperar());
    EXPECT_TRUE(janela.TerminalRegistrado());
    EXPECT_EQ(ordem, (QStringList{"tarefa 1", "login"}));
    EXPECT_EQ(linhasNoLogin, 1);
    EXPECT_EQ(terminalNoLogin, "CAIXA01");
    EXPECT_EQ(linkNoLogin, "https://depois.example");
}

// A menu entry reached before the first show's work (a key pressed at once) finds that work done:
// the terminal row, the settings and what was left for after the first paint, each once.
TEST_F(Principal, MenuEntryBeforeTheFirstShowFindsTheWorkAfterThePaintDone)
{
    dados->Executa(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
    dados->Commit();
    dados->vZorovezida = true;
    TfrmPrincipal janela;
    int feitas = 0;
    int linhasNaTarefa = -1;
    janela.DepoisDaPrimeiraPintura([&] {
        ++feitas;
        linhasNaTarefa = dados->Valor("SELECT COUNT(*) FROM VENDAS_TERMINAIS WHERE NOME = 'CAIXA01'").toInt();
    });
    EXPECT_EQ(feitas, 0);
    AcaoDoMenu(janela.menuBar(), "MnAjustaMenu")->trigger();
    EXPECT_EQ(feitas, 1);
    EXPECT_EQ(linhasNaTarefa, 1);
    EXPECT_TRUE(janela.TerminalRegistrado());
    EXPECT_TRUE(Mensagens().contains("Menu Ajusta com sucesso!")) << Mensagens().join('|').toStdString();
    janela.ConcluirDepoisDaPintura();
    EXPECT_EQ(feitas, 1);
    // The menu's entries, made by that look-up, are there once.
    QMenuBar inteira;
    MontarMenuPrincipal(&inteira, [](const TItemMenu&) {});
    EXPECT_EQ(shellteste::NomesDasAcoes(*janela.menuBar()), shellteste::NomesDasAcoes(inteira));
}

// The window's menu shows its titles from the start and gets its entries after the first paint,
// once, before the login; after the login it reads as a menu made at once, with the same user's
// rights and the same settings applied.
TEST_F(Principal, MenuEntriesComeAfterTheFirstPaintOnceBeforeTheLogin)
{
    NovoUsuario(2, QStringLiteral("MARIA"), QStringLiteral("SENHA2"));
    dados->vZorovezida = true;
    TfrmPrincipal janela;
    QMenuBar* barra = janela.menuBar();
    ASSERT_EQ(barra->actions().size(), 12);
    for (QAction* a : barra->actions()) EXPECT_TRUE(a->menu() && a->menu()->isEmpty()) << a->objectName().toStdString();
    QMenuBar inteira;
    MontarMenuPrincipal(&inteira, [](const TItemMenu&) {});
    QStringList nomesNoLogin;
    EntradaDeMaria entrada([&] { nomesNoLogin = shellteste::NomesDasAcoes(*barra); });
    janela.show();
    ASSERT_TRUE(entrada.Esperar());
    EXPECT_EQ(nomesNoLogin, shellteste::NomesDasAcoes(inteira));
    EXPECT_EQ(shellteste::NomesDasAcoes(*barra), shellteste::NomesDasAcoes(inteira));
    DesabilitaMenus(*dados, &inteira);
    HabilitaMenus(*dados, &inteira);
    AplicarMenusDeConfiguracao(*dados, &inteira);
    EXPECT_EQ(shellteste::DescreverMenu(*barra), shellteste::DescreverMenu(inteira));
    EXPECT_FALSE(AcaoDoMenu(barra, "MnUsuarios")->isEnabled());
    EXPECT_TRUE(AcaoDoMenu(barra, "MnProdutos")->isEnabled());
}

// The menu bar's overflow button (shown when the menus do not fit the window) has the icon a plain
// menu bar's button has, in every size, though the window makes it only when it is first needed.
TEST_F(Principal, MenuBarOverflowButtonHasTheStylesOwnIcon)
{
    TfrmPrincipal janela;
    QMenuBar simples;
    const auto botaoDe = [](QMenuBar* barra) {
        return barra->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    };
    QToolButton* botao = botaoDe(janela.menuBar());
    QToolButton* referencia = botaoDe(&simples);
    ASSERT_TRUE(botao && referencia);
    EXPECT_FALSE(botao->icon().isNull());
    ASSERT_FALSE(referencia->icon().availableSizes().isEmpty());
    EXPECT_EQ(botao->icon().availableSizes(), referencia->icon().availableSizes());
    for (int lado : {16, 24, 32}) {
        const QImage esperada = referencia->icon().pixmap(lado).toImage();
        ASSERT_FALSE(esperada.isNull()) << lado;
        EXPECT_EQ(botao->icon().pixmap(lado).toImage(), esperada) << lado;
        EXPECT_EQ(botao->icon().pixmap(lado, QIcon::Disabled).toImage(),
                  referencia->icon().pixmap(lado, QIcon::Disabled).toImage())
            << lado;
    }
    // A copy taken before the icon was made shows the same picture.
    const QIcon copia = botaoDe(janela.menuBar())->icon();
    EXPECT_EQ(copia.pixmap(16).toImage(), referencia->icon().pixmap(16).toImage());
}

// Under the programs' style sheet the window draws with its own style as with the application's:
// the same picture of its first frame (menu bar, buttons, logo panel, status bar).
TEST_F(Principal, WindowStyleDrawsAsTheApplicationsStyle)
{
    const QString anterior = qApp->styleSheet();
    qApp->setStyleSheet(EstiloSlateClassico());
    {
        TfrmPrincipal janela;
        const QImage proprio = janela.grab().toImage();
        janela.setStyle(nullptr);
        const QImage daAplicacao = janela.grab().toImage();
        ASSERT_FALSE(proprio.isNull());
        EXPECT_EQ(proprio.size(), QSize(1024, 700));
        EXPECT_EQ(proprio, daAplicacao);
        // Not a blank picture: the menu bar's titles and the buttons' texts are in its top.
        QSet<QRgb> cores;
        const QImage topo = proprio.copy(0, 0, 1024, 120).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < topo.height(); ++y)
            for (int x = 0; x < topo.width(); ++x) cores.insert(topo.pixel(x, y));
        EXPECT_GT(cores.size(), 8);
    }
    qApp->setStyleSheet(anterior);
}
