/*
 * Exercises the field methods of the writer base one value at a time, without a real document kind
 * around them. A test calls AddNode or one of its relatives on a TWriterTeste, render turns the
 * returned node into text, and the writer's alert list is compared with lines made by alerta.
 * Formatting and checking are separate results: a field can be written and still raise alerts, so
 * the two are checked side by side. The list keeps growing until it is cleared, so tests that
 * reuse a writer depend on the order of their calls.
 */
#include "common/base/Currency.h"
#include "fiscal/engine/FiscXmlWriter.h"

#include <gtest/gtest.h>

using T = TFiscTipoCampo;

namespace {

// Makes the abstract base usable: GerarXml is a stub that the tests don't call, and the options
// are the plain base ones.
class TWriterTeste : public TFiscXmlWriter
{
public:
    bool GerarXml() override { return true; }

protected:
    std::unique_ptr<TFiscXmlWriterOptions> CreateOptions() override
    {
        return std::make_unique<TFiscXmlWriterOptions>();
    }
};

// The written element as the writer's document serialises it; "-" when nothing was written.
QString render(TWriterTeste& w, std::unique_ptr<TFiscXmlNode> node)
{
    // Null is how AddNode reports that no element was written, for example for an optional empty
    // field. The dash keeps this apart from an empty element.
    if (!node) return QStringLiteral("-");
    // Replaces the root left by an earlier call, so one writer can render many nodes in turn. The
    // alerts are not touched here.
    w.Document().SetRoot(std::move(node));
    return QString::fromUtf8(w.Document().Xml()).trimmed();
}

// Builds an alert line in the default format: id B02, tag x, description "Descrição" and kNenhum
// give "ID:B02/x(Descrição) - Nenhum valor informado." after the tag part. The texts are filled in
// by a single arg call, so a percent sign inside one of them is not taken for a placeholder.
QString alerta(const char* id, const char* tag, const char* desc, const QString& msg)
{
    return QStringLiteral("TAG:<%2> ID:%1/%2(%3) - %4.")
        .arg(QLatin1String(id), QLatin1String(tag), QString::fromUtf8(desc), msg);
}

const QString kNenhum = QStringLiteral("Nenhum valor informado");
const QString kMaior = QStringLiteral("Tamanho maior que o máximo permitido");
const QString kMenor = QStringLiteral("Tamanho menor que o mínimo permitido");
const QString kInvalido = QStringLiteral("Conteúdo inválido");

struct AddNodeCase
{
    const char* nome;
    T tipo;
    // Sizes apply to the formatted text. For ocorrencias, 1 means mandatory, 0 means left out when
    // empty, and -1 writes nothing at all whatever the value.
    int min, max, ocorrencias;
    QVariant valor;
    const char* xml;       // "-" when no element is returned
    QStringList mensagens; // the %MSG% of each alert, in order
    bool suprimirDecimais = false;
    QChar decimal = QLatin1Char('.');
};

} // namespace

