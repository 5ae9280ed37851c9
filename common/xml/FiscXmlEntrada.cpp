/*
 * Checks outside XML bytes before parsing and turns them into text. detectar settles the encoding
 * from the byte-order mark or the XML declaration; the public functions then scan the bytes by the
 * rules of that family or, for Familia::Outra, let QStringDecoder validate and decode in one go. A
 * failed check leaves through EFiscXmlException. The size limit is separate process-wide state:
 * LerLimitado applies it while reading, and Decodificar and VerificarCodificacao do not look at
 * it.
 */
#include "common/xml/FiscXmlEntrada.h"
#include "common/base/FiscTexto.h"
#include "common/xml/FiscXmlDocument.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>
#include <atomic>

namespace {

// Threads may read and set the limit at once; relaxed order is enough because no other data is
// published through it.
std::atomic<qint64> g_tamanhoMaximo{FiscXmlEntrada::kTamanhoMaximoPadrao};

enum class Familia { Utf8, Latin1, Ascii, Cp1252, Outra };

struct Codificacao
{
    QString nome; // as declared (or named by the byte-order mark)
    Familia familia = Familia::Utf8;
    qsizetype bom = 0; // bytes of the byte-order mark
};

// A byte-order mark wins over the declaration, which is then not read. Empty input, or a
// declaration without a closing mark or an encoding, falls back to UTF-8.
Codificacao detectar(const QByteArray& b)
{
    const auto comeca = [&b](std::initializer_list<unsigned char> bytes) {
        if (b.size() < qsizetype(bytes.size())) return false;
        qsizetype i = 0;
        for (unsigned char c : bytes)
            if (static_cast<unsigned char>(b.at(i++)) != c) return false;
        return true;
    };
    if (comeca({0xEF, 0xBB, 0xBF})) return {QStringLiteral("UTF-8"), Familia::Utf8, 3};
    // The UTF-32LE mark begins with the UTF-16LE one, so it has to be tried first: FF FE 00 00
    // would otherwise match FF FE and drop two bytes instead of four.
    if (comeca({0xFF, 0xFE, 0x00, 0x00})) return {QStringLiteral("UTF-32LE"), Familia::Outra, 4};
    if (comeca({0x00, 0x00, 0xFE, 0xFF})) return {QStringLiteral("UTF-32BE"), Familia::Outra, 4};
    if (comeca({0xFF, 0xFE})) return {QStringLiteral("UTF-16LE"), Familia::Outra, 2};
    if (comeca({0xFE, 0xFF})) return {QStringLiteral("UTF-16BE"), Familia::Outra, 2};

    Codificacao c{QStringLiteral("UTF-8"), Familia::Utf8, 0};
    if (!b.startsWith("<?xml")) return c;
    const qsizetype fim = b.indexOf("?>");
    if (fim < 0 || fim > 1024) return c;
    static const QRegularExpression re(QStringLiteral("\\sencoding\\s*=\\s*([\"'])([^\"']*)\\1"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(b.constData(), fim));
    if (!m.hasMatch()) return c;
    // The name stays as written for messages; the reduced copy below picks the family, so
    // iso-8859-1 becomes ISO88591 and gives Latin1.
    c.nome = m.captured(2).trimmed();
    const QString n = c.nome.toUpper().remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    if (n == QLatin1String("UTF8"))
        c.familia = Familia::Utf8;
    else if (n == QLatin1String("ISO88591") || n == QLatin1String("LATIN1") || n == QLatin1String("ISOLATIN1"))
        c.familia = Familia::Latin1;
    else if (n == QLatin1String("USASCII") || n == QLatin1String("ASCII"))
        c.familia = Familia::Ascii;
    else if (n == QLatin1String("WINDOWS1252") || n == QLatin1String("CP1252"))
        c.familia = Familia::Cp1252;
    else
        c.familia = Familia::Outra;
    return c;
}

// Offset of the first byte that does not begin a valid UTF-8 sequence (overlong forms,
// surrogates and code points above U+10FFFF are invalid); -1 when every byte is valid.
qsizetype primeiroInvalidoUtf8(const QByteArray& b, qsizetype inicio)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = b.size();
    qsizetype i = inicio;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0, minimo = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
            minimo = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
            minimo = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
            minimo = 0x10000;
        } else {
            return i;
        }
        // A sequence cut off by the end of the array is refused here, before the loop below would
        // read past it.
        if (i + len > n) return i;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = p[i + k];
            if ((cc & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // ED A0 80 gives 0xD, then 0x360, then 0xD800, a surrogate; C0 80 gives 0, below the
        // minimum 0x80 for two bytes. The offset returned is that of the lead byte.
        if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += len;
    }
    return -1;
}

// Offsets count from the start of the array, byte-order mark included. For Familia::Outra the -1
// says nothing about validity; the callers send that family to decodificarOutra first.
qsizetype primeiroInvalido(const QByteArray& b, const Codificacao& c)
{
    switch (c.familia) {
    case Familia::Utf8:
        return primeiroInvalidoUtf8(b, c.bom);
    case Familia::Latin1:
        return -1;
    case Familia::Ascii:
        for (qsizetype i = c.bom; i < b.size(); ++i)
            if (static_cast<unsigned char>(b.at(i)) >= 0x80) return i;
        return -1;
    case Familia::Cp1252:
        // the five bytes the code page leaves undefined
        for (qsizetype i = c.bom; i < b.size(); ++i) {
            const unsigned char x = static_cast<unsigned char>(b.at(i));
            if (x == 0x81 || x == 0x8D || x == 0x8F || x == 0x90 || x == 0x9D) return i;
        }
        return -1;
    case Familia::Outra:
        break;
    }
    return -1;
}

[[noreturn]] void invalido(const Codificacao& c, qsizetype posicao)
{
    QString msg = QStringLiteral("Documento XML com bytes inválidos para a codificação %1").arg(c.nome);
    if (posicao >= 0) msg += QStringLiteral(" (posição %1)").arg(posicao);
    throw EFiscXmlException(msg + QLatin1Char('.'));
}

// Decodes a text of an encoding outside the known families; raises as the others do.
QString decodificarOutra(const QByteArray& b, const Codificacao& c)
{
    QStringDecoder dec(c.nome.toLatin1().constData());
    if (!dec.isValid())
        throw EFiscXmlException(QStringLiteral("Codificação do documento XML não suportada: %1").arg(c.nome));
    // decode returns a lazy object; storing it in a QString runs the conversion, so hasError has
    // an answer just after this line.
    QString texto = dec.decode(QByteArrayView(b).sliced(c.bom));
    if (dec.hasError()) invalido(c, -1);
    return texto;
}

} // namespace

