/*
 * Maintains the service-order types: a list of types, a panel with the current one's data and five
 * grids with the rows that belong to it. AbrirTipos fills the list, TipoMudou sets m_tipoAtual and
 * refills panel and grids from m_cadastro, and edits go back through SalvarTipo and the grids'
 * AoSalvar callbacks. m_tipoAlterado, FEraInsertTipo and the grids' Pendente tell what is still
 * unsaved. m_carregando mutes the change handlers while code, not the user, fills the widgets.
 * FormShow has to run before the screen is used, because it reads the rights and fills the
 * operation combo.
 */
#include "backoffice/os/cadastros/telas/FrmCadTipoOS.h"
#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/LarguraColunasGrid.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/nfse/ConfigNFSe.h"
#include "backoffice/os/cadastros/TraducaoCodigo.h"
#include "backoffice/os/cadastros/telas/GradeLinhasOS.h"
#include "backoffice/os/cadastros/telas/TelasCadastrosOS.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Tipos de OS");
const QString kConfirmacao = QStringLiteral("Confirmação");

// Each row holds the stored code and its caption. The row number doubles as the radio button's id,
// so the constructor, MostrarTipo and LerPainel all depend on this order: V is row 2, checks
// button 2 and is read back from row 2. The loops over this table run to a fixed 4, so a new row
// means changing them too.
const char* const kNaturezas[][2] = {{"N", "Nenhum"}, {"E", "Equipam."}, {"V", "Veículo"}, {"I", "Imóvel"}};

// Ticks are written back as S or N only, even though marcado also takes "Sim" when reading.
QString sn(bool v)
{
    return v ? QStringLiteral("S") : QStringLiteral("N");
}

// A flag read as ticked: "S" or "Sim" (any case).
bool marcado(const QVariant& v)
{
    // A missing column arrives as an invalid QVariant, turns into an empty string and so reads as
    // not ticked.
    const QString s = v.toString().trimmed();
    return s.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("Sim"), Qt::CaseInsensitive) == 0;
}

QCheckBox* caixa(const char* nome, const QString& texto, const QString& dica, QWidget* pai)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    c->setToolTip(dica);
    return c;
}

// A tamanho of 0 or less leaves QLineEdit's own default limit in place.
QLineEdit* campo(const char* nome, const QString& dica, int tamanho, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setToolTip(dica);
    if (tamanho > 0) e->setMaxLength(tamanho);
    return e;
}


} // namespace

