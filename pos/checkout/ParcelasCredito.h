#pragma once
// The instalments of one receivable payment line ("Contas Receber | Parcelas") as the dialog
// edits them: a list in memory, generated from the number of instalments and the interval typed,
// edited in place (due date, value), deleted, and checked against the line's value before the
// dialog concludes. Nothing is written here: the conclusion writes the list it was given
// (Gravar) inside its own transaction, one CRECEBER row per instalment.
#include "common/base/Currency.h"
#include "pos/checkout/FechamentoVenda.h"

#include <QDate>
#include <QString>
#include <vector>

class TDados;

class TParcelasCredito
{
public:
    TParcelasCredito(const TPedidoParcelas& pedido, const QDate& hoje);

    // The header boxes as the dialog starts: "Total " (the line's value "0.00"), "Parcelas" and
    // "Intervalo" (the method's, "0" when not set).
    QString TextoTotal() const;
    QString TextoParcelas() const { return QString::number(m_pedido.parcelas); }
    QString TextoIntervalo() const { return QString::number(m_pedido.intervalo); }

    // "F2 | Gerar" after its question: the boxes' texts (an empty or unreadable box is 0). "" when
    // the list was generated anew; otherwise the message ("Digite o numero de parcelas ",
    // "Digite o Intervalo entre parcelas ") and the list is untouched.
    QString Gerar(const QString& parcelas, const QString& intervalo);
    // "F3 | Excluir" after its question.
    void ExcluirParcelas() { m_lista.clear(); }
    // Grid edits of row `i` (from 0).
    void AlterarVencimento(int i, const QDate& data);
    void AlterarValor(int i, Currency valor);

    // The totals check before Conclude, Boleto and Carnê: an empty list passes; otherwise the sum
    // rounded to the cent must equal the line's value.
    bool ConferirTotal() const;
    static QString TextoTotalDifere();

    const std::vector<TParcelaProposta>& Parcelas() const { return m_lista; }
    Currency TotalParcelas() const;
    // "Documento" of row `i`: sale code "/" instalment number (sale 1234, second: 1234/2).
    QString Documento(int i) const;
    const TPedidoParcelas& Pedido() const { return m_pedido; }

    // `n` instalments of `valor` / n rounded to the cent (halves away from zero), due `hoje` + i x
    // `intervalo` days; the difference to `valor` (up or down) on the first one.
    static std::vector<TParcelaProposta> Dividir(Currency valor, int n, int intervalo, const QDate& hoje);
    // The CRECEBER rows of a line's instalments, inside the caller's transaction: DOC sale/i,
    // HISTORICO "REF.VENDA Nº" + sale, TIPO "C" for a cheque (Q), "T" for store credit (F), "R" for
    // cards (C, E), CARTAO the letter, FPG_VENDA the method, REMESSA "N", REMESSA_REENVIAR "S".
    static void Gravar(TDados& dados, const TPedidoParcelas& pedido, const std::vector<TParcelaProposta>& parcelas,
                       const QDate& hoje);

private:
    TPedidoParcelas m_pedido;
    QDate m_hoje;
    std::vector<TParcelaProposta> m_lista;
};
