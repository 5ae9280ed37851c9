/*
 * Compares the balance stored on each product with the sum of its movements, and offers two ways
 * to make them agree. fontes() lists the movement sources of the real and the fiscal balance,
 * ramo() turns one into a SELECT, SqlFontes() joins them and SqlSaldos() sets the sums beside the
 * stored column. Previa(), Divergencias() and Reconstruir() all build on that statement, so they
 * agree on what diverges. Reconstruir() changes the stored balance to fit the movements;
 * Regularizar() leaves it alone and adds movements that make up the difference.
 */
#include "backoffice/estoque/LivroEstoque.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <QSqlQuery>

namespace {

const QString kModulo = QStringLiteral("Estoque");

// One source of movement rows: its tables, the product and quantity columns, and when a row is an
// entry or an exit (a row that is neither is left out).
struct TFonte
{
    // The aliases declared here are the ones the other texts of the entry use.
    const char* de;
    const char* produto;
    const char* quantidade;
    // At least one of the two conditions must be set, since ramo() builds its WHERE from them.
    const char* entrada; // nullptr: never an entry
    const char* saida;   // nullptr: never an exit
};

// ACERTA_ESTOQUE rows that mirror a document are skipped (see RotulosEspelho).
const char* const kAcerta = "ACERTA_ESTOQUE A";

// Each list is built once and keeps its order, and its size sets how many parameters
// ParametrosProduto() supplies. A source added here reaches every balance query of this class, but
// not the history report, which has its own table of sources.
const std::vector<TFonte>& fontes(TSaldoEstoque saldo)
{
    // A returned kit appears in two sources: once under its own code and once per component. If a
    // kit holds 2 of a part and 3 kits come back, the part gets an entry of 6. The entry under the
    // kit's own code drops out in SqlSaldos(), where a kit that is not manufactured has no
    // balance.
    static const std::vector<TFonte> real = {
        {"COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA", "I.FK_PRODUTO", "I.QTD", "C.STATUS = 'F'", nullptr},
        {"OS_DETALHE D JOIN OS_MASTER M ON M.CODIGO = D.FK_OS_MASTER", "D.FK_PRODUTO", "D.QTD", nullptr,
         "M.SITUACAO IN ('F', 'I') AND D.TIPO IN ('P', 'M') AND COALESCE(D.ESTOQUE_BAIXADO, 'N') = 'S'"},
        {"VENDAS_DETALHE D JOIN VENDAS_MASTER M ON M.CODIGO = D.FKVENDA", "D.ID_PRODUTO", "D.QTD", nullptr,
         "M.SITUACAO <> 'C' AND D.OS IS NULL"},
        {"VENDAS_COMPOSICAO K JOIN VENDAS_DETALHE D ON D.CODIGO = K.FK_VENDA_DETALHE "
         "JOIN VENDAS_MASTER M ON M.CODIGO = D.FKVENDA",
         "K.ID_PRODUTO", "K.QTD", nullptr, "M.SITUACAO <> 'C'"},
        {"NFE_DETALHE D JOIN NFE_MASTER M ON M.CODIGO = D.FKNFE", "D.ID_PRODUTO", "D.QTD",
         "M.SITUACAO NOT IN ('3', '5', '6') AND M.MOVIMENTO = 'E' AND D.GERA_ES = 'S'",
         "M.SITUACAO NOT IN ('3', '5', '6') AND M.MOVIMENTO = 'S' AND D.GERA_ES = 'S'"},
        // A sale return moves stock when it is finalised ("F"); an open one ("A") has moved nothing
        // yet. A kit returned for sale puts its components back (damaged goods leave the
        // sellable balance alone: the return's loss row takes them out again).
        {"DEVOLUCAO_DETALHE D JOIN DEVOLUCAO_MASTER M ON M.CODIGO = D.FK_DEVOLUCAO", "D.FK_PRODUTO", "D.QTD",
         "M.SITUACAO = 'F'", nullptr},
        {"DEVOLUCAO_DETALHE D JOIN DEVOLUCAO_MASTER M ON M.CODIGO = D.FK_DEVOLUCAO "
         "JOIN PRODUTO K ON K.CODIGO = D.FK_PRODUTO JOIN PRODUTO_COMPOSICAO C ON C.FK_PRODUTO = K.CODIGO",
         "C.ID_PRODUTO", "C.QUANTIDADE * D.QTD",
         "M.SITUACAO = 'F' AND K.COMPOSICAO = 'S' AND COALESCE(K.FABRICADO, 'N') <> 'S' AND "
         "COALESCE(NULLIF(TRIM(D.STATUS_RETORNO), ''), 'REVENDA') = 'REVENDA'",
         nullptr},
        {"DEVOLUCAO_COMPRA_D D JOIN DEVOLUCA_COMPRA_M M ON M.CODIGO = D.FK_DEVOLUCAO_COMPRA_M", "D.ID_PRODUTO",
         "D.QTD_DEVOLVIDA", nullptr, "M.SITUACAO <> 'C'"},
        {kAcerta, "A.FKPRODUTO", "A.QTD_A", "A.E_S = 'E'", "A.E_S = 'S'"},
    };
    // Adjustments count here by QTD_F and in the real list by QTD_A, so one ACERTA_ESTOQUE row can
    // move the two balances by different amounts, or only one of them.
    static const std::vector<TFonte> fiscal = {
        {"COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA", "I.FK_PRODUTO", "I.QTD",
         "C.STATUS = 'F' AND C.EHFISCAL = 'S' AND I.BLOQUEADO IS NULL", nullptr},
        {kAcerta, "A.FKPRODUTO", "A.QTD_F", "A.E_S = 'E' AND A.QTD_F > 0", "A.E_S = 'S' AND A.QTD_F > 0"},
        {"NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA", "D.ID_PRODUTO", "D.QTD", nullptr,
         "M.SITUACAO IN ('T', 'D', 'O') AND D.BLOQUEADO IS NULL"},
        // CFOP.CODIGO is a number and the item's CFOP a text: compared as text, so that an item with
        // an empty or odd CFOP is simply not matched.
        {"NFE_DETALHE D JOIN NFE_MASTER M ON M.CODIGO = D.FKNFE "
         "JOIN CFOP F ON CAST(F.CODIGO AS VARCHAR(11)) = TRIM(D.CFOP)",
         "D.ID_PRODUTO", "D.QTD", "M.SITUACAO IN ('2', '4', '7') AND F.TIPO = 'E' AND D.BLOQUEADO IS NULL",
         "M.SITUACAO IN ('2', '4', '7') AND F.TIPO = 'S' AND D.BLOQUEADO IS NULL"},
    };
    return saldo == TSaldoEstoque::Real ? real : fiscal;
}

// Every branch yields the same three columns, so that the union fits. With porProduto it holds
// exactly one parameter, the product code.
QString ramo(const TFonte& f, bool porProduto)
{
    // The cast surrounds the whole expression, so a product of two columns, as for kit components,
    // is brought to four decimals after multiplying.
    const QString q = QStringLiteral("CAST(COALESCE(%1, 0) AS NUMERIC(18, 4))").arg(QLatin1String(f.quantidade));
    const QString e = f.entrada ? QLatin1String(f.entrada) : QString();
    const QString s = f.saida ? QLatin1String(f.saida) : QString();
    const QString zero = QStringLiteral("CAST(0 AS NUMERIC(18, 4))");
    // For a source with both directions the CASE sends each row to its side: an adjustment of 5
    // with E_S 'S' gives entry 0 and exit 5.
    const QString entrada = e.isEmpty() ? zero : QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(e, q);
    const QString saida = s.isEmpty() ? zero : QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(s, q);
    QStringList onde;
    // The inner and outer brackets keep the OR together once the other conditions are joined to it
    // by AND.
    if (!e.isEmpty() && !s.isEmpty())
        onde << QStringLiteral("((%1) OR (%2))").arg(e, s);
    else
        onde << QStringLiteral("(%1)").arg(e.isEmpty() ? s : e);
    // Without this filter a finalised purchase would count twice, once from COMPRA_ITENS and once
    // from its mirror row. The texts are compared by content, not by pointer.
    if (QLatin1String(f.de) == QLatin1String(kAcerta))
        onde << TLivroEstoque::SqlSemEspelho(QStringLiteral("A.TRANSACAO"));
    onde << QStringLiteral("%1 IS NOT NULL").arg(QLatin1String(f.produto));
    // Filtering inside each branch spares the server from summing the movements of every product
    // when only one is wanted.
    if (porProduto) onde << QStringLiteral("%1 = ?").arg(QLatin1String(f.produto));
    return QStringLiteral("SELECT %1 AS PRODUTO, %2 AS ENTRADA, %3 AS SAIDA FROM %4 WHERE %5")
        .arg(QLatin1String(f.produto), entrada, saida, QLatin1String(f.de), onde.join(QStringLiteral(" AND ")));
}

// The products that have a balance of their own.
const char* const kConcernidos = "(COALESCE(P.COMPOSICAO, 'N') <> 'S' OR COALESCE(P.FABRICADO, 'N') = 'S') "
                                 "AND (P.SERVICO IS NULL OR P.SERVICO = 'N')";

} // namespace

