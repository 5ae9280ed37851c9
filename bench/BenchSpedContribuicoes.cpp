// The month's EFD Contribuições file of a busy shop with two establishments:
//   BM_SpedContribuicoes  the PIS/COFINS completion of a staged month (30,000 NFC-e with 90,000
//                         items over the head office and its branch, 2,000 purchases with 6,000
//                         items, 5,000 products, 300 participants) and blocks 0, C, F, M and 1 with
//                         register 0900 handed to the EFD writer and saved, in an embedded
//                         throwaway database. The staging itself is not measured here. "segundos"
//                         is the time of one file; the aim is under 25 s.
#include "backoffice/fiscalfiles/sped/contribuicoes/GeracaoSpedContribuicoes.h"
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "common/base/Ambiente.h"
#include "common/base/Servico.h"
#include "common/dados/Dados.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace {

// Writes a staged month straight into the SPED tables and times the completion, the blocks and the
// saving of one EFD Contribuições file. Semear fills the rows for establishments 1 and 2, all tied
// to the same SPED header, and commits them once. The benchmark owns its database and fixes the
// application clock before connecting. Inside the loop the generator is created, opened and
// pointed at the staged header, and only then are the values completed and the blocks made. The
// size of the saved file is read after the stopwatch has stopped.
constexpr int kSped = 1;
// NFC-e use their counter as the C100 code and purchases use 100000 + I, so this must not exceed
// 100,000. Item codes are code * 3 + J: receipts end at 90003 and purchases start at 300004. Even
// receipts belong to establishment 1 and odd ones to 2, so the cancelled ones, multiples of 50,
// are all in establishment 1.
constexpr int kNFCe = 30000;
constexpr int kCompras = 2000;
// At most 10,000, like kParticipantes: the row codes are I + establishment * 10000, so products
// take 10001 to 15000 for the first and 20001 to 25000 for the second.
constexpr int kProdutos = 5000;
constexpr int kParticipantes = 300;

