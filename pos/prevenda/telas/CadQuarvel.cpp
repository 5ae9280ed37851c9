/*
 * Runs the keyboard-driven screen on which a pre-sale order is typed in. FEdicao holds the order,
 * the saved items, the item being entered and the last search result; the widgets are redrawn from
 * it by Mostrar and MostrarItemEmEdicao. Key presses pass through eventFilter to FormKeyDown,
 * which calls the same handlers as the buttons. An item goes from the search box to
 * AdicionarProduto, then through the value boxes, where SairCaixa applies what was typed, and ends
 * in SalvarItem. Encerrar finishes or cancels the order and may start another in the same window.
 * FAtualizando marks the times when widgets change by code rather than by the user.
 */
#include "pos/prevenda/telas/CadQuarvel.h"

#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"
#include "pos/prevenda/telas/ConfigQuarvel.h"
#include "pos/prevenda/telas/DescontoQuarvel.h"
#include "pos/prevenda/telas/ImpressaoQuarvel.h"
#include "pos/sale/telas/FrmGrade.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Lançamento Pré-Venda");

// Qt reports the main Enter key and the keypad one under different codes, so both are tested.
bool ehEnter(int k)
{
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// The flags leave out ItemIsEditable, which keeps both grids read-only. The caller hands the new
// item to setItem, and the table then owns it.
QTableWidgetItem* celula(const QString& t, bool direita = false)
{
    auto* i = new QTableWidgetItem(t);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// EFiscException carries its text in Message(); for other exceptions what() is read as UTF-8.
QString mensagem(const std::exception& e)
{
    if (auto* f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

} // namespace

// Only builds and connects the widgets. The order itself is created or opened in FormShow, which
// uses codigo when Tag is not 0.
TFrmCadQuarvel::TFrmCadQuarvel(TDados& dados, int tag, int codigo, QWidget* parent)
    : QDialog(parent), Tag(tag), FDados(dados), FEdicao(dados), FCodigoInicial(codigo)
{
    setObjectName(QStringLiteral("FrmCadQuarvel"));
    setWindowTitle(kTitulo);
    resize(1100, 680);
    auto* raiz = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout();
    lblEmpresa = new QLabel(this);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    QFont negrito = lblEmpresa->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 3);
    lblEmpresa->setFont(negrito);
    topo->addWidget(lblEmpresa, 1);
    auto* cli = new QVBoxLayout();
    cli->addWidget(new QLabel(QStringLiteral("F8 CONSULTAR CLIENTE"), this));
    lblCliente = new QLabel(this);
    lblCliente->setObjectName(QStringLiteral("lblCliente"));
    cli->addWidget(lblCliente);
    topo->addLayout(cli, 1);
    raiz->addLayout(topo);

    auto* cab = new QGridLayout();
    cab->addWidget(new QLabel(QStringLiteral("F10 | Vendedor"), this), 0, 0);
    cbVendedor = new QComboBox(this);
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    cab->addWidget(cbVendedor, 1, 0);
    cab->addWidget(new QLabel(QStringLiteral("Observações"), this), 0, 1);
    edtObs = new QLineEdit(this);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    edtObs->setMaxLength(250);
    cab->addWidget(edtObs, 1, 1);
    cab->setColumnStretch(1, 1);
    raiz->addLayout(cab);

    raiz->addWidget(new QLabel(QStringLiteral("F7 | Produto"), this));
    edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    raiz->addWidget(edtPesquisa);
    DBGridBusca = new QTableWidget(0, 6, this);
    DBGridBusca->setObjectName(QStringLiteral("DBGridBusca"));
    DBGridBusca->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Cod. Barras"),
                                            QStringLiteral("Descrição"), QStringLiteral("Und"), QStringLiteral("Valor"),
                                            QStringLiteral("Estoque Atual")});
    DBGridBusca->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridBusca->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridBusca->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    DBGridBusca->verticalHeader()->hide();
    // The list stays hidden until a search finds something. FormKeyDown reads this state to decide
    // what Escape and Down do.
    DBGridBusca->setVisible(false);
    raiz->addWidget(DBGridBusca);

    auto* caixas = new QGridLayout();
    const QStringList rotulos{QStringLiteral("Preço"), QStringLiteral("Qtd"), QStringLiteral("Desc. %"),
                              QStringLiteral("Desc. R$"), QStringLiteral("Total")};
    // The three lists run in parallel and the index is also the grid column: i = 2 gives the label
    // "Desc. %", the member edtDescPerc and the object name "edtDescPerc". A change to one list
    // needs the same change in the others.
    QLineEdit** eds[] = {&edtPreco, &edtQtd, &edtDescPerc, &edtDescValor, &edtValorLinha};
    const char* nomes[] = {"edtPreco", "edtQtd", "edtDescPerc", "edtDescValor", "edtValorLinha"};
    for (int i = 0; i < 5; ++i) {
        caixas->addWidget(new QLabel(rotulos[i], this), 0, i);
        *eds[i] = new QLineEdit(this);
        (*eds[i])->setObjectName(QString::fromLatin1(nomes[i]));
        (*eds[i])->setAlignment(Qt::AlignRight);
        caixas->addWidget(*eds[i], 1, i);
    }
    // Read-only but still focusable: Enter or Tab in this box is what saves the item.
    edtValorLinha->setReadOnly(true);
    raiz->addLayout(caixas);

    DBGrid1 = new QTableWidget(0, 10, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Cód."), QStringLiteral("Produto"),
                                        QStringLiteral("Und"), QStringLiteral("Qtde"), QStringLiteral("Valor"),
                                        QStringLiteral("Sub Total"), QStringLiteral("Desconto R$"),
                                        QStringLiteral("Desconto %"), QStringLiteral("Total")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setStyleSheet(QStringLiteral(
        "QTableWidget { alternate-background-color: rgb(231, 236, 241); background: white; color: black; }"
        "QTableWidget::item:selected { background: rgb(192, 192, 192); color: black; font-weight: bold; }"));
    DBGrid1->verticalHeader()->hide();
    raiz->addWidget(DBGrid1, 1);

    auto* rodape = new QHBoxLayout();
    auto* instrucoes = new QVBoxLayout();
    instrucoes->addWidget(new QLabel(QStringLiteral("DELETAR ITEM  Control + Del"), this));
    instrucoes->addWidget(new QLabel(QStringLiteral("DESC. NO TOTAL  Control + D"), this));
    rodape->addLayout(instrucoes);
    auto* totais = new QVBoxLayout();
    lblSubtotal = new QLabel(this);
    lblSubtotal->setObjectName(QStringLiteral("lblSubtotal"));
    lblTotalDesc = new QLabel(this);
    lblTotalDesc->setObjectName(QStringLiteral("lblTotalDesc"));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setFont(negrito);
    totais->addWidget(lblSubtotal);
    totais->addWidget(lblTotalDesc);
    totais->addWidget(lblTotal);
    rodape->addStretch(1);
    rodape->addLayout(totais);
    raiz->addLayout(rodape);

    auto* botoes = new QHBoxLayout();
    cxFinalizar = new QPushButton(QStringLiteral("F2 | Finalizar"), this);
    cxFinalizar->setObjectName(QStringLiteral("cxFinalizar"));
    cxImp = new QPushButton(QStringLiteral("F3 | Imprimir"), this);
    cxImp->setObjectName(QStringLiteral("cxImp"));
    cxCancelar = new QPushButton(QStringLiteral("F4 | Cancelar"), this);
    cxCancelar->setObjectName(QStringLiteral("cxCancelar"));
    for (QPushButton* b : {cxFinalizar, cxImp, cxCancelar}) {
        // Without this, Enter in a text box could press a button of the dialog.
        b->setAutoDefault(false);
        // A click leaves the focus in the box being typed in, so AplicarCaixaComFoco can still
        // find that box and apply its value.
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    connect(cxFinalizar, &QPushButton::clicked, this, [this] { cxFinalizarClick(); });
    connect(cxImp, &QPushButton::clicked, this, [this] { cxImpClick(); });
    connect(cxCancelar, &QPushButton::clicked, this, [this] { cxCancelarClick(); });
    connect(edtPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The search box types in upper case.
        if (t != t.toUpper()) {
            // setText moves the cursor to the end, so the position is put back to let the user
            // type in the middle of the text. setText does not emit textEdited, so this handler
            // does not call itself.
            const int pos = edtPesquisa->cursorPosition();
            edtPesquisa->setText(t.toUpper());
            edtPesquisa->setCursorPosition(pos);
        }
    });
    // textChanged also fires on setText and clear(), unlike textEdited. Code that empties the box
    // without wanting a search has to block its signals.
    connect(edtPesquisa, &QLineEdit::textChanged, this, [this] { LocalizarProd(); });
    connect(edtObs, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString u = t;
        // Only a to z are raised and accented letters keep their case: "ação" becomes "AçãO". The
        // search box differs, as it uses toUpper on the whole text.
        for (QChar& c : u)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = c.toUpper();
        if (u != t) {
            const int pos = edtObs->cursorPosition();
            edtObs->setText(u);
            edtObs->setCursorPosition(pos);
        }
    });
    connect(edtObs, &QLineEdit::editingFinished, this, [this] {
        // editingFinished comes on Enter and again on loss of focus, so text equal to the header's
        // is not stored a second time. Without a header there is no order to write to.
        if (FAtualizando || !FEdicao.Cabecalho() || edtObs->text() == FEdicao.Cabecalho()->OBSERVACOES) return;
        try {
            FEdicao.DefinirObservacoes(edtObs->text());
        } catch (const std::exception& e) {
            TDialogo::Avisar(kTitulo, mensagem(e));
        }
    });
    // activated comes from a choice by the user, not from setCurrentIndex, so Mostrar can set the
    // combo without storing the seller again.
    connect(cbVendedor, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (FAtualizando || i < 0) return;
        try {
            FEdicao.DefinirVendedor(cbVendedor->itemData(i).toInt());
        } catch (const std::exception& e) {
            TDialogo::Avisar(kTitulo, mensagem(e));
        }
        // Runs after a failure too, so the combo shows the seller the header holds rather than the
        // one just picked.
        Mostrar();
    });
    connect(DBGridBusca, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { AdicionarProduto(linha); });

    // Has to come after the last widget is created: findChildren sees just those that exist now,
    // and a widget added later would miss the shortcuts.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TFrmCadQuarvel::~TFrmCadQuarvel() = default;

