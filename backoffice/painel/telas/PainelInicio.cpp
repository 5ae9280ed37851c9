/*
 * Adds the shortcut buttons and the indicator cards to an existing main window and keeps them in
 * step with its menu. Buttons and cards refer to menu items by object name: a click looks the
 * action up and triggers it, and its right decides what is enabled or shown. The cards may be
 * built at installation or put off until something first needs them; the flag FCardsPendentes
 * records which. Visibility is settled first, then the visible cards are placed, and
 * carrega_painel fills in the values. Labels are reached by object name too, so the tables, the
 * building code and the loading code must agree on the names.
 */
#include "backoffice/painel/telas/PainelInicio.h"

#include "backoffice/painel/Cards.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace painel {

namespace {

const QString kModulo = QStringLiteral("Principal");

struct TBotao
{
    const char* nome;
    const char* caption;
    const char* item; // the item it runs and whose right it copies (empty: not changed)
};
// The order here is the order on the bar. The first text becomes the button's object name, by
// which AplicarDireitosAtalhos finds it again, so a renamed entry needs no other change except for
// btnOrdemServico, which is treated apart by name.
const TBotao kBotoes[] = {
    {"btnOrdemServico", "O.S.", "MnServicos"},
    {"SpeedButton3", "Pessoas", "MnContatos"},
    {"SpeedButton10", "Produtos", "MnProdutos"},
    {"SpeedButton9", "Compras", "MnCompra"},
    {"SpeedButton8", "Vendas", "MnListadeVendas"},
    {"SpeedButton12", "Orçamento", "MnOrcamento"},
    {"SpeedButton6", "Caixa", "MnLivroCaixa"},
    {"SpeedButton11", "Tarnelo", "MnTarnelo"},
    {"SpeedButton4", "NFCe", "MnNFCe"},
    {"SpeedButton5", "NFe", "MnNFe"},
    {"btnNFSe", "NFSe", "MnNFSeEmitidas"},
    {"SpeedButton7", "Á Receber", "MnContasReceber"},
    {"SpeedButton2", "Á Pagar", "MnContasPagar"},
    {"SpeedButton1", "Sair", ""},
};

// The captioned values of each card, in order: label name and caption.
struct TLinha
{
    const char* nome;
    const char* caption;
};
// The panel name must match the one in the catalogue letter for letter. A catalogue card without
// an entry here is still built, but with its title alone.
struct TConteudo
{
    const char* painel;
    std::vector<TLinha> linhas;
};
// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<TConteudo>& Conteudos()
{
    static const std::vector<TConteudo> c = {
        {"pnl_os",
         {{"lblOSAbertas", "Abertas"},
          {"lblOSConcluidas", "Concluídas"},
          {"lblOSFaturado", "Faturado"},
          {"lblOSAberto", "Em aberto"}}},
        {"pnl_vendas",
         {{"lblVendasFiscal", "Fiscais"},
          {"lblVendasNFiscal", "Não Fiscais"},
          {"lblVendasDesc", "Descontos"},
          {"lblVendasCanc", "Canceladas"}}},
        {"pnl_ticket",
         {{"lblTicketMes", "No mês"},
          {"lblTicketAnt", "Mês anterior"},
          {"lblTicketAtend", "Atendimentos"},
          {"lblTicketVendido", "Total vendido"}}},
        {"pnl_contatos", {{"lblttpessoa", "Ativos"}, {"Label48", "Inativos"}}},
        {"pnl_produtos", {{"lblttproduto", "Ativos"}, {"Label49", "Inativos"}}},
        {"pnl_tarnelo", {{"lbl_usuario", "Usuário"}}},
        {"pnl_orcamento", {{"Label10", "Abertos"}, {"Label13", "Fechados"}, {"Label14", "Vencidos"}}},
        {"pnl_contas_pagar", {{"Label30", "Hoje"}, {"Label34", "No Mês"}, {"Label53", "Vencidos"}}},
        {"pnl_contas_receber", {{"Label27", "Rec. Hoje"}, {"Label31", "No Mês"}, {"Label54", "Vencidos"}}},
        {"pnl_nfse",
         {{"lblNfseEmitidas", "Emitidas"},
          {"lblNfseValor", "Valor"},
          {"lblNfseIss", "ISS"},
          {"lblNfsePend", "Pend./Erro"}}},
        {"pnl_nfe",
         {{"lblNfeEmitidas", "Emitidas"},
          {"lblNfeValor", "Valor"},
          {"lblNfeCont", "Conting."},
          {"lblNfePend", "Pend./Erro"}}},
        {"pnl_nfce",
         {{"lblNfceEmitidas", "Emitidas"},
          {"lblNfceValor", "Valor"},
          {"lblNfceCont", "Conting."},
          {"lblNfcePend", "Pend./Erro"}}},
    };
    return c;
}

// A click on a card runs its item.
class TCartao : public QFrame
{
public:
    // The action is handed in as a callback, so the card knows nothing of the window or the menu
    // and needs no signal of its own.
    TCartao(const QString& item, std::function<void(const QString&)> abrir, QWidget* pai)
        : QFrame(pai), m_item(item), m_abrir(std::move(abrir))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Clicks on the captions and values arrive here too, because a plain QLabel leaves mouse
    // events to its parent.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && m_abrir) m_abrir(m_item);
        QFrame::mouseReleaseEvent(e);
    }

private:
    QString m_item;
    std::function<void(const QString&)> m_abrir;
};

