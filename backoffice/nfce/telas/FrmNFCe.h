#pragma once
// "NFC-e": the back office's screen of consumer receipts (a tab of the document area) over
// TGestaoNFCe: the list by status tab with its search and period, the items page, the detail strip,
// the command bars and keys (F2 to F12, Ctrl+E), the hidden utility pages (inutilisation, PDF/XML,
// documents to group) and the technical-details window with the retransmission queue's panel.
// It shows rows and forwards events; every decision and statement is the controller's.
#include "backoffice/nfce/GestaoNFCe.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QSpinBox;
class QMenu;
class QProgressBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class TdmNFe;

// The technical-details window of one receipt (modal, owned by the screen).
class TfrmDetalhesTecnicosNFCe : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDetalhesTecnicosNFCe(QWidget* parent);
};

class TfrmNFCe : public QWidget
{
    Q_OBJECT
public:
    TfrmNFCe(TDados& dados, TdmNFe* dm, QWidget* parent = nullptr);
    ~TfrmNFCe() override;
    // Registers the screen under "TfrmNFCe" (the menu entry "MnNFCe").
    static void Registrar();

    TGestaoNFCe& Gestao() { return *FGestao; }

    // ---- the Part's operations and handlers ----
    void FormCreate();
    void FormShow();
    void FormActivate();
    // The screen's keys (read before its controls); true when one was handled.
    bool FormKeyDown(int tecla, Qt::KeyboardModifiers mods);
    void localiza();
    void CarregarSerieLocal();
    void AtualizarRotuloTerminal();
    void AplicarPermissoes();
    void DBGrid1TitleClick(int coluna);
    void DBGrid1DblClick();
    void DBGrid2DblClick();
    void dsVendaDataChange();
    void edtLocChange();
    void TabSet1Change(int aba);
    void btnFiltrarClick();
    void chkSomenteMeuTerminalClick();
    void btnFecharClick();
    void Button2Click();
    void btnCancelarClick();
    void bbInutilizarClick();
    void btnInutilizarClick();
    void btnRecuperarClick();
    void btnTransmitirClick();
    void btnLoteClick();
    void btnAdicionarClick();
    void btnTransmitirLoteClick();
    void btnSairClick();
    void DBGrid3Excluir();
    void btnDetalhesTecClick();
    void ExibirPopupDetalhesTecnicos();
    void PopupAtualizarStatus();
    void PopupChkAutoRetryClick();
    // The number of receipts the queue sends at the same time, stored when the box is left or
    // its arrows are used.
    void PopupSpinTrabalhadoresChange();
    void PopupBtnForcarClick();
    void actEnviarExecute();
    // F6: the print menu at the mouse ("Visualizar", "Imprimir").
    void cxImprimirClick();
    void Visualizar1Click();
    void Imprimir1Click();
    // F7, F8, F11 and the month page's buttons.
    void btnRelatorioClick();
    void btnEmailClick();
    void btnPDFClick();
    void BitBtn1Click();
    void Button1Click();
    void BitBtn2Click();

    // The list as shown (rows of DBGrid1) and the selected row's code.
    int CodigoAtual() const;

    // ---- components ----
    QPushButton* btnCancelar = nullptr;
    QPushButton* bbInutilizar = nullptr;
    QPushButton* btnRecuperar = nullptr;
    QPushButton* btnTransmitir = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnRelatorio = nullptr;
    QPushButton* btnEmail = nullptr;
    QPushButton* btnLote = nullptr;
    QPushButton* btnGerarPDF = nullptr;
    QPushButton* btnEnviar = nullptr;
    QPushButton* btnFechar = nullptr;
    QWidget* pnlSegundaLinha = nullptr;
    QLineEdit* maskInicio = nullptr;
    QLineEdit* maskFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QCheckBox* chkSomenteMeuTerminal = nullptr;
    QLabel* lblTerminalLocal = nullptr;
    QLabel* lblLocalizar = nullptr;
    QLineEdit* edtLoc = nullptr;
    QTabBar* TabSet1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* DBGrid2 = nullptr;
    QLabel* lblStatusSefaz = nullptr;
    QLabel* lblTentativas = nullptr;
    QLabel* lblUltimaTentativa = nullptr;
    QLabel* lblUltimaMsg = nullptr;
    QPushButton* btnDetalhesTec = nullptr;
    QLineEdit* edtChave = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblTotalItens = nullptr;
    QLabel* lblTotalCupom = nullptr;
    QPushButton* Button2 = nullptr;
    // Utility pages.
    QTabWidget* PagUtilidade = nullptr;
    QWidget* tsInutilizar = nullptr;
    QWidget* tsPDF = nullptr;
    QWidget* tsDocumentos = nullptr;
    QLineEdit* edtAno = nullptr;
    QLineEdit* edtModelo = nullptr;
    QLineEdit* edtSerie = nullptr;
    QLineEdit* edtInicial = nullptr;
    QLineEdit* edtFinal = nullptr;
    QLineEdit* edtJustificativa = nullptr;
    QPushButton* btnInutilizar = nullptr;
    QLineEdit* edtNumero = nullptr;
    QComboBox* cbTipo = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QTableWidget* DBGrid3 = nullptr;
    QLabel* lblTotalDocumentos = nullptr;
    QPushButton* btnTransmitirLote = nullptr;
    // The month page "Gerar PDF / XML".
    QComboBox* edtEmail = nullptr;
    QLineEdit* edtArquivo = nullptr;
    QLineEdit* edtRelatorio = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // ---- state ----
    QString vSerieLocal;
    QString vOrdem = QStringLiteral(" ASC");
    int idx = 0;
    // The technical-details window while it is open (all null otherwise).
    QString FPopupChave;
    QString FPopupTextoMemo;
    QPointer<QCheckBox> FPopupChk;
    QPointer<QSpinBox> FPopupSpinTrab;
    QPointer<QPushButton> FPopupBtnForcar;
    QPointer<QLabel> FPopupLblUlt, FPopupLblProx, FPopupLblAut, FPopupLblCont, FPopupLblRej;
    QPointer<QPlainTextEdit> FPopupMemo;
    QPointer<QTimer> FPopupTimer;
    // The window's refresh timer (default: a 15 s timer of the window; tests replace it).
    std::function<QTimer*(QObject* dono)> CriarTimerPopup;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MontarComponentes();
    // The period, tab and search of the screen into the controller's filter.
    void AplicarFiltro();
    void PreencherLista();
    void PreencherItens();
    void PreencherDocumentos();
    void MostrarPagina(QWidget* pagina);
    void ErroDaTela(const std::exception& e);
    void VigiarTeclas(QWidget* w);

    TDados& FDados;
    TdmNFe* FDm;
    std::unique_ptr<TGestaoNFCe> FGestao;
    bool FMostrada = false;
};
