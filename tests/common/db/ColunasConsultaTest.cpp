// Rows read by column name: the same names and values as the driver's record(), without the
// driver's statements on the RDB$ tables for every row (seen from another connection in the
// server's monitoring tables: the indexed reads the first connection made).
#include "common/db/ColunasConsulta.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>

#include <map>

namespace {

class ColunasConsulta : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa(QStringLiteral("CREATE TABLE T_COLUNAS (K INTEGER NOT NULL PRIMARY KEY, A NUMERIC(15, 4), "
                                      "B NUMERIC(15, 2), C NUMERIC(18, 3), D VARCHAR(10))"));
        dados->Commit();
        dados->Executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 50) DO BEGIN "
                                      "INSERT INTO T_COLUNAS VALUES (:I, :I + 0.1234, :I * 2.5, "
                                      "IIF(MOD(:I, 2) = 0, NULL, :I), 'L' || :I); I = I + 1; END END"));
        dados->Commit();
        outra = OutraConexao();
        anexo = dados->Valor(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
        dados->Commit();
    }

    // Indexed reads the first connection has made so far, from the other connection's new snapshot.
    qint64 LeiturasIndexadas()
    {
        outra->Commit();
        const qint64 n = outra
                             ->Valor(QStringLiteral("SELECT R.MON$RECORD_IDX_READS FROM MON$ATTACHMENTS A "
                                                    "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                                                    "WHERE A.MON$ATTACHMENT_ID = ?"),
                                     {anexo})
                             .toLongLong();
        outra->Commit();
        return n;
    }

    std::unique_ptr<TDados> outra;
    qint64 anexo = 0;
};

TEST_F(ColunasConsulta, LinhasIguaisAoRegistroSemConsultarOServidorACadaLinha)
{
    // Natural order: the query itself reads no index, so the indexed reads are the driver's.
    const QString sql = QStringLiteral("SELECT K, A, B, C, D FROM T_COLUNAS");
    const qint64 antes = LeiturasIndexadas();
    std::map<int, QSqlRecord> lidas;
    {
        QSqlQuery q = dados->Executa(sql);
        const TColunasConsulta colunas(q);
        ASSERT_EQ(colunas.Modelo().count(), 5);
        while (q.next()) {
            const QSqlRecord r = colunas.Linha(q);
            lidas[r.value(QStringLiteral("K")).toInt()] = r;
        }
    }
    dados->Commit();
    const qint64 comColunas = LeiturasIndexadas() - antes;
    ASSERT_EQ(lidas.size(), 50u);

    // The driver's record() on each row: the same names and values, and its questions about the
    // NUMERIC columns row after row.
    {
        QSqlQuery q = dados->Executa(sql);
        while (q.next()) {
            const QSqlRecord esperado = q.record();
            const QSqlRecord& r = lidas[q.value(0).toInt()];
            ASSERT_EQ(r.count(), esperado.count());
            for (int i = 0; i < r.count(); ++i) {
                EXPECT_EQ(r.fieldName(i), esperado.fieldName(i));
                EXPECT_EQ(r.value(i), esperado.value(i)) << q.value(0).toInt() << " " << i;
            }
        }
    }
    dados->Commit();
    EXPECT_TRUE(lidas[2].value(QStringLiteral("C")).isNull());
    EXPECT_EQ(lidas[3].value(QStringLiteral("D")).toString(), "L3");
    const qint64 comRegistro = LeiturasIndexadas() - antes - comColunas;
    EXPECT_GE(comRegistro, 150) << comRegistro;            // three NUMERIC columns on 50 rows
    EXPECT_LT(comColunas * 10, comRegistro) << comColunas; // the columns read once
}

TEST_F(ColunasConsulta, LinhaNomeadaPelosNomesDados)
{
    const QStringList colunas{QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("K")};
    QSqlQuery q = dados->Executa(
        QStringLiteral("SELECT %1 FROM T_COLUNAS WHERE K = ?").arg(colunas.join(QStringLiteral(", "))), {7});
    ASSERT_TRUE(q.next());
    const QVariantMap m = LinhaNomeada(q, colunas);
    EXPECT_EQ(m.size(), 3);
    EXPECT_EQ(m.value("D").toString(), "L7");
    EXPECT_EQ(m.value("B").toDouble(), 17.5);
    EXPECT_EQ(m.value("K").toInt(), 7);
}

} // namespace
