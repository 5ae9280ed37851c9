#pragma once
// What the registries of transport parties share (carriers, remitters, recipients): the checks of
// a save in their order with their messages, and the postcode and CNPJ look-ups (through the named
// services empresa::IConsultaCep and empresa::IConsultaCnpj) turned into the values a registry
// writes: upper case, cut to the columns' widths, the city's IBGE code from the city table.
#include <QString>
#include <optional>

class TDados;

namespace transporte {

// The person type, document, name, registration and address of the party being saved.
struct TDadosParte
{
    QString pessoa, documento, nome, ie, uf, endereco, bairro, cidade;
};

// A refusal: its message and the field to put the cursor on ("PESSOA", "CNPJ", "NOME", "IE",
// "ENDERECO", "BAIRRO", "CIDADE", "UF").
struct TRecusaParte
{
    QString mensagem, campo;
};

// In order: "Digite o Tipo de Pessoa!", "Digite CNPJ!", "Digite NOME!", the CPF or CNPJ (the
// all-zero numbers pass) with the validator's own text, a company's state registration against
// its state (none or "0" skipped), "Digite ENDEREÇO!", "Digite BAIRRO!", "Digite MUNICIPIO!",
// "Digite UF!". Nothing when all pass.
std::optional<TRecusaParte> ConferirParte(const TDadosParte& p);

// A look-up's answer as a registry writes it; an empty text leaves the registry's field as typed.
struct TEnderecoParte
{
    QString nome, fantasia, endereco, numero, bairro, cidade, uf, cep;
    int ibge = 0;        // 0: the city is not in the city table (spelled otherwise)
    QString ibgeServico; // the service's own code for the city
};

// "Pesquisar CEP": the postcode's first address; nothing after the message ("Nenhum Endereço
// encontrado", or the failing service's own).
std::optional<TEnderecoParte> ConsultarCep(TDados& dados, const QString& cep, int larguraCidade);
// "Pesquisar Pessoa Jurídica": only for "JURÍDICA" ("Não é possivel buscar informações de pessoas
// físicas!"), a valid CNPJ, an answer that names the company; nothing after the message.
std::optional<TEnderecoParte> ConsultarCnpj(TDados& dados, const QString& pessoa, const QString& documento, int larguraCidade);

} // namespace transporte
