/*
 * Plays a receipt printer on a loopback TCP port. One thread, running laco(), polls a stop pipe,
 * the listening socket and the clients, gathers what each client sends, answers its status
 * questions and hands the bytes to guardar() when the connection ends. That writes the raw job and
 * the readable text made by TextoLegivel(), which calls LerQrDoRaster() for QR codes sent as
 * pictures. The last job's path is shared with callers under m_trava. The destructor stops the
 * thread before it closes the listening socket and the pipe.
 */
#include "simulacao/ImpressoraRecibos.h"
#include "common/base/FiscException.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

// The answers of a printer with nothing wrong to DLE EOT 1..4.
char statusNormal(int n)
{
    return n == 1 ? char(0x16) : char(0x12);
}

// The iconv name of an ESC t table (the pages the printing module selects).
const char* paginaDaTabela(int tabela)
{
    switch (tabela) {
    case 0:
        return "CP437";
    case 3:
        return "CP860";
    case 16:
        return "CP1252";
    case 18:
        return "CP852";
    // Also covers table 2, where TextoLegivel() starts, so text sent before any ESC t is read as
    // CP850.
    default:
        return "CP850";
    }
}

QString decodificar(const QByteArray& bytes, int tabela)
{
    if (bytes.isEmpty()) return QString();
    iconv_t cd = iconv_open("UTF-8", paginaDaTabela(tabela));
    if (cd == iconv_t(-1)) return QString::fromLatin1(bytes);
    QByteArray entrada = bytes;
    // Four output bytes per input byte: a character of these single-byte pages takes at most three
    // in UTF-8.
    QByteArray saida(bytes.size() * 4 + 4, '\0');
    char* in = entrada.data();
    size_t inLeft = size_t(entrada.size());
    char* out = saida.data();
    size_t outLeft = size_t(saida.size());
    while (inLeft > 0) {
        // On a failure iconv leaves both pointers at the offending byte, so the loop can replace
        // just that one and go on: in CP1252, 41 81 42 gives "A?B".
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == size_t(-1)) {
            // a byte the page lacks: shown as "?"
            if (outLeft == 0) break;
            *out++ = '?';
            --outLeft;
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    saida.truncate(qsizetype(out - saida.data()));
    return QString::fromUtf8(saida);
}

} // namespace

ImpressoraRecibos::ImpressoraRecibos(const QString& pasta, int porta) : m_pasta(pasta)
{
    // The highest numbered file sets the counter: with 000007.escpos there, the next job is
    // 000008. A name that is not a number counts as 0.
    QDir().mkpath(m_pasta);
    // Jobs of an earlier run stay; numbering goes on after them.
    for (const QString& f : QDir(m_pasta).entryList({QStringLiteral("*.escpos")}, QDir::Files))
        m_recibos = std::max(m_recibos.load(), f.section(QLatin1Char('.'), 0, 0).toInt());
    m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int um = 1;
    ::setsockopt(m_escuta, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(porta));
    if (::bind(m_escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_escuta, 8) != 0) {
        ::close(m_escuta);
        throw EFiscException("impressora de recibos: a porta " + std::to_string(porta) + " de 127.0.0.1 está em uso");
    }
    // With porta 0 the system picks a free port, so the real one is read back from the socket.
    socklen_t len = sizeof a;
    ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&a), &len);
    m_porta = ntohs(a.sin_port);
    if (::pipe2(m_pipe, O_CLOEXEC) != 0) {
        ::close(m_escuta);
        throw EFiscException("impressora de recibos: pipe");
    }
    // Started last, because laco() uses the socket and the pipe at once.
    m_thread = std::thread([this] { laco(); });
}

