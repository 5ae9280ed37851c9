/*
 * Builds and drives a dialog with two stacked pages: index 0 searches and lists the payment
 * methods, index 1 edits one row held by m_cad. Novo or Alterar makes the row current,
 * MostrarLinha copies it into the widgets, and btnGravarClick copies the widgets back before
 * Gravar applies the save rules and the list is searched again. The last search result, m_lista,
 * is shared: its indexes are the grid's row numbers, and the printed listing walks the same
 * vector. HabilitarCampos and AjustarFinanciamento decide together what can be edited, and the
 * first ends by calling the second. Preview and PDF end in the same drawing routine.
 */
#include "backoffice/pagamento/telas/FrmFPG.h"

#include "common/base/Ambiente.h"
#include "common/ui/RegistroTelas.h"
#include "common/base/Falhas.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QImage>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Push buttons in a QDialog are auto-default, so without this Enter in a text field would
    // click one of them.
    b->setAutoDefault(false);
    return b;
}
// Returns the typed text with a decimal point ("2,5" gives "2.5"), not a parsed number. A blank
// field gives an invalid QVariant, so "not filled in" stays distinct from zero.
QVariant numeroOuNulo(const QLineEdit* e)
{
    const QString t = e->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) return {};
    return t;
}
} // namespace

void TfrmFPG::Registrar()
{
    // The global Dados is tested when the screen is opened, not when it is registered, so
    // registration may come before the data module exists. With no data module the factory returns
    // null instead of a widget.
    TRegistroTelas::Registrar(QStringLiteral("TfrmFPG"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmFPG(*Dados, parent) : nullptr;
    });
}