// Each field kind, the size and presence rules, the separator counted in decimal sizes,
// mandatory versus optional zeros, and the exact alert lines.
TEST(FiscXmlWriter, AddNodeFormatsChecksAndAlerts)
{
    // Decimal sizes leave out the separator: 1234567890123.45 has 15 digits and fits a maximum of
    // 15, while minimum 4 pads 1.5 to 01.50. The sign does count, so minimum 6 turns -1.5 into
    // -001.50. With decimals suppressed the separator takes up a place, so 1.50 exceeds 3.
    // Emptiness is judged before rounding: an optional 0.001 is written as 0.00, an optional 0 is
    // not. Dates may be serial day numbers counted from 1899-12-30, where 45413.5 is noon on
    // 2024-05-01 and day zero counts as empty.
    const AddNodeCase cases[] = {
        {"str obrigatorio vazio", T::tcStr, 2, 60, 1, QString(), "<x></x>", {kNenhum}},
        {"str opcional vazio", T::tcStr, 2, 60, 0, QString(), "-", {}},
        {"str obrigatorio vazio minimo 0", T::tcStr, 0, 60, 1, QString(), "<x></x>", {}},
        {"str uma letra nunca e curta", T::tcStr, 2, 60, 0, QStringLiteral("A"), "<x>A</x>", {}},
        {"str curta", T::tcStr, 3, 60, 1, QStringLiteral("AB"), "<x>AB</x>", {kMenor + " [AB]"}},
        {"str longa", T::tcStr, 1, 2, 1, QStringLiteral("ABC"), "<x>ABC</x>", {kMaior + " [ABC]"}},
        {"str aparada", T::tcStr, 1, 3, 1, QStringLiteral("  ABC  "), "<x>ABC</x>", {}},
        {"strorig nao aparada", T::tcStrOrig, 1, 10, 1, QStringLiteral(" AB"), "<x>AB</x>", {}},
        {"numstr com zeros", T::tcNumStr, 4, 4, 1, QStringLiteral("12"), "<x>0012</x>", {}},
        {"int com zeros", T::tcInt, 8, 8, 1, 123, "<x>00000123</x>", {}},
        {"int zero obrigatorio", T::tcInt, 1, 3, 1, 0, "<x>0</x>", {}},
        {"int zero opcional", T::tcInt, 1, 3, 0, 0, "-", {}},
        {"int invalido", T::tcInt, 1, 3, 1, QStringLiteral("12a"), "<x>0</x>", {}},
        {"int fora de 32 bits", T::tcInt, 1, 20, 1, QStringLiteral("123456789012345"), "<x>0</x>", {}},
        {"int64", T::tcInt64, 1, 20, 1, QStringLiteral("123456789012345"), "<x>123456789012345</x>", {}},
        {"int longo", T::tcInt, 1, 2, 1, 123, "<x>123</x>", {kMaior + " [123]"}},
        {"de2 zero obrigatorio", T::tcDe2, 1, 15, 1, 0.0, "<x>0.00</x>", {}},
        {"de2 zero opcional", T::tcDe2, 1, 15, 0, 0.0, "-", {}},
        {"de2 13 digitos cabem em 15",
         T::tcDe2,
         1,
         15,
         1,
         QVariant::fromValue(Currency::parse("1234567890123.45").value()),
         "<x>1234567890123.45</x>",
         {}},
        {"de2 14 digitos nao cabem",
         T::tcDe2,
         1,
         15,
         1,
         QStringLiteral("12345678901234"),
         "<x>12345678901234.00</x>",
         {kMaior + " [12345678901234]"}},
        {"de2 arredonda longe do zero", T::tcDe2, 1, 15, 1, 2.675, "<x>2.68</x>", {}},
        {"de2 arredonda 1.005", T::tcDe2, 1, 15, 1, 1.005, "<x>1.01</x>", {}},
        {"de2 negativo a zero", T::tcDe2, 1, 15, 1, -0.001, "<x>0.00</x>", {}},
        {"de2 pequeno nao e vazio", T::tcDe2, 1, 15, 0, 0.001, "<x>0.00</x>", {}},
        {"de4 de Currency", T::tcDe4, 1, 15, 1, QVariant::fromValue(Currency::fromRaw(15)), "<x>0.0015</x>", {}},
        {"de10 de Currency",
         T::tcDe10,
         1,
         15,
         1,
         QVariant::fromValue(Currency::fromRaw(12345)),
         "<x>1.2345000000</x>",
         {}},
        {"de8 de texto", T::tcDe8, 1, 15, 1, QStringLiteral("0,123456789"), "<x>0.12345679</x>", {}},
        {"de2 carry", T::tcDe2, 1, 15, 1, 9.999, "<x>10.00</x>", {}},
        {"de2 texto invalido obrigatorio", T::tcDe2, 1, 15, 1, QStringLiteral("abc"), "<x>0.00</x>", {}},
        {"de2 texto invalido opcional", T::tcDe2, 1, 15, 0, QStringLiteral("abc"), "-", {}},
        {"de2 minimo conta o separador", T::tcDe2, 4, 15, 1, 1.5, "<x>01.50</x>", {}},
        {"de2 negativo com zeros depois do sinal", T::tcDe2, 6, 15, 1, -1.5, "<x>-001.50</x>", {}},
        {"int negativo com zeros depois do sinal", T::tcInt, 4, 4, 1, -12, "<x>-012</x>", {}},
        {"de2 virgula com zeros",
         T::tcDe2,
         5,
         15,
         1,
         QVariant::fromValue(Currency::fromRaw(-15000)),
         "<x>-01,50</x>",
         {},
         false,
         QLatin1Char(',')},
        {"de2 virgula", T::tcDe2, 1, 15, 1, 1.5, "<x>1,50</x>", {}, false, QLatin1Char(',')},
        {"de2 suprime decimais", T::tcDe2, 1, 15, 1, 5.0, "<x>5</x>", {}, true},
        {"de2 suprime so inteiros", T::tcDe2, 1, 15, 1, 5.5, "<x>5.50</x>", {}, true},
        {"de2 suprimido nao conta separador", T::tcDe2, 1, 3, 1, 1.5, "<x>1.50</x>", {kMaior + " [1.5]"}, true},
        {"dat", T::tcDat, 10, 10, 1, QDate(2024, 5, 1), "<x>2024-05-01</x>", {}},
        {"dat zero obrigatoria", T::tcDat, 10, 10, 1, QDate(1899, 12, 30), "<x></x>", {kNenhum}},
        {"dat nula obrigatoria", T::tcDat, 10, 10, 1, QDateTime(), "<x></x>", {kNenhum}},
        {"dat zero opcional", T::tcDat, 10, 10, 0, QDate(1899, 12, 30), "-", {}},
        {"dat de texto ISO", T::tcDat, 10, 10, 1, QStringLiteral("2024-05-01T10:00:00-03:00"), "<x>2024-05-01</x>", {}},
        {"datcfe", T::tcDatCFe, 8, 8, 1, QDate(2024, 5, 1), "<x>20240501</x>", {}},
        {"datvcto", T::tcDatVcto, 10, 10, 1, QDate(2024, 5, 1), "<x>01/05/2024</x>", {}},
        {"dathor",
         T::tcDatHor,
         19,
         19,
         1,
         QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)),
         "<x>2024-05-01T10:20:30</x>",
         {}},
        {"dathor de serial", T::tcDatHor, 19, 19, 1, 45413.5, "<x>2024-05-01T12:00:00</x>", {}},
        {"hor", T::tcHor, 8, 8, 1, QTime(10, 20, 30), "<x>10:20:30</x>", {}},
        {"hor meia-noite obrigatoria", T::tcHor, 8, 8, 1, QTime(0, 0), "<x></x>", {kNenhum}},
        {"horcfe", T::tcHorCFe, 6, 6, 1, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)), "<x>102030</x>", {}},
        {"esp digitos", T::tcEsp, 1, 10, 1, QStringLiteral("0123"), "<x>0123</x>", {}},
        {"esp invalido", T::tcEsp, 1, 10, 1, QStringLiteral("12a"), "<x>12a</x>", {kInvalido}},
        {"esp vazio", T::tcEsp, 1, 10, 1, QString(), "<x></x>", {kInvalido, kNenhum}},
        {"bool", T::tcBool, 4, 5, 1, true, "<x>true</x>", {}},
        {"bool falso", T::tcBool, 4, 5, 1, false, "<x>false</x>", {}},
        {"ocorrencia negativa", T::tcStr, 2, 2, -1, QStringLiteral("ABCDEF"), "-", {}},
        {"filtro",
         T::tcStr,
         1,
         60,
         1,
         QStringLiteral("Ação  com\r\nquebra & <tag>"),
         "<x>Acao com;quebra &amp; &lt;tag&gt;</x>",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        // A new writer for each case, so its alert list starts empty and the options of one case
        // don't reach the next.
        TWriterTeste w;
        // Options are read while the node is made, so they have to be set before AddNode.
        w.Opcoes().SuprimirDecimais = c.suprimirDecimais;
        w.Opcoes().DecimalChar = c.decimal;
        const QString xml = render(w, w.AddNode(c.tipo, QStringLiteral("B02"), QStringLiteral("x"), c.min, c.max,
                                                c.ocorrencias, c.valor, QStringLiteral("Descrição")));
        EXPECT_EQ(xml, QString::fromUtf8(c.xml));
        QStringList esperado;
        // The table holds just the message part of each alert; the rest of the line is the same
        // for all cases.
        for (const QString& m : c.mensagens) esperado << alerta("B02", "x", "Descrição", m);
        // Compares whole lists, so an extra alert or a different order fails too. An empty
        // mandatory tcEsp field, for instance, must report invalid content first and the missing
        // value second.
        EXPECT_EQ(w.ListaDeAlertas, esperado);

        // written straight under a parent, the same element and the same alerts
        TWriterTeste d;
        d.Opcoes().SuprimirDecimais = c.suprimirDecimais;
        d.Opcoes().DecimalChar = c.decimal;
        // AppendNode needs a parent that exists already, so the root goes in first; SetRoot takes
        // ownership and returns the pointer used as parent.
        TFiscXmlNode* r = d.Document().SetRoot(d.CreateElement(QStringLiteral("r")));
        const bool escrito = d.AppendNode(r, c.tipo, QStringLiteral("B02"), QStringLiteral("x"), c.min, c.max,
                                          c.ocorrencias, c.valor, QStringLiteral("Descrição"));
        // The return value has to tell whether an element was added, which is the same as AddNode
        // returning a node.
        EXPECT_EQ(escrito, xml != QLatin1String("-"));
        // When nothing was written the root stays empty, and it is expected as an opening and a
        // closing tag, not in the short form.
        EXPECT_EQ(QString::fromUtf8(d.Document().Xml()).trimmed(),
                  QStringLiteral("<r>") + (escrito ? xml : QString()) + QStringLiteral("</r>"));
        EXPECT_EQ(d.ListaDeAlertas, esperado);
    }
}

