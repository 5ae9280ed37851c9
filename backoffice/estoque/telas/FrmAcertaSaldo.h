#pragma once
// "Reconstruir Saldo pela Movimentação" (tag 1, real) and "Reconstruir Saldo Fiscal pela Movimentação"
// (tag 2): a progress bar and "Executar", over TAcertaSaldo. The rebuild of every product needs a
// supervisor's approval, and the edit right of the menu entry where the entry has rights.
#include "backoffice/estoque/AcertaSaldo.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmAcertaSaldo : public QDialog
{
    Q_OBJECT
public:
    // `direito`: the rights of the menu entry allow it (true for an entry without rights).
    TfrmAcertaSaldo(TDados& dados, int tag, bool direito, QWidget* parent = nullptr);

    TAcertaSaldo& AcertaSaldo() { return m_acerta; }
    void btnExecutarClick();

    QLabel* lblAviso = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnExecutar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool autorizar();
    TDados& FDados;
    TAcertaSaldo m_acerta;
    bool m_direito;
};