// Null is accepted, so a lookup can be passed straight in. The empty style sheet matters: it takes
// the red away when a counter falls back to zero. The property keeps the same state readable
// without parsing the style.
void Contador(QLabel* l, const TContador& c)
{
    if (!l) return;
    l->setText(c.texto);
    l->setToolTip(c.dica);
    l->setStyleSheet(c.vermelho ? QStringLiteral("color: red;") : QString());
    l->setProperty("vermelho", c.vermelho);
}

} // namespace

// The window is the parent and therefore owns this object. The object name and the direct
// parentage are what Do searches for, so both must stay for the panel to be found again.
TPainelInicio::TPainelInicio(QMainWindow* janela, TDados& dados) : QObject(janela), FJanela(janela), FDados(dados)
{
    setObjectName(QStringLiteral("PainelInicio"));
}

// Calling it again for the same window returns the existing panel and ignores the new arguments,
// so buttons and cards are not doubled. Without a window it returns null.
TPainelInicio* TPainelInicio::Instalar(QMainWindow* janela, TDados& dados, TCards cards)
{
    if (!janela) return nullptr;
    if (TPainelInicio* p = Do(janela)) return p;
    auto* p = new TPainelInicio(janela, dados);
    p->MontarBotoes();
    if (cards == TCards::JaNaInstalacao) {
        p->MontarCards();
    } else {
        // The label goes into the point-of-sale card when the cards are built; until then it is not
        // shown, as inside that hidden card.
        p->FCardsPendentes = true;
        if (QLabel* internet = janela->findChild<QLabel*>(QStringLiteral("Label22"))) internet->hide();
    }
    // Also runs when the cards are still pending: it then finds none, but the area gets its size
    // and the logo its place.
    p->OrganizarCards();
    return p;
}

void TPainelInicio::MontarCardsPendentes()
{
    if (!FCardsPendentes || !FJanela) return;
    // Cleared before the building starts, so a lookup through Card or Valor in the meantime cannot
    // begin a second round.
    FCardsPendentes = false;
    MontarCards();
    OrganizarCards();
}

