#pragma once
// "Lançamento de Orçamento": the quote entry over TOrcamento, opened by the quote list only, in
// one of three modes (new, edit, view): header with the customer list, seller, terms and validity;
// items by barcode ("3*7891234567895") or by the product search in the grid (letters typed on the
// description column drop the product list down; a code typed in "Cód." when the company does not
// search by part), the variant chosen in the grid's "Grade"; the discount in percent or money;
// F2 Gravar, F3 Finalizar, ESC Sair (a quote left without items is dropped); "F8 | Produtos"
// and "F9 | Pessoas" open the product and person registrations (also F6 and F7), a double click on
// an item its product.
#include "backoffice/vendas/Orcamento.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TDados;
class TTeclasTela;

class TfrmCadOrcamento : public QDialog
{
    Q_OBJECT
public:
    enum class TModo { Novo, Edicao, Visualizacao };
    explicit TfrmCadOrcamento(TDados& dados, QWidget* parent = nullptr);
    ~TfrmCadOrcamento() override;

    TOrcamento& Orcamento() { return m_orc; }
    // The customer name the quote was opened with: the list drops down only for another name.
    QString vpessoa;
    // Puts the screen in `modo` and shows the quote's state.
    void Preparar(TModo modo);

    // --- Handlers -------------------------------------------------------------------------------
    void btnGravarClick();    // F2
    void btnFinalizarClick(); // F3
    void btnSairClick();      // ESC
    void EdtProdutoEnter();
    // The product search of the grid: `letras` as collected on the description column.
    void PesquisaNaGrade(const QString& letras);
    // The product chosen in the drop-down goes to the current row (the last, empty row adds an item).
    void EscolherProduto();
    // The variant chosen for row `linha` (0: none).
    void EscolherGrade(int linha, int grade);
    void btnProdutosClick(); // "F8 | Produtos"
    void btnPessoasClick();  // "F9 | Pessoas"
    void grdItensDblClick(int linha, int coluna);
    QString Letras() const { return m_letras; }
    void edtPercentualExit();
    void edtDescontoExit();
    void SelecionaCliente();
    void ExcluirItem();       // DEL in the grid

    // --- Components -----------------------------------------------------------------------------
    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtCliente = nullptr;
    QListWidget* lstClientes = nullptr;
    QLineEdit* edtCNPJ = nullptr;
    QLineEdit* edtEndereco = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtBairro = nullptr;
    QLineEdit* edtCidade = nullptr;
    QLineEdit* edtUF = nullptr;
    QLineEdit* edtTelefone = nullptr;
    QLineEdit* edtCelular = nullptr;
    QComboBox* cbVendedor = nullptr;
    QLineEdit* edtFormaPagamento = nullptr;
    QLineEdit* edtValidade = nullptr;
    QLabel* lblSubtotal = nullptr;
    QLineEdit* edtPercentual = nullptr;
    QLineEdit* edtDesconto = nullptr;
    QLabel* lblTotal = nullptr;
    QTabWidget* pcItens = nullptr;
    QTableWidget* grdItens = nullptr;
    QPlainTextEdit* mmObs = nullptr;
    QListWidget* lstProdutos = nullptr; // the grid's product drop-down ("Cód.", "Descrição", "Qtd.", "Pr.Venda")
    QLineEdit* EdtProduto = nullptr;
    QPushButton* btnSair = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnProdutos = nullptr;
    QPushButton* btnPessoas = nullptr;
    QPushButton* btnFinalizar = nullptr;

protected:
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montar();
    void mostrar();
    void mostrarItens();
    void lerCabecalho();
    bool executar(const std::function<void()>& passo);
    TDados& FDados;
    TOrcamento m_orc;
    TModo m_modo = TModo::Novo;
    QVector<TClienteVenda> m_clientes;
    QVector<TVendedorVenda> m_vendedores;
    QVector<TOrcamento::TProdutoBusca> m_produtos;
    QVector<TItemOrcamento> m_itens; // as the grid shows them (the last row, when editing, is a new one)
    QString m_letras;
    bool m_porParte = false;
    TTeclasTela* FTeclas = nullptr;
    bool m_preenchendo = false;
    bool m_saindo = false;
};
