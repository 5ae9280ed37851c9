/*
 * Shows the people registered, filtered by two tab bars and a search text, and opens the
 * registration form, the credits window and the report from the selected row. Searching has two
 * halves: localiza sends the parameters to m_busca, and preencher refills the grid when that
 * search reports its end. Code that wants a row selected afterwards must therefore set m_manter
 * before it calls localiza, and preencher uses it once. The grid follows the order of the loaded
 * rows, which is how a selected row is turned into a person's code.
 */
#include "backoffice/pessoas/telas/FrmPessoas.h"

#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/pessoas/telas/FrmCadPessoa.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/Supervisor.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pessoas {

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

void TfrmPessoas::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmPessoas"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Dados is tested each time the window is asked for, not when it is registered; without it
        // the factory returns null and no window is created.
        return Dados ? new TfrmPessoas(*Dados, parent) : nullptr;
    });
}

TfrmPessoas::TfrmPessoas(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados), m_lista(dados)
{
    setObjectName(QStringLiteral("frmPessoas"));
    setWindowTitle(QStringLiteral("Contatos"));
    // The window deletes itself when closed, so it has to be created with new, as the factory
    // above does, and no pointer to it may be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    m_lista.CarregarDireitos();
    auto* raiz = new QVBoxLayout(this);
    tsPapel = new QTabBar(this);
    tsPapel->setObjectName(QStringLiteral("tsPapel"));
    for (const QString& p : TListaPessoas::Papeis()) tsPapel->addTab(p);
    tsSituacao = new QTabBar(this);
    tsSituacao->setObjectName(QStringLiteral("tsSituacao"));
    for (const QString& s : TListaPessoas::Situacoes()) tsSituacao->addTab(s);
    auto* abas = new QHBoxLayout;
    abas->addWidget(tsPapel);
    abas->addStretch(1);
    abas->addWidget(tsSituacao);
    raiz->addLayout(abas);

    m_tela = new TListaPadrao(m_lista.Pesquisa(), this);
    raiz->addWidget(m_tela, 1);
    m_tela->AdicionarNovoAlterar([this] { btnNovoClick(); }, [this] { btnAlterarClick(); });
    btnImprimir = m_tela->AdicionarBotao(Qt::Key_F4, "btnImprimir", QStringLiteral("F4 | Imprimir"), [this] { btnImprimirClick(); });
    btnAtualizar = m_tela->AdicionarBotao(Qt::Key_F5, "btnAtualizar", QStringLiteral("F5 | Atualizar"), [this] { btnAtualizarClick(); });
    btnCreditos = m_tela->AdicionarBotao(Qt::Key_F7, "btnCreditos", QStringLiteral("F7 | Créditos"), [this] { btnCreditosClick(); });
    m_tela->Barra()->addStretch(1);
    btnFechar = m_tela->AdicionarBotao(0, "btnFechar", QStringLiteral("Fechar"), [this] { close(); });
    m_tela->AoTecla(Qt::Key_F6, [this] { m_tela->edtLocalizar->setFocus(); });
    m_tela->AoTecla(Qt::Key_Delete, [this] { Excluir(); });
    m_tela->AplicarDireitos(m_lista.Direitos());

    m_busca = std::make_unique<TBuscaPessoas>(m_lista);
    // The rows are read from m_lista only once the search reports its end; until then the grid
    // keeps the earlier rows.
    m_busca->AoConcluir = [this](int) { preencher(); };
    m_tela->AoPesquisar = [this] { localiza(); };
    // Connected after the tabs are added because QTabBar emits currentChanged when its first tab
    // goes in. Connected earlier, that signal would call localiza before m_tela and m_busca exist.
    // The tab's index is stored directly as the filter, so the order of Papeis() and Situacoes()
    // matters.
    connect(tsPapel, &QTabBar::currentChanged, this, [this](int i) {
        m_lista.papel = i;
        localiza();
    });
    connect(tsSituacao, &QTabBar::currentChanged, this, [this](int i) {
        m_lista.situacao = i;
        localiza();
    });
}

TfrmPessoas::~TfrmPessoas()
{
    // No answer of a search reaches the list once the window goes.
    if (m_busca) m_busca->AoConcluir = nullptr;
}

