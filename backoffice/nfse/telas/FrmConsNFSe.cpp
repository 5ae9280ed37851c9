/*
 * Shows the issued NFS-e in a grid and runs the actions on the selected one. TListaNFSe holds the
 * rows, the totals and the actions, while this window supplies the filter, the painting, the
 * buttons and keys, and the callbacks through which the list opens windows. Grid row i stands for
 * element i of FLista->Linhas(), so the grid must be rebuilt with montarGrade whenever the list
 * changes. Filtering refills the list and then the grid; an action goes through executar, which
 * passes the note's code and rebuilds the grid afterwards, keeping that note selected.
 */
#include "backoffice/nfse/telas/FrmConsNFSe.h"

#include "backoffice/nfse/DmNFSe.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/Supervisor.h"
#include "common/ui/VisualizadorHtml.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("NFS-e Emitidas");
// Has to match the position of "Situação" in the header labels and in montarGrade, since the
// delegate picks its pill drawing by this index.
constexpr int kColunaSituacao = 3;

// Rows on white and light grey, the selected one light blue in bold; the situation cell a pill.
class TPinturaNFSe : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the whole cell itself without calling the base class, so background, font and
    // alignment all have to be set here. Selection wins over the stripes: unselected row 0 is
    // white, row 1 grey, row 2 white again.
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const override
    {
        const bool selecionada = opcao.state & QStyle::State_Selected;
        const QColor fundo = selecionada ? QColor(219, 234, 254) : (i.row() % 2 == 0 ? Qt::white : QColor(244, 246, 249));
        // The painter is shared with the other cells of the view; without save and restore the
        // pen, font and antialiasing set here would carry over into them.
        p->save();
        p->fillRect(opcao.rect, fundo);
        if (i.column() == kColunaSituacao) {
            // The cell carries two values: the situation code under UserRole, which chooses the
            // colour, and the readable text under DisplayRole, which is drawn.
            const QString codigo = i.data(Qt::UserRole).toString();
            const QRectF r = QRectF(opcao.rect).adjusted(4, 3, -4, -3);
            QPainterPath caminho;
            caminho.addRoundedRect(r, 6, 6);
            p->setRenderHint(QPainter::Antialiasing);
            const QColor cor = TListaNFSe::CorSituacao(codigo);
            p->fillPath(caminho, cor);
            p->setPen(cor);
            p->drawPath(caminho);
            QFont f = opcao.font;
            f.setBold(true);
            f.setPixelSize(10);
            p->setFont(f);
            p->setPen(Qt::white);
            p->drawText(r, Qt::AlignCenter | Qt::TextSingleLine, i.data(Qt::DisplayRole).toString());
        } else {
            QFont f = opcao.font;
            f.setBold(selecionada);
            p->setFont(f);
            p->setPen(QColor(32, 42, 51));
            // Taking over the painting also means honouring the item's own alignment; an item
            // without one is drawn left and vertically centred.
            const QVariant a = i.data(Qt::TextAlignmentRole);
            const int alinhamento = a.isValid() ? a.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
            // The text is shortened to the cell width minus 8, the 4 pixels of margin on either
            // side, so a long customer name ends in an ellipsis instead of running into the next
            // column.
            p->drawText(opcao.rect.adjusted(4, 0, -4, 0), alinhamento,
                        opcao.fontMetrics.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                     opcao.rect.width() - 8));
        }
        p->restore();
    }
};

// Creates a button and appends it to the row, so the order of the calls is the order on screen.
QPushButton* botao(QWidget* pai, QHBoxLayout* l, const char* nome, const QString& texto, const QString& dica = {})
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    // Clicking must not take the focus from the grid: the arrow keys go on walking the list after
    // an action.
    b->setFocusPolicy(Qt::NoFocus);
    if (!dica.isEmpty()) b->setToolTip(dica);
    l->addWidget(b);
    return b;
}

} // namespace

// Makes the screen available under its class name. Dados is tested at each opening, and null is
// returned when there is no database object.
void TfrmConsNFSe::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmConsNFSe"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmConsNFSe(*Dados, DmNFSe(), parent) : nullptr;
    });
}

