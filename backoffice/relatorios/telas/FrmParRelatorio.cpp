/*
 * Carries a report screen from its filter boxes to the preview. The constructor lays out an empty
 * body above the buttons, and derived constructors fill it through the Add functions, which also
 * record the database lists in m_listas. The first show loads those lists. Imprimir then calls the
 * derived MontarRelatorio, which reads the boxes through Escolha, Texto and LerPeriodo and usually
 * ends in NovoRelatorio, where raw query rows become formatted text. Imprimir alone decides
 * between an error, the empty message and the preview.
 */
#include "backoffice/relatorios/telas/FrmParRelatorio.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/relatorios/telas/TextoRelatorio.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace relatorios_telas;

namespace {

QComboBox* comboLista(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    // The box can be emptied (no restriction, or nothing on the pattern boxes) and typed into.
    c->setEditable(true);
    // Typed text must not become a row of its own, because Escolha accepts a text only when it
    // names a row of the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    // Matches anywhere in the name and ignores case, so typing "cola" also offers "Refrigerante
    // Cola". Matching inside the text needs the popup mode, as inline completion can only continue
    // what was typed.
    if (c->completer()) {
        c->completer()->setCompletionMode(QCompleter::PopupCompletion);
        c->completer()->setFilterMode(Qt::MatchContains);
        c->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    }
    c->setMinimumWidth(260);
    return c;
}

// Replaces the rows and goes back to the first one, dropping any earlier choice. The code travels
// as the item's data, which is what Escolha returns.
void preencher(QComboBox* cb, const TItensLista& itens)
{
    // Clearing and filling change the current index. Without the block, each change in a product
    // box would run sincronizarProduto against lists that are only half loaded.
    const QSignalBlocker b(cb);
    cb->clear();
    for (const auto& [codigo, nome] : itens) cb->addItem(nome, codigo);
    cb->setCurrentIndex(0);
}

} // namespace

void RegistrarTelaRelatorio(const QString& classe, std::function<QWidget*(TDados&, QWidget*)> fabrica)
{
    TRegistroTelas::Registrar(classe, [fabrica = std::move(fabrica)](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Dados is tested when the screen is opened, not when it is registered, so registration
        // may come before the data object exists.
        return Dados ? fabrica(*Dados, parent) : nullptr;
    });
}

