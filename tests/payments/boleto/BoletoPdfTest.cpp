// The slip PDF: its interleaved 2 of 5 elements, and the page rendered (pdftoppm) and read with
// an ITF reader (ZXing) giving back the 44 digits of the bar code, with the typeable line and
// the nosso número printed on it.
#include "payments/boleto/BancosBoleto.h"
#include "payments/boleto/BoletoPdf.h"
#include "payments/boleto/CodigoBarras.h"
#include "payments/boleto/ErrosBoleto.h"
#include "tests/support/PdfTestUtil.h"

#include <QBuffer>
#include <QTemporaryDir>
// Must stand before the ZXing header: it makes Result::text() a std::string in UTF-8, the type
// lerITF returns.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

using namespace boleto;

namespace {

// Gives an empty string when no valid ITF symbol is found, so an unreadable page shows up as a
// failed comparison with the 44 digits.
std::string lerITF(const QImage& pagina)
{
    // One byte per pixel is what ImageFormat::Lum expects. The ImageView below only points at
    // these pixels, so g must outlive the read.
    const QImage g = pagina.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::ITF);
    hints.setTryHarder(true);
    // QImage pads its rows to a multiple of four bytes, so the row stride is passed and not left
    // to be taken from the width.
    const ZXing::Result r =
        ZXing::ReadBarcode(ZXing::ImageView(g.constBits(), g.width(), g.height(), ZXing::ImageFormat::Lum, int(g.bytesPerLine())), hints);
    return r.isValid() ? r.text() : std::string();
}

TEST(BoletoPdf, InterleavedTwoOfFiveElements)
{
    // Start nnnn, the pair "12" (1 = wnnnw on the bars, 2 = nwnnw on the spaces), stop wnn.
    EXPECT_EQ(ElementosITF("12"), "nnnnwnnwnnnnwwwnn");
    // Four start elements, ten for the pair (five bars and five spaces) and three for the stop:
    // 17. The 44 digits below make 4 + 220 + 3 = 227.
    EXPECT_EQ(ElementosITF("12").size(), 4 + 10 + 3);
    EXPECT_EQ(ElementosITF(QString(44, '0')).size(), 4 + 44 * 5 + 3);
    // Digits are coded two at a time, so an odd count leaves one without a partner and is refused.
    EXPECT_THROW(ElementosITF("123"), EBoleto);
}

TEST(BoletoPdf, RenderedSlipReadsBackTheBarCode)
{
    struct Caso
    {
        const char* banco;
        TBeneficiarioBoleto b;
    };
    TBeneficiarioBoleto bb;
    bb.Nome = "LOJA DEMONSTRACAO LTDA";
    bb.CNPJCPF = "12345678000195";
    bb.Agencia = "1234";
    bb.Conta = "12345678";
    bb.Convenio = "1234567";
    bb.Carteira = "17";
    // Starts as a copy, so the name, the CNPJ and the account are the same for both banks.
    TBeneficiarioBoleto sic = bb;
    sic.Agencia = "4327";
    sic.CodigoCedente = "1234567";
    sic.Carteira = "1";
    sic.Modalidade = "01";
    for (const Caso& c : {Caso{"cobBancoDoBrasil", bb}, Caso{"cobBancoSicoob", sic}}) {
        SCOPED_TRACE(c.banco);
        const auto banco = TRegistroBancos::Criar(c.banco);
        TTituloCobranca t;
        t.NossoNumero = "25";
        t.NumeroDocumento = "25";
        t.Emissao = QDate(2026, 12, 1);
        t.Vencimento = QDate(2026, 12, 17);
        t.Valor = Currency::fromInt(250);
        t.Pagador = {"JOSE DA SILVA", "12345678909", "RUA A", "1", "", "CENTRO", "SAO PAULO", "SP", "01001000"};
        t.Instrucoes = {"NAO RECEBER APOS 30 DIAS"};
        QTemporaryDir dir;
        const QString arq = dir.filePath("boleto.pdf");
        // The same title goes in twice, to show that each title gets its own page; only the first
        // page is read back.
        GerarPdfBoletos(arq, *banco, c.b, {t, t});
        EXPECT_EQ(testpdf::paginas(arq), 2);
        // The expected digits come from the same functions the library offers, so this proves the
        // drawing and not the digits. Those are pinned by literals in CodigosBoletoTest.cpp.
        const QString codigo = MontarCodigoBarras(banco->Numero(), t.Vencimento, t.Valor, banco->CampoLivre(c.b, t));
        EXPECT_EQ(lerITF(testpdf::pagina(arq, 1, 300)), codigo.toStdString());
        const QString texto = testpdf::textoCorrido(arq, 1);
        EXPECT_TRUE(texto.contains(LinhaFormatada(LinhaDigitavel(codigo)))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(banco->NossoNumeroImpresso(c.b, t)));
        EXPECT_TRUE(texto.contains(banco->NumeroComDigito()));
        EXPECT_TRUE(texto.contains("250,00"));
    }
}

TEST(BoletoPdf, ATitleOutsideTheFactorIsNamed)
{
    TBeneficiarioBoleto b;
    b.Agencia = "1234";
    b.Conta = "1";
    b.Convenio = "1234567";
    b.Carteira = "17";
    TTituloCobranca t;
    t.NossoNumero = "9";
    t.NumeroDocumento = "9";
    // Earlier than 3 July 2000, the first day that has a factor, so no bar code can be built for
    // this title.
    t.Vencimento = QDate(1999, 1, 1);
    t.Valor = Currency::fromInt(1);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    try {
        GerarPdfBoletos(buf, *TRegistroBancos::Criar("cobBancoDoBrasil"), b, {t});
        ADD_FAILURE();
    } catch (const EBoleto& e) {
        EXPECT_TRUE(e.Message().startsWith("Título 9")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("Vencimento")) << e.Message().toStdString();
    }
    // QBuffer writes straight into bytes, so an empty array shows that the refusal came before any
    // output, not after half a PDF.
    EXPECT_TRUE(bytes.isEmpty());
}

} // namespace
