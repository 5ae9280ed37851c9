// Reading NF-e XML back into the document model:
//   BM_LerNFCe10Itens   a ten-item NFC-e text read into a new TNFe; counter "docs_s" per core
//   BM_LerNFe990Itens   an NF-e with the layout's largest number of items (990)
//   BM_LerEscreverNFCe10Itens, BM_LerEscreverNFe990Itens
//                       the same texts read and written back as they came, as an import that
//                       keeps an outside document does
#include "fiscal/nfe/reader/FiscNFeXmlReader.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

// The text of the Simples Nacional NFC-e with its first item repeated up to `itens` items.
QString texto(int itens)
{
    auto nfe = nfefixtures::Criar(nfefixtures::NFCeSimplesDinheiroPix);
    while (nfe->Det.Count() < itens) {
        auto& d = nfe->Det.New();
        d.Assign(nfe->Det[0]);
        d.Prod.nItem = nfe->Det.Count();
    }
    nfefixtures::Totalizar(*nfe);
    TNFeXmlWriter w(*nfe);
    w.GerarXml();
    return w.Xml();
}

// Reads the text of `itens` items, and writes it back when asked.
void ler(benchmark::State& state, int itens, bool escreverDeVolta = false)
{
    const QString xml = texto(itens);
    for (auto _ : state) {
        TNFe nfe;
        TNFeXmlReader r(&nfe);
        r.Arquivo = xml;
        r.LerXml();
        if (nfe.Det.Count() != itens) throw std::runtime_error("itens lidos");
        benchmark::DoNotOptimize(nfe.Total.ICMSTot.vNF);
        if (!escreverDeVolta) continue;
        TNFeXmlWriter w(nfe);
        w.GerarXml();
        if (w.Xml().size() < xml.size() / 2) throw std::runtime_error("texto escrito");
        benchmark::DoNotOptimize(w.Xml().size());
    }
    state.counters["docs_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LerNFCe10Itens(benchmark::State& state)
{
    ler(state, 10);
}
void BM_LerNFe990Itens(benchmark::State& state)
{
    ler(state, 990);
}
void BM_LerEscreverNFCe10Itens(benchmark::State& state)
{
    ler(state, 10, true);
}
void BM_LerEscreverNFe990Itens(benchmark::State& state)
{
    ler(state, 990, true);
}

} // namespace

BENCHMARK(BM_LerNFCe10Itens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LerNFe990Itens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LerEscreverNFCe10Itens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LerEscreverNFe990Itens)->Unit(benchmark::kMillisecond);