// Builds the widgets and connects the signals but loads no rows; that waits for FormShow at the
// first show. Widgets get the dialog or one of its boxes as parent, so Qt deletes them together
// with it.
TfrmCadTipoOS::TfrmCadTipoOS(TDados& dados, QWidget* parent) : QDialog(parent), m_dados(dados), m_cadastro(dados)
{
    setObjectName(QStringLiteral("frmCadTipoOS"));
    setWindowTitle(kTitulo);
    setModal(true);
    // On a hidden widget this only stores the size. Qt delivers the resize event when the dialog
    // is first shown, so resizeEvent does not reach AjustarColunas before the grids exist.
    resize(1180, 760);
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Tipos de Ordem de Serviço"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    auto* topo = new QHBoxLayout;
    raiz->addLayout(topo, 1);
    gridTipos = new QTableWidget(this);
    gridTipos->setObjectName(QStringLiteral("gridTipos"));
    gridTipos->setColumnCount(3);
    gridTipos->setHorizontalHeaderLabels({QStringLiteral("Cód."), QStringLiteral("Descrição"), QStringLiteral("Ativo")});
    // The header cells carry the column names, the same names that the width settings in
    // AjustarColunas use.
    gridTipos->horizontalHeaderItem(0)->setData(Qt::UserRole, QStringLiteral("CODIGO"));
    gridTipos->horizontalHeaderItem(1)->setData(Qt::UserRole, QStringLiteral("DESCRICAO"));
    gridTipos->horizontalHeaderItem(2)->setData(Qt::UserRole, QStringLiteral("ATIVO"));
    gridTipos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridTipos->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridTipos->setSelectionMode(QAbstractItemView::SingleSelection);
    gridTipos->verticalHeader()->setVisible(false);
    gridTipos->setMinimumWidth(300);
    gridTipos->setWordWrap(false);
    gridTipos->setColumnWidth(0, 50);
    gridTipos->setColumnWidth(2, 50);
    topo->addWidget(gridTipos, 2);

    auto* painel = new QGroupBox(this);
    topo->addWidget(painel, 5);
    auto* form = new QFormLayout(painel);
    edtDescricao = campo("edtDescricao", {}, 60, painel);
    Maiusculas(edtDescricao);
    form->addRow(QStringLiteral("Descrição do Tipo"), edtDescricao);

    auto* gbNatureza = new QGroupBox(QStringLiteral("Objeto do serviço"), painel);
    gbNatureza->setObjectName(QStringLiteral("gbNatureza"));
    gbNatureza->setToolTip(QStringLiteral("O que a OS atende. \"Nenhum\" esconde a seção do objeto. KM, Ano e Placa aparecem "
                                          "só em Veículo; Imóvel usa só a descrição"));
    auto* ln = new QHBoxLayout(gbNatureza);
    rgNatureza = new QButtonGroup(this);
    rgNatureza->setObjectName(QStringLiteral("rgNatureza"));
    // The id given to each button is its row in kNaturezas, which lets checkedId() serve directly
    // as an index when the panel is read.
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kNaturezas[i][1]), gbNatureza);
        r->setObjectName(QStringLiteral("rgNatureza_") + QLatin1String(kNaturezas[i][0]));
        rgNatureza->addButton(r, i);
        ln->addWidget(r);
    }
    form->addRow(gbNatureza);

    chkAtivo = caixa("chkAtivo", QStringLiteral("Tipo ativo"),
                     QStringLiteral("Tipo inativo não aparece para novas OS e não pode ser o padrão da empresa"), painel);
    chkEstoque = caixa("chkEstoque", QStringLiteral("Movimenta estoque na conclusão"),
                       QStringLiteral("Peças/materiais da OS baixam estoque conforme o efeito configurado na aba Transições"),
                       painel);
    chkNFe = caixa("chkNFe", QStringLiteral("Fatura NF-e (peças/materiais)"),
                   QStringLiteral("O faturamento (F8) oferece a NF-e das peças e materiais. Desmarque se a empresa fatura só o "
                                  "serviço"),
                   painel);
    chkNFSe = caixa("chkNFSe", QStringLiteral("Fatura NFS-e (serviços)"),
                    QStringLiteral("O faturamento (F8) oferece a NFS-e dos serviços na prefeitura"), painel);
    auto* flags = new QHBoxLayout;
    for (QCheckBox* c : {chkAtivo, chkEstoque, chkNFe, chkNFSe}) flags->addWidget(c);
    form->addRow(flags);
    edtRotuloProblema = campo("edtRotuloProblema",
                              QStringLiteral("Título da seção Problema/Defeito na tela da OS. Vazio = padrão"), 40, painel);
    edtRotuloLaudo = campo("edtRotuloLaudo", QStringLiteral("Título da seção Laudo Técnico na tela da OS. Vazio = padrão"), 40,
                           painel);
    edtRotuloObjeto = campo("edtRotuloObjeto",
                            QStringLiteral("Título da seção do Objeto (equipamento/veículo) na tela da OS. Vazio = padrão"), 40,
                            painel);
    form->addRow(QStringLiteral("Rótulo Problema"), edtRotuloProblema);
    form->addRow(QStringLiteral("Rótulo Laudo"), edtRotuloLaudo);
    form->addRow(QStringLiteral("Rótulo Objeto"), edtRotuloObjeto);
    chkOrcamento = caixa("chkOrcamento", QStringLiteral("OS deste tipo nasce como ORÇAMENTO"),
                         QStringLiteral("Toda OS nova deste tipo nasce como ORÇAMENTO: monte os itens, imprima e use F3 para "
                                        "aprovar (vira EM ABERTO) ou F4 do browse para reprovar"),
                         painel);
    edtValidadeOrc = new QSpinBox(painel);
    edtValidadeOrc->setObjectName(QStringLiteral("edtValidadeOrc"));
    // QSpinBox clamps to this range, so a stored validity of 5000 days would be shown as 3650, and
    // a missing one as 0.
    edtValidadeOrc->setRange(0, 3650);
    edtValidadeOrc->setToolTip(QStringLiteral("Prazo de validade impresso no orçamento, contado da emissão"));
    auto* orc = new QHBoxLayout;
    orc->addWidget(chkOrcamento);
    orc->addWidget(new QLabel(QStringLiteral("Validade do orç. (dias):"), painel));
    orc->addWidget(edtValidadeOrc);
    orc->addStretch();
    form->addRow(orc);
    edtCindOp = new QComboBox(painel);
    edtCindOp->setObjectName(QStringLiteral("edtCindOp"));
    edtCindOp->setMaxVisibleItems(14);
    edtCindOp->view()->setMinimumWidth(430);
    edtCindOp->setToolTip(QStringLiteral(
        "Código indicador da operação (Anexo VII da NFS-e Nacional) usado nas notas das OS DESTE tipo. Vazio = padrão da "
        "empresa (Config. NFS-e). Ex.: 050101 serviço em bancada; 050102 atendimento no endereço do cliente; 020201 "
        "serviço sobre imóvel."));
    form->addRow(QStringLiteral("cIndOp (reforma):"), edtCindOp);
    auto* padrao = new QHBoxLayout;
    lblPadrao = new QLabel(QStringLiteral("PADRÃO DA EMPRESA"), painel);
    lblPadrao->setObjectName(QStringLiteral("lblPadrao"));
    lblPadrao->setStyleSheet(QStringLiteral("color: #2B86D7; font-weight: bold;"));
    // Hidden until AtualizarPadrao finds that the current type is the company's default.
    lblPadrao->setVisible(false);
    btnPadrao = BotaoTela("btnPadrao", QStringLiteral("Definir como padrão da empresa"), painel);
    btnPadrao->setToolTip(QStringLiteral("Toda OS nova desta empresa nascerá com o tipo selecionado"));
    padrao->addWidget(lblPadrao);
    padrao->addStretch();
    padrao->addWidget(btnPadrao);
    form->addRow(padrao);

    auto* ajuda = new QGroupBox(QStringLiteral("Sobre o cIndOp (Reforma Tributária)"), this);
    ajuda->setObjectName(QStringLiteral("pnlAjudaCIndOp"));
    auto* la = new QVBoxLayout(ajuda);
    auto* textoAjuda = new QLabel(QStringLiteral(
        "Diz ao Fisco ONDE o serviço é considerado prestado - é isso que define para qual município e estado vão o IBS e a "
        "CBS da NFS-e.\r\nDeixe em (automático) que o sistema resolve pelo NBS de cada serviço, usando a tabela oficial da "
        "NFS-e Nacional. Escolha um código só quando ESTE tipo de OS tiver regra própria: por exemplo, atendimento no "
        "endereço do cliente (050102) no lugar de conserto na bancada da loja (050101).\r\nEm branco vale o padrão da "
        "empresa (Config. NFS-e). O grupo só é enviado nas notas com a Reforma ativada em Config. Fiscais."),
                                  ajuda);
    textoAjuda->setWordWrap(true);
    la->addWidget(textoAjuda);
    topo->addWidget(ajuda, 2);

    // The lists of the current type.
    const TTraducaoCodigo* simNao = &TTraducaoCodigo::SimNao();
    pgcTipo = new QTabWidget(this);
    pgcTipo->setObjectName(QStringLiteral("pgcTipo"));
    raiz->addWidget(pgcTipo, 1);
    // Columns stored as one-letter codes get the address of their translation list. Those lists
    // are static objects, so the pointers stay valid for as long as the grids live.
    gridCampos = new TGradeLinhasOS("gridCampos",
                                    {{QStringLiteral("NOME"), QStringLiteral("Nome (identificador)")},
                                     {QStringLiteral("ROTULO"), QStringLiteral("Rótulo na tela")},
                                     {QStringLiteral("TIPO_DADO"), QStringLiteral("Tipo do campo"), false, &TTraducaoCodigo::TipoDado()},
                                     {QStringLiteral("OBRIGATORIO"), QStringLiteral("Obrigatório"), false, simNao},
                                     {QStringLiteral("ORDEM"), QStringLiteral("Ordem")},
                                     {QStringLiteral("LISTA_VALORES"), QStringLiteral("Lista de valores (separar por ;)")},
                                     {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), false, simNao}},
                                    this);
    gridStatus = new TGradeLinhasOS("gridStatus",
                                    {{QStringLiteral("CODIGO"), QStringLiteral("Cód."), true},
                                     {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                                     {QStringLiteral("ORDEM"), QStringLiteral("Ordem")},
                                     {QStringLiteral("SITUACAO_ESPELHO"), QStringLiteral("Funciona como"), false,
                                      &TTraducaoCodigo::Espelho()},
                                     {QStringLiteral("DE_SISTEMA"), QStringLiteral("Sistema"), true, simNao},
                                     {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), false, simNao}},
                                    this);
    gridTrans = new TGradeLinhasOS("gridTrans",
                                   {{QStringLiteral("CODIGO"), QStringLiteral("Cód."), true},
                                    {QStringLiteral("FK_STATUS_DE"), QStringLiteral("DE (cód)")},
                                    {QStringLiteral("DESC_DE"), QStringLiteral("Status DE"), true},
                                    {QStringLiteral("FK_STATUS_PARA"), QStringLiteral("PARA (cód)")},
                                    {QStringLiteral("DESC_PARA"), QStringLiteral("Status PARA"), true},
                                    {QStringLiteral("EXIGE_SUPERVISOR"), QStringLiteral("Exige supervisor?"), false, simNao},
                                    {QStringLiteral("CAMPO_OBRIGATORIO"), QStringLiteral("Campo obrigatório")},
                                    {QStringLiteral("EFEITO_ESTOQUE"), QStringLiteral("Efeito no estoque"), false,
                                     &TTraducaoCodigo::EfeitoEstoque()}},
                                   this);
    gridChkTpl = new TGradeLinhasOS("gridChkTpl",
                                    {{QStringLiteral("DESCRICAO"), QStringLiteral("Checklist do tipo")},
                                     {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), false, simNao}},
                                    this);
    gridChkItem = new TGradeLinhasOS("gridChkItem",
                                     {{QStringLiteral("DESCRICAO"), QStringLiteral("Item do checklist")},
                                      {QStringLiteral("ORDEM"), QStringLiteral("Ordem")},
                                      {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), false, simNao}},
                                     this);
    // Adds one tab with its grids stacked, each followed by its own pair of buttons. The buttons
    // know their grid only by a number, not by a pointer.
    const auto aba = [this](const QString& nome, std::initializer_list<TGradeLinhasOS*> grades) {
        auto* w = new QWidget(pgcTipo);
        auto* l = new QVBoxLayout(w);
        for (TGradeLinhasOS* g : grades) {
            g->TituloMensagens = kTitulo;
            l->addWidget(g, 1);
            auto* barra = new QHBoxLayout;
            // The number is taken before the buttons are appended, so it counts the grids handled
            // so far. The order of the aba calls therefore has to match Grades() and the switches
            // in NovaLinha and ExcluirLinha. For gridChkItem four pairs already exist, so it gets
            // 4, which is Grades()[4] and case 4 in both switches.
            const int indice = btnNovoLinha.size();
            auto* novo = BotaoTela(qPrintable(QStringLiteral("btnNovo_") + g->objectName()), QStringLiteral("+ Novo"), w);
            auto* excluir = BotaoTela(qPrintable(QStringLiteral("btnExcluir_") + g->objectName()), QStringLiteral("Excluir"), w);
            // indice is captured by value because it is a local of the lambda; a reference would
            // dangle by the time of the click.
            connect(novo, &QPushButton::clicked, this, [this, indice] { NovaLinha(indice); });
            connect(excluir, &QPushButton::clicked, this, [this, indice] { ExcluirLinha(indice); });
            btnNovoLinha << novo;
            btnExcluirLinha << excluir;
            barra->addWidget(novo);
            barra->addWidget(excluir);
            barra->addStretch();
            l->addLayout(barra);
        }
        pgcTipo->addTab(w, nome);
    };
    aba(QStringLiteral("Campos extras"), {gridCampos});
    aba(QStringLiteral("Status"), {gridStatus});
    aba(QStringLiteral("Transições"), {gridTrans});
    aba(QStringLiteral("Checklist"), {gridChkTpl, gridChkItem});

    // Each grid hands its row to m_cadastro through AoSalvar, where n is passed on as the flag for
    // a new row. The row comes by reference, so a callback can also fill in columns of it, as the
    // one for transitions does. False with a text in m means the row was refused.
    gridCampos->AoSalvar = [this](TLinhaOS& l, bool n, QString& m) { return m_cadastro.SalvarCampo(l, n, m); };
    gridStatus->AoSalvar = [this](TLinhaOS& l, bool n, QString& m) {
        if (!m_cadastro.SalvarStatus(l, n, m)) return false;
        // The transitions show the statuses' descriptions: read them again, keeping the row.
        gridTrans->Carregar(m_cadastro.Transicoes(m_tipoAtual), gridTrans->CodigoAtual());
        return true;
    };
    gridTrans->AoSalvar = [this](TLinhaOS& l, bool n, QString& m) {
        if (!m_cadastro.SalvarTransicao(l, n, m)) return false;
        // Finds a status description by its code among the current type's statuses. A code that is
        // not there gives an empty QVariant, which leaves the description blank.
        const auto desc = [this](int status) {
            for (const TLinhaOS& s : m_cadastro.Status(m_tipoAtual))
                if (s.value(QStringLiteral("CODIGO")).toInt() == status) return s.value(QStringLiteral("DESCRICAO"));
            return QVariant();
        };
        // The user types only status codes, so both description columns are filled in the row
        // itself after the save. Without this the row would keep the descriptions of the codes it
        // had before.
        l[QStringLiteral("DESC_DE")] = desc(l.value(QStringLiteral("FK_STATUS_DE")).toInt());
        l[QStringLiteral("DESC_PARA")] = desc(l.value(QStringLiteral("FK_STATUS_PARA")).toInt());
        return true;
    };
    gridChkTpl->AoSalvar = [this](TLinhaOS& l, bool n, QString& m) { return m_cadastro.SalvarTemplate(l, n, m); };
    gridChkItem->AoSalvar = [this](TLinhaOS& l, bool n, QString& m) { return m_cadastro.SalvarItem(l, n, m); };
    // The items shown belong to the current checklist, so moving to another checklist row has to
    // load that one's items.
    gridChkTpl->AoMudarLinha = [this] { TemplateMudou(); };

    auto* barra = new QHBoxLayout;
    raiz->addLayout(barra);
    btnNovoTipo = BotaoTela("btnNovoTipo", QStringLiteral("F2 · Novo Tipo"), this);
    btnGravar = BotaoTela("btnGravar", QStringLiteral("F4 · Gravar"), this);
    btnAtualizar = BotaoTela("btnAtualizar", QStringLiteral("F5 · Atualizar"), this);
    btnExcluirTipo = BotaoTela("btnExcluirTipo", QStringLiteral("Excluir Tipo"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC · Sair"), this);
    for (QPushButton* b : {btnNovoTipo, btnGravar, btnAtualizar, btnExcluirTipo}) barra->addWidget(b);
    barra->addStretch();
    barra->addWidget(btnSair);
    connect(btnNovoTipo, &QPushButton::clicked, this, &TfrmCadTipoOS::btnNovoTipoClick);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmCadTipoOS::btnGravarClick);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmCadTipoOS::btnAtualizarClick);
    connect(btnExcluirTipo, &QPushButton::clicked, this, &TfrmCadTipoOS::btnExcluirTipoClick);
    connect(btnPadrao, &QPushButton::clicked, this, &TfrmCadTipoOS::btnPadraoClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmCadTipoOS::btnSairClick);
    // Acts only when the row changes: moving between cells of one row gives r == anterior, and
    // changes made by code are muted through m_carregando.
    connect(gridTipos, &QTableWidget::currentCellChanged, this, [this](int r, int, int anterior, int) {
        if (m_carregando || r == anterior) return;
        // Leaving a type with edits saves them first; a refused save keeps it current.
        if (m_tipoAlterado && !SalvarTipo()) {
            // Jumping back to the old row is itself a current-cell change. Without the guard this
            // handler would run again and try the refused save a second time.
            m_carregando = true;
            gridTipos->setCurrentCell(anterior, 0);
            m_carregando = false;
            return;
        }
        TipoMudou();
    });
    // Column widths depend on the width of the grid, and a page gets its real size only once its
    // tab is shown, so they are worked out again on each change of tab.
    connect(pgcTipo, &QTabWidget::currentChanged, this, [this] { AjustarColunas(); });
    // The function keys act wherever the focus is (a grid would take F2 as its edit key).
    auto* teclas = new TTeclasTela(this);
    teclas->enterAvanca = false;
    teclas->Ao(Qt::Key_F2, [this] { btnNovoTipoClick(); });
    teclas->Ao(Qt::Key_F4, [this] { btnGravarClick(); });
    teclas->Ao(Qt::Key_F5, [this] { btnAtualizarClick(); });

    // Marks the panel as edited. The check is needed because toggled, idToggled, valueChanged and
    // currentIndexChanged also fire when MostrarTipo sets the widgets; otherwise merely selecting
    // a type would count as an edit.
    const auto marcar = [this] {
        if (!m_carregando) m_tipoAlterado = true;
    };
    // textEdited, unlike textChanged, is not emitted by setText, so filling these fields from code
    // does not mark the type as edited.
    for (QLineEdit* e : {edtDescricao, edtRotuloProblema, edtRotuloLaudo, edtRotuloObjeto})
        connect(e, &QLineEdit::textEdited, this, marcar);
    for (QCheckBox* c : {chkAtivo, chkEstoque, chkNFe, chkNFSe, chkOrcamento}) connect(c, &QCheckBox::toggled, this, marcar);
    connect(rgNatureza, &QButtonGroup::idToggled, this, marcar);
    connect(edtValidadeOrc, &QSpinBox::valueChanged, this, marcar);
    connect(edtCindOp, &QComboBox::currentIndexChanged, this, marcar);
}

