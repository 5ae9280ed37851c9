#include "backoffice/produtos/servicos/ConsultaCosmos.h"

#include <nlohmann/json.hpp>

namespace produtosweb {

namespace {

using json = nlohmann::json;

std::optional<QString> texto(const json& o, const char* membro)
{
    const auto it = o.find(membro);
    if (it == o.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<QString> codigo(const json& o, const char* membro)
{
    const auto it = o.find(membro);
    if (it == o.end() || !it->is_object()) return std::nullopt;
    return texto(*it, "code");
}

// A JSON number as an exact decimal: the shortest text that reads back as the parsed value is the
// text the answer carried for any price or weight.
std::optional<Currency> numero(const json& o, const char* membro)
{
    const auto it = o.find(membro);
    if (it == o.end() || !it->is_number()) return std::nullopt;
    try {
        return Currency::parse(QString::fromStdString(it->dump()));
    } catch (const std::exception&) {
        return std::nullopt; // beyond the decimal's range: skipped like a member of another type
    }
}

} // namespace

TConsultaCosmos::TConsultaCosmos(TConfigCosmos config, TFabricaClienteWeb fabrica)
    : m_config(std::move(config)), m_sessao(std::move(fabrica))
{}

QString TConsultaCosmos::Recusa(const QString& gtin, const QString& token)
{
    const QString g = gtin.trimmed();
    for (const QChar c : g)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("Digite um código de barras válido (somente números).");
    if (token.trimmed().isEmpty()) return QStringLiteral("Token da Cosmos não configurado.");
    return {};
}

QString TConsultaCosmos::AjustarLink(const QString& link)
{
    QString l = link.trimmed();
    if (!l.contains(QLatin1String("http")) && l.startsWith(QLatin1String("//"))) l.prepend(QStringLiteral("https:"));
    return l;
}

TProdutoCosmos TConsultaCosmos::Interpretar(const QByteArray& corpo)
{
    TProdutoCosmos p;
    const json j = json::parse(corpo.constData(), corpo.constData() + corpo.size(), nullptr, false);
    if (!j.is_object()) return p;
    if (auto d = texto(j, "description")) p.descricao = d->left(100);
    p.ncm = codigo(j, "ncm");
    p.cest = codigo(j, "cest");
    if (auto peso = numero(j, "net_weight"))
    {
        // grams -> kilograms, half away from zero at the fourth place, then the column's three
        const int64_t q = peso->raw() / 1000, resto = peso->raw() % 1000;
        p.peso = Currency::fromRaw(q + (resto >= 500 ? 1 : resto <= -500 ? -1 : 0)).roundTo(3);
    }
    for (const char* m : {"avg_price", "price", "max_price"})
        if (auto v = numero(j, m)) {
            p.preco = *v;
            break;
        }
    std::optional<QString> link = texto(j, "gtin_picture");
    if (!link || link->trimmed().isEmpty()) link = texto(j, "thumbnail");
    if (link && !link->trimmed().isEmpty()) p.linkFoto = AjustarLink(*link);
    return p;
}

void TConsultaCosmos::Abortar()
{
    m_sessao.Abortar();
}

TRespostaCosmos TConsultaCosmos::Consultar(const QString& gtinInformado, const QString& tokenInformado)
{
    TRespostaCosmos r;
    const QString gtin = gtinInformado.trimmed();
    // Header values cannot carry line breaks or other control characters.
    QString token;
    for (const QChar c : tokenInformado.trimmed())
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f) token += c;
    r.erro = Recusa(gtin, token);
    if (!r.erro.isEmpty()) return r;
    if (m_config.base.trimmed().isEmpty()) {
        r.erro = QStringLiteral("Endereço da Cosmos não configurado (CONFIG.URL_COSMOS).");
        return r;
    }
    TLimitesWeb limites = m_config.limites;
    limites.versaoMin = limites.versaoMax = fisc::VersaoTls::Tls1_2;
    TPedidoWeb p;
    p.url = Juntar(m_config.base, QStringLiteral("gtins/") + Codificar(gtin) + QStringLiteral(".json"));
    p.userAgent = QStringLiteral("Cosmos-API-Request");
    p.tipoConteudo = QStringLiteral("application/json;charset=UTF-8");
    p.cabecalhos = {QStringLiteral("X-Cosmos-Token: ") + token, QStringLiteral("Accept: application/json")};
    p.cabecalhosSoNaOrigem = true; // the token never follows a redirect to another server
    const TRespostaWeb w = m_sessao.Get(p, limites);
    r.status = w.status;
    if (!w.ok) {
        r.erro = QStringLiteral("Erro de conexão: ") + w.erro;
        return r;
    }
    if (w.status == 404) {
        r.erro = QStringLiteral("Produto não encontrado na Cosmos.");
        return r;
    }
    if (w.status == 401) {
        r.erro = QStringLiteral("Erro 401: Token inválido.");
        return r;
    }
    if (w.status < 200 || w.status >= 300) {
        QString detalhe = QString::fromUtf8(w.corpo).trimmed().left(200);
        if (detalhe.isEmpty()) detalhe = w.razao;
        // An echo of the token by the server is not shown.
        if (!token.isEmpty()) detalhe.replace(token, QStringLiteral("***"));
        r.erro = QStringLiteral("Erro na API (%1): %2").arg(w.status).arg(detalhe);
        return r;
    }
    r.ok = true;
    r.produto = Interpretar(w.corpo);
    return r;
}

} // namespace produtosweb
