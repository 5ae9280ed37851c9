/*
 * Writes log rows through TLogNFCe into a test database and reads them back over a second
 * connection, so a row counts here only once it is committed. A fixed machine supplies the
 * terminal name and the clock, and the user id is set on dados before the log is built. The cases
 * go from single rows and text limits to the caller's transaction, clock-made keys, worker
 * threads, batches and a log bound to the caller's connection. Teardown undoes the setup in
 * reverse.
 */
#include "common/base/Ambiente.h"
#include "common/db/TransacaoDados.h"
#include "pos/nfce/log/LogNFCe.h"

#include "tests/support/db/BancoTeste.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

class NFCeLog : public testsupport::BancoTeste
{
protected:
    // Not owned: it points into the object handed to ambiente, so it must not be used after
    // ambiente is reset.
    TAmbienteFixo* maquina = nullptr;
    // Optional so that the swapped environment starts in SetUp and ends in TearDown, not with the
    // fixture's construction and destruction.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        // Must come first: the lines below already use dados.
        BancoTeste::SetUp();
        auto m = TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA-01"));
        // Taken before the move, because m is empty afterwards.
        maquina = m.get();
        ambiente.emplace(std::move(m));
        // Reappears as ID_USUARIO in the rows the tests read back.
        dados->idUsuario = 7;
        log = std::make_unique<TLogNFCe>(*dados);
    }
    void TearDown() override
    {
        // The log was built on dados, so it goes before the base class tears the database down.
        log.reset();
        ambiente.reset();
        BancoTeste::TearDown();
    }

    // The rows as another terminal sees them (committed only), oldest first.
    std::vector<QSqlRecord> linhas()
    {
        // A fresh connection per call; reading through dados could also show rows that are still
        // uncommitted there.
        auto outro = OutraConexao();
        QSqlQuery q(outro->Conexao());
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM LOG_NFCE ORDER BY CODIGO")))
            << q.lastError().text().toStdString();
        std::vector<QSqlRecord> r;
        while (q.next()) r.push_back(q.record());
        return r;
    }

    std::unique_ptr<TLogNFCe> log;
};

} // namespace

