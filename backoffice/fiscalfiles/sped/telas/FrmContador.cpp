/*
 * Shows the accountants' registration as a dialog with two stacked pages, a searchable list and an
 * edit form, while m_cadastro does the searching, checking and saving. New and Change pass a
 * record to editar, which copies it into m_contador and the fields and switches to the form. Save
 * reads the fields back into that copy, has it checked and stored, and returns through paraLista,
 * which repeats the search. m_editando tells whether a record is loaded in the form, and m_manter
 * carries the saved code to the next search so that its row can be selected.
 */
#include "backoffice/fiscalfiles/sped/telas/FrmContador.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using sped::TContador;

// Dados is tested when the screen is opened, not when it is registered, so registration may happen
// before Dados is set. Without it the factory returns null.
void TfrmContador::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmContador"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmContador(*Dados, parent) : nullptr;
    });
}

TfrmContador::TfrmContador(TDados& dados, QWidget* parent) : QDialog(parent), m_dados(dados), m_cadastro(dados)
{
    setObjectName(QStringLiteral("frmContador"));
    setWindowTitle(QStringLiteral("Contadores"));
    resize(760, 520);
    // The rights are loaded before the list page is built because AplicarDireitos, further down,
    // takes them from m_cadastro.
    m_cadastro.CarregarDireitos(QStringLiteral("TfrmContador"));

    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);

    tsLista = new QWidget(PageControl1);
    tsLista->setObjectName(QStringLiteral("tsLista"));
    auto* lista = new QVBoxLayout(tsLista);
    m_tela = new TListaPadrao(m_cadastro.Pesquisa(), tsLista);
    lista->addWidget(m_tela);
    m_tela->AdicionarNovoAlterar([this] { btnNovoClick(); }, [this] { btnAlterarClick(); });
    btnImprimir = m_tela->AdicionarBotao(Qt::Key_F4, "btnImprimir", QStringLiteral("F4 | Imprimir"),
                                         [this] { btnImprimirClick(); });
    m_tela->Barra()->addStretch(1);
    m_tela->AoTecla(Qt::Key_F6, [this] { m_tela->edtLocalizar->setFocus(); });
    m_tela->DefinirSelecao(QColor(192, 192, 192), Qt::black);
    m_tela->AplicarDireitos(m_cadastro.Direitos());
    m_tela->AoPesquisar = [this] { localiza(); };
    PageControl1->addWidget(tsLista);

    tsCadastro = new QWidget(PageControl1);
    tsCadastro->setObjectName(QStringLiteral("tsCadastro"));
    auto* cad = new QVBoxLayout(tsCadastro);
    auto* form = new QFormLayout;
    cad->addLayout(form);
    // Builds a text field, applies Maiusculas to it and adds its row to the form. edtCodigo and
    // edtEmail are created outside this helper, so Maiusculas is not applied to them.
    auto campo = [&](const char* nome, int tamanho, const QString& rotulo) {
        QLineEdit* e = CampoTela(nome, tsCadastro, tamanho);
        Maiusculas(e);
        form->addRow(rotulo, e);
        return e;
    };
    edtCodigo = CampoTela("edtCodigo", tsCadastro);
    edtCodigo->setReadOnly(true);
    edtCodigo->setMaximumWidth(100);
    form->addRow(QStringLiteral("Código"), edtCodigo);
    edtNome = campo("edtNome", 50, QStringLiteral("Nome"));
    edtCPF = campo("edtCPF", 11, QStringLiteral("CPF"));
    edtCPF->setMaximumWidth(160);
    edtCRC = campo("edtCRC", 10, QStringLiteral("CRC"));
    edtCRC->setMaximumWidth(160);
    edtEndereco = campo("edtEndereco", 50, QStringLiteral("Endereço"));
    edtNumero = campo("edtNumero", 10, QStringLiteral("Número"));
    edtNumero->setMaximumWidth(120);
    edtCEP = campo("edtCEP", 8, QStringLiteral("CEP"));
    edtCEP->setMaximumWidth(120);
    edtBairro = campo("edtBairro", 35, QStringLiteral("Bairro"));
    cbCidade = new QComboBox(tsCadastro);
    cbCidade->setObjectName(QStringLiteral("cbCidade"));
    // Being editable lets the user type to find a city. NoInsert keeps the typed text from
    // becoming an item, which would have no city code behind it.
    cbCidade->setEditable(true);
    cbCidade->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Cidade"), cbCidade);
    edtFone = campo("edtFone", 12, QStringLiteral("Fone"));
    edtFone->setMaximumWidth(160);
    edtEmail = CampoTela("edtEmail", tsCadastro, 70);
    form->addRow(QStringLiteral("Email"), edtEmail);
    cbUF = new QComboBox(tsCadastro);
    cbUF->setObjectName(QStringLiteral("cbUF"));
    // The blank entry must stay at index 0: editar falls back to that index when the record's UF
    // is not in the list.
    cbUF->addItem(QString());
    cbUF->addItems(sped::TCadastroContador::UFs());
    cbUF->setMaximumWidth(80);
    form->addRow(QStringLiteral("UF"), cbUF);
    cad->addStretch(1);

    auto* barra = new QHBoxLayout;
    btnGravar = BotaoTela("btnGravar", QStringLiteral("F5 | Gravar"), tsCadastro);
    btnCancelar = BotaoTela("btnCancelar", QStringLiteral("Esc | Sair"), tsCadastro);
    barra->addWidget(btnGravar);
    barra->addWidget(btnCancelar);
    barra->addStretch(1);
    cad->addLayout(barra);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    m_teclasCadastro = new TTeclasTela(tsCadastro);
    // F5 and the button share one handler. Esc has no entry here because keyPressEvent deals with
    // it.
    m_teclasCadastro->Ao(Qt::Key_F5, [this] { btnGravarClick(); });
    PageControl1->addWidget(tsCadastro);
    PageControl1->setCurrentWidget(tsLista);
}

