#include "common/base/FiscMascaras.h"

#include <QHash>
#include <QStringList>

namespace FiscMascaras {

namespace {

QString apenasDigitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

// Characters of the value (digits, and letters when allowed) placed into the "9" of the mask.
QString aplicar(const QString& valor, const QString& mascara)
{
    int i = 0;
    QString r;
    for (QChar m : mascara) {
        if (m == u'9') {
            if (i >= valor.size()) return QString();
            r += valor.at(i++);
        } else {
            r += m;
        }
    }
    return i == valor.size() ? r : QString();
}

} // namespace

QString FormatarCNPJ(const QString& valor)
{
    QString v;
    for (QChar c : valor)
        if (c.isLetterOrNumber()) v += c.toUpper();
    const QString r = aplicar(v, QStringLiteral("99.999.999/9999-99"));
    return r.isEmpty() ? valor : r;
}

QString FormatarCPF(const QString& valor)
{
    const QString r = aplicar(apenasDigitos(valor), QStringLiteral("999.999.999-99"));
    return r.isEmpty() ? valor : r;
}

QString FormatarCNPJouCPF(const QString& valor)
{
    QString v;
    for (QChar c : valor)
        if (c.isLetterOrNumber()) v += c;
    return v.size() <= 11 ? FormatarCPF(valor) : FormatarCNPJ(valor);
}

QString FormatarCEP(int cep)
{
    return cep <= 0 ? QString() : FormatarCEP(QString::number(cep));
}

QString FormatarCEP(const QString& cep)
{
    QString d = apenasDigitos(cep);
    if (d.isEmpty() || d.size() > 8) return cep;
    d = d.rightJustified(8, u'0');
    return d.left(5) + u'-' + d.mid(5);
}

QString FormatarFone(const QString& fone)
{
    QString d = apenasDigitos(fone);
    if (d.startsWith(u'0') && !d.startsWith(QLatin1String("0800")) && d.size() > 10) d = d.mid(1); // trunk prefix
    if (d.startsWith(QLatin1String("0800")) && d.size() == 11) return d.left(4) + u'-' + d.mid(4, 3) + u'-' + d.mid(7);
    switch (d.size()) {
    case 8:
        return d.left(4) + u'-' + d.mid(4);
    case 9:
        return d.left(5) + u'-' + d.mid(5);
    case 10:
        return u'(' + d.left(2) + u')' + d.mid(2, 4) + u'-' + d.mid(6);
    case 11:
        return u'(' + d.left(2) + u')' + d.mid(2, 5) + u'-' + d.mid(7);
    default:
        return fone;
    }
}

QString FormatarIE(const QString& ie, const QString& uf)
{
    const QString t = ie.trimmed();
    if (t.compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0) return t;
    // Masks by state, by digit count where a state has more than one.
    static const QHash<QString, QStringList> mascaras{
        {"AC", {"99.999.999/999-99"}},
        {"AL", {"999999999"}},
        {"AP", {"999999999"}},
        {"AM", {"99.999.999-9"}},
        {"BA", {"999999-99", "9999999-99"}},
        {"CE", {"99999999-9"}},
        {"DF", {"99999999999-99"}},
        {"ES", {"999.999.99-9"}},
        {"GO", {"99.999.999-9"}},
        {"MA", {"999999999"}},
        {"MT", {"9999999999-9"}},
        {"MS", {"99999999-9"}},
        {"MG", {"999.999.999/9999"}},
        {"PA", {"99-999999-9"}},
        {"PB", {"99999999-9"}},
        {"PR", {"99999999-99"}},
        {"PE", {"9999999-99", "99.9.999.9999999-9"}},
        {"PI", {"999999999"}},
        {"RJ", {"99.999.99-9"}},
        {"RN", {"99.999.999-9", "99.9.999.999-9"}},
        {"RS", {"999/9999999"}},
        {"RO", {"9999999999999-9"}},
        {"RR", {"99999999-9"}},
        {"SC", {"999.999.999"}},
        {"SP", {"999.999.999.999"}},
        {"SE", {"99999999-9"}},
        {"TO", {"99999999999", "999999999"}},
    };
    const QString d = apenasDigitos(t);
    for (const QString& m : mascaras.value(uf.trimmed().toUpper())) {
        const QString r = aplicar(d, m);
        if (!r.isEmpty()) return r;
    }
    return t;
}

QString FormatarChaveAcesso(const QString& chave)
{
    const QString d = apenasDigitos(chave);
    QStringList grupos;
    for (qsizetype i = 0; i < d.size(); i += 4) grupos << d.mid(i, 4);
    return grupos.join(u' ');
}

} // namespace FiscMascaras
