// Reads through the connection's prepared statements: the same names and values as the driver,
// each statement prepared once per connection, never a stale snapshot (the fault of reusing a
// driver query), the caller's open transaction honoured, and a connection opened again.
#include "common/db/ComandosPreparados.h"
#include "common/base/Currency.h"
#include "common/db/Firebird.h"
#include "common/db/TransacaoDados.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

class ComandosPreparados : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa(QStringLiteral(
            "CREATE TABLE T_PREP (K INTEGER NOT NULL PRIMARY KEY, S SMALLINT, G BIGINT, N2 NUMERIC(15, 2), "
            "N4 NUMERIC(18, 4), D3 DECIMAL(9, 3), F DOUBLE PRECISION, C CHAR(3), V VARCHAR(20), DT DATE, "
            "TS TIMESTAMP, HR TIME, TX BLOB SUB_TYPE TEXT, BI BLOB SUB_TYPE BINARY, B BOOLEAN)"));
        dados->Commit();
        dados->Executa(QStringLiteral(
            "INSERT INTO T_PREP VALUES (1, -7, 9000000000, 25.00, -0.5, 1.005, 2.5, 'ab', 'ação', '2026-06-10', "
            "'2026-06-10 10:11:12.345', '23:59:58.100', 'texto longo ' || 'com ç', x'00FF10', TRUE)"));
        dados->Executa(QStringLiteral("INSERT INTO T_PREP (K) VALUES (2)"));
        dados->Executa(QStringLiteral(
            "INSERT INTO T_PREP (K, N2, N4, D3, V) VALUES (3, -1234567.89, 0.0001, -0.001, '')"));
        dados->Commit();
    }
};

TEST_F(ComandosPreparados, MesmosNomesEValoresQueODriver)
{
    const QString sql = QStringLiteral("SELECT T.*, T.K * 2 AS DOBRO FROM T_PREP T WHERE T.K >= ? ORDER BY T.K");
    QSqlQuery q(dados->Conexao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(q.prepare(sql));
    q.addBindValue(1);
    ASSERT_TRUE(q.exec());
    const QSqlRecord modelo = q.record();
    std::vector<QVariantList> doDriver;
    while (q.next()) {
        QVariantList l;
        for (int i = 0; i < modelo.count(); ++i) l << q.value(i);
        doDriver.push_back(l);
    }
    q.finish();
    dados->Commit();

    TLeituraPreparada leitura(dados->Conexao());
    ASSERT_TRUE(leitura.PeloCache());
    const TLinhasLidas r = leitura.Consultar(sql, {1});
    ASSERT_EQ(r.size(), doDriver.size());
    ASSERT_EQ(r.Colunas(), modelo.count());
    for (int c = 0; c < modelo.count(); ++c) {
        EXPECT_EQ(r.Nomes().at(c), modelo.fieldName(c).toUpper());
        for (size_t l = 0; l < r.size(); ++l) {
            const QVariant a = r[l].at(c), b = doDriver[l].at(c);
            EXPECT_EQ(a.isNull(), b.isNull()) << modelo.fieldName(c).toStdString() << " linha " << l;
            if (!b.isNull()) {
                EXPECT_EQ(a.toString(), b.toString()) << modelo.fieldName(c).toStdString() << " linha " << l;
                EXPECT_EQ(a.typeId(), b.typeId()) << modelo.fieldName(c).toStdString();
            }
        }
    }
    EXPECT_EQ(Currency::fromVariant(r.Valor(0, QStringLiteral("n2"))), Currency::fromRaw(250000));
    EXPECT_EQ(Currency::fromVariant(r.Valor(0, QStringLiteral("N4"))), Currency::fromRaw(-5000));
    EXPECT_EQ(Currency::fromVariant(r.Valor(2, QStringLiteral("N2"))), Currency::fromRaw(-12345678900));
    EXPECT_EQ(Currency::fromVariant(r.Valor(2, QStringLiteral("D3"))), Currency::fromRaw(-10));
    EXPECT_EQ(r.Valor(0, QStringLiteral("TX")).toString(), QStringLiteral("texto longo com ç"));
    EXPECT_EQ(r.Valor(0, QStringLiteral("BI")).toByteArray(), QByteArray::fromHex("00FF10"));
    EXPECT_EQ(r.Valor(0, QStringLiteral("TS")).toDateTime(), QDateTime(QDate(2026, 6, 10), QTime(10, 11, 12, 345)));
    EXPECT_FALSE(r.Valor(0, QStringLiteral("NENHUMA")).isValid());
}

TEST_F(ComandosPreparados, PreparadoUmaVezPorConexaoESemFotografiaVelha)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM T_PREP WHERE K > ?");
    auto outra = OutraConexao();
    const int antes = TLeituraPreparada::Preparacoes(dados->Conexao());
    {
        TLeituraPreparada l(dados->Conexao());
        EXPECT_EQ(l.Valor(sql, {0}).toInt(), 3);
    }
    // A row another terminal commits afterwards is seen by the same statement run again, inside
    // the same read and in the next one (a driver query kept for reuse would keep its first snapshot).
    TLeituraPreparada l(dados->Conexao());
    outra->Executa(QStringLiteral("INSERT INTO T_PREP (K) VALUES (10)"));
    outra->Commit();
    EXPECT_EQ(l.Valor(sql, {0}).toInt(), 4);
    outra->Executa(QStringLiteral("INSERT INTO T_PREP (K) VALUES (11)"));
    outra->Commit();
    EXPECT_EQ(l.Valor(sql, {0}).toInt(), 5);
    EXPECT_EQ(l.Valor(sql, {10}).toInt(), 1);
    EXPECT_EQ(TLeituraPreparada::Preparacoes(dados->Conexao()), antes + 1);
    // The other connection has a cache of its own.
    TLeituraPreparada l2(outra->Conexao());
    EXPECT_EQ(l2.Valor(sql, {0}).toInt(), 5);
    EXPECT_EQ(TLeituraPreparada::Preparacoes(outra->Conexao()), 1);
}

