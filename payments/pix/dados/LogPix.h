#pragma once
// The PIX text logs are written by the back office and the point of sale at once (same folder
// on a shared install): every line is one append under an exclusive lock of the file, and a
// file above the limit is moved aside to "<file>.1" (the older ".1" is replaced) before the
// next line.
#include <QString>

namespace LogPix {

constexpr qint64 kLimiteBytes = 5 * 1024 * 1024;

// Appends `linha` and a line break; false when the file could not be written.
bool Anexar(const QString& arquivo, const QString& linha, qint64 limite = kLimiteBytes);
// Moves the file aside when it is above the limit (nothing else).
void RotacionarSeGrande(const QString& arquivo, qint64 limite = kLimiteBytes);

} // namespace LogPix
