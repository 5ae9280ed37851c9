/*
 * Builds the carrier list and the registration form out of Qt widgets and registers both by name
 * so that other screens can open them. The list searches through m_lista, fills its grid in the
 * order of Linhas() and opens the form for a new or an existing carrier. The form keeps the row
 * being edited in m_cadastro: a handler that changes it first pulls the boxes into the row with
 * gravarCampos(), lets m_cadastro act, then shows the row again with Mostrar(). Without the pull,
 * Mostrar() would overwrite what the user had just typed. The windows hand their result back in
 * the dynamic property "codigo".
 */
#include "backoffice/transporte/telas/FrmTransportadora.h"

#include "backoffice/comum/VinculoCampos.h"
#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace transporte {

namespace {

const QString kModulo = QStringLiteral("Transportadora");

// Accented literals go through here because the source text is UTF-8; plain ASCII ones use
// QStringLiteral directly.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Qt's form of the two edit masks of the CPF/CNPJ box (letters in upper case for the CNPJ).
QString mascaraQt(const QString& pessoa)
{
    // In a Qt mask "0" accepts a digit without requiring it, so a half-filled document can still
    // leave the box. With this mask the raw text 12345678901 is shown as 123.456.789-01.
    if (pessoa == TCadastroTransp::kFisica()) return QStringLiteral("000.000.000-00");
    if (pessoa == TCadastroTransp::kJuridica()) return QStringLiteral(">NN.NNN.NNN/NNNN-00");
    // Any other kind, an empty one included, gives an empty mask, which takes the mask off the box
    // and leaves it as free text.
    return {};
}

// Logs the failure under the window's title and then shows the same text to the user, so the log
// entry exists even while the dialog is still open.
void erro(QWidget* w, const std::exception& e)
{
    TLog::Erro(kModulo, w->windowTitle(), QString::fromUtf8(e.what()));
    TDialogo::Erro(w->windowTitle(), QString::fromUtf8(e.what()));
}

} // namespace

void RegistrarTelas()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmTransportadora"), [](QWidget* parent, const TItemMenu& item) -> QWidget* {
        // With no data object yet there is nothing to build the screen on, and the caller gets a
        // null widget.
        if (!Dados) return nullptr;
        // The menu's tab is one per run; another screen gets its own list to choose from.
        const bool doMenu = !item.AMenu().isEmpty();
        // Without a menu name the list opens in choice mode, with its rights read under the fixed
        // name "MnMotorista".
        if (!doMenu) return new TfrmTransportadora(*Dados, QStringLiteral("MnMotorista"), true, parent);
        // The QPointer turns null by itself when the tab is destroyed on closing
        // (WA_DeleteOnClose), so the next call builds a new list; a plain pointer would be left
        // dangling. While the tab lives, the same widget is returned and the new parent and item
        // are not used.
        static QPointer<TfrmTransportadora> unica;
        if (unica) return unica.data();
        unica = new TfrmTransportadora(*Dados, item.AMenu(), false, parent);
        return unica.data();
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadTransp"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmCadTransp(*Dados, parent) : nullptr;
    });
}

// --- Registration form ---------------------------------------------------------------------------

