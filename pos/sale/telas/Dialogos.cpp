/*
 * Builds the dialogs the sale uses for item discount, item price, operator unlock, serial, price
 * lookup, product search and seller choice. Results stay in the dialog's own members or boxes for
 * the caller to read once it ends, while the operator unlock writes its answer to the data module.
 * The discount and price dialogs read numbers through one parser and must set fecha before
 * closing, since their closeEvent refuses otherwise. The three lookup dialogs query again whenever
 * their text changes, after turning it to upper case.
 */
#include "pos/sale/telas/Dialogos.h"

#include "common/base/Falhas.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include "pos/sale/BuscaDescricao.h"
#include "pos/sale/ConsultasTarnelo.h"
#include <QRegularExpression>
#include <optional>

// The price and discount boxes are filled with this text and read back by lerNumero, so both must
// agree on the decimal comma and the thousands point.
QString FormataMoedaTela(Currency v)
{
    return MoedaBr(v);
}

namespace {
// A number typed with the decimal comma and optional thousands points.
std::optional<Currency> lerNumero(const QString& texto)
{
    QString t = texto.trimmed();
    // The points go before the comma becomes one, or the decimal mark would be removed too:
    // "1.234,56" turns into "1234.56". A point is therefore never a decimal mark here, and "2.50"
    // reads as 250.
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) return std::nullopt;
    return Currency::parse(t);
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // With auto-default off, a focused button does not take Enter for itself, so the key goes on
    // to the dialog's keyPressEvent.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// ------------------------------------------------------------------------------------------------

Tfrmdesconhecido::Tfrmdesconhecido(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmdesconhecido"));
    setWindowTitle(QStringLiteral("Desconto no Preco Produto"));
    auto* g = new QGridLayout(this);
    lblProduto = new QLabel(this);
    lblProduto->setObjectName(QStringLiteral("lblProduto"));
    g->addWidget(lblProduto, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Desconto R$"), this), 1, 0);
    edtPreco = new QLineEdit(QStringLiteral("0,00"), this);
    edtPreco->setObjectName(QStringLiteral("edtPreco"));
    g->addWidget(edtPreco, 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Desconto %"), this), 1, 1);
    edtpercen = new QLineEdit(QStringLiteral("0,00"), this);
    edtpercen->setObjectName(QStringLiteral("edtpercen"));
    g->addWidget(edtpercen, 2, 1);
    auto* ok = botao(this, "btnConfirmar", QStringLiteral("F10 - Confirmar"));
    auto* sair = botao(this, "btnSair", QStringLiteral("Esc - Sair"));
    g->addWidget(ok, 3, 0);
    g->addWidget(sair, 3, 1);
    connect(ok, &QPushButton::clicked, this, &Tfrmdesconhecido::btnConfirmarClick);
    connect(sair, &QPushButton::clicked, this, &Tfrmdesconhecido::btnSairClick);
    // Fires when the focus leaves the box or Enter is pressed, not at each keystroke, so a
    // half-typed percentage is not converted.
    connect(edtpercen, &QLineEdit::editingFinished, this, &Tfrmdesconhecido::edtpercenExit);
}

// Turns the percentage into an amount and writes it over edtPreco, the box Desconto() reads. It
// needs preco_atual set beforehand. 100 itself is accepted and gives the whole price; above that
// the amount is left as it was.
void Tfrmdesconhecido::edtpercenExit()
{
    const Currency p = lerNumero(edtpercen->text()).value_or(Currency{});
    // An empty, zero or negative percentage keeps whatever amount was typed by hand.
    if (p <= Currency{}) return;
    if (p > Currency::fromInt(100)) {
        TDialogo::Mensagem(QStringLiteral("Verifique o percentual"));
        edtpercen->setFocus();
        return;
    }
    // preco x p / 100 in cents, halves away from zero, in exact integers.
    const __int128 produto = static_cast<__int128>(preco_atual.raw()) * p.raw();
    // Raw values carry four decimals, so the product carries eight, and price times percentage is
    // already the discount in cents. For 19,90 at 12,5%: 199000 x 125000 = 24875000000, which
    // gives 248 cents and a remainder of 75000000; twice that passes the divisor, so the result is
    // 249.
    const __int128 divisor = 100000000;
    __int128 centavos = produto / divisor;
    // The remainder takes the sign of the product, which is why a negative price needs its own
    // test to round away from zero.
    const __int128 resto = produto % divisor;
    if (resto * 2 >= divisor)
        ++centavos;
    else if (resto * 2 <= -divisor)
        --centavos;
    // One cent is 100 raw units, so 249 cents become raw 24900, shown as 2,49.
    edtPreco->setText(FormataMoedaTela(Currency::fromRaw(static_cast<int64_t>(centavos) * 100)));
}

// Reads only the amount box; a percentage counts once edtpercenExit has written its result there.
// An empty box means no discount.
Currency Tfrmdesconhecido::Desconto() const
{
    return lerNumero(edtPreco->text()).value_or(Currency{});
}

void Tfrmdesconhecido::btnConfirmarClick()
{
    fecha = true;
    accept();
}

void Tfrmdesconhecido::btnSairClick()
{
    fecha = true;
    // Leaving the percentage box to click this button may just have filled the amount, so it is
    // zeroed here and Desconto() returns zero after a cancel.
    edtPreco->setText(QStringLiteral("0,00"));
    reject();
}

// A close request from the window itself is ignored until one of the two button handlers has set
// fecha, so the dialog ends with an explicit confirm or exit.
void Tfrmdesconhecido::closeEvent(QCloseEvent* e)
{
    if (!fecha) e->ignore();
}

void Tfrmdesconhecido::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // F10 does not move the focus, so editingFinished has not fired yet and the percentage
        // still being typed has to be converted before the amount is taken.
        if (edtpercen->hasFocus()) edtpercenExit();
        btnConfirmarClick();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        btnSairClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ------------------------------------------------------------------------------------------------

TfrmAlteraPrecoItem::TfrmAlteraPrecoItem(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAlteraPrecoItem"));
    setWindowTitle(QStringLiteral("Alterar Preço do Item"));
    auto* l = new QVBoxLayout(this);
    lblProduto = new QLabel(this);
    lblPrecoTabela = new QLabel(this);
    l->addWidget(lblProduto);
    l->addWidget(lblPrecoTabela);
    l->addWidget(new QLabel(QStringLiteral("Novo Preço R$"), this));
    edtPreco = new QLineEdit(this);
    edtPreco->setObjectName(QStringLiteral("edtPreco"));
    l->addWidget(edtPreco);
    auto* ok = botao(this, "btnConcluir", QStringLiteral("F10 - Concluir"));
    auto* sair = botao(this, "btnSair", QStringLiteral("Esc - Sair"));
    l->addWidget(ok);
    l->addWidget(sair);
    connect(ok, &QPushButton::clicked, this, &TfrmAlteraPrecoItem::btnConcluirClick);
    connect(sair, &QPushButton::clicked, this, &TfrmAlteraPrecoItem::btnSairClick);
}

// Call it after setting preco_padrao and before showing the dialog: the table price fills both the
// label and the box. The text is selected so that the first key typed replaces it.
void TfrmAlteraPrecoItem::Preparar()
{
    novo_preco = {};
    edtPreco->setText(FormataMoedaTela(preco_padrao));
    lblPrecoTabela->setText(QStringLiteral("Preco de Tabela: R$ ") + FormataMoedaTela(preco_padrao));
    edtPreco->setFocus();
    edtPreco->selectAll();
}

// Empty text gives zero, which btnConcluirClick refuses like any other price that is not positive.
Currency TfrmAlteraPrecoItem::LerPreco(const QString& texto)
{
    return lerNumero(texto).value_or(Currency{});
}

void TfrmAlteraPrecoItem::btnConcluirClick()
{
    novo_preco = LerPreco(edtPreco->text());
    if (novo_preco <= Currency{}) {
        // A negative price may have been read, so the field goes back to zero; novo_preco is above
        // zero only after an accepted conclusion, and the caller can rely on that.
        novo_preco = {};
        TDialogo::Mensagem(QStringLiteral("Informe um preco valido."));
        edtPreco->setFocus();
        edtPreco->selectAll();
        return;
    }
    fecha = true;
    accept();
}

void TfrmAlteraPrecoItem::btnSairClick()
{
    novo_preco = {};
    fecha = true;
    reject();
}

void TfrmAlteraPrecoItem::closeEvent(QCloseEvent* e)
{
    if (!fecha) e->ignore();
}

void TfrmAlteraPrecoItem::keyPressEvent(QKeyEvent* e)
{
    // F10 concludes from anywhere in the dialog, but Enter does so only from the price box, so
    // Enter on the exit button does not store a price.
    if (e->key() == Qt::Key_F10 ||
        ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && edtPreco->hasFocus())) {
        btnConcluirClick();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        btnSairClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ------------------------------------------------------------------------------------------------

TfrmLoginOperador::TfrmLoginOperador(TDados& dados, int caixa, QWidget* parent)
    : TFrmSupervisor(dados, parent), FDadosLogin(dados)
{
    setObjectName(QStringLiteral("frmLoginOperador"));
    setWindowTitle(QStringLiteral("Operador"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    // The combo comes from the base class; its entries are dropped so that only the users allowed
    // to unlock this register remain. Each entry keeps the user code as item data, which Liberar
    // reads back.
    cbUsuario->clear();
    // The operator holding this terminal's register, and the supervisors: another operator's open
    // register does not unlock this one.
    for (const TUsuarioDesbloqueio& u : UsuariosDesbloqueio(dados, caixa)) cbUsuario->addItem(u.LOGIN, u.CODIGO);
    if (cbUsuario->count() > 0) cbUsuario->setCurrentIndex(0);
    // Removes the connections the base class may have made on these buttons. It has to come before
    // the connects below, which it would otherwise undo as well.
    BitBtn1->disconnect();
    BitBtn2->disconnect();
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmLoginOperador::Liberar);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmLoginOperador::Fechar);
}

// Checks the password against the chosen user's code. A missing user or a wrong password keeps the
// dialog open and leaves vAutorizar untouched; success sets it on the data module before
// accepting, so it is in place when the caller resumes.
void TfrmLoginOperador::Liberar()
{
    if (cbUsuario->currentIndex() < 0) {
        TDialogo::Mensagem(QStringLiteral("Selecione Usuário"));
        return;
    }
    const int codigo = cbUsuario->currentData().toInt();
    if (!FDadosLogin.VerificaSenhaUsuario(codigo, Edit2->text())) {
        TDialogo::Mensagem(QStringLiteral("Senha inválida!"));
        Edit2->clear();
        Edit2->setFocus();
        return;
    }
    FDadosLogin.vAutorizar = true;
    accept();
}

void TfrmLoginOperador::Fechar()
{
    // With the inactivity lock on ("S"), giving up also raises EncerrarPrograma. Nothing is ended
    // here: the flag is set before reject so that the caller finds it once the dialog is gone.
    if (FDadosLogin.Empresa(QStringLiteral("BLOQUEIO_INATIVIDADE")).toString().trimmed() == QLatin1String("S"))
        EncerrarPrograma = true;
    reject();
}

// ------------------------------------------------------------------------------------------------

TfrmSerial::TfrmSerial(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSerial"));
    setWindowTitle(QStringLiteral("Serial"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Informe o Serial do Produto"), this));
    edtSerial = new QLineEdit(this);
    edtSerial->setObjectName(QStringLiteral("edtSerial"));
    l->addWidget(edtSerial);
    auto* ok = botao(this, "btnConfirmar", QStringLiteral("Confirmar"));
    ok->setDefault(true);
    l->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in the box accepts at once, which suits a reader that ends its code with Enter. The
    // text is not checked, so edtSerial may be empty on an accepted dialog.
    connect(edtSerial, &QLineEdit::returnPressed, this, &QDialog::accept);
}

// ------------------------------------------------------------------------------------------------

TFrmBuscaPreco::TFrmBuscaPreco(TDados& dados, int empresa, const QString& prefixoBalanca, QWidget* parent)
    : QDialog(parent), FDados(dados), FEmpresa(empresa), FPrefixo(prefixoBalanca.trimmed())
{
    setObjectName(QStringLiteral("FrmBuscaPreco"));
    setWindowTitle(QStringLiteral("Busca Preço"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Passe o Código de Barras, Descrição ou Referência"), this));
    EdtProduto = new QLineEdit(this);
    EdtProduto->setObjectName(QStringLiteral("EdtProduto"));
    l->addWidget(EdtProduto);
    lblCodigo = new QLabel(this);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    LblPreco = new QLabel(this);
    LblPreco->setObjectName(QStringLiteral("LblPreco"));
    QFont f = LblPreco->font();
    f.setPointSize(f.pointSize() * 3);
    f.setBold(true);
    LblPreco->setFont(f);
    l->addWidget(lblCodigo);
    l->addWidget(LblPreco);
    connect(EdtProduto, &QLineEdit::textChanged, this, [this](const QString& t) {
        // setText emits textChanged again with the upper-case text, and that nested call does the
        // lookup. The outer call returns, so typing "ab" queries once, for "AB".
        const QString u = t.toUpper();
        if (u != t) {
            EdtProduto->setText(u);
            return;
        }
        EdtProdutoChange();
    });
}

void TFrmBuscaPreco::EdtProdutoChange()
{
    // Both labels are cleared before the lookup, so an empty box, a code not found or a failed
    // query never leaves the previous product's price on the screen.
    lblCodigo->clear();
    LblPreco->clear();
    const QString t = EdtProduto->text();
    if (t.trimmed().isEmpty()) return;
    try {
        const std::optional<TPrecoConsultado> p = ConsultarPreco(FDados, FEmpresa, FPrefixo, t);
        if (!p) return;
        lblCodigo->setText(QString::number(p->CODIGO) + QStringLiteral(" - ") + p->DESCRICAO);
        LblPreco->setText(QStringLiteral("R$ ") + FormataMoedaTela(p->PR_VENDA));
    } catch (...) {
        IgnorarFalha(QStringLiteral("Tarnelo"), QStringLiteral("busca preço"));
    }
}

// ------------------------------------------------------------------------------------------------

TfrmPesquisa::TfrmPesquisa(TDados& dados, int empresa, QWidget* parent)
    : QDialog(parent), FDados(dados), FEmpresa(empresa)
{
    setObjectName(QStringLiteral("frmPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa Detalhada"));
    auto* g = new QGridLayout(this);
    // Makes one captioned box per column. The boxes are connected before Grid exists, so none may
    // receive text until the grid is created: Pesquisar uses the grid and all six boxes.
    auto caixa = [&](const char* nome, const QString& titulo, int coluna) {
        g->addWidget(new QLabel(titulo, this), 0, coluna);
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        g->addWidget(e, 1, coluna);
        // This handler outlives the constructor, so it captures the box pointer by value; the
        // outer lambda's references to local variables would be dangling by then.
        connect(e, &QLineEdit::textChanged, this, [this, e](const QString& t) {
            const QString u = t.toUpper();
            if (u != t) {
                e->setText(u);
                return;
            }
            Pesquisar();
        });
        return e;
    };
    edtCod = caixa("edtCod", QStringLiteral("F2 | Código"), 0);
    edtCod->setValidator(nullptr);
    edtDescricao = caixa("edtDescricao", QStringLiteral("F3 | Descrição"), 1);
    edtReferencia = caixa("edtReferencia", QStringLiteral("F4 | Referência"), 2);
    edtAplicacao = caixa("edtAplicacao", QStringLiteral("F5 | Localização"), 3);
    edtMarca = caixa("edtMarca", QStringLiteral("F6 | Marca"), 4);
    edtBarra = caixa("edtBarra", QStringLiteral("F7 | Código de Barras"), 5);
    g->addWidget(new QLabel(QStringLiteral("    Dê um duplo clique para selecionar produto"), this), 2, 0, 1, 6);
    Grid = new QTableWidget(0, 5, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Marca"),
                                     QStringLiteral("Preço"), QStringLiteral("Estoque")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    g->addWidget(Grid, 3, 0, 1, 6);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, &TfrmPesquisa::GridDblClick);
    // The first search runs with empty filters and has to stay last, when the boxes and the grid
    // are all in place.
    Pesquisar();
}

void TfrmPesquisa::Pesquisar()
{
    QString codigo = edtCod->text();
    // Only the digits of the code count: "A-12" searches for 12, and a text without digits leaves
    // the code filter empty.
    codigo.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const TFiltroPesquisa f{codigo,           edtDescricao->text(), edtReferencia->text(), edtAplicacao->text(),
                            edtMarca->text(), edtBarra->text()};
    // The two settings have opposite defaults: the fiscal stock check is on unless it holds "N",
    // while the search by part is off unless it holds "S". A blank setting therefore means on for
    // the first and off for the second.
    const bool checa =
        FDados.Empresa(QStringLiteral("CHECA_ESTOQUE_FISCAL")).toString().trimmed() != QLatin1String("N");
    const bool parte = FDados.Empresa(QStringLiteral("PESQUISA_POR_PARTE")).toString().trimmed() == QLatin1String("S");
    QList<TLinhaPesquisa> linhas;
    try {
        linhas = PesquisaDetalhada(FDados, FEmpresa, f, checa, parte);
    } catch (const std::exception& e) {
        TDialogo::Erro(TDialogo::TituloAplicacao(), QString::fromUtf8(e.what()));
    }
    // The rows are cleared after a failed query too, so the grid ends empty instead of showing
    // results of an older filter.
    Grid->setRowCount(0);
    for (const TLinhaPesquisa& l : linhas) {
        const int r = Grid->rowCount();
        Grid->insertRow(r);
        // The order must follow the header labels, and the description must stay in column 1,
        // where GridDblClick reads it.
        const QStringList c = {QString::number(l.CODIGO), l.DESCRICAO, l.MARCA, FormataMoedaTela(l.PR_VENDA),
                               FormataMoedaTela(l.QTD_ATUAL)};
        for (int i = 0; i < c.size(); ++i) Grid->setItem(r, i, new QTableWidgetItem(c.at(i)));
    }
    // Making the first row current lets Enter pick it as soon as the grid has the focus, as after
    // F8.
    if (Grid->rowCount() > 0) Grid->setCurrentCell(0, 0);
}

// Hands back the description, not the code. With no current row, as in an empty grid, the dialog
// stays open.
void TfrmPesquisa::GridDblClick()
{
    const int r = Grid->currentRow();
    if (r < 0 || !Grid->item(r, 1)) return;
    vDescricao = Grid->item(r, 1)->text();
    accept();
}

void TfrmPesquisa::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        edtCod->setFocus();
        return;
    case Qt::Key_F3:
        edtDescricao->setFocus();
        return;
    case Qt::Key_F4:
        edtReferencia->setFocus();
        return;
    case Qt::Key_F5:
        edtAplicacao->setFocus();
        return;
    case Qt::Key_F6:
        edtMarca->setFocus();
        return;
    case Qt::Key_F7:
        edtBarra->setFocus();
        return;
    case Qt::Key_F8:
        Pesquisar();
        Grid->setFocus();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter picks the current row when the grid has the focus; in a filter box it just moves
        // on to the next field.
        if (Grid->hasFocus())
            GridDblClick();
        else
            focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// ------------------------------------------------------------------------------------------------

TFrmConsVendedor::TFrmConsVendedor(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados)
{
    setObjectName(QStringLiteral("FrmConsVendedor"));
    setWindowTitle(QStringLiteral("Lista de Vendedores"));
    auto* l = new QVBoxLayout(this);
    edtLoc = new QLineEdit(this);
    edtLoc->setObjectName(QStringLiteral("edtLoc"));
    edtLoc->setPlaceholderText(QStringLiteral("pesquisar..."));
    l->addWidget(edtLoc);
    Lista = new QTableWidget(0, 2, this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
    Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lista->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    l->addWidget(Lista);
    connect(edtLoc, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString u = t.toUpper();
        if (u != t) {
            edtLoc->setText(u);
            return;
        }
        Consultar();
    });
    connect(Lista, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
}

// Refills the list and puts the cursor back on idVendedor, so the caller sets that field first to
// show the seller already chosen. The constructor runs no query, and the list stays empty until
// this is called.
void TFrmConsVendedor::Consultar()
{
    Lista->setRowCount(0);
    try {
        for (const TVendedorLista& v : ListarVendedores(FDados, edtLoc->text())) {
            const int r = Lista->rowCount();
            Lista->insertRow(r);
            Lista->setItem(r, 0, new QTableWidgetItem(QString::number(v.CODIGO)));
            Lista->setItem(r, 1, new QTableWidgetItem(v.NOME));
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(TDialogo::TituloAplicacao(), QString::fromUtf8(e.what()));
    }
    // Falls back to the first row when the seller is not listed. With codes 3, 7 and 9 and
    // idVendedor 7 the cursor goes to row 1; once a filter hides 7 it goes to row 0.
    int linha = 0;
    for (int r = 0; r < Lista->rowCount(); ++r)
        if (Lista->item(r, 0)->text().toInt() == idVendedor) linha = r;
    if (Lista->rowCount() > 0) Lista->setCurrentCell(linha, 0);
}

// Copies the current row into idVendedor and vNome. With no row, both are cleared, so a code of 0
// means no seller.
void TFrmConsVendedor::Escolher()
{
    const int r = Lista->currentRow();
    if (r < 0 || !Lista->item(r, 0)) {
        idVendedor = 0;
        vNome.clear();
        return;
    }
    idVendedor = Lista->item(r, 0)->text().toInt();
    vNome = Lista->item(r, 1)->text();
}

// Both accept and reject end here, so the current row is stored with either result and only the
// result code tells them apart. The row is read before the base call, which ends the dialog and
// emits its signals.
void TFrmConsVendedor::done(int r)
{
    Escolher();
    QDialog::done(r);
}

void TFrmConsVendedor::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        accept();
        return;
    }
    // The search box has no use for Up and Down and passes them on, so the list can be walked
    // while typing. The row is clamped to the list: Down on the last of 3 rows asks for 3 and
    // stays at 2.
    if ((k == Qt::Key_Up || k == Qt::Key_Down) && Lista->rowCount() > 0) {
        const int r = qBound(0, Lista->currentRow() + (k == Qt::Key_Up ? -1 : 1), Lista->rowCount() - 1);
        Lista->setCurrentCell(r, 0);
        return;
    }
    QDialog::keyPressEvent(e);
}
