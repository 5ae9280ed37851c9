/*
 * Reads the barcode a shop scale prints on its labels and can also work out where a label keeps
 * its value. LerEtiqueta cuts a code by a given layout into product code, value and check digit.
 * IdentificarLayout goes the other way: from one code and the price and weight printed on the same
 * label it finds which of the two is encoded and where. Both reset their result first and report
 * failure through a flag and Motivo, so callers test the flag before using the fields. Positions
 * are 1-based throughout.
 */
#include "pos/entry/LeitorEtiquetaBalanca.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

std::optional<int64_t> inteiro64(const QString& digitos)
{
    // Eighteen digits is the longest length that fits int64_t whatever the digits, so the loop
    // cannot overflow. Leading zeros are accepted and vanish: "00123" gives 123.
    if (!ApenasDigitos(digitos) || digitos.size() > 18) return std::nullopt;
    int64_t v = 0;
    for (QChar c : digitos) v = v * 10 + (c.unicode() - '0');
    return v;
}

int digitosDe(int64_t v)
{
    // Starts at 1, so 0 counts as one digit; 1234 gives 4.
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// Common to the fixed layouts: 13 digits with the prefix in position 1 and the product code from
// position 2. ValidarDV is off, so a wrong check digit does not reject a label, though the reading
// still reports it in DvOk.
TConfigLayoutBalanca preset(TModoValorBalanca modo, QChar prefixo, int tamanhoPLU, int posicaoValor, int tamanhoValor)
{
    TConfigLayoutBalanca c;
    c.Prefixo = prefixo;
    c.TamanhoTotal = 13;
    c.PosicaoPLU = 2;
    c.TamanhoPLU = tamanhoPLU;
    c.PosicaoValor = posicaoValor;
    c.TamanhoValor = tamanhoValor;
    c.Modo = modo;
    c.ValidarDV = false;
    return c;
}

// Characters from a 1-based position, clamped to the text.
QString trecho(const QString& s, int posicao, int tamanho)
{
    if (posicao < 1 || tamanho <= 0 || posicao > s.size()) return {};
    return s.mid(posicao - 1, tamanho);
}

} // namespace

TConfigLayoutBalanca TConfigLayoutBalanca::PresetPLU4(TModoValorBalanca AModo, QChar APrefixo)
{
    // Product code in positions 2 to 5 and value in 7 to 12; position 6 belongs to neither field.
    return preset(AModo, APrefixo, 4, 7, 6);
}

TConfigLayoutBalanca TConfigLayoutBalanca::PresetPLU5(TModoValorBalanca AModo, QChar APrefixo)
{
    // Product code in 2 to 6 and value in 7 to 12, with no gap. "2001230012342" splits into 2,
    // 00123, 001234 and 2.
    return preset(AModo, APrefixo, 5, 7, 6);
}

TConfigLayoutBalanca TConfigLayoutBalanca::PresetPLU6(TModoValorBalanca AModo, QChar APrefixo)
{
    // The sixth code digit takes position 7, so the value shrinks to five digits, 8 to 12.
    return preset(AModo, APrefixo, 6, 8, 5);
}

TConfigLayoutBalanca TConfigLayoutBalanca::Legado(int AModeloBalanca, TModoValorBalanca AModo, QChar APrefixo)
{
    // The value is in 8 to 12 for every model. Model 2 has a five-digit code and leaves position 7
    // unread; the others have four digits and leave 6 and 7 unread.
    return preset(AModo, APrefixo, AModeloBalanca == 2 ? 5 : 4, 8, 5);
}

