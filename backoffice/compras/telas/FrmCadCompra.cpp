/*
 * Keeps a purchase editing window in step with its TModeloLinhasCompra, which holds the data and
 * answers what may change. A field, cell or key triggers a handler, which passes the change to
 * Gravar; Gravar runs it against the model and has dsCompraDataChange redraw header, totals and
 * grid from there. m_preenchendo is raised during redraws so that their signals are not taken for
 * typing, and m_modo blocks writes while a purchase is being viewed. Abrir must run after
 * construction, since it sets the mode and loads the model. The product, person and instalment
 * windows open from here, and a redraw follows each.
 */
#include "backoffice/compras/telas/FrmCadCompra.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/compras/telas/FrmCPParcela.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/TelaRegistrada.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kModulo = QStringLiteral("Compras");

// Pairs of header field and label, in screen order. Position is the link: montar appends the edit
// fields to edtTotais in this order and TotaisCampos returns the names in the same order, so index
// i means one and the same total in both.
const char* const kTotais[][2] = {
    {"SUBTOTAL", "SubTotal"},   {"BASE_ICM", "Base ICMS"},  {"TOTAL_ICM", "Valor ICMS"}, {"BASE_IPI", "Base IPI"},
    {"TOTAL_IPI", "Valor IPI"}, {"BASE_PIS", "Base PIS"},   {"TOTAL_PIS", "Valor PIS"},  {"FRETE", "Frete"},
    {"SEGURO", "Seguro"},       {"DESPESAS", "Outras"},     {"BASE_COF", "Base Cofins"}, {"DESCONTO", "Desconto"},
    {"TOTAL_COF", "Valor Cofins"}, {"TOTAL", "Total"},      {"TOTAL_ST", "Valor ST"},    {"BASE_ST", "Base ST"},
};


// A null or invalid date gives an empty string, so a blank column shows as an empty field.
// CabecalhoExit parses the same dd/MM/yyyy pattern back; the two must change together.
QString Data(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Pads with zeros to six hexadecimal digits: 0x00FF00 gives "#00ff00", where an unpadded number
// would give "#ff00".
QString CorHtml(unsigned rrggbb)
{
    return QStringLiteral("#%1").arg(rrggbb, 6, 16, QLatin1Char('0'));
}

} // namespace

QStringList TfrmCadCompra::TotaisCampos()
{
    QStringList r;
    for (const auto& t : kTotais) r << QString::fromLatin1(t[0]);
    return r;
}

void TfrmCadCompra::Instalar()
{
    // The window lives on the stack of this lambda and is destroyed when it ends, so the code
    // relies on Exibir returning after the window has closed.
    TfrmCompra::Editor() = [](QWidget* pai, TDados& dados, int id, TModoEditorCompra modo) {
        TfrmCadCompra frm(dados, pai);
        frm.Abrir(id, modo);
        ServicoJanelas::Atual().Exibir(frm);
    };
}