int TFrmCadQuarvel::Executar()
{
    // Loads the order before the window appears. FMostrado then keeps showEvent from running
    // FormShow again, which with Tag 0 would create a second order.
    if (!FMostrado) FormShow();
    return ServicoJanelas::Atual().Exibir(*this);
}

void TFrmCadQuarvel::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Covers a dialog shown directly instead of through Executar.
    if (!FMostrado) FormShow();
    tamanho();
}

void TFrmCadQuarvel::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    tamanho();
}

void TFrmCadQuarvel::tamanho()
{
    // Percentages of the visible grid width, one per column. They add up to 95, so a width of 1000
    // gives the product column 370 and leaves 50 free.
    static const int pct[] = {5, 5, 37, 10, 6, 6, 6, 6, 6, 8};
    const int largura = DBGrid1->viewport()->width();
    // Multiplies before dividing, because pct[i] / 100 in integers would be 0.
    for (int i = 0; i < 10; ++i) DBGrid1->setColumnWidth(i, largura * pct[i] / 100);
}

void TFrmCadQuarvel::FormShow()
{
    // Set before any loading, so a later showEvent finds the work already done.
    FMostrado = true;
    lblEmpresa->setText(FDados.Empresa(QStringLiteral("FANTASIA")).toString());
    // With the operator's login the seller comes from the signed-in user.
    cbVendedor->setEnabled(FDados.Empresa(QStringLiteral("LOGIN_OPERADOR_PRE_VENDA")).toString().trimmed() !=
                           QLatin1String("S"));
    // Sellers have to be in the combo before the order is shown, since Mostrar looks up the
    // order's seller among them.
    CarregarVendedores();
    if (Tag == 0) {
        inserequarvel();
    } else {
        try {
            FEdicao.AbrirPedido(FCodigoInicial);
        } catch (const std::exception& e) {
            TDialogo::Erro(kTitulo, QStringLiteral("Falha: \r\n") + mensagem(e));
        }
        // Also runs when opening failed, so the screen matches whatever state FEdicao is in.
        Mostrar();
    }
    edtPesquisa->setFocus();
}

