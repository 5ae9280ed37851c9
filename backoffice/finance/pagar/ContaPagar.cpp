/*
 * Reads one payable with its creditor's name, and works out its totals again from its payments.
 * RecalcularContaPagar sums what is stored instead of adjusting the old totals, so it has to run
 * after the payment or abatement rows were written or deleted, in the same transaction. Neither
 * function commits.
 */
#include "backoffice/finance/pagar/ContaPagar.h"

#include "common/dados/Dados.h"

#include <QSqlQuery>

namespace {
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}
} // namespace

std::optional<TContaPagar> LerContaPagar(TDados& dados, int codigo, bool bloquear)
{
    if (codigo <= 0) return std::nullopt;
    // The lock is a statement of its own on CPAGAR, because Firebird does not accept WITH LOCK on
    // a join.
    if (bloquear) dados.Executa(QStringLiteral("SELECT CODIGO FROM CPAGAR WHERE CODIGO = ? WITH LOCK"), {codigo});
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT P.CODIGO, P.DATA, COALESCE(P.FKFORNECE, 0), F.RAZAO, P.DOC, P.DTVENCIMENTO, P.HISTORICO, "
                       "P.VALOR, P.DESCONTO, P.JUROS, P.VLPAGO, P.VL_RESTANTE, P.DATA_PAGAMENTO, P.SITUACAO, "
                       "COALESCE(P.FKEMPRESA, 0), COALESCE(P.FK_COMPRA, 0), COALESCE(P.FK_OS, 0), P.FLAG, "
                       "COALESCE(P.FK_USUARIO, 0) FROM CPAGAR P LEFT JOIN PESSOA F ON F.CODIGO = P.FKFORNECE "
                       "WHERE P.CODIGO = ?"),
        {codigo});
    if (!q.next()) return std::nullopt;
    TContaPagar c;
    c.codigo = q.value(0).toInt();
    c.data = q.value(1).toDate();
    c.fornecedor = q.value(2).toInt();
    c.razao = texto(q.value(3));
    c.doc = texto(q.value(4));
    c.vencimento = q.value(5).toDate();
    c.historico = texto(q.value(6));
    c.valor = Currency::fromVariant(q.value(7));
    c.desconto = Currency::fromVariant(q.value(8));
    c.juros = Currency::fromVariant(q.value(9));
    c.vlpago = Currency::fromVariant(q.value(10));
    c.restante = Currency::fromVariant(q.value(11));
    c.dataPagamento = q.value(12).toDate();
    c.situacao = texto(q.value(13));
    if (c.situacao.isEmpty()) c.situacao = QStringLiteral("A");
    c.empresa = q.value(14).toInt();
    c.fkCompra = q.value(15).toInt();
    c.fkOs = q.value(16).toInt();
    c.marcada = texto(q.value(17)) == QLatin1String("S");
    c.usuario = q.value(18).toInt();
    return c;
}

void RecalcularContaPagar(TDados& dados, int codigo, TRecalculoPagar modo, const QDate& dataPagamento)
{
    QSqlQuery s = dados.Executa(
        QStringLiteral("SELECT COALESCE(SUM(JUROS), 0), COALESCE(SUM(DESCONTO), 0), COALESCE(SUM(VALOR_RECEBIDO), 0), "
                       "COUNT(*), MAX(DATA) FROM CPPAGAMENTO WHERE FKPAGAR = ?"),
        {codigo});
    // Sums without GROUP BY always give one row, so this holds for a payable without payments too:
    // the sums are 0 and the latest date is NULL.
    s.next();
    const Currency juros = Currency::fromVariant(s.value(0));
    // The return abatements stay part of the discount: a cancelled return takes them back out.
    const Currency abatimentos = Currency::fromVariant(dados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM DEVOLUCAO_ABATIMENTO WHERE ORIGEM = 'C' AND FK_TITULO = ?"),
        {codigo}));
    const Currency desconto = Currency::fromVariant(s.value(1)) + abatimentos;
    const Currency pago = Currency::fromVariant(s.value(2));
    const QDate ultimo = s.value(4).toDate();
    s.finish();

    QSqlQuery t = dados.Executa(QStringLiteral("SELECT VALOR, SITUACAO FROM CPAGAR WHERE CODIGO = ?"), {codigo});
    // No such payable: there is nothing to update.
    if (!t.next()) return;
    const Currency valor = Currency::fromVariant(t.value(0));
    QString situacao = texto(t.value(1));
    t.finish();
    // The amount paid includes the interest, which does not reduce the debt. For a value of
    // 100.00, with 55.00 paid, 5.00 of it interest, and a 10.00 discount, the balance is 100 - (55
    // - 5 + 10) = 40.00.
    const Currency restante = (valor - (pago - juros + desconto)).roundCents();
    QDate data;
    if (modo == TRecalculoPagar::Pagamento) {
        // An overpaid title has a negative balance and is settled as well.
        situacao = restante <= kToleranciaPagar ? QStringLiteral("T") : QStringLiteral("P");
        data = dataPagamento;
    } else {
        // When neither case fits, the status read above stays: for example nothing paid, but no
        // balance either because return abatements cover the whole value.
        if (pago.isZero() && restante > kToleranciaPagar)
            situacao = QStringLiteral("A");
        else if (restante > Currency() && pago > Currency())
            situacao = QStringLiteral("P");
        data = ultimo;
    }
    // An invalid date is bound as a NULL of date type, which clears DATA_PAGAMENTO once no payment
    // is left.
    dados.Executa(QStringLiteral("UPDATE CPAGAR SET DESCONTO = ?, JUROS = ?, VLPAGO = ?, VL_RESTANTE = ?, SITUACAO = ?, "
                                 "DATA_PAGAMENTO = ? WHERE CODIGO = ?"),
                  {desconto.roundCents().toVariant(), juros.roundCents().toVariant(), pago.roundCents().toVariant(),
                   restante.toVariant(), situacao,
                   data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDate)), codigo});
}
