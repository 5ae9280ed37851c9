#include "backoffice/relatorios/RelFinanceiro.h"

#include "common/dados/Dados.h"

#include <QHash>

namespace {

// The accented captions are written as UTF-8 bytes, so they are decoded explicitly here.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Null and blank values give a default Currency, so fromVariant never sees empty text. Company
// settings and nullable columns can therefore go straight into the arithmetic.
Currency valor(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() ? Currency() : Currency::fromVariant(v);
}

Currency soma(const TConjuntoConsulta& c, const QString& campo)
{
    return SomaCampo(c, campo);
}

} // namespace

namespace RelFinanceiro {

// The captions follow the order of the cases in Contas: all, open, settled, overdue. The second
// one covers only accounts that are not yet late, since Contas gives overdue ones their own case.
QStringList Situacoes(bool pagar)
{
    return pagar ? QStringList{QStringLiteral("<Todos>"), u("À Pagar"), QStringLiteral("Pagas"), QStringLiteral("Atrasadas")}
                 : QStringList{QStringLiteral("<Todos>"), u("À Receber"), QStringLiteral("Recebidas"),
                               QStringLiteral("Atrasadas")};
}

// Same order as the period cases in Contas: no period, DATA, DTVENCIMENTO, then the payment or
// receipt date. Only the last caption depends on the kind of account.
QStringList TiposPeriodo(bool pagar)
{
    return {QStringLiteral("<Todos>"), u("Emissão"), QStringLiteral("Vencimento"),
            pagar ? QStringLiteral("Pagamento") : QStringLiteral("Recebimento")};
}

// The count comes from TDados, so the reports keep no grace-period rule of their own.
int DiasAtraso(const QDate& vencimento, const QDate& hoje, int carencia)
{
    return int(TDados::DiasAtraso(vencimento, hoje, carencia));
}

// Simple interest: the daily rate is a percentage, multiplied by the days and the amount still
// owed. A rate of 0.1 over 10 days on 250.00 gives 0.1 * 10 * 250 / 100 = 2.50. Rounding to cents
// happens once, at the end, so partial results lose nothing to it; zero days give zero.
Currency JurosAtraso(Currency jurosDia, int dias, Currency restante)
{
    return (jurosDia * dias * restante / Currency::fromInt(100)).roundTo(2);
}

// A range wide enough to stand for "no period" where a query still needs two dates. Rows whose
// date is null stay out even so, because BETWEEN does not match null.
TPeriodoRelatorio PeriodoLargo()
{
    return {QDate(1900, 1, 1), QDate(9999, 12, 1)};
}

// Payables and receivables share this query; they differ in table, person column and settlement
// date, picked first. The table alias T is the same for both, so the rest of the SQL needs no
// second version.
TConjuntosRelatorio Contas(TDados& dados, const TParametrosContas& p, QHash<QString, Currency>* totais)
{
    const QString tabela = p.pagar ? QStringLiteral("CPAGAR") : QStringLiteral("CRECEBER");
    const QString pessoa = p.pagar ? QStringLiteral("T.FKFORNECE") : QStringLiteral("T.FKCLIENTE");
    const QString baixa = p.pagar ? QStringLiteral("T.DATA_PAGAMENTO") : QStringLiteral("T.DATA_RECEBIMENTO");
    TRestricoes f({QStringLiteral("T.FKEMPRESA"), pessoa, QStringLiteral("T.DATA"), QStringLiteral("T.DTVENCIMENTO"), baixa});
    f.Igual(QStringLiteral("T.FKEMPRESA"), p.empresa);
    f.Igual(pessoa, p.pessoa);
    // Serves both as the period filter and as the sort column, which is why it gets a value even
    // when no period is chosen.
    QString coluna;
    switch (p.tipoPeriodo) {
    case TTipoPeriodoConta::Todos: coluna = QStringLiteral("T.DATA"); break;
    case TTipoPeriodoConta::Emissao: coluna = QStringLiteral("T.DATA"); break;
    case TTipoPeriodoConta::Vencimento: coluna = QStringLiteral("T.DTVENCIMENTO"); break;
    // Filtering by settlement date drops the rows that have none, whatever situation is asked for.
    case TTipoPeriodoConta::Baixa: coluna = baixa; break;
    }
    QString sql = QStringLiteral("SELECT T.*, P.RAZAO FROM ") + tabela +
                  QStringLiteral(" T LEFT JOIN PESSOA P ON P.CODIGO = ") + pessoa + QStringLiteral(" WHERE T.DOC IS NOT NULL");
    QVariantList valores;
    // "<Todos>": the whole life of the table (every row with an emission date).
    if (p.tipoPeriodo == TTipoPeriodoConta::Todos) {
        sql += QStringLiteral(" AND T.DATA IS NOT NULL");
    } else {
        sql += QStringLiteral(" AND ") + coluna + QStringLiteral(" BETWEEN ? AND ?");
        valores << p.periodo.inicio << p.periodo.fim;
    }
    // Open and overdue split the unsettled accounts at today: one due today is still open, one due
    // yesterday is overdue. COALESCE matters because a null SITUACAO compared with 'T' yields
    // unknown, which would drop the row instead of counting it as unsettled.
    switch (p.situacao) {
    case TSituacaoConta::Todas: break;
    case TSituacaoConta::Abertas:
        sql += QStringLiteral(" AND T.DTVENCIMENTO >= ? AND COALESCE(T.SITUACAO, '') <> 'T'");
        valores << p.hoje;
        break;
    case TSituacaoConta::Baixadas: sql += QStringLiteral(" AND T.SITUACAO = 'T'"); break;
    case TSituacaoConta::Atrasadas:
        sql += QStringLiteral(" AND T.DTVENCIMENTO < ? AND COALESCE(T.SITUACAO, '') <> 'T'");
        valores << p.hoje;
        break;
    }
    // The mark stands after every condition written above, so the filter values come last in the
    // binding. CODIGO breaks ties between equal dates and keeps the row order stable.
    sql += QStringLiteral(" /*where*/ ORDER BY ") + coluna + QStringLiteral(", T.CODIGO");
    TConjuntoConsulta c = LerConjunto(dados, f.Aplicar(sql), valores + f.Valores());

    // Only receivables get the two computed columns. They go at the end of the field list and of
    // each row in the same order, so the positions of the columns read from the table do not move.
    if (!p.pagar) {
        // Converting to int cuts any fraction: a setting of 3.7 counts as 3 days. A blank setting
        // means no grace days.
        const int carencia = int(valor(dados.Empresa(QStringLiteral("CARENCIA_JUROS"))).toDouble());
        const Currency jurosDia = valor(dados.Empresa(QStringLiteral("JUROS_DIA")));
        const int venc = c.Coluna(QStringLiteral("DTVENCIMENTO"));
        const int rest = c.Coluna(QStringLiteral("VL_RESTANTE"));
        c.campos << QStringLiteral("DIAS_ATRASO") << QStringLiteral("JUROS_ATRASO");
        for (QVariantList& l : c.linhas) {
            const int dias = DiasAtraso(l.at(venc).toDate(), p.hoje, carencia);
            l << dias << JurosAtraso(jurosDia, dias, valor(l.at(rest))).toString(2);
        }
    }
    // Totals are optional and are inserted without clearing the hash, so other keys the caller
    // holds survive. TJUROS sums the stored JUROS column, not the JUROS_ATRASO computed above. The
    // settled amount has its own key and column for each kind of account.
    if (totais) {
        totais->insert(QStringLiteral("TTOTAL"), soma(c, QStringLiteral("VALOR")));
        totais->insert(QStringLiteral("TJUROS"), soma(c, QStringLiteral("JUROS")));
        totais->insert(QStringLiteral("TDESCONTO"), soma(c, QStringLiteral("DESCONTO")));
        if (p.pagar)
            totais->insert(QStringLiteral("TPAGO"), soma(c, QStringLiteral("VLPAGO")));
        else
            totais->insert(QStringLiteral("TRECEBIDO"), soma(c, QStringLiteral("VRECEBIDO")));
        totais->insert(QStringLiteral("TSALDO"), soma(c, QStringLiteral("VL_RESTANTE")));
    }
    TConjuntosRelatorio r;
    r.Definir(p.pagar ? QStringLiteral("frxDBPagar") : QStringLiteral("frxDBReceber"), c);
    return r;
}

// Both queries call the cash table C because they share one set of filters, whose column names
// carry that alias. The movements need an existing account of a TIPO other than 'S'; a missing
// plan or second account only leaves its description null.
TConjuntosRelatorio LivroCaixa(TDados& dados, const TParametrosLivroCaixa& p, QHash<QString, Currency>* totais)
{
    TRestricoes f({QStringLiteral("C.FKCONTA"), QStringLiteral("C.FKPLANO"), QStringLiteral("C.EMPRESA")});
    f.Igual(QStringLiteral("C.FKCONTA"), p.conta);
    f.Igual(QStringLiteral("C.FKPLANO"), p.plano);
    f.Igual(QStringLiteral("C.EMPRESA"), p.empresa);
    TConjuntosRelatorio r;
    const TConjuntoConsulta mov = LerConjunto(
        dados,
        f.Aplicar(QStringLiteral(
            "SELECT C.*, PL.DESCRICAO AS VIRTUAL_PLANO, CT.DESCRICAO AS VIRTUAL_CONTA, C2.DESCRICAO AS "
            "VIRTUAL_CONTA2 FROM CAIXA C JOIN CONTAS CT ON CT.CODIGO = C.FKCONTA AND COALESCE(CT.TIPO, '') <> 'S' "
            "LEFT JOIN PLANO PL ON PL.CODIGO = C.FKPLANO LEFT JOIN CONTAS C2 ON C2.CODIGO = C.FK_CONTA1 WHERE "
            "C.EMISSAO BETWEEN ? AND ? /*where*/ ORDER BY C.EMISSAO, C.CODIGO")),
        QVariantList{p.periodo.inicio, p.periodo.fim} + f.Valores());
    // The opening balance counts every account, the registers included.
    const TConjuntoConsulta saldo = LerConjunto(
        dados,
        f.Aplicar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(C.ENTRADA, 0) - COALESCE(C.SAIDA, 0)), 0) AS SALDO FROM "
                                 "CAIXA C WHERE C.EMISSAO < ? /*where*/")),
        QVariantList{p.periodo.inicio} + f.Valores());
    // An aggregate without GROUP BY returns one row even when nothing matches, so row 0 can be
    // read and holds zero. The opening sum stops before the first day and the movements start on
    // it, so no day is counted in both.
    const Currency abertura = valor(saldo.Valor(0, QStringLiteral("SALDO")));
    const Currency entradas = soma(mov, QStringLiteral("ENTRADA"));
    const Currency saidas = soma(mov, QStringLiteral("SAIDA"));
    // The closing balance is opening plus entries minus exits: 100 + 50 - 30 = 120.
    if (totais) {
        totais->insert(QStringLiteral("TENTRADA"), entradas);
        totais->insert(QStringLiteral("TSAIDA"), saidas);
        totais->insert(QStringLiteral("SALDO_ANTERIOR"), abertura);
        totais->insert(QStringLiteral("SALDO"), abertura + entradas - saidas);
    }
    r.Definir(QStringLiteral("frxDBCaixa"), mov);
    // A one-row dataset made by hand for the layout. Its SALDO is the opening balance, while the
    // total of the same name above is the closing one.
    TConjuntoConsulta s;
    s.campos = QStringList{QStringLiteral("SALDO")};
    s.linhas << QVariantList{abertura.toString(2)};
    r.Definir(QStringLiteral("frxDBSaldo"), s);
    return r;
}

