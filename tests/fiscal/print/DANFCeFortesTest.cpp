// The DANFCe on the band-report layer, roll and A4, looked at from outside: the PDF's text
// (pdftotext), its page size (pdfinfo), the QR code zbarimg reads on the page pdftoppm draws, one
// golden page per layout, and the jobs the recording destination receives.
#include "common/base/Ambiente.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/print/FiscNFeDANFCeFortes.h"
#include "fiscal/print/FiscNFeDANFCeFortesA4.h"
#include "tests/support/ImpressaoTestUtil.h"
#include "tests/support/MensagemExcecao.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/nfe/NFeFixtures.h"
#include "tests/support/relatorio/DestinoGravador.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Dereferences the parse result directly, so a malformed literal is undefined behaviour rather
// than a clean test failure. Write amounts with a dot, as in "2.50".
Currency dec(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// The 44 digits turn up in three forms below: whole in PDF file names, in eleven groups of four on
// the page, and inside the QR code address.
const QString kChave = QStringLiteral("35260511222333000181650010000010011000010018");
const QString kQRCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + kChave +
                        QStringLiteral("|2|2|1|3A8F1B2C4D5E6F708192A3B4C5D6E7F801234567");

// The NF-e engine as the printer sees it.
class MotorTeste : public TFiscNFeServicoImpressao
{
public:
    // Owned here and lent out as raw pointers. Tests that pass their note directly leave this
    // empty, and those that print without an argument fill it first.
    std::vector<std::unique_ptr<TNFe>> notas;
    int NotasFiscaisCount() const override { return int(notas.size()); }
    const TNFe* NotaFiscalImpressao(int i) const override { return notas.at(size_t(i)).get(); }
    QString GetURLQRCode(const TNFe& nfe) const override
    {
        // The literal prefix is removed from the ID, so the address ends in the bare key and
        // expected values can be written as "?p=" followed by kChave.
        return QStringLiteral("https://qr.exemplo/?p=") + FiscDFeUtil::RemoverLiteralChave(nfe.infNFe.ID);
    }
    QString GetURLConsultaNFCe(int, TFiscTipoAmbiente, double) const override
    {
        return QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    }
};

// An authorised NFC-e of the fixtures, with key, QR code and protocol.
std::unique_ptr<TNFe> autorizada(void (*preencher)(TNFe&) = nfefixtures::NFCeSimplesDinheiroPix)
{
    // The fixture function runs first and the authorisation data is laid over it, so a case that
    // needs an unsent note clears procNFe afterwards.
    auto nfe = nfefixtures::Criar(preencher);
    nfe->infNFe.ID = QStringLiteral("NFe") + kChave;
    nfe->infNFeSupl.qrCode = kQRCode;
    nfe->infNFeSupl.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    nfe->procNFe.cStat = 100;
    nfe->procNFe.nProt = QStringLiteral("135260000012345");
    nfe->procNFe.dhRecbto = QDateTime(QDate(2026, 5, 4), QTime(10, 30, 5), QTimeZone(-3 * 3600));
    nfe->Ide.dEmi = QDateTime(QDate(2026, 5, 4), QTime(10, 30, 0), QTimeZone(-3 * 3600));
    // Set to production so that test-environment wording shows up just where a case asks for it.
    nfe->Ide.tpAmb = TFiscTipoAmbiente::taProducao;
    return nfe;
}

// The texts of the prepared pages, one line each.
QStringList textos(const TRLDocumento& d)
{
    // Works on the prepared document in memory, so most wording checks need neither a PDF nor a
    // printer.
    QStringList r;
    for (int p = 0; p < d.QuantidadePaginas(); ++p) r += d.Textos(p);
    return r;
}

// Each expected text appears, in this order, in the lines read as one text (a memo's wrapped
// line reads on across the break).
::testing::AssertionResult emOrdem(const QStringList& linhas, const QStringList& esperadas)
{
    // Runs of whitespace shrink to one blank here and in each expected text, so wrapping and
    // padding don't affect the match.
    const QString corrido = linhas.join(u' ').simplified();
    qsizetype pos = 0;
    for (const QString& e : esperadas) {
        const qsizetype achou = corrido.indexOf(e.simplified(), pos);
        if (achou < 0)
            return ::testing::AssertionFailure() << "fora de ordem ou ausente: " << e.toStdString() << "\n"
                                                 << linhas.join(u'\n').toStdString();
        // The search goes on behind the match, so a text listed twice has to be printed twice. The
        // contingency case uses this: its banner is expected both near the top and again after the
        // consumer copy line.
        pos = achou + e.simplified().size();
    }
    return ::testing::AssertionSuccess();
}

// Keeps a copy of a generated PDF for viewing by eye when the environment variable names a folder.
// Without it, the files disappear with the temporary folder.
void manter(const QString& arquivo)
{
    const QString pasta = qEnvironmentVariable("FISC_MANTER_PDF");
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    const QString destino = pasta + u'/' + QFileInfo(arquivo).fileName();
    // QFile::copy refuses to overwrite, so a copy from an earlier run has to go first. Tests that
    // produce the same file name replace each other's copy.
    QFile::remove(destino);
    QFile::copy(arquivo, destino);
}

// Setup for the roll layout. The engine starts without notes, and PDFs are written to a folder
// that lasts as long as the test.
class DANFCeRolo : public ::testing::Test
{
protected:
    // These settings belong to the shared layout, and the golden images depend on them, margins
    // included. Tests that build their own layout repeat just the ones they need.
    void SetUp() override
    {
        danfe.SetFiscNFe(&motor);
        danfe.SetPathPDF(pasta.path());
        danfe.Sistema = QStringLiteral("Mercado Bom Preço - (11)3234-5678");
        danfe.MargemSuperior = danfe.MargemInferior = 5;
        danfe.MargemEsquerda = danfe.MargemDireita = 4;
        danfe.ImprimeNomeFantasia = true;
        danfe.ViaConsumidor = true;
        danfe.FormularioContinuo = true;
        // With the preview off, prints go straight to the destination. The test of destinations
        // turns it on to see the difference.
        danfe.MostraPreview = false;
    }
    // Prints one note to PDF and returns the path the layout reports, which is derived from the
    // note's key. A second call with the same key therefore yields the same path.
    QString pdf(const TNFe& n)
    {
        danfe.ImprimirDANFEPDF(&n);
        manter(danfe.ArquivoPDF());
        return danfe.ArquivoPDF();
    }

    // Puts a clock fixed at 14:00 in place before the layout is constructed, so that what depends
    // on the current time is the same in each run and the golden pages stay comparable.
    TServico<TAmbiente>::Troca relogio{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 5, 4), QTime(14, 0, 0)))};
    QTemporaryDir pasta;
    // Declared before the layout and so destroyed after it, which keeps the layout's engine
    // pointer valid for its whole life.
    MotorTeste motor;
    TFiscNFeDANFCeFortes danfe;
};

} // namespace

