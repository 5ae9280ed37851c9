// The e-mail window offscreen at the local SMTP server: the checks before anything goes (the
// three boxes, no flag), files, an NF-e with its XML and its DANFE PDF, one e-mail per flag, the
// phases in the caption, a refused login explained without the password reaching the log, the
// registry's properties, and the main menu's "Enviar Sped" opening it for files.
#include "backoffice/email/EnvioEmail.h"
#include "backoffice/email/telas/FrmEmail.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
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
#include "tests/support/PdfTestUtil.h"
#include "tests/support/nfe/NFeFixtures.h"
#include "common/ui/TelaRegistrada.h"
#include "fiscal/engine/ChaveAcesso.h"

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace {

// Gives each test a demonstration company in a fresh database connection, a fixed station name and
// the e-mail window registered by name. A test starts a local SMTP server, stores its port with
// usarServidor, drives the window through its boxes and its send method, and then compares what
// the user was told (mensagens) with what the server received. The settings must be stored before
// the window sends, since they carry the port of that test's server.
class FrmEmail : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the next line could use a connection that was never made.
        if (HasFatalFailure()) return;
        // The settings are copied because the object that holds them is destroyed on the next
        // line, before its replacement connects to the same database.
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
        // Comes after idEmpresa is set and the demonstration data is in place, so that there is a
        // company 1 to open.
        dados->AbreEmpresa();
        // AbrirTelaRegistrada finds windows by name, so the NF-e test depends on this. TearDown
        // removes the same name, so that no registration passes from one test to the next.
        TFrmEmail::Registrar();
    }
    void TearDown() override
    {
        TRegistroTelas::Remover(QStringLiteral("TFrmEmail"));
        ambiente.reset();
        RedefinirTermino();
        // The base goes last: the steps above undo what this class added on top of what the base
        // set up.
        BancoTeste::TearDown();
    }
    // The stored SMTP settings pointing at the local server.
    void usarServidor(int porta)
    {
        // Column names cannot be bound as SQL parameters, so they are put into the text and only
        // the value is bound. There is no WHERE, so every row of the table gets the setting. The
        // password is stored encrypted, as the program expects to read it.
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
        // One "title: text" string per dialog, in the order shown, so comparing the whole list
        // also catches an extra or a missing dialog.
        QStringList r;
        for (const auto& reg : dialogos->registros) r << reg.titulo + ": " + reg.texto;
        return r;
    }
    // A signed NF-e (model 55) of the tests' issuer; its key.
    QString nfeAssinada(QString& xml)
    {
        // The engine lives only inside this method, so the XML and the key are handed out as
        // strings rather than as a reference to the note.
        TFiscNFeServicos motor;
        testsupport::ConfigurarMotorDeTeste(motor.Configuracoes(), pasta.filePath("motor"));
        NotaFiscal& n = motor.NotasFiscais().Add();
        nfefixtures::NFeICMSSTTransporteDuplicatasIPI(n.NFe());
        // The number has to be set before signing: it is part of the access key, and the signature
        // covers the content. For the same reason the key is read only afterwards.
        n.NFe().Ide.nNF = 4321;
        n.Assinar();
        xml = n.XMLAssinado();
        return n.NumID();
    }
    // The text of the e-mail module's log of the day.
    static QString logs()
    {
        QFile f(TLog::Caminho(QStringLiteral("Email")));
        // A log that cannot be opened reads as empty, so a check that some text is absent needs
        // another check that the log has content.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Optional so that the replaced environment can start in SetUp and end in TearDown, instead of
    // lasting from construction to destruction of the fixture.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
};

// The decoded bytes of the attachment named `nome` (empty when absent).
QByteArray anexo(const std::string& dados, const QString& nome)
{
    const QByteArray m = QByteArray::fromStdString(dados);
    // The search starts at the file name in the part's headers. The first blank line after it ends
    // those headers, and the 4 added skips its two line breaks to reach the body.
    const qsizetype inicio = m.indexOf("filename=\"" + nome.toUtf8() + "\"");
    if (inicio < 0) return {};
    const qsizetype corpo = m.indexOf("\r\n\r\n", inicio) + 4;
    // The base64 alphabet has no hyphen, so the first "--" after the body can only belong to the
    // MIME boundary that follows it.
    const qsizetype fim = m.indexOf("--", corpo);
    QByteArray b = m.mid(corpo, fim - corpo);
    // Base64 in a mail is broken into lines. The breaks are taken out so that the content decodes
    // as one run.
    b.replace("\r\n", "");
    return QByteArray::fromBase64(b);
}

} // namespace

