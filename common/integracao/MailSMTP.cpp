#include "common/integracao/MailSMTP.h"
#include "common/rede/CurlDinamica.h"
#include "common/rede/CurlHandle.h"

#include <QDateTime>
#include <QLocale>
#include <QUuid>

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

namespace {

// Header values never carry line breaks (no header injection through names or subjects).
QString SemQuebras(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('\r'), QLatin1Char(' '));
    r.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r.trimmed();
}

bool Ascii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32) return false;
    return true;
}

// RFC 2047 encoded word when needed.
QByteArray Cabecalho(const QString& texto)
{
    const QString t = SemQuebras(texto);
    if (Ascii(t)) return t.toUtf8();
    return "=?UTF-8?B?" + t.toUtf8().toBase64() + "?=";
}

QByteArray Endereco(const QString& nome, const QString& email)
{
    const QString e = SemQuebras(email);
    if (nome.trimmed().isEmpty()) return "<" + e.toUtf8() + ">";
    QString n = SemQuebras(nome);
    if (Ascii(n)) {
        n.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        n.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return "\"" + n.toUtf8() + "\" <" + e.toUtf8() + ">";
    }
    return Cabecalho(n) + " <" + e.toUtf8() + ">";
}

bool EnderecoValido(const QString& e)
{
    if (e.isEmpty() || e.size() > 254) return false;
    for (QChar c : e)
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c.unicode() < 32) return false;
    const int arroba = e.indexOf(QLatin1Char('@'));
    return arroba > 0 && arroba < e.size() - 1;
}

// Base64 text in lines of 76 characters.
QByteArray Base64EmLinhas(const QByteArray& dados)
{
    const QByteArray b = dados.toBase64();
    QByteArray r;
    r.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76) r += b.mid(i, 76) + "\r\n";
    return r;
}

QString NomeDoArquivo(const QString& nome)
{
    QString n = SemQuebras(nome);
    n = n.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    return n.isEmpty() ? QStringLiteral("anexo") : n;
}

QByteArray TipoDoArquivo(const QString& nome)
{
    const QString ext = nome.section(QLatin1Char('.'), -1).toLower();
    if (ext == QLatin1String("xml")) return "application/xml";
    if (ext == QLatin1String("pdf")) return "application/pdf";
    if (ext == QLatin1String("txt")) return "text/plain";
    if (ext == QLatin1String("zip")) return "application/zip";
    return "application/octet-stream";
}

// A quoted header parameter: plain ASCII escaped, anything else as an RFC 2047 word.
QByteArray Parametro(const QString& valor)
{
    QString v = SemQuebras(valor);
    if (Ascii(v)) {
        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        v.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return "\"" + v.toUtf8() + "\"";
    }
    return "\"" + Cabecalho(v) + "\"";
}

QByteArray ListaEnderecos(const QStringList& emails, const QStringList& nomes)
{
    QByteArrayList r;
    for (int i = 0; i < emails.size(); ++i) r << Endereco(nomes.value(i), emails[i]);
    return r.join(", ");
}

struct Leitura
{
    QByteArray dados;
    qsizetype pos = 0;
};

size_t LerCorpo(char* buf, size_t tam, size_t n, void* user)
{
    auto* l = static_cast<Leitura*>(user);
    const qsizetype resta = l->dados.size() - l->pos;
    const qsizetype k = std::min<qsizetype>(resta, qsizetype(tam * n));
    if (k > 0) {
        std::memcpy(buf, l->dados.constData() + l->pos, size_t(k));
        l->pos += k;
    }
    return size_t(k);
}

// The phases reported so far in one send: a later phase reports the skipped ones first, so the
// listener always sees them in order and once each.
struct Progresso
{
    const std::function<void(TFaseEmail)>* ouvinte = nullptr;
    int ultima = 0;
    int para = 0, cc = 0; // recipients by kind, in the order RCPT TO names them
    int rcpt = 0;
    void Ate(TFaseEmail fase)
    {
        if (!ouvinte || !*ouvinte) return;
        while (ultima < int(fase)) (*ouvinte)(TFaseEmail(++ultima));
    }
};

struct Conversa
{
    QStringList respostas;
    Progresso progresso;
};

// Keeps the server's replies (never what the program sends: AUTH carries the password) and reads
// only the verb of each command sent, for the phases.
int Depurar(CURL*, curl_infotype tipo, char* dados, size_t tam, void* user)
{
    auto* conversa = static_cast<Conversa*>(user);
    if (tipo == CURLINFO_HEADER_IN) {
        const QString linha = QString::fromUtf8(dados, qsizetype(tam)).trimmed();
        if (!linha.isEmpty()) {
            conversa->respostas.append(linha);
            if (conversa->respostas.size() > 20) conversa->respostas.removeFirst();
        }
    } else if (tipo == CURLINFO_HEADER_OUT) {
        const QByteArray verbo = QByteArray(dados, qsizetype(std::min<size_t>(tam, 9))).toUpper();
        Progresso& p = conversa->progresso;
        if (verbo.startsWith("AUTH"))
            p.Ate(TFaseEmail::Login);
        else if (verbo.startsWith("MAIL FROM"))
            p.Ate(TFaseEmail::InicioEnvios);
        else if (verbo.startsWith("RCPT")) {
            ++p.rcpt;
            p.Ate(p.rcpt <= p.para ? TFaseEmail::Destinatarios
                                   : (p.rcpt <= p.para + p.cc ? TFaseEmail::CC : TFaseEmail::BCC));
        } else if (verbo.startsWith("DATA"))
            p.Ate(TFaseEmail::Dados);
        else if (verbo.startsWith("QUIT"))
            p.Ate(TFaseEmail::Logout);
    }
    return 0;
}

} // namespace

