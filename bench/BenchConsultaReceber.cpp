// The receivables browser of a busy shop: 150,000 receivables of one company (and 15,000 of a second
// one) over three years, 1,500 customers, a third of them settled, in an embedded throwaway database.
//   BM_ClientePeriodo  one customer's receivables due in a period of three months ("Vencimento"),
//                      with the totals, from the filter's start to the list handed back on the
//                      application's thread by the worker (its own connection). "mediana_ms" is the
//                      median; the aim is under 250 ms.
//   BM_ClienteMesmaConexao  the same filter on the program's own connection, for comparison.
//   BM_Digitacao       20 characters typed into the search (sorted by "Histórico", every customer),
//                      one filter per character 15 ms apart with the browser's pause after a letter:
//                      "entregues" lists reaching the grid per typing (the aim: 1), "concluidas"
//                      filters that read their rows to the end (the aim: at most 1) and "ultimo_ms"
//                      from the last character to its list (the pause included).
#include "backoffice/finance/receber/ConsultaReceber.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kTitulos = 150000;
constexpr int kClientes = 1500;
constexpr int kPausa = 150; // the browser's pause after a typed letter (TfrmConsReceber::kPausaDigitacao)

struct TLoja
{
    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;
};

TLoja* loja = nullptr;

TLoja& Loja()
{
    if (!loja) loja = [] {
        auto* l = new TLoja;
        const QString arquivo = testsupport::CopiaDoModelo(l->pasta.path(), QStringLiteral("receber.fdb"));
        l->dados = std::make_unique<TDados>(nullptr, testsupport::binDir());
        TDados& d = *l->dados;
        ConfigBanco cfg;
        cfg.usuario = QStringLiteral("SYSDBA");
        cfg.senha = QStringLiteral("x");
        cfg.caminho = arquivo;
        QString erro;
        if (!d.Conectar(cfg, &erro)) throw std::runtime_error(erro.toStdString());
        for (const char* t : {"CRECEBER", "EMPRESA"}) d.Executa(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        d.Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')"));
        d.Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (2, 'OUTRA')"));
        d.Executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                 "INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, CLI) VALUES (100000 + :I, "
                                 "'CLIENTE ' || :I, '000.000.' || :I, 'S'); I = I + 1; END END")
                      .arg(kClientes));
        // Issued over 2024-2026, due up to two months later; every third settled.
        d.Executa(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, DTVENCIMENTO, HISTORICO, VALOR, DESCONTO, JUROS, "
                "VRECEBIDO, VL_RESTANTE, SITUACAO, TIPO, FKEMPRESA, FLAG) VALUES (:I, "
                "DATEADD(MOD(:I * 7919, 1096) DAY TO DATE '2024-01-01'), 100001 + MOD(:I, %2), 'D' || :I, "
                "DATEADD(MOD(:I * 7919, 1096) + MOD(:I, 60) DAY TO DATE '2024-01-01'), 'HISTORICO ' || :I, "
                "MOD(:I, 1000) + 0.25, 0, 0, IIF(MOD(:I, 3) = 0, MOD(:I, 1000) + 0.25, 0), "
                "IIF(MOD(:I, 3) = 0, 0, MOD(:I, 1000) + 0.25), IIF(MOD(:I, 3) = 0, 'T', 'A'), 'T', "
                "IIF(MOD(:I, 11) = 0, 2, 1), 'N'); I = I + 1; END END")
                .arg(kTitulos * 11 / 10)
                .arg(kClientes));
        d.Commit();
        d.idEmpresa = 1;
        d.idUsuario = 1;
        d.AbreEmpresa();
        // The database goes with the run, while the application still stands.
        qAddPostRoutine([] {
            delete loja;
            loja = nullptr;
        });
        return l;
    }();
    return *loja;
}

TFiltroReceber FiltroCliente(TConsultaReceber& c, int n)
{
    TFiltroReceber f = c.FiltroInicial();
    f.cliente = 100001 + n % kClientes;
    f.coluna = TConsultaReceber::Vencimento;
    f.inicio = QStringLiteral("01/03/2025");
    f.fim = QStringLiteral("31/05/2025");
    return f;
}

