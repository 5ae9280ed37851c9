/*
 * Runs the product web look-ups against a local fake server: product data by barcode, a photo by
 * barcode, and a picture search that tries an image service before a results page. The tests
 * program answers in the fake, call the client, then check the result and often the requests the
 * fake recorded, so a look-up that must stay local shows as an unchanged request count. Server
 * addresses, time limits and the size cap reach each client through its configuration. The last
 * test reads those settings and the token from a test database.
 */
#include "backoffice/produtos/servicos/ConfigProdutosWeb.h"
#include "backoffice/produtos/servicos/ConsultaCosmos.h"
#include "backoffice/produtos/servicos/DTImagem.h"
#include "backoffice/produtos/servicos/FotoGTIN.h"
#include "common/base/LogOperacao.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "simulacao/ProdutosWebFalso.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace produtosweb;
using testsupport::ProdutosWebFalso;
using R = ProdutosWebFalso::Resposta;

namespace {

// Short time limits keep a test from hanging when an answer does not come. The cap is in bytes,
// 5242880 by default; tests of oversized pictures pass a smaller one.
TLimitesWeb Limites(qint64 cap = 5 * 1024 * 1024)
{
    TLimitesWeb l;
    l.conexaoMs = 2000;
    l.respostaMs = 3000;
    l.tamanhoMaximo = cap;
    l.raizes = {ProdutosWebFalso::raiz()};
    return l;
}

R Json(const std::string& corpo, int status = 200)
{
    return R{status, corpo, "application/json", {}};
}

// The content type is image/jpeg whatever the bytes are, so a test can serve a PNG, HTML or
// nothing at all under a picture's header.
R Img(const std::string& bytes, int status = 200)
{
    return R{status, bytes, "image/jpeg", {}};
}

// FF D8 are the bytes that open a JPEG stream; the check goes by content, not by file name.
bool EhJpeg(const QByteArray& b)
{
    return b.startsWith("\xFF\xD8");
}

} // namespace

