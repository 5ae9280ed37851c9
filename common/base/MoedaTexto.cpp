#include "common/base/MoedaTexto.h"

#include <QRegularExpression>

QString MoedaBr(Currency valor)
{
    const Currency v = valor.roundCents();
    const bool negativo = v < Currency();
    QString t = v.abs().toString(2);
    const int ponto = t.indexOf(QLatin1Char('.'));
    QString inteiro = t.left(ponto);
    const QString centavos = t.mid(ponto + 1);
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + centavos;
}

std::optional<QString> NormalizarNumeroDigitado(const QString& entrada)
{
    QString t = entrada.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const bool temVirgula = t.contains(QLatin1Char(','));
    const int pontos = int(t.count(QLatin1Char('.')));
    if (temVirgula) {
        // Dots are thousands separators in groups of three.
        static const QRegularExpression agrupado(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})*(,\\d+)?$"));
        static const QRegularExpression simples(QStringLiteral("^[-+]?\\d*(,\\d+)?$"));
        if (pontos > 0 && !agrupado.match(t).hasMatch()) return std::nullopt;
        if (pontos == 0 && !simples.match(t).hasMatch()) return std::nullopt;
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (pontos > 1) {
        static const QRegularExpression agrupado(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})+$"));
        if (!agrupado.match(t).hasMatch()) return std::nullopt;
        t.remove(QLatin1Char('.'));
    } else {
        static const QRegularExpression simples(QStringLiteral("^[-+]?\\d*(\\.\\d+)?$"));
        if (!simples.match(t).hasMatch()) return std::nullopt;
    }
    if (t == QLatin1String("-") || t == QLatin1String("+") || t.isEmpty()) return std::nullopt;
    return t;
}

std::optional<Currency> LerMoedaDigitada(const QString& texto)
{
    const auto t = NormalizarNumeroDigitado(texto);
    if (!t) return std::nullopt;
    return Currency::parse(*t);
}

std::optional<Currency> LerValorSimples(const QString& texto)
{
    QString t = texto.trimmed();
    const int virgula = t.indexOf(QLatin1Char(','));
    if (virgula >= 0) t[virgula] = QLatin1Char('.');
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$|^\\.[0-9]+$"));
    if (!decimal.match(t).hasMatch()) return std::nullopt;
    return Currency::parse(t);
}
