#pragma once
// Paying one payable ("Baixar - Contas à Pagar") and reversing a payment, without windows. A
// payment is one CPPAGAMENTO row, its cash-book row when money left and the payable recomputed,
// written as one transaction; the reversal takes the payment, its cash-book row and the
// recomputation back together.
#include "backoffice/finance/caixa/Direitos.h"
#include "backoffice/finance/pagar/CadastroPagar.h"

#include <vector>

class TDados;

struct TPagamentoPagar
{
    int codigo = 0; // drawn when written
    int titulo = 0;
    int plano = 0;
    int conta = 0;        // the company's general cash account at first
    int formaPagamento = 1;
    QDate data;           // today at first
    Currency valorParcela; // the payable's open balance
    Currency percJuros;
    Currency juros;
    Currency percDesconto;
    Currency desconto;
    Currency valorRecebido; // money paid out
};

class TBaixaPagar
{
public:
    explicit TBaixaPagar(TDados& dados);

    // Opens payable `titulo` for a payment: "Não existem contas a serem baixadas" without one,
    // "Conta já baixada!" when it is settled.
    TRecusaPagar Abrir(int titulo);
    TContaPagar conta;
    TPagamentoPagar pagamento;

    // "Saldo com Juros:" and "Valor à Pagar:".
    Currency SaldoComJuros() const;
    Currency ValorAPagar() const;
    // Leaving the interest or discount fields: the amount from the percentage or the other way.
    void SairPercJuros();
    void SairJuros();
    void SairPercDesconto();
    void SairDesconto();

    // Chart entries of payments (PLANO with DC 'D') and accounts paid from (CONTAS not sub-cash).
    std::vector<TItemLookup> Planos() const;
    std::vector<TItemLookup> Contas() const;

    // The save checks in order; empty when the payment may be written.
    TRecusaPagar Validar() const;
    // Checks, then writes the payment, its cash-book row (when money was paid) and the payable's
    // totals in one transaction; answers the refusal (the payable changed meanwhile included).
    // Database failures are raised and leave nothing written.
    TRecusaPagar Gravar();

    // "F8 | Estornar": deletes payment `pagamento`, its cash-book row and recomputes its payable in
    // one transaction. A cash-book row already closed into a register's shift stays, and a
    // counter-entry dated today puts the money back. False when the payment is gone.
    static bool Estornar(TDados& dados, int pagamento);

private:
    TDados& m_dados;
};

// The payment's cash-book row: "PAG." + payable + "/" + payment, 'PA', SAIDA = the money paid.
struct TLancamentoCaixa;
TLancamentoCaixa LancamentoPagamento(TDados& dados, const TContaPagar& conta, const TPagamentoPagar& p, int fpg,
                                     const QDate& emissao);
