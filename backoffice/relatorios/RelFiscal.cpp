/*
 * Composes Firebird SELECTs as text, runs them through LerConjunto and returns the rows under the
 * dataset name the print layout reads. Where a report draws on several kinds of document, each
 * kind is one SELECT with the same columns, joined by UNION ALL and summed outside. The two
 * helpers supply conditions that several SELECTs share. Values are bound by position, so each list
 * of values has to follow the order of the question marks in the finished text; moving a SELECT or
 * a condition means moving its values too. The functions keep no state between calls and take the
 * current company from dados.idEmpresa.
 */
#include "backoffice/relatorios/RelFiscal.h"

#include "common/dados/Dados.h"

namespace {

// A row counts when its BLOQUEADO is empty.
QString livre(const QString& alias)
{
    // A null or all-blank BLOQUEADO counts as empty. Without the COALESCE the comparison with null
    // would be unknown and the row would be dropped. It is a single comparison, so callers can put
    // it straight after an AND.
    return QStringLiteral("COALESCE(TRIM(%1.BLOQUEADO), '') = ''").arg(alias);
}

// The item's CFOP in the CFOP table (text against the table's number, never a failing cast).
QString cfop(const QString& alias)
{
    // The alias F is fixed because callers read F.MOV_ES from this join. As an inner join it drops
    // items whose trimmed CFOP has no match in the table. It must stand before the WHERE of the
    // statement it is added to.
    return QStringLiteral("JOIN CFOP F ON CAST(F.CODIGO AS VARCHAR(10)) = TRIM(%1.CFOP)").arg(alias);
}

} // namespace

