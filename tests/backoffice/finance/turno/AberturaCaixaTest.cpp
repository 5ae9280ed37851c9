// The opening of a register: the list, the claim, the ledger and cash-book rows in one transaction,
// the refusals, a register another terminal holds or took first (also two processes at once).
#include "backoffice/finance/turno/AberturaCaixa.h"
#include "common/db/Firebird.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/TestPaths.h"
#include "tests/support/financeiro/LojaTurno.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

namespace {

using R = TAberturaCaixa::TResultado;

// Each test compares three views of one opening: the session fields that Abrir fills in dados, the
// rows in CONTAS, CONTAS_MOVIMENTO and CAIXA, and the messages recorded in dialogos. The helpers
// read through dados, the same connection the opening writes with. A test loads the list with
// CarregarCaixas before it calls Abrir, because Abrir accepts just the registers in that list.
class Abertura : public financeiroteste::LojaTurno
{
protected:
    // The table name is pasted into the SQL because a parameter cannot take the place of an
    // identifier, so pass literal names.
    int Linhas(const char* tabela) { return Contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabela)); }
    // A NULL SITUACAO comes back as an empty string, which is how a register that was never opened
    // reads here.
    QString Situacao(int conta)
    {
        return dados->Valor("SELECT SITUACAO FROM CONTAS WHERE CODIGO = ?", {conta}).toString().trimmed();
    }
    // Keeps the order of Caixas(), so comparing with a literal vector checks the sorting as well
    // as the members.
    std::vector<int> Codigos(const TAberturaCaixa& a)
    {
        std::vector<int> r;
        for (const TItemLookup& c : a.Caixas()) r.push_back(c.codigo);
        return r;
    }
    // Nothing of an opening was written: no row and every register as the shop left it.
    void NadaGravado()
    {
        EXPECT_EQ(Linhas("CONTAS_MOVIMENTO"), 0);
        EXPECT_EQ(Linhas("CAIXA"), 0);
        // Counts open registers in the whole shop, so this helper suits tests where none was
        // opened on purpose. The test where user 9 takes register 4 checks the row counts by hand
        // for that reason.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONTAS WHERE SITUACAO = 'A'"), 0);
        // The session must stay without a register as well; a successful opening puts the account
        // code here.
        EXPECT_EQ(dados->idCaixa, 0);
    }
};

TEST_F(Abertura, ListsActiveRegistersNeverOpenedOrClosedAndPreselectsCodeTwo)
{
    // The names beginning with A and B would sort ahead of the others, so a filter that let either
    // through would change both the list and the preselected code.
    Conta(6, "A CAIXA INATIVO", "S");
    dados->Executa("UPDATE CONTAS SET ATIVO = 'N' WHERE CODIGO = 6");
    Conta(7, "B CAIXA ABERTO", "S");
    dados->Executa("UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = 9 WHERE CODIGO = 7");
    Conta(8, "X CAIXA FECHADO", "S");
    dados->Executa("UPDATE CONTAS SET SITUACAO = 'F' WHERE CODIGO = 8");
    dados->Commit();
    TAberturaCaixa a(*dados);
    // The bank (2) is no register: the first by name is chosen.
    EXPECT_EQ(a.CarregarCaixas(), 4);
    EXPECT_EQ(Codigos(a), (std::vector<int>{4, 5, 8}));

    dados->Executa("DELETE FROM CONTAS WHERE CODIGO = 2");
    // Z sorts last by name, so getting 2 back shows that the code takes precedence over the name
    // order.
    Conta(2, "Z CAIXA DOIS", "S");
    dados->Commit();
    EXPECT_EQ(a.CarregarCaixas(), 2);

    dados->Executa("UPDATE CONTAS SET ATIVO = 'N' WHERE TIPO = 'S'");
    dados->Commit();
    // Loading again replaces the earlier list. With nothing to offer, the preselected code is 0,
    // which Abrir refuses like any code outside the list.
    EXPECT_EQ(a.CarregarCaixas(), 0);
    EXPECT_TRUE(a.Caixas().empty());
}

