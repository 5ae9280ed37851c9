/*
 * Runs one two-page window for either of two small registries, salespeople or couriers; the kind
 * given to the constructor decides the titles, the fields, the length limits and the report. A
 * search fills the registry's rows and the grid in the same order, so a grid row is used as an
 * index into those rows. New and change copy a record into m_registro and turn to the record page;
 * saving writes the fields back into that copy, hands it to the registry and returns to the list.
 * A save leaves its code in m_manter, which the next search uses once to find the row again.
 */
#include "backoffice/pessoas/telas/FrmCadastrosSimples.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/Supervisor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pessoas {

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

bool vendedores(const TCadastroSimples& c)
{
    return c.Tipo() == TTipoCadastro::Vendedores;
}

// Reads an amount typed in Brazilian style. The dots are dropped as thousands separators, so
// "1.234,56" reaches the parser as "1234,56". An empty field is parsed as "0", and text the parser
// refuses gives a default Currency instead of an error, so a caller can't tell the two apart.
Currency lerValor(const QLineEdit* e)
{
    QString t = e->text().trimmed();
    t.remove(QLatin1Char('.'));
    return Currency::parse(t.isEmpty() ? QStringLiteral("0") : t).value_or(Currency());
}

} // namespace

TfrmCadastroSimples::TfrmCadastroSimples(TDados& dados, TTipoCadastro tipo, QWidget* parent)
    : QDialog(parent), FDados(dados), m_cadastro(dados, tipo)
{
    const bool v = tipo == TTipoCadastro::Vendedores;
    setObjectName(v ? QStringLiteral("frmVendedor") : QStringLiteral("frmEntregador"));
    setWindowTitle(v ? QStringLiteral("Cadastro de Vendedores") : QStringLiteral("Entregador"));
    resize(760, 480);
    // Must come after setObjectName: the rights are looked up under the window's own name,
    // "frmVendedor" or "frmEntregador". They also have to be loaded before AplicarDireitos uses
    // them further down.
    m_cadastro.CarregarDireitos(objectName());

    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);

    // "Lista"
    tsLista = new QWidget(PageControl1);
    tsLista->setObjectName(QStringLiteral("tsLista"));
    auto* lista = new QVBoxLayout(tsLista);
    m_tela = new TListaPadrao(m_cadastro.Pesquisa(), tsLista);
    lista->addWidget(m_tela);
    m_tela->AdicionarNovoAlterar([this] { btnNovoClick(); }, [this] { btnAlterarClick(); });
    btnImprimir = m_tela->AdicionarBotao(Qt::Key_F4, "btnImprimir", QStringLiteral("F4 | Imprimir"), [this] { btnImprimirClick(); });
    m_tela->Barra()->addStretch(1);
    // Esc on the list isn't handled by this class: keyPressEvent passes it on to QDialog, which
    // rejects the dialog just as this button does.
    btnSair = m_tela->AdicionarBotao(0, "btnSair", v ? QStringLiteral("ESC | Sair") : QStringLiteral("Esc | Cancelar"),
                                     [this] { reject(); });
    m_tela->AoTecla(Qt::Key_F6, [this] { m_tela->edtLocalizar->setFocus(); });
    m_tela->AoTecla(Qt::Key_Delete, [this] { Excluir(); });
    if (!v) m_tela->DefinirSelecao(QColor(0x80, 0x80, 0x80), Qt::white);
    m_tela->AplicarDireitos(m_cadastro.Direitos());
    m_tela->AoPesquisar = [this] { localiza(); };
    PageControl1->addWidget(tsLista);

    // "Cadastro"
    tsCadastro = new QWidget(PageControl1);
    tsCadastro->setObjectName(QStringLiteral("tsCadastro"));
    auto* cad = new QVBoxLayout(tsCadastro);
    auto* form = new QFormLayout;
    cad->addLayout(form);
    edtCodigo = CampoTela("edtCodigo", tsCadastro);
    edtCodigo->setReadOnly(true);
    edtCodigo->setMaximumWidth(100);
    form->addRow(u("Código"), edtCodigo);
    edtNome = CampoTela("edtNome", tsCadastro, v ? 40 : 50);
    Maiusculas(edtNome);
    form->addRow(QStringLiteral("Nome"), edtNome);
    // Only salespeople have these three fields. For couriers the pointers stay null, and the other
    // methods test chkAtivo or edtCMA before touching any of them, so the three must be created
    // together.
    if (v) {
        chkAtivo = new QCheckBox(QStringLiteral("Ativo"), tsCadastro);
        chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
        form->addRow(chkAtivo);
        edtCMA = CampoTela("edtCMA", tsCadastro, 12);
        edtCMP = CampoTela("edtCMP", tsCadastro, 12);
        form->addRow(u("Comissão à vista"), edtCMA);
        form->addRow(u("Comissão à prazo"), edtCMP);
    }
    cad->addStretch(1);
    auto* barra = new QHBoxLayout;
    btnSalvar = BotaoTela("btnSalvar", v ? QStringLiteral("F5 | Salvar") : QStringLiteral("F5 | Gravar"), tsCadastro);
    btnCancelar = BotaoTela("btnCancelar", v ? QStringLiteral("ESC | Cancelar") : QStringLiteral("Esc | Cancelar"), tsCadastro);
    barra->addWidget(btnSalvar);
    barra->addWidget(btnCancelar);
    barra->addStretch(1);
    cad->addLayout(barra);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    m_teclasCadastro = new TTeclasTela(tsCadastro);
    m_teclasCadastro->Ao(Qt::Key_F5, [this] { btnSalvarClick(); });
    if (edtCMA) {
        m_teclasCadastro->CampoValor(edtCMA);
        m_teclasCadastro->CampoValor(edtCMP);
    }
    PageControl1->addWidget(tsCadastro);
    PageControl1->setCurrentWidget(tsLista);
}

