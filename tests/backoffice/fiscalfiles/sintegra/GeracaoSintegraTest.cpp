// The month's Sintegra file from a seeded database: the selections of the company and period,
// the record order and counts, the file's name, bytes and replacement, and the period checks.
#include "backoffice/fiscalfiles/sintegra/GeracaoSintegra.h"
#include "common/base/Ambiente.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/Servico.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/sintegra/LeiauteSintegra.h"

#include <QDir>
#include <QFile>
#include <ostream>

// Seeds a small two-company database, runs the Sintegra generator over it and reads the resulting
// fixed-width lines back field by field. The fixture inserts the documents, selects company 1 and
// pins the clock; a test then either calls GerarLinhas to inspect lines in memory, or Executar to
// cover the file on disk and the recorded dialogs as well. Expected counts, totals and stock
// balances are all derived from the seed, so changing one seeded document shifts numbers in
// several tests. The last test needs no database, since it passes today's date to static period
// functions.
static std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

using testsupport::BancoTeste;

namespace
{
const QDate kIni(2026, 3, 1);
const QDate kFim(2026, 3, 31);
// Falls on the last day of the period, so the stock balances in record 74 take in all the seeded
// March movements.
const QDate kInventario(2026, 3, 31);

// A file that cannot be opened reads as empty bytes. Two unreadable files would therefore compare
// equal, which is why the failure test asserts that the earlier content is not empty before
// comparing with it.
QByteArray LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A shop in São Paulo (company 1) and a second company of the same database (2), in March 2026:
// - purchase 1 (company 1): item 1 CFOP 1102 at 18% (100.00), item 2 CFOP 1403 with ST
//   (50.00 + ST 6.00 on a base of 60.00); purchase 2 of series 920 and purchase 3 cancelled
//   (both left out);
// - own NF-e: an entry (1202, 20.00), an exit 5102 at 18% (45.00), an exit 5405 with ST
//   (30.00, ST 5.00 on 40.00), a series-920 NF-e (12.00), and company 2's NF-e with ST;
// - NFC-e on 2 March (series 1, numbers 10 and 11) and 3 March (series 2, number 5), one
//   cancelled.
// Totals of records 50: 156.00 + 20.00 + 45.00 + 30.00 = 251.00.
class GeracaoSintegraTest : public BancoTeste
{
protected:
    // The base SetUp has to run first because dados is used right after it. The rows go in with
    // fixed codes, parents before their items, and are committed before company 1 is opened.
    void SetUp() override
    {
        BancoTeste::SetUp();
        auto& d = *dados;
        // Both companies get the same address, state and IE and differ in name and CNPJ. MATCHING
        // (CODIGO) updates a row that already has the code instead of failing on a duplicate.
        for (int emp : {1, 2})
            d.Executa(QStringLiteral(
                          "UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IE, UF, CIDADE, CEP, ENDERECO, NUMERO, "
                          "COMPLEMENTO, BAIRRO, FONE, RESPONSAVEL_EMPRESA) VALUES (?, ?, 'LOJA', ?, '110.042.490.114', 'SP', "
                          "'SÃO PAULO', '01310100', 'AVENIDA PAULISTA', '1000', 'LOJA 2', 'BELA VISTA', '(11) 3222-1111', "
                          "'JOSÉ DA SILVA') MATCHING (CODIGO)"),
                      {emp, emp == 1 ? QStringLiteral("LOJA SINTEGRA COMÉRCIO LTDA") : QStringLiteral("OUTRA LOJA LTDA"),
                       emp == 1 ? QStringLiteral("11.222.333/0001-81") : QStringLiteral("44.555.666/0001-77")});
        // Covers the CFOPs of company 1's counted documents: E for the entries 1102, 1403 and
        // 1202, S for the exits 5102 and 5405.
        for (auto [cfop, tipo] : {std::pair{1102, "E"}, std::pair{1403, "E"}, std::pair{1202, "E"}, std::pair{5102, "S"},
                                  std::pair{5405, "S"}})
            d.Executa(QStringLiteral("UPDATE OR INSERT INTO CFOP (CODIGO, DESCRICAO, TIPO, MOV_ES) VALUES (?, 'OPERACAO', ?, 'S') "
                                     "MATCHING (CODIGO)"),
                      {cfop, QString::fromLatin1(tipo)});
        // The table is emptied so that the plain INSERTs below cannot collide with existing rows
        // on codes 10, 20 and 30.
        d.Executa(QStringLiteral("DELETE FROM PESSOA"));
        d.Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, UF) VALUES "
                                 "(10, 'FORNECEDOR LTDA', '11.444.777/0001-61', '123.456.789.110', 'SP')"));
        // An 11-digit CPF in the CNPJ column and a NULL IE, on purpose: record 50 is expected to
        // pad the first to 14 digits and to write ISENTO for the second.
        d.Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, UF) VALUES "
                                 "(20, 'CLIENTE FINAL', '123.456.789-09', NULL, 'MG')"));
        // Used by company 2's NF-e alone, so this CNPJ appearing in a line would mean that the
        // company filter failed.
        d.Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, UF) VALUES "
                                 "(30, 'CLIENTE DA OUTRA', '99.888.777/0001-66', '5551112223', 'RJ')"));
        struct Prod
        {
            int codigo;
            const char* descricao;
            const char* custo;
        };
        // The cost ends up as the value in record 74, and the accented names feed the encoding
        // test. Codes and descriptions sort differently (101 AÇÚCAR comes before 100 CAFÉ), which
        // lets the inventory test tell the two orders apart.
        for (const Prod& p : {Prod{100, "CAFÉ TORRADO", "8.50"}, Prod{101, "AÇÚCAR CRISTAL", "3.20"},
                              Prod{102, "Paçoca", "2.00"}, Prod{103, "ÁGUA MINERAL", "1.00"},
                              Prod{104, "PRODUTO DA OUTRA", "1.00"}}) {
            // The product row has to exist before the UPDATE, which would otherwise change nothing
            // and raise no error.
            testsupport::GarantirProduto(d, p.codigo, QString::fromUtf8(p.descricao));
            d.Executa(QStringLiteral("UPDATE PRODUTO SET DESCRICAO = ?, UNIDADE = 'UN', NCM = '09012100', PR_CUSTO = ? "
                                     "WHERE CODIGO = ?"),
                      {QString::fromUtf8(p.descricao), QString::fromLatin1(p.custo), p.codigo});
        }
        // The header's ST total of 6 matches the 6.00 on item 2. The two items have different
        // CFOPs, so this one purchase yields two records 50.
        compra(1, 1, "1", "F", "4521", 6);
        itemCompra(1, 1, 1, 100, "10", "100.00", "1102", "100.00", "18", "18.00", "0", "0");
        itemCompra(2, 1, 2, 101, "5", "50.00", "1403", "0", "0", "0", "60.00", "6.00");
        // Left out of records 50, 53 and 54 because of its series, yet its one unit of product 100
        // still enters the stock balance.
        compra(2, 1, "920", "F", "4522", 0);
        itemCompra(3, 2, 1, 100, "1", "9.00", "1102", "9.00", "18", "1.62", "0", "0");
        // Status C marks the cancelled purchase. Its unit of product 100 must not reach the stock:
        // the expected balance of 6 would become 7.
        compra(3, 1, "1", "C", "4523", 0);
        itemCompra(4, 3, 1, 100, "1", "9.00", "1102", "9.00", "18", "1.62", "0", "0");

        nfe(1, 1, 20, "1", 301, QDate(2026, 3, 4), "E", "0");
        itemNfe(1, 1, 1, 102, "2", "20.00", "1202", "0", "0", "0", "0", "0");
        nfe(2, 1, 20, "1", 302, QDate(2026, 3, 6), "S", "0");
        itemNfe(2, 2, 1, 100, "3", "45.00", "5102", "45.00", "18", "8.10", "0", "0");
        nfe(3, 1, 20, "1", 303, QDate(2026, 3, 8), "S", "5.00");
        itemNfe(3, 3, 1, 101, "1", "30.00", "5405", "0", "0", "0", "40.00", "5.00");
        // The only movement of product 103. It puts that product into records 61R and 75, while
        // its balance of 0 - 1 = -1 keeps it out of record 74.
        nfe(4, 1, 20, "920", 1, QDate(2026, 3, 9), "S", "0");
        itemNfe(4, 4, 1, 103, "1", "12.00", "5102", "12.00", "18", "2.16", "0", "0");
        // Same month and series as company 1's notes, so nothing but the company code can exclude
        // it. Product 104 and customer 30 occur nowhere else among the documents.
        nfe(5, 2, 30, "1", 900, QDate(2026, 3, 10), "S", "7.00");
        itemNfe(5, 5, 1, 104, "1", "70.00", "5405", "0", "0", "0", "70.00", "7.00");

        nfce(1, 1, "1", 10, QDate(2026, 3, 2), "T");
        itemNfce(1, 1, 100, "1", "15.00");
        nfce(2, 1, "1", 11, QDate(2026, 3, 2), "T");
        itemNfce(2, 2, 100, "1", "15.00");
        nfce(3, 1, "2", 5, QDate(2026, 3, 3), "T");
        itemNfce(3, 3, 102, "1", "4.00");
        // Cancelled on the same day and series as number 5. If it were counted, that day's total
        // would be 4.00 + 28.00 = 32.00, and product 102 would have a negative balance (2 - 1 - 7
        // = -6).
        nfce(4, 1, "2", 6, QDate(2026, 3, 3), "C");
        itemNfce(4, 4, 102, "7", "28.00");
        d.Commit();
        d.idEmpresa = 1;
        d.AbreEmpresa();
        // Fixes the current time at 9:00 on 10 April 2026, after the seeded month, so results do
        // not depend on the day the tests run. The environment that was installed before is kept
        // for TearDown.
        m_ambiente = TServico<TAmbiente>::Instalar(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 4, 10), QTime(9, 0))));
    }
    // Puts the earlier environment back before the base class cleans up, so the fixed clock does
    // not leak into other tests.
    void TearDown() override
    {
        TServico<TAmbiente>::Instalar(std::move(m_ambiente));
        BancoTeste::TearDown();
    }

    // Supplier 10, model 55 and 5 March as both issue and entry date are the same for all
    // purchases. The SQL takes status before series, the reverse of the parameter order, so the
    // bound list must follow the column list.
    void compra(int id, int empresa, const char* serie, const char* status, const char* numero, int totalSt)
    {
        dados->Executa(QStringLiteral("INSERT INTO COMPRA (ID, FORNECEDOR, EMPRESA, MODELO, STATUS, EHFISCAL, SERIE, NR_NOTA, "
                                      "DTEMISSAO, DTENTRADA, TOTAL_ST) VALUES (?, 10, ?, '55', ?, 'S', ?, ?, ?, ?, ?)"),
                       {id, empresa, QString::fromLatin1(status), QString::fromLatin1(serie), QString::fromLatin1(numero),
                        QDate(2026, 3, 5), QDate(2026, 3, 5), totalSt});
    }
    // The quantity is bound twice, to QTD and E_MEDIO. Amounts travel as decimal text, which
    // avoids binary rounding. IPI and discount are 0, so the expected totals consist of item value
    // plus ST.
    void itemCompra(int id, int compra, int item, int produto, const char* qtd, const char* valor, const char* cfop,
                    const char* base, const char* aliq, const char* icms, const char* baseSt, const char* st)
    {
        dados->Executa(QStringLiteral("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, ITEM, FK_PRODUTO, QTD, E_MEDIO, VL_ITEM, CFOP, "
                                      "CST_ICM, CSOSN, BASE_ICMS, ALIQ_ICMS, VL_ICMS, BASE_ST, VL_ST, VL_IPI, DESCONTO) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '00', NULL, ?, ?, ?, ?, ?, 0, 0)"),
                       {id, compra, item, produto, QString::fromLatin1(qtd), QString::fromLatin1(qtd),
                        QString::fromLatin1(valor), QString::fromLatin1(cfop), QString::fromLatin1(base),
                        QString::fromLatin1(aliq), QString::fromLatin1(icms), QString::fromLatin1(baseSt),
                        QString::fromLatin1(st)});
    }
    // SITUACAO is always 2 here; the notes differ by company, series, date and direction (E or S).
    // The ST amount goes on the header, and itemNfe receives it again for the item.
    void nfe(int codigo, int empresa, int cliente, const char* serie, int numero, const QDate& dia, const char* mov,
             const char* st)
    {
        dados->Executa(QStringLiteral("INSERT INTO NFE_MASTER (CODIGO, ID_CLIENTE, FKEMPRESA, MODELO, SERIE, NUMERO, SITUACAO, "
                                      "DATA_EMISSAO, MOVIMENTO, VALOR_ICMS_ST) VALUES (?, ?, ?, '55', ?, ?, '2', ?, ?, ?)"),
                       {codigo, cliente, empresa, QString::fromLatin1(serie), numero, dia, QString::fromLatin1(mov),
                        QString::fromLatin1(st)});
    }
    // The value fills both VL_OPERACAO and TOTAL and does not include the ST: item 3 is stored as
    // 30.00 with 5.00 of ST beside it.
    void itemNfe(int codigo, int nota, int item, int produto, const char* qtd, const char* valor, const char* cfop,
                 const char* base, const char* aliq, const char* icms, const char* baseSt, const char* st)
    {
        dados->Executa(QStringLiteral("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, VL_OPERACAO, TOTAL, CFOP, "
                                      "CST, CSOSN, BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, BASE_ICMS_ST, VALOR_ICMS_ST, VALOR_IPI, "
                                      "DESCONTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '00', NULL, ?, ?, ?, ?, ?, 0, 0)"),
                       {codigo, nota, item, produto, QString::fromLatin1(qtd), QString::fromLatin1(valor),
                        QString::fromLatin1(valor), QString::fromLatin1(cfop), QString::fromLatin1(base),
                        QString::fromLatin1(aliq), QString::fromLatin1(icms), QString::fromLatin1(baseSt),
                        QString::fromLatin1(st)});
    }
    // The situation is T for the sales that count and C for the cancelled one.
    void nfce(int codigo, int empresa, const char* serie, int numero, const QDate& dia, const char* situacao)
    {
        dados->Executa(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, NUMERO, SITUACAO, DATA_EMISSAO) "
                                      "VALUES (?, ?, '65', ?, ?, ?, ?)"),
                       {codigo, empresa, QString::fromLatin1(serie), numero, QString::fromLatin1(situacao), dia});
    }
    // The value is that of the whole line, not of one unit: 7 units go in with 28.00. It is bound
    // three times, to VALOR_ITEM, TOTAL and BASE_ICMS. ITEM is always 1, so this helper suits
    // sales with a single item.
    void itemNfce(int codigo, int venda, int produto, const char* qtd, const char* valor)
    {
        dados->Executa(QStringLiteral("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, VALOR_ITEM, TOTAL, "
                                      "BASE_ICMS, ALIQ_ICMS, VALOR_ICMS) VALUES (?, ?, 1, ?, ?, ?, ?, ?, 18, 0)"),
                       {codigo, venda, produto, QString::fromLatin1(qtd), QString::fromLatin1(valor),
                        QString::fromLatin1(valor), QString::fromLatin1(valor)});
    }

    // Options not set here keep their defaults; the header test relies on that when it expects the
    // purpose code 1.
    TOpcoesSintegra Marco(bool inventario = true)
    {
        TOpcoesSintegra o;
        o.DtIni = kIni;
        o.DtFim = kFim;
        o.Inventario = inventario;
        o.DtInventario = kInventario;
        return o;
    }

    // The environment that SetUp replaced, owned here until TearDown installs it again.
    std::unique_ptr<TAmbiente> m_ambiente;
};

