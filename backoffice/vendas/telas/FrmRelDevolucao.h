#pragma once
// "Relatórios de Devolução": the period (first day of the month to today on show) and the four
// HTML reports of TRelatoriosDevolucao, each opened in the report viewer when it has rows.
#include <QDialog>

class QLineEdit;
class QPushButton;
class TDados;
class TRelatorioHtml;

class TfrmRelDevolucao : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRelDevolucao(TDados& dados, QWidget* parent = nullptr);

    void btnPeriodoClick();
    void btnTaxaClick();
    void btnCreditosClick();
    void btnAvariadoClick();

    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QPushButton* btnPeriodo = nullptr;
    QPushButton* btnTaxa = nullptr;
    QPushButton* btnCreditos = nullptr;
    QPushButton* btnAvariado = nullptr;

private:
    // Runs `montar` into a report; opens it with rows, else shows `vazio`. `periodo`: the
    // period is read and checked first.
    void gerar(bool periodo, int (*montar)(TDados&, TRelatorioHtml&, const QDate&, const QDate&), const char* vazio);

    TDados& FDados;
};