namespace RelFiscal {

TPeriodoRelatorio PeriodoLargo()
{
    // The end is the last date that Firebird can store.
    return {QDate(1900, 1, 1), QDate(9999, 12, 31)};
}

// Adds up the whole history of movements, with no date restriction, so the balance is entries
// minus exits since the first one. The detail and the summary are built from the same list of
// sources, which keeps their rows consistent.
TConjuntosRelatorio EstoqueFiscal(TDados& dados, const TParametrosEstoqueFiscal& p)
{
    const QVariant empresa = dados.idEmpresa;
    // One source of movements: the rows (FROM and WHERE, with the company bound first), the product
    // column, and the label, number, key, date, entry and exit of a row.
    struct TFonte
    {
        // The sources below fill these members by position, so a new member must be added at the
        // same place in each of them.
        QString de, produto, tipo, numero, chave, data, entrada, saida;
    };
    // Each `de` holds exactly one question mark, the company, and ends inside its WHERE so that a
    // further condition can follow. Entry and exit are separate columns: a row that moves stock
    // one way gives 0 for the other.
    const QVector<TFonte> fontes{
        {QStringLiteral("FROM COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA WHERE C.STATUS = 'F' AND C.EHFISCAL = 'S' "
                        "AND C.EMPRESA = ? AND ") +
             livre(QStringLiteral("I")),
         QStringLiteral("I.FK_PRODUTO"), QStringLiteral("'COMPRA'"), QStringLiteral("C.NR_NOTA"), QStringLiteral("C.CHAVE"),
         QStringLiteral("C.DTENTRADA"), QStringLiteral("COALESCE(I.E_MEDIO, 0)"), QStringLiteral("0")},
        // An adjustment belongs to its product's company.
        {QStringLiteral("FROM ACERTA_ESTOQUE A JOIN PRODUTO P ON P.CODIGO = A.FKPRODUTO WHERE A.E_S = 'E' AND A.QTD_F > 0 "
                        "AND P.EMPRESA = ?"),
         QStringLiteral("A.FKPRODUTO"), QStringLiteral("'AJUSTE ENTRADA'"), QStringLiteral("A.CODIGO"), QStringLiteral("''"),
         QStringLiteral("A.DATA"), QStringLiteral("A.QTD_F"), QStringLiteral("0")},
        {QStringLiteral("FROM ACERTA_ESTOQUE A JOIN PRODUTO P ON P.CODIGO = A.FKPRODUTO WHERE A.E_S = 'S' AND A.QTD_F > 0 "
                        "AND P.EMPRESA = ?"),
         QStringLiteral("A.FKPRODUTO"), QStringLiteral("'AJUSTE SAIDA'"), QStringLiteral("A.CODIGO"), QStringLiteral("''"),
         QStringLiteral("A.DATA"), QStringLiteral("0"), QStringLiteral("A.QTD_F")},
        {QStringLiteral("FROM NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA WHERE M.SITUACAO IN ('T', 'D', "
                        "'O') AND M.FKEMPRESA = ? AND ") +
             livre(QStringLiteral("D")),
         QStringLiteral("D.ID_PRODUTO"), QStringLiteral("'NFCE/SAT'"), QStringLiteral("M.NUMERO"), QStringLiteral("M.CHAVE"),
         QStringLiteral("M.DATA_EMISSAO"), QStringLiteral("0"), QStringLiteral("COALESCE(D.QTD, 0)")},
        {QStringLiteral("FROM NFE_DETALHE D JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE ") + cfop(QStringLiteral("D")) +
             QStringLiteral(" WHERE N.SITUACAO IN ('2', '4', '7') AND N.FKEMPRESA = ? AND F.MOV_ES IN ('E', 'S') AND ") +
             livre(QStringLiteral("D")),
         QStringLiteral("D.ID_PRODUTO"), QStringLiteral("IIF(F.MOV_ES = 'E', 'NFE ENTRADA', 'NFE SAIDA')"),
         QStringLiteral("N.NUMERO"), QStringLiteral("N.CHAVE"), QStringLiteral("N.DATA_EMISSAO"),
         QStringLiteral("IIF(F.MOV_ES = 'E', COALESCE(D.QTD, 0), 0)"), QStringLiteral("IIF(F.MOV_ES = 'S', COALESCE(D.QTD, 0), 0)")}};
    QString uniao;
    QVariantList valores;
    for (const TFonte& f : fontes) {
        // A fresh set of restrictions per source, since the product column has a different name in
        // each and its values belong to that SELECT alone.
        TRestricoes r({f.produto});
        r.Padrao(f.produto, p.produto);
        // UNION ALL is needed because equal rows are separate movements. If product 7 has 5 units
        // from purchases and 5 from entry adjustments, both summary rows read (7, 5, 0); a plain
        // UNION would merge them and count 5 instead of 10.
        if (!uniao.isEmpty()) uniao += QStringLiteral(" UNION ALL ");
        // The summary sums each source per product first: narrow rows to sort.
        const QString sql =
            p.detalhado
                ? QStringLiteral("SELECT %1 AS FK_PRODUTO, CAST(%2 AS VARCHAR(20)) AS TIPO, CAST(%3 AS VARCHAR(20)) AS NUMERO, "
                                 "CAST(%4 AS VARCHAR(50)) AS CHAVE, %5 AS DATA, CAST(%6 AS NUMERIC(18,3)) AS QTDE, CAST(%7 AS "
                                 "NUMERIC(18,3)) AS QTDS ")
                      .arg(f.produto, f.tipo, f.numero, f.chave, f.data, f.entrada, f.saida) +
                      f.de + QStringLiteral(" /*where*/")
                : QStringLiteral("SELECT %1 + 0 AS FK_PRODUTO, CAST(SUM(%2) AS NUMERIC(18,3)) AS QTDE, CAST(SUM(%3) AS "
                                 "NUMERIC(18,3)) AS QTDS ")
                      .arg(f.produto, f.entrada, f.saida) +
                      f.de + QStringLiteral(" /*where*/ GROUP BY 1");
        // In the summary, the + 0 makes the grouped product an expression, which keeps Firebird
        // from grouping through the column's index. GROUP BY 1 refers to that first column.
        uniao += r.Aplicar(sql);
        // Added in the same pass as the text: first the company, whose mark is in `de`, then the
        // values of the restriction that follows it.
        valores << empresa << r.Valores();
    }

    TConjuntosRelatorio r;
    // The detail returns here, so p.saldo affects the summary alone.
    if (p.detalhado) {
        // Lines of one product in the same document become one row: 3 and 5 units on one receipt
        // give QTDS 8 and SALDO -8. SALDO is the net of that row, not a running balance.
        r.Definir(QStringLiteral("frxDBInventarioD"),
                  LerConjunto(dados,
                              QStringLiteral("SELECT X.FK_PRODUTO, P.DESCRICAO, X.TIPO, X.NUMERO, X.CHAVE, X.DATA AS "
                                             "DTENTRADA, SUM(X.QTDE) AS QTDE, SUM(X.QTDS) AS QTDS, SUM(X.QTDE - X.QTDS) AS "
                                             "SALDO FROM (") +
                                  uniao +
                                  QStringLiteral(") X LEFT JOIN PRODUTO P ON P.CODIGO = X.FK_PRODUTO GROUP BY X.FK_PRODUTO, "
                                                 "P.DESCRICAO, X.TIPO, X.NUMERO, X.CHAVE, X.DATA ORDER BY P.DESCRICAO, "
                                                 "X.DATA, X.FK_PRODUTO, X.TIPO, X.NUMERO"),
                              valores));
        return r;
    }
    // The filter has to be a HAVING on the outer sum, because one source alone does not know the
    // balance. With 10 units in and 12 out the balance is -2 and the product is listed under
    // Negativo. Zerado lists products whose movements cancel out; one without movements has no row
    // to test.
    QString having;
    switch (p.saldo) {
    case TSaldoEstoque::Todos: break;
    case TSaldoEstoque::Negativo: having = QStringLiteral(" HAVING SUM(X.QTDE - X.QTDS) < 0"); break;
    case TSaldoEstoque::Zerado: having = QStringLiteral(" HAVING SUM(X.QTDE - X.QTDS) = 0"); break;
    case TSaldoEstoque::Positivo: having = QStringLiteral(" HAVING SUM(X.QTDE - X.QTDS) > 0"); break;
    }
    // The balance is computed before PRODUTO is joined, so the description is looked up once per
    // product. The LEFT JOIN keeps movements whose product record is gone, with a null
    // description.
    r.Definir(QStringLiteral("frxDBInventarioR"),
              LerConjunto(dados,
                          QStringLiteral("SELECT Y.FK_PRODUTO, P.DESCRICAO, Y.QTDE, Y.QTDS, Y.SALDO FROM (SELECT "
                                         "X.FK_PRODUTO, SUM(X.QTDE) AS QTDE, SUM(X.QTDS) AS QTDS, SUM(X.QTDE - X.QTDS) AS "
                                         "SALDO FROM (") +
                              uniao + QStringLiteral(") X GROUP BY 1") + having +
                              QStringLiteral(") Y LEFT JOIN PRODUTO P ON P.CODIGO = Y.FK_PRODUTO ORDER BY P.DESCRICAO, "
                                             "Y.FK_PRODUTO"),
                          valores));
    return r;
}

// Sums money values, not quantities. Receipts count as exits and purchases as entries, while an
// NF-e item goes to the side given by the MOV_ES of its CFOP. A purchase item brings its own CST,
// but its CSOSN is read from the product record as it stands now.
TConjuntosRelatorio InventarioCst(TDados& dados, const TPeriodoRelatorio& periodo)
{
    const QString sql =
        QStringLiteral("SELECT X.TIPO, X.CST, X.CSOSN, SUM(X.ENTRADA) AS ENTRADA, SUM(X.SAIDA) AS SAIDA FROM (SELECT "
                       "CAST('NFCE' AS VARCHAR(10)) AS TIPO, CAST(D.CST AS VARCHAR(5)) AS CST, CAST(D.CSOSN AS "
                       "VARCHAR(5)) AS CSOSN, CAST(0 AS NUMERIC(18,3)) AS ENTRADA, CAST(COALESCE(D.TOTAL, 0) AS "
                       "NUMERIC(18,3)) AS SAIDA FROM NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA WHERE "
                       "M.SITUACAO = 'T' AND M.DATA_EMISSAO BETWEEN ? AND ? UNION ALL SELECT 'NFE', D.CST, D.CSOSN, "
                       "IIF(F.MOV_ES = 'E', COALESCE(D.TOTAL, 0), 0), IIF(F.MOV_ES = 'S', COALESCE(D.TOTAL, 0), 0) FROM "
                       "NFE_DETALHE D JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE ") +
        cfop(QStringLiteral("D")) +
        QStringLiteral(" WHERE N.SITUACAO = '2' AND N.DATA_EMISSAO BETWEEN ? AND ? UNION ALL SELECT 'COMPRA', I.CST_ICM, "
                       "P.CSOSN, COALESCE(I.TOTAL, 0), 0 FROM COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA LEFT JOIN "
                       "PRODUTO P ON P.CODIGO = I.FK_PRODUTO WHERE C.STATUS = 'F' AND C.DTENTRADA BETWEEN ? AND ?) X GROUP "
                       "BY X.TIPO, X.CST, X.CSOSN ORDER BY X.TIPO, X.CST, X.CSOSN");
    TConjuntosRelatorio r;
    // One pair of dates for each of the three SELECTs, in their order in the text.
    r.Definir(QStringLiteral("frxDBInventario"),
              LerConjunto(dados, sql,
                          {periodo.inicio, periodo.fim, periodo.inicio, periodo.fim, periodo.inicio, periodo.fim}));
    return r;
}

TConjuntosRelatorio VendasCfop(TDados& dados, const TPeriodoRelatorio& periodo)
{
    // The items summed per CFOP, CSOSN and CST first (few rows), then each of those once under
    // each of the three codes.
    const QString tipos = QStringLiteral("(SELECT 1 AS K FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION "
                                         "ALL SELECT 3 FROM RDB$DATABASE) T");
    // The cross join with T repeats each sum under K = 1, 2 and 3, and DECODE picks the code that
    // goes with K. An item of 50.00 with CFOP 5102 and CSOSN 102 adds 50.00 to both of those codes
    // and again to its CST, so totals may be compared within one TIPO but not added across the
    // three.
    const QString sql =
        QStringLiteral("SELECT CAST(DECODE(T.K, 1, 'CFOP', 2, 'CSOSN', 'CST') AS VARCHAR(5)) AS TIPO, CAST(DECODE(T.K, 1, "
                       "G.CFOP, 2, G.CSOSN, G.CST) AS VARCHAR(10)) AS CFOP, SUM(G.VALOR) AS TOTAL FROM (SELECT "
                       "TRIM(D.CFOP) AS CFOP, TRIM(D.CSOSN) AS CSOSN, TRIM(D.CST) AS CST, CAST(SUM(COALESCE(D.TOTAL, 0)) "
                       "AS NUMERIC(18,3)) AS VALOR FROM NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA WHERE "
                       "M.SITUACAO = 'T' AND M.FKEMPRESA = ? AND M.DATA_EMISSAO BETWEEN ? AND ? GROUP BY 1, 2, 3 UNION ALL "
                       "SELECT TRIM(D.CFOP), TRIM(D.CSOSN), TRIM(D.CST), SUM(COALESCE(D.VL_OPERACAO, 0)) FROM NFE_DETALHE D "
                       "JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE WHERE N.SITUACAO = '2' AND N.FKEMPRESA = ? AND "
                       "N.DATA_EMISSAO BETWEEN ? AND ? GROUP BY 1, 2, 3) G CROSS JOIN ") +
        tipos + QStringLiteral(" GROUP BY 1, 2 ORDER BY 1, 2");
    const QVariant e = dados.idEmpresa;
    TConjuntosRelatorio r;
    // Company, start and end are bound twice, once for the receipts and once for the NF-e.
    r.Definir(QStringLiteral("frxDBVendas"),
              LerConjunto(dados, sql, {e, periodo.inicio, periodo.fim, e, periodo.inicio, periodo.fim}));
    return r;
}

// Whether a product is single-stage taxed is read from its current record, not from the sale, so
// changing the flag also changes the report of past periods.
TConjuntosRelatorio ProdutoMono(TDados& dados, const TParametrosProdutoMono& p)
{
    const QVariant e = dados.idEmpresa;
    TRestricoes fc({QStringLiteral("D.ID_PRODUTO")});
    TRestricoes fn({QStringLiteral("D.ID_PRODUTO")});
    // The summary lists every product; the detail the chosen one.
    if (p.detalhado) {
        fc.Igual(QStringLiteral("D.ID_PRODUTO"), p.produto);
        fn.Igual(QStringLiteral("D.ID_PRODUTO"), p.produto);
    }
    const QString itens =
        fc.Aplicar(QStringLiteral("SELECT CAST('NFC-e' AS VARCHAR(5)) AS TIPO, D.ID_PRODUTO AS CODIGO, M.NUMERO, "
                                  "M.DATA_EMISSAO, CAST(M.CHAVE AS VARCHAR(50)) AS CHAVE, CAST(COALESCE(D.TOTAL, 0) AS "
                                  "NUMERIC(18,3)) AS TOTAL FROM NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA "
                                  "JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE P.TRIBUTACAO_MONOFASICA = 'S' AND "
                                  "M.SITUACAO IN ('T', 'D', 'O') AND M.FKEMPRESA = ? AND M.DATA_EMISSAO BETWEEN ? AND ? "
                                  "/*where*/")) +
        fn.Aplicar(QStringLiteral(" UNION ALL SELECT 'NF-e', D.ID_PRODUTO, N.NUMERO, N.DATA_EMISSAO, N.CHAVE, "
                                  "COALESCE(D.TOTAL, 0) FROM NFE_DETALHE D JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE JOIN "
                                  "PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE P.TRIBUTACAO_MONOFASICA = 'S' AND N.SITUACAO "
                                  "IN ('2', '4', '7') AND N.MOVIMENTO = 'S' AND N.FINALIDADE IN ('0', '1') AND N.FKEMPRESA = "
                                  "? AND N.DATA_EMISSAO BETWEEN ? AND ? /*where*/"));
    // The restriction's mark comes after the three fixed ones in each SELECT. For the detail of
    // product 7 the order is company, start, end, 7, then the same four again for the NF-e.
    const QVariantList valores = QVariantList{e, p.periodo.inicio, p.periodo.fim} + fc.Valores() +
                                 QVariantList{e, p.periodo.inicio, p.periodo.fim} + fn.Valores();
    TConjuntosRelatorio r;
    // Both forms wrap the same `itens` and values, so for one product the summary's TOTAL equals
    // the sum of its detail rows.
    if (p.detalhado)
        r.Definir(QStringLiteral("frxDBVendasD"),
                  LerConjunto(dados,
                              QStringLiteral("SELECT X.TIPO, X.CODIGO, P.DESCRICAO, X.NUMERO, X.DATA_EMISSAO, X.CHAVE, "
                                             "X.TOTAL FROM (") +
                                  itens +
                                  QStringLiteral(") X LEFT JOIN PRODUTO P ON P.CODIGO = X.CODIGO ORDER BY X.TIPO, X.CODIGO, "
                                                 "P.DESCRICAO, X.DATA_EMISSAO, X.NUMERO"),
                              valores));
    else
        r.Definir(QStringLiteral("frxDBVendasR"),
                  LerConjunto(dados,
                              QStringLiteral("SELECT X.CODIGO, P.DESCRICAO, P.NCM, SUM(X.TOTAL) AS TOTAL FROM (") + itens +
                                  QStringLiteral(") X LEFT JOIN PRODUTO P ON P.CODIGO = X.CODIGO GROUP BY X.CODIGO, "
                                                 "P.DESCRICAO, P.NCM ORDER BY X.CODIGO, P.DESCRICAO"),
                              valores));
    return r;
}

// A product has a single DATA_PRECO, so it appears at most once, with its present price. Both end
// dates are included, and a product with a null DATA_PRECO is left out.
TConjuntosRelatorio PrecoAlterado(TDados& dados, const TPeriodoRelatorio& periodo)
{
    TConjuntosRelatorio r;
    r.Definir(QStringLiteral("frxDBProduto"),
              LerConjunto(dados,
                          QStringLiteral("SELECT CODIGO, DESCRICAO, LOCALIZACAO, PR_VENDA FROM PRODUTO WHERE EMPRESA = ? "
                                         "AND DATA_PRECO BETWEEN ? AND ? ORDER BY LOCALIZACAO, DESCRICAO, CODIGO"),
                          {dados.idEmpresa, periodo.inicio, periodo.fim}));
    return r;
}

} // namespace RelFiscal
