#include "backoffice/produtos/servicos/ClienteWeb.h"

#include "common/rede/FiscHttpCurl.h"

namespace produtosweb {

QString TRespostaWeb::Cabecalho(const QString& nome) const
{
    for (const QString& h : cabecalhos) {
        const int p = h.indexOf(QLatin1Char(':'));
        if (p > 0 && h.left(p).trimmed().compare(nome, Qt::CaseInsensitive) == 0) return h.mid(p + 1).trimmed();
    }
    return {};
}

TFabricaClienteWeb FabricaClienteCurl()
{
    return [](const TLimitesWeb& l) { return std::make_shared<TClienteWebCurl>(l); };
}

TRespostaWeb TSessaoWeb::Get(const TPedidoWeb& pedido, const TLimitesWeb& limites)
{
    std::shared_ptr<IClienteWeb> c;
    {
        std::lock_guard lk(m_mutex);
        if (m_abortado) {
            TRespostaWeb r;
            r.erro = QStringLiteral("Requisição abortada");
            return r;
        }
        m_cliente = c = m_fabrica(limites);
    }
    return c->Get(pedido);
}

void TSessaoWeb::Abortar()
{
    std::lock_guard lk(m_mutex);
    m_abortado = true;
    if (m_cliente) m_cliente->Abortar();
}

bool TSessaoWeb::Abortada() const
{
    std::lock_guard lk(m_mutex);
    return m_abortado;
}

bool UrlWebPermitida(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString s = url.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https");
}

QString Codificar(const QString& valor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

QString Juntar(const QString& base, const QString& caminho)
{
    QString b = base.trimmed();
    while (b.endsWith(QLatin1Char('/'))) b.chop(1);
    return b + QLatin1Char('/') + caminho;
}

TClienteWebCurl::TClienteWebCurl(TLimitesWeb limites)
    : m_limites(std::move(limites)), m_http(std::make_unique<fisc::HttpCurl>())
{}

TClienteWebCurl::~TClienteWebCurl() = default;

void TClienteWebCurl::Abortar()
{
    m_abortado = true;
    m_http->abortar();
}

TRespostaWeb TClienteWebCurl::Get(const TPedidoWeb& pedido)
{
    TRespostaWeb r;
    QUrl url(pedido.url.trimmed(), QUrl::StrictMode);
    fisc::HttpCurlConfig cfg;
    cfg.userAgent = pedido.userAgent;
    cfg.conexaoMs = m_limites.conexaoMs;
    cfg.timeOutMs = m_limites.conexaoMs > 0 && m_limites.respostaMs > 0 ? m_limites.conexaoMs + m_limites.respostaMs
                                                                        : 0;
    cfg.versaoMin = m_limites.versaoMin;
    cfg.versaoMax = m_limites.versaoMax;
    cfg.raizesAdicionais = m_limites.raizes;
    cfg.tamanhoMaximoResposta = m_limites.tamanhoMaximo;
    const QUrl origem = url;
    const auto mesmaOrigem = [&origem](const QUrl& u) {
        return u.scheme().compare(origem.scheme(), Qt::CaseInsensitive) == 0 &&
               u.host().compare(origem.host(), Qt::CaseInsensitive) == 0 &&
               u.port(u.scheme().toLower() == QLatin1String("https") ? 443 : 80) ==
                   origem.port(origem.scheme().toLower() == QLatin1String("https") ? 443 : 80);
    };
    for (int salto = 0;; ++salto) {
        if (!UrlWebPermitida(url)) {
            r = {};
            r.erro = QStringLiteral("Endereço recusado (somente http e https)");
            return r;
        }
        if (m_abortado) {
            r = {};
            r.erro = QStringLiteral("Requisição abortada");
            return r;
        }
        fisc::HttpCurlRequisicao req;
        req.url = url.toString(QUrl::FullyEncoded);
        req.mimeType = pedido.tipoConteudo;
        if (!pedido.cabecalhosSoNaOrigem || mesmaOrigem(url)) req.headers = pedido.cabecalhos;
        const fisc::HttpCurlResposta h = m_http->executar(cfg, req);
        r = {};
        r.ok = h.ok && !m_abortado;
        r.status = h.status;
        r.corpo = h.body;
        r.razao = h.razao;
        r.cabecalhos = h.headers;
        r.urlFinal = req.url;
        if (!r.ok) {
            r.erro = m_abortado ? QStringLiteral("Requisição abortada") : h.erroDescricao;
            r.corpo.clear();
            return r;
        }
        const bool redirecionado = r.status == 301 || r.status == 302 || r.status == 303 || r.status == 307 ||
                                   r.status == 308;
        if (!redirecionado || !pedido.seguirRedirecionamentos) return r;
        const QString destino = r.Cabecalho(QStringLiteral("Location"));
        if (destino.isEmpty()) return r;
        if (salto >= pedido.maxRedirecionamentos) {
            r.ok = false;
            r.erro = QStringLiteral("Redirecionamentos demais");
            r.corpo.clear();
            return r;
        }
        url = url.resolved(QUrl(destino));
    }
}

} // namespace produtosweb
