/*
 * Shows the production runs of a period, records new ones, deletes them and prints the listing.
 * The dates, the search box and the clicked headings all lead to Localizar, which reloads
 * m_fabricacao and repaints the grid, so row i is entry i of m_fabricacao.Linhas(); deletion and
 * printing rely on that. The product box has a cycle of its own: FiltrarProdutos reloads
 * m_produtos for the letters typed and picks the first match, which btnGravarClick then saves.
 * Both saving and deleting check m_podeEditar and finish by listing again.
 */
#include "backoffice/estoque/telas/FrmFabricar.h"

#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/estoque/AcertaEstoque.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

TfrmFabricar::TfrmFabricar(TDados& dados, TDMEstoque& estoque, bool podeEditar, QWidget* parent)
    : QDialog(parent), FDados(dados), m_fabricacao(dados, estoque), m_podeEditar(podeEditar)
{
    setObjectName(QStringLiteral("frmFabricar"));
    setWindowTitle(QStringLiteral("Fabricar Produto"));
    resize(900, 560);
    auto* v = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // The period opens on the first day of the current month and ends today: on 17/05 it is 01/05
    // to 17/05.
    edtDe = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), this);
    edtDe->setObjectName(QStringLiteral("edtDe"));
    edtAte = new QDateEdit(hoje, this);
    edtAte->setObjectName(QStringLiteral("edtAte"));
    // The dates were given to the constructors, before this connection. Changing one between here
    // and the creation of DBGrid1 would run Localizar on widgets that are still null.
    for (QDateEdit* d : {edtDe, edtAte}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        connect(d, &QDateEdit::dateChanged, this, &TfrmFabricar::Localizar);
    }
    topo->addWidget(new QLabel(QString::fromUtf8("Período:"), this));
    topo->addWidget(edtDe);
    topo->addWidget(new QLabel(QString::fromUtf8("até"), this));
    topo->addWidget(edtAte);
    grpLocalizar = new QGroupBox(this);
    auto* gl = new QHBoxLayout(grpLocalizar);
    edtLocalizar = new QLineEdit(grpLocalizar);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    connect(edtLocalizar, &QLineEdit::textChanged, this, &TfrmFabricar::Localizar);
    gl->addWidget(edtLocalizar);
    topo->addWidget(grpLocalizar, 1);
    v->addLayout(topo);

    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers); // a saved run is never edited
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmFabricar::tituloClicado);
    v->addWidget(DBGrid1, 1);

    auto* entrada = new QHBoxLayout;
    entrada->addWidget(new QLabel(QStringLiteral("Produto:"), this));
    cbProduto = new QComboBox(this);
    cbProduto->setObjectName(QStringLiteral("cbProduto"));
    cbProduto->setEditable(true);
    // Enter in the box must not add the typed text as an item: it would have no product code
    // behind it.
    cbProduto->setInsertPolicy(QComboBox::NoInsert);
    // textEdited and not textChanged, because FiltrarProdutos rewrites the text itself and would
    // otherwise be called again by its own change.
    connect(cbProduto->lineEdit(), &QLineEdit::textEdited, this, &TfrmFabricar::FiltrarProdutos);
    entrada->addWidget(cbProduto, 2);
    entrada->addWidget(new QLabel(QStringLiteral("Quantidade:"), this));
    edtQuantidade = new QLineEdit(this);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    entrada->addWidget(edtQuantidade);
    entrada->addWidget(new QLabel(QStringLiteral("NFe:"), this));
    edtNfe = new QLineEdit(this);
    edtNfe->setObjectName(QStringLiteral("edtNfe"));
    entrada->addWidget(edtNfe);
    entrada->addWidget(new QLabel(QString::fromUtf8("Série:"), this));
    edtSerie = new QLineEdit(this);
    edtSerie->setObjectName(QStringLiteral("edtSerie"));
    edtSerie->setMaximumWidth(60);
    entrada->addWidget(edtSerie);
    v->addLayout(entrada);

    auto* base = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("F2 | Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), this);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnImprimir = new QPushButton(QStringLiteral("F4 | Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    for (QPushButton* b : {btnGravar, btnExcluir, btnImprimir}) {
        // In a dialog, Enter in a line edit presses an auto-default button; with this off, Enter
        // in the quantity does not save the run.
        b->setAutoDefault(false);
        base->addWidget(b);
    }
    base->addStretch(1);
    // Disabling the buttons does not cover the keyboard, since F2 calls btnGravarClick directly.
    // That is why the handlers test m_podeEditar again.
    btnGravar->setEnabled(m_podeEditar);
    btnExcluir->setEnabled(m_podeEditar);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmFabricar::btnGravarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmFabricar::btnExcluirClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmFabricar::btnImprimirClick);
    v->addLayout(base);

    // The search starts on column 2, the product. It is chosen before the first Localizar, which
    // takes the frame title and the headings from Pesquisa().
    m_fabricacao.Pesquisa().Escolher(2);
    FiltrarProdutos({});
    Localizar();
}

