// The counter's hot path on a shop-sized catalogue:
//   BM_CodigoDeBarrasAteOItem   one scanned barcode: the product lookup, the item row with its
//                               stock moves, the sale's totals and the commit. 100,000 products
//                               in an embedded throwaway database; a new sale every 100 items.
//                               The counter "mediana_ms" is the median of the single scans.
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "pos/sale/EntradaProduto.h"
#include "pos/sale/ItensVenda.h"
#include "pos/sale/VendaBalcao.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kProdutos = 100000;

// Must build the same text as the '789' || LPAD(I, 10, '0') of the seed: product 123 becomes
// 7890000000123. A different width would make every lookup miss.
QString CodigoDeBarras(int i)
{
    return QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
}

void BM_CodigoDeBarrasAteOItem(benchmark::State& state)
{
    // Declared before the connection, so it is destroyed after it and the folder goes away once
    // the database is closed.
    QTemporaryDir pasta;
    const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("venda.fdb"));
    TDados d(nullptr, testsupport::binDir());
    ConfigBanco cfg;
    cfg.usuario = QStringLiteral("SYSDBA");
    cfg.senha = QStringLiteral("x");
    cfg.caminho = arquivo;
    QString erro;
    if (!d.Conectar(cfg, &erro)) throw std::runtime_error(erro.toStdString());

    d.Executa(QStringLiteral(
        "INSERT INTO EMPRESA (CODIGO, RAZAO, CAIXA_RAPIDO, CHECA_ESTOQUE_FISCAL, BLOQUEAR_ESTOQUE_NEGATIVO) "
        "VALUES (1, 'LOJA', 'S', 'S', 'N')"));
    d.Executa(QStringLiteral("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, MODELO_BALANCA, PREFIXO_BALANCA) "
                             "VALUES (1, 1, 3, '2')"));
    // Prices repeat every 97 products: product 100 costs 1 + 3 + 0.99 = 4.99.
    d.Executa(QStringLiteral(
                  "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                  "INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, QTD_ATUAL, QTD_FISCAL, CODBARRA, "
                  "UNIDADE, GRADE, SERIAL, COMPOSICAO, SERVICO, PRECO_VARIAVEL, PR_CUSTO, E_MEDIO) VALUES (:I, "
                  "'PRODUTO ' || :I, 1, 'S', 1 + MOD(:I, 97) + 0.99, 1000000, 0, '789' || LPAD(:I, 10, '0'), 'UN', "
                  "'N', 'N', 'N', 'N', 'N', 1, 1); I = I + 1; END END")
                  .arg(kProdutos));
    d.Commit();
    d.idEmpresa = 1;
    d.AbreEmpresa();
    d.idUsuario = 1;
    d.idCaixa = 1;
    d.Lote = 1;
    d.TerminalCaixa = true;
    d.tela = QStringLiteral("Tarnelo");

    TDMEstoque estoque(&d);
    const TParametrosVenda par = TParametrosVenda::Ler(d, 1);
    TEntradaProduto entrada(d, par);
    entrada.pastaLog = pasta.filePath(QStringLiteral("Temp"));
    TItensVenda itens(d, par, estoque);
    TVendaBalcao venda(d, par, itens);
    venda.VendaExiste();

    // The constant seed makes each run draw the same sequence of products, spread evenly over the
    // whole catalogue.
    std::mt19937 aleatorio(20261217);
    std::uniform_int_distribution<int> qual(1, kProdutos);
    std::vector<double> tempos;
    int naVenda = 0;
    for (auto _ : state) {
        // Opening the next sale is kept out of the library's timing by the pause, and out of the
        // single-scan samples because their clock starts further down.
        if (naVenda == 100) {
            state.PauseTiming();
            venda.vendaAtual = 0;
            venda.inserevenda();
            naVenda = 0;
            state.ResumeTiming();
        }
        // The barcode is made before the clock starts, so only the lookup and the insertion are
        // sampled.
        const QString barra = CodigoDeBarras(qual(aleatorio));
        const auto inicio = std::chrono::steady_clock::now();
        // The lookup leaves total, quantity and price in the entry object, and the insertion reads
        // them from there, so the two calls must stay in this order.
        const TResultadoEntrada r = entrada.EdtProdutoPKeyPressEnter(barra);
        // A miss stops the benchmark; otherwise a failed lookup would be counted as a very quick
        // scan.
        if (r.acao != TAcaoEntrada::Inserir) throw std::runtime_error("produto não encontrado: " + barra.toStdString());
        const TResultadoItem item = itens.InsereItem(
            entrada, venda.vendaAtual, {r.textoProduto, QString(), entrada.total, entrada.quantidade, entrada.preco});
        if (!item.ok) throw std::runtime_error(item.mensagem.toStdString());
        tempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
        ++naVenda;
    }
    if (!tempos.empty()) {
        std::sort(tempos.begin(), tempos.end());
        // With 200 sorted samples this takes index 100, the upper of the two middle ones, and the
        // 95th percentile takes index 190.
        state.counters["mediana_ms"] = tempos[tempos.size() / 2];
        state.counters["p95_ms"] = tempos[std::min(tempos.size() - 1, tempos.size() * 95 / 100)];
    }
    state.SetItemsProcessed(state.iterations());
}
// The library may call the function several times with growing iteration counts until three
// seconds are measured, and each call builds its own database.
BENCHMARK(BM_CodigoDeBarrasAteOItem)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
