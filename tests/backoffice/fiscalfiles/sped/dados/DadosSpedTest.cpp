// The SPED staging of one month: the claim of the staging tables, the participants, units, items
// and inventory copied from the seeded documents, the ICMS code normalisation, the diagnostic log,
// and the ICMS / ICMS-ST apuração read back from staged rows.
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "backoffice/fiscalfiles/sped/dados/SpedApuracao.h"
#include "common/base/Ambiente.h"
#include "common/base/Servico.h"
#include "common/db/FbCliente.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <optional>
#include <QSqlQuery>

using testsupport::BancoTeste;

namespace {

// The parse result is dereferenced without a check, so t must be a well-formed amount. Comparing
// as Currency instead of text lets an adjustment stored as 10.00 match v("10").
Currency v(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

// First and last day of the month under test. SemeiaMes puts its stock documents in October 2026
// and the month's documents in November 2026, and kIni is also the date passed to the inventory
// step, so these dates and the seeded ones have to move together.
const QDate kIni(2026, 11, 1);
const QDate kFim(2026, 11, 30);

// Fixture for tests that seed source documents and run TDadosSped over them. The helpers insert
// rows through the shared connection `dados` and do not commit, so a test commits once its data is
// complete.
class SpedStaging : public BancoTeste
{
protected:
    // The base SetUp comes first because `dados`, used a few lines below, belongs to the base
    // fixture.
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Replaces the clock and computer name until TearDown. The log checks expect lines that
        // start with 09:30:15, which holds only while this time is in force.
        troca.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 5), QTime(9, 30, 15)), QStringLiteral("PC-FISCAL")));
        empresa = 1;
        // UPDATE OR INSERT works whether or not company 1 already exists. City 3550308 matters to
        // the participant checks: supplier 11 is seeded with CODMUN 0 and is expected to be staged
        // with this code.
        dados->Executa(QStringLiteral("UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, ID_CIDADE, CRT) "
                                      "VALUES (1, 'LOJA', 'LOJA', 'SP', 3550308, 3) MATCHING (CODIGO)"));
        dados->Commit();
    }
    // Undoes SetUp in reverse: the real environment is back before the base fixture closes down.
    void TearDown() override
    {
        troca.reset();
        BancoTeste::TearDown();
    }

    // Inserts a person who can be supplier, customer or card acquirer; adm "S" marks the acquirer.
    // CNPJ and IE are stored exactly as given, with punctuation if any, so that the staging has
    // something to strip. An empty endereco is bound as a typed NULL, not as an empty string.
    void Pessoa(int codigo, const QString& razao, const QString& cnpj, const QString& ie, int codmun,
                const QString& endereco, const QString& adm = QStringLiteral("N"))
    {
        dados->Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, CODMUN, ENDERECO, ADM) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {codigo, razao, cnpj, ie, codmun, endereco.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : endereco, adm});
    }
    // GarantirProduto provides the row and the UPDATE then sets the fields the staging reads. The
    // ICMS code and the origin are separate columns, so a two-digit cst such as "60" with origem 1
    // exercises the joining of the two into "160".
    void Produto(int codigo, const QString& unidade, const char* custo, const char* cst, int origem = 0)
    {
        testsupport::GarantirProduto(*dados, codigo, QStringLiteral("PRODUTO %1").arg(codigo));
        dados->Executa(QStringLiteral("UPDATE PRODUTO SET UNIDADE = ?, PR_CUSTO = ?, CSTICMS = ?, CSOSN = '102', "
                                      "ALIQ_ICM = 18, ORIGEM = ?, TIPO = '00-MERCADORIA', NCM = '22030000', EMPRESA = ? WHERE CODIGO = ?"),
                       {unidade, QString::fromLatin1(custo), QString::fromLatin1(cst), origem, empresa, codigo});
    }
    void Unidade(const QString& codigo, const QString& descricao)
    {
        dados->Executa(QStringLiteral("UPDATE OR INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES (?, ?) MATCHING (CODIGO)"),
                       {codigo, descricao});
    }
    // A negative emp means the fixture's own company; another number seeds a purchase that must
    // stay out of the results. The note number is derived from the id (id 3 gives '1003'), and
    // issue and entry date are the same day.
    void Compra(int id, int fornecedor, const QDate& entrada, const char* status, int emp = -1)
    {
        dados->Executa(QStringLiteral("INSERT INTO COMPRA (ID, FORNECEDOR, EMPRESA, MODELO, STATUS, EHFISCAL, SERIE, NR_NOTA, "
                                      "DTEMISSAO, DTENTRADA, TOTAL) VALUES (?, ?, ?, '55', ?, 'S', '1', ?, ?, ?, 100)"),
                       {id, fornecedor, emp < 0 ? empresa : emp, QString::fromLatin1(status), QString::number(1000 + id), entrada, entrada});
    }
    // The quantity goes to both QTD and E_MEDIO. No tax columns are filled, so an item seeded this
    // way has no CST unless the test updates it afterwards. ITEM is 1 on every row; only ID tells
    // the items of one purchase apart.
    void ItemCompra(int id, int compra, int produto, const char* qtd)
    {
        dados->Executa(QStringLiteral("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, ITEM, FK_PRODUTO, QTD, E_MEDIO) VALUES (?, ?, 1, ?, ?, ?)"),
                       {id, compra, produto, QString::fromLatin1(qtd), QString::fromLatin1(qtd)});
    }
    // codigo doubles as the note number, which is how a test can later find the staged header by
    // NUM_DOC. The CFOP is on the header and movimento gives the direction, "E" for entry and "S"
    // for exit.
    void NFe(int codigo, int cliente, const QDate& data, const char* situacao, int cfop, const char* movimento)
    {
        dados->Executa(QStringLiteral("INSERT INTO NFE_MASTER (CODIGO, ID_CLIENTE, ID_EMITENTE, FKEMPRESA, MODELO, SERIE, NUMERO, "
                                      "SITUACAO, DATA_EMISSAO, CFOP, MOVIMENTO) VALUES (?, ?, ?, ?, '55', '1', ?, ?, ?, ?, ?)"),
                       {codigo, cliente, empresa, empresa, codigo, QString::fromLatin1(situacao), data, cfop,
                        QString::fromLatin1(movimento)});
    }
    // Only quantity and unit are filled. CFOP, CST, rates and values stay unset until a test
    // updates the row by its codigo.
    void ItemNFe(int codigo, int nfe, int produto, const char* qtd, const QString& unidade)
    {
        dados->Executa(QStringLiteral("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, UNIDADE) VALUES (?, ?, 1, ?, ?, ?)"),
                       {codigo, nfe, produto, QString::fromLatin1(qtd), unidade});
    }
    // The customer is always code 1, for whom no person is seeded here. That is why the reference
    // check on staged headers leaves model 65 out and why no participant is expected for these
    // receipts.
    void NFCe(int codigo, const QDate& data, const char* situacao)
    {
        dados->Executa(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, ID_CLIENTE, ID_EMITENTE, FKEMPRESA, MODELO, SERIE, NUMERO, "
                                      "SITUACAO, DATA_EMISSAO) VALUES (?, 1, ?, ?, '65', '1', ?, ?, ?)"),
                       {codigo, empresa, empresa, codigo, QString::fromLatin1(situacao), data});
    }
    void ItemNFCe(int codigo, int nfce, int produto, const char* qtd, const QString& unidade)
    {
        dados->Executa(QStringLiteral("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, UNIDADE) VALUES (?, ?, 1, ?, ?, ?)"),
                       {codigo, nfce, produto, QString::fromLatin1(qtd), unidade});
    }

    // The seeded month: two suppliers, one customer, a card acquirer, a purchase with three items
    // (and a cancelled one), an entry and an exit NF-e, three NFC-e (one cancelled), stock
    // movements before the month.
    void SemeiaMes()
    {
        Unidade(QStringLiteral("UN"), QStringLiteral("UNIDADE"));
        Unidade(QStringLiteral("CX"), QStringLiteral("CAIXA"));
        Unidade(QStringLiteral("KG"), QStringLiteral("QUILO"));
        // The punctuation is deliberate: the staged row must hold 12345678000195 and 123456789110.
        Pessoa(10, QStringLiteral("FORNECEDOR UM LTDA"), QStringLiteral("12.345.678/0001-95"), QStringLiteral("123.456.789.110"), 4106902,
               QStringLiteral("RUA A"));
        // No city and no address, so this supplier covers the fallback values: the staged row gets
        // the company's city code and a placeholder address.
        Pessoa(11, QStringLiteral("FORNECEDOR DOIS"), QStringLiteral("98765432000110"), QStringLiteral("ISENTO"), 0, QString());
        // Eleven digits after stripping, so the number must land in CPF with CNPJ left empty. The
        // IE "999" is there to show that it is not carried over for this customer.
        Pessoa(20, QStringLiteral("CLIENTE PESSOA FISICA"), QStringLiteral("123.456.789-09"), QStringLiteral("999"), 3304557,
               QStringLiteral("AV B"));
        Pessoa(30, QStringLiteral("ADQUIRENTE SA"), QStringLiteral("01.027.058/0001-91"), QString(), 3550308, QStringLiteral("AV C"),
               QStringLiteral("S"));
        Produto(100, QStringLiteral("UN"), "10.00", "00");
        // Here the ICMS code already has three digits, while the next product has two digits and
        // origin 1. Between them they cover both forms a product can carry.
        Produto(101, QStringLiteral("CX"), "2.50", "060", 0);
        Produto(102, QStringLiteral("UN"), "1.00", "60", 1);
        Produto(103, QStringLiteral("KG"), "4.00", "00"); // sold by own NF-e only
        Produto(104, QStringLiteral("UN"), "3.00", "00"); // in stock only
        dados->Executa(QStringLiteral("UPDATE OR INSERT INTO CFOP (CODIGO, DESCRICAO, TIPO) VALUES (1202, 'DEVOLUCAO', 'E') MATCHING (CODIGO)"));
        dados->Executa(QStringLiteral("UPDATE OR INSERT INTO CFOP (CODIGO, DESCRICAO, TIPO) VALUES (5102, 'VENDA', 'S') MATCHING (CODIGO)"));
        // Before the month: stock.
        Compra(1, 10, QDate(2026, 10, 10), "F");
        // Opening stock for the inventory. Product 100 enters with 10 here and loses 3 through
        // receipt 1, giving 7; product 104 has no valid document other than this purchase and
        // stays at 5.
        ItemCompra(1, 1, 100, "10");
        ItemCompra(2, 1, 104, "5");
        ItemCompra(3, 1, 102, "2");
        Compra(2, 10, QDate(2026, 10, 12), "F", empresa + 50); // another company's stock
        ItemCompra(4, 2, 100, "99");
        NFCe(1, QDate(2026, 10, 20), "T");
        ItemNFCe(1, 1, 100, "3", QStringLiteral("UN"));
        NFCe(2, QDate(2026, 10, 21), "C"); // cancelled: no movement
        ItemNFCe(2, 2, 100, "7", QStringLiteral("UN"));
        NFe(1, 20, QDate(2026, 10, 25), "2", 5102, "S");
        ItemNFe(1, 1, 102, "2", QStringLiteral("UN")); // balance 0: not staged
        // The month.
        Compra(3, 10, QDate(2026, 11, 3), "F");
        ItemCompra(5, 3, 100, "1");
        ItemCompra(6, 3, 101, "4");
        ItemCompra(7, 3, 102, "6");
        Compra(4, 11, QDate(2026, 11, 5), "F");
        ItemCompra(8, 4, 100, "1");
        // A cancelled purchase inside the month. Its header is still expected in SPED_C100, with
        // situation 02 and no items, and supplier 11 must not be staged a second time because of
        // it.
        Compra(5, 11, QDate(2026, 11, 6), "C");
        ItemCompra(9, 5, 104, "1");
        NFe(2, 20, QDate(2026, 11, 10), "2", 5102, "S");
        // The only document that names product 103 and unit KG. It separates the "F" and "P" modes
        // of ImportaProduto and shows that staging the exit note brings in the item and unit it
        // needs.
        ItemNFe(2, 2, 103, "1", QStringLiteral("KG"));
        // The counterpart is person 11, who is also a supplier this month. The same person is
        // therefore expected twice, as 111 from the purchases and as 211 from this note.
        NFe(3, 11, QDate(2026, 11, 11), "2", 1202, "E");
        ItemNFe(3, 3, 100, "1", QStringLiteral("UN"));
        NFCe(3, QDate(2026, 11, 15), "T");
        ItemNFCe(3, 3, 100, "1", QStringLiteral("UN"));
        NFCe(4, QDate(2026, 11, 16), "T");
        ItemNFCe(4, 4, 101, "1", QStringLiteral("CX"));
        NFCe(5, QDate(2026, 11, 17), "C");
        ItemNFCe(5, 5, 100, "1", QStringLiteral("UN"));
        dados->Commit();
    }

    // Meant for COUNT queries, which return a row even when nothing matches. With other queries a
    // 0 would be ambiguous, since QVariant::toInt also gives 0 for a null value.
    int Contar(const QString& sql, const QVariantList& p = {})
    {
        return dados->Valor(sql, p).toInt();
    }

    // Holds the replaced environment. It is optional so that it can be created after the base
    // SetUp and released before the base TearDown, instead of living as long as the fixture
    // object.
    std::optional<TServico<TAmbiente>::Troca> troca;
    int empresa = 0;
};

} // namespace

