// Supply and withdrawal of an open register: the balance check, the checks in order, the ledger row
// and its cash-book counterpart in one transaction, the supervisor and the audit of a withdrawal,
// and the slip printed on the test printer.
#include "backoffice/finance/turno/SuprimentoSangria.h"
#include "devices/impressora/PosTags.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/financeiro/LojaTurno.h"

#include <QDir>
#include <QFile>

namespace {

using R = TSuprimentoSangria::TResultado;
using D = TSuprimentoSangria::TDestino;

// The directory macro is joined to "/" by literal concatenation, so it must expand to a string
// literal.
QString golden(const char* nome)
{
    return QStringLiteral(FISC_GOLDENS_TURNO "/") + QString::fromLatin1(nome);
}

// Every test starts with operator 7 on register 4, in shift 40, with a float of 100.00. Novo
// builds a movement as the dialog would fill it, Gravar checks and records it, and the tests then
// read back the ledger, the cash book and the audit. Answers to the print question have to be
// queued in dialogos before Gravar is called, while aprovar decides what the supervisor says.
class SupSangria : public financeiroteste::LojaTurno
{
protected:
    void SetUp() override
    {
        LojaTurno::SetUp();
        // A fatal failure in the base SetUp returns just from that function, so without this check
        // the shift would be opened on a shop that was not set up.
        if (HasFatalFailure()) return;
        TurnoAberto(4, 40, "100.00");
    }
    // A movement typed in the dialog; `imprimir` answers "Deseja imprimir comprovante?".
    std::unique_ptr<TSuprimentoSangria> Novo(const char* vTipo, const char* historico, const char* valor, int plano,
                                             D destino = D::CaixaGeral)
    {
        auto m = std::make_unique<TSuprimentoSangria>(*dados, QString::fromLatin1(vTipo));
        // Preparar runs first so that the values assigned below replace its defaults. A null
        // historico keeps the default, which for a supply ends up as "SUPRIMENTO DE CAIXA".
        m->Preparar();
        if (historico) m->historico = QString::fromUtf8(historico);
        m->valor = Dinheiro(valor);
        m->plano = plano;
        m->destino = destino;
        // The lambda reads aprovar at the moment of the question, so a test can change the answer
        // between two calls on the same movement. Approval leaves supervisor 8 in the session, and
        // the audit row is expected to name that user.
        m->AutorizarSupervisor = [this] {
            ++autorizacoes;
            if (!aprovar) return false;
            dados->vAutorizar = true;
            dados->idSupervisorAutorizou = 8;
            return true;
        };
        return m;
    }
    // 0 answers No and 1 answers Yes.
    void NaoImprimir() { dialogos->respostas << 0; }
    QString Ultima() const { return dialogos->registros.isEmpty() ? QString() : dialogos->registros.last().texto; }
    int Movimentos()
    {
        // The opening float is a row without a sale too, so a fresh shift already counts 1 and
        // each recorded movement adds one.
        return Contar("SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE LOTE = 40 AND FKVENDA = 0 AND ID_USUARIO = 7");
    }
    int Lancamentos() { return Contar("SELECT COUNT(*) FROM CAIXA"); }

