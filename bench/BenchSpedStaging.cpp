// The SPED staging of a busy shop's month: 30,000 NFC-e (300 of them cancelled) with 90,000 items
// and 2,000 purchases with 6,000 items, over 3,000 products, 200 suppliers and 4 units, in an
// embedded throwaway database. One generation in the EFD ICMS/IPI screen's order: clearing,
// participants, units, products, purchases, own entry NF-e, NFC-e, exit NF-e, the C190
// consolidation and the inventory.
//   BM_Geracao  the whole generation; the aim is under 60 s. Counters give each step's seconds.
// FISC_BENCH_NFCE=<n> stages n receipts instead of 30,000 (a quicker look).
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "common/base/Ambiente.h"
#include "common/base/Servico.h"
#include "common/dados/Dados.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// The seed scripts spell the same month out as DATE '2026-11-01' + MOD(I, 30), which gives 1 to 30
// November, so all the seeded documents fall inside this period. Moving the period means changing
// those literals too.
const QDate kIni(2026, 11, 1);
const QDate kFim(2026, 11, 30);
constexpr int kItensPorNFCe = 3;
constexpr int kCompras = 2000;
constexpr int kItensPorCompra = 3;
constexpr int kProdutos = 3000;
constexpr int kFornecedores = 200;

// An unset, non-numeric or negative setting ends in the default, because Qt's reader gives 0 for
// what it cannot convert and only values above 0 are taken.
int Recibos()
{
    const int n = qEnvironmentVariableIntValue("FISC_BENCH_NFCE");
    return n > 0 ? n : 30000;
}

// Members are destroyed in reverse order, so the connection closes before the temporary folder
// holding its database file is removed.
struct TLoja
{
    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;
};

TLoja* loja = nullptr;

// Builds the shop on the first call and hands back the same one afterwards. The pointer is set
// only once the whole seeding has succeeded, so a failure that throws leaves it null.
TLoja& Loja()
{
    if (!loja)
        loja = [] {
            auto* l = new TLoja;
            QString erro;
            l->dados = testsupport::ConectarBanco(
                testsupport::CopiaDoModelo(l->pasta.path(), QStringLiteral("staging.fdb")), &erro);
            if (!l->dados) throw std::runtime_error(erro.toStdString());
            TDados& d = *l->dados;
            d.Executa(QStringLiteral("UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, ID_CIDADE, CRT) "
                                     "VALUES (1, 'LOJA', 'LOJA', 'SP', 3550308, 3) MATCHING (CODIGO)"));
            d.Executa(QStringLiteral(
                "INSERT INTO SPED_CONFIG (FK_EMPRESA, COD_REGIME_TRIBUTARIO, IND_CART) VALUES (1, 'R', 'N')"));
            for (const char* u : {"UN", "CX", "KG", "LT"})
                d.Executa(
                    QStringLiteral("UPDATE OR INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES (?, ?) MATCHING (CODIGO)"),
                    {QString::fromLatin1(u), QStringLiteral("UNIDADE ") + QLatin1String(u)});
            // The loop runs inside the engine as a single statement, which spares one round trip
            // per row. Supplier codes run from 1001 to 1200, the range the purchases draw from.
            d.Executa(
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                    "INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, CODMUN, ENDERECO) VALUES (1000 + :I, 'FORNECEDOR ' || :I, "
                    "LPAD(:I, 14, '0'), 'ISENTO', 3550308, 'RUA ' || :I); I = I + 1; END END")
                    .arg(kFornecedores));
            // Units and tax situations rotate with the code: product 6 gets 'KG' (6 mod 4 = 2) and
            // CST '60' (divisible by 3), product 7 gets 'LT' and '00'.
            d.Executa(
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                    "UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE, PR_CUSTO, CSTICMS, CSOSN, ALIQ_ICM, ORIGEM, "
                    "TIPO, NCM, EMPRESA, CODBARRA) VALUES (:I, 'PRODUTO ' || :I, DECODE(MOD(:I, 4), 0, 'UN', 1, 'CX', "
                    "2, 'KG', 'LT'), 2.5, IIF(MOD(:I, 3) = 0, '60', '00'), '102', 18, 0, '00-MERCADORIA', '22030000', 1, "
                    "'789' || LPAD(:I, 10, '0')) MATCHING (CODIGO); I = I + 1; END END")
                    .arg(kProdutos));
            // Purchase 1 goes to supplier 1002, is dated 2 November and has items 11, 12 and 13
            // over products 9, 10 and 11. Three lines of 10.00 with 1.80 of ICMS make the header's
            // 30 and 5.4, so those fixed totals depend on three items per purchase.
            d.Executa(
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
                    "INSERT INTO COMPRA (ID, FORNECEDOR, EMPRESA, MODELO, STATUS, EHFISCAL, SERIE, NR_NOTA, DTEMISSAO, DTENTRADA, "
                    "SUBTOTAL, TOTAL, BASE_ICM, TOTAL_ICM) VALUES (:I, 1001 + MOD(:I, %2), 1, '55', 'F', 'S', '1', :I, "
                    "DATE '2026-11-01' + MOD(:I, 30), DATE '2026-11-01' + MOD(:I, 30), 30, 30, 30, 5.4); "
                    "J = 1; WHILE (J <= %3) DO BEGIN "
                    "INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, ITEM, FK_PRODUTO, QTD, E_MEDIO, VL_ITEM, BASE_ICMS, ALIQ_ICMS, VL_ICMS, "
                    "CFOP, CST_ICM, CST_PIS) VALUES (:I * 10 + :J, :I, :J, 1 + MOD(:I * 7 + :J, %4), 2, 2, 10, 10, 18, 1.8, '1102', "
                    "'00', '01'); J = J + 1; END I = I + 1; END END")
                    .arg(kCompras)
                    .arg(kFornecedores)
                    .arg(kItensPorCompra)
                    .arg(kProdutos));
            d.Executa(
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
                    "INSERT INTO NFCE_MASTER (CODIGO, ID_CLIENTE, ID_EMITENTE, FKEMPRESA, MODELO, SERIE, NUMERO, SITUACAO, "
                    "DATA_EMISSAO, TOTAL, BASEICMS, TOTALICMS) VALUES (:I, 1, 1, 1, '65', '1', :I, IIF(MOD(:I, 100) = 0, 'C', 'T'), "
                    "DATE '2026-11-01' + MOD(:I, 30), 30, 30, 5.4); "
                    "J = 1; WHILE (J <= %2) DO BEGIN "
                    "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, UNIDADE, TOTAL, VDESCONTO, CFOP, CST, "
                    "ALIQ_ICMS, BASE_ICMS, VALOR_ICMS, CST_PIS, CST_COFINS) VALUES (:I * 10 + :J, :I, :J, 1 + MOD(:I * 13 + :J, %3), 1, "
                    "'UN', 10, IIF(MOD(:I, 7) = 0, 0.5, 0), IIF(MOD(:J, 3) = 0, '5405', '5102'), IIF(MOD(:J, 3) = 0, '60', '00'), "
                    "IIF(MOD(:J, 3) = 0, 0, IIF(MOD(:I, 2) = 0, 18, 12)), 10, IIF(MOD(:J, 3) = 0, 0, 1.8), '01', '01'); "
                    "J = J + 1; END I = I + 1; END END")
                    .arg(Recibos())
                    .arg(kItensPorNFCe)
                    .arg(kProdutos));
            d.Commit();
            d.idUsuario = 1;
            // The routine runs while the application object is being destroyed, so the connection
            // does not wait for static destruction, after Qt has gone. Qt takes a plain function
            // pointer here, hence a lambda without captures and a pointer at namespace level.
            qAddPostRoutine([] {
                delete loja;
                loja = nullptr;
            });
            return l;
        }();
    return *loja;
}

