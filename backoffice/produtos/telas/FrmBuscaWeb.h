#pragma once
// "Busca Produto nas Plataformas Web": the product's description searched on a shopping site
// chosen in the list, opened in the browser (TBuscaWeb). Opened by the product list's "Cons. Web"
// cell and its "Comparar" button.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TFrmBuscaWeb : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBuscaWeb(QWidget* parent = nullptr);

    // "Buscar Produto": with a text, the chosen platform's search opens and the window closes
    // (also when the browser refused it); an empty box keeps the window open.
    void btnBuscarClick();

    QLineEdit* edtbusca = nullptr;
    QComboBox* cmbSite = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnFechar = nullptr;
};
