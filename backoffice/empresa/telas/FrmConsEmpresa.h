#pragma once
// "Empresa": the company list of the back office over TListaEmpresas, opened as a tab by the menu's
// "Configurações" > "Empresa" (MnEmpresa), once per run. "F2 | Novo" (a new company in the company
// form TfrmEmpresa, next code) and "F3 | Editar" (or a double click: the selected one) follow the
// rights of the menu entry; F5 goes to the search box; "Fechar" closes the tab.
#include "backoffice/empresa/ListaEmpresas.h"

#include <QWidget>

class QPushButton;
class TListaPadrao;

class TfrmConsEmpresa : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmConsEmpresa(TDados& dados, QWidget* parent = nullptr);

    empresa::TListaEmpresas& Lista() { return m_lista; }
    TListaPadrao& Tela() { return *m_tela; }
    int Atual() const;

    void localiza();
    void btnNovoClick();
    void btnEditarClick();
    void AjustaColunas();

    QPushButton* btnFechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TDados& FDados;
    empresa::TListaEmpresas m_lista;
    TListaPadrao* m_tela = nullptr;
    bool m_mostrada = false;
};
