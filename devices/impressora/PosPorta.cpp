/*
 * Picks a transport for the receipt printer from the port name and moves bytes through it. Criar
 * classifies the name and returns an unopened object; the caller then runs Abrir, Escrever and
 * possibly LerByte, and Fechar or destruction releases the descriptor. The device, socket and file
 * kinds share one descriptor-based base that does the waiting with poll, so they differ mainly in
 * how they open. Failures leave through falha as exceptions, while a missing answer to a read
 * comes back as an empty optional.
 */
#include "devices/impressora/PosPorta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Relogio = std::chrono::steady_clock;

// Milliseconds left until the deadline, floored at zero because poll takes a negative time-out as
// "wait forever".
int restante(Relogio::time_point limite)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
    return ms < 0 ? 0 : int(ms);
}

QString erroSistema(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

// Base of the ports held by a file descriptor.
class PortaFd : public TPosPorta
{
public:
    using TPosPorta::TPosPorta;
    // The qualified call names the version to run, since virtual dispatch in a destructor no
    // longer reaches derived classes.
    ~PortaFd() override { PortaFd::Fechar(); }

    bool Aberta() const override { return m_fd >= 0; }
    void Fechar() override
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            // The reset makes a second Fechar harmless; without it the same number, perhaps reused
            // by then, would be closed again.
            m_fd = -1;
        }
    }

    // Sends the whole array or raises. One deadline covers the complete call: with a time-out of
    // 5000 ms, three partial writes share those 5 seconds. When it raises, part of the bytes may
    // already have gone out.
    void Escrever(const QByteArray& bytes) override
    {
        if (m_fd < 0) falha(QStringLiteral("enviar para"), QStringLiteral("porta fechada"));
        const auto limite = Relogio::now() + std::chrono::milliseconds(m_timeOutMs);
        qsizetype feito = 0;
        while (feito < bytes.size()) {
            pollfd p{m_fd, POLLOUT, 0};
            const int r = ::poll(&p, 1, restante(limite));
            // A signal restarts the wait with the time still left, not with a fresh time-out.
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) falha(QStringLiteral("enviar para"), erroSistema(errno));
            if (r == 0) falha(QStringLiteral("enviar para"), QStringLiteral("tempo esgotado"));
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
                falha(QStringLiteral("enviar para"), QStringLiteral("conexão encerrada"));
            const ssize_t n = escreverFd(bytes.constData() + feito, size_t(bytes.size() - feito));
            if (n < 0) {
                // The descriptor can refuse the write although poll reported it ready; going back
                // to poll keeps the deadline in force.
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                falha(QStringLiteral("enviar para"), erroSistema(errno));
            }
            // A write may accept fewer bytes than offered, so the next round continues from this
            // offset.
            feito += n;
        }
    }

    // Waits for one byte. An empty result means that none came in time, which the status code
    // reads as a printer that is off; a closed port or a lost connection raises instead.
    std::optional<unsigned char> LerByte() override
    {
        if (m_fd < 0) falha(QStringLiteral("ler"), QStringLiteral("porta fechada"));
        const auto limite = Relogio::now() + std::chrono::milliseconds(m_timeOutMs);
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            const int r = ::poll(&p, 1, restante(limite));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return std::nullopt;
            unsigned char b = 0;
            const ssize_t n = ::read(m_fd, &b, 1);
            if (n == 1) return b;
            // Zero bytes after poll reported activity is end of stream, not a time-out.
            if (n == 0) falha(QStringLiteral("ler"), QStringLiteral("conexão encerrada"));
            if (errno == EAGAIN || errno == EINTR) continue;
            falha(QStringLiteral("ler"), erroSistema(errno));
        }
    }

    // Empties the input without waiting: the zero time-out makes poll return at once when nothing
    // is pending. Errors end the loop silently and are left for the next write or read to report.
    void DescartarEntrada() override
    {
        if (m_fd < 0) return;
        char lixo[256];
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
            if (::read(m_fd, lixo, sizeof lixo) <= 0) return;
        }
    }

