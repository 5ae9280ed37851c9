#pragma once
// The two batch XML import windows: "Caminho" (the folder, set by the file dialog), the tab
// "Notas" with the files to import (memLista; Delete takes the selected one out) and the tab
// "Erros" with the files that failed (ListBoxErro: "file|why"); "Importar Individual" (one file),
// "Importar Todos" (every XML file of the chosen file's folder) and "Processar". F3 presses the
// button named btnImportar, Esc closes.
//   TfrmImportaXML    "Importar XML de NFCe"    the shop's NFC-e   btnImportar = "Importar Individual"
//   TfrmImportaCompra "Importar Compra em Lote" supplier NF-e      btnImportar = "Importar Todos"
#include "backoffice/importacao/ImportacaoLote.h"

#include <QDialog>
#include <memory>

class TDados;
class TDMEstoque;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

class TfrmImportaLote : public QDialog
{
    Q_OBJECT
public:
    QLineEdit* edtNumero = nullptr;
    QTabWidget* pcListas = nullptr;
    QListWidget* memLista = nullptr;
    QListWidget* ListBoxErro = nullptr;
    QPushButton* btnIndividual = nullptr; // "Importar Individual"
    QPushButton* btnTodos = nullptr;      // "Importar Todos"
    QPushButton* Button1 = nullptr;       // "Processar"

    TImportacaoLote& Importacao() { return *m_imp; }
    // The closing message of the last run (empty before one).
    const QString& UltimaMensagem() const { return m_mensagem; }

    void ImportarIndividual();
    void ImportarTodos();
    void Button1Click();

protected:
    TfrmImportaLote(TDados& dados, std::unique_ptr<TImportacaoLote> imp, const QString& titulo, const QString& nome,
                    bool f3Individual, QString sucesso, QWidget* parent);
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The question and the file dialog; the chosen file, empty after "Arquivo inválido!".
    QString escolher();

    TDados& m_dados;
    std::unique_ptr<TImportacaoLote> m_imp;
    QString m_sucesso;
    QString m_mensagem;
};

class TfrmImportaXML : public TfrmImportaLote
{
    Q_OBJECT
public:
    TfrmImportaXML(TDados& dados, TDMEstoque& estoque, QWidget* parent = nullptr);
    static void Registrar();
    QPushButton* btnImportar = nullptr;
    void btnImportarClick() { ImportarIndividual(); }
    void btnTodosClick() { ImportarTodos(); }
};

class TfrmImportaCompra : public TfrmImportaLote
{
    Q_OBJECT
public:
    TfrmImportaCompra(TDados& dados, TDMEstoque& estoque, QWidget* parent = nullptr);
    static void Registrar();
    QPushButton* btnImportar = nullptr;
    void btnIndividualClick() { ImportarIndividual(); }
    void btnImportarClick() { ImportarTodos(); }
};
