// The SuperTEF windows against the local service on the test's clock: the payment window from the
// terminal choice to its final panel (time-out, cancellation, re-read, a lost create answer, a
// failure of the wait), the picker, the pictures, and the transactions screen.
#include "NuvemFixture.h"

#include "common/ui/RegistroTelas.h"
#include "common/ui/TelaRegistrada.h"
#include "payments/supertef/dados/ConsultaSuperTEF.h"
#include "payments/supertef/telas/FrmConsultaTransacoesSuperTEF.h"
#include "payments/supertef/telas/FrmSuperTEF.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace {

Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

class NuvemTelas : public LojaNuvem
{
protected:
    void SetUp() override
    {
        LojaNuvem::SetUp();
        janelasTroca.emplace(testsupport::InstalarJanelas(janelas));
        DefinirDMSuperTEF(dm.get());
    }
    void TearDown() override
    {
        DefinirDMSuperTEF(nullptr);
        janelasTroca.reset();
        LojaNuvem::TearDown();
    }
    // One payment through the window; its result, the final text in `final`.
    int pagar(const TClienteTEF& c, qint64& id, QString* final = nullptr, int timeout = 180)
    {
        TfrmSuperTEF f(*dm);
        const int r = f.ExecutarTransacao(c, QStringLiteral("CONSUMIDOR FINAL - []"), C("100.00"), 2, 3, 3, id,
                                          QStringLiteral("Venda Cod. [60]"),
                                          QStringLiteral("VENDA GERADA NO TARNELO-Tarnelo"), timeout);
        if (final) *final = f.lblMsgOperador->text();
        EXPECT_EQ(f.lblMsgOperador->text(), f.MensagemFinal);
        EXPECT_EQ(f.lblMsgCliente->text(), f.MensagemFinal);
        EXPECT_EQ(f.pbProgresso->value(), 100);
        return r;
    }
    // The client with its first terminal only.
    TClienteTEF umTerminal()
    {
        TClienteTEF c = cliente();
        c.POS.resize(1);
        return c;
    }
    std::optional<TServico<ServicoJanelas>::Troca> janelasTroca;
    testsupport::JanelasRoteiro* janelas = nullptr;
};

TEST_F(NuvemTelas, SemTerminalNadaEPedido)
{
    TClienteTEF c = cliente();
    c.POS.clear();
    const size_t antes = fake.pedidos().size();
    qint64 id = 0;
    QString final;
    EXPECT_EQ(pagar(c, id, &final), 5);
    EXPECT_EQ(final, QStringLiteral("NENHUM POS DISPONÍVEL"));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(fake.pedidos().size(), antes);
    EXPECT_EQ(espera->pausas, (QList<int>{100, 3000}));
}

TEST_F(NuvemTelas, EscolhaDoTerminal)
{
    const TClienteTEF c = cliente(); // two terminals: the picker
    // Esc (or closing) cancels.
    janelas->Ao<TfrmSelecaoPOS>([](TfrmSelecaoPOS& s) {
        EXPECT_EQ(s.lvPOS->count(), 2);
        EXPECT_EQ(s.lblCliente->text(), "[ LOJA DEMONSTRACAO LTDA ]");
        EXPECT_EQ(s.lblValor->text(), "R$ 100,00");
        EXPECT_EQ(s.lblTipo->text(), QStringLiteral("Crédito"));
        EXPECT_FALSE(s.btnConfirmar->isEnabled());
        s.btnConfirmarClick(); // without a choice: asked to choose, stays open
        return int(QDialog::Rejected);
    });
    qint64 id = 0;
    QString final;
    EXPECT_EQ(pagar(c, id, &final), 5);
    EXPECT_EQ(final, QStringLiteral("OPERAÇÃO CANCELADA"));
    EXPECT_EQ(id, -1);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, "Por favor, selecione um terminal (POS).");
    EXPECT_TRUE(fake.pedidos("POST", "pagamentos").empty());
    EXPECT_EQ(espera->pausas.last(), 2000);

    // The second terminal, inactive, chosen: the payment goes to it.
    janelas->Ao<TfrmSelecaoPOS>([](TfrmSelecaoPOS& s) {
        s.lvPOS->setCurrentRow(1);
        EXPECT_TRUE(s.btnConfirmar->isEnabled());
        s.btnConfirmarClick();
        return s.result();
    });
    EXPECT_EQ(pagar(c, id), 4);
    const auto p = fake.pagamentos();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].order["pos_id"], 32);
}

TEST_F(NuvemTelas, UmTerminalEAcompanhaAte4)
{
    fake.roteiro({1, 1, 4});
    qint64 id = 0;
    QString final;
    EXPECT_EQ(pagar(umTerminal(), id, &final), 4);
    EXPECT_EQ(final, "PAGAMENTO APROVADO");
    EXPECT_EQ(id, fake.pagamentos().front().id);
    EXPECT_EQ(fake.pedidos("GET", "pagamentos").size(), 3u);
    EXPECT_EQ(espera->pausas, (QList<int>{100, 4000, 4000, 3000}));
    EXPECT_TRUE(janelas->exibidas.isEmpty()); // one terminal: no picker
}

