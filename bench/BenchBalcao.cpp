// A shop's counters on one Firebird server, run beside a throwaway server:
//   bash scripts/servidor-firebird.sh build/bin/bench_balcao [--benchmark_filter=BM_Balcao/20]
//   BM_Balcao/<n>   n terminal processes (1 and 20) on a shop of 100,000 products: each one logs in,
//                   opens its register (the first one listed, as a cashier pressing Enter does, so the
//                   registers are fought over), rings up sales of 3 to 8 items typed at a compressed
//                   human pace (a pause of 30 to 120 ms before each barcode), concludes them paid in
//                   cash or by card and issues their NFC-e at the local tax authority (F4). Beside
//                   them the back office's retransmission queue passes every 2 s and one stock report
//                   reads the whole catalogue over and over.
// Printed per run: p50/p95/p99 in ms of the login, a new sale, the item entry (barcode to committed
// item), the checkout's opening, the sale's conclusion, the receipt's issue, the whole sale (pauses
// included) and the stock report; the sales, failures, receipts by status, key collisions (a
// failure naming a duplicate key), duplicate and skipped fiscal numbers (the receipts' rows and the
// authority's memory of keys), the register claims lost to another terminal (each ended by taking
// another register), the waits of the fiscal number counter between attempts, lock conflicts that
// reached a cashier, and the machine's load average at the start and at the end.
// FISC_BALCAO_VENDAS sets the sales per terminal (default 100: 2,000 sales with 20 terminals).
#include "bench/BalcaoFiscal.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscTimeZone.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/TelasDireitos.h"
#include "common/db/Firebird.h"
#include "backoffice/finance/turno/AberturaCaixa.h"
#include "pos/checkout/EmissorDocumento.h"
#include "pos/checkout/FechamentoVenda.h"
#include "pos/nfce/servico/FilaTransmissaoNFCe.h"
#include "pos/sale/EntradaProduto.h"
#include "pos/sale/ItensVenda.h"
#include "pos/sale/VendaBalcao.h"
#include "shell/LoginAcesso.h"
#include "shell/Menu.h"
#include "simulacao/SefazLocal.h"
#include "simulacao/TestPki.h"
#include "tests/support/RaizesDeTeste.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/LojaNFCeTeste.h"
#include "tests/support/db/ServidorTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kProdutos = 100000;

int VendasPorTerminal()
{
    const int n = qEnvironmentVariableIntValue("FISC_BALCAO_VENDAS");
    return n > 0 ? n : 100;
}

QString CodigoDeBarras(int produto)
{
    return QStringLiteral("789%1").arg(produto, 10, 10, QLatin1Char('0'));
}

QString NomeTerminal(int i)
{
    return QStringLiteral("CAIXA%1").arg(i, 2, 10, QLatin1Char('0'));
}

// The machine of a terminal: the real clock, real waits (counted: the retries of the fiscal number
// counter and of the key sequences wait between attempts) and the terminal's name.
class MaquinaBalcao : public TAmbiente
{
public:
    explicit MaquinaBalcao(QString nome) : m_nome(std::move(nome)) {}
    void Aguardar(int ms) override
    {
        ++esperas;
        TAmbiente::Aguardar(ms);
    }
    QString NomeComputador() const override { return m_nome; }
    std::atomic<int> esperas{0};

private:
    QString m_nome;
};

// CPU time of the server process (clock ticks): its threads one by one, and the whole process with
// the children it reaped (a server of one process per connection).
struct CpuDoServidor
{
    std::map<int, long long> linhas; // thread id -> user + system
    std::map<int, QString> nomes;
    long long total = 0;

