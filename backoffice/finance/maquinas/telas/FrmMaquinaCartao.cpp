/*
 * Shows the card machine register as a dialog with two pages, a searchable list and an edit form,
 * and leaves queries and saving to m_cadastro. A search runs localiza, which reloads the rows into
 * the grid. New and Alter hand a TMaquina to editar, which fills the form and switches page;
 * btnGravarClick copies the fields back into m_maquina and saves it. Both saving and cancelling
 * return through paraLista, which searches again. m_manter carries the saved code to that search
 * so its row can be selected.
 */
#include "backoffice/finance/maquinas/telas/FrmMaquinaCartao.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using maquinas::TMaquina;

namespace {

// Reads the Brazilian format: "1.234,50" loses its dot and becomes "1234.50" for the parser. Blank
// or unreadable text gives zero.
Currency lerTaxa(const QLineEdit* e)
{
    QString t = e->text().trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Currency::parse(t.isEmpty() ? QStringLiteral("0") : t).value_or(Currency());
}

} // namespace

void TfrmMaquinaCartao::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmMaquinaCartao"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Without an open `Dados` there is nothing to work on, so no window is created.
        return Dados ? new TfrmMaquinaCartao(*Dados, parent) : nullptr;
    });
}

TfrmMaquinaCartao::TfrmMaquinaCartao(TDados& dados, QWidget* parent) : QDialog(parent), m_cadastro(dados)
{
    setObjectName(QStringLiteral("frmMaquinaCartao"));
    setWindowTitle(QStringLiteral("Maquinas de Cartao"));
    resize(820, 560);
    // The object name is the form key for the rights, so it must be set before this call.
    m_cadastro.CarregarDireitos(objectName());

    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);

    // "Lista"
    tsLista = new QWidget(PageControl1);
    tsLista->setObjectName(QStringLiteral("tsLista"));
    auto* lista = new QVBoxLayout(tsLista);
    // The list receives the register's own search object, the same one MontarConsulta copies for
    // each query.
    m_tela = new TListaPadrao(m_cadastro.Pesquisa(), tsLista);
    lista->addWidget(m_tela);
    m_tela->AdicionarNovoAlterar([this] { btnNovoClick(); }, [this] { btnAlterarClick(); });
    m_tela->Barra()->addStretch(1);
    m_tela->AoTecla(Qt::Key_F6, [this] { m_tela->edtLocalizar->setFocus(); });
    m_tela->DefinirSelecao(QColor(128, 128, 128), Qt::white);
    // Needs the rights loaded above, and comes after the New and Alter buttons have been added.
    m_tela->AplicarDireitos(m_cadastro.Direitos());
    m_tela->AoPesquisar = [this] { localiza(); };
    PageControl1->addWidget(tsLista);

    // "Cadastro"
    tsCadastro = new QWidget(PageControl1);
    tsCadastro->setObjectName(QStringLiteral("tsCadastro"));
    auto* cad = new QVBoxLayout(tsCadastro);
    auto* form = new QFormLayout;
    cad->addLayout(form);
    // Creates an upper-case field and its form row. The lengths passed below equal the cuts made
    // in gravar, so what fits in the field is stored whole; change them together.
    auto campo = [&](const char* nome, int tamanho, const QString& rotulo) {
        QLineEdit* e = CampoTela(nome, tsCadastro, tamanho);
        Maiusculas(e);
        form->addRow(rotulo, e);
        return e;
    };
    edtNome = campo("edtNome", 60, QStringLiteral("Nome"));
    edtCNPJAdquirente = campo("edtCNPJAdquirente", 14, QStringLiteral("CNPJ Adquirente"));
    edtIDTerminal = campo("edtIDTerminal", 20, QStringLiteral("ID Terminal"));
    edtInstituicao = campo("edtInstituicao", 60, QStringLiteral("Instituicao (comodato)"));
    edtModelo = campo("edtModelo", 40, QStringLiteral("Modelo"));
    edtNroSerie = campo("edtNroSerie", 40, QStringLiteral("Numero Serie"));
    // Made without `campo` because it holds a number: it is not put in upper case and is
    // registered as a value field further down.
    edtTaxa = CampoTela("edtTaxa", tsCadastro, 7);
    edtTaxa->setMaximumWidth(100);
    form->addRow(QStringLiteral("Taxa (%)"), edtTaxa);
    edtObs = campo("edtObs", 255, QStringLiteral("Observacoes"));
    chkAtivo = new QCheckBox(QStringLiteral("Ativo"), tsCadastro);
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    form->addRow(chkAtivo);

    auto* grupo = new QGroupBox(QStringLiteral("Bandeiras aceitas por esta maquina"), tsCadastro);
    grupo->setObjectName(QStringLiteral("grpBandeiras"));
    auto* grade = new QGridLayout(grupo);
    int i = 0;
    for (const maquinas::TBandeiraMaquina& b : maquinas::BandeirasOferecidas()) {
        auto* c = new QCheckBox(b.nome, grupo);
        c->setObjectName(QStringLiteral("chkBandeira") + b.codigo);
        // Three brands per row: the fifth one, with i = 4, lands in row 1, column 1.
        grade->addWidget(c, i / 3, i % 3);
        // Keyed by code. btnGravarClick looks up every offered brand here without a check, so each
        // one needs its box.
        m_bandeiras[b.codigo] = c;
        ++i;
    }
    cad->addWidget(grupo);
    cad->addStretch(1);

    auto* barra = new QHBoxLayout;
    btnGravar = BotaoTela("btnGravar", QStringLiteral("F5 | Gravar"), tsCadastro);
    btnCancelar = BotaoTela("btnCancelar", QStringLiteral("ESC | Cancelar"), tsCadastro);
    barra->addWidget(btnGravar);
    barra->addWidget(btnCancelar);
    barra->addStretch(1);
    cad->addLayout(barra);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    // The keys are attached to the edit page, not to the whole dialog.
    m_teclasCadastro = new TTeclasTela(tsCadastro);
    m_teclasCadastro->Ao(Qt::Key_F5, [this] { btnGravarClick(); });
    m_teclasCadastro->CampoValor(edtTaxa);
    PageControl1->addWidget(tsCadastro);
    PageControl1->setCurrentWidget(tsLista);
}

