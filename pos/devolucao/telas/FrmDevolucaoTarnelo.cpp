/*
 * Puts a window around TDevolucaoRapida, which holds the return itself: handlers pass the user's
 * input to it, then redraw from what it reports. A search either loads a sale into the items grid
 * or opens a panel of sales to choose from; edits of quantity and destination of the goods go to
 * the logic row by row, and finishing or leaving ends the return. FItens is a copy of the logic's
 * items in grid order, so a row number is also its index, and it is read again after each accepted
 * change. FPreenchendo mutes the edit handlers while code fills the grid, and FFechando marks a
 * close already decided.
 */
#include "pos/devolucao/telas/FrmDevolucaoTarnelo.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "pos/devolucao/telas/EnterNaGrade.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/TelaRegistrada.h"
#include "pos/clientes/telas/FrmIdentificaCliente.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace devolucao {

namespace {

// The first entry is also what a row shows when its item has no status yet.
const QStringList kRetornos{QStringLiteral("REVENDA"), QStringLiteral("AVARIADO"), QStringLiteral("GARANTIA")};

// The flags are set in full, so a cell without ItemIsEditable refuses the editor whatever the
// grid's edit triggers allow. Only the quantity column asks for it.
QTableWidgetItem* celula(const QString& texto, bool editavel, bool direita)
{
    auto* i = new QTableWidgetItem(texto);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editavel) f |= Qt::ItemIsEditable;
    i->setFlags(f);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

} // namespace