void TFrmCadQuarvel::CarregarVendedores()
{
    // Filling the combo is not a choice by the user, so the handlers are told to stand still
    // meanwhile.
    FAtualizando = true;
    cbVendedor->clear();
    try {
        for (const TVendedorPreVenda& v : FEdicao.Linhas().Vendedores()) cbVendedor->addItem(v.NOME, v.CODIGO);
    } catch (const std::exception& e) {
        // A failure here is just logged: the order can still be opened, with the seller list empty
        // or incomplete.
        TLog::Aviso(QStringLiteral("Quarvel"), QStringLiteral("vendedores"), QString::fromUtf8(e.what()));
    }
    FAtualizando = false;
}

void TFrmCadQuarvel::inserequarvel()
{
    {
        // Keeps clear() from emitting textChanged, which would start a product search on an empty
        // text.
        const QSignalBlocker b(edtPesquisa);
        edtPesquisa->clear();
    }
    FecharResultado();
    LimparCaixas();
    try {
        FEdicao.NovoPedido();
        TLog::Info(QStringLiteral("Quarvel"), QStringLiteral("criada"), QString::number(FEdicao.Pedido()));
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QStringLiteral("Falha ao inserir pre-venda.\r\nFalha:\r\n") + mensagem(e));
    }
    Mostrar();
}

