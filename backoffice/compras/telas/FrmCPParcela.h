#pragma once
// "Contas à Pagar - Parcelas": the instalments of a purchase being finalised. Shown modally by the
// finalisation through IParcelamentoCompra; once visible it offers the invoice's duplicates, then
// the operator divides the total (F2), removes an instalment (F3), cancels (F4) or concludes (F5).
// The window only shows and forwards: TParcelasCompra decides, the finalisation writes.
#include "backoffice/compras/Compra.h"
#include "backoffice/compras/ParcelasCompra.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmCPParcela : public QDialog, public IParcelamentoCompra
{
    Q_OBJECT
public:
    explicit TfrmCPParcela(QWidget* parent = nullptr);
    ~TfrmCPParcela() override;

    // Shows the window modally; the plan when concluded, nullopt when cancelled or closed.
    std::optional<TPlanoParcelas> Parcelar(const TPedidoParcelas& pedido) override;

    // The window filled for a purchase (Parcelar does it before showing).
    void Preparar(const TPedidoParcelas& pedido);
    // Runs once the window is visible: the invoice's duplicates offered when no instalment is listed.
    void WMPrepararParcelas();
    void btnGerarClick();     // F2
    void btnExcluirClick();   // F3
    void btnCancelarClick();  // F4
    void btnConcluirClick();  // F5
    void edtEntradaExit();
    TParcelasCompra* Parcelas() { return m_parcelas.get(); }

    QTableWidget* grdParcelas = nullptr;
    QLabel* lblTotalParcelas = nullptr;
    QLineEdit* edtSubTotal = nullptr;
    QLineEdit* edtParcelas = nullptr;
    QLineEdit* edtIntervalo = nullptr;
    QLineEdit* edtEntrada = nullptr;
    QLineEdit* edtTotal = nullptr;
    QPushButton* btnGerar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnConcluir = nullptr;

private:
    void Mostrar();
    void CelulaAlterada(int linha, int coluna);
    std::unique_ptr<TParcelasCompra> m_parcelas;
    bool m_mostrando = false;
};