// The logic gets this window as its TJanelasDevolucao before any widget exists. The widgets must
// all be built before the MostrarDevolucao call at the end, which writes to the labels, buttons
// and grid without null checks.
TfrmDevolucaoTarnelo::TfrmDevolucaoTarnelo(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), FLogica(std::make_unique<TDevolucaoRapida>(dados, static_cast<TJanelasDevolucao&>(*this)))
{
    setObjectName(QStringLiteral("frmDevolucaoTarnelo"));
    setWindowTitle(QString::fromUtf8("Devolução Rápida - Tarnelo"));
    resize(980, 640);
    auto* raiz = new QVBoxLayout(this);

    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Cupom / Venda / CPF:"), this));
    edtBusca = CampoTela("edtBusca", this, 60);
    edtBusca->setToolTip(QString::fromUtf8("Chave do QR (44 díg.) e CPF (11 díg.) são reconhecidos automáticos"));
    busca->addWidget(edtBusca, 1);
    btnLocalizar = BotaoTela("btnLocalizar", QStringLiteral("Localizar (Enter)"), this);
    busca->addWidget(btnLocalizar);
    rgBusca = new QGroupBox(QString::fromUtf8(" O número digitado é de: "), this);
    rgBusca->setObjectName(QStringLiteral("rgBusca"));
    auto* tipos = new QHBoxLayout(rgBusca);
    rbVenda = new QRadioButton(QStringLiteral("Venda"), rgBusca);
    rbVenda->setObjectName(QStringLiteral("rbVenda"));
    rbNFCe = new QRadioButton(QStringLiteral("NFC-e"), rgBusca);
    rbNFCe->setObjectName(QStringLiteral("rbNFCe"));
    rbVenda->setChecked(true);
    tipos->addWidget(rbVenda);
    tipos->addWidget(rbNFCe);
    busca->addWidget(rgBusca);
    raiz->addLayout(busca);

    auto* cabecalho = new QHBoxLayout;
    lblVenda = new QLabel(this);
    lblVenda->setObjectName(QStringLiteral("lblVenda"));
    QFont negrito = lblVenda->font();
    negrito.setBold(true);
    lblVenda->setFont(negrito);
    cabecalho->addWidget(lblVenda, 1);
    btnIdentificar = BotaoTela("btnIdentificar", QStringLiteral("F8 | Identificar Cliente"), this);
    cabecalho->addWidget(btnIdentificar);
    raiz->addLayout(cabecalho);

    grdItens = new QTableWidget(0, 7, this);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setHorizontalHeaderLabels({QString::fromUtf8("Cód."), QStringLiteral("Produto"), QStringLiteral("Saldo"),
                                         QStringLiteral("Qtd. Devolver"), QStringLiteral("Retorno"),
                                         QString::fromUtf8("Preço R$"), QStringLiteral("Total R$")});
    grdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItens->setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, typing on the current quantity cell opens its editor at once, which is
    // why the loading paths leave the cursor in that column.
    grdItens->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    grdItens->horizontalHeader()->setSectionResizeMode(cProduto, QHeaderView::Stretch);
    grdItens->verticalHeader()->setVisible(false);
    raiz->addWidget(grdItens, 1);

    pnCpf = new QWidget(this);
    pnCpf->setObjectName(QStringLiteral("pnCpf"));
    auto* cpf = new QVBoxLayout(pnCpf);
    cpf->setContentsMargins(0, 0, 0, 0);
    cpf->addWidget(new QLabel(QStringLiteral("Vendas encontradas para o CPF - duplo clique escolhe (ESC volta)"), pnCpf));
    grdCpf = GradeLista("grdCpf", 4, pnCpf);
    TitulosGrade(grdCpf, {QStringLiteral("Venda"), QStringLiteral("Data"), QStringLiteral("Cliente"),
                          QStringLiteral("Total R$")},
                 -1);
    cpf->addWidget(grdCpf);
    pnCpf->hide();
    raiz->addWidget(pnCpf);

    auto* rodape = new QHBoxLayout;
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    QFont grande = lblTotal->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 4);
    lblTotal->setFont(grande);
    rodape->addWidget(lblTotal, 1);
    rgDestino = new QGroupBox(QStringLiteral(" Destino do valor devolvido "), this);
    rgDestino->setObjectName(QStringLiteral("rgDestino"));
    auto* destinos = new QVBoxLayout(rgDestino);
    const QString textos[3] = {QStringLiteral("TROCA MERCADORIA"), QStringLiteral("DINHEIRO (supervisor)"),
                               QString::fromUtf8("GERA CRÉDITO")};
    const char* nomes[3] = {"rbTroca", "rbDinheiro", "rbCredito"};
    // The order of the buttons is the meaning: Destino() reads index 1 as cash and index 2 as
    // credit, so the texts, the names and that method must change together.
    for (int i = 0; i < 3; ++i) {
        rbDestino[i] = new QRadioButton(textos[i], rgDestino);
        rbDestino[i]->setObjectName(QString::fromLatin1(nomes[i]));
        destinos->addWidget(rbDestino[i]);
    }
    rbDestino[0]->setChecked(true);
    rodape->addWidget(rgDestino);
    raiz->addLayout(rodape);

    chkNFe = new QCheckBox(this);
    chkNFe->setObjectName(QStringLiteral("chkNFe"));
    raiz->addWidget(chkNFe);
    auto* barra = new QHBoxLayout;
    barra->addStretch(1);
    btnFinalizar = BotaoTela("btnFinalizar", QStringLiteral("F10 | Finalizar"), this);
    btnCancelar = BotaoTela("btnCancelar", QStringLiteral("ESC | Cancelar"), this);
    barra->addWidget(btnFinalizar);
    barra->addWidget(btnCancelar);
    raiz->addLayout(barra);

    connect(edtBusca, &QLineEdit::returnPressed, this, [this] { btnLocalizarClick(); });
    connect(btnLocalizar, &QPushButton::clicked, this, [this] { btnLocalizarClick(); });
    connect(btnIdentificar, &QPushButton::clicked, this, [this] { btnIdentificarClick(); });
    connect(btnFinalizar, &QPushButton::clicked, this, [this] { btnFinalizarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(grdCpf, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { grdCpfDblClick(linha); });
    // On an empty grid currentRow() is -1, which grdCpfDblClick turns away.
    TEnterNaGrade::Instalar(grdCpf, [this] { grdCpfDblClick(grdCpf->currentRow()); });
    // cellChanged also fires when code sets an item, not only after typing, so code that fills
    // cells has to raise FPreenchendo first.
    connect(grdItens, &QTableWidget::cellChanged, this, [this](int linha, int coluna) { ItemEditado(linha, coluna); });
    MostrarDevolucao();
}

TfrmDevolucaoTarnelo::~TfrmDevolucaoTarnelo() = default;

// The factory reads the global Dados when the window is opened, not when it is registered, and
// yields no window while it is null.
void TfrmDevolucaoTarnelo::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmDevolucaoTarnelo"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmDevolucaoTarnelo(*Dados, parent) : nullptr;
    });
}

// --- Windows the steps ask for ---------------------------------------------------------------------

bool TfrmDevolucaoTarnelo::AutorizarSupervisor()
{
    return ServicoAcesso::Atual().AutorizarSupervisor(FDados, this);
}

bool TfrmDevolucaoTarnelo::IdentificarCliente(const QString& cpfSugerido, int& oCodigo, QString& oNome)
{
    return clientes::TfrmIdentificaCliente::Executar(FDados, cpfSugerido, oCodigo, oNome, this);
}

