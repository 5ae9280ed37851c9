/*
 * Builds a page with two sides in one stack: index 0 lists the label layouts and index 1 edits
 * one. Carregar() fills the list; bbNovoClick() and bbAlterarClick() open a layout in FEtiquetas
 * and show its fields through FVinculo, while its elements pass through a grid that
 * MostrarCampos() fills and CamposDaGrade() reads back. GravarSeEditando() stores both halves, and
 * saving and previewing go through it. The preview is painted from copies held by TPreviaLayout,
 * and the test print is sent through a TFiscETQ.
 */
#include "backoffice/config/telas/PaginaEtiquetas.h"

#include "backoffice/config/telas/Campos.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "devices/etiqueta/FiscETQ.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Inside a QDialog push buttons are auto-default, so Enter typed in a field could click one of
    // them; this turns that off.
    b->setAutoDefault(false);
    return b;
}
int inteiro(const QVariant& v)
{
    return int(v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
}
// The "Campo" cell of an element is picked from the names the labels know.
class TDelegadoCampo : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The combo is not editable, so the user can choose a known name but not type a new one.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(parent);
        c->addItems(config::TEtiquetas::NomesDosCampos());
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* c = static_cast<QComboBox*>(editor);
        // findText() returns -1 for a name that is not in the list; max() turns that into the
        // first entry, so the editor always opens with a selection.
        c->setCurrentIndex(std::max(0, c->findText(index.data().toString().trimmed())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Writes the cell's text and leaves its UserRole alone, so the element code
        // MostrarCampos() keeps there survives a change of name.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};
} // namespace

TPreviaLayout::TPreviaLayout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlPrevia"));
    setMinimumHeight(160);
}

// Keeps copies, so the caller may pass temporaries, and works out the column count here rather
// than at each repaint. update() only schedules the painting.
void TPreviaLayout::Definir(const QVariantMap& layout, const std::vector<config::TElementoEtiqueta>& elementos)
{
    m_layout = layout;
    m_elementos = elementos;
    m_colunas = config::TEtiquetas::ColunasDaAmostra(layout.value(QStringLiteral("COLUNAS")));
    update();
}

// Widths are drawn at 3 pixels a unit but heights at 1, so LARGURA 40 and ALTURA 30 give a panel
// of 120 by 30 pixels. TOPO and ESQUERDA are used as pixels unscaled. An empty layout, before
// Definir() is called, has no columns and paints nothing.
void TPreviaLayout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int largura = 3 * inteiro(m_layout.value(QStringLiteral("LARGURA")));
    const int altura = inteiro(m_layout.value(QStringLiteral("ALTURA")));
    const int topo = inteiro(m_layout.value(QStringLiteral("TOPO")));
    const int esquerda = inteiro(m_layout.value(QStringLiteral("ESQUERDA")));
    // Every bar code gets the same block size: BARRA_LARGURA 2 and BARRA_ALTURA 10 give 80 by 50
    // pixels.
    const QSize barra(40 * inteiro(m_layout.value(QStringLiteral("BARRA_LARGURA"))),
                      5 * inteiro(m_layout.value(QStringLiteral("BARRA_ALTURA"))));
    int x = esquerda, anterior = 0;
    for (int c = 1; c <= m_colunas; ++c) {
        // Each panel starts after the previous one plus a gap of ESQUERDA. With ESQUERDA 5 and a
        // panel width of 120, x runs 5, 130, 255.
        if (c > 1) x = esquerda + x + anterior;
        const QRect painel(x, topo, largura, altura);
        anterior = largura;
        p.fillRect(painel, Qt::white);
        p.setPen(Qt::gray);
        p.drawRect(painel);
        for (const config::TItemAmostra& i : config::TEtiquetas::Amostra(c, m_elementos)) {
            // Element positions count from the panel's corner at 5 pixels a unit: coluna 4 and
            // linha 2 land 20 pixels right and 10 down.
            const QPoint pos = painel.topLeft() + QPoint(5 * i.elemento->coluna, 5 * i.elemento->linha);
            if (i.barra) {
                p.fillRect(QRect(pos, barra), QBrush(Qt::black, Qt::VerPattern));
                continue;
            }
            QFont f = font();
            // Qt refuses a point size of 0 or less, so an element with font 0 is drawn at 1 point;
            // font 2 gives 10.
            f.setPointSize(std::max(1, 5 * i.elemento->fontes));
            p.setFont(f);
            p.setPen(Qt::black);
            // drawText() places the baseline at the point it gets. Adding the ascent makes pos the
            // top of the text, as it is the top of a bar block.
            p.drawText(pos + QPoint(0, QFontMetrics(f).ascent()), i.texto);
        }
    }
}

