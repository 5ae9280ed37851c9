#pragma once
// "Livro Caixa" (a tab of the back office) and its entry dialog "Lançamento Financeiro" over
// TLivroCaixa and TCadastroCaixa, with the report "RelCaixa".
#include "backoffice/finance/caixa/LivroCaixa.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPrintPreviewDialog;
class QPushButton;
class QTableWidget;
struct TRelatorioListagem;
using TRelatorioFinanceiro = TRelatorioListagem;

class TfrmCadCaixa : public QDialog
{
    Q_OBJECT
public:
    // A new entry (`codigo` 0) or the row to edit.
    TfrmCadCaixa(TDados& dados, int codigo, QWidget* parent = nullptr);
    ~TfrmCadCaixa() override;

    void cbPlanoExit(); // leaving the plan: the side its DC allows
    void btnSalvarClick();
    void btnSairClick();
    bool Inserindo() const { return m_inserindo; }
    const TEntradaCaixa& Entrada() const { return m_e; }

    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtEmissao = nullptr;
    QLineEdit* edtDoc = nullptr;
    QComboBox* cbPlano = nullptr;
    QComboBox* cbConta = nullptr;
    QLineEdit* edtHistorico = nullptr;
    QLineEdit* edtEntrada = nullptr;
    QLineEdit* edtSaida = nullptr;
    QLabel* lblEmpresa = nullptr;
    QComboBox* cbForma = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TCadastroCaixa m_cad;
    TEntradaCaixa m_e;
    bool m_inserindo = true;
};

class TfrmCaixa : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCaixa(TDados& dados, QWidget* parent = nullptr);
    ~TfrmCaixa() override;
    // Registers the screen under "TfrmCaixa" for the menu entry "MnLivroCaixa".
    static void Registrar();

    // Reloads the list and the balances, keeping the current row when it is still listed.
    void Recarregar();
    void TituloClick(int coluna);
    void btnNovoClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnImprimirClick();
    void btnAtualizarClick();
    void btnFiltrarClick();
    int CodigoAtual() const;
    TRelatorioFinanceiro Relatorio() const;
    bool GerarRelatorio(const QString& arquivo);
    std::unique_ptr<QPrintPreviewDialog> CriarVisualizacao();
    TLivroCaixa& Livro() { return m_livro; }
    const TListaCaixa& Lista() const { return m_lista; }

    QLineEdit* edtInicio = nullptr;
    QLineEdit* edtFim = nullptr;
    QComboBox* cbConta = nullptr;
    QLabel* lblPesquisa = nullptr;
    QLineEdit* edtPesquisa = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblSaldoAnterior = nullptr;
    QLabel* lblEntrada = nullptr;
    QLabel* lblSaida = nullptr;
    QLabel* lblSaldo = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void CarregarContas();
    void Mostrar(int manter);
    bool Autorizar(QPushButton* botao);

    TDados& FDados;
    TLivroCaixa m_livro;
    TListaCaixa m_lista;
    bool m_mostrado = false;
    std::unique_ptr<QPrinter> m_impressora;
};
