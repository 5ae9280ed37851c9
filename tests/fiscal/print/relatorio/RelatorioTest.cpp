// The band-report layer seen from outside: the prepared pages (bands by kind, page numbers of
// each report, growth, page breaks, continuous roll, scale), the PDF as poppler reads it (text,
// word boxes, information, fonts) and the barcodes and QR codes as zbar reads them on pdftoppm
// pages.
#include "fiscal/print/relatorio/RLRelatorio.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/MensagemExcecao.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/relatorio/DestinoGravador.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Adds one label to the band and hands back a reference to the object the band holds, so a caller
// can go on to set fields such as Paginacao or AncorarBase on the label that will be printed.
// Position and size are in layout pixels relative to the band; the 300 by 16 default fits inside a
// 20-pixel band.
TRLRotulo& rotulo(TRLBanda& b, const QString& texto, double x, double y, double w = 300, double h = 16,
                  const TRLFonte& f = TRLFonte())
{
    TRLRotulo& r = b.Adicionar<TRLRotulo>();
    r.Texto = texto;
    r.DefinirGeometria(x, y, w, h);
    r.Fonte = f;
    return r;
}

// Exports the prepared document into the caller's temporary folder and returns the full path. The
// folder is deleted when dir goes out of scope, so dir has to outlive every use of that path.
QString salvar(const TRLDocumento& d, const QTemporaryDir& dir, const QString& nome, const TRLInfoPDF& info = {})
{
    TRLFiltroPDF f;
    f.Info = info;
    const QString arq = dir.filePath(nome);
    f.Exportar(d, arq);
    return arq;
}

QString mensagem(const std::function<void()>& f)
{
    return testsupport::MensagemDe(f);
}

// A child that loads the fonts from wherever FISC_PASTA_FONTES says and prints the failure.
const bool g_filhoFontes = testsupport::RegistrarFilho(QStringLiteral("fontes"), [](const QStringList&) {
    // The failure text is the child's whole result: it goes to standard output as UTF-8, which the
    // parent test decodes, and the exit code stays 0 whether or not loading failed.
    const QString m = mensagem([] { RLFontes::Carregar(); });
    fprintf(stdout, "%s", m.toUtf8().constData());
    return 0;
});

} // namespace

// Each expected list is start symbol, data, check symbol, then 106 for the stop. The check is the
// start value plus each data symbol times its position, modulo 103. For "12345678" that is 105 +
// 12 + 2*34 + 3*56 + 4*78 = 665, and 665 mod 103 = 47. In subset B a character's value is its
// ASCII code minus 32, so A is 33; 99 and 100 switch to C and to B and count in the sum like data.
TEST(Codigo128, SimbolosDosSubconjuntos)
{
    struct Caso
    {
        const char* dados;
        std::vector<int> simbolos;
    } casos[] = {
        {"12345678", {105, 12, 34, 56, 78, 47, 106}}, // all pairs: subset C
        {"ABC", {104, 33, 34, 35, 1, 106}},           // letters: subset B
        {"A1234", {104, 33, 99, 12, 34, 95, 106}},    // B, then a run of four digits in C
        {"12345", {105, 12, 34, 100, 21, 54, 106}},   // an odd run ends in B
        {"A12B", {104, 33, 17, 18, 34, (104 + 33 + 2 * 17 + 3 * 18 + 4 * 34) % 103, 106}}, // a short run stays in B
    };
    for (const Caso& c : casos) EXPECT_EQ(RLCodigo128::Simbolos(QString::fromLatin1(c.dados)), c.simbolos) << c.dados;
    // Eleven modules a symbol, thirteen the stop.
    EXPECT_EQ(RLCodigo128::TotalModulos(RLCodigo128::Larguras(RLCodigo128::Simbolos("12345678"))), 6 * 11 + 13);
    // The ordinal sign lies outside ASCII, so no subset can carry it. The next check forces subset
    // C on three digits, which fails because C takes digits in pairs and the 3 is left over.
    EXPECT_TRUE(mensagem([] { RLCodigo128::Simbolos(QString::fromUtf8("Nº 1")); }).contains("fora do Code 128"));
    EXPECT_TRUE(mensagem([] { RLCodigo128::Simbolos("123", RLCodigo128::Subconjunto::C); }).contains("subconjunto C"));
}

