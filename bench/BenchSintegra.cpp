// The Sintegra file of a busy shop's month: 30,000 NFC-e (300 of them cancelled) with 90,000
// items, 2,000 purchases with 6,000 items over 5,000 products (all of them in record 75), in an
// embedded throwaway database; the inventory at the month's end.
//   BM_Sintegra  the lines made and the file saved; the aim is under 10 s.
// FISC_BENCH_NFCE=<n> writes n receipts instead of 30,000 (a quicker look).
#include "backoffice/fiscalfiles/sintegra/GeracaoSintegra.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// Seeds a month of receipts and purchases and times the making and saving of its Sintegra file.
// Loja() builds the database on first use and keeps it behind a global pointer, which a Qt post
// routine frees when the application object goes away. The constants below are put into the SQL
// blocks as loop limits and as moduli, so the rows that refer to suppliers and products stay
// within the codes that were inserted. The benchmark prepares options and generator outside the
// timed loop and reports the record counts of the last pass.
constexpr int kItensPorNFCe = 3;
// Purchase items take the products in sequence: purchase 1 has 1, 2, 3 and purchase 1667 has 4999,
// 5000, 1. kCompras * kItensPorCompra therefore has to be at least kProdutos for every product to
// be bought; here it is 6,000 against 5,000.
constexpr int kCompras = 2000;
// Item ids are I * 10 + J, so no more than ten items fit: purchase 1 with J = 11 would give 21,
// the id of purchase 2, item 1. The same holds for kItensPorNFCe.
constexpr int kItensPorCompra = 3;
constexpr int kProdutos = 5000;
constexpr int kFornecedores = 200;

// Qt returns 0 for a variable that is unset or not a number, so these cases, zero and negative
// values all fall back to 30,000.
int Recibos()
{
    const int n = qEnvironmentVariableIntValue("FISC_BENCH_NFCE");
    return n > 0 ? n : 30000;
}

// The order of the members matters: dados is destroyed first and closes the file before pasta
// deletes its folder.
struct TLoja
{
    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;
};

// Null until the first Loja() call, and again after the post routine has run.
TLoja* loja = nullptr;