// Builds the window and gives the list its callbacks, but loads no rows; those come with FormShow
// when the window is shown.
TfrmConsNFSe::TfrmConsNFSe(TDados& dados, TDmNFSe& dm, QWidget* parent)
    : QWidget(parent), FDados(dados), FLista(std::make_unique<TListaNFSe>(dados, dm))
{
    setObjectName(QStringLiteral("frmConsNFSe"));
    setWindowTitle(kTitulo);
    // The window is still hidden, so Qt holds back the resize event until it is shown; by then
    // gridNFSe, which resizeEvent uses, exists.
    resize(1200, 640);
    auto* raiz = new QVBoxLayout(this);

    pnlFiltros = new QWidget(this);
    pnlFiltros->setObjectName(QStringLiteral("pnlFiltros"));
    auto* lf = new QHBoxLayout(pnlFiltros);
    lf->addWidget(new QLabel(QStringLiteral("Período (emissão)"), pnlFiltros));
    maskIni = new QLineEdit(pnlFiltros);
    maskIni->setObjectName(QStringLiteral("maskIni"));
    maskFim = new QLineEdit(pnlFiltros);
    maskFim->setObjectName(QStringLiteral("maskFim"));
    for (QLineEdit* m : {maskIni, maskFim}) {
        // The mask forces digits and slashes but not a real date: "31/02" of any year can be
        // typed, so btnFiltrarClick still checks the result.
        m->setInputMask(QStringLiteral("99/99/9999"));
        m->setMaximumWidth(100);
    }
    lf->addWidget(maskIni);
    lf->addWidget(new QLabel(QStringLiteral("a"), pnlFiltros));
    lf->addWidget(maskFim);
    lf->addSpacing(16);
    lf->addWidget(new QLabel(QStringLiteral("Situação"), pnlFiltros));
    cbSituacao = new QComboBox(pnlFiltros);
    cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
    cbSituacao->addItems(TListaNFSe::Situacoes());
    lf->addWidget(cbSituacao);
    btnFiltrar = botao(pnlFiltros, lf, "btnFiltrar", QStringLiteral("Filtrar"));
    lf->addStretch();
    raiz->addWidget(pnlFiltros);

    gridNFSe = new QTableWidget(this);
    gridNFSe->setObjectName(QStringLiteral("gridNFSe"));
    gridNFSe->setColumnCount(10);
    gridNFSe->setHorizontalHeaderLabels({QStringLiteral("OS"), QStringLiteral("RPS"), QStringLiteral("Nº NFS-e"),
                                         QStringLiteral("Situação"), QStringLiteral("Emissão"), QStringLiteral("Cliente"),
                                         QStringLiteral("LC 116"), QStringLiteral("Valor"), QStringLiteral("ISS"),
                                         QStringLiteral("Motivo / Erro")});
    gridNFSe->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridNFSe->setSelectionMode(QAbstractItemView::SingleSelection);
    gridNFSe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridNFSe->verticalHeader()->hide();
    gridNFSe->setItemDelegate(new TPinturaNFSe(gridNFSe));
    gridNFSe->setContextMenuPolicy(Qt::CustomContextMenu);
    // Starting widths only, for a client width of 0; FormResize replaces them with widths for the
    // real grid.
    const QVector<int> larguras = TListaNFSe::LargurasColunas(0);
    for (int c = 0; c < larguras.size(); ++c) gridNFSe->setColumnWidth(c, larguras.at(c));
    raiz->addWidget(gridNFSe, 1);

    pnlRodape = new QWidget(this);
    pnlRodape->setObjectName(QStringLiteral("pnlRodape"));
    auto* lr = new QHBoxLayout(pnlRodape);
    lblResumo = new QLabel(pnlRodape);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    lr->addWidget(lblResumo);
    lr->addStretch();
    lblRotuloTotal = new QLabel(QStringLiteral("AUTORIZADAS"), pnlRodape);
    lblTotal = new QLabel(pnlRodape);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblRotuloCanc = new QLabel(QStringLiteral("CANCELADAS"), pnlRodape);
    lblTotalCanc = new QLabel(pnlRodape);
    lblTotalCanc->setObjectName(QStringLiteral("lblTotalCanc"));
    for (QLabel* l : {lblTotal, lblTotalCanc}) l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lr->addWidget(lblRotuloTotal);
    lr->addWidget(lblTotal);
    lr->addSpacing(16);
    lr->addWidget(lblRotuloCanc);
    lr->addWidget(lblTotalCanc);
    raiz->addWidget(pnlRodape);

    pnlAcoes = new QWidget(this);
    pnlAcoes->setObjectName(QStringLiteral("pnlAcoes"));
    auto* la = new QHBoxLayout(pnlAcoes);
    cxCancelar = botao(pnlAcoes, la, "cxCancelar", QStringLiteral("F4 · Cancelar NFS-e"));
    cxAtualizar = botao(pnlAcoes, la, "cxAtualizar", QStringLiteral("F5 · Atualizar"));
    cxConsultar = botao(pnlAcoes, la, "cxConsultar", QStringLiteral("F6 · Consultar"),
                        QStringLiteral("Consultar a NFS-e na prefeitura e atualizar a situação (F6)"));
    cxLink = botao(pnlAcoes, la, "cxLink", QStringLiteral("F7 · Abrir link"));
    cxXml = botao(pnlAcoes, la, "cxXml", QStringLiteral("F8 · Ver XML"));
    cxPdf = botao(pnlAcoes, la, "cxPdf", QStringLiteral("F9 · DANFSE"),
                  QStringLiteral("Gerar o DANFSE em PDF da NFS-e selecionada (F9)"));
    cxWhatsNfse = botao(pnlAcoes, la, "cxWhatsNfse", QStringLiteral("F10 · WhatsApp"),
                        QStringLiteral("F10 - Enviar a DANFSE ao tomador por WhatsApp"));
    cxExcluir = botao(pnlAcoes, la, "cxExcluir", QStringLiteral("Excluir registro"));
    la->addStretch();
    cxFechar = botao(pnlAcoes, la, "cxFechar", QStringLiteral("ESC · Fechar"));
    raiz->addWidget(pnlAcoes);

    connect(btnFiltrar, &QPushButton::clicked, this, &TfrmConsNFSe::btnFiltrarClick);
    connect(cxAtualizar, &QPushButton::clicked, this, &TfrmConsNFSe::cxAtualizarClick);
    connect(cxConsultar, &QPushButton::clicked, this, &TfrmConsNFSe::cxConsultarClick);
    connect(cxCancelar, &QPushButton::clicked, this, &TfrmConsNFSe::cxCancelarClick);
    connect(cxLink, &QPushButton::clicked, this, &TfrmConsNFSe::cxLinkClick);
    connect(cxXml, &QPushButton::clicked, this, &TfrmConsNFSe::cxXmlClick);
    connect(cxPdf, &QPushButton::clicked, this, &TfrmConsNFSe::cxPdfClick);
    connect(cxWhatsNfse, &QPushButton::clicked, this, &TfrmConsNFSe::cxWhatsNfseClick);
    connect(cxExcluir, &QPushButton::clicked, this, &TfrmConsNFSe::cxExcluirClick);
    connect(cxFechar, &QPushButton::clicked, this, &TfrmConsNFSe::cxFecharClick);
    // The menu is created by the first FormShow, hence the null test. For a scroll area the point
    // arrives in viewport coordinates, so it is mapped from the viewport and not from the grid,
    // whose header would shift it.
    connect(gridNFSe, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (popGrid) popGrid->popup(gridNFSe->viewport()->mapToGlobal(p));
    });

    // The windows of the actions: the supervisor, the viewer with its 80 mm action, the clipboard.
    FLista->AutorizarSupervisor = [this] { return TFrmSupervisor::AutorizarSeNecessario(FDados, this); };
    FLista->ExibirPagina = [this](const QString& arquivo, const QString& titulo, std::function<void()> termica,
                                  const QString& fone, const QString& cliente) {
        // termica is the list's 80 mm action, handed on to the viewer so that it can be run from
        // there.
        TfrmVisualizadorHtml::Exibir(FDados, arquivo, titulo, std::move(termica), fone, cliente);
    };
    FLista->CopiarTexto = [](const QString& t) {
        if (QClipboard* c = QGuiApplication::clipboard()) c->setText(t);
    };
}