// Loads the data on the first show only. Hiding and showing the same dialog again keeps its rows,
// its edits and the rights read the first time.
void TfrmCadTipoOS::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// The first resize event comes while the grids are still empty, which is why FormShow adjusts the
// columns once more after loading.
void TfrmCadTipoOS::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    AjustarColunas();
}

// The position in this vector is the list number that the row buttons carry. It is also the order
// in which pending rows are saved, which puts statuses before transitions and checklists before
// their items.
QVector<TGradeLinhasOS*> TfrmCadTipoOS::Grades() const
{
    return {gridCampos, gridStatus, gridTrans, gridChkTpl, gridChkItem};
}

// Reads the user's rights, applies them to the widgets, fills the operation combo and opens the
// list at its first type. The rights are kept in members because the click handlers check them
// again.
void TfrmCadTipoOS::FormShow()
{
    m_dados.aMenu = QStringLiteral("MnTiposOS");
    m_dados.Habilitacoes(m_dados.aMenu, QStringLiteral("frmCadTipoOS"));
    m_podeEditar = m_dados.PermissaoBotao(QStringLiteral("EDITAR")) == QLatin1String("S");
    m_podeIncluir = m_dados.PermissaoBotao(QStringLiteral("INCLUIR")) == QLatin1String("S");
    m_podeExcluir = m_dados.PermissaoBotao(QStringLiteral("EXCLUIR")) == QLatin1String("S");
    // Hiding a button does not block its action: F2 and F4 call the handlers directly, so those
    // test the same right themselves.
    btnNovoTipo->setVisible(m_podeIncluir);
    btnGravar->setVisible(m_podeEditar);
    btnExcluirTipo->setVisible(m_podeExcluir);
    btnPadrao->setEnabled(m_podeEditar);
    for (QPushButton* b : btnNovoLinha) b->setVisible(m_podeIncluir);
    for (QPushButton* b : btnExcluirLinha) b->setVisible(m_podeExcluir);
    for (TGradeLinhasOS* g : Grades()) g->Editavel = m_podeEditar;
    for (QWidget* w : std::initializer_list<QWidget*>{edtDescricao, chkAtivo, chkEstoque, chkNFe, chkNFSe, edtRotuloProblema,
                                                      edtRotuloLaudo, edtRotuloObjeto, chkOrcamento, edtValidadeOrc, edtCindOp})
        w->setEnabled(m_podeEditar);
    for (QAbstractButton* b : rgNatureza->buttons()) b->setEnabled(m_podeEditar);

    // The cIndOp choices, once: the automatic entry first, then "code - description".
    m_carregando = true;
    edtCindOp->clear();
    for (const QString& l : TCadastroTipoOS::IndicadoresOperacao()) {
        // Each entry is "code=description". One that starts with "=" has an empty code, and mid(1)
        // drops the sign to leave only its text. The code goes into the item's data, where
        // SelecionarCIndOp looks for it.
        const QString cod = l.section(QLatin1Char('='), 0, 0);
        edtCindOp->addItem(cod.isEmpty() ? l.mid(1) : TConfigNFSe::TextoIndicador(l), cod);
    }
    m_carregando = false;
    pgcTipo->setCurrentIndex(0);
    // Has to come after the combo is filled, since showing a type selects its entry there. With 0
    // to locate, the first type becomes current.
    AbrirTipos(0);
    AjustarColunas();
}

