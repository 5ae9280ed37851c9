/*
 * Runs the sales order entry: the sale itself lives in m_venda, and the widgets only send input to
 * it and show what it holds. The first show checks terminal and cash register, then picks up the
 * sale and the sellers. An item goes from the product field, by code or by description search,
 * through quantity to price, and enters the sale when the price is confirmed. Handlers that change
 * the sale mostly end in MostrarVenda, which redraws header, totals and item grid from m_venda.
 * m_mostrando marks such a redraw so that change signals don't write back, and m_saindo marks a
 * screen already allowed to close.
 */
#include "backoffice/vendas/telas/FrmCadvenda.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/ServicoJanelas.h"
#include "common/ui/TelaRegistrada.h"
#include "pos/checkout/telas/AbrirFechaVenda.h"
#include "pos/entry/telas/FormMensagem.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An EFiscException carries its own text in Message(), so it is tried first; what() of the others
// is read as UTF-8 so that accents survive.
QString textoErro(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

QString numero(Currency v)
{
    return TEntradaProduto::FormataValor(v, 2);
}

// Text that can't be read as money counts as zero, so an emptied discount field removes the
// discount instead of raising an error.
Currency lerValor(QLineEdit* campo)
{
    return LerMoedaDigitada(campo->text()).value_or(Currency{});
}

QString quantidade(Currency q)
{
    return TEntradaProduto::FormataNumero(q);
}

} // namespace

// Makes the screen available by name to the code that opens registered screens. The factory runs
// at opening time, not here, and yields null while the global Dados isn't set, so a caller must be
// ready for no widget.
void TfrmCadvenda::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmCadvenda"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        if (!Dados) return nullptr;
        return new TfrmCadvenda(*Dados, parent);
    });
}