// Draws four codes, exports them and lets an independent reader decode the picture, so that the
// widths, quiet space and scaling are tested along with the symbol values.
TEST(Codigo128, ZbarLeNaPaginaDoPDF)
{
    const QStringList dados{
        QStringLiteral("35260511222333000181550010000050011407182637"), // an access key of digits
        QStringLiteral("35260512ABC34501DE3555001000000123100000127"),  // alphanumeric CNPJ (43 + 1 below)
        QStringLiteral("3526051"),                                      // odd run
        QStringLiteral("NF-e 000.005.001"),
    };
    TRLRelatorio r;
    TRLBanda& b = r.AdicionarBanda(TRLTipoBanda::Detalhe, QStringLiteral("barras"));
    b.Altura = 400;
    double y = 10;
    for (const QString& d : dados) {
        TRLCodigoBarras& c = b.Adicionar<TRLCodigoBarras>();
        // The second entry holds 43 characters and gets its last one here, giving the 44 of an
        // access key. The expected list below appends the same 9, so both places have to change
        // together.
        c.Dados = d == dados[1] ? d + u'9' : d;
        c.DefinirGeometria(20, y, 340, 40);
        // Bars 40 pixels high every 80 pixels leave a blank strip between codes; the last one
        // starts at 250 and ends at 290, inside the 400-pixel band.
        y += 80;
    }
    QTemporaryDir dir;
    const QString arq = salvar(r.Preparar(), dir, QStringLiteral("barras.pdf"));
    QStringList lidos = testpdf::codigos128(testpdf::pagina(arq, 1, 200));
    // Both lists are sorted because the test is about which codes are read, not the order in which
    // the reader reports them.
    lidos.sort();
    QStringList esperados{dados[0], dados[1] + u'9', dados[2], dados[3]};
    esperados.sort();
    EXPECT_EQ(lidos, esperados);
}

TEST(Codigo128, QRCodeEmUTF8SemMarca)
{
    TRLRelatorio r;
    TRLBanda& b = r.AdicionarBanda(TRLTipoBanda::Detalhe, QStringLiteral("qr"));
    b.Altura = 200;
    TRLQRCode& q = b.Adicionar<TRLQRCode>();
    // The text ends in accented letters on purpose of the check: plain ASCII has the same bytes in
    // Latin-1 and UTF-8, so it could not tell the two encodings apart.
    q.Dados = QStringLiteral("https://www.exemplo.gov.br/qrcode?p=35260511222333000181650010000010011000010018|2|"
                             "Ação");
    q.DefinirGeometria(10, 10, 150, 150);
    QTemporaryDir dir;
    const QString arq = salvar(r.Preparar(), dir, QStringLiteral("qr.pdf"));
    const QImage img = testpdf::pagina(arq, 1, 200);
    const QString png = dir.filePath(QStringLiteral("qr.png"));
    img.save(png);
    // The binary setting asks zbar for the bytes as stored instead of a guessed character set. The
    // output ends in a line break, which trimmed() removes before the comparison.
    const QByteArray bruto = testpdf::rodar(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                                                        QStringLiteral("-Sbinary"), png})
                                 .toUtf8();
    EXPECT_EQ(QString::fromUtf8(bruto).trimmed(), q.Dados);
    EXPECT_FALSE(bruto.startsWith("\xEF\xBB\xBF"));
}

