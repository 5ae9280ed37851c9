#include "pos/sale/telas/FrmImportar.h"

#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char* const kTitulosPagina[kPaginasImportacao] = {"Pedido de Venda", "Orçamento", "Importar OS",
                                                        "Pedido de Venda Web", "Quarvel"};
const char* const kAvisosPagina[kPaginasImportacao] = {
    "Pedidos cancelados são exibidos em vermelho.", "Só são exibidos orçamentos fechados",
    "Só são exibidas OS fechadas", "Serão exibidos apenas pedidos abertos.",
    "Pedidos cancelados não são exibidos na pesquisa."};

QStringList colunas(TPaginaImportacao p)
{
    switch (p) {
    case TPaginaImportacao::Pedido:
        return {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Observações"),
                QStringLiteral("Data"),   QStringLiteral("Total"),   QStringLiteral("Status")};
    case TPaginaImportacao::Orcamento:
        return {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Data"), QStringLiteral("Total")};
    case TPaginaImportacao::OS:
        return {QStringLiteral("Código"), QStringLiteral("Cód. Cliente"), QStringLiteral("Data"),
                QStringLiteral("Total")};
    case TPaginaImportacao::PedidoWeb:
        return {QStringLiteral("Código"), QStringLiteral("Vendedor"), QStringLiteral("Data"), QStringLiteral("Total")};
    case TPaginaImportacao::PreVenda:
        return {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Vendedor"), QStringLiteral("Data"),
                QStringLiteral("Total")};
    }
    return {};
}

QStringList celulas(TPaginaImportacao p, const TLinhaImportacao& l)
{
    const QString codigo = QString::number(l.codigo);
    const QString data = l.data.toString(QStringLiteral("dd/MM/yyyy"));
    const QString total = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(l.total.roundTo(2).toDouble(), 'f', 2);
    switch (p) {
    case TPaginaImportacao::Pedido:
        return {codigo, l.cliente, l.observacoes, data, total, l.status};
    case TPaginaImportacao::Orcamento:
    case TPaginaImportacao::OS:
        return {codigo, l.cliente, data, total};
    case TPaginaImportacao::PedidoWeb:
        return {codigo, l.vendedor, data, total};
    case TPaginaImportacao::PreVenda:
        return {codigo, l.cliente, l.vendedor, data, total};
    }
    return {};
}

// Background and text of a row; an invalid background is the window colour.
struct TCores
{
    QColor fundo, texto;
};
TCores cores(TCorImportacao c)
{
    switch (c) {
    case TCorImportacao::Cancelada:
        return {{}, QColor(Qt::red)};
    case TCorImportacao::EmUso:
        return {QColor(255, 232, 176), {}};
    case TCorImportacao::Reservada:
        return {{}, QColor(128, 128, 128)};
    case TCorImportacao::NFCeEmitida:
        return {QColor(200, 232, 255), {}};
    case TCorImportacao::Finalizada:
        return {QColor(200, 255, 200), {}};
    case TCorImportacao::EmEspera:
        return {QColor(255, 240, 200), {}};
    case TCorImportacao::Janela:
        break;
    }
    return {};
}

// A selected row keeps its colour darkened to 70 %; a row in the window colour takes the highlight.
class TDelegadoCores : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override
    {
        QStyleOptionViewItem o(opcao);
        const QVariant fundo = i.data(Qt::BackgroundRole);
        if ((o.state & QStyle::State_Selected) && fundo.isValid()) {
            const QColor c = fundo.value<QBrush>().color();
            const QColor escuro(c.red() * 7 / 10, c.green() * 7 / 10, c.blue() * 7 / 10);
            o.palette.setColor(QPalette::Highlight, escuro);
            o.palette.setColor(QPalette::HighlightedText, o.palette.color(QPalette::Text));
        }
        QStyledItemDelegate::paint(p, o, i);
    }
};

} // namespace

// =================================================================================================

