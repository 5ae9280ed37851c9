#pragma once
// The outside services of the product form's web look-ups as the tests (and the training sandbox)
// meet them, on one HTTPS server on 127.0.0.1 (TestPki's server certificate):
//   GET /api/gtins/<gtin>.json       the barcode database (answers programmed by GTIN; 404 else)
//   GET /site/produtos/<gtin>        its public product page (a short HTML page)
//   GET /img/<nome>                  pictures (programmed by name; 404 else)
//   GET /proxy?url=...               the image-resizing proxy: the picture programmed for the
//                                    `url` value, else 404
//   GET /cosmosimg/products/<code>   the database's image service (programmed by code; 404 else)
//   GET /busca/search?q=..&tbm=isch  the web image search (the programmed page)
// Every request is recorded with its query. Any request may be held until liberar() (travar).
#include "simulacao/TestHttpsServer.h"

#include <QString>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class ProdutosWebFalso
{
public:
    struct Resposta
    {
        int status = 200;
        std::string corpo;
        std::string tipo = "application/json";
        std::string location; // with a 3xx status
    };
    struct Pedido
    {
        std::string path;
        std::map<std::string, std::string> query;
        std::string token; // X-Cosmos-Token
        std::string agente, referer;
    };

    // On `porta` (0: a free one).
    explicit ProdutosWebFalso(int porta = 0);
    ~ProdutosWebFalso();

    void programarGTIN(const std::string& gtin, Resposta r);
    void programarImagem(const std::string& nome, Resposta r);
    void programarProxy(const std::string& url, Resposta r);
    void programarImagemCosmos(const std::string& codigo, Resposta r);
    void programarPesquisa(Resposta r);

    // With a token set, a request of the barcode database with another one is answered 401.
    void exigirToken(const std::string& token);
    // The training catalogue of the sandbox: a few barcodes of products the demo shop does not
    // have yet, with pictures (one only through the proxy), an image-service picture and a search
    // page of three pictures.
    void programarDemonstracao();

    void travar();
    void liberar();

    QString base() const; // "https://127.0.0.1:<port>"
    QString urlCosmos() const { return base() + QStringLiteral("/api"); }
    QString urlSite() const { return base() + QStringLiteral("/site"); }
    QString urlProxy() const { return base() + QStringLiteral("/proxy"); }
    QString urlImagemCosmos() const { return base() + QStringLiteral("/cosmosimg"); }
    QString urlPesquisa() const { return base() + QStringLiteral("/busca"); }
    QString urlImagem(const std::string& nome) const;
    static QString raiz();

    std::vector<Pedido> pedidos() const;
    size_t contar(const std::string& prefixo) const;

    // A small picture (w x h, one colour) in "PNG" or "JPEG".
    static std::string imagem(const char* formato, int w = 8, int h = 8);

private:
    void atender(const httplib::Request& req, httplib::Response& res, const std::map<std::string, Resposta>& mapa,
                 const std::string& chave, bool html404 = false);
    void esperar();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<std::string, Resposta> m_gtins, m_imagens, m_proxy, m_cosmosImg;
    Resposta m_pesquisa;
    std::vector<Pedido> m_pedidos;
    bool m_travado = false;
    std::string m_token;
    TestHttpsServer m_srv; // last: stopped before the members its handlers use go
};

} // namespace testsupport
