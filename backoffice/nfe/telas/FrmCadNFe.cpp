/*
 * The window for issuing an NF-e: it builds its controls in code, shows the rows held by
 * TEdicaoNFe and turns the user's actions into calls on it, on TEntradaItemNFe for the product
 * entry bar or on TTransmissaoNFe for sending. Edits run one way, through definirMaster or
 * DefinirItem inside rodar, and the display the other, when dsVendaDataChange and mostrarItens
 * repaint from the rows. m_mostrando is raised while the window fills its own controls, so that
 * their signals are not taken for edits. Abrir has to load a note before the header shows
 * anything, and closing goes through reject, which deletes or saves the note once.
 */
#include "backoffice/nfe/telas/FrmCadNFe.h"

#include "backoffice/nfe/telas/FrmImportarNFe.h"

#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/ui/AvisaCx.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/TelaRegistrada.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString kSomenteRetaguarda = QStringLiteral("Somente via Zorovezida!");

// Item grid columns.
enum ColunaItem {
    // These numbers index kColunasItem, the headings set in montar and the cells of the grid
    // alike, so the three have to keep one order. A new column also changes the 12 used as column
    // count in montar and mostrarItens.
    cItem,
    cCodigo,
    cDescricao,
    cItemRef,
    cQtd,
    cPreco,
    cTotal,
    cUnidade,
    cCfop,
    cCst,
    cCsosn,
    cDesconto
};
// The row key behind each grid column: an edit in column 4 is stored by gravarItemDaGrade under
// kColunasItem[4], "QTD".
const char* const kColunasItem[] = {"ITEM",  "ID_PRODUTO", "DESCRICAO", "ITEM_REF", "QTD",   "PRECO",
                                    "TOTAL", "UNIDADE",    "CFOP",      "CST",      "CSOSN", "DESCONTO"};

// Money as the screens show it ("1.234,56"); quantities and unit prices with their 3 places.
QString dinheiro(const QVariant& v, int casas = 2)
{
    // Only the form with 2 places goes through MoedaBr. With 3 places the point just becomes a
    // comma, as in "1234,500", and lerValor reads both forms back.
    const Currency c = Currency::fromVariant(v);
    return casas == 2 ? MoedaBr(c) : c.toString(casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Reads what dinheiro writes: "1.234,56" loses its dots, the comma becomes a point and 1234.56 is
// parsed. A dot is thus taken as a thousands sign, so "12.50" is read as 1250. Text that is no
// number counts as zero.
Currency lerValor(const QString& t)
{
    QString s = t.trimmed();
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return Currency::parse(s).value_or(Currency());
}

// In a QDialog a push button is auto-default and would take the Enter key, which this form uses to
// go from field to field.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(QWidget* pai, const char* nome, bool somenteLeitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    return e;
}

// The data of each option is its position plus primeiro, kept as text: with primeiro at 0 the
// third option holds "2". The rows store that value, so a new option belongs at the end; put in
// the middle, it would shift the meaning of stored notes.
void opcoesFixas(QComboBox* c, const QStringList& textos, int primeiro = 0)
{
    for (int i = 0; i < textos.size(); ++i) c->addItem(textos.at(i), QString::number(primeiro + i));
}

} // namespace

// The kind of program is fixed at registration and captured by the factory, so windows opened by
// name carry it. Without the data or the stock module no window is made.
void TfrmCadNFe::Registrar(TProgramaNFe programa)
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadNFe"), [programa](QWidget* parent, const TItemMenu&) -> QWidget* {
        if (!Dados || !DMEstoque) return nullptr;
        return new TfrmCadNFe(*Dados, *DMEstoque, programa, parent);
    });
}

// The entry bar and the transmission both receive *m_nfe, so the note object must exist before
// them. Members are built in the order of their declaration in the class, whatever the order of
// this list.
TfrmCadNFe::TfrmCadNFe(TDados& dados, TDMEstoque& estoque, TProgramaNFe programa, QWidget* parent)
    : QDialog(parent), FDados(dados), FEstoque(estoque), m_programa(programa),
      m_nfe(std::make_unique<TEdicaoNFe>(dados, estoque)), m_entrada(std::make_unique<TEntradaItemNFe>(*m_nfe)),
      m_transmissao(std::make_unique<TTransmissaoNFe>(*m_nfe))
{
    setObjectName(QStringLiteral("frmCadNFe"));
    setWindowTitle(u("Emissão de NF-e"));
    montar();
    // The purpose can change from inside the note object as well as from the combo, so the
    // item-of-origin column follows this callback and not the control.
    m_nfe->AoMudarFinalidade = [this] { AjustarColunaItemOrigem(); };
    // An authorised NF-e goes to its recipient by e-mail when the company sends them.
    m_nfe->AposAutorizar = [this](TEdicaoNFe& e, const TRetornoNFe&) {
        if (e.Config().enviarEmail) EnviaEmailNFe();
    };
}

TfrmCadNFe::~TfrmCadNFe() = default;

