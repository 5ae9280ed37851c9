/*
 * Builds and runs the product form: input widgets bound to columns of one product row through the
 * list m_campos. An edit passes through escrever into TCadastroProduto, reagir runs what follows
 * from it, and Mostrar reads the whole row back into the widgets, so the row and not the screen
 * holds the truth. The look-up lists must be filled before Mostrar can select in them. Barcode,
 * NCM and picture look-ups run in the background, and an answer is applied only while the member
 * that holds its job still holds the same one. Closing goes through done(), which stops those jobs
 * before it closes the row.
 */
#include "backoffice/produtos/telas/FrmCadProduto.h"

#include "backoffice/produtos/ConsultasWebProduto.h"
#include "backoffice/produtos/servicos/NCMResolverService.h"
#include "backoffice/produtos/telas/ComponentesTela.h"
#include "backoffice/produtos/telas/FrmSeletor.h"
#include "backoffice/produtos/telas/TarefaFundo.h"
#include "common/integracao/Programas.h"
#include "common/ui/AvisaCx.h"
#include "common/ui/Loading.h"
#include "common/ui/Status.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TelaRegistrada.h"
#include "common/ui/ServicoJanelas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using produtos_telas::botao;
using produtos_telas::LerDecimal;
using produtos_telas::MostrarDecimal;
using produtos_telas::u;

namespace {

// btnNatRecClick shows this text as it stands, in a fixed-pitch font and without wrapping, so the
// line breaks and the two-space indents are the layout the user sees. It is decoded as UTF-8.
const char* const kNatRec =
    "TABELA PARCIAL DE CODIGOS DE NATUREZA DA RECEITA (NAT_REC) POR CST DE PIS/COFINS\r\n"
    "\r\n"
    "CST 04 - Tabela 4.3.10 (receita monofasica)\r\n"
    "  101  Gasolinas\r\n  102  Oleo diesel\r\n  103  GLP\r\n  201  Produtos farmaceuticos\r\n"
    "  301  Cervejas frias\r\n  302  Outras bebidas frias\r\n  401  Autopecas\r\n  501  Pneus novos\r\n"
    "\r\n"
    "CST 06 - Tabela 4.3.13 (aliquota zero)\r\n"
    "  101  Adubos e fertilizantes\r\n  102  Defensivos agropecuarios\r\n  103  Sementes e mudas\r\n"
    "  201  Livros, jornais e periodicos\r\n  301  Aeronaves e partes\r\n  401  Cesta basica\r\n"
    "\r\n"
    "CST 07 - Tabela 4.3.14 (isencao)\r\n"
    "  101  Vendas a Zona Franca de Manaus\r\n  102  Vendas a areas de livre comercio\r\n  999  Outras isencoes\r\n"
    "\r\n"
    "CST 08 - Tabela 4.3.15 (sem incidencia)\r\n"
    "  101  Exportacao direta\r\n  102  Vendas a comerciais exportadoras\r\n  999  Outras\r\n"
    "\r\n"
    "CST 09 - Tabela 4.3.16 (suspensao)\r\n"
    "  101  Insumos agropecuarios (Lei 10.925/04)\r\n  102  Materia-prima ou embalagem para industria\r\n"
    "  999  Outras\r\n"
    "\r\n"
    "Observacoes:\r\n"
    "- Tabela parcial: a lista completa esta no Guia Pratico da EFD-Contribuicoes.\r\n"
    "- 999 e o codigo generico.\r\n"
    "- CST 01, 02 e 05 nao precisam de codigo.\r\n"
    "- Produto deixado em branco recebe o codigo padrao por CST (SPED_NAT_REC_PADRAO) ao gerar o SPED.\r\n"
    "- Preencha somente para produtos de categoria especifica.\r\n";

// A field with a small button at its right ("+", "..."), in one box.
QWidget* comBotao(QWidget* pai, QWidget* campo, const char* nome, const QString& texto, const QString& dica,
                  QPushButton*& b)
{
    auto* caixa = new QWidget(pai);
    auto* l = new QHBoxLayout(caixa);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    // The field was created as a child of the page. It moves into the box so that both are placed
    // and destroyed together; the object stays the same, so the pointer kept in m_campos remains
    // valid.
    campo->setParent(caixa);
    l->addWidget(campo, 1);
    // The button goes out through the reference, so the caller's member is set when this returns
    // and can be connected right after.
    b = botao(caixa, nome, texto);
    b->setToolTip(dica);
    // One character ("+") gets 26 pixels, a longer text ("...") gets 32.
    b->setFixedWidth(texto.size() > 1 ? 32 : 26);
    l->addWidget(b);
    return caixa;
}

} // namespace

// Registers how the form is made, not a form. Dados is tested at each request, because the factory
// runs later than this call; without it the factory returns a null pointer. The form comes out
// without a product: showEvent loads the one named in its "produto" property if nobody called
// Abrir before.
void TFrmCadProduto::Registrar()
{
    const TFabricaTela fabrica = [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TFrmCadProduto(*Dados, DMEstoque, parent) : nullptr;
    };
    // The product list asks for "TfrmCadProduto"; other screens spell the class with a capital F.
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadProduto"), fabrica);
    // The same factory under the second spelling, so both names give the same form.
    TRegistroTelas::Registrar(QStringLiteral("TFrmCadProduto"), fabrica);
}

