/*
 * Runs the cash-book side of the data module against a test database, with the clock fixed at
 * 15/04/2025 10:20:30 for the database fixtures. The cash tests write entries through GravaCaixa,
 * InsereCaixa or the qryCaixa dataset, then read the rows back with raw SQL to check values,
 * transfer mirrors and rollback. The undo tests build on the same fixture: they seed sales 7 and 8
 * with parallel rows, undo one and check that the other is untouched. Expected keys such as 1 and
 * 2 rely on the table starting empty in each test.
 */
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/dados/AuditoriaEstorno.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <optional>

using testsupport::BancoTeste;

namespace {

// Fixture for the cash-book tests: a database from BancoTeste, a fixed clock and an open company
// 1. Estorno extends it, so a change to the seeded company reaches the undo tests too.
class Caixa : public BancoTeste
{
protected:
    // Optional because the replacement clock must be installed in SetUp and removed in TearDown,
    // not for the life of the fixture object.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        // The base runs first, since the statements below already use dados.
        BancoTeste::SetUp();
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2025, 4, 15), QTime(10, 20, 30))));
        // Later tests rest on these values: 31 is expected on the mirror of an exit, 32 on the
        // mirror of an entrance, and 3 days of grace with 0.50 a day give the late interest.
        dados->Executa(
            "INSERT INTO EMPRESA (CODIGO, ID_PLANO_TRANSFERENCIA_C, ID_PLANO_TRANSFERENCIA_D, CARENCIA_JUROS, JUROS_DIA) "
            "VALUES (1, 31, 32, 3, 0.50)");
        // The key is set before AbreEmpresa, so that the company opened is the row just inserted.
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the clock goes back before the database fixture is
        // torn down.
        ambiente.reset();
        BancoTeste::TearDown();
    }
    // Reads one cash-book row as a map from column name to value. A missing row gives an empty
    // map, whose values then read as 0 or empty text, so a check that expects zero does not by
    // itself prove that the row exists.
    QVariantMap caixa(int codigo)
    {
        QSqlQuery q = dados->Executa("SELECT * FROM CAIXA WHERE CODIGO = ?", {codigo});
        QVariantMap m;
        if (!q.next()) return m;
        for (int i = 0; i < q.record().count(); ++i) m.insert(q.record().fieldName(i), q.value(i));
        return m;
    }
    // Runs a query that yields a single number, mostly a COUNT, with optional bound values.
    int conta(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
};

