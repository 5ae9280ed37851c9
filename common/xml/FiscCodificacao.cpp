/*
 * Packs and unpacks gzip data through zlib, and turns XML character references into characters and
 * back. Both gzip functions set up a z_stream, run it over memory and end it before they return.
 * For text, DecodificarSeEscapado asks CorpoEscapado whether the whole text is escaped markup and
 * only then passes it to DecodificarReferencias, which looks names up in a constant table built on
 * first use. EscaparXml goes the other way for four characters.
 */
#include "common/xml/FiscCodificacao.h"

#include <QHash>

#include <zlib.h>

namespace FiscCodificacao {

QByteArray CompactarGZip(const QByteArray& dados)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib write the gzip header and trailer instead of its own
    // format.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound needs the initialised stream; its upper bound lets a single deflate call with
    // Z_FINISH end the stream.
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    const int rc = deflate(&z, Z_FINISH);
    // An empty result means failure, since even empty input packs to a header and a trailer.
    saida.resize(rc == Z_STREAM_END ? qsizetype(z.total_out) : 0);
    deflateEnd(&z);
    return saida;
}

QByteArray DescompactarGZip(const QByteArray& dados, bool* ok, qint64 limite)
{
    // Set first, so that each early return below reports failure.
    if (ok) *ok = false;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return {};
    QByteArray saida;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    char buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_OK || rc == Z_STREAM_END) saida.append(buf, qsizetype(sizeof buf - z.avail_out));
        // Checked after each block of at most 16384 bytes, so memory passes the limit by less than
        // one block: with a limit of 20000, the second full block brings 32768 and the result is
        // dropped.
        if (limite > 0 && saida.size() > limite) {
            inflateEnd(&z);
            return {};
        }
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break; // truncated stream
    }
    inflateEnd(&z);
    // Damaged or cut input still returns the bytes unpacked so far, so the caller must look at
    // `ok`.
    if (ok) *ok = rc == Z_STREAM_END;
    return saida;
}

namespace {

const QHash<QString, char32_t>& nomeados()
{
    static const QHash<QString, char32_t> t = {
        {QStringLiteral("amp"), U'&'},    {QStringLiteral("lt"), U'<'},     {QStringLiteral("gt"), U'>'},
        {QStringLiteral("quot"), U'"'},   {QStringLiteral("apos"), U'\''},  {QStringLiteral("nbsp"), 0xA0},
        {QStringLiteral("ordf"), 0xAA},   {QStringLiteral("ordm"), 0xBA},   {QStringLiteral("deg"), 0xB0},
        {QStringLiteral("Agrave"), 0xC0}, {QStringLiteral("Aacute"), 0xC1}, {QStringLiteral("Acirc"), 0xC2},
        {QStringLiteral("Atilde"), 0xC3}, {QStringLiteral("Auml"), 0xC4},   {QStringLiteral("Ccedil"), 0xC7},
        {QStringLiteral("Egrave"), 0xC8}, {QStringLiteral("Eacute"), 0xC9}, {QStringLiteral("Ecirc"), 0xCA},
        {QStringLiteral("Euml"), 0xCB},   {QStringLiteral("Igrave"), 0xCC}, {QStringLiteral("Iacute"), 0xCD},
        {QStringLiteral("Icirc"), 0xCE},  {QStringLiteral("Iuml"), 0xCF},   {QStringLiteral("Ntilde"), 0xD1},
        {QStringLiteral("Ograve"), 0xD2}, {QStringLiteral("Oacute"), 0xD3}, {QStringLiteral("Ocirc"), 0xD4},
        {QStringLiteral("Otilde"), 0xD5}, {QStringLiteral("Ouml"), 0xD6},   {QStringLiteral("Ugrave"), 0xD9},
        {QStringLiteral("Uacute"), 0xDA}, {QStringLiteral("Ucirc"), 0xDB},  {QStringLiteral("Uuml"), 0xDC},
        {QStringLiteral("agrave"), 0xE0}, {QStringLiteral("aacute"), 0xE1}, {QStringLiteral("acirc"), 0xE2},
        {QStringLiteral("atilde"), 0xE3}, {QStringLiteral("auml"), 0xE4},   {QStringLiteral("ccedil"), 0xE7},
        {QStringLiteral("egrave"), 0xE8}, {QStringLiteral("eacute"), 0xE9}, {QStringLiteral("ecirc"), 0xEA},
        {QStringLiteral("euml"), 0xEB},   {QStringLiteral("igrave"), 0xEC}, {QStringLiteral("iacute"), 0xED},
        {QStringLiteral("icirc"), 0xEE},  {QStringLiteral("iuml"), 0xEF},   {QStringLiteral("ntilde"), 0xF1},
        {QStringLiteral("ograve"), 0xF2}, {QStringLiteral("oacute"), 0xF3}, {QStringLiteral("ocirc"), 0xF4},
        {QStringLiteral("otilde"), 0xF5}, {QStringLiteral("ouml"), 0xF6},   {QStringLiteral("ugrave"), 0xF9},
        {QStringLiteral("uacute"), 0xFA}, {QStringLiteral("ucirc"), 0xFB},  {QStringLiteral("uuml"), 0xFC},
    };
    return t;
}

} // namespace

QString DecodificarReferencias(const QString& s)
{
    if (!s.contains(QLatin1Char('&'))) return s;
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const qsizetype fim = c == QLatin1Char('&') ? s.indexOf(QLatin1Char(';'), i + 1) : -1;
        // The ";" may stand at most 10 characters after the "&", enough for "&#x10FFFF;" (9). A
        // loose "&" with a distant ";" is plain text.
        if (fim < 0 || fim - i > 10) {
            r.append(c);
            continue;
        }
        const QString nome = s.mid(i + 1, fim - i - 1);
        char32_t cp = 0;
        bool ok = false;
        if (nome.startsWith(QLatin1String("#x")) || nome.startsWith(QLatin1String("#X")))
            cp = nome.mid(2).toUInt(&ok, 16);
        else if (nome.startsWith(QLatin1Char('#')))
            cp = nome.mid(1).toUInt(&ok, 10);
        else if (const auto it = nomeados().constFind(nome); it != nomeados().constEnd()) {
            cp = *it;
            ok = true;
        }
        // Only the "&" is copied here; the next rounds copy the rest of the unknown reference as
        // it stands.
        if (!ok || cp == 0 || cp > 0x10FFFF) {
            r.append(c);
            continue;
        }
        r.append(QString::fromUcs4(&cp, 1));
        // Resumes after the ";", so decoded text is not decoded again: "&amp;lt;" gives "&lt;",
        // not "<".
        i = fim;
    }
    return r;
}

bool CorpoEscapado(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.startsWith(QLatin1String("&lt;")) && !t.contains(QLatin1Char('<'));
}

QString DecodificarSeEscapado(const QString& texto)
{
    return CorpoEscapado(texto) ? DecodificarReferencias(texto.trimmed()) : texto;
}

QString EscaparXml(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    // Each source character is seen once, so the "&" of a reference just written is not escaped
    // again.
    for (QChar c : texto) {
        switch (c.unicode()) {
        case '&':
            r += QLatin1String("&amp;");
            break;
        case '<':
            r += QLatin1String("&lt;");
            break;
        case '>':
            r += QLatin1String("&gt;");
            break;
        case '"':
            r += QLatin1String("&quot;");
            break;
        default:
            r += c;
        }
    }
    return r;
}

} // namespace FiscCodificacao
