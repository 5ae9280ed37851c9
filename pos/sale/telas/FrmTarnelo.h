#pragma once
// The sale screen of the point of sale (also the back office's modal sale screen): the tabs of
// the three modes, the function-key switches, the entry fields of each tab over the sale core,
// the items grid and the totals. What the screen decides lives in TControleTarnelo (pos/sale):
// the screen shows its panel and forwards the events under the handlers' names. Keys are read by
// the window before any control: one filter on the application runs each key once, whichever
// control of this window has the focus.
#include "pos/sale/ControleTarnelo.h"

#include <QMainWindow>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QKeyEvent;
class TDados;
namespace mesas {
class TMesas;
class TPainelMesas;
} // namespace mesas

class TFrmTarnelo : public QMainWindow
{
    Q_OBJECT
public:
    // Runs FormCreate (the login too, through ServicoAcesso, unless dados.vZorovezida).
    explicit TFrmTarnelo(TDados& dados, QWidget* parent = nullptr);
    ~TFrmTarnelo() override;

    // --- Hooks of the program and of the tests -------------------------------------------------
    // The login at creation and the supervisor's approval of guarded actions go through
    // ServicoAcesso; small dialogs and the background picture's file through ServicoJanelas;
    // the product form by class name through the screen registry (TRegistroTelas); the refund offer
    // of a cancelled sale's payments through the checkout's payment methods (TRegistroMeiosPagamento).

    // --- Components (names of the screen) -------------------------------------------------------
    QTabWidget* pcPrincipal = nullptr;
    QWidget* TabTarnelo = nullptr;
    QWidget* tabRestaurante = nullptr;
    QWidget* tabDelivery = nullptr;
    QWidget* PanelTarnelo = nullptr;
    QWidget* PanelRestaurante = nullptr;
    QWidget* pnRestaurante = nullptr;
    QWidget* pnDelivery = nullptr;
    QLineEdit *EdtProdutoP = nullptr, *edtQtdP = nullptr, *edtPrecoP = nullptr;
    QLineEdit *edtProdutoR = nullptr, *edtQtdR = nullptr, *edtPrecoR = nullptr, *edtOBSR = nullptr;
    QLineEdit *edtFone = nullptr, *edtProdutoD = nullptr, *EdtQtdD = nullptr, *EdtPrecoD = nullptr, *edtObsD = nullptr;
    QLabel *lblTotalP = nullptr, *lblTotalR = nullptr, *lblTotalD = nullptr;
    QTableWidget *DBGridP = nullptr, *DBGridR = nullptr, *DBGridD = nullptr;
    // Search lists under the product fields (hidden until a description is typed).
    QTableWidget *DBGridBuscaP = nullptr, *DBGridBuscaR = nullptr, *DBGridBuscaD = nullptr;

    // The function switches: one hidden label per function (shown and enabled = available), in
    // the order of TFuncaoTarnelo.
    QWidget* pnFuncoes = nullptr;
    QLabel *btnCaixa = nullptr, *btnVendedor = nullptr, *btnAvancada = nullptr, *btnImportar = nullptr,
           *btnCancVenda = nullptr, *btnFinaliza = nullptr, *btnResumo = nullptr, *btnSangria = nullptr,
           *BtnSuprimento = nullptr, *btnRemoveProduto = nullptr, *btnDelItem = nullptr, *btnReceber = nullptr,
           *btnBuscaPreco = nullptr, *btnGaveta = nullptr, *btnClientes = nullptr, *btnReimprimir = nullptr,
           *btnTef = nullptr, *btnDesconto = nullptr, *btnAtualizaMesa = nullptr, *btnTransferirMesa = nullptr,
           *btnImprimirPedidos = nullptr, *btnImprimeItem = nullptr, *btnAbrirMesa = nullptr;

    // Button bars and the options menu.
    QPushButton *btnImportarBarra = nullptr, *btnCadProduto = nullptr, *btnSangriaBarra = nullptr,
                *btnCancelaBarra = nullptr, *btnEspera = nullptr, *btnSuprimentoBarra = nullptr,
                *btnCadClientes = nullptr, *btnResumoBarra = nullptr, *btnFinalizarBarra = nullptr,
                *cxButton3 = nullptr;
    QMenu* PopupMenu_opcoes = nullptr;
    QAction *mnVendedor = nullptr, *mnAvancada = nullptr, *mnRemoverItens = nullptr, *mnDeletaItem = nullptr,
            *mnDesconto = nullptr, *mnImprimirPedido = nullptr, *mnAbrirMesa = nullptr, *mnImprimirItem = nullptr,
            *mnTransferirMesa = nullptr, *mnAtualizaMesas = nullptr;

