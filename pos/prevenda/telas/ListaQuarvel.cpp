#include "pos/prevenda/telas/ListaQuarvel.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"
#include "pos/prevenda/telas/CadQuarvel.h"
#include "pos/prevenda/telas/ImpressaoQuarvel.h"

#include <QApplication>
#include <QGroupBox>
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

namespace {

const QStringList& titulos()
{
    static const QStringList t{QStringLiteral("Código"),      QStringLiteral("Cliente"),   QStringLiteral("Vendedor"),
                               QStringLiteral("Dt. Emissão"), QStringLiteral("Sub Total"), QStringLiteral("Desconto"),
                               QStringLiteral("Total"),       QStringLiteral("Status")};
    return t;
}

QTableWidgetItem* celula(const QString& t, const QColor& cor, bool direita = false)
{
    auto* i = new QTableWidgetItem(t);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    i->setForeground(cor);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

QString valor(Currency c)
{
    QString s = c.roundTo(2).toString(2);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QColor corSituacao(const QString& s)
{
    if (s == QLatin1String("F")) return QColor(0, 128, 0);
    if (s == QLatin1String("C")) return QColor(255, 0, 0);
    if (s == QLatin1String("I")) return QColor(128, 0, 0);
    return QColor(0, 0, 0);
}

} // namespace

TFrmListaQuarvel::TFrmListaQuarvel(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados)
{
    setObjectName(QStringLiteral("FrmListaQuarvel"));
    setWindowTitle(QStringLiteral("Lista de Pré-Vendas"));
    resize(1100, 650);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout();
    grpLocalizar = new QGroupBox(QStringLiteral("F8 | Localizar "), this);
    grpLocalizar->setObjectName(QStringLiteral("grpLocalizar"));
    auto* gl = new QHBoxLayout(grpLocalizar);
    edtLocalizar = new QLineEdit(grpLocalizar);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setMaxLength(35);
    gl->addWidget(edtLocalizar);
    gl->addStretch(1);
    topo->addWidget(grpLocalizar, 1);
    grpPeriodo = new QGroupBox(QStringLiteral("Informe o Período"), this);
    grpPeriodo->setObjectName(QStringLiteral("grpPeriodo"));
    auto* gp = new QHBoxLayout(grpPeriodo);
    edtDataIni = new QLineEdit(grpPeriodo);
    edtDataIni->setObjectName(QStringLiteral("edtDataIni"));
    edtDataFim = new QLineEdit(grpPeriodo);
    edtDataFim->setObjectName(QStringLiteral("edtDataFim"));
    for (QLineEdit* e : {edtDataIni, edtDataFim}) {
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setFixedWidth(100);
    }
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar"), grpPeriodo);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    gp->addWidget(edtDataIni);
    gp->addWidget(new QLabel(QStringLiteral("a"), grpPeriodo));
    gp->addWidget(edtDataFim);
    gp->addWidget(btnFiltrar);
    grpPeriodo->setVisible(false);
    topo->addWidget(grpPeriodo);
    btnAlterar = new QPushButton(QStringLiteral("F3 | Alterar"), this);
    btnAlterar->setObjectName(QStringLiteral("btnAlterar"));
    btnImprimir = new QPushButton(QStringLiteral("F4 | Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    for (QPushButton* b : {btnFiltrar, btnAlterar, btnImprimir}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    topo->addWidget(btnAlterar);
    topo->addWidget(btnImprimir);
    raiz->addLayout(topo);
    raiz->addWidget(new QLabel(QStringLiteral("CTRL + Delete para apagar a Pré venda"), this));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::East);
    auto* paginaPedidos = new QWidget(PageControl1);
    auto* pv = new QVBoxLayout(paginaPedidos);
    TabSet1 = new QTabBar(paginaPedidos);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    for (const char* t : {"Todas", "Aberta", "Finalizada", "Cancelada", "Importada"})
        TabSet1->addTab(QString::fromUtf8(t));
    TabSet1->setFocusPolicy(Qt::NoFocus);
    pv->addWidget(TabSet1);
    DBGrid1 = new QTableWidget(0, 8, paginaPedidos);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(titulos());
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setStyleSheet(QStringLiteral(
        "QTableWidget { alternate-background-color: rgb(245, 248, 250); background: rgb(231, 236, 241); }"
        "QTableWidget::item:selected { background: rgb(128, 128, 128); color: white; font-weight: bold; }"));
    DBGrid1->verticalHeader()->hide();
    pv->addWidget(DBGrid1);
    PageControl1->addTab(paginaPedidos, QStringLiteral("Pré-Venda"));
    DBGrid2 = new QTableWidget(0, 9, PageControl1);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Cód."), QStringLiteral("Descrição"),
                                        QStringLiteral("Quantidade"), QStringLiteral("Und."), QStringLiteral("Preço"),
                                        QStringLiteral("Total"), QStringLiteral("Desconto"), QStringLiteral("Total")});
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    PageControl1->addTab(DBGrid2, QStringLiteral("Itens"));
    raiz->addWidget(PageControl1, 1);

    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { TituloClick(c); });
    connect(TabSet1, &QTabBar::currentChanged, this, [this] { Localiza(); });
    connect(edtLocalizar, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = edtLocalizar->cursorPosition();
            edtLocalizar->setText(t.toUpper());
            edtLocalizar->setCursorPosition(pos);
        }
    });
    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] { Localiza(); });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { Localiza(); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] {
        if (!FCarregando) LerItens();
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { PageControl1->setCurrentIndex(1); });
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { PageControl1->setCurrentIndex(0); });
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