// Redraws totals, customer, seller, notes and the item grid from FEdicao. The value boxes are left
// alone; MostrarItemEmEdicao fills those.
void TFrmCadQuarvel::Mostrar()
{
    // While this is set, eventFilter ignores loss of focus and the handlers of the notes and the
    // seller return early, so a redraw does not write back to the order.
    FAtualizando = true;
    const auto& cab = FEdicao.Cabecalho();
    // Without a header the three totals are shown as zero.
    const Currency sub = cab ? cab->SUBTOTAL : Currency{};
    const Currency desc = cab ? cab->DESCONTO : Currency{};
    const Currency tot = cab ? cab->TOTAL : Currency{};
    lblSubtotal->setText(QStringLiteral("SUBTOTAL  |  ") + TEdicaoPreVenda::TextoValor(sub));
    lblTotalDesc->setText(QStringLiteral("TOTAL DESC. |  ") + TEdicaoPreVenda::TextoValor(desc));
    lblTotal->setText(QStringLiteral("TOTAL  |  ") + TEdicaoPreVenda::TextoValor(tot));
    QString cliente;
    if (cab) {
        try {
            // A failed customer lookup leaves the label blank but lets the rest of the screen be
            // drawn.
            cliente = FEdicao.Linhas().TextoCliente(cab->ID_CLIENTE);
        } catch (...) {
            IgnorarFalha(QStringLiteral("Quarvel"), QStringLiteral("cliente"));
        }
        // findData gives -1 for a seller not in the list, which leaves the combo with no
        // selection.
        cbVendedor->setCurrentIndex(cbVendedor->findData(cab->FK_VENDEDOR));
        // Text still being typed is not yet in the header, so overwriting the focused box would
        // lose it.
        if (!edtObs->hasFocus()) edtObs->setText(cab->OBSERVACOES);
        setWindowTitle(kTitulo + QStringLiteral(" - %1").arg(cab->CODIGO));
    }
    lblCliente->setText(cliente);

    // A copy, so that the item still being entered can be added as the last row without touching
    // the saved items.
    std::vector<TItemPreVenda> linhas = FEdicao.Itens();
    if (FEdicao.EmEdicao()) linhas.push_back(*FEdicao.EmEdicao());
    DBGrid1->setRowCount(int(linhas.size()));
    for (int r = 0; r < int(linhas.size()); ++r) {
        const TItemPreVenda& i = linhas[size_t(r)];
        QString produto = i.PRODUTO;
        if (i.FK_GRADE > 0) {
            try {
                // The variant is added to the name: "CAMISA" with the suffix "M" is shown as
                // "CAMISA - M". If the lookup fails, the plain name is shown.
                const QString suf = FDados.SufixoGrade(i.ID_PRODUTO, i.FK_GRADE).trimmed();
                if (!suf.isEmpty()) produto += QStringLiteral(" - ") + suf;
            } catch (...) {
                IgnorarFalha(QStringLiteral("Quarvel"), QStringLiteral("sufixo da grade"));
            }
        }
        auto* c0 = celula(QString::number(i.ITEM));
        // The item's code travels unseen in the first cell. ExcluirItemSelecionado reads it back;
        // a value of 0 or less marks the item not yet saved.
        c0->setData(Qt::UserRole, i.CODIGO);
        DBGrid1->setItem(r, 0, c0);
        DBGrid1->setItem(r, 1, celula(QString::number(i.ID_PRODUTO)));
        DBGrid1->setItem(r, 2, celula(produto));
        DBGrid1->setItem(r, 3, celula(i.UNIDADE));
        DBGrid1->setItem(r, 4, celula(TEdicaoPreVenda::TextoQuantidade(i.QTD), true));
        DBGrid1->setItem(r, 5, celula(TEdicaoPreVenda::TextoValor(i.PRECO), true));
        DBGrid1->setItem(r, 6, celula(TEdicaoPreVenda::TextoValor(i.VALOR_ITEM), true));
        DBGrid1->setItem(r, 7, celula(TEdicaoPreVenda::TextoValor(i.VDESCONTO), true));
        DBGrid1->setItem(r, 8, celula(TEdicaoPreVenda::TextoValor(i.PVDESCONTO), true));
        DBGrid1->setItem(r, 9, celula(TEdicaoPreVenda::TextoValor(i.TOTAL), true));
    }
    // The last row is the item being entered, if there is one, so the selection follows the
    // typing.
    if (!linhas.empty()) DBGrid1->selectRow(int(linhas.size()) - 1);
    FAtualizando = false;
}