TEST_F(Abertura, FloatGoesToTheLedgerAndLeavesTheGeneralCash)
{
    // A step of 0 reads the generator without advancing it. Firebird generators live outside
    // transactions and do not go back on rollback, so the expected shift is taken relative to this
    // value and not as a fixed number.
    const int antes = dados->Valor("SELECT GEN_ID(GEN_LOTE_CAIXA, 0) FROM RDB$DATABASE").toInt();
    TAberturaCaixa a(*dados);
    a.CarregarCaixas();
    ASSERT_EQ(a.Abrir(5, "150,50"), R::Aberto);
    const int lote = antes + 1;
    EXPECT_EQ(dados->Lote, lote);
    EXPECT_EQ(dados->idCaixa, 5);
    EXPECT_EQ(dados->vConta, "CAIXA 02");
    // Success is silent: messages are recorded for refusals and failures.
    EXPECT_TRUE(dialogos->registros.isEmpty());

    QSqlQuery c = dados->Executa("SELECT SITUACAO, LOTE, ID_USUARIO, DATA_ABERTURA FROM CONTAS WHERE CODIGO = 5");
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toString().trimmed(), "A");
    EXPECT_EQ(c.value(1).toInt(), lote);
    EXPECT_EQ(c.value(2).toInt(), 7);
    EXPECT_EQ(c.value(3).toDate(), QDate(2026, 3, 20));

    QSqlQuery m = dados->Executa("SELECT ID_CONTA_CAIXA, ID_USUARIO, HISTORICO, DATA, HORA, ENTRADA, SAIDA, FKVENDA, "
                                 "LOTE FROM CONTAS_MOVIMENTO");
    // The query has no WHERE, so this next() and the failing one at the end together prove that
    // exactly one ledger row exists.
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).toInt(), 5);
    EXPECT_EQ(m.value(1).toInt(), 7);
    // The trailing space is part of the stored text.
    EXPECT_EQ(m.value(2).toString(), "ABERTURA DE CAIXA ");
    EXPECT_EQ(m.value(3).toDate(), QDate(2026, 3, 20));
    EXPECT_EQ(m.value(4).toTime(), QTime(10, 0));
    EXPECT_EQ(Currency::fromVariant(m.value(5)), Dinheiro("150.50"));
    EXPECT_EQ(Currency::fromVariant(m.value(6)), Currency());
    EXPECT_EQ(m.value(7).toInt(), 0);
    EXPECT_EQ(m.value(8).toInt(), lote);
    EXPECT_FALSE(m.next());

    QSqlQuery x = dados->Executa("SELECT EMPRESA, EMISSAO, DOC, HISTORICO, ENTRADA, SAIDA, FKPLANO, FKCONTA, FPG, "
                                 "FKVENDA, TRANSFERENCIA, TIPO_MOVIMENTO, ID_USUARIO, HORA_EMISSAO FROM CAIXA");
    ASSERT_TRUE(x.next());
    EXPECT_EQ(x.value(0).toInt(), 1);
    EXPECT_EQ(x.value(1).toDate(), QDate(2026, 3, 20));
    EXPECT_EQ(x.value(2).toString(), "ABRE");
    EXPECT_EQ(x.value(3).toString(), "ABERTURA DE CAIXA -CAIXA 02");
    EXPECT_EQ(Currency::fromVariant(x.value(4)), Currency());
    // The float is one transfer seen from two sides: 150.50 is ENTRADA in the register's ledger
    // and SAIDA here in the general cash.
    EXPECT_EQ(Currency::fromVariant(x.value(5)), Dinheiro("150.50"));
    EXPECT_EQ(x.value(6).toInt(), 30);
    EXPECT_EQ(x.value(7).toInt(), 1);
    EXPECT_EQ(x.value(8).toInt(), 1); // the first cash method
    EXPECT_EQ(x.value(9).toInt(), 0);
    EXPECT_EQ(x.value(10).toInt(), 0);
    EXPECT_EQ(x.value(11).toString(), "VA");
    EXPECT_EQ(x.value(12).toInt(), 7);
    EXPECT_EQ(x.value(13).toTime(), QTime(10, 0));
    EXPECT_FALSE(x.next());

    // Finds the open register from the database by the session's operator, so it must agree with
    // the account and shift that Abrir has just stored.
    const std::optional<TCaixaAberto> aberto = TAberturaCaixa::CaixaDoOperador(*dados);
    ASSERT_TRUE(aberto);
    EXPECT_EQ(aberto->conta, 5);
    EXPECT_EQ(aberto->lote, lote);
    // A later opening takes the next shift number, never one already used.
    TAberturaCaixa b(*dados);
    b.CarregarCaixas();
    // Operator 7 still has register 5 open at this point; Abrir does not refuse a second register
    // to the same user.
    ASSERT_EQ(b.Abrir(4, "0"), R::Aberto);
    EXPECT_EQ(dados->Lote, lote + 1);
}

