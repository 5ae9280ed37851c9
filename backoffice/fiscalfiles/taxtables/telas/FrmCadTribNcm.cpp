/*
 * Edits one tax rule, identified by NCM, origin, destination and CFOP. Reaching the CST ICMS field
 * with that key complete reads the stored rule, if there is one, and offers to fill the tabs with
 * it. The Exit methods of the situation fields look up the typed text, keep the code found in a
 * member for saving and show its text in the field. Enter, focus changes, the tool buttons and F4
 * all lead to these same methods, while m_ocupado keeps focus moves made by code from starting
 * further checks. btnGravarClick saves the resolved codes and closes the dialog unless the save is
 * refused.
 */
#include "backoffice/fiscalfiles/taxtables/telas/FrmCadTribNcm.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/fiscalfiles/taxtables/telas/FrmConsultasFiscais.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using tabelas::TCampoRegra;
using tabelas::TRegraNCM;

namespace {

// Marks the screen busy while a handler runs, so the focus moves it makes run no other handler.
class TOcupado
{
public:
    // Remembers the earlier value instead of assuming false, so guards can nest: when focar
    // returns inside enter, the screen is still marked busy until enter itself ends.
    explicit TOcupado(bool& b) : m_b(b), m_antes(b) { m_b = true; }
    ~TOcupado() { m_b = m_antes; }

private:
    bool& m_b;
    bool m_antes;
};

QString t(const QLineEdit* e)
{
    return e->text().trimmed();
}

} // namespace

