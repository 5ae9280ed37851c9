#pragma once
// "Resumo do Caixa": one cash batch's summary over TResumoCaixa. Tag 1 rebuilds the lines and, unless
// VwResumo, closes the register ("F10 | Finalizar", blind closing when the company hides the
// amounts); Tag 2 shows the stored lines (the back office). Properties set by the opener: "FLote",
// "FUsuario", "Tag", "VwResumo". Registered as "TfrmResumoCaixa".
#include "pos/caixa/ResumoCaixa.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TRelatorioPintado;

namespace caixa {

class TfrmResumoCaixa : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int FLote MEMBER FLote)
    Q_PROPERTY(int FUsuario MEMBER FUsuario)
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(bool VwResumo MEMBER VwResumo)
public:
    explicit TfrmResumoCaixa(TDados& dados, QWidget* parent = nullptr);
    ~TfrmResumoCaixa() override;
    static void Registrar();

    int FLote = 0;
    int FUsuario = 0;
    int Tag = 1;
    bool VwResumo = false;

    // Reads (Tag 1: rebuilds) the lines and applies what the case shows.
    void Mostrar();
    // Shows the stored lines again (after the closing line was written) without rebuilding them.
    void Atualizar();
    void btnImprimirClick();
    void btnReciboClick();
    void btnFinalizarClick();
    void btnAuditoriaClick();
    // The closing report as it would be shown (tests).
    std::unique_ptr<TRelatorioPintado> Relatorio(bool recibo);

    QTableWidget* grdResumo = nullptr;
    QLabel* lblTotalEntrada = nullptr;
    QLabel* lblTotalSaida = nullptr;
    QLabel* lblSaldoTotal = nullptr;
    QLabel* lblDinheiro = nullptr;
    QWidget* pnlTotais = nullptr;
    QWidget* pnlContagem = nullptr;
    QLineEdit* edtValor = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnRecibo = nullptr;
    QPushButton* btnFinalizar = nullptr;
    QPushButton* btnAuditoria = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::optional<Currency> contado();
    void mostrarRelatorio(bool recibo);

    TDados& FDados;
    std::unique_ptr<TResumoCaixa> m_resumo;
    bool m_mostrado = false;
};

} // namespace caixa