TfrmCadvenda::TfrmCadvenda(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_venda(dados)
{
    setObjectName(QStringLiteral("frmCadvenda"));
    setWindowTitle(QStringLiteral("Lançamento de Pedido de Venda"));
    montar();
}

// The child fields are destroyed by the QWidget base, after m_venda and the other members are
// gone. Cutting the connections of the two search fields first keeps a late signal from running a
// handler on a half-destroyed screen.
TfrmCadvenda::~TfrmCadvenda()
{
    if (edtProduto) edtProduto->disconnect(this);
    if (edtNome) edtNome->disconnect(this);
}

void TfrmCadvenda::montar()
{
    resize(1000, 680);
    auto* raiz = new QVBoxLayout(this);

    pnlCabecalho = new QWidget(this);
    pnlCabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    auto* cab = new QVBoxLayout(pnlCabecalho);
    cab->setContentsMargins(0, 0, 0, 0);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Cliente"), pnlCabecalho));
    edtNome = CampoTela("edtNome", pnlCabecalho, 100);
    Maiusculas(edtNome);
    edtNome->setPlaceholderText(QStringLiteral("Nome ou CPF/CNPJ do cliente (vazio: consumidor final)"));
    edtNome->installEventFilter(this);
    linha->addWidget(edtNome, 3);
    linha->addWidget(new QLabel(QStringLiteral("Vendedor"), pnlCabecalho));
    cbVendedor = new QComboBox(pnlCabecalho);
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    linha->addWidget(cbVendedor, 1);
    cab->addLayout(linha);
    lblDadosCliente = new QLabel(pnlCabecalho);
    lblDadosCliente->setObjectName(QStringLiteral("lblDadosCliente"));
    cab->addWidget(lblDadosCliente);
    grdClientes = GradeLista("grdClientes", 3, pnlCabecalho);
    TitulosGrade(grdClientes, {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("CPF/CNPJ")}, -1);
    grdClientes->setFixedHeight(135);
    grdClientes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdClientes->hide();
    cab->addWidget(grdClientes);
    raiz->addWidget(pnlCabecalho);

    pcVenda = new QTabWidget(this);
    pcVenda->setObjectName(QStringLiteral("pcVenda"));
    auto* itens = new QWidget(pcVenda);
    auto* li = new QVBoxLayout(itens);
    auto* dadosProduto = new QGroupBox(QStringLiteral("Dados do produto"), itens);
    auto* ld = new QHBoxLayout(dadosProduto);
    gbProduto = new QGroupBox(QStringLiteral("F12  Código | Código de Barras | Descrição | Referência"), dadosProduto);
    gbProduto->setObjectName(QStringLiteral("gbProduto"));
    auto* lp = new QVBoxLayout(gbProduto);
    edtProduto = CampoTela("edtProduto", gbProduto, 40);
    Maiusculas(edtProduto);
    edtProduto->installEventFilter(this);
    lp->addWidget(edtProduto);
    ld->addWidget(gbProduto, 3);
    auto* gbQtd = new QGroupBox(QStringLiteral("Quantidade e Preço"), dadosProduto);
    auto* lq = new QHBoxLayout(gbQtd);
    edtQtd = CampoTela("edtQtd", gbQtd, 12);
    edtQtd->setText(QStringLiteral("1"));
    edtPreco = CampoTela("edtPreco", gbQtd, 14);
    edtPreco->setText(QStringLiteral("0,00"));
    edtQtd->installEventFilter(this);
    edtPreco->installEventFilter(this);
    lblTotalItem = new QLabel(QStringLiteral("0,00"), gbQtd);
    lblTotalItem->setObjectName(QStringLiteral("lblTotalItem"));
    lblTotalItem->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lq->addWidget(edtQtd);
    lq->addWidget(edtPreco);
    lq->addWidget(lblTotalItem);
    ld->addWidget(gbQtd, 2);
    li->addWidget(dadosProduto);
    grdPesquisa = GradeLista("grdPesquisa", 7, itens);
    TitulosGrade(grdPesquisa,
                 {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Preço"), QStringLiteral("Estoque"),
                  QStringLiteral("Und"), QStringLiteral("Local"), QStringLiteral("Est.Fiscal")},
                 -1);
    grdPesquisa->hide();
    li->addWidget(grdPesquisa);
    DBGrid1 = GradeLista("DBGrid1", 7, itens);
    TitulosGrade(DBGrid1,
                 {QStringLiteral("Item"), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Qtd"),
                  QStringLiteral("Und."), QStringLiteral("Preço R$"), QStringLiteral("Total R$")},
                 -1);
    li->addWidget(DBGrid1, 1);
    // The description takes the room left.
    grdPesquisa->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    lblExcluir = new QLabel(QStringLiteral("     Clique na tecla [DEL] para excluir ITEM"), itens);
    lblExcluir->setObjectName(QStringLiteral("lblExcluir"));
    li->addWidget(lblExcluir);
    pcVenda->addTab(itens, QStringLiteral("Itens"));
    mmObservacoes = new QPlainTextEdit(pcVenda);
    mmObservacoes->setObjectName(QStringLiteral("mmObservacoes"));
    pcVenda->addTab(mmObservacoes, QStringLiteral("Observações"));
    raiz->addWidget(pcVenda, 1);

    auto* rodape = new QHBoxLayout;
    auto campo = [&](const char* nome, const QString& rotulo) {
        rodape->addWidget(new QLabel(rotulo, this));
        QLineEdit* c = CampoTela(nome, this, 14);
        rodape->addWidget(c);
        return c;
    };
    edtPercDesconto = campo("edtPercDesconto", QStringLiteral("DESCONTO %"));
    edtDesconto = campo("edtDesconto", QStringLiteral("R$"));
    edtPercAcrescimo = campo("edtPercAcrescimo", QStringLiteral("ACRÉSCIMO %"));
    edtAcrescimo = campo("edtAcrescimo", QStringLiteral("R$"));
    rodape->addStretch(1);
    lblSubtotal = new QLabel(this);
    lblSubtotal->setObjectName(QStringLiteral("lblSubtotal"));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16pt;"));
    rodape->addWidget(lblSubtotal);
    rodape->addWidget(lblTotal);
    raiz->addLayout(rodape);

    auto* botoes = new QHBoxLayout;
    cxGravar = BotaoTela("cxGravar", QStringLiteral("F2 | Gravar"), this);
    cxFinalizar = BotaoTela("cxFinalizar", QStringLiteral("F3 | Finalizar"), this);
    cxProdutos = BotaoTela("cxProdutos", QStringLiteral("F8 | Produtos"), this);
    cxPessoas = BotaoTela("cxPessoas", QStringLiteral("F9 | Pessoas"), this);
    cxSair = BotaoTela("cxSair", QStringLiteral("ESC | Sair"), this);
    for (QPushButton* b : {cxGravar, cxFinalizar, cxProdutos, cxPessoas}) botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(cxSair);
    raiz->addLayout(botoes);

    connect(cxGravar, &QPushButton::clicked, this, [this] { cxGravarClick(); });
    connect(cxFinalizar, &QPushButton::clicked, this, [this] { cxFinalizarClick(); });
    connect(cxProdutos, &QPushButton::clicked, this, [this] { cxProdutosClick(); });
    connect(cxPessoas, &QPushButton::clicked, this, [this] { cxPessoasClick(); });
    connect(cxSair, &QPushButton::clicked, this, [this] { reject(); });
    // textEdited fires for typing only, not for setText() or clear(). The searches therefore don't
    // start when MostrarVenda, aplicarEntrada or limparEntrada fill or empty these fields.
    connect(edtProduto, &QLineEdit::textEdited, this, [this](const QString& t) { edtProdutoChange(t); });
    connect(edtNome, &QLineEdit::textEdited, this, [this](const QString& t) { edtNomeChange(t); });
    // Leaving the quantity by any route updates the entry. The price has no such connection: only
    // Enter or Tab in eventFilter confirms it, so a click elsewhere doesn't insert an item.
    connect(edtQtd, &QLineEdit::editingFinished, this, [this] { edtQtdExit(); });
    connect(grdPesquisa, &QTableWidget::cellDoubleClicked, this, [this](int, int) { grdPesquisaEscolher(); });
    connect(grdClientes, &QTableWidget::cellDoubleClicked, this, [this](int, int) { grdClientesEscolher(); });
    // activated comes from a choice by the user, not from setCurrentIndex(), so showing a sale
    // doesn't select its seller again. The index is valid for m_vendedores because Preparar fills
    // the list in the same order.
    connect(cbVendedor, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < m_vendedores.size()) m_venda.SelecionaVendedor(m_vendedores[i].CODIGO);
        edtProduto->setFocus();
    });
    // textChanged also fires for setPlainText(), hence the m_mostrando test. The sale keeps the
    // notes in capitals while the memo keeps them as typed until the next MostrarVenda.
    connect(mmObservacoes, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_mostrando) m_venda.Editar().OBSERVACOES = mmObservacoes->toPlainText().toUpper();
    });
    // Ties a footer field to the m_venda method that takes its value. setText() clears
    // isModified(), so a field merely passed through sends nothing, and its displayed text never
    // replaces the value in the sale. MostrarVenda then redraws all four fields and the totals, as
    // a percentage and its amount depend on each other.
    auto totais = [this](QLineEdit* c, void (TVendaRetaguarda::*sair)(Currency)) {
        connect(c, &QLineEdit::editingFinished, this, [this, c, sair] {
            if (m_mostrando || !c->isModified()) return;
            c->setModified(false);
            (m_venda.*sair)(lerValor(c));
            MostrarVenda();
        });
    };
    totais(edtPercDesconto, &TVendaRetaguarda::SairPercentualDesconto);
    totais(edtDesconto, &TVendaRetaguarda::SairDesconto);
    totais(edtPercAcrescimo, &TVendaRetaguarda::SairPercentualAcrescimo);
    totais(edtAcrescimo, &TVendaRetaguarda::SairAcrescimo);

    FTeclas = new TTeclasTela(this);
    // Enter is left to eventFilter, which gives it a different meaning in each entry field.
    FTeclas->enterAvanca = false;
    FTeclas->CampoValor(edtQtd, QStringLiteral(","));
    FTeclas->CampoValor(edtPreco, QStringLiteral(",."));
    for (QLineEdit* c : {edtPercDesconto, edtDesconto, edtPercAcrescimo, edtAcrescimo}) FTeclas->CampoValor(c);
    FTeclas->Ao(Qt::Key_F2, [this] { cxGravarClick(); });
    FTeclas->Ao(Qt::Key_F3, [this] { cxFinalizarClick(); });
    FTeclas->Ao(Qt::Key_F6, [this] { cxProdutosClick(); });
    FTeclas->Ao(Qt::Key_F7, [this] { cxPessoasClick(); });
    FTeclas->Ao(Qt::Key_F11, [this] { edtProduto->setFocus(); });
    FTeclas->Ao(Qt::Key_F12, [this] { edtProduto->setFocus(); });
    FTeclas->Ao(Qt::Key_Delete, [this] { ExcluirItemClick(); });
    FTeclas->Ao(Qt::Key_Escape, [this] { reject(); });
}

