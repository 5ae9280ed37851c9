/*
 * Drives the import of a supplier's NF-e: the XML is read into a staging area, the operator links
 * each line to a product and adjusts it, and finalising turns it into a purchase. The staging
 * object holds the data and the grids only display it: edits go to m_staging or m_vinculo, then
 * Preencher redraws the window. m_importacao reads and clears the staging, and m_preenchendo stops
 * that redraw from being taken for an edit. First show prepares lookups and opens the staging
 * before any automatic import runs.
 */
#include "backoffice/compras/telas/FrmXml.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/LarguraColunasGrid.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/compras/FinalizacaoImportacao.h"
#include "backoffice/compras/telas/FrmCompra.h"
#include "backoffice/compras/telas/FrmGradeEntrada.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/TelaRegistrada.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kModulo = QStringLiteral("Compras");

QString TextoErro(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// Takes the colour with red in the lowest byte, the order Windows uses: 0x0000FF is pure red,
// QColor(255, 0, 0).
QColor CorWin(unsigned bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Columns shown as quantities (up to 4 places) rather than money.
bool Quantidade(const QString& campo)
{
    return campo == QLatin1String("EMBALAGEM") || campo == QLatin1String("QUANT_S") || campo == QLatin1String("QTD_TOTAL") ||
           campo == QLatin1String("QUANT_E");
}

// Drops trailing zeros and then the dot itself: 12.5000 becomes "12,5" and 3.0000 becomes "3". The
// loop stops once the dot is gone, so the zeros of 100 survive.
QString Quantia(Currency v)
{
    QString t = v.toString(4);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Pairs of field and title, in column order. The grid's headers and preencherLinha both walk this
// list, so a column is added in one place.
const QVector<QPair<const char*, const char*>>& ColunasFornecedor()
{
    static const QVector<QPair<const char*, const char*>> c = {
        {"ID_PRODUTO_FOR", "Código Fornecedor"}, {"CODBARRA", "Cód.Barra"}, {"NCM", "NCM"},
        {"CFOP_E", "CFOP"}, {"CST_E", "CST"}, {"DESCRICAO_FORNECEDOR", "Descrição"},
        {"QUANT_E", "Quantidade"}, {"UND_E", "Unidade"}, {"PRECO_E", "Preço"}, {"VL_ITEM", "Total"}};
    return c;
}

// Pairs of title and header field. DBGridTotais uses one column for each pair, with the title in
// row 0 and the value in row 1.
const QVector<QPair<const char*, const char*>>& Totais()
{
    static const QVector<QPair<const char*, const char*>> t = {
        {"SubTotal", "SUB_TOTAL"},     {"Frete", "FRETE"},          {"Despesas", "OUTRAS_DESPESAS"},
        {"Seguro", "SEGURO"},          {"Desconto", "DESCONTO"},    {"Total", "TOTAL"},
        {"Base ICMS", "BASE_ICMS"},    {"Total ICMS", "TOTAL_ICMS"}, {"Base ST", "BASE_ST"},
        {"Total ST", "TOTAL_ST"},      {"Base IPI", "BASE_IPI"},    {"Total IPI", "TOTAL_IPI"},
        {"Base PIS", "BASE_PIS"},      {"Total PIS", "TOTAL_PIS"},  {"Base Cofins", "BASE_COFINS"},
        {"Total Cofins", "TOTAL_COFINS"}};
    return t;
}

} // namespace

// --- Two-row header ----------------------------------------------------------------------------

TCabecalhoDuasLinhas::TCabecalhoDuasLinhas(QWidget* pai) : QHeaderView(Qt::Horizontal, pai)
{
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignCenter);
}

// Leaves room for two lines of text plus 10 pixels; paintSection divides this height between the
// group and its column titles.
QSize TCabecalhoDuasLinhas::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(fontMetrics().height() * 2 + 10);
    return s;
}

// A title with "|" is drawn in two rows: "Custo|Final" puts "Custo" above and "Final" below. A
// title without it takes the normal drawing and fills the whole height.
void TCabecalhoDuasLinhas::paintSection(QPainter* p, const QRect& r, int secao) const
{
    const QString titulo = model() ? model()->headerData(secao, orientation(), Qt::DisplayRole).toString() : QString();
    const int corte = titulo.indexOf(QLatin1Char('|'));
    if (corte < 0) {
        QHeaderView::paintSection(p, r, secao);
        return;
    }
    const QString grupo = titulo.left(corte);
    const QString sub = titulo.mid(corte + 1);
    // The lower half is what remains after the integer division, so an odd height loses no pixel:
    // 25 gives 12 above and 13 below.
    const QRect baixo(r.left(), r.top() + r.height() / 2, r.width(), r.height() - r.height() / 2);
    p->save();
    p->fillRect(r, palette().button());
    p->setPen(palette().mid().color());
    p->drawRect(baixo.adjusted(0, 0, -1, -1));
    p->setPen(palette().buttonText().color());
    p->drawText(baixo, Qt::AlignCenter, sub);
    // The group's title centred over all its columns: each column paints its own part of it.
    const auto grupoDe = [this](int s) {
        const QString t = model()->headerData(s, orientation(), Qt::DisplayRole).toString();
        const int c = t.indexOf(QLatin1Char('|'));
        return c < 0 ? QString() : t.left(c);
    };
    // Goes left in visual order while the neighbour has the same group text, to find where the
    // group starts. Adjacent columns with equal group text therefore always form one group.
    int primeiro = visualIndex(secao);
    while (primeiro > 0 && grupoDe(logicalIndex(primeiro - 1)) == grupo) --primeiro;
    int largura = 0;
    for (int v = primeiro; v < count() && grupoDe(logicalIndex(v)) == grupo; ++v)
        if (!isSectionHidden(logicalIndex(v))) largura += sectionSize(logicalIndex(v));
    // Works back from this column to the left edge of its group. With four 60-pixel columns
    // starting at 450, the third is painted at 570 and gets 570 - (570 - 450) = 450, with a group
    // width of 240.
    const int x = r.left() - (sectionViewportPosition(secao) - sectionViewportPosition(logicalIndex(primeiro)));
    const QRect cima(x, r.top(), largura, r.height() / 2);
    const QRect parte(r.left(), r.top(), r.width(), r.height() / 2);
    // The full group title is drawn each time but clipped to this column's part, so the pieces
    // meet as one centred text. Without the clip each column would paint over its neighbours.
    p->setClipRect(parte);
    p->setPen(palette().mid().color());
    p->drawRect(cima.adjusted(0, 0, -1, -1));
    p->setPen(palette().buttonText().color());
    p->drawText(cima, Qt::AlignCenter, grupo);
    p->restore();
}