TEST_F(Caixa, TransferWritesItsMirrorEntry)
{
    // The new record arrives with the registration date filled from the fixed clock; the test adds
    // the rest.
    QVariantMap linha = dados->CaixaNovoRegistro();
    EXPECT_EQ(linha.value("DT_CADASTRO").toDate(), QDate(2025, 4, 15));
    linha.insert("EMISSAO", QDate(2025, 4, 15));
    linha.insert("SAIDA", 100.00);
    linha.insert("ENTRADA", 0);
    linha.insert("FKCONTA", 1);
    linha.insert("FK_CONTA1", 2);
    linha.insert("TRANSFERENCIA", 1);
    linha.insert("EMPRESA", 1);
    linha.insert("ID_USUARIO", 4);
    linha.insert("HISTORICO", "TRANSF. P/ BANCO");
    // The return value is the key of the entry itself, not of its mirror. On an empty table the
    // entry takes 1 and the mirror 2.
    const int origem = dados->GravaCaixa(linha);
    EXPECT_EQ(origem, 1);
    ASSERT_EQ(conta("SELECT COUNT(*) FROM CAIXA"), 2);

    const QVariantMap m = caixa(2);
    // The mirror swaps the two accounts and the two amounts: an exit of 100 from account 1 to
    // account 2 becomes an entrance of 100 in account 2, tied to its origin through FK_PAI.
    EXPECT_EQ(m.value("FKCONTA").toInt(), 2);
    EXPECT_EQ(m.value("FK_PAI").toInt(), 1);
    EXPECT_EQ(Currency::fromVariant(m.value("ENTRADA")), Currency::fromInt(100));
    EXPECT_EQ(Currency::fromVariant(m.value("SAIDA")), Currency());
    EXPECT_EQ(Currency::fromVariant(m.value("SALDO")), Currency());
    // The document number carries the key of the origin entry, here 1.
    EXPECT_EQ(m.value("DOC").toString(), "TRF.1");
    EXPECT_EQ(m.value("HISTORICO").toString(), "TRANSFERENCIA P/ CAIXA Nº1");
    // Trimmed because a fixed-width column may come back padded with blanks.
    EXPECT_EQ(m.value("BLOQUEADO").toString().trimmed(), "S");
    EXPECT_EQ(m.value("FKPLANO").toInt(), 31); // incoming-transfer chart entry
    EXPECT_EQ(m.value("TRANSFERENCIA").toInt(), 1);
    EXPECT_EQ(m.value("EMISSAO").toDate(), QDate(2025, 4, 15));
    EXPECT_EQ(m.value("EMPRESA").toInt(), 1); // shows in the company's cash book

    // An incoming transfer mirrors as an exit with the outgoing chart entry.
    linha.insert("SAIDA", 0);
    // The same map is saved again. It gets the new key 3 and its mirror 4, so the first save left
    // no key behind in the caller's map.
    linha.insert("ENTRADA", 40.5);
    const int entrada = dados->GravaCaixa(linha);
    EXPECT_EQ(entrada, 3);
    const QVariantMap e = caixa(4);
    EXPECT_EQ(Currency::fromVariant(e.value("SAIDA")), Currency::fromDouble(40.5));
    EXPECT_EQ(e.value("FKPLANO").toInt(), 32);
    EXPECT_EQ(e.value("DOC").toString(), "TRF.3");

    // An ordinary entry has no mirror.
    linha.insert("TRANSFERENCIA", 0);
    // Two transfers with their mirrors make four rows; this entry adds just one, hence 5.
    dados->GravaCaixa(linha);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CAIXA"), 5);
}

TEST_F(Caixa, ATransferIsWrittenWholeOrNotAtAll)
{
    dados->Executa("CREATE EXCEPTION E_TESTE_CAIXA 'espelho recusado'");
    // The trigger refuses just the rows with BLOQUEADO = 'S', which the mirror carries. The origin
    // entry is therefore accepted and the second insert fails, the one point where half a transfer
    // could remain.
    dados->Executa("CREATE TRIGGER TRG_TESTE_CAIXA FOR CAIXA BEFORE INSERT AS "
                   "BEGIN IF (NEW.BLOQUEADO = 'S') THEN EXCEPTION E_TESTE_CAIXA; END");
    QVariantMap linha{{"SAIDA", 100}, {"FKCONTA", 1}, {"FK_CONTA1", 2}, {"TRANSFERENCIA", 1}, {"EMPRESA", 1}};
    EXPECT_THROW(dados->GravaCaixa(linha), std::runtime_error);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CAIXA"), 0);
    // Names of columns reach the SQL text only as identifiers.
    EXPECT_THROW(dados->GravaCaixa({{"SAIDA) VALUES (1); --", 1}}), EArgumentoInvalido);
}

