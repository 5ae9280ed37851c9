/*
 * Signs the fixture documents once, then for each table row puts one value into a signed document
 * and asks the validation against the 4.00 schema for its verdict. The value goes in after
 * signing, so a changed one no longer matches the digest; the accepted rows rest on Validar
 * judging the schema and not the signature. Refused rows also check that the message names the
 * element, the value and the pattern.
 */
#include "fiscal/engine/DFeSSL.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "tests/fiscal/nfe/writer/NFeEscritaTestUtil.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

QString schemaNFe()
{
    return QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/nfe_v4.00.xsd");
}

// The signed documents of every fixture.
const QStringList& assinados()
{
    // The lambda runs at the first call and its result is kept, so the table rows share one round
    // of writing and signing.
    static const QStringList r = [] {
        // Lives until the lambda returns: the zones hold while the fixtures are written, and the
        // previous global setting is back before any validation runs.
        nfeescrita::FusoDasUFs fuso;
        auto ssl = testsupport::fachadaOpenSSL();
        ssl->SetSSLXmlSignLib(xsLibXml2);
        QStringList l;
        for (const auto& f : nfefixtures::Todas()) {
            auto nfe = nfefixtures::Criar(f.preencher);
            TNFeXmlWriter w(*nfe);
            w.GerarXml();
            l << ssl->Assinar(w.Xml(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        }
        return l;
    }();
    return r;
}

} // namespace

// Values the patterns of the NF-e refuse and libxml2 took as it compiles them (a count that is the
// sum of two allowed counts less one): the validation refuses them, quoting the pattern as the
// schema writes it; the allowed lengths still pass.
TEST(NFeSchemaPadroes, ValidarRefusesLengthsThePatternsDoNotAllow)
{
    // Ten digits, the building block of the overlong codes: d + d has 20 (8 + 13 - 1) and d with
    // nine more has 19 (8 + 12 - 1). The nine digits of the first NCM row are 2 + 8 - 1 in the
    // same way.
    const QString d = QStringLiteral("1234567890");
    struct Caso
    {
        QString elemento, valor;
        const char* padrao; // null: accepted
    } casos[] = {
        {QStringLiteral("NCM"), QStringLiteral("190590901"), "[0-9]{2}|[0-9]{8}"},
        {QStringLiteral("NCM"), QStringLiteral("00"), nullptr},
        {QStringLiteral("NCM"), QStringLiteral("96034010"), nullptr},
        {QStringLiteral("cEAN"), d + d, "SEM GTIN|[0-9]{0}|[0-9]{8}|[0-9]{12,14}"},
        {QStringLiteral("cEANTrib"), d + QStringLiteral("123456789"), "SEM GTIN|[0-9]{0}|[0-9]{8}|[0-9]{12,14}"},
        {QStringLiteral("cEAN"), QStringLiteral("7891234567895"), nullptr},
        {QStringLiteral("cEANTrib"), QStringLiteral("17891234567892"), nullptr},
        {QStringLiteral("cEAN"), QStringLiteral("78912345"), nullptr},
        {QStringLiteral("placa"), QStringLiteral("ABC1D2345"), "[A-Z]{2,3}[0-9]{4}|[A-Z]{3,4}[0-9]{3}|[A-Z0-9]{7}"},
        {QStringLiteral("placa"), QStringLiteral("ABC1234"), nullptr},
        {QStringLiteral("placa"), QStringLiteral("AB1234"), nullptr},
        {QStringLiteral("cCredPresumido"), QStringLiteral("SP000201123456789"), "[!-ÿ]{8}|[!-ÿ]{10}"},
        {QStringLiteral("cCredPresumido"), QStringLiteral("SP00020112"), nullptr},
    };
    auto ssl = testsupport::fachadaOpenSSL();
    ssl->SetSSLXmlSignLib(xsLibXml2);
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.elemento + QLatin1Char('=') + c.valor).toStdString());
        // The first document holding the element, with the value put in.
        const QRegularExpression re(QLatin1Char('<') + c.elemento + QStringLiteral(">[^<]*</") + c.elemento +
                                    QLatin1Char('>'));
        QString xml;
        for (const QString& a : assinados())
            if (const auto m = re.match(a); m.hasMatch()) {
                // A copy is edited, so the cached list stays as signed for the next rows.
                xml = a;
                // Replaces the first occurrence alone; further items of the same document keep
                // their own values.
                xml.replace(m.capturedStart(), m.capturedLength(),
                            QLatin1Char('<') + c.elemento + QLatin1Char('>') + c.valor + QStringLiteral("</") +
                                c.elemento + QLatin1Char('>'));
                break;
            }
        // Without this stop a row whose element left the fixtures would validate an empty text,
        // and a refusal would say nothing about the pattern.
        ASSERT_FALSE(xml.isEmpty()) << "no fixture holds the element";
        QString msg;
        const bool valido = ssl->Validar(xml, schemaNFe(), msg);
        EXPECT_EQ(valido, c.padrao == nullptr) << msg.toStdString();
        if (c.padrao) {
            // The three texts go into one arg call, which fills the places in a single pass, so a
            // percent sign inside a value could not be taken for a place. The pattern is read as
            // UTF-8 because one of them holds a letter outside ASCII.
            EXPECT_TRUE(msg.contains(
                QStringLiteral("Element '{http://www.portalfiscal.inf.br/nfe}%1': [facet 'pattern'] The value '%2' is "
                               "not accepted by the pattern '%3'.")
                    .arg(c.elemento, c.valor, QString::fromUtf8(c.padrao))))
                << msg.toStdString();
        }
    }
}
