/*
 * Converts text to the bytes of a printer code page and maps pages to their names and ESC t
 * numbers. Converter looks each character up in a table that is built through iconv on first use
 * and then kept, and falls back to a plain ASCII mark. The page given to Converter must be the one
 * selected with NumeroTabelaEscPos, or the upper bytes print as other characters.
 */
#include "devices/impressora/PosPaginaCodigo.h"

#include <QHash>
#include <QMutex>

#include <array>
#include <iconv.h>

namespace PosPaginaCodigo {

namespace {

// Null for pcNone and pcUTF8, which need no table.
const char* nomeIconv(TPosPaginaCodigo p)
{
    switch (p) {
    case pc437:
        return "CP437";
    case pc850:
        return "CP850";
    case pc852:
        return "CP852";
    case pc860:
        return "CP860";
    case pc1252:
        return "CP1252";
    default:
        return nullptr;
    }
}

// Unicode code point -> byte of the page, built once per page from the 128 upper bytes.
using Tabela = QHash<char32_t, char>;

// Builds the table by decoding each upper byte: in CP850 0x87 decodes to "ç", so "ç" maps to 0x87.
// If iconv does not know the page, the empty table is kept too, and its accented text goes through
// semAcento.
const Tabela& tabela(TPosPaginaCodigo p)
{
    static QMutex trava;
    static QHash<int, Tabela> tabelas;
    QMutexLocker l(&trava);
    auto it = tabelas.find(int(p));
    if (it != tabelas.end()) return *it;
    Tabela t;
    if (const char* nome = nomeIconv(p)) {
        // Naming the byte order keeps iconv from writing a byte order mark ahead of the character.
        iconv_t cd = iconv_open("UTF-32LE", nome);
        if (cd != iconv_t(-1)) {
            for (int b = 0x80; b <= 0xFF; ++b) {
                char entrada = char(b);
                char32_t saida = 0;
                char* in = &entrada;
                size_t inLeft = 1;
                char* out = reinterpret_cast<char*>(&saida);
                size_t outLeft = sizeof(saida);
                // Returns the converter to its initial state, so a failed byte cannot affect the
                // next.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                // Bytes with no character in the page fail here and stay out of the table.
                if (iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1) && outLeft == 0 && saida >= 0x80)
                    t.insert(saida, char(b));
            }
            iconv_close(cd);
        }
    }
    return *tabelas.insert(int(p), t);
}

// The letter without its accent (first character of the canonical decomposition), when it is ASCII;
// dashes and typographic quotes as their ASCII marks, which no page lacks.
char semAcento(char32_t cp)
{
    if (cp >= 0x2010 && cp <= 0x2015) return '-';
    if (cp >= 0x2018 && cp <= 0x201B) return '\'';
    if (cp >= 0x201C && cp <= 0x201F) return '"';
    // The compatibility form also opens up signs such as "ª", which gives "a"; "€" has no
    // decomposition and ends as "?".
    const QString s = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_KD);
    if (!s.isEmpty() && s.at(0).unicode() >= 0x20 && s.at(0).unicode() < 0x7F) return char(s.at(0).unicode());
    return '?';
}

} // namespace

QByteArray Converter(const QString& texto, TPosPaginaCodigo pagina)
{
    if (pagina == pcUTF8) return texto.toUtf8();
    const Tabela* t = pagina == pcNone ? nullptr : &tabela(pagina);
    QByteArray r;
    r.reserve(texto.size());
    // Going by code point makes an emoji, two units in QString, a single "?".
    for (char32_t cp : texto.toUcs4()) {
        // ASCII is the same in all these pages, so it skips the table; control characters pass
        // unchanged.
        if (cp < 0x80) {
            r += char(cp);
            continue;
        }
        if (t) {
            auto it = t->constFind(cp);
            if (it != t->constEnd()) {
                r += *it;
                continue;
            }
        }
        r += semAcento(cp);
    }
    return r;
}

// These are the printer's numbers, not the enum's values: pc437 is 1 in the enum and table 0 here.
int NumeroTabelaEscPos(TPosPaginaCodigo p)
{
    switch (p) {
    case pc437:
        return 0;
    case pc850:
        return 2;
    case pc860:
        return 3;
    case pc1252:
        return 16;
    case pc852:
        return 18;
    default:
        return -1;
    }
}

// Case and the "pc" prefix do not matter. An empty name is a valid pcNone, while an unknown one
// gives pc850 with `ok` false, so only `ok` tells it from a real "850".
TPosPaginaCodigo DeNome(const QString& nome, bool* ok)
{
    QString n = nome.trimmed().toLower();
    if (n.startsWith(QLatin1String("pc"))) n = n.mid(2);
    if (ok) *ok = true;
    if (n == QLatin1String("437")) return pc437;
    if (n == QLatin1String("850")) return pc850;
    if (n == QLatin1String("852")) return pc852;
    if (n == QLatin1String("860")) return pc860;
    if (n == QLatin1String("1252")) return pc1252;
    if (n == QLatin1String("utf8") || n == QLatin1String("utf-8")) return pcUTF8;
    if (n == QLatin1String("none") || n.isEmpty()) return pcNone;
    if (ok) *ok = false;
    return pc850;
}

// DeNome reads each of these names back to the same page; a value outside the enum gives an empty
// string.
QString Nome(TPosPaginaCodigo p)
{
    switch (p) {
    case pcNone:
        return QStringLiteral("pcNone");
    case pc437:
        return QStringLiteral("pc437");
    case pc850:
        return QStringLiteral("pc850");
    case pc852:
        return QStringLiteral("pc852");
    case pc860:
        return QStringLiteral("pc860");
    case pcUTF8:
        return QStringLiteral("pcUTF8");
    case pc1252:
        return QStringLiteral("pc1252");
    }
    return {};
}

} // namespace PosPaginaCodigo
