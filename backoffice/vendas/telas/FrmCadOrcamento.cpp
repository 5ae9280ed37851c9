/*
 * Drives the screen on which one quote is typed, searched, priced, saved and finalised, with the
 * quote itself held in m_orc. Preparar fills the fields from m_orc. After that, edits go through
 * handlers that copy the header fields into the quote where needed, run the change inside executar
 * and read the quote back with mostrar or mostrarItens. Grid rows are matched to items through the
 * copy in m_itens, so that copy has to be refreshed after a change. m_preenchendo keeps the
 * handlers quiet while the screen itself writes the cells, and m_saindo records that the quote has
 * already been closed or finalised.
 */
#include "backoffice/vendas/telas/FrmCadOrcamento.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/TelaRegistrada.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An EFiscException supplies its own Message(); the what() text of other exceptions is decoded as
// UTF-8, so accented letters survive.
QString textoErro(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

// Formats with three decimals, then drops the useless tail: 1.500 becomes "1,5" and 10.000 becomes
// "10". The test for a point ends the loop once the point itself is cut, so the zero of "10"
// stays.
QString quantidade(Currency q)
{
    QString t = q.toString(3);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

// A blank field counts as zero, and text that LerMoedaDigitada refuses also ends as a default
// Currency, so callers get a value and no error.
Currency lido(const QString& t)
{
    return LerMoedaDigitada(t.trimmed().isEmpty() ? QStringLiteral("0") : t).value_or(Currency{});
}

// Column positions of the items grid. The titles in montar and the row lists in mostrarItens
// follow this same order, so a new column has to be added in all three places; cColunas, kept
// last, is the column count.
enum { cCodigo, cDescricao, cQtd, cUn, cPreco, cTotal, cGrade, cColunas };

} // namespace

// Only builds the widgets. The fields stay without quote data until Preparar runs.
TfrmCadOrcamento::TfrmCadOrcamento(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados), m_orc(dados)
{
    setObjectName(QStringLiteral("frmCadOrcamento"));
    setWindowTitle(QStringLiteral("Lançamento de Orçamento"));
    montar();
}

TfrmCadOrcamento::~TfrmCadOrcamento()
{
    // QDialog's destructor hides the window after this object's members are gone; the focus leaving
    // the customer field then finishes its editing, whose handler would fill the customer into the
    // destroyed quote. Nothing the fields send reaches this object once it is being destroyed.
    for (QObject* filho : findChildren<QObject*>()) QObject::disconnect(filho, nullptr, this, nullptr);
    // Closed another way (the program leaving while the entry is open): a quote without items
    // is not left behind either.
    if (m_saindo) return;
    // An exception that left a destructor would end the program, so a failing Fechar is swallowed
    // here instead of going through executar, which would open a message box.
    try {
        m_orc.Fechar();
    } catch (const std::exception&) {
        // The quote stays; the list shows it and it can be opened again.
    }
}

// Builds the whole form once, in three steps: the widgets from top to bottom, the signal
// connections, then the function keys and key filters.
void TfrmCadOrcamento::montar()
{
    resize(1000, 680);
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QGridLayout;
    edtCodigo = CampoTela("edtCodigo", this);
    edtCodigo->setReadOnly(true);
    edtCliente = CampoTela("edtCliente", this, 50);
    Maiusculas(edtCliente);
    lstClientes = new QListWidget(this);
    lstClientes->setObjectName(QStringLiteral("lstClientes"));
    lstClientes->setMaximumHeight(135);
    lstClientes->hide();
    edtCNPJ = CampoTela("edtCNPJ", this, 20);
    edtEndereco = CampoTela("edtEndereco", this, 50);
    edtNumero = CampoTela("edtNumero", this, 10);
    edtBairro = CampoTela("edtBairro", this, 35);
    edtCidade = CampoTela("edtCidade", this, 45);
    edtUF = CampoTela("edtUF", this, 2);
    edtTelefone = CampoTela("edtTelefone", this, 15);
    edtCelular = CampoTela("edtCelular", this, 15);
    cbVendedor = new QComboBox(this);
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    edtFormaPagamento = CampoTela("edtFormaPagamento", this, 60);
    edtValidade = CampoTela("edtValidade", this, 4);
    for (QLineEdit* e : {edtEndereco, edtBairro, edtCidade, edtUF, edtFormaPagamento}) Maiusculas(e);
    int l = 0;
    // Puts a label in column col and its field in the next one, on the current row l. Pairs
    // therefore start at columns 0, 2 and 4, and a span of 3 from column 2 fills columns 3 to 5.
    auto par = [&](const QString& rotulo, QWidget* w, int col, int span = 1) {
        cab->addWidget(new QLabel(rotulo, this), l, col);
        cab->addWidget(w, l, col + 1, 1, span);
    };
    par(QStringLiteral("Número"), edtCodigo, 0);
    par(QStringLiteral("Cliente"), edtCliente, 2, 3);
    ++l;
    // The match list has a grid row of its own right under the customer field. While hidden it
    // takes no height, so the form closes up around it.
    cab->addWidget(lstClientes, l++, 3, 1, 3);
    par(QStringLiteral("CPF/CNPJ"), edtCNPJ, 0);
    par(QStringLiteral("Endereço"), edtEndereco, 2);
    par(QStringLiteral("Nº"), edtNumero, 4);
    ++l;
    par(QStringLiteral("Bairro"), edtBairro, 0);
    par(QStringLiteral("Cidade"), edtCidade, 2);
    par(QStringLiteral("UF"), edtUF, 4);
    ++l;
    par(QStringLiteral("Telefone"), edtTelefone, 0);
    par(QStringLiteral("WhatsApp"), edtCelular, 2);
    par(QStringLiteral("Vendedor"), cbVendedor, 4);
    ++l;
    par(QStringLiteral("Forma de Pagamento"), edtFormaPagamento, 0, 3);
    par(QStringLiteral("Validade"), edtValidade, 4);
    cab->addWidget(new QLabel(QStringLiteral("dias"), this), l, 6);
    raiz->addLayout(cab);

    pcItens = new QTabWidget(this);
    pcItens->setObjectName(QStringLiteral("pcItens"));
    auto* itens = new QWidget(pcItens);
    auto* li = new QVBoxLayout(itens);
    grdItens = GradeLista("grdItens", cColunas, itens);
    TitulosGrade(grdItens,
                 {QStringLiteral("Cód."), QStringLiteral("Pesquisar por Código ou Descrição"), QStringLiteral("Quant."),
                  QStringLiteral("Un."), QStringLiteral("Preço"), QStringLiteral("Total"), QStringLiteral("Grade")},
                 -1);
    grdItens->horizontalHeader()->setSectionResizeMode(cDescricao, QHeaderView::Stretch);
    grdItens->setToolTip(QStringLiteral("Dê Duplo Click para Alterar os Dados Produto"));
    grdItens->installEventFilter(this);
    grdItens->setSelectionBehavior(QAbstractItemView::SelectItems);
    li->addWidget(grdItens, 1);
    lstProdutos = new QListWidget(itens);
    lstProdutos->setObjectName(QStringLiteral("lstProdutos"));
    lstProdutos->setMaximumHeight(120);
    lstProdutos->hide();
    li->addWidget(lstProdutos);
    auto* codigo = new QLabel(QStringLiteral("F11 | Passe o Código de Barras para Adicionar Item"), itens);
    li->addWidget(codigo);
    EdtProduto = CampoTela("EdtProduto", itens, 40);
    Maiusculas(EdtProduto);
    li->addWidget(EdtProduto);
    li->addWidget(new QLabel(QStringLiteral("     Clique na tecla [DEL] para excluir ITEM"), itens));
    pcItens->addTab(itens, QStringLiteral("Itens"));
    mmObs = new QPlainTextEdit(pcItens);
    mmObs->setObjectName(QStringLiteral("mmObs"));
    pcItens->addTab(mmObs, QStringLiteral("Observações"));
    raiz->addWidget(pcItens, 1);

    auto* totais = new QHBoxLayout;
    lblSubtotal = new QLabel(this);
    lblSubtotal->setObjectName(QStringLiteral("lblSubtotal"));
    edtPercentual = CampoTela("edtPercentual", this, 6);
    edtDesconto = CampoTela("edtDesconto", this, 12);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("font-weight: bold;"));
    totais->addWidget(lblSubtotal);
    totais->addWidget(new QLabel(QStringLiteral("DESCONTO %"), this));
    totais->addWidget(edtPercentual);
    totais->addWidget(new QLabel(QStringLiteral("R$"), this));
    totais->addWidget(edtDesconto);
    totais->addStretch(1);
    totais->addWidget(lblTotal);
    raiz->addLayout(totais);

    auto* botoes = new QHBoxLayout;
    btnSair = BotaoTela("btnSair", QStringLiteral("ESC | Sair"), this);
    btnGravar = BotaoTela("btnGravar", QStringLiteral("F2 | Gravar"), this);
    btnProdutos = BotaoTela("btnProdutos", QStringLiteral("F8 | Produtos"), this);
    btnPessoas = BotaoTela("btnPessoas", QStringLiteral("F9 | Pessoas"), this);
    btnFinalizar = BotaoTela("btnFinalizar", QStringLiteral("F3 | Finalizar"), this);
    for (QPushButton* b : {btnSair, btnGravar, btnProdutos, btnPessoas}) botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btnFinalizar);
    raiz->addLayout(botoes);
    // The registrations are offered to whom the main menu opens them.
    btnProdutos->setVisible(FDados.vLiberaProduto);
    btnPessoas->setVisible(FDados.vLiberaPessoa);
    connect(btnProdutos, &QPushButton::clicked, this, [this] { btnProdutosClick(); });
    connect(btnPessoas, &QPushButton::clicked, this, [this] { btnPessoasClick(); });

    connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnFinalizar, &QPushButton::clicked, this, [this] { btnFinalizarClick(); });
    connect(lstProdutos, &QListWidget::itemDoubleClicked, this, [this] { EscolherProduto(); });
    connect(grdItens, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { grdItensDblClick(r, c); });
    // Entering or leaving the search column clears the typed search.
    connect(grdItens, &QTableWidget::currentCellChanged, this, [this](int, int c, int, int antes) {
        // Moving up or down within one column keeps the search; only a change of column drops it.
        if (c != antes && !m_letras.isEmpty()) PesquisaNaGrade({});
    });
    connect(edtPercentual, &QLineEdit::editingFinished, this, [this] { edtPercentualExit(); });
    connect(edtDesconto, &QLineEdit::editingFinished, this, [this] { edtDescontoExit(); });
    // textEdited fires for typing only, not for setText, so filling the field from mostrar starts
    // no search.
    connect(edtCliente, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t == vpessoa) return;
        m_clientes = m_orc.PesquisaClientes(t);
        lstClientes->clear();
        // The lines are added in the order of m_clientes, because SelecionaCliente uses the list
        // row as an index into that vector.
        for (const TClienteVenda& c : m_clientes) lstClientes->addItem(c.RAZAO + QStringLiteral("  ") + c.CNPJ);
        lstClientes->setVisible(!m_clientes.isEmpty() && !t.trimmed().isEmpty());
        // With the first match already current, Enter or leaving the field takes it without
        // touching the arrows.
        if (!m_clientes.isEmpty()) lstClientes->setCurrentRow(0);
    });
    edtCliente->installEventFilter(this);
    // editingFinished comes on Enter and again when the focus leaves, so SelecionaCliente may run
    // twice for one name; its comparison with vpessoa makes the second run do nothing.
    connect(edtCliente, &QLineEdit::editingFinished, this, [this] { SelecionaCliente(); });
    connect(lstClientes, &QListWidget::itemDoubleClicked, this, [this] { SelecionaCliente(); });
    connect(grdItens, &QTableWidget::cellChanged, this, [this](int r, int c) {
        // cellChanged also fires when the program writes cells. Without this test, each refresh of
        // the grid would be sent back to the quote as if the clerk had typed it.
        if (m_preenchendo || r < 0) return;
        const QString t = grdItens->item(r, c) ? grdItens->item(r, c)->text().trimmed() : QString();
        // Rows past the end of m_itens are the blank entry row: with 3 items, rows 0 to 2 are
        // stored and row 3 is new.
        const bool novo = r >= m_itens.size();
        // A code typed in "Cód." (when the company does not search by part) sets the row's product.
        if (c == cCodigo) {
            const int produto = t.toInt();
            // Text that is no positive number changes nothing; the refresh below then puts the
            // stored code back in the cell.
            if (produto > 0) {
                lerCabecalho();
                executar([&] {
                    if (novo)
                        m_orc.InsereItem(produto, Currency::fromInt(1));
                    else
                        m_orc.AlteraProduto(m_itens[r].CODIGO, produto);
                });
            }
            // Queued so that the grid is refilled only after the cell edit has finished; refilling
            // it here would replace cells while their own signal is still running. It also runs
            // after a refusal, which restores the stored row.
            QMetaObject::invokeMethod(this, [this, r] { mostrarItens(); grdItens->setCurrentCell(r, cQtd); },
                                      Qt::QueuedConnection);
            return;
        }
        // Other columns of the blank row have no item to write to until a product is set.
        if (novo) return;
        const int item = m_itens[r].CODIGO;
        // A refused value shows its message and is then overwritten by the queued refresh, so the
        // grid goes back to what the quote holds.
        executar([&] {
            if (c == cQtd) m_orc.AlteraQuantidade(item, lido(t));
            else if (c == cPreco) m_orc.AlteraPreco(item, lido(t));
            else if (c == cDescricao) m_orc.AlteraDescricao(item, t);
        });
        QMetaObject::invokeMethod(this, [this] { mostrarItens(); }, Qt::QueuedConnection);
    });

    FTeclas = new TTeclasTela(this);
    // These keys call the handlers directly, without going through the buttons. That is why the
    // handlers test the state of their button first: disabling or hiding it has to stop the key as
    // well.
    FTeclas->Ao(Qt::Key_F2, [this] { btnGravarClick(); });
    FTeclas->Ao(Qt::Key_F3, [this] { btnFinalizarClick(); });
    FTeclas->Ao(Qt::Key_F6, [this] { btnProdutosClick(); });
    FTeclas->Ao(Qt::Key_F8, [this] { btnProdutosClick(); });
    FTeclas->Ao(Qt::Key_F7, [this] { btnPessoasClick(); });
    FTeclas->Ao(Qt::Key_F9, [this] { btnPessoasClick(); });
    FTeclas->Ao(Qt::Key_F11, [this] {
        // The product field is on the first tab and cannot take the focus while "Observações" is
        // in front.
        pcItens->setCurrentIndex(0);
        EdtProduto->setFocus();
    });
    // Enter in these two adds the item instead of moving to the next field (filters installed
    // after the screen's keys see the key first).
    for (QWidget* w : std::initializer_list<QWidget*>{EdtProduto, grdItens, edtCliente}) {
        w->removeEventFilter(this);
        w->installEventFilter(this);
    }
}

