/*
 * Builds the window of purchase returns, reads the filters from its widgets and hands the work to
 * m_lista, while m_tela shows the rows. Filtrar is the centre: the tabs, the period button, the
 * search and the actions that may change a return lead to it, and it reloads m_lista and then the
 * grid in the same order. Actions on an existing return take its code from Atual, which relies on
 * that shared order, and stop when it is 0. New, altered and viewed returns go through
 * AbrirEntrada, while printing fills a report from a header set and an items set.
 */
#include "backoffice/compras/telas/FrmDevolucaoCompra.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/compras/telas/FrmCadDevolucaoCompra.h"
#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/PesquisaListaUi.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/ServicoAcesso.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QString::fromUtf8("Devolução de Compra");

// Gives an invalid QDate for empty, incomplete or impossible text, such as 31/02/2024, so callers
// test isValid() before using it.
QDate lerData(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// One function shared by the whole program, handed out by reference so that it can be replaced. It
// starts empty, and btnImpClick then shows the report itself.
TfrmDevolucaoCompra::TVisualizador& TfrmDevolucaoCompra::Visualizador()
{
    static TVisualizador v;
    return v;
}

void TfrmDevolucaoCompra::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmDevolucaoCompra"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // One list per run, kept while its tab lives.
        static QPointer<TfrmDevolucaoCompra> unica;
        // The QPointer turns null when the window is destroyed, so opening the screen again after
        // a close builds a new one instead of returning a dangling pointer.
        if (unica) return unica.data();
        if (!Dados) return nullptr;
        unica = new TfrmDevolucaoCompra(*Dados, parent);
        return unica.data();
    });
}

TfrmDevolucaoCompra::TfrmDevolucaoCompra(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados), m_lista(dados)
{
    setObjectName(QStringLiteral("frmDevolucaoCompra"));
    setWindowTitle(kTitulo);
    // Closing must destroy the window, not hide it: Registrar would otherwise keep giving back the
    // old one with its old filters.
    setAttribute(Qt::WA_DeleteOnClose);
    m_lista.CarregarDireitos(QStringLiteral("TfrmDevolucaoCompra"));
    auto* raiz = new QVBoxLayout(this);

    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    // Filtrar passes the tab's index to m_lista.aba, so the order of Abas() matters. The tabs go
    // in before the connect because QTabBar emits currentChanged for the first one added, which
    // would run Filtrar while the date fields and m_tela are still null.
    for (const QString& a : TListaDevolucaoCompra::Abas()) TabSet1->addTab(a);
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int a) { TabSet1Change(a); });
    raiz->addWidget(TabSet1);

    auto* filtro = new QGroupBox(QStringLiteral("F12 Filtro"), this);
    filtro->setObjectName(QStringLiteral("grpFiltro"));
    auto* lf = new QHBoxLayout(filtro);
    lf->addWidget(new QLabel(QString::fromUtf8("Período de "), filtro));
    edtDataIni = CampoDataTela("edtDataIni", filtro);
    lf->addWidget(edtDataIni);
    lf->addWidget(new QLabel(QString::fromUtf8(" até"), filtro));
    edtDataFim = CampoDataTela("edtDataFim", filtro);
    lf->addWidget(edtDataFim);
    btnFiltrar = BotaoTela("btnFiltrar", QString::fromUtf8("Filtrar Período"), filtro);
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(); });
    lf->addWidget(btnFiltrar);
    lf->addStretch(1);
    raiz->addWidget(filtro);

    m_tela = new TListaPadrao(m_lista.Pesquisa(), this);
    m_tela->Ui().Tecla = QStringLiteral("F12");
    m_tela->edtLocalizar->setPlaceholderText(QStringLiteral("Digite aqui sua pesquisa"));
    raiz->addWidget(m_tela, 1);
    m_tela->AdicionarNovoAlterar([this] { bbNovoClick(); }, [this] { bbAlterarClick(); });
    bbView = m_tela->AdicionarBotao(Qt::Key_F4, "bbView", QStringLiteral("F4 | Visualizar"), [this] { bbViewClick(); });
    btnAtualizar =
        m_tela->AdicionarBotao(0, "btnAtualizar", QStringLiteral("F5 | Atualizar"), [this] { btnAtualizarClick(); });
    btnImp = m_tela->AdicionarBotao(0, "btnImp", QStringLiteral("F7 | Imprimir"), [this] { btnImpClick(); });
    m_tela->Barra()->addStretch(1);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
    m_tela->Barra()->addWidget(lblTotal);
    SpeedButton1 = m_tela->AdicionarBotao(0, "SpeedButton1", QStringLiteral("Fechar"), [this] { SpeedButton1Click(); });
    m_tela->AoTecla(Qt::Key_F8, [this] { Filtrar(); });
    m_tela->AoTecla(Qt::Key_F12, [this] { edtDataIni->setFocus(); });
    m_tela->AplicarDireitos(m_lista.Direitos());
    m_tela->AoPesquisar = [this] { Filtrar(); };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    miEstornarDev = PopupMenu1->addAction(QString::fromUtf8("Estornar / Cancelar Devolução"));
    miEstornarDev->setObjectName(QStringLiteral("miEstornarDev"));
    connect(miEstornarDev, &QAction::triggered, this, [this] { miEstornarDevClick(); });
    miAbrirNFe = PopupMenu1->addAction(QString::fromUtf8("Abrir NF-e de Devolução"));
    miAbrirNFe->setObjectName(QStringLiteral("miAbrirNFe"));
    connect(miAbrirNFe, &QAction::triggered, this, [this] { miAbrirNFeClick(); });
    m_tela->DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the grid, Qt gives this point in viewport coordinates, hence the
    // mapping through viewport(); mapping from the grid itself would shift the menu by the size of
    // the headers.
    connect(m_tela->DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(m_tela->DBGrid1->viewport()->mapToGlobal(p)); });

    // The period starts as the current month up to today by the program's own clock: on 17/03/2025
    // it reads 01/03/2025 to 17/03/2025. Setting the text does not run Filtrar.
    const QDate hoje = TAmbiente::Atual().Agora().date();
    edtDataIni->setText(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
}

