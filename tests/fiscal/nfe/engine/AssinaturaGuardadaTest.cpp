// A stored signed document sent again keeps its signature only while it is still the signature of
// the document as it stands: read back unchanged it is kept (signing again would give the same
// text), and any change of the signed element, or another signing certificate, signs again.
#include "fiscal/nfe/engine/FiscNFe.h"
#include "tests/fiscal/nfe/engine/MotorTeste.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <gtest/gtest.h>

namespace {

QString documentoAssinado(nfemotor::Motor& m)
{
    m.nfe.NotasFiscais().Clear();
    NotaFiscal& n = m.nfe.NotasFiscais().Add();
    nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
    n.Assinar();
    return n.XMLAssinado();
}

TEST(AssinaturaGuardada, MantidaSoEnquantoODocumentoEOCertificadoSaoOsMesmos)
{
    nfemotor::Motor m;
    const QString xml = documentoAssinado(m);
    ASSERT_TRUE(xml.contains(QLatin1String("<Signature")));

    nfemotor::Motor outro;
    TNotasFiscais& notas = outro.nfe.NotasFiscais();
    ASSERT_TRUE(notas.LoadFromString(xml));
    EXPECT_TRUE(notas[0].AssinaturaAtual());
    // Signing again gives the very same text.
    notas[0].Assinar();
    EXPECT_EQ(notas[0].XMLAssinado(), xml);
    EXPECT_TRUE(notas[0].AssinaturaAtual());

    // A change of the signed element.
    notas.Clear();
    ASSERT_TRUE(notas.LoadFromString(xml));
    notas[0].NFe().InfAdic.infCpl = QStringLiteral("mudou depois de assinado");
    EXPECT_FALSE(notas[0].AssinaturaAtual());

    // Another certificate signs from now on.
    nfemotor::Motor terceiro;
    terceiro.nfe.Configuracoes().Certificados().SetDadosPFX(testsupport::TestPki::get().clienteOutraCaPfx);
    ASSERT_TRUE(terceiro.nfe.NotasFiscais().LoadFromString(xml));
    EXPECT_FALSE(terceiro.nfe.NotasFiscais()[0].AssinaturaAtual());

    // A document never signed.
    nfemotor::Motor quarto;
    NotaFiscal& n = quarto.nfe.NotasFiscais().Add();
    nfefixtures::NFCeSimplesDinheiroPix(n.NFe());
    n.GerarXML();
    EXPECT_FALSE(n.AssinaturaAtual());
}

} // namespace
