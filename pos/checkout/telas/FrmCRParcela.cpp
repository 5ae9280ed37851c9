/*
 * Edits the instalments of one credit payment in memory and answers with the list and the
 * documents wanted. The first showing queues FormShow, which offers to generate the list straight
 * away; grid edits go into FParcelas, and Atualizar redraws the grid from it, so the grid is never
 * the source of the data. ConferirTotal stands before the boleto, the booklet and the conclusion.
 * Concluding copies list and document choices into FResposta, which Executar returns; going back
 * leaves it empty.
 */
#include "pos/checkout/telas/FrmCRParcela.h"

#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Shows two decimals with a comma, so 1234.5 becomes 1234,50.
QString mostra(Currency c)
{
    return c.toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Reads an amount typed either way. With a comma present the points are thousands separators:
// 1.234,56 becomes 1234,56 and then 1234.56. Without a comma a point stays the decimal mark, so
// 12.50 is read as 12.50. The result is empty when the text does not parse.
std::optional<Currency> lido(QString t)
{
    t = t.trimmed();
    if (t.contains(QLatin1Char(','))) t.remove(QLatin1Char('.'));
    return Currency::parse(t.replace(QLatin1Char(','), QLatin1Char('.')));
}

// Auto-default is off so that Enter, which moves the focus in this dialog, does not press a button
// instead.
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Today's date is taken from the environment's clock once, at construction, and given to
// FParcelas; a dialog left open past midnight keeps the earlier date.
TfrmCRParcela::TfrmCRParcela(TDados& dados, const TPedidoParcelas& pedido, QWidget* parent)
    : QDialog(parent), FDados(dados), FParcelas(pedido, TAmbiente::Atual().Agora().date())
{
    setObjectName(QStringLiteral("frmCRParcela"));
    setWindowTitle(QStringLiteral("Contas Receber | Parcelas"));
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QHBoxLayout;
    auto caixa = [&](const char* nome, const QString& rotulo) {
        cab->addWidget(new QLabel(rotulo, this));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        cab->addWidget(e);
        return e;
    };
    edtTotal = caixa("edtTotal", QStringLiteral("Total "));
    edtTotal->setReadOnly(true);
    edtParcela = caixa("edtParcela", QStringLiteral("Parcelas"));
    edtIntervalo = caixa("edtIntervalo", QStringLiteral("Intervalo"));
    // Digits only, but an empty box passes too; btnGerarClick hands both texts to Gerar, which
    // reports a problem as text.
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    edtParcela->setValidator(digitos);
    edtIntervalo->setValidator(digitos);
    raiz->addLayout(cab);
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Documento"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(DBGrid1);
    auto* rod = new QHBoxLayout;
    rod->addStretch();
    rod->addWidget(new QLabel(QStringLiteral("Total Parcelas:"), this));
    lblTotalParcelas = new QLabel(this);
    lblTotalParcelas->setObjectName(QStringLiteral("lblTotalParcelas"));
    rod->addWidget(lblTotalParcelas);
    raiz->addLayout(rod);
    auto* bts = new QHBoxLayout;
    btnGerar = botao("btnGerar", QStringLiteral("F2 | Gerar"), this);
    btnExcluir = botao("btnExcluir", QStringLiteral("F3 | Excluir"), this);
    btnCancelar = botao("btnCancelar", QStringLiteral("F4 | Cancelar"), this);
    btnBoleto = botao("btnBoleto", QStringLiteral("F5 | Boleto"), this);
    btnCarne = botao("btnCarne", QStringLiteral("F6 | Carnê"), this);
    btnConcluir = botao("btnConcluir", QStringLiteral("F7 | Concluir"), this);
    for (auto* b : {btnGerar, btnExcluir, btnCancelar, btnBoleto, btnCarne, btnConcluir}) bts->addWidget(b);
    raiz->addLayout(bts);
    pnImpressao = new QWidget(this);
    pnImpressao->setObjectName(QStringLiteral("pnImpressao"));
    auto* pi = new QHBoxLayout(pnImpressao);
    pi->addWidget(new QLabel(QStringLiteral("Impressão | Orçamento"), pnImpressao));
    btnVisualizar = botao("btnVisualizar", QStringLiteral("Visualizar"), pnImpressao);
    btnBobina = botao("btnBobina", QStringLiteral("Bobina"), pnImpressao);
    btnSair = botao("btnSair", QStringLiteral("Sair"), pnImpressao);
    for (auto* b : {btnVisualizar, btnBobina, btnSair}) pi->addWidget(b);
    pnImpressao->hide();
    raiz->addWidget(pnImpressao);

    edtTotal->setText(FParcelas.TextoTotal());
    edtParcela->setText(FParcelas.TextoParcelas());
    edtIntervalo->setText(FParcelas.TextoIntervalo());

    connect(btnGerar, &QPushButton::clicked, this, &TfrmCRParcela::btnGerarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmCRParcela::btnExcluirClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmCRParcela::btnCancelarClick);
    connect(btnBoleto, &QPushButton::clicked, this, &TfrmCRParcela::btnBoletoClick);
    connect(btnCarne, &QPushButton::clicked, this, &TfrmCRParcela::btnCarneClick);
    connect(btnConcluir, &QPushButton::clicked, this, &TfrmCRParcela::btnConcluirClick);
    connect(btnVisualizar, &QPushButton::clicked, this, &TfrmCRParcela::btnVisualizarClick);
    connect(btnBobina, &QPushButton::clicked, this, &TfrmCRParcela::btnBobinaClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmCRParcela::btnSairClick);
    // cellChanged also fires when code fills the cells, so this handler steps aside while
    // Atualizar is running. Otherwise each redraw would be taken for an edit and would start
    // another redraw.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int linha, int coluna) {
        if (FCarregando) return;
        const QString texto = DBGrid1->item(linha, coluna)->text();
        if (coluna == 1) {
            // The text must be a real date in the full format: 05/03/2025 passes, while 5/3/25 or
            // 31/02/2025 gets the warning.
            const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (d.isValid())
                FParcelas.AlterarVencimento(linha, d);
            else
                TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Data inválida!"));
        } else if (coluna == 2) {
            // Zero is accepted; a negative or unreadable amount is refused.
            if (const auto v = lido(texto); v && *v >= Currency())
                FParcelas.AlterarValor(linha, *v);
            else
                TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Valor inválido!"));
        }
        // Redraws after a refusal as well, which puts the stored value back in the cell, and after
        // a change, which brings the total up to date.
        Atualizar();
    });
    Atualizar();
}

