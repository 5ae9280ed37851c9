#pragma once
// "Cadastro de Produtos": the window of one product over TCadastroProduto. A general area always
// visible, a side menu that selects a group of tabs (the tab captions are hidden), the bottom bar
// and the one-line fiscal status under it. The window shows the row and forwards its events; the
// rules are the controller's.
//
// Callers create it, open the product (Abrir: a code, or 0 for a new one; a screen opened through
// the registry gets the code in the property "produto") and show it modally. The property (or
// member) Tag 1 puts the focus on "R$ Compra" when shown. The satellite tabs of the variants, kit,
// batches and price tables are hooks (AoMostrarEstoque) filled by the screens that own them.
#include "backoffice/produtos/CadastroProduto.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QMenu;
class TConsultasWebProduto;
class TDMEstoque;
class TTrabalhoGTIN;
class TTrabalhoNCM;
class TfrmStatus;
class Tfrmavisa_cx;
namespace produtosweb {
class TDTImagem;
}

class TFrmCadProduto : public QDialog
{
    Q_OBJECT
public:
    TFrmCadProduto(TDados& dados, TDMEstoque* estoque = nullptr, QWidget* parent = nullptr);
    ~TFrmCadProduto() override;
    // Registers the window under "TfrmCadProduto" and "TFrmCadProduto".
    static void Registrar();

    // Opens a product (codigo <= 0: a new one); false when not found.
    bool Abrir(int codigo);
    // A new product filled in beforehand (columns of PRODUTO; the code stays the form's), with its
    // stock fields read-only: the product of a purchase line, for the operator to complete and
    // save. A screen opened through the registry gets the columns in the property "novo".
    void PreencherNovo(const QVariantMap& colunas);
    TCadastroProduto& Cadastro() { return *FCadastro; }
    TDMEstoque& Estoque() { return *FEstoque; }
    int Tag = 0;

    // Handlers
    void btnSalvarClick();
    void btnSairClick();
    void btnReplicarTributacaoClick();
    void btnGerarAutoClick();
    void btnCadFornecedorClick();
    void btnLimpaPromocaoClick();
    void btnValidadeIndefinidaClick();
    void btnNatRecClick();
    // The button (or F2) of a registry's look-up: "TfrmGrupo", "TfrmMarca", "TfrmUnidade",
    // "TfrmPrincipio"; the row being edited takes the registry's current row.
    void btnRegistroClick(const QString& classe);
    void BotaoMenuClick(int grupo);
    void AtualizarStatusFiscal();
    // Shows the row in every field again.
    void Mostrar();

    // Web look-ups and the picture. Each runs on a worker; its result reaches the form only while
    // the form lives, and a second request while one of its kind runs is refused quietly.
    // The search button beside the barcode: the barcode database (description, NCM, CEST, weight,
    // price, picture).
    void btnConsultaGTINClick();
    // The search button beside the NCM: description, barcode, box barcode until one gives a code.
    void verifica_ncm();
    // One NCM suggestion for a text (automatic: the notice window "AGUARDE..."); empty texts are
    // skipped.
    void ObterNCMProduto(const QString& texto);
    // Clicking the picture while the row is edited: a picture file.
    void imgFotoClick();
    void btnLimparImagemClick();
    void btnGoogleImagensClick();
    // "Pesquisar Imagem na Web" of the picture menu: the picture finder with its selector.
    void PesquisarImagemClick();
    // Draws the row's picture (or the placeholder).
    void MostrarFoto();
    bool ConsultaGTINEmCurso() const { return m_gtin != nullptr; }
    bool ConsultaNCMEmCurso() const { return m_ncm != nullptr; }
    bool PesquisaImagemEmCurso() const { return m_dtimagem != nullptr; }
    TConsultasWebProduto& ConsultasWeb() { return *FWeb; }

