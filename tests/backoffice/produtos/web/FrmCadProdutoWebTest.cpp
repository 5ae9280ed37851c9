// The product form's web look-ups on screen: the barcode database, the NCM suggestion and the
// pictures, against local HTTPS stand-ins.
#include "backoffice/produtos/ConsultasWebProduto.h"
#include "backoffice/produtos/servicos/NCMResolverService.h"
#include "backoffice/produtos/telas/FrmCadProduto.h"
#include "backoffice/produtos/telas/FrmSeletor.h"
#include "common/base/LogOperacao.h"
#include "common/cripto/Crypt.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"
#include "simulacao/PredicaoNCMFalsa.h"
#include "simulacao/ProdutosWebFalso.h"
#include "tests/support/RaizesDeTeste.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/AbridorRegistra.h"
#include "tests/support/ui/JanelasRoteiro.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThreadPool>

using testsupport::PredicaoNCMFalsa;
using testsupport::ProdutosWebFalso;
using R = ProdutosWebFalso::Resposta;

namespace {

class FrmCadProdutoWeb : public testsupport::BancoTeste
{
protected:
    std::unique_ptr<TDMEstoque> estoque;
    std::unique_ptr<testsupport::RaizesDeTeste> raizes;
    ProdutosWebFalso web;
    PredicaoNCMFalsa ncm;
    // Not owned here: InstalarJanelas fills it in while troca is being set up, so it is to be used
    // only until troca is reset.
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<ServicoJanelas>::Troca> troca;

    void SetUp() override
    {
        BancoTeste::SetUp();
        TCofre::DefinirPasta(pasta.filePath("cofre"));
        raizes = std::make_unique<testsupport::RaizesDeTeste>();
        troca.emplace(testsupport::InstalarJanelas(janelas));
        Dados = dados.get();
        dados->Sispath = pasta.path() + "/";
        // The token is stored encrypted, as the program expects to find it; the first test then
        // checks that the service receives the plain text.
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, UF, CRT, CFOP, CSOSN, CST_SAIDA, ATIVAR_REFORMA, "
                       "TOKEN_COSMOS) VALUES (1, 'Loja', 'SP', 1, '5102', '102', '49', FALSE, ?)",
                       {TDados::Crypt("C", "token-secreto-77")});
        dados->Executa("INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'GERAL')");
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, NCM, EMPRESA) VALUES (1, 'ARROZ', "
                       "'7891000100103', '10063021', 1)");
        // UPDATE OR INSERT works whether or not the model database already has row 1. The two last
        // values limit connecting to 2000 ms and answering to 5000 ms.
        dados->Executa("UPDATE OR INSERT INTO CONFIG (CODIGO, URL_COSMOS, URL_COSMOS_SITE, URL_PROXY_IMAGEM, "
                       "URL_COSMOS_IMAGEM, URL_PESQUISA_IMAGEM, URL_PREDICAO_NCM, TEMPO_CONEXAO_WEB_MS, "
                       "TEMPO_RESPOSTA_WEB_MS) VALUES (1, ?, ?, ?, ?, ?, ?, 2000, 5000) MATCHING (CODIGO)",
                       {web.urlCosmos(), web.urlSite(), web.urlProxy(), web.urlImagemCosmos(), web.urlPesquisa(),
                        ncm.base()});
        dados->Commit();
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        // The resolver is shared by the whole process, so an NCM remembered from an earlier test
        // could otherwise answer without a request and upset the request counts.
        NCMResolver().LimparCache();
    }
    void TearDown() override
    {
        web.liberar();
        ncm.liberar();
        QThreadPool::globalInstance()->waitForDone(10000);
        QCoreApplication::processEvents();
        estoque.reset();
        Dados = nullptr;
        troca.reset();
        raizes.reset();
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }
    // Lets the workers finish and their results arrive.
    static void esperar(const std::function<bool()>& pronto, int ms = 8000)
    {
        // Runs the event loop and the worker pool by turns, because a result is produced in a
        // worker but arrives through the event loop. Reaching the time limit is not reported as a
        // failure, so the caller's own checks must notice it. The last processEvents delivers
        // whatever was queued when the condition came true.
        QElapsedTimer t;
        t.start();
        while (!pronto() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThreadPool::globalInstance()->waitForDone(10);
        }
        QCoreApplication::processEvents();
    }
    static void digitar(QLineEdit* e, const QString& t)
    {
        // setText alone does not emit editingFinished, which is what leaving the field would do,
        // so it is emitted by hand.
        e->setText(t);
        Q_EMIT e->editingFinished();
    }
    QStringList arquivosFotos() const
    {
        // A folder that does not exist yet gives an empty list, so this also serves to prove that
        // no picture was written.
        QStringList l;
        QDirIterator it(pasta.filePath("imgProdutos"), QDir::Files);
        while (it.hasNext()) l << QFileInfo(it.next()).fileName();
        return l;
    }
    // Joins the text of the recorded dialogs with '|'. An empty result stands for no warning, and
    // one exact text for that single warning.
    QString avisos() const
    {
        QStringList l;
        for (const auto& r : dialogos->registros) l << r.texto;
        return l.join('|');
    }
};

