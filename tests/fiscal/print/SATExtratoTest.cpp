// The SAT receipts: on the receipt printer (the bytes a printer on 127.0.0.1 receives, against
// goldens, the QR code read back from its raster) and on the band-report layer (PDFs read with
// pdftotext, the half-key barcodes and the QR code read by zbarimg, HTML, one golden page each).
#include "devices/impressora/PosTags.h"
#include "fiscal/print/FiscSATExtrato.h"
#include "fiscal/print/FiscSATExtratoFortes.h"
#include "tests/support/ImpressaoTestUtil.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/MensagemExcecao.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/relatorio/DestinoGravador.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testimpressao;

namespace {

// The digits agree with the data set in preencher(): 35, 2405, the issuer's CNPJ, 59 (model),
// 900004019 (equipment serial), 000123 (receipt number), six more digits and the check digit.
// Tests cut the key in halves of 22, so its length of 44 matters.
const QString kChave = QStringLiteral("35240511222333000181599000040190001234567891");
// Same issuer and equipment as the sale, with the next receipt number, 000124.
const QString kChaveCanc = QStringLiteral("35240511222333000181599000040190001244567892");
const QString kAssinatura =
    QStringLiteral("Q5DLkpdRijIRGY6YSSNsTWK1TztHL1vD0V1Jc4spo/CEUqICEb9SFy82ym8EhBRZjbh3btsZhF+sjHqEMR159i4");

// A sale of two items paid in cash with change, to a consumer with a CPF, in São Paulo.
void preencher(TCFe& c)
{
    c.infCFe.ID = kChave;
    c.ide.cUF = 35;
    c.ide.nserieSAT = 900004019;
    c.ide.nCFe = 123;
    c.ide.Emissao.SetValor(QDateTime(QDate(2024, 5, 2), QTime(14, 30, 5)));
    c.ide.tpAmb = TFiscTipoAmbiente::taProducao;
    c.ide.assinaturaQRCODE = kAssinatura;
    c.Emit.CNPJ = QStringLiteral("11222333000181");
    c.Emit.xNome = QStringLiteral("Mercado Bom Preço Ltda");
    c.Emit.xFant = QStringLiteral("Bom Preço");
    c.Emit.IE = QStringLiteral("111111111111");
    c.Emit.EnderEmit.xLgr = QStringLiteral("Rua Direita");
    c.Emit.EnderEmit.nro = QStringLiteral("120");
    c.Emit.EnderEmit.xBairro = QStringLiteral("Sé");
    c.Emit.EnderEmit.xMun = QStringLiteral("São Paulo");
    c.Emit.EnderEmit.CEP = 1001000;
    c.Emit.cRegTrib = TRegTrib::RTSimplesNacional;
    c.Dest.CNPJCPF = QStringLiteral("52998224725");
    c.Dest.xNome = QStringLiteral("Maria da Silva");
    // The amounts have to add up by hand, as nothing here calculates them: 1 x 8.90 = 8.90 and 0.5
    // x 6.88 = 3.44 make the 12.34 of the totals. The line total is kept as text so that it is
    // parsed exactly.
    struct L
    {
        const char *cod, *nome;
        double q, u;
        const char* total;
    } linhas[] = {{"001", "ARROZ TIPO 1 5KG", 1, 8.9, "8.90"}, {"002", "FEIJÃO CARIOCA 1KG", 0.5, 6.88, "3.44"}};
    int n = 0;
    for (const L& l : linhas) {
        CFeSAT::TDetCollectionItem& d = c.Det.New();
        // Items are numbered from 1, while the tests reach them in Det from index 0.
        d.nItem = ++n;
        d.Prod.cProd = QString::fromUtf8(l.cod);
        d.Prod.xProd = QString::fromUtf8(l.nome);
        d.Prod.uCom = QStringLiteral("UN");
        d.Prod.qCom = l.q;
        d.Prod.vUnCom = l.u;
        d.Prod.vProd = *Currency::parse(QString::fromLatin1(l.total));
        d.Imposto.vItem12741 = Currency::fromRaw(1200);
    }
    // fromRaw counts ten-thousandths, so 123400 is 12.34. The tax total of 0.24 is twice the 0.12
    // of an item, and 20.00 in cash less 12.34 gives the change of 7.66 set below.
    c.Total.ICMSTot.vProd = Currency::fromRaw(123400);
    c.Total.vCFe = Currency::fromRaw(123400);
    c.Total.vCFeLei12741 = Currency::fromRaw(2400);
    TMPCollectionItem& p = c.Pagto.New();
    p.cMP = TCodigoMP::mpDinheiro;
    p.vMP = Currency::fromInt(20);
    c.Pagto.vTroco = Currency::fromRaw(76600);
}

// Fills the cancellation of the sale made by preencher(). It has a key and a number of its own,
// refers to the sale through chCanc with the prefix "CFe", and repeats the sale's consumer and
// total.
void preencherCancelamento(TCFeCanc& k)
{
    k.infCFe.ID = kChaveCanc;
    k.infCFe.chCanc = QStringLiteral("CFe") + kChave;
    k.ide.cUF = 35;
    k.ide.nserieSAT = 900004019;
    k.ide.nCFe = 124;
    k.ide.Emissao.SetValor(QDateTime(QDate(2024, 5, 2), QTime(14, 35, 0)));
    k.ide.assinaturaQRCODE = kAssinatura;
    k.Dest.CNPJCPF = QStringLiteral("52998224725");
    k.Total.vCFe = Currency::fromRaw(123400);
}

// Prints through a real printer component to a local TCP endpoint that records what arrives. A
// test can look at the result in two forms: texto() gives the tagged text, bytes() what was sent
// to the device. The members are destroyed in reverse order, so the receipt goes before the
// printer and the printer before the endpoint.
class SATExtratoESCPOS : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any printing, so that a status query from the printer component finds a
        // printer ready to work.
        tcp.statusNormal();
        impressora.Modelo = ppEscPosEpson;
        impressora.PaginaDeCodigo = pc860;
        impressora.ColunasFonteNormal = 36; // 48 condensed
        impressora.ConfigQRCode.LarguraModulo = 4;
        impressora.Porta = tcp.endereco();
        // Replaces the component's pauses with nothing, which keeps the tests fast.
        impressora.Dormir = [](int) {};
        extrato.SetPosPrinter(&impressora);
        extrato.Sistema = QStringLiteral("Fisc");
        extrato.Site = QStringLiteral("www.bompreco.com.br");
        // Off here so that tests start from the layout with the QR code below the text; the side
        // layout is switched on where it is wanted.
        extrato.ImprimeQRCodeLateral = false;
        preencher(cfe);
        preencherCancelamento(canc);
    }
    QByteArray bytes()
    {
        // The connection is closed before the capture is read, so that nothing is still on its
        // way. The capture is then emptied, and each call returns just what was printed since the
        // previous one.
        impressora.Desativar();
        const QByteArray b = tcp.capturado();
        tcp.limpar();
        return b;
    }
    QString texto() const { return impressora.UltimoTexto(); }

    testsupport::ImpressoraTcp tcp;
    TFiscPosPrinter impressora;
    TFiscSATExtratoESCPOS extrato;
    TCFe cfe;
    TCFeCanc canc;
};

} // namespace

