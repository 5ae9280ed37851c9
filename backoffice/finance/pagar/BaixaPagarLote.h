#pragma once
// Paying a supplier's ticked payables at once ("Baixar - Contas à Pagar em Lote"), without windows:
// one batch row CPPAGAMENTO_LOTE, the amount paid spread over the payables in turn (each paid whole
// while the principal lasts, the rest to the next one), one payment and one cash-book row per
// payable paid, the ticks cleared; all of it one transaction over the ticked rows locked and read
// again.
#include "backoffice/finance/pagar/BaixaPagar.h"

#include <vector>

class TDados;

struct TLotePagar
{
    int codigo = 0;
    QDate data;
    int plano = 0;
    int conta = 0;
    int formaPagamento = 0;
    Currency saldo;       // the open balances of the ticked payables
    Currency jurosPerc;   // of `saldo`
    Currency jurosValor;
    Currency totalComJuros;
    Currency descontoPerc; // of `saldo`
    Currency descontoValor;
    Currency totalFinal;
    Currency totalPago; // typed
};

// One payable's share of a batch payment.
struct TParcelaLote
{
    size_t indice = 0; // position in the selection
    Currency valorParcela;
    Currency juros;
    Currency percJuros;
    Currency desconto;
    Currency valorRecebido;
};

class TBaixaPagarLote
{
public:
    explicit TBaixaPagarLote(TDados& dados);

    // Opens the batch of supplier `fornecedor` from the list's current payable `atual`: the
    // supplier must be chosen, there must be a current payable not yet settled, and at least two
    // payables ticked by this user in the working company.
    TRecusaPagar Abrir(int fornecedor, int atual);
    int fornecedor = 0;
    std::vector<TContaPagar> selecao; // by due date, then code
    TLotePagar lote;

    // Leaving the fields of the batch (interest and discount on the balance).
    void SairJurosPerc();
    void SairJurosValor();
    void SairDescontoPerc(); // also on leaving "Total Pago:"
    void SairDescontoValor();

    // Payment methods of a batch (neither store credit 'F' nor 'N') and the lookups of a payment.
    std::vector<TItemLookup> FormasPagamento() const;
    std::vector<TItemLookup> Planos() const;
    std::vector<TItemLookup> Contas() const;

    TRecusaPagar Validar() const;
    // Checks, locks and reads the ticked payables again (a batch already paid by another terminal,
    // or ticks changed meanwhile, is refused), then writes everything in one transaction.
    // Database failures are raised and leave nothing written, the ticks included.
    TRecusaPagar Gravar();
    // What Gravar wrote, per payable.
    const std::vector<TParcelaLote>& Parcelas() const { return m_parcelas; }

    // The spread of `lote`'s payment over payables of these open balances, in order (payables
    // that get nothing are left out).
    static std::vector<TParcelaLote> Distribuir(const TLotePagar& lote, const std::vector<Currency>& saldos);

private:
    void Totais();
    std::vector<TContaPagar> LerSelecao(bool bloquear) const;
    TDados& m_dados;
    std::vector<TParcelaLote> m_parcelas;
};
