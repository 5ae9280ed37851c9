/*
 * Turns a period of days into one SELECT over PESSOA and keeps the result as rows of text. Filtrar
 * replaces the stored rows, so a reference taken earlier from Linhas sees the new ones. The month
 * * 100 + day rule exists twice, in SQL for Filtrar and in memory for NoPeriodo, and both must
 * change together. Titulos, Campos and the SELECT match by position only.
 */
#include "backoffice/pessoas/Aniversariantes.h"

#include "common/dados/Dados.h"

#include <QSqlQuery>

namespace pessoas {

const QStringList& TAniversariantes::Titulos()
{
    static const QStringList t{QString::fromUtf8("CÓDIGO"), QStringLiteral("NOME"), QStringLiteral("APELIDO"),
                               QStringLiteral("DT. NASC."), QStringLiteral("CELULAR 1"), QStringLiteral("CELULAR 2"),
                               QString::fromUtf8("ENDEREÇO"), QStringLiteral("CIDADE")};
    return t;
}

const QStringList& TAniversariantes::Campos()
{
    static const QStringList c{QStringLiteral("CODIGO"),   QStringLiteral("RAZAO"),    QStringLiteral("FANTASIA"),
                               QStringLiteral("DT_NASC"),  QStringLiteral("CELULAR1"), QStringLiteral("CELULAR2"),
                               QStringLiteral("ENDERECO"), QStringLiteral("MUNICIPIO")};
    return c;
}

bool TAniversariantes::NoPeriodo(const QDate& nascimento, const QDate& de, const QDate& ate)
{
    if (!nascimento.isValid() || !de.isValid() || !ate.isValid()) return false;
    const int n = nascimento.month() * 100 + nascimento.day();
    const int a = de.month() * 100 + de.day();
    const int b = ate.month() * 100 + ate.day();
    // From 20/11 to 10/02, a is 1120 and b is 210: 25/12 (1225) passes by n >= a, 05/01 (105) by n
    // <= b, and 01/06 (601) fails both.
    return a <= b ? (n >= a && n <= b) : (n >= a || n <= b);
}

std::pair<QDate, QDate> TAniversariantes::PeriodoPadrao(const QDate& hoje)
{
    return {hoje.addDays(-180), hoje};
}

int TAniversariantes::Filtrar(const QDate& de, const QDate& ate, TOrdemAniversario ordem)
{
    // Cleared before the dates are checked, so an invalid date leaves an empty list, not the
    // previous rows.
    m_linhas.clear();
    if (!de.isValid() || !ate.isValid()) return 0;
    // The birthday as month * 100 + day, compared with the period's pairs (bound values).
    const QString chave = QStringLiteral("(EXTRACT(MONTH FROM DT_NASC) * 100 + EXTRACT(DAY FROM DT_NASC))");
    const int a = de.month() * 100 + de.day();
    const int b = ate.month() * 100 + ate.day();
    // Both forms take their two placeholders in the order a, b, so one list of bound values serves
    // either.
    const QString condicao = a <= b ? chave + QStringLiteral(" BETWEEN ? AND ?")
                                    : QStringLiteral("(") + chave + QStringLiteral(" >= ? OR ") + chave + QStringLiteral(" <= ?)");
    // Nascimento sorts by the full date, year included: the oldest person comes first, not the
    // first birthday of the period.
    const QString ordemSql = ordem == TOrdemAniversario::Codigo       ? QStringLiteral("CODIGO")
                             : ordem == TOrdemAniversario::Nascimento ? QStringLiteral("DT_NASC, RAZAO")
                                                                      : QStringLiteral("RAZAO");
    QSqlQuery s = m_dados.Executa(QStringLiteral("SELECT CODIGO, RAZAO, FANTASIA, DT_NASC, CELULAR1, CELULAR2, ENDERECO, "
                                                 "MUNICIPIO FROM PESSOA WHERE DT_NASC IS NOT NULL AND ") +
                                      condicao + QStringLiteral(" ORDER BY ") + ordemSql,
                                  {a, b});
    while (s.next()) {
        QStringList l;
        for (int i = 0; i < 8; ++i)
            l << (i == 3 ? s.value(i).toDate().toString(QStringLiteral("dd/MM/yyyy")) : s.value(i).toString().trimmed());
        m_linhas << l;
    }
    return int(m_linhas.size());
}

} // namespace pessoas
