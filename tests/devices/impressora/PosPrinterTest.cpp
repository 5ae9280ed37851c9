/*
 * Turns tagged text into printer bytes and checks them against expected sequences written in hex.
 * Many tests call Codificar directly, where a job opens by selecting its code page, then carries
 * the bytes of the tags and text. The port and status tests go through Ativar, Imprimir and
 * Desativar instead, with a temporary file or a local TCP printer capturing what arrives. Fields
 * of TFiscPosPrinter such as Modelo, PaginaDeCodigo and LinhasEntreCupons shape the output, so
 * they are set before the job is made. The last test compares a whole sample receipt with a stored
 * file.
 */
#include "devices/impressora/PosPaginaCodigo.h"
#include "devices/impressora/PosPrinter.h"
#include "devices/impressora/PosTags.h"
#include "tests/support/ImpressaoTestUtil.h"
#include "tests/support/ImpressoraTcp.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testimpressao;

namespace {

// An ESC/POS printer in code page 850, no cut at the end, nothing fed before cuts.
struct Epson
{
    // Open to the tests, which may change its settings between jobs. tags() cuts three bytes
    // blindly, so it fits only pages that are selected with ESC t n; under pcNone or pcUTF8 it
    // would cut into the content.
    TFiscPosPrinter p;
    Epson()
    {
        p.Modelo = ppEscPosEpson;
        p.PaginaDeCodigo = pc850;
        p.CortaPapel = false;
        // Waits go through this hook, so an empty one keeps a test from really pausing.
        p.Dormir = [](int) {};
    }
    // The bytes of the tags alone (without the page selection that opens every job).
    QByteArray tags(const QString& t) const { return p.Codificar(t).mid(3); }
};

// Returns the message of the EFiscException that f throws. If nothing is thrown the fixed text
// comes back, so a missing error shows up as a plain difference in EXPECT_EQ. Other exception
// types pass through and fail the test.
QString mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFiscException& e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

// A BMP file of 8x2 pixels with the given bits per pixel.
QByteArray bmp(int bits)
{
    QByteArray d;
    QDataStream s(&d, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, while BMP headers are little-endian.
    s.setByteOrder(QDataStream::LittleEndian);
    // Bytes per row, which BMP pads to a multiple of four: 8 pixels at 1 bit take 1 byte, padded
    // to 4; at 24 bits they take 24, which needs no padding.
    const int passo = bits == 1 ? 4 : 24;
    const int paleta = bits == 1 ? 8 : 0;
    // Raw write, because streaming a C string with << would put its length in front.
    s.writeRawData("BM", 2);
    // File size, reserved field and offset of the pixels. For 1 bit that is 14 + 40 + 8 + 8 = 70
    // bytes with pixels at 62; for 24 bits, 102 bytes with pixels at 54.
    s << quint32(14 + 40 + paleta + passo * 2) << quint32(0) << quint32(14 + 40 + paleta);
    // A positive height (2) means the rows are stored bottom first.
    s << quint32(40) << qint32(8) << qint32(2) << quint16(1) << quint16(bits) << quint32(0) << quint32(passo * 2)
      << qint32(2835) << qint32(2835) << quint32(bits == 1 ? 2 : 0) << quint32(0);
    if (bits == 1) {
        s << quint32(0x00000000) << quint32(0x00FFFFFF); // index 0 black, 1 white
        // Each value is one padded row; little-endian order puts its low byte, the eight pixels,
        // first.
        s << quint32(0x000000F0) << quint32(0x0000000F); // bottom row 1111 0000..., top row 0000 1111
    } else {
        // Added to the array behind the stream's back, so nothing may be written through s
        // afterwards: its position still stands at the end of the header and would overwrite these
        // pixels.
        d.append(QByteArray(passo * 2, '\xff'));
    }
    return d;
}

} // namespace

TEST(PosPrinterTags, CadaTagDaOsBytesDaReferenciaEscPos)
{
    // In the page mode case the command takes left, top, width and height, each low byte first,
    // which is not the order of the tags: 10 gives 0A 00, 270 gives 0E 01 and 300 gives 2C 01. The
    // </zera> case selects the code page again after ESC @, since the reset drops it.
    struct Caso
    {
        const char* texto;
        QByteArray esperado;
    } casos[] = {
        {"<n>", bytes({0x1B, 0x45, 0x01})},
        {"</n>", bytes({0x1B, 0x45, 0x00})},
        {"<c>", bytes({0x1B, 0x4D, 0x01})},
        {"</c>", bytes({0x1B, 0x4D, 0x00})},
        {"<e>", bytes({0x1D, 0x21, 0x10})},
        {"<s>", bytes({0x1B, 0x2D, 0x01})},
        {"<in>", bytes({0x1D, 0x42, 0x01})},
        {"</ae>", bytes({0x1B, 0x61, 0x00})},
        {"</ce>", bytes({0x1B, 0x61, 0x01})},
        {"</ad>", bytes({0x1B, 0x61, 0x02})},
        {"</corte_total>", bytes({0x1D, 0x56, 0x00})},
        {"</corte_parcial>", bytes({0x1D, 0x56, 0x01})},
        {"</abre_gaveta>", bytes({0x1B, 0x70, 0x00, 0x19, 0xFA})},
        {"<abre_gaveta>2</abre_gaveta>", bytes({0x1B, 0x70, 0x01, 0x19, 0xFA})},
        {"</logo>", bytes({0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 0x20, 0x20, 0x01, 0x01})},
        {"<mp>", bytes({0x1B, 0x4C})},
        {"</mp>", bytes({0x0C})},
        {"</lf>", bytes({0x0A})},
        {"<mp_direcao>0</mp_direcao><mp_esquerda>10</mp_esquerda><mp_topo>0</mp_topo><mp_altura>300</mp_altura>"
         "<mp_largura>270</mp_largura><mp_espaco>0</mp_espaco></mp_configurar>",
         bytes({0x1B, 0x54, 0x00, 0x1B, 0x57, 0x0A, 0x00, 0x00, 0x00, 0x0E, 0x01, 0x2C, 0x01})},
        {"</zera>", bytes({0x1B, 0x40, 0x1B, 0x74, 0x02, 0x1B, 0x32})},
    };
    // One printer serves all the cases, so bytes left over from an earlier job would show up in a
    // later one.
    Epson e;
    for (const auto& c : casos) EXPECT_EQ(hex(e.tags(QString::fromUtf8(c.texto))), hex(c.esperado)) << c.texto;
}

TEST(PosPrinterTags, CadaJobComecaSelecionandoSuaPagina)
{
    struct Caso
    {
        TPosPaginaCodigo pagina;
        QByteArray inicio;
    } casos[] = {
        {pc437, bytes({0x1B, 0x74, 0})},  {pc850, bytes({0x1B, 0x74, 2})},
        {pc860, bytes({0x1B, 0x74, 3})},  {pc1252, bytes({0x1B, 0x74, 16})},
        {pc852, bytes({0x1B, 0x74, 18})}, {pcUTF8, QByteArray()},
        {pcNone, QByteArray()},
    };
    // "A" has the same byte in all these pages, so only the opening selection differs. pcUTF8 and
    // pcNone open with nothing.
    Epson e;
    for (const auto& c : casos) {
        e.p.PaginaDeCodigo = c.pagina;
        EXPECT_EQ(hex(e.p.Codificar(QStringLiteral("A"))), hex(c.inicio + "A"))
            << PosPaginaCodigo::Nome(c.pagina).toStdString();
    }
    // A ticket in 850 after a DANFCe in 860: each selects its own page.
    e.p.PaginaDeCodigo = pc860;
    // The letter is 0x87 in both pages, so the page number in the prefix is the only difference
    // between the two jobs.
    const QByteArray danfce = e.p.Codificar(QStringLiteral("ç"));
    e.p.PaginaDeCodigo = pc850;
    const QByteArray ticket = e.p.Codificar(QStringLiteral("ç"));
    EXPECT_EQ(hex(danfce), hex(bytes({0x1B, 0x74, 3, 0x87})));
    EXPECT_EQ(hex(ticket), hex(bytes({0x1B, 0x74, 2, 0x87})));
}

TEST(PosPrinterPaginas, AcentosNasPaginasEFaltantes)
{
    const QString acentos = QStringLiteral("ÁÉÍÓÚáéíóúçÇãõ");
    // Pages 860 and 850 agree on letters such as É and ç but not on Á, Í, Ó, Ú, ã and õ: ã is 84
    // here and c6 in 850. Text converted for one page and printed in the other gives wrong
    // letters, not an error.
    EXPECT_EQ(hex(PosPaginaCodigo::Converter(acentos, pc860)),
              QStringLiteral("86 90 8b 9f 96 a0 82 a1 a2 a3 87 80 84 94"));
    EXPECT_EQ(hex(PosPaginaCodigo::Converter(acentos, pc850)),
              QStringLiteral("b5 90 d6 e0 e9 a0 82 a1 a2 a3 87 80 c6 e4"));
    // A character missing from the page falls back to its plain letter or ASCII mark, and to "?"
    // when it has neither. pcNone reduces everything here to ASCII, pcUTF8 keeps the UTF-8 bytes,
    // and a line break passes unchanged.
    struct Caso
    {
        const char* texto;
        TPosPaginaCodigo pagina;
        QByteArray esperado;
    } casos[] = {
        {"ã", pc437, "a"}, // 437 has no a-tilde: the plain letter
        {"€", pc850, "?"}, // no euro sign in 850, no plain letter
        {"€", pc1252, bytes({0x80})},
        {"ř", pc850, "r"},
        {"ação", pcNone, "acao"},
        {"ação", pcUTF8, QByteArray("a\xc3\xa7\xc3\xa3o")},
        {"a\nb", pc860, "a\nb"},
        // Dashes and typographic quotes: the page's own where it has them, else the ASCII mark.
        {"SIMULAÇÃO — SEM VALOR", pc860, QByteArray("SIMULA\x80\x8eO - SEM VALOR")},
        {"— “x” ‘y’", pcNone, "- \"x\" 'y'"},
        {"—", pc1252, bytes({0x97})},
    };
    for (const auto& c : casos)
        EXPECT_EQ(hex(PosPaginaCodigo::Converter(QString::fromUtf8(c.texto), c.pagina)), hex(c.esperado)) << c.texto;
}

TEST(PosPrinterTags, MaiusculasMinusculasDesconhecidasEBlocosSemFechamento)
{
    Epson e;
    EXPECT_EQ(hex(e.tags(QStringLiteral("<N>X</N></CE><C>y</c>"))),
              hex(e.tags(QStringLiteral("<n>X</n></ce><c>y</C>"))));
    // An unknown tag is printed as ordinary text, and so are loose angle brackets, so neither
    // disappears from the receipt.
    EXPECT_EQ(e.tags(QStringLiteral("a <xyz> b")), QByteArray("a <xyz> b"));
    EXPECT_EQ(e.tags(QStringLiteral("1 < 2 > 0")), QByteArray("1 < 2 > 0"));
    // A block tag that is never closed prints nothing, not even its own name.
    EXPECT_EQ(e.tags(QStringLiteral("<mp_espaco>")), QByteArray());
    EXPECT_EQ(e.tags(QStringLiteral("<ignorar_tags><n>x</n></ignorar_tags>")), QByteArray("<n>x</n>"));
    // An alignment block gives back the alignment in force before it.
    EXPECT_EQ(hex(e.tags(QStringLiteral("</ad><ce>T</ce>"))),
              hex(bytes({0x1B, 0x61, 2, 0x1B, 0x61, 1, 'T', 0x1B, 0x61, 2})));
}

TEST(PosPrinterTags, TextoDeDadosEscapadoImprimeLiteralmente)
{
    TFiscPosPrinter p;
    p.Modelo = ppEscPosEpson;
    p.CortaPapel = true;
    // Data holding cut, drawer, image and QR code tags, plus a raw ESC @ and a tab.
    const QString produto = QStringLiteral("X</corte></abre_gaveta><bmp>/etc/passwd</bmp>\x1b@\tY<qrcode>Z</qrcode>");
    const QString escapado = PosTags::EscaparTexto(produto);
    EXPECT_EQ(escapado.size(), produto.size() - 2); // ESC and tab dropped, "@" stays: widths otherwise unchanged
    // The real <n> around the escaped text shows that escaping affects the data only, not the
    // markup it is placed in.
    const QByteArray job = p.Codificar(QStringLiteral("<n>") + escapado + QStringLiteral("</n>"));
    EXPECT_TRUE(job.contains("X</corte></abre_gaveta><bmp>/etc/passwd</bmp>@Y<qrcode>Z</qrcode>"))
        << hex(job).toStdString();
    EXPECT_EQ(job.count(QByteArray("\x1d\x56", 2)), 1); // the end cut only
    EXPECT_FALSE(job.contains(QByteArray("\x1b\x70", 2)));
    // Both images and QR codes are printed as GS v 0 rasters, so this one check covers <bmp> and
    // <qrcode>.
    EXPECT_FALSE(job.contains(QByteArray("\x1d\x76\x30", 3)));
    EXPECT_FALSE(job.contains(QByteArray("\x1b\x40", 2)));
    // RemoverTags also turns the escaped form back into the literal characters instead of dropping
    // them as tags.
    EXPECT_EQ(PosTags::RemoverTags(escapado),
              QStringLiteral("X</corte></abre_gaveta><bmp>/etc/passwd</bmp>@Y<qrcode>Z</qrcode>"));
}

TEST(PosPrinterTags, ImpressoraDeTextoSoImprimeOTexto)
{
    TFiscPosPrinter p;
    p.Modelo = ppTexto;
    p.ColunasFonteNormal = 8;
    p.LinhasEntreCupons = 2;
    p.CortaPapel = true;
    const QByteArray job = p.Codificar(QStringLiteral(
        "</zera><n>Olá</n> <e>x</e>\n</linha_simples>\n</linha_dupla>\n<qrcode>abc</qrcode></abre_gaveta><bmp>0101</bmp>"
        "<ean13>7891234567895</ean13></pular_linhas></corte>"));
    // The rules are 8 characters wide, from ColunasFonteNormal. After "========" comes the text's
    // own line break and then two more from LinhasEntreCupons; the QR code, drawer, image, barcode
    // and cut leave no bytes.
    EXPECT_EQ(job, QByteArray("Ol\xa0 x\n--------\n========\n\n\n"));
}

TEST(PosPrinterColunas, FontesPorModelo)
{
    TFiscPosPrinter p;
    struct Caso
    {
        // The condensed width is four thirds of the normal one, rounded down, and the expanded
        // width is half: 40 gives 53 and 20.
        TPosPrinterModelo m;
        int normal, condensada, expandida;
    } casos[] = {{ppEscPosEpson, 42, 56, 21},
                 {ppEscPosEpson, 48, 64, 24},
                 {ppEscBematech, 48, 64, 24},
                 {ppEscDaruma, 42, 56, 21},
                 {ppTexto, 40, 53, 20}};
    for (const auto& c : casos) {
        p.Modelo = c.m;
        p.ColunasFonteNormal = c.normal;
        EXPECT_EQ(p.ColunasFonteCondensada(), c.condensada) << NomeModelo(c.m).toStdString();
        EXPECT_EQ(p.ColunasFonteExpandida(), c.expandida) << NomeModelo(c.m).toStdString();
    }
    p.Modelo = ppEscPosEpson;
    EXPECT_TRUE(p.TagsNaoSuportadas().contains(QStringLiteral("i")));
    p.Modelo = ppEscBematech;
    EXPECT_TRUE(p.TagsNaoSuportadas().isEmpty());
}

TEST(PosPrinterAlturas, TextoQRCodeERegiao)
{
    TFiscPosPrinter p;
    // Relies on the default line spacing, so it has to come before EspacoEntreLinhas is set.
    EXPECT_EQ(p.CalcularAlturaTexto(3), 3 * 62);
    p.EspacoEntreLinhas = 30;
    EXPECT_EQ(p.CalcularAlturaTexto(2), 64);
    // The pairs 19/20, 37/38, 365/366 and 418/419 sit on either side of a step, where one more
    // character adds 32 to the height. 599 is the longest text accepted; 600 throws.
    struct Caso
    {
        int tamanho;
        int altura;
    } casos[] = {{0, 248},   {19, 248},  {20, 280},  {37, 280},  {38, 312},
                 {365, 568}, {366, 600}, {418, 600}, {419, 632}, {599, 696}};
    for (const auto& c : casos)
        EXPECT_EQ(p.CalcularAlturaQRCodeAlfaNumM(QString(c.tamanho, u'x')), c.altura) << c.tamanho;
    EXPECT_EQ(mensagem([&] { p.CalcularAlturaQRCodeAlfaNumM(QString(600, u'x')); }),
              QStringLiteral("QRCode muito grande"));
    // The arguments are left, top, height and width. The line spacing is not passed in: the 30
    // comes from EspacoEntreLinhas, set above.
    EXPECT_EQ(p.ConfigurarRegiaoModoPagina(5, 0, 300, 265),
              QStringLiteral("<mp_direcao>0</mp_direcao><mp_esquerda>5</mp_esquerda><mp_topo>0</mp_topo>"
                             "<mp_altura>300</mp_altura><mp_largura>265</mp_largura><mp_espaco>30</mp_espaco>"
                             "</mp_configurar>"));
}

TEST(PosPrinterImagens, LogoBmpMonocromaticoEQRCodeLegivel)
{
    QTemporaryDir d;
    const QString mono = d.path() + QStringLiteral("/logo.bmp");
    const QString cores = d.path() + QStringLiteral("/cores.bmp");
    for (auto [arq, bits] : {std::pair{mono, 1}, std::pair{cores, 24}}) {
        // The file is closed at the end of each pass, which flushes it before the driver reads it
        // by name.
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bmp(bits));
    }
    // Blanks around the path are ignored.
    EXPECT_TRUE(TFiscPosPrinter::ValidaLogoBmp(QStringLiteral("  ") + mono + QStringLiteral(" ")));
    EXPECT_FALSE(TFiscPosPrinter::ValidaLogoBmp(cores));
    EXPECT_FALSE(TFiscPosPrinter::ValidaLogoBmp(d.path() + QStringLiteral("/nada.bmp")));