TEST_F(FrmCadProdutoWeb, BarcodeLookUpFillsTheNewProductAndItsPicture)
{
    // mid(6) cuts "https:" from the picture's address, leaving one that starts with "//". The form
    // has to supply the scheme itself before it can fetch the thumbnail.
    web.programarGTIN("7894900011517",
                      R{200,
                        R"({"description":"REFRIGERANTE COLA 350ML","ncm":{"code":"22021000"},"cest":{"code":"0300700"},
                            "net_weight":350,"price":4.5,"thumbnail":")" +
                            web.urlImagem("r.png").mid(6).toStdString() + R"("})",
                        "application/json",
                        {}});
    web.programarImagem("r.png", R{200, ProdutosWebFalso::imagem("PNG", 40, 40), "image/png", {}});
    TFrmCadProduto f(*dados, estoque.get());
    // Code 0 opens the form on a new product; the tests that pass 1 open the ARROZ row of the
    // fixture.
    f.Abrir(0);
    f.show();
    digitar(f.edtCodBarra, "7894900011517");
    f.btnConsultaGTINClick();
    EXPECT_TRUE(f.ConsultaGTINEmCurso());
    f.btnConsultaGTINClick(); // refused quietly while the first runs
    esperar([&] { return !f.ConsultaGTINEmCurso(); });
    EXPECT_EQ(web.contar("/api/gtins"), 1u);
    EXPECT_EQ(avisos(), QString());
    const TEditorRegistro& r = f.Cadastro().Linha();
    EXPECT_EQ(r.Texto("DESCRICAO"), "REFRIGERANTE COLA 350ML");
    EXPECT_EQ(r.Texto("NCM"), "22021000");
    EXPECT_EQ(r.Texto("CEST"), "0300700");
    // The service gives the weight as 350 and the record holds 0.350, so the value is divided by
    // 1000 and goes to both weight fields.
    EXPECT_EQ(r.Moeda("PESO").toString(3), "0.350");
    EXPECT_EQ(r.Moeda("PESO_L").toString(3), "0.350");
    EXPECT_EQ(r.Moeda("PR_VENDA").toString(2), "4.50");
    // FF D8 are the first bytes of a JPEG: the PNG that was served has been converted before being
    // stored. The copy on disk is likewise a .jpg, named after the barcode.
    EXPECT_TRUE(r.Campo("FOTO").toByteArray().startsWith("\xFF\xD8"));
    EXPECT_EQ(arquivosFotos(), QStringList{"7894900011517.jpg"});
    EXPECT_FALSE(f.imgFoto->pixmap().isNull());
    EXPECT_EQ(f.edtNCM->text(), "22021000");
    EXPECT_TRUE(ncm.textos().empty()); // a look-up under way: no suggestion, and none after its NCM

    // The token travelled in its header only: never in the log files.
    EXPECT_EQ(web.pedidos().front().token, "token-secreto-77");
    QDirIterator it(TLog::Raiz(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile log(it.next());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_FALSE(log.readAll().contains("token-secreto-77")) << log.fileName().toStdString();
    }
}