TfrmMaquinaCartao::~TfrmMaquinaCartao() = default;

void TfrmMaquinaCartao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The setup below runs only on the first show; later ones keep the page and the search as they
    // were.
    if (m_mostrada) return;
    m_mostrada = true;
    PageControl1->setCurrentWidget(tsLista);
    m_tela->Clicar(0);
    m_tela->edtLocalizar->setFocus();
}

void TfrmMaquinaCartao::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // "Codigo", "Nome", "Instituicao", "Ativo" share the grid's width.
    const int largura = std::max(width() - 64, 600);
    // The shares add up to 1. At the starting width of 820, `largura` is 756 and "Nome" gets 347 -
    // 2 = 345 pixels.
    const double partes[] = {0.12, 0.46, 0.32, 0.10};
    for (int i = 0; i < 4; ++i) m_tela->DBGrid1->setColumnWidth(i, std::max(40, int(largura * partes[i]) - 2));
}

void TfrmMaquinaCartao::keyPressEvent(QKeyEvent* e)
{
    // Esc on "Cadastro" cancels the edit; on "Lista" it closes the window.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && EmCadastro()) {
        // Returning afterwards keeps the key from QDialog, which would close the window on Esc.
        btnCancelarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmMaquinaCartao::EmCadastro() const
{
    // The page on display decides this, not m_editando.
    return PageControl1->currentWidget() == tsCadastro;
}

int TfrmMaquinaCartao::Atual() const
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_cadastro.Linhas();
    // Gives 0 when no row is selected or the grid's row lies outside the loaded list;
    // btnAlterarClick takes that as nothing to edit.
    return r >= 0 && r < int(l.size()) ? l[size_t(r)].codigo : 0;
}

// Returns null for a code that is not among the offered brands.
QCheckBox* TfrmMaquinaCartao::Bandeira(const QString& codigo) const
{
    const auto it = m_bandeiras.find(codigo);
    return it == m_bandeiras.end() ? nullptr : it->second;
}

