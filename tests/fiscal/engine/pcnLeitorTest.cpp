/*
 * Feeds TLeitor short literal documents and compares what its extraction calls return. Text goes
 * into Arquivo, rExtrai cuts a group out of it and leaves it in Grupo, and rCampo reads fields
 * from that current group, so the order of calls inside a test matters: an rExtrai changes what
 * later reads see. Something absent comes back as an empty string, while refused arguments or
 * unreadable content raise EFiscException. The closing test reads back a document produced by
 * TGerador, so both sides must agree on formats and escaping.
 */
#include "fiscal/engine/pcnLeitor.h"
#include "fiscal/engine/FiscDFeException.h"
#include "fiscal/engine/pcnGerador.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using T = TFiscTipoCampo;

namespace {

// Item 2 carries the awkward cases: a named entity, decimal and hexadecimal references to the same
// letter (é), an attribute on vProd and a decimal comma. versao is in single quotes, the other
// attributes in double quotes.
const char* kDoc = "<NFe><infNFe Id=\"NFe35\" versao='4.00'>"
                   "<det nItem=\"1\"><prod><xProd>A</xProd><vProd>1.00</vProd></prod></det>"
                   "<det nItem=\"2\"><prod><xProd>B &amp; C &#233;&#xE9;</xProd>"
                   "<vProd moeda=\"BRL\">10,5</vProd></prod></det>"
                   "<total><vNF>11.50</vNF></total></infNFe></NFe>";

// Fills Grupo as well as Arquivo, so fields can be read at once without an rExtrai first.
TLeitor leitorDe(const char* xml)
{
    TLeitor l;
    l.Arquivo = QString::fromUtf8(xml);
    l.Grupo = l.Arquivo;
    return l;
}

} // namespace

TEST(TLeitor, GruposPorNivelEItem)
{
    TLeitor l = leitorDe(kDoc);
    EXPECT_EQ(l.rExtrai(1, "det", "", 2), QStringLiteral("<det nItem=\"2\"><prod><xProd>B &amp; C &#233;&#xE9;</xProd>"
                                                         "<vProd moeda=\"BRL\">10,5</vProd></prod></det>"));
    // The repeated call finds item 2 again although Grupo already holds only that det: level 1
    // does not search the current group.
    EXPECT_EQ(l.Grupo, l.rExtrai(1, "det", "", 2));
    // tcStr decodes entities; tcEsp, on the next line, returns the same content raw.
    EXPECT_EQ(l.rCampo(T::tcStr, "xProd").toString(), QStringLiteral("B & C éé"));
    EXPECT_EQ(l.rCampo(T::tcEsp, "xProd").toString(), QStringLiteral("B &amp; C &#233;&#xE9;"));
    EXPECT_DOUBLE_EQ(l.rCampo(T::tcDe2, "vProd").toDouble(), 10.5); // opening tag with attributes

    // Level 2 inside level 1.
    EXPECT_EQ(l.rExtrai(2, "prod"), QStringLiteral("<prod><xProd>B &amp; C &#233;&#xE9;</xProd>"
                                                   "<vProd moeda=\"BRL\">10,5</vProd></prod>"));
    // Spaces round the group name are ignored. The first 15 characters are exactly the opening
    // tag, enough to tell item 1 from item 2.
    EXPECT_EQ(l.rExtrai(1, " det ", "", 1).left(15), QStringLiteral("<det nItem=\"1\">"));
    EXPECT_EQ(l.rCampo(T::tcStr, "XPROD").toString(), QStringLiteral("A")); // tag names without case

    // Asking past the last occurrence also empties Grupo; the group extracted before is not kept.
    EXPECT_EQ(l.rExtrai(1, "det", "", 3), QString());
    EXPECT_EQ(l.Grupo, QString());
    EXPECT_EQ(l.rExtrai(1, "inexistente"), QString());
    // A missing tag is an ordinary empty result, but level 11 is refused with an exception.
    EXPECT_THROW(l.rExtrai(11, "det"), EFiscException);
}