TfrmCadTransp::TfrmCadTransp(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_cadastro(dados)
{
    setObjectName(QStringLiteral("frmCadTransp"));
    setWindowTitle(QStringLiteral("Cadastro de Transportadora / Motorista"));
    resize(760, 560);
    // The binder works on the row owned by m_cadastro. That member is declared before m_vinculo,
    // so it is built first and destroyed last; keep this order in the class.
    m_vinculo = std::make_unique<TVinculoCampos>(m_cadastro.Transp());
    auto* raiz = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    raiz->addLayout(form);
    // Creates one box with its length limit and ties it to a column of the row, so that Carregar()
    // and Gravar() of the binder cover it. Text is put in upper case unless the last argument says
    // otherwise.
    const auto campo = [&](QLineEdit*& e, const char* nome, const char* coluna, int tamanho, bool maiusculas = true) {
        e = CampoTela(nome, this, tamanho);
        m_vinculo->Texto(e, QString::fromLatin1(coluna), maiusculas);
    };
    edtCodigo = CampoTela("edtCodigo", this);
    edtCodigo->setReadOnly(true);
    edtCodigo->setMaximumWidth(100);
    m_vinculo->Texto(edtCodigo, QStringLiteral("CODIGO"));
    form->addRow(u("Código"), edtCodigo);
    campo(edtNome, "edtNome", "NOME", 50);
    form->addRow(u("Proprietário"), edtNome);
    campo(edtEndereco, "edtEndereco", "ENDERECO", 50);
    form->addRow(u("Endereço"), edtEndereco);
    campo(edtNumero, "edtNumero", "NUMERO", 10);
    form->addRow(u("Número"), edtNumero);
    campo(edtBairro, "edtBairro", "BAIRRO", 35);
    form->addRow(QStringLiteral("Bairro"), edtBairro);
    auto* cep = new QHBoxLayout;
    campo(edtCEP, "edtCEP", "CEP", 8);
    btnPesquisarCEP = BotaoTela("btnPesquisarCEP", QStringLiteral("Pesquisar CEP"), this);
    cep->addWidget(edtCEP);
    cep->addWidget(btnPesquisarCEP);
    form->addRow(QStringLiteral("F2 | CEP"), cep);
    auto* cidade = new QHBoxLayout;
    // This box is not tied to the binder: COD_CIDADE is bound to the combo below. Mostrar() fills
    // the box from the row, and a typed code reaches the row through cbCidadeChange().
    edtCodCidade = CampoTela("edtCodCidade", this, 7);
    edtCodCidade->setMaximumWidth(90);
    cbCidade = new QComboBox(this);
    cbCidade->setObjectName(QStringLiteral("cbCidade"));
    TVinculoCampos::TItens cidades;
    // A failure to read the cities is only logged: the form still opens, with the list holding
    // whatever was read up to then.
    try {
        for (const auto& [codigo, nome] : m_cadastro.Cidades()) cidades << qMakePair(QString::number(codigo), nome);
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("cidades"), QString::fromUtf8(e.what()));
    }
    m_vinculo->Lista(cbCidade, QStringLiteral("COD_CIDADE"), cidades);
    cidade->addWidget(edtCodCidade);
    cidade->addWidget(cbCidade, 1);
    form->addRow(QStringLiteral("Cidade"), cidade);
    cbUF = new QComboBox(this);
    cbUF->setObjectName(QStringLiteral("cbUF"));
    TVinculoCampos::TItens ufs;
    for (const QString& uf : TCadastroTransp::Estados()) ufs << qMakePair(uf, uf);
    m_vinculo->Lista(cbUF, QStringLiteral("UF"), ufs);
    form->addRow(QStringLiteral("UF"), cbUF);
    auto* doc = new QHBoxLayout;
    campo(edtCNPJ, "edtCNPJ", "CNPJ", 20);
    btnPesquisarCNPJ = BotaoTela("btnPesquisarCNPJ", QStringLiteral("Pesquisar CNPJ"), this);
    doc->addWidget(edtCNPJ);
    doc->addWidget(btnPesquisarCNPJ);
    form->addRow(QStringLiteral("F2 | CPF/CNPJ"), doc);
    campo(edtIE, "edtIE", "IE", 20);
    form->addRow(QStringLiteral("RG/IE"), edtIE);
    cbPessoa = new QComboBox(this);
    cbPessoa->setObjectName(QStringLiteral("cbPessoa"));
    m_vinculo->Lista(cbPessoa, QStringLiteral("PESSOA"),
                     {qMakePair(TCadastroTransp::kFisica(), TCadastroTransp::kFisica()),
                      qMakePair(TCadastroTransp::kJuridica(), TCadastroTransp::kJuridica())});
    form->addRow(QStringLiteral("Pessoa"), cbPessoa);
    campo(edtApelido, "edtApelido", "APELIDO", 40);
    form->addRow(QStringLiteral("Apelido"), edtApelido);

    auto* motoristas = new QGroupBox(QStringLiteral("Motoristas"), this);
    motoristas->setObjectName(QStringLiteral("grpMotoristas"));
    auto* mv = new QVBoxLayout(motoristas);
    DBGridMotoristas = GradeLista("DBGridMotoristas", 4, motoristas);
    DBGridMotoristas->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("CPF"), QStringLiteral("CNH"),
                                                 QStringLiteral("Validade")});
    mv->addWidget(DBGridMotoristas, 1);
    auto* mh = new QHBoxLayout;
    edtMotNome = CampoTela("edtMotNome", motoristas, 50);
    Maiusculas(edtMotNome);
    edtMotNome->setPlaceholderText(QStringLiteral("Nome"));
    edtMotCPF = CampoTela("edtMotCPF", motoristas);
    edtMotCPF->setInputMask(QStringLiteral("000.000.000-00"));
    edtMotCNH = CampoTela("edtMotCNH", motoristas, 60);
    Maiusculas(edtMotCNH);
    edtMotCNH->setPlaceholderText(QStringLiteral("CNH"));
    edtMotValidade = CampoDataTela("edtMotValidade", motoristas);
    btnGravarMotorista = BotaoTela("btnGravarMotorista", QStringLiteral("Gravar Motorista"), motoristas);
    btnExcluirMotorista = BotaoTela("btnExcluirMotorista", QStringLiteral("Excluir Motorista"), motoristas);
    for (QWidget* w : std::initializer_list<QWidget*>{edtMotNome, edtMotCPF, edtMotCNH, edtMotValidade,
                                                      btnGravarMotorista, btnExcluirMotorista})
        mh->addWidget(w);
    mv->addLayout(mh);
    raiz->addWidget(motoristas, 1);

    auto* barra = new QHBoxLayout;
    btnSalvar = BotaoTela("btnSalvar", QStringLiteral("F5 | Salvar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), this);
    barra->addStretch(1);
    barra->addWidget(btnSalvar);
    barra->addWidget(btnSair);
    raiz->addLayout(barra);

    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &TfrmCadTransp::btnSairClick);
    connect(btnPesquisarCEP, &QPushButton::clicked, this, &TfrmCadTransp::btnPesquisarCEPClick);
    connect(btnPesquisarCNPJ, &QPushButton::clicked, this, &TfrmCadTransp::btnPesquisarCNPJClick);
    connect(btnGravarMotorista, &QPushButton::clicked, this, &TfrmCadTransp::btnGravarMotoristaClick);
    connect(btnExcluirMotorista, &QPushButton::clicked, this, &TfrmCadTransp::btnExcluirMotoristaClick);
    // activated() comes only from the user's choice, not from setting the combo in code, so the
    // reload in Mostrar() does not start these handlers again.
    connect(cbPessoa, &QComboBox::activated, this, [this] { cbPessoaExit(); });
    connect(cbCidade, &QComboBox::activated, this, [this](int i) { cbCidadeChange(cbCidade->itemData(i).toInt()); });
    connect(edtCodCidade, &QLineEdit::editingFinished, this, [this] {
        const int codigo = edtCodCidade->text().trimmed().toInt();
        // A blank or non-numeric text converts to 0 and is ignored. A code equal to the combo's is
        // ignored too, so just leaving the box does not reload the form.
        if (codigo > 0 && codigo != cbCidade->currentData().toInt()) cbCidadeChange(codigo);
    });
    connect(edtApelido, &QLineEdit::editingFinished, this, &TfrmCadTransp::edtApelidoExit);
    // Loads the chosen driver into the edit boxes. The grid row is used as an index into
    // Motoristas(), which holds only while mostrarMotoristas() fills the grid in that same order;
    // sorting the grid alone would load the wrong driver. Row -1, meaning no current cell, is left
    // out by the range check.
    connect(DBGridMotoristas, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
        const std::vector<TMotorista> ms = m_cadastro.Motoristas();
        if (linha < 0 || linha >= int(ms.size())) return;
        const TMotorista& m = ms[size_t(linha)];
        m_motorista = m.codigo;
        edtMotNome->setText(m.nome);
        edtMotCPF->setText(m.cpf);
        edtMotCNH->setText(m.cnh);
        edtMotValidade->setText(m.validade.isValid() ? m.validade.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    });
    m_teclas = new TTeclasTela(this);
    m_teclas->Ao(Qt::Key_F5, [this] { btnSalvarClick(); });
    // F2 serves two searches and picks by focus; with the focus in another box it does nothing.
    m_teclas->Ao(Qt::Key_F2, [this] {
        if (edtCEP->hasFocus()) btnPesquisarCEPClick();
        else if (edtCNPJ->hasFocus()) btnPesquisarCNPJClick();
    });
    // The filter catches the combo losing focus, which has no signal of its own; see
    // eventFilter().
    cbPessoa->installEventFilter(this);
}

