/*
 * Runs the list page and the registration page of one party window, whose kind, fixed at
 * construction, decides its captions, optional boxes and report title. The row being edited lives
 * in m_cadastro: Mostrar copies it into the boxes and ler copies the boxes back. The look-ups and
 * a change of person type therefore call ler first and Mostrar after, so that unsaved typing
 * survives. The stack index is the mode, 0 for the list and 1 for the registration. The combos are
 * filled at the first show, which has to come before a row is opened.
 */
#include "backoffice/transporte/cadastros/telas/FrmPartes.h"

#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/transporte/cadastros/telas/TelaCadastroTransporte.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace transporte {

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// An N position takes a letter or a digit and the leading > turns letters to upper case, so the
// CNPJ box accepts letters too, except in its last two places. A blank or unknown type returns an
// empty string, which removes the mask.
QString mascaraQt(const QString& pessoa)
{
    if (pessoa == u("FÍSICA")) return QStringLiteral("000.000.000-00");
    if (pessoa == u("JURÍDICA")) return QStringLiteral(">NN.NNN.NNN/NNNN-00");
    return {};
}

// More than a caption: Relatorio appends the window title to "Rel" for two of the kinds, so
// changing "Remetente" here also changes the report name "RelRemetente".
QString titulo(TTipoParte t)
{
    switch (t) {
    case TTipoParte::Remetente: return QStringLiteral("Remetente");
    case TTipoParte::Destinatario: return QStringLiteral("Destinatario");
    case TTipoParte::Tomador: break;
    }
    return u("Tomador de Serviço");
}

QString menu(TTipoParte t)
{
    switch (t) {
    case TTipoParte::Remetente: return QStringLiteral("MnRemetente");
    case TTipoParte::Destinatario: return QStringLiteral("MnDestinatario");
    case TTipoParte::Tomador: break;
    }
    return QStringLiteral("MnTomador");
}

QString objeto(TTipoParte t)
{
    switch (t) {
    case TTipoParte::Remetente: return QStringLiteral("frmRemetente");
    case TTipoParte::Destinatario: return QStringLiteral("frmDestinatario");
    case TTipoParte::Tomador: break;
    }
    return QStringLiteral("frmTomador");
}

QLineEdit* caixa(QWidget* pai, const char* nome, int tamanho)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (tamanho > 0) e->setMaxLength(tamanho);
    // textEdited comes from the user's typing and not from setText, so the setText inside does not
    // call this slot again. Masked boxes are skipped because the mask sets the case.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (!e->inputMask().isEmpty()) return;
        // setText moves the cursor to the end. Typing b between A and C leaves the cursor at 2;
        // without the restore it would jump to 3 after "ABC" is set.
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}


} // namespace

TfrmCadastroParte::TfrmCadastroParte(TDados& dados, TTipoParte tipo, QWidget* parent)
    : QDialog(parent), FDados(dados), m_cadastro(dados, tipo)
{
    setObjectName(objeto(tipo));
    setWindowTitle(titulo(tipo));
    resize(880, 520);
    // The object name must be set by now, as it is passed to this read, and montar needs the
    // result to apply the rights to the list.
    m_direitos = TDireitosTela::Ler(dados, menu(tipo), objectName());
    montar();
}

TfrmCadastroParte::~TfrmCadastroParte() = default;

