/*
 * Checks the field validators, XML helpers and hash of FiscDFeUtil, mostly against literal inputs
 * and results. The tests share no state and can run in any order. Validators that judge a year
 * receive the reference date as an argument, so the outcomes don't change with the clock. The hash
 * test instead takes its expected value from a shell pipeline, so it needs /bin/sh, openssl and
 * base64 on the machine.
 */
#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/engine/FiscDFeException.h"

#include "tests/support/TestPaths.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace FiscDFeUtil;

TEST(FiscDFeUtil, AnoMes)
{
    // Two year digits, then the month: 12 is the last one accepted, 13 and 00 lie just outside,
    // and the last two inputs fail on length and on a letter.
    EXPECT_TRUE(ValidarAAMM("2512"));
    EXPECT_FALSE(ValidarAAMM("2513"));
    EXPECT_FALSE(ValidarAAMM("2500"));
    EXPECT_FALSE(ValidarAAMM("251"));
    EXPECT_FALSE(ValidarAAMM("25a1"));
}

TEST(FiscDFeUtil, ValidadoresDeCampos)
{
    const QDate hoje(2025, 6, 1);
    EXPECT_TRUE(ValidaRE("", hoje));
    // Accepted although it ends in 000, the sequence refused further down for a number with a
    // year.
    EXPECT_TRUE(ValidaRE("000000000000", hoje));
    EXPECT_TRUE(ValidaRE("251234567001", hoje));
    EXPECT_TRUE(ValidaRE("241234567999", hoje));
    EXPECT_FALSE(ValidaRE("231234567001", hoje)); // two years away
    EXPECT_FALSE(ValidaRE("251234567000", hoje)); // sequence 000
    EXPECT_FALSE(ValidaRE("25123456700", hoje));
    // 99 has to be read as 1999, one year before the date; a plain 99 - 0 would put it out of
    // reach.
    EXPECT_TRUE(ValidaRE("991234567001", QDate(2000, 1, 1))); // across the century

    // Drawback: 2023 + 123456 -> digit of "23123456" with weights 2..9 from the right.
    // 6*2+5*3+4*4+3*5+2*6+1*7+3*8+2*9 = 119, 119 mod 11 = 9, 11-9 = 2.
    EXPECT_TRUE(ValidaDrawback("231234562", hoje));
    // Year 23 is two away from the date and still passes, a distance ValidaRE refuses.
    EXPECT_TRUE(ValidaDrawback("00231234562", hoje)); // 11 digits: last nine count
    EXPECT_FALSE(ValidaDrawback("231234563", hoje));
    EXPECT_FALSE(ValidaDrawback("2312345", hoje));
    EXPECT_FALSE(ValidaDrawback("201234562", hoje)); // five years away

    // RECOPI: digit 19 = sum(d_i * i, i=1..18) mod 11, digit 20 likewise over 19 digits.
    // 201001010000000001: 2*1+1*3+1*6+1*8+1*18 = 37 -> 4; then +4*19 = 113 -> 3.
    EXPECT_TRUE(ValidaRECOPI("20100101000000000143"));
    // Digit 19 is right here, so the refusal comes from digit 20 alone.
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

    // Numbers are trimmed and zero-filled to three digits; text that is not a number, or a false
    // flag, leaves the value as it came.
    EXPECT_EQ(ExecutarAjusteTagNro(true, "5"), "005");
    EXPECT_EQ(ExecutarAjusteTagNro(true, " 12 "), "012");
    EXPECT_EQ(ExecutarAjusteTagNro(true, "S/N"), "S/N");
    EXPECT_EQ(ExecutarAjusteTagNro(true, "123"), "123");
    EXPECT_EQ(ExecutarAjusteTagNro(false, "5"), "5");
}

TEST(FiscDFeUtil, ObterDFeXML)
{
    const QString ns = "http://www.portalfiscal.inf.br/nfe";
    const QString proc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"" + ns +
                         "\"><NFe xmlns=\"" + ns +
                         "\"><infNFe Id=\"NFe1\"><a>1</a></infNFe></NFe>"
                         "<protNFe versao=\"4.00\"><x/></protNFe></nfeProc>";
    // The XML declaration of the whole document is carried over to the extracted group, and an
    // xmlns already present is not repeated.
    EXPECT_EQ(ObterDFeXML(proc, "NFe", ns), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"" + ns +
                                                "\"><infNFe Id=\"NFe1\"><a>1</a></infNFe></NFe>");
    // Without its own declaration first: any prefix, any case; the namespace is declared
    // and the element keeps its plain attributes (an answer read without its version
    // would be unreadable).
    struct
    {
        const char* xml;
        // The result is spelled as asked for here: protnfe comes out in lower case though the
        // source has protNFe.
        const char* grupo;
        // Prefixed attributes go and spacing around the equals sign is closed up, but the quotes
        // stay: in the retEvento case p:x disappears and Id keeps its single quotes.
        const char* esperado;
    } casos[] = {
        {"<soap:Body><ns1:protNFe versao=\"4.00\"><x>2</x></ns1:protNFe></soap:Body>", "protnfe",
         "<protnfe xmlns=\"NS\" versao=\"4.00\"><x>2</x></protnfe>"},
        {"<nfeResultMsg><retConsStatServ versao=\"4.00\" xmlns=\"NS\"><cStat>107</cStat></retConsStatServ>"
         "</nfeResultMsg>",
         "retConsStatServ", "<retConsStatServ xmlns=\"NS\" versao=\"4.00\"><cStat>107</cStat></retConsStatServ>"},
        {"<a xmlns:p=\"urn:p\"><p:retEvento xmlns:p=\"urn:p\" p:x='1' Id='ID1' versao = \"1.00\"><b/></p:retEvento></a>",
         "retEvento", "<retEvento xmlns=\"NS\" Id='ID1' versao=\"1.00\"><b/></retEvento>"},
        {"<a><infProt><c/></infProt></a>", "infProt", "<infProt xmlns=\"NS\"><c/></infProt>"},
    };
    for (const auto& c : casos) EXPECT_EQ(ObterDFeXML(c.xml, c.grupo, "NS"), c.esperado) << c.xml;
    EXPECT_EQ(ObterDFeXML(proc, "retEvento", ns), QString());
    EXPECT_TRUE(XmlEstaAssinado("<a><Signature xmlns=\"x\"/></a>"));
    EXPECT_FALSE(XmlEstaAssinado("<a/>"));
}

TEST(FiscDFeUtil, HashCSRTIgualAoOpenSSL)
{
    const QString csrt = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
    const QString chave = "41180678393592000146558900000006041028190697";
    QProcess p;
    // With -binary the 20 raw digest bytes reach base64, not their hexadecimal text.
    p.start("/bin/sh", {"-c", "openssl dgst -sha1 -binary | base64"});
    ASSERT_TRUE(p.waitForStarted());
    p.write((csrt + chave).toUtf8());
    // End of input: without it openssl would keep waiting and the process would not finish.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString esperado = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    // 20 bytes make seven base64 groups of four, the last padded with one "=". The size also
    // exposes a failed openssl, since the pipeline's exit status is that of base64.
    ASSERT_EQ(esperado.size(), 28);
    EXPECT_EQ(CalcularHashCSRT(csrt, chave), esperado);
    EXPECT_TRUE(CalcularHashCSRT(csrt, chave).endsWith('='));
}