// The types of the file's lines in order, each run of one type once.
QStringList Sequencia(const QStringList& linhas)
{
    // Only neighbouring repeats collapse, so a type that comes back later shows up twice: 50, 50,
    // 53, 50 gives 50, 53, 50. Comparing with the expected list thus also proves that the types
    // are not interleaved.
    QStringList tipos;
    for (const QString& l : linhas) {
        const QString t = LeiauteSintegra::TipoDe(l);
        if (tipos.isEmpty() || tipos.last() != t) tipos << t;
    }
    return tipos;
}

// The comparison is exact, so asking for 61 does not return the 61R lines; those have to be
// requested on their own.
QStringList DoTipo(const QStringList& linhas, const QString& tipo)
{
    QStringList r;
    for (const QString& l : linhas)
        if (LeiauteSintegra::TipoDe(l) == tipo) r << l;
    return r;
}

TEST_F(GeracaoSintegraTest, MesSemeadoRelidoCampoACampoNaOrdemComTotaisQueConferem)
{
    TGeracaoSintegra g(*dados);
    g.Pasta = pasta.filePath(QStringLiteral("Sintegra"));
    // With Executar the outcome shows in three places, all checked here: the return value, the
    // last dialog recorded, and the file named after the month and year of the initial date.
    ASSERT_TRUE(g.Executar(Marco()));
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, QStringLiteral("Geração concluída"));
    EXPECT_EQ(g.ArquivoGerado(), QDir(g.Pasta).absoluteFilePath(QStringLiteral("032026.txt")));

    QStringList erros;
    // Problems in the file as a whole are collected in erros, while those within a single line
    // come from Ler in the loop below.
    const QStringList linhas = LeiauteSintegra::LinhasDoArquivo(LerArquivo(g.ArquivoGerado()), &erros);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QStringLiteral("; "));
    for (const QString& l : linhas) {
        const LeiauteSintegra::Registro r = LeiauteSintegra::Ler(l);
        EXPECT_TRUE(r.Erros.isEmpty()) << l << ": " << r.Erros.join(QStringLiteral("; "));
    }
    EXPECT_EQ(Sequencia(linhas), QStringList({"10", "11", "50", "53", "54", "61", "61R", "74", "75", "90"}));

    // Counts per type: what record 90 says equals a recount.
    const QStringList r90 = DoTipo(linhas, QStringLiteral("90"));
    // The totals are spread over two lines of type 90, so they are merged into one map before
    // being compared.
    ASSERT_EQ(r90.size(), 2);
    QMap<QString, qint64> declarado;
    for (const QString& l : r90)
        for (const auto& [tipo, qtd] : LeiauteSintegra::LerTotais90(l).Pares) declarado[tipo] = qtd;
    // Returns qint64 to match the map's values. A type missing from record 90 reads as 0 in the
    // map and so fails against its recount.
    auto conta = [&](const char* t) { return qint64(DoTipo(linhas, QString::fromLatin1(t)).size()); };
    EXPECT_EQ(declarado.value(QStringLiteral("50")), conta("50"));
    EXPECT_EQ(declarado.value(QStringLiteral("53")), conta("53"));
    EXPECT_EQ(declarado.value(QStringLiteral("54")), conta("54"));
    // Record 90 declares a single total for type 61 that covers both layouts: 3 lines of 61 plus 3
    // of 61R make 6.
    EXPECT_EQ(declarado.value(QStringLiteral("61")), conta("61") + conta("61R"));
    EXPECT_EQ(declarado.value(QStringLiteral("74")), conta("74"));
    EXPECT_EQ(declarado.value(QStringLiteral("75")), conta("75"));
    // Total 99 counts every line, the header and the 90 lines included: 2 + 5 + 2 + 5 + 3 + 3 + 3
    // + 4 + 2 = 29.
    EXPECT_EQ(declarado.value(QStringLiteral("99")), linhas.size());
    // Fixed counts from the seed, because a recount alone would also agree if a document were
    // missing from both sides. Purchase 1 gives two records 50 and NF-e 301, 302 and 303 one each;
    // the two 53 are the ST items.
    EXPECT_EQ(conta("50"), 5);
    EXPECT_EQ(conta("53"), 2);
    EXPECT_EQ(conta("54"), 5);
    EXPECT_EQ(conta("61"), 3);
    EXPECT_EQ(conta("61R"), 3);
    EXPECT_EQ(conta("74"), 3);
    // Products 100 to 103 appear in the period's records; 104 belongs to company 2.
    EXPECT_EQ(conta("75"), 4);

    // Totals of the records 50 equal the documents' totals.
    qint64 centavos = 0;
    for (const QString& l : DoTipo(linhas, QStringLiteral("50")))
        centavos += LeiauteSintegra::Ler(l)[QStringLiteral("ValorTotal")].toLongLong();
    // In cents: 10000 + 5600 + 2000 + 4500 + 3000. The purchase's ST of 6.00 is part of its 56.00,
    // whereas NF-e 303 enters with 30.00, without its ST of 5.00.
    EXPECT_EQ(centavos, 25100);

    // The header: the company's CNPJ and IE, structure 3, nature 3, purpose 1.
    const LeiauteSintegra::Registro r10 = LeiauteSintegra::Ler(linhas[0]);
    EXPECT_EQ(r10[QStringLiteral("CNPJ")], QStringLiteral("11222333000181"));
    // Punctuation is stripped and the 12 digits are padded with blanks to 14 positions.
    EXPECT_EQ(r10[QStringLiteral("InscricaoEstadual")], QStringLiteral("110042490114  "));
    // Holds the digits of the seeded FONE value.
    EXPECT_EQ(r10[QStringLiteral("Fax")], QStringLiteral("1132221111"));
    EXPECT_EQ(linhas[0].right(3), QStringLiteral("331"));
}

