/*
 * Builds the common part of the label screens and runs it: typed text becomes a search, a result
 * row becomes labels in m_lista, and that list is what the derived screens print. Two grids mirror
 * two lists row for row, gridPesquisa with m_resultados and gridEtiquetas with m_lista, so a grid
 * row serves directly as a list index. Nothing refreshes by itself: code that changes m_lista
 * calls MostrarLista afterwards. Derived constructors fill m_corpo and m_botoes, and supply the
 * printing, the collection and what happens on exit through virtual methods.
 */
#include "backoffice/etiquetas/telas/FrmEtiquetasBase.h"

#include "backoffice/etiquetas/telas/ComponentesEtiquetas.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace etiquetas_telas;

TfrmEtiquetasBase::TfrmEtiquetasBase(TDados& dados, const QString& nome, const QString& titulo,
                                     const QStringList& tipos, bool colunaExcluir, QWidget* parent)
    : QDialog(parent), FDados(dados), m_colunaExcluir(colunaExcluir), m_lista(dados)
{
    // A failure to read the company data is only logged, so the screen still opens, with m_loja as
    // its default constructor left it.
    setObjectName(nome);
    setWindowTitle(titulo);
    resize(900, 600);
    try {
        m_loja = TLojaEtiqueta::DaEmpresa(dados);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Etiquetas"), QStringLiteral("empresa"), QString::fromUtf8(e.what()));
    }
    auto* v = new QVBoxLayout(this);
    auto* busca = new QGroupBox(QStringLiteral("F2 | Tipo de Pesquisa"), this);
    auto* hb = new QHBoxLayout(busca);
    rgTipoBusca = new QButtonGroup(this);
    // value() gives an empty text when `tipos` is too short, where at() would assert or read out
    // of range.
    rbBarras = new QRadioButton(tipos.value(0), busca);
    rbBarras->setObjectName(QStringLiteral("rbBarras"));
    rbCodigo = new QRadioButton(tipos.value(1), busca);
    rbCodigo->setObjectName(QStringLiteral("rbCodigo"));
    rbDescricao = new QRadioButton(tipos.value(2), busca);
    rbDescricao->setObjectName(QStringLiteral("rbDescricao"));
    int n = 0;
    for (QRadioButton* r : {rbBarras, rbCodigo, rbDescricao}) {
        // The ids 0, 1 and 2 given here are the search types that TipoBusca returns and Pesquisar
        // passes on, so the order of this list matters.
        rgTipoBusca->addButton(r, n++);
        hb->addWidget(r);
    }
    rbBarras->setChecked(true);
    hb->addWidget(new QLabel(QStringLiteral("F3 | Pesquisa"), busca));
    edtPesquisa = new QLineEdit(busca);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    hb->addWidget(edtPesquisa, 1);
    hb->addWidget(new QLabel(QStringLiteral("F4 | Qtde Etiquetas"), busca));
    edtQtdeEtq = new QSpinBox(busca);
    edtQtdeEtq->setObjectName(QStringLiteral("edtQtdeEtq"));
    edtQtdeEtq->setRange(1, 9999);
    hb->addWidget(edtQtdeEtq);
    v->addWidget(busca);

    gridPesquisa = grade(this, "gridPesquisa",
                         {u("Código"), u("Cód. Barras"), u("Descrição"), u("Preço"), u("Referência"), u("Unidade")});
    gridPesquisa->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    gridPesquisa->setColumnWidth(1, 130);
    v->addWidget(gridPesquisa, 1);
    // Left empty between the two grids; a derived constructor runs after this one and puts its own
    // options here.
    m_corpo = new QVBoxLayout;
    v->addLayout(m_corpo);
    QStringList titulos{u("Código"), u("Cód. Barras"), u("Descrição"), u("Preço"), u("Referência"), u("Coleção")};
    // The blank title of the removal column moves the others one to the right: the stretched
    // description goes from column 2 to 3 and the barcode from 1 to 2. MostrarLista applies the
    // same shift.
    if (colunaExcluir) titulos.prepend(QString());
    gridEtiquetas = grade(this, "gridEtiquetas", titulos);
    gridEtiquetas->horizontalHeader()->setSectionResizeMode(colunaExcluir ? 3 : 2, QHeaderView::Stretch);
    if (colunaExcluir) gridEtiquetas->setColumnWidth(0, 28);
    gridEtiquetas->setColumnWidth(colunaExcluir ? 2 : 1, 130);
    v->addWidget(gridEtiquetas, 1);

    m_botoes = new QHBoxLayout;
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("Imprimir"));
    btnLimpar = botao(this, "btnLimpar", colunaExcluir ? u("Limpar Seleçao") : QStringLiteral("Limpar"));
    btnSair = botao(this, "btnSair", QStringLiteral("Sair"));
    // The stretch is item 0, btnImprimir 1 and btnLimpar 2. The derived screens insert their own
    // button by these positions, so a change of order here moves it.
    m_botoes->addStretch(1);
    m_botoes->addWidget(btnImprimir);
    m_botoes->addWidget(btnLimpar);
    v->addLayout(m_botoes);
    auto* fim = new QHBoxLayout;
    fim->addStretch(1);
    fim->addWidget(btnSair);
    v->addLayout(fim);

    connect(rgTipoBusca, &QButtonGroup::idClicked, this, [this](int id) { DefinirTipoBusca(id); });
    // textEdited fires for typing but not for setText, so putting the capitals back does not start
    // this handler again. setText sends the cursor to the end, hence the position saved before it;
    // without that, typing in the middle of a text would jump. The search runs on each edit.
    connect(edtPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int cursor = edtPesquisa->cursorPosition();
        if (t != t.toUpper()) {
            edtPesquisa->setText(t.toUpper());
            edtPesquisa->setCursorPosition(cursor);
        }
        Pesquisar();
    });
    connect(gridPesquisa, &QTableWidget::cellDoubleClicked, this, [this](int l, int) { AdicionarResultado(l); });
    connect(gridEtiquetas, &QTableWidget::cellDoubleClicked, this, [this](int l, int) {
        m_lista.Remover(l);
        MostrarLista();
    });
    // The lambda reaches the derived override, since it runs on a click, when the object is
    // complete; calling the pure virtual from this constructor would not work.
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnLimpar, &QPushButton::clicked, this, [this] {
        m_lista.Limpar();
        MostrarLista();
    });
    // reject is virtual, so this runs the override below with its exit question, as does Esc.
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    edtPesquisa->installEventFilter(this);
    gridPesquisa->installEventFilter(this);
    edtQtdeEtq->installEventFilter(this);
    // Stays last: it uses the radio buttons, the search box and the result grid, and runs the
    // first search with an empty box.
    DefinirTipoBusca(0);
}

