// The sales list and the sale entry on screen (offscreen): rights, the one tab of the menu entry,
// the keys of the entry down to a (fake) checkout, and the cancellation's supervisor.
#include "backoffice/vendas/telas/FrmCadvenda.h"
#include "backoffice/vendas/telas/FrmPedidoVenda.h"
#include "common/ui/RegistroTelas.h"
#include "pos/sale/telas/FechaVenda.h"
#include "tests/backoffice/vendas/pedido/PedidoTeste.h"
#include "tests/support/ui/AcessoRoteiro.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "tests/support/ui/Teclas.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using uFiltroVendas::kSituacao;

namespace {

// The checkout as a stand-in: it records what it found and finishes the sale as the real one does.
struct CheckoutFalso
{
    int abertas = 0;
    int venda = 0;
    Currency naoTef, tef; // the payment lines as the checkout found them
};

class TelaFalsa : public TFechaVendaTela
{
public:
    TelaFalsa(TDados& d, CheckoutFalso& c) : m_dados(d), m_c(c) {}
    void AbrirVenda() override
    {
        ++m_c.abertas;
        m_c.venda = vCodigoVenda;
        m_c.naoTef = Currency::fromVariant(
            m_dados.Valor("SELECT VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND FEZ_TEF = 'N'", {vCodigoVenda}));
        m_c.tef = Currency::fromVariant(
            m_dados.Valor("SELECT VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND FEZ_TEF = 'S'", {vCodigoVenda}));
        m_dados.Executa("UPDATE VENDAS_MASTER SET SITUACAO = 'F' WHERE CODIGO = ?", {vCodigoVenda});
        m_dados.Commit();
        vFinalizou = true;
    }

private:
    TDados& m_dados;
    CheckoutFalso& m_c;
};

class FabricaFalsa : public TFabricaFechaVenda
{
public:
    explicit FabricaFalsa(CheckoutFalso& c) : m_c(c) {}
    std::unique_ptr<TFechaVendaTela> Criar(TDados& dados, QWidget* parent) override
    {
        auto t = std::make_unique<TelaFalsa>(dados, m_c);
        t->setParent(parent, Qt::Dialog);
        return t;
    }

private:
    CheckoutFalso& m_c;
};

class TelasPedido : public PedidoTeste
{
protected:
    void SetUp() override
    {
        PedidoTeste::SetUp();
        Dados = dados.get();
        trocaAcesso.emplace(testsupport::InstalarAcesso(acesso));
        trocaJanelas.emplace(testsupport::InstalarJanelas(janelas));
        trocaCheckout.emplace(std::make_unique<FabricaFalsa>(checkout));
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = 'MnListadeVendas'").isValid())
            exec("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                 "FROM TELAS), 'MnListadeVendas', 'Lista de Vendas', 1, 0, 'S')");
        direitos("S");
        TfrmPedidoVenda::Registrar();
    }
    void TearDown() override
    {
        TRegistroTelas::Remover("TfrmPedidoVenda");
        TRegistroTelas::Remover("TfrmCadvenda");
        trocaCheckout.reset();
        trocaJanelas.reset();
        trocaAcesso.reset();
        Dados = nullptr;
        PedidoTeste::TearDown();
    }
    void direitos(const char* sn)
    {
        exec("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
             "SELECT 1, CODIGO, 'S', ?, ?, ?, 'S' FROM TELAS WHERE TELA = 'MnListadeVendas'",
             {QString::fromLatin1(sn), QString::fromLatin1(sn), QString::fromLatin1(sn)});
        dados->Commit();
    }
    static void digitarEnter(QLineEdit* c, const QString& texto)
    {
        c->setFocus();
        c->clear();
        testsupport::Digitar(c, texto);
        testsupport::Tecla(c, Qt::Key_Return);
    }

    testsupport::AcessoRoteiro* acesso = nullptr;
    std::optional<TServico<ServicoAcesso>::Troca> trocaAcesso;
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> trocaJanelas;
    CheckoutFalso checkout;
    std::optional<TServico<TFabricaFechaVenda>::Troca> trocaCheckout;
};