// Each writer's row: event, nulls for keys below 1 and for status 0, texts where they belong.
TEST_F(NFCeLog, CadaEscritorGravaSuaLinha)
{
    // Both keys are 0 here, which must be stored as null and not as 0.
    log->RegistrarEnvio(0, 0, QStringLiteral("ON"), QStringLiteral("Tentativa de envio pelo TARNELO"));
    log->RegistrarRetorno(12, 34, 100, QStringLiteral("Autorizado o uso da NF-e"), QStringLiteral("3526"),
                          QStringLiteral("<protNFe/>"));
    // Status 0 must give a null CSTAT and the null XML text a null XML_RECEBIDO; row 2 is checked
    // for both below.
    log->RegistrarRetorno(12, 34, 0, QStringLiteral("sem retorno"), QString(), QString());
    log->RegistrarExcecao(12, 34, QStringLiteral("falhou"));
    log->RegistrarConsulta(12, 217, QStringLiteral("NF-e nao consta"));
    log->RegistrarCancelamento(12, 34, 135, QStringLiteral("Evento registrado"), QStringLiteral("cliente desistiu"));
    log->RegistrarInutilizacao(102, QStringLiteral("Inutilizacao homologada"), QStringLiteral("numero pulado"));
    log->RegistrarContingencia(12, 34, QStringLiteral("sem conexao"));
    log->RegistrarAlerta(12, QStringLiteral("NCM sem IBPT"));
    log->RegistrarRetry(12, 34, 3);

    const auto r = linhas();
    // Fatal on purpose: the loop below indexes e by the row count, so more than ten rows would
    // read past the table.
    ASSERT_EQ(r.size(), 10u);
    struct Esperado
    {
        // Expected column values of one row; a null QVariant means the column itself must be null.
        const char* evento;
        QVariant master;
        QVariant venda;
        QVariant cstat;
        const char* mensagem;
        const char* tipo;
    };
    const QVariant nulo;
    const Esperado e[] = {
        {"ENVIO", nulo, nulo, nulo, "Tentativa de envio pelo TARNELO", "ON"},
        {"RETORNO", 12, 34, 100, "", ""},
        {"RETORNO", 12, 34, nulo, "", ""},
        {"EXCECAO", 12, 34, nulo, "falhou", ""},
        {"CONSULTA", 12, nulo, 217, "", ""},
        {"CANCELAMENTO", 12, 34, 135, "cliente desistiu", ""},
        {"INUTILIZACAO", nulo, nulo, 102, "numero pulado", ""},
        {"CONTINGENCIA", 12, 34, nulo, "sem conexao", "CT"},
        {"ALERTA", 12, nulo, nulo, "NCM sem IBPT", ""},
        {"RETRY", 12, 34, nulo, "Tentativa #3", ""},
    };
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(e[i].evento);
        EXPECT_EQ(r[i].value("EVENTO").toString(), QString::fromLatin1(e[i].evento));
        // Null is compared apart from the value, since toInt() turns a null into 0 and would hide
        // the difference between "no key" and key 0.
        EXPECT_EQ(r[i].isNull("FK_NFCE_MASTER"), e[i].master.isNull());
        if (!e[i].master.isNull()) {
            EXPECT_EQ(r[i].value("FK_NFCE_MASTER").toInt(), e[i].master.toInt());
        }
        EXPECT_EQ(r[i].isNull("FK_VENDA"), e[i].venda.isNull());
        if (!e[i].venda.isNull()) {
            EXPECT_EQ(r[i].value("FK_VENDA").toInt(), e[i].venda.toInt());
        }
        EXPECT_EQ(r[i].isNull("CSTAT"), e[i].cstat.isNull());
        if (!e[i].cstat.isNull()) {
            EXPECT_EQ(r[i].value("CSTAT").toInt(), e[i].cstat.toInt());
        }
        EXPECT_EQ(r[i].value("MENSAGEM").toString(), QString::fromLatin1(e[i].mensagem));
        // Trimmed so that blank padding of the column does not matter. An empty expectation
        // accepts a null as well as an empty text.
        EXPECT_EQ(r[i].value("TIPO_EMISSAO").toString().trimmed(), QString::fromLatin1(e[i].tipo));
        EXPECT_EQ(r[i].value("ID_TERMINAL").toString(), QStringLiteral("CAIXA-01"));
        EXPECT_EQ(r[i].value("ID_USUARIO").toInt(), 7);
        EXPECT_FALSE(r[i].isNull("DATAHORA"));
    }
    // Rows 1 and 2 are the two returns: the first carries a key and a document, the second
    // neither.
    EXPECT_EQ(r[1].value("CHAVE").toString(), QStringLiteral("3526"));
    EXPECT_EQ(r[1].value("XML_RECEBIDO").toString(), QStringLiteral("<protNFe/>"));
    EXPECT_TRUE(r[2].isNull("XML_RECEBIDO"));
    EXPECT_EQ(r[4].value("XMOTIVO").toString(), QStringLiteral("NF-e nao consta"));
    // Keys come from the generator, one after the other.
    EXPECT_EQ(r[1].value("CODIGO").toInt(), r[0].value("CODIGO").toInt() + 1);
}

