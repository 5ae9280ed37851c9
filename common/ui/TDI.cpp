/*
 * Docks whole forms as pages of a tab control and keeps one record for each docked form, linking
 * it to its tab. Opening goes through NovaAba, a new record and Acoplar; closing a form's tab only
 * asks the form to close, and the form's destroyed signal then leads to FormDestruido, which drops
 * the record and the tab. The fixed tab has no record, cannot be closed by the user and goes away
 * when it is the last one left. Whenever no tab remains, RegraFormPadrao reopens the default form,
 * if one is set.
 */
#include "common/ui/TDI.h"

#include <QAction>
#include <QCoreApplication>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const char* const kPropTag = "Tag";
}

// ---------------------------------------------------------------------------
TPageControlEx::TPageControlEx(QWidget* parent) : QTabWidget(parent) {}

// ---------------------------------------------------------------------------
TTabBarFechar::TTabBarFechar(QWidget* parent) : QTabBar(parent) {}

// A middle or right press first selects the tab under the pointer, because both the middle release
// and the context menu's "Fechar janela" act on the current tab.
void TTabBarFechar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton || e->button() == Qt::RightButton) {
        const int idx = tabAt(e->position().toPoint());
        if (idx >= 0 && idx != currentIndex()) setCurrentIndex(idx);
        e->accept();
        return;
    }
    QTabBar::mousePressEvent(e);
}

void TTabBarFechar::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton) {
        if (currentIndex() >= 0) emit FecharAtivaPedido();
        e->accept();
        return;
    }
    QTabBar::mouseReleaseEvent(e);
}

// ---------------------------------------------------------------------------
TTabCloseButton::TTabCloseButton(QWidget* parent) : TPageControlEx(parent)
{
    FBarra = new TTabBarFechar(this);
    setTabBar(FBarra);
    setTabsClosable(true);
    setMovable(true);
    // The tab is made current before the signal because TTDI ignores the page it receives and
    // closes the current one.
    connect(FBarra, &QTabBar::tabCloseRequested, this, [this](int idx) {
        if (idx < 0 || idx >= count() || EhFixa(idx)) return;
        if (idx != currentIndex()) setCurrentIndex(idx);
        emit OnCloseClick(currentWidget());
    });
    // Fixed tabs are not filtered on this path; TTDI::FecharAba refuses them.
    connect(FBarra, &TTabBarFechar::FecharAtivaPedido, this, [this] {
        if (currentIndex() >= 0) emit OnCloseClick(currentWidget());
    });
}

// A page without the property, or a null page, counts as tag 0.
int TTabCloseButton::Tag(const QWidget* pagina)
{
    return pagina ? pagina->property(kPropTag).toInt() : 0;
}

void TTabCloseButton::SetTag(QWidget* pagina, int tag)
{
    if (pagina) pagina->setProperty(kPropTag, tag);
}

bool TTabCloseButton::EhFixa(int index) const
{
    return index >= 0 && index < count() && Tag(widget(index)) == TagAbaFixa;
}

// The style decides on which side the close button sits, so a lookup on a hard-coded side could
// miss it on some platforms.
static QTabBar::ButtonPosition LadoFechar(const QTabBar* barra)
{
    return static_cast<QTabBar::ButtonPosition>(
        barra->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, barra));
}

bool TTabCloseButton::TemBotaoFechar(int index) const
{
    if (index < 0 || index >= count()) return false;
    QWidget* b = tabBar()->tabButton(index, LadoFechar(tabBar()));
    return b != nullptr;
}

// setTabsClosable gives every new tab a close button, so this takes it off the fixed ones again.
// Qt does not delete the button that setTabButton replaces, hence the deleteLater().
void TTabCloseButton::UpdateCloseButtons()
{
    const auto lado = LadoFechar(tabBar());
    for (int i = 0; i < count(); ++i) {
        if (!EhFixa(i)) continue;
        if (QWidget* b = tabBar()->tabButton(i, lado)) {
            tabBar()->setTabButton(i, lado, nullptr);
            b->deleteLater();
        }
    }
}

// ---------------------------------------------------------------------------
TTDI::TTDI(QWidget* AOwner, TClasseForm aFormPadrao) : QWidget(AOwner)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    FPageControl = new TTabCloseButton(this);
    QFont f(QStringLiteral("Segoe UI"), 10);
    FPageControl->setFont(f);
    FPageControl->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(FPageControl);
    if (AOwner) {
        if (AOwner->layout())
            AOwner->layout()->addWidget(this);
        else {
            auto* l = new QVBoxLayout(AOwner);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(this);
        }
    }
    // Starts hidden and takes no room in the owner's layout until AtualizarVisibilidade sees a
    // first tab.
    FPageControl->hide();
    hide();

    connect(FPageControl, &TTabCloseButton::OnCloseClick, this, [this](QWidget*) { Fechar(false); });
    connect(FPageControl, &QTabWidget::currentChanged, this, [this](int) { emit PaginaMudou(); });

    // Comes last because it may open a form at once, which needs the page control and its
    // connections in place.
    if (aFormPadrao.valida()) SetFormPadrao(aFormPadrao);
}

