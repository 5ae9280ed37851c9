/*
 * Exercises the SMTP settings record, the translation of raw mail errors into advice, the test
 * send and the loading of settings from the database. Plain tests check the rules that need no
 * connection. Tests on the sending fixture start a local server, pass its port through Config to
 * TEmailSMTP::Testar, then compare the returned text, the messages the server received and the
 * log. The database fixture stores one settings row and reads it back through TEmailSMTP::Ler and
 * Configurar. Log root, certificate file and vault folder are static settings, so the fixtures set
 * them before a test and reset them afterwards.
 */
#include "simulacao/SmtpTeste.h"

#include "common/cripto/Crypt.h"
#include "common/base/LogOperacao.h"
#include "common/dados/EmailSMTP.h"
#include "common/integracao/MailSMTP.h"
#include "tests/support/db/BancoTeste.h"
#include "simulacao/TestPki.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::ServidorSmtpTeste;
using testsupport::TestPki;

namespace {

// A log that cannot be opened reads as an empty string, so tests can compare with QString() to
// show that nothing was logged.
QString LerLog(const QString& modulo)
{
    QFile f(TLog::Caminho(modulo));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The default password equals the one the local servers are started with, so a test passes its own
// only when the login has to fail. Its distinctive text also makes a leak into the log easy to
// search for.
TConfigSMTP Config(int porta, TModoSMTP modo, const QString& senha = QStringLiteral("SENHA-SMTP"))
{
    TConfigSMTP c;
    c.Host = QStringLiteral("127.0.0.1");
    c.Porta = QString::number(porta);
    c.Usuario = QStringLiteral("loja@teste.local");
    c.Senha = senha;
    c.Modo = modo;
    return c;
}

// ---------------------------------------------------------------------------
TEST(ConfigSMTP, RegrasDoRegistro)
{
    TConfigSMTP c;
    EXPECT_FALSE(c.Completa());
    EXPECT_EQ(c.DescricaoModo(), "sem criptografia");
    c.Host = "smtp.gmail.com";
    c.Porta = "587";
    c.Usuario = "a@b.com";
    c.Senha = "   ";
    EXPECT_FALSE(c.Completa()); // blanks only
    c.Senha = "x";
    EXPECT_TRUE(c.Completa());
    c.Modo = TModoSMTP::msSTARTTLS;
    EXPECT_EQ(c.Resumo(), "host=smtp.gmail.com porta=587 usuario=a@b.com seguranca=STARTTLS");
    // The password is "x" at this point, so a summary that printed it ahead of another field would
    // contain this text.
    EXPECT_FALSE(c.Resumo().contains("x "));

    struct Caso
    {
        TModoSMTP modo;
        const char* porta;
        bool bate;
    };
    // The port is compared without its outer blanks, hence " 465 " still fits implicit TLS. With
    // no encryption chosen there is nothing to contradict, so even 465 is accepted.
    const Caso casos[] = {
        {TModoSMTP::msSSL, "465", true},      {TModoSMTP::msSSL, " 465 ", true},     {TModoSMTP::msSSL, "587", false},
        {TModoSMTP::msSTARTTLS, "587", true}, {TModoSMTP::msSTARTTLS, "465", false}, {TModoSMTP::msNenhum, "465", true},
    };
    for (const auto& k : casos) {
        c.Modo = k.modo;
        c.Porta = k.porta;
        EXPECT_EQ(c.PortaBate(), k.bate) << k.porta;
    }
    // 465 selects implicit TLS, again with blanks ignored. An empty port falls back to STARTTLS,
    // as 587 does.
    EXPECT_EQ(TEmailSMTP::ModoDaPorta(" 465"), TModoSMTP::msSSL);
    EXPECT_EQ(TEmailSMTP::ModoDaPorta("587"), TModoSMTP::msSTARTTLS);
    EXPECT_EQ(TEmailSMTP::ModoDaPorta(""), TModoSMTP::msSTARTTLS);
}

TEST(ConfigSMTP, SenhaDeAplicativoEmGrupos)
{
    struct Caso
    {
        const char* digitada;
        const char* usada;
    };
    // Spaces are removed only from four groups of four letters or digits with single spaces
    // between them, outer blanks aside: 4 x 4 gives 16 characters. A double space, a dash, a
    // missing group or a "!" breaks the pattern and the text stays as typed, because an ordinary
    // password may contain spaces that the server expects.
    const Caso casos[] = {
        {"abcd efgh ijkl mnop", "abcdefghijklmnop"},
        {"  abcd efgh ijkl mnop  ", "abcdefghijklmnop"},
        {"ab12 CD34 ef56 GH78", "ab12CD34ef56GH78"},
        {"abcd  efgh ijkl mnop", "abcd  efgh ijkl mnop"},
        {"abcd-efgh-ijkl-mnop", "abcd-efgh-ijkl-mnop"},
        {"abcd efgh ijkl", "abcd efgh ijkl"},
        {"abcd efgh ijkl mno!", "abcd efgh ijkl mno!"},
        {"senha da conta", "senha da conta"},
        {"", ""},
    };
    for (const auto& k : casos) EXPECT_EQ(LimpaSenhaAplicativo(k.digitada), QString(k.usada)) << k.digitada;
}

TEST(ConfigSMTP, ConselhoParaCadaErro)
{
    // Kept for the certificate advice below, which has to end with this same version text.
    const QString versao = TEmailSMTP::OpenSSLCarregado();
    EXPECT_TRUE(versao.startsWith("OpenSSL 3")) << versao.toStdString();
    struct Caso
    {
        const char* erro;
        const char* inicio;
    };
    // Different wordings of one failure must lead to the same advice, whether they carry a socket
    // number, an SMTP reply code or plain words. The reply code alone is not enough: 534 leads to
    // the application password advice or to the blocked access advice, depending on the text after
    // it.
    const Caso casos[] = {
        {"error:0A00010B:SSL routines::wrong version number", "A porta e o tipo de seguranca nao combinam"},
        {"535 5.7.8 Username and Password not accepted", "O servidor recusou o usuario ou a senha."},
        {"Authentication Failed", "O servidor recusou o usuario ou a senha."},
        {"Login denied (Login denied) | servidor: 535 5.7.8 x", "O servidor recusou o usuario ou a senha."},
        {"534 5.7.9 Application-specific password required", "O servidor exige senha de aplicativo."},
        {"534-5.7.14 <https://accounts.google.com> Please log in via your web browser", "O provedor bloqueou o acesso"},
        {"Socket Error # 10060 Connection timed out.", "O servidor nao respondeu no tempo esperado"},
        {"Timeout was reached", "O servidor nao respondeu no tempo esperado"},
        {"Socket Error # 10061 Connection refused.", "A conexao foi recusada nessa porta."},
        {"Failed to connect to 127.0.0.1 port 1: Couldn't connect to server", "A conexao foi recusada nessa porta."},
        {"Socket Error # 11001 Host not found.", "O endereco do servidor SMTP nao foi encontrado."},
        {"Could not resolve host: smtp.naoexiste.test", "O endereco do servidor SMTP nao foi encontrado."},
        {"SSL certificate problem: unable to get local issuer certificate",
         "O certificado do servidor nao pode ser validado."},
        {"error:0A000086:SSL routines::certificate verify failed", "O certificado do servidor nao pode ser validado."},
        {"Unable to send MailFrom", "O servidor recusou o remetente."},
        {"SMTP Server not informed", "O servidor SMTP nao esta preenchido"},
        {"error:0A000410:SSL routines::sslv3 alert handshake failure", "Falha ao negociar a conexao segura."},
        {"STARTTLS not supported.", "Falha ao negociar a conexao segura."},
    };
    // Only the opening of each advice is compared, so the rest of the text can change without
    // touching this table.
    for (const auto& k : casos)
        EXPECT_TRUE(TEmailSMTP::TraduzErro(k.erro).startsWith(QString::fromUtf8(k.inicio)))
            << k.erro << " -> " << TEmailSMTP::TraduzErro(k.erro).toStdString();
    // wrong version number wins over the generic TLS row
    EXPECT_TRUE(TEmailSMTP::TraduzErro("ssl routines wrong version number").startsWith("A porta e o tipo"));
    // The advice is split by CRLF: the problem first, then the usual port for each mode, then one
    // more line.
    const QString l1 = TEmailSMTP::TraduzErro("wrong version number");
    EXPECT_EQ(l1.split("\r\n").size(), 3);
    EXPECT_EQ(l1.split("\r\n")[1], "Porta 465 usa \"SSL/TLS implicito\"; porta 587 usa \"STARTTLS\".");
    EXPECT_TRUE(TEmailSMTP::TraduzErro("certificate verify failed").endsWith("(" + versao + ")."));
    // An error that fits no row gives an empty string instead of a general advice.
    EXPECT_EQ(TEmailSMTP::TraduzErro("550 mailbox unavailable"), QString());
}

// ---------------------------------------------------------------------------
class EnvioTeste : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with its own empty
    // log folder.
    QTemporaryDir logs;
    void SetUp() override
    {
        // Must come before any send, since LerLog asks TLog for the path and reads from wherever
        // this root points.
        TLog::DefinirRaiz(logs.filePath("logs"));
        // Makes the test authority the accepted one, so the StartTls and TlsImplicito servers can
        // present a certificate that passes validation.
        TEmailSMTP::DefinirCertificadosConfiaveis(TestPki::get().caFile);
    }
    void TearDown() override
    {
        // These settings outlive the fixture object. Left in place, they would make later tests
        // use the test authority and a log folder that is deleted along with this object.
        TEmailSMTP::DefinirCertificadosConfiaveis({});
        TLog::DefinirRaiz({});
    }
};

TEST_F(EnvioTeste, TesteSemCriptografiaVaiParaAPropriaConta)
{
    ServidorSmtpTeste srv(ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local", "SENHA-SMTP");
    QString msg;
    // A recipient of blanks counts as none, so the message goes to the account itself, as the de
    // and para checks below confirm.
    ASSERT_TRUE(TEmailSMTP::Testar(Config(srv.Porta(), TModoSMTP::msNenhum), "  ", msg)) << msg.toStdString();
    EXPECT_TRUE(msg.startsWith("E-mail de teste enviado para loja@teste.local.\r\nhost=127.0.0.1"))
        << msg.toStdString();
    const auto ms = srv.Mensagens();
    // ASSERT stops the test here when nothing arrived, because the lines below index the first
    // message.
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0].de, "loja@teste.local");
    EXPECT_EQ(ms[0].para, std::vector<std::string>{"loja@teste.local"});
    EXPECT_EQ(ms[0].usuario, "loja@teste.local");
    EXPECT_FALSE(ms[0].tls);
    EXPECT_NE(ms[0].dados.find("Subject: Teste de envio do Sistema Corvelo"), std::string::npos);
    const QString log = LerLog("Email");
    EXPECT_TRUE(log.contains("teste de envio (inicio)"));
    EXPECT_TRUE(log.contains("| teste OK | host=127.0.0.1"));
    EXPECT_TRUE(log.contains("teste de envio (fim)"));
    // The configuration is part of the logged result, but the password must stay out of it.
    EXPECT_FALSE(log.contains("SENHA-SMTP"));
}

