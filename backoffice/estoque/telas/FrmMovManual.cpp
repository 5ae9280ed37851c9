/*
 * Builds the manual movement dialog for one product and turns its fields into a TLancamentoManual
 * that m_mov records. The product is read while the members are initialised; when it is not found
 * the dialog is still built, but with blank data, and saving does nothing, so the caller is
 * expected to ask ProdutoLido first. The checked radio button, read through Operacao, decides the
 * quantity label, the note, the fields offered and whether the sale price goes into the record.
 * The dialog closes as accepted only after a successful save.
 */
#include "backoffice/estoque/telas/FrmMovManual.h"

#include "backoffice/estoque/AcertaEstoque.h"
#include "backoffice/estoque/FichaEstoque.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QButtonGroup>
#include <QDir>
#include <QPixmap>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Read-only rather than disabled, so the user can still select and copy the text.
QLineEdit* informacao(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    return e;
}

// An invalid date gives an empty text, so the field stays blank.
QString dia(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// m_produto is read through m_mov, so m_mov must stay declared before it in the class: members are
// initialised in the order of declaration, not of this list.
TFrmMovManual::TFrmMovManual(TDados& dados, TDMEstoque& estoque, int produto, QWidget* parent)
    : QDialog(parent), FDados(dados), m_mov(dados, estoque), m_produto(m_mov.Ler(produto))
{
    setObjectName(QStringLiteral("FrmMovManual"));
    setWindowTitle(u("Movimentação de Produtos "));
    auto* v = new QVBoxLayout(this);
    lblDescricao = new QLabel(m_produto ? m_produto->descricao : QString(), this);
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    QFont f = lblDescricao->font();
    f.setBold(true);
    lblDescricao->setFont(f);
    v->addWidget(lblDescricao);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    // The first arg call fills %1 to %4 in a single pass and the second fills %5, the days from
    // the registration to the current date of TAmbiente: registered on 01/03/2024 and opened on
    // 11/03/2024 gives 10. An invalid registration date gives 0.
    if (m_produto)
        lblInfo->setText(
            u("Data Cadastro: %1   Preço Custo: %2   Markup: %3   Saldo Atual: %4   tempo estoque: %5 Dia(s)")
                .arg(m_produto->cadastro.toString(QStringLiteral("dd/MM/yyyy")),
                     TMovimentoManual::DoisLugares(m_produto->custo), TMovimentoManual::DoisLugares(m_produto->margem),
                     TMovimentoManual::DoisLugares(m_produto->saldo))
                .arg(m_produto->cadastro.isValid() ? m_produto->cadastro.daysTo(TAmbiente::Atual().Agora().date())
                                                   : 0));
    v->addWidget(lblInfo);

    auto* movimentos = new QHBoxLayout;
    auto* compras = new QGroupBox(QStringLiteral("Compras"), this);
    auto* fc = new QFormLayout(compras);
    edtDataCompra = informacao(compras, "edtDataCompra");
    edtNotaCompra = informacao(compras, "edtNotaCompra");
    edtQtdCompra = informacao(compras, "edtQtdCompra");
    edtValorPago = informacao(compras, "edtValorPago");
    fc->addRow(QStringLiteral("Data Compra"), edtDataCompra);
    fc->addRow(QStringLiteral("Numero Nota"), edtNotaCompra);
    fc->addRow(QStringLiteral("Qtd."), edtQtdCompra);
    fc->addRow(QStringLiteral("Valor Pago"), edtValorPago);
    movimentos->addWidget(compras);
    auto* vendas = new QGroupBox(QStringLiteral("Venda"), this);
    auto* fv = new QFormLayout(vendas);
    edtDataVenda = informacao(vendas, "edtDataVenda");
    edtNumeroVenda = informacao(vendas, "edtNumeroVenda");
    edtQtdVenda = informacao(vendas, "edtQtdVenda");
    lblUltimaVenda = new QLabel(QStringLiteral("0 Dia(s)"), vendas);
    lblUltimaVenda->setObjectName(QStringLiteral("lblUltimaVenda"));
    fv->addRow(QStringLiteral("Data Venda"), edtDataVenda);
    fv->addRow(QStringLiteral("No.Venda"), edtNumeroVenda);
    fv->addRow(QStringLiteral("Qtd."), edtQtdVenda);
    fv->addRow(QStringLiteral("Ultima Venda"), lblUltimaVenda);
    movimentos->addWidget(vendas);
    memoOutras = new QLabel(u("Outras Informações"), this);
    memoOutras->setObjectName(QStringLiteral("memoOutras"));
    memoOutras->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    memoOutras->setFrameShape(QFrame::StyledPanel);
    movimentos->addWidget(memoOutras, 1);
    lblFoto = new QLabel(this);
    lblFoto->setObjectName(QStringLiteral("lblFoto"));
    lblFoto->setFixedSize(120, 120);
    lblFoto->setAlignment(Qt::AlignCenter);
    movimentos->addWidget(lblFoto);
    v->addLayout(movimentos);
    // Must come after the purchase, sale, notes and photo widgets above are created, because it
    // writes straight into them.
    if (m_produto) mostrarMovimentos(produto);

    auto* grupo = new QGroupBox(u("Tipo de Operação"), this);
    auto* gl = new QVBoxLayout(grupo);
    rgOperacao = new QButtonGroup(this);
    const QStringList ops = TMovimentoManual::Operacoes();
    for (int i = 0; i < ops.size(); ++i) {
        // The captions may break lines with a carriage return, which is turned into the line feed
        // that Qt draws as a new line.
        auto* r = new QRadioButton(QString(ops[i]).replace(QLatin1Char('\r'), QLatin1Char('\n')), grupo);
        r->setObjectName(QStringLiteral("rgOperacao%1").arg(i));
        // The id of the button is the index of the operation, and Operacao casts it back to
        // TOperacaoManual, so the order of Operacoes() must match the values of the enum.
        rgOperacao->addButton(r, i);
        gl->addWidget(r);
    }
    rgOperacao->button(0)->setChecked(true);
    v->addWidget(grupo);

    auto* lanc = new QGroupBox(u("Lançamento"), this);
    auto* form = new QFormLayout(lanc);
    lblQuantidade = new QLabel(QStringLiteral("Qtd. a entrar"), lanc);
    edtQtd = new QLineEdit(QStringLiteral("0"), lanc);
    edtQtd->setObjectName(QStringLiteral("edtQtd"));
    edtPrecoVenda = new QLineEdit(lanc);
    edtPrecoVenda->setObjectName(QStringLiteral("edtPrecoVenda"));
    cbFornecedor = new QComboBox(lanc);
    cbFornecedor->setObjectName(QStringLiteral("cbFornecedor"));
    // The blank first item carries code 0 and stands for no supplier; the selection below falls
    // back to it.
    cbFornecedor->addItem(QString(), 0);
    for (const auto& [codigo, razao] : m_mov.Fornecedores()) cbFornecedor->addItem(razao, codigo);
    edtObs = new QLineEdit(lanc);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    // The limit also cuts texts set by the program, so a standard note longer than 40 characters
    // would be shortened.
    edtObs->setMaxLength(40);
    edtCusto = new QLineEdit(lanc);
    edtCusto->setObjectName(QStringLiteral("edtCusto"));
    form->addRow(lblQuantidade, edtQtd);
    form->addRow(u("Preço Venda"), edtPrecoVenda);
    form->addRow(QStringLiteral("Fornecedor"), cbFornecedor);
    form->addRow(u("Observação"), edtObs);
    form->addRow(u("Preço Custo"), edtCusto);
    v->addWidget(lanc);
    // Both prices start filled because btnGravarClick reads them for every operation, even the
    // sale price while its field is disabled.
    if (m_produto) {
        edtCusto->setText(TMovimentoManual::DoisLugares(m_produto->custo));
        edtPrecoVenda->setText(TMovimentoManual::DoisLugares(m_produto->venda));
        // findData gives -1 when the product's supplier is not in the list; max turns that into 0,
        // the blank item.
        cbFornecedor->setCurrentIndex(std::max(0, cbFornecedor->findData(m_produto->fornecedor)));
    }

    auto* botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnVoltar);
    v->addLayout(botoes);
    connect(rgOperacao, &QButtonGroup::idClicked, this, &TFrmMovManual::rgOperacaoClick);
    connect(btnGravar, &QPushButton::clicked, this, &TFrmMovManual::btnGravarClick);
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    // setChecked does not emit idClicked, so the label, note and fields of the initial operation
    // are set by this direct call.
    rgOperacaoClick();
    edtObs->clear();
    edtObs->setText(TMovimentoManual::ObservacaoPadrao(TOperacaoManual::Entrada));
}

