/*
 * Checks how TDados hands out fiscal document numbers, restarts a series, gives a last number back
 * and reads the highest NF-e number, all against a real test database. The tests insert NF-e and
 * receipt rows, call the routine and then read the CONTADOR_FISCAL row to see what was stored, not
 * just what was returned. The first fixture also swaps in a controlled machine environment, so
 * that waits between attempts can be counted. A second fixture builds on it with one open note
 * whose number is the counter's last, which is the starting state for a give-back. Other tests use
 * two threads, a caller's rolled-back transaction and a change of database.
 */
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/TestPaths.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <optional>
#include <set>
#include <thread>

using testsupport::BancoTeste;

namespace {

// Fixture with row builders and a reader for the counter table. Tests reach the module through the
// inherited dados.
class ContadorFiscal : public BancoTeste
{
protected:
    // The base runs first, so the database is ready before the environment is swapped. TearDown
    // undoes the two steps in the reverse order.
    void SetUp() override
    {
        BancoTeste::SetUp();
        auto a = TAmbienteFixo::RelogioReal();
        // The raw pointer is taken before the move, because the local a hands its object over on
        // the next line. The pointer is useful only while that substituted environment is in
        // place.
        maquina = a.get();
        ambiente.emplace(std::move(a));
    }
    void TearDown() override
    {
        // Ends the substitution before the base fixture is torn down, so the replaced environment
        // does not reach the next test.
        ambiente.reset();
        BancoTeste::TearDown();
    }
    // ULTIMO_NUMERO and NUMERO_INICIAL (-1 when null) of a counter row; {-2,-2} when missing.
    std::pair<int, int> linha(int empresa, const QString& modelo, const QString& serie)
    {
        QSqlQuery q = dados->Executa("SELECT ULTIMO_NUMERO, NUMERO_INICIAL FROM CONTADOR_FISCAL "
                                     "WHERE FKEMPRESA = ? AND MODELO = ? AND SERIE = ?",
                                     {empresa, modelo, serie});
        if (!q.next()) return {-2, -2};
        // toInt() gives 0 for a null column, so null is tested separately; otherwise a null
        // NUMERO_INICIAL would look like a stored 0.
        return {q.value(0).toInt(), q.value(1).isNull() ? -1 : q.value(1).toInt()};
    }
    // Inserts a model 55 note. The defaults describe a note already sent, with a protocol; pass
    // situacao "1" and an empty protocolo for an open one. An empty protocolo is stored as NULL,
    // not as an empty text.
    void nfe(int codigo, int empresa, const QString& serie, int numero, const QString& situacao = "2",
             const QString& protocolo = "135000000000001")
    {
        dados->Executa(
            "INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, NUMERO, SITUACAO, PROTOCOLO) "
            "VALUES (?, ?, '55', ?, ?, ?, ?)",
            {codigo, empresa, serie, numero, situacao, protocolo.isEmpty() ? QVariant() : QVariant(protocolo)});
    }
    // The model is a parameter because receipts of models 65 and 59 share this table and both
    // count for the receipt series.
    void nfce(int codigo, int empresa, const QString& modelo, const QString& serie, int numero)
    {
        dados->Executa(
            "INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, NUMERO, SITUACAO) VALUES (?, ?, ?, ?, ?, 'T')",
            {codigo, empresa, modelo, serie, numero});
    }
    // Returns the text of the exception thrown by f, so a test can compare the whole message. When
    // nothing is thrown the marker text comes back and the comparison fails readably. Exceptions
    // not derived from std::exception pass through.
    std::string mensagem(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(nada lançado)";
    }
    // The machine counts the waits between attempts of the counters.
    TAmbienteFixo* maquina = nullptr;
    // Holds the environment substitution for as long as the test runs. Calling emplace again ends
    // the current substitution before the new one is built.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
};

// Without a counter row, the first number is the highest one issued for that company and series
// plus one, or 1 when there is none.
TEST_F(ContadorFiscal, FirstCallSeedsFromHighestIssuedNumberOfItsSeries)
{
    // Receipts of series 1 of company 1 up to 120 (a SAT row counts too); other series and
    // companies do not.
    nfce(1, 1, "65", "1", 118);
    nfce(2, 1, "59", "1", 120);
    // These two rows are decoys: 900 belongs to series 2 and 700 to company 2. If the search
    // ignored either column, the first case would give 901 or 701 instead of 121.
    nfce(3, 1, "65", "2", 900);
    nfce(4, 2, "65", "1", 700);
    nfe(10, 1, "1", 41);
    nfe(11, 1, "3", 99);

    struct Caso
    {
        QString modelo;
        int empresa;
        QString serie;
        int primeiro;
    };
    const Caso casos[] = {
        {"65", 1, "1", 121}, // receipts up to 120
        {"55", 1, "1", 42},  // NF-e up to 41
        {"55", 1, "2", 1},   // nothing issued in that series
        {"65", 3, "1", 1},   // nor for that company
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo.toStdString() + "/" + c.serie.toStdString());
        // The 500 is a starting number that must be ignored when the restart flag is false; the
        // seed comes from the documents.
        EXPECT_EQ(dados->ProximoNumeroFiscal(c.modelo, c.empresa, c.serie, 500, false), c.primeiro);
        EXPECT_EQ(linha(c.empresa, c.modelo, c.serie), std::make_pair(c.primeiro, -1)); // NUMERO_INICIAL null
        // Now the row exists, so the call just increments it: 121 is followed by 122.
        EXPECT_EQ(dados->ProximoNumeroFiscal(c.modelo, c.empresa, c.serie, 500, false), c.primeiro + 1);
    }
}

