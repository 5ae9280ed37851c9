#pragma once
// "Histórico de Produtos" (menu MnHistoricoProdutos, and the product form's "Movimentação" with the
// property "produto"): the movements of one product or of all in a period over THistoricoProduto,
// drawn as a listing ("F4 | Imprimir": the preview; GerarRelatorio: a PDF). The three pickers
// (description, reference, code) stay on the same product; the period box is "Informar Periodo de".
#include "backoffice/estoque/HistoricoProduto.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPrinter;
class QPushButton;
struct TRelatorioListagem;

class TfrmHistoricoProduto : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmHistoricoProduto(TDados& dados, QWidget* parent = nullptr);
    ~TfrmHistoricoProduto() override;

    THistoricoProduto& Historico() { return m_historico; }
    // The product chosen (0: every product).
    int ProdutoEscolhido() const;
    void Escolher(int produto);
    TRelatorioListagem Relatorio();
    bool GerarRelatorio(const QString& arquivo);
    void btnImprimirClick();

    QCheckBox* chkPeriodo = nullptr;
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFim = nullptr;
    QComboBox* cbProduto = nullptr;
    QComboBox* cbReferencia = nullptr;
    QComboBox* cbCodigo = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TDados& FDados;
    THistoricoProduto m_historico;
    std::unique_ptr<QPrinter> m_impressora;
    bool m_sincronizando = false;
};