TLivroEstoque::TLivroEstoque(TDados& dados) : m_dados(dados) {}

// The blank at the end of each label is part of the match: "COMPRA 15" is a mirror row,
// "COMPRADOR" is not. Whatever writes mirror rows has to use these exact beginnings, otherwise the
// document is counted a second time.
const QStringList& TLivroEstoque::RotulosEspelho()
{
    static const QStringList r = {QStringLiteral("COMPRA "),     QStringLiteral("REPROC.COMPRA "),
                                  QStringLiteral("DEV.VENDA "),  QStringLiteral("CANC.DEV.VENDA "),
                                  QStringLiteral("DEV.COMPRA "), QStringLiteral("CANC.DEV.COMPRA ")};
    return r;
}

// The same test as SqlSemEspelho(), for a text already in memory. It is case-sensitive, and an
// empty text is no mirror.
bool TLivroEstoque::EhEspelho(const QString& transacao)
{
    for (const QString& r : RotulosEspelho())
        if (transacao.startsWith(r)) return true;
    return false;
}

// Returns a condition ready to be joined by AND. COALESCE matters: with a null TRANSACAO the
// comparisons would be unknown, NOT would leave them unknown, and plain adjustments would vanish
// from the balance. The labels go into the SQL unescaped, so they must not contain a quote.
QString TLivroEstoque::SqlSemEspelho(const QString& colunaTransacao)
{
    QStringList partes;
    for (const QString& r : RotulosEspelho())
        partes << QStringLiteral("COALESCE(%1, '') STARTING WITH '%2'").arg(colunaTransacao, r);
    return QStringLiteral("NOT (") + partes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The column is chosen by the same test as the list in fontes(); the two must stay in step, or a
// balance would be compared with the movements of the other.
QString TLivroEstoque::ColunaSaldo(TSaldoEstoque saldo)
{
    return saldo == TSaldoEstoque::Real ? QStringLiteral("QTD_ATUAL") : QStringLiteral("QTD_FISCAL");
}

// UNION ALL is needed because equal rows are separate movements: two sales of 1 piece must count
// as 2, and a plain UNION would merge them.
QString TLivroEstoque::SqlFontes(TSaldoEstoque saldo, bool porProduto)
{
    QStringList ramos;
    for (const TFonte& f : fontes(saldo)) ramos << ramo(f, porProduto);
    return ramos.join(QStringLiteral(" UNION ALL "));
}

// One copy of the code per branch, for a statement built with porProduto true and the same saldo.
QVariantList TLivroEstoque::ParametrosProduto(TSaldoEstoque saldo, int produto)
{
    QVariantList p;
    for (size_t i = 0; i < fontes(saldo).size(); ++i) p << produto;
    return p;
}

// A product without movements still gets a row, with movement 0, because its own PRODUTO row takes
// part in the union. Kits that are not manufactured and services are left out by kConcernidos.
QString TLivroEstoque::SqlSaldos(TSaldoEstoque saldo, bool soDivergentes)
{
    // One pass over every source and the products themselves, grouped once: the product rows carry
    // the balance and mark the products concerned (EH = 1); movements of other products drop out.
    const QString produtos =
        QStringLiteral("SELECT P.CODIGO AS PRODUTO, 1 AS EH, CAST(COALESCE(P.%1, 0) AS NUMERIC(18, 4)) AS SALDO, "
                       "CAST(0 AS NUMERIC(18, 4)) AS ENTRADA, CAST(0 AS NUMERIC(18, 4)) AS SAIDA FROM PRODUTO P "
                       "WHERE %2")
            .arg(ColunaSaldo(saldo), QLatin1String(kConcernidos));
    const QString movimentos = QStringLiteral("SELECT F.PRODUTO, 0, CAST(0 AS NUMERIC(18, 4)), F.ENTRADA, F.SAIDA "
                                              "FROM (%1) F")
                                   .arg(SqlFontes(saldo, false));
    // Movement rows carry 0 in EH, so MAX(U.EH) is 1 only for groups that include a product row.
    // The balance is 0 on the movement rows and is thus not multiplied by their number: balance 12
    // with an entry of 15 and an exit of 5 gives SALDO 12 and MOVIMENTO 10.
    QString sql = QStringLiteral("SELECT U.PRODUTO, SUM(U.SALDO) AS SALDO, SUM(U.ENTRADA) - SUM(U.SAIDA) AS MOVIMENTO "
                                 "FROM (%1 UNION ALL %2) U GROUP BY U.PRODUTO HAVING MAX(U.EH) = 1")
                      .arg(produtos, movimentos);
    // Extends the HAVING clause, so it has to follow it directly. A difference of exactly 0.0001
    // is still accepted, 0.0002 is not.
    if (soDivergentes) sql += QStringLiteral(" AND ABS(SUM(U.SALDO) - (SUM(U.ENTRADA) - SUM(U.SAIDA))) > 0.0001");
    return sql;
}

// Covers the real balance only and has no ORDER BY, so that the caller can append one. A positive
// DIFERENCA means the stored balance is higher than the movements explain.
QString TLivroEstoque::SQLDivergencia()
{
    return QStringLiteral("SELECT X.PRODUTO AS CODIGO, P.DESCRICAO, X.SALDO, X.MOVIMENTO, X.SALDO - X.MOVIMENTO AS "
                          "DIFERENCA FROM (%1) X JOIN PRODUTO P ON P.CODIGO = X.PRODUTO")
        .arg(SqlSaldos(TSaldoEstoque::Real, true));
}

// Sums the sources directly, without the product filter of SqlSaldos(), so it also answers for
// kits and services.
Currency TLivroEstoque::Movimento(TSaldoEstoque saldo, int produto)
{
    const QVariant v =
        m_dados.Valor(QStringLiteral("SELECT SUM(F.ENTRADA) - SUM(F.SAIDA) FROM (%1) F").arg(SqlFontes(saldo, true)),
                      ParametrosProduto(saldo, produto));
    return Currency::fromVariant(v);
}

// Shows what Reconstruir() would do without changing anything. Stored 12 against movement 10 and
// stored 5 against movement 8 give produtos 2, perde 2 and ganha 3; both amounts are positive, and
// gains and losses are not set off against each other.
TPreviaReconstrucao TLivroEstoque::Previa(TSaldoEstoque saldo)
{
    TPreviaReconstrucao r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN D.DIF > 0 THEN D.DIF ELSE 0 END), "
                                                 "SUM(CASE WHEN D.DIF < 0 THEN -D.DIF ELSE 0 END) FROM "
                                                 "(SELECT S.SALDO - S.MOVIMENTO AS DIF FROM (%1) S) D")
                                      .arg(SqlSaldos(saldo, true)));
    if (q.next()) {
        r.produtos = q.value(0).toInt();
        r.perde = Currency::fromVariant(q.value(1));
        r.ganha = Currency::fromVariant(q.value(2));
    }
    return r;
}

