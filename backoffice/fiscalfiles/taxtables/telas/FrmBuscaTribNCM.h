#pragma once
// "Tributação Por NCM - Descontinuado" (TfrmBuscaTribNCM) over TBuscaRegraNCM, a tab of the back
// office's document area from the Fiscal menu (MnTribNCM): the filters NCM, origin, destination,
// CFOP and "Venda Tarnelo" with "&Pesquisar", the tabs "Tributações" (the rules) and "Produtos Com
// NCM" (the products of the selected rule's NCM), and the bar "F3 | Alterar", "F2 | Novo",
// "F4 | Imprimir", "F5 | Atualizar". F2 and F3 open the rule editor (by the INCLUIR and EDITAR
// rights); F4 prints the report of the selected tab (in the NCM and CFOP filters it opens their
// lookups; in origin and destination it does nothing); F5 only reloads the list without filters.
#include "backoffice/fiscalfiles/taxtables/BuscaRegraNCM.h"
#include "common/dados/DireitosTela.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
struct TRelatorioListagem;

class TfrmBuscaTribNCM : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmBuscaTribNCM(TDados& dados, QWidget* parent = nullptr);
    ~TfrmBuscaTribNCM() override;
    // "TfrmBuscaTribNCM" in the screen registry.
    static void Registrar();

    tabelas::TBuscaRegraNCM& Busca() { return m_busca; }
    const TDireitosTela& Direitos() const { return m_direitos; }
    const std::vector<tabelas::TLinhaRegra>& Regras() const { return m_regras; }

    void btnPesquisarClick();
    void btnAtualizarClick();
    void btnNovoClick();
    void btnAlterarClick();
    void btnImprimirClick();
    void edtOrigemEnter();
    void edtCFOPExit();
    void btnNCMClick();
    void btnCFOPClick();

    // The two reports as drawn (empty rows: nothing to print).
    TRelatorioListagem RelTribNCM();
    TRelatorioListagem RelTribNCMProdutos();
    // Writes the report of the selected tab into a PDF; false with "Informações não encontradas!"
    // shown when it has no row.
    bool GerarPdf(const QString& arquivo);

    QString cfopEouS, cfopEstInt;

    QLineEdit *edtNCM = nullptr, *edtOrigem = nullptr, *edtDestino = nullptr, *edtCFOP = nullptr;
    QToolButton *btnNCM = nullptr, *btnOrigem = nullptr, *btnDestino = nullptr, *btnCFOP = nullptr;
    QCheckBox* chkVendaTarnelo = nullptr;
    QPushButton* btnPesquisar = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* DBGridProdutos = nullptr;
    QPushButton *btnAlterar = nullptr, *btnNovo = nullptr, *btnImprimir = nullptr, *btnAtualizar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    tabelas::TFiltroRegras filtro() const;
    void listar(const tabelas::TFiltroRegras& f);
    void produtos();
    void abrirEditor(bool alterar);
    bool relatorioComLinhas(TRelatorioListagem& r);

    TDados& m_dados;
    tabelas::TBuscaRegraNCM m_busca;
    TDireitosTela m_direitos;
    std::vector<tabelas::TLinhaRegra> m_regras;
    std::unique_ptr<QPrinter> m_impressora;
    bool m_mostrada = false;
    int m_colunaAnterior = -1;
};
