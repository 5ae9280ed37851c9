#pragma once
// "Listar Importação": the pick list of finished quotes (Tag 2) or service orders (Tag 6) of a
// period; the ticked ones are imported into the NF-e by "Importar" (TImportacaoNFe::ImportarLista),
// which also marks imported service orders. Rows not ticked are drawn in red italics.
#include "backoffice/nfe/ImportacaoNFe.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

class TfrmListaImport : public QDialog
{
    Q_OBJECT
public:
    TfrmListaImport(TImportacaoNFe& importacao, TFonteListaImportacao fonte, QWidget* parent = nullptr);

    int Tag() const { return int(m_fonte); }
    // Reads the list again (at show, F5, the search button).
    void Pesquisar();
    // A click on a row's tick.
    void Alternar(int linha);
    void btnImportarClick();
    bool Importou() const { return m_importou; }
    const QVector<TDocumentoImportacao>& Documentos() const { return m_docs; }

    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFim = nullptr;
    QPushButton* btnPesquisar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnImportar = nullptr;
    QLabel* lblStatus = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostrar();

    TImportacaoNFe& m_imp;
    TFonteListaImportacao m_fonte;
    QVector<TDocumentoImportacao> m_docs;
    bool m_importou = false;
};

// "Lista Pedidos Importação NFe": the finished sales of the company in a period, searched and
// ordered by a column title; a double click ticks a sale. "F3 - Importar" returns the ticked
// sales (bImporta true), "F4 - Cancelar" none. Nothing is written here.
class QGroupBox;
class QLineEdit;
class QTabWidget;

class TfrmListaPedidoImpNFe : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmListaPedidoImpNFe(TDados& dados, QWidget* parent = nullptr);

    bool bImporta = false;
    TListaVendasImportacao& Lista() { return m_lista; }

    void btnFiltrarClick();
    void TituloClick(int coluna);
    void GridDblClick(int linha);
    void btnImportarClick();
    void btnCancelarClick();

    QTabWidget* pgcVendas = nullptr;
    QTableWidget* grdVendas = nullptr;
    QTableWidget* grdItens = nullptr;
    QTableWidget* grdPagamentos = nullptr;
    QGroupBox* grpPeriodo = nullptr;
    QDateEdit* edtInicio = nullptr;
    QDateEdit* edtFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void mostrarVendas();
    void mostrarDetalhe();
    void larguras();

    TListaVendasImportacao m_lista;
};