void BM_Geracao(benchmark::State& state)
{
    // The seeding happens here, before the loop, and so stays out of the measured time.
    TLoja& l = Loja();
    // A fixed date just after the staged month, and a fixed machine name, keep the run from
    // depending on the computer's own.
    TServico<TAmbiente>::Troca maquina(
        std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 5), QTime(9, 0)), QStringLiteral("PC-BENCH")));
    struct Passo
    {
        // This is also the counter's key, so two steps with one name would overwrite each other's
        // result.
        const char* nome;
        std::function<void(TDadosSped&)> f;
        double segundos = 0;
    } passos[] = {
        {"ApagaRegistro",
         [](TDadosSped& s) {
             s.ApagaRegistro();
             s.CodSped = 1;
         }},
        {"ImportaParticipante", [](TDadosSped& s) { s.ImportaParticipante(kIni, kFim, 1); }},
        {"ImportaUNidade", [](TDadosSped& s) { s.ImportaUNidade(kIni, kFim, 1); }},
        {"ImportaProduto", [](TDadosSped& s) { s.ImportaProduto(kIni, kFim, 1, QStringLiteral("F")); }},
        {"ImportaEntradaCompra", [](TDadosSped& s) { s.ImportaEntradaCompra(kIni, kFim, 1); }},
        {"ImportaEntradaNFe", [](TDadosSped& s) { s.ImportaEntradaNFe(kIni, kFim, 1); }},
        {"ImportaSaidaNCFe", [](TDadosSped& s) { s.ImportaSaidaNCFe(kIni, kFim, 1); }},
        {"ImportaSaidaNFe", [](TDadosSped& s) { s.ImportaSaidaNFe(kIni, kFim, 1); }},
        {"REGC190", [](TDadosSped& s) { s.REGC190(kIni, kFim, 1); }},
        {"ImportaInventario", [](TDadosSped& s) { s.ImportaInventario(kIni, 1); }},
    };
    int itens = 0;
    for (auto _ : state) {
        TDadosSped sped(*l.dados);
        sped.ArquivoDiagnostico = l.pasta.filePath(QStringLiteral("Sped/sped_diag.log"));
        sped.AbreConfiguracao(1);
        for (Passo& p : passos) {
            QElapsedTimer t;
            t.start();
            p.f(sped);
            p.segundos += double(t.elapsed()) / 1000.0;
        }
        // This count sits inside the measured loop: it adds to the total time but to no step's
        // seconds.
        itens = l.dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED_C170")).toInt();
    }
    // The seconds pile up over the iterations, so the division gives the mean of one generation.
    for (const Passo& p : passos) state.counters[p.nome] = p.segundos / double(state.iterations());
    state.counters["itens"] = itens;
    state.counters["c190"] = l.dados->Valor(QStringLiteral("SELECT COUNT(*) FROM SPED_C190")).toInt();
}
// One iteration is fixed because the library would otherwise choose the number of repeats itself,
// and each is a whole generation.
BENCHMARK(BM_Geracao)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
