// The quote list and the quote entry on screen (offscreen): the one tab of the menu entry, the
// search by total, reopening with the supervisor only for finalised quotes and never for imported
// ones, cancelling, viewing read-only, and a quote keyed by barcode and finalised.
#include "backoffice/vendas/telas/FrmCadOrcamento.h"
#include "backoffice/vendas/telas/FrmOrcamento.h"
#include "common/base/ServicoDialogo.h"
#include "common/ui/RegistroTelas.h"
#include "tests/backoffice/vendas/orcamento/OrcamentoTeste.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

class TelasOrcamento : public OrcamentoTeste
{
protected:
    void SetUp() override
    {
        OrcamentoTeste::SetUp();
        Dados = dados.get();
        trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        auto r = std::make_unique<ServicoDialogoRoteiro>();
        dialogos = r.get();
        anterior = ServicoDialogo::Instalar(std::move(r));
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = 'MnOrcamento'").isValid())
            exec("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                 "FROM TELAS), 'MnOrcamento', 'Orçamento', 1, 0, 'S')");
        exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
             "SELECT 1, CODIGO, 'S', 'S', 'S', 'S', 'S' FROM TELAS WHERE TELA = 'MnOrcamento'");
        dados->Commit();
        TfrmOrcamento::Registrar();
    }
    void TearDown() override
    {
        TRegistroTelas::Remover("TfrmOrcamento");
        ServicoDialogo::Instalar(std::move(anterior));
        trocaJanelas.reset();
        trocaAcesso.reset();
        Dados = nullptr;
        OrcamentoTeste::TearDown();
    }
    void orcamento(int codigo, const char* situacao, const char* total, const char* cliente = "MARIA DA SILVA")
    {
        exec("INSERT INTO ORCAMENTO (CODIGO, DATA, SITUACAO, CLIENTE, TOTAL, SUBTOTAL, DESCONTO, FKEMPRESA, FKVENDEDOR) "
             "VALUES (?, ?, ?, ?, ?, ?, 0, 1, 5)",
             {codigo, Hoje(), situacao, cliente, total, total});
        exec("INSERT INTO ORCAMENTO_ITEM (CODIGO, FK_ORCAMENTO, ITEM, FK_PRODUTO, DESCRICAO, QTD, PRECO, TOTAL) "
             "VALUES (?, ?, 1, 10, 'PRODUTO 10', 1, ?, ?)",
             {codigo * 10, codigo, total, total});
        dados->Commit();
    }
    QString situacao(int codigo) { return textoDe("SELECT SITUACAO FROM ORCAMENTO WHERE CODIGO = ?", {codigo}); }
    void escolher(TfrmOrcamento& f, int codigo)
    {
        f.btnAtualizarClick();
        const int pos = f.Lista().Posicao(codigo);
        ASSERT_GE(pos, 0) << codigo;
        f.DBGrid1->setCurrentCell(pos, 0);
    }
    QStringList textos() const
    {
        QStringList r;
        for (const auto& x : dialogos->registros) r << x.texto;
        return r;
    }

    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    ServicoDialogoRoteiro* dialogos = nullptr;
    std::unique_ptr<ServicoDialogo> anterior;
};

TEST_F(TelasOrcamento, OMenuAbreUmaSoAbaEABuscaPorTotal)
{
    produto({10});
    orcamento(1, "A", "150.50");
    orcamento(2, "A", "150.49");
    orcamento(3, "F", "900.00");
    const TItemMenu item{u"MnOrcamento", u"Orçamento", u"MnVendas", u"MnOrcamento", u"TfrmOrcamento", TModoItem::Aba,
                         u"MnOrcamentoClick"};
    QWidget* w = TRegistroTelas::Fabrica("TfrmOrcamento")(nullptr, item);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TRegistroTelas::Fabrica("TfrmOrcamento")(nullptr, item), w) << "one tab for the run";
    auto* f = qobject_cast<TfrmOrcamento*>(w);
    ASSERT_NE(f, nullptr);
    f->show();
    EXPECT_EQ(f->DBGrid1->rowCount(), 3);
    f->DBGrid1TitleClick(uFiltroOrcamentos::kTotal);
    testsupport::Digitar(f->edtLocalizar, "150,5");
    EXPECT_EQ(f->DBGrid1->rowCount(), 2);
    EXPECT_EQ(f->DBGrid1->item(0, 0)->text(), "1");
    EXPECT_EQ(f->DBGrid1->item(1, 0)->text(), "3");
    delete w;
}

