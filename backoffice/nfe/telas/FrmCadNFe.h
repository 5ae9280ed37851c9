#pragma once
// "Emissão de NF-e": the NF-e composition form over TEdicaoNFe. Every caller opens it the same way:
// TfrmCadNFe::Abrir (or the registry's "TfrmCadNFe" with the property "codigo", and "origem" and
// "programa" as TOrigemNFe / TProgramaNFe numbers) with a TAberturaNFe, then shows it modally and
// reads the NF-e row again afterwards (the checkout reads NFE_MASTER.SITUACAO). The form keeps no
// global of its own: screens it opens reach the open NF-e through Edicao().
#include "backoffice/nfe/EdicaoNFe.h"
#include "backoffice/nfe/EntradaItemNFe.h"
#include "backoffice/nfe/TransmissaoNFe.h"
#include "common/ui/TelaCadNFe.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

// The e-mail window ("TFrmEmail", when registered) filled with an NF-e's e-mail.
void AbrirEmailNFe(const TEdicaoNFe::TEmailNFe& e, QWidget* pai);

class TfrmCadNFe : public QDialog, public ITelaCadNFe
{
    Q_OBJECT
public:
    TfrmCadNFe(TDados& dados, TDMEstoque& estoque, TProgramaNFe programa, QWidget* parent = nullptr);
    ~TfrmCadNFe() override;
    // Registers "TfrmCadNFe" for the program (the point of sale refuses imports and carriers).
    static void Registrar(TProgramaNFe programa);

    // The one opening routine: false (told) when the NF-e is not there.
    bool Abrir(const TAberturaNFe& abertura);
    // The checkout's NF-e of a sale: the row reopened, save and exit on, transmit off.
    void AbrirNotaDaVenda(int codigoNFe) override;
    TEdicaoNFe& Edicao() { return *m_nfe; }
    TEntradaItemNFe& Entrada() { return *m_entrada; }
    TTransmissaoNFe& Transmissao() { return *m_transmissao; }

    // --- Handlers -------------------------------------------------------------------------------
    void FormShow();
    void cxGravarClick();
    void cxTransmitirClick();
    void cxImprimirClick();
    void cxImportarClick();
    void cxEspelhoClick();
    void cxPessoasClick();
    void cxTranspClick();
    void btnConsCliForClick();
    void btnPesqTranspClick();
    void EdtProdutoPChange();
    void EdtProdutoPEnter();
    void edtPrecoPEnter();
    void edtDescontoExit();
    void edtPercDescontoExit();
    void ProdutoF5();
    void DBGridItensExcluir();
    // Double click on an item: the product form on its product (with the right to the register).
    void DBGridItensDblClick(int linha);
    // The print panel: "Normal" and "Resumido (Bobina)"; each hides the panel.
    void btnimpnormalClick();
    void btnimpsimplClick();
    // Help answers: "CONSUMIDOR FINAL", "INFORMAR BASE ICMS", "NFE " + the purpose.
    void BitBtn1Click();
    void BitBtn2Click();
    void btnGrupoClick();
    // The tax tab: "Salvar Alteraçoes" posts the item and goes back to the items page; "Sair"
    // goes back to the entry bar for a new item.
    void Button7Click();
    void Button8Click();
    // The carrier tab's button: the carrier list; the chosen carrier becomes the NF-e's.
    void btnTranspClick();
    // The e-mail of an authorised NF-e to its recipient (the e-mail window when registered).
    void EnviaEmailNFe();
    void AjustarColunaItemOrigem();
    // The window follows the rows (dsVendaDataChange).
    void dsVendaDataChange();
    // "Pagamento": the instalments, their receivables and boletos, and the card data.
    void PageControl2Change();
    void BtnGerarClick();
    void btnGerarBoletoClick();
    void miGerarBoletoClick();
    void miImprimirBoletoClick();
    void miExcluirParcelaClick();

    // --- Components -----------------------------------------------------------------------------
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtSerie = nullptr;
    QLineEdit* edtCodCliente = nullptr;
    QComboBox* cbCliente = nullptr;
    QPushButton* btnConsCliFor = nullptr;
    QLabel* lblUF = nullptr;
    QLabel* lblCNPJ = nullptr;
    QComboBox* cbFinalidade = nullptr;
    QDateEdit* dtEmissao = nullptr;
    QDateEdit* dtSaida = nullptr;
    QComboBox* cbMovimento = nullptr;
    QLineEdit* edtNPedido = nullptr;
    QComboBox* cbIndPag = nullptr;
    QComboBox* cbTpPag = nullptr;
    QLineEdit* edtCFOP = nullptr;
    QComboBox* cbCFOP = nullptr;
    QCheckBox* chkConsumidorFinal = nullptr;
    QLabel* lblSituacao = nullptr;
    QWidget* pnlCabecalho = nullptr;