TfrmCadCompra::TfrmCadCompra(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_modelo(dados)
{
    setObjectName(QStringLiteral("frmCadCompra"));
    setWindowTitle(QStringLiteral("Lançamento de Compras"));
    montar();
}

void TfrmCadCompra::montar()
{
    resize(1100, 700);
    auto* raiz = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* cab = new QGridLayout(Panel2);
    auto rotulo = [&](const char* t, int l, int c) { cab->addWidget(new QLabel(QString::fromUtf8(t), Panel2), l, c); };
    rotulo("Número", 0, 0);
    edtId = CampoTela("edtId", Panel2);
    edtId->setReadOnly(true);
    cab->addWidget(edtId, 1, 0);
    rotulo("Chave", 0, 1);
    edtChave = CampoTela("edtChave", Panel2, 44);
    cab->addWidget(edtChave, 1, 1, 1, 3);
    rotulo("Fornecedor", 2, 0);
    cbEmpresa = new QComboBox(Panel2);
    cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    cab->addWidget(cbEmpresa, 3, 0, 1, 4);
    rotulo("Nota", 4, 0);
    edtNota = CampoTela("edtNota", Panel2, 10);
    Maiusculas(edtNota);
    cab->addWidget(edtNota, 5, 0);
    rotulo("Modelo", 4, 1);
    edtModelo = CampoTela("edtModelo", Panel2, 3);
    cab->addWidget(edtModelo, 5, 1);
    rotulo("Série", 4, 2);
    edtSerie = CampoTela("edtSerie", Panel2, 2);
    cab->addWidget(edtSerie, 5, 2);
    rotulo("Dt.Emissão", 6, 0);
    edtDtEmissao = CampoDataTela("edtDtEmissao", Panel2);
    cab->addWidget(edtDtEmissao, 7, 0);
    rotulo("Dt.Entrada", 6, 1);
    edtDtEntrada = CampoDataTela("edtDtEntrada", Panel2);
    cab->addWidget(edtDtEntrada, 7, 1);
    rotulo("Empresa", 6, 2);
    lblEmpresa = new QLabel(Panel2);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    cab->addWidget(lblEmpresa, 7, 2, 1, 2);
    topo->addWidget(Panel2, 3);

    auto* situacao = new QVBoxLayout;
    situacao->addWidget(new QLabel(QStringLiteral("SITUAÇÃO"), this));
    lblSituacao = new QLabel(this);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    situacao->addWidget(lblSituacao);
    situacao->addWidget(new QLabel(QStringLiteral("TOTAL DA COMPRA"), this));
    lblTotalCompra = new QLabel(QStringLiteral("0,00"), this);
    lblTotalCompra->setObjectName(QStringLiteral("lblTotalCompra"));
    lblTotalCompra->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    situacao->addWidget(lblTotalCompra);
    situacao->addStretch(1);
    topo->addLayout(situacao, 1);
    raiz->addLayout(topo);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* meio = new QHBoxLayout(Panel3);
    auto* parametros = new QGroupBox(QStringLiteral("PARÂMETROS"), Panel3);
    auto* lp = new QVBoxLayout(parametros);
    chkAjustaPV = new QCheckBox(QStringLiteral("Atualiza Preço de Venda"), parametros);
    chkAjustaPV->setObjectName(QStringLiteral("chkAjustaPV"));
    chkAjustaPV->setToolTip(QStringLiteral("Marcado, grava no cadastro do produto o Pr.Venda conferido nesta nota. O custo segue a "
                                           "configuração da empresa."));
    chkGeraES = new QCheckBox(QStringLiteral("Gera Estoque"), parametros);
    chkGeraES->setObjectName(QStringLiteral("chkGeraES"));
    chkGeraCP = new QCheckBox(QStringLiteral("Gerar Financeiro"), parametros);
    chkGeraCP->setObjectName(QStringLiteral("chkGeraCP"));
    for (QCheckBox* c : {chkAjustaPV, chkGeraES, chkGeraCP}) lp->addWidget(c);
    meio->addWidget(parametros);
    auto* totais = new QGroupBox(QStringLiteral("TOTAIS"), Panel3);
    auto* lt = new QGridLayout(totais);
    int n = 0;
    // Eight totals per band, each band taking a row of labels and a row of fields. SEGURO, at n =
    // 8, gets its label at row 2, column 0 and its field at row 3, column 0.
    for (const auto& t : kTotais) {
        auto* e = CampoTela((QByteArray("edt") + t[0]).constData(), totais);
        e->setAlignment(Qt::AlignRight);
        lt->addWidget(new QLabel(QString::fromUtf8(t[1]), totais), (n / 8) * 2, n % 8);
        lt->addWidget(e, (n / 8) * 2 + 1, n % 8);
        edtTotais << e;
        // The sixteen fields share one handler, which finds out by comparison which of them
        // changed.
        connect(e, &QLineEdit::editingFinished, this, [this] { DBEdit20Exit(); });
        ++n;
    }
    meio->addWidget(totais, 1);
    raiz->addWidget(Panel3);

    raiz->addWidget(new QLabel(QStringLiteral("CTRL + DELETE exclui o item selecionado"), this));
    DBGridEh1 = new QTableWidget(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("Dê Duplo Click para Alterar os Dados Produto"));
    const auto& colunas = TModeloLinhasCompra::Colunas();
    DBGridEh1->setColumnCount(int(colunas.size()));
    for (int i = 0; i < colunas.size(); ++i) {
        auto* h = new QTableWidgetItem(QString::fromUtf8(colunas[i].titulo));
        // The field name is kept under UserRole, apart from the title, so a column can be
        // identified even if its visible text changes.
        h->setData(Qt::UserRole, QString::fromLatin1(colunas[i].campo));
        DBGridEh1->setHorizontalHeaderItem(i, h);
        DBGridEh1->setColumnHidden(i, !colunas[i].visivel);
    }
    DBGridEh1->verticalHeader()->hide();
    // Lets eventFilter see the keys before the table uses them for moving or editing.
    DBGridEh1->installEventFilter(this);
    raiz->addWidget(DBGridEh1, 1);

    auto* margem = new QHBoxLayout;
    margem->addWidget(new QLabel(QStringLiteral("Margem de Lucro"), this));
    edtMargemLucro = CampoTela("edtMargemLucro", this, 8);
    // Takes any text here; the model receives it as typed, both for the preview and for applying
    // the margin.
    edtMargemLucro->setValidator(nullptr);
    margem->addWidget(edtMargemLucro);
    margem->addWidget(new QLabel(QStringLiteral("%"), this));
    btnAplicarMargem = BotaoTela("btnAplicarMargem", QStringLiteral("Aplicar Margem"), this);
    margem->addWidget(btnAplicarMargem);
    margem->addWidget(new QLabel(QStringLiteral("Valor Compra"), this));
    lblValorCompra = new QLabel(QStringLiteral("0,0000"), this);
    lblValorCompra->setObjectName(QStringLiteral("lblValorCompra"));
    margem->addWidget(lblValorCompra);
    margem->addWidget(new QLabel(QStringLiteral("+ Valor Margem"), this));
    lblValorMargem = new QLabel(QStringLiteral("0,0000"), this);
    lblValorMargem->setObjectName(QStringLiteral("lblValorMargem"));
    margem->addWidget(lblValorMargem);
    margem->addWidget(new QLabel(QStringLiteral("= Valor Venda"), this));
    lblValorVenda = new QLabel(QStringLiteral("0,0000"), this);
    lblValorVenda->setObjectName(QStringLiteral("lblValorVenda"));
    margem->addWidget(lblValorVenda);
    margem->addWidget(new QLabel(QStringLiteral("APLICAR A"), this));
    rbItemSelecionado = new QRadioButton(QStringLiteral("Item selecionado"), this);
    rbItemSelecionado->setObjectName(QStringLiteral("rbItemSelecionado"));
    rbTodos = new QRadioButton(QStringLiteral("Todos"), this);
    rbTodos->setObjectName(QStringLiteral("rbTodos"));
    margem->addWidget(rbItemSelecionado);
    margem->addWidget(rbTodos);
    margem->addStretch(1);
    raiz->addLayout(margem);

    auto* botoes = new QHBoxLayout;
    cxFinalizar = BotaoTela("cxFinalizar", QStringLiteral("F3 · Finalizar"), this);
    cxFinalizar->setToolTip(QStringLiteral("Grava a compra: estoque, custo e contas a pagar"));
    cxProdutos = BotaoTela("cxProdutos", QStringLiteral("F4 · Produtos"), this);
    cxPessoas = BotaoTela("cxPessoas", QStringLiteral("F5 · Pessoas"), this);
    cxSair = BotaoTela("cxSair", QStringLiteral("ESC · Sair"), this);
    for (QPushButton* b : {cxFinalizar, cxProdutos, cxPessoas}) botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(cxSair);
    raiz->addLayout(botoes);

    connect(cxFinalizar, &QPushButton::clicked, this, [this] { cxFinalizarClick(); });
    connect(cxProdutos, &QPushButton::clicked, this, [this] { cxProdutosClick(); });
    connect(cxPessoas, &QPushButton::clicked, this, [this] { cxPessoasClick(); });
    connect(cxSair, &QPushButton::clicked, this, [this] { cxSairClick(); });
    connect(btnAplicarMargem, &QPushButton::clicked, this, [this] { btnAplicarMargemClick(); });
    connect(edtMargemLucro, &QLineEdit::textChanged, this, [this] { edtMargemLucroChange(); });
    // cellChanged also fires when PreencherGrade sets items from code; CelulaEditada tells the two
    // apart by m_preenchendo.
    connect(DBGridEh1, &QTableWidget::cellChanged, this, [this](int l, int c) { CelulaEditada(l, c); });
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, [this] { edtMargemLucroChange(); });
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { DBGridEh1DblClick(); });
    // activated and the check boxes' clicked come from the operator alone, not from
    // setCurrentIndex or setChecked, so a redraw does not set off a header write through them.
    connect(cbEmpresa, QOverload<int>::of(&QComboBox::activated), this, [this] { CabecalhoExit(); });
    for (QLineEdit* e : {edtNota, edtModelo, edtSerie, edtDtEmissao, edtDtEntrada, edtChave})
        connect(e, &QLineEdit::editingFinished, this, [this] { CabecalhoExit(); });
    for (QCheckBox* c : {chkAjustaPV, chkGeraES, chkGeraCP})
        connect(c, &QCheckBox::clicked, this, [this] { CabecalhoExit(); });
}

