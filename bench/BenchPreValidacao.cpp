// The pre-validation of a staged month of a busy shop: 30,000 documents (28,000 receipts, 2,000
// entries) with 90,000 items, 3,000 staged products and 500 participants, with a few offending rows
// for most checks (so each listing check reads its 50 rows and counts the rest), in an embedded
// throwaway database.
//   BM_Validar  one Validar of the whole month; the aim is under 5 s.
#include "backoffice/fiscalfiles/sped/prevalidacao/SpedPreValidator.h"
#include "common/dados/Dados.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kSped = 1;
constexpr int kDocumentos = 30000;
constexpr int kItensPorDocumento = 3;
constexpr int kProdutos = 3000;
constexpr int kParticipantes = 500;

struct TMes
{
    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;
    int achados = 0;
};

TMes* mes = nullptr;

TMes& Mes()
{
    if (!mes)
        mes = [] {
            auto* m = new TMes;
            QString erro;
            m->dados = testsupport::ConectarBanco(
                testsupport::CopiaDoModelo(m->pasta.path(), QStringLiteral("prevalidacao.fdb")), &erro);
            if (!m->dados) throw std::runtime_error(erro.toStdString());
            TDados& d = *m->dados;
            d.Executa(QStringLiteral(
                "UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, UF, CRT) VALUES (1, 'LOJA', 'SP', 1) MATCHING (CODIGO)"));
            d.Executa(QStringLiteral(
                "UPDATE OR INSERT INTO CONTADOR (CODIGO, NOME, CPF) VALUES (1, 'CONTADOR', '123') MATCHING (CODIGO)"));
            d.Executa(QStringLiteral(
                "INSERT INTO SPED (CODIGO, DATA_INI, DATA_FIM, FK_EMPRESA, FK_CONTADOR) VALUES (1, '2025-11-01', '2025-11-30', 1, 1)"));
            d.Executa(QStringLiteral(
                "INSERT INTO SPED_CONFIG (FK_EMPRESA, IND_PERFIL, IND_ATIV, COD_REGIME_TRIBUTARIO, IND_CART) "
                "VALUES (1, 'A', '1', 'S', 'S')"));
            d.Executa(QStringLiteral(
                "UPDATE OR INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES ('UN', 'UNIDADE') MATCHING (CODIGO)"));
            // Products (every 97th with a free unit, every 89th with "SEM GTIN") all staged.
            d.Executa(
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                    "UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE, CODBARRA) VALUES (:I, 'PRODUTO ' || :I, "
                    "IIF(MOD(:I, 97) = 0, 'UNI', 'UN'), IIF(MOD(:I, 89) = 0, 'SEM GTIN', '789' || :I)) MATCHING (CODIGO); "
                    "INSERT INTO SPED_PRODUTOS (CODIGO, FK_SPED, FK_PRODUTO, DESCRICAO) VALUES (:I, 1, :I, 'PRODUTO ' || :I); "
                    "I = I + 1; END END")
                    .arg(kProdutos));
            // Participants, every 50th with a six-digit city code.
            d.Executa(
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                    "INSERT INTO SPED_PARTICIPANTES (CODIGO, FK_SPED, COD_PART, NOME, COD_MUN) VALUES (:I, 1, '1' || :I, "
                    "'FORNECEDOR ' || :I, IIF(MOD(:I, 50) = 0, 355030, 3550308)); I = I + 1; END END")
                    .arg(kParticipantes));
            // Documents: the first 2,000 entries with keys, the rest receipts; every 1,000th key
            // with another number, every 1,500th without its number.
            d.Executa(
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE E INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
                    "E = IIF(I <= 2000, 1, 0); "
                    "INSERT INTO SPED_C100 (CODIGO, FK_SPED, IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER, NUM_DOC, CHV_NFE, DT_DOC, "
                    "VL_DOC, VL_MERC, VL_DESC, FK_PARTICIPANTES) VALUES (:I, 1, IIF(:E = 1, '0', '1'), IIF(:E = 1, '1', '0'), "
                    "IIF(:E = 1, '55', '65'), IIF(MOD(:I, 400) = 0, '02', '00'), '1', IIF(MOD(:I, 1500) = 0, NULL, :I), "
                    "'3525110000000000000155' || '001' || LPAD(IIF(MOD(:I, 1000) = 0, :I + 1, :I), 9, '0') || '1000000000', "
                    "DATE '2025-11-01' + MOD(:I, 30), 30, IIF(MOD(:I, 700) = 0, 20, 30), 0, '1' || (1 + MOD(:I, %2))); "
                    "I = I + 1; END END")
                    .arg(kDocumentos)
                    .arg(kParticipantes));
            // Items: CFOP by direction, every 300th with an empty CFOP, every 250th negative, every
            // 700th with CST 001, every 900th entry with an exit PIS code.
            d.Executa(
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE C INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
                    "C = 1 + (I - 1) / %2; "
                    "INSERT INTO SPED_C170 (CODIGO, FK_C100, FK_PRODUTO, DESCRICAO, CFOP, CST_ICMS, CST_IPI, CST_PIS, CST_COFINS, "
                    "VL_ITEM, VL_OPR, VL_BC_ICMS, VL_ICMS) VALUES (:I, :C, 1 + MOD(:I, %3), 'ITEM', "
                    "IIF(MOD(:I, 300) = 0, '', IIF(:C <= 2000, '1102', '5102')), IIF(MOD(:I, 700) = 0, '001', '060'), "
                    "IIF(:C <= 2000, '', '50'), IIF(:C <= 2000 AND MOD(:I, 900) = 0, '01', IIF(:C <= 2000, '50', '01')), "
                    "IIF(:C <= 2000, '50', '01'), 10, IIF(MOD(:I, 250) = 0, -1, 10), 10, 1.8); I = I + 1; END END")
                    .arg(kDocumentos * kItensPorDocumento)
                    .arg(kItensPorDocumento)
                    .arg(kProdutos));
            d.Commit();
            qAddPostRoutine([] {
                delete mes;
                mes = nullptr;
            });
            return m;
        }();
    return *mes;
}

void BM_Validar(benchmark::State& state)
{
    TMes& m = Mes();
    for (auto _ : state) {
        TSpedPreValidator v(m.dados->Conexao(), kSped, 1);
        const TInconsistencias& l = v.Validar();
        m.achados = int(l.size());
        for (const TInconsistencia& i : l)
            if (i.Categoria == QLatin1String("CHECAGEM")) throw std::runtime_error(i.Detalhes.toStdString());
        benchmark::DoNotOptimize(l);
    }
    state.counters["achados"] = m.achados;
}
BENCHMARK(BM_Validar)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
