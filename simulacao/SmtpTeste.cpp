/*
 * Runs a small SMTP server on the loopback interface that keeps the mail it receives for a test to
 * inspect. One thread accepts connections and serves them one after another, in plain text, with
 * STARTTLS or with TLS from the first byte, depending on the mode. Each session reads a command
 * line, answers it and builds up a message, which joins the shared list under the mutex when its
 * data ends. The caller reads that list as a copy from its own thread. A separate helper finds a
 * port on which nothing listens.
 */
#include "simulacao/SmtpTeste.h"
#include "common/base/FiscException.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <stdexcept>

namespace testsupport {

namespace {

// Reads and writes one connection, through TLS when `ssl` is set and straight on the socket when
// it is null. It owns neither: Atender frees the session and Rodar closes the socket.
struct Canal
{
    int fd = -1;
    SSL* ssl = nullptr;
    std::string buffer;

    bool Escrever(const std::string& s)
    {
        if (ssl) return SSL_write(ssl, s.data(), int(s.size())) == int(s.size());
        // MSG_NOSIGNAL makes a write to a closed connection return an error; without it SIGPIPE
        // could end the whole process.
        return ::send(fd, s.data(), s.size(), MSG_NOSIGNAL) == ssize_t(s.size());
    }

    // One line without CR LF; false when the peer has gone or after 10 s of silence.
    bool Linha(std::string& out)
    {
        for (;;) {
            // The buffer is searched before reading, because one read may bring several lines;
            // what follows the first CR LF stays for the next call.
            const auto p = buffer.find("\r\n");
            if (p != std::string::npos) {
                out = buffer.substr(0, p);
                buffer.erase(0, p + 2);
                return true;
            }
            // OpenSSL may already hold decrypted bytes that no longer show on the socket. Polling
            // then would wait for data that has already arrived.
            if (!ssl || SSL_pending(ssl) == 0) {
                pollfd pfd{fd, POLLIN, 0};
                if (::poll(&pfd, 1, 10000) <= 0) return false;
            }
            char tmp[4096];
            const int n = ssl ? SSL_read(ssl, tmp, sizeof tmp) : int(::recv(fd, tmp, sizeof tmp, 0));
            if (n <= 0) return false;
            buffer.append(tmp, size_t(n));
        }
    }
};

// Used to recognise commands in any case. Addresses and credentials are taken from the untouched
// line, since Base64 depends on case. The cast is needed because toupper is undefined for negative
// values.
std::string Maiusculas(std::string s)
{
    for (auto& c : s) c = char(toupper(static_cast<unsigned char>(c)));
    return s;
}

// Decodes, does not encode. The result may contain NUL bytes, which AUTH PLAIN uses as separators.
std::string Base64(const std::string& s)
{
    return QByteArray::fromBase64(QByteArray::fromStdString(s)).toStdString();
}

// "MAIL FROM:<a> SIZE=10" gives "a", and "<>" gives an empty sender. Without both brackets the
// whole line is returned.
std::string Entre(const std::string& s)
{
    const auto a = s.find('<');
    const auto b = s.find('>', a == std::string::npos ? 0 : a);
    if (a == std::string::npos || b == std::string::npos) return s;
    return s.substr(a + 1, b - a - 1);
}

} // namespace

ServidorSmtpTeste::ServidorSmtpTeste(Modo modo, const QString& certFile, const QString& keyFile, std::string usuario,
                                     std::string senha, int porta)
    : m_modo(modo), m_usuario(std::move(usuario)), m_senha(std::move(senha))
{
    // Plain mode never opens the certificate files, so their names don't matter there.
    if (modo != Modo::Plano) {
        m_ctx = SSL_CTX_new(TLS_server_method());
        if (!m_ctx || SSL_CTX_use_certificate_chain_file(m_ctx, certFile.toLocal8Bit().constData()) != 1 ||
            SSL_CTX_use_PrivateKey_file(m_ctx, keyFile.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1)
            throw EFiscException("certificado do servidor SMTP de teste");
    }
    m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    // Lets a fixed port be bound again soon after an earlier server on it has closed.
    int um = 1;
    ::setsockopt(m_escuta, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(porta));
    if (::bind(m_escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_escuta, 8) != 0) {
        ::close(m_escuta);
        // The destructor does not run when a constructor throws, so the socket and the context are
        // released by hand.
        if (m_ctx) SSL_CTX_free(m_ctx);
        throw EFiscException("bind do servidor SMTP de teste");
    }
    socklen_t len = sizeof a;
    ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&a), &len);
    // With `porta` 0 the system picks the port at bind, so the real number has to be read back
    // from the socket.
    m_porta = ntohs(a.sin_port);
    // Started last, when the socket already listens and the port is known: a client can connect as
    // soon as the constructor returns.
    m_thread = std::thread([this] { Rodar(); });
}

