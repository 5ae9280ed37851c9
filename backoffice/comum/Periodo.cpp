#include "backoffice/comum/Periodo.h"

#include <QDateTime>

TDatas::TDatas() = default;

void TDatas::DefinirTitulos(const QString& periodo, const QString& inicial, const QString& final_)
{
    Titulo01_Periodo = periodo.trimmed();
    Titulo02_Inicial = inicial.trimmed();
    Titulo03_Final = final_.trimmed();
}

void TDatas::RedefinirTodoPeriodo(const QDate& aDataInicial, const QDate& aDataFinal)
{
    m_periodoInicial = aDataInicial;
    m_periodoFinal = aDataFinal;
}

std::pair<QDate, QDate> TDatas::Periodo(TIntervalo intervalo, const QDate& hoje) const
{
    switch (intervalo) {
    case TIntervalo::tpHoje:
        return {hoje, hoje};
    case TIntervalo::tpTodoPeriodo:
        return {m_periodoInicial.isValid() ? m_periodoInicial : hoje.addMonths(-60),
                m_periodoFinal.isValid() ? m_periodoFinal : hoje.addMonths(60)};
    case TIntervalo::tpProximo30dias:
        return {hoje, hoje.addMonths(1)};
    case TIntervalo::tpUltimo30dias:
        return {hoje.addMonths(-1), hoje};
    case TIntervalo::tpInicioSemana:
        return {hoje.addDays(1 - hoje.dayOfWeek()), hoje};
    case TIntervalo::tpInicioMes:
        return {QDate(hoje.year(), hoje.month(), 1), hoje};
    case TIntervalo::tpInicioAno:
        return {QDate(hoje.year(), 1, 1), hoje};
    }
    return {hoje, hoje};
}

const QStringList& TDatas::Captions()
{
    static const QStringList c{QStringLiteral("Hoje"),
                               QStringLiteral("Período Longo"),
                               QStringLiteral("Próximos 30 dias"),
                               QStringLiteral("Últimos 30 dias"),
                               QStringLiteral("Início da semana"),
                               QStringLiteral("Início do mês"),
                               QStringLiteral("Início do ano")};
    return c;
}

QDate LerDataDoCampo(const QString& texto)
{
    const QString t = texto.trimmed();
    for (const char* f : {"dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d.date();
    }
    return {};
}

bool PeriodoPodeSair(bool validar, const QString& de, const QString& ate)
{
    if (!validar) return true;
    const QDate i = LerDataDoCampo(de), f = LerDataDoCampo(ate);
    return i.isValid() && f.isValid() && f >= i;
}