TEST_F(Caixa, InsereCaixaWritesAnIncomingEntryInTheCallersTransaction)
{
    QSqlDatabase db = dados->Conexao();
    // The test opens the transaction itself. InsereCaixa must neither commit nor open one of its
    // own, or the rollback at the end would leave the row behind.
    ASSERT_TRUE(db.transaction());
    // The checks below pin the argument order: 88 is the receivable, 7 the chart entry, 1 the
    // account, 4 the user, then movement type, payment form, document, history, transfer flag,
    // card flag and amount.
    dados->InsereCaixa(1, 88, 7, 1, 4, "RE", "1", "REC.88", "MARIA DA SILVA", "0", "C", 59.9);
    const QVariantMap m = caixa(1);
    EXPECT_EQ(m.value("FKRECEBER").toInt(), 88);
    EXPECT_EQ(m.value("FKPLANO").toInt(), 7);
    EXPECT_EQ(m.value("FKCONTA").toInt(), 1);
    EXPECT_EQ(m.value("ID_USUARIO").toInt(), 4);
    EXPECT_EQ(m.value("EMPRESA").toInt(), 1);
    EXPECT_EQ(m.value("TIPO_MOVIMENTO").toString().trimmed(), "RE");
    EXPECT_EQ(m.value("FPG").toInt(), 1);
    EXPECT_EQ(m.value("DOC").toString(), "REC.88");
    EXPECT_EQ(m.value("HISTORICO").toString(), "MARIA DA SILVA");
    EXPECT_EQ(m.value("TRANSFERENCIA").toInt(), 0);
    EXPECT_EQ(m.value("ECARTAO").toString().trimmed(), "C");
    EXPECT_EQ(Currency::fromVariant(m.value("ENTRADA")), Currency::fromDouble(59.9));
    EXPECT_EQ(Currency::fromVariant(m.value("SAIDA")), Currency());
    EXPECT_EQ(m.value("EMISSAO").toDate(), QDate(2025, 4, 15));
    EXPECT_EQ(m.value("DT_CADASTRO").toDate(), QDate(2025, 4, 15));
    // Date and time come from the replaced clock, which is why an exact time can be compared.
    EXPECT_EQ(m.value("HORA_EMISSAO").toTime(), QTime(10, 20, 30));
    db.rollback(); // the caller decides
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CAIXA"), 0);
}

TEST_F(Caixa, SmallCleanUps)
{
    dados->Executa("INSERT INTO CAIXA (CODIGO, FKRECEBER) VALUES (1, 5)");
    dados->Executa("INSERT INTO CAIXA (CODIGO, FKRECEBER) VALUES (2, 0)");
    dados->Executa("INSERT INTO CAIXA (CODIGO, FKRECEBER) VALUES (3, 6)");
    // Removes row 1 only. The call with 0 must not touch row 2, which carries 0 as its receivable,
    // so rows 2 and 3 remain.
    dados->LimpaCaixa(5);
    dados->LimpaCaixa(0); // key 0 names no receivable
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CAIXA"), 2);
    dados->Executa("INSERT INTO CRECEBER (CODIGO, FKCLIENTE, FLAG) VALUES (1, 9, 'S')");
    // Belongs to customer 8 and keeps its flag, so the count of cleared receivables below is 1 and
    // not 2.
    dados->Executa("INSERT INTO CRECEBER (CODIGO, FKCLIENTE, FLAG) VALUES (2, 8, 'S')");
    dados->Executa("INSERT INTO CPAGAR (CODIGO, FKFORNECE, FLAG) VALUES (1, 9, 'S')");
    dados->limpaFlagCR(9);
    dados->limpaFlagCP(9);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CRECEBER WHERE FLAG = 'N'"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CPAGAR WHERE FLAG = 'N'"), 1);
    EXPECT_EQ(TDados::SituacaoConta("A"), "ABERTO");
    EXPECT_EQ(TDados::SituacaoConta("F"), "FECHADO");
    // An unknown code comes back unchanged instead of as empty text.
    EXPECT_EQ(TDados::SituacaoConta("X"), "X");
}

TEST(DiasAtraso, GraceDecidesDaysCountFromTheDueDate)
{
    // Due on 1 March. With 3 days of grace, 4 March still counts 0, while 5 March counts 4: grace
    // decides whether days count at all and is not subtracted from them. An invalid current date
    // also gives 0.
    const QDate venc(2025, 3, 1);
    struct Caso
    {
        QDate hoje;
        int carencia;
        double dias;
    };
    const Caso casos[] = {
        {QDate(2025, 3, 4), 3, 0}, // last day of grace
        {QDate(2025, 3, 5), 3, 4}, // grace over: all days since the due date
        {QDate(2025, 3, 1), 0, 0}, // due today
        {QDate(2025, 3, 2), 0, 1},
        {QDate(2025, 2, 20), 0, 0}, // not due yet
        {QDate(2025, 4, 1), 3, 31}, // across a month
        {QDate(), 3, 0},
    };
    // The date and grace are added to a failure message, as the loop gives no other hint of which
    // case broke.
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(TDados::DiasAtraso(venc, c.hoje, c.carencia), c.dias)
            << c.hoje.toString().toStdString() << " " << c.carencia;
}