// Goes through the receipt's sections from top to bottom for several states of the note. Each case
// gives the texts expected in printing order and those that must not appear.
TEST_F(DANFCeRolo, LinhasDoCupomEmOrdem)
{
    struct Caso
    {
        const char* nome;
        std::function<void(TNFe&)> ajuste;
        std::function<void(TFiscNFeDANFCeFortes&)> config;
        QStringList linhas;
        QStringList ausentes;
    } casos[] = {
        {"autorizada com CPF",
         [](TNFe&) {},
         nullptr,
         {"Bom Preço", "CNPJ: 11.222.333/0001-81 Mercado Bom Preço Ltda",
          "DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA", "#", "001", "002", "QTD. TOTAL DE ITENS",
          "VALOR TOTAL R$", "FORMA DE PAGAMENTO", "Cartão de Crédito", "Consulte pela Chave de Acesso em",
          "3526 0511 2223 3300 0181 6500 1000 0010 0110 0001 0018", "CONSUMIDOR CPF: 529.982.247-25", "Maria da Silva",
          "NFC-e nº 000001002 Série 001 04/05/2026", "Protocolo de Autorização: 135260000012345",
          "Data de Autorização 04/05/2026 10:30:05", "Mercado Bom Preço - (11)3234-5678"},
         {"Via Consumidor", "CONTINGÊNCIA", "NÃO ENVIADA"}},
        {"contingência sem protocolo",
         [](TNFe& n) {
             // Offline issue with no protocol is a valid state: the key stays on the receipt and
             // the pending notice is printed twice. The next case lacks the protocol without being
             // in contingency, and gets the not-sent warning in place of the key.
             n.Ide.tpEmis = TFiscTipoEmissao::teOffLine;
             n.procNFe = TProcNFe();
         },
         nullptr,
         {"EMITIDA EM CONTINGÊNCIA", "Pendente de Autorização", "QTD. TOTAL DE ITENS",
          "3526 0511 2223 3300 0181 6500 1000 0010 0110 0001 0018", "Via Consumidor", "EMITIDA EM CONTINGÊNCIA",
          "Pendente de Autorização"},
         {"Protocolo de Autorização", "NÃO ENVIADA"}},
        {"nunca enviada",
         [](TNFe& n) { n.procNFe = TProcNFe(); },
         [](TFiscNFeDANFCeFortes& d) { d.ViaConsumidor = false; },
         {"Consulte pela Chave de Acesso em", "NFC-E NÃO ENVIADA PARA SEFAZ", "Via Empresa"},
         {"3526 0511 2223 3300", "Protocolo de Autorização"}},
        {"desconto e frete",
         [](TNFe& n) {
             TProd& p = n.Det[0].Prod; // 2 x 8,50
             p.vDesc = dec("1.00");
             p.vFrete = dec("2.00");
             n.Total.ICMSTot.vDesc = dec("1.00");
             n.Total.ICMSTot.vFrete = dec("2.00");
             // Freight of 2,00 less discount of 1,00 raises the note's total by 1,00, so totals
             // and item tell the same story.
             n.Total.ICMSTot.vNF = n.Total.ICMSTot.vNF + dec("1.00");
         },
         [](TFiscNFeDANFCeFortes& d) { d.ImprimeDescAcrescItem = true; },
         {"001", "Desconto", "-1,00", "Frete", "+2,00", "Valor Líquido", "66,70", "002", "Descontos R$", "-1,00",
          "Frete R$", "+2,00", "VALOR A PAGAR R$"},
         {}},
        {"troco do componente",
         [](TNFe& n) { n.pag.vTroco = Currency(); },
         [](TFiscNFeDANFCeFortes& d) { d.vTroco = dec("2.50"); },
         {"FORMA DE PAGAMENTO", "Troco R$", "2,50"},
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Built anew for each case, so a config such as the discount switch doesn't carry over to
        // the next one.
        TFiscNFeDANFCeFortes d;
        d.SetFiscNFe(&motor);
        d.Sistema = danfe.Sistema;
        d.ImprimeNomeFantasia = true;
        d.ViaConsumidor = true;
        d.FormularioContinuo = true;
        if (c.config) c.config(d);
        auto nfe = autorizada(nfefixtures::NFCeRegimeNormalIBSCBS);
        // Duplicates the first item before the case's change is applied. A discount then touches
        // item 001 alone, and its net value has to come before 002 in the expected order.
        nfe->Det.New().Assign(nfe->Det[0]);
        // The copy brings the first item's number with it, so it has to be renumbered to print as
        // 002.
        nfe->Det[1].Prod.nItem = 2;
        c.ajuste(*nfe);
        const QStringList l = textos(d.Preparar(*nfe));
        EXPECT_TRUE(emOrdem(l, c.linhas));
        // Joined by line breaks this time, so an absent text is looked for within one printed text
        // and not across two neighbours.
        const QString tudo = l.join(u'\n');
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(tudo.contains(a)) << a.toStdString() << "\n" << tudo.toStdString();
    }
    // the warning of a receipt never sent prints in red
    auto nunca = autorizada(nfefixtures::NFCeRegimeNormalIBSCBS);
    nunca->procNFe = TProcNFe();
    // The colour isn't part of the extracted texts, so the check goes through the page items and
    // compares text and font colour together.
    const TRLDocumento doc = danfe.Preparar(*nunca);
    int vermelhos = 0;
    for (const TRLPagina& p : doc.Paginas)
        for (const TRLItem& i : p.itens)
            if (i.texto == QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ") && i.fonte.Cor == QColor(Qt::red))
                ++vermelhos;
    // Exactly one: none would mean that the warning lost its colour or its wording, two that it is
    // printed twice.
    EXPECT_EQ(vermelhos, 1);
}

// With several adjustments on one item, the net value belongs after the last of them and must not
// be repeated per adjustment.
TEST_F(DANFCeRolo, DescontoEFreteNoItemLiquidoUmaVezNaUltimaLinha)
{
    auto nfe = autorizada();
    TProd& p = nfe->Det[0].Prod; // 2 x 8,50 = 17,00
    p.vDesc = dec("1.00");
    p.vFrete = dec("2.00");
    danfe.ImprimeDescAcrescItem = true;
    const TRLDocumento doc = danfe.Preparar(*nfe);
    const QStringList l = textos(doc);
    // Counts texts equal to the label as a whole, so a longer text containing it wouldn't be
    // counted.
    EXPECT_EQ(l.count(QStringLiteral("Valor Líquido")), 1) << l.join(u'\n').toStdString();
    const qsizetype frete = l.indexOf(QStringLiteral("Frete"));
    const qsizetype liquido = l.indexOf(QStringLiteral("Valor Líquido"));
    // indexOf gives -1 for a missing text. Without this stop, the comparison of positions below
    // could pass with no freight line at all.
    ASSERT_GE(frete, 0);
    EXPECT_GT(liquido, frete);
    // The value is the text right after its label: 17,00 less 1,00 plus 2,00 gives 18,00.
    EXPECT_EQ(l.value(liquido + 1), QStringLiteral("18,00"));
    // one item line mode: the whole item on one memo line with its total
    danfe.SetImprimeEmUmaLinha(true);
    // In this mode number, description and total share one text. It ends in the gross 17,00,
    // because the discount and freight are not worked into the item's own line.
    const QStringList um = textos(danfe.Preparar(*nfe));
    bool achou = false;
    for (const QString& s : um)
        if (s.startsWith(QStringLiteral("001 ")) && s.endsWith(QStringLiteral(" 17,00"))) achou = true;
    EXPECT_TRUE(achou) << um.join(u'\n').toStdString();
}

// Takes the roll layout through a real PDF: file name, paper width, extracted text, readable QR
// code and appearance.
TEST_F(DANFCeRolo, PDFDe80mmComQRCodeLidoEGolden)
{
    auto nfe = autorizada(nfefixtures::NFCeRegimeNormalIBSCBS);
    danfe.ImprimeQRCodeLateral = false;
    const QString arq = pdf(*nfe);
    EXPECT_EQ(arq, pasta.filePath(kChave + QStringLiteral("-nfe.pdf")));
    ASSERT_TRUE(QFile::exists(arq));
    // 302 layout pixels at 96 per inch: 80 mm (226.77 points)
    const QString tamanho = testpdf::campoInfo(arq, QStringLiteral("Page size"));
    // 302 pixels are 302 x 72 / 96 = 226.5 points, while 80 mm are 226.77. The tolerance of 0.5
    // covers that rounding to whole pixels.
    EXPECT_NEAR(tamanho.section(u' ', 0, 0).toDouble(), 226.77, 0.5) << tamanho.toStdString();
    const QString t = testpdf::textoCorrido(arq);
    EXPECT_TRUE(t.contains(QStringLiteral("CONSUMIDOR CPF: 529.982.247-25"))) << t.toStdString();
    // Drawn at twice the resolution of the golden image, which gives the barcode reader more
    // pixels per module.
    const QImage pagina = testpdf::pagina(arq, 1, 200);
    // The reader puts the symbol type before the content, hence the "QR-Code:" prefix in the
    // expected text.
    EXPECT_TRUE(testpdf::codigos(pagina).contains(QStringLiteral("QR-Code:") + kQRCode))
        << testpdf::codigos(pagina).join(u'|').toStdString();
    testpdf::compararGoldenImagem(testpdf::pagina(arq, 1, 100), testimpressao::golden("danfce_rolo.png"));

    // QR beside the consumer data; a blank stored QR code is rebuilt by the engine
    danfe.ImprimeQRCodeLateral = true;
    // The second print has the same key and so replaces the first PDF, which is why the checks on
    // the first one must be finished by now.
    nfe->infNFeSupl.qrCode.clear();
    const QString lateral = pdf(*nfe);
    // The address comes from the engine and ends in the key without "NFe", which tells it apart
    // from the code stored in the document.
    EXPECT_TRUE(testpdf::codigos(testpdf::pagina(lateral, 1, 200))
                    .contains(QStringLiteral("QR-Code:https://qr.exemplo/?p=") + kChave));
    EXPECT_TRUE(testpdf::textoCorrido(lateral).contains(QStringLiteral("NFC-e nº 000001002")));
}

// The cancellation slip must get a file of its own, since it shares the key with the sale and
// would otherwise replace the sale's receipt.
TEST_F(DANFCeRolo, CanceladoEmArquivoProprioEGolden)
{
    auto nfe = autorizada(nfefixtures::NFCeRegimeNormalIBSCBS);
    const QString venda = pdf(*nfe);
    // The content is read into memory before the cancellation is printed. Reading it later would
    // compare the file with itself.
    const QByteArray bytesVenda = [&] {
        QFile f(venda);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    danfe.ImprimirEVENTOPDF(nfe.get());
    // ArquivoPDF reports the latest file written, so the sale's path had to be saved before this
    // print.
    const QString cancelado = danfe.ArquivoPDF();
    manter(cancelado);
    EXPECT_EQ(cancelado, pasta.filePath(kChave + QStringLiteral("-cancelado-nfe.pdf")));
    // the sale's DANFCe is still there, untouched
    QFile f(venda);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytesVenda);
    const QString t = testpdf::textoCorrido(cancelado);
    for (const char* s : {"DANFE NFC-e - Documento Auxiliar", "da Nota Fiscal Eletrônica para Consumidor Final",
                          "DOCUMENTO CANCELADO", "CONSUMIDOR CPF: 529.982.247-25", "Número 000001002 - Série 001",
                          "Emissão 04/05/2026 10:30:00 - Via Consumidor", "CHAVE DE ACESSO",
                          "Consulta via leitor de QR Code", "Protocolo de Autorização: 135260000012345"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // The cancelled slip still carries the sale's own QR code, not one rebuilt by the engine.
    EXPECT_TRUE(testpdf::codigos(testpdf::pagina(cancelado, 1, 200)).contains(QStringLiteral("QR-Code:") + kQRCode));
    testpdf::compararGoldenImagem(testpdf::pagina(cancelado, 1, 100),
                                  testimpressao::golden("danfce_rolo_cancelado.png"));
}

// Covers the summary form and then where a print can go: printer, preview, a file per note, or an
// open device.
TEST_F(DANFCeRolo, ResumoSemItensEDestinos)
{
    auto nfe = autorizada();
    // The third argument asks for the summary. Turning ImprimeItens off must give the same texts
    // without that argument, as the comparison below shows.
    const QStringList resumo = textos(danfe.Preparar(*nfe, false, true));
    EXPECT_FALSE(resumo.join(u'\n').contains(QStringLiteral("Vl Unit.")));
    EXPECT_TRUE(resumo.contains(QStringLiteral("QTD. TOTAL DE ITENS")));
    danfe.ImprimeItens = false; // every print is a summary
    EXPECT_EQ(textos(danfe.Preparar(*nfe)), resumo);

    testsupport::TRLDestinoGravador* destino = nullptr;
    // The call sets destino to the recorder that receives the jobs from here on, so nothing
    // reaches a real printer or opens a window.
    auto troca = testsupport::InstalarDestinoGravador(destino);
    danfe.Impressora = QStringLiteral("Bobina da loja");
    danfe.ImprimirDANFE(nfe.get());
    danfe.MostraPreview = true;
    danfe.ImprimirDANFECancelado(nfe.get());
    // Stops here if a job is missing, because the checks below index the recorded jobs directly.
    ASSERT_EQ(destino->trabalhos.size(), 2u);
    EXPECT_FALSE(destino->trabalhos[0].visualizacao);
    EXPECT_EQ(destino->trabalhos[0].opcoes.Impressora, QStringLiteral("Bobina da loja"));
    EXPECT_NEAR(destino->trabalhos[0].documento.Paginas[0].tamanhoMm.width(), 80, 0.01);
    // The preview was turned on between the two prints, so just the second job may be marked as
    // one.
    EXPECT_TRUE(destino->trabalhos[1].visualizacao);
    EXPECT_TRUE(destino->trabalhos[1].documento.Textos(0).contains(QStringLiteral("DOCUMENTO CANCELADO")));

    // the engine's notes, one file each; no engine: the component's message
    motor.notas.push_back(autorizada());
    motor.notas.push_back(autorizada());
    // The second note needs its own key, as the PDF name is built from it. With equal keys both
    // notes would write one file.
    motor.notas[1]->infNFe.ID = QStringLiteral("NFe35260511222333000181650010000010021000010020");
    danfe.ImprimirDANFEPDF();
    // The reported path is that of the last note, and the file of the first is looked up
    // separately to show that both were written.
    EXPECT_TRUE(danfe.ArquivoPDF().endsWith(QStringLiteral("35260511222333000181650010000010021000010020-nfe.pdf")));
    EXPECT_TRUE(QFile::exists(pasta.filePath(kChave + QStringLiteral("-nfe.pdf"))));
    // The index used while going through the notes has to be back at its start, ready for the next
    // print.
    EXPECT_EQ(danfe.FIndexImpressaoIndividual, 0);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    danfe.ImprimirDANFEPDF(b);
    // A PDF begins with this signature, which is enough to show that a document reached the device
    // instead of a file.
    EXPECT_TRUE(b.data().startsWith("%PDF"));
    // Without an engine there is nowhere to get notes from, so the call without an argument must
    // fail with a message.
    TFiscNFeDANFCeFortes sem;
    EXPECT_EQ(testsupport::MensagemDe([&] { sem.ImprimirDANFE(); }),
              QStringLiteral("Componente FiscNFe não atribuído"));
}

// ------------------------------------------------------------------------------------- A4

class DANFCeA4 : public ::testing::Test
{
protected:
    // Same engine and clock arrangement as the roll fixture, but with narrow equal margins and
    // without the consumer copy or continuous paper settings.
    void SetUp() override
    {
        danfe.SetFiscNFe(&motor);
        danfe.SetPathPDF(pasta.path());
        danfe.MargemSuperior = danfe.MargemInferior = danfe.MargemEsquerda = danfe.MargemDireita = 0.7;
        danfe.Sistema = QStringLiteral("Mercado Bom Preço - (11)3234-5678");
        danfe.ImprimeNomeFantasia = true;
        danfe.MostraPreview = false;
    }
    QStringList linhas(const TNFe& n) { return textos(danfe.Preparar(n)); }

    // The fixed clock again comes before the layout, for the same reason: the A4 golden page must
    // not change with the time of day.
    TServico<TAmbiente>::Troca relogio{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 5, 4), QTime(14, 0, 0)))};
    QTemporaryDir pasta;
    MotorTeste motor;
    TFiscNFeDANFCeFortesA4 danfe;
};

// Checks the parts that come and go on the A4 page: the tear-off receipt, additions and freight,
// the tax notes and the message areas.
TEST_F(DANFCeA4, CanhotoTotaisETributos)
{
    struct Caso
    {
        const char* nome;
        std::function<void(TNFe&)> ajuste;
        std::function<void(TFiscNFeDANFCeFortesA4&)> config;
        QStringList linhas;
        QStringList ausentes;
    } casos[] = {
        {"consumidor com nome: canhoto",
         [](TNFe&) {},
         nullptr,
         {"RECEBEMOS DE", "EMISSÃO: 04/05/2026  -  DEST. / REM.: Maria da Silva  -  VALOR TOTAL: R$",
          "DATA DE RECEBIMENTO", "NFC-e", "Nº 000001002", " Série 001", "DANFE NFC-e - Documento Auxiliar",
          "Não permite aproveitamento de crédito de ICMS", "Produto", "Valor Total", "Quantidade Total de Itens:",
          "Subtotal :", "VALOR TOTAL :", "Forma de Pagamento", "CONSUMIDOR", "CNPJ/CPF/ID Estrangeiro -529.982.247-25",
          "Consulta via leitor de QR Code", "Protocolo de Autorização: 135260000012345 04/05/2026 10:30:05"},
         {"Valor Acréscimo :", "Valor Frete :"}},
        {"sem nome: sem canhoto",
         [](TNFe& n) { n.Dest.xNome.clear(); },
         nullptr,
         {"DANFE NFC-e - Documento Auxiliar"},
         {"RECEBEMOS DE", "DATA DE RECEBIMENTO"}},
        {"só frete",
         [](TNFe& n) {
             // Freight alone brings up both amount lines, with 0,00 for additions and 3,00 for
             // freight. The order of the expected texts proves that the freight isn't counted as
             // an addition.
             n.Total.ICMSTot.vFrete = dec("3.00");
             n.Total.ICMSTot.vNF = n.Total.ICMSTot.vNF + dec("3.00");
         },
         nullptr,
         {"Subtotal :", "Valor Acréscimo :", "R$ 0,00", "Valor Frete :", "R$ 3,00", "VALOR TOTAL :"},
         {"Valor Acréscimo : R$ 3,00"}},
        {"tributos separados sem estadual",
         [](TNFe&) {},
         [](TFiscNFeDANFCeFortesA4& d) {
             // The state tax is left unset and still prints as 0,00, while the total adds the
             // other two: 1,10 + 0,40 = 1,50. The next case, with federal tax in the normal mode,
             // gets a single running sentence.
             d.ImprimeTributos = trbSeparadamente;
             d.vTribFed = dec("1.10");
             d.vTribMun = dec("0.40");
         },
         {"Você pagou aproximadamente : ", "Tributos Federais :", "R$ 1,10", "Tributos Estaduais :", "R$ 0,00",
          "Tributos Municipais :", "R$ 0,40",
          "pelos serviços :", "Informação dos Tributos Totais (Lei Federal 12.741/2012 ) R$ 1,50"},
         {}},
        {"tributos normais só federal",
         [](TNFe&) {},
         [](TFiscNFeDANFCeFortesA4& d) { d.vTribFed = dec("1.10"); },
         {"Tributos aproxidamente R$: 1,10 Federal e "},
         {"Você pagou"}},
        {"contingência em homologação nunca enviada mantém a chave",
         [](TNFe& n) {
             // No protocol would normally replace the key with the not-sent warning. Contingency
             // takes precedence, so key and banner are printed, here with the wording of the test
             // environment.
             n.Ide.tpEmis = TFiscTipoEmissao::teOffLine;
             n.Ide.tpAmb = TFiscTipoAmbiente::taHomologacao;
             n.procNFe = TProcNFe();
         },
         nullptr,
         {"EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL", "CHAVE DE ACESSO",
          "3526 0511 2223 3300 0181 6500 1000 0010 0110 0001 0018"},
         {"NÃO ENVIADA"}},
        {"observações sem infCpl: sem área do contribuinte",
         [](TNFe& n) {
             n.InfAdic.obsCont.New().xCampo = QStringLiteral("Vendedor");
             n.InfAdic.obsCont[0].xTexto = QStringLiteral("Ana");
             // Observations alone must not open the taxpayer's message area. With infCpl empty,
             // neither its heading nor "Vendedor: Ana" is printed.
             n.InfAdic.infCpl.clear();
         },
         nullptr,
         {"ÁREA DE MENSAGEM FISCAL"},
         {"ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", "Vendedor: Ana"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The case's settings end with this object, so the tax amounts of one case can't appear in
        // the next.
        TFiscNFeDANFCeFortesA4 d;
        d.SetFiscNFe(&motor);
        d.ImprimeNomeFantasia = true;
        if (c.config) c.config(d);
        auto nfe = autorizada(nfefixtures::NFCeRegimeNormalIBSCBS);
        c.ajuste(*nfe);
        const QStringList l = textos(d.Preparar(*nfe));
        // Order matters for labels and amounts in particular, as a value such as "R$ 0,00" has
        // meaning just by the label it follows.
        EXPECT_TRUE(emOrdem(l, c.linhas));
        const QString tudo = l.join(u'\n');
        for (const QString& a : c.ausentes) EXPECT_FALSE(tudo.contains(a)) << a.toStdString();
    }
}

// The A4 layout has no separate slip for a cancellation. It prints the normal page with a mark,
// and the mark must not stay on for later sales.
TEST_F(DANFCeA4, CancelamentoImprimePaginaMarcadaEGolden)
{
    auto nfe = autorizada(nfefixtures::NFCeRegimeNormalIBSCBS);
    danfe.ImprimirDANFEPDF(nfe.get());
    const QString arq = danfe.ArquivoPDF();
    manter(arq);
    EXPECT_EQ(arq, pasta.filePath(kChave + QStringLiteral("-nfe.pdf")));
    // A4 is 210 mm wide, which is 595.28 points.
    EXPECT_NEAR(testpdf::campoInfo(arq, QStringLiteral("Page size")).section(u' ', 0, 0).toDouble(), 595.3, 0.6);
    EXPECT_TRUE(testpdf::codigos(testpdf::pagina(arq, 1, 150)).contains(QStringLiteral("QR-Code:") + kQRCode));
    // The reference is taken from the sale page, before any cancellation is printed through the
    // same layout.
    testpdf::compararGoldenImagem(testpdf::pagina(arq, 1, 70), testimpressao::golden("danfce_a4.png"));

    // A cancellation on an A4 terminal: the event prints the page marked "NF-e CANCELADA" (no
    // "não implementado"), to the destination and as its own PDF; the mark goes afterwards.
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto troca = testsupport::InstalarDestinoGravador(destino);
    danfe.ImprimirEVENTO(nfe.get());
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    // The event goes through the ordinary page, so the mark is looked for among the texts of its
    // first page.
    EXPECT_TRUE(destino->trabalhos[0].documento.Textos(0).contains(QStringLiteral("NF-e CANCELADA")));
    // If the flag stayed set, the next sale printed through this layout would come out marked as
    // cancelled.
    EXPECT_FALSE(danfe.Cancelada);
    danfe.ImprimirEVENTOPDF(nfe.get());
    EXPECT_EQ(danfe.ArquivoPDF(), pasta.filePath(kChave + QStringLiteral("-cancelado-nfe.pdf")));
    manter(danfe.ArquivoPDF());
    EXPECT_TRUE(testpdf::textoCorrido(danfe.ArquivoPDF()).contains(QStringLiteral("NF-e CANCELADA")));
    // The sale's PDF is read again after the cancellation, which shows that the marked page went
    // to the other file.
    EXPECT_FALSE(testpdf::textoCorrido(arq).contains(QStringLiteral("NF-e CANCELADA")));
    EXPECT_FALSE(danfe.Cancelada);
}

// Enough items to overflow one page, so that what is repeated at the top of the next can be
// checked.
TEST_F(DANFCeA4, MuitosItensQuebramPaginaComCabecalhoDeColunas)
{
    auto nfe = autorizada();
    for (int i = 0; i < 60; ++i) {
        TDetCollectionItem& d = nfe->Det.New();
        d.Assign(nfe->Det[0]);
        // Assign copies the item number too, so it is set afterwards. The 60 added items are
        // numbered 3 to 62.
        d.Prod.nItem = 3 + i;
    }
    const TRLDocumento doc = danfe.Preparar(*nfe);
    // Pages count from 0, so Textos(1) below is the second page. Without this stop, a single-page
    // result would be read out of range.
    ASSERT_GE(doc.QuantidadePaginas(), 2);
    EXPECT_TRUE(doc.Textos(1).contains(QStringLiteral("Descrição do Produto")));
    // The column headings are repeated on the second page, but the document's own header belongs
    // to the first.
    EXPECT_FALSE(doc.Textos(1).contains(QStringLiteral("Não permite aproveitamento de crédito de ICMS")));
}