    // What the satellite tabs add (variants, kit, batches, price tables): called with the form
    // once shown.
    static inline std::function<void(TFrmCadProduto&)> AoMostrarEstoque;

signals:
    // A field of the row was changed by the user (a box ticked, a text left): the satellite tabs
    // follow "Composição", "Serviço", "Usa grade" and "Controla lote/validade".
    void CampoAlterado(const QString& coluna);

public:
    // Components (the names the other screens and the tests use)
    QLabel* lblCodigo = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QComboBox* cbTipo = nullptr;
    QLineEdit* edtCodBarra = nullptr;
    QLineEdit* edtCodBarraAtacado = nullptr;
    QLineEdit* edtReferencia = nullptr;
    QLineEdit* edtMedidas = nullptr;
    QLineEdit* edtCor = nullptr;
    QComboBox* cbMarca = nullptr;
    QComboBox* cbGrupo = nullptr;
    QComboBox* cbUnidade = nullptr;
    QComboBox* cbFornecedor = nullptr;
    QPushButton* btnCadFornecedor = nullptr;
    QPushButton* btnCadMarca = nullptr;
    QPushButton* btnCadGrupo = nullptr;
    QPushButton* btnCadUnidade = nullptr;
    QPushButton* btnCadPrincipio = nullptr;
    QComboBox* cbOrdemTouch = nullptr;
    QLineEdit* edtPrCusto = nullptr;   // "R$ Compra"
    QLineEdit* edtPercCusto = nullptr; // "% Custos"
    QLineEdit* edtPrCusto2 = nullptr;  // "R$ Custo"
    QLineEdit* edtMargem = nullptr;    // "% Lucro"
    QLineEdit* edtPrVenda = nullptr;   // "R$ Venda"
    QLineEdit* edtPrecoAtacado = nullptr;
    QLineEdit* edtQtdAtacado = nullptr;
    QLineEdit* edtEstoqueInicial = nullptr;
    QLineEdit* edtQtdAtual = nullptr;
    QLineEdit* edtQtdMin = nullptr;
    QLineEdit* edtComissao = nullptr;
    QLineEdit* edtPesoL = nullptr;
    QLineEdit* edtPesoB = nullptr;
    QCheckBox* chkEfiscal = nullptr;
    QCheckBox* chkServico = nullptr;
    QCheckBox* chkCombustivel = nullptr;
    QCheckBox* chkGrade = nullptr;
    QCheckBox* chkComposicao = nullptr;
    QCheckBox* chkFabricado = nullptr;
    QCheckBox* chkControlaLote = nullptr;
    QCheckBox* chkUsaTabPreco = nullptr;
    QCheckBox* chkRemedio = nullptr;
    QCheckBox* chkMedicamento = nullptr;
    QCheckBox* chkAdicional = nullptr;
    QCheckBox* chkProdutoPesado = nullptr;
    QCheckBox* chkUsaImei = nullptr;
    QComboBox* cbPrincipioAtivo = nullptr;
    QLineEdit* edtNCM = nullptr;
    QLabel* lblDescricaoNCM = nullptr;
    QLineEdit* edtCEST = nullptr;
    QLineEdit* edtCFOP = nullptr;
    QLineEdit* edtCFOPExterno = nullptr;
    QLineEdit* edtCSTICMS = nullptr;
    QComboBox* cbCSOSN = nullptr;
    QComboBox* cbCSTE = nullptr;
    QComboBox* cbCSTS = nullptr;
    QComboBox* cbCSTIPI = nullptr;
    QComboBox* cbCClassTrib = nullptr;
    QLabel* lblServico = nullptr;
    QLabel* lblServicoDica = nullptr;
    QLineEdit* edtPrefixoBalanca = nullptr;
    QPushButton* btnGerarAuto = nullptr;
    QLineEdit* edtANP = nullptr;
    QLineEdit* edtPBIO = nullptr;
    QTableWidget* gridUltimosPrecos = nullptr;
    QTabWidget* pgPrincipal = nullptr;
    QTabWidget* pgTributacao = nullptr;
    QTabWidget* pgEstoque = nullptr;
    QTabWidget* pgComercial = nullptr;
    QTabWidget* pgSetorial = nullptr;
    QTabWidget* pgComplementar = nullptr;
    QWidget* tsCombustivel = nullptr;
    QWidget* tsTabPreco = nullptr;
    QList<QPushButton*> botoesMenu; // "Complementar", "Tributação", "Estoque", "Comercial", "Setorial"
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnSair = nullptr;
    QPushButton* btnMovimentacao = nullptr;
    QPushButton* btnFotoReferencia = nullptr;
    QPushButton* btnEtiquetas = nullptr;
    QPushButton* btnEmbalagem = nullptr;
    QPushButton* btnReplicarTributacao = nullptr;
    QLabel* pnlStatusFiscal = nullptr;
    QTimer* tmStatusFiscal = nullptr;
    QPushButton* btnConsultaGTIN = nullptr;
    QPushButton* btnVerificaNCM = nullptr;
    QLabel* imgFoto = nullptr;
    QPushButton* btnLimparImagem = nullptr;
    QPushButton* btnGoogleImagens = nullptr;
    QMenu* pmFoto = nullptr;
    QPlainTextEdit* memoLog = nullptr; // hidden
    QWidget* frmStatusX = nullptr;     // "Aguarde" / "Pesquisando imagem do produto"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;
    void done(int r) override;

private:
    enum class TTipoCampo { Texto, Maiusculo, Decimal, Inteiro, Data, Marca, Lista };
    struct TCampo
    {
        QWidget* campo;
        QString coluna;
        TTipoCampo tipo;
        int casas = 2;
        QString marcado = QStringLiteral("S"), desmarcado = QStringLiteral("N");
    };
    QLineEdit* texto(QWidget* pai, const char* nome, const QString& coluna, TTipoCampo tipo = TTipoCampo::Texto,
                     int casas = 2);
    QCheckBox* marca(QWidget* pai, const char* nome, const QString& caption, const QString& coluna);
    QComboBox* lista(QWidget* pai, const char* nome, const QString& coluna);
    void encherListas();
    void escrever(const TCampo& c);
    void mostrarCampo(const TCampo& c);
    void reagir(const QString& coluna);
    void ajustarAbas();
    void mostrarUltimosPrecos();
    // Shows a registered screen modally; its property "codigo" when it closes.
    QVariant abrirTelaRegistrada(const QString& classe, const QString& titulo);
    void pararConsultas();
    void rodarNCM(const QStringList& textos, const std::function<void()>& mostrarEspera);
    void logWeb(const QString& linha);
    void mensagemCentralizada(const QString& texto);
    void usarImagemEncontrada();

    TDados& FDados;
    std::unique_ptr<TDMEstoque> m_estoqueProprio;
    TDMEstoque* FEstoque = nullptr;
    std::unique_ptr<TCadastroProduto> FCadastro;
    QList<TCampo> m_campos;
    bool FAtualizandoStatus = false;
    bool m_mostrando = false;
    bool m_aberto = false;
    std::unique_ptr<TConsultasWebProduto> FWeb;
    std::shared_ptr<TTrabalhoGTIN> m_gtin;
    std::shared_ptr<TTrabalhoNCM> m_ncm;
    std::shared_ptr<produtosweb::TDTImagem> m_dtimagem;
    QPointer<Tfrmavisa_cx> m_avisoNCM; // deletes itself when closed
    QPointer<TfrmStatus> m_statusNCM;
};