TEST_F(GeracaoSintegraTest, CfopX102ContraOutrosNosRegistros50E54)
{
    TGeracaoSintegra g(*dados);
    const QStringList linhas = g.GerarLinhas(Marco(false));
    // Looks up by number and CFOP together, since purchase 4521 has one record 50 for 1102 and
    // another for 1403. The number must be given padded to six digits. Without a match the result
    // is an empty Registro.
    auto campo50 = [&](const char* numero, const char* cfop) {
        for (const QString& l : DoTipo(linhas, QStringLiteral("50"))) {
            const auto r = LeiauteSintegra::Ler(l);
            if (r[QStringLiteral("Numero")] == QString::fromLatin1(numero) && r[QStringLiteral("CFOP")] == QString::fromLatin1(cfop))
                return r;
        }
        return LeiauteSintegra::Registro{};
    };
    // The purchase's 1102 item at 18%: base, ICMS and rate kept.
    const auto c1102 = campo50("004521", "1102");
    EXPECT_EQ(c1102[QStringLiteral("Emitente")], QStringLiteral("T"));
    EXPECT_EQ(c1102[QStringLiteral("InscricaoEstadual")], QStringLiteral("123456789110  "));
    EXPECT_EQ(c1102[QStringLiteral("ValorTotal")], QStringLiteral("0000000010000"));
    EXPECT_EQ(c1102[QStringLiteral("BaseCalculoICMS")], QStringLiteral("0000000010000"));
    EXPECT_EQ(c1102[QStringLiteral("ValorICMS")], QStringLiteral("0000000001800"));
    // Rates carry two implied decimals, so 18% is written as 1800.
    EXPECT_EQ(c1102[QStringLiteral("Aliquota")], QStringLiteral("1800"));
    // The 1403 item with ST: the whole total (item + ST) as other operations, no base or rate.
    const auto c1403 = campo50("004521", "1403");
    EXPECT_EQ(c1403[QStringLiteral("ValorTotal")], QStringLiteral("0000000005600"));
    EXPECT_EQ(c1403[QStringLiteral("BaseCalculoICMS")], QStringLiteral("0000000000000"));
    // 50.00 + 6.00 = 56.00: the full total moves to this field because base and ICMS are zero.
    EXPECT_EQ(c1403[QStringLiteral("Outras")], QStringLiteral("0000000005600"));
    EXPECT_EQ(c1403[QStringLiteral("Aliquota")], QStringLiteral("0000"));
    // The customer without IE: "ISENTO"; own documents "P".
    const auto n302 = campo50("000302", "5102");
    EXPECT_EQ(n302[QStringLiteral("InscricaoEstadual")], QStringLiteral("ISENTO        "));
    EXPECT_EQ(n302[QStringLiteral("Emitente")], QStringLiteral("P"));
    // The 11 digits of the CPF are filled with zeros on the left up to 14.
    EXPECT_EQ(n302[QStringLiteral("CNPJ")], QStringLiteral("00012345678909"));

    // Record 54 of the 1403 item: item value plus ST, base and rate 0.
    bool achou = false;
    // The expectations sit behind a filter, so achou is needed to make the test fail when no 1403
    // line exists at all.
    for (const QString& l : DoTipo(linhas, QStringLiteral("54"))) {
        const auto r = LeiauteSintegra::Ler(l);
        if (r[QStringLiteral("CFOP")] != QLatin1String("1403")) continue;
        achou = true;
        // The same 56.00 as in record 50, but in a field of 12 digits instead of 13.
        EXPECT_EQ(r[QStringLiteral("ValorProduto")], QStringLiteral("000000005600"));
        EXPECT_EQ(r[QStringLiteral("BaseCalculoICMS")], QStringLiteral("000000000000"));
        EXPECT_EQ(r[QStringLiteral("AliquotaICMS")], QStringLiteral("0000"));
        EXPECT_EQ(r[QStringLiteral("NumeroItem")], QStringLiteral("002"));
        EXPECT_EQ(r[QStringLiteral("CodigoProduto")], QStringLiteral("101           "));
    }
    EXPECT_TRUE(achou);
}