// Creates the controls first and connects them afterwards. The order counts: the bindings near the
// end use pointers set further up, among them the card fields that montarPagamento creates.
void TfrmCadNFe::montar()
{
    resize(1100, 720);
    auto* v = new QVBoxLayout(this);

    pnlCabecalho = new QWidget(this);
    pnlCabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    auto* g = new QGridLayout(pnlCabecalho);
    g->setContentsMargins(0, 0, 0, 0);
    int col = 0;
    const auto rotulo = [&](const QString& t, QWidget* w, int linha, int span = 1) {
        g->addWidget(new QLabel(t, pnlCabecalho), linha * 2, col, 1, span);
        g->addWidget(w, linha * 2 + 1, col, 1, span);
        col += span;
    };
    edtNumero = edit(pnlCabecalho, "edtNumero", true);
    // The number is shown and not typed, so Tab and Enter pass over it.
    edtNumero->setFocusPolicy(Qt::NoFocus);
    edtSerie = edit(pnlCabecalho, "edtSerie");
    edtCodCliente = edit(pnlCabecalho, "edtCodCliente");
    // A person's code: digits only.
    edtCodCliente->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edtCodCliente));
    cbCliente = new QComboBox(pnlCabecalho);
    cbCliente->setObjectName(QStringLiteral("cbCliente"));
    cbCliente->setMinimumWidth(320);
    btnConsCliFor = botao(pnlCabecalho, "btnConsCliFor", QStringLiteral("..."));
    lblUF = new QLabel(pnlCabecalho);
    lblUF->setObjectName(QStringLiteral("lblUF"));
    lblCNPJ = new QLabel(pnlCabecalho);
    lblCNPJ->setObjectName(QStringLiteral("lblCNPJ"));
    lblSituacao = new QLabel(pnlCabecalho);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    rotulo(u("Nº Nota"), edtNumero, 0);
    rotulo(u("Série"), edtSerie, 0);
    rotulo(u("Cliente/Fornecedor"), edtCodCliente, 0);
    rotulo(QString(), cbCliente, 0, 3);
    rotulo(QString(), btnConsCliFor, 0);
    rotulo(QStringLiteral("UF"), lblUF, 0);
    rotulo(QStringLiteral("CNPJ"), lblCNPJ, 0, 2);
    rotulo(QString(), lblSituacao, 0);
    // The second header line starts again at the first column.
    col = 0;
    cbFinalidade = new QComboBox(pnlCabecalho);
    cbFinalidade->setObjectName(QStringLiteral("cbFinalidade"));
    // The data run from "0" to "3". The last one, the return, is the value other methods compare
    // with to show the item-of-origin column and the CFOP field.
    opcoesFixas(cbFinalidade, {u("0 - NORMAL"), u("1 - COMPLEMENTAR"), u("2 - AJUSTE"), u("3 - DEVOLUÇÃO")});
    dtEmissao = new QDateEdit(pnlCabecalho);
    dtEmissao->setObjectName(QStringLiteral("dtEmissao"));
    dtEmissao->setCalendarPopup(true);
    dtSaida = new QDateEdit(pnlCabecalho);
    dtSaida->setObjectName(QStringLiteral("dtSaida"));
    dtSaida->setCalendarPopup(true);
    cbMovimento = new QComboBox(pnlCabecalho);
    cbMovimento->setObjectName(QStringLiteral("cbMovimento"));
    cbMovimento->addItem(u("ENTRADA"), QStringLiteral("E"));
    cbMovimento->addItem(u("SAÍDA"), QStringLiteral("S"));
    edtNPedido = edit(pnlCabecalho, "edtNPedido");
    cbIndPag = new QComboBox(pnlCabecalho);
    cbIndPag->setObjectName(QStringLiteral("cbIndPag"));
    opcoesFixas(cbIndPag, {u("À VISTA"), u("À PRAZO"), u("OUTRAS"), u("NENHUM")});
    cbTpPag = new QComboBox(pnlCabecalho);
    cbTpPag->setObjectName(QStringLiteral("cbTpPag"));
    // Stored in TPPAG by position, 0 to 17.
    opcoesFixas(cbTpPag, {u("DINHEIRO"), u("CHEQUE"), u("CARTÃO CREDITO"), u("CARTÃO DEBITO"), u("CREDITO LOJA"),
                          u("VALE ALIMENTAÇÃO"), u("VALE REFEIÇÃO"), u("VALE PRESENTE"), u("VALE COMBUSTÍVEL"),
                          u("DUPLICATA MERCANTIL"), u("BOLETO BANCÁRIO"), u("DEPOSITO BANCÁRIO"), u("PIX"),
                          u("TRANSF. BANCÁRIO"), u("PROGRAMA FIDELIDADE"), u("SEM PAGAMENTO"), u("REGIME ESPECIAL"),
                          u("OUTRO")});
    edtCFOP = edit(pnlCabecalho, "edtCFOP");
    cbCFOP = new QComboBox(pnlCabecalho);
    cbCFOP->setObjectName(QStringLiteral("cbCFOP"));
    cbCFOP->setMinimumWidth(260);
    chkConsumidorFinal = new QCheckBox(u("Cliente é Consumidor Final"), pnlCabecalho);
    chkConsumidorFinal->setObjectName(QStringLiteral("chkConsumidorFinal"));
    // The purpose with its help button beside it.
    auto* finalidade = new QWidget(pnlCabecalho);
    auto* hf = new QHBoxLayout(finalidade);
    hf->setContentsMargins(0, 0, 0, 0);
    btnGrupo = botao(finalidade, "btnGrupo", QStringLiteral("?"));
    btnGrupo->setToolTip(QStringLiteral("Finalidade"));
    btnGrupo->setMaximumWidth(28);
    hf->addWidget(cbFinalidade, 1);
    hf->addWidget(btnGrupo);
    rotulo(QStringLiteral("Finalidade"), finalidade, 1, 2);
    rotulo(u("Data Emissão"), dtEmissao, 1);
    rotulo(u("Data Saída"), dtSaida, 1);
    rotulo(QStringLiteral("Movimento"), cbMovimento, 1);
    rotulo(u("Nº Pedido"), edtNPedido, 1);
    rotulo(QStringLiteral("Forma de Pgto"), cbIndPag, 1);
    rotulo(QStringLiteral("Meio de Pgto"), cbTpPag, 1);
    rotulo(u("Natureza da Operação"), edtCFOP, 1);
    rotulo(QString(), cbCFOP, 1, 2);
    rotulo(QString(), chkConsumidorFinal, 1);
    BitBtn1 = botao(pnlCabecalho, "BitBtn1", QStringLiteral("?"));
    BitBtn1->setToolTip(QStringLiteral("CONSUMIDOR FINAL"));
    BitBtn1->setMaximumWidth(28);
    rotulo(QString(), BitBtn1, 1);
    v->addWidget(pnlCabecalho);

    // The entry bar.
    auto* barra = new QHBoxLayout;
    EdtProdutoP = edit(this, "EdtProdutoP");
    EdtProdutoP->setPlaceholderText(u("F12  Código | Código de Barras | Descrição"));
    edtQtdP = edit(this, "edtQtdP");
    edtQtdP->setText(QStringLiteral("1"));
    edtQtdP->setMaximumWidth(90);
    // Read-only but still able to take the focus, because Enter in this field is what launches the
    // item.
    edtPrecoP = edit(this, "edtPrecoP", true);
    edtPrecoP->setText(QStringLiteral("0,00"));
    edtPrecoP->setMaximumWidth(110);
    lblTotalP = new QLabel(QStringLiteral("0,00"), this);
    lblTotalP->setObjectName(QStringLiteral("lblTotalP"));
    lblTotalP->setMinimumWidth(110);
    barra->addWidget(new QLabel(u("F12  Código | Código de Barras | Descrição"), this));
    barra->addWidget(EdtProdutoP, 1);
    barra->addWidget(new QLabel(QStringLiteral("Qtd"), this));
    barra->addWidget(edtQtdP);
    barra->addWidget(new QLabel(u("Preço"), this));
    barra->addWidget(edtPrecoP);
    barra->addWidget(new QLabel(QStringLiteral("Total"), this));
    barra->addWidget(lblTotalP);
    v->addLayout(barra);
    DBGridBuscaP = new QTableWidget(0, 4, this);
    DBGridBuscaP->setObjectName(QStringLiteral("DBGridBuscaP"));
    DBGridBuscaP->setHorizontalHeaderLabels({u("Código"), u("Descrição"), u("Preço"), u("Estoque")});
    DBGridBuscaP->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridBuscaP->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridBuscaP->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridBuscaP->verticalHeader()->hide();
    DBGridBuscaP->horizontalHeader()->setStretchLastSection(true);
    DBGridBuscaP->setColumnWidth(1, 420);
    DBGridBuscaP->setFont(QFont(QStringLiteral("Verdana"), 10));
    DBGridBuscaP->setMaximumHeight(180);
    // Stays hidden until something is typed in the product box.
    DBGridBuscaP->hide();
    v->addWidget(DBGridBuscaP);

    // Upper tabs.
    pcSuperior = new QTabWidget(this);
    pcSuperior->setObjectName(QStringLiteral("pcSuperior"));
    auto* totais = new QWidget(pcSuperior);
    auto* ft = new QHBoxLayout(totais);
    // The cast holds only for a box layout, which is what the calls below pass; a grid or form
    // layout here would be undefined behaviour.
    const auto campo = [](QWidget* pai, QLayout* l, const QString& t, QLineEdit* e) {
        auto* c = new QVBoxLayout;
        c->addWidget(new QLabel(t, pai));
        c->addWidget(e);
        static_cast<QBoxLayout*>(l)->addLayout(c);
    };
    edtSubtotal = edit(totais, "edtSubtotal", true);
    edtDesconto = edit(totais, "edtDesconto");
    edtPercDesconto = edit(totais, "edtPercDesconto");
    edtFrete = edit(totais, "edtFrete");
    edtSeguro = edit(totais, "edtSeguro");
    edtOutros = edit(totais, "edtOutros");
    edtTotal = edit(totais, "edtTotal", true);
    campo(totais, ft, QStringLiteral("Subtotal"), edtSubtotal);
    campo(totais, ft, QStringLiteral("Desconto"), edtDesconto);
    campo(totais, ft, QStringLiteral("% Desc."), edtPercDesconto);
    campo(totais, ft, QStringLiteral("Frete"), edtFrete);
    campo(totais, ft, QStringLiteral("Seguro"), edtSeguro);
    campo(totais, ft, QStringLiteral("Outros"), edtOutros);
    campo(totais, ft, QStringLiteral("Total"), edtTotal);
    pcSuperior->addTab(totais, QStringLiteral("Totais"));
    auto* volumes = new QWidget(pcSuperior);
    auto* fv = new QHBoxLayout(volumes);
    edtQVol = edit(volumes, "edtQVol");
    edtEspecie = edit(volumes, "edtEspecie");
    edtMarca = edit(volumes, "edtMarca");
    campo(volumes, fv, QStringLiteral("Quantidade"), edtQVol);
    campo(volumes, fv, u("Espécie"), edtEspecie);
    campo(volumes, fv, QStringLiteral("Marca"), edtMarca);
    pcSuperior->addTab(volumes, QStringLiteral("Volumes"));
    mmObsFisco = new QPlainTextEdit(pcSuperior);
    mmObsFisco->setObjectName(QStringLiteral("mmObsFisco"));
    pcSuperior->addTab(mmObsFisco, u("Informações do Fisco"));
    mmObsContribuinte = new QPlainTextEdit(pcSuperior);
    mmObsContribuinte->setObjectName(QStringLiteral("mmObsContribuinte"));
    pcSuperior->addTab(mmObsContribuinte, u("Informações de Contribuinte"));
    auto* transp = new QWidget(pcSuperior);
    auto* ftr = new QHBoxLayout(transp);
    edtCodTransp = edit(transp, "edtCodTransp", true);
    edtCodTransp->setMaximumWidth(90);
    lblTransp = new QLabel(transp);
    lblTransp->setObjectName(QStringLiteral("lblTransp"));
    btnTransp = botao(transp, "btnTransp", QStringLiteral("Transportadoras"));
    btnPesqTransp = botao(transp, "btnPesqTransp", QStringLiteral("Pesquisar"));
    ftr->addWidget(edtCodTransp);
    ftr->addWidget(lblTransp, 1);
    ftr->addWidget(btnPesqTransp);
    ftr->addWidget(btnTransp);
    pcSuperior->addTab(transp, QStringLiteral("Transportadora"));
    auto* referencia = new QWidget(pcSuperior);
    auto* fr = new QVBoxLayout(referencia);
    edtChaveReferencia = edit(referencia, "edtChaveReferencia");
    // An access key has 44 digits.
    edtChaveReferencia->setMaxLength(44);
    edtChaveReferencia->setPlaceholderText(QStringLiteral("Chave Referenciada"));
    DBGridReferencia = new QTableWidget(0, 1, referencia);
    DBGridReferencia->setObjectName(QStringLiteral("DBGridReferencia"));
    DBGridReferencia->setHorizontalHeaderLabels({QStringLiteral("Chave Referenciada")});
    DBGridReferencia->horizontalHeader()->setStretchLastSection(true);
    DBGridReferencia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fr->addWidget(edtChaveReferencia);
    fr->addWidget(DBGridReferencia);
    pcSuperior->addTab(referencia, u("Referência"));
    auto* contingencia = new QWidget(pcSuperior);
    auto* fc = new QVBoxLayout(contingencia);
    edtMotivoContingencia = edit(contingencia, "edtMotivoContingencia");
    fc->addWidget(new QLabel(u("Motivo de Entrada em Contigência"), contingencia));
    fc->addWidget(edtMotivoContingencia);
    pcSuperior->addTab(contingencia, u("Contingência"));
    pcSuperior->setMaximumHeight(130);
    v->addWidget(pcSuperior);

    // Lower tabs.
    pcInferior = new QTabWidget(this);
    pcInferior->setObjectName(QStringLiteral("pcInferior"));
    auto* itens = new QWidget(pcInferior);
    auto* fi = new QVBoxLayout(itens);
    DBGridItens = new QTableWidget(0, 12, itens);
    DBGridItens->setObjectName(QStringLiteral("DBGridItens"));
    DBGridItens->setHorizontalHeaderLabels(
        {QStringLiteral("Item"), u("Código"), u("Descrição"), QStringLiteral("Item origem"), QStringLiteral("Qtd"),
         u("Preço"), QStringLiteral("Total"), QStringLiteral("UN"), QStringLiteral("CFOP"), QStringLiteral("CST"),
         QStringLiteral("CSOSN"), QStringLiteral("Desconto")});
    DBGridItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridItens->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridItens->verticalHeader()->hide();
    DBGridItens->setColumnWidth(cDescricao, 340);
    DBGridItens->setColumnWidth(cItemRef, 110);
    // Only the starting state: dsVendaDataChange sets the triggers again from the status of the
    // note.
    DBGridItens->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    fi->addWidget(DBGridItens, 1);
    lblTotalItens = new QLabel(QStringLiteral("Total Itens: 0"), itens);
    lblTotalItens->setObjectName(QStringLiteral("lblTotalItens"));
    fi->addWidget(lblTotalItens);
    pcInferior->addTab(itens, QStringLiteral("Itens"));
    TabSheet8 = new QWidget(pcInferior);
    TabSheet8->setObjectName(QStringLiteral("TabSheet8"));
    auto* f8 = new QGridLayout(TabSheet8);
    // Each name serves as label and as key of the item row. It is kept in the field's "coluna"
    // property, where the handler below and dsVendaDataChange find it, so a further numeric column
    // needs just one more name here.
    const char* const impostos[] = {"NCM",
                                    "CFOP",
                                    "CST",
                                    "CSOSN",
                                    "BASE_ICMS",
                                    "ALIQ_ICMS",
                                    "VALOR_ICMS",
                                    "BASE_ICMS_ST",
                                    "VALOR_ICMS_ST",
                                    "BASE_PIS_ICMS",
                                    "ALIQ_PIS_ICMS",
                                    "VALOR_PIS_ICMS",
                                    "BASE_COFINS_ICMS",
                                    "ALIQ_COFINS_ICMS",
                                    "VALOR_COFINS_ICMS",
                                    "BASE_IPI",
                                    "ALIQ_IPI",
                                    "VALOR_IPI",
                                    "DESPESAS",
                                    "FRETE",
                                    "SEGURO",
                                    "OUTROS"};
    int n = 0;
    for (const char* c : impostos) {
        // The temporary QByteArray lives until the end of this statement, long enough because edit
        // copies the name.
        auto* e = edit(TabSheet8, (QByteArray("edtItem_") + c).constData());
        e->setProperty("coluna", QString::fromLatin1(c));
        // Six fields to a line, each under its label: the eighth one, n = 7, goes to column 1 with
        // its label in grid row 2 and its field in row 3.
        f8->addWidget(new QLabel(QString::fromLatin1(c), TabSheet8), (n / 6) * 2, n % 6);
        f8->addWidget(e, (n / 6) * 2 + 1, n % 6);
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // Leaving a field writes only while the item is in edit; in a read-only field, or
            // while the window fills it, nothing is stored.
            if (m_mostrando || !m_nfe->Item().EmEdicao()) return;
            const QString coluna = e->property("coluna").toString();
            // These four are codes and are stored as text: read as numbers, "060" would lose its
            // leading zero.
            const bool texto = coluna == QLatin1String("NCM") || coluna == QLatin1String("CFOP") ||
                               coluna == QLatin1String("CST") || coluna == QLatin1String("CSOSN");
            rodar([&] {
                m_nfe->DefinirItem(coluna, texto ? QVariant(e->text().trimmed()) : lerValor(e->text()).toVariant());
            });
        });
        ++n;
    }
    BitBtn2 = botao(TabSheet8, "BitBtn2", QStringLiteral("?"));
    BitBtn2->setToolTip(QStringLiteral("INFORMAR BASE ICMS"));
    Button7 = botao(TabSheet8, "Button7", u("Salvar Alteraçoes"));
    Button8 = botao(TabSheet8, "Button8", QStringLiteral("Sair"));
    // With 22 fields the last ones end in grid row 7, and the buttons go below them: 22 / 6 * 2 +
    // 2 = 8.
    f8->addWidget(BitBtn2, (n / 6) * 2 + 2, 0);
    f8->addWidget(Button7, (n / 6) * 2 + 2, 4);
    f8->addWidget(Button8, (n / 6) * 2 + 2, 5);
    pcInferior->addTab(TabSheet8, u("Impostos  / Outros"));
    // Has to be built before the bindings below, which use the card controls created there.
    pcInferior->addTab(montarPagamento(pcInferior), QStringLiteral("Pagamento"));
    v->addWidget(pcInferior, 1);

    // Commands.
    auto* b = new QHBoxLayout;
    cxGravar = botao(this, "cxGravar", QStringLiteral("F2 | Gravar"));
    cxTransmitir = botao(this, "cxTransmitir", QStringLiteral("F3 | Transmitir"));
    cxImprimir = botao(this, "cxImprimir", QStringLiteral("F4 | Imprimir"));
    cxImportar = botao(this, "cxImportar", QStringLiteral("F6 | Importar"));
    cxEspelho = botao(this, "cxEspelho", QStringLiteral("F8 | Espelho"));
    cxPessoas = botao(this, "cxPessoas", QStringLiteral("F9 | Pessoas"));
    cxTransp = botao(this, "cxTransp", QStringLiteral("F10 | Transp."));
    cxSair = botao(this, "cxSair", QStringLiteral("ESC | Sair"));
    for (QPushButton* p : {cxGravar, cxTransmitir, cxImprimir, cxImportar, cxEspelho, cxPessoas, cxTransp, cxSair})
        b->addWidget(p);
    b->addStretch(1);
    v->addLayout(b);

    // The print panel, over the form until a choice is made.
    pnlImpressao = new QFrame(this);
    pnlImpressao->setObjectName(QStringLiteral("pnlImpressao"));
    pnlImpressao->setFrameShape(QFrame::Box);
    pnlImpressao->setAutoFillBackground(true);
    auto* pi = new QVBoxLayout(pnlImpressao);
    auto* tituloImp = new QLabel(u("Impressão | NF-e"), pnlImpressao);
    tituloImp->setObjectName(QStringLiteral("lblImpressao"));
    tituloImp->setStyleSheet(QStringLiteral("font-weight: bold;"));
    btnimpnormal = botao(pnlImpressao, "btnimpnormal", QStringLiteral("Normal"));
    btnimpsimpl = botao(pnlImpressao, "btnimpsimpl", QStringLiteral("Resumido (Bobina)"));
    auto* fecharImp = botao(pnlImpressao, "btnFecharImpressao", QStringLiteral("Fechar"));
    pi->addWidget(tituloImp);
    pi->addWidget(btnimpnormal);
    pi->addWidget(btnimpsimpl);
    pi->addWidget(fecharImp);
    // Placed by hand and not by the layout, so that it lies over the form without moving the other
    // controls.
    pnlImpressao->setGeometry(400, 260, 300, 170);
    pnlImpressao->hide();
    connect(btnimpnormal, &QPushButton::clicked, this, &TfrmCadNFe::btnimpnormalClick);
    connect(btnimpsimpl, &QPushButton::clicked, this, &TfrmCadNFe::btnimpsimplClick);
    connect(fecharImp, &QPushButton::clicked, pnlImpressao, &QWidget::hide);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmCadNFe::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmCadNFe::BitBtn2Click);
    connect(btnGrupo, &QPushButton::clicked, this, &TfrmCadNFe::btnGrupoClick);
    connect(Button7, &QPushButton::clicked, this, &TfrmCadNFe::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TfrmCadNFe::Button8Click);
    connect(DBGridItens, &QTableWidget::cellDoubleClicked, this, [this](int l, int) { DBGridItensDblClick(l); });

    connect(cxGravar, &QPushButton::clicked, this, &TfrmCadNFe::cxGravarClick);
    connect(cxTransmitir, &QPushButton::clicked, this, &TfrmCadNFe::cxTransmitirClick);
    connect(cxImprimir, &QPushButton::clicked, this, &TfrmCadNFe::cxImprimirClick);
    connect(cxImportar, &QPushButton::clicked, this, &TfrmCadNFe::cxImportarClick);
    connect(cxEspelho, &QPushButton::clicked, this, &TfrmCadNFe::cxEspelhoClick);
    connect(cxPessoas, &QPushButton::clicked, this, &TfrmCadNFe::cxPessoasClick);
    connect(cxTransp, &QPushButton::clicked, this, &TfrmCadNFe::cxTranspClick);
    connect(btnTransp, &QPushButton::clicked, this, &TfrmCadNFe::btnTranspClick);
    connect(btnPesqTransp, &QPushButton::clicked, this, &TfrmCadNFe::btnPesqTranspClick);
    connect(cxSair, &QPushButton::clicked, this, &TfrmCadNFe::reject);
    connect(btnConsCliFor, &QPushButton::clicked, this, &TfrmCadNFe::btnConsCliForClick);
    // textChanged also fires when the window itself writes to the box; PesquisaProduto is lowered
    // around those writes to keep them from starting a search.
    connect(EdtProdutoP, &QLineEdit::textChanged, this, [this] { EdtProdutoPChange(); });
    connect(edtQtdP, &QLineEdit::editingFinished, this, [this] { mostrarPrecoDaBusca(); });
    connect(DBGridBuscaP, &QTableWidget::cellDoubleClicked, this, [this] { EdtProdutoPEnter(); });
    // cellChanged fires for cells filled by the program too, so gravarItemDaGrade leaves at once
    // while m_mostrando is raised.
    connect(DBGridItens, &QTableWidget::cellChanged, this, [this](int l, int c) { gravarItemDaGrade(l, c); });
    // Ties the item's edit state to the tax page: entering it starts an edit and leaving it saves.
    // Changes of page made by the window run with m_mostrando raised and skip all this.
    connect(pcInferior, &QTabWidget::currentChanged, this, [this](int aba) {
        if (m_mostrando) return;
        // Page 1 is the tax page, by the order of the addTab calls above.
        if (aba == 1) {
            // Entering "Impostos  / Outros" puts the current item into edit.
            const int linha = DBGridItens->currentRow();
            if (linha < 0 || linha >= m_nfe->Itens().size()) return;
            rodar([&] { m_nfe->EditarItem(m_nfe->Itens().at(linha).value("CODIGO").toInt()); });
            // The repaint is what opens the fields: they are read-only until the item is in edit.
            dsVendaDataChange();
        } else if (m_nfe->Item().EmEdicao()) {
            // The item may still be in edit after a failed save; the message has been shown by
            // rodar and the repaint follows in either case.
            rodar([&] { m_nfe->GravarItem(); });
            mostrarItens();
            dsVendaDataChange();
        }
        // Comes after the save, so the note's total on the payment page is read once the item has
        // been stored.
        if (pcInferior->widget(aba) == tsPagamento) PageControl2Change();
    });

    // Header bindings: each control writes its column when the user leaves it.
    const auto texto = [this](QLineEdit* e, const char* coluna, bool inteiro = false, bool valor = false) {
        m_editaveis << e;
        connect(e, &QLineEdit::editingFinished, this, [this, e, coluna, inteiro, valor] {
            // setText resets isModified, so a value merely shown is not written back when the user
            // passes through the field.
            if (m_mostrando || !e->isModified()) return;
            // Lowered before the write: editingFinished comes for Enter and again when the focus
            // leaves, and the second one must find nothing to do.
            e->setModified(false);
            const QString t = e->text().trimmed();
            // A blank whole number becomes NULL, while a blank amount goes through lerValor and
            // becomes zero.
            definirMaster(coluna, inteiro ? (t.isEmpty() ? QVariant() : QVariant(t.toInt()))
                                  : valor ? lerValor(t).toVariant()
                                          : QVariant(t));
        });
    };
    texto(edtSerie, "SERIE");
    texto(edtNPedido, "NPEDIDO", true);
    texto(edtFrete, "FRETE", false, true);
    texto(edtSeguro, "SEGURO", false, true);
    texto(edtOutros, "OUTROS", false, true);
    texto(edtQVol, "QVOL", true);
    texto(edtEspecie, "ESPECIE");
    texto(edtMarca, "MARCA");
    texto(edtMotivoContingencia, "MOTIVO_CONTIGENCIA");
    texto(edtCFOP, "CFOP", true);
    texto(edtCodCliente, "ID_CLIENTE", true);
    // Binds a combo to a column. activated is sent for the user's choice and not for
    // setCurrentIndex, so filling the window does not write. The option's data, not its text, is
    // stored.
    const auto combo = [this](QComboBox* c, const char* coluna, bool inteiro) {
        m_editaveis << c;
        connect(c, &QComboBox::activated, this, [this, c, coluna, inteiro] {
            if (m_mostrando) return;
            const QString d = c->currentData().toString();
            definirMaster(coluna, inteiro ? QVariant(d.toInt()) : QVariant(d));
        });
    };
    combo(cbFinalidade, "FINALIDADE", false);
    combo(cbMovimento, "MOVIMENTO", false);
    combo(cbIndPag, "INDPAG", true);
    combo(cbTpPag, "TPPAG", true);
    // The CFOP has two controls, this combo and edtCFOP, and so has the recipient with cbCliente
    // and edtCodCliente. Whichever one writes, the repaint in definirMaster brings the other into
    // line.
    combo(cbCFOP, "CFOP", true);
    combo(cbCliente, "ID_CLIENTE", true);
    combo(cbTpIntegra, "TPINTEGRA", true);
    combo(cbTpBandeira, "TPBANDEIRA", true);
    texto(edtNumeroAutorizacao, "NUMERO_AUTORIZACAO");
    texto(edtIdTermPag, "ID_TERM_PAG");
    texto(edtCnpjPag, "CNPJ_PAG");
    m_editaveis << cbCNPJCartao;
    // Stored as text, since a CNPJ turned into a number would lose its leading zeros.
    connect(cbCNPJCartao, &QComboBox::activated, this, [this] {
        if (!m_mostrando) definirMaster("CNPJ_CARTAO", cbCNPJCartao->currentData().toString());
    });
    for (QDateEdit* d : {dtEmissao, dtSaida}) {
        m_editaveis << d;
        const char* coluna = d == dtEmissao ? "DATA_EMISSAO" : "DATA_SAIDA";
        // A date field has no modified flag, so the comparison with the row takes its place: going
        // through the field without a change writes nothing.
        connect(d, &QDateEdit::editingFinished, this, [this, d, coluna] {
            if (!m_mostrando && d->date() != m_nfe->Master().Data(QLatin1String(coluna)))
                definirMaster(coluna, d->date());
        });
    }
    m_editaveis << chkConsumidorFinal;
    connect(chkConsumidorFinal, &QCheckBox::clicked, this, [this](bool marcado) {
        if (!m_mostrando) definirMaster("CONSUMIDOR_FINAL", marcado ? QStringLiteral("S") : QStringLiteral("N"));
    });
    for (QPlainTextEdit* m : {mmObsFisco, mmObsContribuinte}) {
        m_editaveis << m;
        // QPlainTextEdit has no editingFinished signal; eventFilter stores the text when the focus
        // leaves.
        m->installEventFilter(this);
    }
    // The two discount fields keep handlers of their own instead of a plain binding, because a
    // change in one has to recompute the other.
    m_editaveis << edtDesconto << edtPercDesconto;
    connect(edtDesconto, &QLineEdit::editingFinished, this, &TfrmCadNFe::edtDescontoExit);
    connect(edtPercDesconto, &QLineEdit::editingFinished, this, &TfrmCadNFe::edtPercDescontoExit);
    connect(edtChaveReferencia, &QLineEdit::returnPressed, this, [this] {
        // The box is emptied only when the key was accepted; after a refusal the text stays to be
        // corrected.
        if (rodar([&] { m_nfe->AdicionarReferencia(edtChaveReferencia->text()); })) edtChaveReferencia->clear();
        dsVendaDataChange();
    });
    // The filter has to see Enter, the arrows and Delete before the control does, since each of
    // these controls gives them a meaning of its own.
    for (QObject* o :
         {static_cast<QObject*>(EdtProdutoP), static_cast<QObject*>(edtQtdP), static_cast<QObject*>(edtPrecoP),
          static_cast<QObject*>(DBGridBuscaP), static_cast<QObject*>(DBGridItens)})
        o->installEventFilter(this);
}

