#include "backoffice/empresa/ConsultasWeb.h"

#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/rede/FiscHttpCurl.h"

#include <QUrl>
#include <nlohmann/json.hpp>

namespace empresa {

namespace {

const QString kModulo = QStringLiteral("Empresa");

// Only https addresses are asked; the document goes as one path segment of digits and letters.
QByteArray Perguntar(const QString& base, const QString& documento, const QStringList& raizes, int* status)
{
    const QUrl url(base.trimmed());
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        throw EFiscException(QStringLiteral("Endereço do serviço de consulta inválido: use um endereço https."));
    QString caminho = base.trimmed();
    while (caminho.endsWith(QLatin1Char('/'))) caminho.chop(1);
    fisc::HttpCurlConfig cfg;
    cfg.timeOutMs = 15000;
    cfg.raizesAdicionais = raizes;
    cfg.tamanhoMaximoResposta = 1 << 20;
    cfg.userAgent = QStringLiteral("Zorovezida");
    fisc::HttpCurlRequisicao req;
    req.url = caminho + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(documento));
    req.headers << QStringLiteral("Accept: application/json");
    fisc::HttpCurl http;
    const fisc::HttpCurlResposta r = http.executar(cfg, req);
    if (!r.ok) throw EFiscException(QStringLiteral("Falha na consulta: ") + r.erroDescricao);
    if (status) *status = r.status;
    return r.body;
}

QString Texto(const nlohmann::json& j, const char* chave)
{
    const auto it = j.find(chave);
    if (it == j.end() || it->is_null()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer()) return QString::number(it->get<long long>());
    if (it->is_number()) return QString::number(it->get<double>());
    if (it->is_boolean()) return it->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    throw EFiscException(QStringLiteral("Campo \"%1\" da resposta não pôde ser lido.").arg(QString::fromLatin1(chave)));
}

// A key the CNPJ service always sends: missing is an error of the answer.
QString Exigido(const nlohmann::json& j, const char* chave)
{
    if (!j.contains(chave))
        throw EFiscException(QStringLiteral("Campo \"%1\" ausente na resposta.").arg(QString::fromLatin1(chave)));
    return Texto(j, chave);
}

QString SoDigitosELetras(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isLetterOrNumber() && c.unicode() < 128) r += c.toUpper();
    return r;
}

} // namespace

QString EnderecoConsultaCep(TDados& dados)
{
    QString url;
    try {
        url = dados.Valor(QStringLiteral("SELECT FIRST 1 URL_CONSULTA_CEP FROM CONFIG")).toString().trimmed();
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("endereco da consulta de CEP"), QString::fromUtf8(e.what()));
    }
    return url.isEmpty() ? QStringLiteral("https://viacep.com.br/ws") : url;
}

QString EnderecoConsultaCnpj(TDados& dados)
{
    QString url;
    try {
        url = dados.Valor(QStringLiteral("SELECT FIRST 1 URL_CONSULTA_CNPJ FROM CONFIG")).toString().trimmed();
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("endereco da consulta de CNPJ"), QString::fromUtf8(e.what()));
    }
    return url.isEmpty() ? QStringLiteral("https://brasilapi.com.br/api/cnpj/v1") : url;
}

std::unique_ptr<IConsultaCep> IConsultaCep::Padrao()
{
    return std::make_unique<TConsultaCepWeb>(QString());
}

std::unique_ptr<IConsultaCnpj> IConsultaCnpj::Padrao()
{
    return std::make_unique<TConsultaCnpjWeb>(QString());
}

TConsultaCepWeb::TConsultaCepWeb(QString base, QStringList raizes)
    : m_base(std::move(base)), m_raizes(std::move(raizes))
{}

std::vector<TEnderecoCep> TConsultaCepWeb::BuscarPorCEP(const QString& cep)
{
    const QString digitos = SoDigitosELetras(cep);
    if (digitos.size() != 8) return {};
    QString base = m_base;
    if (base.isEmpty() && Dados) base = EnderecoConsultaCep(*Dados);
    int status = 0;
    // The postcode service answers under ".../<cep>/json".
    const QByteArray corpo = Perguntar(base, digitos + QStringLiteral("/json"), m_raizes, &status);
    if (status == 400 || status == 404) return {};
    if (status != 200) throw EFiscException(QStringLiteral("O serviço de CEP respondeu %1.").arg(status));
    const nlohmann::json j = nlohmann::json::parse(corpo.constData(), corpo.constData() + corpo.size(), nullptr, false);
    if (!j.is_object()) throw EFiscException(QStringLiteral("Resposta do serviço de CEP inválida."));
    if (j.contains("erro")) return {};
    TEnderecoCep e;
    e.logradouro = Texto(j, "logradouro");
    e.complemento = Texto(j, "complemento");
    e.bairro = Texto(j, "bairro");
    e.cidade = Texto(j, "localidade");
    e.ibge = Texto(j, "ibge");
    e.uf = Texto(j, "uf");
    if (e.logradouro.isEmpty() && e.cidade.isEmpty()) return {};
    return {e};
}

TConsultaCnpjWeb::TConsultaCnpjWeb(QString base, QStringList raizes)
    : m_base(std::move(base)), m_raizes(std::move(raizes))
{}

TPessoaCnpj TConsultaCnpjWeb::BuscaCNPJ(const QString& cnpj)
{
    QString base = m_base;
    if (base.isEmpty() && Dados) base = EnderecoConsultaCnpj(*Dados);
    int status = 0;
    const QByteArray corpo = Perguntar(base, SoDigitosELetras(cnpj), m_raizes, &status);
    if (corpo.trimmed().isEmpty()) throw EFiscException(QStringLiteral("A resposta da API está vazia."));
    const nlohmann::json j = nlohmann::json::parse(corpo.constData(), corpo.constData() + corpo.size(), nullptr, false);
    if (!j.is_object())
        throw EFiscException(QStringLiteral("Não foi possível parsear o JSON de resposta ou o objeto raiz é nulo."));
    if (status != 200) {
        const QString msg = Texto(j, "message");
        throw EFiscException(msg.isEmpty() ? QStringLiteral("O serviço de CNPJ respondeu %1.").arg(status) : msg);
    }
    TPessoaCnpj p;
    p.razao = Exigido(j, "razao_social");
    p.fantasia = Exigido(j, "nome_fantasia");
    p.logradouro = (Exigido(j, "descricao_tipo_de_logradouro") + QLatin1Char(' ') + Exigido(j, "logradouro")).trimmed();
    p.numero = Exigido(j, "numero");
    p.bairro = Exigido(j, "bairro");
    p.municipio = Exigido(j, "municipio");
    p.uf = Exigido(j, "uf");
    p.cep = Exigido(j, "cep");
    p.email = Texto(j, "email");
    p.complemento = Texto(j, "complemento");
    p.situacao = Texto(j, "descricao_situacao_cadastral");
    p.tipo = Texto(j, "descricao_identificador_matriz_filial");
    p.porte = Texto(j, "porte");
    p.telefone = Texto(j, "ddd_telefone_1");
    p.cnae = Texto(j, "cnae_fiscal");
    p.ibge = Texto(j, "codigo_municipio_ibge");
    const auto qsa = j.find("qsa");
    if (qsa != j.end() && qsa->is_array()) {
        QStringList socios;
        for (const auto& s : *qsa)
            if (s.is_object()) socios << Texto(s, "nome_socio");
        p.socioAdministrador = socios.join(QStringLiteral(", "));
    }
    return p;
}

} // namespace empresa
