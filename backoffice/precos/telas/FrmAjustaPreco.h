#pragma once
// "Ajusta Preço": the grid of TAjustaPreco. Cells of purchase price, "% Custo", margin and sale price
// are typed in place; leaving an edited row saves it (a refusal keeps the cursor on it). The grid is
// read-only without the edit right of "MnAjustaPreco".
#include "backoffice/precos/AjustaPreco.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QGroupBox;
class QTableWidget;
class TDados;

class TFrmAjustaPreco : public QDialog
{
    Q_OBJECT
public:
    TFrmAjustaPreco(TDados& dados, bool podeEditar, QWidget* parent = nullptr);

    static void Registrar();

    const QList<TLinhaAjuste>& Linhas() const { return m_linhas; }
    int idx = 0; // search column (0 code .. 3 description; -1 none)

    void Localizar();
    // A click on the title of column `coluna`.
    void TituloClick(int coluna);
    // Saves the row being edited, if any; false when it was refused.
    bool GravarLinha();

    QGroupBox* gbLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* grdProdutos = nullptr;
    QLabel* lblNota = nullptr;

protected:
    void reject() override;

private:
    void mostrar();
    void celulaAlterada(int linha, int coluna);
    void linhaMudou(int linha, int anterior);

    TDados& FDados;
    TAjustaPreco m_ajuste;
    QList<TLinhaAjuste> m_linhas;
    bool m_podeEditar;
    int m_linhaEditada = -1;
    Currency vPrecoAnterior;
    bool m_mostrando = false;
};