TfrmFPG::TfrmFPG(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_cad(dados)
{
    setObjectName(QStringLiteral("frmFPG"));
    setWindowTitle(QStringLiteral("Formas de Pagamentos"));
    auto* raiz = new QVBoxLayout(this);
    pcPrincipal = new QStackedWidget(this);
    // The order in which the two pages are added below fixes their indexes: 0 is the list, 1 the
    // edit page. setCurrentIndex and keyPressEvent rely on those numbers.
    raiz->addWidget(pcPrincipal);

    auto* lista = new QWidget(pcPrincipal);
    auto* ll = new QVBoxLayout(lista);
    auto* busca = new QHBoxLayout;
    edtPesquisa = new QLineEdit(lista);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setMaxLength(35);
    chkPorCodigo = new QCheckBox(QStringLiteral("Código"), lista);
    busca->addWidget(edtPesquisa);
    busca->addWidget(chkPorCodigo);
    ll->addLayout(busca);
    DBGrid1 = new QTableWidget(0, 2, lista);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ll->addWidget(DBGrid1);
    auto* bl = new QHBoxLayout;
    btnNovo = botao("btnNovo", QStringLiteral("F2 | Novo"), lista);
    btnAlterar = botao("btnAlterar", QStringLiteral("F3 | Alterar"), lista);
    btnImprimir = botao("btnImprimir", QStringLiteral("F4 | Imprimir"), lista);
    for (auto* b : {btnNovo, btnAlterar, btnImprimir}) bl->addWidget(b);
    ll->addLayout(bl);
    pcPrincipal->addWidget(lista);

    auto* cad = new QWidget(pcPrincipal);
    auto* f = new QFormLayout(cad);
    edtDescricao = new QLineEdit(cad);
    edtDescricao->setMaxLength(30);
    f->addRow(QStringLiteral("Descrição"), edtDescricao);
    cbTipo = new QComboBox(cad);
    // The label is what the user sees and the letter is kept as item data. MostrarLinha finds the
    // entry by that data and btnGravarClick stores it, so labels may change without touching the
    // rows.
    for (const auto& [letra, rotulo] : TCadastroFPG::Letras()) cbTipo->addItem(rotulo, letra);
    f->addRow(QStringLiteral("Tipo de Pagamento"), cbTipo);
    edtAtalho = new QLineEdit(cad);
    edtAtalho->setMaxLength(1);
    f->addRow(QStringLiteral("Atalho"), edtAtalho);
    cbGeracr = new QComboBox(cad);
    // The keys become QString item data because findData compares them with the column's text,
    // which is a QString as well.
    for (const auto& [k, v] : std::vector<std::pair<const char*, QString>>{{"X", "Caixa"},
                                                                           {"R", QStringLiteral("Contas à Receber")},
                                                                           {"C", "Ficha Cliente"},
                                                                           {"T", "Troca"},
                                                                           {"D", QStringLiteral("Depósito")},
                                                                           {"N", "Nenhum"}})
        cbGeracr->addItem(v, QString::fromLatin1(k));
    f->addRow(QStringLiteral("Tipo de Movimento"), cbGeracr);
    cbConta = new QComboBox(cad);
    // The blank first entry with code 0 stands for no account: a null FKCONTADESTINO converts to 0
    // and lands here, and saving turns 0 back into null.
    cbConta->addItem(QString(), 0);
    for (const TContaDestino& c : m_cad.ContasDestino()) cbConta->addItem(c.descricao, c.codigo);
    f->addRow(QStringLiteral("Conta de Destino"), cbConta);
    edtTaxa = new QLineEdit(cad);
    f->addRow(QStringLiteral("Taxa Cartão"), edtTaxa);
    edtDias = new QLineEdit(cad);
    edtDias->setObjectName(QStringLiteral("edtDias"));
    f->addRow(QStringLiteral("Prazo Cartão"), edtDias);
    edtParcelas = new QLineEdit(cad);
    f->addRow(QStringLiteral("Nº Máximo de Parcelas"), edtParcelas);
    edtIntervalo = new QLineEdit(cad);
    f->addRow(QStringLiteral("Intervalo entre Parcelas"), edtIntervalo);
    gbAcoes = new QGroupBox(QStringLiteral("Ações"), cad);
    gbAcoes->setObjectName(QStringLiteral("gbAcoes"));
    auto* acoes = new QVBoxLayout(gbAcoes);
    chkUsaVenda = new QCheckBox(QStringLiteral("Aparece na Venda"), gbAcoes);
    chkUsaVenda->setObjectName(QStringLiteral("chkUsaVenda"));
    chkUsaReceber = new QCheckBox(QStringLiteral("Aparece no Contas à Receber"), gbAcoes);
    chkUsaReceber->setObjectName(QStringLiteral("chkUsaReceber"));
    acoes->addWidget(chkUsaVenda);
    acoes->addWidget(chkUsaReceber);
    f->addRow(gbAcoes);
    gbTef = new QGroupBox(QStringLiteral("TEF"), cad);
    gbTef->setObjectName(QStringLiteral("gbTef"));
    auto* tef = new QFormLayout(gbTef);
    cbProvedor = new QComboBox(gbTef);
    // The position of each entry is its meaning: MostrarLinha sets the index from ProvedorDaLinha
    // and btnGravarClick passes the index to Gravar as the provider number. Reordering these texts
    // would change what is saved.
    cbProvedor->addItems({QStringLiteral("Nenhum"), QStringLiteral("PayGoDigital - TEF"),
                          QStringLiteral("SuperTef - SmartTEF"), QStringLiteral("API Integracao")});
    tef->addRow(QStringLiteral("Provedor"), cbProvedor);
    // Left empty here; AjustarFinanciamento fills it according to the payment letter and the
    // provider.
    cbFinanciamento = new QComboBox(gbTef);
    tef->addRow(QStringLiteral("Tipo Financiamento"), cbFinanciamento);
    f->addRow(gbTef);
    chkVinculacao = new QCheckBox(QStringLiteral("Usa vinculação de pagamentos (cartão sem TEF - decreto CE)"), cad);
    chkVinculacao->setObjectName(QStringLiteral("chkVinculacao"));
    f->addRow(chkVinculacao);
    TSAtivo = new QCheckBox(QStringLiteral("ATIVO"), cad);
    f->addRow(TSAtivo);
    auto* bc = new QHBoxLayout;
    btnGravar = botao("btnGravar", QStringLiteral("F2 | Gravar"), cad);
    btnSair = botao("btnSair", QStringLiteral("ESC | Sair"), cad);
    bc->addWidget(btnGravar);
    bc->addWidget(btnSair);
    f->addRow(bc);
    pcPrincipal->addWidget(cad);

    // Signals are connected only after every widget exists. Adding the first item to cbTipo
    // already changes its current index, and AjustarFinanciamento would then run while gbTef and
    // the other fields were still null.
    connect(edtPesquisa, &QLineEdit::textChanged, this, &TfrmFPG::Pesquisar);
    // The text is cleared because a description typed before is no valid code. clear() emits
    // textChanged only when there was text, so the explicit search covers an already empty box.
    connect(chkPorCodigo, &QCheckBox::toggled, this, [this] {
        edtPesquisa->clear();
        Pesquisar();
    });
    connect(btnNovo, &QPushButton::clicked, this, &TfrmFPG::btnNovoClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmFPG::btnAlterarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmFPG::btnImprimirClick);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmFPG::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmFPG::btnSairClick);
    // The signal's row and column are dropped; the handler reads the current row itself, so a
    // double click passes the same checks as the button.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &TfrmFPG::btnAlterarClick);
    connect(cbTipo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TfrmFPG::AjustarFinanciamento);
    connect(cbProvedor, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TfrmFPG::AjustarFinanciamento);
    // clicked comes only from the user, not from setChecked, so loading a row in MostrarLinha does
    // not post it. AtivoClick posts the row at once, and Editar reopens it so that the rest of the
    // form can still be saved: btnGravarClick writes nothing when the row is not in edit.
    connect(TSAtivo, &QCheckBox::clicked, this, [this](bool on) {
        try {
            m_cad.AtivoClick(on);
            m_cad.Linha().Editar();
        } catch (const std::exception& e) {
            TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
        }
        // Also runs after a failure, so the label and the fields go back to what CamposHabilitados
        // reports.
        HabilitarCampos();
    });

    try {
        m_cad.AplicarPermissoes();
    } catch (...) {
        // Without the rights read, the screen opens with no new nor alter.
        IgnorarFalha(QStringLiteral("Formas de Pagamento"), QStringLiteral("direitos da tela"));
    }
    // A missing right hides the button instead of disabling it. The click handlers test isHidden,
    // because F2 and F3 call them directly and would otherwise get past the right.
    btnNovo->setVisible(m_cad.podeIncluir);
    btnAlterar->setVisible(m_cad.podeAlterar);
    // A failure here leaves m_pessoas empty, without even the "every customer" entry, and the
    // screen still opens.
    try {
        m_pessoas = m_cad.Pessoas();
    } catch (...) {
        IgnorarFalha(QStringLiteral("Formas de Pagamento"), QStringLiteral("lista de pessoas"));
    }
    // The box starts unchecked, so this fires the toggled handler connected above and the listing
    // opens in code order.
    chkPorCodigo->setChecked(true);
    Pesquisar();
}