TfrmCadTransp::~TfrmCadTransp()
{
    // A form closed any other way leaves nothing half-edited.
    m_cadastro.Cancelar();
}

// Has to succeed before the form is shown: on false, whether refused or thrown, the caller drops
// the form. On success the row is already in edit, so FormShow() leaves the properties alone.
bool TfrmCadTransp::Novo(const QVariantMap& valores)
{
    try {
        if (!m_cadastro.Novo(valores)) return false;
    } catch (const std::exception& e) {
        erro(this, e);
        return false;
    }
    Mostrar();
    return true;
}

bool TfrmCadTransp::Alterar(int codigo)
{
    try {
        if (!m_cadastro.Alterar(codigo)) return false;
    } catch (const std::exception& e) {
        erro(this, e);
        return false;
    }
    Mostrar();
    return true;
}

// Serves a form opened by name, whose caller can only pass properties. With "novo" true the other
// dynamic properties become starting values: novo = true and UF = "SP" call Novo({UF: "SP"}).
// Otherwise a positive "transportadora" opens that carrier.
void TfrmCadTransp::aplicarPropriedades()
{
    // Novo() or Alterar() has already put a row in edit, and starting another would discard it.
    if (m_cadastro.Transp().EmEdicao()) return;
    if (property("novo").toBool()) {
        QVariantMap v;
        for (const QByteArray& nome : dynamicPropertyNames())
            if (nome != "novo") v.insert(QString::fromLatin1(nome), property(nome.constData()));
        Novo(v);
    } else if (const int codigo = property("transportadora").toInt(); codigo > 0) {
        Alterar(codigo);
    }
}

