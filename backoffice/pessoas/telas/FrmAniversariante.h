#pragma once
// "Relação Aniversariantes" over TAniversariantes, modal from the menu's "Lista Aniversariantes"
// (MnListaAniver): the period typed as dd/mm/yyyy (or, with "Informar Período" unchecked, the last
// 180 days up to today), "Ordenar por:" name, code or birth date, "Filtrar Período" and the listing
// "RelAniversariante" ("F4 | Imprimir" or F5) through TRelatorioPintado.
#include "backoffice/pessoas/Aniversariantes.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TRelatorioPintado;
class TTeclasTela;

namespace pessoas {

class TFrmAniversariante : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAniversariante(TDados& dados, QWidget* parent = nullptr);

    TAniversariantes& Lista() { return m_lista; }
    void btnFiltrarClick();
    void btnImprimirClick();
    std::unique_ptr<TRelatorioPintado> Relatorio();

    QPushButton* btnFiltrar = nullptr;
    QCheckBox* chkPeriodo = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QComboBox* cbOrdem = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnSair = nullptr;

private:
    TDados& FDados;
    TAniversariantes m_lista;
    TTeclasTela* m_teclas = nullptr;
};

} // namespace pessoas