// Runs an action on the note and turns its exception into a dialog, so that none escapes through a
// Qt signal. True means that the action went through to its end. EFiscException is shown as a
// warning and other exceptions as errors; callers repaint afterwards in either case.
bool TfrmCadNFe::rodar(const std::function<void()>& acao)
{
    try {
        acao();
        return true;
    } catch (const EFiscException& e) {
        TDialogo::Avisar(QStringLiteral("NFe"), e.Message());
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("NFe"), QString::fromUtf8(e.what()));
    }
    return false;
}

// The path from a header control to the master row: store the value, run the rules for leaving
// that field, repaint. The repaint also follows a refusal, so the control returns to the value the
// row really holds.
void TfrmCadNFe::definirMaster(const char* coluna, const QVariant& valor)
{
    rodar([&] {
        m_nfe->DefinirMaster(QLatin1String(coluna), valor);
        // Leaving the recipient or the carrier: the nature of an exit follows the recipient.
        if (qstrcmp(coluna, "ID_CLIENTE") == 0 || qstrcmp(coluna, "ID_TRANSPORTADOR") == 0)
            m_nfe->SairDestinatario();
        // For the carrier this runs second, after SairDestinatario; a refusal by an earlier call
        // skips it, because the whole chain is one action of rodar.
        if (qstrcmp(coluna, "ID_TRANSPORTADOR") == 0) m_nfe->SairTransportador();
    });
    dsVendaDataChange();
}

