/*
 * Exercises the conversion of fiscal field values to text (FiscCampo::Escrever) and back
 * (FiscCampo::Ler), mostly through tables with one row per case. Each row is run once for every
 * option set that applies: DOM writer and generator when writing, DOM reader and text reader when
 * reading, so one row pins down where two callers agree or differ. Reading results go through a
 * shared checker that tells a value, a refusal and a raised EConvertError apart. The last test
 * compares two ways of giving the same number instead of fixed texts, then anchors the result with
 * a few literals. The order of an alert's arguments is checked at compile time, outside any test.
 */
#include "fiscal/engine/FiscCampo.h"
#include "common/base/Currency.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/FiscXmlWriter.h"
#include "fiscal/engine/pcnGerador.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using T = TFiscTipoCampo;
using FiscCampo::TElemento;

namespace {

// These wordings are compared character by character with what Escrever returns, accents included.
// Length alerts are expected as the wording followed by the value in brackets, such as " [ABCD]";
// the other alerts are expected bare.
const QString kNenhum = QStringLiteral("Nenhum valor informado");
const QString kMaior = QStringLiteral("Tamanho maior que o máximo permitido");
const QString kMenor = QStringLiteral("Tamanho menor que o mínimo permitido");
const QString kInvalido = QStringLiteral("Conteúdo inválido");
// The trailing 2 is the number of decimals of tcDe2, so this constant serves only rows of that
// kind.
const QString kCasas2 = QStringLiteral("Numero máximo de casas decimais permitidas 2");

// The three ways a read can end: Ler returns a value, returns an empty optional (Recusado), or
// raises EConvertError (Falha).
enum class R { Valor, Recusado, Falha };
struct Lido
{
    R r = R::Valor;
    QVariant v;
};
Lido valor(const QVariant& v)
{
    return {R::Valor, v};
}
const Lido kRecusado{R::Recusado, {}};
const Lido kFalha{R::Falha, {}};

// Sorts the outcome of one Ler call into R and compares it with the expectation. Only
// EConvertError counts as Falha; another exception type leaves this function and is reported by
// the test framework.
void confereLeitura(const Lido& esperado, T tipo, const QString& texto, const FiscCampo::OpcoesLeitura& op)
{
    std::optional<QVariant> v;
    try {
        v = FiscCampo::Ler(tipo, texto, op);
    } catch (const EConvertError&) {
        // Reached only when Ler raised, so the check passes only for rows that expect Falha, and
        // there is no value left to compare.
        EXPECT_EQ(esperado.r, R::Falha) << "raised";
        return;
    }
    if (esperado.r != R::Valor) {
        // Nothing was raised here. A row expecting Falha therefore fails whatever came back,
        // because the actual outcome can only be Valor or Recusado.
        EXPECT_EQ(esperado.r, v ? R::Valor : R::Recusado);
        return;
    }
    // The ASSERT leaves the function on a refusal, which keeps the dereferences below from
    // touching an empty optional.
    ASSERT_TRUE(v.has_value()) << "refused";
    // The type is compared separately because QVariant equality converts between numeric types: an
    // int 123 and a qint64 123 compare equal, and a reader returning the wrong width would go
    // unnoticed.
    EXPECT_EQ(v->metaType(), esperado.v.metaType()) << v->typeName();
    // Doubles get a tolerance because a value built from decimal digits may differ from the
    // literal in its last bits. Other types must match exactly.
    if (esperado.v.typeId() == QMetaType::Double)
        EXPECT_NEAR(v->toDouble(), esperado.v.toDouble(), 1e-12);
    else
        EXPECT_EQ(*v, esperado.v);
}

// Builds a date-time without an explicit zone. With the time left out it is midnight, the form in
// which date-only kinds are expected to be read back.
QDateTime dt(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

} // namespace

// Every field kind: the value's text is the same for the DOM writer and the text generator, and
// reads back to the same value through both readers, except the kinds the text reader refuses.
TEST(FiscCampo, EveryKindToTextAndBack)
{
    // One row per kind: valor is written and must give texto, and texto is read and must give
    // lido. The last member is false for kinds the text reader refuses.
    struct Caso
    {
        T tipo;
        QVariant valor;
        const char* texto;
        // Kept apart from valor because the round trip may normalise: " Ação e cia " comes back
        // trimmed, "12" comes back padded as "0012", a QDate comes back as a QDateTime at
        // midnight, and a Currency comes back as a double.
        QVariant lido;
        bool lidoPeloTexto = true;
    };
    const QDate d(2024, 3, 5);
    const QTime h(14, 7, 9);
    // The rows also vary the type of the input. Decimals arrive as double, int, Currency, or text
    // with a comma or a point. Currency::fromRaw counts ten-thousandths, so fromRaw(15) is 0.0015
    // and fromRaw(12345) is 1.2345, written with ten decimals as 1.2345000000.
    const Caso casos[] = {
        {T::tcStr, QStringLiteral(" Ação e cia "), "Ação e cia", QStringLiteral("Ação e cia")},
        {T::tcStrOrig, QStringLiteral("AB"), "AB", QStringLiteral("AB"), false},
        {T::tcNumStr, QStringLiteral("12"), "0012", QStringLiteral("0012"), false},
        {T::tcEsp, QStringLiteral("0123"), "0123", QStringLiteral("0123")},
        {T::tcInt, 123, "0123", 123},
        {T::tcInt64, qint64(12345678901LL), "12345678901", qint64(12345678901LL)},
        {T::tcDe1, 2.5, "2.5", 2.5},
        {T::tcDe2, QVariant::fromValue(Currency::parse("10.5").value()), "10.50", 10.5},
        {T::tcDe3, 1.5, "1.500", 1.5},
        {T::tcDe4, QVariant::fromValue(Currency::fromRaw(15)), "0.0015", 0.0015},
        {T::tcDe5, QStringLiteral("3,14159"), "3.14159", 3.14159},
        {T::tcDe6, -0.25, "-0.250000", -0.25},
        {T::tcDe7, 1, "1.0000000", 1.0},
        {T::tcDe8, QStringLiteral("0.12345678"), "0.12345678", 0.12345678},
        {T::tcDe10, QVariant::fromValue(Currency::fromRaw(12345)), "1.2345000000", 1.2345},
        {T::tcDat, d, "2024-03-05", dt(2024, 3, 5)},
        {T::tcDatCFe, d, "20240305", dt(2024, 3, 5)},
        {T::tcDatVcto, d, "05/03/2024", dt(2024, 3, 5)},
        {T::tcDatUSA, d, "03/05/2024", dt(2024, 3, 5), false},
        {T::tcDatBol, d, "05032024", dt(2024, 3, 5)},
        {T::tcDatHor, QDateTime(d, h), "2024-03-05T14:07:09", dt(2024, 3, 5, 14, 7, 9)},
        {T::tcDatHorCFe, QDateTime(d, h), "20240305140709", dt(2024, 3, 5, 14, 7, 9)},
        {T::tcHor, h, "14:07:09", h},
        {T::tcHorCFe, QDateTime(d, h), "140709", h},
        {T::tcBool, true, "true", true, false},
        {T::tcBoolStr, false, "false", false, false},
    };
    std::set<int> vistos;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("tipo ") + std::to_string(int(c.tipo)) + " " + c.texto);
        vistos.insert(int(c.tipo));
        // A minimum of 4 makes zero padding visible in these two kinds, 12 becoming 0012 and 123
        // becoming 0123. The others use 1, so that no padding or short-text alert disturbs the
        // expected text.
        const int min = c.tipo == T::tcNumStr || c.tipo == T::tcInt ? 4 : 1;
        for (const auto& op :
             {FiscCampo::EscritorDom(QLatin1Char('.'), false), FiscCampo::Gerador(QLatin1Char('.'), false)}) {
            const FiscCampo::Escrita e = FiscCampo::Escrever(c.tipo, c.valor, min, 30, 1, op);
            EXPECT_EQ(e.Texto, QString::fromUtf8(c.texto));
            EXPECT_EQ(e.Elemento, TElemento::ComTexto);
            EXPECT_TRUE(e.Alertas.isEmpty()) << e.Alertas.join(QLatin1Char('|')).toStdString();
        }
        // Reading starts from the literal in the row and not from the text just written, so a
        // writing error does not also show up as a reading error.
        confereLeitura(valor(c.lido), c.tipo, QString::fromUtf8(c.texto), FiscCampo::LeitorDom(false));
        confereLeitura(c.lidoPeloTexto ? valor(c.lido) : kRecusado, c.tipo, QString::fromUtf8(c.texto),
                       FiscCampo::LeitorTexto(false));
    }
    // Walks the numeric values from tcStr to tcDatBol and demands that each was seen above. A kind
    // added between those two fails here until it has a row; one numbered outside them is not
    // covered by the loop.
    for (int k = int(T::tcStr); k <= int(T::tcDatBol); ++k)
        EXPECT_TRUE(vistos.count(k)) << "field kind " << k << " has no case";
}

