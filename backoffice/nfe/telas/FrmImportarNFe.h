#pragma once
// "Importar" (F6 of the NF-e form): one number edit and one button per source, F2 to F8, over
// TImportacaoNFe working on the form's own editor. With an empty number F2 and F6 open the pick
// list of quotes or service orders (TfrmListaImport) and F3 the sales pick list
// (TfrmListaPedidoImpNFe). A successful import tells "Importação realizada com sucesso!" and
// closes the screen; a refusal is told and leaves it open.
#include "backoffice/nfe/ImportacaoNFe.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmImportarNFe : public QDialog
{
    Q_OBJECT
public:
    TfrmImportarNFe(TEdicaoNFe& nfe, QWidget* parent = nullptr);

    TImportacaoNFe& Importacao() { return m_imp; }

    void btnOrcamentoClick();
    void btnNFCeClick();
    void btnDevCompraClick();
    void btnDevVendaClick();
    void btnOSClick();
    void btnPedidoWebClick();
    void btnImportaNFCeClick();

    QLineEdit* edtNumero = nullptr;
    QPushButton* btnOrcamento = nullptr;
    QPushButton* btnNFCe = nullptr;
    QPushButton* btnDevCompra = nullptr;
    QPushButton* btnDevVenda = nullptr;
    QPushButton* btnOS = nullptr;
    QPushButton* btnPedidoWeb = nullptr;
    QPushButton* btnImportaNFCe = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Runs an import with its button disabled; true when it went through (then the screen closes).
    bool rodar(QPushButton* botao, const std::function<void()>& importar);
    void listaImport(TFonteListaImportacao fonte);
    QString numero() const;

    TImportacaoNFe m_imp;
};
