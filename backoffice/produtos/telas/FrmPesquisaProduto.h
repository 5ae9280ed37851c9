#pragma once
// "Pesquisa de Produtos": the modal picker of one product over TPesquisaProduto. Callers create it,
// may set `idx` (0 code, 1 barcode, 2 description) and the search text, FFornecedor and FProduto,
// show it modally and read Escolhido() (or TDados::vCodProduto: 0 when nothing was chosen, also
// after Esc or the close box), then release it. Registered as "TfrmPesquisaProduto"; a screen opened
// through the registry takes the properties "idx" and "texto".
#include "backoffice/produtos/PesquisaProduto.h"

#include <QDialog>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TPesquisaListaUi;

class TfrmPesquisaProduto : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPesquisaProduto(TDados& dados, QWidget* parent = nullptr);
    static void Registrar();

    int idx = 0;
    int& FFornecedor;
    QString& FProduto;
    const std::optional<TProdutoEscolhido>& Escolhido() const { return m_escolhido; }
    TPesquisaProduto& Pesquisa() { return m_pesquisa; }

    void Pesquisar();
    void TituloClick(int coluna);
    void btnVincularClick();
    void btnSairClick();

    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnVincular = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TDados& FDados;
    TPesquisaProduto m_pesquisa;
    TPesquisaListaUi* m_ui = nullptr;
    std::optional<TProdutoEscolhido> m_escolhido;
    bool m_aberto = false;
};