protected:
    // The write step of Escrever, virtual so that the socket kind can use send with its own flags.
    virtual ssize_t escreverFd(const char* d, size_t n) { return ::write(m_fd, d, n); }
    // Owned descriptor; a negative value means closed, and Aberta, Fechar and the Abrir methods
    // rely on that.
    int m_fd = -1;
};

// A device node. A serial one is opened for reading and writing so that it can answer status
// questions; the others are write-only and report that they cannot.
class PortaDispositivo : public PortaFd
{
public:
    PortaDispositivo(const QString& nome, const QString& caminho, bool serial, int velocidade, int t)
        : PortaFd(nome, t), m_caminho(caminho), m_serial(serial), m_velocidade(velocidade)
    {}

    Tipo tipo() const override { return m_serial ? Tipo::Serial : Tipo::Dispositivo; }
    bool LeStatus() const override { return m_serial; }

    void Abrir() override
    {
        if (m_fd >= 0) return;
        const QByteArray c = QFile::encodeName(m_caminho);
        // O_NONBLOCK keeps open from waiting for a carrier and lets Escrever hold its deadline.
        // O_NOCTTY stops a tty from becoming the controlling terminal of the process.
        m_fd = ::open(c.constData(), (m_serial ? O_RDWR : O_WRONLY) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) falha(QStringLiteral("abrir"), erroSistema(errno));
        if (m_serial && ::isatty(m_fd)) {
            termios t{};
            // Raw mode matters because the terminal layer could otherwise alter binary data, for
            // example by expanding 0x0A to 0x0D 0x0A.
            if (::tcgetattr(m_fd, &t) == 0) {
                ::cfmakeraw(&t);
                const speed_t v = velocidade(m_velocidade);
                ::cfsetispeed(&t, v);
                ::cfsetospeed(&t, v);
                // CLOCAL ignores the modem control lines and CREAD enables the receiver, which the
                // status answers need.
                t.c_cflag |= CLOCAL | CREAD;
                ::tcsetattr(m_fd, TCSANOW, &t);
            }
        }
    }

private:
    // Maps a numeric speed to its termios constant. A value outside the list, such as 14400, gives
    // 9600.
    static speed_t velocidade(int v)
    {
        switch (v) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B9600;
        }
    }
    QString m_caminho;
    bool m_serial;
    int m_velocidade;
};

class PortaTcp : public PortaFd
{
public:
    PortaTcp(const QString& nome, const QString& host, int porta, int t)
        : PortaFd(nome, t), m_host(host), m_porta(porta)
    {}
    Tipo tipo() const override { return Tipo::Tcp; }
    bool LeStatus() const override { return true; }

    // Tries the resolved addresses in order until one connects. Calling it on an open port does
    // nothing.
    void Abrir() override
    {
        if (m_fd >= 0) return;
        addrinfo dica{};
        dica.ai_family = AF_UNSPEC;
        dica.ai_socktype = SOCK_STREAM;
        addrinfo* lista = nullptr;
        const QByteArray h = m_host.toUtf8();
        const QByteArray p = QByteArray::number(m_porta);
        const int e = ::getaddrinfo(h.constData(), p.constData(), &dica, &lista);
        if (e != 0) falha(QStringLiteral("abrir"), QString::fromLocal8Bit(::gai_strerror(e)));
        // Holds the reason of the latest failed address, which is the one reported if none
        // connects.
        QString motivo = QStringLiteral("sem endereço");
        // The deadline starts after name resolution and is shared by the addresses, so a slow
        // first one leaves less time for the next.
        const auto limite = Relogio::now() + std::chrono::milliseconds(m_timeOutMs);
        for (addrinfo* a = lista; a && m_fd < 0; a = a->ai_next) {
            int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) {
                motivo = erroSistema(errno);
                continue;
            }
            int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
            // A non-blocking connect normally returns at once with EINPROGRESS; the socket becomes
            // writable when the attempt has ended, whether it succeeded or failed.
            if (r < 0 && errno == EINPROGRESS) {
                pollfd pf{fd, POLLOUT, 0};
                int q;
                do {
                    q = ::poll(&pf, 1, restante(limite));
                } while (q < 0 && errno == EINTR);
                if (q == 0) {
                    ::close(fd);
                    motivo = QStringLiteral("tempo esgotado");
                    continue;
                }
                // Writability alone does not prove a connection. The real result is in SO_ERROR
                // and is copied to errno so that the branch below handles immediate and delayed
                // failures alike.
                int so = 0;
                socklen_t len = sizeof so;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so, &len);
                r = so == 0 ? 0 : -1;
                errno = so;
            }
            if (r < 0) {
                motivo = erroSistema(errno);
                ::close(fd);
                continue;
            }
            // Sends small writes at once, so a three-byte status question is not held back to be
            // merged with later data.
            int um = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
            // Setting the member also ends the loop through its condition.
            m_fd = fd;
        }
        ::freeaddrinfo(lista);
        // Raised after the address list is freed, since falha does not return.
        if (m_fd < 0) falha(QStringLiteral("abrir"), motivo);
    }