TTDI::~TTDI()
{
    // Forms still docked are destroyed along with their tabs after this body. The flag and the
    // disconnect keep FormDestruido from working on a half-destroyed object, and each form gets
    // back the close attribute it came with.
    FDestruindo = true;
    for (auto& r : FAbas) {
        if (r->FForm) {
            disconnect(r->FForm, nullptr, this, nullptr);
            r->FForm->setAttribute(Qt::WA_DeleteOnClose, r->FDeleteOnCloseOriginal);
        }
    }
    FAbas.clear();
}

TAbaAdotada* TTDI::RegistroDoForm(const QObject* form) const
{
    for (const auto& r : FAbas)
        if (r->FForm == form) return r.get();
    return nullptr;
}

TAbaAdotada* TTDI::RegistroDaAba(const QWidget* tab) const
{
    for (const auto& r : FAbas)
        if (r->FTab == tab) return r.get();
    return nullptr;
}

// An index out of range, such as the -1 of a failed indexOf, is ignored.
void TTDI::AtivarAba(int indice)
{
    if (indice >= 0 && indice < FPageControl->count() && FPageControl->currentIndex() != indice)
        FPageControl->setCurrentIndex(indice);
}

void TTDI::AtualizarVisibilidade()
{
    const bool tem = FPageControl->count() > 0;
    FPageControl->setVisible(tem);
    setVisible(tem);
}

// Returns an empty page that is already current; addTab hands its ownership to the page control.
// The caller fills it, and its layout is there for Acoplar and AbaFixa to use.
QWidget* TTDI::NovaAba(const QString& caption)
{
    auto* tab = new QWidget;
    if (parentWidget()) tab->setFont(parentWidget()->font());
    tab->setContextMenuPolicy(Qt::NoContextMenu);
    auto* lay = new QVBoxLayout(tab);
    lay->setContentsMargins(0, 0, 0, 0);
    const int idx = FPageControl->addTab(tab, caption);
    AtualizarVisibilidade();
    AtivarAba(idx);
    FPageControl->UpdateCloseButtons();
    return tab;
}

void TTDI::Acoplar(QWidget* form, QWidget* tab)
{
    form->setParent(tab); // drops the window type: the form becomes a child of the tab
    tab->layout()->addWidget(form);
    const int idx = FPageControl->indexOf(tab);
    // Replaces the "Carregando..." caption given by NovaAba; the title is copied once here.
    FPageControl->setTabText(idx, form->windowTitle());
    form->show();
    // The control the form focused when shown (its search box, say) keeps the focus; otherwise
    // its first control takes it.
    if (QWidget* f = form->focusWidget(); f && form->isAncestorOf(f))
        f->setFocus(Qt::OtherFocusReason);
    else if (QWidget* w = form->nextInFocusChain(); w && form->isAncestorOf(w))
        w->setFocus(Qt::OtherFocusReason);
    else
        form->setFocus(Qt::OtherFocusReason);
}

// Docks a form that already exists. One that is docked already is only brought to the front, and
// then the new AVarGlobal is ignored; otherwise that callback runs once the form is destroyed, so
// that the owner can clear its pointer.
QWidget* TTDI::MostrarInstancia(QWidget* AForm, std::function<void()> AVarGlobal)
{
    if (!AForm) return nullptr;
    if (TAbaAdotada* r = RegistroDoForm(AForm)) {
        AtivarAba(FPageControl->indexOf(r->FTab));
        return r->FTab;
    }
    QWidget* tab = NovaAba(tr("Carregando..."));
    auto rec = std::make_unique<TAbaAdotada>();
    rec->FTDI = this;
    rec->FForm = AForm;
    rec->FTab = tab;
    rec->FVarGlobal = std::move(AVarGlobal);
    rec->FDeleteOnCloseOriginal = AForm->testAttribute(Qt::WA_DeleteOnClose);
    // Record and connection are in place before Acoplar shows the form, so code run by its show
    // handling already finds it registered.
    FAbas.push_back(std::move(rec));
    connect(AForm, &QObject::destroyed, this, &TTDI::FormDestruido);
    // A docked form is freed when it closes, whatever its own close handling decides.
    AForm->setAttribute(Qt::WA_DeleteOnClose, true);
    Acoplar(AForm, tab);
    return tab;
}