TEST(SpedNormalizarCstIcms, TabelaDeCasos)
{
    // The result has three digits in each case: spaces are trimmed, short codes are padded with
    // zeros on the left (" 41 " gives "041") and longer ones keep the last three ("0060" gives
    // "060"). A blank code becomes "090", or "900" when sn is true.
    struct Caso
    {
        const char* bruto;
        bool sn;
        const char* esperado;
    } casos[] = {
        {"060", false, "060"}, {"160", false, "160"}, {"0", false, "000"},  {"00", false, "000"},
        {"60", false, "060"},  {"102", false, "102"}, {" 41 ", false, "041"}, {"0060", false, "060"},
        {"", false, "090"},    {"102", true, "102"},  {"5", true, "005"},    {"0102", true, "102"},
        {"", true, "900"},     {"  ", true, "900"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "'" << c.bruto << "' sn " << c.sn);
        EXPECT_EQ(TDadosSped::NormalizarCstIcms(QString::fromLatin1(c.bruto), c.sn), QString::fromLatin1(c.esperado));
    }
    // A CST without its origin takes the product's.
    EXPECT_EQ(TDadosSped::CstComOrigem(QStringLiteral("60"), 1), QStringLiteral("160"));
    // A three-digit code already has its origin, so the product's origin 2 is ignored. On the next
    // line an empty code counts as 90 and does take the origin, which gives "290".
    EXPECT_EQ(TDadosSped::CstComOrigem(QStringLiteral("060"), 2), QStringLiteral("060"));
    EXPECT_EQ(TDadosSped::CstComOrigem(QString(), 2), QStringLiteral("290"));
}

