#pragma once
// The HTTP(S) client of the product form's web look-ups (barcode database, pictures, image search):
// one GET at a time over fisc::HttpCurl (server certificates always verified, no proxy from the
// environment), behind IClienteWeb so the services can be given another client.
//
// Only http and https addresses with a host are requested, and redirects (followed by the client
// itself, up to `maxRedirecionamentos`) only to such addresses; anything else is a failure without
// a request. Bodies above `tamanhoMaximo` bytes are a failure (nothing kept).
#include "common/rede/CurlHandle.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace fisc {
class HttpCurl;
}

namespace produtosweb {

struct TLimitesWeb
{
    int conexaoMs = 5000;       // the connection
    int respostaMs = 10000;     // the answer once connected
    qint64 tamanhoMaximo = 0;   // bytes of body accepted; <= 0: no limit
    QStringList raizes;         // trusted roots beyond the system bundle
    fisc::VersaoTls versaoMin = fisc::VersaoTls::Padrao;
    fisc::VersaoTls versaoMax = fisc::VersaoTls::Padrao;
};

struct TPedidoWeb
{
    QString url;
    QString userAgent;
    QStringList cabecalhos; // "Name: value"
    QString tipoConteudo;   // Content-Type, when not empty
    bool seguirRedirecionamentos = true;
    int maxRedirecionamentos = 5;
    // The extra headers (a token) go to the first address's origin only: a redirect to another
    // scheme, host or port drops them.
    bool cabecalhosSoNaOrigem = false;
};

struct TRespostaWeb
{
    bool ok = false; // an answer arrived (whatever its status)
    int status = 0;
    QByteArray corpo;
    QString erro; // the cause when !ok
    QString razao;
    QString urlFinal; // the address that answered (after redirects)
    QStringList cabecalhos;
    QString Cabecalho(const QString& nome) const;
};

class IClienteWeb
{
public:
    virtual ~IClienteWeb() = default;
    virtual TRespostaWeb Get(const TPedidoWeb& pedido) = 0;
    // Ends a running Get and every later one at once (any thread).
    virtual void Abortar() = 0;
};

class TClienteWebCurl : public IClienteWeb
{
public:
    explicit TClienteWebCurl(TLimitesWeb limites);
    ~TClienteWebCurl() override;
    TRespostaWeb Get(const TPedidoWeb& pedido) override;
    void Abortar() override;

private:
    TLimitesWeb m_limites;
    std::unique_ptr<fisc::HttpCurl> m_http;
    std::atomic<bool> m_abortado{false};
};

// Makes the client of one request (tests give another).
using TFabricaClienteWeb = std::function<std::shared_ptr<IClienteWeb>(const TLimitesWeb&)>;
TFabricaClienteWeb FabricaClienteCurl();

// The requests of one service, each on a client of its own, all ended at once by Abortar (any
// thread): the running one and every later one, which then fails without a request.
class TSessaoWeb
{
public:
    explicit TSessaoWeb(TFabricaClienteWeb fabrica = FabricaClienteCurl()) : m_fabrica(std::move(fabrica)) {}
    TRespostaWeb Get(const TPedidoWeb& pedido, const TLimitesWeb& limites);
    void Abortar();
    bool Abortada() const;

private:
    TFabricaClienteWeb m_fabrica;
    mutable std::mutex m_mutex;
    std::shared_ptr<IClienteWeb> m_cliente;
    bool m_abortado = false;
};

// True for an absolute http or https address with a host.
bool UrlWebPermitida(const QUrl& url);
// A value for a query or a path segment: every character but the unreserved ones percent-encoded.
QString Codificar(const QString& valor);
// `base` with one trailing slash, then `caminho` (which starts without one).
QString Juntar(const QString& base, const QString& caminho);

} // namespace produtosweb
