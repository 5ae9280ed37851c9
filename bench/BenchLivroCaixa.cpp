// The cash book of a busy shop:
//   BM_RecarregarMes   one month of "Livro Caixa": the list with its joins, the balance before the
//                      month, the month's totals and the summary by kind of payment method, on a
//                      company with 200,000 cash-book rows over two years (and 20,000 rows of a
//                      second company) in an embedded throwaway database. "mediana_ms" is the
//                      median reload; the aim is under 300 ms.
#include "backoffice/finance/caixa/LivroCaixa.h"
#include "common/dados/Dados.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kLinhas = 200000;

void BM_RecarregarMes(benchmark::State& state)
{
    QTemporaryDir pasta;
    const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("caixa.fdb"));
    TDados d(nullptr, testsupport::binDir());
    ConfigBanco cfg;
    cfg.usuario = QStringLiteral("SYSDBA");
    cfg.senha = QStringLiteral("x");
    cfg.caminho = arquivo;
    QString erro;
    if (!d.Conectar(cfg, &erro)) throw std::runtime_error(erro.toStdString());

    for (const char* t : {"CAIXA", "CONTAS", "PLANO", "FORMA_PAGAMENTO", "EMPRESA"})
        d.Executa(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    d.Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')"));
    d.Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (2, 'OUTRA')"));
    for (int c = 1; c <= 6; ++c)
        d.Executa(
            QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, EMPRESA) VALUES (?, ?, ?, 'S', 1)"),
            {c, QStringLiteral("CONTA %1").arg(c), c == 6 ? QStringLiteral("S") : QStringLiteral("B")});
    for (int p = 1; p <= 20; ++p)
        d.Executa(QStringLiteral("INSERT INTO PLANO (CODIGO, DESCRICAO, DC) VALUES (?, ?, ?)"),
                  {p, QStringLiteral("PLANO %1").arg(p), p % 2 ? QStringLiteral("C") : QStringLiteral("D")});
    const char* tipos = "DQFXCEBRT";
    for (int f = 1; f <= 9; ++f)
        d.Executa(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (?, ?, ?)"),
                  {f, QStringLiteral("FORMA %1").arg(f), QString(QLatin1Char(tipos[f - 1]))});
    // Two years, 1 Jan 2025 to 31 Dec 2026, spread evenly; every fifth row an exit.
    d.Executa(
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO CAIXA (CODIGO, EMPRESA, EMISSAO, DOC, HISTORICO, ENTRADA, SAIDA, FKPLANO, FKCONTA, "
                       "FPG, TIPO_MOVIMENTO, FKVENDA) VALUES (:I, IIF(MOD(:I, 11) = 0, 2, 1), "
                       "DATEADD(MOD(:I * 7919, 730) DAY TO DATE '2025-01-01'), 'DOC' || :I, 'HISTORICO ' || :I, "
                       "IIF(MOD(:I, 5) = 0, 0, MOD(:I, 1000) + 0.25), IIF(MOD(:I, 5) = 0, MOD(:I, 300) + 0.5, 0), "
                       "1 + MOD(:I, 20), 1 + MOD(:I, 5), 1 + MOD(:I, 9), 'RD', 0); I = I + 1; END END")
            .arg(kLinhas * 11 / 10));
    d.Commit();
    d.Executa(QStringLiteral("SET STATISTICS INDEX IDX_CAIXA_EMPRESA_EMISSAO"));
    d.Executa(QStringLiteral("SET STATISTICS INDEX IDX_CAIXA_FKCONTA"));
    d.Commit();
    d.idEmpresa = 1;
    d.AbreEmpresa();

    TLivroCaixa livro(d);
    livro.dataInicio = QStringLiteral("01/06/2026");
    livro.dataFim = QStringLiteral("30/06/2026");
    std::vector<double> tempos;
    int vez = 0;
    size_t linhas = 0;
    for (auto _ : state) {
        // Alternately every account and one account.
        livro.conta = (vez++ % 2) ? 2 : 0;
        const auto inicio = std::chrono::steady_clock::now();
        const TListaCaixa l = livro.Recarregar();
        const TResumoCaixa r = livro.Resumo();
        tempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
        linhas += l.linhas.size();
        benchmark::DoNotOptimize(r.diferenca);
    }
    if (!tempos.empty()) {
        std::sort(tempos.begin(), tempos.end());
        state.counters["mediana_ms"] = tempos[tempos.size() / 2];
        state.counters["p95_ms"] = tempos[std::min(tempos.size() - 1, tempos.size() * 95 / 100)];
        state.counters["linhas_por_recarga"] = double(linhas) / double(tempos.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecarregarMes)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
