// The exchange lookup by product on a shop-sized database: 100,000 products and a year of sales,
// 100,000 finished sales of five lines each (500,000 sale lines, each product sold about 5 times a
// month), in an embedded throwaway database migrated as the programs leave it (the sale-item
// product index included). Each run is one read of TTrocaProduto with its rows copied out:
//   BM_TrocaProduto/0   the history of one product over the whole year
//   BM_TrocaProduto/1   the history of one product over the current month (the window's default)
//   BM_TrocaProduto/2   the product search of "123" (code 123, and every barcode, description or
//                       reference holding 123)
// The counter "linhas" is the rows read; the goal is 300 ms per history read.
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "pos/devolucao/TrocaProduto.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kProdutos = 100000;
constexpr int kVendas = 100000;

struct Loja
{
    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;

    Loja()
    {
        const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("troca.fdb"));
        QString erro;
        dados = testsupport::ConectarBanco(arquivo, &erro);
        if (!dados) throw std::runtime_error(erro.toStdString());
        TDados& d = *dados;
        d.Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')"));
        d.Executa(QStringLiteral("UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO) VALUES (1, 1) "
                                 "MATCHING (EMPRESA)"));
        d.Executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 200) DO BEGIN "
                                 "INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (:I, 'CLIENTE ' || :I, 'S', "
                                 "'S'); I = I + 1; END END"));
        d.Executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                 "INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, CODBARRA, REFERENCIA, "
                                 "UNIDADE) VALUES (:I, 'PRODUTO ' || :I, 1, 'S', MOD(:I, 97) + 0.99, "
                                 "'789' || LPAD(:I, 10, '0'), 'R' || :I, 'UN'); I = I + 1; END END")
                      .arg(kProdutos));
        d.Commit();
        // Sales spread over 2026, five lines each over products spread across the catalogue.
        d.Executa(QStringLiteral(
                      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE N INTEGER; DECLARE P INTEGER; "
                      "DECLARE D DATE; BEGIN WHILE (I <= %1) DO BEGIN D = DATEADD(MOD(:I, 365) DAY TO DATE "
                      "'2026-01-01'); INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TIPO, ID_CLIENTE, "
                      "DATA_EMISSAO, DATA_SAIDA, TOTAL) VALUES (:I, 1, IIF(MOD(:I, 20) = 0, 'C', 'F'), 'V', "
                      "1 + MOD(:I, 200), :D, :D, 50); N = 1; WHILE (N <= 5) DO BEGIN P = 1 + MOD(:I * 7919 + :N * "
                      "104729, %2); INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL, "
                      "QTD_DEVOLVIDA, SITUACAO) VALUES (:I * 10 + :N, :I, :N, :P, 1, 10, 10, 0, 'X'); N = N + 1; END "
                      "I = I + 1; END END")
                      .arg(kVendas)
                      .arg(kProdutos));
        d.Commit();
        d.idEmpresa = 1;
        d.AbreEmpresa();
    }
};

void BM_TrocaProduto(benchmark::State& state)
{
    static Loja loja;
    TDados& d = *loja.dados;
    TServico<TAmbiente>::Troca relogio(
        std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 28), QTime(10, 0))));
    devolucao::TTrocaProduto troca(d);
    // A product sold about as often as any other.
    const int produto = 1 + (1 * 7919 + 1 * 104729) % kProdutos;
    size_t linhas = 0;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            linhas = troca.Historico(produto, QDate(2026, 1, 1), QDate(2026, 12, 31)).size();
            break;
        case 1:
            linhas = troca.Historico(produto, devolucao::TTrocaProduto::InicioPadrao(),
                                     devolucao::TTrocaProduto::FimPadrao())
                         .size();
            break;
        default:
            linhas = troca.PesquisarProdutos(QStringLiteral("123")).size();
            break;
        }
        d.Commit();
    }
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_TrocaProduto)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