// The header is enabled and the screen redrawn even when opening fails, so the display matches
// m_venda in both cases; the caller learns the outcome from the result. edtNomeChange ignores
// typing while the header is disabled.
bool TfrmCadvenda::AbreVenda(int codigo, const QString& tela)
{
    const bool ok = m_venda.AbreVenda(codigo, tela);
    pnlCabecalho->setEnabled(true);
    MostrarVenda();
    return ok;
}

void TfrmCadvenda::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events can come more than once, for instance after the window was hidden; the
    // preparation must run for the first only.
    if (m_preparado) return;
    if (!Preparar()) {
        // Nothing to work on: the screen goes without asking.
        m_saindo = true;
        // The close is queued because the dialog is still in the middle of being shown. Calling
        // QDialog::reject() directly bypasses the override with its question and Fechar().
        QMetaObject::invokeMethod(this, [this] { QDialog::reject(); }, Qt::QueuedConnection);
    }
}

// Returns false when the sale can't start: no terminal, cash register left closed, or a data
// error. The order matters, as the sale and the sellers are only read once the register is known
// to be open.
bool TfrmCadvenda::Preparar()
{
    // Set before any dialog opens: the dialogs below process events, and another show event
    // arriving meanwhile must not start a second preparation.
    m_preparado = true;
    try {
        if (!m_venda.VerificaTerminal()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Terminal não cadastrado!"));
            return false;
        }
        if (!m_venda.CaixaEstaAberto()) {
            if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("CAIXA Fechado. Deseja Abrir?")))
                return false;
            FDados.tela = QStringLiteral("PVENDA");
            AbrirTelaRegistrada(QStringLiteral("TfrmAbreCaixa"), QStringLiteral("Abertura do Caixa"),
                                QVariantMap{{QStringLiteral("vTipo"), QStringLiteral("1")}}, this);
            // Set again after the cash screen returns, so that the steps below find PVENDA
            // whatever that screen left there.
            FDados.tela = QStringLiteral("PVENDA");
            // Asked again because the user can leave the cash screen without opening the register.
            if (!m_venda.CaixaEstaAberto()) return false;
        }
        // VendaExiste() runs only with Tag 0; any other value keeps the sale that m_venda already
        // holds.
        if (Tag == 0) m_venda.VendaExiste();
        m_vendedores = m_venda.Vendedores();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
        return false;
    }
    m_mostrando = true;
    cbVendedor->clear();
    // The seller code travels as item data, which MostrarVenda looks up, while the activated
    // handler uses the position. Sorting the combo or adding a blank first entry would break the
    // second.
    for (const TVendedorVenda& v : m_vendedores) cbVendedor->addItem(v.NOME, v.CODIGO);
    m_mostrando = false;
    edtPreco->setReadOnly(m_venda.PrecoSomenteLeitura());
    // The fiscal stock column shows only when the company setting is S, ignoring case and spaces;
    // an empty or absent setting hides it.
    grdPesquisa->setColumnHidden(
        6, FDados.Empresa(QStringLiteral("EXIBE_ESTOQUE_FISCAL")).toString().trimmed().toUpper() != QLatin1String("S"));
    MostrarVenda();
    pcVenda->setCurrentIndex(0);
    // With Tag 1 or a locked header there is no customer to enter, so typing starts at the
    // product.
    if (Tag == 1 || !pnlCabecalho->isEnabled())
        edtProduto->setFocus();
    else
        edtNome->setFocus();
    return true;
}

