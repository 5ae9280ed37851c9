#include "backoffice/nfe/telas/FrmListaImport.h"

#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QTableWidgetItem* celula(const QString& t, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* i = new QTableWidgetItem(t);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    i->setTextAlignment(a);
    return i;
}

QString dinheiro(const Currency& v)
{
    return v.roundTo(2).toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, titulos.size(), pai);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

QDate inicioDoMes()
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    return QDate(hoje.year(), hoje.month(), 1);
}

} // namespace

// --- TfrmListaImport --------------------------------------------------------------------------------

TfrmListaImport::TfrmListaImport(TImportacaoNFe& importacao, TFonteListaImportacao fonte, QWidget* parent)
    : QDialog(parent), m_imp(importacao), m_fonte(fonte)
{
    setObjectName(QStringLiteral("frmListaImport"));
    setWindowTitle(u("Listar Importação"));
    resize(640, 420);
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Inicio: "), this));
    dtInicio = new QDateEdit(inicioDoMes(), this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtInicio->setCalendarPopup(true);
    topo->addWidget(dtInicio);
    topo->addWidget(new QLabel(QStringLiteral("Fim:"), this));
    dtFim = new QDateEdit(TAmbiente::Atual().Agora().date(), this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    dtFim->setCalendarPopup(true);
    topo->addWidget(dtFim);
    btnPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    btnPesquisar->setAutoDefault(false);
    topo->addWidget(btnPesquisar);
    topo->addStretch(1);
    v->addLayout(topo);
    auto* g = new QGroupBox(QStringLiteral("Selecione para importar"), this);
    auto* gl = new QVBoxLayout(g);
    DBGrid1 = grade(g, "DBGrid1", {QString(), u("Código"), QStringLiteral("Data"), QStringLiteral("Cliente"),
                                   QStringLiteral("Total")});
    DBGrid1->setColumnWidth(0, 30);
    DBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    gl->addWidget(DBGrid1);
    v->addWidget(g, 1);
    auto* b = new QHBoxLayout;
    lblStatus = new QLabel(QStringLiteral("[ ESC ] Sair | [ F5 ] Atualizar"), this);
    b->addWidget(lblStatus, 1);
    btnImportar = new QPushButton(QStringLiteral("Importar"), this);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnImportar->setAutoDefault(false);
    b->addWidget(btnImportar);
    v->addLayout(b);

    connect(btnPesquisar, &QPushButton::clicked, this, &TfrmListaImport::Pesquisar);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmListaImport::btnImportarClick);
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
        if (coluna == 0) Alternar(linha);
    });
}

void TfrmListaImport::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Pesquisar();
}

void TfrmListaImport::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        Pesquisar();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmListaImport::Pesquisar()
{
    m_docs.clear();
    try {
        m_docs = m_imp.Listar(m_fonte, dtInicio->date(), dtFim->date());
    } catch (const EFiscException& e) {
        mostrar();
        TDialogo::Informar(windowTitle(), e.Message());
        return;
    }
    mostrar();
}

void TfrmListaImport::mostrar()
{
    DBGrid1->setRowCount(m_docs.size());
    for (int i = 0; i < m_docs.size(); ++i) {
        const TDocumentoImportacao& d = m_docs.at(i);
        auto* marca = new QTableWidgetItem;
        marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        marca->setCheckState(d.marcado ? Qt::Checked : Qt::Unchecked);
        DBGrid1->setItem(i, 0, marca);
        DBGrid1->setItem(i, 1, celula(QString::number(d.codigo), Qt::AlignRight | Qt::AlignVCenter));
        DBGrid1->setItem(i, 2, celula(d.data.toString(QStringLiteral("dd/MM/yyyy"))));
        DBGrid1->setItem(i, 3, celula(d.cliente));
        DBGrid1->setItem(i, 4, celula(dinheiro(d.total), Qt::AlignRight | Qt::AlignVCenter));
        for (int c = 1; c < 5; ++c) {
            QTableWidgetItem* it = DBGrid1->item(i, c);
            QFont f = it->font();
            f.setItalic(!d.marcado);
            it->setFont(f);
            it->setForeground(d.marcado ? palette().text().color() : QColor(Qt::red));
        }
    }
}