// Runs the steps by hand without the document imports, so what is staged here comes from the
// participant, unit, product and inventory steps alone. That is why product 103 is absent in this
// test and present in the one that imports the documents too.
TEST_F(SpedStaging, MesSemeadoParticipantesUnidadesProdutosEInventario)
{
    SemeiaMes();
    TDadosSped sped(*dados);
    // A log in the test's own folder, so that the line count checked at the end sees this run
    // only.
    sped.ArquivoDiagnostico = pasta.filePath(QStringLiteral("Sped/sped_diag.log"));
    sped.AbreConfiguracao(empresa);
    sped.ApagaRegistro();
    // Set before the imports because they stamp it on their rows. The value 7 is arbitrary, and
    // the checks below look for it in FK_SPED.
    sped.CodSped = 7;
    sped.ImportaParticipante(kIni, kFim, empresa);
    sped.ImportaUNidade(kIni, kFim, empresa);
    sped.ImportaProduto(kIni, kFim, empresa, QStringLiteral("F"));
    // Runs after ImportaProduto and adds to its result: product 104 has stock but no valid
    // document in the month, so its SPED_PRODUTOS row appears only through this step.
    sped.ImportaInventario(kIni, empresa);

    // Participants: suppliers "1", the exit NF-e's customer "2", the entry NF-e's counterpart
    // "2" and "1", the acquirer "3".
    struct Part
    {
        // A participant code is the role digit followed by the person's code: "1" and 10 give
        // "110", "2" and 11 give "211". A person with two roles therefore has two rows.
        const char* cod;
        const char* cnpj;
        const char* cpf;
        const char* ie;
        int mun;
        const char* endereco;
    } esperados[] = {
        {"110", "12345678000195", nullptr, "123456789110", 4106902, "RUA A"},
        {"111", "98765432000110", nullptr, "ISENTO", 3550308, "SEM ENDERE?O"},
        {"220", nullptr, "12345678909", nullptr, 3304557, "AV B"},
        {"211", "98765432000110", nullptr, "ISENTO", 3550308, "SEM ENDERE?O"},
        {"330", "01027058000191", nullptr, nullptr, 3550308, "AV C"},
    };
    // The total catches rows the loop would not look at. Supplier 11 has two purchases in the
    // month but one row with code 111, and customer 1 of the NFC-e has none.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_PARTICIPANTES")), int(std::size(esperados)));
    for (const Part& p : esperados) {
        SCOPED_TRACE(p.cod);
        QSqlQuery q = dados->Executa(QStringLiteral("SELECT CNPJ, CPF, IE, COD_MUN, ENDERECO, COD_PAIS, FK_SPED FROM SPED_PARTICIPANTES "
                                                    "WHERE COD_PART = ?"),
                                     {QString::fromLatin1(p.cod)});
        // Fatal on purpose, as the value() calls below need a current row.
        ASSERT_TRUE(q.next());
        // Null and empty compare equal as QString, so a nullptr in the table accepts either in the
        // column.
        EXPECT_EQ(q.value(0).toString(), p.cnpj ? QString::fromLatin1(p.cnpj) : QString());
        EXPECT_EQ(q.value(1).toString(), p.cpf ? QString::fromLatin1(p.cpf) : QString());
        EXPECT_EQ(q.value(2).toString(), p.ie ? QString::fromLatin1(p.ie) : QString());
        EXPECT_EQ(q.value(3).toInt(), p.mun);
        EXPECT_EQ(q.value(4).toString(), QString::fromLatin1(p.endereco));
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("1058"));
        EXPECT_EQ(q.value(6).toInt(), 7);
        EXPECT_FALSE(q.next());
    }

    // Items: the month's purchases (100, 101, 102) and, through the inventory, 104 in stock only;
    // 103 (sold by NF-e only, no stock) is not staged with "F".
    QList<int> produtos;
    QSqlQuery p = dados->Executa(QStringLiteral("SELECT FK_PRODUTO FROM SPED_PRODUTOS ORDER BY FK_PRODUTO"));
    while (p.next()) produtos << p.value(0).toInt();
    EXPECT_EQ(produtos, (QList<int>{100, 101, 102, 104}));

    // Inventory before 1 November, own company only: 100 = 10 - 3 = 7 (the other company's 99 and
    // the cancelled receipt's 7 do not count), 104 = 5, 102 = 2 - 2 = 0 (left out).
    struct Inv
    {
        int produto;
        const char* qtd;
        // The unit value is the product's PR_CUSTO and the item value is quantity times cost: 7 x
        // 10.00 = 70.00 and 5 x 3.00 = 15.00. The header total checked further down is their sum,
        // 85.00.
        const char* unit;
        const char* item;
        const char* cst;
        const char* unidade;
    } inventario[] = {{100, "7", "10.00", "70.00", "000", "UN"}, {104, "5", "3.00", "15.00", "000", "UN"}};
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_H010")), int(std::size(inventario)));
    for (const Inv& i : inventario) {
        SCOPED_TRACE(i.produto);
        QSqlQuery q(dados->Conexao());
        // Makes Qt fetch numeric columns as text instead of double, so that Currency gets the
        // exact decimals. It has to be set before the query is prepared.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare(QStringLiteral("SELECT QTD, VL_UNIT, VL_ITEM, CST_ICMS, FK_UNIDADE FROM SPED_H010 WHERE FK_PRODUTO = ?"));
        q.addBindValue(i.produto);
        ASSERT_TRUE(q.exec() && q.next());
        EXPECT_EQ(Currency::fromVariant(q.value(0)), v(i.qtd));
        EXPECT_EQ(Currency::fromVariant(q.value(1)), v(i.unit));
        EXPECT_EQ(Currency::fromVariant(q.value(2)), v(i.item));
        EXPECT_EQ(q.value(3).toString(), QString::fromLatin1(i.cst));
        EXPECT_EQ(q.value(4).toString(), QString::fromLatin1(i.unidade));
    }
    QSqlQuery h(dados->Conexao());
    h.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(h.exec(QStringLiteral("SELECT DT_INVE, VL_INV, FK_SPED FROM SPED_H005")) && h.next());
    // The inventory carries the first day of the month, the same date that was passed in, although
    // it counts only movements before that day.
    EXPECT_EQ(h.value(0).toDate(), kIni);
    EXPECT_EQ(Currency::fromVariant(h.value(1)), v("85.00"));
    EXPECT_EQ(h.value(2).toInt(), 7);

    // Every unit named by a staged item or inventory row is staged, under its own code.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_PRODUTOS P WHERE NOT EXISTS (SELECT 1 FROM SPED_UNIDADE U "
                                    "WHERE U.CODIGO = P.FK_UNIDADE AND U.FK_SPED = P.FK_SPED)")),
              0);
    // Inventory rows name the unit by its text, so this joins on UNIDADE. SPED_PRODUTOS stores the
    // staged unit's numeric CODIGO instead, which is why the check above joins on another column.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_H010 I WHERE NOT EXISTS (SELECT 1 FROM SPED_UNIDADE U "
                                    "WHERE U.UNIDADE = I.FK_UNIDADE)")),
              0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_H010 I WHERE NOT EXISTS (SELECT 1 FROM SPED_PRODUTOS P "
                                    "WHERE P.FK_PRODUTO = I.FK_PRODUTO)")),
              0);
    // Follows each staged item to its unit and compares the text with the product's own unit. The
    // existence check above would still pass if an item of CX pointed at the row of UN; this one
    // would not.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_PRODUTOS P JOIN SPED_UNIDADE U ON U.CODIGO = P.FK_UNIDADE "
                                    "JOIN PRODUTO R ON R.CODIGO = P.FK_PRODUTO WHERE U.UNIDADE <> R.UNIDADE")),
              0);
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT DESCRICAO FROM SPED_UNIDADE WHERE UNIDADE = 'CX'")).toString(),
              QStringLiteral("CX-CAIXA"));

    // The log: one line per step, with the clock's time.
    QFile f(sped.ArquivoDiagnostico);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Must be fatal because the loop indexes five lines. AbreConfiguracao was called as well but
    // is expected to write no line.
    ASSERT_EQ(linhas.size(), 5);
    const char* passos[] = {"ApagaRegistro", "ImportaParticipante", "ImportaUNidade", "ImportaProduto", "ImportaInventario"};
    // Only the time, the two spaces and the step name are compared; the rest of the line may
    // change freely.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(linhas[i].startsWith(QStringLiteral("09:30:15  ") + QLatin1String(passos[i]))) << linhas[i].toStdString();
}

TEST_F(SpedStaging, ProdutosComTelaPEInventarioVazio)
{
    SemeiaMes();
    TDadosSped sped(*dados);
    sped.ArquivoDiagnostico.clear();
    sped.ApagaRegistro();
    sped.CodSped = 3;
    // Units go before products because a SPED_PRODUTOS row refers to the CODIGO of a staged unit.
    sped.ImportaUNidade(kIni, kFim, empresa);
    sped.ImportaProduto(kIni, kFim, empresa, QStringLiteral("P"));
    // With "P" the product sold only by the exit NF-e is staged directly by the product step,
    // although no document import runs here. With "F" the same step leaves it out.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_PRODUTOS WHERE FK_PRODUTO = 103")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_UNIDADE WHERE UNIDADE = 'KG'")), 1);
    // Nothing in stock before the first movement: no header either.
    sped.ImportaInventario(QDate(2026, 1, 1), empresa);
    // The earliest seeded movement is on 10 October 2026, so on 1 January every balance is zero.
    // An empty inventory must not leave an H005 header without items.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_H005")), 0);
}

// Checks what the clearing step does with card totals under three configurations. The other
// staging tables, represented by one SPED_C100 row, are emptied whatever the configuration says.
TEST_F(SpedStaging, ApagaRegistroMantem1601Manual)
{
    struct Caso
    {
        const char* cart;
        const char* config;
        // Rows expected in SPED_1601 after clearing. The row goes only for "S" with "A"; it stays
        // when CONFIG_1601 is "M", and also when IND_CART is "N", even with "A".
        int ficam;
    } casos[] = {{"S", "M", 1}, {"S", "A", 0}, {"N", "A", 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.config);
        // Leaves one configuration row per pass, so AbreConfiguracao cannot pick up the row of an
        // earlier case.
        dados->Executa(QStringLiteral("DELETE FROM SPED_CONFIG"));
        dados->Executa(QStringLiteral("INSERT INTO SPED_CONFIG (FK_EMPRESA, IND_CART, CONFIG_1601) VALUES (?, ?, ?)"),
                       {empresa, QString::fromLatin1(c.cart), QString::fromLatin1(c.config)});
        dados->Executa(QStringLiteral("INSERT INTO SPED_1601 (CODIGO, COD_PART_IP, TOT_VS, FK_SPED) VALUES (1, '330', 10, 1)"));
        dados->Executa(QStringLiteral("INSERT INTO SPED_C100 (CODIGO, FK_SPED) VALUES (1, 1)"));
        dados->Commit();
        TDadosSped sped(*dados);
        sped.ArquivoDiagnostico.clear();
        // Has to come before ApagaRegistro, which decides about SPED_1601 from the configuration
        // loaded here.
        sped.AbreConfiguracao(empresa);
        sped.ApagaRegistro();
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_1601")), c.ficam);
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100")), 0);
        // In two of the cases the row survives. Without this delete it would still be there when
        // the next pass inserts CODIGO 1 and counts again.
        dados->Executa(QStringLiteral("DELETE FROM SPED_1601"));
        dados->Commit();
    }
}

