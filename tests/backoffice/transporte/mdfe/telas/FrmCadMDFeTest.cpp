// The MDF-e windows offscreen: the editor as the registry opens it (a new manifest), its keys
// acting only while their buttons are enabled, the save and transmission through the keys, the
// import window, and the complements window storing only what was typed.
#include "backoffice/transporte/mdfe/telas/FrmCadMDFe.h"
#include "backoffice/transporte/mdfe/telas/FrmCadMDFeComplementos.h"
#include "backoffice/transporte/mdfe/telas/FrmImportarMDFe.h"
#include "backoffice/transporte/mdfe/ImportacaoMDFe.h"

#include "common/ui/RegistroTelas.h"
#include "tests/support/dmmdfe/BaseDmMDFe.h"
#include "tests/support/mdfe/LinhasMDFe.h"
#include "tests/support/ui/Teclas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace transporte;
using testsupport::Tecla;

namespace {

class FrmMDFeTeste : public mdfefixtures::BaseDmMDFe
{
protected:
    void SetUp() override
    {
        BaseDmMDFe::SetUp();
        mdfefixtures::semearCadastros(*dados);
        ::Dados = dados.get();
        ::dmMDFe = mdfe.get();
    }
    void TearDown() override
    {
        ::Dados = nullptr;
        BaseDmMDFe::TearDown();
    }
    QStringList textos()
    {
        QStringList t;
        for (const auto& r : dialogos->registros) t << r.texto;
        dialogos->registros.clear();
        return t;
    }
    int contar(const char* sql) { return dados->Valor(QString::fromLatin1(sql)).toInt(); }
};

} // namespace

// The registry opens a new manifest; F3 with its button disabled does nothing; F2 stores the row
// and names what is missing; after a complete save F3 transmits to "T".
TEST_F(FrmMDFeTeste, EditorPelasTeclas)
{
    ASSERT_TRUE(TRegistroTelas::Registrada(QStringLiteral("TfrmCadMDFe")) || (RegistrarTelasMDFe(), true));
    const TItemMenu item{u"", u"", nullptr, nullptr, u"TfrmCadMDFe", TModoItem::Modal, nullptr};
    std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica(QStringLiteral("TfrmCadMDFe"))(nullptr, item));
    auto* f = qobject_cast<TfrmCadMDFe*>(w.get());
    ASSERT_NE(f, nullptr);
    f->show();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Emissao de MDFe"));
    EXPECT_EQ(f->lblSituacao->text(), QStringLiteral("ABERTO"));
    EXPECT_EQ(f->cbUnidade->currentText(), QStringLiteral("01 KG"));
    EXPECT_FALSE(f->btnTransmitir->isEnabled());
    EXPECT_FALSE(f->btnImprimir->isEnabled());
    Tecla(f->edtNumero, Qt::Key_F3);
    Tecla(f->edtNumero, Qt::Key_F4);
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_TRUE(f->UltimoDamdfe().isEmpty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MDFE_MASTER"), 0);

    Tecla(f->edtNumero, Qt::Key_F2);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Informe os itens da NF-e")});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MDFE_MASTER"), 1);
    EXPECT_FALSE(f->btnTransmitir->isEnabled());

    // A manifest of two notes through the model, the rest typed on the screen.
    dados->Executa(
        QStringLiteral("INSERT INTO NFE_MASTER (CODIGO, NUMERO, FKEMPRESA, CHAVE, TOTAL, PESOL, SITUACAO, "
                       "ID_TRANSPORTADOR) VALUES (1, 101, 7, '35261212345678000195550010000001011000001010', "
                       "100, 10, '2', 5)"));
    TImportacaoMDFe(f->Edicao()).ImportarLinha(QStringLiteral("NFE"), 101, 7);
    textos();
    f->mostrar();
    EXPECT_EQ(f->grdItens->rowCount(), 1);
    auto escolher = [](QComboBox* c, const QString& t) {
        c->setCurrentIndex(c->findText(t, Qt::MatchStartsWith));
        emit c->activated(c->currentIndex());
    };
    escolher(f->cbPlaca, QStringLiteral("ABC1D23"));
    escolher(f->cbTransportadora, QStringLiteral("5 - "));
    escolher(f->cbMotorista, QStringLiteral("JOSE"));
    escolher(f->cbUFFim, QStringLiteral("RJ"));
    escolher(f->cbDestino, QStringLiteral("RIO DE JANEIRO"));
    f->edtProduto->setText(QStringLiteral("MOVEIS"));
    emit f->edtProduto->textEdited(f->edtProduto->text());
    Tecla(f->edtNumero, Qt::Key_F2);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("MDFe gravado com sucesso!")});
    EXPECT_TRUE(f->btnTransmitir->isEnabled());
    EXPECT_FALSE(f->btnGravar->isEnabled());
    Tecla(f->edtNumero, Qt::Key_F3);
    EXPECT_EQ(textos(), QStringList{QStringLiteral(" MDFe transmitido com sucesso!")});
    EXPECT_EQ(f->lblSituacao->text(), QStringLiteral("TRANSMITIDO"));
    EXPECT_FALSE(f->btnImportar->isEnabled());
    EXPECT_FALSE(f->cbPlaca->isEnabled());
    // F2 is off for a transmitted manifest: the key does nothing.
    Tecla(f->grdItens, Qt::Key_F2);
    EXPECT_TRUE(textos().isEmpty());

    // F4 prints the transmitted manifest: its DAMDFE as a PDF named by the key, the XML beside it.
    ASSERT_TRUE(f->btnImprimir->isEnabled());
    TfrmCadMDFe::AbrirVisualizador = false;
    Tecla(f->grdItens, Qt::Key_F4);
    TfrmCadMDFe::AbrirVisualizador = true;
    EXPECT_TRUE(textos().isEmpty());
    const QString chave = dados->Valor(QStringLiteral("SELECT CHAVE FROM MDFE_MASTER")).toString().trimmed();
    const QString pdf = f->UltimoDamdfe();
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    EXPECT_TRUE(pdf.endsWith(chave + QStringLiteral("-mdfe.PDF"))) << pdf.toStdString();
    EXPECT_TRUE(QFile::exists(QFileInfo(pdf).absolutePath() + QLatin1Char('/') + chave + QStringLiteral("-mdfe.xml")));
}

