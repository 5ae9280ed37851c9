/*
 * Sums the ICMS and ICMS-ST of one generation from its staging tables and works out the period's
 * balance. The queries over SPED_C100 share kContaCabecalho, whose one placeholder takes SpedID,
 * so the same documents count in each. For E110 the caller joins the steps: ObterTotaisICMS, then
 * ObterSaldoCredorAnterior stored in SaldoCredorAnt, then CalcularE110, which touches no database.
 * The ST totals come either for the whole generation or split by state. Failures reading
 * adjustments or the previous balance become zeros, while those of the other queries reach the
 * caller.
 */
#include "backoffice/fiscalfiles/sped/dados/SpedApuracao.h"

#include "common/base/Falhas.h"
#include "backoffice/fiscalfiles/sped/dados/ConsultaSped.h"
#include "common/db/TransacaoDados.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace {

// Headers of the generation that count: not cancelled, denied or voided (a header without a
// situation does not count either).
const char* const kContaCabecalho = "C.FK_SPED = ? AND C.COD_SIT NOT IN ('02', '03', '04', '05')";


// Runs a query for its first column. SUM without GROUP BY returns one row even when no line
// matches, with NULL in it, so an empty generation goes through Currency::fromVariant and not
// through the zero at the end.
Currency Soma(QSqlDatabase db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = ConsultaSped(db, sql, params);
    return q.next() ? Currency::fromVariant(q.value(0)) : Currency();
}

} // namespace

TE110Totais TSpedApuracao::ObterTotaisICMS(QSqlDatabase Conexao, int SpedID)
{
    TE110Totais t;
    const QString base = QStringLiteral("SELECT SUM(R.VL_ICMS) FROM SPED_C190 R JOIN SPED_C100 C ON C.CODIGO = R.FK_C100 "
                                        "WHERE %1 AND ").arg(QLatin1String(kContaCabecalho));
    // CFOP 5605 starts with 5 but counts as a credit, so it is shut out here and let in by the
    // next query. Change both together, or its value is counted twice or not at all.
    t.Debitos = Soma(Conexao,
                     base + QStringLiteral("SUBSTRING(TRIM(R.CFOP) FROM 1 FOR 1) IN ('5', '6', '7') AND TRIM(R.CFOP) <> '5605'"),
                     {SpedID});
    t.Creditos = Soma(Conexao,
                      base + QStringLiteral("((SUBSTRING(TRIM(R.CFOP) FROM 1 FOR 1) IN ('1', '2', '3') AND TRIM(R.CFOP) <> '1605') "
                                            "OR TRIM(R.CFOP) = '5605')"),
                      {SpedID});
    try {
        // The fourth character of the trimmed code picks the total: SP020001 gives "2" and goes to
        // AjusteOutrosCred. A character other than 0 to 5 adds to none of them.
        QSqlQuery q = ConsultaSped(Conexao,
                               QStringLiteral("SELECT SUBSTRING(TRIM(COD_AJ_APUR) FROM 4 FOR 1), SUM(VL_AJ) FROM SPED_AJUSTES "
                                              "WHERE FK_SPED = ? AND REG = 'E111' GROUP BY 1"),
                               {SpedID});
        while (q.next()) {
            const QString c = q.value(0).toString();
            const Currency v = Currency::fromVariant(q.value(1));
            if (c == QLatin1String("0"))
                t.AjusteOutrosDeb += v;
            else if (c == QLatin1String("1"))
                t.EstornoCred += v;
            else if (c == QLatin1String("2"))
                t.AjusteOutrosCred += v;
            else if (c == QLatin1String("3"))
                t.EstornoDeb += v;
            else if (c == QLatin1String("4"))
                t.TotDeducoes += v;
            else if (c == QLatin1String("5"))
                t.DebitoEspecial += v;
        }
    } catch (const std::exception&) {
        // A database without the adjustments table: no adjustments.
        IgnorarFalha(QStringLiteral("SPED"), QStringLiteral("ajustes da apuração"));
        // The read may fail after some rows were added, so all six totals go back to zero rather
        // than stay half summed. Debitos and Creditos were read before the try and are kept.
        t.AjusteOutrosDeb = t.EstornoCred = t.AjusteOutrosCred = t.EstornoDeb = t.TotDeducoes = t.DebitoEspecial =
            Currency();
    }
    return t;
}