void TfrmPessoas::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_mostrada) return;
    m_mostrada = true;
    // Done on the first show only, and before the search that first fills the list.
    m_lista.GaranteConsumidorFinal();
    // First ordered by code, descending: the column at " ASC", then its title clicked.
    m_lista.Pesquisa().Escolher(0);
    m_lista.Pesquisa().Clicar(0);
    m_tela->Clicar(0);
    AjustaColunas();
}

void TfrmPessoas::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    AjustaColunas();
}

// Shares the width among the eight columns. The shares add up to 1.17, so together they ask for
// more than the window's width. At 1000 pixels the second column gets 250, and the last, with a
// share of 20, is raised to the minimum of 30.
void TfrmPessoas::AjustaColunas()
{
    // Below 800 pixels the columns stop shrinking: a window 600 wide is laid out as if it were
    // 800.
    const int largura = std::max(width(), 800);
    const double partes[] = {0.05, 0.25, 0.21, 0.10, 0.10, 0.25, 0.19, 0.02};
    // The code column is at least as wide as its title with the ">>" mark.
    QFont negrito = m_tela->DBGrid1->horizontalHeader()->font();
    // Measured in bold so that the title still fits when it is drawn that way.
    negrito.setBold(true);
    const int titulo = QFontMetrics(negrito).horizontalAdvance(QStringLiteral(">>") + TListaPessoas::Titulos()[0]) + 16;
    for (int i = 0; i < 8; ++i)
        m_tela->DBGrid1->setColumnWidth(i, std::max(i == 0 ? titulo : 30, int(largura * partes[i] + 0.5)));
}

// Only starts a search with the filters and text of this moment. On return neither Linhas() nor
// the grid can be relied on to hold the new result; that work belongs in preencher.
void TfrmPessoas::localiza()
{
    m_busca->Pesquisar(m_lista.Parametros(m_tela->Texto()));
}

void TfrmPessoas::preencher()
{
    QVector<QStringList> linhas;
    for (const TLinhaPessoa& l : m_lista.Linhas()) linhas << l.colunas;
    // The position is looked up here rather than in localiza because only now are the new rows
    // loaded. With m_manter at 0, -1 is passed and no particular row is asked for.
    const int atual = m_manter > 0 ? m_lista.Posicao(m_manter) : -1;
    m_manter = 0;
    m_tela->Preencher(linhas, atual);
    // Ends the wait begun by btnAtualizarClick, which disables the button until a search has
    // finished.
    btnAtualizar->setEnabled(true);
}

void TfrmPessoas::btnCreditosClick()
{
    const int codigo = PessoaAtual();
    if (codigo <= 0) return;
    if (m_lista.Creditos(codigo) == 0) {
        TDialogo::Mensagem(QStringLiteral("Cliente sem movimentação de crédito."));
        return;
    }
    // The credits window is found by its registered name, so this class doesn't depend on its
    // type. If the name isn't registered the command does nothing.
    const TFabricaTela fabrica = TRegistroTelas::Fabrica(QStringLiteral("TfrmCreditoCliente"));
    if (!fabrica) return;
    static const TItemMenu item{u"btnCreditos", u"F7 | Créditos", nullptr, nullptr, u"TfrmCreditoCliente",
                                TModoItem::Modal, u"btnCreditosClick"};
    // Although the window has this one as its parent, the unique_ptr deletes it on leaving the
    // method, and Qt then removes it from the parent's children. This also frees a window that
    // turns out not to be a QDialog.
    std::unique_ptr<QWidget> tela(fabrica(this, item));
    auto* dialogo = qobject_cast<QDialog*>(tela.get());
    if (!dialogo) return;
    // Set before the window is shown, so that it can already read which client it is for.
    dialogo->setProperty("cliente", codigo);
    ServicoJanelas::Atual().Exibir(*dialogo);
}

// Gives 0 when there is no selected row or it lies outside the loaded rows; the callers take that
// as nobody selected.
int TfrmPessoas::PessoaAtual() const
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_lista.Linhas();
    return r >= 0 && r < int(l.size()) ? l[size_t(r)].codigo : 0;
}