TEST_F(NFCeLog, TextosCortadosAsColunas)
{
    TLinhaLogNFCe l;
    l.FkNfceMaster = 1;
    // 31 letters, of which the first 20 are stored: the text ends at "EVENTO_COM_MAIS_DE_V".
    l.Evento = QStringLiteral("EVENTO_COM_MAIS_DE_VINTE_LETRAS");
    l.XMotivo = QString(2000, QLatin1Char('m'));
    l.Mensagem = QString(5000, QLatin1Char('x'));
    l.TipoEmissao = QStringLiteral("ONLINE");
    l.Chave = QString(60, QLatin1Char('1'));
    l.Terminal = QString(80, QLatin1Char('T'));
    log->Gravar(l);
    // The last argument takes the place of the machine's name in ID_TERMINAL. The text is cut at
    // 3990 here, ten short of the 4000 that Gravar keeps.
    log->GravarDiagnostico(1, 2, QStringLiteral("SVC_INI"), QString(5000, QLatin1Char('s')), QStringLiteral("SVC_DBG"));

    const auto r = linhas();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].value("EVENTO").toString(), QStringLiteral("EVENTO_COM_MAIS_DE_V"));
    EXPECT_EQ(r[0].value("XMOTIVO").toString().size(), 1024);
    EXPECT_EQ(r[0].value("MENSAGEM").toString().size(), 4000);
    EXPECT_EQ(r[0].value("TIPO_EMISSAO").toString().trimmed(), QStringLiteral("ON"));
    EXPECT_EQ(r[0].value("CHAVE").toString().size(), 50);
    EXPECT_EQ(r[0].value("ID_TERMINAL").toString().size(), 60);
    EXPECT_EQ(r[1].value("MENSAGEM").toString().size(), 3990);
    EXPECT_EQ(r[1].value("ID_TERMINAL").toString(), QStringLiteral("SVC_DBG"));
    EXPECT_EQ(r[1].value("FK_VENDA").toInt(), 2);
}

// A row is durable at once and leaves the caller's open work exactly as it was: uncommitted,
// and undone by the caller's rollback.
TEST_F(NFCeLog, LinhaDentroDaTransacaoDoChamadorNaoConfirmaOTrabalhoDele)
{
    // A QSqlDatabase copy shares its connection, so the transaction opened here is the one dados
    // works in.
    QSqlDatabase db = dados->Conexao();
    ASSERT_TRUE(db.transaction());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO) "
                                      "VALUES (901, 1, 55, '1', '65', 'O')")))
        << q.lastError().text().toStdString();

    log->RegistrarAlerta(901, QStringLiteral("alerta durante a venda"));

    // The second connection tells the two apart: the log's row must be visible to it, the open
    // insert into NFCE_MASTER must not.
    auto outro = OutraConexao();
    QSqlQuery v(outro->Conexao());
    ASSERT_TRUE(v.exec(QStringLiteral("SELECT COUNT(*) FROM LOG_NFCE WHERE FK_NFCE_MASTER = 901")));
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.value(0).toInt(), 1);
    ASSERT_TRUE(v.exec(QStringLiteral("SELECT COUNT(*) FROM NFCE_MASTER WHERE CODIGO = 901")));
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.value(0).toInt(), 0) << "the caller's insert was committed by the log";
    // Ends the result and the second connection's read before v is executed again after the
    // rollback.
    v.finish();
    outro->Conexao().commit();

    ASSERT_TRUE(db.rollback());
    // RDB$DATABASE is Firebird's one-row system table, which lets both counts come back in a
    // single row.
    ASSERT_TRUE(v.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM NFCE_MASTER WHERE CODIGO = 901), "
                                      "(SELECT COUNT(*) FROM LOG_NFCE) FROM RDB$DATABASE")));
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.value(0).toInt(), 0);
    EXPECT_EQ(v.value(1).toInt(), 1);
}

