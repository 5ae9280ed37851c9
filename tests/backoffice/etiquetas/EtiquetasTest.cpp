/*
 * Checks label printing from the label data to what leaves for the printer or the page. Printer
 * streams are captured by a local TCP printer and compared as bytes, while PDFs are read back for
 * their text, page size and barcodes. The stream, language and layout tests need no database. The
 * list tests do: ListaEtiquetasTeste seeds companies and products, and ListaImpressaoTeste extends
 * it with stored layouts for the print list. Errors are checked by their message, through
 * mensagemDe.
 */
#include "backoffice/etiquetas/GeradorEtiquetas.h"
#include "backoffice/etiquetas/ImpressaoEtiquetas.h"
#include "backoffice/etiquetas/LinguagemEtiqueta.h"
#include "backoffice/etiquetas/ListaEtiquetas.h"
#include "common/dados/Dados.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/MensagemExcecao.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/db/BancoTeste.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Puts codigo in both CODIGO and fk_produto. The result of parse is dereferenced unchecked, so
// preco must be a number with a decimal point, such as "9.9".
TEtiqueta etiqueta(int codigo, const char* descricao, const char* preco, const char* barras = "")
{
    TEtiqueta e;
    e.CODIGO = codigo;
    e.fk_produto = codigo;
    e.DESCRICAO = u(descricao);
    e.PR_VENDA = *Currency::parse(QString::fromLatin1(preco));
    e.CODBARRA = QString::fromLatin1(barras);
    e.UNIDADE = QStringLiteral("UN");
    return e;
}

// Returns an empty text when f doesn't throw, so a test that looks for a message also fails if no
// error came. Exceptions not derived from std::exception pass through.
QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// --- Zebra stream ----------------------------------------------------------------------------

// Three labels: two printed rows, the second holding the left label only, each ended by "P1".
TEST(StreamZebra, TresLinhasEmDuasFileirasByteAByte)
{
    // This label has its optional fields filled; the two after it leave them empty, which shows
    // that the captions "Ref: ", "Cor: " and "DT:  - " are printed all the same.
    TEtiqueta a = etiqueta(12, "CAMISA", "9.9");
    a.REFERENCIA = QStringLiteral("R1");
    a.Cor = QStringLiteral("AZUL");
    a.tamanho = QStringLiteral("M");
    a.dt_ult_comp = QDate(2026, 3, 5);
    a.antatu = QStringLiteral("10/12");
    // The outer spaces must be gone in the stream, where the text is "CALCA".
    TEtiqueta b = etiqueta(7, "  CALCA  ", "120");
    TEtiqueta c = etiqueta(3, "MEIA", "1234.5");
    // Each printed row opens with its own N, size and origin lines. The right label repeats the
    // left one with x moved from 125 to 442. The size follows "No." directly, the barcode carries
    // the product code, and the price has a decimal comma but no thousands separator: 1234.5
    // becomes "R$ 1234,50".
    const QByteArray esperado =
        "N\r\n160,8\r\nR0,0\r\n"
        "A125,00,0,1,1,2,N,\"LOJA       No.M\"\r\n"
        "B125,22,0,1,2,4,45,B,\"12\"\r\n"
        "A125,98,0,1,1,1,N,\"CAMISA\"\r\n"
        "A125,116,0,1,1,1,N,\"Ref: R1\"\r\n"
        "A125,134,0,1,1,1,N,\"Cor: AZUL\"\r\n"
        "A125,152,0,1,1,1,N,\"DT: 05/03/2026 - 10/12\"\r\n"
        "A125,152,0,2,1,2,N,\"R$ 9,90\"\r\n"
        "A442,00,0,1,1,2,N,\"LOJA       No.\"\r\n"
        "B442,22,0,1,2,4,45,B,\"7\"\r\n"
        "A442,98,0,1,1,1,N,\"CALCA\"\r\n"
        "A442,116,0,1,1,1,N,\"Ref: \"\r\n"
        "A442,134,0,1,1,1,N,\"Cor: \"\r\n"
        "A442,152,0,1,1,1,N,\"DT:  - \"\r\n"
        "A442,152,0,2,1,2,N,\"R$ 120,00\"\r\n"
        "P1\r\n"
        "N\r\n160,8\r\nR0,0\r\n"
        "A125,00,0,1,1,2,N,\"LOJA       No.\"\r\n"
        "B125,22,0,1,2,4,45,B,\"3\"\r\n"
        "A125,98,0,1,1,1,N,\"MEIA\"\r\n"
        "A125,116,0,1,1,1,N,\"Ref: \"\r\n"
        "A125,134,0,1,1,1,N,\"Cor: \"\r\n"
        "A125,152,0,1,1,1,N,\"DT:  - \"\r\n"
        "A125,152,0,2,1,2,N,\"R$ 1234,50\"\r\n"
        "P1\r\n";
    const QByteArray obtido = TLinguagemEtiqueta::StreamZebra({a, b, c}, QStringLiteral(" LOJA "));
    EXPECT_EQ(obtido, esperado);

    // Sent to a printer on 127.0.0.1, the same bytes arrive.
    testsupport::ImpressoraTcp impressora;
    // The port text decides the route: a "TCP:" prefix goes to the network, a file path is written
    // to disk, and a Windows device name is refused.
    TLinguagemEtiqueta::Enviar(QStringLiteral("TCP:") + impressora.endereco(), obtido);
    EXPECT_EQ(impressora.capturado(), esperado);
}

