// The sale return reports over a year of a shop with 200,000 sale lines: 2,000 products, 20,000
// finished sales of ten items in 2025, 3,000 returns of two items each (open, finished and
// cancelled) and 1,500 customers with credit rows, in an embedded throwaway database.
//   BM_Lista                 the return list (TListaDevolucoes::Filtrar) over the whole year
//   BM_RelatorioPeriodo      "Devoluções de Venda no Período" built and written as HTML
//   BM_RelatorioTaxa         "Taxa de Devolução por Produto" built and written as HTML
//   BM_RelatorioCreditos     "Créditos de Clientes em Aberto" built and written as HTML
// The goal: each report written within 2 s.
#include "backoffice/vendas/ListaDevolucoes.h"
#include "common/dados/Dados.h"
#include "common/relatorios/RelatorioHtml.h"
#include "tests/support/db/BancoTeste.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// Seeds one database on first use and times reads against it. Loja copies the model database,
// fills it with loops whose values all derive from the loop counter, so every run meets the same
// data, and then opens company 1. The benchmarks fetch it through loja() ahead of their timed
// loops, which keeps the seeding out of the figures, and commit at the end of each pass. The three
// reports share one template that takes the report function as its argument.
struct Loja
{
    // Declared before dados so that it is destroyed after it: the connection goes first, then the
    // folder holding the database file.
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
        const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("devolucoes.fdb"));
        QString erro;
        dados = testsupport::ConectarBanco(arquivo, &erro);
        if (!dados) throw std::runtime_error(erro.toStdString());
        dados->Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')"));
        dados->Executa(QStringLiteral("INSERT INTO USUARIOS (CODIGO, LOGIN) VALUES (1, 'CAIXA')"));
        bloco(QStringLiteral("WHILE (I <= 1500) DO BEGIN INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (:I, "
                             "'CLIENTE ' || :I); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 2000) DO BEGIN INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, "
                             "QTD_ATUAL, ESTOQUE_AVARIADO, PR_CUSTO) VALUES (:I, 'PRODUTO ' || :I, 1, 10, "
                             "MOD(:I, 7), 2.5); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 20000) DO BEGIN INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, "
                             "DATA_EMISSAO, ID_CLIENTE) VALUES (:I, 1, IIF(MOD(:I, 40) = 0, 'C', 'F'), "
                             "DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'), 1 + MOD(:I, 1500)); I = I + 1; END"));
        // Integer division groups the lines by ten: I = 10 gives sale 1 item 10, I = 11 gives sale
        // 2 item 1. 7919 shares no factor with 2000, so the products are scattered yet each gets
        // exactly 100 lines.
        bloco(QStringLiteral("WHILE (I <= 200000) DO BEGIN INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, "
                             "ID_PRODUTO, QTD, VALOR_ITEM, TOTAL, QTD_DEVOLVIDA) VALUES (:I, 1 + (:I - 1) / 10, "
                             "1 + MOD(:I - 1, 10), 1 + MOD(:I * 7919, 2000), 2, 5, 10, 0); I = I + 1; END"));
        bloco(QStringLiteral("WHILE (I <= 3000) DO BEGIN INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, FK_CLIENTE, "
                             "FKEMPRESA, DATA, SITUACAO, TIPO_DEVOLUCAO, TOTAL, FK_USUARIO_FINALIZACAO) VALUES (:I, "
                             ":I * 6, 1 + MOD(:I * 6, 1500), 1, DATEADD(MOD(:I * 6, 365) DAY TO DATE '2025-01-01'), "
                             "IIF(MOD(:I, 10) = 0, 'C', IIF(MOD(:I, 10) = 1, 'A', 'F')), 'GERA CREDITO', 10, 1); "
                             "INSERT INTO DEVOLUCAO_DETALHE (CODIGO, FK_DEVOLUCAO, ITEM, FK_PRODUTO, FK_DEVOLUCAO_ITEM, "
                             "QTD, QTD_VENDIDA, PRECO, TOTAL) SELECT :I * 2 - 1 + (ITEM - 1), :I, ITEM, ID_PRODUTO, "
                             "CODIGO, 1, 2, 5, 5 FROM VENDAS_DETALHE WHERE FKVENDA = :I * 6 AND ITEM <= 2; "
                             "I = I + 1; END"));
        // Each client gets four rows, all of one type because 1500 is a multiple of 3: client 1
        // has only 'U', client 2 only 'G'.
        bloco(QStringLiteral("WHILE (I <= 6000) DO BEGIN INSERT INTO CLIENTE_CREDITO (CODIGO, FK_CLIENTE, FKEMPRESA, "
                             "DATA, TIPO, VALOR) VALUES (:I, 1 + MOD(:I, 1500), 1, DATEADD(MOD(:I, 365) DAY TO DATE "
                             "'2025-01-01'), IIF(MOD(:I, 3) = 0, 'U', 'G'), 10); I = I + 1; END"));
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
    }
};

Loja& loja()
{
    // Built on the first call. If the constructor throws, the next call tries again.
    static Loja l;
    return l;
}

const QDate kDe(2025, 1, 1);
const QDate kAte(2025, 12, 31);

void BM_Lista(benchmark::State& state)
{
    TDados& d = *loja().dados;
    TListaDevolucoes l(d);
    l.de = kDe;
    l.ate = kAte;
    for (auto _ : state) {
        l.Filtrar({});
        d.Commit();
    }
    state.counters["linhas"] = l.Linhas().size();
}
BENCHMARK(BM_Lista)->Unit(benchmark::kMillisecond)->Iterations(5);

template <int (*Montar)(TDados&, TRelatorioHtml&, const QDate&, const QDate&)>
void BM_Relatorio(benchmark::State& state)
{
    TDados& d = *loja().dados;
    int linhas = 0;
    for (auto _ : state) {
        TRelatorioHtml r(d, {});
        linhas = Montar(d, r, kDe, kAte);
        // SkipWithError marks the run as failed but does not leave the loop, so the commit below
        // still ends the pass.
        if (r.GerarArquivo().isEmpty()) state.SkipWithError("relatorio nao gravado");
        d.Commit();
    }
    state.counters["linhas"] = linhas;
}

// Gives the credit report, which has no period, the signature that BM_Relatorio expects; both
// dates are ignored.
int creditos(TDados& d, TRelatorioHtml& r, const QDate&, const QDate&)
{
    return TRelatoriosDevolucao::CreditosEmAberto(d, r);
}

BENCHMARK(BM_Relatorio<&TRelatoriosDevolucao::Periodo>)->Name("BM_RelatorioPeriodo")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Relatorio<&TRelatoriosDevolucao::TaxaPorProduto>)->Name("BM_RelatorioTaxa")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Relatorio<&creditos>)->Name("BM_RelatorioCreditos")->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
