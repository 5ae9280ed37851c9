// "Contadores" offscreen: F2/F3 by the rights, the name and CPF checks with their exact texts
// and the field they keep, a saved accountant in the list of its company only, the searches,
// and the print of an empty list.
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/fiscalfiles/sped/telas/FrmContador.h"
#include "common/base/ServicoDialogo.h"
#include "tests/support/db/BancoTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Each test starts with user 1 in company 1 and full rights on the screen. The rights live in the
// database, so a test that needs others calls direitos before it builds the form.
class FrmContadorTest : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) VALUES (1, 'ana', 'x', 'N')");
        // MATCHING (TELA) keeps one row for the screen, whether or not the database already has
        // it. COALESCE covers an empty table, where the first code becomes 1.
        dados->Executa("UPDATE OR INSERT INTO TELAS (CODIGO, TELA, NIVEL, PAI, NOME, FLAG) "
                       "VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM TELAS), 'MnContador', 1, 2, 'Contador', 'S') "
                       "MATCHING (TELA)");
        dados->Commit();
        dados->Executa("UPDATE OR INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, PESQUISA_POR_PARTE) "
                       "VALUES (1, 'LOJA DEMO LTDA', 'LOJA DEMO', 'N') MATCHING (CODIGO)");
        dados->Commit();
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
        direitos("S", "S");
    }
    // The old row is deleted first, so a second call replaces the rights instead of adding to
    // them. The INSERT takes the screen's code from TELAS and would add nothing if SetUp had not
    // put 'MnContador' there. The values are bound in column order, EDITAR then INCLUIR, the
    // reverse of the parameters.
    void direitos(const char* incluir, const char* editar)
    {
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 1, CODIGO, 'S', ?, ?, 'S', 'S' FROM TELAS WHERE TELA = 'MnContador'",
                       {editar, incluir});
        dados->Commit();
    }
    // All accountants made here share one CPF, so tests can tell them apart only by code, name or
    // company.
    void contador(int codigo, const char* nome, int empresa = 1)
    {
        dados->Executa("INSERT INTO CONTADOR (CODIGO, NOME, CPF, FK_EMPRESA) VALUES (?, ?, '52998224725', ?)",
                       {codigo, nome, empresa});
        dados->Commit();
    }
    // sendEvent delivers the key straight to the widget and returns after it is handled, so no
    // focus or event loop is needed and the result can be checked on the next line.
    void tecla(QWidget* w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QStringList nomes(TfrmContador& f)
    {
        QStringList r;
        for (int i = 0; i < f.Tela().DBGrid1->rowCount(); ++i) r << f.Tela().DBGrid1->item(i, 1)->text();
        return r;
    }
    // Gives an empty text when no dialog has been shown yet.
    QString ultimaMensagem() const
    {
        return dialogos->registros.isEmpty() ? QString() : dialogos->registros.last().texto;
    }
};

TEST_F(FrmContadorTest, NomeECpfConferidosAntesDeGravar)
{
    TfrmContador f(*dados);
    f.show();
    EXPECT_EQ(f.windowTitle(), "Contadores");
    tecla(f.Tela().edtLocalizar, Qt::Key_F2);
    ASSERT_TRUE(f.EmCadastro());
    EXPECT_EQ(f.edtCPF->maxLength(), 11);

    // The texts stay within the field's 11 characters, because setText cuts anything longer and
    // the check that the field keeps its text would then fail: "529.982.247" is exactly 11
    // characters but only 9 digits. " .-/ " has no digit at all and gets the same message as an
    // empty field.
    struct Caso
    {
        const char* nome;
        const char* cpf;
        QString mensagem;
        QLineEdit* foco;
    } casos[] = {
        {"  ", "52998224725", "Digite o Nome!", f.edtNome},
        {"maria", "", "Digite o CPF do contador (11 dígitos)!", f.edtCPF},
        {"maria", " .-/ ", "Digite o CPF do contador (11 dígitos)!", f.edtCPF},
        {"maria", "5299822472", "CPF do contador deve ter 11 dígitos. Digitado: \"5299822472\" (10 dígitos).", f.edtCPF},
        {"maria", "529.982.247", "CPF do contador deve ter 11 dígitos. Digitado: \"529982247\" (9 dígitos).", f.edtCPF},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cpf);
        f.edtNome->setText(c.nome);
        f.edtCPF->setText(c.cpf);
        tecla(f.edtNome, Qt::Key_F5);
        EXPECT_TRUE(f.EmCadastro());
        EXPECT_EQ(ultimaMensagem(), c.mensagem);
        // Offscreen the window may not be active, and then Qt reports no focus widget; only a
        // focus on the wrong field fails.
        EXPECT_EQ(QApplication::focusWidget() == nullptr || QApplication::focusWidget() == c.foco, true);
        EXPECT_EQ(f.edtCPF->text(), QString::fromUtf8(c.cpf)); // the field keeps what was typed
        EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM CONTADOR").toInt(), 0);
    }

    // Typed in lower case to show that name and CRC are stored in upper case.
    f.edtNome->setText("maria da silva");
    f.edtCPF->setText("52998224725");
    f.edtCRC->setText("sp123456");
    f.cbUF->setCurrentText("SP");
    tecla(f.edtNome, Qt::Key_F5);
    ASSERT_FALSE(f.EmCadastro());
    QSqlQuery q = dados->Executa("SELECT NOME, CPF, CRC, UF, FK_EMPRESA, FK_USUARIO FROM CONTADOR");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "MARIA DA SILVA");
    EXPECT_EQ(q.value(1).toString(), "52998224725");
    EXPECT_EQ(q.value(2).toString(), "SP123456");
    EXPECT_EQ(q.value(3).toString(), "SP");
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(nomes(f), QStringList{"MARIA DA SILVA"});
}