// FLista is a unique_ptr, and destroying it needs the complete TListaNFSe type, which is available
// here.
TfrmConsNFSe::~TfrmConsNFSe() = default;

// Turns the current grid row into the note's CODIGO. Without a current row, or with one beyond the
// list, it returns 0, which executar takes as "no note selected".
int TfrmConsNFSe::CodigoSelecionado() const
{
    const int r = gridNFSe->currentRow();
    if (r < 0 || r >= FLista->Linhas().size()) return 0;
    return FLista->Linhas().at(r).codigo;
}

// Spontaneous shows come from the window system, such as restoring a minimised window, and leave
// the list alone. A show caused by the program runs FormShow and so resets the filters.
void TfrmConsNFSe::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

// Can run more than once in the life of the window: it sets the rights, puts the filters back to
// their defaults and lists again.
void TfrmConsNFSe::FormShow()
{
    // Comes before anything else so that the rights are set up before the user can start an
    // action; with no current menu name, the screen's own menu item is used.
    FDados.Habilitacoes(FDados.aMenu.isEmpty() ? QStringLiteral("MnNFSeEmitidas") : FDados.aMenu,
                        QStringLiteral("frmConsNFSe"));
    // The default period is the current month up to today: opened on the 17th, it runs from the
    // 1st to the 17th.
    const QDate hoje = TAmbiente::Atual().Agora().date();
    maskIni->setText(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    maskFim->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    cbSituacao->setCurrentIndex(0);
    // Created once. Without this test, each further show would add another menu to the grid.
    if (!popGrid) {
        popGrid = new QMenu(gridNFSe);
        popGrid->setObjectName(QStringLiteral("popGrid"));
        QAction* a = popGrid->addAction(QStringLiteral("DANFSE 80mm (térmica)"));
        a->setObjectName(QStringLiteral("miDanfse80"));
        connect(a, &QAction::triggered, this, &TfrmConsNFSe::Danfse80Click);
    }
    btnFiltrarClick();
    // The arrows walk the list and the keys act on its row from the start.
    gridNFSe->setFocus();
}

// Checks both dates, fills the list and rebuilds the grid. On a wrong date or a database error it
// stops after the message and does not touch the grid.
void TfrmConsNFSe::btnFiltrarClick()
{
    TFiltroNFSe f;
    // A date that does not exist, or a mask left blank, gives an invalid QDate, which the loop
    // below reports.
    f.inicio = QDate::fromString(maskIni->text(), QStringLiteral("dd/MM/yyyy"));
    f.fim = QDate::fromString(maskFim->text(), QStringLiteral("dd/MM/yyyy"));
    f.situacao = cbSituacao->currentIndex();
    // The start is tested before the end, so with two wrong dates only the first is reported and
    // its field gets the focus.
    for (const auto& [data, campo] : {std::pair{f.inicio, maskIni}, std::pair{f.fim, maskFim}})
        if (!data.isValid()) {
            TDialogo::Avisar(kTitulo, QStringLiteral("'%1' não é uma data válida.").arg(campo->text()));
            campo->setFocus();
            return;
        }
    try {
        FLista->Atualizar(f);
    } catch (const EFiscException& e) {
        TDialogo::Erro(kTitulo, e.Message());
        return;
    }
    // 0 means there is no particular note to keep selected.
    montarGrade(0);
}

// Rebuilds all rows from the list, then selects the note manterCodigo if it is still listed. It
// reads only what the list already holds and does not query the database.
void TfrmConsNFSe::montarGrade(int manterCodigo)
{
    const QVector<TLinhaNFSe>& linhas = FLista->Linhas();
    // Painting is held back while the cells are replaced, so the half-filled grid does not show;
    // it must be enabled again below or the grid would stay frozen.
    gridNFSe->setUpdatesEnabled(false);
    gridNFSe->clearContents();
    gridNFSe->setRowCount(int(linhas.size()));
    const auto centro = int(Qt::AlignCenter);
    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaNFSe& l = linhas.at(i);
        const auto item = [&](int coluna, const QString& t, int alinhamento) {
            auto* it = new QTableWidgetItem(t);
            it->setTextAlignment(alinhamento);
            gridNFSe->setItem(i, coluna, it);
            return it;
        };
        // A note without a service order has no positive number and gets an empty cell instead of
        // 0.
        item(0, l.fkOs > 0 ? QString::number(l.fkOs) : QString(), centro);
        item(1, QString::number(l.numeroRps), centro);
        item(2, l.numeroNfse, centro);
        // The code goes into UserRole because the delegate needs it for the colour; the cell's
        // text alone would not give it.
        item(3, TListaNFSe::TextoSituacao(l.situacao), centro)->setData(Qt::UserRole, l.situacao);
        item(4, l.dataEmissao.date().toString(QStringLiteral("dd/MM/yyyy")), int(Qt::AlignLeft | Qt::AlignVCenter));
        item(5, l.cliente, int(Qt::AlignLeft | Qt::AlignVCenter));
        item(6, l.codServico, centro);
        item(7, QStringLiteral("R$ ") + MoedaBr(l.valorServicos), centro);
        item(8, QStringLiteral("R$ ") + MoedaBr(l.valorIss), centro);
        item(9, l.motivo, int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    gridNFSe->setUpdatesEnabled(true);
    const int i = manterCodigo > 0 ? FLista->Indice(manterCodigo) : -1;
    // When the note is gone, for example after a deletion, the selection stays near where it was:
    // no current row (-1) becomes row 0, and with 4 rows left the result is capped at row 3. An
    // empty list selects nothing.
    if (!linhas.isEmpty()) gridNFSe->selectRow(i >= 0 ? i : std::min<int>(gridNFSe->currentRow() < 0 ? 0 : gridNFSe->currentRow(), int(linhas.size()) - 1));
    mostrarTotais();
    FormResize();
}

// Takes the sums from the list instead of adding up the grid. Each total and its label appear only
// when the amount is above zero, so a period without cancelled notes shows no "CANCELADAS".
void TfrmConsNFSe::mostrarTotais()
{
    lblResumo->setText(FLista->Resumo());
    const bool aut = FLista->TotalAutorizadas() > Currency();
    const bool canc = FLista->TotalCanceladas() > Currency();
    lblTotal->setText(QStringLiteral("R$ ") + MoedaBr(FLista->TotalAutorizadas()));
    lblTotalCanc->setText(QStringLiteral("R$ ") + MoedaBr(FLista->TotalCanceladas()));
    lblRotuloTotal->setVisible(aut);
    lblTotal->setVisible(aut);
    lblRotuloCanc->setVisible(canc);
    lblTotalCanc->setVisible(canc);
}

// Spreads the columns over the present grid width. montarGrade calls it as well as resizeEvent, so
// the widths are also right after the rows change.
void TfrmConsNFSe::FormResize()
{
    if (gridNFSe->columnCount() != 10) return;
    const QVector<int> larguras = TListaNFSe::LargurasColunas(gridNFSe->width());
    for (int c = 0; c < larguras.size(); ++c) gridNFSe->setColumnWidth(c, larguras.at(c));
}

void TfrmConsNFSe::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FormResize();
}

// Common path of the actions on a note. acao is a member function of TListaNFSe that takes the
// CODIGO; the code is read once at the start, so the action keeps its note even if the rows change
// meanwhile. b is null for an action without a button.
void TfrmConsNFSe::executar(QPushButton* b, void (TListaNFSe::*acao)(int))
{
    const int codigo = CodigoSelecionado();
    if (codigo <= 0) return;
    // The keys call the click handlers directly, past the button's own state. The disabled button
    // thus also blocks a second key press while the first action is still running, for instance
    // behind a question.
    if (b && !b->isEnabled()) return;
    if (b) b->setEnabled(false);
    try {
        (FLista.get()->*acao)(codigo);
    } catch (const EFiscException& e) {
        // The exception ends here, so the button is enabled again and the grid rebuilt after a
        // failure just as after a success.
        TDialogo::Erro(kTitulo, e.Message());
    }
    if (b) b->setEnabled(true);
    // An action may have changed or removed the row, so the grid is built again and the same note
    // selected if it still exists.
    montarGrade(codigo);
}

// This handler and the ones after it pair a button with its list action, and serve the click and
// the shortcut key alike.
void TfrmConsNFSe::cxConsultarClick()
{
    executar(cxConsultar, &TListaNFSe::Consultar);
}
void TfrmConsNFSe::cxCancelarClick()
{
    executar(cxCancelar, &TListaNFSe::Cancelar);
}
void TfrmConsNFSe::cxLinkClick()
{
    executar(cxLink, &TListaNFSe::AbrirLink);
}
void TfrmConsNFSe::cxXmlClick()
{
    executar(cxXml, &TListaNFSe::VerXml);
}
void TfrmConsNFSe::cxPdfClick()
{
    executar(cxPdf, &TListaNFSe::Danfse);
}
void TfrmConsNFSe::cxWhatsNfseClick()
{
    executar(cxWhatsNfse, &TListaNFSe::WhatsApp);
}
void TfrmConsNFSe::cxExcluirClick()
{
    executar(cxExcluir, &TListaNFSe::Excluir);
}
void TfrmConsNFSe::Danfse80Click()
{
    // Started from the context menu, so there is no button to disable.
    executar(nullptr, &TListaNFSe::Danfse80);
}
void TfrmConsNFSe::cxFecharClick()
{
    close();
}

// Handles the shortcuts only without modifiers, so that Alt+F4 still closes the program and does
// not start a cancellation. Keys not listed go on to QWidget.
void TfrmConsNFSe::keyPressEvent(QKeyEvent* e)
{
    if (e->modifiers() == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_F4: cxCancelarClick(); return;
        case Qt::Key_F5: cxAtualizarClick(); return;
        case Qt::Key_F6: cxConsultarClick(); return;
        case Qt::Key_F7: cxLinkClick(); return;
        case Qt::Key_F8: cxXmlClick(); return;
        case Qt::Key_F9: cxPdfClick(); return;
        case Qt::Key_F10: cxWhatsNfseClick(); return;
        case Qt::Key_Escape: cxFecharClick(); return;
        default: break;
        }
    }
    QWidget::keyPressEvent(e);
}
