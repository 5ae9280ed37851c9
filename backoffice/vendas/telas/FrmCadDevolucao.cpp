/*
 * Runs the dialog for returning goods from a sale: the sale is imported, returned quantities are
 * typed in the grid, the customer is identified if needed and the return is finalized. The record
 * lives in m_entrada and the widgets are a view of it, which Mostrar() rebuilds whole after an
 * item, the customer or an import changes. While it does, m_preenchendo keeps the filling from
 * being taken for typing. Preparar() has to run before the dialog is used, since it opens the
 * record and enables the controls. Finalizing passes to TDevolucaoController, followed by the
 * receipt, the offer to open the NF-e and the closing of the dialog.
 */
#include "backoffice/vendas/telas/FrmCadDevolucao.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/relatorios/RelatorioHtml.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/Supervisor.h"
#include "common/ui/TelaCadNFe.h"
#include "pos/clientes/telas/FrmIdentificaCliente.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

// Points at the most recently created dialog; the constructor sets it and the destructor clears
// it.
TfrmCadDevolucao* frmCadDevolucao = nullptr;

namespace {

const QString kTitulo = QStringLiteral("Devolução de Venda");

// The order must match both the header labels in the constructor and the list of texts in
// Mostrar(), which is indexed by these values. cColunas comes last so that it equals the number of
// columns.
enum Coluna { cItem, cCodigo, cProduto, cPreco, cVendida, cDevolvida, cRetorno, cPreco2, cTotal, cColunas };

// Shows three decimals with a comma, so 1.5 becomes "1,500"; lerQtd() reads the same form back.
QString qtdTexto(Currency v)
{
    return v.roundTo(3).toString(3).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString moeda(Currency v)
{
    return TRelatorioHtml::Formatar(v.toVariant(), QStringLiteral("moeda"));
}

// Empty text counts as zero, and no value means that the text is not a number. Points are dropped
// as thousands separators only when a comma is present: "1.234,5" becomes "1234,5", while "1.5"
// keeps its point and stays one and a half.
std::optional<Currency> lerQtd(QString t)
{
    t = t.trimmed();
    if (t.isEmpty()) return Currency();
    if (t.contains(QLatin1Char(','))) t.remove(QLatin1Char('.'));
    return Currency::parse(t);
}

// Ties the wait cursor to a scope, so it is restored on an early return or an exception as well.
// Qt stacks override cursors, so every set needs exactly one restore.
class TEsperaCursor
{
public:
    TEsperaCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TEsperaCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The blank first entry makes the clerk choose, since cxFinalizarClick refuses an empty type.
// These texts are data as well as labels: they are stored in the header and
// TEntradaDevolucao::Destino turns them into the financial destination.
const QStringList& TfrmCadDevolucao::Destinos()
{
    static const QStringList d{QString(), QStringLiteral("TROCA MERCADORIA"), QStringLiteral("DEVOLVE DINHEIRO"),
                               QStringLiteral("ESTORNA PARCELA"), QStringLiteral("GERA CREDITO"),
                               QStringLiteral("REEMBOLSO")};
    return d;
}

// Suggestions only: the combo in each row is editable, so an item may hold another text.
const QStringList& TfrmCadDevolucao::Retornos()
{
    static const QStringList r{QStringLiteral("REVENDA"), QStringLiteral("AVARIADO"), QStringLiteral("GARANTIA")};
    return r;
}

TfrmCadDevolucao::TfrmCadDevolucao(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), m_entrada(dados)
{
    setObjectName(QStringLiteral("frmCadDevolucao"));
    setWindowTitle(kTitulo);
    resize(1000, 620);
    // The customer search and the supervisor's authorization are reached through callbacks, set
    // here to the real screens. The rest of the class calls the callbacks and not the screens.
    Identificar = [this](const QString& cpf, int& codigo, QString& nome) {
        return clientes::TfrmIdentificaCliente::Executar(FDados, cpf, codigo, nome, this);
    };
    AutorizarDinheiro = [this] { return TFrmSupervisor::Autorizar(FDados, this); };

    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QGridLayout;
    raiz->addLayout(cab);
    edtCodigo = CampoTela("edtCodigo", this);
    edtCodigo->setReadOnly(true);
    edtVenda = CampoTela("edtVenda", this, 10);
    // Without a validator any text can be typed; btnImportaClick checks that it is a positive
    // number.
    edtVenda->setValidator(nullptr);
    btnImporta = BotaoTela("btnImporta", QStringLiteral("Importar"), this);
    Button1 = BotaoTela("Button1", QStringLiteral("Pesq. Produto"), this);
    edtData = CampoDataTela("edtData", this);
    lblSituacao = new QLabel(this);
    lblSituacao->setObjectName(QStringLiteral("lblSituacao"));
    lblCliente = new QLabel(this);
    lblCliente->setObjectName(QStringLiteral("lblCliente"));
    lblIdentificacao = new QLabel(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO (F8)"), this);
    lblIdentificacao->setObjectName(QStringLiteral("lblIdentificacao"));
    lblIdentificacao->setStyleSheet(QStringLiteral("color:#b00020;font-weight:bold"));
    lblVendedor = new QLabel(this);
    lblVendedor->setObjectName(QStringLiteral("lblVendedor"));
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems(Destinos());
    edtObs = CampoTela("edtObs", this, 50);
    Maiusculas(edtObs);
    int l = 0;
    cab->addWidget(new QLabel(QStringLiteral("Código"), this), l, 0);
    cab->addWidget(edtCodigo, l, 1);
    cab->addWidget(new QLabel(QStringLiteral("Venda nº"), this), l, 2);
    cab->addWidget(edtVenda, l, 3);
    cab->addWidget(btnImporta, l, 4);
    cab->addWidget(Button1, l, 5);
    cab->addWidget(new QLabel(QStringLiteral("Data"), this), l, 6);
    cab->addWidget(edtData, l, 7);
    cab->addWidget(lblSituacao, l, 8);
    ++l;
    cab->addWidget(new QLabel(QStringLiteral("Cliente"), this), l, 0);
    cab->addWidget(lblCliente, l, 1, 1, 4);
    cab->addWidget(lblIdentificacao, l, 5, 1, 4);
    ++l;
    cab->addWidget(new QLabel(QStringLiteral("Vendedor"), this), l, 0);
    cab->addWidget(lblVendedor, l, 1, 1, 4);
    cab->addWidget(new QLabel(QStringLiteral("Tipo de Devolução"), this), l, 5);
    cab->addWidget(cbTipo, l, 6, 1, 3);
    ++l;
    cab->addWidget(new QLabel(QStringLiteral("Observação"), this), l, 0);
    cab->addWidget(edtObs, l, 1, 1, 8);

    lblDica = new QLabel(QStringLiteral("     Clique nas teclas CTRL + Delete para excluir ITEM"), this);
    lblDica->setObjectName(QStringLiteral("lblDica"));
    raiz->addWidget(lblDica);
    DBGrid1 = new QTableWidget(0, cColunas, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("Produto"),
                                        QStringLiteral("Preço"), QStringLiteral("Qtd.Vendida"),
                                        QStringLiteral("Qtd.Devolvida"), QStringLiteral("Retorno Estoque"),
                                        QStringLiteral("Preço"), QStringLiteral("Total Dev.")});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(cProduto, QHeaderView::Stretch);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Lets eventFilter() see Ctrl+Delete before the grid handles the key itself.
    DBGrid1->installEventFilter(this);
    // Tab leaves the grid (the quantities are typed one row at a time, Enter stores them).
    DBGrid1->setTabKeyNavigation(false);
    raiz->addWidget(DBGrid1, 1);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setAlignment(Qt::AlignRight);
    lblTotal->setStyleSheet(QStringLiteral("font-weight:bold;font-size:14px"));
    raiz->addWidget(lblTotal);

    auto* barra = new QHBoxLayout;
    btnIdentificar = BotaoTela("btnIdentificar", QStringLiteral("F8 | Identificar"), this);
    cxGravar = BotaoTela("cxGravar", QStringLiteral("F2 | Gravar"), this);
    cxFinalizar = BotaoTela("cxFinalizar", QStringLiteral("F3 | Finalizar"), this);
    cxSair = BotaoTela("cxSair", QStringLiteral("F12 | Sair"), this);
    barra->addWidget(btnIdentificar);
    barra->addStretch(1);
    barra->addWidget(cxGravar);
    barra->addWidget(cxFinalizar);
    barra->addWidget(cxSair);
    raiz->addLayout(barra);

    connect(btnImporta, &QPushButton::clicked, this, &TfrmCadDevolucao::btnImportaClick);
    connect(Button1, &QPushButton::clicked, this, &TfrmCadDevolucao::Button1Click);
    connect(btnIdentificar, &QPushButton::clicked, this, &TfrmCadDevolucao::btnIdentificarClick);
    connect(cxGravar, &QPushButton::clicked, this, &TfrmCadDevolucao::cxGravarClick);
    connect(cxFinalizar, &QPushButton::clicked, this, &TfrmCadDevolucao::cxFinalizarClick);
    connect(cxSair, &QPushButton::clicked, this, &TfrmCadDevolucao::cxSairClick);
    // cellChanged also fires when code fills a cell, so without the m_preenchendo test every
    // redraw would store its own rows. The stock return column needs no case here, because its
    // combo calls GravarLinha itself.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int linha, int coluna) {
        if (!m_preenchendo && coluna == cDevolvida) GravarLinha(linha);
    });
    // Connected after the combo was filled above, so adding its entries does not trigger a save.
    connect(cbTipo, &QComboBox::currentTextChanged, this, [this] { gravarCabecalho(); });
    connect(edtObs, &QLineEdit::editingFinished, this, [this] { gravarCabecalho(); });
    connect(edtData, &QLineEdit::editingFinished, this, [this] { gravarCabecalho(); });

    FTeclas = new TTeclasTela(this);
    // A key does not go through the button, so each handler checks for itself that the button is
    // enabled; otherwise F2, F3 and F8 would still work on a read-only return.
    FTeclas->Ao(Qt::Key_F2, [this] { if (cxGravar->isEnabled()) cxGravarClick(); });
    FTeclas->Ao(Qt::Key_F3, [this] { if (cxFinalizar->isEnabled()) cxFinalizarClick(); });
    FTeclas->Ao(Qt::Key_F8, [this] { if (btnIdentificar->isEnabled()) btnIdentificarClick(); });
    FTeclas->Ao(Qt::Key_F12, [this] {
        // Inside the items grid F12 stays with the grid.
        if (!DBGrid1->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != DBGrid1)
            cxSairClick();
    });
    frmCadDevolucao = this;
}

TfrmCadDevolucao::~TfrmCadDevolucao()
{
    // Another dialog created later may have taken the pointer over, and it must not be cleared for
    // that one.
    if (frmCadDevolucao == this) frmCadDevolucao = nullptr;
}

// A code of zero or less starts a new return, any other opens an existing one. False means that
// there is no record to show, and it is returned before any widget has been changed.
bool TfrmCadDevolucao::Preparar(int codigo, TModoCadDevolucao modo)
{
    m_modo = modo;
    try {
        if (codigo <= 0) m_entrada.Nova();
        else if (!m_entrada.Abrir(codigo))
            return false;
    } catch (const std::exception& e) {
        mostrarErro(e);
        return false;
    }
    // Both conditions count: a return that is no longer open is shown read-only even when the
    // caller asked for editing.
    const bool edita = modo != TModoCadDevolucao::Visualizar && m_entrada.Aberta();
    cxGravar->setEnabled(edita);
    cxFinalizar->setEnabled(edita);
    cxSair->setEnabled(true);
    btnIdentificar->setEnabled(edita);
    for (QWidget* w : std::initializer_list<QWidget*>{edtVenda, btnImporta, Button1, edtData, cbTipo, edtObs})
        w->setEnabled(edita);
    DBGrid1->setEditTriggers(edita ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    Mostrar();
    // A new return starts at the sale number; one with items at the returned quantities.
    if (edita && m_entrada.Itens().isEmpty()) edtVenda->setFocus();
    else if (edita) DBGrid1->setCurrentCell(0, 5);
    return true;
}

void TfrmCadDevolucao::Mostrar()
{
    // From here to the end of the method, the signals raised by filling the widgets must not reach
    // GravarLinha or gravarCabecalho.
    m_preenchendo = true;
    const TCabecalhoEntradaDevolucao& c = m_entrada.Cabecalho();
    edtCodigo->setText(QString::number(c.codigo));
    // With no sale in the record the field is left alone, so a number that was typed or set by
    // DefinirNumeroVenda survives the redraw.
    if (c.venda > 0) edtVenda->setText(QString::number(c.venda));
    edtData->setText(c.data.toString(QStringLiteral("dd/MM/yyyy")));
    const QString s = c.situacao;
    // A status letter outside these three is shown as it is stored.
    lblSituacao->setText(s == QLatin1String("A")   ? QStringLiteral("ABERTO")
                         : s == QLatin1String("F") ? QStringLiteral("FECHADA")
                         : s == QLatin1String("C") ? QStringLiteral("CANCELADA")
                                                   : s);
    lblCliente->setText(c.cliente > 0 ? QString::number(c.cliente) + QStringLiteral(" - ") + c.razao : QString());
    lblIdentificacao->setVisible(m_entrada.ClienteNaoIdentificado());
    lblVendedor->setText(c.vendedor > 0 ? c.vendedorNome : QString());
    // A stored type that is not in the list is added to it. Otherwise the combo would show some
    // other type, and the next save of the header would overwrite the stored one.
    const int i = cbTipo->findText(c.tipo);
    if (i >= 0) cbTipo->setCurrentIndex(i);
    else if (c.tipo.isEmpty())
        cbTipo->setCurrentIndex(0);
    else {
        cbTipo->addItem(c.tipo);
        cbTipo->setCurrentIndex(cbTipo->count() - 1);
    }
    edtObs->setText(c.obs);
    const bool edita = cxGravar->isEnabled();
    // Going through zero rows discards the previous cells and combos, so nothing from the last
    // draw remains and each combo belongs to the row it is created for.
    DBGrid1->setRowCount(0);
    const auto& itens = m_entrada.Itens();
    DBGrid1->setRowCount(itens.size());
    for (int r = 0; r < itens.size(); ++r) {
        const TItemEntradaDevolucao& it = itens[r];
        const QStringList textos{QString::number(it.item), QString::number(it.produto), it.descricao, moeda(it.preco),
                                 qtdTexto(it.qtdVendida), qtdTexto(it.qtd), it.status, moeda(it.preco), moeda(it.total)};
        for (int k = 0; k < cColunas; ++k) {
            auto* cel = new QTableWidgetItem(textos[k]);
            // The grid's edit triggers apply to all cells, so the columns that must not be typed
            // in lose the flag one by one. Of the plain cells only cDevolvida keeps it.
            if (k != cDevolvida) cel->setFlags(cel->flags() & ~Qt::ItemIsEditable);
            if (k != cProduto && k != cRetorno) cel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, k, cel);
        }
        auto* combo = new QComboBox(DBGrid1);
        combo->setObjectName(QStringLiteral("cbRetorno%1").arg(r));
        combo->setEditable(true);
        combo->addItems(Retornos());
        combo->setCurrentText(it.status);
        combo->setEnabled(edita);
        // `activated` is raised by a choice of the user and not by setCurrentText above. The
        // captured row number stays valid because every redraw creates new combos.
        connect(combo, &QComboBox::activated, this, [this, r] {
            if (!m_preenchendo) GravarLinha(r);
        });
        DBGrid1->setCellWidget(r, cRetorno, combo);
    }
    // The total comes from the record's header and is not added up from the rows here.
    lblTotal->setText(QStringLiteral("Total da Devolução: R$ ") + moeda(c.total));
    m_preenchendo = false;
}

void TfrmCadDevolucao::mostrarErro(const std::exception& e)
{
    TDialogo::Avisar(kTitulo, QString::fromUtf8(e.what()));
}

void TfrmCadDevolucao::gravarCabecalho()
{
    // Nothing is saved while the widgets are being filled, when the return is no longer open or
    // when editing is off. The signals connected in the constructor arrive in those cases too.
    if (m_preenchendo || !m_entrada.Aberta() || !cxGravar->isEnabled()) return;
    // Text that does not match the format gives an invalid QDate, which is passed on as it is.
    const QDate d = QDate::fromString(edtData->text(), QStringLiteral("dd/MM/yyyy"));
    try {
        m_entrada.GravarCabecalho(d, edtObs->text(), cbTipo->currentText());
    } catch (const std::exception& e) {
        mostrarErro(e);
    }
}

// Stores a row's quantity and stock return together, since a change of either one leads here.
// Typing "2,5" stores 2.5, and the redraw then shows "2,500". The result is true only when the
// item was stored.
bool TfrmCadDevolucao::GravarLinha(int linha)
{
    const auto& itens = m_entrada.Itens();
    if (linha < 0 || linha >= itens.size()) return false;
    const QTableWidgetItem* q = DBGrid1->item(linha, cDevolvida);
    auto* combo = qobject_cast<QComboBox*>(DBGrid1->cellWidget(linha, cRetorno));
    const std::optional<Currency> qtd = lerQtd(q ? q->text() : QString());
    bool ok = false;
    if (!qtd) {
        TDialogo::Avisar(kTitulo, QStringLiteral("Quantidade inválida."));
    } else {
        try {
            m_entrada.GravarItem(itens[linha].codigo, *qtd, combo ? combo->currentText() : QString());
            ok = true;
        } catch (const std::exception& e) {
            mostrarErro(e);
        }
    }
    // Redrawn after a failure as well, so a rejected entry gives way to the stored value. The
    // redraw resets the rows, so the current cell has to be set again afterwards.
    Mostrar();
    DBGrid1->setCurrentCell(linha, cDevolvida);
    return ok;
}

void TfrmCadDevolucao::ExcluirItem()
{
    const int linha = DBGrid1->currentRow();
    const auto& itens = m_entrada.Itens();
    // Ctrl+Delete reaches this through the event filter and not through a button, so the
    // permission to edit has to be tested here, along with whether a row is selected at all.
    if (!cxGravar->isEnabled() || linha < 0 || linha >= itens.size()) return;
    try {
        m_entrada.ExcluirItem(itens[linha].codigo);
    } catch (const std::exception& e) {
        mostrarErro(e);
    }
    Mostrar();
}

void TfrmCadDevolucao::btnImportaClick()
{
    // Disabled until the end, so that a second click cannot start another import while a message
    // or the import itself is running.
    btnImporta->setEnabled(false);
    const QString t = edtVenda->text().trimmed();
    if (t.isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Digite o número da venda"));
    } else {
        bool ok = false;
        const int venda = t.toInt(&ok);
        // Letters, zero, negative numbers and numbers too large for an int all get the message
        // used for a sale that is not finalized.
        if (!ok || venda <= 0) TDialogo::Mensagem(QString::fromUtf8(TEntradaDevolucao::TextoVendaNaoFinalizada));
        else
            ImportarVenda(venda);
    }
    btnImporta->setEnabled(true);
}

void TfrmCadDevolucao::DefinirNumeroVenda(const QString& numero)
{
    edtVenda->setText(numero);
}

void TfrmCadDevolucao::ImportarVenda(int cCodVenda)
{
    btnImporta->setEnabled(false);
    try {
        m_entrada.ImportarVenda(cCodVenda);
    } catch (const EDevolucao& e) {
        TDialogo::Mensagem(e.Message());
    } catch (const std::exception& e) {
        mostrarErro(e);
    }
    // Read again after a failure too, so the screen shows what is actually stored and not what the
    // import left in memory.
    m_entrada.Abrir(m_entrada.Codigo());
    Mostrar();
    btnImporta->setEnabled(true);
    // The clerk goes on with the returned quantities.
    if (!m_entrada.Itens().isEmpty()) {
        DBGrid1->setFocus();
        DBGrid1->setCurrentCell(0, cDevolvida);
    }
}

void TfrmCadDevolucao::btnIdentificarClick()
{
    if (m_entrada.Codigo() <= 0) return;
    if (!m_entrada.Aberta()) {
        TDialogo::Mensagem(QString::fromUtf8(TEntradaDevolucao::TextoSoAbertaCliente));
        return;
    }
    int codigo = 0;
    QString nome;
    // The CPF from the sale is handed to the search as a starting point. Cancelling, or coming
    // back without a customer code, leaves the return unchanged; as this method returns nothing,
    // cxFinalizarClick asks ClienteNaoIdentificado() again to learn the outcome.
    if (!Identificar || !Identificar(m_entrada.CpfDaVenda(), codigo, nome) || codigo <= 0) return;
    try {
        m_entrada.DefinirCliente(codigo);
    } catch (const std::exception& e) {
        mostrarErro(e);
        return;
    }
    Mostrar();
    TDialogo::Mensagem(QStringLiteral("Devolução vinculada ao cliente ") + nome.trimmed() + QStringLiteral("."));
}

void TfrmCadDevolucao::cxGravarClick()
{
    cxGravar->setEnabled(false);
    if (m_entrada.Itens().isEmpty()) TDialogo::Mensagem(QStringLiteral("Informe os Itens da Devolução!"));
    else {
        gravarCabecalho();
        m_entrada.Abrir(m_entrada.Codigo());
        Mostrar();
        TDialogo::Mensagem(QStringLiteral("Devolução salva com sucesso!"));
    }
    cxGravar->setEnabled(true);
}

void TfrmCadDevolucao::cxFinalizarClick()
{
    // Moving the focus out of the grid closes a cell editor that is still open and commits its
    // quantity. Without this, pressing F3 while typing would finalize with the previous quantity.
    // The header is then saved explicitly, since its fields otherwise save only when they are
    // left.
    edtObs->setFocus();
    gravarCabecalho();
    if (m_entrada.Itens().isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Informe os Itens da Devolução!"));
        return;
    }
    const QString tipo = cbTipo->currentText().trimmed();
    if (tipo.isEmpty()) {
        TDialogo::Mensagem(QStringLiteral("Selecione o Tipo de Devolução!"));
        return;
    }
    const TDestinoFinanceiroDevolucao destino = TEntradaDevolucao::Destino(tipo);
    // Some destinations need a known customer. The search is opened at once instead of just
    // refusing, and the second test stops the finalizing if the clerk gave up.
    if (TEntradaDevolucao::ExigeClienteIdentificado(destino) && m_entrada.ClienteNaoIdentificado()) {
        TDialogo::Mensagem(TEntradaDevolucao::TextoExigeCliente(tipo));
        btnIdentificarClick();
        if (m_entrada.ClienteNaoIdentificado()) return;
    }
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem certeza que FINALIZAR DEVOLUÇÃO?")))
        return;
    // Both numbers are taken now because m_entrada is opened again below, while they are still
    // needed for the NF-e question, the controller and the Pix hint.
    const int codigo = m_entrada.Codigo();
    const int venda = m_entrada.Cabecalho().venda;
    bool nfe = false;
    {
        // Asked before finalizing because the answer is an argument of FinalizarDevolucaoVenda.
        // When the sale has no fiscal document there is no question and `nfe` stays false.
        QString modelo, chave;
        if (TDevolucaoController::VendaTemDocFiscal(FDados, venda, modelo, chave))
            nfe = TDialogo::Confirmar(QStringLiteral("Devolução Fiscal"), TEntradaDevolucao::PerguntaNFe(modelo));
    }
    // Also blocks F3, which checks this button, so the return cannot be finalized a second time
    // while the first run is going on. Only a failure enables it again.
    cxFinalizar->setEnabled(false);
    TResultadoDevolucao r;
    try {
        // The controller receives the supervisor callback, so a request for authorization opens on
        // top of this dialog.
        TDevolucaoController c(FDados, AutorizarDinheiro);
        r = c.FinalizarDevolucaoVenda(codigo, destino, nfe);
    } catch (const std::exception& e) {
        mostrarErro(e);
        cxFinalizar->setEnabled(true);
        // The dialog stays open after a failure with the record read afresh, so the clerk can
        // correct it and try again.
        m_entrada.Abrir(codigo);
        Mostrar();
        return;
    }
    m_entrada.Abrir(codigo);
    Mostrar();
    TDialogo::Informar(kTitulo, QStringLiteral("Devolução finalizada com sucesso!") + r.Resumo);
    ImprimirComprovante(r, tipo);
    // A code of 0 means that no NF-e was created, and then the offer to open it is skipped.
    if (r.CodigoNFe > 0 &&
        TDialogo::Confirmar(QStringLiteral("NF-e de Devolução"), QStringLiteral("Abrir a NF-e de devolução Nº ") +
                                                                     QString::number(r.NumeroNFe) +
                                                                     QStringLiteral(" agora para conferir e TRANSMITIR?")))
        AbrirNFe(r.CodigoNFe);
    if (destino == TDestinoFinanceiroDevolucao::dfReembolsoCPagar && TEntradaDevolucao::VendaComPixDinamico(FDados, venda))
        TDialogo::Mensagem(TEntradaDevolucao::TextoDicaPix(codigo));
    // Comes last, because the receipt, the NF-e screen and the messages above still use this
    // dialog or its record.
    accept();
}

// The single way out for the button, F12 and Esc, so all three ask the same question before the
// dialog is rejected.
void TfrmCadDevolucao::cxSairClick()
{
    if (TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem Certeza de que deseja sair da tela?")))
        reject();
}

void TfrmCadDevolucao::Button1Click()
{
    // The screen is found by its registered name, so this dialog does not depend on its class; a
    // program that does not register it gets a message instead.
    const TFabricaTela fabrica = TRegistroTelas::Fabrica(QStringLiteral("TfrmTrocaTarnelo"));
    if (!fabrica) {
        TDialogo::Informar(kTitulo, QStringLiteral("A pesquisa de produtos vendidos não está disponível neste programa."));
        return;
    }
    static const TItemMenu item{u"Button1", u"Pesq. Produto", nullptr, nullptr, u"TfrmTrocaTarnelo",
                                TModoItem::Modal, u"Button1Click"};
    // The pointer destroys the screen when this method ends. With only the Qt parent, each opening
    // would leave one more hidden screen alive until this dialog is destroyed. A product that is
    // not a QDialog is discarded without being shown.
    std::unique_ptr<QWidget> tela(fabrica(this, item));
    if (auto* d = qobject_cast<QDialog*>(tela.get())) ServicoJanelas::Atual().Exibir(*d);
}

// Runs after the return is already finalized, so declining or failing here loses only the printout
// and not the return.
void TfrmCadDevolucao::ImprimirComprovante(const TResultadoDevolucao& r, const QString& tipo)
{
    if (!TDialogo::Confirmar(QStringLiteral("Comprovante"), QStringLiteral("Imprimir o comprovante da devolução?")))
        return;
    TRelatorioHtml rel(FDados, {});
    {
        TEsperaCursor espera;
        try {
            TEntradaDevolucao::MontarComprovante(FDados, rel, m_entrada.Codigo(), r, tipo);
        } catch (const std::exception& e) {
            mostrarErro(e);
            return;
        }
    }
    rel.Abrir();
}

// A free function, so the NF-e screen can be opened over any parent window and not just from this
// dialog; AbrirNFe() merely passes itself as the parent.
void AbrirNFeDevolucao(QWidget* pai, int codigoNFe)
{
    const TFabricaTela fabrica = TRegistroTelas::Fabrica(QStringLiteral("TfrmCadNFe"));
    if (!fabrica) {
        TDialogo::Informar(kTitulo, QStringLiteral("A tela de NF-e não está disponível neste programa."));
        return;
    }
    static const TItemMenu item{u"AbrirNFe", u"NF-e de Devolução", nullptr, nullptr, u"TfrmCadNFe", TModoItem::Modal,
                                u"AbrirNFe"};
    std::unique_ptr<QWidget> tela(fabrica(pai, item));
    // The screen has to be both things: an ITelaCadNFe, to be told which invoice to load, and a
    // QDialog, to be displayed. If either cast fails it is destroyed without being shown.
    auto* nfe = dynamic_cast<ITelaCadNFe*>(tela.get());
    auto* dialogo = qobject_cast<QDialog*>(tela.get());
    if (!nfe || !dialogo) return;
    // Loaded before the dialog is displayed, so it appears with the invoice already in it.
    nfe->AbrirNotaDaVenda(codigoNFe);
    ServicoJanelas::Atual().Exibir(*dialogo);
}

void TfrmCadDevolucao::AbrirNFe(int codigoNFe)
{
    AbrirNFeDevolucao(this, codigoNFe);
}

void TfrmCadDevolucao::keyPressEvent(QKeyEvent* e)
{
    // Esc leaves through the same question as F12.
    if (e->key() == Qt::Key_Escape) {
        // The default handling in QDialog would reject at once, without the question, so the key
        // must not be passed on.
        cxSairClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmCadDevolucao::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            ExcluirItem();
            // Returning true consumes the key, so the grid does not act on it as well; everything
            // else goes on to the base class.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