// Overwrites the stored balance with the movement for the divergent products only, so a second run
// straight after it finds none and answers 0. The history of movements is not touched.
int TLivroEstoque::Reconstruir(TSaldoEstoque saldo)
{
    const QDateTime inicio = TLog::Inicio(kModulo, QStringLiteral("reconstruir saldo ") + ColunaSaldo(saldo));
    TransacaoDados t(m_dados.Conexao());
    // One statement on the server: the divergent products, each set to its movement, and their count.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE VARIABLE P INTEGER; DECLARE VARIABLE M "
                       "NUMERIC(18, 4); BEGIN N = 0; FOR SELECT S.PRODUTO, S.MOVIMENTO FROM (%1) S INTO :P, :M DO "
                       "BEGIN UPDATE PRODUTO SET %2 = :M WHERE CODIGO = :P; N = N + 1; END SUSPEND; END")
            .arg(SqlSaldos(saldo, true), ColunaSaldo(saldo)));
    // SUSPEND returns a single row holding the count, also when no product was changed.
    const int n = q.next() ? q.value(0).toInt() : 0;
    // Closes the open result before the commit, so that no cursor is left on the transaction that
    // ends.
    q.finish();
    t.Confirma();
    TLog::Fim(kModulo, QStringLiteral("reconstruir saldo ") + ColunaSaldo(saldo),
              QString::number(n) + QStringLiteral(" produto(s)"), inicio);
    return n;
}

