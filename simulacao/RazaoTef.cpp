/*
 * Keeps a transaction ledger as lines appended to a text file and rereads that file for each
 * question, so the answers also cover what another process wrote.
 */
#include "simulacao/RazaoTef.h"

#include <QFile>

#include <algorithm>

QString ProvedorTefFalso::NovoNSU() const
{
    int maior = 0;
    // The number is not reserved: until Registrar writes it, a second call gives the same one. An
    // empty ledger gives 000001.
    for (const QString& l : Eventos()) maior = std::max(maior, l.section(QLatin1Char(';'), 0, 0).toInt());
    return QString::number(maior + 1).rightJustified(6, QLatin1Char('0'));
}

void ProvedorTefFalso::Registrar(const QString& nsu, const QString& estado, const QString& status)
{
    QFile f(FArquivo);
    if (f.open(QIODevice::Append)) {
        f.write((nsu + QLatin1Char(';') + estado + QLatin1Char(';') + status + QLatin1Char('\n')).toUtf8());
        f.flush();
    }
}

QStringList ProvedorTefFalso::Eventos() const
{
    QFile f(FArquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ProvedorTefFalso::Estado(const QString& nsu) const
{
    QString e;
    for (const QString& l : Eventos())
        if (l.section(QLatin1Char(';'), 0, 0) == nsu) e = l.section(QLatin1Char(';'), 1, 1);
    return e;
}

QString ProvedorTefFalso::Status(const QString& nsu) const
{
    for (const QString& l : Eventos())
        if (l.section(QLatin1Char(';'), 0, 0) == nsu) return l.section(QLatin1Char(';'), 2);
    return {};
}

int ProvedorTefFalso::Contar(const QString& estado) const
{
    int n = 0;
    for (const QString& l : Eventos()) n += l.section(QLatin1Char(';'), 1, 1) == estado;
    return n;
}