TEST_F(FrmEmail, TresVerificacoesEEnvioDeArquivo)
{
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    usarServidor(smtp.Porta());
    TFrmEmail frm(*dados);
    // Each case fills one box more than the one before, which fixes the order of the checks:
    // address, subject, message, then something to send. The blanks in the second and third cases
    // show that spaces alone count as empty.
    struct Caso
    {
        const char *email, *assunto, *mensagem, *esperado;
    } casos[] = {{"", "a", "b", "Envio de e-mail: Informe o Email!"},
                 {"x@y.com", " ", "b", "Envio de e-mail: Informe o Assunto!"},
                 {"x@y.com", "a", "  ", "Envio de e-mail: Informe a Mensagem!"},
                 // Every box filled, but the window was given neither document nor attachment.
                 {"x@y.com", "a", "b", "Envio de e-mail: Nada foi enviado: a tela não recebeu documento nem anexo."}};
    for (const Caso& c : casos) {
        // The same window serves all the cases, so the dialogs of the previous one are dropped
        // first.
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
    // Closing flushes the text to disk. The window is given only the path, so unflushed bytes
    // would be missing from the attachment.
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
    // The address was typed with capitals and reaches the server in lower case.
    EXPECT_EQ(ms[0].para, std::vector<std::string>{"contador@escritorio.com"});
    EXPECT_EQ(anexo(ms[0].dados, "sped.txt"), QByteArray("|0000|LECD|"));
    // The caption went through the phases in order and ended on the window's own caption.
    const QStringList esperadas{"Enviar Email: Iniciando processo de envio.",
                                "Enviar Email: Configurando o cabeçalho do e-mail.",
                                "Enviar Email: Logando no servidor de e-mail.",
                                "Enviar Email: Iniciando os envios.",
                                "Enviar Email: Processando lista de destinatários.",
                                "Enviar Email: Processando lista CC.",
                                "Enviar Email: Processando lista BCC.",
                                "Enviar Email: Processando lista ReplyTo.",
                                "Enviar Email: Enviando dados.",
                                "Enviar Email: Fazendo Logout no servidor de e-mail.",
                                "Enviar Email"};
    // The same window refused four tries before this send, yet the list holds only the phases of
    // the one that went out.
    EXPECT_EQ(frm.Fases(), esperadas);
    EXPECT_EQ(frm.windowTitle(), "Enviar Email");
}

TEST_F(FrmEmail, AnexoQueSumiuNaoDeixaOEmailSairSemEle)
{
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    usarServidor(smtp.Porta());
    TFrmEmail frm(*dados);
    frm.AnexaArquivo = true;
    // This path is never created, so the window holds an attachment that cannot be read. The send
    // must stop as a whole, with a single dialog naming the file.
    frm.LstAnexo->addItem(pasta.filePath("nao-existe.zip"));
    frm.edtEmail->setText("contador@escritorio.com");
    frm.EdtAssunto->setText("XML");
    frm.edtMensagem->setPlainText("Segue.");
    EXPECT_FALSE(frm.btnEnviarClick());
    EXPECT_TRUE(smtp.Mensagens().empty());
    ASSERT_EQ(dialogos->registros.size(), 1u);
    EXPECT_TRUE(dialogos->registros[0].texto.contains("nao-existe.zip")) << dialogos->registros[0].texto.toStdString();
}

TEST_F(FrmEmail, NFeVaiComSeuXMLEUmDANFEQueNomeiaAChave)
{
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    usarServidor(smtp.Porta());
    QString xml;
    const QString chave = nfeAssinada(xml);
    dados->Executa("UPDATE VENDAS_PARAMETROS SET PATHPDF = ?", {pasta.filePath("pdf")});
    dados->Commit();
    QDir().mkpath(pasta.filePath("pdf"));
    // Opened by name, as the NF-e form and the NF-e list open it.
    TFrmEmail* aberta = nullptr;
    // Queued before the window opens, because AbrirTelaRegistrada does not return until the window
    // is done. The timer fires inside the window's own event loop and presses the button there.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<TFrmEmail*>(w); e && e->isVisible()) {
                aberta = e;
                e->btnEnviarClick();
            }
    });
    // With AnexaArquivo false, the entry in "anexos" is the access key and not a file path. The
    // attachments come from the XML, and one e-mail is expected.
    AbrirTelaRegistrada("TFrmEmail", "E-mail",
                        QVariantMap{{"vNumero", 4321},
                                    {"vNome", "LOJA"},
                                    {"vTipo", "NFE"},
                                    {"eNotaFiscal", true},
                                    {"AnexaArquivo", false},
                                    {"xml", xml},
                                    {"para", "Cliente@Exemplo.COM"},
                                    {"assunto", "NFE nº4321"},
                                    {"mensagem", "SEGUE EM ANEXO XML E DANFE NFE nº4321"},
                                    {"anexos", QStringList{chave}}},
                        nullptr);
    // Shows only that the window was found. The pointer is not followed after this, since the
    // window may already be gone.
    ASSERT_TRUE(aberta);
    EXPECT_EQ(mensagens(), QStringList{"Envio de e-mail: E-mail Enviado com Sucesso!"});
    const auto ms = smtp.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0].para, std::vector<std::string>{"cliente@exemplo.com"});
    EXPECT_TRUE(anexo(ms[0].dados, chave + "-nfe.xml").contains(chave.toUtf8()));
    const QByteArray pdf = anexo(ms[0].dados, chave + "-nfe.pdf");
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    const QString recebido = pasta.filePath("recebido.pdf");
    QFile f(recebido);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    // The key is looked for in its formatted form, as a DANFE prints it: the 44 digits in groups
    // of four.
    EXPECT_TRUE(testpdf::textoCorrido(recebido).contains(FiscDFeUtil::FormatarChaveAcesso(chave)));
    // The DANFE stays in the PDF folder.
    EXPECT_TRUE(QFile::exists(QDir(pasta.filePath("pdf")).filePath(chave + "-nfe.pdf")));
}