protected:
    // MSG_NOSIGNAL turns a write to a closed connection into an error code instead of a SIGPIPE,
    // which by default ends the process.
    ssize_t escreverFd(const char* d, size_t n) override { return ::send(m_fd, d, n, MSG_NOSIGNAL); }

private:
    QString m_host;
    int m_porta;
};

class PortaArquivo : public PortaFd
{
public:
    PortaArquivo(const QString& nome, int t) : PortaFd(nome, t) {}
    Tipo tipo() const override { return Tipo::Arquivo; }
    void Abrir() override
    {
        if (m_fd >= 0) return;
        const QByteArray c = QFile::encodeName(m_nome);
        // Appending keeps earlier jobs in the file; a missing file is created.
        m_fd = ::open(c.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) falha(QStringLiteral("abrir"), erroSistema(errno));
    }
};

} // namespace

void TPosPorta::falha(const QString& acao, const QString& motivo) const
{
    throw EFiscPosPrinterException(QStringLiteral("Erro ao %1 a porta \"%2\": %3").arg(acao, m_nome, motivo));
}

// Only the prefix and the usbN form change; the rest keeps its case, so "/DEV/ttyS1" becomes
// "/dev/ttyS1". "/dev/usb/lp0" stays as it is because digits must directly follow "usb".
QString TPosPorta::NormalizarDispositivo(const QString& nome)
{
    if (!nome.startsWith(QLatin1String("/dev/"), Qt::CaseInsensitive)) return nome;
    const QString resto = nome.mid(5);
    static const QRegularExpression usb(QStringLiteral("^usb(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = usb.match(resto);
    if (m.hasMatch()) return QStringLiteral("/dev/usb/lp") + m.captured(1);
    return QStringLiteral("/dev/") + resto;
}

namespace {
// The Windows port kinds, with or without the colon of a device name ("Lpt1:", "com1:").
const QRegularExpression& windows()
{
    // Anchored at both ends, so "COM1.txt" does not match and remains a file name.
    static const QRegularExpression r(QStringLiteral("^(RAW:.*|COM\\d+:?|LPT\\d+:?)$"),
                                      QRegularExpression::CaseInsensitiveOption);
    return r;
}
} // namespace

bool TPosPorta::EhNomeWindows(const QString& nome)
{
    return windows().match(nome.trimmed()).hasMatch();
}

QString TPosPorta::PortaEquivalente(const QString& nome)
{
    static const QRegularExpression r(QStringLiteral("^(COM|LPT)(\\d+):?$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = r.match(nome.trimmed());
    if (!m.hasMatch()) return {};
    // Windows counts from 1 and the device nodes from 0; the floor maps "COM0" to ttyS0 too.
    const int n = std::max(0, m.captured(2).toInt() - 1);
    return m.captured(1).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("/dev/ttyS%1").arg(n)
               : QStringLiteral("/dev/usb/lp%1").arg(n);
}

// The order of the tests decides the kind: Windows names, then "/dev/", then network, and a file
// for what is left. Nothing is opened here.
std::unique_ptr<TPosPorta> TPosPorta::Criar(const QString& nome, int velocidade, int timeOutMs)
{
    const QString n = nome.trimmed();
    if (n.isEmpty()) throw EFiscPosPrinterException(QStringLiteral("Porta da impressora não informada"));
    // Must come before the file fallback, or "LPT1" would quietly create a file of that name.
    if (windows().match(n).hasMatch()) {
        const QString proximo = PortaEquivalente(n);
        throw EFiscPosPrinterException(
            QStringLiteral("Porta \"%1\" não suportada nesta instalação.%2 Use um dispositivo (/dev/ttyS0, "
                           "/dev/usb/lp0), uma impressora de rede (TCP:endereço[:porta] ou endereço:porta) "
                           "ou um arquivo")
                .arg(n, proximo.isEmpty() ? QString() : QStringLiteral(" A mais próxima é \"%1\".").arg(proximo)));
    }
    if (n.startsWith(QLatin1String("/dev/"), Qt::CaseInsensitive)) {
        const QString caminho = NormalizarDispositivo(n);
        const bool serial = caminho.mid(5).startsWith(QLatin1String("tty"));
        return std::make_unique<PortaDispositivo>(n, caminho, serial, velocidade, timeOutMs);
    }
    QString rede;
    if (n.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        rede = n.mid(4);
    else {
        // A name without the "tcp:" prefix counts as network only in this narrow form:
        // "caixa:9100" is a host, while "./saida:1" has a slash and is a file, as is "caixa"
        // alone.
        static const QRegularExpression hostPorta(QStringLiteral("^[A-Za-z0-9.\\-]+:\\d{1,5}$"));
        if (hostPorta.match(n).hasMatch()) rede = n;
    }
    // The prefix is tested again because a bare "tcp:" leaves rede empty; it must reach the
    // missing address error, not become a file.
    if (!rede.isEmpty() || n.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) {
        QString host = rede;
        int porta = 9100;
        const qsizetype dp = rede.lastIndexOf(u':');
        if (dp >= 0) {
            bool ok = false;
            const int p = rede.mid(dp + 1).toInt(&ok);
            // The pattern lets five digits through, so 70000 gets this far and is refused by
            // range.
            if (!ok || p <= 0 || p > 65535)
                throw EFiscPosPrinterException(QStringLiteral("Porta \"%1\": número de porta inválido").arg(n));
            host = rede.left(dp);
            porta = p;
        }
        if (host.isEmpty())
            throw EFiscPosPrinterException(QStringLiteral("Porta \"%1\": endereço não informado").arg(n));
        return std::make_unique<PortaTcp>(n, host, porta, timeOutMs);
    }
    return std::make_unique<PortaArquivo>(n, timeOutMs);
}

QStringList TPosPorta::PortasOferecidas(int maximo)
{
    QStringList r;
    for (const char* familia : {"ttyS", "ttyUSB", "ttyACM"})
        for (int i = 0; i < maximo; ++i) {
            const QString c = QStringLiteral("/dev/") + QLatin1String(familia) + QString::number(i);
            if (!QFileInfo::exists(c)) continue;
            // A ttyS node exists for every possible UART: list it only when one answers.
            const QByteArray cc = QFile::encodeName(c);
            // The probe opens without blocking and closes at once; a port that this user may not
            // open is left out as well.
            const int fd = ::open(cc.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            ::close(fd);
            r << c;
        }
    r << QStringLiteral("/Dev/ttyS0") << QStringLiteral("/Dev/ttyS1") << QStringLiteral("/Dev/USB0")
      << QStringLiteral("/Dev/USB1");
    r.removeDuplicates();
    return r;
}