// Both runs live in this process but on separate connections. The test covers three moments: the
// claim refused while another holds it, nothing cleared by the refused run, and the claim free
// again once its holder is gone.
TEST_F(SpedStaging, GeracaoEmOutroComputadorNaoLimpaNada)
{
    // A marker row: if the refused run cleared anything, the count below would drop to 0.
    dados->Executa(QStringLiteral("INSERT INTO SPED_C100 (CODIGO, FK_SPED) VALUES (1, 1)"));
    dados->Commit();
    auto outro = OutraConexao();
    {
        // The inner block decides how long the claim lasts, since it is released when this object
        // is destroyed at the closing brace. `outro` is declared outside the block because the
        // object keeps using that connection until then.
        TDadosSped primeiro(*outro);
        {
            // Swaps the computer name only while the claim is made. After this small block the
            // fixture's PC-FISCAL is back, so the refusal below has to report the name stored with
            // the claim and not the current one.
            TServico<TAmbiente>::Troca maquina(
                std::make_unique<TAmbienteFixo>(QDateTime::currentDateTime(), QStringLiteral("PC-CAIXA-2")));
            // Takes the claim without clearing tables, so the marker row is still there for the
            // second run.
            primeiro.ReivindicarGeracao();
        }

        TDadosSped segundo(*dados);
        segundo.ArquivoDiagnostico.clear();
        try {
            segundo.ApagaRegistro();
            // Reached only if ApagaRegistro returns instead of throwing. FAIL also leaves the test
            // function at once.
            FAIL() << "a run held elsewhere went on";
        } catch (const ESpedEmUso& e) {
            EXPECT_EQ(e.Computador(), QStringLiteral("PC-CAIXA-2"));
            EXPECT_TRUE(e.Message().contains(QStringLiteral("PC-CAIXA-2")));
        }
        // A refused attempt must not leave the object believing that it holds the claim.
        EXPECT_FALSE(segundo.GeracaoReivindicada());
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100")), 1);
    }
    // Released with the first run: the next one goes on.
    TDadosSped terceiro(*dados);
    terceiro.ArquivoDiagnostico.clear();
    terceiro.ApagaRegistro();
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100")), 0);
}

namespace {

// The other back office (sped_trava_geracao) holding the claim as computer `nome`.
class OutroProcesso
{
public:
    // Starts the helper program and returns at once. The claim is certain only after Resposta()
    // has returned "PRONTO", so callers read that before relying on it.
    OutroProcesso(const QString& arquivo, const QString& nome)
    {
        m_p.setProgram(testsupport::binDir() + QStringLiteral("/sped_trava_geracao"));
        m_p.setArguments({arquivo, nome});
        // Keeps stderr out of stdout; otherwise a diagnostic line could be taken for the process's
        // answer.
        m_p.setProcessChannelMode(QProcess::SeparateChannels);
        m_p.start();
    }
    // Covers a test that leaves early through a fatal assertion: a helper still running is killed,
    // so it cannot hold the claim for longer than this object lives.
    ~OutroProcesso()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(10000);
        }
    }
    // The first line the process writes ("PRONTO" once it holds the claim).
    QString Resposta()
    {
        // Waits up to 60 seconds in slices of 200 ms and stops as soon as a full line is there or
        // the process has ended. waitForReadyRead also does the actual reading, since no event
        // loop runs here. canReadLine is tested first, so a line left by a process that has
        // already ended is still returned.
        QElapsedTimer t;
        t.start();
        while (!m_p.canReadLine() && m_p.state() != QProcess::NotRunning && t.elapsed() < 60000) m_p.waitForReadyRead(200);
        // With no line to return, the text includes the process's stderr, so the failed comparison
        // in the test shows the cause.
        return m_p.canReadLine() ? QString::fromLocal8Bit(m_p.readLine()).trimmed()
                                 : QStringLiteral("(sem resposta) ") + QString::fromLocal8Bit(m_p.readAllStandardError());
    }
    // Ends normally (the claim released by the module) or dies holding it.
    int Encerrar(bool matar)
    {
        // Closing the helper's input is the signal for it to finish by itself, while kill gives it
        // no chance to release anything.
        if (matar) m_p.kill();
        else m_p.closeWriteChannel();
        // The wait applies to both ways of ending. The caller claims the tables next, and that
        // must not race with a process still shutting down.
        m_p.waitForFinished(30000);
        // A killed process has no useful exit code, so -1 stands in for it. After a normal end the
        // tests expect 0 from a holder and 2 from a process that was refused.
        return matar ? -1 : m_p.exitCode();
    }

private:
    QProcess m_p;
};

} // namespace

// The same refusal as with two connections, now between real processes, which also allows the case
// of a holder that dies. Marker rows in two tables show that a refused run clears nothing.
TEST_F(SpedStaging, OutroProcessoGerandoParaESemLimparNada)
{
    dados->Executa(QStringLiteral("INSERT INTO SPED_C100 (CODIGO, FK_SPED) VALUES (1, 1)"));
    dados->Executa(QStringLiteral("INSERT INTO SPED_PARTICIPANTES (CODIGO, FK_SPED, COD_PART) VALUES (1, 1, '110')"));
    dados->Commit();
    // The other run ends normally, then one dies while it holds the tables: after either, the
    // next run here goes on.
    for (const bool morre : {false, true}) {
        SCOPED_TRACE(morre ? "morre" : "termina");
        {
            OutroProcesso outro(arquivo, QStringLiteral("PC-CAIXA-2"));
            // Also the synchronisation point: before "PRONTO" arrives, the run below could get the
            // claim first.
            ASSERT_EQ(outro.Resposta(), QStringLiteral("PRONTO"));

            TDadosSped segundo(*dados);
            segundo.ArquivoDiagnostico.clear();
            try {
                segundo.ApagaRegistro();
                FAIL() << "a run held by another process went on";
            } catch (const ESpedEmUso& e) {
                EXPECT_EQ(e.Computador(), QStringLiteral("PC-CAIXA-2"));
            }
            EXPECT_FALSE(segundo.GeracaoReivindicada());
            EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100")), 1);
            EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_PARTICIPANTES")), 1);
            // A third process is refused alike.
            OutroProcesso terceiro(arquivo, QStringLiteral("PC-CAIXA-3"));
            // The refused process reports the holder's name, PC-CAIXA-2, not its own.
            EXPECT_EQ(terceiro.Resposta(), QStringLiteral("EM USO PC-CAIXA-2"));
            EXPECT_EQ(terceiro.Encerrar(false), 2);
            // Ends the holder in the way this pass is about. It must be gone before `proximo`
            // tries to claim outside the block.
            const int fim = outro.Encerrar(morre);
            if (!morre) EXPECT_EQ(fim, 0);
        }
        // Claims but does not clear, because the second pass needs the marker rows again. Its
        // claim ends with the loop body, so the next helper process can take it.
        TDadosSped proximo(*dados);
        proximo.ArquivoDiagnostico.clear();
        proximo.ReivindicarGeracao();
        EXPECT_TRUE(proximo.GeracaoReivindicada());
    }
    TDadosSped ultimo(*dados);
    ultimo.ArquivoDiagnostico.clear();
    // Only now are the tables cleared, which shows that the marker rows were removable all along
    // and had been kept by the refusals.
    ultimo.ApagaRegistro();
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100")), 0);
}

// --- Apuração --------------------------------------------------------------------------------