// Expects a fresh copy of the model database. The SPED rows are plain inserts with fixed codes, so
// a second call on the same database would meet its own rows.
void Semear(TDados& d)
{
    // Both CNPJs share the root 11222333 and differ in the branch number, 0001 and 0002, which
    // makes them two establishments of one company.
    for (auto [codigo, cnpj] : {std::pair{1, "11222333000181"}, std::pair{2, "11222333000262"}})
        d.Executa(QStringLiteral("UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, UF, ID_CIDADE, CEP, ENDERECO, "
                                 "NUMERO, BAIRRO, EMAIL, CRT) VALUES (?, 'LOJA GRANDE LTDA', 'LOJA GRANDE', ?, '110042490114', 'SP', "
                                 "3550308, '01310100', 'AVENIDA PAULISTA', '1000', 'BELA VISTA', 'loja@grande.com.br', 3) "
                                 "MATCHING (CODIGO)"),
                  {codigo, QString::fromLatin1(cnpj)});
    // Clears whatever the model brings, so that the row inserted next is the only configuration.
    d.Executa(QStringLiteral("DELETE FROM SPED_CONFIG"));
    d.Executa(QStringLiteral("INSERT INTO SPED_CONFIG (FK_EMPRESA, IND_PERFIL, IND_ATIV, COD_INC_TRIB, IND_APRO_CRED, COD_TIPO_CONT, "
                             "IND_REG_CUM) VALUES (1, 'A', 'C', '1', '1', '1', '1')"));
    d.Executa(QStringLiteral("UPDATE OR INSERT INTO CONTADOR (CODIGO, NOME, CPF, CRC, EMAIL, COD_MUN) VALUES (1, 'MARIA CONTADORA', "
                             "'52998224725', 'SP123456O7', 'maria@contab.com.br', 3550308) MATCHING (CODIGO)"));
    // The header that every staged row refers to through FK_SPED. Its period is the one given to
    // the generator below.
    d.Executa(QStringLiteral("INSERT INTO SPED (CODIGO, DATA_INI, DATA_FIM, FK_EMPRESA, FK_CONTADOR) VALUES (?, ?, ?, 1, 1)"),
              {kSped, QDate(2025, 3, 1), QDate(2025, 3, 31)});
    // Units, participants and products are staged once per establishment. The unit's code is the
    // establishment's number, which is why %3 serves as both FK_EMPRESA and FK_UNIDADE in the
    // products.
    for (int e : {1, 2}) {
        d.Executa(QStringLiteral("INSERT INTO SPED_UNIDADE (CODIGO, UNIDADE, DESCRICAO, FK_SPED, FK_EMPRESA) VALUES (?, 'UN', "
                                 "'UNIDADE', 1, ?)"),
                  {e, e});
        // COD_PART is the text '1' followed by the counter, '11' to '1300'. Purchases store that
        // text in FK_PARTICIPANTES: purchase 1 gets 1 || 2 = '12', the second participant. Both
        // sides have to keep the same pattern.
        d.Executa(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO SPED_PARTICIPANTES (CODIGO, FK_SPED, FK_EMPRESA, COD_PART, NOME, CNPJ, COD_MUN, COD_PAIS, ENDERECO, NUMERO, "
            "BAIRRO) VALUES (:I + %2, 1, %3, '1' || :I, 'FORNECEDOR ' || :I, '11444777000161', 3550308, '1058', 'RUA ' || :I, "
            "'10', 'CENTRO'); I = I + 1; END END")
                      .arg(kParticipantes)
                      .arg(e * 10000)
                      .arg(e));
        d.Executa(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO SPED_PRODUTOS (CODIGO, FK_SPED, FK_EMPRESA, FK_PRODUTO, DESCRICAO, COD_BARRA, FK_UNIDADE, TIPO_ITEM, "
            "COD_NCM) VALUES (:I + %2, 1, %3, :I, 'PRODUTO DE NUMERO ' || :I, '7891234500014', %3, '00', '22030000'); "
            "I = I + 1; END END")
                      .arg(kProdutos)
                      .arg(e * 10000)
                      .arg(e));
    }
    // NFC-e of both establishments: three items each (CST 01 without a rate, one CST 04); every
    // 50th cancelled.
    d.Executa(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; DECLARE E INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
        "E = 1 + MOD(:I, 2); "
        "INSERT INTO SPED_C100 (CODIGO, FK_SPED, FK_EMPRESA, COD_MOD, IND_OPER, IND_EMIT, COD_SIT, SER, NUM_DOC, DT_DOC, DT_E_S, "
        "VL_DOC, VL_MERC, VL_DESC, VL_BC_ICMS, VL_ICMS, IND_FRT) VALUES (:I, 1, :E, '65', '1', '0', IIF(MOD(:I, 50) = 0, '02', "
        "'00'), '1', :I, DATE '2025-03-01' + MOD(:I, 31), DATE '2025-03-01' + MOD(:I, 31), 30, 30, 0, 30, 5.4, '9'); "
        "J = 1; WHILE (J <= 3) DO BEGIN "
        "INSERT INTO SPED_C170 (CODIGO, FK_C100, FK_EMPRESA, FK_PRODUTO, FK_UNIDADE, DESCRICAO, QTD, VL_ITEM, VL_DESC, CST_ICMS, "
        "CFOP, VL_BC_ICMS, ALIQ_ICM, VL_ICMS, CST_PIS, VL_OPR) VALUES (:I * 3 + :J, :I, :E, 1 + MOD(:I * 3 + :J, %2), :E, 'ITEM', "
        "1, 10, 0, '000', IIF(:J = 3, '5405', '5102'), 10, 18, 1.8, IIF(:J = 3, '04', '01'), 10); J = J + 1; END "
        "I = I + 1; END END")
                  .arg(kNFCe)
                  .arg(kProdutos));
    // Purchases of the head office: three items each with their credits.
    d.Executa(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE C INTEGER; DECLARE J INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
        "C = 100000 + :I; "
        "INSERT INTO SPED_C100 (CODIGO, FK_SPED, FK_EMPRESA, COD_MOD, IND_OPER, IND_EMIT, COD_SIT, SER, NUM_DOC, FK_PARTICIPANTES, "
        "DT_DOC, DT_E_S, VL_DOC, VL_MERC, VL_DESC, VL_BC_ICMS, VL_ICMS, IND_FRT, VL_PIS, VL_COFINS) VALUES (:C, 1, 1, '55', '0', "
        "'1', '00', '1', :I, 1 || (1 + MOD(:I, %3)), DATE '2025-03-01' + MOD(:I, 31), DATE '2025-03-01' + MOD(:I, 31), 300, "
        "300, 0, 300, 54, '0', 4.95, 22.8); "
        "J = 1; WHILE (J <= 3) DO BEGIN "
        "INSERT INTO SPED_C170 (CODIGO, FK_C100, FK_EMPRESA, FK_PRODUTO, FK_UNIDADE, DESCRICAO, QTD, VL_ITEM, VL_DESC, CST_ICMS, "
        "CFOP, VL_BC_ICMS, ALIQ_ICM, VL_ICMS, CST_PIS, VL_BC_PIS, ALIQ_PIS_PERC, VL_PIS, CST_COFINS, VL_BC_COFINS, "
        "ALIQ_COFINS_PERC, VL_COFINS, VL_OPR) VALUES (:C * 3 + :J, :C, 1, 1 + MOD(:C + :J, %2), 1, 'ITEM COMPRADO', 10, 100, 0, "
        "'000', '1102', 100, 18, 18, '50', 100, 1.65, 1.65, '50', 100, 7.6, 7.6, 100); J = J + 1; END "
        "I = I + 1; END END")
                  .arg(kCompras)
                  .arg(kProdutos)
                  .arg(kParticipantes));
    // One commit for the whole month, so the generator starts from stored rows.
    d.Commit();
}

