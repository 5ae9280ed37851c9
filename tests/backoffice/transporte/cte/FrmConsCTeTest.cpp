// "CTe", the road CT-e list offscreen: one tab from the menu's entry, the buttons by the user's
// rights and by the tab (a hidden button's key does nothing), F2 opening the editor on a new CT-e
// and F3 only on an open one, and the correction-letter panel sending at the local authority.
#include "tests/backoffice/transporte/cte/BaseCTe.h"

#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/transporte/cte/telas/ComumCTe.h"
#include "backoffice/transporte/cte/telas/FrmCadCTe.h"
#include "backoffice/transporte/cte/telas/FrmConsCTe.h"
#include "common/ui/RegistroTelas.h"
#include "simulacao/SefazLocal.h"
#include "tests/support/relatorio/DestinoGravador.h"
#include "tests/support/ui/Teclas.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace ctetestes;
using transporte::TfrmCadCTe;
using transporte::TfrmConsCTe_Rodo;

namespace {

class FrmConsCTeTeste : public BaseCTe
{
protected:
    void SetUp() override
    {
        BaseCTe::SetUp();
        moduloCTe();
        direitos("S", "S");
    }
    void direitos(const char* incluir, const char* editar)
    {
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = 'MnCTE'").isValid())
            dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                           "FROM TELAS), 'MnCTE', 'CTe', 1, 0, 'S')");
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 1, CODIGO, 'S', ?, ?, 'S', 'S' FROM TELAS WHERE TELA = 'MnCTE'",
                       {QString::fromLatin1(editar), QString::fromLatin1(incluir)});
        dados->Commit();
        dados->idUsuario = 1;
    }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }
    void linha(int codigo, int numero, const char* situacao)
    {
        dados->Executa("INSERT INTO CTE_MASTER (CODIGO, FKEMPRESA, NUMERO, SERIE, MODELO, SITUACAO, DATA, VALOR_SERVICO) "
                       "VALUES (?, 7, ?, 1, 57, ?, CURRENT_DATE, 10)",
                       {codigo, numero, QString::fromLatin1(situacao)});
    }
};

} // namespace

// Rights x buttons: without the right the button is hidden and its key does nothing.
TEST_F(FrmConsCTeTeste, BotoesPelosDireitosEPelaAba)
{
    struct Caso
    {
        const char* incluir;
        const char* editar;
    } casos[] = {{"S", "S"}, {"N", "S"}, {"S", "N"}, {"N", "N"}};
    linha(1, 1, "A");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.incluir) + c.editar);
        direitos(c.incluir, c.editar);
        TfrmConsCTe_Rodo f(*dados, QStringLiteral("MnCTE"));
        f.show();
        const bool inc = *c.incluir == 'S', ed = *c.editar == 'S';
        EXPECT_EQ(f.Tela().btnNovo->isVisible(), inc);
        EXPECT_EQ(f.Tela().btnAlterar->isVisible(), ed);
        for (QPushButton* b : {f.btnCancelar, f.btnInutilizar, f.btnRecuperar, f.btnCCe}) EXPECT_EQ(b->isVisible(), ed);
        int editores = 0;
        f.AoAbrirEditor = [&](TfrmCadCTe&) { ++editores; };
        f.TabSet1->setCurrentIndex(1); // "Aberto"
        ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 1);
        dialogos->registros.clear();
        testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F2);
        testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F3);
        EXPECT_EQ(editores, int(inc) + int(ed));
        testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F5);
        EXPECT_EQ(mensagens().contains(QString::fromUtf8("Inutilização de numeração não existe no CT-e 4.00.")), ed);
    }
    // By tab: print on "Transmitido" and "Cancelado", e-mail on "Transmitido" only.
    TfrmConsCTe_Rodo f(*dados, QStringLiteral("MnCTE"));
    f.show();
    const bool imprimir[] = {true, false, true, false, false};
    const bool email[] = {true, false, false, false, false};
    for (int a = 0; a < 5; ++a) {
        f.TabSet1->setCurrentIndex(a);
        EXPECT_EQ(f.btnImprimir->isVisible(), imprimir[a]) << a;
        EXPECT_EQ(f.btnEmail->isVisible(), email[a]) << a;
    }
}

