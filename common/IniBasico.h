#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// Read-only INI file with case-insensitive sections and keys (as the settings files of the
// programs are written by hand on Windows). A missing file reads as empty.
class IniBasico
{
public:
    explicit IniBasico(const QString& arquivo);
    QString Ler(const QString& secao, const QString& chave, const QString& padrao = QString()) const;
    bool Existe(const QString& secao, const QString& chave) const;

private:
    struct Entrada { QString secao, chave, valor; };
    QVector<Entrada> m_entradas;
};
