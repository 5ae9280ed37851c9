#pragma once
// A receipt printer on 127.0.0.1 for the training sandbox: every connection is one job, kept in
// a folder as NNNNNN.escpos (the bytes as received) and NNNNNN.txt (what a person reads on the
// paper: the text in the code page the job selected, commands left out, a dashed line at each
// cut, and each QR code's contents on a line "[QR] ...", whether sent as a QR command or drawn as a
// raster image). Status questions DLE EOT n are answered
// as a printer with nothing wrong does; a connection that only asked for the status is no job.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

namespace testsupport {

class ImpressoraRecibos
{
public:
    // Listens on `porta` (0: a free one). Raises std::runtime_error when the port is taken.
    ImpressoraRecibos(const QString& pasta, int porta = 0);
    ~ImpressoraRecibos();
    ImpressoraRecibos(const ImpressoraRecibos&) = delete;
    ImpressoraRecibos& operator=(const ImpressoraRecibos&) = delete;

    int porta() const { return m_porta; }
    // Jobs kept so far, and the base name (folder/NNNNNN) of the last one.
    int recibos() const { return m_recibos; }
    QString ultimo() const;

    // The readable text of a job; `qrcodes` receives each QR code's contents, those sent as QR
    // commands and those drawn as raster images (GS v 0, read with zbarimg).
    static QString TextoLegivel(const QByteArray& escpos, QStringList* qrcodes = nullptr);
    // What a QR code drawn in a raster image holds ("" when none is read).
    static QString LerQrDoRaster(const QByteArray& bits, int bytesPorLinha, int altura);

private:
    void laco();
    void atender(int fd);
    void guardar(const QByteArray& bytes);

    QString m_pasta;
    int m_escuta = -1;
    int m_porta = 0;
    int m_pipe[2] = {-1, -1};
    std::thread m_thread;
    mutable std::mutex m_trava;
    QString m_ultimo;
    std::atomic<int> m_recibos{0};
};

} // namespace testsupport