// --- Opening ----------------------------------------------------------------------------------

bool TfrmCadNFe::Abrir(const TAberturaNFe& abertura)
{
    // Works on a copy whose programa is replaced: the kind fixed at registration rules over what
    // the caller passed.
    TAberturaNFe a = abertura;
    a.programa = m_programa;
    bool achou = false;
    // Two ways to fail: an exception, already shown by rodar, or a note that was not found, told
    // below.
    if (!rodar([&] { achou = m_nfe->Abrir(a); })) return false;
    if (!achou) {
        TDialogo::Avisar(QStringLiteral("NFe"), u("NF-e não encontrada."));
        return false;
    }
    // From here on dsVendaDataChange, carregarListas and mostrarParcelas do their work; before
    // that they return at once.
    m_aberta = true;
    // The property takes the code of the note really opened, where others can read it.
    setProperty("codigo", m_nfe->Codigo());
    TLog::Info(QStringLiteral("NFe"), QStringLiteral("NF-e aberta"), QString::number(m_nfe->Codigo()));
    return true;
}

// Takes the code of the note, not that of the sale. The result of Abrir is left aside because
// failures have been told to the user by then.
void TfrmCadNFe::AbrirNotaDaVenda(int codigoNFe)
{
    TAberturaNFe a;
    a.codigo = codigoNFe;
    a.origem = TOrigemNFe::Checkout;
    a.transmitir = false;
    Abrir(a);
}

// A window opened by name finds its note in the properties "codigo", "origem" and "editar"; one
// opened by a call of Abrir before the show skips that part. FormShow runs at each show, also when
// no note could be opened.
void TfrmCadNFe::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_aberta && property("codigo").isValid()) {
        TAberturaNFe a;
        a.codigo = property("codigo").toInt();
        if (property("origem").isValid()) a.origem = TOrigemNFe(property("origem").toInt());
        if (property("editar").isValid()) a.editar = property("editar").toBool();
        Abrir(a);
    }
    FormShow();
}

// Brings the window to its starting state. The lists are filled before dsVendaDataChange, which
// selects the current options in them.
void TfrmCadNFe::FormShow()
{
    setWindowTitle(m_nfe->Titulo());
    carregarListas();
    AjustarColunaItemOrigem();
    cxPessoas->setVisible(FDados.vLiberaPessoa);
    pcSuperior->setCurrentIndex(0);
    // Raised around the change of page, as the tab's handler would otherwise save an item or put
    // one into edit.
    m_mostrando = true;
    pcInferior->setCurrentIndex(0);
    m_mostrando = false;
    const TConfigNFe& c = m_nfe->Config();
    // The CFOP field disappears only when the company takes the CFOP from the product and the note
    // is not a return, status of purpose "3". Aberta() is asked before the master row is read.
    edtCFOP->setVisible(c.puxaCfopProduto != QLatin1String("S") ||
                        (m_nfe->Aberta() && m_nfe->Master().Texto("FINALIDADE") == QLatin1String("3")));
    // The columns the company's regime uses: CSOSN for Simples Nacional and MEI, else CST.
    const bool simples = c.crt == 1 || c.crt == 4;
    DBGridItens->setColumnHidden(cCst, simples);
    DBGridItens->setColumnHidden(cCsosn, !simples);
    PesquisaProduto = true;
    mostrarItens();
    dsVendaDataChange();
    edtCodCliente->setFocus();
}

// Empties and refills both combos, which loses their selection; a call of dsVendaDataChange has to
// follow to select the note's values again.
void TfrmCadNFe::carregarListas()
{
    if (!m_aberta) return;
    m_mostrando = true;
    rodar([&] {
        cbCliente->clear();
        // The blank option with code 0 stands for a note without recipient, and it is also where
        // dsVendaDataChange falls back to for a client that is not listed.
        cbCliente->addItem(QString(), 0);
        for (const TOpcaoNFe& o : m_nfe->Destinatarios()) cbCliente->addItem(o.texto, o.codigo);
        cbCFOP->clear();
        for (const TOpcaoNFe& o : m_nfe->Cfops()) cbCFOP->addItem(o.texto, o.codigo);
    });
    m_mostrando = false;
}

// Shows the item-of-origin column for returns only. It is called back by the note object, also
// while the window closes, hence the first test. An error is logged and not shown: a column's
// visibility must not interrupt the change of purpose.
void TfrmCadNFe::AjustarColunaItemOrigem()
{
    if (m_fechando || !DBGridItens) return;
    try {
        const bool devolucao = m_nfe->Master().Texto("FINALIDADE") == QLatin1String("3");
        DBGridItens->setColumnHidden(cItemRef, !devolucao);
        if (auto* h = DBGridItens->horizontalHeaderItem(cItemRef))
            h->setToolTip(u("Numero de ORDEM do item na nota que esta sendo devolvida: 1 para o primeiro item da "
                            "nota, 2 para o segundo, e assim por diante.\r\nNao e o codigo do produto nem o codigo "
                            "de barras."));
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("NFe"), QStringLiteral("AjustarColunaItemOrigem"),
                   QStringLiteral("std::exception: ") + QString::fromUtf8(e.what()));
    }
}

// --- The window follows the rows ----------------------------------------------------------------

