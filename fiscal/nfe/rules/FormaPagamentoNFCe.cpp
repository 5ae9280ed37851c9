#include "fiscal/nfe/rules/FormaPagamentoNFCe.h"

namespace uFormaPagamentoNFCe {

TPagNFCe TPagPorLetra(const QString& letra, const QString& descricao, const QString& tipoTef, bool pixVinculado)
{
    const QString l = letra.trimmed().toUpper();
    const QChar c = l.isEmpty() ? QChar() : l.at(0);
    if (l.size() == 1) {
        switch (c.unicode()) {
        case 'D':
            return {QStringLiteral("01"), {}};
        case 'Q':
            return {QStringLiteral("02"), {}};
        case 'C':
            return {QStringLiteral("03"), {}};
        case 'E':
            return {QStringLiteral("04"), {}};
        case 'F':
            return {QStringLiteral("99"), QString::fromUtf8(XPagValeCredito)};
        case 'R':
            return {QStringLiteral("11"), {}};
        case 'P':
            return {QStringLiteral("12"), {}};
        case 'O':
            return {QStringLiteral("13"), {}};
        case 'B':
            return {QStringLiteral("15"), {}};
        case 'I':
            return {pixVinculado ? QStringLiteral("17") : QStringLiteral("20"), {}};
        case 'A':
            return {tipoTef.trimmed() == QLatin1String("1") ? QStringLiteral("04") : QStringLiteral("03"), {}};
        default:
            break;
        }
    }
    // xPag holds 2 to 60 characters.
    QString x = descricao.simplified().left(60);
    if (x.size() < 2) x = QStringLiteral("Outros");
    return {QStringLiteral("99"), x};
}

} // namespace uFormaPagamentoNFCe