std::vector<TDivergenciaEstoque> TLivroEstoque::Divergencias(bool porDiferenca)
{
    std::vector<TDivergenciaEstoque> r;
    // Column 5 is DIFERENCA with its sign, which orders the large negative ones last; the sort
    // below corrects that.
    QSqlQuery q = m_dados.Executa(
        SQLDivergencia() + (porDiferenca ? QStringLiteral(" ORDER BY 5 DESC, 1") : QStringLiteral(" ORDER BY 1")));
    while (q.next()) {
        TDivergenciaEstoque d;
        d.codigo = q.value(0).toInt();
        d.descricao = q.value(1).toString().trimmed();
        d.saldo = Currency::fromVariant(q.value(2));
        d.movimento = Currency::fromVariant(q.value(3));
        d.diferenca = Currency::fromVariant(q.value(4));
        r.push_back(d);
    }
    if (porDiferenca)
        std::stable_sort(r.begin(), r.end(), [](const TDivergenciaEstoque& a, const TDivergenciaEstoque& b) {
            // Ordered by size, whatever the sign. The sort is stable, so for equal sizes the
            // server's order stays: 5, 2, -5 becomes 5, -5, 2, with surplus before shortage and
            // then by code.
            return a.diferenca.abs() > b.diferenca.abs();
        });
    return r;
}