// Value -> text with each caller's options: the DOM writer (AddNode) rounds excess decimals
// silently, lets a one-character text pass the minimum and fails on a value that is no date;
// the generator (wCampo) alerts excess decimals and every short text, and never raises.
TEST(FiscCampo, ValueToTextByCaller)
{
    struct Caso
    {
        const char* nome;
        T tipo;
        QVariant valor;
        // min and max bound the length of the text. ocorrencias is 1 for a required field, which
        // yields an empty element when there is no value, and 0 for an optional one, which is then
        // left out. A negative count leaves the field out even when it has a value, and raises no
        // alert.
        int min, max, ocorrencias;
        const char* texto;
        TElemento elemento;
        QStringList alertasDom; // nullopt-like: {"!"} means it raises
        QStringList alertasGerador;
        // When true, a whole value loses its decimals and separator: 5.0 is written as 5 and not
        // 5.00.
        bool suprimir = false;
        QChar decimal = QLatin1Char('.');
    };
    // Marks a caller that must raise. It works because no row expects a real alert consisting of
    // "!".
    const QStringList falha{QStringLiteral("!")};
    // Rounding goes half away from zero: 10.555 gives 10.56 and -2.345 gives -2.35. 0.1 + 0.2
    // carries only binary noise past its 15th digit, so it draws no decimals alert. Emptiness is
    // judged on the value before rounding: an optional 0.001 is written as 0.00, while an optional
    // 0.0 is left out. Padding to 6 turns 1.5 into 001.500, the separator coming on top, whereas
    // the sign of -7 counts towards its 3 characters. The day number 45413.5 counts from
    // 1899-12-30, and its half is noon.
    const Caso casos[] = {
        {"casas demais", T::tcDe2, 10.555, 1, 15, 1, "10.56", TElemento::ComTexto, {}, {kCasas2}},
        {"meio para longe do zero", T::tcDe2, -2.345, 1, 15, 1, "-2.35", TElemento::ComTexto, {}, {kCasas2}},
        {"artefato binário não é casa demais", T::tcDe2, 0.1 + 0.2, 1, 15, 1, "0.30", TElemento::ComTexto, {}, {}},
        {"uma letra abaixo do mínimo",
         T::tcStr,
         QStringLiteral("A"),
         2,
         60,
         0,
         "A",
         TElemento::ComTexto,
         {},
         {kMenor + " [A]"}},
        {"duas letras abaixo do mínimo",
         T::tcStr,
         QStringLiteral("AB"),
         3,
         60,
         1,
         "AB",
         TElemento::ComTexto,
         {kMenor + " [AB]"},
         {kMenor + " [AB]"}},
        {"valor que não é data", T::tcDat, QStringLiteral("amanhã"), 10, 10, 1, "", TElemento::Vazio, falha, {kNenhum}},
        {"lista não é data",
         T::tcDatHor,
         QVariant(QStringList{QStringLiteral("x")}),
         19,
         19,
         0,
         "",
         TElemento::Nenhum,
         falha,
         {}},
        {"obrigatório vazio", T::tcStr, QString(), 2, 60, 1, "", TElemento::Vazio, {kNenhum}, {kNenhum}},
        {"obrigatório vazio sem mínimo", T::tcStr, QString(), 0, 60, 1, "", TElemento::Vazio, {}, {}},
        {"opcional vazio", T::tcStr, QStringLiteral("   "), 2, 60, 0, "", TElemento::Nenhum, {}, {}},
        {"acima do máximo",
         T::tcStr,
         QStringLiteral("ABCD"),
         1,
         3,
         1,
         "ABCD",
         TElemento::ComTexto,
         {kMaior + " [ABCD]"},
         {kMaior + " [ABCD]"}},
        {"tamanho em caracteres, não em unidades UTF-16",
         T::tcStr,
         QStringLiteral("😀😀"),
         1,
         2,
         1,
         "😀😀",
         TElemento::ComTexto,
         {},
         {}},
        {"ocorrências negativas", T::tcStr, QStringLiteral("ABCDEF"), 2, 3, -1, "", TElemento::Nenhum, {}, {}},
        {"16 caracteres cabem em 15",
         T::tcDe2,
         QStringLiteral("1234567890123.45"),
         1,
         15,
         1,
         "1234567890123.45",
         TElemento::ComTexto,
         {},
         {}},
        {"suprimido não conta o ponto",
         T::tcDe2,
         QStringLiteral("1234567890123.45"),
         1,
         15,
         1,
         "1234567890123.45",
         TElemento::ComTexto,
         {kMaior + " [1234567890123.45]"},
         {kMaior + " [1234567890123.45]"},
         true},
        {"o alerta mostra o valor",
         T::tcDe2,
         1.5,
         1,
         3,
         1,
         "1.50",
         TElemento::ComTexto,
         {kMaior + " [1.5]"},
         {kMaior + " [1.5]"},
         true},
        {"suprime decimais de inteiro", T::tcDe2, 5.0, 1, 15, 1, "5", TElemento::ComTexto, {}, {}, true},
        {"vírgula", T::tcDe2, 1.5, 1, 15, 1, "1,50", TElemento::ComTexto, {}, {}, false, QLatin1Char(',')},
        {"mínimo conta o separador", T::tcDe3, 1.5, 6, 15, 1, "001.500", TElemento::ComTexto, {}, {}},
        {"decimal zero obrigatório", T::tcDe2, 0.0, 1, 15, 1, "0.00", TElemento::ComTexto, {}, {}},
        {"decimal zero opcional", T::tcDe2, 0.0, 1, 15, 0, "0.00", TElemento::Nenhum, {}, {}},
        {"decimal pequeno não é vazio",
         T::tcDe2,
         0.001,
         1,
         15,
         0,
         "0.00",
         TElemento::ComTexto,
         {},
         {QStringLiteral("Numero máximo de casas decimais permitidas 2")}},
        {"decimal ilegível", T::tcDe2, QStringLiteral("abc"), 1, 15, 1, "0.00", TElemento::ComTexto, {}, {}},
        {"decimal ilegível opcional", T::tcDe2, QStringLiteral("abc"), 1, 15, 0, "0.00", TElemento::Nenhum, {}, {}},
        {"inteiro negativo completa após o sinal", T::tcInt, -7, 3, 3, 1, "-07", TElemento::ComTexto, {}, {}},
        {"inteiro ilegível", T::tcInt, QStringLiteral("12a"), 1, 3, 1, "0", TElemento::ComTexto, {}, {}},
        {"inteiro fora de 32 bits", T::tcInt, QStringLiteral("4294967296"), 1, 12, 1, "0", TElemento::ComTexto, {}, {}},
        {"inteiro zero opcional", T::tcInt, 0, 1, 3, 0, "0", TElemento::Nenhum, {}, {}},
        {"tcEsp vazio opcional", T::tcEsp, QString(), 0, 14, 0, "", TElemento::Nenhum, {kInvalido}, {kInvalido}},
        {"tcEsp vazio obrigatório",
         T::tcEsp,
         QString(),
         1,
         14,
         1,
         "",
         TElemento::Vazio,
         {kInvalido, kNenhum},
         {kInvalido, kNenhum}},
        {"tcEsp com letra",
         T::tcEsp,
         QStringLiteral("12a"),
         1,
         14,
         1,
         "12a",
         TElemento::ComTexto,
         {kInvalido},
         {kInvalido}},
        {"data zero obrigatória", T::tcDat, QDate(1899, 12, 30), 10, 10, 1, "", TElemento::Vazio, {kNenhum}, {kNenhum}},
        {"data nula opcional", T::tcDat, QDateTime(), 10, 10, 0, "", TElemento::Nenhum, {}, {}},
        {"data de texto ISO com fuso",
         T::tcDat,
         QStringLiteral("2024-05-01T10:00:00-03:00"),
         10,
         10,
         1,
         "2024-05-01",
         TElemento::ComTexto,
         {},
         {}},
        {"data-hora de número de dias",
         T::tcDatHor,
         45413.5,
         19,
         19,
         1,
         "2024-05-01T12:00:00",
         TElemento::ComTexto,
         {},
         {}},
        {"meia-noite é hora vazia", T::tcHor, QTime(0, 0), 8, 8, 1, "", TElemento::Vazio, {kNenhum}, {kNenhum}},
        {"booleano de texto", T::tcBool, QStringLiteral("S"), 4, 5, 1, "true", TElemento::ComTexto, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Pairs each option set with its own column of expected alerts. The text and element
        // columns are shared, so the two callers may differ in alerts or in raising, but not in
        // what they write.
        const struct
        {
            const char* quem;
            FiscCampo::OpcoesEscrita op;
            // A reference into the current row, valid because casos outlives the loop.
            const QStringList& alertas;
        } chamadores[] = {
            {"escritor DOM", FiscCampo::EscritorDom(c.decimal, c.suprimir), c.alertasDom},
            {"gerador", FiscCampo::Gerador(c.decimal, c.suprimir), c.alertasGerador},
        };
        for (const auto& ch : chamadores) {
            SCOPED_TRACE(ch.quem);
            // For a caller that raises there is no Escrita to inspect. In such rows the text and
            // element columns describe the generator alone.
            if (ch.alertas == falha) {
                EXPECT_THROW(FiscCampo::Escrever(c.tipo, c.valor, c.min, c.max, c.ocorrencias, ch.op), EConvertError);
                continue;
            }
            const FiscCampo::Escrita e = FiscCampo::Escrever(c.tipo, c.valor, c.min, c.max, c.ocorrencias, ch.op);
            EXPECT_EQ(e.Texto, QString::fromUtf8(c.texto));
            EXPECT_EQ(e.Elemento, c.elemento);
            // Whole lists are compared, so the order of alerts matters: a required empty tcEsp
            // must report the invalid content before the missing value.
            EXPECT_EQ(e.Alertas, ch.alertas);
        }
    }
}

// Text -> value with each caller's options: the DOM readers (ObterConteudoTag) get decoded
// content and read every kind; the text reader (rCampo) gets the markup, decodes tcStr itself
// and refuses the kinds it has no reading for.
TEST(FiscCampo, TextToValueByCaller)
{
    // dom and texto_ hold the expected outcome of each reader for the same raw text. They differ
    // for entities in tcStr and for the kinds the text reader refuses.
    struct Caso
    {
        T tipo;
        const char* texto;
        Lido dom;
        Lido texto_;
        // When true, the text is bare digits and the kind says how many of them are decimals:
        // "1050" as tcDe2 is 10.5, "5" as tcDe3 is 0.005.
        bool floatIsInt = false;
    };
    // The zero date, expected when a date text is empty or "0000-00-00".
    const QDateTime zero = dt(1899, 12, 30);
    // Integers keep only their digits, so "-12a3" gives 123 with the sign lost, and a number too
    // large for tcInt gives 0. Decimals accept either separator convention: "1.234,56" and
    // "1,234.56" are both 1234.56. Unreadable decimals give 0.0, but unreadable dates and times
    // raise. A zone suffix is dropped without shifting the clock: 14:07:09-03:00 stays 14:07:09.
    // Only the word true, in any case, reads as true here; "1" is false.
    const Caso casos[] = {
        {T::tcStr, "  A &amp; B &#233;&#xE9; &naoexiste; ", valor(QStringLiteral("A &amp; B &#233;&#xE9; &naoexiste;")),
         valor(QStringLiteral("A & B éé &naoexiste;"))},
        {T::tcEsp, "&amp;", valor(QStringLiteral("&amp;")), valor(QStringLiteral("&amp;"))},
        {T::tcStrOrig, "x", valor(QStringLiteral("x")), kRecusado},
        {T::tcNumStr, "007", valor(QStringLiteral("007")), kRecusado},
        {T::tcBool, "TRUE", valor(true), kRecusado},
        {T::tcBool, "1", valor(false), kRecusado},
        {T::tcBool, "", valor(false), kRecusado},
        {T::tcBoolStr, "true", valor(true), kRecusado},
        {T::tcDatUSA, "05/01/2024", valor(dt(2024, 5, 1)), kRecusado},
        {T::tcInt, "-12a3", valor(123), valor(123)},
        {T::tcInt, "", valor(0), valor(0)},
        {T::tcInt, "99999999999", valor(0), valor(0)},
        {T::tcInt64, "99999999999", valor(qint64(99999999999LL)), valor(qint64(99999999999LL))},
        {T::tcDe2, "10,5", valor(10.5), valor(10.5)},
        {T::tcDe2, "1.234,56", valor(1234.56), valor(1234.56)},
        {T::tcDe2, "1,234.56", valor(1234.56), valor(1234.56)},
        {T::tcDe4, "-0,0001", valor(-0.0001), valor(-0.0001)},
        {T::tcDe2, "1e5", valor(0.0), valor(0.0)},
        {T::tcDe3, "abc", valor(0.0), valor(0.0)},
        {T::tcDe4, "", valor(0.0), valor(0.0)},
        {T::tcDe2, "1050", valor(10.5), valor(10.5), true},
        {T::tcDe2, "-1050", valor(-10.5), valor(-10.5), true},
        {T::tcDe3, "5", valor(0.005), valor(0.005), true},
        {T::tcDe10, "12345678901", valor(1.2345678901), valor(1.2345678901), true},
        {T::tcDe2, "x1", valor(0.0), valor(0.0), true},
        {T::tcDat, "", valor(zero), valor(zero)},
        {T::tcDat, "0000-00-00", valor(zero), valor(zero)},
        {T::tcDat, "2024-05-01T10:20:30", valor(dt(2024, 5, 1)), valor(dt(2024, 5, 1))},
        {T::tcDat, "31/12/2024", kFalha, kFalha},
        {T::tcDat, "2024-02-30", kFalha, kFalha},
        {T::tcDatVcto, "2024-05-01", kFalha, kFalha},
        {T::tcDatBol, "0105202x", kFalha, kFalha},
        {T::tcDatHor, "2024-03-05T14:07:09-03:00", valor(dt(2024, 3, 5, 14, 7, 9)), valor(dt(2024, 3, 5, 14, 7, 9))},
        {T::tcDatHor, "2024-03-05T14:07", valor(dt(2024, 3, 5, 14, 7)), valor(dt(2024, 3, 5, 14, 7))},
        {T::tcDatHor, "2024-03-05", valor(dt(2024, 3, 5)), valor(dt(2024, 3, 5))},
        {T::tcDatHor, "05/03/2024 14:07:09", valor(dt(2024, 3, 5, 14, 7, 9)), valor(dt(2024, 3, 5, 14, 7, 9))},
        {T::tcDatHor, "05/03/202414:07", valor(dt(2024, 3, 5, 14, 7)), valor(dt(2024, 3, 5, 14, 7))},
        {T::tcDatHor, "2024-05-01T25:00:00", kFalha, kFalha},
        {T::tcHor, "", valor(QTime(0, 0)), valor(QTime(0, 0))},
        {T::tcHor, "10:20", valor(QTime(10, 20)), valor(QTime(10, 20))},
        {T::tcHor, "ab:cd", kFalha, kFalha},
        {T::tcHorCFe, "1x2030", kFalha, kFalha},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("tipo ") + std::to_string(int(c.tipo)) + " '" + c.texto + "'");
        {
            SCOPED_TRACE("leitor DOM");
            confereLeitura(c.dom, c.tipo, QString::fromUtf8(c.texto), FiscCampo::LeitorDom(c.floatIsInt));
        }
        {
            SCOPED_TRACE("leitor de texto");
            confereLeitura(c.texto_, c.tipo, QString::fromUtf8(c.texto), FiscCampo::LeitorTexto(c.floatIsInt));
        }
    }
}

