/*
 * Splits the saving of a file between two threads. Gravar, on the caller's thread, writes the
 * bytes into an open file and queues its descriptor with the destination path. Laco, on the worker
 * thread, takes the whole queue as one batch, has Nomear sync and name each file, syncs the
 * folders and lets Repor refill the stock of unnamed files. One mutex guards the queue, the
 * counters and the stock, and is released during disk work.
 */
#include "fiscal/engine/GravacaoAdiada.h"

#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModulo = QStringLiteral("Arquivos");

// Unnamed files kept made ahead in each folder written to.
constexpr size_t kReservaPorPasta = 8;

int arquivoSemNome(const QByteArray& pasta)
{
    // O_EXCL is left out because it would forbid linkat from naming the file later.
    return ::open(pasta.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

QString erroDoSistema(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

// write may take fewer bytes than asked: of 10 bytes with 6 taken, the next turn asks for 4 from
// offset 6. Empty data succeeds without a call.
bool gravarTudo(int fd, const QByteArray& dados)
{
    qsizetype feito = 0;
    while (feito < dados.size()) {
        const ssize_t n = ::write(fd, dados.constData() + feito, size_t(dados.size() - feito));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        feito += n;
    }
    return true;
}

void sincronizarPasta(const QByteArray& pasta)
{
    const int fd = ::open(pasta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // EINVAL means the folder cannot be synced at all and is passed over. Other failures are
    // logged but do not count in m_falhas.
    if (::fsync(fd) != 0 && errno != EINVAL)
        TLog::Erro(kModulo, QStringLiteral("pasta no disco"), QFile::decodeName(pasta) + QStringLiteral(": ") +
                                                                  erroDoSistema(errno));
    ::close(fd);
}

} // namespace

TGravacaoAdiada::TGravacaoAdiada(int AMaxPendentes) : m_max(AMaxPendentes < 1 ? 1 : AMaxPendentes)
{
    m_thread = std::thread([this] { Laco(); });
}

TGravacaoAdiada::~TGravacaoAdiada()
{
    (void)Concluir();
    {
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard lk(m_mutex);
        m_parar = true;
    }
    m_trabalho.notify_all();
    m_thread.join();
    for (auto& [pasta, fds] : m_reserva)
        for (const int fd : fds) ::close(fd);
}

void TGravacaoAdiada::Gravar(const QString& ACaminho, const QByteArray& ADados)
{
    const QFileInfo info(ACaminho);
    Item item;
    // Made absolute now, since the worker uses the path later, when the working directory may have
    // changed.
    item.caminho = QFile::encodeName(info.absoluteFilePath());
    const QByteArray pasta = QFile::encodeName(info.absolutePath());
    // An unnamed file of the folder (one made ahead when there is one); where the file system has
    // none, a hidden temporary name.
    {
        std::lock_guard lk(m_mutex);
        // operator[] also creates a missing entry for the folder, and Repor fills only folders
        // that have one.
        std::vector<int>& reserva = m_reserva[pasta];
        if (!reserva.empty()) {
            item.fd = reserva.back();
            reserva.pop_back();
        }
    }
    if (item.fd < 0) item.fd = arquivoSemNome(pasta);
    // These codes are taken to mean that unnamed files are not supported; others, such as a
    // missing folder, go on to the throw below.
    if (item.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        unsigned n = 0;
        {
            std::lock_guard lk(m_mutex);
            n = ++m_sequencia;
        }
        item.temporario = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                            QStringLiteral(".%1-%2.tmp").arg(::getpid()).arg(n));
        item.fd = ::open(item.temporario.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (item.fd < 0) throw EFiscException(ACaminho + QStringLiteral(": ") + erroDoSistema(errno));
    if (!gravarTudo(item.fd, ADados)) {
        // Kept before close and unlink, which may change errno.
        const int e = errno;
        ::close(item.fd);
        if (!item.temporario.isEmpty()) ::unlink(item.temporario.constData());
        throw EFiscException(ACaminho + QStringLiteral(": ") + erroDoSistema(e));
    }
    std::unique_lock lk(m_mutex);
    // The running batch counts too, and its room comes back all at once when it ends.
    m_feito.wait(lk, [this] { return int(m_fila.size()) + m_emCurso < m_max; });
    m_fila.push_back(std::move(item));
    lk.unlock();
    m_trabalho.notify_one();
}

bool TGravacaoAdiada::Concluir()
{
    std::unique_lock lk(m_mutex);
    // Laco empties the queue at the start of a batch, so an empty queue alone does not mean the
    // files are done.
    m_feito.wait(lk, [this] { return m_fila.empty() && m_emCurso == 0; });
    const bool ok = m_falhas == 0;
    m_falhas = 0;
    return ok;
}

int TGravacaoAdiada::Pendentes() const
{
    std::lock_guard lk(m_mutex);
    return int(m_fila.size()) + m_emCurso;
}

bool TGravacaoAdiada::Nomear(Item& item)
{
    const QString nome = QFile::decodeName(item.caminho);
    bool ok = ::fdatasync(item.fd) == 0;
    int e = errno;
    if (ok) {
        if (item.temporario.isEmpty()) {
            // The unnamed file gets a name of its own in the folder, then replaces the old one.
            const QByteArray proc = "/proc/self/fd/" + QByteArray::number(item.fd);
            // linkat never replaces a name, so EEXIST leads to the second way: link under a
            // temporary name, then rename over the old file.
            ok = ::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, item.caminho.constData(), AT_SYMLINK_FOLLOW) == 0;
            e = errno;
            if (!ok && e == EEXIST) {
                for (unsigned k = 0; k < 100 && !ok; ++k) {
                    item.temporario = item.caminho + ".tmp" + QByteArray::number(::getpid()) + '-' +
                                      QByteArray::number(k);
                    ok = ::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, item.temporario.constData(),
                                  AT_SYMLINK_FOLLOW) == 0;
                    e = errno;
                    if (!ok && e != EEXIST) break;
                }
                // The last name tried belongs to some other file or was never made, so the cleanup
                // below must not unlink it.
                if (!ok) item.temporario.clear();
            }
        }
        if (ok && !item.temporario.isEmpty()) {
            ok = ::rename(item.temporario.constData(), item.caminho.constData()) == 0;
            e = errno;
        }
    }
    ::close(item.fd);
    item.fd = -1;
    if (!ok) {
        if (!item.temporario.isEmpty()) ::unlink(item.temporario.constData());
        TLog::Erro(kModulo, QStringLiteral("arquivo no disco"), nome + QStringLiteral(": ") + erroDoSistema(e));
    }
    return ok;
}

void TGravacaoAdiada::Repor()
{
    std::vector<std::pair<QByteArray, size_t>> faltam;
    {
        std::lock_guard lk(m_mutex);
        // Only the worker adds to the stock and Gravar only takes, so a folder with 5 files gets 3
        // and never passes 8, though they are opened without the lock.
        for (const auto& [pasta, fds] : m_reserva)
            if (fds.size() < kReservaPorPasta) faltam.emplace_back(pasta, kReservaPorPasta - fds.size());
    }
    for (const auto& [pasta, n] : faltam) {
        std::vector<int> novos;
        for (size_t i = 0; i < n; ++i) {
            const int fd = arquivoSemNome(pasta);
            if (fd < 0) break; // the writer makes its own (and says why it cannot)
            novos.push_back(fd);
        }
        std::lock_guard lk(m_mutex);
        std::vector<int>& reserva = m_reserva[pasta];
        reserva.insert(reserva.end(), novos.begin(), novos.end());
    }
}

void TGravacaoAdiada::Laco()
{
    std::unique_lock lk(m_mutex);
    for (;;) {
        m_trabalho.wait(lk, [this] { return m_parar || !m_fila.empty(); });
        if (m_fila.empty()) return; // m_parar, nothing left
        std::deque<Item> lote;
        // Taken and counted under one lock, so Pendentes and Concluir never see the files vanish
        // in between.
        lote.swap(m_fila);
        m_emCurso = int(lote.size());
        lk.unlock();
        // Each file on disk and named, in order; each folder's entries on disk once per batch.
        std::set<QByteArray> pastas;
        int falhas = 0;
        for (Item& item : lote) {
            if (Nomear(item)) {
                const qsizetype barra = item.caminho.lastIndexOf('/');
                // "/d/a.xml" gives "/d"; "/a.xml" has its slash at 0 and gives the root.
                pastas.insert(barra > 0 ? item.caminho.left(barra) : QByteArray("/"));
            } else {
                ++falhas;
            }
        }
        for (const QByteArray& p : pastas) sincronizarPasta(p);
        Repor();
        lk.lock();
        m_falhas += falhas;
        // Cleared only after the folder syncs, so Concluir does not return before them.
        m_emCurso = 0;
        m_feito.notify_all();
    }
}
