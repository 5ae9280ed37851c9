/*
 * Builds the HTML reports on cancellations, deleted items, refunds and cash withdrawals from the
 * two audit tables. Montar checks the period, collects the parameters shared by the queries, then
 * chooses columns and SQL by report type and runs the query. An invalid period gives a null report
 * with the reason in erro. A valid period without records still gives a report and leaves erro
 * empty, so the caller has to look at linhas as well. LoteFiltro narrows the rows and also changes
 * the titles, so set it before calling Titulo or Montar.
 */
#include "pos/caixa/AuditoriaCancelamentos.h"

#include "common/relatorios/RelatorioHtml.h"

#include <QDateTime>
#include <QTime>

namespace caixa {

namespace {

using A = TRelatorioHtml::Alinhamento;

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Both subqueries refer to the outer table as A, so any SELECT that uses them must give its audit
// table that alias and have the matching ID column. A missing user gives an empty text instead of
// NULL. They contain no question marks, so inserting them does not shift the parameters.
const char* const kOperador = "COALESCE((SELECT U.LOGIN FROM USUARIOS U WHERE U.CODIGO = A.ID_OPERADOR), '')";
const char* const kSupervisor = "COALESCE((SELECT U.LOGIN FROM USUARIOS U WHERE U.CODIGO = A.ID_SUPERVISOR), '')";

} // namespace

TAuditoriaCancelamentos::TAuditoriaCancelamentos(TDados& dados) : m_dados(dados) {}

// Only a positive LoteFiltro counts as a filter; zero or a negative number means all batches, here
// and in Montar.
QString TAuditoriaCancelamentos::Titulo() const
{
    if (LoteFiltro > 0) return QStringLiteral("Auditoria de Cancelamentos - Caixa/Lote ") + QString::number(LoteFiltro);
    return QStringLiteral("Auditoria de Cancelamentos do Tarnelo");
}

QString TAuditoriaCancelamentos::MensagemPeriodoInvalido()
{
    return QStringLiteral("Periodo invalido: a data final e menor que a inicial.");
}

// One text per report, for the caller to show when a report has no rows; Montar does not use it. A
// new TRelatorio value without a case here gives an empty message.
QString TAuditoriaCancelamentos::MensagemVazio(TRelatorio r)
{
    switch (r) {
    case TRelatorio::Cancelamentos:
        return QStringLiteral("Nenhum cancelamento/exclusao no periodo informado.");
    case TRelatorio::Ranking:
        return QStringLiteral("Nenhum cancelamento no periodo informado.");
    case TRelatorio::Itens:
        return QStringLiteral("Nenhum item cancelado/excluido no periodo informado.");
    case TRelatorio::Estornos:
        return QStringLiteral("Nenhum estorno financeiro no periodo informado.");
    case TRelatorio::Sangrias:
        return QStringLiteral("Nenhuma sangria no periodo informado.");
    }
    return {};
}

// On success the caller owns the report and linhas holds what ExecutarSQL returned. Both outputs
// are reset first, so values left from an earlier call cannot be mistaken for this one's.
std::unique_ptr<TRelatorioHtml> TAuditoriaCancelamentos::Montar(TRelatorio r, const QDate& inicio, const QDate& fim,
                                                                int& linhas, QString& erro)
{
    linhas = 0;
    erro.clear();
    // Equal dates are valid and cover that one day, from 00:00 to 23:59:59.999. An unset date is
    // rejected with the same message as a reversed period.
    if (!inicio.isValid() || !fim.isValid() || fim < inicio) {
        erro = MensagemPeriodoInvalido();
        return nullptr;
    }
    QString subtitulo = QStringLiteral("Periodo: ") + inicio.toString(QStringLiteral("dd/MM/yyyy")) +
                        QStringLiteral(" a ") + fim.toString(QStringLiteral("dd/MM/yyyy"));
    if (LoteFiltro > 0) subtitulo += QStringLiteral("  |  Caixa/Lote ") + QString::number(LoteFiltro);
    // The whole end day, to its last millisecond.
    QVariantList valores{QDateTime(inicio, QTime(0, 0)), QDateTime(fim, QTime(23, 59, 59, 999))};
    // The fragment and its parameter depend on the same test and must stay together: an extra
    // value or an extra question mark would break the binding. In every query the two dates come
    // first and the batch last. A header whose FK_LOTE is null never equals a batch, so it drops
    // out of a filtered report.
    const QString loteCabecalho = LoteFiltro > 0 ? QStringLiteral(" AND A.FK_LOTE = ?") : QString();
    if (LoteFiltro > 0) valores << LoteFiltro;
    const QString op = QLatin1String(kOperador);
    const QString sup = QLatin1String(kSupervisor);
    std::unique_ptr<TRelatorioHtml> rel;
    QString sql;
    // Each branch has to fill both rel and sql, because they are used right after the switch. The
    // second argument of AddColuna repeats a column name or alias of the branch's SELECT, so
    // rename them together.
    switch (r) {
    case TRelatorio::Cancelamentos:
        rel = std::make_unique<TRelatorioHtml>(m_dados, QStringLiteral("Cancelamentos e Exclusoes no Tarnelo"), subtitulo);
        rel->AddColuna(QStringLiteral("Data/Hora"), QStringLiteral("DATAHORA"), A::raCentro);
        rel->AddColuna(QStringLiteral("Operacao"), QStringLiteral("OPERACAO"), A::raEsquerda);
        rel->AddColuna(QStringLiteral("Venda"), QStringLiteral("FK_VENDA"), A::raCentro, QStringLiteral("inteiro"));
        rel->AddColuna(QStringLiteral("Operador"), QStringLiteral("OPERADOR"), A::raCentro);
        rel->AddColuna(QStringLiteral("Supervisor"), QStringLiteral("SUPERVISOR"), A::raCentro);
        rel->AddColuna(QStringLiteral("Terminal"), QStringLiteral("TERMINAL"), A::raCentro);
        rel->AddColuna(QStringLiteral("Itens"), QStringLiteral("QTD_ITENS"), A::raCentro, QStringLiteral("inteiro"));
        rel->AddColuna(QStringLiteral("Valor R$"), QStringLiteral("VLR_TOTAL"), A::raDireita, QStringLiteral("moeda"), true);
        rel->AddColuna(QStringLiteral("Motivo"), QStringLiteral("MOTIVO"), A::raEsquerda);
        // The CASE gives the two event codes readable names. Its ELSE matters only if another
        // event is added to the IN list: the raw code would then be shown.
        sql = QStringLiteral("SELECT A.DATAHORA, CASE A.EVENTO WHEN 'CANCELA_CUPOM' THEN 'CANCELAMENTO DE CUPOM' "
                             "WHEN 'EXCLUI_ITEM' THEN 'EXCLUSAO DE ITEM' ELSE A.EVENTO END AS OPERACAO, A.FK_VENDA, ") +
              op + QStringLiteral(" AS OPERADOR, ") + sup +
              QStringLiteral(" AS SUPERVISOR, A.TERMINAL, A.QTD_ITENS, A.VLR_TOTAL, A.MOTIVO FROM AUDITORIA_TARNELO A "
                             "WHERE A.DATAHORA BETWEEN ? AND ? AND A.EVENTO IN ('CANCELA_CUPOM', 'EXCLUI_ITEM')") +
              loteCabecalho + QStringLiteral(" ORDER BY A.DATAHORA");
        break;
    case TRelatorio::Ranking:
        rel = std::make_unique<TRelatorioHtml>(m_dados, QStringLiteral("Ranking de Cancelamentos por Operador"),
                                               subtitulo + QStringLiteral(" (cancelamentos de cupom)"));
        rel->AddColuna(QStringLiteral("Operador"), QStringLiteral("OPERADOR"), A::raEsquerda);
        rel->AddColuna(QStringLiteral("Qtd. Cancelamentos"), QStringLiteral("QTD"), A::raDireita, QStringLiteral("inteiro"), true);
        rel->AddColuna(QStringLiteral("Valor Cancelado R$"), QStringLiteral("VALOR"), A::raDireita, QStringLiteral("moeda"), true);
        rel->AddColuna(QStringLiteral("Dinheiro Estornado R$"), QStringLiteral("GAVETA"), A::raDireita, QStringLiteral("moeda"),
                       true);
        // The inner SELECT finds the login and turns missing amounts into 0, and the outer one
        // groups by that login. Operators without a matching user therefore share one row with an
        // empty name. Two cancelled receipts of 30.00 and 12.50 give QTD 2 and VALOR 42.50. ORDER
        // BY 2 refers to the second column, QTD, so inserting a column before it would change the
        // ranking.
        sql = QStringLiteral("SELECT X.OPERADOR, COUNT(*) AS QTD, CAST(SUM(X.VALOR) AS NUMERIC(18,2)) AS VALOR, "
                             "CAST(SUM(X.GAVETA) AS NUMERIC(18,2)) AS GAVETA FROM (SELECT ") +
              op + QStringLiteral(" AS OPERADOR, COALESCE(A.VLR_TOTAL, 0) AS VALOR, COALESCE(A.VLR_GAVETA, 0) AS GAVETA "
                                  "FROM AUDITORIA_TARNELO A WHERE A.DATAHORA BETWEEN ? AND ? AND A.EVENTO = 'CANCELA_CUPOM'") +
              loteCabecalho + QStringLiteral(") X GROUP BY X.OPERADOR ORDER BY 2 DESC");
        break;
    case TRelatorio::Itens:
        rel = std::make_unique<TRelatorioHtml>(m_dados, QStringLiteral("Itens dos Cupons Cancelados / Excluidos"), subtitulo);
        rel->AddColuna(QStringLiteral("Data/Hora"), QStringLiteral("DATAHORA"), A::raCentro);
        rel->AddColuna(QStringLiteral("Venda"), QStringLiteral("FK_VENDA"), A::raCentro, QStringLiteral("inteiro"));
        rel->AddColuna(QStringLiteral("Operador"), QStringLiteral("OPERADOR"), A::raCentro);
        rel->AddColuna(QStringLiteral("Cod."), QStringLiteral("ID_PRODUTO"), A::raCentro, QStringLiteral("inteiro"));
        rel->AddColuna(QStringLiteral("Produto"), QStringLiteral("PRODUTO"), A::raEsquerda);
        rel->AddColuna(QStringLiteral("Qtd"), QStringLiteral("QTD"), A::raDireita, QStringLiteral("qtd"));
        rel->AddColuna(QStringLiteral("Preco R$"), QStringLiteral("PRECO"), A::raDireita, QStringLiteral("moeda"));
        rel->AddColuna(QStringLiteral("Total R$"), QStringLiteral("TOTAL"), A::raDireita, QStringLiteral("moeda"), true);
        rel->AddColuna(QStringLiteral("Motivo"), QStringLiteral("MOTIVO"), A::raEsquerda);
        // With a batch, an item counts only through its header's batch: items without a header are left out.
        sql = QStringLiteral("SELECT A.DATAHORA, A.FK_VENDA, ") + op +
              QStringLiteral(" AS OPERADOR, A.ID_PRODUTO, COALESCE(NULLIF(TRIM(A.DESCRICAO), ''), "
                             "(SELECT P.DESCRICAO FROM PRODUTO P WHERE P.CODIGO = A.ID_PRODUTO)) AS PRODUTO, A.QTD, A.PRECO, "
                             "A.TOTAL, A.MOTIVO FROM AUDITORIA_TARNELO_ITEM A WHERE A.DATAHORA BETWEEN ? AND ?") +
              (LoteFiltro > 0 ? QStringLiteral(" AND EXISTS (SELECT 1 FROM AUDITORIA_TARNELO H WHERE H.CODIGO = "
                                               "A.FK_AUDITORIA AND H.FK_LOTE = ?)")
                              : QString()) +
              QStringLiteral(" ORDER BY A.DATAHORA, A.FK_VENDA");
        break;
    case TRelatorio::Estornos:
        rel = std::make_unique<TRelatorioHtml>(m_dados, QStringLiteral("Estornos Financeiros (Trilha do Dinheiro)"),
                                               subtitulo + QStringLiteral(" (dinheiro apagado do caixa ao cancelar a venda)"));
        rel->AddColuna(QStringLiteral("Data/Hora"), QStringLiteral("DATAHORA"), A::raCentro);
        rel->AddColuna(QStringLiteral("Venda"), QStringLiteral("FK_VENDA"), A::raCentro, QStringLiteral("inteiro"));
        rel->AddColuna(QStringLiteral("Operador"), QStringLiteral("OPERADOR"), A::raCentro);
        rel->AddColuna(QStringLiteral("Lote"), QStringLiteral("FK_LOTE"), A::raCentro, QStringLiteral("inteiro"));
        rel->AddColuna(QStringLiteral("Caixa (razao) R$"), QStringLiteral("VLR_CAIXA"), A::raDireita, QStringLiteral("moeda"), true);
        rel->AddColuna(QStringLiteral("Gaveta R$"), QStringLiteral("VLR_GAVETA"), A::raDireita, QStringLiteral("moeda"), true);
        // Shows the events written by RegistrarEstornoFinanceiro, with the net cash-book and
        // drawer values side by side. The two can differ, since they are summed from separate
        // tables. Refunds recorded without a batch appear only when no batch filter is set.
        sql = QStringLiteral("SELECT A.DATAHORA, A.FK_VENDA, ") + op +
              QStringLiteral(" AS OPERADOR, A.FK_LOTE, A.VLR_CAIXA, A.VLR_GAVETA FROM AUDITORIA_TARNELO A "
                             "WHERE A.DATAHORA BETWEEN ? AND ? AND A.EVENTO = 'ESTORNO_FINANC'") +
              loteCabecalho + QStringLiteral(" ORDER BY A.DATAHORA");
        break;
    case TRelatorio::Sangrias:
        rel = std::make_unique<TRelatorioHtml>(m_dados, QStringLiteral("Sangrias de Caixa"), subtitulo);
        rel->AddColuna(QStringLiteral("Data/Hora"), QStringLiteral("DATAHORA"), A::raCentro);
        rel->AddColuna(QStringLiteral("Operador"), QStringLiteral("OPERADOR"), A::raCentro);
        rel->AddColuna(QStringLiteral("Supervisor"), QStringLiteral("SUPERVISOR"), A::raCentro);
        rel->AddColuna(QStringLiteral("Lote"), QStringLiteral("FK_LOTE"), A::raCentro, QStringLiteral("inteiro"));
        rel->AddColuna(QStringLiteral("Valor R$"), QStringLiteral("VLR_TOTAL"), A::raDireita, QStringLiteral("moeda"), true);
        rel->AddColuna(QStringLiteral("Motivo/Historico"), QStringLiteral("MOTIVO"), A::raEsquerda);
        // VLR_TOTAL holds the withdrawn amount, which RegistrarSangria also stores as subtotal and
        // drawer value; reading one of the three is enough. Withdrawals have no sale, so no sale
        // column is offered.
        sql = QStringLiteral("SELECT A.DATAHORA, ") + op + QStringLiteral(" AS OPERADOR, ") + sup +
              QStringLiteral(" AS SUPERVISOR, A.FK_LOTE, A.VLR_TOTAL, A.MOTIVO FROM AUDITORIA_TARNELO A "
                             "WHERE A.DATAHORA BETWEEN ? AND ? AND A.EVENTO = 'SANGRIA'") +
              loteCabecalho + QStringLiteral(" ORDER BY A.DATAHORA");
        break;
    }
    // Runs only after the columns have been added, with the values in the order in which the
    // question marks appear in sql.
    linhas = rel->ExecutarSQL(sql, valores);
    return rel;
}

} // namespace caixa
