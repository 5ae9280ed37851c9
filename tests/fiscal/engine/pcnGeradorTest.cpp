/*
 * Checks the generator that builds a fiscal XML document piece by piece. wGrupo opens and closes
 * groups and wCampo formats, limits and escapes one value; both append to ArquivoFormatoXML, and
 * wCampo adds problems to ListaDeAlertas. A value that breaks a rule is normally still written, so
 * the tests compare text and alerts together. The same calls can also fill a text layout, maintain
 * the group path shown in alerts and indent the output. Options have to be set before the first
 * write, and the tables use a new generator for each row because output and alerts accumulate.
 */
#include "fiscal/engine/pcnGerador.h"
#include "common/base/Currency.h"
#include "fiscal/engine/FiscDFeException.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using T = TFiscTipoCampo;

namespace {

// A generator whose alerts read "ID|TAG|DESCRICAO|MSG", to keep the tables short.
struct Gerador : TGerador
{
    // Only tests that use this struct see the short form; those that use TGerador directly get the
    // default alert format.
    Gerador() { Opcoes.FormatoAlerta = QStringLiteral("%ID%|%TAG%|%DESCRICAO%|%MSG%"); }
};

// One wCampo call with the XML and alerts it must leave behind.
struct CasoCampo
{
    const char* nome;
    T tipo;
    // Numeric types are padded with zeros up to min, while plain text that is too short is written
    // as it is and raises an alert.
    int min;
    int max;
    // 1 means required and 0 optional. A negative count writes nothing and raises no alert, even
    // for a value longer than max.
    int ocorrencias;
    QVariant valor;
    const char* xml;
    QStringList alertas;
    // Changes the options before the write; rows that leave it empty run with the defaults.
    std::function<void(TGeradorOpcoes&)> opcoes = {};
};

} // namespace