// Enter keeps its meaning in a memo: a new line of the additional information.
TEST_F(FrmMDFeTeste, EnterNoMemoQuebraLinha)
{
    TfrmCadMDFe f(*dados, *mdfe, 0);
    f.show();
    f.pgPaginas->setCurrentIndex(2);
    testsupport::Digitar(f.memContribuinte, QStringLiteral("A"));
    Tecla(f.memContribuinte, Qt::Key_Return, QStringLiteral("\r"));
    testsupport::Digitar(f.memContribuinte, QStringLiteral("B"));
    EXPECT_EQ(f.memContribuinte->toPlainText(), QStringLiteral("A\nB"));
    EXPECT_EQ(f.Edicao().Campo(QStringLiteral("INFCPL")).toString(), QStringLiteral("A\nB"));
}

// A stored unit the manifest refuses is shown as it is, not replaced by an accepted one.
TEST_F(FrmMDFeTeste, UnidadeRecusadaFicaVisivel)
{
    mdfefixtures::semearManifesto(*dados);
    dados->Executa(QStringLiteral("UPDATE MDFE_MASTER SET UNIDADE_CARGA = '0' WHERE CODIGO = 50"));
    TfrmCadMDFe f(*dados, *mdfe, 50);
    EXPECT_EQ(f.cbUnidade->count(), 2);
    EXPECT_TRUE(f.cbUnidade->currentText().startsWith(QStringLiteral("0 ")));
    EXPECT_EQ(f.Edicao().Campo(QStringLiteral("UNIDADE_CARGA")).toString().trimmed(), QStringLiteral("0"));
}

// The import window: "Ler XML" switches the fields; F2 imports the row and closes.
TEST_F(FrmMDFeTeste, JanelaDeImportacao)
{
    dados->Executa(QStringLiteral("INSERT INTO NFE_MASTER (CODIGO, NUMERO, FKEMPRESA, CHAVE, TOTAL, PESOL, SITUACAO) "
                                  "VALUES (1, 101, 7, '35261212345678000195550010000001011000001010', 100, 10, '2')"));
    TEdicaoMDFe e(*dados, *mdfe);
    e.Novo();
    TfrmImportarMDFe f(e);
    f.show();
    EXPECT_EQ(f.cbTipo->currentText(), QStringLiteral("NFE"));
    EXPECT_FALSE(f.edtCaminho->isVisible());
    f.chkLerXml->setChecked(true);
    EXPECT_TRUE(f.edtCaminho->isVisible());
    EXPECT_FALSE(f.edtNumero->isVisible());
    EXPECT_EQ(f.lblEmpresa->text(), QStringLiteral("Caminho"));
    f.chkLerXml->setChecked(false);
    f.edtNumero->setText(QStringLiteral("101"));
    Tecla(f.edtNumero, Qt::Key_F2);
    EXPECT_TRUE(f.Importou());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(e.Documentos().size(), 1u);
}

// Opening and closing stores nothing; a CIOT typed and left in the grid is stored on closing; a
// second bank row is refused.
TEST_F(FrmMDFeTeste, ComplementosGravamSoODigitado)
{
    mdfefixtures::semearManifesto(*dados);
    for (const char* t : {"MDFE_PAGTO_BANCO", "MDFE_PAGTO_COMP", "MDFE_PAGTO", "MDFE_LOTACAO", "MDFE_CIOT"})
        dados->Executa(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    {
        TfrmCadMDFeComplementos f(*dados, 50);
        ASSERT_TRUE(f.Abrir());
        f.show();
        f.btnFechar->click();
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MDFE_LOTACAO"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MDFE_CIOT"), 0);
    {
        TfrmCadMDFeComplementos f(*dados, 50);
        ASSERT_TRUE(f.Abrir());
        f.show();
        f.btnAddCiot->click();
        f.grdCiot->item(0, 0)->setText(QStringLiteral("123456789012"));
        f.grdCiot->item(0, 1)->setText(QStringLiteral("11444777000161"));
        f.btnAddPagto->click();
        f.grdPagto->item(0, 0)->setText(QStringLiteral("CONTRATANTE"));
        f.btnAddBanco->click(); // stores the payment first
        f.grdBanco->item(0, 3)->setText(QStringLiteral("chave@pix.com"));
        textos();
        f.btnAddBanco->click();
        EXPECT_EQ(textos(), QStringList{QStringLiteral("Ja existe registro bancario para este pagamento.")});
        f.btnFechar->click();
    }
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT CIOT FROM MDFE_CIOT WHERE FK_MDFE_MASTER = 50")).toString(),
              QStringLiteral("123456789012"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MDFE_PAGTO WHERE FK_MDFE_MASTER = 50"), 1);
    EXPECT_EQ(dados->Valor(QStringLiteral("SELECT PIX FROM MDFE_PAGTO_BANCO")).toString(),
              QStringLiteral("chave@pix.com"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MDFE_LOTACAO"), 0);

    // A manifest not stored opens nothing.
    TfrmCadMDFeComplementos z(*dados, 0);
    EXPECT_FALSE(z.Abrir());
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Grave o MDFe antes de cadastrar complementos.")});
}