// A quote or a backslash in a description stays text; control characters are dropped; an empty
// list sends nothing.
TEST(StreamZebra, DadosEscapadosEListaVazia)
{
    // The input holds a quote, a backslash, a line break followed by what looks like a command,
    // and a control character. An unescaped quote would end the text field early, and a surviving
    // line break would turn "P9" into a line of its own.
    const QByteArray s =
        TLinguagemEtiqueta::StreamZebra({etiqueta(1, "TV 42\" \\ SALA\r\nP9\x01", "10")}, QStringLiteral("LOJA"));
    // Either form passes: the line break may leave one space behind or vanish altogether.
    EXPECT_TRUE(s.contains("A125,98,0,1,1,1,N,\"TV 42\\\" \\\\ SALA P9\"\r\n") ||
                s.contains("A125,98,0,1,1,1,N,\"TV 42\\\" \\\\ SALAP9\"\r\n"))
        << s.toStdString();
    EXPECT_EQ(s.count("P1\r\n"), 1); // the "P9" of the text never becomes a command line
    EXPECT_TRUE(TLinguagemEtiqueta::StreamZebra({}, QStringLiteral("LOJA")).isEmpty());

    // An empty stream goes through Enviar as well, which must accept it without an error and
    // deliver no bytes.
    testsupport::ImpressoraTcp impressora;
    TLinguagemEtiqueta::Enviar(impressora.endereco(), TLinguagemEtiqueta::StreamZebra({}, QStringLiteral("LOJA")));
    EXPECT_TRUE(impressora.capturado().isEmpty());
}

// A file port is written anew; Windows names are refused naming the nearest device, nothing written.
TEST(StreamZebra, PortasArquivoEWindows)
{
    QTemporaryDir d;
    const QString arq = d.filePath(QStringLiteral("zebra.txt"));
    TLinguagemEtiqueta::Enviar(arq, "velho conteudo\r\n");
    // Shorter than the first write, so appending or overwriting in place would leave part of the
    // old content behind.
    TLinguagemEtiqueta::Enviar(arq, "P1\r\n");
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("P1\r\n"));

    // Windows counts ports from 1 and the device files from 0, so LPT2 maps to lp1 and COM3 to
    // ttyS2. The case and the final colon don't matter for recognition.
    const struct
    {
        const char* porta;
        const char* proxima;
    } casos[] = {{"Lpt1:", "/dev/usb/lp0"}, {"LPT2", "/dev/usb/lp1"}, {"com1:", "/dev/ttyS0"}, {"COM3", "/dev/ttyS2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porta);
        const QString m = mensagemDe([&] { TLinguagemEtiqueta::Enviar(QString::fromLatin1(c.porta), "P1\r\n"); });
        EXPECT_TRUE(m.contains(QString::fromLatin1(c.porta)) && m.contains(QString::fromLatin1(c.proxima)))
            << m.toStdString();
        // On Linux "Lpt1:" is a valid file name, so a port taken for a path would leave such a
        // file in the working directory.
        EXPECT_FALSE(QFile::exists(QString::fromLatin1(c.porta)));
    }
}

// --- Languages -------------------------------------------------------------------------------

TEST(LinguagemEtiqueta, NomesDosModelos)
{
    // Both ZPL spellings lead to the same value, and an unknown name such as "zebra" gives
    // etqNenhum instead of an error.
    const struct
    {
        const char* nome;
        TEtqModelo modelo;
    } casos[] = {{"etqZPLII", TEtqModelo::etqZPLI}, {"etqZPLI", TEtqModelo::etqZPLI}, {"etqEpl2", TEtqModelo::etqEpl2},
                 {"etqPpla", TEtqModelo::etqPpla},  {"etqPplb", TEtqModelo::etqPplb}, {"etqNenhum", TEtqModelo::etqNenhum},
                 {"zebra", TEtqModelo::etqNenhum}};
    for (const auto& c : casos) EXPECT_EQ(TLinguagemEtiqueta::Modelo(QString::fromLatin1(c.nome)), c.modelo) << c.nome;
}