// Done at each show, because vForm is shared through TDados and another window may have put itself
// there in the meantime.
void TfrmFabricar::showEvent(QShowEvent* e)
{
    FDados.vForm = this;
    FDados.GetComponentes();
    QDialog::showEvent(e);
}

void TfrmFabricar::falha(const std::exception& e)
{
    TLog::Erro(QStringLiteral("Estoque"), windowTitle(), QString::fromUtf8(e.what()));
    TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
}

void TfrmFabricar::tituloClicado(int coluna)
{
    // Grid columns: Data, Cód., product, Quantidade, NFe, Série; the last two order nothing.
    if (coluna > 3) return;
    // The grid's column number is passed on unchanged, so columns 0 to 3 must keep the order of
    // Pesquisa().Colunas(). A click on Quantidade sends 3; one on NFe is column 4 and has already
    // returned.
    m_fabricacao.Pesquisa().Clicar(coluna);
    Localizar();
}

// Runs at each letter of the search and each change of date. The frame title and headings are
// rebuilt every time, because a click on a heading may have changed them. NFe and Série are added
// by hand after the columns of Pesquisa(), to fill the six of the grid.
void TfrmFabricar::Localizar()
{
    TPesquisaLista& p = m_fabricacao.Pesquisa();
    grpLocalizar->setTitle(p.Moldura());
    QStringList titulos;
    for (int i = 0; i < p.Colunas().size(); ++i) titulos << p.TituloMostrado(i);
    titulos << QStringLiteral("NFe") << QString::fromUtf8("Série");
    DBGrid1->setHorizontalHeaderLabels(titulos);
    try {
        m_fabricacao.Listar(edtDe->date(), edtAte->date(), edtLocalizar->text());
    } catch (const std::exception& e) {
        // The error goes into the frame title and not through falha, so typing is not interrupted
        // by a dialog at each letter. The next call sets the title anew and so clears it.
        grpLocalizar->setTitle(p.Moldura() + QStringLiteral("  ") + QString::fromUtf8(e.what()));
    }
    const auto& linhas = m_fabricacao.Linhas();
    DBGrid1->setRowCount(int(linhas.size()));
    for (int i = 0; i < int(linhas.size()); ++i) {
        const TLinhaFabricacao& l = linhas[size_t(i)];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(l.data.toString(QStringLiteral("dd/MM/yyyy"))));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(QString::number(l.produto)));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(l.descricao));
        auto* q = new QTableWidgetItem(TAcertaEstoque::Numero(l.quantidade));
        q->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(i, 3, q);
        // A run without an invoice has number 0, shown as an empty cell.
        DBGrid1->setItem(i, 4, new QTableWidgetItem(l.numeroNfe > 0 ? QString::number(l.numeroNfe) : QString()));
        DBGrid1->setItem(i, 5, new QTableWidgetItem(l.serieNfe));
    }
}

// Reloads the product box for the letters typed. If the query fails, the method leaves before
// touching anything, so the box and m_produtos still agree with each other.
void TfrmFabricar::FiltrarProdutos(const QString& letras)
{
    try {
        m_produtos = m_fabricacao.Produtos(letras);
    } catch (const std::exception& e) {
        falha(e);
        return;
    }
    // Text and cursor are saved before clear(), which empties the line edit as well.
    const QString digitado = cbProduto->lineEdit()->text();
    const int cursor = cbProduto->lineEdit()->cursorPosition();
    // Listeners of the box do not see the passing states while it is emptied and refilled.
    cbProduto->blockSignals(true);
    cbProduto->clear();
    for (const TProdutoFabricavel& p : m_produtos)
        cbProduto->addItem(QString::number(p.codigo) + QStringLiteral(" - ") + p.descricao, p.codigo);
    // The first match becomes the run's product; the typed letters stay in the box.
    cbProduto->setCurrentIndex(m_produtos.empty() ? -1 : 0);
    // Selecting an item writes its text into the box, so the letters are put back over it. With
    // "par" typed and "7 - PARAFUSO" as first match, the box still reads "par" while its current
    // data is 7. With no letters, the text of the first product stays visible.
    if (!letras.isEmpty()) {
        cbProduto->lineEdit()->setText(digitado);
        cbProduto->lineEdit()->setCursorPosition(cursor);
    }
    cbProduto->blockSignals(false);
}