TEST(SpedApuracaoE110, TabelaDeCasos)
{
    // Balance = debits - credits - previous credit. Row one: 1000 - 1200 - 50 = -250, so nothing
    // is due and 250 is carried forward. Row two: 400 is owed and deductions of 500 bring the
    // payment to 0; the excess 100 is not carried. Row three: 400 - 100 = 300 to pay.
    struct Caso
    {
        const char *deb, *cred, *ant, *ded;
        const char *apurado, *recolher, *transportar;
    } casos[] = {
        {"1000.00", "1200.00", "50.00", "0", "0", "0", "250.00"},
        {"1000.00", "600.00", "0", "500.00", "400.00", "0", "0"},
        {"1000.00", "600.00", "0", "100.00", "400.00", "300.00", "0"},
        {"1000.00", "1000.00", "0", "0", "0", "0", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.deb);
        TE110Totais t;
        t.Debitos = v(c.deb);
        t.Creditos = v(c.cred);
        t.SaldoCredorAnt = v(c.ant);
        t.TotDeducoes = v(c.ded);
        const TE110Saldos s = TSpedApuracao::CalcularE110(t);
        EXPECT_EQ(s.VlSldApurado, v(c.apurado));
        EXPECT_EQ(s.VlIcmsRecolher, v(c.recolher));
        EXPECT_EQ(s.VlSldCredorTransportar, v(c.transportar));
        // Inputs that the report repeats must come through unchanged.
        EXPECT_EQ(s.VlTotDebitos, t.Debitos);
        EXPECT_EQ(s.VlSldCredorAnt, t.SaldoCredorAnt);
    }
    // Debits raised by adjustments and estornos; a special debit is reported only.
    TE110Totais t;
    // Debit side: 100 + 10 + 5 = 115, as a reversed credit counts as a debit. Credit side: 50 + 20
    // + 1 = 71, as a reversed debit counts as a credit. The balance is 115 - 71 = 44, and the
    // special debit of 999 does not enter it.
    t.Debitos = v("100");
    t.AjusteOutrosDeb = v("10");
    t.EstornoCred = v("5");
    t.Creditos = v("50");
    t.AjusteOutrosCred = v("20");
    t.EstornoDeb = v("1");
    t.DebitoEspecial = v("999");
    const TE110Saldos s = TSpedApuracao::CalcularE110(t);
    EXPECT_EQ(s.VlSldApurado, v("44"));
    EXPECT_EQ(s.VlIcmsRecolher, v("44"));
    EXPECT_EQ(s.DebEsp, v("999"));
}

// Writes straight into the staging tables, without TDadosSped, so each test states exactly the
// rows the apuração reads. It derives from the base fixture and so has neither the fixed clock nor
// the company seeded for SpedStaging.
class SpedApuracaoBanco : public BancoTeste
{
protected:
    // sit "00" is a regular document and "02" a cancelled one; oper "0" is an entry and "1" an
    // exit. part is the participant's code as a number: 220 has to match COD_PART '220'.
    void C100(int codigo, int sped, const char* sit, const char* oper, int part)
    {
        dados->Executa(QStringLiteral("INSERT INTO SPED_C100 (CODIGO, FK_SPED, COD_SIT, IND_OPER, COD_MOD, FK_PARTICIPANTES) "
                                      "VALUES (?, ?, ?, ?, '55', ?)"),
                       {codigo, sped, QString::fromLatin1(sit), QString::fromLatin1(oper), part});
    }
    // A C190 row has no generation of its own and belongs to one only through its C100. The ST
    // amounts default to zero for tests that look only at ordinary ICMS.
    void C190(int codigo, int c100, const char* cfop, const char* icms, const char* bcst = "0", const char* st = "0")
    {
        dados->Executa(QStringLiteral("INSERT INTO SPED_C190 (CODIGO, FK_C100, CFOP, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {codigo, c100, QString::fromLatin1(cfop), QString::fromLatin1(icms), QString::fromLatin1(bcst),
                        QString::fromLatin1(st)});
    }
    // mun is a QVariant so that a test can pass a typed NULL for a participant without a city.
    void Participante(int codigo, int sped, const char* cod, const QVariant& mun)
    {
        dados->Executa(QStringLiteral("INSERT INTO SPED_PARTICIPANTES (CODIGO, FK_SPED, COD_PART, COD_MUN) VALUES (?, ?, ?, ?)"),
                       {codigo, sped, QString::fromLatin1(cod), mun});
    }
    // The fourth character of cod selects the total the value goes to: SP020001 has a 2 there and
    // counts as another credit.
    void Ajuste(int codigo, int sped, const char* cod, const char* valor)
    {
        dados->Executa(QStringLiteral("INSERT INTO SPED_AJUSTES (CODIGO, FK_SPED, REG, COD_AJ_APUR, VL_AJ) VALUES (?, ?, 'E111', ?, ?)"),
                       {codigo, sped, QString::fromLatin1(cod), QString::fromLatin1(valor)});
    }
};

// Generation 5 is the one read. Every amount that must be left out is large or distinct, so a
// wrongly included row shows up in the totals.
TEST_F(SpedApuracaoBanco, TotaisICMSDaGeracao)
{
    C100(1, 5, "00", "1", 220);
    C190(1, 1, "5102", "180.10");
    C190(2, 1, "6102", "12.00");
    C190(3, 1, "5605", "7.00"); // a credit
    C100(2, 5, "00", "0", 110);
    C190(4, 2, "1102", "30.00");
    C190(5, 2, "1605", "99.00"); // counts nowhere
    C100(3, 5, "02", "1", 220); // cancelled
    C190(6, 3, "5102", "500.00");
    C100(4, 6, "00", "1", 220); // another generation
    C190(7, 4, "5102", "500.00");
    Ajuste(1, 5, "SP000001", "10.00");
    Ajuste(2, 5, "SP010001", "1.00");
    Ajuste(3, 5, "SP020001", "2.00");
    Ajuste(4, 5, "SP030001", "3.00");
    Ajuste(5, 5, "SP040001", "4.00");
    Ajuste(6, 5, "SP050001", "5.00");
    Ajuste(7, 5, "SP090001", "6.00"); // ignored
    dados->Commit();
    const TE110Totais t = TSpedApuracao::ObterTotaisICMS(dados->Conexao(), 5);
    // Exits of the regular document: 180.10 + 12.00 = 192.10. The 7.00 under CFOP 5605 is also on
    // an exit but joins the credits, where 30.00 + 7.00 = 37.00.
    EXPECT_EQ(t.Debitos, v("192.10"));
    EXPECT_EQ(t.Creditos, v("37.00"));
    // Each adjustment has its own value from 1 to 10, so two swapped categories cannot go
    // unnoticed. The code with a 9 in fourth place adds its 6.00 to none of these totals.
    EXPECT_EQ(t.AjusteOutrosDeb, v("10"));
    EXPECT_EQ(t.EstornoCred, v("1"));
    EXPECT_EQ(t.AjusteOutrosCred, v("2"));
    EXPECT_EQ(t.EstornoDeb, v("3"));
    EXPECT_EQ(t.TotDeducoes, v("4"));
    EXPECT_EQ(t.DebitoEspecial, v("5"));
    // This method does not fill in the previous credit balance; ObterSaldoCredorAnterior supplies
    // it separately.
    EXPECT_EQ(t.SaldoCredorAnt, Currency());
}

