// "Conciliação Financeira (ECONF)" offscreen: the rows of the period (newest first) and of the
// chosen status with their event names; the cancellation refused for a row that is not a
// registered reconciliation, asked before it goes, and told as a failure when it cannot; a resend
// told as sent only for a registered row, and as a failure when the engine could not send (the
// row then "ERRO").
#include "backoffice/finance/econf/telas/FrmConcFinanceira.h"
#include "common/base/Ambiente.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/econf/DmECONF.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/LojaNFCeTeste.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Fixture with five reconciliation rows around a fixed day, chosen so that the tests cover a
// registered, a rejected, an old, a cancellation and a protocol-less one.
class FrmConcFinanceiraTest : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The fixed clock goes in before the module is built, because the screen's default period
        // and the age of the rows both count from `agora`.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(agora, QStringLiteral("CAIXA01")));
        testsupport::CriarLojaNFCe(*dados);
        modulo = std::make_unique<TDmECONF>(*dados, nullptr, pasta.path());
        // No authority answers here: every send fails in the engine.
        modulo->PrepararMotor = [this](TFiscNFeServicos& m) {
            // Points at a file this fixture never creates, so the engine finds no service to call;
            // the short timeout limits the wait if it tries.
            m.Configuracoes().Arquivos().SetIniServicos(pasta.filePath("nenhum.ini"));
            m.Configuracoes().WebServices().SetTimeOut(1000);
        };
        // Arguments are code, sale, status, event type, days back and protocol. Row 3, 40 days
        // old, falls outside the default period. Row 4 is a second event of sale 100, and row 5 is
        // registered but has no protocol.
        linha(1, 100, "REGISTRADO", "110750", 0, "135110000000001");
        linha(2, 101, "REJEITADO", "110750", 1, "");
        linha(3, 102, "REGISTRADO", "110750", 40, "135110000000002");
        linha(4, 100, "REJEITADO", "110751", 2, "");
        linha(5, 103, "REGISTRADO", "110750", 0, "");
    }
    void TearDown() override
    {
        // Released first, since the module works on the fixture's database, which the base closes
        // last.
        modulo.reset();
        ambiente.reset();
        BancoTeste::TearDown();
    }
    void linha(int codigo, int venda, const char* status, const char* tipo, int diasAtras, const char* protocolo)
    {
        // The prefix has 31 digits, the sale takes 3 and the suffix 10, giving the 44 of an access
        // key. Sales must stay below 1000 to keep that length. Rows of the same sale, such as 1
        // and 4, share a key.
        const QString chave = QStringLiteral("2326061122233300018165001000000") +
                              QStringLiteral("%1").arg(venda, 3, 10, QLatin1Char('0')) + QStringLiteral("1234567890");
        // The status code follows the text: 135 for REGISTRADO and 236 for anything else. The
        // message carries the row's code, so a test can tell which row a grid line came from.
        dados->Executa("INSERT INTO CONC_FINANCEIRA (CODIGO, FK_VENDA, CHAVE_NFE, N_SEQ_EVENTO, TP_EVENTO, STATUS, "
                       "COD_STATUS, PROTOCOLO, MENSAGEM, DT_EVENTO) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
                       {codigo, venda, chave, tipo, status, QString::fromLatin1(status) == "REGISTRADO" ? 135 : 236,
                        protocolo, QStringLiteral("motivo %1").arg(codigo), agora.addDays(-diasAtras)});
        dados->Commit();
    }
    // Sale `venda` with a bound card line and its receipt's key.
    void vendaComCartao(int venda)
    {
        dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO) VALUES (?, 1, 'F')", {venda});
        dados->Executa("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR, TP_INTEGRA) "
                       "VALUES (?, ?, 2, 'C', 10, '2')",
                       {venda, venda});
        // The receipt takes its key from the reconciliation rows, so `linha` must have run for
        // this sale. ROWS 1 is needed because sale 100 has two rows, and a subquery used as a
        // value may return just one.
        dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, MODELO, SERIE, FK_VENDA, FKEMPRESA, SITUACAO, CHAVE) "
                       "VALUES (?, ?, '65', '1', ?, 1, 'T', (SELECT CHAVE_NFE FROM CONC_FINANCEIRA WHERE FK_VENDA = ? "
                       "ROWS 1))",
                       {venda, venda, venda, venda});
        dados->Commit();
    }
    QStringList coluna(const TfrmConcFinanceira& f, int c)
    {
        QStringList r;
        // Every listed cell must hold an item, as its text is read without a null check.
        for (int i = 0; i < f.DBGrid1->rowCount(); ++i) r << f.DBGrid1->item(i, c)->text();
        return r;
    }
    QString status(int codigo)
    {
        // Read from the table, so it shows what was stored even if the grid has not been reloaded.
        return dados->Valor("SELECT STATUS FROM CONC_FINANCEIRA WHERE CODIGO = ?", {codigo}).toString().trimmed();
    }
    void escolher(TfrmConcFinanceira& f, int codigo)
    {
        // Relies on the grid showing the lines in the same order as Linhas(). A code that is not
        // listed, such as 3, leaves the selection as it was.
        const auto& l = f.Conc().Linhas();
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i].codigo == codigo) f.DBGrid1->setCurrentCell(int(i), 0);
    }

    // Initialized with the object, so it already has its value when SetUp builds the clock and
    // dates the rows.
    QDateTime agora = QDateTime(QDate(2026, 6, 10), QTime(10, 0));
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDmECONF> modulo;
};

