// The boleto component of the data module: the real bank when the company's settings name one
// built here (Sicoob, Banco do Brasil), the stand-in otherwise; the data module's IncluiBoleto
// and GerarBoleto then give the bank's bar code and a slip whose ITF reads back to it.
#include "common/base/Ambiente.h"
#include "common/dados/Boleto.h"
#include "common/dados/Dados.h"
#include "payments/boleto/CodigoBarras.h"
#include "payments/boleto/dados/FiscBoletoBanco.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
// Must stand before the ZXing include: it makes text() return a UTF-8 std::string, which is
// compared below with toStdString().
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <optional>

namespace {

class FiscBoletoBancoTest : public testsupport::BancoTeste
{
protected:
    // Optional because the replacement starts only once SetUp has connected, and TearDown ends it
    // explicitly before the data module goes.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    // The base class runs first, since pasta and dados are used right after it. A failed ASSERT
    // here keeps the test body from running, but TearDown still runs, and its resets accept
    // members that were never filled.
    void SetUp() override
    {
        BancoTeste::SetUp();
        exe = pasta.filePath("exe") + "/";
        QDir().mkpath(exe);
        d = std::make_unique<TDados>(nullptr, exe);
        ASSERT_TRUE(d->Conectar(dados->Config()));
        d->idEmpresa = 1;
        // The clock stands at 1 December 2026, the date the tests also pass to IncluiBoleto, so
        // the due date of the 17th is always ahead.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 12, 1), QTime(10, 0))));
        // The CNPJ is stored with its punctuation on purpose: the beneficiary is later expected
        // with digits only.
        d->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, CIDADE, ENDERECO, NUMERO, BAIRRO, CEP) VALUES "
                   "(1, 'Loja Demonstração Ltda', 'LOJA', '12.345.678/0001-95', 'SP', 'São Paulo', 'Rua B', '10', "
                   "'Centro', '01001000')");
        d->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP) "
                   "VALUES (10, 'Cliente Ltda', '111.444.777-35', 'Rua A', '100', 'Centro', 'Fortaleza', 'CE', '60000010')");
        d->Commit();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the data module lets go of its connection before the base class
        // takes down the database.
        ambiente.reset();
        d.reset();
        BancoTeste::TearDown();
    }
    // Deletes before inserting, so one settings row exists however often a loop calls it. It must
    // run before CriarFiscBoleto, which picks the bank from that row. The placeholders take
    // codCedente before convenio, the reverse of the parameter order.
    void config(const char* tipo, const char* convenio = "", const char* codCedente = "1234567")
    {
        d->Executa("DELETE FROM CBR_CONFIG");
        d->Executa("INSERT INTO CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CNAB, AGENCIA, CONTA, CONTADIG, CODCEDENTE, CONVENIO, "
                   "CARTEIRA, MODALIDADE) VALUES (1, ?, 'CNAB 240', 4327, '123456', '7', ?, ?, ?, '01')",
                   {tipo, codCedente, convenio, QString(tipo) == "cobBancoDoBrasil" ? "17" : "1"});
        d->Commit();
    }
    QString exe;
    std::unique_ptr<TDados> d;
};

TEST_F(FiscBoletoBancoTest, TheStandInStandsOnlyWhereNoBuiltBankIsConfigured)
{
    // No settings row exists yet at this point; the loop then covers rows whose type has no bank
    // built.
    EXPECT_NE(dynamic_cast<TFiscBoletoSubstituto*>(CriarFiscBoleto(*d).get()), nullptr);
    for (const char* tipo : {"cobNenhum", "cobItau", "cobQualquer"}) {
        config(tipo);
        EXPECT_NE(dynamic_cast<TFiscBoletoSubstituto*>(CriarFiscBoleto(*d).get()), nullptr) << tipo;
    }
    config("cobBancoSicoob");
    auto* real = dynamic_cast<TFiscBoletoBanco*>(CriarFiscBoleto(*d).get());
    ASSERT_NE(real, nullptr);
}