// Reloads the whole list and makes the type with code localizar current. A code that is not in the
// list, 0 included, falls back to the first row: with types 3, 7 and 9, asking for 7 selects row 1
// and asking for 8 selects row 0.
void TfrmCadTipoOS::AbrirTipos(int localizar)
{
    m_carregando = true;
    const QVector<TLinhaOS> tipos = m_cadastro.Tipos();
    gridTipos->setRowCount(0);
    gridTipos->setRowCount(tipos.size());
    // An empty list leaves -1, so no cell is made current and TipoMudou shows a blank panel.
    int atual = tipos.isEmpty() ? -1 : 0;
    for (int r = 0; r < tipos.size(); ++r) {
        const TLinhaOS& t = tipos[r];
        const int codigo = t.value(QStringLiteral("CODIGO")).toInt();
        gridTipos->setItem(r, 0, new QTableWidgetItem(QString::number(codigo)));
        gridTipos->setItem(r, 1, new QTableWidgetItem(t.value(QStringLiteral("DESCRICAO")).toString()));
        gridTipos->setItem(r, 2, new QTableWidgetItem(TTraducaoCodigo::SimNao().Exibir(t.value(QStringLiteral("ATIVO")).toString())));
        // TipoMudou takes the code from this data, not from the displayed text, so column 0 must
        // have its item before the row can be used.
        gridTipos->item(r, 0)->setData(Qt::UserRole, codigo);
        if (codigo == localizar) atual = r;
    }
    if (atual >= 0) gridTipos->setCurrentCell(atual, 0);
    m_carregando = false;
    // The cell handler was muted during the fill, so the panel and the grids are refreshed here by
    // one explicit call, made even when the row number is the same as before.
    TipoMudou();
}