// Fills the panels that only inform. A failure is logged without a message and the dialog still
// opens, so the movement can be recorded without them; fields filled before the failure keep their
// text.
void TFrmMovManual::mostrarMovimentos(int produto)
{
    try {
        TFichaEstoque ficha(FDados);
        // Resumo receives only the date, so the product has to be set by AbrirQuerys first.
        ficha.AbrirQuerys(produto);
        const TResumoMovimento r = ficha.Resumo(TAmbiente::Atual().Agora().date());
        // Without a purchase the fields stay blank instead of showing zeros; the sale below works
        // the same way.
        if (r.temCompra) {
            edtDataCompra->setText(dia(r.dataCompra));
            edtNotaCompra->setText(r.notaCompra);
            edtQtdCompra->setText(TMovimentoManual::DoisLugares(r.qtdCompra));
            edtValorPago->setText(TMovimentoManual::DoisLugares(r.valorCompra));
        }
        if (r.temVenda) {
            edtDataVenda->setText(dia(r.dataVenda));
            edtNumeroVenda->setText(r.numeroVenda);
            edtQtdVenda->setText(TMovimentoManual::DoisLugares(r.qtdVenda));
        }
        lblUltimaVenda->setText(QStringLiteral("%1 Dia(s)").arg(r.diasUltimaVenda));
        memoOutras->setText((QStringList{u("Outras Informações")} + r.outras).join(QLatin1Char('\n')));
        QPixmap foto;
        const QByteArray bytes = m_mov.Foto(produto);
        // Used when the product has no photo or its bytes are not an image Qt can read. If this
        // file cannot be loaded either, the pixmap stays null and the label is left empty.
        if (bytes.isEmpty() || !foto.loadFromData(bytes))
            foto.load(QDir(FDados.Sispath).filePath(QStringLiteral("imgProdutos/indisponivel.png")));
        // Fits the photo inside the 120 by 120 label without distortion: 600 by 300 becomes 120 by
        // 60.
        if (!foto.isNull()) lblFoto->setPixmap(foto.scaled(lblFoto->size(), Qt::KeepAspectRatio));
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Estoque"), QStringLiteral("movimentos do produto"), QString::fromUtf8(e.what()));
    }
}

