#pragma once
// "Importar XML de NFe" (menu "Lote XML NF-e (Venda)"): a folder, the list of its chosen XML files
// ("Notas") and the list of the files that could not be imported ("Erros"), over TImportacaoXMLNFe.
// Registered as "TfrmImportaXMLNFe".
#include "backoffice/nfe/ImportacaoXMLNFe.h"

#include <QDialog>

class TDados;
class TDMEstoque;
class QLineEdit;
class QListWidget;
class QPushButton;

class TfrmImportaXMLNFe : public QDialog
{
    Q_OBJECT
public:
    TfrmImportaXMLNFe(TDados& dados, TDMEstoque& estoque, QWidget* parent = nullptr);
    static void Registrar();

    // "Importar Individual" (F3): one file; "Importar Todos": every XML file of the chosen file's
    // folder.
    void btnIndividualClick();
    void btnTodosClick();
    void btnProcessarClick();

    QLineEdit* edtCaminho = nullptr;
    QListWidget* lstNotas = nullptr;
    QListWidget* lstErros = nullptr;
    QPushButton* btnIndividual = nullptr;
    QPushButton* btnTodos = nullptr;
    QPushButton* btnProcessar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The question and the file dialog; the chosen file, empty after "Arquivo inválido!".
    QString escolher();

    TDados& m_dados;
    TImportacaoXMLNFe m_imp;
};