void TfrmCadCompra::Abrir(int compra, TModoEditorCompra modo)
{
    // The mode has to be set before dsCompraDataChange, which reads it to enable the panels and,
    // through PreencherGrade, to decide on the blank row and the editable cells.
    m_modo = modo;
    // A new purchase ignores the number received and opens the model with 0.
    m_modelo.Abrir(modo == TModoEditorCompra::Nova ? 0 : compra);
    const bool ver = modo == TModoEditorCompra::Visualizar;
    cxFinalizar->setEnabled(!ver);
    cxSair->setEnabled(true);
    dsCompraDataChange();
    if (ver) {
        // The grid stays enabled without edit triggers, so a viewed purchase can still be scrolled
        // and its lines selected.
        DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Panel2->setEnabled(false);
        Panel3->setEnabled(false);
    }
}

// Redraws the whole screen from the model, discarding whatever was typed and not written. It reads
// nothing back from the fields, so it can run after a successful write and after a refused one
// alike.
void TfrmCadCompra::dsCompraDataChange()
{
    m_preenchendo = true;
    const auto& cab = m_modelo.Cabecalho();
    edtId->setText(m_modelo.Compra() > 0 ? QString::number(m_modelo.Compra()) : QString());
    edtChave->setText(m_modelo.Campo("CHAVE"));
    cbEmpresa->clear();
    // The blank entry with key 0 stands for "no supplier" and must stay first, because the
    // selection below falls back to index 0.
    cbEmpresa->addItem(QString(), 0);
    // A failure to read the suppliers is logged and the redraw goes on, so the rest of the
    // purchase still appears.
    try {
        for (const auto& f : m_modelo.Fornecedores()) cbEmpresa->addItem(f.second, f.first);
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("lista de fornecedores"), QString::fromUtf8(e.what()));
    }
    // findData answers -1 for a supplier that is not in the list, and max turns that into 0, the
    // blank entry.
    cbEmpresa->setCurrentIndex(std::max(0, cbEmpresa->findData(cab.value(QStringLiteral("FORNECEDOR")).toInt())));
    edtNota->setText(m_modelo.Campo("NR_NOTA"));
    edtModelo->setText(m_modelo.Campo("MODELO"));
    edtSerie->setText(m_modelo.Campo("SERIE"));
    edtDtEmissao->setText(Data(cab.value(QStringLiteral("DTEMISSAO"))));
    edtDtEntrada->setText(Data(cab.value(QStringLiteral("DTENTRADA"))));
    lblEmpresa->setText(FDados.Empresa(QStringLiteral("FANTASIA")).toString().trimmed());
    lblSituacao->setText(m_modelo.Situacao());
    lblSituacao->setStyleSheet(QStringLiteral("font-weight: bold; color: white; padding: 4px; background: %1;")
                                   .arg(CorHtml(m_modelo.CorSituacao())));
    lblTotalCompra->setText(MoedaBr(Currency::fromVariant(cab.value(QStringLiteral("TOTAL")))));
    chkAjustaPV->setChecked(m_modelo.Campo("AJUSTA_PV") == QLatin1String("S"));
    // The test is reversed on purpose of the default: an empty GERA_ES shows as checked, while an
    // empty AJUSTA_PV or GERA_CP shows as unchecked.
    chkGeraES->setChecked(m_modelo.Campo("GERA_ES") != QLatin1String("N"));
    chkGeraCP->setChecked(m_modelo.Campo("GERA_CP") == QLatin1String("S"));
    const QStringList campos = TotaisCampos();
    for (int i = 0; i < campos.size(); ++i) {
        edtTotais[i]->setText(MoedaBr(Currency::fromVariant(cab.value(campos[i]))));
        // Decided again at each redraw, because the model's answer can change after a write.
        edtTotais[i]->setReadOnly(!m_modelo.TotaisEditaveis());
    }
    const bool ver = m_modo == TModoEditorCompra::Visualizar;
    Panel2->setEnabled(!ver && m_modelo.CabecalhoEditavel());
    Panel3->setEnabled(!ver);
    // Lowered before the grid is filled, since PreencherGrade raises and lowers the same flag
    // itself; it is not a counter and does not nest.
    m_preenchendo = false;
    PreencherGrade();
}

