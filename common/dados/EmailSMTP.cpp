/*
 * Reads the company's SMTP settings, applies them to a TMailSMTP and tests them with a real
 * message. Ler builds a TConfigSMTP from VENDAS_PARAMETROS, Aplicar copies it into the mail
 * object, and Configurar chains the two for ordinary sending. Testar takes the settings as an
 * argument, so values not yet saved can be tried, and on failure passes the error text to
 * TraduzErro for advice. The path of the trusted certificates is shared by the whole process under
 * gTravaCA and is read at each Aplicar.
 */
#include "common/dados/EmailSMTP.h"

#include "common/cripto/Crypt.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/integracao/MailSMTP.h"

#include <QDateTime>
#include <QMutex>
#include <QSqlQuery>

namespace {
const QString CRLF = QStringLiteral("\r\n");
// Guards gCaminhoCA, which may be set in one thread while another prepares a message.
QMutex gTravaCA;
QString gCaminhoCA;
} // namespace

// ---------------------------------------------------------------------------
bool TConfigSMTP::Completa() const
{
    // A field holding only spaces counts as empty.
    return !Host.trimmed().isEmpty() && !Porta.trimmed().isEmpty() && !Usuario.trimmed().isEmpty() &&
           !Senha.trimmed().isEmpty();
}

QString TConfigSMTP::DescricaoModo() const
{
    switch (Modo) {
    case TModoSMTP::msSSL:
        return QStringLiteral("SSL/TLS implicito");
    case TModoSMTP::msSTARTTLS:
        return QStringLiteral("STARTTLS");
    case TModoSMTP::msNenhum:
        break;
    }
    return QStringLiteral("sem criptografia");
}

bool TConfigSMTP::PortaBate() const
{
    // Port 465 goes with implicit TLS and with nothing else; STARTTLS accepts any other port, and
    // without encryption there is no rule. This is only a hint: callers warn about a mismatch but
    // do not refuse it.
    const QString p = Porta.trimmed();
    switch (Modo) {
    case TModoSMTP::msSSL:
        return p == QLatin1String("465");
    case TModoSMTP::msSTARTTLS:
        return p != QLatin1String("465");
    case TModoSMTP::msNenhum:
        break;
    }
    return true;
}

QString TConfigSMTP::Resumo() const
{
    // The password is left out, because this text goes to the log and into messages shown to the
    // user.
    return QStringLiteral("host=%1 porta=%2 usuario=%3 seguranca=%4").arg(Host, Porta, Usuario, DescricaoModo());
}

// ---------------------------------------------------------------------------
QString LimpaSenhaAplicativo(const QString& aSenha)
{
    const QString t = aSenha.trimmed();
    // Recognises an application password shown in four groups of four: "abcd efgh ijkl mnop"
    // becomes "abcdefghijklmnop". Anything else keeps its inner spaces, which may belong to the
    // password; a double space gives an extra empty part and also fails the test.
    const QStringList partes = t.split(QLatin1Char(' '));
    if (partes.size() != 4) return t;
    for (const QString& p : partes) {
        if (p.size() != 4) return t;
        for (QChar c : p)
            if (!c.isLetterOrNumber()) return t;
    }
    return partes.join(QString());
}

TModoSMTP TEmailSMTP::ModoDaPorta(const QString& porta)
{
    return porta.trimmed() == QLatin1String("465") ? TModoSMTP::msSSL : TModoSMTP::msSTARTTLS;
}

