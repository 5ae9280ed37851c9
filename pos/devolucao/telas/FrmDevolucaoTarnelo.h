#pragma once
// "Devolução Rápida - Tarnelo": the sale counter's quick return (Ctrl+Shift+D) over
// TDevolucaoRapida. The window binds the keys (Enter searches, F8 identifies the customer, F10
// finishes, Esc leaves the item edit, then the CPF panel, then the window with the question when a
// return is open), shows the items grid, the CPF panel and the destination group, and answers the
// steps' windows. Registered as "TfrmDevolucaoTarnelo".
#include "pos/devolucao/DevolucaoRapida.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace devolucao {

class TfrmDevolucaoTarnelo : public QDialog, private TJanelasDevolucao
{
    Q_OBJECT
public:
    explicit TfrmDevolucaoTarnelo(TDados& dados, QWidget* parent = nullptr);
    ~TfrmDevolucaoTarnelo() override;

    static void Registrar();

    void btnLocalizarClick();
    void btnIdentificarClick();
    void btnFinalizarClick();
    // A double click on a sale of the CPF panel (its row).
    void grdCpfDblClick(int linha);
    // Leaves the window (Esc, "ESC | Cancelar"): an open return with quantities asks first.
    void btnCancelarClick();
    // The destination chosen in the group (0 exchange, 1 cash, 2 credit).
    TEscolhaDestino Destino() const;

    TDevolucaoRapida& Logica() { return *FLogica; }

    QLineEdit* edtBusca = nullptr;
    QPushButton* btnLocalizar = nullptr;
    QGroupBox* rgBusca = nullptr;
    QRadioButton* rbVenda = nullptr;
    QRadioButton* rbNFCe = nullptr;
    QLabel* lblVenda = nullptr;
    QPushButton* btnIdentificar = nullptr;
    QTableWidget* grdItens = nullptr;
    QWidget* pnCpf = nullptr;
    QTableWidget* grdCpf = nullptr;
    QLabel* lblTotal = nullptr;
    QGroupBox* rgDestino = nullptr;
    QRadioButton* rbDestino[3] = {};
    QCheckBox* chkNFe = nullptr;
    QPushButton* btnFinalizar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // Grid columns.
    enum Coluna { cCodigo, cProduto, cSaldo, cQtd, cRetorno, cPreco, cTotal };

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    bool AutorizarSupervisor() override;
    bool IdentificarCliente(const QString& cpfSugerido, int& oCodigo, QString& oNome) override;
    void AbrirNFe(int codigo) override;

    void MostrarDevolucao();
    void MostrarItens();
    void MostrarTotal();
    void MostrarCpf();
    void ItemEditado(int linha, int coluna);
    void RetornoEscolhido(int linha, const QString& status);
    void fechar();

    TDados& FDados;
    std::unique_ptr<TDevolucaoRapida> FLogica;
    QVector<TItemDevolucao> FItens;
    bool FPreenchendo = false;
    bool FFechando = false;
};

} // namespace devolucao
