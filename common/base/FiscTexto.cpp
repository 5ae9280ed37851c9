#include "common/base/FiscTexto.h"

#include <QList>
#include <array>

namespace FiscTexto {

namespace {

// Bytes 0x80..0x9F of Windows-1252; the undefined ones map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kCP1252Alto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

int byteCP1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < int(kCP1252Alto.size()); ++i)
        if (kCP1252Alto[size_t(i)] == cp) return 0x80 + i;
    return -1;
}

struct Acento
{
    char16_t letra;
    char simples;
};

// Letters of Latin-1 and of Windows-1252 with accents, and the plain letter of each.
constexpr Acento kAcentos[] = {
    {u'À', 'A'}, {u'Á', 'A'}, {u'Â', 'A'}, {u'Ã', 'A'}, {u'Ä', 'A'}, {u'Å', 'A'}, {u'Ç', 'C'}, {u'È', 'E'}, {u'É', 'E'},
    {u'Ê', 'E'}, {u'Ë', 'E'}, {u'Ì', 'I'}, {u'Í', 'I'}, {u'Î', 'I'}, {u'Ï', 'I'}, {u'Ñ', 'N'}, {u'Ò', 'O'}, {u'Ó', 'O'},
    {u'Ô', 'O'}, {u'Õ', 'O'}, {u'Ö', 'O'}, {u'Ø', 'O'}, {u'Ù', 'U'}, {u'Ú', 'U'}, {u'Û', 'U'}, {u'Ü', 'U'}, {u'Ý', 'Y'},
    {u'Ÿ', 'Y'}, {u'Š', 'S'}, {u'Ž', 'Z'}, {u'à', 'a'}, {u'á', 'a'}, {u'â', 'a'}, {u'ã', 'a'}, {u'ä', 'a'}, {u'å', 'a'},
    {u'ç', 'c'}, {u'è', 'e'}, {u'é', 'e'}, {u'ê', 'e'}, {u'ë', 'e'}, {u'ì', 'i'}, {u'í', 'i'}, {u'î', 'i'}, {u'ï', 'i'},
    {u'ñ', 'n'}, {u'ò', 'o'}, {u'ó', 'o'}, {u'ô', 'o'}, {u'õ', 'o'}, {u'ö', 'o'}, {u'ø', 'o'}, {u'ù', 'u'}, {u'ú', 'u'},
    {u'û', 'u'}, {u'ü', 'u'}, {u'ý', 'y'}, {u'ÿ', 'y'}, {u'š', 's'}, {u'ž', 'z'},
};

bool temNaoAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80) return true;
    return false;
}

} // namespace

QByteArray ParaCP1252(const QString& texto, char substituto)
{
    QByteArray r;
    r.reserve(texto.size());
    for (char32_t cp : texto.toUcs4()) {
        const int b = byteCP1252(cp);
        r.append(b < 0 ? substituto : char(b));
    }
    return r;
}

QString DeCP1252(const QByteArray& bytes)
{
    QString r;
    r.reserve(bytes.size());
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        r.append(b >= 0x80 && b <= 0x9F ? QChar(kCP1252Alto[b - 0x80]) : QChar(b));
    }
    return r;
}

QString PassarPorCP1252(const QString& texto)
{
    if (!temNaoAscii(texto)) return texto;
    return DeCP1252(ParaCP1252(texto));
}

QString RetirarAcentos(const QString& texto)
{
    if (!temNaoAscii(texto)) return texto;
    const QString composto = texto.normalized(QString::NormalizationForm_C);
    QString r;
    r.reserve(composto.size());
    for (QChar c : composto) {
        const char16_t u = c.unicode();
        // Combining diacritical marks left over (no precomposed letter exists) are dropped.
        if (u >= 0x0300 && u <= 0x036F) continue;
        if (u < 0xC0) {
            r.append(c);
            continue;
        }
        char simples = 0;
        for (const Acento& a : kAcentos) {
            if (a.letra == u) {
                simples = a.simples;
                break;
            }
        }
        if (!simples) {
            // Other Latin letters with diacritics ("ő", "ǎ"): the base letter of their decomposition.
            const QString d = QString(c).normalized(QString::NormalizationForm_D);
            if (d.size() > 1 && d.at(0).unicode() < 0x80 && d.at(0).isLetter()) {
                bool marcas = true;
                for (int i = 1; i < d.size(); ++i) marcas = marcas && d.at(i).category() == QChar::Mark_NonSpacing;
                if (marcas) simples = char(d.at(0).unicode());
            }
        }
        r.append(simples ? QChar(QLatin1Char(simples)) : c);
    }
    return r;
}

QString SomenteDigitos(const QString& texto)
{
    // written straight into a text of the full size, cut to the digits kept
    QString r(texto.size(), Qt::Uninitialized);
    QChar* saida = r.data();
    qsizetype n = 0;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) saida[n++] = c;
    r.truncate(n);
    return r;
}

QString SomenteLetrasEDigitos(const QString& texto, bool maiusculas)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c.isLetterOrNumber() && c.unicode() < 128) r.append(maiusculas ? c.toUpper() : c);
    return r;
}

} // namespace FiscTexto
