#pragma once
// The dashboard of a period for the working company: purchases (every company), sales, payables,
// the number of finished sales, the average ticket and the finished sales by hour of day.
#include "common/base/Currency.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QVector>

class TDados;

namespace painel {

struct TPeriodo
{
    QDate inicio, fim;
};

// First day of the month before the start's month to the last day of the month before the end's.
TPeriodo PeriodoAnterior(const TPeriodo& p);
// The current month of `hoje`.
TPeriodo MesDe(const QDate& hoje);

struct TResultadoDashboard
{
    TPeriodo atual, anterior;
    qint64 comprasAtual = 0, comprasAnterior = 0;
    Currency vendasAtual, vendasAnterior;
    Currency ctasPagas, pagarEmAberto, pagarAtrasadas;
    qint64 atendimentos = 0;
    Currency ticketMedio;
    QVector<QPair<QString, int>> porHora; // hour ("08") -> finished sales, by hour
};

class TDashboard
{
public:
    TDashboard(TDados& dados, int empresa, const QDate& hoje);
    // Every figure of the period; a period without finished sales gives 0 attendances, a zero
    // ticket and no slices. Database errors are raised.
    TResultadoDashboard Calcular(const TPeriodo& p);

private:
    TDados& m_dados;
    int m_empresa;
    QDate m_hoje;
};

} // namespace painel
