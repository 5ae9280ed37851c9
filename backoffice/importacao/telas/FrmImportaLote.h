#pragma once
// The two batch XML import windows: "Caminho" (the folder, set by the file dialog), the tab
// "Notas" with the files to import (memLista; Delete takes the selected one out) and the tab
// "Erros" with the files that failed (ListBoxErro: "file|why"); "Importar Individual" (one file),
// "Importar Todos" (every XML file of the chosen file's folder) and "Processar". F3 presses the
// button named btnImportar, Esc closes.
// "Processar" runs the import on its worker (TImportacaoLote::Iniciar): the window stays free, the
// file in work is selected, each file done is marked in "Notas" and a failed one listed under
// "Erros" at once, the progress bar counts the files; "Cancelar" stops the run after the file being
// written, and closing the window mid-run does the same (it waits for that file) without a message.
//   TfrmImportaXML    "Importar XML de NFCe"    the shop's NFC-e   btnImportar = "Importar Individual"
//   TfrmImportaCompra "Importar Compra em Lote" supplier NF-e      btnImportar = "Importar Todos"
#include "backoffice/importacao/ImportacaoLote.h"

#include <QDialog>
#include <memory>

class TDados;
class TDMEstoque;
class QLineEdit;
class QListWidget;
class QProgressBar;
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
    QPushButton* btnCancelar = nullptr;   // "Cancelar", shown while a run goes
    QProgressBar* pbProgresso = nullptr;  // files done of the run

    TImportacaoLote& Importacao() { return *m_imp; }
    // The closing message of the last run (empty before one).
    const QString& UltimaMensagem() const { return m_mensagem; }
    // A run started by "Processar" has not ended yet.
    bool Processando() const { return m_processando; }
    ~TfrmImportaLote() override;

    void ImportarIndividual();
    void ImportarTodos();
    void Button1Click();
    void btnCancelarClick();
    void reject() override;

protected:
    TfrmImportaLote(TDados& dados, std::unique_ptr<TImportacaoLote> imp, const QString& titulo, const QString& nome,
                    bool f3Individual, QString sucesso, QWidget* parent);
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The question and the file dialog; the chosen file, empty after "Arquivo inválido!".
    QString escolher();
    void arquivoFeito(const TArquivoProcessado& a);
    void terminou(const TResumoLote& r);
    void emAndamento(bool sim);

    TDados& m_dados;
    std::unique_ptr<TImportacaoLote> m_imp;
    QString m_sucesso;
    QString m_mensagem;
    bool m_processando = false;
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
