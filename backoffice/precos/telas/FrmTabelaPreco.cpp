/*
 * Runs a dialog with two pages in one stacked widget: a searchable list of price tables and a form
 * for one of them. Clicking a column title picks the column to search and sort by, Localizar
 * fetches the rows through m_tabelas into m_linhas, and mostrar copies them to the grid, so row i
 * of the grid is m_linhas[i]. Novo and Alterar load m_atual and open the form; Gravar writes
 * m_atual back and searches again, while Cancelar just returns to the list. The report is built
 * from the same m_linhas, so it prints what the list shows.
 */
#include "backoffice/precos/telas/FrmTabelaPreco.h"

#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString kTitulo = QString::fromUtf8("Tabela de Preço");
// Indexed by grid column. The same index goes to Lista as a TTabelasPreco::Coluna, so these
// titles, the cells filled in mostrar and that enum must keep one order.
const char* const kTitulos[] = {"Código", "Descrição", "Acréscimo"};

// Gives two decimals with a decimal comma, as the form expects them typed: 12.5 becomes "12,50"
// and -3 becomes "-3,00".
QString valor(Currency c)
{
    return c.toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QPushButton* botao(const char* nome, const char* texto)
{
    auto* b = new QPushButton(QString::fromUtf8(texto));
    b->setObjectName(QLatin1String(nome));
    return b;
}

} // namespace