// The thread is joined before the socket and the TLS context it uses are released. The stop flag
// is only looked at between connections, so an open session delays the join until it ends or its
// read times out.
ServidorSmtpTeste::~ServidorSmtpTeste()
{
    m_parar = true;
    if (m_thread.joinable()) m_thread.join();
    ::close(m_escuta);
    if (m_ctx) SSL_CTX_free(m_ctx);
}

std::vector<ServidorSmtpTeste::Mensagem> ServidorSmtpTeste::Mensagens() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_mensagens;
}

void ServidorSmtpTeste::Rodar()
{
    while (!m_parar) {
        pollfd pfd{m_escuta, POLLIN, 0};
        // The short time-out lets the loop see the stop flag within about 20 ms; a bare accept
        // would block until a client came.
        if (::poll(&pfd, 1, 20) <= 0) continue;
        const int fd = ::accept(m_escuta, nullptr, nullptr);
        if (fd < 0) continue;
        // Counts accepted connections, including those whose TLS handshake then fails.
        ++m_conexoes;
        Atender(fd);
        ::close(fd);
    }
}

void ServidorSmtpTeste::Atender(int fd)
{
    Canal c;
    c.fd = fd;
    // On failure the session is freed and `ssl` is null again, so the callers can return without
    // going through `fim`.
    auto iniciarTls = [&]() {
        c.ssl = SSL_new(m_ctx);
        SSL_set_fd(c.ssl, fd);
        if (SSL_accept(c.ssl) != 1) {
            SSL_free(c.ssl);
            c.ssl = nullptr;
            return false;
        }
        return true;
    };
    auto fim = [&]() {
        if (c.ssl) {
            SSL_shutdown(c.ssl);
            SSL_free(c.ssl);
        }
    };
    // With implicit TLS the handshake comes before the greeting, which must already be encrypted.
    if (m_modo == Modo::TlsImplicito && !iniciarTls()) return;
    c.Escrever("220 teste.local ESMTP pronto\r\n");

    Mensagem atual;
    std::string autenticado;
    std::string linha;
    // Both values must match exactly. A refusal leaves the connection open, so the client can try
    // again.
    auto conferir = [&](const std::string& u, const std::string& s) {
        if (u == m_usuario && s == m_senha) {
            autenticado = u;
            c.Escrever("235 2.7.0 Accepted\r\n");
        } else {
            c.Escrever("535 5.7.8 Username and Password not accepted\r\n");
        }
    };
    while (c.Linha(linha)) {
        const std::string cmd = Maiusculas(linha);
        if (cmd.rfind("EHLO", 0) == 0 || cmd.rfind("HELO", 0) == 0) {
            std::string r = "250-teste.local\r\n";
            // STARTTLS is offered only while the connection is still in clear, and AUTH only under
            // TLS or in plain mode. The hyphen after 250 announces more lines, so the one with a
            // space must stay last.
            if (m_modo == Modo::StartTls && !c.ssl) r += "250-STARTTLS\r\n";
            if (c.ssl || m_modo == Modo::Plano) r += "250-AUTH PLAIN LOGIN\r\n";
            r += "250 8BITMIME\r\n";
            c.Escrever(r);
        } else if (cmd == "STARTTLS" && m_modo == Modo::StartTls && !c.ssl) {
            c.Escrever("220 2.0.0 Ready to start TLS\r\n");
            // Anything sent in clear after STARTTLS is dropped, so that it isn't taken for a
            // command received under TLS.
            c.buffer.clear();
            if (!iniciarTls()) return;
        } else if (cmd.rfind("AUTH PLAIN", 0) == 0) {
            // "AUTH PLAIN " has 11 characters. The credentials may follow on the same line;
            // otherwise an empty challenge asks for them on the next one.
            std::string b64 = linha.size() > 11 ? linha.substr(11) : std::string();
            if (b64.empty()) {
                c.Escrever("334 \r\n");
                if (!c.Linha(b64)) break;
            }
            const std::string d = Base64(b64);
            // The decoded text is an identity, NUL, user, NUL, password. For NUL "u1" NUL "pw", p1
            // is 0 and p2 is 3, which gives "u1" and "pw"; what precedes the first NUL is ignored.
            // Without any NUL, p1 + 1 wraps to 0 and the second search finds nothing either.
            const auto p1 = d.find('\0');
            const auto p2 = d.find('\0', p1 + 1);
            if (p1 == std::string::npos || p2 == std::string::npos)
                c.Escrever("501 5.5.2 malformed\r\n");
            else
                conferir(d.substr(p1 + 1, p2 - p1 - 1), d.substr(p2 + 1));
        } else if (cmd.rfind("AUTH LOGIN", 0) == 0) {
            std::string u, s;
            // The user may come with the command; if not, it is asked for first. The password
            // always has its own line, and both are in Base64.
            if (linha.size() > 11)
                u = linha.substr(11);
            else {
                c.Escrever("334 VXNlcm5hbWU6\r\n");
                if (!c.Linha(u)) break;
            }
            c.Escrever("334 UGFzc3dvcmQ6\r\n");
            if (!c.Linha(s)) break;
            conferir(Base64(u), Base64(s));
        } else if (cmd.rfind("MAIL FROM", 0) == 0) {
            // Authentication is demanded only when the server was built with a user name.
            if (!m_usuario.empty() && autenticado.empty()) {
                c.Escrever("530 5.7.0 Authentication required\r\n");
                continue;
            }
            // Starts from an empty message, so the recipients and data of an earlier mail on the
            // same connection don't carry over.
            atual = Mensagem{};
            atual.de = Entre(linha);
            c.Escrever("250 2.1.0 OK\r\n");
        } else if (cmd.rfind("RCPT TO", 0) == 0) {
            atual.para.push_back(Entre(linha));
            c.Escrever("250 2.1.5 OK\r\n");
        } else if (cmd == "DATA") {
            c.Escrever("354 Go ahead\r\n");
            // A line with a single dot ends the data. A line starting with two dots loses one, as
            // the sender doubled it: "..a" becomes ".a". Linha removes the CR LF, so it is added
            // back.
            std::string l;
            while (c.Linha(l) && l != ".") atual.dados += (l.rfind("..", 0) == 0 ? l.substr(1) : l) + "\r\n";
            atual.tls = c.ssl != nullptr;
            atual.usuario = autenticado;
            {
                std::lock_guard<std::mutex> g(m_mutex);
                // Stored before the final 250 is sent, so a client that has seen the reply finds
                // the message in Mensagens().
                m_mensagens.push_back(atual);
            }
            c.Escrever("250 2.0.0 OK queued\r\n");
        } else if (cmd == "RSET" || cmd == "NOOP") {
            c.Escrever("250 2.0.0 OK\r\n");
        } else if (cmd == "QUIT") {
            c.Escrever("221 2.0.0 Bye\r\n");
            break;
        } else {
            c.Escrever("502 5.5.1 Unrecognized command\r\n");
        }
    }
    // Reached after QUIT, a lost peer or an interrupted login. The TLS session is closed here,
    // before Rodar closes the socket under it.
    fim();
}

// Binds to port 0 so that the system picks a free port, notes it and closes the socket without
// ever listening. A connection to it is refused as long as no other process takes the port.
int PortaFechada()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

} // namespace testsupport
