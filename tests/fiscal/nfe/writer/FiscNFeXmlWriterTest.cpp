#include "fiscal/engine/DFeSSL.h"
#include "fiscal/engine/FiscTimeZone.h"
#include "fiscal/nfe/writer/FiscNFeXmlWriter.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "tests/support/TestPaths.h"
#include "tests/support/fiscal/Xmlsec.h"
#include "tests/fiscal/nfe/writer/NFeEscritaTestUtil.h"
#include "tests/support/nfe/NFeFixtures.h"
#include <gtest/gtest.h>

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QString schemaNFe() { return QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/nfe_v4.00.xsd"); }

} // namespace

TEST(TNFeXmlWriter, FixturesAssinadasValidamNoSchema)
{
    nfeescrita::FusoDasUFs fuso;
    auto ssl = testsupport::fachadaOpenSSL();
    ssl->SetSSLXmlSignLib(xsLibXml2);
    for (const auto& f : nfefixtures::Todas()) {
        SCOPED_TRACE(f.nome);
        auto nfe = nfefixtures::Criar(f.preencher);
        TNFeXmlWriter w(*nfe);
        w.GerarXml();
        EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
        const QString assinado = ssl->Assinar(w.Xml(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        QString erro;
        EXPECT_TRUE(ssl->Validar(assinado, schemaNFe(), erro)) << erro.toStdString() << "\n" << assinado.toStdString();
        const auto x = testsupport::xmlsecVerifica(assinado, kNs + QStringLiteral(":infNFe"));
        EXPECT_TRUE(x.ok) << x.saida.toStdString();
    }
}