TEST(FiscXmlWriter, AddNodeOptionsAttributeAndPrefix)
{
    // One writer serves the whole test. The alert list is first compared after the SomenteValidar
    // calls, so the calls before them must not have raised any alert either.
    TWriterTeste w;
    // no filter: the text is kept as given (escaping is the document's work)
    EXPECT_EQ(render(w, w.AddNode(T::tcStr, "B03", "x", 1, 60, 1, QStringLiteral("Ação  dupla"), QString(), false)),
              QStringLiteral("<x>Ação  dupla</x>"));
    // Blanks around the id, the tag and both sides of the attribute's equals sign are dropped, and
    // the attribute value gets its quotes.
    EXPECT_EQ(render(w, w.AddNode(T::tcStr, " B03 ", " infNFe ", 1, 60, 1, QStringLiteral("v"), QString(), true,
                                  QStringLiteral(" versao = 4.00 "))),
              QStringLiteral("<infNFe versao=\"4.00\">v</infNFe>"));
    // CDATA content goes through as a CDATA section
    EXPECT_EQ(render(w, w.AddNode(T::tcStr, "ZX02", "qrCode", 1, 600, 1,
                                  QStringLiteral("<![CDATA[https://a?b=1&c=2]]>"), QString(), false)),
              QStringLiteral("<qrCode><![CDATA[https://a?b=1&c=2]]></qrCode>"));

    // The default prefix is put before the tag at writing time, so the caller still passes the
    // bare name. It is cleared again below because the writer is used further.
    w.PrefixoPadrao = QStringLiteral("nfse");
    EXPECT_EQ(render(w, w.AddNode(T::tcStr, "1", "Numero", 1, 15, 1, QStringLiteral("7"))),
              QStringLiteral("<nfse:Numero>7</nfse:Numero>"));
    w.PrefixoPadrao.clear();

    // In this mode no node is returned even for a value that could be written, but the size and
    // presence checks still add their alerts.
    w.Opcoes().SomenteValidar = true;
    EXPECT_EQ(w.AddNode(T::tcStr, "B04", "y", 1, 2, 1, QStringLiteral("ABC")), nullptr);
    EXPECT_EQ(w.AddNode(T::tcStr, "B05", "z", 1, 2, 1, QString()), nullptr);
    EXPECT_EQ(w.ListaDeAlertas,
              QStringList({alerta("B04", "y", "", kMaior + " [ABC]"), alerta("B05", "z", "", kNenhum)}));

    w.ListaDeAlertas.clear();
    // A message of blanks only adds no line, so a caller may pass on an empty result without
    // testing it.
    w.wAlerta("B06", "t", TMensagemAlerta(QStringLiteral("   ")), TDescricaoCampo(QStringLiteral("d")));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty());
    // Shows that a placeholder is replaced wherever it appears, here %TAG% twice, and that the
    // description is trimmed. The final full stop belongs to the default format, so it is missing
    // here.
    w.Opcoes().FormatoAlerta = QStringLiteral("%ID%|%TAG%|%TAG%|%DESCRICAO%|%MSG%");
    w.wAlerta("B06", "t", TMensagemAlerta(QStringLiteral("m")), TDescricaoCampo(QStringLiteral("  d  ")));
    EXPECT_EQ(w.ListaDeAlertas, QStringList({QStringLiteral("B06|t|t|d|m")}));

    // a value that is no date fails with the conversion error
    EXPECT_THROW(w.AddNode(T::tcDat, "B07", "d", 10, 10, 1, QStringLiteral("amanhã")), EConvertError);
    EXPECT_THROW(w.AddNode(T::tcDat, "B07", "d", 10, 10, 1, QVariant(QStringList{"x"})), EConvertError);
}