    static CpuDoServidor Ler()
    {
        CpuDoServidor c;
        const int pid = qEnvironmentVariableIntValue("FISC_SERVIDOR_TESTE_PID");
        if (pid <= 0) return c;
        // Fields after the command's closing parenthesis: state is field 3; utime 14, stime 15, cutime 16, cstime 17.
        auto campos = [](const QString& arquivo) {
            QFile f(arquivo);
            if (!f.open(QIODevice::ReadOnly)) return QList<QByteArray>();
            const QByteArray t = f.readAll();
            return t.mid(t.lastIndexOf(')') + 2).split(' ');
        };
        const QList<QByteArray> p = campos(QStringLiteral("/proc/%1/stat").arg(pid));
        if (p.size() > 14) c.total = p[11].toLongLong() + p[12].toLongLong() + p[13].toLongLong() + p[14].toLongLong();
        const QString tarefas = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString& tid : QDir(tarefas).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QList<QByteArray> t = campos(tarefas + QLatin1Char('/') + tid + QStringLiteral("/stat"));
            if (t.size() > 12) c.linhas[tid.toInt()] = t[11].toLongLong() + t[12].toLongLong();
            QFile n(tarefas + QLatin1Char('/') + tid + QStringLiteral("/comm"));
            if (n.open(QIODevice::ReadOnly)) c.nomes[tid.toInt()] = QString::fromUtf8(n.readAll()).trimmed();
        }
        return c;
    }
};

double CargaDaMaquina()
{
    double carga[1] = {0};
    return getloadavg(carga, 1) == 1 ? carga[0] : -1;
}

QByteArray LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::unique_ptr<TDados> Conectar(const QString& arquivo)
{
    auto d = std::make_unique<TDados>(nullptr, testsupport::binDir());
    QString erro;
    if (!d->Conectar(testsupport::ConfigDoTeste(arquivo), &erro)) throw std::runtime_error(erro.toStdString());
    return d;
}

// ---------------------------------------------------------------------------------------------
// The shop: the NFC-e test shop of São Paulo, 100,000 products, one terminal, register and cashier
// (with the sale screen's right) per counter, every counter issuing series 1.

void MontarLoja(TDados& d, int terminais)
{
    testsupport::CriarLojaNFCe(d);
    auto exec = [&](const QString& sql, const QVariantList& p = {}) { d.Executa(sql, p); };
    exec(QStringLiteral("UPDATE EMPRESA SET INFORMAR_GTIN = 'N', CAIXA_RAPIDO = 'S', BLOQUEAR_ESTOQUE_NEGATIVO = 'N', "
                        "CHECA_ESTOQUE_FISCAL = 'N' WHERE CODIGO = 1"));
    exec(QStringLiteral(
             "EXECUTE BLOCK AS DECLARE I INTEGER = 2; BEGIN WHILE (I <= %1) DO BEGIN "
             "INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, QTD_ATUAL, QTD_FISCAL, CODBARRA, "
             "UNIDADE, NCM, CFOP, ORIGEM, CSTICMS, CSOSN, CSTS, ALIQ_ICM, ALIQ_PIS, ALIQ_COF, GRADE, SERIAL, "
             "COMPOSICAO, FABRICADO, SERVICO, PRECO_VARIAVEL, PR_CUSTO, E_MEDIO) VALUES (:I, 'PRODUTO ' || :I, 1, "
             "'S', 1 + MOD(:I, 97) + 0.99, 1000000, 1000000, '789' || LPAD(:I, 10, '0'), 'UN', '10063021', "
             "'5102', '0', '000', '102', '01', 18, 0.65, 3, 'N', 'N', 'N', 'N', 'N', 'N', 1, 1); "
             "I = I + 1; END END")
             .arg(kProdutos + 1));
    for (int i = 2; i <= terminais; ++i)
        exec(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, SERIE, FLAG, IMPRIME, USA_TEF, EXIBE_F4, EXIBE_F5, "
                            "EXIBE_F6, CONTINGENCIA, TIPOIMPRESSORA, NUMERACAO_INICIAL, USAR_NUMERO_INICIAL) "
                            "VALUES (?, '1', '', 'N', 'N', 'S', 'S', 'S', 'N', '2', '1', 'N')"),
             {NomeTerminal(i)});
    InsereTela(d, ItensDoModelo());
    for (int i = 1; i <= terminais; ++i) {
        exec(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) VALUES (?, ?, 'S', 'S', 1)"),
             {100 + i, QStringLiteral("CAIXA %1").arg(i, 2, 10, QLatin1Char('0'))});
        exec(QStringLiteral("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR, FK_VENDEDOR) "
                            "VALUES (?, ?, ?, 'C', 'S', 'N', 1)"),
             {100 + i, NomeTerminal(i), TDados::ProtegeSenha(QStringLiteral("SENHA%1").arg(i))});
    }
    d.Commit();
    d.AjustaPermissoes();
    exec(QStringLiteral("UPDATE PEMISSOES SET VISUALIZAR = 'S' WHERE FKTELA = (SELECT CODIGO FROM TELAS WHERE "
                        "TELA = 'MnTarnelo')"));
    d.Commit();
}