// A cell chosen from a list (the groups, the units): the cell shows the chosen text and keeps the
// code in Qt::UserRole, both set at once so the grid sees one change.
class TDelegadoLista : public QStyledItemDelegate
{
public:
    using TOpcoes = std::function<QVector<QPair<QString, QString>>()>;
    // opcoes is a function, not a list: it is called each time an editor opens, so entries created
    // meanwhile appear. mostraCodigo selects whether the code or the text is shown.
    TDelegadoLista(TOpcoes opcoes, bool mostraCodigo, QObject* pai)
        : QStyledItemDelegate(pai), m_opcoes(std::move(opcoes)), m_mostraCodigo(mostraCodigo)
    {
    }
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* cb = new QComboBox(pai);
        cb->setObjectName(QStringLiteral("cbLista"));
        // In each pair the first value is the code and the second the text. The code always goes
        // into the item's data, whichever of the two is displayed.
        for (const auto& o : m_opcoes()) cb->addItem(m_mostraCodigo ? o.first : o.second, o.first);
        return cb;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override
    {
        auto* cb = static_cast<QComboBox*>(editor);
        // The current entry is found by the text the cell shows. A text missing from the list
        // gives -1, so the combo opens with nothing selected.
        cb->setCurrentIndex(cb->findText(i.data().toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        auto* cb = static_cast<QComboBox*>(editor);
        // With nothing selected or the same text chosen, the cell is left untouched, so merely
        // opening and closing the list does not count as an edit.
        if (cb->currentIndex() < 0 || cb->currentText() == i.data().toString()) return;
        m->setItemData(i, {{Qt::DisplayRole, cb->currentText()}, {Qt::EditRole, cb->currentText()}, {Qt::UserRole, cb->currentData()}});
    }

private:
    TOpcoes m_opcoes;
    bool m_mostraCodigo;
};

// --- Screen ------------------------------------------------------------------------------------

const QVector<TFrmXml::TColuna>& TFrmXml::Colunas()
{
    // Field, title and whether the cell may be edited. Position matters in places: ajustarColunas
    // gives widths to the first ten, and column 1 is where the cursor is put after a command.
    static const QVector<TColuna> c = {
        {"ID_PRODUTO_LOC", "Código", false},       {"DESCRICAO_LOCAL", "Descrição", true},
        {"VIRTUAL_GRUPO", "Grupo", true},          {"EMBALAGEM", "Quantidade|Emb.", false},
        {"QUANT_S", "Quantidade|Unid.", true},     {"QTD_TOTAL", "Quantidade|Total", false},
        {"VIRTUAL_UN", "Quantidade|Un", true},     {"PRECO_S", "Custo|Nota", true},
        {"PR_MARGEM", "Custo|% Enc.", true},       {"PRECO_CUSTO", "Custo|Final", false},
        {"PR_ANTERIOR", "Custo|Atual", false},     {"PR_SUGESTAO", "Venda|% Lucro", true},
        {"PR_VENDA", "Venda|Novo", true},          {"PR_VENDA_ANTERIOR", "Venda|Atual", false},
        {"CFOP", "CFOP", true}};
    return c;
}

// Single place where a staging field becomes cell text. An unlinked line shows an empty code
// instead of 0, VIRTUAL_UN shows what is stored in UND_S, and numeric fields split into quantities
// and money.
QString TFrmXml::TextoCelula(const TCustoStaging& s, int linha, const QString& campo)
{
    if (campo == QLatin1String("ID_PRODUTO_LOC")) {
        const int p = s.Produto(linha);
        return p > 0 ? QString::number(p) : QString();
    }
    if (campo == QLatin1String("VIRTUAL_UN")) return s.Texto(linha, "UND_S");
    if (TCustoStaging::ColunaNumerica(campo)) {
        const Currency v = s.Valor(linha, campo);
        return Quantidade(campo) ? Quantia(v) : MoedaBr(v);
    }
    return s.Texto(linha, campo);
}

void TFrmXml::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmXml"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        if (!Dados) return nullptr;
        // A new window for each request; the parent given by the caller owns it.
        return new TFrmXml(*Dados, parent);
    });
}

// CarregarXml just stores the XML; the import itself starts in showEvent, when the dialog is
// displayed. The result is the dialog's code, accepted when the purchase was recorded and rejected
// when the window was left with Esc.
int TFrmXml::ImportarXml(TDados& dados, const TXmlRecebido& xml, QWidget* parent)
{
    TFrmXml frm(dados, parent);
    frm.CarregarXml(xml);
    return ServicoJanelas::Atual().Exibir(frm);
}

