#pragma once
// "Repasse NCM por Grupo" over TRepasseNCM, a tab of the document area (Estoque > "Repasse NCm Por
// Grupo", rights MnRepasseNCM). The filters and "F5 | Pesquisar" above the product grid (a click on a
// row toggles its mark, the box above marks or unmarks every row), and the tabs "ICMS | Ajustes",
// "Pis|Cofins", "NCMs Invalidos" (the list searched on a worker thread while the grid stands
// detached, and its HTML report) and "IBS / CBS" (the current product's class). The main menu stays
// disabled while the screen is open.
#include "backoffice/fiscalfiles/taxtables/RepasseNCM.h"
#include "common/integracao/ConsultaPredicaoNCM.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <thread>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TEspera;

class TFrmRepasseNCM : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmRepasseNCM(TDados& dados, QWidget* parent = nullptr);
    ~TFrmRepasseNCM() override;
    // "TFrmRepasseNCM" in the screen registry.
    static void Registrar();

    tabelasfiscais::TRepasseNCM& Repasse() { return m_repasse; }
    // The prediction service's setting (default: CONFIG.URL_PREDICAO_NCM); tests give theirs.
    void DefinirConfigPredicao(const integracao::TConfigPredicaoNCM& cfg) { m_cfgPredicao = cfg; }
    // True while the invalid-NCM search runs (the grid stands detached).
    bool Ocupado() const { return m_ocupado; }

    // Handlers
    void btnPesquisarClick();
    void DBGrid1CellClick(int linha);
    void chkTodosClick(bool marcar);
    void edtCFOPNovoExit();
    void chkCFOPClick(bool marcado);
    void btnAjustarClick();
    void btnAjustarPisClick();
    void btnAutoNCMClick();
    void btnIAClick();
    void btnSelecionarInvalidosClick();
    void btnGerarRelatorioClick();
    void btnSairClick();
    void cbClasseChange(int indice);

    QComboBox* cbMarca = nullptr;
    QComboBox* cbGrupo = nullptr;
    QComboBox* cbEstoque = nullptr;
    QComboBox* cbStatus = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QLineEdit* edtNCM = nullptr;
    QLineEdit* edtCFOP = nullptr;
    QPushButton* btnPesquisar = nullptr;
    QCheckBox* chkTodos = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // "ICMS | Ajustes"
    QButtonGroup* rgTributacao = nullptr;
    QCheckBox* chkNCM = nullptr;
    QLineEdit* edtNCMNovo = nullptr;
    QCheckBox* chkCST = nullptr;
    QLineEdit* edtCST = nullptr;
    QCheckBox* chkCSON = nullptr;
    QLineEdit* edtCSOSN = nullptr;
    QCheckBox* chkCFOP = nullptr;
    QLineEdit* edtCFOPNovo = nullptr;
    QLineEdit* edtCest = nullptr;
    QPushButton* btnAjustar = nullptr;
    QPushButton* btnAutoNCM = nullptr;
    QPushButton* btnIA = nullptr;
    // "Pis|Cofins"
    QComboBox* cbOrigem = nullptr;
    QLineEdit* edtPis = nullptr;
    QLineEdit* edtCofins = nullptr;
    QCheckBox* chkCstEntrada = nullptr;
    QLineEdit* edtCstEntrada = nullptr;
    QCheckBox* chkCstSaida = nullptr;
    QLineEdit* edtCstSaida = nullptr;
    QPushButton* btnAjustarPis = nullptr;
    // "NCMs Invalidos"
    QLabel* lblTotal = nullptr;
    QPushButton* btnSelecionarInvalidos = nullptr;
    QPushButton* btnGerarRelatorio = nullptr;
    // "IBS / CBS"
    QComboBox* cbClasse = nullptr;
    QComboBox* cbNomeClasse = nullptr;
    QComboBox* cbDescClasse = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void preencherGrade();
    void mostrarClasse();
    void invalidosProntos(std::vector<tabelasfiscais::TProdutoRepasse> produtos, QString erro);
    void resultado(int n, const QString& erro);
    void atualizarCest();

    TDados& m_dados;
    tabelasfiscais::TRepasseNCM m_repasse;
    std::vector<tabelasfiscais::TClasseTrib> m_classes;
    std::optional<integracao::TConfigPredicaoNCM> m_cfgPredicao;
    std::thread m_tarefa;
    std::unique_ptr<TEspera> m_espera;
    bool m_ocupado = false;
    bool m_mostrada = false;
    bool m_preenchendo = false;
};