// The page a record falls on follows from the heights. Page 1 loses 30 + 20 + 20 + 20 pixels to
// header, title, columns and footer, leaving 956.9, or 47 rows of 20. Page 2 has neither title nor
// footer, leaving 996.9, or 49 rows: items 48 to 96. The last 24 items and the summary go to page
// 3. Changing any band height moves these limits.
TEST(Relatorio, PaginasComCabecalhoTituloColunasRodapeEResumo)
{
    TRLRelatorio r;
    TRLBanda& cab = r.AdicionarBanda(TRLTipoBanda::Cabecalho, QStringLiteral("cab"));
    cab.Altura = 30;
    // Paginacao turns on the replacement of {PAGINA} and {ULTIMA}. The last page number is known
    // once the whole report is laid out, so the final text is found in the prepared document, not
    // in this label.
    rotulo(cab, QStringLiteral("fl. {PAGINA}/{ULTIMA}"), 0, 5).Paginacao = true;
    TRLBanda& tit = r.AdicionarBanda(TRLTipoBanda::Titulo, QStringLiteral("tit"));
    rotulo(tit, QString::fromUtf8("TÍTULO DO RELATÓRIO"), 0, 2);
    TRLBanda& col = r.AdicionarBanda(TRLTipoBanda::CabecalhoColunas, QStringLiteral("col"));
    rotulo(col, QStringLiteral("COLUNAS"), 0, 2);
    TRLSubRelatorio& sub = r.AdicionarSubRelatorio(QStringLiteral("itens"));
    int item = 0;
    // Called with the record number, counting from 1, and ends the sub-report by returning false
    // at 121. It stores the number in item, which the detail band's BeforePrint then reads, so it
    // has to run first for each record. Both callbacks capture locals by reference and are valid
    // while this test's scope lasts.
    sub.DataRecord = [&](int n) {
        item = n;
        return n <= 120;
    };
    TRLBanda& det = sub.AdicionarBanda(QStringLiteral("det"));
    TRLRotulo& linha = rotulo(det, {}, 0, 2);
    det.BeforePrint = [&](TRLBanda&) {
        // One label serves all 120 rows: its text is rewritten just before each printing, and the
        // prepared pages keep the text as it was at that moment.
        linha.Texto = QStringLiteral("Item %1").arg(item);
        return true;
    };
    TRLBanda& res = r.AdicionarBanda(TRLTipoBanda::Resumo, QStringLiteral("res"));
    rotulo(res, QString::fromUtf8("FIM DO RELATÓRIO"), 0, 2);
    // The footer is added after the summary and still lands at the foot of page 1: the band's kind
    // decides its place, not the order of creation.
    TRLBanda& rod = r.AdicionarBanda(TRLTipoBanda::Rodape, QStringLiteral("rod"));
    rotulo(rod, QString::fromUtf8("RODAPÉ"), 0, 2);
    // Hidden on page 2: that page's details take its room.
    rod.BeforePrint = [&r](TRLBanda&) { return r.PaginaAtual() != 2; };

    const TRLDocumento d = r.Preparar();
    // 277 mm of paper between the margins: 1046.9 pixels; 20-pixel bands.
    ASSERT_EQ(d.QuantidadePaginas(), 3);
    const QStringList p1 = d.Textos(0), p2 = d.Textos(1), p3 = d.Textos(2);
    EXPECT_TRUE(p1.contains("fl. 1/3"));
    EXPECT_TRUE(p1.contains(QString::fromUtf8("TÍTULO DO RELATÓRIO")));
    EXPECT_TRUE(p1.contains("Item 47"));
    EXPECT_FALSE(p1.contains("Item 48"));
    EXPECT_TRUE(p1.contains(QString::fromUtf8("RODAPÉ")));
    EXPECT_TRUE(p2.contains("fl. 2/3"));
    EXPECT_FALSE(p2.contains(QString::fromUtf8("TÍTULO DO RELATÓRIO")));
    EXPECT_TRUE(p2.contains("COLUNAS"));
    EXPECT_TRUE(p2.contains("Item 48"));
    EXPECT_TRUE(p2.contains("Item 96"));
    EXPECT_FALSE(p2.contains(QString::fromUtf8("RODAPÉ")));
    EXPECT_TRUE(p3.contains("fl. 3/3"));
    EXPECT_TRUE(p3.contains("Item 120"));
    EXPECT_TRUE(p3.contains(QString::fromUtf8("FIM DO RELATÓRIO")));

    QTemporaryDir dir;
    const QString arq = salvar(d, dir, QStringLiteral("paginas.pdf"));
    EXPECT_EQ(testpdf::paginas(arq), 3);
    EXPECT_TRUE(testpdf::texto(arq, 2).contains("fl. 2/3"));
    // The footer at the bottom of page 1: its text ends above the 10 mm margin (813.5 pt).
    const auto ps = testpdf::palavras(arq);
    const testpdf::Palavra* rodape = testpdf::palavra(ps, QString::fromUtf8("RODAPÉ"), 1);
    ASSERT_NE(rodape, nullptr);
    // The footer band is 20 pixels, or 15 pt, high and ends at the margin, so it starts near 798.5
    // pt. A footer placed straight after the rows without being pushed down would fall outside
    // this narrow range if the rows ended earlier.
    EXPECT_GT(rodape->yMin, 790);
    EXPECT_LT(rodape->yMax, 813.6);
}