// Texts are escaped per language and lose their control characters; codes that are no EAN-13 go
// as Code 128.
TEST(LinguagemEtiqueta, TextosEscapadosEBarrasPorCodigo)
{
    TFiscETQ etq;
    etq.Modelo = TEtqModelo::etqZPLI;
    // In ZPL, ^ and ~ begin commands, so they go out as hex codes after the marker that ^FH_
    // declares: ^ becomes _5E and ~ becomes _7E. The marker itself must then be escaped too, as
    // _5F, or the printer would read "_B" as the start of a code.
    etq.ImprimirTexto(TEtqOrientacao::orNormal, QStringLiteral("0"), 1, 1, 1, 1, QStringLiteral("A^XZ~JA_B\r\n"));
    EXPECT_TRUE(etq.Comandos().contains("^FH_^FDA_5EXZ_7EJA_5FB^FS\r\n")) << etq.Comandos().toStdString();
    // Twelve digits are an EAN-13 without its check digit, which the printer adds, so they go out
    // as ^BE.
    etq.ImprimirBarras(TEtqOrientacao::orNormal, 3, 2, 10, 1, 1, QStringLiteral("789100012345"), true);
    EXPECT_TRUE(etq.Comandos().contains("^BEN,80,Y,N^FD789100012345^FS")) << etq.Comandos().toStdString();
    // Thirteen digits with a wrong ending: 789100012345 has a weighted sum of 76, so its check
    // digit is 4, not 6. The code therefore goes out as Code 128 (^BC) with its digits unchanged.
    etq.ImprimirBarras(TEtqOrientacao::orNormal, 3, 2, 10, 1, 1, QStringLiteral("7891000123456"), true);
    EXPECT_TRUE(etq.Comandos().contains("^BCN,80,Y,N,N^FD7891000123456^FS")) << etq.Comandos().toStdString();

    TFiscETQ epl;
    epl.Modelo = TEtqModelo::etqEpl2;
    // EPL texts stand between quotes, so the quote and the backslash each get a backslash. The
    // line break is dropped, which keeps "P1" inside the text instead of making it a print
    // command.
    epl.ImprimirTexto(TEtqOrientacao::orNormal, QStringLiteral("2"), 1, 1, 1, 1, QStringLiteral("A\"B\\C\nP1"));
    EXPECT_TRUE(epl.Comandos().contains(",N,\"A\\\"B\\\\CP1\"\r\n")) << epl.Comandos().toStdString();
    // Fourteen digits can't be an EAN-13. Position 1 becomes 8 and height 10 becomes 80, a factor
    // of 8, and the bar widths 3 and 2 appear in the opposite order, narrow first.
    epl.ImprimirBarras(TEtqOrientacao::orNormal, 3, 2, 10, 1, 1, QStringLiteral("12345678901234"), true);
    EXPECT_TRUE(epl.Comandos().contains("B8,8,0,1,2,3,80,B,\"12345678901234\"\r\n")) << epl.Comandos().toStdString();
    // A valid EAN-13 is sent without its last digit, because the printer works the check digit out
    // again.
    epl.ImprimirBarras(TEtqOrientacao::orNormal, 3, 2, 10, 1, 1, QStringLiteral("7891000100103"), true);
    EXPECT_TRUE(epl.Comandos().contains(",E30,2,3,80,B,\"789100010010\"\r\n")) << epl.Comandos().toStdString();
}

// --- Page layouts ----------------------------------------------------------------------------