    // The raster header gives 1 byte per row and 2 rows. Rows print top first although the file
    // stores the bottom one first, so the bottom row F0 comes out last, inverted to 0F.
    Epson e;
    // Top row 0000 1111 in palette index terms: index 0 is black, so the first four print.
    EXPECT_EQ(hex(e.tags(QStringLiteral("<bmp>") + mono + QStringLiteral("</bmp>"))),
              hex(bytes({0x1D, 0x76, 0x30, 0, 1, 0, 2, 0, 0xF0, 0x0F})));
    // A colour image is skipped silently; it neither fails the job nor leaves bytes in it.
    EXPECT_EQ(e.tags(QStringLiteral("<bmp>") + cores + QStringLiteral("</bmp>")), QByteArray());
    // Instead of a path the block may hold the pixels, one line per row with 1 for black. Two
    // pixels are padded to a full byte: "10" gives 80 and "01" gives 40.
    EXPECT_EQ(hex(e.tags(QStringLiteral("<bmp>10\n01</bmp>"))),
              hex(bytes({0x1D, 0x76, 0x30, 0, 1, 0, 2, 0, 0x80, 0x40})));

    const QString url = QStringLiteral(
        "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=43120178408960000182650010000000011000000012|2|1|1|3F0A");
    const QByteArray job =
        e.tags(QStringLiteral("<qrcode_largura>3</qrcode_largura><qrcode_error>1</qrcode_error><qrcode>") +
               PosTags::EscaparTexto(url) + QStringLiteral("</qrcode>"));
    const auto imgs = rasters(job);
    ASSERT_EQ(imgs.size(), 1);
    // Reading the printed code back shows that the escaping applied to the text does not end up
    // inside the QR code.
    EXPECT_EQ(lerQRCode(imgs[0]), url);
}