TfrmParRelatorio::TfrmParRelatorio(TDados& dados, QWidget* parent) : QDialog(parent), m_dados(dados)
{
    setModal(true);
    // Closing only hides the window, so its controls and last report can still be read until its
    // owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    mensagemVazio = u("Nenhum registro encontrado para os parâmetros informados.");
    auto* raiz = new QVBoxLayout(this);
    m_corpo = new QVBoxLayout;
    // The body sits above the stretch and the button bar, so rows added later by derived
    // constructors still land above the buttons.
    raiz->addLayout(m_corpo);
    raiz->addStretch(1);
    auto* barra = new QHBoxLayout;
    btnImp = BotaoTela("btnImp", QStringLiteral("F4 | Imprimir"), this);
    bbSair = BotaoTela("bbSair", QStringLiteral("Esc | Sair"), this);
    barra->addWidget(btnImp);
    barra->addStretch(1);
    barra->addWidget(bbSair);
    raiz->addLayout(barra);
    // The lambda makes an ordinary virtual call when clicked, so a screen that overrides Imprimir
    // is reached by both the button and F4.
    connect(btnImp, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(bbSair, &QPushButton::clicked, this, [this] { reject(); });
    m_teclas = new TTeclasTela(this);
    m_teclas->Ao(Qt::Key_F4, [this] { Imprimir(); });
    m_teclas->Ao(Qt::Key_Escape, [this] { reject(); });
}

TfrmParRelatorio::~TfrmParRelatorio() = default;

// The layout is always a QHBoxLayout, which callers rely on when they static_cast it.
QFrame* TfrmParRelatorio::AddLinha(const char* nome)
{
    auto* f = new QFrame(this);
    f->setObjectName(QLatin1String(nome));
    auto* h = new QHBoxLayout(f);
    h->setContentsMargins(0, 0, 0, 0);
    m_corpo->addWidget(f);
    m_teclas->Vigiar(f);
    return f;
}

QComboBox* TfrmParRelatorio::AddLista(const char* nome, const QString& rotulo, TListaRelatorio lista,
                                      const QString& todos)
{
    // The row takes the box's name with a prefix, so "cbTipo" gives "pnlcbTipo". The temporary
    // bytes last until the call returns, and AddLinha copies them into the object name.
    QFrame* f = AddLinha((QByteArray("pnl") + nome).constData());
    auto* h = static_cast<QHBoxLayout*>(f->layout());
    auto* l = new QLabel(rotulo, f);
    l->setMinimumWidth(130);
    h->addWidget(l);
    QComboBox* cb = comboLista(f, nome);
    h->addWidget(cb, 1);
    m_listas << TListaTela{cb, lista, todos.isNull() ? RotuloTodos(lista) : todos};
    cb->addItem(m_listas.last().todos, 0);
    m_teclas->Vigiar(cb);
    return cb;
}

void TfrmParRelatorio::AddProduto(const QString& rotulo)
{
    QFrame* f = AddLinha("pnlProduto");
    auto* h = static_cast<QHBoxLayout*>(f->layout());
    auto* l = new QLabel(rotulo, f);
    l->setMinimumWidth(130);
    h->addWidget(l);
    cbProdutoCodigo = comboLista(f, "cbProdutoCodigo");
    cbProdutoCodigo->setMinimumWidth(80);
    cbProdutoReferencia = comboLista(f, "cbProdutoReferencia");
    cbProdutoReferencia->setMinimumWidth(110);
    cbProduto = comboLista(f, "cbProduto");
    h->addWidget(cbProdutoCodigo);
    h->addWidget(cbProdutoReferencia);
    h->addWidget(cbProduto, 1);
    m_listas << TListaTela{cbProdutoCodigo, TListaRelatorio::CodigosProduto, RotuloTodos(TListaRelatorio::CodigosProduto)}
             << TListaTela{cbProdutoReferencia, TListaRelatorio::Referencias, RotuloTodos(TListaRelatorio::Referencias)}
             << TListaTela{cbProduto, TListaRelatorio::Produtos, RotuloTodos(TListaRelatorio::Produtos)};
    // The three entries just appended are the last ones whatever was added before: with two
    // earlier lists the size is 5 and mid(2) returns exactly these.
    for (const TListaTela& t : m_listas.mid(m_listas.size() - 3)) t.cb->addItem(t.todos, 0);
    // Only the code and reference boxes drive the others; the description box just follows them.
    for (QComboBox* cb : {cbProdutoCodigo, cbProdutoReferencia}) {
        m_teclas->Vigiar(cb);
        connect(cb, &QComboBox::currentIndexChanged, this, [this, cb] { sincronizarProduto(cb); });
        // Text typed in full may name a row without having selected it, so the row is looked up
        // when editing ends. The explicit call after it covers an unchanged index, which raises no
        // signal although another box may have changed meanwhile.
        connect(cb->lineEdit(), &QLineEdit::editingFinished, this, [this, cb] {
            const int i = cb->findText(cb->currentText());
            if (i >= 0 && i != cb->currentIndex()) cb->setCurrentIndex(i);
            sincronizarProduto(cb);
        });
    }
    m_teclas->Vigiar(cbProduto);
}

// Brings the other product boxes to the row with the same code as `origem`. When the text of
// `origem` names no row, the others are left as they are.
void TfrmParRelatorio::sincronizarProduto(QComboBox* origem)
{
    if (m_sincronizando || !cbProduto) return;
    // Moving another box raises its currentIndexChanged, which leads back here. The flag makes
    // that inner call return at once, so the change does not bounce between the code and reference
    // boxes.
    m_sincronizando = true;
    const TEscolha e = Escolha(origem);
    if (!e.Vazia_()) {
        const QVariant codigo = e.codigo.toInt();
        for (QComboBox* cb : {cbProdutoCodigo, cbProdutoReferencia, cbProduto}) {
            if (cb == origem) continue;
            const int i = cb->findData(codigo);
            // A product without a reference leaves the reference box empty.
            if (i >= 0)
                cb->setCurrentIndex(i);
            else
                cb->setEditText(QString());
        }
    }
    m_sincronizando = false;
}

// Without the check box chkPeriodo stays null, which PeriodoInformado reads as a period that is
// always in use.
void TfrmParRelatorio::AddPeriodo(bool comCaixa, bool fimDoMes)
{
    QFrame* f = AddLinha("pnlPeriodo");
    auto* h = static_cast<QHBoxLayout*>(f->layout());
    if (comCaixa) {
        chkPeriodo = new QCheckBox(QStringLiteral("Informar Periodo"), f);
        chkPeriodo->setObjectName(QStringLiteral("chkPeriodo"));
        chkPeriodo->setMinimumWidth(130);
        h->addWidget(chkPeriodo);
    } else {
        auto* l = new QLabel(u("Período"), f);
        l->setMinimumWidth(130);
        h->addWidget(l);
    }
    edtDataIni = CampoDataTela("edtDataIni", f);
    edtDataFim = CampoDataTela("edtDataFim", f);
    h->addWidget(edtDataIni);
    h->addWidget(new QLabel(u("até"), f));
    h->addWidget(edtDataFim);
    h->addStretch(1);
    const QDate d = hoje();
    // On 17 March the fields start as 1 March and 17 March.
    edtDataIni->setText(QDate(d.year(), d.month(), 1).toString(kData));
    edtDataFim->setText(d.toString(kData));
    if (fimDoMes)
        connect(edtDataIni, &QLineEdit::editingFinished, this, [this] {
            const QDate d = QDate::fromString(edtDataIni->text(), kData);
            // Leaving the start date at 10 February puts the last day of February in the end
            // field, replacing an end date typed earlier; an invalid start changes nothing. The
            // namespace is spelled out because the bool parameter fimDoMes hides the function of
            // the same name.
            if (d.isValid()) edtDataFim->setText(relatorios_telas::fimDoMes(d));
        });
}

// The field is not tied to edtDataIni, so PeriodoInformado and LerPeriodo ignore it; the screen
// must keep the returned pointer and read the date itself.
QLineEdit* TfrmParRelatorio::AddData(const QString& rotulo)
{
    QFrame* f = AddLinha("pnlData");
    auto* h = static_cast<QHBoxLayout*>(f->layout());
    auto* l = new QLabel(rotulo, f);
    l->setMinimumWidth(130);
    h->addWidget(l);
    QLineEdit* e = CampoDataTela("edtData", f);
    e->setText(hoje().toString(kData));
    h->addWidget(e);
    h->addStretch(1);
    return e;
}

// Unlike AddLista, the box cannot be typed into, is never reloaded and its rows carry no code, so
// screens tell the options apart by text or position.
QComboBox* TfrmParRelatorio::AddOpcoes(const char* nome, const QString& rotulo, const QStringList& opcoes)
{
    QFrame* f = AddLinha((QByteArray("pnl") + nome).constData());
    auto* h = static_cast<QHBoxLayout*>(f->layout());
    auto* l = new QLabel(rotulo, f);
    l->setMinimumWidth(130);
    h->addWidget(l);
    auto* cb = new QComboBox(f);
    cb->setObjectName(QLatin1String(nome));
    cb->addItems(opcoes);
    cb->setCurrentIndex(0);
    h->addWidget(cb, 1);
    m_teclas->Vigiar(cb);
    return cb;
}

void TfrmParRelatorio::CarregarListas()
{
    for (const TListaTela& t : m_listas) preencher(t.cb, CarregarLista(m_dados, t.lista, t.todos));
}

void TfrmParRelatorio::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_carregou) return;
    // Set before loading, so a failed load is reported once and not tried again on later shows.
    // The error is caught here because Qt does not support exceptions leaving an event handler.
    m_carregou = true;
    try {
        CarregarListas();
    } catch (const EFiscException& ex) {
        TDialogo::Erro(windowTitle(), ex.Message());
    }
}

