// Order numbers from the counter (its own connection, the orders numbered before it, two processes
// asking at once, a counter another terminal holds), the initial situation of a type, the company's
// default type and the order's history rows.
#include "tests/support/os/OSTeste.h"

#include "common/db/Firebird.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextoDosLogs.h"
#include "tests/support/db/ServidorTeste.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

using namespace osteste;

namespace {

// A second process taking `n` numbers from database `arquivo`, one per line on its output.
const bool g_filhoNumeros = testsupport::RegistrarFilho(QStringLiteral("os-numeros"), [](const QStringList& a) {
    // The first argument is the database to open and the second the quantity. Exit code 2 means no
    // connection and 3 means a number was refused; the parent test accepts only 0.
    auto d = testsupport::ConectarBanco(a.value(0));
    if (!d) return 2;
    const int n = a.value(1).toInt();
    for (int i = 0; i < n; ++i) {
        try {
            std::printf("%d\n", TOSController::ProximoNumeroOS(*d));
        } catch (const std::exception& e) {
            // The reason goes to standard output because the parent prints that text when its exit
            // code check fails.
            std::printf("ERRO %s\n", e.what());
            return 3;
        }
    }
    // Output to a pipe is held in a buffer, so the flush sends the numbers before the function
    // returns.
    std::fflush(stdout);
    return 0;
});

class Numeracao : public Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // next lines would use a database that may not be there.
        if (HasFatalFailure()) return;
        dados->Executa("DELETE FROM CONTADOR_FISCAL WHERE MODELO = 'OS'");
        // The counter works on its own connection, which would not see an uncommitted delete and
        // could be blocked by it.
        dados->Commit();
    }
    // With no counter row the value is invalid and toInt() gives 0, so callers that use toInt()
    // cannot tell a missing row from a zeroed one.
    QVariant Contador() { return dados->Valor("SELECT ULTIMO_NUMERO FROM CONTADOR_FISCAL WHERE FKEMPRESA = 0 AND "
                                              "MODELO = 'OS' AND SERIE = '0'"); }
};