void TfrmCadTransp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A form hidden and shown again must not run FormShow() twice, as that would reload the boxes
    // over what was typed.
    if (m_mostrado) return;
    m_mostrado = true;
    FormShow();
}

void TfrmCadTransp::FormShow()
{
    aplicarPropriedades();
    // GetComponentes() is called without naming a form, so vForm is set just before it.
    FDados.vForm = this;
    FDados.GetComponentes();
    // Loads the boxes also when aplicarPropriedades() had nothing to open.
    Mostrar();
    edtNome->setFocus();
}

// Fits the document box to the kind of person in the row, so PESSOA must be up to date there
// before the call. The text is taken from the row and set after the mask, so that the new mask
// lays it out instead of what the old one left in the box.
void TfrmCadTransp::aplicarMascara()
{
    const QString pessoa = m_cadastro.Transp().Texto(QStringLiteral("PESSOA"));
    const QString doc = m_cadastro.Transp().TextoCru(QStringLiteral("CNPJ"));
    edtCNPJ->setInputMask(mascaraQt(pessoa));
    edtCNPJ->setText(doc);
}

// Throws away whatever is in the boxes and shows the row, so call gravarCampos() first when typed
// values matter. The mask comes after Carregar() because it rewrites the document box. The drivers
// are reloaded as well, which empties their edit boxes.
void TfrmCadTransp::Mostrar()
{
    m_vinculo->Carregar();
    aplicarMascara();
    const int cidade = m_cadastro.Transp().Inteiro(QStringLiteral("COD_CIDADE"));
    edtCodCidade->setText(cidade > 0 ? QString::number(cidade) : QString());
    mostrarMotoristas();
}

void TfrmCadTransp::mostrarMotoristas()
{
    QVector<QStringList> linhas;
    try {
        for (const TMotorista& m : m_cadastro.Motoristas())
            linhas << QStringList{m.nome, m.cpf, m.cnh,
                                  m.validade.isValid() ? m.validade.toString(QStringLiteral("dd/MM/yyyy")) : QString()};
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("motoristas"), QString::fromUtf8(e.what()));
    }
    // The refill may move the current cell and so load a driver into the boxes. The reset below
    // has to stay after it, so that the next "Gravar Motorista" starts from code 0, a new driver,
    // and not from the one last picked.
    PreencherGrade(DBGridMotoristas, linhas, {}, -1);
    m_motorista = 0;
    for (QLineEdit* e : {edtMotNome, edtMotCPF, edtMotCNH, edtMotValidade}) e->clear();
}