TEST_F(Abertura, ZeroBlankOrUnreadableFloatWritesTheLedgerRowOnly)
{
    // All of these count as a float of zero, the negative one included: the register opens, the
    // ledger row carries 0 and the cash book gets nothing.
    for (const char* valor : {"0,00", "", "   ", "abc", "-5"}) {
        SCOPED_TRACE(valor);
        dados->Executa("DELETE FROM CONTAS_MOVIMENTO");
        // Every pass opens register 4 again, so it is closed first. Left open by the previous
        // pass, it would drop out of the list and be refused.
        dados->Executa("UPDATE CONTAS SET SITUACAO = 'F', ID_USUARIO = NULL WHERE CODIGO = 4");
        dados->Commit();
        TAberturaCaixa a(*dados);
        a.CarregarCaixas();
        ASSERT_EQ(a.Abrir(4, valor), R::Aberto);
        EXPECT_EQ(Linhas("CONTAS_MOVIMENTO"), 1);
        EXPECT_EQ(Currency::fromVariant(dados->Valor("SELECT ENTRADA FROM CONTAS_MOVIMENTO")), Currency());
        EXPECT_EQ(Linhas("CAIXA"), 0);
    }
    // The point is a thousands separator and the comma the decimal mark, so "1.234,5" becomes
    // 1234.50.
    EXPECT_EQ(TAberturaCaixa::LerValor("1.234,5"), Dinheiro("1234.50"));
}

TEST_F(Abertura, MissingPlanWithAFloatIsRefusedBeforeAnythingIsWritten)
{
    // The first pass leaves the company's plan NULL, the second names code 999; both end in the
    // same message.
    for (const QVariant& plano : {QVariant(QMetaType(QMetaType::Int)), QVariant(999)}) {
        DefineEmpresa("ID_PLANO_ABERTURA", plano);
        dialogos->registros.clear();
        TAberturaCaixa a(*dados);
        a.CarregarCaixas();
        EXPECT_EQ(a.Abrir(4, "100,00"), R::Falhou);
        ASSERT_EQ(dialogos->registros.size(), 1);
        EXPECT_EQ(dialogos->registros[0].texto, "Erro ao abrir caixa!\rPlano de contas não foi encontrado!");
        NadaGravado();
    }
    // Without a float the plan is not needed.
    TAberturaCaixa a(*dados);
    a.CarregarCaixas();
    // ID_PLANO_ABERTURA still holds 999 from the last pass, yet the opening succeeds because a
    // float of 0 writes no cash-book row.
    EXPECT_EQ(a.Abrir(4, "0"), R::Aberto);
    EXPECT_EQ(Linhas("CAIXA"), 0);
}

TEST_F(Abertura, ARegisterNotInTheListIsRefused)
{
    TAberturaCaixa a(*dados);
    a.CarregarCaixas();
    // 0 is what an empty list preselects, 2 is the bank account and 77 is not in the list. The
    // answer is Recusado, not Falhou.
    for (int conta : {0, 2, 77}) {
        dialogos->registros.clear();
        EXPECT_EQ(a.Abrir(conta, "10"), R::Recusado);
        ASSERT_EQ(dialogos->registros.size(), 1);
        EXPECT_EQ(dialogos->registros[0].texto, "Selecione um caixa valido!");
    }
    NadaGravado();
}

TEST_F(Abertura, RegisterTakenSinceTheListWasReadIsToldAndTheListRefreshed)
{
    TAberturaCaixa a(*dados);
    a.CarregarCaixas();
    {
        // The other terminal commits after the list was read, so register 4 is still in the list
        // held by a. Abrir passes the list check and learns of the change from the database.
        std::unique_ptr<TDados> outro = OutraConexao();
        outro->Executa("UPDATE CONTAS SET SITUACAO = 'A', ID_USUARIO = 9, LOTE = 99 WHERE CODIGO = 4");
        outro->Commit();
    }
    EXPECT_EQ(a.Abrir(4, "50"), R::Indisponivel);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto,
              "Este caixa NAO esta mais disponivel (acabou de ser aberto em outro terminal).\r\nEscolha outro caixa.");
    // The test does not call CarregarCaixas again, so it was Abrir that reloaded the list.
    EXPECT_EQ(Codigos(a), std::vector<int>{5});
    EXPECT_EQ(Linhas("CONTAS_MOVIMENTO"), 0);
    EXPECT_EQ(Linhas("CAIXA"), 0);
    // The losing claim must not overwrite the user who holds the register.
    EXPECT_EQ(dados->Valor("SELECT ID_USUARIO FROM CONTAS WHERE CODIGO = 4").toInt(), 9);
}