TPainelInicio* TPainelInicio::Do(QMainWindow* janela)
{
    return janela ? janela->findChild<TPainelInicio*>(QStringLiteral("PainelInicio"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// A missing item and a denied one both give false; a caller that must tell them apart passes
// `existe`.
bool TPainelInicio::ItemHabilitado(const QString& item, bool* existe) const
{
    QAction* a = FJanela ? FJanela->findChild<QAction*>(item) : nullptr;
    if (existe) *existe = a != nullptr;
    if (!a) return false;
    // The user's right on the item (a hidden action reads as disabled, so the right is read first).
    const QVariant direito = a->property("direito");
    return direito.isValid() ? direito.toBool() : a->isEnabled();
}

// The right is read again at the moment of the click. A card can be visible although its item does
// not exist, and clicking it then does nothing.
void TPainelInicio::AbrirItem(const QString& item)
{
    if (!FJanela) return;
    if (QAction* a = FJanela->findChild<QAction*>(item)) {
        if (ItemHabilitado(item)) a->trigger();
    }
}

void TPainelInicio::MontarBotoes()
{
    QWidget* barra = FJanela->findChild<QWidget*>(QStringLiteral("Panel1"));
    if (!barra) return;
    auto* h = qobject_cast<QHBoxLayout*>(barra->layout());
    if (!h) {
        h = new QHBoxLayout(barra);
        h->setContentsMargins(6, 4, 6, 4);
    }
    int posicao = 0;
    for (const TBotao& b : kBotoes) {
        auto* botao = new QToolButton(barra);
        botao->setObjectName(QString::fromLatin1(b.nome));
        botao->setText(QString::fromUtf8(b.caption));
        botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        botao->setMinimumSize(72, 70);
        botao->setAutoRaise(true);
        const QString item = QString::fromLatin1(b.item);
        if (item.isEmpty()) {
            // The entry without an item closes the window itself and passes through no menu
            // action.
            connect(botao, &QToolButton::clicked, FJanela.data(), &QWidget::close);
        } else {
            // The name is captured by value, since the loop variable is gone by the time of the
            // click.
            connect(botao, &QToolButton::clicked, this, [this, item] { AbrirItem(item); });
        }
        if (QLatin1String(b.nome) == QLatin1String("btnOrdemServico")) {
            botao->setToolTip(QString::fromUtf8("Ordem de Serviço - clique na seta para as demais opções"));
            auto* menu = new QMenu(botao);
            menu->setObjectName(QStringLiteral("PopupMenu_OS"));
            // The entries of the window's "OS" menu. Made later (a menu filled as it opens), they
            // are taken when this popup first opens: that menu is asked for them then (its
            // aboutToShow), not while the window is being made.
            const auto copiar = [janela = FJanela, menu](bool pedir) {
                // A popup that already has entries is left alone, so opening it repeatedly does
                // not add them twice.
                if (!janela || !menu->isEmpty()) return;
                QAction* os = janela->findChild<QAction*>(QStringLiteral("MnOS"));
                if (!os || !os->menu()) return;
                if (pedir && os->menu()->isEmpty()) emit os->menu()->aboutToShow();
                // The window's own action objects are added, not copies, so text, enabled state
                // and behaviour follow the original menu. Separators and submenus are left out.
                for (QAction* a : os->menu()->actions())
                    if (!a->isSeparator() && !a->menu()) menu->addAction(a);
            };
            copiar(false);
            connect(menu, &QMenu::aboutToShow, menu, [copiar] { copiar(true); });
            botao->setMenu(menu);
            botao->setPopupMode(QToolButton::MenuButtonPopup);
        }
        // The notification bell stays at the right end of the bar.
        h->insertWidget(posicao++, botao);
    }
    // When the bar holds nothing but these buttons, the stretch takes the spare width and keeps
    // them together on the left.
    if (h->count() == posicao) h->addStretch();
}

// Creates a new set of cards on each run, so it must run only once per window; Instalar and the
// pending flag see to that. The cards are left hidden and unplaced: visibility comes from the
// rights and settings, the position from OrganizarCards.
void TPainelInicio::MontarCards()
{
    QWidget* area = FJanela->findChild<QWidget*>(QStringLiteral("PanelFilho"));
    if (!area) return;
    // A layout would move the cards again after setGeometry. Deleting it does not delete the
    // widgets it managed; they remain children of the area.
    if (QLayout* l = area->layout()) delete l; // the cards have fixed places
    QLabel* internet = FJanela->findChild<QLabel*>(QStringLiteral("Label22"));
    const auto& catalogo = TConfigCards::Catalogo();
    for (const TCard& c : catalogo) {
        auto* cartao = new TCartao(
            c.itemMenu, [this](const QString& i) { AbrirItem(i); }, area);
        cartao->setObjectName(c.painel);
        cartao->setFrameShape(QFrame::StyledPanel);
        cartao->setAutoFillBackground(true);
        cartao->setFixedSize(290, 120);
        auto* g = new QGridLayout(cartao);
        g->setContentsMargins(10, 6, 10, 6);
        auto* titulo = new QLabel(c.titulo, cartao);
        titulo->setObjectName(c.painel + QStringLiteral("_titulo"));
        QFont f = titulo->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        titulo->setFont(f);
        g->addWidget(titulo, 0, 0, 1, 4);
        for (const TConteudo& conteudo : Conteudos()) {
            if (c.painel != QLatin1String(conteudo.painel)) continue;
            int i = 0;
            for (const TLinha& l : conteudo.linhas) {
                // Row 0 holds the title and two values share a row, each with its caption to the
                // left. The fourth value (i = 3) goes to row 2, with the caption in column 2 and
                // the number in column 3.
                const int linha = 1 + i / 2, coluna = (i % 2) * 2;
                g->addWidget(new QLabel(QString::fromUtf8(l.caption), cartao), linha, coluna);
                auto* valor = new QLabel(cartao);
                valor->setObjectName(QString::fromLatin1(l.nome));
                QFont fv = valor->font();
                fv.setBold(true);
                valor->setFont(fv);
                valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                g->addWidget(valor, linha, coluna + 1);
                ++i;
            }
        }
        if (c.painel == QLatin1String("pnl_tarnelo") && internet) {
            g->addWidget(new QLabel(QStringLiteral("Internet"), cartao), 2, 0);
            // Changing the parent hides a widget, hence the show() below. The label still appears
            // only together with its card. Row 2 is free because this card has a single value, in
            // row 1.
            internet->setParent(cartao);
            g->addWidget(internet, 2, 1);
            internet->show();
        }
        // The certificate line sits in row 3, below the two rows of values. It stays empty until
        // carrega_painel writes it.
        if (c.painel == QLatin1String("pnl_nfe") || c.painel == QLatin1String("pnl_nfce")) {
            auto* cert = new QLabel(cartao);
            cert->setObjectName(c.painel == QLatin1String("pnl_nfe") ? QStringLiteral("Label2")
                                                                     : QStringLiteral("Label45"));
            g->addWidget(cert, 3, 0, 1, 4);
        }
        // The amounts get their zero first, because the next loop puts "0000" into the value
        // labels that are still empty. A new amount label has to be added to this list, or it
        // starts out looking like a counter.
        for (const char* nome :
             {"Label30", "Label34", "Label53", "Label27", "Label31", "Label54", "lblOSFaturado", "lblOSAberto",
              "lblVendasFiscal", "lblVendasNFiscal", "lblVendasDesc", "lblTicketMes", "lblTicketAnt",
              "lblTicketVendido", "lblNfseValor", "lblNfseIss", "lblNfeValor", "lblNfceValor"})
            if (QLabel* v = cartao->findChild<QLabel*>(QString::fromLatin1(nome))) v->setText(QStringLiteral("0,00"));
        for (QLabel* v : cartao->findChildren<QLabel*>())
            if (v->objectName().startsWith(QLatin1String("lbl")) && v->text().isEmpty() &&
                v->objectName() != QLatin1String("lbl_usuario"))
                v->setText(QStringLiteral("0000"));
        // These names begin with "Label", which the case-sensitive test for "lbl" above does not
        // match, so they are listed one by one.
        for (const char* nome : {"Label48", "Label49", "Label10", "Label13", "Label14"})
            if (QLabel* v = cartao->findChild<QLabel*>(QString::fromLatin1(nome))) v->setText(QStringLiteral("0000"));
        // An explicit hide makes isHidden true, which is what OrganizarCards and carrega_painel
        // test, even before the window is on screen.
        cartao->hide();
    }
}

// Sets the cards by the user's rights alone, then lets AplicarConfigCards combine the rights with
// the company's settings. If the settings cannot be read at all, the visibility set here remains.
void TPainelInicio::AplicarDireitosAtalhos()
{
    if (!FJanela) return;
    MontarCardsPendentes();
    for (const TBotao& b : kBotoes) {
        // The O.S. button is not switched off with its item, so its arrow and popup stay within
        // reach; AbrirItem still checks the right when the button itself is clicked. The exit
        // button has no item to follow.
        if (*b.item == 0 || QLatin1String(b.nome) == QLatin1String("btnOrdemServico")) continue;
        if (QWidget* w = Botao(QString::fromLatin1(b.nome))) w->setEnabled(ItemHabilitado(QString::fromLatin1(b.item)));
    }
    for (const TCard& c : TConfigCards::Catalogo())
        if (QWidget* w = Card(c.painel)) w->setVisible(ItemHabilitado(c.itemMenu));
    AplicarConfigCards();
}

void TPainelInicio::AplicarConfigCards()
{
    if (!FJanela) return;
    MontarCardsPendentes();
    try {
        const TConfigCards config(FDados);
        for (const TCard& c : TConfigCards::Catalogo()) {
            QWidget* w = Card(c.painel);
            if (!w) continue;
            bool existe = false;
            const bool habilitado = ItemHabilitado(c.itemMenu, &existe);
            // A card whose item is missing counts as allowed here, unlike in the first pass of
            // AplicarDireitosAtalhos. So item missing and card switched on gives visible; right
            // granted and card switched off gives hidden.
            w->setVisible((!existe || habilitado) && config.Habilitado(c.id));
        }
        OrganizarCards();
    } catch (const std::exception& e) {
        // An error is logged and goes no further, so a failed settings query does not stop the
        // caller.
        TLog::Erro(kModulo, QStringLiteral("aplicar config dos cards"), QString::fromUtf8(e.what()));
    }
}

// Places the visible cards without gaps, in catalogue order, so it has to run after every change
// of visibility.
void TPainelInicio::OrganizarCards()
{
    if (!FJanela) return;
    QWidget* area = FJanela->findChild<QWidget*>(QStringLiteral("PanelFilho"));
    if (!area) return;
    std::vector<QWidget*> visiveis;
    for (const TCard& c : TConfigCards::Catalogo())
        if (QWidget* w = FJanela->findChild<QWidget*>(c.painel); w && !w->isHidden()) visiveis.push_back(w);
    QWidget* logo = area->findChild<QWidget*>(QStringLiteral("Panel2"));
    // The qualification is needed: inside the class the bare name means the member function. The
    // layout must return at least as many rectangles as cards were counted, since the next line
    // indexes them without a check.
    const TLayoutCards l = painel::OrganizarCards(int(visiveis.size()), logo ? logo->width() : 300);
    for (size_t k = 0; k < visiveis.size(); ++k) visiveis[k]->setGeometry(l.cards[k]);
    area->setFixedSize(l.area);
    // The logo keeps its width and stands 10 pixels from the right edge. It starts at y 18 and is
    // 29 shorter than the area, which leaves 11 pixels below it.
    if (logo) logo->setGeometry(l.area.width() - 10 - logo->width(), 10 + 8, logo->width(), l.area.height() - 29);
    // Makes the surrounding layout take in the new fixed size at once instead of at the next
    // event.
    if (QWidget* pai = area->parentWidget(); pai && pai->layout()) pai->layout()->activate();
}

QWidget* TPainelInicio::Card(const QString& painel) const
{
    // Looked for, the cards are built (finding them changes nothing else).
    const_cast<TPainelInicio*>(this)->MontarCardsPendentes();
    return FJanela ? FJanela->findChild<QWidget*>(painel) : nullptr;
}

// Finds any label of the window by name, not just those on the cards, and returns null when there
// is none.
QLabel* TPainelInicio::Valor(const QString& nome) const
{
    const_cast<TPainelInicio*>(this)->MontarCardsPendentes();
    return FJanela ? FJanela->findChild<QLabel*>(nome) : nullptr;
}

// Does not touch pending cards, as the buttons are made during installation in either case.
QWidget* TPainelInicio::Botao(const QString& nome) const
{
    return FJanela ? FJanela->findChild<QWidget*>(nome) : nullptr;
}

// Refreshes the values card by card. The company and the date are fixed once at the top, so all
// the cards of one run refer to the same day. That part lies outside the per-card error handling,
// so an exception there reaches the caller.
void TPainelInicio::carrega_painel()
{
    if (!FJanela) return;
    MontarCardsPendentes();
    const QVariant codigo = FDados.Empresa(QStringLiteral("CODIGO"));
    const int empresa = codigo.isValid() && !codigo.isNull() ? codigo.toInt() : FDados.idEmpresa;
    TValoresCards v(FDados, empresa, TAmbiente::Atual().Agora().date());
    auto texto = [this](const char* nome, const QString& t) {
        if (QLabel* l = Valor(QString::fromLatin1(nome))) l->setText(t);
    };
    // Runs one card's loader and logs its failure under the given name, so the following cards
    // still load. With soVisivel a hidden card is skipped and its queries are saved; once shown,
    // it keeps its old values until the next refresh.
    auto card = [&](const char* painel, const char* log, const std::function<void()>& f, bool soVisivel) {
        QWidget* w = Card(QString::fromLatin1(painel));
        if (!w || (soVisivel && w->isHidden())) return;
        try {
            f();
        } catch (const std::exception& e) {
            TLog::Erro(kModulo, QString::fromUtf8(log), QString::fromUtf8(e.what()));
        }
    };
    card(
        "pnl_contatos", "card Pessoas",
        [&] {
            // Both numbers are read before a label is touched, so a failed query leaves the card
            // with its previous pair and not with a mixture. The other loaders follow the same
            // order.
            const auto p = v.Pessoas();
            texto("lblttpessoa", p.ativos);
            texto("Label48", p.inativos);
        },
        false);
    card(
        "pnl_produtos", "card Produtos",
        [&] {
            const auto p = v.Produtos();
            texto("lblttproduto", p.ativos);
            texto("Label49", p.inativos);
        },
        false);
    card(
        "pnl_orcamento", "card Orcamentos",
        [&] {
            const auto o = v.Orcamentos();
            texto("Label10", o.abertos);
            texto("Label13", o.fechados);
            texto("Label14", o.vencidos);
        },
        false);
    card(
        "pnl_contas_pagar", "card Contas a Pagar",
        [&] {
            const auto c = v.Pagar();
            texto("Label30", c.hoje);
            texto("Label34", c.noMes);
            texto("Label53", c.vencidos);
        },
        false);
    card(
        "pnl_contas_receber", "card Contas a Receber",
        [&] {
            const auto c = v.Receber();
            texto("Label27", c.hoje);
            texto("Label31", c.noMes);
            texto("Label54", c.vencidos);
        },
        false);
    card(
        "pnl_os", "card O.S",
        [&] {
            const auto o = v.OrdensServico();
            texto("lblOSAbertas", o.abertas);
            texto("lblOSConcluidas", o.concluidas);
            texto("lblOSFaturado", o.faturado);
            // The hint is set apart from the text because the helper above writes text alone.
            if (QLabel* l = Valor(QStringLiteral("lblOSFaturado"))) l->setToolTip(o.faturadoDica);
            texto("lblOSAberto", o.emAberto);
        },
        true);
    card(
        "pnl_vendas", "card Vendas",
        [&] {
            const auto o = v.Vendas();
            texto("lblVendasFiscal", o.fiscais);
            texto("lblVendasNFiscal", o.naoFiscais);
            texto("lblVendasDesc", o.descontos);
            texto("lblVendasCanc", o.canceladas);
        },
        true);
    card(
        "pnl_ticket", "card Ticket Medio",
        [&] {
            const auto o = v.Ticket();
            texto("lblTicketMes", o.noMes);
            texto("lblTicketAnt", o.mesAnterior);
            texto("lblTicketAtend", o.atendimentos);
            texto("lblTicketVendido", o.totalVendido);
        },
        true);
    card(
        "pnl_nfse", "card NFS-e",
        [&] {
            const auto o = v.Nfse();
            texto("lblNfseEmitidas", o.emitidas);
            texto("lblNfseValor", o.valor);
            texto("lblNfseIss", o.iss);
            // Counters go through Contador and not through the text helper, so that the colour and
            // the hint change together with the number.
            Contador(Valor(QStringLiteral("lblNfsePend")), o.pendentes);
        },
        true);
    card(
        "pnl_nfce", "card NFC-e",
        [&] {
            const auto o = v.Nfce();
            texto("lblNfceEmitidas", o.emitidas);
            texto("lblNfceValor", o.valor);
            Contador(Valor(QStringLiteral("lblNfceCont")), o.contingencia);
            Contador(Valor(QStringLiteral("lblNfcePend")), o.pendentes);
        },
        true);
    card(
        "pnl_nfe", "card NF-e",
        [&] {
            const auto o = v.Nfe();
            texto("lblNfeEmitidas", o.emitidas);
            texto("lblNfeValor", o.valor);
            Contador(Valor(QStringLiteral("lblNfeCont")), o.contingencia);
            Contador(Valor(QStringLiteral("lblNfePend")), o.pendentes);
        },
        true);
    // These come from values held in memory and not from the card queries, so they are written
    // even when cards failed or are hidden. The NF-e and NFC-e cards show the same certificate
    // text.
    texto("lbl_usuario", FDados.vUsuario);
    const QString certificado = QStringLiteral("Certif. ") + FDados.Valid_cert;
    texto("Label2", certificado);
    texto("Label45", certificado);
}

} // namespace painel