// Creates and wires the widgets but loads no layouts and no ports; Carregar() has to run before
// the page is useful.
TPaginaEtiquetas::TPaginaEtiquetas(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados), FEtiquetas(dados)
{
    setObjectName(QStringLiteral("tsEtiquetas"));
    auto* raiz = new QVBoxLayout(this);
    pcEtiquetas = new QStackedWidget(this);
    raiz->addWidget(pcEtiquetas);

    auto* lista = new QWidget(pcEtiquetas);
    auto* ll = new QVBoxLayout(lista);
    grdLista = new QTableWidget(0, 2, lista);
    grdLista->setObjectName(QStringLiteral("grdLista"));
    grdLista->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    grdLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLista->horizontalHeader()->setStretchLastSection(true);
    ll->addWidget(grdLista);
    auto* bl = new QHBoxLayout;
    auto* bbNovo = botao("bbNovo", QStringLiteral("Novo"), lista);
    auto* bbAlterar = botao("bbAlterar", QStringLiteral("Alterar"), lista);
    bl->addWidget(bbNovo);
    bl->addWidget(bbAlterar);
    bl->addStretch();
    ll->addLayout(bl);
    pcEtiquetas->addWidget(lista);

    auto* cfg = new QWidget(pcEtiquetas);
    auto* cl = new QVBoxLayout(cfg);
    auto* campos = new QWidget(cfg);
    // Must exist before the fields below are registered on it. It works on the layout row inside
    // FEtiquetas, which is declared earlier in the class and therefore outlives it.
    FVinculo = std::make_unique<TVinculoCampos>(FEtiquetas.Layout());
    config::TPaginaCampos c(campos, *FVinculo);
    c.Texto(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 50);
    for (const auto& [caption, coluna] :
         {std::pair{"Largura", "LARGURA"}, std::pair{"Altura", "ALTURA"}, std::pair{"Esquerda", "ESQUERDA"},
          std::pair{"Topo", "TOPO"}, std::pair{"Colunas", "COLUNAS"}, std::pair{"Barra Altura", "BARRA_ALTURA"},
          std::pair{"Barra Largura", "BARRA_LARGURA"}, std::pair{"Barra Fina", "BARRA_FINA"}})
        c.Texto(QString::fromUtf8(caption), QString::fromLatin1(coluna));
    cbPorta = new QComboBox(campos);
    cbPorta->setObjectName(QStringLiteral("cbPortaEtiqueta"));
    cbPorta->setEditable(true);
    // The binding is on the line edit, not on the combo's index, so a port that is typed and not
    // in the list is kept too.
    FVinculo->Texto(cbPorta->lineEdit(), QStringLiteral("PORTA"));
    c.Form()->addRow(QStringLiteral("Porta"), cbPorta);
    c.ListaTextos(QStringLiteral("Modelo"), QStringLiteral("MODELO"),
                  {"etqNenhum", "etqPpla", "etqPplb", "etqZPLI", "etqEpl2"});
    c.ListaTextos(QStringLiteral("DPI Impressão"), QStringLiteral("DPI"), {"dpi203", "dpi300", "dpi600"});
    c.ListaTextos(QStringLiteral("BackFeed"), QStringLiteral("BACKFEED"), {"bfNone", "bfOn", "bfOff"});
    cl->addWidget(campos);
    grdCampos = new QTableWidget(0, 5, cfg);
    grdCampos->setObjectName(QStringLiteral("grdCampos"));
    grdCampos->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Coluna"), QStringLiteral("Linha"),
                                          QStringLiteral("T.Fonte"), QStringLiteral("Caracteres")});
    // A view does not take ownership of its delegate, so the grid is given as its parent to have
    // it deleted along with the grid.
    grdCampos->setItemDelegateForColumn(0, new TDelegadoCampo(grdCampos));
    cl->addWidget(grdCampos);
    auto* bc = new QHBoxLayout;
    auto* btnIncluir = botao("btnIncluirCampo", QStringLiteral("Incluir campo"), cfg);
    auto* btnExcluir = botao("btnExcluirCampo", QStringLiteral("Excluir campo"), cfg);
    auto* btnGrava = botao("BtnGravaEtq", QStringLiteral("Gravar"), cfg);
    auto* btnVer = botao("Button4", QStringLiteral("Visualizar"), cfg);
    auto* btnImprimir = botao("btnImprimir", QStringLiteral("Imprimir"), cfg);
    for (QPushButton* b : {btnIncluir, btnExcluir}) bc->addWidget(b);
    bc->addStretch();
    for (QPushButton* b : {btnGrava, btnVer, btnImprimir}) bc->addWidget(b);
    cl->addLayout(bc);
    pnlPrevia = new TPreviaLayout(cfg);
    cl->addWidget(pnlPrevia);
    pcEtiquetas->addWidget(cfg);

    connect(bbNovo, &QPushButton::clicked, this, &TPaginaEtiquetas::bbNovoClick);
    connect(bbAlterar, &QPushButton::clicked, this, &TPaginaEtiquetas::bbAlterarClick);
    // The lambda drops the row and column of the signal; bbAlterarClick() takes the current row,
    // which the double click has already set.
    connect(grdLista, &QTableWidget::cellDoubleClicked, this, [this] { bbAlterarClick(); });
    connect(btnGrava, &QPushButton::clicked, this, &TPaginaEtiquetas::BtnGravaEtqClick);
    connect(btnVer, &QPushButton::clicked, this, &TPaginaEtiquetas::Button4Click);
    connect(btnImprimir, &QPushButton::clicked, this, &TPaginaEtiquetas::btnImprimirClick);
    // The new row carries no UserRole code, so CamposDaGrade() reports it with codigo 0, which
    // tells it apart from rows loaded by MostrarCampos().
    connect(btnIncluir, &QPushButton::clicked, this, [this] {
        const int l = grdCampos->rowCount();
        grdCampos->insertRow(l);
        grdCampos->setItem(l, 0, new QTableWidgetItem(config::TEtiquetas::NomesDosCampos().first()));
        for (int c = 1; c < 5; ++c) grdCampos->setItem(l, c, new QTableWidgetItem(QStringLiteral("0")));
    });
    // Only the grid changes here; FEtiquetas learns of the removal when GravarSeEditando() hands
    // over the remaining rows. currentRow() is -1 when nothing is selected.
    connect(btnExcluir, &QPushButton::clicked, this, [this] {
        if (grdCampos->currentRow() >= 0) grdCampos->removeRow(grdCampos->currentRow());
    });
}