TEST_F(FrmContadorTest, BotoesPelosDireitos)
{
    direitos("N", "S");
    TfrmContador f(*dados);
    f.show();
    EXPECT_FALSE(f.Tela().btnNovo->isVisible());
    EXPECT_TRUE(f.Tela().btnAlterar->isVisible());
    // The hidden button is not enough: the key must respect the missing right as well.
    tecla(f.Tela().edtLocalizar, Qt::Key_F2);
    EXPECT_FALSE(f.EmCadastro());
}

TEST_F(FrmContadorTest, ListaDaEmpresaEPesquisaPorNome)
{
    contador(1, "JOAO CONTABIL");
    contador(2, "ANA JOAQUINA");
    contador(3, "JOAQUIM DE OUTRA EMPRESA", 2);
    TfrmContador f(*dados);
    f.show();
    // The order is by code here, not by name, and the accountant of company 2 is absent.
    EXPECT_EQ(nomes(f), (QStringList{"JOAO CONTABIL", "ANA JOAQUINA"}));
    f.Tela().Clicar(1); // search by name
    f.Tela().edtLocalizar->setText("JOA");
    // With PESQUISA_POR_PARTE 'N' the name must begin with the text, so "ANA JOAQUINA" does not
    // match "JOA".
    EXPECT_EQ(nomes(f), QStringList{"JOAO CONTABIL"});
    dados->Executa("UPDATE EMPRESA SET PESQUISA_POR_PARTE = 'S'");
    dados->Commit();
    // The company is opened again after the change so that the new setting applies to the form
    // already on screen. "JOAQ" then matches inside "ANA JOAQUINA" but not "JOAO CONTABIL".
    dados->AbreEmpresa();
    f.Tela().edtLocalizar->setText("JOAQ");
    EXPECT_EQ(nomes(f), QStringList{"ANA JOAQUINA"});
    f.Tela().Clicar(0); // by code: the typed number
    f.Tela().edtLocalizar->setText("2");
    EXPECT_EQ(nomes(f), QStringList{"ANA JOAQUINA"});
    f.Tela().edtLocalizar->setText("3");
    // Code 3 exists, but in company 2, so a search by code does not cross companies either.
    EXPECT_TRUE(nomes(f).isEmpty());

    // The report draws the list's rows.
    f.Tela().edtLocalizar->clear();
    QTemporaryDir dir;
    const auto r = f.Relatorio();
    EXPECT_TRUE(r->GerarPdf(dir.filePath("contadores.pdf")));
    EXPECT_EQ(r->Conjunto("frxDBContador")->linhas.size(), 2);
}

TEST_F(FrmContadorTest, ImprimirListaVaziaAvisa)
{
    TfrmContador f(*dados);
    f.show();
    f.btnImprimir->click();
    EXPECT_EQ(ultimaMensagem(), "Informações não encontradas!");
    // The button must come back after the notice, or the user could not try again.
    EXPECT_TRUE(f.btnImprimir->isEnabled());
}

} // namespace