TEST_F(FrmConcFinanceiraTest, ListsThePeriodAndStatus)
{
    TfrmConcFinanceira f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Conciliação Financeira (ECONF)"));
    EXPECT_EQ(f.cbStatus->currentText(), "Todos");
    // The order is by descending code: rows 5, 4, 2 and 1. The dates would give another one, as
    // row 4 is two days old and row 1 is from today. Row 3 is outside the period.
    EXPECT_EQ(coluna(f, 1), (QStringList{"103", "100", "101", "100"}));
    // The name comes from the event type: 110751, used by row 4 alone, is the cancellation.
    EXPECT_EQ(coluna(f, 2), (QStringList{"ECONF", "Cancelamento ECONF", "ECONF", "ECONF"}));
    EXPECT_EQ(f.DBGrid1->horizontalHeaderItem(3)->text(), QString::fromUtf8("Situação"));
    EXPECT_EQ(f.DBGrid1->horizontalHeaderItem(8)->text(), "Seq.");
    f.cbStatus->setCurrentText("REJEITADO");
    // The test applies the new status with the refresh button; rows 4 and 2 remain, as their
    // messages confirm.
    f.btnAtualizar->click();
    EXPECT_EQ(coluna(f, 1), (QStringList{"100", "101"}));
    EXPECT_EQ(coluna(f, 5), (QStringList{"motivo 4", "motivo 2"}));
}

TEST_F(FrmConcFinanceiraTest, CancelRefusedAskedAndFailed)
{
    TfrmConcFinanceira f(*dados);
    f.show();
    const QString titulo = QString::fromUtf8("Conciliação Financeira (ECONF)");
    // A rejected reconciliation and a rejected cancellation. One message in all means the refusal
    // comes before the question.
    for (int codigo : {2, 4}) {
        dialogos->registros.clear();
        escolher(f, codigo);
        f.btnCancelar->click();
        ASSERT_EQ(dialogos->registros.size(), 1);
        EXPECT_EQ(dialogos->registros[0].texto, "So e possivel cancelar um ECONF com status REGISTRADO.");
    }
    // No: nothing goes.
    dialogos->registros.clear();
    // 0 answers No, so the question is the single message and the row keeps its status.
    dialogos->respostas = {0};
    escolher(f, 1);
    f.btnCancelar->click();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "Cancelar o ECONF selecionado?");
    EXPECT_EQ(dialogos->registros[0].titulo, titulo);
    EXPECT_EQ(status(1), "REGISTRADO");
    // A registration without protocol cannot be cancelled.
    dialogos->registros.clear();
    dialogos->respostas = {1};
    escolher(f, 5);
    f.btnCancelar->click();
    // The answer is Yes this time, so there are two messages: the question, then the failure. The
    // missing protocol is found after confirming, and the row stays registered.
    ASSERT_EQ(dialogos->registros.size(), 2);
    EXPECT_EQ(dialogos->registros[1].texto, "Falha ao cancelar:  ECONF original sem protocolo - nada a cancelar.");
    EXPECT_EQ(status(5), "REGISTRADO");
}

TEST_F(FrmConcFinanceiraTest, ResendToldAsSentOnlyWhenRegistered)
{
    // Rows 1 and 2 belong to these sales. Each needs its card line and receipt before a resend is
    // tried.
    vendaComCartao(100);
    vendaComCartao(101);
    TfrmConcFinanceira f(*dados);
    f.show();
    escolher(f, 1);
    f.btnReenviar->click();
    ASSERT_EQ(dialogos->registros.size(), 1);
    // Row 1 is already registered, so the answer is a success even though the engine here cannot
    // send anything.
    EXPECT_EQ(dialogos->registros[0].texto, "ECONF enviado. ECONF ja registrado para esta nota");

    // The engine cannot send: the row is "ERRO" and the screen tells a failure.
    dialogos->registros.clear();
    escolher(f, 2);
    f.btnReenviar->click();
    ASSERT_EQ(dialogos->registros.size(), 1);
    // Only the start is compared, since the rest is the engine's own error text.
    EXPECT_TRUE(dialogos->registros[0].texto.startsWith("Falha no ECONF: ")) << dialogos->registros[0].texto.toStdString();
    EXPECT_EQ(status(2), "ERRO");
    // `linha` stored 236 here; the failed attempt overwrites it with 0, so the old rejection code
    // does not stay beside "ERRO".
    EXPECT_EQ(dados->Valor("SELECT COD_STATUS FROM CONC_FINANCEIRA WHERE CODIGO = 2").toInt(), 0);
    // Column 3 is the status; finding "ERRO" there shows that the grid was reloaded after the
    // attempt.
    EXPECT_TRUE(coluna(f, 3).contains("ERRO"));
}

} // namespace