TfrmCadTribNcm::TfrmCadTribNcm(TDados& dados, const TDireitosTela& direitos, QWidget* parent)
    : QDialog(parent), m_dados(dados), m_regra(dados)
{
    setObjectName(QStringLiteral("frmCadTribNcm"));
    setWindowTitle(QStringLiteral("Cadastro Tributação Por NCM - Descontinuado"));
    resize(760, 560);
    m_regra.DefinirDireitos(direitos);
    auto* teclas = new TTeclasTela(this);
    // Enter is handled by this dialog's own eventFilter, which follows the order in proximo and
    // runs the checks on the way.
    teclas->enterAvanca = false;

    auto* raiz = new QVBoxLayout(this);
    // Builds a field with an optional lookup button and registers the pair in botoes, which
    // eventFilter uses to decide whether F4 applies. The layout passed in must be a QBoxLayout,
    // because the cast below is not checked.
    auto comBotao = [&](QLayout* l, const char* nome, const QString& dica, int tamanho, bool lookup) {
        auto* h = new QHBoxLayout;
        QLineEdit* e = CampoTela(nome, this, tamanho);
        e->setPlaceholderText(dica);
        e->setToolTip(dica);
        h->addWidget(e, 1);
        if (lookup) {
            auto* b = new QToolButton(this);
            // The button takes the field's name with the prefix swapped: edtNCM gives btnNCM.
            b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(nome).mid(3));
            b->setText(QStringLiteral("..."));
            // Without a focus policy, a click on the button leaves the focus in the field and so
            // triggers no check for leaving it.
            b->setFocusPolicy(Qt::NoFocus);
            h->addWidget(b);
            botoes[e] = b;
            connect(b, &QToolButton::clicked, this, [this, e] { consultar(e); });
        }
        static_cast<QBoxLayout*>(l)->addLayout(h);
        return e;
    };

    auto* topo = new QHBoxLayout;
    raiz->addLayout(topo);
    edtNCM = comBotao(topo, "edtNCM", QStringLiteral("NCM"), 10, true);
    edtOrigem = comBotao(topo, "edtOrigem", QStringLiteral("Origem"), 2, true);
    edtDestino = comBotao(topo, "edtDestino", QStringLiteral("Destino"), 2, true);
    edtCFOP = comBotao(topo, "edtCFOP", QStringLiteral("CFOP"), 4, true);
    Maiusculas(edtOrigem);
    Maiusculas(edtDestino);
    // The pattern also matches the empty string, so both fields can be cleared; emptiness is
    // reported later by the checks.
    for (QLineEdit* e : {edtNCM, edtCFOP})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));

    auto* sit = new QGroupBox(QStringLiteral("Situação tributária"), this);
    auto* sl = new QHBoxLayout(sit);
    edtCSTICMS = comBotao(sl, "edtCSTICMS", QStringLiteral("CST ICMS"), 120, true);
    edtCSOSN = comBotao(sl, "edtCSOSN", QStringLiteral("CSOSN"), 120, true);
    chkVendaTarnelo = new QCheckBox(QStringLiteral("Utilizar como venda no Tarnelo"), sit);
    chkVendaTarnelo->setObjectName(QStringLiteral("chkVendaTarnelo"));
    sl->addWidget(chkVendaTarnelo);
    raiz->addWidget(sit);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);
    auto campo = [&](QFormLayout* f, QWidget* pai, const char* nome, const QString& rotulo, int tamanho) {
        QLineEdit* e = CampoTela(nome, pai, tamanho);
        e->setMaximumWidth(160);
        e->setToolTip(rotulo);
        f->addRow(rotulo, e);
        return e;
    };
    // "ICMS"
    tsICMS = new QWidget(PageControl1);
    tsICMS->setObjectName(QStringLiteral("tsICMS"));
    auto* ti = new QHBoxLayout(tsICMS);
    auto* gi = new QGroupBox(QStringLiteral("ICMS"), tsICMS);
    auto* fi = new QFormLayout(gi);
    edtAliqICMS = campo(fi, gi, "edtAliqICMS", QStringLiteral("% Aliquota "), 12);
    edtReducao = campo(fi, gi, "edtReducao", QStringLiteral("% Redução"), 12);
    edtAliqReduzida = campo(fi, gi, "edtAliqReduzida", QStringLiteral("% Aliquota Reduzida"), 12);
    edtFCP = campo(fi, gi, "edtFCP", QStringLiteral("% fundo de combate a pobreza"), 12);
    edtICMSDiferido = campo(fi, gi, "edtICMSDiferido", QStringLiteral("% ICMS DIFERENCIADO"), 12);
    chkMonofasico = new QCheckBox(QStringLiteral("Produto Monofasico"), gi);
    chkMonofasico->setObjectName(QStringLiteral("chkMonofasico"));
    fi->addRow(chkMonofasico);
    ti->addWidget(gi);
    auto* gs = new QGroupBox(QStringLiteral("Substituição Tributária"), tsICMS);
    auto* fs = new QFormLayout(gs);
    edtMVANormal = campo(fs, gs, "edtMVANormal", QStringLiteral("% MVA NORMAL"), 12);
    edtMVASimples = campo(fs, gs, "edtMVASimples", QStringLiteral("% MVA SIMPLES"), 12);
    ti->addWidget(gs);
    PageControl1->addTab(tsICMS, QStringLiteral("ICMS"));
    // "PIS/COFINS"
    tsPisCofins = new QWidget(PageControl1);
    tsPisCofins->setObjectName(QStringLiteral("tsPisCofins"));
    auto* tp = new QVBoxLayout(tsPisCofins);
    auto* gp = new QGroupBox(QStringLiteral("Pis e Cofins"), tsPisCofins);
    auto* fp = new QFormLayout(gp);
    {
        auto* h1 = new QHBoxLayout;
        fp->addRow(QStringLiteral("cst de pis e cofins entrada"), h1);
        edtCSTE = comBotao(h1, "edtCSTE", QStringLiteral("cst de pis e cofins entrada"), 100, true);
        auto* h2 = new QHBoxLayout;
        fp->addRow(QStringLiteral("cst de pis e cofins saída"), h2);
        edtCSTS = comBotao(h2, "edtCSTS", QStringLiteral("cst de pis e cofins saída"), 100, true);
    }
    edtAliqPis = campo(fp, gp, "edtAliqPis", QStringLiteral("Aliquota de pis"), 12);
    edtAliqCofins = campo(fp, gp, "edtAliqCofins", QStringLiteral("Aliquota de cofins"), 12);
    tp->addWidget(gp);
    PageControl1->addTab(tsPisCofins, QStringLiteral("PIS/COFINS"));
    // "IPI"
    tsIPI = new QWidget(PageControl1);
    tsIPI->setObjectName(QStringLiteral("tsIPI"));
    auto* fipi = new QFormLayout(tsIPI);
    {
        auto* h = new QHBoxLayout;
        fipi->addRow(QStringLiteral("CODIGO IPI"), h);
        edtCSTIPI = comBotao(h, "edtCSTIPI", QStringLiteral("CODIGO IPI"), 100, true);
    }
    edtAliqIPI = campo(fipi, tsIPI, "edtAliqIPI", QStringLiteral("% aliquota de ipi"), 12);
    edtANP = campo(fipi, tsIPI, "edtANP", QStringLiteral("codigo anp"), 20);
    edtGLP = campo(fipi, tsIPI, "edtGLP", QStringLiteral("% glp"), 12);
    edtGNN = campo(fipi, tsIPI, "edtGNN", QStringLiteral("% GNN"), 12);
    edtGNI = campo(fipi, tsIPI, "edtGNI", QStringLiteral("% GNI"), 12);
    PageControl1->addTab(tsIPI, QStringLiteral("IPI"));

    for (QLineEdit* e : {edtAliqICMS, edtReducao, edtAliqReduzida, edtFCP, edtICMSDiferido, edtMVANormal, edtMVASimples,
                         edtAliqPis, edtAliqCofins, edtGLP, edtGNN, edtGNI, edtANP})
        teclas->CampoValor(e);

    auto* barra = new QHBoxLayout;
    auto* painel = new QLabel(QStringLiteral("F4| Localizar "), this);
    painel->setObjectName(QStringLiteral("pnlTeclas"));
    barra->addWidget(painel);
    barra->addStretch(1);
    btnGravar = BotaoTela("btnGravar", QStringLiteral("F5  | Gravar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("Esc | Sair"), this);
    barra->addWidget(btnGravar);
    barra->addWidget(btnSair);
    raiz->addLayout(barra);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    teclas->Ao(Qt::Key_F5, [this] { btnGravarClick(); });
    // textChanged also fires on setText, so the preset lookup runs when a rule is loaded or a zero
    // is filled in, not just on typing.
    connect(edtAliqReduzida, &QLineEdit::textChanged, this, [this] { edtAliqReduzidaChange(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        // A tab chosen by the user puts the cursor in the first PIS/COFINS field. When focar
        // switches the tab the screen is busy, and this must not compete with the field focar is
        // about to focus.
        if (!m_ocupado && PageControl1->widget(i) == tsPisCofins) edtCSTE->setFocus();
    });

    // Has to come after all fields exist, since findChildren sees only those already created.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
    chkMonofasico->installEventFilter(this);
}

void TfrmCadTribNcm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The initial state is set on the first show only, so a later show does not reset the tab or
    // the check box.
    if (m_mostrada) return;
    m_mostrada = true;
    TOcupado o(m_ocupado);
    // Both reduction fields stay disabled until edtCSTICMSExit resolves a CST with code 20.
    edtReducao->setEnabled(false);
    edtAliqReduzida->setEnabled(false);
    PageControl1->setCurrentWidget(tsICMS);
    chkVendaTarnelo->setChecked(false);
    chkVendaTarnelo->setEnabled(true);
    // An empty NCM means a new rule, which starts at the first key field. A caller that wants to
    // edit must fill the key fields before showing the dialog.
    if (t(edtNCM).isEmpty()) {
        focar(edtNCM);
        return;
    }
    // Edit: the NCM checked, then the empty CST ICMS reported, and entering it loads the rule.
    edtOrigemEnter();
    // edtOrigemEnter reports an unknown NCM but returns nothing, so the lookup is repeated here to
    // decide whether to go on to the rule.
    if (!t(edtNCM).isEmpty() && m_regra.NcmNoIbpt(t(edtNCM))) {
        edtCSTICMSExit();
        edtCSTICMSEnter();
    }
}

void TfrmCadTribNcm::aviso(const QString& texto)
{
    TDialogo::Mensagem(texto);
}

// Focuses a field wherever it lies, first opening the tab that contains it, because a widget on a
// hidden page cannot take the focus. For edtCSTS the walk goes up from the field through its group
// box to tsPisCofins. The busy mark covers the resulting focus events, so the target's own entry
// check does not run by itself; callers that need it call it explicitly.
void TfrmCadTribNcm::focar(QWidget* w)
{
    TOcupado o(m_ocupado);
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p == tsICMS || p == tsPisCofins || p == tsIPI) PageControl1->setCurrentWidget(p);
    w->setFocus();
}

