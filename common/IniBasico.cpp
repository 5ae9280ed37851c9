#include "common/IniBasico.h"

#include <QFile>
#include <QStringDecoder>

IniBasico::IniBasico(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return;
    QByteArray bytes = f.readAll();
    QString texto;
    QStringDecoder utf8(QStringDecoder::Utf8);
    texto = utf8.decode(bytes);
    if (utf8.hasError()) texto = QString::fromLatin1(bytes); // files saved in the ANSI code page
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    QString secao;
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#'))) continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            secao = linha.mid(1, linha.size() - 2).trimmed();
            continue;
        }
        const int eq = linha.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        m_entradas.append({secao, linha.left(eq).trimmed(), linha.mid(eq + 1).trimmed()});
    }
}

QString IniBasico::Ler(const QString& secao, const QString& chave, const QString& padrao) const
{
    for (const auto& e : m_entradas)
        if (e.secao.compare(secao, Qt::CaseInsensitive) == 0 && e.chave.compare(chave, Qt::CaseInsensitive) == 0)
            return e.valor;
    return padrao;
}

bool IniBasico::Existe(const QString& secao, const QString& chave) const
{
    for (const auto& e : m_entradas)
        if (e.secao.compare(secao, Qt::CaseInsensitive) == 0 && e.chave.compare(chave, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
