#pragma once
// "Inventário": the fiscal inventory at a reference date ("F3 | Gerar Inventário"), its rows with
// the quantity editable, the description search and "F4 | Imprimir" (the inventory book: totals
// per tax classification), over TInventario.
#include "backoffice/estoque/Inventario.h"

#include <QDialog>
#include <memory>

class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TRelatorioPintado;

class TFrmInventario : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInventario(TDados& dados, QWidget* parent = nullptr);

    TInventario& Inventario() { return m_inventario; }
    void btnGerarClick();
    void btnImprimirClick();
    void Localizar();
    std::unique_ptr<TRelatorioPintado> Relatorio();

    QDateEdit* edtData = nullptr;
    QLineEdit* edtLivro = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnGerar = nullptr;
    QPushButton* btnImprimir = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void falha(const std::exception& e);
    void qtdEditada(int linha, int coluna);
    TDados& FDados;
    TInventario m_inventario;
    std::vector<TLinhaInventario> m_linhas;
    bool m_preenchendo = false;
};