TfrmCadastroSimples::~TfrmCadastroSimples() = default;

// The list is set up on the first show only; m_mostrada keeps a later show from throwing away the
// page and the order in use.
void TfrmCadastroSimples::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_mostrada) return;
    m_mostrada = true;
    PageControl1->setCurrentWidget(tsLista);
    m_tela->Clicar(0);
}

void TfrmCadastroSimples::keyPressEvent(QKeyEvent* e)
{
    // Esc on "Cadastro" cancels the edit; on "Lista" it closes the window.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && EmCadastro()) {
        // Without this branch Esc would reach QDialog, which would close the whole window and drop
        // the edit instead of returning to the list.
        btnCancelarClick();
        return;
    }
    // Ctrl+Delete deletes nothing.
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) return;
    QDialog::keyPressEvent(e);
}

bool TfrmCadastroSimples::EmCadastro() const
{
    return PageControl1->currentWidget() == tsCadastro;
}

// Gives the code of the selected person, or 0 when no row is selected or the row lies outside the
// loaded rows. Callers treat 0 as "nothing to act on".
int TfrmCadastroSimples::Atual() const
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_cadastro.Linhas();
    return r >= 0 && r < int(l.size()) ? l[size_t(r)].codigo : 0;
}

// Searches again with the text in the box and refills the grid. After a save of code 7, m_manter
// is 7 and the row to select is Posicao(7); otherwise -1 is passed.
void TfrmCadastroSimples::localiza()
{
    m_cadastro.Localizar(m_tela->Texto());
    QVector<QStringList> linhas;
    for (const TLinhaCadastro& l : m_cadastro.Linhas()) linhas << l.colunas;
    const int atual = m_manter > 0 ? m_cadastro.Posicao(m_manter) : -1;
    // Cleared after one use, so a later search typed by the user doesn't jump back to the record
    // saved earlier.
    m_manter = 0;
    m_tela->Preencher(linhas, atual);
}

// Starts an edit on a copy of the record. The widgets hold the user's changes until btnSalvarClick
// collects them, so cancelling needs no undo, and whatever the page doesn't show stays in
// m_registro as it was read.
void TfrmCadastroSimples::editar(const TRegistroCadastro& r)
{
    m_registro = r;
    m_editando = true;
    edtCodigo->setText(QString::number(r.codigo));
    edtNome->setText(r.nome);
    if (chkAtivo) {
        chkAtivo->setChecked(r.ativo);
        edtCMA->setText(MoedaBr(r.cma));
        edtCMP->setText(MoedaBr(r.cmp));
    }
    PageControl1->setCurrentWidget(tsCadastro);
    edtNome->setFocus();
}

// The common way back from the record page, for both save and cancel. It reloads the list, so
// m_manter has to be set before the call if a row is to be selected again.
void TfrmCadastroSimples::paraLista()
{
    m_editando = false;
    PageControl1->setCurrentWidget(tsLista);
    localiza();
    m_tela->edtLocalizar->setFocus();
}

