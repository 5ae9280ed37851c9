#include "pos/checkout/telas/FrmFechaVenda.h"
#include "tests/pos/checkout/FechaVendaFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QApplication>
#include <QKeyEvent>

namespace {

void tecla(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class FechaVendaTela : public FechaVendaTeste
{
protected:
    std::unique_ptr<TfrmFechaVenda> abrir(int venda)
    {
        auto f = std::make_unique<TfrmFechaVenda>(*dados, nullptr, servicos());
        f->vCodigoVenda = venda;
        f->vPessoa = "CONSUMIDOR FINAL";
        f->AbrirVenda();
        return f;
    }
    void valorNaGrade(TfrmFechaVenda& f, int forma, const char* v)
    {
        for (int r = 0; r < f.DBGrid1->rowCount(); ++r)
            if (f.DBGrid1->item(r, 0)->data(Qt::UserRole).toInt() == linha(f.vCodigoVenda, forma)) f.DBGrid1->item(r, 1)->setText(v);
    }
};

TEST_F(FechaVendaTela, F10ConcluiEF6Finaliza)
{
    venda(80, {"30.00", "30.00", "30.00"});
    auto f = abrir(80);
    EXPECT_EQ(f->DBGrid1->rowCount(), 5);
    valorNaGrade(*f, 1, "100,00");
    EXPECT_EQ(f->lblTroco->text(), "10,00");
    EXPECT_EQ(f->lblRestante->text(), "0,00");
    tecla(f.get(), Qt::Key_F10);
    ASSERT_TRUE(f->PaginaFinalizacao());
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Tipo de Impressão"));
    EXPECT_EQ(f->lblTrocoFinal->text(), "10,00");
    tecla(f.get(), Qt::Key_F6);
    EXPECT_TRUE(f->vFinalizou);
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 80").toString().trimmed(), "F");
}

TEST_F(FechaVendaTela, EscNaFinalizacaoVoltaEDesfaz)
{
    venda(81, {"100.00"});
    auto f = abrir(81);
    valorNaGrade(*f, 2, "100,00");
    tecla(f.get(), Qt::Key_F10);
    ASSERT_TRUE(f->PaginaFinalizacao());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 81"), 6);
    tecla(f.get(), Qt::Key_Escape);
    EXPECT_FALSE(f->PaginaFinalizacao());
    EXPECT_EQ(f->windowTitle(), "Forma de Pagamento");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = 81"), 0);
    EXPECT_FALSE(f->vFinalizou);
}

TEST_F(FechaVendaTela, ParadaMostraMensagemEFicaNoPagamento)
{
    venda(82, {"50.00"});
    auto f = abrir(82);
    valorNaGrade(*f, 1, "40,00");
    tecla(f.get(), Qt::Key_F10);
    EXPECT_FALSE(f->PaginaFinalizacao());
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, TextoParada(TParadaConclusao::PagamentoMenor));
}

TEST_F(FechaVendaTela, RegistradaComoCheckoutDaTelaDeVenda)
{
    TfrmFechaVenda::Registrar();
    auto t = CriarFechaVenda(*dados, nullptr);
    EXPECT_NE(dynamic_cast<TfrmFechaVenda*>(t.get()), nullptr);
    RegistrarFechaVenda({});
}

} // namespace

#include "pos/checkout/telas/ContaDeposito.h"
#include <QComboBox>

namespace {

TEST_F(FechaVendaTela, ContaDoDepositoExigeConta)
{
    exec(*dados, "INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO) VALUES (9, 'BANCO', 'B')");
    exec(*dados, "INSERT INTO CONTAS (CODIGO, DESCRICAO, TIPO) VALUES (8, 'CAIXA', 'C')");
    dados->Commit();
    TFrmContaDeposito f(*dados);
    EXPECT_EQ(f.DBLookupComboboxEh1->count(), 2);   // blank and the bank account only
    f.btnAvancarClick();
    EXPECT_FALSE(f.Conta().has_value());
    EXPECT_EQ(dialogos->registros.last().texto, "Informe a conta de destino!");
    f.DBLookupComboboxEh1->setCurrentIndex(1);
    f.btnAvancarClick();
    EXPECT_EQ(f.Conta().value_or(0), 9);
}

} // namespace
