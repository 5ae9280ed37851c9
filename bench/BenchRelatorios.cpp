// The report screens' datasets over a year of a busy shop: 20,000 products, 50,000 sales of ten
// items in 2025 (500,000 sale lines) in an embedded throwaway database.
//   BM_RankingVendidos   the 100 best sold products by quantity (the products screen, mode 1)
//   BM_RankingLucro      the profit ranking with its totals (mode 3)
//   BM_CurvaABC          the ABC curve: sums, classes, written under its run key, read back, removed
// and over a year of 50,000 authorised NFC-e of ten items (500,000 document items):
//   BM_VendasCfop        the sales by CFOP, CSOSN and CST
//   BM_EstoqueFiscal     the fiscal stock summary of every product
// The goal: each under 3 s.
#include "backoffice/relatorios/CurvaABC.h"
#include "backoffice/relatorios/RelFiscal.h"
#include "backoffice/relatorios/RelProdutos.h"
#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times five report datasets, without any rendering, against one database that is seeded on first
// use. Loja fills sales and fiscal documents as two independent sets over the same products, then
// publishes its connection in the global Dados as well. The benchmarks reach it through loja()
// before their timed loops, build the dataset anew in each pass and commit inside the loop, so the
// commit is part of the time. Only the row count of the last pass is kept, as a counter. main
// creates the Qt application before the first benchmark can touch the database.
struct Loja
{
    // Has to stay above dados: members are destroyed in reverse order, so the connection is
    // released before the folder is removed.
    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;

    // Supplies the counter I, starting at 1, and commits after the block. The step I = I + 1 is
    // left to corpo.
    void bloco(const QString& corpo)
    {
        dados->Executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN ") + corpo + QStringLiteral(" END"));
        dados->Commit();
    }

    Loja()
    {
        const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("relatorios.fdb"));
        QString erro;
        dados = testsupport::ConectarBanco(arquivo, &erro);
        if (!dados) throw EFiscException(erro);
        dados->Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')"));
        // The cost runs from 1 to 7 with the code, so the profit differs between products.
        bloco(QStringLiteral("WHILE (I <= 20000) DO BEGIN INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, PR_CUSTO, "
                             "NCM) VALUES (:I, 'PRODUTO ' || :I, 1, 1 + MOD(:I, 7), '22021000'); I = I + 1; END"));
        // Every 40th sale is 'C', 1,250 in all. The totals are a flat 100 and do not follow from
        // the lines inserted next.
        bloco(QStringLiteral("WHILE (I <= 50000) DO BEGIN INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, "
                             "DATA_EMISSAO, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL) VALUES (:I, 1, "
                             "IIF(MOD(:I, 40) = 0, 'C', 'F'), DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'), 100, 0, 0, "
                             "100); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 500000) DO BEGIN INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, "
                             "ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (:I, 1 + (:I - 1) / 10, 1 + MOD(:I - 1, 10), "
                             "1 + MOD(:I * 7919, 20000), 1 + MOD(:I, 3), 5 + MOD(:I, 11), (1 + MOD(:I, 3)) * (5 + "
                             "MOD(:I, 11))); I = I + 1; END"));
        // Works whether or not the model database already has this code.
        dados->Executa(QStringLiteral("UPDATE OR INSERT INTO CFOP (CODIGO, MOV_ES) VALUES (5102, 'S') MATCHING (CODIGO)"));
        bloco(QStringLiteral("WHILE (I <= 50000) DO BEGIN INSERT INTO NFCE_MASTER (CODIGO, NUMERO, CHAVE, SITUACAO, "
                             "FKEMPRESA, DATA_EMISSAO) VALUES (:I, :I, 'CHAVE' || :I, 'T', 1, DATEADD(MOD(:I, 365) DAY TO "
                             "DATE '2025-01-01')); I = I + 1; END"));
        // The divisors 2, 3 and 5 are independent, so all eight combinations of CFOP, CST and
        // CSOSN occur and the pattern repeats every 30 items: item 1 is 5405/60/500, item 30 is
        // 5102/00/102.
        bloco(QStringLiteral("WHILE (I <= 500000) DO BEGIN INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, "
                             "TOTAL, CFOP, CST, CSOSN) VALUES (:I, 1 + (:I - 1) / 10, 1 + MOD(:I * 7919, 20000), 1, 5 + "
                             "MOD(:I, 11), IIF(MOD(:I, 2) = 0, '5102', '5405'), IIF(MOD(:I, 3) = 0, '00', '60'), "
                             "IIF(MOD(:I, 5) = 0, '102', '500')); I = I + 1; END"));
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        // The global does not own the connection; it is valid only while the static Loja lives.
        Dados = dados.get();
    }
};

Loja& loja()
{
    static Loja l;
    return l;
}

// Parameters for the whole seeded year, both end dates included; the two rankings differ only in
// modo.
TParametrosRanking ano(TModoProduto modo)
{
    TParametrosRanking p;
    p.modo = modo;
    p.quantidade = 100;
    p.informarPeriodo = true;
    p.inicio = QDate(2025, 1, 1);
    p.fim = QDate(2025, 12, 31);
    return p;
}

void BM_RankingVendidos(benchmark::State& state)
{
    TDados& d = *loja().dados;
    int linhas = 0;
    for (auto _ : state) {
        // The result is a temporary that is destroyed within this statement, so building and
        // freeing it are both timed. The dataset is looked up by name, which has to match the one
        // the ranking fills.
        linhas = RelProdutos::Ranking(d, ano(TModoProduto::MaisVendidos)).Conjunto(QStringLiteral("frxDBVendas")).linhas.size();
        d.Commit();
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_RankingVendidos)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RankingLucro(benchmark::State& state)
{
    TDados& d = *loja().dados;
    int linhas = 0;
    for (auto _ : state) {
        linhas = RelProdutos::Ranking(d, ano(TModoProduto::MaisLucrativos)).Conjunto(QStringLiteral("frxDBLucro")).linhas.size();
        d.Commit();
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_RankingLucro)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CurvaABC(benchmark::State& state)
{
    TDados& d = *loja().dados;
    TParametrosCurvaABC p;
    p.periodo = {QDate(2025, 1, 1), QDate(2025, 12, 31)};
    int linhas = 0;
    for (auto _ : state) {
        // A new TCurvaABC per pass, so no object state carries over from one pass to the next.
        linhas = TCurvaABC(d).Executar(p).linhas.size();
        d.Commit();
    }
    state.counters["produtos"] = linhas;
}
BENCHMARK(BM_CurvaABC)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VendasCfop(benchmark::State& state)
{
    TDados& d = *loja().dados;
    int linhas = 0;
    for (auto _ : state) {
        linhas = RelFiscal::VendasCfop(d, {QDate(2025, 1, 1), QDate(2025, 12, 31)}).Conjunto(QStringLiteral("frxDBVendas")).linhas.size();
        d.Commit();
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_VendasCfop)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EstoqueFiscal(benchmark::State& state)
{
    TDados& d = *loja().dados;
    int linhas = 0;
    for (auto _ : state) {
        linhas = RelFiscal::EstoqueFiscal(d, {}).Conjunto(QStringLiteral("frxDBInventarioR")).linhas.size();
        d.Commit();
    }
    state.counters["produtos"] = linhas;
}
BENCHMARK(BM_EstoqueFiscal)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Written out instead of using the library's stock main because the QCoreApplication has to exist
// before the benchmarks run. Initialize takes its own flags out of argv.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
