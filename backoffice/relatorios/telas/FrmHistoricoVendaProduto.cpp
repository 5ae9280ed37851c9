/*
 * Drives the filter windows of the product sales histories and builds their printed report. One
 * base class does the work: its constructor creates the boxes, Parametros turns them into query
 * parameters, and MontarRelatorio reads the rows, picks the columns and adds the final total. The
 * derived windows differ in the history type they pass, their object name and their title. That
 * type, fixed at construction, decides whether there is a salesperson box and which columns are
 * printed. RegistrarHistoricosVendaProduto has to run before the windows can be opened by class
 * name.
 */
#include "backoffice/relatorios/telas/FrmHistoricoVendaProduto.h"

#include "backoffice/relatorios/telas/TextoRelatorio.h"
#include "common/base/Currency.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QComboBox>
#include <QLineEdit>

using namespace relatorios_telas;

// The boxes are created once, here, and their pointers are read later by Parametros and
// frxReportGetValue.
TfrmHistoricoVendaProdutoBase::TfrmHistoricoVendaProdutoBase(TDados& dados, TTipoHistoricoProduto tipo, QWidget* parent)
    : TfrmParRelatorio(dados, parent), m_tipo(tipo)
{
    resize(640, 320);
    AddPeriodo(true, false);
    AddProduto();
    cbCliente = AddLista("cbCliente", QStringLiteral("Cliente"), TListaRelatorio::ClientesHistorico);
    // The per-customer history has no salesperson box: cbVendedor stays null there, so code that
    // reads it has to allow for that.
    if (tipo != TTipoHistoricoProduto::Cliente)
        cbVendedor = AddLista("cbVendedor", QStringLiteral("Vendedor"), TListaRelatorio::VendedoresHistorico);
    cbGrupo = AddLista("cbGrupo", QStringLiteral("Grupo"), TListaRelatorio::Grupos);
    // Parametros compares the chosen text with "Detalhado", so renaming this option without
    // changing that comparison would make the report always a summary.
    cbTipo = AddOpcoes("cbTipo", QStringLiteral("Tipo"), {QStringLiteral("Resumido"), QStringLiteral("Detalhado")});
}

TfrmHistoricoVendaProduto::TfrmHistoricoVendaProduto(TDados& dados, QWidget* parent)
    : TfrmHistoricoVendaProdutoBase(dados, TTipoHistoricoProduto::Geral, parent)
{
    setObjectName(QStringLiteral("frmHistoricoVendaProduto"));
    // The title is more than a caption: MontarRelatorio prints it in capitals as the report's
    // heading.
    setWindowTitle(u("Histórico de Vendas de Produtos - Data"));
}

TfrmHistoricoVendaProduto_Cliente::TfrmHistoricoVendaProduto_Cliente(TDados& dados, QWidget* parent)
    : TfrmHistoricoVendaProdutoBase(dados, TTipoHistoricoProduto::Cliente, parent)
{
    setObjectName(QStringLiteral("frmHistoricoVendaProduto_Cliente"));
    setWindowTitle(u("Histórico de Vendas de Produtos p/ Clientes"));
}

TfrmHistoricoVendaProduto_VDD::TfrmHistoricoVendaProduto_VDD(TDados& dados, QWidget* parent)
    : TfrmHistoricoVendaProdutoBase(dados, TTipoHistoricoProduto::Vendedor, parent)
{
    setObjectName(QStringLiteral("frmHistoricoVendaProduto_VDD"));
    setWindowTitle(u("Histórico de Vendas de Produtos p/ Vendedor"));
}

// The functions capture nothing and look at the Dados pointer when a window is asked for, not at
// registration. Registering may therefore come before the data object exists; while it is null, no
// window is created.
void RegistrarHistoricosVendaProduto()
{
    TRegistroTelas::Registrar(QStringLiteral("TfrmHistoricoVendaProduto"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmHistoricoVendaProduto(*Dados, parent) : nullptr;
    });
    TRegistroTelas::Registrar(QStringLiteral("TfrmHistoricoVendaProduto_Cliente"),
                              [](QWidget* parent, const TItemMenu&) -> QWidget* {
                                  return Dados ? new TfrmHistoricoVendaProduto_Cliente(*Dados, parent) : nullptr;
                              });
    TRegistroTelas::Registrar(QStringLiteral("TfrmHistoricoVendaProduto_VDD"),
                              [](QWidget* parent, const TItemMenu&) -> QWidget* {
                                  return Dados ? new TfrmHistoricoVendaProduto_VDD(*Dados, parent) : nullptr;
                              });
}

