#pragma once
// The windows around the product's satellite rows: "Gera Grade Automatico" (Tfrmgradeauto, over
// TGradeAutomatica), "Cadastro de Embalagem" (TfrmEmbalagem, over TCadastroEmbalagem) with its
// layout list "Layouts de Etiqueta" and the layout field editor, and the variant and kit tabs
// the product form gets (TAbasSatelites, over TGradeProduto and TComposicaoProduto).
#include "backoffice/produtos/Embalagens.h"
#include "backoffice/produtos/GradeAutomatica.h"
#include "backoffice/produtos/SatelitesProduto.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class TFrmCadProduto;

class Tfrmgradeauto : public QDialog
{
    Q_OBJECT
public:
    Tfrmgradeauto(TDados& dados, TDMEstoque& estoque, TEditorRegistro& produto, QWidget* parent = nullptr);
    TGradeAutomatica::TParametros Parametros() const;
    void btnGerarClick();

    QLabel* lblProduto = nullptr;
    QSpinBox* edtTamanhoInicial = nullptr;
    QSpinBox* edtTamanhoFinal = nullptr;
    QSpinBox* edtSaldoPadrao = nullptr;
    QComboBox* cbNumeracaoDupla = nullptr;
    QLineEdit* edtCor = nullptr;
    QComboBox* cbTipoGrade = nullptr;
    QComboBox* cbTipoTamanho = nullptr;
    QLineEdit* edtTamanhosRoupa = nullptr;
    QPushButton* btnGerar = nullptr;
    QPushButton* btnSair = nullptr;

private:
    TGradeAutomatica m_grade;
};

class TfrmEmbalagem : public QDialog
{
    Q_OBJECT
public:
    TfrmEmbalagem(TDados& dados, QWidget* parent = nullptr);
    // Registers "TfrmEmbalagem" (properties "produto" and "empresa" preselect).
    static void Registrar();
    int FProdutoInicial = 0;
    int FEmpresaInicial = 0;

    void btnNovoClick();
    void btnEditarClick();
    void btnSalvarClick();
    void btnGerarClick();
    void btnAtivarClick(bool ativo);
    void btnImprimirClick();
    void Listar();
    int CodigoSelecionado() const;
    TCadastroEmbalagem& Cadastro() { return m_cad; }

    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtEmbalagem = nullptr;
    QLineEdit* edtUnidade = nullptr;
    QLineEdit* edtAuxiliar = nullptr;
    QLineEdit* edtQuantidade = nullptr;
    QLineEdit* edtPreco = nullptr;
    QComboBox* cbProduto = nullptr;
    QComboBox* cbEmpresa = nullptr;
    QCheckBox* chkEanTributavel = nullptr;
    QTableWidget* gridEmbalagens = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnEditar = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnGerar = nullptr;
    QPushButton* btnAtivar = nullptr;
    QPushButton* btnDesativar = nullptr;
    QPushButton* btnImprimir = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostrar(const TFormEmbalagem& f);
    TFormEmbalagem ler() const;
    TDados& FDados;
    TCadastroEmbalagem m_cad;
    bool m_carregado = false;
};

// "Layouts de Etiqueta": the layouts of the folder, a preview of the chosen one with the package's
// data, and "Imprimir", "Editar", "Novo Layout", "Excluir", "Cancelar".
class TfrmLayoutsEtiqueta : public QDialog
{
    Q_OBJECT
public:
    TfrmLayoutsEtiqueta(const QString& pasta, const TEtiquetaEmbalagem& etiqueta, QWidget* parent = nullptr);
    void Listar();
    QString Selecionado() const;
    void btnImprimirClick();
    void btnEditarClick();
    void btnNovoClick();
    void btnExcluirClick();

    QListWidget* lstLayouts = nullptr;
    QLabel* imgPrevia = nullptr;

private:
    void previa();
    TLayoutsEmbalagem m_layouts;
    TEtiquetaEmbalagem m_etiqueta;
};