void TFrmCadQuarvel::MostrarItemEmEdicao()
{
    // All the boxes are reloaded together, since applying one value may change others of the item.
    // With no item being entered they are emptied.
    const auto& i = FEdicao.EmEdicao();
    if (!i) {
        LimparCaixas();
        return;
    }
    edtPreco->setText(TEdicaoPreVenda::TextoValor(i->PRECO));
    edtQtd->setText(TEdicaoPreVenda::TextoQuantidade(i->QTD));
    edtDescPerc->setText(TEdicaoPreVenda::TextoValor(i->PVDESCONTO));
    edtDescValor->setText(TEdicaoPreVenda::TextoValor(i->VDESCONTO));
    edtValorLinha->setText(TEdicaoPreVenda::TextoValor(i->TOTAL));
}

void TFrmCadQuarvel::LimparCaixas()
{
    for (QLineEdit* e : {edtPreco, edtQtd, edtDescPerc, edtDescValor, edtValorLinha}) e->clear();
}

void TFrmCadQuarvel::FecharResultado()
{
    // The result in FEdicao goes together with the visible rows. If it stayed, Enter in the search
    // box could add a product from a list no longer on screen.
    FEdicao.FecharResultado();
    DBGridBusca->setRowCount(0);
    DBGridBusca->setVisible(false);
}

void TFrmCadQuarvel::LocalizarProd()
{
    DBGridBusca->setRowCount(0);
    try {
        // Row i of the grid is entry i of this result, which AdicionarProduto relies on. Sorting
        // or filtering the grid alone would add the wrong product.
        const auto& r = FEdicao.Localizar(edtPesquisa->text());
        DBGridBusca->setRowCount(int(r.size()));
        for (int i = 0; i < int(r.size()); ++i) {
            const TProdutoPreVenda& p = r[size_t(i)];
            DBGridBusca->setItem(i, 0, celula(QString::number(p.CODIGO)));
            DBGridBusca->setItem(i, 1, celula(p.CODBARRA));
            DBGridBusca->setItem(i, 2, celula(p.DESCRICAO));
            DBGridBusca->setItem(i, 3, celula(p.UNIDADE));
            DBGridBusca->setItem(i, 4, celula(TEdicaoPreVenda::TextoValor(p.PR_VENDA), true));
            DBGridBusca->setItem(i, 5, celula(TEdicaoPreVenda::TextoQuantidade(p.QTD_ATUAL), true));
        }
        // With the first row selected, Down followed by Enter adds the first match.
        if (!r.empty()) DBGridBusca->selectRow(0);
        DBGridBusca->setVisible(!r.empty());
    } catch (const std::exception& e) {
        // The list is closed before the message, so no half-filled result remains behind it.
        FecharResultado();
        TDialogo::Erro(QStringLiteral("Localizar Produto"), QStringLiteral("Falha: \r\n") + mensagem(e));
    }
}

