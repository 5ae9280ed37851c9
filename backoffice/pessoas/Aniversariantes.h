#pragma once
// The birthday list without its window: every person (of every role and company) whose birthday,
// as a (month, day) pair, falls between the start and end days of a period, both included; a period
// whose end comes before its start in the calendar crosses the year's end (15/12 to 15/01 finds
// 31/12 and 02/01). The default period runs from 180 days ago to today.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class TDados;

namespace pessoas {

enum class TOrdemAniversario { Nome, Codigo, Nascimento };

class TAniversariantes
{
public:
    explicit TAniversariantes(TDados& dados) : m_dados(dados) {}

    static const QStringList& Titulos();  // "CÓDIGO" ... "CIDADE"
    static const QStringList& Campos();   // CODIGO, RAZAO, FANTASIA, DT_NASC, CELULAR1, CELULAR2, ENDERECO, MUNICIPIO
    // Whether the birthday `nascimento` falls in the period's days (year ignored).
    static bool NoPeriodo(const QDate& nascimento, const QDate& de, const QDate& ate);
    // Today minus 180 days and today.
    static std::pair<QDate, QDate> PeriodoPadrao(const QDate& hoje);

    // Reads the list; the number of rows.
    int Filtrar(const QDate& de, const QDate& ate, TOrdemAniversario ordem);
    // The rows' texts, in Campos() order (the date as dd/mm/yyyy).
    const QVector<QStringList>& Linhas() const { return m_linhas; }

private:
    TDados& m_dados;
    QVector<QStringList> m_linhas;
};

} // namespace pessoas