TEST_F(Numeracao, OContadorAlcancaAsOrdensJaNumeradas)
{
    struct Caso
    {
        const char* nome;
        int contador; // -1: no counter row
        int maiorOrdem; // 0: no order
        int esperado;
    };
    // The expected number is one more than the larger of the counter and the highest order: 10 and
    // 25 give 26, while 30 and 25 give 31.
    const Caso casos[] = {
        {"tabela vazia, sem contador", -1, 0, 1},
        {"contador atras da maior ordem", 10, 25, 26},
        {"contador a frente", 30, 25, 31},
        {"sem contador, ordens antigas", -1, 40, 41},
        {"contador zerado", 0, 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("DELETE FROM OS_MASTER");
        dados->Executa("DELETE FROM CONTADOR_FISCAL WHERE MODELO = 'OS'");
        // A counter of 0 inserts a real row and -1 leaves the table without one; both must lead to
        // the same first number.
        if (c.contador >= 0)
            dados->Executa("INSERT INTO CONTADOR_FISCAL (FKEMPRESA, MODELO, SERIE, ULTIMO_NUMERO) VALUES (0, 'OS', '0', ?)",
                           {c.contador});
        if (c.maiorOrdem > 0) Ordem(c.maiorOrdem, "A", "0");
        dados->Commit();
        EXPECT_EQ(TOSController::ProximoNumeroOS(*dados), c.esperado);
        EXPECT_EQ(Contador().toInt(), c.esperado);
        // No order was created in between, so the second number can only come from the stored
        // counter. With counter 10 and order 25 the calls give 26 and then 27.
        EXPECT_EQ(TOSController::ProximoNumeroOS(*dados), c.esperado + 1);
    }
}

TEST_F(Numeracao, ONumeroNaoMexeNaTransacaoAbertaDoChamador)
{
    QSqlDatabase db = dados->Conexao();
    // The order inserted next stays uncommitted. Were it visible to the counter, the number would
    // be 501 instead of 1.
    ASSERT_TRUE(db.transaction());
    dados->Executa("INSERT INTO OS_MASTER (CODIGO, SITUACAO) VALUES (500, 'A')");
    // The caller's uncommitted order is not seen by the counter's connection, and its transaction
    // is still open afterwards: undoing it takes the order away but not the number.
    EXPECT_EQ(TOSController::ProximoNumeroOS(*dados), 1);
    // Finding the row here shows that the call did not roll back the caller's work; the zero after
    // the rollback shows that it did not commit it either.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER WHERE CODIGO = 500"), 1);
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER"), 0);
    EXPECT_EQ(Contador().toInt(), 1);
    // The number 1 is not handed out again although its order was undone, so gaps are possible and
    // repeats are not.
    EXPECT_EQ(TOSController::ProximoNumeroOS(*dados), 2);
}

TEST_F(Numeracao, DoisProcessosNuncaRecebemOMesmoNumero)
{
    TOSController::ProximoNumeroOS(*dados); // the counter row exists: both processes update it
    QProcess a, b;
    // Both processes are started before either is waited for. Waiting inside this loop would run
    // them one after the other and they would never compete for the row.
    for (QProcess* p : {&a, &b})
        p->start(QCoreApplication::applicationFilePath(),
                 testsupport::ArgumentosFilho(QStringLiteral("os-numeros"), {arquivo, QStringLiteral("50")}));
    QSet<int> numeros;
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(180000));
        const QString saida = QString::fromUtf8(p->readAllStandardOutput());
        // This must pass before the lines are parsed, because an error line would turn into the
        // number 0 in the set.
        ASSERT_EQ(p->exitCode(), 0) << saida.toStdString() << p->readAllStandardError().toStdString();
        const QStringList linhas = saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(linhas.size(), 50);
        for (const QString& l : linhas) numeros.insert(l.toInt());
    }
    // The set drops repeats, so one number given to both processes would leave fewer than 100
    // entries.
    EXPECT_EQ(numeros.size(), 100);
    // One number taken by the test itself plus twice 50 gives 101, so no increment was lost.
    EXPECT_EQ(Contador().toInt(), 101);
}

TEST_F(Numeracao, UmContadorPresoPorOutroTerminalDaUmErroClaroSemEsperarParaSempre)
{
    TOSController::ProximoNumeroOS(*dados);
    // The lock wait outlives this test's objects, so the old value is kept and put back at the end
    // for the tests that follow.
    const int esperaAnterior = firebird::EsperaTrava();
    firebird::DefinirEsperaTrava(1);
    auto outro = OutraConexao();
    QSqlDatabase odb = outro->Conexao();
    ASSERT_TRUE(odb.transaction());
    // Writing the column's own value changes nothing, but the update still locks the row until
    // this transaction ends.
    outro->Executa("UPDATE CONTADOR_FISCAL SET ULTIMO_NUMERO = ULTIMO_NUMERO WHERE FKEMPRESA = 0 AND MODELO = 'OS'");
    try {
        TOSController::ProximoNumeroOS(*dados);
        // This failure does not stop the test, so the lock is still released and the wait restored
        // below.
        ADD_FAILURE() << "o numero foi dado com o contador preso";
    } catch (const EOSNumero& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("ProximoNumeroOS: "))) << e.Message().toStdString();
    }
    odb.rollback();
    firebird::DefinirEsperaTrava(esperaAnterior);
    // The refused request used up no number: 1 was given before the lock and 2 comes right after
    // it.
    EXPECT_EQ(TOSController::ProximoNumeroOS(*dados), 2);
}

using BancoNovo = Loja;