Currency TSpedApuracao::ObterSaldoCredorAnterior(QSqlDatabase Conexao, int EmpresaID, const QDate& dtIni)
{
    try {
        // Goes to day 1 before stepping back, so the day of dtIni has no effect: 31/03/2024 gives
        // 01/02/2024 to 29/02/2024, and a January date gives December of the year before.
        const QDate inicio = QDate(dtIni.year(), dtIni.month(), 1).addMonths(-1);
        const QDate fim = inicio.addMonths(1).addDays(-1);
        // The file's period must lie wholly inside that month. When the month was generated more
        // than once, the highest CODIGO wins.
        QSqlQuery q = ConsultaSped(Conexao,
                               QStringLiteral("SELECT FIRST 1 VL_SLD_CREDOR_TRANSPORTAR FROM SPED WHERE FK_EMPRESA = ? "
                                              "AND DATA_INI >= ? AND DATA_FIM <= ? ORDER BY CODIGO DESC"),
                               {EmpresaID, inicio, fim});
        return q.next() ? Currency::fromVariant(q.value(0)) : Currency();
    } catch (const std::exception&) {
        IgnorarFalha(QStringLiteral("SPED"), QStringLiteral("saldo credor anterior"));
        return Currency();
    }
}

// Pure arithmetic on the totals. The caller must have filled SaldoCredorAnt, and AjusteDocDeb and
// AjusteDocCred if there are any, since ObterTotaisICMS leaves these three at zero. DebitoEspecial
// is passed on without entering the balance.
TE110Saldos TSpedApuracao::CalcularE110(const TE110Totais& t)
{
    TE110Saldos s;
    s.VlTotDebitos = t.Debitos;
    s.VlAjDebitos = t.AjusteDocDeb;
    s.VlTotAjDebitos = t.AjusteOutrosDeb;
    s.VlEstornosCred = t.EstornoCred;
    s.VlTotCreditos = t.Creditos;
    s.VlAjCreditos = t.AjusteDocCred;
    s.VlTotAjCreditos = t.AjusteOutrosCred;
    s.VlEstornosDeb = t.EstornoDeb;
    s.VlSldCredorAnt = t.SaldoCredorAnt;
    s.VlTotDed = t.TotDeducoes;
    s.DebEsp = t.DebitoEspecial;
    // Reversed credits weigh as debits, and reversed debits as credits in the sum below.
    const Currency debitos = s.VlTotDebitos + s.VlAjDebitos + s.VlTotAjDebitos + s.VlEstornosCred;
    const Currency creditos = s.VlTotCreditos + s.VlAjCreditos + s.VlTotAjCreditos + s.VlEstornosDeb + s.VlSldCredorAnt;
    // Only one side is filled. Debits 1000 and credits 700 give VlSldApurado 300; debits 500 and
    // credits 700 give VlSldCredorTransportar 200; equal sums leave both at zero.
    const Currency saldo = debitos - creditos;
    if (saldo > Currency()) {
        s.VlSldApurado = saldo;
        // Deductions cannot push the amount due below zero: a balance of 300 less 50 gives 250,
        // less 400 gives 0, and the excess 100 is not carried forward.
        const Currency recolher = saldo - s.VlTotDed;
        s.VlIcmsRecolher = recolher < Currency() ? Currency() : recolher;
    } else {
        s.VlSldCredorTransportar = -saldo;
    }
    return s;
}

QString TSpedApuracao::UfDoCodigoIbge(int codigo)
{
    switch (codigo) {
    case 11: return QStringLiteral("RO");
    case 12: return QStringLiteral("AC");
    case 13: return QStringLiteral("AM");
    case 14: return QStringLiteral("RR");
    case 15: return QStringLiteral("PA");
    case 16: return QStringLiteral("AP");
    case 17: return QStringLiteral("TO");
    case 21: return QStringLiteral("MA");
    case 22: return QStringLiteral("PI");
    case 23: return QStringLiteral("CE");
    case 24: return QStringLiteral("RN");
    case 25: return QStringLiteral("PB");
    case 26: return QStringLiteral("PE");
    case 27: return QStringLiteral("AL");
    case 28: return QStringLiteral("SE");
    case 29: return QStringLiteral("BA");
    case 31: return QStringLiteral("MG");
    case 32: return QStringLiteral("ES");
    case 33: return QStringLiteral("RJ");
    case 35: return QStringLiteral("SP");
    case 41: return QStringLiteral("PR");
    case 42: return QStringLiteral("SC");
    case 43: return QStringLiteral("RS");
    case 50: return QStringLiteral("MS");
    case 51: return QStringLiteral("MT");
    case 52: return QStringLiteral("GO");
    case 53: return QStringLiteral("DF");
    // Also the answer for 0, which toInt gives when the text is not a number.
    default: return {};
    }
}