TEST_F(FrmEmail, UmEmailPorMarcaECTeRecusado)
{
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    usarServidor(smtp.Porta());
    QString xml;
    const QString chave = nfeAssinada(xml);
    const QString arquivo = pasta.filePath("relatorio.pdf");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 relatorio");
    f.close();
    {
        TFrmEmail frm(*dados);
        frm.vTipo = "NFE";
        frm.eNotaFiscal = true;
        frm.AnexaArquivo = true;
        // The type is set on the window and again on its sending object, because this window is
        // built directly and not opened by name with a map of values. The PDF folder is given by
        // hand for the same reason.
        frm.Envio().vTipo = "NFE";
        ASSERT_TRUE(frm.Envio().CarregarDocumento(xml));
        frm.Envio().DANFe.SetPathPDF(pasta.filePath("pdf"));
        frm.LstAnexo->addItem(arquivo);
        frm.edtEmail->setText("contador@escritorio.com");
        frm.EdtAssunto->setText("Documentos");
        frm.edtMensagem->setPlainText("Segue.");
        EXPECT_TRUE(frm.btnEnviarClick()) << mensagens().join(" | ").toStdString();
    }
    const auto ms = smtp.Mensagens();
    // Two flags make two e-mails, the loose file first and then the NF-e, so the indexes below
    // also check the order.
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_FALSE(anexo(ms[0].dados, "relatorio.pdf").isEmpty());
    EXPECT_FALSE(anexo(ms[1].dados, chave + "-nfe.xml").isEmpty());

    // The CT-e flag, even beside another one, sends nothing and says why.
    dialogos->registros.clear();
    TFrmEmail cte(*dados);
    cte.eCTe = true;
    cte.AnexaArquivo = true;
    cte.LstAnexo->addItem(arquivo);
    cte.edtEmail->setText("contador@escritorio.com");
    cte.EdtAssunto->setText("CT-e");
    cte.edtMensagem->setPlainText("Segue.");
    EXPECT_FALSE(cte.btnEnviarClick());
    // The server keeps counting from the first half of the test, so 2 means that nothing new
    // arrived, not even the file that AnexaArquivo alone would have sent.
    EXPECT_EQ(smtp.Mensagens().size(), 2u);
    EXPECT_EQ(mensagens(), QStringList{"Envio de e-mail: " + TEnvioEmail::kSemCTe()});
}