// Creates the widgets and their connections but loads no row. Widgets made by texto, marca and
// lista enter m_campos on creation, and from then on escrever and mostrarCampo handle them without
// further code. FDados is a reference, so the TDados passed in must outlive the form.
TFrmCadProduto::TFrmCadProduto(TDados& dados, TDMEstoque* estoque, QWidget* parent) : QDialog(parent), FDados(dados)
{
    // Without a stock module from the caller the form makes one and owns it through
    // m_estoqueProprio. FEstoque is a plain pointer to whichever of the two is in use, and
    // FCadastro is built on it, so this has to come first.
    if (!estoque) {
        m_estoqueProprio = std::make_unique<TDMEstoque>(&dados);
        estoque = m_estoqueProprio.get();
    }
    FEstoque = estoque;
    FCadastro = std::make_unique<TCadastroProduto>(dados, *estoque);
    setObjectName(QStringLiteral("frmCadProduto"));
    setWindowTitle(QStringLiteral("Cadastro de Produtos"));
    auto* raiz = new QVBoxLayout(this);

    // --- General area -----------------------------------------------------------------------
    auto* geral = new QWidget(this);
    auto* g = new QGridLayout(geral);
    int linha = 0;
    // Puts a label at `col` and its field in the next column, on the row `linha` has at the time
    // of the call, since it is captured by reference. `span` counts the field's columns only: with
    // col 2 and span 3 the label takes column 2 and the field columns 3 to 5.
    const auto rotulo = [&](const QString& texto, QWidget* campo, int col, int span = 1) {
        g->addWidget(new QLabel(texto, geral), linha, col);
        g->addWidget(campo, linha, col + 1, 1, span);
    };
    // The code is a label and not an entry of m_campos, so nothing typed can change it; Mostrar
    // fills it by hand.
    lblCodigo = new QLabel(geral);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    g->addWidget(new QLabel(u("Código"), geral), linha, 0);
    g->addWidget(lblCodigo, linha, 1);
    cbTipo = new QComboBox(geral);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems(TCadastroProduto::Tipos());
    // This must remain the first entry of m_campos: the connection below writes the field at
    // position 0. A field added before it would be written in its place.
    m_campos.append({cbTipo, QStringLiteral("TIPO"), TTipoCampo::Lista});
    connect(cbTipo, &QComboBox::activated, this, [this] { escrever(m_campos.at(0)); });
    rotulo(QStringLiteral("Tipo"), cbTipo, 2, 3);
    ++linha;
    edtDescricao = texto(geral, "edtDescricao", "DESCRICAO", TTipoCampo::Maiusculo);
    edtDescricao->setMaxLength(100);
    edtDescricao->setToolTip(QStringLiteral("Para Cadastrar Vale Presente use: *GIFT-CARD*"));
    rotulo(u("Descrição"), edtDescricao, 0, 5);
    ++linha;
    edtCodBarra = texto(geral, "edtCodBarra", "CODBARRA");
    edtCodBarra->setMaxLength(13);
    rotulo(u("Cód. Barras"),
           comBotao(geral, edtCodBarra, "btnConsultaGTIN", QStringLiteral("..."),
                    u("Consultar o código de barras na Cosmos"), btnConsultaGTIN),
           0);
    edtCodBarraAtacado = texto(geral, "edtCodBarraAtacado", "COD_BARRA_ATACADO");
    edtCodBarraAtacado->setMaxLength(13);
    rotulo(u("Cód. Barras Caixa"), edtCodBarraAtacado, 2);
    edtReferencia = texto(geral, "edtReferencia", "REFERENCIA", TTipoCampo::Maiusculo);
    rotulo(u("Referência"), edtReferencia, 4);
    ++linha;
    edtMedidas = texto(geral, "edtMedidas", "MEDIDAS", TTipoCampo::Maiusculo);
    rotulo(QStringLiteral("Tamanho"), edtMedidas, 0);
    edtCor = texto(geral, "edtCor", "COR", TTipoCampo::Maiusculo);
    rotulo(QStringLiteral("Cor"), edtCor, 2);
    cbOrdemTouch = lista(geral, "cbOrdemTouch", "ORDEM_TOUCH");
    rotulo(QStringLiteral("Ordem Touch"), cbOrdemTouch, 4);
    ++linha;
    // Each look-up of a registry has its button ("+", or F2 in the look-up) that opens the registry.
    const auto comRegistro = [this](QWidget* pai, QComboBox* cb, const char* nome, const QString& classe,
                                    QPushButton*& b) {
        // `classe` is captured by value because the click comes long after this lambda's arguments
        // are gone. `b` is already set here, since comBotao fills it before it returns.
        QWidget* caixa = comBotao(pai, cb, nome, QStringLiteral("+"), QStringLiteral("F2 | Cadastrar"), b);
        connect(b, &QPushButton::clicked, this, [this, classe] { btnRegistroClick(classe); });
        return caixa;
    };
    cbMarca = lista(geral, "cbMarca", "FK_MARCA");
    rotulo(QStringLiteral("Marca"),
           comRegistro(geral, cbMarca, "btnCadMarca", QStringLiteral("TfrmMarca"), btnCadMarca), 0);
    cbGrupo = lista(geral, "cbGrupo", "GRUPO");
    rotulo(QStringLiteral("Grupo"),
           comRegistro(geral, cbGrupo, "btnCadGrupo", QStringLiteral("TfrmGrupo"), btnCadGrupo), 2);
    cbUnidade = lista(geral, "cbUnidade", "UNIDADE");
    // A unit not yet registered can be typed (three letters).
    cbUnidade->setEditable(true);
    // lista() writes when an item is picked; a unit typed by hand needs this second connection,
    // made when the editor is left. It must follow setEditable(true), because a combo box that is
    // not editable has no line edit to connect to.
    connect(cbUnidade->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        for (const TCampo& k : m_campos)
            if (k.campo == cbUnidade) escrever(k);
    });
    rotulo(QStringLiteral("Unidade"),
           comRegistro(geral, cbUnidade, "btnCadUnidade", QStringLiteral("TfrmUnidade"), btnCadUnidade), 4);
    ++linha;
    cbFornecedor = lista(geral, "cbFornecedor", "ULTFORN");
    rotulo(u("Últ. Fornecedor"), cbFornecedor, 0, 3);
    // This button is not made by comRegistro: its handler refills just the supplier list and does
    // not take a code into the row, while btnRegistroClick does both refilling of all lists and
    // choosing.
    btnCadFornecedor = botao(geral, "btnCadFornecedor", QStringLiteral("+"));
    g->addWidget(btnCadFornecedor, linha, 4);
    connect(btnCadFornecedor, &QPushButton::clicked, this, &TFrmCadProduto::btnCadFornecedorClick);
    ++linha;
    edtPrCusto = texto(geral, "edtPrCusto", "PR_CUSTO", TTipoCampo::Decimal);
    rotulo(QStringLiteral("R$ Compra"), edtPrCusto, 0);
    edtPercCusto = texto(geral, "edtPercCusto", "PERC_CUSTO", TTipoCampo::Decimal);
    rotulo(QStringLiteral("% Custos"), edtPercCusto, 2);
    edtPrCusto2 = texto(geral, "edtPrCusto2", "PR_CUSTO2", TTipoCampo::Decimal);
    rotulo(QStringLiteral("R$ Custo"), edtPrCusto2, 4);
    ++linha;
    edtMargem = texto(geral, "edtMargem", "MARGEM", TTipoCampo::Decimal);
    rotulo(QStringLiteral("% Lucro"), edtMargem, 0);
    edtPrVenda = texto(geral, "edtPrVenda", "PR_VENDA", TTipoCampo::Decimal);
    rotulo(QStringLiteral("R$ Venda"), edtPrVenda, 2);
    edtComissao = texto(geral, "edtComissao", "COMISSAO", TTipoCampo::Decimal);
    rotulo(QStringLiteral("Perc. % "), edtComissao, 4);
    ++linha;
    edtPrecoAtacado = texto(geral, "edtPrecoAtacado", "PRECO_ATACADO", TTipoCampo::Decimal);
    rotulo(QStringLiteral("R$ Atacado"), edtPrecoAtacado, 0);
    // The last argument is the number of decimals shown by MostrarDecimal. Quantities and weights
    // pass 3, prices and percentages here leave the default of texto().
    edtQtdAtacado = texto(geral, "edtQtdAtacado", "QTD_ATACADO", TTipoCampo::Decimal, 3);
    rotulo(QStringLiteral("Qtd. Atacado"), edtQtdAtacado, 2);
    ++linha;
    edtEstoqueInicial = texto(geral, "edtEstoqueInicial", "ESTOQUE_INICIAL", TTipoCampo::Decimal, 3);
    rotulo(QStringLiteral("Estoque Inicial"), edtEstoqueInicial, 0);
    edtQtdAtual = texto(geral, "edtQtdAtual", "QTD_ATUAL", TTipoCampo::Decimal, 3);
    // Read-only is what keeps this column from being written: the handler in texto() and the ones
    // that take a half-typed field on saving or leaving skip read-only boxes.
    edtQtdAtual->setReadOnly(true);
    edtQtdAtual->setToolTip(u("Editavel Somente por lançamento"));
    rotulo(QStringLiteral("Estoque Atual"), edtQtdAtual, 2);
    edtQtdMin = texto(geral, "edtQtdMin", "QTD_MIN", TTipoCampo::Decimal, 3);
    rotulo(u("Estoque Mínimo"), edtQtdMin, 4);
    ++linha;
    edtPesoL = texto(geral, "edtPesoL", "PESO_L", TTipoCampo::Decimal, 3);
    rotulo(QStringLiteral("Peso L."), edtPesoL, 0);
    edtPesoB = texto(geral, "edtPesoB", "PESO_B", TTipoCampo::Decimal, 3);
    rotulo(QStringLiteral("Peso B."), edtPesoB, 2);

    // The picture, its buttons and its menu.
    {
        auto* caixa = new QWidget(geral);
        auto* l = new QVBoxLayout(caixa);
        l->setContentsMargins(0, 0, 0, 0);
        imgFoto = new QLabel(caixa);
        imgFoto->setObjectName(QStringLiteral("imgFoto"));
        imgFoto->setFixedSize(150, 150);
        imgFoto->setAlignment(Qt::AlignCenter);
        imgFoto->setFrameShape(QFrame::Box);
        imgFoto->setCursor(Qt::PointingHandCursor);
        imgFoto->setToolTip(u("Clique para escolher a imagem; botão direito: mais opções"));
        // A QLabel has no click signal, so eventFilter turns the left button into imgFotoClick.
        // The right button goes by the custom context menu and opens pmFoto.
        imgFoto->installEventFilter(this);
        imgFoto->setContextMenuPolicy(Qt::CustomContextMenu);
        l->addWidget(imgFoto, 0, Qt::AlignHCenter);
        btnLimparImagem = botao(caixa, "btnLimparImagem", QStringLiteral("Limpar Imagem"));
        btnGoogleImagens = botao(caixa, "btnGoogleImagens", QStringLiteral("Google Imagens"));
        auto* btnPesquisarImagem = botao(caixa, "btnPesquisarImagem", QStringLiteral("Pesquisar Imagem"));
        btnPesquisarImagem->setToolTip(u("Procura a imagem do produto pelo código de barras e pela descrição"));
        for (QPushButton* b : {btnLimparImagem, btnGoogleImagens, btnPesquisarImagem}) l->addWidget(b);
        l->addStretch();
        // The three label and field pairs take columns 0 to 5, so the picture stands in column 6
        // beside all of them. `linha` is the index of the last row, 10 at this point, hence a span
        // of 11 rows.
        g->addWidget(caixa, 0, 6, linha + 1, 1);
        pmFoto = new QMenu(this);
        pmFoto->setObjectName(QStringLiteral("pmFoto"));
        pmFoto->addAction(QStringLiteral("Carregar Imagem..."), this, &TFrmCadProduto::imgFotoClick);
        pmFoto->addAction(QStringLiteral("Pesquisar Imagem na Web"), this, &TFrmCadProduto::PesquisarImagemClick);
        pmFoto->addAction(QStringLiteral("Google Imagens"), this, &TFrmCadProduto::btnGoogleImagensClick);
        pmFoto->addSeparator();
        pmFoto->addAction(QStringLiteral("Limpar Imagem"), this, &TFrmCadProduto::btnLimparImagemClick);
        connect(imgFoto, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& p) { pmFoto->popup(imgFoto->mapToGlobal(p)); });
        connect(btnLimparImagem, &QPushButton::clicked, this, &TFrmCadProduto::btnLimparImagemClick);
        connect(btnGoogleImagens, &QPushButton::clicked, this, &TFrmCadProduto::btnGoogleImagensClick);
        connect(btnPesquisarImagem, &QPushButton::clicked, this, &TFrmCadProduto::PesquisarImagemClick);
        // comBotao created this button together with the barcode field, further up; it gets its
        // action here.
        connect(btnConsultaGTIN, &QPushButton::clicked, this, &TFrmCadProduto::btnConsultaGTINClick);
    }

    // --- Side menu and tab groups ---------------------------------------------------------
    auto* meio = new QHBoxLayout;
    auto* menu = new QVBoxLayout;
    // The order in which the groups are added is their number in BotaoMenuClick: 0 "Complementar",
    // 1 "Tributação", 2 "Estoque & Variações", 3 "Comercial", 4 "Setorial". The side menu and the
    // fixed numbers in BotaoMenuClick and reagir rely on it, so a group put in the middle means
    // changing those too.
    pgPrincipal = new QTabWidget(this);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));

    // "Complementar"
    auto* complementar = new QWidget(pgPrincipal);
    auto* lc = new QVBoxLayout(complementar);
    pgComplementar = new QTabWidget(complementar);
    lc->addWidget(pgComplementar);
    auto* parametros = new QWidget(pgComplementar);
    auto* gp = new QGridLayout(parametros);
    chkEfiscal = marca(parametros, "chkEfiscal", QStringLiteral("Permite Venda"), "EFISCAL");
    auto* chkAtivo = marca(parametros, "chkAtivo", QStringLiteral("Ativo"), "ATIVO");
    auto* chkPrecoVariavel = marca(parametros, "chkPrecoVariavel", QStringLiteral("Preço Variavel"), "PRECO_VARIAVEL");
    // marca() leaves this one box unconnected; its click is handled at the end of the constructor
    // through ServicoClicado.
    chkServico = marca(parametros, "chkServico", u("Serviço"), "SERVICO");
    chkCombustivel = marca(parametros, "chkCombustivel", u("Combustível"), "COMBUSTIVEL");
    auto* chkApp = marca(parametros, "chkApp", QStringLiteral("Mostrar no App"), "RESTAUTANTE");
    auto* chkInternet = marca(parametros, "chkInternet", QStringLiteral("Integrar e-commerce"), "INTERNET");
    auto* chkCozinha = marca(parametros, "chkCozinha", QStringLiteral("Pedir na Cozinha"), "IMPCOZ");
    chkProdutoPesado = marca(parametros, "chkProdutoPesado", QStringLiteral("Produto Pesado"), "PRODUTO_PESADO");
    chkRemedio = marca(parametros, "chkRemedio", QStringLiteral("Produto + 18"), "REMEDIO");
    chkUsaTabPreco = marca(parametros, "chkUsaTabPreco", QStringLiteral("Usar Tab. Preço"), "USA_TAB_PRECO");
    chkGrade = marca(parametros, "chkGrade", QStringLiteral("Usa grade"), "GRADE");
    chkComposicao = marca(parametros, "chkComposicao", u("Composição"), "COMPOSICAO");
    chkFabricado = marca(parametros, "chkFabricado", QStringLiteral("Fabricado"), "FABRICADO");
    chkControlaLote = marca(parametros, "chkControlaLote", QStringLiteral("Controla lote/validade"), "CONTROLA_LOTE");
    chkUsaImei = marca(parametros, "chkUsaImei", QStringLiteral("Usar na IMEI"), "USA_IMEI");
    auto* chkComissao = marca(parametros, "chkPagaComissao", QStringLiteral("Paga Comissão"), "PAGA_COMISSAO");
    // Made by hand because marca() registers its boxes with the default checked and unchecked
    // values and takes no others. mostrarCampo compares the column with the same pair, so the
    // reversal holds in both directions.
    chkAdicional = new QCheckBox(QStringLiteral("Adicional "), parametros);
    chkAdicional->setObjectName(QStringLiteral("chkAdicional"));
    // Checked means 0, unchecked 1.
    m_campos.append(
        {chkAdicional, QStringLiteral("TEMPO_ESPERA"), TTipoCampo::Marca, 0, QStringLiteral("0"), QStringLiteral("1")});
    connect(chkAdicional, &QCheckBox::clicked, this, [this] {
        for (const TCampo& c : m_campos)
            if (c.campo == chkAdicional) escrever(c);
    });
    int i = 0;
    for (QCheckBox* c : {chkEfiscal, chkAtivo, chkPrecoVariavel, chkServico, chkCombustivel, chkApp, chkInternet,
                         chkCozinha, chkProdutoPesado, chkRemedio, chkUsaTabPreco, chkGrade, chkComposicao,
                         chkFabricado, chkControlaLote, chkUsaImei, chkComissao, chkAdicional}) {
        // Three boxes to a row, in the order of the list: number 7, "Pedir na Cozinha", lands in
        // row 2, column 1. The 18 boxes fill six rows.
        gp->addWidget(c, i / 3, i % 3);
        ++i;
    }
    pgComplementar->addTab(parametros, QStringLiteral("Parâmetros"));
    auto* adicionais = new QWidget(pgComplementar);
    auto* fa = new QFormLayout(adicionais);
    fa->addRow(u("Localização"), texto(adicionais, "edtLocalizacao", "LOCALIZACAO", TTipoCampo::Maiusculo));
    fa->addRow(u("Aplicação"), texto(adicionais, "edtAplicacao", "APLICACAO"));
    chkMedicamento = new QCheckBox(QStringLiteral("Medicamento"), adicionais);
    chkMedicamento->setObjectName(QStringLiteral("chkMedicamento"));
    // The second box on the column REMEDIO, next to chkRemedio. The two stay equal because each
    // click ends in Mostrar, which sets both from the row.
    m_campos.append({chkMedicamento, QStringLiteral("REMEDIO"), TTipoCampo::Marca});
    connect(chkMedicamento, &QCheckBox::clicked, this, [this] {
        for (const TCampo& c : m_campos)
            if (c.campo == chkMedicamento) escrever(c);
    });
    fa->addRow(chkMedicamento);
    // Usable only while REMEDIO is marked in the row; ajustarAbas enables and disables it.
    cbPrincipioAtivo = lista(adicionais, "cbPrincipioAtivo", "FK_PRINCIPIO_ATIVO");
    fa->addRow(u("Princípio Ativo"), comRegistro(adicionais, cbPrincipioAtivo, "btnCadPrincipio",
                                                 QStringLiteral("TfrmPrincipio"), btnCadPrincipio));
    pgComplementar->addTab(adicionais, QStringLiteral("Adicionais"));
    pgPrincipal->addTab(complementar, QStringLiteral("Complementar"));

    // "Tributação"
    auto* tributacao = new QWidget(pgPrincipal);
    auto* lt = new QVBoxLayout(tributacao);
    pgTributacao = new QTabWidget(tributacao);
    pgTributacao->setObjectName(QStringLiteral("pgTributacao"));
    lt->addWidget(pgTributacao);
    auto* classificacao = new QWidget(pgTributacao);
    auto* fcl = new QFormLayout(classificacao);
    edtNCM = texto(classificacao, "edtNCM", "NCM");
    edtNCM->setMaxLength(8);
    lblDescricaoNCM = new QLabel(classificacao);
    lblDescricaoNCM->setObjectName(QStringLiteral("lblDescricaoNCM"));
    fcl->addRow(QStringLiteral("NCM"), comBotao(classificacao, edtNCM, "btnVerificaNCM", QStringLiteral("..."),
                                                u("Buscar NCM pela descrição ou pelo código de barras"),
                                                btnVerificaNCM));
    connect(btnVerificaNCM, &QPushButton::clicked, this, &TFrmCadProduto::verifica_ncm);
    fcl->addRow(QString(), lblDescricaoNCM);
    edtCEST = texto(classificacao, "edtCEST", "CEST");
    edtCEST->setMaxLength(7);
    fcl->addRow(QStringLiteral("CEST"), edtCEST);
    fcl->addRow(QStringLiteral("Origem"), texto(classificacao, "edtOrigem", "ORIGEM", TTipoCampo::Inteiro));
    edtCFOP = texto(classificacao, "edtCFOP", "CFOP");
    edtCFOP->setMaxLength(4);
    fcl->addRow(QStringLiteral("CFOP"), edtCFOP);
    edtCFOPExterno = texto(classificacao, "edtCFOPExterno", "CFOP_EXTERNO", TTipoCampo::Inteiro);
    fcl->addRow(QStringLiteral("CFOP Externo"), edtCFOPExterno);
    fcl->addRow(u("Cód. Benefício"), texto(classificacao, "edtCodBeneficio", "COD_BENEFICIO"));
    pgTributacao->addTab(classificacao, u("Classificação"));
    auto* icms = new QWidget(pgTributacao);
    auto* fi = new QFormLayout(icms);
    // Tax codes are text so that leading zeros survive: "060" stays "060", while a field of type
    // Inteiro would store 60.
    edtCSTICMS = texto(icms, "edtCSTICMS", "CSTICMS");
    edtCSTICMS->setMaxLength(3);
    fi->addRow(QStringLiteral("CST ICMS"), edtCSTICMS);
    cbCSOSN = lista(icms, "cbCSOSN", "CSOSN");
    fi->addRow(QStringLiteral("CSOSN"), cbCSOSN);
    fi->addRow(QStringLiteral("% ICMS"), texto(icms, "edtAliqICM", "ALIQ_ICM", TTipoCampo::Decimal));
    fi->addRow(QStringLiteral("CST Externo"), texto(icms, "edtCSTExterno", "CST_EXTERNO"));
    fi->addRow(QStringLiteral("CSOSN Externo"), texto(icms, "edtCSOSNExterno", "CSOSN_EXTERNO"));
    fi->addRow(QStringLiteral("% ICMS Externo"),
               texto(icms, "edtAliqICMSExterno", "ALIQ_ICMS_EXTERNO", TTipoCampo::Decimal));
    fi->addRow(u("% Redução Base"), texto(icms, "edtReducaoBase", "REDUCAO_BASE", TTipoCampo::Decimal));
    fi->addRow(QStringLiteral("% MVA"), texto(icms, "edtMVA", "MVA", TTipoCampo::Decimal));
    fi->addRow(QStringLiteral("% FCP"), texto(icms, "edtFCP", "FCP", TTipoCampo::Decimal));
    pgTributacao->addTab(icms, QStringLiteral("ICMS"));
    auto* pis = new QWidget(pgTributacao);
    auto* fp = new QFormLayout(pis);
    cbCSTE = lista(pis, "cbCSTE", "CSTE");
    cbCSTS = lista(pis, "cbCSTS", "CSTS");
    fp->addRow(QStringLiteral("CST Entrada"), cbCSTE);
    fp->addRow(u("CST Saída"), cbCSTS);
    fp->addRow(QStringLiteral("% PIS"), texto(pis, "edtAliqPIS", "ALIQ_PIS", TTipoCampo::Decimal));
    fp->addRow(QStringLiteral("% COFINS"), texto(pis, "edtAliqCOF", "ALIQ_COF", TTipoCampo::Decimal));
    fp->addRow(QStringLiteral("NAT_REC PIS"), texto(pis, "edtNatRecPis", "NAT_REC_PIS"));
    fp->addRow(QStringLiteral("NAT_REC COFINS"), texto(pis, "edtNatRecCofins", "NAT_REC_COFINS"));
    auto* btnNatRec = botao(pis, "btnNatRec", u("Ver Tabela de Códigos Natureza Receita"));
    connect(btnNatRec, &QPushButton::clicked, this, &TFrmCadProduto::btnNatRecClick);
    fp->addRow(btnNatRec);
    fp->addRow(marca(pis, "chkMonofasica", u("Produto com tributação monofásica"), "TRIBUTACAO_MONOFASICA"));
    pgTributacao->addTab(pis, QStringLiteral("PIS / COFINS"));
    auto* ipi = new QWidget(pgTributacao);
    auto* fip = new QFormLayout(ipi);
    cbCSTIPI = lista(ipi, "cbCSTIPI", "CSTIPI");
    fip->addRow(QStringLiteral("CST IPI"), cbCSTIPI);
    fip->addRow(QStringLiteral("% IPI"), texto(ipi, "edtAliqIPI", "ALIQ_IPI", TTipoCampo::Decimal));
    pgTributacao->addTab(ipi, QStringLiteral("IPI / Outros"));
    auto* servico = new QWidget(pgTributacao);
    auto* fs = new QFormLayout(servico);
    lblServico = new QLabel(servico);
    lblServico->setObjectName(QStringLiteral("lblServico"));
    lblServicoDica = new QLabel(servico);
    lblServicoDica->setObjectName(QStringLiteral("lblServicoDica"));
    fs->addRow(lblServico);
    fs->addRow(lblServicoDica);
    // edtLC116, edtCNAEServico and edtAliqISS have no member of their own. ajustarAbas finds them
    // by these object names to enable them for services, so a name changed here must be changed
    // there as well.
    fs->addRow(QStringLiteral("Item LC 116"), texto(servico, "edtLC116", "COD_SERVICO_LC116"));
    fs->addRow(QStringLiteral("CNAE"), texto(servico, "edtCNAEServico", "CNAE_SERVICO"));
    fs->addRow(QStringLiteral("% ISS"), texto(servico, "edtAliqISS", "ALIQ_ISS", TTipoCampo::Decimal));
    fs->addRow(QStringLiteral("Garantia (dias)"), texto(servico, "edtGarantia", "GARANTIA_DIAS", TTipoCampo::Inteiro));
    fs->addRow(QStringLiteral("NBS"), texto(servico, "edtNBS", "NCM_NBS"));
    fs->addRow(QStringLiteral("Cód. Trib. Municipal"), texto(servico, "edtCodTribMun", "COD_TRIB_MUN"));
    pgTributacao->addTab(servico, u("Serviço / NFS-e"));
    auto* reforma = new QWidget(pgTributacao);
    auto* fr = new QFormLayout(reforma);
    cbCClassTrib = lista(reforma, "cbCClassTrib", "CCLASSTRIB");
    fr->addRow(QStringLiteral("cClassTrib"), cbCClassTrib);
    // F2 recognises this field, the two other CST fields of this tab kind and the notes by object
    // name, in keyPressEvent.
    fr->addRow(QStringLiteral("CST IBS/CBS"), texto(reforma, "edtCSTIBSCBS", "CST_IBS_CBS"));
    fr->addRow(QStringLiteral("% CBS"), texto(reforma, "edtAliqCBS", "ALIQ_CBS", TTipoCampo::Decimal));
    fr->addRow(QStringLiteral("% IBS UF"), texto(reforma, "edtAliqIBSUF", "ALIQ_IBS_UF", TTipoCampo::Decimal));
    fr->addRow(QStringLiteral("% IBS Mun."), texto(reforma, "edtAliqIBSMun", "ALIQ_IBS_MUN", TTipoCampo::Decimal));
    fr->addRow(QStringLiteral("Monofásico IBS/CBS"),
               marca(reforma, "chkMonoIBSCBS", QStringLiteral("Monofásico"), "IND_MONOFASICO_IBSCBS"));
    fr->addRow(QStringLiteral("CST IBS Devolução"), texto(reforma, "edtCSTIBSDevol", "CST_IBS_DEVOL"));
    fr->addRow(QStringLiteral("CFOP Devolução"), texto(reforma, "edtCFOPDevolucao", "CFOP_DEVOLUCAO"));
    fr->addRow(QStringLiteral("CST IBS Exterior"), texto(reforma, "edtCSTIBSExterior", "CST_IBS_EXTERIOR"));
    fr->addRow(QStringLiteral("Observações"), texto(reforma, "edtObsReforma", "OBS_TRIBUT_REFORMA"));
    pgTributacao->addTab(reforma, u("Reforma Tributária"));
    pgPrincipal->addTab(tributacao, u("Tributação"));

    // "Estoque & Variações": the variant, kit and batch tabs are added by their screens.
    auto* estoqueAba = new QWidget(pgPrincipal);
    auto* le = new QVBoxLayout(estoqueAba);
    pgEstoque = new QTabWidget(estoqueAba);
    pgEstoque->setObjectName(QStringLiteral("pgEstoque"));
    le->addWidget(pgEstoque);
    pgPrincipal->addTab(estoqueAba, u("Estoque & Variações"));

    // "Comercial"
    auto* comercial = new QWidget(pgPrincipal);
    auto* lco = new QVBoxLayout(comercial);
    pgComercial = new QTabWidget(comercial);
    lco->addWidget(pgComercial);
    auto* promocao = new QWidget(pgComercial);
    auto* fpr = new QFormLayout(promocao);
    fpr->addRow(QStringLiteral("R$ Promoção Varejo"),
                texto(promocao, "edtPromoVarejo", "PRECO_PROMO_VAREJO", TTipoCampo::Decimal));
    fpr->addRow(QStringLiteral("R$ Promoção Atacado"),
                texto(promocao, "edtPromoAtacado", "PRECO_PROMO_ATACADO", TTipoCampo::Decimal));
    fpr->addRow(QStringLiteral("Início"), texto(promocao, "edtInicioPromocao", "INICIO_PROMOCAO", TTipoCampo::Data));
    fpr->addRow(QStringLiteral("Fim"), texto(promocao, "edtFimPromocao", "FIM_PROMOCAO", TTipoCampo::Data));
    auto* bp = new QHBoxLayout;
    auto* btnLimpa = botao(promocao, "btnLimpaPromocao", QStringLiteral("Limpa Promoção"));
    auto* btnIndef = botao(promocao, "btnValidadeIndefinida", QStringLiteral("Validade Indefinida"));
    connect(btnLimpa, &QPushButton::clicked, this, &TFrmCadProduto::btnLimpaPromocaoClick);
    connect(btnIndef, &QPushButton::clicked, this, &TFrmCadProduto::btnValidadeIndefinidaClick);
    bp->addWidget(btnLimpa);
    bp->addWidget(btnIndef);
    fpr->addRow(bp);
    pgComercial->addTab(promocao, QStringLiteral("Promoção"));
    // The page is kept as a member because ajustarAbas shows or hides its tab by USA_TAB_PRECO,
    // and reagir jumps to it when that box is checked.
    tsTabPreco = new QWidget(pgComercial);
    tsTabPreco->setObjectName(QStringLiteral("tsTabPreco"));
    pgComercial->addTab(tsTabPreco, QStringLiteral("Tab. Preço"));
    // Three columns, as many as mostrarUltimosPrecos fills from each row it reads.
    gridUltimosPrecos = new QTableWidget(0, 3, pgComercial);
    gridUltimosPrecos->setObjectName(QStringLiteral("gridUltimosPrecos"));
    gridUltimosPrecos->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Preço"), u("Usuário")});
    gridUltimosPrecos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridUltimosPrecos->horizontalHeader()->setStretchLastSection(true);
    pgComercial->addTab(gridUltimosPrecos, QStringLiteral("Ultimos Preços"));
    pgPrincipal->addTab(comercial, QStringLiteral("Comercial"));

    // "Setorial"
    auto* setorial = new QWidget(pgPrincipal);
    auto* ls = new QVBoxLayout(setorial);
    pgSetorial = new QTabWidget(setorial);
    ls->addWidget(pgSetorial);
    auto* balanca = new QWidget(pgSetorial);
    auto* fb = new QFormLayout(balanca);
    auto* lb = new QHBoxLayout;
    edtPrefixoBalanca = texto(balanca, "edtPrefixoBalanca", "PREFIXO_BALANCA");
    edtPrefixoBalanca->setMaxLength(8);
    btnGerarAuto = botao(balanca, "btnGerarAuto", QStringLiteral("Gerar Auto"));
    connect(btnGerarAuto, &QPushButton::clicked, this, &TFrmCadProduto::btnGerarAutoClick);
    lb->addWidget(edtPrefixoBalanca);
    lb->addWidget(btnGerarAuto);
    fb->addRow(u("Cód. Balança"), lb);
    fb->addRow(QStringLiteral("Validade (dias)"),
               texto(balanca, "edtValidadeBal", "VALIDADE_BAL", TTipoCampo::Inteiro));
    fb->addRow(QStringLiteral("Calorias"), texto(balanca, "edtCalorias", "CALORIAS", TTipoCampo::Inteiro));
    fb->addRow(QStringLiteral("Porção"), texto(balanca, "edtPorcao", "PORCAO", TTipoCampo::Inteiro));
    fb->addRow(QStringLiteral("Proteínas"), texto(balanca, "edtProteinas", "PROTEINAS", TTipoCampo::Decimal));
    fb->addRow(QStringLiteral("Carboidratos"), texto(balanca, "edtCarboidratos", "CARBOIDRATOS", TTipoCampo::Decimal));
    fb->addRow(QStringLiteral("Gorduras"), texto(balanca, "edtGorduras", "GORDURAS", TTipoCampo::Decimal));
    fb->addRow(QStringLiteral("Sódio"), texto(balanca, "edtSodio", "SODIO", TTipoCampo::Decimal));
    fb->addRow(QStringLiteral("Medida Caseira"), texto(balanca, "edtMedidaCaseira", "MEDIDA_CASEIRA"));
    pgSetorial->addTab(balanca, QStringLiteral("Balança"));
    tsCombustivel = new QWidget(pgSetorial);
    tsCombustivel->setObjectName(QStringLiteral("tsCombustivel"));
    auto* fco = new QFormLayout(tsCombustivel);
    edtANP = texto(tsCombustivel, "edtANP", "ANP");
    fco->addRow(QStringLiteral("Código ANP"), edtANP);
    fco->addRow(QStringLiteral("% GLP"), texto(tsCombustivel, "edtGLP", "GLP", TTipoCampo::Decimal, 4));
    fco->addRow(QStringLiteral("% GNn"), texto(tsCombustivel, "edtGNN", "GNN", TTipoCampo::Decimal, 4));
    fco->addRow(QStringLiteral("% GNi"), texto(tsCombustivel, "edtGNI", "GNI", TTipoCampo::Decimal, 4));
    fco->addRow(QStringLiteral("Valor p/ Kg sem ICMS"),
                texto(tsCombustivel, "edtPesoLiq", "PESO_LIQ", TTipoCampo::Decimal, 3));
    fco->addRow(QStringLiteral("Alíquota Ad Rem do imposto"), texto(tsCombustivel, "edtAdRem", "ADREMICMSRET"));
    edtPBIO = texto(tsCombustivel, "edtPBIO", "PBIO", TTipoCampo::Decimal);
    fco->addRow(QStringLiteral("% Biodiesel"), edtPBIO);
    pgSetorial->addTab(tsCombustivel, QStringLiteral("Combustível"));
    pgPrincipal->addTab(setorial, QStringLiteral("Setorial"));
    // With the bar hidden the groups change through BotaoMenuClick, which also keeps the pressed
    // button of the side menu in step with the page shown.
    pgPrincipal->tabBar()->hide();

    const char* nomesMenu[] = {"btnMenuComplementar", "btnMenuTributacao", "btnMenuEstoque", "btnMenuComercial",
                               "btnMenuSetorial"};
    const QStringList rotulosMenu{QStringLiteral("Complementar"), u("Tributação"), QStringLiteral("Estoque"),
                                  QStringLiteral("Comercial"), QStringLiteral("Setorial")};
    // The loop counts the captions and takes the object name at the same position, so both lists
    // need the same length and the order of the groups. `k` is captured by value: it is the page
    // number the button will open.
    for (int k = 0; k < rotulosMenu.size(); ++k) {
        auto* b = botao(this, nomesMenu[k], rotulosMenu.at(k));
        b->setCheckable(true);
        connect(b, &QPushButton::clicked, this, [this, k] { BotaoMenuClick(k); });
        menu->addWidget(b);
        botoesMenu << b;
    }
    // Kept for the groups that later screens show.
    for (const char* n : {"Reforma", "Grade", "Adicionais", "Combustível", "Tabela Preços", "Referências"}) {
        // These stay out of botoesMenu, where a button's position is taken as the number of a
        // page.
        auto* b = botao(this, "btnMenuOculto", u(n));
        b->hide();
        menu->addWidget(b);
    }
    menu->addStretch();
    meio->addLayout(menu);
    meio->addWidget(pgPrincipal, 1);

    // --- Bottom bar and status line -------------------------------------------------------
    auto* barra = new QHBoxLayout;
    btnSalvar = botao(this, "btnSalvar", QStringLiteral("F5 | Salvar"));
    btnSair = botao(this, "btnSair", QStringLiteral("ESC | Sair"));
    btnMovimentacao = botao(this, "btnMovimentacao", QStringLiteral("Movimentação"));
    btnFotoReferencia = botao(this, "btnFotoReferencia", QStringLiteral("Usar foto na Referência"));
    btnEtiquetas = botao(this, "btnEtiquetas", QStringLiteral("Etiquetas"));
    btnEmbalagem = botao(this, "btnEmbalagem", QStringLiteral("Embalagem"));
    btnReplicarTributacao = botao(this, "btnReplicarTributacao", u("Replicar Tributação"));
    btnReplicarTributacao->setToolTip(u("Copia o bloco fiscal (NCM, CST, alíquotas, IBS/CBS...) de outro produto. "
                                        "Identidade, preço e estoque são preservados."));
    for (QPushButton* b :
         {btnSalvar, btnSair, btnMovimentacao, btnFotoReferencia, btnEtiquetas, btnEmbalagem, btnReplicarTributacao})
        barra->addWidget(b);
    connect(btnSalvar, &QPushButton::clicked, this, &TFrmCadProduto::btnSalvarClick);
    // This button leaves at once, through btnSairClick; the Esc key asks for confirmation first,
    // in keyPressEvent.
    connect(btnSair, &QPushButton::clicked, this, &TFrmCadProduto::btnSairClick);
    connect(btnReplicarTributacao, &QPushButton::clicked, this, &TFrmCadProduto::btnReplicarTributacaoClick);
    connect(btnMovimentacao, &QPushButton::clicked, this,
            [this] { abrirTelaRegistrada(QStringLiteral("TfrmHistoricoProduto"), QStringLiteral("Movimentação")); });
    connect(btnEmbalagem, &QPushButton::clicked, this,
            [this] { abrirTelaRegistrada(QStringLiteral("TfrmEmbalagem"), QStringLiteral("Embalagem")); });
    connect(btnEtiquetas, &QPushButton::clicked, this,
            [this] { abrirTelaRegistrada(QStringLiteral("TfrmEtiquetas"), QStringLiteral("Etiquetas")); });
    connect(btnFotoReferencia, &QPushButton::clicked, this, [this] {
        abrirTelaRegistrada(QStringLiteral("TfrmFotoProduto"), QStringLiteral("Usar foto na Referência"));
    });
    pnlStatusFiscal = new QLabel(this);
    pnlStatusFiscal->setObjectName(QStringLiteral("pnlStatusFiscal"));
    pnlStatusFiscal->setAutoFillBackground(true);
    tmStatusFiscal = new QTimer(this);
    // Each edit starts this timer again, so a run of quick edits recalculates the tax status once,
    // 400 ms after the last of them.
    tmStatusFiscal->setSingleShot(true);
    tmStatusFiscal->setInterval(400);
    connect(tmStatusFiscal, &QTimer::timeout, this, &TFrmCadProduto::AtualizarStatusFiscal);

    raiz->addWidget(geral);
    raiz->addLayout(meio, 1);
    raiz->addLayout(barra);
    raiz->addWidget(pnlStatusFiscal);
    // The log lines of the web look-ups, kept but not shown.
    memoLog = new QPlainTextEdit(this);
    memoLog->setObjectName(QStringLiteral("memoLog"));
    memoLog->setReadOnly(true);
    memoLog->hide();
    // The small wait window of the picture finder.
    frmStatusX = new QDialog(this, Qt::FramelessWindowHint | Qt::Tool);
    frmStatusX->setObjectName(QStringLiteral("frmStatusX"));
    {
        auto* l = new QVBoxLayout(frmStatusX);
        auto* a = new QLabel(QStringLiteral("Aguarde"), frmStatusX);
        QFont f = a->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 4);
        a->setFont(f);
        a->setAlignment(Qt::AlignCenter);
        auto* b = new QLabel(QStringLiteral("Pesquisando imagem do produto"), frmStatusX);
        b->setAlignment(Qt::AlignCenter);
        l->addWidget(a);
        l->addWidget(b);
    }
    // Works on FCadastro, so it comes after it, and has to exist before the first Mostrar, which
    // asks it for the picture.
    FWeb = std::make_unique<TConsultasWebProduto>(*FCadastro);

    // textChanged also fires when the code sets the text, so the description follows an NCM
    // brought by a look-up or by another product as well as one typed by hand.
    connect(edtNCM, &QLineEdit::textChanged, this,
            [this](const QString& t) { lblDescricaoNCM->setText(FCadastro->DescricaoNCM(t)); });
    // "Serviço" does not pass through escrever: ServicoClicado takes the click in place of Define,
    // and the signal that reagir would emit is emitted here.
    connect(chkServico, &QCheckBox::clicked, this, [this](bool marcado) {
        FCadastro->ServicoClicado(marcado);
        Mostrar();
        emit CampoAlterado(QStringLiteral("SERVICO"));
    });
}

