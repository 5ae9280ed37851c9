// The month's EFD ICMS/IPI file of a busy shop:
//   BM_BlocosSpedFiscal   blocks 0, C, E, 1 and H of a staged month (30,000 NFC-e with 90,000
//                         items, 2,000 purchases with 6,000 items, 5,000 products, 300
//                         participants, the inventory of every product, card sales) handed to the
//                         EFD writer and saved, in an embedded throwaway database. The staging
//                         itself is not measured here. "segundos" is the time of one file; the aim
//                         is under 20 s.
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "backoffice/fiscalfiles/sped/icms/GeracaoSpedFiscal.h"
#include "common/base/Ambiente.h"
#include "common/base/Servico.h"
#include "common/dados/Dados.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace {

// Writes a staged month straight into the SPED tables and times the blocks and the saving of one
// EFD ICMS/IPI file. Semear inserts documents, items and their C190 summaries with amounts that
// agree with each other, plus an inventory and a card total, and commits once. The benchmark owns
// its database, fixes the application clock and then runs the generator against the staged header.
// The options passed to it repeat the seeded period and inventory date, so the two places have to
// be changed together.
constexpr int kSped = 1;
// Must not exceed 100,000, because purchases take the C100 codes from 100001 up. The item codes,
// code * 3 + J, stay apart as well: receipt 1 has 4 to 6, receipt 2 has 7 to 9, and purchases
// start at 300004. Each receipt that is not cancelled sums its three items of 10 with 1.8 of ICMS
// into one C190 of 30 and 5.4.
constexpr int kNFCe = 30000;
// Each purchase adds two C190 rows with the codes C * 2 and C * 2 + 1, so they start at 200002,
// well above the receipts' C190 codes, which equal the receipt number. The first row sums items 1
// and 2, 200 with 36 of ICMS; the second is item 3, 100 plus 18 of ST = 118.
constexpr int kCompras = 2000;
// Limits the product loop and the inventory loop, and is the modulus that keeps item products
// between 1 and 5,000.
constexpr int kProdutos = 5000;
constexpr int kParticipantes = 300;