TEST_F(ComandosPreparados, DentroDaTransacaoAbertaLeOQueEstaPendente)
{
    QSqlDatabase db = dados->Conexao();
    TransacaoDados t(db);
    dados->Executa(QStringLiteral("INSERT INTO T_PREP (K, V) VALUES (20, 'pendente')"));
    {
        TLeituraPreparada l(db);
        EXPECT_FALSE(l.PeloCache());
        EXPECT_EQ(l.Valor(QStringLiteral("SELECT V FROM T_PREP WHERE K = ?"), {20}).toString(),
                  QStringLiteral("pendente"));
    }
    // The caller's transaction is still its own to undo.
    t.Desfaz();
    TLeituraPreparada l(db);
    EXPECT_TRUE(l.PeloCache());
    EXPECT_TRUE(l.Consultar(QStringLiteral("SELECT V FROM T_PREP WHERE K = ?"), {20}).empty());
}

TEST_F(ComandosPreparados, ConexaoReabertaEErros)
{
    QSqlDatabase db = dados->Conexao();
    const QString sql = QStringLiteral("SELECT V FROM T_PREP WHERE K = ?");
    {
        TLeituraPreparada l(db);
        EXPECT_EQ(l.Valor(sql, {1}).toString(), QStringLiteral("ação"));
    }
    db.close();
    EXPECT_THROW(TLeituraPreparada{db}, ErroBanco);
    ASSERT_TRUE(db.open());
    {
        TLeituraPreparada l(db);
        EXPECT_EQ(l.Valor(sql, {1}).toString(), QStringLiteral("ação"));
        EXPECT_EQ(TLeituraPreparada::Preparacoes(db), 1);
        // A statement the engine refuses raises with its text and leaves the others usable.
        try {
            l.Consultar(QStringLiteral("SELECT NAO_EXISTE FROM T_PREP"));
            ADD_FAILURE() << "sem erro";
        } catch (const ErroBanco& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("NAO_EXISTE"))) << e.Message().toStdString();
        }
        EXPECT_THROW(l.Consultar(sql, {}), ErroBanco);
        EXPECT_THROW(l.Consultar(QStringLiteral("UPDATE T_PREP SET V = 'x' WHERE K = ?"), {1}), ErroBanco);
        EXPECT_EQ(l.Valor(sql, {1}).toString(), QStringLiteral("ação"));
    }
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT V FROM T_PREP WHERE K = 1")).toString(), QStringLiteral("ação"));
}