void TfrmCadastroSimples::btnNovoClick()
{
    // The visibility test refuses the command when the button is hidden, however the handler was
    // reached; EmCadastro keeps a second call from overwriting an edit in progress.
    if (!m_tela->btnNovo->isVisible() || EmCadastro()) return;
    try {
        editar(m_cadastro.Novo());
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmCadastroSimples::btnAlterarClick()
{
    const int codigo = Atual();
    if (!m_tela->btnAlterar->isVisible() || EmCadastro() || codigo <= 0) return;
    // The record is read again by its code instead of being built from the grid's text. If it
    // can't be read, the window simply stays on the list.
    if (const auto r = m_cadastro.Ler(codigo)) editar(*r);
}

void TfrmCadastroSimples::btnSalvarClick()
{
    // With no edit open there is nothing to save, so the call only goes back to the list.
    if (!m_editando) {
        paraLista();
        return;
    }
    m_registro.nome = edtNome->text();
    if (chkAtivo) {
        m_registro.ativo = chkAtivo->isChecked();
        m_registro.cma = lerValor(edtCMA);
        m_registro.cmp = lerValor(edtCMP);
    }
    // On a refusal the page stays open with the typed text and m_editando still true, so the user
    // can correct the record and save again.
    if (!m_cadastro.Salvar(m_registro)) {
        edtNome->setFocus();
        return;
    }
    // Taken from m_registro only after Salvar has returned, and before paraLista, whose search
    // consumes it.
    m_manter = m_registro.codigo;
    paraLista();
}

void TfrmCadastroSimples::btnCancelarClick()
{
    paraLista();
}

void TfrmCadastroSimples::Excluir()
{
    const int codigo = Atual();
    if (codigo <= 0 || EmCadastro()) return;
    // The supervisor is asked here even of a signed-in supervisor.
    if (m_cadastro.Excluir(codigo, [this] { return TFrmSupervisor::Autorizar(FDados, this); })) localiza();
}

// Builds the report from the rows now loaded, so it prints what the last search found, in the same
// order, and doesn't query the registry again.
std::unique_ptr<TRelatorioPintado> TfrmCadastroSimples::Relatorio()
{
    const bool v = vendedores(m_cadastro);
    auto r = std::make_unique<TRelatorioPintado>(FDados, v ? QStringLiteral("RelVendedores") : QStringLiteral("RelEntregador"));
    TConjuntoRelatorio linhas;
    // These names label the values of each row by position: the first value is CODIGO, the second
    // NOME. They must follow the order of the columns in TLinhaCadastro.
    linhas.campos = v ? QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("ATIVO"),
                                    QStringLiteral("CMA"), QStringLiteral("CMP")}
                      : QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME")};
    for (const TLinhaCadastro& l : m_cadastro.Linhas()) linhas.linhas << l.colunas;
    const QString conjunto = v ? QStringLiteral("frxDBVendedor") : QStringLiteral("frxDBEntregador");
    r->DefinirConjunto(conjunto, linhas);
    r->DefinirEmpresa();
    // Has to be the same name the rows were registered under just above; the column names below
    // likewise refer to the fields of that set.
    r->conjuntoPrincipal = conjunto;
    r->titulo = v ? u("RELAÇÃO DE VENDEDORES") : u("RELAÇÃO DE ENTREGADORES");
    r->colunas = {{QStringLiteral("CODIGO"), u("Código"), 20, true}, {QStringLiteral("NOME"), QStringLiteral("Nome"), 90}};
    if (v)
        r->colunas += {{QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 420},
                       {QStringLiteral("CMA"), u("Comissão AV"), 560, true},
                       {QStringLiteral("CMP"), u("Comissão AP"), 680, true}};
    return r;
}

void TfrmCadastroSimples::btnImprimirClick()
{
    if (m_cadastro.Linhas().empty()) {
        TDialogo::Avisar(windowTitle(), u("Informações não encontradas!"));
        return;
    }
    btnImprimir->setEnabled(false);
    // The report is a temporary destroyed at the end of this statement, so nothing may keep a
    // pointer to it after Visualizar returns.
    Relatorio()->Visualizar(this);
    btnImprimir->setEnabled(true);
}

TfrmVendedor::TfrmVendedor(TDados& dados, QWidget* parent) : TfrmCadastroSimples(dados, TTipoCadastro::Vendedores, parent) {}

TfrmEntregador::TfrmEntregador(TDados& dados, QWidget* parent)
    : TfrmCadastroSimples(dados, TTipoCadastro::Entregadores, parent)
{}

} // namespace pessoas