// Defined here because the header only forward-declares QPrinter, and destroying the unique_ptr to
// it needs the complete type.
TfrmFPG::~TfrmFPG() = default;

void TfrmFPG::Pesquisar()
{
    try {
        m_lista = m_cad.Pesquisar(edtPesquisa->text(), chkPorCodigo->isChecked());
    } catch (const std::exception& e) {
        // An error empties the list instead of leaving the old one, so the grid below never shows
        // rows that do not belong to the current search.
        m_lista.clear();
        TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
    // Shrinking the row count deletes the surplus items, and setItem hands each new item to the
    // table, which deletes the one it replaces.
    DBGrid1->setRowCount(int(m_lista.size()));
    for (int i = 0; i < int(m_lista.size()); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(m_lista[i].codigo)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(m_lista[i].descricao));
    }
    // Selecting the first row lets F3 work right after a search. With no rows the current row is
    // -1, which btnAlterarClick rejects.
    if (!m_lista.empty()) DBGrid1->setCurrentCell(0, 0);
}

// Fills the edit page from the current row. The order matters: type and provider must be set
// before HabilitarCampos, which rebuilds the financing list from them, and the financing entry can
// be chosen only after that.
void TfrmFPG::MostrarLinha()
{
    TConjuntoDados& l = m_cad.Linha();
    edtDescricao->setText(l.Texto("DESCRICAO"));
    // findData gives -1 for a value that is not offered, and max turns it into entry 0, so the
    // combo is never left without a selection. The same holds for the movement and the account.
    cbTipo->setCurrentIndex(std::max(0, cbTipo->findData(l.Texto("TIPO").toUpper())));
    edtAtalho->setText(l.Texto("ATALHO"));
    cbGeracr->setCurrentIndex(std::max(0, cbGeracr->findData(l.Texto("GERACR").toUpper())));
    cbConta->setCurrentIndex(std::max(0, cbConta->findData(l.Campo("FKCONTADESTINO").toInt())));
    edtTaxa->setText(l.Texto("TAXA"));
    edtDias->setText(l.Texto("DIAS"));
    // Written after the type, whose change signal may already have put "1" here using the previous
    // row's provider. The provider and HabilitarCampos come later and may set "1" again for a
    // letter that does not allow instalments.
    edtParcelas->setText(l.Texto("PARCELAS"));
    edtIntervalo->setText(l.Texto("INTERVALO"));
    // Only "S", ignoring case and surrounding spaces, ticks a box; anything else reads as no.
    auto sim = [&l](const char* coluna) { return l.Texto(coluna).trimmed().toUpper() == QLatin1String("S"); };
    chkUsaVenda->setChecked(sim("USAVD"));
    chkUsaReceber->setChecked(sim("USACR"));
    chkVinculacao->setChecked(sim("EXIGE_CAPTURA_CART"));
    cbProvedor->setCurrentIndex(TCadastroFPG::ProvedorDaLinha(l.Campo("USA_TEF"), l.Campo("USA_SUPERTEF")));
    TSAtivo->setChecked(sim("ATIVO"));
    HabilitarCampos();
    // The stored index is capped at the last entry offered: with two entries, a stored 3 selects
    // index 1. With an empty list count() - 1 is -1, which means no selection.
    cbFinanciamento->setCurrentIndex(std::min(cbFinanciamento->count() - 1, l.Campo("TIPO_FINANCIAMENTOTEF").toInt()));
    pcPrincipal->setCurrentIndex(1);
    edtDescricao->setFocus();
}