TEST(TGerador, wCampoPorTipo)
{
    // A one-digit month, day, minute and second, so a format that drops the leading zero fails.
    const QDate d(2024, 3, 5);
    const QTime h(14, 7, 9);
    // Decimals are the least obvious rows. The point is not counted: 1234567890123.45 has 16
    // characters and fits max 15, and with min 6 the value 1.500 is padded to seven characters,
    // 001.500. With SuprimirDecimais that allowance is gone, so the same 16 characters raise an
    // alert. Surplus decimals are rounded with an alert (10.555 gives 10.56), but 0.1 + 0.2 gives
    // 0.30 without one. Integers count the sign, so -7 at width 3 is -07, and 4294967296, which is
    // 2 to the 32nd, becomes 0 as tcInt but survives as tcInt64.
    const CasoCampo casos[] = {
        {"obrigatório vazio", T::tcStr, 2, 60, 1, QString(), "<t/>", {"B01|t||Nenhum valor informado"}},
        {"obrigatório vazio, forma longa",
         T::tcStr,
         2,
         60,
         1,
         QString(),
         "<t></t>",
         {"B01|t||Nenhum valor informado"},
         [](TGeradorOpcoes& o) { o.TagVaziaNoFormatoResumido = false; }},
        {"obrigatório vazio sem mínimo", T::tcStr, 0, 60, 1, QString(), "<t/>", {}},
        {"opcional vazio", T::tcStr, 2, 60, 0, QString(), "", {}},
        {"espaços são vazio", T::tcStr, 2, 60, 0, QStringLiteral("   "), "", {}},
        {"acima do máximo",
         T::tcStr,
         1,
         3,
         1,
         QStringLiteral("ABCD"),
         "<t>ABCD</t>",
         {"B01|t||Tamanho maior que o máximo permitido [ABCD]"}},
        {"abaixo do mínimo",
         T::tcStr,
         2,
         3,
         0,
         QStringLiteral("A"),
         "<t>A</t>",
         {"B01|t||Tamanho menor que o mínimo permitido [A]"}},
        {"tcStr apara", T::tcStr, 1, 10, 1, QStringLiteral("  abc "), "<t>abc</t>", {}},
        {"tcStrOrig não apara", T::tcStrOrig, 1, 10, 1, QStringLiteral(" abc"), "<t>abc</t>", {}},
        {"tcNumStr completa zeros", T::tcNumStr, 4, 4, 1, QStringLiteral("12"), "<t>0012</t>", {}},
        {"tcDe2", T::tcDe2, 1, 15, 1, 10.5, "<t>10.50</t>", {}},
        {"tcDe2 vírgula",
         T::tcDe2,
         1,
         15,
         1,
         10.5,
         "<t>10,50</t>",
         {},
         [](TGeradorOpcoes& o) { o.DecimalChar = QLatin1Char(','); }},
        {"tcDe2 suprimir",
         T::tcDe2,
         1,
         15,
         1,
         10,
         "<t>10</t>",
         {},
         [](TGeradorOpcoes& o) { o.SuprimirDecimais = true; }},
        {"tcDe2 suprimir com fração",
         T::tcDe2,
         1,
         15,
         1,
         10.25,
         "<t>10.25</t>",
         {},
         [](TGeradorOpcoes& o) { o.SuprimirDecimais = true; }},
        {"tcDe2 16 caracteres cabem em 15",
         T::tcDe2,
         1,
         15,
         1,
         QStringLiteral("1234567890123.45"),
         "<t>1234567890123.45</t>",
         {}},
        {"tcDe2 sem ponto extra com suprimir",
         T::tcDe2,
         1,
         15,
         1,
         QStringLiteral("1234567890123.45"),
         "<t>1234567890123.45</t>",
         {"B01|t||Tamanho maior que o máximo permitido [1234567890123.45]"},
         [](TGeradorOpcoes& o) { o.SuprimirDecimais = true; }},
        {"casas demais",
         T::tcDe2,
         1,
         15,
         1,
         10.555,
         "<t>10.56</t>",
         {"B01|t||Numero máximo de casas decimais permitidas 2"}},
        {"artefato binário não é casa demais", T::tcDe2, 1, 15, 1, 0.1 + 0.2, "<t>0.30</t>", {}},
        {"meio arredonda para longe do zero",
         T::tcDe2,
         1,
         15,
         1,
         -2.345,
         "<t>-2.35</t>",
         {"B01|t||Numero máximo de casas decimais permitidas 2"}},
        {"Currency exato",
         T::tcDe4,
         1,
         15,
         1,
         QVariant::fromValue(Currency::fromRaw(123456789)),
         "<t>12345.6789</t>",
         {}},
        {"tcDe10", T::tcDe10, 1, 20, 1, QStringLiteral("0.0000000001"), "<t>0.0000000001</t>", {}},
        {"tcDe3 completa o mínimo contando o ponto", T::tcDe3, 6, 15, 1, 1.5, "<t>001.500</t>", {}},
        {"decimal ilegível", T::tcDe2, 1, 15, 1, QStringLiteral("abc"), "<t>0.00</t>", {}},
        {"decimal zero opcional", T::tcDe2, 1, 15, 0, 0.0, "", {}},
        {"decimal zero obrigatório", T::tcDe2, 1, 15, 1, 0.0, "<t>0.00</t>", {}},
        {"tcInt completa zeros", T::tcInt, 3, 3, 1, 7, "<t>007</t>", {}},
        {"tcInt ilegível", T::tcInt, 1, 3, 1, QStringLiteral("abc"), "<t>0</t>", {}},
        {"tcInt zero opcional", T::tcInt, 1, 3, 0, 0, "", {}},
        {"tcInt zero obrigatório", T::tcInt, 1, 3, 1, 0, "<t>0</t>", {}},
        {"tcInt fora de 32 bits", T::tcInt, 1, 12, 1, QStringLiteral("4294967296"), "<t>0</t>", {}},
        {"tcInt64", T::tcInt64, 1, 12, 1, QStringLiteral("4294967296"), "<t>4294967296</t>", {}},
        {"tcInt negativo completa após o sinal", T::tcInt, 3, 3, 1, -7, "<t>-07</t>", {}},
        {"tcEsp vazio opcional", T::tcEsp, 0, 14, 0, QString(), "", {"B01|t||Conteúdo inválido"}},
        {"tcEsp não numérico", T::tcEsp, 1, 14, 1, QStringLiteral("12a"), "<t>12a</t>", {"B01|t||Conteúdo inválido"}},
        {"tcEsp numérico", T::tcEsp, 1, 14, 1, QStringLiteral("0123"), "<t>0123</t>", {}},
        {"data zero obrigatória",
         T::tcDat,
         10,
         10,
         1,
         QDateTime(QDate(1899, 12, 30), QTime(0, 0)),
         "<t/>",
         {"B01|t||Nenhum valor informado"}},
        {"data inválida é zero", T::tcDat, 10, 10, 0, QDateTime(), "", {}},
        {"tcDat", T::tcDat, 10, 10, 1, d, "<t>2024-03-05</t>", {}},
        {"tcDatCFe", T::tcDatCFe, 8, 8, 1, d, "<t>20240305</t>", {}},
        {"tcDatVcto", T::tcDatVcto, 10, 10, 1, d, "<t>05/03/2024</t>", {}},
        {"tcDatHor", T::tcDatHor, 19, 19, 1, QDateTime(d, h), "<t>2024-03-05T14:07:09</t>", {}},
        {"tcDatHorCFe", T::tcDatHorCFe, 14, 14, 1, QDateTime(d, h), "<t>20240305140709</t>", {}},
        {"tcHor", T::tcHor, 8, 8, 1, h, "<t>14:07:09</t>", {}},
        {"tcHorCFe", T::tcHorCFe, 6, 6, 1, QDateTime(d, h), "<t>140709</t>", {}},
        {"hora zero é vazio", T::tcHor, 8, 8, 1, QTime(0, 0), "<t/>", {"B01|t||Nenhum valor informado"}},
        {"tcBoolStr", T::tcBoolStr, 4, 5, 1, true, "<t>true</t>", {}},
        {"tcBoolStr falso", T::tcBoolStr, 4, 5, 0, false, "<t>false</t>", {}},
        {"ocorrências negativas", T::tcStr, 2, 3, -1, QStringLiteral("ABCDEF"), "", {}},
        {"somente validar",
         T::tcStr,
         1,
         3,
         1,
         QStringLiteral("ABCD"),
         "",
         {"B01|t||Tamanho maior que o máximo permitido [ABCD]"},
         [](TGeradorOpcoes& o) { o.SomenteValidar = true; }},
    };
    // Dates have an empty value too: 1899-12-30, day zero of the OLE date count, and an invalid
    // QDateTime are both treated as missing, and so is midnight for tcHor. A false boolean is not
    // empty and is written even when optional.
    for (const CasoCampo& c : casos) {
        Gerador g;
        // Calling an empty std::function would throw std::bad_function_call, hence the test.
        if (c.opcoes) c.opcoes(g.Opcoes);
        // The ID and the tag are passed with spaces around them on purpose; both must come out
        // trimmed in the XML and in the alerts.
        g.wCampo(c.tipo, QStringLiteral(" B01 "), QStringLiteral(" t "), c.min, c.max, c.ocorrencias, c.valor);
        EXPECT_EQ(g.ArquivoFormatoXML, QString::fromUtf8(c.xml)) << c.nome;
        // Compares the whole list, so an extra alert fails as much as a missing one. An optional
        // empty tcEsp writes nothing and still alerts.
        EXPECT_EQ(g.ListaDeAlertas, c.alertas) << c.nome;
    }
}