// Redraws everything from m_venda and is the one place that does so; call it after a change to the
// sale. m_mostrando is lowered before mostrarItens, which touches none of the guarded fields.
void TfrmCadvenda::MostrarVenda()
{
    m_mostrando = true;
    const TVendaPedido& v = m_venda.Venda();
    edtNome->setText(v.NOME);
    QStringList dados;
    for (const QString& s : {v.VIRTUAL_CNPJ, v.VIRTUAL_ENDERECO, v.VIRTUAL_NUMERO, v.VIRTUAL_BAIRRO, v.VIRTUAL_CIDADE,
                             v.VIRTUAL_UF, v.VIRTUAL_CELULAR})
        if (!s.isEmpty()) dados << s;
    lblDadosCliente->setText(dados.join(QStringLiteral(" - ")));
    // findData() gives -1 for a seller who isn't in the list, and index -1 leaves the combo blank
    // rather than showing a wrong name.
    const int vendedor = cbVendedor->findData(v.FK_VENDEDOR);
    cbVendedor->setCurrentIndex(vendedor);
    // Refilling the memo moves the cursor to the start and drops the undo history, so it happens
    // only on a difference. Notes typed as "abc" are held as "ABC" and do get rewritten here.
    if (mmObservacoes->toPlainText() != v.OBSERVACOES) mmObservacoes->setPlainText(v.OBSERVACOES);
    edtPercDesconto->setText(numero(v.PERCENTUAL));
    edtDesconto->setText(numero(v.DESCONTO));
    edtPercAcrescimo->setText(numero(v.PERCENTUAL_ACRESCIMO));
    edtAcrescimo->setText(numero(v.ACRESCIMO));
    lblSubtotal->setText(QStringLiteral("SUBTOTAL R$ ") + MoedaBr(v.SUBTOTAL));
    lblTotal->setText(QStringLiteral("TOTAL R$ ") + MoedaBr(v.TOTAL));
    setWindowTitle(QStringLiteral("Lançamento de Pedido de Venda - Nº %1").arg(v.CODIGO));
    m_mostrando = false;
    mostrarItens();
}