TEST_F(Caixa, LateInterestUsesTheCompanysGraceAndRate)
{
    // Today is 15/04: due 11/04 is 4 days late (grace 3 over), due 12/04 is within grace.
    EXPECT_DOUBLE_EQ(dados->CalculaJuros(QDate(2025, 4, 11)), 2.00);
    // From 12/04 to 15/04 are 3 days, equal to the grace, so nothing is charged. One day more
    // costs 4 x 0.50 = 2.00, not just the 0.50 of the day beyond grace.
    EXPECT_DOUBLE_EQ(dados->CalculaJuros(QDate(2025, 4, 12)), 0);
    EXPECT_DOUBLE_EQ(dados->CalculaJuros(QDate(2025, 4, 20)), 0);
}

TEST_F(Caixa, InstalmentsText)
{
    // A sale without receivables gives empty text.
    EXPECT_EQ(dados->GetParcelas(7), "");
    dados->Executa("INSERT INTO CRECEBER (CODIGO, FK_VENDA, DTVENCIMENTO, VALOR) VALUES (1, 7, '2025-05-10', 50)");
    dados->Executa("INSERT INTO CRECEBER (CODIGO, FK_VENDA, DTVENCIMENTO, VALOR) VALUES (2, 7, '2025-06-10', 1234.5)");
    dados->Executa("INSERT INTO CRECEBER (CODIGO, FK_VENDA, DTVENCIMENTO, VALOR) VALUES (3, 8, '2025-06-10', 9)");
    // Due date and amount of each instalment follow one another, separated by blanks, with a
    // decimal comma and no thousands separator: 1234.5 becomes 1234,50. The receivable of sale 8
    // must not appear.
    EXPECT_EQ(dados->GetParcelas(7), "10/05/2025 50,00 10/06/2025 1234,50");
}

// Sale 7 with receivables (one in a remittance), cash-book, ledger, drawer and credit rows;
// sale 8 has rows of its own that must stay.
// An audit of the financial undo that runs the test's function.
class AuditoriaDoTeste : public TAuditoriaEstorno
{
public:
    explicit AuditoriaDoTeste(std::function<void(int, int)> f) : m_f(std::move(f)) {}
    // Forwards sale and operator to the test's function, so an exception thrown there leaves
    // through the audit call itself.
    void EstornoFinanceiro(int venda, int operador) override { m_f(venda, operador); }

private:
    std::function<void(int, int)> m_f;
};

