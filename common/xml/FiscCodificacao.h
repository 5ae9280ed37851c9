#pragma once
#include <QByteArray>
#include <QString>

// Encodings the web services use around their XML: gzip for compressed batches, and the
// character references of an answer that an authority sends escaped as text.
namespace FiscCodificacao {

// gzip container (RFC 1952) of the bytes; DescompactarGZip gives false in `ok` for bytes
// that are not a complete gzip stream, or that unpack to more than `limite` bytes (when above 0:
// an answer from outside never unpacks past it).
QByteArray CompactarGZip(const QByteArray& dados);
QByteArray DescompactarGZip(const QByteArray& dados, bool* ok = nullptr, qint64 limite = 0);

// "&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&#n;", "&#xh;" and the named Latin-1
// letters ("&aacute;", "&ccedil;"...) turned into characters; anything else kept.
QString DecodificarReferencias(const QString& texto);

// True when the whole text is markup escaped as character data: it holds no "<" and
// begins, after blanks, with "&lt;".
bool CorpoEscapado(const QString& texto);

// The text decoded when CorpoEscapado, else unchanged: a message with a "&lt;" inside
// one of its values keeps it.
QString DecodificarSeEscapado(const QString& texto);

// Text for element content or a double-quoted attribute value: "&", "<", ">" and '"'
// written as references.
QString EscaparXml(const QString& texto);

} // namespace FiscCodificacao
