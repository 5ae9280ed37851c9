#pragma once
// The balance operations of the stock menu, without windows: the rebuild of "Reconstruir Saldo
// (Fiscal) pela Movimentação" (TfrmAcertaSaldo's "Executar"), "Conferir Divergência de Estoque" (an
// HTML report) and "Regularizar Saldo (lança ajuste)". Questions and messages go through TDialogo.
#include "backoffice/estoque/LivroEstoque.h"

#include <QString>
#include <functional>

class TDados;

class TAcertaSaldo
{
public:
    TAcertaSaldo(TDados& dados, TSaldoEstoque modo);

    TSaldoEstoque Modo() const { return m_modo; }
    // "Estoque - Ajusta Saldo" or "Estoque - Ajusta Saldo Fiscal".
    QString Caption() const;

    // The rebuild of every product of the mode: the preview and its question, the supervisor's
    // approval (`autorizar`, asked only when something would change), then one transaction.
    // Answers true when the balances were rewritten.
    bool Executar(const std::function<bool()>& autorizar);

    // The divergence report: written and opened, or the message when nothing diverges. Answers the
    // report's file (empty when none was written).
    static QString ConferirDivergenciaEstoque(TDados& dados);
    // The regularisation with its question and result; answers how many rows were written.
    static int RegularizarSaldo(TDados& dados);

private:
    TDados& m_dados;
    TSaldoEstoque m_modo;
};
