// The data module's printers, its status handler and its card-brand members.
#include "tests/support/dmnfe/BaseDmNFe.h"

#include "fiscal/nfe/model/FiscNFeClasses.h"
#include "payments/tef/TefResposta.h"
#include "tests/support/relatorio/DestinoGravador.h"

#include <QCoreApplication>
#include <QFile>
#include <optional>

using testenfce::BaseDmNFe;

// Exercises TdmNFe's choice of printer, its reaction to the engine's status and its card and
// acquirer lookups. The printer methods read the settings and terminal rows when called, fill one
// report component and make it the engine's DANFE, so the tests write the rows first and call the
// method afterwards. Choosing a printer takes the engine away from the one chosen before. The
// status test swaps the event processing for a recorder, and the last test calls static functions
// that need no database.
class DmNFe : public BaseDmNFe
{};

// Each case fills the terminal's row, builds a new module and compares the roll printer's
// components with it.
TEST_F(DmNFe, ImpressoraBobinaDaLinhaDoTerminal)
{
    // The port is an ordinary file, so its size at the end tells whether anything was printed.
    const QString porta = pasta.filePath("impressora.bin");
    const QString logo = pasta.filePath("logo.bmp");
    {
        // The inner block closes the file, so its content is on disk before the printer looks for
        // it.
        QFile f(logo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM");
    }
    struct Caso
    {
        const char* nome;
        // Columns of VENDAS_TERMINAIS to set; the ones the loop empties and a case leaves out stay
        // null and show the defaults.
        QVariantMap terminal;
        std::function<void(TdmNFe&)> verificar;
    };
    const Caso casos[] = {
        {"modelo e pagina conhecidos",
         {{"MODELO", "BEMATECH"},
          {"PAGINA_CODIGO", "PC850"},
          {"VELOCIDADE", 115200},
          {"COLUNAS", 48},
          {"L1", 40},
          {"L2", 41},
          {"L3", 2},
          {"L4", 3},
          {"LARGURA_BOBINA", 576},
          {"MARGEM_ESQUERDA", 2},
          {"QRCODE_LATERAL", "S"},
          {"LINHAS_ENTRE_CUPOM", "7"},
          {"ESPACO_ENTRE_LINHAS", "30"}},
         [](TdmNFe& m) {
             EXPECT_EQ(m.FiscPosPrinter1.Modelo, ppEscBematech);
             EXPECT_EQ(m.FiscPosPrinter1.PaginaDeCodigo, pc850);
             EXPECT_EQ(m.FiscPosPrinter1.Velocidade, 115200);
             EXPECT_EQ(m.FiscPosPrinter1.ColunasFonteNormal, 48);
             // L1 and L2 are the logo's two key codes, L3 and L4 its horizontal and vertical
             // factors.
             EXPECT_EQ(m.FiscPosPrinter1.ConfigLogo.KeyCode1, 40);
             EXPECT_EQ(m.FiscPosPrinter1.ConfigLogo.KeyCode2, 41);
             EXPECT_EQ(m.FiscPosPrinter1.ConfigLogo.FatorX, 2);
             EXPECT_EQ(m.FiscPosPrinter1.ConfigLogo.FatorY, 3);
             // This column and the line spacing are given as text, "7" and "30", and arrive as
             // numbers.
             EXPECT_EQ(m.FiscPosPrinter1.LinhasEntreCupons, 7);
             EXPECT_EQ(m.FiscPosPrinter1.EspacoEntreLinhas, 30);
             EXPECT_EQ(m.FiscNFeDANFeESCPOS1.LarguraBobina, 576);
             EXPECT_DOUBLE_EQ(m.FiscNFeDANFeESCPOS1.MargemEsquerda, 2);
             EXPECT_TRUE(m.FiscNFeDANFeESCPOS1.ImprimeQRCodeLateral);
         }},
        {"nulos e nomes desconhecidos",
         {{"MODELO", "Elgin"}, {"PAGINA_CODIGO", "cp999"}},
         [](TdmNFe& m) {
             EXPECT_EQ(m.FiscPosPrinter1.Modelo, ppTexto);       // compared exactly
             EXPECT_EQ(m.FiscPosPrinter1.PaginaDeCodigo, pc860); // an unknown page keeps pc860
             // Nulls take usable defaults and not 0: 42 columns, key code 32 and factor 1.
             EXPECT_EQ(m.FiscPosPrinter1.ColunasFonteNormal, 42);
             EXPECT_EQ(m.FiscPosPrinter1.ConfigLogo.KeyCode1, 32);
             EXPECT_EQ(m.FiscPosPrinter1.ConfigLogo.FatorX, 1);
             EXPECT_FALSE(m.FiscNFeDANFeESCPOS1.ImprimeQRCodeLateral);
         }},
        {"elgin em maiusculas",
         {{"MODELO", "ELGIN"}, {"PAGINA_CODIGO", "pcutf8"}},
         [](TdmNFe& m) {
             // ELGIN shares the ppEscPosEpson command set, while "Elgin" in the case above fell to
             // plain text.
             EXPECT_EQ(m.FiscPosPrinter1.Modelo, ppEscPosEpson);
             // The code page ignores case, unlike the model: "pcutf8" finds pcUTF8.
             EXPECT_EQ(m.FiscPosPrinter1.PaginaDeCodigo, pcUTF8);
         }},
    };
    dados->Executa(
        "UPDATE CONFIG SET EMPRESA = 'Loja Teste', FONE1 = '1133334444', FONE2 = '11999990000', SITE = 'www.loja.com'");
    // Emptied so that the logo has to come from CONFIG, which is set next.
    definir("LOGOMARCA", QVariant());
    dados->Executa("UPDATE CONFIG SET LOGOMARCA = ?", {logo.toUtf8()});
    definir("PATHPDF_NFE", pasta.filePath("pdf"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Columns not listed here, such as VELOCIDADE, keep what the first case wrote, so a new
        // case that checks their defaults must add them to this list.
        dados->Executa(
            "UPDATE VENDAS_TERMINAIS SET MODELO = NULL, PAGINA_CODIGO = NULL, COLUNAS = NULL, L1 = NULL, L2 = NULL, "
            "L3 = NULL, L4 = NULL, QRCODE_LATERAL = NULL");
        for (auto it = c.terminal.begin(); it != c.terminal.end(); ++it) definirTerminal(it.key(), it.value());
        // A new module, so no printer property from the previous case can satisfy a check.
        dm.reset();
        TdmNFe& m = modulo();
        m.ImpressoraBobina();
        // The method also binds the component to the engine; setting its properties alone would
        // leave the engine printing elsewhere.
        EXPECT_EQ(m.FiscNFe.DANFE(), &m.FiscNFeDANFeESCPOS1);
        // The port as stored: device names here are case-sensitive.
        EXPECT_EQ(m.FiscPosPrinter1.Porta, porta);
        EXPECT_TRUE(m.FiscPosPrinter1.ConfigLogo.IgnorarLogo);
        EXPECT_TRUE(m.FiscNFeDANFeESCPOS1.ViaConsumidor);
        // The name comes first, then a bar, then both phones separated by a blank.
        EXPECT_EQ(m.FiscNFeDANFeESCPOS1.Sistema, "Loja Teste | 1133334444 11999990000");
        EXPECT_EQ(m.FiscNFeDANFeESCPOS1.Site, "www.loja.com");
        // The company's settings have no logo: CONFIG's is used.
        EXPECT_EQ(m.FiscNFeDANFeESCPOS1.Logo, logo);
        // The folder is stored without a final slash and gains one.
        EXPECT_EQ(m.FiscNFeDANFeESCPOS1.PathPDF(), pasta.filePath("pdf") + "/");
        c.verificar(m);
    }
    // The stored logo was printed at once, through the port.
    EXPECT_GT(QFile(porta).size(), 0);
}

// Runs the three report printers in turn on one module, checking that each takes over as the
// engine's DANFE and that the rows are read again at each call.
TEST_F(DmNFe, ImpressorasDeRelatorio)
{
    const QString logo = pasta.filePath("propria.bmp");
    {
        QFile f(logo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM");
    }
    // This time the settings row has its own logo, and it must reach the report.
    definir("LOGOMARCA", logo.toUtf8());
    // Each document type has its own PDF folder: PATHPDF serves the NFC-e and PATHPDF_NFE the
    // NF-e.
    definir("PATHPDF", pasta.filePath("nfce-pdf"));
    definir("PATHPDF_NFE", pasta.filePath("nfe-pdf"));
    definirTerminal("IMPRESSORA_FORTESREPORT", "Laser da loja");
    // The printers read no secret: a damaged one does not stop a reprint.
    definir("TOKEN", "GCM1:danificado");
    TdmNFe& m = modulo();

    definirTerminal("IMPRIME_PREVIEW", "S");
    m.ImpressoraA4NFCe();
    EXPECT_EQ(m.FiscNFe.DANFE(), &m.FiscNFeDANFCeFortesA41);
    EXPECT_TRUE(m.FiscNFeDANFCeFortesA41.MostraPreview);
    EXPECT_EQ(m.FiscNFeDANFCeFortesA41.Impressora, "Laser da loja");
    EXPECT_EQ(m.FiscNFeDANFCeFortesA41.Logo, logo);
    EXPECT_EQ(m.FiscNFeDANFCeFortesA41.PathPDF(), pasta.filePath("nfce-pdf") + "/");

    // Changed while the module lives: the next printer call must see "N", so the flag cannot be
    // cached.
    definirTerminal("IMPRIME_PREVIEW", "N");
    m.ImpressoraGraficoNFCe();
    EXPECT_EQ(m.FiscNFe.DANFE(), &m.DANFCeFortesBobina);
    EXPECT_FALSE(m.DANFCeFortesBobina.MostraPreview);

    m.ImpressoraA4NFe();
    EXPECT_EQ(m.FiscNFe.DANFE(), &m.FiscNFeDANFeRL1);
    EXPECT_EQ(m.FiscNFeDANFeRL1.PathPDF(), pasta.filePath("nfe-pdf") + "/");
    // The A4 DANFE is a real layout: with no note loaded it prints nothing; the DANFCe layouts, no
    // longer the engine's printer, print nothing either.
    testsupport::TRLDestinoGravador* destino = nullptr;
    auto troca = testsupport::InstalarDestinoGravador(destino);
    // The list is emptied to reach the case of a bound printer with nothing to print, which must
    // end quietly without a job.
    m.FiscNFe.NotasFiscais().Clear();
    EXPECT_NO_THROW(m.FiscNFeDANFeRL1.ImprimirDANFE());
    EXPECT_TRUE(destino->trabalhos.empty());
    // The list type is spelled out because the two pointers have different classes and a bare
    // braced list could not deduce the common base.
    for (TFiscDFeDANFeReport* d :
         std::initializer_list<TFiscDFeDANFeReport*>{&m.FiscNFeDANFCeFortesA41, &m.DANFCeFortesBobina}) {
        QString msg;
        try {
            d->ImprimirDANFE();
        } catch (const EFiscDFeException& e) {
            msg = e.Message();
        }
        // Binding FiscNFeDANFeRL1 left these two without an engine, so they throw instead of
        // printing another model's note.
        EXPECT_EQ(msg, QString::fromUtf8("Componente FiscNFe não atribuído"))
            << msg.toStdString(); // the NF-e DANFE is bound now
    }
    EXPECT_TRUE(destino->trabalhos.empty());
    // the design settings of the graphic roll
    EXPECT_EQ(m.DANFCeFortesBobina.FonteLinhaItem.Nome, "Lucida Console");
    EXPECT_DOUBLE_EQ(m.DANFCeFortesBobina.FonteLinhaItem.Pixels(), 9);
    EXPECT_TRUE(m.DANFCeFortesBobina.ImprimeEmDuasLinhas());
    EXPECT_TRUE(m.DANFCeFortesBobina.FormularioContinuo);
}

// Each status change opens, renames or closes the waiting message and then lets the window
// repaint. That repaint must leave user input queued, or a click could start a second operation
// inside the first.
TEST_F(DmNFe, StatusDoMotorSemEntradaDoUsuario)
{
    TdmNFe& m = modulo();
    std::vector<QEventLoop::ProcessEventsFlags> chamadas;
    // Records the flags instead of processing events.
    class Registra : public TProcessamentoEventos
    {
    public:
        explicit Registra(std::vector<QEventLoop::ProcessEventsFlags>& c) : m_c(c) {}
        void Processar(QEventLoop::ProcessEventsFlags f) override { m_c.push_back(f); }

    private:
        // A reference to the test's vector, which outlives the recorder and can still be read once
        // the swap has ended.
        std::vector<QEventLoop::ProcessEventsFlags>& m_c;
    };
    // Held in an optional so that the test can end the swap itself, before its checks.
    std::optional<TServico<TProcessamentoEventos>::Troca> eventos;
    eventos.emplace(std::make_unique<Registra>(chamadas));
    m.FiscNFe.SetStatus(TStatusFiscNFe::stNFeRecepcao);
    EXPECT_EQ(dialogos->esperaAberta, "Enviando dados da NFe...");
    m.FiscNFe.SetStatus(TStatusFiscNFe::stNFeConsulta);
    EXPECT_EQ(dialogos->esperaAberta, "Consultando NFe...");
    m.FiscNFe.SetStatus(TStatusFiscNFe::stIdle);
    // stIdle closes the message; without it the window would stay open after the engine has
    // finished.
    EXPECT_TRUE(dialogos->esperaAberta.isEmpty());
    m.FiscMail1MailProcess();
    eventos.reset();
    // The window paints, but a click or key typed while the engine works waits for it.
    ASSERT_EQ(chamadas.size(), 4u);
    for (auto f : chamadas) EXPECT_TRUE(f.testFlag(QEventLoop::ExcludeUserInputEvents));

    struct
    {
        TStatusFiscNFe s;
        const char* texto;
    } textos[] = {
        {TStatusFiscNFe::stNFeStatusServico, "Verificando Status do servico..."},
        {TStatusFiscNFe::stNFeInutilizacao, "Enviando pedido de Inutilização..."},
        {TStatusFiscNFe::stNFeCCe, "Enviando Carta de Correção..."},
        {TStatusFiscNFe::stNFeEvento, "Enviando Evento..."},
        {TStatusFiscNFe::stDistDFeInt, ""},
    };
    // A status without a text of its own, such as stDistDFeInt, gives an empty string.
    for (const auto& t : textos) EXPECT_EQ(TdmNFe::TextoStatus(t.s), QString::fromUtf8(t.texto));
}

// The brand comes from the payment method's code if that is a known one, and otherwise from the
// name typed or returned.
TEST_F(DmNFe, BandeiraDaFormaDePagamento)
{
    dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, BANDEIRA_PADRAO) VALUES (901, 'Cartao', '06')");
    dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, BANDEIRA_PADRAO) VALUES (902, 'Cartao', 'AB')");
    dados->Executa("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, BANDEIRA_PADRAO) VALUES (903, 'Cartao', '  ')");
    TdmNFe& m = modulo();
    struct
    {
        int forma;
        const char* nome;
        TpcnBandeiraCartao b;
    } casos[] = {
        {901, "Visa Credito", TpcnBandeiraCartao::bcElo},  // the method's code wins
        {902, "Visa Credito", TpcnBandeiraCartao::bcVisa}, // not a tBand code: the name decides
        {903, "Master Debito", TpcnBandeiraCartao::bcOutros}, {0, "  VISA Electron", TpcnBandeiraCartao::bcVisa},
        {904, "Elotech", TpcnBandeiraCartao::bcElo}, // no such method
    };
    // 901 has '06' and gives bcElo in spite of its name. 903 is blank and 904 does not exist, so
    // both fall to the name. Leading blanks and capitals in "  VISA Electron" do not matter.
    for (const auto& c : casos) EXPECT_EQ(m.BandeiraNFCeResolvida(c.forma, c.nome), c.b) << c.forma << " " << c.nome;
    EXPECT_EQ(TdmNFe::DeduzirCNPJPorBandeiraNFCe("Maxrede"), "01425787000104");
}

// The acquirer's CNPJ from the response comes first, then the network's name; with neither, the
// payment is marked as not integrated.
TEST(DmNFeSemBanco, CredenciadoraDaRespostaTEF)
{
    struct
    {
        const char* cnpj;
        const char* rede;
        TtpIntegra integra;
        const char* resultado;
    } casos[] = {
        {"16.501.555/0001-57", "Cielo", TtpIntegra::tiPagIntegrado, "16501555000157"},
        {"", "Stone", TtpIntegra::tiPagIntegrado, "16501555000157"},
        {"", "Desconhecida", TtpIntegra::tiPagNaoIntegrado, "ANTERIOR"},
    };
    for (const auto& c : casos) {
        TpagCollectionItem pag;
        // A marker that shows whether the function wrote the field: for an unknown network it must
        // still be there.
        pag.CNPJ = "ANTERIOR";
        TFiscTEFResp resp;
        resp.NFCeSAT.CNPJCredenciadora = QString::fromUtf8(c.cnpj);
        resp.Rede = QString::fromUtf8(c.rede);
        // Changes pag in place. In the first case the CNPJ loses its punctuation,
        // "16.501.555/0001-57" giving "16501555000157", and wins over the network's name.
        TdmNFe::DeduzirCredenciadoraNFCe(pag, resp);
        EXPECT_EQ(pag.tpIntegra, c.integra) << c.rede;
        EXPECT_EQ(pag.CNPJ, QString::fromUtf8(c.resultado));
    }
    TFiscTEFResp resp;
    resp.Rede = "Cielo";
    // The SAT wants a numeric code instead of a CNPJ, here found from the network's name alone.
    EXPECT_EQ(TdmNFe::DeduzirCredenciadoraSAT(resp), 12);
    resp.Rede = "Credishop";
    EXPECT_EQ(TdmNFe::DeduzirCredenciadoraSAT(resp), 13);
}