// ---------------------------------------------------------------------------------------------
// A terminal process: arguments <database> <folder> <terminal> <sales> <seed>. Prints "pronto",
// waits for a byte on standard input, works, then prints one line per measure ("item <us>",
// "fim <us>", "nfce <us>"), per failure ("falha <text>") and the counts at the end.

int Terminal(const QStringList& a)
{
    const QString arquivo = a.value(0), pasta = a.value(1);
    const int numero = a.value(2).toInt(), vendas = a.value(3).toInt();
    auto maquinaDona = std::make_unique<MaquinaBalcao>(NomeTerminal(numero));
    MaquinaBalcao* maquina = maquinaDona.get();
    TServico<TAmbiente>::Instalar(std::move(maquinaDona));
    auto roteiro = std::make_unique<ServicoDialogoRoteiro>();
    ServicoDialogoRoteiro* dialogos = roteiro.get();
    ServicoDialogo::Instalar(std::move(roteiro));
    TTimeZoneConf fuso;
    fuso.SetModoDeteccao(tzPCN);
    DefinirTimeZoneGlobal(fuso);
    testsupport::TestPki::usarPasta(pasta + QStringLiteral("/pki"));
    testsupport::RaizesDeTeste raizes({testsupport::TestPki::get().caFile});
    const QString minha = pasta + QStringLiteral("/") + NomeTerminal(numero);
    QDir().mkpath(minha);
    QFile::copy(pasta + QStringLiteral("/FiscServicos.ini"), minha + QStringLiteral("/FiscServicos.ini"));

    auto d = Conectar(arquivo);
    d->tela = QStringLiteral("Tarnelo");
    d->TerminalCaixa = true;
    // The program's start (its NF-e engine and certificate ready) comes before the shift.
    const TEmissorDoBalcao emissor(*d, minha);
    std::printf("pronto\n");
    std::fflush(stdout);
    char c = 0;
    if (std::fread(&c, 1, 1, stdin) != 1) return 3;

    auto falha = [](const QString& onde, const QString& texto) {
        std::printf("falha %s: %s\n", qPrintable(onde), qPrintable(QString(texto).replace(QLatin1Char('\n'), ' ')));
    };
    QElapsedTimer t, turno;
    turno.start();
    TLoginAcesso login(*d);
    t.start();
    const auto entrou = login.Confirmar(100 + numero, NomeTerminal(numero), QStringLiteral("SENHA%1").arg(numero), 1);
    std::printf("login %lld\n", static_cast<long long>(t.nsecsElapsed() / 1000));
    if (entrou != TLoginAcesso::TResultado::Entrou) {
        falha(QStringLiteral("login"), TLoginAcesso::Mensagem(entrou));
        return 4;
    }
    // The register: the one the list offers first; one taken by another terminal meanwhile is
    // told and the list read again.
    TAberturaCaixa abertura(*d);
    int perdidos = 0;
    t.start();
    for (int tentativa = 0;; ++tentativa) {
        const int conta = abertura.CarregarCaixas();
        if (conta == 0 || tentativa > 50) {
            falha(QStringLiteral("abertura"), QStringLiteral("nenhum caixa livre"));
            return 5;
        }
        const auto r = abertura.Abrir(conta, QStringLiteral("0"));
        if (r == TAberturaCaixa::TResultado::Aberto) break;
        if (r != TAberturaCaixa::TResultado::Indisponivel) {
            falha(QStringLiteral("abertura"),
                  dialogos->registros.empty() ? QString() : dialogos->registros.back().texto);
            return 5;
        }
        ++perdidos;
    }
    std::printf("abertura %lld\ncaixas_perdidos %d\n", static_cast<long long>(t.nsecsElapsed() / 1000), perdidos);
    const qsizetype mensagensAntes = qsizetype(dialogos->registros.size());

    TDMEstoque estoque(d.get());
    const TParametrosVenda par = TParametrosVenda::Ler(*d, 1);
    TEntradaProduto entrada(*d, par);
    entrada.pastaLog = minha + QStringLiteral("/Temp");
    TItensVenda itens(*d, par, estoque);
    TVendaBalcao venda(*d, par, itens);
    std::mt19937 aleatorio(a.value(4).toUInt());
    std::uniform_int_distribution<int> produto(2, kProdutos + 1), quantos(3, 8), pausa(30, 120);

    int feitas = 0;
    for (int v = 0; v < vendas; ++v) {
        try {
            QElapsedTimer inteira;
            inteira.start();
            venda.vendaAtual = 0;
            t.start();
            venda.inserevenda();
            std::printf("nova %lld\n", static_cast<long long>(t.nsecsElapsed() / 1000));
            const int n = quantos(aleatorio);
            for (int i = 0; i < n; ++i) {
                QThread::msleep(pausa(aleatorio));
                const QString barra = CodigoDeBarras(produto(aleatorio));
                t.start();
                const TResultadoEntrada r = entrada.EdtProdutoPKeyPressEnter(barra);
                // Fast counter mode: a scanned barcode goes in at once (a filled field is confirmed
                // with Enter, as the cashier would).
                if (r.acao != TAcaoEntrada::Inserir && r.acao != TAcaoEntrada::Preencher)
                    throw std::runtime_error("produto " + barra.toStdString() + " acao " + std::to_string(int(r.acao)));
                const TResultadoItem item =
                    itens.InsereItem(entrada, venda.vendaAtual,
                                     {r.textoProduto, QString(), entrada.total, entrada.quantidade, entrada.preco});
                if (!item.ok) throw std::runtime_error(item.mensagem.toStdString());
                std::printf("item %lld\n", static_cast<long long>(t.nsecsElapsed() / 1000));
            }
            QThread::msleep(pausa(aleatorio));
            TServicosCheckout s = TServicosCheckout::Padrao();
            TEmissorDocumento::LigarAoCheckout(s, *d, nullptr);
            TFechamentoVenda f(*d, venda.vendaAtual, s);
            t.start();
            f.Abrir();
            std::printf("abrir %lld\n", static_cast<long long>(t.nsecsElapsed() / 1000));
            // Every other sale by card (credit, no TEF), the rest in cash.
            const int forma = v % 2 ? 2 : 1;
            const Currency total = f.ValorRestante();
            for (const auto& l : f.Linhas())
                if (l.forma == forma) f.InformarValor(l.codigo, total);
            t.start();
            const TResultadoConclusao r = f.btnConcluirClick();
            std::printf("fim %lld\n", static_cast<long long>(t.nsecsElapsed() / 1000));
            if (!r.ok) {
                falha(QStringLiteral("conclusao"), r.mensagem);
                continue;
            }
            bool finalizou = r.finalizou;
            if (!finalizou) {
                t.start();
                finalizou = f.cxTransmitirClick();
                std::printf("nfce %lld\n", static_cast<long long>(t.nsecsElapsed() / 1000));
            }
            if (!finalizou) {
                falha(QStringLiteral("nfce"),
                      dialogos->registros.empty() ? QString() : dialogos->registros.back().texto);
                continue;
            }
            ++feitas;
            std::printf("venda %lld\n", static_cast<long long>(inteira.nsecsElapsed() / 1000));
        } catch (const std::exception& e) {
            falha(QStringLiteral("venda"), QString::fromUtf8(e.what()));
        }
    }
    // Messages the cashier saw after the register opened (each a stop of the counter).
    for (qsizetype i = mensagensAntes; i < qsizetype(dialogos->registros.size()); ++i)
        std::printf("mensagem %s\n", qPrintable(QString(dialogos->registros[i].texto).replace(QLatin1Char('\n'), ' ')));
    std::printf("vendas %d\nesperas %d\nturno %lld\n", feitas, maquina->esperas.load(),
                static_cast<long long>(turno.nsecsElapsed() / 1000));
    std::fflush(stdout);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The back office: arguments <database> <folder>. The retransmission queue passes every 2 s and
// the stock report reads the whole catalogue every 5 s; ends at a byte on standard input, printing the report's
// times ("relatorio <us>") and the receipts the queue dispatched ("despachados <n>").

int Retaguarda(const QStringList& a)
{
    const QString arquivo = a.value(0), pasta = a.value(1);
    TServico<TAmbiente>::Instalar(std::make_unique<MaquinaBalcao>(QStringLiteral("RETAGUARDA")));
    ServicoDialogo::Instalar(std::make_unique<ServicoDialogoRoteiro>());
    TTimeZoneConf fuso;
    fuso.SetModoDeteccao(tzPCN);
    DefinirTimeZoneGlobal(fuso);
    testsupport::TestPki::usarPasta(pasta + QStringLiteral("/pki"));
    testsupport::RaizesDeTeste raizes({testsupport::TestPki::get().caFile});
    const QString minha = pasta + QStringLiteral("/RETAGUARDA");
    QDir().mkpath(minha);
    QFile::copy(pasta + QStringLiteral("/FiscServicos.ini"), minha + QStringLiteral("/FiscServicos.ini"));
    auto d = Conectar(arquivo);
    d->idEmpresa = 1;
    d->idUsuario = 1;
    d->AbreEmpresa();

    TFilaTransmissaoNFCe fila(d->Conexao(), RetransmissaoDoBalcao(d.get(), minha));
    std::printf("pronto\n");
    std::fflush(stdout);

    std::atomic<bool> fim{false};
    std::thread leitor([&fim] {
        char c = 0;
        std::fread(&c, 1, 1, stdin);
        fim = true;
    });
    int despachados = 0;
    QElapsedTimer desdeRodada;
    desdeRodada.start();
    fila.ProcessarAgora();
    QElapsedTimer desdeRelatorio;
    while (!fim) {
        if (desdeRelatorio.isValid() && desdeRelatorio.elapsed() < 5000) {
            QCoreApplication::processEvents();
            QThread::msleep(200);
            if (desdeRodada.elapsed() >= 2000 && !fila.Processando()) {
                despachados += fila.UltimaRodada().despachados;
                fila.ProcessarAgora();
                desdeRodada.restart();
            }
            continue;
        }
        desdeRelatorio.start();
        QElapsedTimer t;
        t.start();
        try {
            QSqlQuery q = d->Executa(QStringLiteral(
                "SELECT P.CODIGO, P.DESCRICAO, P.UNIDADE, P.QTD_ATUAL, P.PR_CUSTO, P.QTD_ATUAL * P.PR_CUSTO, "
                "P.PR_VENDA FROM PRODUTO P WHERE P.ATIVO = 'S' ORDER BY P.DESCRICAO"));
            double soma = 0;
            while (q.next()) soma += q.value(5).toDouble();
            d->Commit();
            std::printf("relatorio %lld\n", static_cast<long long>(t.nsecsElapsed() / 1000));
        } catch (const std::exception& e) {
            std::printf("falha relatorio: %s\n", e.what());
        }
        if (desdeRodada.elapsed() >= 2000 && !fila.Processando()) {
            despachados += fila.UltimaRodada().despachados;
            fila.ProcessarAgora();
            desdeRodada.restart();
        }
        QCoreApplication::processEvents();
        QThread::msleep(200);
    }
    leitor.join();
    if (!fila.AguardarRodada(120000)) std::printf("falha fila: rodada sem fim\n");
    despachados += fila.UltimaRodada().despachados;
    std::printf("despachados %d\n", despachados);
    std::fflush(stdout);
    return 0;
}

// ---------------------------------------------------------------------------------------------

struct Processo
{
    std::unique_ptr<QProcess> p = std::make_unique<QProcess>();
    QByteArray saida;
};

void Iniciar(Processo& pr, const QStringList& args)
{
    pr.p->setProcessChannelMode(QProcess::SeparateChannels);
    pr.p->start(QCoreApplication::applicationFilePath(), args);
    if (!pr.p->waitForStarted(30000)) throw std::runtime_error("processo não iniciou");
    while (!pr.saida.contains("pronto\n") && pr.p->waitForReadyRead(120000)) pr.saida += pr.p->readAllStandardOutput();
    if (!pr.saida.contains("pronto\n"))
        throw std::runtime_error("processo não ficou pronto: " + pr.p->readAllStandardError().toStdString());
}

double Percentil(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(double(v.size()) * p / 100.0));
    return v[i];
}