tabelas::TChaveRegra TfrmCadTribNcm::chave() const
{
    return {t(edtNCM), t(edtOrigem), t(edtDestino), t(edtCFOP)};
}

// --- The key -------------------------------------------------------------------------------------

void TfrmCadTribNcm::edtNCMAposConsulta()
{
    if (t(edtNCM) == QLatin1String("00000000"))
        aviso(QStringLiteral("NCM Invalido"));
    else if (t(edtNCM).isEmpty())
        aviso(QStringLiteral("NCM Não informado!"));
    focar(edtNCM);
}

// Runs on entering the origin but checks the NCM typed before it. An empty NCM passes silently
// here and is caught later by edtCSTICMSEnter; one that NcmNoIbpt does not find sends the focus
// back.
void TfrmCadTribNcm::edtOrigemEnter()
{
    if (t(edtNCM).isEmpty()) return;
    if (!m_regra.NcmNoIbpt(t(edtNCM))) {
        aviso(QStringLiteral("NCM não encontrado!"));
        focar(edtNCM);
    }
}

// --- Situation codes ---------------------------------------------------------------------------------

void TfrmCadTribNcm::edtCSTICMSEnter()
{
    TOcupado o(m_ocupado);
    const struct
    {
        QLineEdit* campo;
        const char* mensagem;
    } chaves[] = {{edtNCM, "NCM Não informado!"},
                  {edtOrigem, "Estado Origem não informado!"},
                  {edtDestino, "Estado Destino não informado!"},
                  {edtCFOP, "CFOP não informado!"}};
    for (const auto& c : chaves)
        if (t(c.campo).isEmpty()) {
            aviso(QString::fromUtf8(c.mensagem));
            focar(c.campo);
            return;
        }
    const bool pode = m_regra.PodeVendaTarnelo(chave());
    // Whether the Tarnelo option is allowed depends on the whole key, so it is decided only after
    // the four fields have been checked.
    chkVendaTarnelo->setEnabled(pode);
    if (!pode) chkVendaTarnelo->setChecked(false);
    // A CST already present means that data has been loaded or typed; returning here keeps a
    // second visit to the field from overwriting it.
    if (!t(edtCSTICMS).isEmpty()) return;
    carregarRegra();
}

