/*
 * Builds the manifest editing dialog and keeps it in step with m_edicao, which holds the data
 * being edited. Construction opens or starts a manifest, fills the combo lists, connects the
 * signals and then shows the model, in that order. A user edit goes from a widget signal through
 * definir into the model, and aplicarEstado then refreshes what is enabled; mostrar carries data
 * the other way. m_carregando separates the two directions, so that filling the screen is not
 * taken for typing. Button handlers act on the model or open another dialog, then redraw from the
 * model instead of patching single widgets.
 */
#include "backoffice/transporte/mdfe/telas/FrmCadMDFe.h"

#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/transporte/cadastros/telas/FrmVeiculos.h"
#include "backoffice/transporte/dados/DmMDFe.h"
#include "backoffice/transporte/mdfe/lista/ListaMDFe.h"
#include "backoffice/transporte/mdfe/telas/FrmCadMDFeComplementos.h"
#include "backoffice/transporte/mdfe/telas/FrmImportarMDFe.h"
#include "backoffice/transporte/telas/FrmTransportadora.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace transporte {

namespace {

// Literals with accents must come through here: they are UTF-8, and fromLatin1 would turn each
// accented letter into two wrong characters. The fromLatin1 calls in this code are for plain ASCII
// names.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The parent owns the widget, so the raw pointers kept as members are never deleted by hand. The
// object name lets a widget be found with findChild.
template <class W>
W* criar(QWidget* pai, const char* nome)
{
    auto* w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

QPushButton* botao(QWidget* pai, const char* nome, const char* texto)
{
    auto* b = criar<QPushButton>(pai, nome);
    b->setText(u(texto));
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in a field
    // would then click one of them, possibly saving or transmitting.
    b->setAutoDefault(false);
    return b;
}

// Grids are read-only, single-row lists: changes go through the model and the grid is filled
// again, so a cell never holds data the model lacks.
QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* g = criar<QTableWidget>(pai, nome);
    g->setColumnCount(int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

// Selects the row whose data equals `v`, trying the value as it is, then as trimmed text, then as
// an integer. A padded "SP " finds the row "SP", and the text "5" can find a row stored as the
// number 5. With no match the index becomes -1 and the combo shows no selection; the model is not
// touched.
void escolher(QComboBox* c, const QVariant& v)
{
    int i = c->findData(v);
    if (i < 0 && v.isValid() && !v.isNull()) i = c->findData(v.toString().trimmed());
    if (i < 0 && v.canConvert<int>()) i = c->findData(v.toInt());
    c->setCurrentIndex(i);
}

// Only the decimal mark is changed: with three places, "12.500" becomes "12,500".
QString numero(const QVariant& v, int casas)
{
    return Currency::fromVariant(v).toString(casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Runs on half-typed text, so it must give a value for any content: an empty field is read as "0",
// and text that cannot be parsed becomes a default Currency instead of an error.
QVariant lido(const QLineEdit* e)
{
    return LerMoedaDigitada(e->text().trimmed().isEmpty() ? QStringLiteral("0") : e->text())
        .value_or(Currency())
        .toVariant();
}

// A null column gives an empty string, and padding is dropped, so that comparisons such as == "S"
// hold for padded values too.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Screen factories take a menu item as argument; this blank one, carrying only the modal mode,
// serves for a screen opened from a button instead of from a menu.
const TItemMenu kItemCadastro{u"", u"", nullptr, nullptr, nullptr, TModoItem::Modal, nullptr};

} // namespace

void RegistrarTelasMDFe()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadMDFe"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        // Tested when the screen is opened, not when it is registered, so registration may run
        // before either global exists. A caller has to cope with a null widget.
        if (!Dados || !dmMDFe) return nullptr;
        return new TfrmCadMDFe(*Dados, *dmMDFe, 0, parent);
    });
}

// The order of the steps matters. The widgets must exist before they are filled or connected, the
// manifest must be loaded before the driver list is read from it, and the lists must be filled
// before mostrar, because a combo can only select a row it already has.
TfrmCadMDFe::TfrmCadMDFe(TDados& dados, TdmMDFe& modulo, int codigo, QWidget* parent)
    : QDialog(parent), FDados(dados), FModulo(modulo), m_edicao(dados, modulo)
{
    setObjectName(QStringLiteral("frmCadMDFe"));
    setWindowTitle(QStringLiteral("Emissao de MDFe"));
    resize(1000, 640);
    // FormCreate: the engine takes the company's settings.
    FModulo.ConfiguraMDFe();
    montar();
    // Abrir is tried only for a positive code; when it returns false the dialog goes on with a new
    // manifest, so the model has a manifest in either case.
    if (codigo <= 0 || !m_edicao.Abrir(codigo)) m_edicao.Novo();
    recarregarListas();
    ligar();
    mostrar();
}

TfrmCadMDFe::~TfrmCadMDFe() = default;

// Blocks until the dialog closes; the dialog lives on the stack and is gone on return. Without the
// two global modules the call does nothing.
void TfrmCadMDFe::Editar(int codigo, QWidget* parent)
{
    if (!Dados || !dmMDFe) return;
    TfrmCadMDFe f(*Dados, *dmMDFe, codigo, parent);
    f.exec();
}

// Creates and places the widgets and connects the buttons, keys and small sub-lists. The fields
// that map to a manifest column are connected later, in ligar. Runs once, from the constructor,
// since a second call would build a second set of widgets.
void TfrmCadMDFe::montar()
{
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QGridLayout;
    edtNumero = criar<QLineEdit>(this, "edtNumero");
    cbTransportadora = criar<QComboBox>(this, "cbTransportadora");
    cbPlaca = criar<QComboBox>(this, "cbPlaca");
    cbOrigem = criar<QComboBox>(this, "cbOrigem");
    cbDestino = criar<QComboBox>(this, "cbDestino");
    cbUFInicio = criar<QComboBox>(this, "cbUFInicio");
    cbUFFim = criar<QComboBox>(this, "cbUFFim");
    for (QComboBox* c : {cbUFInicio, cbUFFim}) {
        // The blank row lets a manifest with no state yet be shown, and lets the user clear a
        // choice.
        c->addItem(QString(), QString());
        for (const QString& uf : TEdicaoMDFe::Estados()) c->addItem(uf, uf);
    }
    cbTipo = criar<QComboBox>(this, "cbTipo");
    for (const char* t : {"NENHUM", "TAC", "CTC", "ETC"})
        cbTipo->addItem(QString::fromLatin1(t), QString::fromLatin1(t));
    chkCargaPropria = criar<QCheckBox>(this, "chkCargaPropria");
    chkCargaPropria->setText(u("Carga Própria"));
    cbDocOrigem = criar<QComboBox>(this, "cbDocOrigem");
    cbDocOrigem->addItem(QStringLiteral("NFE"), QStringLiteral("NFE"));
    cbDocOrigem->addItem(QStringLiteral("CTE"), QStringLiteral("CTE"));
    lblEmitente = criar<QLabel>(this, "lblEmitente");
    cbMotorista = criar<QComboBox>(this, "cbMotorista");
    edtContratante = criar<QLineEdit>(this, "edtContratante");
    edtContratante->setMaxLength(18);
    lblSituacao = criar<QLabel>(this, "lblSituacao");
    int l = 0;
    // Each label and field pair takes two grid columns: pair 0 uses columns 0 and 1, pair 1 uses 2
    // and 3. `l` is captured by reference, so ++l moves the following pairs down a row. The check
    // box placed directly in column 3 sits under the second pair's fields.
    auto par = [&](const char* rotulo, QWidget* w, int col) {
        cab->addWidget(new QLabel(u(rotulo), this), l, col * 2);
        cab->addWidget(w, l, col * 2 + 1);
    };
    par("Nº MDFe", edtNumero, 0);
    par("Situação", lblSituacao, 1);
    ++l;
    par("Transportadora", cbTransportadora, 0);
    par("Motorista", cbMotorista, 1);
    ++l;
    par("Placa Principal", cbPlaca, 0);
    par("Emitente", lblEmitente, 1);
    ++l;
    par("Origem do Carregamento", cbOrigem, 0);
    par("UF Início", cbUFInicio, 1);
    ++l;
    par("Destino Final do Carregamento", cbDestino, 0);
    par("UF Fim", cbUFFim, 1);
    ++l;
    par("Tipo", cbTipo, 0);
    par("Doc.Origem", cbDocOrigem, 1);
    ++l;
    par("CNPJ / CPF do Contratante", edtContratante, 0);
    cab->addWidget(chkCargaPropria, l, 3);
    cab->setColumnStretch(1, 3);
    cab->setColumnStretch(3, 2);
    raiz->addLayout(cab);

    // The order in which pages are added is part of the logic: aplicarEstado enables pages by
    // position. Counting from 0 they are Itens, Fisco, Contribuinte, Seguradora, Averbação,
    // Adicionais, Percurso, Totais and Produto Predominante. A page inserted in the middle shifts
    // the numbers used there.
    pgPaginas = criar<QTabWidget>(this, "pgPaginas");
    // Itens
    grdItens = grade(
        this, "grdItens",
        {u("Número"), QStringLiteral("Chave"), u("Destinatário"), QStringLiteral("Valor"), QStringLiteral("Peso")});
    grdItens->setColumnWidth(1, 360);
    grdItens->setColumnWidth(2, 220);
    pgPaginas->addTab(grdItens, QStringLiteral("Itens"));
    memFisco = criar<QPlainTextEdit>(this, "memFisco");
    pgPaginas->addTab(memFisco, u("Informações do Fisco"));
    memContribuinte = criar<QPlainTextEdit>(this, "memContribuinte");
    pgPaginas->addTab(memContribuinte, u("Informações do Contribuinte"));
    // Seguradora
    {
        auto* p = new QWidget(this);
        p->setObjectName(QStringLiteral("tsSeguradora"));
        auto* v = new QVBoxLayout(p);
        grdSeguradora =
            grade(p, "grdSeguradora", {u("Responsável"), QStringLiteral("Nome"), QStringLiteral("CNPJ"), u("Apólice")});
        v->addWidget(grdSeguradora);
        auto* h = new QHBoxLayout;
        cbSegResponsavel = criar<QComboBox>(p, "cbSegResponsavel");
        cbSegResponsavel->addItem(QStringLiteral("Emitente"), QStringLiteral("Emitente"));
        cbSegResponsavel->addItem(QStringLiteral("Tomador"), QStringLiteral("Tomador"));
        edtSegNome = criar<QLineEdit>(p, "edtSegNome");
        edtSegNome->setPlaceholderText(QStringLiteral("Nome"));
        edtSegCnpj = criar<QLineEdit>(p, "edtSegCnpj");
        edtSegCnpj->setPlaceholderText(QStringLiteral("CNPJ"));
        edtSegApolice = criar<QLineEdit>(p, "edtSegApolice");
        edtSegApolice->setPlaceholderText(u("Apólice"));
        btnSegAdicionar = botao(p, "btnSegAdicionar", "+ Adicionar");
        btnSegExcluir = botao(p, "btnSegExcluir", "- Excluir");
        for (QWidget* w : std::initializer_list<QWidget*>{cbSegResponsavel, edtSegNome, edtSegCnpj, edtSegApolice,
                                                          btnSegAdicionar, btnSegExcluir})
            h->addWidget(w);
        v->addLayout(h);
        pgPaginas->addTab(p, QStringLiteral("Seguradora"));
    }
    // Averbação
    {
        auto* p = new QWidget(this);
        auto* v = new QVBoxLayout(p);
        lblSeguradoraAtual = criar<QLabel>(p, "lblSeguradoraAtual");
        v->addWidget(lblSeguradoraAtual);
        grdAverbacao = grade(p, "grdAverbacao", {u("Averbação")});
        v->addWidget(grdAverbacao);
        auto* h = new QHBoxLayout;
        edtAverbacao = criar<QLineEdit>(p, "edtAverbacao");
        btnAverbAdicionar = botao(p, "btnAverbAdicionar", "+ Adicionar");
        btnAverbExcluir = botao(p, "btnAverbExcluir", "- Excluir");
        h->addWidget(edtAverbacao);
        h->addWidget(btnAverbAdicionar);
        h->addWidget(btnAverbExcluir);
        v->addLayout(h);
        pgPaginas->addTab(p, u("Averbação"));
    }
    // Adicionais
    {
        auto* p = new QWidget(this);
        auto* f = new QFormLayout(p);
        edtCodAgPg = criar<QLineEdit>(p, "edtCodAgPg");
        edtCodAgPg->setMaxLength(60);
        dtIniViagem = criar<QDateTimeEdit>(p, "dtIniViagem");
        dtIniViagem->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
        cbCategComb = criar<QComboBox>(p, "cbCategComb");
        const QStringList cats = TEdicaoMDFe::CategoriasCombustivel();
        // The position in the list is the value stored in CATEG_COMB_VEIC, and mostrar selects by
        // position, so reordering the categories would change the meaning of saved manifests.
        for (int i = 0; i < cats.size(); ++i) cbCategComb->addItem(cats[i], i);
        chkCanalVerde = criar<QCheckBox>(p, "chkCanalVerde");
        chkCarregaPosterior = criar<QCheckBox>(p, "chkCarregaPosterior");
        chkAltoDesemp = criar<QCheckBox>(p, "chkAltoDesemp");
        cbRespVP = criar<QComboBox>(p, "cbRespVP");
        cbRespVP->addItem(QStringLiteral("Emitente"), 0);
        cbRespVP->addItem(u("Responsável pelo pagamento"), 1);
        f->addRow(u("Cód. Ag. Pagamento"), edtCodAgPg);
        f->addRow(u("Início da Viagem"), dtIniViagem);
        f->addRow(u("Categoria Combustível"), cbCategComb);
        f->addRow(QStringLiteral("Canal Verde"), chkCanalVerde);
        f->addRow(u("Permite Inclusão de DFe após emissão (Carrega Posterior)"), chkCarregaPosterior);
        f->addRow(QStringLiteral("Alto Desempenho (ANTT)"), chkAltoDesemp);
        f->addRow(u("Responsável pelo Vale-Pedágio"), cbRespVP);
        pgPaginas->addTab(p, QStringLiteral("Adicionais"));
    }
    // Percurso
    {
        auto* p = new QWidget(this);
        auto* v = new QVBoxLayout(p);
        grdPercurso = grade(p, "grdPercurso", {QStringLiteral("UF")});
        v->addWidget(grdPercurso);
        auto* h = new QHBoxLayout;
        cbPercursoUF = criar<QComboBox>(p, "cbPercursoUF");
        // No blank row here, unlike the start and end states: this combo only supplies the state
        // to add and mirrors no column.
        for (const QString& uf : TEdicaoMDFe::Estados()) cbPercursoUF->addItem(uf, uf);
        btnPercAdicionar = botao(p, "btnPercAdicionar", "+ Adicionar");
        btnPercExcluir = botao(p, "btnPercExcluir", "- Excluir");
        h->addWidget(cbPercursoUF);
        h->addWidget(btnPercAdicionar);
        h->addWidget(btnPercExcluir);
        v->addLayout(h);
        pgPaginas->addTab(p, QStringLiteral("Percurso"));
    }
    // Totais
    {
        auto* p = new QWidget(this);
        p->setObjectName(QStringLiteral("tsTotais"));
        auto* f = new QFormLayout(p);
        edtQtdCarga = criar<QLineEdit>(p, "edtQtdCarga");
        cbUnidade = criar<QComboBox>(p, "cbUnidade");
        // The pair holds the stored value first and the caption second, the reverse of addItem's
        // arguments.
        for (const auto& [v, t] : TEdicaoMDFe::Unidades()) cbUnidade->addItem(t, v);
        edtValorCarga = criar<QLineEdit>(p, "edtValorCarga");
        edtQtdDoc = criar<QLineEdit>(p, "edtQtdDoc");
        f->addRow(QStringLiteral("Quantidade Carga"), edtQtdCarga);
        f->addRow(QStringLiteral("Unidade Carga"), cbUnidade);
        f->addRow(QStringLiteral("Valor da Carga"), edtValorCarga);
        f->addRow(QStringLiteral("Qtd. Documento"), edtQtdDoc);
        pgPaginas->addTab(p, QStringLiteral("Totais"));
    }
    // Produto Predominante
    {
        auto* p = new QWidget(this);
        auto* f = new QFormLayout(p);
        cbTipoCarga = criar<QComboBox>(p, "cbTipoCarga");
        const QStringList tipos = TEdicaoMDFe::TiposCarga();
        // As with the fuel categories, the position is what TIPO_CARGA stores, so new types belong
        // at the end of the list.
        for (int i = 0; i < tipos.size(); ++i) cbTipoCarga->addItem(tipos[i], i);
        edtProduto = criar<QLineEdit>(p, "edtProduto");
        edtProduto->setMaxLength(100);
        edtCodBarra = criar<QLineEdit>(p, "edtCodBarra");
        edtCodBarra->setMaxLength(14);
        edtNCM = criar<QLineEdit>(p, "edtNCM");
        edtNCM->setMaxLength(8);
        f->addRow(QStringLiteral("Tipo de Carga"), cbTipoCarga);
        f->addRow(QStringLiteral("Produto"), edtProduto);
        f->addRow(u("Código de Barra"), edtCodBarra);
        f->addRow(QStringLiteral("NCM"), edtNCM);
        pgPaginas->addTab(p, QStringLiteral("Produto Predominante"));
    }
    raiz->addWidget(pgPaginas, 1);

    auto* barra = new QHBoxLayout;
    btnGravar = botao(this, "btnGravar", "F2 | Gravar");
    btnTransmitir = botao(this, "btnTransmitir", "F3 | Transmitir");
    btnImprimir = botao(this, "btnImprimir", "F4 | Imprimir");
    btnImportar = botao(this, "btnImportar", "F5 | Importar");
    btnDestinatario = botao(this, "btnDestinatario", "F6 | Destinat.");
    btnTransp = botao(this, "btnTransp", "F7 | Transp.");
    btnVeiculos = botao(this, "btnVeiculos", "F8 | Veículos");
    btnComplementos = botao(this, "btnComplementos", "F9 | Complement.");
    btnSair = botao(this, "btnSair", "F12 | Sair");
    for (QPushButton* b : {btnGravar, btnTransmitir, btnImprimir, btnImportar, btnDestinatario, btnTransp, btnVeiculos,
                           btnComplementos, btnSair})
        barra->addWidget(b);
    raiz->addLayout(barra);

    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { btnTransmitirClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnDestinatario, &QPushButton::clicked, this, [this] { btnDestinatarioClick(); });
    connect(btnTransp, &QPushButton::clicked, this, [this] { btnTranspClick(); });
    connect(btnVeiculos, &QPushButton::clicked, this, [this] { btnVeiculosClick(); });
    connect(btnComplementos, &QPushButton::clicked, this, [this] { btnComplementosClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });

    // Each key acts through its button, and only while the button is enabled.
    m_teclas = new TTeclasTela(this);
    // F12 is left out because it does not go through its button.
    const std::pair<int, QPushButton*> teclas[] = {{Qt::Key_F2, btnGravar},      {Qt::Key_F3, btnTransmitir},
                                                   {Qt::Key_F4, btnImprimir},
                                                   {Qt::Key_F5, btnImportar},    {Qt::Key_F6, btnDestinatario},
                                                   {Qt::Key_F7, btnTransp},      {Qt::Key_F8, btnVeiculos},
                                                   {Qt::Key_F9, btnComplementos}};
    for (const auto& [tecla, b] : teclas) {
        // C++17 does not let a lambda capture a structured binding, so the pointer is copied into
        // a plain variable first.
        QPushButton* alvo = b;
        m_teclas->Ao(tecla, [alvo] {
            if (alvo->isEnabled()) alvo->click();
        });
    }
    // F12 closes at once; the button asks first.
    m_teclas->Ao(Qt::Key_F12, [this] { reject(); });
    // Enter moves to the next field in the header; in the grids and the memos it keeps its meaning.
    m_teclas->enterAvanca = false;
    // eventFilter does not look at which object sent the key, so this list alone decides where
    // Enter moves on. A new header field has to be added here, and also to the list in
    // aplicarEstado.
    for (QWidget* w :
         std::initializer_list<QWidget*>{edtNumero, cbTransportadora, cbPlaca, cbOrigem, cbDestino, cbUFInicio, cbUFFim,
                                         cbTipo, chkCargaPropria, cbDocOrigem, cbMotorista, edtContratante})
        w->installEventFilter(this);

    connect(btnSegAdicionar, &QPushButton::clicked, this, [this] {
        TSeguradoraMDFe s;
        s.responsavel = cbSegResponsavel->currentData().toString();
        s.nome = edtSegNome->text().trimmed();
        s.cnpj = edtSegCnpj->text().trimmed();
        s.apolice = edtSegApolice->text().trimmed();
        // An insurer without a name is ignored. Postar comes before the child record is stored,
        // and if it returns false nothing is added and the typed text stays in the fields.
        if (s.nome.isEmpty() || !m_edicao.Postar()) return;
        m_edicao.GravarSeguradora(s);
        edtSegNome->clear();
        edtSegCnpj->clear();
        edtSegApolice->clear();
        mostrarSeguradoras();
    });
    connect(btnSegExcluir, &QPushButton::clicked, this, [this] {
        // seguradoraAtual returns 0 when no row is selected, so a click on an empty grid does
        // nothing.
        if (seguradoraAtual() <= 0) return;
        m_edicao.ExcluirSeguradora(seguradoraAtual());
        mostrarSeguradoras();
    });
    // The certificates belong to one insurer, so choosing another row on this page changes what
    // the Averbação page lists.
    connect(grdSeguradora, &QTableWidget::itemSelectionChanged, this, [this] { mostrarAverbacoes(); });
    connect(btnAverbAdicionar, &QPushButton::clicked, this, [this] {
        m_edicao.AdicionarAverbacao(seguradoraAtual(), edtAverbacao->text());
        edtAverbacao->clear();
        mostrarAverbacoes();
    });
    connect(btnAverbExcluir, &QPushButton::clicked, this, [this] {
        const int r = grdAverbacao->currentRow();
        if (r < 0) return;
        // The code was put in the cell's UserRole by mostrarAverbacoes; the visible text is not
        // used to find the record.
        m_edicao.ExcluirAverbacao(grdAverbacao->item(r, 0)->data(Qt::UserRole).toInt());
        mostrarAverbacoes();
    });
    connect(btnPercAdicionar, &QPushButton::clicked, this, [this] {
        // As with insurers, the manifest is posted before a row is added under it, and a refusal
        // adds nothing.
        if (!m_edicao.Postar()) return;
        m_edicao.AdicionarPercurso(cbPercursoUF->currentText());
        mostrarPercurso();
    });
    connect(btnPercExcluir, &QPushButton::clicked, this, [this] {
        const int r = grdPercurso->currentRow();
        if (r < 0) return;
        m_edicao.ExcluirPercurso(grdPercurso->item(r, 0)->data(Qt::UserRole).toInt());
        mostrarPercurso();
    });
}

// The way from a column's widget into the model. While the screen is being filled the call is
// dropped; otherwise setting a memo's text would write the value straight back as if it had been
// typed. The enabled state is worked out again after each edit because it is derived from the
// model.
void TfrmCadMDFe::definir(const char* coluna, const QVariant& valor)
{
    if (m_carregando) return;
    m_edicao.Definir(QString::fromLatin1(coluna), valor);
    aplicarEstado();
}

// Connects widgets to columns of the model. textEdited, activated and clicked are not emitted when
// code sets a value, but dateTimeChanged and the memos' textChanged are, and those depend on
// m_carregando to be ignored during a fill. Must run once, since a second call would double the
// connections.
void TfrmCadMDFe::ligar()
{
    auto linha = [this](QLineEdit* e, const char* col) {
        // Only the pointer `col` is captured, and it is used long after ligar returns, so the
        // column name has to be a string literal.
        connect(e, &QLineEdit::textEdited, this, [this, col](const QString& t) { definir(col, t.trimmed()); });
    };
    linha(edtNumero, "NUMERO_MDFE");
    linha(edtContratante, "CNPJ_RESPONSAVEL");
    linha(edtCodAgPg, "COD_AG_PG");
    linha(edtProduto, "PRODUTO_PREDOMINANTE");
    linha(edtCodBarra, "COD_BARRA");
    linha(edtNCM, "NCM");
    auto valor = [this](QLineEdit* e, const char* col) {
        // Stores the value on each keystroke but leaves the text alone, so the cursor does not
        // jump; the formatted number appears at the next mostrar.
        connect(e, &QLineEdit::textEdited, this, [this, e, col] { definir(col, lido(e)); });
    };
    valor(edtQtdCarga, "QTD_CARGA");
    valor(edtValorCarga, "VALOR_CARGA");
    // toInt gives 0 for text that is not a whole number: "12" stores 12, while "" and "12a" store
    // 0.
    connect(edtQtdDoc, &QLineEdit::textEdited, this,
            [this](const QString& t) { definir("QTD_CTE", t.trimmed().toInt()); });
    auto lista = [this](QComboBox* c, const char* col) {
        // Stores the data of the row, not its caption: for a city that is its code.
        connect(c, &QComboBox::activated, this, [this, c, col] { definir(col, c->currentData()); });
    };
    lista(cbPlaca, "PLACA");
    lista(cbOrigem, "ID_ORIGEM");
    lista(cbDestino, "ID_DESTINO");
    lista(cbUFInicio, "UF_INICIO");
    lista(cbUFFim, "UF_FIM");
    lista(cbTipo, "TIPO");
    lista(cbDocOrigem, "TIPO_MDFE");
    lista(cbMotorista, "FK_MOTORISTA");
    lista(cbCategComb, "CATEG_COMB_VEIC");
    lista(cbRespVP, "RESP_VP");
    lista(cbUnidade, "UNIDADE_CARGA");
    lista(cbTipoCarga, "TIPO_CARGA");
    // The carrier has to be in the model before the drivers are read again, since the list comes
    // from m_edicao and would otherwise be fetched with the previous carrier still set.
    connect(cbTransportadora, &QComboBox::activated, this, [this] {
        definir("FK_TRANSPORTADOR", cbTransportadora->currentData());
        recarregarMotoristas();
    });
    auto marca = [this](QCheckBox* c, const char* col) {
        // Flags are kept as the letters S and N, and mostrar checks a box only on an exact "S", so
        // a null or any other value shows as unchecked.
        connect(c, &QCheckBox::clicked, this,
                [this, col](bool v) { definir(col, v ? QStringLiteral("S") : QStringLiteral("N")); });
    };
    marca(chkCargaPropria, "CARGA_PROPRIA");
    marca(chkCanalVerde, "IND_CANAL_VERDE");
    marca(chkCarregaPosterior, "IND_CARREGA_POSTERIOR");
    marca(chkAltoDesemp, "IND_ALTO_DESEMP");
    connect(dtIniViagem, &QDateTimeEdit::dateTimeChanged, this,
            [this](const QDateTime& d) { definir("DH_INI_VIAGEM", d); });
    connect(memFisco, &QPlainTextEdit::textChanged, this, [this] { definir("INFADFISCO", memFisco->toPlainText()); });
    connect(memContribuinte, &QPlainTextEdit::textChanged, this,
            [this] { definir("INFCPL", memContribuinte->toPlainText()); });
}

// Refills the combos from the database side of the model. Clearing a combo loses its selection,
// and only the driver is selected again here, so callers follow this with mostrar.
void TfrmCadMDFe::recarregarListas()
{
    // The flag is put back to its earlier value instead of to false, so a call made during a
    // larger fill does not end that fill's protection.
    const bool antes = m_carregando;
    m_carregando = true;
    cbTransportadora->clear();
    // The blank row carries 0, which is what toInt gives for a null column, so a manifest without
    // a carrier selects this row. The city and driver lists work the same way.
    cbTransportadora->addItem(QString(), 0);
    // Code 7 with the name Norte is listed as "7 - Norte", and 7 is what gets stored.
    for (const auto& [c, n] : m_edicao.Transportadoras())
        cbTransportadora->addItem(QStringLiteral("%1 - %2").arg(c).arg(n), c);
    cbPlaca->clear();
    cbPlaca->addItem(QString(), QString());
    for (const QString& p : m_edicao.Placas()) cbPlaca->addItem(p, p);
    // Read once and used for both combos, which saves a second fetch of the same list.
    const auto cidades = m_edicao.Cidades();
    for (QComboBox* c : {cbOrigem, cbDestino}) {
        c->clear();
        c->addItem(QString(), 0);
        for (const auto& [cod, n] : cidades) c->addItem(n, cod);
    }
    m_carregando = antes;
    recarregarMotoristas();
}

// Separate from the other lists because it also runs when the carrier changes. It selects the
// stored driver again by itself; a driver who is not in the new list leaves the combo without a
// selection, while the model keeps its code.
void TfrmCadMDFe::recarregarMotoristas()
{
    const bool antes = m_carregando;
    m_carregando = true;
    cbMotorista->clear();
    cbMotorista->addItem(QString(), 0);
    for (const auto& [c, n] : m_edicao.Motoristas()) cbMotorista->addItem(n, c);
    escolher(cbMotorista, m_edicao.Campo(QStringLiteral("FK_MOTORISTA")));
    m_carregando = antes;
}

// Redraws from the model, so text on screen that never reached it is lost. The flag is set to
// false at the end, not restored, so this must not be called from inside another fill.
void TfrmCadMDFe::mostrar()
{
    m_carregando = true;
    auto campo = [this](const char* c) { return m_edicao.Campo(QString::fromLatin1(c)); };
    edtNumero->setText(texto(campo("NUMERO_MDFE")));
    escolher(cbTransportadora, campo("FK_TRANSPORTADOR").toInt());
    escolher(cbPlaca, texto(campo("PLACA")));
    escolher(cbOrigem, campo("ID_ORIGEM").toInt());
    escolher(cbDestino, campo("ID_DESTINO").toInt());
    escolher(cbUFInicio, texto(campo("UF_INICIO")));
    escolher(cbUFFim, texto(campo("UF_FIM")));
    escolher(cbTipo, texto(campo("TIPO")));
    chkCargaPropria->setChecked(texto(campo("CARGA_PROPRIA")) == QLatin1String("S"));
    escolher(cbDocOrigem, texto(campo("TIPO_MDFE")));
    lblEmitente->setText(m_edicao.FantasiaEmitente());
    edtContratante->setText(texto(campo("CNPJ_RESPONSAVEL")));
    lblSituacao->setText(TEdicaoMDFe::CaptionSituacao(m_edicao.Situacao()));
    memFisco->setPlainText(texto(campo("INFADFISCO")));
    memContribuinte->setPlainText(texto(campo("INFCPL")));
    edtCodAgPg->setText(texto(campo("COD_AG_PG")));
    dtIniViagem->setDateTime(campo("DH_INI_VIAGEM").toDateTime());
    // Keeps the index within the list: with four entries, 9 shows the last one and -1 the first.
    // Only the display is bounded; the stored number stays as it is until the user picks an entry.
    cbCategComb->setCurrentIndex(qBound(0, campo("CATEG_COMB_VEIC").toInt(), cbCategComb->count() - 1));
    chkCanalVerde->setChecked(texto(campo("IND_CANAL_VERDE")) == QLatin1String("S"));
    chkCarregaPosterior->setChecked(texto(campo("IND_CARREGA_POSTERIOR")) == QLatin1String("S"));
    chkAltoDesemp->setChecked(texto(campo("IND_ALTO_DESEMP")) == QLatin1String("S"));
    escolher(cbRespVP, campo("RESP_VP").toInt());
    // Quantities are shown with three decimals, and lido reads the same comma form back when the
    // user edits.
    edtQtdCarga->setText(numero(campo("QTD_CARGA"), 3));
    // A unit the manifest does not take stays shown until it is changed.
    const QString unidade = texto(campo("UNIDADE_CARGA"));
    const int iu = cbUnidade->findData(unidade);
    // A combo that is not editable can show only its own rows, so it is made editable to display
    // the foreign unit as text. Index -1 keeps a listed unit from appearing as the chosen one.
    if (iu < 0) {
        cbUnidade->setEditable(true);
        cbUnidade->setCurrentIndex(-1);
        cbUnidade->setEditText(unidade.isEmpty() ? QString() : unidade + u(" (não aceita no MDFe)"));
    } else {
        cbUnidade->setCurrentIndex(iu);
    }
    edtValorCarga->setText(MoedaBr(Currency::fromVariant(campo("VALOR_CARGA"))));
    edtQtdDoc->setText(texto(campo("QTD_CTE")));
    cbTipoCarga->setCurrentIndex(qBound(0, campo("TIPO_CARGA").toInt(), cbTipoCarga->count() - 1));
    edtProduto->setText(texto(campo("PRODUTO_PREDOMINANTE")));
    edtCodBarra->setText(texto(campo("COD_BARRA")));
    edtNCM->setText(texto(campo("NCM")));
    // Can be lowered here because what follows fills grids, which do not write through definir,
    // and recarregarMotoristas raises the flag for itself.
    m_carregando = false;
    // The driver is selected in here, which is why FK_MOTORISTA is missing from the assignments
    // above.
    recarregarMotoristas();
    mostrarItens();
    mostrarSeguradoras();
    mostrarPercurso();
    // Comes last and also gives back the buttons that a handler disabled while it worked, if the
    // current state allows them.
    aplicarEstado();
}

// Rows are rewritten in place: the table takes ownership of each new item and deletes the one it
// replaces.
void TfrmCadMDFe::mostrarItens()
{
    const auto docs = m_edicao.Documentos();
    grdItens->setRowCount(int(docs.size()));
    for (int i = 0; i < int(docs.size()); ++i) {
        const TDocumentoMDFe& d = docs[size_t(i)];
        const QStringList c{QString::number(d.numero), d.chave, d.nomeDestinatario, MoedaBr(d.valor),
                            d.peso.toString(3).replace(QLatin1Char('.'), QLatin1Char(','))};
        for (int j = 0; j < c.size(); ++j) {
            auto* it = new QTableWidgetItem(c[j]);
            // Each cell carries the document's code, but excluirItem reads it from column 0, so
            // that column must always have an item.
            it->setData(Qt::UserRole, d.codigo);
            grdItens->setItem(i, j, it);
        }
    }
}

void TfrmCadMDFe::mostrarSeguradoras()
{
    const auto s = m_edicao.Seguradoras();
    grdSeguradora->setRowCount(int(s.size()));
    for (int i = 0; i < int(s.size()); ++i) {
        const QStringList c{s[size_t(i)].responsavel, s[size_t(i)].nome, s[size_t(i)].cnpj, s[size_t(i)].apolice};
        for (int j = 0; j < c.size(); ++j) {
            auto* it = new QTableWidgetItem(c[j]);
            it->setData(Qt::UserRole, s[size_t(i)].codigo);
            grdSeguradora->setItem(i, j, it);
        }
    }
    // Selects the first insurer when there is no current row, so the certificates page has one to
    // work with.
    if (!s.empty() && grdSeguradora->currentRow() < 0) grdSeguradora->selectRow(0);
    // Called explicitly because the selection signal may not fire. With two insurers and the first
    // selected, deleting it leaves row 0 current, but that row now holds the other insurer and the
    // certificates must follow.
    mostrarAverbacoes();
}

// Returns the code of the selected insurer, or 0 for none. Callers test for a value above 0, so
// codes are taken to be positive. The check on the item covers a row that exists but has not been
// filled yet.
int TfrmCadMDFe::seguradoraAtual() const
{
    const int r = grdSeguradora->currentRow();
    return r < 0 || !grdSeguradora->item(r, 0) ? 0 : grdSeguradora->item(r, 0)->data(Qt::UserRole).toInt();
}

void TfrmCadMDFe::mostrarAverbacoes()
{
    const int seg = seguradoraAtual();
    const int r = grdSeguradora->currentRow();
    // A code above 0 means row `r` exists, which makes it valid to read the name from column 1.
    lblSeguradoraAtual->setText(seg > 0 ? grdSeguradora->item(r, 1)->text() : QString());
    // Without an insurer the model is not asked and the grid is emptied, so certificates of a
    // deleted insurer do not linger.
    const auto a = seg > 0 ? m_edicao.Averbacoes(seg) : std::vector<std::pair<int, QString>>{};
    grdAverbacao->setRowCount(int(a.size()));
    for (int i = 0; i < int(a.size()); ++i) {
        auto* it = new QTableWidgetItem(a[size_t(i)].second);
        it->setData(Qt::UserRole, a[size_t(i)].first);
        grdAverbacao->setItem(i, 0, it);
    }
}

// In each pair the first part is the record's code, kept for the delete button, and the second is
// the text shown.
void TfrmCadMDFe::mostrarPercurso()
{
    const auto p = m_edicao.Percurso();
    grdPercurso->setRowCount(int(p.size()));
    for (int i = 0; i < int(p.size()); ++i) {
        auto* it = new QTableWidgetItem(p[size_t(i)].second);
        it->setData(Qt::UserRole, p[size_t(i)].first);
        grdPercurso->setItem(i, 0, it);
    }
}

// Turns the model's state into enabled widgets. Nothing is cached, so it has to be called after
// whatever may change that state. Keys follow too, since they check their button.
void TfrmCadMDFe::aplicarEstado()
{
    const TEstadoEdicaoMDFe e = m_edicao.Estado();
    btnGravar->setEnabled(e.gravar);
    btnTransmitir->setEnabled(e.transmitir);
    btnImprimir->setEnabled(e.imprimir);
    btnImportar->setEnabled(e.importar);
    // The importar flag stands for more than its button: the complements button, the header fields
    // and four of the pages are open only while importing is allowed.
    btnComplementos->setEnabled(e.importar);
    for (QWidget* w :
         std::initializer_list<QWidget*>{edtNumero, cbTransportadora, cbPlaca, cbOrigem, cbDestino, cbUFInicio, cbUFFim,
                                         cbTipo, chkCargaPropria, cbDocOrigem, cbMotorista, edtContratante})
        w->setEnabled(e.importar);
    // Positions from montar: the two memos, Seguradora and Totais. The remaining pages are not
    // switched here.
    for (int i : {1, 2, 3, 7}) pgPaginas->widget(i)->setEnabled(e.importar);
    // Only a mark on the widget; it does not lock anything itself, and the cells have no edit
    // triggers in any state.
    grdItens->setProperty("somenteLeitura", !e.gradeEditavel);
}

// Reads lists and fields again when the dialog appears, so changes made through Edicao() after
// construction are seen. Edits not yet saved survive, because they are already in the model.
void TfrmCadMDFe::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    recarregarListas();
    mostrar();
}