// Covers how one growing memo affects its neighbours in a band: the band and the stretching frame
// get taller, the label anchored to the base moves down, and the memo of fixed height is cut. The
// second half covers a band that asks for a new page from its own callback.
TEST(Relatorio, BandaQueCresceEBandaQueComecaPagina)
{
    TRLRelatorio r;
    TRLBanda& b = r.AdicionarBanda(TRLTipoBanda::Detalhe, QStringLiteral("det"));
    b.Altura = 40;
    TRLMemo& m = b.Adicionar<TRLMemo>();
    m.DefinirGeometria(2, 2, 200, 12);
    m.CrescerAuto = true;
    for (int n = 1; n <= 40; ++n) m.Texto += QStringLiteral("palavra%1 ").arg(n);
    TRLDesenho& moldura = b.Adicionar<TRLDesenho>();
    moldura.DefinirGeometria(0, 0, 204, 40);
    moldura.EsticarAltura = true;
    TRLRotulo& base = rotulo(b, QStringLiteral("BASE"), 2, 24, 100, 12);
    base.AncorarBase = true;
    TRLMemo& fixo = b.Adicionar<TRLMemo>();
    fixo.DefinirGeometria(300, 2, 200, 30);
    // Same text and same width as the growing memo, so both break into the same lines and differ
    // just in how many are kept. The copy has to come after the loop that builds the text.
    fixo.Texto = m.Texto;

    const double linhas = m.Linhas().size();
    ASSERT_GT(linhas, 5);
    const double lh = RLFontes::AlturaLinha(m.Fonte);
    // The memo already owns 12 pixels of height, so growth is what its lines need beyond that.
    // With ten lines of 13 pixels, for example, it would be 130 - 12 = 118, and the 40-pixel band
    // would end at 158.
    const double crescimento = linhas * lh - 12;
    EXPECT_DOUBLE_EQ(b.AlturaFinal(), 40 + crescimento);

    TRLBanda& s = r.AdicionarBanda(TRLTipoBanda::Resumo, QStringLiteral("res"));
    rotulo(s, QStringLiteral("RESUMO"), 0, 0);
    s.BeforePrint = [&r](TRLBanda& banda) {
        // The condition is worked out again whenever the callback runs: true on page 1, false on
        // page 2. That way the band asks for a break once and is then printed on the new page.
        banda.QuebrarPaginaAntes = r.PaginaAtual() == 1;
        return true;
    };
    const TRLDocumento d = r.Preparar();
    ASSERT_EQ(d.QuantidadePaginas(), 2);
    EXPECT_TRUE(d.Textos(1).contains("RESUMO"));
    // The frame took the growth, the bottom label moved by it, the fixed memo kept the lines that fit.
    const double px = 96 / 25.4;
    for (const TRLItem& i : d.Paginas[0].itens) {
        if (i.tipo == TRLItem::Tipo::Retangulo) EXPECT_NEAR(i.ret.height(), 40 + crescimento, 0.01);
        // Item rectangles are measured from the edge of the paper, so the 10 mm top margin, about
        // 37.8 pixels, is taken off before comparing with the label's place in the band.
        if (i.texto == "BASE") EXPECT_NEAR(i.ret.top() - 10 * px, 24 + crescimento, 0.01);
    }
    // A line that fits partly is dropped whole: with 13-pixel lines, 30 / 13 gives 2.
    const int cabem = int(30 / lh);
    EXPECT_EQ(d.Textos(0).count(m.Linhas().first()), 2); // first line of both memos
    // The texts on page 1 are all lines of the growing memo, the lines of the fixed memo that fit,
    // and one for BASE; the frame adds no text.
    EXPECT_EQ(d.Textos(0).size(), linhas + cabem + 1);
}