// Each helper receives references to the ones built before it. C++ initialises members in the
// order of their declaration, so tables, staging, import and linking must stay declared in this
// order.
TFrmXml::TFrmXml(TDados& dados, QWidget* parent, const QString& terminal)
    : QDialog(parent), FDados(dados), m_tabelas(dados), m_staging(dados, &m_tabelas),
      m_importacao(dados, m_staging, m_tabelas, terminal), m_vinculo(dados, m_staging, m_tabelas)
{
    // The linking code has no window of its own; this callback lets it ask for a size/colour row
    // with this dialog as parent. It captures this, which owns m_vinculo, so it cannot outlive the
    // dialog.
    m_vinculo.EscolherGrade = [this](int produto) { return TFrmGradeEntrada::EscolherGrade(FDados, produto, this); };
    setObjectName(QStringLiteral("FrmXml"));
    setWindowTitle(QStringLiteral("Importar XML"));
    montar();
}

TFrmXml::~TFrmXml()
{
    // The grid is deleted by the base class, after m_staging is gone. A currentCellChanged or
    // itemChanged raised then would reach linhaAtual or celulaAlterada with no data behind them.
    if (DBGrid1) DBGrid1->disconnect(this);
}

// Must be called before the first show: showEvent tests ImportarAoAbrir just once, and JaLeuXml
// tells the import that the XML is already at hand.
void TFrmXml::CarregarXml(const TXmlRecebido& xml)
{
    m_xml = xml;
    JaLeuXml = true;
    ImportarAoAbrir = true;
}

