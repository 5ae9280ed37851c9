/*
 * Drives the company, PIX credentials and technical responsible forms without a user: texts are
 * set on the widgets, and key and focus events are sent straight to them. Messages and questions
 * go to a scripted window service that records each text and gives the queued answers, so a test
 * can read what the user would have seen. What was stored is then checked in the database.
 * Handlers that react to leaving a field run only when the test sends that event.
 */
#include "backoffice/empresa/telas/FrmConfigPixPSP.h"
#include "backoffice/empresa/telas/FrmEmpresa.h"
#include "backoffice/empresa/telas/FrmRespTecnico.h"
#include "backoffice/empresa/telas/RegistroEmpresa.h"
#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

class FrmEmpresaTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        // The city row is needed because the forms offer cities from this table; its code and
        // state are what the tests expect after choosing it.
        BancoTeste::SetUp();
        TCofre::DefinirPasta(pasta.filePath("cofre"));
        dados->Executa("DELETE FROM EMPRESA");
        dados->Executa("UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF) VALUES (3550308, 'SAO PAULO', "
                       "'SP', 35) MATCHING (CODIGO)");
        dados->Commit();
    }
    void TearDown() override
    {
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }
    // Delivers the key press synchronously and directly to the widget, so no visible window or
    // running event loop is needed.
    static void Tecla(QWidget* w, int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // setText does not move the focus, so the checks made on leaving a field need this event.
    static void Sair(QWidget* w)
    {
        QFocusEvent e(QEvent::FocusOut);
        QApplication::sendEvent(w, &e);
    }
    // Edits are found by name, edt followed by the column. The answer is null when there is none,
    // and the callers use it without testing.
    static QLineEdit* Edit(QWidget& f, const char* coluna) { return f.findChild<QLineEdit*>(QString("edt") + coluna); }
    // Matches by the beginning of the entry. If nothing matches, findText gives -1 and the box is
    // left with no selection.
    static void Escolher(QComboBox* c, const QString& texto)
    {
        c->setCurrentIndex(c->findText(texto, Qt::MatchStartsWith));
    }
    QStringList Mensagens() const
    {
        QStringList r;
        for (const auto& d : dialogos->registros) r << d.texto;
        return r;
    }
    // Must stay declared before troca. Members are initialised in this order, so placed after it
    // the null here would overwrite the pointer InstalarJanelas has just filled in.
    testsupport::JanelasRoteiro* janelas = nullptr;
    TServico<ServicoJanelas>::Troca troca = testsupport::InstalarJanelas(janelas);
    TServico<TAmbiente>::Troca maquina{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)))};
};