void TfrmCadTribNcm::carregarRegra()
{
    const auto r = m_regra.Ler(chave());
    // No stored rule is a normal case: the fields keep their contents and the user goes on to
    // enter a new one.
    if (!r) {
        aviso(QStringLiteral("Registro Novo!"));
        focar(edtCSTICMS);
        return;
    }
    // The answer is the index of the button, so 0 is "Sim". Any other answer leaves the fields
    // untouched, and the dialog remains usable with the same key.
    if (TDialogo::Perguntar(QStringLiteral("Confirmação"),
                            QStringLiteral("Tibutação já está cadastrada. Deseja Alterar dados da tributação?"),
                            {QStringLiteral("Sim"), QStringLiteral("Não")}) != 0) {
        focar(edtCSTICMS);
        return;
    }
    // Each situation code is put in its field and then passed through the same check as typed
    // input, which fills the member used for saving and replaces the code with its text. Setting
    // the text alone would leave that member without the loaded code.
    edtCSTICMS->setText(r->csticms);
    edtCSTICMSExit();
    edtCSOSN->setText(r->csosn);
    edtCSOSNExit();
    // The ICMS rate must be set before the reduced rate, because setting the reduced rate fires
    // edtAliqReduzidaChange, which reads both.
    edtAliqICMS->setText(r->aliqIcms);
    edtReducao->setText(r->reducaoBase);
    edtAliqReduzida->setText(r->aliqReduzida);
    edtFCP->setText(r->fcp);
    edtICMSDiferido->setText(r->icmsDiferido);
    edtMVANormal->setText(r->mvaNormal);
    edtMVASimples->setText(r->mva);
    chkMonofasico->setChecked(r->monofasica);
    edtAliqPis->setText(r->aliqPis);
    edtAliqCofins->setText(r->aliqCof);
    edtAliqIPI->setText(r->aliqIpi);
    edtANP->setText(r->anp);
    edtGLP->setText(r->glp);
    edtGNN->setText(r->gnn);
    edtGNI->setText(r->gni);
    edtCSTE->setText(r->cste);
    edtCSTEExit();
    edtCSTS->setText(r->csts);
    edtCSTSExit();
    edtCSTIPI->setText(r->cstipi);
    edtCSTIPIExit();
    // The checks above moved the focus from tab to tab, so the view is brought back to the first
    // one.
    PageControl1->setCurrentWidget(tsICMS);
    chkVendaTarnelo->setChecked(r->vendaTarnelo);
    // A rule already marked for Tarnelo re-enables the box even if edtCSTICMSEnter disabled it;
    // btnGravarClick saves the mark only from an enabled box, so it would otherwise be lost on the
    // next save.
    if (r->vendaTarnelo) chkVendaTarnelo->setEnabled(true);
    focar(edtCSTICMS);
}

