// The product list of the back office on a shop-sized catalogue: 100,000 products of the company
// in an embedded throwaway database, with groups and brands. Each run is one search of the list
// (TListaProdutos::Localizar) with its rows read and handed to the grid model:
//   BM_ListaProdutos/0   description by part ("CAFE" anywhere, PESQUISA_POR_PARTE "S")
//   BM_ListaProdutos/1   barcode from the start ("7890000012")
//   BM_ListaProdutos/2   sale price from "10,5" up (the first 500 rows by price)
//   BM_ListaProdutos/3   an empty box (the first 500 active products by description)
// The counter "linhas" is the rows that reached the model (a search brings 500 at a time); the goal is
// 300 ms per search.
#include "backoffice/produtos/ListaProdutos.h"
#include "common/dados/Dados.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kProdutos = 100000;

struct Catalogo
{
    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;

    Catalogo()
    {
        const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("lista.fdb"));
        QString erro;
        dados = testsupport::ConectarBanco(arquivo, &erro);
        if (!dados) throw std::runtime_error(erro.toStdString());
        TDados& d = *dados;
        d.Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO, PESQUISA_POR_PARTE) VALUES (1, 'LOJA', 'S')"));
        d.Executa(
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 40) DO BEGIN "
                           "INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (:I, 'GRUPO ' || :I); "
                           "INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (:I, 'MARCA ' || :I); I = I + 1; END END"));
        // Words spread over the descriptions; one product in 50 has "CAFE" inside it.
        d.Executa(QStringLiteral(
                      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                      "INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, QTD_ATUAL, CODBARRA, "
                      "REFERENCIA, UNIDADE, GRUPO, FK_MARCA, DT_CADASTRO) VALUES (:I, "
                      "IIF(MOD(:I, 50) = 1, 'PO DE CAFE ', 'PRODUTO ') || :I || ' ' || "
                      "DECODE(MOD(:I, 4), 0, 'ARROZ', 1, 'FEIJAO', 2, 'SABAO', 'OLEO'), 1, IIF(MOD(:I, 10) = 0, 'N', "
                      "'S'), MOD(:I, 97) + 0.99, MOD(:I, 300), '789' || LPAD(:I, 10, '0'), 'R' || :I, 'UN', "
                      "1 + MOD(:I, 40), 1 + MOD(:I, 40), DATEADD(-MOD(:I, 700) DAY TO DATE '2026-01-01')); "
                      "I = I + 1; END END")
                      .arg(kProdutos));
        d.Commit();
        d.idEmpresa = 1;
        d.AbreEmpresa();
    }
};

void BM_ListaProdutos(benchmark::State& state)
{
    static Catalogo catalogo;
    TDados& d = *catalogo.dados;
    struct Caso
    {
        int modo;
        const char* texto;
    };
    static const Caso casos[] = {{3, "CAFE"}, {1, "7890000012"}, {6, "10,5"}, {3, ""}};
    const Caso& c = casos[state.range(0)];
    TListaProdutos lista(d);
    lista.DefinirModo(c.modo);
    size_t linhas = 0;
    for (auto _ : state) {
        lista.Localizar(QString::fromLatin1(c.texto));
        linhas = lista.Linhas().size();
        benchmark::DoNotOptimize(lista.Linhas().data());
        d.Commit();
    }
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_ListaProdutos)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
