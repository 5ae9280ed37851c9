#pragma once
#include <QByteArray>
#include <QMap>

#include <atomic>
#include <mutex>
#include <condition_variable>
#include <thread>

namespace testsupport {

// A receipt printer on 127.0.0.1: takes connections on a free port, keeps every byte it
// receives, and answers each status question DLE EOT n (10 04 n) with the byte chosen for n
// (no answer when none was chosen).
class ImpressoraTcp
{
public:
    ImpressoraTcp();
    ~ImpressoraTcp();
    ImpressoraTcp(const ImpressoraTcp&) = delete;
    ImpressoraTcp& operator=(const ImpressoraTcp&) = delete;

    int porta() const { return m_porta; }
    // "127.0.0.1:<port>"
    QString endereco() const;

    // The answer to DLE EOT n; a negative value removes it.
    void definirStatus(int n, int byte);
    // The usual answers of a printer with nothing wrong.
    void statusNormal();

    // The bytes received so far, after every connection that was opened has been closed by
    // the peer (or `esperaMs` passed).
    QByteArray capturado(int esperaMs = 5000);
    // The bytes received so far, without waiting.
    QByteArray recebidoAgora();
    void limpar();
    int conexoes() const { return m_conexoes; }

private:
    void laco();
    void atender(int fd);

    int m_escuta = -1;
    int m_porta = 0;
    int m_pipe[2] = {-1, -1};
    std::thread m_thread;
    mutable std::mutex m_trava;
    std::condition_variable m_cond;
    QByteArray m_bytes;
    QMap<int, int> m_status;
    std::atomic<int> m_conexoes{0};
    int m_abertas = 0;
    int m_aceitas = 0;
};

// Compares bytes with a golden file byte for byte; a mismatch fails with a hex diff. With
// FISC_GRAVAR_GOLDENS=1 in the environment the file is written instead.
void compararGolden(const QByteArray& obtido, const QString& arquivo);
// Hex dump of two byte strings, 16 a line, the differing lines marked.
QString diffHex(const QByteArray& esperado, const QByteArray& obtido);

} // namespace testsupport