TPaginaEtiquetas::~TPaginaEtiquetas() = default;

// Refills ports and list and returns to the list side. Refilling the combo also changes the text
// of its bound line edit, so the layout fields have to be loaded after this, as bbNovoClick() and
// bbAlterarClick() do.
void TPaginaEtiquetas::Carregar()
{
    // The ports: the port layer's, and a place to type one.
    cbPorta->clear();
    cbPorta->addItems(TFiscETQ::PortasOferecidas());
    cbPorta->addItem(QStringLiteral("Digite a porta"));
    // Grid row i stands for FLista[i], and bbAlterarClick() relies on that to find the code.
    // Letting the user sort the grid would break the match.
    FLista = FEtiquetas.Lista();
    grdLista->setRowCount(int(FLista.size()));
    for (int i = 0; i < int(FLista.size()); ++i) {
        grdLista->setItem(i, 0, new QTableWidgetItem(QString::number(FLista[size_t(i)].first)));
        grdLista->setItem(i, 1, new QTableWidgetItem(FLista[size_t(i)].second));
    }
    // "Alterar" works on the row selected: the list starts on the first layout.
    if (!FLista.empty()) grdLista->selectRow(0);
    pcEtiquetas->setCurrentIndex(0);
}

void TPaginaEtiquetas::MostrarCampos()
{
    const auto el = FEtiquetas.Elementos(FEtiquetas.Layout().Campo(QStringLiteral("CODIGO")).toInt());
    grdCampos->setRowCount(int(el.size()));
    for (int i = 0; i < int(el.size()); ++i) {
        const auto& e = el[size_t(i)];
        auto* nome = new QTableWidgetItem(e.descricao);
        // The element's code has no column of its own; it rides on the name cell so that
        // CamposDaGrade() can return it.
        nome->setData(Qt::UserRole, e.codigo);
        grdCampos->setItem(i, 0, nome);
        grdCampos->setItem(i, 1, new QTableWidgetItem(QString::number(e.coluna)));
        grdCampos->setItem(i, 2, new QTableWidgetItem(QString::number(e.linha)));
        grdCampos->setItem(i, 3, new QTableWidgetItem(QString::number(e.fontes)));
        grdCampos->setItem(i, 4, new QTableWidgetItem(QString::number(e.caracteres)));
    }
}

