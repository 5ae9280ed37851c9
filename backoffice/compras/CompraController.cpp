/*
 * Undoes a purchase in two ways, cancelling it or reopening it, and keeps the stock, price,
 * payable, cash and status changes of each in one transaction. CancelarCompra first asks
 * PodeCancelar, then moves stock out, restores prices, deletes payables and cash rows and marks
 * the purchase. ReabrirCompra only moves stock in again and resets the status. Both share
 * MovimentarEstoqueDaCompra, which takes the direction as a sign and fills the counters that later
 * build the summary text. Refusals and failures leave as EFiscException carrying a text for the
 * operator.
 */
#include "backoffice/compras/CompraController.h"

#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/CustoEntrada.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"

#include <QDate>
#include <QSqlQuery>
#include <QTime>
#include <QVector>
#include <typeinfo>

namespace {

const QString kModulo = QStringLiteral("Compras");

// Trimmed upper-case text, so " n" compares equal to "N". Null becomes an empty text, which is not
// "N" and therefore does not stop a stock move.
QString Flag(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed().toUpper();
}

// Thrown by both operations when TransacaoDados reports that the transaction is not its own.
// Inside somebody else's transaction they could not promise that a failure undoes exactly their
// own writes.
const QString kTransacaoAberta = QStringLiteral(
    "Ja existe transacao ativa na conexao. Feche a operacao pendente antes de cancelar ou reabrir a compra.");

// A purchase line held in memory while stock is moved. The quantity keeps the line's own sign; the
// direction is applied later. A grade of 0 means the line has no grid row.
struct TMovimento
{
    int produto = 0;
    int grade = 0;
    Currency qtd;
};

} // namespace

// Formats whole part and decimals separately, because MoedaBr supplies the thousands grouping but
// ends in two decimals. For 1234.5 the whole part becomes "1.234,00", loses its last three
// characters, and the decimals "500" shrink to "5", giving "1.234,5".
QString QuantidadeBr(Currency valor)
{
    const Currency v = valor.roundTo(3);
    QString inteiro = MoedaBr(v.truncTo(0));
    inteiro.chop(3); // ",00"
    QString decimais = v.abs().toString(3).section(QLatin1Char('.'), 1);
    while (decimais.endsWith(QLatin1Char('0'))) decimais.chop(1);
    // Truncating -0.5 leaves a plain zero, so the sign is put back by hand to give "-0,5". The
    // value was rounded to three decimals first, so -0.0001 is already zero here and gets no sign.
    if (inteiro == QLatin1String("0") && v < Currency()) inteiro = QStringLiteral("-0");
    return decimais.isEmpty() ? inteiro : inteiro + QLatin1Char(',') + decimais;
}

// The header's "N" wins over a line's "S", and a line's "N" wins over the header's "S". With both
// null the line does move stock.
bool TCompraController::MoveEstoque(const QVariant& geraEsLinha, const QVariant& geraEsCabecalho)
{
    const QString cab = Flag(geraEsCabecalho);
    const QString lin = geraEsLinha.isNull() ? cab : Flag(geraEsLinha);
    return lin != QLatin1String("N") && cab != QLatin1String("N");
}

// Catches its own exceptions, so a caller cannot tell from the call whether the row was written.
// The quantity goes in without sign; only aES tells an entry from an exit. The two texts are cut
// to 40 and 255 characters before the insert.
void TCompraController::GravarKardex(TDados& dados, int aProduto, Currency aQtd, const QString& aES,
                                     const QString& aTransacao, const QString& aMotivo)
{
    if (aProduto < 1 || aQtd.isZero()) return;
    try {
        TransacaoDados t(dados.Conexao());
        const int codigo = ChaveNova(dados, QStringLiteral("ACERTA_ESTOQUE"));
        dados.Executa(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F, QTD_A, TRANSACAO, "
                                     "MOTIVO) VALUES (?, ?, ?, ?, 0, CAST(? AS NUMERIC(18,4)), ?, ?)"),
                      {codigo, aProduto, TAmbiente::Atual().Agora().date(), aES, aQtd.abs().toVariant(), aTransacao.left(40),
                       aMotivo.left(255)});
        t.Confirma();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("kardex nao gravado"),
                   QStringLiteral("produto %1 | %2").arg(aProduto).arg(QString::fromUtf8(e.what())));
    }
}