void TfrmDevolucaoTarnelo::AbrirNFe(int codigo)
{
    AbrirTelaRegistrada(QStringLiteral("TfrmCadNFe"), QString::fromUtf8("NF-e de Devolução"),
                        QVariantMap{{QStringLiteral("codigo"), codigo}, {QStringLiteral("editar"), true}}, this);
}

// --- Showing ---------------------------------------------------------------------------------------

void TfrmDevolucaoTarnelo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // With a return already loaded the focus is left alone, so the cursor is not pulled away from
    // the items.
    if (FLogica->Devolucao() <= 0) edtBusca->setFocus();
}

// Exchange is the fallback, so it is also the answer if no button is checked.
TEscolhaDestino TfrmDevolucaoTarnelo::Destino() const
{
    if (rbDestino[1]->isChecked()) return TEscolhaDestino::Dinheiro;
    if (rbDestino[2]->isChecked()) return TEscolhaDestino::Credito;
    return TEscolhaDestino::Troca;
}

// Redraws everything that depends on the logic's state. Identifying and finishing are enabled only
// for a return that exists and is not finished. The NF-e box is cleared on each call, so a tick
// never carries over from one return or attempt to the next.
void TfrmDevolucaoTarnelo::MostrarDevolucao()
{
    const bool aberta = FLogica->Devolucao() > 0 && !FLogica->Finalizada();
    lblVenda->setText(FLogica->Cabecalho());
    QPalette p = lblVenda->palette();
    // The normal colour comes from the window's palette, not from the label's own, which may still
    // hold the dark red of an earlier unidentified customer.
    p.setColor(QPalette::WindowText, FLogica->ClienteNaoIdentificado() ? QColor(128, 0, 0)
                                                                       : palette().color(QPalette::WindowText));
    lblVenda->setPalette(p);
    btnIdentificar->setEnabled(aberta);
    btnFinalizar->setEnabled(aberta);
    chkNFe->setEnabled(aberta && FLogica->NFeDisponivel());
    chkNFe->setChecked(false);
    chkNFe->setText(FLogica->LegendaNFe());
    MostrarItens();
    MostrarTotal();
}

// Rebuilds the grid from the logic's items. The flag stays up for the whole fill, since each
// setItem could otherwise reach ItemEditado and be taken for a typed quantity.
void TfrmDevolucaoTarnelo::MostrarItens()
{
    FPreenchendo = true;
    FItens = FLogica->Itens();
    // Dropping to zero rows first removes the old cells and combos, whose handlers captured the
    // row numbers of the previous list.
    grdItens->setRowCount(0);
    grdItens->setRowCount(FItens.size());
    for (int l = 0; l < FItens.size(); ++l) {
        const TItemDevolucao& i = FItens[l];
        grdItens->setItem(l, cCodigo, celula(QString::number(i.produto), false, true));
        grdItens->setItem(l, cProduto, celula(i.descricao, false, false));
        grdItens->setItem(l, cSaldo, celula(FormataQuantidade(i.saldo), false, true));
        grdItens->setItem(l, cQtd, celula(FormataQuantidade(i.qtd), true, true));
        grdItens->setItem(l, cRetorno, celula(i.status, false, false));
        auto* retorno = new QComboBox(grdItens);
        retorno->setObjectName(QStringLiteral("cbRetorno%1").arg(l));
        retorno->addItems(kRetornos);
        retorno->setCurrentText(i.status.isEmpty() ? kRetornos.first() : i.status);
        // Connected after the initial choice is set, so showing the stored status does not send it
        // back as a change. The captured row stays valid because a new list always rebuilds the
        // combos.
        connect(retorno, &QComboBox::currentTextChanged, this,
                [this, l](const QString& status) { RetornoEscolhido(l, status); });
        grdItens->setCellWidget(l, cRetorno, retorno);
        grdItens->setItem(l, cPreco, celula(MoedaBr(i.preco), false, true));
        grdItens->setItem(l, cTotal, celula(MoedaBr(i.total), false, true));
    }
    grdItens->resizeColumnToContents(cCodigo);
    FPreenchendo = false;
}

void TfrmDevolucaoTarnelo::MostrarTotal()
{
    lblTotal->setText(FLogica->TextoTotal());
}