TEST(Relatorio, CadeiaNumeraCadaRelatorioEPaginaContinua)
{
    // One record a page.
    const auto relatorio = [](TRLRelatorio& r, int paginas) {
        TRLBanda& cab = r.AdicionarBanda(TRLTipoBanda::Cabecalho, QStringLiteral("cab"));
        rotulo(cab, QStringLiteral("fl. {PAGINA}/{ULTIMA}"), 0, 2).Paginacao = true;
        TRLSubRelatorio& sub = r.AdicionarSubRelatorio(QStringLiteral("s"));
        // The helper returns long before the report is prepared, so the two callbacks share the
        // record number through a shared_ptr. A local captured by reference would be gone by the
        // time they run; paginas is captured by value for the same reason.
        auto registro = std::make_shared<int>(0);
        sub.DataRecord = [paginas, registro](int n) {
            *registro = n;
            return n <= paginas;
        };
        TRLBanda& det = sub.AdicionarBanda(QStringLiteral("d"));
        det.BeforePrint = [registro](TRLBanda& b) {
            // Every record but the first starts a page, so the number of records equals the number
            // of pages. Without the test for the first record, the report would ask for a break
            // before anything was printed.
            b.QuebrarPaginaAntes = *registro > 1;
            return true;
        };
    };
    TRLRelatorio a, b, c;
    relatorio(a, 1);
    relatorio(b, 2);
    relatorio(c, 1);
    // The links are plain pointers to locals and own nothing, so all three reports have to be
    // alive while the chain is prepared. Reports of 1, 2 and 1 pages give four pages in one
    // document, and the count restarts at each report.
    a.ProximoRelatorio = &b;
    b.ProximoRelatorio = &c;
    const TRLDocumento d = a.PrepararCadeia();
    ASSERT_EQ(d.QuantidadePaginas(), 4);
    EXPECT_EQ(d.Textos(0).first(), "fl. 1/1");
    EXPECT_EQ(d.Textos(1).first(), "fl. 1/2");
    EXPECT_EQ(d.Textos(2).first(), "fl. 2/2");
    EXPECT_EQ(d.Textos(3).first(), "fl. 1/1");

    // A roll 80 mm wide as tall as its 30 rows of 15 pixels and its 5 mm margins.
    TRLRelatorio rolo;
    // The height given here does not limit the roll: 30 rows of 15 pixels are 450 pixels, or
    // 119.06 mm, and with the two margins the page comes out at 129.06 mm, past the 100 set here.
    rolo.PapelMm = QSizeF(80, 100);
    rolo.MargemSuperior = rolo.MargemInferior = 5;
    rolo.AlturaIlimitada = true;
    TRLSubRelatorio& sub = rolo.AdicionarSubRelatorio(QStringLiteral("s"));
    sub.DataRecord = [](int n) { return n <= 30; };
    sub.AdicionarBanda(QStringLiteral("d")).Altura = 15;
    const TRLDocumento dr = rolo.Preparar();
    ASSERT_EQ(dr.QuantidadePaginas(), 1);
    EXPECT_NEAR(dr.Paginas[0].tamanhoMm.height(), 10 + 450 * 25.4 / 96, 0.001);
}