TEST_F(TelasOrcamento, ReabrirPedeSupervisorSoParaFinalizadoENuncaImportado)
{
    produto({10});
    orcamento(1, "A", "10.00");
    orcamento(2, "F", "10.00");
    orcamento(3, "I", "10.00");
    orcamento(4, "C", "10.00");
    TfrmOrcamento f(*dados);
    f.show();
    bool gravou = false;
    janelas->Ao<TfrmCadOrcamento>([&](TfrmCadOrcamento& c) {
        EXPECT_TRUE(c.btnGravar->isEnabled());
        c.btnGravarClick();
        gravou = true;
        return int(QDialog::Accepted);
    });
    struct Caso
    {
        int codigo;
        bool supervisorAutoriza;
        int perguntas;   // the reopening question
        int autorizacoes;
        bool abre;
        const char* depois;
    };
    const Caso casos[] = {
        {1, true, 0, 0, true, "A"},
        {2, false, 1, 1, false, "F"},
        {2, true, 1, 1, true, "A"},
        {3, true, 0, 0, false, "I"},
        {4, true, 0, 0, false, "C"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        acesso->autorizar = c.supervisorAutoriza;
        acesso->autorizacoes = 0;
        gravou = false;
        dialogos->registros.clear();
        dialogos->respostas.clear();
        escolher(f, c.codigo);
        testsupport::Tecla(f.edtLocalizar, Qt::Key_F3);
        EXPECT_EQ(textos().count(QStringLiteral("Tem certeza que deseja REABRIR ORÇAMENTO")), c.perguntas);
        EXPECT_EQ(acesso->autorizacoes, c.autorizacoes);
        EXPECT_EQ(gravou, c.abre);
        EXPECT_EQ(situacao(c.codigo), c.depois);
    }
}

TEST_F(TelasOrcamento, CancelarPerguntaEDepoisPedeSupervisorParaFinalizado)
{
    produto({10});
    orcamento(1, "A", "10.00");
    orcamento(2, "F", "10.00");
    TfrmOrcamento f(*dados);
    f.show();
    struct Caso
    {
        int codigo;
        bool autoriza;
        int autorizacoes;
        const char* depois;
    };
    const Caso casos[] = {{1, true, 0, "C"}, {2, false, 1, "F"}, {2, true, 1, "C"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        acesso->autorizar = c.autoriza;
        acesso->autorizacoes = 0;
        dialogos->registros.clear();
        dialogos->respostas.clear();
        escolher(f, c.codigo);
        testsupport::Tecla(f.edtLocalizar, Qt::Key_F4);
        ASSERT_FALSE(textos().isEmpty());
        EXPECT_EQ(textos().first(), "Tem certeza que CANCELAR ORÇAMENTO?");
        EXPECT_EQ(acesso->autorizacoes, c.autorizacoes);
        EXPECT_EQ(situacao(c.codigo), c.depois);
    }

    // A cancelled quote is only viewed: nothing on the entry can be changed.
    bool visto = false;
    janelas->Ao<TfrmCadOrcamento>([&](TfrmCadOrcamento& c) {
        EXPECT_FALSE(c.btnGravar->isEnabled());
        EXPECT_FALSE(c.btnFinalizar->isEnabled());
        EXPECT_FALSE(c.EdtProduto->isEnabled());
        EXPECT_FALSE(c.edtDesconto->isEnabled());
        visto = true;
        return int(QDialog::Rejected);
    });
    escolher(f, 1);
    testsupport::Tecla(f.edtLocalizar, Qt::Key_F7);
    EXPECT_TRUE(visto);
}

TEST_F(TelasOrcamento, EntradaFechadaSemItensNaoDeixaOrcamento)
{
    TfrmOrcamento f(*dados);
    f.show();
    janelas->Ao<TfrmCadOrcamento>([&](TfrmCadOrcamento&) { return int(QDialog::Rejected); }); // never answered
    testsupport::Tecla(f.edtLocalizar, Qt::Key_F2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ORCAMENTO"), 0);
}

TEST_F(TelasOrcamento, NovoPorCodigoDeBarrasEFinalizado)
{
    produto({10, "12.50", "100", "7891234567895"});
    TfrmOrcamento f(*dados);
    f.show();
    janelas->Ao<TfrmCadOrcamento>([&](TfrmCadOrcamento& c) {
        c.show();
        testsupport::Digitar(c.edtCliente, "CLIENTE DE BALCAO");
        c.SelecionaCliente();
        c.EdtProduto->setFocus();
        testsupport::Digitar(c.EdtProduto, "4*7891234567895");
        testsupport::Tecla(c.EdtProduto, Qt::Key_Return);
        EXPECT_EQ(c.grdItens->rowCount(), 1) << textos().join("|").toStdString() << c.EdtProduto->text().toStdString();
        c.edtDesconto->setText("5,00");
        c.edtDescontoExit();
        dialogos->respostas.clear();
        testsupport::Tecla(c.EdtProduto, Qt::Key_F3);
        return c.result();
    });
    testsupport::Tecla(f.edtLocalizar, Qt::Key_F2);
    QSqlQuery q = dados->Executa("SELECT SITUACAO, CLIENTE, FK_CLIENTE, SUBTOTAL, DESCONTO, TOTAL, FKVENDEDOR FROM ORCAMENTO");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "F");
    EXPECT_EQ(q.value(1).toString().trimmed(), "CLIENTE DE BALCAO");
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(Currency::fromVariant(q.value(3)), C("50.00"));
    EXPECT_EQ(Currency::fromVariant(q.value(4)), C("5.00"));
    EXPECT_EQ(Currency::fromVariant(q.value(5)), C("45.00"));
    EXPECT_EQ(q.value(6).toInt(), 5);
    EXPECT_EQ(valor("SELECT SUM(DESCONTO) FROM ORCAMENTO_ITEM"), C("5.00"));
    EXPECT_EQ(f.DBGrid1->rowCount(), 1);
}

} // namespace