TEST_F(GeracaoSintegraTest, Serie920SoEm61EOutraEmpresaAusente)
{
    TGeracaoSintegra g(*dados);
    const QStringList linhas = g.GerarLinhas(Marco(false));
    // The three record types that identify a single document share the fields Serie, CNPJ and
    // Numero, so one loop can check them all.
    for (const char* tipo : {"50", "53", "54"})
        for (const QString& l : DoTipo(linhas, QString::fromLatin1(tipo))) {
            const auto r = LeiauteSintegra::Ler(l);
            EXPECT_NE(r[QStringLiteral("Serie")], QStringLiteral("920")) << l;
            // Company 2's customer and its NF-e 900 never show.
            EXPECT_NE(r[QStringLiteral("CNPJ")], QStringLiteral("99888777000166")) << l;
            EXPECT_NE(r[QStringLiteral("Numero")], QStringLiteral("000900")) << l;
        }
    // The 920 NF-e is a consumer summary: model 55 in record 61, product 103 in 61R.
    QStringList modelos61;
    for (const QString& l : DoTipo(linhas, QStringLiteral("61"))) modelos61 << LeiauteSintegra::Ler(l)[QStringLiteral("Modelo")];
    // Sorted so that the check concerns which models occur, not the order of the lines. The two 65
    // are the NFC-e of 2 and 3 March.
    modelos61.sort();
    EXPECT_EQ(modelos61, QStringList({"55", "65", "65"}));
    QStringList produtos61R;
    for (const QString& l : DoTipo(linhas, QStringLiteral("61R")))
        produtos61R << LeiauteSintegra::Ler(l)[QStringLiteral("CodigoProduto")].trimmed();
    produtos61R.sort();
    // Product 100 was sold in two NFC-e but is listed once, because 61R groups by product.
    EXPECT_EQ(produtos61R, QStringList({"100", "102", "103"}));
    // NFC-e of 2 March: numbers 10 to 11, 30.00; the cancelled one of 3 March is left out.
    for (const QString& l : DoTipo(linhas, QStringLiteral("61"))) {
        const auto r = LeiauteSintegra::Ler(l);
        if (r[QStringLiteral("DataEmissao")] == QLatin1String("20260302")) {
            EXPECT_EQ(r[QStringLiteral("NumeroInicial")], QStringLiteral("000010"));
            EXPECT_EQ(r[QStringLiteral("NumeroFinal")], QStringLiteral("000011"));
            EXPECT_EQ(r[QStringLiteral("ValorTotal")], QStringLiteral("0000000003000"));
        }
        if (r[QStringLiteral("DataEmissao")] == QLatin1String("20260303"))
            EXPECT_EQ(r[QStringLiteral("ValorTotal")], QStringLiteral("0000000000400"));
    }
    // Without the inventory: no record 74, and record 75 only the period's products.
    EXPECT_TRUE(DoTipo(linhas, QStringLiteral("74")).isEmpty());
    // The same 4 as with the inventory, since the stocked products 100, 101 and 102 already occur
    // in the period's documents.
    EXPECT_EQ(DoTipo(linhas, QStringLiteral("75")).size(), 4);
}

