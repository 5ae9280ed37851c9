/*
 * Checks the texts that the fiscal printers build: numbers, dates, padding, wrapping, masks for
 * registrations and keys, the phrases a DANFE takes from a note, and the two-way link between
 * printer and engine. The formatters are called directly, while a printer object is given settings
 * and then asked for its texts about a fixture note. Within a test, settings and changes to the
 * note carry over to later expectations, so the order of the statements matters. Failures are
 * compared by their message, and a stub engine without notes serves where a printer needs one.
 */
#include "common/base/FiscMascaras.h"
#include "fiscal/print/FiscDANFeReport.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QBuffer>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace FiscTextoRelatorio;

namespace {

// The parse result is dereferenced unchecked, so s must be a valid number with a point as decimal
// separator. Going through text keeps an amount such as 1234567.005 free of binary rounding.
Currency dec(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// Runs f and turns its outcome into text that the expectations can compare. A run without an
// exception gives a marker text, and an exception of another type passes through and fails the
// test.
QString mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFiscException& e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

// Engine with zero notes and a null note for any index. Its line break is ";" because the tests
// without an engine expect "|", which shows where the printer took the character from.
class MotorVazio : public TFiscNFeServicoImpressao
{
public:
    int NotasFiscaisCount() const override { return 0; }
    const TNFe* NotaFiscalImpressao(int) const override { return nullptr; }
    QString GetURLQRCode(const TNFe&) const override { return {}; }
    QString GetURLConsultaNFCe(int, TFiscTipoAmbiente, double) const override { return {}; }
    QString QuebradeLinha() const override { return QStringLiteral(";"); }
};

} // namespace

TEST(TextoRelatorio, NumerosEDatasDoBrasil)
{
    EXPECT_EQ(FormatFloatBr(dec("1234.5")), QStringLiteral("1.234,50"));
    // The half cent rounds up: 1234567.005 ends in ,01.
    EXPECT_EQ(FormatFloatBr(dec("1234567.005")), QStringLiteral("1.234.567,01"));
    // The sign in the mask is literal text before the number, so a positive 5 comes out as -5,00.
    EXPECT_EQ(FormatFloatBr(dec("5"), QStringLiteral("-,0.00")), QStringLiteral("-5,00"));
    EXPECT_EQ(FormatFloatBr(dec("5"), QStringLiteral("+,0.00")), QStringLiteral("+5,00"));
    EXPECT_EQ(FormatFloatBr(dec("-0.5")), QStringLiteral("-0,50"));
    EXPECT_EQ(FormatFloatBr(12.3456789, QStringLiteral(",0.000000")), QStringLiteral("12,345679"));
    EXPECT_EQ(FormatFloatBr(dec("1234"), QStringLiteral("0")), QStringLiteral("1234"));
    EXPECT_EQ(FormatFloatBr(dec("5"), QStringLiteral("##00.00")), QStringLiteral("05,00"));
    // The comma switches grouping on wherever it stands: four digit places follow it here, yet the
    // groups still hold three digits.
    EXPECT_EQ(FormatFloatBr(dec("1234.5"), QStringLiteral("###,##00.00")), QStringLiteral("1.234,50"));
    EXPECT_EQ(FormatFloatBr(dec("1234.5"), QStringLiteral("R$ #,##0.00")), QStringLiteral("R$ 1.234,50"));
    EXPECT_EQ(FormatFloatBr(dec("0.5"), QStringLiteral("R$ #,##0.00")), QStringLiteral("R$ 0,50"));
    EXPECT_EQ(Poem_Zeros(7, 3), QStringLiteral("007"));
    EXPECT_EQ(PadSpace(QStringLiteral("Troco R$|5,00"), 20), QStringLiteral("Troco R$        5,00"));
    // Three letters in a width of 8 leave five spaces for two gaps; they split into 2 and 3, the
    // odd one going to the later gap.
    EXPECT_EQ(PadSpace(QStringLiteral("a|b|c"), 8), QStringLiteral("a  b   c"));
    EXPECT_EQ(PadSpace(QStringLiteral("sem separador"), 15), QStringLiteral("sem separador  "));
    EXPECT_EQ(PadCenter(QStringLiteral(" X "), 9, u'='), QStringLiteral("=== X ==="));
    EXPECT_EQ(PadLeft(QStringLiteral("12345"), 3), QStringLiteral("123"));
    // The blank at a break stays on the line it ends and counts towards the width: "uma frase " is
    // exactly 10, while "com palavras" would need 12.
    EXPECT_EQ(QuebraLinhas(QStringLiteral("uma frase com palavras"), 10), QStringLiteral("uma frase \ncom \npalavras"));
    EXPECT_EQ(QuebraLinhas(QStringLiteral("abcdefghijkl"), 5), QStringLiteral("abcde\nfghij\nkl"));
    // A line feed already in the text restarts the count, so "cd  " fills the four columns by
    // itself.
    EXPECT_EQ(QuebraLinhas(QStringLiteral("ab\ncd  ef"), 4), QStringLiteral("ab\ncd  \nef"));
    // With a fixed offset of three hours behind UTC, the expected text is the value's own clock
    // time, whatever zone the test machine uses.
    const QDateTime dt(QDate(2026, 5, 4), QTime(9, 5, 7), QTimeZone(-3 * 3600));
    EXPECT_EQ(FormatDateTimeBr(dt), QStringLiteral("04/05/2026 09:05:07"));
    EXPECT_EQ(FormatDateBr(dt), QStringLiteral("04/05/2026"));
}

TEST(TextoRelatorio, CasasDecimaisEQuantidades)
{
    TFiscDFeReport r;
    // These setters clamp instead of refusing: quantities stop at 4 places, unit values at 10, and
    // -1 becomes 0.
    r.CasasDecimais.SetqCom(7);
    EXPECT_EQ(r.CasasDecimais.qCom(), 4);
    r.CasasDecimais.SetvUnCom(12);
    EXPECT_EQ(r.CasasDecimais.vUnCom(), 10);
    r.CasasDecimais.SetAliquota(-1);
    EXPECT_EQ(r.CasasDecimais.Aliquota(), 0);
    r.CasasDecimais.SetqCom(3);
    EXPECT_EQ(r.FormatarQuantidade(dec("2.5"), false), QStringLiteral("2,500"));
    // A whole quantity loses its decimals unless the second argument asks for them; 2.5 keeps all
    // three places either way.
    EXPECT_EQ(r.FormatarQuantidade(dec("2"), false), QStringLiteral("2"));
    EXPECT_EQ(r.FormatarQuantidade(dec("2"), true), QStringLiteral("2,000"));
    // In mask mode the mask decides, so the 10 places set above no longer count for the unit
    // value.
    r.CasasDecimais.Formato = tdetMascara;
    r.CasasDecimais.MaskvUnCom = QStringLiteral(",0.0000");
    EXPECT_EQ(r.FormatarValorUnitario(39.9), QStringLiteral("39,9000"));
    r.SetNumCopias(3);
    // A negative count is ignored and leaves the 3 in place, unlike the clamping above.
    r.SetNumCopias(-1);
    EXPECT_EQ(r.NumCopias(), 3);
    EXPECT_EQ(
        TFiscDFeReport::DestacarTexto(QStringLiteral("total geral"), QStringLiteral("total"), QStringLiteral("<n>")),
        QStringLiteral("<n>total</n> geral"));
}

TEST(TextoRelatorio, PastaENomeDoPDF)
{
    TFiscDFeReport r;
    EXPECT_TRUE(r.PathPDF().endsWith(QStringLiteral("/pdf/"))) << r.PathPDF().toStdString();
    // Blanks are trimmed and the path is split at its last separator: the folder keeps the closing
    // separator and the rest becomes the document name.
    r.SetPathPDF(QStringLiteral(" C:\\x\\nota.pdf "));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("C:\\x\\"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("nota.pdf"));
    r.SetNomeDocumento(QStringLiteral("nota2"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("nota2.pdf"));
    // A name that carries a folder replaces the PDF path as well.
    r.SetNomeDocumento(QStringLiteral("C:\\y\\nota"));
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("nota.pdf"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("C:\\y\\"));
    r.SetNomeDocumento(QString());
    EXPECT_EQ(r.NomeDocumento(), QStringLiteral("nota.pdf"));
    // The last part has no extension, so the whole text is taken as a folder and closed with a
    // separator.
    r.SetPathPDF(QStringLiteral("/srv/pdfs"));
    EXPECT_EQ(r.PathPDF(), QStringLiteral("/srv/pdfs/"));
}

TEST(Mascaras, DocumentosFonesEInscricoes)
{
    struct Caso
    {
        // The formatters run while the array is built. The CEP is an integer, so 1310100 is first
        // filled up to 01310100; after the area code, ten phone digits split 4-4 and eleven split
        // 5-4. A state registration that does not fit the state's pattern, such as "123" for SP,
        // comes back unchanged.
        QString obtido, esperado;
    } casos[] = {
        {FiscMascaras::FormatarCNPJ(QStringLiteral("11222333000181")), QStringLiteral("11.222.333/0001-81")},
        {FiscMascaras::FormatarCNPJ(QStringLiteral("12abc34501de35")), QStringLiteral("12.ABC.345/01DE-35")},
        {FiscMascaras::FormatarCPF(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25")},
        {FiscMascaras::FormatarCNPJouCPF(QStringLiteral("52998224725")), QStringLiteral("529.982.247-25")},
        {FiscMascaras::FormatarCEP(1310100), QStringLiteral("01310-100")},
        {FiscMascaras::FormatarFone(QStringLiteral("1132345678")), QStringLiteral("(11)3234-5678")},
        {FiscMascaras::FormatarFone(QStringLiteral("11987654321")), QStringLiteral("(11)98765-4321")},
        {FiscMascaras::FormatarIE(QStringLiteral("110042490114"), QStringLiteral("SP")),
         QStringLiteral("110.042.490.114")},
        {FiscMascaras::FormatarIE(QStringLiteral("0623079040081"), QStringLiteral("MG")),
         QStringLiteral("062.307.904/0081")},
        {FiscMascaras::FormatarIE(QStringLiteral("isento"), QStringLiteral("SP")), QStringLiteral("isento")},
        {FiscMascaras::FormatarIE(QStringLiteral("123"), QStringLiteral("SP")), QStringLiteral("123")},
        {FiscMascaras::FormatarChaveAcesso(QStringLiteral("35260411222333000181550010000009501123456786")),
         QStringLiteral("3526 0411 2223 3300 0181 5500 1000 0009 5011 2345 6786")},
    };
    for (const auto& c : casos) EXPECT_EQ(c.obtido, c.esperado);
}

TEST(DANFeConstrutores, TextosDoItemEDosAdicionais)
{
    auto nfe = nfefixtures::Criar(nfefixtures::NFCeSimplesDinheiroPix);
    TFiscNFeDANFEClass d;
    // GTIN only when asked and not "SEM GTIN"
    d.ImprimeCodigoEan = true;
    EXPECT_EQ(d.ManterCodigo(QStringLiteral("SEM GTIN"), QStringLiteral(" 2002 ")), QStringLiteral("2002"));
    EXPECT_EQ(d.ManterCodigo(QStringLiteral("7891000001011"), QStringLiteral("1001")), QStringLiteral("7891000001011"));
    d.ImprimeCodigoEan = false;
    EXPECT_EQ(d.ManterCodigo(QStringLiteral("7891000001011"), QStringLiteral("1001")), QStringLiteral("1001"));
    d.ImprimeNomeFantasia = true;
    EXPECT_EQ(d.ManterNomeImpresso(QStringLiteral("Razão"), QString()), QStringLiteral("Razão"));
    EXPECT_EQ(d.ManterNomeImpresso(QStringLiteral("Razão"), QStringLiteral("Fantasia")), QStringLiteral("Fantasia"));
    EXPECT_EQ(d.ManterUnidades(QStringLiteral(" UN "), QStringLiteral("KG")), QStringLiteral("UN\nKG"));
    // The length picks the label: 14 characters for CNPJ, 11 for CPF. The leading blank lets the
    // text follow another one, and an empty document gives no label at all.
    EXPECT_EQ(d.TrataDocumento(QStringLiteral("11222333000181")), QStringLiteral(" CNPJ: 11.222.333/0001-81"));
    EXPECT_EQ(d.TrataDocumento(QStringLiteral("52998224725")), QStringLiteral(" CPF: 529.982.247-25"));
    EXPECT_EQ(d.TrataDocumento(QString()), QString());

    // order reference: both labels even with only the item
    TDetCollectionItem& item = nfe->Det[0];
    item.Prod.nItemPed = QStringLiteral("7");
    d.ImprimeXPedNItemPed = true;
    // With line breaks off, " - " joins the parts of the description and also replaces the bar
    // inside infAdProd below.
    d.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(d.ManterXPedNItemPed(*nfe, 0), QStringLiteral(" - N.Pedido =   N.Item = 7"));
    item.infAdProd = QStringLiteral("lote A|validade B");
    EXPECT_EQ(d.ManterXProd(*nfe, 0),
              QStringLiteral("Refrigerante de cola 2 L - lote A - validade B - N.Pedido =   N.Item = 7"));
    // An index without an item gives an empty text instead of failing.
    EXPECT_EQ(d.ManterXProd(*nfe, 9), QString());

    // references: two NF-e under one label; NF-e and CT-e both labels
    nfe->Ide.NFref.New().refNFe = QStringLiteral("35260411222333000181550010000009501123456786");
    nfe->Ide.NFref.New().refNFe = QStringLiteral("35260411222333000181650010000009511123456780");
    nfe->Ide.NFref.New().refNFe = QStringLiteral("35260411222333000181550010000009521123456782");
    EXPECT_EQ(
        d.ManterDocreferenciados(*nfe),
        QStringLiteral("NFe Ref.:(3526 0411 2223 3300 0181 5500 1000 0009 5011 2345 6786), NFCe Ref.:(3526 0411 2223 "
                       "3300 0181 6500 1000 0009 5111 2345 6780), (3526 0411 2223 3300 0181 5500 1000 0009 5211 2345 "
                       "6782) - "));
    nfe->Ide.NFref.Clear();
    nfe->Ide.NFref.New().refNFe = QStringLiteral("35260411222333000181550010000009501123456786");
    nfe->Ide.NFref.New().refCTe = QStringLiteral("35260411222333000181570010000000011123456780");
    EXPECT_TRUE(d.ManterDocreferenciados(*nfe).contains(QStringLiteral("), CTe Ref.:(")));

    // process references: all three, separated by the line-break character
    for (const char* n : {"1", "2", "3"}) {
        auto& p = nfe->InfAdic.procRef.New();
        p.nProc = QString::fromLatin1(n);
        p.indProc = TpcnIndicadorProcesso::ipSEFAZ;
    }
    const QString proc = d.ManterProcreferenciado(*nfe);
    EXPECT_EQ(proc.count(QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ")), 3);
    EXPECT_EQ(proc.count(QStringLiteral("|")), 3);
    EXPECT_TRUE(proc.endsWith(QStringLiteral("| ")));

    // the fiscal observation gets a separator before other additional texts
    nfe->InfAdic.infAdFisco = QStringLiteral("texto do fisco\n");
    EXPECT_EQ(d.ManterInfAdFisco(*nfe), QStringLiteral("texto do fisco|"));

    MotorVazio motor;
    d.SetFiscNFe(&motor);
    EXPECT_EQ(d.CaractereQuebraDeLinha(), QStringLiteral(";"));
    d.UsaSeparadorPathPDF = true;
    d.SetPathPDF(QStringLiteral("/srv/pdfs/"));
    EXPECT_EQ(d.PathPDF(), QStringLiteral("/srv/pdfs/")); // no notes: the folder itself
    // motor is declared after d and therefore destroyed first, so the link is dropped before that
    // happens.
    d.SetFiscNFe(nullptr);
}

TEST(DANFeConstrutores, ContingenciaPercentuaisEValores)
{
    auto nfe = nfefixtures::Criar(nfefixtures::NFCeRegimeNormalIBSCBS);
    TFiscNFeDANFEClass d;
    struct Caso
    {
        TFiscTipoEmissao tipo;
        const char* inicio;
    } casos[] = {
        {TFiscTipoEmissao::teNormal, ""},
        {TFiscTipoEmissao::teOffLine, "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS|"},
        {TFiscTipoEmissao::teContingencia, "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS|"},
        {TFiscTipoEmissao::teDPEC, "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA "
                                   "FEDERAL DO BRASIL|DATA/HORA INÍCIO:  |MOTIVO CONTINGÊNCIA:  |"}};
    // Just the emission type changes between the cases. The DPEC text expects its date and reason
    // labels with blank values, since this test sets neither.
    for (const auto& c : casos) {
        nfe->Ide.tpEmis = c.tipo;
        EXPECT_EQ(d.ManterContingencia(*nfe), QString::fromUtf8(c.inicio)) << int(c.tipo);
    }
    d.SetTributosPercentual(TpcnPercentualTributos::ptValorNF);
    // The custom percentage is kept only in ptPersonalizado mode, so the mode has to be set first;
    // leaving that mode resets the value to 0.
    d.SetTributosPercentualPersonalizado(12.5);
    EXPECT_EQ(d.TributosPercentualPersonalizado(), 0);
    d.SetTributosPercentual(TpcnPercentualTributos::ptPersonalizado);
    d.SetTributosPercentualPersonalizado(12.5);
    EXPECT_EQ(d.ManterVTribPerc(dec("10"), dec("100"), dec("50")), 12.5);
    d.SetTributosPercentual(TpcnPercentualTributos::ptValorNF);
    EXPECT_EQ(d.TributosPercentualPersonalizado(), 0);
    // In this mode the third argument is the base: 10 of 50 is 20 percent, where 10 of 100 would
    // give 10.
    EXPECT_EQ(d.ManterVTribPerc(dec("10"), dec("100"), dec("50")), 20);
    d.ImprimeDescPorPercentual = true;
    // A discount of 1 on 5.0 x 2 = 10 is 10 percent.
    EXPECT_DOUBLE_EQ(d.ManterVDesc(dec("1"), 5.0, dec("2")), 10.0);
    d.ImprimeDescAcrescItem = TpcnImprimeDescAcrescItem::idaiComValor;
    EXPECT_FALSE(d.ManterColunaDesconto(Currency()));
    EXPECT_TRUE(d.ManterColunaDesconto(dec("0.01")));

    // item values: discount 0.98 on the sugar; relieved ICMS counted only when asked
    nfe->Det[1].Imposto.ICMS.vICMSDeson = dec("0.50");
    EXPECT_EQ(d.CalcularValorDescontoItem(*nfe, 1), dec("0.98"));
    d.ExibeICMSDesoneradoComoDesconto = true;
    EXPECT_EQ(d.CalcularValorDescontoItem(*nfe, 1), dec("1.48"));
    nfe->Det[1].Prod.vFrete = dec("2");
    EXPECT_EQ(d.CalcularValorLiquidoItem(*nfe, 1), nfe->Det[1].Prod.vProd - dec("1.48") + dec("2"));
    // pvDesconto limits the sum to the discount: the 1.48 is taken off, but the freight of 2 is
    // not added.
    EXPECT_EQ(d.CalcularValorLiquidoItem(*nfe, 1, TFiscDFeDANFeReport::pvDesconto),
              nfe->Det[1].Prod.vProd - dec("1.48"));
    EXPECT_EQ(d.CalcularValorLiquidoItem(*nfe, 5), Currency());

    // payments in the additional information
    d.ExibeCampoDePagamento = TpcnInformacoesDePagamento::eipAdicionais;
    EXPECT_TRUE(d.ManterPagamentos(*nfe).startsWith(QStringLiteral("Pagamento(s): (")));
    // CST 61 wins over the CSOSN even under Simples Nacional; with cst00 the CSOSN is printed.
    EXPECT_EQ(d.ManterCst(TpcnCRT::crtSimplesNacional, TCSOSNIcms::csosn102, TCSTIcms::cst61), QStringLiteral("61"));
    EXPECT_EQ(d.ManterCst(TpcnCRT::crtSimplesNacional, TCSOSNIcms::csosn102, TCSTIcms::cst00), QStringLiteral("102"));
    EXPECT_EQ(d.ManterCst(TpcnCRT::crtRegimeNormal, TCSOSNIcms::csosn102, TCSTIcms::cst00), QStringLiteral("00"));
}

TEST(DANFeInterface, OperacaoNaoImplementadaELigacaoSemReferenciaPendente)
{
    TFiscNFeDANFCEClass base;
    QBuffer buffer;
    EXPECT_EQ(mensagem([&] { base.ImprimirDANFE(); }),
              QStringLiteral("ImprimirDANFE não implementado em: TFiscNFeDANFCEClass"));
    EXPECT_EQ(mensagem([&] { base.ImprimirINUTILIZACAOPDF(buffer); }),
              QStringLiteral("ImprimirINUTILIZACAOPDF não implementado em: TFiscNFeDANFCEClass"));
    EXPECT_EQ(mensagem([&] { base.ImprimirCupomVerde(QString(), QString()); }),
              QStringLiteral("ImprimirCupomVerde não implementado em: TFiscNFeDANFCEClass"));
    // the cancelled flag is cleared after a failing print
    EXPECT_NE(mensagem([&] { base.ImprimirDANFECancelado(); }), QStringLiteral("<nenhuma exceção>"));
    EXPECT_FALSE(base.Cancelada);

    // Declared outside the block so that it outlives the engine and can still be asked for its
    // link afterwards.
    TFiscNFeDANFCEClass danfeDois;
    {
        MotorVazio motor;
        base.SetFiscNFe(&motor);
        EXPECT_EQ(motor.DANFE(), &base);
        motor.SetDANFE(&danfeDois); // the previous printer loses the engine
        EXPECT_EQ(base.FiscNFe(), nullptr);
        EXPECT_EQ(danfeDois.FiscNFe(), &motor);
    } // the engine goes first
    // The engine's destructor must have cleared this pointer, or a later print would reach a
    // destroyed object.
    EXPECT_EQ(danfeDois.FiscNFe(), nullptr);

    MotorVazio motor;
    {
        TFiscNFeDANFCEClass temporario;
        temporario.SetFiscNFe(&motor);
        EXPECT_EQ(motor.DANFE(), &temporario);
    } // the printer goes first
    EXPECT_EQ(motor.DANFE(), nullptr);
    EXPECT_EQ(motor.DANFE(), nullptr);
}
