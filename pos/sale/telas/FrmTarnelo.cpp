/*
 * Drives the sale screen by passing widget events, timers and shortcut keys to the controller
 * FControle and turning its answers into widget state, focus and dialogs. The counter, table and
 * delivery tabs share one set of handlers, which find their widgets through campos(). An entry
 * goes from the product field to the entry object, between lerCampos and escreverCampos, and is
 * rung up by insereItemTela. Handlers that may change the sale reload the items and then place the
 * focus again. Programmatic text changes, closing and tab switching are guarded by flags and
 * signal blockers, because each of them can set off the same handlers a user would.
 */
#include "pos/sale/telas/FrmTarnelo.h"

#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/Confirmacao.h"
#include "common/ui/EsmaecerFundo.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/ServicoJanelas.h"
#include "pos/entry/telas/FormMensagem.h"
#include "pos/sale/telas/Dialogos.h"
#include "pos/checkout/MeioPagamento.h"
#include "pos/sale/telas/FechaVenda.h"
#include "pos/sale/telas/FrmGrade.h"
#include "pos/sale/telas/FrmImportar.h"
#include "pos/sale/telas/JanelasTarnelo.h"
#include "common/ui/Supervisor.h"
#include "common/ui/TelaRegistrada.h"
#include "pos/mesas/Delivery.h"
#include "pos/mesas/Mesas.h"
#include "pos/mesas/TicketsCozinha.h"
#include "pos/mesas/telas/FrmReimprimir.h"
#include "pos/mesas/telas/PainelMesas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {
// Callers read fields of the dialog right after this returns, such as vDescricao or
// EncerrarPrograma, so the call has to last until the dialog is closed.
int exibir(QDialog& d)
{
    return ServicoJanelas::Atual().Exibir(d);
}

// Qt reports the main key as Key_Return and the keypad key as Key_Enter, so both have to be
// accepted.
bool tecla_eh_enter(int k)
{
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}
} // namespace

// =================================================================================================

TFrmTarnelo::TFrmTarnelo(TDados& dados, QWidget* parent)
    : QMainWindow(parent), FDados(dados), FJanelas(std::make_unique<TJanelasTelaTarnelo>(dados, this)),
      FControle(std::make_unique<TControleTarnelo>(dados, *FJanelas))
{
    setObjectName(QStringLiteral("FrmTarnelo"));
    // The order matters: montarMesas adds widgets to pnRestaurante and pnDelivery and connects
    // edtFone, so the base widgets must already exist. The callbacks are set before FormCreate,
    // which calls into the controller and could make it report a change.
    montarTela();
    montarMesas();
    FControle->PainelMudou = [this] { MostrarPainel(); };
    // Item changes also refresh the customer shown on the delivery tab. This can happen while the
    // operator is typing there, which is why MostrarClienteDelivery leaves focused fields alone.
    FControle->ItensMudaram = [this] {
        MostrarItens();
        if (Aba() == TAbaVenda::Delivery) MostrarClienteDelivery();
    };
    FControle->CalcTotalMesa = [this](int venda) { Mesas().CalcTotalMesa(Itens(), venda); };
    // Installed on the application rather than on this window, so that shortcuts are seen before
    // the focused control handles them and input in the program's other windows counts as activity
    // too.
    qApp->installEventFilter(this);
    FormCreate();
}

TFrmTarnelo::~TFrmTarnelo()
{
    // eventFilter uses FControle on key presses and mouse clicks, so the filter is removed before
    // the controller is destroyed. FMesas is released ahead of the controller, and both go while
    // FJanelas, on which the controller was built, still exists.
    qApp->removeEventFilter(this);
    FMesas.reset();
    FControle.reset();
}

void TFrmTarnelo::CarregarItens()
{
    FControle->CarregarItens();
}

// ================================================================================================
// Live search, preview

void TFrmTarnelo::EdtProdutoPChange()
{
    produtoDigitado(TAbaVenda::Balcao);
}

void TFrmTarnelo::edtProdutoRChange()
{
    produtoDigitado(TAbaVenda::Mesas);
}

void TFrmTarnelo::edtProdutoDChange()
{
    produtoDigitado(TAbaVenda::Delivery);
}

// Common path for typing in the three product fields. The controller decides and this method only
// applies the answer, whose flags are independent: one change may hide the list, set the quantity
// to 1 and schedule a search at once.
void TFrmTarnelo::produtoDigitado(TAbaVenda aba)
{
    const TCamposAba c = campos(aba);
    QTableWidget* lista = aba == TAbaVenda::Mesas      ? DBGridBuscaR
                          : aba == TAbaVenda::Delivery ? DBGridBuscaD
                                                       : DBGridBuscaP;
    // PesquisaProduto is false while code itself writes to the field, which lets the controller
    // tell such a change from typing.
    const TControleTarnelo::TDigitacao d = FControle->ProdutoDigitado(aba, c.produto->text(), PesquisaProduto);
    if (d.quantidadeUm) c.qtd->setText(QStringLiteral("1"));
    if (d.esconderLista) lista->hide();
    if (d.mostrarLista) lista->show();
    if (d.pararBusca) FTimerBusca->stop();
    if (d.agendar) {
        // Each change restarts the countdown, so a search waits for a full interval without typing
        // instead of running for every character.
        FTimerBusca->stop();
        FTimerBusca->start();
    }
}

void TFrmTarnelo::ExecutarBuscaPendente()
{
    FTimerBusca->stop();
    // A search scheduled on another tab is dropped.
    const auto pendente = FControle->BuscaPendente(Aba());
    if (!pendente) return;
    // Preview and search are separate requests, and either may be blank. "previa" is tested as it
    // is, while a "busca" made only of spaces counts as blank.
    if (!pendente->previa.isEmpty()) PreVisualizarProduto(pendente->previa);
    if (!pendente->busca.trimmed().isEmpty()) PesquisarPorDescricao(pendente->busca);
}

// Runs a waiting search at once when Enter arrives before the timer does. With no countdown
// running it does nothing, so a finished search is not repeated, and the picture preview is left
// out because only the list matters to the lookup.
void TFrmTarnelo::ConcluirBuscaPendente()
{
    if (!FTimerBusca->isActive()) return;
    FTimerBusca->stop();
    const auto pendente = FControle->BuscaPendente(Aba());
    if (pendente && !pendente->busca.trimmed().isEmpty()) PesquisarPorDescricao(pendente->busca);
}