void TFrmXml::montar()
{
    resize(1200, 720);
    auto* raiz = new QVBoxLayout(this);

    auto* cab = new QGridLayout;
    auto rotulo = [&](const char* t, int l, int c) { cab->addWidget(new QLabel(QString::fromUtf8(t), this), l, c); };
    // Builds a display-only box for header data that comes from the XML. The entry date is made
    // separately below because the operator may change it.
    const auto so = [this](const char* nome, int tamanho = 0) {
        QLineEdit* e = CampoTela(nome, this, tamanho);
        e->setReadOnly(true);
        return e;
    };
    rotulo("Fornecedor", 0, 0);
    edtFornecedor = so("edtFornecedor");
    cab->addWidget(edtFornecedor, 1, 0);
    lblFornecedor = new QLabel(this);
    lblFornecedor->setObjectName(QStringLiteral("lblFornecedor"));
    cab->addWidget(lblFornecedor, 1, 1, 1, 3);
    rotulo("CNPJ", 0, 4);
    edtCnpj = so("edtCnpj");
    cab->addWidget(edtCnpj, 1, 4);
    rotulo("UF", 0, 5);
    edtUf = so("edtUf");
    cab->addWidget(edtUf, 1, 5);
    rotulo("Data Entrada", 2, 0);
    edtDataEntrada = CampoDataTela("edtDataEntrada", this);
    cab->addWidget(edtDataEntrada, 3, 0);
    rotulo("Data Emissão", 2, 1);
    edtDataEmissao = so("edtDataEmissao");
    cab->addWidget(edtDataEmissao, 3, 1);
    rotulo("Nota Fiscal", 2, 2);
    edtNota = so("edtNota");
    cab->addWidget(edtNota, 3, 2);
    rotulo("Série", 2, 3);
    edtSerie = so("edtSerie");
    cab->addWidget(edtSerie, 3, 3);
    rotulo("Modelo", 2, 4);
    edtModelo = so("edtModelo");
    cab->addWidget(edtModelo, 3, 4);
    rotulo("Chave NFe", 4, 0);
    edtChave = so("edtChave");
    // Room for 46 digits: the 44 of an access key plus two to spare, so the key can be read
    // without scrolling.
    edtChave->setMinimumWidth(edtChave->fontMetrics().horizontalAdvance(QString(46, QLatin1Char('9'))));
    cab->addWidget(edtChave, 5, 0, 1, 4);
    rotulo("CFOP", 4, 4);
    cbCFOP = new QComboBox(this);
    cbCFOP->setObjectName(QStringLiteral("cbCFOP"));
    cab->addWidget(cbCFOP, 5, 4);
    btnCopiaCFOP = BotaoTela("btnCopiaCFOP", QStringLiteral("+"), this);
    btnCopiaCFOP->setToolTip(QStringLiteral("Copia este CFOP para os itens da nota que estiverem sem CFOP"));
    cab->addWidget(btnCopiaCFOP, 5, 5);

    auto* resumo = new QVBoxLayout;
    lblItens = new QLabel(this);
    lblItens->setObjectName(QStringLiteral("lblItens"));
    lblSemVinculo = new QLabel(this);
    lblSemVinculo->setObjectName(QStringLiteral("lblSemVinculo"));
    lblTotalNota = new QLabel(this);
    lblTotalNota->setObjectName(QStringLiteral("lblTotalNota"));
    for (QLabel* l : {lblItens, lblSemVinculo, lblTotalNota}) {
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        resumo->addWidget(l);
    }
    auto* topo = new QHBoxLayout;
    topo->addLayout(cab, 1);
    topo->addLayout(resumo);
    raiz->addLayout(topo);

    DBGrid1 = new QTableWidget(0, int(Colunas().size()), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeader(new TCabecalhoDuasLinhas(DBGrid1));
    QStringList titulos;
    for (const TColuna& c : Colunas()) titulos << QString::fromUtf8(c.titulo);
    DBGrid1->setHorizontalHeaderLabels(titulos);
    const QHash<QString, QString> dicas = {
        {"PR_MARGEM", "Percentual de encargos (IPI, ST, frete, seguro, despesas) sobre o custo de nota"},
        {"PRECO_CUSTO", "Custo de aquisição: custo de nota + encargos. É o que vai para o campo Custo do produto"},
        {"PR_ANTERIOR", "Custo que o produto tem HOJE no cadastro"},
        {"PR_SUGESTAO", "Margem de lucro a aplicar sobre o custo final"},
        {"PR_VENDA_ANTERIOR", "Preço de venda que o produto tem HOJE no cadastro"}};
    for (int c = 0; c < Colunas().size(); ++c) {
        QTableWidgetItem* h = DBGrid1->horizontalHeaderItem(c);
        // The field name goes with the header item, so a column can be identified by field and not
        // by its position or title.
        h->setData(Qt::UserRole, QString::fromLatin1(Colunas()[c].campo));
        const QString dica = dicas.value(QString::fromLatin1(Colunas()[c].campo));
        if (!dica.isEmpty()) h->setToolTip(dica);
    }
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    raiz->addWidget(DBGrid1, 3);
    // Typing starts an edit; a double click opens the linked product.
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
    for (int c = 0; c < Colunas().size(); ++c) {
        const QLatin1String campo(Colunas()[c].campo);
        if (campo == QLatin1String("VIRTUAL_GRUPO"))
            DBGrid1->setItemDelegateForColumn(c, new TDelegadoLista([this] { return m_staging.Grupos(); }, false, DBGrid1));
        else if (campo == QLatin1String("VIRTUAL_UN"))
            DBGrid1->setItemDelegateForColumn(c, new TDelegadoLista([this] { return m_staging.Unidades(); }, true, DBGrid1));
    }
    // itemChanged is also emitted when preencherLinha places its items, so celulaAlterada depends
    // on m_preenchendo to tell a fill from an edit.
    connect(DBGrid1, &QTableWidget::itemChanged, this, &TFrmXml::celulaAlterada);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { linhaAtual(); });

    lblVinculado = new QLabel(QStringLiteral("PRODUTO VINCULADO:"), this);
    lblVinculado->setObjectName(QStringLiteral("lblVinculado"));
    raiz->addWidget(lblVinculado);

    pgcDetalhes = new QTabWidget(this);
    pgcDetalhes->setObjectName(QStringLiteral("pgcDetalhes"));
    DBGridFornecedor = GradeLista("DBGridFornecedor", int(ColunasFornecedor().size()), this);
    QStringList tf;
    for (int c = 0; c < ColunasFornecedor().size(); ++c) tf << QString::fromUtf8(ColunasFornecedor()[c].second);
    DBGridFornecedor->setHorizontalHeaderLabels(tf);
    for (int c = 0; c < ColunasFornecedor().size(); ++c)
        DBGridFornecedor->horizontalHeaderItem(c)->setData(Qt::UserRole, QString::fromLatin1(ColunasFornecedor()[c].first));
    // The supplier's data is there for comparison and cannot be edited; corrections are made in
    // the main grid.
    DBGridFornecedor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pgcDetalhes->addTab(DBGridFornecedor, QStringLiteral("Detalhes Itens - Fornecedor"));
    DBGridTotais = new QTableWidget(2, int(Totais().size()), this);
    DBGridTotais->setObjectName(QStringLiteral("DBGridTotais"));
    DBGridTotais->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridTotais->horizontalHeader()->hide();
    DBGridTotais->verticalHeader()->hide();
    pgcDetalhes->addTab(DBGridTotais, QStringLiteral("Totais"));
    raiz->addWidget(pgcDetalhes, 1);

    auto* barra = new QHBoxLayout;
    auto* legenda = new QLabel(QStringLiteral("PRODUTOS DA NOTA"), this);
    legenda->setStyleSheet(QStringLiteral("font-weight: bold;"));
    barra->addWidget(legenda);
    cxImportar = BotaoTela("cxImportar", QStringLiteral("F2 · Buscar XML"), this);
    cxImportar->setToolTip(QStringLiteral("Abre o arquivo XML da nota que está no computador"));
    cxFinalizar = BotaoTela("cxFinalizar", QStringLiteral("F3 · Finalizar"), this);
    cxFinalizar->setToolTip(QStringLiteral("Grava a compra: estoque, custo e contas a pagar. Sem atalho de teclado"));
    btnCadastrar = BotaoTela("btnCadastrar", QStringLiteral("Cadastrar"), this);
    btnCadastrar->setToolTip(QStringLiteral("Cadastra no seu estoque o produto da linha selecionada"));
    btnCadastrarTodos = BotaoTela("btnCadastrarTodos", QStringLiteral("Cad. Todos"), this);
    btnCadastrarTodos->setToolTip(QStringLiteral("Cadastra de uma vez todos os produtos da nota que ainda nao existem"));
    btnLoc = BotaoTela("btnLoc", QStringLiteral("Pesquisar"), this);
    btnLoc->setToolTip(QStringLiteral("Procura no seu cadastro o produto para vincular a esta linha"));
    btnDesvincular = BotaoTela("btnDesvincular", QStringLiteral("Desvincular"), this);
    btnDesvincular->setToolTip(QStringLiteral("Desfaz o vinculo da linha selecionada com o produto do seu cadastro"));
    btnDesvincularTodos = BotaoTela("btnDesvincularTodos", QStringLiteral("Desv. Todos"), this);
    btnDesvincularTodos->setToolTip(QStringLiteral("Desfaz o vinculo de TODAS as linhas da nota"));
    btnGrupo = BotaoTela("btnGrupo", QStringLiteral("Grupo"), this);
    btnGrupo->setToolTip(QStringLiteral("Define o grupo dos produtos que serao cadastrados"));
    for (QPushButton* b : {cxImportar, cxFinalizar, btnCadastrar, btnCadastrarTodos, btnLoc, btnDesvincular,
                           btnDesvincularTodos, btnGrupo})
        barra->addWidget(b);
    pnlAguarde = new QLabel(QStringLiteral("Aguarde..."), this);
    pnlAguarde->setObjectName(QStringLiteral("pnlAguarde"));
    pnlAguarde->hide();
    barra->addWidget(pnlAguarde);
    barra->addStretch();
    raiz->addLayout(barra);

    connect(cxImportar, &QPushButton::clicked, this, [this] { cxImportarClick(); });
    connect(cxFinalizar, &QPushButton::clicked, this, [this] { cxFinalizarClick(); });
    connect(btnCopiaCFOP, &QPushButton::clicked, this, [this] { btnCopiaCFOPClick(); });
    connect(btnLoc, &QPushButton::clicked, this, [this] { btnLocClick(); });
    connect(btnCadastrar, &QPushButton::clicked, this, [this] { btnCadastrarClick(); });
    connect(btnCadastrarTodos, &QPushButton::clicked, this, [this] { btnCadastrarTodosClick(); });
    connect(btnDesvincular, &QPushButton::clicked, this, [this] { btnDesvincularClick(); });
    connect(btnDesvincularTodos, &QPushButton::clicked, this, [this] { btnDesvincularTodosClick(); });
    connect(btnGrupo, &QPushButton::clicked, this, [this] { btnGrupoClick(); });
    // activated fires when the user picks an entry, not on setCurrentIndex, so the redraw in
    // Preencher does not write back. With no note open there is no header to store into.
    connect(cbCFOP, &QComboBox::activated, this, [this](int i) {
        if (m_preenchendo || m_staging.Master() <= 0) return;
        m_staging.DefinirCabecalho(QStringLiteral("CFOP"), cbCFOP->itemData(i));
    });
    connect(edtDataEntrada, &QLineEdit::editingFinished, this, [this] {
        const QDate d = QDate::fromString(edtDataEntrada->text(), QStringLiteral("dd/MM/yyyy"));
        // An incomplete or impossible date is not stored; the header keeps the former one, which
        // the next Preencher shows again.
        if (!m_preenchendo && d.isValid() && m_staging.Master() > 0) m_staging.DefinirCabecalho(QStringLiteral("DATA_ENTRADA"), d);
    });

    FTeclas = new TTeclasTela(this);
    // F2 and Esc are the keys bound here. F3 is left unbound, as the button's own tip tells the
    // operator, so recording a purchase takes a click.
    FTeclas->Ao(Qt::Key_F2, [this] { cxImportarClick(); });
    FTeclas->Ao(Qt::Key_Escape, [this] { reject(); });
    FTeclas->enterAvanca = false;
}