TfrmCRParcela::~TfrmCRParcela() = default;

std::optional<TRespostaParcelas> TfrmCRParcela::Executar(TDados& dados, const TPedidoParcelas& pedido, QWidget* parent)
{
    TfrmCRParcela f(dados, pedido, parent);
    // Cleared while the dialog is up, then set according to whether there is an answer.
    dados.vChamaImpressao = false;
    ServicoJanelas::Atual().Exibir(f);
    dados.vChamaImpressao = f.Resposta().has_value();
    return f.Resposta();
}

void TfrmCRParcela::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Queued so that the confirmation asked by FormShow comes after the show event has been
    // handled, not from inside it.
    if (!FMostrou)
        QMetaObject::invokeMethod(
            this, [this] { FormShow(); }, Qt::QueuedConnection);
}

void TfrmCRParcela::FormShow()
{
    // Two showings close together could queue two calls before the first one runs; the flag makes
    // the second do nothing, so the question is asked once.
    if (FMostrou) return;
    FMostrou = true;
    btnGerarClick();
}

void TfrmCRParcela::Atualizar()
{
    // Raised before the first setItem and dropped after the last one, to keep the cellChanged
    // handler quiet.
    FCarregando = true;
    const auto& l = FParcelas.Parcelas();
    DBGrid1->setRowCount(int(l.size()));
    for (int i = 0; i < int(l.size()); ++i) {
        auto* doc = new QTableWidgetItem(FParcelas.Documento(i));
        // The document text comes from FParcelas and has no edit path in the handler, so its cell
        // is locked.
        doc->setFlags(doc->flags() & ~Qt::ItemIsEditable);
        DBGrid1->setItem(i, 0, doc);
        DBGrid1->setItem(i, 1, new QTableWidgetItem(l[size_t(i)].vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(mostra(l[size_t(i)].valor)));
    }
    lblTotalParcelas->setText(mostra(FParcelas.TotalParcelas()));
    FCarregando = false;
}

// Tells the cashier when the instalments do not match the total and returns false, so that callers
// simply stop.
bool TfrmCRParcela::ConferirTotal()
{
    if (FParcelas.ConferirTotal()) return true;
    TDialogo::Avisar(QStringLiteral("Atenção"), TParcelasCredito::TextoTotalDifere());
    return false;
}

void TfrmCRParcela::btnGerarClick()
{
    // F2 calls this method directly and bypasses the disabled button, so the state is tested here.
    // The button stays disabled while Gerar runs and its message is open.
    if (!btnGerar->isEnabled()) return;
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Gerar Parcelas?"))) return;
    btnGerar->setEnabled(false);
    const QString erro = FParcelas.Gerar(edtParcela->text(), edtIntervalo->text());
    if (!erro.isEmpty()) TDialogo::Avisar(QStringLiteral("Atenção"), erro);
    btnGerar->setEnabled(true);
    // The grid is redrawn after an error too, so it shows whatever FParcelas holds at that point.
    Atualizar();
}

void TfrmCRParcela::btnExcluirClick()
{
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"),
                             QStringLiteral("Tem certeza de que deseja excluir parcelas?")))
        return;
    FParcelas.ExcluirParcelas();
    Atualizar();
}

