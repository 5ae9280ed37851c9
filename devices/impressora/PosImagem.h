#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

// Monochrome images of the receipt printer: BMP files and data, 0/1 drawings and QR codes,
// all printed as raster images (GS v 0), so no printer relies on its own QR firmware.
struct TPosRaster
{
    int largura = 0;      // dots
    int altura = 0;       // dots
    QVector<bool> pontos; // row by row, true = printed dot

    bool vazio() const { return largura <= 0 || altura <= 0; }
    bool ponto(int x, int y) const { return pontos[y * largura + x]; }
    // GS v 0 with the image, rows padded to whole bytes.
    QByteArray EscPos() const;
};

namespace PosImagem {

// True when the bytes are a BMP with one plane and one bit per pixel.
bool BmpMonocromatico(const QByteArray& dados);
// True when the trimmed path names an existing file that is a monochrome BMP.
bool ValidaLogoBmp(const QString& caminho);
// The dots of a monochrome BMP (dark palette entries print); nothing for anything else.
std::optional<TPosRaster> LerBmp(const QByteArray& dados);
// The content of a "<bmp>" tag: an existing file path, Base64 BMP data, or a drawing of
// lines of "0" and "1".
std::optional<TPosRaster> DeConteudoBmp(const QString& conteudo);
// QR code of the UTF-8 bytes of the text, module width in dots (1-16), error level 0-3
// (L, M, Q, H), with no quiet zone (the paper around it is blank).
std::optional<TPosRaster> QRCode(const QString& texto, int larguraModulo, int nivelErro);

} // namespace PosImagem
