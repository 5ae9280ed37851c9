#pragma once
// One payable (CPAGAR: one row per instalment) and the recomputation of its totals.
//
// CPAGAR: CODIGO (key, from GEN_CPAGAR_ID), DATA (issue), FKFORNECE (creditor: a supplier, the
// customer of a refund, the technician of a service-order commission), DOC, DTVENCIMENTO, HISTORICO,
// VALOR, DESCONTO, JUROS, VLPAGO (0 when nothing is paid, never NULL), VL_RESTANTE, DATA_PAGAMENTO,
// SITUACAO ('A' open, 'P' partly paid, 'T' settled), FKEMPRESA, FK_COMPRA (purchase instalments),
// FK_OS (service-order commissions, DOC "OSCOM..."), FLAG ('S' ticked for a batch payment) and
// FK_USUARIO (who ticked it; on purchase and return rows, who wrote them).
// CPPAGAMENTO: one payment of a payable (FKPAGAR), with its cash-book row CAIXA.FKPAGAR = the
// payment's CODIGO ("PAG." + payable + "/" + payment, TIPO_MOVIMENTO 'PA').
// CPPAGAMENTO_LOTE: one batch payment; its payments carry FK_LOTE.
//
// Always: DESCONTO = the payments' discounts + the return abatements of the payable
// (DEVOLUCAO_ABATIMENTO, ORIGEM 'C'); JUROS and VLPAGO = the payments' sums;
// VL_RESTANTE = VALOR - (VLPAGO - JUROS + DESCONTO).
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <optional>

class TDados;

// A title counts as settled when its balance rounded to cents is at most this.
inline constexpr Currency kToleranciaPagar = Currency::fromRaw(100); // 0.01

struct TContaPagar
{
    int codigo = 0;
    QDate data;
    int fornecedor = 0;
    QString razao; // the creditor's RAZAO (read only)
    QString doc;
    QDate vencimento;
    QString historico;
    Currency valor;
    Currency desconto;
    Currency juros;
    Currency vlpago;
    Currency restante;
    QDate dataPagamento;
    QString situacao = QStringLiteral("A");
    int empresa = 0;
    int fkCompra = 0;
    int fkOs = 0;
    bool marcada = false; // FLAG 'S'
    int usuario = 0;

    bool Paga() const { return situacao == QLatin1String("T"); }
    // Written by a purchase or a service order: amount and creditor are theirs.
    bool DeOutraOrigem() const { return fkCompra > 0 || fkOs > 0 || doc.startsWith(QLatin1String("OSCOM")); }
};

// The payable `codigo` (with the creditor's name); `bloquear` locks the row for the caller's
// transaction (SELECT ... WITH LOCK) and raises when another terminal holds it.
std::optional<TContaPagar> LerContaPagar(TDados& dados, int codigo, bool bloquear = false);

enum class TRecalculoPagar {
    Pagamento, // after a payment: 'T' at a balance of at most 0.01, else 'P'
    Estorno,   // after a reversal: 'A' when nothing is paid, 'P' while something is paid and owed
};

// Recomputes DESCONTO, JUROS, VLPAGO, VL_RESTANTE, SITUACAO and DATA_PAGAMENTO of payable `codigo`
// from its payment rows and return abatements, in the caller's transaction (commits nothing).
// After a payment DATA_PAGAMENTO is `dataPagamento`; after a reversal the latest remaining
// payment's date (NULL when none is left).
void RecalcularContaPagar(TDados& dados, int codigo, TRecalculoPagar modo, const QDate& dataPagamento = {});