void TfrmFPG::HabilitarCampos()
{
    const bool ativo = m_cad.CamposHabilitados();
    // The switch names the state the method is in.
    TSAtivo->setText(ativo ? QStringLiteral("ATIVO") : QStringLiteral("INATIVO"));
    // Disabling a group box also disables the controls inside it, so the two "appears in" boxes
    // and the provider need no entry of their own.
    for (QWidget* w : std::initializer_list<QWidget*>{cbTipo, edtAtalho, cbConta, edtTaxa, edtDias, edtParcelas,
                                                      edtIntervalo, cbGeracr, gbAcoes, gbTef})
        w->setEnabled(ativo);
    // Must come last: the loop enables the instalments fields on an active method, and this call
    // may lock them again.
    AjustarFinanciamento();
}

// Rebuilds everything that depends on the letter and the provider. It runs on each change of
// either combo and at the end of HabilitarCampos, so it starts from a clean state and must give
// the same result however often it is called.
void TfrmFPG::AjustarFinanciamento()
{
    const QString letra = cbTipo->currentData().toString();
    const bool cartao = TCadastroFPG::LetraDeCartao(letra);
    gbTef->setVisible(cartao);
    // While the list stays empty, btnGravarClick passes -1 as the financing. Clearing also loses
    // the selection, which MostrarLinha restores afterwards.
    cbFinanciamento->clear();
    const bool ativo = m_cad.CamposHabilitados();
    // Undoes the lock a former letter or provider may have left, before the rules below decide
    // again.
    edtParcelas->setEnabled(ativo);
    edtIntervalo->setEnabled(ativo);
    // Index 0 is "Nenhum" and -1 no selection; neither has financing entries to offer.
    if (!cartao || cbProvedor->currentIndex() < 1) return;
    const int n = TCadastroFPG::FinanciamentosOferecidos(letra);
    const QStringList todos = TCadastroFPG::Financiamentos();
    for (int i = 0; i < n; ++i) cbFinanciamento->addItem(todos.at(i));
    // With a single entry there is nothing to choose, so it is shown but locked.
    cbFinanciamento->setEnabled(n > 1);
    // On an inactive method the stored instalments stay on display and are not replaced by "1".
    if (!m_cad.CamposHabilitados()) return;
    if (!TCadastroFPG::ParcelasEditaveis(letra)) {
        // The provider takes a single instalment for this letter. The interval is locked too, but
        // its text is left as it was.
        edtParcelas->setText(QStringLiteral("1"));
        edtParcelas->setEnabled(false);
        edtIntervalo->setEnabled(false);
    }
}

