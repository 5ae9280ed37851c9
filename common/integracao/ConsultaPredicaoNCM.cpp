#include "common/integracao/ConsultaPredicaoNCM.h"

#include "common/base/FiscTexto.h"
#include "common/rede/FiscHttpCurl.h"

#include <QUrl>
#include <nlohmann/json.hpp>

#include <atomic>

namespace integracao {

namespace {

const QString kCaminho = QStringLiteral("/gradio_api/call/PredictNCM");
const QString kSetting = QStringLiteral("CONFIG.URL_PREDICAO_NCM");

QString AgenteDe(TChamadorPredicaoNCM c)
{
    return c == TChamadorPredicaoNCM::Produto ? QStringLiteral("NCM-API-Request") : QStringLiteral("Corvelo");
}

// The failure of one request: the transport's cause, or the HTTP status of a refused request.
QString CausaDe(const fisc::HttpCurlResposta& r)
{
    if (!r.ok) return r.erroDescricao;
    QString s = QStringLiteral("HTTP %1").arg(r.status);
    if (!r.razao.isEmpty()) s += QLatin1Char(' ') + r.razao;
    return s;
}

// The first line that begins with "data:" at or after `de`, without the prefix and its one blank;
// null when none.
QString LinhaData(const QString& fluxo, qsizetype de)
{
    qsizetype i = de;
    while (i < fluxo.size()) {
        qsizetype fim = fluxo.indexOf(QLatin1Char('\n'), i);
        if (fim < 0) fim = fluxo.size();
        QString linha = fluxo.mid(i, fim - i);
        if (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        if (linha.startsWith(QLatin1String("data:"))) {
            linha.remove(0, 5);
            return linha.trimmed();
        }
        i = fim + 1;
    }
    return QString();
}

} // namespace

struct TConsultaPredicaoNCM::Dados
{
    TConfigPredicaoNCM cfg;
    TChamadorPredicaoNCM chamador;
    fisc::HttpCurl http;
    std::atomic<bool> abortado{false};
};

TConsultaPredicaoNCM::TConsultaPredicaoNCM(TConfigPredicaoNCM config, TChamadorPredicaoNCM chamador)
    : d(std::make_unique<Dados>())
{
    d->cfg = std::move(config);
    d->chamador = chamador;
}

TConsultaPredicaoNCM::~TConsultaPredicaoNCM() = default;

void TConsultaPredicaoNCM::Abortar()
{
    d->abortado = true;
    d->http.abortar();
}

bool TConsultaPredicaoNCM::NCMValido(const QString& ncm)
{
    if (ncm.size() != 8) return false;
    for (QChar c : ncm)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString TConsultaPredicaoNCM::NormalizarTexto(const QString& texto)
{
    return FiscTexto::RetirarAcentos(texto.trimmed());
}

QString TConsultaPredicaoNCM::Mensagem(TFalhaPredicaoNCM falha, TChamadorPredicaoNCM chamador, const QString& detalhe)
{
    using F = TFalhaPredicaoNCM;
    const bool produto = chamador == TChamadorPredicaoNCM::Produto;
    switch (falha) {
    case F::Nenhuma:
        return {};
    case F::TextoVazio:
        return QStringLiteral("Texto vazio: nada a consultar.");
    case F::SemEndereco:
        return QStringLiteral("Endereço do serviço de predição de NCM não configurado (%1).").arg(kSetting);
    case F::EnderecoInvalido:
        return QStringLiteral("Endereço do serviço de predição de NCM inválido (%1): use um endereço https.")
            .arg(kSetting);
    case F::Post:
        return (produto ? QStringLiteral("Falha no POST API NCM: ") : QStringLiteral("Falha no envio à API de NCM: ")) +
               detalhe;
    case F::JsonInvalido:
        if (!produto) return QStringLiteral("JSON inválido retornado pela API.");
        [[fallthrough]];
    case F::SemEventId:
        if (!produto) return QStringLiteral("API não retornou Event ID.");
        return QStringLiteral("API NCM nao retornou event_id (resposta truncada: ") + detalhe.left(200) +
               QStringLiteral(")");
    case F::Get:
        return (produto ? QStringLiteral("Falha no GET event API NCM: ")
                        : QStringLiteral("Falha na leitura do retorno da API de NCM: ")) +
               detalhe;
    case F::SemCompletude:
        return QStringLiteral("API NCM nao retornou evento de completude (timeout ou erro).");
    case F::SemData:
        return produto ? QStringLiteral("API NCM retornou completude sem campo data.")
                       : QStringLiteral("Resposta SSE inválida.");
    case F::RetornoInvalido:
        if (!produto) return QStringLiteral("JSON retorno inválido.");
        break;
    case F::ArrayVazio:
        if (!produto) return QStringLiteral("Nenhum NCM encontrado.");
        break;
    case F::ObjetoInvalido:
        if (!produto) return QStringLiteral("Objeto NCM inválido.");
        break;
    case F::LabelVazio:
        if (!produto) return QStringLiteral("NCM vazio.");
        break;
    case F::LabelInvalido:
        return (produto ? QStringLiteral("API NCM retornou codigo NCM invalido: ")
                        : QStringLiteral("NCM inválido retornado pela API: ")) +
               detalhe;
    }
    return QStringLiteral("API NCM retornou resposta sem codigo NCM utilizavel.");
}

TRespostaPredicaoNCM TConsultaPredicaoNCM::Consultar(const QString& texto)
{
    TRespostaPredicaoNCM r;
    auto falhar = [&](TFalhaPredicaoNCM f, const QString& detalhe = {}) {
        r.ok = false;
        r.ncm.clear();
        r.falha = f;
        r.erro = Mensagem(f, d->chamador, detalhe);
        return r;
    };
    if (texto.trimmed().isEmpty()) return falhar(TFalhaPredicaoNCM::TextoVazio);

    QString base = d->cfg.base.trimmed();
    if (base.isEmpty()) return falhar(TFalhaPredicaoNCM::SemEndereco);
    const QUrl url(base);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || !url.query().isEmpty() || !url.fragment().isEmpty())
        return falhar(TFalhaPredicaoNCM::EnderecoInvalido);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);