// Each refusal must give exactly one warning with its own text, and leave the form ready for the
// next attempt, since one form serves all the cases.
TEST_F(FrmCadProdutoWeb, RefusalsAndErrorsAreWarnings)
{
    web.programarGTIN("401", R{401, "{}", "application/json", {}});
    TFrmCadProduto f(*dados, estoque.get());
    f.Abrir(0);
    struct Caso
    {
        const char* barra;
        QString aviso;
    };
    // "78A1" is refused by the form itself for its letter. "404" has no programmed answer and
    // "401" has one, so both of these do reach the service.
    for (const Caso& c : {Caso{"78A1", "Digite um código de barras válido (somente números)."},
                          Caso{"404", "Produto não encontrado na Cosmos."},
                          Caso{"401", "Erro 401: Token inválido."}}) {
        SCOPED_TRACE(c.barra);
        dialogos->registros.clear();
        digitar(f.edtCodBarra, c.barra);
        f.btnConsultaGTINClick();
        esperar([&] { return !f.ConsultaGTINEmCurso(); });
        ASSERT_EQ(dialogos->registros.size(), 1);
        EXPECT_EQ(dialogos->registros.front().texto, c.aviso);
        EXPECT_EQ(dialogos->registros.front().titulo, "Cadastro de Produtos");
    }
    // Two requests for three cases: the barcode with a letter never left the form.
    EXPECT_EQ(web.contar("/api"), 2u);
    // The form stays open and the company is not opened again, so the missing token is noticed
    // only if it is read afresh at the click. The request count stays at 2 because the check comes
    // before any request.
    dados->Executa("UPDATE EMPRESA SET TOKEN_COSMOS = NULL");
    dados->Commit();
    dialogos->registros.clear();
    digitar(f.edtCodBarra, "789");
    f.btnConsultaGTINClick();
    EXPECT_EQ(avisos(), u"Token da Cosmos não configurado.");
    EXPECT_EQ(web.contar("/api"), 2u);
}

// The service holds its answer while the form is closed and deleted. When the answer is let go
// afterwards, it must neither touch the destroyed form nor change the product or its picture.
TEST_F(FrmCadProdutoWeb, ClosingWhileTheServiceDelaysWritesNothing)
{
    web.programarGTIN("7891000100103", R{200, R"({"description":"OUTRO","thumbnail":")" +
                                                  web.urlImagem("x.jpg").toStdString() + R"("})",
                                         "application/json", {}});
    web.programarImagem("x.jpg", R{200, ProdutosWebFalso::imagem("JPEG"), "image/jpeg", {}});
    web.travar();
    {
        auto* f = new TFrmCadProduto(*dados, estoque.get());
        f->Abrir(1);
        f->show();
        f->btnConsultaGTINClick();
        ASSERT_TRUE(f->ConsultaGTINEmCurso());
        // Waits until the request has reached the service, so that the form is closed with a
        // worker really in the middle of its call and not before it began.
        esperar([&] { return web.contar("/api") == 1; });
        f->close();
        delete f;
    }
    {
        // Destroyed while shown with the focus in a field (the program ending under a modal form).
        auto* f = new TFrmCadProduto(*dados, estoque.get());
        f->Abrir(1);
        f->show();
        QApplication::setActiveWindow(f);
        f->edtDescricao->setFocus();
        QCoreApplication::processEvents();
        delete f;
    }
    // Both forms are gone by now. The answer is released, the workers end, and a single pass of
    // events delivers what they posted, since the condition given to esperar is already true.
    web.liberar();
    QThreadPool::globalInstance()->waitForDone(10000);
    esperar([] { return true; }, 200);
    EXPECT_EQ(dados->Valor("SELECT DESCRICAO FROM PRODUTO WHERE CODIGO = 1").toString(), "ARROZ");
    EXPECT_TRUE(dados->Valor("SELECT FOTO FROM PRODUTO WHERE CODIGO = 1").isNull());
    EXPECT_TRUE(arquivosFotos().isEmpty());
    // The look-up has two steps, the product and then its picture; with the form gone the second
    // one must not even be asked for.
    EXPECT_EQ(web.contar("/img"), 0u);
}