TfrmDevolucaoCompra::~TfrmDevolucaoCompra() = default;

void TfrmDevolucaoCompra::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the tab comes back into view; the flag keeps the steps below
    // to the first one, so the user's later choices are not reset.
    if (m_mostrada) return;
    m_mostrada = true;
    m_tela->Clicar(0);
    AjustaColunas();
}

void TfrmDevolucaoCompra::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    AjustaColunas();
}

bool TfrmDevolucaoCompra::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) FDados.vForm = this;
    return QWidget::event(e);
}

// Shares the width among the five columns, rounding to the nearest pixel and counting a window
// narrower than 800 as 800. At 1000 pixels the columns get 60, 80, 80, 500 and 100.
void TfrmDevolucaoCompra::AjustaColunas()
{
    const int largura = std::max(width(), 800);
    const double partes[] = {0.06, 0.08, 0.08, 0.50, 0.10};
    for (int i = 0; i < 5; ++i) m_tela->DBGrid1->setColumnWidth(i, std::max(40, int(largura * partes[i] + 0.5)));
}

// The grid row is used as an index into m_lista, which holds because Filtrar fills both in one
// order. Sorting or hiding rows in the grid alone would make this return the wrong code.
int TfrmDevolucaoCompra::Atual() const
{
    const TLinhaDevolucaoCompra* l = m_lista.Linha(m_tela->LinhaAtual());
    return l ? l->codigo : 0;
}

void TfrmDevolucaoCompra::Filtrar()
{
    const QDate de = lerData(edtDataIni), ate = lerData(edtDataFim);
    if (!de.isValid() || !ate.isValid()) {
        TDialogo::Avisar(kTitulo, QString::fromUtf8("Informe um período válido (dd/mm/aaaa)."));
        return;
    }
    // Taken before m_lista reloads, since Atual looks up the grid's row in the present rows;
    // Posicao then finds the same return in the new ones.
    const int atual = Atual();
    m_lista.inicio = de;
    m_lista.fim = ate;
    m_lista.aba = TabSet1->currentIndex();
    try {
        m_lista.Filtrar(m_tela->Texto());
    } catch (const std::exception& e) {
        // A failed query leaves the grid and the total as they were, although m_lista already
        // holds the new period and tab.
        TDialogo::Avisar(kTitulo, QString::fromUtf8(e.what()));
        return;
    }
    QVector<QStringList> linhas;
    for (int i = 0; i < m_lista.Linhas().size(); ++i) linhas << m_lista.Celulas(i);
    m_tela->Preencher(linhas, m_lista.Posicao(atual));
    // Runs after each Preencher because alignment belongs to the cell items, not to the column.
    for (int r = 0; r < m_tela->DBGrid1->rowCount(); ++r)
        if (QTableWidgetItem* it = m_tela->DBGrid1->item(r, 4)) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setText(m_lista.Rodape());
}

// The argument can be ignored because QTabBar has already changed its current index when it emits
// the signal, and Filtrar reads it from there.
void TfrmDevolucaoCompra::TabSet1Change(int)
{
    Filtrar();
}

// Code 0 starts a new return, whatever the mode says. For an existing one, a false from
// AbrirExistente ends the call before any window is shown. The editor is a local object, so
// nothing may keep a pointer to it after the return.
void TfrmDevolucaoCompra::AbrirEntrada(int codigo, TModoDevolucaoCompra modo)
{
    TfrmCadDevolucaoCompra f(FDados, this);
    if (codigo == 0)
        f.AbrirNova();
    else if (!f.AbrirExistente(codigo, modo))
        return;
    ServicoJanelas::Atual().Exibir(f);
}