// Asks for a single matching row and looks only at whether there is one. A null SITUACAO counts as
// open and a null VLPAGO as nothing paid, so an instalment with both null is unsettled unless a
// CPPAGAMENTO row points at it.
bool TCompraController::TemParcelaBaixada(int aCompra)
{
    return m_dados
        .Valor(QStringLiteral("SELECT FIRST 1 1 FROM CPAGAR P WHERE P.FK_COMPRA = ? AND (COALESCE(P.VLPAGO, 0) > 0 "
                              "OR COALESCE(P.SITUACAO, 'A') <> 'A' OR EXISTS (SELECT 1 FROM CPPAGAMENTO G WHERE G.FKPAGAR = P.CODIGO))"),
               {aCompra})
        .isValid();
}

// The checks run in order and the first that fails gives aMotivo; on success aMotivo is left
// untouched. It only reads, so a screen can call it before offering the cancellation.
bool TCompraController::PodeCancelar(int aCompra, QString& aMotivo)
{
    if (aCompra <= 0) {
        aMotivo = QStringLiteral("Compra invalida.");
        return false;
    }
    // COALESCE turns a null status into an empty text, which leaves an invalid result to mean that
    // the purchase has no row.
    const QVariant status = m_dados.Valor(QStringLiteral("SELECT COALESCE(STATUS, '') FROM COMPRA WHERE ID = ?"), {aCompra});
    if (!status.isValid()) {
        aMotivo = QStringLiteral("Compra nao encontrada.");
        return false;
    }
    if (status.toString().trimmed() == QLatin1String("C")) {
        aMotivo = QStringLiteral("Compra ja esta cancelada.");
        return false;
    }
    if (TemParcelaBaixada(aCompra)) {
        aMotivo = QStringLiteral("Existe parcela JA BAIXADA no contas a pagar desta compra.\r\n"
                                 "Estorne a baixa no contas a pagar antes de cancelar a compra -- apagar o titulo por "
                                 "cima deixaria o pagamento no caixa sem titulo.");
        return false;
    }
    // Goods already returned to the supplier: cancelling would take them out of stock a second time.
    const QVariant devolucao = m_dados.Valor(
        QStringLiteral("SELECT FIRST 1 M.CODIGO FROM DEVOLUCAO_COMPRA_D D "
                       "JOIN DEVOLUCA_COMPRA_M M ON M.CODIGO = D.FK_DEVOLUCAO_COMPRA_M "
                       "JOIN COMPRA_ITENS I ON I.ID = D.FK_COMPRA_ITEM "
                       "WHERE I.FK_COMPRA = ? AND COALESCE(M.SITUACAO, 'A') IN ('A', 'F') ORDER BY M.CODIGO"),
        {aCompra});
    if (devolucao.isValid()) {
        aMotivo = QStringLiteral("Esta compra tem a devolucao %1 ao fornecedor.\r\n"
                                 "Cancele a devolucao antes de cancelar a compra.")
                      .arg(devolucao.toInt());
        return false;
    }
    return true;
}