// One row per account of the listed types, then one for receivables and one for payables. The sums
// are subqueries rather than a join, so an account without movements still appears, with zeros.
TConjuntosRelatorio Financeiro(TDados& dados, const TParametrosPosicao& p)
{
    // One filter object per table, since the company column has a different name or alias in each
    // part of the union.
    TRestricoes fc({QStringLiteral("C.EMPRESA")});
    fc.Igual(QStringLiteral("C.EMPRESA"), p.empresa);
    TRestricoes fr({QStringLiteral("R.FKEMPRESA")});
    fr.Igual(QStringLiteral("R.FKEMPRESA"), p.empresa);
    TRestricoes fp({QStringLiteral("P.FKEMPRESA")});
    fp.Igual(QStringLiteral("P.FKEMPRESA"), p.empresa);
    // Only the end of the period counts: the position is everything up to that day, so the start
    // date has no effect.
    const QDate data = p.periodo.fim;
    const QString sql =
        fc.Aplicar(QStringLiteral(
            "SELECT CT.DESCRICAO AS CONTA, COALESCE((SELECT SUM(C.ENTRADA) FROM CAIXA C WHERE C.FKCONTA = CT.CODIGO "
            "AND C.EMISSAO <= ? /*where*/), 0) AS ENTRADA, ")) +
        fc.Aplicar(QStringLiteral("COALESCE((SELECT SUM(C.SAIDA) FROM CAIXA C WHERE C.FKCONTA = CT.CODIGO AND "
                                  "C.EMISSAO <= ? /*where*/), 0) AS SAIDA FROM CONTAS CT WHERE CT.TIPO IN ('X', 'B', "
                                  "'C')")) +
        fr.Aplicar(QStringLiteral(" UNION ALL SELECT CAST('CONTAS A RECEBER' AS VARCHAR(40)), COALESCE(SUM(R.VL_RESTANTE), "
                                  "0), 0 FROM CRECEBER R WHERE R.DTVENCIMENTO <= ? /*where*/")) +
        fp.Aplicar(QStringLiteral(" UNION ALL SELECT CAST('CONTAS A PAGAR' AS VARCHAR(40)), 0, "
                                  "COALESCE(SUM(P.VL_RESTANTE), 0) FROM CPAGAR P WHERE P.DTVENCIMENTO <= ? /*where*/"));
    // Four date placeholders, each followed by the filter values of its own part. The cash filter
    // is used in two subqueries, so its values are bound twice; changing the order of the SQL
    // parts means changing this list too.
    const QVariantList valores = QVariantList{data} + fc.Valores() + QVariantList{data} + fc.Valores() +
                                 QVariantList{data} + fr.Valores() + QVariantList{data} + fp.Valores();
    TConjuntoConsulta c = LerConjunto(dados, sql, valores);
    c.campos << QStringLiteral("SALDO");
    // Read by position: column 1 is ENTRADA and column 2 SAIDA, so a new column placed before them
    // would break the sum. Payables of 300 have no entry and give a balance of -300.
    for (QVariantList& l : c.linhas) l << (valor(l.at(1)) - valor(l.at(2))).toString(2);
    TConjuntosRelatorio r;
    r.Definir(QStringLiteral("frxDBDiario"), c);
    return r;
}