// Collects the entry and hands it to Gravar without checking it here. An unreadable quantity
// becomes zero, an NF-e number that is not a whole number, such as "12a", becomes 0, and an empty
// product list gives product 0. The fields are cleared after a positive result; otherwise they
// stay as typed, so the user can correct them.
void TfrmFabricar::btnGravarClick()
{
    if (!m_podeEditar) return;
    TEntradaFabricacao e;
    // The product is the chosen item, or the first match of what was typed.
    e.produto = cbProduto->currentIndex() >= 0 ? cbProduto->currentData().toInt()
                                              : (m_produtos.empty() ? 0 : m_produtos.front().codigo);
    const auto q = TAcertaEstoque::LerDigitado(edtQuantidade->text());
    e.quantidade = q ? *q : Currency();
    e.numeroNfe = edtNfe->text().trimmed().toInt();
    e.serieNfe = edtSerie->text().trimmed();
    try {
        if (m_fabricacao.Gravar(e) > 0) {
            edtQuantidade->clear();
            edtNfe->clear();
            edtSerie->clear();
            cbProduto->lineEdit()->clear();
            // Brings back the full product list, which was still narrowed to the letters of the
            // run just saved.
            FiltrarProdutos({});
            Localizar();
        }
    } catch (const std::exception& ex) {
        falha(ex);
    }
}

void TfrmFabricar::btnExcluirClick()
{
    if (!m_podeEditar) return;
    const int r = DBGrid1->currentRow();
    const auto& linhas = m_fabricacao.Linhas();
    if (r < 0 || r >= int(linhas.size())) return;
    // A copy and not a reference, so the text of the question and the code to delete do not depend
    // on the list staying unchanged.
    const TLinhaFabricacao l = linhas[size_t(r)];
    if (!TDialogo::Confirmar(windowTitle(), u("Excluir a fabricação de ") + TAcertaEstoque::Numero(l.quantidade) +
                                                QStringLiteral(" ") + l.descricao +
                                                u(" e desfazer a sua movimentação de estoque?")))
        return;
    try {
        m_fabricacao.Excluir(l.codigo);
    } catch (const std::exception& ex) {
        falha(ex);
    }
    // Runs after a failure too, so the grid shows what is stored and not what was expected.
    Localizar();
}

// Prints the rows already loaded, without a new query. PARAMETRO comes from the filter fields; it
// describes those rows because each change of a field has already run Localizar. The values of a
// row are matched to campos by position, and colunas refers to the same field names, so a new
// field has to be added in each place.
std::unique_ptr<TRelatorioPintado> TfrmFabricar::Relatorio() const
{
    auto r = std::make_unique<TRelatorioPintado>(FDados, QStringLiteral("RelFabrica"));
    TConjuntoRelatorio c;
    c.campos = {QStringLiteral("DATA"), QStringLiteral("FK_PRODUTO"), QStringLiteral("DESCRICAO"),
                QStringLiteral("QUANTIDADE"), QStringLiteral("NUMERO_NFE")};
    for (const TLinhaFabricacao& l : m_fabricacao.Linhas())
        c.linhas.push_back({l.data.toString(QStringLiteral("dd/MM/yyyy")), QString::number(l.produto), l.descricao,
                            TAcertaEstoque::Numero(l.quantidade),
                            l.numeroNfe > 0 ? QString::number(l.numeroNfe) + (l.serieNfe.isEmpty() ? QString() : QStringLiteral("/") + l.serieNfe) : QString()});
    r->DefinirConjunto(QStringLiteral("frxDBFabrica"), c);
    r->DefinirVariavel(QStringLiteral("PARAMETRO"),
                       TFabricacao::ParametroRelatorio(edtDe->date(), edtAte->date(), edtLocalizar->text()));
    r->titulo = QStringLiteral("Produtos Fabricados");
    // Must be the same name as in DefinirConjunto above.
    r->conjuntoPrincipal = QStringLiteral("frxDBFabrica");
    r->variaveisNoCabecalho = {QStringLiteral("PARAMETRO")};
    r->colunas = {{QStringLiteral("DATA"), QStringLiteral("Data"), 0},
                  {QStringLiteral("FK_PRODUTO"), u("Cód."), 90},
                  {QStringLiteral("DESCRICAO"), QStringLiteral("Produto"), 150},
                  {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 520, true},
                  {QStringLiteral("NUMERO_NFE"), QStringLiteral("NFe"), 620}};
    return r;
}

void TfrmFabricar::btnImprimirClick()
{
    if (m_fabricacao.Linhas().empty()) {
        TDialogo::Informar(windowTitle(), u("Nenhuma fabricação no período."));
        return;
    }
    // The report is a temporary destroyed at the end of this statement, so Visualizar must be done
    // with it when it returns.
    Relatorio()->Visualizar(this);
}

void TfrmFabricar::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        btnGravarClick();
        return;
    case Qt::Key_F4:
        btnImprimirClick();
        return;
    case Qt::Key_F6:
        edtLocalizar->setFocus();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}
