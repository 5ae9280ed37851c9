/*
 * Lists, edits and deletes promotions on two pages of one stacked widget: the list, and the edit
 * page with its product grid. FormShow creates the TPromocoes that does the data access. Novo and
 * Alterar fill the edit page through editar, which keeps the record in m_atual; lerCampos later
 * lays the typed fields over a copy of it for Salvar. Rows of gridPromocoes match m_lista and rows
 * of gridProdutos match m_grade, so a row number indexes both. m_gradeAberta tells whether m_grade
 * was loaded for the current promotion, and m_emEdicao whether the edit page is in use.
 */
#include "backoffice/precos/telas/FrmPromocoes.h"

#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString kTitulo = QString::fromUtf8("Promoções");

std::optional<Currency> lerValor(const QString& texto)
{
    return LerMoedaDigitada(texto);
}

// Two decimals with a comma, the form in which editar fills the fields and lerValor reads them
// back: 7.5 becomes 7,50.
QString mostrarValor(Currency c)
{
    return c.toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

template <class T>
T* nomeado(T* w, const char* nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

QTableWidgetItem* celula(const QString& texto, bool direita = false)
{
    auto* i = new QTableWidgetItem(texto);
    // Without ItemIsEditable the cells cannot be typed in; the grids change only through the code
    // behind them.
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// Space in the product grid marks the current row.
class TEspacoMarca : public QObject
{
public:
    TEspacoMarca(TFrmPromocoes* f, QTableWidget* g) : QObject(g), m_f(f), m_g(g) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Other events pass through. Space is consumed even without a current row, so the table's
        // own handling of the key does not also act on it.
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Space) return false;
        if (m_g->currentRow() >= 0) m_f->Marcar(m_g->currentRow());
        return true;
    }

private:
    TFrmPromocoes* m_f;
    QTableWidget* m_g;
};

} // namespace