TEST_F(FiscBoletoBancoTest, IncluiAndGerarBoletoUseTheBank)
{
    struct Caso
    {
        const char* tipo;
        const char* convenio;
        const char* inicio;
        // Sicoob pads 25 to seven digits and adds check digit 8: 0000025 + 8. Banco do Brasil puts
        // the 7-digit agreement before ten digits: 1234567 + 0000000025.
        const char* nosso; // of document 25
    } casos[] = {{"cobBancoSicoob", "", "756", "00000258"}, {"cobBancoDoBrasil", "1234567", "001", "12345670000000025"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        config(c.tipo, c.convenio);
        // A new data module per case, so first() below is the title of this case and not of the
        // previous bank.
        TdmForte dm(CriarFiscBoleto(*d));
        auto* banco = dynamic_cast<TFiscBoletoBanco*>(&dm.FiscBoleto());
        ASSERT_NE(banco, nullptr);
        EXPECT_EQ(banco->Beneficiario().Nome, "Loja Demonstração Ltda");
        EXPECT_EQ(banco->Beneficiario().CNPJCPF, "12345678000195");
        QString barras;
        ASSERT_TRUE(d->IncluiBoleto(dm, 10, QDate(2026, 12, 17), "25", Currency::fromInt(250), {}, {}, {}, {}, {}, {}, {},
                                    {}, {}, {}, QDate(2026, 12, 1), barras));
        EXPECT_TRUE(boleto::CodigoBarrasValido(barras)) << barras.toStdString();
        EXPECT_TRUE(barras.startsWith(c.inicio));
        EXPECT_EQ(dm.FiscBoleto().ListadeBoletos.first().NossoNumero, c.nosso);
        QString caminho, erro;
        d->GerarBoleto(dm, caminho, erro, false);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        // One byte per pixel, as ImageFormat::Lum expects. ImageView only points at the pixels, so
        // g has to outlive the read, and bytesPerLine is passed because QImage pads its rows.
        const QImage g = testpdf::pagina(caminho, 1, 300).convertToFormat(QImage::Format_Grayscale8);
        ZXing::DecodeHints hints;
        // Limited to ITF so that no other kind of symbol on the page can be returned instead.
        hints.setFormats(ZXing::BarcodeFormat::ITF);
        const auto r = ZXing::ReadBarcode(
            ZXing::ImageView(g.constBits(), g.width(), g.height(), ZXing::ImageFormat::Lum, int(g.bytesPerLine())), hints);
        EXPECT_EQ(r.text(), barras.toStdString());
        const QByteArray remessa = banco->GerarRemessa(1, QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
        EXPECT_TRUE(remessa.startsWith(c.inicio));
        EXPECT_EQ(remessa.count('\n'), 7);
    }
}

TEST_F(FiscBoletoBancoTest, SettingsThatDoNotFitTheBankRefuseTheTitle)
{
    // Creating the component raises nothing for this agreement; the refusal comes from
    // IncluiBoleto, as false plus a recorded dialog, with no title left in the list.
    config("cobBancoDoBrasil", "12345"); // Banco do Brasil has no 5-digit agreements
    TdmForte dm(CriarFiscBoleto(*d));
    QString barras;
    EXPECT_FALSE(d->IncluiBoleto(dm, 10, QDate(2026, 12, 17), "25", Currency::fromInt(250), {}, {}, {}, {}, {}, {}, {}, {},
                                 {}, {}, QDate(2026, 12, 1), barras));
    EXPECT_TRUE(dm.FiscBoleto().ListadeBoletos.isEmpty());
    // ASSERT, since back() on an empty list would be undefined.
    ASSERT_FALSE(dialogos->registros.empty());
    EXPECT_TRUE(dialogos->registros.back().texto.contains("Convênio")) << dialogos->registros.back().texto.toStdString();
}

} // namespace
