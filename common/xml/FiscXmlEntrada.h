#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

// What the engine accepts of outside XML before a parser sees it: a size limit, and bytes that
// are valid in the encoding the text declares (a byte-order mark first, then the encoding of
// the XML declaration, UTF-8 when there is none). The document model and the readers apply the
// same checks with the same messages; a DOCTYPE is refused by the parser itself.
namespace FiscXmlEntrada {

inline constexpr qint64 kTamanhoMaximoPadrao = 20 * 1024 * 1024;

// The largest outside XML accepted, in bytes (process-wide setting, 20 MB by default).
qint64 TamanhoMaximo();
// A value of 0 or below restores the default.
void DefinirTamanhoMaximo(qint64 bytes);

// Raises EFiscXmlException "Documento XML com <n> bytes excede o tamanho máximo de <m> bytes."
// when the size is above the limit.
void VerificarTamanho(qint64 bytes);

// The rest of the stream (from its position), refused as VerificarTamanho does when it is
// larger than the limit; never reads more than the limit and one byte.
QByteArray LerLimitado(QIODevice& stream);

// The encoding the bytes declare: "UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE" by
// their byte-order mark, else the encoding of the XML declaration as written, else "UTF-8".
QString CodificacaoDeclarada(const QByteArray& bytes);

// The text of the bytes in their declared encoding (a byte-order mark dropped). Raises
// EFiscXmlException "Documento XML com bytes inválidos para a codificação <name> (posição <n>)."
// at the first byte not valid in it, and "Codificação do documento XML não suportada: <name>"
// for an encoding this system does not know.
QString Decodificar(const QByteArray& bytes);

// The same checks as Decodificar, without keeping the text.
void VerificarCodificacao(const QByteArray& bytes);

} // namespace FiscXmlEntrada
