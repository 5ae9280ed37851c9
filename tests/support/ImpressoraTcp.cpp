/*
 * Plays a network printer with one background thread: the constructor opens a loopback listener
 * and starts laco(), which polls the listener, the clients and a pipe, stores what arrives and
 * answers status questions. The test's thread shares m_status, m_bytes and the connection counts
 * with it under m_trava, and capturado() waits on m_cond, which the loop notifies when a
 * connection closes. A byte in the pipe ends the loop at destruction. The free functions compare
 * captured bytes with a golden file and show where they differ.
 */
#include "tests/support/ImpressoraTcp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace testsupport {

ImpressoraTcp::ImpressoraTcp()
{
    m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int um = 1;
    ::setsockopt(m_escuta, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname() can tell only after the bind.
    a.sin_port = 0;
    if (::bind(m_escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_escuta, 8) != 0)
        throw std::runtime_error("ImpressoraTcp: bind/listen");
    socklen_t len = sizeof a;
    ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&a), &len);
    m_porta = ntohs(a.sin_port);
    // The pipe has to exist before the thread starts, since laco() polls it from its first round.
    if (::pipe2(m_pipe, O_CLOEXEC) != 0) throw std::runtime_error("ImpressoraTcp: pipe");
    m_thread = std::thread([this] { laco(); });
}

ImpressoraTcp::~ImpressoraTcp()
{
    // The byte wakes a poll that has no timeout. The join comes before the closes because the loop
    // uses these descriptors until it ends.
    char c = 'x';
    (void)::write(m_pipe[1], &c, 1);
    if (m_thread.joinable()) m_thread.join();
    ::close(m_escuta);
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

QString ImpressoraTcp::endereco() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_porta);
}

void ImpressoraTcp::definirStatus(int n, int byte)
{
    std::lock_guard l(m_trava);
    if (byte < 0)
        m_status.remove(n);
    else
        m_status[n] = byte;
}

void ImpressoraTcp::statusNormal()
{
    definirStatus(1, 0x16);
    definirStatus(2, 0x12);
    definirStatus(3, 0x12);
    definirStatus(4, 0x12);
}

QByteArray ImpressoraTcp::capturado(int esperaMs)
{
    // Every connection opened has been closed, and no new one came for a short while.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(esperaMs);
    std::unique_lock l(m_trava);
    for (;;) {
        // Asking for at least one accepted connection keeps a call made before the client connects
        // from returning an empty capture at once.
        m_cond.wait_until(l, limite, [this] { return m_aceitas > 0 && m_abertas == 0; });
        if (std::chrono::steady_clock::now() >= limite) break;
        // The lock is released during the pause so that the loop can accept and store. If the
        // count has grown or a connection is open afterwards, the wait starts again.
        const int aceitas = m_aceitas;
        l.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        l.lock();
        if (m_aceitas == aceitas && m_abertas == 0) break;
    }
    return m_bytes;
}

QByteArray ImpressoraTcp::recebidoAgora()
{
    std::lock_guard l(m_trava);
    return m_bytes;
}

void ImpressoraTcp::limpar()
{
    // Only the bytes go; the status answers and the connection counts stay as they are.
    std::lock_guard l(m_trava);
    m_bytes.clear();
}

