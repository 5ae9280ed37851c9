/*
 * Exercises the Pix BR Code from single fields up to a scanned image. Setters clean, cut or refuse
 * values, AsString checks the required fields and writes id, two-digit length and value for each
 * object with the CRC last, and SetAsString takes such a text apart again. Parsing does not judge
 * the CRC; ValidateCRC is a separate call that has to follow it. Most refusals are checked by
 * their exact message through mensagemDe, and SetIgnoreErrors turns many of them off, though not
 * all.
 */
#include "payments/pix/FiscBRCode.h"
#include "payments/pix/FiscPIXUtil.h"
#include "tests/payments/pix/PixTestUtil.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace FiscPIXUtil;
using pixteste::mensagemDe;

namespace {

const QString kPadaria = QStringLiteral(
    "00020126360014br.gov.bcb.pix011411222333000181520400005303986540510.505802BR5925Padaria Sao Joao Comercio"
    "6015Sao Jose dos Ca61081234567862070503***63048A4E");

// The inputs are deliberately not in their final form: accents go, "Ltda" falls past the 25th
// character, the city is cut to "Sao Jose dos Ca" and the postal code loses its dot and hyphen.
void montarPadaria(TFiscPIXQRCodeEstatico& qr)
{
    qr.SetPixKey(QStringLiteral("11222333000181"));
    qr.SetMerchantName(QStringLiteral("Padaria São João Comércio Ltda"));
    qr.SetMerchantCity(QStringLiteral("São José dos Campos"));
    qr.SetPostalCode(QStringLiteral("12.345-678"));
    qr.SetTransactionAmount(Currency::fromDouble(10.5));
}

} // namespace

TEST(BRCodeCrc, CheckValueAndUtf8Bytes)
{
    // 29B1 is the well-known check value of CRC-16 with polynomial 1021 and initial value FFFF
    // over these nine digits.
    EXPECT_EQ(Crc16BRCode(QStringLiteral("123456789")), QStringLiteral("29B1"));
    // Non-ASCII text is counted over its UTF-8 bytes.
    EXPECT_EQ(Crc16BRCode(QStringLiteral("ç")), Crc16BRCode(QByteArray("\xc3\xa7")));
}

TEST(BRCodeEstatico, PadariaExampleExactly)
{
    TFiscPIXQRCodeEstatico qr;
    montarPadaria(qr);
    EXPECT_EQ(qr.AsString(), kPadaria);
    // A static code leaves out field 01, which the dynamic one writes as 12.
    EXPECT_FALSE(qr.Contem(1));
    EXPECT_NO_THROW(qr.ValidateCRC());
}

TEST(BRCodeEstatico, ImageReadsBackAsTheSameBytes)
{
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // A missing zbarimg fails the test; it is not skipped.
    ASSERT_FALSE(zbar.isEmpty()) << "zbarimg (zbar-tools) is needed";
    const QImage img = GerarImagemQrPix(kPadaria, 4);
    ASSERT_FALSE(img.isNull());
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("pix.png"));
    ASSERT_TRUE(img.save(png, "PNG"));
    QProcess p;
    // Raw output without the symbology prefix, and binary so that zbarimg does not convert the
    // character set.
    p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), png});
    ASSERT_TRUE(p.waitForFinished(30000));
    QByteArray lido = p.readAllStandardOutput();
    // Drops one line feed at most, the one the tool may add after the data, so that the rest is
    // compared byte for byte.
    if (lido.endsWith('\n')) lido.chop(1);
    EXPECT_EQ(lido, kPadaria.toUtf8());
}

