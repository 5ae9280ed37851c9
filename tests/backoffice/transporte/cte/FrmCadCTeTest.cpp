// "Emissao de CTe" offscreen: a CT-e composed in the window's fields, an NF-e imported with F5,
// saved with F2 and transmitted with F3 at the local tax authority (strict, mutual TLS); the keys
// act only while their buttons are enabled, and what is enabled follows the status.
#include "tests/backoffice/transporte/cte/BaseCTe.h"

#include "backoffice/transporte/cte/telas/FrmCadCTe.h"
#include "tests/support/ui/Teclas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace ctetestes;
using transporte::TfrmCadCTe;
using transporte::TfrmImportarCTe;

namespace {

class FrmCadCTeTeste : public BaseCTe
{
protected:
    void SetUp() override
    {
        BaseCTe::SetUp();
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, IE, ENDERECO, NUMERO, BAIRRO, CODMUN, CEP, UF, MUNICIPIO) "
                       "VALUES (10, 'CLIENTE ATACADO LTDA', '11.444.777/0001-61', '111111111119', 'RUA DO PORTO', '9', 'SAUDE', "
                       "3304557, '20081000', 'RJ', 'Rio de Janeiro')");
        dados->Executa("UPDATE OR INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE) VALUES (1, 'CIMENTO CP II 50 KG', 'KG') MATCHING (CODIGO)");
        dados->Executa("INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, NUMERO, CHAVE, ID_CLIENTE, ID_TRANSPORTADOR, TOTAL, SITUACAO) "
                       "VALUES (1, 7, 500, ?, 10, 1, 300, '2')",
                       {kChaveNFe1});
        dados->Executa("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (1, 1, 1, 1, 10, 30, 300)");
        moduloCTe();
    }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }
    void escolher(QComboBox* cb, const QVariant& dado)
    {
        cb->setCurrentIndex(cb->findData(dado));
        emit cb->activated(cb->currentIndex());
    }
    void digitar(QLineEdit* e, const QString& t)
    {
        e->setText(t);
        emit e->editingFinished();
    }
};

} // namespace

// The road of a CT-e through the window: F5 refused without CFOP, the NF-e imported by number,
// F3 waiting for a save that passes its checks, F2 telling what is missing, the plate and the CST
// chosen, F3 transmitting, and the window read-only once transmitted.
TEST_F(FrmCadCTeTeste, CompoeImportaGravaETransmite)
{
    TfrmCadCTe f(*dados);
    f.Novo();
    f.show();
    int importacoes = 0;
    f.AoAbrirModal = [&](QDialog& d) {
        auto* imp = qobject_cast<TfrmImportarCTe*>(&d);
        ASSERT_NE(imp, nullptr);
        ++importacoes;
        imp->show();
        EXPECT_EQ(imp->cbEmpresa->currentData().toInt(), 7);
        imp->edtNumero->setText(QStringLiteral("500"));
        testsupport::Tecla(imp->edtNumero, Qt::Key_F2);
        EXPECT_EQ(imp->result(), QDialog::Accepted);
    };
    EXPECT_EQ(f.edtNumero->text(), "1");
    EXPECT_FALSE(f.btnTransmitir->isEnabled());

    testsupport::Tecla(f.edtCFOP, Qt::Key_F5);
    EXPECT_EQ(importacoes, 0);
    EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8("Informe a Natureza de operação, antes de importar")});

    digitar(f.edtCFOP, QStringLiteral("5353"));
    EXPECT_EQ(f.lblCFOP->text(), "PRESTACAO DE SERVICO DE TRANSPORTE A ESTABELECIMENTO COMERCIAL");
    testsupport::Tecla(f.edtCFOP, Qt::Key_F5);
    EXPECT_EQ(importacoes, 1);
    ASSERT_EQ(f.DBGridItens->rowCount(), 1);
    EXPECT_EQ(f.DBGridItens->item(0, 2)->text(), kChaveNFe1);
    EXPECT_EQ(f.DBGridItens->item(0, 5)->text(), "300,00");
    EXPECT_EQ(f.edtValorCarga->text(), "300,00");
    EXPECT_EQ(f.cbUFFim->currentText(), "RJ");

    // F3 is not offered before a save that passes.
    dialogos->registros.clear();
    testsupport::Tecla(f.edtCFOP, Qt::Key_F3);
    EXPECT_TRUE(sefaz.requisicoes().empty());
    testsupport::Tecla(f.edtCFOP, Qt::Key_F2);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Informe a Placa")});
    EXPECT_FALSE(f.btnTransmitir->isEnabled());

    f.cbPlaca->setCurrentText(QStringLiteral("ABC1D23"));
    ASSERT_EQ(f.lstReboques->count(), 1);
    EXPECT_EQ(f.lstReboques->item(0)->text(), "XYZ9A87");
    escolher(f.cbCST, QStringLiteral("00"));
    digitar(f.edtBase, QStringLiteral("150,00"));
    digitar(f.edtAliquota, QStringLiteral("12"));
    EXPECT_EQ(f.edtValorICMS->text(), "18,00");
    digitar(f.edtValorServico, QStringLiteral("150,00"));
    escolher(f.cbMetragem, QStringLiteral("1"));
    dialogos->registros.clear();
    testsupport::Tecla(f.edtCFOP, Qt::Key_F2);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('\n').toStdString();
    EXPECT_TRUE(f.btnTransmitir->isEnabled());

    testsupport::Tecla(f.edtCFOP, Qt::Key_F3);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('\n').toStdString();
    EXPECT_EQ(situacao(f.Edicao().Codigo()), "T");
    EXPECT_EQ(f.lblSituacao->text(), "TRANSMITIDO");
    EXPECT_FALSE(f.btnGravar->isEnabled());
    EXPECT_FALSE(f.btnTransmitir->isEnabled());
    EXPECT_FALSE(f.btnImportar->isEnabled());
    EXPECT_TRUE(f.btnImprimir->isEnabled());
    EXPECT_FALSE(f.pnlCabecalho->isEnabled());
    EXPECT_EQ(f.DBGridItens->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Disabled buttons: their keys do nothing.
    const size_t pedidos = sefaz.requisicoes().size();
    testsupport::Tecla(f.DBGridItens, Qt::Key_F5);
    testsupport::Tecla(f.DBGridItens, Qt::Key_F3);
    EXPECT_EQ(importacoes, 1);
    EXPECT_EQ(sefaz.requisicoes().size(), pedidos);
}