// Resolves the CST and moves on to the CSOSN. On empty or unknown input it warns, puts the focus
// back and returns false; the checks for CSOSN and PIS/COFINS follow the same pattern.
bool TfrmCadTribNcm::edtCSTICMSExit()
{
    if (t(edtCSTICMS).isEmpty()) {
        aviso(QStringLiteral("Informe CST de ICMS!"));
        focar(edtCSTICMS);
        return false;
    }
    const auto c = m_regra.BuscarCstIcms(t(edtCSTICMS));
    if (!c) {
        aviso(QStringLiteral("CST de ICMS não Cadastrado"));
        focar(edtCSTICMS);
        return false;
    }
    // The code is kept apart from the field because the field shows the longer text from now on.
    // Pressing Enter again in a resolved field therefore searches with that text.
    cstICMSCodigo = c->codigo;
    edtCSTICMS->setText(c->texto);
    // Only code 20 opens the reduction fields; with any other code proximo skips from the ICMS
    // rate straight to edtFCP.
    const bool reduz = c->codigo == QLatin1String("20");
    edtReducao->setEnabled(reduz);
    edtAliqReduzida->setEnabled(reduz);
    focar(edtCSOSN);
    return true;
}

// Keeps the CSOSN from being entered before the CST by returning the focus to edtCSTICMS.
void TfrmCadTribNcm::edtCSOSNEnter()
{
    if (t(edtCSTICMS).isEmpty()) {
        aviso(QStringLiteral("INFORME CST DE ICMS"));
        focar(edtCSTICMS);
    }
}

bool TfrmCadTribNcm::edtCSOSNExit()
{
    if (t(edtCSOSN).isEmpty()) {
        aviso(QStringLiteral("Informe CSOSN de ICMS!"));
        focar(edtCSOSN);
        return false;
    }
    const auto c = m_regra.BuscarCsosn(t(edtCSOSN));
    if (!c) {
        aviso(QStringLiteral("CSOSN não Cadastrado!"));
        focar(edtCSOSN);
        return false;
    }
    csosnCodigo = c->codigo;
    edtCSOSN->setText(c->texto);
    focar(edtAliqICMS);
    return true;
}

bool TfrmCadTribNcm::edtCSTEExit()
{
    if (t(edtCSTE).isEmpty()) {
        aviso(QStringLiteral("Informe CST DE PIS/COFINS de Entrada!"));
        focar(edtCSTE);
        return false;
    }
    // The same search serves entry and exit codes; the letter E or S selects which set is
    // consulted.
    const auto c = m_regra.BuscarPisCofins(QStringLiteral("E"), t(edtCSTE));
    if (!c) {
        aviso(QStringLiteral("CST DE PIS/COFINS de Entrada não Cadatrado!"));
        focar(edtCSTE);
        return false;
    }
    csteCodigo = c->codigo;
    edtCSTE->setText(c->texto);
    focar(edtCSTS);
    return true;
}

void TfrmCadTribNcm::edtCSTSEnter()
{
    if (t(edtCSTE).isEmpty()) {
        aviso(QStringLiteral("Informe CST DE PIS/COFINS de ENTRADA!"));
        focar(edtCSTE);
    }
}

bool TfrmCadTribNcm::edtCSTSExit()
{
    if (t(edtCSTS).isEmpty()) {
        aviso(QStringLiteral("Informe CST DE PIS/COFINS de Saída!"));
        focar(edtCSTS);
        return false;
    }
    const auto c = m_regra.BuscarPisCofins(QStringLiteral("S"), t(edtCSTS));
    if (!c) {
        aviso(QStringLiteral("CST DE PIS/COFINS de saída não Cadastrado!"));
        focar(edtCSTS);
        return false;
    }
    cstsCodigo = c->codigo;
    edtCSTS->setText(c->texto);
    focar(edtAliqPis);
    return true;
}

bool TfrmCadTribNcm::edtCSTIPIExit()
{
    // IPI is the one optional situation code: an empty field counts as valid and simply moves on
    // to the rate.
    if (t(edtCSTIPI).isEmpty()) {
        focar(edtAliqIPI);
        return true;
    }
    const auto c = m_regra.BuscarIpi(cfopEouS, t(edtCSTIPI));
    if (!c) {
        aviso(QStringLiteral("CST DE IPI Não Cadastrado!"));
        focar(edtCSTIPI);
        return false;
    }
    cstIPICodigo = c->codigo;
    edtCSTIPI->setText(c->texto);
    focar(edtAliqIPI);
    return true;
}

