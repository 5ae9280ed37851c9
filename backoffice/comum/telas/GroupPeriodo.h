#pragma once
// The period picker: a list of presets and the dates "De" and "Até". Choosing a preset fills both
// dates and signals OnChange; leaving a date field puts a date in it (today when it held none);
// leaving the picker checks the period (unless Datas().ValidarDataFinal is off) and signals
// OnChange, or warns "Datas invalidas" and keeps the focus on the end date. "Today" comes from
// the machine's clock (TAmbiente).
#include "backoffice/comum/Periodo.h"

#include <QDateTime>
#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;

class TGroupPeriodo : public QFrame
{
    Q_OBJECT
public:
    explicit TGroupPeriodo(QWidget* parent = nullptr);
    ~TGroupPeriodo() override;

    TDatas& Datas() { return m_datas; }
    // Selects a preset, writes its dates and signals OnChange.
    void SetIntervalo(TIntervalo i);
    void SetPosicao(TPosicao p);
    void SetTopoInicio(int topo);
    void SetTitulos(const QString& periodo, const QString& inicial, const QString& final_);
    // The dates typed now; raise EArgumentoInvalido when a field holds no date.
    QDateTime DataInicial() const;
    QDateTime DataFinal() const;
    // Leaving a date field / the picker (also called by the focus watch).
    void SairDoCampo(QLineEdit* campo);
    bool SairDoGrupo();

    QLabel* lblPeriodo = nullptr;
    QComboBox* cbPeriodo = nullptr;
    QLabel* lblInicial = nullptr;
    QLineEdit* edtInicial = nullptr;
    QLabel* lblFinal = nullptr;
    QLineEdit* edtFinal = nullptr;

signals:
    void OnChange();

private:
    void Layout();
    static QString Texto(const QDate& d);

    TDatas m_datas;
    QDateTime m_dataInicial, m_dataFinal;
    bool m_validando = false;
};
