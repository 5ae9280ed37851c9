/*
 * Shows a purchase return and turns clicks, keys and cell edits into calls on
 * TDevolucaoCompraEdicao, which holds the data and does the work. A typical handler passes the
 * typed header over with lerCabecalho, calls the edition, reports an exception in a dialog and
 * lets mostrar redraw the screen from the edition. m_preenchendo marks those redraws so that the
 * grid's change signal is not read as typing. AbrirNova or AbrirExistente must run before the
 * window is used; they load the edition first, then fill the screen and apply the read-only state.
 */
#include "backoffice/compras/telas/FrmCadDevolucaoCompra.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/ServicoAcesso.h"
#include "common/ui/TelaCadNFe.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QString::fromUtf8("Devolução de Compra");
// The one column that can be edited. The number must match the position of the quantity returned
// in the header labels and in the texts built by mostrar.
constexpr int kColQtdDevolvida = 3;

// Swaps the decimal point for a comma, so "2.500" is shown as "2,500".
QString quantidade(Currency q)
{
    QString t = q.toString(3);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

} // namespace

TfrmCadDevolucaoCompra::TfrmCadDevolucaoCompra(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados)
{
    setObjectName(QStringLiteral("frmCadDevolucaoCompra"));
    setWindowTitle(QString::fromUtf8("Lançamento de Devolução de Compra"));
    // The edition asks for a supervisor and opens the invoice through these two callbacks, and so
    // needs no knowledge of this window. Both capture this, which holds because the window owns
    // the edition.
    m_edicao = std::make_unique<TDevolucaoCompraEdicao>(
        dados, [this] { return ServicoAcesso::Atual().AutorizarSupervisor(FDados, this); }, [this](int nfe) { AbrirNFe(nfe); });
    resize(960, 560);
    auto* raiz = new QVBoxLayout(this);

    pnlCabecalho = new QWidget(this);
    pnlCabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    auto* cab = new QFormLayout(pnlCabecalho);
    auto* linhaCompra = new QHBoxLayout;
    edtCompra = CampoTela("edtCompra", pnlCabecalho, 10);
    btnImporta = BotaoTela("btnImporta", QStringLiteral("Importar"), pnlCabecalho);
    connect(btnImporta, &QPushButton::clicked, this, [this] { btnImportaClick(); });
    linhaCompra->addWidget(edtCompra);
    linhaCompra->addWidget(btnImporta);
    linhaCompra->addStretch(1);
    cab->addRow(QString::fromUtf8("Compra nº"), linhaCompra);
    edtFornecedor = CampoTela("edtFornecedor", pnlCabecalho);
    edtFornecedor->setReadOnly(true);
    cab->addRow(QStringLiteral("Fornecedor"), edtFornecedor);
    edtEmpresa = CampoTela("edtEmpresa", pnlCabecalho);
    edtEmpresa->setReadOnly(true);
    cab->addRow(QStringLiteral("Empresa"), edtEmpresa);
    edtData = new QDateEdit(pnlCabecalho);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData->setCalendarPopup(true);
    cab->addRow(QStringLiteral("Data"), edtData);
    edtObservacao = CampoTela("edtObservacao", pnlCabecalho, 100);
    Maiusculas(edtObservacao);
    cab->addRow(QString::fromUtf8("Observação"), edtObservacao);
    lblSituacao = new QLabel(pnlCabecalho);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    lblSituacao->setStyleSheet(QStringLiteral("font-weight: bold;"));
    cab->addRow(QString::fromUtf8("Situação"), lblSituacao);
    raiz->addWidget(pnlCabecalho);

    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QString::fromUtf8("Código"), QString::fromUtf8("Descrição"),
                                        QStringLiteral("Quantidade"), QStringLiteral("Qtd.Devolvida"),
                                        QString::fromUtf8("Preço"), QStringLiteral("Total")});
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setToolTip(QStringLiteral("     Clique nas teclas CTRL + Delete para excluir ITEM"));
    DBGrid1->installEventFilter(this);
    // itemChanged fires for each setText in mostrar too; without the flag a redraw would write the
    // quantities back and start another redraw.
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (!m_preenchendo && it && it->column() == kColQtdDevolvida) QtdDevolvidaEditada(it->row(), it->text());
    });
    raiz->addWidget(DBGrid1, 1);
    auto* dica = new QLabel(QStringLiteral("     Clique nas teclas CTRL + Delete para excluir ITEM"), this);
    raiz->addWidget(dica);

    auto* rodape = new QHBoxLayout;
    btnGravar = BotaoTela("btnGravar", QStringLiteral("F2 | Gravar"), this);
    btnFinalizar = BotaoTela("btnFinalizar", QStringLiteral("F3 | Finalizar"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("F12 | Sair"), this);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnFinalizar, &QPushButton::clicked, this, [this] { btnFinalizarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
    rodape->addWidget(btnGravar);
    rodape->addWidget(btnFinalizar);
    rodape->addWidget(btnSair);
    rodape->addStretch(1);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    rodape->addWidget(lblTotal);
    raiz->addLayout(rodape);

    FTeclas = new TTeclasTela(this);
    // A shortcut does not pass through the button, so its enabled state is tested here; otherwise
    // F2 would still save in a read-only return.
    FTeclas->Ao(Qt::Key_F2, [this] {
        if (btnGravar->isEnabled()) btnGravarClick();
    });
    FTeclas->Ao(Qt::Key_F3, [this] {
        if (btnFinalizar->isEnabled()) btnFinalizarClick();
    });
    FTeclas->Ao(Qt::Key_F12, [this] {
        // With the focus on the grid F12 does nothing, so the window is not left from there by
        // this key.
        if (!DBGrid1->hasFocus()) btnSairClick();
    });
}

TfrmCadDevolucaoCompra::~TfrmCadDevolucaoCompra() = default;

void TfrmCadDevolucaoCompra::AbrirNova()
{
    m_edicao->Nova();
    mostrar();
    aplicarModo();
}

bool TfrmCadDevolucaoCompra::AbrirExistente(int codigo, TModoDevolucaoCompra modo)
{
    // A refusal returns before anything is drawn, and the caller learns from false that there is
    // nothing to show.
    if (!m_edicao->Abrir(codigo, modo)) return false;
    mostrar();
    aplicarModo();
    return true;
}

// Disabling the header panel also disables the fields and the import button inside it. The grid
// stays enabled so that its items can be read, and for that reason loses its edit triggers
// instead.
void TfrmCadDevolucaoCompra::aplicarModo()
{
    const bool edita = !m_edicao->SomenteLeitura();
    btnGravar->setEnabled(edita);
    btnFinalizar->setEnabled(edita);
    pnlCabecalho->setEnabled(edita);
    lblTotal->setEnabled(edita);
    DBGrid1->setEditTriggers(edita ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
}

// Copies the edition to the screen, header and items. After a refused change this is what puts the
// old value back in place of the typed one.
void TfrmCadDevolucaoCompra::mostrar()
{
    const TDevolucaoCompraEdicao& e = *m_edicao;
    m_preenchendo = true;
    edtCompra->setText(e.NumeroCompra() > 0 ? QString::number(e.NumeroCompra()) : QString());
    edtFornecedor->setText(e.Fornecedor());
    edtEmpresa->setText(e.Empresa());
    edtData->setDate(e.Data());
    edtObservacao->setText(e.Observacao());
    lblSituacao->setText(e.TextoSituacao());
    const int atual = DBGrid1->currentRow();
    DBGrid1->setRowCount(e.Itens().size());
    for (int r = 0; r < e.Itens().size(); ++r) {
        const TItemDevolucaoCompra& i = e.Itens().at(r);
        const QStringList textos{QString::number(i.produto), i.descricao, quantidade(i.qtdComprada),
                                 quantidade(i.qtdDevolvida), MoedaBr(i.preco), MoedaBr(i.total)};
        for (int c = 0; c < textos.size(); ++c) {
            // Items are reused: this runs also from the grid's own change signal.
            QTableWidgetItem* it = DBGrid1->item(r, c);
            // Replacing an item would delete the one whose change signal is still being handled.
            // Flags and alignment are therefore set once, at creation, and later passes change the
            // text alone.
            if (!it) {
                it = new QTableWidgetItem;
                if (c != kColQtdDevolvida) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
                if (c >= 2) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                DBGrid1->setItem(r, c, it);
            }
            it->setText(textos.at(c));
        }
    }
    // After the last row is deleted the old position may no longer exist, and the cursor is then
    // not moved here.
    if (atual >= 0 && atual < DBGrid1->rowCount()) DBGrid1->setCurrentCell(atual, kColQtdDevolvida);
    lblTotal->setText(e.Rodape());
    m_preenchendo = false;
}

// Must come before any operation that ends in mostrar, which would otherwise overwrite the typed
// date and note with the older values.
void TfrmCadDevolucaoCompra::lerCabecalho()
{
    m_edicao->DefinirData(edtData->date());
    m_edicao->DefinirObservacao(edtObservacao->text());
}

void TfrmCadDevolucaoCompra::btnImportaClick()
{
    btnImporta->setEnabled(false);
    try {
        lerCabecalho();
        m_edicao->Importar(edtCompra->text());
    } catch (const std::exception& e) {
        TDialogo::Avisar(kTitulo, TDevolucaoController::TextoDaFalha(e));
    }
    // Also runs after a failure, so the purchase number typed gives way to the one the edition
    // holds, or to an empty field if that is 0.
    mostrar();
    btnImporta->setEnabled(true);
}

void TfrmCadDevolucaoCompra::QtdDevolvidaEditada(int linha, const QString& texto)
{
    // A cleared cell counts as zero. Text that is not a number gives no value and is refused
    // below.
    const auto lido = LerNumeroDigitado(texto.trimmed().isEmpty() ? QStringLiteral("0") : texto);
    try {
        // Thrown inside the try so that bad text takes the same path as a refusal by the edition:
        // one message, then the redraw.
        if (!lido) throw EDevolucao(QString::fromUtf8("Quantidade inválida."));
        // Rounded to the three decimals the grid shows: 1,2344 is stored as 1,234.
        m_edicao->DefinirQuantidade(linha, Currency::fromDouble(*lido).roundTo(3));
    } catch (const std::exception& e) {
        TDialogo::Avisar(kTitulo, TDevolucaoController::TextoDaFalha(e));
    }
    mostrar();
}

void TfrmCadDevolucaoCompra::ExcluirItemAtual()
{
    const int linha = DBGrid1->currentRow();
    // The read-only test is needed because the grid still receives keys when its editing is off.
    if (linha < 0 || m_edicao->SomenteLeitura()) return;
    try {
        m_edicao->ExcluirItem(linha);
    } catch (const std::exception& e) {
        TDialogo::Avisar(kTitulo, TDevolucaoController::TextoDaFalha(e));
    }
    mostrar();
}

void TfrmCadDevolucaoCompra::btnGravarClick()
{
    btnGravar->setEnabled(false);
    try {
        lerCabecalho();
        m_edicao->Gravar();
    } catch (const std::exception& e) {
        TDialogo::Avisar(kTitulo, TDevolucaoController::TextoDaFalha(e));
    }
    // The state is asked again after saving, so the button stays off if the return can no longer
    // be edited. The screen is not redrawn, and what was typed remains after a failure.
    btnGravar->setEnabled(!m_edicao->SomenteLeitura());
}

void TfrmCadDevolucaoCompra::btnFinalizarClick()
{
    // Taking the focus from the grid closes an open cell editor and commits its text through
    // itemChanged. With F3 the focus would otherwise stay in the cell and the quantity being typed
    // would miss the finalisation.
    edtObservacao->setFocus();
    btnFinalizar->setEnabled(false);
    bool finalizada = false;
    try {
        lerCabecalho();
        finalizada = m_edicao->Finalizar();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, TDevolucaoController::TextoDaFalha(e));
    }
    // Shows the resulting situation before the window closes, or the unchanged one if it stays
    // open.
    mostrar();
    btnFinalizar->setEnabled(true);
    // Finalizar can also answer false without an exception; the window then stays open with no
    // message from here.
    if (finalizada) accept();
}

void TfrmCadDevolucaoCompra::btnSairClick()
{
    close();
}

void TfrmCadDevolucaoCompra::keyPressEvent(QKeyEvent* e)
{
    // Esc does not close the window behind the user's back: F12 | Sair does.
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

bool TfrmCadDevolucaoCompra::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Delete without Ctrl goes on to the table. While a cell is being edited the keys go to
        // its editor first, so the combination then works on the text and not on the item.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            ExcluirItemAtual();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