// The company is taken from dados.idEmpresa at this moment, so an open dialog keeps working on the
// tables of the company it was opened for. FDados is a reference, so dados must outlive the
// dialog.
TfrmTabelaPreco::TfrmTabelaPreco(TDados& dados, TDireitosTela direitos, QWidget* parent)
    : QDialog(parent), FDados(dados), m_tabelas(dados, dados.idEmpresa), m_direitos(direitos)
{
    setObjectName(QStringLiteral("frmTabelaPreco"));
    setWindowTitle(kTitulo);
    resize(720, 480);
    auto* raiz = new QVBoxLayout(this);
    pgTabela = new QStackedWidget;
    pgTabela->setObjectName(QStringLiteral("pgTabela"));
    raiz->addWidget(pgTabela);

    tsLista = new QWidget;
    tsLista->setObjectName(QStringLiteral("tsLista"));
    auto* vl = new QVBoxLayout(tsLista);
    gbLocalizar = new QGroupBox;
    gbLocalizar->setObjectName(QStringLiteral("gbLocalizar"));
    auto* gl = new QVBoxLayout(gbLocalizar);
    edtLocalizar = new QLineEdit;
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    gl->addWidget(edtLocalizar);
    vl->addWidget(gbLocalizar);
    grdTabela = new QTableWidget(0, 3);
    grdTabela->setObjectName(QStringLiteral("grdTabela"));
    grdTabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTabela->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Section 1 is the description; it takes the width the two numeric columns leave.
    grdTabela->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    vl->addWidget(grdTabela, 1);
    auto* bl = new QHBoxLayout;
    btnNovo = botao("btnNovo", "F2 | Novo");
    btnAlterar = botao("btnAlterar", "F3 | Alterar");
    btnImprimir = botao("btnImprimir", "F4 | Imprimir");
    auto* btnSair = botao("btnSair", "Esc | Sair");
    for (QPushButton* b : {btnNovo, btnAlterar, btnImprimir}) bl->addWidget(b);
    bl->addStretch();
    bl->addWidget(btnSair);
    vl->addLayout(bl);
    // This has to follow addLayout, which gives the buttons tsLista as their parent:
    // setVisible(true) on a button without a parent would open it as a window of its own. Hiding a
    // button does not stop F2, F3 or a double click, so the handlers test the same rights again.
    btnNovo->setVisible(m_direitos.incluir);
    btnAlterar->setVisible(m_direitos.alterar);
    pgTabela->addWidget(tsLista);

    tsCadastro = new QWidget;
    tsCadastro->setObjectName(QStringLiteral("tsCadastro"));
    auto* vc = new QVBoxLayout(tsCadastro);
    auto* f = new QFormLayout;
    edtCodigo = new QLineEdit;
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setReadOnly(true);
    edtDescricao = new QLineEdit;
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(100);
    edtAcrescimo = new QLineEdit;
    edtAcrescimo->setObjectName(QStringLiteral("edtAcrescimo"));
    chkAtivo = new QCheckBox(u("Ativo"));
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    f->addRow(u("Código"), edtCodigo);
    f->addRow(u("Descrição"), edtDescricao);
    f->addRow(u("Taxa em %"), edtAcrescimo);
    f->addRow(QString(), chkAtivo);
    vc->addLayout(f);
    auto* dica = new QLabel(u("Use valores negativos para aplicar Descontos e valores positivos para aplicar acréscimos."));
    dica->setObjectName(QStringLiteral("lblDica"));
    dica->setWordWrap(true);
    vc->addWidget(dica);
    vc->addStretch();
    auto* bc = new QHBoxLayout;
    btnGravar = botao("btnGravar", "F5 | Gravar");
    btnCancelar = botao("btnCancelar", "Esc | Cancelar");
    bc->addStretch();
    bc->addWidget(btnGravar);
    bc->addWidget(btnCancelar);
    vc->addLayout(bc);
    pgTabela->addWidget(tsCadastro);

    // Each change of the text runs a new search, including the clear() in TituloClick, which
    // counts on this.
    connect(edtLocalizar, &QLineEdit::textChanged, this, [this] { Localizar(); });
    connect(grdTabela->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { TituloClick(c); });
    connect(grdTabela, &QTableWidget::cellDoubleClicked, this, [this] { btnAlterarClick(); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    auto* teclas = new TTeclasTela(this);
    // Keys belong to the dialog and not to a page, so each shortcut asks which page is showing.
    // Without the test, F2 pressed in the form would replace the record being typed with a blank
    // one.
    auto naLista = [this] { return pgTabela->currentWidget() == tsLista; };
    teclas->Ao(Qt::Key_F2, [this, naLista] {
        if (naLista()) btnNovoClick();
    });
    teclas->Ao(Qt::Key_F3, [this, naLista] {
        if (naLista()) btnAlterarClick();
    });
    teclas->Ao(Qt::Key_F4, [this, naLista] {
        if (naLista()) btnImprimirClick();
    });
    teclas->Ao(Qt::Key_F5, [this, naLista] {
        if (!naLista()) btnGravarClick();
    });
    teclas->Ao(Qt::Key_F6, [this, naLista] {
        if (naLista()) edtLocalizar->setFocus();
    });
    // Escape steps back one level: from the form to the list, and from the list out of the dialog.
    // QDialog's own handling would close the dialog from either page.
    teclas->Ao(Qt::Key_Escape, [this, naLista] {
        if (naLista())
            reject();
        else
            btnCancelarClick();
    });
    // The minus sign belongs in this set because a negative rate is how a discount is entered.
    teclas->CampoValor(edtAcrescimo, QStringLiteral(",.-"));
    pgTabela->setCurrentWidget(tsLista);
    // With idx at -1, column 0 cannot count as a second click on the same title, so the first
    // TituloClick starts in ascending order. That call also runs the first search, as the search
    // field is still empty.
    idx = -1;
    TituloClick(0);
}

TfrmTabelaPreco::~TfrmTabelaPreco() = default;

// Makes `coluna` the search and sort column. A click on the current column flips the order, while
// another column starts ascending: clicking 1, 1, 0 gives ASC, DESC, ASC.
void TfrmTabelaPreco::TituloClick(int coluna)
{
    if (coluna < 0 || coluna > 2) return;
    if (coluna == idx)
        vOrdem = vOrdem == QLatin1String(" ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    else
        vOrdem = QStringLiteral(" ASC");
    idx = coluna;
    QStringList titulos;
    for (const char* t : kTitulos) titulos << u(t);
    titulos[coluna] = QStringLiteral(">>") + titulos[coluna];
    // Rebuilding all the labels removes the ">>" from the former column. It also creates the
    // header items, which the loop below dereferences, so it must come first.
    grdTabela->setHorizontalHeaderLabels(titulos);
    for (int c = 0; c < 3; ++c) {
        QFont fo = grdTabela->horizontalHeaderItem(c)->font();
        fo.setBold(c == coluna);
        grdTabela->horizontalHeaderItem(c)->setFont(fo);
    }
    gbLocalizar->setTitle(u("F6 | Localizar <<") + u(kTitulos[coluna]) + QStringLiteral(">>"));
    // Codes are searched by digits alone; the other two columns take free text, so the validator
    // is removed for them.
    edtLocalizar->setValidator(coluna == 0 ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")),
                                                                              edtLocalizar)
                                           : nullptr);
    // Clearing a field that held text emits textChanged, which already searches. Clearing an empty
    // one emits nothing, so the search is called by hand in that case; either way the list is read
    // once per click.
    const bool vazio = edtLocalizar->text().isEmpty();
    edtLocalizar->clear();
    edtLocalizar->setFocus();
    if (vazio) Localizar();
}

// Reads the rows again for the current column, text and order. After a failure the message is
// shown and the list is emptied, so the grid does not keep rows that no longer match the search.
void TfrmTabelaPreco::Localizar()
{
    try {
        m_linhas = m_tabelas.Lista(static_cast<TTabelasPreco::Coluna>(idx), edtLocalizar->text(),
                                   vOrdem == QLatin1String(" DESC"));
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
        m_linhas.clear();
    }
    mostrar();
}

void TfrmTabelaPreco::mostrar()
{
    // Rows beyond the new count are dropped along with their items. In the rows that stay, setItem
    // deletes the former item and the grid owns the new one.
    grdTabela->setRowCount(m_linhas.size());
    for (int i = 0; i < m_linhas.size(); ++i) {
        const TTabelaPreco& t = m_linhas[i];
        auto* c = new QTableWidgetItem(QString::number(t.codigo));
        c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdTabela->setItem(i, 0, c);
        grdTabela->setItem(i, 1, new QTableWidgetItem(t.descricao));
        auto* a = new QTableWidgetItem(valor(t.acrescimo));
        a->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdTabela->setItem(i, 2, a);
    }
    // With a row selected from the start, F3 has a record to open without a click first.
    if (!m_linhas.isEmpty()) grdTabela->selectRow(0);
}

void TfrmTabelaPreco::btnNovoClick()
{
    if (!m_direitos.incluir) return;
    // The new record comes from m_tabelas, and the fields the form does not show stay as Nova set
    // them until Gravar.
    m_atual = m_tabelas.Nova();
    edtCodigo->clear();
    edtDescricao->clear();
    edtAcrescimo->setText(QStringLiteral("0,00"));
    chkAtivo->setChecked(true);
    m_edicao = true;
    pgTabela->setCurrentWidget(tsCadastro);
    edtDescricao->setFocus();
}

void TfrmTabelaPreco::btnAlterarClick()
{
    if (!m_direitos.alterar || m_linhas.isEmpty()) return;
    // currentRow is -1 when no cell is current; the first row is used then, which exists because
    // an empty list has already returned.
    const int r = qMax(0, grdTabela->currentRow());
    m_atual = m_linhas.value(r);
    edtCodigo->setText(QString::number(m_atual.codigo));
    edtDescricao->setText(m_atual.descricao);
    edtAcrescimo->setText(valor(m_atual.acrescimo));
    chkAtivo->setChecked(m_atual.ativo);
    m_edicao = true;
    pgTabela->setCurrentWidget(tsCadastro);
    edtDescricao->setFocus();
}

// Checks the form, copies it into m_atual and stores it. The m_edicao test makes a call without an
// open record do nothing.
void TfrmTabelaPreco::btnGravarClick()
{
    if (!m_edicao) return;
    if (edtDescricao->text().trimmed().isEmpty()) {
        TDialogo::Avisar(kTitulo, u("Digite o Descrição!"));
        edtDescricao->setFocus();
        return;
    }
    const QString a = edtAcrescimo->text().trimmed();
    // A blank rate counts as zero. Other text goes through LerMoedaDigitada, and an empty result
    // means it could not be read as a number.
    const auto acrescimo = a.isEmpty() ? std::optional<Currency>(Currency()) : LerMoedaDigitada(a);
    if (!acrescimo) {
        TDialogo::Avisar(kTitulo, u("Taxa inválida."));
        edtAcrescimo->setFocus();
        return;
    }
    m_atual.descricao = edtDescricao->text();
    m_atual.acrescimo = *acrescimo;
    m_atual.ativo = chkAtivo->isChecked();
    try {
        m_tabelas.Gravar(m_atual);
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
        // The form stays open with m_edicao still set, so the user can correct the data and press
        // F5 again.
        return;
    }
    m_edicao = false;
    pgTabela->setCurrentWidget(tsLista);
    // Searching again brings in the stored record, placed by the current order. It may be absent
    // from the list if it does not match the search text.
    Localizar();
}

void TfrmTabelaPreco::btnCancelarClick()
{
    // m_atual keeps its old content, which is harmless to the next edit because Novo and Alterar
    // both replace it whole.
    m_edicao = false;
    pgTabela->setCurrentWidget(tsLista);
    edtLocalizar->setFocus();
}

// Builds the report without showing it. It makes two data sets: one line per row of m_linhas, and
// a single line with the company's data, for which each field name is also the column asked of
// FDados.Empresa.
std::unique_ptr<TRelatorioPintado> TfrmTabelaPreco::Relatorio()
{
    auto r = std::make_unique<TRelatorioPintado>(FDados, QStringLiteral("RelTabelaPreco"));
    TConjuntoRelatorio tabelas;
    tabelas.campos = QStringList{QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("FKEMPRESA"),
                                 QStringLiteral("ATIVO"), QStringLiteral("ACRESCIMO")};
    for (const TTabelaPreco& t : m_linhas)
        tabelas.linhas << QStringList{QString::number(t.codigo), t.descricao, QString::number(t.empresa),
                                      t.ativo ? QStringLiteral("S") : QStringLiteral("N"), valor(t.acrescimo)};
    r->DefinirConjunto(QStringLiteral("frxDBTabela"), tabelas);
    TConjuntoRelatorio empresa;
    empresa.campos = QStringList{QStringLiteral("CODIGO"), QStringLiteral("RAZAO"), QStringLiteral("FANTASIA"),
                                 QStringLiteral("CNPJ"), QStringLiteral("CIDADE"), QStringLiteral("UF")};
    QStringList e;
    for (const QString& c : empresa.campos) e << FDados.Empresa(c).toString().trimmed();
    empresa.linhas << e;
    r->DefinirConjunto(QStringLiteral("frxDBEmpresa"), empresa);
    r->titulo = u("TABELAS DE PREÇO");
    r->conjuntoPrincipal = QStringLiteral("frxDBTabela");
    r->colunas = {{QStringLiteral("CODIGO"), u("Código"), 20, true},
                  {QStringLiteral("DESCRICAO"), u("Descrição"), 90},
                  {QStringLiteral("ATIVO"), u("Ativo"), 480},
                  {QStringLiteral("ACRESCIMO"), u("Acréscimo %"), 560, true}};
    return r;
}

// An empty list is refused before a report is built. The button stays disabled until Visualizar
// returns.
void TfrmTabelaPreco::btnImprimirClick()
{
    if (m_linhas.isEmpty()) {
        TDialogo::Avisar(kTitulo, u("Informações não encontradas!"));
        return;
    }
    btnImprimir->setEnabled(false);
    Relatorio()->Visualizar(this);
    btnImprimir->setEnabled(true);
}

void TfrmTabelaPreco::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmTabelaPreco"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // The factory needs the global data object; without one no screen is made. The rights are
        // read at each opening, so a change in them shows the next time the screen is opened.
        if (!Dados) return nullptr;
        return new TfrmTabelaPreco(
            *Dados, TDireitosTela::Ler(*Dados, QStringLiteral("MnTabelaPreco"), QStringLiteral("TfrmTabelaPreco")), parent);
    });
}
