#include "fiscal/print/FiscNFeDANFeESCPOS.h"
#include "devices/impressora/PosTags.h"
#include "tests/support/ImpressaoTestUtil.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/nfe/NFeFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace testimpressao;

namespace {

// The parse result is dereferenced without a check, so pass only well-formed literals with a dot
// as decimal separator, such as "1.00".
Currency dec(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// The same key goes into whatever fixture is used, so expected texts can be built from this
// constant instead of from the note's own data.
const QString kChave = QStringLiteral("35260511222333000181650010000010011000010018");
const QString kQRCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + kChave +
                        QStringLiteral("|2|2|1|3A8F1B2C4D5E6F708192A3B4C5D6E7F801234567");

// Runs f and returns the message of the EFiscException it throws. When nothing is thrown the
// marker text comes back, so a comparison with an expected message fails visibly. Exceptions of
// other types pass through to the test framework.
QString mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFiscException& e) {
        return e.Message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

// The NF-e engine as the printer sees it: notes, addresses, events and voiding.
class MotorTeste : public TFiscNFeServicoImpressao
{
public:
    // The engine owns the notes and hands out raw pointers, which stay valid while the entry stays
    // in this vector. An index out of range throws from at().
    std::vector<std::unique_ptr<TNFe>> notas;
    // Left empty, the accessor below returns null, and that is how the tests provoke the message
    // about missing event data. The voiding record works the same way.
    std::optional<TFiscEventosImpressao> eventos;
    std::optional<TFiscInutilizacaoImpressao> inut;
    int NotasFiscaisCount() const override { return int(notas.size()); }
    const TNFe* NotaFiscalImpressao(int i) const override { return notas.at(size_t(i)).get(); }
    // Deliberately a different address from kQRCode, so a scanned code tells whether it came from
    // the document or from here. The ID is appended as it is, with its "NFe" prefix.
    QString GetURLQRCode(const TNFe& nfe) const override
    {
        return QStringLiteral("https://qr.exemplo/?p=") + nfe.infNFe.ID;
    }
    QString GetURLConsultaNFCe(int, TFiscTipoAmbiente, double) const override
    {
        return QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    }
    // The pointer leads into the optional held by this object, so it must not be kept after
    // eventos is reset.
    const TFiscEventosImpressao* EventoNFe() const override { return eventos ? &*eventos : nullptr; }
    const TFiscInutilizacaoImpressao* InutNFe() const override { return inut ? &*inut : nullptr; }
};

// An authorised NFC-e of the fixtures, with key, QR code and protocol.
std::unique_ptr<TNFe> autorizada(void (*preencher)(TNFe&))
{
    // The fixture is filled first and the fields below then overwrite it. A test that wants
    // another state has to change the note after this function returns.
    auto nfe = nfefixtures::Criar(preencher);
    nfe->infNFe.ID = QStringLiteral("NFe") + kChave;
    nfe->infNFeSupl.qrCode = kQRCode;
    nfe->infNFeSupl.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    nfe->procNFe.cStat = 100;
    nfe->procNFe.nProt = QStringLiteral("135260000012345");
    // A fixed offset of three hours behind UTC keeps the printed times the same on a machine in
    // another time zone.
    nfe->procNFe.dhRecbto = QDateTime(QDate(2026, 5, 4), QTime(10, 30, 5), QTimeZone(-3 * 3600));
    nfe->Ide.dEmi = QDateTime(QDate(2026, 5, 4), QTime(10, 30, 0), QTimeZone(-3 * 3600));
    // Production is the starting point, so the test-environment warnings appear just in the cases
    // that switch tpAmb to taHomologacao.
    nfe->Ide.tpAmb = TFiscTipoAmbiente::taProducao;
    return nfe;
}

// Common setup of one printer, one engine and one layout. Tests change these objects freely
// because the framework builds a new fixture for each test.
class DANFCe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        impressora.Modelo = ppEscPosEpson;
        impressora.PaginaDeCodigo = pc860;
        // 42 columns in the normal font give 56 in the condensed one, the width that the item and
        // change lines are measured against further down.
        impressora.ColunasFonteNormal = 42;
        impressora.LinhasEntreCupons = 3;
        impressora.ConfigQRCode.LarguraModulo = 4;
        // The port is a plain file in the temporary folder, which lets the tests read back exactly
        // what a device would have received.
        impressora.Porta = pasta.path() + QStringLiteral("/cupom.prn");
        // Replaces the driver's waiting function with one that returns at once, so pauses between
        // transfers cost the tests no time.
        impressora.Dormir = [](int) {};
        danfe.SetPosPrinter(&impressora);
        danfe.SetFiscNFe(&motor);
        danfe.Sistema = QStringLiteral("Mercado Bom Preço - (11)3234-5678");
        danfe.Site = QStringLiteral("www.bompreco.com.br");
        danfe.ViaConsumidor = true;
    }

