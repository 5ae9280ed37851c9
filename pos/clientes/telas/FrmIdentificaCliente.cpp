/*
 * Lets the operator pick a customer from a search or register one on the spot, then hands back a
 * code and a name. m_linhas holds the last search result in the same order as the grid, so a grid
 * row number is also an index into it. Both ways of choosing meet in escolher, which stores the
 * result and accepts the dialog. Executar wraps the whole exchange for callers that want a plain
 * call with output values.
 */
#include "pos/clientes/telas/FrmIdentificaCliente.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace clientes {

TfrmIdentificaCliente::TfrmIdentificaCliente(TDados& dados, QWidget* parent) : QDialog(parent), m_id(dados)
{
    setObjectName(QStringLiteral("frmIdentificaCliente"));
    setWindowTitle(QStringLiteral("Identificar Cliente"));
    resize(640, 520);
    auto* raiz = new QVBoxLayout(this);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("CPF ou Nome:"), this));
    edtBusca = CampoTela("edtBusca", this, 100);
    Maiusculas(edtBusca);
    busca->addWidget(edtBusca, 1);
    btnBuscar = BotaoTela("btnBuscar", QStringLiteral("Buscar"), this);
    busca->addWidget(btnBuscar);
    raiz->addLayout(busca);
    grdClientes = GradeLista("grdClientes", 4, this);
    TitulosGrade(grdClientes, {QString::fromUtf8("Cód."), QStringLiteral("Cliente"), QStringLiteral("CPF/CNPJ"), QStringLiteral("Fone")}, -1);
    raiz->addWidget(grdClientes, 1);
    raiz->addWidget(new QLabel(QStringLiteral("Duplo clique usa o cliente"), this));
    auto* barra = new QHBoxLayout;
    btnUsar = BotaoTela("btnUsar", QStringLiteral("F2 | Usar Selecionado"), this);
    btnCancelar = BotaoTela("btnCancelar", QStringLiteral("ESC | Cancelar"), this);
    barra->addWidget(btnUsar);
    barra->addStretch(1);
    barra->addWidget(btnCancelar);
    raiz->addLayout(barra);
    auto* grupo = new QGroupBox(QString::fromUtf8(" Não encontrou? Cadastro expresso "), this);
    auto* form = new QFormLayout(grupo);
    edtNome = CampoTela("edtNome", grupo, 100);
    Maiusculas(edtNome);
    edtCPF = CampoTela("edtCPF", grupo, 14);
    edtFone = CampoTela("edtFone", grupo, 20);
    form->addRow(QStringLiteral("Nome completo"), edtNome);
    form->addRow(QStringLiteral("CPF"), edtCPF);
    form->addRow(QStringLiteral("Fone"), edtFone);
    btnCadastrar = BotaoTela("btnCadastrar", QStringLiteral("Cadastrar e Usar"), grupo);
    form->addRow(btnCadastrar);
    raiz->addWidget(grupo);
    // Enter in the search box arrives through this signal, as keyPressEvent discards the key at
    // dialog level.
    connect(edtBusca, &QLineEdit::returnPressed, this, [this] { btnBuscarClick(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    connect(btnUsar, &QPushButton::clicked, this, [this] { btnUsarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnCadastrar, &QPushButton::clicked, this, [this] { btnCadastrarClick(); });
    // A double click takes the same path as the button and F2, so the checks in btnUsarClick apply
    // to it too.
    connect(grdClientes, &QTableWidget::cellDoubleClicked, this, [this] { btnUsarClick(); });
    edtBusca->setFocus();
}

void TfrmIdentificaCliente::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier) {
        btnUsarClick();
        return;
    }
    // Enter in the search box searches; elsewhere it does not close the dialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

// Prepares both outcomes: it searches at once and also fills the CPF for an express registration
// if nothing is found. Blank text leaves the dialog as it was.
void TfrmIdentificaCliente::Sugerir(const QString& cpf)
{
    const QString t = cpf.trimmed();
    if (t.isEmpty()) return;
    edtBusca->setText(t);
    // A punctuated CPF such as "123.456.789-09" is exactly 14 characters long and fits whole; the
    // search box keeps the uncut text.
    edtCPF->setText(t.left(14));
    btnBuscarClick();
}

// The grid is refilled even after a failure, from the emptied list, so rows of an earlier search
// cannot be chosen by mistake.
void TfrmIdentificaCliente::btnBuscarClick()
{
    try {
        m_linhas = m_id.Buscar(edtBusca->text());
    } catch (const std::exception& e) {
        m_linhas.clear();
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    m_buscou = true;
    QVector<QStringList> linhas;
    for (const auto& c : m_linhas) linhas << QStringList{QString::number(c.codigo), c.razao, c.documento, c.fone};
    // The last argument is 0 when there are rows and -1 when there are none, in step with the row
    // numbers btnUsarClick expects.
    PreencherGrade(grdClientes, linhas, {0}, linhas.isEmpty() ? -1 : 0);
}

// The result must be stored before accept, since accepting ends the dialog and Executar reads the
// fields right after. The code is also set as the property "codigo", readable through a plain
// QObject.
void TfrmIdentificaCliente::escolher(int codigo, const QString& nome)
{
    FCodigo = codigo;
    FNome = nome.trimmed();
    setProperty("codigo", FCodigo);
    accept();
}

void TfrmIdentificaCliente::btnUsarClick()
{
    const int r = grdClientes->currentRow();
    // currentRow is -1 when no cell is current. The upper bound keeps the index inside m_linhas,
    // and the cast avoids comparing signed with unsigned.
    if (!m_buscou || m_linhas.empty() || r < 0 || r >= int(m_linhas.size())) {
        TDialogo::Mensagem(QStringLiteral("Busque e selecione um cliente na lista."));
        return;
    }
    // The grid must keep the order in which it was filled; sorting it alone would make this index
    // point at another customer.
    escolher(m_linhas[size_t(r)].codigo, m_linhas[size_t(r)].razao);
}

// A reused person and a new one both come back with ok set and close the dialog with that
// customer. A refusal only shows its message and leaves the fields for correction.
void TfrmIdentificaCliente::btnCadastrarClick()
{
    TResultadoExpresso r;
    try {
        r = m_id.CadastroExpresso(edtNome->text(), edtCPF->text(), edtFone->text());
    } catch (const std::exception& e) {
        // An exception is logged as well as shown, and the return leaves the dialog open for
        // another try.
        TLog::Erro(QStringLiteral("Clientes"), QStringLiteral("cadastro expresso"), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    TDialogo::Mensagem(r.mensagem);
    if (r.ok) escolher(r.codigo, r.nome);
}

// The outputs are cleared first, so a cancelled dialog leaves 0 and an empty name, not the
// caller's old values. True means the dialog was accepted and the code is positive.
bool TfrmIdentificaCliente::Executar(TDados& dados, const QString& aCPFSugerido, int& oCodigo, QString& oNome,
                                     QWidget* parent)
{
    oCodigo = 0;
    oNome.clear();
    TfrmIdentificaCliente f(dados, parent);
    f.Sugerir(aCPFSugerido);
    if (ServicoJanelas::Atual().Exibir(f) != QDialog::Accepted) return false;
    // The dialog is a local object, so its results are copied out before it is destroyed on
    // return.
    oCodigo = f.FCodigo;
    oNome = f.FNome;
    return oCodigo > 0;
}

void TfrmIdentificaCliente::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmIdentificaCliente"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // The created window gets no suggested CPF, so it opens with an empty search; without the
        // global Dados no window is made.
        return Dados ? new TfrmIdentificaCliente(*Dados, parent) : nullptr;
    });
}

} // namespace clientes