TfrmContador::~TfrmContador() = default;

// Runs at each show, so the old items are cleared first or they would pile up. The blank first
// item carries code 0, which is what a record without a city gets on saving.
void TfrmContador::carregarCidades()
{
    cbCidade->clear();
    cbCidade->addItem(QString(), 0);
    for (const sped::TCidadeContador& c : m_cadastro.Cidades()) cbCidade->addItem(c.texto, c.codigo);
}

// The cities are loaded here, before any record can be opened, because editar looks up the
// record's city among the items.
void TfrmContador::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_dados.vForm = this;
    carregarCidades();
    PageControl1->setCurrentWidget(tsLista);
    m_tela->Clicar(0);
    m_tela->edtLocalizar->setFocus();
}

// Splits the usable width 15 to 85 between the columns: a width of 760 leaves 696, giving 104 and
// 587. The floor of 400 gives a narrow window 60 and 336. The constructor calls resize before
// m_tela exists, which works because Qt holds back the resize event of a hidden widget until it is
// shown.
void TfrmContador::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // "Código" and "Nome" share the grid's width.
    const int largura = std::max(width() - 64, 400);
    m_tela->DBGrid1->setColumnWidth(0, std::max(60, largura * 15 / 100));
    m_tela->DBGrid1->setColumnWidth(1, std::max(200, largura * 85 / 100 - 4));
}

