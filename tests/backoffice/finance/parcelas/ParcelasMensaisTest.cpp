/*
 * Checks, case by case, the full list of due dates that `GerarParcelasMensais` builds from a first
 * date and a count. Each later month aims at the day of the first date, not of the previous
 * instalment, so 31 January gives 28 February and then 31 March again. A zero count or an invalid
 * first date gives an empty list.
 */
#include "backoffice/finance/parcelas/ParcelasMensais.h"

#include <gtest/gtest.h>

namespace {

QDate d(int dia, int mes, int ano)
{
    return QDate(ano, mes, dia);
}

struct Caso
{
    const char* nome;
    QDate primeiro;
    int quantidade;
    QVector<QDate> esperado;
};

TEST(ParcelasMensais, DiaDoPrimeiroVencimentoVoltaAposMesesCurtos)
{
    // February is capped at 28 even in a leap year: 29 January 2028 is followed by 28 February
    // 2028. A first date of 29 February is still returned as given.
    const Caso casos[] = {
        {"fim de janeiro", d(31, 1, 2026), 4, {d(31, 1, 2026), d(28, 2, 2026), d(31, 3, 2026), d(30, 4, 2026)}},
        {"fim de janeiro em ano bissexto", d(31, 1, 2028), 3, {d(31, 1, 2028), d(28, 2, 2028), d(31, 3, 2028)}},
        {"dia 30 volta depois de fevereiro", d(30, 1, 2026), 3, {d(30, 1, 2026), d(28, 2, 2026), d(30, 3, 2026)}},
        {"29 de fevereiro bissexto", d(29, 2, 2028), 2, {d(29, 2, 2028), d(29, 3, 2028)}},
        {"dia 29 em fevereiro bissexto fica 28", d(29, 1, 2028), 2, {d(29, 1, 2028), d(28, 2, 2028)}},
        {"meio do mes", d(15, 3, 2026), 3, {d(15, 3, 2026), d(15, 4, 2026), d(15, 5, 2026)}},
        {"virada do ano", d(31, 12, 2026), 3, {d(31, 12, 2026), d(31, 1, 2027), d(28, 2, 2027)}},
        {"uma parcela so", d(10, 6, 2026), 1, {d(10, 6, 2026)}},
        {"quantidade zero", d(10, 6, 2026), 0, {}},
        {"data invalida", QDate(), 3, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(GerarParcelasMensais(c.primeiro, c.quantidade), c.esperado);
    }
}

} // namespace