TEST(ConsultaCosmos, RespostasDaBaseDeCodigos)
{
    ProdutosWebFalso s;
    s.programarGTIN("7891000100103", Json(R"({"description":"ACHOCOLATADO 400G","ncm":{"code":"18069000"},
        "cest":{"code":"1700700"},"net_weight":350,"price":7.9,"max_price":9.5,
        "thumbnail":"//127.0.0.1/img/x.jpg"})"));
    // This answer holds the edge cases: a description of 130 characters, both price members, an
    // empty picture address and a weight that is text instead of a number.
    s.programarGTIN("7891000100104", Json(R"({"description":")" + std::string(130, 'A') +
                                          R"(","avg_price":4.99,"price":5.5,"gtin_picture":"","net_weight":"x"})"));
    s.programarGTIN("401", Json(R"({"error":"unauthorized"})", 401));
    s.programarGTIN("500", Json("falha interna", 500));
    TConsultaCosmos c({s.urlCosmos(), Limites()});

    struct Caso
    {
        const char* gtin;
        const char* token;
        QString erro;
        size_t pedidos; // requests the server saw so far
    };
    // The order of the rows matters, because pedidos counts requests since the server started. The
    // first two rows are refused before anything is sent and stay at 0; the other three add one
    // request each. No answer is programmed for barcode 404.
    const Caso recusas[] = {
        {"78910A", "tk", QStringLiteral("Digite um código de barras válido (somente números)."), 0},
        {"7891000100103", "  ", QStringLiteral("Token da Cosmos não configurado."), 0},
        {"404", "tk", QStringLiteral("Produto não encontrado na Cosmos."), 1},
        {"401", "tk", QStringLiteral("Erro 401: Token inválido."), 2},
        {"500", "tk", QStringLiteral("Erro na API (500): falha interna"), 3},
    };
    for (const Caso& k : recusas) {
        SCOPED_TRACE(k.gtin);
        const TRespostaCosmos r = c.Consultar(QString::fromLatin1(k.gtin), QString::fromLatin1(k.token));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.erro, k.erro);
        EXPECT_EQ(s.pedidos().size(), k.pedidos);
    }

    // The blanks around barcode and token must be gone from the request; the path and token checks
    // below prove it.
    TRespostaCosmos r = c.Consultar(QStringLiteral(" 7891000100103 "), QStringLiteral(" segredo-123 "));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(*r.produto.descricao, "ACHOCOLATADO 400G");
    EXPECT_EQ(*r.produto.ncm, "18069000");
    EXPECT_EQ(*r.produto.cest, "1700700");
    // The service's 350 is divided by 1000 on the way in, giving 0.350.
    EXPECT_EQ(r.produto.peso->toString(3), "0.350");
    EXPECT_EQ(r.produto.preco->toString(2), "7.90"); // "price" when there is no "avg_price"
    // An address that starts with // has no scheme, so https: is put in front of it.
    EXPECT_EQ(*r.produto.linkFoto, "https://127.0.0.1/img/x.jpg");
    const auto p = s.pedidos().back();
    EXPECT_EQ(p.path, "/api/gtins/7891000100103.json");
    EXPECT_EQ(p.token, "segredo-123");
    EXPECT_EQ(p.agente, "Cosmos-API-Request");

    r = c.Consultar(QStringLiteral("7891000100104"), QStringLiteral("tk"));
    ASSERT_TRUE(r.ok);
    // The 130 characters are cut to 100.
    EXPECT_EQ(r.produto.descricao->size(), 100);
    // avg_price wins over price when both are there: 4.99, not 5.50.
    EXPECT_EQ(r.produto.preco->toString(2), "4.99");
    EXPECT_FALSE(r.produto.peso.has_value()); // a member of another type is skipped
    EXPECT_FALSE(r.produto.linkFoto.has_value());
    EXPECT_FALSE(r.produto.ncm.has_value());

    // With no address configured the look-up fails with a message that names the setting to fill
    // in.
    TConsultaCosmos semEndereco({QString(), Limites()});
    r = semEndereco.Consultar(QStringLiteral("789"), QStringLiteral("tk"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("CONFIG.URL_COSMOS")));
}

// Follows two redirects. One leads to another server, which must receive the request without the
// token; the other is a relative address on the same server, where the token goes along. Both must
// still bring the product back.
TEST(ConsultaCosmos, TheTokenStaysWithItsServer)
{
    ProdutosWebFalso s, outro;
    outro.programarGTIN("1", Json(R"({"description":"DE OUTRO SERVIDOR"})"));
    s.programarGTIN("1", R{302, "", "text/plain", (outro.urlCosmos() + "/gtins/1.json").toStdString()});
    s.programarGTIN("2", R{302, "", "text/plain", "/api/gtins/3.json"});
    s.programarGTIN("3", Json(R"({"description":"MESMO SERVIDOR"})"));
    TConsultaCosmos c({s.urlCosmos(), Limites()});
    TRespostaCosmos r = c.Consultar(QStringLiteral("1"), QStringLiteral("tk-9"));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(*r.produto.descricao, "DE OUTRO SERVIDOR");
    EXPECT_EQ(outro.pedidos().back().token, "");
    r = c.Consultar(QStringLiteral("2"), QStringLiteral("tk-9"));
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(*r.produto.descricao, "MESMO SERVIDOR");
    EXPECT_EQ(s.pedidos().back().token, "tk-9");
}