TEST(BRCodeOpenApi, PublishedExamplesParseValidateAndRoundTrip)
{
    const QStringList exemplos = pixteste::exemplosBRCodeOpenApi();
    // Without the count, an empty list would let the loop pass without checking anything.
    ASSERT_EQ(exemplos.size(), 3);
    for (const QString& ex : exemplos) {
        SCOPED_TRACE(ex.toStdString());
        TFiscBRCode br;
        br.SetAsString(ex);
        EXPECT_NO_THROW(br.ValidateCRC());
        // Writing back the same text shows that the order and the fields of a foreign code survive
        // parsing.
        EXPECT_EQ(br.AsString(), ex);
        EXPECT_EQ(br.MerchantName(), QStringLiteral("Fulano de Tal"));
        EXPECT_EQ(br.UnreservedTemplates().GetValueID(0), QStringLiteral("br.gov.bcb.pix"));
    }
}

TEST(BRCodeCrc, TamperedOrLowerCaseCrcIsRefused)
{
    TFiscPIXQRCodeEstatico qr;
    montarPadaria(qr);
    const QString txt = qr.AsString();
    QString alterado = txt;
    // The new amount has the same length, so the text still parses and only the CRC gives the
    // change away.
    alterado.replace(QStringLiteral("10.50"), QStringLiteral("19.50"));
    TFiscBRCode br;
    br.SetAsString(alterado);
    EXPECT_EQ(mensagemDe([&] { br.ValidateCRC(); }), QStringLiteral("CRC inválido"));

    TFiscBRCode minusculo;
    // The same checksum in lower case: it is compared as text, so 8a4e does not match 8A4E.
    minusculo.SetAsString(txt.left(txt.length() - 4) + QStringLiteral("8a4e"));
    EXPECT_EQ(mensagemDe([&] { minusculo.ValidateCRC(); }), QStringLiteral("CRC inválido"));

    br.SetIgnoreErrors(true);
    EXPECT_NO_THROW(br.ValidateCRC());
}