// Rows follow the order of ItensDaVenda(), which ExcluirItemClick relies on to turn a grid row
// into an item. If reading fails, an empty list goes to the grid, so old rows don't pass for
// current ones.
void TfrmCadvenda::mostrarItens()
{
    QVector<QStringList> linhas;
    try {
        for (const TItemVendaRetaguarda& i : m_venda.ItensDaVenda())
            linhas << QStringList{QString::number(i.ITEM),
                                  QString::number(i.ID_PRODUTO),
                                  i.OBSERVACAO.isEmpty() ? i.DESCRICAO : i.DESCRICAO + QLatin1Char(' ') + i.OBSERVACAO,
                                  quantidade(i.QTD),
                                  i.UNIDADE,
                                  MoedaBr(i.PRECO),
                                  MoedaBr(i.TOTAL)};
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
    PreencherGrade(DBGrid1, linhas, {0, 1, 3, 5, 6}, linhas.isEmpty() ? -1 : 0);
}

void TfrmCadvenda::mostrarEntrada()
{
    const TEntradaProduto& e = m_venda.Entrada();
    edtQtd->setText(e.quantidade);
    edtPreco->setText(e.preco);
    lblTotalItem->setText(e.total);
}

// Clearing the field by code doesn't trigger edtProdutoChange, so the search grid has to be hidden
// here as well.
void TfrmCadvenda::limparEntrada()
{
    edtProduto->clear();
    m_venda.Entrada().LimparCampos();
    mostrarEntrada();
    grdPesquisa->hide();
}

// --- Customer -----------------------------------------------------------------------------------

void TfrmCadvenda::edtNomeChange(const QString& texto)
{
    // vpessoa is the name of the customer last chosen; text equal to it needs no search.
    if (!pnlCabecalho->isEnabled() || texto == vpessoa) return;
    if (texto.trimmed().isEmpty()) {
        // The name cleared: the sale goes back to the default consumer.
        m_clientes.clear();
        grdClientes->hide();
        m_venda.SelecionaCliente(nullptr);
        return;
    }
    try {
        m_clientes = m_venda.PesquisaClientes(texto);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
        return;
    }
    QVector<QStringList> linhas;
    for (const TClienteVenda& c : m_clientes) linhas << QStringList{QString::number(c.CODIGO), c.RAZAO, c.CNPJ};
    PreencherGrade(grdClientes, linhas, {0}, linhas.isEmpty() ? -1 : 0);
    grdClientes->show();
}

void TfrmCadvenda::grdClientesEscolher()
{
    // Grid rows and m_clientes are filled together, so the row is the index. A search without
    // results leaves no current row and ends in the warning.
    const int l = grdClientes->currentRow();
    if (l < 0 || l >= m_clientes.size()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Escolha o Cliente"));
        edtNome->setFocus();
        return;
    }
    m_venda.SelecionaCliente(&m_clientes[l]);
    vpessoa = m_clientes[l].RAZAO;
    grdClientes->hide();
    MostrarVenda();
    edtProduto->setFocus();
}

// --- Items --------------------------------------------------------------------------------------

void TfrmCadvenda::edtProdutoChange(const QString& texto)
{
    // Without a "*" the quantity falls back to 1, so an amount left from an earlier attempt isn't
    // applied to the next product.
    if (!texto.contains(QLatin1Char('*'))) edtQtd->setText(QStringLiteral("1"));
    const QString aparado = texto.trimmed();
    // The search text is what follows the first "*". "3*ARROZ" has the star at 1 and searches
    // "ARROZ"; plain "ARROZ" gives -1, and mid(0) takes it whole. "3*" leaves nothing, and "3*789"
    // a number: both hide the grid, since codes are resolved at Enter.
    const int estrela = aparado.indexOf(QLatin1Char('*'));
    const QString pesquisa = aparado.mid(estrela + 1).trimmed();
    if (aparado.isEmpty() || pesquisa.isEmpty() || TDados::EhNumero(pesquisa)) {
        grdPesquisa->hide();
        return;
    }
    try {
        m_pesquisa = m_venda.PesquisaDescricao(pesquisa);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
        return;
    }
    QVector<QStringList> linhas;
    for (const TLinhaBusca& b : m_pesquisa)
        linhas << QStringList{QString::number(b.CODIGO), b.DESCRICAO,         MoedaBr(b.PRECO), quantidade(b.QTD_ATUAL),
                              b.UNIDADE,                 b.LOCALIZACAO,       quantidade(b.QTD_FISCAL)};
    PreencherGrade(grdPesquisa, linhas, {0, 2, 3, 6}, linhas.isEmpty() ? -1 : 0);
    for (int r = 0; r < m_pesquisa.size(); ++r)
        for (int c = 0; c < grdPesquisa->columnCount(); ++c)
            if (auto* it = grdPesquisa->item(r, c)) {
                // No stock grey, negative stock highlighted.
                if (m_pesquisa[r].QTD_ATUAL < Currency{}) it->setForeground(Qt::red);
                else if (m_pesquisa[r].QTD_ATUAL.isZero()) it->setForeground(Qt::gray);
            }
    grdPesquisa->show();
}

// Turns the answer of m_venda to the product text into the next step on screen.
void TfrmCadvenda::aplicarEntrada(const TResultadoEntrada& r)
{
    switch (r.acao) {
    case TAcaoEntrada::Nada: return;
    case TAcaoEntrada::NaoEncontrado:
        TFormMensagem::MostrarMensagem(QStringLiteral("PRODUTO NÃO ENCONTRADO"));
        edtProduto->clear();
        edtProduto->setFocus();
        return;
    // The entry is emptied before finalizing, so the command typed in the product field isn't
    // still there when the user comes back.
    case TAcaoEntrada::ConcluirVenda:
        limparEntrada();
        cxFinalizarClick();
        return;
    // A product was found: its text replaces what was typed, and the selected quantity lets the
    // next keystroke overwrite it.
    default:
        edtProduto->setText(r.textoProduto);
        mostrarEntrada();
        grdPesquisa->hide();
        edtQtd->setFocus();
        edtQtd->selectAll();
        return;
    }
}

// Takes the product for Enter and for a double click in the search grid. Text starting with "*"
// isn't a product and is left alone.
void TfrmCadvenda::edtProdutoEnter()
{
    const QString texto = edtProduto->text();
    if (texto.trimmed().startsWith(QLatin1Char('*')) || edtProduto->isReadOnly()) return;
    try {
        // A row highlighted in the description search is the product taken.
        const int l = grdPesquisa->isVisible() ? grdPesquisa->currentRow() : -1;
        // The first hit is already current after a search, so Enter straight after typing takes
        // it. The typed text goes along with the code because it may carry the quantity, as in
        // "3*ARROZ". With no hits the row is -1 and the text is resolved by EnterProduto.
        if (l >= 0 && l < m_pesquisa.size())
            aplicarEntrada(m_venda.EscolherProduto(m_pesquisa[l].CODIGO, texto));
        else
            aplicarEntrada(m_venda.EnterProduto(texto));
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), QStringLiteral("Não foi possível selecionar o produto!\n") + textoErro(e));
        limparEntrada();
        edtProduto->setFocus();
    }
}

