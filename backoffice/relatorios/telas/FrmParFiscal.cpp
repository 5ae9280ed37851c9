/*
 * Gathers the filters of five stock and tax reports, passes them to the RelFiscal queries and
 * describes the resulting rows as a printable layout. The MontarRelatorio methods share one shape:
 * read the filters, query, fill a TLayoutRelatorio and hand it to NovoRelatorio with the data;
 * where there is a period, a refused one gives null. The dataset name in the layout ties it to the
 * query result, and kFormatos decides by field name how values are printed. The filters live in
 * the boxes, which are read afresh on each run.
 */
#include "backoffice/relatorios/telas/FrmParFiscal.h"

#include "backoffice/relatorios/telas/TextoRelatorio.h"
#include "common/dados/Dados.h"

#include <QComboBox>
#include <QLineEdit>

using namespace relatorios_telas;

namespace {

// One table for all five reports, keyed by field name. SALDO is a stock quantity here, while
// ENTRADA and SAIDA are amounts of money; a new report that uses one of these names with another
// meaning needs its own table.
const QHash<QString, TFormatoCampo> kFormatos{
    {QStringLiteral("QTDE"), TFormatoCampo::Quantidade}, {QStringLiteral("QTDS"), TFormatoCampo::Quantidade},
    {QStringLiteral("SALDO"), TFormatoCampo::Quantidade}, {QStringLiteral("ENTRADA"), TFormatoCampo::Moeda},
    {QStringLiteral("SAIDA"), TFormatoCampo::Moeda},      {QStringLiteral("TOTAL"), TFormatoCampo::Moeda},
    {QStringLiteral("PR_VENDA"), TFormatoCampo::Moeda}};

} // namespace

void RegistrarRelatoriosFiscais()
{
    // The strings are the keys under which the screens are opened, so they must stay the same as
    // those the callers use.
    TfrmParRelatorio::RegistrarTela<TfrmParEstoqueFI>("TfrmParEstoqueFI");
    TfrmParRelatorio::RegistrarTela<TfrmParCSOSNCST>("TfrmParCSOSNCST");
    TfrmParRelatorio::RegistrarTela<TfrmParCSOSN_CFOP>("TfrmParCSOSN_CFOP");
    TfrmParRelatorio::RegistrarTela<TfrmParProdutoMono>("TfrmParProdutoMono");
    TfrmParRelatorio::RegistrarTela<TfrmPrecoAlterado>("TfrmPrecoAlterado");
}

// ---------------------------------------------------------------------------------------------

TfrmParEstoqueFI::TfrmParEstoqueFI(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParEstoqueFI"));
    setWindowTitle(QStringLiteral("Parâmetros - Estoque Fiscal"));
    resize(620, 200);
    AddProduto();
    // Row 1 must remain Detalhado, because MontarRelatorio compares the index with 1; no choice
    // counts as Resumido.
    cbTipo = AddOpcoes("cbTipo", QStringLiteral("Tipo"), {QStringLiteral("Resumido"), QStringLiteral("Detalhado")});
    // The four texts must follow the order of TSaldoEstoque, since the row index is cast to it:
    // picking Zerado gives index 2 and so the enum's value 2.
    cbSaldo = AddOpcoes("cbSaldo", QStringLiteral("Saldo"),
                        {QStringLiteral("Todos"), QStringLiteral("Negativo"), QStringLiteral("Zerado"), QStringLiteral("Positivo")});
}