// The message and the description of an alert cannot change places in a call: the writer takes
// the message first, the generator the description first, and each only in its own order.
template <class W, class... A>
concept AceitaAlerta = requires(W& w, A... a)
{
    // If no wAlerta overload accepts the arguments in this order, the concept is simply false,
    // which lets the assertions below state that a call must not compile.
    w.wAlerta(a...);
};
static_assert(AceitaAlerta<TFiscXmlWriter, QString, QString, TMensagemAlerta, TDescricaoCampo>);
static_assert(!AceitaAlerta<TFiscXmlWriter, QString, QString, TDescricaoCampo, TMensagemAlerta>);
// Plain strings must be rejected too. An implicit conversion from QString to the two wrapper types
// would make this call valid and let swapped arguments through again.
static_assert(!AceitaAlerta<TFiscXmlWriter, QString, QString, QString, QString>);
static_assert(AceitaAlerta<TGerador, QString, QString, TDescricaoCampo, TMensagemAlerta>);
static_assert(!AceitaAlerta<TGerador, QString, QString, TMensagemAlerta, TDescricaoCampo>);

// Money and whole values are written without going through their digits as text: the text,
// element and alerts must be those of the same value given as decimal text, for every decimal
// kind, both callers, separators and the suppression of whole decimals.
TEST(FiscCampo, MoneyAndWholeValuesWriteAsTheirDecimalText)
{
    // Raw amounts chosen around rounding limits: 49, 50 and 51 are 0.0049, 0.0050 and 0.0051, on
    // both sides of half a cent, and 99995 is 9.9995, which carries into a new digit. The two
    // largest are a tenth of the qint64 range, so scaling them by 100 in 64 bits would overflow.
    const qint64 brutos[] = {0,
                             1,
                             4,
                             5,
                             49,
                             50,
                             51,
                             99,
                             149,
                             150,
                             9999,
                             10000,
                             10049,
                             10050,
                             12345,
                             99995,
                             99994,
                             180000,
                             1234567,
                             -1,
                             -5,
                             -49,
                             -50,
                             -10050,
                             -99995,
                             922337203685477580LL,
                             -922337203685477580LL};
    const T tipos[] = {T::tcDe1, T::tcDe2, T::tcDe3, T::tcDe4, T::tcDe5, T::tcDe6, T::tcDe7, T::tcDe8, T::tcDe10};
    const auto texto = [](qint64 bruto, int escala) {
        // Builds the reference text from digits alone, without Currency's own formatting. Padding
        // to escala + 1 guarantees a digit before the point: -50 at scale 4 becomes 00050, then
        // -0.0050. At scale 0 the number is left whole.
        const QString digitos =
            QString::number(bruto < 0 ? -bruto : bruto).rightJustified(escala + 1, QLatin1Char('0'));
        return (bruto < 0 ? QStringLiteral("-") : QString()) + digitos.left(digitos.size() - escala) +
               (escala ? QLatin1Char('.') + digitos.right(escala) : QString());
    };
    for (const qint64 bruto : brutos)
        for (const T tipo : tipos)
            for (const bool suprimir : {false, true})
                for (const QChar sep : {QLatin1Char('.'), QLatin1Char(',')})
                    for (const auto& op : {FiscCampo::EscritorDom(sep, suprimir), FiscCampo::Gerador(sep, suprimir)})
                        for (const int ocorrencias : {0, 1}) {
                            SCOPED_TRACE(texto(bruto, 4).toStdString() + " tipo " + std::to_string(int(tipo)) +
                                         (suprimir ? " suprimido" : "") + " sep " + char(sep.unicode()) +
                                         " ocorrencias " + std::to_string(ocorrencias));
                            // Writes one number twice, once in its native type and once as text,
                            // and demands the same result. With a maximum of 15 the large amounts
                            // can also reach the length alert, so that path is compared as well.
                            const auto confere = [&](const QVariant& rapido, const QString& comoTexto) {
                                const FiscCampo::Escrita a = FiscCampo::Escrever(tipo, rapido, 1, 15, ocorrencias, op);
                                const FiscCampo::Escrita b =
                                    FiscCampo::Escrever(tipo, comoTexto, 1, 15, ocorrencias, op);
                                EXPECT_EQ(a.Texto, b.Texto);
                                EXPECT_EQ(a.Elemento, b.Elemento);
                                // the alerts quote the value as given: compare their first words only
                                ASSERT_EQ(a.Alertas.size(), b.Alertas.size());
                                // The size assertion above leaves the lambda on a mismatch, so
                                // indexing b stays in range and the remaining combinations still
                                // run. Cutting at the bracket is needed because the same amount
                                // may be quoted as 1.5 on one side and 1.5000 on the other.
                                for (qsizetype i = 0; i < a.Alertas.size(); ++i)
                                    EXPECT_EQ(a.Alertas[i].section(QLatin1Char('['), 0, 0),
                                              b.Alertas[i].section(QLatin1Char('['), 0, 0));
                            };
                            // Each raw number is used under two readings: 50 is checked as the
                            // amount 0.0050 and, below, as the whole number 50.
                            confere(QVariant::fromValue(Currency::fromRaw(bruto)), texto(bruto, 4));
                            // The int variant is limited to values that fit, since the cast would
                            // otherwise change the number and the two sides would no longer mean
                            // the same.
                            if (bruto >= std::numeric_limits<int>::min() && bruto <= std::numeric_limits<int>::max())
                                confere(int(bruto), texto(bruto, 0));
                            confere(qint64(bruto), texto(bruto, 0));
                        }

    // doubles read as their 15 significant digits
    const double duplos[] = {0.1,
                             0.1 + 0.2,
                             8.5,
                             2.345,
                             -2.345,
                             1e-10,
                             1.5e-11,
                             1.23456789012,
                             99999.99999,
                             99999.999995,
                             123456.7891,
                             123456.78915,
                             1e10 + 0.5,
                             99999999999.9999,
                             1e11,
                             123456789012.5,
                             0.000123456789012345,
                             1 / 3.0,
                             -0.0,
                             0.005,
                             0.015,
                             1e-4,
                             4503599627370496.0,
                             7.0};
    // Among these, 0.015 is stored slightly below its decimal value, so rounding the exact binary
    // value to two places would give 0.01, while its 15 digits give 0.02. 4503599627370496 has 16
    // digits and is therefore expected to be written as 4503599627370500.
    for (const double x : duplos)
        for (const T tipo : tipos)
            for (const bool suprimir : {false, true})
                for (const auto& op : {FiscCampo::EscritorDom(QLatin1Char('.'), suprimir),
                                       FiscCampo::Gerador(QLatin1Char('.'), suprimir)}) {
                    // Seventeen digits tell neighbouring doubles apart in a failure message, such
                    // as 0.1 + 0.2 from 0.3.
                    SCOPED_TRACE(QString::number(x, 'g', 17).toStdString() + " tipo " + std::to_string(int(tipo)) +
                                 (suprimir ? " suprimido" : ""));
                    const FiscCampo::Escrita a = FiscCampo::Escrever(tipo, x, 1, 30, 0, op);
                    // Format 'e' with 14 decimals gives one digit before the point and 14 after
                    // it, which makes the 15 significant digits of the reference.
                    const FiscCampo::Escrita b = FiscCampo::Escrever(tipo, QString::number(x, 'e', 14), 1, 30, 0, op);
                    EXPECT_EQ(a.Texto, b.Texto);
                    EXPECT_EQ(a.Elemento, b.Elemento);
                    EXPECT_EQ(a.Alertas, b.Alertas);
                }

    // a few texts spelled out
    const auto dom = FiscCampo::EscritorDom(QLatin1Char('.'), false);
    // The comparisons above would still pass if both paths were wrong in the same way, so these
    // literals fix the result itself.
    const auto de = [&](T tipo, qint64 bruto) {
        return FiscCampo::Escrever(tipo, QVariant::fromValue(Currency::fromRaw(bruto)), 1, 15, 1, dom).Texto;
    };
    EXPECT_EQ(de(T::tcDe4, 180000), QStringLiteral("18.0000"));
    EXPECT_EQ(de(T::tcDe2, 180000), QStringLiteral("18.00"));
    EXPECT_EQ(de(T::tcDe2, 50), QStringLiteral("0.01"));
    // -0.0049 rounds to zero and must lose its sign. One unit further, -0.0050 rounds away from
    // zero and keeps it, as -0.01.
    EXPECT_EQ(de(T::tcDe2, -49), QStringLiteral("0.00"));
    EXPECT_EQ(de(T::tcDe2, -50), QStringLiteral("-0.01"));
    EXPECT_EQ(de(T::tcDe2, 99995), QStringLiteral("10.00"));
    EXPECT_EQ(de(T::tcDe10, 85000), QStringLiteral("8.5000000000"));
    EXPECT_EQ(de(T::tcDe1, -10050), QStringLiteral("-1.0"));
    // With suppression on, -2.0000 loses its decimals together with the comma, leaving only the
    // sign and the digit.
    EXPECT_EQ(FiscCampo::Escrever(T::tcDe2, QVariant::fromValue(Currency::fromRaw(-20000)), 1, 15, 1,
                                  FiscCampo::EscritorDom(QLatin1Char(','), true))
                  .Texto,
              QStringLiteral("-2"));
}