// Each page layout gives a PDF of its paper whose text holds the price.
TEST(GeradorEtiquetas, CadaModeloNoTamanhoDoPapelComOPreco)
{
    QTemporaryDir d;
    const TLojaEtiqueta loja{QStringLiteral("LOJA"), Currency(), false};
    // Models are addressed by their position in this list. The count is fixed here so that the
    // loop covers the whole list and 15 is the first index out of range.
    ASSERT_EQ(TGeradorEtiquetas::Modelos().size(), 15);
    EXPECT_EQ(TGeradorEtiquetas::NomesModelos().value(9), u("Etiqueta Vertica l74x42"));
    for (int m = 0; m < 15; ++m) {
        const auto& modelo = TGeradorEtiquetas::Modelos().at(m);
        SCOPED_TRACE(modelo.nome.toStdString());
        const TRLDocumento doc =
            TGeradorEtiquetas::Gerar(m, {etiqueta(1, "CAFE TORRADO 500G", "9.9", "7891000100103")}, loja);
        ASSERT_EQ(doc.QuantidadePaginas(), 1);
        const QString pdf = d.filePath(QStringLiteral("m%1.pdf").arg(m));
        TGeradorEtiquetas::SalvarPdf(doc, pdf, modelo.nome);
        EXPECT_TRUE(testpdf::textoCorrido(pdf).contains(u("R$ 9,90")));
        // pdfinfo: "Page size: 595.276 x 841.89 pts (A4)".
        const QString tamanho = testpdf::campoInfo(pdf, QStringLiteral("Page size"));
        // Splitting at spaces puts the width at index 0, the "x" at 1 and the height at 2, hence
        // the check for at least three parts.
        const QStringList pts = tamanho.split(u' ');
        ASSERT_GE(pts.size(), 3) << tamanho.toStdString();
        // A point is 1/72 inch and an inch 25.4 mm, so 595.276 / 72 * 25.4 gives 210 mm, the width
        // of A4. Half a millimetre is allowed for rounding.
        EXPECT_NEAR(pts.at(0).toDouble() / 72.0 * 25.4, modelo.pagina.width(), 0.5) << tamanho.toStdString();
        EXPECT_NEAR(pts.at(2).toDouble() / 72.0 * 25.4, modelo.pagina.height(), 0.5) << tamanho.toStdString();
    }
    // The index is checked even when there is no label to print.
    EXPECT_THROW(TGeradorEtiquetas::Gerar(15, {}, loja), EFiscException);
}

// A sheet fills its labels before a new page; instalments, the cash price and the collection.
TEST(GeradorEtiquetas, FolhaParcelasAVistaEColecao)
{
    QList<TEtiqueta> linhas;
    // One label more than a full sheet, the smallest number that needs a second page.
    for (int i = 0; i < 22; ++i) linhas << etiqueta(i + 1, "ITEM", "9.9");
    const TLojaEtiqueta semDesconto{QStringLiteral("LOJA"), Currency(), false};
    EXPECT_EQ(TGeradorEtiquetas::Gerar(0, linhas, semDesconto).QuantidadePaginas(), 2); // 21 a sheet

    TEtiqueta e = etiqueta(1, "TENIS", "300");
    // The price, the number of instalments and the value of each one are separate fields, and "3x
    // de R$ 100,00" is put together from the last two.
    e.prazo_etiq = 3;
    e.valor_parcela = Currency::fromInt(100);
    e.COLECAO = QStringLiteral("VERAO 27");
    // The second member is the discount in percent for paying in cash: 300 less 5% is 285. The
    // third one lets the collection be printed.
    const TLojaEtiqueta loja{QStringLiteral("LOJA"), Currency::fromInt(5), true};
    const QStringList t = TGeradorEtiquetas::Gerar(11, {e}, loja).Textos(0);
    EXPECT_TRUE(t.contains(u("R$ 300,00")));
    EXPECT_TRUE(t.contains(u("3x de R$ 100,00")));
    EXPECT_TRUE(t.contains(u("À vista R$ 285,00")));
    EXPECT_TRUE(t.contains(u("VERAO 27")));
    // Without the company's setting the collection is not printed.
    EXPECT_FALSE(TGeradorEtiquetas::Gerar(11, {e}, semDesconto).Textos(0).contains(u("VERAO 27")));
    // The preview variant draws the label outlines besides the same texts.
    const TRLDocumento previa = TGeradorEtiquetas::Gerar(11, {e}, loja, true);
    const TRLDocumento normal = TGeradorEtiquetas::Gerar(11, {e}, loja);
    EXPECT_EQ(previa.Textos(0), normal.Textos(0));
    EXPECT_GT(previa.Paginas.at(0).itens.size(), normal.Paginas.at(0).itens.size());
}

