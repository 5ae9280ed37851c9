#pragma once
// The NF-e (model 55) of a sale, made at the checkout ("F7 | NFe Online"): the NFE_MASTER row from
// the sale and its NFE_DETALHE rows from the items (kits exploded into their components where the
// product asks), for the NF-e screen to review, save and transmit.
//   - The master row is committed with its number at once (a number taken has its row); its key
//     comes from GEN_NFE_MASTER_ID (ChaveNova: a key already stored moves the sequence past it).
//   - The item rows are one unit of work, run again when another terminal took a key meanwhile.
//   - A sale keeps one NF-e: an issued one ("2", "7") is linked again, an open one ("1") left by
//     an earlier F7 is refreshed and reopened instead of a new row with a new number.
//   - An NF-e left open by the screen gives its number back (TDados::DevolverNumeroFiscal, which
//     also removes the rows) when that number is still the last of its series.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QString>

class TDados;

// A refusal while preparing the NF-e, with the text shown after "Erro ao preparar NFe: ".
class ENFeVenda : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// The payment columns of the master row.
struct TPagamentoNFeVenda
{
    int tpPag = 1;
    int tpIntegra = 0;
    int tpBandeira = 0;
    QString cnpjCartao;
    QString autorizacao;
};

class TNFeVenda
{
public:
    TNFeVenda(TDados& dados, int venda);

    // The sale's NF-e already transmitted or in contingency ("2", "7"), else 0.
    int NFeEmitida() const;
    // The sale's open NF-e ("1") left by an earlier F7, else 0.
    int NFeAberta() const;

    // A new master row, committed; its CODIGO. Raises ENFeVenda for a missing series and for a
    // restart at a number the series already holds (or passed).
    int CriarNFeMaster();
    // The open row `codigo` given the sale's current values again (its key, number, series and
    // random code kept), committed.
    void AtualizarNFeMaster(int codigo);
    // The item rows of `codigo` (those it had replaced), one unit of work. Raises ENFeVenda for a
    // sale without items or an item whose product is gone.
    void CriarNFeDetalhe(int codigo);
    // The sale linked to the NF-e (FLAG_NFE "S", FK_NFE), inside the caller's transaction.
    void VincularNFeVenda(int codigo);
    QString Situacao(int codigo) const;
    // The number of an NF-e left open given back; false when it is no longer the last (the row stays).
    bool DevolverNumero(int codigo);

    // The payment columns from the sale's largest line.
    TPagamentoNFeVenda Pagamento() const;

private:
    struct Colunas;
    Colunas ColunasDaVenda() const;
    // The newest NF-e of the sale in one of the situations (a literal list of the code).
    int NFeDaVenda(const QString& situacoes) const;
    int ProximoNumero(const QString& serie);

    TDados& m_dados;
    int m_venda;
};