TEST_F(SATExtratoESCPOS, ExtratosDeReferencia)
{
    struct Caso
    {
        // Also the base name of the two goldens, .txt for the tagged text and .bin for the bytes.
        // The number at the end is the count of condensed columns: 36 normal columns give 48, and
        // 32 give 42.
        const char* nome;
        int colunas;
        // May be empty, as in the last two rows, so it is tested before the call.
        std::function<void(TCFe&, TFiscSATExtratoESCPOS&)> ajuste;
        int layout; // 0 full, 1 summary, 2 cancellation
    } casos[] = {
        {"sat_homologacao_48", 36,
         [](TCFe& c, TFiscSATExtratoESCPOS&) { c.ide.tpAmb = TFiscTipoAmbiente::taHomologacao; }, 0},
        {"sat_lateral_42", 32,
         [](TCFe&, TFiscSATExtratoESCPOS& e) {
             e.ImprimeQRCodeLateral = true;
             e.ImprimeLogoLateral = false;
         },
         0},
        {"sat_resumido_48", 36, nullptr, 1},
        {"sat_cancelamento_48", 36, nullptr, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets a new document and a new receipt object, so that neither the test
        // environment nor the side layout of one row leaks into the next. The printer is shared,
        // which is why its column count is set for each row.
        TCFe doc;
        preencher(doc);
        TFiscSATExtratoESCPOS e;
        e.SetPosPrinter(&impressora);
        e.Sistema = extrato.Sistema;
        e.Site = extrato.Site;
        e.ImprimeQRCodeLateral = false;
        impressora.ColunasFonteNormal = c.colunas;
        if (c.ajuste) c.ajuste(doc, e);
        if (c.layout == 0) e.ImprimirExtrato(&doc);
        if (c.layout == 1) e.ImprimirExtratoResumido(&doc);
        if (c.layout == 2) e.ImprimirExtratoCancelamento(&doc, &canc);
        // The text is compared first because bytes() closes the printer and empties the capture,
        // which also prepares the next case.
        compararGoldenTexto(texto(), golden(QString::fromLatin1(c.nome) + QStringLiteral(".txt")));
        testsupport::compararGolden(bytes(), golden(QString::fromLatin1(c.nome) + QStringLiteral(".bin")));
    }
}

TEST_F(SATExtratoESCPOS, TesteChaveQRCodeEMensagem)
{
    // In the test environment the receipt number prints as 000000 instead of 000123, while the key
    // and the QR code keep their real content.
    cfe.ide.tpAmb = TFiscTipoAmbiente::taHomologacao;
    extrato.ImprimirExtrato(&cfe);
    const QStringList linhas = texto().split(u'\n');
    EXPECT_TRUE(linhas.contains(QStringLiteral(" = T E S T E =")));
    // The marker line fills the normal font's width, 36 columns.
    EXPECT_TRUE(linhas.contains(QString(36, u'>')));
    EXPECT_TRUE(texto().contains(QStringLiteral("<n>EXTRATO No. <e>000000</e>")));
    // 48 condensed columns: the 54-character grouped key does not fit, its 44 digits do
    EXPECT_TRUE(linhas.contains(QStringLiteral("</ce><c>") + kChave)) << texto().toStdString();
    // the QR code carries key|time|total|CPF|signature, read back from the printed raster
    const QString conteudo = kChave + QStringLiteral("|20240502143005|12.34|52998224725|") + kAssinatura;
    EXPECT_TRUE(texto().contains(QStringLiteral("<qrcode>") + conteudo + QStringLiteral("</qrcode>")));
    // Exactly one raster must be found, as the first is decoded as the QR code; a second image
    // would mean that something else was printed too.
    const auto imgs = rasters(bytes());
    ASSERT_EQ(imgs.size(), 1);
    EXPECT_EQ(lerQRCode(imgs[0]), conteudo);
    // São Paulo: "De olho na nota"
    EXPECT_EQ(
        extrato.MsgAppQRCode,
        QStringLiteral("Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na AppStore (Apple) e "
                       "PlayStore (Android)"));

    // 42 condensed columns: two plain lines of 22; another state's app
    impressora.ColunasFonteNormal = 32;
    cfe.ide.cUF = 33;
    // A second receipt object is used because the first one already holds the São Paulo message in
    // MsgAppQRCode after printing. The new one starts without a message and picks the one for
    // state 33.
    TFiscSATExtratoESCPOS rio;
    rio.SetPosPrinter(&impressora);
    rio.ImprimeQRCodeLateral = false;
    rio.ImprimirExtrato(&cfe);
    const QStringList l42 = texto().split(u'\n');
    // The halves are compared with whole lines, so no tag or blank may stand beside the digits.
    // The second half must be on the very next line.
    const qsizetype i = l42.indexOf(kChave.left(22));
    ASSERT_GE(i, 0) << texto().toStdString();
    EXPECT_EQ(l42.value(i + 1), kChave.mid(22));
    EXPECT_TRUE(rio.MsgAppQRCode.contains(QStringLiteral("\"Sua Nota Tem Valor\"")));
    bytes();
}

TEST_F(SATExtratoESCPOS, BarrasDaChaveFiscoEISSQN)
{
    // rAuto with 42 normal columns: two barcodes for the sale's key, one for the cancellation's
    impressora.ColunasFonteNormal = 42;
    extrato.ImprimirExtratoCancelamento(&cfe, &canc);
    const QString t = texto();
    EXPECT_TRUE(t.contains(QStringLiteral("<code128c>") + kChave.left(22) + QStringLiteral("</code128c>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<code128c>") + kChave.mid(22) + QStringLiteral("</code128c>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<code128c>") + kChaveCanc + QStringLiteral("</code128c>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<n>EXTRATO No. <e>000124</e>")));
    // Overrides the automatic choice: the 44 digits now go into one barcode although the width is
    // the same as before.
    extrato.ImprimeChaveEmUmaLinha = TAutoSimNao::rSim;
    extrato.ImprimirExtrato(&cfe);
    EXPECT_TRUE(texto().contains(QStringLiteral("<code128c>") + kChave + QStringLiteral("</code128c>")));

    // the document-level fiscal notes of a regular-regime CF-e print; an ISSQN deduction prints
    // even without the per-item adjustments
    cfe.Emit.cRegTrib = TRegTrib::RTRegimeNormal;
    CFeSAT::TobsFiscoCollectionItem& o = cfe.obsFisco.New();
    o.xCampo = QStringLiteral("xCampo1");
    o.xTexto = QStringLiteral("Nota do fisco");
    // The deduction of 1.00 from the first item's 8.90 leaves the base of 7.90 set below. Both
    // lines are expected with their labels.
    cfe.Det[0].Imposto.ISSQN.vDeducISSQN = Currency::fromInt(1);
    cfe.Det[0].Imposto.ISSQN.vBC = Currency::fromRaw(79000);
    extrato.ImprimeDescAcrescItem = false;
    extrato.ImprimirExtrato(&cfe);
    // Tags are removed first, since one placed inside a phrase would keep the search from finding
    // it.
    const QString r = PosTags::RemoverTags(texto());
    EXPECT_TRUE(r.contains(QStringLiteral("xCampo1-Nota do fisco"))) << r.toStdString();
    // The Simples Nacional remark belongs to the other tax regime and must vanish once the issuer
    // is changed.
    EXPECT_FALSE(r.contains(QStringLiteral("Simples Nacional")));
    EXPECT_TRUE(r.contains(QStringLiteral("dedução para ISSQN")));
    EXPECT_TRUE(r.contains(QStringLiteral("base de cálculo ISSQN")));
    bytes();
}

TEST_F(SATExtratoESCPOS, ValorDosTributosDoCupomInteiroEmQualquerLargura)
{
    // 48 condensed columns: label and amount fit one line only without the bold tags' width; 42:
    // the amount goes to a line of its own; 64: one spread line. Never a cut amount.
    cfe.Total.vCFeLei12741 = Currency::fromRaw(123400);
    // The widths are normal columns; condensed they give 48, 42 and 64, in this order.
    for (int normal : {36, 32, 48}) {
        SCOPED_TRACE(normal);
        impressora.ColunasFonteNormal = normal;
        const int wc = impressora.ColunasFonteCondensada();
        extrato.ImprimirExtrato(&cfe);
        const QStringList linhas = PosTags::RemoverTags(texto()).split(u'\n');
        const qsizetype i =
            linhas.indexOf(QRegularExpression(QStringLiteral("^Valor aproximado dos tributos deste cupom R\\$.*")));
        ASSERT_GE(i, 0) << texto().toStdString();
        // Accepts either layout: the amount closes the label's line or stands on the line after
        // it. Whichever it is, it must be complete and within the condensed width.
        const QString comValor = linhas[i].endsWith(QStringLiteral("12,34")) ? linhas[i] : linhas.value(i + 1);
        EXPECT_TRUE(comValor.endsWith(QStringLiteral(" 12,34"))) << comValor.toStdString();
        EXPECT_LE(comValor.size(), wc);
        // In the tagged text the amount must sit whole between its bold tags, so a break inside it
        // would show up here.
        EXPECT_TRUE(texto().contains(QStringLiteral("<n>12,34</n>")));
        bytes();
    }
}

TEST_F(SATExtratoESCPOS, TextoDoDocumentoNuncaViraTag)
{
    // Both texts look like printer tags, for a cut, a drawer pulse and bold. They come from the
    // document and must reach the paper letter by letter.
    cfe.Det[0].Prod.xProd = QStringLiteral("X</corte></abre_gaveta>");
    cfe.Emit.xFant = QStringLiteral("Loja <n>");
    // Without this the description could be shortened to fit one line, and the search for the
    // whole text would fail.
    extrato.ImprimeEmUmaLinha = false; // the whole description
    extrato.ImprimirExtrato(&cfe);
    const QByteArray b = bytes();
    EXPECT_TRUE(b.contains("X</corte></abre_gaveta>"));
    EXPECT_TRUE(b.contains("Loja <n>"));
    // GS V is the cut command and ESC p the drawer pulse. The receipt's own cut gives one; a
    // second would come from the product name.
    EXPECT_EQ(b.count(QByteArray("\x1d\x56", 2)), 1);    // one cut
    EXPECT_FALSE(b.contains(QByteArray("\x1b\x70", 2))); // no drawer pulse
}

TEST_F(SATExtratoESCPOS, Falhas)
{
    // Neither a SAT component nor a printer is set. Without a document the missing component is
    // reported first; with a document passed in, the call gets further and stops at the missing
    // printer.
    TFiscSATExtratoESCPOS sem;
    EXPECT_EQ(testsupport::MensagemDe([&] { sem.ImprimirExtrato(); }),
              QStringLiteral("Componente FiscSAT não atribuído"));
    EXPECT_EQ(testsupport::MensagemDe([&] { sem.ImprimirExtrato(&cfe); }),
              QStringLiteral("Componente PosPrinter não associado"));
    // This receipt goes to a device and has no stream form, so the call must fail with a clear
    // message rather than leave the buffer empty.
    QBuffer b;
    EXPECT_EQ(testsupport::MensagemDe([&] { extrato.ImprimirExtrato(b, &cfe); }),
              QStringLiteral("Este componente de impressão não da suporte a impressão em Stream"));
    // bound both ways to the SAT component: the engine's call prints its current CF-e
    TFiscSAT sat;
    extrato.SetFiscSAT(&sat);
    EXPECT_EQ(sat.Extrato(), &extrato);
    // The engine prints its own CFe, so the sale is copied into it; no document is passed in the
    // call below.
    sat.CFe = cfe;
    sat.ImprimirExtratoResumido();
    EXPECT_TRUE(texto().contains(QStringLiteral("<n>EXTRATO No. <e>000123</e>")));
    EXPECT_FALSE(texto().contains(QStringLiteral("ARROZ")));
    TFiscSATExtratoESCPOS outro;
    // The component holds one receipt object at a time: binding outro must release extrato, or
    // both would believe they serve it.
    outro.SetFiscSAT(&sat);
    EXPECT_EQ(extrato.FiscSAT(), nullptr);
    EXPECT_EQ(sat.Extrato(), &outro);
    // the plain text of the full receipt, without QR code, buffer and setting back
    const QString mfe = extrato.GerarImpressaoFiscalMFe(&cfe);
    EXPECT_TRUE(mfe.contains(QStringLiteral("ARROZ TIPO 1 5KG")));
    EXPECT_FALSE(mfe.contains(QStringLiteral("<")));
    EXPECT_TRUE(extrato.ImprimeQRCode);
    EXPECT_TRUE(impressora.Buffer.isEmpty());
    // A document that was never filled counts as not loaded.
    TCFe vazio;
    EXPECT_EQ(testsupport::MensagemDe([&] { extrato.GerarImpressaoFiscalMFe(&vazio); }),
              QStringLiteral("Nenhum CFe carregado na memória"));
    bytes();
}

// ------------------------------------------------------------------------------ report layer

class SATExtratoFortes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preencher(cfe);
        preencherCancelamento(canc);
        // Files go to a temporary folder that is new for each test, which lets a test count the
        // files written.
        extrato.SetPathPDF(pasta.path());
        extrato.Sistema = QStringLiteral("Fisc - sistema de gestão");
        extrato.Site = QStringLiteral("www.bompreco.com.br");
        extrato.MostraPreview = false;
        extrato.Filtro = TFiscSATExtratoFiltro::fiPDF;
        extrato.ImprimeQRCodeLateral = false;
    }
    // Runs f, which must print to a file, and returns the path of that file; it also serves for
    // HTML. If the environment variable FISC_MANTER_PDF names a folder, the file is copied there
    // as well, because the temporary folder disappears with the test and the result could not be
    // looked at afterwards.
    QString pdf(const std::function<void()>& f)
    {
        f();
        const QString manter = qEnvironmentVariable("FISC_MANTER_PDF");
        if (!manter.isEmpty()) {
            QDir().mkpath(manter);
            // QFile::copy does not overwrite, so the copy of an earlier run is removed first.
            QFile::remove(manter + u'/' + QFileInfo(extrato.ArquivoPDF()).fileName());
            QFile::copy(extrato.ArquivoPDF(), manter + u'/' + QFileInfo(extrato.ArquivoPDF()).fileName());
        }
        return extrato.ArquivoPDF();
    }

    QTemporaryDir pasta;
    TFiscSATExtratoFortes extrato;
    TCFe cfe;
    TCFeCanc canc;
};