TEST_F(ComandosPreparados, OsMenosUsadosSaemQuandoOCacheEnche)
{
    TLeituraPreparada l(dados->Conexao());
    const int antes = TLeituraPreparada::Preparacoes(dados->Conexao());
    for (int i = 0; i < TLeituraPreparada::kCapacidade + 5; ++i)
        EXPECT_EQ(l.Valor(QStringLiteral("SELECT %1 + K FROM T_PREP WHERE K = ?").arg(i), {1}).toInt(), i + 1);
    // The most recent are kept; the first ones were dropped and are prepared again.
    const int depois = TLeituraPreparada::Preparacoes(dados->Conexao());
    EXPECT_EQ(depois, antes + TLeituraPreparada::kCapacidade + 5);
    EXPECT_EQ(l.Valor(QStringLiteral("SELECT %1 + K FROM T_PREP WHERE K = ?").arg(TLeituraPreparada::kCapacidade + 4), {1}).toInt(),
              TLeituraPreparada::kCapacidade + 5);
    EXPECT_EQ(TLeituraPreparada::Preparacoes(dados->Conexao()), depois);
    EXPECT_EQ(l.Valor(QStringLiteral("SELECT 0 + K FROM T_PREP WHERE K = ?"), {1}).toInt(), 1);
    EXPECT_EQ(TLeituraPreparada::Preparacoes(dados->Conexao()), depois + 1);
}

// A statement run inside a unit of work of its own: prepared once, its writes the unit's (seen by
// the driver's statements inside it, gone when it is undone, kept when it is confirmed), its output
// row in the answer; a lock and a duplicate key raise ErroBanco of their kinds; inside the caller's
// transaction the unit has no handle of its own to lend.
TEST_F(ComandosPreparados, ComandoNaTransacaoDaUnidade)
{
    QSqlDatabase db = dados->Conexao();
    const QString bloco = QStringLiteral(
        "EXECUTE BLOCK (K INTEGER = ?, V VARCHAR(20) = ?, N NUMERIC(15, 2) = ?) RETURNS (TOTAL NUMERIC(18, 2), "
        "QUANTOS INTEGER) AS BEGIN INSERT INTO T_PREP (K, V, N2) VALUES (:K, :V, :N); "
        "SELECT SUM(N2), COUNT(*) FROM T_PREP INTO :TOTAL, :QUANTOS; SUSPEND; END");
    const int antes = TLeituraPreparada::Preparacoes(db);
    {
        TransacaoDados t(db);
        ASSERT_NE(t.TransacaoCliente(), 0u);
        TComandoNaTransacao c(db, t.TransacaoCliente());
        const QVariantList l = c.Executar(bloco, {30, QStringLiteral("desfeito"), QStringLiteral("10.50")});
        ASSERT_EQ(l.size(), 2);
        EXPECT_EQ(Currency::fromVariant(l.at(0)), *Currency::parse(QStringLiteral("-1234532.39")));
        EXPECT_EQ(l.at(1).toInt(), 4);
        EXPECT_EQ(dados->Valor(QStringLiteral("SELECT V FROM T_PREP WHERE K = 30")).toString(), QStringLiteral("desfeito"));
        // A SELECT of one row, and one of none.
        EXPECT_EQ(c.Executar(QStringLiteral("SELECT V FROM T_PREP WHERE K = ?"), {30}),
                  QVariantList{QStringLiteral("desfeito")});
        EXPECT_TRUE(c.Executar(QStringLiteral("SELECT V FROM T_PREP WHERE K = ?"), {31}).isEmpty());
        // The same key again: a duplicate key, the unit still usable.
        try {
            c.Executar(bloco, {30, QStringLiteral("outra"), 1});
            ADD_FAILURE() << "sem erro";
        } catch (const ErroBanco& e) {
            EXPECT_EQ(e.tipo(), TipoErroBanco::ChaveDuplicada) << e.Message().toStdString();
        }
        EXPECT_EQ(c.Executar(QStringLiteral("UPDATE T_PREP SET V = ? WHERE K = ? RETURNING V"), {QStringLiteral("x"), 30}),
                  QVariantList{QStringLiteral("x")});
    }
    EXPECT_TRUE(dados->Valor(QStringLiteral("SELECT V FROM T_PREP WHERE K = 30")).isNull());
    {
        TransacaoDados t(db);
        TComandoNaTransacao(db, t.TransacaoCliente()).Executar(bloco, {31, QStringLiteral("mantido"), 1});
        t.Confirma();
        EXPECT_EQ(t.TransacaoCliente(), 0u);
    }
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT V FROM T_PREP WHERE K = 31")).toString(), QStringLiteral("mantido"));
    // Prepared once each for this connection: the block, the two SELECT texts' one, the UPDATE.
    EXPECT_EQ(TLeituraPreparada::Preparacoes(db), antes + 3);

    // Another terminal holding the row: the wait runs out as a lock.
    auto outra = OutraConexao();
    QSqlDatabase dela = outra->Conexao();
    ASSERT_TRUE(dela.transaction());
    ASSERT_TRUE(QSqlQuery(dela).exec(QStringLiteral("UPDATE T_PREP SET V = 'outra' WHERE K = 31")));
    const int espera = firebird::EsperaTrava();
    firebird::DefinirEsperaTrava(1);
    {
        TransacaoDados t(db);
        try {
            TComandoNaTransacao(db, t.TransacaoCliente())
                .Executar(QStringLiteral("UPDATE T_PREP SET V = 'minha' WHERE K = ?"), {31});
            ADD_FAILURE() << "sem erro";
        } catch (const ErroBanco& e) {
            EXPECT_EQ(e.tipo(), TipoErroBanco::Bloqueio) << e.Message().toStdString();
        }
    }
    firebird::DefinirEsperaTrava(espera);
    dela.commit();

    // Inside the caller's transaction the unit is a savepoint: no handle to lend.
    TransacaoDados caller(db);
    TransacaoDados unidade(db);
    EXPECT_FALSE(unidade.Propria());
    EXPECT_EQ(unidade.TransacaoCliente(), 0u);
    EXPECT_THROW(TComandoNaTransacao(db, unidade.TransacaoCliente()).Executar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")),
                 ErroBanco);
}

