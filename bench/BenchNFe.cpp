// The NFC-e of a sale from the document model to a signed, schema-checked XML:
//   BM_NFCe10ItensEscreverAssinarValidar  a ten-item NFC-e written, signed (RSA-2048, SHA-1,
//                                         the test certificate; the writer's tree is handed
//                                         to the signer as the engine's NFC-e path does, not
//                                         read back or copied) and validated against the
//                                         official schema; counter "docs_s" per core
//   BM_NFCe10ItensAssinarVerificar        one facade signing the written NFC-e and checking the
//                                         signature it made (the check keeps the signing key)
//   BM_EscreverNFCe10Itens                the writing alone
//   BM_AssinaturaRSA2048                  a raw RSA-2048 signature with the same key, the
//                                         floor of the signing step
//   BM_AssinaturaContraRSA                the signing step as the engine runs it (the writer's
//                                         tree handed over) and its check, each beside a raw
//                                         RSA-2048 signature in the same iteration: medians of
//                                         each and "razao_assinar" = raw RSA / signing (1.0: the
//                                         signature costs nothing beyond its RSA step),
//                                         "razao_assinar_verificar" = raw RSA / (signing + check)
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "tests/support/TestPaths.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The Simples Nacional NFC-e with its first item repeated up to ten items.
std::unique_ptr<TNFe> nfce10Itens()
{
    auto nfe = nfefixtures::Criar(nfefixtures::NFCeSimplesDinheiroPix);
    while (nfe->Det.Count() < 10) {
        auto& d = nfe->Det.New();
        d.Assign(nfe->Det[0]);
        d.Prod.nItem = nfe->Det.Count();
    }
    nfefixtures::Totalizar(*nfe);
    nfe->pag.vTroco = Currency();
    nfe->pag[0].vPag = nfe->Total.ICMSTot.vNF - nfe->pag[1].vPag;
    return nfe;
}

const QString kSchema = QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/nfe_v4.00.xsd");

std::unique_ptr<TDFeSSL> assinador()
{
    auto ssl = testsupport::fachadaOpenSSL();
    ssl->SetSSLXmlSignLib(xsLibXml2);
    return ssl;
}

void BM_NFCe10ItensEscreverAssinarValidar(benchmark::State& state)
{
    auto ssl = assinador();
    auto modelo = nfce10Itens();
    for (auto _ : state) {
        TNFe nfe;
        nfe.Assign(*modelo);
        TNFeXmlWriter w(nfe);
        w.GerarXml();
        const QString assinado = ssl->Assinar(std::move(w.Document()), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        QString erro;
        if (!ssl->Validar(assinado, kSchema, erro)) throw std::runtime_error(erro.toStdString());
        benchmark::DoNotOptimize(assinado.size());
    }
    state.counters["docs_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NFCe10ItensEscreverAssinarValidar)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_NFCe10ItensAssinarVerificar(benchmark::State& state)
{
    auto ssl = assinador();
    auto nfe = nfce10Itens();
    TNFeXmlWriter w(*nfe);
    w.GerarXml();
    for (auto _ : state) {
        const QString assinado = ssl->Assinar(w.Document(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        QString erro;
        if (!ssl->VerificarAssinatura(assinado, erro, QStringLiteral("infNFe")))
            throw std::runtime_error(erro.toStdString());
    }
    state.counters["docs_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NFCe10ItensAssinarVerificar)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_EscreverNFCe10Itens(benchmark::State& state)
{
    auto modelo = nfce10Itens();
    for (auto _ : state) {
        TNFe nfe;
        nfe.Assign(*modelo);
        TNFeXmlWriter w(nfe);
        w.GerarXml();
        benchmark::DoNotOptimize(w.Xml().size());
    }
    state.counters["docs_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EscreverNFCe10Itens)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_AssinaturaRSA2048(benchmark::State& state)
{
    auto ssl = assinador();
    const QByteArray dados(600, 'x'); // about the size of a SignedInfo
    for (auto _ : state) benchmark::DoNotOptimize(ssl->CalcHash(dados, dgstSHA1, outBase64, true));
    state.counters["assinaturas_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AssinaturaRSA2048)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

double mediana(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Interleaved: a load that comes and goes weighs on the signature and on its yardstick alike.
void BM_AssinaturaContraRSA(benchmark::State& state)
{
    using Relogio = std::chrono::steady_clock;
    auto ssl = assinador();
    auto nfe = nfce10Itens();
    const QByteArray dados(600, 'x'); // about the size of a SignedInfo
    ssl->CalcHash(dados, dgstSHA1, outBase64, true);
    std::vector<double> assinar, verificar, rsa;
    for (auto _ : state) {
        state.PauseTiming();
        TNFeXmlWriter w(*nfe);
        w.GerarXml();
        state.ResumeTiming();
        const auto t0 = Relogio::now();
        const QString assinado = ssl->Assinar(std::move(w.Document()), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        const auto t1 = Relogio::now();
        QString erro;
        if (!ssl->VerificarAssinatura(assinado, erro, QStringLiteral("infNFe")))
            throw std::runtime_error(erro.toStdString());
        const auto t2 = Relogio::now();
        benchmark::DoNotOptimize(ssl->CalcHash(dados, dgstSHA1, outBase64, true));
        const auto t3 = Relogio::now();
        assinar.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        verificar.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        rsa.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    }
    const double a = mediana(assinar), v = mediana(verificar), r = mediana(rsa);
    state.counters["assinar_us"] = a;
    state.counters["verificar_us"] = v;
    state.counters["rsa_us"] = r;
    state.counters["razao_assinar"] = a > 0 ? r / a : 0;
    state.counters["razao_assinar_verificar"] = a + v > 0 ? r / (a + v) : 0;
}
BENCHMARK(BM_AssinaturaContraRSA)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
