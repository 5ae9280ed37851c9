#include "backoffice/empresa/ConsultasWeb.h"

#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/dados/CifraCredenciais.h"
#include "common/dados/Dados.h"
#include "common/rede/FiscHttpCurl.h"

#include <QRegularExpression>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace empresa {

namespace {

const QString kModulo = QStringLiteral("Empresa");

// Only https addresses are asked; the document goes as one path segment of digits and letters.
// `cabecalhos`: extra request lines (an access key travels there and is never logged).
QByteArray Perguntar(const QString& base, const QString& documento, const QStringList& raizes, int* status,
                     const QStringList& cabecalhos = {})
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
    req.headers << cabecalhos;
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

QString ChaveConsultaCep(TDados& dados)
{
    try {
        const QString guardada =
            dados.Valor(QStringLiteral("SELECT FIRST 1 CHAVE_CONSULTA_CEP FROM CONFIG")).toString().trimmed();
        return guardada.isEmpty() ? QString() : TCifraCredenciais::Atual().Decifrar(guardada);
    } catch (const std::exception& e) {
        // The key itself is never written: only that it could not be read.
        TLog::Aviso(kModulo, QStringLiteral("chave da consulta de CEP nao lida"), QString::fromUtf8(e.what()));
    }
    return {};
}

void GravarChaveConsultaCep(TDados& dados, const QString& chave)
{
    const QString t = chave.trimmed();
    const QVariant guardada = t.isEmpty() ? QVariant(QString()) : QVariant(TCifraCredenciais::Atual().Cifrar(t));
    dados.Executa(QStringLiteral("UPDATE CONFIG SET CHAVE_CONSULTA_CEP = ?"), {guardada});
    dados.Commit();
}

std::unique_ptr<IConsultaCep> IConsultaCep::Padrao()
{
    return std::make_unique<TConsultaCepWeb>(QString());
}

std::unique_ptr<IConsultaCnpj> IConsultaCnpj::Padrao()
{
    return std::make_unique<TConsultaCnpjWeb>(QString());
}

TConsultaCepWeb::TConsultaCepWeb(QString base, QStringList raizes, std::optional<QString> chave)
    : m_base(std::move(base)), m_raizes(std::move(raizes)), m_chave(std::move(chave))
{}

std::vector<TEnderecoCep> TConsultaCepWeb::BuscarPorCEP(const QString& cep)
{
    const QString digitos = SoDigitosELetras(cep);
    if (digitos.size() != 8) return {};
    QString base = m_base;
    if (base.isEmpty() && Dados) base = EnderecoConsultaCep(*Dados);
    const QString chave = (m_chave ? *m_chave : (Dados ? ChaveConsultaCep(*Dados) : QString())).trimmed();
    QStringList cabecalhos;
    if (!chave.isEmpty()) cabecalhos << QStringLiteral("Authorization: Token token=") + chave;
    int status = 0;
    // The postcode service answers under ".../<cep>/json".
    const QByteArray corpo = Perguntar(base, digitos + QStringLiteral("/json"), m_raizes, &status, cabecalhos);
    if (status == 401 || status == 403)
        throw EFiscException(
            QStringLiteral("O serviço de CEP recusou o acesso (%1): confira a chave de acesso nas configurações.").arg(status));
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
    // Only a CNPJ's shape goes into the address: twelve letters or digits and two check digits.
    const QString documento = SoDigitosELetras(cnpj);
    static const QRegularExpression forma(QStringLiteral("^[0-9A-Z]{12}[0-9]{2}$"));
    if (!forma.match(documento).hasMatch())
        throw EFiscException(QStringLiteral("CNPJ inválido para a consulta: informe os 14 caracteres do CNPJ."));
    QString base = m_base;
    if (base.isEmpty() && Dados) base = EnderecoConsultaCnpj(*Dados);
    int status = 0;
    const QByteArray corpo = Perguntar(base, documento, m_raizes, &status);
    if (corpo.trimmed().isEmpty()) throw EFiscException(QStringLiteral("A resposta da API está vazia."));
    const nlohmann::json j = nlohmann::json::parse(corpo.constData(), corpo.constData() + corpo.size(), nullptr, false);
    if (!j.is_object())
        throw EFiscException(QStringLiteral("Não foi possível parsear o JSON de resposta ou o objeto raiz é nulo."));
    if (status != 200) {
        const QString msg = Texto(j, "message");
        throw EFiscException(msg.isEmpty() ? QStringLiteral("O serviço de CNPJ respondeu %1.").arg(status) : msg);
    }
    TPessoaCnpj p;
    // A CNPJ the service does not know comes without a corporate name: nothing is taken from it.
    if (!j.contains("razao_social") || Texto(j, "razao_social").trimmed().isEmpty())
        throw EFiscException(QStringLiteral("CNPJ %1 não encontrado: a resposta do serviço não traz a razão social.")
                                 .arg(documento));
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