// Fills the current tab's list and loads the first match into the entry fields. Grid row n stands
// for LinhasBusca()[n], and the key and double-click handlers rely on that, so sorting, filtering
// or adding rows in the grid alone would make them pick the wrong product.
void TFrmTarnelo::PesquisarPorDescricao(const QString& texto)
{
    QTableWidget* g = GradeBusca();
    // Emptied before the search is tried, so that a search the controller turns down leaves no
    // rows from the previous text.
    g->setRowCount(0);
    if (!FControle->PesquisarPorDescricao(texto)) return;
    const QList<TLinhaBusca>& linhas = FControle->LinhasBusca();
    const QDate hoje = TAmbiente::Atual().Agora().date();
    for (const TLinhaBusca& l : linhas) {
        const int r = g->rowCount();
        g->insertRow(r);
        // The order of these values is the column order. The first column is the barcode in the
        // counter's list and the product code in the other two. A grid with more columns than
        // values gets empty cells, because value() returns an empty string past the end.
        const QStringList cels = {g == DBGridBuscaP ? l.CODBARRA : QString::number(l.CODIGO),
                                  l.DESCRICAO,
                                  FormataMoedaTarnelo(l.PRECO),
                                  TEntradaProduto::FormataNumero(l.QTD_ATUAL),
                                  l.UNIDADE,
                                  l.LOCALIZACAO,
                                  TEntradaProduto::FormataNumero(l.QTD_FISCAL)};
        for (int col = 0; col < g->columnCount(); ++col) {
            auto* it = new QTableWidgetItem(cels.value(col));
            // Products on promotion today are shown in green, in the counter's list only.
            if (g == DBGridBuscaP && l.EmPromocao(hoje)) it->setForeground(Qt::darkGreen);
            g->setItem(r, col, it);
        }
    }
    // Column 6 is the seventh value above, QTD_FISCAL, and it is shown only when the controller
    // allows the fiscal stock to be seen.
    g->setColumnHidden(6, g->columnCount() > 6 && !FControle->ExibeEstoqueFiscal());
    if (linhas.isEmpty()) return;
    g->setCurrentCell(0, 0);
    const TCamposAba c = campos();
    // Selecting the first row also shows its price and quantity, as moving to it with the arrow
    // keys would. A failure here is swallowed: the list is already filled and stays usable, and an
    // error box would interrupt typing.
    try {
        TEntradaProduto& en = Entrada();
        if (en.CarregarProdutoPorCodigo(linhas.first().CODIGO)) {
            lerCampos(c);
            en.AjustarPrecoVariavel();
            en.PreencherCamposItem(c.produto->text());
            en.AjustarEdicaoPreco();
            escreverCampos(c);
        }
    } catch (...) {
        IgnorarFalha(QStringLiteral("Tarnelo"), QStringLiteral("primeira linha da busca"));
    }
}

// No value from FotoProduto means the current picture stays as it is. A value that is null or
// cannot be decoded as an image falls back to the background picture. Scaling keeps the
// proportions inside 200 by 200, so a 400 by 300 photo becomes 200 by 150.
void TFrmTarnelo::PreVisualizarProduto(const QString& texto)
{
    const std::optional<QVariant> foto = FControle->FotoProduto(texto);
    if (!foto) return;
    QPixmap p;
    if (foto->isValid() && !foto->isNull() && p.loadFromData(foto->toByteArray())) {
        Image2->setPixmap(p.scaled(200, 200, Qt::KeepAspectRatio));
        Image2->show();
    } else {
        MostrarFundo();
    }
}

// Moves the selection while the cursor stays in the product field. The arrows act on the search
// list when it is visible and on the sale's items otherwise. It returns true even for an empty
// grid, so the field does not receive the key as well.
bool TFrmTarnelo::EdtProdutoPKeyDown(int tecla)
{
    const TCamposAba c = campos();
    QTableWidget* g = BuscaVisivel() ? GradeBusca() : c.grade;
    if (g->rowCount() == 0) return true;
    int r = g->currentRow();
    // The row is kept within the grid: with 10 rows, Down on row 9 stays at 9. With no current row
    // (-1), both arrows lead to row 0.
    r = tecla == Qt::Key_Up ? qMax(0, r - 1) : qMin(g->rowCount() - 1, r + 1);
    g->setCurrentCell(r, 0);
    const QList<TLinhaBusca>& linhas = FControle->LinhasBusca();
    // Only the search list loads a product into the entry; moving through the sale's items changes
    // nothing but the selection. The size check protects the index into LinhasBusca.
    if (g != c.grade && r < linhas.size()) {
        try {
            if (Entrada().CarregarProdutoPorCodigo(linhas.at(r).CODIGO)) {
                lerCampos(c);
                Entrada().PreencherCamposItem(c.produto->text());
                escreverCampos(c);
            }
        } catch (...) {
            IgnorarFalha(QStringLiteral("Tarnelo"), QStringLiteral("linha da busca"));
        }
    }
    c.produto->setFocus();
    return true;
}

void TFrmTarnelo::SpeedButton8Click()
{
    if (!FControle->AutorizarCadastroProduto()) return;
    AbrirTelaRegistrada(QStringLiteral("TfrmCadProduto"), QStringLiteral("Cadastro de Produto"), 0, this);
    FocarEntrada();
}

void TFrmTarnelo::DBGridPDblClick(QTableWidget* grade)
{
    if (!grade || grade->rowCount() == 0) return;
    // A grid without a current row uses its first row. If that cell has no item, the code stays 0,
    // the value SpeedButton8Click uses to open the same screen without a product.
    const int r = grade->currentRow() >= 0 ? grade->currentRow() : 0;
    // The line's product is kept with the first cell.
    int produto = 0;
    if (const QTableWidgetItem* it = grade->item(r, 0)) produto = it->data(Qt::UserRole + 1).toInt();
    if (!FControle->AutorizarCadastroProduto()) return;
    AbrirTelaRegistrada(QStringLiteral("TfrmCadProduto"), QStringLiteral("Cadastro de Produto"), produto, this);
    FocarEntrada();
}

// Puts the chosen description into the product field without ringing it up; Enter in that field is
// still needed for that.
void TFrmTarnelo::DBGridBuscaPDblClick()
{
    QTableWidget* g = GradeBusca();
    const int r = g->currentRow();
    const QList<TLinhaBusca>& linhas = FControle->LinhasBusca();
    if (r < 0 || r >= linhas.size()) return;
    const TCamposAba c = campos();
    const QString t = c.produto->text();
    // A quantity typed before the asterisk is kept: for "3*caf" the asterisk is at index 1,
    // left(2) gives "3*", and the description is appended to it. Without an asterisk the whole
    // text is replaced.
    const int e = t.indexOf(QLatin1Char('*'));
    PesquisaProduto = false;
    c.produto->setText((e >= 0 ? t.left(e + 1) : QString()) + linhas.at(r).DESCRICAO);
    PesquisaProduto = true;
    // A countdown begun by earlier typing would otherwise run later and search again for the old
    // text.
    FTimerBusca->stop();
    g->hide();
    // On the tables tab the field sits in PanelRestaurante, which is disabled when the table state
    // does not permit entry, so the focus is moved only if it is enabled.
    if (Aba() != TAbaVenda::Mesas || PanelRestaurante->isEnabled()) c.produto->setFocus();
}

void TFrmTarnelo::btnAvancadaClick()
{
    if (!Ligado(btnAvancada)) return;
    QString descricao;
    {
        TfrmPesquisa dlg(FDados, Parametros().Empresa, this);
        exibir(dlg);
        descricao = dlg.vDescricao;
    }
    // A dialog closed without a description leaves the text in the field untouched. The flag
    // around setText marks the change as made by code, so it is not treated as typing.
    if (!descricao.trimmed().isEmpty()) {
        QLineEdit* campo = CampoProduto();
        PesquisaProduto = false;
        campo->setText(descricao);
        PesquisaProduto = true;
    }
    FocarEntrada(true);
}

// ================================================================================================
// Creation, showing, closing

