/*
 * Checks and builds the small pieces of a PIX payment: keys, identifiers, amounts, the BR Code
 * checksum and the QR image. The functions keep no state, so they can be called in any order.
 * Checks that return a QString give an empty one for accepted input and a message for the user
 * otherwise, while the bool checks return true for accepted input. Key detection combines the
 * individual key checks, and the key validation only turns its result into a message.
 */
#include "payments/pix/FiscPIXUtil.h"

#include "common/base/Validadores.h"

#include <QUuid>

#include <qrencode.h>

namespace FiscPIXUtil {
namespace {

// Compares with the ASCII range, so digits of other scripts, which QChar::isDigit would take, are
// refused. Empty text is not a number here.
bool soDigitos(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Empty text passes, unlike in soDigitos; callers that need content check the length themselves.
bool soLetrasEDigitosAscii(const QString& s)
{
    for (QChar c : s) {
        const ushort u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        if (!ok) return false;
    }
    return true;
}

// "Campo %s deve conter %d caracteres" and the first and second character rules.
QString validarIdRecorrencia(const QString& valor, const QString& nome, QChar primeiro, const QString& segundos)
{
    // The length test comes first so that at(0) and at(1) below are within range. The text is not
    // trimmed, so a surrounding space counts towards the 29.
    if (valor.length() != 29) return QStringLiteral("Campo %1 deve conter %2 caracteres").arg(nome).arg(29);
    if (valor.at(0) != primeiro)
        return QStringLiteral("O %1 caractere do %2 deve ser %3")
            .arg(QStringLiteral("primeiro"), nome, QString(primeiro));
    if (!segundos.contains(valor.at(1)))
        return QStringLiteral("O %1 caractere do %2 deve ser %3")
            .arg(QStringLiteral("segundo"), nome,
                 QStringList(segundos.split(QString(), Qt::SkipEmptyParts)).join(QLatin1Char('/')));
    // Splitting on an empty separator yields single characters, so RN is shown in the message
    // above as R/N.
    return {};
}

} // namespace

bool ValidarEmail(const QString& email)
{
    const QString e = email.trimmed();
    const int arroba = e.indexOf(QLatin1Char('@'));
    // indexOf gives -1 without an @ and 0 when nothing precedes it; a different last position
    // means there is more than one.
    if (arroba <= 0 || arroba != e.lastIndexOf(QLatin1Char('@'))) return false;
    const QString dominio = e.mid(arroba + 1);
    if (dominio.isEmpty() || !dominio.contains(QLatin1Char('.')) || dominio.startsWith(QLatin1Char('.')) ||
        dominio.endsWith(QLatin1Char('.')) || dominio.contains(QStringLiteral("..")))
        return false;
    for (QChar c : e)
        if (c.isSpace() || c.unicode() < 0x21) return false;
    return true;
}

bool ValidarChaveAleatoria(const QString& chave)
{
    const QString k = chave.trimmed();
    if (k.length() != 36) return false;
    for (int pos : {8, 13, 18, 23})
        if (k.at(pos) != QLatin1Char('-')) return false;
    // The four hyphens have to go before the character test, which accepts letters and digits
    // only.
    QString semTracos = k;
    semTracos.remove(QLatin1Char('-'));
    return soLetrasEDigitosAscii(semTracos);
}

TFiscPIXTipoChave DetectarTipoChave(const QString& chave)
{
    const QString k = chave.trimmed();
    const int n = k.length();
    // Text made only of digits is settled here: an 11-digit number that fails the CPF check is no
    // key at all, not a phone. Phones need the +55 prefix.
    if (soDigitos(k)) {
        if (n == 11 && Validadores::ValidarCPF(k)) return tchCPF;
        if (n == 14 && Validadores::ValidarCNPJ(k)) return tchCNPJ;
        return tchNenhuma;
    }
    // 14 characters are +55 and 11 digits, as in +5511999999999.
    if (k.startsWith(QLatin1String("+55")) && n == 14 && soDigitos(k.mid(3))) return tchCelular;
    if (k.contains(QLatin1Char('@'))) return ValidarEmail(k) ? tchEmail : tchNenhuma;
    return ValidarChaveAleatoria(k) ? tchAleatoria : tchNenhuma;
}

QString ValidarChave(const QString& chave)
{
    return DetectarTipoChave(chave) == tchNenhuma ? QStringLiteral("Chave Inválida: %1").arg(chave) : QString();
}

QString CriarTxId()
{
    const QUuid g = QUuid::createUuid();
    if (g.isNull()) return {};
    // Id128 leaves out braces and hyphens, giving 32 hexadecimal digits that satisfy the character
    // rule of ValidarTxId.
    return g.toString(QUuid::Id128).toUpper();
}

QString FormatarGUID(const QString& texto)
{
    QString r = texto;
    // Positions refer to the final text, hyphens included, so they must be used in ascending
    // order: 32 characters become 36. The length test keeps insert from padding short text with
    // spaces; ABCDEFGHIJ becomes ABCDEFGH-IJ.
    for (int pos : {8, 13, 18, 23})
        if (r.length() >= pos) r.insert(pos, QLatin1Char('-'));
    return r;
}

QString ValidarTxId(const QString& txid, int maximo, int minimo)
{
    // Limits apply to the trimmed text and both ends are accepted.
    const QString t = txid.trimmed();
    const int n = t.length();
    if (n < minimo) return QStringLiteral("Chave TxId inferior a %1 Caracteres").arg(minimo);
    if (n > maximo) return QStringLiteral("Chave TxId excede %1 Caracteres").arg(maximo);
    if (!soLetrasEDigitosAscii(t)) return QStringLiteral("Caracteres inválidos no TxId");
    return {};
}

QString ValidarIdRec(const QString& idRec)
{
    return validarIdRecorrencia(idRec, QStringLiteral("idRec"), QLatin1Char('R'), QStringLiteral("RN"));
}

QString ValidarIdSolicRec(const QString& idSolicRec)
{
    return validarIdRecorrencia(idSolicRec, QStringLiteral("idSolicRec"), QLatin1Char('S'), QStringLiteral("C"));
}

QString ValidarPSS(qint64 ispb)
{
    return ispb >= 100000000 ? QStringLiteral("Código ISPB fora da Faixa, 0-99999999") : QString();
}

QString ValidarEndToEndId(const QString& e2eid)
{
    const QString t = e2eid.trimmed();
    // Empty counts as valid, so an identifier not yet filled in raises no message.
    if (t.isEmpty()) return {};
    if (t.length() != 32 || !soLetrasEDigitosAscii(t))
        return QStringLiteral("EndToEndIdentification deve ser 32 caracteres alfanuméricos");
    return {};
}

QString FormatarValorPIX(double valor)
{
    // Going through Currency gives both overloads the same two-decimal text.
    return FormatarValorPIX(Currency::fromDouble(valor));
}
QString FormatarValorPIX(const Currency& valor)
{
    return valor.toString(2);
}

QString Crc16BRCode(const QByteArray& bytes)
{
    // CRC-16 with polynomial 0x1021 and initial value 0xFFFF, high bit first; the text 123456789
    // gives 29B1 and empty input gives FFFF.
    quint16 crc = 0xFFFF;
    for (char ch : bytes) {
        // The cast to quint8 stops bytes above 0x7F, common in UTF-8, from being sign-extended
        // where char is signed.
        crc ^= quint16(quint8(ch)) << 8;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    // Padded to four digits, so 0xA3 becomes 00A3.
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}

QString Crc16BRCode(const QString& texto)
{
    return Crc16BRCode(texto.toUtf8());
}

QImage GerarImagemQrPix(const QString& payload, int pixelsPorModulo)
{
    const QByteArray dados = payload.toUtf8();
    if (dados.isEmpty() || pixelsPorModulo < 1) return {};
    // Version 0 lets the library pick the smallest symbol that fits; it returns null when the data
    // cannot be encoded.
    QRcode* qr = QRcode_encodeData(int(dados.size()), reinterpret_cast<const unsigned char*>(dados.constData()), 0,
                                   QR_ECLEVEL_M);
    if (!qr) return {};
    const int margem = 1;
    // A 21-module symbol at 4 pixels per module gives (21 + 2) * 4 = 92 pixels a side.
    const int lado = (qr->width + 2 * margem) * pixelsPorModulo;
    QImage img(lado, lado, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = 0; y < qr->width; ++y) {
        for (int x = 0; x < qr->width; ++x) {
            // Only the lowest bit of each byte tells dark from light; the other bits carry library
            // information.
            if (!(qr->data[y * qr->width + x] & 1)) continue;
            for (int dy = 0; dy < pixelsPorModulo; ++dy) {
                // scanLine is asked for each row because QImage may pad rows to a 32-bit boundary.
                uchar* linha = img.scanLine((y + margem) * pixelsPorModulo + dy);
                for (int dx = 0; dx < pixelsPorModulo; ++dx) linha[(x + margem) * pixelsPorModulo + dx] = 0;
            }
        }
    }
    // The symbol belongs to this function and is released once its modules are copied into the
    // image.
    QRcode_free(qr);
    return img;
}

} // namespace FiscPIXUtil