// By default accents are removed, runs of spaces are folded and line breaks vanish without a
// separator, so "linha1" and "linha2" are joined. Characters that cannot be represented become a
// question mark.
TEST(TGerador, ConteudoFiltrado)
{
    const struct
    {
        const char* entrada;
        const char* saida;
        std::function<void(TGeradorOpcoes&)> opcoes;
        // False writes the text as given, so a bare ampersand reaches the XML unescaped; the
        // caller then has to pass content that is already escaped.
        bool parse;
    } casos[] = {
        {"A & <b> \"c\" 'd'", "A &amp; &lt;b&gt; &quot;c&quot; &#39;d&#39;", {}, true},
        {"Ação  Ótima   já", "Acao Otima ja", {}, true},
        {"Ação  Ótima", "Ação  Ótima",
         [](TGeradorOpcoes& o) {
             // Both options are turned off in this row, because either one alone would still
             // change the input.
             o.RetirarAcentos = false;
             o.RetirarEspacos = false;
         },
         true},
        {"linha1\r\nlinha2\rlinha3\nfim", "linha1linha2linha3fim", {}, true},
        {"linha1\r\nlinha2", "linha1;linha2", [](TGeradorOpcoes& o) { o.QuebraLinha = QStringLiteral(";"); }, true},
        {"linha1\r\nlinha2", "linha1\nlinha2", [](TGeradorOpcoes& o) { o.QuebraLinha = QStringLiteral("\n"); }, true},
        {"preço ✓ 中", "preco ? ?", {}, true},
        {"a & b", "a & b", {}, false},
    };
    for (const auto& c : casos) {
        Gerador g;
        if (c.opcoes) c.opcoes(g.Opcoes);
        // The empty QString is the description, passed only to reach the parse argument after it.
        g.wCampo(T::tcStr, QStringLiteral("X"), QStringLiteral("x"), 0, 100, 1, QString::fromUtf8(c.entrada), QString(),
                 c.parse);
        EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<x>") + QString::fromUtf8(c.saida) + QStringLiteral("</x>"))
            << c.entrada;
    }
}