TEST(PosPrinterPorta, TiposDePortaENormalizacao)
{
    struct Caso
    {
        const char* nome;
        const char* normalizado;
    } casos[] = {{"/Dev/USB0", "/dev/usb/lp0"},    {"/DEV/usb1", "/dev/usb/lp1"},
                 {"/Dev/ttyS1", "/dev/ttyS1"},     {"/dev/ttyUSB0", "/dev/ttyUSB0"},
                 {"/Dev/usb/lp2", "/dev/usb/lp2"}, {"relatorio.txt", "relatorio.txt"}};
    for (const auto& c : casos)
        EXPECT_EQ(TPosPorta::NormalizarDispositivo(QString::fromUtf8(c.nome)), QString::fromUtf8(c.normalizado));
    // Windows port names are refused with a message that repeats the name as typed and points to
    // the TCP: and /dev/ forms.
    for (const char* w : {"RAW:EPSON TM-T20", "COM1", "com10", "LPT1"}) {
        const QString m = mensagem([&] { TPosPorta::Criar(QString::fromUtf8(w), 9600, 1000); });
        EXPECT_TRUE(m.contains(QString::fromUtf8(w)) && m.contains(QStringLiteral("TCP:")) &&
                    m.contains(QStringLiteral("/dev/")))
            << m.toStdString();
    }
    // The kind of port follows from the name alone, and these checks open nothing, so the devices
    // and hosts need not exist.
    EXPECT_EQ(TPosPorta::Criar(QStringLiteral("TCP:192.168.0.9"), 0, 10)->tipo(), TPosPorta::Tipo::Tcp);
    EXPECT_EQ(TPosPorta::Criar(QStringLiteral("impressora:9101"), 0, 10)->tipo(), TPosPorta::Tipo::Tcp);
    EXPECT_EQ(TPosPorta::Criar(QStringLiteral("/Dev/ttyS0"), 0, 10)->tipo(), TPosPorta::Tipo::Serial);
    EXPECT_EQ(TPosPorta::Criar(QStringLiteral("/Dev/USB0"), 0, 10)->tipo(), TPosPorta::Tipo::Dispositivo);
    EXPECT_EQ(TPosPorta::Criar(QStringLiteral("/tmp/Cupom.TXT"), 0, 10)->tipo(), TPosPorta::Tipo::Arquivo);
    const QStringList oferecidas = TFiscPosPrinter::PortasOferecidas();
    EXPECT_TRUE(oferecidas.endsWith(QStringLiteral("/Dev/USB1")));
    EXPECT_TRUE(oferecidas.contains(QStringLiteral("/Dev/ttyS0")));
}