// Moves the stock of the lines that MoveEstoque lets through: sinal below zero takes goods out,
// otherwise they go in. It opens no transaction, so the caller must hold one. The counters in r
// are added to, not reset, and QtdEstornada sums the quantities in either direction as the lines
// hold them.
void TCompraController::MovimentarEstoqueDaCompra(int aCompra, int sinal, const QString& aTransacao,
                                                  const QString& aMotivo, TResultadoCompra& r)
{
    // The lines are read completely and the query is gone before the first UPDATE, so no cursor
    // stays open over the purchase while its stock changes.
    QVector<TMovimento> linhas;
    {
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT I.FK_PRODUTO, COALESCE(I.FK_GRADE_PRODUTO, 0), COALESCE(I.QTD, 0), I.GERA_ES, C.GERA_ES "
                           "FROM COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA "
                           "WHERE I.FK_COMPRA = ? AND I.FK_PRODUTO > 0 ORDER BY I.ITEM, I.ID"),
            {aCompra});
        while (q.next())
            if (MoveEstoque(q.value(3), q.value(4)))
                linhas.append({q.value(0).toInt(), q.value(1).toInt(), Currency::fromVariant(q.value(2))});
    }
    for (const TMovimento& m : linhas) {
        if (m.produto <= 0 || m.qtd.isZero()) continue;
        const Currency qtd = sinal < 0 ? -m.qtd : m.qtd;
        // Cancelling a line of 10 adds -10 to the balance. Services are left out, and so are
        // compositions (COMPOSICAO "S") unless the product is also manufactured (FABRICADO "S").
        m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET QTD_ATUAL = COALESCE(QTD_ATUAL, 0) + CAST(? AS NUMERIC(18,4)) "
                                       "WHERE CODIGO = ? AND (SERVICO IS NULL OR SERVICO = 'N') "
                                       "AND (COMPOSICAO IS NULL OR COMPOSICAO <> 'S' OR FABRICADO = 'S')"),
                        {qtd.toVariant(), m.produto});
        // The grid row changes in addition to the product's balance, and only while the product is
        // still marked as sold in sizes.
        if (m.grade > 0)
            m_dados.Executa(QStringLiteral("UPDATE PRODUTO_GRADE G SET QTD = COALESCE(QTD, 0) + CAST(? AS NUMERIC(18,4)) "
                                           "WHERE G.CODIGO = ? AND EXISTS (SELECT 1 FROM PRODUTO P "
                                           "WHERE P.CODIGO = G.FK_PRODUTO AND P.GRADE = 'S')"),
                            {qtd.toVariant(), m.grade});
        GravarKardex(m_dados, m.produto, m.qtd, sinal < 0 ? QStringLiteral("S") : QStringLiteral("E"), aTransacao, aMotivo);
        ++r.Itens;
        r.QtdEstornada += m.qtd;
    }
}

