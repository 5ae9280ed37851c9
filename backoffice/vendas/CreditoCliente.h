#pragma once
// The customer credit statement without its window: the balance of each customer that has credit
// rows, the statement of one customer, the credit receipt and the manual reversal ("E") of a
// generated ("G") entry. A reversal row names the entry it reverses (FK_CREDITO): an entry is
// reversed once only, and never for more than the customer's balance.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <functional>

class TDados;
class TRelatorioHtml;

struct TSaldoCredito
{
    int cliente = 0;
    QString razao;
    Currency saldo;
};

struct TLancamentoCredito
{
    int codigo = 0;
    QDate data;
    QTime hora;
    QString tipo; // "G", "U", "E", ...
    Currency valor;
    int devolucao = 0;
    int venda = 0;
    QString historico;
};

class TCreditoCliente
{
public:
    explicit TCreditoCliente(TDados& dados);

    // One row per customer with credit rows, by name: only `cliente` when above 0, else the
    // customers whose name holds `filtro` (any case; empty: all).
    QVector<TSaldoCredito> Saldos(int cliente, const QString& filtro) const;
    // Every row of the customer, newest first.
    QVector<TLancamentoCredito> Extrato(int cliente) const;
    // "GERADO", "UTILIZADO", "ESTORNADO" or the letter.
    static QString Movimento(const QString& tipo);

    // The credit receipt of the customer (rows oldest first; the value signed so that the total is
    // the balance).
    void MontarComprovante(TRelatorioHtml& r, int cliente) const;

    // Reverses entry `lancamento` of the customer: only a "G" entry, not reversed before, whose
    // value the balance covers (0.005 of tolerance); asks the confirmation, then `autorizar`
    // (skipped for a supervisor). Every refusal is a message; true when the row was written.
    bool Estornar(int cliente, int lancamento, const std::function<bool()>& autorizar);

    static constexpr const char* TextoSelecioneGerado = "Selecione no extrato um lancamento GERADO para estornar.";
    static constexpr const char* TextoJaEstornado = "Este lancamento de credito ja foi estornado.";

private:
    TDados& m_dados;
};
