#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/engine/FiscDFeException.h"

#include "tests/support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace FiscDFeUtil;

TEST(FiscDFeUtil, UFsECodigos)
{
    EXPECT_TRUE(ValidarUF("SP"));
    EXPECT_TRUE(ValidarUF("EX"));
    EXPECT_FALSE(ValidarUF("sp"));
    EXPECT_FALSE(ValidarUF("XX"));
    for (int c : {11, 35, 53, 90, 91})
        EXPECT_TRUE(ValidarCodigoUF(c)) << c;
    for (int c : {0, 10, 19, 99})
        EXPECT_FALSE(ValidarCodigoUF(c)) << c;
    EXPECT_TRUE(ValidarAAMM("2512"));
    EXPECT_FALSE(ValidarAAMM("2513"));
    EXPECT_FALSE(ValidarAAMM("2500"));
    EXPECT_FALSE(ValidarAAMM("251"));
    EXPECT_FALSE(ValidarAAMM("25a1"));
}

TEST(FiscDFeUtil, Municipios)
{
    struct { int codigo; bool valido; } casos[] = {
        {3550308, true},  // São Paulo
        {4314902, true},  // Porto Alegre
        {3550307, false}, // wrong check digit
        {9999999, true},  // abroad
        {2201919, true},  // check-digit exception, exactly as listed
        {2201918, false}, // same six digits, another last digit
        {9950308, false}, // no such state
        {3500000, false}, // 0000 in the middle
        {355030, false},  // six digits
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValidarMunicipio(c.codigo), c.valido) << c.codigo;
    EXPECT_EQ(CompletarCodigoMunicipio("355030"), "3550308");
    EXPECT_EQ(CompletarCodigoMunicipio("3550300"), "3550308");
    EXPECT_EQ(CompletarCodigoMunicipio("220191"), "2201919");
    EXPECT_EQ(CompletarCodigoMunicipio("9999999"), "9999999");
    EXPECT_EQ(CompletarCodigoMunicipio("35000"), "Codigo Invalido");
    EXPECT_EQ(CompletarCodigoMunicipio("990000"), "Codigo Invalido");
    EXPECT_EQ(CompletarCodigoMunicipio("350000"), "Codigo Invalido");
}