    // Deactivates the printer, reads the whole file and removes it, so the next call returns just
    // what was printed in between. A file that can't be opened gives an empty array, which the
    // zero-copies check relies on.
    QByteArray bytes()
    {
        impressora.Desativar();
        QFile f(impressora.Porta);
        const QByteArray b = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        QFile::remove(impressora.Porta);
        return b;
    }
    // The text of the last print with its tags still in it, which makes layout checks independent
    // of the printer model and code page.
    QString texto() const { return impressora.UltimoTexto(); }

    // Members are destroyed in reverse order: the layout goes before the engine and printer it
    // points to, and the folder goes last, after the printer that writes into it.
    QTemporaryDir pasta;
    TFiscPosPrinter impressora;
    MotorTeste motor;
    TFiscNFeDANFeESCPOS danfe;
};

} // namespace

// Compares four complete receipts with stored reference files, a .txt for the tagged text and a
// .bin for the bytes. A difference in both points to the layout, one in the bytes alone to the
// driver.
TEST_F(DANFCe, CuponsDeReferencia)
{
    struct Caso
    {
        const char* nome;
        int colunas;
        std::function<std::unique_ptr<TNFe>()> documento;
        std::function<void(TFiscNFeDANFeESCPOS&)> ajuste;
    } casos[] = {
        {"danfce_nao_identificado_42", 42, [] { return autorizada(nfefixtures::NFCeSimplesDinheiroPix); }, nullptr},
        {"danfce_cpf_lateral_48", 48,
         [] {
             auto n = autorizada(nfefixtures::NFCeRegimeNormalIBSCBS);
             n->Ide.tpAmb = TFiscTipoAmbiente::taHomologacao;
             return n;
         },
         [](TFiscNFeDANFeESCPOS& d) {
             d.ImprimeQRCodeLateral = true;
             d.ImprimeLogoLateral = true;
         }},
        {"danfce_cnpj_contingencia_homologacao", 48,
         [] {
             auto n = autorizada(nfefixtures::NFCeSimplesDinheiroPix);
             n->Dest.CNPJCPF = QStringLiteral("11222333000181");
             n->Dest.xNome = QStringLiteral("Padaria Central Ltda");
             n->Dest.EnderDest.xLgr = QStringLiteral("Rua das Flores");
             n->Dest.EnderDest.nro = QStringLiteral("12");
             n->Dest.EnderDest.xMun = QStringLiteral("São Paulo");
             n->Dest.EnderDest.UF = QStringLiteral("SP");
             n->Ide.tpEmis = TFiscTipoEmissao::teOffLine;
             n->Ide.tpAmb = TFiscTipoAmbiente::taHomologacao;
             // An empty protocol block makes this a contingency receipt still waiting for
             // authorisation.
             n->procNFe = TProcNFe();
             return n;
         },
         nullptr},
        {"danfce_estrangeiro_ajustes_48", 48,
         [] {
             auto n = autorizada(nfefixtures::NFCeRegimeNormalIBSCBS);
             // The tax number is cleared so that the foreign identification is the consumer's only
             // one.
             n->Dest.CNPJCPF.clear();
             n->Dest.idEstrangeiro = QStringLiteral("AB123456");
             n->Dest.xNome = QStringLiteral("John Smith");
             TProd& p = n->Det[0].Prod;
             p.vDesc = dec("1.00");
             p.vFrete = dec("2.00");
             p.vOutro = dec("0.50");
             // The item's adjustments are repeated in the totals, because the receipt prints both
             // levels. The discount is added to what the fixture already has, while freight and
             // other costs are set.
             n->Total.ICMSTot.vDesc = n->Total.ICMSTot.vDesc + dec("1.00");
             n->Total.ICMSTot.vFrete = dec("2.00");
             n->Total.ICMSTot.vOutro = dec("0.50");
             // With no change in the document, the layout's own vTroco of 5 set below is the one
             // printed.
             n->pag.vTroco = Currency();
             // The texts are set through index 0, so this depends on the fixture bringing no
             // observations of its own.
             n->InfAdic.obsCont.New().xCampo = QStringLiteral("Vendedor");
             n->InfAdic.obsCont[0].xTexto = QStringLiteral("Ana");
             n->Entrega.xLgr = QStringLiteral("Av. Paulista");
             n->Entrega.nro = QStringLiteral("1000");
             n->Entrega.xNome = QStringLiteral("John Smith");
             return n;
         },
         [](TFiscNFeDANFeESCPOS& d) {
             d.ImprimeDescAcrescItem = true;
             d.SetImprimeEmDuasLinhas(true);
             d.vTroco = dec("5");
             d.ImprimeTributos = trbSeparadamente;
             d.vTribFed = dec("1.10");
             d.vTribEst = dec("2.20");
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new layout per case keeps the settings made by one ajuste out of the next. The printer
        // is shared, which is why its column count is set in each pass.
        TFiscNFeDANFeESCPOS d;
        d.SetPosPrinter(&impressora);
        d.SetFiscNFe(&motor);
        d.Sistema = danfe.Sistema;
        d.Site = danfe.Site;
        d.ViaConsumidor = true;
        // Cases without adjustments hold nullptr, and calling an empty std::function would throw.
        if (c.ajuste) c.ajuste(d);
        impressora.ColunasFonteNormal = c.colunas;
        auto nfe = c.documento();
        d.ImprimirDANFE(nfe.get());
        compararGoldenTexto(texto(), golden(QString::fromLatin1(c.nome) + QStringLiteral(".txt")));
        // Besides comparing, bytes() empties the port file, so the next case starts with no
        // leftovers.
        testsupport::compararGolden(bytes(), golden(QString::fromLatin1(c.nome) + QStringLiteral(".bin")));
    }
}

// Checks wording rather than layout: how the consumer is identified, what contingency adds and
// when the change line appears. Each case lists texts that must be present and texts that must be
// absent.
TEST_F(DANFCe, ConsumidorContingenciaETroco)
{
    struct Caso
    {
        std::function<void(TNFe&)> ajuste;
        QStringList contem;
        QStringList naoContem;
    } casos[] = {
        {[](TNFe&) {},
         {"CONSUMIDOR NÃO IDENTIFICADO", "Protocolo de Autorização:"},
         {"Via Consumidor", "Via Empresa", "CONTINGÊNCIA"}},
        {[](TNFe& n) { n.Dest.CNPJCPF = QStringLiteral("52998224725"); }, {"CONSUMIDOR - CPF 529.982.247-25"}, {}},
        {[](TNFe& n) { n.Dest.CNPJCPF = QStringLiteral("11222333000181"); },
         {"CONSUMIDOR - CNPJ 11.222.333/0001-81"},
         {}},
        {[](TNFe& n) { n.Dest.idEstrangeiro = QStringLiteral("P-99"); }, {"CONSUMIDOR - Id. Estrangeiro P-99"}, {}},
        {[](TNFe& n) {
             // Offline issue without a protocol: the pending notice takes the place of the
             // protocol line, and the consumer copy is named.
             n.Ide.tpEmis = TFiscTipoEmissao::teOffLine;
             n.procNFe = TProcNFe();
         },
         {"EMITIDA EM CONTINGÊNCIA", "= Pendente de autorização =", "Via Consumidor"},
         {"Protocolo de Autorização"}},
        {[](TNFe& n) {
             // Here just the protocol number is emptied, while status and receipt time remain, and
             // the protocol heading is still expected.
             n.Ide.tpEmis = TFiscTipoEmissao::teContingencia;
             n.procNFe.nProt.clear();
         },
         {"EMITIDA EM CONTINGÊNCIA", "Protocolo de Autorização:"},
         {}},
        {[](TNFe& n) { n.pag.vTroco = Currency(); }, {}, {"Troco R$"}},
    };
    for (const auto& c : casos) {
        auto nfe = autorizada(nfefixtures::NFCeSimplesDinheiroPix);
        c.ajuste(*nfe);
        // The layout is shared by all cases, so its vTroco must stay unset until the loop ends, or
        // the last case would find a change line.
        danfe.ImprimirDANFE(nfe.get());
        // the printed words, whatever the wrapping
        const QString impresso = PosTags::RemoverTags(texto()).simplified();
        for (const QString& s : c.contem)
            EXPECT_TRUE(impresso.contains(s)) << s.toStdString() << "\n" << texto().toStdString();
        for (const QString& s : c.naoContem) EXPECT_FALSE(impresso.contains(s)) << s.toStdString();
    }
    // change from the setting when the document has none
    auto nfe = autorizada(nfefixtures::NFCeSimplesDinheiroPix);
    nfe->pag.vTroco = Currency();
    danfe.vTroco = dec("5");
    danfe.ImprimirDANFE(nfe.get());
    // 8 characters of label, 44 blanks and 4 of value make 56, the full condensed line at 42
    // normal columns.
    EXPECT_TRUE(texto().contains(QStringLiteral("<c>Troco R$") + QString(44, u' ') + QStringLiteral("5,00")))
        << texto().toStdString();
    // the test environment warns in the title section and again before the QR code
    nfe->Ide.tpAmb = TFiscTipoAmbiente::taHomologacao;
    danfe.ImprimirDANFE(nfe.get());
    EXPECT_EQ(texto().count(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO")), 2);
}

// Side-by-side printing uses page mode, visible as <mp> blocks in the text. It takes 48 columns:
// with both switches on there are 2 blocks at 48 and none at 42.
TEST_F(DANFCe, ImpressaoLateralSoCom48ColunasECadaIndicador)
{
    auto nfe = autorizada(nfefixtures::NFCeSimplesDinheiroPix);
    struct Caso
    {
        int colunas;
        bool qr, logo;
        int blocosMp;
        bool cabecalhoLateral;
    } casos[] = {{42, true, true, 0, false},
                 {48, false, false, 0, false},
                 {48, true, false, 1, false},
                 {48, false, true, 1, true},
                 {48, true, true, 2, true}};
    for (const auto& c : casos) {
        impressora.ColunasFonteNormal = c.colunas;
        danfe.ImprimeQRCodeLateral = c.qr;
        danfe.ImprimeLogoLateral = c.logo;
        danfe.ImprimirDANFE(nfe.get());
        EXPECT_EQ(int(texto().count(QStringLiteral("<mp>"))), c.blocosMp) << c.colunas << c.qr << c.logo;
        // The side logo puts the header itself in page mode, so a block opens right after the
        // reset tag. The side QR code alone adds a block further down.
        EXPECT_EQ(texto().contains(QStringLiteral("</zera><mp>")), c.cabecalhoLateral);
    }
    // The last case left 48 columns and both switches on, which gave two blocks, so their absence
    // now is due to this setting alone.
    danfe.SuportaCondensado = false; // no condensed font: never side by side
    danfe.ImprimirDANFE(nfe.get());
    EXPECT_FALSE(texto().contains(QStringLiteral("<mp>")));
    EXPECT_FALSE(texto().contains(QStringLiteral("<c>")));
}

TEST_F(DANFCe, DescontoFreteEAcrescimoDoItem)
{
    auto nfe = autorizada(nfefixtures::NFCeSimplesDinheiroPix);
    // The item goes from 17,00 to 16,00 with the discount and to 18,00 with the freight. Insurance
    // and other costs, 0,25 each, share one addition line and bring it to 18,50.
    TProd& p = nfe->Det[0].Prod; // 2 x 8,50 = 17,00
    p.vDesc = dec("1.00");
    p.vFrete = dec("2.00");
    p.vSeg = dec("0.25");
    p.vOutro = dec("0.25");
    danfe.ImprimeDescAcrescItem = true;
    danfe.ImprimirDANFE(nfe.get());
    const QStringList linhas = texto().split(u'\n');
    QStringList ajustes;
    for (const QString& l : linhas)
        if (l.startsWith(QStringLiteral("</ae><c>Desconto")) || l.startsWith(QStringLiteral("</ae><c>Frete")) ||
            l.startsWith(QStringLiteral("</ae><c>Acréscimo")))
            ajustes << l;
    // Stops the test here if a line is missing, since the checks below index the list directly.
    ASSERT_EQ(ajustes.size(), 3) << texto().toStdString();
    EXPECT_TRUE(ajustes[0].trimmed().endsWith(QStringLiteral("-1,00")));
    EXPECT_TRUE(ajustes[1].trimmed().endsWith(QStringLiteral("+2,00")));
    EXPECT_TRUE(ajustes[2].endsWith(QStringLiteral("18,50"))) << ajustes[2].toStdString();
    // The tags </ae> and <c> take 8 characters, and the remaining 56 fill the condensed line
    // exactly, with the net value at its right edge.
    EXPECT_EQ(ajustes[2].size(), 8 + 56);
}

// Reads the QR code back from the raster image in the printed bytes, so the whole path from
// document to dots is covered.
TEST_F(DANFCe, QRCodeImpressoLidoPeloLeitor)
{
    auto nfe = autorizada(nfefixtures::NFCeSimplesDinheiroPix);
    danfe.ImprimirDANFE(nfe.get());
    const auto imgs = rasters(bytes());
    ASSERT_EQ(imgs.size(), 1);
    EXPECT_EQ(lerQRCode(imgs[0]), nfe->infNFeSupl.qrCode);
    // without a QR code in the document the engine's address is used
    nfe->infNFeSupl.qrCode.clear();
    danfe.ImprimirDANFE(nfe.get());
    // value(0) yields a default image when nothing was printed, so the test fails on the
    // comparison instead of on an invalid index. The expected text keeps "NFe" because this engine
    // appends the raw ID.
    EXPECT_EQ(lerQRCode(rasters(bytes()).value(0)), QStringLiteral("https://qr.exemplo/?p=NFe") + kChave);
}

// Product name, remarks and trade name come from the document and may contain text that looks like
// printer tags. It has to come out as literal characters and must not be carried out as commands.
TEST_F(DANFCe, TextoDoDocumentoNuncaViraTag)
{
    auto nfe = autorizada(nfefixtures::NFCeSimplesDinheiroPix);
    const QString produto = QStringLiteral("X</corte></abre_gaveta><bmp>/etc/passwd</bmp>");
    nfe->Det[0].Prod.xProd = produto;
    nfe->InfAdic.infCpl = QStringLiteral("obs <qrcode>abc</qrcode> fim");
    nfe->Emit.xFant = QStringLiteral("Loja <n>");
    danfe.SetImprimeEmDuasLinhas(true); // the whole description
    danfe.ImprimirDANFE(nfe.get());
    const QByteArray b = bytes();
    // 1D 56 is the paper cut, expected once for the end of the receipt. A product name taken as
    // tags would add a second one, and also the drawer pulse 1B 70 checked next.
    EXPECT_EQ(b.count(QByteArray("\x1d\x56", 2)), 1);
    EXPECT_FALSE(b.contains(QByteArray("\x1b\x70", 2)));
    EXPECT_EQ(rasters(b).size(), 1); // the document's QR code only
    EXPECT_TRUE(b.contains("X</corte></abre_gaveta><bmp>/etc/passwd</bmp>"));
    EXPECT_TRUE(b.contains("obs <qrcode>abc</qrcode> fim"));
    EXPECT_TRUE(b.contains("Loja <n>"));
}

// Each failure is checked by its exact message, followed by proof that a failed print leaves the
// printer ready for the next job.
TEST_F(DANFCe, FalhasEBufferLimpo)
{
    auto nfe = autorizada(nfefixtures::NFCeSimplesDinheiroPix);
    TFiscNFeDANFeESCPOS semImpressora;
    // This layout has neither printer nor engine, so the message also shows that the printer is
    // checked first, even when a note is passed in.
    EXPECT_EQ(mensagem([&] { semImpressora.ImprimirDANFE(nfe.get()); }),
              QStringLiteral("Componente PosPrinter não associado"));
    TFiscNFeDANFeESCPOS semMotor;
    semMotor.SetPosPrinter(&impressora);
    EXPECT_EQ(mensagem([&] { semMotor.ImprimirDANFE(); }), QStringLiteral("Componente FiscNFe não atribuído"));
    // The fixture's engine holds no notes, so calling without one fails on the note. The next call
    // passes a note and gets as far as the missing event.
    EXPECT_EQ(mensagem([&] { danfe.ImprimirEVENTO(); }),
              QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS"));
    EXPECT_EQ(mensagem([&] { danfe.ImprimirEVENTO(nfe.get()); }), QStringLiteral("Arquivo de Evento não informado!"));
    EXPECT_EQ(mensagem([&] { danfe.ImprimirINUTILIZACAO(); }), QStringLiteral("Objeto de inutilização não atribuído."));
    EXPECT_EQ(mensagem([&] { danfe.ImprimirDANFEPDF(nfe.get()); }),
              QStringLiteral("ImprimirDANFEPDF não implementado em: TFiscNFeDANFeESCPOS"));

    // an oversized QR code in the side form fails and leaves nothing for the next job
    impressora.ColunasFonteNormal = 48;
    // The side form needs the 48 columns set just before. At 42 this switch has no effect and the
    // other QR code path would be taken.
    danfe.ImprimeQRCodeLateral = true;
    nfe->infNFeSupl.qrCode = QString(600, u'A');
    EXPECT_EQ(mensagem([&] { danfe.ImprimirDANFE(nfe.get()); }), QStringLiteral("QRCode muito grande"));
    // Part of the receipt may already be queued when the QR code fails. If it stayed there, it
    // would come out ahead of the next job's text.
    EXPECT_TRUE(impressora.Buffer.isEmpty());
    impressora.Imprimir(QStringLiteral("seguinte"));
    EXPECT_EQ(texto(), QStringLiteral("seguinte"));

    // summary: no items, and the setting comes back
    nfe = autorizada(nfefixtures::NFCeSimplesDinheiroPix);
    // The note was created anew because the previous one still carried the oversized QR code. The
    // summary switches the items off for this print and must restore the setting.
    danfe.ImprimirDANFEResumido(nfe.get());
    EXPECT_FALSE(texto().contains(QStringLiteral("Código")));
    EXPECT_TRUE(danfe.ImprimeItens);
    // no copies: nothing printed
    bytes();
    danfe.SetNumCopias(0);
    danfe.ImprimirDANFE(nfe.get());
    // The file was emptied just before, so anything found here would come from the print with zero
    // copies.
    EXPECT_TRUE(bytes().isEmpty());
}

// Covers the slips other than the sale receipt, all on one 48-column printer. The bytes are read
// after each one so that the next comparison sees a single job.
TEST_F(DANFCe, EventoInutilizacaoCupomVerdeERelatorio)
{
    impressora.ColunasFonteNormal = 48;
    motor.notas.push_back(autorizada(nfefixtures::NFCeRegimeNormalIBSCBS));
    TFiscEventoImpressao ev;
    ev.tpEvento = QStringLiteral("110111");
    ev.DescEvento = QStringLiteral("Cancelamento");
    ev.cOrgao = 35;
    ev.dhEvento = QDateTime(QDate(2026, 5, 4), QTime(11, 0, 0), QTimeZone(-3 * 3600));
    ev.versaoEvento = QStringLiteral("1.00");
    ev.xJust = QStringLiteral("Cliente desistiu da compra <n>");
    ev.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    ev.nProt = QStringLiteral("135260000099999");
    ev.dhRegEvento = QDateTime(QDate(2026, 5, 4), QTime(11, 0, 3), QTimeZone(-3 * 3600));
    // The engine gets a copy of the event, so ev must be complete by this point.
    motor.eventos = TFiscEventosImpressao{{ev}};
    danfe.Cancelada = true; // ImprimirDANFE prints the event receipt
    danfe.ImprimirDANFE();
    // Reset so that a later receipt would print as a sale again.
    danfe.Cancelada = false;
    compararGoldenTexto(texto(), golden(QStringLiteral("evento_cancelamento.txt")));
    testsupport::compararGolden(bytes(), golden(QStringLiteral("evento_cancelamento.bin")));

    TFiscInutilizacaoImpressao inut;
    inut.cUF = 35;
    inut.tpAmb = TFiscTipoAmbiente::taHomologacao;
    inut.ano = 26;
    inut.serie = 1;
    inut.nNFIni = 1003;
    inut.nNFFin = 1005;
    inut.cStat = 102;
    inut.xMotivo = QStringLiteral("Inutilização de número homologado");
    inut.nProt = QStringLiteral("135260000011111");
    inut.dhRecbto = QDateTime(QDate(2026, 5, 4), QTime(12, 0, 0), QTimeZone(-3 * 3600));
    inut.xJust = QStringLiteral("Falha no sistema ao emitir a numeração");
    motor.inut = inut;
    danfe.ImprimirINUTILIZACAO();
    compararGoldenTexto(texto(), golden(QStringLiteral("inutilizacao.txt")));
    testsupport::compararGolden(bytes(), golden(QStringLiteral("inutilizacao.bin")));

    danfe.ImprimirCupomVerde(kQRCode, QStringLiteral("Obrigado pela preferência"));
    // The key in the heading is taken out of the QR code address, as no note is passed in.
    EXPECT_TRUE(texto().startsWith(QStringLiteral("<n>") + kChave + QStringLiteral("</n>\n \n<mp>")));
    EXPECT_EQ(lerQRCode(rasters(bytes()).value(0)), kQRCode);

    danfe.ImprimirRelatorio({QStringLiteral("linha 1")}, 2, false, true);
    const QByteArray b = bytes();
    EXPECT_EQ(b.count("linha 1"), 2);
    // Two copies were requested, and each has to end in its own cut.
    EXPECT_EQ(b.count(QByteArray("\x1d\x56", 2)), 2);
}

// Layout and printer or engine may be destroyed in either order. When the partner goes first, the
// layout's pointer has to become null instead of dangling.
TEST_F(DANFCe, DriverEMotorDestruidosAntes)
{
    {
        TFiscNFeDANFeESCPOS d;
        {
            TFiscPosPrinter temporaria;
            d.SetPosPrinter(&temporaria);
        }
        EXPECT_EQ(d.PosPrinter(), nullptr);
        {
            MotorTeste m;
            d.SetFiscNFe(&m);
        }
        EXPECT_EQ(d.FiscNFe(), nullptr);
        // The layout outlived both partners, and printing now gives the ordinary message for a
        // missing printer instead of using a destroyed object.
        EXPECT_EQ(mensagem([&] { d.ImprimirDANFE(); }), QStringLiteral("Componente PosPrinter não associado"));
    }
    TFiscPosPrinter p;
    {
        TFiscNFeDANFeESCPOS d;
        d.SetPosPrinter(&p);
    } // the layout goes first: the driver no longer lists it
}
