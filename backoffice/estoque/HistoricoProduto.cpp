/*
 * Builds one SQL statement that lists the stock movements of products and turns its result into
 * report rows. ramos() is the table of sources, Sql() makes a SELECT of each entry with the same
 * columns and joins them by UNION ALL, and Ler() binds the date and product ranges and puts the
 * rows in their final order. The kind number ties the table, the KIND column and the labels of
 * Tipos() together, so the three must change together. The picker methods read PRODUTO for the
 * company in use and put a row with code 0 first, which Ler() takes as every product.
 */
#include "backoffice/estoque/HistoricoProduto.h"

#include "backoffice/estoque/LivroEstoque.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

// Decodes a literal as UTF-8, which the labels with accents need; the plain ASCII ones use
// QStringLiteral directly.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// One source: its tables, product, date, number and quantity columns, and per kind (index into
// Tipos()) the condition and whether the quantity goes to the entry, the exit or both.
struct TRamo
{
    // Travels through the statement as KIND and is turned back into a label by Ler().
    int tipo;
    const char* de;
    const char* produto;
    const char* data;
    const char* numero;
    const char* quantidade;
    const char* condicao;
    // With both set, the same quantity is shown on both sides and cancels out: a cancelled sale of
    // 3 gives entry 3 and exit 3, net 0.
    bool entrada, saida;
};

// Built once, on the first call. The column names rely on the aliases declared in the join texts
// (I, C, D, M, K, A), so a join and its entries have to be edited together. Sale items that carry
// an OS are left out of kinds 2 and 3, because OS items are read from OS_DETALHE by kinds 14 and
// 15.
const std::vector<TRamo>& ramos()
{
    static const char* compra = "COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA";
    static const char* venda = "VENDAS_DETALHE D JOIN VENDAS_MASTER M ON M.CODIGO = D.FKVENDA";
    static const char* kit = "VENDAS_COMPOSICAO K JOIN VENDAS_DETALHE D ON D.CODIGO = K.FK_VENDA_DETALHE "
                             "JOIN VENDAS_MASTER M ON M.CODIGO = D.FKVENDA";
    static const char* devVenda = "DEVOLUCAO_DETALHE D JOIN DEVOLUCAO_MASTER M ON M.CODIGO = D.FK_DEVOLUCAO";
    static const char* devCompra =
        "DEVOLUCAO_COMPRA_D D JOIN DEVOLUCA_COMPRA_M M ON M.CODIGO = D.FK_DEVOLUCAO_COMPRA_M";
    static const char* nfe = "NFE_DETALHE D JOIN NFE_MASTER M ON M.CODIGO = D.FKNFE";
    static const char* os = "OS_DETALHE D JOIN OS_MASTER M ON M.CODIGO = D.FK_OS_MASTER";
    static const std::vector<TRamo> r = {
        {0, compra, "I.FK_PRODUTO", "C.DTENTRADA", "C.ID", "I.QTD", "C.STATUS = 'F'", true, false},
        {1, compra, "I.FK_PRODUTO", "C.DTENTRADA", "C.ID", "I.QTD", "C.STATUS = 'C'", true, true},
        {2, venda, "D.ID_PRODUTO", "M.DATA_EMISSAO", "M.CODIGO", "D.QTD", "M.SITUACAO <> 'C' AND D.OS IS NULL", false,
         true},
        {3, venda, "D.ID_PRODUTO", "M.DATA_EMISSAO", "M.CODIGO", "D.QTD", "M.SITUACAO = 'C' AND D.OS IS NULL", true,
         true},
        {4, kit, "K.ID_PRODUTO", "M.DATA_EMISSAO", "M.CODIGO", "K.QTD", "M.SITUACAO <> 'C'", false, true},
        {5, kit, "K.ID_PRODUTO", "M.DATA_EMISSAO", "M.CODIGO", "K.QTD", "M.SITUACAO = 'C'", true, true},
        {6, devVenda, "D.FK_PRODUTO", "M.DATA", "M.CODIGO", "D.QTD", "M.SITUACAO = 'C'", false, true},
        {7, devVenda, "D.FK_PRODUTO", "M.DATA", "M.CODIGO", "D.QTD", "M.SITUACAO <> 'C'", true, false},
        {8, devCompra, "D.ID_PRODUTO", "M.DATA", "M.CODIGO", "D.QTD_DEVOLVIDA", "M.SITUACAO <> 'C'", false, true},
        {9, devCompra, "D.ID_PRODUTO", "M.DATA", "M.CODIGO", "D.QTD_DEVOLVIDA", "M.SITUACAO = 'C'", true, false},
        {10, "ACERTA_ESTOQUE A", "A.FKPRODUTO", "A.DATA", "A.CODIGO", "A.QTD_A", "A.E_S = 'S'", false, true},
        {11, "ACERTA_ESTOQUE A", "A.FKPRODUTO", "A.DATA", "A.CODIGO", "A.QTD_A", "A.E_S = 'E'", true, false},
        {12, nfe, "D.ID_PRODUTO", "M.DATA_EMISSAO", "M.NUMERO", "D.QTD", "M.MOVIMENTO = 'E' AND D.GERA_ES = 'S'", true,
         false},
        {13, nfe, "D.ID_PRODUTO", "M.DATA_EMISSAO", "M.NUMERO", "D.QTD", "M.MOVIMENTO = 'S' AND D.GERA_ES = 'S'", false,
         true},
        {14, os, "D.FK_PRODUTO", "M.DATA_INICIO", "M.CODIGO", "D.QTD",
         "M.SITUACAO IN ('F', 'I') AND D.TIPO IN ('P', 'M') AND COALESCE(D.ESTOQUE_BAIXADO, 'N') = 'S'", false, true},
        {15, os, "D.FK_PRODUTO", "M.DATA_INICIO", "M.CODIGO", "D.QTD", "M.SITUACAO = 'C' AND D.TIPO IN ('P', 'M')",
         true, true},
    };
    return r;
}

} // namespace