// --- Reduction presets ----------------------------------------------------------------------------

void TfrmCadTribNcm::edtAliqReduzidaChange()
{
    const QString r = TRegraNCM::ReducaoDoPreset(edtAliqICMS->text(), edtAliqReduzida->text());
    if (!r.isEmpty()) edtReducao->setText(r);
}

void TfrmCadTribNcm::edtReducaoExit()
{
    // Two characters are taken as a whole percentage and completed, so 33 becomes 33,00 before the
    // preset lookup; 5 or 33,3 is passed on unchanged.
    if (edtReducao->text().size() == 2) edtReducao->setText(edtReducao->text() + QStringLiteral(",00"));
    const QString r = TRegraNCM::ReduzidaDoPreset(edtAliqICMS->text(), edtReducao->text());
    // This setText fires edtAliqReduzidaChange, which may set edtReducao in turn. The exchange
    // ends there, because edtReducao has no change handler.
    if (!r.isEmpty()) edtAliqReduzida->setText(r);
}

// --- Save ----------------------------------------------------------------------------------------------

void TfrmCadTribNcm::btnGravarClick()
{
    TOcupado o(m_ocupado);
    tabelas::TRegraTributaria r;
    // The codes come from the members filled by the checks, not from the text on screen, so a
    // typed code counts only after its check has resolved it.
    r.csticms = cstICMSCodigo;
    r.csosn = csosnCodigo;
    r.cste = csteCodigo;
    r.csts = cstsCodigo;
    // The IPI member may still hold a code resolved earlier, so an emptied field is saved as an
    // empty code.
    r.cstipi = t(edtCSTIPI).isEmpty() ? QString() : cstIPICodigo;
    // The check yields the first problem as a message and a field. It runs before the zeros are
    // filled in, so a rejected form keeps its empty fields.
    if (const auto f = TRegraNCM::ChecarGravacao(chave(), r)) {
        aviso(f->first);
        const std::map<TCampoRegra, QLineEdit*> campos = {
            {TCampoRegra::Ncm, edtNCM},         {TCampoRegra::Origem, edtOrigem}, {TCampoRegra::Destino, edtDestino},
            {TCampoRegra::Cfop, edtCFOP},       {TCampoRegra::CstIcms, edtCSTICMS}, {TCampoRegra::Csosn, edtCSOSN},
            {TCampoRegra::Cste, edtCSTE},       {TCampoRegra::Csts, edtCSTS}};
        if (const auto it = campos.find(f->second); it != campos.end()) focar(it->second);
        return;
    }
    // Empty values are saved as 0. The fill has to precede the reads below, and it goes through
    // the fields so that the screen shows what is being saved.
    for (QLineEdit* e : {edtAliqICMS, edtReducao, edtAliqReduzida, edtFCP, edtICMSDiferido, edtMVANormal, edtMVASimples,
                         edtAliqPis, edtAliqCofins, edtAliqIPI, edtANP, edtGNN, edtGNI, edtGLP})
        if (t(e).isEmpty()) e->setText(QStringLiteral("0"));
    r.aliqIcms = t(edtAliqICMS);
    r.reducaoBase = t(edtReducao);
    r.aliqReduzida = t(edtAliqReduzida);
    r.fcp = t(edtFCP);
    r.icmsDiferido = t(edtICMSDiferido);
    r.mvaNormal = t(edtMVANormal);
    r.mva = t(edtMVASimples);
    r.aliqPis = t(edtAliqPis);
    r.aliqCof = t(edtAliqCofins);
    r.aliqIpi = t(edtAliqIPI);
    r.anp = t(edtANP);
    r.glp = t(edtGLP);
    r.gnn = t(edtGNN);
    r.gni = t(edtGNI);
    r.monofasica = chkMonofasico->isChecked();
    // A checked but disabled box counts as unchecked.
    r.vendaTarnelo = chkVendaTarnelo->isChecked() && chkVendaTarnelo->isEnabled();
    // Refusal is the only result that keeps the dialog open, with everything typed still in place.
    if (m_regra.Gravar(chave(), r) != TRegraNCM::TGravacao::Recusada) accept();
}

// --- Lookups ---------------------------------------------------------------------------------------------

