#pragma once
// "Agenda de Técnicos": the orders scheduled in a period by technician, late ones in red and
// today's in blue (the injected clock), concluded ones in grey, the summary line, F2 (or a double
// click) opens the order read-only, F4 prints the agenda, F5 reloads, Esc closes.
#include "backoffice/os/lista/AgendaOS.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class TDados;

class TfrmAgendaOS : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAgendaOS(TDados& dados, QWidget* parent = nullptr);

    void FormShow();
    void FiltroChange();
    void btnAbrirClick();
    void btnVerClick();
    void btnAtualizarClick() { FiltroChange(); }
    void btnSairClick() { close(); }
    void PeriodoHoje();
    void PeriodoSemana();
    void PeriodoMes();

    const QVector<TLinhaAgendaOS>& Linhas() const { return m_linhas; }
    const QString& UltimoArquivo() const { return m_ultimo; }

    QVector<int> FTecnicos;
    bool FCarregando = false;

    QLabel* lblResumo = nullptr;
    QComboBox* cbTecnico = nullptr;
    QDateEdit* dtIni = nullptr;
    QDateEdit* dtFim = nullptr;
    QCheckBox* chkPendentes = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnAbrir = nullptr;
    QPushButton* btnVer = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TFiltroAgendaOS Filtro() const;
    void AjustarColunas();
    void Periodo(const QDate& ini, const QDate& fim);

    TDados& m_dados;
    TAgendaOS m_agenda;
    QVector<TLinhaAgendaOS> m_linhas;
    QString m_ultimo;
    bool m_mostrado = false;
};
