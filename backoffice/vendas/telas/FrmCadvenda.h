#pragma once
// "Lançamento de Pedido de Venda": the back office's modal screen for keying a sale or an order by
// hand, over TVendaRetaguarda (the sale row, customer, seller, discount or surcharge, items through
// the counter's pricing, saving "G" with F2 and the checkout with F3). The sales list opens it
// (F2 on the user's open sale, "F5 - Alterar" on a chosen one); the window holds no rule of its own.
#include "backoffice/vendas/VendaRetaguarda.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TDados;
class TTeclasTela;

class TfrmCadvenda : public QDialog
{
    Q_OBJECT
    // Set by a caller that opens the screen by name; "codigo" opens that sale (Tag 1).
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(QString vpessoa MEMBER vpessoa)
    Q_PROPERTY(int codigo READ codigo WRITE setCodigo)
public:
    explicit TfrmCadvenda(TDados& dados, QWidget* parent = nullptr);
    ~TfrmCadvenda() override;
    // Registers "TfrmCadvenda" (opened by name with the property "Tag" and, for Tag 1, "codigo"
    // and "vpessoa").
    static void Registrar();

    // 0: resume or create the user's open sale; 1: the sale given by the caller (AbreVenda).
    int Tag = 0;
    QString vpessoa;
    bool PodeAtualizarEstoque = false;

    TVendaRetaguarda& Venda() { return m_venda; }
    // AbreVenda of the caller (Tag 1), then the header panel enabled.
    bool AbreVenda(int codigo, const QString& tela = QStringLiteral("PVENDA"));
    int codigo() const { return m_venda.Venda().CODIGO; }
    void setCodigo(int c) { AbreVenda(c); }
    // What the screen does when shown (run on the first show unless the caller ran it): the terminal, the open register (asking to open one), the
    // sale resumed or created. False when the screen must close at once (it says why).
    bool Preparar();

    // --- Handlers -------------------------------------------------------------------------------
    void cxGravarClick();    // F2
    void cxFinalizarClick(); // F3
    void cxProdutosClick();  // F6
    void cxPessoasClick();   // F7
    void ExcluirItemClick(); // Del
    void edtProdutoEnter();
    void edtProdutoChange(const QString& texto);
    void edtQtdExit();
    void edtPrecoExit();
    void grdPesquisaEscolher();
    void grdClientesEscolher();
    void edtNomeChange(const QString& texto);
    void MostrarVenda();

    // --- Components -----------------------------------------------------------------------------
    QWidget* pnlCabecalho = nullptr;
    QLineEdit* edtNome = nullptr;
    QLabel* lblDadosCliente = nullptr;
    QTableWidget* grdClientes = nullptr;
    QComboBox* cbVendedor = nullptr;
    QTabWidget* pcVenda = nullptr; // "Itens", "Observações"
    QGroupBox* gbProduto = nullptr;
    QLineEdit* edtProduto = nullptr;
    QLineEdit* edtQtd = nullptr;
    QLineEdit* edtPreco = nullptr;
    QLabel* lblTotalItem = nullptr;
    QTableWidget* grdPesquisa = nullptr;
    QTableWidget* DBGrid1 = nullptr; // the items, newest first
    QLabel* lblExcluir = nullptr;
    QPlainTextEdit* mmObservacoes = nullptr;
    QLineEdit* edtPercDesconto = nullptr;
    QLineEdit* edtDesconto = nullptr;
    QLineEdit* edtPercAcrescimo = nullptr;
    QLineEdit* edtAcrescimo = nullptr;
    QLabel* lblSubtotal = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* cxSair = nullptr;
    QPushButton* cxGravar = nullptr;
    QPushButton* cxFinalizar = nullptr;
    QPushButton* cxProdutos = nullptr;
    QPushButton* cxPessoas = nullptr;

public slots:
    void reject() override; // Esc and the close button ask first

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montar();
    void mostrarItens();
    void mostrarEntrada();
    void limparEntrada();
    void aplicarEntrada(const TResultadoEntrada& r);
    bool sair();
    TDados& FDados;
    TVendaRetaguarda m_venda;
    TTeclasTela* FTeclas = nullptr;
    QList<TLinhaBusca> m_pesquisa;
    QVector<TClienteVenda> m_clientes;
    QVector<TVendedorVenda> m_vendedores;
    bool m_mostrando = false;
    bool m_saindo = false;
    bool m_preparado = false;
};