void TfrmCadNFe::dsVendaDataChange()
{
    // Repaints the header, the totals, the references and the tax page from the rows, then sets
    // the controls by the note's status. Nothing here writes to the note. Without an open note
    // there are no rows to show.
    if (!m_aberta) return;
    // Stays raised to the end of the method, since setDate, setText and the like send signals
    // whose handlers would store the value again.
    m_mostrando = true;
    TEditorRegistro& m = m_nfe->Master();
    edtNumero->setText(m.Texto("NUMERO"));
    edtSerie->setText(m.Texto("SERIE"));
    const int cliente = m.Inteiro("ID_CLIENTE");
    edtCodCliente->setText(cliente > 0 ? QString::number(cliente) : QString());
    // A client outside the list selects the blank option, while the code box still shows its
    // number.
    const int ic = cbCliente->findData(cliente);
    cbCliente->setCurrentIndex(ic < 0 ? 0 : ic);
    const TDestinatarioNFe d = m_nfe->Destinatario(cliente);
    lblUF->setText(d.uf);
    lblCNPJ->setText(d.cnpj);
    lblSituacao->setText(TEdicaoNFe::TextoSituacao(m.Texto("SITUACAO")));
    // findData gives -1 for an empty or unknown value, and qMax turns that into the first option.
    // The combos for movement and payment are treated alike.
    cbFinalidade->setCurrentIndex(qMax(0, cbFinalidade->findData(m.Texto("FINALIDADE"))));
    dtEmissao->setDate(m.Data("DATA_EMISSAO"));
    dtSaida->setDate(m.Data("DATA_SAIDA"));
    cbMovimento->setCurrentIndex(qMax(0, cbMovimento->findData(m.Texto("MOVIMENTO"))));
    edtNPedido->setText(m.Texto("NPEDIDO"));
    cbIndPag->setCurrentIndex(qMax(0, cbIndPag->findData(QString::number(m.Inteiro("INDPAG")))));
    cbTpPag->setCurrentIndex(qMax(0, cbTpPag->findData(QString::number(m.Inteiro("TPPAG")))));
    edtCFOP->setText(m.Texto("CFOP"));
    // Without qMax on purpose of display: a CFOP missing from the list leaves the combo empty
    // instead of showing a different CFOP.
    cbCFOP->setCurrentIndex(cbCFOP->findData(m.Inteiro("CFOP")));
    chkConsumidorFinal->setChecked(m.Marcado("CONSUMIDOR_FINAL"));
    edtSubtotal->setText(dinheiro(m.Campo("SUBTOTAL")));
    // A field that has the focus is left alone, because the repaint may come while the user is
    // typing in it. The percentage and both information texts follow the same rule.
    if (!edtDesconto->hasFocus()) edtDesconto->setText(dinheiro(m.Campo("DESCONTO")));
    if (!edtPercDesconto->hasFocus()) edtPercDesconto->setText(m_nfe->PercentualDesconto());
    edtFrete->setText(dinheiro(m.Campo("FRETE")));
    edtSeguro->setText(dinheiro(m.Campo("SEGURO")));
    edtOutros->setText(dinheiro(m.Campo("OUTROS")));
    edtTotal->setText(dinheiro(m.Campo("TOTAL")));
    edtQVol->setText(m.Texto("QVOL"));
    edtEspecie->setText(m.Texto("ESPECIE"));
    edtMarca->setText(m.Texto("MARCA"));
    if (!mmObsFisco->hasFocus()) mmObsFisco->setPlainText(m.TextoCru("OBSFISCO"));
    if (!mmObsContribuinte->hasFocus()) mmObsContribuinte->setPlainText(m.TextoCru("OBSCONTRIBUINTE"));
    const TOpcaoNFe t = m_nfe->Transportadora(m.Inteiro("ID_TRANSPORTADOR"));
    edtCodTransp->setText(t.codigo > 0 ? QString::number(t.codigo) : QString());
    lblTransp->setText(t.texto);
    edtMotivoContingencia->setText(m.Texto("MOTIVO_CONTIGENCIA"));
    cbTpIntegra->setCurrentIndex(qMax(0, cbTpIntegra->findData(QString::number(m.Inteiro("TPINTEGRA")))));
    cbTpBandeira->setCurrentIndex(qMax(0, cbTpBandeira->findData(QString::number(m.Inteiro("TPBANDEIRA")))));
    {
        const QString cnpj = m.Texto("CNPJ_CARTAO");
        int i = cbCNPJCartao->findData(cnpj);
        // A CNPJ that is not among the listed acquirers is added as an option of its own;
        // otherwise the combo would show blank for a value that is stored.
        if (i < 0 && !cnpj.isEmpty()) {
            cbCNPJCartao->addItem(cnpj, cnpj);
            i = cbCNPJCartao->count() - 1;
        }
        cbCNPJCartao->setCurrentIndex(qMax(0, i));
    }
    edtNumeroAutorizacao->setText(m.Texto("NUMERO_AUTORIZACAO"));
    edtIdTermPag->setText(m.Texto("ID_TERM_PAG"));
    edtCnpjPag->setText(m.Texto("CNPJ_PAG"));
    const QVector<QVariantMap> refs = m_nfe->Referencias();
    DBGridReferencia->setRowCount(int(refs.size()));
    for (int i = 0; i < refs.size(); ++i)
        DBGridReferencia->setItem(i, 0, new QTableWidgetItem(refs.at(i).value("REFERENCIA").toString().trimmed()));
    const TEditorRegistro& it = m_nfe->Item();
    // The fields are found through their parent and their "coluna" property, so one added in
    // montar is filled here without further change. Codes are shown as stored, the rest as money,
    // and without an item row the fields are empty.
    for (QLineEdit* e : TabSheet8->findChildren<QLineEdit*>()) {
        const QString coluna = e->property("coluna").toString();
        const bool codigo = coluna == QLatin1String("NCM") || coluna == QLatin1String("CFOP") ||
                            coluna == QLatin1String("CST") || coluna == QLatin1String("CSOSN");
        e->setText(!it.TemLinha() ? QString() : codigo ? it.Texto(coluna) : dinheiro(it.Campo(coluna)));
        // Writable only between EditarItem and the save, the same condition the fields' own
        // handler checks.
        e->setReadOnly(!it.EmEdicao());
    }

    // The controls follow the status.
    const TControlesNFe c = m_nfe->Controles();
    cxGravar->setEnabled(c.gravar);
    // At the point of sale the button also follows the header's state, although nothing is
    // imported there: a click has to reach cxImportarClick to get its message.
    cxImportar->setEnabled(c.importar || (m_programa == TProgramaNFe::PontoDeVenda && c.cabecalho));
    pnlCabecalho->setEnabled(c.cabecalho);
    // Pages 0 to 3 are the totals, the volumes and the two information texts. The carrier,
    // reference and contingency pages are not switched here.
    for (int aba = 0; aba < 4; ++aba) pcSuperior->widget(aba)->setEnabled(c.abasEditaveis);
    cxTransmitir->setEnabled(c.transmitir);
    BtnGerar->setEnabled(c.gerarParcelas);
    edtQtdParcelas->setEnabled(c.gerarParcelas);
    DBGridFatura->setEditTriggers(c.gerarParcelas ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                  : QAbstractItemView::NoEditTriggers);
    miExcluirParcela->setEnabled(c.gerarParcelas);
    cxImprimir->setEnabled(c.imprimir);
    cxEspelho->setEnabled(c.espelho);
    cxSair->setEnabled(m_nfe->Abertura().sair);
    DBGridItens->setEditTriggers(c.gradesEditaveis
                                     ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
    EdtProdutoP->setEnabled(c.gradesEditaveis);
    m_mostrando = false;
}

// Rebuilds the item grid from the rows in memory and sums the quantities; it does not read the
// database itself.
void TfrmCadNFe::mostrarItens()
{
    m_mostrando = true;
    const QVector<QVariantMap>& itens = m_nfe->Itens();
    // Remembered before the rows are dropped, as setRowCount(0) loses the current row.
    const int atual = DBGridItens->currentRow();
    DBGridItens->setRowCount(0);
    DBGridItens->setRowCount(int(itens.size()));
    Currency qtd;
    for (int i = 0; i < itens.size(); ++i) {
        const QVariantMap& l = itens.at(i);
        for (int c = 0; c < 12; ++c) {
            const QVariant v = l.value(QLatin1String(kColunasItem[c]));
            // Quantities and unit prices take 3 places, totals and discounts 2. An item without a
            // description of its own shows DESCRICAO_PRODUTO.
            QString t;
            if (c == cQtd || c == cPreco)
                t = dinheiro(v, 3);
            else if (c == cTotal || c == cDesconto)
                t = dinheiro(v);
            else if (c == cDescricao)
                t = (v.toString().trimmed().isEmpty() ? l.value("DESCRICAO_PRODUTO") : v).toString().trimmed();
            else
                t = v.isNull() ? QString() : v.toString().trimmed();
            auto* item = new QTableWidgetItem(t);
            const bool editavel = c == cQtd || c == cPreco || c == cDesconto || c == cCfop || c == cItemRef;
            // Just these five columns can be typed in. gravarItemDaGrade counts on it: a column it
            // does not single out is read as a number, so making the description editable here
            // would need a case there.
            if (!editavel) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            DBGridItens->setItem(i, c, item);
        }
        qtd += Currency::fromVariant(l.value("QTD"));
    }
    // Keeps the cursor near its place. With 5 items and the last one, row 4, deleted, 4 remain and
    // row 3 is selected; with no former row, -1 becomes 0.
    if (!itens.isEmpty()) DBGridItens->setCurrentCell(qBound(0, atual, int(itens.size()) - 1), cDescricao);
    lblTotalItens->setText(QStringLiteral("Total Itens: ") +
                           qtd.toString(3).replace(QLatin1Char('.'), QLatin1Char(',')));
    m_mostrando = false;
}

// Stores one edited cell as a complete cycle of edit, set and save. The repaint at the end shows
// what the note holds afterwards, which may differ from the typed text, above all after a refusal.
void TfrmCadNFe::gravarItemDaGrade(int linha, int coluna)
{
    if (m_mostrando || linha < 0 || linha >= m_nfe->Itens().size()) return;
    // From here on the item is addressed by its code and no longer by its position in the grid.
    const int codigo = m_nfe->Itens().at(linha).value("CODIGO").toInt();
    const QString t = DBGridItens->item(linha, coluna) ? DBGridItens->item(linha, coluna)->text() : QString();
    rodar([&] {
        // Leaves only the lambda: the cell is not stored and the repaint below brings back the old
        // text.
        if (!m_nfe->EditarItem(codigo)) return;
        const QString c = QLatin1String(kColunasItem[coluna]);
        // The CFOP is stored as text and the item of origin as a whole number, or as NULL when
        // blank so that no item 0 is recorded. Quantity, price and discount go through lerValor.
        if (coluna == cCfop)
            m_nfe->DefinirItem(c, t.trimmed());
        else if (coluna == cItemRef)
            m_nfe->DefinirItem(c, t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed().toInt()));
        else
            m_nfe->DefinirItem(c, lerValor(t).toVariant());
        m_nfe->GravarItem();
    });
    // An item still in edit here means that one of the steps failed. It is cancelled, because an
    // open edit would make Escape ignore the user and leave the half-made change pending.
    if (m_nfe->Item().EmEdicao()) m_nfe->CancelarItem();
    mostrarItens();
    dsVendaDataChange();
}

// The row and the open note are checked before the question is asked. When the deletion is
// refused, rodar gives the reason and the repaint shows the item still there.
void TfrmCadNFe::DBGridItensExcluir()
{
    const int linha = DBGridItens->currentRow();
    if (linha < 0 || linha >= m_nfe->Itens().size() || !m_nfe->Aberta()) return;
    if (!TDialogo::Confirmar(u("Confirmação"), u("Tem certeza que deseja Excluir Item ?"))) return;
    rodar([&] { m_nfe->ExcluirItem(m_nfe->Itens().at(linha).value("CODIGO").toInt()); });
    mostrarItens();
    dsVendaDataChange();
}

// --- Discount ---------------------------------------------------------------------------------

void TfrmCadNFe::edtDescontoExit()
{
    // Goes on only for text typed by the user. The flag is lowered before the work, because a
    // message shown by rodar takes the focus and can send editingFinished once more.
    if (m_mostrando || !edtDesconto->isModified()) return;
    edtDesconto->setModified(false);
    rodar([&] {
        // The amount is stored first; SairDesconto then gives the text for the percentage field,
        // so both fields speak of the same discount.
        m_nfe->DefinirDesconto(lerValor(edtDesconto->text()));
        edtPercDesconto->setText(m_nfe->SairDesconto());
    });
    dsVendaDataChange();
}

// The reverse of edtDescontoExit: the percentage is handed over as text, comes back in the form to
// show, and the repaint brings the amount.
void TfrmCadNFe::edtPercDescontoExit()
{
    if (m_mostrando || !edtPercDesconto->isModified()) return;
    edtPercDesconto->setModified(false);
    rodar([&] { edtPercDesconto->setText(m_nfe->SairPercentual(edtPercDesconto->text())); });
    dsVendaDataChange();
}

// --- Entry bar --------------------------------------------------------------------------------

bool TfrmCadNFe::abaItens() const
{
    // Page 0 is "Itens", the only page on which the entry bar takes products.
    return pcInferior->currentIndex() == 0;
}

// The selected search result, or the first one when no valid row is selected; null when the search
// found nothing. The pointer leads into m_entrada's own list, so it must not be kept over a new
// search or a call of Limpar.
const TProdutoEntradaNFe* TfrmCadNFe::produtoAtual() const
{
    const auto& linhas = m_entrada->Linhas();
    if (linhas.empty()) return nullptr;
    const int l = DBGridBuscaP->currentRow();
    return &linhas[size_t(l < 0 || l >= int(linhas.size()) ? 0 : l)];
}

// Fills the result grid from the last search, row for row, so that a grid row is also the index
// used by produtoAtual.
void TfrmCadNFe::mostrarBusca()
{
    const auto& linhas = m_entrada->Linhas();
    DBGridBuscaP->setRowCount(0);
    DBGridBuscaP->setRowCount(int(linhas.size()));
    const QDate hoje = QDate::currentDate();
    for (int i = 0; i < int(linhas.size()); ++i) {
        const TProdutoEntradaNFe& p = linhas[size_t(i)];
        const QStringList t = {QString::number(p.codigo), p.descricao,
                               p.precoVirtual.toString(2).replace(QLatin1Char('.'), QLatin1Char(',')),
                               p.qtdAtual.toString(3).replace(QLatin1Char('.'), QLatin1Char(','))};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(t.at(c));
            // Green letters mark a product on promotion today. The background tells the stock:
            // grey for zero, a pale tone for less than zero, unchanged otherwise.
            item->setForeground(TEntradaItemNFe::EmPromocao(p, hoje) ? QColor(Qt::darkGreen) : QColor(Qt::black));
            if (p.qtdAtual.isZero())
                item->setBackground(QColor(128, 128, 128));
            else if (p.qtdAtual < Currency())
                item->setBackground(QColor(255, 251, 240));
            DBGridBuscaP->setItem(i, c, item);
        }
    }
    // Selecting the first result lets Enter take it without touching the arrows.
    if (!linhas.empty()) DBGridBuscaP->setCurrentCell(0, 1);
    mostrarPrecoDaBusca();
}

// Recomputes price and total of the entry bar for the current result. The quantity comes from the
// typed text together with the quantity field, and 1 is used when they give none.
void TfrmCadNFe::mostrarPrecoDaBusca()
{
    const TProdutoEntradaNFe* p = produtoAtual();
    const Currency q =
        TEntradaItemNFe::Quantidade(EdtProdutoP->text(), lerValor(edtQtdP->text())).value_or(Currency::fromInt(1));
    // Without a product the figures on display stay as they are.
    if (!p) return;
    // The price depends on the quantity and on today's date as well as on the product, so it is
    // worked out again whenever the quantity or the selected row changes.
    const Currency preco = TEntradaItemNFe::PrecoVirtual(*p, q, QDate::currentDate());
    edtPrecoP->setText(preco.toString(2).replace(QLatin1Char('.'), QLatin1Char(',')));
    lblTotalP->setText(
        TEntradaItemNFe::TotalMostrado(q, preco).toString(2).replace(QLatin1Char('.'), QLatin1Char(',')));
}

// clear() sends textChanged, so the search is switched off around it. The flag then returns to its
// former value rather than to true, as the caller may have lowered it.
void TfrmCadNFe::limparBarra()
{
    const bool antes = PesquisaProduto;
    PesquisaProduto = false;
    EdtProdutoP->clear();
    PesquisaProduto = antes;
    edtQtdP->setText(QStringLiteral("1"));
    edtPrecoP->setText(QStringLiteral("0,00"));
    lblTotalP->setText(QStringLiteral("0,00"));
    // Drops the search results; a pointer taken from produtoAtual before this call is no longer
    // valid.
    m_entrada->Limpar();
    DBGridBuscaP->setRowCount(0);
    DBGridBuscaP->hide();
}

