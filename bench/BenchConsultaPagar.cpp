// The payables list of a busy shop:
//   BM_Atrasadas   the tab "Atrasadas" of "Contas Pagar" (late and not settled, every supplier, no
//                  period) with its totals, on 100,000 payables of one company (and 10,000 of a
//                  second one) over two years, 300 suppliers, a third of them settled, in an
//                  embedded throwaway database. "mediana_ms" is the median filter; the aim is under
//                  200 ms.
#include "backoffice/finance/pagar/ConsultaPagar.h"
#include "common/base/Ambiente.h"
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

constexpr int kTitulos = 100000;

void BM_Atrasadas(benchmark::State& state)
{
    TServico<TAmbiente>::Troca relogio(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 1, 1), QTime(10, 0))));
    QTemporaryDir pasta;
    const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("pagar.fdb"));
    TDados d(nullptr, testsupport::binDir());
    ConfigBanco cfg;
    cfg.usuario = QStringLiteral("SYSDBA");
    cfg.senha = QStringLiteral("x");
    cfg.caminho = arquivo;
    QString erro;
    if (!d.Conectar(cfg, &erro)) throw std::runtime_error(erro.toStdString());
    for (const char* t : {"CPAGAR", "EMPRESA"}) d.Executa(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    d.Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')"));
    d.Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (2, 'OUTRA')"));
    d.Executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 300) DO BEGIN "
                             "INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, FORN, CLI) VALUES (100000 + :I, "
                             "'FORNECEDOR ' || :I, '00.000.000/0001-' || :I, 'S', 'N'); I = I + 1; END END"));
    // Due dates over 2025 and 2026 (a year late, a year ahead of the clock); every third settled.
    d.Executa(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO CPAGAR (CODIGO, DATA, FKFORNECE, DOC, DTVENCIMENTO, HISTORICO, VALOR, DESCONTO, JUROS, VLPAGO, "
            "VL_RESTANTE, SITUACAO, FKEMPRESA, FLAG) VALUES (:I, DATEADD(MOD(:I * 7919, 700) DAY TO DATE '2024-12-01'), "
            "100001 + MOD(:I, 300), 'NF ' || :I, DATEADD(MOD(:I * 7919, 730) DAY TO DATE '2025-01-01'), "
            "'HISTORICO ' || :I, MOD(:I, 1000) + 0.25, 0, 0, IIF(MOD(:I, 3) = 0, MOD(:I, 1000) + 0.25, 0), "
            "IIF(MOD(:I, 3) = 0, 0, MOD(:I, 1000) + 0.25), IIF(MOD(:I, 3) = 0, 'T', 'A'), IIF(MOD(:I, 11) = 0, 2, 1), "
            "'N'); I = I + 1; END END")
            .arg(kTitulos * 11 / 10));
    d.Commit();
    d.Executa(QStringLiteral("SET STATISTICS INDEX IDX_CPAGAR_EMPRESA_VENC"));
    d.Commit();
    d.idEmpresa = 1;
    d.AbreEmpresa();

    TConsultaPagar c(d);
    c.informarPeriodo = false;
    c.aba = TConsultaPagar::Atrasadas;
    std::vector<double> tempos;
    size_t linhas = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        const TListaPagar l = c.Filtrar();
        tempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
        linhas += l.linhas.size();
        benchmark::DoNotOptimize(l.saldo);
    }
    if (!tempos.empty()) {
        std::sort(tempos.begin(), tempos.end());
        state.counters["mediana_ms"] = tempos[tempos.size() / 2];
        state.counters["p95_ms"] = tempos[std::min(tempos.size() - 1, tempos.size() * 95 / 100)];
        state.counters["linhas_por_filtro"] = double(linhas) / double(tempos.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Atrasadas)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