// Fixture for undoing a sale's finances. Sales 7 and 8 get the same seven rows each, and sale 7
// gets one more receivable, tied to a remittance and its file.
class Estorno : public Caixa
{
protected:
    void SetUp() override
    {
        Caixa::SetUp();
        for (int venda : {7, 8}) {
            // Keys derive from the sale: 71 and 72 for sale 7, 81 and 82 for sale 8. The
            // receivable below uses 72 so that 71 stays free for the one in the remittance.
            const int b = venda * 10;
            dados->Executa("INSERT INTO CAIXA (CODIGO, FKVENDA, ENTRADA) VALUES (?, ?, 30)", {b + 1, venda});
            dados->Executa("INSERT INTO CAIXA (CODIGO, FKVENDA, SAIDA) VALUES (?, ?, 5)", {b + 2, venda});
            dados->Executa("INSERT INTO CRECEBER (CODIGO, FK_VENDA, VALOR) VALUES (?, ?, 50)", {b + 2, venda});
            dados->Executa("INSERT INTO PESSOA_CONTA (CODIGO, FKVENDA, ENTRADA) VALUES (?, ?, 50)", {b + 1, venda});
            dados->Executa("INSERT INTO CONTAS_MOVIMENTO (CODIGO, FKVENDA, ENTRADA) VALUES (?, ?, 30)", {b + 1, venda});
            dados->Executa("INSERT INTO CLIENTE_CREDITO (CODIGO, FK_VENDA, TIPO, VALOR) VALUES (?, ?, 'U', 10)",
                           {b + 1, venda});
            dados->Executa("INSERT INTO CLIENTE_CREDITO (CODIGO, FK_VENDA, TIPO, VALOR) VALUES (?, ?, 'C', 10)",
                           {b + 2, venda});
        }
        // The remittance file lies in the remittance folder; a file of the same name elsewhere.
        QDir().mkpath(pasta.filePath("Remessa"));
        dados->DefinePastaRemessa(pasta.filePath("Remessa"));
        arquivoRemessa = pasta.filePath("Remessa/CB0101.REM");
        // Both files share a name and differ only in folder, so the tests can tell a deletion by
        // full path from one by name.
        for (const QString& f : {arquivoRemessa, pasta.filePath("CB0101.REM")}) {
            QFile a(f);
            ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        }
        dados->Executa("INSERT INTO CRECEBER (CODIGO, FK_VENDA, VALOR, REMESSA_ARQUIVO, ID_CBR_REMESSA_UUID) "
                       "VALUES (71, 7, 50, ?, 'UUID-7')",
                       {arquivoRemessa});
        dados->Executa(
            "INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) VALUES (1, 'UUID-7', 'N')");
        // A remittance with a blank identifier. Receivables outside a remittance must not match it
        // and cancel it.
        dados->Executa("INSERT INTO CBR_REMESSA (ID_CBR_REMESSA, ID_CBR_REMESSA_UUID, CANCELADA) VALUES (2, '', 'N')");
    }
    // Counts what a sale still has in the five tables. Freshly seeded, sale 8 gives 2 + 1 + 1 + 1
    // + 2 = 7 and sale 7 gives 8.
    int linhasDaVenda(int v)
    {
        return conta("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = ?", {v}) +
               conta("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = ?", {v}) +
               conta("SELECT COUNT(*) FROM PESSOA_CONTA WHERE FKVENDA = ?", {v}) +
               conta("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA = ?", {v}) +
               conta("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE FK_VENDA = ?", {v});
    }
    QString cancelada(const char* uuid)
    {
        return dados->Valor("SELECT CANCELADA FROM CBR_REMESSA WHERE ID_CBR_REMESSA_UUID = ?", {uuid})
            .toString()
            .trimmed();
    }
    QString arquivoRemessa;
};

