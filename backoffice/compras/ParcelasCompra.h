#pragma once
// What the instalment screen of a purchase decides ("Contas à Pagar - Parcelas"), without its
// window: the instalments held in memory (those already paid listed and kept), the supplier's
// duplicates offered, N equal instalments at an interval, a down payment in cash, and the check of
// the instalments against the total (one cent per instalment; a gap that the bonus goods explain is
// accepted). Nothing is written here: the finalisation writes the answered plan in its transaction.
#include "backoffice/compras/Compra.h"

class TParcelasCompra
{
public:
    struct TLinha
    {
        TParcelaCompra Parcela;
        bool Paga = false; // has a payment: never deleted or regenerated
    };

    explicit TParcelasCompra(TPedidoParcelas pedido);

    const TPedidoParcelas& Pedido() const { return m_pedido; }
    const QVector<TLinha>& Linhas() const { return m_linhas; }
    Currency SubTotal() const { return m_pedido.Total; }
    Currency Entrada() const { return m_entrada; }
    Currency Total() const { return m_total; }
    // "TOTAL DAS PARCELAS".
    Currency SomaParcelas() const;

    // Leaving "Entrada (dinheiro)": Total = SubTotal - the down payment.
    void DefinirEntrada(Currency entrada);
    // "F2 · Gerar": the unpaid instalments replaced by `parcelas` equal ones `intervalo` days apart,
    // the first taking the rounding difference; false (with a warning) for a count or interval of 0.
    bool Gerar(int parcelas, int intervalo);
    // "F3 · Excluir": the selected instalment, unless it has a payment (then the warning says so).
    void Excluir(int indice);
    // An unpaid instalment edited in the grid.
    void Alterar(int indice, const QDate& vencimento, Currency valor);
    // Offers the invoice's duplicates (when none is listed yet); the number of instalments made.
    int ImportarDuplicatasDaNota();
    // "F5 · Concluir": true when the screen may close with the plan.
    bool Concluir();
    TPlanoParcelas Plano() const;

private:
    void ExcluirSemPagamento();
    TPedidoParcelas m_pedido;
    QVector<TLinha> m_linhas;
    Currency m_entrada;
    Currency m_total;
    bool m_leuDuplicata = false;
};
