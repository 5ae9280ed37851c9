// The return windows offscreen: the entry form's finalisation (identification forced by the
// destination, the cash refund's supervisor, the receipt with the balance after the credit, the
// PIX hint), the list's reversal under the supervisor and its rights, the reports window, the
// credit statement and the person list's F7.
#include "DevolucaoTeste.h"

#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/vendas/telas/FrmCadDevolucao.h"
#include "backoffice/vendas/telas/FrmCreditoCliente.h"
#include "backoffice/vendas/telas/FrmDevolucao.h"
#include "backoffice/vendas/telas/FrmRelDevolucao.h"
#include "common/base/Servico.h"
#include "common/base/ServicoDialogo.h"
#include "common/relatorios/RelatorioHtml.h"
#include "common/ui/VisualizadorHtml.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>

using namespace devolucaoteste;

namespace {

// Answers by the start of the text; every other dialog takes its default (Yes / OK).
class Dialogos : public ServicoDialogoRoteiro
{
public:
    QVector<QPair<QString, int>> porTexto;
    int Perguntar(TTipoDialogo tipo, const QString& titulo, const QString& texto, const QStringList& botoes,
                  const QStringList& detalhes, const QString& rodape, int padrao) override
    {
        registros.append({tipo, titulo, texto, botoes, detalhes, rodape, padrao});
        for (const auto& p : porTexto)
            if (texto.startsWith(p.first)) return p.second;
        return padrao;
    }
    bool Mostrou(const QString& inicio) const
    {
        for (const auto& r : registros)
            if (r.texto.startsWith(inicio)) return true;
        return false;
    }
};

// The report viewer: keeps the pages it was asked to show.
class VisualizadorTeste : public IVisualizadorHtml
{
public:
    QStringList arquivos;
    void Mostrar(TDados&, const QString& arquivo, const QString&) override { arquivos << arquivo; }
};

QString ler(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class TelasDevolucao : public DevolucaoTeste
{
public:
    Dialogos* dialogos = nullptr;
    std::unique_ptr<ServicoDialogo> dialogoAntes;
    VisualizadorTeste* visualizador = nullptr;
    std::unique_ptr<IVisualizadorHtml> visualizadorAntes;
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;

    void SetUp() override
    {
        DevolucaoTeste::SetUp();
        dialogos = new Dialogos;
        dialogoAntes = ServicoDialogo::Instalar(std::unique_ptr<ServicoDialogo>(dialogos));
        visualizador = new VisualizadorTeste;
        visualizadorAntes = TServico<IVisualizadorHtml>::Instalar(std::unique_ptr<IVisualizadorHtml>(visualizador));
        auto j = std::make_unique<testsupport::JanelasRoteiro>();
        janelas = j.get();
        trocaJanelas.emplace(std::move(j));
        dados->eSupervisor = false;
    }
    void TearDown() override
    {
        trocaJanelas.reset();
        TServico<IVisualizadorHtml>::Instalar(std::move(visualizadorAntes));
        ServicoDialogo::Instalar(std::move(dialogoAntes));
        DevolucaoTeste::TearDown();
    }
    // A new return of sale `v` with every item returned in full, destination `tipo`.
    void preparar(TfrmCadDevolucao& f, int v, const QString& tipo)
    {
        ASSERT_TRUE(f.Preparar(0, TModoCadDevolucao::Novo));
        f.edtVenda->setText(QString::number(v));
        f.btnImportaClick();
        ASSERT_GT(f.DBGrid1->rowCount(), 0);
        for (int r = 0; r < f.DBGrid1->rowCount(); ++r)
            f.DBGrid1->item(r, 5)->setText(f.DBGrid1->item(r, 4)->text());
        f.cbTipo->setCurrentIndex(f.cbTipo->findText(tipo));
    }
    QString situacao(int codigo) { return texto("SELECT SITUACAO FROM DEVOLUCAO_MASTER WHERE CODIGO = ?", {codigo}); }
};

} // namespace

// "GERA CREDITO" of the default consumer: the identification is asked; cancelled, the return stays
// open; with a customer the controller finalises and the receipt shows the balance after the credit.
TEST_F(TelasDevolucao, GeraCreditoDoConsumidorPedeIdentificacao)
{
    credito(20, "G", "5", 900);
    venda(7, {{100, "2", "10"}}, "20", "0", 1);
    TfrmCadDevolucao f(banco());
    preparar(f, 7, "GERA CREDITO");
    EXPECT_FALSE(f.lblIdentificacao->isHidden());
    EXPECT_EQ(f.lblTotal->text(), "Total da Devolução: R$ 20,00");
    int pedidos = 0;
    f.Identificar = [&](const QString&, int&, QString&) { return ++pedidos, false; };
    f.cxFinalizarClick();
    EXPECT_EQ(pedidos, 1);
    EXPECT_TRUE(dialogos->Mostrou("O destino \"GERA CREDITO\" exige CLIENTE IDENTIFICADO."));
    EXPECT_FALSE(dialogos->Mostrou("Tem certeza que FINALIZAR"));
    EXPECT_EQ(situacao(f.Entrada().Codigo()), "A");

    f.Identificar = [&](const QString&, int& codigo, QString& nome) {
        ++pedidos;
        codigo = 20;
        nome = QStringLiteral("CLIENTE CONTRIBUINTE LTDA");
        return true;
    };
    f.cxFinalizarClick();
    EXPECT_EQ(pedidos, 2);
    EXPECT_EQ(situacao(f.Entrada().Codigo()), "F");
    EXPECT_TRUE(dialogos->Mostrou("Devolução vinculada ao cliente CLIENTE CONTRIBUINTE LTDA."));
    EXPECT_TRUE(dialogos->Mostrou("Devolução finalizada com sucesso!\r\nValor devolvido: R$20,00"));
    ASSERT_EQ(visualizador->arquivos.size(), 1);
    EXPECT_TRUE(ler(visualizador->arquivos[0]).contains("(saldo atual: R$ 25,00)"));
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

// Money destinations that need no customer go on without the identification; the cash refund of a
// clerk asks the supervisor, and a refusal leaves the return open.
TEST_F(TelasDevolucao, DestinosSemIdentificacaoEDinheiroComSupervisor)
{
    struct Caso
    {
        const char* tipo;
        bool supervisor;
        const char* situacao;
        int pedidosSupervisor;
    };
    const Caso casos[] = {
        {"TROCA MERCADORIA", false, "F", 0},
        {"DEVOLVE DINHEIRO", false, "A", 1},
        {"DEVOLVE DINHEIRO", true, "F", 1},
    };
    int v = 7;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + (c.supervisor ? " aprovado" : " recusado"));
        venda(v, {{100, "1", "10"}}, "10", "0", 1);
        TfrmCadDevolucao f(banco());
        preparar(f, v++, QString::fromUtf8(c.tipo));
        int identificacoes = 0, supervisor = 0;
        f.Identificar = [&](const QString&, int&, QString&) { return ++identificacoes, false; };
        f.AutorizarDinheiro = [&] { return ++supervisor, c.supervisor; };
        f.cxFinalizarClick();
        EXPECT_EQ(identificacoes, 0);
        EXPECT_EQ(supervisor, c.pedidosSupervisor);
        EXPECT_EQ(situacao(f.Entrada().Codigo()), c.situacao);
        EXPECT_EQ(f.cxFinalizar->isEnabled(), QString::fromUtf8(c.situacao) == "A");
    }
}