// There is at most one fixed tab: a second call returns the existing one and ignores both
// arguments. The content's former parent is remembered so that FormDestruido can put it back
// there.
QWidget* TTDI::AbaFixa(const QString& ACaption, QWidget* AConteudo)
{
    if (FTabFixa) return FTabFixa;
    QWidget* tab = NovaAba(ACaption);
    TTabCloseButton::SetTag(tab, TTabCloseButton::TagAbaFixa);
    FTabFixa = tab;
    if (AConteudo) {
        FConteudoFixo = AConteudo;
        FPaiConteudoFixo = AConteudo->parentWidget();
        if (FPaiConteudoFixo && FPaiConteudoFixo->layout()) FPaiConteudoFixo->layout()->removeWidget(AConteudo);
        AConteudo->setParent(tab);
        tab->layout()->addWidget(AConteudo);
        AConteudo->show();
    }
    // Needed a second time: when NovaAba made this call the page had no tag yet, so its close
    // button was still there.
    FPageControl->UpdateCloseButtons();
    return tab;
}

// Without Multi, an open form of exactly this class is reused, subclasses not counting, and a new
// one is made only when there is none. With Multi a new one is made each time.
void TTDI::MostrarFormulario(const TClasseForm& Classe, bool Multi)
{
    if (!Classe.valida()) return;
    if (!Multi) {
        const int n = FPageControl->count();
        const int ativa = FPageControl->currentIndex();
        auto daClasse = [&](int i) {
            QWidget* f = Formulario(i);
            return f && f->metaObject() == Classe.meta;
        };
        // Starting at the active tab makes repeated calls cycle through forms of the class. With
        // such forms on tabs 1 and 3 of 4 and tab 1 active, the search tries 1 (skipped as
        // active), 2 and 3 and stops at 3; the next call tries 3, 0 and 1 and returns to 1.
        int inicio = (ativa >= 0 && daClasse(ativa)) ? ativa : 0;
        int achada = -1;
        for (int k = 0; k < n; ++k) {
            const int i = (inicio + k) % n;
            if (daClasse(i) && i != ativa) {
                achada = i;
                break;
            }
        }
        // The active tab is the last resort, when it holds the only form of the class.
        if (achada < 0 && ativa >= 0 && daClasse(ativa)) achada = ativa;
        if (achada >= 0) {
            AtivarAba(achada);
            return;
        }
    }
    QWidget* tab = NovaAba(tr("Carregando..."));
    QWidget* form = Classe.criar(tab);
    // Forms made here are tracked like docked ones so that closing them removes their tab.
    auto rec = std::make_unique<TAbaAdotada>();
    rec->FTDI = this;
    rec->FForm = form;
    rec->FTab = tab;
    rec->FDeleteOnCloseOriginal = form->testAttribute(Qt::WA_DeleteOnClose);
    FAbas.push_back(std::move(rec));
    connect(form, &QObject::destroyed, this, &TTDI::FormDestruido);
    form->setAttribute(Qt::WA_DeleteOnClose, true);
    Acoplar(form, tab);
}

// Ignores a bad index and the fixed tab. A tab with a form stays until the form is really
// destroyed, so a form that refuses to close keeps its tab.
void TTDI::FecharAba(int indice)
{
    if (indice < 0 || indice >= FPageControl->count() || FPageControl->EhFixa(indice)) return;
    QWidget* tab = FPageControl->widget(indice);
    if (TAbaAdotada* r = RegistroDaAba(tab); r && r->FForm) {
        // The destroy notification removes the tab once the form has gone.
        r->FForm->close();
        return;
    }
    // Only a page without a docked form gets here, so no destroy notification will come and the
    // cleanup is done on the spot.
    FPageControl->removeTab(indice);
    tab->deleteLater();
    FPageControl->UpdateCloseButtons();
    AtualizarVisibilidade();
    RegraFormPadrao();
}

void TTDI::Fechar(bool Todas)
{
    if (FPageControl->currentIndex() < 0) return;
    if (!Todas) {
        FecharAba(FPageControl->currentIndex());
        return;
    }
    // Runs from the last tab down, so removing one does not shift the indexes still to be visited.
    for (int i = FPageControl->count() - 1; i >= 0; --i) FecharAba(i);
}

