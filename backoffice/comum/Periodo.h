#pragma once
// The period settings of the period picker (TGroupPeriodo): its presets, the dates each gives for
// a day, the long period's bounds and the captions, without windows.
#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>

enum class TPosicao { tpHorizontal, tpVertical };
enum class TIntervalo {
    tpHoje,
    tpTodoPeriodo,
    tpProximo30dias,
    tpUltimo30dias,
    tpInicioSemana,
    tpInicioMes,
    tpInicioAno
};

class TDatas
{
public:
    TDatas();

    TPosicao Posicao = TPosicao::tpHorizontal;
    TIntervalo Intervalo = TIntervalo::tpProximo30dias;
    bool ValidarDataFinal = true;
    QString Mascara = QStringLiteral("99/99/9999;1; ");
    // Top offset of the first row; a negative value gives 3.
    int TopoInicio() const { return m_topo; }
    void SetTopoInicio(int v) { m_topo = v < 0 ? 3 : v; }
    // Captions over the list and the two dates (trimmed when set).
    QString Titulo01_Periodo = QStringLiteral("Período");
    QString Titulo02_Inicial = QStringLiteral("De");
    QString Titulo03_Final = QStringLiteral("Até");
    void DefinirTitulos(const QString& periodo, const QString& inicial, const QString& final_);

    // The bounds of "Período Longo" for `hoje`: those set, else today -/+ 60 months. A date not
    // valid (the "zero or less" of the setting) takes the default.
    void RedefinirTodoPeriodo(const QDate& aDataInicial, const QDate& aDataFinal);
    std::pair<QDate, QDate> Periodo(TIntervalo intervalo, const QDate& hoje) const;

    // The seven captions in list order ("Hoje" ... "Início do ano").
    static const QStringList& Captions();

private:
    int m_topo = 3;
    QDate m_periodoInicial, m_periodoFinal;
};

// A field's text as a date ("dd/MM/yyyy", or with a time "dd/MM/yyyy HH:mm[:ss]"); invalid when
// it holds none (31/02/2025 included).
QDate LerDataDoCampo(const QString& texto);
// The picker may be left: no check asked, or both fields hold dates and the end is not before the start.
bool PeriodoPodeSair(bool validar, const QString& de, const QString& ate);