// The order of the two addWidget calls on pgPrincipal gives the list index 0 and the registration
// index 1, which EmCadastro and the handlers count on.
void TfrmCadastroParte::montar()
{
    const bool tomador = m_cadastro.Tipo() == TTipoParte::Tomador;
    auto* raiz = new QVBoxLayout(this);
    pgPrincipal = new QStackedWidget(this);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    raiz->addWidget(pgPrincipal);

    m_lista = new TListaPadrao(m_cadastro.Pesquisa(), pgPrincipal);
    m_lista->setObjectName(QStringLiteral("Lista"));
    m_lista->AdicionarNovoAlterar([this] { bbNovoClick(); }, [this] { bbAlterarClick(); });
    btnImp = m_lista->AdicionarBotao(Qt::Key_F4, "btnImp", QStringLiteral("F4 | Imprimir"), [this] { btnImpClick(); });
    m_lista->Barra()->addStretch(1);
    TeclasDaLista(*m_lista);
    m_lista->AplicarDireitos(m_direitos);
    m_lista->AoPesquisar = [this] { localiza(); };
    m_lista->edtLocalizar->setObjectName(QStringLiteral("edtLoc"));
    // The name takes the width the code leaves.
    m_lista->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    pgPrincipal->addWidget(m_lista);

    auto* cad = new QWidget(pgPrincipal);
    cad->setObjectName(QStringLiteral("Cadastro"));
    auto* vc = new QVBoxLayout(cad);
    auto* g = new QGridLayout;
    int linha = 0;
    // Puts a label at col and its field beside it. linha is captured by reference, so each ++linha
    // moves the later calls down a row; a span of 3 from column 0 fills columns 1 to 3 and leaves
    // 4 for the next label.
    const auto rotulo = [&](const QString& t, QWidget* w, int col, int span = 1) {
        g->addWidget(new QLabel(t, cad), linha, col);
        g->addWidget(w, linha, col + 1, 1, span);
    };
    cbPessoa = new QComboBox(cad);
    cbPessoa->setObjectName(QStringLiteral("cbPessoa"));
    // These texts are also the values stored in the row and compared in mascaraQt, so they must
    // stay identical there. The blank entry at index 0 is the fallback for an unknown type.
    cbPessoa->addItems({QString(), u("FÍSICA"), u("JURÍDICA")});
    edtCNPJ = caixa(cad, "edtCNPJ", 20);
    edtIE = caixa(cad, "edtIE", 20);
    BitBtn1 = BotaoCadastro(cad, "BitBtn1", u("Pesquisar Pessoa Jurídica"));
    rotulo(QStringLiteral("Pessoa"), cbPessoa, 0);
    rotulo(QStringLiteral("CPF/CNPJ"), edtCNPJ, 2);
    rotulo(QStringLiteral("RG/IE"), edtIE, 4);
    g->addWidget(BitBtn1, linha, 6);
    ++linha;
    edtNome = caixa(cad, "edtNome", 50);
    rotulo(tomador ? u("Razão") : u("Nome / Proprietário"), edtNome, 0, 3);
    // Takers get edtFantasia and senders chkContribuinte. Where a box is not created its pointer
    // stays null, so code using it tests it first.
    if (tomador) {
        edtFantasia = caixa(cad, "edtFantasia", 50);
        rotulo(QStringLiteral("Fantasia"), edtFantasia, 4, 2);
    } else if (m_cadastro.Tipo() == TTipoParte::Remetente) {
        chkContribuinte = new QCheckBox(QStringLiteral("Contribuinte"), cad);
        chkContribuinte->setObjectName(QStringLiteral("chkContribuinte"));
        g->addWidget(chkContribuinte, linha, 4);
    }
    ++linha;
    edtEndereco = caixa(cad, "edtEndereco", 50);
    edtNumero = caixa(cad, "edtNumero", 10);
    rotulo(u("Endereço"), edtEndereco, 0, 3);
    rotulo(u("Número"), edtNumero, 4);
    ++linha;
    edtBairro = caixa(cad, "edtBairro", 35);
    edtCEP = caixa(cad, "edtCEP", 9);
    BitBtn2 = BotaoCadastro(cad, "BitBtn2", QStringLiteral("Pesquisar CEP"));
    rotulo(QStringLiteral("Bairro"), edtBairro, 0, 3);
    rotulo(QStringLiteral("CEP"), edtCEP, 4);
    g->addWidget(BitBtn2, linha, 6);
    ++linha;
    cbCidade = new QComboBox(cad);
    cbCidade->setObjectName(QStringLiteral("cbCidade"));
    cbUF = new QComboBox(cad);
    cbUF->setObjectName(QStringLiteral("cbUF"));
    rotulo(QStringLiteral("Cidade"), cbCidade, 0, 3);
    rotulo(QStringLiteral("UF"), cbUF, 4);
    vc->addLayout(g);
    vc->addStretch(1);
    auto* bc = new QHBoxLayout;
    btnGravar = BotaoCadastro(cad, "btnGravar", QStringLiteral("F5 | Gravar"));
    btnCancelar = BotaoCadastro(cad, "btnCancelar", QStringLiteral("Esc | Cancelar"));
    bc->addStretch(1);
    bc->addWidget(btnGravar);
    bc->addWidget(btnCancelar);
    vc->addLayout(bc);
    pgPrincipal->addWidget(cad);

    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // activated reports a choice by the user and not setCurrentIndex, so Mostrar can set this
    // combo without starting cbPessoaExit again.
    connect(cbPessoa, &QComboBox::activated, this, [this] { cbPessoaExit(); });
    edtCNPJ->installEventFilter(this);
    edtCEP->installEventFilter(this);
    // Ctrl+Delete is swallowed everywhere: rows are not deleted here.
    m_lista->DBGrid1->installEventFilter(this);
}

