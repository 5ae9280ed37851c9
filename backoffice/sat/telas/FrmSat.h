#pragma once
// "SAT -  Cupom Fiscal Eletrônico": the back office's screen of SAT CF-e receipts (a tab) over
// TGestaoSAT: the status tabs, period and search, the list and its items page, the command bar and
// its keys (F2 to F10), and the hidden page "Gerar PDF / XML" of the month export. It shows rows and
// forwards events; every decision and statement is the controller's.
#include "backoffice/sat/GestaoSAT.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;

class TfrmSat : public QWidget
{
    Q_OBJECT
public:
    TfrmSat(TDados& dados, TDMSat* sat, QWidget* parent = nullptr);
    ~TfrmSat() override;
    // Registers the screen under "TfrmSat" (the menu entry "MnNFCe" of a company issuing SAT).
    static void Registrar();

    TGestaoSAT& Gestao() { return *FGestao; }

    void FormShow();
    bool FormKeyDown(int tecla);
    void localiza();
    void DBGrid1TitleClick(int coluna);
    void DBGrid1DblClick();
    void DBGrid2DblClick();
    void btnCancelarClick();
    void btnEnviaTodosClick();
    void btnEnviarClick();
    void btnImprimirClick();
    void btnRelatorioClick();
    void btnGerarPDFClick();
    void btnGerarClick();
    void btnSairClick();
    void btnEnviarEmailClick();
    // The selected receipt (empty when none).
    QSqlRecord Selecionado() const;

    QTabBar* TabSet1 = nullptr;
    QLineEdit* maskInicio = nullptr;
    QLineEdit* maskFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QLabel* lblLocalizar = nullptr;
    QLineEdit* edtLoc = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* DBGrid2 = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblChave = nullptr;
    QLabel* lblTotalItens = nullptr;
    QLabel* lblTotalCupom = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnEnviaTodos = nullptr;
    QPushButton* btnEnviar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnRelatorio = nullptr;
    QPushButton* btnGerarPDF = nullptr;
    // The page "Gerar PDF / XML".
    QWidget* pnlUtilitario = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* btnGerar = nullptr;
    QPushButton* btnSair = nullptr;
    QComboBox* cbEmailContador = nullptr;
    QLineEdit* edtArquivo = nullptr;
    QLineEdit* edtRelatorio = nullptr;
    QPushButton* btnEnviarEmail = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buscar(int coluna);
    void preencherLista();
    void preencherItens();
    void lerPeriodo();

    TDados& FDados;
    std::unique_ptr<TGestaoSAT> FGestao;
    bool FMostrado = false;
};
