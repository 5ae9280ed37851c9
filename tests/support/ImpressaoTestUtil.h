/*
 * Helpers for tests of print jobs: raw printer bytes become pictures a test can look at, and
 * printed text is checked against a stored file. A job goes through rasters(), which cuts out its
 * images, and each picture can go on to lerQRCode(), which saves it as a PNG in a temporary folder
 * and runs zbarimg on it. compararGoldenTexto() reports through gtest, so it belongs inside a
 * running test.
 */
#pragma once
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

namespace testimpressao {

// A golden file of the test folder (its target defines FISC_GOLDENS_IMPRESSAO).
inline QString golden(const QString& nome)
{
    return QStringLiteral(FISC_GOLDENS_IMPRESSAO "/") + nome;
}

inline QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray r;
    for (int x : v) r += char(x);
    return r;
}

inline QString hex(const QByteArray& b)
{
    return QString::fromLatin1(b.toHex(' '));
}

// The raster images (GS v 0) of a job, as pictures with a white quiet zone around them.
inline QVector<QImage> rasters(const QByteArray& job)
{
    QVector<QImage> r;
    qsizetype pos = 0;
    for (;;) {
        pos = job.indexOf(QByteArray("\x1d\x76\x30", 3), pos);
        if (pos < 0 || pos + 8 > job.size()) break;
        // Both sizes come low byte first, the width in bytes of eight dots: 30 00 gives bx = 48, a
        // picture 384 dots wide, and 2C 01 gives h = 44 + 256 = 300.
        const int bx = quint8(job[pos + 4]) | quint8(job[pos + 5]) << 8;
        const int h = quint8(job[pos + 6]) | quint8(job[pos + 7]) << 8;
        const qsizetype dados = pos + 8;
        // An image cut short by the end of the job stops the search; the ones found before it are
        // still returned.
        if (dados + qsizetype(bx) * h > job.size()) break;
        const int margem = 40;
        QImage img(bx * 8 + 2 * margem, h + 2 * margem, QImage::Format_RGB32);
        img.fill(Qt::white);
        // The highest bit is the leftmost dot: a first byte of 0xA0 blackens columns 0 and 2.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < bx * 8; ++x)
                if (quint8(job[dados + y * bx + x / 8]) & (0x80 >> (x % 8)))
                    img.setPixel(x + margem, y + margem, qRgb(0, 0, 0));
        r << img;
        // Going on after the data keeps dots that happen to spell 1D 76 30 from being taken for
        // another image.
        pos = dados + qsizetype(bx) * h;
    }
    return r;
}

// What zbarimg reads in the picture ("" when it reads nothing).
inline QString lerQRCode(const QImage& img)
{
    QTemporaryDir d;
    const QString arq = d.path() + QStringLiteral("/qr.png");
    img.save(arq);
    QProcess p;
    p.start(QStringLiteral("zbarimg"),
            {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), arq});
    p.waitForFinished(20000);
    QByteArray out = p.readAllStandardOutput();
    // Only the one newline that zbarimg adds is removed, so a newline within the code's own data
    // stays.
    if (out.endsWith('\n')) out.chop(1);
    return QString::fromUtf8(out);
}

} // namespace testimpressao

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testimpressao {

// Compares text with a golden file line by line (FISC_GRAVAR_GOLDENS=1 writes it instead).
inline void compararGoldenTexto(const QString& obtido, const QString& arquivo)
{
    if (qEnvironmentVariableIntValue("FISC_GRAVAR_GOLDENS") == 1) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(obtido.toUtf8());
        return;
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "golden ausente: " << arquivo.toStdString();
    const QString esperado = QString::fromUtf8(f.readAll());
    if (esperado == obtido) return;
    const QStringList e = esperado.split(u'\n'), o = obtido.split(u'\n');
    for (qsizetype i = 0; i < std::max(e.size(), o.size()); ++i)
        if (e.value(i) != o.value(i)) {
            ADD_FAILURE() << arquivo.toStdString() << ": linha " << i + 1
                          << "\n  esperado: " << e.value(i).toStdString()
                          << "\n  obtido:   " << o.value(i).toStdString();
            return;
        }
}

} // namespace testimpressao