void TfrmCadTribNcm::btnNCMClick()
{
    // The busy mark is set only once the lookup has returned, so it covers the handling of the
    // choice. An empty result keeps the NCM already typed, which is then checked all the same. The
    // other lookups follow this order too.
    const QString c = consultas::Ncm(m_dados, this);
    TOcupado o(m_ocupado);
    if (!c.isEmpty()) edtNCM->setText(c);
    edtNCMAposConsulta();
}

void TfrmCadTribNcm::btnOrigemClick()
{
    const QString c = consultas::Estado(m_dados, this);
    TOcupado o(m_ocupado);
    // Both an empty result and 0 mean that no state was chosen. A choice moves on to the
    // destination; otherwise the focus returns to the origin.
    if (!c.isEmpty() && c != QLatin1String("0")) {
        edtOrigem->setText(c);
        focar(edtDestino);
    } else {
        focar(edtOrigem);
    }
}

void TfrmCadTribNcm::btnDestinoClick()
{
    const QString c = consultas::Estado(m_dados, this);
    TOcupado o(m_ocupado);
    if (!c.isEmpty() && c != QLatin1String("0")) edtDestino->setText(c);
    focar(edtDestino);
}

void TfrmCadTribNcm::btnCFOPClick()
{
    const int c = consultas::Cfop(m_dados, this, cfopEouS, cfopEstInt);
    TOcupado o(m_ocupado);
    // The lookup returns a number, and 0 stands for no choice, so the field keeps its text then.
    if (c != 0) edtCFOP->setText(QString::number(c));
    focar(edtCFOP);
}

void TfrmCadTribNcm::btnCSTICMSClick()
{
    const QString c = consultas::Cst(m_dados, this, true);
    TOcupado o(m_ocupado);
    if (!c.isEmpty()) edtCSTICMS->setText(c);
    // The check runs even after a cancelled lookup, so cancelling with an empty field brings up
    // the request for a CST.
    edtCSTICMSExit();
}

void TfrmCadTribNcm::btnCSOSNClick()
{
    const QString c = consultas::Cst(m_dados, this, false);
    TOcupado o(m_ocupado);
    if (!c.isEmpty()) edtCSOSN->setText(c);
    edtCSOSNExit();
}

void TfrmCadTribNcm::btnCSTEClick()
{
    const QString c = consultas::PisCofins(m_dados, this, QStringLiteral("E"));
    TOcupado o(m_ocupado);
    if (!c.isEmpty()) edtCSTE->setText(c);
    edtCSTEExit();
}

void TfrmCadTribNcm::btnCSTSClick()
{
    const QString c = consultas::PisCofins(m_dados, this, QStringLiteral("S"));
    TOcupado o(m_ocupado);
    if (!c.isEmpty()) edtCSTS->setText(c);
    edtCSTSExit();
}

void TfrmCadTribNcm::btnCSTIPIClick()
{
    // The list offered depends on the type of the CFOP currently in its field.
    const QString c = consultas::Ipi(m_dados, this, m_regra.TipoDoCfop(t(edtCFOP)));
    TOcupado o(m_ocupado);
    if (!c.isEmpty()) edtCSTIPI->setText(c);
    edtCSTIPIExit();
}

// Shared by the tool buttons and F4, so both open the same lookup. A new lookup field needs an
// entry here as well as a button from comBotao.
void TfrmCadTribNcm::consultar(QLineEdit* campo)
{
    if (campo == edtNCM) btnNCMClick();
    else if (campo == edtOrigem) btnOrigemClick();
    else if (campo == edtDestino) btnDestinoClick();
    else if (campo == edtCFOP) btnCFOPClick();
    else if (campo == edtCSTICMS) btnCSTICMSClick();
    else if (campo == edtCSOSN) btnCSOSNClick();
    else if (campo == edtCSTE) btnCSTEClick();
    else if (campo == edtCSTS) btnCSTSClick();
    else if (campo == edtCSTIPI) btnCSTIPIClick();
}

// --- Enter chain and focus ------------------------------------------------------------------------------

