/*
 * Checks the label drawing at two levels: the bar modules worked out from a barcode's digits, and
 * a whole packaging label written to a PDF and drawn as a preview image. The PDF test reads the
 * page back as text through the external pdftotext program.
 */
#include "backoffice/produtos/telas/DesenhoEtiquetaEmbalagem.h"
#include "fiscal/print/DesenhoCodigoBarras.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Renders n modules from position de as text, 1 where the vector holds true. at() throws when the
// range runs past the end, so a short vector fails the test instead of being read out of bounds.
QString trecho(const std::vector<bool>& m, size_t de, size_t n)
{
    QString s;
    for (size_t i = de; i < de + n; ++i) s += m.at(i) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

TEST(DesenhoCodigoBarras, Ean13ModulesGuardsAndParity)
{
    // 5 901234 123457: the first digit 5 sets the parity LGGLLG of the left half.
    const auto m = DesenhoCodigoBarras::ModulosEAN13("5901234123457");
    // 95 modules are 3 for the start guard, 6 x 7 left digits, 5 for the centre, 6 x 7 right
    // digits and 3 for the end guard, so the centre starts at 45 and the end guard at 92.
    ASSERT_EQ(m.size(), 95u);
    EXPECT_EQ(trecho(m, 0, 3), "101");
    EXPECT_EQ(trecho(m, 3, 7), "0001011");  // 9, L
    EXPECT_EQ(trecho(m, 10, 7), "0100111"); // 0, G
    EXPECT_EQ(trecho(m, 45, 5), "01010");
    EXPECT_EQ(trecho(m, 50, 7), "1100110"); // 1, R
    EXPECT_EQ(trecho(m, 92, 3), "101");
    // Twelve digits get their check digit; a wrong check digit or other text is Code 128.
    EXPECT_EQ(DesenhoCodigoBarras::ModulosEAN13("590123412345"), m);
    // Weights 1 and 3 alternate from the left: the sum is 111, and 9 more reach 120.
    EXPECT_EQ(DesenhoCodigoBarras::DigitoEAN13("789888800012"), 9);
    EXPECT_FALSE(DesenhoCodigoBarras::EhEAN13("5901234123458"));
    EXPECT_FALSE(DesenhoCodigoBarras::EhEAN13("1234567890"));
    const auto c128 = DesenhoCodigoBarras::Modulos("1234567890");
    EXPECT_FALSE(c128.empty());
    EXPECT_NE(c128.size(), 95u);
    EXPECT_TRUE(c128.front());
}

TEST(DesenhoEtiquetaEmbalagem, PdfHoldsThePackagingCode)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The skip leaves the whole test, so without the tool the preview check at the end does not
    // run either.
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    QTemporaryDir tmp;
    TEtiquetaEmbalagem e;
    e.codigo = 3;
    e.embalagem = "CAI";
    e.auxiliar = "4820017362";
    e.quantidade = 12;
    e.preco = *Currency::parse("59.90");
    e.produto = "REFRIGERANTE LATA";
    e.empresa = "Loja";
    const QString arquivo = QDir(tmp.path()).filePath("etiqueta.pdf");
    ASSERT_TRUE(DesenhoEtiquetaEmbalagem::GerarPdf(arquivo, TLayoutEtiqueta::Padrao(), e));
    ASSERT_GT(QFileInfo(arquivo).size(), 0);
    QProcess p;
    p.start(pdftotext, {arquivo, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains("4820017362")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Emb: CAI")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Preco: 59.90")) << texto.toStdString();

    const QImage previa = DesenhoEtiquetaEmbalagem::Previa(TLayoutEtiqueta::Padrao(), e);
    EXPECT_EQ(previa.width(), 90 * 8);
}

} // namespace