// Makes the selected row the current type. m_tipoAtual and FEraInsertTipo must be set before the
// two calls at the end, because both AtualizarPadrao and AbrirFilhas read them. With no row
// selected the code is 0, the panel gets an empty record and the grids are cleared.
void TfrmCadTipoOS::TipoMudou()
{
    const int r = gridTipos->currentRow();
    const auto* it = r >= 0 ? gridTipos->item(r, 0) : nullptr;
    m_tipoAtual = it ? it->data(Qt::UserRole).toInt() : 0;
    FEraInsertTipo = false;
    MostrarTipo(m_tipoAtual > 0 ? m_cadastro.Tipo(m_tipoAtual) : TLinhaOS());
    AbrirFilhas();
}

// Fills the panel from a record and keeps that record in m_tipo as the base for LerPainel. An
// empty record clears the texts and ticks, sets the validity to 0 and selects "Nenhum".
void TfrmCadTipoOS::MostrarTipo(const TLinhaOS& t)
{
    m_carregando = true;
    m_tipo = t;
    edtDescricao->setText(t.value(QStringLiteral("DESCRICAO")).toString());
    const QString nat = t.value(QStringLiteral("NATUREZA_OBJETO")).toString().trimmed().toUpper();
    // An empty value counts as row 0, "Nenhum". The comparison uses the trimmed, upper-case form,
    // so a stored "v " selects "Veículo".
    for (int i = 0; i < 4; ++i)
        if (nat == QLatin1String(kNaturezas[i][0]) || (i == 0 && nat.isEmpty())) rgNatureza->button(i)->setChecked(true);
    chkAtivo->setChecked(marcado(t.value(QStringLiteral("ATIVO"))));
    chkEstoque->setChecked(marcado(t.value(QStringLiteral("MOVIMENTA_ESTOQUE"))));
    chkNFe->setChecked(marcado(t.value(QStringLiteral("FATURA_NFE"))));
    chkNFSe->setChecked(marcado(t.value(QStringLiteral("FATURA_NFSE"))));
    edtRotuloProblema->setText(t.value(QStringLiteral("ROTULO_PROBLEMA")).toString());
    edtRotuloLaudo->setText(t.value(QStringLiteral("ROTULO_LAUDO")).toString());
    edtRotuloObjeto->setText(t.value(QStringLiteral("ROTULO_OBJETO")).toString());
    chkOrcamento->setChecked(marcado(t.value(QStringLiteral("INICIA_ORCAMENTO"))));
    edtValidadeOrc->setValue(t.value(QStringLiteral("VALIDADE_ORCAMENTO_DIAS")).toInt());
    SelecionarCIndOp(t.value(QStringLiteral("CIND_OP")).toString());
    // The panel now equals the record, so earlier edits no longer count. A caller that wants the
    // type treated as edited has to set the flag after this call, as btnNovoTipoClick does.
    m_tipoAlterado = false;
    m_carregando = false;
    AtualizarPadrao();
}