// Needs a database without these SPED rows, since their codes are fixed. Parents are inserted
// before the rows that refer to them: header, units, participants and products, then documents.
void Semear(TDados& d)
{
    // Company 1 may already be in the model, so the row is matched by its code and overwritten.
    d.Executa(QStringLiteral("UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, UF, ID_CIDADE, CEP, ENDERECO, "
                             "NUMERO, BAIRRO, EMAIL, CRT) VALUES (1, 'LOJA GRANDE LTDA', 'LOJA GRANDE', '11222333000181', "
                             "'110042490114', 'SP', 3550308, '01310100', 'AVENIDA PAULISTA', '1000', 'BELA VISTA', "
                             "'loja@grande.com.br', 3) MATCHING (CODIGO)"));
    // Removes any configuration from the model; the next insert leaves exactly one row.
    d.Executa(QStringLiteral("DELETE FROM SPED_CONFIG"));
    d.Executa(QStringLiteral("INSERT INTO SPED_CONFIG (FK_EMPRESA, IND_PERFIL, IND_ATIV, IND_CART, CONFIG_1601, COD_REC_DEB_ICMS) "
                             "VALUES (1, 'A', 'C', 'S', 'A', '046-2')"));
    d.Executa(QStringLiteral("UPDATE OR INSERT INTO CONTADOR (CODIGO, NOME, CPF, CRC, EMAIL, COD_MUN) VALUES (1, 'MARIA CONTADORA', "
                             "'52998224725', 'SP123456O7', 'maria@contab.com.br', 3550308) MATCHING (CODIGO)"));
    // Creates header 1, whose code is written as a literal FK_SPED in the rows that follow. A
    // change to kSped alone would leave them behind.
    d.Executa(QStringLiteral("INSERT INTO SPED (CODIGO, DATA_INI, DATA_FIM, FK_EMPRESA, FK_CONTADOR) VALUES (?, ?, ?, 1, 1)"),
              {kSped, QDate(2025, 3, 1), QDate(2025, 3, 31)});
    d.Executa(QStringLiteral("INSERT INTO SPED_UNIDADE (CODIGO, UNIDADE, DESCRICAO, FK_SPED) VALUES (1, 'UN', 'UN-UNIDADE', 1)"));
    // The third item of each receipt uses this unit although every product is registered in unit
    // 1, so the month contains items in a unit other than their product's.
    d.Executa(QStringLiteral("INSERT INTO SPED_UNIDADE (CODIGO, UNIDADE, DESCRICAO, FK_SPED) VALUES (2, 'CX', 'CX-CAIXA', 1)"));
    // The row code is I, but documents refer to COD_PART, the text '1' followed by I. A purchase
    // builds the same text from 1 + MOD(I, 300), which stays between 1 and 300, so the participant
    // is there: purchase 300 gives '11'.
    d.Executa(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO SPED_PARTICIPANTES (CODIGO, FK_SPED, COD_PART, NOME, CNPJ, COD_MUN, COD_PAIS, ENDERECO, NUMERO, BAIRRO) "
        "VALUES (:I, 1, '1' || :I, 'FORNECEDOR ' || :I, '11444777000161', 3550308, '1058', 'RUA ' || :I, '10', 'CENTRO'); "
        "I = I + 1; END END")
                  .arg(kParticipantes));
    d.Executa(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO SPED_PRODUTOS (CODIGO, FK_SPED, FK_PRODUTO, DESCRICAO, COD_BARRA, FK_UNIDADE, TIPO_ITEM, COD_NCM) "
        "VALUES (:I, 1, :I, 'PRODUTO DE NUMERO ' || :I, '7891234500014', 1, '00-MERCADORIA', '22030000'); "
        "I = I + 1; END END")
                  .arg(kProdutos));
    // NFC-e: three items each, one C190; every 50th cancelled without values.
    d.Executa(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO SPED_C100 (CODIGO, FK_SPED, COD_MOD, IND_OPER, IND_EMIT, COD_SIT, SER, NUM_DOC, DT_DOC, DT_E_S, VL_DOC, "
        "VL_MERC, VL_DESC, VL_BC_ICMS, VL_ICMS, IND_FRT) VALUES (:I, 1, '65', '1', '0', IIF(MOD(:I, 50) = 0, '02', '00'), '1', "
        ":I, DATE '2025-03-01' + MOD(:I, 31), DATE '2025-03-01' + MOD(:I, 31), 30, 30, 0, 30, 5.4, '9'); "
        "J = 1; WHILE (J <= 3) DO BEGIN "
        "INSERT INTO SPED_C170 (CODIGO, FK_C100, FK_PRODUTO, FK_UNIDADE, DESCRICAO, QTD, VL_ITEM, VL_DESC, CST_ICMS, CFOP, "
        "VL_BC_ICMS, ALIQ_ICM, VL_ICMS, CST_PIS, VL_OPR) VALUES (:I * 3 + :J, :I, 1 + MOD(:I * 3 + :J, %2), IIF(:J = 3, 2, 1), "
        "'ITEM', 1, 10, 0, '000', '5102', 10, 18, 1.8, '01', 10); J = J + 1; END "
        "IF (MOD(:I, 50) <> 0) THEN INSERT INTO SPED_C190 (CODIGO, FK_C100, CST_ICMS, CFOP, ALIQ_ICMS, VL_OPR, VL_BC_ICMS, "
        "VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC, VL_IPI) VALUES (:I, :I, '000', '5102', 18, 30, 30, 5.4, 0, 0, 0, 0); "
        "I = I + 1; END END")
                  .arg(kNFCe)
                  .arg(kProdutos));
    // Purchases: three items each, two C190 (one with ST).
    d.Executa(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE C INTEGER; DECLARE J INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
        "C = 100000 + :I; "
        "INSERT INTO SPED_C100 (CODIGO, FK_SPED, COD_MOD, IND_OPER, IND_EMIT, COD_SIT, SER, NUM_DOC, FK_PARTICIPANTES, DT_DOC, "
        "DT_E_S, VL_DOC, VL_MERC, VL_DESC, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, IND_FRT, VL_FRETE, VL_SEGURO, "
        "VL_OUT_DA, VL_IPI, VL_PIS, VL_COFINS) VALUES (:C, 1, '55', '0', '1', '00', '1', :I, 1 || (1 + MOD(:I, %3)), "
        "DATE '2025-03-01' + MOD(:I, 31), DATE '2025-03-01' + MOD(:I, 31), 330, 300, 0, 200, 36, 100, 18, '0', 0, 0, 0, 0, "
        "4.95, 22.8); "
        "J = 1; WHILE (J <= 3) DO BEGIN "
        "INSERT INTO SPED_C170 (CODIGO, FK_C100, FK_PRODUTO, FK_UNIDADE, DESCRICAO, QTD, VL_ITEM, VL_DESC, CST_ICMS, CFOP, "
        "VL_BC_ICMS, ALIQ_ICM, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST, CST_IPI, CST_PIS, VL_BC_PIS, ALIQ_PIS_PERC, VL_PIS, "
        "CST_COFINS, VL_BC_COFINS, ALIQ_COFINS_PERC, VL_COFINS, VL_OPR) VALUES (:C * 3 + :J, :C, 1 + MOD(:C + :J, %2), 1, "
        "'ITEM COMPRADO', 10, 100, 0, IIF(:J = 3, '010', '000'), IIF(:J = 3, '1403', '1102'), IIF(:J = 3, 0, 100), 18, "
        "IIF(:J = 3, 0, 18), IIF(:J = 3, 100, 0), 18, IIF(:J = 3, 18, 0), '49', '50', 100, 1.65, 1.65, '50', 100, 7.6, 7.6, "
        "100); J = J + 1; END "
        "INSERT INTO SPED_C190 (CODIGO, FK_C100, CST_ICMS, CFOP, ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, "
        "VL_ICMS_ST, VL_RED_BC, VL_IPI) VALUES (:C * 2, :C, '000', '1102', 18, 200, 200, 36, 0, 0, 0, 0); "
        "INSERT INTO SPED_C190 (CODIGO, FK_C100, CST_ICMS, CFOP, ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, "
        "VL_ICMS_ST, VL_RED_BC, VL_IPI) VALUES (:C * 2 + 1, :C, '010', '1403', 18, 118, 0, 0, 100, 18, 0, 0); "
        "I = I + 1; END END")
                  .arg(kCompras)
                  .arg(kProdutos)
                  .arg(kParticipantes));
    // The inventory of every product and the card sales.
    d.Executa(QStringLiteral("INSERT INTO SPED_H005 (CODIGO, FK_SPED, DT_INVE, VL_INV) VALUES (1, 1, DATE '2025-02-28', ?)"),
              {QString::number(kProdutos * 50)});
    // Every product is counted as 5 units at 10, so 50 per row. The H005 total above is kProdutos
    // * 50 = 250,000 and has to change along with these figures.
    d.Executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                             "INSERT INTO SPED_H010 (CODIGO, FK_H005, FK_PRODUTO, FK_UNIDADE, QTD, VL_UNIT, VL_ITEM, CST_ICMS, "
                             "BC_ICMS, VL_ICMS) VALUES (:I, 1, :I, 'UN', 5, 10, 50, '000', 50, 9); I = I + 1; END END")
                  .arg(kProdutos));
    // Takes the next free row code, 301. Its COD_PART '330' cannot meet one of the suppliers', as
    // those all begin with 1.
    d.Executa(QStringLiteral("INSERT INTO SPED_PARTICIPANTES (CODIGO, FK_SPED, COD_PART, NOME, CNPJ, COD_MUN, COD_PAIS, ENDERECO) "
                             "VALUES (%1, 1, '330', 'ADQUIRENTE', '01027058000191', 3550308, '1058', 'AV')")
                  .arg(kParticipantes + 1));
    // COD_PART_IP has to equal the COD_PART inserted just above. This row is the staged data for
    // register 1601.
    d.Executa(QStringLiteral("INSERT INTO SPED_1601 (CODIGO, COD_PART_IP, TOT_VS, TOT_ISS, TOT_OUTROS, FK_SPED) "
                             "VALUES (1, '330', 250000, 0, 0, 1)"));
    // Nothing is committed before this point, so a failing insert leaves no half-stored month.
    d.Commit();
}