void TMailSMTP::AddAddress(const QString& email, const QString& nome)
{
    FDestinos << email.trimmed();
    FNomes << nome;
}

void TMailSMTP::AddCC(const QString& email, const QString& nome)
{
    FCC << email.trimmed();
    FNomesCC << nome;
}

void TMailSMTP::AddBCC(const QString& email)
{
    FBCC << email.trimmed();
}

void TMailSMTP::AddReplyTo(const QString& email, const QString& nome)
{
    FReplyTo << email.trimmed();
    FNomesReplyTo << nome;
}

void TMailSMTP::AddAttachment(const QByteArray& conteudo, const QString& nome, const QString& tipo)
{
    FAnexos.append(Anexo{nome, conteudo, tipo});
}

void TMailSMTP::Clear()
{
    *this = TMailSMTP();
}

QString TMailSMTP::Url() const
{
    QString host = Host.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QString porta =
        Port.trimmed().isEmpty() ? (SetSSL ? QStringLiteral("465") : QStringLiteral("25")) : Port.trimmed();
    return (SetSSL ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + host + QLatin1Char(':') + porta;
}

QByteArray TMailSMTP::MontarMensagem() const
{
    QByteArray m;
    const QDateTime agora = QDateTime::currentDateTime();
    m += "Date: " + QLocale::c().toString(agora, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + ' ';
    const int off = agora.offsetFromUtc() / 60;
    m += QStringLiteral("%1%2%3")
             .arg(off < 0 ? QLatin1Char('-') : QLatin1Char('+'))
             .arg(std::abs(off) / 60, 2, 10, QLatin1Char('0'))
             .arg(std::abs(off) % 60, 2, 10, QLatin1Char('0'))
             .toLatin1() +
         "\r\n";
    m += "From: " + Endereco(FromName, From) + "\r\n";
    m += "To: " + ListaEnderecos(FDestinos, FNomes) + "\r\n";
    if (!FCC.isEmpty()) m += "Cc: " + ListaEnderecos(FCC, FNomesCC) + "\r\n";
    if (!FReplyTo.isEmpty()) m += "Reply-To: " + ListaEnderecos(FReplyTo, FNomesReplyTo) + "\r\n";
    m += "Subject: " + Cabecalho(Subject) + "\r\n";
    const QString dominio = From.section(QLatin1Char('@'), 1).trimmed();
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
         (dominio.isEmpty() ? QByteArray("localhost") : SemQuebras(dominio).toUtf8()) + ">\r\n";
    if (ReadingConfirmation) m += "Disposition-Notification-To: " + Endereco(FromName, From) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    const QByteArray tipoCorpo =
        IsHTML ? "Content-Type: text/html; charset=UTF-8\r\n" : "Content-Type: text/plain; charset=UTF-8\r\n";
    const QByteArray corpo = Base64EmLinhas(Body.join(QStringLiteral("\r\n")).toUtf8());
    if (FAnexos.isEmpty()) {
        m += tipoCorpo;
        m += "Content-Transfer-Encoding: base64\r\n\r\n";
        m += corpo;
        return m;
    }
    // Base64 parts never hold "=_" followed by text, so this boundary cannot occur inside them.
    const QByteArray limite = "=_parte_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    m += "Content-Type: multipart/mixed; boundary=\"" + limite + "\"\r\n\r\n";
    m += "This is a multi-part message in MIME format.\r\n";
    m += "--" + limite + "\r\n" + tipoCorpo + "Content-Transfer-Encoding: base64\r\n\r\n" + corpo;
    for (const Anexo& a : FAnexos) {
        const QString nome = NomeDoArquivo(a.Nome);
        const QByteArray tipo = a.Tipo.trimmed().isEmpty() ? TipoDoArquivo(nome) : SemQuebras(a.Tipo).toLatin1();
        m += "--" + limite + "\r\n";
        m += "Content-Type: " + tipo + "; name=" + Parametro(nome) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=" + Parametro(nome) + "\r\n\r\n";
        m += Base64EmLinhas(a.Conteudo);
    }
    m += "--" + limite + "--\r\n";
    return m;
}

void TMailSMTP::Send()
{
    if (Host.trimmed().isEmpty()) throw EMailSMTP("SMTP Server not informed");
    if (!EnderecoValido(From.trimmed()))
        throw EMailSMTP(
            QStringLiteral("Unable to send MailFrom: endereco do remetente invalido \"%1\"").arg(From).toStdString());
    if (FDestinos.isEmpty()) throw EMailSMTP("Nenhum destinatario informado");
    for (const QString& d : TodosDestinatarios())
        if (!EnderecoValido(d)) throw EMailSMTP(QStringLiteral("Destinatario invalido \"%1\"").arg(d).toStdString());

    Progresso inicio;
    inicio.ouvinte = &AoProgredir;
    inicio.Ate(TFaseEmail::Inicio);
    const QByteArray mensagem = MontarMensagem();
    inicio.Ate(TFaseEmail::Cabecalho);
    QString ultimoErro;
    const int tentativas = std::max(1, Attempts);
    for (int t = 0; t < tentativas; ++t) {
        // Declared before the handle: its clean-up may still talk to the server (QUIT).
        Conversa conversa;
        fisc::CurlHandle handle;
        CURL* c = handle.get();
        if (!c) throw EMailSMTP(handle.descricaoErro(int(CURLE_FAILED_INIT)).toStdString());
        conversa.progresso = inicio;
        conversa.progresso.para = int(FDestinos.size());
        conversa.progresso.cc = int(FCC.size());
        QStringList& respostas = conversa.respostas;
        Leitura leitura{mensagem, 0};
        QList<QByteArray> destinos;
        for (const QString& d : TodosDestinatarios()) destinos << "<" + d.toUtf8() + ">";

        // Verified TLS (TLS 1.2 at least) against the system store plus CaminhoCA; no proxy.
        fisc::CurlPolitica politica;
        if (!CaminhoCA.trimmed().isEmpty()) politica.raizes << CaminhoCA;
        politica.versaoMin = fisc::VersaoTls::Tls1_2;
        politica.timeOutMs = TimeOut > 0 ? TimeOut : 30000;
        handle.aplicar(politica);

        const QByteArray url = Url().toUtf8();
        const QByteArray de = "<" + From.trimmed().toUtf8() + ">";
        const QByteArray usuario = Username.toUtf8();
        const QByteArray senha = Password.toUtf8();

        fisc::curl::easy_setopt(c, CURLOPT_URL, url.constData());
        fisc::curl::easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        fisc::curl::easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
        fisc::curl::easy_setopt(c, CURLOPT_MAIL_RCPT, handle.lista(destinos));
        fisc::curl::easy_setopt(c, CURLOPT_READFUNCTION, LerCorpo);
        fisc::curl::easy_setopt(c, CURLOPT_READDATA, &leitura);
        fisc::curl::easy_setopt(c, CURLOPT_UPLOAD, 1L);
        fisc::curl::easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(mensagem.size()));
        if (!usuario.isEmpty()) {
            fisc::curl::easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
            fisc::curl::easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
        }
        // Implicit TLS or required STARTTLS; with neither, STARTTLS whenever the server offers it.
        fisc::curl::easy_setopt(c, CURLOPT_USE_SSL, (SetSSL || SetTLS) ? long(CURLUSESSL_ALL) : long(CURLUSESSL_TRY));
        fisc::curl::easy_setopt(c, CURLOPT_DEBUGFUNCTION, Depurar);
        fisc::curl::easy_setopt(c, CURLOPT_DEBUGDATA, &conversa);
        fisc::curl::easy_setopt(c, CURLOPT_VERBOSE, 1L);

        const int rc = handle.executar();
        fisc::curl::easy_setopt(c, CURLOPT_VERBOSE, 0L);
        fisc::curl::easy_setopt(c, CURLOPT_DEBUGFUNCTION, nullptr);
        if (rc == CURLE_OK) {
            conversa.progresso.Ate(TFaseEmail::Concluido);
            return;
        }

        QString texto = handle.descricaoErro(rc);
        const QString padrao = QString::fromUtf8(fisc::curl::easy_strerror(CURLcode(rc)));
        if (!texto.contains(padrao, Qt::CaseInsensitive)) texto += QStringLiteral(" (") + padrao + QLatin1Char(')');
        // The server's last reply says why it refused (5.7.8, 5.7.14 and the like).
        if (!respostas.isEmpty()) {
            const QString ultima = respostas.last();
            if (!ultima.isEmpty() && (ultima.startsWith(QLatin1Char('4')) || ultima.startsWith(QLatin1Char('5'))))
                texto += QStringLiteral(" | servidor: ") + ultima;
        }
        ultimoErro = texto;
    }
    throw EMailSMTP(ultimoErro.toStdString());
}

QString VersaoOpenSSL()
{
    const curl_version_info_data* v = fisc::curl::version_info();
    QString r = QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
    if (v)
        r +=
            QStringLiteral(" (libcurl %1, %2)")
                .arg(QString::fromLatin1(v->version), QString::fromLatin1(v->ssl_version ? v->ssl_version : "sem TLS"));
    return r;
}
