/*
 * Checks that the settings form stores its secrets enciphered, refuses a bad token id, asks before
 * leaving and folds its advanced panel. Each test builds a TfrmConfig on the fixture's database,
 * drives it by key events or direct slot calls, then reads the outcome from the widgets, the
 * recorded dialogs and the tables. SetUp points the vault at a folder of the test before a form is
 * made, and TearDown clears it again.
 */
#include "backoffice/config/telas/FrmConfig.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

class FrmConfigTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        TCofre::DefinirPasta(pasta.filePath("cofre"));
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF) VALUES (3, 'Loja Goiana', 'GOIANA', 'GO')");
        // With no settings row at the start, a later count of 0 proves that a refused save or an
        // exit wrote nothing.
        dados->Executa("DELETE FROM VENDAS_PARAMETROS");
        dados->Commit();
        dados->idEmpresa = 3;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        // The vault folder is static state that outlives the fixture, so without this the next
        // test would start with this test's path.
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }
    // sendEvent delivers the key before it returns and does not take ownership, so the event can
    // live on the stack and the caller can check the result on its next line.
    static void Tecla(QWidget* w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QVariant Parametro(const char* coluna)
    {
        return dados->Valor(QString("SELECT %1 FROM VENDAS_PARAMETROS WHERE EMPRESA = 3").arg(coluna));
    }
    testsupport::JanelasRoteiro* janelas = nullptr;
    // Must stay declared after janelas: members are initialised in order, and the nullptr above
    // would otherwise wipe the pointer set by this call.
    TServico<ServicoJanelas>::Troca troca = testsupport::InstalarJanelas(janelas);
};

TEST_F(FrmConfigTeste, SegredosGravadosCifradosELidosDeVolta)
{
    // Each column name also names its field: "TOKEN" is typed into edtTOKEN and read back from
    // column TOKEN.
    const std::pair<const char*, const char*> segredos[] = {
        {"SENHACERTIFICADO", "senha-do-pfx"},
        {"TOKEN", "0123456789ABCDEF0123456789ABCDEF"},
        {"PROXY_SENHA", "proxy!"},
        {"EMAILSENHA", "smtp-senha"},
        {"CODIGO_ATIVACAO", "12345678"},
        {"CHAVE_ACESSO_MFE", "chave-mfe"},
    };
    {
        TfrmConfig f(*dados);
        EXPECT_TRUE(f.Vinculo().Ausentes().isEmpty()) << f.Vinculo().Ausentes().join(',').toStdString();
        EXPECT_EQ(f.cbCodigoReceita->count(), 36);
        EXPECT_TRUE(f.cbCodigoReceita->itemText(0).startsWith("041 - "));
        for (const auto& [coluna, valor] : segredos)
            f.findChild<QLineEdit*>(QString("edt") + coluna)->setText(QString::fromUtf8(valor));
        f.edtIdToken->setText("0001");
        f.edtUsuarioApp->setText("forca");
        Tecla(&f, Qt::Key_F10);
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    for (const auto& [coluna, valor] : segredos) {
        const QString guardado = Parametro(coluna).toString();
        EXPECT_TRUE(guardado.startsWith("GCM1:")) << coluna;
        EXPECT_EQ(TDados::Crypt("D", guardado), QString::fromUtf8(valor)) << coluna;
    }
    EXPECT_TRUE(dados->Valor("SELECT USUARIO_APP FROM CONFIG").toString().startsWith("GCM1:"));
    // Opened again and saved with F2 untouched: nothing is enciphered twice.
    const QString token = Parametro("TOKEN").toString();
    TfrmConfig g(*dados);
    EXPECT_EQ(g.Vinculo().SegredoClaro(g.edtToken), "0123456789ABCDEF0123456789ABCDEF");
    EXPECT_EQ(g.edtUsuarioApp->text(), "forca");
    Tecla(&g, Qt::Key_F2);
    EXPECT_EQ(g.result(), QDialog::Accepted);
    EXPECT_EQ(Parametro("TOKEN").toString(), token);
}

TEST_F(FrmConfigTeste, IdTokenComLetraRecusadoEEscPergunta)
{
    TfrmConfig f(*dados);
    f.edtIdToken->setText("1A");
    Tecla(&f, Qt::Key_F2);
    // Stops the test here when no dialog was recorded, since the next line indexes the first one.
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros[0].titulo, "IdToken/IdCSC invalido");
    EXPECT_EQ(f.pcConfig->currentIndex(), 1);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM VENDAS_PARAMETROS").toInt(), 0);
    // Esc answered "No" stays; "Yes" leaves without saving.
    dialogos->respostas = {0, 1};
    Tecla(&f, Qt::Key_Escape);
    EXPECT_EQ(dialogos->registros.last().texto, "Tem Certeza de que deseja sair da tela?");
    EXPECT_TRUE(f.Configuracoes().Config().EmEdicao());
    Tecla(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.Configuracoes().Config().EmEdicao());
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM VENDAS_PARAMETROS").toInt(), 0);
}

TEST_F(FrmConfigTeste, AvancadoDaBalancaMostraEEscondeOsCampos)
{
    TfrmConfig f(*dados);
    // isHidden reads the panel's own flag; isVisible would be false in both states because the
    // form is never shown.
    EXPECT_TRUE(f.pnlAvancado->isHidden());
    f.lblAvancadoClick();
    EXPECT_FALSE(f.pnlAvancado->isHidden());
    EXPECT_EQ(f.lblAvancado->text(), "- Avancado (raramente muda)");
    f.lblAvancadoClick();
    EXPECT_TRUE(f.pnlAvancado->isHidden());
    EXPECT_EQ(f.lblAvancado->text(), "+ Avancado (raramente muda)");
}

} // namespace