// Without the generator the key comes from the clock; a failing insert is swallowed.
TEST_F(NFCeLog, ChaveDoRelogioESilencioNaFalha)
{
    // The clock is set so that the key made from it can be computed in advance.
    maquina->Definir(QDateTime(QDate(2026, 1, 2), QTime(10, 0, 5)));
    // Seconds since 30 December 1899: 46024 days * 86400 + 36005 (10:00:05) = 3976509605. That
    // fits 32 unsigned bits but not a signed int, so the stored key wraps to -318457691.
    const qint64 esperado = QDate(1899, 12, 30).daysTo(QDate(2026, 1, 2)) * 86400 + 36005;
    EXPECT_EQ(TLogNFCe::CodigoDoRelogio(), int(quint32(esperado)));

    QSqlQuery q(dados->Conexao());
    ASSERT_TRUE(q.exec(QStringLiteral("DROP SEQUENCE GEN_LOG_NFCE"))) << q.lastError().text().toStdString();
    // The drop has to be committed before the log, on its own connection, can find the generator
    // gone.
    dados->Commit();
    log->RegistrarAlerta(5, QStringLiteral("sem gerador"));
    auto r = linhas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].value("CODIGO").toInt(), int(quint32(esperado)));

    // The same key again: the insert fails, nothing is raised, nothing else is written.
    EXPECT_NO_THROW(log->RegistrarAlerta(6, QStringLiteral("chave repetida")));
    // The clock has not moved, so the second alert got the same key; its row is lost and the first
    // one stays.
    EXPECT_EQ(linhas().size(), 1u);
}

// The queue's worker writes through the same log as the window: each thread's row is stored.
TEST_F(NFCeLog, OutraThreadTambemGrava)
{
    log->RegistrarRetry(3, 4, 1);
    // Qt allows a connection to be used only in the thread that created it, and the main thread
    // has already written through this log. The worker's row must still be stored.
    std::thread t([this] { log->RegistrarRetry(3, 4, 2); });
    // Joined before the third write, which fixes the order of the keys and so of the rows compared
    // below.
    t.join();
    log->RegistrarRetry(3, 4, 3);
    const auto r = linhas();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].value("MENSAGEM").toString(), QStringLiteral("Tentativa #2"));
    EXPECT_EQ(r[2].value("MENSAGEM").toString(), QStringLiteral("Tentativa #3"));
}