// Searches by description while the user types. A text of digits is left for Enter, so a product
// code or bar code is looked up once, when it is complete.
void TfrmCadNFe::EdtProdutoPChange()
{
    if (!abaItens()) return;
    const QString t = EdtProdutoP->text();
    // A text without '*' starts again with quantity 1; one like "3*" followed by a product carries
    // its quantity itself.
    if (!t.contains(QLatin1Char('*'))) edtQtdP->setText(QStringLiteral("1"));
    DBGridBuscaP->hide();
    // The box was written by the window and not by the user, so there is nothing to search.
    if (!PesquisaProduto) return;
    const TTextoEntradaNFe e = TEntradaItemNFe::Analisar(t);
    if (!t.trimmed().isEmpty()) DBGridBuscaP->show();
    if (!TEntradaItemNFe::SoDigitos(e.busca)) {
        const Currency q = TEntradaItemNFe::Quantidade(t, Currency::fromInt(1)).value_or(Currency::fromInt(1));
        rodar([&] { m_entrada->PesquisarDescricao(e.busca, q); });
        mostrarBusca();
    }
}

// Takes the product for the typed text and moves on to the quantity. Codes are searched here,
// whereas descriptions were already searched at each key and the selected row is used.
void TfrmCadNFe::EdtProdutoPEnter()
{
    if (!abaItens()) {
        TDialogo::Mensagem(u("Click na aba Itens pra iniciar a inclusão!"));
        return;
    }
    const QString t = EdtProdutoP->text();
    const TTextoEntradaNFe e = TEntradaItemNFe::Analisar(t);
    const std::optional<Currency> q = TEntradaItemNFe::Quantidade(t, lerValor(edtQtdP->text()));
    // A quantity that cannot be used stops the entry before any search; the text stays in the box
    // to be corrected.
    if (!q) {
        TDialogo::Mensagem(u("Não foi possível selecionar o produto!"));
        return;
    }
    if (TEntradaItemNFe::SoDigitos(e.busca)) {
        rodar([&] { m_entrada->PesquisarCodigo(t, *q); });
        mostrarBusca();
    }
    const TProdutoEntradaNFe* p = produtoAtual();
    // Reached when the code is unknown and also when a description brought no results.
    if (!p) {
        TDialogo::Mensagem(u("Produto não encontrado."));
        limparBarra();
        EdtProdutoP->setFocus();
        return;
    }
    // The chosen description goes back into the box, which must not start a new search and replace
    // the results that p points into. A typed "3*" stays in front of the description.
    PesquisaProduto = false;
    if (!TEntradaItemNFe::SoDigitos(e.busca))
        EdtProdutoP->setText(e.temAsterisco ? e.quantidade + QLatin1Char('*') + p->descricao : p->descricao);
    PesquisaProduto = true;
    // Set after the box was written, because the box's change handler can put the quantity field
    // back to 1.
    if (e.temAsterisco && !e.quantidade.isEmpty()) edtQtdP->setText(e.quantidade);
    mostrarPrecoDaBusca();
    DBGridBuscaP->hide();
    m_precoConfirmado = false;
    // The bar is a chain driven by Enter: product, quantity, price. Enter in the price field then
    // launches the item.
    edtQtdP->setFocus();
    edtQtdP->selectAll();
}

// Launches the item of the entry bar through LancaItem, with the product, the quantity and the
// price on display.
void TfrmCadNFe::edtPrecoPEnter()
{
    const TProdutoEntradaNFe* p = produtoAtual();
    const Currency q = lerValor(edtQtdP->text().isEmpty() ? QStringLiteral("1") : edtQtdP->text());
    // Read before the display is refreshed below, so the item is launched with the price that was
    // on the screen when Enter was pressed.
    const Currency preco = lerValor(edtPrecoP->text());
    // A text that begins with the scale's prefix keeps the price shown instead of having it worked
    // out again from the product.
    if (!EdtProdutoP->text().startsWith(m_nfe->Config().prefixoBalanca)) mostrarPrecoDaBusca();
    TLancamentoNFe r;
    // A copy of the product, since p points into the entry object that is about to work on the
    // launch and might change its list.
    const TProdutoEntradaNFe copia = p ? *p : TProdutoEntradaNFe();
    const bool ok =
        rodar([&] { r = m_entrada->LancaItem(EdtProdutoP->text(), p ? &copia : nullptr, q, preco, abaItens()); });
    if (ok && !r.mensagem.isEmpty()) TDialogo::Avisar(QStringLiteral("NFe"), r.mensagem);
    // The bar is emptied after a launch or when the result asks for it; in other cases the text
    // stays for another try.
    if (r.lancado || r.limparBarra) limparBarra();
    mostrarItens();
    dsVendaDataChange();
    EdtProdutoP->setFocus();
}

void TfrmCadNFe::ProdutoF5()
{
    // The search window hands its choice back through vCodProduto. Zeroing it first makes a
    // remaining 0 mean that nothing was chosen, instead of leaving the choice of an earlier
    // search.
    FDados.vCodProduto = 0;
    bool aceita = false;
    AbrirTelaRegistrada(QStringLiteral("TfrmPesquisaProduto"), QStringLiteral("Pesquisa de Produtos"),
                        QVariantMap{{QStringLiteral("idx"), 2}}, this, &aceita);
    if (FDados.vCodProduto == 0) return;
    rodar([&] {
        // The chosen product replaces that of the selected item; a new item is inserted only when
        // there is none to replace.
        if (m_nfe->Itens().isEmpty() || DBGridItens->currentRow() < 0)
            m_nfe->InserirItem();
        else
            m_nfe->EditarItem(m_nfe->Itens().at(DBGridItens->currentRow()).value("CODIGO").toInt());
        m_nfe->DefinirItem(QStringLiteral("ID_PRODUTO"), FDados.vCodProduto);
        m_nfe->DefinirItem(QStringLiteral("PRECO"), Currency::fromDouble(FDados.vPrecoProduto).toVariant());
        m_nfe->GravarItem();
    });
    // As after an edit in the grid, an item left open by a failed step is cancelled.
    if (m_nfe->Item().EmEdicao()) m_nfe->CancelarItem();
    mostrarItens();
    dsVendaDataChange();
    DBGridItens->setCurrentCell(qMax(0, DBGridItens->currentRow()), 3);
}

// --- Commands ---------------------------------------------------------------------------------

void TfrmCadNFe::cxGravarClick()
{
    // A disabled button stops the mouse only. The function keys call this method directly, so it
    // has to look at the state itself; the other commands begin the same way.
    if (!cxGravar->isEnabled()) return;
    // "Salvar Alteraçoes": the items page first, then the save with its recalculation.
    m_mostrando = true;
    pcInferior->setCurrentIndex(0);
    m_mostrando = false;
    rodar([&] { m_nfe->Gravar(); });
    mostrarItens();
    dsVendaDataChange();
}

void TfrmCadNFe::cxTransmitirClick()
{
    if (!cxTransmitir->isEnabled()) return;
    // The items page first; F3 stays off while the note is built and sent.
    m_mostrando = true;
    pcInferior->setCurrentIndex(0);
    m_mostrando = false;
    cxTransmitir->setEnabled(false);
    // Paints the disabled button at once, because Transmitir runs before control returns to the
    // event loop.
    repaint();
    bool fecha = false;
    rodar([&] { fecha = m_transmissao->Transmitir(); });
    mostrarItens();
    // Also sets the F3 button again, now by the status the note has after the attempt.
    dsVendaDataChange();
    // Last of all, and only when Transmitir asked for it: the window is closed with its rows
    // already shown and up to date.
    if (fecha) reject();
}

// Only offers the choice; the two buttons of the panel do the printing. raise() is needed because
// the panel shares its parent with the other controls and could lie beneath them.
void TfrmCadNFe::cxImprimirClick()
{
    if (!cxImprimir->isEnabled()) return;
    pnlImpressao->raise();
    pnlImpressao->show();
    btnimpnormal->setFocus();
}

void TfrmCadNFe::btnimpnormalClick()
{
    rodar([&] { m_nfe->ImprimirNormal(); });
    pnlImpressao->hide();
}

// The button is off while the job runs. Afterwards Controles() decides on it, not a plain true, so
// it agrees with the note's status even when printing failed.
void TfrmCadNFe::btnimpsimplClick()
{
    cxImprimir->setEnabled(false);
    rodar([&] { m_nfe->ImprimirResumido(); });
    cxImprimir->setEnabled(m_nfe->Controles().imprimir);
    pnlImpressao->hide();
}

void TfrmCadNFe::somenteRetaguarda()
{
    TDialogo::Avisar(QStringLiteral("NFe"), kSomenteRetaguarda);
}

// The point of sale gets a message instead of the import. Elsewhere PodeImportar has the last word
// before the window opens.
void TfrmCadNFe::cxImportarClick()
{
    if (!cxImportar->isEnabled()) return;
    if (m_programa == TProgramaNFe::PontoDeVenda) {
        somenteRetaguarda();
        return;
    }
    if (!m_nfe->PodeImportar()) return;
    {
        // The block ends the import window before the rows are read again.
        TfrmImportarNFe importar(*m_nfe, this);
        ServicoJanelas::Atual().Exibir(importar);
    }
    // The import window works on the same note object, so the master row and the items are
    // reloaded whichever way it was closed.
    rodar([&] {
        m_nfe->Master().Recarregar();
        m_nfe->RecarregarItens();
    });
    mostrarItens();
    dsVendaDataChange();
}

// The button is switched off by hand and comes back, when the status allows it, through
// dsVendaDataChange at the end.
void TfrmCadNFe::cxEspelhoClick()
{
    if (!cxEspelho->isEnabled()) return;
    cxEspelho->setEnabled(false);
    rodar([&] { m_nfe->Espelho(); });
    mostrarItens();
    dsVendaDataChange();
}

void TfrmCadNFe::cxPessoasClick()
{
    // FormShow hides the button from users without vLiberaPessoa, and F9 comes here without the
    // button; the visibility test keeps the key to the same permission.
    if (!cxPessoas->isVisible() || !cxPessoas->isEnabled()) return;
    cxPessoas->setEnabled(false);
    // A new person: the button and the lists come back also when the person form fails.
    struct Volta
    {
        TfrmCadNFe* f;
        ~Volta()
        {
            f->cxPessoas->setEnabled(true);
            // Refilling the lists loses their selection, so the repaint has to come second. A
            // person just registered can then be chosen at once.
            f->carregarListas();
            f->dsVendaDataChange();
        }
    } volta{this};
    AbrirTelaRegistrada(QStringLiteral("TfrmCadPessoa"), QStringLiteral("Cadastro de Pessoas"),
                        QVariantMap{{QStringLiteral("pessoa"), 0}, {QStringLiteral("fornecedor"), false}},
                        this);
}

// The point of sale is answered before the button's state is looked at, so F10 gets its message
// there even with the button off.
void TfrmCadNFe::cxTranspClick()
{
    if (m_programa == TProgramaNFe::PontoDeVenda) {
        somenteRetaguarda();
        return;
    }
    if (!cxTransp->isEnabled()) return;
    QVariantMap valores;
    // The starting values are asked for first; when that fails, the window is left untouched.
    if (!rodar([&] { valores = m_nfe->NovaTransportadora(); })) return;
    cxTransp->setEnabled(false);
    // Also runs when the carrier form throws, so the button does not stay off.
    struct Volta
    {
        TfrmCadNFe* f;
        ~Volta()
        {
            f->cxTransp->setEnabled(true);
            f->dsVendaDataChange();
        }
    } volta{this};
    // A new carrier with its starting values.
    valores.insert(QStringLiteral("novo"), true);
    AbrirTelaRegistrada(QStringLiteral("TfrmCadTransp"), QStringLiteral("Cadastro de Transportadora"), valores, this);
}

// Opens the list of carriers and takes the choice back through codigo, which stays invalid when
// none was made. definirMaster stores it together with the rules for leaving the carrier field.
void TfrmCadNFe::btnTranspClick()
{
    if (m_programa == TProgramaNFe::PontoDeVenda) {
        somenteRetaguarda();
        return;
    }
    if (!m_nfe->Aberta()) return;
    QVariant codigo;
    AbrirTelaRegistrada(QStringLiteral("TfrmTransportadora"), QStringLiteral("Transportadores"), QVariantMap{}, this,
                        nullptr, &codigo);
    // Only a carrier chosen in the list replaces the current one.
    if (codigo.isValid() && codigo.toInt() > 0) definirMaster("ID_TRANSPORTADOR", codigo.toInt());
    edtCodTransp->setFocus();
}

