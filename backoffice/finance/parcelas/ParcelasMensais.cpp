/*
 * Steps month by month from the first due date, keeping its original day so that one short month
 * does not shift the later dates.
 */
#include "backoffice/finance/parcelas/ParcelasMensais.h"

#include <algorithm>

QVector<QDate> GerarParcelasMensais(const QDate& primeiro, int quantidade)
{
    QVector<QDate> datas;
    if (!primeiro.isValid() || quantidade < 1) return datas;
    datas.reserve(quantidade);
    datas.push_back(primeiro);
    const int dia = primeiro.day();
    QDate anterior = primeiro;
    for (int k = 2; k <= quantidade; ++k) {
        // Starting from day 1 moves exactly one month; December 2024 gives January 2025.
        const QDate mes = QDate(anterior.year(), anterior.month(), 1).addMonths(1);
        const int ultimo = mes.month() == 2 ? 28 : mes.daysInMonth();
        anterior = QDate(mes.year(), mes.month(), std::min(dia, ultimo));
        datas.push_back(anterior);
    }
    return datas;
}