void TFrmTarnelo::FormCreate()
{
    FTimerBusca->stop();
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
    const TControleTarnelo::TInicioTarnelo inicio = FControle->FormCreate(objectName());
    {
        // Hiding tabs and selecting the first one would emit the tab change signal, and
        // pcPrincipalChange would then act on a screen that is still being set up.
        QSignalBlocker b(pcPrincipal);
        // Each entry is optional: one without a value leaves that tab's visibility as it was
        // built.
        for (int i = 0; i < 3; ++i)
            if (inicio.abaVisivel[size_t(i)]) pcPrincipal->setTabVisible(i, *inicio.abaVisivel[size_t(i)]);
        pcPrincipal->setCurrentWidget(inicio.aba == TAbaVenda::Delivery ? tabDelivery
                                      : inicio.aba == TAbaVenda::Mesas  ? tabRestaurante
                                                                        : TabTarnelo);
        if (inicio.aba == TAbaVenda::Delivery) edtFone->clear();
    }
    // SemLogin leaves FLogado at its earlier value; the other results set it to whether the
    // operator got in.
    if (!FDados.vZorovezida) {
        const auto login = ServicoAcesso::Atual().MostrarLogin(this, ServicoAcesso::TModoLogin::PontoDeVenda);
        if (login != ServicoAcesso::TResultadoLogin::SemLogin)
            FLogado = login == ServicoAcesso::TResultadoLogin::Entrou;
    }
}

void TFrmTarnelo::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Qt sends a show event each time the window is shown again, for instance after being hidden.
    // The flag limits this path to the first one; pcPrincipalChange and btnCaixaClick call
    // FormShow directly when they need a refresh.
    if (!FMostrado) {
        FMostrado = true;
        FormShow();
    }
}