TLoja& Loja()
{
    // The pointer is assigned only when the lambda returns, so after a failed connection it is
    // still null and the next call starts over.
    if (!loja)
        loja = [] {
            auto* l = new TLoja;
            QString erro;
            l->dados = testsupport::ConectarBanco(
                testsupport::CopiaDoModelo(l->pasta.path(), QStringLiteral("sintegra.fdb")), &erro);
            if (!l->dados) throw std::runtime_error(erro.toStdString());
            TDados& d = *l->dados;
            d.Executa(QStringLiteral("UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, UF, CIDADE, CEP, "
                                     "ENDERECO, NUMERO, FONE) VALUES (1, 'LOJA', 'LOJA', '11222333000181', '110042490114', "
                                     "'SP', 'SAO PAULO', '01310100', 'AVENIDA PAULISTA', '1000', '1132221111') "
                                     "MATCHING (CODIGO)"));
            d.Executa(QStringLiteral("UPDATE OR INSERT INTO CFOP (CODIGO, DESCRICAO, TIPO, MOV_ES) VALUES (1102, 'COMPRA', "
                                     "'E', 'S') MATCHING (CODIGO)"));
            // Gives the codes 1001 to 1200, the range that purchases reach with 1001 + MOD(I,
            // 200). LPAD turns the counter into a distinct 14-digit CNPJ.
            d.Executa(QStringLiteral(
                          "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                          "INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, UF) VALUES (1000 + :I, 'FORNECEDOR ' || :I, "
                          "LPAD(:I, 14, '0'), '1234567890', 'SP'); I = I + 1; END END")
                          .arg(kFornecedores));
            d.Executa(QStringLiteral(
                          "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                          "UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE, PR_CUSTO, NCM, EMPRESA) "
                          "VALUES (:I, 'PRODUTO ' || :I, 'UN', 2.5, '22030000', 1) MATCHING (CODIGO); I = I + 1; END END")
                          .arg(kProdutos));
            // Purchases of products 1 to 5,000 (each product bought at least once).
            d.Executa(QStringLiteral(
                          "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
                          "INSERT INTO COMPRA (ID, FORNECEDOR, EMPRESA, MODELO, STATUS, EHFISCAL, SERIE, NR_NOTA, DTEMISSAO, "
                          "DTENTRADA, TOTAL_ST) VALUES (:I, 1001 + MOD(:I, %2), 1, '55', 'F', 'S', '1', :I, "
                          "DATE '2026-11-01' + MOD(:I, 30), DATE '2026-11-01' + MOD(:I, 30), 0); "
                          "J = 1; WHILE (J <= %3) DO BEGIN "
                          "INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, ITEM, FK_PRODUTO, QTD, E_MEDIO, VL_ITEM, BASE_ICMS, ALIQ_ICMS, "
                          "VL_ICMS, CFOP, CST_ICM) VALUES (:I * 10 + :J, :I, :J, 1 + MOD((:I - 1) * %3 + :J - 1, %4), 20, 20, 10, "
                          "10, 18, 1.8, '1102', '00'); J = J + 1; END I = I + 1; END END")
                          .arg(kCompras)
                          .arg(kFornecedores)
                          .arg(kItensPorCompra)
                          .arg(kProdutos));
            // Receipt 1 gets products 15, 16 and 17. Dates run over the 30 days of November, and
            // the rate alternates between 12 for odd and 18 for even receipts. Each arg() fills
            // the lowest marker still open, so the order of the calls has to follow %1, %2, %3.
            d.Executa(QStringLiteral(
                          "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
                          "INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, NUMERO, SITUACAO, DATA_EMISSAO) "
                          "VALUES (:I, 1, '65', '1', :I, IIF(MOD(:I, 100) = 0, 'C', 'T'), DATE '2026-11-01' + MOD(:I, 30)); "
                          "J = 1; WHILE (J <= %2) DO BEGIN "
                          "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, VALOR_ITEM, TOTAL, ALIQ_ICMS, "
                          "BASE_ICMS, VALOR_ICMS) VALUES (:I * 10 + :J, :I, :J, 1 + MOD(:I * 13 + :J, %3), 1, 10, 10, "
                          "IIF(MOD(:I, 2) = 0, 18, 12), 10, 1.8); J = J + 1; END I = I + 1; END END")
                          .arg(Recibos())
                          .arg(kItensPorNFCe)
                          .arg(kProdutos));
            d.Commit();
            d.idEmpresa = 1;
            d.AbreEmpresa();
            // Runs while the QCoreApplication is being destroyed, earlier than static destructors
            // would. The lambda captures nothing, since a post routine is a plain function
            // pointer, and so it works on the global.
            qAddPostRoutine([] {
                delete loja;
                loja = nullptr;
            });
            return l;
        }();
    return *loja;
}

void BM_Sintegra(benchmark::State& state)
{
    TLoja& l = Loja();
    TOpcoesSintegra o;
    // The period has to cover the seeded dates, 1 to 30 November 2026.
    o.DtIni = QDate(2026, 11, 1);
    o.DtFim = QDate(2026, 11, 30);
    o.Inventario = true;
    o.DtInventario = o.DtFim;
    TGeracaoSintegra g(*l.dados);
    // Inside the temporary folder, so the saved file disappears with the database.
    g.Pasta = l.pasta.filePath(QStringLiteral("Sintegra"));
    qsizetype linhas = 0;
    for (auto _ : state) {
        const QStringList r = g.GerarLinhas(o);
        g.Salvar(r, o.DtIni);
        linhas = r.size();
    }
    // Counters hold doubles, hence the casts. They are read after the loop, so counting adds
    // nothing to the time.
    state.counters["linhas"] = double(linhas);
    state.counters["r61"] = double(g.Contagens().Qtd61);
    state.counters["r61R"] = double(g.Contagens().Qtd61R);
    state.counters["r74"] = double(g.Contagens().Qtd74);
    state.counters["r75"] = double(g.Contagens().Qtd75);
}
BENCHMARK(BM_Sintegra)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