TEST_F(FrmEmpresaTeste, PrimeiraEmpresaPeloFormulario)
{
    // The registry has to be filled before Fabrica is asked for the form, which is built here by
    // its class name, as the menu item does it.
    empresa::RegistrarTelas();
    const TItemMenu item{u"MnEmpresa",   u"Empresa", u"MnConfigurações", u"MnEmpresa", u"TfrmEmpresa",
                         TModoItem::Aba, nullptr};
    // Created with no parent, so the unique_ptr is its sole owner.
    std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica("TfrmEmpresa")(nullptr, item));
    auto* f = qobject_cast<TfrmEmpresa*>(w.get());
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Vinculo().Ausentes().isEmpty()) << f->Vinculo().Ausentes().join(',').toStdString();
    // With no company in the table the form opens on a new row instead of an edit.
    EXPECT_EQ(f->Cadastro().Linha().Estado(), TEstadoConjunto::dsInsert);
    EXPECT_EQ(Edit(*f, "CODIGO")->text(), "1");

    // F5 with nothing typed names the first required field.
    Tecla(f, Qt::Key_F5);
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8("Digite o Nome ou Razão Social!"));

    Escolher(f->cbTipo, QString::fromUtf8("JURÍDICA"));
    f->edtCNPJ->setText("11222333000181");
    // Typed in lower case; both the copied trade name and the stored name are expected in
    // capitals.
    Edit(*f, "RAZAO")->setText("loja nova ltda");
    Sair(Edit(*f, "FANTASIA")); // left empty: takes the name
    EXPECT_EQ(Edit(*f, "FANTASIA")->text(), "LOJA NOVA LTDA");
    Edit(*f, "ENDERECO")->setText("RUA B");
    Edit(*f, "NUMERO")->setText("5");
    Edit(*f, "BAIRRO")->setText("CENTRO");
    Escolher(f->cbCidade, "SAO PAULO - SP");
    // Choosing the entry is not enough: state and city code are taken from the city when the box
    // is left.
    Sair(f->cbCidade);
    EXPECT_EQ(Edit(*f, "UF")->text(), "SP");
    EXPECT_EQ(f->lblCodCidade->text(), "3550308");
    Edit(*f, "FONE")->setText("1133334444");
    // A legal person needs its CNAE.
    Tecla(f, Qt::Key_F5);
    EXPECT_EQ(dialogos->registros.last().texto, "Digite o CNAE!");
    // Still 0, so the refused save did not accept the dialog.
    EXPECT_EQ(f->result(), 0);
    Edit(*f, "CNAE")->setText("4711302");

    // The software house's CNPJ: alphanumeric accepted, a wrong check digit emptied.
    f->edtCnpjRepresentante->setText("12ABC34501DE36");
    Sair(f->edtCnpjRepresentante);
    EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8("CNPJ inválido."));
    EXPECT_TRUE(f->edtCnpjRepresentante->text().isEmpty());
    f->edtCnpjRepresentante->setText("12ABC34501DE35");
    Sair(f->edtCnpjRepresentante);
    EXPECT_EQ(f->edtCnpjRepresentante->text(), "12ABC34501DE35");

    // The accountant's e-mail must be registered.
    f->edtEmailContador->setText("ninguem@contab.test");
    // The message is a warning only: the next F5 saves the company all the same.
    Sair(f->edtEmailContador);
    EXPECT_EQ(dialogos->registros.last().texto, "Contador nao Cadastrado !");

    Tecla(f, Qt::Key_F5);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(dados->Valor("SELECT RAZAO FROM EMPRESA WHERE CODIGO = 1").toString(), "LOJA NOVA LTDA");
    // The box shows the state after the city name, but the column gets the name alone.
    EXPECT_EQ(dados->Valor("SELECT CIDADE FROM EMPRESA WHERE CODIGO = 1").toString(), "SAO PAULO");
    EXPECT_EQ(dados->Valor("SELECT CNPJ_REPRESENTANTE FROM EMPRESA WHERE CODIGO = 1").toString(), "12ABC34501DE35");
    EXPECT_EQ(dados->Valor("SELECT TIPO FROM EMPRESA WHERE CODIGO = 1").toString(), QString::fromUtf8("JURÍDICA"));
}

TEST_F(FrmEmpresaTeste, SegredosProtegidosEVinculacaoESairSemGravar)
{
    // Inserted with most required fields empty, which SQL allows and the form's save does not; the
    // second half of the test has to complete them.
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, OBRIG_VINC_PAG) VALUES (1, 'A', 'A', 'SP', 'S')");
    dados->Commit();
    {
        TfrmEmpresa f(*dados);
        ASSERT_TRUE(f.AbrirEdicao(1));
        Edit(f, "TOKEN_COSMOS")->setText("token-cosmos");
        // One day after the fixed clock, so the status must read as scheduled.
        f.edtDtVigenciaVincPag->setText("11/03/2026");
        Sair(f.edtDtVigenciaVincPag);
        EXPECT_EQ(f.lblStatusVincPag->text(), "Agendada: passa a valer em 11/03/2026");
        // Esc, then "No": still editing; Esc, "Yes": the changes dropped, nothing written.
        dialogos->respostas = {0, 1};
        Tecla(&f, Qt::Key_Escape);
        EXPECT_EQ(dialogos->registros.last().texto, "Deseja Sair da Tela?");
        EXPECT_TRUE(f.Cadastro().Linha().EmEdicao());
        Tecla(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.Cadastro().Linha().EmEdicao());
    }
    // The token typed in the first form was discarded with it.
    EXPECT_TRUE(dados->Valor("SELECT TOKEN_COSMOS FROM EMPRESA").isNull());
    {
        TfrmEmpresa f(*dados);
        ASSERT_TRUE(f.AbrirEdicao(1));
        Edit(f, "TOKEN_COSMOS")->setText("token-cosmos");
        Edit(f, "SUPER_TEF_TOKEN")->setText("token-tef");
        // Saving asks for the required fields first: fill them.
        Escolher(f.cbTipo, QString::fromUtf8("FÍSICA"));
        f.edtCNPJ->setText("11144477735");
        for (const char* c : {"ENDERECO", "NUMERO", "BAIRRO", "FONE"}) Edit(f, c)->setText("X1");
        Escolher(f.cbCidade, "SAO PAULO - SP");
        Sair(f.cbCidade);
        Tecla(&f, Qt::Key_F5);
        ASSERT_EQ(f.result(), QDialog::Accepted) << Mensagens().join('|').toStdString();
    }
    // Both secrets must be stored ciphered, which the GCM1: prefix shows; one of them is also
    // deciphered to prove that it can be recovered.
    for (const char* c : {"TOKEN_COSMOS", "SUPER_TEF_TOKEN"}) {
        const QString v = dados->Valor(QString("SELECT %1 FROM EMPRESA").arg(c)).toString();
        EXPECT_TRUE(v.startsWith("GCM1:")) << c;
    }
    EXPECT_EQ(TDados::Crypt("D", dados->Valor("SELECT TOKEN_COSMOS FROM EMPRESA").toString()), "token-cosmos");
    // The date was typed in the form left with Esc, so the column is still null, and a null
    // converts to an invalid QDate.
    EXPECT_EQ(dados->Valor("SELECT DT_VIGENCIA_VINC_PAG FROM EMPRESA").toDate(), QDate());
}

