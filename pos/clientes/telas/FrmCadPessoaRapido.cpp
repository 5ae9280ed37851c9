/*
 * Shows the row held by TCadPessoaRapido in a dialog and carries the typed text back to it. The
 * widgets are not bound to the row: mostrar copies row to widgets and ler copies widgets to row,
 * so ler has to run before any step that reads the row or redraws the fields. The city is the
 * exception, written by cbCidadeExit and not by ler. Leaving a field, Enter, F2, F5 and the
 * buttons all end in the same few handlers, and m_saindo tells reject that the decision to leave
 * was already made.
 */
#include "pos/clientes/telas/FrmCadPessoaRapido.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace clientes {

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

TfrmCadPessoaRapido::TfrmCadPessoaRapido(TDados& dados, QWidget* parent) : QDialog(parent), m_cad(dados)
{
    setObjectName(QStringLiteral("frmCadPessoaRapido"));
    setWindowTitle(QStringLiteral("Cadastro de Cliente"));
    resize(620, 420);
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtCodigo = CampoTela("edtCodigo", this);
    edtCodigo->setReadOnly(true);
    edtNome = CampoTela("edtNome", this, 100);
    edtEndereco = CampoTela("edtEndereco", this, 50);
    edtBairro = CampoTela("edtBairro", this, 35);
    edtCEP = CampoTela("edtCEP", this, 8);
    cbCidade = new QComboBox(this);
    cbCidade->setObjectName(QStringLiteral("cbCidade"));
    cbCidade->setEditable(true);
    // The box is editable so that it can show a city missing from the table; NoInsert keeps text
    // typed there from becoming an entry.
    cbCidade->setInsertPolicy(QComboBox::NoInsert);
    cbUF = new QComboBox(this);
    cbUF->setObjectName(QStringLiteral("cbUF"));
    // The blank entry must stay at index 0, because mostrar falls back to that index for a state
    // that is not in the list.
    cbUF->addItem(QString());
    cbUF->addItems(TCadPessoaRapido::UFs());
    edtApelido = CampoTela("edtApelido", this, 50);
    edtNumero = CampoTela("edtNumero", this, 10);
    edtCelular = CampoTela("edtCelular", this);
    // With a mask, text() still returns the parentheses, space and dash, which is why ler strips
    // the value before storing it.
    edtCelular->setInputMask(QStringLiteral("(99)9 9999-9999;_"));
    edtComplemento = CampoTela("edtComplemento", this, 50);
    for (QLineEdit* e : {edtNome, edtEndereco, edtBairro, edtApelido, edtComplemento}) Maiusculas(e);
    form->addRow(QString::fromUtf8("Código"), edtCodigo);
    form->addRow(QStringLiteral("Nome"), edtNome);
    form->addRow(QString::fromUtf8("Endereço"), edtEndereco);
    form->addRow(QStringLiteral("Bairro"), edtBairro);
    form->addRow(QStringLiteral("F2 | CEP"), edtCEP);
    form->addRow(QStringLiteral("Cidade"), cbCidade);
    form->addRow(QStringLiteral("UF"), cbUF);
    form->addRow(QStringLiteral("Apelido"), edtApelido);
    form->addRow(QString::fromUtf8("Número"), edtNumero);
    form->addRow(QStringLiteral("Celular"), edtCelular);
    form->addRow(QStringLiteral("Complemento"), edtComplemento);
    raiz->addLayout(form);
    auto* barra = new QHBoxLayout;
    btnSalvar = BotaoTela("btnSalvar", QStringLiteral("F5 | Salvar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), this);
    barra->addWidget(btnSalvar);
    barra->addStretch(1);
    barra->addWidget(btnSair);
    raiz->addLayout(barra);
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
    edtApelido->installEventFilter(this);
    cbCidade->installEventFilter(this);
    // The loop also reaches the two widgets above. Qt keeps a filter object once per widget, so
    // their events are still handled once.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// The cast is needed because qryPessoas exists only as a non-const method; the row is just read
// here.
int TfrmCadPessoaRapido::Codigo() const
{
    return const_cast<TCadPessoaRapido&>(m_cad).qryPessoas().Inteiro(QStringLiteral("CODIGO"));
}

// Applying the kept mobile again lets the two properties be set in either order: a mobile given
// before the row was opened still reaches a new person. The call also redraws the fields.
void TfrmCadPessoaRapido::AbrirCodigo(int codigo)
{
    m_cad.Abrir(codigo);
    DefinirCelular(m_celular);
}

void TfrmCadPessoaRapido::DefinirCelular(const QString& celular)
{
    m_celular = TCadPessoaRapido::SemMascara(celular);
    TEditorRegistro& p = m_cad.qryPessoas();
    // Only a new row without a mobile receives the number, so an existing person keeps the stored
    // one.
    if (p.Inserindo() && !m_celular.isEmpty() && p.Texto(QStringLiteral("CELULAR1")).isEmpty())
        p.Define(QStringLiteral("CELULAR1"), m_celular.left(14));
    mostrar();
}

// Runs at every show event, so FormShow has to bear being repeated; it opens a new person only
// when no row is loaded.
void TfrmCadPessoaRapido::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TfrmCadPessoaRapido::FormShow()
{
    if (!m_cad.qryPessoas().TemLinha()) AbrirCodigo(0);
    const int atual = m_cad.qryPessoas().Inteiro(QStringLiteral("CODMUN"));
    // Signals are held back while the list is rebuilt, as clearing and filling would announce
    // selections that are only passing. They must be released again before leaving, hence the
    // catch inside.
    cbCidade->blockSignals(true);
    cbCidade->clear();
    // A failed city query is reported and the dialog still opens, with the city shown as text by
    // mostrar.
    try {
        for (const auto& [codigo, nome] : m_cad.Cidades()) cbCidade->addItem(nome, codigo);
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
    }
    cbCidade->setCurrentIndex(cbCidade->findData(atual));
    cbCidade->blockSignals(false);
    mostrar();
    edtNome->setFocus();
}

// Overwrites every field, so text typed since the last ler is lost.
void TfrmCadPessoaRapido::mostrar()
{
    TEditorRegistro& p = m_cad.qryPessoas();
    edtCodigo->setText(p.Texto(QStringLiteral("CODIGO")));
    edtNome->setText(p.Texto(QStringLiteral("RAZAO")));
    edtEndereco->setText(p.Texto(QStringLiteral("ENDERECO")));
    edtBairro->setText(p.Texto(QStringLiteral("BAIRRO")));
    edtCEP->setText(p.Texto(QStringLiteral("CEP")));
    const int cidade = cbCidade->findData(p.Inteiro(QStringLiteral("CODMUN")));
    cbCidade->setCurrentIndex(cidade);
    // With no matching entry the index is -1 and the box would look empty, so the name stored in
    // the row is shown as free text.
    if (cidade < 0) cbCidade->setEditText(p.Texto(QStringLiteral("MUNICIPIO")));
    // findText returns -1 for an unknown state, and max turns that into 0, the blank entry.
    cbUF->setCurrentIndex(std::max(0, cbUF->findText(p.Texto(QStringLiteral("UF")))));
    edtApelido->setText(p.Texto(QStringLiteral("FANTASIA")));
    edtNumero->setText(p.Texto(QStringLiteral("NUMERO")));
    edtCelular->setText(p.Texto(QStringLiteral("CELULAR1")));
    edtComplemento->setText(p.Texto(QStringLiteral("COMPLEMENTO")));
}

// Does nothing outside an edit. The code is left out because it is not typed, and the city because
// it needs a code as well as a name.
void TfrmCadPessoaRapido::ler()
{
    TEditorRegistro& p = m_cad.qryPessoas();
    if (!p.EmEdicao()) return;
    // Writes a column only when the trimmed text differs from the row, so a plain read of the
    // fields does not touch unchanged columns.
    const auto def = [&p](const char* coluna, const QString& valor) {
        if (p.Texto(QString::fromLatin1(coluna)) != valor.trimmed()) p.Define(QString::fromLatin1(coluna), valor.trimmed());
    };
    def("RAZAO", edtNome->text());
    def("ENDERECO", edtEndereco->text());
    def("BAIRRO", edtBairro->text());
    def("CEP", TCadPessoaRapido::SemMascara(edtCEP->text()));
    def("UF", cbUF->currentText());
    def("FANTASIA", edtApelido->text());
    def("NUMERO", edtNumero->text());
    def("CELULAR1", TCadPessoaRapido::SemMascara(edtCelular->text()));
    def("COMPLEMENTO", edtComplemento->text());
}

// The typed postcode must be in the row before the search, and the other typed fields too, since
// mostrar redraws all of them afterwards. On failure the fields stay as typed.
void TfrmCadPessoaRapido::edtCEPBuscar()
{
    ler();
    if (m_cad.BuscarCep()) {
        mostrar();
        edtEndereco->setFocus();
    }
}

// ler comes first so that a name just typed is in the row when SairApelido copies it.
void TfrmCadPessoaRapido::edtApelidoExit()
{
    ler();
    m_cad.SairApelido();
    edtApelido->setText(m_cad.qryPessoas().Texto(QStringLiteral("FANTASIA")));
}

void TfrmCadPessoaRapido::cbCidadeExit()
{
    const QVariant codigo = cbCidade->currentData();
    // Editing the text can leave the old entry current. If "CAMPINAS - SP" is selected and the
    // text is changed to "CAMP", the two differ and the old code is not applied.
    if (codigo.isValid() && cbCidade->currentText() == cbCidade->itemText(cbCidade->currentIndex()))
        m_cad.EscolherCidade(codigo.toInt());
}

// F5 does not move the focus, so the focus-out handlers may not have run; the fields and the city
// are therefore collected here. When Salvar returns false or throws, the dialog stays open with
// the typed text.
void TfrmCadPessoaRapido::btnSalvarClick()
{
    ler();
    cbCidadeExit();
    try {
        if (m_cad.Salvar()) {
            m_saindo = true;
            accept();
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Cadastro de Cliente"), QString::fromUtf8(e.what()));
    }
}

void TfrmCadPessoaRapido::btnSairClick()
{
    m_cad.Descartar();
    m_saindo = true;
    // Calls the base version directly, because this class's reject could ask the question.
    QDialog::reject();
}

// Qt also comes here when the window is closed by its frame, so that route asks the same question
// as Esc.
void TfrmCadPessoaRapido::reject()
{
    if (m_saindo) {
        QDialog::reject();
        return;
    }
    if (TDialogo::Confirmar(u("Confirmação"), u("Tem Certeza de que deseja sair da tela?"))) btnSairClick();
}

bool TfrmCadPessoaRapido::eventFilter(QObject* o, QEvent* e)
{
    // Focus also leaves when another window is activated, so both handlers may run several times
    // for one edit. The event is passed on afterwards so the widgets still process it.
    if (e->type() == QEvent::FocusOut) {
        if (o == edtApelido) edtApelidoExit();
        if (o == cbCidade) cbCidadeExit();
    }
    return QDialog::eventFilter(o, e);
}

void TfrmCadPessoaRapido::keyPressEvent(QKeyEvent* e)
{
    // Enter on the numeric keypad carries KeypadModifier, so that modifier has to be let through.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        switch (e->key()) {
        case Qt::Key_F5:
            btnSalvarClick();
            return;
        case Qt::Key_F2:
            // Elsewhere F2 is swallowed without effect.
            if (focusWidget() == edtCEP) edtCEPBuscar();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The focus may be on the box or on its inner editor, hence the test on the parent.
            // Returning without the base call keeps Enter from pressing a default button.
            if (focusWidget() == cbCidade || (focusWidget() && focusWidget()->parentWidget() == cbCidade)) cbCidadeExit();
            focusNextChild();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(e);
}

void TfrmCadPessoaRapido::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadPessoaRapido"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Yields no window while the global Dados is not set.
        return Dados ? new TfrmCadPessoaRapido(*Dados, parent) : nullptr;
    });
}

} // namespace clientes