namespace FiscXmlEntrada {

qint64 TamanhoMaximo()
{
    return g_tamanhoMaximo.load(std::memory_order_relaxed);
}

void DefinirTamanhoMaximo(qint64 bytes)
{
    g_tamanhoMaximo.store(bytes > 0 ? bytes : kTamanhoMaximoPadrao, std::memory_order_relaxed);
}

void VerificarTamanho(qint64 bytes)
{
    const qint64 maximo = TamanhoMaximo();
    if (bytes > maximo)
        throw EFiscXmlException(
            QStringLiteral("Documento XML com %1 bytes excede o tamanho máximo de %2 bytes.").arg(bytes).arg(maximo));
}

QByteArray LerLimitado(QIODevice& stream)
{
    const qint64 maximo = TamanhoMaximo();
    // A random-access stream is refused before a byte is read; a sequential one has no known size.
    if (!stream.isSequential()) VerificarTamanho(stream.size() - stream.pos());
    // The extra byte tells a full stream from an oversized one: with a limit of 100, 100 bytes
    // back are accepted and 101 are too many. A failed read gives an empty array, as an empty
    // stream does.
    QByteArray bytes = stream.read(maximo + 1);
    if (bytes.size() > maximo) VerificarTamanho(stream.isSequential() ? bytes.size() : stream.size());
    return bytes;
}

QString CodificacaoDeclarada(const QByteArray& bytes)
{
    return detectar(bytes).nome;
}

void VerificarCodificacao(const QByteArray& bytes)
{
    const Codificacao c = detectar(bytes);
    if (c.familia == Familia::Outra) {
        decodificarOutra(bytes, c);
        return;
    }
    if (const qsizetype p = primeiroInvalido(bytes, c); p >= 0) invalido(c, p);
}

QString Decodificar(const QByteArray& bytes)
{
    const Codificacao c = detectar(bytes);
    if (c.familia == Familia::Outra) return decodificarOutra(bytes, c);
    // fromUtf8 would replace bad sequences silently, so the bytes are checked before conversion.
    if (const qsizetype p = primeiroInvalido(bytes, c); p >= 0) invalido(c, p);
    const QByteArrayView corpo = QByteArrayView(bytes).sliced(c.bom);
    switch (c.familia) {
    case Familia::Utf8:
        return QString::fromUtf8(corpo);
    case Familia::Cp1252:
        return FiscTexto::DeCP1252(corpo.toByteArray());
    // Ascii lands here too: its bytes were checked to be below 0x80, where both encodings agree.
    default:
        return QString::fromLatin1(corpo);
    }
}

} // namespace FiscXmlEntrada