// This runs on the plain base fixture because Numeracao's SetUp deletes the very row that is read
// here.
TEST_F(BancoNovo, APrimeiraOrdemDeUmBancoCriadoAgoraE1)
{
    // The schema script leaves the counter row at 0 on a new database.
    EXPECT_EQ(dados->Valor("SELECT ULTIMO_NUMERO FROM CONTADOR_FISCAL WHERE FKEMPRESA = 0 AND MODELO = 'OS' AND "
                           "SERIE = '0'")
                  .toInt(),
              0);
    EXPECT_EQ(TOSController::ProximoNumeroOS(*dados), 1);
    EXPECT_EQ(TOSController::ProximoNumeroOS(*dados), 2);
}

using TiposOS = Loja;

TEST_F(TiposOS, SituacaoInicialDoTipo)
{
    dados->Executa("UPDATE OR INSERT INTO OS_TIPO (CODIGO, DESCRICAO, INICIA_ORCAMENTO) VALUES (2, 'ORCAMENTOS', 'S') "
                   "MATCHING (CODIGO)");
    dados->Executa("UPDATE OR INSERT INTO OS_TIPO (CODIGO, DESCRICAO, INICIA_ORCAMENTO) VALUES (3, 'DIRETA', 'N') "
                   "MATCHING (CODIGO)");
    dados->Executa("UPDATE OR INSERT INTO OS_TIPO (CODIGO, DESCRICAO, INICIA_ORCAMENTO) VALUES (4, 'SEM', NULL) "
                   "MATCHING (CODIGO)");
    dados->Commit();
    // Only the flag 'S' starts an order as "O". 'N', a null flag and the type 99, which has no
    // row, all give "A".
    const struct
    {
        int tipo;
        const char* espelho;
    } casos[] = {{2, "O"}, {3, "A"}, {4, "A"}, {99, "A"}};
    for (const auto& c : casos) EXPECT_EQ(TOSController::EspelhoInicialDoTipo(*dados, c.tipo), QLatin1String(c.espelho)) << c.tipo;
}

TEST_F(TiposOS, TipoPadraoDaEmpresa)
{
    dados->Executa("UPDATE OR INSERT INTO OS_TIPO (CODIGO, DESCRICAO, ATIVO) VALUES (2, 'ATIVO', 'S') MATCHING (CODIGO)");
    dados->Executa("UPDATE OR INSERT INTO OS_TIPO (CODIGO, DESCRICAO, ATIVO) VALUES (3, 'INATIVO', 'N') MATCHING (CODIGO)");
    dados->Executa("UPDATE OR INSERT INTO OS_TIPO (CODIGO, DESCRICAO, ATIVO) VALUES (4, 'SEM FLAG', NULL) MATCHING (CODIGO)");
    dados->Commit();
    // The company's default is used when the type exists and is not marked 'N', so a null flag
    // (type 4) is accepted. An inactive type, the missing type 77 and a null default fall back to
    // type 1.
    const struct
    {
        QVariant padrao;
        int esperado;
    } casos[] = {{2, 2}, {3, 1}, {4, 4}, {77, 1}, {QVariant(QMetaType(QMetaType::Int)), 1}};
    for (const auto& c : casos) {
        dados->Executa("UPDATE EMPRESA SET FK_OS_TIPO_PADRAO = ? WHERE CODIGO = 1", {c.padrao});
        dados->Commit();
        EXPECT_EQ(TOSController::TipoOSPadraoDaEmpresa(*dados), c.esperado) << c.padrao.toString().toStdString();
    }
}

using EventosOS = Loja;

