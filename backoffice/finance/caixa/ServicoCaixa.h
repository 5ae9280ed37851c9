#pragma once
// The one writer of cash-book rows (CAIXA). Every money movement of the finance screens goes in
// through TServicoCaixa::Lancar with a TLancamentoCaixa; the older data-module routines
// (TDados::InsereCaixa, TDados::GravaCaixa) stay for their callers.
//
// Row kinds by TIPO_MOVIMENTO and DOC prefix (codes written as plain decimal integers):
//   "RD"/"DD"  manual entry (ENTRADA > 0 gives "RD", else "DD"), DOC typed
//   "VA"       opening float "ABRE", supply "SUP." + ledger code, withdrawal "RET." + ledger code,
//              register closing "CX." + register account (RESUMO_CAIXA "S")
//   "TS"/"TE"  transfer out / in, DOC "TRF." + own code, TRANSFERENCIA = the outgoing row's code
//   "RE"       receivable receipt "REC.", customer-ledger payment "NT."; "PA" payable payment "PAG."
//   "CO"       purchase paid on entry "CO."; "CC"/"CD"/"TC"/"TD"/"DP" card and deposit sale rows;
//   "DE"       return refund
// Link columns (FKCOMPRA, FKVENDA, FKRECEBER, FKPAGAR, FK_DEVOLUCAO, FK_OS, FK_FICHA_CLI) name the
// document that owns the row; NULL counts as 0. BLOQUEADO "S" marks an automatic row, RESUMO_CAIXA
// "S" a register closing.
//
// The register ledger CONTAS_MOVIMENTO (one row per movement of an open sub-cash shift), written by
// the register screens, not here:
//   CODIGO          key, highest + 1
//   ID_CONTA_CAIXA  the sub-cash account (CONTAS.CODIGO)      ID_USUARIO  the operator
//   LOTE            the shift (CONTAS.LOTE while open; numbers from GEN_LOTE_CAIXA, never reused)
//   DATA, HORA      when                                      HISTORICO   varchar 50
//   ENTRADA, SAIDA  money into / out of the register          TROCA       exchange credit of a sale
//   FKVENDA         the sale of a sale row, 0 for every other movement
//   TROCO, SALDO    change (0 from returns and service orders), read by the register reports
//   FK_DEVOLUCAO    a refund paid from the register           FK_OS       a service-order receipt
// HISTORICO by writer: opening "ABERTURA DE CAIXA " (trailing blank, ENTRADA = float), supply
// "SUPRIMENTO DE CAIXA" unless typed (ENTRADA), withdrawal the typed reason (SAIDA), sale
// "REF.VENDA Nº" + sale (ENTRADA = total, TROCA; one row per sale).
#include "common/base/Currency.h"
#include "common/base/MoedaTexto.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

class TDados;

// One cash-book row to write. Zero links and an empty text are stored as given (0 / empty);
// `hora` null leaves HORA_EMISSAO NULL (manual entries).
struct TLancamentoCaixa
{
    int codigo = 0; // 0: a new key is drawn
    int empresa = 0;
    QDate emissao;
    QTime hora;
    QDate cadastro; // DT_CADASTRO; null: today
    QString doc;
    bool docComCodigo = false; // DOC = doc + the row's own code ("TRF." + code)
    QString historico;
    Currency entrada;
    Currency saida;
    int plano = 0;
    int conta = 0;
    int fpg = 0;
    QString tipoMovimento;
    int transferencia = 0;
    bool transferenciaPropria = false; // TRANSFERENCIA = the row's own code
    int usuario = 0;
    int fkVenda = 0;
    int fkCompra = 0;
    int fkReceber = 0;
    int fkPagar = 0;
    int fkDevolucao = 0;
    int fkOs = 0;
    int fkFichaCli = 0;
    int fkCartao = 0;
    int idSubcaixa = 0; // 0 writes NULL
    QString ecartao;
    bool bloqueado = false;
    bool resumoCaixa = false;
};

class TServicoCaixa
{
public:
    explicit TServicoCaixa(TDados& dados);

    // Writes the row inside the caller's transaction (commits nothing) and answers its code.
    // A new key already taken by another terminal is drawn again, at most three times in all.
    int Lancar(const TLancamentoCaixa& l);
    // A new key for a row written later with that code.
    int NovoCodigo();
    // ENTRADA - SAIDA of an account's rows up to `ate` (inclusive) in one company.
    Currency Saldo(int empresa, int conta, const QDate& ate);

private:
    void Inserir(const TLancamentoCaixa& l, int codigo);
    TDados& m_dados;
};

// Money typed in Brazil: "12,50", "1.234,5", "12.50"; nullopt when it is no number.
std::optional<Currency> LerMoedaBr(const QString& texto);