void TfrmFPG::btnNovoClick()
{
    if (btnNovo->isHidden()) return;
    try {
        m_cad.Novo();
        MostrarLinha();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
    }
}

void TfrmFPG::btnAlterarClick()
{
    const int r = DBGrid1->currentRow();
    // F3 reaches this point even with the button hidden or the grid empty, hence the three tests.
    // The grid row is used directly as the index into m_lista.
    if (btnAlterar->isHidden() || r < 0 || r >= int(m_lista.size())) return;
    if (m_cad.Alterar(m_lista[size_t(r)].codigo)) MostrarLinha();
}

void TfrmFPG::btnGravarClick()
{
    TConjuntoDados& l = m_cad.Linha();
    // With no row in edit there is nothing to write, so the save only returns to the list.
    if (!l.EmEdicao()) {
        pcPrincipal->setCurrentIndex(0);
        return;
    }
    // All widgets are copied before Gravar runs, since it judges the row and not the screen.
    // Provider and financing are no part of this copy and go to it as arguments.
    l.Define("DESCRICAO", edtDescricao->text());
    l.Define("TIPO", cbTipo->currentData());
    l.Define("ATALHO", edtAtalho->text().trimmed().toUpper());
    l.Define("GERACR", cbGeracr->currentData());
    // The blank entry holds code 0, which is stored as null rather than as a reference to an
    // account 0.
    l.Define("FKCONTADESTINO", cbConta->currentData().toInt() > 0 ? cbConta->currentData() : QVariant());
    l.Define("TAXA", numeroOuNulo(edtTaxa));
    l.Define("DIAS", numeroOuNulo(edtDias));
    l.Define("PARCELAS", numeroOuNulo(edtParcelas));
    l.Define("INTERVALO", numeroOuNulo(edtIntervalo));
    auto sn = [](const QCheckBox* c) { return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); };
    l.Define("USAVD", sn(chkUsaVenda));
    l.Define("USACR", sn(chkUsaReceber));
    l.Define("EXIGE_CAPTURA_CART", sn(chkVinculacao));
    try {
        const QString msg =
            m_cad.Gravar(cbProvedor->currentIndex(), cbFinanciamento->count() ? cbFinanciamento->currentIndex() : -1);
        // A refused save leaves the row in edit and the page open, so the user can correct it and
        // save again. The field to focus is picked from the message text: one containing "Conta"
        // goes to the type, any other to the description, so rewording a message can move the
        // focus.
        if (!msg.isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), msg);
            (msg.contains(QStringLiteral("Conta")) ? static_cast<QWidget*>(cbTipo) : edtDescricao)->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
        return;
    }
    pcPrincipal->setCurrentIndex(0);
    // A new search brings a new or renamed method into the grid, under the filter still typed in
    // the search box.
    Pesquisar();
    edtPesquisa->setFocus();
}

void TfrmFPG::btnSairClick()
{
    m_cad.Sair();
    // The list is not searched again, so the grid still shows the last result.
    pcPrincipal->setCurrentIndex(0);
}

std::unique_ptr<QPrintPreviewDialog> TfrmFPG::CriarVisualizacao()
{
    // Created at the first preview and reused, so settings changed on it carry over to the next
    // one. The dialog keeps only a pointer to the printer, which therefore has to outlive it.
    if (!m_impressora) {
        m_impressora = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_impressora->setPageSize(QPageSize(QPageSize::A4));
        m_impressora->setDocName(QStringLiteral("RelFPG"));
    }
    auto d = std::make_unique<QPrintPreviewDialog>(m_impressora.get(), this);
    d->setObjectName(QStringLiteral("frxPreview"));
    d->setWindowTitle(QStringLiteral("LISTAGEM DE FORMA DE PAGAMENTO"));
    // The preview may ask for painting more than once, for example after a change of paper or
    // orientation. Each request draws the whole listing again from the current m_lista.
    connect(d.get(), &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { DesenharListagem(*p); });
    return d;
}