// Reads the grid back in row order. A cell without an item counts as empty text, and a number that
// is not a whole one, such as "2,5" or "abc", becomes 0.
std::vector<config::TElementoEtiqueta> TPaginaEtiquetas::CamposDaGrade() const
{
    std::vector<config::TElementoEtiqueta> r;
    const auto texto = [this](int l, int c) {
        return grdCampos->item(l, c) ? grdCampos->item(l, c)->text() : QString();
    };
    for (int l = 0; l < grdCampos->rowCount(); ++l) {
        config::TElementoEtiqueta e;
        e.codigo = grdCampos->item(l, 0) ? grdCampos->item(l, 0)->data(Qt::UserRole).toInt() : 0;
        e.descricao = texto(l, 0).trimmed();
        e.coluna = texto(l, 1).toInt();
        e.linha = texto(l, 2).toInt();
        e.fontes = texto(l, 3).toInt();
        e.caracteres = texto(l, 4).toInt();
        r.push_back(e);
    }
    return r;
}

void TPaginaEtiquetas::bbNovoClick()
{
    FEtiquetas.Novo();
    FVinculo->Carregar();
    // Clears what the last layout left in the grid; otherwise those elements would be saved under
    // the new layout.
    grdCampos->setRowCount(0);
    pcEtiquetas->setCurrentIndex(1);
}

// Without a valid row, or when FEtiquetas cannot open the layout, the page stays on the list. The
// fields and the elements are loaded only after Alterar() succeeds, since both come from the row
// it opens.
void TPaginaEtiquetas::bbAlterarClick()
{
    const int l = grdLista->currentRow();
    if (l < 0 || l >= int(FLista.size())) return;
    if (!FEtiquetas.Alterar(FLista[size_t(l)].first)) return;
    FVinculo->Carregar();
    MostrarCampos();
    pcEtiquetas->setCurrentIndex(1);
}

// Does nothing unless a layout is in edit, so it may be called at any time. The order matters: the
// fields go to the row, the row is stored, and only then is CODIGO read, so that the elements go
// under the code the stored row carries. Errors pass to the caller.
void TPaginaEtiquetas::GravarSeEditando()
{
    if (!FEtiquetas.Layout().EmEdicao()) return;
    FVinculo->Gravar();
    FEtiquetas.Gravar();
    auto campos = CamposDaGrade();
    FEtiquetas.GravarElementos(FEtiquetas.Layout().Campo(QStringLiteral("CODIGO")).toInt(), campos);
}

// A failure is shown and the edit side stays open with what was typed; success goes back to the
// refreshed list through Carregar().
void TPaginaEtiquetas::BtnGravaEtqClick()
{
    try {
        GravarSeEditando();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Etiquetas"), QString::fromUtf8(e.what()));
        return;
    }
    Carregar();
}

// Saves first, because the preview is drawn from the layout row and from FEtiquetas' elements, not
// from the grid.
void TPaginaEtiquetas::Button4Click()
{
    try {
        GravarSeEditando();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Etiquetas"), QString::fromUtf8(e.what()));
        return;
    }
    const int codigo = FEtiquetas.Layout().Campo(QStringLiteral("CODIGO")).toInt();
    pnlPrevia->Definir(FEtiquetas.Layout().Linha(), FEtiquetas.Elementos(codigo));
    // Puts the layout back in edit after the save, so the user can go on changing it and
    // GravarSeEditando() does not return at its first test.
    FEtiquetas.Alterar(codigo);
}

void TPaginaEtiquetas::btnImprimirClick()
{
    const auto resposta =
        ServicoDialogo::Atual().PedirTexto(QStringLiteral("Informe o numero de cópias"), QStringLiteral("Quantidade"),
                                           QStringLiteral("1"), QString(), QString());
    bool ok = false;
    int copias = resposta ? resposta->trimmed().toInt(&ok) : 1;
    // Anything but a whole number from 1 up, a dismissed prompt included, counts as one copy: "0",
    // "abc" and no answer all give 1.
    if (!ok || copias < 1) copias = 1;
    try {
        // Carries the typed fields to the row without storing it, so the sizes print as they stand
        // on screen. The elements come from FEtiquetas; the grid is not read here.
        if (FEtiquetas.Layout().EmEdicao()) FVinculo->Gravar();
        const int codigo = FEtiquetas.Layout().Campo(QStringLiteral("CODIGO")).toInt();
        TFiscETQ etq;
        config::TEtiquetas::ImprimirTeste(etq, FEtiquetas.Layout().Linha(), FEtiquetas.Elementos(codigo), copias);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Imprimir"), QString::fromUtf8(e.what()));
    }
}