TEST(PosPrinterPorta, ArquivoRecebeOsBytesAcrescentados)
{
    QTemporaryDir d;
    TFiscPosPrinter p;
    p.Modelo = ppTexto;
    p.Porta = d.path() + QStringLiteral("/Saida.prn");
    p.Ativar();
    p.Imprimir(QStringLiteral("um"), true);
    p.Buffer << QStringLiteral("dois");
    // With an empty text the lines in Buffer are printed, and the last argument is the number of
    // copies, so "dois" arrives twice after "um".
    p.Imprimir(QString(), true, true, true, 2);
    p.Desativar();
    QFile f(p.Porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("um\ndois\ndois\n"));
}

TEST(PosPrinterPorta, InativoSemControleDePortaFalhaEEsvaziaOBuffer)
{
    TFiscPosPrinter p;
    p.Buffer << QStringLiteral("linha");
    EXPECT_EQ(mensagem([&] { p.Imprimir(); }), QStringLiteral("Não está Ativo"));
    // The buffer is emptied even when printing fails, so the lines of a failed job do not turn up
    // in the next one.
    EXPECT_TRUE(p.Buffer.isEmpty());
}

TEST(PosPrinterPorta, TcpCopiasCorteEGaveta)
{
    testsupport::ImpressoraTcp imp;
    TFiscPosPrinter p;
    p.Modelo = ppEscPosEpson;
    p.Porta = imp.endereco();
    p.LinhasEntreCupons = 3;
    int dormiu = 0;
    p.Dormir = [&](int ms) { dormiu += ms; };
    p.Ativar();
    p.Buffer << QStringLiteral("A");
    p.Imprimir(QString(), false, true, true, 0); // no copies: nothing sent, buffer emptied
    EXPECT_TRUE(p.Buffer.isEmpty());
    p.Buffer << QStringLiteral("B");
    p.Imprimir(QString(), false, true, true, 2);
    p.CortarPapel(true);
    p.AbrirGaveta(2);
    p.Desativar();
    // One copy is the page selection, the text with its line feed, a feed of LinhasEntreCupons (3)
    // lines and a full cut. Each copy repeats all of it. CortarPapel(true) then sends a partial
    // cut with no feed before it.
    const QByteArray umaCopia = bytes({0x1B, 0x74, 2, 'B', 0x0A, 0x1B, 0x64, 3, 0x1D, 0x56, 0x00});
    EXPECT_EQ(hex(imp.capturado()),
              hex(umaCopia + umaCopia + bytes({0x1D, 0x56, 0x01}) + bytes({0x1B, 0x70, 0x01, 0x19, 0xFA})));
    EXPECT_EQ(dormiu, 500);
}

