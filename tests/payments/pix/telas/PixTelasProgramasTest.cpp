// PIX through the programs' own windows: the sale screen's cancellation (F6) offering the refund
// of the sale's PIX, and the back office's menu opening the reconciliation screen.
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "common/ui/Supervisor.h"
#include "common/ui/TDI.h"
#include "payments/pix/telas/FrmPixConciliacao.h"
#include "payments/pix/telas/PixCaixa.h"
#include "common/dados/AuditoriaEstorno.h"
#include "pos/audit/AuditoriaTarnelo.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "pos/sale/telas/FechaVenda.h"
#include "pos/sale/telas/FrmTarnelo.h"
#include "pos/sale/telas/MotivoAuditoria.h"
#include "tests/payments/pix/telas/LojaPix.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// LojaPix with the sale screen: an operator (not a supervisor) with register 1 open, the
// supervisor CHEFE (password 1234), one product, and the PIX refund offer installed on the screen
// as the point of sale installs it, with the real supervisor dialog.
class PixNaTelaDeVenda : public LojaPix
{
protected:
    void SetUp() override
    {
        LojaPix::SetUp();
        exec(
            "UPDATE EMPRESA SET CAIXA_RAPIDO = 'N', CHECA_ESTOQUE_FISCAL = 'S', BLOQUEAR_ESTOQUE_NEGATIVO = 'N', "
            "DESCONTO_PROD_PROMO = 'N', DESCONTO_ITEM_TARNELO = 'S', ALTERA_PRECO_ITEM_TARNELO = 'S', EXCLUI_TARNELO = 'S', "
            "DESCONTO_MAXIMO = 0, RESTAURANTE_AGRUPAR_ITENS = 'S' WHERE CODIGO = 1");
        exec(
            "INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO, MODELO_BALANCA, PREFIXO_BALANCA) "
            "VALUES (1, 1, 0, 3, '2')");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO, SUPERVISOR) VALUES (1, 'CAIXA', 'S', 'N')");
        exec(
            "INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO, SUPERVISOR, SENHA, ECAIXA) VALUES (2, 'CHEFE', 'S', 'S', ?, 'C')",
            {TDados::ProtegeSenha("1234")});
        exec("INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA, EMPRESA) VALUES ('CAIXA01', 'S', 1)");
        exec("INSERT INTO CONTAS (CODIGO, DESCRICAO, EMPRESA, SITUACAO, ATIVO, TIPO, ID_USUARIO, LOTE, DATA_ABERTURA) "
             "VALUES (1, 'CAIXA 1', 1, 'A', 'S', 'C', 1, 7, '2026-03-10')");
        exec(
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, QTD_ATUAL, QTD_FISCAL, CODBARRA, UNIDADE, GRADE, SERIAL, "
            "COMPOSICAO, FABRICADO, QTD_ATACADO, PRECO_ATACADO, DESCONTO, SERVICO, PRECO_VARIAVEL, PR_CUSTO, E_MEDIO) "
            "VALUES (1, 'ARROZ 5KG', 1, 'S', 15, 100, 0, '7891234567895', 'UN', 'N', 'N', 'N', 'N', 0, 0, 0, 'N', 'N', 1, 1)");
        dados->AbreEmpresa();
        dados->idUsuario = 1;
        dados->vUsuario = QStringLiteral("CAIXA");
        dados->eSupervisor = false;
        // The screen's own supervisor step of the cancellation (approver 2).
        trocaAcesso.emplace(testsupport::InstalarAcesso(acessoTela));
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        janelas->Ao<TfrmMotivoAuditoria>([](TfrmMotivoAuditoria& dlg) {
            dlg.cbMotivo->setCurrentIndex(0);
            return int(QDialog::Accepted);
        });
        InstalarAuditoriaTarnelo();
        // PIX as the point of sale registers it (RegistrarPix(true)), on this test's module.
        meios.emplace(std::make_shared<TMeioPagamentoPix>(true, dm.get()));
    }
    void TearDown() override
    {
        tela.reset();
        meios.reset();
        trocaJanelas.reset();
        trocaAcesso.reset();
        TServico<TAuditoriaEstorno>::Instalar(nullptr);
        EncerrarAuditoriaTarnelo();
        LojaPix::TearDown();
    }

    void tecla(QWidget* alvo, int key)
    {
        if (alvo) alvo->setFocus();
        QApplication::processEvents();
        QWidget* destino = QApplication::focusWidget() ? QApplication::focusWidget() : (alvo ? alvo : tela.get());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(destino, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(destino, &release);
        QApplication::processEvents();
    }

    std::unique_ptr<TFrmTarnelo> tela;
    testsupport::AcessoRoteiro* acessoTela = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    std::optional<TRegistroMeiosPagamento::Troca> meios;
};