TEST(ConsultaCosmos, EmptyBarcodeGoesToTheServiceAndValuesAreEncoded)
{
    ProdutosWebFalso s;
    TConsultaCosmos c({s.urlCosmos(), Limites()});
    // An empty text from Recusa means no refusal: an empty barcode with a token passes the check
    // made before sending.
    EXPECT_EQ(TConsultaCosmos::Recusa(QString(), QStringLiteral("tk")), QString());
    EXPECT_EQ(Codificar(QStringLiteral("a b/?&")), "a%20b%2F%3F%26");
    // A token cannot add header lines.
    c.Consultar(QStringLiteral("123"), QStringLiteral("tk\r\nX-Outro: 1"));
    ASSERT_EQ(s.pedidos().size(), 1u);
    // The line break is dropped and the rest stays in one header value, so the request still goes
    // out with the altered token.
    EXPECT_EQ(s.pedidos().back().token, "tkX-Outro: 1");
}

// Gives each test its own temporary folder and its own server, so saved pictures and request
// counts start from zero. The imgProdutos folder is not created here.
class FotoGTINTeste : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ProdutosWebFalso s;
    TConfigFotos Config(qint64 cap = 5 * 1024 * 1024)
    {
        return {dir.filePath(QStringLiteral("imgProdutos")), s.urlSite(), s.urlProxy(), Limites(cap)};
    }
};

TEST_F(FotoGTINTeste, DownloadProxyAndLocalFolder)
{
    const std::string jpeg = ProdutosWebFalso::imagem("JPEG");
    s.programarImagem("ok.jpg", Img(jpeg));
    s.programarImagem("negado.jpg", Img("proibido", 403));
    const std::string semEsquema = s.urlImagem("negado.jpg").mid(8).toStdString();
    s.programarProxy(semEsquema, Img(ProdutosWebFalso::imagem("PNG")));
    TFotoGTIN f(Config());

    const QByteArray a = f.Baixar(s.urlImagem("ok.jpg"), QStringLiteral("789100"));
    // A JPEG from the site comes back byte for byte, without being encoded again.
    EXPECT_EQ(a.toStdString(), jpeg);
    auto p = s.pedidos().back();
    // The picture request carries the product's page on the site as referer, built from the
    // barcode given to Baixar.
    EXPECT_EQ(p.referer, (s.urlSite() + "/produtos/789100").toStdString());
    EXPECT_EQ(p.agente, TFotoGTIN::kAgenteNavegador);

    // A 403 goes through the proxy, which answers a PNG: it comes back as JPEG.
    const QByteArray b = f.Baixar(s.urlImagem("negado.jpg"), QStringLiteral("789200"));
    EXPECT_TRUE(EhJpeg(b));
    p = s.pedidos().back();
    EXPECT_EQ(p.path, "/proxy");
    EXPECT_EQ(p.query["url"], semEsquema);
    EXPECT_EQ(p.query["w"], "500");
    EXPECT_EQ(p.query["output"], "jpg");
    EXPECT_EQ(p.agente, "Mozilla/5.0");

    // Kept in the folder, the second look-up of the same code makes no request.
    ASSERT_TRUE(f.Guardar(QStringLiteral("789100"), a));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("imgProdutos/789100.jpg"))));
    // Counted after the save and before the repeated look-up, so an equal count afterwards shows
    // the picture came from the folder.
    const size_t antes = s.pedidos().size();
    EXPECT_EQ(f.Baixar(s.urlImagem("ok.jpg"), QStringLiteral("789100")), a);
    EXPECT_EQ(s.pedidos().size(), antes);
    // A name that is not only digits is never a file.
    EXPECT_TRUE(f.Arquivo(QStringLiteral("../../x")).isEmpty());
    EXPECT_FALSE(f.Guardar(QStringLiteral("../1"), a));
}