int TFrmCadQuarvel::ChamaGrade(int produto)
{
    // The callback does nothing because the choice comes back as the return value of Executar.
    TFrmGrade grade(
        FDados, produto, [](const TFrmGrade::TLinha&) {}, this);
    return grade.Executar();
}

void TFrmCadQuarvel::AdicionarProduto(int linha)
{
    const auto& r = FEdicao.Resultado();
    // A grid without a current row passes -1, which is turned away here.
    if (linha < 0 || linha >= int(r.size())) return;
    // Copied because r refers to the list held by FEdicao, which may change while the variant
    // picker is open or the item is inserted.
    const TProdutoPreVenda p = r[size_t(linha)];
    // A value still being typed belongs to the previous item and has to reach it before a new one
    // is started.
    AplicarCaixaComFoco();
    // InsereItem gets 0 both for a product without variants and for a picker closed without a
    // choice.
    const int grade = p.GRADE ? ChamaGrade(p.CODIGO) : 0;
    try {
        FEdicao.InsereItem(p.CODIGO, grade);
    } catch (const EPreVenda& e) {
        // EPreVenda is shown as a warning and other failures as an error. Both return before the
        // search is cleared, so its text and result remain for another try.
        TDialogo::Avisar(kTitulo, e.Message());
        edtPesquisa->setFocus();
        return;
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Falha ao Inserir Item"), QStringLiteral("Falha: \r\n") + mensagem(e));
        return;
    }
    {
        const QSignalBlocker b(edtPesquisa);
        edtPesquisa->clear();
    }
    FecharResultado();
    MostrarItemEmEdicao();
    Mostrar();
    edtPreco->setFocus();
    // The suggested price is selected, so typing replaces it and Enter accepts it.
    edtPreco->selectAll();
}

void TFrmCadQuarvel::SairCaixa(QLineEdit* caixa)
{
    // Focus can leave a box when no item is being entered, for example when SalvarItem moves to
    // the search box; there is then nothing to apply.
    if (!FEdicao.EmEdicao()) return;
    if (caixa == edtPreco)
        FEdicao.SairPreco(caixa->text());
    else if (caixa == edtQtd)
        FEdicao.SairQuantidade(caixa->text());
    else if (caixa == edtDescPerc)
        FEdicao.SairPercentual(caixa->text());
    else if (caixa == edtDescValor)
        FEdicao.SairDesconto(caixa->text());
    else
        return;
    // Puts the value back as FEdicao took it, in the standard format, and updates the row and the
    // totals.
    MostrarItemEmEdicao();
    Mostrar();
}

// Shortcuts and buttons act while the cursor is still in a box, before any loss of focus. Type 3
// in "Qtd" and press F2: this passes the 3 to FEdicao before the order is finished.
void TFrmCadQuarvel::AplicarCaixaComFoco()
{
    QWidget* f = QApplication::focusWidget();
    for (QLineEdit* e : {edtPreco, edtQtd, edtDescPerc, edtDescValor})
        if (f == e) SairCaixa(e);
}

void TFrmCadQuarvel::SalvarItem()
{
    AplicarCaixaComFoco();
    try {
        FEdicao.SalvarItem();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QStringLiteral("Falha: \r\n") + mensagem(e));
        // The item and its boxes stay as they are, so the user can correct them and save again.
        return;
    }
    LimparCaixas();
    Mostrar();
    edtPesquisa->setFocus();
}

void TFrmCadQuarvel::ExcluirItemSelecionado()
{
    const int r = DBGrid1->currentRow();
    // No current row, as in an empty grid, means nothing to delete.
    if (r < 0 || !DBGrid1->item(r, 0)) return;
    const int codigo = DBGrid1->item(r, 0)->data(Qt::UserRole).toInt();
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja excluir o registro?"))) return;
    try {
        if (codigo <= 0)
            FEdicao.CancelarEdicao(); // the item being entered, never saved
        else
            FEdicao.ExcluirItem(codigo);
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QStringLiteral("Falha: \r\n") + mensagem(e));
    }
    // Reloads the boxes from the item still being entered, or empties them if that was the one
    // dropped.
    MostrarItemEmEdicao();
    Mostrar();
}