TEST_F(TelasPedido, SemDireitosNovoEAlterarFicamEscondidos)
{
    produto({10});
    for (const char* sn : {"N", "S"}) {
        SCOPED_TRACE(sn);
        direitos(sn);
        TfrmPedidoVenda f(*dados);
        f.show();
        const bool visivel = QString(sn) == "S";
        EXPECT_EQ(f.btnNovo->isVisible(), visivel);
        EXPECT_EQ(f.btnAlterar->isVisible(), visivel);
        EXPECT_EQ(f.btnCancelar->isVisible(), visivel);
        testsupport::Tecla(f.edtLocalizar, Qt::Key_F2);
        EXPECT_EQ(janelas->exibidas.count("TfrmCadvenda"), visivel ? 1 : 0) << "F2 follows the button";
        janelas->exibidas.clear();
        if (!visivel) {
            exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, "
                 "TOTAL) VALUES (5, 'G', 'PVENDA', 1, 1, 2, ?, 10)",
                 {Hoje()});
            exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                 "TOTAL) VALUES (50, 5, 1, 10, 1, 10, 10, 0, 10)");
            dados->Commit();
            f.CarregaPedidos();
            ASSERT_EQ(f.Atual(), 5);
            testsupport::Tecla(f.edtLocalizar, Qt::Key_F3);
            testsupport::Tecla(f.edtLocalizar, Qt::Key_F4);
            EXPECT_EQ(acesso->autorizacoes, 0);
            EXPECT_TRUE(janelas->exibidas.isEmpty()) << "F3 follows the hidden alter button";
            EXPECT_EQ(textoDe("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 5"), "G") << "F4 follows its button";
        }
    }
}

TEST_F(TelasPedido, OMenuAbreUmaSoAbaQueMostraAVendaMaisNova)
{
    auto abrir = [] {
        return TRegistroTelas::Fabrica("TfrmPedidoVenda")(
            nullptr, TItemMenu{u"MnListadeVendas", u"Lista de Vendas", u"MnVendas", u"MnListadeVendas",
                               u"TfrmPedidoVenda", TModoItem::Aba, u"MnListadeVendasClick"});
    };
    exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, TOTAL) "
         "VALUES (1, 'F', 'Tarnelo', 1, 1, 2, ?, 10)",
         {Hoje()});
    exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, TOTAL) "
         "VALUES (2, 'F', 'Tarnelo', 1, 1, 2, ?, 20)",
         {Hoje()});
    exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, TOTAL) "
         "VALUES (3, 'X', 'PVENDA', 1, 1, 2, ?, 0)",
         {Hoje()});
    dados->Commit();
    QWidget* w = abrir();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(abrir(), w) << "one tab for the run";
    auto* f = qobject_cast<TfrmPedidoVenda*>(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Pedido de Vendas");
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(f->edtDataIni->text(), "07/12/2026") << "Monday of the week";
    ASSERT_EQ(f->DBGrid1->rowCount(), 2) << "the empty open sale is hidden";
    EXPECT_EQ(f->DBGrid1->item(0, 0)->text(), "2");
    EXPECT_EQ(f->Atual(), 2);
    EXPECT_EQ(f->lblTotal->text(), "TOTAL  | 30,00");
    // Only digits go into the number search.
    testsupport::Digitar(f->edtLocalizar, "1A");
    EXPECT_EQ(f->edtLocalizar->text(), "1");
    ASSERT_EQ(f->DBGrid1->rowCount(), 1);
    EXPECT_EQ(f->DBGrid1->item(0, 0)->text(), "1");
    delete w;
}

