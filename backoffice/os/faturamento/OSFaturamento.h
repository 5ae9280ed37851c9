#pragma once
// Billing of a service order, without windows: the fiscal snapshot of each item, the NF-e of its
// parts and materials (an open NFE_MASTER row the user reviews and transmits in the NF-e screen)
// and the NFS-e of its services (one per LC 116 code, issued at once through the NFS-e module),
// with the questions the screens ask: which documents the order's type issues, the state of its
// NF-e, whether its billing is still due or complete.
//
// Class operations over the data module they are given; none shows anything: refusals, failures
// and outcomes come back in the result records with a Portuguese message.
//
// Money: Currency, every rounding to cents half away from zero.
#include "common/base/Currency.h"

#include <QString>

class TDados;
class TDmNFSe;

// The NF-e of an order's goods.
struct TResultadoFaturamentoOS
{
    bool Sucesso = false;       // an NF-e was created
    QString Mensagem;           // the refusal, the failure or the success text
    int CodigoNFe = 0;          // NFE_MASTER.CODIGO of the new NF-e
    int NumeroNFe = 0;          // its fiscal number
    QString SerieNFe;           // its series
    int ItensFaturados = 0;     // NFE_DETALHE rows written
    QString AvisoNaoFaturaveis; // "- " + item text + CR LF per goods item left out
    bool TemServicos = false;   // the order also has service items
};

// The NFS-e of an order's services, one line per LC 116 group in Mensagem.
struct TResultadoNFSeOS
{
    bool Sucesso = false; // at least one group authorised (or validated in test) and none failed
    QString Mensagem;
    int Emitidas = 0; // groups authorised, or validated in the test environment
    int ComErro = 0;  // groups that failed
};

class TOSFaturamento
{
public:
    TOSFaturamento() = delete;

    // --- Snapshot and type ---------------------------------------------------------------------
    // Copies the product's current fiscal data onto OS_DETALHE row aItem (called after every save
    // of the item): goods get NCM, CEST, CFOP and CST_CSOSN (the CSOSN under Simples Nacional,
    // CRT "1" or an unknown regime, else the CST) with the service columns emptied; services get
    // the LC 116 code, ISS rate and CNAE (ISS_RETIDO kept, empty read as "N") with the goods
    // columns emptied. Nothing for aItem below 1 or an item without a product. Never raises: a
    // failure writes nothing and leaves a log line.
    static void SnapshotFiscalItem(TDados& dados, int aItem);
    // The order type's FATURA_NFE and FATURA_NFSE: each true unless stored as "N" (an empty type
    // counts as type 1); both true when the order does not exist.
    static void FlagsFaturamentoTipo(TDados& dados, int aOS, bool& oNFe, bool& oNFSe);
    // True when the order has an item "P" or "M" whose product exists and whose QTD is above 0.
    static bool OSTemItensNFe(TDados& dados, int aOS);

    // --- Goods: the NF-e ------------------------------------------------------------------------
    // Creates the open NF-e ("1") of the billable goods of concluded order aOS, linked through
    // OS_MASTER.FK_NFE, in one transaction. The fiscal number is taken first on its own
    // transaction and is not given back when the rest fails: the gap is logged ("ALERTA") and the
    // message names it, since the series needs that number voided at the tax authority.
    static TResultadoFaturamentoOS FaturarPecasOS(TDados& dados, int aOS);
    // The order's NF-e state: the trimmed NFE_MASTER.SITUACAO, "0" when the linked row does not
    // exist, "X" when the order has no NF-e or does not exist. oNFe: FK_NFE (0 when empty);
    // oNumero: the NF-e's NUMERO (0 without a row).
    static QString SituacaoNFeDaOS(TDados& dados, int aOS, int& oNFe, int& oNumero);
    // Empties OS_MASTER.FK_NFE and records it ("NF-e n (situacao) desvinculada - OS liberada para
    // refaturamento"); the caller decides when releasing is allowed.
    static void LiberarNFeDaOS(TDados& dados, int aOS, const QString& aDescSituacao);

    // --- Services: the NFS-e --------------------------------------------------------------------
    // Issues one NFS-e per LC 116 code among the order's services not yet on a live NFS-e, through
    // `nfse` (the process-wide module when null). A service whose earlier issue got no answer is
    // first looked up at the authority by its DPS: a note found is stored, and only one the
    // authority does not have is issued again (under a new RPS), so a lost answer never makes a
    // second note.
    static TResultadoNFSeOS FaturarServicosOS(TDados& dados, int aOS, TDmNFSe* nfse = nullptr);
    // The order's service items with QTD above 0 that no NFS-e in "1" (pending) or "2"
    // (authorised) holds.
    static int ServicosPendentesNFSe(TDados& dados, int aOS);
    // Approximate tax percentages of a service from the IBPT table: the NBS row (TIPO "1") or
    // the LC 116 row (TIPO "2", the code's digits with a leading "0" when odd, first 4: 7.02 ->
    // "0702"). True when any percentage is above 0; false when both codes are empty or on a
    // database error.
    static bool TributoAproximadoServico(TDados& dados, const QString& aNbs, const QString& aLC116, Currency& oFed,
                                         Currency& oEst, Currency& oMun);
    // True while some billing the type asks for is still due: goods with no live NF-e (situation
    // X, 0, 1, 3, 5 or 6), or services pending of NFS-e.
    static bool FaturamentoPendente(TDados& dados, int aOS);
    // True when every billing the type asks for is done: the NF-e authorised ("2" or "7") or not
    // needed, and no service pending.
    static bool FaturamentoCompleto(TDados& dados, int aOS);
};