std::unique_ptr<TRelatorioPintado> TfrmParEstoqueFI::MontarRelatorio()
{
    TParametrosEstoqueFiscal p;
    p.produto = Escolha(cbProduto);
    p.detalhado = cbTipo->currentIndex() == 1;
    p.saldo = TSaldoEstoque(std::max(0, cbSaldo->currentIndex()));
    const TConjuntosRelatorio c = RelFiscal::EstoqueFiscal(m_dados, p);
    TLayoutRelatorio l;
    l.nome = p.detalhado ? QStringLiteral("RelEstoqueFiscalD") : QStringLiteral("RelEstoqueFiscalR");
    l.titulo = u("RELATÓRIO DE ESTOQUE FISCAL");
    // The report name, dataset, orientation and columns all hang on detalhado. The dataset name
    // has to be the one EstoqueFiscal filled for the same mode.
    l.conjunto = p.detalhado ? QStringLiteral("frxDBInventarioD") : QStringLiteral("frxDBInventarioR");
    l.formatos = kFormatos;
    // The detailed columns reach offset 1060 and need the landscape page; the summary ends at 700.
    l.paisagem = p.detalhado;
    l.colunas = p.detalhado ? QVector<TColunaRelatorio>{Col("FK_PRODUTO", u("Código"), 10, true),
                                                        Col("DESCRICAO", u("Descrição"), 70),
                                                        Col("TIPO", QStringLiteral("Origem"), 330),
                                                        Col("NUMERO", u("Número"), 440),
                                                        Col("CHAVE", QStringLiteral("Chave"), 520),
                                                        Col("DTENTRADA", QStringLiteral("Data"), 820),
                                                        Col("QTDE", QStringLiteral("Entradas"), 920, true),
                                                        Col("QTDS", u("Saídas"), 990, true),
                                                        Col("SALDO", QStringLiteral("Saldo"), 1060, true)}
                            : QVector<TColunaRelatorio>{Col("FK_PRODUTO", u("Código"), 10, true),
                                                        Col("DESCRICAO", u("Descrição"), 80),
                                                        Col("QTDE", QStringLiteral("Entradas"), 500, true),
                                                        Col("QTDS", u("Saídas"), 600, true),
                                                        Col("SALDO", QStringLiteral("Saldo"), 700, true)};
    // The fiscal stock answers no header variable.
    return NovoRelatorio(l, c, {});
}

// ---------------------------------------------------------------------------------------------

TfrmParCSOSNCST::TfrmParCSOSNCST(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParCSOSNCST"));
    setWindowTitle(QStringLiteral("Parâmetros - Inventário CSOSN/CST"));
    resize(460, 160);
    AddPeriodo(false, false);
    // AddPeriodo creates the box, so the month end can only be written after it.
    edtDataFim->setText(fimDoMes(hoje()));
}

QString TfrmParCSOSNCST::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    // Quotes the box texts as typed; unlike the captions built by LegendaPeriodo, this one has no
    // wording for a blank period.
    return QStringLiteral("Lista CSOSN/CST Ref:") + edtDataIni->text() + u(" até ") + edtDataFim->text();
}

std::unique_ptr<TRelatorioPintado> TfrmParCSOSNCST::MontarRelatorio()
{
    TPeriodoRelatorio periodo;
    // periodo is passed twice, as target and as fallback, so the fallback is a default-constructed
    // period and not a wide range as in TfrmParCSOSN_CFOP.
    if (!LerPeriodo(periodo, periodo)) return nullptr;
    const TConjuntosRelatorio c = RelFiscal::InventarioCst(m_dados, periodo);
    TLayoutRelatorio l;
    l.nome = QStringLiteral("RelCsosn_Cst");
    l.titulo = u("INVENTÁRIO POR CSOSN / CST");
    l.conjunto = QStringLiteral("frxDBInventario");
    l.formatos = kFormatos;
    l.colunas = {Col("TIPO", QStringLiteral("Origem"), 10), Col("CST", QStringLiteral("CST"), 150),
                 Col("CSOSN", QStringLiteral("CSOSN"), 260), Col("ENTRADA", QStringLiteral("Entradas"), 560, true),
                 Col("SAIDA", u("Saídas"), 700, true)};
    return NovoRelatorio(l, c);
}

// ---------------------------------------------------------------------------------------------

TfrmParCSOSN_CFOP::TfrmParCSOSN_CFOP(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParCSOSN_CFOP"));
    setWindowTitle(QStringLiteral("Parâmentros CFOP"));
    resize(460, 160);
    AddPeriodo(true, true);
}

QString TfrmParCSOSN_CFOP::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    return LegendaPeriodo(QStringLiteral("TODOS"));
}

std::unique_ptr<TRelatorioPintado> TfrmParCSOSN_CFOP::MontarRelatorio()
{
    TPeriodoRelatorio periodo;
    // The wide range is the fallback for blank dates; a refused period ends the method before the
    // query runs.
    if (!LerPeriodo(periodo, RelFiscal::PeriodoLargo())) return nullptr;
    const TConjuntosRelatorio c = RelFiscal::VendasCfop(m_dados, periodo);
    TLayoutRelatorio l;
    l.nome = QStringLiteral("RelCFOP_CST_CSOSN");
    l.titulo = QStringLiteral("VENDAS POR CFOP / CSOSN / CST");
    l.conjunto = QStringLiteral("frxDBVendas");
    l.formatos = kFormatos;
    l.colunas = {Col("TIPO", QStringLiteral("Tipo"), 10), Col("CFOP", u("Código"), 160),
                 Col("TOTAL", QStringLiteral("Total"), 700, true)};
    return NovoRelatorio(l, c);
}