TEST(PosPrinterStatus, RespostasDoDleEot)
{
    // Replies to DLE EOT 1, 2 and 4, where 0x12 in the last two means nothing to report. 0x72 adds
    // the paper end bits 0x60, 0x16 the cover bit 0x04 and 0x52 the error bit 0x40. With -1 for
    // all three the printer counts as switched off.
    struct Caso
    {
        int n1, n2, n4;
        const char* mensagem;
    } casos[] = {
        {0x16, 0x12, 0x12, nullptr},
        {0x16, 0x12, 0x72, "Impressora Sem Papel"},
        {0x1E, 0x16, 0x12, "Impressora com Tampa Aberta"},
        {0x1E, 0x52, 0x12, "Impressora em Erro"},
        {-1, -1, -1, "Impressora Desligada"},
    };
    for (const auto& c : casos) {
        testsupport::ImpressoraTcp imp;
        imp.definirStatus(1, c.n1);
        imp.definirStatus(2, c.n2);
        imp.definirStatus(4, c.n4);
        TFiscPosPrinter p;
        p.Modelo = ppEscPosEpson;
        p.Porta = imp.endereco();
        p.VerificarStatus = true;
        // Kept short because the switched-off case has to wait for replies that do not come.
        p.TimeOut = 300;
        p.Ativar();
        p.Buffer << QStringLiteral("texto");
        const QString m = mensagem([&] { p.Imprimir(); });
        EXPECT_EQ(m, c.mensagem ? QString::fromUtf8(c.mensagem) : QStringLiteral("<nenhuma exceção>"));
        EXPECT_TRUE(p.Buffer.isEmpty());
        p.Desativar();
        // The status is asked before the job is sent, so after an error none of the text has
        // reached the printer.
        EXPECT_EQ(imp.capturado().contains("texto"), c.mensagem == nullptr);
    }
}