TEST_F(PixNaTelaDeVenda, F6OfereceDevolucaoDosPixPagosComSupervisorECadaUmSegueSeuDesfecho)
{
    tela = std::make_unique<TFrmTarnelo>(*dados);
    tela->show();
    tela->activateWindow();
    QApplication::processEvents();
    tela->EdtProdutoP->setFocus();
    tela->EdtProdutoP->setText("7891234567895");
    tecla(tela->EdtProdutoP, Qt::Key_Return);
    tecla(nullptr, Qt::Key_Return);
    tecla(nullptr, Qt::Key_Return);
    const int v = tela->Venda().vendaAtual;
    ASSERT_GT(v, 0);
    ASSERT_EQ(valor("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v}).toInt(), 1);

    // One charge received at the counter, one still "ATIVA" here but paid at the provider meanwhile.
    const int pago = cobranca(v, "10.00");
    const std::string e2ePago = paga(pago);
    QString txAtiva;
    const int ativa = cobranca(v, "5.00", &txAtiva);
    const std::string e2eAtiva = fake.pagar(txAtiva.toStdString());

    // The real supervisor dialog, answered by CHEFE.
    int pedidosSupervisor = 0;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TFrmSupervisor*>(w); d && d->isVisible()) {
                ++pedidosSupervisor;
                d->cbUsuario->setCurrentIndex(d->cbUsuario->findText("CHEFE"));
                d->Edit2->setText("1234");
                d->BitBtn1Click();
            }
    });
    t.start(10);
    dialogos->respostas = {1, 1}; // cancel the sale, then refund the PIX
    tecla(tela->EdtProdutoP, Qt::Key_F6);
    t.stop();

    QStringList textos;
    for (const auto& r : dialogos->registros) textos << r.texto;
    EXPECT_EQ(acessoTela->autorizacoes, 1);
    EXPECT_EQ(pedidosSupervisor, 1) << textos.join(" | ").toStdString();
    EXPECT_EQ(texto("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}), "C");
    const QString oferta =
        QStringLiteral("A venda %1 possui R$ 15,00 recebido(s) via PIX.\nDeseja DEVOLVER o(s) PIX ao pagador agora?\n"
                       "(Tambem pode ser feito depois em Financeiro > PIX - Conciliacao e Devolucao)")
            .arg(v);
    EXPECT_TRUE(textos.contains(oferta)) << textos.join(" | ").toStdString();
    ASSERT_FALSE(textos.isEmpty());
    EXPECT_EQ(textos.last(), "2 devolucao(oes) solicitada(s)");
    EXPECT_EQ(texto("SELECT E2EID FROM PIX WHERE CODIGO = ?", {ativa}), QString::fromStdString(e2eAtiva));
    for (int c : {pago, ativa}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {c}), "DEVOLUCAO_SOLICITADA");
        EXPECT_EQ(texto("SELECT ID_DEVOLUCAO FROM PIX WHERE CODIGO = ?", {c}), QStringLiteral("DEV%1").arg(c));
    }
    EXPECT_EQ(pedidos("PUT", "/api/pix/"), 2);

    // The provider answered "EM_PROCESSAMENTO"; later one refund is carried out and one is not.
    fake.definirStatusDevolucao(e2ePago, QStringLiteral("DEV%1").arg(pago).toStdString(), "DEVOLVIDO");
    fake.definirStatusDevolucao(e2eAtiva, QStringLiteral("DEV%1").arg(ativa).toStdString(), "NAO_REALIZADO");
    TfrmPixConciliacao conciliacao(*dados, *dm);
    conciliacao.FormShow();
    dialogos->registros.clear();
    dialogos->respostas = {QVariant(), 0}; // the summary; no second refund offer now
    conciliacao.btnConsultarPSPClick();
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_TRUE(dialogos->registros[0].texto.contains("1 devolucao(oes) concluida(s), 1 nao realizada(s)"))
        << dialogos->registros[0].texto.toStdString();
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {pago}), "DEVOLVIDA");
    EXPECT_EQ(texto("SELECT STATUS FROM PIX WHERE CODIGO = ?", {ativa}), "CONCLUIDA");
}

// The back office's main window: the menu item opened twice keeps one tab, the same screen.
class PixNoMenuPrincipal : public LojaPix
{
protected:
    void SetUp() override
    {
        LojaPix::SetUp();
        m_dadosAntes = ::Dados;
        ::Dados = dados.get();
        dados->idUsuario = 1;
        dados->eSupervisor = true;
        TfrmPixConciliacao::Registrar();
    }
    void TearDown() override
    {
        TRegistroTelas::Remover("TfrmPixConciliacao");
        ::Dados = m_dadosAntes;
        LojaPix::TearDown();
    }
    TDados* m_dadosAntes = nullptr;
};

TEST_F(PixNoMenuPrincipal, ConciliacaoAbertaDuasVezesFicaNumaAba)
{
    TfrmPrincipal janela;
    QAction* a = AcaoDoMenu(janela.menuBar(), "MnPixConciliacao");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text().remove(QLatin1Char('&')), QString::fromUtf8("PIX - Conciliação e Devolução"));
    auto telas = [&janela] {
        std::vector<TfrmPixConciliacao*> r;
        if (!janela.TDI()) return r;
        for (int p = 0; p < janela.TDI()->PageControl()->count(); ++p)
            if (auto* f = dynamic_cast<TfrmPixConciliacao*>(janela.TDI()->Formulario(p))) r.push_back(f);
        return r;
    };
    a->trigger();
    QApplication::processEvents();
    const auto primeira = telas();
    ASSERT_EQ(primeira.size(), 1u);
    a->trigger();
    QApplication::processEvents();
    const auto segunda = telas();
    ASSERT_EQ(segunda.size(), 1u);
    EXPECT_EQ(segunda[0], primeira[0]);
    EXPECT_EQ(janela.TDI()->Formulario(janela.TDI()->PageControl()->currentIndex()), primeira[0]);
}

} // namespace
