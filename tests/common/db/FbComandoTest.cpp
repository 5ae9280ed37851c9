#include "common/db/FbCliente.h"
#include "common/db/Firebird.h"
#include "tests/support/TestPaths.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// A bare database with one table of counters.
class FbComandoTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        firebird::PrepararAmbiente(testsupport::binDir());
        p.arquivo = pasta.filePath(QStringLiteral("comando.fdb"));
        firebird::CriarArquivo(p.arquivo, p.usuario, QStringLiteral("x"));
        c.Abrir(p);
        c.ExecutarComCommit(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, N BIGINT, V NUMERIC(9,2), "
                                           "NOME VARCHAR(20))"));
        c.ExecutarComCommit(QStringLiteral("INSERT INTO T VALUES (1, 10, 2.5, 'um')"));
    }

    QTemporaryDir pasta;
    FbParametros p;
    FbConexao c;
};

} // namespace

// One preparation serves many transactions; each run sees the state committed before it.
TEST_F(FbComandoTeste, PreparedOnceRunsInEachTransaction)
{
    FbComando incremento(c, QStringLiteral("UPDATE T SET N = N + 1 WHERE ID = ? RETURNING N, V, NOME"));
    for (int i = 1; i <= 3; ++i) {
        FbTransacao t(c);
        EXPECT_EQ(incremento.Executar(t, {QStringLiteral("1")}), (QStringList{QString::number(10 + i), "2.50", "um"}));
        t.Commit();
    }
    {
        // Undone with its transaction.
        FbTransacao t(c);
        EXPECT_EQ(incremento.Executar(t, {QStringLiteral("1")}).value(0), "14");
    }
    FbTransacao t(c);
    // No row changed: a row of nulls.
    const QStringList nada = incremento.Executar(t, {QStringLiteral("2")});
    ASSERT_EQ(nada.size(), 3);
    EXPECT_TRUE(nada.at(0).isNull());
    EXPECT_EQ(incremento.Executar(t, {QStringLiteral("1")}).value(0), "14");
}

// A query gives its first row, or none; the cursor is closed for the next run.
TEST_F(FbComandoTeste, QueryGivesTheFirstRowOrNone)
{
    FbComando consulta(c, QStringLiteral("SELECT NOME, N FROM T WHERE ID >= ? ORDER BY ID"));
    FbTransacao t(c, FbTransacao::Opcoes{true, true, 0});
    EXPECT_EQ(consulta.Executar(t, {QStringLiteral("1")}), (QStringList{"um", "10"}));
    EXPECT_EQ(consulta.Executar(t, {QStringLiteral("5")}), QStringList());
    EXPECT_EQ(consulta.Executar(t, {QStringLiteral("0")}), (QStringList{"um", "10"}));
}

// A statement the server refuses throws with its text, on the run that prepares it.
TEST_F(FbComandoTeste, RefusedStatementThrows)
{
    FbComando errado(c, QStringLiteral("UPDATE TABELA_QUE_NAO_EXISTE SET A = 1"));
    FbTransacao t(c);
    try {
        errado.Executar(t);
        FAIL() << "no error";
    } catch (const FbErro& e) {
        EXPECT_TRUE(e.Texto().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << e.Texto().toStdString();
        EXPECT_FALSE(e.EhConflitoDeTrava());
    }
}

// A row held by another transaction: without waiting the run fails at once as a lock conflict.
TEST_F(FbComandoTeste, LockedRowIsALockConflict)
{
    FbConexao outra;
    outra.Abrir(p);
    FbTransacao dona(outra);
    dona.Executar(QStringLiteral("UPDATE T SET N = 0 WHERE ID = 1"));
    FbComando incremento(c, QStringLiteral("UPDATE T SET N = N + 1 WHERE ID = ? RETURNING N"));
    FbTransacao t(c, FbTransacao::Opcoes{false, false, 0});
    try {
        incremento.Executar(t, {QStringLiteral("1")});
        FAIL() << "no conflict";
    } catch (const FbErro& e) {
        EXPECT_TRUE(e.EhConflitoDeTrava()) << e.Texto().toStdString();
    }
}

// A client connection on a driver connection's attachment: transactions of its own there (a row the
// driver's transaction holds is a lock conflict for it, its commit is what the driver reads next),
// it never detaches the driver's attachment, and it no longer serves once the driver has closed it.
TEST_F(FbComandoTeste, AdoptedAttachmentOfADriverConnection)
{
    const QString nome = QStringLiteral("fbcomando-adotada");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        db.setDatabaseName(p.arquivo);
        db.setUserName(p.usuario);
        db.setPassword(QStringLiteral("x"));
        ASSERT_TRUE(db.open());
        FbConexao a;
        EXPECT_FALSE(a.ServePara(db));
        ASSERT_TRUE(a.Adotar(db));
        EXPECT_TRUE(a.ServePara(db));
        {
            FbComando incremento(a, QStringLiteral("UPDATE T SET N = N + 1 WHERE ID = ? RETURNING N"));
            FbTransacao t(a, FbTransacao::Opcoes{false, false, 0});
            EXPECT_EQ(incremento.Executar(t, {QStringLiteral("1")}).value(0), "11");
            t.Commit();

            ASSERT_TRUE(db.transaction());
            QSqlQuery u(db);
            ASSERT_TRUE(u.exec(QStringLiteral("UPDATE T SET N = 0 WHERE ID = 1")));
            FbTransacao outra(a, FbTransacao::Opcoes{false, false, 0});
            try {
                incremento.Executar(outra, {QStringLiteral("1")});
                ADD_FAILURE() << "no conflict";
            } catch (const FbErro& e) {
                EXPECT_TRUE(e.EhConflitoDeTrava()) << e.Texto().toStdString();
            }
            outra.Rollback();
            ASSERT_TRUE(db.rollback());
        }
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT N FROM T WHERE ID = 1")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 11);
        q.finish();
        a.Fechar();
        EXPECT_FALSE(a.Aberta());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT N FROM T WHERE ID = 1"))) << "the driver's attachment stays";
        q.finish();
        ASSERT_TRUE(a.Adotar(db));
        db.close();
        EXPECT_FALSE(a.ServePara(db));
    }
    QSqlDatabase::removeDatabase(nome);
}