void TfrmCadvenda::grdPesquisaEscolher()
{
    // A double click makes its row current first, so the Enter path finds the right product.
    edtProdutoEnter();
}

// Passes the raw text to the entry, lets it work out the values and shows its texts again, so the
// fields and the total follow the entry.
void TfrmCadvenda::edtQtdExit()
{
    m_venda.Entrada().quantidade = edtQtd->text();
    m_venda.SairQuantidade();
    mostrarEntrada();
}

// Confirms the price and inserts the item, the last step of the entry. It does nothing while
// closing or without a chosen product, so a stray Enter in the price adds no row.
void TfrmCadvenda::edtPrecoExit()
{
    if (m_saindo || !m_venda.Entrada().produto || edtProduto->text().trimmed().isEmpty()) return;
    TEntradaProduto& e = m_venda.Entrada();
    // InsereItem receives just the product text, so quantity and price must be in the entry, and
    // edtQtdPExit() run on them, before the call.
    e.quantidade = edtQtd->text();
    e.preco = edtPreco->text();
    e.edtQtdPExit();
    PodeAtualizarEstoque = true;
    TResultadoItem r;
    try {
        r = m_venda.InsereItem(edtProduto->text());
    } catch (const std::exception& ex) {
        // The entry is kept after an error so the user can correct it and confirm again.
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(ex));
        edtProduto->setFocus();
        return;
    }
    if (!r.mensagem.isEmpty()) TDialogo::Avisar(QStringLiteral("Atenção"), r.mensagem);
    // A refused item stays in the fields unless the result asks for them to be emptied.
    if (r.ok || r.limparEntrada) limparEntrada();
    MostrarVenda();
    edtProduto->setFocus();
}