// A blob parameter of a statement that writes takes a text of any length (a document of 200 KB, a
// short one, an empty one, a null), stored as given, undone with the transaction; a text parameter
// longer than the engine takes is refused with its position, never cut short.
TEST_F(ComandosPreparados, ParametroBlobDeQualquerTamanho)
{
    QSqlDatabase db = dados->Conexao();
    QString grande;
    for (int i = 0; grande.size() < 200000; ++i) grande += QStringLiteral("<linha n=\"%1\">ação</linha>").arg(i);
    const struct
    {
        int k;
        QVariant texto;
    } casos[] = {{50, grande},
                 {51, QStringLiteral("curto ç")},
                 {52, QString(QLatin1String(""))},
                 {53, QVariant(QMetaType(QMetaType::QString))}};
    {
        TransacaoDados t(db);
        TComandoNaTransacao c(db, t.TransacaoCliente());
        for (const auto& caso : casos)
            c.Executar(QStringLiteral("INSERT INTO T_PREP (K, TX) VALUES (?, ?)"), {caso.k, caso.texto});
        EXPECT_EQ(c.Executar(QStringLiteral("UPDATE T_PREP SET TX = ? WHERE K = ? RETURNING K"), {grande, 51}),
                  QVariantList{51});
        t.Confirma();
    }
    const auto lido = [&](int k) { return dados->Valor(QStringLiteral("SELECT TX FROM T_PREP WHERE K = ?"), {k}); };
    EXPECT_EQ(lido(50).toString(), grande);
    EXPECT_EQ(lido(51).toString(), grande);
    EXPECT_EQ(lido(52).toString(), QString());
    EXPECT_FALSE(lido(52).isNull());
    EXPECT_TRUE(lido(53).isNull());
    {
        TransacaoDados t(db);
        TComandoNaTransacao(db, t.TransacaoCliente())
            .Executar(QStringLiteral("UPDATE T_PREP SET TX = ? WHERE K = ?"), {QStringLiteral("desfeito"), 50});
    }
    EXPECT_EQ(lido(50).toString(), grande);
    TransacaoDados t(db);
    try {
        TComandoNaTransacao(db, t.TransacaoCliente())
            .Executar(QStringLiteral("UPDATE T_PREP SET V = ? WHERE K = ?"), {grande, 50});
        ADD_FAILURE() << "sem erro";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Parameter 1"))) << e.Message().toStdString();
    }
}

// Inside a SomenteLeitura scope the driver's transactions are read only and read committed (the
// engine's own view of them, from its monitoring tables), a write refused; outside, the default
// again: read-write snapshot with the lock time-out. The unit's client handle is the transaction
// the engine sees.
TEST_F(ComandosPreparados, TransacaoSomenteLeituraPedidaAoDriver)
{
    QSqlDatabase db = dados->Conexao();
    auto estado = [&] {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT MON$READ_ONLY, MON$ISOLATION_MODE, MON$LOCK_TIMEOUT FROM "
                                          "MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION")));
        EXPECT_TRUE(q.next());
        return QList<int>{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    };
    {
        const firebird::SomenteLeitura leitura;
        ASSERT_TRUE(db.transaction());
        EXPECT_EQ(estado(), (QList<int>{1, 2, 0})); // read only, read committed with record versions, no wait
        QSqlQuery q(db);
        EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO T_PREP (K) VALUES (40)")));
        db.rollback();
    }
    TransacaoDados t(db);
    EXPECT_EQ(estado(), (QList<int>{0, 1, firebird::EsperaTrava()}));
    const QVariantList id = TComandoNaTransacao(db, t.TransacaoCliente())
                                .Executar(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")) && q.next());
    EXPECT_EQ(id.value(0).toLongLong(), q.value(0).toLongLong());
}