// checkedId is -1 when no button is checked; the clamp turns it into 0, the first operation, and
// keeps the cast between 0 and 3.
TOperacaoManual TFrmMovManual::Operacao() const
{
    return TOperacaoManual(std::clamp(rgOperacao->checkedId(), 0, 3));
}

void TFrmMovManual::rgOperacaoClick()
{
    const TOperacaoManual op = Operacao();
    lblQuantidade->setText(TMovimentoManual::RotuloQuantidade(op));
    // Choosing an operation replaces whatever was typed in the note, so the note has to be written
    // after the choice.
    edtObs->setText(TMovimentoManual::ObservacaoPadrao(op));
    // For a loss the standard note is locked and is recorded as it stands.
    edtObs->setReadOnly(op == TOperacaoManual::Perda);
    const bool entrada = op == TOperacaoManual::Entrada || op == TOperacaoManual::AjustePreco;
    // Hiding the box does not clear it: the selected code stays and is still read when saving.
    cbFornecedor->setVisible(entrada);
    edtPrecoVenda->setEnabled(op == TOperacaoManual::AjustePreco);
}

void TFrmMovManual::btnGravarClick()
{
    if (!m_produto) return;
    const auto q = TAcertaEstoque::LerDigitado(edtQtd->text());
    const auto c = TAcertaEstoque::LerDigitado(edtCusto->text());
    const auto pv = TAcertaEstoque::LerDigitado(edtPrecoVenda->text());
    // One unreadable number stops the save before anything is recorded, and the dialog stays open
    // with the typed texts.
    if (!q || !c || !pv) {
        TDialogo::Avisar(windowTitle(), u("Informe números válidos na quantidade e nos preços."));
        return;
    }
    TLancamentoManual l;
    l.produto = m_produto->codigo;
    l.operacao = Operacao();
    l.quantidade = *q;
    l.custo = *c;
    // The sale price goes along only with a price change. For a loss with 25,90 in the disabled
    // field, the record carries a default Currency instead.
    l.venda = l.operacao == TOperacaoManual::AjustePreco ? *pv : Currency();
    l.observacao = edtObs->text();
    l.fornecedor = cbFornecedor->currentData().toInt();
    try {
        // A false result leaves the dialog open with no message from here; accept is what tells
        // the caller that something was recorded.
        if (m_mov.Gravar(l)) accept();
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Estoque"), QStringLiteral("movimentacao manual"), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}