TEST_F(SpedApuracaoBanco, SaldoCredorAnterior)
{
    const int emp = 1;
    // With no generation stored the balance is zero, not an error.
    EXPECT_EQ(TSpedApuracao::ObterSaldoCredorAnterior(dados->Conexao(), emp, QDate(2026, 11, 1)), Currency());
    auto sped = [&](int codigo, QDate ini, QDate fim, const char* saldo, int e) {
        dados->Executa(QStringLiteral("INSERT INTO SPED (CODIGO, DATA_INI, DATA_FIM, FK_EMPRESA, VL_SLD_CREDOR_TRANSPORTAR) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {codigo, ini, fim, e, QString::fromLatin1(saldo)});
    };
    // October was generated twice for the same company. The row with the higher CODIGO wins, so
    // 22.50 is expected and not 11.00 or the sum 33.50. The rows of the other company and of
    // September must not be picked.
    sped(1, QDate(2026, 10, 1), QDate(2026, 10, 31), "11.00", emp);
    sped(2, QDate(2026, 10, 1), QDate(2026, 10, 31), "22.50", emp);
    sped(3, QDate(2026, 10, 1), QDate(2026, 10, 31), "99.00", emp + 1);
    sped(4, QDate(2026, 9, 1), QDate(2026, 9, 30), "77.00", emp);
    dados->Commit();
    EXPECT_EQ(TSpedApuracao::ObterSaldoCredorAnterior(dados->Conexao(), emp, QDate(2026, 11, 1)), v("22.50"));
    // December looks only at November, which has no generation. The result is zero; the method
    // does not go further back to October's 22.50.
    EXPECT_EQ(TSpedApuracao::ObterSaldoCredorAnterior(dados->Conexao(), emp, QDate(2026, 12, 1)), Currency());
    // January looks at December of the year before.
    sped(5, QDate(2025, 12, 1), QDate(2025, 12, 31), "5.00", emp);
    dados->Commit();
    EXPECT_EQ(TSpedApuracao::ObterSaldoCredorAnterior(dados->Conexao(), emp, QDate(2026, 1, 1)), v("5.00"));
}

TEST_F(SpedApuracaoBanco, TotaisSTPorEstado)
{
    // No ST at all: the company's state alone.
    TE210TotaisUFs vazio = TSpedApuracao::ObterTotaisIcmsST_PorUF(dados->Conexao(), 5, QStringLiteral("pr"));
    // The state passed in lower case comes back in upper case, with zero totals. The size must be
    // right before the list is indexed.
    ASSERT_EQ(vazio.size(), 1);
    EXPECT_EQ(vazio[0].UF, QStringLiteral("PR"));
    EXPECT_EQ(vazio[0].Totais.VlRetencaoST, Currency());

    Participante(1, 5, "220", 3550308);
    // An exit to a participant with no city gives no state to add it to. It is dropped from the
    // split by state but stays in the overall totals checked at the end.
    Participante(2, 5, "221", QVariant(QMetaType(QMetaType::Int)));
    Participante(3, 5, "110", 4106902);
    C100(1, 5, "00", "1", 220);
    C190(1, 1, "6403", "0", "100.00", "18.00"); // interstate exit to SP
    C100(2, 5, "00", "1", 221);
    C190(2, 2, "6403", "0", "50.00", "9.00"); // customer without city: dropped
    C100(3, 5, "00", "0", 110);
    C190(3, 3, "1403", "0", "40.00", "4.00"); // own state entry
    C190(4, 3, "5405", "0", "10.00", "0"); // no ST value: not read
    C100(4, 5, "02", "1", 220);
    C190(5, 4, "6403", "0", "100.00", "18.00"); // cancelled
    dados->Commit();
    const TE210TotaisUFs l = TSpedApuracao::ObterTotaisIcmsST_PorUF(dados->Conexao(), 5, QStringLiteral("PR"));
    // Two states and no more: the company's own first, then SP from the customer's city. The
    // cancelled document and the customer without a city add neither a state nor an amount.
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].UF, QStringLiteral("PR"));
    // An entry's ST counts as a credit of the company's state. An exit's ST counts as retention of
    // the customer's state, which is why SP below has 18.00 and PR has none.
    EXPECT_EQ(l[0].Totais.VlOutCredST, v("4.00"));
    EXPECT_EQ(l[0].Totais.VlBcIcmsSt, v("40.00"));
    EXPECT_EQ(l[0].Totais.VlRetencaoST, Currency());
    EXPECT_EQ(l[1].UF, QStringLiteral("SP"));
    EXPECT_EQ(l[1].Totais.VlRetencaoST, v("18.00"));
    EXPECT_EQ(l[1].Totais.VlBcIcmsSt, v("100.00"));

    // The same rows without the split by state. Retention is 18.00 + 9.00 = 27.00, as the customer
    // without a city counts here. The base is 100 + 50 + 40 + 10 = 200.00: the line with no ST
    // value, skipped by state, adds its base here.
    const TE210Totais t = TSpedApuracao::ObterTotaisIcmsST(dados->Conexao(), 5);
    EXPECT_EQ(t.VlRetencaoST, v("27.00"));
    EXPECT_EQ(t.VlOutCredST, v("4.00"));
    EXPECT_EQ(t.VlBcIcmsSt, v("200.00"));
}

// --- Documents, C190 and 1601 --------------------------------------------------------------

namespace {

// Adds the document imports to the seeded staging and inherits its fixed clock, company and
// helpers.
class SpedDocumentos : public SpedStaging
{
protected:
    // A whole generation over the seeded month, in the generator's order.
    void Gerar(TDadosSped& sped)
    {
        // The configuration is loaded before clearing, which depends on it, and CodSped is set
        // before any step writes rows. REGC190 follows all four document imports because it
        // summarises their items. Staged headers are numbered in call order, so the expected list
        // in the test below follows this order too.
        sped.AbreConfiguracao(empresa);
        sped.ApagaRegistro();
        sped.CodSped = 9;
        sped.ImportaParticipante(kIni, kFim, empresa);
        sped.ImportaUNidade(kIni, kFim, empresa);
        sped.ImportaProduto(kIni, kFim, empresa, QStringLiteral("F"));
        sped.ImportaEntradaCompra(kIni, kFim, empresa);
        sped.ImportaEntradaNFe(kIni, kFim, empresa);
        sped.ImportaSaidaNCFe(kIni, kFim, empresa);
        sped.ImportaSaidaNFe(kIni, kFim, empresa);
        sped.REGC190(kIni, kFim, empresa);
        sped.ImportaInventario(kIni, empresa);
    }
    Currency Dinheiro(const QString& sql, const QVariantList& p = {})
    {
        QSqlQuery q(dados->Conexao());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare(sql);
        for (const QVariant& x : p) q.addBindValue(x);
        EXPECT_TRUE(q.exec()) << sql.toStdString();
        // A query that fails or finds no row gives -999999, an amount no test expects. A missing
        // row therefore fails the comparison instead of passing as zero.
        return q.next() ? Currency::fromVariant(q.value(0)) : Currency::fromInt(-999999);
    }
    void Valores(const QString& tabela, const QString& chave, const QVariant& valor, const QString& colunas, const QVariantList& vals)
    {
        dados->Executa(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(tabela, colunas, chave), QVariantList(vals) << valor);
    }
};

} // namespace

TEST_F(SpedDocumentos, MesSemeadoTudoReferenciadoExiste)
{
    SemeiaMes();
    TDadosSped sped(*dados);
    sped.ArquivoDiagnostico = pasta.filePath(QStringLiteral("diag.log"));
    Gerar(sped);

    struct Cab
    {
        // Headers in staging order, which is the order of the import calls in Gerar. A cancelled
        // document keeps its header with situation 02 but has no items, so both entries with "02"
        // expect 0.
        const char* mod;
        const char* oper;
        const char* sit;
        int itens;
    } cabecalhos[] = {
        {"55", "0", "00", 3}, {"55", "0", "00", 1}, {"55", "0", "02", 0}, // purchases (finished, finished, cancelled)
        {"55", "0", "00", 1},                                             // own entry NF-e
        {"65", "1", "00", 1}, {"65", "1", "00", 1}, {"65", "1", "02", 0}, // NFC-e, one cancelled
        {"55", "1", "00", 1},                                             // exit NF-e
    };
    QSqlQuery q = dados->Executa(QStringLiteral("SELECT C.COD_MOD, C.IND_OPER, C.COD_SIT, (SELECT COUNT(*) FROM SPED_C170 I "
                                                "WHERE I.FK_C100 = C.CODIGO) FROM SPED_C100 C ORDER BY C.CODIGO"));
    for (const Cab& c : cabecalhos) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(c.mod));
        EXPECT_EQ(q.value(1).toString().trimmed(), QString::fromLatin1(c.oper));
        EXPECT_EQ(q.value(2).toString(), QString::fromLatin1(c.sit));
        EXPECT_EQ(q.value(3).toInt(), c.itens);
    }
    // No header beyond the eight listed: the October documents and the other company's purchase
    // stay out.
    EXPECT_FALSE(q.next());

    // One check per reference.
    const char* orfaos[] = {
        "SELECT COUNT(*) FROM SPED_C170 I WHERE NOT EXISTS (SELECT 1 FROM SPED_PRODUTOS P WHERE P.FK_PRODUTO = I.FK_PRODUTO AND P.FK_SPED = 9)",
        "SELECT COUNT(*) FROM SPED_C170 I WHERE NOT EXISTS (SELECT 1 FROM SPED_UNIDADE U WHERE U.CODIGO = I.FK_UNIDADE AND U.FK_SPED = 9)",
        "SELECT COUNT(*) FROM SPED_PRODUTOS P WHERE NOT EXISTS (SELECT 1 FROM SPED_UNIDADE U WHERE U.CODIGO = P.FK_UNIDADE AND U.FK_SPED = 9)",
        "SELECT COUNT(*) FROM SPED_H010 I WHERE NOT EXISTS (SELECT 1 FROM SPED_PRODUTOS P WHERE P.FK_PRODUTO = I.FK_PRODUTO AND P.FK_SPED = 9)",
        "SELECT COUNT(*) FROM SPED_H010 I WHERE NOT EXISTS (SELECT 1 FROM SPED_UNIDADE U WHERE U.UNIDADE = I.FK_UNIDADE AND U.FK_SPED = 9)",
        "SELECT COUNT(*) FROM SPED_C100 C WHERE C.COD_MOD <> '65' AND NOT EXISTS (SELECT 1 FROM SPED_PARTICIPANTES P "
        "WHERE P.COD_PART = CAST(C.FK_PARTICIPANTES AS VARCHAR(20)) AND P.FK_SPED = 9)",
    };
    // Each query counts rows whose reference has no match in generation 9, so 0 means nothing is
    // orphaned. The SQL text is printed on failure to show which reference broke.
    for (const char* sql : orfaos) EXPECT_EQ(Contar(QString::fromLatin1(sql)), 0) << sql;
    // The product sold only by the exit NF-e (103) and its unit KG are staged through the document.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_PRODUTOS WHERE FK_PRODUTO = 103")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_UNIDADE WHERE UNIDADE = 'KG'")), 1);
    // The item's ICMS code carries the product's origin (an empty CST is 90).
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT FIRST 1 CST_ICMS FROM SPED_C170 WHERE FK_PRODUTO = 102")).toString(),
              QStringLiteral("190"));

    QFile f(sped.ArquivoDiagnostico);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const char* passos[] = {"ApagaRegistro", "ImportaParticipante", "ImportaUNidade", "ImportaProduto", "ImportaEntradaCompra",
                            "ImportaEntradaNFe", "ImportaSaidaNCFe", "ImportaSaidaNFe", "REGC190", "ImportaInventario"};
    // One line per logged step, in the order of the calls. The size is asserted first because the
    // loop indexes the expected names by line.
    ASSERT_EQ(linhas.size(), int(std::size(passos)));
    for (int i = 0; i < linhas.size(); ++i)
        EXPECT_TRUE(linhas[i].startsWith(QStringLiteral("09:30:15  ") + QLatin1String(passos[i]))) << linhas[i].toStdString();
}