TEST_F(EnvioTeste, StartTlsComCertificadoDeTeste)
{
    const auto& pki = TestPki::get();
    ServidorSmtpTeste srv(ServidorSmtpTeste::Modo::StartTls, pki.servidorCertFile, pki.servidorKeyFile,
                          "loja@teste.local", "SENHA-SMTP");
    QString msg;
    // The recipient is trimmed and put in lower case before it reaches the server, as the para
    // check shows.
    ASSERT_TRUE(TEmailSMTP::Testar(Config(srv.Porta(), TModoSMTP::msSTARTTLS), "Cliente@Exemplo.test ", msg))
        << msg.toStdString();
    const auto ms = srv.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_TRUE(ms[0].tls);
    EXPECT_EQ(ms[0].para, std::vector<std::string>{"cliente@exemplo.test"});
    // The server's own port draws no remark with STARTTLS, unlike implicit TLS in
    // TlsImplicitoEmPortaIncomumTrazObservacao.
    EXPECT_FALSE(msg.contains("Observacao"));
}

TEST_F(EnvioTeste, SemCriptografiaSobeParaTlsQuandoOServidorOferece)
{
    const auto& pki = TestPki::get();
    ServidorSmtpTeste srv(ServidorSmtpTeste::Modo::StartTls, pki.servidorCertFile, pki.servidorKeyFile,
                          "loja@teste.local", "SENHA-SMTP");
    QString msg;
    // The configuration asks for no encryption, yet the message arrives over TLS because the
    // server offers it. That mode therefore means encryption is not required, not that it is
    // forbidden.
    ASSERT_TRUE(TEmailSMTP::Testar(Config(srv.Porta(), TModoSMTP::msNenhum), {}, msg)) << msg.toStdString();
    ASSERT_EQ(srv.Mensagens().size(), 1u);
    EXPECT_TRUE(srv.Mensagens()[0].tls);
}