TEST_F(FotoGTINTeste, WhatIsNotTaken)
{
    // Served as image/jpeg, yet the body is HTML: the refusal has to come from the bytes, since
    // the header looks right.
    s.programarImagem("texto.jpg", Img("<html>nada</html>"));
    s.programarImagem("grande.jpg", Img(ProdutosWebFalso::imagem("PNG", 900, 900)));
    s.programarImagem("desvio.jpg", R{302, "", "text/plain", "ftp://127.0.0.1/x.jpg"});
    s.programarImagem("vazio.jpg", Img(""));
    TFotoGTIN f(Config(2048));
    EXPECT_TRUE(f.Baixar(s.urlImagem("texto.jpg"), QStringLiteral("1")).isEmpty());  // no picture
    EXPECT_TRUE(f.Baixar(s.urlImagem("grande.jpg"), QStringLiteral("2")).isEmpty()); // above the cap
    EXPECT_TRUE(f.Baixar(s.urlImagem("desvio.jpg"), QStringLiteral("3")).isEmpty()); // redirect to ftp
    // The next two addresses are refused by their scheme before any request, unlike the ftp
    // redirect above, which is found out after the first answer.
    const size_t antes = s.pedidos().size();
    EXPECT_TRUE(f.Baixar(QStringLiteral("file:///etc/passwd"), QStringLiteral("4")).isEmpty());
    EXPECT_TRUE(f.Baixar(QStringLiteral("ftp://127.0.0.1/a.jpg"), QStringLiteral("5")).isEmpty());
    EXPECT_EQ(s.pedidos().size(), antes);
    // An empty body goes to the proxy (which knows nothing here).
    EXPECT_TRUE(f.Baixar(s.urlImagem("vazio.jpg"), QStringLiteral("6")).isEmpty());
    EXPECT_EQ(s.pedidos().back().path, "/proxy");
    // entryList is also empty for a folder that does not exist, so this holds whether or not the
    // folder was created.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("imgProdutos"))).entryList(QDir::Files).isEmpty());
}

// Fixture for the picture search, with a fresh folder and server per test. Pagina builds the
// results page and Arquivos lists what was left on disk.
class DTImagemTeste : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ProdutosWebFalso s;
    QString Pasta() const { return dir.filePath(QStringLiteral("imgProdutos")); }
    TConfigDTImagem Config(qint64 cap = 5 * 1024 * 1024)
    {
        return {s.urlImagemCosmos(), s.urlPesquisa(), Pasta(), Limites(cap)};
    }
    // Builds a results page with untidy markup: an upper-case tag, an unquoted attribute, and
    // blanks inside the src quotes. The parser has to accept the tag and trim the address, or no
    // picture is found.
    static R Pagina(const QStringList& srcs)
    {
        std::string html = "<html><head><title>x</title></head><body><div>";
        for (const QString& src : srcs) html += "<p><IMG class=a src=\" " + src.toStdString() + " \"></p>";
        return R{200, html + "</div></body></html>", "text/html; charset=ISO-8859-1", {}};
    }
    // Walks the whole temporary folder, not just the pictures folder, so a file saved elsewhere
    // under it shows up too. Paths are relative to the temporary folder, as in imgProdutos/55.jpg.
    QStringList Arquivos() const
    {
        QStringList l;
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) l << QDir(dir.path()).relativeFilePath(it.next());
        return l;
    }
};

// Stands in for the user's choice: it keeps the list it was offered and returns the address set
// beforehand. An empty escolha, the initial state, acts as a window closed without choosing.
struct SeletorFixo : ISeletorImagens
{
    QString escolha;
    QList<QPair<int, QString>> recebidas;
    QString Escolher(const QList<QPair<int, QString>>& imagens) override
    {
        recebidas = imagens;
        return escolha;
    }
};