// Selects the entry whose data equals the trimmed code, adding a temporary entry when none does.
// Relies on the caller holding m_carregando, because removing, adding and selecting entries all
// change the current index.
void TfrmCadTipoOS::SelecionarCIndOp(const QString& codigo)
{
    const QString c = codigo.trimmed();
    // A code stored earlier that the list does not know stays, shown as itself.
    for (int i = edtCindOp->count() - 1; i > 0; --i)
        if (edtCindOp->itemData(i).toString().startsWith(QLatin1Char('?'))) edtCindOp->removeItem(i);
    for (int i = 0; i < edtCindOp->count(); ++i)
        if (edtCindOp->itemData(i).toString() == c) {
            edtCindOp->setCurrentIndex(i);
            return;
        }
    // The "?" in the data marks the entry as temporary. If the list lacks 999999, the user sees
    // "999999", the data holds "?999999", and CIndOpEscolhido strips the mark so that saving
    // writes 999999 back unchanged.
    edtCindOp->addItem(c, QStringLiteral("?") + c);
    edtCindOp->setCurrentIndex(edtCindOp->count() - 1);
}

QString TfrmCadTipoOS::CIndOpEscolhido() const
{
    QString c = edtCindOp->currentData().toString();
    if (c.startsWith(QLatin1Char('?'))) c = c.mid(1);
    return c;
}

// Starts from the record last shown, so columns without a widget, such as CODIGO, keep their
// values; SalvarTipo depends on that code to find the type again.
TLinhaOS TfrmCadTipoOS::LerPainel() const
{
    TLinhaOS l = m_tipo;
    l[QStringLiteral("DESCRICAO")] = edtDescricao->text();
    const int n = rgNatureza->checkedId();
    // checkedId() is -1 when no button is checked, and that is stored as "N".
    l[QStringLiteral("NATUREZA_OBJETO")] = QLatin1String(kNaturezas[n >= 0 ? n : 0][0]);
    l[QStringLiteral("ATIVO")] = sn(chkAtivo->isChecked());
    l[QStringLiteral("MOVIMENTA_ESTOQUE")] = sn(chkEstoque->isChecked());
    l[QStringLiteral("FATURA_NFE")] = sn(chkNFe->isChecked());
    l[QStringLiteral("FATURA_NFSE")] = sn(chkNFSe->isChecked());
    l[QStringLiteral("ROTULO_PROBLEMA")] = edtRotuloProblema->text();
    l[QStringLiteral("ROTULO_LAUDO")] = edtRotuloLaudo->text();
    l[QStringLiteral("ROTULO_OBJETO")] = edtRotuloObjeto->text();
    l[QStringLiteral("INICIA_ORCAMENTO")] = sn(chkOrcamento->isChecked());
    l[QStringLiteral("VALIDADE_ORCAMENTO_DIAS")] = edtValidadeOrc->value();
    l[QStringLiteral("CIND_OP")] = CIndOpEscolhido();
    return l;
}

// Reloads the five grids for the current type. A type that is not saved yet has no rows of its own
// to read, so for it, as for no type at all, the grids are only cleared.
void TfrmCadTipoOS::AbrirFilhas()
{
    gridCampos->Limpar();
    if (m_tipoAtual <= 0 || FEraInsertTipo) {
        for (TGradeLinhasOS* g : {gridStatus, gridTrans, gridChkTpl, gridChkItem}) g->Limpar();
        return;
    }
    gridCampos->Carregar(m_cadastro.Campos(m_tipoAtual));
    gridStatus->Carregar(m_cadastro.Status(m_tipoAtual));
    gridTrans->Carregar(m_cadastro.Transicoes(m_tipoAtual));
    gridChkTpl->Carregar(m_cadastro.Templates(m_tipoAtual));
    // The items depend on which checklist is current, so they are loaded after the checklists.
    TemplateMudou();
    AjustarColunas();
}

// CodigoAtual() above 0 means a checklist to read items for; otherwise the item grid is emptied so
// that it does not keep another checklist's rows.
void TfrmCadTipoOS::TemplateMudou()
{
    const int t = gridChkTpl->CodigoAtual();
    if (t > 0)
        gridChkItem->Carregar(m_cadastro.Itens(t));
    else
        gridChkItem->Limpar();
}

// Asks m_cadastro for the default code each time, so the label follows a change made by
// btnPadraoClick. A new type never shows it before its first save.
void TfrmCadTipoOS::AtualizarPadrao()
{
    lblPadrao->setVisible(m_tipoAtual > 0 && !FEraInsertTipo && m_tipoAtual == m_cadastro.TipoPadrao());
}

void TfrmCadTipoOS::AjustarColunas()
{
    AjustarLarguraColunasGrid(gridTipos, QStringLiteral("DESCRICAO=1"));
    AjustarLarguraColunasGrid(gridCampos, QStringLiteral("NOME=2;ROTULO=2;LISTA_VALORES=3"));
    AjustarLarguraColunasGrid(gridStatus, QStringLiteral("DESCRICAO=3;SITUACAO_ESPELHO=2"));
    AjustarLarguraColunasGrid(gridTrans, QStringLiteral("DESC_DE=1;DESC_PARA=1"));
    AjustarLarguraColunasGrid(gridChkTpl, QStringLiteral("DESCRICAO=1"));
    AjustarLarguraColunasGrid(gridChkItem, QStringLiteral("DESCRICAO=1"));
}

