/*
 * Lets the user tick which cards the start screen shows and saves the whole catalogue at once.
 * Showing the dialog builds one check box per card from the stored settings and the menu rights;
 * each toggle refreshes the counter, and saving writes the ticks, then has the panel apply them.
 * Boxes, rights and catalogue entries are matched by position alone, so all three must keep the
 * same order.
 */
#include "backoffice/notificacoes/telas/FrmConfigVisual.h"

#include "backoffice/painel/Cards.h"
#include "backoffice/painel/telas/PainelInicio.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Climbs the parent chain first, to bind to the window the dialog was opened from; only without
// such an ancestor does it search the top-level widgets. Null when there is no main window.
QMainWindow* janelaPrincipal(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* m = qobject_cast<QMainWindow*>(p)) return m;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(t)) return m;
    return nullptr;
}

} // namespace

void TfrmConfigVisual::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmConfigVisual"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Tested inside the factory, not at registration, so Registrar can be called before the
        // data module exists; while Dados is null the factory returns null.
        return Dados ? new TfrmConfigVisual(*Dados, janelaPrincipal(parent), parent) : nullptr;
    });
}

TfrmConfigVisual::TfrmConfigVisual(TDados& dados, QMainWindow* principal, QWidget* parent)
    : QDialog(parent), FDados(dados), FPrincipal(principal)
{
    setObjectName(QStringLiteral("frmConfigVisual"));
    setWindowTitle(QStringLiteral("Configurações Visuais"));
    setFixedSize(760, 430);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    pnlTopo = new QWidget(this);
    pnlTopo->setObjectName(QStringLiteral("pnlTopo"));
    pnlTopo->setFixedHeight(44);
    pnlTopo->setStyleSheet(QStringLiteral("background: white; color: #202020;"));
    auto* lt = new QHBoxLayout(pnlTopo);
    lblTitulo = new QLabel(QStringLiteral("Configurações Visuais"), pnlTopo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lblTitulo->font();
    f.setPixelSize(16);
    f.setBold(true);
    lblTitulo->setFont(f);
    lblContador = new QLabel(pnlTopo);
    lblContador->setObjectName(QStringLiteral("lblContador"));
    lblContador->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblContador->setStyleSheet(QStringLiteral("color: grey;"));
    lt->addWidget(lblTitulo);
    lt->addStretch();
    lt->addWidget(lblContador);
    v->addWidget(pnlTopo);

    pgcVisual = new QTabWidget(this);
    pgcVisual->setObjectName(QStringLiteral("pgcVisual"));
    tsCards = new QWidget(pgcVisual);
    tsCards->setObjectName(QStringLiteral("tsCards"));
    auto* lc = new QVBoxLayout(tsCards);
    lblAjuda = new QLabel(QStringLiteral("Desmarque os cards que esta loja não usa. Eles somem da tela inicial e os que "
                                         "ficarem se reorganizam sozinhos, sempre centralizados. Card sem permissão de "
                                         "acesso aparece desabilitado aqui: quem manda primeiro é a permissão do menu."),
                          tsCards);
    lblAjuda->setObjectName(QStringLiteral("lblAjuda"));
    lblAjuda->setWordWrap(true);
    sbCards = new QScrollArea(tsCards);
    sbCards->setObjectName(QStringLiteral("sbCards"));
    sbCards->setFrameShape(QFrame::NoFrame);
    lc->addWidget(lblAjuda);
    lc->addWidget(sbCards, 1);
    pgcVisual->addTab(tsCards, QStringLiteral("Cards do Painel"));
    v->addWidget(pgcVisual, 1);

    pnlAcoes = new QWidget(this);
    pnlAcoes->setObjectName(QStringLiteral("pnlAcoes"));
    pnlAcoes->setFixedHeight(55);
    auto* la = new QHBoxLayout(pnlAcoes);
    la->addStretch();
    btnGravar = new QPushButton(QStringLiteral("F2 · Gravar"), pnlAcoes);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnSair = new QPushButton(QStringLiteral("ESC · Sair"), pnlAcoes);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnGravar, btnSair}) {
        // Push buttons in a QDialog are auto-default, so without this Enter on a check box could
        // trigger Gravar.
        b->setAutoDefault(false);
        la->addWidget(b);
    }
    v->addWidget(pnlAcoes);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmConfigVisual::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmConfigVisual::btnSairClick);
}

void TfrmConfigVisual::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; rebuilding then would discard unsaved ticks.
    if (!e->spontaneous()) FormShow();
}

void TfrmConfigVisual::FormShow()
{
    MontarCaixas();
}