TEST_F(NuvemTelas, TempoEsgotadoCancelaUmaVezEReleia)
{
    struct Caso
    {
        bool pagarAoCancelar;
        int timeout;
        int resultado;
        const char* final;
    };
    const Caso casos[] = {{false, 180, 5, "TEMPO ESGOTADO"}, {true, 20, 4, "PAGAMENTO APROVADO"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.final);
        fake.pagarAoCancelar = c.pagarAoCancelar;
        fake.roteiro({1});
        const int cancelamentos = fake.cancelamentos();
        const QDateTime inicio = relogio->Agora();
        qint64 id = 0;
        QString final;
        EXPECT_EQ(pagar(umTerminal(), id, &final, c.timeout), c.resultado);
        EXPECT_EQ(final, QString::fromLatin1(c.final));
        EXPECT_EQ(fake.cancelamentos(), cancelamentos + 1);
        EXPECT_EQ(id, fake.pagamentos().back().id); // the id stays with the caller
        // The cancellation came once more than the time-out had passed (the final 3 s pause after it).
        EXPECT_GE(inicio.secsTo(relogio->Agora()) - 3, c.timeout + 1);
        EXPECT_LT(inicio.secsTo(relogio->Agora()) - 3, c.timeout + 8);
    }
}

TEST_F(NuvemTelas, OPagamentoDesconhecidoE999)
{
    fake.roteiro({1});
    const TClienteTEF c = umTerminal();
    // Created, then forgotten by the service.
    const qint64 proximo = 7001;
    fake.responderPagamento(
        proximo,
        nlohmann::ordered_json{
            {"errors", nlohmann::ordered_json::array({nlohmann::ordered_json::array({"Pagamento nao encontrado"})})}});
    qint64 id = 0;
    QString final;
    EXPECT_EQ(pagar(c, id, &final), 999);
    EXPECT_EQ(final, "PAGAMENTO NAO ENCONTRADO");
}

TEST_F(NuvemTelas, RespostaDaCriacaoPerdidaEncontraESegue)
{
    fake.perderCriacao = "derrubar";
    fake.roteiro({1, 4});
    qint64 id = 0;
    QString final;
    EXPECT_EQ(pagar(umTerminal(), id, &final), 4);
    EXPECT_EQ(final, "PAGAMENTO APROVADO");
    ASSERT_EQ(fake.pagamentos().size(), 1u);
    EXPECT_EQ(id, fake.pagamentos().front().id);
    EXPECT_EQ(fake.pedidos("POST", "pagamentos").size(), 1u); // no second charge
}

TEST_F(NuvemTelas, FalhaNaEsperaTerminaComoTempoEsgotado)
{
    fake.roteiro({1});
    fake.statusInvalido = 2; // the reading in the wait, and again after the cancellation
    qint64 id = 0;
    QString final;
    EXPECT_EQ(pagar(umTerminal(), id, &final), 5);
    EXPECT_EQ(final, "FALHA NA CONSULTA DO PAGAMENTO");
    EXPECT_EQ(fake.cancelamentos(), 1);
    EXPECT_GT(id, 0);

    // Paid meanwhile: the re-read after the cancellation approves it.
    fake.roteiro({1});
    fake.pagarAoCancelar = true;
    fake.statusInvalido = 1;
    EXPECT_EQ(pagar(umTerminal(), id, &final), 4);
    EXPECT_EQ(final, "PAGAMENTO APROVADO");
}

TEST(NuvemTelasImagens, PorTipo)
{
    struct Caso
    {
        const char* tipo;
        const char* arquivo;
    };
    const Caso casos[] = {{"CRÉDITO", "credit.png"}, {"DÉBITO", "debit.png"}, {"PIX", "pix.png"}, {"NÃO DEFINIDO", ""}};
    for (const Caso& c : casos) {
        QString arquivo;
        const QImage img = TfrmSuperTEF::ImagemDoTipo(QString::fromUtf8(c.tipo), &arquivo);
        EXPECT_EQ(arquivo, QString::fromLatin1(c.arquivo)) << c.tipo;
        EXPECT_EQ(img.isNull(), *c.arquivo == 0) << c.tipo;
    }
}

TEST_F(NuvemTelas, PreparaValorETipo)
{
    TfrmSuperTEF f(*dm);
    f.Preparar(C("150.75"), TextoTipoPagamentoSuperTEF(3));
    EXPECT_EQ(f.lblValorDisplay->text(), "R$ 150,75");
    EXPECT_EQ(f.lblTipoPagamento->text(), "PIX");
    EXPECT_EQ(f.ArquivoImagem, "pix.png");
    f.Preparar(C("1234.5"), TextoTipoPagamentoSuperTEF(2));
    EXPECT_EQ(f.lblValorDisplay->text(), "R$ 1.234,50");
    EXPECT_EQ(f.lblTipoPagamento->text(), QStringLiteral("CRÉDITO"));
    EXPECT_EQ(f.ArquivoImagem, "credit.png");
}