void BM_SpedContribuicoes(benchmark::State& state)
{
    // Declared first so that it outlives the connection d, whose file lies in it.
    QTemporaryDir pasta;
    const QString arquivo = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("sped.fdb"));
    // Replaces the application's clock and machine name until the end of this function, so the
    // file does not depend on the day of the run. It has to be a named variable: a temporary would
    // put the old service back at once. The stopwatch below uses steady_clock and is not affected.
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
    double segundos = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        // The stopwatch starts before the generator is created, so opening the data counts towards
        // the time of one file.
        const auto inicio = std::chrono::steady_clock::now();
        TGeracaoSpedContribuicoes g(d, sped);
        g.PastaSped = pasta.filePath(QStringLiteral("Sped"));
        g.Opcoes.Empresa = 1;
        g.Opcoes.Contador = 1;
        g.Opcoes.DtIni = QDate(2025, 3, 1);
        g.Opcoes.DtFim = QDate(2025, 3, 31);
        g.AbrirDados();
        // Selects the rows staged by Semear; it has to be set before the completion and the blocks
        // work on them.
        sped.CodSped = kSped;
        // Comes before the blocks because the NFC-e items were staged with a CST but without PIS
        // or COFINS bases, rates and values.
        g.CompletarPisCofins();
        g.CarregarItens();
        g.GeraBloco0();
        g.GeraBlocoC();
        g.GeraBlocoF();
        g.GeraBlocoM();
        g.GeraBloco1();
        // Belongs to block 0 but comes last, as it sums up the revenue reported by the other
        // blocks.
        g.GeraBloco0900();
        const QString caminho = g.Escritor().SaveFileTXT();
        segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        // Zero when no file exists at that path, so an MB counter of 0 shows that nothing was
        // saved.
        bytes = QFileInfo(caminho).size();
    }
    state.counters["segundos"] = segundos;
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}
// Seeding lies outside the loop, so further iterations would run over the same staged rows instead
// of a fresh month.
BENCHMARK(BM_SpedContribuicoes)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