TEST(Relatorio, EscalaEQuebraIguaisEmQualquerSaida)
{
    TRLRelatorio r;
    r.Escala = 1.25;
    TRLBanda& b = r.AdicionarBanda(TRLTipoBanda::Detalhe, QStringLiteral("d"));
    b.Altura = 200;
    TRLMemo& m = b.Adicionar<TRLMemo>();
    m.DefinirGeometria(0, 20, 250, 150);
    m.Fonte = TRLFonte::EmPixels(QStringLiteral("Times New Roman"), 11);
    m.Texto = QString::fromUtf8("Documento emitido por ME ou EPP optante pelo Simples Nacional. Não gera direito a "
                                "crédito fiscal de IPI. Pedido do cliente PC-7781. ICMS retido por substituição "
                                "tributária conforme o regulamento do estado de São Paulo.");
    // Placed at y 0, above the memo that starts at 20, so that its word does not share a text row
    // with a memo line and spoil the whole-line comparison below.
    rotulo(b, QStringLiteral("ESQUERDA"), 100, 0);
    const TRLDocumento d = r.Preparar();
    const QStringList linhas = m.Linhas();
    ASSERT_GE(linhas.size(), 3);
    // The lines as prepared are the lines of the PDF.
    QTemporaryDir dir;
    const QString arq = salvar(d, dir, QStringLiteral("quebra.pdf"));
    const QStringList pdf = testpdf::texto(arq).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& l : linhas) EXPECT_TRUE(pdf.contains(l)) << l.toStdString();
    // Layout pixels drawn at 1.25: the label 100 pixels in starts 125 pixels after the margin.
    const QVector<testpdf::Palavra> doPdf = testpdf::palavras(arq);
    const testpdf::Palavra* p = testpdf::palavra(doPdf, QStringLiteral("ESQUERDA"));
    ASSERT_NE(p, nullptr);
    // The scale applies to the content and not to the margin: 37.8 + 100 * 1.25 = 162.8 pixels,
    // and at 0.75 pt a pixel about 122.1 pt.
    EXPECT_NEAR(p->xMin, (10 * 96 / 25.4 + 125) * 0.75, 1.0);
    // The same page drawn twice is the same picture; drawn at 96 and 192 dpi, the same layout.
    EXPECT_EQ(d.Imagem(0, 96), d.Imagem(0, 96));
    EXPECT_EQ(d.Imagem(0, 192).size(), d.Imagem(0, 96).size() * 2);
}