bool ApenasDigitos(const QString& texto)
{
    if (texto.isEmpty()) return false;
    // Compares with ASCII '0' to '9' because the conversions subtract '0'; digits of other scripts
    // would give wrong numbers there.
    for (QChar c : texto)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

// For "200123001234" the odd positions sum to 8 and the even ones to 10, so the total is 8 + 3 x
// 10 = 38 and the digit is 2. The outer % 10 turns the 10 of a total ending in 0 into 0. Any body
// that is not 12 digits gives a null QChar.
QChar CalcularDvEan13(const QString& corpo)
{
    if (corpo.size() != 12 || !ApenasDigitos(corpo)) return QChar();
    int soma = 0;
    for (int i = 0; i < 12; ++i) {
        const int d = corpo.at(i).unicode() - '0';
        soma += (i % 2 == 0) ? d : 3 * d; // positions 1, 3, ... once; 2, 4, ... three times
    }
    return QChar('0' + (10 - soma % 10) % 10);
}

QString TResultadoEtiqueta::ValorParaExibicao(QChar separadorDecimal) const
{
    if (ValorBrutoTexto.isEmpty()) return {};
    const int64_t v = inteiro64(ValorBrutoTexto).value_or(0);
    const bool peso = Modo == TModoValorBalanca::mvbPeso;
    const int64_t div = peso ? 1000 : 100;
    const int casas = peso ? 3 : 2;
    const QString texto =
        QString::number(v / div) + separadorDecimal + QString::number(v % div).rightJustified(casas, QLatin1Char('0'));
    return texto + (peso ? QStringLiteral(" kg") : QStringLiteral(" (R$)"));
}

// DV can show False on a recognised label, since the check digit decides recognition only when the
// layout asks for it.
QString TResultadoEtiqueta::Resumo(QChar separadorDecimal) const
{
    if (!Reconhecida) return QStringLiteral("NAO RECONHECIDA: ") + Motivo;
    return QStringLiteral("PLU=%1 (cod=%2) | valor=%3 | modo=%4 | DV=%5(%6)")
        .arg(PLU)
        .arg(CodigoProduto)
        .arg(ValorParaExibicao(separadorDecimal),
             Modo == TModoValorBalanca::mvbPeso ? QStringLiteral("PESO") : QStringLiteral("PRECO"),
             QString(DvInformado), DvOk ? QStringLiteral("True") : QStringLiteral("False"));
}

QString TResultadoIdentificacao::Resumo() const
{
    if (!Ok) return QStringLiteral("NAO IDENTIFICADO: ") + Motivo;
    QString s = QStringLiteral("Modo %1 | valor a partir da posicao %2, %3 digitos | prefixo \"%4\"")
                    .arg(Modo == TModoValorBalanca::mvbPeso ? QStringLiteral("PESO (divide por 1000)")
                                                            : QStringLiteral("PRECO total (divide por 100)"))
                    .arg(PosicaoValor)
                    .arg(TamanhoValor)
                    .arg(QString(Prefixo));
    // Set only when price and weight matched with the same number of digits; a longer match is
    // taken without this note.
    if (Ambiguo) s += QStringLiteral(" | ATENCAO: preco e peso casaram no codigo -- confirme.");
    if (!Aviso.isEmpty()) s += QStringLiteral(" | ") + Aviso;
    return s;
}

namespace uLeitorEtiquetaBalanca {

void LerEtiqueta(const QString& codigoBruto, const TConfigLayoutBalanca& layout, TResultadoEtiqueta& r)
{
    r = TResultadoEtiqueta{};
    // Set before the checks, so mode and divisor are filled in even when the code is rejected.
    r.Modo = layout.Modo;
    r.Divisor = layout.Divisor();
    const QString codigo = codigoBruto.trimmed();
    if (codigo.size() != layout.TamanhoTotal) {
        r.Motivo = QStringLiteral("tamanho %1, esperado %2").arg(codigo.size()).arg(layout.TamanhoTotal);
        return;
    }
    // Also stops an empty code, which passes the length test when TamanhoTotal is 0, before at(0)
    // is reached.
    if (!ApenasDigitos(codigo)) {
        r.Motivo = QStringLiteral("contem caractere nao numerico");
        return;
    }
    if (codigo.at(0) != layout.Prefixo) {
        r.Motivo =
            QStringLiteral("prefixo \"%1\", esperado \"%2\"").arg(QString(codigo.at(0)), QString(layout.Prefixo));
        return;
    }
    r.PLU = trecho(codigo, layout.PosicaoPLU, layout.TamanhoPLU);
    const auto plu = inteiro64(r.PLU);
    // The product number falls to 0 when the code does not fit an int; the PLU text keeps the
    // digits either way.
    r.CodigoProduto = plu && *plu <= INT32_MAX ? int(*plu) : 0;
    r.ValorBrutoTexto = trecho(codigo, layout.PosicaoValor, layout.TamanhoValor);
    r.DvInformado = layout.TamanhoTotal >= 1 ? codigo.at(layout.TamanhoTotal - 1) : QChar();
    // The calculation needs a 12-digit body, so with a TamanhoTotal other than 13 the result is
    // null and DvOk stays false.
    r.DvCalculado = CalcularDvEan13(codigo.left(layout.TamanhoTotal - 1));
    r.DvOk = !r.DvCalculado.isNull() && r.DvCalculado == r.DvInformado;

    // A field position outside the code yields an empty text, which fails here. This reason takes
    // precedence over a wrong check digit in Motivo.
    const bool camposOk = ApenasDigitos(r.PLU) && ApenasDigitos(r.ValorBrutoTexto);
    r.Reconhecida = camposOk && (!layout.ValidarDV || r.DvOk);
    if (!r.Reconhecida) {
        if (!camposOk)
            r.Motivo = QStringLiteral("campos PLU/valor invalidos");
        else
            r.Motivo =
                QStringLiteral("DV informado %1, calculado %2").arg(QString(r.DvInformado), QString(r.DvCalculado));
    }
}

void IdentificarLayout(const QString& codigoBruto, double preco, double peso, TResultadoIdentificacao& r)
{
    r = TResultadoIdentificacao{};
    r.Prefixo = QLatin1Char('2');
    const QString codigo = codigoBruto.trimmed();
    if (codigo.size() != 13 || !ApenasDigitos(codigo)) {
        r.Motivo = QStringLiteral("O codigo deve ter exatamente 13 digitos (EAN-13).");
        return;
    }
    r.Prefixo = codigo.at(0);
    // Rounds instead of truncating because 19.99 * 100 is slightly below 1999 in a double and
    // would be cut to 1998. Values that are not finite or too large for the cast become 0, which
    // the search treats as not given.
    auto paraInteiro = [](double v) -> int64_t {
        if (!std::isfinite(v) || std::fabs(v) > 9.0e17) return 0;
        return int64_t(std::nearbyint(v)); // ties to the even neighbour
    };
    const int64_t centavos = paraInteiro(preco * 100.0);
    const int64_t gramas = paraInteiro(peso * 1000.0);

    bool casouPreco = false, casouPeso = false;
    // Tries each run of digits that ends at position 12, just before the check digit, from eleven
    // digits down to one. Comparing as numbers lets leading zeros pass: in "2001230012342" a price
    // of 12.34 matches 001234 from position 7. The > 0 tests keep a missing price or weight from
    // matching a run of zeros.
    for (int p = 2; p <= 12; ++p) {
        const auto n = inteiro64(codigo.mid(p - 1, 13 - p));
        if (!n) continue;
        if (centavos > 0 && *n == centavos) casouPreco = true;
        if (gramas > 0 && *n == gramas) casouPeso = true;
    }

    int64_t escolhido = 0;
    if (casouPreco && casouPeso) {
        const int dp = digitosDe(centavos), dg = digitosDe(gramas);
        // When both match, the one with more digits wins, as the shorter is just its tail: 1234
        // grams beats 34 cents. Equal lengths mean both are the same number, so price is taken and
        // the result is marked ambiguous.
        if (dg > dp) {
            r.Modo = TModoValorBalanca::mvbPeso;
            escolhido = gramas;
        } else {
            r.Modo = TModoValorBalanca::mvbPreco;
            escolhido = centavos;
            r.Ambiguo = dp == dg;
        }
    } else if (casouPreco) {
        r.Modo = TModoValorBalanca::mvbPreco;
        escolhido = centavos;
    } else if (casouPeso) {
        r.Modo = TModoValorBalanca::mvbPeso;
        escolhido = gramas;
    } else {
        r.Motivo = QStringLiteral("O valor (R$) e o peso informados nao aparecem no codigo. Confira se o codigo, "
                                  "o valor e o peso sao da MESMA etiqueta.");
        return;
    }
    // The field is between 5 and 11 digits long and ends at position 12: 1234 has four digits, so
    // the size becomes 5 and the start 13 - 5 = 8. Eleven digits start at 2, right after the
    // prefix.
    r.TamanhoValor = std::min(11, std::max(5, digitosDe(escolhido)));
    r.PosicaoValor = std::max(2, 13 - r.TamanhoValor);
    // With a short value, zeros in front of it could belong to either the value or the product
    // code, so the real field may be longer than found.
    if (r.TamanhoValor < 6)
        r.Aviso = QStringLiteral("O valor coube em ") + QString::number(r.TamanhoValor) +
                  QStringLiteral(" digitos. Se a balanca emite valores altos (R$ 1.000+ ou 6 digitos), ") +
                  QStringLiteral("identifique tambem com uma etiqueta de valor ALTO para cravar o tamanho do campo.");
    r.Ok = true;
    r.Motivo = QStringLiteral("Identificado a partir da etiqueta.");
}

} // namespace uLeitorEtiquetaBalanca
