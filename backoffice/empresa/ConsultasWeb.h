#pragma once
// The company form's look-ups on web services: the address of a postcode and the registration data
// of a CNPJ. Each is a named interface (TServico<IConsultaCep>, TServico<IConsultaCnpj>); the
// defaults ask JSON services over verified HTTPS at base addresses kept in CONFIG (URL_CONSULTA_CEP,
// URL_CONSULTA_CNPJ; empty: the public services). Tests put fakes on 127.0.0.1 in their place.
// The CNPJ look-up sends only a CNPJ's shape (twelve letters or digits, two digits); a reply without
// "razao_social" is a failure. A postcode service that needs an access key gets the key kept
// protected in CONFIG.CHAVE_CONSULTA_CEP in the header "Authorization: Token token=<key>"; the key is
// never logged nor shown.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TDados;

namespace empresa {

struct TEnderecoCep
{
    QString tipoLogradouro, logradouro, complemento, bairro, cidade, ibge, uf;
};

class IConsultaCep
{
public:
    virtual ~IConsultaCep() = default;
    // The addresses of a postcode (none: empty). A failure of the service raises EFiscException.
    virtual std::vector<TEnderecoCep> BuscarPorCEP(const QString& cep) = 0;
    static std::unique_ptr<IConsultaCep> Padrao();
};

// The registration of a company as the CNPJ service answers it.
struct TPessoaCnpj
{
    QString razao, fantasia, logradouro, numero, bairro, municipio, uf, cep, email, complemento;
    QString situacao, tipo, porte, telefone, cnae, ibge, socioAdministrador;
    void Clear() { *this = TPessoaCnpj(); }
};

class IConsultaCnpj
{
public:
    virtual ~IConsultaCnpj() = default;
    // Raises EFiscException with the message to show when the look-up fails.
    virtual TPessoaCnpj BuscaCNPJ(const QString& cnpj) = 0;
    static std::unique_ptr<IConsultaCnpj> Padrao();
};

// The public services over HTTPS at `base` (the document is appended after a "/"); `raizes` are
// trusted roots beyond the system bundle (tests: their own CA). Only https addresses are asked.
class TConsultaCepWeb : public IConsultaCep
{
public:
    // `chave`: the access key in clear; none given: the one kept in the settings.
    TConsultaCepWeb(QString base, QStringList raizes = {}, std::optional<QString> chave = std::nullopt);
    std::vector<TEnderecoCep> BuscarPorCEP(const QString& cep) override;

private:
    QString m_base;
    QStringList m_raizes;
    std::optional<QString> m_chave;
};

class TConsultaCnpjWeb : public IConsultaCnpj
{
public:
    TConsultaCnpjWeb(QString base, QStringList raizes = {});
    TPessoaCnpj BuscaCNPJ(const QString& cnpj) override;

private:
    QString m_base;
    QStringList m_raizes;
};

// The base addresses the defaults use: CONFIG's column when filled, else the public service's.
QString EnderecoConsultaCep(TDados& dados);
QString EnderecoConsultaCnpj(TDados& dados);
// The postcode service's access key (CONFIG.CHAVE_CONSULTA_CEP) read back in clear; empty when none
// or unreadable. Stored through the credentials' protection (TCifraCredenciais), committed.
QString ChaveConsultaCep(TDados& dados);
void GravarChaveConsultaCep(TDados& dados, const QString& chave);

} // namespace empresa
