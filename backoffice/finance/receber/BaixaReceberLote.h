#pragma once
// One amount received from a customer against several of his receivables, without windows. The
// browser's user ticks the rows (FLAG 'S' with FK_USUARIO = that user); the batch CRRECEBIMENTO_LOTE
// takes the working company's rows of the customer ticked by this user, earliest due first, pays
// them in full while the principal lasts, gives the first row it cannot cover the rest plus the
// batch's whole discount, spreads the batch interest in proportion to the principal applied, writes
// each receipt's cash rows ("RE", fee "TC"), recomputes the receivables and clears the user's ticks
// of the customer: all in one transaction, the rows locked so that a second terminal paying the same
// ticks writes nothing ("Conta já baixada!").
// Interest, discount and their shares are cut toward zero at 3 places (stored in cents).
#include "backoffice/finance/receber/BaixaReceber.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <vector>

class TDados;

// A ticked receivable as the batch reads it.
struct TItemLote
{
    int receber = 0;
    QDate vencimento;
    Currency restante;
    Currency juros;          // rate x days late x balance / 100, cut at 3 places
    Currency saldoComJuros;  // balance + interest, cut at 3 places
    int empresa = 0;
};

struct TLote
{
    int codigo = 0;
    int cliente = 0;
    QDate data;
    int plano = 0;
    int conta = 0;
    int forma = 0;
    Currency saldo;
    Currency jurosPerc;
    Currency jurosValor;
    Currency totalComJuros;
    Currency descontoPerc;
    Currency descontoValor;
    Currency totalFinal;
    Currency totalRecebido;
    int empresa = 0;
    int usuario = 0;
    std::vector<TItemLote> itens;
};

class TBaixaReceberLote
{
public:
    explicit TBaixaReceberLote(TDados& dados);

    // Ticks or unticks receivable `receber` for this user; a row with nothing left to receive, or
    // ticked by another user, is refused (the message; empty when done).
    QString Marcar(int receber, bool marcado);
    // This user's ticked rows of the customer in the working company, earliest due first.
    std::vector<TItemLote> Selecao(int cliente) const;

    // Opening from the browser: `cliente` the customer filter, `atual` the current row (0: none).
    // Answers the refusal ("Selecione o Cliente!", "Não existem contas a serem baixadas",
    // "Conta já baixada!", fewer than two ticks), else empty with `lote` ready to be typed.
    QString Abrir(int cliente, int atual, TLote& lote);
    // Interest fields are read-only while the company has a daily rate.
    bool JurosSomenteLeitura() const;

    // Field conversions (cut at 3 places), each followed by the totals.
    static void JurosPercSaiu(TLote& l);
    static void JurosValorSaiu(TLote& l);
    static void DescontoPercSaiu(TLote& l); // also when the received total is left
    static void DescontoValorSaiu(TLote& l);
    static void Totais(TLote& l);

    QString Recusa(const TLote& l) const;
    // Checks and writes the batch (see above); answers the refusal, empty when saved. Failures are
    // raised and nothing is kept.
    QString Gravar(TLote& l);

    // The batch's receipt rows, after Gravar.
    std::vector<TRecebimento> Recebimentos(int lote) const;
    // The roll receipt of the batch, printed as "ReciboReceberLote.txt".
    QString TextoComprovante(const TLote& l) const;
    void ImprimirComprovante(const TLote& l);

private:
    TDados& m_dados;
};
