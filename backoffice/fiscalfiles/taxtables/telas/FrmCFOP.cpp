/*
 * Edits CFOP rows on two stacked pages that share one TTabelaCFOP. localiza hands the search text
 * and the status tab to the table and copies the rows it finds into the grid; btnAlterarClick then
 * reads the selected row afresh into m_cfop and opens the edit page. Saving writes the controls
 * back over m_cfop, and both saving and leaving go through paraLista, which reloads the list.
 * m_editando guards the save, and m_manter carries the saved code to the next localiza.
 */
#include "backoffice/fiscalfiles/taxtables/telas/FrmCFOP.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

using tabelas::TSituacaoCfop;

void TfrmCFOP::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmCFOP"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // The constructor needs a reference, so while the global Dados is null the factory returns
        // no widget.
        return Dados ? new TfrmCFOP(*Dados, parent) : nullptr;
    });
}

TfrmCFOP::TfrmCFOP(TDados& dados, QWidget* parent) : QDialog(parent), m_tabela(dados)
{
    setObjectName(QStringLiteral("frmCFOP"));
    setWindowTitle(QStringLiteral("CFOP"));
    // On a hidden widget Qt delivers the resize event only when the dialog is shown. resizeEvent
    // uses m_tela, which is still null at this point.
    resize(860, 580);
    m_tabela.CarregarDireitos(QStringLiteral("TfrmCFOP"));

    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);

    // "Lista"
    tsLista = new QWidget(PageControl1);
    tsLista->setObjectName(QStringLiteral("tsLista"));
    auto* lista = new QVBoxLayout(tsLista);
    m_tela = new TListaPadrao(m_tabela.Pesquisa(), tsLista);
    lista->addWidget(m_tela);
    tabStatus = new QTabBar(tsLista);
    tabStatus->setObjectName(QStringLiteral("tabStatus"));
    for (const char* t : {"Todos", "Ativos", "Inativos"}) tabStatus->addTab(QString::fromLatin1(t));
    lista->insertWidget(0, tabStatus);
    m_tela->AdicionarNovoAlterar([] {}, [this] { btnAlterarClick(); });
    m_tela->Barra()->addStretch(1);
    m_tela->AoTecla(Qt::Key_F6, [this] { m_tela->edtLocalizar->setFocus(); });
    m_tela->AplicarDireitos(m_tabela.Direitos());
    // CFOP rows come with the database: none is created here.
    m_tela->btnNovo->setVisible(false);
    m_tela->AoPesquisar = [this] { localiza(); };
    // Connected after the tabs were added, because adding the first tab to an empty bar already
    // emits currentChanged and would start a search during construction.
    connect(tabStatus, &QTabBar::currentChanged, this, [this](int) { localiza(); });
    PageControl1->addWidget(tsLista);

    // "Cadastro"
    tsCadastro = new QWidget(PageControl1);
    tsCadastro->setObjectName(QStringLiteral("tsCadastro"));
    auto* cad = new QVBoxLayout(tsCadastro);
    auto* form = new QFormLayout;
    cad->addLayout(form);
    edtCodigo = CampoTela("edtCodigo", tsCadastro, 4);
    edtCodigo->setReadOnly(true);
    edtCodigo->setMaximumWidth(100);
    form->addRow(QStringLiteral("Código"), edtCodigo);
    edtNome = CampoTela("edtNome", tsCadastro, 150);
    Maiusculas(edtNome);
    form->addRow(QStringLiteral("Nome"), edtNome);
    cbOperacao = new QComboBox(tsCadastro);
    cbOperacao->setObjectName(QStringLiteral("cbOperacao"));
    // The item data is what gets saved, not the label. The letter E means outside the state here
    // but entry in cbTipo.
    cbOperacao->addItem(QStringLiteral("DENTRO DO ESTADO"), QStringLiteral("I"));
    cbOperacao->addItem(QStringLiteral("FORA DO ESTADO"), QStringLiteral("E"));
    form->addRow(QStringLiteral("Operação"), cbOperacao);
    cbTipo = new QComboBox(tsCadastro);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItem(QStringLiteral("ENTRADA"), QStringLiteral("E"));
    cbTipo->addItem(QStringLiteral("SAÍDA"), QStringLiteral("S"));
    form->addRow(QStringLiteral("Tipo"), cbTipo);
    chkMovEstoque = new QCheckBox(QStringLiteral("Movimenta Estoque"), tsCadastro);
    chkMovEstoque->setObjectName(QStringLiteral("chkMovEstoque"));
    form->addRow(chkMovEstoque);
    chkAtivo = new QCheckBox(QStringLiteral("Ativo"), tsCadastro);
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    form->addRow(chkAtivo);
    cad->addStretch(1);
    auto* barra = new QHBoxLayout;
    btnSalvar = BotaoTela("btnSalvar", QStringLiteral("F5 | Salvar"), tsCadastro);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), tsCadastro);
    barra->addWidget(btnSalvar);
    barra->addWidget(btnSair);
    barra->addStretch(1);
    cad->addLayout(barra);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
    m_teclasCadastro = new TTeclasTela(tsCadastro);
    m_teclasCadastro->Ao(Qt::Key_F5, [this] { btnSalvarClick(); });
    PageControl1->addWidget(tsCadastro);
    PageControl1->setCurrentWidget(tsLista);
}