int TfrmFPG::DesenharListagem(QPagedPaintDevice& dispositivo)
{
    // Tested before the painter is created, since opening a painter on the device already starts a
    // page.
    if (m_lista.empty()) return 0;
    QPainter p(&dispositivo);
    return DesenharListagem(p, dispositivo, [&dispositivo] { dispositivo.newPage(); });
}

int TfrmFPG::DesenharListagem(QPainter& p, const QPaintDevice& dispositivo, const std::function<void()>& novaPagina)
{
    if (m_lista.empty()) return 0;
    // Drawn in pixels of a 96-dpi page whatever the device's resolution.
    const double k = dispositivo.logicalDpiX() / 96.0;
    p.scale(k, k);
    // width() and height() are in device pixels; dividing by k brings them to the 96-dpi units
    // used from here on. At 600 dpi k is 6.25, so a width of 4500 becomes 720.
    const int larg = int(dispositivo.width() / k);
    const int alt = int(dispositivo.height() / k);
    // Read once, so the footers of all pages carry the same time.
    const QDateTime agora = TAmbiente::Atual().Agora();
    // Sizes in pixels of that page (9 and 12 points at 96 dpi): a size in points would grow with
    // the device's resolution and again with the page's scale above.
    QFont normal = p.font();
    normal.setPixelSize(12);
    normal.setBold(false);
    QFont titulo = normal;
    titulo.setBold(true);
    titulo.setPixelSize(16);
    QFont negrito = normal;
    negrito.setBold(true);

    // Decoded once for all pages. Bytes that are no readable image leave it null, and the heading
    // is then drawn without a logo.
    QImage logo;
    const QByteArray l = m_cad.Logomarca();
    if (!l.isEmpty()) logo.loadFromData(l);
    auto empresa = [this](const char* c) { return FDados.Empresa(QString::fromLatin1(c)).toString().trimmed(); };
    // Each separator is added only together with its value: "Rua A", number "10", no district,
    // "Recife" and "PE" give "Rua A, 10 - Recife/PE".
    QString endereco = empresa("ENDERECO");
    if (!empresa("NUMERO").isEmpty()) endereco += QStringLiteral(", ") + empresa("NUMERO");
    if (!empresa("BAIRRO").isEmpty()) endereco += QStringLiteral(" - ") + empresa("BAIRRO");
    if (!empresa("CIDADE").isEmpty()) endereco += QStringLiteral(" - ") + empresa("CIDADE");
    if (!empresa("UF").isEmpty()) endereco += QStringLiteral("/") + empresa("UF");
    QStringList contato;
    if (!empresa("FONE").isEmpty()) contato << QStringLiteral("Fone: ") + empresa("FONE");
    if (!empresa("EMAIL").isEmpty()) contato << QStringLiteral("E-mail: ") + empresa("EMAIL");

    // Left edges of the six columns in 96-dpi units. The headings here and the row values below
    // must keep the same order and count, since both index this array.
    const int col[] = {0, 70, 330, 420, 510, 600};
    const QStringList cab{QStringLiteral("CÓDIGO"),  QStringLiteral("DESCRIÇÃO"), QStringLiteral("ENTRADA"),
                          QStringLiteral("PARCELA"), QStringLiteral("INTERVALO"), QStringLiteral("TAXA")};
    int pagina = 0;
    int y = 0;
    // Starts a page: raises the page number, resets y and leaves the normal font set, which the
    // rows rely on.
    auto cabecalho = [&] {
        ++pagina;
        y = 30;
        if (!logo.isNull())
            p.drawImage(QRect(0, y, 60, 60), logo.scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        p.setFont(titulo);
        p.drawText(QRect(0, y, larg, 24), Qt::AlignHCenter, QStringLiteral("LISTAGEM DE FORMA DE PAGAMENTO"));
        y += 26;
        p.setFont(normal);
        for (const QString& linha : {empresa("RAZAO"), endereco, contato.join(QStringLiteral("  "))}) {
            if (linha.isEmpty()) continue;
            p.drawText(QRect(0, y, larg, 16), Qt::AlignHCenter, linha);
            y += 16;
        }
        // The logo spans 30 to 90, so the column titles start no higher than 96 + 14 = 110. With
        // all three company lines y is 56 + 48 = 104, and the titles move down to 118.
        y = std::max(y, 96) + 14;
        p.setFont(negrito);
        for (int i = 0; i < cab.size(); ++i) p.drawText(col[i], y, cab[i]);
        p.setFont(normal);
        y += 18;
    };
    auto rodape = [&] {
        p.drawText(0, alt - 12,
                   QStringLiteral("Relatório emitido em ") + agora.toString(QStringLiteral("dd/MM/yyyy")) +
                       QStringLiteral("- ") + agora.toString(QStringLiteral("HH:mm:ss")));
        p.drawText(QRect(0, alt - 26, larg, 16), Qt::AlignRight, QStringLiteral("Pág.") + QString::number(pagina));
    };
    cabecalho();
    for (const auto& linha : m_lista) {
        // Keeps the rows clear of the footer: on a page 1000 high the last row is drawn at 950 at
        // most, and the page number starts at 974. The footer must be drawn before novaPagina,
        // while the painter is still on the old page and pagina still holds its number.
        if (y > alt - 50) {
            rodape();
            novaPagina();
            cabecalho();
        }
        // Code and description come from the last search, but these figures are read while
        // drawing, once per row.
        const TValoresListagemFPG valores = m_cad.ValoresListagem(linha.codigo);
        const QStringList v{QString::number(linha.codigo),
                            linha.descricao,
                            valores.entrada.toString(2).replace(QLatin1Char('.'), QLatin1Char(',')),
                            QString::number(valores.parcelas) + QStringLiteral(" x"),
                            QString::number(valores.intervalo),
                            valores.taxa.toString(2).replace(QLatin1Char('.'), QLatin1Char(','))};
        for (int i = 0; i < v.size(); ++i) p.drawText(col[i], y, v[i]);
        y += 16;
    }
    // The loop closes a page only when another follows, so the last page gets its footer here.
    rodape();
    return pagina;
}

bool TfrmFPG::GerarListagem(const QString& arquivo)
{
    if (m_lista.empty()) return false;
    QPdfWriter pdf(arquivo);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // At 96 dpi the scale factor in the drawing is 1, so its units are the PDF's own pixels.
    pdf.setResolution(96);
    return DesenharListagem(pdf) > 0;
}

void TfrmFPG::btnImprimirClick()
{
    if (!btnImprimir->isEnabled()) return;
    // Stays disabled while the message or the preview is open, so a second F4 in that time stops
    // at the test above. The preview dialog is a temporary destroyed at the end of the Exibir
    // statement, so Exibir must be done with it before returning.
    btnImprimir->setEnabled(false);
    if (m_lista.empty())
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Informações não encontradas!"));
    else
        ServicoJanelas::Atual().Exibir(*CriarVisualizacao());
    btnImprimir->setEnabled(true);
}

void TfrmFPG::keyPressEvent(QKeyEvent* e)
{
    const bool lista = pcPrincipal->currentIndex() == 0;
    // Ctrl+Delete is swallowed here and does not reach QDialog.
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) return;
    // The same key acts according to the visible page: F2 is "new" on the list and "save" on the
    // edit page. Keys with no action on the current page are still consumed.
    switch (e->key()) {
    case Qt::Key_F2:
        if (lista)
            btnNovoClick();
        else
            btnGravarClick();
        return;
    case Qt::Key_F3:
        if (lista) btnAlterarClick();
        return;
    case Qt::Key_F4:
        if (lista) btnImprimirClick();
        return;
    case Qt::Key_F5:
        if (!lista) btnGravarClick();
        return;
    case Qt::Key_F6:
        if (lista) edtPesquisa->setFocus();
        return;
    // Escape is not passed on to QDialog, which would close the window: it leaves the edit page,
    // and on the list it does nothing.
    case Qt::Key_Escape:
        if (!lista) btnSairClick();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
