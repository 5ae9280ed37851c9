// Start-up of the programs against a bare Qt window opening the same database:
//   BM_InicioJanelaNua            bench_janela_nua: QApplication, the database opened, a window
//                                 shown, the loop left at once
//   BM_InicioZorovezida           zorovezida on a shop's up-to-date database (a company, its
//                                 supervisor, this computer's register): its main window and
//                                 login reached, the loop left at once
//   BM_InicioTarnelo              tarnelo on the same database: its sale screen reached
//   BM_InicioIntercalado          the three above in turn in every iteration, so that a load that
//                                 comes and goes weighs on all alike: medians of each and
//                                 "razao_zorovezida", "razao_tarnelo" = program / bare window;
//                                 "*_pintura_ms" and "razao_pintura_*" the same from the start to
//                                 the moment of the first paint alone (each process writes it),
//                                 without the program's end (0 for a build that does not write it)
// All are whole processes, offscreen, that end once their first window has been painted
// (FISC_SAIR_NA_PRIMEIRA_PINTURA): start, first window on screen, end. A build given through
// FISC_BENCH_ZOROVEZIDA / FISC_BENCH_TARNELO that does not know that setting is ended 1 ms after
// its loop starts instead; with FISC_BENCH_PINTA=1 the builds given know it (an earlier build that
// already writes its first paint), and are measured to their first paint as this one.
#include "common/dados/Dados.h"
#include "common/dados/DadosDemonstracao.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

QTemporaryDir& Pasta()
{
    static QTemporaryDir pasta;
    return pasta;
}

// A copy of the model database with the demonstration rows: what a shop starts on every day.
QString BancoDaLoja(const QString& nome)
{
    const QString banco = testsupport::CopiaDoModelo(Pasta().path(), nome);
    QString erro;
    std::unique_ptr<TDados> d = testsupport::ConectarBanco(banco, &erro);
    if (!d) throw std::runtime_error(erro.toStdString());
    GravarDadosDemonstracao(*d, QStringLiteral("Sup3r#2026"));
    return banco;
}

// FISC_BENCH_<PROGRAMA>: another build of the program to measure (an earlier one, say).
void TrocarExecutavel(testsupport::ProgramaIsolado& p, const char* variavel)
{
    const QString outro = qEnvironmentVariable(variavel);
    if (outro.isEmpty()) return;
    QFile::remove(p.exe);
    QFile::copy(outro, p.exe);
}