    // Totals, status and clock.
    QLabel *lb_subtt = nullptr, *lb_dec = nullptr, *lb_adc = nullptr, *lb_total = nullptr, *lb_cliente = nullptr,
           *lb_CodVenda = nullptr, *lb_dth = nullptr, *lblTempoOcioso = nullptr, *lbl_StatusCaixa = nullptr,
           *Image2 = nullptr;
    QLabel* StatusBar1[4] = {nullptr, nullptr, nullptr, nullptr};
    QTimer* FTimerBusca = nullptr;
    QTimer* TimerRelogio = nullptr;
    QTimer* TimerOcioso = nullptr;

    bool PesquisaProduto = false; // typing in a product field searches

    // --- Handlers ---------------------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    // The exit question; true when the screen may close.
    bool FormClose();
    // The window's key handler: true when the key was used here (it goes no further).
    bool FormKeyDown(QKeyEvent* e);
    void EdtProdutoPKeyPress(QLineEdit* campo, int tecla);
    void edtQtdPKeyPress(QLineEdit* campo, int tecla);
    void edtPrecoPKeyPress(QLineEdit* campo, int tecla);
    void btnFinalizaClick();
    void btnTefClick(); // Ctrl+T
    // Ctrl+R: the receivables browser, modal, its receipts under this shift (TDados::vidLote).
    void btnReceberClick();
    void btnEsperaClick();
    void btnCancVendaClick();
    void btnDelItemClick();
    void btnRemoveProdutoClick();
    void btnTransferirMesaClick(); // Ctrl+B on the tables tab
    // F5 with the register open: the import menu (TfrmImportarTarnelo) over the open sale.
    void btnImportarClick();
    // F2 with the register closed: the opening "Abertura do Caixa"; the screen shows itself again
    // afterwards (the register opened switches it on, its entry gets the focus).
    void btnCaixaClick();
    // F9 and F10: the withdrawal and the supply dialog, after the supervisor when the company asks.
    void btnResumoClick();
    void btnSangriaClick();
    void BtnSuprimentoClick();
    // Opens the screen registered under `classe` modally with the given properties; a class not
    // registered shows the "not available" notice with `titulo`. True when a dialog ended accepted.
    bool AbrirTela(const QString& classe, const QString& titulo, const QVariantMap& propriedades = {});
    void Image2DblClick(); // the shop-wide background picture (CONFIG.TELA_FUNDO)
    void MostrarFundo();
    void btnDescontoClick();
    void AlterarPrecoItem();
    void PopupMenu_opcoesPopup();
    void pcPrincipalChange();
    void Timer1Timer();
    void btnBuscaPrecoClick();
    // "Ctrl+C - Selecionar Cliente ": the customer/supplier picker sets the open sale's customer.
    void SelecionarClienteClick();
    // Ctrl+C and "Cad. Clientes": the supervisor (unless the operator is one), then the customer
    // identification "TfrmIdentificaCliente"; the person chosen or registered becomes the open
    // sale's customer. A terminal with VENDAS_TERMINAIS.CADASTRO_CLIENTE_COMPLETO "S" opens the
    // person form "TfrmCadPessoa" on a new row instead.
    void CadClientesClick();
    void btnVendedorClick();
    void TimerOciosoTimer();
    // The idle lock: the operator login until it unlocks (or ends the program).
    void BloquearPorInatividade();

    // --- Live search, preview ----------------------------------------------------------------------
    void EdtProdutoPChange();
    void edtProdutoRChange();
    void edtProdutoDChange();
    // The pause of typing ended (FTimerBusca), or Enter came before it ended.
    void ExecutarBuscaPendente();
    void ConcluirBuscaPendente();
    void PesquisarPorDescricao(const QString& texto);
    void PreVisualizarProduto(const QString& texto);
    // Arrow keys in a product field: true when used.
    bool EdtProdutoPKeyDown(int tecla);
    // Enter or a double click on a search list: the row's description into the product field.
    void DBGridBuscaPDblClick();
    // "Cad. Produto" (a new product) and the double click on the counter/delivery items grid
    // (the line's product): the product form, after the supervisor when needed.
    void SpeedButton8Click();
    void DBGridPDblClick(QTableWidget* grade);
    void btnAvancadaClick();
    QTableWidget* GradeBusca() const;
    bool BuscaVisivel() const;