TEST_F(Abertura, ARowHeldByAnotherTerminalEndsAfterTheLockTimeOut)
{
    const int anterior = firebird::EsperaTrava();
    firebird::DefinirEsperaTrava(1);
    TAberturaCaixa a(*dados);
    a.CarregarCaixas();
    std::unique_ptr<TDados> outro = OutraConexao();
    ASSERT_TRUE(outro->Conexao().transaction());
    // Setting a column to itself changes no data, but the uncommitted update still makes other
    // writers of this row wait until the transaction ends.
    outro->Executa("UPDATE CONTAS SET DESCRICAO = DESCRICAO WHERE CODIGO = 4");
    const R r = a.Abrir(4, "50");
    // The row is released and the wait restored before the result is checked, so a failed check
    // below leaves neither behind for later tests.
    outro->Rollback();
    firebird::DefinirEsperaTrava(anterior);
    // A lock that times out gives Falhou; Indisponivel is for a register that another terminal has
    // already committed as open.
    EXPECT_EQ(r, R::Falhou);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_TRUE(dialogos->registros[0].texto.startsWith("Erro ao abrir caixa!\rOutro terminal está usando"))
        << dialogos->registros[0].texto.toStdString();
    NadaGravado();
    // Once the other terminal let it go the register opens.
    EXPECT_EQ(a.Abrir(4, "50"), R::Aberto);
}

TEST_F(Abertura, AFailureAfterTheClaimLeavesTheRegisterClosedAndNoRows)
{
    // The division by zero makes the cash-book insert fail. The float of 80,00 matters: with zero
    // no CAIXA row is written and the trigger would never fire.
    dados->Executa("CREATE TRIGGER TRG_TESTE_FALHA_CAIXA FOR CAIXA BEFORE INSERT AS BEGIN NEW.ENTRADA = 1 / 0; END");
    dados->Commit();
    TAberturaCaixa a(*dados);
    a.CarregarCaixas();
    EXPECT_EQ(a.Abrir(4, "80,00"), R::Falhou);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_TRUE(dialogos->registros[0].texto.startsWith("Erro ao abrir caixa!\r"));
    NadaGravado();
    // Empty and not 'F': the rollback brings back the state from before the claim.
    EXPECT_TRUE(Situacao(4).isEmpty());
    EXPECT_FALSE(TAberturaCaixa::CaixaDoOperador(*dados));
}

// --- Two terminals, two processes --------------------------------------------------------------

// One terminal: reads the list, says "pronto", waits for a byte, opens register <conta> with float
// <valor> as user <usuario>; prints the result, the messages and the list afterwards.
const bool g_filhoAbre = testsupport::RegistrarFilho(QStringLiteral("abre-caixa"), [](const QStringList& a) {
    // A child process shares no memory with the fixture, so it installs its own fixed clock and
    // dialog script. The arguments are the database, the register, the float and the user, in that
    // order.
    TServico<TAmbiente>::Instalar(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 20), QTime(10, 0))));
    auto roteiro = std::make_unique<ServicoDialogoRoteiro>();
    // Taken before the move, because the service owns the object afterwards and the recorded
    // messages are read through this pointer at the end.
    ServicoDialogoRoteiro* dialogos = roteiro.get();
    ServicoDialogo::Instalar(std::move(roteiro));
    QString erro;
    std::unique_ptr<TDados> conexao = testsupport::ConectarBanco(a.value(0), &erro);
    if (!conexao) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 2;
    }
    TDados& d = *conexao;
    d.idEmpresa = 1;
    d.idUsuario = a.value(3).toInt();
    d.AbreEmpresa();
    TAberturaCaixa abertura(d);
    abertura.CarregarCaixas();
    std::printf("pronto\n");
    // Output to a pipe is buffered, so without the flush the parent would wait for "pronto" while
    // the child waits for its byte.
    std::fflush(stdout);
    char c = 0;
    // The wait comes after the list is loaded, so both terminals go on with a list that still
    // offers register 4. Exit code 3 means the input closed without a byte, 2 that the connection
    // failed.
    if (std::fread(&c, 1, 1, stdin) != 1) return 3;
    const R r = abertura.Abrir(a.value(1).toInt(), a.value(2));
    QStringList lista;
    for (const TItemLookup& i : abertura.Caixas()) lista << QString::number(i.codigo);
    std::printf("resultado %d\n", int(r));
    // Line breaks inside a message are escaped so that it stays on one output line, which the
    // parent searches as text.
    for (const auto& reg : dialogos->registros)
        std::printf("mensagem %s\n", qPrintable(QString(reg.texto)
                                                    .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
                                                    .replace(QLatin1Char('\n'), QStringLiteral("\\n"))));
    std::printf("lista %s\n", qPrintable(lista.join(QLatin1Char(','))));
    std::fflush(stdout);
    return 0;
});