void Medianas(benchmark::State& state, std::vector<double>& tempos, size_t linhas)
{
    if (tempos.empty()) return;
    std::sort(tempos.begin(), tempos.end());
    state.counters["mediana_ms"] = tempos[tempos.size() / 2];
    state.counters["p95_ms"] = tempos[std::min(tempos.size() - 1, tempos.size() * 95 / 100)];
    state.counters["linhas_por_filtro"] = double(linhas) / double(tempos.size());
}

void BM_ClientePeriodo(benchmark::State& state)
{
    TServico<TAmbiente>::Troca relogio(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 6, 1), QTime(10, 0))));
    TConsultaReceber c(*Loja().dados);
    std::vector<double> tempos;
    size_t linhas = 0;
    int n = 0;
    for (auto _ : state) {
        const TFiltroReceber f = FiltroCliente(c, n++ * 37);
        const auto inicio = std::chrono::steady_clock::now();
        bool chegou = false;
        QString falha;
        c.FiltrarEmSegundoPlano(f, [&](TListaReceber l, const QString& erro) {
            falha = erro;
            linhas += l.linhas.size();
            benchmark::DoNotOptimize(l.totalReceber);
            chegou = true;
        });
        while (!chegou) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        tempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
        if (!falha.isEmpty()) throw std::runtime_error(falha.toStdString());
    }
    Medianas(state, tempos, linhas);
}
BENCHMARK(BM_ClientePeriodo)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ClienteMesmaConexao(benchmark::State& state)
{
    TServico<TAmbiente>::Troca relogio(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 6, 1), QTime(10, 0))));
    TConsultaReceber c(*Loja().dados);
    std::vector<double> tempos;
    size_t linhas = 0;
    int n = 0;
    for (auto _ : state) {
        const TFiltroReceber f = FiltroCliente(c, n++ * 37);
        const auto inicio = std::chrono::steady_clock::now();
        const TListaReceber l = c.Filtrar(f);
        tempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
        linhas += l.linhas.size();
        benchmark::DoNotOptimize(l.totalReceber);
    }
    Medianas(state, tempos, linhas);
}
BENCHMARK(BM_ClienteMesmaConexao)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Digitacao(benchmark::State& state)
{
    TServico<TAmbiente>::Troca relogio(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 6, 1), QTime(10, 0))));
    const QString texto = QStringLiteral("HISTORICO 1234567890"); // 20 characters
    double entregues = 0, concluidas = 0;
    std::vector<double> ultimos;
    int digitacoes = 0;
    for (auto _ : state) {
        TConsultaReceber c(*Loja().dados);
        TFiltroReceber f = c.FiltroInicial();
        f.coluna = TConsultaReceber::Historico;
        int chegaram = 0;
        QElapsedTimer relogioUltimo;
        double ultimo = 0;
        for (int n = 1; n <= texto.size(); ++n) {
            f.pesquisa = texto.left(n);
            if (n == texto.size()) relogioUltimo.start();
            c.FiltrarEmSegundoPlano(
                f,
                [&](TListaReceber l, const QString&) {
                    ++chegaram;
                    ultimo = double(relogioUltimo.nsecsElapsed()) / 1e6;
                    benchmark::DoNotOptimize(l.linhas.size());
                },
                kPausa);
            // The typist's pace: the screen keeps handling events between two characters.
            QElapsedTimer pausa;
            pausa.start();
            while (n < texto.size() && pausa.elapsed() < 15) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        if (!c.AguardarFiltro(60000)) throw std::runtime_error("filtro sem resposta");
        c.EncerrarFiltros();
        entregues += chegaram;
        concluidas += double(c.FiltrosConcluidos());
        ultimos.push_back(ultimo);
        ++digitacoes;
    }
    if (digitacoes > 0) {
        state.counters["entregues"] = entregues / digitacoes;
        state.counters["concluidas"] = concluidas / digitacoes;
        std::sort(ultimos.begin(), ultimos.end());
        state.counters["ultimo_ms"] = ultimos[ultimos.size() / 2];
    }
}
BENCHMARK(BM_Digitacao)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