void TFrmCadQuarvel::BuscaCliente()
{
    int codigo = 0;
    QString razao, fantasia;
    FDados.ConsultaCliente(codigo, razao, fantasia);
    // The code is still 0 when no customer was chosen, and the order keeps the one it has.
    if (codigo == 0) return;
    try {
        FEdicao.DefinirCliente(codigo);
    } catch (...) {
        // The header's pending change is dropped.
        IgnorarFalha(QStringLiteral("Quarvel"), QStringLiteral("cliente do pedido"));
    }
    Mostrar();
}

void TFrmCadQuarvel::DescontoQuarvel()
{
    AplicarCaixaComFoco();
    try {
        // The item being entered is saved first so that it counts in the subtotal offered for the
        // discount. If that fails, the discount is not opened.
        FEdicao.SalvarItem();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QStringLiteral("Falha: \r\n") + mensagem(e));
        return;
    }
    LimparCaixas();
    Mostrar();
    const auto& cab = FEdicao.Cabecalho();
    // A discount on the total needs an order with a subtotal above zero.
    if (!cab || cab->SUBTOTAL <= Currency{}) return;
    TfrmDescontoQuarvel d(cab->SUBTOTAL, this);
    d.Executar();
    // A value of zero or less leaves the order unchanged.
    if (d.rValorDesconto <= Currency{}) return;
    try {
        FEdicao.DescontoTotal(d.rValorDesconto);
    } catch (const std::exception& e) {
        TDialogo::Avisar(kTitulo, mensagem(e));
    }
    Mostrar();
}

void TFrmCadQuarvel::ImprimirQuarvel()
{
    TfrmImpressaoQuarvel imp(FDados, FEdicao.Pedido(), this);
    // Either the print form opens for the user to choose, or the configured type is printed at
    // once.
    if (ConfigQuarvel().PerguntaTipo)
        imp.Executar();
    else
        imp.Imprimir(ConfigQuarvel().Tipo);
}

void TFrmCadQuarvel::Encerrar(bool finalizar)
{
    AplicarCaixaComFoco();
    try {
        if (finalizar)
            FEdicao.Finalizar();
        else
            FEdicao.Cancelar();
    } catch (const std::exception& e) {
        TDialogo::Avisar(kTitulo, mensagem(e));
        // The order stays open on the screen, with no printing and no offer of a new one.
        return;
    }
    TLog::Info(QStringLiteral("Quarvel"), finalizar ? QStringLiteral("finalizada") : QStringLiteral("cancelada"),
               QString::number(FEdicao.Pedido()));
    LimparCaixas();
    Mostrar();
    // Printing comes before inserequarvel, because from then on FEdicao.Pedido() is the number of
    // the new order.
    if (finalizar) ImprimirQuarvel();
    // A new order is offered just where the form was opened to create one. With another Tag the
    // form closes after this order.
    if (Tag == 0 &&
        TDialogo::Confirmar(QStringLiteral("Pré-Venda"), QStringLiteral("Deseja iniciar uma nova Pré-Venda?"))) {
        inserequarvel();
        edtPesquisa->setFocus();
        return;
    }
    accept();
}

void TFrmCadQuarvel::cxFinalizarClick()
{
    Encerrar(true);
}
void TFrmCadQuarvel::cxCancelarClick()
{
    Encerrar(false);
}

void TFrmCadQuarvel::cxImpClick()
{
    AplicarCaixaComFoco();
    // Opens the print form whatever PerguntaTipo says, unlike the printing after Finalizar.
    TfrmImpressaoQuarvel imp(FDados, FEdicao.Pedido(), this);
    imp.Executar();
}