TFrmCadProduto::~TFrmCadProduto()
{
    // A form can be destroyed without passing through done(), so the jobs are stopped here too.
    // After done() this finds their members already empty.
    pararConsultas();
    // A form destroyed while still shown (a program ending with it open) hides only after its
    // members are gone: the focus then leaving a box or a grid's editor must not reach the
    // field list, the row or the tabs' lists any more.
    for (QWidget* w : findChildren<QWidget*>()) w->blockSignals(true);
}

// ------------------------------------------------------------------------------------------
// Fields

QLineEdit* TFrmCadProduto::texto(QWidget* pai, const char* nome, const QString& coluna, TTipoCampo tipo, int casas)
{
    // Creates an edit box bound to `coluna`. The handler looks its entry up in m_campos by the
    // widget each time, because a reference to the entry would dangle once the list grows and
    // moves its contents. It does nothing while Mostrar is filling the form or when the box is
    // read-only.
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    const TCampo c{e, coluna, tipo, casas};
    m_campos.append(c);
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
        if (m_mostrando || e->isReadOnly()) return;
        for (const TCampo& k : m_campos)
            if (k.campo == e) escrever(k);
    });
    return e;
}

// Creates a check box bound to `coluna`. It listens to clicked and not to toggled, because clicked
// comes from the user alone: setChecked in mostrarCampo does not fire it and so cannot write the
// column back.
QCheckBox* TFrmCadProduto::marca(QWidget* pai, const char* nome, const QString& caption, const QString& coluna)
{
    auto* b = new QCheckBox(caption, pai);
    b->setObjectName(QString::fromLatin1(nome));
    m_campos.append({b, coluna, TTipoCampo::Marca});
    if (coluna != QLatin1String("SERVICO"))
        connect(b, &QCheckBox::clicked, this, [this, b] {
            for (const TCampo& k : m_campos)
                if (k.campo == b) escrever(k);
        });
    return b;
}