TEST_F(Abertura, TwoProcessesOpeningOneRegisterAtOnceOneWins)
{
    struct Terminal
    {
        QProcess p;
        // Output can arrive in pieces, so it is collected here across the start and the end of the
        // process.
        QByteArray saida;
    } t[2];
    for (int i = 0; i < 2; ++i) {
        // Runs this same test program in its child role. The users are 7 for the first terminal
        // and 11 for the second, which later tells who won.
        t[i].p.start(QCoreApplication::applicationFilePath(),
                     testsupport::ArgumentosFilho(
                         QStringLiteral("abre-caixa"),
                         {arquivo, QStringLiteral("4"), QStringLiteral("75,00"), QString::number(7 + 4 * i)}));
        ASSERT_TRUE(t[i].p.waitForStarted(30000));
        while (!t[i].saida.contains("pronto") && t[i].p.waitForReadyRead(60000))
            t[i].saida += t[i].p.readAllStandardOutput();
        ASSERT_TRUE(t[i].saida.contains("pronto")) << t[i].p.readAllStandardError().toStdString();
    }
    // Neither child is released until both have reported ready; releasing one inside the start
    // loop would let it finish before the other had read its list.
    for (auto& x : t) x.p.write("x");
    for (auto& x : t) {
        ASSERT_TRUE(x.p.waitForFinished(120000));
        EXPECT_EQ(x.p.exitCode(), 0) << x.p.readAllStandardError().toStdString();
        x.saida += x.p.readAllStandardOutput();
    }
    const QByteArray aberto = "resultado " + QByteArray::number(int(R::Aberto));
    const QByteArray perdeu = "resultado " + QByteArray::number(int(R::Indisponivel));
    // Either terminal may win. If neither did, index 1 is taken and the ASSERT below fails,
    // printing both outputs.
    const int vencedor = t[0].saida.contains(aberto) ? 0 : 1;
    const QByteArray& v = t[vencedor].saida;
    const QByteArray& p = t[1 - vencedor].saida;
    ASSERT_TRUE(v.contains(aberto)) << v.toStdString() << "\n" << p.toStdString();
    EXPECT_TRUE(p.contains(perdeu)) << p.toStdString();
    EXPECT_TRUE(p.contains("mensagem Este caixa NAO esta mais disponivel (acabou de ser aberto em outro terminal)."
                           "\\r\\nEscolha outro caixa."))
        << p.toStdString();
    // The newline matters: it rules out a longer list that merely begins with 5.
    EXPECT_TRUE(p.contains("lista 5\n")) << p.toStdString();
    EXPECT_FALSE(v.contains("mensagem")) << v.toStdString();

    EXPECT_EQ(Linhas("CONTAS_MOVIMENTO"), 1);
    EXPECT_EQ(Linhas("CAIXA"), 1);
    // The register and its ledger row must name the same winner: 7 when vencedor is 0, 11 when it
    // is 1.
    EXPECT_EQ(dados->Valor("SELECT ID_USUARIO FROM CONTAS WHERE CODIGO = 4").toInt(), 7 + 4 * vencedor);
    EXPECT_EQ(dados->Valor("SELECT ID_USUARIO FROM CONTAS_MOVIMENTO").toInt(), 7 + 4 * vencedor);
    EXPECT_EQ(dados->Valor("SELECT LOTE FROM CONTAS_MOVIMENTO").toInt(),
              dados->Valor("SELECT LOTE FROM CONTAS WHERE CODIGO = 4").toInt());
}

} // namespace
