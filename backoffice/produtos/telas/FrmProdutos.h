#pragma once
// "Produtos": the back office's window onto the product registry over TListaProdutos. The search
// bar (twelve modes, three statuses, the search box), the grid whose first six columns are action
// cells, the "Seriais" tab (serial numbers, searched on a pooled task) and the "Empresa" tab (the
// companies a clone goes to), the commands New, Edit, Print, Duplicate, Clone and Delete.
//
// Opened by the main menu's "Produtos" (MnProdutos) in a tab, once per run. Its shortcuts: the
// "Etiqueta" cell queues the product's labels and "F5 | Etiquetas" opens a label screen; the
// "Cons. Web" cell and "Comparar" open the web price search; F7 the e-commerce file panel. The
// "Ajuste" and "Histórico" cells are the hook AoAcao, filled by the stock screens that own them.
#include "backoffice/produtos/ListaProdutos.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QLineEdit;
class QPrintPreviewDialog;
class QPrinter;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableView;
class QTableWidget;
class TDMEstoque;
class TPesquisaListaUi;
struct TRelatorioListagem;

// The rows of the product grid (19 columns, the first six action cells).
class TModeloProdutos : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TModeloProdutos(TListaProdutos& lista, QObject* parent = nullptr);
    static const QStringList& Titulos();
    int rowCount(const QModelIndex& = {}) const override;
    int columnCount(const QModelIndex& = {}) const override;
    QVariant data(const QModelIndex& i, int role) const override;
    QVariant headerData(int secao, Qt::Orientation o, int role) const override;
    bool setHeaderData(int secao, Qt::Orientation o, const QVariant& v, int role) override;
    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;
    // The list was searched again.
    void Recarregar();
    QDate hoje;

private:
    TListaProdutos& m_lista;
    QHash<int, QString> m_titulos;
    QHash<int, QFont> m_fontes;
};

class TfrmProdutos : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmProdutos(TDados& dados, TDMEstoque* estoque = nullptr, QWidget* parent = nullptr);
    ~TfrmProdutos() override;
    // Registers the window under "TfrmProdutos".
    static void Registrar();

    // The action cells "Ajuste" and "Histórico" (grid columns 1 and 4) for a product: filled by
    // the screens that own them; nothing when empty.
    static inline std::function<void(TfrmProdutos&, int coluna, int codigo)> AoAcao;

    TListaProdutos& Lista() { return m_lista; }
    TModeloProdutos& Modelo() { return *m_modelo; }
    // The code of the grid's current product (0 when none).
    int ProdutoAtual() const;

    // Handlers
    void Localizar();
    void LocalizaProduto();
    void LocalizaSerial();
    void btnGeralClick();
    void btnLimparClick();
    void btnNovoClick();
    void btnAlterarClick();
    bool DuplicarProduto();
    void ClonarProdutos();
    void btnImprimirClick();
    void btnFecharClick();
    void TabSet1Change(int modo);
    void TabSet2Change(int status);
    void DBGrid1TitleClick(int coluna);
    void DBGrid1CellClick(const QModelIndex& i);
    void ExcluirProduto();
    // "Etiqueta" cell: the current product's labels into the program's label queue.
    int incluir_etiquetas();
    // "F5 | Etiquetas": "Usar Etiqueta Padrão Sistema  ?" chooses the label screen.
    void btnEtiquetasClick();
    // "Cons. Web" cell and "Comparar": the web price search of the current product.
    void BuscaWeb();
    // F7: the panel "Atualizar Site (Exportar e-commerce)"; "Confirmar" writes the file.
    void btnEcommerceClick();
    void btnConfirmarClick();
    void btnEncerrarClick();
    TRelatorioListagem Relatorio();
    bool GerarRelatorio(const QString& arquivo);
    std::unique_ptr<QPrintPreviewDialog> CriarVisualizacao();

    QTabWidget* pgPrincipal = nullptr;
    QWidget* tsProdutos = nullptr;
    QWidget* tsSeriais = nullptr;
    QWidget* tsEmpresa = nullptr;
    QTabBar* TabSet1 = nullptr;
    QTabBar* TabSet2 = nullptr;
    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLoc = nullptr;
    QPushButton* btnPesquisar = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnGeral = nullptr;
    QPushButton* btnComparar = nullptr;
    QTableView* DBGrid1 = nullptr;
    QTableWidget* gridSeriais = nullptr;
    QTableWidget* gridEmpresas = nullptr;
    QComboBox* cbTouch = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnEtiquetas = nullptr;
    QPushButton* btnEcommerce = nullptr;
    QPushButton* btnDuplicar = nullptr;
    QPushButton* btnClonar = nullptr;
    QPushButton* btnFechar = nullptr;
    QGroupBox* pnlEcommerce = nullptr;
    QRadioButton* rbSaldo = nullptr;
    QRadioButton* rbPrecos = nullptr;
    QRadioButton* rbProdutos = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnEncerrar = nullptr;
    QLabel* lblStatus = nullptr;
    TBuscaSeriais& Seriais() { return *m_seriais; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void aplicarDireitos();
    void mostrarSeriais(const std::vector<TLinhaSerial>& linhas);
    void localizarCodigo(int codigo);
    bool autorizar();
    int empresaEscolhida() const;
    void abrirCadastro(int codigo, bool duplicar);

    TDados& FDados;
    TDMEstoque* m_estoque;
    std::unique_ptr<TDMEstoque> m_estoqueProprio;
    TListaProdutos m_lista;
    TModeloProdutos* m_modelo = nullptr;
    TPesquisaListaUi* m_ui = nullptr;
    TBuscaSeriais* m_seriais = nullptr;
    std::vector<TEmpresaClone> m_empresas;
    std::unique_ptr<QPrinter> m_impressora;
    bool m_carregando = false;
    bool colunaSeleciona = false;
    int ultsel = 0;
    int FHoverRow = -1;
    qint64 FLastHoverTick = 0;
};