// Takes a fresh reading of the boxes at each call, so two calls can differ if the user changes a
// filter in between.
TParametrosHistoricoProduto TfrmHistoricoVendaProdutoBase::Parametros() const
{
    TParametrosHistoricoProduto p;
    p.tipo = m_tipo;
    p.detalhado = cbTipo->currentText() == QLatin1String("Detalhado");
    p.produto = Escolha(cbProduto);
    p.cliente = Escolha(cbCliente);
    // Without the box the salesperson keeps the default choice of code 0 from the parameter
    // struct.
    if (cbVendedor) p.vendedor = Escolha(cbVendedor);
    p.grupo = Escolha(cbGrupo);
    p.informarPeriodo = PeriodoInformado();
    // A text that does not fit kData gives an invalid QDate, not an error; informarPeriodo travels
    // along to tell whether the dates are meant to count.
    p.inicio = QDate::fromString(edtDataIni->text(), kData);
    p.fim = QDate::fromString(edtDataFim->text(), kData);
    return p;
}

// Answers the report's request for the filter description; other variable names get an empty
// string. The dates are passed as typed in the edits, not as parsed dates.
QString TfrmHistoricoVendaProdutoBase::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    return RelProdutos::ParametroHistorico(Parametros(), {Texto(cbCliente), Texto(cbVendedor), Texto(cbGrupo)},
                                           edtDataIni->text(), edtDataFim->text());
}