// With the restart flag true, the given number becomes the next one and is kept in NUMERO_INICIAL,
// unless an issued document already has that number or a higher one.
TEST_F(ContadorFiscal, ForcedRestartAndItsRefusalOverIssuedNumbers)
{
    // A requested start of 0 is raised to 1, and both columns then hold 1.
    EXPECT_EQ(dados->ProximoNumeroFiscal("65", 1, "1", 0, true), 1); // at least 1
    EXPECT_EQ(linha(1, "65", "1"), std::make_pair(1, 1));
    EXPECT_EQ(dados->ProximoNumeroFiscal("65", 1, "1", 0, false), 2);

    // An existing row restarts too.
    EXPECT_EQ(dados->ProximoNumeroFiscal("65", 1, "1", 300, true), 300);
    EXPECT_EQ(linha(1, "65", "1"), std::make_pair(300, 300));
    // An ordinary call moves ULTIMO_NUMERO to 301 and leaves NUMERO_INICIAL at 300, which is the
    // pair expected after the refusal below.
    EXPECT_EQ(dados->ProximoNumeroFiscal("65", 1, "1", 0, false), 301);

    // With receipts up to 350 issued, a restart at 340 would hand out 340..350 again.
    nfce(1, 1, "65", "1", 350);
    const std::string m = mensagem([&] { dados->ProximoNumeroFiscal("65", 1, "1", 340, true); });
    EXPECT_EQ(
        m,
        "ProximoNumeroFiscal: reinicio em 340 recusado p/ modelo 65 serie 1: o numero 350 ja foi usado por documento emitido.");
    EXPECT_EQ(linha(1, "65", "1"), std::make_pair(301, 300)); // untouched
    // The limit is inclusive: 350 is taken, so a restart there is refused, while 351 is the first
    // accepted value.
    EXPECT_THROW(dados->ProximoNumeroFiscal("65", 1, "1", 350, true), std::runtime_error);
    EXPECT_EQ(dados->ProximoNumeroFiscal("65", 1, "1", 351, true), 351);

    nfe(1, 1, "1", 10);
    EXPECT_THROW(dados->ProximoNumeroFiscal("55", 1, "1", 1, true), std::runtime_error);
    // The refusal must also leave no trace when the series had no row. A row left behind would
    // turn the next ordinary call into an increment instead of a seed from the documents.
    EXPECT_EQ(linha(1, "55", "1").first, -2); // no row was created
    EXPECT_EQ(dados->ProximoNumeroFiscal("55", 1, "1", 11, true), 11);
    // The fixture's machine counts the waits. A refusal is a final answer, unlike a collision with
    // another terminal, so waiting and trying again could not help.
    EXPECT_EQ(maquina->Esperas(), 0); // refusals are not retried
}

