#pragma once
// The rules of service orders (OS_MASTER and its tables) without windows: class operations only,
// over the data module they are given. None of them shows anything: a refusal or a failure comes
// back as a Portuguese message (oMsg) with the result false, and the screens show it.
//
// Codes:
//   OS_MASTER.SITUACAO   "O" quote, "A" open, "F" concluded, "C" cancelled, "I" invoiced (empty: "A")
//   OS_DETALHE.TIPO      "P" part, "M" material, "S" service (basis of the technicians' commission)
//   OS_PAGAMENTO.TIPO    "S" down payment (received while the order is open), "R" payment
//   OS_PAGAMENTO.SITUACAO "A" active, "E" reversed (empty: "A"); only active rows count as received
//
// Order numbers come from the counter row CONTADOR_FISCAL (0, "OS", "0"), taken on a connection of
// its own so that the caller's open transaction is left as it is. The other keys of the order's
// tables come from their sequences (GEN_<tabela>_ID).
//
// Money: Currency, every amount rounded to cents half away from zero. Each routine that writes is
// one unit of work (TransacaoDados): inside the caller's open transaction it works under a
// savepoint and leaves the commit to the caller, else it commits by itself; a failure leaves
// nothing of it written. The rows of the finance subsystem it writes (CAIXA, CONTAS_MOVIMENTO,
// CRECEBER, CPAGAR, CLIENTE_CREDITO) carry FK_OS and the order number in their history.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QDate>
#include <QString>
#include <QTime>

class TDados;

// No order number could be taken (the counter's retries ran out, or the database failed).
class EOSNumero : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// The result of a status change: the order is now in the target situation (Sucesso), or it was
// refused only for want of a supervisor's authorisation (FaltouSupervisor), or Mensagem says why not.
struct TResultadoTransicaoOS
{
    bool Sucesso = false;
    bool FaltouSupervisor = false;
    QString Mensagem;
};

class TOSController
{
public:
    TOSController() = delete;

    // --- Numbering, types, history -------------------------------------------------------------
    // The next order number: the greater of the counter and the highest OS_MASTER.CODIGO, plus
    // one, committed at once on the counter's own connection. A lock conflict or a duplicate key
    // (two terminals creating the missing counter row) is retried after a pause of 10 to 49 ms, up
    // to kTentativasNumero attempts; each wait for another terminal's row is bounded by the
    // connection's lock time-out. Raises EOSNumero when no number could be taken.
    static int ProximoNumeroOS(TDados& dados);
    // "O" when the type's INICIA_ORCAMENTO is "S", else "A" (also for a type that does not exist).
    static QString EspelhoInicialDoTipo(TDados& dados, int aTipo);
    // The working company's FK_OS_TIPO_PADRAO (empty: 1) when that type exists and is active
    // (empty ATIVO counts as "S"); 1 otherwise.
    static int TipoOSPadraoDaEmpresa(TDados& dados);
    // One OS_EVENTO row (server time, the signed-in user; TIPO cut to 20, DESCRICAO to 300, the
    // status names to 40) inside whatever transaction the caller has open. Nothing for aOS below 1.
    // Never raises: a failed insert writes nothing, undoes only itself and leaves a log line.
    static void GravarEvento(TDados& dados, int aOS, const QString& aTipo, const QString& aDescricao,
                             const QString& aStatusDe = {}, const QString& aStatusPara = {});

    // --- Balance -------------------------------------------------------------------------------
    // Sum of the order's active payments.
    static Currency TotalRecebidoOS(TDados& dados, int aOS);
    // Sum of the order's receivables that are not cancelled ("C").
    static Currency TotalParceladoOS(TDados& dados, int aOS);
    // TOTAL_GERAL - received - instalments, in cents, never below 0.
    static Currency SaldoPendenteOS(TDados& dados, int aOS);

    // --- Money in ------------------------------------------------------------------------------
    // One payment of one method: the cash-book row, the register movement of the operator's open
    // shift, the OS_PAGAMENTO row and, when aClienteCredito > 0, the use of that customer's
    // credit. The order row is locked first and every check runs again under the lock, so two
    // terminals receiving one order at once never take more than its balance.
    static bool ReceberOS(TDados& dados, int aOS, Currency aValor, int aFormaPagamento, const QString& aObs,
                          int aClienteCredito, QString& oMsg);
    // The whole pending balance as aParcelas receivables "OS<n>/01"..., the first due on
    // aPrimeiroVenc and each next one aIntervaloDias later.
    static bool GerarParcelasOS(TDados& dados, int aOS, int aParcelas, const QDate& aPrimeiroVenc,
                                int aIntervaloDias, QString& oMsg);
    // Reverses everything received (one cash-book row per method) and deletes the open
    // instalments; refused while any instalment has been (partly) received.
    static bool EstornarRecebimentosOS(TDados& dados, int aOS, QString& oMsg);
    // Reverses one OS_PAGAMENTO row.
    static bool EstornarPagamentoOS(TDados& dados, int aPagamento, QString& oMsg);

