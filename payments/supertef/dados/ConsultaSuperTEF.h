#pragma once
// What the SuperTEF transactions screen lists and decides: the payment lines that carry a
// SuperTEF payment, filtered by period, brand and status (ignoring letter case), the lists of its
// two filters, the loading with or without synchronisation and the text of a row's details.
#include "common/base/Currency.h"
#include "payments/supertef/SuperTEF.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class TDados;
class TDMSuperTEF;

struct TLinhaTransacaoSuperTEF
{
    int CODIGO = 0;
    int VENDAS_MASTER = 0;
    QDate DATA_TRANSACAO;
    QTime HORA_TRANSACAO;
    QString NSU;
    Currency VALORPAGAMENTO;
    QString BANDEIRA, TIPO_PAGAMENTO, TEF_STATUS;
    qint64 CODIGOPAGAMENTO = 0;
    QString CODIGOAUTORIZACAO, REDE, DONOCARTAO;
    QString PARCELAS; // empty when none
    QDateTime DT_TEF, DT_TEF_AUTORIZADO;
};

class TConsultaTransacoesSuperTEF
{
public:
    TConsultaTransacoesSuperTEF(TDados& dados, TDMSuperTEF& dm) : m_dados(dados), m_dm(dm) {}

    // "Todos", "Solicitado", "Pago", "Cancelado", "Cancelado/erro", "Recusado".
    static QStringList ListaStatus();
    // "Todas", then every distinct brand of the lines that carry a payment, in order.
    QStringList ListaBandeiras();
    // A date typed as dd/mm/yyyy, whatever the locale; invalid when it does not read.
    static QDate LerData(const QString& texto);
    // TIPO_TEF as a text: "1" Debito, "2" Credito, "3" PIX, "4" Voucher, else itself.
    static QString TipoPagamento(const QString& tipoTef);

    // The rows of qryTransacoes (bound parameters). Empty brand or status: every row.
    std::vector<TLinhaTransacaoSuperTEF> Abrir(const QDate& DATA_INI, const QDate& DATA_FIM, const QString& BANDEIRA,
                                               const QString& STATUS);
    // The loading of the screen: both dates read (else ESuperTEF "Informe uma data inicial
    // valida." / "... final valida." / "A data final deve ser maior ou igual à data inicial."),
    // the synchronisation when asked (its failure, or settings not complete, goes to `aviso`
    // and the loading goes on), then the rows. "Todas"/"Todos" select every row.
    std::vector<TLinhaTransacaoSuperTEF> Carregar(const QString& dataInicial, const QString& dataFinal,
                                                  const QString& bandeira, const QString& status, bool sincronizar,
                                                  QString& aviso);
    // The details memo of a row (`pagamento`: the payment fetched from the service, may be null).
    static QStringList Detalhes(const TLinhaTransacaoSuperTEF* linha, const TJsonSuperTEF* pagamento);

private:
    TDados& m_dados;
    TDMSuperTEF& m_dm;
};