void TfrmCadvenda::ExcluirItemClick()
{
    const QVector<TItemVendaRetaguarda> itens = m_venda.ItensDaVenda();
    const int l = DBGrid1->currentRow();
    if (l < 0 || l >= itens.size()) return;
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Excluir Produto?"))) return;
    try {
        // Deletion goes by the item's CODIGO, not by the ITEM number shown in the first column.
        m_venda.ExcluirItem(itens[l].CODIGO);
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
    MostrarVenda();
    edtProduto->setFocus();
}

// --- Commands -----------------------------------------------------------------------------------

void TfrmCadvenda::cxGravarClick()
{
    try {
        if (!m_venda.TemItens()) {
            TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Digite os itens!"));
            edtProduto->setFocus();
            return;
        }
        if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Gravar a Venda?"))) return;
        m_venda.GravaVenda();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
        return;
    }
    TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Venda Gravada com Sucesso!!"));
    // From here a close passes sair() without the question and without calling Fechar() on the
    // sale just saved.
    m_saindo = true;
    accept();
}

void TfrmCadvenda::cxFinalizarClick()
{
    // F3 and the ConcluirVenda answer call this without going through the button, so hiding the
    // button must block them here too.
    if (!cxFinalizar->isVisible()) return;
    QString mensagem;
    try {
        // The screen is redrawn before the message, so the user reads the reason against the
        // current state of the sale.
        if (!m_venda.PreparaFinalizacao(mensagem)) {
            MostrarVenda();
            TDialogo::Erro(QStringLiteral("Erro"), mensagem);
            return;
        }
        const TResultadoAberturaFechaVenda r =
            AbrirFechaVenda(FDados, m_venda.Venda().CODIGO, TOrigemFechaVenda::Retaguarda, this);
        // Called whether or not the payment was completed; the flag tells m_venda which. The
        // screen stays open and is redrawn below.
        m_venda.AposFinalizacao(r.finalizou);
    } catch (const std::exception& e) {
        FDados.tela = QStringLiteral("PVENDA");
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
    MostrarVenda();
    edtProduto->setFocus();
}

void TfrmCadvenda::cxProdutosClick()
{
    AbrirTelaRegistrada(QStringLiteral("TFrmCadProduto"), QStringLiteral("Cadastro de Produto"), 0, this);
    edtProduto->setFocus();
}

void TfrmCadvenda::cxPessoasClick()
{
    // The button serves as the lock: F7 also lands here, and while the registration is open a
    // second call finds it disabled and returns.
    if (!cxPessoas->isEnabled()) return;
    cxPessoas->setEnabled(false);
    AbrirTelaRegistrada(QStringLiteral("TfrmCadPessoa"), QStringLiteral("Cadastro de Pessoas"),
                        QVariantMap{{QStringLiteral("pessoa"), 0}, {QStringLiteral("fornecedor"), false}}, this);
    cxPessoas->setEnabled(true);
}

// --- Closing ------------------------------------------------------------------------------------

bool TfrmCadvenda::sair()
{
    // A close can ask twice: closeEvent calls this, then QDialog::closeEvent() calls reject(),
    // which calls it again. The flag lets the second pass through, so the question and Fechar()
    // happen once.
    if (m_saindo) return true;
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Sair da Tela?"))) return false;
    try {
        m_venda.Fechar();
    } catch (const std::exception& e) {
        // An error while closing is reported but doesn't hold the user on the screen.
        TDialogo::Erro(QStringLiteral("Erro"), textoErro(e));
    }
    m_saindo = true;
    return true;
}

void TfrmCadvenda::reject()
{
    if (sair()) QDialog::reject();
}

void TfrmCadvenda::closeEvent(QCloseEvent* e)
{
    if (sair())
        QDialog::closeEvent(e);
    else
        e->ignore();
}

// Drives the keyboard of the four entry fields. Returning true consumes the key; otherwise Enter
// could reach the dialog and press a default button, and Tab would move the focus on its own.
bool TfrmCadvenda::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == edtProduto) {
        // Once the text starts with "*", only the digits 1 to 9 get through: "A" is dropped, "2"
        // is typed. Keys without text, such as the arrows, and the editing keys listed here go on
        // as usual.
        if (edtProduto->text().trimmed().startsWith(QLatin1Char('*')) && !k->text().isEmpty() && !enter &&
            k->key() != Qt::Key_Backspace && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Escape &&
            !(k->text() >= QLatin1String("1") && k->text() <= QLatin1String("9")))
            return true;
        // The arrows move the row of the search grid, or of the item grid when no search is open,
        // while the focus stays in the product field.
        QTableWidget* g = grdPesquisa->isVisible() ? grdPesquisa : DBGrid1;
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
            const int n = g->rowCount();
            if (n > 0) {
                // Clamped to the existing rows: with 3 rows, Down on row 2 gives 3 and is held at
                // 2; Up with no current row gives -2 and lands on 0.
                const int r = qBound(0, g->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), n - 1);
                g->setCurrentCell(r, 0);
            }
            return true;
        }
        if (enter) {
            edtProdutoEnter();
            return true;
        }
    } else if (o == edtQtd && (enter || k->key() == Qt::Key_Tab)) {
        edtQtdExit();
        edtPreco->setFocus();
        edtPreco->selectAll();
        return true;
    } else if (o == edtPreco && (enter || k->key() == Qt::Key_Tab)) {
        // The key is consumed even when nothing was inserted, so the focus stays on the price
        // unless edtPrecoExit moves it.
        edtPrecoExit();
        return true;
    } else if (o == edtNome) {
        if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && grdClientes->isVisible()) {
            const int n = grdClientes->rowCount();
            if (n > 0)
                grdClientes->setCurrentCell(
                    qBound(0, grdClientes->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), n - 1), 0);
            return true;
        }
        if (enter) {
            // An open list means a customer is still to be picked; otherwise the name stands as it
            // is and entry goes on to the product.
            if (grdClientes->isVisible())
                grdClientesEscolher();
            else
                edtProduto->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