void TFrmXml::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The preparation below runs once; hiding and showing the window again must not reopen the
    // staging or repeat the import.
    if (m_mostrado) return;
    m_mostrado = true;
    TLog::Passo(kModulo, QStringLiteral("abrindo a tela"));
    ajustarColunas();
    TLog::Passo(kModulo, QStringLiteral("colunas ajustadas"));
    // Done before AbrirStaging, so that the staging is read after the clean-up and not before it.
    m_importacao.LimparVinculosOrfaos();
    TLog::Passo(kModulo, QStringLiteral("carregando o vocabulario de embalagem"));
    m_tabelas.CarregarVocabularioEmbalagem();
    TLog::Passo(kModulo, QStringLiteral("tela pronta"));
    // The group is passed between screens through this shared field; clearing it keeps a choice
    // made elsewhere from being taken for one made here.
    FDados.vCodGrupo = 0;
    m_preenchendo = true;
    cbCFOP->clear();
    // The blank entry must stay first: index 0 is what Preencher selects when the note has no
    // CFOP.
    cbCFOP->addItem(QString(), QString());
    for (const auto& [codigo, texto] : m_importacao.CFOPsEntrada()) cbCFOP->addItem(texto, codigo);
    m_preenchendo = false;
    // The CFOP list has to be complete by now, because Preencher looks up the header's code in it.
    m_importacao.AbrirStaging();
    Preencher();
    if (ImportarAoAbrir) {
        // Cleared before the import starts, so the request is used up even if the import fails.
        ImportarAoAbrir = false;
        cxImportarClick();
    }
}

void TFrmXml::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Before the first show the final size is unknown, and showEvent sets the widths itself.
    if (m_mostrado) ajustarColunas();
}

void TFrmXml::ajustarColunas()
{
    try {
        AjustarLarguraColunasGrid(DBGridFornecedor, QStringLiteral("DESCRICAO_FORNECEDOR=1"));
    } catch (const std::exception& e) {
        // A failure in the detail grid's widths is logged and passed over; it must not keep the
        // screen from opening.
        TLog::Erro(kModulo, QStringLiteral("ajuste das colunas do grid de detalhe"), TextoErro(e));
    }
    // Shares of the first ten columns, 0.95 in total; the other five keep their default width and
    // are reached by scrolling. On 1000 pixels the description gets 300.
    static const double fracoes[] = {0.04, 0.30, 0.11, 0.06, 0.06, 0.06, 0.08, 0.09, 0.09, 0.06};
    // A viewport of 50 pixels or less has not been laid out yet, so the grid's own width is used
    // instead.
    const int largura = DBGrid1->viewport()->width() > 50 ? DBGrid1->viewport()->width() : DBGrid1->width();
    for (int c = 0; c < 10; ++c) DBGrid1->setColumnWidth(c, qRound(largura * fracoes[c]));
}

std::optional<QString> TFrmXml::escolherArquivo()
{
    const QString c = ServicoJanelas::Atual().EscolherArquivo(this, QStringLiteral("Importar XML"),
                                                              QStringLiteral("Xml (*.xml *.Xml *.XML);;Todos (*)"));
    // An empty path means the file dialog was cancelled; it becomes "no value", so the import need
    // not treat an empty string as a file name.
    if (c.isEmpty()) return std::nullopt;
    return c;
}