void BM_Balcao(benchmark::State& state)
{
    const int terminais = int(state.range(0));
    const int vendas = VendasPorTerminal();
    if (!testsupport::ServidorTeste::Atual().Ativo()) {
        state.SkipWithError("sem servidor: rode com bash scripts/servidor-firebird.sh build/bin/bench_balcao");
        for (auto _ : state) {}
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir pasta;
        const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("loja.fdb"));
        // One certificate set for the whole process (the test PKI is made once and stays where it
        // was first put): each run's folder links to it.
        static const QTemporaryDir pki;
        testsupport::TestPki::usarPasta(pki.path());
        (void)testsupport::TestPki::get();
        if (!QFile::link(pki.path(), pasta.filePath(QStringLiteral("pki"))))
            throw std::runtime_error("pasta pki não ligada");
        testsupport::SefazLocal sefaz;
        sefaz.iniciar();
        sefaz.gravarDiretorio(pasta.filePath(QStringLiteral("FiscServicos.ini")));
        {
            TServico<TAmbiente>::Troca maquina(std::make_unique<MaquinaBalcao>(QStringLiteral("CAIXA01")));
            auto d = Conectar(arquivo);
            MontarLoja(*d, terminais);
        }
        Processo retaguarda;
        Iniciar(retaguarda, {QStringLiteral("--retaguarda"), arquivo, pasta.path()});
        std::vector<Processo> caixas;
        caixas.resize(size_t(terminais));
        for (int i = 0; i < terminais; ++i)
            Iniciar(caixas[size_t(i)], {QStringLiteral("--terminal"), arquivo, pasta.path(), QString::number(i + 1),
                                        QString::number(vendas), QString::number(20261219 + i)});
        const double cargaInicio = CargaDaMaquina();
        const CpuDoServidor cpuInicio = CpuDoServidor::Ler();
        QElapsedTimer relogioDoTurno;
        relogioDoTurno.start();
        state.ResumeTiming();
        // Every terminal gets its start at once (a write leaves the process only when waited for).
        for (Processo& c : caixas) c.p->write("x");
        for (Processo& c : caixas) c.p->waitForBytesWritten(5000);
        for (Processo& c : caixas) {
            while (c.p->state() != QProcess::NotRunning) {
                c.p->waitForFinished(1000);
                c.saida += c.p->readAllStandardOutput();
            }
            c.saida += c.p->readAllStandardOutput();
        }
        state.PauseTiming();
        const double cargaFim = CargaDaMaquina();
        const double segundosDoTurno = double(relogioDoTurno.elapsed()) / 1000.0;
        const CpuDoServidor cpuFim = CpuDoServidor::Ler();
        retaguarda.p->write("x");
        retaguarda.p->waitForBytesWritten(5000);
        retaguarda.p->waitForFinished(180000);
        retaguarda.saida += retaguarda.p->readAllStandardOutput();

        // What the terminals said.
        std::map<QByteArray, std::vector<double>> tempos;
        int feitas = 0, esperas = 0, perdidos = 0, colisoes = 0, travasAoCaixa = 0, falhas = 0, mensagens = 0;
        QStringList exemplos;
        auto ler = [&](const QByteArray& saida, bool terminal) {
            for (const QByteArray& linha : saida.split('\n')) {
                const int espaco = linha.indexOf(' ');
                const QByteArray chave = linha.left(espaco), valor = linha.mid(espaco + 1);
                if (chave == "item" || chave == "fim" || chave == "nfce" || chave == "login" || chave == "relatorio" ||
                    chave == "nova" || chave == "abrir" || chave == "venda" || chave == "abertura" || chave == "turno")
                    tempos[chave].push_back(valor.toDouble() / 1000.0);
                else if (chave == "vendas")
                    feitas += valor.toInt();
                else if (chave == "esperas")
                    esperas += valor.toInt();
                else if (chave == "caixas_perdidos")
                    perdidos += valor.toInt();
                else if (chave == "falha" || chave == "mensagem") {
                    const QString texto = QString::fromUtf8(valor);
                    chave == "falha" ? ++falhas : ++mensagens;
                    if (texto.contains(QLatin1String("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive) ||
                        texto.contains(QLatin1String("chave"), Qt::CaseInsensitive))
                        ++colisoes;
                    if (texto.contains(QLatin1String("Outro terminal"), Qt::CaseInsensitive) ||
                        texto.contains(QLatin1String("lock"), Qt::CaseInsensitive) ||
                        texto.contains(QLatin1String("deadlock"), Qt::CaseInsensitive))
                        ++travasAoCaixa;
                    if (exemplos.size() < 8)
                        exemplos << (terminal ? QString() : QStringLiteral("retaguarda: ")) + texto;
                }
            }
        };
        for (Processo& c : caixas) {
            ler(c.saida, true);
            if (c.p->exitStatus() != QProcess::NormalExit || c.p->exitCode() != 0)
                exemplos << QStringLiteral("terminal saiu com %1: %2")
                                .arg(c.p->exitCode())
                                .arg(QString::fromUtf8(c.p->readAllStandardError().right(400)));
        }
        ler(retaguarda.saida, false);

        // What the database and the authority hold.
        auto d = Conectar(arquivo);
        const int recibos = d->Valor(QStringLiteral("SELECT COUNT(*) FROM NFCE_MASTER")).toInt();
        const int numeros =
            d->Valor(QStringLiteral("SELECT COUNT(DISTINCT SERIE || '/' || NUMERO) FROM NFCE_MASTER")).toInt();
        const int faixa =
            d->Valor(QStringLiteral("SELECT COALESCE(MAX(NUMERO) - MIN(NUMERO) + 1, 0) FROM NFCE_MASTER")).toInt();
        const int inutilizar = d->Valor(QStringLiteral("SELECT COUNT(*) FROM NFCE_NUMERO_ABANDONADO")).toInt();
        QStringList situacoes;
        QSqlQuery q = d->Executa(
            QStringLiteral("SELECT SITUACAO, COUNT(*) FROM NFCE_MASTER GROUP BY SITUACAO ORDER BY SITUACAO"));
        while (q.next()) situacoes << q.value(0).toString().trimmed() + QLatin1Char('=') + q.value(1).toString();
        const int finalizadas =
            d->Valor(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER WHERE SITUACAO = 'F'")).toInt();
        d.reset();
        std::map<QString, std::set<QString>> chavesPorNumero;
        static const QRegularExpression id(QStringLiteral("Id=\"NFe(\\d{44})\""));
        for (const auto& r : sefaz.requisicoes()) {
            const auto m = id.match(r.mensagem);
            if (m.hasMatch())
                chavesPorNumero[m.captured(1).mid(22, 3) + m.captured(1).mid(25, 9)].insert(m.captured(1));
        }
        int autorizadasDuplas = 0;
        for (const auto& [numero, chaves] : chavesPorNumero) {
            int autorizadas = 0;
            for (const QString& chave : chaves)
                if (!sefaz.protocoloDe(chave).nProt.isEmpty()) ++autorizadas;
            if (autorizadas > 1) ++autorizadasDuplas;
        }

        const int duplicados = recibos - numeros;
        const int pulados = faixa - numeros;
        std::fprintf(stderr,
                     "\n== balcão: %d terminais x %d vendas no servidor %s (carga da máquina %.1f no início, %.1f "
                     "no fim; %d núcleos)\n",
                     terminais, vendas, qPrintable(testsupport::ServidorTeste::Atual().host), cargaInicio, cargaFim,
                     QThread::idealThreadCount());
        for (const char* op :
             {"login", "abertura", "nova", "item", "abrir", "fim", "nfce", "venda", "turno", "relatorio"}) {
            const auto& v = tempos[op];
            std::fprintf(stderr, "  %-10s n=%-6zu p50 %8.2f ms  p95 %8.2f ms  p99 %8.2f ms  max %8.2f ms\n", op,
                         v.size(), Percentil(v, 50), Percentil(v, 95), Percentil(v, 99), Percentil(v, 100));
        }
        std::fprintf(stderr,
                     "  vendas concluídas %d (finalizadas no banco %d) de %d; falhas %d, mensagens ao caixa %d\n"
                     "  recibos %d (%s); números repetidos %d, pulados %d (a inutilizar: %d); números com duas "
                     "autorizações na SEFAZ %d\n"
                     "  colisões de chave %d; conflitos de trava que chegaram ao caixa %d; caixas tomados por outro "
                     "terminal %d (cada um resolvido abrindo o seguinte da lista); esperas do contador entre "
                     "tentativas %d\n",
                     feitas, finalizadas, terminais * vendas, falhas, mensagens, recibos,
                     qPrintable(situacoes.join(QLatin1Char(' '))), duplicados, pulados, inutilizar, autorizadasDuplas,
                     colisoes, travasAoCaixa, perdidos, esperas);
        for (const QString& e : exemplos) std::fprintf(stderr, "    %s\n", qPrintable(e.left(300)));
        // Where the server spent its time while the terminals worked: the whole process and its
        // busiest thread (on a server of one process that is the network thread that receives every
        // request), as shares of the wall time.
        if (cpuFim.total > 0 && segundosDoTurno > 0) {
            const double tique = double(sysconf(_SC_CLK_TCK));
            long long maior = 0;
            int qual = 0;
            for (const auto& [tid, t] : cpuFim.linhas) {
                const auto antes = cpuInicio.linhas.find(tid);
                const long long d = t - (antes == cpuInicio.linhas.end() ? 0 : antes->second);
                if (d > maior) {
                    maior = d;
                    qual = tid;
                }
            }
            std::fprintf(stderr,
                         "  servidor: CPU %.1f s em %.1f s (%.2f núcleos em média); linha mais ocupada %s (%d): %.0f%%\n",
                         double(cpuFim.total - cpuInicio.total) / tique, segundosDoTurno,
                         double(cpuFim.total - cpuInicio.total) / tique / segundosDoTurno,
                         qPrintable(cpuFim.nomes.count(qual) ? cpuFim.nomes.at(qual) : QString()), qual,
                         100.0 * double(maior) / tique / segundosDoTurno);
            state.counters["servidor_cpu_nucleos"] = double(cpuFim.total - cpuInicio.total) / tique / segundosDoTurno;
            state.counters["servidor_linha_pct"] = 100.0 * double(maior) / tique / segundosDoTurno;
        }

        for (const char* op : {"item", "fim", "nfce"}) {
            state.counters[std::string(op) + "_p50_ms"] = Percentil(tempos[op], 50);
            state.counters[std::string(op) + "_p99_ms"] = Percentil(tempos[op], 99);
        }
        state.counters["vendas"] = feitas;
        state.counters["falhas"] = falhas;
        state.counters["colisoes"] = colisoes;
        state.counters["repetidos"] = duplicados;
        state.counters["pulados"] = pulados;
        state.counters["carga"] = cargaFim;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Balcao)->Arg(1)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    firebird::PrepararAmbiente(testsupport::binDir());
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == QLatin1String("--terminal")) return Terminal(args.mid(2));
    if (args.size() >= 2 && args[1] == QLatin1String("--retaguarda")) return Retaguarda(args.mid(2));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
