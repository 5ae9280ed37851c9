/*
 * Appends lines to a log that several processes share and moves the log aside once it outgrows its
 * limit. Each append takes the lock first, then checks the size, and opens the file last; a
 * descriptor opened before the move would go on writing into the ".1" file.
 */
#include "payments/pix/dados/LogPix.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LogPix {

namespace {

// Holds an exclusive lock of the file's lock companion for the life of the object, so that
// the size check, the move and the append of two programs never interleave.
class Trava
{
public:
    explicit Trava(const QString& arquivo)
    {
        // The lock sits on a companion file because the log itself gets renamed, and a flock
        // follows the moved file instead of its name.
        const QByteArray caminho = QFile::encodeName(arquivo + QStringLiteral(".lock"));
        m_fd = ::open(caminho.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {}
        }
    }
    ~Trava()
    {
        if (m_fd >= 0) ::close(m_fd); // closing releases the lock
    }

private:
    int m_fd = -1;
};

void moverSeGrande(const QByteArray& caminho, qint64 limite)
{
    struct stat st
    {};
    if (::stat(caminho.constData(), &st) != 0 || st.st_size <= limite) return;
    const QByteArray antigo = caminho + ".1";
    ::rename(caminho.constData(), antigo.constData());
}

} // namespace

bool Anexar(const QString& arquivo, const QString& linha, qint64 limite)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    const QByteArray caminho = QFile::encodeName(arquivo);
    Trava trava(arquivo);
    moverSeGrande(caminho, limite);
    const int fd = ::open(caminho.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    QByteArray dados = linha.toUtf8();
    // Breaks inside the text become spaces, so one call gives exactly one line: "a\r\nb" is stored
    // as "a", two spaces, "b".
    dados.replace('\n', ' ').replace('\r', ' ');
    dados.append('\n');
    qsizetype feito = 0;
    bool ok = true;
    while (feito < dados.size()) {
        const ssize_t n = ::write(fd, dados.constData() + feito, size_t(dados.size() - feito));
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        feito += n;
    }
    ::close(fd);
    return ok;
}

void RotacionarSeGrande(const QString& arquivo, qint64 limite)
{
    const QByteArray caminho = QFile::encodeName(arquivo);
    struct stat st
    {};
    // This check without the lock only spares the common case the wait. moverSeGrande measures
    // again under the lock, since another process may have moved the file meanwhile.
    if (::stat(caminho.constData(), &st) != 0 || st.st_size <= limite) return;
    Trava trava(arquivo);
    moverSeGrande(caminho, limite);
}

} // namespace LogPix
