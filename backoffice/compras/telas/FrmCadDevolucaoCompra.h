#pragma once
// "Lançamento de Devolução de Compra": the window over TDevolucaoCompraEdicao, shown modally by the
// purchase return list for a new, altered or viewed return. "Compra nº" with "Importar", the
// supplier, company, date and note, the situation, the items grid where only "Qtd.Devolvida" is
// typed (Ctrl+Delete removes the current line), the footer total, and "F2 | Gravar", "F3 |
// Finalizar", "F12 | Sair" (F12 not while the grid has the focus).
#include "backoffice/compras/DevolucaoCompraEdicao.h"
#include "backoffice/vendas/telas/FrmCadDevolucao.h"

#include <QDialog>
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TDados;
class TTeclasTela;

class TfrmCadDevolucaoCompra : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCadDevolucaoCompra(TDados& dados, QWidget* parent = nullptr);
    ~TfrmCadDevolucaoCompra() override;

    // The list's three ways in; false when the return is not there.
    void AbrirNova();
    bool AbrirExistente(int codigo, TModoDevolucaoCompra modo);

    TDevolucaoCompraEdicao& Edicao() { return *m_edicao; }

    // --- Handlers -------------------------------------------------------------------------------
    void btnImportaClick();
    void btnGravarClick();
    void btnFinalizarClick();
    void btnSairClick();
    // The quantity typed in the grid's row `linha`.
    void QtdDevolvidaEditada(int linha, const QString& texto);
    // Ctrl+Delete on the current row.
    void ExcluirItemAtual();
    void AbrirNFe(int codigoNFe) { AbrirNFeDevolucao(this, codigoNFe); }

    // --- Components -----------------------------------------------------------------------------
    QLineEdit* edtCompra = nullptr;
    QPushButton* btnImporta = nullptr;
    QLineEdit* edtFornecedor = nullptr;
    QLineEdit* edtEmpresa = nullptr;
    QDateEdit* edtData = nullptr;
    QLineEdit* edtObservacao = nullptr;
    QLabel* lblSituacao = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnFinalizar = nullptr;
    QPushButton* btnSair = nullptr;
    QWidget* pnlCabecalho = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostrar();
    void aplicarModo();
    void lerCabecalho();

    TDados& FDados;
    std::unique_ptr<TDevolucaoCompraEdicao> m_edicao;
    TTeclasTela* FTeclas = nullptr;
    bool m_preenchendo = false;
};