void TfrmCRParcela::btnCancelarClick()
{
    // Clearing the answer is what makes Executar return nullopt.
    FResposta.reset();
    done(QDialog::Rejected);
}

void TfrmCRParcela::btnBoletoClick()
{
    // A wrong total gives a warning, while an empty list ends silently. Otherwise the request is
    // just recorded in FDocumentos and no boleto is issued here.
    if (!btnBoleto->isEnabled() || !ConferirTotal()) return;
    if (FParcelas.Parcelas().empty()) return;
    FDocumentos.boleto = true;
    TDialogo::Informar(QStringLiteral("Boleto"),
                       QStringLiteral("Os boletos destas parcelas serão emitidos ao concluir a venda."));
}

void TfrmCRParcela::btnCarneClick()
{
    if (!ConferirTotal() || FParcelas.Parcelas().empty()) return;
    // Nothing is recorded yet: the kind of booklet is set by the choice made in this panel.
    pnImpressao->show();
    btnVisualizar->setFocus();
}

void TfrmCRParcela::btnVisualizarClick()
{
    // There is one booklet choice, so picking Folha after Bobina replaces it, and the other way
    // round.
    FDocumentos.carne = TRespostaParcelas::TCarne::Folha;
    pnImpressao->hide();
}

void TfrmCRParcela::btnBobinaClick()
{
    FDocumentos.carne = TRespostaParcelas::TCarne::Bobina;
    pnImpressao->hide();
}

void TfrmCRParcela::btnSairClick()
{
    // Closes the panel without touching a booklet choice made earlier.
    pnImpressao->hide();
}

void TfrmCRParcela::btnConcluirClick()
{
    if (!ConferirTotal()) return;
    // Starts from the document choices gathered so far and adds the list as it stands now,
    // including edits made after those choices.
    TRespostaParcelas r = FDocumentos;
    r.parcelas = FParcelas.Parcelas();
    FResposta = r;
    done(QDialog::Accepted);
}

void TfrmCRParcela::reject()
{
    // Esc and the window's close button arrive here through QDialog, so they end like F4, with no
    // answer.
    btnCancelarClick();
}

void TfrmCRParcela::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        btnGerarClick();
        return;
    case Qt::Key_F3:
        btnExcluirClick();
        return;
    case Qt::Key_F4:
        btnCancelarClick();
        return;
    case Qt::Key_F5:
        btnBoletoClick();
        return;
    case Qt::Key_F6:
        btnCarneClick();
        return;
    case Qt::Key_F7:
        btnConcluirClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks through the fields like Tab.
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
