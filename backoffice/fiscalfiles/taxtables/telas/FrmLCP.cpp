/*
 * Lists the services and edits one at a time, on two pages of the same dialog. localiza fills the
 * list page from m_cadastro; btnNovoClick and btnAlterarClick hand an item to editar, which copies
 * it into m_item and the fields and shows the edit page. btnGravarClick reads the fields back into
 * m_item and saves it. A successful save and a confirmed cancel both return through paraLista,
 * which runs the search again. The current grid row is an index into Linhas(), so the grid and
 * that list must be refilled together.
 */
#include "backoffice/fiscalfiles/taxtables/telas/FrmLCP.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/RelatorioListagem.h"
#include "common/ui/ServicoJanelas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using tabelasfiscais::TCadastroLCP;
using tabelasfiscais::TItemLCP;

void TfrmLCP::Registrar()
{
    // With no global Dados the registry gets null instead of a dialog.
    TRegistroTelas::Registrar(QStringLiteral("TfrmLCP"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmLCP(*Dados, parent) : nullptr;
    });
}

TfrmLCP::TfrmLCP(TDados& dados, QWidget* parent) : QDialog(parent), m_dados(dados), m_cadastro(dados)
{
    setObjectName(QStringLiteral("frmLCP"));
    setWindowTitle(QString::fromUtf8(TCadastroLCP::kTitulo));
    resize(820, 560);
    // The rights are looked up by the object name, so the name must be set first; AplicarDireitos
    // further down needs them loaded.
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
    btnImprimir = m_tela->AdicionarBotao(Qt::Key_F4, "btnImprimir", QStringLiteral("F4 | Imprimir"),
                                         [this] { btnImprimirClick(); });
    m_tela->Barra()->addStretch(1);
    // No key is given here: what Esc does depends on the page, and keyPressEvent decides it.
    btnSair = m_tela->AdicionarBotao(0, "btnSair", QStringLiteral("Esc | Sair"), [this] { reject(); });
    m_tela->AoTecla(Qt::Key_F6, [this] { m_tela->edtLocalizar->setFocus(); });
    m_tela->DefinirSelecao(QColor(128, 128, 128), Qt::white);
    m_tela->AplicarDireitos(m_cadastro.Direitos());
    // A search started in the list widget comes back to localiza, which runs it and refills the
    // grid.
    m_tela->AoPesquisar = [this] { localiza(); };
    // The code narrow, the description the rest of the grid.
    m_tela->DBGrid1->setColumnWidth(0, 110);
    m_tela->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    PageControl1->addWidget(tsLista);

    // "Cadastro"
    tsCadastro = new QWidget(PageControl1);
    tsCadastro->setObjectName(QStringLiteral("tsCadastro"));
    auto* cad = new QVBoxLayout(tsCadastro);
    auto* form = new QFormLayout;
    cad->addLayout(form);
    edtCodigo = CampoTela("edtCodigo", tsCadastro, 10);
    edtCodigo->setMaximumWidth(120);
    form->addRow(QStringLiteral("Código"), edtCodigo);
    edtNome = CampoTela("edtNome", tsCadastro, 100);
    form->addRow(QStringLiteral("Nome"), edtNome);
    chkAtivo = new QCheckBox(QStringLiteral("Ativo"), tsCadastro);
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    form->addRow(chkAtivo);
    cad->addStretch(1);
    auto* barra = new QHBoxLayout;
    btnGravar = BotaoTela("btnGravar", QStringLiteral("F5 | Gravar"), tsCadastro);
    btnCancelar = BotaoTela("btnCancelar", QStringLiteral("Esc | Cancelar"), tsCadastro);
    barra->addWidget(btnGravar);
    barra->addWidget(btnCancelar);
    barra->addStretch(1);
    cad->addLayout(barra);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    m_teclasCadastro = new TTeclasTela(tsCadastro);
    m_teclasCadastro->Ao(Qt::Key_F5, [this] { btnGravarClick(); });
    m_teclasCadastro->CampoValor(edtCodigo, QStringLiteral("."));
    PageControl1->addWidget(tsCadastro);
    PageControl1->setCurrentWidget(tsLista);
}

// Defined here because m_impressora is a unique_ptr to QPrinter, which the header only declares;
// deleting it needs the full type.
TfrmLCP::~TfrmLCP() = default;

void TfrmLCP::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Repeated on every show, unlike the setup below, so that vForm points to this dialog again
    // when it comes back.
    m_dados.vForm = this;
    m_dados.GetComponentes();
    if (m_mostrada) return;
    m_mostrada = true;
    PageControl1->setCurrentWidget(tsLista);
    m_tela->Clicar(0);
    m_tela->edtLocalizar->setFocus();
}

