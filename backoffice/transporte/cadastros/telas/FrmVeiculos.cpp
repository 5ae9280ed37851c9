/*
 * Keeps a vehicle list and the registration of one vehicle with its trailers on two stacked pages,
 * and registers the creators of the four registry windows. The form itself holds the edit state:
 * m_original is the plate the open vehicle was read with, empty for a new one, and m_reboque the
 * code of the trailer in the boxes, 0 for a new one. abrir fills the boxes, and btnGravarClick
 * saves what Editado reads back from them. Trailers are saved and deleted at once by their own
 * buttons, so cancelling the vehicle does not undo them. The combos are filled in showEvent, which
 * must precede abrir.
 */
#include "backoffice/transporte/cadastros/telas/FrmVeiculos.h"

#include "backoffice/comum/telas/ListaPadrao.h"
#include "backoffice/transporte/cadastros/telas/FrmPartes.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/transporte/cadastros/telas/TelaCadastroTransporte.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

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
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace transporte {

namespace {

const QString kModulo = QStringLiteral("Veiculos");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Built at the first call and shared by reference afterwards.
const QStringList& Estados()
{
    static const QStringList e{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                               "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return e;
}

// Leaves the case as typed; the boxes that need upper case get it from maiusculas, which the
// weight boxes do without.
QLineEdit* caixa(QWidget* pai, const char* nome, int tamanho)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (tamanho > 0) e->setMaxLength(tamanho);
    return e;
}

QComboBox* lista(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

// Upper case as typed.
void maiusculas(QLineEdit* e)
{
    // setText does not emit textEdited, so the slot does not call itself, but it does move the
    // cursor to the end, hence the saved position.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

// Selects the entry whose data equals v, or entry 0, which showEvent makes the blank one. findData
// returns -1 when nothing matches, and passing that on would leave the combo without a selection.
void escolher(QComboBox* c, const QVariant& v)
{
    const int i = c->findData(v);
    c->setCurrentIndex(i >= 0 ? i : 0);
}

// A blank box counts as zero, and so does text LerMoedaDigitada gives no value for; no message is
// raised here.
Currency numero(const QLineEdit* e)
{
    return LerMoedaDigitada(e->text().trimmed().isEmpty() ? QStringLiteral("0") : e->text()).value_or(Currency());
}

// Zero shows as an empty box, which numero reads back as zero. Other values swap the point for a
// comma, so 7500.500 is shown as 7500,500.
QString peso(Currency c)
{
    return c.isZero() ? QString() : c.toString(3).replace(QLatin1Char('.'), QLatin1Char(','));
}


} // namespace

// Has to run before these windows are opened by name. The lambdas test Dados when a window is
// opened and not at registration, so this may run before Dados is set; while it is null they
// return nullptr, which the opener has to expect.
void RegistrarTelasCadastros()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmVeiculos"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmVeiculos(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmRemetente"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmRemetente(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmDestinatario"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmDestinatario(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmTomador"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmTomador(*Dados, parent) : nullptr;
    });
}

TfrmVeiculos::TfrmVeiculos(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_cadastro(dados)
{
    setObjectName(QStringLiteral("frmVeiculos"));
    setWindowTitle(u("Cadastro de Veículos"));
    resize(900, 560);
    // Needs the object name set above, and must come before montar, which applies the rights to
    // the list.
    m_direitos = TDireitosTela::Ler(dados, QStringLiteral("MnVeiculos"), objectName());
    montar();
}

TfrmVeiculos::~TfrmVeiculos() = default;

// The list page is added to pgPrincipal first and so has index 0, the registration index 1;
// EmCadastro and the page changes count on this.
void TfrmVeiculos::montar()
{
    auto* raiz = new QVBoxLayout(this);
    pgPrincipal = new QStackedWidget(this);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    raiz->addWidget(pgPrincipal);

    // --- "Lista"
    m_lista = new TListaPadrao(m_cadastro.Pesquisa(), pgPrincipal);
    m_lista->setObjectName(QStringLiteral("Lista"));
    m_lista->AdicionarNovoAlterar([this] { bbNovoClick(); }, [this] { bbAlterarClick(); });
    btnImp = m_lista->AdicionarBotao(Qt::Key_F4, "btnImp", QStringLiteral("F4 | Imprimir"), [this] { btnImpClick(); });
    m_lista->Barra()->addStretch(1);
    // Goes straight to QDialog::reject, since the question in the override concerns the
    // registration page and this button sits on the list.
    btnSair = m_lista->AdicionarBotao(Qt::Key_Escape, "btnSair", QStringLiteral("Esc | Sair"), [this] { QDialog::reject(); });
    TeclasDaLista(*m_lista);
    m_lista->AplicarDireitos(m_direitos);
    m_lista->AoPesquisar = [this] { localiza(); };
    // The name takes the width the code leaves.
    m_lista->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    pgPrincipal->addWidget(m_lista);

    // --- "Cadastro"
    auto* cad = new QWidget(pgPrincipal);
    cad->setObjectName(QStringLiteral("Cadastro"));
    auto* vc = new QVBoxLayout(cad);
    auto* g = new QGridLayout;
    int linha = 0;
    // linha is captured by reference, so each ++linha below sends the later fields to the next
    // grid row.
    const auto rotulo = [&](const QString& t, QWidget* w, int col, int span = 1) {
        g->addWidget(new QLabel(t, cad), linha, col);
        g->addWidget(w, linha, col + 1, 1, span);
    };
    edtDescricao = caixa(cad, "edtDescricao", 30);
    chkAtivo = new QCheckBox(QStringLiteral("Ativo"), cad);
    chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    rotulo(u("Descrição"), edtDescricao, 0, 3);
    g->addWidget(chkAtivo, linha, 4);
    ++linha;
    // Eight characters leave room for a dash: AAA-9999 takes eight, the bare plate seven.
    edtPlaca = caixa(cad, "edtPlaca", 8);
    edtRenavam = caixa(cad, "edtRenavam", 13);
    edtRntc = caixa(cad, "edtRntc", 8);
    rotulo(QStringLiteral("Placa"), edtPlaca, 0);
    rotulo(QStringLiteral("RENAVAM"), edtRenavam, 2);
    rotulo(QStringLiteral("RNTC"), edtRntc, 4);
    ++linha;
    edtTara = caixa(cad, "edtTara", 20);
    edtPeso = caixa(cad, "edtPeso", 20);
    cbUF = lista(cad, "cbUF");
    rotulo(QStringLiteral("Tara"), edtTara, 0);
    rotulo(QStringLiteral("Peso"), edtPeso, 2);
    rotulo(QStringLiteral("UF"), cbUF, 4);
    ++linha;
    cbCidade = lista(cad, "cbCidade");
    cbTipo = lista(cad, "cbTipo");
    cbCarroceria = lista(cad, "cbCarroceria");
    rotulo(QStringLiteral("Cidade"), cbCidade, 0);
    rotulo(QStringLiteral("Tipo"), cbTipo, 2);
    rotulo(QStringLiteral("Carroceria"), cbCarroceria, 4);
    vc->addLayout(g);
    for (QLineEdit* e : {edtDescricao, edtPlaca, edtRenavam, edtRntc}) maiusculas(e);

    pgCadastro = new QTabWidget(cad);
    pgCadastro->setObjectName(QStringLiteral("pgCadastro"));
    auto* reb = new QWidget(pgCadastro);
    auto* vr = new QVBoxLayout(reb);
    // The eight columns follow the order of the values in mostrarReboques; a column added or moved
    // here must change there too.
    DBGridReboques = new QTableWidget(0, 8, reb);
    DBGridReboques->setObjectName(QStringLiteral("DBGridReboques"));
    DBGridReboques->setHorizontalHeaderLabels({QStringLiteral("Placa"), u("Município"), QStringLiteral("UF"), QStringLiteral("RNTC"),
                                               QStringLiteral("RENAVAM"), QStringLiteral("Peso"), QStringLiteral("Tara"),
                                               QStringLiteral("Carroceria")});
    DBGridReboques->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridReboques->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridReboques->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridReboques->verticalHeader()->hide();
    vr->addWidget(DBGridReboques, 1);
    auto* gr = new QGridLayout;
    edtRebPlaca = caixa(reb, "edtRebPlaca", 8);
    cbRebCidade = lista(reb, "cbRebCidade");
    cbRebUF = lista(reb, "cbRebUF");
    edtRebRntc = caixa(reb, "edtRebRntc", 8);
    edtRebRenavam = caixa(reb, "edtRebRenavam", 10);
    edtRebPeso = caixa(reb, "edtRebPeso", 20);
    edtRebTara = caixa(reb, "edtRebTara", 20);
    cbRebCarroceria = lista(reb, "cbRebCarroceria");
    for (QLineEdit* e : {edtRebPlaca, edtRebRntc, edtRebRenavam}) maiusculas(e);
    int c = 0;
    for (auto [t, w] : std::initializer_list<std::pair<QString, QWidget*>>{
             {QStringLiteral("Placa"), edtRebPlaca}, {u("Município"), cbRebCidade}, {QStringLiteral("UF"), cbRebUF},
             {QStringLiteral("RNTC"), edtRebRntc}, {QStringLiteral("RENAVAM"), edtRebRenavam}, {QStringLiteral("Peso"), edtRebPeso},
             {QStringLiteral("Tara"), edtRebTara}, {QStringLiteral("Carroceria"), cbRebCarroceria}}) {
        // Four fields to a row, label above box. For Peso, c is 5: 5 / 4 * 2 puts the label in row
        // 2 and the box in row 3, and 5 % 4 puts both in column 1.
        gr->addWidget(new QLabel(t, reb), (c / 4) * 2, c % 4);
        gr->addWidget(w, (c / 4) * 2 + 1, c % 4);
        ++c;
    }
    vr->addLayout(gr);
    auto* br = new QHBoxLayout;
    btnGravarReboque = BotaoCadastro(reb, "btnGravarReboque", QStringLiteral("Gravar Reboque"));
    btnExcluirReboque = BotaoCadastro(reb, "btnExcluirReboque", QStringLiteral("Excluir Reboque"));
    br->addWidget(btnGravarReboque);
    br->addWidget(btnExcluirReboque);
    br->addStretch(1);
    vr->addLayout(br);
    pgCadastro->addTab(reb, QStringLiteral("Reboques"));
    vc->addWidget(pgCadastro, 1);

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
    connect(btnGravarReboque, &QPushButton::clicked, this, [this] { btnGravarReboqueClick(); });
    connect(btnExcluirReboque, &QPushButton::clicked, this, [this] { btnExcluirReboqueClick(); });
    // Copies the chosen trailer into the boxes. The trailers are read again by plate and indexed
    // by grid row, which relies on both reads giving the same order. The signal also comes when
    // the grid loses its rows, with -1 as the row, hence the range test.
    connect(DBGridReboques, &QTableWidget::currentCellChanged, this, [this](int l) {
        const auto r = m_cadastro.Reboques(m_original);
        if (l < 0 || l >= int(r.size())) return;
        const TReboque& b = r[size_t(l)];
        // From here the trailer buttons act on this record, until limparReboque sets the code back
        // to 0.
        m_reboque = b.codigo;
        edtRebPlaca->setText(b.placa);
        escolher(cbRebCidade, b.municipio);
        escolher(cbRebUF, b.uf);
        edtRebRntc->setText(b.rntc);
        edtRebRenavam->setText(b.renavam);
        edtRebPeso->setText(peso(b.peso));
        edtRebTara->setText(peso(b.tara));
        escolher(cbRebCarroceria, b.carroceria);
    });
}

void TfrmVeiculos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The filling below happens once for each window object; showing it again keeps the page and
    // the boxes.
    if (m_mostrado) return;
    m_mostrado = true;
    // The look-up lists, read again each time the window opens.
    for (QComboBox* uf : {cbUF, cbRebUF}) {
        uf->clear();
        uf->addItem(QString(), QString());
        for (const QString& s : Estados()) uf->addItem(s, s);
    }
    for (QComboBox* cid : {cbCidade, cbRebCidade}) {
        cid->clear();
        cid->addItem(QString(), QString());
        // The name is the entry's data and the longer text just its display, because municipio
        // holds the name that escolher looks for.
        for (const auto& [nome, texto] : m_cadastro.Cidades()) cid->addItem(texto, nome);
    }
    cbTipo->clear();
    // Code 0 is the default of tipo and carroceria, so a new vehicle lands on the blank entry.
    cbTipo->addItem(QString(), 0);
    for (const auto& [codigo, texto] : m_cadastro.Tipos()) cbTipo->addItem(texto, codigo);
    for (QComboBox* car : {cbCarroceria, cbRebCarroceria}) {
        car->clear();
        car->addItem(QString(), 0);
        for (const auto& [codigo, texto] : m_cadastro.Carrocerias()) car->addItem(texto, codigo);
    }
    pgPrincipal->setCurrentIndex(0);
    m_lista->Clicar(0);
    m_lista->edtLocalizar->setFocus();
}

bool TfrmVeiculos::EmCadastro() const
{
    return pgPrincipal->currentIndex() == 1;
}

// Gives an empty string when no row is selected or the row lies beyond the lines of the last
// search. Grid rows can index Linhas because localiza fills the grid in that order.
QString TfrmVeiculos::atual() const
{
    const int r = m_lista->LinhaAtual();
    const auto& l = m_cadastro.Linhas();
    return r >= 0 && r < int(l.size()) ? l[size_t(r)].placa : QString();
}

void TfrmVeiculos::localiza()
{
    try {
        m_cadastro.Localizar(m_lista->Texto());
    } catch (const std::exception& e) {
        // After a failed search the grid is not refilled, and the user gets no message.
        TLog::Aviso(kModulo, QStringLiteral("pesquisa"), QString::fromUtf8(e.what()));
        return;
    }
    QVector<QStringList> linhas;
    int manter = -1;
    for (const TVeiculo& v : m_cadastro.Linhas()) {
        // m_original outlives the registration page and marks the row to select: the saved plate
        // after a save, the opened one after a cancel. After a cancelled new vehicle it is empty
        // and matches no plate.
        if (v.placa == m_original) manter = int(linhas.size());
        linhas << QStringList{v.placa, v.descricao};
    }
    m_lista->Preencher(linhas, manter);
}

void TfrmVeiculos::abrir(const TVeiculo& v, const QString& original)
{
    m_original = original;
    edtDescricao->setText(v.descricao);
    chkAtivo->setChecked(v.ativo);
    edtPlaca->setText(v.placa);
    edtRenavam->setText(v.renavam);
    edtRntc->setText(v.rntc);
    edtTara->setText(peso(v.tara));
    edtPeso->setText(peso(v.peso));
    escolher(cbUF, v.uf);
    escolher(cbCidade, v.municipio);
    escolher(cbTipo, v.tipo);
    escolher(cbCarroceria, v.carroceria);
    // Reads the trailers by m_original, so that has to be set before this call.
    mostrarReboques();
    pgPrincipal->setCurrentIndex(1);
    edtDescricao->setFocus();
}

void TfrmVeiculos::bbNovoClick()
{
    // The button is also invisible while the registration page is in front, so a call from
    // elsewhere cannot overwrite a vehicle being edited.
    if (!m_lista->btnNovo->isVisible()) return;
    abrir(TCadastroVeiculos::Novo(), QString());
}

void TfrmVeiculos::bbAlterarClick()
{
    const QString placa = atual();
    if (!m_lista->btnAlterar->isVisible() || placa.isEmpty()) return;
    // Opens the record read afresh by its plate instead of the list's line, which dates from the
    // last search. If nothing comes back, the list stays in front.
    const auto v = m_cadastro.Ler(placa);
    if (!v) return;
    abrir(*v, placa);
}

// Builds a fresh vehicle from the boxes and changes nothing in the form. The combos give their
// data and not their text, so a blank entry yields an empty string or 0. The plate is passed on as
// typed, without trimming.
TVeiculo TfrmVeiculos::Editado() const
{
    TVeiculo v;
    v.descricao = edtDescricao->text().trimmed();
    v.ativo = chkAtivo->isChecked();
    v.placa = edtPlaca->text();
    v.renavam = edtRenavam->text().trimmed();
    v.rntc = edtRntc->text().trimmed();
    v.tara = numero(edtTara);
    v.peso = numero(edtPeso);
    v.uf = cbUF->currentData().toString();
    v.municipio = cbCidade->currentData().toString();
    v.tipo = cbTipo->currentData().toInt();
    v.carroceria = cbCarroceria->currentData().toInt();
    return v;
}

bool TfrmVeiculos::btnGravarClick()
{
    if (!EmCadastro()) return false;
    TVeiculo v = Editado();
    QString campo;
    // v goes by reference and may come back changed. On a refusal the page stays open with the
    // typed text, and the focus goes to the plate or, for other fields, to the description.
    if (!m_cadastro.Gravar(v, m_original, &campo)) {
        (campo == QLatin1String("PLACA") ? edtPlaca : edtDescricao)->setFocus();
        return false;
    }
    // Takes the plate from v as Gravar left it and not from the box, since localiza compares it
    // with the plates in the list.
    m_original = v.placa;
    pgPrincipal->setCurrentIndex(0);
    localiza();
    m_lista->edtLocalizar->setFocus();
    return true;
}

// Until Gravar the edits exist in the boxes alone, so leaving the page is enough to drop them;
// abrir overwrites the boxes next time.
void TfrmVeiculos::btnCancelarClick(bool perguntar)
{
    if (!EmCadastro()) return;
    if (perguntar && !TDialogo::Confirmar(u("Confirmação"), u("Tem Certeza de que deseja sair do cadastro de Veículos?"))) return;
    pgPrincipal->setCurrentIndex(0);
    localiza();
    m_lista->edtLocalizar->setFocus();
}

void TfrmVeiculos::mostrarReboques()
{
    // A new vehicle has no stored plate to look under, so the grid is emptied without a query.
    const auto r = m_original.isEmpty() ? std::vector<TReboque>{} : m_cadastro.Reboques(m_original);
    DBGridReboques->setRowCount(int(r.size()));
    for (int i = 0; i < int(r.size()); ++i) {
        const TReboque& b = r[size_t(i)];
        // Shows the body type's description in place of its code. A code not in the combo gives
        // -1, which qMax turns into the blank entry.
        const QString car = cbRebCarroceria->itemText(qMax(0, cbRebCarroceria->findData(b.carroceria)));
        const QStringList t{b.placa, b.municipio, b.uf, b.rntc, b.renavam, peso(b.peso), peso(b.tara), car};
        // The table owns the new item and deletes the one it replaces.
        for (int c = 0; c < t.size(); ++c) DBGridReboques->setItem(i, c, new QTableWidgetItem(t[c]));
    }
    // Must come last: changing the rows can fire currentCellChanged and load a trailer into the
    // boxes. Clearing afterwards leaves them empty with m_reboque at 0.
    limparReboque();
}

void TfrmVeiculos::limparReboque()
{
    m_reboque = 0;
    for (QLineEdit* e : {edtRebPlaca, edtRebRntc, edtRebRenavam, edtRebPeso, edtRebTara}) e->clear();
    for (QComboBox* c : {cbRebCidade, cbRebUF, cbRebCarroceria}) c->setCurrentIndex(0);
}

void TfrmVeiculos::btnGravarReboqueClick()
{
    if (!EmCadastro()) return;
    TReboque r;
    // Code 0 saves a new trailer, another code updates the one picked in the grid.
    r.codigo = m_reboque;
    // The trailer is tied to the plate the vehicle is stored under, not to a changed plate still
    // waiting in edtPlaca.
    r.placaCavalo = m_original;
    r.placa = edtRebPlaca->text();
    r.municipio = cbRebCidade->currentData().toString();
    r.uf = cbRebUF->currentData().toString();
    r.rntc = edtRebRntc->text().trimmed();
    r.renavam = edtRebRenavam->text().trimmed();
    r.peso = numero(edtRebPeso);
    r.tara = numero(edtRebTara);
    r.carroceria = cbRebCarroceria->currentData().toInt();
    // A refused save keeps the typed values; a successful one reloads the grid, which also clears
    // the boxes for the next trailer.
    if (m_cadastro.GravarReboque(r)) mostrarReboques();
}

void TfrmVeiculos::btnExcluirReboqueClick()
{
    // A trailer not yet saved has code 0, so there is nothing to delete.
    if (!EmCadastro() || m_reboque <= 0) return;
    if (!TDialogo::Confirmar(u("Confirmação"), u("Deseja excluir o reboque %1?").arg(edtRebPlaca->text()))) return;
    m_cadastro.ExcluirReboque(m_reboque);
    mostrarReboques();
}

// Built from the lines of the last search without a new query, so it prints what the list shows.
// The caller owns the report.
std::unique_ptr<TRelatorioPintado> TfrmVeiculos::Relatorio()
{
    auto r = std::make_unique<TRelatorioPintado>(FDados, QStringLiteral("RelVeiculos"));
    TConjuntoRelatorio linhas;
    // The names pair by position with the values appended below, and the keys in r->colunas repeat
    // them.
    linhas.campos = {QStringLiteral("PLACA"), QStringLiteral("DESCRICAO"), QStringLiteral("ATIVO")};
    for (const TVeiculo& v : m_cadastro.Linhas())
        linhas.linhas << QStringList{v.placa, v.descricao, v.ativo ? QStringLiteral("S") : QStringLiteral("N")};
    r->DefinirConjunto(QStringLiteral("frxDBVeiculos"), linhas);
    r->DefinirEmpresa();
    r->conjuntoPrincipal = QStringLiteral("frxDBVeiculos");
    r->titulo = u("RELAÇÃO DE VEÍCULOS");
    r->colunas = {{QStringLiteral("PLACA"), QStringLiteral("Placa"), 20},
                  {QStringLiteral("DESCRICAO"), u("Descrição"), 140},
                  {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 520}};
    return r;
}

void TfrmVeiculos::btnImpClick()
{
    if (m_cadastro.Linhas().empty()) {
        TDialogo::Avisar(windowTitle(), u("Informações não encontradas!"));
        return;
    }
    btnImp->setEnabled(false);
    // The temporary report lives until the end of this statement, long enough for the whole
    // Visualizar call.
    Relatorio()->Visualizar(this);
    btnImp->setEnabled(true);
}

void TfrmVeiculos::keyPressEvent(QKeyEvent* e)
{
    if (TeclaDoCadastro(e, EmCadastro(), [this] { btnGravarClick(); }, [this] { btnCancelarClick(); })) return;
    QDialog::keyPressEvent(e);
}

// QDialog comes here for its close button as well as for Esc, so on the registration page both ask
// the question and at most return to the list.
void TfrmVeiculos::reject()
{
    // Esc on the registration page asks before leaving it; the window closes from the list.
    if (EmCadastro()) {
        btnCancelarClick();
        return;
    }
    QDialog::reject();
}

} // namespace transporte
