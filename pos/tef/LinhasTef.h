#pragma once
// The sale's payment lines (VENDAS_FPG) as TEF writes and clears them, and the sale state the TEF
// steps read. Each write is one transaction.
#include "payments/tef/TefComponente.h"

#include <QString>
#include <QStringList>

class TDados;

// The component's payment parameters of a checkout index ("02" a card the terminal asks the kind
// of, "03" credit, "04" debit, "05" wallet, "06" voucher; "3" is "03"). Raises EFiscException
// for any other index.
struct TParametrosPagamentoTef
{
    int indice = 0;
    TFiscTEFModalidadePagamento modalidade = tefmpCartao;
    TFiscTEFTiposCartao cartoes;
    TFiscTEFModalidadeFinanciamento financiamento = tefmfAVista;
    QString tipoTef; // VENDAS_FPG.TIPO_TEF: "2" credit, "1" debit, "3" wallet, "4" voucher; empty: from the response
};
// The TIPO_TEF written for an approved payment: the index's own, else the kind of card the
// response names (debit "1", voucher "4", credit "2").
QString TipoTefDaResposta(const TParametrosPagamentoTef& p, const TFiscTEFResp& r);
TParametrosPagamentoTef ParametrosPagamentoTef(const QString& indice, int financiamento);

// An approved payment stored on its line (FEZ_TEF "S" with the response's data, each text cut to
// its column so that a long provider text never turns an approval into an undo).
void GravarPagamentoTef(TDados& dados, int linha, const TParametrosPagamentoTef& p, const QString& indice,
                        TFiscTEFResp& r);

// The lines of a sale paid by the given TEF transactions back to unpaid: FEZ_TEF "N" and every
// TEF column emptied, in one transaction.
void LimparLinhasTef(TDados& dados, int venda, const QStringList& nsus);

// VENDAS_MASTER.SITUACAO of a sale given as text ("F" finished); empty when the text is no code.
// Raises when the database cannot be read.
QString SituacaoVendaTef(TDados& dados, const QString& venda);

// The undo after a power failure of the shop's pending payments in `pasta` (empty: the PayGo Web
// default folder): a payment of a finished sale, or of a sale that cannot be read, is left to the
// TEF start; the line of each payment undone is cleared. `dados` null: no sale can be read, so
// nothing is undone. Never raises; the number undone.
int DesfazerPendentesDaLoja(TDados* dados, const QString& pasta);

// Masks a CPF/CNPJ for the log: every digit but the last two becomes "*".
QString MascararDocumento(const QString& documento);
