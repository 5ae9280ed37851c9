// The notification centre on a seeded throwaway database at a fixed date: one case per check,
// the company's switches and snoozes, a failing check, the order of the list, the toasts' pure
// placement and timing on a fake clock.
#include "backoffice/notificacoes/CentralNotificacoes.h"
#include "backoffice/notificacoes/PosicaoToasts.h"
#include "tests/support/TextoDosLogs.h"
#include "tests/support/db/BancoTeste.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <atomic>

using testsupport::BancoTeste;

namespace {

// The dates written in the cases below are measured from this day: 16 April is 60 days before it,
// 16 May is 30 days before it.
const QDate kHoje(2026, 6, 15);

// Starts from a quiet state, with a one-day-old backup and a tax table still in force, so a test
// can make one thing wrong, call Avaliar and read the list. The centre gets its date, time and
// backup folder through replaceable functions, which the fixture fills in and some tests replace
// again.
class Central : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Clears the table first, so the insert of company 1 cannot collide with an existing row.
        dados->Executa("DELETE FROM EMPRESA");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')");
        dados->Commit();
        dados->idEmpresa = 1;
        // Opened only after the row is committed and idEmpresa is set, since it is this company
        // that has to be loaded.
        dados->AbreEmpresa();
        central = std::make_unique<TCentralNotificacoes>(*dados);
        central->Hoje = [] { return kHoje; };
        // Each call is one second later than the last, starting at 09:00:00. No two readings are
        // equal, so sorting by age gives the same order in every run.
        central->Agora = [this] { return QDateTime(kHoje, QTime(9, 0)).addSecs(segundos++); };
        central->PastaBackup = [this] { return backup.path(); };
        backupNovo(1);
        // A current IBPT table: its check stays quiet unless a case wants it.
        dados->Executa("INSERT INTO IBPT (CODIGO, VIGENCIAFIM) VALUES ('12345678', '31/12/2026')");
        dados->Commit();
    }
    void TearDown() override
    {
        // The centre works on dados, so it is released before the base class tears down.
        central.reset();
        BancoTeste::TearDown();
    }
    // Leaves a single backup file of the given age; calling it again replaces that file, so the
    // folder does not collect several. Fractions of a day are allowed: 6.9 days is 596160 seconds.
    void backupNovo(double diasAtras)
    {
        QFile f(backup.filePath("loja.fbk"));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        const QDateTime quando = QDateTime(kHoje, QTime(9, 0)).addSecs(qint64(-diasAtras * 86400));
        // The time is set in a second opening, after the write has been closed, so that the write
        // cannot move it again. ReadWrite is used because WriteOnly alone would empty the file.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(quando, QFileDevice::FileModificationTime);
        f.close();
    }
    // Keeps the order of the list, which the cases with two titles depend on. The id is compared
    // exactly, so pass it in capitals as the centre lists it.
    QStringList titulos(const QString& id) const
    {
        QStringList r;
        for (const TNotificacao& n : central->Lista())
            if (n.Id == id) r << n.Titulo;
        return r;
    }
    // Null when the id is not listed. The callers finish with the pointer before they evaluate
    // again.
    const TNotificacao* primeira(const QString& id) const
    {
        for (const TNotificacao& n : central->Lista())
            if (n.Id == id) return &n;
        return nullptr;
    }
    // Commits at once, so the rows are also visible to a worker or a second centre that reads
    // through its own connection.
    void exec(const QString& sql, const QVariantList& p = {})
    {
        dados->Executa(sql, p);
        dados->Commit();
    }

    QTemporaryDir backup;
    std::unique_ptr<TCentralNotificacoes> central;
    int segundos = 0;
};

} // namespace