bool TfrmCadMDFe::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Only a bare Enter moves on; with Shift or Ctrl the key goes to the field as usual.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            focusNextChild();
            // Consumes the key, so neither the field nor the dialog acts on the same Enter after
            // the focus has moved.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Receives keys that the focused widget did not use. Everything but Ctrl+Delete on the documents
// grid goes to QDialog, which closes the dialog on Escape.
void TfrmCadMDFe::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier) && grdItens->hasFocus()) {
        excluirItem();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Removes the selected document by its code. The grid is redrawn only when the model reports
// success, and the buttons are refreshed because their state may depend on the documents left.
void TfrmCadMDFe::excluirItem()
{
    const int r = grdItens->currentRow();
    if (r < 0 || !grdItens->item(r, 0)) return;
    if (m_edicao.ExcluirDocumento(grdItens->item(r, 0)->data(Qt::UserRole).toInt())) {
        mostrarItens();
        aplicarEstado();
    }
}

void TfrmCadMDFe::btnGravarClick()
{
    // Blocks a second save while this one runs or its error message is open. mostrar runs on both
    // paths and sets the button again from the model's state.
    btnGravar->setEnabled(false);
    try {
        m_edicao.Gravar();
    } catch (const std::exception& ex) {
        // A failed save leaves the dialog open with the edits still in the model, so the user can
        // correct them and try again.
        TDialogo::Erro(QStringLiteral("MDFe"), QString::fromUtf8(ex.what()));
    }
    mostrar();
}

// The outcome is not read here: mostrar takes the new situation from the model, and the button
// returns only if that state still allows transmitting.
void TfrmCadMDFe::btnTransmitirClick()
{
    btnTransmitir->setEnabled(false);
    m_edicao.Transmitir();
    mostrar();
}

void TfrmCadMDFe::btnImprimirClick()
{
    // The handler is public and can be called without the button, so the state is tested here as
    // well.
    if (!m_edicao.Estado().imprimir) return;
    btnImprimir->setEnabled(false);
    try {
        // The path is kept for UltimoDamdfe. An empty result replaces the previous path, whereas
        // an exception leaves the previous one in place.
        m_ultimoDamdfe = TListaMDFe(FDados).Imprimir(m_edicao.Codigo(), FModulo);
        // An empty path means that no PDF was produced, and the user is told. If the PDF exists
        // but the viewer does not open, that is only logged, since the document itself was made.
        if (m_ultimoDamdfe.isEmpty())
            TDialogo::Avisar(u("Atenção"), u("Não foi possível gerar o DAMDFE deste manifesto."));
        else if (AbrirVisualizador && !TProgramas::AbrirArquivo(m_ultimoDamdfe))
            TLog::Erro(QStringLiteral("MDFe"), QStringLiteral("DAMDFE nao aberto"), m_ultimoDamdfe);
    } catch (const std::exception& e) {
        TDialogo::Avisar(u("Atenção"), QString::fromUtf8(e.what()));
    }
    mostrar();
}

void TfrmCadMDFe::btnImportarClick()
{
    TfrmImportarMDFe f(m_edicao, this);
    f.exec();
    // The import dialog's result is not read: lists and fields are refreshed even if it was
    // cancelled.
    recarregarListas();
    mostrar();
}

void TfrmCadMDFe::btnDestinatarioClick()
{
    // The recipients screen is found by its registered name, so this code does not depend on its
    // class. If it is not registered, only the grid is redrawn.
    if (const TFabricaTela fab = TRegistroTelas::Fabrica(QStringLiteral("TfrmDestinatario"))) {
        // The widget has this dialog as parent, yet is deleted at the end of the block; a QObject
        // leaves its parent when destroyed, so it is not deleted twice.
        std::unique_ptr<QWidget> w(fab(this, kItemCadastro));
        // Only a QDialog can be run modally; a null or other kind of widget is dropped without
        // being shown.
        if (auto* d = qobject_cast<QDialog*>(w.get())) d->exec();
    }
    // Recipient names are a column of the documents grid and may have changed in that screen.
    mostrarItens();
}

void TfrmCadMDFe::btnTranspClick()
{
    TfrmCadTransp f(FDados, this);
    // The screen is shown only if a new record could be started; the refresh below runs in both
    // cases.
    if (f.Novo()) f.exec();
    recarregarListas();
    mostrar();
}

void TfrmCadMDFe::btnVeiculosClick()
{
    TfrmVeiculos f(FDados, this);
    // Called before exec, so the vehicle screen opens with the new-record action already
    // triggered. The reload afterwards brings a newly saved plate into the combo.
    f.bbNovoClick();
    f.exec();
    recarregarListas();
    mostrar();
}

void TfrmCadMDFe::btnComplementosClick()
{
    // The model decides first whether the complements may be opened; on refusal the screen is
    // redrawn, so it shows whatever state the check left.
    if (!m_edicao.PodeAbrirComplementos()) {
        mostrar();
        return;
    }
    try {
        // The complements dialog is given the manifest's code, not m_edicao, so it needs a
        // manifest that already has one.
        TfrmCadMDFeComplementos::Editar(m_edicao.Codigo(), this);
    } catch (const std::exception& ex) {
        TDialogo::Mensagem(QStringLiteral("Falha ao abrir os complementos do MDFe.\r\nDetalhe: ") +
                           QString::fromUtf8(ex.what()));
    }
    mostrar();
}

// Leaves through reject, as F12 does, but after a question. Neither path calls Gravar, so edits
// not saved before are not saved on the way out.
void TfrmCadMDFe::btnSairClick()
{
    if (TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Tem Certeza de que deseja sair da tela?"))) reject();
}

} // namespace transporte