// True while the panel, a new type or one of the grids holds something unsaved. Esc, reject and
// closeEvent all decide by this.
bool TfrmCadTipoOS::EmEdicao() const
{
    if (m_tipoAlterado || FEraInsertTipo) return true;
    for (TGradeLinhasOS* g : Grades())
        if (g->Pendente()) return true;
    return false;
}

// Saves the panel when there is something to save. True also means there was nothing to do, so
// callers can use it as a gate before their own step; on false the reason given by m_cadastro has
// already been shown, except when the edit right is missing.
bool TfrmCadTipoOS::SalvarTipo()
{
    if (!m_tipoAlterado && !FEraInsertTipo) return true;
    if (!m_podeEditar) return false;
    TLinhaOS l = LerPainel();
    QString msg;
    if (!m_cadastro.SalvarTipo(l, FEraInsertTipo, msg)) {
        TDialogo::Avisar(kTitulo, msg);
        return false;
    }
    // The code is taken from the row after the save and used to find the type in the reloaded
    // list. The flags are cleared first, since the record is stored and AbrirTipos rebuilds the
    // panel from it.
    const int codigo = l.value(QStringLiteral("CODIGO")).toInt();
    FEraInsertTipo = false;
    m_tipoAlterado = false;
    AbrirTipos(codigo);
    return true;
}

// Adds a row for a type that exists only on screen until SalvarTipo stores it. Pending work on the
// previous type is saved first, and a refusal stops here with that type still current.
void TfrmCadTipoOS::btnNovoTipoClick()
{
    if (!m_podeIncluir) return;
    if (!SalvarTipo()) return;
    for (TGradeLinhasOS* g : Grades())
        if (!g->Salvar()) return;
    // Keeps setCurrentCell below from running the row handler, whose TipoMudou would look up the
    // new code in m_cadastro and reset FEraInsertTipo.
    m_carregando = true;
    const int r = gridTipos->rowCount();
    gridTipos->setRowCount(r + 1);
    const TLinhaOS novo = m_cadastro.NovoTipo();
    m_tipoAtual = novo.value(QStringLiteral("CODIGO")).toInt();
    gridTipos->setItem(r, 0, new QTableWidgetItem(QString::number(m_tipoAtual)));
    gridTipos->item(r, 0)->setData(Qt::UserRole, m_tipoAtual);
    gridTipos->setItem(r, 1, new QTableWidgetItem);
    gridTipos->setItem(r, 2, new QTableWidgetItem(QStringLiteral("Sim")));
    gridTipos->setCurrentCell(r, 0);
    m_carregando = false;
    // Set before the next two calls: AtualizarPadrao then hides the default label and AbrirFilhas
    // clears the grids instead of reading rows for a code not yet stored.
    FEraInsertTipo = true;
    MostrarTipo(novo);
    AbrirFilhas();
    // MostrarTipo has just cleared this. The row handler tests only m_tipoAlterado, so without it
    // the user could move to another row and lose the new type without a save being tried.
    m_tipoAlterado = true;
    edtDescricao->setFocus();
}

// Saves the type before its lists and stops at the first refusal. What was saved up to that point
// is not undone here.
bool TfrmCadTipoOS::SalvarTudo()
{
    if (!SalvarTipo()) return false;
    for (TGradeLinhasOS* g : Grades())
        if (!g->Salvar()) return false;
    return true;
}

// Drops what is unsaved without asking and without reloading. The panel still shows the old edits,
// so callers that keep the dialog open follow it with AbrirTipos.
void TfrmCadTipoOS::CancelarTudo()
{
    for (TGradeLinhasOS* g : Grades()) g->Cancelar();
    m_tipoAlterado = false;
    FEraInsertTipo = false;
}

void TfrmCadTipoOS::btnGravarClick()
{
    // F4 reaches this even when the button is hidden, so the right is tested here too.
    if (!m_podeEditar) return;
    btnGravar->setEnabled(false);
    const bool ok = SalvarTudo();
    btnGravar->setEnabled(true);
    // Shown only when everything was accepted, also when there was nothing to save.
    if (ok) TDialogo::Informar(kTitulo, QStringLiteral("Configurações gravadas com sucesso!"));
}

// Discards unsaved edits without a question and reads everything again, staying on the same type.
// A new type that was never saved is not in the reloaded list, so the first row becomes current.
void TfrmCadTipoOS::btnAtualizarClick()
{
    const int atual = m_tipoAtual;
    CancelarTudo();
    AbrirTipos(atual);
}

void TfrmCadTipoOS::btnExcluirTipoClick()
{
    if (!m_podeExcluir || m_tipoAtual <= 0) return;
    if (FEraInsertTipo) {
        // A type never saved only leaves the list.
        CancelarTudo();
        AbrirTipos(0);
        return;
    }
    // Taken from the panel, so the question shows the description as it stands on screen, even if
    // that edit is not saved.
    const QString descricao = edtDescricao->text().trimmed();
    if (!TDialogo::Confirmar(kConfirmacao, QStringLiteral("Excluir o Tipo de OS \"%1\"?\r\nOs status, transições, campos "
                                                          "extras e checklists do tipo serão apagados juntos.")
                                               .arg(descricao)))
        return;
    QString msg;
    if (!m_cadastro.ExcluirTipo(m_tipoAtual, msg)) {
        TDialogo::Avisar(kTitulo, msg);
        return;
    }
    // Edits are dropped only after the deletion succeeded. A refusal above leaves them in place,
    // and nothing pending can later be saved for a type that is gone.
    CancelarTudo();
    AbrirTipos(0);
}

