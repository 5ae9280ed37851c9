/*
 * Edits product prices in a grid, where a typed cell first changes its row in m_linhas and is
 * stored later. celulaAlterada hands the typed text to TAjustaPreco::Alterar and redraws the price
 * cells; GravarLinha stores the row when the cursor leaves it, and also before a new search, a
 * title click or closing. Grid row i shows m_linhas[i], and m_linhaEditada is the one row with
 * unsaved changes, or -1. m_mostrando is raised while the code itself fills cells, so that its own
 * changes are not taken for typing.
 */
#include "backoffice/precos/telas/FrmAjustaPreco.h"

#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/DireitosTela.h"
#include "common/ui/RegistroTelas.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString kTitulo = QString::fromUtf8("Ajusta Preço");
const char* const kTitulos[] = {"Código", "Referência", "Cód. Barras", "Descrição", "Pr.Compra",
                                "% Custo", "Pr. Custo", "Margem", "Pr.Venda"};
const char* const kTitulosBusca[] = {"Código", "Referência", "Cód.Barras", "Descrição"};

QString valor(Currency c, int casas = 2)
{
    return c.toString(casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Up and Down in the search box move through the grid.
class TSetasGrade : public QObject
{
public:
    TSetasGrade(QTableWidget* g, QObject* pai) : QObject(pai), m_g(g) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Up && k != Qt::Key_Down) return false;
        // With no current row (-1), Down gives 0 and Up gives -2, which the bound lifts to 0; on
        // the last row Down stays there.
        const int r = qBound(0, m_g->currentRow() + (k == Qt::Key_Down ? 1 : -1), m_g->rowCount() - 1);
        if (m_g->rowCount() > 0) m_g->setCurrentCell(r, qMax(0, m_g->currentColumn()));
        // The key ends here, so the focus stays in the search box. The move fires
        // currentCellChanged, which saves an edited row as a mouse click would.
        return true;
    }

private:
    QTableWidget* m_g;
};

} // namespace

TFrmAjustaPreco::TFrmAjustaPreco(TDados& dados, bool podeEditar, QWidget* parent)
    : QDialog(parent), FDados(dados), m_ajuste(dados, dados.idEmpresa), m_podeEditar(podeEditar)
{
    setObjectName(QStringLiteral("FrmAjustaPreco"));
    setWindowTitle(kTitulo);
    resize(1000, 600);
    auto* v = new QVBoxLayout(this);
    gbLocalizar = new QGroupBox(u("F6 | Localizar <<Código>>"));
    gbLocalizar->setObjectName(QStringLiteral("gbLocalizar"));
    auto* gl = new QVBoxLayout(gbLocalizar);
    edtLocalizar = new QLineEdit;
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    gl->addWidget(edtLocalizar);
    v->addWidget(gbLocalizar);
    grdProdutos = new QTableWidget(0, 9);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    grdProdutos->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    grdProdutos->setSelectionMode(QAbstractItemView::SingleSelection);
    v->addWidget(grdProdutos, 1);
    lblNota = new QLabel(u("Ajusta os valores de Preço de Custo e Preço de venda em lote. Basta editar os valores "
                           "direto na grade e clicar ENTER para ir no próximo item!"));
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setWordWrap(true);
    v->addWidget(lblNota);
    if (!m_podeEditar) grdProdutos->setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] { Localizar(); });
    connect(grdProdutos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { TituloClick(c); });
    connect(grdProdutos, &QTableWidget::cellChanged, this, [this](int r, int c) { celulaAlterada(r, c); });
    connect(grdProdutos, &QTableWidget::currentCellChanged, this,
            [this](int r, int, int anterior, int) { linhaMudou(r, anterior); });
    edtLocalizar->installEventFilter(new TSetasGrade(grdProdutos, this));
    auto* teclas = new TTeclasTela(this);
    teclas->Ao(Qt::Key_F6, [this] { edtLocalizar->setFocus(); });
    // Must come after the widgets and connections: it marks the code column and, the box being
    // empty, runs the first search itself.
    TituloClick(0);
}

void TFrmAjustaPreco::TituloClick(int coluna)
{
    if (!GravarLinha()) return;
    QStringList titulos;
    for (const char* t : kTitulos) titulos << u(t);
    if (coluna >= 0 && coluna <= 3) {
        idx = coluna;
        titulos[coluna] = QStringLiteral(">>") + titulos[coluna];
        gbLocalizar->setTitle(u("F6 | Localizar <<") + u(kTitulosBusca[coluna]) + QStringLiteral(">>"));
        edtLocalizar->setValidator(coluna == 0 ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")),
                                                                                  edtLocalizar)
                                               : nullptr);
    } else {
        idx = -1;
    }
    grdProdutos->setHorizontalHeaderLabels(titulos);
    // clear() emits textChanged, and so runs Localizar, only when there was text. An empty box
    // needs the direct call; either way one click makes one search.
    const bool semMudanca = edtLocalizar->text().isEmpty();
    edtLocalizar->clear();
    edtLocalizar->setFocus();
    if (semMudanca) Localizar();
}