TEST_F(TelasDevolucao, DicaDoPixSoParaPixDinamico)
{
    struct Caso
    {
        const char* nome;
        const char* tipoPagamento;
        const char* codigoPix;
        bool dica;
    };
    const Caso casos[] = {{"pix dinamico", "I", "e2e-123", true}, {"dinheiro", "D", nullptr, false}};
    int v = 7;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        venda(v, {{100, "1", "10"}});
        exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TIPO, CODIGOPAGAMENTOPIX) "
             "VALUES (?, ?, 1, 10, ?, ?)",
             {v, v, c.tipoPagamento, c.codigoPix ? QVariant(c.codigoPix) : QVariant()});
        dados->Commit();
        dialogos->registros.clear();
        TfrmCadDevolucao f(banco());
        preparar(f, v++, QStringLiteral("REEMBOLSO"));
        f.cxFinalizarClick();
        ASSERT_EQ(situacao(f.Entrada().Codigo()), "F");
        EXPECT_EQ(dialogos->Mostrou("Esta venda foi paga com PIX dinâmico."), c.dica);
        if (c.dica)
            EXPECT_EQ(dialogos->registros.last().texto, TEntradaDevolucao::TextoDicaPix(f.Entrada().Codigo()));
    }
}

// Typing over the balance is refused and the stored quantity stays; a blank destination becomes
// "REVENDA"; viewing a finished return edits nothing.
TEST_F(TelasDevolucao, GradeDosItens)
{
    venda(7, {{100, "1.5", "10"}});
    TfrmCadDevolucao f(banco());
    preparar(f, 7, "TROCA MERCADORIA");
    f.DBGrid1->item(0, 5)->setText("2");
    EXPECT_TRUE(dialogos->Mostrou(TEntradaDevolucao::TextoQtdMaior));
    EXPECT_EQ(f.DBGrid1->item(0, 5)->text(), "1,500");
    auto* combo = qobject_cast<QComboBox*>(f.DBGrid1->cellWidget(0, 6));
    ASSERT_TRUE(combo);
    combo->setCurrentText("");
    f.GravarLinha(0);
    EXPECT_EQ(texto("SELECT STATUS_RETORNO FROM DEVOLUCAO_DETALHE WHERE FK_DEVOLUCAO = ?", {f.Entrada().Codigo()}),
              "REVENDA");
    f.cxFinalizarClick();
    ASSERT_EQ(situacao(f.Entrada().Codigo()), "F") << dialogos->registros.last().texto.toStdString();
    TfrmCadDevolucao v(banco());
    ASSERT_TRUE(v.Preparar(f.Entrada().Codigo(), TModoCadDevolucao::Visualizar));
    EXPECT_FALSE(v.cxGravar->isEnabled());
    EXPECT_FALSE(v.cxFinalizar->isEnabled());
    EXPECT_TRUE(v.cxSair->isEnabled());
    EXPECT_EQ(v.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The list: a reversal asks the supervisor; refused, the return stays "F" with every row as it
// was; approved, the controller cancels it and the list shows "C".
TEST_F(TelasDevolucao, EstornoPelaListaPedeSupervisor)
{
    venda(7, {{100, "2", "10"}}, "20");
    devolucao(30, 7, 20, {{1, "2"}});
    ASSERT_EQ(finalizar(30, TDestinoFinanceiroDevolucao::dfTrocaMercadoria), "");
    TfrmDevolucao l(banco());
    l.edtDataIni->setText("01/03/2026");
    l.edtDataFim->setText("31/03/2026");
    l.Filtrar();
    ASSERT_EQ(l.Lista().Linhas().size(), 1);
    l.Posicionar(30);
    const QString antes = fotografia();
    int pedidos = 0;
    l.AutorizarEstorno = [&] { return ++pedidos, false; };
    l.miEstornarDevClick();
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(fotografia(), antes);
    EXPECT_EQ(l.Lista().Linhas().at(0).situacao, "F");
    l.AutorizarEstorno = [&] { return ++pedidos, true; };
    l.miEstornarDevClick();
    EXPECT_EQ(pedidos, 2);
    EXPECT_EQ(l.Lista().Linhas().at(0).situacao, "C");
    EXPECT_TRUE(dialogos->Mostrou("Devolução cancelada/estornada com sucesso!"));
    // The list of finished returns no longer shows it; the total follows the rows shown.
    l.TabSet1->setCurrentIndex(2);
    EXPECT_EQ(l.Lista().Linhas().size(), 0);
    EXPECT_EQ(l.lblTotal->text(), "TOTAL DE DEVOLUÇÕES | 0,00");
}

TEST_F(TelasDevolucao, ListaSemDireitosEscondeNovoEAlterar)
{
    exec("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, FKEMPRESA, DATA, SITUACAO, TOTAL) "
         "VALUES (1, 1, 1, '2026-03-05', 'F', 12.5)");
    exec("INSERT INTO DEVOLUCAO_MASTER (CODIGO, FK_VENDA, FKEMPRESA, DATA, SITUACAO, TOTAL) "
         "VALUES (2, 1, 1, '2026-03-05', 'A', 12.49)");
    dados->Commit();
    TfrmDevolucao l(banco());
    // Without rows in PEMISSOES the user has no rights: F2 and F3 stay hidden, F4 shows.
    EXPECT_TRUE(l.Tela().btnNovo->isHidden());
    EXPECT_TRUE(l.Tela().btnAlterar->isHidden());
    EXPECT_FALSE(l.bbView->isHidden());
    l.edtDataIni->setText("01/03/2026");
    l.edtDataFim->setText("31/03/2026");
    l.Tela().Clicar(6);
    l.Tela().edtLocalizar->setText("12,5");
    l.Filtrar();
    ASSERT_EQ(l.Lista().Linhas().size(), 1);
    EXPECT_EQ(l.Lista().Linhas().at(0).codigo, 1);
    // Printing asks for a finished return.
    l.Tela().edtLocalizar->clear();
    l.Filtrar();
    l.Posicionar(2);
    l.btnVisualizarClick();
    EXPECT_TRUE(dialogos->Mostrou(TListaDevolucoes::TextoSoImprimeFechada));
    // Opening the NF-e of a return without one only tells so.
    l.miAbrirNFeClick();
    EXPECT_TRUE(dialogos->Mostrou(TListaDevolucoes::TextoSemNFe));
}

TEST_F(TelasDevolucao, RelatoriosAbremSoComLinhas)
{
    TfrmRelDevolucao r(banco());
    EXPECT_EQ(r.edtDataIni->text(), "01/03/2026");
    EXPECT_EQ(r.edtDataFim->text(), "10/03/2026");
    r.btnPeriodoClick();
    EXPECT_TRUE(dialogos->Mostrou(TRelatoriosDevolucao::TextoSemPeriodo));
    r.edtDataIni->setText("11/03/2026");
    r.btnTaxaClick();
    EXPECT_TRUE(dialogos->Mostrou(TRelatoriosDevolucao::TextoPeriodoInvalido));
    exec("UPDATE PRODUTO SET ESTOQUE_AVARIADO = 2, PR_CUSTO = 3 WHERE CODIGO = 100");
    dados->Commit();
    r.btnAvariadoClick();
    ASSERT_EQ(visualizador->arquivos.size(), 1);
    EXPECT_TRUE(ler(visualizador->arquivos[0]).contains("Estoque Avariado"));
}

TEST_F(TelasDevolucao, CreditoDoClienteNaTela)
{
    exec("UPDATE PESSOA SET RAZAO = '<script>x</script>' WHERE CODIGO = 20");
    credito(20, "G", "10", 1);
    credito(20, "U", "4", 2);
    credito(22, "G", "3", 3);
    TfrmCreditoCliente c(banco());
    c.setProperty("cliente", 20);
    c.show();
    ASSERT_EQ(c.Saldos().size(), 1);
    EXPECT_FALSE(c.edtFiltro->isEnabled());
    EXPECT_EQ(c.grdSaldos->item(0, 2)->text(), "6,00");
    ASSERT_EQ(c.Extrato().size(), 2);
    EXPECT_EQ(c.grdExtrato->item(0, 3)->text(), "UTILIZADO");
    // A used entry selected: only the message.
    c.grdExtrato->setCurrentCell(0, 0);
    c.btnEstornarClick();
    EXPECT_TRUE(dialogos->Mostrou(TCreditoCliente::TextoSelecioneGerado));
    c.btnImprimirClick();
    ASSERT_EQ(visualizador->arquivos.size(), 1);
    const QString h = ler(visualizador->arquivos[0]);
    EXPECT_TRUE(h.contains("&lt;script&gt;x&lt;/script&gt;"));
    EXPECT_FALSE(h.contains("<script>x"));
    c.close();
}

// The viewer shows the page as text and writes its PDF.
TEST_F(TelasDevolucao, VisualizadorMostraEGravaPdf)
{
    exec("UPDATE PESSOA SET RAZAO = '<b>NEGRITO</b>' WHERE CODIGO = 20");
    credito(20, "G", "10", 1);
    dados->Commit();
    TRelatorioHtml r(banco(), {});
    TCreditoCliente(banco()).MontarComprovante(r, 20);
    const QString arquivo = r.GerarArquivo();
    ASSERT_FALSE(arquivo.isEmpty());
    TfrmVisualizadorHtml v(banco(), arquivo, r.Titulo());
    EXPECT_TRUE(v.txtRelatorio->toPlainText().contains("Cliente: <b>NEGRITO</b> (cód. 20)"));
    const QString pdf = pasta.filePath("comprovante.pdf");
    EXPECT_TRUE(v.GerarPdf(pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
}