TEST_F(EventosOS, ORegistroCortaOsTextosEIgnoraAOrdemZero)
{
    // Order codes of zero or below are skipped without an error, so callers need no check of their
    // own.
    TOSController::GravarEvento(*dados, 0, QStringLiteral("STATUS"), QStringLiteral("nada"));
    TOSController::GravarEvento(*dados, -3, QStringLiteral("STATUS"), QStringLiteral("nada"));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO"), 0);

    // The texts are cut to fit instead of making the insert fail: the 27 letters of the type
    // become 20, the description goes from 350 to 300 and the previous status from 45 to 40.
    TOSController::GravarEvento(*dados, 7, QStringLiteral("TIPO-MAIOR-QUE-VINTE-LETRAS"), QString(350, QLatin1Char('x')),
                                QString(45, QLatin1Char('d')), QStringLiteral("CONCLUIDA"));
    QSqlQuery q = dados->Executa("SELECT FK_OS, TIPO, CHAR_LENGTH(DESCRICAO), CHAR_LENGTH(STATUS_DE), STATUS_PARA, "
                                 "FK_USUARIO, DATA_HORA FROM OS_EVENTO");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 7);
    EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("TIPO-MAIOR-QUE-VINTE"));
    EXPECT_EQ(q.value(2).toInt(), 300);
    EXPECT_EQ(q.value(3).toInt(), 40);
    EXPECT_EQ(q.value(4).toString().trimmed(), QStringLiteral("CONCLUIDA"));
    // The user is not an argument of the call. This 7 is the recorded user and only happens to
    // equal the order code checked above.
    EXPECT_EQ(q.value(5).toInt(), 7);
    EXPECT_TRUE(q.value(6).toDateTime().isValid());
}

// Unlike the order number, the event is written on the caller's own connection and disappears with
// its rollback.
TEST_F(EventosOS, OEventoEntraNaTransacaoDoChamador)
{
    QSqlDatabase db = dados->Conexao();
    ASSERT_TRUE(db.transaction());
    TOSController::GravarEvento(*dados, 7, QStringLiteral("STATUS"), QStringLiteral("desfeito com o chamador"));
    db.rollback();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO"), 0);
}

TEST_F(EventosOS, UmaFalhaNaoQuebraOChamadorEFicaNoLog)
{
    // Firebird completes metadata changes at commit, so the exception is committed before the
    // trigger that names it, and the trigger before the events are inserted.
    dados->Executa("CREATE EXCEPTION E_TESTE_EVENTO 'evento recusado pelo teste'");
    dados->Commit();
    // Only the description 'RECUSAR' is refused, so the next event can show that the transaction
    // still accepts inserts.
    dados->Executa("CREATE TRIGGER T_TESTE_EVENTO FOR OS_EVENTO BEFORE INSERT AS BEGIN "
                   "IF (NEW.DESCRICAO = 'RECUSAR') THEN EXCEPTION E_TESTE_EVENTO; END");
    dados->Commit();
    Ordem(300, "A", "10.00");
    QSqlDatabase db = dados->Conexao();
    ASSERT_TRUE(db.transaction());
    // This change comes before the refused event; reading 12 after the commit shows that the
    // failure did not undo the caller's earlier work.
    dados->Executa("UPDATE OS_MASTER SET TOTAL_GERAL = 12 WHERE CODIGO = 300");
    EXPECT_NO_THROW(TOSController::GravarEvento(*dados, 300, QStringLiteral("STATUS"), QStringLiteral("RECUSAR")));
    TOSController::GravarEvento(*dados, 300, QStringLiteral("STATUS"), QStringLiteral("aceito"));
    ASSERT_TRUE(db.commit());
    EXPECT_EQ(Dinheiro("SELECT TOTAL_GERAL FROM OS_MASTER WHERE CODIGO = 300"), C("12"));
    // LIST joins the descriptions of all rows, so the single word also proves that the refused
    // event left no row.
    EXPECT_EQ(Texto("SELECT LIST(DESCRICAO) FROM OS_EVENTO"), QStringLiteral("aceito"));
    // As the caller gets no exception, the log is where the failure shows, with both the order
    // code and the database's message.
    const QString log = testsupport::TextoDosLogs(pasta.filePath(QStringLiteral("logs")));
    EXPECT_TRUE(log.contains(QLatin1String("evento da OS 300"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("evento recusado pelo teste"))) << log.toStdString();
}

} // namespace