// Both buttons of the carrier page lead to the same list.
void TfrmCadNFe::btnPesqTranspClick()
{
    btnTranspClick();
}

// --- Help, grid, tax tab, e-mail ----------------------------------------------------------------

void TfrmCadNFe::responder(const QString& pergunta)
{
    QString resposta;
    // When the answer cannot be had, rodar has shown why, and no empty answer box follows.
    if (!rodar([&] { resposta = m_nfe->Ajuda(pergunta); })) return;
    Tfrmavisa_cx::Mostrar(QStringLiteral("Resposta"), resposta, this);
}

void TfrmCadNFe::BitBtn1Click()
{
    responder(QStringLiteral("CONSUMIDOR FINAL"));
}

void TfrmCadNFe::BitBtn2Click()
{
    responder(QStringLiteral("INFORMAR BASE ICMS"));
}

// The question depends on the purpose selected in the combo, so each purpose can have its own
// explanation.
void TfrmCadNFe::btnGrupoClick()
{
    responder(TEdicaoNFe::PerguntaFinalidade(cbFinalidade->currentData().toString()));
}

// Opens the product behind an item, for users allowed to change products. The cell decides first:
// where the double click starts an edit, nothing opens.
void TfrmCadNFe::DBGridItensDblClick(int linha)
{
    if (linha < 0 || linha >= m_nfe->Itens().size()) return;
    // The editable cells take the double click as editing.
    const int coluna = DBGridItens->currentColumn();
    // In a grid closed by the note's status these cells cannot be edited, so there they open the
    // product like the others.
    if (auto* item = DBGridItens->item(linha, coluna); item && (item->flags() & Qt::ItemIsEditable) &&
                                                         m_nfe->Controles().gradesEditaveis)
        return;
    if (!FDados.vLiberaProduto) {
        TDialogo::Mensagem(u("Usuário não tem permissão para alterar os dados cadastrais do produto!"));
        return;
    }
    const int produto = m_nfe->Itens().at(linha).value("ID_PRODUTO").toInt();
    // An item without a product has no form to open.
    if (produto <= 0) return;
    AbrirTelaRegistrada(QStringLiteral("TFrmCadProduto"), QStringLiteral("Cadastro de Produto"),
                        QVariantMap{{QStringLiteral("produto"), produto}, {QStringLiteral("Tag"), 1}}, this);
    // The product form may have changed what the items show, so they are read again.
    rodar([&] { m_nfe->RecarregarItens(); });
    mostrarItens();
}

// Saves first and changes the page afterwards, with m_mostrando raised: the tab's own handler
// would otherwise try a second save when the first was refused.
void TfrmCadNFe::Button7Click()
{
    if (m_nfe->Item().EmEdicao()) rodar([&] { m_nfe->GravarItem(); });
    m_mostrando = true;
    pcInferior->setCurrentIndex(0);
    m_mostrando = false;
    mostrarItens();
    dsVendaDataChange();
}

// Saves exactly as Button7Click does, then gets the window ready for the next product.
void TfrmCadNFe::Button8Click()
{
    Button7Click();
    if (DBGridItens->rowCount() > 0) DBGridItens->setCurrentCell(DBGridItens->rowCount() - 1, cDescricao);
    // A new item goes in through the entry bar.
    EdtProdutoP->setFocus();
}

// Hands a note's mail to the registered mail window. Here the number, the key and the XML travel
// along with eNotaFiscal on and AnexaArquivo off. It needs no TfrmCadNFe, only a parent widget.
void AbrirEmailNFe(const TEdicaoNFe::TEmailNFe& e, QWidget* pai)
{
    AbrirTelaRegistrada(QStringLiteral("TFrmEmail"), QStringLiteral("E-mail"),
                        QVariantMap{{QStringLiteral("vNumero"), e.numero},
                                    {QStringLiteral("vNome"), e.nome},
                                    {QStringLiteral("vTipo"), e.tipo},
                                    {QStringLiteral("vTituloAnexo"), e.tituloAnexo},
                                    {QStringLiteral("eNotaFiscal"), true},
                                    {QStringLiteral("AnexaArquivo"), false},
                                    {QStringLiteral("chave"), e.chave},
                                    {QStringLiteral("xml"), e.xml},
                                    {QStringLiteral("para"), e.destinatario},
                                    {QStringLiteral("assunto"), e.assunto},
                                    {QStringLiteral("mensagem"), e.mensagem},
                                    {QStringLiteral("anexos"), e.anexos}},
                        pai);
}

// Runs after an authorisation, when the company's setting asks for it. An error or a note without
// a mail to send opens nothing.
void TfrmCadNFe::EnviaEmailNFe()
{
    std::optional<TEdicaoNFe::TEmailNFe> e;
    if (!rodar([&] { e = m_nfe->EmailNFe(); }) || !e) return;
    AbrirEmailNFe(*e, this);
}

// The client comes back like the carrier in btnTranspClick: only a code above 0 replaces the
// current one, and definirMaster then applies the rules of the recipient.
void TfrmCadNFe::btnConsCliForClick()
{
    if (!m_nfe->Aberta()) return;
    QVariant codigo;
    AbrirTelaRegistrada(QStringLiteral("TfrmConsCliForNFe"), QStringLiteral("Consulta Cliente/Fornecedor NFe"),
                        QVariantMap{}, this, nullptr, &codigo);
    if (codigo.isValid() && codigo.toInt() > 0) definirMaster("ID_CLIENTE", codigo.toInt());
}

// --- Keys and closing -------------------------------------------------------------------------