// Expects the differences as Divergencias() computes them, stored balance minus movement, and
// writes one adjustment for each. The list is used as given and not read again, so it should be
// fresh. Returns the number of rows written.
int TLivroEstoque::Regularizar(const std::vector<TDivergenciaEstoque>& divergentes)
{
    if (divergentes.empty()) return 0;
    const QString tabela = QStringLiteral("ACERTA_ESTOQUE");
    const QDate hoje = TAmbiente::Atual().Agora().date();
    const qint64 n = qint64(divergentes.size());
    // Up to three rounds. Each takes a new block of keys and a new transaction, so a failed round
    // leaves none of its rows behind when the next one begins.
    for (int rodada = 0;; ++rodada) {
        // The block of keys: the sequence moved past every stored key, then n keys at once.
        AlinharSequencia(m_dados, tabela);
        const qint64 ultimo = m_dados
                                  .Valor(QStringLiteral("SELECT GEN_ID(GEN_ACERTA_ESTOQUE_ID, %1) FROM "
                                                        "RDB$DATABASE")
                                             .arg(n))
                                  .toLongLong();
        // GEN_ID returns the last key of the block: with the sequence at 100 and 3 rows it answers
        // 103, and the rows take 101 to 103. Sequences are not rolled back, so the keys of a
        // failed round are simply skipped.
        qint64 codigo = ultimo - n + 1;
        try {
            TransacaoDados t(m_dados.Conexao());
            for (const TDivergenciaEstoque& d : divergentes) {
                // Stored 12 against movement 10 needs an entry of 2, stored 7 against 10 an exit
                // of 3; the quantity is written without sign.
                const bool entrada = d.diferenca > Currency();
                // QTD_F is 0, so the fiscal sources, which ask for QTD_F above 0, ignore the row.
                // The text in TRANSACAO must not begin like a mirror label, or the adjustment
                // would be filtered out and the difference would remain.
                m_dados.Executa(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_A, "
                                               "QTD_F, TRANSACAO) VALUES (?, ?, ?, ?, CAST(? AS NUMERIC(18, 4)), 0, "
                                               "'REGULARIZACAO SALDO')"),
                                {codigo++, d.codigo, hoje, entrada ? QStringLiteral("E") : QStringLiteral("S"),
                                 d.diferenca.abs().toVariant()});
            }
            t.Confirma();
            TLog::Info(kModulo, QStringLiteral("regularizar saldo"), QString::number(n) + QStringLiteral(" ajuste(s)"));
            return int(n);
        } catch (const ErroBanco& e) {
            // Only a duplicate key is worth another round; any other error, or a third duplicate,
            // goes on to the caller.
            if (e.tipo() != TipoErroBanco::ChaveDuplicada || rodada >= 2) throw;
            TLog::Aviso(kModulo, QStringLiteral("regularizar saldo"),
                        QStringLiteral("chave ja usada por outro terminal, nova tentativa"));
        }
    }
}
