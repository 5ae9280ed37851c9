#pragma once
// "Lançar Ajuste de Estoque" (TDados::aTag 1, real) and "Lançar Ajuste de Estoque Fiscal" (2): the list
// of adjustments by period and search, and the entry page of a new one, over TAcertaEstoque.
#include "backoffice/estoque/AcertaEstoque.h"
#include "common/dados/DireitosTela.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TPesquisaListaUi;
struct TRelatorioListagem;

class TfrmAcerta : public QDialog
{
    Q_OBJECT
public:
    TfrmAcerta(TDados& dados, TDMEstoque& estoque, int tag, QWidget* parent = nullptr);
    ~TfrmAcerta() override;

    TAcertaEstoque& Acerta() { return m_acerta; }
    const TDireitosTela& Direitos() const { return m_direitos; }

    // Opened by another screen: starts on the entry page.
    bool cOutraTela = false;
    void bbNovoClick();
    // Selects the product into the adjustment being entered.
    void Localiza_prodC(int codigo);
    // Reopens the list of the chosen period without filter, on the adjustment.
    void localiza_acerto(int codigo);

    // Handlers
    void Localizar();
    void btnGravarClick();
    void btnCancelarClick();
    void btnImprimirClick();
    void btnAtualizarClick();
    void chkContadoClick();
    void ExcluirAjuste();
    TRelatorioListagem Relatorio();
    // The listing as a PDF in the "Relatorio" folder; its path (empty when nothing was written).
    QString GerarRelatorio();

    QStackedWidget* pcPrincipal = nullptr;
    QGroupBox* grpLocalizar = nullptr;
    QLineEdit* edtLocalizar = nullptr;
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnSair = nullptr;
    // Entry page
    QLineEdit* edtBarra = nullptr;
    QLineEdit* edtReferencia = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QLineEdit* edtCodigo = nullptr;
    QComboBox* cbTipo = nullptr;
    QLineEdit* edtEstoqueAtual = nullptr;
    QCheckBox* chkContado = nullptr;
    QLabel* lblQuantidade = nullptr;
    QLineEdit* edtQuantidade = nullptr;
    QTableWidget* gridGrade = nullptr;
    QLabel* lblTotalGrade = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void mostrarLista();
    void mostrarProduto(const std::optional<TProdutoAcerta>& p);
    void somarGrade();
    TEntradaAcerta entrada() const;

    TDados& FDados;
    TDMEstoque& m_estoque;
    TAcertaEstoque m_acerta;
    TDireitosTela m_direitos;
    TPesquisaListaUi* m_ui = nullptr;
    std::optional<TProdutoAcerta> m_produto;
    bool m_carregandoGrade = false;
};