TEST(BRCodeParse, InvalidTexts)
{
    struct Caso
    {
        const char* texto;
    };
    // In turn: a length of zero, an id that is not a number, a length that is not a number, and a
    // sound 000201 followed by 010, too short to hold an id and a length.
    const Caso casos[] = {{"000001"}, {"AB0201"}, {"00XX01"}, {"000201010"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        TFiscBRCode br;
        EXPECT_EQ(mensagemDe([&] { br.SetAsString(QString::fromLatin1(c.texto)); }),
                  QStringLiteral("String EMV inválida"));
    }
    // A value shorter than its length is taken up to the end; a later object replaces an earlier one.
    TFiscBRCode br;
    // The last object announces 10 characters but only 3 are left.
    br.SetAsString(QStringLiteral("5903Ana5903Bia6010Sao"));
    EXPECT_EQ(br.MerchantName(), QStringLiteral("Bia"));
    EXPECT_EQ(br.MerchantCity(), QStringLiteral("Sao"));
    // Parsing keeps defaults the text does not override but has no txid without field 62.
    TFiscPIXQRCodeDinamico din;
    din.SetAsString(QStringLiteral("000201"));
    EXPECT_EQ(din.PointOfInformationMethod(), 12);
    EXPECT_EQ(din.TxId(), QString());
}

// The form alone does not decide: 12345678900 has eleven digits but wrong check digits, and
// 11987654321, a mobile number without +55, is tried as a CPF and fails the same way. Blanks
// around a key are dropped before it is judged.
TEST(BRCodeChave, KindOfKey)
{
    struct Caso
    {
        const char* chave;
        TFiscPIXTipoChave tipo;
    };
    const Caso casos[] = {
        {"+5511987654321", tchCelular},
        {"11987654321", tchNenhuma},
        {"+551198765432", tchNenhuma},
        {"12345678909", tchCPF},
        {"12345678900", tchNenhuma},
        {"11222333000181", tchCNPJ},
        {"11222333000180", tchNenhuma},
        {"fulano@example.com", tchEmail},
        {"fulano@", tchNenhuma},
        {"7d9f0335-8dcc-4054-9bf9-0dbd61d36906", tchAleatoria},
        {"7d9f0335-8dcc-4054-9bf9-0dbd61d3690", tchNenhuma},
        {"7d9f0335_8dcc-4054-9bf9-0dbd61d36906", tchNenhuma},
        {"", tchNenhuma},
        {" 12345678909 ", tchCPF},
    };
    for (const Caso& c : casos) EXPECT_EQ(DetectarTipoChave(QString::fromLatin1(c.chave)), c.tipo) << c.chave;
    EXPECT_EQ(ValidarChave(QStringLiteral("abc")), QStringLiteral("Chave Inválida: abc"));

    TFiscPIXQRCodeEstatico qr;
    EXPECT_EQ(mensagemDe([&] { qr.SetPixKey(QStringLiteral("abc")); }), QStringLiteral("Chave Inválida: abc"));
    // With errors ignored the invalid key is stored, still trimmed.
    qr.SetIgnoreErrors(true);
    qr.SetPixKey(QStringLiteral(" abc "));
    EXPECT_EQ(qr.PixKey(), QStringLiteral("abc"));
}

// A static code takes up to 25 characters, a dynamic one 26 to 35, so no TxId other than an empty
// one could suit both. Length is judged before characters: "AB-C" is too short for the dynamic
// code, while 27 letters plus a hyphen fit its range and fail on the hyphen.
TEST(BRCodeTxId, StaticAndDynamicLimits)
{
    const QString t26(26, QLatin1Char('A'));
    struct Caso
    {
        QString txid;
        // Empty means that no exception is expected; the loop turns it into the text mensagemDe
        // gives in that case.
        QString estatico;
        QString dinamico;
    };
    const Caso casos[] = {
        {t26, QStringLiteral("Chave TxId excede 25 Caracteres"), QString()},
        {QStringLiteral("ABC"), QString(), QStringLiteral("Chave TxId inferior a 26 Caracteres")},
        {QString(36, QLatin1Char('A')), QStringLiteral("Chave TxId excede 25 Caracteres"),
         QStringLiteral("Chave TxId excede 35 Caracteres")},
        {QStringLiteral("AB-C"), QStringLiteral("Caracteres inválidos no TxId"),
         QStringLiteral("Chave TxId inferior a 26 Caracteres")},
        {QString(27, QLatin1Char('A')) + QStringLiteral("-"), QStringLiteral("Chave TxId excede 25 Caracteres"),
         QStringLiteral("Caracteres inválidos no TxId")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.txid.toStdString());
        TFiscPIXQRCodeEstatico e;
        TFiscPIXQRCodeDinamico d;
        const QString nenhuma = QStringLiteral("<nenhuma exceção>");
        EXPECT_EQ(mensagemDe([&] { e.SetTxId(c.txid); }), c.estatico.isEmpty() ? nenhuma : c.estatico);
        EXPECT_EQ(mensagemDe([&] { d.SetTxId(c.txid); }), c.dinamico.isEmpty() ? nenhuma : c.dinamico);
    }
    TFiscPIXQRCodeEstatico e;
    e.SetTxId(QStringLiteral("  "));
    EXPECT_EQ(e.TxId(), QStringLiteral("***"));
}

TEST(BRCodeDinamico, PointOfInitiationAndUrl)
{
    TFiscPIXQRCodeDinamico qr;
    qr.SetURL(QStringLiteral("https://pix.example.com/qr/v2/abc"));
    qr.SetMerchantName(QStringLiteral("Loja"));
    qr.SetMerchantCity(QStringLiteral("Recife"));
    const QString t = qr.AsString();
    EXPECT_TRUE(t.startsWith(QStringLiteral("0002010102122647")));
    EXPECT_TRUE(t.contains(QStringLiteral("2525pix.example.com/qr/v2/abc")));
    EXPECT_FALSE(t.contains(QStringLiteral("54") + QStringLiteral("0")));

    TFiscPIXQRCodeDinamico semUrl;
    semUrl.SetMerchantName(QStringLiteral("Loja"));
    semUrl.SetMerchantCity(QStringLiteral("Recife"));
    // The missing URL shows up only when the text is built; the setters before it raise nothing.
    EXPECT_EQ(mensagemDe([&] { semUrl.AsString(); }), QStringLiteral("Campo obrigatório, não informado: URL"));
}

TEST(BRCodeEstatico, FieldRules)
{
    TFiscPIXQRCodeEstatico qr;
    qr.SetPixKey(QStringLiteral("fulano@example.com"));
    qr.SetMerchantName(QStringLiteral("Ação Comércio de Utilidades Domésticas Ltda"));
    qr.SetMerchantCity(QStringLiteral("São Bernardo do Campo"));
    // A zero amount leaves field 54 out, and so does the negative one below.
    qr.SetTransactionAmount(Currency());
    EXPECT_EQ(qr.MerchantName(), QStringLiteral("Acao Comercio de Utilidad"));
    EXPECT_EQ(qr.MerchantCity(), QStringLiteral("Sao Bernardo do"));
    EXPECT_FALSE(qr.AsString().contains(QStringLiteral("5405")));
    qr.SetTransactionAmount(Currency::fromInt(-3));
    EXPECT_FALSE(qr.Contem(54));

    EXPECT_EQ(mensagemDe([&] { qr.SetMerchantCategoryCode(99); }), QStringLiteral("MCC fora da Faixa, 0100-9999"));
    qr.SetIgnoreErrors(true);
    // The MCC range holds even with errors ignored, unlike the key and the required fields.
    EXPECT_EQ(mensagemDe([&] { qr.SetMerchantCategoryCode(10000); }), QStringLiteral("MCC fora da Faixa, 0100-9999"));
    qr.SetMerchantCategoryCode(5812);
    EXPECT_EQ(qr.MerchantCategoryCode(), 5812);

    TFiscPIXQRCodeEstatico semNome;
    semNome.SetPixKey(QStringLiteral("12345678909"));
    semNome.SetMerchantCity(QStringLiteral("Recife"));
    EXPECT_EQ(mensagemDe([&] { semNome.AsString(); }),
              QStringLiteral("Campo obrigatório, não informado: MerchantName"));
    // With errors ignored, the missing name is left out of the text instead of being written as an
    // empty field.
    semNome.SetIgnoreErrors(true);
    EXPECT_FALSE(semNome.AsString().contains(QStringLiteral("59") + QStringLiteral("0")));

    TFiscPIXQRCodeEstatico isp;
    // The ISPB has at most eight digits; this is the first number with nine. A valid one goes to
    // id 03 inside the account template.
    EXPECT_EQ(mensagemDe([&] { isp.Setpss(100000000); }), QStringLiteral("Código ISPB fora da Faixa, 0-99999999"));
    isp.Setpss(60701190);
    EXPECT_EQ(isp.MerchantAccountInformation().GetValueID(3), QStringLiteral("60701190"));
}

// Only the additional information is shortened to keep field 26 within 99. The identifier takes 18
// and the key 4 + 36, which leaves 41, less 4 for the id and length: 37 characters.
TEST(BRCodeEstatico, LongAdditionalInformationGivesWay)
{
    TFiscPIXQRCodeEstatico qr;
    qr.SetPixKey(QStringLiteral("7d9f0335-8dcc-4054-9bf9-0dbd61d36906")); // 36
    qr.SetAdditionalInfo(QString(60, QLatin1Char('x')) + QStringLiteral("ção"));
    qr.SetMerchantName(QStringLiteral("Loja"));
    qr.SetMerchantCity(QStringLiteral("Recife"));
    TFiscBRCode lido;
    lido.SetAsString(qr.AsString());
    EXPECT_NO_THROW(lido.ValidateCRC());
    EXPECT_EQ(lido.GetValueID(26).length(), 99);
    EXPECT_EQ(lido.AdditionalInfo(), QString(37, QLatin1Char('x')));

    TFiscPIXQRCodeEstatico longa;
    // An 82-character key: 18 + 4 + 82 = 104 is already over 99 with no information at all, so
    // AsString refuses instead of cutting the key.
    longa.SetPixKey(QString(70, QLatin1Char('a')) + QStringLiteral("@example.com"));
    longa.SetAdditionalInfo(QStringLiteral("pedido 12"));
    longa.SetMerchantName(QStringLiteral("Loja"));
    longa.SetMerchantCity(QStringLiteral("Recife"));
    EXPECT_EQ(mensagemDe([&] { longa.AsString(); }), QStringLiteral("O tamanho máximo para conteúdo EMV é 99"));
}

TEST(BRCodeTLV, TextForm)
{
    TFiscTLV tlv;
    tlv.SetT(5);
    tlv.SetV(QStringLiteral("***"));
    EXPECT_EQ(tlv.AsString(), QStringLiteral("0503***"));
    // A single TLV cuts its value to 99, while the list further down refuses one of 100.
    tlv.SetV(QString(120, QLatin1Char('a')));
    EXPECT_EQ(tlv.L(), 99);
    // Stricter than parsing a whole code: 4 characters announced and 3 present is an error here,
    // and it leaves the object cleared.
    EXPECT_EQ(mensagemDe([&] { tlv.SetAsString(QStringLiteral("0504***")); }), QStringLiteral("String TLV inválida"));
    EXPECT_EQ(tlv.T(), 0);
    EXPECT_TRUE(tlv.V().isEmpty());

    TFiscEMVList l;
    EXPECT_EQ(mensagemDe([&] { l.SetValueID(100, QStringLiteral("x")); }), QStringLiteral("O ID máximo para EMV é 99"));
    EXPECT_EQ(mensagemDe([&] { l.SetValueID(1, QString(100, QLatin1Char('x'))); }),
              QStringLiteral("O tamanho máximo para conteúdo EMV é 99"));
}

TEST(BRCodeUtil, IdentifiersAndMoney)
{
    EXPECT_EQ(FormatarValorPIX(1234.5), QStringLiteral("1234.50"));
    // Raw 123456789 is 12345.6789, rounded to two decimals, with a point whatever the locale of
    // the expected text.
    EXPECT_EQ(FormatarValorPIX(Currency::fromRaw(123456789)), QStringLiteral("12345.68"));
    const QString tx = CriarTxId();
    // 32 characters fit the dynamic range of 26 to 35, and four hyphens turn them into a
    // 36-character random key.
    EXPECT_EQ(tx.length(), 32);
    EXPECT_EQ(tx, tx.toUpper());
    EXPECT_EQ(FormatarGUID(tx).length(), 36);
    EXPECT_TRUE(ValidarChaveAleatoria(FormatarGUID(tx)));
    EXPECT_EQ(ValidarEndToEndId(QStringLiteral("E1234567820200909122120200808008")), QString());
    // An empty identifier is accepted; an empty return value means valid.
    EXPECT_EQ(ValidarEndToEndId(QString()), QString());
    EXPECT_EQ(ValidarEndToEndId(QStringLiteral("E123")),
              QStringLiteral("EndToEndIdentification deve ser 32 caracteres alfanuméricos"));
    // R, then N or R, then 8 + 8 + 11 characters make 29. The cases below break one rule at a
    // time: length, first letter, second letter.
    EXPECT_EQ(ValidarIdRec(QStringLiteral("RN1234567820240101abcdefghijk")), QString());
    EXPECT_EQ(ValidarIdRec(QStringLiteral("R")), QStringLiteral("Campo idRec deve conter 29 caracteres"));
    EXPECT_EQ(ValidarIdRec(QStringLiteral("XN1234567820240101abcdefghijk")),
              QStringLiteral("O primeiro caractere do idRec deve ser R"));
    EXPECT_EQ(ValidarIdRec(QStringLiteral("RX1234567820240101abcdefghijk")),
              QStringLiteral("O segundo caractere do idRec deve ser R/N"));
    EXPECT_EQ(ValidarIdSolicRec(QStringLiteral("SX1234567820240101abcdefghijk")),
              QStringLiteral("O segundo caractere do idSolicRec deve ser C"));
}