TEST_F(FrmCadProdutoWeb, NcmSuggestionWhenTheProductHasNone)
{
    ncm.programar("PARAFUSO SEXTAVADO", PredicaoNCMFalsa::comLabel("73181500"));
    ncm.programar("7890000000017", PredicaoNCMFalsa::comLabel("7318150"));
    TFrmCadProduto f(*dados, estoque.get());
    f.Abrir(0);
    f.show();
    digitar(f.edtDescricao, "parafuso sextavado");
    esperar([&] { return !f.ConsultaNCMEmCurso(); });
    EXPECT_EQ(f.Cadastro().Linha().Texto("NCM"), "73181500");
    EXPECT_EQ(f.memoLog->toPlainText(), "NCM obtido com sucesso: 73181500");
    EXPECT_FALSE(f.memoLog->isVisible());

    // With an NCM other than "00000000" nothing is asked.
    digitar(f.edtDescricao, "parafuso sextavado inox");
    esperar([&] { return !f.ConsultaNCMEmCurso(); });
    EXPECT_EQ(ncm.textos().size(), 1u);

    // A 7-digit label is no suggestion; the search button tries the description, then the barcode.
    ncm.programar("ABC", PredicaoNCMFalsa::comFluxo("event: complete\ndata: []\n\n"));
    // Define writes straight to the record, without the editingFinished signal that would start a
    // search on leaving the description.
    f.Cadastro().Define("NCM", "00000000");
    f.Cadastro().Define("DESCRICAO", "ABC");
    digitar(f.edtCodBarra, "7890000000017");
    f.verifica_ncm();
    esperar([&] { return !f.ConsultaNCMEmCurso(); });
    // "7318150" has 7 digits where an NCM has 8, so the record keeps its zeros and the log shows
    // an error.
    EXPECT_EQ(f.Cadastro().Linha().Texto("NCM"), "00000000");
    EXPECT_TRUE(f.memoLog->toPlainText().startsWith("Erro ao obter NCM: ")) << f.memoLog->toPlainText().toStdString();
    EXPECT_EQ(ncm.textos().back(), "7890000000017");
}

