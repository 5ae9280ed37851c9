#pragma once
#include "common/base/Currency.h"
#include "payments/pix/FiscPIXTipos.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Free functions of the PIX units: kind of a PIX key, checks of the PIX identifiers, the
// money text of PIX, the BR Code's CRC and the QR image. A "check" returns an empty text
// when the value is valid and the Portuguese error text otherwise.
namespace FiscPIXUtil {

TFiscPIXTipoChave DetectarTipoChave(const QString& chave);
QString ValidarChave(const QString& chave);
bool ValidarChaveAleatoria(const QString& chave);
// Light e-mail address check: one "@", a non-empty local part and a dotted domain, no blanks.
bool ValidarEmail(const QString& email);

// 32 upper-case hexadecimal characters from a new GUID.
QString CriarTxId();
// "-" inserted at positions 9, 14, 19 and 24 (GUID layout 8-4-4-4-12).
QString FormatarGUID(const QString& texto);

QString ValidarTxId(const QString& txid, int maximo, int minimo);
QString ValidarIdRec(const QString& idRec);
QString ValidarIdSolicRec(const QString& idSolicRec);
QString ValidarPSS(qint64 ispb);
QString ValidarEndToEndId(const QString& e2eid);

// Two decimal places, "." as separator, no grouping (1234.5 -> "1234.50").
QString FormatarValorPIX(double valor);
QString FormatarValorPIX(const Currency& valor);

// CRC-16/CCITT-FALSE of the text's UTF-8 bytes as 4 upper-case hexadecimal digits.
QString Crc16BRCode(const QString& texto);
QString Crc16BRCode(const QByteArray& bytes);

// The QR image of a BR Code: libqrencode in byte mode over the payload's UTF-8 bytes (no
// byte-order mark), error correction level M, a quiet zone of one module; each module is
// `pixelsPorModulo` pixels wide. A null image when the payload cannot be encoded.
QImage GerarImagemQrPix(const QString& payload, int pixelsPorModulo = 8);

} // namespace FiscPIXUtil