TEST_F(Central, CertificadoPorDiasAteOVencimento)
{
    struct Caso
    {
        QString validade;
        QStringList titulos;
        TNivelNotificacao nivel;
        bool fixa;
    };
    // The limits, in days left: below 0 is expired, 0 to 3 is critical and pinned, 4 and 7 give a
    // warning, 15 is still an information and 16 gives nothing. Empty or unreadable text is no
    // date and gives no notice. The level in the rows without titles is not compared.
    const Caso casos[] = {
        {"14/06/2026", {"Certificado digital VENCIDO"}, TNivelNotificacao::nvCritico, true},
        {"15/06/2026", {"Certificado vence em 0 dia(s)"}, TNivelNotificacao::nvCritico, true},
        {"18/06/2026", {"Certificado vence em 3 dia(s)"}, TNivelNotificacao::nvCritico, true},
        {"19/06/2026", {"Certificado vence em 4 dias"}, TNivelNotificacao::nvAviso, false},
        {"22/06/2026", {"Certificado vence em 7 dias"}, TNivelNotificacao::nvAviso, false},
        {"30/06/2026", {"Certificado vence em 15 dias"}, TNivelNotificacao::nvInfo, false},
        {"01/07/2026", {}, TNivelNotificacao::nvInfo, false},
        {"", {}, TNivelNotificacao::nvInfo, false},
        {"não é data", {}, TNivelNotificacao::nvInfo, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.validade.toStdString());
        // The expiry is text held by the data module and is read during Avaliar, so no database
        // write is needed here.
        dados->Valid_cert = c.validade;
        central->Avaliar();
        EXPECT_EQ(titulos("CERT_VENCIDO"), c.titulos);
        if (const TNotificacao* n = primeira("CERT_VENCIDO")) {
            EXPECT_EQ(n->Nivel, c.nivel);
            EXPECT_EQ(n->Fixa, c.fixa);
            EXPECT_EQ(n->AcaoMenu, "MnConfigFiscais");
        }
    }
    // The day and the month are read in that order whatever the machine's format.
    dados->Valid_cert = "05/07/2026";
    central->Avaliar();
    // Read day first this is 5 July, 20 days away and silent. Read month first it would be 7 May,
    // and an expired certificate would be listed.
    EXPECT_EQ(titulos("CERT_VENCIDO"), QStringList{});
    dados->Valid_cert = "20/06/2026";
    central->Avaliar();
    EXPECT_EQ(primeira("CERT_VENCIDO")->Detalhe, "Vencimento em 20/06/2026.");
}

