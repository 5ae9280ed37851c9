/*
 * Maps a one-letter payment method to its tPag code in a single switch, and gets the NF-e ordinal
 * by feeding that code to the model's own string-to-enum conversion. Neither function keeps state,
 * so a code changed in the switch also moves the ordinal.
 */
#include "fiscal/nfe/rules/FormaPagamentoNFCe.h"

#include "fiscal/nfe/model/pcnConversaoNFe.h"

namespace uFormaPagamentoNFCe {

TPagNFCe TPagPorLetra(const QString& letra, const QString& descricao, const QString& tipoTef, bool pixVinculado)
{
    const QString l = letra.trimmed().toUpper();
    const QChar c = l.isEmpty() ? QChar() : l.at(0);
    // Only a single character reaches the switch: " d " is trimmed and upper-cased to D and gives
    // 01, while "DX" or a blank letter falls through to 99.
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
            return {QStringLiteral("05"), {}};
        case 'R':
            return {QStringLiteral("11"), {}};
        case 'P':
            return {QStringLiteral("12"), {}};
        case 'O':
            return {QStringLiteral("13"), {}};
        case 'B':
            return {QStringLiteral("15"), {}};
        case 'X':
            return {QStringLiteral("16"), {}};
        case 'I':
            return {pixVinculado ? QStringLiteral("17") : QStringLiteral("20"), {}};
        case 'A':
            // Every tipoTef other than "1", the empty default included, counts as credit.
            return {tipoTef.trimmed() == QLatin1String("1") ? QStringLiteral("04") : QStringLiteral("03"), {}};
        default:
            break;
        }
    }
    // xPag holds 2 to 60 characters.
    QString x = descricao.simplified().left(60);
    // A description left empty or one character long would miss the lower limit, so a fixed text
    // replaces it.
    if (x.size() < 2) x = QStringLiteral("Outros");
    return {QStringLiteral("99"), x};
}

int OrdinalFormaPagamentoNFe(const QString& letra)
{
    // The NF-e form lists the kinds from cash to "other": a code past that list is "other".
    constexpr int outro = int(TpcnFormaPagamento::fpOutro);
    bool ok = false;
    const TpcnFormaPagamento f = pcnConversaoNFe::StrToFormaPagamento(ok, TPagPorLetra(letra, {}, {}, true).tPag);
    return ok && int(f) <= outro ? int(f) : outro;
}

} // namespace uFormaPagamentoNFCe
