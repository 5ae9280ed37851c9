// The stock card of one product with a year of movements on a shop-sized database: 20,000 products,
// and product 1 with 20,000 listed movement rows across the card's sources (2,000 purchase items
// and their 2,000 mirror rows, 6,000 sale items and 2,000 components of sold kits, 1,000 NF-e and
// 4,000 NFC-e items, 5,000 manual entries, exits and losses) among about 180,000 rows of the other
// products, in an embedded throwaway database.
//   BM_ConsultaFicha/<tab>   one of the card's seven statements (TFichaEstoque::Sql) to its last row
//   BM_AbrirFicha            TFichaEstoque::AbrirQuerys: the seven lists and their totals
// The goal: the card opens within 1 s.
#include "backoffice/estoque/FichaEstoque.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kProdutos = 20000;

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
        const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("ficha.fdb"));
        QString erro;
        dados = testsupport::ConectarBanco(arquivo, &erro);
        if (!dados) throw std::runtime_error(erro.toStdString());
        dados->Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')"));
        dados->Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (1, 'CLIENTE')"));
        bloco(QStringLiteral("WHILE (I <= %1) DO BEGIN INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, QTD_ATUAL) "
                             "VALUES (:I, 'PRODUTO ' || :I, 1, 10); I = I + 1; END")
                  .arg(kProdutos));
        // Product p of row i: product 1 for one row in ten, the others spread over the rest.
        const QString p = QStringLiteral("IIF(MOD(:I, 10) = 0, 1, 2 + MOD(:I * 7919, %1))").arg(kProdutos - 1);
        // Sales: 6,000 of ten items (6,000 items of product 1), one in 50 cancelled; 2,000 kit
        // components of product 1.
        bloco(QStringLiteral("WHILE (I <= 6000) DO BEGIN INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, "
                             "DATA_EMISSAO, ID_CLIENTE) VALUES (:I, 1, IIF(MOD(:I, 50) = 0, 'C', 'F'), "
                             "DATEADD(:I / 17 DAY TO DATE '2025-01-01'), 1); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 60000) DO BEGIN INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, "
                             "ID_PRODUTO, QTD, VALOR_ITEM, TOTAL) VALUES (:I, 1 + (:I - 1) / 10, MOD(:I, 10), %1, 1, "
                             "5, 5); I = I + 1; END")
                  .arg(p));
        bloco(QStringLiteral("WHILE (I <= 20000) DO BEGIN INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, "
                             "ID_PRODUTO, QTD) VALUES (:I, :I * 3, %1, 2); I = I + 1; END")
                  .arg(p));
        // Purchases: 500 of 40 items (2,000 items of product 1), each item with its mirror row.
        bloco(QStringLiteral("WHILE (I <= 500) DO BEGIN INSERT INTO COMPRA (ID, EMPRESA, STATUS, EHFISCAL, DTENTRADA, "
                             "FORNECEDOR) VALUES (:I, 1, 'F', 'S', DATEADD(:I / 2 DAY TO DATE '2025-01-01'), 1); "
                             "I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 20000) DO BEGIN INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, FK_PRODUTO, QTD, "
                             "VL_UNITARIO, TOTAL) VALUES (:I, 1 + (:I - 1) / 40, %1, 12, 2, 24); "
                             "INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, QTD_F, TRANSACAO) "
                             "VALUES (:I, %1, DATE '2025-06-01', 'E', 12, 0, 'COMPRA ' || (1 + (:I - 1) / 40)); "
                             "I = I + 1; END")
                  .arg(p));
        // Manual rows: entries, exits and losses (5,000 of product 1).
        bloco(QStringLiteral(
                  "WHILE (I <= 50000) DO BEGIN INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, "
                  "QTD_A, QTD_F, TRANSACAO) VALUES (20000 + :I, %1, DATEADD(MOD(:I, 365) DAY TO DATE "
                  "'2025-01-01'), IIF(MOD(:I, 3) = 0, 'E', 'S'), 1, 0, IIF(MOD(:I, 3) = 1, 'PERDAS/DISCARTES', "
                  "'MANUAL')); I = I + 1; END")
                  .arg(p));
        // NFC-e: 4,000 of ten items; NF-e: 1,000 of ten items (4,000 and 1,000 items of product 1).
        bloco(QStringLiteral(
            "WHILE (I <= 4000) DO BEGIN INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, "
            "NUMERO, SITUACAO, DATA_EMISSAO, ID_CLIENTE) VALUES (:I, 1, '65', '1', :I, IIF(MOD(:I, 30) = 0, 'C', 'T'), DATEADD(:I / 11 "
            "DAY TO DATE '2025-01-01'), 1); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 40000) DO BEGIN INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, "
                             "PRECO, TOTAL) VALUES (:I, 1 + (:I - 1) / 10, %1, 1, 5, 5); I = I + 1; END")
                  .arg(p));
        bloco(QStringLiteral(
            "WHILE (I <= 1000) DO BEGIN INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, "
            "NUMERO, SITUACAO, MOVIMENTO, DATA_EMISSAO, ID_CLIENTE) VALUES (:I, 1, '55', '1', :I, IIF(MOD(:I, 25) = 0, '3', '2'), 'S', "
            "DATEADD(:I / 3 DAY TO DATE '2025-01-01'), 1); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 10000) DO BEGIN INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD, "
                             "PRECO, TOTAL, GERA_ES) VALUES (:I, 1 + (:I - 1) / 10, %1, 3, 5, 15, 'S'); I = I + 1; END")
                  .arg(p));
    }
};

Loja& loja()
{
    static Loja l;
    return l;
}

void BM_ConsultaFicha(benchmark::State& state)
{
    TDados& d = *loja().dados;
    const TAbaFicha aba = TAbaFicha(state.range(0));
    const QVariantList p = aba == TAbaFicha::SaidasTarnelo ? QVariantList{1, 1} : QVariantList{1};
    int linhas = 0;
    for (auto _ : state) {
        QSqlQuery q = d.Executa(TFichaEstoque::Sql(aba), p);
        linhas = 0;
        while (q.next()) ++linhas;
        d.Commit();
    }
    state.SetLabel(TFichaEstoque::Abas()[int(aba)].toStdString());
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_ConsultaFicha)->DenseRange(0, kAbasFicha - 1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AbrirFicha(benchmark::State& state)
{
    TDados& d = *loja().dados;
    TFichaEstoque f(d);
    size_t linhas = 0;
    for (auto _ : state) {
        f.AbrirQuerys(1);
        d.Commit();
        linhas = 0;
        for (int a = 0; a < kAbasFicha; ++a) linhas += f.Linhas(TAbaFicha(a)).size();
    }
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_AbrirFicha)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
