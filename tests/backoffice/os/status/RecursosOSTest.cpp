// Cloning an order, recurring contracts (one order per period, also from two back offices at
// once), the technicians' agenda, the checklist, custom-field values, the customer's message and
// phone.
#include "tests/support/os/OSTeste.h"

#include "tests/support/FalhaInjetada.h"

#include <QLocale>
#include <QSqlQuery>

using namespace osteste;

namespace {

// Fixture for the order side features. The tests count rows without filters (COUNT(*) over whole
// tables), so each one relies on the tables starting empty and on building only the rows it needs,
// through Modelo, Contrato or Ordem.
class RecursosOS : public Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        // A fatal failure in the base SetUp only returns from that method, so without this check
        // the deletes below would run on a setup that never finished.
        if (HasFatalFailure()) return;
        // Answers go before the questions they point to, and questions before their templates, so
        // no delete leaves a row referring to something already gone. A table name cannot be a
        // bound parameter, hence the text substitution from this fixed list.
        for (const char* t : {"OS_RECORRENCIA", "OS_TECNICO", "OS_CAMPO_VALOR", "OS_CHECKLIST_RESP",
                              "OS_CHECKLIST_TEMPLATE_ITEM", "OS_CHECKLIST_TEMPLATE"})
            dados->Executa(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        dados->Commit();
    }
    // Order 7, concluded, with its object, a part already out of stock on a started line, a
    // technician's times and a custom-field value.
    void Modelo()
    {
        testsupport::GarantirProduto(*dados, 10);
        // Status F with total 150.00. The update that follows fills both columns a clone must
        // carry over (name, object, problem, origin) and columns it must drop (status key,
        // invoice, forecast, approval, end date), with dates that differ from the test clock so
        // that a copied value shows.
        Ordem(7, "F", "150.00");
        dados->Executa("UPDATE OS_MASTER SET NOME = 'MARIA SOUZA', DESCRICAO = 'GELADEIRA', MARCA = 'FRIA', "
                       "MODELO = 'X1', FK_STATUS = 2, FK_NFE = 90, DATA_EMISSAO = '2026-01-05', "
                       "PREVISAO_ENTREGA = '20/01/2026', APROVADO_POR = 'GERENTE', FK_USUARIO = 3, FK_OS_ORIGEM = 4, "
                       "DATA_TERMINO = '2026-01-09', PROBLEMA = 'nao gela' WHERE CODIGO = 7");
        // SITUACAO 'F' and ESTOQUE_BAIXADO 'S' are the traces of work already done. A clone that
        // kept them would claim stock had left for a part nobody has used yet.
        dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_PRODUTO, DISCRIMINACAO, QTD, PRECO, TOTAL, "
                       "SITUACAO, ESTOQUE_BAIXADO, FK_FUNCIONARIO) VALUES (71, 7, 'P', 10, 'COMPRESSOR', 1, 150, 150, 'F', "
                       "'S', 9)");
        dados->Executa("INSERT INTO OS_TECNICO (CODIGO, FK_OS, FK_PESSOA, DATA_INICIO, HORA_INICIO, HORAS, OBSERVACAO) "
                       "VALUES (1, 7, 9, '2026-01-06', '08:00', 2.5, 'visita')");
        dados->Executa("INSERT INTO OS_CAMPO_VALOR (CODIGO, FK_OS, FK_TIPO_OS_CAMPO, VALOR, VALOR_NUM) "
                       "VALUES (1, 7, 3, '220', 220)");
        // Template 1 is built to separate sorting from filtering: item 1 has order 2, item 2 has
        // order 1, and item 3 is switched off although its order 0 would put it first. Only items
        // 2 and 1 may reach an order, in that sequence.
        dados->Executa("INSERT INTO OS_CHECKLIST_TEMPLATE (CODIGO, FK_OS_TIPO, DESCRICAO, ATIVO) VALUES (1, 1, 'ENTRADA', 'S')");
        dados->Executa("INSERT INTO OS_CHECKLIST_TEMPLATE_ITEM (CODIGO, FK_TEMPLATE, DESCRICAO, ORDEM, ATIVO) "
                       "VALUES (1, 1, 'LIGA?', 2, 'S')");
        // ATIVO is NULL on purpose: a question with no flag counts as active, and only 'N' removes
        // it.
        dados->Executa("INSERT INTO OS_CHECKLIST_TEMPLATE_ITEM (CODIGO, FK_TEMPLATE, DESCRICAO, ORDEM, ATIVO) "
                       "VALUES (2, 1, 'RISCOS?', 1, NULL)");
        dados->Executa("INSERT INTO OS_CHECKLIST_TEMPLATE_ITEM (CODIGO, FK_TEMPLATE, DESCRICAO, ORDEM, ATIVO) "
                       "VALUES (3, 1, 'FORA DE USO', 0, 'N')");
        // An inactive template of the same order type. Its question must stay out because of the
        // template's flag, whatever the question itself says.
        dados->Executa("INSERT INTO OS_CHECKLIST_TEMPLATE (CODIGO, FK_OS_TIPO, DESCRICAO, ATIVO) VALUES (2, 1, 'VELHO', 'N')");
        dados->Executa("INSERT INTO OS_CHECKLIST_TEMPLATE_ITEM (CODIGO, FK_TEMPLATE, DESCRICAO, ORDEM) VALUES (4, 2, 'X', 1)");
        dados->Commit();
    }
    void Contrato(int codigo, int modelo, const QVariant& periodo, const QDate& proxima, const QVariant& fim = {},
                  const char* descricao = "")
    {
        // An omitted end date is an invalid QVariant, which carries no type, so a null of type
        // QDate is bound in its place. The row then holds NULL in DATA_FIM, meaning a contract
        // without an end.
        dados->Executa("INSERT INTO OS_RECORRENCIA (CODIGO, FK_OS_MODELO, PERIODICIDADE_DIAS, PROXIMA_DATA, DATA_FIM, "
                       "DESCRICAO, ATIVO) VALUES (?, ?, ?, ?, ?, ?, 'S')",
                       {codigo, modelo, periodo, proxima, fim.isValid() ? fim : QVariant(QMetaType(QMetaType::QDate)),
                        QString::fromLatin1(descricao)});
        // Committed at once so that a second connection can see the contract too, which the test
        // with two back offices depends on.
        dados->Commit();
    }
};

