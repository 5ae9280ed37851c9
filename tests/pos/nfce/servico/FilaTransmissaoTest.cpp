// The retransmission queue on a throwaway database: which receipts a pass hands to the
// callback (the wait by attempts, computed by the database; status and pause), its log rows,
// the switch in CONFIG, a failing callback, a pass that is still running, the worker's own
// connection and the timer.
#include "pos/nfce/registro/RegistroNFCe.h"
#include "pos/nfce/servico/FilaTransmissaoNFCe.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlError>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>

namespace {

struct LinhaLog
{
    QString evento;
    QString mensagem;
    int nfce = 0;
    int venda = 0;
};

// A gate the callback waits on until the test opens it.
struct Portao
{
    std::mutex m;
    std::condition_variable cv;
    bool aberto = false;
    bool chegou = false;
    void abrir()
    {
        std::lock_guard lk(m);
        aberto = true;
        cv.notify_all();
    }
    void esperar()
    {
        std::unique_lock lk(m);
        chegou = true;
        cv.notify_all();
        cv.wait(lk, [this] { return aberto; });
    }
    bool aguardarChegada(int ms)
    {
        std::unique_lock lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(ms), [this] { return chegou; });
    }
};

class FilaTest : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        exec("DELETE FROM NFCE_MASTER");
        exec("DELETE FROM LOG_NFCE");
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery q(dados->Conexao());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : params) q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // A receipt of sale `codigo * 10`; `segundos` since its last attempt (negative: never tried);
    // issued `dias` days ago; its stored document `xml` (null: none yet).
    void receita(int codigo, const char* situacao, const QVariant& aberto, int tentativas, int segundos, int dias = 0,
                 const QVariant& xml = QStringLiteral("<NFe/>"))
    {
        exec(
            QStringLiteral(
                "INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SERIE, DATA_EMISSAO, SITUACAO, ABERTO, FLAG, "
                "TENTATIVAS_TRANSMISSAO, ULTIMA_TENTATIVA, XML) VALUES (?, ?, ?, '1', DATEADD(? DAY TO CURRENT_DATE), ?, ?, "
                "'S', ?, CASE WHEN ? < 0 THEN NULL ELSE DATEADD(? SECOND TO CURRENT_TIMESTAMP) END, ?)"),
            {codigo, codigo * 10, codigo, -dias, QString::fromLatin1(situacao), aberto, tentativas, segundos, -segundos,
             xml});
    }

    std::vector<LinhaLog> logFila()
    {
        std::vector<LinhaLog> r;
        QSqlQuery q(dados->Conexao());
        q.exec(QStringLiteral(
            "SELECT EVENTO, MENSAGEM, FK_NFCE_MASTER, FK_VENDA FROM LOG_NFCE WHERE ID_TERMINAL = 'FILA' ORDER BY CODIGO"));
        while (q.next())
            r.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
        return r;
    }
    QStringList mensagens(const QString& evento)
    {
        QStringList r;
        for (const auto& l : logFila())
            if (l.evento == evento) r << l.mensagem;
        return r;
    }

    // Runs one pass and waits for its end; the codes handed to the callback, in order.
    std::vector<int> rodada(TFilaTransmissaoNFCe& fila)
    {
        fila.ProcessarAgora();
        EXPECT_TRUE(fila.AguardarRodada(20000));
        std::lock_guard lk(m);
        return chamadas;
    }

    std::unique_ptr<TFilaTransmissaoNFCe> novaFila(std::function<bool(int, int)> extra = {})
    {
        return std::make_unique<TFilaTransmissaoNFCe>(dados->Conexao(), [this, extra](int venda, int nfce) {
            {
                std::lock_guard lk(m);
                chamadas.push_back(nfce);
                vendas.push_back(venda);
            }
            return extra ? extra(venda, nfce) : true;
        });
    }

    std::mutex m;
    std::vector<int> chamadas;
    std::vector<int> vendas;
};

} // namespace

TEST(FilaEspera, MinutosPorTentativas)
{
    const std::vector<std::pair<int, int>> casos = {{0, 0},     {1, 0},     {2, 1},     {3, 5},   {4, 15},
                                                    {5, 30},    {6, 60},    {7, 120},   {8, 240}, {9, 1440},
                                                    {20, 1440}, {-1, 1440}, {-50, 1440}};
    for (const auto& [tentativas, minutos] : casos)
        EXPECT_EQ(TFilaTransmissaoNFCe::MinutosEspera(tentativas), minutos) << tentativas;
}

// The wait is decided by the database's clock against the time it wrote: every row below is
// placed relative to CURRENT_TIMESTAMP.
TEST_F(FilaTest, EsperaPorTentativasPeloRelogioDoBanco)
{
    struct Caso
    {
        int tentativas;
        int segundos; // since the last attempt; -1: never tried
        bool despacha;
    };
    const std::vector<Caso> casos = {
        {0, -1, true},           {1, 5, true},          {2, 30, false},         {2, 61, true},
        {3, 4 * 60 + 50, false}, {3, 5 * 60 + 2, true}, {8, 239 * 60, false},   {8, 241 * 60, true},
        {9, 1439 * 60, false},   {9, 1441 * 60, true},  {20, 1000 * 60, false}, {-1, 1439 * 60, false},
        {-1, 1441 * 60, true},   {7, -1, true},         {25, -1, true},
    };
    std::set<int> esperados;
    for (size_t i = 0; i < casos.size(); ++i) {
        receita(int(i) + 1, "G", QVariant(), casos[i].tentativas, casos[i].segundos);
        if (casos[i].despacha) esperados.insert(int(i) + 1);
    }
    auto fila = novaFila();
    const auto feitos = rodada(*fila);
    EXPECT_EQ(std::set<int>(feitos.begin(), feitos.end()), esperados);
    const int aguardando = int(casos.size() - esperados.size());
    EXPECT_EQ(mensagens("TICK_FIM"),
              QStringList{
                  QStringLiteral("cand=%1 disp=%2 aguard=%3").arg(casos.size()).arg(esperados.size()).arg(aguardando)});
}