TfrmCFOP::~TfrmCFOP() = default;

void TfrmCFOP::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show sets up the list; showing the dialog again keeps the page and the rows
    // as they were.
    if (m_mostrada) return;
    m_mostrada = true;
    PageControl1->setCurrentWidget(tsLista);
    m_tela->Clicar(0);
    m_tela->edtLocalizar->setFocus();
}

void TfrmCFOP::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // "Código" narrow, "Descrição" the rest of the grid's width.
    const int largura = std::max(width() - 64, 500);
    // At the initial width of 860, largura is 796 and the columns get 90 and 704. Below a width of
    // 564 it stays at 500, so the description keeps 408.
    m_tela->DBGrid1->setColumnWidth(0, 90);
    m_tela->DBGrid1->setColumnWidth(1, largura - 92);
}

void TfrmCFOP::keyPressEvent(QKeyEvent* e)
{
    // Esc on "Cadastro" asks before leaving the edit; on "Lista" it closes the window.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && EmCadastro()) {
        // Answering no returns without reaching QDialog::keyPressEvent, whose Escape handling
        // would close the dialog. btnSair leaves the page without this question.
        if (TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja sair sem salvar?"))) btnSairClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmCFOP::EmCadastro() const
{
    return PageControl1->currentWidget() == tsCadastro;
}

// Maps the grid row to the table's row by index, so the grid must keep the order in which localiza
// filled it. Returns 0 when no valid row is selected, which btnAlterarClick takes as nothing to
// edit.
int TfrmCFOP::Atual() const
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_tabela.Linhas();
    return r >= 0 && r < int(l.size()) ? l[size_t(r)].codigo : 0;
}

void TfrmCFOP::localiza()
{
    const int aba = tabStatus->currentIndex();
    const TSituacaoCfop s = aba == 1 ? TSituacaoCfop::Ativos : aba == 2 ? TSituacaoCfop::Inativos : TSituacaoCfop::Todos;
    m_tabela.Localizar(m_tela->Texto(), s);
    QVector<QStringList> linhas;
    for (const tabelas::TLinhaCfop& l : m_tabela.Linhas()) linhas << l.colunas;
    // m_manter serves one reload: after a save it holds the code to select again, then it is
    // cleared so that later searches pass -1.
    const int atual = m_manter > 0 ? m_tabela.Posicao(m_manter) : -1;
    m_manter = 0;
    m_tela->Preencher(linhas, atual);
}

void TfrmCFOP::btnAlterarClick()
{
    const int codigo = Atual();
    if (!m_tela->btnAlterar->isVisible() || EmCadastro() || codigo <= 0) return;
    const auto c = m_tabela.Ler(codigo);
    if (!c) return;
    m_cfop = *c;
    m_editando = true;
    edtCodigo->setText(QString::number(c->codigo));
    edtNome->setText(c->descricao);
    cbOperacao->setCurrentIndex(c->operacao == QLatin1String("E") ? 1 : c->operacao == QLatin1String("I") ? 0 : -1);
    cbTipo->setCurrentIndex(c->tipo == QLatin1String("S") ? 1 : c->tipo == QLatin1String("E") ? 0 : -1);
    chkMovEstoque->setChecked(c->movimentaEstoque);
    chkAtivo->setChecked(c->ativo);
    PageControl1->setCurrentWidget(tsCadastro);
    edtNome->setFocus();
}

void TfrmCFOP::btnSalvarClick()
{
    if (!m_editando || !EmCadastro()) return;
    // Just the five editable fields are overwritten; the rest of m_cfop, the code included, stays
    // as Ler returned it.
    m_cfop.descricao = edtNome->text();
    m_cfop.operacao = cbOperacao->currentData().toString();
    m_cfop.tipo = cbTipo->currentData().toString();
    m_cfop.movimentaEstoque = chkMovEstoque->isChecked();
    m_cfop.ativo = chkAtivo->isChecked();
    // On refusal the page stays open with the typed values and m_editando stays set, so saving can
    // be tried again.
    if (!m_tabela.Salvar(m_cfop)) {
        edtNome->setFocus();
        return;
    }
    m_manter = m_cfop.codigo;
    paraLista();
}

void TfrmCFOP::btnSairClick()
{
    if (!EmCadastro()) return;
    paraLista();
}

// The list is reloaded even when nothing was saved. localiza consumes m_manter, so btnSalvarClick
// has to set it before calling this.
void TfrmCFOP::paraLista()
{
    m_editando = false;
    PageControl1->setCurrentWidget(tsLista);
    localiza();
    m_tela->edtLocalizar->setFocus();
}