TEST_F(FrmCadProdutoWeb, PicturesFromFileSearchAndBrowser)
{
    // Replaces the service that opens addresses for the length of the test: they are collected in
    // the list and no browser starts. The list is declared first so that it outlives the
    // replacement.
    QList<QUrl> abertos;
    auto abridor = TServico<TAbridorUrl>::Troca::De<testsupport::AbridorRegistra>(abertos);
    // The placeholder must be on disk before the form opens, as a new product has no picture of
    // its own to show.
    QDir().mkpath(pasta.filePath("imgProdutos"));
    QImage marca(16, 16, QImage::Format_RGB32);
    marca.fill(Qt::blue);
    ASSERT_TRUE(marca.save(pasta.filePath("imgProdutos/indisponivel.png")));
    TFrmCadProduto f(*dados, estoque.get());
    f.Abrir(0);
    f.show();
    EXPECT_FALSE(f.imgFoto->pixmap().isNull()); // the placeholder

    // "Google Imagens" needs a description; the query is one encoded value.
    f.btnGoogleImagensClick();
    EXPECT_EQ(avisos(), u"Digite a descrição do produto primeiro!\r\nCampo: Descrição");
    EXPECT_TRUE(abertos.isEmpty());
    digitar(f.edtDescricao, "cafe & leite");
    f.btnGoogleImagensClick();
    ASSERT_EQ(abertos.size(), 1);
    // The '&' becomes %26 and the spaces %20; a bare '&' would end the q parameter after "CAFE ".
    EXPECT_EQ(abertos.front().toString(QUrl::FullyEncoded),
              web.urlPesquisa() + "/search?tbm=isch&q=CAFE%20%26%20LEITE");

    // A picture file: stretched to 300 x 300, stored as JPEG.
    const QString arquivo = pasta.filePath("foto.png");
    // 640 x 200 is far from square, so a result of 300 x 300 shows that the proportions are not
    // kept.
    QImage grande(640, 200, QImage::Format_RGB32);
    grande.fill(Qt::green);
    ASSERT_TRUE(grande.save(arquivo));
    // Queues the answer of the file dialog that imgFotoClick is about to open.
    janelas->arquivos << arquivo;
    f.imgFotoClick();
    QImage gravada;
    ASSERT_TRUE(gravada.loadFromData(f.Cadastro().Linha().Campo("FOTO").toByteArray()));
    EXPECT_EQ(gravada.size(), QSize(300, 300));
    f.btnLimparImagemClick();
    EXPECT_TRUE(f.Cadastro().Linha().Campo("FOTO").isNull());

    // The picture finder from the picture menu: the selector offers the page's web addresses.
    web.programarImagem("b.jpg", R{200, ProdutosWebFalso::imagem("JPEG", 50, 40), "image/jpeg", {}});
    // The page holds two pictures, but only the one with a full web address may be offered;
    // "/logo.gif" is left out, hence the single row in the selector.
    web.programarPesquisa(R{200,
                            "<html><body><img src='/logo.gif'><img src='" + web.urlImagem("b.jpg").toStdString() +
                                "'></body></html>",
                            "text/html", {}});
    // Registered before the search starts, because the selector opens by itself when the results
    // arrive, while esperar is running the events.
    janelas->Ao<TFrmSeletor>([](TFrmSeletor& s) {
        EXPECT_EQ(s.windowTitle(), "Seletor de Imagens");
        EXPECT_EQ(s.cdsIMG.size(), 1);
        s.Escolher(s.cdsIMG.front().URL);
        return int(QDialog::Accepted);
    });
    // The barcode gives the stored file its name, so it is typed before the search.
    digitar(f.edtCodBarra, "7890000000024");
    f.PesquisarImagemClick();
    EXPECT_TRUE(f.frmStatusX->isVisible());
    esperar([&] { return !f.PesquisaImagemEmCurso(); });
    EXPECT_FALSE(f.frmStatusX->isVisible());
    EXPECT_TRUE(janelas->exibidas.contains("TFrmSeletor"));
    ASSERT_TRUE(gravada.loadFromData(f.Cadastro().Linha().Campo("FOTO").toByteArray()));
    // A picture found on the web keeps its 50 x 40, unlike one loaded from a file, which is
    // stretched.
    EXPECT_EQ(gravada.size(), QSize(50, 40));
    EXPECT_TRUE(QFile::exists(pasta.filePath("imgProdutos/7890000000024.jpg")));
}

TEST_F(FrmCadProdutoWeb, APictureIsStoredWithTheProduct)
{
    const QString arquivo = pasta.filePath("foto.bmp");
    QImage img(40, 80, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(arquivo));
    TFrmCadProduto f(*dados, estoque.get());
    ASSERT_TRUE(f.Abrir(1)); // opened in edit
    janelas->arquivos << arquivo;
    f.imgFotoClick();
    f.Cadastro().Postar();
    QImage gravada;
    // Reads the column back from the table after Postar, not from the record in the form, and
    // decodes it to prove that the stored bytes are a whole picture.
    ASSERT_TRUE(gravada.loadFromData(dados->Valor("SELECT FOTO FROM PRODUTO WHERE CODIGO = 1").toByteArray()));
    EXPECT_EQ(gravada.size(), QSize(300, 300));
}

} // namespace