TEST_F(FilaTest, CandidatosPelaSituacaoEPausaEmOrdemDeEmissao)
{
    receita(1, "O", QVariant(), 0, -1, 1);          // ABERTO null: a candidate
    receita(2, "G", QStringLiteral("N"), 0, -1, 3); // paused
    receita(3, "T", QStringLiteral("S"), 0, -1, 3);
    receita(4, "R", QStringLiteral("S"), 0, -1, 2);
    receita(5, "C", QVariant(), 0, -1, 3);
    receita(6, "D", QVariant(), 0, -1, 3);
    receita(7, "X", QVariant(), 0, -1, 3);
    receita(8, "G", QStringLiteral("S"), 0, -1, 5);
    receita(9, "O", QStringLiteral("N"), 0, -1, 5); // paused
    auto fila = novaFila();
    EXPECT_EQ(rodada(*fila), (std::vector<int>{8, 4, 1}));
    EXPECT_EQ(vendas, (std::vector<int>{80, 40, 10}));
}

// A receipt a counter is issuing right now (still "O", never tried, no document stored yet: the
// counter stores it with its own claim) is left to that counter; once it was tried, or when it
// carries its document, or in contingency, the queue takes it.
TEST_F(FilaTest, ReciboQueOCaixaEstaEmitindoFicaComOCaixa)
{
    const QVariant semXml{QMetaType::fromType<QString>()};
    receita(1, "O", QVariant(), 0, -1, 0, semXml);  // being issued at the counter
    receita(2, "O", QVariant(), 1, 120, 0, semXml); // tried and abandoned: the queue reports it
    receita(3, "O", QVariant(), 0, -1, 0);          // its document stored
    receita(4, "G", QVariant(), 0, -1, 0, semXml);  // contingency
    auto fila = novaFila();
    const auto feitos = rodada(*fila);
    EXPECT_EQ(std::set<int>(feitos.begin(), feitos.end()), (std::set<int>{2, 3, 4}));
    // The counter's claim on its receipt still succeeds.
    QSqlQuery q(dados->Conexao());
    ASSERT_TRUE(q.prepare(TRegistroNFCe::SqlReivindicacao()));
    q.addBindValue(QVariant(QMetaType::fromType<QString>()));
    q.addBindValue(1);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST_F(FilaTest, TresCandidatosUmAguardando)
{
    receita(1, "G", QVariant(), 0, -1, 3);
    receita(2, "R", QVariant(), 2, 10, 2); // waits a minute
    receita(3, "O", QVariant(), 4, 16 * 60, 1);
    auto fila = novaFila([](int, int nfce) { return nfce == 1; });
    EXPECT_EQ(rodada(*fila), (std::vector<int>{1, 3}));
    const auto linhas = logFila();
    std::vector<std::tuple<QString, QString, int, int>> obtidas;
    for (const auto& l : linhas) obtidas.emplace_back(l.evento, l.mensagem, l.nfce, l.venda);
    const std::vector<std::tuple<QString, QString, int, int>> esperadas = {
        {"TICK_INI", "Inicio da varredura da fila", 0, 0},
        {"RETRY_OK", "Callback retornou True (tentativa=1)", 1, 10},
        {"RETRY_FAIL", "Callback retornou False (tentativa=5)", 3, 30},
        {"TICK_FIM", "cand=3 disp=2 aguard=1", 0, 0},
    };
    EXPECT_EQ(obtidas, esperadas);
    const TResumoRodadaFila r = fila->UltimaRodada();
    EXPECT_EQ(r.candidatos, 3);
    EXPECT_EQ(r.despachados, 2);
    EXPECT_EQ(r.aguardando, 1);
}

TEST_F(FilaTest, InterruptorNoCONFIG)
{
    receita(1, "G", QVariant(), 0, -1);
    struct Caso
    {
        QVariant valor;
        bool ligada;
    };
    const std::vector<Caso> casos = {
        {QStringLiteral("S"), true},  {QStringLiteral("s"), true},  {QVariant(), true},
        {QStringLiteral("N"), false}, {QStringLiteral("n"), false}, {QStringLiteral(" "), false},
        {QStringLiteral("X"), false},
    };
    exec("INSERT INTO CONFIG (CODIGO) SELECT 1 FROM RDB$DATABASE WHERE NOT EXISTS(SELECT 1 FROM CONFIG)");
    auto fila = novaFila();
    for (const Caso& c : casos) {
        exec("DELETE FROM LOG_NFCE");
        exec("UPDATE CONFIG SET AUTO_RETRY_NFCE = ?",
             {c.valor.isNull() ? QVariant(QMetaType(QMetaType::QString)) : c.valor});
        {
            std::lock_guard lk(m);
            chamadas.clear();
        }
        const auto feitos = rodada(*fila);
        EXPECT_EQ(feitos.size(), c.ligada ? 1u : 0u) << c.valor.toString().toStdString();
        EXPECT_EQ(mensagens("TICK_SKIP"), c.ligada ? QStringList() : QStringList{"CONFIG.AUTO_RETRY_NFCE=N"})
            << c.valor.toString().toStdString();
    }
    // No CONFIG row at all keeps the queue on.
    exec("DELETE FROM CONFIG");
    exec("DELETE FROM LOG_NFCE");
    chamadas.clear();
    EXPECT_EQ(rodada(*fila).size(), 1u);
    EXPECT_TRUE(mensagens("TICK_SKIP").isEmpty());
}

TEST_F(FilaTest, CallbackQueLancaDeixaDuasLinhasEAVarreduraSegue)
{
    receita(1, "G", QVariant(), 0, -1, 2);
    receita(2, "G", QVariant(), 1, 90, 1);
    auto fila = novaFila([](int, int nfce) -> bool {
        if (nfce == 1) throw std::runtime_error("SEFAZ fora do ar");
        return true;
    });
    EXPECT_EQ(rodada(*fila), (std::vector<int>{1, 2}));
    std::vector<std::pair<QString, QString>> do1;
    for (const auto& l : logFila())
        if (l.nfce == 1) do1.emplace_back(l.evento, l.mensagem);
    const std::vector<std::pair<QString, QString>> esperadas = {
        {"RETRY_FAIL", "Excecao no callback: std::runtime_error: SEFAZ fora do ar"},
        {"RETRY_FAIL", "Callback retornou False (tentativa=1)"},
    };
    EXPECT_EQ(do1, esperadas);
    EXPECT_EQ(mensagens("RETRY_OK"), QStringList{"Callback retornou True (tentativa=2)"});
    EXPECT_EQ(mensagens("TICK_FIM"), QStringList{"cand=2 disp=2 aguard=0"});
}

TEST_F(FilaTest, SemCallbackNaoVarre)
{
    receita(1, "G", QVariant(), 0, -1);
    TFilaTransmissaoNFCe fila(dados->Conexao(), TCallbackRetransmissao{});
    fila.ProcessarAgora();
    EXPECT_TRUE(fila.AguardarRodada(5000));
    EXPECT_FALSE(fila.Processando());
    EXPECT_EQ(mensagens("TICK_SKIP"), QStringList{"Callback de retransmissao nao registrado"});
    EXPECT_TRUE(mensagens("TICK_FIM").isEmpty());
}

// The pass runs on a worker thread with a connection of its own: the window's thread keeps
// running queued calls while the callback waits, a second pass is skipped, and the window's
// pending work is never committed by the queue.
TEST_F(FilaTest, RodadaNoTrabalhadorComConexaoPropria)
{
    receita(1, "G", QVariant(), 0, -1, 2);
    receita(2, "G", QVariant(), 0, -1, 1);
    QSqlDatabase janela = dados->Conexao();
    ASSERT_TRUE(janela.transaction());
    exec(
        "INSERT INTO LOG_NFCE (CODIGO, DATAHORA, EVENTO, MENSAGEM) VALUES (-1, CURRENT_TIMESTAMP, 'PENDENTE', 'trabalho da janela')");

    Portao portao;
    QThread* ui = QThread::currentThread();
    std::atomic<bool> noTrabalhador{false}, conexaoPropria{false};
    auto fila = novaFila([&](int, int nfce) {
        TRodadaFila* r = TFilaTransmissaoNFCe::RodadaAtual();
        noTrabalhador = QThread::currentThread() != ui;
        conexaoPropria = r && r->Conexao().isOpen() && r->Conexao().connectionName() != janela.connectionName();
        if (nfce == 1) portao.esperar();
        return true;
    });
    fila->ProcessarAgora();
    ASSERT_TRUE(portao.aguardarChegada(10000));
    bool rodouNaJanela = false;
    QTimer::singleShot(0, [&] { rodouNaJanela = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(rodouNaJanela);
    EXPECT_TRUE(fila->Processando());
    fila->ProcessarAgora(); // a tick during the callback's wait
    portao.abrir();
    ASSERT_TRUE(fila->AguardarRodada(20000));
    EXPECT_TRUE(noTrabalhador);
    EXPECT_TRUE(conexaoPropria);
    EXPECT_EQ(chamadas, (std::vector<int>{1, 2}));
    EXPECT_EQ(TFilaTransmissaoNFCe::RodadaAtual(), nullptr);

    // Seen from another terminal: the queue's rows are there, the window's pending row is not.
    auto outra = OutraConexao();
    QSqlQuery q(outra->Conexao());
    ASSERT_TRUE(q.exec("SELECT EVENTO, MENSAGEM FROM LOG_NFCE ORDER BY CODIGO"));
    QStringList vistos;
    while (q.next()) vistos << q.value(0).toString() + "|" + q.value(1).toString();
    EXPECT_FALSE(vistos.contains("PENDENTE|trabalho da janela")) << vistos.join('\n').toStdString();
    EXPECT_TRUE(vistos.contains("TICK_SKIP|Ja existe rodada em andamento")) << vistos.join('\n').toStdString();
    EXPECT_TRUE(vistos.contains("TICK_FIM|cand=2 disp=2 aguard=0")) << vistos.join('\n').toStdString();
    EXPECT_EQ(vistos.count("TICK_INI|Inicio da varredura da fila"), 2);
    q.finish();
    ASSERT_TRUE(janela.rollback());
}

// Several workers: every due receipt goes to the callback exactly once, on workers with a
// connection and a pass of their own, and the pass's counters and rows are those of one worker.
TEST_F(FilaTest, VariosTrabalhadoresCadaReciboUmaVez)
{
    for (int i = 1; i <= 12; ++i) receita(i, "G", QVariant(), 0, -1, 1);
    receita(13, "R", QVariant(), 2, 10); // waits a minute
    std::mutex mm;
    std::set<QString> conexoes;
    std::set<Qt::HANDLE> threads;
    std::atomic<int> aoMesmoTempo{0}, maximo{0};
    auto fila = novaFila([&](int, int) {
        const int agora = ++aoMesmoTempo;
        for (int m = maximo.load(); agora > m && !maximo.compare_exchange_weak(m, agora);) {}
        TRodadaFila* r = TFilaTransmissaoNFCe::RodadaAtual();
        {
            std::lock_guard lk(mm);
            if (r) conexoes.insert(r->Conexao().connectionName());
            threads.insert(QThread::currentThreadId());
        }
        QThread::msleep(30);
        --aoMesmoTempo;
        return true;
    });
    EXPECT_EQ(fila->Trabalhadores(), 0); // the shop's setting decides
    fila->DefinirTrabalhadores(0);
    EXPECT_EQ(fila->Trabalhadores(), 1);
    fila->DefinirTrabalhadores(99);
    EXPECT_EQ(fila->Trabalhadores(), TFilaTransmissaoNFCe::kMaxTrabalhadores);
    fila->DefinirTrabalhadores(3);
    std::vector<int> vistas = rodada(*fila);
    std::sort(vistas.begin(), vistas.end());
    EXPECT_EQ(vistas, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(threads.size(), 3u);
    EXPECT_EQ(conexoes.size(), 3u);
    EXPECT_GE(maximo.load(), 2);
    EXPECT_EQ(mensagens(QStringLiteral("RETRY_OK")).size(), 12);
    EXPECT_EQ(mensagens(QStringLiteral("TICK_FIM")), QStringList{QStringLiteral("cand=13 disp=12 aguard=1")});
    const TResumoRodadaFila r = fila->UltimaRodada();
    EXPECT_EQ(r.candidatos, 13);
    EXPECT_EQ(r.despachados, 12);
    EXPECT_EQ(r.aguardando, 1);
    EXPECT_EQ(TFilaTransmissaoNFCe::RodadaAtual(), nullptr);
}

// The shop's setting CONFIG.NFCE_FILA_TRABALHADORES gives each pass its workers (null, no row:
// one; out of range: clamped); a number given to the queue takes the setting's place.
TEST_F(FilaTest, TrabalhadoresDaConfiguracaoACadaRodada)
{
    for (int i = 1; i <= 12; ++i) receita(i, "G", QVariant(), 0, -1, 1);
    exec("INSERT INTO CONFIG (CODIGO) SELECT 1 FROM RDB$DATABASE WHERE NOT EXISTS(SELECT 1 FROM CONFIG)");
    std::mutex mm;
    std::set<Qt::HANDLE> threads;
    const auto trabalho = [&](int, int) {
        {
            std::lock_guard lk(mm);
            threads.insert(QThread::currentThreadId());
        }
        QThread::msleep(20);
        return false;
    };
    struct Caso
    {
        QVariant valor;
        int definidos; // given to the queue (0: none)
        int esperados;
    };
    const int maximo = TFilaTransmissaoNFCe::kMaxTrabalhadores;
    const std::vector<Caso> casos = {
        {QVariant(), 0, 1}, {1, 0, 1}, {3, 0, 3}, {0, 0, 1}, {-2, 0, 1}, {99, 0, maximo}, {3, 2, 2}, {QVariant(), 4, 4},
    };
    for (const Caso& c : casos) {
        const std::string nome = c.valor.toString().toStdString() + "/" + std::to_string(c.definidos);
        exec("UPDATE CONFIG SET NFCE_FILA_TRABALHADORES = ?",
             {c.valor.isNull() ? QVariant(QMetaType(QMetaType::Int)) : c.valor});
        EXPECT_EQ(TFilaTransmissaoNFCe::TrabalhadoresConfigurados(dados->Conexao()),
                  c.valor.isNull() ? 1 : std::clamp(c.valor.toInt(), 1, maximo))
            << nome;
        auto fila = novaFila(trabalho);
        if (c.definidos > 0) fila->DefinirTrabalhadores(c.definidos);
        {
            std::lock_guard lk(m);
            chamadas.clear();
        }
        threads.clear();
        EXPECT_EQ(rodada(*fila).size(), 12u) << nome;
        EXPECT_EQ(fila->UltimaRodada().trabalhadores, c.esperados) << nome;
        // Each further worker is a thread of its own (one that started late may find nothing left).
        if (c.esperados == 1)
            EXPECT_EQ(threads.size(), 1u) << nome;
        else
            EXPECT_TRUE(threads.size() > 1 && int(threads.size()) <= c.esperados) << nome << ": " << threads.size();
    }
    // No settings row: one worker, or the default the caller gives.
    exec("DELETE FROM CONFIG");
    EXPECT_EQ(TFilaTransmissaoNFCe::TrabalhadoresConfigurados(dados->Conexao()), 1);
    EXPECT_EQ(TFilaTransmissaoNFCe::TrabalhadoresConfigurados(dados->Conexao(), 5), 5);
}

// Parar waits for the pass in progress; no receipt after the one in the callback's hands is
// dispatched, and the stop row comes after the pass's end.
TEST_F(FilaTest, PararEsperaARodadaEmAndamento)
{
    receita(1, "G", QVariant(), 0, -1, 2);
    receita(2, "G", QVariant(), 0, -1, 1);
    Portao portao;
    auto fila = novaFila([&](int, int) {
        portao.esperar();
        return true;
    });
    fila->Iniciar(5);
    fila->ProcessarAgora();
    ASSERT_TRUE(portao.aguardarChegada(10000));
    std::thread abre([&] {
        QThread::msleep(300);
        portao.abrir();
    });
    fila->Parar();
    abre.join();
    EXPECT_FALSE(fila->Processando());
    EXPECT_FALSE(fila->Timer()->isActive());
    EXPECT_EQ(chamadas, (std::vector<int>{1}));
    QStringList eventos;
    for (const auto& l : logFila()) eventos << l.evento;
    EXPECT_EQ(eventos, (QStringList{"FILA_ON", "TICK_INI", "RETRY_OK", "TICK_PARADA", "TICK_FIM", "FILA_OFF"}));
    EXPECT_EQ(mensagens("TICK_FIM"), QStringList{"cand=1 disp=1 aguard=0"});
    // A forced pass after the stop still runs (the callback changed no row: both are pending).
    chamadas.clear();
    EXPECT_EQ(rodada(*fila), (std::vector<int>{1, 2}));
}

TEST_F(FilaTest, IntervaloDoTimer)
{
    auto fila = novaFila();
    for (const auto& [pedido, usado] : std::vector<std::pair<int, int>>{{0, 1}, {-4, 1}, {1, 1}, {5, 5}}) {
        exec("DELETE FROM LOG_NFCE");
        fila->Iniciar(pedido);
        EXPECT_EQ(fila->IntervaloMinutos(), usado);
        EXPECT_EQ(fila->Timer()->interval(), usado * 60000);
        EXPECT_TRUE(fila->Timer()->isActive());
        EXPECT_EQ(mensagens("FILA_ON"), QStringList{QStringLiteral("Timer iniciado, intervalo=%1 min").arg(usado)});
        fila->Parar();
        EXPECT_EQ(mensagens("FILA_OFF"), QStringList{"Timer parado"});
    }
}

// The start's row put off (the main window writes it after its first paint): written once, and
// before the stop's or the first pass's row when those come first.
TEST_F(FilaTest, RegistroDoInicioAdiado)
{
    auto fila = novaFila();
    const auto eventos = [&] {
        QStringList r;
        for (const auto& l : logFila()) r << l.evento;
        return r;
    };
    fila->Iniciar(5, true);
    EXPECT_TRUE(fila->Timer()->isActive());
    EXPECT_TRUE(eventos().isEmpty());
    fila->RegistrarInicio();
    fila->RegistrarInicio();
    EXPECT_EQ(mensagens("FILA_ON"), QStringList{"Timer iniciado, intervalo=5 min"});
    fila->Parar();
    EXPECT_EQ(eventos(), (QStringList{"FILA_ON", "FILA_OFF"}));

    exec("DELETE FROM LOG_NFCE");
    fila->Iniciar(3, true);
    fila->Parar();
    EXPECT_EQ(eventos(), (QStringList{"FILA_ON", "FILA_OFF"}));
    EXPECT_EQ(mensagens("FILA_ON"), QStringList{"Timer iniciado, intervalo=3 min"});

    exec("DELETE FROM LOG_NFCE");
    fila->Iniciar(5, true);
    fila->ProcessarAgora();
    fila->Parar();
    const QStringList r = eventos();
    ASSERT_GE(r.size(), 2);
    EXPECT_EQ(r.first(), "FILA_ON");
    EXPECT_EQ(r.count("FILA_ON"), 1);
}

TEST_F(FilaTest, PrimeiraRodadaAntecipadaPeloAmbiente)
{
    receita(1, "G", QVariant(), 0, -1);
    qputenv("FISC_FILA_PRIMEIRA_MS", "50");
    auto fila = novaFila();
    int concluidas = 0;
    QObject::connect(fila.get(), &TFilaTransmissaoNFCe::RodadaConcluida, [&](int c, int d, int a) {
        ++concluidas;
        EXPECT_EQ(c, 1);
        EXPECT_EQ(d, 1);
        EXPECT_EQ(a, 0);
    });
    fila->Iniciar(5);
    qunsetenv("FISC_FILA_PRIMEIRA_MS");
    QElapsedTimer t;
    t.start();
    while (concluidas == 0 && t.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    EXPECT_EQ(concluidas, 1);
    EXPECT_EQ(chamadas, (std::vector<int>{1}));
    // Later passes keep the interval asked for.
    EXPECT_EQ(fila->Timer()->interval(), 5 * 60000);
    fila->Parar();
}

// ---- a callback in steps ------------------------------------------------------------------------

namespace {

// A scripted receipt in steps: each step it runs is recorded (receipt, step, thread, the worker's
// pass and place, when), and the script may make a step raise, wait, or call back.
struct Roteiro
{
    using Relogio = std::chrono::steady_clock;
    struct Passo
    {
        int nfce;
        QString etapa;
        std::thread::id thread;
        const TRodadaFila* rodada;
        int vaga;
        Relogio::time_point inicio, fim;
    };
    std::mutex m;
    std::vector<Passo> passos;
    int msEnvio = 15;
    int msTrabalho = 3;                                           // of a preparation and of a conclusion
    std::set<int> semEnvio;                                       // settled when prepared
    std::set<int> falhaPreparo;                                   // the preparation raises
    std::set<int> falhaEnvio;                                     // the request raises
    std::set<int> requisicaoPropria;                              // the preparation needs a request of its own first
    std::function<void(int nfce, const QString& etapa)> aoEntrar; // before each step

    void registrar(int nfce, const QString& etapa, Relogio::time_point inicio, const TRodadaFila* rodada, int vaga)
    {
        std::lock_guard lk(m);
        passos.push_back({nfce, etapa, std::this_thread::get_id(), rodada, vaga, inicio, Relogio::now()});
    }
    std::vector<Passo> copia()
    {
        std::lock_guard lk(m);
        return passos;
    }
    std::vector<Passo> de(const QString& etapa)
    {
        std::vector<Passo> r;
        for (const Passo& p : copia())
            if (p.etapa == etapa) r.push_back(p);
        return r;
    }
    // The receipts in the order their step ran.
    std::vector<int> ordem(const QString& etapa)
    {
        std::vector<int> r;
        for (const Passo& p : de(etapa)) r.push_back(p.nfce);
        return r;
    }
};

class ReciboRoteirizado : public IReciboDaFila
{
public:
    ReciboRoteirizado(Roteiro& r, int nfce, const TRodadaFila* rodada) : m_r(r), m_nfce(nfce), m_rodada(rodada) {}
    bool TemEnvio() const override { return !m_r.semEnvio.count(m_nfce); }
    void IniciarEnvio() override
    {
        passo("IniciarEnvio", [] {});
    }
    void Enviar() override
    {
        passo("Enviar", [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(m_r.msEnvio));
            if (m_r.falhaEnvio.count(m_nfce)) throw std::runtime_error("conexao caiu");
        });
    }
    bool Concluir() override
    {
        passo("Concluir", [&] { std::this_thread::sleep_for(std::chrono::milliseconds(m_r.msTrabalho)); });
        return m_nfce % 2 == 1;
    }
    void Liberar() override
    {
        passo("Liberar", [] {});
    }

private:
    template <typename F>
    void passo(const char* etapa, F f)
    {
        const auto inicio = Roteiro::Relogio::now();
        if (m_r.aoEntrar) m_r.aoEntrar(m_nfce, QString::fromLatin1(etapa));
        TRodadaFila* atual = TFilaTransmissaoNFCe::RodadaAtual();
        const int vaga = atual ? atual->Vaga() : -1;
        struct Registro
        {
            Roteiro& r;
            int nfce;
            const char* etapa;
            Roteiro::Relogio::time_point inicio;
            const TRodadaFila* rodada;
            int vaga;
            ~Registro() { r.registrar(nfce, QString::fromLatin1(etapa), inicio, rodada, vaga); }
        } registro{m_r, m_nfce, etapa, inicio, atual ? atual : m_rodada, vaga};
        f();
    }
    Roteiro& m_r;
    int m_nfce;
    const TRodadaFila* m_rodada;
};

TPreparoRetransmissao PreparoRoteirizado(Roteiro& r)
{
    return [&r](int, int nfce) -> std::unique_ptr<IReciboDaFila> {
        if (r.aoEntrar) r.aoEntrar(nfce, QStringLiteral("Preparar"));
        TRodadaFila* rodada = TFilaTransmissaoNFCe::RodadaAtual();
        if (r.requisicaoPropria.count(nfce)) {
            rodada->AguardarRequisicao();
            const auto requisicao = Roteiro::Relogio::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(r.msEnvio));
            r.registrar(nfce, QStringLiteral("RequisicaoPropria"), requisicao, rodada, rodada->Vaga());
        }
        const auto inicio = Roteiro::Relogio::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(r.msTrabalho));
        if (r.falhaPreparo.count(nfce)) throw std::runtime_error("XML ilegivel");
        r.registrar(nfce, QStringLiteral("Preparar"), inicio, rodada, rodada->Vaga());
        return std::make_unique<ReciboRoteirizado>(r, nfce, rodada);
    };
}

// The worker's requests one at a time: by pass, no two of a pass's Enviar overlap, and none starts
// before the one before it ended; each receipt's steps in order.
void UmEnvioPorVez(const std::vector<Roteiro::Passo>& passos)
{
    std::map<const TRodadaFila*, std::vector<Roteiro::Passo>> porRodada;
    for (const auto& p : passos)
        if (p.etapa == "Enviar" || p.etapa == "RequisicaoPropria") porRodada[p.rodada].push_back(p);
    for (auto& [rodada, envios] : porRodada) {
        std::sort(envios.begin(), envios.end(), [](const auto& a, const auto& b) { return a.inicio < b.inicio; });
        for (size_t i = 1; i < envios.size(); ++i)
            EXPECT_GE(envios[i].inicio, envios[i - 1].fim)
                << "receipt " << envios[i].nfce << " went out while " << envios[i - 1].nfce << " was still out";
    }
    std::map<int, std::vector<Roteiro::Passo>> porRecibo;
    for (const auto& p : passos) porRecibo[p.nfce].push_back(p);
    for (auto& [nfce, seus] : porRecibo) {
        QStringList etapas;
        for (size_t i = 0; i < seus.size(); ++i) {
            etapas << seus[i].etapa;
            if (i > 0 && seus[i].etapa != "Enviar") EXPECT_GE(seus[i].inicio, seus[i - 1].fim) << nfce;
        }
        const QString e = etapas.join(' ');
        EXPECT_TRUE(e == "Preparar IniciarEnvio Enviar Concluir" || e == "Preparar Concluir" ||
                    e == "RequisicaoPropria Preparar IniciarEnvio Enviar Concluir" || e == "Preparar Liberar" ||
                    e == "Preparar IniciarEnvio Enviar")
            << nfce << ": " << e.toStdString();
    }
}

} // namespace

// One worker: while a receipt's request is out the worker concludes the one before it and
// prepares the next, on its own thread; the requests go out one at a time, in the pass's order,
// from a thread of their own; each receipt's place differs from the one whose request is out.
TEST_F(FilaTest, EtapasSobrepostasUmEnvioPorVez)
{
    for (int i = 1; i <= 8; ++i) receita(i, "G", QVariant(), 0, -1, 10 - i);
    Roteiro r;
    r.semEnvio = {5};
    TFilaTransmissaoNFCe fila(dados->Conexao(), PreparoRoteirizado(r));
    fila.ProcessarAgora();
    ASSERT_TRUE(fila.AguardarRodada(20000));
    const auto passos = r.copia();
    UmEnvioPorVez(passos);
    EXPECT_EQ(r.ordem("Enviar"), (std::vector<int>{1, 2, 3, 4, 6, 7, 8}));
    std::vector<int> concluidas = r.ordem("Concluir");
    std::sort(concluidas.begin(), concluidas.end());
    EXPECT_EQ(concluidas, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::set<std::thread::id> trabalhador, remetente;
    for (const auto& p : passos) (p.etapa == "Enviar" ? remetente : trabalhador).insert(p.thread);
    EXPECT_EQ(trabalhador.size(), 1u);
    EXPECT_EQ(remetente.size(), 1u);
    EXPECT_FALSE(trabalhador.count(*remetente.begin()));
    // Each preparation after the first ran while the request before it was out, and each
    // conclusion of a sent receipt after the next request went out (the last one's excepted).
    const auto envios = r.de("Enviar");
    int preparadasDuranteEnvio = 0, concluidasDuranteEnvio = 0;
    for (const auto& p : passos) {
        const bool durante = std::any_of(envios.begin(), envios.end(), [&](const auto& e) {
            return e.nfce != p.nfce && p.inicio < e.fim && p.fim > e.inicio;
        });
        if (durante && p.etapa == "Preparar") ++preparadasDuranteEnvio;
        if (durante && p.etapa == "Concluir") ++concluidasDuranteEnvio;
        // The place of a receipt is never that of the receipt whose request is out.
        if (p.etapa != "Enviar")
            for (const auto& e : envios)
                if (e.nfce != p.nfce && p.inicio < e.fim && p.fim > e.inicio) {
                    const auto pe = std::find_if(passos.begin(), passos.end(), [&](const auto& x) {
                        return x.nfce == e.nfce && x.etapa == "Preparar";
                    });
                    EXPECT_NE(pe->vaga, p.vaga) << p.nfce << " " << p.etapa.toStdString() << " during " << e.nfce;
                }
    }
    EXPECT_GE(preparadasDuranteEnvio, 4);
    EXPECT_GE(concluidasDuranteEnvio, 3);
    // The queue's rows: each receipt's outcome, then the pass's end.
    EXPECT_EQ(mensagens("RETRY_OK").size(), 4);
    EXPECT_EQ(mensagens("RETRY_FAIL").size(), 4);
    EXPECT_EQ(mensagens("TICK_FIM"), QStringList{"cand=8 disp=8 aguard=0"});
    for (const auto& l : logFila())
        if (l.evento.startsWith("RETRY")) EXPECT_EQ(l.venda, l.nfce * 10);
}

// Several workers in steps: each receipt once, and each worker with one request out at a time.
TEST_F(FilaTest, VariosTrabalhadoresEmEtapas)
{
    for (int i = 1; i <= 16; ++i) receita(i, "G", QVariant(), 0, -1, 1);
    Roteiro r;
    r.msEnvio = 10;
    TFilaTransmissaoNFCe fila(dados->Conexao(), PreparoRoteirizado(r));
    fila.DefinirTrabalhadores(2);
    fila.ProcessarAgora();
    ASSERT_TRUE(fila.AguardarRodada(20000));
    UmEnvioPorVez(r.copia());
    std::vector<int> enviados = r.ordem("Enviar");
    std::sort(enviados.begin(), enviados.end());
    std::vector<int> todos(16);
    std::iota(todos.begin(), todos.end(), 1);
    EXPECT_EQ(enviados, todos);
    std::set<const TRodadaFila*> rodadas;
    for (const auto& p : r.de("Enviar")) rodadas.insert(p.rodada);
    EXPECT_EQ(rodadas.size(), 2u);
    EXPECT_EQ(mensagens("TICK_FIM"), QStringList{"cand=16 disp=16 aguard=0"});
}

// A step that fails is that receipt's alone: its rows as a failing callback's, and the receipt
// beside it in the worker's hands goes on. A preparation that needs a request of its own waits
// for the one out.
TEST_F(FilaTest, FalhaDeUmDosDoisRecibosEmMaos)
{
    for (int i = 1; i <= 6; ++i) receita(i, "G", QVariant(), 0, -1, 10 - i);
    Roteiro r;
    r.msEnvio = 40;
    r.falhaPreparo = {2}; // prepared while 1 is out
    r.falhaEnvio = {3};   // out while 4 is prepared
    r.requisicaoPropria = {5};
    TFilaTransmissaoNFCe fila(dados->Conexao(), PreparoRoteirizado(r));
    fila.ProcessarAgora();
    ASSERT_TRUE(fila.AguardarRodada(20000));
    UmEnvioPorVez(r.copia());
    EXPECT_EQ(r.ordem("Enviar"), (std::vector<int>{1, 3, 4, 5, 6}));
    std::map<int, std::vector<std::pair<QString, QString>>> linhas;
    for (const auto& l : logFila())
        if (l.nfce) linhas[l.nfce].emplace_back(l.evento, l.mensagem);
    using L = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(linhas[1], (L{{"RETRY_OK", "Callback retornou True (tentativa=1)"}}));
    EXPECT_EQ(linhas[2], (L{{"RETRY_FAIL", "Excecao no callback: std::runtime_error: XML ilegivel"},
                            {"RETRY_FAIL", "Callback retornou False (tentativa=1)"}}));
    EXPECT_EQ(linhas[3], (L{{"RETRY_FAIL", "Excecao no callback: std::runtime_error: conexao caiu"},
                            {"RETRY_FAIL", "Callback retornou False (tentativa=1)"}}));
    EXPECT_EQ(linhas[4], (L{{"RETRY_FAIL", "Callback retornou False (tentativa=1)"}}));
    EXPECT_EQ(linhas[5], (L{{"RETRY_OK", "Callback retornou True (tentativa=1)"}}));
    EXPECT_EQ(linhas[6], (L{{"RETRY_FAIL", "Callback retornou False (tentativa=1)"}}));
    // The failed request's receipt is not concluded (its own step raised); the others are.
    EXPECT_EQ(r.ordem("Concluir").size(), 4u);
    // Receipt 5's own request waited for receipt 4's answer.
    const auto propria = r.de("RequisicaoPropria");
    ASSERT_EQ(propria.size(), 1u);
    for (const auto& e : r.de("Enviar"))
        if (e.nfce == 4) EXPECT_GE(propria[0].fim, e.fim);
    EXPECT_EQ(mensagens("TICK_FIM"), QStringList{"cand=6 disp=6 aguard=0"});
}

// Stopped while a receipt's request is out and the next one is prepared: that request's answer is
// concluded, the prepared one is released (never sent, not counted) and nothing else is taken.
TEST_F(FilaTest, PararComUmReciboPreparadoOLibera)
{
    for (int i = 1; i <= 4; ++i) receita(i, "G", QVariant(), 0, -1, 10 - i);
    Roteiro r;
    Portao envio1, preparado2;
    r.aoEntrar = [&](int nfce, const QString& etapa) {
        if (nfce == 1 && etapa == "Enviar") envio1.esperar();
    };
    auto preparo = PreparoRoteirizado(r);
    TFilaTransmissaoNFCe fila(dados->Conexao(), TPreparoRetransmissao([&](int venda, int nfce) {
                                  auto recibo = preparo(venda, nfce);
                                  if (nfce == 2) {
                                      std::lock_guard lk(preparado2.m);
                                      preparado2.chegou = true;
                                      preparado2.cv.notify_all();
                                  }
                                  return recibo;
                              }));
    fila.Iniciar(5);
    fila.ProcessarAgora();
    ASSERT_TRUE(envio1.aguardarChegada(10000));
    ASSERT_TRUE(preparado2.aguardarChegada(10000));
    std::thread abre([&] {
        QThread::msleep(200);
        envio1.abrir();
    });
    fila.Parar();
    abre.join();
    EXPECT_FALSE(fila.Processando());
    EXPECT_EQ(r.ordem("Enviar"), (std::vector<int>{1}));
    EXPECT_EQ(r.ordem("Concluir"), (std::vector<int>{1}));
    EXPECT_EQ(r.ordem("Liberar"), (std::vector<int>{2}));
    EXPECT_TRUE(r.ordem("IniciarEnvio") == (std::vector<int>{1}));
    EXPECT_EQ(r.ordem("Preparar"), (std::vector<int>{1, 2}));
    QStringList eventos;
    for (const auto& l : logFila()) eventos << l.evento;
    EXPECT_EQ(eventos, (QStringList{"FILA_ON", "TICK_INI", "RETRY_OK", "TICK_PARADA", "TICK_FIM", "FILA_OFF"}));
    EXPECT_EQ(mensagens("TICK_FIM"), QStringList{"cand=1 disp=1 aguard=0"});
}
