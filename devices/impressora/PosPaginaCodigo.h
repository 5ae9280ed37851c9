#pragma once
#include <QByteArray>
#include <QString>

// Code pages of the receipt printer. The bytes of a job are in one page, and every job starts
// by selecting it on the printer (ESC t), so a job in one page after another in a different
// one prints right.
enum TPosPaginaCodigo {
    pcNone, // ASCII only: accents dropped, anything else "?"
    pc437,
    pc850,
    pc852,
    pc860,
    pcUTF8, // UTF-8 bytes, no page selected
    pc1252,
};

namespace PosPaginaCodigo {

// Converts text to the page's bytes (glibc iconv tables). A character the page lacks becomes
// its unaccented letter when that exists in the page, else "?". A line break stays "\n".
QByteArray Converter(const QString& texto, TPosPaginaCodigo pagina);

// The table number of the page for ESC t (437: 0, 850: 2, 860: 3, 1252: 16, 852: 18);
// -1 for pcNone and pcUTF8, which select nothing.
int NumeroTabelaEscPos(TPosPaginaCodigo pagina);

// "pc850" and the like; "850" is taken too. Unknown names give pc850.
TPosPaginaCodigo DeNome(const QString& nome, bool* ok = nullptr);
QString Nome(TPosPaginaCodigo pagina);

} // namespace PosPaginaCodigo
