// The roll DANFCe of an NFC-e on the band-report layer, what the checkout waits on after the
// authorisation:
//   BM_DANFCe20ItensImagens  a 20-item receipt (the simple-regime fixture with its items
//                            repeated, two-line items, QR code beside) laid out and drawn as page
//                            images at the thermal printer's 203 dpi; the goal is a median of
//                            60 ms
//   BM_DANFCe20ItensPreparar the layout alone (pages prepared, nothing drawn)
// The fonts are loaded before the first run (a program loads them once).
#include "fiscal/print/FiscNFeDANFCeFortes.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<TNFe> cupom20Itens()
{
    auto n = nfefixtures::Criar(nfefixtures::NFCeSimplesDinheiroPix);
    const TDetCollectionItem primeiro = n->Det.Items(0);
    while (n->Det.Count() < 20) {
        auto& d = n->Det.New();
        d.Assign(primeiro);
        d.Prod.nItem = n->Det.Count();
    }
    n->infNFe.ID = QStringLiteral("NFe35260511222333000181650010000010011000010018");
    n->infNFeSupl.qrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
                                          "35260511222333000181650010000010011000010018|2|2|1|"
                                          "3A8F1B2C4D5E6F708192A3B4C5D6E7F801234567");
    n->procNFe.cStat = 100;
    n->procNFe.nProt = QStringLiteral("135260000012345");
    n->procNFe.dhRecbto = n->Ide.dEmi.addSecs(5);
    return n;
}

// The printer as the NF-e data module sets it for a graphic roll.
void configurar(TFiscNFeDANFCeFortes& d)
{
    d.MargemSuperior = d.MargemInferior = 5;
    d.MargemEsquerda = d.MargemDireita = 4;
    d.ImprimeNomeFantasia = d.ImprimeQRCodeLateral = d.ImprimeLogoLateral = true;
    d.SetImprimeEmDuasLinhas(true);
    d.FormularioContinuo = true;
    d.FonteLinhaItem = TRLFonte::EmPixels(QStringLiteral("Lucida Console"), 9);
}

void BM_DANFCe20ItensImagens(benchmark::State& state)
{
    auto n = cupom20Itens();
    TFiscNFeDANFCeFortes danfe;
    configurar(danfe);
    int altura = 0;
    for (auto _ : state) {
        const TRLDocumento d = danfe.Preparar(*n);
        for (int p = 0; p < d.QuantidadePaginas(); ++p) {
            const QImage img = d.Imagem(p, 203);
            altura = img.height();
            benchmark::DoNotOptimize(img.constBits());
        }
    }
    state.counters["altura_px"] = altura;
}
BENCHMARK(BM_DANFCe20ItensImagens)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_DANFCe20ItensPreparar(benchmark::State& state)
{
    auto n = cupom20Itens();
    TFiscNFeDANFCeFortes danfe;
    configurar(danfe);
    for (auto _ : state) {
        const TRLDocumento d = danfe.Preparar(*n);
        benchmark::DoNotOptimize(d.QuantidadePaginas());
    }
}
BENCHMARK(BM_DANFCe20ItensPreparar)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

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