// Creates a look-up box bound to `coluna`, still empty; encherListas puts the items in, while the
// Tipo box has its own fixed ones. The signal activated comes from a choice of the user, so
// filling the list or selecting an item by code writes nothing.
QComboBox* TFrmCadProduto::lista(QWidget* pai, const char* nome, const QString& coluna)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    m_campos.append({c, coluna, TTipoCampo::Lista});
    connect(c, &QComboBox::activated, this, [this, c] {
        for (const TCampo& k : m_campos)
            if (k.campo == c) escrever(k);
    });
    return c;
}

// Refills the look-ups from the registration. Clearing a box drops its selection, so a caller has
// to run Mostrar afterwards to select the row's values again, as Abrir and btnRegistroClick do.
void TFrmCadProduto::encherListas()
{
    const auto encher = [](QComboBox* c, const TCadastroProduto::TItens& itens, bool comCodigo) {
        c->clear();
        // The blank first item carries an empty value, which is how the user clears the column:
        // escrever takes the data of the chosen item.
        c->addItem(QString(), QVariant());
        for (const auto& [valor, caption] : itens)
            c->addItem(comCodigo ? valor + QStringLiteral(" - ") + caption : caption, valor);
    };
    // A list that cannot be read is logged and the form goes on. The lists after it in this block
    // are not reached and keep the items they had, none on the first opening.
    try {
        encher(cbMarca, FCadastro->Marcas(), false);
        encher(cbGrupo, FCadastro->Grupos(), false);
        encher(cbUnidade, FCadastro->Unidades(), false);
        encher(cbFornecedor, FCadastro->Fornecedores(), false);
        encher(cbPrincipioAtivo, FCadastro->PrincipiosAtivos(), false);
        encher(cbCSOSN, FCadastro->CSOSN(), true);
        encher(cbCSTE, FCadastro->PisCofins(), true);
        encher(cbCSTS, FCadastro->PisCofins(), true);
        encher(cbCSTIPI, FCadastro->Ipi(), true);
        encher(cbCClassTrib, FCadastro->ClassificacoesReforma(), true);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("listas do cadastro de produtos"),
                   QString::fromUtf8(e.what()));
    }
    cbOrdemTouch->clear();
    cbOrdemTouch->addItem(QString(), QString());
    for (const QString& o : TCadastroProduto::OrdensTouch()) cbOrdemTouch->addItem(o, o);
}

