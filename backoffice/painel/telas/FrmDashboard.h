#pragma once
// "Ticket Médio c/ Horários": the one-page summary of a period for the working company (purchases,
// sales, payables, attendances, average ticket) with the pie of finished sales by hour of day,
// painted with QPainter and printed through a print preview. Opened as a tab.
#include "backoffice/painel/Dashboard.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QPainter;
class QPushButton;
class TDados;

namespace painel {

// The pie of the finished sales by hour: one slice per hour, labelled by the hour.
class TGraficoHorario : public QWidget
{
    Q_OBJECT
public:
    explicit TGraficoHorario(QWidget* pai = nullptr);
    void Definir(const QVector<QPair<QString, int>>& fatias);
    const QVector<QPair<QString, int>>& Fatias() const { return m_fatias; }
    // Paints the pie into `r` (screen and printer).
    void Desenhar(QPainter& p, const QRect& r) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QVector<QPair<QString, int>> m_fatias;
};

} // namespace painel

class Tfrmdashboard : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrmdashboard(TDados& dados, QWidget* parent = nullptr);

    void btnCalcularClick();
    void btnImprimirClick();
    void btnSairClick();
    const painel::TResultadoDashboard& Resultado() const { return FResultado; }

    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFim = nullptr;
    QPushButton* btnCalcular = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnSair = nullptr;
    painel::TGraficoHorario* Grafico = nullptr;
    // The value and the period shown on a card or a side panel ("ComprasAtual", "Faturamento", ...).
    QLabel* Valor(const QString& nome) const;
    QLabel* Periodo(const QString& nome) const;

private:
    QWidget* Cartao(const QString& nome, const QString& titulo, bool comPeriodo);
    void Mostrar(const QString& nome, const QString& valor, const painel::TPeriodo* periodo = nullptr);

    TDados& FDados;
    painel::TResultadoDashboard FResultado;
};