    // A function switch is on: shown (in its hidden panel) and enabled.
    static bool Ligado(const QLabel* l);
    static bool Mostrado(const QLabel* l);
    // The tab in front.
    TAbaVenda Aba() const;
    QLineEdit* CampoProduto() const;
    QTableWidget* GradeItens() const;
    // Focus rule: the active tab's entry field, when its panel is enabled.
    void FocarEntrada(bool aposExclusao = false);
    // Items grid and totals from the open sale.
    void CarregarItens();
    // VENDAS_DETALHE.CODIGO of the items grid's current row (0: none).
    int ItemAtual() const;

    // --- Tables and delivery, tickets and reprints -------------------------------------------------
    mesas::TPainelMesas* pnMesas = nullptr; // the tables of the tables tab
    QLabel* edtCliente = nullptr;           // delivery: the customer and its mobile
    QLabel* lblEnderecoD = nullptr;         // delivery: the customer's address
    QLineEdit* edtObservacoesD = nullptr;   // delivery: the order's observations (580 characters)
    void MesaClick(int codigo);             // a click on a table: its sale
    void MesaDblClick(int codigo);          // a double click: the table opened
    void btnAbrirMesaClick();               // Ctrl+N: a table by its number
    void btnAtualizaMesaClick();            // Ctrl+M
    void btnImprimeItemClick();             // Ctrl+E: "Deseja Imprimir Item"
    void btnImprimirPedidosClick();         // Ctrl+S: "Deseja Imprimir Pedido?"
    void btnReimprimirClick();              // Ctrl+I: "Reimprimir NFCe"
    void btnReimprimirPedidoClick();        // Ctrl+P: "Reimprimir Pedido (DAV)"
    void DevolucaoRapidaClick();            // Ctrl+Shift+D: "Devolução Rápida - Tarnelo" (TfrmDevolucaoTarnelo)
    // Leaving the phone field: the customer's open order of this register, a new one, or the quick
    // registration of a new customer.
    void edtFoneExit();
    mesas::TMesas& Mesas();

    TControleTarnelo& Controle() { return *FControle; }
    TVendaBalcao& Venda() { return FControle->Venda(); }
    TItensVenda& Itens() { return FControle->Itens(); }
    TEntradaProduto& Entrada() { return FControle->Entrada(); }
    const TParametrosVenda& Parametros() const { return FControle->Parametros(); }
    bool Logado() const { return FLogado; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct TCamposAba
    {
        QWidget* painel;
        QLineEdit *produto, *qtd, *preco, *obs;
        QLabel* total;
        QTableWidget* grade;
    };
    // The components (the screen's layout), made once by the constructor.
    void montarTela();
    void produtoDigitado(TAbaVenda aba);
    // The panel of the windowless screen into the components; the items into the grid.
    void MostrarPainel();
    void MostrarItens();
    void escolherGrade(const TCamposAba& c);
    TCamposAba campos(TAbaVenda aba) const;
    TCamposAba campos() const { return campos(Aba()); }
    void lerCampos(const TCamposAba& c);
    void escreverCampos(const TCamposAba& c);
    void limparEntrada(const TCamposAba& c);
    void insereItemTela(const TCamposAba& c);
    // The grid's description of the current item ("" when none).
    QString produtoAtual() const;
    void montarMesas();
    void MostrarMesas();
    void MostrarClienteDelivery();
    // The quick registration "TfrmCadPessoaRapido" of `cliente` (0: a new one with the phone typed),
    // after the phone check; true when a person was saved.
    bool CadastroRapido(int cliente);

    TDados& FDados;
    std::unique_ptr<TJanelasTarnelo> FJanelas;
    std::unique_ptr<TControleTarnelo> FControle;
    std::unique_ptr<mesas::TMesas> FMesas;
    bool FItemPendente = false;
    bool FMostrado = false;
    bool FFechando = false;
    bool FLogado = true;
};
