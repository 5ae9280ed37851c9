#pragma once
// "Contas Receber | Parcelas": the instalments of one receivable payment line, a thin window over
// TParcelasCredito (a list in memory; the conclusion writes it). F2 Gerar, F3 Excluir, F4 Cancelar,
// F5 Boleto and F6 Carnê (both made once the conclusion has committed the rows), F7 Concluir.
#include "pos/checkout/FechamentoVenda.h"
#include "pos/checkout/ParcelasCredito.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TDados;

class TfrmCRParcela : public QDialog
{
    Q_OBJECT
public:
    TfrmCRParcela(TDados& dados, const TPedidoParcelas& pedido, QWidget* parent = nullptr);
    ~TfrmCRParcela() override;

    // Shows the dialog for the line: the instalments and the documents asked, or nullopt when
    // the cashier went back (F4 or the window's close).
    static std::optional<TRespostaParcelas> Executar(TDados& dados, const TPedidoParcelas& pedido,
                                                     QWidget* parent = nullptr);

    void FormShow();
    void btnGerarClick();    // F2
    void btnExcluirClick();  // F3
    void btnCancelarClick(); // F4
    void btnBoletoClick();   // F5
    void btnCarneClick();    // F6
    void btnConcluirClick(); // F7
    // The booklet's print panel "Impressão | Orçamento".
    void btnVisualizarClick();
    void btnBobinaClick();
    void btnSairClick();

    std::optional<TRespostaParcelas> Resposta() const { return FResposta; }
    TParcelasCredito& Parcelas() { return FParcelas; }

    QLineEdit* edtTotal = nullptr;
    QLineEdit* edtParcela = nullptr;
    QLineEdit* edtIntervalo = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblTotalParcelas = nullptr;
    QPushButton* btnGerar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnBoleto = nullptr;
    QPushButton* btnCarne = nullptr;
    QPushButton* btnConcluir = nullptr;
    QWidget* pnImpressao = nullptr;
    QPushButton* btnVisualizar = nullptr;
    QPushButton* btnBobina = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void Atualizar();
    bool ConferirTotal();

    TDados& FDados;
    TParcelasCredito FParcelas;
    TRespostaParcelas FDocumentos;
    std::optional<TRespostaParcelas> FResposta;
    bool FMostrou = false;
    bool FCarregando = false;
};