// ---------------------------------------------------------------------------------------------

TfrmParProdutoMono::TfrmParProdutoMono(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParProdutoMono"));
    setWindowTitle(u("Parâmentros Produto Monofásico"));
    resize(620, 200);
    AddPeriodo(true, true);
    AddProduto();
    cbTipo = AddOpcoes("cbTipo", QStringLiteral("Tipo"), {QStringLiteral("Resumido"), QStringLiteral("Detalhado")});
}

QString TfrmParProdutoMono::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    return LegendaPeriodo(QStringLiteral("TODOS"));
}

std::unique_ptr<TRelatorioPintado> TfrmParProdutoMono::MontarRelatorio()
{
    TParametrosProdutoMono p;
    if (!LerPeriodo(p.periodo, RelFiscal::PeriodoLargo())) return nullptr;
    p.produto = Escolha(cbProduto);
    // Index 1 is the Detalhado row added in the constructor, so the order of the two texts there
    // matters.
    p.detalhado = cbTipo->currentIndex() == 1;
    const TConjuntosRelatorio c = RelFiscal::ProdutoMono(m_dados, p);
    TLayoutRelatorio l;
    l.nome = p.detalhado ? QStringLiteral("RelProdutoMonoD") : QStringLiteral("RelProdutoMonoR");
    l.titulo = u("VENDAS DE PRODUTOS COM TRIBUTAÇÃO MONOFÁSICA");
    // Must name the dataset that ProdutoMono fills for this mode: the sum at the end is fetched
    // through l.conjunto as well.
    l.conjunto = p.detalhado ? QStringLiteral("frxDBVendasD") : QStringLiteral("frxDBVendasR");
    l.formatos = kFormatos;
    // Both branches name the QVector type, as a conditional expression cannot take bare brace
    // lists. The detailed form shows the document with its number and date; the summary leaves
    // these out and shows the NCM.
    l.colunas = p.detalhado ? QVector<TColunaRelatorio>{Col("TIPO", QStringLiteral("Doc."), 10),
                                                        Col("CODIGO", u("Código"), 60, true),
                                                        Col("DESCRICAO", u("Descrição"), 120),
                                                        Col("NUMERO", u("Número"), 380, true),
                                                        Col("DATA_EMISSAO", QStringLiteral("Data"), 440),
                                                        Col("TOTAL", QStringLiteral("Total"), 700, true)}
                            : QVector<TColunaRelatorio>{Col("CODIGO", u("Código"), 10, true),
                                                        Col("DESCRICAO", u("Descrição"), 80),
                                                        Col("NCM", QStringLiteral("NCM"), 480),
                                                        Col("TOTAL", QStringLiteral("Total"), 700, true)};
    auto r = NovoRelatorio(l, c);
    // The sum runs over the rows just queried, whichever mode was chosen: detailed rows of 10.00,
    // 15.00 and 5.00 give 30.00.
    r->linhasFinais = {QStringLiteral("Total: ") +
                       moeda(SomaCampo(c.Conjunto(l.conjunto), QStringLiteral("TOTAL")))};
    return r;
}

// ---------------------------------------------------------------------------------------------

TfrmPrecoAlterado::TfrmPrecoAlterado(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmPrecoAlterado"));
    setWindowTitle(u("Produto Preço Alterado"));
    resize(460, 160);
    ativacaoPadrao = false;
    AddPeriodo(true, false);
}

QString TfrmPrecoAlterado::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    return LegendaPeriodo();
}

std::unique_ptr<TRelatorioPintado> TfrmPrecoAlterado::MontarRelatorio()
{
    TPeriodoRelatorio periodo;
    // The result is tested before the query because periodo is ready for use only once LerPeriodo
    // has returned true.
    if (!LerPeriodo(periodo, RelFiscal::PeriodoLargo())) return nullptr;
    const TConjuntosRelatorio c = RelFiscal::PrecoAlterado(m_dados, periodo);
    TLayoutRelatorio l;
    l.nome = QStringLiteral("RelProdutoPreco");
    l.titulo = u("PRODUTOS COM PREÇO ALTERADO");
    l.conjunto = QStringLiteral("frxDBProduto");
    l.formatos = kFormatos;
    // PR_VENDA is the only field of this report found in kFormatos, so it alone is given the money
    // format.
    l.colunas = {Col("LOCALIZACAO", u("Localização"), 10), Col("CODIGO", u("Código"), 150, true),
                 Col("DESCRICAO", u("Descrição"), 220), Col("PR_VENDA", u("Preço"), 700, true)};
    return NovoRelatorio(l, c);
}