void TFrmXml::cxImportarClick()
{
    cxImportar->setEnabled(false);
    pnlAguarde->show();
    try {
        // The file picker is passed as a function, so the decision whether a file must be asked
        // for stays inside Importar, which also gets the XML already received and the flag for it.
        m_ultima = m_importacao.Importar(m_xml, JaLeuXml, [this] { return escolherArquivo(); });
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("importacao do XML"), TextoErro(e));
        TDialogo::Erro(QStringLiteral("Importar XML"), TextoErro(e));
    }
    // Reached after success and after an error, since the catch does not return; button and label
    // are restored in both cases.
    cxImportar->setEnabled(true);
    pnlAguarde->hide();
    // Without an open note the staging is opened again, so the grid shows what is stored there
    // instead of a half-finished import.
    if (m_staging.Master() <= 0) m_importacao.AbrirStaging();
    Preencher();
}

void TFrmXml::cxFinalizarClick()
{
    // Moving the focus closes a cell editor still open and commits its text, and makes the entry
    // date box emit editingFinished. It has to come first, or the last value typed would miss the
    // purchase.
    edtFornecedor->setFocus();
    if (m_staging.Master() <= 0) return;
    cxFinalizar->setEnabled(false);
    pnlAguarde->show();
    TResultadoFinalizacaoXml r;
    bool falhou = false;
    try {
        // Built for this one call with the note's margin as it stands now in m_vinculo, so a
        // margin changed earlier in the session is taken into account.
        TFinalizacaoImportacao fin(FDados, m_staging, m_importacao, m_vinculo.MargemDaNota);
        r = fin.Finalizar();
    } catch (const std::exception& e) {
        falhou = true;
        TLog::Erro(kModulo, QStringLiteral("finalizacao da nota"), TextoErro(e));
        TDialogo::Erro(QStringLiteral("Importar XML"),
                       QStringLiteral("Compra NAO gravada (nenhum dado foi gravado): ") + TextoErro(e));
    }
    cxFinalizar->setEnabled(true);
    pnlAguarde->hide();
    // An exception and a finalisation that ended without recording are treated alike: the window
    // stays open with the staging intact for another attempt.
    if (falhou || r.Fim != TFimFinalizacaoXml::Gravada) {
        Preencher();
        return;
    }
    m_compra = r.Compra;
    // The purchase committed: the staging goes, the editor opens on the purchase.
    try {
        // The purchase is already recorded at this point, so an error while clearing the staging
        // is logged and does not turn the result into a failure.
        m_importacao.ApagarStaging();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("limpar a area de importacao do XML"), TextoErro(e));
    }
    // The editor is a replaceable function and may be empty; then the window simply closes. It is
    // called before accept, while this dialog can still serve as its parent.
    if (TfrmCompra::Editor()) TfrmCompra::Editor()(this, FDados, r.Compra, TModoEditorCompra::Alterar);
    accept();
}

void TFrmXml::btnLocClick()
{
    const int i = DBGrid1->currentRow();
    // Covers a grid with no current row (-1) and a row beyond the staging. The same test opens the
    // other handlers that work on one line.
    if (i < 0 || i >= m_staging.Quantas()) return;
    if (m_staging.Produto(i) >= 1) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Este item já está vinculado a um produto."));
        return;
    }
    btnLoc->setEnabled(false);
    // The search screen answers through these shared fields. They are zeroed first, so a non-zero
    // vCodProduto afterwards can only come from this search.
    FDados.vCodProduto = 0;
    FDados.vCodGrupo = 0;
    FDados.vPrecoProduto = 0;
    try {
        AbrirTelaRegistrada(QStringLiteral("TfrmPesquisaProduto"), QStringLiteral("Pesquisa de Produtos"),
                            QVariantMap{{QStringLiteral("idx"), 2},
                                        {QStringLiteral("edtLoc"), m_staging.Texto(i, "DESCRICAO_FORNECEDOR").left(40)}},
                            this);
        // Zero means the search was closed without a choice, and the line stays unlinked.
        if (FDados.vCodProduto != 0)
            m_vinculo.Vincular(i, FDados.vCodProduto, FDados.vCodGrupo, Currency::fromDouble(FDados.vPrecoProduto));
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Importar XML"), TextoErro(e));
    }
    btnLoc->setEnabled(true);
    Preencher();
}

// Order of the checks: line not linked yet, permission, bar code already registered, group
// informed. Only then does the product form open. The early returns come before the button is
// disabled, so they need not enable it again.
void TFrmXml::btnCadastrarClick()
{
    const int i = DBGrid1->currentRow();
    if (i < 0 || i >= m_staging.Quantas()) return;
    if (m_staging.Produto(i) >= 1) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Este item já está vinculado a um produto."));
        return;
    }
    if (!FDados.vLiberaProduto) {
        TDialogo::Avisar(QStringLiteral("Permissão negada"),
                         QStringLiteral("Seu usuário não tem permissão para alterar o cadastro de produtos."));
        return;
    }
    try {
        int existente = 0;
        if (m_vinculo.ProdutoJaCadastrado(i, existente)) {
            if (TDialogo::Confirmar(QStringLiteral("Confirmação"),
                                    QStringLiteral("Já existe produtos com este código de barras. Deseja Vincular a ele?"))) {
                // The sequence matters: the link is set, the product's data is loaded for it, the
                // line is recalculated on that data, and only then is the result saved.
                m_staging.Definir(i, QStringLiteral("ID_PRODUTO_LOC"), existente);
                m_staging.CarregarDadosProduto(i, existente);
                m_staging.RecalcularLinha(i, TModoRecalculo::Leitura);
                m_staging.Gravar(i);
            }
            Preencher();
            // Leaves here whether the operator accepted the link or not: with an existing product
            // found, the form for a new one is not opened.
            return;
        }
        if (m_staging.Campo(i, "FK_GRUPO").toInt() <= 0) {
            TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Informe o grupo deste item."));
            return;
        }
        btnCadastrar->setEnabled(false);
        // The product form in insert mode, filled from the line, for the operator to complete and
        // save; the line takes the product saved.
        const QVariantMap novo = m_vinculo.MontarProdutoNovo(i);
        // Cleared so that, after the form closes, a non-zero value is the code of the product just
        // saved and zero means it was left without saving.
        FDados.vCodProduto = 0;
        AbrirTelaRegistrada(QStringLiteral("TFrmCadProduto"), QStringLiteral("Cadastro de Produto"),
                            QVariantMap{{QStringLiteral("produto"), 0}, {QStringLiteral("novo"), novo}, {QStringLiteral("Tag"), 1}},
                            this);
        if (FDados.vCodProduto != 0) {
            m_vinculo.VincularCriado(i, FDados.vCodProduto);
            // Committed only after the line was linked; an exception in between goes to the
            // rollback below.
            FDados.Commit();
        }
    } catch (const std::exception& e) {
        FDados.Rollback();
        TDialogo::Erro(QStringLiteral("Importar XML"), TextoErro(e));
    }
    btnCadastrar->setEnabled(true);
    // Read again from the database, so the lines in memory match what was committed or rolled
    // back.
    m_staging.Recarregar();
    Preencher();
    // Steps to the next line so a note can be worked through from top to bottom: after row 3 of 10
    // comes row 4; on the last row the cursor stays.
    if (i + 1 < DBGrid1->rowCount()) DBGrid1->setCurrentCell(i + 1, 1);
}