void TfrmParRelatorio::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // The event comes both when the window gains and when it loses activation; isActiveWindow
    // keeps only the gain.
    if (ativacaoPadrao && e->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_dados.vForm = this;
        m_dados.GetComponentes();
    }
}

// A missing box counts as code 0, while blank text or text that names no row gives the empty
// choice. With "Bebidas" selected and "Beb" typed over it, the current row no longer matches,
// findText answers -1 and the result is empty.
TEscolha TfrmParRelatorio::Escolha(const QComboBox* cb)
{
    if (!cb) return TEscolha::De(0);
    const QString texto = cb->currentText();
    if (texto.trimmed().isEmpty()) return TEscolha::Vazia();
    // The text must name a row of the list (typed text that names none chooses nothing).
    int i = cb->currentIndex();
    // The current row is tried first because names can repeat: findText would return the first of
    // two equal names even when the second was chosen.
    if (i < 0 || cb->itemText(i) != texto) i = cb->findText(texto);
    if (i < 0) return TEscolha::Vazia();
    return TEscolha{cb->itemData(i)};
}

// Keeps typed text that matches no row, where Escolha would give an empty choice.
QString TfrmParRelatorio::Texto(const QComboBox* cb)
{
    return cb ? cb->currentText().trimmed() : QString();
}

TConjuntoRelatorio TfrmParRelatorio::ParaRelatorio(const TConjuntoConsulta& c, const QHash<QString, TFormatoCampo>& formatos)
{
    TConjuntoRelatorio r;
    r.campos = c.campos;
    QVector<TFormatoCampo> f;
    // Formats are resolved once per column, then used by position for every row.
    for (const QString& campo : c.campos) f << formatos.value(campo, TFormatoCampo::Texto);
    r.linhas.reserve(c.linhas.size());
    for (const QVariantList& l : c.linhas) {
        QStringList t;
        t.reserve(l.size());
        for (int i = 0; i < l.size(); ++i) {
            // A cell beyond the field list gets the enum's zero value, which is Texto only while
            // that stays the first enumerator.
            switch (f.value(i)) {
            case TFormatoCampo::Moeda: t << FormatoRelatorio::Moeda(l.at(i)); break;
            case TFormatoCampo::Quantidade: t << FormatoRelatorio::Quantidade(l.at(i)); break;
            case TFormatoCampo::Percentual: t << FormatoRelatorio::Percentual(l.at(i)); break;
            case TFormatoCampo::Texto: t << FormatoRelatorio::Texto(l.at(i)); break;
            }
        }
        r.linhas << t;
    }
    return r;
}