TEST_F(TelasPedido, EntradaDoProdutoAoCheckoutEDepoisNovaVenda)
{
    produto({10, "12.50", "50", "7891234500014"});
    int venda = 0;
    janelas->Ao<TfrmCadvenda>([&](TfrmCadvenda& f) {
        f.show();
        venda = f.Venda().Venda().CODIGO;
        digitarEnter(f.edtProduto, "2*7891234500014");
        EXPECT_EQ(f.edtQtd->text(), "2");
        EXPECT_EQ(f.edtPreco->text(), "12,50");
        EXPECT_EQ(f.lblTotalItem->text(), "25,00");
        testsupport::Tecla(f.edtQtd, Qt::Key_Return);
        testsupport::Tecla(f.edtPreco, Qt::Key_Return);
        EXPECT_EQ(f.DBGrid1->rowCount(), 1);
        EXPECT_TRUE(f.edtProduto->text().isEmpty());
        // Earlier payment lines: one typed and abandoned, one paid by card.
        exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TOTAL, FEZ_TEF) "
             "VALUES (900, ?, 1, 35, 35, 'N')",
             {venda});
        exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TOTAL, FEZ_TEF) "
             "VALUES (901, ?, 1, 5, 5, 'S')",
             {venda});
        dados->Commit();
        testsupport::Tecla(f.edtProduto, Qt::Key_F3);
        EXPECT_EQ(checkout.abertas, 1);
        EXPECT_NE(f.Venda().Venda().CODIGO, venda) << "a new sale after the finished one";
        testsupport::Tecla(f.edtProduto, Qt::Key_Escape); // "Deseja Sair da Tela?" answered yes
        return int(QDialog::Rejected);
    });
    TfrmPedidoVenda lista(*dados);
    lista.show();
    lista.btnNovoClick();
    ASSERT_GT(venda, 0);
    EXPECT_EQ(checkout.venda, venda);
    EXPECT_EQ(checkout.naoTef, Currency{}) << "lines not paid electronically start again";
    EXPECT_EQ(checkout.tef, C("5"));
    EXPECT_EQ(textoDe("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {venda}), "F");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_MASTER"), 1) << "the empty new sale went with the screen";
    EXPECT_EQ(saldo(10), C("50"));
}

TEST_F(TelasPedido, CancelarVendaFechadaPedeSupervisorEAbertaNao)
{
    for (const char* s : {"F", "G"}) {
        SCOPED_TRACE(s);
        exec("DELETE FROM VENDAS_MASTER");
        exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, "
             "TOTAL) VALUES (1, ?, 'PVENDA', 1, 1, 2, ?, 10)",
             {s, Hoje()});
        dados->Commit();
        acesso->autorizacoes = 0;
        acesso->autorizar = false;
        TfrmPedidoVenda f(*dados);
        f.show();
        QApplication::processEvents();
        ASSERT_EQ(f.Atual(), 1);
        testsupport::Tecla(f.edtLocalizar, Qt::Key_F4);
        const bool fechada = QString(s) == "F";
        EXPECT_EQ(acesso->autorizacoes, fechada ? 1 : 0);
        EXPECT_EQ(textoDe("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 1"), fechada ? "F" : "C")
            << "a refused supervisor leaves the sale";
        if (fechada) {
            acesso->autorizar = true;
            testsupport::Tecla(f.edtLocalizar, Qt::Key_F4);
            EXPECT_EQ(textoDe("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 1"), "C");
        }
        EXPECT_EQ(f.DBGrid1->item(0, kSituacao)->text(), "CANCELADO");
    }
}

TEST_F(TelasPedido, AlterarUmPedidoGravadoPedeSupervisorEAbreAEntradaNele)
{
    produto({10});
    exec("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FK_USUARIO, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, TOTAL, "
         "SUBTOTAL, NOME) VALUES (7, 'G', 'PVENDA', 1, 1, 2, ?, 10, 10, 'MARIA DA SILVA')",
         {Hoje()});
    exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, TOTAL) "
         "VALUES (70, 7, 1, 10, 1, 10, 10, 0, 10)");
    dados->Commit();
    int aberta = 0, tag = -1;
    QString pessoa;
    janelas->Ao<TfrmCadvenda>([&](TfrmCadvenda& f) {
        aberta = f.Venda().Venda().CODIGO;
        tag = f.Tag;
        pessoa = f.vpessoa;
        EXPECT_EQ(f.DBGrid1->rowCount(), 1);
        EXPECT_EQ(f.edtNome->text(), "MARIA DA SILVA");
        return int(QDialog::Accepted);
    });
    TfrmPedidoVenda lista(*dados);
    lista.show();
    QApplication::processEvents();
    ASSERT_EQ(lista.Atual(), 7);
    acesso->autorizar = false;
    lista.btnAlterarClick();
    EXPECT_EQ(acesso->autorizacoes, 1);
    EXPECT_EQ(aberta, 0) << "no supervisor, no entry";
    acesso->autorizar = true;
    lista.btnAlterarClick();
    EXPECT_EQ(aberta, 7);
    EXPECT_EQ(tag, 1);
    EXPECT_EQ(pessoa, "MARIA DA SILVA");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_MASTER"), 1) << "no new sale was made";
}

} // namespace
