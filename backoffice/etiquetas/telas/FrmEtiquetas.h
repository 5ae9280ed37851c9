#pragma once
// "Impressão de Etiquetas" (menu MnImpressaoEtiquetas): the company's print list ("Lista de
// Impressão": search by a column title, "F3 | Limpar", "F4 | Imprimir" with a stored layout chosen
// in "Selecione a Etiqueta") and the product page ("Lista de Produtos": products marked by a click,
// "F6 | Adicionar" with the quantity of "F8 | Quantidade"), over TImpressaoEtiquetas.
#include "backoffice/etiquetas/ImpressaoEtiquetas.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TDados;

class TfrmEtiquetas : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEtiquetas(TDados& dados, QWidget* parent = nullptr);

    TImpressaoEtiquetas& Impressao() { return m_impressao; }
    void AtualizarLista();
    void AtualizarProdutos();
    // A title click of either grid: that column searches and orders (the same again reverses the
    // print list's order).
    void EscolherColuna(bool produtos, int coluna);
    void btnPesquisarClick();
    void btnAdicionarClick();
    void btnLimparClick();
    void btnImprimirClick();
    void btnConfirmarClick();

    QStackedWidget* pgControle = nullptr;
    QWidget* tsImpressao = nullptr;
    QWidget* tsProdutos = nullptr;
    QGroupBox* gbLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* gridImpressao = nullptr;
    QPushButton* btnPesquisar = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnSair = nullptr;
    QFrame* pnlEtiqueta = nullptr;
    QComboBox* cbEtiqueta = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnSairPainel = nullptr;
    QGroupBox* gbLocalizarProduto = nullptr;
    QLineEdit* edtLocalizarProduto = nullptr;
    QTableWidget* gridProdutos = nullptr;
    QCheckBox* chkTodos = nullptr;
    QLineEdit* edtQuantidade = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QPushButton* btnVoltar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void titulos(QTableWidget* g, QGroupBox* frame, int escolhida, int deslocamento);
    void falha(const std::exception& e);

    TDados& FDados;
    TImpressaoEtiquetas m_impressao;
    int idx = 0;
    QString vOrdem = QStringLiteral(" ASC");
    int idxProduto = 0;
    QList<TImpressaoEtiquetas::TProdutoMarcado> m_produtos;
};