TConfigSMTP TEmailSMTP::Ler(TDados& dados)
{
    TConfigSMTP cfg;
    QVariant empresa = dados.Empresa(QStringLiteral("CODIGO"));
    // With no company row loaded, idEmpresa chooses the parameters.
    if (!empresa.isValid() || empresa.isNull()) empresa = dados.idEmpresa;
    QSqlQuery q =
        dados.Executa(QStringLiteral("SELECT EMAILHOST, EMAILPORTA, EMAILUSER, EMAILSENHA, EMAILSSL, EMAILTLS "
                                     "FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                      {empresa});
    if (!q.next()) return cfg;
    cfg.Host = q.value(0).toString().trimmed();
    cfg.Porta = q.value(1).toString().trimmed();
    cfg.Usuario = q.value(2).toString().trimmed().toLower();
    // The grouping spaces can be recognised only in the decoded text, so Crypt runs first.
    cfg.Senha = LimpaSenhaAplicativo(TCrypt::Crypt(QStringLiteral("D"), q.value(3).toString()));
    const QString ssl = q.value(4).toString().trimmed().toUpper();
    const QString tls = q.value(5).toString().trimmed().toUpper();
    const bool s = ssl == QLatin1String("S");
    const bool t = tls == QLatin1String("S");
    // Both flags set contradict each other, and the port decides: 465 gives implicit TLS, 587 or
    // any other gives STARTTLS. Porta must therefore be filled before this point.
    if (s && t) {
        cfg.Modo = ModoDaPorta(cfg.Porta);
        TLog::Aviso(MODULO, QStringLiteral("config incoerente"),
                    QStringLiteral("SSL e TLS marcados juntos; assumido ") + cfg.DescricaoModo() +
                        QStringLiteral(" pela porta ") + cfg.Porta);
    } else if (s) {
        cfg.Modo = TModoSMTP::msSSL;
    } else if (t) {
        cfg.Modo = TModoSMTP::msSTARTTLS;
    } else {
        cfg.Modo = TModoSMTP::msNenhum;
    }
    return cfg;
}

void TEmailSMTP::Aplicar(TMailSMTP& mail, const TConfigSMTP& cfg)
{
    mail.Host = cfg.Host;
    mail.Port = cfg.Porta;
    mail.Username = cfg.Usuario;
    // The account name is also the sender, so Usuario has to be a full e-mail address.
    mail.From = cfg.Usuario;
    mail.Password = cfg.Senha;
    mail.SetSSL = cfg.Modo == TModoSMTP::msSSL;
    mail.SetTLS = cfg.Modo == TModoSMTP::msSTARTTLS;
    mail.Attempts = 1;
    mail.TimeOut = 30000;
    mail.CaminhoCA = CertificadosConfiaveis();
    TLog::Passo(MODULO, QStringLiteral("configurado"), cfg.Resumo());
    // A mismatch is only logged and the sending goes on, since a server may use an unusual port.
    if (!cfg.PortaBate())
        TLog::Aviso(MODULO, QStringLiteral("porta x seguranca"),
                    cfg.Resumo() + QStringLiteral(" | combinacao improvavel, tende a falhar no handshake"));
}

void TEmailSMTP::Configurar(TMailSMTP& mail, TDados& dados)
{
    Aplicar(mail, Ler(dados));
}

bool TEmailSMTP::Testar(const TConfigSMTP& cfg, const QString& destino, QString& mensagem)
{
    mensagem.clear();
    QString dest = destino.trimmed().toLower();
    // Checked before anything is logged or opened; the message lists the fields as they stand, so
    // the empty one can be seen.
    if (!cfg.Completa()) {
        mensagem = QStringLiteral("Preencha servidor, porta, usuario e senha antes de testar.") + CRLF + cfg.Resumo();
        return false;
    }
    // With no recipient given, the account writes to itself.
    if (dest.isEmpty()) dest = cfg.Usuario;
    const QDateTime inicio = TLog::Inicio(MODULO, QStringLiteral("teste de envio"));
    bool ok = false;
    try {
        TMailSMTP mail;
        Aplicar(mail, cfg);
        // Dados may be null here; the test then goes out without a sender name.
        mail.FromName = Dados ? Dados->Empresa(QStringLiteral("FANTASIA")).toString() : QString();
        mail.IsHTML = false;
        mail.UseThread = false;
        mail.ReadingConfirmation = false;
        mail.Subject = QStringLiteral("Teste de envio do Sistema Corvelo");
        mail.Body =
            QStringList{QStringLiteral("Este e um teste de configuracao do envio de e-mail."), QString(), cfg.Resumo(),
                        QStringLiteral("Enviado em ") +
                            QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))};
        mail.AddAddress(dest);
        mail.Send();
        // Reached only when Send raised nothing, so every failure caught below leaves the result
        // false.
        ok = true;
        mensagem = QStringLiteral("E-mail de teste enviado para ") + dest + QStringLiteral(".") + CRLF + cfg.Resumo();
        // The test passed, so the odd pair of port and security gets only a remark and the user is
        // told to keep it.
        if (!cfg.PortaBate())
            mensagem += CRLF + CRLF + QStringLiteral("Observacao: a porta ") + cfg.Porta +
                        QStringLiteral(" normalmente nao usa ") + cfg.DescricaoModo() +
                        QStringLiteral(". Funcionou, entao mantenha como esta.");
        TLog::Info(MODULO, QStringLiteral("teste OK"), cfg.Resumo() + QStringLiteral(" | destino=") + dest);
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        const QString conselho = TraduzErro(erro);
        // Known errors show the advice first and the others the raw text; both end with the
        // settings, the OpenSSL version and the technical detail, for support.
        mensagem = conselho.isEmpty() ? QStringLiteral("Nao foi possivel enviar.") + CRLF + erro : conselho;
        mensagem += CRLF + CRLF + cfg.Resumo() + CRLF + QStringLiteral("OpenSSL: ") + OpenSSLCarregado() + CRLF + CRLF +
                    QStringLiteral("Detalhe tecnico: ") + erro;
        TLog::Erro(MODULO, QStringLiteral("teste falhou"),
                   cfg.Resumo() + QStringLiteral(" | destino=") + dest + QStringLiteral(" | openssl=") +
                       OpenSSLCarregado() + QStringLiteral(" | ") + erro);
    }
    // Logged after success and after a caught failure alike, closing the entry opened by Inicio.
    TLog::Fim(MODULO, QStringLiteral("teste de envio"), QString(), inicio);
    return ok;
}