TfrmImportar::TfrmImportar(TImportacaoVenda& importacao, QWidget* parent) : QDialog(parent), FImportacao(importacao)
{
    setObjectName(QStringLiteral("frmImportar"));
    setWindowTitle(QStringLiteral("Menu Importação"));
    resize(935, 531);
    auto* raiz = new QVBoxLayout(this);

    auto* filtro = new QHBoxLayout;
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    edtNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    const QDate hoje = TAmbiente::Atual().Agora().date();
    maskInicio = new QDateEdit(hoje, this);
    maskInicio->setObjectName(QStringLiteral("maskInicio"));
    maskFim = new QDateEdit(hoje, this);
    maskFim->setObjectName(QStringLiteral("maskFim"));
    for (QDateEdit* d : {maskInicio, maskFim}) d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    btnFiltrar = new QPushButton(QStringLiteral("F9 |  Pesquisar"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    filtro->addWidget(new QLabel(QStringLiteral("Número"), this));
    filtro->addWidget(edtNumero);
    filtro->addWidget(new QLabel(QStringLiteral("Período"), this));
    filtro->addWidget(maskInicio);
    filtro->addWidget(new QLabel(QStringLiteral("até"), this));
    filtro->addWidget(maskFim);
    filtro->addWidget(btnFiltrar);
    raiz->addLayout(filtro);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->tabBar()->hide();
    for (int i = 0; i < kPaginasImportacao; ++i) {
        const auto p = TPaginaImportacao(i);
        auto* pagina = new QWidget(PageControl1);
        auto* l = new QVBoxLayout(pagina);
        avisos[size_t(i)] = new QLabel(QString::fromUtf8(kAvisosPagina[i]), pagina);
        auto* grade = new QTableWidget(pagina);
        grade->setObjectName(QStringLiteral("grdImportar%1").arg(i));
        grade->setColumnCount(int(colunas(p).size()));
        grade->setHorizontalHeaderLabels(colunas(p));
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade->setSelectionMode(QAbstractItemView::SingleSelection);
        grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grade->verticalHeader()->hide();
        grade->horizontalHeader()->setStretchLastSection(true);
        grade->setItemDelegate(new TDelegadoCores(grade));
        listas[size_t(i)] = grade;
        l->addWidget(avisos[size_t(i)]);
        l->addWidget(grade);
        PageControl1->addTab(pagina, QString::fromUtf8(kTitulosPagina[i]));
        connect(grade, &QTableWidget::cellDoubleClicked, this, [this, p] { Importar(p); });
    }
    raiz->addWidget(PageControl1);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](const char* nome, const QString& texto, TPaginaImportacao p) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        botoes->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, p] { Importar(p); });
        return b;
    };
    btnPedido = botao("btnPedido", QStringLiteral("F2 | Importar Pedido"), TPaginaImportacao::Pedido);
    btnOrcamento = botao("btnOrcamento", QStringLiteral("F3 | Importar Orçamento"), TPaginaImportacao::Orcamento);
    btnOS = botao("btnOS", QStringLiteral("F4 | Importar OS"), TPaginaImportacao::OS);
    btnPedidoWeb = botao("btnPedidoWeb", QStringLiteral("F5 | Importar Pedido"), TPaginaImportacao::PedidoWeb);
    btnQuarvel = botao("btnQuarvel", QStringLiteral("F6 | Importar Pré-Venda"), TPaginaImportacao::PreVenda);
    raiz->addLayout(botoes);
    btnFiltrar->setAutoDefault(false);
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
}

void TfrmImportar::MostrarPagina(TPaginaImportacao pagina)
{
    const bool mudou = PageControl1->currentIndex() != int(pagina);
    PageControl1->setCurrentIndex(int(pagina));
    // The list is read when the screen shows and whenever the page changes.
    if (FMostrada && mudou) btnFiltrarClick();
}

TPaginaImportacao TfrmImportar::Pagina() const
{
    return TPaginaImportacao(PageControl1->currentIndex());
}

void TfrmImportar::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (FMostrada) return;
    FMostrada = true;
    btnFiltrarClick();
    lista(Pagina())->setFocus();
}

void TfrmImportar::btnFiltrarClick()
{
    const TPaginaImportacao p = Pagina();
    TFiltroImportacao f;
    f.numero = edtNumero->text().trimmed();
    f.inicio = maskInicio->date();
    f.fim = maskFim->date();
    const int geracao = ++FGeracao;
    ++FPedidos;
    FErroLista.clear();
    FImportacao.ListarEmSegundoPlano(p, f, this, [this, p, geracao](QList<TLinhaImportacao> linhas, QString erro) {
        --FPedidos;
        // An answer overtaken by a newer search is dropped.
        if (geracao != FGeracao) return;
        if (!erro.isEmpty()) {
            FErroLista = erro;
            linhas.clear();
            TDialogo::Erro(windowTitle(), QStringLiteral("Falha ao pesquisar:\n") + erro);
        }
        preencher(p, linhas);
    });
}