// Runs one step on the quote and turns an exception into a warning. The result tells the caller
// whether to go on, for example to close the window or move the cursor; callers that ignore it
// refresh the screen either way.
bool TfrmCadOrcamento::executar(const std::function<void()>& passo)
{
    try {
        passo();
        return true;
    } catch (const std::exception& e) {
        TDialogo::Avisar(QStringLiteral("Atenção"), textoErro(e));
        return false;
    }
}

// Shows whatever quote m_orc holds at this moment, so the quote has to be in place before the
// call. The mode is stored first because mostrar and the handlers depend on it.
void TfrmCadOrcamento::Preparar(TModo modo)
{
    m_modo = modo;
    const bool edita = modo != TModo::Visualizacao;
    m_vendedores = m_orc.Vendedores();
    cbVendedor->clear();
    // The blank entry carries code 0, which btnFinalizarClick treats as no seller chosen. The list
    // has to be filled before mostrar, which looks the quote's seller up in it.
    cbVendedor->addItem(QString(), 0);
    for (const TVendedorVenda& v : m_vendedores) cbVendedor->addItem(v.NOME, v.CODIGO);
    for (QPushButton* b : {btnGravar, btnFinalizar, btnProdutos, btnPessoas}) b->setEnabled(edita);
    // Only "S", in either case and with blanks ignored, turns search by part on. With it on,
    // mostrarItens locks the code column and products come in through the search or the barcode
    // field.
    m_porParte = FDados.Empresa(QStringLiteral("PESQUISA_POR_PARTE")).toString().trimmed().toUpper() == QLatin1String("S");
    for (QWidget* w : std::initializer_list<QWidget*>{edtCliente, edtCNPJ, edtEndereco, edtNumero, edtBairro, edtCidade,
                                                      edtUF, edtTelefone, edtCelular, cbVendedor, edtFormaPagamento,
                                                      edtValidade, edtPercentual, edtDesconto, EdtProduto,
                                                      mmObs})
        w->setEnabled(edita);
    grdItens->setEditTriggers(edita ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    if (modo == TModo::Visualizacao)
        setWindowTitle(QStringLiteral("Lançamento de Orçamento - ") + uOrcamento::TextoSituacao(m_orc.Cabecalho().SITUACAO));
    mostrar();
    if (edita) edtCliente->setFocus();
}

// Writes the quote's header into the fields and then refreshes the items. Typed text not yet
// copied by lerCabecalho is lost here, so callers that follow typing run lerCabecalho first.
void TfrmCadOrcamento::mostrar()
{
    m_preenchendo = true;
    const TOrcamentoCab& c = m_orc.Cabecalho();
    edtCodigo->setText(QString::number(c.CODIGO));
    edtCliente->setText(c.CLIENTE);
    edtCNPJ->setText(c.CNPJ);
    edtEndereco->setText(c.ENDERECO);
    edtNumero->setText(c.NUMERO);
    edtBairro->setText(c.BAIRRO);
    edtCidade->setText(c.CIDADE);
    edtUF->setText(c.UF);
    edtTelefone->setText(c.TELEFONE);
    edtCelular->setText(c.CELULAR);
    edtFormaPagamento->setText(c.FORMA_PAGAMENTO);
    // Zero is shown as an empty field, and lerCabecalho reads an empty field back as 0, so the
    // value survives the round trip.
    edtValidade->setText(c.VALIDADE > 0 ? QString::number(c.VALIDADE) : QString());
    mmObs->setPlainText(c.OBS);
    // findData gives -1 for a seller who is not in the list; the box then falls back to its blank
    // entry.
    const int v = cbVendedor->findData(c.FKVENDEDOR);
    cbVendedor->setCurrentIndex(v >= 0 ? v : 0);
    // Cleared before the call because mostrarItens raises and clears the flag itself.
    m_preenchendo = false;
    mostrarItens();
}

// Reloads m_itens and rebuilds the grid, the variant boxes and the totals. Handlers index m_itens
// by grid row, so both have to be renewed together.
void TfrmCadOrcamento::mostrarItens()
{
    m_preenchendo = true;
    m_itens = m_orc.Itens();
    const bool edita = m_modo != TModo::Visualizacao;
    QVector<QStringList> linhas;
    for (const TItemOrcamento& i : m_itens)
        linhas << QStringList{QString::number(i.FK_PRODUTO), i.GRADE.isEmpty() ? i.DESCRICAO : i.DESCRICAO + QStringLiteral(" - ") + i.GRADE,
                              quantidade(i.QTD), i.UNIDADE, MoedaBr(i.PRECO), MoedaBr(i.TOTAL), i.GRADE};
    // The last row takes a new item (its product from the search or, without search by part, its code).
    if (edita) linhas << QStringList{QString(), QString(), QString(), QString(), QString(), QString(), QString()};
    // Read before the refill so the cursor can return to its row. With 3 items being edited there
    // are 4 rows: a current row of 5 is held to 3, and no current row (-1) goes to the blank row
    // 3. An empty grid in view mode gets -1.
    const int atual = grdItens->currentRow();
    PreencherGrade(grdItens, linhas, {cCodigo, cQtd, cPreco, cTotal},
                   linhas.isEmpty() ? -1 : qBound(0, atual < 0 ? int(linhas.size()) - 1 : atual, int(linhas.size()) - 1));
    for (int r = 0; r < grdItens->rowCount(); ++r) {
        const bool novo = r >= m_itens.size();
        for (int c = 0; c < cColunas; ++c) {
            auto* it = grdItens->item(r, c);
            if (!it) continue;
            // A new row takes only its code; an item's code changes only without search by part.
            const bool editavel = novo ? (c == cCodigo && !m_porParte)
                                       : (c == cQtd || c == cPreco || c == cDescricao || (c == cCodigo && !m_porParte));
            if (!editavel) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        }
        if (novo) continue;
        // The variants of the item's product, chosen in the row's "Grade".
        const QVector<TOrcamento::TGradeProduto> grades = m_orc.Grades(m_itens[r].FK_PRODUTO);
        if (grades.isEmpty()) continue;
        auto* cb = new QComboBox(grdItens);
        cb->setObjectName(QStringLiteral("cbGrade%1").arg(r));
        // Code 0 stands for no variant. An item whose variant is not among the product's variants
        // also lands on this entry, through the qMax below.
        cb->addItem(QString(), 0);
        for (const TOrcamento::TGradeProduto& g : grades)
            cb->addItem(g.DESCRICAO + QStringLiteral("  ") + MoedaBr(g.PRECO), g.CODIGO);
        cb->setCurrentIndex(qMax(0, cb->findData(m_itens[r].FK_GRADE)));
        cb->setEnabled(edita);
        // activated fires only when the user picks an entry, so setting the current index from
        // code does not call EscolherGrade. The captured row stays right because the box is
        // rebuilt at each refresh.
        connect(cb, &QComboBox::activated, this, [this, r, cb](int i) { EscolherGrade(r, cb->itemData(i).toInt()); });
        grdItens->setCellWidget(r, cGrade, cb);
    }
    const TOrcamentoCab& c = m_orc.Cabecalho();
    lblSubtotal->setText(QStringLiteral("SUBTOTAL  | ") + MoedaBr(c.SUBTOTAL));
    // Both discount fields are rewritten from the quote, so a change in one brings the other up to
    // date. setText does not emit editingFinished, so their exit handlers are not called.
    edtPercentual->setText(MoedaBr(c.PERCENTUAL));
    edtDesconto->setText(MoedaBr(c.DESCONTO));
    lblTotal->setText(QStringLiteral("TOTAL  | ") + MoedaBr(c.TOTAL));
    m_preenchendo = false;
}

// Copies the typed header into the quote before steps that save it or show it again. The
// percentage and the discount are left out because edtPercentualExit and edtDescontoExit apply
// them. In view mode the quote is not touched.
void TfrmCadOrcamento::lerCabecalho()
{
    if (m_modo == TModo::Visualizacao) return;
    TOrcamentoCab& c = m_orc.Editar();
    c.CLIENTE = edtCliente->text().trimmed();
    c.CNPJ = edtCNPJ->text().trimmed();
    c.ENDERECO = edtEndereco->text().trimmed();
    c.NUMERO = edtNumero->text().trimmed();
    c.BAIRRO = edtBairro->text().trimmed();
    c.CIDADE = edtCidade->text().trimmed();
    c.UF = edtUF->text().trimmed();
    c.TELEFONE = edtTelefone->text().trimmed();
    c.CELULAR = edtCelular->text().trimmed();
    c.FORMA_PAGAMENTO = edtFormaPagamento->text().trimmed();
    c.VALIDADE = edtValidade->text().trimmed().toInt();
    c.OBS = mmObs->toPlainText();
    c.FKVENDEDOR = cbVendedor->currentData().toInt();
}

// Fills the customer from the chosen match, or from the typed name alone when the list is not
// open. An empty name, or the one already filled in, only hides the list.
void TfrmCadOrcamento::SelecionaCliente()
{
    if (m_preenchendo || m_modo == TModo::Visualizacao) return;
    const QString nome = edtCliente->text().trimmed();
    if (nome == vpessoa || nome.isEmpty()) {
        lstClientes->hide();
        return;
    }
    // The list keeps its current row after it is hidden, so the row counts only while the list is
    // visible; otherwise an old match would replace the typed name.
    const int r = lstClientes->isVisible() ? lstClientes->currentRow() : -1;
    // mostrar below rewrites all the header fields, so what was typed in the others goes into the
    // quote first.
    lerCabecalho();
    m_orc.PreencheCliente(r >= 0 && r < m_clientes.size() ? &m_clientes[r] : nullptr, nome);
    // Taken from the quote and not from the field, because PreencheCliente may store a name
    // different from the typed one, and it is the stored name that mostrar puts in the field.
    vpessoa = m_orc.Cabecalho().CLIENTE;
    lstClientes->hide();
    mostrar();
}

// Adds the item for the typed or scanned code and keeps the focus here for the next one. Enter on
// an empty field ends the entry and moves on to the discount.
void TfrmCadOrcamento::EdtProdutoEnter()
{
    const QString t = EdtProduto->text().trimmed();
    if (t.isEmpty()) {
        edtPercentual->setFocus();
        return;
    }
    lerCabecalho();
    if (executar([&] { m_orc.InsereItemCodigoBarras(t); })) grdItens->setCurrentCell(-1, -1);
    EdtProduto->clear();
    mostrarItens();
    // m_itens has just been reloaded, so its last index is the last stored item and not the blank
    // row below it: with 3 items the cursor goes to row 2.
    if (!m_itens.isEmpty()) grdItens->setCurrentCell(int(m_itens.size()) - 1, cQtd);
    EdtProduto->setFocus();
}

// Replaces the search text and its results together. Empty text runs no query and hides the list,
// which is how other methods cancel a search.
void TfrmCadOrcamento::PesquisaNaGrade(const QString& letras)
{
    m_letras = letras.left(100);
    m_produtos = m_letras.isEmpty() ? QVector<TOrcamento::TProdutoBusca>{} : m_orc.PesquisaProdutos(m_letras);
    lstProdutos->clear();
    // List rows follow the order of m_produtos, which EscolherProduto indexes by row. The three
    // texts go in through one arg call, so a percent sign with a digit inside a description is not
    // taken for a placeholder.
    for (const auto& p : m_produtos)
        lstProdutos->addItem(QStringLiteral("%1  %2  %3  %4")
                                 .arg(p.CODIGO)
                                 .arg(p.DESCRICAO, quantidade(p.QTD_ATUAL), MoedaBr(p.PR_VENDA)));
    lstProdutos->setVisible(!m_produtos.isEmpty());
    if (!m_produtos.isEmpty()) lstProdutos->setCurrentRow(0);
}

// On a stored row the chosen product replaces the item's product; on the blank row it is inserted
// with quantity 1.
void TfrmCadOrcamento::EscolherProduto()
{
    const int p = lstProdutos->currentRow();
    if (m_modo == TModo::Visualizacao || p < 0 || p >= m_produtos.size()) return;
    // The code is copied out now because PesquisaNaGrade below empties m_produtos.
    const int produto = m_produtos[p].CODIGO;
    const int r = qMax(0, grdItens->currentRow());
    lerCabecalho();
    const bool ok = executar([&] {
        if (r < m_itens.size())
            m_orc.AlteraProduto(m_itens[r].CODIGO, produto);
        else
            m_orc.InsereItem(produto, Currency::fromInt(1));
    });
    PesquisaNaGrade({});
    mostrarItens();
    // After an insert on blank row 2 of a two-item quote, m_itens has 3 entries and the cursor
    // stays on row 2, now at the quantity. A refused product leaves the cursor where the refresh
    // put it.
    if (ok) grdItens->setCurrentCell(qMin(r, int(m_itens.size()) - 1), cQtd);
    grdItens->setFocus();
}

// Code 0, from the blank entry, is passed on like the others. After a refusal the refresh puts the
// stored variant back in the box.
void TfrmCadOrcamento::EscolherGrade(int linha, int grade)
{
    if (m_modo == TModo::Visualizacao || linha < 0 || linha >= m_itens.size()) return;
    const int item = m_itens[linha].CODIGO;
    executar([&] { m_orc.AlteraGrade(item, grade); });
    // The combo that asked is replaced by the refreshed grid once its signal has returned.
    QMetaObject::invokeMethod(this, [this, linha] {
        mostrarItens();
        grdItens->setCurrentCell(linha, cQtd);
    }, Qt::QueuedConnection);
}

void TfrmCadOrcamento::btnProdutosClick()
{
    if (!btnProdutos->isVisible() || !btnProdutos->isEnabled()) return;
    // Disabled while the registration is open, so F6 or F8 cannot open a second one from this
    // screen.
    btnProdutos->setEnabled(false);
    AbrirTelaRegistrada(QStringLiteral("TfrmCadProduto"), QStringLiteral("Cadastro de Produtos"), 0, this);
    btnProdutos->setEnabled(true);
    // The new product is found by the next search.
    PesquisaNaGrade({});
    // The variants are read again for each item, so changes made in the registration appear in the
    // boxes.
    mostrarItens();
}

void TfrmCadOrcamento::btnPessoasClick()
{
    if (!btnPessoas->isVisible() || !btnPessoas->isEnabled()) return;
    btnPessoas->setEnabled(false);
    AbrirTelaRegistrada(QStringLiteral("TfrmCadPessoa"), QStringLiteral("Cadastro de Pessoas"),
                        QVariantMap{{QStringLiteral("pessoa"), 0}, {QStringLiteral("fornecedor"), false}}, this);
    btnPessoas->setEnabled(true);
    // The old matches may no longer agree with the registration. With the vector empty,
    // SelecionaCliente passes the typed name without a match until typing searches again.
    m_clientes.clear();
    edtCliente->setFocus();
}

void TfrmCadOrcamento::grdItensDblClick(int linha, int coluna)
{
    // The cells that edit the item keep their double click.
    if (coluna == cQtd || coluna == cPreco || coluna == cDescricao) {
        // On a stored item being edited, the double click belongs to the cell editor. In view mode
        // these columns go on and open the product like the others.
        if (m_modo != TModo::Visualizacao && linha < m_itens.size()) return;
    }
    if (m_itens.isEmpty() || linha < 0 || linha >= m_itens.size()) return;
    if (!FDados.vLiberaProduto) {
        TDialogo::Avisar(QStringLiteral("Atenção"),
                         QStringLiteral("Usuário não tem permissão para alterar os dados cadastrais do produto!"));
        return;
    }
    AbrirTelaRegistrada(QStringLiteral("TfrmCadProduto"), QStringLiteral("Cadastro de Produtos"), m_itens[linha].FK_PRODUTO,
                        this);
    mostrarItens();
}

// Applies the discount percentage when the field is left. An emptied field passes zero.
void TfrmCadOrcamento::edtPercentualExit()
{
    if (m_preenchendo || m_modo == TModo::Visualizacao) return;
    const Currency p = lido(edtPercentual->text());
    // editingFinished also comes when the clerk merely passes through the field; an unchanged
    // value must not be applied again.
    if (p == m_orc.Cabecalho().PERCENTUAL) return;
    lerCabecalho();
    executar([&] { m_orc.SairPercentual(p); });
    mostrarItens();
}

// The counterpart of edtPercentualExit for a discount typed in reais, with the same rules for
// unchanged and empty fields.
void TfrmCadOrcamento::edtDescontoExit()
{
    if (m_preenchendo || m_modo == TModo::Visualizacao) return;
    const Currency d = lido(edtDesconto->text());
    if (d == m_orc.Cabecalho().DESCONTO) return;
    lerCabecalho();
    executar([&] { m_orc.SairDesconto(d); });
    mostrarItens();
}

void TfrmCadOrcamento::ExcluirItem()
{
    // A local copy, so row r still means the same item once the question has been answered. The
    // blank row lies past its end and is ignored.
    const QVector<TItemOrcamento> itens = m_orc.Itens();
    const int r = grdItens->currentRow();
    if (r < 0 || r >= itens.size()) return;
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Excluir Produto?"))) return;
    executar([&] { m_orc.ExcluirItem(itens[r].CODIGO); });
    mostrarItens();
}

// Saves and keeps the entry open for further editing. The button stays disabled until the message
// is closed, so F2 cannot start a second save meanwhile.
void TfrmCadOrcamento::btnGravarClick()
{
    if (!btnGravar->isEnabled()) return;
    btnGravar->setEnabled(false);
    lerCabecalho();
    if (executar([&] { m_orc.Gravar(); }))
        TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Orçamento Salvo com Sucesso!"));
    btnGravar->setEnabled(true);
    // The header was copied into the quote before saving, so after a failure the typed fields come
    // back instead of being lost.
    mostrar();
}

// Checks for items, then seller, then customer, and asks before finalising. When both seller and
// customer are missing, the seller is asked for first. The window closes only if Finalizar
// succeeds.
void TfrmCadOrcamento::btnFinalizarClick()
{
    if (!btnFinalizar->isEnabled()) return;
    lerCabecalho();
    if (!m_orc.TemItens()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Informe os Itens do Orçamento!"));
        return;
    }
    const TOrcamentoCab& c = m_orc.Cabecalho();
    if (c.FKVENDEDOR <= 0 || c.CLIENTE.trimmed().isEmpty()) {
        TDialogo::Avisar(QStringLiteral("Atenção"),
                         c.FKVENDEDOR <= 0 ? QStringLiteral("Informe o Vendedor!") : QStringLiteral("Informe o Cliente!"));
        return;
    }
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Tem certeza que FINALIZAR ORÇAMENTO?")))
        return;
    btnFinalizar->setEnabled(false);
    const bool ok = executar([&] { m_orc.Finalizar(); });
    btnFinalizar->setEnabled(true);
    if (ok) {
        // Tells the destructor that the quote is settled, so it does not call Fechar on a
        // finalised quote.
        m_saindo = true;
        QDialog::accept();
    }
}

void TfrmCadOrcamento::btnSairClick()
{
    reject();
}

// The exit button, Esc and closing the window all arrive here, because QDialog sends the last two
// to reject. The question and the closing of the quote are therefore written once.
void TfrmCadOrcamento::reject()
{
    if (m_saindo) {
        QDialog::reject();
        return;
    }
    if (!TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Sair da Tela?"))) return;
    // A failure is shown but does not keep the window open. The flag set next stops the destructor
    // from calling Fechar a second time.
    executar([&] { m_orc.Fechar(); });
    m_saindo = true;
    QDialog::reject();
}

// Sees the keys before the grid, the product field and the customer field do. Returning true
// consumes the key; the rest goes on to the normal handling.
bool TfrmCadOrcamento::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && o == EdtProduto) {
            EdtProdutoEnter();
            return true;
        }
        // The search column: letters typed there look the product up in the drop-down (while a cell
        // is edited its keys go to the editor, not to the grid).
        if (o == grdItens && m_modo != TModo::Visualizacao && grdItens->currentColumn() == cDescricao) {
            const bool lista = lstProdutos->isVisible();
            if (lista && enter) {
                EscolherProduto();
                return true;
            }
            if (lista && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
                const int n = lstProdutos->count();
                // The arrows move through the matches while the focus stays in the grid, and stop
                // at both ends: with 5 matches, Down on row 4 stays on 4.
                lstProdutos->setCurrentRow(qBound(0, lstProdutos->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), n - 1));
                return true;
            }
            // Esc first cancels a search in progress; only when there is none does it go on and
            // lead to the question about leaving.
            if (!m_letras.isEmpty() && k->key() == Qt::Key_Escape) {
                PesquisaNaGrade({});
                return true;
            }
            // Consumed even when no search is active, so it does not reach the grid, where any key
            // may open a cell editor.
            if (k->key() == Qt::Key_Backspace) {
                if (!m_letras.isEmpty()) PesquisaNaGrade(m_letras.chopped(1));
                return true;
            }
            const QString t = k->text();
            static const QString recusadas = QStringLiteral("\"',<>\\^_`|~");
            // Only single characters from space to "}" outside the refused set extend the search.
            // Others, accented letters included, and Ctrl or Alt combinations pass on to the grid.
            if (t.size() == 1 && t.at(0) >= QLatin1Char(' ') && t.at(0) <= QLatin1Char('}') && !recusadas.contains(t.at(0)) &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                PesquisaNaGrade(m_letras + t.toUpper());
                return true;
            }
        }
        // Consumed in view mode too, where it deletes nothing. With Ctrl held, the key passes on.
        if (o == grdItens && k->key() == Qt::Key_Delete && !(k->modifiers() & Qt::ControlModifier)) {
            if (m_modo != TModo::Visualizacao) ExcluirItem();
            return true;
        }
        // As in the product search, the arrows move the current match while the focus stays in the
        // field, so typing can go on refining the list.
        if (o == edtCliente && lstClientes->isVisible() && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            const int n = lstClientes->count();
            lstClientes->setCurrentRow(qBound(0, lstClientes->currentRow() + (k->key() == Qt::Key_Down ? 1 : -1), n - 1));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