int TFrmListaQuarvel::Executar()
{
    if (!FMostrado) FormShow();
    return ServicoJanelas::Atual().Exibir(*this);
}

void TFrmListaQuarvel::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!FMostrado) FormShow();
    tamanho();
}

void TFrmListaQuarvel::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    tamanho();
}

void TFrmListaQuarvel::tamanho()
{
    static const int pct[] = {6, 22, 18, 13, 9, 9, 9, 9};
    const int largura = width();
    for (int i = 0; i < 8; ++i) DBGrid1->setColumnWidth(i, largura * pct[i] / 100);
}

void TFrmListaQuarvel::FormShow()
{
    FMostrado = true;
    // The period is read as dd/mm/yyyy, whatever the locale.
    const QDate hoje = TAmbiente::Atual().Agora().date();
    edtDataIni->setText(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    edtDataFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    TituloClick(0);
}

void TFrmListaQuarvel::TituloClick(int coluna)
{
    if (coluna < 0 || coluna >= titulos().size()) return;
    tamanho();
    idx = coluna;
    for (int i = 0; i < titulos().size(); ++i) {
        auto* h = DBGrid1->horizontalHeaderItem(i);
        h->setText(titulos()[i]);
        QFont f = h->font();
        f.setBold(false);
        h->setFont(f);
    }
    if (coluna == int(ColunaListaPreVenda::DataEmissao)) {
        grpLocalizar->setVisible(false);
        grpPeriodo->setVisible(true);
        edtDataIni->setFocus();
    } else {
        grpPeriodo->setVisible(false);
        grpLocalizar->setVisible(true);
        grpLocalizar->setTitle(QStringLiteral("F8 | Localizar <<") + titulos()[coluna] + QStringLiteral(">>"));
        edtLocalizar->setFixedWidth(std::max(120, DBGrid1->columnWidth(coluna) + 50));
        edtLocalizar->setFocus();
    }
    auto* h = DBGrid1->horizontalHeaderItem(coluna);
    h->setText(QStringLiteral(">>") + titulos()[coluna]);
    QFont f = h->font();
    f.setBold(true);
    h->setFont(f);
    Localiza();
}

void TFrmListaQuarvel::Localiza()
{
    TFiltroListaPreVenda filtro;
    static const std::optional<SituacaoPreVenda> abas[] = {std::nullopt, SituacaoPreVenda::Aberta,
                                                           SituacaoPreVenda::Finalizada, SituacaoPreVenda::Cancelada,
                                                           SituacaoPreVenda::Importada};
    const int aba = TabSet1->currentIndex();
    if (aba >= 0 && aba < 5) filtro.situacao = abas[aba];
    filtro.coluna = ColunaListaPreVenda(idx);
    filtro.texto = idx == int(ColunaListaPreVenda::DataEmissao) ? QString() : edtLocalizar->text();
    filtro.inicio = edtDataIni->text();
    filtro.fim = edtDataFim->text();
    try {
        FPedidos = TPreVenda(FDados).Listar(filtro);
    } catch (const std::exception& e) {
        FPedidos.clear();
        MostrarPedidos();
        const auto* f = dynamic_cast<const EFiscException*>(&e);
        TDialogo::Erro(QStringLiteral("Lista de Pré-Vendas"), QStringLiteral("Falha ao fazer consulta: \r\n") +
                                                                  (f ? f->Message() : QString::fromUtf8(e.what())));
        return;
    }
    MostrarPedidos();
}

void TFrmListaQuarvel::MostrarPedidos()
{
    FCarregando = true;
    DBGrid1->setRowCount(int(FPedidos.size()));
    for (int r = 0; r < int(FPedidos.size()); ++r) {
        const TPedidoPreVenda& p = FPedidos[size_t(r)];
        const QColor cor = corSituacao(p.SITUACAO);
        DBGrid1->setItem(r, 0, celula(QString::number(p.CODIGO), cor));
        DBGrid1->setItem(r, 1, celula(p.RAZAO, cor));
        DBGrid1->setItem(r, 2, celula(p.VENDEDOR, cor));
        DBGrid1->setItem(r, 3, celula(p.DATA_EMISSAO.toString(QStringLiteral("dd/MM/yyyy")), cor));
        DBGrid1->setItem(r, 4, celula(valor(p.SUBTOTAL), cor, true));
        DBGrid1->setItem(r, 5, celula(valor(p.DESCONTO), cor, true));
        DBGrid1->setItem(r, 6, celula(valor(p.TOTAL), cor, true));
        DBGrid1->setItem(r, 7, celula(p.STATUS(), cor));
    }
    if (!FPedidos.empty()) DBGrid1->setCurrentCell(0, 0);
    FCarregando = false;
    LerItens();
}

int TFrmListaQuarvel::PedidoSelecionado() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < int(FPedidos.size()) ? FPedidos[size_t(r)].CODIGO : 0;
}