void TfrmMaquinaCartao::localiza()
{
    m_cadastro.Localizar(m_tela->Texto());
    QVector<QStringList> linhas;
    // Grid rows keep the order of Linhas(), which Atual() depends on to turn a row number into a
    // code.
    for (const maquinas::TLinhaMaquina& l : m_cadastro.Linhas()) linhas << l.colunas;
    // If the saved machine doesn't match the current search text, Posicao gives -1, the same as
    // having no row to keep.
    const int atual = m_manter > 0 ? m_cadastro.Posicao(m_manter) : -1;
    // Used once, so later searches don't jump back to the saved machine.
    m_manter = 0;
    m_tela->Preencher(linhas, atual);
}

void TfrmMaquinaCartao::editar(const TMaquina& m)
{
    // The copy also holds the code and `novo`, which the form doesn't edit but Salvar needs.
    m_maquina = m;
    m_editando = true;
    edtNome->setText(m.nome);
    edtCNPJAdquirente->setText(m.cnpjAdquirente);
    edtIDTerminal->setText(m.idTerminal);
    edtInstituicao->setText(m.instituicao);
    edtModelo->setText(m.modelo);
    edtNroSerie->setText(m.nroSerie);
    // A new machine starts with a blank rate instead of a formatted zero; lerTaxa reads the blank
    // back as zero.
    edtTaxa->setText(m.novo && m.taxa == Currency() ? QString() : MoedaBr(m.taxa));
    edtObs->setText(m.obs);
    chkAtivo->setChecked(m.ativo);
    // Sets every box, ticked or not, so no tick is left over from the machine edited before.
    for (auto& [codigo, caixa] : m_bandeiras) caixa->setChecked(m.bandeiras.contains(codigo));
    PageControl1->setCurrentWidget(tsCadastro);
    edtNome->setFocus();
}

void TfrmMaquinaCartao::paraLista()
{
    // Ends the edit first, so a further btnGravarClick does nothing until editar runs again.
    m_editando = false;
    PageControl1->setCurrentWidget(tsLista);
    localiza();
    m_tela->edtLocalizar->setFocus();
}

void TfrmMaquinaCartao::btnNovoClick()
{
    // A hidden button blocks the action however it was called, and the page check keeps a second
    // call from overwriting an edit in progress.
    if (!m_tela->btnNovo->isVisible() || EmCadastro()) return;
    try {
        // Novo takes a code from the database and may throw. editar is then not reached and the
        // list stays on display.
        editar(m_cadastro.Novo());
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmMaquinaCartao::btnAlterarClick()
{
    const int codigo = Atual();
    if (!m_tela->btnAlterar->isVisible() || EmCadastro() || codigo <= 0) return;
    // If the row no longer exists in the database, Ler returns nothing and the list stays open.
    if (const auto m = m_cadastro.Ler(codigo)) editar(*m);
}

void TfrmMaquinaCartao::btnGravarClick()
{
    if (!m_editando) return;
    m_maquina.nome = edtNome->text();
    m_maquina.cnpjAdquirente = edtCNPJAdquirente->text();
    m_maquina.idTerminal = edtIDTerminal->text();
    m_maquina.instituicao = edtInstituicao->text();
    m_maquina.modelo = edtModelo->text();
    m_maquina.nroSerie = edtNroSerie->text();
    m_maquina.taxa = lerTaxa(edtTaxa);
    m_maquina.obs = edtObs->text();
    m_maquina.ativo = chkAtivo->isChecked();
    // m_maquina still holds the brands it was loaded with, so they are cleared before the ticked
    // ones are added.
    m_maquina.bandeiras.clear();
    for (const maquinas::TBandeiraMaquina& b : maquinas::BandeirasOferecidas())
        if (m_bandeiras[b.codigo]->isChecked()) m_maquina.bandeiras << b.codigo;
    // Salvar has already told the user why. The page stays open with the typed values and
    // m_editando still true, so the save can be repeated.
    if (!m_cadastro.Salvar(m_maquina)) {
        edtNome->setFocus();
        return;
    }
    // Read after Salvar, which may have given a new machine a different code, and set before
    // paraLista, whose search uses it.
    m_manter = m_maquina.codigo;
    paraLista();
}

void TfrmMaquinaCartao::btnCancelarClick()
{
    if (!EmCadastro()) return;
    // The typed values are simply left behind; the next editar overwrites both the fields and
    // m_maquina.
    paraLista();
}