TEST_F(EnvioTeste, TlsImplicitoEmPortaIncomumTrazObservacao)
{
    const auto& pki = TestPki::get();
    ServidorSmtpTeste srv(ServidorSmtpTeste::Modo::TlsImplicito, pki.servidorCertFile, pki.servidorKeyFile,
                          "loja@teste.local", "SENHA-SMTP");
    QString msg;
    ASSERT_TRUE(TEmailSMTP::Testar(Config(srv.Porta(), TModoSMTP::msSSL), {}, msg)) << msg.toStdString();
    EXPECT_TRUE(srv.Mensagens().at(0).tls);
    // An unusual port is a remark added after the success text and a blank line, not a failure:
    // Testar has already returned true. The mismatch is logged as well.
    EXPECT_TRUE(msg.endsWith(QStringLiteral("\r\n\r\nObservacao: a porta %1 normalmente nao usa SSL/TLS implicito. "
                                            "Funcionou, entao mantenha como esta.")
                                 .arg(srv.Porta())))
        << msg.toStdString();
    EXPECT_TRUE(LerLog("Email").contains("porta x seguranca"));
}

TEST_F(EnvioTeste, ConexaoRecusadaDaOConselhoDaPorta)
{
    // The client needs a port that refuses the connection, so the result is a refusal and not a
    // time-out.
    const int porta = testsupport::PortaFechada();
    QString msg;
    EXPECT_FALSE(TEmailSMTP::Testar(Config(porta, TModoSMTP::msSTARTTLS), {}, msg));
    // A failure message begins with the advice and puts the technical detail after a blank line.
    // value(0) returns an empty string if there is no such line, so the check fails instead of
    // reading out of range.
    const QStringList linhas = msg.split("\r\n");
    EXPECT_EQ(linhas.value(0), "A conexao foi recusada nessa porta. Confira o campo Porta.") << msg.toStdString();
    EXPECT_TRUE(msg.contains("OpenSSL: OpenSSL 3"));
    EXPECT_TRUE(msg.contains("\r\n\r\nDetalhe tecnico: "));
    EXPECT_TRUE(LerLog("Email").contains("teste falhou"));
}