// Returns null, before any query, when LerPeriodo does not accept the period. Otherwise it loads
// the data, describes the layout, creates the report and appends the sum of the rows.
std::unique_ptr<TRelatorioPintado> TfrmHistoricoVendaProdutoBase::MontarRelatorio()
{
    TPeriodoRelatorio periodo;
    if (!LerPeriodo(periodo, PeriodoTodo())) return nullptr;
    // One reading of the filters serves the query, the layout name and the dataset name, so the
    // three agree on history type and level.
    const TParametrosHistoricoProduto p = Parametros();
    const TConjuntosRelatorio c = RelProdutos::Historico(m_dados, p);
    TLayoutRelatorio l;
    l.nome = RelProdutos::LayoutHistorico(p);
    l.titulo = windowTitle().toUpper();
    // This must be the name under which Historico stored the rows, since the total below looks the
    // set up by it.
    l.conjunto = RelProdutos::ConjuntoHistorico(p.detalhado);
    l.formatos = {{QStringLiteral("QTD"), TFormatoCampo::Quantidade}, {QStringLiteral("TOTAL"), TFormatoCampo::Moeda}};
    // Landscape follows from the column positions below: the detail per customer reaches 990 and
    // per salesperson 1000, while the general detail ends at 690, like its summary, and fits
    // upright.
    l.paisagem = p.detalhado && m_tipo != TTipoHistoricoProduto::Geral;
    // Shortens the column tables: dataset field, heading, horizontal position and, when the last
    // argument is true, right alignment, which is used for codes, sale numbers, quantities and
    // totals.
    const auto col = [](const char* campo, const QString& titulo, int x, bool direita = false) {
        return TColunaRelatorio{QLatin1String(campo), titulo, x, direita};
    };
    // There is no default case, so a new history type needs its own case here, or its report would
    // have no columns set.
    switch (m_tipo) {
    case TTipoHistoricoProduto::Geral:
        // Both branches name the vector type because a bare braced list cannot be an operand of
        // the conditional operator. The detail adds date and sale number, and the later columns
        // move right to make room.
        l.colunas = p.detalhado ? QVector<TColunaRelatorio>{col("DATA", QStringLiteral("Data"), 10),
                                                            col("NUMERO", QStringLiteral("Venda"), 80, true),
                                                            col("CODIGO", u("Código"), 140, true),
                                                            col("REFERENCIA", u("Referência"), 200),
                                                            col("DESCRICAO", u("Descrição"), 300),
                                                            col("QTD", QStringLiteral("Qtd."), 600, true),
                                                            col("TOTAL", QStringLiteral("Total"), 690, true)}
                                : QVector<TColunaRelatorio>{col("CODIGO", u("Código"), 10, true),
                                                            col("REFERENCIA", u("Referência"), 80),
                                                            col("DESCRICAO", u("Descrição"), 200),
                                                            col("QTD", QStringLiteral("Qtd."), 600, true),
                                                            col("TOTAL", QStringLiteral("Total"), 690, true)};
        break;
    case TTipoHistoricoProduto::Cliente:
        // The customer comes first and the group is shown, but not the product reference that the
        // general history prints.
        l.colunas = p.detalhado ? QVector<TColunaRelatorio>{col("RAZAO", QStringLiteral("Cliente"), 10),
                                                            col("DATA", QStringLiteral("Data"), 230),
                                                            col("NUMERO", QStringLiteral("Venda"), 300, true),
                                                            col("CODIGO", u("Código"), 360, true),
                                                            col("DESCRICAO", u("Descrição"), 420),
                                                            col("GRUPO", QStringLiteral("Grupo"), 720),
                                                            col("QTD", QStringLiteral("Qtd."), 900, true),
                                                            col("TOTAL", QStringLiteral("Total"), 990, true)}
                                : QVector<TColunaRelatorio>{col("RAZAO", QStringLiteral("Cliente"), 10),
                                                            col("CODIGO", u("Código"), 220, true),
                                                            col("DESCRICAO", u("Descrição"), 280),
                                                            col("GRUPO", QStringLiteral("Grupo"), 510),
                                                            col("QTD", QStringLiteral("Qtd."), 620, true),
                                                            col("TOTAL", QStringLiteral("Total"), 700, true)};
        break;
    case TTipoHistoricoProduto::Vendedor:
        // The salesperson leads and the customer follows, which makes this the widest set of
        // columns.
        l.colunas = p.detalhado ? QVector<TColunaRelatorio>{col("NOME", QStringLiteral("Vendedor"), 10),
                                                            col("RAZAO", QStringLiteral("Cliente"), 160),
                                                            col("DATA", QStringLiteral("Data"), 360),
                                                            col("NUMERO", QStringLiteral("Venda"), 430, true),
                                                            col("CODIGO", u("Código"), 490, true),
                                                            col("DESCRICAO", u("Descrição"), 550),
                                                            col("GRUPO", QStringLiteral("Grupo"), 800),
                                                            col("QTD", QStringLiteral("Qtd."), 920, true),
                                                            col("TOTAL", QStringLiteral("Total"), 1000, true)}
                                : QVector<TColunaRelatorio>{col("NOME", QStringLiteral("Vendedor"), 10),
                                                            col("RAZAO", QStringLiteral("Cliente"), 140),
                                                            col("CODIGO", u("Código"), 310, true),
                                                            col("DESCRICAO", u("Descrição"), 360),
                                                            col("GRUPO", QStringLiteral("Grupo"), 560),
                                                            col("QTD", QStringLiteral("Qtd."), 640, true),
                                                            col("TOTAL", QStringLiteral("Total"), 710, true)};
        break;
    }
    auto r = NovoRelatorio(l, c);
    Currency soma;
    // The reference is used only while c, the local holding the datasets, is still alive.
    const TConjuntoConsulta& d = c.Conjunto(l.conjunto);
    // The sum runs over the rows of the chosen level, so a detail adds item rows and a summary
    // adds rows already grouped: totals of 10 and 5.50 give 15.50.
    for (int i = 0; i < d.linhas.size(); ++i) soma += Currency::fromVariant(d.Valor(i, QStringLiteral("TOTAL")));
    r->linhasFinais = {QStringLiteral("Total: ") + FormatoRelatorio::Moeda(soma.toVariant())};
    return r;
}