bool TfrmImportar::AguardarLista(int ms)
{
    QElapsedTimer relogio;
    relogio.start();
    while (FPedidos > 0 && relogio.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return FPedidos == 0;
}

void TfrmImportar::preencher(TPaginaImportacao p, const QList<TLinhaImportacao>& linhas)
{
    FLinhas[size_t(p)] = linhas;
    QTableWidget* g = lista(p);
    g->clearContents();
    g->setRowCount(int(linhas.size()));
    for (int r = 0; r < linhas.size(); ++r) {
        const QStringList c = celulas(p, linhas[r]);
        const TCores cor = cores(linhas[r].cor);
        for (int k = 0; k < c.size(); ++k) {
            auto* item = new QTableWidgetItem(c[k]);
            if (cor.fundo.isValid()) item->setBackground(cor.fundo);
            if (cor.texto.isValid()) item->setForeground(cor.texto);
            g->setItem(r, k, item);
        }
    }
    if (!linhas.isEmpty()) g->selectRow(0);
}

bool TfrmImportar::SelecionarCodigo(int codigo)
{
    const TPaginaImportacao p = Pagina();
    const QList<TLinhaImportacao>& linhas = FLinhas[size_t(p)];
    for (int r = 0; r < linhas.size(); ++r)
        if (linhas[r].codigo == codigo) {
            lista(p)->selectRow(r);
            return true;
        }
    return false;
}

void TfrmImportar::Importar(TPaginaImportacao p)
{
    // A page that is not shown finds its list empty.
    if (p != Pagina()) return;
    QTableWidget* g = lista(p);
    const QModelIndexList selecao = g->selectionModel() ? g->selectionModel()->selectedRows() : QModelIndexList{};
    if (selecao.isEmpty()) return;
    const int linha = selecao.first().row();
    if (linha < 0 || linha >= FLinhas[size_t(p)].size()) return;
    const TResultadoImportacao r = FImportacao.Importar(p, FLinhas[size_t(p)][linha].codigo);
    for (const QString& aviso : r.avisos) TDialogo::Mensagem(aviso);
    if (!r.mensagem.isEmpty()) {
        if (r.erro)
            TDialogo::Erro(windowTitle(), r.mensagem);
        else
            TDialogo::Mensagem(r.mensagem);
    }
    FImportou = FImportou || r.importado;
    if (r.fechar) accept();
}

void TfrmImportar::keyPressEvent(QKeyEvent* e)
{
    if (e->modifiers() != Qt::NoModifier && e->modifiers() != Qt::KeypadModifier) {
        QDialog::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_F2:
        Importar(TPaginaImportacao::Pedido);
        return;
    case Qt::Key_F3:
        Importar(TPaginaImportacao::Orcamento);
        return;
    case Qt::Key_F4:
        Importar(TPaginaImportacao::OS);
        return;
    case Qt::Key_F5:
        Importar(TPaginaImportacao::PedidoWeb);
        return;
    case Qt::Key_F6:
        Importar(TPaginaImportacao::PreVenda);
        return;
    case Qt::Key_F9:
        btnFiltrarClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Pagina() == TPaginaImportacao::Pedido) Importar(TPaginaImportacao::Pedido);
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// =================================================================================================

TfrmImportarTarnelo::TfrmImportarTarnelo(TImportacaoVenda& importacao, QWidget* parent)
    : QDialog(parent), FImportacao(importacao)
{
    setObjectName(QStringLiteral("frmImportarTarnelo"));
    setWindowTitle(QStringLiteral("Escolha o que importar:"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Escolha o que importar:"), this));
    auto botao = [&](const char* nome, const QString& texto, TPaginaImportacao p) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        raiz->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, p] { Abrir(p); });
        return b;
    };
    btnPedido = botao("btnPedido", QStringLiteral("F2 - Pedido"), TPaginaImportacao::Pedido);
    btnOrcamento = botao("btnOrcamento", QStringLiteral("F3 - Orçamento"), TPaginaImportacao::Orcamento);
    btnPreVenda = botao("btnPreVenda", QStringLiteral("F5 - Pré-Venda"), TPaginaImportacao::PreVenda);
}

void TfrmImportarTarnelo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    btnPedido->setFocus();
}

void TfrmImportarTarnelo::Abrir(TPaginaImportacao pagina)
{
    {
        TfrmImportar tela(FImportacao, this);
        tela.MostrarPagina(pagina);
        ServicoJanelas::Atual().Exibir(tela);
        FImportou = FImportou || tela.Importou();
    }
    accept();
}

void TfrmImportarTarnelo::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        Abrir(TPaginaImportacao::Pedido);
        return;
    case Qt::Key_F3:
        Abrir(TPaginaImportacao::Orcamento);
        return;
    case Qt::Key_F5:
        Abrir(TPaginaImportacao::PreVenda);
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