// Models other than 55 and 65 work only when their counter row already exists; a missing row gives
// an error and is not created.
TEST_F(ContadorFiscal, OtherModelsNeedTheirRow)
{
    // RPS: the migration seeds (company, "RPS", "1", 0); the routine never seeds it.
    EXPECT_EQ(mensagem([&] { dados->ProximoNumeroFiscal("RPS", 1, "1", 1, false); }),
              "ProximoNumeroFiscal: modelo RPS nao suportado (apenas 55 e 65).");
    EXPECT_EQ(linha(1, "RPS", "1").first, -2);
    dados->Executa("INSERT INTO CONTADOR_FISCAL (FKEMPRESA, MODELO, SERIE, ULTIMO_NUMERO) VALUES (1, 'RPS', '1', 0)");
    EXPECT_EQ(dados->ProximoNumeroFiscal("RPS", 1, "1", 1, false), 1);
    dados->Executa("UPDATE CONTADOR_FISCAL SET ULTIMO_NUMERO = 57 WHERE MODELO = 'RPS'");
    // The stored 57 decides the result. The start argument 1 is ignored here as well, because the
    // restart flag is false.
    EXPECT_EQ(dados->ProximoNumeroFiscal("RPS", 1, "1", 1, false), 58);
    // Going back from 58 to 5 is accepted for RPS, whereas for 55 and 65 the issued documents
    // could forbid it.
    EXPECT_EQ(dados->ProximoNumeroFiscal("RPS", 1, "1", 5, true), 5); // no documents to check

    // A row whose next value is not positive is refused, not handed out.
    dados->Executa("INSERT INTO CONTADOR_FISCAL (FKEMPRESA, MODELO, SERIE, ULTIMO_NUMERO) VALUES (1, '65', '9', -4)");
    // The next value would be -4 + 1 = -3. The call throws and the row keeps -4, so the failed
    // increment is not left in the table.
    EXPECT_EQ(mensagem([&] { dados->ProximoNumeroFiscal("65", 1, "9", 1, false); }),
              "ProximoNumeroFiscal: numero invalido (<=0) gerado p/ modelo 65 serie 9.");
    EXPECT_EQ(linha(1, "65", "9").first, -4);
}

// The number is taken outside the caller's transaction. A rollback by the caller therefore does
// not return it, and other terminals can see it at once.
TEST_F(ContadorFiscal, NumbersAreCommittedWhateverTheCallerDoes)
{
    QSqlDatabase db = dados->Conexao();
    ASSERT_TRUE(db.transaction());
    dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, NUMERO) VALUES (1, 1, '65', '1', 7)");
    const int n = dados->ProximoNumeroFiscal("65", 1, "1", 1, false);
    EXPECT_EQ(n, 1); // the caller's uncommitted receipt is not seen
    // Undoes receipt 7 but must not undo the counter, which the second connection then reads as 1.
    db.rollback();
    auto outro = OutraConexao();
    EXPECT_EQ(outro->Valor("SELECT ULTIMO_NUMERO FROM CONTADOR_FISCAL WHERE MODELO = '65'").toInt(), 1);
    // The other terminal continues from the committed 1. Had the rollback reached the counter, it
    // would have seeded the row again and handed out 1 twice.
    EXPECT_EQ(outro->ProximoNumeroFiscal("65", 1, "1", 1, false), 2);
}

TEST_F(ContadorFiscal, TwoTerminalsGetDistinctConsecutiveNumbers)
{
    // No row yet: both terminals race on seeding it, then on the increments.
    ambiente.emplace(std::make_unique<TAmbiente>()); // the real machine: two threads wait on it
    // The settings are copied on the main thread, so the workers do not touch dados, which belongs
    // to this thread.
    const ConfigBanco cfg = dados->Config();
    constexpr int kChamadas = 200;
    // Each thread writes just to its own index, so no lock is needed; the main thread reads both
    // after the joins.
    std::vector<int> numeros[2];
    std::string erros[2];
    auto terminal = [&](int t) {
        try {
            // Each terminal builds its own module inside its thread, because a Qt database
            // connection may be used only from the thread that created it.
            TDados d(nullptr, testsupport::binDir());
            QString erro;
            if (!d.Conectar(cfg, &erro)) throw std::runtime_error(erro.toStdString());
            for (int i = 0; i < kChamadas; ++i) numeros[t].push_back(d.ProximoNumeroFiscal("65", 1, "1", 1, false));
        } catch (const std::exception& e) {
            // An exception leaving a std::thread function ends the process, so the text is kept
            // and asserted on the main thread.
            erros[t] = e.what();
        }
    };
    std::thread a(terminal, 0), b(terminal, 1);
    a.join();
    b.join();
    ASSERT_EQ(erros[0], "");
    ASSERT_EQ(erros[1], "");
    std::vector<int> todos = numeros[0];
    todos.insert(todos.end(), numeros[1].begin(), numeros[1].end());
    std::sort(todos.begin(), todos.end());
    ASSERT_EQ(todos.size(), size_t(2 * kChamadas));
    // The merged and sorted list must be exactly 1 to 400. A duplicate or a gap would shift a
    // position and fail here.
    for (int i = 0; i < 2 * kChamadas; ++i) ASSERT_EQ(todos[size_t(i)], i + 1) << "position " << i;
    // Each terminal's own numbers rise.
    for (const auto& v : numeros) EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    EXPECT_EQ(linha(1, "65", "1").first, 2 * kChamadas);
}