TEST_F(SpedDocumentos, DiferencaSemExplicacaoDaCompra)
{
    Unidade(QStringLiteral("UN"), QStringLiteral("UNIDADE"));
    Pessoa(10, QStringLiteral("FORNECEDOR"), QStringLiteral("12345678000195"), QString(), 1, QStringLiteral("RUA"));
    Produto(100, QStringLiteral("UN"), "1", "00");
    Produto(101, QStringLiteral("UN"), "1", "00");
    struct Caso
    {
        // The parts add up to 102.00. A total of 112.00 leaves 10.00 unexplained: it joins the
        // 2.00 of expenses, giving 12.00, and the item of 40.00 rises to 44.00, which matches a
        // 40/100 share. A total of 90.00 is below the parts, so nothing is distributed and the
        // values stay 2.00 and 40.00.
        const char* total;
        const char* outDa;
        const char* oprSt;
    } casos[] = {{"112.00", "12.00", "44.00"}, {"90.00", "2.00", "40.00"}};
    // Each case uses a new purchase id, and the item ids derive from it: purchase 1 has items 10
    // and 11, purchase 2 has 20 and 21.
    int id = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        // Items first, since they refer to the purchase through FK_COMPRA.
        dados->Executa(QStringLiteral("DELETE FROM COMPRA_ITENS"));
        dados->Executa(QStringLiteral("DELETE FROM COMPRA"));
        Compra(id, 10, QDate(2026, 11, 3), "F");
        // Parts: 100.00 of goods + 2.00 expenses = 102.00.
        dados->Executa(QStringLiteral("UPDATE COMPRA SET TOTAL = ?, SUBTOTAL = 100, DESPESAS = 2, BASE_ICM = 100, FRETE = 0, "
                                      "SEGURO = 0, DESCONTO = 0, TOTAL_IPI = 0, TOTAL_ST = 0 WHERE ID = ?"),
                       {QString::fromLatin1(c.total), id});
        ItemCompra(id * 10, id, 100, "1");
        // Only this item has an ST base, and only this one is expected to receive a share of the
        // difference. Its PIS code '04' must be staged as 50 for both PIS and COFINS.
        dados->Executa(QStringLiteral("UPDATE COMPRA_ITENS SET VL_ITEM = 40, BASE_ICMS = 40, BASE_ST = 40, CST_PIS = '04' WHERE ID = ?"),
                       {id * 10});
        ItemCompra(id * 10 + 1, id, 101, "1");
        dados->Executa(QStringLiteral("UPDATE COMPRA_ITENS SET VL_ITEM = 60, BASE_ICMS = 60 WHERE ID = ?"), {id * 10 + 1});
        dados->Commit();
        TDadosSped sped(*dados);
        sped.ArquivoDiagnostico.clear();
        sped.ApagaRegistro();
        sped.CodSped = 1;
        sped.ImportaEntradaCompra(kIni, kFim, empresa);
        EXPECT_EQ(Dinheiro(QStringLiteral("SELECT VL_OUT_DA FROM SPED_C100")), v(c.outDa));
        EXPECT_EQ(Dinheiro(QStringLiteral("SELECT VL_OPR FROM SPED_C170 WHERE FK_PRODUTO = 100")), v(c.oprSt));
        // The item without an ST base keeps its 60.00 in both cases, even when there is a
        // difference to distribute.
        EXPECT_EQ(Dinheiro(QStringLiteral("SELECT VL_OPR FROM SPED_C170 WHERE FK_PRODUTO = 101")), v("60.00"));
        EXPECT_EQ(dados->Valor(QStringLiteral("SELECT CST_PIS || '/' || CST_COFINS FROM SPED_C170 WHERE FK_PRODUTO = 100")).toString(),
                  QStringLiteral("50/50"));
        ++id;
    }
}

TEST_F(SpedDocumentos, NotaDeSaidaC190EAvisoDeValorNegativo)
{
    Unidade(QStringLiteral("UN"), QStringLiteral("UNIDADE"));
    Pessoa(20, QStringLiteral("CLIENTE"), QStringLiteral("12345678909"), QString(), 3550308, QStringLiteral("RUA"));
    Produto(100, QStringLiteral("UN"), "1", "00");
    dados->Executa(QStringLiteral("UPDATE OR INSERT INTO CFOP (CODIGO, DESCRICAO, TIPO) VALUES (5102, 'VENDA', 'S') MATCHING (CODIGO)"));
    NFe(1, 20, QDate(2026, 11, 10), "2", 5102, "S");
    struct Item
    {
        // Items 1 and 2 agree in CST, CFOP and rate and must merge into one C190 group. Item 3
        // differs only in the rate and must stay apart. Item 4 has a value of 10.00 less a
        // discount of 25.00, which makes -15.00.
        int codigo;
        const char* cfop;
        const char* cst;
        const char* aliq;
        const char* total;
        const char* desconto;
        const char* icms;
        const char* pis;
    } itens[] = {
        {1, "5102", "00", "18", "100.00", "0", "18.00", "02"},
        {2, "5102", "00", "18", "50.00", "0", "9.00", "01"},
        {3, "5102", "00", "12", "30.00", "0", "3.60", "01"},
        {4, "5405", "60", "0", "10.00", "25.00", "0", "01"}, // discount above the value: negative
    };
    for (const Item& i : itens) {
        ItemNFe(i.codigo, 1, 100, "1", QStringLiteral("UN"));
        dados->Executa(QStringLiteral("UPDATE NFE_DETALHE SET CFOP = ?, CST = ?, ALIQ_ICMS = ?, TOTAL = ?, DESCONTO = ?, "
                                      "VALOR_ICMS = ?, BASE_ICMS = TOTAL, CST_PIS = ? WHERE CODIGO = ?"),
                       {QString::fromLatin1(i.cfop), QString::fromLatin1(i.cst), QString::fromLatin1(i.aliq),
                        QString::fromLatin1(i.total), QString::fromLatin1(i.desconto), QString::fromLatin1(i.icms),
                        QString::fromLatin1(i.pis), i.codigo});
    }
    NFe(2, 20, QDate(2026, 11, 11), "5", 5102, "S"); // voided number
    ItemNFe(9, 2, 100, "1", QStringLiteral("UN"));
    // Gives the voided note real amounts, so that the null values checked below prove that the
    // staging left them out.
    dados->Executa(QStringLiteral("UPDATE NFE_MASTER SET TOTAL = 50, BASEICMS = 50 WHERE CODIGO = 2"));
    dados->Commit();
    TDadosSped sped(*dados);
    sped.ArquivoDiagnostico = pasta.filePath(QStringLiteral("c190.log"));
    sped.ApagaRegistro();
    sped.CodSped = 4;
    sped.ImportaSaidaNFe(kIni, kFim, empresa);
    // Reads the staged items, so it has to follow the import.
    sped.REGC190(kIni, kFim, empresa);

    // VL_ICMS 18 picks out item 1, seeded with PIS code 02. It is expected to be staged as 01 for
    // both PIS and COFINS.
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT FIRST 1 CST_PIS || '/' || CST_COFINS FROM SPED_C170 WHERE VL_ICMS = 18")).toString(),
              QStringLiteral("01/01"));
    // The voided number: situation 05, no values, no items.
    QSqlQuery c(dados->Conexao());
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT COD_SIT, VL_DOC, VL_BC_ICMS, (SELECT COUNT(*) FROM SPED_C170 I WHERE I.FK_C100 = C.CODIGO) "
                                      "FROM SPED_C100 C WHERE NUM_DOC = 2")) &&
                c.next());
    EXPECT_EQ(c.value(0).toString(), QStringLiteral("05"));
    // Null and not zero: a voided number is listed without amounts.
    EXPECT_TRUE(c.value(1).isNull());
    EXPECT_TRUE(c.value(2).isNull());
    EXPECT_EQ(c.value(3).toInt(), 0);

    struct Grupo
    {
        // One row per CST, CFOP and rate, in the order the query sorts them. Items 1 and 2 give
        // 100.00 + 50.00 = 150.00 and ICMS 18.00 + 9.00 = 27.00. The group of item 4, whose value
        // would be -15.00, is expected with 0.
        const char* cst;
        const char* cfop;
        const char* aliq;
        const char* opr;
        const char* icms;
    } grupos[] = {{"000", "5102", "12", "30.00", "3.60"}, {"000", "5102", "18", "150.00", "27.00"}, {"060", "5405", "0", "0", "0"}};
    QSqlQuery g(dados->Conexao());
    g.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(g.exec(QStringLiteral("SELECT CST_ICMS, CFOP, ALIQ_ICMS, VL_OPR, VL_ICMS FROM SPED_C190 ORDER BY CST_ICMS, CFOP, ALIQ_ICMS")));
    for (const Grupo& e : grupos) {
        ASSERT_TRUE(g.next());
        EXPECT_EQ(g.value(0).toString(), QString::fromLatin1(e.cst));
        EXPECT_EQ(g.value(1).toString(), QString::fromLatin1(e.cfop));
        EXPECT_EQ(Currency::fromVariant(g.value(2)), v(e.aliq));
        EXPECT_EQ(Currency::fromVariant(g.value(3)), v(e.opr));
        EXPECT_EQ(Currency::fromVariant(g.value(4)), v(e.icms));
    }
    EXPECT_FALSE(g.next());
    QFile f(sped.ArquivoDiagnostico);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString log = QString::fromUtf8(f.readAll());
    // The negative value is replaced in the group but still reported, once per run, with the
    // number of items and of notes affected.
    EXPECT_EQ(log.count(QStringLiteral("[REGC190] AVISO: 1 itens com VL_OPR negativo em 1 notas.")), 1) << log.toStdString();
}

