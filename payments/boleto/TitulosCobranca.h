#pragma once
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

// What a bank slip is made of, as the layer sees it: the beneficiary (the shop at its bank) and
// each title with its payer.
namespace boleto {

struct TBeneficiarioBoleto
{
    QString Nome;
    QString CNPJCPF; // letters and digits (an alphanumeric CNPJ keeps its letters)
    QString Agencia, AgenciaDigito;
    QString Conta, ContaDigito;
    QString CodigoCedente; // the beneficiary's code at the bank
    QString Convenio;
    QString Carteira;
    QString VariacaoCarteira;
    QString Modalidade;
    QString Logradouro, Bairro, Cidade, UF, CEP;
    QString Complemento, Telefone;
    // The PIX key the bank may add to the slip: kind 0 none, 1 e-mail, 2 CPF, 3 CNPJ, 4 mobile, 5 random.
    int PixTipoChave = 0;
    QString PixChave;
};

enum class TJurosCobranca { Isento, ValorDia, TaxaMensal };

struct TPagadorBoleto
{
    QString Nome, CNPJCPF, Logradouro, Numero, Complemento, Bairro, Cidade, UF, CEP;
};

struct TTituloCobranca
{
    QString NossoNumero;     // the sequential the bank's nosso número is built from (digits)
    QString NumeroDocumento; // the shop's document number (also the seu número of the files)
    QString SeuNumero;       // when empty the document number
    QDate Emissao, Vencimento;
    Currency Valor;
    QString Especie = QStringLiteral("DM");
    bool Aceite = false;
    TJurosCobranca Juros = TJurosCobranca::Isento;
    Currency ValorJuros; // per day (ValorDia) or percent a month (TaxaMensal)
    QDate DataJuros;     // empty: the day after the due date
    Currency PercentualMulta;
    QDate DataMulta; // empty: the day after the due date
    Currency Desconto;
    QDate DataDesconto;
    Currency Abatimento;
    int DiasProtesto = 0;
    int Parcela = 1;
    TPagadorBoleto Pagador;
    QStringList Instrucoes;
    QString LocalPagamento;

    QString SeuNumeroOuDocumento() const { return SeuNumero.isEmpty() ? NumeroDocumento : SeuNumero; }
    // "Título <document>" for the messages that name a title.
    QString Nome() const;
};

} // namespace boleto