    QLineEdit* EdtProdutoP = nullptr;
    QLineEdit* edtQtdP = nullptr;
    QLineEdit* edtPrecoP = nullptr;
    QLabel* lblTotalP = nullptr;
    QTableWidget* DBGridBuscaP = nullptr;

    QTabWidget* pcSuperior = nullptr;
    QTabWidget* pcInferior = nullptr;
    QLineEdit* edtSubtotal = nullptr;
    QLineEdit* edtDesconto = nullptr;
    QLineEdit* edtPercDesconto = nullptr;
    QLineEdit* edtFrete = nullptr;
    QLineEdit* edtSeguro = nullptr;
    QLineEdit* edtOutros = nullptr;
    QLineEdit* edtTotal = nullptr;
    QLineEdit* edtQVol = nullptr;
    QLineEdit* edtEspecie = nullptr;
    QLineEdit* edtMarca = nullptr;
    QPlainTextEdit* mmObsFisco = nullptr;
    QPlainTextEdit* mmObsContribuinte = nullptr;
    QLineEdit* edtCodTransp = nullptr;
    QLabel* lblTransp = nullptr;
    QPushButton* btnTransp = nullptr;
    QPushButton* btnPesqTransp = nullptr;
    QTableWidget* DBGridReferencia = nullptr;
    QLineEdit* edtChaveReferencia = nullptr;
    QLineEdit* edtMotivoContingencia = nullptr;
    QTableWidget* DBGridItens = nullptr;
    QLabel* lblTotalItens = nullptr;
    QWidget* TabSheet8 = nullptr; // "Impostos  / Outros"

    QPushButton* cxGravar = nullptr;
    QPushButton* cxTransmitir = nullptr;
    QPushButton* cxImprimir = nullptr;
    QPushButton* cxImportar = nullptr;
    QPushButton* cxEspelho = nullptr;
    QPushButton* cxPessoas = nullptr;
    QPushButton* cxTransp = nullptr;
    QPushButton* cxSair = nullptr;

    QFrame* pnlImpressao = nullptr; // "Impressão | NF-e"
    QPushButton* btnimpnormal = nullptr;
    QPushButton* btnimpsimpl = nullptr;
    QPushButton* BitBtn1 = nullptr; // help: consumer final
    QPushButton* BitBtn2 = nullptr; // help: ICMS base
    QPushButton* btnGrupo = nullptr; // help: purpose
    QPushButton* Button7 = nullptr; // "Salvar Alteraçoes"
    QPushButton* Button8 = nullptr; // "Sair"

    QWidget* tsPagamento = nullptr;
    QLineEdit* edtQtdParcelas = nullptr;
    QCheckBox* chkGerarCR = nullptr; // "Gerar Contas Receber "
    QPushButton* BtnGerar = nullptr;
    QPushButton* btnGerarBoleto = nullptr;
    QTableWidget* DBGridFatura = nullptr;
    QLabel* lblTotalParcelas = nullptr;
    QLabel* lblTotalNota = nullptr;
    class QMenu* PopupFatura = nullptr;
    class QAction* miGerarBoleto = nullptr;
    class QAction* miImprimirBoleto = nullptr;
    class QAction* miExcluirParcela = nullptr;
    QComboBox* cbTpIntegra = nullptr;
    QComboBox* cbCNPJCartao = nullptr;
    QComboBox* cbTpBandeira = nullptr;
    QLineEdit* edtNumeroAutorizacao = nullptr;
    QLineEdit* edtIdTermPag = nullptr;
    QLineEdit* edtCnpjPag = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void montar();
    QWidget* montarPagamento(QWidget* pai);
    void mostrarParcelas();
    int parcelaAtual() const;
    void carregarListas();
    void mostrarItens();
    void mostrarBusca();
    void mostrarPrecoDaBusca();
    void limparBarra();
    void definirMaster(const char* coluna, const QVariant& valor);
    void gravarItemDaGrade(int linha, int coluna);
    void somenteRetaguarda();
    bool rodar(const std::function<void()>& acao);
    void responder(const QString& pergunta);
    const TProdutoEntradaNFe* produtoAtual() const;
    bool abaItens() const;

    TDados& FDados;
    TDMEstoque& FEstoque;
    TProgramaNFe m_programa;
    std::unique_ptr<TEdicaoNFe> m_nfe;
    std::unique_ptr<TEntradaItemNFe> m_entrada;
    std::unique_ptr<TTransmissaoNFe> m_transmissao;
    QVector<QWidget*> m_editaveis; // header and upper-tab controls bound to master columns
    bool m_aberta = false;
    bool m_mostrando = false; // the window is filling its controls: no event goes back to the rows
    bool m_fechando = false;
    bool PesquisaProduto = true;
    bool m_precoConfirmado = false;
    bool m_precoRetornou = false;
};