void TfrmCadTribNcm::proximo(QLineEdit* campo)
{
    QWidget* p = nullptr;
    if (campo == edtNCM) p = edtOrigem;
    else if (campo == edtOrigem) p = edtDestino;
    else if (campo == edtDestino) p = edtCFOP;
    else if (campo == edtCFOP) p = edtCSTICMS;
    else if (campo == edtAliqICMS) p = edtReducao->isEnabled() && cstICMSCodigo == QLatin1String("20") ? edtReducao : edtFCP;
    else if (campo == edtReducao) p = edtAliqReduzida;
    else if (campo == edtAliqReduzida) p = edtFCP;
    else if (campo == edtFCP) p = edtICMSDiferido;
    else if (campo == edtICMSDiferido) p = chkMonofasico;
    else if (campo == edtMVANormal) p = edtMVASimples;
    else if (campo == edtMVASimples) p = edtCSTE;
    else if (campo == edtAliqPis) p = edtAliqCofins;
    else if (campo == edtAliqCofins) p = edtCSTIPI;
    else if (campo == edtAliqIPI) p = edtANP;
    else if (campo == edtANP) p = edtGNN;
    else if (campo == edtGNN) p = edtGLP;
    else if (campo == edtGLP) p = edtGNI;
    else if (campo == edtGNI) p = edtAliqICMS;
    if (p) focar(p);
}

void TfrmCadTribNcm::enter(QLineEdit* campo)
{
    // The whole step runs busy, so the focus events it causes start no checks of their own.
    TOcupado o(m_ocupado);
    // The situation fields move on by their checks.
    if (campo == edtCSTICMS) {
        edtCSTICMSExit();
    } else if (campo == edtCSOSN) {
        if (edtCSOSNExit()) PageControl1->setCurrentWidget(tsICMS);
    } else if (campo == edtCSTE) {
        edtCSTEExit();
    } else if (campo == edtCSTS) {
        edtCSTSExit();
    } else if (campo == edtCSTIPI) {
        edtCSTIPIExit();
    } else {
        // Has to run before the focus moves on, since the next field is the reduced rate that a
        // preset may fill.
        if (campo == edtReducao) edtReducaoExit();
        proximo(campo);
    }
    // Entering a field by Enter runs what entering it does.
    QWidget* agora = focusWidget();
    // The entry checks are suppressed while busy, so the two that matter for the key are called by
    // hand. Comparing the actual focus makes sure the move took place. Enter on the CFOP thus ends
    // in loading the rule.
    if (campo == edtNCM && agora == edtOrigem) edtOrigemEnter();
    else if (agora == edtCSTICMS && campo == edtCFOP) edtCSTICMSEnter();
}

bool TfrmCadTribNcm::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enterTecla = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // The check box is not a line edit and so is outside proximo; its step to the next field
        // is made here.
        if (o == chkMonofasico && enterTecla) {
            focar(edtMVANormal);
            return true;
        }
        if (auto* campo = qobject_cast<QLineEdit*>(o)) {
            if (enterTecla) {
                enter(campo);
                // Returning true swallows the key; passed on, Enter could reach the dialog and
                // press its default button.
                return true;
            }
            // Requiring no modifier leaves Alt+F4 to the window system, and fields without a
            // lookup button let F4 pass.
            if (k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier && botoes.count(campo)) {
                consultar(campo);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                reject();
                return true;
            }
        }
    } else if (!m_ocupado && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        auto* campo = qobject_cast<QLineEdit*>(o);
        const bool entrou = e->type() == QEvent::FocusIn;
        // Checks run after the focus has settled, never inside the focus change itself.
        if (campo)
            QTimer::singleShot(0, this, [this, campo, entrou] {
                // Tested again because the state may have changed since the event was queued:
                // another handler may be at work, or the dialog may have been closed.
                if (m_ocupado || !isVisible()) return;
                if (entrou) {
                    if (campo == edtOrigem) edtOrigemEnter();
                    else if (campo == edtCSTICMS) edtCSTICMSEnter();
                    else if (campo == edtCSOSN) edtCSOSNEnter();
                    else if (campo == edtCSTS) edtCSTSEnter();
                } else if (campo == edtReducao) {
                    edtReducaoExit();
                } else if (focusWidget() != btnSair && focusWidget() != campo) {
                    TOcupado ocupado(m_ocupado);
                    // Covers leaving by Tab or mouse, where enter was not run: a filled field
                    // whose code has not been resolved yet is resolved now. Empty fields are let
                    // go without a message.
                    if (campo == edtCSTICMS && !t(edtCSTICMS).isEmpty() && cstICMSCodigo.isEmpty()) edtCSTICMSExit();
                    else if (campo == edtCSOSN && !t(edtCSOSN).isEmpty() && csosnCodigo.isEmpty()) edtCSOSNExit();
                }
            });
    }
    return QDialog::eventFilter(o, e);
}