void TFrmXml::btnCadastrarTodosClick()
{
    btnCadastrarTodos->setEnabled(false);
    pnlAguarde->show();
    try {
        // currentRow is -1 when nothing is selected; qMax turns that into row 0.
        m_vinculo.CadastrarTodos(qMax(0, DBGrid1->currentRow()));
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Importar XML"), TextoErro(e));
    }
    btnCadastrarTodos->setEnabled(true);
    pnlAguarde->hide();
    m_staging.Recarregar();
    Preencher();
    if (DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(0, 1);
}

// Changes a single line, so the redraw is enough; the command for the whole note reloads the
// staging first.
void TFrmXml::btnDesvincularClick()
{
    const int i = DBGrid1->currentRow();
    if (i < 0 || i >= m_staging.Quantas()) return;
    try {
        m_vinculo.Desvincular(i);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Importar XML"), TextoErro(e));
    }
    Preencher();
}

void TFrmXml::btnDesvincularTodosClick()
{
    try {
        m_vinculo.DesvincularTodos();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Importar XML"), TextoErro(e));
    }
    m_staging.Recarregar();
    Preencher();
}

void TFrmXml::btnGrupoClick()
{
    // The grid's group list is read again each time its drop-down opens.
    AbrirTelaRegistrada(QStringLiteral("TfrmGrupo"), QStringLiteral("Grupos"), 0, this);
}

// Opens the registration of the linked product; an unlinked line does nothing. The staging is read
// again afterwards, because cost, price or description may have been changed there.
void TFrmXml::DBGrid1DblClick()
{
    const int i = DBGrid1->currentRow();
    if (i < 0 || i >= m_staging.Quantas() || m_staging.Produto(i) < 1) return;
    if (!FDados.vLiberaProduto) {
        TDialogo::Avisar(QStringLiteral("Permissão negada"),
                         QStringLiteral("Seu usuário não tem permissão para alterar o cadastro de produtos."));
        return;
    }
    AbrirTelaRegistrada(QStringLiteral("TFrmCadProduto"), QStringLiteral("Cadastro de Produto"), m_staging.Produto(i), this);
    m_staging.Recarregar();
    Preencher();
}

void TFrmXml::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Catches double clicks that reach the dialog itself and were not handled by a child; they act
    // on the grid's current line.
    QDialog::mouseDoubleClickEvent(e);
    DBGrid1DblClick();
}

void TFrmXml::btnCopiaCFOPClick()
{
    if (m_staging.Master() <= 0) return;
    const QString cfop = cbCFOP->currentData().toString();
    // The CFOP on screen is stored in the header before the copy to the items. A blank choice does
    // not erase the stored one, and an equal value is not written again.
    if (!cfop.isEmpty() && cfop != m_staging.TextoCabecalho("CFOP")) m_staging.DefinirCabecalho(QStringLiteral("CFOP"), cfop);
    m_importacao.CopiarCFOPParaItens();
    Preencher();
    if (DBGrid1->rowCount() > 0) DBGrid1->setCurrentCell(0, 1);
}

void TFrmXml::AtualizaResumo()
{
    // The summary is an extra: an error while reading it is logged, and the lines and commands of
    // the screen stay usable.
    try {
        lblItens->setText(QStringLiteral("ITENS: %1").arg(m_staging.Quantas()));
        const int sem = m_staging.SemVinculo();
        lblSemVinculo->setText(QStringLiteral("SEM VÍNCULO: %1").arg(sem));
        // Green when each line has its product, red while at least one is unlinked.
        lblSemVinculo->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(sem == 0 ? "#008000" : "#FF0000"));
        lblTotalNota->setText(QStringLiteral("TOTAL DA NOTA: ") + MoedaBr(m_staging.ValorCabecalho("TOTAL")));
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("resumo do cabecalho"), TextoErro(e));
    }
}