// Opens the form for person `codigo`, or for a new one with 0, and then reloads the list whether
// or not it was saved. A new person saved as 40 leaves 40 in m_manter; changing 12 and leaving
// without saving keeps 12; a new one abandoned leaves 0, so no row is asked for.
bool TfrmPessoas::abrirCadastro(int codigo)
{
    TfrmCadPessoa f(FDados, this);
    f.Abrir(codigo);
    const bool salvo = ServicoJanelas::Atual().Exibir(f) == QDialog::Accepted;
    // Read while f still exists: the form is a local object and its properties go with it.
    const int gravado = f.property("codigo").toInt();
    if (salvo && gravado > 0) m_manter = gravado;
    else m_manter = codigo;
    localiza();
    m_tela->edtLocalizar->setFocus();
    return salvo;
}

void TfrmPessoas::btnNovoClick()
{
    if (!m_tela->btnNovo->isVisible()) return;
    // The button stays disabled while the form is open, so a second one can't be started from it.
    m_tela->btnNovo->setEnabled(false);
    abrirCadastro(0);
    m_tela->btnNovo->setEnabled(true);
}

void TfrmPessoas::btnAlterarClick()
{
    const int codigo = PessoaAtual();
    if (!m_tela->btnAlterar->isVisible() || codigo <= 0) return;
    m_tela->btnAlterar->setEnabled(false);
    abrirCadastro(codigo);
    m_tela->btnAlterar->setEnabled(true);
}

void TfrmPessoas::btnAtualizarClick()
{
    btnAtualizar->setEnabled(false);
    // Remembers the selected person before the search replaces the rows; the refreshed list then
    // returns to the same person, even if the row number has changed.
    m_manter = PessoaAtual();
    localiza();
}

void TfrmPessoas::Excluir()
{
    const int codigo = PessoaAtual();
    if (codigo <= 0) return;
    // The supervisor check is handed over as a function for Excluir to call if it needs it. The
    // list is searched again only after a deletion that succeeded.
    if (m_lista.Excluir(codigo, [this] { return TFrmSupervisor::Autorizar(FDados, this); })) localiza();
}

// Prints the rows of the last finished search without querying again, while PARAMETRO is built
// from the text now in the search box.
std::unique_ptr<TRelatorioPintado> TfrmPessoas::Relatorio()
{
    auto r = std::make_unique<TRelatorioPintado>(FDados, QStringLiteral("RelPessoas"));
    TConjuntoRelatorio clientes;
    // The names are matched to each row's values by position, so they must keep the order of the
    // columns in TLinhaPessoa. FANTASIA, ENDERECO and TIPO_RECEBIMENTO have no printed column
    // below, yet they must stay here to keep the names after them in step.
    clientes.campos = QStringList{QStringLiteral("CODIGO"), QStringLiteral("RAZAO"), QStringLiteral("FANTASIA"),
                                  QStringLiteral("CNPJ"), QStringLiteral("IE"), QStringLiteral("ENDERECO"),
                                  QStringLiteral("MUNICIPIO"), QStringLiteral("UF"), QStringLiteral("TIPO_RECEBIMENTO")};
    for (const TLinhaPessoa& l : m_lista.Linhas()) clientes.linhas << l.colunas;
    r->DefinirConjunto(QStringLiteral("frxDBClientes"), clientes);
    r->DefinirEmpresa();
    r->DefinirVariavel(QStringLiteral("PARAMETRO"), m_lista.ParametroRelatorio(m_tela->Texto()));
    r->titulo = u("RELAÇÃO DE PESSOAS");
    r->conjuntoPrincipal = QStringLiteral("frxDBClientes");
    r->colunas = {{QStringLiteral("CODIGO"), u("Código"), 20, true},
                  {QStringLiteral("RAZAO"), u("Nome/Razão"), 75},
                  {QStringLiteral("CNPJ"), QStringLiteral("CPF/CNPJ"), 300},
                  {QStringLiteral("IE"), QStringLiteral("RG/IE"), 420},
                  {QStringLiteral("MUNICIPIO"), QStringLiteral("Cidade"), 520},
                  {QStringLiteral("UF"), QStringLiteral("UF"), 660}};
    // Names a variable to appear in the header; it has to match the one defined above.
    r->variaveisNoCabecalho = {QStringLiteral("PARAMETRO")};
    return r;
}

void TfrmPessoas::btnImprimirClick()
{
    if (m_lista.Linhas().empty()) {
        TDialogo::Avisar(windowTitle(), u("Informações não encontradas!"));
        return;
    }
    // The report lives only until this statement ends, so it must not be used once Visualizar has
    // returned.
    Relatorio()->Visualizar(this);
}

} // namespace pessoas