TEST(TGerador, AtributoEPrefixo)
{
    Gerador g;
    // The prefix is put before the tag in the XML and in the TAG part of the alert, but the ID
    // stays as it was.
    g.Prefixo = QStringLiteral("ns:");
    // The attribute text has spaces around it and must end up with exactly one space before it and
    // none after.
    g.wCampo(T::tcStr, QStringLiteral("X"), QStringLiteral("x"), 0, 10, 1, QStringLiteral("v"), QString(), true,
             QStringLiteral(" a=\"1\" "));
    // An empty required field with an attribute keeps the attribute in its short form and raises
    // the alert with the given description.
    g.wCampo(T::tcStr, QStringLiteral("Y"), QStringLiteral("y"), 1, 10, 1, QString(), QStringLiteral("desc"), true,
             QStringLiteral("b=\"2\""));
    EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<ns:x a=\"1\">v</ns:x><ns:y b=\"2\"/>"));
    EXPECT_EQ(g.ListaDeAlertas, QStringList{QStringLiteral("Y|ns:y|desc|Nenhum valor informado")});
}

// The path is a stack of open groups, each kept with its attributes. An alert takes the path as it
// stands when the alert is raised.
TEST(TGerador, AlertaNoFormatoPadraoComCaminhoDosGrupos)
{
    TGerador g;
    g.wGrupo(QStringLiteral("CFe"));
    g.wGrupo(QStringLiteral("infCFe versaoDadosEnt=\"0.08\""), QStringLiteral("A01"));
    g.wGrupo(QStringLiteral("det nItem=\"1\""), QStringLiteral("H01"));
    g.wGrupo(QStringLiteral("prod"), QStringLiteral("I01"));
    // Raised while prod is still open; closing the groups afterwards must not alter the text
    // already stored.
    g.wCampo(T::tcStr, QStringLiteral("I04"), QStringLiteral("xProd"), 1, 120, 1, QString(),
             QStringLiteral(" Descrição "));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<CFe><infCFe versaoDadosEnt=\"0.08\"><det nItem=\"1\"><prod>"));
    g.wGrupo(QStringLiteral("/prod"));
    // Left open on purpose, so that closing det has to remove more than the last group.
    g.wGrupo(QStringLiteral("imposto"));
    g.wGrupo(QStringLiteral("/det")); // cuts everything from the item group on
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<CFe><infCFe versaoDadosEnt=\"0.08\">"));
    g.wGrupo(QStringLiteral("emit/")); // self-closing: never on the path
    // Closing infCFe finds its entry by name although the path holds it with an attribute.
    g.wGrupo(QStringLiteral("/infCFe"));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<CFe>"));
    // Names between bars are kept off the path. The comparison uses only the name, so Signature is
    // skipped even though it carries an xmlns attribute.
    g.IgnorarTagNivel = QStringLiteral("|Signature|");
    g.wGrupo(QStringLiteral("Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\""));
    EXPECT_EQ(g.TagNivel(), QStringLiteral("<CFe>"));
    g.wAlerta(QStringLiteral("Z"), QStringLiteral("z"), TDescricaoCampo(QString()),
              TMensagemAlerta(QStringLiteral("   "))); // blank: ignored

    // Stops the test here if the list is empty, because at(0) would be out of range. It also
    // confirms that the blank alert was not added.
    ASSERT_EQ(g.ListaDeAlertas.size(), 1);
    EXPECT_EQ(
        g.ListaDeAlertas.at(0),
        QStringLiteral("TAG:<CFe><infCFe versaoDadosEnt=\"0.08\"><det nItem=\"1\"><prod> ID:I04/xProd(Descrição) - "
                       "Nenhum valor informado."));
}

