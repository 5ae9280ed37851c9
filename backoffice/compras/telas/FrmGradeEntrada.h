#pragma once
// "Grade de Produto": the size/colour row of a product sold in a grid, chosen for a purchase line
// (double click or Enter chooses, Esc closes with none).
#include <QDialog>

class QTableWidget;
class TDados;

class TFrmGradeEntrada : public QDialog
{
    Q_OBJECT
public:
    TFrmGradeEntrada(TDados& dados, int produto, QWidget* parent = nullptr);

    int idGrade = 0;
    QString Compra;
    QTableWidget* DBGrid1 = nullptr;

    void Escolher(int linha);
    // The row chosen for `produto`; 0 when it has no grid or nothing was chosen.
    static int EscolherGrade(TDados& dados, int produto, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QVector<int> m_codigos;
};
