#pragma once
// Test-only reader of Sintegra files, typed from the published layout of the magnetic file
// (record types 10, 11, 50, 53, 54, 61, 61R, 74, 75 and 90): every field of each type with
// its first position, width and kind. It splits a line into its fields and lists what the
// layout refuses (length, a numeric field with other characters, an impossible date).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace LeiauteSintegra
{
enum class Tipo { N, X, D }; // numeric, alphanumeric, date "yyyymmdd" (numeric too)

struct Campo
{
    QString Nome;
    int Inicio; // first position, counting from 1
    int Largura;
    Tipo Tipo_;
};

// The fields of one record type ("10" ... "90", "61R"), in order. Record 90 lists its fixed
// fields only (type, CNPJ, IE); its pairs of type and count are read by Totais90.
const QList<Campo>& Campos(const QString& tipo);

// The record type of a line: its first two characters, or "61R".
QString TipoDe(const QString& linha);

struct Registro
{
    QString Tipo;
    QMap<QString, QString> Valores; // field name → text as in the line
    QStringList Erros;               // empty when the line keeps to the layout
    QString operator[](const QString& campo) const { return Valores.value(campo); }
};

Registro Ler(const QString& linha);

// Record 90: the pairs (type, count) of positions 31-125 and the number of record 90 lines
// at position 126.
struct Totais90
{
    QList<QPair<QString, qint64>> Pares;
    int Linhas90 = 0;
    QStringList Erros;
};
Totais90 LerTotais90(const QString& linha);

// The lines of a whole file in Windows-1252 with CR LF after each line; a line break of
// another kind or a missing final CR LF is listed in `erros`.
QStringList LinhasDoArquivo(const QByteArray& bytes, QStringList* erros = nullptr);
} // namespace LeiauteSintegra