TEST(FiscDFeUtil, TabelaDeMunicipiosEmbutidaEPorPasta)
{
    QString uf;
    EXPECT_EQ(ObterNomeMunicipio(3550308, uf), QString::fromUtf8("São Paulo"));
    EXPECT_EQ(uf, "SP");
    EXPECT_EQ(ObterNomeMunicipio(9950308, uf), QString());
    EXPECT_EQ(uf, QString());
    EXPECT_EQ(ObterCodigoMunicipio(QString::fromUtf8("SAO PAULO"), "SP"), 3550308);
    EXPECT_EQ(ObterCodigoMunicipio(QString::fromUtf8("porto alegre"), "RS"), 4314902);
    // Not an exact search: a partial name finds the first city that contains it.
    EXPECT_EQ(ObterCodigoMunicipio(QString::fromUtf8("São Paulo"), "RS"), 4319307); // São Paulo das Missões
    EXPECT_EQ(ObterCodigoMunicipio("Cidade Inexistente", "RS"), 0);
    EXPECT_EQ(ObterCodigoMunicipio(QString(), "SP"), 0);

    // A table in a given folder takes precedence over the built-in one.
    QTemporaryDir dir;
    QFile f(dir.filePath("municipios.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("code,name,uf\n3550308,\"Cidade, Teste\",SP\n");
    f.close();
    EXPECT_EQ(ObterNomeMunicipio(3550308, uf, dir.path()), "Cidade, Teste");
    EXPECT_EQ(ObterNomeMunicipio(4314902, uf, dir.path()), QString());
}

TEST(FiscDFeUtil, PaisesEServicos)
{
    EXPECT_TRUE(ValidarCodigoPais(1058));  // Brazil
    EXPECT_TRUE(ValidarCodigoPais(132));   // in the table
    EXPECT_TRUE(ValidarCodigoPais(153));   // in the table, breaks the check digit
    EXPECT_FALSE(ValidarCodigoPais(1059));
    EXPECT_FALSE(ValidarCodigoPais(-1));
    EXPECT_FALSE(ValidarCodigoPais(10000));
    EXPECT_TRUE(ValidarCListServ(101));
    EXPECT_TRUE(ValidarCListServ(1401));
    EXPECT_TRUE(ValidarCListServ(4001));
    EXPECT_FALSE(ValidarCListServ(301));   // vetoed
    EXPECT_FALSE(ValidarCListServ(199));
    EXPECT_FALSE(ValidarCListServ(4101));
}

TEST(FiscDFeUtil, ValidadoresDeCampos)
{
    const QDate hoje(2025, 6, 1);
    EXPECT_TRUE(ValidaRE("", hoje));
    EXPECT_TRUE(ValidaRE("000000000000", hoje));
    EXPECT_TRUE(ValidaRE("251234567001", hoje));
    EXPECT_TRUE(ValidaRE("241234567999", hoje));
    EXPECT_FALSE(ValidaRE("231234567001", hoje)); // two years away
    EXPECT_FALSE(ValidaRE("251234567000", hoje)); // sequence 000
    EXPECT_FALSE(ValidaRE("25123456700", hoje));
    EXPECT_TRUE(ValidaRE("991234567001", QDate(2000, 1, 1))); // across the century

    // Drawback: 2023 + 123456 -> digit of "23123456" with weights 2..9 from the right.
    // 6*2+5*3+4*4+3*5+2*6+1*7+3*8+2*9 = 119, 119 mod 11 = 9, 11-9 = 2.
    EXPECT_TRUE(ValidaDrawback("231234562", hoje));
    EXPECT_TRUE(ValidaDrawback("00231234562", hoje)); // 11 digits: last nine count
    EXPECT_FALSE(ValidaDrawback("231234563", hoje));
    EXPECT_FALSE(ValidaDrawback("2312345", hoje));
    EXPECT_FALSE(ValidaDrawback("201234562", hoje)); // five years away

    // RECOPI: digit 19 = sum(d_i * i, i=1..18) mod 11, digit 20 likewise over 19 digits.
    // 201001010000000001: 2*1+1*3+1*6+1*8+1*18 = 37 -> 4; then +4*19 = 113 -> 3.
    EXPECT_TRUE(ValidaRECOPI("20100101000000000143"));
    EXPECT_FALSE(ValidaRECOPI("20100101000000000144"));
    EXPECT_FALSE(ValidaRECOPI("2010010100000000014"));

    EXPECT_TRUE(ValidaNVE("AB1234"));
    EXPECT_FALSE(ValidaNVE("A11234"));
    EXPECT_FALSE(ValidaNVE("AB123"));
    EXPECT_TRUE(ValidarNumeros("0123"));
    EXPECT_FALSE(ValidarNumeros("01 3"));
    EXPECT_FALSE(ValidarNumeros(""));
    EXPECT_TRUE(ValidarMod(1, 3.10));
    EXPECT_FALSE(ValidarMod(2, 3.10));
    EXPECT_TRUE(ValidarMod(2, 4.00));
    EXPECT_FALSE(ValidarMod(3, 4.00));

    // SUFRAMA: nine characters weighted 9..1; 11 - (S mod 11), 0 above 9, must equal the ninth.
    // Exactly one ninth digit completes a given eight-digit prefix.
    int validos = 0;
    for (int d = 0; d <= 9; ++d)
        validos += ValidarISUF(QStringLiteral("20000000%1").arg(d)) ? 1 : 0;
    EXPECT_EQ(validos, 1);
    EXPECT_FALSE(ValidarISUF("12345"));

    EXPECT_EQ(ExecutarAjusteTagNro(true, "5"), "005");
    EXPECT_EQ(ExecutarAjusteTagNro(true, " 12 "), "012");
    EXPECT_EQ(ExecutarAjusteTagNro(true, "S/N"), "S/N");
    EXPECT_EQ(ExecutarAjusteTagNro(true, "123"), "123");
    EXPECT_EQ(ExecutarAjusteTagNro(false, "5"), "5");
}

TEST(FiscDFeUtil, ObterDFeXML)
{
    const QString ns = "http://www.portalfiscal.inf.br/nfe";
    const QString proc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"" + ns
                         + "\"><NFe xmlns=\"" + ns + "\"><infNFe Id=\"NFe1\"><a>1</a></infNFe></NFe>"
                         "<protNFe versao=\"4.00\"><x/></protNFe></nfeProc>";
    EXPECT_EQ(ObterDFeXML(proc, "NFe", ns), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"" + ns
                                                + "\"><infNFe Id=\"NFe1\"><a>1</a></infNFe></NFe>");
    // Without its own declaration first: any prefix, any case; the namespace is declared
    // and the element keeps its plain attributes (an answer read without its version
    // would be unreadable).
    struct { const char* xml; const char* grupo; const char* esperado; } casos[] = {
        {"<soap:Body><ns1:protNFe versao=\"4.00\"><x>2</x></ns1:protNFe></soap:Body>", "protnfe",
         "<protnfe xmlns=\"NS\" versao=\"4.00\"><x>2</x></protnfe>"},
        {"<nfeResultMsg><retConsStatServ versao=\"4.00\" xmlns=\"NS\"><cStat>107</cStat></retConsStatServ>"
         "</nfeResultMsg>",
         "retConsStatServ", "<retConsStatServ xmlns=\"NS\" versao=\"4.00\"><cStat>107</cStat></retConsStatServ>"},
        {"<a xmlns:p=\"urn:p\"><p:retEvento xmlns:p=\"urn:p\" p:x='1' Id='ID1' versao = \"1.00\"><b/></p:retEvento></a>",
         "retEvento", "<retEvento xmlns=\"NS\" Id='ID1' versao=\"1.00\"><b/></retEvento>"},
        {"<a><infProt><c/></infProt></a>", "infProt", "<infProt xmlns=\"NS\"><c/></infProt>"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ObterDFeXML(c.xml, c.grupo, "NS"), c.esperado) << c.xml;
    EXPECT_EQ(ObterDFeXML(proc, "retEvento", ns), QString());
    EXPECT_TRUE(XmlEstaAssinado("<a><Signature xmlns=\"x\"/></a>"));
    EXPECT_FALSE(XmlEstaAssinado("<a/>"));
}

TEST(FiscDFeUtil, HashCSRTIgualAoOpenSSL)
{
    const QString csrt = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
    const QString chave = "41180678393592000146558900000006041028190697";
    QProcess p;
    p.start("/bin/sh", {"-c", "openssl dgst -sha1 -binary | base64"});
    ASSERT_TRUE(p.waitForStarted());
    p.write((csrt + chave).toUtf8());
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString esperado = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    ASSERT_EQ(esperado.size(), 28);
    EXPECT_EQ(CalcularHashCSRT(csrt, chave), esperado);
    EXPECT_TRUE(CalcularHashCSRT(csrt, chave).endsWith('='));
}