TEST_F(RecursosOS, CloneDeixaDeForaAsColunasDaNovaOrdemEComecaAsLinhasVazias)
{
    Modelo();
    QString msg;
    const int nova = TOSController::ClonarOS(*dados, 7, QStringLiteral("copia pedida"), msg);
    // ClonarOS returns the new order's code, or 0 with the reason in msg. Nothing after this makes
    // sense without a new order, so the check is fatal and prints that reason.
    ASSERT_GT(nova, 7) << msg.toStdString();
    QSqlQuery m = dados->Executa("SELECT SITUACAO, FK_STATUS, FK_NFE, DATA_EMISSAO, DATA_INICIO, HORA_INICIO, "
                                 "PREVISAO_ENTREGA, APROVADO_POR, FK_USUARIO, DATA_TERMINO, NOME, DESCRICAO, TOTAL_GERAL, "
                                 "FK_OS_ORIGEM, PROBLEMA, FK_CLIENTE FROM OS_MASTER WHERE CODIGO = ?",
                                 {nova});
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).toString().trimmed(), QStringLiteral("A"));
    // In select order these are FK_STATUS, FK_NFE, PREVISAO_ENTREGA, APROVADO_POR and
    // DATA_TERMINO. Modelo filled all five, so NULL here proves they were left out and not merely
    // empty in the model.
    for (int i : {1, 2, 6, 7, 9}) EXPECT_TRUE(m.value(i).isNull()) << i;
    // Issue and start come from the test clock, 10/03/2026 at 09:00, and not from the model's
    // 05/01/2026.
    EXPECT_EQ(m.value(3).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(m.value(4).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(m.value(5).toTime(), QTime(9, 0));
    // The user is the one making the clone; the model's own FK_USUARIO is 3.
    EXPECT_EQ(m.value(8).toInt(), 7);
    EXPECT_EQ(m.value(10).toString(), QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(m.value(11).toString(), QStringLiteral("GELADEIRA"));
    EXPECT_EQ(Currency::fromVariant(m.value(12)), C("150"));
    // The origin is copied as it stands in the model (4). It does not become 7, the code of the
    // order that was cloned.
    EXPECT_EQ(m.value(13).toInt(), 4);
    EXPECT_EQ(m.value(14).toString(), QStringLiteral("nao gela"));
    EXPECT_EQ(m.value(15).toInt(), 5);

    QSqlQuery d = dados->Executa("SELECT SITUACAO, ESTOQUE_BAIXADO, DISCRIMINACAO, TOTAL, FK_FUNCIONARIO, CODIGO FROM "
                                 "OS_DETALHE WHERE FK_OS_MASTER = ?",
                                 {nova});
    ASSERT_TRUE(d.next());
    // The line starts over with no situation and with stock marked 'N', while the description, the
    // total and the assigned employee 9 are kept.
    EXPECT_TRUE(d.value(0).isNull());
    EXPECT_EQ(d.value(1).toString().trimmed(), QStringLiteral("N"));
    EXPECT_EQ(d.value(2).toString(), QStringLiteral("COMPRESSOR"));
    EXPECT_EQ(Currency::fromVariant(d.value(3)), C("150"));
    EXPECT_EQ(d.value(4).toInt(), 9);
    // The copied line gets a code of its own; 71 stays with the model's line.
    EXPECT_NE(d.value(5).toInt(), 71);
    EXPECT_FALSE(d.next());

    QSqlQuery t = dados->Executa("SELECT FK_PESSOA, DATA_INICIO, HORA_INICIO, HORAS, OBSERVACAO FROM OS_TECNICO WHERE "
                                 "FK_OS = ?",
                                 {nova});
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toInt(), 9);
    // The technician and the note are carried over, but the date, the start time and the 2.5 hours
    // belong to the visit already made, so they come back NULL.
    for (int i : {1, 2, 3}) EXPECT_TRUE(t.value(i).isNull()) << i;
    EXPECT_EQ(t.value(4).toString(), QStringLiteral("visita"));
    EXPECT_EQ(Texto("SELECT VALOR FROM OS_CAMPO_VALOR WHERE FK_OS = ?", {nova}), QStringLiteral("220"));
    // The checklist of the type: the two active questions of the active template, by order.
    EXPECT_EQ(Texto("SELECT LIST(FK_TEMPLATE_ITEM) FROM (SELECT FK_TEMPLATE_ITEM FROM OS_CHECKLIST_RESP WHERE FK_OS = ? "
                    "ORDER BY CODIGO)",
                    {nova}),
              QStringLiteral("2,1"));
    // The text passed to ClonarOS ends up as the description of the new order's CRIACAO event.
    EXPECT_EQ(Texto("SELECT TRIM(TIPO) || ':' || DESCRICAO FROM OS_EVENTO WHERE FK_OS = ?", {nova}),
              QStringLiteral("CRIACAO:copia pedida"));
    // The model is left as it was.
    EXPECT_EQ(Texto("SELECT TRIM(ESTOQUE_BAIXADO) FROM OS_DETALHE WHERE CODIGO = 71"), QStringLiteral("S"));
}

TEST_F(RecursosOS, CloneRecusadoOuQueFalhaNaoDeixaOrdem)
{
    Modelo();
    Ordem(8, "C", "10");
    QString msg;
    // A missing model and a cancelled one are both refused with 0 and a message of their own.
    // Order 7 shows that a concluded model is accepted.
    EXPECT_EQ(TOSController::ClonarOS(*dados, 99, QString(), msg), 0);
    EXPECT_EQ(msg, QStringLiteral("OS modelo 99 nao encontrada."));
    EXPECT_EQ(TOSController::ClonarOS(*dados, 8, QString(), msg), 0);
    EXPECT_EQ(msg, QStringLiteral("OS modelo 8 esta CANCELADA."));
    {
        // The failure is raised just before the commit, when the copied rows have already been
        // written. The call must turn it into 0 plus a message and undo its work. The replacement
        // of the service lasts until the end of this block.
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<testsupport::FalhaEm>("os.clonar.antes_do_commit"));
        EXPECT_EQ(TOSController::ClonarOS(*dados, 7, QString(), msg), 0);
        EXPECT_EQ(msg, QStringLiteral("Falha ao clonar a OS 7: falha injetada"));
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER"), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_DETALHE"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_CHECKLIST_RESP"), 0);
}

TEST_F(RecursosOS, ContratosGeramUmaOrdemPorPeriodo)
{
    // Set before the contracts are created, because every due and end date below is chosen
    // relative to 15/04/2026.
    Relogio().Definir(QDateTime(QDate(2026, 4, 15), QTime(8, 0)));
    Modelo();
    Ordem(8, "C", "10");
    // Two periods are overdue, 01/03 and 31/03, yet only one order is made. The next date moves in
    // steps of 30 days until it passes today: 01/03, 31/03, 30/04.
    Contrato(1, 7, 30, QDate(2026, 3, 1), {}, "MANUTENCAO MENSAL");
    Contrato(2, 7, 30, QDate(2026, 4, 1), QDate(2026, 4, 14)); // ended yesterday
    Contrato(3, 7, 0, QDate(2026, 4, 10), QDate(2026, 4, 15));   // period 0, ends today
    Contrato(4, 8, 30, QDate(2026, 4, 1));                        // cancelled model
    Contrato(5, 7, 30, QDate(2026, 4, 16));                       // not due yet
    int geradas = 0;
    QString msg;
    // One contract that fails makes the result false but does not stop the others: contracts 1 and
    // 3 still produce their orders, and msg gets one line for contract 4, ended by a line break.
    EXPECT_FALSE(TOSController::GerarOSRecorrentes(*dados, geradas, msg));
    EXPECT_EQ(geradas, 2);
    EXPECT_EQ(msg, QStringLiteral("Contrato 4: OS modelo 8 esta CANCELADA.\r\n"));
    // Expected state after the run. The ended contract 2 is switched off without moving its date.
    // Contract 3 ends today and still generates; its period of 0 moves it 30 days, from 10/04 to
    // 10/05. Contract 4 keeps its date and stays active, so it will be tried again.
    const struct
    {
        int contrato;
        const char* ativo;
        QDate proxima;
        bool gerou;
    } esperado[] = {{1, "S", QDate(2026, 4, 30), true},
                    {2, "N", QDate(2026, 4, 1), false},
                    {3, "S", QDate(2026, 5, 10), true},
                    {4, "S", QDate(2026, 4, 1), false},
                    {5, "S", QDate(2026, 4, 16), false}};
    for (const auto& e : esperado) {
        SCOPED_TRACE(e.contrato);
        QSqlQuery q = dados->Executa("SELECT ATIVO, PROXIMA_DATA, ULTIMA_GERACAO, FK_ULTIMA_OS FROM OS_RECORRENCIA "
                                     "WHERE CODIGO = ?",
                                     {e.contrato});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().trimmed(), QLatin1String(e.ativo));
        EXPECT_EQ(q.value(1).toDate(), e.proxima);
        // The last generation is the day of the run, not the due date. For contracts that made
        // nothing the column is NULL, which reads back as a null QDate and equals QDate().
        EXPECT_EQ(q.value(2).toDate(), e.gerou ? QDate(2026, 4, 15) : QDate());
        if (e.gerou)
            EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_EVENTO WHERE FK_OS = ? AND TIPO = 'CRIACAO'", {q.value(3)}),
                      e.contrato == 1 ? QStringLiteral("OS criada pelo contrato de recorrencia 1 \"MANUTENCAO MENSAL\" "
                                                       "(modelo OS 7)")
                                      : QStringLiteral("OS criada pelo contrato de recorrencia 3 (modelo OS 7)"));
        else
            EXPECT_TRUE(q.value(3).isNull());
    }
    // Run again the same day: every period is already made.
    EXPECT_FALSE(TOSController::GerarOSRecorrentes(*dados, geradas, msg));
    // Still false, because contract 4 fails again on each run. The counter held 2 from the first
    // run, so 0 also shows that the call resets it.
    EXPECT_EQ(geradas, 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER WHERE CODIGO > 8"), 2);
}