TEST_F(GeracaoSintegraTest, InventarioPorProdutoComSaldoPositivoEmOrdemDeDescricao)
{
    TGeracaoSintegra g(*dados);
    const QStringList linhas = DoTipo(g.GerarLinhas(Marco(true)), QStringLiteral("74"));
    QStringList vistos;
    for (const QString& l : linhas) {
        const auto r = LeiauteSintegra::Ler(l);
        EXPECT_EQ(r[QStringLiteral("DataInventario")], QStringLiteral("20260331"));
        EXPECT_EQ(r[QStringLiteral("CodigoPosse")], QStringLiteral("1"));
        EXPECT_EQ(r[QStringLiteral("CNPJPossuidor")], QString(14, QLatin1Char('0')));
        EXPECT_EQ(r[QStringLiteral("UFPossuidor")], QStringLiteral("SP"));
        // Joins code, quantity and value into one string, so a single list comparison covers
        // content and order. Quantities have three implied decimals and values two:
        // 101:0000000004000:0000000000320 reads as 4 units at 3.20.
        vistos << r[QStringLiteral("CodigoProduto")].trimmed() + QLatin1Char(':') + r[QStringLiteral("Quantidade")] +
                      QLatin1Char(':') + r[QStringLiteral("ValorProduto")];
    }
    // AÇÚCAR (101): 5 in, 1 out; CAFÉ (100): 10 + 1 in (the series-920 purchase counts for the
    // stock), 2 NFC-e and 3 NF-e out; Paçoca (102): 2 in (entry NF-e), 1 out, the cancelled
    // NFC-e not counted; ÁGUA (103) only left the stock and is not listed. The value is the
    // registered unit cost.
    EXPECT_EQ(vistos, QStringList({"101:0000000004000:0000000000320", "100:0000000006000:0000000000850",
                                   "102:0000000001000:0000000000200"}));
}