void TfrmCadNFe::keyPressEvent(QKeyEvent* e)
{
    // Keys that the focused control or eventFilter did not consume. The commands are called
    // without their buttons, which is why each one checks for itself whether it may run.
    switch (e->key()) {
    case Qt::Key_F2:
        cxGravarClick();
        return;
    case Qt::Key_F3:
        cxTransmitirClick();
        return;
    case Qt::Key_F4:
        cxImprimirClick();
        return;
    case Qt::Key_F5:
        if (m_nfe->Aberta()) ProdutoF5();
        return;
    case Qt::Key_F6:
        cxImportarClick();
        return;
    case Qt::Key_F8:
        cxEspelhoClick();
        return;
    case Qt::Key_F9:
        cxPessoasClick();
        return;
    case Qt::Key_F10:
        // At the point of sale the call goes through whatever the button's state, so that the user
        // gets the message.
        if (m_programa == TProgramaNFe::PontoDeVenda || cxTransp->isEnabled()) cxTranspClick();
        return;
    case Qt::Key_F12:
        EdtProdutoP->setFocus();
        return;
    case Qt::Key_Escape:
        // While an item is in edit Escape is swallowed, so the window does not close over an
        // unsaved item.
        if (m_nfe->Item().EmEdicao()) return;
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks through the fields like Tab. The entry bar's fields do not get here, as
        // eventFilter keeps their Enter.
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// Handles the keys of the entry bar and the item grid and stores the information texts when they
// lose the focus. True means that the key was used up; what is not handled goes on to the control.
bool TfrmCadNFe::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && (o == mmObsFisco || o == mmObsContribuinte)) {
        auto* m = static_cast<QPlainTextEdit*>(o);
        const char* coluna = o == mmObsFisco ? "OBSFISCO" : "OBSCONTRIBUINTE";
        // Compared with the raw, untrimmed text of the row, so leaving the box without a change
        // writes nothing. The event itself continues to the base class.
        if (!m_mostrando && m->toPlainText() != m_nfe->Master().TextoCru(QLatin1String(coluna)))
            definirMaster(coluna, m->toPlainText());
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == EdtProdutoP) {
        if (enter) {
            EdtProdutoPEnter();
            // Consumed here, since keyPressEvent would take the same Enter and move the focus once
            // more.
            return true;
        }
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            // The arrows move through the results while they are shown and through the items
            // otherwise. The cursor stays in the product box, so the user can keep typing.
            QTableWidget* g = DBGridBuscaP->isVisible() ? DBGridBuscaP : DBGridItens;
            const int n = g->rowCount();
            if (n > 0) {
                // Stops at both ends: Up on row 0 stays at 0 and Down on the last row stays there.
                const int l = qBound(0, g->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), n - 1);
                g->setCurrentCell(l, 1);
                if (g == DBGridBuscaP) {
                    // On the last row further results are fetched. mostrarBusca rebuilds the grid
                    // and selects row 0, so the row reached has to be selected again.
                    if (l == n - 1 && m_entrada->BuscarMais()) mostrarBusca(), g->setCurrentCell(l, 1);
                    mostrarPrecoDaBusca();
                }
            }
            return true;
        }
    } else if (o == edtQtdP && enter) {
        // Enter in the quantity refreshes the price for that quantity before the focus moves to
        // it, because edtPrecoPEnter reads the price from the screen.
        mostrarPrecoDaBusca();
        edtPrecoP->setFocus();
        return true;
    } else if (o == edtPrecoP && enter) {
        edtPrecoPEnter();
        return true;
    } else if (o == DBGridBuscaP && enter) {
        EdtProdutoPEnter();
        return true;
    } else if (o == DBGridItens && k->key() == Qt::Key_Delete) {
        DBGridItensExcluir();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Escape, the Sair button, the closing of the window and a finished transmission meet here.
// m_fechando lets the work run once, even when hiding the dialog leads to another close event.
void TfrmCadNFe::reject()
{
    if (m_fechando) return;
    m_fechando = true;
    // FormCloseQuery: an empty open NF-e is offered for deletion; FormClose: pending edits saved.
    const bool excluida = m_aberta && m_nfe->OferecerExclusaoAoFechar();
    // A note deleted a moment ago has nothing left to save.
    if (m_aberta && !excluida) {
        try {
            m_nfe->Fechar();
        } catch (const std::exception& e) {
            // Logged and not shown: a failed save does not keep the window open.
            TLog::Erro(QStringLiteral("NFe"), QStringLiteral("gravar ao fechar"), QString::fromUtf8(e.what()));
        }
    }
    QDialog::reject();
}

// Closing by the window's frame takes the same way as Escape, with its offer to delete and its
// save. When reject is already at work, the event is merely accepted.
void TfrmCadNFe::closeEvent(QCloseEvent* e)
{
    if (!m_fechando) {
        reject();
    }
    e->accept();
}

// --- "Pagamento" -------------------------------------------------------------------------------

QWidget* TfrmCadNFe::montarPagamento(QWidget* pai)
{
    // Builds the payment page, called from montar before its bindings because the card controls
    // made here are bound there. The page is also kept in tsPagamento, which the tab handler
    // compares with the current page.
    tsPagamento = new QWidget(pai);
    tsPagamento->setObjectName(QStringLiteral("tsPagamento"));
    auto* g = new QGridLayout(tsPagamento);
    g->addWidget(new QLabel(QStringLiteral("Parcelas"), tsPagamento), 0, 0);
    edtQtdParcelas = edit(tsPagamento, "edtQtdParcelas");
    // Up to three digits, or nothing at all; GerarParcelas receives the text as it stands.
    edtQtdParcelas->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")),
                                                                 edtQtdParcelas));
    edtQtdParcelas->setText(QStringLiteral("1"));
    edtQtdParcelas->setMaximumWidth(60);
    g->addWidget(edtQtdParcelas, 0, 1);
    chkGerarCR = new QCheckBox(QStringLiteral("Gerar Contas Receber "), tsPagamento);
    chkGerarCR->setObjectName(QStringLiteral("chkGerarCR"));
    g->addWidget(chkGerarCR, 0, 2);
    BtnGerar = botao(tsPagamento, "BtnGerar", QStringLiteral("Gerar"));
    btnGerarBoleto = botao(tsPagamento, "btnGerarBoleto", QStringLiteral("Gerar Boletos"));
    g->addWidget(BtnGerar, 0, 3);
    g->addWidget(btnGerarBoleto, 0, 4);
    DBGridFatura = new QTableWidget(0, 4, tsPagamento);
    DBGridFatura->setObjectName(QStringLiteral("DBGridFatura"));
    DBGridFatura->setHorizontalHeaderLabels(
        {u("Número"), QStringLiteral("Vencimento"), QStringLiteral("Valor"), QStringLiteral("Boleto")});
    DBGridFatura->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridFatura->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridFatura->verticalHeader()->hide();
    DBGridFatura->setContextMenuPolicy(Qt::CustomContextMenu);
    g->addWidget(DBGridFatura, 1, 0, 4, 5);
    lblTotalParcelas = new QLabel(QStringLiteral("0,00"), tsPagamento);
    lblTotalParcelas->setObjectName(QStringLiteral("lblTotalParcelas"));
    lblTotalNota = new QLabel(QStringLiteral("0,00"), tsPagamento);
    lblTotalNota->setObjectName(QStringLiteral("lblTotalNota"));
    g->addWidget(new QLabel(QStringLiteral("Total Parcelas:"), tsPagamento), 5, 1);
    g->addWidget(lblTotalParcelas, 5, 2);
    g->addWidget(new QLabel(QStringLiteral("Total da Nota"), tsPagamento), 5, 3);
    g->addWidget(lblTotalNota, 5, 4);

    // Card payment of the note.
    auto* cartao = new QGroupBox(u("Cartão"), tsPagamento);
    cartao->setObjectName(QStringLiteral("grpCartao"));
    auto* gc = new QGridLayout(cartao);
    cbTpIntegra = new QComboBox(cartao);
    cbTpIntegra->setObjectName(QStringLiteral("cbTpIntegra"));
    // The data are "0" for integrated and "1" for not integrated, by position.
    opcoesFixas(cbTpIntegra, {u("Pagamento integrado com o sistema de automação da empresa "),
                              u("Pagamento não integrado com o sistema de automação da empresa")});
    gc->addWidget(cbTpIntegra, 0, 0, 1, 2);
    cbCNPJCartao = new QComboBox(cartao);
    cbCNPJCartao->setObjectName(QStringLiteral("cbCNPJCartao"));
    // The blank option comes first because dsVendaDataChange falls back to index 0 for a note
    // without an acquirer.
    cbCNPJCartao->addItem(QString(), QString());
    for (const auto& [nome, cnpj] : TEdicaoNFe::Credenciadoras()) cbCNPJCartao->addItem(nome + QStringLiteral(" | ") + cnpj, cnpj);
    gc->addWidget(new QLabel(QStringLiteral("Credenciadora"), cartao), 1, 0);
    gc->addWidget(cbCNPJCartao, 1, 1);
    cbTpBandeira = new QComboBox(cartao);
    cbTpBandeira->setObjectName(QStringLiteral("cbTpBandeira"));
    opcoesFixas(cbTpBandeira, {QStringLiteral("Visa"), QStringLiteral("Mastercard"), QStringLiteral("American Express"),
                               QStringLiteral("Sorocred"), QStringLiteral("Diners Club"), QStringLiteral("Elo"),
                               QStringLiteral("Hipercard"), QStringLiteral("Aura"), QStringLiteral("Cabal")});
    // The brands above hold "0" to "8" by position. This one holds "99", so it cannot come from
    // opcoesFixas, which would give it "9".
    cbTpBandeira->addItem(QStringLiteral("Outros"), QStringLiteral("99"));
    gc->addWidget(new QLabel(QStringLiteral("Bandeira"), cartao), 2, 0);
    gc->addWidget(cbTpBandeira, 2, 1);
    edtNumeroAutorizacao = edit(cartao, "edtNumeroAutorizacao");
    gc->addWidget(new QLabel(QStringLiteral("NSU"), cartao), 3, 0);
    gc->addWidget(edtNumeroAutorizacao, 3, 1);
    edtIdTermPag = edit(cartao, "edtIdTermPag");
    edtIdTermPag->setMaxLength(20);
    gc->addWidget(new QLabel(QStringLiteral("Id. Terminal Pag."), cartao), 4, 0);
    gc->addWidget(edtIdTermPag, 4, 1);
    edtCnpjPag = edit(cartao, "edtCnpjPag");
    edtCnpjPag->setMaxLength(14);
    gc->addWidget(new QLabel(QStringLiteral("CNPJ Pag (multi-loja)"), cartao), 5, 0);
    gc->addWidget(edtCnpjPag, 5, 1);
    g->addWidget(cartao, 0, 5, 6, 1);

    PopupFatura = new QMenu(DBGridFatura);
    miGerarBoleto = PopupFatura->addAction(QStringLiteral("Gerar Boleto"));
    miGerarBoleto->setObjectName(QStringLiteral("miGerarBoleto"));
    miImprimirBoleto = PopupFatura->addAction(QStringLiteral("Imprimir Boleto"));
    miImprimirBoleto->setObjectName(QStringLiteral("miImprimirBoleto"));
    miExcluirParcela = PopupFatura->addAction(QStringLiteral("Excluir Parcela"));
    miExcluirParcela->setObjectName(QStringLiteral("miExcluirParcela"));
    connect(DBGridFatura, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The menu's actions work on the current row, so the row under the pointer is selected
        // first. Below the last row rowAt gives -1 and the selection stays.
        const int linha = DBGridFatura->rowAt(p.y());
        if (linha >= 0) DBGridFatura->selectRow(linha);
        PopupFatura->popup(DBGridFatura->viewport()->mapToGlobal(p));
    });
    connect(miGerarBoleto, &QAction::triggered, this, &TfrmCadNFe::miGerarBoletoClick);
    connect(miImprimirBoleto, &QAction::triggered, this, &TfrmCadNFe::miImprimirBoletoClick);
    connect(miExcluirParcela, &QAction::triggered, this, &TfrmCadNFe::miExcluirParcelaClick);
    connect(BtnGerar, &QPushButton::clicked, this, &TfrmCadNFe::BtnGerarClick);
    connect(btnGerarBoleto, &QPushButton::clicked, this, &TfrmCadNFe::btnGerarBoletoClick);
    // An instalment edited by hand: its due date (dd/mm/yyyy) or its value.
    connect(DBGridFatura, &QTableWidget::cellChanged, this, [this](int linha, int coluna) {
        // Column 1 is the due date and column 2 the value; the others are not editable. Cells
        // filled by mostrarParcelas stop at m_mostrando.
        if (m_mostrando || (coluna != 1 && coluna != 2)) return;
        // Read again at each edit; the grid row serves as index because mostrarParcelas fills the
        // grid in this same order.
        const QVector<TParcelaNFe> ps = m_nfe->Parcelas();
        if (linha < 0 || linha >= ps.size()) return;
        const TParcelaNFe& p = ps.at(linha);
        // AlterarParcela takes both values, so the one that was not edited is passed on as it was.
        QDate vencimento = p.vencimento;
        Currency valor = p.valor;
        const QString t = DBGridFatura->item(linha, coluna)->text().trimmed();
        if (coluna == 1) {
            vencimento = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
            // A text such as "31/02/2024" matches the pattern but is no date. The repaint puts the
            // former date back in the cell.
            if (!vencimento.isValid()) {
                TDialogo::Avisar(QStringLiteral("NFe"), u("Data inválida: use dd/mm/aaaa."));
                mostrarParcelas();
                return;
            }
        } else {
            valor = lerValor(t);
        }
        rodar([&] { m_nfe->AlterarParcela(p.codigo, vencimento, valor); });
        // Repaints after success and refusal alike, which also renews the sum below the grid.
        mostrarParcelas();
    });
    return tsPagamento;
}

// Reads the instalments and rebuilds their grid, with their sum beside the total of the note so
// that a difference can be seen.
void TfrmCadNFe::mostrarParcelas()
{
    if (!m_aberta) return;
    // The former value is put back at the end, not a plain false, since a caller may have raised
    // the flag for its own work.
    const bool antes = m_mostrando;
    m_mostrando = true;
    QVector<TParcelaNFe> ps;
    // A failed read is shown and leaves ps empty, so the grid has no rows and the sum is 0,00
    // instead of showing old instalments.
    try {
        ps = m_nfe->Parcelas();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("NFe"), QString::fromUtf8(e.what()));
    }
    DBGridFatura->setRowCount(int(ps.size()));
    Currency soma;
    for (int i = 0; i < ps.size(); ++i) {
        const TParcelaNFe& p = ps.at(i);
        soma += p.valor;
        const QStringList c{p.numero, p.vencimento.toString(QStringLiteral("dd/MM/yyyy")), dinheiro(p.valor.toVariant()),
                            p.TemBoleto() ? QStringLiteral("SIM") : u("NÃO")};
        for (int j = 0; j < c.size(); ++j) {
            auto* it = new QTableWidgetItem(c.at(j));
            // Number and boleto are for reading only; the cellChanged handler knows what to do
            // with the date and the value alone.
            if (j == 0 || j == 3) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            if (j == 2) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGridFatura->setItem(i, j, it);
        }
    }
    lblTotalParcelas->setText(dinheiro(soma.toVariant()));
    lblTotalNota->setText(dinheiro(m_nfe->Master().Campo("TOTAL")));
    m_mostrando = antes;
}

// The code of the selected instalment, or 0 when none is selected; the menu's actions stop on 0.
int TfrmCadNFe::parcelaAtual() const
{
    const int linha = DBGridFatura->currentRow();
    const QVector<TParcelaNFe> ps = m_nfe->Parcelas();
    return linha >= 0 && linha < ps.size() ? ps.at(linha).codigo : 0;
}

// The instalments are read when the page is entered, so changes made to the items before that are
// already in the total shown.
void TfrmCadNFe::PageControl2Change()
{
    mostrarParcelas();
}

// All three views are repainted, because the generation works on the note and not only on its
// instalments.
void TfrmCadNFe::BtnGerarClick()
{
    rodar([&] { m_nfe->GerarParcelas(edtQtdParcelas->text(), chkGerarCR->isChecked()); });
    mostrarItens();
    dsVendaDataChange();
    mostrarParcelas();
}

void TfrmCadNFe::btnGerarBoletoClick()
{
    rodar([&] {
        // The check sits inside rodar, so an error while reading the instalments is shown as well.
        // Its return leaves the lambda only, and the grid is still repainted.
        if (m_nfe->Parcelas().isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Boleto"), u("Gere as parcelas antes dos boletos."));
            return;
        }
        const int feitos = m_nfe->GerarBoletos();
        // With no boleto made there is no success message; a failure reaches the user through
        // rodar.
        if (feitos > 0)
            TDialogo::Informar(QStringLiteral("Boleto"), QStringLiteral("%1 boleto(s) gerado(s).").arg(feitos));
    });
    mostrarParcelas();
}

// Makes the boleto of the selected instalment alone; the repaint then renews its "SIM" or "NÃO".
void TfrmCadNFe::miGerarBoletoClick()
{
    const int codigo = parcelaAtual();
    if (codigo <= 0) return;
    rodar([&] { m_nfe->GerarBoleto(codigo); });
    mostrarParcelas();
}

// Prints for the selected instalment, the one the right click has just chosen.
void TfrmCadNFe::miImprimirBoletoClick()
{
    const int codigo = parcelaAtual();
    if (codigo <= 0) return;
    rodar([&] { m_nfe->ImprimirBoleto(codigo); });
}

void TfrmCadNFe::miExcluirParcelaClick()
{
    // Taken before the question, so the answer applies to the instalment that was selected when
    // the menu was used.
    const int codigo = parcelaAtual();
    if (codigo <= 0) return;
    if (!TDialogo::Confirmar(u("Confirmação"), u("Excluir a parcela selecionada?"))) return;
    rodar([&] { m_nfe->ExcluirParcela(codigo); });
    mostrarParcelas();
}