// Copies the boxes into the row; when the row is not in edit nothing is written.
void TfrmCadTransp::gravarCampos()
{
    if (!m_cadastro.Transp().EmEdicao()) return;
    // Runs before the document is set below, because the binder also covers the CNPJ box and would
    // write its bare punctuation back over the cleaned value.
    m_vinculo->Gravar();
    // The mask's punctuation alone is an empty document.
    QString doc = edtCNPJ->text();
    // An untouched CPF box reads "..-", which has no letter or digit and becomes empty. A filled
    // one, such as "123.456.789-01", is kept with its punctuation.
    if (!doc.contains(QRegularExpression(QStringLiteral("[0-9A-Za-z]")))) doc.clear();
    m_cadastro.Transp().Define(QStringLiteral("CNPJ"), doc.trimmed());
}

// Turns the column named by a failed save into the widget to focus. COD_CIDADE leads to the code
// box rather than to the combo, and a column not listed, such as CEP, gives null, in which case
// the focus stays where it is.
QWidget* TfrmCadTransp::campoDaColuna(const QString& coluna) const
{
    static const std::pair<const char*, QLineEdit* TfrmCadTransp::*> textos[] = {
        {"NOME", &TfrmCadTransp::edtNome},       {"CNPJ", &TfrmCadTransp::edtCNPJ},
        {"IE", &TfrmCadTransp::edtIE},           {"ENDERECO", &TfrmCadTransp::edtEndereco},
        {"BAIRRO", &TfrmCadTransp::edtBairro},   {"COD_CIDADE", &TfrmCadTransp::edtCodCidade},
        {"APELIDO", &TfrmCadTransp::edtApelido}, {"NUMERO", &TfrmCadTransp::edtNumero}};
    for (const auto& [c, m] : textos)
        if (coluna == QLatin1String(c)) return this->*m;
    if (coluna == QLatin1String("PESSOA")) return cbPessoa;
    if (coluna == QLatin1String("UF")) return cbUF;
    return nullptr;
}

bool TfrmCadTransp::btnSalvarClick()
{
    // With no row in edit there is nothing to save, and the form simply closes as accepted,
    // without setting "codigo".
    if (!m_cadastro.Transp().EmEdicao()) {
        accept();
        return true;
    }
    btnSalvar->setEnabled(false);
    QString campo;
    bool ok = false;
    // An exception leaves ok false, so it takes the same path as a refusal by Gravar(): the form
    // stays open, shows the row as it now stands and focuses the column reported in campo, if
    // there is one.
    try {
        gravarCampos();
        ok = m_cadastro.Gravar(&campo);
    } catch (const std::exception& e) {
        erro(this, e);
    }
    btnSalvar->setEnabled(true);
    if (!ok) {
        Mostrar();
        if (QWidget* w = campoDaColuna(campo)) w->setFocus();
        return false;
    }
    // Set only after a successful save. The list reads it once the form has closed, and a missing
    // property converts to 0, which stands for nothing saved.
    setProperty("codigo", m_cadastro.Transp().Inteiro(QStringLiteral("CODIGO")));
    accept();
    return true;
}

void TfrmCadTransp::btnSairClick()
{
    m_cadastro.Cancelar();
    reject();
}

