#pragma once
#include <functional>

class QPainter;
class QPaintDevice;
// "Formas de Pagamentos": the list page (search, new, alter, print) and the edit page of one
// payment method, over TCadastroFPG.
#include "backoffice/pagamento/CadastroFPG.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPagedPaintDevice;
class QPrintPreviewDialog;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QTableWidget;

class TfrmFPG : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFPG(TDados& dados, QWidget* parent = nullptr);
    ~TfrmFPG() override;
    // Registers the screen for the back office's menu entry "MnFormadePagamento".
    static void Registrar();

    void Pesquisar();
    void btnNovoClick();
    void btnAlterarClick();
    void btnGravarClick();
    void btnSairClick();
    void btnImprimirClick();
    // Draws the listing of the methods listed now ("LISTAGEM DE FORMA DE PAGAMENTO") on a paged
    // device (the preview's printer or a PDF); the number of pages, 0 when the list is empty.
    int DesenharListagem(QPagedPaintDevice& dispositivo);
    // The same drawing with a painter already on `dispositivo` (its resolution sets the scale);
    // `novaPagina` starts each page after the first.
    int DesenharListagem(QPainter& p, const QPaintDevice& dispositivo, const std::function<void()>& novaPagina);
    // The same drawing to a PDF file; false when the list is empty.
    bool GerarListagem(const QString& arquivo);
    // The print preview over DesenharListagem (not shown); "F4 | Imprimir" shows it through
    // ServicoJanelas.
    std::unique_ptr<QPrintPreviewDialog> CriarVisualizacao();
    TCadastroFPG& Cadastro() { return m_cad; }
    // The people loaded at the opening, " <todos os clientes>" first (no control shows them).
    const std::vector<TOpcaoFPG>& Pessoas() const { return m_pessoas; }

    QStackedWidget* pcPrincipal = nullptr;
    QLineEdit* edtPesquisa = nullptr;
    QCheckBox* chkPorCodigo = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QComboBox* cbTipo = nullptr;
    QLineEdit* edtAtalho = nullptr;
    QComboBox* cbGeracr = nullptr;
    QComboBox* cbConta = nullptr;
    QLineEdit* edtTaxa = nullptr;
    QLineEdit* edtDias = nullptr; // "Prazo Cartão" (DIAS; saved as the interval)
    QLineEdit* edtParcelas = nullptr;
    QLineEdit* edtIntervalo = nullptr;
    // The actions group: where the method appears.
    QGroupBox* gbAcoes = nullptr;
    QCheckBox* chkUsaVenda = nullptr;   // "Aparece na Venda" (USAVD)
    QCheckBox* chkUsaReceber = nullptr; // "Aparece no Contas à Receber" (USACR)
    // The TEF group, shown for the card-type letters only.
    QGroupBox* gbTef = nullptr;
    QComboBox* cbProvedor = nullptr;
    QComboBox* cbFinanciamento = nullptr;
    QCheckBox* chkVinculacao = nullptr; // EXIGE_CAPTURA_CART
    QCheckBox* TSAtivo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnSair = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MostrarLinha();
    void AjustarFinanciamento();
    // The fields beyond the name, the binding flag and the switch, editable only on an active method.
    void HabilitarCampos();

    TDados& FDados;
    TCadastroFPG m_cad;
    std::vector<TLinhaFPG> m_lista;
    std::vector<TOpcaoFPG> m_pessoas;
    std::unique_ptr<QPrinter> m_impressora; // the preview's printer, kept for the next preview
};