void TFrmAjustaPreco::Localizar()
{
    try {
        // The list about to be replaced holds the unsaved values, so they are stored first; a
        // refusal leaves list and grid untouched.
        if (!GravarLinha()) return;
        m_linhas = m_ajuste.Lista(static_cast<TAjustaPreco::Coluna>(idx), edtLocalizar->text());
        mostrar();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
    }
}

void TFrmAjustaPreco::mostrar()
{
    m_mostrando = true;
    grdProdutos->setRowCount(m_linhas.size());
    for (int i = 0; i < m_linhas.size(); ++i) {
        const TLinhaAjuste& l = m_linhas[i];
        const QStringList textos{QString::number(l.codigo), l.referencia, l.codbarra, l.descricao, valor(l.prCusto),
                                 valor(l.percCusto), valor(l.prCusto2), valor(l.margem), valor(l.prVenda)};
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            // Columns 4, 5, 7 and 8 are the ones celulaAlterada maps to a field, and the two lists
            // must agree; column 6 is only displayed.
            const bool editavel = m_podeEditar && (c == 4 || c == 5 || c == 7 || c == 8);
            item->setFlags(editavel ? (Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable)
                                    : (Qt::ItemIsSelectable | Qt::ItemIsEnabled));
            if (c >= 4 || c == 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdProdutos->setItem(i, c, item);
        }
    }
    m_linhaEditada = -1;
    m_mostrando = false;
}

void TFrmAjustaPreco::celulaAlterada(int linha, int coluna)
{
    if (m_mostrando || linha < 0 || linha >= m_linhas.size()) return;
    using Cp = TAjustaPreco::Campo;
    Cp campo;
    switch (coluna) {
    case 4: campo = Cp::PrCusto; break;
    case 5: campo = Cp::PercCusto; break;
    case 7: campo = Cp::Margem; break;
    case 8: campo = Cp::PrVenda; break;
    default: return;
    }
    // On the first change in a row, any other pending row is stored, then the sale price is kept
    // before Alterar can overwrite it. Later changes in the same row keep that first price: going
    // from 10,00 to 11,00 to 12,00, Gravar still receives 10,00.
    if (m_linhaEditada != linha) {
        if (m_linhaEditada >= 0 && !GravarLinha()) return;
        m_linhaEditada = linha;
        vPrecoAnterior = m_linhas[linha].prVenda;
    }
    TLinhaAjuste& l = m_linhas[linha];
    TAjustaPreco::Alterar(l, campo, grdProdutos->item(linha, coluna)->text());
    m_mostrando = true;
    // Alterar may have changed more than the typed field, so all five are redrawn from the row,
    // the typed one in its formatted form.
    grdProdutos->item(linha, 4)->setText(valor(l.prCusto));
    grdProdutos->item(linha, 5)->setText(valor(l.percCusto));
    grdProdutos->item(linha, 6)->setText(valor(l.prCusto2));
    grdProdutos->item(linha, 7)->setText(valor(l.margem));
    grdProdutos->item(linha, 8)->setText(valor(l.prVenda));
    m_mostrando = false;
}

bool TFrmAjustaPreco::GravarLinha()
{
    if (m_linhaEditada < 0 || m_linhaEditada >= m_linhas.size()) return true;
    const int linha = m_linhaEditada;
    try {
        m_ajuste.Gravar(m_linhas[linha], vPrecoAnterior);
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
        // Queued because this may run inside the grid's own change of cell; the jump back happens
        // once that has finished. m_linhaEditada keeps its value, so the row stays pending and is
        // tried again.
        QMetaObject::invokeMethod(
            this, [this, linha] { grdProdutos->setCurrentCell(linha, 4); }, Qt::QueuedConnection);
        return false;
    }
    m_linhaEditada = -1;
    return true;
}

void TFrmAjustaPreco::linhaMudou(int linha, int anterior)
{
    // Moves within a row do not save, nor do moves away from a row without changes. This also
    // covers the jump back after a refusal, where the row left behind is not the pending one.
    if (m_mostrando || linha == anterior || anterior != m_linhaEditada) return;
    GravarLinha();
}

void TFrmAjustaPreco::reject()
{
    // Esc and the window's close button both arrive here through QDialog, so a refused row keeps
    // the dialog open.
    if (!GravarLinha()) return;
    QDialog::reject();
}

void TFrmAjustaPreco::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmAjustaPreco"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        if (!Dados) return nullptr;
        // The right is read when the screen is created and stays fixed for its lifetime.
        const bool editar =
            TDireitosTela::Ler(*Dados, QStringLiteral("MnAjustaPreco"), QStringLiteral("TFrmAjustaPreco")).alterar;
        return new TFrmAjustaPreco(*Dados, editar, parent);
    });
}