// 12 and 13 digits read as EAN-13 where valid; anything else as Code 128.
TEST(GeradorEtiquetas, SimbologiaPeloCodigo)
{
    QTemporaryDir d;
    // For 789100010010 the weighted sum is 47, so the check digit is 3 and the reader sees the
    // full 13 digits. Ending the code in 4 breaks that rule, and the 14 digits and the letters
    // never fit it, so these go as Code 128.
    const struct
    {
        const char* codigo;
        const char* lido;
    } casos[] = {{"789100010010", "EAN-13:7891000100103"},
                 {"7891000100103", "EAN-13:7891000100103"},
                 {"7891000100104", "CODE-128:7891000100104"},
                 {"17891000100100", "CODE-128:17891000100100"},
                 {"ABC-123", "CODE-128:ABC-123"}};
    const TLojaEtiqueta loja{QStringLiteral("LOJA"), Currency(), false};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        const QString pdf = d.filePath(QStringLiteral("b.pdf"));
        // The same file is written again for each code, which works because it is read back before
        // the next round begins.
        TGeradorEtiquetas::SalvarPdf(TGeradorEtiquetas::Gerar(10, {etiqueta(1, "X", "1", c.codigo)}, loja), pdf, {});
        EXPECT_TRUE(testpdf::codigos(testpdf::pagina(pdf, 1, 300)).contains(QString::fromLatin1(c.lido)))
            << testpdf::codigos(testpdf::pagina(pdf, 1, 300)).join(QStringLiteral(" ")).toStdString();
    }
}

// The roll layouts: papers, labels across, and nothing for two columns of the gondola tag.
TEST(GeradorEtiquetas, LayoutsPadraoDoRolo)
{
    // Three labels tell the column counts apart: two across need 2 pages, the second half empty,
    // and one across needs 3.
    QList<TEtiqueta> tres{etiqueta(1, "A", "1"), etiqueta(2, "B", "2"), etiqueta(3, "C", "3")};
    const TLojaEtiqueta loja{QStringLiteral("LOJA FANTASIA"), Currency(), false};
    // Two columns of the gondola tag give a document without pages, not an exception. An unknown
    // size name still prints, on the 103 x 30 paper.
    const struct
    {
        const char* tamanho;
        int colunas, paginas;
        QSizeF papel;
    } casos[] = {{"25x45", 2, 2, {103, 30}},       {"25x40", 2, 2, {90, 30}},       {"25x45 Lote", 2, 2, {103, 30}},
                 {"25x40 Gondola", 1, 3, {45, 30}}, {"25x40 Gondola", 2, 0, {0, 0}}, {"outro", 1, 3, {103, 30}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tamanho) + " " + std::to_string(c.colunas));
        const TRLDocumento doc = TGeradorEtiquetas::GerarPadrao(u(c.tamanho), c.colunas, tres, loja, u("12/2027"));
        ASSERT_EQ(doc.QuantidadePaginas(), c.paginas);
        // A document without pages has no first page to look at, and calling at(0) on the empty
        // list would be invalid.
        if (c.paginas) {
            EXPECT_EQ(doc.Paginas.at(0).tamanhoMm, c.papel);
            EXPECT_TRUE(doc.Textos(0).contains(u("LOJA FANTASIA")));
            EXPECT_TRUE(doc.Textos(0).contains(u("R$ 1,00")));
        }
    }
    const QStringList lote = TGeradorEtiquetas::GerarPadrao(u("25x45 Lote"), 2, tres, loja, u("12/2027")).Textos(0);
    EXPECT_TRUE(lote.contains(u("Lote: 12/2027")));
}

// --- The screens' list and Position.ini --------------------------------------------------------

class ListaEtiquetasTeste : public testsupport::BancoTeste
{
protected:
    // Product 4 belongs to company 2 while company 1 is the open one, so a query that ignores the
    // company shows up in the counts. Products start unmarked, with ETQ 'N'.
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF) VALUES (1, 'Loja', 'LOJA', 'SP')");
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF) VALUES (2, 'Filial', 'FILIAL', 'SP')");
        dados->Executa("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'BEBIDAS')");
        // Prices are kept as text and bound that way, so they don't pass through a floating-point
        // value. The 1234.5 is large enough to show whether a thousands separator is printed.
        const struct
        {
            int codigo, empresa;
            const char *descricao, *barras, *preco;
        } p[] = {{1, 1, "CAFE TORRADO", "7891000100103", "1234.5"},
                 {2, 1, "CHA MATE", "7891000200100", "9.9"},
                 {3, 1, "SUCO UVA", "7891000300107", "5"},
                 {4, 2, "AGUA", "7891000400104", "2"}};
        for (const auto& r : p)
            dados->Executa("INSERT INTO PRODUTO (CODIGO, EMPRESA, DESCRICAO, CODBARRA, PR_VENDA, GRUPO, UNIDADE, "
                           "REFERENCIA, LOCALIZACAO, ETQ) VALUES (?, ?, ?, ?, ?, 1, 'UN', 'REF', 'A1', 'N')",
                           {r.codigo, r.empresa, r.descricao, r.barras, r.preco});
        dados->Commit();
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
    }
};