// A read finds out that the connection has no transaction open without starting one: two reads in a
// row take consecutive transaction numbers (their own), and the connection is left as it was.
TEST_F(ComandosPreparados, LeituraSemTransacaoDeSondagem)
{
    const QString sql = QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE");
    qlonglong t[3] = {};
    for (qlonglong& n : t) {
        TLeituraPreparada l(dados->Conexao());
        ASSERT_TRUE(l.PeloCache());
        n = l.Valor(sql).toLongLong();
    }
    EXPECT_EQ(t[1] - t[0], 1);
    EXPECT_EQ(t[2] - t[1], 1);
    QSqlDatabase db = dados->Conexao();
    ASSERT_TRUE(db.transaction());
    db.rollback();
}

// A kept transaction: the reads made while it lives run in it (one transaction number for all, read
// committed and so seeing what another connection commits between them, not marked read-only so
// that the engine writes nothing for it until it ends), but a read in a driver's transaction goes
// through the driver and a one-snapshot read takes its own; a second keeper keeps nothing; once
// ended, each read has its own again and the connection closes and opens as before.
TEST_F(ComandosPreparados, LeiturasNaTransacaoMantida)
{
    const QString transacao = QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE");
    const QString contagem = QStringLiteral("SELECT COUNT(*) FROM T_PREP");
    QSqlDatabase db = dados->Conexao();
    auto outra = OutraConexao();
    const auto numero = [&](TLeituraPreparada::TVisao visao = TLeituraPreparada::TVisao::CadaComando) {
        TLeituraPreparada l(db, visao);
        EXPECT_TRUE(l.PeloCache());
        return l.Valor(transacao).toLongLong();
    };
    const auto estado = [&](qlonglong t) {
        return outra->PrimeiraLinha(QStringLiteral("SELECT MON$READ_ONLY, MON$ISOLATION_MODE FROM MON$TRANSACTIONS "
                                                   "WHERE MON$TRANSACTION_ID = ?"),
                                    {t});
    };
    qlonglong mantida = 0;
    {
        TLeituraMantida m(db);
        ASSERT_TRUE(m.Mantendo());
        mantida = numero();
        EXPECT_EQ(numero(), mantida);
        const QVariantMap e = estado(mantida);
        EXPECT_EQ(e.value(QStringLiteral("MON$READ_ONLY")).toInt(), 0);
        EXPECT_EQ(e.value(QStringLiteral("MON$ISOLATION_MODE")).toInt(), 2); // read committed, record versions
        {
            TLeituraPreparada l(db);
            EXPECT_EQ(l.Valor(contagem).toInt(), 3);
            outra->Executa(QStringLiteral("INSERT INTO T_PREP (K) VALUES (50)"));
            outra->Commit();
            EXPECT_EQ(l.Valor(contagem).toInt(), 4);
        }
        EXPECT_NE(numero(TLeituraPreparada::TVisao::UmaFotografia), mantida);
        {
            TLeituraMantida segunda(db);
            EXPECT_FALSE(segunda.Mantendo());
        }
        EXPECT_EQ(numero(), mantida);
        {
            TransacaoDados t(db);
            dados->Executa(QStringLiteral("INSERT INTO T_PREP (K, V) VALUES (51, 'pendente')"));
            TLeituraPreparada l(db);
            EXPECT_FALSE(l.PeloCache());
            EXPECT_EQ(l.Valor(QStringLiteral("SELECT V FROM T_PREP WHERE K = ?"), {51}).toString(),
                      QStringLiteral("pendente"));
            t.Desfaz();
        }
        // The other connection reads in transactions of its own.
        TLeituraPreparada l(outra->Conexao());
        EXPECT_NE(l.Valor(transacao).toLongLong(), mantida);
        m.Encerrar();
        EXPECT_FALSE(m.Mantendo());
        EXPECT_TRUE(estado(mantida).isEmpty());
    }
    const qlonglong a = numero(), b = numero();
    EXPECT_NE(a, mantida);
    EXPECT_NE(a, b);
    db.close();
    ASSERT_TRUE(db.open());
    EXPECT_GT(numero(), 0);
}

} // namespace