// The transactions screen: rows of the period, filters ignoring case, details from the service.
TEST_F(NuvemTelas, ConsultaDeTransacoes)
{
    cliente();
    TPedidoPagamentoNuvem p;
    p.posId = 31;
    p.tipo = 2;
    p.parcelas = 1;
    p.valor = C("42.00");
    p.referencia = "Venda Cod. [60]";
    const qint64 id = dm->AddPagamento_RetornaID(p);
    const int linha = vendaComLinha(60, 2, "C", "42.00");
    ASSERT_TRUE(dm->SalvarDadosTEF(id, 60, linha));
    dados->Executa("UPDATE VENDAS_FPG SET TEF_STATUS = 'PAGO' WHERE CODIGO = ?", {linha});
    // A row whose date is the zero date never falls in a usual period.
    const int zero = vendaComLinha(61, 2, "C", "9.00");
    dados->Executa("UPDATE VENDAS_FPG SET FEZ_TEF = 'S', CODIGOPAGAMENTO = 5, TEF_STATUS = 'Pago', "
                   "DT_TEF = '1899-12-30 00:00:00' WHERE CODIGO = ?",
                   {zero});
    dados->Commit();

    TfrmConsultaTransacoesSuperTEF f;
    f.show(); // the start: this month, "Todas", "Todos", with synchronisation
    EXPECT_EQ(f.edtDataInicial->text(), "01/03/2025");
    EXPECT_EQ(f.edtDataFinal->text(), "04/03/2025");
    EXPECT_EQ(f.cbBandeira->count(), 2); // "Todas" and VISA
    EXPECT_EQ(f.cbStatus->count(), 6);
    for (const auto& r : dialogos->registros) ADD_FAILURE() << r.texto.toStdString();
    ASSERT_EQ(f.grdTransacoes->rowCount(), 1);
    EXPECT_EQ(f.grdTransacoes->item(0, 3)->text(), "42,00");
    EXPECT_EQ(f.grdTransacoes->item(0, 5)->text(), "Credito");
    EXPECT_EQ(f.grdTransacoes->item(0, 6)->text(), "Pago"); // the synchronisation brought the service's text
    const QString memo = f.memDetalhes->toPlainText();
    EXPECT_TRUE(memo.contains("Valor: R$ 42,00")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("Detalhes sincronizados do SuperTEF"));
    EXPECT_TRUE(memo.contains("Order ID: Venda Cod. [60]"));
    EXPECT_TRUE(memo.contains("Criado em: 2025-03-04T10:20:30.000000Z"));

    // "Pago" matches in any letter case; another brand lists nothing.
    dados->Executa("UPDATE VENDAS_FPG SET TEF_STATUS = 'pAgO' WHERE CODIGO = ?", {linha});
    dados->Commit();
    f.cbStatus->setCurrentText("Pago");
    f.btnFiltrarClick();
    EXPECT_EQ(f.grdTransacoes->rowCount(), 1);
    f.cbStatus->setCurrentText("Recusado");
    f.btnFiltrarClick();
    EXPECT_EQ(f.grdTransacoes->rowCount(), 0);
    EXPECT_EQ(f.memDetalhes->toPlainText(), "Selecione uma transacao para visualizar os detalhes.");

    // A start after the end stops the loading before any synchronisation.
    const size_t antes = fake.pedidos().size();
    f.edtDataInicial->setText("05/03/2025");
    dialogos->registros.clear();
    f.btnAtualizarClick();
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].texto, QStringLiteral("A data final deve ser maior ou igual à data inicial."));
    EXPECT_EQ(fake.pedidos().size(), antes);
    f.edtDataInicial->setText("31/02/2025");
    f.btnFiltrarClick();
    EXPECT_EQ(dialogos->registros.last().texto, "Informe uma data inicial valida.");

    // A failed synchronisation is a warning; the stored rows are still listed.
    f.edtDataInicial->setText("01/03/2025");
    f.cbStatus->setCurrentIndex(0);
    fake.erros5xx = 1;
    f.btnAtualizarClick();
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith("Nao foi possivel sincronizar com o SuperTEF agora.\n"));
    EXPECT_EQ(f.grdTransacoes->rowCount(), 1);
}

TEST_F(NuvemTelas, ConsultaSemConfiguracaoAvisaOMotivo)
{
    configurar(QString(), QString(), QString());
    TfrmConsultaTransacoesSuperTEF f;
    f.show();
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_TRUE(dialogos->registros.last().texto.startsWith("Configuracao do SuperTEF incompleta."))
        << dialogos->registros.last().texto.toStdString();
    EXPECT_TRUE(fake.pedidos().empty());
}

} // namespace