TEST_F(GeracaoSintegraTest, MesVazioTemSo10E11EUm90ComTotal3)
{
    // January 2026 has no seeded documents. The inventory options are left at their defaults.
    TGeracaoSintegra g(*dados);
    g.Pasta = pasta.filePath(QStringLiteral("Sintegra"));
    TOpcoesSintegra o;
    o.DtIni = QDate(2026, 1, 1);
    o.DtFim = QDate(2026, 1, 31);
    ASSERT_TRUE(g.Executar(o));
    const QStringList linhas = LeiauteSintegra::LinhasDoArquivo(LerArquivo(pasta.filePath(QStringLiteral("Sintegra/012026.txt"))));
    // An assertion that stops the test, because linhas[2] is read below.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(Sequencia(linhas), QStringList({"10", "11", "90"}));
    const auto t = LeiauteSintegra::LerTotais90(linhas[2]);
    // Types without lines are left out of record 90 rather than declared as 0. The remaining total
    // of 3 includes the 90 line itself.
    EXPECT_EQ(t.Pares, (QList<QPair<QString, qint64>>{{QStringLiteral("99"), 3}}));
    EXPECT_EQ(t.Linhas90, 1);
}

TEST_F(GeracaoSintegraTest, ArquivoEmWindows1252ComCrLfNomeDoMesInicialESubstituido)
{
    TGeracaoSintegra g(*dados);
    g.Pasta = pasta.filePath(QStringLiteral("Sintegra"));
    TOpcoesSintegra o = Marco(false);
    o.DtFim = QDate(2026, 4, 10); // March to April: the March file
    ASSERT_TRUE(g.Executar(o));
    const QString caminho = pasta.filePath(QStringLiteral("Sintegra/032026.txt"));
    const QByteArray bytes = LerArquivo(caminho);
    // The literal is split because C and A are hexadecimal digits: written in one piece, the \xDA
    // escape would swallow them. No split is needed before the o in the next check.
    EXPECT_TRUE(bytes.contains("A\xC7\xDA" "CAR CRISTAL")) << "AÇÚCAR em Windows-1252";
    EXPECT_TRUE(bytes.contains("Pa\xE7oca")) << "ç em um byte";
    EXPECT_FALSE(bytes.contains("\xC3\x87") || bytes.contains("\xC3\xA7")) << "Ç ou ç em UTF-8";
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    // A line takes 126 characters plus CR and LF, 128 bytes in all. A letter encoded in two bytes
    // would break this product.
    EXPECT_EQ(bytes.size(), qsizetype(128) * bytes.count("\r\n"));

    // The same month again replaces the file.
    o.DtFim = kFim;
    // A different purpose code from the first run, so the last character of the header shows which
    // run the file came from.
    o.Finalidade = QStringLiteral("2");
    ASSERT_TRUE(g.Executar(o));
    const QStringList linhas = LeiauteSintegra::LinhasDoArquivo(LerArquivo(caminho));
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(linhas[0].right(1), QStringLiteral("2"));
    // Neither run left another file beside it: the period ending in April was also named after its
    // initial month.
    EXPECT_EQ(QDir(g.Pasta).entryList(QDir::Files), QStringList({"032026.txt"}));
}