TEST_F(EnvioTeste, SenhaRecusadaPeloServidor)
{
    ServidorSmtpTeste srv(ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local", "SENHA-SMTP");
    QString msg;
    EXPECT_FALSE(TEmailSMTP::Testar(Config(srv.Porta(), TModoSMTP::msNenhum, "ERRADA"), {}, msg));
    EXPECT_TRUE(msg.startsWith("O servidor recusou o usuario ou a senha.")) << msg.toStdString();
    // The rejected password must stay out of the log on the failure path too.
    EXPECT_FALSE(LerLog("Email").contains("ERRADA"));
}

TEST_F(EnvioTeste, TlsContraServidorEmTextoPuro)
{
    ServidorSmtpTeste srv(ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local", "SENHA-SMTP");
    QString msg;
    // The client opens with a TLS handshake and the server answers in plain text. OpenSSL reads
    // that answer as a record with a wrong version, which is why the advice speaks of port and
    // security type.
    EXPECT_FALSE(TEmailSMTP::Testar(Config(srv.Porta(), TModoSMTP::msSSL), {}, msg));
    EXPECT_TRUE(msg.startsWith("A porta e o tipo de seguranca nao combinam")) << msg.toStdString();
}

TEST_F(EnvioTeste, CertificadoNaoConfiavelNaoEAceito)
{
    const auto& pki = TestPki::get();
    // This certificate does not chain to the authority set in SetUp, so the STARTTLS upgrade fails
    // validation.
    ServidorSmtpTeste srv(ServidorSmtpTeste::Modo::StartTls, pki.servidorNaoConfiavelCertFile,
                          pki.servidorNaoConfiavelKeyFile, "loja@teste.local", "SENHA-SMTP");
    QString msg;
    EXPECT_FALSE(TEmailSMTP::Testar(Config(srv.Porta(), TModoSMTP::msSTARTTLS), {}, msg));
    EXPECT_TRUE(msg.startsWith("O certificado do servidor nao pode ser validado.")) << msg.toStdString();
    // The refusal has to come before the message is handed over, so the server must have received
    // none.
    EXPECT_TRUE(srv.Mensagens().empty());
}

TEST_F(EnvioTeste, IncompletoNaoTentaNemRegistra)
{
    TConfigSMTP c = Config(25, TModoSMTP::msNenhum);
    c.Senha = " ";
    // Starts with junk so that the test notices if Testar returns without writing its message.
    QString msg = "lixo";
    EXPECT_FALSE(TEmailSMTP::Testar(c, {}, msg));
    EXPECT_EQ(msg, "Preencha servidor, porta, usuario e senha antes de testar.\r\n" + c.Resumo());
    // An incomplete configuration stops before the start line of the test send is logged.
    EXPECT_EQ(LerLog("Email"), QString());
}

TEST(FiscMailMensagem, CabecalhosSemQuebraENomesCodificados)
{
    TMailSMTP m;
    m.From = "loja@teste.local";
    m.FromName = QStringLiteral("Padaria São João");
    // CR and LF each become a space, which explains the two spaces expected below. The injected
    // text stays inside the subject and cannot begin a header of its own.
    m.Subject = "Nota\r\nBcc: vitima@x.test";
    m.Body = {QStringLiteral("Olá"), "linha 2"};
    m.AddAddress("cliente@x.test", "Cliente \"VIP\"");
    const QByteArray s = m.MontarMensagem();
    // A name with accented letters is sent as a Base64 encoded word in UTF-8, while the ASCII name
    // further down is quoted with its inner quotes escaped.
    EXPECT_TRUE(s.contains("From: =?UTF-8?B?"));
    EXPECT_TRUE(s.contains("Subject: Nota  Bcc: vitima@x.test\r\n"));
    EXPECT_FALSE(s.contains("\r\nBcc:"));
    EXPECT_TRUE(s.contains("To: \"Cliente \\\"VIP\\\"\" <cliente@x.test>"));
    // The body lines are joined by CRLF and encoded as a whole. These 13 bytes become 20 Base64
    // characters, short enough to sit on one line and be found in one piece.
    EXPECT_TRUE(s.contains(QByteArray("Olá\r\nlinha 2").toBase64()));

    TMailSMTP ruim;
    ruim.Host = "127.0.0.1";
    ruim.From = "loja@teste.local";
    // The address carries a line break followed by a second recipient command. Here the text is
    // not rewritten as in the subject: Send has to end in an exception.
    ruim.AddAddress("a@b.test>\r\nRCPT TO:<c@d.test");
    EXPECT_THROW(ruim.Send(), EMailSMTP);
}

// ---------------------------------------------------------------------------
class LerSMTP : public testsupport::BancoTeste
{
protected:
    QTemporaryDir cofre;
    void SetUp() override
    {
        // The base fixture goes first because dados, used just below, needs the test database.
        BancoTeste::SetUp();
        TCofre::DefinirPasta(cofre.path());
        // The company row has to exist before AbreEmpresa opens company 1.
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA) VALUES (1, 'LOJA LTDA', 'LOJA')");
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }
    // Replaces the single settings row, so a test can call it repeatedly. Host and user are stored
    // with stray blanks and capitals to make Ler clean them, and the password is stored encrypted,
    // as Ler expects it.
    void Gravar(const QString& porta, const QString& ssl, const QString& tls, const QString& senhaClara)
    {
        dados->Executa("DELETE FROM VENDAS_PARAMETROS");
        dados->Executa(
            "INSERT INTO VENDAS_PARAMETROS (EMPRESA, EMAILHOST, EMAILPORTA, EMAILUSER, EMAILSENHA, EMAILSSL, EMAILTLS) "
            "VALUES (1, ' smtp.gmail.com ', ?, ' Loja@Gmail.com ', ?, ?, ?)",
            {porta, TCrypt::Crypt("C", senhaClara), ssl, tls});
    }
};

TEST_F(LerSMTP, SemLinhaDaOConfigVazio)
{
    // With no settings row the result is an empty record in the mode without encryption, not an
    // exception.
    const TConfigSMTP c = TEmailSMTP::Ler(*dados);
    EXPECT_TRUE(c.Host.isEmpty());
    EXPECT_EQ(c.Modo, TModoSMTP::msNenhum);
}

TEST_F(LerSMTP, LeDecifraELimpaASenha)
{
    // Lower case marks count like capitals, and the grouped password comes back decrypted and
    // joined into 16 characters.
    Gravar(" 587 ", "n", "s", "abcd efgh ijkl mnop");
    const TConfigSMTP c = TEmailSMTP::Ler(*dados);
    EXPECT_EQ(c.Host, "smtp.gmail.com");
    EXPECT_EQ(c.Porta, "587");
    EXPECT_EQ(c.Usuario, "loja@gmail.com");
    EXPECT_EQ(c.Senha, "abcdefghijklmnop");
    EXPECT_EQ(c.Modo, TModoSMTP::msSTARTTLS);
    EXPECT_FALSE(LerLog("Email").contains("config incoerente"));

    TMailSMTP m;
    // Configurar reads the same row by itself. The user becomes the sender, and STARTTLS sets
    // SetTLS while SetSSL stays off.
    TEmailSMTP::Configurar(m, *dados);
    EXPECT_EQ(m.Host, "smtp.gmail.com");
    EXPECT_EQ(m.From, "loja@gmail.com");
    EXPECT_TRUE(m.SetTLS);
    EXPECT_FALSE(m.SetSSL);
    EXPECT_EQ(m.Attempts, 1);
    EXPECT_EQ(m.TimeOut, 30000);
    EXPECT_TRUE(LerLog("Email").contains("[PASSO]"));
}

TEST_F(LerSMTP, AsDuasMarcasSeguemAPorta)
{
    struct Caso
    {
        const char* porta;
        TModoSMTP modo;
        const char* descricao;
    };
    const Caso casos[] = {{"587", TModoSMTP::msSTARTTLS, "STARTTLS"}, {"465", TModoSMTP::msSSL, "SSL/TLS implicito"}};
    for (const auto& k : casos) {
        // With both marks set the port decides, 465 for implicit TLS and 587 for STARTTLS, and the
        // conflict is logged with the choice made.
        Gravar(k.porta, "S", "S", "x");
        EXPECT_EQ(TEmailSMTP::Ler(*dados).Modo, k.modo);
        EXPECT_TRUE(LerLog("Email").contains(
            QStringLiteral("config incoerente | SSL e TLS marcados juntos; assumido %1 pela porta %2")
                .arg(k.descricao, k.porta)));
    }
    Gravar("465", "S", "N", "x");
    EXPECT_EQ(TEmailSMTP::Ler(*dados).Modo, TModoSMTP::msSSL);
    // Empty marks count as not set, so no encryption is assumed.
    Gravar("25", "", "", "x");
    EXPECT_EQ(TEmailSMTP::Ler(*dados).Modo, TModoSMTP::msNenhum);
}

} // namespace