void TfrmListaImport::Alternar(int linha)
{
    if (linha < 0 || linha >= m_docs.size()) return;
    m_docs[linha].marcado = !m_docs[linha].marcado;
    mostrar();
}

void TfrmListaImport::btnImportarClick()
{
    QList<int> codigos;
    for (const TDocumentoImportacao& d : m_docs)
        if (d.marcado) codigos << d.codigo;
    btnImportar->setEnabled(false);
    try {
        m_imp.ImportarLista(m_fonte, codigos);
    } catch (const EFiscException& e) {
        btnImportar->setEnabled(true);
        TDialogo::Avisar(windowTitle(), e.Message());
        return;
    }
    btnImportar->setEnabled(true);
    m_importou = true;
    if (!m_imp.Avisos().isEmpty()) TDialogo::Avisar(windowTitle(), m_imp.Avisos().join(QLatin1Char('\n')));
    TDialogo::Informar(windowTitle(), TImportacaoNFe::MensagemSucesso());
    accept();
}

// --- TfrmListaPedidoImpNFe -----------------------------------------------------------------------------

TfrmListaPedidoImpNFe::TfrmListaPedidoImpNFe(TDados& dados, QWidget* parent) : QDialog(parent), m_lista(dados)
{
    setObjectName(QStringLiteral("frmListaPedidoImpNFe"));
    setWindowTitle(u("Lista Pedidos Importação NFe"));
    resize(900, 520);
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    grpPeriodo = new QGroupBox(u("Informe o Período"), this);
    grpPeriodo->setObjectName(QStringLiteral("grpPeriodo"));
    auto* pl = new QHBoxLayout(grpPeriodo);
    edtInicio = new QDateEdit(inicioDoMes(), grpPeriodo);
    edtInicio->setObjectName(QStringLiteral("edtInicio"));
    edtInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtFim = new QDateEdit(TAmbiente::Atual().Agora().date(), grpPeriodo);
    edtFim->setObjectName(QStringLiteral("edtFim"));
    edtFim->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), grpPeriodo);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    btnFiltrar->setAutoDefault(false);
    pl->addWidget(edtInicio);
    pl->addWidget(edtFim);
    pl->addWidget(btnFiltrar);
    topo->addWidget(grpPeriodo);
    grpLocalizar = new QGroupBox(QStringLiteral("F5 | Localizar ") + QStringLiteral("<<") +
                                     m_lista.Pesquisa().Escolhida().titulo + QStringLiteral(">>"),
                                 this);
    grpLocalizar->setObjectName(QStringLiteral("grpLocalizar"));
    auto* ll = new QHBoxLayout(grpLocalizar);
    edtLocalizar = new QLineEdit(grpLocalizar);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setMaxLength(35);
    ll->addWidget(edtLocalizar);
    topo->addWidget(grpLocalizar, 1);
    v->addLayout(topo);

    pgcVendas = new QTabWidget(this);
    pgcVendas->setObjectName(QStringLiteral("pgcVendas"));
    grdVendas = grade(pgcVendas, "grdVendas", TListaVendasImportacao::Titulos());
    grdVendas->setToolTip(QStringLiteral(">>Duplo clique para selecionar."));
    grdItens = grade(pgcVendas, "grdItens",
                     {QStringLiteral("Item"), u("Código"), QStringLiteral("Produto"), QStringLiteral("Qtd"),
                      u("Preço"), QStringLiteral("Valor Item"), QStringLiteral("Desconto"), QStringLiteral("Total")});
    grdPagamentos =
        grade(pgcVendas, "grdPagamentos", {u("Cód."), u("Descrição"), QStringLiteral("Valor")});
    pgcVendas->addTab(grdVendas, QStringLiteral("Vendas"));
    pgcVendas->addTab(grdItens, QStringLiteral("Itens"));
    pgcVendas->addTab(grdPagamentos, QStringLiteral("Forma de Pagamento"));
    v->addWidget(pgcVendas, 1);
    auto* b = new QHBoxLayout;
    btnImportar = new QPushButton(QStringLiteral("F3 - \nImportar"), this);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnCancelar = new QPushButton(QStringLiteral("F4 - \nCancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* p : {btnImportar, btnCancelar}) {
        p->setAutoDefault(false);
        p->setMinimumHeight(44);
        b->addWidget(p);
    }
    b->addStretch(1);
    v->addLayout(b);

    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmListaPedidoImpNFe::btnFiltrarClick);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmListaPedidoImpNFe::btnImportarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmListaPedidoImpNFe::btnCancelarClick);
    connect(grdVendas->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmListaPedidoImpNFe::TituloClick);
    connect(grdVendas, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { GridDblClick(linha); });
    connect(grdVendas, &QTableWidget::currentCellChanged, this, [this] { mostrarDetalhe(); });
    connect(edtLocalizar, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int cursor = edtLocalizar->cursorPosition();
        edtLocalizar->setText(t.toUpper());
        edtLocalizar->setCursorPosition(cursor);
    });
    connect(edtLocalizar, &QLineEdit::returnPressed, this, &TfrmListaPedidoImpNFe::btnFiltrarClick);
}

