// Start-up of the back office against a bare Qt window opening the same database:
//   BM_InicioJanelaNua   bench_janela_nua: QApplication, the database opened, a window shown,
//                        the loop left at once
//   BM_InicioZorovezida  zorovezida on an up-to-date database, leaving its loop at once
// Both are whole processes (start, loop reached, end), offscreen.
#include "common/ui/InstanciaUnica.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& Pasta()
{
    static QTemporaryDir pasta;
    return pasta;
}

void BM_InicioJanelaNua(benchmark::State& state)
{
    const QString banco = testsupport::CopiaDoModelo(Pasta().path(), QStringLiteral("nua.fdb"));
    for (auto _ : state) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(testsupport::binDir() + QStringLiteral("/bench_janela_nua"), {banco});
        p.waitForFinished(60000);
        if (p.exitCode() != 0) state.SkipWithError(p.readAllStandardError().constData());
    }
}
BENCHMARK(BM_InicioJanelaNua)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_InicioZorovezida(benchmark::State& state)
{
    const QString banco = testsupport::CopiaDoModelo(Pasta().path(), QStringLiteral("zorovezida.fdb"));
    testsupport::ProgramaIsolado p(QStringLiteral("zorovezida"), banco);
    // FISC_BENCH_ZOROVEZIDA: another build of the program to measure (an earlier one, say).
    const QString outro = qEnvironmentVariable("FISC_BENCH_ZOROVEZIDA");
    if (!outro.isEmpty()) {
        QFile::remove(p.exe);
        QFile::copy(outro, p.exe);
    }
    p.sairAposMs = 1;
    p.Rodar(); // first start: anything left to record is done outside the measure
    for (auto _ : state) {
        QString saida;
        // The model database holds no company: the back office ends, after its whole start, with the
        // exit code that says so (earlier builds ended with 0 on the same road).
        const int codigo = p.Rodar({}, &saida);
        if (codigo != 0 && codigo != SaidaSemEmpresa) state.SkipWithError(saida.toUtf8().constData());
    }
}
BENCHMARK(BM_InicioZorovezida)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