int TfrmEtiquetasBase::TipoBusca() const
{
    // checkedId is -1 when no button is checked; that counts as type 0.
    return std::max(0, rgTipoBusca->checkedId());
}

void TfrmEtiquetasBase::DefinirTipoBusca(int tipo)
{
    // Values outside 0 to 2 fall back to barcode, so a caller may pass a stored number unchecked:
    // 7 or -1 becomes 0.
    tipo = (tipo >= 0 && tipo <= 2) ? tipo : 0;
    // setChecked does not emit idClicked, so this does not call the method again.
    if (QAbstractButton* b = rgTipoBusca->button(tipo)) b->setChecked(true);
    edtPesquisa->clear();
    // Barcode and code take digits only.
    edtPesquisa->setValidator(tipo == 2 ? nullptr
                                        : new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")),
                                                                          edtPesquisa));
    // Clearing the box by code emits no textEdited, so the search has to be repeated here or the
    // grid would keep the results of the former type.
    Pesquisar();
    edtPesquisa->setFocus();
}

// Replaces m_resultados and redraws the grid from it. After an error the results are emptied
// first, so the grid shows no rows that AdicionarResultado could not find.
void TfrmEtiquetasBase::Pesquisar()
{
    try {
        m_resultados = m_lista.Pesquisar(TipoBusca(), edtPesquisa->text());
    } catch (const std::exception& e) {
        m_resultados.clear();
        Falha(e);
    }
    gridPesquisa->setRowCount(int(m_resultados.size()));
    for (int l = 0; l < m_resultados.size(); ++l) {
        const TEtiqueta& e = m_resultados.at(l);
        celula(gridPesquisa, l, 0, QString::number(e.CODIGO));
        celula(gridPesquisa, l, 1, e.CODBARRA);
        celula(gridPesquisa, l, 2, e.DESCRICAO);
        celula(gridPesquisa, l, 3, MoedaBr(e.PR_VENDA));
        celula(gridPesquisa, l, 4, e.REFERENCIA);
        celula(gridPesquisa, l, 5, e.UNIDADE);
    }
    // With the first row selected, Enter in the box and Enter again in the grid adds the top
    // result without touching the arrows.
    if (!m_resultados.isEmpty()) gridPesquisa->selectRow(0);
}