TEST_F(ListaEtiquetasTeste, PesquisaAdicionaEToma)
{
    TListaEtiquetas lista(*dados);
    // A blank search finds nothing instead of listing the whole table.
    EXPECT_EQ(lista.Pesquisar(TListaEtiquetas::tbDescricao, u("  ")).size(), 0);
    // The text may stand anywhere in the description, not just at its start.
    EXPECT_EQ(lista.Pesquisar(TListaEtiquetas::tbDescricao, u("MATE")).size(), 1);
    // A part from the middle of the barcode is enough. When nothing is found, value(0) gives a
    // default label, so the check fails without an invalid access.
    EXPECT_EQ(lista.Pesquisar(TListaEtiquetas::tbBarras, u("10010")).value(0).CODIGO, 1);
    // A whole barcode, as long as the column.
    EXPECT_EQ(lista.Pesquisar(TListaEtiquetas::tbBarras, u("7891000100103")).value(0).CODIGO, 1);
    EXPECT_EQ(lista.Pesquisar(TListaEtiquetas::tbCodigo, u("3")).value(0).DESCRICAO, u("SUCO UVA"));
    // Text that is no number finds nothing; it isn't treated as part of the query's condition.
    EXPECT_EQ(lista.Pesquisar(TListaEtiquetas::tbCodigo, u("X' OR 1=1")).size(), 0);
    const TEtiqueta cafe = lista.Pesquisar(TListaEtiquetas::tbCodigo, u("1")).value(0);
    EXPECT_EQ(cafe.DESC_GRUPO, u("BEBIDAS"));
    EXPECT_EQ(cafe.PR_VENDA, *Currency::parse("1234.5"));
    // Adicionar returns the number of lines it added. A quantity of 0 counts as 1, so this call
    // and the next make 1 + 3 = 4 lines, and index 3 is the last one with the collection.
    EXPECT_EQ(lista.Adicionar(cafe, 0), 1);
    EXPECT_EQ(lista.Adicionar(cafe, 3, u("INVERNO")), 3);
    EXPECT_EQ(lista.Linhas().size(), 4);
    EXPECT_EQ(lista.Linhas().at(3).COLECAO, u("INVERNO"));
    int q = 0;
    // A fraction is refused, while 0 is accepted and raised to 1, the same rule Adicionar follows.
    EXPECT_FALSE(TListaEtiquetas::LerQuantidade(u("2,5"), q));
    EXPECT_TRUE(TListaEtiquetas::LerQuantidade(u("0"), q));
    EXPECT_EQ(q, 1);

    // Five queued labels move to the list and leave the queue empty; opening again takes none.
    TFilaEtiquetas fila;
    // The queue is opened before labels are added. TomarFila returns how many labels it moved.
    fila.Abrir();
    for (int i = 0; i < 5; ++i) fila.Adicionar(cafe);
    TListaEtiquetas outra(*dados);
    EXPECT_EQ(outra.TomarFila(fila), 5);
    EXPECT_EQ(outra.Linhas().size(), 5);
    EXPECT_EQ(fila.Quantidade(), 0);
    TListaEtiquetas terceira(*dados);
    EXPECT_EQ(terceira.TomarFila(fila), 0);
    EXPECT_TRUE(terceira.Vazia());
}

TEST(PosicaoEtiquetas, LeituraEGravacao)
{
    QTemporaryDir d;
    const QString arq = d.filePath(QStringLiteral("Position.ini"));
    // The file doesn't exist yet, so reading it must give the defaults and not fail.
    const TPosicaoEtiquetas vazio = TPosicaoEtiquetas::Ler(arq);
    EXPECT_EQ(vazio.modelo, 0);
    EXPECT_EQ(vazio.quantidade, 1);
    EXPECT_FALSE(vazio.visualizar);
    TPosicaoEtiquetas p;
    // Model, preview and quantity differ from the defaults checked above, so a value that is lost
    // on the way shows up.
    p.modelo = 13;
    p.impressora = 2;
    p.tipoBusca = 2;
    p.visualizar = true;
    p.quantidade = 12;
    ASSERT_TRUE(p.Gravar(arq));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw text is checked as well, because writing and reading back would agree under whatever
    // key name the code used.
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains(u("[Etiquetas]")));
    EXPECT_TRUE(texto.contains(u("TfrmEtiquetasFast.cbModeloEtq=13")));
    const TPosicaoEtiquetas lido = TPosicaoEtiquetas::Ler(arq);
    EXPECT_EQ(lido.modelo, 13);
    EXPECT_EQ(lido.impressora, 2);
    EXPECT_EQ(lido.tipoBusca, 2);
    EXPECT_TRUE(lido.visualizar);
    EXPECT_EQ(lido.quantidade, 12);
}

