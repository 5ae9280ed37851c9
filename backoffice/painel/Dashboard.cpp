/*
 * Computes the figures of one period by running a series of aggregate queries one after another
 * and gathering them in a single result. The period before it is derived first, because purchases
 * and sales are read for both with the same SQL and different dates. The hourly rows come last and
 * also supply the number of sales, by which the sales total is then divided for the average
 * ticket.
 */
#include "backoffice/painel/Dashboard.h"

#include "common/dados/Dados.h"

#include <QSqlQuery>
#include <QTime>

namespace painel {

// Both ends go back to day 1 of their month before stepping, so the day picked has no influence:
// 10/03/2023 to 20/03/2023 gives 01/02/2023 to 28/02/2023.
TPeriodo PeriodoAnterior(const TPeriodo& p)
{
    const QDate inicio = QDate(p.inicio.year(), p.inicio.month(), 1).addMonths(-1);
    const QDate fim = QDate(p.fim.year(), p.fim.month(), 1).addDays(-1);
    return {inicio, fim};
}

TPeriodo MesDe(const QDate& hoje)
{
    const QDate inicio(hoje.year(), hoje.month(), 1);
    return {inicio, inicio.addMonths(1).addDays(-1)};
}

TDashboard::TDashboard(TDados& dados, int empresa, const QDate& hoje) : m_dados(dados), m_empresa(empresa), m_hoje(hoje)
{}

TResultadoDashboard TDashboard::Calcular(const TPeriodo& p)
{
    TResultadoDashboard r;
    r.atual = p;
    r.anterior = PeriodoAnterior(p);
    const QString compras = QStringLiteral("SELECT COUNT(*) FROM COMPRA WHERE DTEMISSAO BETWEEN ? AND ?");
    r.comprasAtual = m_dados.Valor(compras, {p.inicio, p.fim}).toLongLong();
    r.comprasAnterior = m_dados.Valor(compras, {r.anterior.inicio, r.anterior.fim}).toLongLong();
    const QString vendas =
        QStringLiteral("SELECT COALESCE(SUM(TOTAL), 0) FROM VENDAS_MASTER WHERE DATA_SAIDA BETWEEN ? "
                       "AND ? AND SITUACAO = 'F' AND FKEMPRESA = ?");
    r.vendasAtual = Currency::fromVariant(m_dados.Valor(vendas, {p.inicio, p.fim, m_empresa}));
    r.vendasAnterior = Currency::fromVariant(m_dados.Valor(vendas, {r.anterior.inicio, r.anterior.fim, m_empresa}));
    r.ctasPagas = Currency::fromVariant(
        m_dados.Valor(QStringLiteral("SELECT COALESCE(SUM(VLPAGO), 0) FROM CPAGAR WHERE DATA_PAGAMENTO BETWEEN ? AND ? "
                                     "AND SITUACAO = 'T' AND FKEMPRESA = ?"),
                      {p.inicio, p.fim, m_empresa}));
    // IS DISTINCT FROM also keeps rows whose SITUACAO is NULL; a plain inequality would drop them
    // from the open total.
    r.pagarEmAberto = Currency::fromVariant(m_dados.Valor(
        QStringLiteral("SELECT COALESCE(SUM(VL_RESTANTE), 0) FROM CPAGAR WHERE DTVENCIMENTO BETWEEN ? AND ? "
                       "AND SITUACAO IS DISTINCT FROM 'T' AND FKEMPRESA = ?"),
        {p.inicio, p.fim, m_empresa}));
    // Measured against today and not against the period; a bill due today is not counted yet.
    r.pagarAtrasadas = Currency::fromVariant(
        m_dados.Valor(QStringLiteral("SELECT COALESCE(SUM(VL_RESTANTE), 0) FROM CPAGAR WHERE DTVENCIMENTO < ? "
                                     "AND SITUACAO IS DISTINCT FROM 'T' AND FKEMPRESA = ?"),
                      {m_hoje, m_empresa}));
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT EXTRACT(HOUR FROM HORA) AS H, COUNT(*) FROM VENDAS_MASTER "
                                       "WHERE DATA_SAIDA BETWEEN ? AND ? AND SITUACAO = 'F' AND FKEMPRESA = ? "
                                       "GROUP BY 1 ORDER BY 1"),
                        {p.inicio, p.fim, m_empresa});
    while (q.next()) {
        const QString hora = q.value(0).isNull()
                                 ? QStringLiteral("--")
                                 : QStringLiteral("%1").arg(q.value(0).toInt(), 2, 10, QLatin1Char('0'));
        const int n = q.value(1).toInt();
        // The rows come sorted by hour, so comparing with the last slice is enough to merge equal
        // labels.
        if (!r.porHora.isEmpty() && r.porHora.last().first == hora)
            r.porHora.last().second += n;
        else
            r.porHora.append({hora, n});
        r.atendimentos += n;
    }
    // Without sales the division is skipped and the ticket keeps its initial value; 100,00 over 3
    // sales gives 33,33.
    if (r.atendimentos > 0) r.ticketMedio = (r.vendasAtual / Currency::fromInt(r.atendimentos)).roundCents();
    return r;
}

} // namespace painel