bool TfrmParRelatorio::PeriodoInformado() const
{
    return edtDataIni && (!chkPeriodo || chkPeriodo->isChecked());
}

// Copies the fields as typed, without checking them; LerPeriodo is what refuses a bad date.
QString TfrmParRelatorio::LegendaPeriodo(const QString& senao) const
{
    return PeriodoInformado() ? u("PERÍODO DE ") + edtDataIni->text() + u(" ATÉ ") + edtDataFim->text() : senao;
}

bool TfrmParRelatorio::LerPeriodo(TPeriodoRelatorio& periodo, const TPeriodoRelatorio& padrao)
{
    if (!PeriodoInformado()) {
        periodo = padrao;
        return true;
    }
    // Both dates are checked before `periodo` is written, so a refusal leaves the caller's value
    // untouched. The message names the first bad field only.
    for (QLineEdit* e : {edtDataIni, edtDataFim})
        if (!QDate::fromString(e->text(), kData).isValid()) {
            TDialogo::Erro(windowTitle(), QLatin1Char('\'') + e->text() + u("' não é uma data válida"));
            return false;
        }
    periodo = {QDate::fromString(edtDataIni->text(), kData), QDate::fromString(edtDataFim->text(), kData)};
    return true;
}

QString TfrmParRelatorio::frxReportGetValue(const QString&) const
{
    return {};
}

std::unique_ptr<TRelatorioPintado> TfrmParRelatorio::NovoRelatorio(const TLayoutRelatorio& layout,
                                                                   const TConjuntosRelatorio& conjuntos,
                                                                   const QStringList& variaveis)
{
    auto r = std::make_unique<TRelatorioPintado>(m_dados, layout.nome);
    for (const QString& nome : conjuntos.Nomes())
        r->DefinirConjunto(nome, ParaRelatorio(conjuntos.Conjunto(nome), layout.formatos));
    r->DefinirEmpresa();
    // The values come from the derived screen's override and are fixed now; later changes to the
    // controls do not reach this report.
    for (const QString& v : variaveis) r->DefinirVariavel(v, frxReportGetValue(v));
    // Every variable goes to the header by default; a screen that wants fewer replaces the list on
    // the returned report.
    r->variaveisNoCabecalho = variaveis;
    r->titulo = layout.titulo;
    r->conjuntoPrincipal = layout.conjunto;
    r->colunas = layout.colunas;
    r->paisagem = layout.paisagem;
    return r;
}

void TfrmParRelatorio::Imprimir()
{
    // Disabling the button does not stop the F4 key, so this flag is what keeps a second run from
    // starting inside the first.
    if (m_imprimindo) return;
    m_imprimindo = true;
    btnImp->setEnabled(false);
    // A pending choice of a box is applied before the run.
    if (edtDataIni) edtDataIni->setFocus();
    // Dropped before building, so a refused or failed run leaves UltimoRelatorio null instead of
    // showing the previous report.
    m_ultimo.reset();
    std::unique_ptr<TRelatorioPintado> r;
    try {
        r = MontarRelatorio();
    } catch (const EFiscException& e) {
        // The report stays null after the message, so control falls through to the lines that
        // enable the button and clear the flag.
        TDialogo::Erro(windowTitle(), e.Message());
    }
    if (r) {
        const TConjuntoRelatorio* principal = r->Conjunto(r->conjuntoPrincipal);
        // The main dataset is found by the name given in the layout; a name that matches none of
        // the datasets ends here, apart from the case of a dataset with no rows.
        if (!principal || r->colunas.isEmpty()) {
            TDialogo::Erro(windowTitle(), u("O relatório \"") + r->Nome() + u("\" não pôde ser montado."));
        } else if (principal->linhas.isEmpty()) {
            TDialogo::Avisar(windowTitle(), mensagemVazio);
        } else {
            r->exportaPlanilha = exportaPlanilha;
            r->Visualizar(this);
        }
        // Stored in all three outcomes, including the empty one, but only after the preview call
        // returns.
        m_ultimo = std::move(r);
    }
    btnImp->setEnabled(true);
    m_imprimindo = false;
}