// The stock goes first, then prices, payables, cash and finally the status, all under one
// transaction. Any exception on the way rolls everything back, is logged with its type and reaches
// the caller as an EFiscException with the cause appended.
TResultadoCompra TCompraController::CancelarCompra(int aCompra, int aUsuario, const QString& aMotivo)
{
    TResultadoCompra r;
    TLog::Passo(kModulo, QStringLiteral("cancelar compra: inicio"),
                QStringLiteral("compra %1 | usuario %2 | motivo %3").arg(aCompra).arg(aUsuario).arg(aMotivo.left(80)));
    QString recusa;
    if (!PodeCancelar(aCompra, recusa)) {
        TLog::Aviso(kModulo, QStringLiteral("cancelamento recusado antes de comecar"),
                    QStringLiteral("compra %1 | %2").arg(aCompra).arg(recusa));
        throw EFiscException(recusa);
    }
    // Opened only after PodeCancelar has agreed, so a refusal never starts a transaction.
    TransacaoDados t(m_dados.Conexao());
    if (!t.Propria()) throw EFiscException(kTransacaoAberta);
    try {
        const QString id = QString::number(aCompra);
        MovimentarEstoqueDaCompra(aCompra, -1, QStringLiteral("CANC.COMPRA ") + id,
                                  QStringLiteral("Cancelamento da compra ") + id + QStringLiteral(" - ") + aMotivo.left(150), r);

        // Cost and price back, unless a later purchase still standing has costed the product again.
        struct TRestauro
        {
            int produto;
            Currency custo, venda;
        };
        // One entry per product, even when the purchase has it on several lines: MAX takes the
        // greatest previous value among them. A purchase with the same entry date counts as later,
        // so two purchases entered on the 10th block each other's restoration while neither is
        // cancelled. A purchase without entry date is compared as if entered today.
        QVector<TRestauro> restauros;
        {
            QSqlQuery q = m_dados.Executa(
                QStringLiteral(
                    "SELECT I.FK_PRODUTO, MAX(COALESCE(I.PR_ANTERIOR, 0)), MAX(COALESCE(I.PR_VENDA_ANTERIOR, 0)), "
                    "MAX(COALESCE(P.PR_CUSTO_ANTERIOR, 0)), MAX(COALESCE(P.PR_VENDA_ANTERIOR, 0)) "
                    "FROM COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA JOIN PRODUTO P ON P.CODIGO = I.FK_PRODUTO "
                    "WHERE I.FK_COMPRA = ? AND I.FK_PRODUTO > 0 AND NOT EXISTS (SELECT 1 FROM COMPRA_ITENS I2 "
                    "JOIN COMPRA C2 ON C2.ID = I2.FK_COMPRA WHERE I2.FK_PRODUTO = I.FK_PRODUTO AND C2.ID <> C.ID "
                    "AND COALESCE(C2.STATUS, 'A') <> 'C' AND C2.DTENTRADA >= COALESCE(C.DTENTRADA, CURRENT_DATE)) "
                    "GROUP BY I.FK_PRODUTO"),
                {aCompra});
            while (q.next()) {
                Currency c = Currency::fromVariant(q.value(1));
                // The line's own previous values come first; the product's PR_CUSTO_ANTERIOR and
                // PR_VENDA_ANTERIOR serve only when the lines recorded none.
                if (c.isZero()) c = Currency::fromVariant(q.value(3));
                Currency v = Currency::fromVariant(q.value(2));
                if (v.isZero()) v = Currency::fromVariant(q.value(4));
                restauros.append({q.value(0).toInt(), c, v});
            }
        }
        const Currency zero;
        for (const TRestauro& x : restauros) {
            // With neither value known the product keeps its present prices. This also guarantees
            // that the SET list built below is never empty.
            if (x.custo <= zero && x.venda <= zero) continue;
            const QVariant perc = m_dados.Valor(QStringLiteral("SELECT COALESCE(PERC_CUSTO, 0) FROM PRODUTO WHERE CODIGO = ?"),
                                                {x.produto});
            // Columns and values are appended in step, because the placeholders are bound by
            // position; the product code must come last, for the WHERE.
            QStringList sets;
            QVariantList valores;
            if (x.custo > zero) {
                // PR_CUSTO2 is the restored cost raised by the product's own PERC_CUSTO, so the
                // two cost columns go back together.
                const Currency custo2 = TCustoEntrada::PrecoPorMargem(x.custo, Currency::fromVariant(perc));
                sets << QStringLiteral("PR_CUSTO = CAST(? AS NUMERIC(18,4))") << QStringLiteral("PR_CUSTO2 = CAST(? AS NUMERIC(18,4))");
                valores << x.custo.toVariant() << custo2.toVariant();
                // The margin is measured on PR_CUSTO2, not on PR_CUSTO, and is rewritten only when
                // both cost and sale price are known; otherwise the stored MARGEM stays.
                if (x.venda > zero && custo2 > zero) {
                    sets << QStringLiteral("MARGEM = CAST(? AS NUMERIC(18,4))");
                    valores << TCustoEntrada::MargemSobreCusto(custo2, x.venda).toVariant();
                }
            }
            if (x.venda > zero) {
                sets << QStringLiteral("PR_VENDA = CAST(? AS NUMERIC(18,4))");
                valores << x.venda.toVariant();
            }
            valores << x.produto;
            m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET %1 WHERE CODIGO = ?").arg(sets.join(QStringLiteral(", "))),
                            valores);
            ++r.ProdutosComPrecoRestaurado;
        }

        // Counted before the DELETE, since afterwards there is nothing left to count for the
        // summary. The same holds for the cash rows.
        r.TitulosApagados =
            m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM CPAGAR WHERE FK_COMPRA = ?"), {aCompra}).toInt();
        // Repeats the conditions of TemParcelaBaixada in reverse, so that the statement by itself
        // removes only payables that are open, unpaid and without a payment row.
        m_dados.Executa(QStringLiteral("DELETE FROM CPAGAR P WHERE P.FK_COMPRA = ? AND COALESCE(P.VLPAGO, 0) = 0 "
                                       "AND COALESCE(P.SITUACAO, 'A') = 'A' AND NOT EXISTS "
                                       "(SELECT 1 FROM CPPAGAMENTO G WHERE G.FKPAGAR = P.CODIGO)"),
                        {aCompra});
        r.MovimentosCaixa =
            m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE FKCOMPRA = ?"), {aCompra}).toInt();
        m_dados.Executa(QStringLiteral("DELETE FROM CAIXA WHERE FKCOMPRA = ?"), {aCompra});
        m_dados.Executa(QStringLiteral("UPDATE COMPRA SET STATUS = 'C', DATA_CANCELAMENTO = ?, HORA_CANCELAMENTO = ?, "
                                       "FK_USUARIO_CANCELAMENTO = ?, MOTIVO_CANCELAMENTO = ? WHERE ID = ?"),
                        {TAmbiente::Atual().Agora().date(), TAmbiente::Atual().Agora().time(), aUsuario, aMotivo.left(200), aCompra});
        m_dados.Executa(QStringLiteral("UPDATE COMPRA_ITENS SET SITUACAO = 'C' WHERE FK_COMPRA = ?"), {aCompra});
        t.Confirma();
    } catch (const std::exception& e) {
        t.Desfaz();
        TLog::Erro(kModulo, QStringLiteral("cancelamento revertido"),
                   QStringLiteral("compra %1 | %2 | %3").arg(aCompra).arg(QString::fromLatin1(typeid(e).name()),
                                                                         QString::fromUtf8(e.what())));
        throw EFiscException(QStringLiteral("Nao foi possivel cancelar a compra. Nada foi alterado.\r\n") +
                             QString::fromUtf8(e.what()));
    }
    r.Resumo = QStringLiteral("Compra %1 cancelada. %2 item(ns), %3 unidade(s) devolvida(s) ao fornecedor; %4 titulo(s) "
                              "e %5 movimento(s) de caixa removidos; custo/preco restaurado em %6 produto(s).")
                   .arg(aCompra)
                   .arg(r.Itens)
                   .arg(QuantidadeBr(r.QtdEstornada))
                   .arg(r.TitulosApagados)
                   .arg(r.MovimentosCaixa)
                   .arg(r.ProdutosComPrecoRestaurado);
    TLog::Info(kModulo, QStringLiteral("cancelar compra: concluido"), r.Resumo);
    return r;
}