// Redraws the whole window from the staging and writes nothing back. Called after each command, it
// also discards from the screen any text the staging did not accept.
void TFrmXml::Preencher()
{
    m_preenchendo = true;
    // Remembered before the row count changes, because shrinking the grid may move or clear the
    // current row.
    const int atual = DBGrid1->currentRow();
    const QVariantMap& c = m_staging.Cabecalho();
    edtFornecedor->setText(c.value("ID_FORNECEDOR").toString());
    lblFornecedor->setText(c.value("VIRTUAL_FORNECEDOR").toString().trimmed());
    edtCnpj->setText(c.value("VIRTUAL_CNPJ").toString().trimmed());
    edtUf->setText(c.value("VITUAL_UF").toString().trimmed());
    edtDataEntrada->setText(c.value("DATA_ENTRADA").toDate().toString(QStringLiteral("dd/MM/yyyy")));
    edtDataEmissao->setText(c.value("DATA_EMISSAO_NF").toDate().toString(QStringLiteral("dd/MM/yyyy")));
    edtNota->setText(c.value("NOTA_FISCAL").toString().trimmed());
    edtSerie->setText(c.value("SERIE").toString().trimmed());
    edtModelo->setText(c.value("MODELO").toString().trimmed());
    edtChave->setText(c.value("CHAVE").toString().trimmed());
    const QString cfop = c.value("CFOP").toString().trimmed();
    int idx = cbCFOP->findData(cfop);
    // A note may carry a CFOP outside the entry list. It is added as an extra entry with the code
    // as its text, so the box shows the real value and not the blank one.
    if (idx < 0 && !cfop.isEmpty()) {
        cbCFOP->addItem(cfop, cfop);
        idx = cbCFOP->count() - 1;
    }
    // With no CFOP in the header a result of -1 becomes 0, the blank entry.
    cbCFOP->setCurrentIndex(qMax(0, idx));

    DBGrid1->setRowCount(m_staging.Quantas());
    DBGridFornecedor->setRowCount(m_staging.Quantas());
    for (int i = 0; i < m_staging.Quantas(); ++i) preencherLinha(i);
    for (int t = 0; t < Totais().size(); ++t) {
        DBGridTotais->setItem(0, t, new QTableWidgetItem(QString::fromUtf8(Totais()[t].first)));
        DBGridTotais->setItem(1, t, new QTableWidgetItem(MoedaBr(m_staging.ValorCabecalho(QString::fromLatin1(Totais()[t].second)))));
    }
    if (atual >= 0 && atual < DBGrid1->rowCount()) DBGrid1->setCurrentCell(atual, qMax(0, DBGrid1->currentColumn()));
    m_preenchendo = false;
    // Called explicitly because the current row is often the same as before: no signal fires then,
    // although the line may have gained or lost its product.
    linhaAtual();
    AtualizaResumo();
}

void TFrmXml::preencherLinha(int i)
{
    // The former value is put back at the end instead of false, so within Preencher the guard
    // stays on from one line to the next.
    const bool antes = m_preenchendo;
    m_preenchendo = true;
    const TCoresLinhaStaging cores = m_staging.Cores(i);
    for (int c = 0; c < Colunas().size(); ++c) {
        const TColuna& col = Colunas()[c];
        auto* it = new QTableWidgetItem(TextoCelula(m_staging, i, QString::fromLatin1(col.campo)));
        if (!col.editavel) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        // The product code is not tested as numeric but is a number to the reader, so column 0 is
        // aligned to the right too.
        if (TCustoStaging::ColunaNumerica(QString::fromLatin1(col.campo)) || c == 0)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Zero means "no colour of its own" and leaves the grid's default, for text and background
        // alike.
        if (cores.Fonte) it->setForeground(CorWin(cores.Fonte));
        if (cores.Fundo) it->setBackground(CorWin(cores.Fundo));
        // The grid takes ownership of the new item and deletes the one it replaces, so pointers to
        // items do not survive a redraw.
        DBGrid1->setItem(i, c, it);
    }
    for (int c = 0; c < ColunasFornecedor().size(); ++c)
        DBGridFornecedor->setItem(i, c, new QTableWidgetItem(TextoCelula(m_staging, i, QString::fromLatin1(ColunasFornecedor()[c].first))));
    m_preenchendo = antes;
}

void TFrmXml::celulaAlterada(QTableWidgetItem* item)
{
    if (m_preenchendo || !item) return;
    // Row and field are taken out at once: Preencher below replaces the items, and item must not
    // be used after that.
    const int linha = item->row();
    const QString campo = QString::fromLatin1(Colunas()[item->column()].campo);
    try {
        if (campo == QLatin1String("VIRTUAL_GRUPO") || campo == QLatin1String("VIRTUAL_UN")) {
            // For the two list columns the code placed by the delegate is what counts, and it goes
            // into FK_GRUPO or UND_S, not into the displayed field. With no code in the cell
            // nothing is stored, and the redraw restores the text.
            const QVariant codigo = item->data(Qt::UserRole);
            if (codigo.isValid()) {
                if (campo == QLatin1String("VIRTUAL_GRUPO"))
                    m_staging.Definir(linha, QStringLiteral("FK_GRUPO"), codigo.toInt());
                else
                    m_staging.Definir(linha, QStringLiteral("UND_S"), codigo.toString());
                m_staging.Gravar(linha);
            }
        } else {
            // The typed text is passed on raw; conversion and the recalculation of the line belong
            // to the staging. If it throws, the operator sees the reason and the redraw brings
            // back the stored value.
            m_staging.AlterarCelula(linha, campo, item->text());
        }
    } catch (const std::exception& e) {
        TDialogo::Avisar(QStringLiteral("Importar XML"), TextoErro(e));
    }
    // An "apply to all" changes every row; the others only their own.
    Preencher();
}

void TFrmXml::linhaAtual()
{
    const int i = DBGrid1->currentRow();
    // An empty grid, a row outside the staging and a line without a product all show the bare
    // caption.
    if (i < 0 || i >= m_staging.Quantas() || m_staging.Produto(i) < 1) {
        lblVinculado->setText(QStringLiteral("PRODUTO VINCULADO:"));
        return;
    }
    // The two texts go in through a single arg call, so a "%" sequence inside the bar code is not
    // mistaken for a placeholder of the description.
    lblVinculado->setText(QStringLiteral("PRODUTO VINCULADO: %1  %2  %3")
                              .arg(m_staging.Produto(i))
                              .arg(m_staging.Texto(i, "VIRTUAL_BARRA"), m_staging.Texto(i, "VIRTUAL_DESCRICAO")));
}
