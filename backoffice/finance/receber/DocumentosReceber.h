#pragma once
// What the receivables browser sends out, without its window: the booklet of the ticked rows,
// the boletos of a customer's ticked receivables (through the boleto data module's EmitirBoletos),
// the WhatsApp reminders of ticked overdue receivables, and the print of the sale behind a
// receivable (the sales list's A4 page and receipt roll).
#include "common/base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

class TDados;
struct TDadosCarne;

// One reminder: a customer and the text of his overdue ticked receivables.
struct TCobrancaCliente
{
    int cliente = 0;
    QString fantasia, whatsapp;
    QString texto; // "DD/MM/YYYY  R$ 1.234,56" entries joined by the two characters backslash and n
};

class TDocumentosReceber
{
public:
    explicit TDocumentosReceber(TDados& dados) : m_dados(dados) {}

    // The booklet of these receivables (the listed rows ticked), by due date.
    TDadosCarne DadosCarne(const QList<int>& receber) const;

    // "F7 | Boleto": the customer's receivables ticked by this user, by code; none: empty.
    QList<int> MarcadasDoCliente(int cliente) const;

    // "F10 Cobrança": the customers with ticked receivables past due (not settled, something left),
    // `cliente` alone when above 0, else every customer; each with his entries by due date.
    std::vector<TCobrancaCliente> Cobrancas(int cliente, const QDate& hoje) const;
    // Queues one message per customer whose WhatsApp has exactly 11 characters (the others are
    // skipped); the number queued. Raises EDados "Selecione as parcelas!" when there is no one.
    int EnviarCobranca(int cliente, const QDate& hoje);

    // The sale that wrote a receivable (0: none).
    int VendaDoReceber(int receber) const;

private:
    TDados& m_dados;
};