void TfrmDevolucaoCompra::bbNovoClick()
{
    // The handler can be called without a click, so the button's visibility is tested here too.
    // Qt's isVisible() is also false while the window itself has not been shown, and then the call
    // does nothing.
    if (!m_tela->btnNovo->isVisible()) return;
    m_tela->btnNovo->setEnabled(false);
    AbrirEntrada(0, TModoDevolucaoCompra::Nova);
    Filtrar();
    m_tela->btnNovo->setEnabled(true);
}

void TfrmDevolucaoCompra::bbAlterarClick()
{
    if (!m_tela->btnAlterar->isVisible()) return;
    const int codigo = Atual();
    if (codigo <= 0) return;
    // RecusaAlterar answers with the reason for refusing, and an empty text means that the change
    // may go on. btnImpClick follows the same convention with RecusaImprimir.
    const QString recusa = m_lista.RecusaAlterar(codigo);
    if (!recusa.isEmpty()) {
        TDialogo::Avisar(kTitulo, recusa);
        return;
    }
    AbrirEntrada(codigo, TModoDevolucaoCompra::Alterar);
    Filtrar();
}

// Unlike altering, viewing asks for no refusal reason and does not reload the list afterwards.
void TfrmDevolucaoCompra::bbViewClick()
{
    const int codigo = Atual();
    if (codigo > 0) AbrirEntrada(codigo, TModoDevolucaoCompra::Visualizar);
}

void TfrmDevolucaoCompra::btnAtualizarClick()
{
    Filtrar();
}

void TfrmDevolucaoCompra::btnImpClick()
{
    const int codigo = Atual();
    if (codigo <= 0) return;
    const QString recusa = m_lista.RecusaImprimir(codigo);
    if (!recusa.isEmpty()) {
        TDialogo::Avisar(kTitulo, recusa);
        return;
    }
    TRelatorioPintado r(FDados, QStringLiteral("RelDevolucaoCompra"));
    const TDadosImpressao pv = m_lista.Cabecalho(codigo), itens = m_lista.Itens(codigo);
    r.DefinirConjunto(QStringLiteral("frxDBPV"), {pv.campos, pv.linhas});
    r.DefinirConjunto(QStringLiteral("frxDBItens"), {itens.campos, itens.linhas});
    r.DefinirEmpresa();
    const QStringList& l = pv.linhas.value(0);
    // Looks a field up by name in the header's first row. A missing field gives index -1 and a
    // missing row gives an empty list; value() turns both into an empty text, so the label prints
    // without its data.
    const auto campo = [&](const char* nome) { return l.value(pv.campos.indexOf(QLatin1String(nome))); };
    r.DefinirVariavel(QStringLiteral("DEVOLUCAO"), QString::fromUtf8("Devolução Nº ") + campo("CODIGO") +
                                                       QString::fromUtf8("  |  Compra Nº ") + campo("NUMERO_COMPRA") +
                                                       QStringLiteral("  |  Data ") + campo("DATA"));
    r.DefinirVariavel(QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor: ") + campo("RAZAO"));
    r.DefinirVariavel(QStringLiteral("OBSERVACAO"), QString::fromUtf8("Observação: ") + campo("OBSERVACAO"));
    r.titulo = QString::fromUtf8("DEVOLUÇÃO DE COMPRA");
    r.conjuntoPrincipal = QStringLiteral("frxDBItens");
    // These names must match the ones given to DefinirVariavel above, as conjuntoPrincipal must
    // match a name given to DefinirConjunto.
    r.variaveisNoCabecalho = {QStringLiteral("DEVOLUCAO"), QStringLiteral("FORNECEDOR"), QStringLiteral("OBSERVACAO")};
    r.colunas = {{QStringLiteral("ID_PRODUTO"), QString::fromUtf8("Código"), 20, true},
                 {QStringLiteral("DESCRICAO"), QString::fromUtf8("Descrição"), 90},
                 {QStringLiteral("UNIDADE"), QStringLiteral("Un."), 420},
                 {QStringLiteral("QTD_DEVOLVIDA"), QStringLiteral("Qtd."), 500, true},
                 {QStringLiteral("PRECO"), QString::fromUtf8("Preço"), 590, true},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total"), 690, true}};
    // The report is a local object, so an installed function must finish with it before returning.
    if (Visualizador())
        Visualizador()(r);
    else
        r.Visualizar(this);
}

void TfrmDevolucaoCompra::SpeedButton1Click()
{
    close();
}

void TfrmDevolucaoCompra::miEstornarDevClick()
{
    const int codigo = Atual();
    if (codigo <= 0) return;
    // The supervisor's authorisation is passed as a function, so nobody is asked until Estornar
    // calls it. The list reloads when Estornar returns true.
    if (m_lista.Estornar(codigo, [this] { return ServicoAcesso::Atual().AutorizarSupervisor(FDados, this); })) Filtrar();
}

void TfrmDevolucaoCompra::miAbrirNFeClick()
{
    const int codigo = Atual();
    if (codigo <= 0) return;
    const int nfe = m_lista.NFeDaDevolucao(codigo);
    // No NF-e for this return ends the action without a message.
    if (nfe <= 0) return;
    AbrirNFeDevolucao(this, nfe);
    Filtrar();
}
