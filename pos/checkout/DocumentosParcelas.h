#pragma once
// What follows the instalments of a line once the conclusion has committed them: the boletos
// ("F5 | Boleto" of the instalments dialog: boleto numbers, the titles, the online registration
// when the company registers online, the print and the e-mail to the customer) and the booklet
// ("F6 | Carnê": the 95 x 145 mm pages or the roll, in the preview).
//
// The boletos are the finance subsystem's: a named interface here, TCobrancaBoleto, made by the
// installed TFabricaCobrancaBoleto; the default hands the line's receivables to the boleto data
// module's EmitirBoletos (numbers, settings, titles, online registration, print, e-mail offer).
#include "common/base/Currency.h"
#include "common/base/Servico.h"
#include "pos/checkout/FechamentoVenda.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class TDados;
struct TDadosCarne;

// One receivable as a boleto title, with its payer.
struct TTituloReceber
{
    int codigo = 0;
    int cliente = 0;
    QString documento;
    int nboleto = 0;
    QDate emissao, vencimento;
    Currency valor;
    QString razao, cnpj, endereco, numero, bairro, municipio, uf, cep, complemento, email;
};

class TCobrancaBoleto
{
public:
    virtual ~TCobrancaBoleto() = default;
    // The boletos of these receivables, in their order; failures are shown to the user.
    virtual void EmitirBoletos(const QList<int>& receber) = 0;
};

class TFabricaCobrancaBoleto
{
public:
    virtual ~TFabricaCobrancaBoleto() = default;
    virtual std::unique_ptr<TCobrancaBoleto> Criar(TDados& dados);
    static std::unique_ptr<TFabricaCobrancaBoleto> Padrao() { return std::make_unique<TFabricaCobrancaBoleto>(); }
};

class TDocumentosParcelas
{
public:
    TDocumentosParcelas(TDados& dados, const TPedidoParcelas& pedido);
    void Emitir(const TRespostaParcelas& resposta);

    // The line's receivables (sale, letter and method) with their payer.
    QList<TTituloReceber> Titulos() const;
    void Boletos();
    TDadosCarne DadosCarne() const;
    void Carne(bool bobina);

private:
    TDados& m_dados;
    TPedidoParcelas m_pedido;
};