void TfrmCadastroParte::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Showing the window again after hiding it stops here and keeps the page and the typed text.
    if (m_mostrado) return;
    m_mostrado = true;
    cbUF->clear();
    cbUF->addItem(QString());
    cbUF->addItems(TCadastroParte::Estados());
    cbCidade->clear();
    // Code 0 means no city: a row with an empty city code converts to 0 and finds this entry.
    cbCidade->addItem(QString(), 0);
    for (const auto& [codigo, texto] : m_cadastro.Cidades()) cbCidade->addItem(texto, codigo);
    pgPrincipal->setCurrentIndex(0);
    m_lista->Clicar(0);
    m_lista->edtLocalizar->setFocus();
}

bool TfrmCadastroParte::EmCadastro() const
{
    return pgPrincipal->currentIndex() == 1;
}

// Fills the grid in the order of m_cadastro.Linhas(), which lets bbAlterarClick use the grid's row
// number as an index into that vector.
void TfrmCadastroParte::localiza()
{
    try {
        m_cadastro.Localizar(m_lista->Texto());
    } catch (const std::exception& e) {
        // A failed search is logged without a message, and the grid is not refilled.
        TLog::Aviso(QStringLiteral("Transporte"), QStringLiteral("pesquisa"), QString::fromUtf8(e.what()));
        return;
    }
    QVector<QStringList> linhas;
    int atual = -1;
    for (const TLinhaParte& l : m_cadastro.Linhas()) {
        // The size before the append is the index this row will get. With codes 4, 7 and 9 and
        // m_manter at 7, atual becomes 1; without a match it stays -1.
        if (l.codigo == m_manter) atual = int(linhas.size());
        linhas << QStringList{QString::number(l.codigo), l.nome};
    }
    m_lista->Preencher(linhas, atual);
}

void TfrmCadastroParte::Mostrar()
{
    const TCadastroParte& c = m_cadastro;
    const QString pessoa = c.Texto(c.ColunaPessoa());
    cbPessoa->setCurrentIndex(qMax(0, cbPessoa->findText(pessoa)));
    // The mask goes in before the text. Otherwise the previous row's mask would filter the new
    // number, and a CPF mask has room for just 11 of a CNPJ's 14 characters.
    edtCNPJ->setInputMask(mascaraQt(pessoa));
    edtCNPJ->setText(c.Texto(QStringLiteral("CNPJ")));
    edtIE->setText(c.Texto(QStringLiteral("IE")));
    edtNome->setText(c.Texto(c.ColunaNome()));
    if (edtFantasia) edtFantasia->setText(c.Texto(QStringLiteral("FANTASIA")));
    if (chkContribuinte) chkContribuinte->setChecked(c.Texto(QStringLiteral("CONTRIBUINTE")) == QLatin1String("S"));
    edtEndereco->setText(c.Texto(QStringLiteral("ENDERECO")));
    edtNumero->setText(c.Texto(QStringLiteral("NUMERO")));
    edtBairro->setText(c.Texto(QStringLiteral("BAIRRO")));
    edtCEP->setText(c.Texto(QStringLiteral("CEP")));
    const int cidade = c.Valor(c.ColunaCodigoCidade()).toInt();
    const int i = cbCidade->findData(cidade);
    // A city code missing from the combo shows as blank, and ler then leaves the stored code alone
    // because it passes over 0.
    cbCidade->setCurrentIndex(i >= 0 ? i : 0);
    cbUF->setCurrentIndex(qMax(0, cbUF->findText(c.Texto(QStringLiteral("UF")))));
}