// "Editar": the elements of one layout in a grid (kind, X, Y, width, height, font, bold, text).
class TfrmEditorLayout : public QDialog
{
    Q_OBJECT
public:
    TfrmEditorLayout(const TLayoutEtiqueta& layout, QWidget* parent = nullptr);
    TLayoutEtiqueta Layout() const;
    QTableWidget* gridCampos = nullptr;
    QLineEdit* edtLargura = nullptr;
    QLineEdit* edtAltura = nullptr;

private:
    void adicionar(const TElementoLayout& e);
    TLayoutEtiqueta m_original;
};

// The satellite tabs of the product form: variants and kit ("Grade", "Composição") and batches
// ("Lote / Validade") on "Estoque & Variações", the price-table values on "Tab. Preço", the
// products of the same reference on "Complementar"; the form's "Etiquetas" and "Usar foto na
// Referência", and the variant tab's "Gerar Automatico" and "Etiquetas". The variant, kit and batch
// tabs follow their boxes while the row is edited (AjustarAbasEstoque).
class TAbasSatelites : public QObject
{
    Q_OBJECT
public:
    // Installs itself as the form's satellite hook (TFrmCadProduto::AoMostrarEstoque).
    static void Instalar();
    TAbasSatelites(TFrmCadProduto& form, TDMEstoque& estoque);
    void Recarregar();
    // Shows the kit, variant and batch tabs whose box is ticked; `clicada` (a column just
    // changed: "COMPOSICAO", "GRADE", "CONTROLA_LOTE") ticked selects its tab.
    void AjustarAbasEstoque(const QString& clicada = {});
    void btnGradeAutoClick();
    void btnEtiquetasClick();
    void btnEtiquetasGradeClick();
    void btnFotoReferenciaClick();
    void GravarGrade(int linha);
    void ExcluirGrade(int linha);
    void GravarComposicao(int componente, double quantidade);
    void ExcluirComposicao(int linha);
    // The component chosen in the look-up (a code typed is taken as such); 0 when none.
    int ComponenteEscolhido() const;
    void GravarLote(int linha);
    void ExcluirLote(int linha);
    void RecarregarLotes();
    // "Tab. Preço"
    void btnNovoTabClick();
    void btnEditarTabClick();
    void btnGravarTabClick();
    void btnDeleteTabClick();
    void btnCancelarTabClick();
    void RecarregarTabPreco();

    QWidget* tsGrade = nullptr;
    QWidget* tsComposicao = nullptr;
    QWidget* tsLote = nullptr;
    QTableWidget* gridGrade = nullptr;
    QLabel* lblTotalGrade = nullptr;
    QTableWidget* gridComposicao = nullptr;
    QComboBox* cbComponente = nullptr;
    QLineEdit* edtQtdComponente = nullptr;
    QLabel* lblTotalCusto = nullptr;
    QTableWidget* gridLote = nullptr;
    QTableWidget* gridTabPreco = nullptr;
    QComboBox* cbTabelaPreco = nullptr;
    QLineEdit* edtValorTab = nullptr;
    QLineEdit* edtFatorTab = nullptr;
    QPushButton* btnNovoTab = nullptr;
    QPushButton* btnEditarTab = nullptr;
    QPushButton* btnGravarTab = nullptr;
    QPushButton* btnDeleteTab = nullptr;
    QPushButton* btnCancelarTab = nullptr;
    QTableWidget* gridReferencia = nullptr;

private:
    void recarregarGrade();
    void recarregarComposicao();
    void recarregarReferencia();
    void botoesTabPreco();
    int produto() const;
    TFrmCadProduto& m_form;
    TDMEstoque& m_estoque;
    bool m_carregando = false;
    bool m_lotesDisponiveis = true;
    std::unique_ptr<TTabelaPrecoProduto> m_tabPreco;
    int m_produtoTabPreco = -1;
};
