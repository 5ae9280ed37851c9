#pragma once
// What the two label screens share: the product search (type cycled by F2, box in capitals, digits
// only for barcode and code), the result grid, adding labels from a result with the quantity
// prompt, the list of labels to print and its removal, the keys and the exit question "Deseja Sair?".
#include "backoffice/etiquetas/GeradorEtiquetas.h"
#include "backoffice/etiquetas/ListaEtiquetas.h"

#include <QDialog>

class QButtonGroup;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;
class TDados;

class TfrmEtiquetasBase : public QDialog
{
    Q_OBJECT
public:
    TListaEtiquetas& Lista() { return m_lista; }
    const TListaEtiquetas& Lista() const { return m_lista; }
    const QList<TEtiqueta>& Resultados() const { return m_resultados; }
    // The search type (0 barcode, 1 code, 2 description); changing it clears the box and focuses it.
    int TipoBusca() const;
    void DefinirTipoBusca(int tipo);
    void Pesquisar();
    // Adds labels of the result row (the quantity asked; the collection when the screen asks for it).
    void AdicionarResultado(int linha);
    // Shows the list again.
    void MostrarLista();
    virtual void btnImprimirClick() = 0;

    QRadioButton* rbBarras = nullptr;
    QRadioButton* rbCodigo = nullptr;
    QRadioButton* rbDescricao = nullptr;
    QButtonGroup* rgTipoBusca = nullptr;
    QLineEdit* edtPesquisa = nullptr;
    QTableWidget* gridPesquisa = nullptr;
    QTableWidget* gridEtiquetas = nullptr;
    QSpinBox* edtQtdeEtq = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    TfrmEtiquetasBase(TDados& dados, const QString& nome, const QString& titulo, const QStringList& tipos,
                      bool colunaExcluir, QWidget* parent);
    // The collection asked when adding (empty: none).
    virtual QString Colecao() { return {}; }
    // Called before the exit question is answered (whatever the answer).
    virtual void AntesDeSair() {}
    // Shows an error as "Falha: " and a line break before its text.
    void Falha(const std::exception& e);

    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

    TDados& FDados;
    TLojaEtiqueta m_loja;
    QVBoxLayout* m_corpo = nullptr;   // the screen's own options go here
    QHBoxLayout* m_botoes = nullptr;  // and its own buttons here
    bool m_colunaExcluir = false;

private:
    TListaEtiquetas m_lista;
    QList<TEtiqueta> m_resultados;
};