// The boxes into the row.
void TfrmCadastroParte::ler()
{
    TCadastroParte& c = m_cadastro;
    c.Define(c.ColunaPessoa(), cbPessoa->currentText());
    c.Define(QStringLiteral("CNPJ"), edtCNPJ->text());
    c.Define(QStringLiteral("IE"), edtIE->text());
    c.Define(c.ColunaNome(), edtNome->text());
    if (edtFantasia) c.Define(QStringLiteral("FANTASIA"), edtFantasia->text());
    if (chkContribuinte) c.Define(QStringLiteral("CONTRIBUINTE"), chkContribuinte->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    c.Define(QStringLiteral("ENDERECO"), edtEndereco->text());
    c.Define(QStringLiteral("NUMERO"), edtNumero->text());
    c.Define(QStringLiteral("BAIRRO"), edtBairro->text());
    // The postcode goes through SoNumero, while the document number above keeps the separators of
    // its mask.
    c.Define(QStringLiteral("CEP"), TDados::SoNumero(edtCEP->text()));
    const int cidade = cbCidade->currentData().toInt();
    // With city 12 in the row, choosing 15 calls EscolherCidade; leaving 12 or picking the blank
    // entry does not.
    if (cidade != c.Valor(c.ColunaCodigoCidade()).toInt() && cidade > 0) c.EscolherCidade(cidade);
    c.Define(QStringLiteral("UF"), cbUF->currentText());
}

// The trip through the row is what changes the mask: ler stores the new type and Mostrar sets the
// mask for it. Without ler first, Mostrar would bring back the old type.
void TfrmCadastroParte::cbPessoaExit()
{
    if (!m_cadastro.EmEdicao()) return;
    ler();
    Mostrar();
}

void TfrmCadastroParte::bbNovoClick()
{
    // isVisible is false for a button hidden by rights and also while the list page is behind the
    // registration, so a call from elsewhere cannot replace the row being edited.
    if (!m_lista->btnNovo->isVisible()) return;
    m_cadastro.Novo();
    Mostrar();
    pgPrincipal->setCurrentIndex(1);
    cbPessoa->setFocus();
}

void TfrmCadastroParte::bbAlterarClick()
{
    const int r = m_lista->LinhaAtual();
    const auto& l = m_cadastro.Linhas();
    // Covers no selected row (negative) and a row number beyond the lines of the last search.
    if (!m_lista->btnAlterar->isVisible() || r < 0 || r >= int(l.size())) return;
    if (!m_cadastro.Alterar(l[size_t(r)].codigo)) return;
    Mostrar();
    pgPrincipal->setCurrentIndex(1);
    cbPessoa->setFocus();
}

// Turns the column named by a refused save into the box to focus. Person type and city are
// accepted under two column names. Columns not listed, such as NUMERO or CEP, and an empty name
// fall to edtNome, so the caller can use the result without a null test.
QWidget* TfrmCadastroParte::campo(const QString& coluna) const
{
    if (coluna == QLatin1String("PESSOA") || coluna == QLatin1String("TIPO")) return cbPessoa;
    if (coluna == QLatin1String("CNPJ")) return edtCNPJ;
    if (coluna == QLatin1String("IE")) return edtIE;
    if (coluna == QLatin1String("FANTASIA") && edtFantasia) return edtFantasia;
    if (coluna == QLatin1String("ENDERECO")) return edtEndereco;
    if (coluna == QLatin1String("BAIRRO")) return edtBairro;
    if (coluna == QLatin1String("ID_CIDADE") || coluna == QLatin1String("CODMUN")) return cbCidade;
    if (coluna == QLatin1String("UF")) return cbUF;
    return edtNome;
}

bool TfrmCadastroParte::btnGravarClick()
{
    if (!EmCadastro()) return false;
    if (m_cadastro.EmEdicao()) ler();
    QString coluna;
    // Read before the save, so it does not depend on the state Gravar leaves the row in. It
    // reaches m_manter only on success, and localiza then selects the saved row.
    const int codigo = m_cadastro.Valor(QStringLiteral("CODIGO")).toInt();
    if (!m_cadastro.Gravar(&coluna)) {
        campo(coluna)->setFocus();
        return false;
    }
    m_manter = codigo;
    pgPrincipal->setCurrentIndex(0);
    localiza();
    m_lista->edtLocalizar->setFocus();
    return true;
}

// With perguntar false the page is left without a question. A declined question keeps the page and
// the edit; otherwise the edit is cancelled before the list is searched again.
void TfrmCadastroParte::btnCancelarClick(bool perguntar)
{
    if (!EmCadastro()) return;
    if (perguntar && !TDialogo::Confirmar(u("Confirmação"), m_cadastro.PerguntaSair())) return;
    m_cadastro.Cancelar();
    pgPrincipal->setCurrentIndex(0);
    localiza();
    m_lista->edtLocalizar->setFocus();
}

// ler hands the typed number to the look-up through the row, and also saves the other boxes from
// being overwritten with older values by Mostrar. When the look-up fails the boxes stay as typed.
void TfrmCadastroParte::BitBtn1Click()
{
    if (!m_cadastro.EmEdicao()) return;
    ler();
    BitBtn1->setEnabled(false);
    if (m_cadastro.BuscarCnpj()) Mostrar();
    BitBtn1->setEnabled(true);
}

// Same round trip as BitBtn1Click, for the postcode.
void TfrmCadastroParte::BitBtn2Click()
{
    if (!m_cadastro.EmEdicao()) return;
    ler();
    BitBtn2->setEnabled(false);
    if (m_cadastro.BuscarCep()) Mostrar();
    BitBtn2->setEnabled(true);
}

// Prints the lines of the last search without querying again, so the paper matches the list. The
// caller owns the report.
std::unique_ptr<TRelatorioPintado> TfrmCadastroParte::Relatorio()
{
    const bool tomador = m_cadastro.Tipo() == TTipoParte::Tomador;
    auto r = std::make_unique<TRelatorioPintado>(FDados, tomador ? QStringLiteral("RelTomador")
                                                                 : QStringLiteral("Rel") + windowTitle());
    TConjuntoRelatorio linhas;
    // Names and values pair by position, so this order must match the rows appended below, and
    // r->colunas refers to the same names.
    linhas.campos = {QStringLiteral("CODIGO"), QStringLiteral("NOME")};
    for (const TLinhaParte& l : m_cadastro.Linhas()) linhas.linhas << QStringList{QString::number(l.codigo), l.nome};
    r->DefinirConjunto(QStringLiteral("frxDBPartes"), linhas);
    r->DefinirEmpresa();
    r->conjuntoPrincipal = QStringLiteral("frxDBPartes");
    switch (m_cadastro.Tipo()) {
    case TTipoParte::Remetente: r->titulo = QStringLiteral("LISTAGEM DE REMETENTES"); break;
    case TTipoParte::Destinatario: r->titulo = u("LISTAGEM DE DESTINATÁRIOS"); break;
    case TTipoParte::Tomador: r->titulo = u("LISTAGEM DE TOMADORES DE SERVIÇOS"); break;
    }
    r->colunas = {{QStringLiteral("CODIGO"), u("Código"), 20, true}, {QStringLiteral("NOME"), tomador ? u("Razão") : QStringLiteral("Nome"), 100}};
    return r;
}

void TfrmCadastroParte::btnImpClick()
{
    if (m_cadastro.Linhas().empty()) {
        TDialogo::Avisar(windowTitle(), u("Informações não encontradas!"));
        return;
    }
    btnImp->setEnabled(false);
    // The temporary report lives until the end of this statement, which covers the whole
    // Visualizar call.
    Relatorio()->Visualizar(this);
    btnImp->setEnabled(true);
}

bool TfrmCadastroParte::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The & test also catches Ctrl+Shift+Delete, whereas F2 below must come without modifiers.
        // Returning true keeps the key from the box or grid.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) return true;
        if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier) {
            if (o == edtCNPJ) {
                BitBtn1Click();
                return true;
            }
            if (o == edtCEP) {
                BitBtn2Click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmCadastroParte::keyPressEvent(QKeyEvent* e)
{
    if (TeclaDoCadastro(e, EmCadastro(), [this] { btnGravarClick(); }, [this] { btnCancelarClick(); })) return;
    QDialog::keyPressEvent(e);
}

// QDialog calls this for its close button as well as for Esc. On the registration page both lead
// back to the list at most, so closing takes a second step.
void TfrmCadastroParte::reject()
{
    // Esc on the registration page asks before leaving it; the window closes with its close button.
    if (EmCadastro()) {
        btnCancelarClick();
        return;
    }
    QDialog::reject();
}

} // namespace transporte