bool TFrmCadQuarvel::FormKeyDown(QKeyEvent* k, QObject* alvo)
{
    const int tecla = k->key();
    // Drops other modifiers such as the keypad flag, so Ctrl+Del pressed on the keypad still
    // matches.
    const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mods == Qt::ControlModifier && tecla == Qt::Key_D) {
        DescontoQuarvel();
        return true;
    }
    if (mods == Qt::ControlModifier && tecla == Qt::Key_Delete) {
        if (alvo == DBGrid1) ExcluirItemSelecionado();
        // Outside the item grid the key is reported as unused, so a text box can still do its own
        // deletion with Ctrl+Del.
        return alvo == DBGrid1;
    }
    switch (tecla) {
    case Qt::Key_F2:
        cxFinalizarClick();
        return true;
    case Qt::Key_F3:
        cxImpClick();
        return true;
    case Qt::Key_F4:
        cxCancelarClick();
        return true;
    case Qt::Key_F7:
        AplicarCaixaComFoco();
        edtPesquisa->setFocus();
        edtPesquisa->selectAll();
        return true;
    case Qt::Key_F8:
        BuscaCliente();
        return true;
    case Qt::Key_F10:
        // The combo is disabled when the seller comes from the operator's login; the key is then
        // used up with no effect.
        if (cbVendedor->isEnabled()) cbVendedor->setFocus();
        return true;
    case Qt::Key_F12:
        SalvarItem();
        return true;
    case Qt::Key_Escape:
        if (alvo == DBGridBusca) {
            // clear() triggers a new search through textChanged, so FecharResultado has to follow
            // it to close whatever that search opened.
            edtPesquisa->clear();
            FecharResultado();
            edtPesquisa->setFocus();
            return true;
        }
        // Escape works in steps: the first press closes an open result and keeps the typed text,
        // the next one closes the form.
        if (!DBGridBusca->isHidden()) {
            FecharResultado();
            return true;
        }
        reject();
        return true;
    case Qt::Key_Down:
        if (alvo == edtPesquisa && !DBGridBusca->isHidden()) {
            DBGridBusca->setFocus();
            // Makes sure there is a current row for Enter to add.
            if (DBGridBusca->currentRow() < 0) DBGridBusca->selectRow(0);
            return true;
        }
        return false;
    default:
        break;
    }
    // From here on the key is Enter. In the value boxes it walks through "Preço", "Qtd", "Desc.
    // %", "Desc. R$" and "Total" in creation order; leaving a box applies its value, and Enter on
    // "Total" saves the item.
    if (!ehEnter(tecla)) return false;
    if (alvo == edtPesquisa) {
        // Enter adds the product when the search left exactly one, as with a full barcode. With
        // none or several it does nothing.
        if (FEdicao.Resultado().size() == 1) AdicionarProduto(0);
        return true;
    }
    if (alvo == DBGridBusca) {
        AdicionarProduto(DBGridBusca->currentRow());
        return true;
    }
    if (alvo == cbVendedor) {
        edtPesquisa->setFocus();
        return true;
    }
    if (alvo == edtValorLinha) {
        SalvarItem();
        return true;
    }
    if (alvo == DBGrid1) return true;
    // Enter moves to the next box.
    focusNextChild();
    return true;
}

bool TFrmCadQuarvel::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && !FAtualizando) {
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        // Switching to another window or opening a popup menu takes the focus for a while but does
        // not count as leaving the box.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            for (QLineEdit* c : {edtPreco, edtQtd, edtDescPerc, edtDescValor})
                if (o == c) SairCaixa(c);
    }
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return QDialog::eventFilter(o, e);
    // The form sees the key first, once, at its first receiver.
    QWidget* foco = QApplication::focusWidget();
    // A key the focused widget ignores is passed on to its parents, which have this filter too.
    // Acting just at the focused widget keeps one press from running a shortcut twice.
    if (foco && foco->window() == this && o != foco) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Tab would otherwise move on to the next widget and leave the item unsaved.
    if (o == edtValorLinha && k->key() == Qt::Key_Tab) {
        SalvarItem();
        return true;
    }
    return FormKeyDown(k, o);
}

void TFrmCadQuarvel::keyPressEvent(QKeyEvent* e)
{
    // Takes keys that reach the dialog itself, for instance when no child has the focus. Unused
    // ones go on to QDialog.
    if (FormKeyDown(e, this)) return;
    QDialog::keyPressEvent(e);
}