// Unlike Financeiro, accounts to pay and receive are listed one by one, limited to unsettled ones
// due within the period. Cash accounts still carry their whole balance up to the last day.
TConjuntosRelatorio Balanco(TDados& dados, const TParametrosPosicao& p)
{
    TRestricoes fc({QStringLiteral("C.EMPRESA")});
    fc.Igual(QStringLiteral("C.EMPRESA"), p.empresa);
    TRestricoes fr({QStringLiteral("R.FKEMPRESA")});
    fr.Igual(QStringLiteral("R.FKEMPRESA"), p.empresa);
    TRestricoes fp({QStringLiteral("P.FKEMPRESA")});
    fp.Igual(QStringLiteral("P.FKEMPRESA"), p.empresa);
    // Repeated inside the IIFs below; it has no placeholder, so the repetition does not change the
    // binding order.
    const QString saldo = QStringLiteral("COALESCE(SUM(COALESCE(C.ENTRADA, 0) - COALESCE(C.SAIDA, 0)), 0)");
    // The date limit and the company filter sit in the ON clause of the LEFT JOIN. In the WHERE
    // they would remove the accounts without matching movements, which are now listed with zero.
    // The final ORDER BY uses positions and sorts by the group text first, so cash comes first,
    // then payables, then receivables, whatever the order of the union.
    const QString sql =
        fc.Aplicar(QStringLiteral("SELECT CAST('CAIXA E BANCOS' AS VARCHAR(20)) AS CONTA, CAST(? AS DATE) AS DATA, "
                                  "CAST(CT.DESCRICAO AS VARCHAR(120)) AS NOME, IIF(") +
                   saldo + QStringLiteral(" > 0, ") + saldo + QStringLiteral(", 0) AS ENTRADA, IIF(") + saldo +
                   QStringLiteral(" > 0, 0, ") + saldo +
                   QStringLiteral(") AS SAIDA FROM CONTAS CT LEFT JOIN CAIXA C ON C.FKCONTA = CT.CODIGO AND C.EMISSAO "
                                  "<= ? /*where*/ WHERE COALESCE(CT.TIPO, '') <> 'S' GROUP BY CT.CODIGO, CT.DESCRICAO")) +
        fr.Aplicar(QStringLiteral(" UNION ALL SELECT CAST('CONTAS À RECEBER' AS VARCHAR(20)), R.DTVENCIMENTO, "
                                  "CAST(COALESCE(R.HISTORICO, '') || '-' || COALESCE(PE.FANTASIA, '') AS VARCHAR(120)), "
                                  "COALESCE(R.VL_RESTANTE, 0), 0 FROM CRECEBER R LEFT JOIN PESSOA PE ON PE.CODIGO = "
                                  "R.FKCLIENTE WHERE R.DTVENCIMENTO BETWEEN ? AND ? AND COALESCE(R.SITUACAO, '') <> 'T' "
                                  "/*where*/")) +
        fp.Aplicar(QStringLiteral(" UNION ALL SELECT CAST('CONTAS À PAGAR' AS VARCHAR(20)), P.DTVENCIMENTO, "
                                  "CAST(COALESCE(P.HISTORICO, '') || '-' || COALESCE(PE.FANTASIA, '') AS VARCHAR(120)), 0, "
                                  "COALESCE(P.VL_RESTANTE, 0) FROM CPAGAR P LEFT JOIN PESSOA PE ON PE.CODIGO = "
                                  "P.FKFORNECE WHERE P.DTVENCIMENTO BETWEEN ? AND ? AND COALESCE(P.SITUACAO, '') <> 'T' "
                                  "/*where*/")) +
        QStringLiteral(" ORDER BY 1, 2, 3");
    // The first value is not a limit: today fills the DATA column of the cash rows, which have no
    // due date. The end of the period then bounds their movements.
    const QVariantList valores = QVariantList{p.hoje, p.periodo.fim} + fc.Valores() +
                                 QVariantList{p.periodo.inicio, p.periodo.fim} + fr.Valores() +
                                 QVariantList{p.periodo.inicio, p.periodo.fim} + fp.Valores();
    TConjuntosRelatorio r;
    r.Definir(QStringLiteral("frxDBBalanco"), LerConjunto(dados, sql, valores));
    return r;
}