// Lists the sales in the order of VendasCpf(), which grdCpfDblClick relies on to turn a row back
// into a sale. The focus goes to this grid so that Enter chooses a row through its event filter.
void TfrmDevolucaoTarnelo::MostrarCpf()
{
    QVector<QStringList> linhas;
    for (const TVendaCpf& v : FLogica->VendasCpf())
        linhas << QStringList{QString::number(v.venda), v.data.toString(QStringLiteral("dd/MM/yyyy")), v.cliente,
                              MoedaBr(v.total)};
    PreencherGrade(grdCpf, linhas, {0, 3}, linhas.isEmpty() ? -1 : 0);
    pnCpf->show();
    grdCpf->setFocus();
}

// --- Handlers --------------------------------------------------------------------------------------

void TfrmDevolucaoTarnelo::btnLocalizarClick()
{
    pnCpf->hide();
    // Stays Nada when the search throws, so after the message the window is still redrawn from
    // whatever the logic now holds.
    TResultadoBusca r = TResultadoBusca::Nada;
    try {
        r = FLogica->Localizar(edtBusca->text(), rbNFCe->isChecked() ? TTipoNumero::NFCe : TTipoNumero::Venda);
    } catch (const EFiscException& e) {
        TDialogo::Erro(windowTitle(), e.Message());
    }
    // A list of sales loads nothing yet, so the items grid is left as it was until one is chosen.
    if (r == TResultadoBusca::ListaCpf) {
        MostrarCpf();
        return;
    }
    MostrarDevolucao();
    if (r == TResultadoBusca::Carregada) {
        grdItens->setFocus();
        if (grdItens->rowCount() > 0) grdItens->setCurrentCell(0, cQtd);
    }
}

// Loads the chosen sale. The bounds test covers an empty list and a row of -1. If loading is
// refused or throws, the panel stays open and another sale can be tried.
void TfrmDevolucaoTarnelo::grdCpfDblClick(int linha)
{
    const QVector<TVendaCpf>& vendas = FLogica->VendasCpf();
    if (linha < 0 || linha >= vendas.size()) return;
    bool carregada = false;
    try {
        carregada = FLogica->CarregarVenda(vendas[linha].venda);
    } catch (const EFiscException& e) {
        TDialogo::Erro(windowTitle(), e.Message());
    }
    if (!carregada) return;
    pnCpf->hide();
    MostrarDevolucao();
    grdItens->setFocus();
    if (grdItens->rowCount() > 0) grdItens->setCurrentCell(0, cQtd);
}

void TfrmDevolucaoTarnelo::btnIdentificarClick()
{
    try {
        // A false result changes nothing on screen, so an edit of the items is not disturbed by a
        // redraw.
        if (FLogica->IdentificarCliente()) MostrarDevolucao();
    } catch (const EFiscException& e) {
        TDialogo::Erro(windowTitle(), e.Message());
    }
}

// Stores a typed quantity through the logic, which answers with an error text or an empty string.
// The tests at the top let through only the quantity column of a known row, and nothing while the
// grid is being filled.
void TfrmDevolucaoTarnelo::ItemEditado(int linha, int coluna)
{
    if (FPreenchendo || coluna != cQtd || linha < 0 || linha >= FItens.size()) return;
    const TItemDevolucao atual = FItens[linha];
    const QString texto = grdItens->item(linha, cQtd) ? grdItens->item(linha, cQtd)->text().trimmed() : QString();
    // A cleared cell counts as zero, while a text that LerMoedaDigitada cannot read gives no value
    // and is refused before the logic is asked.
    const std::optional<Currency> qtd = texto.isEmpty() ? std::optional<Currency>(Currency()) : LerMoedaDigitada(texto);
    QString erro;
    if (!qtd)
        erro = QString::fromUtf8("Quantidade inválida.");
    else
        try {
            erro = FLogica->AlterarItem(atual.codigo, *qtd, atual.status);
        } catch (const EFiscException& e) {
            erro = e.Message();
        }
    if (!erro.isEmpty()) {
        TDialogo::Erro(windowTitle(), erro);
        // The row stays in edit with what was typed.
        grdItens->setCurrentCell(linha, cQtd);
        grdItens->editItem(grdItens->item(linha, cQtd));
        // FItens is not read again here, so it keeps the last accepted quantity while the cell
        // shows the refused text.
        return;
    }
    // Reads the items back because the logic works out the row's total. The quantity is then
    // rewritten in the standard format, and without the flag that setText would call this method
    // again.
    FItens = FLogica->Itens();
    FPreenchendo = true;
    if (linha < FItens.size()) {
        grdItens->item(linha, cQtd)->setText(FormataQuantidade(FItens[linha].qtd));
        grdItens->item(linha, cTotal)->setText(MoedaBr(FItens[linha].total));
    }
    FPreenchendo = false;
    MostrarTotal();
}