void TfrmListaPedidoImpNFe::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The columns follow the page's width once it is laid out.
    QTimer::singleShot(0, this, [this] { larguras(); });
}

void TfrmListaPedidoImpNFe::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    larguras();
}

void TfrmListaPedidoImpNFe::larguras()
{
    const auto por = [](QTableWidget* g, const QList<int>& pc) {
        const int w = g->viewport()->width() > 0 ? g->viewport()->width() : g->width();
        for (int i = 0; i < pc.size() && i < g->columnCount(); ++i) g->setColumnWidth(i, w * pc.at(i) / 100);
    };
    por(grdVendas, {5, 10, 12, 30, 13, 13, 8});
    por(grdItens, {5, 5, 40, 8, 8, 8, 8, 8});
    por(grdPagamentos, {5, 60, 25});
}

void TfrmListaPedidoImpNFe::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F3: btnImportarClick(); return;
    case Qt::Key_F4: btnCancelarClick(); return;
    case Qt::Key_F5: edtLocalizar->setFocus(); return;
    case Qt::Key_Escape: btnCancelarClick(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!edtLocalizar->hasFocus()) {
            focusNextChild();
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

void TfrmListaPedidoImpNFe::btnFiltrarClick()
{
    try {
        m_lista.Consultar(edtInicio->date(), edtFim->date(), edtLocalizar->text());
    } catch (const EFiscException& e) {
        TDialogo::Avisar(windowTitle(), e.Message());
        return;
    }
    mostrarVendas();
}

void TfrmListaPedidoImpNFe::TituloClick(int coluna)
{
    edtLocalizar->clear();
    TPesquisaLista& p = m_lista.Pesquisa();
    // The tick column searches and orders as the number.
    p.Clicar(coluna == 0 ? 1 : coluna);
    const QStringList titulos = TListaVendasImportacao::Titulos();
    for (int i = 0; i < titulos.size(); ++i) {
        QTableWidgetItem* h = grdVendas->horizontalHeaderItem(i);
        if (!h) continue;
        const bool escolhida = i == p.Coluna() || (coluna == 0 && i == 0);
        h->setText(escolhida ? QStringLiteral(">>") + titulos.at(i) : titulos.at(i));
        QFont f = h->font();
        f.setBold(escolhida);
        h->setFont(f);
    }
    if (p.EhPeriodo()) {
        grpLocalizar->hide();
        edtInicio->setFocus();
    } else {
        grpLocalizar->show();
        grpLocalizar->setTitle(QStringLiteral("F5 | Localizar <<") + p.Escolhida().titulo + QStringLiteral(">>"));
        edtLocalizar->setMinimumWidth(grdVendas->columnWidth(coluna) + 50);
    }
    btnFiltrarClick();
}

void TfrmListaPedidoImpNFe::GridDblClick(int linha)
{
    m_lista.Alternar(linha);
    mostrarVendas();
    grdVendas->setCurrentCell(linha, 0);
}

void TfrmListaPedidoImpNFe::btnImportarClick()
{
    bImporta = true;
    accept();
}

void TfrmListaPedidoImpNFe::btnCancelarClick()
{
    bImporta = false;
    reject();
}

void TfrmListaPedidoImpNFe::mostrarVendas()
{
    const auto& vendas = m_lista.Vendas();
    const QSignalBlocker bloqueio(grdVendas);
    grdVendas->setRowCount(vendas.size());
    for (int i = 0; i < vendas.size(); ++i) {
        const TVendaImportacao& v = vendas.at(i);
        auto* marca = new QTableWidgetItem;
        marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        marca->setCheckState(v.marcado ? Qt::Checked : Qt::Unchecked);
        grdVendas->setItem(i, 0, marca);
        grdVendas->setItem(i, 1, celula(QString::number(v.codigo), Qt::AlignRight | Qt::AlignVCenter));
        grdVendas->setItem(i, 2, celula(v.data.toString(QStringLiteral("dd/MM/yyyy"))));
        grdVendas->setItem(i, 3, celula(v.cliente));
        grdVendas->setItem(i, 4, celula(v.caixa));
        grdVendas->setItem(i, 5, celula(v.vendedor));
        grdVendas->setItem(i, 6, celula(dinheiro(v.total), Qt::AlignRight | Qt::AlignVCenter));
        const QColor fundo = i % 2 ? QColor(0xF0, 0xF5, 0xFF) : QColor(0xFF, 0xFF, 0xF0);
        for (int c = 0; c < 7; ++c) grdVendas->item(i, c)->setBackground(fundo);
    }
    larguras();
    mostrarDetalhe();
}

void TfrmListaPedidoImpNFe::mostrarDetalhe()
{
    const int linha = grdVendas->currentRow();
    const auto& vendas = m_lista.Vendas();
    if (linha < 0 || linha >= vendas.size()) {
        grdItens->setRowCount(0);
        grdPagamentos->setRowCount(0);
        return;
    }
    const int venda = vendas.at(linha).codigo;
    const QVector<QVariantMap> itens = m_lista.Itens(venda);
    grdItens->setRowCount(itens.size());
    const char* colunas[] = {"ITEM", "ID_PRODUTO", "PRODUTO", "QTD", "PRECO", "VALOR_ITEM", "VDESCONTO", "TOTAL"};
    for (int i = 0; i < itens.size(); ++i)
        for (int c = 0; c < 8; ++c) {
            const QVariant val = itens.at(i).value(QLatin1String(colunas[c]));
            grdItens->setItem(i, c, celula(c >= 3 ? dinheiro(Currency::fromVariant(val)) : val.toString().trimmed()));
        }
    const QVector<QVariantMap> pag = m_lista.Pagamentos(venda);
    grdPagamentos->setRowCount(pag.size());
    for (int i = 0; i < pag.size(); ++i) {
        grdPagamentos->setItem(i, 0, celula(pag.at(i).value(QStringLiteral("CODIGO")).toString()));
        grdPagamentos->setItem(i, 1, celula(pag.at(i).value(QStringLiteral("DESCRICAO")).toString().trimmed()));
        grdPagamentos->setItem(i, 2,
                               celula(dinheiro(Currency::fromVariant(pag.at(i).value(QStringLiteral("VALOR")))),
                                      Qt::AlignRight | Qt::AlignVCenter));
    }
}