// "F12 | Sair" asks first; F12 closes at once. Delete in the grid asks before the row goes.
TEST_F(FrmCadCTeTeste, SairEExcluirItemPerguntam)
{
    {
        TfrmCadCTe f(*dados);
        f.Novo();
        f.show();
        dialogos->respostas = {0}; // "Não"
        f.btnSair->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Tem Certeza de que deseja sair da tela?")});
        testsupport::Tecla(f.edtCFOP, Qt::Key_F12);
        EXPECT_FALSE(f.isVisible());
    }
    dialogos->registros.clear();
    transporte::TEdicaoCTe e(*dados);
    compor(e, 2);
    TfrmCadCTe f(*dados);
    ASSERT_TRUE(f.Abrir(e.Codigo()));
    f.show();
    ASSERT_EQ(f.DBGridItens->rowCount(), 2);
    f.DBGridItens->setCurrentCell(0, 0);
    dialogos->respostas = {0, 1}; // "Não", then "Sim"
    testsupport::Tecla(f.DBGridItens, Qt::Key_Delete);
    EXPECT_EQ(f.DBGridItens->rowCount(), 2);
    testsupport::Tecla(f.DBGridItens, Qt::Key_Delete);
    EXPECT_EQ(f.DBGridItens->rowCount(), 1);
    EXPECT_EQ(mensagens(), (QStringList{QStringLiteral("Tem certeza que Excluir Item?"), QStringLiteral("Tem certeza que Excluir Item?")}));
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CTE_DETALHE WHERE FK_CTE_MASTER = ?", {e.Codigo()}).toInt(), 1);
}

// The import window: "Ler XML" swaps the company and number boxes for the path, the label follows,
// and F2 closes the window whatever the outcome.
TEST_F(FrmCadCTeTeste, ImportarAlternaModoEFechaComF2)
{
    transporte::TEdicaoCTe e(*dados);
    e.Novo();
    e.Define("CFOP", 5353);
    ASSERT_TRUE(e.GravarLinha());
    TfrmImportarCTe imp(e);
    imp.show();
    EXPECT_EQ(imp.lblEmpresa->text(), "Empresa");
    imp.chkLerXml->setChecked(true);
    EXPECT_EQ(imp.lblEmpresa->text(), "Caminho");
    EXPECT_TRUE(imp.cbEmpresa->isHidden());
    EXPECT_TRUE(imp.edtNumero->isHidden());
    EXPECT_FALSE(imp.edtCaminho->isHidden());
    imp.EscolherArquivo = [] { return QStringLiteral("/nao/existe.xml"); };
    imp.btnCaminho->click();
    EXPECT_EQ(imp.edtCaminho->text(), "/nao/existe.xml");
    testsupport::Tecla(imp.edtCaminho, Qt::Key_F2);
    EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8("Arquivo Inválido!")});
    EXPECT_EQ(imp.result(), QDialog::Accepted);
    imp.chkLerXml->setChecked(false);
    EXPECT_EQ(imp.lblEmpresa->text(), "Empresa");
    EXPECT_FALSE(imp.edtNumero->isHidden());
    EXPECT_TRUE(imp.edtCaminho->isHidden());
}
