/*
 * Declares a dialog that owns the TZeraNegativo it runs but only refers to the caller's TDados,
 * which must outlive it; its widgets are public and stay null until the constructor creates them.
 */
#pragma once
// "Zera Estoque Negativo": a progress bar and "Executar", over TZeraNegativo.
#include "backoffice/estoque/ZeraNegativo.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmZeraNegativo : public QDialog
{
    Q_OBJECT
public:
    TfrmZeraNegativo(TDados& dados, TDMEstoque& estoque, QWidget* parent = nullptr);

    void btnExecutarClick();

    QLabel* lblAviso = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnExecutar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TDados& FDados;
    TZeraNegativo m_zera;
};