// A batch keeps its thread's rows until it is flushed or ends, then writes them in their order;
// another thread's row meanwhile is written at once.
TEST_F(NFCeLog, LoteGravaNoFimNaOrdemEOutraThreadNaoEspera)
{
    {
        // The batch lasts as long as this object: leaving the scope writes whatever it still
        // holds.
        TLogNFCe::Lote lote(*log);
        log->RegistrarRetry(3, 4, 1);
        log->RegistrarRetry(3, 4, 2);
        // The main thread's two rows are still held in memory, invisible to the other connection.
        EXPECT_TRUE(linhas().empty());
        std::thread t([this] { log->RegistrarAlerta(9, QStringLiteral("de outra thread")); });
        t.join();
        ASSERT_EQ(linhas().size(), 1u);
        // Writes the two held rows at once, 1 + 2 = 3, and leaves the batch open for the rows that
        // follow.
        lote.Descarregar();
        EXPECT_EQ(linhas().size(), 3u);
        {
            TLogNFCe::Lote dentro(*log); // adds to the outer batch
            log->RegistrarRetry(3, 4, 3);
        }
        // The end of the inner batch writes nothing; its row waits for the outer one, so the count
        // stays at 3.
        EXPECT_EQ(linhas().size(), 3u);
    }
    const auto r = linhas();
    ASSERT_EQ(r.size(), 4u);
    // The alert comes first although two retries were registered before it: the held rows sort
    // after it because they take their keys when written, not when registered.
    EXPECT_EQ(r[0].value("EVENTO").toString(), QStringLiteral("ALERTA"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(r[size_t(i)].value("MENSAGEM").toString(), QStringLiteral("Tentativa #%1").arg(i));
    // Every row still has a key of its own.
    EXPECT_LT(r[1].value("CODIGO").toInt(), r[2].value("CODIGO").toInt());
    EXPECT_LT(r[2].value("CODIGO").toInt(), r[3].value("CODIGO").toInt());

    // Without the generator a batch's rows take consecutive keys from the clock.
    QSqlQuery q(dados->Conexao());
    ASSERT_TRUE(q.exec(QStringLiteral("DROP SEQUENCE GEN_LOG_NFCE"))) << q.lastError().text().toStdString();
    dados->Commit();
    {
        TLogNFCe::Lote lote(*log);
        log->RegistrarRetry(5, 6, 1);
        log->RegistrarRetry(5, 6, 2);
    }
    // Four earlier rows plus two. Both new ones fall in about the same second, so with a plain
    // clock key the second would be a duplicate, be swallowed and leave five.
    EXPECT_EQ(linhas().size(), 6u);
}

// A log made on the caller's connection writes on that connection's attachment: each row durable at
// once in a transaction of its own there (the caller's open work neither committed nor undone with
// it), no connection of the log's own; another thread's row goes through the log's own connection.
// Rows written inside the caller's transaction are committed or undone with it, a received document
// of any length stored whole.
TEST_F(NFCeLog, NaConexaoDoChamador)
{
    QSqlDatabase db = dados->Conexao();
    // Counts the open Qt connections named after db with the suffix "_x". Comparing the count
    // before and after shows whether the log opened one for itself.
    const auto extras = [&] {
        int n = 0;
        for (const QString& c : QSqlDatabase::connectionNames())
            if (c.startsWith(db.connectionName() + QStringLiteral("_x"))) ++n;
        return n;
    };
    // Taken before the log is built, so a connection opened by its constructor would count too.
    const int antes = extras();
    TLogNFCe noChamador(*dados, db);
    ASSERT_TRUE(db.transaction());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO) "
                                      "VALUES (902, 1, 56, '1', '65', 'O')")))
        << q.lastError().text().toStdString();
    noChamador.RegistrarAlerta(902, QStringLiteral("alerta durante a venda"));
    {
        // The batch also runs while the caller's transaction is open, and its rows must be durable
        // when the scope ends.
        TLogNFCe::Lote lote(noChamador);
        noChamador.RegistrarRetry(902, 9020, 1);
        noChamador.RegistrarRetry(902, 9020, 2);
    }
    EXPECT_EQ(extras(), antes) << "the log opened a connection of its own";
    auto r = linhas();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].value("EVENTO").toString(), QStringLiteral("ALERTA"));
    EXPECT_EQ(r[0].value("ID_USUARIO").toInt(), 7);
    EXPECT_EQ(r[2].value("MENSAGEM").toString(), QStringLiteral("Tentativa #2"));
    // Undoes the caller's insert; the three log rows, committed in transactions of their own,
    // stay.
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(linhas().size(), 3u);
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT COUNT(*) FROM NFCE_MASTER WHERE CODIGO = 902")).toInt(), 0);

    // The caller's connection belongs to the main thread, so this row has to take another way into
    // the database.
    std::thread t([&] { noChamador.RegistrarAlerta(903, QStringLiteral("de outra thread")); });
    t.join();
    EXPECT_EQ(linhas().size(), 4u);

    // Over 100000 characters with a non-ASCII letter in each repeat, so both a length limit and a
    // wrong encoding would show in the comparison.
    QString grande;
    while (grande.size() < 100000) grande += QStringLiteral("<protNFe versao=\"4.00\">ç</protNFe>");
    TLinhaLogNFCe l;
    l.FkNfceMaster = 904;
    l.Evento = QStringLiteral("RETORNO");
    l.XmlRecebido = grande;
    {
        // Left without Confirma, so the end of the scope rolls the transaction and the log row in
        // it back.
        TransacaoDados u(db);
        noChamador.GravarNaTransacao(db, u.TransacaoCliente(), {l});
    }
    EXPECT_EQ(linhas().size(), 4u) << "undone with the caller's work";
    {
        TransacaoDados u(db);
        // The same line twice: each copy must get its own key, which the last comparison checks.
        noChamador.GravarNaTransacao(db, u.TransacaoCliente(), {l, l});
        // Not yet confirmed, so the other connection still counts four.
        EXPECT_EQ(linhas().size(), 4u);
        u.Confirma();
    }
    r = linhas();
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[5].value("XML_RECEBIDO").toString(), grande);
    EXPECT_LT(r[4].value("CODIGO").toInt(), r[5].value("CODIGO").toInt());
}