// Does not rebuild the payables, cash rows or prices that a cancellation removed or restored; the
// purchase comes back as open and has to be finalised again for those.
TResultadoCompra TCompraController::ReabrirCompra(int aCompra, int aUsuario)
{
    Q_UNUSED(aUsuario);
    TResultadoCompra r;
    const QVariant status = m_dados.Valor(QStringLiteral("SELECT COALESCE(STATUS, '') FROM COMPRA WHERE ID = ?"), {aCompra});
    if (!status.isValid()) throw EFiscException(QStringLiteral("Compra nao encontrada."));
    TransacaoDados t(m_dados.Conexao());
    if (!t.Propria()) throw EFiscException(kTransacaoAberta);
    try {
        const QString id = QString::number(aCompra);
        // Only a cancelled purchase had its stock taken out. Entering the stock of any other one
        // again would count its goods twice, so for those just the status changes.
        if (status.toString().trimmed() == QLatin1String("C"))
            MovimentarEstoqueDaCompra(aCompra, +1, QStringLiteral("REABRE COMPRA ") + id,
                                      QStringLiteral("Reabertura da compra ") + id + QStringLiteral(" para edicao"), r);
        m_dados.Executa(QStringLiteral("UPDATE COMPRA SET STATUS = 'A', DATA_CANCELAMENTO = NULL, HORA_CANCELAMENTO = NULL, "
                                       "FK_USUARIO_CANCELAMENTO = NULL WHERE ID = ?"),
                        {aCompra});
        m_dados.Executa(QStringLiteral("UPDATE COMPRA_ITENS SET SITUACAO = 'A' WHERE FK_COMPRA = ?"), {aCompra});
        t.Confirma();
    } catch (const std::exception& e) {
        t.Desfaz();
        TLog::Erro(kModulo, QStringLiteral("reabertura revertida"),
                   QStringLiteral("compra %1 | %2").arg(aCompra).arg(QString::fromUtf8(e.what())));
        throw EFiscException(QStringLiteral("Nao foi possivel reabrir a compra. Nada foi alterado.\r\n") +
                             QString::fromUtf8(e.what()));
    }
    // No line moved means either that the purchase was not cancelled or that none of its lines
    // moves stock; the shorter text covers both.
    r.Resumo = r.Itens == 0 ? QStringLiteral("Compra %1 reaberta para edicao.").arg(aCompra)
                            : QStringLiteral("Compra %1 reaberta. Estoque de %2 item(ns) reposto (%3 unidade(s)).")
                                  .arg(aCompra)
                                  .arg(r.Itens)
                                  .arg(QuantidadeBr(r.QtdEstornada));
    TLog::Info(kModulo, QStringLiteral("reabrir compra: concluido"), r.Resumo);
    return r;
}