// Prepares the shown tab for work: field locks, sale or customer, focus and timers. It runs again
// on each tab change while the window is visible and after the register is opened, so each step
// here has to tolerate repetition.
void TFrmTarnelo::FormShow()
{
    PesquisaProduto = true;
    const bool cadastrado = FControle->FormShow(Aba());
    // Price and quantity fields.
    const TControleTarnelo::TCamposEditaveis editaveis = FControle->CamposEditaveis();
    // The quantity setting is optional and leaves the fields alone when absent, while the price
    // setting is applied on every call.
    if (editaveis.quantidadeSomenteLeitura)
        for (QLineEdit* e : {edtQtdP, edtQtdR, EdtQtdD}) e->setReadOnly(*editaveis.quantidadeSomenteLeitura);
    for (QLineEdit* e : {edtPrecoP, edtPrecoR, EdtPrecoD}) e->setReadOnly(editaveis.precoSomenteLeitura);
    if (!cadastrado) {
        // The window may still be inside its show event, so closing is put off until control
        // returns to the event loop. FFechando keeps closeEvent from asking the operator, and the
        // early return leaves the clock and idle timers unstarted.
        FFechando = true;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    try {
        if (Aba() == TAbaVenda::Mesas) {
            // The tables read again; the current one shows its sale.
            Mesas().Atualizar();
            // Atualizar alone refreshes the tables; choosing the current one again brings its sale
            // back before CarregarItens reads the items.
            if (const mesas::TMesa* m = Mesas().Atual()) Mesas().Escolher(m->codigo);
            CarregarItens();
            MostrarMesas();
        } else if (Aba() == TAbaVenda::Delivery) {
            MostrarClienteDelivery();
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Mesas"), QString::fromUtf8(e.what()));
    }
    FocarEntrada();
    TimerRelogio->start();
    // The inactivity lock is armed only while the register is open.
    if (FControle->CaixaAberto) TimerOcioso->start();
}

// Returns false when the operator declines, which makes closeEvent ignore the request. The
// controller's FormClose runs only after a yes.
bool TFrmTarnelo::FormClose()
{
    if (!Tform_msg_confirmacao::Confirmar(
            QStringLiteral("Deseja sair do Tarnelo?"),
            QStringLiteral("O Tarnelo será fechado, certifique de salvar suas alterações."), this))
        return false;
    FControle->FormClose();
    return true;
}

void TFrmTarnelo::closeEvent(QCloseEvent* e)
{
    // FFechando marks a close decided by the program, such as after the inactivity lock. The test
    // short-circuits, so neither the question nor the controller's FormClose runs then. The timers
    // below are stopped only once the close is accepted, so a refused close leaves the clock and
    // the idle check running.
    if (!FFechando && !FormClose()) {
        e->ignore();
        return;
    }
    TimerOcioso->stop();
    TimerRelogio->stop();
    FTimerBusca->stop();
    e->accept();
}

// ================================================================================================
// Tabs, focus

void TFrmTarnelo::PopupMenu_opcoesPopup()
{
    FControle->PopupMenu_opcoesPopup();
}

void TFrmTarnelo::pcPrincipalChange()
{
    const TAbaVenda aba = Aba();
    // Clearing the field can itself schedule a search through the change handler, so the timer is
    // stopped after it, not before.
    campos(aba).produto->clear();
    FTimerBusca->stop();
    FControle->pcPrincipalChange(aba);
    // Skipped while the window is hidden; the first showEvent runs FormShow then.
    if (isVisible()) FormShow();
}

// Chooses the field that should receive the next key. On the delivery tab that is normally the
// phone, but with aposExclusao true it is the product field, which suits callers in the middle of
// entering items. When a panel is disabled the focus stays where it is.
void TFrmTarnelo::FocarEntrada(bool aposExclusao)
{
    const TAbaVenda aba = Aba();
    const TCamposAba c = campos(aba);
    QWidget* painel = aba == TAbaVenda::Mesas ? pnRestaurante : c.painel;
    if (!painel->isEnabled() || !c.painel->isEnabled()) return;
    if (aba == TAbaVenda::Delivery && !aposExclusao && edtFone->isEnabled())
        edtFone->setFocus();
    else
        c.produto->setFocus();
}

// ================================================================================================
// Keys

bool TFrmTarnelo::eventFilter(QObject* o, QEvent* e)
{
    // Counted ahead of the tests below, so keys and clicks inside dialogs also put off the
    // inactivity lock.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) FControle->Ociosidade().Entrada();
    if (o == Image2 && e->type() == QEvent::MouseButtonDblClick) {
        Image2DblClick();
        return true;
    }
    // Besides widgets, Qt delivers key events to window objects, and the cast below is valid only
    // for widgets.
    if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return QMainWindow::eventFilter(o, e);
    auto* w = static_cast<QWidget*>(o);
    // While a modal dialog or a popup such as the options menu is open, keys belong to it, so the
    // screen's shortcuts are off.
    if (w->window() != this || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return QMainWindow::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // The window sees the key before the control; the filter sees a key again for each parent it
    // travels to, so the key is used here only at its first receiver.
    QWidget* foco = QApplication::focusWidget();
    if (foco && foco->window() == this && w != foco) return false;
    // Shortcuts come first; the field rules below see only keys that DecidirTecla left unused.
    if (FormKeyDown(k)) return true;
    const int tecla = k->key();
    if ((tecla_eh_enter(k->key())) && (w == DBGridBuscaP || w == DBGridBuscaR || w == DBGridBuscaD)) {
        DBGridBuscaPDblClick();
        return true;
    }
    for (TAbaVenda aba : {TAbaVenda::Balcao, TAbaVenda::Mesas, TAbaVenda::Delivery}) {
        const TCamposAba c = campos(aba);
        if (w == c.produto && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) return EdtProdutoPKeyDown(k->key());
        // Enter is consumed here even if the handler returned early. While the field's text starts
        // with an asterisk, characters outside the listed digits are swallowed too: after "*", "a"
        // is dropped and "5" goes through. The test reads the text as it was before this key, so
        // the first asterisk itself passes.
        if (w == c.produto) {
            EdtProdutoPKeyPress(c.produto, tecla);
            return tecla == Qt::Key_Return || tecla == Qt::Key_Enter ||
                   (c.produto->text().startsWith(QLatin1Char('*')) && !k->text().isEmpty() &&
                    !QStringLiteral("123456789").contains(k->text()) && tecla != Qt::Key_Backspace &&
                    tecla != Qt::Key_Tab && tecla != Qt::Key_Escape);
        }
        if (w == c.qtd && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            edtQtdPKeyPress(c.qtd, tecla);
            return true;
        }
        if (w == c.preco && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            edtPrecoPKeyPress(c.preco, tecla);
            return true;
        }
        // A tab may have no note field, in which case c.obs is null. Where there is one, Enter
        // leads from the note to the quantity.
        if (c.obs && w == c.obs && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            c.qtd->setFocus();
            return true;
        }
    }
    // Enter is swallowed and the focus moved instead. Losing the focus makes the line edit emit
    // editingFinished, and that starts the customer lookup in edtFoneExit.
    if (w == edtFone && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
        edtProdutoD->setFocus();
        return true;
    }
    return false;
}

// Gathers the screen's state, lets the controller decide what the key means and calls the matching
// handler. Only Nenhuma returns false and lets the key travel on to the control. Every other
// action consumes it, even if the handler then finds its button off and does nothing.
bool TFrmTarnelo::FormKeyDown(QKeyEvent* e)
{
    QWidget* foco = QApplication::focusWidget();
    TContextoTecla contexto;
    contexto.buscaVisivel = BuscaVisivel();
    // The focus can be on the table itself or on a direct child such as its viewport, so the
    // parent is checked as well.
    contexto.focoNaGrade =
        foco && (qobject_cast<QTableWidget*>(foco) || qobject_cast<QTableWidget*>(foco->parentWidget()));
    // These two are not opposites. A field holding a single space is neither empty nor being typed
    // in, since only the second test trims the text.
    contexto.produtoVazio = foco == CampoProduto() && CampoProduto()->text().isEmpty();
    contexto.digitando = !CampoProduto()->text().trimmed().isEmpty();
    const TTeclaTarnelo t = FControle->DecidirTecla(e->key(), e->modifiers(), contexto);
    switch (t.acao) {
    case TAcaoTecla::Nenhuma:
        return false;
    case TAcaoTecla::Usada:
        break;
    case TAcaoTecla::Indisponivel:
        FControle->Indisponivel(t.funcao);
        break;
    case TAcaoTecla::Clientes:
        CadClientesClick();
        break;
    case TAcaoTecla::FecharBusca:
        for (QTableWidget* g : {DBGridBuscaP, DBGridBuscaR, DBGridBuscaD}) g->hide();
        break;
    case TAcaoTecla::Sair:
        if (FControle->ConfirmarSaida()) close();
        break;
    case TAcaoTecla::Menu:
        PopupMenu_opcoes->popup(cxButton3->mapToGlobal(QPoint(0, 0)));
        break;
    case TAcaoTecla::Vendedor:
        btnVendedorClick();
        break;
    case TAcaoTecla::Avancada:
        btnAvancadaClick();
        break;
    case TAcaoTecla::CancelarVenda:
        btnCancVendaClick();
        break;
    case TAcaoTecla::Finalizar:
        btnFinalizaClick();
        break;
    case TAcaoTecla::RemoverProdutos:
        btnRemoveProdutoClick();
        break;
    case TAcaoTecla::Espera:
        btnEsperaClick();
        break;
    case TAcaoTecla::SelecionarProduto:
        CampoProduto()->setFocus();
        CampoProduto()->selectAll();
        break;
    case TAcaoTecla::ExcluirItem:
        btnDelItemClick();
        break;
    case TAcaoTecla::AlterarPreco:
        AlterarPrecoItem();
        break;
    case TAcaoTecla::Desconto:
        btnDescontoClick();
        break;
    case TAcaoTecla::BuscaPreco:
        btnBuscaPrecoClick();
        break;
    case TAcaoTecla::Receber:
        btnReceberClick();
        break;
    case TAcaoTecla::Tef:
        btnTefClick();
        break;
    case TAcaoTecla::TransferirMesa:
        btnTransferirMesaClick();
        break;
    case TAcaoTecla::Importar:
        btnImportarClick();
        break;
    case TAcaoTecla::AbrirCaixa:
        btnCaixaClick();
        break;
    case TAcaoTecla::Sangria:
        btnSangriaClick();
        break;
    case TAcaoTecla::Resumo:
        btnResumoClick();
        break;
    case TAcaoTecla::Suprimento:
        BtnSuprimentoClick();
        break;
    case TAcaoTecla::AbrirMesa:
        btnAbrirMesaClick();
        break;
    case TAcaoTecla::AtualizaMesas:
        btnAtualizaMesaClick();
        break;
    case TAcaoTecla::ImprimirItem:
        btnImprimeItemClick();
        break;
    case TAcaoTecla::ImprimirPedido:
        btnImprimirPedidosClick();
        break;
    case TAcaoTecla::ReimprimirNFCe:
        btnReimprimirClick();
        break;
    case TAcaoTecla::ReimprimirPedido:
        btnReimprimirPedidoClick();
        break;
    case TAcaoTecla::DevolucaoRapida:
        DevolucaoRapidaClick();
        break;
    }
    return true;
}

// Returns whether the opened screen was accepted. The flag starts as false, so a screen that
// reports nothing counts as not accepted.
bool TFrmTarnelo::AbrirTela(const QString& classe, const QString& titulo, const QVariantMap& propriedades)
{
    bool aceita = false;
    AbrirTelaRegistrada(classe, titulo, propriedades, this, &aceita);
    return aceita;
}

// One button serves both directions, chosen by CaixaAberto. Closing goes through the register
// summary with VwResumo false, while btnResumoClick opens the same screen with true just for
// viewing. The summary's own result is ignored: ConcluirFechamentoCaixa decides whether the
// register was closed.
void TFrmTarnelo::btnCaixaClick()
{
    if (!Ligado(btnCaixa)) return;
    if (FControle->CaixaAberto) {
        if (!FControle->PrepararFechamentoCaixa()) return;
        AbrirTela(QStringLiteral("TfrmResumoCaixa"), QStringLiteral("Resumo do Caixa"),
                  {{QStringLiteral("Tag"), 1}, {QStringLiteral("VwResumo"), false},
                   {QStringLiteral("FLote"), FDados.Lote}, {QStringLiteral("FUsuario"), FDados.idUsuario}});
        // Closed there: the sale screen closes (the register is free for the next operator).
        if (FControle->ConcluirFechamentoCaixa()) close();
        return;
    }
    FControle->PrepararAberturaCaixa();
    // Opened: the screen shows itself again over the register (switches, status, open sale, focus).
    if (AbrirTela(QStringLiteral("TfrmAbreCaixa"), QStringLiteral("Abertura do Caixa"))) FormShow();
}

void TFrmTarnelo::btnResumoClick()
{
    if (!Ligado(btnResumo)) return;
    AbrirTela(QStringLiteral("TfrmResumoCaixa"), QStringLiteral("Resumo do Caixa"),
              {{QStringLiteral("Tag"), 1}, {QStringLiteral("VwResumo"), true},
               {QStringLiteral("FLote"), FDados.Lote}, {QStringLiteral("FUsuario"), FDados.idUsuario}});
    FocarEntrada();
}

void TFrmTarnelo::btnSangriaClick()
{
    // The preparation runs only if the button is on, and it can still refuse. The flag and the
    // text have to agree: true goes with vTipo "1" here, and false with "2" in BtnSuprimentoClick.
    if (!Ligado(btnSangria) || !FControle->PrepararSuprimentoSangria(true)) return;
    AbrirTela(QStringLiteral("TFrmSuprimento_Sangria"), QStringLiteral("Sangria"),
              {{QStringLiteral("vTipo"), QStringLiteral("1")}});
    FocarEntrada();
}

void TFrmTarnelo::BtnSuprimentoClick()
{
    if (!Ligado(BtnSuprimento) || !FControle->PrepararSuprimentoSangria(false)) return;
    AbrirTela(QStringLiteral("TFrmSuprimento_Sangria"), QStringLiteral("Suprimento"),
              {{QStringLiteral("vTipo"), QStringLiteral("2")}});
    FocarEntrada();
}

void TFrmTarnelo::btnImportarClick()
{
    if (!Ligado(btnImportar)) return;
    // The menu keeps a reference to this object, so it has to outlive the menu; the inner block
    // destroys the menu first. Importou() is not consulted, because ImportacaoEncerrada is called
    // in every case.
    std::unique_ptr<TImportacaoVenda> importacao = FControle->CriarImportacao();
    {
        TfrmImportarTarnelo menu(*importacao, this);
        exibir(menu);
    }
    // Whatever happened, the sale shown is the one the screen holds now.
    FControle->ImportacaoEncerrada();
    FocarEntrada();
}

// ================================================================================================
// Entry

void TFrmTarnelo::EdtProdutoPKeyPress(QLineEdit* campo, int tecla)
{
    if (campo->isReadOnly()) return;
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return;
    const TCamposAba c = campos();
    if (campo != c.produto) return;
    // A search still waiting runs now, so that the lookup sees the list of what was typed.
    ConcluirBuscaPendente();
    for (QTableWidget* g : {DBGridBuscaP, DBGridBuscaR, DBGridBuscaD}) g->hide();
    lerCampos(c);
    TResultadoEntrada r;
    try {
        r = Entrada().EdtProdutoPKeyPressEnter(campo->text());
    } catch (const std::exception& e) {
        TDialogo::Erro(TDialogo::TituloAplicacao(), QString::fromUtf8(e.what()));
        // With ehCaixaRapido at "S" the failed text is removed so the next code can be entered
        // straight away; otherwise it stays to be corrected.
        if (FControle->ehCaixaRapido == QLatin1String("S")) campo->clear();
        return;
    }
    {
        // Without the blocker, writing the resolved text would run the change handler and schedule
        // a search for a product that has just been found.
        QSignalBlocker b(campo);
        campo->setText(r.textoProduto);
    }
    escreverCampos(c);
    switch (r.acao) {
    case TAcaoEntrada::Nada:
        break;
    case TAcaoEntrada::NaoEncontrado:
        TFormMensagem::MostrarMensagem(QStringLiteral("PRODUTO NÃO ENCONTRADO"));
        campo->clear();
        campo->setFocus();
        break;
    case TAcaoEntrada::ConcluirVenda:
        // Cleared before checkout opens, so the text that asked for it is not still in the fields
        // when the screen returns.
        limparEntrada(c);
        btnFinalizaClick();
        break;
    case TAcaoEntrada::Preencher:
        // Marks an item that is filled in but not rung up. Enter then leads through the note,
        // where there is one, and the quantity to the price field, and edtPrecoPKeyPress rings it
        // up because of this flag.
        FItemPendente = true;
        if (Aba() == TAbaVenda::Balcao)
            edtQtdP->setFocus();
        else
            c.obs->setFocus();
        break;
    case TAcaoEntrada::EscolherGrade:
        escolherGrade(c);
        break;
    case TAcaoEntrada::Inserir:
        insereItemTela(c);
        break;
    }
    if (r.limparProduto) {
        campo->clear();
        if (c.obs) c.obs->clear();
    }
}

// Recalculates with the typed quantity, writes the figures back and moves on to the price. The
// item is not rung up here.
void TFrmTarnelo::edtQtdPKeyPress(QLineEdit* campo, int)
{
    const TCamposAba c = campos();
    if (campo != c.qtd) return;
    lerCampos(c);
    Entrada().edtQtdPExit();
    escreverCampos(c);
    if (Aba() != TAbaVenda::Mesas || PanelRestaurante->isEnabled()) c.preco->setFocus();
}

void TFrmTarnelo::edtPrecoPKeyPress(QLineEdit* campo, int)
{
    const TCamposAba c = campos();
    if (campo != c.preco) return;
    lerCampos(c);
    Entrada().edtQtdPExit();
    escreverCampos(c);
    c.produto->setFocus();
    // Only an item waiting since the lookup or the grid choice is rung up. Enter on the price with
    // nothing pending just recalculates, and since insereItemTela clears the flag, a second Enter
    // does not add the item twice.
    if (FItemPendente) insereItemTela(c);
}

// Lets the operator choose one variant of a product. FGrade is -1 while the choice is open and
// goes back to 0 if it is abandoned. A positive id is a choice, which Itens().EscolherGrade
// applies to the entry.
void TFrmTarnelo::escolherGrade(const TCamposAba& c)
{
    TEntradaProduto& en = Entrada();
    if (!en.produto) return;
    en.FGrade = -1;
    int id = 0;
    {
        // The counter shows the price of the row under the cursor.
        TFrmGrade grade(
            FDados, en.produto->CODIGO,
            [this](const TFrmGrade::TLinha& l) {
                // An empty or unreadable quantity counts as 1. At a price of 10, an empty field
                // shows a total of 10 and a quantity of 3 shows 30.
                const Currency q = Currency::parse(edtQtdP->text().trimmed()).value_or(Currency::fromInt(1));
                edtPrecoP->setText(FormataMoedaTarnelo(l.PRECO));
                lblTotalP->setText(FormataMoedaTarnelo(l.PRECO * q));
            },
            this);
        id = grade.Executar();
    }
    // Closed without a choice: nothing is rung up.
    if (id <= 0) {
        en.FGrade = 0;
        limparEntrada(c);
        c.produto->setFocus();
        return;
    }
    lerCampos(c);
    // True means the item can be rung up right away. False leaves it pending, with the cursor on
    // the quantity, to be finished by Enter on the price.
    const bool inserir = Itens().EscolherGrade(en, id);
    escreverCampos(c);
    if (inserir) {
        insereItemTela(c);
        return;
    }
    FItemPendente = true;
    edtQtdP->setFocus();
}

// Hands the fields of the current entry to the item service and shows the outcome. The pending
// flag is dropped first, so it does not survive an early return or a failure. A sale number below
// 1 means there is no sale to receive the item.
void TFrmTarnelo::insereItemTela(const TCamposAba& c)
{
    FItemPendente = false;
    if (Venda().vendaAtual < 1) return;
    lerCampos(c);
    const TItemDigitado d{c.produto->text(), c.obs ? c.obs->text() : QString(), c.total->text(), c.qtd->text(),
                          c.preco->text()};
    TResultadoItem r;
    try {
        r = Itens().InsereItem(Entrada(), Venda().vendaAtual, d);
    } catch (const std::exception& e) {
        TDialogo::Erro(TDialogo::TituloAplicacao(), QString::fromUtf8(e.what()));
        limparEntrada(c);
        CarregarItens();
        c.produto->setFocus();
        return;
    }
    if (!r.mensagem.isEmpty()) TDialogo::Mensagem(r.mensagem);
    // A refusal that does not ask for clearing keeps what was typed, so the operator can correct
    // it. The items are reloaded either way, and the focus goes to the product field on every tab,
    // ready for the next item.
    if (r.ok || r.limparEntrada) limparEntrada(c);
    CarregarItens();
    FocarEntrada(true);
}

// ================================================================================================
// Conclusion (F7), hold (F12), guarded steps (F6, Del, F11, Ctrl+B, Ctrl+D, Ctrl+U)

void TFrmTarnelo::btnTefClick()
{
    if (FControle->SuperTefAtivo()) {
        AbrirTela(QStringLiteral("TfrmConsultaTransacoesSuperTEF"), QStringLiteral("Transações SuperTEF"));
        FocarEntrada();
        return;
    }
    if (FControle->btnTefClick()) FocarEntrada();
}

// Runs the checkout for the current sale. An empty answer from PrepararCheckout ends the step
// silently, a refusal only places the focus, and an approval opens the payment window. Whatever
// the window does, the controller is told the result and the items are read again.
void TFrmTarnelo::btnFinalizaClick()
{
    if (!Ligado(btnFinaliza)) return;
    const std::optional<TResultadoVenda> r = FControle->PrepararCheckout();
    if (!r) return;
    if (!r->ok) {
        // Matched by the exact message text, so rewording it in the controller would send the
        // focus to the general entry instead of the phone.
        if (r->mensagem == QLatin1String("Informe o Cliente!") && edtFone->isEnabled())
            edtFone->setFocus();
        else
            FocarEntrada();
        return;
    }
    // Kept in a local because the current sale may be another one after payment, while
    // CheckoutEncerrado has to receive the sale that was handed over.
    const int entregue = Venda().vendaAtual;
    bool finalizou = false;
    try {
        std::unique_ptr<TFechaVendaTela> tela = CriarFechaVenda(FDados, this);
        // The window's fields are filled before AbrirVenda, so that it opens the sale with its
        // number, register mode and fiscal state already in place.
        tela->vPessoa = FControle->NomeDaVenda(entregue);
        tela->Tag = FControle->UsaTabelaPreco() ? 2 : 1;
        tela->setWindowTitle(QStringLiteral("Forma de Pagamento"));
        tela->vCodigoVenda = entregue;
        tela->vTerminalCaixa = FDados.TerminalCaixa;
        tela->vNFCeEmitida = r->nfceEmitida;
        tela->AbrirVenda();
        const bool fundo = FDados.TerminalCaixa && form_esmaecer_fundo;
        if (fundo) form_esmaecer_fundo->show();
        tela->exec();
        if (fundo) form_esmaecer_fundo->hide();
        finalizou = tela->vFinalizou;
    } catch (const std::exception& e) {
        TDialogo::Erro(TDialogo::TituloAplicacao(), QString::fromUtf8(e.what()));
    }
    edtFone->clear();
    // Also reached after an exception, with finalizou still false. Only a completed sale clears
    // the entry, so text typed before an abandoned payment is kept.
    FControle->CheckoutEncerrado(entregue, finalizou);
    if (finalizou) limparEntrada(campos());
    CarregarItens();
    FocarEntrada();
}

void TFrmTarnelo::btnEsperaClick()
{
    // No value means nothing was done. True clears what was typed along with the reload, while
    // false reloads the items and leaves the entry alone.
    const std::optional<bool> emEspera = FControle->btnEsperaClick();
    if (!emEspera) return;
    if (*emEspera) limparEntrada(campos());
    CarregarItens();
    FocarEntrada();
}

void TFrmTarnelo::btnCancVendaClick()
{
    // Read before the cancellation, which may change the current sale; the refund offer below
    // needs the number of the cancelled one.
    const int venda = Venda().vendaAtual;
    switch (FControle->btnCancVendaClick()) {
    case TFimCancelamento::Nada:
        return;
    case TFimCancelamento::Recusado:
        FocarEntrada();
        return;
    case TFimCancelamento::Cancelado:
        break;
    }
    // The refund offer of the payment methods (PIX) follows the committed cancellation.
    try {
        TRegistroMeiosPagamento::OferecerDevolucao(FDados, venda, this);
    } catch (const std::exception& e) {
        TDialogo::Erro(TDialogo::TituloAplicacao(), QString::fromUtf8(e.what()));
    }
    const TCamposAba c = campos();
    limparEntrada(c);
    CarregarItens();
    FocarEntrada();
    c.produto->selectAll();
}

void TFrmTarnelo::btnDelItemClick()
{
    // Passing true keeps the delivery tab on the product field instead of sending the cursor to
    // the phone, so work on the items can go on.
    if (FControle->btnDelItemClick(ItemAtual())) FocarEntrada(true);
}

void TFrmTarnelo::btnRemoveProdutoClick()
{
    if (FControle->btnRemoveProdutoClick(GradeItens()->rowCount())) FocarEntrada();
}

void TFrmTarnelo::btnTransferirMesaClick()
{
    if (FControle->btnTransferirMesaClick()) FocarEntrada();
}

// Also the fallback for products without a usable photo. If no file is set, or it is missing or
// cannot be loaded, the picture is cleared and hidden rather than left showing the previous
// product.
void TFrmTarnelo::MostrarFundo()
{
    const QString arquivo = FControle->ArquivoFundo();
    QPixmap p;
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo) && p.load(arquivo)) {
        Image2->setPixmap(p.scaled(200, 200, Qt::KeepAspectRatio));
        Image2->show();
    } else {
        Image2->clear();
        Image2->hide();
    }
}

void TFrmTarnelo::Image2DblClick()
{
    const QString arquivo =
        ServicoJanelas::Atual().EscolherArquivo(this, {}, QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp)"));
    if (FControle->Image2DblClick(arquivo)) MostrarFundo();
}

void TFrmTarnelo::btnDescontoClick()
{
    if (FControle->btnDescontoClick(ItemAtual(), produtoAtual())) FocarEntrada();
}

void TFrmTarnelo::AlterarPrecoItem()
{
    if (FControle->AlterarPrecoItem(ItemAtual(), produtoAtual())) FocarEntrada();
}

// ================================================================================================
// Clock, idle time, small dialogs

void TFrmTarnelo::Timer1Timer()
{
    FControle->Timer1Timer();
}

void TFrmTarnelo::TimerOciosoTimer()
{
    if (!FControle->TimerOciosoTimer()) return;
    // The lock runs a dialog with its own event loop, in which this timer could fire again and
    // open a second lock on top. It is therefore stopped for that time and started anew
    // afterwards.
    TimerOcioso->stop();
    BloquearPorInatividade();
    TimerOcioso->start();
}

void TFrmTarnelo::BloquearPorInatividade()
{
    TDialogo::Mensagem(
        QStringLiteral("Tarnelo bloqueado por inatividade. Informe login e senha do operador para liberar"));
    // The earlier authorization is withdrawn before the login is shown, so it does not carry over
    // the lock.
    FDados.vAutorizar = false;
    TfrmLoginOperador dlg(FDados, FDados.idCaixa, this);
    exibir(dlg);
    // The time spent at the lock counts as idle, so the count is restarted here; otherwise the
    // next tick could lock the screen again.
    FControle->Ociosidade().Entrada();
    if (dlg.EncerrarPrograma) {
        // Set before close() so that closeEvent accepts without asking the operator to confirm.
        FFechando = true;
        close();
        QCoreApplication::exit(0);
    }
}

void TFrmTarnelo::btnVendedorClick()
{
    if (FControle->btnVendedorClick()) FocarEntrada();
}

void TFrmTarnelo::SelecionarClienteClick()
{
    QVariant codigo;
    AbrirTelaRegistrada(QStringLiteral("TfrmConsCliForNFe"), QStringLiteral("Consulta Cliente/Fornecedor NFe"),
                        QVariantMap{}, this, nullptr, &codigo);
    // The selection screen's accept flag is not requested, so the code alone decides: an unset
    // QVariant converts to 0 and leaves the sale's customer unchanged.
    if (codigo.toInt() > 0) {
        try {
            FControle->DefinirClienteDaVenda(codigo.toInt());
        } catch (const EFiscException& e) {
            TDialogo::Erro(QStringLiteral("Cliente"), e.Message());
        }
    }
    FocarEntrada();
}

// The supervisor check comes before all three paths: the full form if the terminal is set for it,
// the quick form by phone on the delivery tab, and the identification dialog elsewhere. Only the
// last one sets the sale's customer directly here.
void TFrmTarnelo::CadClientesClick()
{
    if (!TFrmSupervisor::AutorizarSeNecessario(FDados, this)) {
        FocarEntrada();
        return;
    }
    // A terminal set for the full registration opens the person form on a new row instead.
    if (FDados.Terminal(QStringLiteral("CADASTRO_CLIENTE_COMPLETO")).toString().trimmed() == QLatin1String("S")) {
        AbrirTela(QStringLiteral("TfrmCadPessoa"), QStringLiteral("Cadastro de Pessoas"));
        FocarEntrada();
        return;
    }
    // Delivery: the quick registration of the customer the phone finds (a new one when none).
    if (Aba() == TAbaVenda::Delivery) {
        const std::vector<mesas::TClienteFone> achados = mesas::TDelivery(FDados, Venda()).BuscarFone(edtFone->text());
        // The form opens for the first match, or with code 0 for a new customer. Only a newly
        // saved customer sends the phone through edtFoneExit again, and the modified flag has to
        // be set for that, since edtFoneExit ignores an unmodified field.
        if (CadastroRapido(achados.empty() ? 0 : achados.front().codigo) && achados.empty()) {
            edtFone->setModified(true);
            edtFoneExit();
        }
        MostrarClienteDelivery();
        return;
    }
    QVariant codigo;
    bool aceita = false;
    AbrirTelaRegistrada(QStringLiteral("TfrmIdentificaCliente"), QStringLiteral("Identificar Cliente"), QVariantMap{},
                        this, &aceita, &codigo);
    if (aceita && codigo.toInt() > 0) {
        try {
            FControle->DefinirClienteDaVenda(codigo.toInt());
        } catch (const EFiscException& e) {
            TDialogo::Erro(QStringLiteral("Cliente"), e.Message());
        }
    }
    FocarEntrada();
}

void TFrmTarnelo::btnBuscaPrecoClick()
{
    if (!Mostrado(btnBuscaPreco)) return;
    TFrmBuscaPreco dlg(FDados, Parametros().Empresa, Parametros().PREFIXO_BALANCA, this);
    exibir(dlg);
    FocarEntrada();
}

// ================================================================================================
// Tables, delivery, tickets and reprints

void TFrmTarnelo::montarMesas()
{
    pnMesas = new mesas::TPainelMesas(pnRestaurante);
    // The panel takes the first position and the stretch, so it gets the spare height. If the
    // layout is of another kind, the cast gives null and the panel is left unplaced.
    if (auto* l = qobject_cast<QVBoxLayout*>(pnRestaurante->layout())) l->insertWidget(0, pnMesas, 1);
    pnMesas->AoClicar = [this](int c) { MesaClick(c); };
    pnMesas->AoDuploClique = [this](int c) { MesaDblClick(c); };
    edtCliente = new QLabel(pnDelivery);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    lblEnderecoD = new QLabel(pnDelivery);
    lblEnderecoD->setObjectName(QStringLiteral("lblEnderecoD"));
    edtObservacoesD = new QLineEdit(pnDelivery);
    edtObservacoesD->setObjectName(QStringLiteral("edtObservacoesD"));
    // Uses the delivery code's own limit, so the field accepts no more characters than that
    // constant states.
    edtObservacoesD->setMaxLength(mesas::TDelivery::kTamanhoObservacoes);
    edtObservacoesD->setPlaceholderText(QString::fromUtf8("Observações do pedido"));
    edtFone->setPlaceholderText(QStringLiteral("Celular sem DDD"));
    if (auto* g = qobject_cast<QGridLayout*>(pnDelivery->layout())) {
        g->addWidget(edtCliente, 0, 1, 1, 2);
        g->addWidget(lblEnderecoD, 0, 3, 1, 2);
        g->addWidget(edtObservacoesD, 4, 0, 1, 5);
    }
    // editingFinished comes on Enter and also on loss of focus, so it can arrive more than once
    // for one edit; edtFoneExit filters the repeats by the modified flag.
    connect(edtFone, &QLineEdit::editingFinished, this, [this] { edtFoneExit(); });
    connect(edtObservacoesD, &QLineEdit::editingFinished, this, [this] {
        // The error is caught inside the slot, because Qt does not support exceptions passing
        // through signal delivery.
        try {
            mesas::TDelivery(FDados, Venda()).GravarObservacoes(Venda().vendaAtual, edtObservacoesD->text());
        } catch (const std::exception& e) {
            TDialogo::Erro(QStringLiteral("Delivery"), QString::fromUtf8(e.what()));
        }
    });
}

// Creates the object on first use and hands it the current Venda() on every call. Going through
// this method instead of keeping the reference is what keeps the tables working on the screen's
// present sale.
mesas::TMesas& TFrmTarnelo::Mesas()
{
    if (!FMesas) FMesas = std::make_unique<mesas::TMesas>(FDados, Venda());
    FMesas->DefinirVenda(Venda());
    return *FMesas;
}

// Redraws the tables on the page already shown and enables entry according to the chosen table.
// Other handlers test PanelRestaurante before moving the focus, so it has to be updated after any
// change of table.
void TFrmTarnelo::MostrarMesas()
{
    pnMesas->Mostrar(Mesas(), pnMesas->Pagina());
    PanelRestaurante->setEnabled(Mesas().EntradaHabilitada());
}

void TFrmTarnelo::MesaClick(int codigo)
{
    try {
        Mesas().Escolher(codigo);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Mesas"), QString::fromUtf8(e.what()));
    }
    // Done after an error as well, so the items and the table panel show the state that really
    // holds rather than the one the click asked for.
    CarregarItens();
    MostrarMesas();
    FocarEntrada();
}

void TFrmTarnelo::MesaDblClick(int codigo)
{
    try {
        const mesas::TAberturaMesa r = Mesas().Abrir(codigo);
        if (r != mesas::TAberturaMesa::Aberta) TDialogo::Mensagem(mesas::TMesas::Mensagem(r));
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Mesas"), QString::fromUtf8(e.what()));
    }
    CarregarItens();
    MostrarMesas();
    FocarEntrada();
}

void TFrmTarnelo::btnAbrirMesaClick()
{
    if (Aba() != TAbaVenda::Mesas) return;
    const std::optional<QString> numero =
        ServicoDialogo::Atual().PedirTexto(QStringLiteral("Mesa"), QStringLiteral("Número:"), QString(), QString(), QString());
    if (!numero) return;
    try {
        const mesas::TAberturaMesa r = Mesas().AbrirPorNumero(*numero);
        if (r != mesas::TAberturaMesa::Aberta) TDialogo::Mensagem(mesas::TMesas::Mensagem(r));
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Mesas"), QString::fromUtf8(e.what()));
    }
    CarregarItens();
    // No page is passed here, unlike in MostrarMesas, because a table opened by its number may lie
    // on a page other than the one shown.
    pnMesas->Mostrar(Mesas());
    PanelRestaurante->setEnabled(Mesas().EntradaHabilitada());
    FocarEntrada();
}

void TFrmTarnelo::btnAtualizaMesaClick()
{
    try {
        Mesas().Atualizar();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Mesas"), QString::fromUtf8(e.what()));
    }
    MostrarMesas();
    FocarEntrada();
}

void TFrmTarnelo::btnImprimeItemClick()
{
    const int venda = Venda().vendaAtual;
    if (venda < 1) return;
    try {
        mesas::TTicketsCozinha t(FDados, venda);
        if (!t.TemItens()) return;
        int item = ItemAtual();
        // With no line selected, the last item of the sale is taken. For items 4, 5 and 6 and no
        // selection, item 6 is printed.
        if (item < 1 && !Controle().Painel().itens.isEmpty()) item = Controle().Painel().itens.last().codigo;
        if (!TDialogo::Confirmar(QString::fromUtf8(" Confirmação "), QStringLiteral("Deseja Imprimir Item"))) return;
        t.ImprimirItem(item);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Imprimir Item"), QString::fromUtf8(e.what()));
    }
    FocarEntrada();
}

void TFrmTarnelo::btnImprimirPedidosClick()
{
    const int venda = Venda().vendaAtual;
    if (venda < 1) return;
    try {
        mesas::TTicketsCozinha t(FDados, venda);
        if (!t.TemItens()) return;
        if (!TDialogo::Confirmar(QString::fromUtf8(" Confirmação "), QStringLiteral("Deseja Imprimir Pedido?"))) return;
        // The delivery tab prints its own ticket; the other tabs use the table order ticket.
        if (Aba() == TAbaVenda::Delivery)
            t.ImprimirDelivery();
        else
            t.ImprimirPedidoMesa();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Imprimir Pedido"), QString::fromUtf8(e.what()));
    }
    FocarEntrada();
}

void TFrmTarnelo::btnReimprimirClick()
{
    mesas::TfrmReimprimir dlg(FDados, this);
    exibir(dlg);
    FocarEntrada();
}

void TFrmTarnelo::DevolucaoRapidaClick()
{
    AbrirTela(QStringLiteral("TfrmDevolucaoTarnelo"), QString::fromUtf8("Devolução Rápida"));
    FocarEntrada();
}

void TFrmTarnelo::btnReimprimirPedidoClick()
{
    mesas::TfrmReimprimirPedido dlg(FDados, this);
    exibir(dlg);
    FocarEntrada();
}

// Shows the customer, address and notes of the current sale. Fields that hold the focus are
// skipped, since this also runs when items change and would otherwise overwrite what is being
// typed. With no current sale the notes are blank.
void TFrmTarnelo::MostrarClienteDelivery()
{
    try {
        mesas::TDelivery d(FDados, Venda());
        const mesas::TExibicaoCliente e = d.Exibicao(Venda().vendaAtual);
        edtCliente->setText(e.cliente);
        lblEnderecoD->setText(e.endereco);
        if (e.limparFone && !edtFone->hasFocus()) edtFone->clear();
        if (!edtObservacoesD->hasFocus())
            edtObservacoesD->setText(Venda().vendaAtual > 0 ? d.Observacoes(Venda().vendaAtual) : QString());
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Delivery"), QString::fromUtf8(e.what()));
    }
}

void TFrmTarnelo::edtFoneExit()
{
    // Typing sets the modified flag and setText clears it, so text put in by code does not start a
    // lookup. It is reset before the lookup because a dialog opened below takes the focus, which
    // can emit editingFinished again for the same number.
    if (!edtFone->isModified()) return;
    edtFone->setModified(false);
    try {
        const mesas::TResultadoFone r = mesas::TDelivery(FDados, Venda()).SairFone(edtFone->text());
        switch (r.saida) {
        case mesas::TSaidaFone::Nada:
        case mesas::TSaidaFone::VendaAberta:
        case mesas::TSaidaFone::VendaNova:
            break;
        case mesas::TSaidaFone::PedidoDeOutroCaixa:
            TDialogo::Mensagem(QStringLiteral("O cliente tem um pedido aberto em outro caixa."));
            break;
        case mesas::TSaidaFone::ClienteNaoEncontrado:
            edtCliente->clear();
            lblEnderecoD->clear();
            // Once the new customer is saved, the phone is marked as modified and looked up again
            // so that the customer is found. The nested call does the reloading, hence the return.
            // If the registration is refused, the method falls through and refreshes the screen
            // once.
            if (CadastroRapido(0)) {
                edtFone->setModified(true);
                edtFoneExit();
                return;
            }
            break;
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Delivery"), QString::fromUtf8(e.what()));
    }
    CarregarItens();
    MostrarClienteDelivery();
}

// Opens the quick registration for the typed phone: code 0 for a new customer, otherwise an
// existing one. A phone that fails the check gives a message and false without opening the form.
// The form receives only the digits, and the result tells whether it was accepted.
bool TFrmTarnelo::CadastroRapido(int cliente)
{
    if (!mesas::TDelivery::TelefoneValido(edtFone->text())) {
        if (pnDelivery->isEnabled()) edtFone->setFocus();
        TDialogo::Mensagem(QString::fromUtf8("Número de Telefone Inválido!"));
        return false;
    }
    const QString digitos = mesas::TDelivery::Digitos(edtFone->text());
    const bool salvo = AbrirTela(QStringLiteral("TfrmCadPessoaRapido"), QStringLiteral("Cadastro de Cliente"),
                                 {{QStringLiteral("celular"), digitos}, {QStringLiteral("codigo"), cliente}});
    edtFone->setFocus();
    return salvo;
}

void TFrmTarnelo::btnReceberClick()
{
    if (!Mostrado(btnReceber)) return;
    // Receipts taken here carry the open shift; the flag is cleared whatever happens in the browser.
    FDados.vLancamentoCaixa = true;
    FDados.vidLote = FDados.Lote;
    try {
        AbrirTela(QStringLiteral("TfrmConsReceber"), QStringLiteral("Contas à Receber"));
    } catch (...) {
        // FDados outlives this call, so a flag left on would still be set for screens opened
        // later. The error is passed on after the flag is cleared, and on that path the focus is
        // not moved.
        FDados.vLancamentoCaixa = false;
        throw;
    }
    FDados.vLancamentoCaixa = false;
    FocarEntrada();
}