// QDialog closes on Esc. On the form page the key is taken first, so it leads back to the list; on
// the list page it reaches QDialog and closes the screen.
void TfrmContador::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && EmCadastro()) {
        btnCancelarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmContador::EmCadastro() const
{
    return PageControl1->currentWidget() == tsCadastro;
}

// The grid row serves as an index into Linhas(), which holds because localiza fills the grid from
// it in the same order. With no valid row the result is 0, which btnAlterarClick treats as nothing
// selected.
int TfrmContador::Atual() const
{
    const int r = m_tela->LinhaAtual();
    const auto& l = m_cadastro.Linhas();
    return r >= 0 && r < int(l.size()) ? l[size_t(r)].codigo : 0;
}

void TfrmContador::localiza()
{
    m_cadastro.Localizar(m_tela->Texto());
    QVector<QStringList> linhas;
    for (const sped::TLinhaContador& l : m_cadastro.Linhas()) linhas << l.colunas;
    // m_manter counts for one search: after saving code 12 the row of 12 is looked up, then the
    // field returns to 0 and later searches pass -1.
    const int atual = m_manter > 0 ? m_cadastro.Posicao(m_manter) : -1;
    m_manter = 0;
    m_tela->Preencher(linhas, atual);
}

// The whole record is kept in m_contador, so the code and whatever has no field on the form
// survive until saving.
void TfrmContador::editar(const TContador& c)
{
    m_contador = c;
    m_editando = true;
    edtCodigo->setText(QString::number(c.codigo));
    edtNome->setText(c.nome);
    edtCPF->setText(c.cpf);
    edtCRC->setText(c.crc);
    edtEndereco->setText(c.endereco);
    edtNumero->setText(c.numero);
    edtCEP->setText(c.cep);
    edtBairro->setText(c.bairro);
    // findData gives -1 for a city that is not among the items; index 0, the blank item, is then
    // shown.
    const int cidade = cbCidade->findData(c.codMun);
    cbCidade->setCurrentIndex(cidade < 0 ? 0 : cidade);
    edtFone->setText(c.fone);
    edtEmail->setText(c.email);
    const int uf = cbUF->findText(c.uf);
    cbUF->setCurrentIndex(uf < 0 ? 0 : uf);
    PageControl1->setCurrentWidget(tsCadastro);
    edtNome->setFocus();
}

// The search is repeated even after a cancel, so the grid is filled again from the current search
// text.
void TfrmContador::paraLista()
{
    m_editando = false;
    PageControl1->setCurrentWidget(tsLista);
    localiza();
    m_tela->edtLocalizar->setFocus();
}

void TfrmContador::btnNovoClick()
{
    // The handler can also be reached by a key, so it checks for itself that the button is visible
    // and that no record is open. Otherwise a new record could replace one being edited.
    if (!m_tela->btnNovo->isVisible() || EmCadastro()) return;
    try {
        editar(m_cadastro.Novo());
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmContador::btnAlterarClick()
{
    const int codigo = Atual();
    if (!m_tela->btnAlterar->isVisible() || EmCadastro() || codigo <= 0) return;
    // The record is read again by its code, since the list rows carry just the columns shown. If
    // nothing comes back, the list page stays as it is.
    if (const auto c = m_cadastro.Ler(codigo)) editar(*c);
}

// Prints the rows of the last search, not the whole registration. The names in campos have to
// follow the order of the values in each row's colunas, code and then name.
std::unique_ptr<TRelatorioPintado> TfrmContador::Relatorio()
{
    auto r = std::make_unique<TRelatorioPintado>(m_dados, QStringLiteral("RelContador"));
    TConjuntoRelatorio linhas;
    linhas.campos = {QStringLiteral("CODIGO"), QStringLiteral("NOME")};
    for (const sped::TLinhaContador& l : m_cadastro.Linhas()) linhas.linhas << l.colunas;
    r->DefinirConjunto(QStringLiteral("frxDBContador"), linhas);
    r->DefinirEmpresa();
    r->conjuntoPrincipal = QStringLiteral("frxDBContador");
    r->titulo = QStringLiteral("RELAÇÃO DE CONTADORES");
    r->colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 20, true},
                  {QStringLiteral("NOME"), QStringLiteral("Nome"), 90}};
    return r;
}

void TfrmContador::btnImprimirClick()
{
    btnImprimir->setEnabled(false);
    if (m_cadastro.Linhas().empty())
        TDialogo::Avisar(windowTitle(), QStringLiteral("Informações não encontradas!"));
    else
        Relatorio()->Visualizar(this);
    btnImprimir->setEnabled(true);
}

void TfrmContador::btnGravarClick()
{
    // With no record loaded there is nothing to store, so the click just goes back to the list.
    if (!m_editando) {
        paraLista();
        return;
    }
    m_contador.nome = edtNome->text();
    m_contador.cpf = edtCPF->text();
    m_contador.crc = edtCRC->text();
    m_contador.endereco = edtEndereco->text();
    m_contador.numero = edtNumero->text();
    m_contador.cep = edtCEP->text();
    m_contador.bairro = edtBairro->text();
    // The city is saved by the code attached to the item, not by its text; the blank item gives 0.
    m_contador.codMun = cbCidade->currentData().toInt();
    m_contador.fone = edtFone->text();
    m_contador.email = edtEmail->text();
    m_contador.uf = cbUF->currentText();
    QString campo;
    // Recusa returns the reason for refusing the record, or an empty text to accept it, and names
    // the field at fault in campo. NOME sends the focus to the name, and any other field to the
    // CPF.
    const QString recusa = sped::TCadastroContador::Recusa(m_contador, &campo);
    if (!recusa.isEmpty()) {
        TDialogo::Mensagem(recusa);
        (campo == QLatin1String("NOME") ? edtNome : edtCPF)->setFocus();
        return;
    }
    // A failed save leaves the form open with the typed values and m_editando still true, so the
    // user can try again.
    if (!m_cadastro.Salvar(m_contador)) {
        edtNome->setFocus();
        return;
    }
    // Has to be set before paraLista, whose search uses it and resets it.
    m_manter = m_contador.codigo;
    paraLista();
}

// Typed changes are dropped without a question. Nothing needs undoing, because the next editar
// overwrites both the fields and m_contador.
void TfrmContador::btnCancelarClick()
{
    if (!EmCadastro()) return;
    paraLista();
}