TEST(TLeitor, ValoresPorTipo)
{
    struct Caso
    {
        T tipo;
        const char* conteudo;
        QVariant esperado;
    };
    const QDate d(2024, 3, 5);
    // What an empty tcDat reads as: day zero of Delphi's TDateTime.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    // Integers keep only their digits, so "-12a3" gives 123 without the sign, and a tcInt too
    // large for 32 bits gives 0 where tcInt64 holds it. In "1.234,56" the dot is a thousands mark,
    // while alone in "10.5" it is the decimal mark. tcDatHor keeps the clock time as written and
    // drops the -03:00 offset; missing seconds or a missing time count as zero.
    const Caso casos[] = {
        {T::tcStr, "  a &lt;b&gt; &quot;c&quot; &apos;d&apos; &#39;e&#39;  ", QStringLiteral("a <b> \"c\" 'd' 'e'")},
        {T::tcStr, "&naoexiste; & x", QStringLiteral("&naoexiste; & x")},
        {T::tcInt, "-12a3", 123},
        {T::tcInt, "", 0},
        {T::tcInt, "99999999999", 0},
        {T::tcInt64, "99999999999", 99999999999LL},
        {T::tcDe2, "10,5", 10.5},
        {T::tcDe2, "10.5", 10.5},
        {T::tcDe2, "1.234,56", 1234.56},
        {T::tcDe3, "abc", 0.0},
        {T::tcDe4, "", 0.0},
        {T::tcDat, "2024-03-05", QDateTime(d, QTime(0, 0))},
        {T::tcDat, "", zero},
        {T::tcDatCFe, "20240305", QDateTime(d, QTime(0, 0))},
        {T::tcDatVcto, "05/03/2024", QDateTime(d, QTime(0, 0))},
        {T::tcDatBol, "05032024", QDateTime(d, QTime(0, 0))},
        {T::tcDatHor, "2024-03-05T14:07:09-03:00", QDateTime(d, QTime(14, 7, 9))},
        {T::tcDatHor, "2024-03-05T14:07", QDateTime(d, QTime(14, 7, 0))},
        {T::tcDatHor, "2024-03-05", QDateTime(d, QTime(0, 0))},
        {T::tcDatHor, "05/03/2024 14:07:09", QDateTime(d, QTime(14, 7, 9))},
        {T::tcDatHor, "05/03/202414:07:09", QDateTime(d, QTime(14, 7, 9))},
        {T::tcDatHorCFe, "20240305140709", QDateTime(d, QTime(14, 7, 9))},
        {T::tcHor, "14:07:09", QTime(14, 7, 9)},
        {T::tcHorCFe, "140709", QTime(14, 7, 9)},
        {T::tcHor, "", QTime(0, 0)},
    };
    for (const Caso& c : casos) {
        // The temporary byte array lives until the end of this statement, long enough for leitorDe
        // to copy it into a QString.
        TLeitor l = leitorDe((QStringLiteral("<g><v>") + QString::fromUtf8(c.conteudo) + QStringLiteral("</v></g>"))
                                 .toUtf8()
                                 .constData());
        const QVariant v = l.rCampo(c.tipo, "v");
        if (c.esperado.metaType().id() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(v.toDouble(), c.esperado.toDouble()) << c.conteudo;
        else
            EXPECT_EQ(v, c.esperado) << int(c.tipo) << " " << c.conteudo;
    }
}

TEST(TLeitor, DecimaisImplicitos)
{
    TLeitor l = leitorDe("<g><a>1050</a><b>5</b><c>-1050</c></g>");
    // The digits are now an integer scaled by the type's decimals: 1050 as tcDe2 is 1050/100 =
    // 10.5, and 5 as tcDe3 is 5/1000 = 0.005. The sign survives, unlike with tcInt.
    l.FloatIsIntString = true;
    EXPECT_DOUBLE_EQ(l.rCampo(T::tcDe2, "a").toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(l.rCampo(T::tcDe3, "b").toDouble(), 0.005);
    EXPECT_DOUBLE_EQ(l.rCampo(T::tcDe2, "c").toDouble(), -10.5);
}

TEST(TLeitor, ErrosDeConteudo)
{
    TLeitor l = leitorDe("<g><ativo>true</ativo><d>2024-13-05</d><h>ab:cd:ef</h></g>");
    for (T tipo : {T::tcBool, T::tcStrOrig, T::tcNumStr, T::tcDatUSA, T::tcBoolStr}) {
        try {
            l.rCampo(tipo, "ativo");
            ADD_FAILURE() << int(tipo);
        } catch (const EFiscException& e) {
            // The message gives the tag in upper case although it was asked for as "ativo", and
            // ends with the offending content.
            EXPECT_EQ(e.Message(), QStringLiteral("Tag <ATIVO> com conteúdo inválido. true"));
        }
    }
    // Month 13 and letters in a time raise, whereas the table above shows empty dates and times
    // giving a zero value.
    EXPECT_THROW(l.rCampo(T::tcDat, "d"), EFiscException);
    EXPECT_THROW(l.rCampo(T::tcHor, "h"), EFiscException);
}

TEST(TLeitor, TagDeParadaEFaltas)
{
    TLeitor l = leitorDe("<g><b>2</b><c>x</c><a>1</a><semfim>9</g>");
    EXPECT_EQ(l.rCampo(T::tcStr, "a", "c").toString(), QString()); // stands after its stop tag
    EXPECT_EQ(l.rCampo(T::tcStr, "b", "c").toString(), QStringLiteral("2"));
    EXPECT_EQ(l.rCampo(T::tcStr, "a").toString(), QStringLiteral("1"));
    // An opening tag without its closing tag reads as empty, not as the rest of the text.
    EXPECT_EQ(l.rCampo(T::tcStr, "semfim").toString(), QString());
    EXPECT_EQ(l.rCampo(T::tcStr, "ausente").toString(), QString());
}

TEST(TLeitor, CNPJOuCPF)
{
    TLeitor l = leitorDe("<emit><CNPJ></CNPJ><CPF>52998224725</CPF></emit>");
    // An empty CNPJ tag does not count as found, so CPF is read; when both are filled, CNPJ wins.
    EXPECT_EQ(l.rCampoCNPJCPF(), QStringLiteral("52998224725"));
    l = leitorDe("<emit><CNPJ>11222333000181</CNPJ><CPF>52998224725</CPF></emit>");
    EXPECT_EQ(l.rCampoCNPJCPF(), QStringLiteral("11222333000181"));
}

TEST(TLeitor, Atributos)
{
    TLeitor l = leitorDe(kDoc);
    EXPECT_EQ(l.rAtributo("Id", "infNFe").toString(), QStringLiteral("NFe35"));
    EXPECT_EQ(l.rAtributo("versao=", "infNFe").toString(), QStringLiteral("4.00")); // single quotes
    // The tag argument may include attribute text, which here selects the second det; with no tag
    // at all the first nItem in the text is returned.
    EXPECT_EQ(l.rAtributo("nItem", "det nItem=\"2\"").toString(), QStringLiteral("2"));
    EXPECT_EQ(l.rAtributo("nItem").toString(), QStringLiteral("1"));
    EXPECT_EQ(l.rAtributo("", "det").toString(), QString());
    EXPECT_EQ(l.rAtributo("inexistente").toString(), QString());

    // nId ends in "Id" and comes first, so a plain substring search would return "errado". x has
    // no quotes and z never closes its quote; both read as empty.
    l = leitorDe("<a nId=\"errado\" Id=\"certo\" x=semaspas y=\"&amp;&lt;&#x41;\" z=\"aberto></a>");
    EXPECT_EQ(l.rAtributo("Id").toString(), QStringLiteral("certo"));
    EXPECT_EQ(l.rAtributo("x").toString(), QString());
    EXPECT_EQ(l.rAtributo("y").toString(), QStringLiteral("&<A"));
    EXPECT_EQ(l.rAtributo("z").toString(), QString());
}

TEST(TLeitor, GruposGuardados)
{
    TLeitor l = leitorDe(kDoc);
    l.GroupRestore();
    EXPECT_EQ(l.Grupo, l.Arquivo); // nothing stored: the whole document
    l.rExtrai(1, "total");
    l.GroupStore();
    l.rExtrai(1, "det");
    // false leaves the stored group in place, so the next GroupRestore still finds it. That one
    // consumes it, and the third falls back to the whole document.
    l.GroupRestore(false);
    EXPECT_EQ(l.Grupo, QStringLiteral("<total><vNF>11.50</vNF></total>"));
    l.Grupo.clear();
    l.GroupRestore();
    EXPECT_EQ(l.Grupo, QStringLiteral("<total><vNF>11.50</vNF></total>"));
    l.GroupRestore();
    EXPECT_EQ(l.Grupo, l.Arquivo);

    // Positions count from 1, with 0 for not found: the last "ab" starts at index 4, hence 5.
    EXPECT_EQ(TLeitor::PosLast("ab", "xabyab"), 5);
    EXPECT_EQ(TLeitor::PosLast("zz", "xabyab"), 0);
}

TEST(TLeitor, CarregarArquivo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Loading by path turns lone \n and \r into \r\n and ends the text with one, except for an
    // empty file. Bytes that are not valid UTF-8 are read as Windows-1252, where 0x80 is the euro
    // sign.
    const struct
    {
        QByteArray bytes;
        QString texto;
    } casos[] = {
        {QByteArray("<a>\xc3\xa7</a>\n<b/>"), QStringLiteral("<a>ç</a>\r\n<b/>\r\n")},   // UTF-8 without BOM
        {QByteArray("\xef\xbb\xbf<a>\xc3\xa7</a>\r\n"), QStringLiteral("<a>ç</a>\r\n")}, // UTF-8 with BOM
        {QByteArray("<a>\xe7\x80</a>\r<b/>"), QStringLiteral("<a>ç€</a>\r\n<b/>\r\n")},  // Windows-1252
        {QByteArray(), QString()},
    };
    int i = 0;
    for (const auto& c : casos) {
        const QString p = dir.filePath(QStringLiteral("f%1.xml").arg(i++));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        TLeitor l;
        EXPECT_TRUE(l.CarregarArquivo(p));
        // i was already advanced when the name was built, so a failure on f0.xml reports 1.
        EXPECT_EQ(l.Arquivo, c.texto) << i;
    }
    TLeitor l;
    EXPECT_THROW(l.CarregarArquivo(dir.filePath("nao-existe.xml")), EFiscException);

    QByteArray dados("<a>\xc3\xa7</a>");
    QBuffer buf(&dados);
    // The buffer is passed in unopened, and this overload adds no final line break.
    EXPECT_TRUE(l.CarregarArquivo(buf));
    EXPECT_EQ(l.Arquivo, QStringLiteral("<a>ç</a>"));
}

TEST(TLeitor, LeOQueOGeradorEscreveu)
{
    TGerador g;
    g.wGrupo(QStringLiteral("CFe"));
    g.wGrupo(QStringLiteral("infCFe versao=\"0.08\""));
    // The generator drops the accent and escapes & and <; the reader undoes only the escaping, so
    // "Pao" is expected back.
    g.wCampo(T::tcStr, "B01", "xNome", 1, 60, 1, QStringLiteral("Pão & Cia <Ltda>"));
    g.wCampo(T::tcDe2, "B02", "vCFe", 1, 15, 1, 1234.5);
    g.wCampo(T::tcDatHorCFe, "B03", "dhEmi", 14, 14, 1, QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7)));
    g.wCampo(T::tcInt, "B04", "nCFe", 6, 6, 1, 42);
    g.wCampoCNPJCPF("B05", "B06", "529.982.247-25");
    g.wGrupo(QStringLiteral("/infCFe"));
    g.wGrupo(QStringLiteral("/CFe"));
    // Checked before reading, so that a complaint from the generator is not mistaken for a reader
    // error.
    EXPECT_TRUE(g.ListaDeAlertas.isEmpty()) << g.ListaDeAlertas.join('\n').toStdString();

    TLeitor l;
    l.Arquivo = g.ArquivoFormatoXML;
    ASSERT_FALSE(l.rExtrai(1, "infCFe").isEmpty());
    EXPECT_EQ(l.rAtributo("versao", "infCFe").toString(), QStringLiteral("0.08"));
    EXPECT_EQ(l.rCampo(T::tcStr, "xNome").toString(), QStringLiteral("Pao & Cia <Ltda>"));
    EXPECT_DOUBLE_EQ(l.rCampo(T::tcDe2, "vCFe").toDouble(), 1234.5);
    EXPECT_EQ(l.rCampo(T::tcDatHorCFe, "dhEmi").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7)));
    EXPECT_EQ(l.rCampo(T::tcInt, "nCFe").toInt(), 42);
    EXPECT_EQ(l.rCampoCNPJCPF(), QStringLiteral("52998224725"));
}
