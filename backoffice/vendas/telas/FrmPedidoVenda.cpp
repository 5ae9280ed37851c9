/*
 * Drives the sales list screen: the dates, tabs, search box and column titles feed the filter held
 * by m_lista, CarregaPedidos runs it, preencher fills the main grid and MostrarSelecionada loads
 * the items and payments of the current row. The filter is read again from the widgets at each
 * load, so the screen is the source of what is searched. Creating, altering and cancelling act
 * through their own handlers and then reload the list. Altering and cancelling first ask m_lista
 * whether the sale refuses the operation, and FDados.vAutorizar carries the supervisor's answer.
 * Printing, e-mail and WhatsApp are handed to m_saida, which asks for the selected sale when it
 * needs it.
 */
#include "backoffice/vendas/telas/FrmPedidoVenda.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/vendas/telas/FrmCadvenda.h"
#include "backoffice/vendas/telas/ListaTela.h"
#include "common/base/Ambiente.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace uFiltroVendas;

namespace {

const TCoresLista kCores{QColor(0xE7, 0xEC, 0xF1), QColor(0xFA, 0xF8, 0xF5)};

// Takes a colour packed with red in the lowest byte and blue in the third, the reverse of the
// usual web order. For example 0x0000FF gives QColor(255, 0, 0), red, and 0xFF0000 gives blue.
QColor Cor(unsigned bbggrr)
{
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

// An EFiscException carries its own message text; the what() of any other exception is read as
// UTF-8.
QString textoErro(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

// Only the separator changes: a text "1.500" becomes "1,500", and no thousands separator is added
// here.
QString quantidade(Currency q)
{
    QString t = q.toString(3);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

void TfrmPedidoVenda::Registrar()
{
    TfrmCadvenda::Registrar();
    RegistrarListaUnica<TfrmPedidoVenda>(QStringLiteral("TfrmPedidoVenda"));
}

// The lambda given to m_saida calls Atual at the moment of use, so the output follows the current
// selection. It reads DBGrid1, which exists only once montar has run.
TfrmPedidoVenda::TfrmPedidoVenda(TDados& dados, QWidget* parent)
    : QWidget(parent), FDados(dados), m_lista(dados), m_saida(dados, TDocumentoSaida::Pedido, this, [this] { return Atual(); })
{
    setObjectName(QStringLiteral("frmPedidoVenda"));
    setWindowTitle(QStringLiteral("Pedido de Vendas"));
    // Closing destroys the screen, which empties the QPointer kept by RegistrarListaUnica; the
    // next opening then builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    // Read before montar, which shows or hides the buttons by these rights.
    m_direitos = TDireitosTela::Ler(FDados, QStringLiteral("MnListadeVendas"), QStringLiteral("TfrmPedidoVenda"));
    montar();
    // The default period comes from the filter and is written in the same dd/MM/yyyy format that
    // LerPeriodo parses at each load. The fields exist only after montar.
    edtDataIni->setText(m_lista.Filtro().inicio.toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFim->setText(m_lista.Filtro().fim.toString(QStringLiteral("dd/MM/yyyy")));
}

TfrmPedidoVenda::~TfrmPedidoVenda()
{
    // The child widgets are deleted by the base destructor, when m_lista and the other members are
    // already gone. Without this, a late signal from the search box could run CarregaPedidos on
    // destroyed members.
    if (edtLocalizar) edtLocalizar->disconnect(this);
    // Cleared only while it still points here: another screen may have taken it since, and that
    // pointer must stay.
    if (FDados.vForm == this) FDados.vForm = nullptr;
}

void TfrmPedidoVenda::montar()
{
    resize(1100, 640);
    auto* raiz = new QVBoxLayout(this);
    // The bar is kept whole for LerPeriodo, and its widgets are also copied to the public
    // pointers. The last argument makes this screen's eventFilter see the keys of the search box.
    m_barra = MontarBarraFiltro(this, raiz, m_lista.TextoBusca(), this);
    edtDataIni = m_barra.edtDataIni;
    edtDataFim = m_barra.edtDataFim;
    btnFiltrar = m_barra.btnFiltrar;
    lblLocalizar = m_barra.lblLocalizar;
    edtLocalizar = m_barra.edtLocalizar;

    pcPaginas = new QTabWidget(this);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    auto* vendas = new QWidget(pcPaginas);
    auto* lv = new QVBoxLayout(vendas);
    TabSituacao = new QTabBar(vendas);
    TabSituacao->setObjectName(QStringLiteral("TabSituacao"));
    for (const QString& t : AbasSituacao()) TabSituacao->addTab(t);
    lv->addWidget(TabSituacao);
    DBGrid1 = GradeLista("DBGrid1", kColunas, vendas);
    TitulosGrade(DBGrid1, m_lista.Titulos(), m_lista.Filtro().idx);
    lv->addWidget(DBGrid1, 1);
    DBGrid1->horizontalHeader()->setSectionResizeMode(kCliente, QHeaderView::Stretch);
    TabDocumento = new QTabBar(vendas);
    TabDocumento->setObjectName(QStringLiteral("TabDocumento"));
    for (const QString& t : AbasDocumento()) TabDocumento->addTab(t);
    TabDocumento->setCurrentIndex(kTodosDocumentos);
    lv->addWidget(TabDocumento);
    pcPaginas->addTab(vendas, QStringLiteral("Vendas"));
    grdItens = GradeLista("grdItens", 6, pcPaginas);
    TitulosGrade(grdItens,
                 {QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Qtd"),
                  QStringLiteral("Preço"), QStringLiteral("Total")},
                 -1);
    grdItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    pcPaginas->addTab(grdItens, QStringLiteral("Itens"));
    grdFPG = GradeLista("grdFPG", 2, pcPaginas);
    TitulosGrade(grdFPG, {QStringLiteral("Forma de Pagamento"), QStringLiteral("Valor")}, -1);
    grdFPG->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    pcPaginas->addTab(grdFPG, QStringLiteral("Forma de Pagamento"));
    raiz->addWidget(pcPaginas, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    lblTotal = new QLabel(m_lista.Rodape(), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("font-weight: bold;"));
    rodape->addWidget(lblTotal);
    raiz->addLayout(rodape);

    auto* botoes = new QHBoxLayout;
    btnNovo = BotaoTela("btnNovo", QStringLiteral("F2 - Novo"), this);
    btnAlterar = BotaoTela("btnAlterar", QStringLiteral("F5 - Alterar"), this);
    btnCancelar = BotaoTela("btnCancelar", QStringLiteral("F4 - Cancelar"), this);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("F5 - Atualizar"), this);
    btnImprimir = BotaoTela("btnImprimir", QStringLiteral("F6 - Imprimir"), this);
    btnEmail = BotaoTela("btnEmail", QStringLiteral("F9 - Email"), this);
    btnWhatsApp = BotaoTela("btnWhatsApp", QStringLiteral("F9 - WhatsApp"), this);
    btnFechar = BotaoTela("btnFechar", QStringLiteral("Fechar"), this);
    for (QPushButton* b : {btnNovo, btnAlterar, btnCancelar, btnAtualizar, btnImprimir, btnEmail, btnWhatsApp})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);
    raiz->addLayout(botoes);
    // New and alter follow the user's rights on this screen; the cancellation needs the right to edit.
    btnNovo->setVisible(m_direitos.incluir);
    btnAlterar->setVisible(m_direitos.alterar);
    btnCancelar->setVisible(m_direitos.alterar);
    m_saida.Botoes(btnImprimir, btnEmail, btnWhatsApp);

    // The signals are connected after the tabs are filled and set: adding the first tab or
    // choosing kTodosDocumentos changes the current tab, and that would call CarregaPedidos on a
    // half-built screen.
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(btnAtualizar, &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnEmail, &QPushButton::clicked, this, [this] { btnEmailClick(); });
    connect(btnWhatsApp, &QPushButton::clicked, this, [this] { btnWhatsAppClick(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    connect(grdItens->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });
    // Moving within the same row changes nothing, and the changes made while preencher fills the
    // grid are ignored. Only two rows are repainted: going from row 2 to row 5 paints 5 as current
    // and 2 as plain. A row of -1, when there was or is no selection, is skipped by PintarLinha.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r, int, int antes, int) {
        if (m_preenchendo || r == antes) return;
        for (int l : {r, antes}) PintarLinha(DBGrid1, l, l == r, kCores);
        MostrarSelecionada();
    });
    connect(TabSituacao, &QTabBar::currentChanged, this, [this](int) { CarregaPedidos(); });
    connect(TabDocumento, &QTabBar::currentChanged, this, [this](int) { CarregaPedidos(); });
    // textEdited fires for the user's typing but not for clear(), so DBGrid1TitleClick can empty
    // the box without causing a second load.
    connect(edtLocalizar, &QLineEdit::textEdited, this, [this](const QString&) { CarregaPedidos(); });

    // The keys call the handlers directly and not through the buttons, so a hidden button does not
    // stop its key. That is why the handlers for new, alter and cancel test the visibility
    // themselves.
    FTeclas = new TTeclasTela(this);
    FTeclas->Ao(Qt::Key_F2, [this] { btnNovoClick(); });
    // F3 alters, as on every list of the back office.
    FTeclas->Ao(Qt::Key_F3, [this] { btnAlterarClick(); });
    FTeclas->Ao(Qt::Key_F4, [this] { btnCancelarClick(); });
    FTeclas->Ao(Qt::Key_F5, [this] { btnAtualizarClick(); });
    FTeclas->Ao(Qt::Key_F6, [this] { btnImprimirClick(); });
    FTeclas->Ao(Qt::Key_F9, [this] { btnEmailClick(); });
    FTeclas->Ao(Qt::Key_F12, [this] { edtDataIni->setFocus(); });
}

void TfrmPedidoVenda::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Set at each show, since another screen may have replaced it while this one was hidden.
    FDados.vForm = this;
    // A tab that is shown again stops here and keeps its sort column, search text and selection;
    // the first load happens once.
    if (m_mostrada) return;
    m_mostrada = true;
    pcPaginas->setCurrentIndex(0);
    try {
        FDados.CriaPastas();
    } catch (const std::exception&) {
        // The folders are only needed by printing; the list works without them.
    }
    // The first column's title clicked once: the newest sale first.
    DBGrid1TitleClick(kNumero);
    edtLocalizar->setFocus();
}

// Relies on grid row r showing row r of m_lista, as preencher fills both in the same order.
// Sorting the grid by itself would make this return another sale's code.
int TfrmPedidoVenda::Atual() const
{
    const TLinhaListaVenda* l = m_lista.Linha(DBGrid1->currentRow());
    return l ? l->CODIGO : 0;
}

// Every filter control ends here. The search text, the tabs and the period are copied to the
// filter, the query runs and the grid is filled again with the same sale selected where possible.
void TfrmPedidoVenda::CarregaPedidos()
{
    // LerPeriodo writes the filter's dates only when both are valid, so a mistyped date leaves the
    // filter and the grid as they were.
    if (!LerPeriodo(m_barra, m_lista.Filtro().inicio, m_lista.Filtro().fim)) return;
    m_lista.Filtro().texto = edtLocalizar->text();
    // The tab's position is itself the filter value, so the order of the tabs matters. A tab bar
    // without a current tab gives -1, which becomes 0 here and kTodosDocumentos for the document.
    m_lista.Filtro().situacao = qMax(0, TabSituacao->currentIndex());
    m_lista.Filtro().documento = TabDocumento->currentIndex() < 0 ? kTodosDocumentos : TabDocumento->currentIndex();
    // Taken before Filtrar: afterwards the grid's row number would point into the new rows and
    // could name another sale.
    const int atual = Atual();
    try {
        m_lista.Filtrar();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
        return;
    }
    preencher(atual);
}

// Rebuilds the grid from m_lista and tries to keep the sale `atual` selected; 0 means that none
// was selected.
void TfrmPedidoVenda::preencher(int atual)
{
    // Holds back the currentCellChanged handler while the rows are replaced; otherwise it would
    // load details in the middle of the filling.
    m_preenchendo = true;
    TitulosGrade(DBGrid1, m_lista.Titulos(), m_lista.Filtro().idx);
    lblLocalizar->setText(m_lista.TextoBusca());
    QVector<QStringList> linhas;
    for (int r = 0; r < m_lista.Linhas().size(); ++r) {
        QStringList l;
        for (int c = 0; c < kColunas; ++c) l << m_lista.Texto(r, c);
        linhas << l;
    }
    const int pos = m_lista.Posicao(atual);
    // The earlier sale stays selected if it is still listed, else the first row is taken, else
    // none. A sale found at position 4 selects 4; one that was filtered out of ten rows selects 0;
    // an empty list gives -1.
    PreencherGrade(DBGrid1, linhas, {kNumero, kTotal}, pos >= 0 ? pos : (linhas.isEmpty() ? -1 : 0));
    for (int r = 0; r < DBGrid1->rowCount(); ++r) {
        // The status decides the text colour, while PintarLinha sets only the background and the
        // bold type, so a later change of the current row keeps this colour.
        const QColor texto = Cor(TListaVendas::CorTexto(m_lista.Linha(r)->SITUACAO));
        for (int c = 0; c < kColunas; ++c)
            if (auto* it = DBGrid1->item(r, c)) it->setForeground(texto);
        PintarLinha(DBGrid1, r, r == DBGrid1->currentRow(), kCores);
    }
    lblTotal->setText(m_lista.Rodape());
    m_preenchendo = false;
    // The selection signal was held back above, so the details are loaded here, once. With an
    // empty list this also clears both lower grids.
    MostrarSelecionada();
}

// Both grids are always rewritten, even with no sale or after an error, so rows of the sale
// selected before do not remain. If the payments fail after the items were read, the items are
// shown and the payment grid is left empty.
void TfrmPedidoVenda::MostrarSelecionada()
{
    const int venda = Atual();
    QVector<QStringList> itens, pagamentos;
    if (venda > 0) {
        try {
            for (const TItemListaVenda& i : m_lista.Itens(venda))
                itens << QStringList{QString::number(i.ITEM), QString::number(i.ID_PRODUTO), i.DESCRICAO_SL,
                                     quantidade(i.QTD),       MoedaBr(i.PRECO),            MoedaBr(i.TOTAL)};
            for (const TPagamentoListaVenda& p : m_lista.Pagamentos(venda))
                pagamentos << QStringList{p.VIRTUAL_FORMA, MoedaBr(p.VALOR)};
        } catch (const std::exception& e) {
            TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
        }
    }
    PreencherGrade(grdItens, itens, {0, 1, 3, 4, 5}, itens.isEmpty() ? -1 : 0);
    PreencherGrade(grdFPG, pagamentos, {1}, pagamentos.isEmpty() ? -1 : 0);
}

// A click on a title makes that column both the sort and the search column. The search text is
// dropped because it was typed for the column used before.
void TfrmPedidoVenda::DBGrid1TitleClick(int coluna)
{
    edtLocalizar->clear();
    m_lista.Filtro().texto.clear();
    // Needs the old idx to tell a repeated click on the same column from a click on another, so
    // idx is assigned only afterwards.
    m_lista.Filtro().ordem = OrdemAposClique(m_lista.Filtro().idx, m_lista.Filtro().ordem, coluna);
    m_lista.Filtro().idx = coluna;
    CarregaPedidos();
}

void TfrmPedidoVenda::btnFiltrarClick()
{
    CarregaPedidos();
}

void TfrmPedidoVenda::btnAtualizarClick()
{
    btnAtualizar->setEnabled(false);
    const int atual = Atual();
    CarregaPedidos();
    // A sale that has left the list gives a negative position, and the row chosen by preencher
    // then stands.
    const int pos = m_lista.Posicao(atual);
    if (pos >= 0) DBGrid1->setCurrentCell(pos, 0);
    btnAtualizar->setEnabled(true);
}

void TfrmPedidoVenda::btnNovoClick()
{
    // F2 arrives here even without the right to include, and the hidden button is what refuses it.
    // The disabled state refuses a second F2 while the entry screen is open.
    if (!btnNovo->isVisible() || !btnNovo->isEnabled()) return;
    btnNovo->setEnabled(false);
    {
        // The entry screen lives in this block, so it is destroyed before the button is enabled
        // and the list is loaded again.
        TfrmCadvenda f(FDados, this);
        // Tag is 0 for a new sale and 1 for an alteration, as in btnAlterarClick.
        f.Tag = 0;
        if (f.Preparar()) ServicoJanelas::Atual().Exibir(f);
    }
    btnNovo->setEnabled(true);
    CarregaPedidos();
}

void TfrmPedidoVenda::btnAlterarClick()
{
    if (!btnAlterar->isVisible()) return;
    const int venda = Atual();
    if (venda == 0) return;
    FDados.vAutorizar = true;
    // The refusal is tested before the authorization, so no supervisor is called for a sale that
    // cannot be altered.
    if (const QString recusa = m_lista.RecusaAlteracao(venda); !recusa.isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
        return;
    }
    if (!FDados.eSupervisor) {
        // A supervisor keeps the true set above and is not asked. For other users the flag is
        // lowered first, so it stays false if the request ends in an exception.
        FDados.vAutorizar = false;
        FDados.vAutorizar = ServicoAcesso::Atual().AutorizarSupervisor(FDados, this);
    }
    if (!FDados.vAutorizar) return;
    {
        TfrmCadvenda f(FDados, this);
        f.Tag = 1;
        // The customer and the sale are handed over before Preparar, whose result decides whether
        // the screen is shown.
        f.vpessoa = m_lista.Linha(DBGrid1->currentRow())->CLIENTE;
        f.AbreVenda(venda);
        if (f.Preparar()) ServicoJanelas::Atual().Exibir(f);
    }
    btnAtualizarClick();
}

// The steps go from the cheapest refusal to the final act: the sale's own refusal, then the
// supervisor where the status asks for one, then the user's confirmation, and only then Cancelar.
// Leaving at an earlier step changes nothing in the sale.
void TfrmPedidoVenda::btnCancelarClick()
{
    if (!btnCancelar->isVisible() || !btnCancelar->isEnabled()) return;
    const TLinhaListaVenda* linha = m_lista.Linha(DBGrid1->currentRow());
    if (!linha) return;
    const int venda = linha->CODIGO;
    try {
        if (const QString recusa = m_lista.RecusaCancelamento(venda); !recusa.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), recusa);
            return;
        }
        FDados.vAutorizar = true;
        if (TListaVendas::CancelamentoPedeSupervisor(linha->SITUACAO) && !FDados.eSupervisor) {
            FDados.vAutorizar = false;
            btnCancelar->setEnabled(false);
            FDados.vAutorizar = ServicoAcesso::Atual().AutorizarSupervisor(FDados, this);
            btnCancelar->setEnabled(true);
        }
        if (!FDados.vAutorizar) return;
        if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem certeza que CANCELAR PEDIDO?")))
            return;
        m_lista.Cancelar(venda);
    } catch (const std::exception& e) {
        // The exception may come from the supervisor request, made while the button is disabled,
        // so it is enabled again here.
        btnCancelar->setEnabled(true);
        TDialogo::Erro(QStringLiteral("Erro"), QStringLiteral("Pedido de Venda NÃO cancelado (nada foi alterado): ") +
                                                   textoErro(e));
        // Reloads after a failure too, so the grid shows the sale's stored state.
        btnAtualizarClick();
        return;
    }
    TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Pedido de Venda Cancelado Com Sucesso!"));
    btnAtualizarClick();
}

void TfrmPedidoVenda::btnImprimirClick()
{
    m_saida.Imprimir();
}

void TfrmPedidoVenda::btnEmailClick()
{
    m_saida.Email();
}

void TfrmPedidoVenda::btnWhatsAppClick()
{
    m_saida.WhatsApp();
}

// Handles the search box's keys before the box does; returning true swallows the key. The arrows
// go to the grid first, and then typing is restricted when the search column is numeric.
bool TfrmPedidoVenda::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtLocalizar && SetaNaGrade(DBGrid1, e)) return true;
    if (o == edtLocalizar && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int idx = m_lista.Filtro().idx;
        const QString t = k->text();
        // Only printable keys are judged, so Backspace, Enter and the like pass. On kTotal "7" and
        // "," pass while "a" and "." are swallowed; on kNumero the comma is swallowed as well.
        if (!t.isEmpty() && t.at(0).isPrint() && (idx == kNumero || idx == kTotal)) {
            const bool digito = t.at(0).isDigit();
            const bool virgula = idx == kTotal && t == QLatin1String(",");
            if (!digito && !virgula) return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