void TfrmCadTransp::keyPressEvent(QKeyEvent* e)
{
    // QDialog would close on Escape at once; here the user is asked first, and the key is consumed
    // whatever the answer. The "Sair" button goes straight to btnSairClick() without the question.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (TDialogo::Confirmar(u("Confirmação"), u("Tem Certeza de que deseja sair do cadastro de transportadoras?")))
            btnSairClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmCadTransp::eventFilter(QObject* o, QEvent* e)
{
    // Only watches the event: the result of the base class is returned, so the combo still handles
    // its own loss of focus.
    if (o == cbPessoa && e->type() == QEvent::FocusOut) cbPessoaExit();
    return QDialog::eventFilter(o, e);
}

void TfrmCadTransp::btnPesquisarCEPClick()
{
    btnPesquisarCEP->setEnabled(false);
    // The search works on the row, not on the box, so the typed CEP has to be in the row first.
    // The CNPJ search below follows the same steps.
    gravarCampos();
    m_cadastro.BuscarCep();
    Mostrar();
    btnPesquisarCEP->setEnabled(true);
}

void TfrmCadTransp::btnPesquisarCNPJClick()
{
    btnPesquisarCNPJ->setEnabled(false);
    gravarCampos();
    m_cadastro.BuscarCnpj();
    Mostrar();
    btnPesquisarCNPJ->setEnabled(true);
}

// Runs both on a choice and on leaving the combo. The second call normally finds the row already
// holding the new kind, so the document is blanked once and a number typed in between survives.
void TfrmCadTransp::cbPessoaExit()
{
    if (!m_cadastro.Transp().EmEdicao()) return;
    // Read before gravarCampos(), which overwrites PESSOA with the combo's value and would hide
    // the change.
    const QString antes = m_cadastro.Transp().Texto(QStringLiteral("PESSOA"));
    gravarCampos();
    if (m_cadastro.Transp().Texto(QStringLiteral("PESSOA")) != antes) {
        // Another kind of document: the box starts over with its mask.
        m_cadastro.Transp().Define(QStringLiteral("CNPJ"), QString());
        aplicarMascara();
    }
}

void TfrmCadTransp::edtApelidoExit()
{
    // Only a blank nickname is handed to ApelidoSaiu(); one typed by the user is left as it is.
    // Just this box is refreshed afterwards, so the others and the driver boxes keep their
    // content.
    if (!m_cadastro.Transp().EmEdicao() || !edtApelido->text().trimmed().isEmpty()) return;
    gravarCampos();
    m_cadastro.ApelidoSaiu();
    edtApelido->setText(m_cadastro.Transp().Texto(QStringLiteral("APELIDO")));
}

void TfrmCadTransp::cbCidadeChange(int codigo)
{
    if (!m_cadastro.Transp().EmEdicao()) return;
    try {
        gravarCampos();
        m_cadastro.EscolherCidade(codigo);
    } catch (const std::exception& e) {
        erro(this, e);
    }
    // Also runs after a failure, which brings the code box and the combo back in line with the
    // city the row really holds.
    Mostrar();
}

void TfrmCadTransp::btnGravarMotoristaClick()
{
    TMotorista m;
    // Code 0 marks a new driver; any other value is the one loaded from the grid.
    m.codigo = m_motorista;
    m.nome = edtMotNome->text();
    m.cpf = edtMotCPF->text();
    m.cnh = edtMotCNH->text();
    // An incomplete or impossible date, such as 31/02/2024, gives an invalid QDate, and the grid
    // shows an invalid date as blank.
    m.validade = QDate::fromString(edtMotValidade->text(), QStringLiteral("dd/MM/yyyy"));
    try {
        gravarCampos();
        m_cadastro.GravarMotorista(m);
    } catch (const std::exception& e) {
        erro(this, e);
    }
    Mostrar();
}

void TfrmCadTransp::btnExcluirMotoristaClick()
{
    // No driver was picked from the grid since the last reload, so there is nothing to delete.
    if (m_motorista <= 0) return;
    if (!TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Deseja Excluir o Motorista?"))) return;
    try {
        gravarCampos();
        m_cadastro.ExcluirMotorista(m_motorista);
    } catch (const std::exception& e) {
        erro(this, e);
    }
    Mostrar();
}

// --- List ------------------------------------------------------------------------------------------

TfrmTransportadora::TfrmTransportadora(TDados& dados, const QString& menu, bool escolha, QWidget* parent)
    : QWidget(parent), FDados(dados), m_lista(dados), m_escolha(escolha)
{
    setObjectName(QStringLiteral("frmTransportadora"));
    setWindowTitle(QStringLiteral("Transportadores"));
    // Only the menu's tab deletes itself on closing. In choice mode the widget must outlive its
    // dialog, because the caller still reads "codigo" from it.
    if (!escolha) setAttribute(Qt::WA_DeleteOnClose);
    resize(980, 560);
    m_lista.CarregarDireitos(menu, objectName());
    auto* raiz = new QVBoxLayout(this);
    TabSet1 = new QTabBar(this);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    for (const QString& a : TListaTransp::Abas()) TabSet1->addTab(a);
    raiz->addWidget(TabSet1);
    m_tela = new TListaPadrao(m_lista.Pesquisa(), this);
    raiz->addWidget(m_tela, 1);
    m_tela->AdicionarNovoAlterar([this] { btnNovoClick(); }, [this] { btnAlterarClick(); });
    btnImprimir = m_tela->AdicionarBotao(Qt::Key_F4, "btnImprimir", QStringLiteral("F4 | Imprimir"), [this] { btnImprimirClick(); });
    btnAtualizar = m_tela->AdicionarBotao(Qt::Key_F5, "btnAtualizar", QStringLiteral("F5 | Atualizar"), [this] { btnAtualizarClick(); });
    if (escolha)
        btnEscolher = m_tela->AdicionarBotao(0, "btnEscolher", QStringLiteral("Enter | Selecionar"), [this] { Escolher(); });
    m_tela->Barra()->addStretch(1);
    btnFechar = m_tela->AdicionarBotao(0, "btnFechar", QStringLiteral("Fechar"), [this] { btnFecharClick(); });
    m_tela->AoTecla(Qt::Key_F6, [this] { m_tela->edtLocalizar->setFocus(); });
    // The other function keys stay in the list.
    for (int k : {Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12}) m_tela->AoTecla(k, [] {});
    // With no current row, currentRow() is -1 and Down selects row 0. On the last row, or in an
    // empty grid, the test fails and the selection stays.
    m_tela->AoTecla(Qt::Key_Down, [this] {
        const int l = m_tela->DBGrid1->currentRow();
        if (l + 1 < m_tela->DBGrid1->rowCount()) m_tela->DBGrid1->selectRow(l + 1);
    });
    m_tela->AoTecla(Qt::Key_Up, [this] {
        const int l = m_tela->DBGrid1->currentRow();
        if (l > 0) m_tela->DBGrid1->selectRow(l - 1);
    });
    if (escolha) {
        for (int k : {Qt::Key_Return, Qt::Key_Enter}) m_tela->AoTecla(k, [this] { Escolher(); });
        // A double click chooses the row instead of editing it.
        QObject::disconnect(m_tela->DBGrid1, &QTableWidget::cellDoubleClicked, m_tela, nullptr);
        connect(m_tela->DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { Escolher(); });
    }
    m_tela->AplicarDireitos(m_lista.Direitos());
    m_tela->AoPesquisar = [this] { localiza(); };
    // Connected after the tabs are added, because the first addTab() already changes the current
    // tab and would start a search on a half-built screen.
    connect(TabSet1, &QTabBar::currentChanged, this, &TfrmTransportadora::TabSet1Change);
    // Column widths in per cent of the screen's width.
    QHeaderView* h = m_tela->DBGrid1->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
}

TfrmTransportadora::~TfrmTransportadora() = default;

void TfrmTransportadora::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    const int largura = qMax(width(), 600);
    const int pct[] = {5, 25, 21, 10, 10, 19, 4};
    // The short columns keep room for their titles.
    for (int c = 0; c < 7; ++c) m_tela->DBGrid1->setColumnWidth(c, qMax(largura * pct[c] / 100, c == 0 ? 80 : 40));
    FDados.vForm = this;
    FDados.GetComponentes();
    // What follows is for the first show only; showing the list again keeps the search text and
    // the focus.
    if (m_mostrado) return;
    m_mostrado = true;
    m_tela->Clicar(0);
    m_tela->edtLocalizar->setFocus();
}

// Grid row r is element r of Linhas(), as localiza() fills them together. The bounds check returns
// 0 when there is no current row or the list is empty.
int TfrmTransportadora::Atual() const
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_lista.Linhas();
    return r >= 0 && r < int(l.size()) ? l[size_t(r)].codigo : 0;
}

