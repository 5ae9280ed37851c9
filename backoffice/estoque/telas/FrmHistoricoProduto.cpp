/*
 * Lets the user pick a period and a product and produces the listing of its movements, as a
 * preview or as a PDF. Three pickers show the same products by description, reference and code;
 * each item carries the product code as its data, and Escolher uses it to keep them together. Both
 * outputs go through Relatorio, which reads the filters and the movements when it is called and
 * adds up the totals.
 */
#include "backoffice/estoque/telas/FrmHistoricoProduto.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RelatorioListagem.h"
#include "common/ui/ServicoJanelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Decimal comma for the printed page: "1.500" becomes "1,500".
QString qtd(Currency v)
{
    return v.toString(3).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString dia(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The code is stored as item data, which is what findData and currentData work with; the text is
// for display.
void preencher(QComboBox* c, const QVector<QPair<int, QString>>& itens)
{
    c->clear();
    for (const auto& [codigo, texto] : itens) c->addItem(texto, codigo);
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // An auto-default button is clicked by Enter, and in this dialog Enter moves the focus (see
    // keyPressEvent).
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmHistoricoProduto::TfrmHistoricoProduto(TDados& dados, QWidget* parent)
    : QDialog(parent), FDados(dados), m_historico(dados)
{
    setObjectName(QStringLiteral("frmHistoricoProduto"));
    setWindowTitle(u("Histórico de Produtos"));
    auto* v = new QVBoxLayout(this);
    auto* periodo = new QHBoxLayout;
    chkPeriodo = new QCheckBox(QStringLiteral("Informar Periodo de"), this);
    chkPeriodo->setObjectName(QStringLiteral("chkPeriodo"));
    const QDate hoje = TAmbiente::Atual().Agora().date();
    dtInicio = new QDateEdit(QDate(hoje.year(), hoje.month(), 1), this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new QDateEdit(hoje, this);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    for (QDateEdit* d : {dtInicio, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    periodo->addWidget(chkPeriodo);
    periodo->addWidget(dtInicio);
    periodo->addWidget(new QLabel(u("até"), this));
    periodo->addWidget(dtFim);
    periodo->addStretch(1);
    v->addLayout(periodo);

    auto* form = new QFormLayout;
    cbProduto = new QComboBox(this);
    cbProduto->setObjectName(QStringLiteral("cbProduto"));
    cbReferencia = new QComboBox(this);
    cbReferencia->setObjectName(QStringLiteral("cbReferencia"));
    cbCodigo = new QComboBox(this);
    cbCodigo->setObjectName(QStringLiteral("cbCodigo"));
    for (QComboBox* c : {cbProduto, cbReferencia, cbCodigo}) c->setEditable(false);
    form->addRow(QStringLiteral("Produto"), cbProduto);
    form->addRow(u("Referência"), cbReferencia);
    form->addRow(u("Código"), cbCodigo);
    v->addLayout(form);

    auto* botoes = new QHBoxLayout;
    btnImprimir = botao(this, "btnImprimir", QStringLiteral("F4 | Imprimir"));
    btnFechar = botao(this, "btnFechar", QStringLiteral("Fechar"));
    botoes->addStretch(1);
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnFechar);
    v->addLayout(botoes);

    // The pickers are filled before their signals are connected: the first item added changes the
    // current index and would call Escolher while the other pickers are still empty. After a
    // failure the dialog still opens, with the lists loaded so far.
    try {
        preencher(cbProduto, m_historico.PorDescricao());
        preencher(cbReferencia, m_historico.PorReferencia());
        preencher(cbCodigo, m_historico.PorCodigo());
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Estoque"), QStringLiteral("historico de produtos"), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
    // The three pickers stay on the same product.
    for (QComboBox* c : {cbProduto, cbReferencia, cbCodigo})
        connect(c, &QComboBox::currentIndexChanged, this, [this, c](int i) {
            // i is -1 when a picker has no current item, and there is no code to read then.
            if (!m_sincronizando && i >= 0) Escolher(c->itemData(i).toInt());
        });
    // Leaving the start of the period moves its end to the last day of that month.
    connect(dtInicio, &QDateEdit::editingFinished, this,
            [this] { dtFim->setDate(THistoricoProduto::FimDoMes(dtInicio->date())); });
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmHistoricoProduto::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmHistoricoProduto::~TfrmHistoricoProduto() = default;

// 0 when nothing is selected. Relatorio takes 0 as all products.
int TfrmHistoricoProduto::ProdutoEscolhido() const
{
    return cbProduto->currentIndex() >= 0 ? cbProduto->currentData().toInt() : 0;
}

void TfrmHistoricoProduto::Escolher(int produto)
{
    // setCurrentIndex emits its signal at once, and the flag keeps those signals from calling
    // Escolher again. Without it, a product that has no reference would send the reference picker
    // to its first entry, whose handler would then move the other two pickers off the product.
    m_sincronizando = true;
    for (QComboBox* c : {cbProduto, cbReferencia, cbCodigo}) {
        const int i = c->findData(produto);
        // A product without a reference leaves the reference picker on " Todos".
        c->setCurrentIndex(i >= 0 ? i : 0);
    }
    m_sincronizando = false;
}

// The same period and product go into the printed parameters and into Ler, so the heading
// describes what was read. An exception from Ler passes to the caller: btnImprimirClick catches
// it, GerarRelatorio lets it through.
TRelatorioListagem TfrmHistoricoProduto::Relatorio()
{
    const auto [de, ate] = THistoricoProduto::Periodo(chkPeriodo->isChecked(), dtInicio->date(), dtFim->date());
    const int produto = ProdutoEscolhido();
    TRelatorioListagem r;
    r.titulo = u("HISTÓRICO DE PRODUTOS");
    r.parametros << (chkPeriodo->isChecked() ? u("Período: ") + dia(de) + u(" até ") + dia(ate)
                                             : u("Período: todo o movimento"));
    r.parametros << QStringLiteral("Produto: ") +
                        (produto > 0 ? QString::number(produto) + QStringLiteral(" - ") + cbProduto->currentText()
                                     : QStringLiteral("todos os produtos"));
    r.cabecalho = {QStringLiteral("TIPO"),    u("CÓDIGO"), u("DESCRIÇÃO"), QStringLiteral("DATA"), u("NÚMERO"),
                   QStringLiteral("ENTRADA"), u("SAÍDA")};
    r.colunas = {0, 240, 290, 480, 550, 610, 690};
    // Positions in cabecalho, counted from 0: NÚMERO, ENTRADA and SAÍDA. A column inserted before
    // them shifts these numbers, and colunas needs an entry for it too.
    r.direita = {4, 5, 6};
    Currency entradas, saidas;
    for (const TLinhaHistorico& l : m_historico.Ler(de, ate, produto)) {
        r.linhas.append({l.tipo, QString::number(l.produto), l.descricao, dia(l.data), QString::number(l.numero),
                         qtd(l.entrada), qtd(l.saida)});
        // Totals grow with the rows: entries of 10 and 2,5 with one exit of 4 close as 12,5 in and
        // 4 out. With no movements the count is 0.
        entradas += l.entrada;
        saidas += l.saida;
    }
    r.fechamento << QStringLiteral("Movimentos: %1   Entradas: %2   Saídas: %3")
                        .arg(r.linhas.size())
                        .arg(qtd(entradas), qtd(saidas));
    return r;
}

bool TfrmHistoricoProduto::GerarRelatorio(const QString& arquivo)
{
    return GerarPdfRelatorio(arquivo, Relatorio(), FDados);
}

void TfrmHistoricoProduto::btnImprimirClick()
{
    try {
        // The preview receives a function and not a finished report, so the filters and movements
        // are read when it asks for them.
        auto previa = CriarVisualizacaoRelatorio(
            this, m_impressora, QStringLiteral("RelHistoricoProduto"), [this] { return Relatorio(); }, FDados);
        ServicoJanelas::Atual().Exibir(*previa);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Estoque"), QStringLiteral("historico de produtos"), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmHistoricoProduto::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Opened from the product form: that product.
    const int produto = property("produto").toInt();
    if (produto > 0) Escolher(produto);
}

void TfrmHistoricoProduto::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F4:
        btnImprimirClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks through the fields and is not passed on to QDialog. Escape falls to the
        // default branch, where QDialog closes the window.
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