// The setup runs once per call, ahead of the loop. A failed connection throws, since there would
// be nothing to measure.
void BM_BlocosSpedFiscal(benchmark::State& state)
{
    // Outlives the connection because it is declared first; the database and the saved file are
    // removed with it.
    QTemporaryDir pasta;
    const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("sped.fdb"));
    // Fixes the application's time at 2 April 2025, just after the reported month, for as long as
    // relogio is in scope. It is in place before the connection and the generator are created.
    TServico<TAmbiente>::Troca relogio(
        std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 4, 2), QTime(9, 0)), QStringLiteral("PC-FISCAL")));
    TDados d(nullptr, testsupport::binDir());
    ConfigBanco cfg;
    cfg.usuario = QStringLiteral("SYSDBA");
    cfg.senha = QStringLiteral("x");
    cfg.caminho = arquivo;
    QString erro;
    if (!d.Conectar(cfg, &erro)) throw std::runtime_error(erro.toStdString());
    Semear(d);

    TDadosSped sped(d);
    sped.ArquivoDiagnostico.clear();
    // Declared outside the loop so that the counters can read them afterwards; with several
    // iterations they would hold the last file's figures.
    double segundos = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        // A new generator per file, created after the stopwatch has started, so its setup is
        // included.
        TGeracaoSpedFiscal g(d, sped);
        g.PastaSped = pasta.filePath(QStringLiteral("Sped"));
        g.Opcoes.Empresa = 1;
        g.Opcoes.Contador = 1;
        g.Opcoes.DtIni = QDate(2025, 3, 1);
        g.Opcoes.DtFim = QDate(2025, 3, 31);
        g.Opcoes.Inventario = true;
        // The same date as the H005 row in Semear, the last day before the period begins.
        g.Opcoes.DtInventario = QDate(2025, 2, 28);
        g.AbrirDados();
        // Ties the generation to the rows with FK_SPED 1, before the first block reads them.
        sped.CodSped = kSped;
        g.GeraBloco0();
        g.GeraBlocoC();
        g.GeraBlocoE();
        g.GeraBlocoB1();
        // Register 1601 is made only when there is something to report, between block 1 and block
        // H.
        if (g.Possui1601()) g.Gera1601();
        g.GeraBlocoH();
        const QString caminho = g.Escritor().SaveFileTXT();
        // Taken right after saving, so looking up the file size is not counted. The library's own
        // time also covers that and the generator's destruction.
        segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        bytes = QFileInfo(caminho).size();
    }
    state.counters["segundos"] = segundos;
    // Floating-point division keeps the fraction, so 1,572,864 bytes show as 1.5.
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}
// The count is fixed at one, which stops the library from choosing its own number of passes.
BENCHMARK(BM_BlocosSpedFiscal)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