TConjuntosRelatorio PlanoConta(TDados& dados, const TParametrosPlanoConta& p)
{
    TRestricoes f({QStringLiteral("C.EMPRESA"), QStringLiteral("C.FKPLANO")});
    f.Igual(QStringLiteral("C.EMPRESA"), p.empresa);
    f.Igual(QStringLiteral("C.FKPLANO"), p.plano);
    // Shared by both forms, so the summary adds up the same movements the detail lists. The inner
    // join leaves out movements without a plan. The mark must stay last here, ahead of the ORDER
    // BY or GROUP BY added below.
    const QString de = QStringLiteral(" FROM CAIXA C JOIN PLANO PL ON PL.CODIGO = C.FKPLANO WHERE C.EMISSAO BETWEEN ? AND "
                                      "? /*where*/");
    const QVariantList valores = QVariantList{p.periodo.inicio, p.periodo.fim} + f.Valores();
    TConjuntosRelatorio r;
    // The dataset name changes with the form, so a layout must ask for the matching one. The
    // summary also groups by CODIGO, which keeps two plans with equal descriptions apart.
    if (p.detalhado)
        r.Definir(QStringLiteral("frxPlanoD"),
                  LerConjunto(dados,
                              f.Aplicar(QStringLiteral("SELECT C.CODIGO, C.DOC, C.EMISSAO, PL.DESCRICAO AS PLANO, "
                                                       "PL.CONTA_COMPLETA, C.HISTORICO, C.ENTRADA, C.SAIDA") +
                                        de + QStringLiteral(" ORDER BY PL.DESCRICAO, C.EMISSAO, C.CODIGO")),
                              valores));
    else
        r.Definir(QStringLiteral("frxPlanoR"),
                  LerConjunto(dados,
                              f.Aplicar(QStringLiteral("SELECT PL.CODIGO, PL.DESCRICAO AS PLANO, PL.CONTA_COMPLETA, "
                                                       "COALESCE(SUM(C.ENTRADA), 0) AS ENTRADA, COALESCE(SUM(C.SAIDA), 0) "
                                                       "AS SAIDA") +
                                        de +
                                        QStringLiteral(" GROUP BY PL.CODIGO, PL.DESCRICAO, PL.CONTA_COMPLETA ORDER BY "
                                                       "PL.DESCRICAO, PL.CODIGO")),
                              valores));
    return r;
}

