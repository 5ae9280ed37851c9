#pragma once
// Settling one receivable without windows: the receipt row CRRECEBIMENTO with late interest and
// discount, the cash-book rows of the money received, the receivable's recomputation from the sums
// of its receipts, the printed receipt, and the reversal of one receipt.
//
// Late interest: days late (TDados::DiasAtraso with EMPRESA.CARENCIA_JUROS: none within the grace
// days, then counted from the due date) x EMPRESA.JUROS_DIA gives the percentage (2 places); the
// interest is that percentage of the open balance, rounded to cents half away from zero.
// Cash rows: "RE" with DOC "REC." + receivable + "/" + receipt and FKRECEBER = the receipt, and a
// card-fee row (SAIDA, history " - TAXA CARTÃO") when the payment method has a fee; ECARTAO "C"
// only for a card method. At the point of sale (TDados::vLancamentoCaixa) receipts and their cash
// rows carry the shift (TDados::vidLote) and the operator.
#include "backoffice/finance/caixa/Direitos.h"
#include "backoffice/finance/receber/CadastroReceber.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class TDados;

struct TRecebimento
{
    int codigo = 0;
    int receber = 0;
    int cliente = 0; // batch receipts only
    QDate data;
    int plano = 0;
    int conta = 0;
    int forma = 1;
    int cheque = 0;
    Currency valorParcela; // the open balance the receipt applies to
    Currency percJuros;
    Currency juros;
    Currency percDesconto;
    Currency desconto;
    Currency valorRecebido; // money received, interest included
    int empresa = 0;
    int usuario = 0;
    int subcaixa = 0;
    int lote = 0;
    // "Saldo com Juros:" and "Saldo:".
    Currency SaldoComJuros() const { return (valorParcela + juros).roundCents(); }
    Currency Saldo() const { return (SaldoComJuros() - desconto).roundCents(); }
};

// Sums of a receivable's receipts (JUROS, DESCONTO, VALOR_PARCELA, VALOR_RECEBIDO).
struct TSomaRecebimentos
{
    Currency juros;
    Currency desconto;
    Currency valor;
    Currency recebido;
};

class TBaixaReceber
{
public:
    explicit TBaixaReceber(TDados& dados);

    // The receivable being settled and the customer's name, read by Abrir.
    TReceber conta;
    QString razao;
    int diasAtraso = 0;

    // Reads receivable `receber` and prepares its receipt: today, the general cash account, payment
    // method 1, the open balance, the late interest. Raises EFiscException when the receivable does
    // not exist or is settled ("Conta já baixada!").
    TRecebimento Abrir(int receber);
    // "<n> dias de atraso".
    QString RotuloAtraso() const;

    // Field conversions, each when its field is left.
    static void PercJurosSaiu(TRecebimento& r);     // JUROS = % x balance / 100, cents
    static void JurosSaiu(TRecebimento& r);         // % = JUROS / balance x 100
    static void PercDescontoSaiu(TRecebimento& r);  // DESCONTO = % x balance / 100, cents
    static void DescontoSaiu(TRecebimento& r);      // % = DESCONTO / balance x 100

    // Lookups: plans with DC 'C', accounts not sub-cash, payment methods neither 'F' nor 'N'.
    std::vector<TItemLookup> Planos() const;
    std::vector<TItemLookup> Contas() const;
    std::vector<TItemLookup> Formas() const;

    // The save's checks; the refusal's message, else empty.
    QString Recusa(const TRecebimento& r) const;
    // Checks, then writes the receipt, its cash rows and the receivable's recomputation in one
    // transaction (a key taken meanwhile reruns it, three tries); answers the refusal (empty when
    // saved, `r.codigo` then holds the receipt). A receivable settled meanwhile is refused
    // ("Conta já baixada!"). Failures are raised as "Erro ao Baixar parcela!\r" + the reason, and
    // nothing is kept.
    QString Gravar(TRecebimento& r);

    // The receipts of a receivable ordered by code (the browser's "Desdobramentos de Parcelas").
    std::vector<TRecebimento> Recebimentos(int receber) const;
    std::optional<TRecebimento> LerRecebimento(int codigo) const;
    // Why receipt `recebimento` may not be reversed (empty: it may): at the point of sale one taken
    // under another shift; anywhere one taken under a register shift that is closed since.
    QString RecusaEstorno(int recebimento) const;
    // Deletes the receipt with its cash rows and recomputes the receivable ("A" or "P" again), in
    // one transaction. Answers the refusal, empty when reversed.
    QString Estornar(int recebimento);

    // Sums of the receipts of `receber`, and the abatements returns made on it.
    static TSomaRecebimentos Somas(TDados& dados, int receber);
    static Currency Abatimentos(TDados& dados, int receber);
    // Recomputes JUROS, DESCONTO (receipts + abatements), VRECEBIDO, VL_RESTANTE and SITUACAO of
    // `receber` inside the caller's transaction. After a receipt (`dataRecebimento` valid) the
    // status is "T" when the balance is at most 0.01, else "P"; after a reversal the date is
    // cleared and the status is "A" with nothing received, "P" with something received and a
    // balance left.
    static void Recalcular(TDados& dados, int receber, const QDate& dataRecebimento);

    // The fee of payment method `forma` in percent; `cartao` tells a credit or debit card method.
    static Currency TaxaDaForma(TDados& dados, int forma, bool& cartao);
    // Late-interest days of a due date today, with the company's grace days.
    static int DiasAtraso(TDados& dados, const QDate& vencimento);
    // The company's interest percentage for a due date today (days x JUROS_DIA, 2 places).
    static Currency PercentualJuros(TDados& dados, const QDate& vencimento);
    // a x b / c rounded half away from zero, or cut toward zero, to `casas` places; 0 when c is 0.
    static Currency Fracao(Currency a, Currency b, Currency c, int casas);
    static Currency FracaoTruncada(Currency a, Currency b, Currency c, int casas);

    // The roll receipt ("COMPROVANTE DE PAGAMENTO") in the printer's tag language.
    QString TextoComprovante(const TRecebimento& r) const;
    // Writes "ReciboReceber.txt" beside the program and prints it; failures are raised.
    void ImprimirComprovante(const TRecebimento& r);

private:
    void LancarCaixa(const TRecebimento& r);
    void Inserir(const TRecebimento& r);
    TDados& m_dados;
};