    // --- Technicians' commission --------------------------------------------------------------
    // Posts each technician's commission on the order's services as a payable "OSCOM<n>": the
    // open ones are replaced; of a commission already paid only what the new amount exceeds it by
    // is posted.
    static bool LancarComissaoOS(TDados& dados, int aOS, QString& oMsg);
    // Deletes the order's unpaid commission payables; false on any error.
    static bool EstornarComissaoAbertaOS(TDados& dados, int aOS);
    // True when a commission payable of the order has something paid; false on any error.
    static bool ComissaoPagaDaOS(TDados& dados, int aOS);
    // One technician's commission: base x (services total / services subtotal, 1 without a
    // subtotal) x percentage / 100, exact, rounded once to cents by ABNT (a half to the even
    // cent). The posting and the editor's preview both take it from here.
    static Currency ComissaoPrevista(Currency aBase, Currency aPercentual, Currency aSubtotalServicos,
                                     Currency aTotalServicos);

    // --- Status machine and deletion --------------------------------------------------------
    // Moves the order to the first active status of its type mirroring aEspelhoDestino, under the
    // type's transition table (supervisor, required column, required custom fields on
    // conclusion, a paid commission blocks cancelling or reopening a concluded order), in one unit
    // of work: the transition's stock effect, the situation and status, the approval stamp of a
    // quote, the warranty and the history. The order row is locked before its situation is read,
    // so of two terminals moving one order at once the second finds the move already made and is
    // refused. After it: the commission posted (target "F") or its open payables withdrawn
    // (leaving "F" for "C" or "A"); a failure there leaves the change standing, with a log line and
    // an order event.
    static TResultadoTransicaoOS MudarStatusPorEspelho(TDados& dados, int aOS, const QString& aEspelhoDestino,
                                                       bool aSupervisorAutorizado);
    // The default statuses and transitions of a new type (nothing when it has any status).
    static void SemearStatusPadrao(TDados& dados, int aTipo);
    // True when the item's quantity has been taken out of stock; false on any error.
    static bool ItemComEstoqueBaixado(TDados& dados, int aItem);
    // Deletes the order with its rows when nothing ties it (only "A" or "O", no NF-e, payment,
    // item out of stock, derived order or contract); the refusal otherwise.
    static bool ExcluirOS(TDados& dados, int aOS, QString& aMsg);
    // Deletes an order the user opened and left untouched; false (and nothing done) otherwise.
    static bool ExcluirOSSeVazia(TDados& dados, int aOS);

    // --- Cloning, recurring contracts, agenda, checklist, custom fields, messages -------------
    // Copies order aModelo (its columns as the catalogue lists them, less the new order's own
    // ones; its items, technicians and custom-field values, the lines starting empty and nothing
    // taken out of stock) into a new open order with the checklist of its type and a "CRIACAO"
    // event of aDescricaoEvento; answers its number, 0 with oMsg on refusal or failure. Inside
    // the caller's open transaction a failure is raised to the caller instead.
    static int ClonarOS(TDados& dados, int aModelo, const QString& aDescricaoEvento, QString& oMsg);
    // Switches off the expired contracts and makes one order per due contract, moving its next
    // date past today in the same unit of work (the contract's row locked, the date moved only
    // from the value read: two back offices at once make one order per period). oGeradas counts
    // them; oMsg lists the contracts that failed (false then).
    static bool GerarOSRecorrentes(TDados& dados, int& oGeradas, QString& oMsg);
    // True, with the message, when the technician has another live order booked that day less than
    // 60 minutes from aHora; false also on any database error.
    static bool ConflitoAgenda(TDados& dados, int aOS, int aTecnico, const QDate& aData, const QTime& aHora,
                               QString& oMsg);
    // Adds the answer rows the order's checklist lacks; answers how many.
    static int CarregarChecklistNaOS(TDados& dados, int aOS);
    // Stores the value of custom field aCampo on the order: the trimmed text, and the number
    // ("N": "12.5", "12,5" and "1.234,5" alike, whatever the machine's settings) or the date ("D").
    static void SalvarValorEAV(TDados& dados, int aOS, int aCampo, const QString& aTipoDado, const QString& aValorTexto);
    // The active template of aEvento with the order's placeholders replaced (whatever their case);
    // empty without template or order, or on a database error.
    static QString MontarMensagemOS(TDados& dados, int aOS, const QString& aEvento);
    // The first of the order's phone and the customer's mobiles and phones with at least 10
    // digits, as digits; empty when none.
    static QString TelefoneClienteOS(TDados& dados, int aOS);

    static constexpr int kTentativasNumero = 12;
    static constexpr int kTamanhoTipoEvento = 20;
    static constexpr int kTamanhoDescricaoEvento = 300;
    static constexpr int kTamanhoStatusEvento = 40;
};