TEST(FiscXmlWriter, AddNodeCNPJCPF)
{
    struct Case
    {
        const char* nome;
        const char* numero;
        // zeros asks for padding on the left to the full length of the chosen element, 11 for CPF
        // and 14 for CNPJ.
        bool obrigatorio, zeros;
        const char* xml;
        QStringList alertas;
    };
    const QString cnpjInvalido = alerta("C02", "CNPJ", "CNPJ", kInvalido);
    const QString cpfInvalido = alerta("C03", "CPF", "CPF", kInvalido);
    // The size alert carries both ids and both tags, unlike the two alerts above, which name the
    // element that was chosen.
    const QString tamanho = alerta("C02-C03", "CNPJ-CPF", "CNPJ/CPF", kInvalido);
    // The length without punctuation picks the element: 11 characters or fewer give CPF, 12 give
    // CNPJ, and an empty number gives CNPJ. So "1234" becomes 00000001234 and "112223330001"
    // becomes 00112223330001. Padding repairs the length but not the check digits, so the invalid
    // alert remains; without padding the size alert follows it. An empty mandatory number without
    // padding raises none.
    const Case cases[] = {
        {"vazio obrigatorio", "", true, true, "<CNPJ>00000000000000</CNPJ>", {cnpjInvalido}},
        {"vazio opcional", "", false, true, "-", {}},
        {"vazio obrigatorio sem zeros", "", true, false, "<CNPJ></CNPJ>", {}},
        {"cpf formatado", "123.456.789-09", true, true, "<CPF>12345678909</CPF>", {}},
        {"cpf curto com zeros", "1234", true, true, "<CPF>00000001234</CPF>", {cpfInvalido}},
        {"cpf curto sem zeros", "1234", true, false, "<CPF>1234</CPF>", {cpfInvalido, tamanho}},
        {"cnpj formatado", "11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
        {"cnpj alfanumerico", "12.ABC.345/01DE-35", true, true, "<CNPJ>12ABC34501DE35</CNPJ>", {}},
        {"cnpj invalido", "11222333000182", false, true, "<CNPJ>11222333000182</CNPJ>", {cnpjInvalido}},
        {"12 caracteres com zeros", "112223330001", true, true, "<CNPJ>00112223330001</CNPJ>", {cnpjInvalido}},
        {"12 caracteres sem zeros", "112223330001", true, false, "<CNPJ>112223330001</CNPJ>", {cnpjInvalido, tamanho}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        // A fresh writer keeps the alerts of one number out of the next comparison.
        TWriterTeste w;
        EXPECT_EQ(render(w, w.AddNodeCNPJCPF("C02", "C03", QString::fromUtf8(c.numero), c.obrigatorio, c.zeros)),
                  QString::fromUtf8(c.xml));
        EXPECT_EQ(w.ListaDeAlertas, c.alertas);
    }
}

TEST(FiscXmlWriter, AddNodeCNPJ)
{
    TWriterTeste w;
    // The third argument decides whether the number is used: with 2496 the element comes out empty
    // and "123" raises no alert, while the calls with 1058 write and check it.
    EXPECT_EQ(render(w, w.AddNodeCNPJ("E02", QStringLiteral("123"), 2496, true)), QStringLiteral("<CNPJ></CNPJ>"));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty());
    // Punctuation is removed and lower-case letters are raised before the check, so this
    // alphanumeric number is accepted.
    EXPECT_EQ(render(w, w.AddNodeCNPJ("E02", QStringLiteral("12.abc.345/01de-35"), 1058, true)),
              QStringLiteral("<CNPJ>12ABC34501DE35</CNPJ>"));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty());
    // Only the last check digit differs from the valid 11222333000181. The number is written as
    // given and the problem is left to the alert.
    EXPECT_EQ(render(w, w.AddNodeCNPJ("E02", QStringLiteral("11222333000182"), 1058, true)),
              QStringLiteral("<CNPJ>11222333000182</CNPJ>"));
    EXPECT_EQ(w.ListaDeAlertas, QStringList({alerta("E02", "CNPJ", "CNPJ(MF)", kInvalido)}));
    // The next check expects an empty list, so the alert just compared has to go.
    w.ListaDeAlertas.clear();
    EXPECT_EQ(render(w, w.AddNodeCNPJ("E02", QString(), 1058, false)), QStringLiteral("-"));
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty());
    // 13 characters are not padded here, unlike in AddNodeCNPJCPF with zeros. The short length is
    // reported first and the failed check digits second.
    EXPECT_EQ(render(w, w.AddNodeCNPJ("E02", QStringLiteral("1122233300018"), 1058, true)),
              QStringLiteral("<CNPJ>1122233300018</CNPJ>"));
    EXPECT_EQ(w.ListaDeAlertas, QStringList({alerta("E02", "CNPJ", "CNPJ(MF)", kMenor + " [1122233300018]"),
                                             alerta("E02", "CNPJ", "CNPJ(MF)", kInvalido)}));
}

TEST(FiscXmlWriter, GerarSignatureMatchesTheRecordsText)
{
    TSignature s;
    s.URI = QStringLiteral("#NFe35");
    s.DigestValue = QStringLiteral("ZGln");
    s.SignatureValue = QStringLiteral("c2ln");
    s.X509Certificate = QStringLiteral("Y2Vy");

    TWriterTeste w;
    // The signature can be made in two ways, as nodes by the writer and as text by the record. The
    // text is parsed below so that both are compared in the same serialised form.
    w.Document().SetRoot(w.GerarSignature(s));
    TFiscXmlDocument fromText;
    fromText.LoadFromXml(s.GerarXML().toUtf8());
    EXPECT_EQ(w.Document().Root()->OuterXml(), fromText.Root()->OuterXml());

    TSignature back;
    // Reads the written nodes into a new record, which shows that LerSignature finds the four
    // values where GerarSignature puts them.
    FiscXmlBase::LerSignature(w.Document().Root(), back);
    EXPECT_EQ(back.URI, s.URI);
    EXPECT_EQ(back.DigestValue, s.DigestValue);
    EXPECT_EQ(back.SignatureValue, s.SignatureValue);
    EXPECT_EQ(back.X509Certificate, s.X509Certificate);
}