TEST(TGerador, Identacao)
{
    TGerador g;
    g.Opcoes.IdentarXML = true;
    g.Opcoes.TamanhoIdentacao = 2;
    // The false keeps the XML declaration from raising the indentation level, so the root element
    // still starts in the first column.
    g.wGrupo(QStringLiteral("?xml version=\"1.0\" encoding=\"UTF-8\"?"), QString(), false);
    g.wGrupo(QStringLiteral("a"));
    g.wGrupo(QStringLiteral("b"));
    g.wCampo(T::tcStr, QStringLiteral("1"), QStringLiteral("c"), 0, 5, 1, QStringLiteral("x"));
    g.wCampo(T::tcStr, QStringLiteral("2"), QStringLiteral("d"), 0, 5, 1, QString(), QString(), true,
             QStringLiteral("k=\"v\""));
    // A self-closing group takes the current indentation and leaves the level alone.
    g.wGrupo(QStringLiteral("e/"));
    // The level drops before the closing tag is written, which puts /b at two spaces, under its
    // opening tag, rather than at four.
    g.wGrupo(QStringLiteral("/b"));
    g.wGrupo(QStringLiteral("/a"));
    EXPECT_EQ(g.ArquivoFormatoXML, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                                  "<a>\r\n"
                                                  "  <b>\r\n"
                                                  "    <c>x</c>\r\n"
                                                  "    <d k=\"v\"/>\r\n"
                                                  "    <e/>\r\n"
                                                  "  </b>\r\n"
                                                  "</a>\r\n"));
    // Balanced groups bring the level back to zero; a document that continued from another level
    // would be shifted.
    EXPECT_EQ(g.NivelIdentacao(), 0);
}