TEST(Relatorio, PDFComInformacaoRotacaoEFontesFixadas)
{
    TRLRelatorio r;
    // Landscape A4: 297 by 210 mm is 841.9 by 595.3 pt, which is where the 842 x 595 expected
    // below comes from.
    r.PapelMm = QSizeF(297, 210);
    TRLBanda& b = r.AdicionarBanda(TRLTipoBanda::Detalhe, QStringLiteral("d"));
    b.Altura = 300;
    rotulo(b, QStringLiteral("Arial"), 0, 0, 300, 16, TRLFonte::EmPixels("Arial", 11));
    rotulo(b, QStringLiteral("Negrito"), 0, 20, 300, 16, TRLFonte::EmPixels("Arial", 11, true));
    rotulo(b, QStringLiteral("Times"), 0, 40, 300, 16, TRLFonte::EmPixels("Times New Roman", 11));
    rotulo(b, QStringLiteral("Courier"), 0, 60, 300, 16, TRLFonte::EmPixels("Courier New", 11));
    rotulo(b, QStringLiteral("Lucida"), 0, 80, 300, 16, TRLFonte::EmPixels("Lucida Console", 11));
    TRLRotuloGirado& g = b.Adicionar<TRLRotuloGirado>();
    g.Texto = QString::fromUtf8("DESTINATÁRIO");
    g.DefinirGeometria(400, 0, 14, 150);
    g.Alinhamento = Qt::AlignHCenter;

    TRLInfoPDF info;
    info.Titulo = QString::fromUtf8("DANFE - Nota fiscal nº 000.005.001");
    info.PalavrasChave = QString::fromUtf8("Número:000.005.001; Valor total: 2.993,00");
    info.Autor = QStringLiteral("Fisc");
    info.Criador = QStringLiteral("Fisc - relatórios");
    QTemporaryDir dir;
    const TRLDocumento d = r.Preparar();
    const QString arq = salvar(d, dir, QStringLiteral("info.pdf"), info);
    EXPECT_EQ(testpdf::campoInfo(arq, "Title"), info.Titulo);
    EXPECT_TRUE(testpdf::campoInfo(arq, "Page size").startsWith("842 x 595")) << testpdf::info(arq).toStdString();
    const QString meta = testpdf::info(arq, true);
    EXPECT_TRUE(meta.contains(info.PalavrasChave)) << meta.toStdString();
    EXPECT_TRUE(meta.contains("<rdf:li>Fisc</rdf:li>"));
    const QString fontes = testpdf::fontes(arq);
    // The requested names must end up as these fixed families: Arial as LiberationSans, Times New
    // Roman as LiberationSerif, Courier New as LiberationMono, Lucida Console as DejaVuSansMono.
    // The pattern allows a subset prefix ending in a plus sign, and its trailing space stops
    // LiberationSans from being satisfied by LiberationSans-Bold.
    for (const char* f :
         {"LiberationSans", "LiberationSans-Bold", "LiberationSerif", "LiberationMono", "DejaVuSansMono"})
        EXPECT_TRUE(fontes.contains(QRegularExpression(QStringLiteral("(^|\\n|\\+)%1 ").arg(QLatin1String(f)))))
            << f << "\n"
            << fontes.toStdString();
    // The rotated title reads bottom to top: a box taller than wide.
    const QVector<testpdf::Palavra> doPdf = testpdf::palavras(arq);
    const testpdf::Palavra* p = testpdf::palavra(doPdf, QString::fromUtf8("DESTINATÁRIO"));
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p->yMax - p->yMin, 3 * (p->xMax - p->xMin));

    // Into a device: the same document.
    QBuffer buf;
    TRLFiltroPDF f;
    f.Info = info;
    // The buffer is passed in unopened, so the export has to open the device itself for any bytes
    // to arrive.
    f.Exportar(d, buf);
    EXPECT_TRUE(buf.data().startsWith("%PDF-"));
    EXPECT_GT(buf.data().size(), 1000);
}

TEST(Relatorio, SemFontesNemImpressora)
{
    // A folder without the files: the failure names the package to install.
    QTemporaryDir vazia;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable is set in the child's environment alone, so the fonts this process uses for the
    // other tests are not touched. The child is this same test program started again with the
    // arguments that select the "fontes" entry.
    env.insert(QStringLiteral("FISC_PASTA_FONTES"), vazia.path());
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), testsupport::ArgumentosFilho(QStringLiteral("fontes")));
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(saida.contains("LiberationSans-Regular.ttf")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("fonts-liberation2")) << saida.toStdString();

    // No destination installed: nothing prints, and that is said.
    TServico<TRLDestino>::Troca nenhum(TRLDestino::Padrao());
    TRLOpcoesImpressao op;
    op.Impressora = QStringLiteral("HP-Balcao");
    // The document is empty, so the printer lookup is what has to fail, and the message must carry
    // the name that was asked for.
    EXPECT_EQ(mensagem([&] { TRLDestino::Atual().Imprimir(TRLDocumento(), op); }),
              QString::fromUtf8("Impressora não encontrada: HP-Balcao"));
}