qint64 AgoraUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Milliseconds from `inicioUs` to the moment of the first paint a process wrote ("primeira pintura:
// <microseconds>"); 0 when it wrote none.
double AtePintura(const QString& saida, qint64 inicioUs)
{
    static const QRegularExpression re(QStringLiteral("primeira pintura: (\\d+)"));
    const QRegularExpressionMatch m = re.match(saida);
    return m.hasMatch() ? double(m.captured(1).toLongLong() - inicioUs) / 1e3 : 0;
}

// One start of the bare window; false with the error text when it failed. `pinturaMs`: from the
// start to its first paint.
bool RodarJanelaNua(const QString& banco, QString* erro, double* pinturaMs = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("FISC_SAIR_NA_PRIMEIRA_PINTURA", "1");
    p.setProcessEnvironment(env);
    const qint64 inicio = AgoraUs();
    p.start(testsupport::binDir() + QStringLiteral("/bench_janela_nua"), {banco});
    p.waitForFinished(60000);
    const QString saida = QString::fromUtf8(p.readAllStandardError());
    if (pinturaMs) *pinturaMs = AtePintura(saida, inicio);
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    if (erro) *erro = saida;
    return false;
}

struct Programa
{
    std::unique_ptr<testsupport::ProgramaIsolado> p;
    int codigoEsperado = 0;

    Programa(const QString& nome, const QString& banco, const char* variavel, int codigo) : codigoEsperado(codigo)
    {
        p = std::make_unique<testsupport::ProgramaIsolado>(nome, banco);
        const bool outro = !qEnvironmentVariableIsEmpty(variavel);
        if (outro) TrocarExecutavel(*p, variavel);
        if (!outro || qEnvironmentVariableIntValue("FISC_BENCH_PINTA") > 0) {
            p->ambiente << QStringLiteral("FISC_SAIR_NA_PRIMEIRA_PINTURA=1");
            p->sairAposMs = 20000; // only if no window is ever painted
        } else {
            p->sairAposMs = 1;
        }
        p->Rodar(); // first start: anything left to record is done outside the measure
    }
    bool Rodar(QString* erro, double* pinturaMs = nullptr)
    {
        QString saida;
        const qint64 inicio = AgoraUs();
        const int codigo = p->Rodar({}, &saida);
        if (pinturaMs) *pinturaMs = AtePintura(saida, inicio);
        if (codigo == codigoEsperado) return true;
        if (erro) *erro = QStringLiteral("codigo %1: ").arg(codigo) + saida;
        return false;
    }
};

void BM_InicioJanelaNua(benchmark::State& state)
{
    const QString banco = BancoDaLoja(QStringLiteral("nua.fdb"));
    for (auto _ : state) {
        QString erro;
        if (!RodarJanelaNua(banco, &erro)) state.SkipWithError(erro.toUtf8().constData());
    }
}
BENCHMARK(BM_InicioJanelaNua)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_InicioZorovezida(benchmark::State& state)
{
    Programa p(QStringLiteral("zorovezida"), BancoDaLoja(QStringLiteral("zorovezida.fdb")), "FISC_BENCH_ZOROVEZIDA",
               0);
    for (auto _ : state) {
        QString erro;
        if (!p.Rodar(&erro)) state.SkipWithError(erro.toUtf8().constData());
    }
}
BENCHMARK(BM_InicioZorovezida)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_InicioTarnelo(benchmark::State& state)
{
    Programa p(QStringLiteral("tarnelo"), BancoDaLoja(QStringLiteral("tarnelo.fdb")), "FISC_BENCH_TARNELO", 0);
    for (auto _ : state) {
        QString erro;
        if (!p.Rodar(&erro)) state.SkipWithError(erro.toUtf8().constData());
    }
}
BENCHMARK(BM_InicioTarnelo)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

double Mediana(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_InicioIntercalado(benchmark::State& state)
{
    const QString bancoNua = BancoDaLoja(QStringLiteral("intercalado-nua.fdb"));
    Programa zorovezida(QStringLiteral("zorovezida"), BancoDaLoja(QStringLiteral("intercalado-zorovezida.fdb")),
                        "FISC_BENCH_ZOROVEZIDA", 0);
    Programa tarnelo(QStringLiteral("tarnelo"), BancoDaLoja(QStringLiteral("intercalado-tarnelo.fdb")),
                     "FISC_BENCH_TARNELO", 0);
    std::vector<double> nua, zv, tn, nuaPintura, zvPintura, tnPintura;
    QElapsedTimer t;
    for (auto _ : state) {
        QString erro;
        double pintura = 0;
        t.start();
        if (!RodarJanelaNua(bancoNua, &erro, &pintura)) state.SkipWithError(erro.toUtf8().constData());
        nua.push_back(double(t.nsecsElapsed()) / 1e6);
        nuaPintura.push_back(pintura);
        t.start();
        if (!zorovezida.Rodar(&erro, &pintura)) state.SkipWithError(erro.toUtf8().constData());
        zv.push_back(double(t.nsecsElapsed()) / 1e6);
        zvPintura.push_back(pintura);
        t.start();
        if (!tarnelo.Rodar(&erro, &pintura)) state.SkipWithError(erro.toUtf8().constData());
        tn.push_back(double(t.nsecsElapsed()) / 1e6);
        tnPintura.push_back(pintura);
    }
    const double np = Mediana(nuaPintura), zp = Mediana(zvPintura), rp = Mediana(tnPintura);
    state.counters["nua_pintura_ms"] = np;
    state.counters["zorovezida_pintura_ms"] = zp;
    state.counters["tarnelo_pintura_ms"] = rp;
    state.counters["razao_pintura_zorovezida"] = np > 0 ? zp / np : 0;
    state.counters["razao_pintura_tarnelo"] = np > 0 ? rp / np : 0;
    const double n = Mediana(nua), z = Mediana(zv), r = Mediana(tn);
    state.counters["nua_ms"] = n;
    state.counters["zorovezida_ms"] = z;
    state.counters["tarnelo_ms"] = r;
    state.counters["razao_zorovezida"] = n > 0 ? z / n : 0;
    state.counters["razao_tarnelo"] = n > 0 ? r / n : 0;
}
BENCHMARK(BM_InicioIntercalado)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);


} // namespace