// Makes the current type the company's default after saving it, checking that it is active and
// asking the user.
void TfrmCadTipoOS::btnPadraoClick()
{
    if (!m_podeEditar || m_tipoAtual <= 0) return;
    if (!SalvarTipo()) return;
    // The type is read again after the save, so the test looks at the stored value: a type whose
    // "Tipo ativo" was just unticked is stored with N and refused here.
    const TLinhaOS t = m_cadastro.Tipo(m_tipoAtual);
    if (t.value(QStringLiteral("ATIVO")).toString().trimmed().toUpper() != QLatin1String("S")) {
        TDialogo::Avisar(kTitulo, QStringLiteral("Tipo INATIVO não pode ser o padrão da empresa!"));
        return;
    }
    if (!TDialogo::Confirmar(kConfirmacao, QStringLiteral("Definir \"%1\" como o Tipo de OS padrão da empresa?\r\nToda OS "
                                                          "nova nascerá com este tipo.")
                                               .arg(t.value(QStringLiteral("DESCRICAO")).toString().trimmed())))
        return;
    QString msg;
    if (!m_cadastro.DefinirPadrao(m_tipoAtual, msg)) {
        TDialogo::Avisar(kTitulo, msg);
        return;
    }
    AtualizarPadrao();
}

// Starts a new row in the grid numbered lista, in the order of Grades(). The type is saved first
// because the row refers to its code, and a row already pending in the same grid has to be
// accepted before another is added.
void TfrmCadTipoOS::NovaLinha(int lista)
{
    if (!m_podeIncluir || m_tipoAtual <= 0) return;
    if (!SalvarTipo()) return;
    // value() returns a null pointer for a number outside 0 to 4, which the next test catches.
    TGradeLinhasOS* g = Grades().value(lista);
    if (!g || !g->Salvar()) return;
    switch (lista) {
    case 0: g->Acrescentar(m_cadastro.NovoCampo(m_tipoAtual)); break;
    case 1: g->Acrescentar(m_cadastro.NovoStatus(m_tipoAtual)); break;
    case 2: g->Acrescentar(m_cadastro.NovaTransicao(m_tipoAtual)); break;
    case 3:
        g->Acrescentar(m_cadastro.NovoTemplate(m_tipoAtual));
        // The new checklist has no items yet; without this the grid would go on showing those of
        // the checklist that was current before.
        gridChkItem->Limpar();
        break;
    case 4: {
        // An item needs a stored checklist as its parent, so a pending checklist is saved first.
        if (gridChkTpl->Pendente() && !gridChkTpl->Salvar()) return;
        TLinhaOS l;
        QString msg;
        // Passes the current checklist's code, or 0 while that checklist is still pending. When no
        // item can be created, the reason in msg is shown and no row is added.
        if (!m_cadastro.NovoItem(gridChkTpl->Pendente() ? 0 : gridChkTpl->CodigoAtual(), l, msg)) {
            TDialogo::Avisar(kTitulo, msg);
            return;
        }
        g->Acrescentar(l);
        break;
    }
    default: return;
    }
    g->setFocus();
}

// Removes the current row of the grid numbered lista. An unsaved row or edit is only cancelled,
// without a question, and the grids are read again; a stored row is deleted after confirmation.
void TfrmCadTipoOS::ExcluirLinha(int lista)
{
    if (!m_podeExcluir) return;
    TGradeLinhasOS* g = Grades().value(lista);
    if (!g) return;
    if (g->Pendente()) {
        g->Cancelar();
        AbrirFilhas();
        return;
    }
    const int codigo = g->CodigoAtual();
    // No stored row is selected, so there is nothing to ask about or delete.
    if (codigo <= 0) return;
    if (!TDialogo::Confirmar(kConfirmacao, QStringLiteral("Excluir o registro selecionado?"))) return;
    QString msg;
    bool ok = false;
    switch (lista) {
    case 0: ok = m_cadastro.ExcluirCampo(codigo, msg); break;
    case 1: ok = m_cadastro.ExcluirStatus(codigo, msg); break;
    case 2: ok = m_cadastro.ExcluirTransicao(codigo, msg); break;
    case 3: ok = m_cadastro.ExcluirTemplate(codigo, msg); break;
    case 4: ok = m_cadastro.ExcluirItem(codigo, msg); break;
    default: return;
    }
    if (!ok) {
        TDialogo::Avisar(kTitulo, msg);
        return;
    }
    // Remembered before the reload, because AbrirFilhas loads the checklists without a row to
    // return to.
    const int tpl = gridChkTpl->CodigoAtual();
    // All five grids are read again, not just this one, because they show each other's data:
    // transitions carry status descriptions and items belong to a checklist.
    AbrirFilhas();
    // After an item is deleted, its checklist is made current again so the user goes on in the
    // same one; with code 12 remembered, the checklists are loaded at 12 and then its items are
    // shown.
    if (lista == 4 && tpl > 0) {
        gridChkTpl->Carregar(m_cadastro.Templates(m_tipoAtual), tpl);
        TemplateMudou();
    }
}

void TfrmCadTipoOS::keyPressEvent(QKeyEvent* e)
{
    if (e->modifiers() == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_Escape:
            // Esc closes only when nothing is being edited.
            if (!EmEdicao()) btnSairClick();
            // Returns in both cases so that QDialog does not handle Esc itself.
            return;
        default: break;
        }
    }
    QDialog::keyPressEvent(e);
}

// Goes through close() and so through closeEvent, which asks about unsaved edits. Esc reaches this
// only when there are none.
void TfrmCadTipoOS::btnSairClick()
{
    close();
}

// QDialog's own closeEvent also ends in reject(), so this test applies to every normal way of
// closing: edits must be saved or cancelled before the base class is called, or the dialog stays
// open.
void TfrmCadTipoOS::reject()
{
    if (!EmEdicao()) QDialog::reject();
}

void TfrmCadTipoOS::closeEvent(QCloseEvent* e)
{
    if (m_fechando || !EmEdicao()) {
        QDialog::closeEvent(e);
        return;
    }
    // 0 saves and closes, 1 discards and closes, and other answers keep the dialog open. A refused
    // save also keeps it open, with the edits still there to correct.
    const int r = PerguntarAlteracoesPendentes();
    if (r == 0) {
        if (!SalvarTudo()) {
            e->ignore();
            return;
        }
    } else if (r == 1) {
        CancelarTudo();
    } else {
        e->ignore();
        return;
    }
    // Set before the base call, so a further close event raised while the dialog is closing does
    // not ask again.
    m_fechando = true;
    QDialog::closeEvent(e);
}