ImpressoraRecibos::~ImpressoraRecibos()
{
    // Any byte wakes the poll, which has no timeout. The join must come before the closes: laco()
    // still uses these descriptors and saves the jobs of connected clients on its way out.
    char c = 'x';
    (void)::write(m_pipe[1], &c, 1);
    if (m_thread.joinable()) m_thread.join();
    ::close(m_escuta);
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

QString ImpressoraRecibos::ultimo() const
{
    std::lock_guard l(m_trava);
    return m_ultimo;
}

void ImpressoraRecibos::laco()
{
    // Each client's bytes so far; a job ends when its client closes.
    std::map<int, QByteArray> clientes;
    for (;;) {
        // Rebuilt each round as clients come and go. Positions 0 and 1 are fixed; clients start at
        // 2.
        std::vector<pollfd> fds{{m_pipe[0], POLLIN, 0}, {m_escuta, POLLIN, 0}};
        for (const auto& [fd, bytes] : clientes) fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            const int c = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
            // Creates the empty job. The new client is not in this round's fds, so it is first
            // read after the next poll.
            if (c >= 0) clientes[c];
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            const int fd = fds[i].fd;
            QByteArray& job = clientes[fd];
            char buf[4096];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            // A read error ends the job just as a close does; what had arrived is kept. The entry
            // is erased only after guardar(), since job refers into the map.
            if (n <= 0) {
                ::close(fd);
                guardar(job);
                clientes.erase(fd);
                continue;
            }
            const qsizetype antes = job.size();
            job.append(buf, n);
            // Status questions: DLE EOT n, possibly split across two reads.
            QByteArray respostas;
            // Starts two bytes back, so only questions whose third byte is new are answered. If 10
            // 04 came in the last read (antes = 2) and 01 comes now, p = 0 finds it.
            for (qsizetype p = std::max<qsizetype>(0, antes - 2); p + 2 < job.size(); ++p)
                if (job[p] == '\x10' && job[p + 1] == '\x04' && p + 2 >= antes)
                    respostas += statusNormal(quint8(job[p + 2]));
            if (!respostas.isEmpty()) (void)::send(fd, respostas.constData(), respostas.size(), MSG_NOSIGNAL);
        }
    }
    for (auto& [fd, job] : clientes) {
        ::close(fd);
        guardar(job);
    }
}

void ImpressoraRecibos::guardar(const QByteArray& bytes)
{
    // Only status questions: no job.
    QByteArray resto = bytes;
    // Removed from the copy only; the .escpos file keeps the whole stream, questions included.
    for (qsizetype p; (p = resto.indexOf("\x10\x04")) >= 0;) resto.remove(p, 3);
    if (resto.trimmed().isEmpty()) return;
    const int n = ++m_recibos;
    const QString base = QDir(m_pasta).filePath(QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')));
    QFile bruto(base + QStringLiteral(".escpos"));
    if (bruto.open(QIODevice::WriteOnly | QIODevice::Truncate)) bruto.write(bytes);
    QFile texto(base + QStringLiteral(".txt"));
    if (texto.open(QIODevice::WriteOnly | QIODevice::Truncate)) texto.write(TextoLegivel(bytes).toUtf8());
    // Set after both files are written, so a path from ultimo() does not point at a job still
    // being saved. The counter rises earlier.
    std::lock_guard l(m_trava);
    m_ultimo = base;
}

QString ImpressoraRecibos::LerQrDoRaster(const QByteArray& bits, int bytesPorLinha, int altura)
{
    if (bytesPorLinha <= 0 || altura <= 0 || bits.size() < qsizetype(bytesPorLinha) * altura) return {};
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty()) return {};
    // The picture as printed, with a white margin a reader wants around the code.
    const int margem = 32;
    QImage img(bytesPorLinha * 8 + 2 * margem, altura + 2 * margem, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < bytesPorLinha * 8; ++x)
            if (quint8(bits[qsizetype(y) * bytesPorLinha + x / 8]) & (0x80 >> (x % 8)))
                img.setPixel(x + margem, y + margem, qRgb(0, 0, 0));
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("raster.png"));
    if (!dir.isValid() || !img.save(arquivo, "PNG")) return {};
    QProcess p;
    p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), arquivo});
    // Also false when the program fails to start. Killing and waiting keeps a running process from
    // outliving p.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    QByteArray lido = p.readAllStandardOutput();
    if (lido.endsWith('\n')) lido.chop(1);
    return QString::fromUtf8(lido);
}

