#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// A secret column that an older database still keeps in clear is written back enciphered
// (TDados::Crypt "C") the first time it is read: `UPDATE <tabela> SET <coluna> = <cifrado>
// WHERE <colunaChave> = <chave> AND <coluna> = <claro>`, so a value changed meanwhile is left
// alone. Table and column names are the caller's constants; the values are bound. A failure
// (a lock, a read-only connection) is written to the operation log and the caller goes on with
// the clear value; the next read tries again. Nothing here logs the value.
void CifrarSegredoLegado(const QSqlDatabase& db, const QString& tabela, const QString& coluna,
                         const QString& colunaChave, const QVariant& chave, const QString& claro) noexcept;