TEST_F(DTImagemTeste, ImageServiceFirstElseTheSearchPage)
{
    s.programarImagemCosmos("789100", Img(ProdutosWebFalso::imagem("JPEG")));
    TDTImagem t(Config());
    t.CaminhoDaImagem = Pasta();
    t.Buscar(QStringLiteral("789100"), QStringLiteral("CAFE"), QString());
    EXPECT_TRUE(t.Encontrou());
    EXPECT_EQ(t.CaminhoDaImagem, QDir(Pasta()).filePath("789100.jpg"));
    EXPECT_FALSE(t.Imagem.isNull());
    EXPECT_FALSE(t.ImgBase64.isEmpty());
    EXPECT_GT(t.TamanhoKB, 0);
    // The image service answered, so the search page must not be asked.
    EXPECT_EQ(s.contar("/busca"), 0u);

    // "404" in a short answer is not found: the search follows; its second picture (a PNG
    // served under a ".jpg" address) is saved as JPEG with its base64.
    s.programarImagemCosmos("789200", R{200, "404", "text/plain", {}});
    // Of the three addresses on the page, b.jpg alone has a picture programmed, so success shows
    // that the second one was taken.
    s.programarImagem("b.jpg", Img(ProdutosWebFalso::imagem("PNG", 20, 10)));
    s.programarPesquisa(Pagina({s.urlImagem("a.jpg"), s.urlImagem("b.jpg"), s.urlImagem("c.jpg")}));
    TDTImagem w(Config());
    w.Buscar(QStringLiteral("789200"), QStringLiteral("CAFE EM PO"), QStringLiteral("789200"));
    ASSERT_TRUE(w.Encontrou());
    QFile f(w.CaminhoDaImagem);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(EhJpeg(f.readAll()));
    EXPECT_EQ(w.Imagem.size(), QSize(20, 10));
    EXPECT_FALSE(w.ImgBase64.isEmpty());
    const auto pedidos = s.pedidos();
    // Without this flag the loop would pass even if no search request had been made.
    bool pesquisou = false;
    for (const auto& p : pedidos)
        if (p.path == "/busca/search") {
            pesquisou = true;
            EXPECT_EQ(p.query.at("q"), "789200 + CAFE EM PO");
            EXPECT_EQ(p.query.at("tbm"), "isch");
        }
    EXPECT_TRUE(pesquisou);
    // The text is "1 + A&B" before encoding: blanks become +, the plus sign %2B and the ampersand
    // %26.
    EXPECT_EQ(TDTImagem::ConsultaPesquisa(QStringLiteral("1"), QStringLiteral("A&B")), "1+%2B+A%26B");
}

// Runs pages whose second picture is absent, has a scheme other than the web's, is not a picture
// or is above the cap. Whatever the reason, nothing may be found, no base64 kept and no file left
// behind.
TEST_F(DTImagemTeste, NothingSavedWhenNothingFits)
{
    struct Caso
    {
        const char* nome;
        QStringList srcs;
        qint64 cap;
    };
    s.programarImagem("b.jpg", Img(ProdutosWebFalso::imagem("PNG", 400, 400)));
    s.programarImagem("texto.jpg", Img("nada de imagem"));
    const QString b = s.urlImagem("b.jpg");
    const std::vector<Caso> casos = {
        {"uma imagem so", {b}, 5 << 20},
        {"file", {b, QStringLiteral("file:///etc/hostname")}, 5 << 20},
        {"ftp", {b, QStringLiteral("ftp://127.0.0.1/b.jpg")}, 5 << 20},
        {"inline", {b, QStringLiteral("data:image/jpeg;base64,/9j/4AAQ")}, 5 << 20},
        {"nao imagem", {b, s.urlImagem("texto.jpg")}, 5 << 20},
        {"acima do limite", {b, b}, 1024},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        s.programarPesquisa(Pagina(c.srcs));
        const size_t antes = s.contar("/img");
        TDTImagem t(Config(c.cap));
        // Skips the image service, so the search page alone decides the result.
        t.ConsultarNaCosmos = false;
        try {
            t.Buscar(QStringLiteral("123"), QStringLiteral("X"), QString());
        } catch (const EFiscException& e) {
            // An exception is accepted in the over-the-cap case alone; in another case this
            // comparison fails and prints the message.
            EXPECT_EQ(QString::fromLatin1(c.nome), "acima do limite") << e.Message().toStdString();
        }
        EXPECT_FALSE(t.Encontrou());
        EXPECT_TRUE(t.ImgBase64.isEmpty());
        EXPECT_TRUE(Arquivos().isEmpty()) << Arquivos().join(',').toStdString();
        // One download is expected where the second address is a web one, since its content or
        // size has to be seen first. The other cases must be dropped by the address alone, with 0
        // requests.
        const size_t esperados = QString::fromLatin1(c.nome) == "nao imagem" || QString::fromLatin1(c.nome) ==
                                 "acima do limite" ? 1 : 0;
        EXPECT_EQ(s.contar("/img") - antes, esperados);
    }
}

