/*
 * Turns the text of one field into a TEntradaTarnelo. The text is trimmed, a quantity before the
 * first star is split off, and the rest is tried as a scale label, then sorted by its digits and
 * length. Bad input ends as tpeInvalido in the result object, which is overwritten on each call.
 * DescricaoTipo and Resumo just format a result that is already filled.
 */
#include "pos/entry/ParserEntradaTarnelo.h"

#include <optional>

QString TEntradaTarnelo::DescricaoTipo() const
{
    switch (Tipo) {
    case TTipoEntrada::tpeVazio:
        return QStringLiteral("VAZIO");
    case TTipoEntrada::tpeInvalido:
        return QStringLiteral("INVALIDO");
    case TTipoEntrada::tpeEtiquetaBalanca:
        return QStringLiteral("BALANCA");
    case TTipoEntrada::tpeEan13:
        return QStringLiteral("EAN13");
    case TTipoEntrada::tpeEan8:
        return QStringLiteral("EAN8");
    case TTipoEntrada::tpeCodigoBarras:
        return QStringLiteral("CODBARRA");
    case TTipoEntrada::tpeCodigoInterno:
        return QStringLiteral("CODIGO");
    case TTipoEntrada::tpeDescricao:
        return QStringLiteral("DESCRICAO");
    }
    return {};
}

QString TEntradaTarnelo::Resumo(QChar separadorDecimal) const
{
    QString s = QStringLiteral("[%1]%2 busca=\"%3\"")
                    .arg(DescricaoTipo(), TemMultiplicador ? QStringLiteral(" x") + MultiplicadorTexto : QString(),
                         CodigoBusca);
    if (Tipo == TTipoEntrada::tpeEtiquetaBalanca)
        s += QStringLiteral(" | etiqueta: ") + Etiqueta.Resumo(separadorDecimal);
    return s;
}

std::optional<double> LerQuantidadeDigitada(const QString& bruto, QChar separadorDecimal)
{
    const QString t = bruto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    QString normal;
    bool separador = false, digito = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            normal += c;
            digito = true;
        } else if (c == separadorDecimal && !separador) {
            normal += QLatin1Char('.');
            separador = true;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0) {
            normal += c;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or separator gets through the loop, so at least one digit is required.
    if (!digito) return std::nullopt;
    bool ok = false;
    const double v = normal.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

namespace uParserEntradaTarnelo {

void AnalisarEntradaTarnelo(const QString& entrada, const TConfigLayoutBalanca& layout, TEntradaTarnelo& r,
                            QChar separadorDecimal)
{
    // Starting from the defaults keeps the multiplier or label of an earlier entry out of this
    // result.
    r = TEntradaTarnelo{};
    r.Bruta = entrada.trimmed();
    if (r.Bruta.isEmpty()) return;

    QString nucleo = r.Bruta;
    const int estrela = r.Bruta.indexOf(QLatin1Char('*'));
    if (estrela >= 0) {
        const QString antes = r.Bruta.left(estrela).trimmed();
        const auto q = LerQuantidadeDigitada(antes, separadorDecimal);
        // A star demands a quantity above zero in front: "0*789" and "*789" are both invalid, with
        // Nucleo holding the whole text and CodigoBusca left empty.
        if (!q || *q <= 0) {
            r.Tipo = TTipoEntrada::tpeInvalido;
            r.Nucleo = r.Bruta;
            return;
        }
        r.TemMultiplicador = true;
        r.MultiplicadorTexto = antes;
        // The split is at the first star, so "2*3*4" leaves "3*4", which ends as a description.
        nucleo = r.Bruta.mid(estrela + 1).trimmed();
    }

    r.Nucleo = nucleo;
    r.CodigoBusca = nucleo;
    // "3*" ends here: invalid, although TemMultiplicador is already true.
    if (nucleo.isEmpty()) {
        r.Tipo = TTipoEntrada::tpeInvalido;
        return;
    }
    // The label test comes before the EAN-13 test because both can be 13 digits long. A label that
    // LerEtiqueta does not recognise falls through and is classified by length, with the full code
    // still in CodigoBusca.
    if (nucleo.size() == layout.TamanhoTotal && nucleo.at(0) == layout.Prefixo && ApenasDigitos(nucleo)) {
        uLeitorEtiquetaBalanca::LerEtiqueta(nucleo, layout, r.Etiqueta);
        if (r.Etiqueta.Reconhecida) {
            r.Tipo = TTipoEntrada::tpeEtiquetaBalanca;
            r.CodigoBusca = r.Etiqueta.PLU;
            return;
        }
    }
    if (ApenasDigitos(nucleo)) {
        if (nucleo.size() == 8)
            r.Tipo = TTipoEntrada::tpeEan8;
        else if (nucleo.size() == 13)
            r.Tipo = TTipoEntrada::tpeEan13;
        else
            r.Tipo = TTipoEntrada::tpeCodigoInterno;
    } else {
        r.Tipo = TTipoEntrada::tpeDescricao;
    }
}

} // namespace uParserEntradaTarnelo