TE210TotaisUFs TSpedApuracao::ObterTotaisIcmsST_PorUF(QSqlDatabase Conexao, int SpedID, const QString& UfEmpresa)
{
    TE210TotaisUFs lista;
    const QString uf = UfEmpresa.trimmed().toUpper();
    // Added before any row is read, so the company's state comes first even with no ST. The other
    // states follow in the order their first line appears, fixed by ORDER BY R.CODIGO.
    if (!uf.isEmpty()) lista.append({uf, {}});
    QSqlQuery q = ConsultaSped(
        Conexao,
        QStringLiteral("SELECT TRIM(R.CFOP), R.VL_BC_ICMS_ST, R.VL_ICMS_ST, C.IND_OPER, "
                       "(SELECT FIRST 1 P.COD_MUN FROM SPED_PARTICIPANTES P WHERE P.FK_SPED = C.FK_SPED "
                       "AND P.COD_PART = CAST(C.FK_PARTICIPANTES AS VARCHAR(20))) "
                       "FROM SPED_C190 R JOIN SPED_C100 C ON C.CODIGO = R.FK_C100 "
                       "WHERE %1 AND COALESCE(R.VL_ICMS_ST, 0) > 0 ORDER BY R.CODIGO")
            .arg(QLatin1String(kContaCabecalho)),
        {SpedID});
    while (q.next()) {
        const QString cfop = q.value(0).toString();
        QString estado;
        // CFOPs starting with 2 or 6 are interstate, so the state is that of the participant's
        // city: COD_MUN 3550308 gives 35, then SP. Other CFOPs count for the company's state.
        if (cfop.startsWith(QLatin1Char('2')) || cfop.startsWith(QLatin1Char('6'))) {
            const QString cidade = q.value(4).isNull() ? QString() : q.value(4).toString().trimmed();
            if (cidade.size() >= 2) estado = UfDoCodigoIbge(cidade.left(2).toInt());
        } else {
            estado = uf;
        }
        // Without a state the line enters no total: an interstate line whose participant has no
        // usable city code, or a line of the company's own state when UfEmpresa is blank.
        if (estado.isEmpty()) continue;
        auto it = std::find_if(lista.begin(), lista.end(), [&](const TE210TotaisUF& e) { return e.UF == estado; });
        if (it == lista.end()) {
            lista.append({estado, {}});
            // Taken anew because append may move the list and invalidate the old iterator.
            it = lista.end() - 1;
        }
        it->Totais.VlBcIcmsSt += Currency::fromVariant(q.value(1));
        if (q.value(3).toString().trimmed() == QLatin1String("0"))
            it->Totais.VlOutCredST += Currency::fromVariant(q.value(2));
        else
            it->Totais.VlRetencaoST += Currency::fromVariant(q.value(2));
    }
    return lista;
}

TE210Totais TSpedApuracao::ObterTotaisIcmsST(QSqlDatabase Conexao, int SpedID)
{
    TE210Totais t;
    const QString base = QStringLiteral("FROM SPED_C190 R JOIN SPED_C100 C ON C.CODIGO = R.FK_C100 WHERE %1")
                             .arg(QLatin1String(kContaCabecalho));
    t.VlRetencaoST = Soma(Conexao, QStringLiteral("SELECT SUM(R.VL_ICMS_ST) ") + base + QStringLiteral(" AND C.IND_OPER = '1'"), {SpedID});
    t.VlOutCredST = Soma(Conexao, QStringLiteral("SELECT SUM(R.VL_ICMS_ST) ") + base + QStringLiteral(" AND C.IND_OPER = '0'"), {SpedID});
    // Unlike the per-state query, this does not ask for a VL_ICMS_ST above zero, so the base of
    // lines without ST value is summed too.
    t.VlBcIcmsSt = Soma(Conexao, QStringLiteral("SELECT SUM(R.VL_BC_ICMS_ST) ") + base, {SpedID});
    return t;
}