void TfrmTransportadora::localiza()
{
    try {
        m_lista.Localizar(m_tela->Texto());
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("pesquisa"), QString::fromUtf8(e.what()));
        // A failed search leaves the previous rows on screen, still matching Linhas() as far as
        // the grid goes, and only a warning in the log.
        return;
    }
    QVector<QStringList> linhas;
    for (const TLinhaTransp& l : m_lista.Linhas()) linhas << l.Colunas();
    // m_manter asks for one carrier to be current again after a reload and is used up at once.
    // After editing carrier 57 the reload looks for 57; the next typed search passes -1 and asks
    // for no row.
    const int atual = m_manter > 0 ? m_lista.Posicao(m_manter) : -1;
    m_manter = 0;
    m_tela->Preencher(linhas, atual);
}

void TfrmTransportadora::TabSet1Change(int aba)
{
    // The tabs were added in the order of Abas(), so the tab index is the value the search
    // expects.
    m_lista.aba = aba;
    localiza();
}

// The form lives on the caller's stack, so whoever shows it, the hook included, must return only
// when the user is done with it. A non-modal show would leave a destroyed window.
void TfrmTransportadora::abrirCadastro(TfrmCadTransp& f)
{
    if (AoAbrirCadastro) AoAbrirCadastro(f);
    else ServicoJanelas::Atual().Exibir(f);
}