THistoricoProduto::THistoricoProduto(TDados& dados) : m_dados(dados) {}

// The position of a label is its kind number, so a new label goes at the end or ramos() must be
// renumbered. Ler() also sorts by these texts, so rewording one can move its rows within a day.
const QStringList& THistoricoProduto::Tipos()
{
    static const QStringList t = {QStringLiteral("COMPRA"),
                                  QStringLiteral("CANCELAMENTO DE COMPRA"),
                                  QStringLiteral("VENDA"),
                                  QStringLiteral("CANCELAMENTO DE VENDA"),
                                  u("VENDA COMPOSIÇÃO"),
                                  u("CANCELMANETO VENDA COMPOSIÇÃO"),
                                  u("CANCELAMENTO DEVOLUÇÃO DE VENDA"),
                                  u("DEVOLUÇÃO DE VENDA"),
                                  u("DEVOLUÇÃO DE COMPRA"),
                                  u("CANCELAMENTO DEVOLUÇÃO DE COMPRA"),
                                  u("ACERTO ESTOQUE - SAÍDA"),
                                  QStringLiteral("ACERTO ESTOQUE - ENTRADA"),
                                  QStringLiteral("NFE - ENTRADA"),
                                  u("NFE - SAÍDA"),
                                  QStringLiteral("OS"),
                                  QStringLiteral("CANCELAMENTO OS")};
    return t;
}

// The result holds no values, only four positional parameters placed after the union: the two
// dates, then the two product codes. The filter therefore stands once, outside, and adding a
// source does not change what Ler() binds.
QString THistoricoProduto::Sql()
{
    QStringList partes;
    // Quantity and zero are cast to the same type so that the branches of the union agree on their
    // columns; a null quantity counts as 0.
    const QString q = QStringLiteral("CAST(COALESCE(%1, 0) AS NUMERIC(18, 4))");
    const QString zero = QStringLiteral("CAST(0 AS NUMERIC(18, 4))");
    for (const TRamo& r : ramos()) {
        const QString qtd = q.arg(QLatin1String(r.quantidade));
        QString onde = QLatin1String(r.condicao);
        // Only this table has the TRANSACAO column that marks mirror rows. The test looks at the
        // start of the table text, so the alias A must stay as it is used here.
        if (QLatin1String(r.de).startsWith(QLatin1String("ACERTA_ESTOQUE")))
            onde += QStringLiteral(" AND ") + TLivroEstoque::SqlSemEspelho(QStringLiteral("A.TRANSACAO"));
        // The cast to DATE drops a time of day, so that a sale at 15:00 on the last day still
        // falls within BETWEEN. All eight texts are filled in by one arg call, which does not
        // search the inserted texts for further place markers; %2 is used twice.
        partes << QStringLiteral("SELECT %1 AS KIND, %2 AS CODIGO, CAST(%3 AS DATE) AS DATA, CAST(%4 AS INTEGER) AS "
                                 "NUMERO, %5 AS QTDRENTRADA, %6 AS QTDRSAIDA FROM %7 WHERE %8 AND %2 IS NOT NULL")
                      .arg(QString::number(r.tipo), QLatin1String(r.produto), QLatin1String(r.data),
                           QLatin1String(r.numero), r.entrada ? qtd : zero, r.saida ? qtd : zero, QLatin1String(r.de),
                           onde);
    }
    // The LEFT JOIN keeps movements whose product is no longer in PRODUTO; their description is
    // null.
    return QStringLiteral("SELECT H.KIND, H.CODIGO, P.DESCRICAO, H.DATA, H.NUMERO, H.QTDRENTRADA, H.QTDRSAIDA FROM (") +
           partes.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(") H LEFT JOIN PRODUTO P ON P.CODIGO = H.CODIGO WHERE H.DATA BETWEEN ? AND ? AND "
                          "H.CODIGO BETWEEN ? AND ? ORDER BY H.CODIGO, H.DATA");
}