// Sends the new status together with the quantity already stored, since AlterarItem takes both.
void TfrmDevolucaoTarnelo::RetornoEscolhido(int linha, const QString& status)
{
    if (FPreenchendo || linha < 0 || linha >= FItens.size()) return;
    try {
        const QString erro = FLogica->AlterarItem(FItens[linha].codigo, FItens[linha].qtd, status);
        if (!erro.isEmpty()) TDialogo::Erro(windowTitle(), erro);
    } catch (const EFiscException& e) {
        TDialogo::Erro(windowTitle(), e.Message());
    }
    // Needed for later edits: ItemEditado sends the status held in FItens, so an old copy would
    // undo the choice just made.
    FItens = FLogica->Itens();
}

void TfrmDevolucaoTarnelo::btnFinalizarClick()
{
    // F10 calls this directly, so a disabled button does not keep the key out; this test does.
    if (!btnFinalizar->isEnabled() || FLogica->Devolucao() <= 0) return;
    // A quantity still in its editor is stored first.
    if (QWidget* foco = QApplication::focusWidget(); foco && foco != grdItens && grdItens->isAncestorOf(foco))
        btnFinalizar->setFocus();
    // Kept disabled while Finalizar runs, because it may open windows of its own. A second F10 in
    // that time stops at the test above.
    btnFinalizar->setEnabled(false);
    TFimFinalizacao fim = TFimFinalizacao::Parado;
    try {
        // The enabled state is tested along with the tick, so the NF-e is asked for only when the
        // logic has offered it.
        fim = FLogica->Finalizar(Destino(), chkNFe->isEnabled() && chkNFe->isChecked());
    } catch (const EFiscException& e) {
        TDialogo::Erro(windowTitle(), e.Message());
    }
    if (fim == TFimFinalizacao::Finalizada) {
        // From here a reject() goes straight to QDialog and no longer asks about the return.
        FFechando = true;
        accept();
        return;
    }
    btnFinalizar->setEnabled(true);
    // Has the last word on the button from the logic's state, and clears the NF-e tick, which must
    // be set again before another try.
    MostrarDevolucao();
}

// Asks only when something would be lost: with a total of 0.00 the window closes at once, with
// 12.50 it asks first, and a "no" leaves the return as it was.
void TfrmDevolucaoTarnelo::btnCancelarClick()
{
    if (FLogica->Devolucao() > 0 && !FLogica->Finalizada() && FLogica->Total() > Currency() &&
        !TDialogo::Confirmar(windowTitle(), QString::fromUtf8("Sair e descartar a devolução em aberto?")))
        return;
    fechar();
}

// Discards the open return before the window goes, then calls the base reject() so that the
// question is not asked again.
void TfrmDevolucaoTarnelo::fechar()
{
    FLogica->DescartarDevolucaoAberta();
    FFechando = true;
    QDialog::reject();
}

// Sends any dismissal not yet decided through the cancel question. Once FFechando is set, it only
// closes.
void TfrmDevolucaoTarnelo::reject()
{
    if (FFechando) {
        QDialog::reject();
        return;
    }
    btnCancelarClick();
}

void TfrmDevolucaoTarnelo::closeEvent(QCloseEvent* e)
{
    FLogica->DescartarDevolucaoAberta();
    // Must come before the base call: QDialog::closeEvent calls the virtual reject() on a visible
    // dialog, which would otherwise reach the cancel path for a return already discarded.
    FFechando = true;
    QDialog::closeEvent(e);
}

// Keypad keys carry KeypadModifier, so it is accepted beside no modifier; combinations with Ctrl,
// Shift or Alt go to QDialog.
void TfrmDevolucaoTarnelo::keyPressEvent(QKeyEvent* e)
{
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        switch (e->key()) {
        case Qt::Key_F8:
            btnIdentificarClick();
            return;
        case Qt::Key_F10:
            btnFinalizarClick();
            return;
        case Qt::Key_Escape:
            // Esc closes one layer at a time: an open panel only hides and gives the focus back to
            // the search field, and the next Esc leaves the window.
            if (pnCpf->isVisible()) {
                pnCpf->hide();
                edtBusca->setFocus();
                return;
            }
            btnCancelarClick();
            return;
        // QLineEdit passes Enter on after its returnPressed has started the search, and QDialog
        // would then click its default button.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter never closes the window.
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(e);
}

} // namespace devolucao
