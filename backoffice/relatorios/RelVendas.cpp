#include "backoffice/relatorios/RelVendas.h"

#include "common/dados/Dados.h"

namespace RelVendas {

TPeriodoRelatorio PeriodoFPG()
{
    // The upper end is 1 December, not the last day of the year as in PeriodoOrcamento.
    return {QDate(1900, 1, 1), QDate(9999, 12, 1)};
}

// The inner join requires a sale for the payment line, while the left join keeps a line whose
// method is not in FORMA_PAGAMENTO, with a null DESCRICAO. Both levels use the same conditions, so
// the summary adds up the payment lines that the detail lists.
TConjuntosRelatorio FPG(TDados& dados, const TParametrosFPG& p)
{
    TRestricoes f({QStringLiteral("M.FKEMPRESA")});
    f.Igual(QStringLiteral("M.FKEMPRESA"), p.empresa);
    const QString de = QStringLiteral(
        " FROM VENDAS_FPG F JOIN VENDAS_MASTER M ON M.CODIGO = F.VENDAS_MASTER LEFT JOIN FORMA_PAGAMENTO FP ON "
        "FP.CODIGO = F.ID_FORMA WHERE F.SITUACAO = 'F' AND COALESCE(F.TIPO, '') <> 'T' AND F.TOTAL > 0 AND "
        "M.DATA_EMISSAO BETWEEN ? AND ? /*where*/");
    const QVariantList valores = QVariantList{p.periodo.inicio, p.periodo.fim} + f.Valores();
    TConjuntosRelatorio r;
    if (!p.detalhado) {
        // Grouping is by description, not by code: two methods with the same description fall into
        // one row.
        r.Definir(QStringLiteral("frxDBFPG"),
                  LerConjunto(dados,
                              f.Aplicar(QStringLiteral("SELECT FP.DESCRICAO, SUM(F.TOTAL) AS VALOR") + de +
                                        QStringLiteral(" GROUP BY FP.DESCRICAO ORDER BY FP.DESCRICAO")),
                              valores));
        return r;
    }
    // The extra joins must stand before WHERE, so the shared text is cut at " WHERE " and put
    // together again around them. The search is case-sensitive, so the lowercase mark does not
    // match; the shared text must keep this word in capitals with a space on both sides.
    r.Definir(QStringLiteral("frxDBFPGD"),
              LerConjunto(dados,
                          f.Aplicar(QStringLiteral("SELECT FP.DESCRICAO, M.CODIGO, M.DATA_EMISSAO, CX.DESCRICAO AS "
                                                   "CAIXA, U.LOGIN, F.TOTAL AS VALOR") +
                                    de.left(de.indexOf(QStringLiteral(" WHERE "))) +
                                    QStringLiteral(" LEFT JOIN CONTAS CX ON CX.CODIGO = M.FK_CAIXA LEFT JOIN USUARIOS U "
                                                   "ON U.CODIGO = M.FK_USUARIO") +
                                    de.mid(de.indexOf(QStringLiteral(" WHERE "))) +
                                    QStringLiteral(" ORDER BY FP.DESCRICAO, M.CODIGO, F.CODIGO")),
                          valores));
    return r;
}

// The left joins keep a movement whose user or account is not found. Movements of the same time
// are ordered by sale number and then by their own code.
TConjuntosRelatorio Diario(TDados& dados, const TParametrosDiario& p)
{
    TRestricoes f({QStringLiteral("CM.ID_CONTA_CAIXA"), QStringLiteral("CM.ID_USUARIO")});
    f.Igual(QStringLiteral("CM.ID_CONTA_CAIXA"), p.caixa);
    f.Igual(QStringLiteral("CM.ID_USUARIO"), p.usuario);
    TConjuntosRelatorio r;
    r.Definir(QStringLiteral("frxDBDiario"),
              LerConjunto(dados,
                          f.Aplicar(QStringLiteral(
                              "SELECT CM.FKVENDA AS NUMERO, CM.HISTORICO, U.LOGIN, C.DESCRICAO, CM.DATA, CM.HORA, "
                              "CM.ENTRADA, CM.SAIDA, CM.TROCA, CM.SALDO FROM CONTAS_MOVIMENTO CM LEFT JOIN USUARIOS U "
                              "ON U.CODIGO = CM.ID_USUARIO LEFT JOIN CONTAS C ON C.CODIGO = CM.ID_CONTA_CAIXA WHERE "
                              "CM.DATA = ? /*where*/ ORDER BY CM.DATA, CM.HORA, CM.FKVENDA, CM.CODIGO")),
                          QVariantList{p.data} + f.Valores()));
    return r;
}

TConjuntosRelatorio Comissao(TDados& dados, const TParametrosComissao& p)
{
    // The salesperson's rate: CMA when set above 0, else CMP, else 0.
    const QString taxa = QStringLiteral("COALESCE(NULLIF(V.CMA, 0), V.CMP, 0)");
    // Sales and NF-e use different aliases and column names, so each half of the union needs its
    // own restrictions, filled from the same two choices.
    TRestricoes fv({QStringLiteral("M.FKEMPRESA"), QStringLiteral("M.FK_VENDEDOR")});
    fv.Igual(QStringLiteral("M.FKEMPRESA"), p.empresa);
    fv.Igual(QStringLiteral("M.FK_VENDEDOR"), p.vendedor);
    TRestricoes fn({QStringLiteral("N.ID_EMITENTE"), QStringLiteral("N.FK_VENDEDOR")});
    fn.Igual(QStringLiteral("N.ID_EMITENTE"), p.empresa);
    fn.Igual(QStringLiteral("N.FK_VENDEDOR"), p.vendedor);
    // The total is net of the item's discount, with nulls counted as 0: 100 less 10 gives 90. The
    // rate is read from the salesperson's record when the report runs, so changing it also changes
    // the commission shown for past periods. With CMA 0 and CMP 3 the rate is 3; with CMA 5 and
    // CMP 3 it is 5.
    const QString vendas =
        fv.Aplicar(QStringLiteral("SELECT CAST('VENDA' AS VARCHAR(5)) AS TIPO, V.CODIGO AS VENDEDOR, V.NOME, M.CODIGO AS "
                                  "NUMERO, M.DATA_EMISSAO, D.ID_PRODUTO AS CODIGO, P.DESCRICAO, D.QTD, D.PRECO, "
                                  "COALESCE(D.VALOR_ITEM, 0) - COALESCE(D.VDESCONTO, 0) AS TOTAL, ") +
                   taxa +
                   QStringLiteral(" AS PERC_COMISSAO FROM VENDAS_DETALHE D JOIN VENDAS_MASTER M ON M.CODIGO = "
                                  "D.FKVENDA JOIN VENDEDORES V ON V.CODIGO = M.FK_VENDEDOR LEFT JOIN PRODUTO P ON "
                                  "P.CODIGO = D.ID_PRODUTO WHERE M.SITUACAO = 'F' AND M.DATA_EMISSAO BETWEEN ? AND ? "
                                  "/*where*/"));
    // A union matches columns by position and takes the names of the first half, so this list must
    // keep the order of the sales list.
    const QString nfe =
        fn.Aplicar(QStringLiteral("SELECT CAST('NFE' AS VARCHAR(5)), V.CODIGO, V.NOME, N.NUMERO, N.DATA_EMISSAO, "
                                  "D.ID_PRODUTO, P.DESCRICAO, D.QTD, D.PRECO, COALESCE(D.TOTAL, 0) - "
                                  "COALESCE(D.DESCONTO, 0), ") +
                   taxa +
                   QStringLiteral(" FROM NFE_DETALHE D JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE JOIN VENDEDORES V ON "
                                  "V.CODIGO = N.FK_VENDEDOR LEFT JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE "
                                  "N.SITUACAO = '2' AND N.GERA_ES = 'S' AND N.DATA_EMISSAO BETWEEN ? AND ? /*where*/"));
    // The period is bound twice, once for each half, and each pair of dates is followed by that
    // half's own restriction values.
    const QVariantList valores = QVariantList{p.periodo.inicio, p.periodo.fim} + fv.Valores() +
                                 QVariantList{p.periodo.inicio, p.periodo.fim} + fn.Valores();
    // UNION ALL keeps equal lines; a plain UNION would merge two identical items of one sale and
    // lose commission.
    const QString itens = QStringLiteral("(") + vendas + QStringLiteral(" UNION ALL ") + nfe + QStringLiteral(") X");
    TConjuntosRelatorio r;
    if (p.detalhado) {
        // Commission is worked out per item: a total of 200 at a rate of 3 gives 200 * 3 / 100 =
        // 6.
        r.Definir(QStringLiteral("frxDBDetalhado"),
                  LerConjunto(dados,
                              QStringLiteral("SELECT X.TIPO, X.NOME, X.NUMERO, X.DATA_EMISSAO, X.CODIGO, X.DESCRICAO, "
                                             "X.QTD, X.PRECO, X.TOTAL, X.PERC_COMISSAO, X.TOTAL * X.PERC_COMISSAO / 100 "
                                             "AS VALOR_COMISSAO FROM ") +
                                  itens + QStringLiteral(" ORDER BY X.TIPO, X.NOME, X.NUMERO, X.DATA_EMISSAO"),
                              valores));
    } else {
        // Grouping by code as well as name keeps two salespeople with the same name apart.
        r.Definir(QStringLiteral("frxDBResumido"),
                  LerConjunto(dados,
                              QStringLiteral("SELECT X.VENDEDOR AS CODIGO, X.NOME, COALESCE(SUM(X.TOTAL * X.PERC_COMISSAO "
                                             "/ 100), 0) AS COMISSAO FROM ") +
                                  itens + QStringLiteral(" GROUP BY X.VENDEDOR, X.NOME ORDER BY X.NOME, X.VENDEDOR"),
                              valores));
    }
    return r;
}

TPeriodoRelatorio PeriodoOrcamento()
{
    return {QDate(100, 1, 1), QDate(9999, 12, 31)};
}

// The left join keeps quotes without a known salesperson. A quote with a null DATA stays out even
// with the widest range, because BETWEEN is not true for null.
TConjuntosRelatorio Orcamento(TDados& dados, const TParametrosOrcamento& p)
{
    TRestricoes f({QStringLiteral("O.FKEMPRESA"), QStringLiteral("O.FK_CLIENTE"), QStringLiteral("O.FKVENDEDOR")});
    f.Igual(QStringLiteral("O.FKEMPRESA"), p.empresa);
    f.Igual(QStringLiteral("O.FK_CLIENTE"), p.cliente);
    f.Igual(QStringLiteral("O.FKVENDEDOR"), p.vendedor);
    TConjuntosRelatorio r;
    r.Definir(QStringLiteral("frxDBOrcamento"),
              LerConjunto(dados,
                          f.Aplicar(QStringLiteral("SELECT O.*, V.NOME AS VENDEDOR FROM ORCAMENTO O LEFT JOIN "
                                                   "VENDEDORES V ON V.CODIGO = O.FKVENDEDOR WHERE O.DATA BETWEEN ? AND ? "
                                                   "/*where*/ ORDER BY O.DATA, O.CODIGO")),
                          QVariantList{p.periodo.inicio, p.periodo.fim} + f.Valores()));
    return r;
}

} // namespace RelVendas