// The counter must follow the module when it connects to another database, both for taking a
// number and for giving one back.
TEST_F(ContadorFiscal, NumbersComeFromTheDatabaseTheModuleIsConnectedTo)
{
    EXPECT_EQ(dados->ProximoNumeroFiscal("65", 1, "1", 1, false), 1);
    EXPECT_EQ(dados->ProximoNumeroFiscal("65", 1, "1", 1, false), 2);

    // The module moves to another database: the counter connection made for the first one must
    // not keep handing out (and raising) the first database's numbers.
    ConfigBanco outra = dados->Config();
    // A second copy of the model database, placed in the test's own folder, starts without the
    // counter row made above.
    outra.caminho = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("outra.fdb"));
    QString erro;
    ASSERT_TRUE(dados->Conectar(outra, &erro)) << erro.toStdString();
    nfce(1, 1, "65", "1", 40);
    // 41 proves that the row was seeded in the new database from receipt 40. A connection left on
    // the first database would have answered 3.
    EXPECT_EQ(dados->ProximoNumeroFiscal("65", 1, "1", 1, false), 41);
    EXPECT_EQ(linha(1, "65", "1").first, 41);

    // An open note with the counter's last number, the state in which a give-back succeeds.
    // Neither row exists in the first database, so true shows that the give-back also moved.
    nfe(1, 1, "1", 15, "1", "");
    dados->Executa("INSERT INTO CONTADOR_FISCAL (FKEMPRESA, MODELO, SERIE, ULTIMO_NUMERO) VALUES (1, '55', '1', 15)");
    EXPECT_TRUE(dados->DevolverNumeroFiscal("55", 1, "1", 15, 1));

    ConfigBanco primeira = outra;
    // Only the path changes, so this returns to the first database with the same remaining
    // settings.
    primeira.caminho = arquivo;
    ASSERT_TRUE(dados->Conectar(primeira, &erro)) << erro.toStdString();
    EXPECT_EQ(linha(1, "65", "1").first, 2); // untouched while the module was elsewhere
    EXPECT_EQ(dados->ProximoNumeroFiscal("65", 1, "1", 1, false), 3);
}

// Adds the rows needed to test giving a number back, which also deletes the note and its dependent
// rows.
class DevolucaoNumero : public ContadorFiscal
{
protected:
    // Open NF-e 20 with number 15 (the counter's last), its item, instalment and reference.
    void SetUp() override
    {
        ContadorFiscal::SetUp();
        dados->Executa(
            "INSERT INTO CONTADOR_FISCAL (FKEMPRESA, MODELO, SERIE, ULTIMO_NUMERO) VALUES (1, '55', '1', 15)");
        // Note 19 is a neighbour with the previous number. It and its item must survive when note
        // 20 is removed.
        nfe(19, 1, "1", 14);
        nfe(20, 1, "1", 15, "1", "");
        // Both items below refer to product 1, so it has to exist first.
        testsupport::GarantirProduto(*dados, 1);
        dados->Executa("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD) VALUES (1, 20, 1, 2)");
        dados->Executa("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, QTD) VALUES (2, 19, 1, 2)");
        dados->Executa("INSERT INTO NFE_FATURA (CODIGO, FKNFE, VALOR) VALUES (1, 20, 10)");
        dados->Executa("INSERT INTO NFE_REFERENCIA (CODIGO, FK_NFE, REFERENCIA) VALUES (1, 20, 'x')");
    }
    int conta(const char* sql) { return dados->Valor(sql).toInt(); }
    // Adds the note and its item, instalment and reference: 4 while everything is in place, 0 once
    // the note is fully deleted. A value in between means a partial deletion.
    int linhasDaNota20()
    {
        return conta("SELECT COUNT(*) FROM NFE_MASTER WHERE CODIGO = 20") +
               conta("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = 20") +
               conta("SELECT COUNT(*) FROM NFE_FATURA WHERE FKNFE = 20") +
               conta("SELECT COUNT(*) FROM NFE_REFERENCIA WHERE FK_NFE = 20");
    }
};