void TFrmListaQuarvel::LerItens()
{
    const int pedido = PedidoSelecionado();
    std::vector<TItemPreVenda> itens;
    if (pedido > 0) {
        try {
            if (auto d = TPreVenda(FDados).DadosImpressao(pedido)) itens = d->itens;
        } catch (...) {
            IgnorarFalha(QStringLiteral("Quarvel"), QStringLiteral("itens da lista"));
        }
    }
    DBGrid2->setRowCount(int(itens.size()));
    for (int r = 0; r < int(itens.size()); ++r) {
        const TItemPreVenda& i = itens[size_t(r)];
        const QColor preto(0, 0, 0);
        QString qtd = i.QTD.roundTo(3).toString(3);
        qtd.replace(QLatin1Char('.'), QLatin1Char(','));
        DBGrid2->setItem(r, 0, celula(QString::number(i.ITEM), preto));
        DBGrid2->setItem(r, 1, celula(QString::number(i.ID_PRODUTO), preto));
        DBGrid2->setItem(r, 2, celula(i.PRODUTO, preto));
        DBGrid2->setItem(r, 3, celula(qtd, preto, true));
        DBGrid2->setItem(r, 4, celula(i.UNIDADE, preto));
        DBGrid2->setItem(r, 5, celula(valor(i.PRECO), preto, true));
        DBGrid2->setItem(r, 6, celula(valor(i.VALOR_ITEM), preto, true));
        DBGrid2->setItem(r, 7, celula(valor(i.VDESCONTO), preto, true));
        DBGrid2->setItem(r, 8, celula(valor(i.TOTAL), preto, true));
    }
}

void TFrmListaQuarvel::btnAlterarClick()
{
    const int r = DBGrid1->currentRow();
    if (r < 0 || r >= int(FPedidos.size())) return;
    if (FPedidos[size_t(r)].SITUACAO != QLatin1String("X")) {
        TDialogo::Avisar(QStringLiteral("Lista de Pré-Vendas"), QStringLiteral("Não é possivel Alterar."));
        return;
    }
    {
        TFrmCadQuarvel cad(FDados, 1, FPedidos[size_t(r)].CODIGO, this);
        cad.Executar();
    }
    Localiza();
}

void TFrmListaQuarvel::btnImprimirClick()
{
    const int pedido = PedidoSelecionado();
    if (pedido <= 0) return;
    TfrmImpressaoQuarvel imp(FDados, pedido, this);
    imp.Executar();
}

void TFrmListaQuarvel::ExcluirSelecionado()
{
    const int pedido = PedidoSelecionado();
    if (pedido <= 0) return;
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja excluir o registro?"))) return;
    try {
        TPreVenda(FDados).Excluir(pedido);
    } catch (const std::exception& e) {
        const auto* f = dynamic_cast<const EFiscException*>(&e);
        TDialogo::Erro(QStringLiteral("Lista de Pré-Vendas"), f ? f->Message() : QString::fromUtf8(e.what()));
    }
    Localiza();
}

bool TFrmListaQuarvel::FormKeyDown(QKeyEvent* k, QObject* alvo)
{
    const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mods == Qt::ControlModifier && k->key() == Qt::Key_Delete) {
        if (alvo != DBGrid1) return false;
        ExcluirSelecionado();
        return true;
    }
    switch (k->key()) {
    case Qt::Key_F3:
        btnAlterarClick();
        return true;
    case Qt::Key_F4:
        btnImprimirClick();
        return true;
    case Qt::Key_F8:
        if (!grpPeriodo->isHidden())
            edtDataIni->setFocus();
        else
            edtLocalizar->setFocus();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        break;
    }
    if (alvo == edtLocalizar && !k->text().isEmpty() && k->key() != Qt::Key_Backspace && k->key() != Qt::Key_Tab &&
        k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) {
        // The code column takes digits only; the money columns also the full stop.
        const QChar c = k->text().at(0);
        const auto col = ColunaListaPreVenda(idx);
        if (col == ColunaListaPreVenda::Codigo && !c.isDigit()) return true;
        if ((col == ColunaListaPreVenda::SubTotal || col == ColunaListaPreVenda::Desconto ||
             col == ColunaListaPreVenda::Total) &&
            !c.isDigit() && c != QLatin1Char('.'))
            return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (alvo == edtDataIni || alvo == edtDataFim)) {
        if (alvo == edtDataIni)
            edtDataFim->setFocus();
        else
            Localiza();
        return true;
    }
    return false;
}

bool TFrmListaQuarvel::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return QDialog::eventFilter(o, e);
    QWidget* foco = QApplication::focusWidget();
    if (foco && foco->window() == this && o != foco) return false;
    return FormKeyDown(static_cast<QKeyEvent*>(e), o);
}

void TFrmListaQuarvel::keyPressEvent(QKeyEvent* e)
{
    if (FormKeyDown(e, this)) return;
    QDialog::keyPressEvent(e);
}