TEST_F(Estorno, UndoesEverythingOfTheSaleAndNothingElse)
{
    // Starts at -1 so that an audit that never ran differs from one that found no rows.
    int caixaNaAuditoria = -1;
    auto auditoria = TServico<TAuditoriaEstorno>::Troca::De<AuditoriaDoTeste>([&](int venda, int usuario) {
        EXPECT_EQ(venda, 7);
        EXPECT_EQ(usuario, 12);
        // Read inside the audit: finding two cash rows proves that it runs before they are
        // deleted.
        caixaNaAuditoria = conta("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 7");
        // A failing audit must not stop the undo; the checks after the call expect it complete.
        throw std::runtime_error("a auditoria nunca impede o estorno");
    });
    dados->idUsuario = 12;
    ASSERT_EQ(linhasDaVenda(8), 7);
    dados->EstornaFinanceiro(7);
    EXPECT_EQ(caixaNaAuditoria, 2); // the audit saw the cash rows
    // Only the credit the sale received (not "U") remains.
    EXPECT_EQ(linhasDaVenda(7), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CLIENTE_CREDITO WHERE FK_VENDA = 7 AND TIPO = 'C'"), 1);
    EXPECT_EQ(linhasDaVenda(8), 7);
    EXPECT_EQ(cancelada("UUID-7"), "S");
    EXPECT_EQ(cancelada(""), "N");
    EXPECT_FALSE(QFile::exists(arquivoRemessa));
    EXPECT_TRUE(QFile::exists(pasta.filePath("CB0101.REM")));
    // A second connection sees only committed data, so this proves the undo did not leave its
    // transaction open.
    auto outro = OutraConexao(); // committed
    EXPECT_EQ(outro->Valor("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = 7").toInt(), 0);
}

TEST_F(Estorno, SettlementsGoWithTheirReceivables)
{
    dados->Executa("INSERT INTO CRRECEBIMENTO (CODIGO, FKRECEBER) VALUES (1, 71)");
    // Receivable 91 belongs to sale 9, so its settlement must outlive the undo of sale 7.
    dados->Executa("INSERT INTO CRECEBER (CODIGO, FK_VENDA, VALOR) VALUES (91, 9, 10)");
    dados->Executa("INSERT INTO CRRECEBIMENTO (CODIGO, FKRECEBER) VALUES (2, 91)");
    dados->EstornaFinanceiro(7);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CRRECEBIMENTO WHERE FKRECEBER = 71"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CRRECEBIMENTO WHERE FKRECEBER = 91"), 1);
}

TEST_F(Estorno, WithoutRemittanceOrSaleKey)
{
    // Sale 8's first receivable has no remittance: nothing is cancelled, its rows still go.
    dados->EstornaFinanceiro(8);
    EXPECT_EQ(linhasDaVenda(8), 1);
    EXPECT_EQ(cancelada(""), "N");
    EXPECT_EQ(cancelada("UUID-7"), "N");
    EXPECT_TRUE(QFile::exists(arquivoRemessa));
    // Key 0 names no sale: rows that carry 0 stay.
    dados->Executa("INSERT INTO CAIXA (CODIGO, FKVENDA) VALUES (500, 0)");
    // Row 500 would match a plain comparison of FKVENDA with 0, so the key must be turned away
    // before the deletes.
    dados->EstornaFinanceiro(0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 0"), 1);
}

TEST_F(Estorno, ARemittanceFileOutsideTheFolderStays)
{
    // The stored path now points outside the configured folder. The remittance is still cancelled,
    // but the file is left alone.
    dados->Executa("UPDATE CRECEBER SET REMESSA_ARQUIVO = ? WHERE CODIGO = 71", {pasta.filePath("CB0101.REM")});
    dados->EstornaFinanceiro(7);
    EXPECT_EQ(cancelada("UUID-7"), "S");
    EXPECT_TRUE(QFile::exists(pasta.filePath("CB0101.REM")));
}

TEST_F(Estorno, ARemittanceWithOtherSalesBoletosStays)
{
    // Receivable 82 is of sale 8. Once it shares the remittance, undoing sale 7 removes that
    // sale's rows but neither cancels the remittance nor deletes the file.
    dados->Executa("UPDATE CRECEBER SET ID_CBR_REMESSA_UUID = 'UUID-7' WHERE CODIGO = 82");
    dados->EstornaFinanceiro(7);
    EXPECT_EQ(linhasDaVenda(7), 1);
    EXPECT_EQ(cancelada("UUID-7"), "N");
    EXPECT_TRUE(QFile::exists(arquivoRemessa));
}

TEST_F(Estorno, AFailureHalfWayUndoesNothing)
{
    dados->Executa("CREATE EXCEPTION E_TESTE_ESTORNO 'credito bloqueado'");
    // Makes the deletion of the credit row fail, so any rows deleted or changed earlier in the
    // undo have to come back.
    dados->Executa("CREATE TRIGGER TRG_TESTE_ESTORNO FOR CLIENTE_CREDITO BEFORE DELETE AS "
                   "BEGIN EXCEPTION E_TESTE_ESTORNO; END");
    EXPECT_THROW(dados->EstornaFinanceiro(7), std::runtime_error);
    EXPECT_EQ(linhasDaVenda(7), 8);
    EXPECT_EQ(cancelada("UUID-7"), "N");
    // A database rollback cannot bring back a file, so the file must not be removed before the
    // database work has succeeded.
    EXPECT_TRUE(QFile::exists(arquivoRemessa));
}

} // namespace

