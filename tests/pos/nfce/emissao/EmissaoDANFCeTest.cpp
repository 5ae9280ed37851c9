// The issue at the checkout through the issuer the programs install (the NF-e data module's
// engine, printers and settings) against the local tax authority: an A4 terminal ends with the
// authorised receipt's A4 DANFCe, its PDF in the settings' folder, and no "não implementado".
#include "tests/support/emissao/EmissaoFixture.h"

#include "tests/support/checkout/ConclusaoCheckout.h"
#include "common/cripto/Crypt.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "pos/checkout/EmissorDocumento.h"
#include "pos/nfce/dados/DmNFe.h"
#include "pos/nfce/emissao/EmissorNFCe.h"
#include "simulacao/SefazLocal.h"
#include "tests/support/PdfTestUtil.h"
#include "tests/support/RaizesDeTeste.h"
#include "tests/support/relatorio/DestinoGravador.h"

#include <QDirIterator>

namespace {

// A clock whose wait returns at once, so the pauses the engine takes through it cost the test no
// time.
struct RelogioSemEspera : TFiscRelogio
{
    void Aguardar(int) override {}
};

// Two kinds of state meet here: rows in the test database, and process-wide services swapped for
// the test's own. The swaps sit in optionals so that SetUp can install them once their parts exist
// and TearDown can undo them at a chosen moment, before the base fixture closes.
class EmissaoDANFCe : public EmissaoFixture
{
protected:
    void SetUp() override
    {
        EmissaoFixture::SetUp();
        // Set through a static call, so it outlives this object; TearDown sets it again so that
        // later tests don't keep a path inside this test's folder.
        TCofre::DefinirPasta(pasta.filePath(QStringLiteral("cofre")));
        sefaz.setEstrito(true);
        sefaz.iniciar();
        ini = pasta.filePath(QStringLiteral("FiscServicos.ini"));
        sefaz.gravarDiretorio(ini);
        const auto& pki = testsupport::TestPki::get();
        // Written and committed before AbreEmpresa and the data module, which come up on these
        // settings. The token and the certificate's password are stored encrypted, the paths as
        // plain text. PATHPDF is the folder the test later expects in the PDF's name.
        exec("UPDATE VENDAS_PARAMETROS SET VERSAONFE = 3, VERSAOQRCODE = 2, MODELODF = 1, UF = 'SP', IDTOKEN = '1', "
             "TOKEN = ?, CAMINHO_CERTIFICADO = ?, SENHACERTIFICADO = ?, TIPO_EMISSAO = 1, CRYPTLIB = 1, HTTPLIB = 3, "
             "XMLSIGN = 4, SSL_TIPO = 5, FORMAEMISSAO = 0, AGUARDAR = 1, TENTATIVAS = 1, INTERVALO = 1, "
             "AJUSTARAUTO = 'S', SALVARSOAP = 'N', PASTAMENSAL = 'N', ATUALIZARXML = 'S', PATHSCHEMAS = ?, "
             "PATHSALVAR = ?, PATHNFE = ?, PATHPDF = ? WHERE EMPRESA = 1",
             {TCrypt::Crypt(QStringLiteral("C"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF")),
              pki.clientePfxFile, TCrypt::Crypt(QStringLiteral("C"), QString::fromUtf8(pki.senha)),
              QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfe/"), pasta.filePath("salvar"), pasta.filePath("nfe"),
              pasta.filePath("pdf")});
        dados->Commit();
        dados->AbreEmpresa();
        dm = std::make_unique<TdmNFe>(nullptr, dados.get());
        // Points the engine at the directory the local authority wrote to the same path above.
        dm->FiscNFe.Configuracoes().Arquivos().SetIniServicos(ini);
        dm->FiscNFe.Configuracoes().WebServices().SetTimeOut(20000);
        dm->FiscNFe.SetRelogio(std::make_shared<RelogioSemEspera>());
        destinoTroca.emplace(testsupport::InstalarDestinoGravador(destino));
        // The programs' issuer, its waits run here.
        std::unique_ptr<TEmissorNFCe> e = TEmissorNFCe::DoModuloNFe();
        // The factory is given no data module, so dm is created and configured first, and TearDown
        // drops the issuer before it.
        emissor.emplace(std::move(e));
    }
    void TearDown() override
    {
        // Undone in reverse of SetUp: the issuer goes while the print destination, the data module
        // and the authority are still there.
        emissor.reset();
        destinoTroca.reset();
        dm.reset();
        sefaz.liberar();
        TCofre::DefinirPasta(QString());
        EmissaoFixture::TearDown();
    }
    // A concluded but open sale ('X') whose amounts must agree: 2 x 6.00 + 1 x 10.00 = 22.00, the
    // subtotal and total of the master row. Item keys derive from the sale's code, so sale 80 gets
    // 8001 and 8002.
    void venda(int codigo, const char* cpf)
    {
        exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, "
             "ACRESCIMO, TOTAL, PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO, CPF_NOTA, DINHEIRO, TROCO, FK_USUARIO) "
             "VALUES (?, 1, 1, 'CONSUMIDOR FINAL', 1, 22, 0, 0, 22, 0, 0, 'X', ?, 0, 0, 1)",
             {codigo, QString::fromLatin1(cpf)});
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
             "ACRESCIMO, TOTAL) VALUES (?, ?, 1, 2, 2, 6, 12, 0, 0, 12)",
             {codigo * 100 + 1, codigo});
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
             "ACRESCIMO, TOTAL) VALUES (?, ?, 2, 3, 1, 10, 10, 0, 0, 10)",
             {codigo * 100 + 2, codigo});
        dados->Commit();
    }