TEST_F(RecursosOS, DoisBackOfficesGerandoAoMesmoTempo)
{
    Relogio().Definir(QDateTime(QDate(2026, 4, 15), QTime(8, 0)));
    Modelo();
    Contrato(1, 7, 30, QDate(2026, 3, 1));
    Contrato(2, 7, 30, QDate(2026, 4, 2));
    // A second connection with its own user stands for the other back office; both work on the
    // same database.
    auto outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->idUsuario = 8;
    int geradasOutro = -1;
    bool foi = false;
    // The other back office runs the whole generation while this one is about to move contract 1.
    TServico<TPontosDeFalha>::Troca falha(std::make_unique<testsupport::FalhaEm>("os.recorrencia.antes_da_trava", [&] {
        // The inner generation can reach this same point, so the flag is set before the call;
        // otherwise the callback would keep calling itself.
        if (foi) return;
        foi = true;
        QString m;
        EXPECT_TRUE(TOSController::GerarOSRecorrentes(*outro, geradasOutro, m)) << m.toStdString();
    }));
    int geradas = -1;
    QString msg;
    // By the time this run resumes, the other one has already moved both contracts. Finding a
    // period already taken is not an error: the result is true with 0 orders made, and the total
    // stays at two orders, one per contract.
    EXPECT_TRUE(TOSController::GerarOSRecorrentes(*dados, geradas, msg)) << msg.toStdString();
    EXPECT_EQ(geradasOutro, 2);
    EXPECT_EQ(geradas, 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER WHERE CODIGO <> 7"), 2);
    // Each contract moved once only: 01/03 goes to 30/04 and 02/04 goes to 02/05. A second advance
    // would show 30/05 and 01/06.
    EXPECT_EQ(Texto("SELECT LIST(PROXIMA_DATA) FROM (SELECT PROXIMA_DATA FROM OS_RECORRENCIA ORDER BY CODIGO)"),
              QStringLiteral("2026-04-30,2026-05-02"));
}

TEST_F(RecursosOS, ConflitoDeAgenda)
{
    // Only order 20 can cause a conflict on 12/03. Orders 21 (concluded) and 22 (cancelled) sit at
    // 10:30 the same day, and order 23 has the same technician and hour but on the next day.
    Ordem(20, "A", "0");
    Ordem(21, "F", "0");
    Ordem(22, "C", "0");
    Ordem(23, "A", "0");
    dados->Executa("UPDATE OS_MASTER SET NOME = 'MARIA ', FK_TECNICO_AGENDA = 9, DATA_AGENDADA = '2026-03-12', "
                   "HORA_AGENDADA = '10:00' WHERE CODIGO = 20");
    dados->Executa("UPDATE OS_MASTER SET FK_TECNICO_AGENDA = 9, DATA_AGENDADA = '2026-03-12', HORA_AGENDADA = '10:30' "
                   "WHERE CODIGO IN (21, 22)");
    dados->Executa("UPDATE OS_MASTER SET FK_TECNICO_AGENDA = 9, DATA_AGENDADA = '2026-03-13', HORA_AGENDADA = '10:00' "
                   "WHERE CODIGO = 23");
    dados->Commit();
    // The window is less than 60 minutes on either side of 10:00: 10:59 and 09:01 are 59 minutes
    // away and clash, while 11:00 and 09:00 are exactly 60 away and do not. Technician 10 has no
    // appointments, and 0 means that no technician was chosen.
    const struct
    {
        int os;
        int tecnico;
        QTime hora;
        bool conflito;
    } casos[] = {
        {50, 9, QTime(10, 59), true}, {50, 9, QTime(11, 0), false}, {50, 9, QTime(9, 1), true},
        {50, 9, QTime(9, 0), false},  {20, 9, QTime(10, 30), false}, // itself; the others are concluded, cancelled
        {50, 10, QTime(10, 0), false}, {50, 0, QTime(10, 0), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.hora.toString().toStdString() + " os " + std::to_string(c.os));
        QString msg;
        EXPECT_EQ(TOSController::ConflitoAgenda(*dados, c.os, c.tecnico, QDate(2026, 3, 12), c.hora, msg), c.conflito);
        // The message must be empty when there is no conflict. The customer's name is stored as
        // 'MARIA ' and appears without the trailing space.
        EXPECT_EQ(msg, c.conflito ? QStringLiteral("Este tecnico ja tem a OS 20 (MARIA) agendada em 12/03/2026 proximo "
                                                   "a este horario.")
                                  : QString());
    }
}

TEST_F(RecursosOS, ChecklistSoComAsPerguntasQueFaltam)
{
    Modelo();
    // Order 0 and an order that does not exist add nothing and raise no error.
    EXPECT_EQ(TOSController::CarregarChecklistNaOS(*dados, 0), 0);
    EXPECT_EQ(TOSController::CarregarChecklistNaOS(*dados, 999), 0);
    // Question 1 is already answered, so loading may add only question 2. The second call then
    // finds nothing left to add, which makes loading repeatable.
    dados->Executa("INSERT INTO OS_CHECKLIST_RESP (CODIGO, FK_OS, FK_TEMPLATE_ITEM, RESPOSTA) VALUES (500, 7, 1, 'SIM')");
    dados->Commit();
    EXPECT_EQ(TOSController::CarregarChecklistNaOS(*dados, 7), 1);
    EXPECT_EQ(TOSController::CarregarChecklistNaOS(*dados, 7), 0);
    // The filter leaves out the answer inserted by hand. The new row has the clock's time and the
    // current user, and its answer is NULL until somebody fills it in.
    QSqlQuery q = dados->Executa("SELECT FK_TEMPLATE_ITEM, DATA_HORA, FK_USUARIO, RESPOSTA FROM OS_CHECKLIST_RESP WHERE "
                                 "CODIGO <> 500");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toDateTime(), QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    EXPECT_EQ(q.value(2).toInt(), 7);
    EXPECT_TRUE(q.value(3).isNull());
}

TEST_F(RecursosOS, ValorDeCampoExtraQualquerQueSejaOIdioma)
{
    Ordem(7, "A", "0");
    // The default locale is shared by the whole process, so it is kept here and put back after the
    // cases. German takes the dot as a thousands separator, which would spoil "12.5" if the
    // parsing followed the default locale.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A lone dot or a lone comma is the decimal mark; with both, the dot groups thousands, so
    // "1.234,56" gives 1234.56. Text that does not parse is still kept in VALOR, with the typed
    // column NULL.
    const struct
    {
        const char* tipo;
        const char* texto;
        const char* valor;  // nullptr: NULL
        const char* numero; // nullptr: NULL
        QDate data;
    } casos[] = {
        {"N", "12.5", "12.5", "12.5", {}},
        {"N", " 12,5 ", "12,5", "12.5", {}},
        {"N", "1.234,56", "1.234,56", "1234.56", {}},
        {"N", "doze", "doze", nullptr, {}},
        {"D", "25/12/2026", "25/12/2026", nullptr, QDate(2026, 12, 25)},
        {"D", "2026-12-31", "2026-12-31", nullptr, QDate(2026, 12, 31)},
        {"D", "natal", "natal", nullptr, {}},
        {"C", "12.5", "12.5", nullptr, {}},
        {"N", "", nullptr, nullptr, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // Every case writes to the same order and field, so the sequence matters: "doze" must
        // clear the 1234.56 left by the case before it, and "natal" must clear the previous date.
        TOSController::SalvarValorEAV(*dados, 7, 3, QString::fromLatin1(c.tipo), QString::fromLatin1(c.texto));
        QSqlQuery q = dados->Executa("SELECT VALOR, VALOR_NUM, VALOR_DATA FROM OS_CAMPO_VALOR WHERE FK_OS = 7 AND "
                                     "FK_TIPO_OS_CAMPO = 3");
        ASSERT_TRUE(q.next());
        if (c.valor)
            EXPECT_EQ(q.value(0).toString(), QLatin1String(c.valor));
        else
            EXPECT_TRUE(q.value(0).isNull());
        if (c.numero)
            EXPECT_EQ(Currency::fromVariant(q.value(1)), C(c.numero));
        else
            EXPECT_TRUE(q.value(1).isNull());
        EXPECT_EQ(q.value(2).toDate(), c.data);
        EXPECT_FALSE(q.next()); // one row per order and field
    }
    QLocale::setDefault(anterior);
    // Without an order or without a field nothing is stored, so the count stays at the single row
    // from the cases above.
    TOSController::SalvarValorEAV(*dados, 0, 3, QStringLiteral("C"), QStringLiteral("x"));
    TOSController::SalvarValorEAV(*dados, 7, 0, QStringLiteral("C"), QStringLiteral("x"));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_CAMPO_VALOR"), 1);
}

TEST_F(RecursosOS, MensagemComOsMarcadoresEmQualquerCaixa)
{
    Modelo();
    dados->Executa("UPDATE EMPRESA SET FANTASIA = ' OFICINA DO ZE ' WHERE CODIGO = 1");
    dados->Executa("UPDATE OS_TIPO SET VALIDADE_ORCAMENTO_DIAS = 10 WHERE CODIGO = 1");
    // Clears the two events used here before inserting them, and leaves CONCLUSAO alone because
    // its seeded text is checked at the end.
    dados->Executa("DELETE FROM OS_MSG_TEMPLATE WHERE EVENTO IN ('TESTE', 'DESLIGADO')");
    // Markers are written in mixed case to show that case is ignored. {nome} is not a known marker
    // and must come out unchanged. ATIVO is NULL, which counts as active.
    dados->Executa("INSERT INTO OS_MSG_TEMPLATE (CODIGO, EVENTO, TEXTO, ATIVO) VALUES (900, 'TESTE', "
                   "'{nome} {cliente}/{Cliente}: OS {OS}, R$ {TOTAL}, {objeto}, {PREVISAO}, {VALIDADE}, {EMPRESA}', NULL)");
    dados->Executa("INSERT INTO OS_MSG_TEMPLATE (CODIGO, EVENTO, TEXTO, ATIVO) VALUES (901, 'DESLIGADO', 'x', 'N')");
    dados->Executa("UPDATE OS_MASTER SET TOTAL_GERAL = 1234.5 WHERE CODIGO = 7");
    Ordem(8, "A", "0");
    dados->Commit();
    dados->AbreEmpresa();
    // The object joins description, brand and model. The validity is the issue date plus the
    // type's 10 days, 05/01/2026 to 15/01/2026, and the amount uses the Brazilian format.
    EXPECT_EQ(TOSController::MontarMensagemOS(*dados, 7, QStringLiteral("TESTE")),
              QStringLiteral("{nome} MARIA SOUZA/MARIA SOUZA: OS 7, R$ 1.234,50, GELADEIRA FRIA X1, 20/01/2026, "
                             "15/01/2026, OFICINA DO ZE"));
    // Order 8 has almost nothing filled in: the object and the forecast fall back to fixed
    // wording, while the customer and the validity simply come out empty.
    EXPECT_EQ(TOSController::MontarMensagemOS(*dados, 8, QStringLiteral("TESTE")),
              QStringLiteral("{nome} /: OS 8, R$ 0,00, seu serviço, a combinar, , OFICINA DO ZE"));
    // An unknown order, a template switched off and an event without a template all give an empty
    // text, which callers can take as nothing to send.
    EXPECT_EQ(TOSController::MontarMensagemOS(*dados, 999, QStringLiteral("TESTE")), QString());
    EXPECT_EQ(TOSController::MontarMensagemOS(*dados, 7, QStringLiteral("DESLIGADO")), QString());
    EXPECT_EQ(TOSController::MontarMensagemOS(*dados, 7, QStringLiteral("NENHUM")), QString());
    // The seeded conclusion text.
    EXPECT_EQ(TOSController::MontarMensagemOS(*dados, 7, QStringLiteral("CONCLUSAO")),
              QStringLiteral("Boa notícia, MARIA SOUZA! Sua OS nº 7 (GELADEIRA FRIA X1) está *PRONTA para retirada*. "
                             "Valor: *R$ 1.234,50*. Aguardamos você! - OFICINA DO ZE"));
}

TEST_F(RecursosOS, TelefoneDoClienteComPeloMenos10Digitos)
{
    // Sources are tried in order, the order's own phone first and then the customer's, and each is
    // reduced to digits before counting. "987654321" has 9 digits and is skipped for the mobile
    // with 11; "(19) 3232-1111" has exactly 10 and wins. If none reaches 10 the result is empty.
    const struct
    {
        const char* foneOrdem;
        const char* celular1;
        const char* celular2;
        const char* fone1;
        const char* esperado;
    } casos[] = {
        {"987654321", "11 98765-4321", "", "", "11987654321"},
        {"(19) 3232-1111", "11 98765-4321", "", "", "1932321111"},
        {"", "", "", "11 3333 4444", "1133334444"},
        {"123", "456", "", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        // Person 5 is the customer that Ordem puts on the order, so these are the numbers used as
        // fallback.
        dados->Executa("UPDATE PESSOA SET CELULAR1 = ?, CELULAR2 = ?, FONE1 = ?, FONE2 = NULL WHERE CODIGO = 5",
                       {QString::fromLatin1(c.celular1), QString::fromLatin1(c.celular2), QString::fromLatin1(c.fone1)});
        // Each case creates order 7 again, so the one from the previous case has to go first.
        dados->Executa("DELETE FROM OS_MASTER");
        Ordem(7, "A", "0");
        dados->Executa("UPDATE OS_MASTER SET FONE1 = ? WHERE CODIGO = 7", {QString::fromLatin1(c.foneOrdem)});
        dados->Commit();
        EXPECT_EQ(TOSController::TelefoneClienteOS(*dados, 7), QLatin1String(c.esperado));
    }
    EXPECT_EQ(TOSController::TelefoneClienteOS(*dados, 999), QString());
}

} // namespace