// Runs while the form is being destroyed: its address serves only to find the record, and none of
// its methods may be called.
void TTDI::FormDestruido(QObject* form)
{
    if (FDestruindo) return;
    auto it = std::find_if(FAbas.begin(), FAbas.end(),
                           [form](const auto& r) { return static_cast<QObject*>(r->FForm) == form; });
    if (it == FAbas.end()) return;
    // The record leaves the list before the callback runs, so a callback that opens or looks up
    // forms no longer finds the dying one.
    std::unique_ptr<TAbaAdotada> rec = std::move(*it);
    FAbas.erase(it);
    if (rec->FVarGlobal) rec->FVarGlobal();
    if (QWidget* tab = rec->FTab) {
        const int idx = FPageControl->indexOf(tab);
        if (idx >= 0) FPageControl->removeTab(idx);
        tab->deleteLater(); // the form is still leaving it; free the tab afterwards
    }
    if (FPageControl->count() > 0 && FPageControl->currentIndex() < 0)
        FPageControl->setCurrentIndex(FPageControl->count() - 1);
    emit PaginaMudou();
    FPageControl->UpdateCloseButtons();
    AtualizarVisibilidade();
    update();

    // When only the fixed tab is left, the tabbed view is dismantled: the content returns to its
    // former parent and layout before the tab is freed, as it would otherwise be deleted along
    // with it.
    if (FTabFixa && FPageControl->count() == 1 && FPageControl->widget(0) == FTabFixa) {
        QWidget* fixa = FTabFixa;
        if (FConteudoFixo) {
            fixa->layout()->removeWidget(FConteudoFixo);
            FConteudoFixo->setParent(FPaiConteudoFixo);
            if (FPaiConteudoFixo && FPaiConteudoFixo->layout()) FPaiConteudoFixo->layout()->addWidget(FConteudoFixo);
            FConteudoFixo->show();
        }
        FConteudoFixo = nullptr;
        FPaiConteudoFixo = nullptr;
        FPageControl->removeTab(0);
        FTabFixa = nullptr;
        fixa->deleteLater();
        AtualizarVisibilidade();
        // Announced after the tab is gone and the control hidden. If a handler opens a tab here,
        // RegraFormPadrao below finds it and does nothing.
        if (FOnSemAbas) FOnSemAbas();
        emit SemAbas();
    }
    RegraFormPadrao();
}

// The count check also ends the recursion, as the form opened here adds a tab.
void TTDI::RegraFormPadrao()
{
    if (FDestruindo || !FFormPadrao.valida() || FPageControl->count() > 0) return;
    MostrarFormulario(FFormPadrao, false);
}

// Null for the fixed tab as well, since it has no record.
QWidget* TTDI::Formulario(int Pagina) const
{
    if (Pagina < 0 || Pagina >= FPageControl->count()) return nullptr;
    QWidget* tab = FPageControl->widget(Pagina);
    if (TAbaAdotada* r = RegistroDaAba(tab)) return r->FForm;
    return nullptr;
}

// Skips pages without a form and forms of exactly the class NaoExibir; with null there, every
// docked form is passed on.
void TTDI::VisualizarAbas(IVisualizador& Visualizador, const QMetaObject* NaoExibir)
{
    for (int i = 0; i < FPageControl->count(); ++i) {
        QWidget* f = Formulario(i);
        if (f && f->metaObject() != NaoExibir) Visualizador.Visualizar(f);
    }
}

void TTDI::SetFormPadrao(const TClasseForm& classe)
{
    FFormPadrao = classe;
    RegraFormPadrao();
}

// The menu itself is not popped up: it owns the actions, and ActionsContextMenu makes the tab bar
// show those added to it. Being on the bar also lets Ctrl+F4 work in the window.
void TTDI::SetMostrarMenuPopup(bool mostrar)
{
    QTabBar* barra = FPageControl->tabBar();
    if (mostrar) {
        if (!FPopup) {
            FPopup = new QMenu(this);
            FPopup->setObjectName(QStringLiteral("pop"));
            QAction* umaAcao = FPopup->addAction(tr("Fechar janela"));
            umaAcao->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
            umaAcao->setShortcutContext(Qt::WindowShortcut);
            connect(umaAcao, &QAction::triggered, this, [this] { Fechar(false); });
            QAction* todas = FPopup->addAction(tr("Fechar todas as janelas"));
            connect(todas, &QAction::triggered, this, [this] { Fechar(true); });
        }
        barra->setContextMenuPolicy(Qt::ActionsContextMenu);
        for (QAction* a : FPopup->actions())
            if (!barra->actions().contains(a)) barra->addAction(a);
    } else {
        barra->setContextMenuPolicy(Qt::NoContextMenu);
        if (FPopup) {
            for (QAction* a : FPopup->actions()) barra->removeAction(a);
            FPopup->deleteLater();
            FPopup = nullptr;
        }
    }
}

// Closes the tab later, from the event loop, so code running inside a form can ask for its own tab
// to be closed. Qt takes ownership of the event, and the index is looked up only when the event is
// handled.
void TTDI::PostarFecharAba(int indice)
{
    QCoreApplication::postEvent(this, new TEventoFecharAba(indice));
}

void TTDI::customEvent(QEvent* e)
{
    if (e->type() == EventoFecharAba) {
        FecharAba(static_cast<TEventoFecharAba*>(e)->Indice);
        return;
    }
    QWidget::customEvent(e);
}