void TfrmTransportadora::btnNovoClick()
{
    // The handler follows the button: with "Novo" hidden no form opens, whatever called it.
    // isVisible() is also false while the list itself is not shown.
    if (!m_tela->btnNovo->isVisible()) return;
    TfrmCadTransp f(FDados, this);
    if (!f.Novo()) return;
    abrirCadastro(f);
    // A cancelled form has no "codigo", so this is 0 and no row is asked for.
    m_manter = f.property("codigo").toInt();
    localiza();
    m_tela->edtLocalizar->setFocus();
}

void TfrmTransportadora::btnAlterarClick()
{
    const int codigo = Atual();
    if (!m_tela->btnAlterar->isVisible() || codigo <= 0) return;
    TfrmCadTransp f(FDados, this);
    if (!f.Alterar(codigo)) return;
    abrirCadastro(f);
    // Set even if the form was cancelled, so the user returns to the same carrier either way.
    m_manter = codigo;
    localiza();
    m_tela->edtLocalizar->setFocus();
}

void TfrmTransportadora::btnAtualizarClick()
{
    m_manter = Atual();
    localiza();
}

std::unique_ptr<TRelatorioPintado> TfrmTransportadora::Relatorio()
{
    auto r = std::make_unique<TRelatorioPintado>(FDados, QStringLiteral("RelTransportadora"));
    TConjuntoRelatorio linhas;
    linhas.campos = {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("APELIDO"), QStringLiteral("CNPJ"),
                     QStringLiteral("IE"),     QStringLiteral("CIDADE"), QStringLiteral("UF"),     QStringLiteral("ATIVO")};
    // Values match campos by position: Colunas() must give the first seven in that order, and
    // ativo is added as the eighth. The inner brackets make ativo part of the row instead of a
    // separate entry in the list.
    for (const TLinhaTransp& l : m_lista.Linhas()) linhas.linhas << (l.Colunas() << l.ativo);
    r->DefinirConjunto(QStringLiteral("frxDBClientes"), linhas);
    r->DefinirEmpresa();
    r->DefinirVariavel(QStringLiteral("PARAMETRO"), m_lista.Parametro(m_tela->Texto()));
    // Must be the name given to DefinirConjunto() above, as the PARAMETRO entry below must match
    // the variable just defined.
    r->conjuntoPrincipal = QStringLiteral("frxDBClientes");
    r->titulo = u("RELAÇÃO DE TRANSPORTADORES");
    r->variaveisNoCabecalho = {QStringLiteral("PARAMETRO")};
    // ATIVO is in the data set but has no printed column here.
    r->colunas = {{QStringLiteral("CODIGO"), u("Código"), 20, true},
                  {QStringLiteral("NOME"), u("Nome/Razão"), 80},
                  {QStringLiteral("APELIDO"), QStringLiteral("Apelido/Fantasia"), 300},
                  {QStringLiteral("CNPJ"), QStringLiteral("CPF/CNPJ"), 480},
                  {QStringLiteral("IE"), QStringLiteral("RG/IE"), 610},
                  {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 720},
                  {QStringLiteral("UF"), QStringLiteral("UF"), 880}};
    return r;
}

void TfrmTransportadora::btnImprimirClick()
{
    if (m_lista.Linhas().empty()) {
        TDialogo::Avisar(windowTitle(), u("Informações não encontradas!"));
        return;
    }
    btnImprimir->setEnabled(false);
    Relatorio()->Visualizar(this);
    btnImprimir->setEnabled(true);
}

void TfrmTransportadora::Escolher()
{
    if (!m_escolha) return;
    const int codigo = Atual();
    if (codigo <= 0) return;
    // Set before accept(), so the caller finds the code when its dialog returns. If the list is
    // not inside a QDialog, only the property changes and the window stays open.
    setProperty("codigo", codigo);
    if (auto* d = qobject_cast<QDialog*>(window())) d->accept();
}

void TfrmTransportadora::btnFecharClick()
{
    if (m_escolha) {
        // Clears a code left by an earlier choice, so that closing this way cannot be read as a
        // selection.
        setProperty("codigo", 0);
        if (auto* d = qobject_cast<QDialog*>(window())) {
            d->reject();
            return;
        }
    }
    // In the tab opened by the menu this also destroys the list, through WA_DeleteOnClose.
    close();
}

} // namespace transporte
