#pragma once
// "PIX - Conciliacao e Devolucao" of the back office: the charges of a period, their update at
// the provider, the refund of a received PIX and the list of PIX the current provider received.
#include <QDateTime>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TDados;
class TDmPix;

class TfrmPixConciliacao : public QWidget
{
    Q_OBJECT
public:
    TfrmPixConciliacao(TDados& dados, TDmPix& dm, QWidget* parent = nullptr);
    ~TfrmPixConciliacao() override;

    // Registers the screen for the menu item "MnPixConciliacao".
    static void Registrar();

    void FormShow();
    void btnFiltrarClick();
    void btnConsultarPSPClick();
    void btnDevolverClick();
    void btnRecebidosClick();
    void btnFecharClick();
    void CarregarLista();
    // Start of the day after dtpAte.
    QDateTime FimPeriodo() const;
    QDateTime InicioPeriodo() const;
    void GravarReferenciaPagamento(int venda, const QString& referencia);

    QDateEdit* dtpDe = nullptr;
    QDateEdit* dtpAte = nullptr;
    QComboBox* cbStatus = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QPushButton* btnConsultarPSP = nullptr;
    QPushButton* btnDevolver = nullptr;
    QPushButton* btnRecebidos = nullptr;
    QPushButton* btnFechar = nullptr;
    QTabWidget* pgcGrids = nullptr;
    QWidget* tabLocal = nullptr;
    QWidget* tabPSP = nullptr;
    QTableWidget* dbgPix = nullptr; // over qryPix
    QLabel* lblAvisoPSP = nullptr;
    QTableWidget* dbgPSP = nullptr; // over mtPSP
    QLabel* lblResumo = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDados& FDados;
    TDmPix& FDm;
    bool m_mostrado = false;
};
