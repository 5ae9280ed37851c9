// The A4 DANFE of an NF-e on the band-report layer, from the document model to PDF bytes:
//   BM_DANFe100ItensPDFEmMemoria  a 100-item note (the ST, transport and instalments fixture
//                                 with its item repeated) laid out in portrait and written as
//                                 PDF into a memory buffer; the goal is a median of 150 ms
//   BM_DANFe100ItensPreparar      the layout alone (pages prepared, nothing written)
// The fonts are loaded before the first run (a program loads them once).
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/print/FiscNFeDANFeRL.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QBuffer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<TNFe> nota100Itens()
{
    auto n = nfefixtures::Criar(nfefixtures::NFeICMSSTTransporteDuplicatasIPI);
    const TDetCollectionItem primeiro = n->Det.Items(0);
    while (n->Det.Count() < 100) {
        auto& d = n->Det.New();
        d.Assign(primeiro);
        d.Prod.nItem = n->Det.Count();
        d.Prod.cProd = QStringLiteral("TA%1").arg(d.Prod.nItem, 3, 10, QLatin1Char('0'));
    }
    nfefixtures::Totalizar(*n);
    n->infNFe.ID = QStringLiteral("NFe") + FiscDFeUtil::GerarChaveAcesso(n->Ide.cUF, n->Ide.dEmi, n->Emit.CNPJCPF,
                                                                         n->Ide.serie, n->Ide.nNF, 1, n->Ide.cNF, 55);
    n->procNFe.cStat = 100;
    n->procNFe.nProt = QStringLiteral("135260000123456");
    n->procNFe.dhRecbto = n->Ide.dEmi.addSecs(60);
    return n;
}

void BM_DANFe100ItensPDFEmMemoria(benchmark::State& state)
{
    auto n = nota100Itens();
    TFiscNFeDANFeRL danfe;
    danfe.MostraStatus = false;
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        danfe.ImprimirDANFEPDF(buffer, n.get());
        bytes = buffer.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_DANFe100ItensPDFEmMemoria)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_DANFe100ItensPreparar(benchmark::State& state)
{
    auto n = nota100Itens();
    TFiscNFeDANFeRL danfe;
    for (auto _ : state) {
        const TRLDocumento d = TfrlDANFeRL::Preparar(danfe.Layout(), danfe, *n, true);
        benchmark::DoNotOptimize(d.QuantidadePaginas());
    }
}
BENCHMARK(BM_DANFe100ItensPreparar)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RLFontes::Carregar();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