// Each case commits its rows, evaluates once and compares the titles under one id. The rows mostly
// come as one that must count and a neighbour that must not, so a shifted limit or a lost filter
// changes the number in the title. In the first case four rows give 2: the row of company 2 and
// the one numbered 0 are left out.
TEST_F(Central, UmaVerificacaoPorCaso)
{
    struct Caso
    {
        const char* nome;
        QStringList sql;
        QString id;
        // In list order. In the stock case, -2 with a minimum of 0 is both negative and below the
        // minimum, while 1 with a minimum of 5 is only below it, hence 1 and 2.
        QStringList titulos;
    };
    // The day limits, counted from 15 June: a rejection 60 days old counts and one of 61 does not;
    // an open NF-e counts from 2 days; an open MDF-e counts at 31 days but not at 30. A failed
    // message counts for 7 days, and a queued one counts from the day after. A quote of 10 June
    // valid for 8 days ends on the 18th, 3 days ahead, and counts; with 9 days it ends on the 19th
    // and does not.
    const Caso casos[] = {
        {"contingência da empresa",
         {"INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, SITUACAO, MODELO, NUMERO) VALUES (1, 1, 'O', '65', 10)",
          "INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, SITUACAO, MODELO, NUMERO) VALUES (2, 1, 'O', '65', 11)",
          "INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, SITUACAO, MODELO, NUMERO) VALUES (3, 2, 'O', '65', 12)",
          "INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, SITUACAO, MODELO, NUMERO) VALUES (4, 1, 'O', '65', 0)"},
         "NFCE_CONTINGENCIA",
         {"2 NFC-e em contingência"}},
        {"rejeitadas em 60 dias",
         {"INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, SITUACAO, MODELO, NUMERO, DATA_EMISSAO) VALUES (1, 1, 'R', '65', "
          "10, '2026-04-16')",
          "INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, SITUACAO, MODELO, NUMERO, DATA_EMISSAO) VALUES (2, 1, 'R', '65', "
          "11, '2026-04-15')"},
         "DOC_REJEITADO",
         {"1 NFC-e rejeitada(s) nos últimos 60 dias"}},
        {"NF-e digitada",
         {"INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, SITUACAO, NUMERO, DATA_EMISSAO) VALUES (1, 1, '1', 5, '2026-06-13')",
          "INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, SITUACAO, NUMERO, DATA_EMISSAO) VALUES (2, 1, '1', 6, '2026-06-14')"},
         "NFE_ABERTA",
         {"1 NF-e em aberto há mais de 2 dias"}},
        {"MDF-e de 31 dias",
         {"INSERT INTO MDFE_MASTER (CODIGO, FK_EMPRESA, SERIE, NUMERO_MDFE, SITUACAO, DATA_EMISSAO) VALUES (1, 1, 1, 1, 'T', '2026-05-15')",
          "INSERT INTO MDFE_MASTER (CODIGO, FK_EMPRESA, SERIE, NUMERO_MDFE, SITUACAO, DATA_EMISSAO) VALUES (2, 1, 1, 2, 'T', '2026-05-16')",
          "INSERT INTO MDFE_MASTER (CODIGO, FK_EMPRESA, SERIE, NUMERO_MDFE, SITUACAO, DATA_EMISSAO) VALUES (3, 1, 1, 3, 'E', '2026-01-01')"},
         "MDFE_ABERTO",
         {"1 MDF-e sem encerramento"}},
        {"migração com erro",
         {"UPDATE SCHEMA_MIGRACAO SET SITUACAO = 'E' WHERE ID = (SELECT MIN(ID) FROM SCHEMA_MIGRACAO)"},
         "MIGRACAO",
         {"1 migração(ões) de banco com erro"}},
        {"IBPT ausente", {"DELETE FROM IBPT"}, "IBPT", {"Tabela IBPT não importada"}},
        {"IBPT vencida", {"UPDATE IBPT SET VIGENCIAFIM = '31/05/2026'"}, "IBPT", {"Tabela IBPT vencida"}},
        {"WhatsApp",
         {"INSERT INTO MENSAGEM_ZAP (CODIGO, STATUS, DATA) VALUES (1, 'FALHA', '2026-06-08')",
          "INSERT INTO MENSAGEM_ZAP (CODIGO, STATUS, DATA) VALUES (2, 'FALHA', '2026-06-07')",
          "INSERT INTO MENSAGEM_ZAP (CODIGO, STATUS, DATA) VALUES (3, 'PENDENTES', '2026-06-14')",
          "INSERT INTO MENSAGEM_ZAP (CODIGO, STATUS, DATA) VALUES (4, 'PENDENTES', '2026-06-15')"},
         "ZAP_FALHA",
         {"1 mensagem(ns) não entregue(s) no WhatsApp", "1 mensagem(ns) parada(s) na fila"}},
        {"receber vencido",
         {"INSERT INTO CRECEBER (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, VL_RESTANTE) VALUES (1, 1, 'A', "
          "'2026-06-14', 1234.5)",
          "INSERT INTO CRECEBER (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, VL_RESTANTE) VALUES (2, 1, 'T', "
          "'2026-06-01', 10)"},
         "CRECEBER",
         {"1 título(s) vencido(s) a receber"}},
        {"pagar hoje e vencido",
         {"INSERT INTO CPAGAR (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, VALOR) VALUES (1, 1, 'A', '2026-06-15', 50)",
          "INSERT INTO CPAGAR (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, VALOR, VL_RESTANTE) VALUES (2, 1, 'A', "
          "'2026-06-10', 90, 30)"},
         "CPAGAR",
         {"1 conta(s) a pagar vence(m) hoje", "1 conta(s) a pagar em atraso"}},
        {"orçamento expirando",
         {"INSERT INTO ORCAMENTO (CODIGO, FKEMPRESA, SITUACAO, DATA, VALIDADE) VALUES (1, 1, 'A', '2026-06-10', 8)",
          "INSERT INTO ORCAMENTO (CODIGO, FKEMPRESA, SITUACAO, DATA, VALIDADE) VALUES (2, 1, 'A', '2026-06-10', 9)"},
         "ORCAMENTO",
         {"1 orçamento(s) expira(m) em até 3 dias"}},
        {"O.S. atrasada",
         {"INSERT INTO OS_MASTER (CODIGO, FK_EMPRESA, SITUACAO, PREVISAO_ENTREGA) VALUES (1, 1, 'A', '2026-06-14')",
          "INSERT INTO OS_MASTER (CODIGO, FK_EMPRESA, SITUACAO, PREVISAO_ENTREGA) VALUES (2, 1, 'F', '2026-06-14')"},
         "OS_ATRASADA",
         {"1 O.S. com prazo estourado"}},
        {"produto sem NCM e estoque",
         {"INSERT INTO PRODUTO (CODIGO, EMPRESA, DESCRICAO, ATIVO, NCM, QTD_ATUAL, QTD_MIN) VALUES (901, 1, 'A', 'S', ' ', "
          "-2, 0)",
          "INSERT INTO PRODUTO (CODIGO, EMPRESA, DESCRICAO, ATIVO, NCM, QTD_ATUAL, QTD_MIN) VALUES (902, 1, 'B', 'S', "
          "'12345678', 1, 5)"},
         "ESTOQUE",
         {"1 produto(s) com estoque negativo", "2 produto(s) abaixo do estoque mínimo"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString& s : c.sql) exec(s);
        central->Avaliar();
        EXPECT_EQ(titulos(c.id), c.titulos);
        // Ends whatever transaction the evaluation may have left open, so that the clean-up starts
        // in a new one.
        dados->Rollback();
        // The case rows were committed, so the rollback does not remove them. Left in place, they
        // would collide with the next case, which uses the same codes, and add to its counts.
        for (const char* t : {"NFCE_MASTER", "NFE_MASTER", "MDFE_MASTER", "MENSAGEM_ZAP", "CRECEBER", "CPAGAR",
                              "ORCAMENTO", "OS_MASTER"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Only the two products added by the stock case are removed, not the whole table.
        exec("DELETE FROM PRODUTO WHERE CODIGO IN (901, 902)");
        exec("UPDATE SCHEMA_MIGRACAO SET SITUACAO = 'A' WHERE SITUACAO = 'E'");
        // One case empties this table and another ages its row, so the current row from SetUp is
        // put back after every case.
        exec("DELETE FROM IBPT");
        exec("INSERT INTO IBPT (CODIGO, VIGENCIAFIM) VALUES ('12345678', '31/12/2026')");
    }
    const TNotificacao* n = nullptr;
    // The loop compares titles only; this single row checks the detail text and how 1234.5 is
    // written as money.
    exec("INSERT INTO CRECEBER (CODIGO, FKEMPRESA, SITUACAO, DTVENCIMENTO, VL_RESTANTE) VALUES (1, 1, 'A', '2026-06-14', "
         "1234.5)");
    central->Avaliar();
    // The assignment inside the assertion stops the test on a null pointer before the next line
    // uses it.
    ASSERT_TRUE((n = primeira("CRECEBER")));
    EXPECT_EQ(n->Detalhe, "Saldo devedor em atraso: R$ 1.234,50 (o card do painel usa outra janela e soma o valor cheio).");
}

TEST_F(Central, BackupSeisContraSeteDias)
{
    struct Caso
    {
        double dias;
        QStringList titulos;
    };
    // The limit is seven full days. A file of 6.9 days is still quiet; at 7.0 it dates from 8 June
    // 09:00:00, and the clock never stands before 09:00:00, so the seventh day is complete.
    const Caso casos[] = {{6.9, {}}, {7.0, {"Backup atrasado há 7 dias"}}, {30, {"Backup atrasado há 30 dias"}}};
    for (const Caso& c : casos) {
        backupNovo(c.dias);
        central->Avaliar();
        EXPECT_EQ(titulos("BACKUP"), c.titulos) << c.dias;
    }
    // An empty folder and a missing folder are told apart in the detail text, so both are tried.
    QFile::remove(backup.filePath("loja.fbk"));
    central->Avaliar();
    EXPECT_EQ(primeira("BACKUP")->Detalhe, "A pasta de backup está vazia. Um disco que falhar leva a loja junto.");
    central->PastaBackup = [this] { return backup.filePath("nao-existe"); };
    central->Avaliar();
    EXPECT_EQ(primeira("BACKUP")->Detalhe, "A pasta de backup nem existe. Um disco que falhar leva a loja junto.");
}

TEST_F(Central, DesligadaSilenciadaEReativada)
{
    // With no folder given, the backup notice is due at every evaluation. When it is missing
    // below, the switch or the snooze is the reason.
    central->PastaBackup = [] { return QString(); };
    // Stored in lower case with "n": switched off.
    exec("INSERT INTO NOTIFICACAO_CONFIG (FK_EMPRESA, ID, ATIVO) VALUES (1, 'backup', 'n')");
    central->Avaliar();
    EXPECT_TRUE(titulos("BACKUP").isEmpty());
    // Ids are matched without regard to case: the row holds "backup", the question says "Backup".
    EXPECT_FALSE(central->LigadaNaEmpresa("Backup"));
    // A switched-off id also refuses a notice published by hand, and the return value says so.
    EXPECT_FALSE(central->Publicar("BACKUP", TNivelNotificacao::nvAviso, "x", "y"));

    central->DefinirHabilitada("backup", true);
    // One entry in the result means that the existing row was changed, not joined by a second one;
    // its id and flag are now in capitals.
    EXPECT_EQ(dados->Valor("SELECT LIST(ID || '=' || TRIM(ATIVO)) FROM NOTIFICACAO_CONFIG WHERE FK_EMPRESA = 1").toString(),
              "BACKUP=S");
    central->Avaliar();
    EXPECT_EQ(titulos("BACKUP").size(), 1);

    // A snooze of 0 days lasts until tomorrow.
    central->SilenciarAte("BACKUP", 0);
    // The notice leaves the list at once, without waiting for an evaluation.
    EXPECT_TRUE(titulos("BACKUP").isEmpty());
    QDate ate;
    EXPECT_TRUE(central->SilenciadaAte("backup", ate));
    EXPECT_EQ(ate, kHoje.addDays(1));
    central->Avaliar();
    EXPECT_TRUE(titulos("BACKUP").isEmpty());
    // The end date itself is no longer silent: a snooze until 16 June lets the notice through on
    // the 16th.
    central->Hoje = [] { return kHoje.addDays(1); };
    central->Avaliar();
    EXPECT_EQ(titulos("BACKUP").size(), 1);
    // Back on the 15th it is silent again, so the evaluation made on the later date did not delete
    // the stored snooze.
    central->Hoje = [] { return kHoje; };
    central->Avaliar();
    EXPECT_TRUE(titulos("BACKUP").isEmpty());
    // Ends the snooze before its date, and the next evaluation lists the notice again.
    central->ReativarAgora("backup");
    central->Avaliar();
    EXPECT_EQ(titulos("BACKUP").size(), 1);

    // Another company's switches count only there.
    exec("INSERT INTO NOTIFICACAO_CONFIG (FK_EMPRESA, ID, ATIVO) VALUES (2, 'BACKUP', 'N')");
    central->Avaliar();
    EXPECT_EQ(titulos("BACKUP").size(), 1);
}

TEST_F(Central, VerificacaoQueFalhaVaiAoLogEAsOutrasSeguem)
{
    central->PastaBackup = [] { return QString(); };
    // With the table empty, the IBPT notice would be due. Its absence below therefore comes from
    // the exception and not from a table in good order.
    dados->Executa("DELETE FROM IBPT");
    dados->Commit();
    // Called with the id of a check just before that check runs; throwing here stands for a check
    // that fails.
    central->AntesDaVerificacao = [](const QString& id) {
        if (id == "IBPT") throw EFiscException(QStringLiteral("tabela IBPT trancada"));
    };
    central->Avaliar();
    EXPECT_TRUE(titulos("IBPT").isEmpty());
    EXPECT_EQ(titulos("BACKUP").size(), 1);
    const QString log = testsupport::TextoDosLogs(pasta.filePath("logs"));
    // The log has to name the check as well as the cause, so both the id in small letters and the
    // exception's text are looked for.
    EXPECT_TRUE(log.contains("ibpt indisponivel")) << log.toStdString();
    EXPECT_TRUE(log.contains("tabela IBPT trancada"));
}

TEST_F(Central, OrdemPublicarLidasERemover)
{
    central->PastaBackup = [] { return QString(); };
    dados->Valid_cert = "16/06/2026";
    // A stock of -1 with a minimum of 0 gives two notices under the same id. They end up on either
    // side of BACKUP in the expected order, so the list is sorted by level and not grouped by id.
    exec("INSERT INTO PRODUTO (CODIGO, EMPRESA, DESCRICAO, ATIVO, NCM, QTD_ATUAL, QTD_MIN) VALUES (901, 1, 'A', 'S', "
         "'12345678', -1, 0)");
    central->Avaliar();
    QStringList ids;
    for (const TNotificacao& n : central->Lista()) ids << n.Id + ":" + n.Titulo;
    // Higher level first; equal levels oldest first (catalogue order).
    EXPECT_EQ(ids, (QStringList{"CERT_VENCIDO:Certificado vence em 1 dia(s)",
                                "ESTOQUE:1 produto(s) com estoque negativo", "BACKUP:Nenhum backup foi feito ainda",
                                "ESTOQUE:1 produto(s) abaixo do estoque mínimo"}));
    EXPECT_EQ(central->NivelMaximo(), TNivelNotificacao::nvCritico);
    EXPECT_EQ(central->TotalNaoLidas(), 4);

    EXPECT_TRUE(central->Publicar("ATUALIZACAO", TNivelNotificacao::nvInfo, "Versão 2.0 pronta para instalar", "",
                                  "Instalar agora", "MnAtualiza"));
    // A published notice goes to the front even as a mere information, ahead of the critical ones
    // from the evaluation.
    EXPECT_EQ(central->Lista().front().Id, "ATUALIZACAO");
    EXPECT_EQ(central->Total(), 5);
    central->MarcarTodasLidas();
    EXPECT_EQ(central->TotalNaoLidas(), 0);
    central->Remover("estoque");
    // Remover takes every notice with that id, in whatever case it is written: both ESTOQUE
    // entries go, and 5 becomes 3.
    EXPECT_EQ(central->Total(), 3);
    // Read flags come back unread at the next evaluation.
    central->Avaliar();
    EXPECT_EQ(central->TotalNaoLidas(), central->Total());
}

TEST_F(Central, EmSegundoPlanoComConexaoPropria)
{
    central->PastaBackup = [] { return QString(); };
    // The worker reads through its own connection, so the row has to be committed before the
    // evaluation starts.
    exec("INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, SITUACAO, MODELO, NUMERO) VALUES (1, 1, 'O', '65', 10)");
    bool pronto = false;
    // The callback writes to a local variable by reference, which holds because the test waits for
    // the worker before it ends.
    ASSERT_TRUE(central->AvaliarEmSegundoPlano([&] { pronto = true; }));
    EXPECT_FALSE(central->AvaliarEmSegundoPlano({})); // one at a time
    central->AguardarSegundoPlano();
    // Waiting covers the callback too, not just the checks: by now it has run and the list is
    // filled.
    EXPECT_TRUE(pronto);
    EXPECT_EQ(titulos("NFCE_CONTINGENCIA"), QStringList{"1 NFC-e em contingência"});
    EXPECT_EQ(titulos("BACKUP").size(), 1);
}

TEST_F(Central, LiberadaComAvaliacaoEmCursoDescartaAResposta)
{
    central->PastaBackup = [] { return QString(); };
    // Atomic because the worker thread sets it while the test thread polls it. The hook keeps a
    // reference to it, so it has to outlive the worker.
    std::atomic<bool> comecou{false};
    // The first check holds the worker a moment, so the centre is freed while its checks run.
    central->AntesDaVerificacao = [&comecou](const QString&) {
        // exchange returns the old value, so only the first check sleeps and the later ones run at
        // full speed.
        if (!comecou.exchange(true)) QThread::msleep(300);
    };
    bool pronto = false;
    ASSERT_TRUE(central->AvaliarEmSegundoPlano([&] { pronto = true; }));
    while (!comecou) QThread::msleep(2);
    // Reached only after the first check has begun, so the centre really is freed in the middle of
    // an evaluation.
    central.reset();
    // The worker is waited for first, then the queued events are processed. A late answer would be
    // delivered here, and the callback would set pronto.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(pronto);
    // The data module is still usable: the worker left its own connection.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM EMPRESA").toInt(), 1);
}

// ---- toasts ----------------------------------------------------------------------------------------

namespace {

// A clock moved by hand: the tests give the toasts a function that reads ms, and rodar advances
// it, so several seconds of animation take no real time.
struct Relogio
{
    qint64 ms = 0;
};

// Ticks until `cond` or `max` ticks; the clock moves 15 ms a tick; toasts made as asked.
int rodar(TPosicaoToasts& p, Relogio& r, int max, const std::function<bool()>& cond,
          QVector<qint64>* entradas = nullptr, TNivelNotificacao nivel = TNivelNotificacao::nvInfo)
{
    // The condition is looked at after each tick, so one that already holds still costs a tick.
    // The result is the number of ticks used, or -1 when the limit is reached first.
    for (int i = 0; i < max; ++i) {
        // The clock moves before the tick, so a tick sees its own time, and an entry is recorded
        // with that same time.
        r.ms += TPosicaoToasts::kTique;
        const auto passo = p.Tique(1000, 0);
        // Tique only asks for new toasts by index; they exist once the caller has added them.
        for (int k : passo.criar) {
            p.Adicionar(k, nivel, false, 76);
            if (entradas) *entradas << r.ms;
        }
        if (cond()) return i + 1;
    }
    return -1;
}

} // namespace

TEST(PosicaoToasts, QuatroDeSeteComIntervaloENovoNoTopo)
{
    Relogio r;
    TPosicaoToasts p([&] { return r.ms; });
    p.Iniciar(7);
    QVector<qint64> entradas;
    // Seven notices are waiting, yet it stops after four toasts. The limit of 400 ticks is 6
    // seconds of fake time.
    rodar(p, r, 400, [&] { return p.RestamMostrar() == 0; }, &entradas);
    ASSERT_EQ(entradas.size(), 4);
    // 555 ms is 37 ticks of 15 ms; one tick of difference is allowed because time moves only in
    // whole ticks.
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(double(entradas[i] - entradas[i - 1]), 555, 15) << i;
    // The condition is never true, so this just lets 200 ticks, or 3 seconds, pass for the
    // movements to finish.
    rodar(p, r, 200, [&] { return false; });
    // Settled: the newest on top at slot 96, the older ones below it 86 pixels apart.
    const auto& t = p.Toasts();
    ASSERT_EQ(t.size(), 4);
    // The toasts are kept in order of creation, so the newest is index 3 at 96 and the oldest is
    // index 0 at 96 + 3 * 86 = 354.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t[i].left, 1000);
        EXPECT_EQ(t[i].alpha, 255);
        EXPECT_EQ(t[i].top, 96 + (3 - i) * 86) << i;
    }
}

TEST(PosicaoToasts, SaidasPorNivelEPonteiro)
{
    struct Caso
    {
        TNivelNotificacao nivel;
        bool fixa;
        qint64 saiEm; // ms; -1: stays
    };
    // An information or a success leaves after 14 seconds and a warning after 22. A critical toast
    // stays, and so does a pinned one whatever its level.
    const Caso casos[] = {
        {TNivelNotificacao::nvInfo, false, 14000},
        {TNivelNotificacao::nvSucesso, false, 14000},
        {TNivelNotificacao::nvAviso, false, 22000},
        {TNivelNotificacao::nvCritico, false, -1},
        {TNivelNotificacao::nvAviso, true, -1},
    };
    for (const Caso& c : casos) {
        Relogio r;
        TPosicaoToasts p([&] { return r.ms; });
        const int id = p.Adicionar(0, c.nivel, c.fixa, 76);
        // About 40 seconds of ticks, well past the longest automatic exit, so -1 shows that the
        // toast really stays. The null test comes first because Toast gives nothing for an id that
        // is gone.
        const int ticks = rodar(p, r, 40000 / 15, [&] { return p.Toast(id) && p.Toast(id)->saindo; });
        if (c.saiEm < 0) {
            EXPECT_EQ(ticks, -1);
            // Hovered and left: out 6 s later.
            const qint64 inicio = r.ms;
            p.MouseEntrou(id);
            rodar(p, r, 100, [] { return false; });
            p.MouseSaiu(id);
            const qint64 saida = inicio + 1500 + 6000;
            rodar(p, r, 1000, [&] { return p.Toast(id)->saindo; });
            EXPECT_NEAR(double(r.ms), double(saida), 15);
        } else {
            EXPECT_NEAR(double(r.ms), double(c.saiEm), 15);
        }
        // Leaving: slides right and fades, then is gone.
        rodar(p, r, 200, [&] { return !p.Toast(id); });
        EXPECT_FALSE(p.Toast(id));
        // With its only toast gone, the placement reports that it has nothing left to move.
        EXPECT_FALSE(p.Ativo());
    }
}

// A step covers part of the remaining distance, the same in both directions: 29 out of 100 going
// up or down. A gap of 2 is closed in one step, so a movement ends exactly on its target.
TEST(PosicaoToasts, Aproximar)
{
    EXPECT_EQ(TPosicaoToasts::Aproximar(0, 2), 2);
    EXPECT_EQ(TPosicaoToasts::Aproximar(0, 100), 29);
    EXPECT_EQ(TPosicaoToasts::Aproximar(100, 0), 71);
    EXPECT_EQ(TPosicaoToasts::Aproximar(10, 10), 10);
}

// Two back offices evaluating at once generate each due recurring order once; the pass that made
// it says so.
TEST_F(Central, RecorrenciaDeDoisRetaguardasGeraUmaOrdem)
{
    central->PastaBackup = [] { return QString(); };
    exec("INSERT INTO OS_MASTER (CODIGO, FK_CLIENTE, FK_EMPRESA, SITUACAO) VALUES (7, 2, 1, 'A')");
    // The due date is the machine's real date, unlike the other rows, which are written around
    // kHoje.
    exec("INSERT INTO OS_RECORRENCIA (CODIGO, FK_OS_MODELO, PERIODICIDADE_DIAS, PROXIMA_DATA, DESCRICAO, ATIVO) "
         "VALUES (1, 7, 30, ?, 'MANUTENCAO MENSAL', 'S')",
         {QDate::currentDate()});
    // The second back office has its own connection and its own centre, as a separate program
    // would. The centre is declared after the connection, so it is destroyed before it.
    auto outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->AbreEmpresa();
    TCentralNotificacoes segunda(*outro);
    segunda.Hoje = [] { return kHoje; };
    segunda.PastaBackup = [] { return QString(); };
    // The model order is already in this count, so the difference later is only what the
    // recurrence made.
    const int antes = dados->Valor("SELECT COUNT(*) FROM OS_MASTER").toInt();
    central->Avaliar();
    EXPECT_EQ(titulos("OS_RECORRENCIA"), QStringList{QString::fromUtf8("1 O.S. gerada(s) por recorrência")});
    // Runs after the first pass has finished and must find the recurrence already served.
    segunda.Avaliar();
    // Ends the transaction of this connection, so the count below is a fresh read that includes
    // anything the second connection has committed.
    dados->Commit();
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM OS_MASTER").toInt(), antes + 1);
    QStringList daSegunda;
    // Filtered by hand because titulos reads only the fixture's own centre.
    for (const TNotificacao& n : segunda.Lista())
        if (n.Id == "OS_RECORRENCIA") daSegunda << n.Titulo;
    EXPECT_TRUE(daSegunda.isEmpty());
}