// Walks the stream command by command, moving i past each one's arguments so they are not taken
// for text. Printable bytes wait in trecho, still undecoded, and must be flushed before the page
// changes or anything else is added to saida, or the order would break.
QString ImpressoraRecibos::TextoLegivel(const QByteArray& d, QStringList* qrcodes)
{
    QString saida;
    QByteArray trecho; // printable bytes waiting for their page
    int tabela = 2;
    auto descarregar = [&] {
        saida += decodificar(trecho, tabela);
        trecho.clear();
    };
    // Reads 0 past the end, so a command cut short does not read outside d.
    auto u8 = [&](qsizetype i) { return i < d.size() ? int(quint8(d[i])) : 0; };
    qsizetype i = 0;
    const qsizetype n = d.size();
    while (i < n) {
        const int c = u8(i);
        if (c == 0x1B) { // ESC
            const int cmd = u8(i + 1);
            if (cmd == 't') {
                // The waiting bytes belong to the old page.
                descarregar();
                tabela = u8(i + 2);
                i += 3;
            } else if (cmd == '@' || cmd == '2' || cmd == 'i' || cmd == 'm') {
                i += 2;
            } else if (cmd == 'p') {
                i += 5;
            } else if (cmd == '*') { // bit image: m nL nH data
                const int m = u8(i + 2);
                const int pontos = u8(i + 3) + 256 * u8(i + 4);
                // 200 columns take 600 data bytes in modes 32 and 33, otherwise 200.
                i += 5 + qsizetype(pontos) * ((m == 32 || m == 33) ? 3 : 1);
            } else if (cmd == 'd' || cmd == 'J') {
                descarregar();
                saida += QString(u8(i + 2), QLatin1Char('\n'));
                i += 3;
            } else {
                i += 3; // ESC a/E/!/-/G/M/3/... n
            }
        } else if (c == 0x1D) { // GS
            const int cmd = u8(i + 1);
            if (cmd == 'V') {
                descarregar();
                if (!saida.endsWith(QLatin1Char('\n'))) saida += QLatin1Char('\n');
                saida += QStringLiteral("----------------------------------------- corte\n");
                const int m = u8(i + 2);
                i += (m == 65 || m == 66 || m == 'A' || m == 'B') ? 4 : 3;
            } else if (cmd == '(') { // GS ( x pL pH data
                // The length counts what follows pH. Storing "ABC" has tam = 6: three bytes of
                // header (49, 80 and one more), then the text at i + 8; the command is 11 bytes
                // long. Other functions are skipped.
                const int tam = u8(i + 3) + 256 * u8(i + 4);
                if (u8(i + 2) == 'k' && tam >= 3 && u8(i + 5) == 49 && u8(i + 6) == 80) {
                    const QString qr = QString::fromUtf8(d.mid(i + 8, tam - 3));
                    if (qrcodes) *qrcodes << qr;
                    descarregar();
                    if (!saida.endsWith(QLatin1Char('\n')) && !saida.isEmpty()) saida += QLatin1Char('\n');
                    saida += QStringLiteral("[QR] ") + qr + QLatin1Char('\n');
                }
                i += 5 + tam;
            } else if (cmd == 'v' && u8(i + 2) == '0') { // raster image: a QR code drawn as one is read
                // Width is in bytes, height in dots: 16 by 128 is 2048 bytes of data. If the
                // stream ends early, mid() returns less and LerQrDoRaster() gives an empty text.
                const int largura = u8(i + 4) + 256 * u8(i + 5);
                const int altura = u8(i + 6) + 256 * u8(i + 7);
                const QString qr = LerQrDoRaster(d.mid(i + 8, qsizetype(largura) * altura), largura, altura);
                if (!qr.isEmpty()) {
                    if (qrcodes) *qrcodes << qr;
                    descarregar();
                    if (!saida.endsWith(QLatin1Char('\n')) && !saida.isEmpty()) saida += QLatin1Char('\n');
                    saida += QStringLiteral("[QR] ") + qr + QLatin1Char('\n');
                }
                i += 8 + qsizetype(largura) * altura;
            } else if (cmd == 'k') { // bar code: m then data ended by NUL, or m n data
                const int m = u8(i + 2);
                if (m <= 6) {
                    // Without the closing NUL the rest of the stream counts as bar code data.
                    const qsizetype fim = d.indexOf('\0', i + 3);
                    i = fim < 0 ? n : fim + 1;
                } else {
                    i += 4 + u8(i + 3);
                }
            } else if (cmd == 'L' || cmd == 'W') {
                i += 4;
            } else {
                i += 3; // GS ! / B / h / w / H / f / a n
            }
        } else if (c == 0x1C) { // FS
            const int cmd = u8(i + 1);
            i += cmd == 'p' ? 4 : (cmd == '.' || cmd == '&') ? 2 : 3;
        } else if (c == 0x10) { // DLE EOT n / DLE DC4 ...
            i += u8(i + 1) == 0x14 ? 5 : 3;
        } else if (c == '\n' || c >= 0x20) {
            trecho += char(c);
            ++i;
        } else {
            ++i; // other control characters
        }
    }
    // Text after the last command is still waiting here.
    descarregar();
    return saida;
}

} // namespace testsupport