// Both branches return the same four columns under the same dataset name, so one layout can show
// either.
TConjuntosRelatorio Cartao(TDados& dados, const TParametrosCartao& p)
{
    TConjuntosRelatorio r;
    // The period applies to the issue date, while DATA_CREDITO shows the due date. An account
    // issued on the 30th and due a month later is therefore listed with a date beyond the period.
    if (p.receber) {
        TRestricoes f({QStringLiteral("R.FKEMPRESA")});
        f.Igual(QStringLiteral("R.FKEMPRESA"), p.empresa);
        r.Definir(QStringLiteral("frxCartao"),
                  LerConjunto(dados,
                              f.Aplicar(QStringLiteral("SELECT R.CODIGO, R.DTVENCIMENTO AS DATA_CREDITO, R.HISTORICO, "
                                                       "R.VALOR AS ENTRADA FROM CRECEBER R WHERE R.TIPO = 'R' AND R.VALOR "
                                                       "> 0 AND R.DATA BETWEEN ? AND ? /*where*/ ORDER BY R.DATA, "
                                                       "R.CODIGO")),
                              QVariantList{p.periodo.inicio, p.periodo.fim} + f.Valores()));
        return r;
    }
    // In the cash branch the movement date is both the filter and the DATA_CREDITO shown.
    TRestricoes f({QStringLiteral("C.EMPRESA")});
    f.Igual(QStringLiteral("C.EMPRESA"), p.empresa);
    r.Definir(QStringLiteral("frxCartao"),
              LerConjunto(dados,
                          f.Aplicar(QStringLiteral("SELECT C.CODIGO, C.EMISSAO AS DATA_CREDITO, C.HISTORICO, C.ENTRADA "
                                                   "FROM CAIXA C WHERE C.ECARTAO IN ('S', 'C', 'D') AND C.ENTRADA > 0 AND "
                                                   "C.EMISSAO BETWEEN ? AND ? /*where*/ ORDER BY C.EMISSAO, C.CODIGO")),
                          QVariantList{p.periodo.inicio, p.periodo.fim} + f.Valores()));
    return r;
}

} // namespace RelFinanceiro