TEST_F(GeracaoSintegraTest, FalhaMostraMensagemENaoTocaNoArquivoAnterior)
{
    TGeracaoSintegra g(*dados);
    g.Pasta = pasta.filePath(QStringLiteral("Sintegra"));
    ASSERT_TRUE(g.Executar(Marco(false)));
    const QByteArray anterior = LerArquivo(g.ArquivoGerado());
    // Without this check the comparison at the end could hold between two empty reads.
    ASSERT_FALSE(anterior.isEmpty());

    // A purchase item with a negative value cannot be written: the run stops with the record
    // and field named, and March's earlier file stays as it was.
    dados->Executa(QStringLiteral("UPDATE COMPRA_ITENS SET VL_ITEM = -500 WHERE ID = 1"));
    dados->Commit();
    // Drops the dialog of the successful first run, so the count of 1 below refers to the failed
    // run alone.
    dialogos->registros.clear();
    // The error does not leave Executar as an exception: it returns false and shows one error
    // dialog.
    EXPECT_FALSE(g.Executar(Marco(false)));
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].tipo, TTipoDialogo::tdErro);
    EXPECT_TRUE(dialogos->registros[0].texto.startsWith(
        QStringLiteral("Erro ao gerar arquivo do sintegra!\nErro: Registro 50, campo ValorTotal")))
        << dialogos->registros[0].texto;
    EXPECT_EQ(LerArquivo(pasta.filePath(QStringLiteral("Sintegra/032026.txt"))), anterior);
    EXPECT_FALSE(g.Linhas().isEmpty()); // the lines made before the failure (10, 11)
    // The running flag must be cleared on the failure path too, not just after a successful run.
    EXPECT_FALSE(g.Rodando());
}