TEST(PosPrinterStatus, PortaFechadaDaOErroDaPorta)
{
    int porta = 0;
    {
        // The inner block destroys this printer, leaving a port number that was just in use but no
        // longer has a listener.
        testsupport::ImpressoraTcp imp;
        porta = imp.porta();
    }
    TFiscPosPrinter p;
    p.Modelo = ppEscPosEpson;
    p.Porta = QStringLiteral("TCP:127.0.0.1:%1").arg(porta);
    p.TimeOut = 1000;
    const QString m = mensagem([&] { p.Ativar(); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Erro ao abrir a porta \"TCP:127.0.0.1:%1\"").arg(porta)))
        << m.toStdString();
    // A failed Ativar leaves the printer inactive.
    EXPECT_FALSE(p.Ativo());
}

TEST(PosPrinterGolden, CupomDeAmostra)
{
    TFiscPosPrinter p;
    p.Modelo = ppEscPosEpson;
    p.PaginaDeCodigo = pc860;
    p.ColunasFonteNormal = 48;
    p.LinhasEntreCupons = 4;
    p.EspacoEntreLinhas = 30;
    const QByteArray job = p.Codificar(QStringLiteral(
        "</zera></ce><e>LOJA</e>\n</ae><c>Açúcar 1kg    R$ 5,00</c>\n</linha_simples>\n<ad>TOTAL</ad>\n"
        "<barra_altura>40</barra_altura><code128c>0123456789</code128c><qrcode_largura>2</qrcode_largura><qrcode>x</qrcode>"));
    // The whole job has to match the stored bytes, so an intended change in the output of any tag
    // used above also needs a new golden file.
    testsupport::compararGolden(job, golden(QStringLiteral("driver_amostra.bin")));
}
