#pragma once
// The barcode (GTIN) database of the product form: GET <base>/gtins/<gtin>.json with the company's
// token in "X-Cosmos-Token" (TLS 1.2, redirects followed, the time-outs of the settings). The token
// travels in that header only: no message, log line or error text carries it.
//
// The answer, a JSON object, fills what it has: "description" (first 100 characters), "ncm"."code",
// "cest"."code", "net_weight" in grams (PESO in kilograms: 350 -> 0.350), the first of "avg_price",
// "price", "max_price" (read exactly from the number's text) and the picture link "gtin_picture",
// else "thumbnail" (a link without a scheme that starts with "//" gets "https:").
#include "backoffice/produtos/servicos/ClienteWeb.h"
#include "common/base/Currency.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace produtosweb {

struct TConfigCosmos
{
    QString base; // the API's address (CONFIG.URL_COSMOS); empty: no request
    TLimitesWeb limites;
};

struct TProdutoCosmos
{
    std::optional<QString> descricao, ncm, cest, linkFoto;
    std::optional<Currency> peso, preco;
};

struct TRespostaCosmos
{
    bool ok = false;
    int status = 0;
    QString erro; // the warning for the operator when !ok
    TProdutoCosmos produto;
};

class IConsultaGTIN
{
public:
    virtual ~IConsultaGTIN() = default;
    virtual TRespostaCosmos Consultar(const QString& gtin, const QString& token) = 0;
    virtual void Abortar() = 0;
};

class TConsultaCosmos : public IConsultaGTIN
{
public:
    explicit TConsultaCosmos(TConfigCosmos config, TFabricaClienteWeb fabrica = FabricaClienteCurl());
    TRespostaCosmos Consultar(const QString& gtin, const QString& token) override;
    void Abortar() override;

    // The warning that refuses a look-up before any request, or empty: a barcode that is not only
    // digits, an empty token.
    static QString Recusa(const QString& gtin, const QString& token);
    // The answer's body read into the product's fields (anything but a JSON object: nothing).
    static TProdutoCosmos Interpretar(const QByteArray& corpo);
    // A picture link as the product takes it ("//host/x" -> "https://host/x").
    static QString AjustarLink(const QString& link);

private:
    TConfigCosmos m_config;
    TSessaoWeb m_sessao;
};

} // namespace produtosweb