TEST_F(SATExtratoFortes, VendaResumoECancelamentoEmPDF)
{
    const QString venda = pdf([&] { extrato.ImprimirExtrato(&cfe); });
    // The key is split into groups of four joined by underscores.
    EXPECT_EQ(venda, pasta.filePath(QStringLiteral("CFe-3524_0511_2223_3300_0181_5990_0004_0190_0012_3456_7891.pdf")));
    const QString t = testpdf::textoCorrido(venda);
    for (const char* s :
         {"Bom Preço", "CNPJ:11222333000181 IE:111111111111", "EXTRATO N° 000123 do CUPOM FISCAL ELETRÔNICO - SAT",
          "CPF/CNPJ Consumidor: 529.982.247-25", "Razão Social/Nome: Maria da Silva", "ARROZ TIPO 1 5KG", "TOTAL R$",
          "12,34", "Dinheiro", "Troco R$", "7,66", "ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional",
          "OBSERVAÇÕES DO CONTRIBUINTE", "SAT N°: 900.004.019", "02/05/2024 - 14:30:05",
          "3524 0511 2223 3300 0181 5990 0004 0190 0012 3456 7891", "De olho na nota"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // Drawn larger than for the golden further down, since the barcode readers need the detail.
    const QImage pagina = testpdf::pagina(venda, 1, 200);
    const QStringList barras = testpdf::codigos128(pagina);
    EXPECT_TRUE(barras.contains(kChave.left(22))) << barras.join(u'|').toStdString();
    EXPECT_TRUE(barras.contains(kChave.mid(22)));
    // zbarimg puts the type of code before the content, hence the "QR-Code:" prefix.
    EXPECT_TRUE(testpdf::codigos(pagina).contains(QStringLiteral("QR-Code:") + kChave +
                                                  QStringLiteral("|20240502143005|12.34|52998224725|") + kAssinatura));
    // This has to come before the summary, which is written under the same name and replaces the
    // page being compared.
    testpdf::compararGoldenImagem(testpdf::pagina(venda, 1, 100), golden(QStringLiteral("sat_fortes_venda.png")));

    const QString resumo = pdf([&] { extrato.ImprimirExtratoResumido(&cfe); });
    EXPECT_EQ(resumo, venda); // the same name: the sale's receipt
    EXPECT_FALSE(testpdf::textoCorrido(resumo).contains(QStringLiteral("ARROZ")));

    // The cancellation gets a name of its own, starting with "CFeCan-", so the sale's file is left
    // alone.
    const QString cancelamento = pdf([&] { extrato.ImprimirExtratoCancelamento(&cfe, &canc); });
    EXPECT_TRUE(QFileInfo(cancelamento).fileName().startsWith(QStringLiteral("CFeCan-3524_0511")));
    const QString tc = testpdf::textoCorrido(cancelamento);
    // The texts come from both halves of the receipt: the cancelled sale with its total, and the
    // cancellation with its own time, 14:35:00 instead of 14:30:05.
    for (const char* s : {"EXTRATO N° 124 do CUPOM FISCAL ELETRÔNICO - SAT", "CANCELAMENTO",
                          "DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO", "TOTAL R$ 12,34",
                          "DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO", "02/05/2024 - 14:35:00"})
        EXPECT_TRUE(tc.contains(QString::fromUtf8(s))) << s << "\n" << tc.toStdString();
    const QStringList barrasCanc = testpdf::codigos128(testpdf::pagina(cancelamento, 1, 200));
    EXPECT_TRUE(barrasCanc.contains(kChaveCanc.left(22)));
    EXPECT_TRUE(barrasCanc.contains(kChaveCanc.mid(22)));
    testpdf::compararGoldenImagem(testpdf::pagina(cancelamento, 1, 100),
                                  golden(QStringLiteral("sat_fortes_cancelamento.png")));
}

TEST_F(SATExtratoFortes, HomologacaoLateralFiltrosEStream)
{
    cfe.ide.tpAmb = TFiscTipoAmbiente::taHomologacao;
    extrato.ImprimeQRCodeLateral = true;
    // The side layout places elements at fixed positions, hence "position: absolute" below. Images
    // are embedded as base64, so the page needs no second file, which the file count confirms.
    extrato.Filtro = TFiscSATExtratoFiltro::fiHTML;
    const QString html = pdf([&] { extrato.ImprimirExtrato(&cfe); });
    EXPECT_TRUE(html.endsWith(QStringLiteral(".html")));
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString h = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(h.contains(QStringLiteral("= T E S T E =")));
    EXPECT_TRUE(h.contains(QStringLiteral("EXTRATO N° 000000 do CUPOM FISCAL ELETRÔNICO - SAT")));
    EXPECT_TRUE(h.contains(QStringLiteral("position: absolute")));
    EXPECT_TRUE(h.contains(QStringLiteral("data:image/png;base64,")));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 1); // one file

    // Filters without an export must fail with a message that names them, and must do so before
    // writing: the folder still holds just the HTML file after the loop.
    for (TFiscSATExtratoFiltro fi : {TFiscSATExtratoFiltro::fiSVG, TFiscSATExtratoFiltro::fiPNG}) {
        extrato.Filtro = fi;
        const QString m = testsupport::MensagemDe([&] { extrato.ImprimirExtrato(&cfe); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("Filtro de exportação não suportado: fi"))) << m.toStdString();
    }
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 1);

    // a stream takes a PDF whatever the filter, which stays
    extrato.Filtro = TFiscSATExtratoFiltro::fiNenhum;
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    extrato.ImprimirExtrato(b, &cfe);
    EXPECT_TRUE(b.data().startsWith("%PDF"));
    EXPECT_EQ(extrato.Filtro, TFiscSATExtratoFiltro::fiNenhum);
    // The stream must be forgotten after the call, or the next print would still write to b, which
    // is local to this test.
    EXPECT_EQ(extrato.Stream(), nullptr);

    // the printer destination, on the printer named
    testsupport::TRLDestinoGravador* destino = nullptr;
    // The filter is still fiNenhum, so the cancellation below becomes a print job, which the
    // recorder keeps instead of sending it to a printer.
    auto troca = testsupport::InstalarDestinoGravador(destino);
    extrato.Impressora = QStringLiteral("Bobina SAT");
    extrato.ImprimirExtratoCancelamento(&cfe, &canc);
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    EXPECT_EQ(destino->trabalhos[0].opcoes.Impressora, QStringLiteral("Bobina SAT"));
    // The page has the width of an 80 mm roll; the tolerance covers rounding in the conversion of
    // units.
    EXPECT_NEAR(destino->trabalhos[0].documento.Paginas[0].tamanhoMm.width(), 80, 0.01);
    // no document and no SAT component
    TFiscSATExtratoFortes sem;
    EXPECT_EQ(testsupport::MensagemDe([&] { sem.ImprimirExtrato(); }),
              QStringLiteral("Componente FiscSAT não atribuído"));
}
