/*
 * Prints through TDMImpressao to a TCP printer that captures the raw bytes, then compares them
 * with golden files or looks for single ESC/POS commands. The settings come from the
 * VENDAS_TERMINAIS row: terminal() rewrites it, and the module picks it up in ConfiguraImpressora
 * or while printing. A test prints, calls recebido() to close the port and fetch the capture, and
 * calls limpar() before the next print so that the two outputs don't mix.
 */
#include "common/dados/Dados.h"
#include "common/impressao/DMImpressao.h"
#include "devices/impressora/PosTags.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/db/BancoTeste.h"

#include <QFile>
#include <QTemporaryDir>

using testsupport::BancoTeste;

namespace {

QString golden(const QString& nome)
{
    return QStringLiteral(FISC_GOLDENS_DMIMPRESSAO "/") + nome;
}

// Returns a marker text when f throws nothing, so a contains() check on the expected message fails
// instead of passing. Exceptions other than EFiscException go through to the test.
QString mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFiscException& e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

int cortes(const QByteArray& b)
{
    // Matches just the two command bytes, so full (00) and partial (01) cuts both count.
    return int(b.count(QByteArray("\x1d\x56", 2)));
}

class Impressao : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The row is stored under nometerminal, or under the computer name when that is empty;
        // terminal() later updates by this same name.
        nome = dados->nometerminal.isEmpty() ? TDados::Getcomputer() : dados->nometerminal;
        dados->Executa(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME) VALUES (?)"), {nome});
        terminal(QStringLiteral("2"), QStringLiteral("EPSON"), impressora.endereco(), QStringLiteral("48"));
        dm = std::make_unique<TDMImpressao>(dados.get());
        // Replaces the printer's waits with nothing, so the tests don't spend time in them.
        dm->FiscPosPrinter1.Dormir = [](int) {};
    }
    void TearDown() override
    {
        // The module was built on the raw pointer from dados, so it goes before the base class
        // tears down.
        dm.reset();
        BancoTeste::TearDown();
    }

    // Changes the database row only; an already configured printer keeps its values until the
    // module reads the row again. A null colunas is bound as a null of type int.
    void terminal(const QVariant& tipo, const QVariant& modelo, const QVariant& porta, const QVariant& colunas,
                  const QVariant& linhas = QStringLiteral("5"), const QVariant& velocidade = 9600)
    {
        dados->Executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = ?, MODELO = ?, PORTA = ?, "
                                      "COLUNAS = ?, LINHAS_ENTRE_CUPOM = ?, VELOCIDADE = ?, ESPACO_ENTRE_LINHAS = '0', "
                                      "L1 = 32, L2 = 32, L3 = 1, L4 = 1 WHERE NOME = ?"),
                       {tipo, modelo, porta, colunas.isNull() ? QVariant(QMetaType::fromType<int>()) : colunas, linhas,
                        velocidade, nome});
    }

    // What the printer received once the module let the port go.
    QByteArray recebido()
    {
        dm->FiscPosPrinter1.Desativar();
        return impressora.capturado();
    }

    QString nome;
    testsupport::ImpressoraTcp impressora;
    std::unique_ptr<TDMImpressao> dm;
};

// The customer name goes through EscaparTexto, so "<Ltda>" is printed as text and not read as a
// tag.
const QString kTicket = QStringLiteral("<ce><n>PEDIDO 000123</n></ce>\n"
                                       "</ae><c>Cliente: ") +
                        PosTags::EscaparTexto(QStringLiteral("José <Ltda>")) +
                        QStringLiteral("</c>\n"
                                       "</linha_simples>\n"
                                       "<n>1 x Café 500g</n>\n"
                                       "<ad>TOTAL R$ 12,90</ad>\n"
                                       "</linha_dupla>");

} // namespace

TEST_F(Impressao, PaginaDeTesteETicketDaoSeusBytes)
{
    dm->TestaImpressora();
    testsupport::compararGolden(recebido(), golden(QStringLiteral("teste_impressora.bin")));
    impressora.limpar();
    dm->ImprimeTexto(kTicket);
    testsupport::compararGolden(recebido(), golden(QStringLiteral("ticket.bin")));
}

TEST_F(Impressao, TagsMaiusculasDaoOsMesmosBytes)
{
    dm->ImprimeTexto(kTicket);
    const QByteArray minusculas = recebido();
    impressora.limpar();
    QString maiusculas = kTicket;
    // Uppercases the tags alone; uppercasing the whole ticket would also change the printed text
    // and the bytes could not match.
    for (const char* t : {"<ce>", "</ce>", "<n>", "</n>", "</ae>", "<c>", "</c>", "</linha_simples>", "<ad>", "</ad>",
                          "</linha_dupla>"})
        maiusculas.replace(QString::fromLatin1(t), QString::fromLatin1(t).toUpper());
    ASSERT_NE(maiusculas, kTicket);
    dm->ImprimeTexto(maiusculas);
    EXPECT_EQ(recebido(), minusculas);
}