void ImpressoraTcp::laco()
{
    // The two lists run in parallel: pendentes[k] belongs to clientes[k], so they must grow and
    // shrink together.
    std::vector<int> clientes;
    std::vector<QByteArray> pendentes; // a status question split over two reads
    for (;;) {
        // Rebuilt each round with two fixed entries in front, so client k is at fds[k + 2].
        std::vector<pollfd> fds{{m_pipe[0], POLLIN, 0}, {m_escuta, POLLIN, 0}};
        for (int c : clientes) fds.push_back({c, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            const int c = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                clientes.push_back(c);
                pendentes.emplace_back();
                ++m_conexoes;
                std::lock_guard l(m_trava);
                ++m_abertas;
                ++m_aceitas;
            }
        }
        // A client accepted just above has no entry in fds yet; it is read from the next round on.
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            const size_t k = i - 2;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                ::close(fds[i].fd);
                // Marked rather than erased, so that k still matches fds for the rest of this
                // pass; the closed ones are dropped after it.
                clientes[k] = -1;
                std::lock_guard l(m_trava);
                --m_abertas;
                m_cond.notify_all();
                continue;
            }
            QByteArray respostas;
            {
                std::lock_guard l(m_trava);
                m_bytes.append(buf, n);
                QByteArray& p = pendentes[k];
                p.append(buf, n);
                qsizetype pos = 0;
                for (;;) {
                    const qsizetype dle = p.indexOf("\x10\x04", pos);
                    // The question needs its third byte. If 10 04 arrives alone, it stays in p,
                    // and a later 01 completes it as question 1.
                    if (dle < 0 || dle + 2 >= p.size()) break;
                    const int q = quint8(p[dle + 2]);
                    if (m_status.contains(q)) respostas += char(m_status[q]);
                    pos = dle + 3;
                }
                // Cutting at pos first keeps the bytes of an answered question from being joined
                // to the next read.
                p = p.mid(pos).right(2); // enough to join a question split across reads
            }
            // Sent after the lock is released. MSG_NOSIGNAL makes a client that has already gone
            // cause an error instead of a SIGPIPE that would end the test program.
            if (!respostas.isEmpty()) (void)::send(fds[i].fd, respostas.constData(), respostas.size(), MSG_NOSIGNAL);
        }
        std::vector<int> vivos;
        std::vector<QByteArray> pend;
        for (size_t k = 0; k < clientes.size(); ++k)
            if (clientes[k] >= 0) {
                vivos.push_back(clientes[k]);
                pend.push_back(pendentes[k]);
            }
        clientes.swap(vivos);
        pendentes.swap(pend);
    }
    for (int c : clientes) ::close(c);
}

QString diffHex(const QByteArray& esperado, const QByteArray& obtido)
{
    QString r;
    const qsizetype n = std::max(esperado.size(), obtido.size());
    qsizetype primeira = -1;
    // A position beyond the end of either string counts as a difference: 10 bytes against the same
    // 10 plus 2 more give 10. Equal strings leave -1.
    for (qsizetype i = 0; i < n; ++i)
        if (i >= esperado.size() || i >= obtido.size() || esperado[i] != obtido[i]) {
            primeira = i;
            break;
        }
    r += QStringLiteral("tamanhos: esperado %1, obtido %2; primeira diferença no byte %3\n")
             .arg(esperado.size())
             .arg(obtido.size())
             .arg(primeira);
    // Positions past the end are padded with blanks, so the text column stays aligned on a short
    // last row.
    auto linha = [](const QByteArray& d, qsizetype ini) {
        QString s;
        for (qsizetype j = ini; j < ini + 16; ++j)
            s +=
                j < d.size() ? QStringLiteral("%1 ").arg(quint8(d[j]), 2, 16, QLatin1Char('0')) : QStringLiteral("   ");
        s += QLatin1Char('|');
        for (qsizetype j = ini; j < ini + 16 && j < d.size(); ++j) {
            const char c = d[j];
            s += (c >= 0x20 && c < 0x7F) ? QChar(c) : QChar(u'.');
        }
        return s;
    };
    int mostradas = 0;
    for (qsizetype ini = 0; ini < n && mostradas < 40; ini += 16) {
        const bool difere = esperado.mid(ini, 16) != obtido.mid(ini, 16);
        // Equal rows are shown only around the first difference, as context: with primeira = 100
        // they run from offset 48 to 352. Differing rows are shown wherever they are, until 40
        // offsets have been printed.
        if (!difere && (primeira < 0 || ini + 64 < primeira || ini > primeira + 256)) continue;
        r += QStringLiteral("%1 esperado %2\n").arg(ini, 6, 16, QLatin1Char('0')).arg(linha(esperado, ini));
        if (difere)
            r += QStringLiteral("%1 obtido   %2  <<<\n").arg(ini, 6, 16, QLatin1Char('0')).arg(linha(obtido, ini));
        ++mostradas;
    }
    return r;
}

void compararGolden(const QByteArray& obtido, const QString& arquivo)
{
    if (qEnvironmentVariableIntValue("FISC_GRAVAR_GOLDENS") == 1) {
        // When recording, the folder is created first, so a golden in a new folder needs no
        // preparation.
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << arquivo.toStdString();
        f.write(obtido);
        return;
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly))
        << "golden ausente: " << arquivo.toStdString() << " (FISC_GRAVAR_GOLDENS=1 grava)";
    const QByteArray esperado = f.readAll();
    if (esperado != obtido)
        ADD_FAILURE() << "difere de " << arquivo.toStdString() << "\n" << diffHex(esperado, obtido).toStdString();
}

} // namespace testsupport
