#pragma once
// What the discount dialog of an order does, without its window: the order's subtotal in, two
// boxes ("Desconto %" and "Desconto R$") that fill each other when left, the value with the
// discount, and the amount handed back on "Confirmar" (Esc hands back none).
#include "common/base/Currency.h"

#include <QString>

class TDescontoPreVenda
{
public:
    explicit TDescontoPreVenda(Currency valorPreVenda);

    // Texts of the boxes as the dialog shows them ("0,00" at first).
    QString percentual = QStringLiteral("0,00");
    QString valor = QStringLiteral("0,00");

    // Leaving "Desconto %" with `texto`: while the amount box holds no number above 0, the amount
    // becomes percentage x subtotal / 100 (cents, halves away from zero).
    void SairPercentual(const QString& texto);
    // Leaving "Desconto R$" with `texto`: while the percentage box holds no number above 0, the
    // percentage becomes amount x 100 / subtotal (two places, halves away from zero).
    void SairValor(const QString& texto);

    Currency ValorPreVenda() const { return m_valor; }
    Currency ValorComDesconto() const { return m_resultado; } // rResultadoDesconto
    QString TextoValorPreVenda() const;                       // "#,##0.00"
    QString TextoValorComDesconto() const;                    // "R$ ,0.00"

    // "Confirmar": the amount in its box (0 or less: no discount). An amount above the subtotal is
    // refused with "Desconto maior que o valor da pré-venda.".
    Currency Confirmar() const;
    // Esc: no discount, whatever the boxes hold.
    static Currency Cancelar() { return {}; }

    // A box's number as typed ("1.234,56", "5,5", "5"); anything unreadable is 0.
    static Currency LerNumero(const QString& texto);
    // "1.234,56".
    static QString Formatar(Currency v);

private:
    Currency m_valor;
    Currency m_resultado;
};