void TfrmEtiquetasBase::AdicionarResultado(int linha)
{
    // An empty grid has current row -1, which ends here without a prompt.
    if (linha < 0 || linha >= m_resultados.size()) return;
    try {
        // The prompt starts from the number in edtQtdeEtq. Cancelling it, or giving a text
        // LerQuantidade refuses, leaves the list as it was.
        const auto resposta = ServicoDialogo::Atual().PedirTexto(
            QStringLiteral("Quantidade"), QStringLiteral("Confirme a quantidade de etiquetas"),
            QString::number(edtQtdeEtq->value()), {}, {});
        if (!resposta) return;
        int quantidade = 0;
        if (!TListaEtiquetas::LerQuantidade(*resposta, quantidade)) {
            TDialogo::Mensagem(QStringLiteral("Quantidade invalida, digite uma quantidade valida."));
            return;
        }
        // The confirmed quantity goes back to the box and is the one proposed for the next label.
        edtQtdeEtq->setValue(quantidade);
        // Colecao may open a second prompt, so it comes after the quantity is accepted. If it
        // throws, Adicionar is not reached.
        m_lista.Adicionar(m_resultados.at(linha), quantidade, Colecao());
    } catch (const std::exception& e) {
        Falha(e);
    }
    MostrarLista();
}

void TfrmEtiquetasBase::MostrarLista()
{
    const auto& linhas = m_lista.Linhas();
    // Offset of the data columns: with the removal column the code is in column 1 and the price in
    // 4, without it in 0 and 3.
    const int d = m_colunaExcluir ? 1 : 0;
    gridEtiquetas->setRowCount(int(linhas.size()));
    for (int l = 0; l < linhas.size(); ++l) {
        const TEtiqueta& e = linhas.at(l);
        if (m_colunaExcluir) celula(gridEtiquetas, l, 0, QStringLiteral("X"));
        celula(gridEtiquetas, l, d + 0, QString::number(e.CODIGO));
        celula(gridEtiquetas, l, d + 1, e.CODBARRA);
        celula(gridEtiquetas, l, d + 2, e.DESCRICAO);
        celula(gridEtiquetas, l, d + 3, MoedaBr(e.PR_VENDA));
        celula(gridEtiquetas, l, d + 4, e.REFERENCIA);
        celula(gridEtiquetas, l, d + 5, e.COLECAO);
    }
}

void TfrmEtiquetasBase::Falha(const std::exception& e)
{
    // Logged before the message, so the record exists even while the user has not closed it.
    TLog::Erro(QStringLiteral("Etiquetas"), windowTitle(), QString::fromUtf8(e.what()));
    TDialogo::Erro(windowTitle(), QStringLiteral("Falha: \n") + QString::fromUtf8(e.what()));
}

bool TfrmEtiquetasBase::eventFilter(QObject* o, QEvent* ev)
{
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == edtPesquisa) {
            if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && gridPesquisa->rowCount() > 0) {
                // The arrows move the result selection while the focus stays in the box, so typing
                // can go on. The clamp stops at the ends: with 5 rows, Down on row 4 stays on 4;
                // with no current row (-1), Down and Up both give 0.
                const int l = std::clamp(gridPesquisa->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), 0,
                                         gridPesquisa->rowCount() - 1);
                gridPesquisa->selectRow(l);
                return true;
            }
            // Enter passes from the box to the grid, and in the grid it adds the row. Returning
            // true keeps the key from the dialog, where it could press a default button.
            if (enter) {
                gridPesquisa->setFocus();
                return true;
            }
        } else if (o == gridPesquisa && enter) {
            AdicionarResultado(gridPesquisa->currentRow());
            return true;
        } else if (o == edtQtdeEtq && enter) {
            btnImprimir->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, ev);
}

void TfrmEtiquetasBase::keyPressEvent(QKeyEvent* e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        if (e->key() == Qt::Key_P) {
            btnImprimirClick();
            return;
        }
        if (e->key() == Qt::Key_Delete) return; // Ctrl+Del in the list is ignored
    }
    switch (e->key()) {
    case Qt::Key_F2:
        // Goes round the three types: from description, (2 + 1) % 3 is 0, barcode again.
        DefinirTipoBusca((TipoBusca() + 1) % 3);
        return;
    case Qt::Key_F3:
        edtPesquisa->setFocus();
        return;
    case Qt::Key_F4:
        edtQtdeEtq->setFocus();
        edtQtdeEtq->selectAll();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

void TfrmEtiquetasBase::reject()
{
    // AntesDeSair runs once the question is answered but before the dialog closes, also when the
    // answer is no; an override must therefore leave the screen usable.
    const bool sair = TDialogo::Confirmar(u("A T E N Ç Ã O !"), QStringLiteral("Deseja Sair?"));
    AntesDeSair();
    if (sair) QDialog::reject();
}
