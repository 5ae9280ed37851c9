/*
 * Checks how text scanned or typed at the counter is understood, from the smallest rule to the
 * whole entry. It starts with the check digit and the field positions of a scale label, goes on to
 * reading a label and to deducing its layout from a known price or weight, and ends with the
 * parser that classifies an entry. The parser receives a label layout and tries it on the code, so
 * its expectations build on those of the label tests. Cases sit in tables, and the label
 * 2001230012349 recurs so that one code can be followed through several steps.
 */
#include "pos/entry/LeitorEtiquetaBalanca.h"
#include "pos/entry/ParserEntradaTarnelo.h"

#include <gtest/gtest.h>

using namespace uLeitorEtiquetaBalanca;
using namespace uParserEntradaTarnelo;

namespace {

// Passed explicitly as the decimal separator, so the expected results do not depend on the locale
// of the machine.
const QChar kVirgula = QLatin1Char(',');
const QChar kPonto = QLatin1Char('.');

TEST(EtiquetaBalanca, CheckDigit)
{
    struct Caso
    {
        const char* corpo;
        // The null QChar means no digit can be computed: the body must be exactly 12 ASCII digits.
        QChar dv;
    };
    // Digits are weighted 1, 3, 1, 3 and so on from the left. For 200123001234 that gives 8 + 3 x
    // 10 = 38, and 2 is missing to reach 40. A sum that is already a multiple of ten gives 0, as
    // the row of zeros shows.
    const Caso casos[] = {
        {"789123456789", QLatin1Char('5')}, // 7891234567895
        {"200123001234", QLatin1Char('2')}, {"000000000000", QLatin1Char('0')},
        {"78912345678", QChar()},   // 11 digits
        {"7891234567890", QChar()}, // 13
        {"78912345678a", QChar()},          {"", QChar()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.corpo);
        EXPECT_EQ(CalcularDvEan13(QString::fromLatin1(c.corpo)), c.dv);
    }
    EXPECT_FALSE(ApenasDigitos(""));
    EXPECT_FALSE(ApenasDigitos("12 3"));
    EXPECT_FALSE(ApenasDigitos(QString::fromUtf8("12٣"))); // a non-ASCII digit is not a digit here
    EXPECT_TRUE(ApenasDigitos("0123"));
}

TEST(EtiquetaBalanca, Presets)
{
    struct Caso
    {
        TConfigLayoutBalanca l;
        int tamPLU, posValor, tamValor;
    };
    const auto peso = TModoValorBalanca::mvbPeso;
    // Positions count from 1, with the prefix at 1 and the check digit at 13. In each row the
    // value ends at 12, as in 7 + 6 - 1 or 8 + 5 - 1. Where the code is shorter than the gap, the
    // digits between are ignored: a code at 2 to 5 and a value at 8 leave 6 and 7 unused.
    const Caso casos[] = {
        {TConfigLayoutBalanca::PresetPLU4(peso, '2'), 4, 7, 6}, {TConfigLayoutBalanca::PresetPLU5(peso, '2'), 5, 7, 6},
        {TConfigLayoutBalanca::PresetPLU6(peso, '2'), 6, 8, 5}, {TConfigLayoutBalanca::Legado(1, peso, '2'), 4, 8, 5},
        {TConfigLayoutBalanca::Legado(2, peso, '2'), 5, 8, 5},  {TConfigLayoutBalanca::Legado(3, peso, '2'), 4, 8, 5},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(c.l.TamanhoTotal, 13);
        EXPECT_EQ(c.l.PosicaoPLU, 2);
        EXPECT_FALSE(c.l.ValidarDV);
        EXPECT_EQ(c.l.TamanhoPLU, c.tamPLU);
        EXPECT_EQ(c.l.PosicaoValor, c.posValor);
        EXPECT_EQ(c.l.TamanhoValor, c.tamValor);
    }
    // The mode alone changes the scale of the same digits: 01234 is 12.34 as a price in cents and
    // 1.234 as a weight in grams.
    EXPECT_EQ(TConfigLayoutBalanca::Legado(1, TModoValorBalanca::mvbPreco, '2').Divisor(), 100);
    EXPECT_EQ(TConfigLayoutBalanca::Legado(1, peso, '2').Divisor(), 1000);
}

TEST(EtiquetaBalanca, Reading)
{
    const auto legadoPeso = TConfigLayoutBalanca::Legado(1, TModoValorBalanca::mvbPeso, '2');
    TConfigLayoutBalanca validando = legadoPeso;
    // Only this flag differs from the layout above, so the two rows with the same code isolate its
    // effect: a wrong check digit is merely reported without it and refuses the label with it.
    validando.ValidarDV = true;
    struct Caso
    {
        const char* codigo;
        TConfigLayoutBalanca layout;
        bool lida;
        // Empty when the label is read; otherwise it names the check that failed.
        const char* motivo;
        // Null skips the comparison of the summary for that row.
        const char* resumo;
    };
    // With this layout 2001230012349 splits into 2, 0012, 30, 01234 and 9: the prefix, the code,
    // two ignored digits, the value and the check digit. Surrounding spaces are dropped before the
    // length is checked. A valid EAN-13 such as 7891234567895 is still refused because it starts
    // with 7.
    const Caso casos[] = {
        // Read although its check digit should be 2.
        {"2001230012349", legadoPeso, true, "", "PLU=0012 (cod=12) | valor=1,234 kg | modo=PESO | DV=9(False)"},
        {" 2001230012342 ", legadoPeso, true, "", "PLU=0012 (cod=12) | valor=1,234 kg | modo=PESO | DV=2(True)"},
        {"2001230012349", validando, false, "DV informado 9, calculado 2",
         "NAO RECONHECIDA: DV informado 9, calculado 2"},
        {"200123001234", legadoPeso, false, "tamanho 12, esperado 13", nullptr},
        {"20012300123A9", legadoPeso, false, "contem caractere nao numerico", nullptr},
        {"7891234567895", legadoPeso, false, "prefixo \"7\", esperado \"2\"", nullptr},
        {"2001230012346", TConfigLayoutBalanca::Legado(3, TModoValorBalanca::mvbPreco, '2'), true, "",
         "PLU=0012 (cod=12) | valor=12,34 (R$) | modo=PRECO | DV=6(False)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        TResultadoEtiqueta r;
        LerEtiqueta(QString::fromLatin1(c.codigo), c.layout, r);
        EXPECT_EQ(r.Reconhecida, c.lida);
        EXPECT_EQ(r.Motivo, QString::fromLatin1(c.motivo));
        if (c.resumo) {
            EXPECT_EQ(r.Resumo(), QString::fromLatin1(c.resumo));
        }
    }
    TResultadoEtiqueta r;
    LerEtiqueta("2001230012349", legadoPeso, r);
    // The code keeps its leading zeros as text, and the value is kept as raw digits before it is
    // divided.
    EXPECT_EQ(r.PLU, "0012");
    EXPECT_EQ(r.ValorBrutoTexto, "01234");
    EXPECT_EQ(r.DvCalculado, QLatin1Char('2'));
    EXPECT_EQ(r.ValorParaExibicao(kPonto), "1.234 kg"); // the separator is the caller's, not the locale's
}

TEST(EtiquetaBalanca, LearningTheLayout)
{
    struct Caso
    {
        const char* codigo;
        double preco, peso;
        bool ok;
        TModoValorBalanca modo;
        int pos, tam;
        // Set when price and weight match equally well; the price is then chosen and the user is
        // asked to confirm.
        bool ambiguo;
        // Expected where the value fits in five digits, since a label with a higher amount might
        // show a wider field; the rows with six and eleven digits expect no warning.
        bool aviso;
        const char* motivo;
    };
    using M = TModoValorBalanca;
    // The amounts are turned into digits and looked for at the end of the value, just before the
    // check digit: 12.50 becomes 1250 and 0.250 becomes 250. A short match is widened to the left
    // to five digits, so 250 is reported at position 8 with length 5, while 123456 keeps its six
    // digits from position 7. An amount of 0 means it was not given, and with neither amount there
    // is nothing to match.
    const Caso casos[] = {
        {"2001230012500", 12.50, 0.250, true, M::mvbPreco, 8, 5, false, true, nullptr}, // 1250 beats 250
        {"2001230005000", 5.00, 0.500, true, M::mvbPreco, 8, 5, true, true, nullptr},   // 500 and 500
        {"2001230002500", 0, 0.250, true, M::mvbPeso, 8, 5, false, true, nullptr},
        {"2001231234560", 1234.56, 0, true, M::mvbPreco, 7, 6, false, false, nullptr},
        {"2123456789010", 123456789.01, 0, true, M::mvbPreco, 2, 11, false, false, nullptr},
        {"2001230012349", 12.34, 0, true, M::mvbPreco, 8, 5, false, true, nullptr},
        {"2001230025000", 0, 0, false, M::mvbPreco, 0, 0, false, false,
         "O valor (R$) e o peso informados nao aparecem no codigo. Confira se o codigo, o valor e o peso sao da MESMA etiqueta."},
        {"200123002500", 2.5, 0, false, M::mvbPreco, 0, 0, false, false,
         "O codigo deve ter exatamente 13 digitos (EAN-13)."},
        {"20012300250A0", 2.5, 0, false, M::mvbPreco, 0, 0, false, false,
         "O codigo deve ter exatamente 13 digitos (EAN-13)."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        TResultadoIdentificacao r;
        IdentificarLayout(QString::fromLatin1(c.codigo), c.preco, c.peso, r);
        // Fatal on purpose: the checks below choose their branch by c.ok and would mislead if the
        // result disagreed.
        ASSERT_EQ(r.Ok, c.ok) << r.Motivo.toStdString();
        if (!c.ok) {
            EXPECT_EQ(r.Motivo, QString::fromUtf8(c.motivo));
            EXPECT_TRUE(r.Resumo().startsWith("NAO IDENTIFICADO: "));
            // A refused code has no layout to compare, so the fields below are checked only for
            // identified ones.
            continue;
        }
        EXPECT_EQ(r.Modo, c.modo);
        EXPECT_EQ(r.PosicaoValor, c.pos);
        EXPECT_EQ(r.TamanhoValor, c.tam);
        EXPECT_EQ(r.Ambiguo, c.ambiguo);
        EXPECT_EQ(!r.Aviso.isEmpty(), c.aviso);
    }
    TResultadoIdentificacao r;
    IdentificarLayout("2001230005000", 5.00, 0.500, r);
    EXPECT_EQ(r.Resumo(),
              "Modo PRECO total (divide por 100) | valor a partir da posicao 8, 5 digitos | prefixo \"2\""
              " | ATENCAO: preco e peso casaram no codigo -- confirme. | O valor coube em 5 digitos. Se a balanca "
              "emite valores altos (R$ 1.000+ ou 6 digitos), identifique tambem com uma etiqueta de valor ALTO "
              "para cravar o tamanho do campo.");
}

TEST(ParserEntrada, Classification)
{
    const auto layout = TConfigLayoutBalanca::Legado(1, TModoValorBalanca::mvbPeso, '2');
    TConfigLayoutBalanca validando = layout;
    // The same label fails under this layout, which shows what the parser falls back to when a
    // scale reading is refused.
    validando.ValidarDV = true;
    using T = TTipoEntrada;
    struct Caso
    {
        const char* entrada;
        T tipo;
        // The entry without its multiplier and outer spaces. When the multiplier is invalid
        // nothing is split off, so the full text stays here and the search code is empty.
        const char* nucleo;
        const char* busca;
        bool mult;
        const char* multTexto;
        TConfigLayoutBalanca layout;
        QChar sep;
    };
    // A multiplier must be a positive number written with the given separator, so 1.5 is refused
    // under a comma and accepted under a point. The scale label is tried before EAN-13. Thirteen
    // or eight digits are then classified by length alone: 12345678 counts as EAN-8 although its
    // check digit would be 0. Other lengths of digits are internal codes.
    const Caso casos[] = {
        {"3*7891234567895", T::tpeEan13, "7891234567895", "7891234567895", true, "3", layout, kVirgula},
        {"abc*789", T::tpeInvalido, "abc*789", "", false, "", layout, kVirgula},
        {"0*789", T::tpeInvalido, "0*789", "", false, "", layout, kVirgula},
        {"-2*789", T::tpeInvalido, "-2*789", "", false, "", layout, kVirgula},
        {"2*", T::tpeInvalido, "", "", true, "2", layout, kVirgula},
        {"*789", T::tpeInvalido, "*789", "", false, "", layout, kVirgula},
        {"1,5*1234", T::tpeCodigoInterno, "1234", "1234", true, "1,5", layout, kVirgula},
        {"1.5*1234", T::tpeInvalido, "1.5*1234", "", false, "", layout, kVirgula},
        {"1.5*1234", T::tpeCodigoInterno, "1234", "1234", true, "1.5", layout, kPonto},
        {"2001230012349", T::tpeEtiquetaBalanca, "2001230012349", "0012", false, "", layout, kVirgula},
        {"2001230012349", T::tpeEan13, "2001230012349", "2001230012349", false, "", validando, kVirgula},
        {"12345678", T::tpeEan8, "12345678", "12345678", false, "", layout, kVirgula},
        {"123456789012", T::tpeCodigoInterno, "123456789012", "123456789012", false, "", layout, kVirgula},
        {"12345678901234", T::tpeCodigoInterno, "12345678901234", "12345678901234", false, "", layout, kVirgula},
        {"   ", T::tpeVazio, "", "", false, "", layout, kVirgula},
        {"", T::tpeVazio, "", "", false, "", layout, kVirgula},
        {"  coca cola 2l ", T::tpeDescricao, "coca cola 2l", "coca cola 2l", false, "", layout, kVirgula},
        {" 2 * arroz ", T::tpeDescricao, "arroz", "arroz", true, "2", layout, kVirgula},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        TEntradaTarnelo r;
        AnalisarEntradaTarnelo(QString::fromLatin1(c.entrada), c.layout, r, c.sep);
        EXPECT_EQ(r.Tipo, c.tipo) << r.Resumo().toStdString();
        EXPECT_EQ(r.Nucleo, QString::fromLatin1(c.nucleo));
        EXPECT_EQ(r.CodigoBusca, QString::fromLatin1(c.busca));
        EXPECT_EQ(r.TemMultiplicador, c.mult);
        EXPECT_EQ(r.MultiplicadorTexto, QString::fromLatin1(c.multTexto));
    }
    // One result object serves the three calls, so they also show that nothing is carried over: x3
    // from the second call must not appear in the third.
    TEntradaTarnelo r;
    AnalisarEntradaTarnelo("2001230012349", validando, r);
    EXPECT_EQ(r.Etiqueta.Motivo, "DV informado 9, calculado 2"); // the failed reading is kept
    AnalisarEntradaTarnelo("3*7891234567895", layout, r);
    EXPECT_EQ(r.Resumo(), "[EAN13] x3 busca=\"7891234567895\"");
    AnalisarEntradaTarnelo("2001230012349", layout, r);
    EXPECT_EQ(r.Resumo(),
              "[BALANCA] busca=\"0012\" | etiqueta: PLU=0012 (cod=12) | valor=1,234 kg | modo=PESO | DV=9(False)");
}

} // namespace