// Starts over from the stored settings on each call. FCaixas and FPermitidos are refilled
// together, one entry per card in catalogue order, which the counter and the save depend on.
void TfrmConfigVisual::MontarCaixas()
{
    const auto& catalogo = painel::TConfigCards::Catalogo();
    const painel::TConfigCards config(FDados);
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("areaCards"));
    FCaixas.clear();
    FPermitidos.clear();
    // Two columns filled downwards, the odd card going to the first: 7 cards give 4 rows, so index
    // 4 opens the second column at x 352, y 10.
    const int linhas = int(catalogo.size() + 1) / 2;
    for (int i = 0; i < int(catalogo.size()); ++i) {
        const painel::TCard& c = catalogo.at(size_t(i));
        auto* caixa = new QCheckBox(c.titulo, area);
        caixa->setObjectName(QStringLiteral("chk") + c.id);
        caixa->setGeometry(12 + (i / linhas) * 340, 10 + (i % linhas) * 30, 316, 22);
        // A setting that cannot be read leaves the box ticked and is logged; the other cards still
        // load.
        bool habilitado = true;
        try {
            habilitado = config.Habilitado(c.id);
        } catch (const std::exception& e) {
            TLog::Aviso(QStringLiteral("Principal"), QStringLiteral("config dos cards indisponivel"),
                        QString::fromUtf8(e.what()));
        }
        caixa->setChecked(habilitado);
        bool permitido = true;
        // The direito property, when the action carries it, overrides the enabled state. A card
        // whose action is not found, or a dialog without a main window, counts as permitted.
        if (FPrincipal)
            if (QAction* a = FPrincipal->findChild<QAction*>(c.itemMenu)) {
                const QVariant direito = a->property("direito");
                permitido = direito.isValid() ? direito.toBool() : a->isEnabled();
            }
        if (permitido) {
            caixa->setToolTip(QStringLiteral("Card ") + c.titulo + QStringLiteral(" na tela inicial"));
        } else {
            caixa->setEnabled(false);
            caixa->setText(c.titulo + QStringLiteral("   (sem permissão)"));
            caixa->setToolTip(QStringLiteral("Este usuário não tem permissão para o menu correspondente, então o card não "
                                             "aparece de qualquer forma."));
        }
        // Connected after setChecked, so filling the boxes does not fire the counter; the call at
        // the end does it once.
        connect(caixa, &QCheckBox::toggled, this, &TfrmConfigVisual::AtualizarContador);
        FCaixas << caixa;
        FPermitidos << permitido;
    }
    // The scroll area does not resize its content, so the size is set here. setWidget then deletes
    // the previous area and the old boxes with it.
    area->resize(700, 10 + linhas * 30);
    sbCards->setWidget(area);
    AtualizarContador();
}

// Counts a box only when ticked and permitted, while the total covers the whole catalogue: with 10
// cards, 6 ticked and one of those barred, it shows 5 of 10.
void TfrmConfigVisual::AtualizarContador()
{
    int visiveis = 0;
    for (int i = 0; i < FCaixas.size(); ++i)
        if (FCaixas.at(i)->isChecked() && FPermitidos.at(i)) ++visiveis;
    const int total = int(FCaixas.size());
    lblContador->setText(visiveis == 1 ? QStringLiteral("%1 de %2 card visível").arg(visiveis).arg(total)
                                       : QStringLiteral("%1 de %2 cards visíveis").arg(visiveis).arg(total));
}

void TfrmConfigVisual::btnGravarClick()
{
    const bool algum = std::any_of(FCaixas.cbegin(), FCaixas.cend(), [](const QCheckBox* c) { return c->isChecked(); });
    // Asked only when no box is ticked; refusing returns before anything is written.
    if (!algum && !TDialogo::Confirmar(QStringLiteral("Cards do Painel"),
                                       QStringLiteral("Nenhum card vai aparecer na tela inicial. Confirma?")))
        return;
    const auto& catalogo = painel::TConfigCards::Catalogo();
    std::vector<std::pair<QString, bool>> estados;
    int visiveis = 0;
    for (int i = 0; i < FCaixas.size(); ++i) {
        estados.emplace_back(catalogo.at(size_t(i)).id, FCaixas.at(i)->isChecked());
        if (FCaixas.at(i)->isChecked() && FPermitidos.at(i)) ++visiveis;
    }
    try {
        painel::TConfigCards(FDados).DefinirTodos(estados);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Principal"), QStringLiteral("gravar config dos cards"), QString::fromUtf8(e.what()));
        TDialogo::Erro(QStringLiteral("Configurações Visuais"),
                       QStringLiteral("Não foi possível gravar: ") + QString::fromUtf8(e.what()));
        // The dialog stays open with its ticks, so the user can try again.
        return;
    }
    TLog::Info(QStringLiteral("Principal"), QStringLiteral("cards do painel"),
               QStringLiteral("%1 de %2 visiveis").arg(visiveis).arg(catalogo.size()));
    // Reached only after the save succeeded; without a main window or a panel there is nothing to
    // refresh and the dialog just closes.
    if (FPrincipal)
        if (auto* p = painel::TPainelInicio::Do(FPrincipal)) p->AplicarConfigCards();
    accept();
}

// F2 takes the same path as the button, question and error handling included.
void TfrmConfigVisual::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        btnGravarClick();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