// Punctuation is removed and letters become upper case before the tag is chosen. By the rows here,
// 11 characters or fewer, as in 12345, give CPF, while 12, 14 or none give CNPJ.
TEST(TGerador, DocumentoCNPJCPF)
{
    const struct
    {
        const char* entrada;
        // Matters only for an empty document: false writes nothing at all.
        bool obrigatorio;
        // Pads to the full length, 14 for CNPJ or 11 for CPF, before validation: 123456000149
        // becomes 00123456000149 and passes. An empty required document becomes fourteen zeros and
        // alerts; without padding it is an empty tag and no alert.
        bool zeros;
        const char* xml;
        QStringList alertas;
    } casos[] = {
        {"529.982.247-25", true, true, "<CPF>52998224725</CPF>", {}},
        {"11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
        {"12.abc.345/01de-35", true, true, "<CNPJ>12ABC34501DE35</CNPJ>", {}},
        {"", true, true, "<CNPJ>00000000000000</CNPJ>", {"C02|CNPJ|CNPJ|Conteúdo inválido"}},
        {"", false, true, "", {}},
        {"", true, false, "<CNPJ/>", {}},
        {"123456000149", true, true, "<CNPJ>00123456000149</CNPJ>", {}},
        {"123456000149",
         true,
         false,
         "<CNPJ>123456000149</CNPJ>",
         {"C02|CNPJ|CNPJ|Conteúdo inválido", "C02-C03|CNPJ-CPF|CNPJ/CPF|Conteúdo inválido"}},
        {"52998224724", true, true, "<CPF>52998224724</CPF>", {"C03|CPF|CPF|Conteúdo inválido"}},
        {"2998224725", true, true, "<CPF>02998224725</CPF>", {"C03|CPF|CPF|Conteúdo inválido"}},
        {"12345",
         false,
         false,
         "<CPF>12345</CPF>",
         {"C03|CPF|CPF|Conteúdo inválido", "C02-C03|CNPJ-CPF|CNPJ/CPF|Conteúdo inválido"}},
    };
    for (const auto& c : casos) {
        Gerador g;
        g.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C03"), QString::fromUtf8(c.entrada), c.obrigatorio,
                        c.zeros);
        EXPECT_EQ(g.ArquivoFormatoXML, QString::fromUtf8(c.xml)) << c.entrada << " " << c.obrigatorio << c.zeros;
        // A wrong check digit gives one alert under the tag's own ID. A wrong length adds a second
        // one under the combined ID C02-C03, as for 12345 without padding.
        EXPECT_EQ(g.ListaDeAlertas, c.alertas) << c.entrada << " " << c.obrigatorio << c.zeros;
    }
}

// Here the caller chooses the tag, so the length does not decide between CNPJ and CPF.
TEST(TGerador, CNPJECPFPorPais)
{
    const struct
    {
        bool cnpj;
        const char* entrada;
        // With 1058 the document is written and validated. With the other codes in the table the
        // tag is written empty and without an alert, even though the number passed is a valid one.
        int pais;
        const char* xml;
        QStringList alertas;
    } casos[] = {
        {true, "11.222.333/0001-81", 1058, "<CNPJ>11222333000181</CNPJ>", {}},
        {true, "12ABC34501DE35", 1058, "<CNPJ>12ABC34501DE35</CNPJ>", {}},
        {true, "11222333000182", 1058, "<CNPJ>11222333000182</CNPJ>", {"E02|CNPJ|CNPJ(MF)|Conteúdo inválido"}},
        {true, "11222333000181", 1600, "<CNPJ/>", {}},
        {false, "529.982.247-25", 1058, "<CPF>52998224725</CPF>", {}},
        {false, "52998224725", 2496, "<CPF/>", {}},
        {false,
         "5299822472",
         1058,
         "<CPF>5299822472</CPF>",
         {"E02|CPF|CPF|Tamanho menor que o mínimo permitido [5299822472]", "E02|CPF|CPF|Conteúdo inválido"}},
    };
    for (const auto& c : casos) {
        Gerador g;
        if (c.cnpj)
            g.wCampoCNPJ(QStringLiteral("E02"), QString::fromUtf8(c.entrada), c.pais, true);
        else
            g.wCampoCPF(QStringLiteral("E02"), QString::fromUtf8(c.entrada), c.pais, true);
        EXPECT_EQ(g.ArquivoFormatoXML, QString::fromUtf8(c.xml)) << c.entrada;
        // Nothing is padded here: the ten-digit CPF is written as it is and gives two alerts,
        // first for the length and then for the content.
        EXPECT_EQ(g.ListaDeAlertas, c.alertas) << c.entrada;
    }
}

