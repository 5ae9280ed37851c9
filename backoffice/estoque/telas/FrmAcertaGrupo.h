#pragma once
// "Ajusta Estoque - Por Grupo": brand, group, stock state and status filters, "F5 | Pesquisar",
// and the stock adjustment opened on the product chosen (double-click or Enter), over TAcertaGrupo.
#include "backoffice/estoque/AcertaGrupo.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;
class QTableWidget;
class TDMEstoque;

class TFrmAcertaGrupo : public QDialog
{
    Q_OBJECT
public:
    TFrmAcertaGrupo(TDados& dados, TDMEstoque& estoque, QWidget* parent = nullptr);

    void btnPesquisarClick();
    // Opens the adjustment entry for the selected product, then lists again on the same product.
    void AbrirAjuste();
    int Selecionado() const;

    QComboBox* cbMarca = nullptr;
    QComboBox* cbGrupo = nullptr;
    QComboBox* cbEstoque = nullptr;
    QComboBox* cbStatus = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnPesquisar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TDados& FDados;
    TDMEstoque& FEstoque;
    TAcertaGrupo m_grupo;
    std::vector<TLinhaAcertaGrupo> m_linhas;
};