TEST_F(DTImagemTeste, TheNameIsDigitsInsideThePicturesFolder)
{
    s.programarImagemCosmos("55", Img(ProdutosWebFalso::imagem("JPEG")));
    // A picture is programmed for the encoded path as well, so a request made with that name could
    // be answered.
    s.programarImagemCosmos("..%2F..%2Fx", Img(ProdutosWebFalso::imagem("JPEG")));
    TDTImagem t(Config());
    // Both the folder and the third argument point outside the pictures folder. The result must
    // still land in Pasta(), named after the barcode 55.
    t.CaminhoDaImagem = dir.filePath(QStringLiteral("imgProdutos/../../fora"));
    t.Buscar(QStringLiteral("55"), QString(), QStringLiteral("../../x"));
    EXPECT_TRUE(t.Encontrou());
    EXPECT_EQ(t.CaminhoDaImagem, QDir(Pasta()).filePath("55.jpg"));
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("imgProdutos/55.jpg")});

    // A new object, so Encontrou cannot carry over from the search before. Here neither the
    // barcode nor the third argument is made of digits, which leaves no name to save under.
    TDTImagem u(Config());
    u.Buscar(QStringLiteral("../../x"), QString(), QStringLiteral("../../x"));
    EXPECT_FALSE(u.Encontrou());
    EXPECT_EQ(Arquivos(), QStringList{QStringLiteral("imgProdutos/55.jpg")});
    // The one request is the earlier look-up of 55.
    EXPECT_EQ(s.pedidos().size(), 1u); // nothing searched without a safe name
}

TEST_F(DTImagemTeste, SelectorChoosesAmongTheWebAddresses)
{
    s.programarImagem("c.jpg", Img(ProdutosWebFalso::imagem("JPEG", 30, 30)));
    s.programarPesquisa(Pagina({QStringLiteral("data:image/gif;base64,R0lG"), s.urlImagem("b.jpg"),
                                s.urlImagem("c.jpg")}));
    SeletorFixo sel;
    TDTImagem t(Config());
    t.ConsultarNaCosmos = false;
    t.HabilitaSeletor = true;
    t.Seletor = &sel;
    t.Buscar(QStringLiteral("77"), QStringLiteral("X"), QString());
    EXPECT_FALSE(t.Encontrou()); // closed without a choice: nothing downloaded
    // The page has three pictures, but the inline data: one is not offered, which leaves two.
    ASSERT_EQ(sel.recebidas.size(), 2);
    // The number is the place on the page counted from 1, so b.jpg keeps 2 although it is first in
    // the list.
    EXPECT_EQ(sel.recebidas.at(0).first, 2);
    EXPECT_EQ(s.contar("/img"), 0u);
    // The same object searches again, now with a choice made, so the first search must leave
    // nothing that blocks a second.
    sel.escolha = s.urlImagem("c.jpg");
    t.Buscar(QStringLiteral("77"), QStringLiteral("X"), QString());
    EXPECT_TRUE(t.Encontrou());
    EXPECT_EQ(t.Imagem.size(), QSize(30, 30));
}