// Takes one widget's content into the row. The content becomes a value according to the field's
// type, Define stores it, reagir runs its consequences, and Mostrar then shows the whole row
// again, since one column can change others. The last step restarts the timer of the tax status
// line.
void TFrmCadProduto::escrever(const TCampo& c)
{
    // While Mostrar fills the widgets their signals must not write half-shown values back to the
    // row.
    if (m_mostrando) return;
    QVariant valor;
    switch (c.tipo) {
    case TTipoCampo::Texto:
    case TTipoCampo::Maiusculo: {
        const QString t = static_cast<QLineEdit*>(c.campo)->text();
        // Capitals are made here, not while typing; the box shows them when Mostrar reads the row
        // back.
        valor = c.tipo == TTipoCampo::Maiusculo ? t.toUpper() : t;
        break;
    }
    case TTipoCampo::Decimal: {
        const auto v = LerDecimal(static_cast<QLineEdit*>(c.campo)->text());
        // Text that is not a number leaves the column alone, and the box goes back to the row's
        // value.
        if (!v) {
            mostrarCampo(c);
            return;
        }
        valor = v->toVariant();
        break;
    }
    case TTipoCampo::Inteiro: {
        const QString t = static_cast<QLineEdit*>(c.campo)->text().trimmed();
        bool ok = false;
        const int n = t.toInt(&ok);
        // An empty box gives a null column, not zero: "" becomes null, "0" becomes 0 and "12"
        // becomes 12. Text that is not a whole number becomes null too, unlike the decimal fields,
        // which restore the old value.
        valor = t.isEmpty() ? QVariant() : ok ? QVariant(n) : QVariant();
        break;
    }
    case TTipoCampo::Data: {
        const QDate d =
            QDate::fromString(static_cast<QLineEdit*>(c.campo)->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        // A date that does not exist, such as 31 February, or text in another format clears the
        // column.
        valor = d.isValid() ? QVariant(d) : QVariant();
        break;
    }
    case TTipoCampo::Marca:
        // The pair of values belongs to the field, which is how "Adicional" stores "0" when
        // checked and "1" when not.
        valor = static_cast<QCheckBox*>(c.campo)->isChecked() ? c.marcado : c.desmarcado;
        break;
    case TTipoCampo::Lista: {
        auto* cb = static_cast<QComboBox*>(c.campo);
        // Three ways to read a list. TIPO stores the caption itself, as its items carry no data.
        // The editable unit stores what was typed, trimmed, in capitals and cut to three letters,
        // so " cxas " becomes "CXA". The others store the data of the chosen item.
        if (c.coluna == QLatin1String("TIPO"))
            valor = cb->currentText();
        else if (cb->isEditable())
            valor = cb->currentText().trimmed().toUpper().left(3);
        else
            valor = cb->currentData();
        break;
    }
    }
    try {
        // An exception from Define or from reagir ends in a message; Mostrar still runs after it,
        // so the screen goes back to what the row really holds.
        FCadastro->Define(c.coluna, valor);
        reagir(c.coluna);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    Mostrar();
    tmStatusFiscal->start();
}

void TFrmCadProduto::reagir(const QString& coluna)
{
    // The rules of the registration run before anything else here, so the steps below already see
    // their effect on the row.
    FCadastro->SaiuDoCampo(coluna);
    // Leaving the description (after the gift-card notice): the automatic NCM suggestion.
    // A barcode look-up under way brings its own NCM (and asks for one afterwards when it has none).
    if (coluna == QLatin1String("DESCRICAO") && !m_gtin) {
        // An empty text means there is nothing to search with or no need to, and no request is
        // made.
        const QString texto = FWeb->TextoParaNCM();
        if (!texto.isEmpty()) ObterNCMProduto(texto);
    }
    if (coluna == QLatin1String("USA_TAB_PRECO") && chkUsaTabPreco->isChecked()) {
        // BotaoMenuClick opens the first tab of "Comercial", so the price table has to be selected
        // after it; in the reverse order the jump would be lost.
        BotaoMenuClick(3);
        pgComercial->setCurrentWidget(tsTabPreco);
    }
    // Goes out after the rules have run and before escrever shows the row again, so a listener
    // that reads the row finds the new values, while the widgets may still have the old ones.
    emit CampoAlterado(coluna);
}

// The reverse of escrever for one field: reads the column and fills the widget by the same type. A
// change to how a type is stored has to be made in both.
void TFrmCadProduto::mostrarCampo(const TCampo& c)
{
    const TEditorRegistro& r = FCadastro->Linha();
    const QVariant v = r.Campo(c.coluna);
    switch (c.tipo) {
    case TTipoCampo::Texto:
    case TTipoCampo::Maiusculo:
        static_cast<QLineEdit*>(c.campo)->setText(v.isNull() ? QString() : v.toString().trimmed());
        break;
    case TTipoCampo::Decimal:
        static_cast<QLineEdit*>(c.campo)->setText(MostrarDecimal(v, c.casas));
        break;
    case TTipoCampo::Inteiro:
        // Null shows as an empty box and 0 as "0", matching the way escrever tells them apart.
        static_cast<QLineEdit*>(c.campo)->setText(v.isNull() ? QString() : QString::number(r.Inteiro(c.coluna)));
        break;
    case TTipoCampo::Data:
        static_cast<QLineEdit*>(c.campo)->setText(v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
        break;
    case TTipoCampo::Marca:
        // Checked only on an exact match with the field's checked value; any other content of the
        // column shows as unchecked.
        static_cast<QCheckBox*>(c.campo)->setChecked(r.Texto(c.coluna) == c.marcado);
        break;
    case TTipoCampo::Lista: {
        auto* cb = static_cast<QComboBox*>(c.campo);
        const QString t = v.isNull() ? QString() : v.toString().trimmed();
        if (cb->isEditable()) {
            cb->setCurrentText(t);
            break;
        }
        // TIPO is found by its caption and the rest by their data, as escrever stores them. A
        // value that is not in the list gives -1 and the box shows nothing selected; the row keeps
        // its value, because selecting by code does not fire activated.
        const int i = c.coluna == QLatin1String("TIPO") ? cb->findText(v.toString()) : cb->findData(t);
        cb->setCurrentIndex(i);
        break;
    }
    }
    // Enables the widget again at each display, unless the row does not have the column. Any rule
    // that disables a widget has to run after this.
    c.campo->setEnabled(r.Tem(c.coluna));
}

// Shows the whole row. m_mostrando is up during the work, so the signals that setting the widgets
// causes are not taken for edits. It reads only what the row holds: text still being typed in a
// box is overwritten, which is why the save and leave commands take that text first.
void TFrmCadProduto::Mostrar()
{
    m_mostrando = true;
    const TEditorRegistro& r = FCadastro->Linha();
    lblCodigo->setText(QString::number(r.Inteiro(QStringLiteral("CODIGO"))));
    for (const TCampo& c : m_campos) mostrarCampo(c);
    // The current stock stays enabled even if mostrarCampo has just disabled it; it is protected
    // by being read-only.
    edtQtdAtual->setEnabled(true);
    // Has to follow the loop, because mostrarCampo enables widgets that ajustarAbas then disables.
    ajustarAbas();
    MostrarFoto();
    m_mostrando = false;
}

// Adapts tabs and fields to the row's own marks. Tabs are located by their page and not by a
// number, so they are still found if others are added before them.
void TFrmCadProduto::ajustarAbas()
{
    const TEditorRegistro& r = FCadastro->Linha();
    pgComercial->setTabVisible(pgComercial->indexOf(tsTabPreco), r.Marcado(QStringLiteral("USA_TAB_PRECO")));
    pgSetorial->setTabVisible(pgSetorial->indexOf(tsCombustivel), r.Marcado(QStringLiteral("COMBUSTIVEL")));
    cbPrincipioAtivo->setEnabled(r.Marcado(QStringLiteral("REMEDIO")));
    const bool servico = FCadastro->EhServico();
    lblServico->setText(servico ? u("Este item É um SERVIÇO.") : u("Este item NÃO é serviço."));
    lblServico->setStyleSheet(servico ? QStringLiteral("color: #226428") : QStringLiteral("color: #2B86D7"));
    lblServicoDica->setText(servico ? u("Preencha os campos abaixo: eles alimentam a NFS-e emitida pela Ordem de "
                                        "Serviço.")
                                    : u("Para transformar em serviço: marque a opção \"Serviço\" em Complementar > "
                                        "Parâmetros."));
    // These three are looked up by object name, and a name that is not found is passed over.
    for (const char* n : {"edtLC116", "edtCNAEServico", "edtAliqISS"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(n))) w->setEnabled(servico);
    const bool gift = r.Texto(QStringLiteral("DESCRICAO")).contains(QLatin1String("*GIFT-CARD*"));
    // For a gift card these boxes are only disabled here; enabling them again, once the
    // description changes, is the work of mostrarCampo on the next Mostrar.
    for (QCheckBox* b : {chkCombustivel, chkUsaTabPreco, chkFabricado, chkRemedio, chkAdicional})
        if (gift) b->setEnabled(false);
}

void TFrmCadProduto::mostrarUltimosPrecos()
{
    // Emptied first, so a failed read leaves an empty grid and not the prices of a former product.
    // The failure goes to the log and does not stop the opening.
    gridUltimosPrecos->setRowCount(0);
    try {
        const auto linhas = FCadastro->UltimosPrecos();
        // The rows must exist before setItem, which ignores cells outside the table. The grid owns
        // the items put in it, and a line with fewer than three values leaves its last cells
        // blank.
        gridUltimosPrecos->setRowCount(linhas.size());
        for (int i = 0; i < linhas.size(); ++i)
            for (int j = 0; j < 3 && j < linhas.at(i).size(); ++j)
                gridUltimosPrecos->setItem(i, j, new QTableWidgetItem(linhas.at(i).at(j)));
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("ultimos precos"), QString::fromUtf8(e.what()));
    }
}

// ------------------------------------------------------------------------------------------
// Opening, showing, leaving

bool TFrmCadProduto::Abrir(int codigo)
{
    // Set before anything can fail, so that showEvent does not load the product a second time, not
    // even after an error here.
    m_aberto = true;
    // The lists come before the row is shown, because mostrarCampo selects in them by value and
    // would find nothing in an empty one.
    encherListas();
    bool ok = false;
    try {
        ok = FCadastro->Abrir(codigo);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    Mostrar();
    mostrarUltimosPrecos();
    AtualizarStatusFiscal();
    // The form is filled even when the registration answers false; only an exception leaves before
    // that.
    return ok;
}

void TFrmCadProduto::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A screen made by the factory gets its product through the property "produto"; a missing
    // property reads as 0. The columns in "novo" are applied only after a successful opening.
    // m_aberto keeps a second showing of the window from reloading the row over the user's edits.
    if (!m_aberto && Abrir(property("produto").toInt())) {
        const QVariantMap novo = property("novo").toMap();
        if (!novo.isEmpty()) PreencherNovo(novo);
    }
    // Read after PreencherNovo, which sets Tag to 1, so a Tag given as a property has the last
    // word. With 1 the cursor starts at the purchase price, otherwise at the description.
    if (property("Tag").isValid()) Tag = property("Tag").toInt();
    for (int k = 0; k < pgPrincipal->count(); ++k) pgPrincipal->tabBar()->setTabVisible(k, false);
    // The group is chosen after the tabs have been hidden, so that the side menu and the page
    // shown agree at the start.
    BotaoMenuClick(0);
    if (AoMostrarEstoque) AoMostrarEstoque(*this);
    (Tag == 1 ? edtPrCusto : edtDescricao)->setFocus();
}

// Fills a product that is being created with values from elsewhere; on an existing product it does
// nothing. The map is walked in the alphabetical order of its keys, not in the order the caller
// wrote them, and the values go straight to Define, so reagir does not run for them. CODIGO is
// skipped: the row keeps its own code.
void TFrmCadProduto::PreencherNovo(const QVariantMap& colunas)
{
    if (!FCadastro->EhNovo()) return;
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        if (it.key() != QLatin1String("CODIGO")) FCadastro->Define(it.key(), it.value());
    // The stock of a product made from a purchase comes from that purchase.
    edtEstoqueInicial->setReadOnly(true);
    edtQtdAtual->setReadOnly(true);
    Tag = 1;
    Mostrar();
    AtualizarStatusFiscal();
}

// The one place that changes the group. Numbers outside the pages are ignored.
void TFrmCadProduto::BotaoMenuClick(int grupo)
{
    if (grupo < 0 || grupo >= pgPrincipal->count()) return;
    pgPrincipal->setCurrentIndex(grupo);
    // Sets all the buttons and not just the new one: they are checkable, so a click on the group
    // already open would otherwise leave its button raised.
    for (int k = 0; k < botoesMenu.size(); ++k) botoesMenu.at(k)->setChecked(k == grupo);
    // Each of these groups opens at its first tab. Group 2 has no such line and stays at the tab
    // it was on.
    if (grupo == 0) pgComplementar->setCurrentIndex(0);
    if (grupo == 1) pgTributacao->setCurrentIndex(0);
    if (grupo == 3) pgComercial->setCurrentIndex(0);
    if (grupo == 4) pgSetorial->setCurrentIndex(0);
    AtualizarStatusFiscal();
}

// Shows the tax status worked out by the registration. The flag turns away a call that arrives
// while another is still running.
void TFrmCadProduto::AtualizarStatusFiscal()
{
    if (FAtualizandoStatus) return;
    FAtualizandoStatus = true;
    const TStatusFiscal s = FCadastro->StatusFiscal();
    // An empty text leaves the previous status line as it is. Only the colours given enter the
    // style: "red" with no background gives just "color: red;".
    if (!s.texto.isEmpty()) {
        pnlStatusFiscal->setText(s.texto);
        pnlStatusFiscal->setToolTip(s.dica);
        QString estilo;
        if (!s.corTexto.isEmpty()) estilo += QStringLiteral("color: %1;").arg(s.corTexto);
        if (!s.corFundo.isEmpty()) estilo += QStringLiteral("background-color: %1;").arg(s.corFundo);
        pnlStatusFiscal->setStyleSheet(estilo);
    }
    FAtualizandoStatus = false;
}

void TFrmCadProduto::btnSalvarClick()
{
    // A field still being typed in is taken first.
    if (auto* e = qobject_cast<QLineEdit*>(focusWidget()))
        for (const TCampo& c : m_campos)
            if (c.campo == e && !e->isReadOnly()) escrever(c);
    // F5 does not move the focus, so without the step above the last field would be saved with its
    // old value. A refused save keeps the window open, with the row as Gravar left it shown again.
    if (!FCadastro->Gravar()) {
        Mostrar();
        AtualizarStatusFiscal();
        return;
    }
    // accept() ends in done() below, so a save also stops the look-ups and closes the row.
    accept();
}

// Leaves the form, after taking the field being typed in. The registration decides in Sair: false
// keeps the window open.
void TFrmCadProduto::btnSairClick()
{
    if (auto* e = qobject_cast<QLineEdit*>(focusWidget()))
        for (const TCampo& c : m_campos)
            if (c.campo == e && !e->isReadOnly()) escrever(c);
    if (!FCadastro->Sair()) {
        Mostrar();
        return;
    }
    // A row still being edited at this point was not saved, so the result is Rejected; otherwise
    // it is Accepted. The state is read before done() runs, because done() closes the row.
    done(FCadastro->Linha().EmEdicao() ? QDialog::Rejected : QDialog::Accepted);
}

// The window's close button reaches QDialog::reject, so this override makes it follow the same
// path as the exit button. If Sair refuses, the dialog remains visible and the close is ignored.
void TFrmCadProduto::reject()
{
    btnSairClick();
}

// Accepting and leaving both arrive here. The jobs stop before the row is closed, so that no late
// answer is applied to a closed row.
void TFrmCadProduto::done(int r)
{
    pararConsultas();
    FCadastro->Fechar();
    QDialog::done(r);
}

void TFrmCadProduto::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2: {
        // F2 in a registry's look-up opens the registry; in a tax code field, the code tables.
        QWidget* f = focusWidget();
        // The focus may be on the box or, in the editable unit, on the line edit inside it, hence
        // the test with isAncestorOf.
        const std::pair<QComboBox*, const char*> registros[] = {{cbMarca, "TfrmMarca"},
                                                                {cbGrupo, "TfrmGrupo"},
                                                                {cbUnidade, "TfrmUnidade"},
                                                                {cbPrincipioAtivo, "TfrmPrincipio"}};
        for (const auto& [cb, classe] : registros)
            if (f && (f == cb || cb->isAncestorOf(f))) {
                btnRegistroClick(QString::fromLatin1(classe));
                return;
            }
        if (f && QStringList{QStringLiteral("edtCSTICMS"), QStringLiteral("edtCSTExterno"),
                             QStringLiteral("edtCSTIBSCBS"), QStringLiteral("edtCSTIBSDevol"),
                             QStringLiteral("edtCSTIBSExterior"), QStringLiteral("edtObsReforma")}
                     .contains(f->objectName())) {
            abrirTelaRegistrada(QStringLiteral("TFrmTabela"), u("Informações ICMS"));
            return;
        }
        break;
    }
    case Qt::Key_F5:
        btnSalvarClick();
        return;
    case Qt::Key_Escape:
        // Esc is dealt with here and does not reach QDialog, which would call reject() without
        // asking.
        if (TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Sair do cadastro de produtos ?"))) btnSairClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter works like Tab and moves to the next field, so it does not press the dialog's
        // default button. Lists and grids keep their own use of the key.
        if (!qobject_cast<QComboBox*>(focusWidget()) && !qobject_cast<QTableWidget*>(focusWidget())) {
            focusNextChild();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

// ------------------------------------------------------------------------------------------
// Commands

void TFrmCadProduto::btnReplicarTributacaoClick()
{
    // Copies the tax columns of another product into the row being edited. Nothing is saved here:
    // the user looks at the result and saves, or leaves.
    if (!FCadastro->Linha().TemLinha()) {
        TDialogo::Mensagem(u("Abra ou crie um produto antes de replicar a tributação."));
        return;
    }
    if (!TDialogo::Confirmar(u("Confirmação"),
                             u("Replicar a tributação de outro produto para este?\r\n"
                               "Os campos fiscais serão sobrescritos (identidade, preço e estoque são preservados).\r\n"
                               "Você poderá revisar antes de salvar.")))
        return;
    // The search screen hands its choice over in vCodProduto. It is zeroed first, so that 0
    // afterwards means nothing was chosen and a code left by an earlier search is not taken.
    FDados.vCodProduto = 0;
    int origem = 0;
    if (TRegistroTelas::Registrada(QStringLiteral("TfrmPesquisaProduto"))) {
        abrirTelaRegistrada(QStringLiteral("TfrmPesquisaProduto"), QStringLiteral("Pesquisa de Produtos"));
        origem = FDados.vCodProduto;
    } else {
        // Without a search screen the code is typed as a number and its decimals are dropped: 12.7
        // becomes 12. Cancelling leaves the row alone.
        double codigo = 0;
        if (!TDialogo::PedirValor(u("Replicar Tributação"), u("Código do produto de origem"), QString(), codigo))
            return;
        origem = static_cast<int>(codigo);
    }
    if (origem == 0) return;
    // The copying happens first and returns the text of this message, so the dialog appears with
    // the row already changed and the form not yet redrawn.
    TDialogo::Mensagem(FCadastro->ReplicarTributacao(origem));
    Mostrar();
    AtualizarStatusFiscal();
}

void TFrmCadProduto::btnGerarAutoClick()
{
    FCadastro->GerarAuto();
    Mostrar();
}

void TFrmCadProduto::btnCadFornecedorClick()
{
    // The chosen supplier is read after the registry closes, and put back after the list is
    // refilled. The row itself is not written; the new supplier is in the list for the user to
    // pick.
    abrirTelaRegistrada(QStringLiteral("TfrmCadPessoa"), QStringLiteral("Cadastro de Fornecedor"));
    const QVariant atual = cbFornecedor->currentData();
    try {
        // The list is fetched before the box is cleared, so a failed read leaves the old items and
        // the selection in place.
        const auto itens = FCadastro->Fornecedores();
        cbFornecedor->clear();
        cbFornecedor->addItem(QString(), QVariant());
        for (const auto& [valor, caption] : itens) cbFornecedor->addItem(caption, valor);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Produtos"), QStringLiteral("lista de fornecedores"), QString::fromUtf8(e.what()));
    }
    // findData gives -1 when the supplier is gone from the list, and the box is then left without
    // a selection.
    cbFornecedor->setCurrentIndex(cbFornecedor->findData(atual));
}

void TFrmCadProduto::btnLimpaPromocaoClick()
{
    // Outside an edit there is nothing to clear, so the question is not asked. All four columns,
    // both dates and both prices, become null.
    if (!FCadastro->Linha().EmEdicao()) return;
    if (!TDialogo::Confirmar(u("Confirmação"), u("Confirma Limpar Promoção ?"), {}, {}, QStringLiteral("OK"))) return;
    for (const char* c : {"INICIO_PROMOCAO", "FIM_PROMOCAO", "PRECO_PROMO_ATACADO", "PRECO_PROMO_VAREJO"})
        FCadastro->Define(QString::fromLatin1(c), QVariant());
    Mostrar();
}

void TFrmCadProduto::btnValidadeIndefinidaClick()
{
    // Today comes from the program's environment and not from the system clock directly. 600
    // months are 50 years: a promotion from 10/03/2025 ends on 10/03/2075. addMonths falls back to
    // the last day of a shorter month, so 29 February can end on the 28th.
    const QDate hoje = TAmbiente::Atual().Agora().date();
    FCadastro->Define(QStringLiteral("INICIO_PROMOCAO"), hoje);
    FCadastro->Define(QStringLiteral("FIM_PROMOCAO"), hoje.addMonths(600));
    Mostrar();
}

void TFrmCadProduto::btnNatRecClick()
{
    // The dialog lives on the stack and owns the widgets created for it below, so all of them go
    // when the call ends.
    QDialog janela(this);
    janela.setObjectName(QStringLiteral("frmNatRec"));
    janela.setWindowTitle(QStringLiteral("Tabela de Codigos NAT_REC - SPED Contribuicoes"));
    janela.resize(720, 460);
    auto* v = new QVBoxLayout(&janela);
    auto* memo = new QPlainTextEdit(&janela);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFont(QFont(QStringLiteral("Consolas"), 10));
    memo->setPlainText(QString::fromUtf8(kNatRec));
    v->addWidget(memo);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), &janela);
    fechar->setDefault(true);
    connect(fechar, &QPushButton::clicked, &janela, &QDialog::accept);
    v->addWidget(fechar);
    ServicoJanelas::Atual().Exibir(janela);
}

// Opens the registry of a look-up and takes over what was chosen there. `classe` decides the
// button, the title and the column. A class other than the first three is treated as the active
// ingredient, so a new registry needs its own branch in both choices below.
void TFrmCadProduto::btnRegistroClick(const QString& classe)
{
    static const QHash<QString, QString> titulos{{QStringLiteral("TfrmGrupo"), QStringLiteral("Grupos")},
                                                 {QStringLiteral("TfrmMarca"), QStringLiteral("Marcas")},
                                                 {QStringLiteral("TfrmUnidade"), QStringLiteral("Unidade")},
                                                 {QStringLiteral("TfrmPrincipio"), u("Princípios Ativos")}};
    QPushButton* b = classe == QLatin1String("TfrmGrupo")     ? btnCadGrupo
                     : classe == QLatin1String("TfrmMarca")   ? btnCadMarca
                     : classe == QLatin1String("TfrmUnidade") ? btnCadUnidade
                                                              : btnCadPrincipio;
    // Disabled while the registry is open, so the same button cannot open it twice.
    if (b) b->setEnabled(false);
    // The registry remembers the menu item it opened under; the form's own stays as it was.
    const QString menu = FDados.aMenu;
    const QVariant codigo = abrirTelaRegistrada(classe, titulos.value(classe));
    FDados.aMenu = menu;
    if (b) b->setEnabled(true);
    // The registry may have added or renamed items, so the lists are read again, before the new
    // code is selected by Mostrar.
    encherListas();
    // The row being edited takes the row current in the registry.
    if (FCadastro->Linha().EmEdicao() && codigo.isValid() && !codigo.toString().trimmed().isEmpty()) {
        try {
            const QString c = codigo.toString().trimmed();
            // Each registry returns its code in its own form: the unit is text cut to three
            // letters, the others are whole numbers. The group goes through EscolherGrupo and not
            // Define, while the other three write their column directly.
            if (classe == QLatin1String("TfrmGrupo"))
                FCadastro->EscolherGrupo(c.toInt());
            else if (classe == QLatin1String("TfrmMarca"))
                FCadastro->Define(QStringLiteral("FK_MARCA"), c.toInt());
            else if (classe == QLatin1String("TfrmUnidade"))
                FCadastro->Define(QStringLiteral("UNIDADE"), c.left(3));
            else
                FCadastro->Define(QStringLiteral("FK_PRINCIPIO_ATIVO"), c.toInt());
        } catch (const std::exception& e) {
            TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        }
    }
    // Needed even when nothing was chosen: refilling the lists has cleared their selections.
    Mostrar();
    if (classe == QLatin1String("TfrmUnidade")) edtPrCusto->setFocus();
}

// Opens another screen with this product's code in the property "produto". "fornecedor" is true
// just for the people registry, which is opened here for a supplier. The return value is what the
// screen left in `codigo`, or an invalid value when it left none; btnRegistroClick depends on that
// to know whether something was chosen.
QVariant TFrmCadProduto::abrirTelaRegistrada(const QString& classe, const QString& titulo)
{
    QVariant codigo;
    AbrirTelaRegistrada(classe, titulo,
                        {{QStringLiteral("produto"), FCadastro->Linha().Inteiro(QStringLiteral("CODIGO"))},
                         {QStringLiteral("fornecedor"), classe == QLatin1String("TfrmCadPessoa")}},
                        this, nullptr, &codigo);
    return codigo;
}

// ------------------------------------------------------------------------------------------
// Web look-ups and the picture

void TFrmCadProduto::logWeb(const QString& linha)
{
    // The line goes to the list kept by FWeb and to the hidden box; rodarNCM empties the two
    // together.
    FWeb->Log() << linha;
    memoLog->appendPlainText(linha);
}

void TFrmCadProduto::mensagemCentralizada(const QString& texto)
{
    TDialogo::Avisar(windowTitle(), texto);
}

// Gives up the look-ups under way. Emptying the member is what makes a late answer be dropped,
// since the answer compares it with its own job. The job object is held by the background work
// too, so it is not destroyed under it.
void TFrmCadProduto::pararConsultas()
{
    if (m_gtin) {
        m_gtin->Abortar();
        m_gtin.reset();
        // Closed only if a barcode look-up was running, because that is the one that opened this
        // loading window.
        FecharLoading();
    }
    if (m_ncm) {
        m_ncm->Abortar();
        m_ncm.reset();
    }
    if (m_dtimagem) {
        m_dtimagem->Abortar();
        m_dtimagem.reset();
    }
    if (m_avisoNCM) m_avisoNCM->close();
    if (m_statusNCM) m_statusNCM->CloseStatus();
    if (frmStatusX) frmStatusX->hide();
}

void TFrmCadProduto::btnConsultaGTINClick()
{
    // A further click while one runs is ignored. m_gtin is also what reagir tests to hold back its
    // own NCM search.
    if (m_gtin) return; // one look-up at a time
    // A barcode still being typed is taken first.
    if (edtCodBarra->text() != FCadastro->Linha().Texto(QStringLiteral("CODBARRA")) && !edtCodBarra->isReadOnly())
        for (const TCampo& c : m_campos)
            if (c.campo == edtCodBarra) escrever(c);
    QString aviso;
    std::shared_ptr<TTrabalhoGTIN> trabalho;
    try {
        trabalho = FWeb->PrepararGTIN(aviso);
    } catch (const std::exception& e) {
        aviso = QString::fromUtf8(e.what());
    }
    // No job means the look-up cannot start. The reason is in `aviso`, filled by PrepararGTIN or
    // from the exception, and both are shown the same way.
    if (!trabalho) {
        mensagemCentralizada(aviso);
        return;
    }
    m_gtin = trabalho;
    MostrarLoading(u("Conectando á Cosmos API..."));
    AtualizarLoading(QStringLiteral("Consultando Produto: ") + trabalho->Gtin() + QStringLiteral("..."));
    // Used only to compare identities and not to reach the job, whose life is held by `trabalho`
    // in the lambdas.
    TTrabalhoGTIN* id = trabalho.get();
    // The first lambda makes the request in the background, the second takes its result into the
    // form, and the last turns an error text into a result, so that a broken connection follows
    // the same path as any other answer.
    produtos_telas::EmFundo<TTrabalhoGTIN::TResultado>(
        this, [trabalho] { return trabalho->Executar(); },
        [this, id](const TTrabalhoGTIN::TResultado& r) {
            if (m_gtin.get() != id) return; // the form stopped waiting for it
            // Emptied before the result is applied, so the NCM search that may follow starts with
            // no barcode look-up in progress.
            m_gtin.reset();
            FecharLoading();
            QString aviso;
            try {
                aviso = FWeb->AplicarGTIN(r);
            } catch (const std::exception& e) {
                aviso = QString::fromUtf8(e.what());
            }
            Mostrar();
            AtualizarStatusFiscal();
            // A message ends the look-up here; the search for an NCM by text follows only when the
            // barcode data was applied without one.
            if (!aviso.isEmpty()) {
                mensagemCentralizada(aviso);
                return;
            }
            const QString texto = FWeb->TextoParaNCM();
            if (!texto.isEmpty()) ObterNCMProduto(texto);
        },
        [trabalho](const QString& erro) {
            TTrabalhoGTIN::TResultado r;
            r.gtin = trabalho->Gtin();
            r.resposta.erro = QStringLiteral("Erro de conexão: ") + erro;
            return r;
        });
}

// The automatic search, by a single text, started after leaving the description or after a barcode
// look-up. It hands rodarNCM a function that shows the wait window, so the window appears only if
// the search is really going to start.
void TFrmCadProduto::ObterNCMProduto(const QString& texto)
{
    if (texto.trimmed().isEmpty()) return;
    rodarNCM({texto}, [this] {
        m_avisoNCM = new Tfrmavisa_cx(this);
        m_avisoNCM->lblTitulo->setText(QStringLiteral("AGUARDE..."));
        m_avisoNCM->lblMensagem->setText(QStringLiteral("Buscando NCM automaticamente. Aguarde um momento..."));
        m_avisoNCM->setModal(false);
        m_avisoNCM->show();
        // Lets the window paint before the search goes on. Any other waiting event runs here too,
        // including one that closes the form; rodarNCM checks for that.
        QCoreApplication::processEvents();
    });
}

// The search asked for with the button beside the NCM: it may try several texts and uses the
// program's shared wait window in place of the form's own.
void TFrmCadProduto::verifica_ncm()
{
    const QStringList textos = FWeb->TextosParaNCM();
    if (textos.isEmpty()) return;
    rodarNCM(textos, [this] {
        if (!m_statusNCM) {
            if (!frmStatus) frmStatus = new TfrmStatus(nullptr); // the program's shared wait window
            m_statusNCM = frmStatus;
        }
        m_statusNCM->ShowStatus(QStringLiteral("Aguarde ! Buscando NCM Valido..."), 0, false);
    });
}

// Runs one NCM search for both callers. `textos` are the texts to try and `mostrarEspera` shows
// the caller's wait window, which is closed here when the answer arrives.
void TFrmCadProduto::rodarNCM(const QStringList& textos, const std::function<void()>& mostrarEspera)
{
    if (m_ncm) return; // one suggestion at a time
    // The settings are read at every search, so a change in the configuration takes effect without
    // opening the form again.
    NCMResolver().Configurar(FWeb->LerConfig().ncm);
    // Taken before the wait window is painted: the events processed then cannot start a second one.
    m_ncm = std::make_shared<TTrabalhoNCM>(textos, NCMResolver());
    const auto trabalho = m_ncm;
    mostrarEspera();
    FWeb->Log().clear();
    memoLog->clear();
    // mostrarEspera may have processed the closing of the form, in which case pararConsultas
    // emptied m_ncm and the search is not started.
    if (m_ncm != trabalho) return; // the form closed meanwhile
    TTrabalhoNCM* id = trabalho.get();
    produtos_telas::EmFundo<TTrabalhoNCM::TResultado>(
        this, [trabalho] { return trabalho->Executar(); },
        [this, id](const TTrabalhoNCM::TResultado& r) {
            if (m_ncm.get() != id) return;
            m_ncm.reset();
            // Either wait window may be the one in use, so both are tested.
            if (m_avisoNCM) m_avisoNCM->close();
            if (m_statusNCM) m_statusNCM->CloseStatus();
            // The need for an NCM is checked again, since the user may have typed one while the
            // search ran; theirs is kept. In that case, or if AplicarNCM refuses the code, neither
            // branch runs and nothing is logged.
            if (r.ok && FWeb->PrecisaNCM() && FWeb->AplicarNCM(r.ncm)) {
                logWeb(QStringLiteral("NCM obtido com sucesso: ") + r.ncm);
                Mostrar();
                AtualizarStatusFiscal();
            } else if (!r.ok) {
                logWeb((r.excecao ? QStringLiteral("Erro inesperado ao obter NCM: ")
                                  : QStringLiteral("Erro ao obter NCM: ")) +
                       r.erro);
            }
        },
        [](const QString& erro) {
            TTrabalhoNCM::TResultado r;
            r.excecao = true;
            r.erro = erro;
            return r;
        });
}

// Shows the picture FWeb holds for the row, or a text when there is none. The image is scaled to
// fit the 150 by 150 box with its proportions kept: 600 by 300 becomes 150 by 75.
void TFrmCadProduto::MostrarFoto()
{
    if (!imgFoto) return;
    const QImage img = FWeb->ImagemAtual();
    if (img.isNull()) {
        imgFoto->setPixmap(QPixmap());
        imgFoto->setText(QStringLiteral("Sem imagem"));
        return;
    }
    imgFoto->setPixmap(QPixmap::fromImage(img.scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Answers to the release of the left button and ends the event there. The other buttons and events
// pass on, so the right button still opens the picture's menu.
bool TFrmCadProduto::eventFilter(QObject* o, QEvent* e)
{
    if (o == imgFoto && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        imgFotoClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TFrmCadProduto::imgFotoClick()
{
    // A picture can be chosen only while the row is being edited. An empty file name means the
    // choice was cancelled, and the picture stays.
    if (!FCadastro->Linha().EmEdicao()) return;
    const QString arquivo = ServicoJanelas::Atual().EscolherArquivo(
        this, QStringLiteral("Abrir imagem"),
        QStringLiteral("Imagens (*.gif *.png *.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.tif *.tiff)"));
    if (arquivo.isEmpty()) return;
    if (!FWeb->CarregarArquivo(arquivo)) {
        mensagemCentralizada(u("O arquivo escolhido não é uma imagem que o sistema consiga ler."));
        return;
    }
    MostrarFoto();
}

void TFrmCadProduto::btnLimparImagemClick()
{
    FWeb->LimparImagem();
    MostrarFoto();
}

void TFrmCadProduto::btnGoogleImagensClick()
{
    QString aviso;
    const QString url = FWeb->UrlGoogleImagens(aviso);
    // An empty address means there is nothing to search with, and `aviso` says why. If the
    // description is what is missing, the cursor goes there.
    if (url.isEmpty()) {
        mensagemCentralizada(aviso);
        if (FCadastro->Linha().Texto(QStringLiteral("DESCRICAO")).isEmpty()) {
            edtDescricao->setFocus();
            edtDescricao->selectAll();
        }
        return;
    }
    // A browser that does not open is only logged; the form carries on as before.
    if (!TProgramas::AbrirUrl(url))
        TLog::Aviso(QStringLiteral("Produtos"), QStringLiteral("pesquisa de imagens nao aberta"), url);
}

// Takes the picture out of the finished job and gives it to FWeb. The image is copied before the
// job is released, and the release lets a new search start. A picture FWeb refuses leaves the
// current one on screen.
void TFrmCadProduto::usarImagemEncontrada()
{
    if (!m_dtimagem) return;
    const QImage img = m_dtimagem->Imagem;
    m_dtimagem.reset();
    if (!FWeb->UsarImagem(img)) return;
    MostrarFoto();
}

// Looks for a picture in up to two background steps: first by barcode, then by a web search whose
// results the user chooses from, and last the download of the choice. m_dtimagem holds the job
// throughout and blocks a second search.
void TFrmCadProduto::PesquisarImagemClick()
{
    if (m_dtimagem) return; // one search at a time
    const TEditorRegistro& linha = FCadastro->Linha();
    const QString barra = linha.Texto(QStringLiteral("CODBARRA"));
    const bool barraNumerica = !barra.isEmpty() && TDados::EhSoNumero(barra);
    // The barcode is used only when it is all digits. With "ABC" and product 42, `codigo` is empty
    // and `nome` is "42"; with a numeric barcode both are that barcode; with neither, `nome` is
    // empty.
    const QString codigo = barraNumerica ? barra : QString();
    const int codigoProduto = linha.Inteiro(QStringLiteral("CODIGO"));
    const QString nome = barraNumerica ? barra : codigoProduto > 0 ? QString::number(codigoProduto) : QString();
    const QString descricao = linha.Texto(QStringLiteral("DESCRICAO"));
    const produtosweb::TConfigProdutosWeb config = FWeb->LerConfig();
    // One of the two addresses is enough; the search stops here only when both are missing.
    if (config.urlCosmosImagem.isEmpty() && config.urlPesquisaImagem.isEmpty()) {
        mensagemCentralizada(u("Pesquisa de imagens não configurada (CONFIG.URL_COSMOS_IMAGEM, "
                               "CONFIG.URL_PESQUISA_IMAGEM)."));
        return;
    }
    std::shared_ptr<produtosweb::TDTImagem> t = FWeb->NovoDTImagem(config);
    // Without a usable barcode the description is all there is to search by, so one of the two
    // must exist.
    if (!t->Preparar(codigo, nome) || (codigo.isEmpty() && descricao.isEmpty())) {
        mensagemCentralizada(u("Informe o código de barras ou a descrição do produto para pesquisar a imagem."));
        return;
    }
    // Taken before the events are processed below, so a second click that arrives then is turned
    // away at the top.
    m_dtimagem = t;
    frmStatusX->adjustSize();
    // Centres the wait window on the form; adjustSize comes first because the size enters the sum.
    // With the form's centre at (800, 500) and a window of 200 by 80, whose own centre is (99,
    // 39), the corner goes to (701, 461).
    frmStatusX->move(mapToGlobal(rect().center()) - frmStatusX->rect().center());
    frmStatusX->show();
    frmStatusX->raise();
    QCoreApplication::processEvents();
    // The result of either background step: whether the job now has an image, the addresses found,
    // or the error text.
    struct TFase
    {
        bool achou = false;
        QStringList imagens;
        QString erro;
    };
    produtosweb::TDTImagem* id = t.get();
    // Copied because `config` ends with this call and the answer comes later.
    const produtosweb::TLimitesWeb limites = config.limites;
    produtos_telas::EmFundo<TFase>(
        this,
        [t, codigo, descricao] {
            TFase f;
            f.achou = t->BuscarNaCosmos(codigo);
            // The wider search runs only if the barcode brought no image. An image that was found
            // stays inside the job, where usarImagemEncontrada picks it up.
            if (!f.achou) f.imagens = t->PesquisarNaWeb(codigo, descricao);
            return f;
        },
        [this, id, t, limites](const TFase& f) {
            if (m_dtimagem.get() != id) return;
            frmStatusX->hide();
            if (!f.erro.isEmpty()) {
                m_dtimagem.reset();
                mensagemCentralizada(f.erro);
                return;
            }
            if (f.achou) {
                usarImagemEncontrada();
                return;
            }
            const auto opcoes = produtosweb::TDTImagem::Opcoes(f.imagens);
            QString escolhida;
            // The choice is offered from two addresses on. With fewer the selector does not open,
            // `escolhida` stays empty, and the search ends below as not found.
            if (f.imagens.size() >= 2 && !opcoes.isEmpty()) {
                TFrmSeletor seletor(limites, this);
                for (const auto& [pos, url] : opcoes) seletor.cdsIMG.append({pos, url});
                seletor.Carregando = true;
                ServicoJanelas::Atual().Exibir(seletor);
                escolhida = seletor.UrlImagem;
            }
            // The selector lets events run while it is open, so the form may have given up the
            // search meanwhile; the job is compared again before going on.
            if (m_dtimagem.get() != id) return;
            if (escolhida.isEmpty()) {
                m_dtimagem.reset();
                // The message appears only when there was nothing to offer. A user who closed the
                // selector without choosing is not told that no image exists.
                if (f.imagens.size() < 2 || opcoes.isEmpty())
                    mensagemCentralizada(QStringLiteral("Nenhuma imagem encontrada para o produto."));
                return;
            }
            frmStatusX->show();
            // The second step downloads the chosen image with the same job, so closing the form
            // stops it like the first, and its answer makes the same comparison with `id`.
            produtos_telas::EmFundo<TFase>(
                this,
                [t, escolhida] {
                    TFase g;
                    g.achou = t->BaixarCandidato(escolhida);
                    return g;
                },
                [this, id](const TFase& g) {
                    if (m_dtimagem.get() != id) return;
                    frmStatusX->hide();
                    if (g.achou) {
                        usarImagemEncontrada();
                        return;
                    }
                    // Releasing the job on failure lets the user search again; the current picture
                    // is untouched.
                    m_dtimagem.reset();
                    mensagemCentralizada(!g.erro.isEmpty() ? g.erro
                                                           : u("Não foi possível usar a imagem escolhida."));
                },
                [](const QString& erro) {
                    TFase g;
                    g.erro = erro;
                    return g;
                });
        },
        [](const QString& erro) {
            // An exception in the first step arrives as a TFase with just the text, which the
            // answer above shows before it looks at anything else.
            TFase f;
            f.erro = erro;
            return f;
        });
}