TFrmPromocoes::TFrmPromocoes(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados)
{
    setObjectName(QStringLiteral("FrmPromocoes"));
    setWindowTitle(kTitulo);
    auto* raiz = new QVBoxLayout(this);
    pgPromocoes = nomeado(new QStackedWidget(this), "pgPromocoes");
    raiz->addWidget(pgPromocoes);

    // --- "Lista de Promoções" ---
    tsLista = nomeado(new QWidget, "tsLista");
    auto* vl = new QVBoxLayout(tsLista);
    auto* tituloLista = new QLabel(u("Lista de Promoções"));
    tituloLista->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt"));
    vl->addWidget(tituloLista);
    edtFiltro = nomeado(new QLineEdit, "edtFiltro");
    edtFiltro->setPlaceholderText(u("Filtrar promoções..."));
    vl->addWidget(edtFiltro);
    gridPromocoes = nomeado(new QTableWidget(0, 7), "gridPromocoes");
    gridPromocoes->setHorizontalHeaderLabels({u(">>Código"), u("Descrição"), u("Data Inicio"), u("Data Final"),
                                              u("Qtd. Atacado"), u("% Atacado"), u("% Varejo")});
    gridPromocoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridPromocoes->setSelectionMode(QAbstractItemView::SingleSelection);
    gridPromocoes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    vl->addWidget(gridPromocoes, 1);
    auto* bl = new QHBoxLayout;
    btnNovo = nomeado(new QPushButton(u("Novo")), "btnNovo");
    btnAlterar = nomeado(new QPushButton(u("Alterar")), "btnAlterar");
    btnDeletar = nomeado(new QPushButton(u("F4 | Deletar")), "btnDeletar");
    btnFechar = nomeado(new QPushButton(u("Fechar")), "btnFechar");
    for (QPushButton* b : {btnNovo, btnAlterar, btnDeletar}) bl->addWidget(b);
    bl->addStretch();
    bl->addWidget(btnFechar);
    vl->addLayout(bl);
    pgPromocoes->addWidget(tsLista);

    // --- "Cadastro de Promoção" ---
    tsCadastro = nomeado(new QWidget, "tsCadastro");
    auto* vc = new QVBoxLayout(tsCadastro);
    auto* tituloCad = new QLabel(u("Cadastro de Promoção"));
    tituloCad->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt"));
    vc->addWidget(tituloCad);
    auto* g = new QGridLayout;
    edtDescricao = nomeado(new QLineEdit, "edtDescricao");
    edtDescricao->setMaxLength(250);
    edtDesconto = nomeado(new QLineEdit, "edtDesconto");
    edtDescontoAtacado = nomeado(new QLineEdit, "edtDescontoAtacado");
    edtQtdAtacado = nomeado(new QLineEdit, "edtQtdAtacado");
    dtInicio = nomeado(new QDateEdit, "dtInicio");
    dtFim = nomeado(new QDateEdit, "dtFim");
    for (QDateEdit* d : {dtInicio, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    chkAtiva = nomeado(new QCheckBox(u("Ativa")), "chkAtiva");
    g->addWidget(new QLabel(u("Descrição:")), 0, 0);
    g->addWidget(edtDescricao, 0, 1, 1, 5);
    g->addWidget(new QLabel(u("Desconto (%):")), 1, 0);
    g->addWidget(edtDesconto, 1, 1);
    g->addWidget(new QLabel(u("% Atacado:")), 1, 2);
    g->addWidget(edtDescontoAtacado, 1, 3);
    g->addWidget(new QLabel(u("Qtd. Atacado:")), 1, 4);
    g->addWidget(edtQtdAtacado, 1, 5);
    g->addWidget(new QLabel(u("Data Início:")), 2, 0);
    g->addWidget(dtInicio, 2, 1);
    g->addWidget(new QLabel(u("Data Fim:")), 2, 2);
    g->addWidget(dtFim, 2, 3);
    g->addWidget(chkAtiva, 2, 4);
    cbGrupo = nomeado(new QComboBox, "cbGrupo");
    cbMarca = nomeado(new QComboBox, "cbMarca");
    edtBusca = nomeado(new QLineEdit, "edtBusca");
    edtBusca->setPlaceholderText(u("Digite parte da descrição do produto..."));
    btnPesquisar = nomeado(new QPushButton(u("Pesquisar")), "btnPesquisar");
    g->addWidget(new QLabel(u("Selecione o Grupo:")), 3, 0);
    g->addWidget(cbGrupo, 3, 1);
    g->addWidget(new QLabel(u("Selecione o Marca:")), 3, 2);
    g->addWidget(cbMarca, 3, 3);
    g->addWidget(new QLabel(u("Buscar por Descrição do Produto:")), 4, 0);
    g->addWidget(edtBusca, 4, 1, 1, 4);
    g->addWidget(btnPesquisar, 4, 5);
    vc->addLayout(g);
    gridProdutos = nomeado(new QTableWidget(0, 9), "gridProdutos");
    gridProdutos->setHorizontalHeaderLabels({u("[x]"), u("Código"), u("Cód. Barra"), u("Descrição"), u("Unid."),
                                             u("Estoque"), u("Preço Venda"), u("Varejo Prom."), u("Atacado Prom.")});
    gridProdutos->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridProdutos->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // The filter is a child of the grid and dies with it, so its pointer to the grid cannot
    // outlive the widget.
    gridProdutos->installEventFilter(new TEspacoMarca(this, gridProdutos));
    vc->addWidget(gridProdutos, 1);
    lblDica = nomeado(new QLabel(u("Utilize a tecla Space (Barra de Espaço) para selecionar os itens")), "lblDica");
    vc->addWidget(lblDica);
    auto* bc = new QHBoxLayout;
    btnSalvar = nomeado(new QPushButton(u("Salvar")), "btnSalvar");
    btnCancelar = nomeado(new QPushButton(u("Cancelar")), "btnCancelar");
    bc->addStretch();
    bc->addWidget(btnSalvar);
    bc->addWidget(btnCancelar);
    vc->addLayout(bc);
    pgPromocoes->addWidget(tsCadastro);

    connect(edtFiltro, &QLineEdit::textChanged, this, [this] { edtFiltroChange(); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnNovoClick(); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(); });
    connect(gridPromocoes, &QTableWidget::cellDoubleClicked, this, [this] { btnAlterarClick(); });
    connect(btnDeletar, &QPushButton::clicked, this, [this] { btnDeletarClick(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { btnPesquisarClick(); });
    connect(gridProdutos, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (c == 0) Marcar(r);
    });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    auto* teclas = new TTeclasTela(this);
    // The page is checked because the shortcut is registered for the screen, not for a page: F4 on
    // the edit page must not delete the promotion selected in the hidden list.
    teclas->Ao(Qt::Key_F4, [this] {
        if (pgPromocoes->currentWidget() == tsLista) btnDeletarClick();
    });
    teclas->Ao(Qt::Key_Escape, [this] {
        if (pgPromocoes->currentWidget() == tsCadastro) btnCancelarClick();
    });
    teclas->CampoValor(edtDesconto);
    teclas->CampoValor(edtDescontoAtacado);
    teclas->CampoValor(edtQtdAtacado, {});
    pgPromocoes->setCurrentWidget(tsLista);
}

TFrmPromocoes::~TFrmPromocoes() = default;

void TFrmPromocoes::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the widget reappears; the flag limits the loading to the
    // first, so a later show does not throw the user out of an edit. It is set before FormShow, so
    // a show event arriving during its error dialog does not start a second load.
    if (!m_mostrada) {
        m_mostrada = true;
        FormShow();
    }
}

void TFrmPromocoes::FormShow()
{
    try {
        // Created inside the try, so a failure here ends in the message below; m_promocoes then
        // stays null and Novo, Alterar, Salvar and Deletar return at once.
        m_promocoes = std::make_unique<TPromocoes>(FDados, FDados.idEmpresa);
        cbGrupo->clear();
        // The description is shown and the code stored as item data, which the searches read back
        // with currentData().
        for (const auto& [c, d] : m_promocoes->Grupos()) cbGrupo->addItem(d, c);
        cbMarca->clear();
        for (const auto& [c, d] : m_promocoes->Marcas()) cbMarca->addItem(d, c);
        mostrarLista();
        pgPromocoes->setCurrentWidget(tsLista);
        edtFiltro->setFocus();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, u("Erro ao carregar dados iniciais: ") + QString::fromUtf8(e.what()));
    }
}

void TFrmPromocoes::mostrarLista()
{
    // edtFiltro is connected from the constructor on, so this can run before FormShow has created
    // m_promocoes, or after that failed.
    if (!m_promocoes) return;
    m_lista = m_promocoes->Lista(edtFiltro->text());
    gridPromocoes->setRowCount(m_lista.size());
    for (int i = 0; i < m_lista.size(); ++i) {
        const TLinhaPromocao& l = m_lista[i];
        gridPromocoes->setItem(i, 0, celula(QString::number(l.codigo), true));
        gridPromocoes->setItem(i, 1, celula(l.descricao));
        gridPromocoes->setItem(i, 2, celula(l.inicio.toString(QStringLiteral("dd/MM/yyyy"))));
        gridPromocoes->setItem(i, 3, celula(l.fim.toString(QStringLiteral("dd/MM/yyyy"))));
        gridPromocoes->setItem(i, 4, celula(QString::number(l.qtdAtacado), true));
        // An absent wholesale percentage shows as an empty cell, a stored zero as 0,00.
        gridPromocoes->setItem(i, 5, celula(l.percentualAtacado ? mostrarValor(*l.percentualAtacado) : QString(), true));
        gridPromocoes->setItem(i, 6, celula(mostrarValor(l.percentual), true));
    }
    // Gives Alterar and Deletar a target after each reload without a click.
    if (!m_lista.isEmpty()) gridPromocoes->selectRow(0);
}

void TFrmPromocoes::edtFiltroChange()
{
    try {
        mostrarLista();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
    }
}

int TFrmPromocoes::promocaoAtual() const
{
    const int r = gridPromocoes->currentRow();
    // Without a valid current row the first promotion listed counts as the chosen one; 0 means the
    // list is empty, and both callers treat it as no promotion.
    if (r < 0 || r >= m_lista.size()) return m_lista.isEmpty() ? 0 : m_lista.first().codigo;
    return m_lista[r].codigo;
}

void TFrmPromocoes::editar(const TPromocao& p)
{
    // The whole record is kept, so what the page has no field for, the code among it, survives
    // into lerCampos.
    m_atual = p;
    edtDescricao->setText(p.descricao);
    // Zero becomes an empty field, which lerCampos turns back into zero. The wholesale percentage
    // is optional, so there empty means absent and 0,00 is a value.
    edtDesconto->setText(p.percentual > Currency() ? mostrarValor(p.percentual) : QString());
    edtDescontoAtacado->setText(p.percentualAtacado ? mostrarValor(*p.percentualAtacado) : QString());
    edtQtdAtacado->setText(QString::number(p.qtdAtacado));
    dtInicio->setDate(p.inicio);
    dtFim->setDate(p.fim);
    chkAtiva->setChecked(p.status);
    // The product filters go back to their first entries, so those used for the previous promotion
    // do not narrow the next search.
    cbGrupo->setCurrentIndex(0);
    cbMarca->setCurrentIndex(0);
    edtBusca->clear();
    m_emEdicao = true;
    pgPromocoes->setCurrentWidget(tsCadastro);
    edtDescricao->setFocus();
}

void TFrmPromocoes::btnNovoClick()
{
    if (!m_promocoes) return;
    // The grid is emptied before the page appears; otherwise the products of the last promotion
    // would show under the new one. With m_gradeAberta false, Salvar passes no product list until
    // a search has been made.
    m_grade.clear();
    m_gradeAberta = false;
    mostrarGrade();
    editar(m_promocoes->Nova());
}

void TFrmPromocoes::btnAlterarClick()
{
    if (!m_promocoes) return;
    const int codigo = promocaoAtual();
    if (codigo <= 0) {
        TDialogo::Avisar(kTitulo, u("Selecione uma promoção para alterar."));
        return;
    }
    try {
        // Read again instead of taken from m_lista: the promotion may have been deleted since the
        // list was loaded, and then nothing is opened.
        const auto p = m_promocoes->Ler(codigo);
        if (!p) {
            TDialogo::Avisar(kTitulo, u("Selecione uma promoção para alterar."));
            return;
        }
        // Products are read before editar switches the page, so a failure leaves the user on the
        // list. A promotion without products still counts as opened: m_gradeAberta is true with an
        // empty m_grade.
        m_grade = m_promocoes->ProdutosDe(codigo);
        m_gradeAberta = true;
        mostrarGrade();
        editar(*p);
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
    }
}

void TFrmPromocoes::btnPesquisarClick()
{
    if (!m_promocoes || !m_emEdicao) {
        TDialogo::Erro(kTitulo, u("Nenhuma promoção selecionada."));
        return;
    }
    try {
        // The result replaces m_grade, marks included. An empty combo box has no item data, and
        // toInt() then gives 0.
        m_grade = m_promocoes->Pesquisar(m_atual.codigo, cbGrupo->currentData().toInt(), cbMarca->currentData().toInt(),
                                         edtBusca->text());
        m_gradeAberta = true;
        mostrarGrade();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
    }
}

void TFrmPromocoes::mostrarGrade()
{
    gridProdutos->setRowCount(m_grade.size());
    for (int i = 0; i < m_grade.size(); ++i) {
        const TProdutoPromocao& p = m_grade[i];
        gridProdutos->setItem(i, 0, celula(p.marcado ? QStringLiteral("[x]") : QStringLiteral("[ ]")));
        gridProdutos->setItem(i, 1, celula(QString::number(p.codigo), true));
        gridProdutos->setItem(i, 2, celula(p.codbarra));
        gridProdutos->setItem(i, 3, celula(p.descricao));
        gridProdutos->setItem(i, 4, celula(p.unidade));
        // Stock is shown with three decimals, prices with two: a stock of 1.5 becomes 1,500.
        gridProdutos->setItem(i, 5, celula(p.estoque.toString(3).replace(QLatin1Char('.'), QLatin1Char(',')), true));
        gridProdutos->setItem(i, 6, celula(mostrarValor(p.venda), true));
        gridProdutos->setItem(i, 7, celula(mostrarValor(p.varejoPromo), true));
        gridProdutos->setItem(i, 8, celula(mostrarValor(p.atacadoPromo), true));
    }
}

void TFrmPromocoes::Marcar(int linha)
{
    // The record is changed first and the cell text follows it, since Salvar passes on m_grade,
    // not the cells. Nothing is stored here, and marking a row twice restores it.
    if (linha < 0 || linha >= m_grade.size()) return;
    m_grade[linha].marcado = !m_grade[linha].marcado;
    if (auto* i = gridProdutos->item(linha, 0)) i->setText(m_grade[linha].marcado ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
}

TPromocao TFrmPromocoes::lerCampos() const
{
    // Works on a copy, so a refused or failed Salvar leaves m_atual as it was.
    TPromocao p = m_atual;
    p.descricao = edtDescricao->text();
    p.percentual = lerValor(edtDesconto->text()).value_or(Currency());
    p.percentualAtacado = lerValor(edtDescontoAtacado->text());
    bool ok = false;
    const int qtd = edtQtdAtacado->text().trimmed().toInt(&ok);
    // Only a plain whole number is accepted: 12 gives 12, while an empty field or 2,5 gives 0.
    p.qtdAtacado = ok ? qtd : 0;
    p.inicio = dtInicio->date();
    p.fim = dtFim->date();
    p.status = chkAtiva->isChecked();
    return p;
}

void TFrmPromocoes::btnSalvarClick()
{
    if (!m_promocoes || !m_emEdicao) return;
    TPromocao p = lerCampos();
    // Validation comes before any write, so a refused field leaves the database as it was, and the
    // focus goes to that field.
    if (const auto falha = TPromocoes::Validar(p)) {
        TDialogo::Avisar(kTitulo, falha->mensagem);
        switch (falha->campo) {
        case TFalhaPromocao::Campo::Descricao: edtDescricao->setFocus(); break;
        case TFalhaPromocao::Campo::Percentual: edtDesconto->setFocus(); break;
        case TFalhaPromocao::Campo::Inicio: dtInicio->setFocus(); break;
        }
        return;
    }
    TPromocoes::TGravacao g;
    try {
        // A null pointer tells Gravar that no product list was opened, which differs from an
        // opened list with nothing marked.
        g = m_promocoes->Gravar(p, m_gradeAberta ? &m_grade : nullptr);
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
        return;
    }
    // The saved record becomes the base for the next save, since the page may stay open below.
    m_atual = p;
    if (m_gradeAberta) {
        // The save has already succeeded, so a failure in this reload is kept silent and the grid
        // goes on showing the rows it had.
        try {
            m_grade = m_promocoes->Pesquisar(p.codigo, cbGrupo->currentData().toInt(), cbMarca->currentData().toInt(),
                                             edtBusca->text());
            mostrarGrade();
        } catch (const std::exception&) {
        }
    }
    if (g.produtosAtualizados == 0) {
        // The promotion is stored; it stays on the edit page for its products to be marked.
        TDialogo::Erro(kTitulo, u("Nenhum produto vinculado a esta promoção."));
        // m_emEdicao stays true on this way out, so the product search and Salvar keep working.
        return;
    }
    TDialogo::Informar(kTitulo, u("Promoção salva e %1 produtos atualizados.").arg(g.produtosAtualizados));
    m_emEdicao = false;
    mostrarLista();
    pgPromocoes->setCurrentWidget(tsLista);
    edtFiltro->setFocus();
    TDialogo::Informar(kTitulo, u("Promoção salva com sucesso!"));
}

void TFrmPromocoes::btnDeletarClick()
{
    if (!m_promocoes) return;
    if (!TDialogo::Confirmar(kTitulo, u("Você tem certeza que deseja deletar a Promoção?"))) return;
    const int codigo = promocaoAtual();
    bool ok = false;
    try {
        // With code 0, an empty list, Excluir is not called. A refusal, an exception and an empty
        // list end in the same message.
        ok = codigo > 0 && m_promocoes->Excluir(codigo);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        TDialogo::Erro(kTitulo, u("Erro ao excluir promoção!"));
        return;
    }
    mostrarLista();
    TDialogo::Informar(kTitulo, u("Promoção excluida com sucesso!"));
}

void TFrmPromocoes::btnCancelarClick()
{
    // Nothing needs undoing: typed fields and marks live only on this page until Salvar, and Novo
    // and Alterar load them anew.
    m_emEdicao = false;
    pgPromocoes->setCurrentWidget(tsLista);
    edtFiltro->setFocus();
}

void TFrmPromocoes::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmPromocoes"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Without the global Dados no screen is created, as the constructor needs a reference to
        // it.
        return Dados ? new TFrmPromocoes(*Dados, parent) : nullptr;
    });
}