TEST_F(SpedDocumentos, NumeroDeNotaNaoNumericoNaoParaAImportacao)
{
    Pessoa(10, QStringLiteral("FORNECEDOR"), QStringLiteral("12345678000195"), QString(), 1, QStringLiteral("RUA"));
    Compra(1, 10, QDate(2026, 11, 3), "F");
    Compra(2, 10, QDate(2026, 11, 4), "F");
    // Overwrites the derived number '1001' with one that is not numeric. The second purchase keeps
    // '1002' and shows that the import went on.
    dados->Executa(QStringLiteral("UPDATE COMPRA SET NR_NOTA = '12A-B' WHERE ID = 1"));
    dados->Commit();
    TDadosSped sped(*dados);
    sped.ArquivoDiagnostico = pasta.filePath(QStringLiteral("n.log"));
    sped.ApagaRegistro();
    sped.CodSped = 1;
    sped.ImportaEntradaCompra(kIni, kFim, empresa);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100")), 2);
    // The note is kept without a number instead of being skipped. The log must quote the original
    // text, so that the user can find the purchase.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_C100 WHERE NUM_DOC IS NULL")), 1);
    QFile f(sped.ArquivoDiagnostico);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("'12A-B'")));
}

TEST_F(SpedDocumentos, TotaisDeCartao1601)
{
    Pessoa(30, QStringLiteral("ADQUIRENTE"), QStringLiteral("01.027.058/0001-91"), QString(), 3550308, QStringLiteral("AV"), QStringLiteral("S"));
    // Not marked as an acquirer, yet usable as the default administrator for credit cards, where
    // it is staged as 331.
    Pessoa(31, QStringLiteral("ADMINISTRADORA"), QStringLiteral("11222333000181"), QString(), 3550308, QStringLiteral("AV"));
    auto venda = [&](int codigo, const QDate& dia, int emp, const char* situacao) {
        dados->Executa(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, DATA_EMISSAO, FKEMPRESA, SITUACAO) VALUES (?, ?, ?, ?)"),
                       {codigo, dia, emp, QString::fromLatin1(situacao)});
    };
    // tipo "C" is credit and "E" is debit. rede is the acquirer's CNPJ in digits only, while
    // person 30 is stored with punctuation, so finding the acquirer has to ignore the formatting.
    auto pagamento = [&](int codigo, int vendaCod, const char* tipo, const char* valor, const char* rede) {
        dados->Executa(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, TIPO, VALOR, FEZ_TEF, REDECNPJ) VALUES (?, ?, ?, ?, 'S', ?)"),
                       {codigo, vendaCod, QString::fromLatin1(tipo), QString::fromLatin1(valor), QString::fromLatin1(rede)});
    };
    venda(1, QDate(2026, 11, 5), empresa, "F");
    venda(2, QDate(2026, 11, 6), empresa, "F");
    venda(3, QDate(2026, 11, 7), empresa + 1, "F"); // another company
    venda(4, QDate(2026, 11, 8), empresa, "C");     // cancelled sale
    pagamento(1, 1, "C", "100.00", "01027058000191");
    pagamento(2, 2, "E", "50.50", "01027058000191");
    pagamento(3, 2, "C", "20.00", "99999999000199"); // unknown acquirer: skipped
    pagamento(4, 3, "C", "70.00", "01027058000191");
    pagamento(5, 4, "C", "80.00", "01027058000191");
    // Two configuration rows (two companies) with their default administrators.
    dados->Executa(QStringLiteral("INSERT INTO SPED_CONFIG (FK_EMPRESA, IND_CART, CONFIG_1601, ADM_PADRAO_CARTAO_CRE, ADM_PADRAO_CARTAO_DEB) "
                                  "VALUES (?, 'S', 'C', '31', '30')"),
                   {empresa});
    // This company's default for credit is person 30. If its row were used by mistake, the credit
    // total would appear under 330 instead of 331.
    dados->Executa(QStringLiteral("INSERT INTO SPED_CONFIG (FK_EMPRESA, IND_CART, CONFIG_1601, ADM_PADRAO_CARTAO_CRE) VALUES (?, 'S', 'C', '30')"),
                   {empresa + 1});
    dados->Commit();

    struct Caso
    {
        // The type passed to Importa1601 decides the grouping, as CONFIG_1601 is 'C' in both
        // passes. "A" groups by acquirer: 100.00 + 50.50 = 150.50 for 330, with the unknown one
        // left out. "C" uses the defaults and ignores the acquirer: debit 50.50 goes to 330 and
        // credit 100.00 + 20.00 = 120.00 to 331.
        const char* tipo;
        QList<QPair<QString, QString>> linhas;
    } casos[] = {
        {"A", {{QStringLiteral("330"), QStringLiteral("150.50")}}},
        {"C", {{QStringLiteral("330"), QStringLiteral("50.50")}, {QStringLiteral("331"), QStringLiteral("120.00")}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        TDadosSped sped(*dados);
        sped.ArquivoDiagnostico.clear();
        sped.AbreConfiguracao(empresa);
        // Also removes the card totals of the previous pass, since the configuration is "S" and
        // not "M". Without that, the second pass would find the first one's row.
        sped.ApagaRegistro();
        sped.CodSped = 2;
        sped.Importa1601(kIni, kFim, QString::fromLatin1(c.tipo));
        QSqlQuery q(dados->Conexao());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COD_PART_IP, TOT_VS, FK_SPED FROM SPED_1601 ORDER BY COD_PART_IP")));
        for (const auto& [part, total] : c.linhas) {
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), part);
            EXPECT_EQ(Currency::fromVariant(q.value(1)), *Currency::parse(total));
            EXPECT_EQ(q.value(2).toInt(), 2);
            // ImportaParticipante is not called in this test, so the row has to come from
            // Importa1601 itself, and exactly once per participant.
            EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM SPED_PARTICIPANTES WHERE COD_PART = ?"), {part}), 1);
        }
        // No further totals: the other company's 70.00 and the cancelled sale's 80.00 must not
        // create a row of their own.
        EXPECT_FALSE(q.next());
    }
}