// Given dates are passed on unchanged and are not put in order: with a start after the end,
// BETWEEN matches no row.
QPair<QDate, QDate> THistoricoProduto::Periodo(bool informado, const QDate& de, const QDate& ate)
{
    if (!informado) return {QDate(1000, 1, 1), QDate(9999, 12, 31)};
    return {de, ate};
}

// Leap years come from daysInMonth(): 10/02/2024 gives 29/02/2024.
QDate THistoricoProduto::FimDoMes(const QDate& inicio)
{
    return QDate(inicio.year(), inicio.month(), inicio.daysInMonth());
}

std::vector<TLinhaHistorico> THistoricoProduto::Ler(const QDate& de, const QDate& ate, int produto)
{
    std::vector<TLinhaHistorico> r;
    // One product is asked for as a range of one: 57 gives 57 to 57, while 0 or a negative code
    // gives 0 to 1000000.
    const int cod1 = produto > 0 ? produto : 0;
    const int cod2 = produto > 0 ? produto : 1000000;
    QSqlQuery q = m_dados.Executa(Sql(), {de, ate, cod1, cod2});
    while (q.next()) {
        TLinhaHistorico l;
        // value() answers an empty text for an index outside the list instead of failing.
        l.tipo = Tipos().value(q.value(0).toInt());
        l.produto = q.value(1).toInt();
        l.descricao = q.value(2).toString().trimmed();
        l.data = q.value(3).toDate();
        l.numero = q.value(4).toInt();
        l.entrada = Currency::fromVariant(q.value(5));
        l.saida = Currency::fromVariant(q.value(6));
        r.push_back(l);
    }
    // Product, date, then type (the type is a label the statement does not carry as text).
    std::stable_sort(r.begin(), r.end(), [](const TLinhaHistorico& a, const TLinhaHistorico& b) {
        // Within a day the labels sort alphabetically, not by kind: "ACERTO ESTOQUE - ENTRADA"
        // comes before "COMPRA", although its kind is 11 and not 0. Rows equal in all three keys
        // keep the order the server gave.
        if (a.produto != b.produto) return a.produto < b.produto;
        if (a.data != b.data) return a.data < b.data;
        return a.tipo < b.tipo;
    });
    return r;
}

// The code breaks ties, so products with the same description keep a fixed order.
QVector<QPair<int, QString>> THistoricoProduto::PorDescricao()
{
    QVector<QPair<int, QString>> r{{0, QStringLiteral("<todos os produtos>")}};
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, TRIM(DESCRICAO) FROM PRODUTO WHERE EMPRESA = ? "
                                                 "ORDER BY TRIM(DESCRICAO), CODIGO"),
                                  {m_dados.idEmpresa});
    while (q.next()) r.append({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

// Products whose reference is null or blank are left out, so this list can be shorter than the
// other two.
QVector<QPair<int, QString>> THistoricoProduto::PorReferencia()
{
    QVector<QPair<int, QString>> r{{0, QStringLiteral(" Todos")}};
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, TRIM(REFERENCIA) FROM PRODUTO WHERE EMPRESA = ? AND "
                                                 "COALESCE(TRIM(REFERENCIA), '') <> '' ORDER BY TRIM(REFERENCIA), "
                                                 "CODIGO"),
                                  {m_dados.idEmpresa});
    while (q.next()) r.append({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

// The code serves as both key and text, and the order is numeric: 9 comes before 10.
QVector<QPair<int, QString>> THistoricoProduto::PorCodigo()
{
    QVector<QPair<int, QString>> r{{0, QStringLiteral("0")}};
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO FROM PRODUTO WHERE EMPRESA = ? ORDER BY CODIGO"),
                                  {m_dados.idEmpresa});
    while (q.next()) r.append({q.value(0).toInt(), q.value(0).toString()});
    return r;
}
