/*
 * Turns BMP data, 0/1 drawings and QR codes into one form, TPosRaster, which EscPos then writes as
 * a printer command. DeConteudoBmp decides what a text holds and passes file and Base64 content to
 * LerBmp, which checks the header and sizes before it touches any pixel. Input that cannot be read
 * gives an empty optional instead of an exception.
 */
#include "devices/impressora/PosImagem.h"

#include <QFile>
#include <QFileInfo>

#include <qrencode.h>

QByteArray TPosRaster::EscPos() const
{
    if (vazio()) return {};
    const int bytesLinha = (largura + 7) / 8;
    QByteArray r;
    r.reserve(8 + bytesLinha * altura);
    r += "\x1d\x76\x30";
    // Appended on its own because a zero inside the literal above would end the C string and be
    // lost.
    r += char(0);
    // Width in bytes, then height in dots, each low byte first: 300 rows go as 0x2C 0x01.
    r += char(bytesLinha & 0xFF);
    r += char((bytesLinha >> 8) & 0xFF);
    r += char(altura & 0xFF);
    r += char((altura >> 8) & 0xFF);
    for (int y = 0; y < altura; ++y)
        for (int b = 0; b < bytesLinha; ++b) {
            unsigned char v = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                // The leftmost dot is the highest bit. The test on `x` leaves the padding blank;
                // without it ponto would read into the next row.
                if (x < largura && ponto(x, y)) v |= 0x80 >> bit;
            }
            r += char(v);
        }
    return r;
}

