// "Ficha de Clientes" driven through its keys and dialogs, with scripted message boxes.
#include "backoffice/finance/ficha/telas/FrmFichaCliente.h"
#include "tests/support/financeiro/LojaTurno.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

class FichaTelas : public financeiroteste::LojaTurnoTelas
{
protected:
    void SetUp() override
    {
        LojaTurnoTelas::SetUp();
        if (HasFatalFailure()) return;
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI) VALUES (1, 'ANA SOUZA', 'S')");
        dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME) VALUES (903, 'MnFichadeCliente', 'MnFichadeCliente')");
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR) "
                       "VALUES (7, 903, 'S', 'S', 'S', 'S')");
        dados->Commit();
    }
    static void Escolher(QComboBox* c, const QString& inicio)
    {
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(inicio)) c->setCurrentIndex(i);
    }
};

TEST_F(FichaTelas, DebitoEPagamentoPelasTeclasDaoMenosVinte)
{
    TfrmFichaCliente f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ficha de Clientes"));
    janelas->Ao<TfrmCadFichaCliente>([](TfrmCadFichaCliente& d) {
        Escolher(d.cbCliente, QStringLiteral("ANA"));
        d.edtHistorico->setText(QStringLiteral("compra"));
        if (d.cbPlano) {
            Escolher(d.cbPlano, QStringLiteral("VENDAS"));
            Escolher(d.cbConta, QStringLiteral("CAIXA GERAL"));
            Escolher(d.cbForma, QStringLiteral("DINHEIRO"));
            d.edtValor->setText(QStringLiteral("30,00"));
        } else {
            d.edtValor->setText(QStringLiteral("50,00"));
        }
        d.cxGravarClick();
        return d.result();
    });
    Tecla(f.DBGrid1, Qt::Key_F2);
    Tecla(f.DBGrid1, Qt::Key_F6);
    EXPECT_EQ(janelas->exibidas.size(), 2);
    EXPECT_EQ(f.lblSaldo->text(), QStringLiteral("SALDO |-20,00"));
    EXPECT_EQ(f.lblEntrada->text(), QStringLiteral("ENTRADA |30,00"));
    EXPECT_EQ(f.lblSaida->text(), QStringLiteral("SAÍDA |50,00"));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA WHERE DOC LIKE 'NT.%' AND ENTRADA = 30"), 1);

    // The payment deleted under the supervisor takes its cash row with it.
    f.DBGrid1->setCurrentCell(1, 0);
    dialogos->respostas = {1};
    Tecla(f.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CAIXA"), 0);
    EXPECT_EQ(f.lblSaldo->text(), QStringLiteral("SALDO |-50,00"));
}

} // namespace