TEST_F(DevolucaoNumero, LastNumberOfAnOpenNoteIsGivenBack)
{
    // Number 15 is both the counter's last and the note's own, and the note is open, so the
    // counter goes back to 14 and the next call hands out 15 again.
    EXPECT_TRUE(dados->DevolverNumeroFiscal("55", 1, "1", 15, 20));
    EXPECT_EQ(linha(1, "55", "1").first, 14);
    EXPECT_EQ(linhasDaNota20(), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = 19"), 1); // the other note stays
    EXPECT_EQ(dados->ProximoNumeroFiscal("55", 1, "1", 1, false), 15);
}

// The give-back runs where its twin does, on the counter's own attachment: no further connection
// of the program is opened for it, and a number taken right after is the one given back.
TEST_F(DevolucaoNumero, RunsOnTheCountersOwnAttachment)
{
    EXPECT_EQ(dados->ProximoNumeroFiscal("55", 1, "1", 1, false), 16);
    // Taking 16 moved the counter past the note, so the note is renumbered to match; otherwise the
    // give-back would be refused.
    dados->Executa("UPDATE NFE_MASTER SET NUMERO = 16 WHERE CODIGO = 20");
    // The list is read after the first number was taken, so the counter's own connection is
    // already in it and an additional one would show as a difference.
    const QStringList conexoes = QSqlDatabase::connectionNames();
    EXPECT_TRUE(dados->DevolverNumeroFiscal("55", 1, "1", 16, 20));
    EXPECT_EQ(QSqlDatabase::connectionNames(), conexoes);
    EXPECT_EQ(linhasDaNota20(), 0);
    EXPECT_EQ(dados->ProximoNumeroFiscal("55", 1, "1", 1, false), 16);
}

// A give-back that does not qualify returns false and leaves the counter and the four rows of note
// 20 alone.
TEST_F(DevolucaoNumero, RefusedCasesChangeNothing)
{
    struct Caso
    {
        const char* nome;
        std::function<void()> prepara;
        int numero;
        int nota;
    };
    // Each entry breaks the valid state through prepara or through the number and note passed. In
    // the first one the counter is already at 16, so lowering it for 15 would make it hand out 16
    // again.
    const Caso casos[] = {
        {"a later number was handed out", [&] { dados->ProximoNumeroFiscal("55", 1, "1", 1, false); }, 15, 20},
        {"another note holds the number too",
         [&] {
             dados->Executa(
                 "INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, SERIE, NUMERO, SITUACAO) VALUES (21, 1, '1', 15, '2')");
         },
         15, 20},
        {"the note was sent",
         [&] { dados->Executa("UPDATE NFE_MASTER SET SITUACAO = '2', PROTOCOLO = '1350001' WHERE CODIGO = 20"); }, 15,
         20},
        {"the note is in contingency",
         [&] { dados->Executa("UPDATE NFE_MASTER SET SITUACAO = '7' WHERE CODIGO = 20"); }, 15, 20},
        {"the note holds another number", [] {}, 14, 20},
        {"the note does not exist", [] {}, 15, 99},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Fresh state for every case.
        dados->Executa("UPDATE CONTADOR_FISCAL SET ULTIMO_NUMERO = 15 WHERE MODELO = '55'");
        // Earlier cases leave the counter at 16, a second note with number 15 or a changed status.
        // Without the resets, a later case could be refused for the wrong reason.
        dados->Executa("UPDATE NFE_MASTER SET SITUACAO = '1', PROTOCOLO = NULL WHERE CODIGO = 20");
        dados->Executa("DELETE FROM NFE_MASTER WHERE CODIGO = 21");
        c.prepara();
        // Read after prepara, since the first case itself raises the counter to 16.
        const int antes = linha(1, "55", "1").first;
        EXPECT_FALSE(dados->DevolverNumeroFiscal("55", 1, "1", c.numero, c.nota));
        EXPECT_EQ(linha(1, "55", "1").first, antes);
        EXPECT_EQ(linhasDaNota20(), 4);
    }
    // An unsupported model is an error in the call, so it throws instead of returning false.
    EXPECT_EQ(mensagem([&] { dados->DevolverNumeroFiscal("65", 1, "1", 15, 20); }),
              "DevolverNumeroFiscal: implementado apenas para NF-e (modelo 55).");
}

// Returns the highest issued number itself, not the next one, and 0 when there is none. The 30 of
// series 2 and the 40 of company 2 are left out, so 12 is the answer.
TEST_F(ContadorFiscal, GeraNumeroNFeReadsWithoutReserving)
{
    EXPECT_EQ(dados->GeraNumeroNFe(1, 1), 0);
    nfe(1, 1, "1", 8);
    nfe(2, 1, "1", 12);
    nfe(3, 1, "2", 30);
    nfe(4, 2, "1", 40);
    EXPECT_EQ(dados->GeraNumeroNFe(1, 1), 12);
    // Repeating the call gives 12 again and no counter row appears, so two callers can receive the
    // same value.
    EXPECT_EQ(dados->GeraNumeroNFe(1, 1), 12);
    EXPECT_EQ(linha(1, "55", "1").first, -2);
}

} // namespace