void TfrmLCP::keyPressEvent(QKeyEvent* e)
{
    // Esc on "Cadastro" asks and cancels the edit; on "Lista" it closes the window. Ctrl+Delete
    // deletes nothing here.
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) return;
    // Without this branch QDialog would take Esc as reject and close the window with the edit
    // still open.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && EmCadastro()) {
        btnCancelarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmLCP::EmCadastro() const
{
    return PageControl1->currentWidget() == tsCadastro;
}

QString TfrmLCP::Atual() const
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_cadastro.Linhas();
    // An empty code means that no row is current, and btnAlterarClick then does nothing.
    return r >= 0 && r < int(l.size()) ? l[size_t(r)].codigo : QString();
}

void TfrmLCP::localiza()
{
    m_cadastro.Localizar(m_tela->Texto());
    QVector<QStringList> linhas;
    for (const auto& l : m_cadastro.Linhas()) linhas << l.colunas;
    // After a save m_manter holds the saved code and the grid goes to its row; otherwise -1 names
    // no row. It is cleared at once so that the next search does not jump back to it.
    const int atual = m_manter.isEmpty() ? -1 : m_cadastro.Posicao(m_manter);
    m_manter.clear();
    m_tela->Preencher(linhas, atual);
}

void TfrmLCP::editar(const TItemLCP& item)
{
    // A copy, so an edit that is cancelled leaves nothing behind in the list.
    m_item = item;
    m_editando = true;
    edtCodigo->setText(item.codigo);
    // The code can be typed for a new item alone; btnGravarClick does not read the field back for
    // an existing one.
    edtCodigo->setReadOnly(!item.novo);
    edtNome->setText(item.descricao);
    chkAtivo->setChecked(item.ativo);
    PageControl1->setCurrentWidget(tsCadastro);
    (item.novo ? edtCodigo : edtNome)->setFocus();
}

void TfrmLCP::paraLista()
{
    m_editando = false;
    PageControl1->setCurrentWidget(tsLista);
    localiza();
    m_tela->edtLocalizar->setFocus();
}

void TfrmLCP::btnNovoClick()
{
    // A hidden button also blocks its handler, so a call by key or from code cannot get past it.
    if (!m_tela->btnNovo->isVisible() || EmCadastro()) return;
    editar(m_cadastro.Novo());
}

void TfrmLCP::btnAlterarClick()
{
    const QString codigo = Atual();
    if (!m_tela->btnAlterar->isVisible() || EmCadastro() || codigo.isEmpty()) return;
    try {
        // The item is read again by its code instead of being taken from the grid. If it is no
        // longer found, the list page simply stays.
        if (const auto i = m_cadastro.Ler(codigo)) editar(*i);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmLCP::btnImprimirClick()
{
    if (EmCadastro()) return;
    if (m_cadastro.Linhas().empty()) {
        TDialogo::Mensagem(QString::fromUtf8(TCadastroLCP::kVazio));
        return;
    }
    // The lambda reads Linhas() when it runs, so the listing holds the rows of the current search,
    // not the whole register.
    auto montar = [this] {
        TRelatorioListagem r;
        r.titulo = QStringLiteral("LISTAGEM DE SERVIÇOS");
        r.cabecalho = {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO")};
        r.colunas = {0, 110};
        for (const auto& l : m_cadastro.Linhas()) r.linhas << l.colunas;
        return r;
    };
    auto previa = CriarVisualizacaoRelatorio(this, m_impressora, windowTitle(), montar, m_dados);
    ServicoJanelas::Atual().Exibir(*previa);
}

void TfrmLCP::btnGravarClick()
{
    // Stops a save once the edit has ended, as m_item would still hold the last item.
    if (!m_editando) return;
    if (m_item.novo) m_item.codigo = edtCodigo->text();
    m_item.descricao = edtNome->text();
    m_item.ativo = chkAtivo->isChecked();
    // A refused save stays on the page with the typed values. The focus goes to the code when a
    // new item already has a name, and to the name in the other cases, such as a new item with a
    // blank name.
    if (!m_cadastro.Salvar(m_item)) {
        (m_item.novo && !m_item.descricao.trimmed().isEmpty() ? edtCodigo : edtNome)->setFocus();
        return;
    }
    // Must be set before paraLista, whose search uses it up to select the saved row.
    m_manter = m_item.codigo;
    paraLista();
}

void TfrmLCP::btnCancelarClick()
{
    if (!EmCadastro()) return;
    // Answering no leaves the page and its fields untouched.
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QString::fromUtf8(TCadastroLCP::kSair))) return;
    paraLista();
}