    fisc::HttpCurlConfig cfg;
    cfg.userAgent = AgenteDe(d->chamador);
    cfg.conexaoMs = d->cfg.conexaoMs;
    cfg.timeOutMs = d->cfg.conexaoMs + d->cfg.respostaMs;
    cfg.raizesAdicionais = d->cfg.raizes;
    cfg.tamanhoMaximoResposta = d->cfg.tamanhoMaximo;

    // 1. The prediction is asked for.
    fisc::HttpCurlRequisicao post;
    post.method = QStringLiteral("POST");
    post.url = base + kCaminho;
    post.mimeType = QStringLiteral("application/json");
    post.headers << QStringLiteral("Accept: application/json");
    const nlohmann::json corpo = {{"data", nlohmann::json::array({texto.toStdString()})}};
    post.body = QByteArray::fromStdString(corpo.dump(-1, ' ', true));
    if (d->abortado) return falhar(TFalhaPredicaoNCM::Post, QStringLiteral("Requisição abortada"));
    const fisc::HttpCurlResposta rp = d->http.executar(cfg, post);
    if (!rp.ok || rp.status >= 400) return falhar(TFalhaPredicaoNCM::Post, CausaDe(rp));

    const QString textoPost = QString::fromUtf8(rp.body);
    const nlohmann::json jp =
        nlohmann::json::parse(rp.body.constData(), rp.body.constData() + rp.body.size(), nullptr, false);
    if (!jp.is_object()) return falhar(TFalhaPredicaoNCM::JsonInvalido, textoPost);
    QString eventId;
    if (const auto it = jp.find("event_id"); it != jp.end() && it->is_string())
        eventId = QString::fromStdString(it->get<std::string>()).trimmed();
    if (eventId.isEmpty()) return falhar(TFalhaPredicaoNCM::SemEventId, textoPost);

    // 2. Its result, as an event stream.
    fisc::HttpCurlRequisicao get;
    get.url = base + kCaminho + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(eventId));
    get.headers << QStringLiteral("Accept: text/event-stream");
    if (d->abortado) return falhar(TFalhaPredicaoNCM::Get, QStringLiteral("Requisição abortada"));
    const fisc::HttpCurlResposta rg = d->http.executar(cfg, get);
    if (!rg.ok || rg.status >= 400) return falhar(TFalhaPredicaoNCM::Get, CausaDe(rg));

    const QString fluxo = QString::fromUtf8(rg.body);
    qsizetype de = 0;
    if (d->chamador == TChamadorPredicaoNCM::Produto) {
        de = fluxo.indexOf(QLatin1String("event: complete"));
        if (de < 0) return falhar(TFalhaPredicaoNCM::SemCompletude);
    }
    const QString dados = LinhaData(fluxo, de);
    if (dados.isNull()) return falhar(TFalhaPredicaoNCM::SemData);

    const QByteArray bytes = dados.toUtf8();
    const nlohmann::json jd =
        nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!jd.is_array()) return falhar(TFalhaPredicaoNCM::RetornoInvalido);
    if (jd.empty()) return falhar(TFalhaPredicaoNCM::ArrayVazio);
    if (!jd.front().is_object()) return falhar(TFalhaPredicaoNCM::ObjetoInvalido);
    if (const auto it = jd.front().find("label"); it != jd.front().end() && it->is_string())
        r.label = QString::fromStdString(it->get<std::string>()).trimmed();
    if (r.label.isEmpty()) return falhar(TFalhaPredicaoNCM::LabelVazio);
    if (!NCMValido(r.label)) return falhar(TFalhaPredicaoNCM::LabelInvalido, r.label);

    r.ok = true;
    r.ncm = r.label;
    r.falha = TFalhaPredicaoNCM::Nenhuma;
    return r;
}

} // namespace integracao
