// The stock ledger on a shop-sized database: 100,000 products with a year of movements in an
// embedded throwaway database (36,500 sales of ten items, 2,000 purchases of 20 items with their
// mirror rows, 100,000 NFC-e items, 5,000 NF-e items, 20,000 adjustments, 2,000 sales returns and
// 10,000 components of sold kits: about 580,000 movement rows). Each run is one preview of the
// rebuild (TLivroEstoque::Previa: every product's balance against its movement, one statement):
//   BM_PreviaReconstrucao/0   real balance
//   BM_PreviaReconstrucao/1   fiscal balance
// and BM_Divergencias reads the divergent products for the report. The counter "produtos" is the
// products that would change; the goal is 10 s per preview.
#include "backoffice/estoque/LivroEstoque.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kProdutos = 100000;

struct Loja
{
    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;

    void bloco(const QString& corpo)
    {
        dados->Executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN ") + corpo +
                       QStringLiteral(" END"));
        dados->Commit();
    }

    Loja()
    {
        const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("estoque.fdb"));
        QString erro;
        dados = testsupport::ConectarBanco(arquivo, &erro);
        if (!dados) throw std::runtime_error(erro.toStdString());
        dados->Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')"));
        dados->Executa(
            QStringLiteral("UPDATE OR INSERT INTO CFOP (CODIGO, TIPO) VALUES (5102, 'S') MATCHING (CODIGO)"));
        dados->Executa(
            QStringLiteral("UPDATE OR INSERT INTO CFOP (CODIGO, TIPO) VALUES (1102, 'E') MATCHING (CODIGO)"));
        // Products; one in 100 a kit assembled at sale time, one in 200 a service.
        bloco(QStringLiteral(
                  "WHILE (I <= %1) DO BEGIN INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, QTD_ATUAL, "
                  "QTD_FISCAL, COMPOSICAO, SERVICO) VALUES (:I, 'PRODUTO ' || :I, 1, MOD(:I, 37), MOD(:I, 23), "
                  "IIF(MOD(:I, 100) = 0, 'S', 'N'), IIF(MOD(:I, 200) = 1, 'S', 'N')); I = I + 1; END")
                  .arg(kProdutos));
        // Sales of a year: 100 a day, ten items each.
        bloco(QStringLiteral("WHILE (I <= 36500) DO BEGIN INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, "
                             "DATA_EMISSAO) VALUES (:I, 1, IIF(MOD(:I, 50) = 0, 'C', 'F'), DATEADD(:I / 100 DAY TO "
                             "DATE '2025-01-01')); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 365000) DO BEGIN INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, "
                             "ID_PRODUTO, QTD) VALUES (:I, 1 + (:I - 1) / 10, MOD(:I, 10), 1 + MOD(:I * 7919, %1), "
                             "1 + MOD(:I, 3)); I = I + 1; END")
                  .arg(kProdutos));
        bloco(QStringLiteral("WHILE (I <= 10000) DO BEGIN INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, "
                             "ID_PRODUTO, QTD) VALUES (:I, :I * 30, 1 + MOD(:I * 13, %1), 2); I = I + 1; END")
                  .arg(kProdutos));
        // Purchases: 2,000 of 20 items, each item with its mirror row.
        bloco(QStringLiteral("WHILE (I <= 2000) DO BEGIN INSERT INTO COMPRA (ID, STATUS, EHFISCAL) VALUES (:I, "
                             "IIF(MOD(:I, 40) = 0, 'C', 'F'), IIF(MOD(:I, 2) = 0, 'S', 'N')); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 40000) DO BEGIN INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, FK_PRODUTO, QTD) "
                             "VALUES (:I, 1 + (:I - 1) / 20, 1 + MOD(:I * 31, %1), 12); "
                             "INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F, TRANSACAO) "
                             "VALUES (:I, 1 + MOD(:I * 31, %1), DATE '2025-06-01', 'E', 12, 0, 'COMPRA ' || "
                             "(1 + (:I - 1) / 20)); I = I + 1; END")
                  .arg(kProdutos));
        // Adjustments of the screen, real and fiscal.
        bloco(QStringLiteral("WHILE (I <= 20000) DO BEGIN INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, "
                             "QTD_A, QTD_F) VALUES (40000 + :I, 1 + MOD(:I * 17, %1), DATE '2025-09-01', "
                             "IIF(MOD(:I, 2) = 0, 'E', 'S'), IIF(MOD(:I, 3) = 0, 0, 2), IIF(MOD(:I, 3) = 0, 2, 0)); "
                             "I = I + 1; END")
                  .arg(kProdutos));
        // Consumer receipts of a year (10,000 of ten items) and NF-e (1,000 of five items).
        bloco(QStringLiteral("WHILE (I <= 10000) DO BEGIN INSERT INTO NFCE_MASTER (CODIGO, SITUACAO) VALUES (:I, "
                             "IIF(MOD(:I, 30) = 0, 'C', 'T')); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 100000) DO BEGIN INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) "
                             "VALUES (:I, 1 + (:I - 1) / 10, 1 + MOD(:I * 7919, %1), 1); I = I + 1; END")
                  .arg(kProdutos));
        bloco(QStringLiteral("WHILE (I <= 1000) DO BEGIN INSERT INTO NFE_MASTER (CODIGO, SITUACAO, MOVIMENTO) VALUES "
                             "(:I, IIF(MOD(:I, 25) = 0, '3', '2'), IIF(MOD(:I, 10) = 0, 'E', 'S')); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 5000) DO BEGIN INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD, "
                             "GERA_ES, CFOP) VALUES (:I, 1 + (:I - 1) / 5, 1 + MOD(:I * 101, %1), 3, 'S', "
                             "IIF(MOD(1 + (:I - 1) / 5, 10) = 0, '1102', '5102')); I = I + 1; END")
                  .arg(kProdutos));
        // Sales returns.
        bloco(QStringLiteral("WHILE (I <= 2000) DO BEGIN INSERT INTO DEVOLUCAO_MASTER (CODIGO, SITUACAO) VALUES (:I, "
                             "IIF(MOD(:I, 10) = 0, 'C', 'F')); INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, "
                             "FK_PRODUTO, QTD) VALUES (:I, :I, 1 + MOD(:I * 53, %1), 1); I = I + 1; END")
                  .arg(kProdutos));
    }
};

Loja& loja()
{
    static Loja l;
    return l;
}

void BM_PreviaReconstrucao(benchmark::State& state)
{
    TDados& d = *loja().dados;
    const TSaldoEstoque saldo = state.range(0) == 0 ? TSaldoEstoque::Real : TSaldoEstoque::Fiscal;
    TLivroEstoque livro(d);
    int produtos = 0;
    for (auto _ : state) {
        produtos = livro.Previa(saldo).produtos;
        d.Commit();
    }
    state.counters["produtos"] = produtos;
}
BENCHMARK(BM_PreviaReconstrucao)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Divergencias(benchmark::State& state)
{
    TDados& d = *loja().dados;
    TLivroEstoque livro(d);
    size_t produtos = 0;
    for (auto _ : state) {
        produtos = livro.Divergencias(true).size();
        d.Commit();
    }
    state.counters["produtos"] = double(produtos);
}
BENCHMARK(BM_Divergencias)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
