#pragma once
// "Contas à Receber": the receivables browser, a tab of the back office (menu entry MnContasReceber)
// and, at the point of sale, a modal window (TDados::vLancamentoCaixa) where only settlement, batch
// and the reversal of this shift's receipts are offered: new, edit and delete are refused at their
// keys, not only hidden. Thin over TConsultaReceber and the receivables' dialogs.
#include "backoffice/finance/receber/ConsultaReceber.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;
class TDados;

class TfrmConsReceber : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmConsReceber(TDados& dados, QWidget* parent = nullptr);
    ~TfrmConsReceber() override;

    // Starts the filter of the values shown now on a worker; the list, its totals and the
    // receipts of the current row are filled when it comes back (the newest filter only).
    // `esperaMs`: the pause a typed search waits before it runs (overtaken by the next letter, it
    // never runs).
    void Filtrar(int esperaMs = 0);
    static constexpr int kPausaDigitacao = 150;
    // Lets a filter still running come back (events processed) for up to `ms`; false when it has not.
    bool AguardarFiltro(int ms = 10000);
    bool Filtrando() const { return m_consulta.FiltrosPendentes() > 0; }
    void TituloClick(int coluna);
    void btnNovoClick();      // F2
    void btnAlterarClick();   // F3, double click
    void Excluir();           // Delete
    void btnAtualizarClick(); // F5: the same row stays current
    void btnBaixarClick();    // F8
    void btnLoteClick();      // F9
    void btnEstornarClick();  // F11
    void GradeClick(int linha);
    void TodosClick(bool marcado);
    void ClienteMudou();
    void StatusMudou(int aba);
    void TipoMudou(int aba);
    void MostrarProdutos(); // "Produtos da Venda" of the current row
    // The documents and the collection.
    void btnImpClick();    // F4: "RelReceber" of the list, previewed (back office only)
    void btnCarneClick();  // F6 (tab "À Receber"): the panel "Impressão | Carnê" on an open row
    void btnBoletoClick(); // F7 (tab "À Receber"): boletos of the customer's ticked receivables
    void btnWhatsClick();  // F10 (tab "Atrasadas"): the WhatsApp reminders
    void EnviarCobranca();
    void btnCarneVisualizarClick(bool bobina); // "Visualizar" / "Bobina" of the booklet panel
    void btnImprimirProdutosClick();           // "Imprimir" of the items page: its panel
    void btnPedidoClick(bool bobina);          // "Visualizar" / "Bobina" of the sale panel
    // The list report as previewed by F4.
    std::unique_ptr<class TRelatorioPintado> Relatorio() const;

    int CodigoAtual() const;
    const TListaReceber& Lista() const { return m_lista; }
    const TFiltroReceber& Filtro() const { return m_filtro; }
    bool PontoDeVenda() const { return m_pdv; }

    QComboBox* cbCliente = nullptr;
    QLabel* lblLocalizar = nullptr;
    QLineEdit* edtPesquisa = nullptr;
    QLineEdit* edtDataIni = nullptr;
    QLineEdit* edtDataFim = nullptr;
    QCheckBox* chkPeriodo = nullptr;
    QPushButton* btnFiltrarPeriodo = nullptr;
    QTabWidget* pcPaginas = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QCheckBox* chkTodos = nullptr;
    QTabBar* tbStatus = nullptr;
    QTabBar* tbTipo = nullptr;
    QLabel* lblTotalReceber = nullptr;
    QLabel* lblTotalRecebido = nullptr;
    QPushButton* btnBaixar = nullptr;
    QPushButton* btnLote = nullptr;
    QPushButton* btnCobranca = nullptr;
    QTableWidget* gridRecebimentos = nullptr;
    QLabel* lblDesdobramento = nullptr;
    QPushButton* btnEstornar = nullptr;
    QWidget* pgProdutos = nullptr;
    QTableWidget* gridProdutos = nullptr;
    QPushButton* btnImprimirProdutos = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnBoleto = nullptr;
    QPushButton* btnCarne = nullptr;
    QPushButton* btnFechar = nullptr;
    QGroupBox* pnlCarne = nullptr;  // "Impressão | Carnê": Visualizar, Bobina, Sair
    QGroupBox* pnlPedido = nullptr; // "Impressão | Pedido de Venda"
    QCheckBox* chkEndereco = nullptr; // "Imprime Endereço do Cliente"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Entregar(TListaReceber lista, const QString& erro);
    void Preencher(int codigoAtual);
    void AtualizarPainel();
    void MostrarRecebimentos();
    void LayoutDaAba();
    void LerFiltro();
    void Focar();
    // The list has a current row that is not settled (else the message).
    bool contaAtualEmAberto();
    TDados& FDados;
    TConsultaReceber m_consulta;
    TFiltroReceber m_filtro;
    TListaReceber m_lista;
    std::vector<int> m_recebimentos;
    bool m_pdv = false;
    bool m_incluir = false;
    bool m_alterar = false;
    bool m_excluir = false;
    bool m_preenchendo = false;
    int m_manter = 0; // the row the refresh makes current again once the list is back
};

// Registers "TfrmConsReceber" (the browser) and "TfrmCadReceber"; both programs call it.
void RegistrarConsultaReceber();