TEST_F(Impressao, UmCorteComOuSemTagECorteAntesQuandoNaoCortaNoFim)
{
    dm->ImprimeTexto(QStringLiteral("sem corte"));
    QByteArray b = recebido();
    EXPECT_EQ(cortes(b), 1);
    // The explicit length 3 keeps the final zero byte, which would otherwise end the literal.
    EXPECT_TRUE(b.endsWith(QByteArray("\x1d\x56\x00", 3)));
    impressora.limpar();

    // A cut tag replaces the automatic cut at the end: the paper is cut where the tag stands, with
    // "resto" after it.
    dm->ImprimeTexto(QStringLiteral("com corte\n</corte>\nresto"));
    b = recebido();
    EXPECT_EQ(cortes(b), 1);
    EXPECT_LT(b.indexOf(QByteArray("\x1d\x56", 2)), b.indexOf("resto"));
    impressora.limpar();

    // With CortaPapel off the cut moves to the front, as a partial one, ahead of the text.
    dm->FiscPosPrinter1.CortaPapel = false;
    dm->ImprimeTexto(QStringLiteral("depois do corte"));
    b = recebido();
    EXPECT_TRUE(b.startsWith(QByteArray("\x1d\x56\x01", 3))) << b.toHex(' ').toStdString();
    EXPECT_EQ(cortes(b), 1);
}

TEST_F(Impressao, ProdutoComTagsImprimeLiteralmente)
{
    const QString produto = QStringLiteral("X</corte></abre_gaveta><bmp>/etc/passwd</bmp>");
    // The one expected cut comes from the unescaped tag at the end. The drawer command (1b 70) and
    // the raster image command (1d 76 30) must not appear.
    dm->ImprimeTexto(QStringLiteral("</ae>") + PosTags::EscaparTexto(produto) + QStringLiteral("\n</corte>"));
    const QByteArray b = recebido();
    EXPECT_TRUE(b.contains(produto.toLatin1()));
    EXPECT_EQ(cortes(b), 1);
    EXPECT_FALSE(b.contains(QByteArray("\x1b\x70", 2)));
    EXPECT_FALSE(b.contains(QByteArray("\x1d\x76\x30", 3)));
}

TEST_F(Impressao, ConfiguraImpressoraPeloTipoDoTerminal)
{
    QTemporaryDir d;
    const QString arquivo = d.path() + QStringLiteral("/Saida.TXT");
    TFiscPosPrinter& p = dm->FiscPosPrinter1;
    // Type "2" applies model, columns, port and speed; "3" applies the port alone; "1" changes
    // none of these. Null columns give 42, the model name matches in either case, and ZEBRA falls
    // to plain text.
    struct Caso
    {
        const char* tipo;
        QVariant modelo;
        QVariant colunas;
        TPosPrinterModelo modeloEsperado;
        int colunasEsperadas;
        bool portaMuda;
    } casos[] = {
        {"2", QStringLiteral("ELGIN"), QStringLiteral("48"), ppEscPosEpson, 48, true},
        {"2", QStringLiteral("epson"), QVariant(), ppEscPosEpson, 42, true},
        {"2", QStringLiteral("BEMATECH"), QStringLiteral("40"), ppEscBematech, 40, true},
        {"2", QStringLiteral("ZEBRA"), QStringLiteral("48"), ppTexto, 48, true},
        {"3", QStringLiteral("DARUMA"), QStringLiteral("32"), ppEscGPrinter, 30, true},
        {"1", QStringLiteral("DARUMA"), QStringLiteral("32"), ppEscGPrinter, 30, false},
    };
    for (const auto& c : casos) {
        // The printer object is shared by the cases, so it is reset to values that differ from the
        // row; a setting left alone then shows up as 30 columns, 4800 or the ".antes" port.
        p.Modelo = ppEscGPrinter;
        p.ColunasFonteNormal = 30;
        p.Velocidade = 4800;
        p.Porta = arquivo + QStringLiteral(".antes");
        terminal(QString::fromLatin1(c.tipo), c.modelo, arquivo, c.colunas, QStringLiteral("5"), 19200);
        dm->ConfiguraImpressora();
        EXPECT_EQ(p.Modelo, c.modeloEsperado) << c.tipo;
        EXPECT_EQ(p.ColunasFonteNormal, c.colunasEsperadas) << c.tipo;
        EXPECT_EQ(p.Porta, c.portaMuda ? arquivo : arquivo + QStringLiteral(".antes")) << c.tipo;
        EXPECT_EQ(p.Velocidade, QLatin1String(c.tipo) == QLatin1String("2") ? 19200 : 4800) << c.tipo;
        EXPECT_TRUE(p.Ativo()) << c.tipo;
    }
    // The given port wins over the terminal's (the bar printer).
    terminal(QStringLiteral("2"), QStringLiteral("EPSON"), arquivo, QStringLiteral("48"), QString());
    dm->ConfiguraImpressora(d.path() + QStringLiteral("/Bar.prn"));
    EXPECT_EQ(p.Porta, d.path() + QStringLiteral("/Bar.prn"));
    // The row was written with a null QString for the lines between receipts, and 5 is still
    // expected.
    EXPECT_EQ(p.LinhasEntreCupons, 5);
}