// A crash after the text is written but before the rename leaves the earlier file whole.
TEST_F(GeracaoSintegraTest, ArquivoSoSubstituidoNoFimDaGravacao)
{
    TGeracaoSintegra g(*dados);
    g.Pasta = pasta.filePath(QStringLiteral("Sintegra"));
    // Lines are generated and saved directly, not through Executar, so the exception thrown while
    // saving reaches the test instead of becoming a dialog.
    const QStringList primeiras = g.GerarLinhas(Marco(false));
    const QString caminho = g.Salvar(primeiras, kIni);
    const QByteArray anterior = LerArquivo(caminho);

    class Interromper : public TPontosDeFalha
    {
    public:
        // Throws at this one named point and lets the others pass, so the interruption happens at
        // a known step of Salvar.
        void Em(const char* ponto) override
        {
            if (QByteArray(ponto) == "sintegra.salvar.escrito") throw ESintegra(QStringLiteral("interrompido"));
        }
    };
    {
        // The block limits the replacement to this one call. The new content has the inventory and
        // so differs from the saved file; equal bytes afterwards show that the replacement did not
        // happen.
        TServico<TPontosDeFalha>::Troca troca(std::make_unique<Interromper>());
        EXPECT_THROW(g.Salvar(g.GerarLinhas(Marco(true)), kIni), ESintegra);
    }
    EXPECT_EQ(LerArquivo(caminho), anterior);
    EXPECT_EQ(QDir(g.Pasta).entryList(QDir::Files), QStringList({"032026.txt"}));
}

// A plain TEST without the fixture: today is a parameter, so neither the seeded database nor the
// fixed clock is involved.
TEST(PeriodoSintegra, MensagensDasDatasComOHojeDado)
{
    // One pair of dates as typed, with the expected message (empty when accepted) and the field
    // that should receive the focus.
    struct Caso
    {
        const char *inicial, *final_;
        const char* erro;
        TGeracaoSintegra::CampoData foco;
    };
    using C = TGeracaoSintegra::CampoData;
    const QDate hoje(2026, 6, 15);
    // The second row ends exactly on today, 15 June, and is accepted, so the upper limit is
    // inclusive. An unreadable date sends the focus to the initial field even when the final one
    // is at fault, as with 31/02/2026.
    const std::vector<Caso> casos = {
        {"01/05/2026", "31/05/2026", "", C::Nenhum},
        {"01/06/2026", "15/06/2026", "", C::Nenhum},
        {"01/06/2026", "30/06/2026", "Data Final não pode ser maior que a data atual", C::Final},
        {"31/05/2026", "01/05/2026", "Data Final não pode ser menor que a inicial", C::Final},
        {"  /  /    ", "31/05/2026", "Intervalo de datas inválido.", C::Inicial},
        {"01/05/2026", "31/02/2026", "Intervalo de datas inválido.", C::Inicial},
    };
    for (const Caso& c : casos) {
        // Names the pair of dates in a failure message, since all rows share the same
        // expectations.
        SCOPED_TRACE(std::string(c.inicial) + " a " + c.final_);
        const auto p = TGeracaoSintegra::ValidarPeriodo(QString::fromLatin1(c.inicial), QString::fromLatin1(c.final_), hoje);
        EXPECT_EQ(p.Erro, QString::fromUtf8(c.erro));
        EXPECT_EQ(p.Foco, c.foco);
    }
    // The edges of the calendar: January goes back to December of the year before, February 2026
    // ends on the 28th, and the default inventory date is 31 December of the previous year, not
    // the end of the previous month.
    EXPECT_EQ(TGeracaoSintegra::InicioMesAnterior(QDate(2026, 1, 20)), QDate(2025, 12, 1));
    EXPECT_EQ(TGeracaoSintegra::FimMesAnterior(QDate(2026, 3, 5)), QDate(2026, 2, 28));
    EXPECT_EQ(TGeracaoSintegra::InventarioPadrao(QDate(2026, 3, 5)), QDate(2025, 12, 31));
}
} // namespace