namespace PosImagem {

namespace {
// Little-endian, built byte by byte so alignment and the machine's byte order do not matter. The
// caller must make sure that `o + 3` is inside the data.
quint32 u32(const QByteArray& d, int o)
{
    return quint32(quint8(d[o])) | quint32(quint8(d[o + 1])) << 8 | quint32(quint8(d[o + 2])) << 16 |
           quint32(quint8(d[o + 3])) << 24;
}
quint16 u16(const QByteArray& d, int o)
{
    return quint16(quint8(d[o]) | quint8(d[o + 1]) << 8);
}
} // namespace

bool BmpMonocromatico(const QByteArray& d)
{
    // Planes are at offset 26 and bits per pixel at 28, so 30 bytes are enough for the whole test.
    return d.size() >= 30 && d.startsWith("BM") && u16(d, 26) == 1 && u16(d, 28) == 1;
}

bool ValidaLogoBmp(const QString& caminho)
{
    const QString c = caminho.trimmed();
    if (c.isEmpty() || !QFileInfo(c).isFile()) return false;
    QFile f(c);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // Only the start of the file is read, so LerBmp can still refuse a file accepted here, for its
    // size, compression or missing rows.
    return BmpMonocromatico(f.read(30));
}

std::optional<TPosRaster> LerBmp(const QByteArray& d)
{
    // 62 bytes are the 14 of the file header, 40 of the usual info header and 8 of a two-colour
    // palette.
    if (!BmpMonocromatico(d) || d.size() < 62) return std::nullopt;
    const quint32 inicio = u32(d, 10);
    const quint32 cabecalho = u32(d, 14);
    const qint32 largura = qint32(u32(d, 18));
    // A negative height marks rows stored from top to bottom; a positive one means the bottom row
    // comes first.
    const qint32 alturaBruta = qint32(u32(d, 22));
    const bool deCimaParaBaixo = alturaBruta < 0;
    const qint32 altura = deCimaParaBaixo ? -alturaBruta : alturaBruta;
    if (largura <= 0 || altura <= 0 || largura > 4096 || altura > 8192 || u32(d, 30) != 0) return std::nullopt;
    // Which palette entry is dark: the one with the lower brightness prints.
    bool indiceEscuro = true;
    // Palette entries take four bytes each and follow the info header. If they lie beyond the
    // data, bits set to 1 print.
    const qint64 paleta = 14 + qint64(cabecalho);
    if (paleta + 8 <= d.size()) {
        auto brilho = [&](qint64 o) { return int(quint8(d[o])) + int(quint8(d[o + 1])) + int(quint8(d[o + 2])); };
        indiceEscuro = brilho(paleta + 4) < brilho(paleta);
    }
    // File rows are padded to a multiple of four bytes: 100 dots take 16 bytes, not 13.
    const qint64 passo = ((qint64(largura) + 31) / 32) * 4;
    // Keeps every pixel read below inside the data; the 64-bit sum cannot wrap around.
    if (qint64(inicio) + passo * altura > d.size()) return std::nullopt;
    TPosRaster r;
    r.largura = largura;
    r.altura = altura;
    r.pontos.resize(qsizetype(largura) * altura);
    for (int y = 0; y < altura; ++y) {
        const int linhaArquivo = deCimaParaBaixo ? y : altura - 1 - y;
        const qint64 base = inicio + passo * linhaArquivo;
        for (int x = 0; x < largura; ++x) {
            const bool bit = (quint8(d[base + x / 8]) >> (7 - x % 8)) & 1;
            r.pontos[y * largura + x] = bit == indiceEscuro;
        }
    }
    return r;
}

std::optional<TPosRaster> DeConteudoBmp(const QString& conteudo)
{
    const QString c = conteudo.trimmed();
    if (c.isEmpty()) return std::nullopt;
    // A drawing: lines of 0 and 1.
    bool desenho = true;
    // The drawing test comes first, so a text like "0110" is a drawing even though it is also
    // valid Base64 and could be a file name.
    for (QChar ch : c)
        if (ch != u'0' && ch != u'1' && ch != u'\n' && ch != u'\r' && ch != u' ') {
            desenho = false;
            break;
        }
    if (desenho) {
        QStringList linhas;
        for (const QString& l : c.split(u'\n')) {
            const QString t = l.trimmed().remove(u' ');
            if (!t.isEmpty()) linhas << t;
        }
        TPosRaster r;
        for (const QString& l : linhas) r.largura = std::max(r.largura, int(l.size()));
        r.altura = int(linhas.size());
        // The longest line sets the width and shorter ones are filled with blanks: "011" over "1"
        // gives a 3 by 2 image with "100" below.
        r.pontos.fill(false, qsizetype(r.largura) * r.altura);
        for (int y = 0; y < r.altura; ++y)
            for (int x = 0; x < linhas[y].size(); ++x) r.pontos[y * r.largura + x] = linhas[y][x] == u'1';
        return r;
    }
    if (QFileInfo(c).isFile()) {
        QFile f(c);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        return LerBmp(f.readAll());
    }
    // Strict decoding: the default would skip invalid characters and turn ordinary text into
    // meaningless bytes.
    const auto b64 = QByteArray::fromBase64Encoding(c.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (b64) return LerBmp(*b64);
    return std::nullopt;
}

std::optional<TPosRaster> QRCode(const QString& texto, int larguraModulo, int nivelErro)
{
    const QByteArray dados = texto.toUtf8();
    if (dados.isEmpty()) return std::nullopt;
    const QRecLevel nivel = nivelErro <= 0   ? QR_ECLEVEL_L
                            : nivelErro == 1 ? QR_ECLEVEL_M
                            : nivelErro == 2 ? QR_ECLEVEL_Q
                                             : QR_ECLEVEL_H;
    // Version 0 lets the library choose the smallest symbol that fits; data too long for any gives
    // null.
    QRcode* q =
        QRcode_encodeData(int(dados.size()), reinterpret_cast<const unsigned char*>(dados.constData()), 0, nivel);
    if (!q) return std::nullopt;
    const int m = std::clamp(larguraModulo, 1, 16);
    TPosRaster r;
    r.largura = q->width * m;
    r.altura = q->width * m;
    r.pontos.resize(qsizetype(r.largura) * r.altura);
    // Each module becomes a square of `m` dots: with m = 4, dot 20 falls in module 5. Only the
    // lowest bit of a module's byte is its colour, the others are flags.
    for (int y = 0; y < r.altura; ++y)
        for (int x = 0; x < r.largura; ++x) r.pontos[y * r.largura + x] = q->data[(y / m) * q->width + (x / m)] & 1;
    QRcode_free(q);
    return r;
}

} // namespace PosImagem