TEST_F(FrmEmail, LoginRecusadoMostraOConselhoEODetalheSemASenhaNoLog)
{
    // The server knows another password than the stored one.
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "OUTRA-SENHA");
    usarServidor(smtp.Porta());
    TFrmEmail frm(*dados);
    // The flag is set but no file is listed. That is enough to pass the check for something to
    // send, so the attempt gets as far as the login.
    frm.AnexaArquivo = true;
    frm.edtEmail->setText("contador@escritorio.com");
    frm.EdtAssunto->setText("SPED");
    frm.edtMensagem->setPlainText("Segue.");
    EXPECT_FALSE(frm.btnEnviarClick());
    EXPECT_TRUE(smtp.Mensagens().empty());
    ASSERT_EQ(dialogos->registros.size(), 1u);
    const QString texto = dialogos->registros[0].texto;
    EXPECT_EQ(dialogos->registros[0].titulo, "Envio de e-mail");
    EXPECT_TRUE(texto.startsWith("O servidor recusou o usuario ou a senha.")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("\n\nDetalhe técnico: ")) << texto.toStdString();
    // After a failure the button must work again, or the user could not correct the settings and
    // retry from the same window.
    EXPECT_TRUE(frm.btnEnviar->isEnabled());
    const QString log = logs();
    // Proves that the attempt was logged. Without it, the next check would also pass on an empty
    // or missing log.
    EXPECT_TRUE(log.contains("envio manual")) << log.right(2000).toStdString();
    EXPECT_FALSE(log.contains("SENHA-SMTP"));
}

TEST_F(FrmEmail, NFCeVaiComSeuXMLESeuDANFCe)
{
    testsupport::ServidorSmtpTeste smtp(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                        "SENHA-SMTP");
    usarServidor(smtp.Porta());
    // A signed NFC-e of the tests' issuer.
    TFiscNFeServicos motor;
    testsupport::ConfigurarMotorDeTeste(motor.Configuracoes(), pasta.filePath("motor"));
    // The note belongs to the engine's list and n is only a reference to it, so the engine has to
    // stay alive until the XML has been read below.
    NotaFiscal& n = motor.NotasFiscais().Add();
    nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
    n.NFe().Ide.nNF = 123;
    n.Assinar();
    const QString chave = n.NumID();

    TFrmEmail frm(*dados);
    frm.vNumero = 123;
    frm.vTipo = "NFCE";
    frm.eNotaFiscal = true;
    // Only the document is given, with no AnexaArquivo, so the single e-mail expected below is the
    // NFC-e's own.
    ASSERT_TRUE(frm.Envio().CarregarDocumento(n.XMLAssinado()));
    frm.Envio().DANFCe.SetPathPDF(pasta.filePath("pdf"));
    frm.edtEmail->setText("Cliente@Exemplo.com");
    frm.EdtAssunto->setText("NFC-e nº123");
    frm.edtMensagem->setPlainText("SEGUE EM ANEXO XML E DANFE NFC-e nº123");
    EXPECT_TRUE(frm.btnEnviarClick()) << mensagens().join(" | ").toStdString();
    const auto ms = smtp.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0].para, std::vector<std::string>{"cliente@exemplo.com"});
    // Here only the attachment names are looked for in the raw message; their contents are not
    // decoded as in the NF-e test.
    EXPECT_NE(ms[0].dados.find((chave + "-nfe.xml").toStdString()), std::string::npos);
    EXPECT_NE(ms[0].dados.find((chave + "-nfe.pdf").toStdString()), std::string::npos);
}

TEST_F(FrmEmail, EnviarSpedDoMenuAbreAJanelaDeEmail)
{
    TfrmPrincipal janela;
    QAction* sped = AcaoDoMenu(janela.menuBar(), QStringLiteral("MnEnviarSped"));
    ASSERT_TRUE(sped);
    QString aberta;
    // Queued before the trigger, which blocks while the window is open. The name is copied out and
    // reject() then closes the window, letting the trigger return.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<TFrmEmail*>(w); e && e->isVisible()) {
                aberta = e->objectName();
                e->reject();
            }
    });
    sped->trigger();
    EXPECT_EQ(aberta, "FrmEmail");
    // Opening the real window is not enough: no tab may hold the placeholder form for this menu
    // entry either. The loop allows for a main window without tabs and for a page without a form.
    for (int p = 0; janela.TDI() && p < janela.TDI()->PageControl()->count(); ++p)
        if (QWidget* f = janela.TDI()->Formulario(p)) EXPECT_NE(f->objectName(), "frmEmConstrucao_MnEnviarSped");
}