TEST(DTImagemBase64, PngInAJpgFileAndMimeLines)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("1.jpg"));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(ProdutosWebFalso::imagem("PNG", 120, 120)));
    f.close();
    double kb = 0;
    const QString b64 = TDTImagem::Base64DoArquivo(arq, &kb);
    ASSERT_FALSE(b64.isEmpty());
    EXPECT_GT(kb, 0);
    // The text is split with CR LF into lines of at most 76 characters, the MIME limit.
    for (const QString& linha : b64.split(QStringLiteral("\r\n"))) EXPECT_LE(linha.size(), 76);
    // fromBase64 skips the line breaks by default. The decoded bytes are still PNG: the file's
    // content is encoded as it is, in spite of the .jpg name.
    EXPECT_TRUE(QByteArray::fromBase64(b64.toLatin1()).startsWith("\x89PNG"));
    QFile t(dir.filePath(QStringLiteral("2.jpg")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("texto");
    t.close();
    EXPECT_TRUE(TDTImagem::Base64DoArquivo(t.fileName()).isEmpty());
    // Addresses come in page order, quoted or not and at different depths; an img with no src is
    // left out.
    EXPECT_EQ(TDTImagem::ImagensDaPagina("<html><body><img src='a'><div><img src=b></div><img></body></html>"),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// Points TCofre at a folder inside the test's own. That setting is static and outlives the
// fixture, so TearDown clears it before the base class cleans up.
class ConfigProdutosWebTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        TCofre::DefinirPasta(pasta.filePath("cofre"));
    }
    void TearDown() override
    {
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }
};

TEST_F(ConfigProdutosWebTeste, SettingsAndTheToken)
{
    // Nothing has been written to CONFIG by this test yet, so these are the defaults. The NCM
    // service has its own, longer time limits.
    TConfigProdutosWeb c = LerConfigProdutosWeb(*dados);
    EXPECT_TRUE(c.urlCosmos.isEmpty());
    EXPECT_EQ(c.limites.conexaoMs, 5000);
    EXPECT_EQ(c.limites.respostaMs, 10000);
    EXPECT_EQ(c.limites.tamanhoMaximo, 5 * 1024 * 1024);
    EXPECT_EQ(c.ncm.conexaoMs, 10000);
    EXPECT_EQ(c.ncm.respostaMs, 30000);
    // Values are set for some columns only. The address is stored with blanks around it and must
    // come back trimmed, while 64 KB becomes 65536 bytes.
    dados->Executa(QStringLiteral("UPDATE OR INSERT INTO CONFIG (CODIGO, URL_COSMOS, TEMPO_CONEXAO_WEB_MS, "
                                  "TEMPO_RESPOSTA_NCM_MS, TAMANHO_MAX_IMAGEM_KB) VALUES (1, ' https://c/api ', 700, "
                                  "900, 64) MATCHING (CODIGO)"));
    dados->Commit();
    c = LerConfigProdutosWeb(*dados);
    EXPECT_EQ(c.urlCosmos, "https://c/api");
    EXPECT_EQ(c.limites.conexaoMs, 700);
    EXPECT_EQ(c.ncm.respostaMs, 900);
    EXPECT_EQ(c.limites.tamanhoMaximo, 64 * 1024);
    EXPECT_TRUE(c.pastaFotos.endsWith(QStringLiteral("imgProdutos")));

    const int empresa = 1;
    struct Caso
    {
        QString guardado, claro;
    };
    // The token column may hold encrypted text, plain text or nothing, and the reader has to cope
    // with each. The loop's c hides the settings of the same name.
    for (const Caso& c : {Caso{TDados::Crypt(QStringLiteral("C"), QStringLiteral("tok-cifrado")), "tok-cifrado"},
                          Caso{QStringLiteral(" tok-claro "), "tok-claro"}, Caso{QString(), QString()}}) {
        dados->Executa(QStringLiteral("UPDATE OR INSERT INTO EMPRESA (CODIGO, TOKEN_COSMOS) VALUES (?, ?) MATCHING "
                                      "(CODIGO)"),
                       {empresa, c.guardado});
        dados->Commit();
        EXPECT_EQ(LerTokenCosmos(*dados, empresa), c.claro);
    }
}