// --- The print list ------------------------------------------------------------------------------

class ListaImpressaoTeste : public ListaEtiquetasTeste
{
protected:
    // Stores a layout with four fields and commits it. Callers choose codigo and must not repeat
    // one that is still stored.
    void layout(int codigo, int colunas, const QString& porta, const char* modelo = "etqEpl2")
    {
        dados->Executa("INSERT INTO ETIQUETAS (CODIGO, DESCRICAO, LARGURA, COLUNAS, BARRA_ALTURA, BARRA_LARGURA, "
                       "BARRA_FINA, PORTA, MODELO) VALUES (?, 'GONDOLA', 35, ?, 10, 3, 2, ?, ?)",
                       {codigo, colunas, porta, modelo});
        // The description is cut to 10 characters, and 0 sets no limit. The last CAMPO is no
        // column name but a piece of SQL, which must not reach the query or the label.
        const struct
        {
            const char *descricao, *campo;
            int coluna, linha, caracteres;
        } c[] = {{"DESCRIÇÃO", "DESCRICAO", 2, 1, 10},
                 {"PREÇO", "PR_VENDA", 2, 4, 0},
                 {"CÓDIGO DE BARRA", "CODBARRA", 2, 7, 0},
                 {"X", "DESCRICAO FROM RDB$DATABASE", 1, 1, 0}};
        // Field codes come from the layout code: layout 1 takes 11 to 14 and layout 2 takes 21 to
        // 24, so both can be stored together.
        int n = codigo * 10;
        for (const auto& e : c)
            dados->Executa("INSERT INTO ETIQUETA_CAMPOS (CODIGO, FK_ETIQUETAS, DESCRICAO, CAMPO, COLUNA, LINHA, "
                           "FONTES, CARACTERES) VALUES (?, ?, ?, ?, ?, ?, 2, ?)",
                           {++n, codigo, u(e.descricao), e.campo, e.coluna, e.linha, e.caracteres});
        dados->Commit();
    }
    // Reads the mark from the table, bypassing the class under test, and trims any padding the
    // column adds.
    QString etq(int produto)
    {
        return dados->Valor("SELECT ETQ FROM PRODUTO WHERE CODIGO = ?", {produto}).toString().trimmed();
    }
};

// Two marked products, quantity 3: six rows of QTD 1, and only their marks cleared.
TEST_F(ListaImpressaoTeste, AdicionarMarcadosEZerarSoSuasMarcas)
{
    TImpressaoEtiquetas imp(*dados);
    imp.Marcar(1, true);
    imp.Marcar(2, true);
    dados->Executa("UPDATE PRODUTO SET ETQ = 'S' WHERE CODIGO = 4"); // another company's mark
    dados->Commit();
    EXPECT_TRUE(imp.Produtos().at(0).marcado);
    EXPECT_EQ(imp.Adicionar(u("3")), 6);
    const auto lista = imp.Lista();
    ASSERT_EQ(lista.size(), 6);
    for (const auto& l : lista) EXPECT_EQ(l.value("QTD").toInt(), 1);
    EXPECT_EQ(etq(1), "N");
    EXPECT_EQ(etq(2), "N");
    EXPECT_EQ(etq(4), "S");
    // A quantity that is no whole number: one row a product.
    imp.MarcarTodos({1, 3}, true);
    EXPECT_EQ(imp.Adicionar(u("dois")), 2);
    // The six rows from before stay, as adding doesn't replace the list: 6 + 2 = 8.
    EXPECT_EQ(imp.Lista().size(), 8);
    // Search by description prefix and order.
    EXPECT_EQ(imp.Lista(TImpressaoEtiquetas::colDescricao, u("SUCO")).size(), 1);
    // Here the text must match from the start, unlike in TListaEtiquetas::Pesquisar, where "MATE"
    // finds "CHA MATE".
    EXPECT_EQ(imp.Lista(TImpressaoEtiquetas::colDescricao, u("UVA")).size(), 0);
    // The last argument reverses the order, so SUCO comes before CHA and CAFE.
    EXPECT_EQ(imp.Lista(TImpressaoEtiquetas::colDescricao, {}, true).at(0).value("DESCRICAO").toString(), u("SUCO UVA"));
    // These digits begin just one of the barcodes, 7891000200100; the others differ at the eighth
    // digit.
    EXPECT_EQ(imp.Produtos(TImpressaoEtiquetas::colCodBarra, u("78910002")).size(), 1);
    EXPECT_EQ(imp.Produtos(TImpressaoEtiquetas::colCodBarra, u("7891000200100")).size(), 1);
    EXPECT_EQ(imp.Lista(TImpressaoEtiquetas::colCodBarra, u("7891000300107")).size(), 1);
}

