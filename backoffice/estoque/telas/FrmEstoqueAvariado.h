#pragma once
// "Estoque Avariado": the products holding damaged units, with "Recuperar p/ Venda" and
// "Descartar (Perda)" over TEstoqueAvariado. F5 refreshes, Enter in the filter refreshes, Esc closes.
#include "backoffice/estoque/EstoqueAvariado.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmEstoqueAvariado : public QWidget
{
    Q_OBJECT
public:
    TfrmEstoqueAvariado(TDados& dados, TDMEstoque& estoque, QWidget* parent = nullptr);

    TEstoqueAvariado& Avariado() { return m_avariado; }
    void Atualizar();
    void btnRecuperarClick();
    void btnDescartarClick();
    // Product of the selected row (0 when none).
    int Selecionado() const;

    QLineEdit* edtFiltro = nullptr;
    QTableWidget* gridAvariado = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnRecuperar = nullptr;
    QPushButton* btnDescartar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void falha(const std::exception& e);
    TDados& FDados;
    TEstoqueAvariado m_avariado;
};
