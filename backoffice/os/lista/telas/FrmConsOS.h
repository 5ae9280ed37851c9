#pragma once
// "Ordem de Serviço": the current company's service orders of a period as a tab of the main
// window, narrowed by a status tab (or a counter) and by a search whose meaning follows the
// chosen column, shown as a grid with status badges or as a board by status; F2 new, F3 alter
// (reopening a concluded order), F4 cancel or reject a quote, F6 view, "Excluir O.S", F7 print,
// F9 bill, F5 refresh, F8 board/list, and "Enviar WhatsApp ao cliente..." on the grid. The
// buttons follow the user's rights and a hidden button's key does nothing.
#include "backoffice/os/lista/ListaOS.h"
#include "common/db/PesquisaSegundoPlano.h"

#include <QWidget>
#include <functional>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableWidget;
class TDados;
class TKanbanOS;

namespace oslista {
// TfrmConsOS (tab of MnServicos) and TfrmAgendaOS (MnAgendaOS) in the screen registry.
void RegistrarTelas();
} // namespace oslista

class TfrmConsOS : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmConsOS(TDados& dados, QWidget* parent = nullptr);
    ~TfrmConsOS() override;

    void FormShow();
    void DBGrid1TitleClick(int coluna);
    // Reloads the list: the search runs on a pooled task with a connection of its own and only
    // the newest search reaches the grid (typing never waits for the database).
    void Recarregar();
    // Waits, the window's events running, until the newest search has reached the grid (tests,
    // actions that need the rows); false when `ms` passed first.
    bool AguardarPesquisa(int ms = 10000);
    bool PesquisaPendente() const { return m_pendente; }
    // The search on the window's own connection instead (tests of the window's steps).
    static inline bool PesquisaEmTarefa = true;
    void cxNovoClick();
    void cxAlterarClick();
    void cxCancelarClick();
    void cxVisualizarClick();
    void cxExcluirClick();
    void cxFaturarOSClick();
    void cxImprimirClick();
    void cxAtualizarClick();
    void cxKanbanClick();
    void miWhatsClick();
    void KanbanItemDragEnd(int aOS, const QString& aLetra);
    // The tab of a counter (1 "A" ... 5 "O") selected, the list reloaded.
    void SelecionarAba(int aba);

    int OSAtual() const;
    bool Localizar(int aOS);
    const QVector<TLinhaListaOS>& Linhas() const { return m_linhas; }
    const TContadoresOS& Contadores() const { return m_contadores; }
    TKanbanOS* Kanban() const { return FKanban; }
    const QString& Aviso() const { return m_aviso; }

    int idx = 0;
    QString vOrdem = QStringLiteral(" ASC");

    QLabel* lblTitulo = nullptr;
    QDateEdit* dtIni = nullptr;
    QDateEdit* dtFim = nullptr;
    QPushButton* btnFiltrar = nullptr;
    QLabel* lblPesquisa = nullptr;
    QLineEdit* edtPesquisa = nullptr;
    QTabBar* tabStatus = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLabel* lblRodape = nullptr;
    QLabel* lblCntOrcamentos = nullptr;
    QLabel* lblCntAbertas = nullptr;
    QLabel* lblCntConcluidas = nullptr;
    QLabel* lblCntFaturadas = nullptr;
    QLabel* lblCntCanceladas = nullptr;
    QFrame* pnlOrcamentos = nullptr;
    QPushButton* cxNovo = nullptr;
    QPushButton* cxAlterar = nullptr;
    QPushButton* cxCancelar = nullptr;
    QPushButton* cxVisualizar = nullptr;
    QPushButton* cxExcluir = nullptr;
    QPushButton* cxFaturarOS = nullptr;
    QPushButton* cxImprimir = nullptr;
    QPushButton* cxAtualizar = nullptr;
    QPushButton* cxKanban = nullptr;
    QPushButton* cxButton1 = nullptr;
    QPushButton* btnConfigOS = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AjustarColunas();
    void MontarKanban();
    void Preencher();
    void Aplicar(const TResultadoListaOS& r, int geracao);
    // The editor of the order (0: a new one), modal; answers false when it is not available.
    bool AbrirEditor(int aOS, bool somenteLeitura);
    QString LetraAtual() const;
    // The supervisor's authorisation unless the user is one.
    bool Supervisor();
    // Runs `passo` with `botao` disabled, enabled again in every outcome.
    void ComBotao(QPushButton* botao, const std::function<void()>& passo);

    TDados& m_dados;
    TListaOS m_lista;
    QVector<TLinhaListaOS> m_linhas;
    TContadoresOS m_contadores;
    QString m_aviso;
    QStackedWidget* m_pilha = nullptr;
    TKanbanOS* FKanban = nullptr;
    bool m_mostrado = false;
    bool m_carregando = false;
    bool m_pendente = false;
    int m_geracao = 0;
    TPesquisaSegundoPlano m_pesquisa;
    int m_localizar = 0; // the order to make current when the newest search arrives
};