namespace {

TEST_F(Caixa, CashBookDatasetRules)
{
    // The same transfer rules, now reached through a dataset's insert and post. Within this test
    // the local name hides the fixture's caixa method.
    TConjuntoDados caixa(*dados, "qryCaixa");
    ASSERT_TRUE(caixa.Inserir());
    EXPECT_EQ(caixa.Campo("DT_CADASTRO").toDate(), QDate(2025, 4, 15));
    caixa.Define("CODIGO", 999); // the key is the module's, on insert
    caixa.Define("SAIDA", 25);
    caixa.Define("FKCONTA", 1);
    caixa.Define("FK_CONTA1", 3);
    caixa.Define("TRANSFERENCIA", 1);
    caixa.Define("EMPRESA", 1);
    caixa.Postar();
    // The 999 set above is replaced by the next key, and the dataset shows the new key after
    // posting.
    EXPECT_EQ(caixa.Campo("CODIGO").toInt(), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CAIXA WHERE FKCONTA = 3 AND FK_PAI = 1 AND DOC = 'TRF.1' AND ENTRADA = 25"),
              1);
    // Editing the transfer writes no second mirror.
    caixa.Editar();
    caixa.Define("HISTORICO", "CORRIGIDO");
    caixa.Postar();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CAIXA"), 2);
    auto outro = OutraConexao();
    EXPECT_EQ(outro->Valor("SELECT COUNT(*) FROM CAIXA").toInt(), 2); // committed

    TConjuntoDados cc(*dados, "qryCC");
    ASSERT_TRUE(cc.Inserir());
    cc.Define("FKPESSOA", 4);
    cc.Postar();
    // The test sets no key here; posting assigns it.
    EXPECT_EQ(cc.Campo("CODIGO").toInt(), 1);

    dados->Executa("INSERT INTO CONTAS (CODIGO, SITUACAO) VALUES (1, 'A')");
    dados->Executa("INSERT INTO CONTAS (CODIGO, SITUACAO) VALUES (2, 'F')");
    TConjuntoDados contas(*dados, "qryContas");
    ASSERT_TRUE(contas.Localizar({1}));
    // VIRTUAL_SITUACAO is no column of the inserts above; its text follows SITUACAO, A or F, of
    // the row located by key.
    EXPECT_EQ(contas.Campo("VIRTUAL_SITUACAO").toString(), "ABERTO");
    ASSERT_TRUE(contas.Localizar({2}));
    EXPECT_EQ(contas.Campo("VIRTUAL_SITUACAO").toString(), "FECHADO");
}

TEST_F(Caixa, ATransferWhoseMirrorFailsIsNotKept)
{
    dados->Executa("CREATE EXCEPTION E_TESTE_CAIXA 'espelho recusado'");
    dados->Executa("CREATE TRIGGER TRG_TESTE_CAIXA FOR CAIXA BEFORE INSERT AS "
                   "BEGIN IF (NEW.BLOQUEADO = 'S') THEN EXCEPTION E_TESTE_CAIXA; END");
    TConjuntoDados caixa(*dados, "qryCaixa");
    ASSERT_TRUE(caixa.Inserir());
    caixa.Define("SAIDA", 25);
    caixa.Define("FKCONTA", 1);
    caixa.Define("FK_CONTA1", 3);
    caixa.Define("TRANSFERENCIA", 1);
    // The mirror is refused inside Postar, so the error must reach the caller and the origin entry
    // must be rolled back with it.
    EXPECT_THROW(caixa.Postar(), std::runtime_error);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM CAIXA"), 0);
}

} // namespace