// The menu's entry opens one tab; F2 opens the editor on a new CT-e, F3 refuses a transmitted one;
// the footer sums the services.
TEST_F(FrmConsCTeTeste, UmaAbaNovoEAlterar)
{
    transporte::RegistrarListaCTe();
    const TItemMenu item{u"MnCTE", u"CTe", u"MnFiscal", u"MnCTE", u"TfrmConsCTe_Rodo", TModoItem::Aba, u"MnCTEClick"};
    QWidget* a = TRegistroTelas::Fabrica(QStringLiteral("TfrmConsCTe_Rodo"))(nullptr, item);
    QWidget* b = TRegistroTelas::Fabrica(QStringLiteral("TfrmConsCTe_Rodo"))(nullptr, item);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    delete a;

    linha(1, 7, "T");
    linha(2, 8, "T");
    TfrmConsCTe_Rodo f(*dados, QStringLiteral("MnCTE"));
    f.show();
    ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 2);
    EXPECT_EQ(f.Tela().DBGrid1->item(0, 0)->text(), "8");
    EXPECT_EQ(f.lblTotal->text(), "TOTAL DE CT-e  |  20,00");
    int numero = 0;
    f.AoAbrirEditor = [&](TfrmCadCTe& e) { numero = e.Edicao().Inteiro("NUMERO"); };
    testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F2);
    EXPECT_EQ(numero, 9);
    numero = 0;
    dialogos->registros.clear();
    testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F3);
    EXPECT_EQ(numero, 0);
    EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8("Não é possivel alterar CTe!")});
}

// The correction-letter panel: corrections added with their sequence, "Enviar" registers the
// letter at the authority and prints its page; "Fechar" hides the panel. F7 prints the DACTE and
// keeps its PDF.
TEST_F(FrmConsCTeTeste, PainelCartaDeCorrecao)
{
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto troca = testsupport::InstalarDestinoGravador(destino);
    transporte::TEdicaoCTe e(*dados);
    compor(e);
    ASSERT_TRUE(e.Gravar());
    ASSERT_TRUE(e.Transmitir(moduloCTe()));
    TfrmConsCTe_Rodo f(*dados, QStringLiteral("MnCTE"));
    f.show();
    ASSERT_EQ(f.Tela().DBGrid1->rowCount(), 1);
    testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F8);
    ASSERT_TRUE(f.pnlCarta->isVisible());
    f.edtGrupo->setText(QStringLiteral("compl"));
    f.edtCampo->setText(QStringLiteral("xObs"));
    f.edtValor->setText(QStringLiteral("ENTREGA PELA MANHA"));
    f.btnAdicionarCarta->click();
    ASSERT_EQ(f.DBGridCarta->rowCount(), 1);
    EXPECT_EQ(f.DBGridCarta->item(0, 0)->text(), "1");
    dialogos->registros.clear();
    f.btnEnviarCarta->click();
    EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8("Carta de correção registrada com sucesso!")});
    const auto r = sefaz.requisicoes().back(); // a copy: requisicoes() returns the list by value
    EXPECT_EQ(r.servico, testsupport::SefazLocal::Servico::CTeRecepcaoEvento);
    EXPECT_TRUE(r.errosSchema.isEmpty()) << r.errosSchema.join('\n').toStdString();
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("<valorAlterado>ENTREGA PELA MANHA</valorAlterado>")));
    EXPECT_EQ(destino->trabalhos.size(), 1u);
    f.btnFecharCarta->click();
    EXPECT_FALSE(f.pnlCarta->isVisible());

    // F7: the DACTE printed and its PDF named by the key.
    testsupport::Tecla(f.Tela().edtLocalizar, Qt::Key_F7);
    EXPECT_EQ(destino->trabalhos.size(), 2u);
    EXPECT_TRUE(f.UltimoPDF.endsWith(f.edtChave->text() + QStringLiteral("-cte.PDF"))) << f.UltimoPDF.toStdString();
    EXPECT_TRUE(QFileInfo::exists(f.UltimoPDF));
}