TEST(TGerador, RenderizacaoTXT)
{
    Gerador g;
    EXPECT_TRUE(g.ArquivoFormatoTXT.isEmpty());
    g.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    g.wCampo(T::tcStr, QStringLiteral("C02"), QStringLiteral("CNPJ"), 0, 14, 1, QStringLiteral("11222333000181"));
    g.wGrupo(QStringLiteral("/emit"));
    EXPECT_TRUE(g.ArquivoFormatoTXT.isEmpty()) << "no layout: nothing rendered";

    // The character that marks, in the layout, where the value of the field named before it goes.
    const QChar t(0x00A8);
    Gerador h;
    // Each layout line starts with the ID of the group that it renders, so wGrupo with ID C01
    // selects the first line. Field names match tags without regard to case: XNOME receives the
    // value of xName.
    h.LayoutArquivoTXT = {QStringLiteral("<C01>C|CNPJ%1|XNOME%1|IE%1|").arg(t),
                          QStringLiteral("<D01>Dest|CPF%1|").arg(t)};
    h.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    h.wCampo(T::tcStr, QStringLiteral("C02"), QStringLiteral("CNPJ"), 0, 14, 1, QStringLiteral("11222333000181"));
    h.wCampo(T::tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 0, 60, 1, QStringLiteral("Loja"));
    h.wGrupo(QStringLiteral("/emit"));
    h.wGrupo(QStringLiteral("dest"), QStringLiteral("D01")); // a group left without values
    h.wGrupo(QStringLiteral("/dest"));
    // Called after the groups are closed. In the final text IE, which was never written, leaves an
    // empty slot between two bars, and the line for D01 is absent because no field filled it.
    h.gtAjustarRegistros(QStringLiteral("1"));
    EXPECT_EQ(h.ArquivoFormatoTXT, QStringLiteral("C|11222333000181|Loja||"));
}

TEST(TGerador, SalvarArquivo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Reads raw bytes, without text mode, so that the encoding and the CRLF at the end are both
    // visible. EXPECT is used because ASSERT cannot return from a lambda that yields a value.
    auto ler = [](const QString& p) {
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    TGerador g;
    // The encoding declared in the XML decides the bytes written: the ç becomes C3 A7 under UTF-8
    // and the single byte E7 under windows-1252 below. Saving also appends a CRLF that the string
    // does not have.
    g.ArquivoFormatoXML = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç</a>");
    EXPECT_TRUE(g.SalvarArquivo(dir.filePath("u.xml")));
    EXPECT_EQ(ler(dir.filePath("u.xml")), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xc3\xa7</a>\r\n"));

    g.ArquivoFormatoXML = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>ç</a>");
    EXPECT_TRUE(g.SalvarArquivo(dir.filePath("w.xml")));
    EXPECT_EQ(ler(dir.filePath("w.xml")),
              QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xe7</a>\r\n"));

    // Text output has no declaration to follow and is written with one byte per character here, so
    // ç is E7.
    g.ArquivoFormatoTXT = QStringLiteral("C|ç");
    EXPECT_TRUE(g.SalvarArquivo(dir.filePath("t.txt"), TpcnFormatoGravacao::fgTXT));
    EXPECT_EQ(ler(dir.filePath("t.txt")), QByteArray("C|\xe7\r\n"));

    // A missing directory is not created, and the failure arrives as an exception, not as a false
    // result.
    EXPECT_THROW(g.SalvarArquivo(dir.filePath("nao/existe/x.xml")), EFiscException);
}
