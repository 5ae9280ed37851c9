// The e-mail window offscreen: the three checks, a plain message with a file through the local
// SMTP server, and the main menu's "Enviar Sped" opening it (not the placeholder).
#include "backoffice/email/EnvioEmail.h"
#include "backoffice/email/telas/FrmEmail.h"
#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TDI.h"
#include "shell/Demonstracao.h"
#include "shell/Menu.h"
#include "shell/Principal.h"
#include "simulacao/SmtpTeste.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/motor/MotorDeTeste.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

#include <optional>

namespace {

class FrmEmail : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        if (HasFatalFailure()) return;
        const ConfigBanco cfg = dados->Config();
        dados.reset();
        dados = std::make_unique<TDados>(nullptr, pasta.path());
        QString erro;
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        RedefinirTermino();
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        dados->idUsuario = 1;
        dados->idEmpresa = 1;
        dados->eSupervisor = true;
        dados->AbreEmpresa();
        TFrmEmail::Registrar();
    }
    void TearDown() override
    {
        TRegistroTelas::Remover(QStringLiteral("TFrmEmail"));
        ambiente.reset();
        RedefinirTermino();
        BancoTeste::TearDown();
    }
    // The stored SMTP settings pointing at the local server.
    void usarServidor(int porta)
    {
        for (const auto& [c, v] : std::vector<std::pair<QString, QVariant>>{
                 {"EMAILHOST", "127.0.0.1"},
                 {"EMAILPORTA", QString::number(porta)},
                 {"EMAILUSER", "loja@teste.local"},
                 {"EMAILSENHA", TCrypt::Crypt("C", "SENHA-SMTP")},
                 {"EMAILSSL", "N"},
                 {"EMAILTLS", "N"}})
            dados->Executa(QStringLiteral("UPDATE VENDAS_PARAMETROS SET %1 = ?").arg(c), {v});
        dados->Commit();
    }
    QStringList mensagens() const
    {
        QStringList r;
        for (const auto& reg : dialogos->registros) r << reg.titulo + ": " + reg.texto;
        return r;
    }
    std::optional<TServico<TAmbiente>::Troca> ambiente;
};

} // namespace

TEST_F(FrmEmail, TresVerificacoesEEnvioDeArquivo)
{
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    usarServidor(smtp.Porta());
    TFrmEmail frm(*dados);
    struct Caso
    {
        const char *email, *assunto, *mensagem, *esperado;
    } casos[] = {{"", "a", "b", "Envio de e-mail: Informe o Email!"},
                 {"x@y.com", " ", "b", "Envio de e-mail: Informe o Assunto!"},
                 {"x@y.com", "a", "  ", "Envio de e-mail: Informe a Mensagem!"}};
    for (const Caso& c : casos) {
        dialogos->registros.clear();
        frm.edtEmail->setText(c.email);
        frm.EdtAssunto->setText(c.assunto);
        frm.edtMensagem->setPlainText(c.mensagem);
        EXPECT_FALSE(frm.btnEnviarClick());
        EXPECT_EQ(mensagens(), QStringList{c.esperado});
    }
    EXPECT_TRUE(smtp.Mensagens().empty());

    const QString arquivo = pasta.filePath("sped.txt");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("|0000|LECD|");
    f.close();
    dialogos->registros.clear();
    frm.AnexaArquivo = true;
    frm.LstAnexo->addItem(arquivo);
    frm.edtEmail->setText("Contador@Escritorio.com");
    frm.EdtAssunto->setText("SPED");
    frm.edtMensagem->setPlainText("Segue o arquivo.");
    EXPECT_TRUE(frm.btnEnviarClick()) << mensagens().join(" | ").toStdString();
    EXPECT_EQ(mensagens(), QStringList{"Envio de e-mail: E-mail Enviado com Sucesso!"});
    const auto ms = smtp.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0].para, std::vector<std::string>{"contador@escritorio.com"});
    EXPECT_NE(ms[0].dados.find("sped.txt"), std::string::npos);
}

TEST_F(FrmEmail, NFCeVaiComSeuXMLESeuDANFCe)
{
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    usarServidor(smtp.Porta());
    // A signed NFC-e of the tests' issuer.
    TFiscNFeServicos motor;
    testsupport::ConfigurarMotorDeTeste(motor.Configuracoes(), pasta.filePath("motor"));
    NotaFiscal& n = motor.NotasFiscais().Add();
    nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
    n.NFe().Ide.nNF = 123;
    n.Assinar();
    const QString chave = n.NumID();

    TFrmEmail frm(*dados);
    frm.vNumero = 123;
    frm.vTipo = "NFCE";
    frm.eNotaFiscal = true;
    ASSERT_TRUE(frm.Envio().CarregarDocumento(n.XMLAssinado()));
    frm.Envio().DANFCe.SetPathPDF(pasta.filePath("pdf"));
    frm.edtEmail->setText("Cliente@Exemplo.com");
    frm.EdtAssunto->setText("NFC-e nº123");
    frm.edtMensagem->setPlainText("SEGUE EM ANEXO XML E DANFE NFC-e nº123");
    EXPECT_TRUE(frm.btnEnviarClick()) << mensagens().join(" | ").toStdString();
    const auto ms = smtp.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0].para, std::vector<std::string>{"cliente@exemplo.com"});
    EXPECT_NE(ms[0].dados.find((chave + "-nfe.xml").toStdString()), std::string::npos);
    EXPECT_NE(ms[0].dados.find((chave + "-nfe.pdf").toStdString()), std::string::npos);
}

TEST_F(FrmEmail, EnviarSpedDoMenuAbreAJanelaDeEmail)
{
    TfrmPrincipal janela;
    QAction* sped = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnEnviarSped"));
    ASSERT_TRUE(sped);
    QString aberta;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<TFrmEmail*>(w); e && e->isVisible()) {
                aberta = e->objectName();
                e->reject();
            }
    });
    sped->trigger();
    EXPECT_EQ(aberta, "FrmEmail");
    for (int p = 0; janela.TDI() && p < janela.TDI()->PageControl()->count(); ++p)
        if (QWidget* f = janela.TDI()->Formulario(p)) EXPECT_NE(f->objectName(), "frmEmConstrucao_MnEnviarSped");
}