// Clearing leaves the other company's list.
TEST_F(ListaImpressaoTeste, LimparSoDaEmpresa)
{
    // Inserted directly, because the object under test works for the open company, which is 1.
    dados->Executa("INSERT INTO ETIQUETA_IMPRESSAO (CODIGO, FK_PRODUTO, FK_EMPRESA, QTD) VALUES (100, 4, 2, 1)");
    dados->Commit();
    TImpressaoEtiquetas imp(*dados);
    imp.Marcar(1, true);
    imp.Adicionar(u("2"));
    // The return value is the number of rows removed: one marked product times a quantity of 2.
    EXPECT_EQ(imp.Limpar(), 2);
    EXPECT_TRUE(imp.Lista().isEmpty());
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM ETIQUETA_IMPRESSAO WHERE FK_EMPRESA = 2").toInt(), 1);
}

// Five rows in two columns: three labels at the printer; money with Brazilian separators, texts cut
// to CARACTERES, an unknown field printing nothing; the list stays.
TEST_F(ListaImpressaoTeste, CincoLinhasEmDuasColunasNaImpressoraTcp)
{
    TImpressaoEtiquetas imp(*dados);
    imp.Marcar(1, true);
    imp.Adicionar(u("5"));
    const struct
    {
        const char* modelo;
        const char* fim;
    } casos[] = {{"etqEpl2", "P1\r\n"}, {"etqZPLII", "^XZ\r\n"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        // A new printer for each language starts with an empty capture. It must exist before the
        // layout is stored, since the layout holds its address as the port.
        testsupport::ImpressoraTcp impressora;
        // The fields refer to the layouts, so they are deleted first. Both must go, because the
        // next round stores layout 1 and its fields under the same codes.
        dados->Executa("DELETE FROM ETIQUETA_CAMPOS");
        dados->Executa("DELETE FROM ETIQUETAS");
        dados->Commit();
        layout(1, 2, QStringLiteral("TCP:") + impressora.endereco(), c.modelo);
        TFiscETQ driver;
        EXPECT_EQ(imp.Imprimir(1, driver), 3);
        // Imprimir leaves the driver inactive when it finishes.
        EXPECT_FALSE(driver.Ativo());
        const QByteArray b = impressora.capturado();
        // Each strip across the roll closes with one end command, so five labels in pairs (2 + 2 +
        // 1) give three of them.
        EXPECT_EQ(b.count(c.fim), 3) << b.toStdString();
        // The three strips travel over a single connection, not one for each strip.
        EXPECT_EQ(impressora.conexoes(), 1);
        // One price for each label, here with a thousands separator, unlike the price in
        // StreamZebra.
        EXPECT_EQ(b.count("R$ 1.234,50"), 5) << b.toStdString();
        // "CAFE TORRADO" cut to 10 characters.
        EXPECT_EQ(b.count("CAFE TORRA"), 5);
        EXPECT_FALSE(b.contains("CAFE TORRADO"));
        EXPECT_FALSE(b.contains("RDB$"));
        EXPECT_EQ(imp.Lista().size(), 5);
    }
}

// A layout outside 1 to 3 columns and a Windows port: the message and nothing sent.
TEST_F(ListaImpressaoTeste, ColunasInvalidasEPortaWindows)
{
    TImpressaoEtiquetas imp(*dados);
    EXPECT_TRUE(imp.Layouts().empty());
    imp.Marcar(2, true);
    imp.Adicionar(u("1"));
    testsupport::ImpressoraTcp impressora;
    // The port of this layout works, so the column count alone has to stop the printing.
    layout(1, 4, impressora.endereco());
    TFiscETQ driver;
    EXPECT_EQ(mensagemDe([&] { imp.Imprimir(1, driver); }), u("Informe o numero de Colunas!"));
    // One column is valid, so this layout gets past the column check and fails at the port.
    layout(2, 1, QStringLiteral("Lpt1:"));
    const QString m = mensagemDe([&] { imp.Imprimir(2, driver); });
    EXPECT_TRUE(m.contains(u("Lpt1:")) && m.contains(u("/dev/usb/lp0"))) << m.toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("Lpt1:")));
    // No bytes arrived, so the column count is checked before anything is sent.
    EXPECT_TRUE(impressora.capturado(200).isEmpty());
    // Layouts that can't be printed are still listed: the checks belong to Imprimir.
    EXPECT_EQ(imp.Layouts().size(), 2u);
}

} // namespace