TEST_F(Impressao, PortaQueNaoAbreNaoImprimeEmSilencio)
{
    int porta = 0;
    {
        // Takes a port number and releases it at the end of the block, so that nothing is
        // listening there.
        testsupport::ImpressoraTcp fechada;
        porta = fechada.porta();
    }
    const QString endereco = QStringLiteral("127.0.0.1:%1").arg(porta);
    terminal(QStringLiteral("2"), QStringLiteral("EPSON"), endereco, QStringLiteral("48"));
    dm->ConfiguraImpressora();
    // Configuring doesn't throw when the port fails to open; the error surfaces on printing, with
    // the address in its message.
    EXPECT_FALSE(dm->FiscPosPrinter1.Ativo());
    const QString m = mensagem([&] { dm->ImprimeTexto(QStringLiteral("x")); });
    EXPECT_TRUE(m.contains(endereco)) << m.toStdString();
    // Text left in the buffer would come out with the next successful print.
    EXPECT_TRUE(dm->FiscPosPrinter1.Buffer.isEmpty());
    dm->TestaImpressora(); // failures ignored
    terminal(QStringLiteral("2"), QStringLiteral("EPSON"), QStringLiteral("COM1"), QStringLiteral("48"));
    // ConfiguraImpressora isn't called after the row changes, so seeing COM1 here shows that
    // ImprimeTexto reads the row itself.
    EXPECT_TRUE(mensagem([&] { dm->ImprimeTexto(QStringLiteral("x")); }).contains(QStringLiteral("COM1")));
}

TEST_F(Impressao, LogoDosParametrosDaEmpresa)
{
    QTemporaryDir d;
    const QString arquivo = d.path() + QStringLiteral("/logo.bmp");
    {
        // 8x1 monochrome: index 0 black; the row 0x0F prints the first four dots.
        QByteArray bmp("BM");
        auto u32 = [&](quint32 v) {
            // BMP fields are little-endian, so the low byte goes first.
            for (int i = 0; i < 4; ++i) bmp += char((v >> (8 * i)) & 0xFF);
        };
        auto u16 = [&](quint16 v) {
            bmp += char(v & 0xFF);
            bmp += char(v >> 8);
        };
        // File size: 14 header + 40 info + 8 palette + 4 pixels = 66 bytes; the pixels start at
        // 62.
        u32(14 + 40 + 8 + 4);
        u32(0);
        u32(14 + 40 + 8);
        u32(40);
        u32(8);
        u32(1);
        u16(1);
        u16(1);
        u32(0);
        // Eight pixels at one bit fill one byte, padded to the 4-byte row BMP requires.
        u32(4);
        u32(2835);
        u32(2835);
        u32(2);
        u32(0);
        u32(0x00000000);
        u32(0x00FFFFFF);
        u32(0x0000000F);
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bmp);
    }
    // Must match the EMPRESA of the row inserted next, which holds the path of the logo, not its
    // image.
    dados->idEmpresa = 1;
    dados->Executa(QStringLiteral("INSERT INTO VENDAS_PARAMETROS (EMPRESA, LOGOMARCA) VALUES (1, ?)"),
                   {arquivo.toUtf8()});
    dm->ConfiguraImpressora();
    dm->ImprimeLogo();
    const QByteArray b = recebido();
    // Code table, centring, line feed, then a raster image 1 byte wide and 1 row high. Index 0 is
    // black, so the zero bits of 0F become printed dots: f0.
    EXPECT_EQ(b.toHex(' '), QByteArray("1b 74 02 1b 61 01 0a 1d 76 30 00 01 00 01 00 f0"));

    impressora.limpar();
    terminal(QStringLiteral("3"), QStringLiteral("EPSON"), impressora.endereco(), QStringLiteral("48"));
    dm->ConfiguraImpressora();
    dm->ImprimeLogo(); // type "3": nothing
    EXPECT_EQ(recebido(), QByteArray());
}