QString TEmailSMTP::TraduzErro(const QString& erro)
{
    // The text is lowered once, so each fragment in the rows below must be written in lower case
    // or it will never match.
    const QString e = erro.toLower();
    auto tem = [&](std::initializer_list<const char*> fragmentos) {
        for (const char* f : fragmentos)
            if (e.contains(QLatin1String(f))) return true;
        return false;
    };
    // The Part's fragments first in each row; the others are libcurl's and OpenSSL's
    // wording of the same failures.
    if (tem({"wrong version number", "packet length too long", "record layer failure"}))
        return QStringLiteral(
                   "A porta e o tipo de seguranca nao combinam: o servidor respondeu em texto puro onde o sistema abriu conexao criptografada.") +
               CRLF + QStringLiteral("Porta 465 usa \"SSL/TLS implicito\"; porta 587 usa \"STARTTLS\".") + CRLF +
               QStringLiteral("Ajuste em Configuracoes > Config. Fiscais > aba Email. Nao e senha.");
    // "535 5.7.8 Username and Password not accepted" matches here by its code or by its wording;
    // either is enough.
    if (tem({"5.7.8", "username and password not accepted", "authentication failed", "auth failed", "login denied"}))
        return QStringLiteral("O servidor recusou o usuario ou a senha.") + CRLF +
               QStringLiteral(
                   "No Gmail a senha da conta NAO funciona: e preciso ativar a verificacao em duas etapas e gerar uma senha de aplicativo de 16 letras.");
    if (tem({"5.7.9", "application-specific password"}))
        return QStringLiteral(
            "O servidor exige senha de aplicativo. Gere uma no provedor e use no lugar da senha da conta.");
    if (tem({"5.7.14", "please log in"}))
        return QStringLiteral(
            "O provedor bloqueou o acesso e pede confirmacao de identidade. Entre no webmail da conta, libere o acesso e tente de novo.");
    // In this row and the next two, the bare numbers are Winsock error codes, matched beside the
    // wording for texts that carry only the code.
    if (tem({"10060", "timed out", "timeout was reached"}))
        return QStringLiteral(
            "O servidor nao respondeu no tempo esperado: servidor ou porta errados, ou a saida esta bloqueada por firewall, antivirus ou pelo provedor.");
    if (tem({"10061", "connection refused", "couldn't connect to server", "could not connect to server"}))
        return QStringLiteral("A conexao foi recusada nessa porta. Confira o campo Porta.");
    if (tem({"11001", "host not found", "could not resolve host", "couldn't resolve host"}))
        return QStringLiteral("O endereco do servidor SMTP nao foi encontrado. Confira o campo Servidor SMTP.");
    // Must stay above the general SSL row, because OpenSSL's certificate errors also contain "ssl"
    // and "routines".
    if (tem({"certificate verify failed", "ssl certificate problem", "ssl peer certificate", "certificate has expired",
             "self-signed certificate", "no alternative certificate subject name matches"}))
        return QStringLiteral(
                   "O certificado do servidor nao pode ser validado. Confira a data e a hora da maquina e as DLLs do OpenSSL na pasta do sistema (") +
               OpenSSLCarregado() + QStringLiteral(").");
    if (tem({"unable to send mailfrom", "mail failed"}))
        return QStringLiteral(
            "O servidor recusou o remetente. O campo Usuario precisa ser o endereco completo da conta que envia.");
    if (tem({"server not informed"}))
        return QStringLiteral("O servidor SMTP nao esta preenchido em Configuracoes > Config. Fiscais > aba Email.");
    // The widest test: any OpenSSL text with both words fits, so a more specific SSL row has to be
    // placed above it.
    if ((e.contains(QLatin1String("ssl")) && e.contains(QLatin1String("routines"))) ||
        tem({"starttls not supported", "requested ssl level failed", "ssl connect error"}))
        return QStringLiteral(
                   "Falha ao negociar a conexao segura. Confira a combinacao de porta e seguranca e as DLLs do OpenSSL (") +
               OpenSSLCarregado() + QStringLiteral(").");
    // An empty result means no advice is known, and Testar then shows the raw error.
    return QString();
}

QString TEmailSMTP::OpenSSLCarregado()
{
    return VersaoOpenSSL();
}

void TEmailSMTP::DefinirCertificadosConfiaveis(const QString& arquivoPem)
{
    QMutexLocker l(&gTravaCA);
    // Takes effect for messages configured from now on, since Aplicar asks for the path each time.
    gCaminhoCA = arquivoPem;
}

QString TEmailSMTP::CertificadosConfiaveis()
{
    QMutexLocker l(&gTravaCA);
    // The returned copy is made while the lock is held, so the caller can use it without locking.
    return gCaminhoCA;
}