    testsupport::RaizesDeTeste raizes;
    testsupport::SefazLocal sefaz;
    QString ini;
    std::unique_ptr<TdmNFe> dm;
    // Filled in by InstalarDestinoGravador and not owned here; use it only while destinoTroca is
    // in place.
    testsupport::TRLDestinoGravador* destino = nullptr;
    std::optional<TServico<TRLDestino>::Troca> destinoTroca;
    std::optional<TServico<TEmissorDocumento>::Troca> emissor;
};

} // namespace

TEST_F(EmissaoDANFCe, TerminalA4TerminaComODANFCeImpressoESeuPDF)
{
    terminal("TIPOIMPRESSORA", "1");
    terminal("IMPRIME_PREVIEW", "S");
    terminal("IMPRESSORA_FORTESREPORT", "Laser da loja");
    venda(80, "529.982.247-25");
    // Cash of 30.00 against a total of 22.00, so the sale is also concluded with 8.00 of change.
    const TConclusaoCheckout r = ConcluirEEmitir(*dados, 80, {{1, C("30.00")}});
    ASSERT_TRUE(r.concluiu) << r.mensagem.toStdString();
    EXPECT_TRUE(r.finalizou);
    const QString situacao = dados->Valor("SELECT SITUACAO FROM NFCE_MASTER WHERE FK_VENDA = 80").toString().trimmed();
    const QString chave = dados->Valor("SELECT CHAVE FROM NFCE_MASTER WHERE FK_VENDA = 80").toString().trimmed();
    ASSERT_EQ(situacao, "T");
    // Fatal on purpose: with an empty key the file name check below would accept any name ending
    // in "-nfe.pdf".
    ASSERT_EQ(chave.size(), 44);

    // The A4 page in the preview of the terminal's printer; its "Salvar PDF" writes the receipt's
    // PDF into PATHPDF under its key.
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    const auto& t = destino->trabalhos[0];
    EXPECT_TRUE(t.visualizacao);
    EXPECT_EQ(t.opcoes.Impressora, "Laser da loja");
    // 210 mm is the width of an upright A4 page.
    EXPECT_NEAR(t.documento.Paginas[0].tamanhoMm.width(), 210, 0.01);
    ASSERT_TRUE(t.temFiltro);
    // The added slash keeps a sibling folder whose name merely starts with "pdf" from matching.
    EXPECT_TRUE(t.filtro.FileName.startsWith(pasta.filePath("pdf") + "/")) << t.filtro.FileName.toStdString();
    EXPECT_TRUE(t.filtro.FileName.endsWith(chave + "-nfe.pdf")) << t.filtro.FileName.toStdString();
    // Runs the recorded filter as the preview's button would; the text is then read back from the
    // file it names.
    t.filtro.Exportar(t.documento);
    const QString texto = testpdf::textoCorrido(t.filtro.FileName);
    EXPECT_TRUE(texto.contains("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"));
    EXPECT_TRUE(texto.contains("CNPJ/CPF/ID Estrangeiro -529.982.247-25")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(FiscDFeUtil::FormatarChaveAcesso(chave)));

    QString logs;
    // Joins the files of all subfolders into one text, so a single check covers them and a failure
    // prints the whole log.
    QDirIterator it(pasta.filePath("logs"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) logs += QString::fromUtf8(f.readAll());
    }
    EXPECT_FALSE(logs.contains("não implementado")) << logs.toStdString();
}