// Rebuilds the grid with new items and puts the cursor back where it was. setItem deletes the item
// it replaces, so no pointer to a cell item may be kept across this call.
void TfrmCadCompra::PreencherGrade()
{
    m_preenchendo = true;
    const int atualL = DBGridEh1->currentRow(), atualC = DBGridEh1->currentColumn();
    const bool ver = m_modo == TModoEditorCompra::Visualizar;
    // The extra row at the end is where a new line is typed. It exists for a manual purchase open
    // for editing whose STATUS is not "C"; with three lines the grid then has four rows, and row 3
    // is the blank one.
    const bool novaLinha = !ver && !m_modelo.Importada() && m_modelo.Campo("STATUS") != QLatin1String("C");
    const int n = m_modelo.Quantas();
    DBGridEh1->setRowCount(n + (novaLinha ? 1 : 0));
    const auto& colunas = TModeloLinhasCompra::Colunas();
    for (int l = 0; l < DBGridEh1->rowCount(); ++l)
        for (int c = 0; c < colunas.size(); ++c) {
            auto* it = new QTableWidgetItem(l < n ? m_modelo.Texto(l, c) : QString());
            if (colunas[c].direita) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            const bool editavel = !ver && m_modelo.Editavel(c);
            // Editability goes by column, not by line, so the blank row accepts typing in the same
            // columns as the others.
            it->setFlags(editavel ? (it->flags() | Qt::ItemIsEditable) : (it->flags() & ~Qt::ItemIsEditable));
            DBGridEh1->setItem(l, c, it);
        }
    // The test keeps clamp from getting an upper limit of -1. If the cursor was on row 4 and four
    // rows remain, it lands on row 3; with no previous cell (-1, -1) it lands on row 0, column 1.
    if (DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentCell(std::clamp(atualL, 0, DBGridEh1->rowCount() - 1), atualC < 0 ? 1 : atualC);
    m_preenchendo = false;
    // Runs after the cursor is restored, because the margin preview is worked out for the current
    // row.
    dsItensDataChange();
}

void TfrmCadCompra::dsItensDataChange()
{
    chkGeraES->setEnabled(m_modelo.GeraEstoqueHabilitado());
    edtMargemLucroChange();
}

// The common path for writes. The answer tells the caller whether the action ended without an
// exception; the screen has been redrawn from the model in both cases, so callers must copy field
// texts they need before that.
bool TfrmCadCompra::Gravar(const std::function<void()>& acao)
{
    bool ok = true;
    try {
        acao();
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        ok = false;
        // A refused action may have left the model partly changed, so it is read again. If that
        // fails too, the error is logged and the redraw uses what the model still holds, without a
        // second message.
        try {
            m_modelo.Recarregar();
        } catch (const std::exception& r) {
            TLog::Erro(kModulo, QStringLiteral("releitura da compra"), QString::fromUtf8(r.what()));
        }
    }
    dsCompraDataChange();
    return ok;
}

void TfrmCadCompra::CelulaEditada(int linha, int coluna)
{
    if (m_preenchendo) return;
    const QString texto = DBGridEh1->item(linha, coluna) ? DBGridEh1->item(linha, coluna)->text() : QString();
    // Leaving the blank row empty must not create a line. With text in it the row index, which is
    // past the last line, goes to AlterarCelula as it is.
    if (linha >= m_modelo.Quantas() && texto.trimmed().isEmpty()) return;
    // The write rereads the purchase; the grid is rebuilt after this signal returns.
    QMetaObject::invokeMethod(this, [this, linha, coluna, texto] { Gravar([&] { m_modelo.AlterarCelula(linha, coluna, texto); }); },
                              Qt::QueuedConnection);
}

void TfrmCadCompra::ExcluirItem()
{
    const int l = DBGridEh1->currentRow();
    // The blank row is part of the grid but not of the model, so an index equal to Quantas() is
    // turned away here.
    if (m_modo == TModoEditorCompra::Visualizar || l < 0 || l >= m_modelo.Quantas()) return;
    Gravar([&] { m_modelo.ExcluirLinha(l); });
}

// Gathers the header fields that differ from the model and writes them in one go. It runs whenever
// a field is left, so most of its work is to find that nothing changed and return without touching
// the purchase.
void TfrmCadCompra::CabecalhoExit()
{
    if (m_preenchendo || m_modo == TModoEditorCompra::Visualizar || !m_modelo.CabecalhoEditavel()) return;
    QVariantMap c;
    // Text that is no real date, such as "31/02/2024", gives a null QVariant. The tests below then
    // leave that date out, so clearing a date field does not clear the stored date.
    const auto data = [](QLineEdit* e) {
        const QDate d = QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy"));
        return d.isValid() ? QVariant(d) : QVariant();
    };
    const int fornecedor = cbEmpresa->currentData().toInt();
    // Compares as trimmed text, the form Campo gives. A null value becomes an empty string and so
    // equals an empty column.
    auto muda = [&](const char* campo, const QVariant& v, const QString& antes) {
        if (v.toString().trimmed() != antes) c.insert(QString::fromLatin1(campo), v);
    };
    // Choosing the blank entry gives key 0, which is written as null and not as supplier 0.
    muda("FORNECEDOR", fornecedor > 0 ? QVariant(fornecedor) : QVariant(), m_modelo.Campo("FORNECEDOR"));
    muda("NR_NOTA", edtNota->text().trimmed(), m_modelo.Campo("NR_NOTA"));
    muda("MODELO", edtModelo->text().trimmed(), m_modelo.Campo("MODELO"));
    muda("SERIE", edtSerie->text().trimmed(), m_modelo.Campo("SERIE"));
    if (data(edtDtEmissao).isValid() && data(edtDtEmissao).toDate() != m_modelo.Cabecalho().value("DTEMISSAO").toDate())
        c.insert(QStringLiteral("DTEMISSAO"), data(edtDtEmissao));
    if (data(edtDtEntrada).isValid() && data(edtDtEntrada).toDate() != m_modelo.Cabecalho().value("DTENTRADA").toDate())
        c.insert(QStringLiteral("DTENTRADA"), data(edtDtEntrada));
    muda("AJUSTA_PV", chkAjustaPV->isChecked() ? QStringLiteral("S") : QStringLiteral("N"), m_modelo.Campo("AJUSTA_PV"));
    muda("GERA_ES", chkGeraES->isChecked() ? QStringLiteral("S") : QStringLiteral("N"), m_modelo.Campo("GERA_ES"));
    muda("GERA_CP", chkGeraCP->isChecked() ? QStringLiteral("S") : QStringLiteral("N"), m_modelo.Campo("GERA_CP"));
    const bool chave = edtChave->text().trimmed() != m_modelo.Campo("CHAVE");
    if (c.isEmpty() && !chave) return;
    const QString textoChave = edtChave->text();
    // The key has its own method in the model and goes after the other fields. Both share one
    // Gravar, so a refusal of the fields skips the key as well, and the screen is redrawn once.
    Gravar([&] {
        if (!c.isEmpty()) m_modelo.AlterarCabecalho(c);
        if (chave) m_modelo.DefinirChave(textoChave);
    });
}

// Sends the totals whose value differs from the model, looking at all sixteen whichever field was
// left.
void TfrmCadCompra::DBEdit20Exit()
{
    if (m_preenchendo || !m_modelo.TotaisEditaveis() || m_modo == TModoEditorCompra::Visualizar) return;
    QVariantMap c;
    const QStringList campos = TotaisCampos();
    for (int i = 0; i < campos.size(); ++i) {
        // The comparison is between amounts, not texts, so "10" typed over a stored 10,00 is no
        // change. Text that cannot be read as an amount gives no value and is skipped.
        const auto v = LerMoedaDigitada(edtTotais[i]->text());
        if (v && *v != Currency::fromVariant(m_modelo.Cabecalho().value(campos[i]))) c.insert(campos[i], v->toVariant());
    }
    if (c.isEmpty()) return;
    Gravar([&] {
        // Comes first within the action: if it throws, no total is written.
        m_modelo.GarantirCompra();
        m_modelo.AlterarCabecalho(c);
    });
}

// Shows what the margin would do to the current line and writes nothing. It runs when the margin
// text changes, when the cursor moves and after each fill of the grid.
void TfrmCadCompra::edtMargemLucroChange()
{
    const TPreviaMargem p = m_modelo.Previa(DBGridEh1->currentRow(), edtMargemLucro->text());
    lblValorCompra->setText(p.Compra);
    lblValorMargem->setText(p.Margem);
    lblValorVenda->setText(p.Venda);
}

void TfrmCadCompra::btnAplicarMargemClick()
{
    // Neither option is checked when the window opens, so Nenhum can reach the model, which
    // decides what to answer.
    const TAplicarMargem como = rbTodos->isChecked()             ? TAplicarMargem::Todos
                                : rbItemSelecionado->isChecked() ? TAplicarMargem::ItemSelecionado
                                                                 : TAplicarMargem::Nenhum;
    Gravar([&] { m_modelo.AplicarMargem(como, DBGridEh1->currentRow(), edtMargemLucro->text()); });
}

void TfrmCadCompra::cxFinalizarClick()
{
    // F3 calls this handler directly, so the disabled button of a viewed purchase has to be tested
    // here too.
    if (!cxFinalizar->isEnabled()) return;
    // Created for each attempt, so no instalment of an abandoned finalisation is carried to the
    // next. It stays hidden unless the finalisation calls Parcelar on it.
    TfrmCPParcela parcelas(this);
    TResultadoFinalizacao r;
    // On an exception Gravar has already told the operator, and r was never filled, so it must not
    // be looked at.
    if (!Gravar([&] { r = m_modelo.Finalizar(Parcelamento ? Parcelamento : &parcelas); })) return;
    // Any other outcome keeps the window open on the purchase, already redrawn by Gravar.
    if (r.Fim == TFimFinalizacao::Finalizada) {
        m_saindo = true;
        accept();
    }
}

void TfrmCadCompra::cxProdutosClick()
{
    if (!FDados.vLiberaProduto) return;
    // While the other window is open the disabled button also stops F4, which tests isEnabled in
    // keyPressEvent.
    cxProdutos->setEnabled(false);
    AbrirTelaRegistrada(QStringLiteral("TfrmCadProduto"), QStringLiteral("Cadastro de Produtos"), 0, this);
    cxProdutos->setEnabled(true);
    // Redraws the grid from the model as it stands, without reading the purchase again;
    // DBGridEh1DblClick is the path that does so.
    PreencherGrade();
}

void TfrmCadCompra::cxPessoasClick()
{
    if (!FDados.vLiberaPessoa) return;
    cxPessoas->setEnabled(false);
    AbrirTelaRegistrada(QStringLiteral("TfrmCadPessoa"), QStringLiteral("Cadastro de Pessoas"), {{QStringLiteral("fornecedor"), true}},
                        this);
    cxPessoas->setEnabled(true);
    // A full redraw, not just the grid, because it fills the supplier list again and so can bring
    // in a person just registered.
    dsCompraDataChange();
}

void TfrmCadCompra::DBGridEh1DblClick()
{
    if (!FDados.vLiberaProduto) {
        TDialogo::Avisar(QStringLiteral("Permissão negada"), QStringLiteral("Seu usuário não tem permissão para alterar o cadastro de produtos."));
        return;
    }
    const int l = DBGridEh1->currentRow();
    // The blank row has no product to open.
    if (l < 0 || l >= m_modelo.Quantas()) return;
    AbrirTelaRegistrada(QStringLiteral("TfrmCadProduto"), QStringLiteral("Cadastro de Produtos"),
                        m_modelo.Linha(l).value(QStringLiteral("FK_PRODUTO")).toInt(), this);
    // Reads the lines again so that changes made to the product can show. Going through Gravar
    // gives a failed reading the same message and redraw as a failed write.
    Gravar([&] { m_modelo.Recarregar(); });
}

void TfrmCadCompra::cxSairClick()
{
    m_saindo = true;
    // Named with its class because a plain reject() would call the override below, which calls
    // this method again without end.
    QDialog::reject();
}

void TfrmCadCompra::reject()
{
    // Esc inside the grid only leaves the cell being typed.
    if (DBGridEh1->hasFocus() || DBGridEh1->isAncestorOf(QApplication::focusWidget())) return;
    cxSairClick();
}

// Handles the function keys for the window and for the grid, which forwards them through
// eventFilter. Keys not listed go on to QDialog, whose handling of Esc leads to reject.
void TfrmCadCompra::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F3: cxFinalizarClick(); return;
    // A hidden button means the user lacks the permission and a disabled one that its window is
    // already open. The key is consumed in both cases.
    case Qt::Key_F4:
        if (cxProdutos->isVisible() && cxProdutos->isEnabled()) cxProdutosClick();
        return;
    case Qt::Key_F5:
        if (cxPessoas->isVisible() && cxPessoas->isEnabled()) cxPessoasClick();
        return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

// Sees the keys that reach the grid itself; returning true keeps them from both the table and the
// window.
bool TfrmCadCompra::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGridEh1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            ExcluirItem();
            return true;
        }
        if (k->key() == Qt::Key_Escape) return true; // not the window's Esc
        if (k->key() == Qt::Key_F3 || k->key() == Qt::Key_F4 || k->key() == Qt::Key_F5) {
            // Called directly so that these keys work the same with the focus on the grid as
            // elsewhere in the window.
            keyPressEvent(k);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmCadCompra::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FDados.vForm = this;
    TLog::Passo(kModulo, QStringLiteral("abrindo o lancamento manual"));
    // Set at each showing, since the permissions belong to the shared TDados and not to this
    // window.
    cxProdutos->setVisible(FDados.vLiberaProduto);
    cxPessoas->setVisible(FDados.vLiberaPessoa);
    // The viewport gets its real width when the window is laid out for showing, so widths worked
    // out in montar would not fit.
    AjustaColunasGrade();
}

void TfrmCadCompra::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    AjustaColunasGrade();
}

// Gives the DESCRICAO column the width the other visible columns leave free. The grid pointer is
// null until montar creates it, hence the first test.
void TfrmCadCompra::AjustaColunasGrade()
{
    if (!DBGridEh1) return;
    const int produto = TModeloLinhasCompra::ColunaDe(QStringLiteral("DESCRICAO"));
    int soma = 0;
    // One pixel per column is added for the grid line.
    for (int c = 0; c < DBGridEh1->columnCount(); ++c)
        if (c != produto && !DBGridEh1->isColumnHidden(c)) soma += DBGridEh1->columnWidth(c) + 1;
    const int espaco = DBGridEh1->viewport()->width() - 40;
    // With a viewport of 1060, espaco is 1020; if the others take 600 the column gets 420. If they
    // take 850, the 170 left are under the 200 minimum and the column keeps its width.
    if (espaco - soma > 199) DBGridEh1->setColumnWidth(produto, espaco - soma);
}