    int autorizacoes = 0;
    bool aprovar = true;
};

// The register's cash: float 100 and a cash sale of 50 make 150; card takings, a card receivable,
// another shift and another operator do not count; a receivable received in cash does.
TEST_F(SupSangria, WithdrawalIsCheckedAgainstTheCashInTheRegister)
{
    Venda(1001, 4, 40, {{1, "50.00"}, {2, "30.00"}});
    Recebimento(40, 2, "20.00");
    Movimento(4, 41, 7, 0, "500.00", "0");
    Movimento(4, 40, 9, 0, "500.00", "0");
    Recebimento(41, 1, "70.00");
    // Kept for the whole test: SaldoCaixa gives 150.00 now and 25.00 at the end, so it works from
    // current rows and not from a balance read once.
    TSuprimentoSangria consulta(*dados, "1");
    EXPECT_EQ(consulta.SaldoCaixa(), Dinheiro("150.00"));

    struct Caso
    {
        const char* valor;
        bool aceito;
    };
    // The order of the cases matters. 150.01 is one cent too much, 150.00 empties the register
    // exactly and is allowed, and after that even 0.01 is refused.
    for (const Caso& c : {Caso{"150.01", false}, Caso{"150.00", true}, Caso{"0.01", false}}) {
        SCOPED_TRACE(c.valor);
        dialogos->registros.clear();
        NaoImprimir();
        auto m = Novo("1", "TROCO PARA O COFRE", c.valor, 31);
        EXPECT_EQ(m->Gravar(), c.aceito ? R::Gravado : R::Recusado);
        if (!c.aceito) {
            EXPECT_EQ(m->foco, TSuprimentoSangria::TCampo::Valor);
            // The expected balance depends on whether the withdrawal has happened: with one row in
            // the ledger it is still 150.00, with two it is 0.00.
            EXPECT_EQ(Ultima(),
                      QStringLiteral("Saldo do caixa insuficiente!\rSaldo:") + (Movimentos() == 1 ? "150.00" : "0.00"));
        }
    }
    EXPECT_EQ(Movimentos(), 2); // the float and the one withdrawal

    // A receivable received in cash at the register raises it.
    Recebimento(40, 1, "25.00");
    // 150.00 less the withdrawal of 150.00 leaves 0, plus the 25.00 just received.
    EXPECT_EQ(consulta.SaldoCaixa(), Dinheiro("25.00"));
}

TEST_F(SupSangria, ChecksInOrderLeaveNothingWritten)
{
    struct Caso
    {
        const char* vTipo;
        const char* historico;
        const char* valor;
        int plano;
        const char* mensagem;
        TSuprimentoSangria::TCampo foco;
    };
    using F = TSuprimentoSangria::TCampo;
    // Each row has a single fault, so message and focus point to one check. Blanks count as an
    // empty history and a negative amount as no amount. A supply with a null history passes that
    // check on its default text, while one cleared to "" does not.
    const Caso casos[] = {
        {"1", "  ", "10.00", 31, "Informe o HISTÓRICO!", F::Historico},
        {"1", "TROCO", "10.00", 0, "Selecione Tipo de Conta!", F::Plano},
        {"1", "TROCO", "0", 31, "Informe o VALOR!", F::Valor},
        {"1", "TROCO", "-5.00", 31, "Informe o VALOR!", F::Valor},
        {"2", nullptr, "0", 32, "Informe o VALOR!", F::Valor},
        {"2", "", "10.00", 32, "Informe o HISTÓRICO!", F::Historico},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        dialogos->registros.clear();
        auto m = Novo(c.vTipo, c.historico, c.valor, c.plano);
        EXPECT_EQ(m->Gravar(), R::Recusado);
        ASSERT_EQ(dialogos->registros.size(), 1);
        EXPECT_EQ(Ultima(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(m->foco, c.foco);
    }
    // The one row is the float from SetUp.
    EXPECT_EQ(Movimentos(), 1);
    EXPECT_EQ(Lancamentos(), 0);
    // The field checks come before the supervisor is asked, so nobody is called for an incomplete
    // movement.
    EXPECT_EQ(autorizacoes, 0);
}

// Where the money goes: the ledger row, and on the general cash the counterpart's side by kind
// and destination.
TEST_F(SupSangria, CounterpartDirectionBySupplyAndDestination)
{
    struct Caso
    {
        const char* vTipo;
        D destino;
        const char* doc;
        bool entraNoGeral;
    };
    // A withdrawal is SAIDA in the register in both cases, but the general cash receives the 12.30
    // only for CaixaGeral; for Retirada it is SAIDA there as well. A supply is ENTRADA in the
    // register and SAIDA in the general cash.
    const Caso casos[] = {
        {"1", D::CaixaGeral, "RET.", true},
        {"1", D::Retirada, "RET.", false},
        {"2", D::CaixaGeral, "SUP.", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.doc + std::to_string(int(c.destino)));
        NaoImprimir();
        dados->eSupervisor = true;
        auto m = Novo(c.vTipo, c.vTipo[0] == '2' ? nullptr : "pagamento do gás", "12.30", 31, c.destino);
        ASSERT_EQ(m->Gravar(), R::Gravado) << Ultima().toStdString();
        const bool sangria = c.vTipo[0] == '1';
        // Gravar leaves the keys of the two rows in codigoMovimento and codigoCaixa, so each pass
        // reads its own rows although earlier ones remain.
        QSqlQuery l = dados->Executa("SELECT ID_CONTA_CAIXA, ID_USUARIO, LOTE, HISTORICO, ENTRADA, SAIDA, FKVENDA, "
                                     "DATA, HORA FROM CONTAS_MOVIMENTO WHERE CODIGO = ?",
                                     {m->codigoMovimento});
        ASSERT_TRUE(l.next());
        EXPECT_EQ(l.value(0).toInt(), 4);
        EXPECT_EQ(l.value(1).toInt(), 7);
        EXPECT_EQ(l.value(2).toInt(), 40);
        // The history was typed in lower case and is stored in capitals, accented letters
        // included.
        EXPECT_EQ(l.value(3).toString(), sangria ? "PAGAMENTO DO GÁS" : "SUPRIMENTO DE CAIXA");
        EXPECT_EQ(Currency::fromVariant(l.value(4)), sangria ? Currency() : Dinheiro("12.30"));
        EXPECT_EQ(Currency::fromVariant(l.value(5)), sangria ? Dinheiro("12.30") : Currency());
        EXPECT_EQ(l.value(6).toInt(), 0);
        EXPECT_EQ(l.value(7).toDate(), QDate(2026, 3, 20));
        QSqlQuery x =
            dados->Executa("SELECT DOC, HISTORICO, ENTRADA, SAIDA, FKCONTA, FKPLANO, TIPO_MOVIMENTO, FPG, "
                           "FKVENDA, TRANSFERENCIA, EMPRESA, ID_USUARIO, DT_CADASTRO FROM CAIXA WHERE CODIGO = ?",
                           {m->codigoCaixa});
        ASSERT_TRUE(x.next());
        // DOC ties the cash-book row to its ledger row: movement 12 as a withdrawal would read
        // "RET.12".
        EXPECT_EQ(x.value(0).toString(), QString::fromLatin1(c.doc) + QString::number(m->codigoMovimento));
        EXPECT_EQ(x.value(1).toString(), l.value(3).toString());
        EXPECT_EQ(Currency::fromVariant(x.value(2)), c.entraNoGeral ? Dinheiro("12.30") : Currency());
        EXPECT_EQ(Currency::fromVariant(x.value(3)), c.entraNoGeral ? Currency() : Dinheiro("12.30"));
        EXPECT_EQ(x.value(4).toInt(), 1);
        EXPECT_EQ(x.value(5).toInt(), 31);
        EXPECT_EQ(x.value(6).toString(), "VA");
        EXPECT_EQ(x.value(7).toInt(), 1);
        EXPECT_EQ(x.value(8).toInt(), 0);
        EXPECT_EQ(x.value(9).toInt(), 0);
        EXPECT_EQ(x.value(10).toInt(), 1);
        EXPECT_EQ(x.value(11).toInt(), 7);
        EXPECT_EQ(x.value(12).toDate(), QDate(2026, 3, 20));
    }
    // No audit for a supply.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO WHERE EVENTO = 'SANGRIA'"), 2);
}

TEST_F(SupSangria, WithdrawalAsksTheSupervisorAndAuditsWhoApproved)
{
    // Refused: nothing written, the dialog stays.
    aprovar = false;
    auto m = Novo("1", "COFRE", "40.00", 31);
    EXPECT_EQ(m->Gravar(), R::Recusado);
    EXPECT_EQ(autorizacoes, 1);
    EXPECT_EQ(Movimentos(), 1);
    EXPECT_EQ(Lancamentos(), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO"), 0);

    aprovar = true;
    NaoImprimir();
    // The same object is saved again after the refusal, so a refusal must keep what was typed.
    EXPECT_EQ(m->Gravar(), R::Gravado);
    EXPECT_EQ(autorizacoes, 2);
    // A supervisor at the register is both operator and supervisor, and is not asked.
    dados->eSupervisor = true;
    NaoImprimir();
    auto s = Novo("1", "DEPOSITO", "10.00", 31);
    EXPECT_EQ(s->Gravar(), R::Gravado);
    EXPECT_EQ(autorizacoes, 2);

    QSqlQuery a = dados->Executa("SELECT ID_OPERADOR, ID_SUPERVISOR, FK_LOTE, MOTIVO, VLR_SUBTOTAL, VLR_TOTAL, "
                                 "VLR_GAVETA FROM AUDITORIA_TARNELO WHERE EVENTO = 'SANGRIA' ORDER BY CODIGO");
    ASSERT_TRUE(a.next());
    EXPECT_EQ(a.value(0).toInt(), 7);
    EXPECT_EQ(a.value(1).toInt(), 8);
    EXPECT_EQ(a.value(2).toInt(), 40);
    EXPECT_EQ(a.value(3).toString(), "COFRE");
    // The subtotal, the total and the drawer amount all carry the value withdrawn.
    for (int i : {4, 5, 6}) EXPECT_EQ(Currency::fromVariant(a.value(i)), Dinheiro("40.00"));
    ASSERT_TRUE(a.next());
    EXPECT_EQ(a.value(0).toInt(), 7);
    // The earlier approval had put 8 in the session; this row must show 7, so an old approval does
    // not carry over to a withdrawal the supervisor makes alone.
    EXPECT_EQ(a.value(1).toInt(), 7);
    EXPECT_EQ(a.value(3).toString(), "DEPOSITO");
    EXPECT_FALSE(a.next());
}

TEST_F(SupSangria, AFailedWriteLeavesNeitherRowAndSaysSo)
{
    dados->eSupervisor = true;
    // Makes the cash-book insert fail with a division by zero, to show that the ledger row does
    // not survive without its counterpart.
    dados->Executa("CREATE TRIGGER TRG_TESTE_FALHA_CAIXA FOR CAIXA BEFORE INSERT AS BEGIN NEW.ENTRADA = 1 / 0; END");
    dados->Commit();
    auto m = Novo("2", nullptr, "30.00", 32);
    EXPECT_EQ(m->Gravar(), R::Falhou);
    EXPECT_TRUE(Ultima().startsWith("O movimento não foi gravado; nada foi lançado no caixa.\r"))
        << Ultima().toStdString();
    EXPECT_EQ(Movimentos(), 1);
    EXPECT_EQ(Lancamentos(), 0);
    // The trigger is removed so that the second attempt can fail for one reason alone, the plan.
    dados->Executa("DROP TRIGGER TRG_TESTE_FALHA_CAIXA");
    dados->Commit();

    // A chart entry removed since the list was read.
    dados->Executa("DELETE FROM PLANO WHERE CODIGO = 32");
    dados->Commit();
    dialogos->registros.clear();
    // The movement still holds plan 32, chosen before the deletion, so Gravar has to look the plan
    // up again when it saves.
    EXPECT_EQ(m->Gravar(), R::Falhou);
    EXPECT_TRUE(Ultima().endsWith("Plano de contas não foi encontrado!")) << Ultima().toStdString();
    EXPECT_EQ(Movimentos(), 1);
    EXPECT_EQ(Lancamentos(), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO"), 0);
}

// --- The slip -----------------------------------------------------------------------------------

class Comprovante : public SupSangria
{
protected:
    void SetUp() override
    {
        SupSangria::SetUp();
        if (HasFatalFailure()) return;
        // Points this computer's terminal row at the test printer. The address is available
        // because members are constructed before SetUp runs.
        dados->Executa("UPDATE VENDAS_TERMINAIS SET PORTA = ?, LINHAS_ENTRE_CUPOM = '0' WHERE NOME = ?",
                       {impressora.endereco(), TDados::Getcomputer()});
        dados->Commit();
        PastaDoPrograma();
    }
    QString Arquivo() const
    {
        // Withdrawals use this file name too. A file that cannot be opened gives an empty string,
        // which then shows up as a difference from the golden text.
        QFile f(QDir(dados->PastaExe()).filePath("Suprimento.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    testsupport::ImpressoraTcp impressora;
};

TEST_F(Comprovante, WithdrawalSlipReachesThePrinterAsTheGoldenText)
{
    dados->eSupervisor = true;
    dialogos->respostas << 1; // "Deseja imprimir comprovante?": Sim
    auto m = Novo("1", "RETIRADA <B> P/ BANCO", "1234.50", 31, D::Retirada);
    // The float of 100.00 would not cover 1234.50, so it is raised to 5000. Doing this after Novo
    // works because the balance check in Gravar sees the new amount.
    dados->Executa("UPDATE CONTAS_MOVIMENTO SET ENTRADA = 5000 WHERE LOTE = 40");
    dados->Commit();
    ASSERT_EQ(m->Gravar(), R::Gravado) << Ultima().toStdString();
    EXPECT_EQ(dialogos->registros.last().texto, "Deseja imprimir comprovante?");
    EXPECT_EQ(dialogos->registros.last().titulo, "Confirmação");
    // The tagged text kept beside the program, the typed "<" escaped.
    const QString texto = Arquivo();
    // The typed "<" is swapped for a reserved character so that "<B>" is not taken for a slip tag;
    // the ">" can stay, as it opens nothing.
    EXPECT_TRUE(
        texto.contains(QStringLiteral("<n>Ref.....:RETIRADA ") + QChar(PosTags::kMenorReservado) + "B> P/ BANCO</n>"));
    testsupport::compararGolden(texto.toUtf8(), golden("Suprimento_sangria.txt"));
    // What the printer received (text protocol: the tags printed as the driver lays them out).
    testsupport::compararGolden(impressora.capturado(), golden("Suprimento_sangria_bobina.txt"));
}

TEST_F(Comprovante, SupplySlipAndAPrinterErrorKeepsTheMovement)
{
    dados->eSupervisor = true;
    dialogos->respostas << 1;
    auto m = Novo("2", nullptr, "75.00", 32);
    ASSERT_EQ(m->Gravar(), R::Gravado);
    // Compared before the second movement below, which prints under the same file name.
    testsupport::compararGolden(Arquivo().toUtf8(), golden("Suprimento_suprimento.txt"));

    // The printer's port refuses the connection: the movement stays recorded, nothing more is said.
    dados->Executa("UPDATE VENDAS_TERMINAIS SET PORTA = '127.0.0.1:1' WHERE NOME = ?", {TDados::Getcomputer()});
    dados->Commit();
    dialogos->registros.clear();
    dialogos->respostas << 1;
    auto s = Novo("1", "COFRE", "10.00", 31);
    // Printing comes after the movement is recorded, so a failed print still returns Gravado.
    EXPECT_EQ(s->Gravar(), R::Gravado);
    EXPECT_EQ(dialogos->registros.size(), 1); // the question only
    // The float, the supply of 75.00 and the withdrawal of 10.00. The cash book has two rows
    // because the float from SetUp has none there.
    EXPECT_EQ(Movimentos(), 3);
    EXPECT_EQ(Lancamentos(), 2);
}

} // namespace