namespace RelFinanceiro {

// Gives each shift as its LOTE and a label with the first and last movement times, such as "08:00
// - 17:30", for that user and day. Without a user or a valid date it returns an empty list and
// does not query. Shifts come by start time, then by LOTE.
QVector<QPair<int, QString>> Turnos(TDados& dados, const QDate& data, int usuario)
{
    QVector<QPair<int, QString>> r;
    if (usuario <= 0 || !data.isValid()) return r;
    const TConjuntoConsulta c = LerConjunto(
        dados,
        QStringLiteral("SELECT CM.LOTE, C.DESCRICAO, MIN(CM.HORA) AS INICIO, MAX(CM.HORA) AS FIM FROM CONTAS_MOVIMENTO CM "
                       "LEFT JOIN CONTAS C ON C.CODIGO = CM.ID_CONTA_CAIXA WHERE CM.DATA = ? AND CM.ID_USUARIO = ? GROUP "
                       "BY CM.ID_USUARIO, CM.LOTE, C.DESCRICAO ORDER BY 3, 1"),
        {data, usuario});
    // Null times turn into empty text, so a shift whose movements have no HORA is labelled with
    // the dash alone. A LOTE spread over accounts with different descriptions gives one entry for
    // each, because the description is part of the grouping.
    for (const QVariantList& l : c.linhas) {
        const QString periodo = l.at(2).toTime().toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") +
                                l.at(3).toTime().toString(QStringLiteral("hh:mm"));
        r << qMakePair(l.at(0).toInt(), periodo);
    }
    return r;
}

} // namespace RelFinanceiro