TEST_F(FrmEmpresaTeste, CredenciaisPixEscNaoGrava)
{
    dados->Executa("DELETE FROM PIX_PSP_CONFIG");
    dados->Commit();
    TfrmConfigPixPSP f(*dados);
    // The provider has to be set before FormShow, which enables the fields and chooses the labels
    // for that code.
    f.CodigoPSP = 15;
    f.FormShow();
    EXPECT_FALSE(f.edtChavePix->isEnabled());
    EXPECT_FALSE(f.edtArqPfx->isEnabled());
    EXPECT_TRUE(f.edtAccessToken->isEnabled());
    EXPECT_EQ(f.lblClientSecret->text(), "Secret Key:");
    // There is no row for this provider yet, so the default expiry is shown.
    EXPECT_EQ(f.edtExpiracao->text(), "3600");
    f.edtClientId->setText("id");
    Tecla(&f, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // The client id had been typed, so an empty table shows that Esc did not save it.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM PIX_PSP_CONFIG").toInt(), 0);
    // Code 5: only the key.
    TfrmConfigPixPSP g(*dados);
    g.CodigoPSP = 5;
    g.FormShow();
    EXPECT_TRUE(g.edtChavePix->isEnabled());
    for (QLineEdit* e : {g.edtClientId, g.edtClientSecret, g.edtAccessToken, g.edtArqPfx, g.edtExpiracao})
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    g.edtChavePix->setText("chave@loja.test");
    // The button's handler is called directly, without a click.
    g.btnSalvarClick();
    EXPECT_EQ(dialogos->registros.last().texto, "Credenciais salvas.");
    EXPECT_EQ(dados->Valor("SELECT CHAVE_PIX FROM PIX_PSP_CONFIG WHERE CODIGO = 5").toString(), "chave@loja.test");
}

TEST_F(FrmEmpresaTeste, RespTecnicoTrezeDigitosParamAntes)
{
    dados->Executa("DELETE FROM RESPONSAVEL_TECNICO");
    dados->Executa("DELETE FROM CONFIG");
    dados->Executa("INSERT INTO CONFIG (CODIGO, CNPJ, CONTATO) VALUES (1, '11222333000181', 'MARIA')");
    dados->Commit();
    TfrmRespTecnico f(*dados);
    f.FormShow();
    EXPECT_EQ(f.edtCnpjResponsavel->text(), "11222333000181");
    EXPECT_EQ(f.findChild<QLineEdit*>("edtNomeResponsavel")->text(), "MARIA");
    // edtCNPJ is the software house's document and edtCnpjResponsavel the responsible's. Thirteen
    // digits must stop the save at the length check, ahead of the title, which the inserted row
    // also lacks.
    f.edtCNPJ->setText("1122233300018");
    Tecla(&f, Qt::Key_F5);
    EXPECT_EQ(dialogos->registros.last().texto, QString::fromUtf8("Tamanho do CPF/CNPJ Inválido!"));
    EXPECT_EQ(f.result(), 0);
}

} // namespace
