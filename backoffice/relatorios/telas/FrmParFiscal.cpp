#include "backoffice/relatorios/telas/FrmParFiscal.h"

#include "common/base/Ambiente.h"
#include "common/base/Currency.h"
#include "common/dados/Dados.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString kData = QStringLiteral("dd/MM/yyyy");

TColunaRelatorio col(const char* campo, const QString& titulo, int x, bool direita = false)
{
    return TfrmParRelatorio::Col(campo, titulo, x, direita);
}

QString periodoOuTodos(bool informado, const QString& inicio, const QString& fim, const QString& senao)
{
    return informado ? u("PERÍODO DE ") + inicio + u(" ATÉ ") + fim : senao;
}

const QHash<QString, TFormatoCampo> kFormatos{
    {QStringLiteral("QTDE"), TFormatoCampo::Quantidade}, {QStringLiteral("QTDS"), TFormatoCampo::Quantidade},
    {QStringLiteral("SALDO"), TFormatoCampo::Quantidade}, {QStringLiteral("ENTRADA"), TFormatoCampo::Moeda},
    {QStringLiteral("SAIDA"), TFormatoCampo::Moeda},      {QStringLiteral("TOTAL"), TFormatoCampo::Moeda},
    {QStringLiteral("PR_VENDA"), TFormatoCampo::Moeda}};

} // namespace

void RegistrarRelatoriosFiscais()
{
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
    cbTipo = AddOpcoes("cbTipo", QStringLiteral("Tipo"), {QStringLiteral("Resumido"), QStringLiteral("Detalhado")});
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
    l.conjunto = p.detalhado ? QStringLiteral("frxDBInventarioD") : QStringLiteral("frxDBInventarioR");
    l.formatos = kFormatos;
    l.paisagem = p.detalhado;
    l.colunas = p.detalhado ? QVector<TColunaRelatorio>{col("FK_PRODUTO", u("Código"), 10, true),
                                                        col("DESCRICAO", u("Descrição"), 70),
                                                        col("TIPO", QStringLiteral("Origem"), 330),
                                                        col("NUMERO", u("Número"), 440),
                                                        col("CHAVE", QStringLiteral("Chave"), 520),
                                                        col("DTENTRADA", QStringLiteral("Data"), 820),
                                                        col("QTDE", QStringLiteral("Entradas"), 920, true),
                                                        col("QTDS", u("Saídas"), 990, true),
                                                        col("SALDO", QStringLiteral("Saldo"), 1060, true)}
                            : QVector<TColunaRelatorio>{col("FK_PRODUTO", u("Código"), 10, true),
                                                        col("DESCRICAO", u("Descrição"), 80),
                                                        col("QTDE", QStringLiteral("Entradas"), 500, true),
                                                        col("QTDS", u("Saídas"), 600, true),
                                                        col("SALDO", QStringLiteral("Saldo"), 700, true)};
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
    const QDate d = TAmbiente::Atual().Agora().date();
    edtDataFim->setText(QDate(d.year(), d.month(), d.daysInMonth()).toString(kData));
}

QString TfrmParCSOSNCST::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    return QStringLiteral("Lista CSOSN/CST Ref:") + edtDataIni->text() + u(" até ") + edtDataFim->text();
}

std::unique_ptr<TRelatorioPintado> TfrmParCSOSNCST::MontarRelatorio()
{
    TPeriodoRelatorio periodo;
    if (!LerPeriodo(periodo, periodo)) return nullptr;
    const TConjuntosRelatorio c = RelFiscal::InventarioCst(m_dados, periodo);
    TLayoutRelatorio l;
    l.nome = QStringLiteral("RelCsosn_Cst");
    l.titulo = u("INVENTÁRIO POR CSOSN / CST");
    l.conjunto = QStringLiteral("frxDBInventario");
    l.formatos = kFormatos;
    l.colunas = {col("TIPO", QStringLiteral("Origem"), 10), col("CST", QStringLiteral("CST"), 150),
                 col("CSOSN", QStringLiteral("CSOSN"), 260), col("ENTRADA", QStringLiteral("Entradas"), 560, true),
                 col("SAIDA", u("Saídas"), 700, true)};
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
    return periodoOuTodos(PeriodoInformado(), edtDataIni->text(), edtDataFim->text(), QStringLiteral("TODOS"));
}

std::unique_ptr<TRelatorioPintado> TfrmParCSOSN_CFOP::MontarRelatorio()
{
    TPeriodoRelatorio periodo;
    if (!LerPeriodo(periodo, RelFiscal::PeriodoLargo())) return nullptr;
    const TConjuntosRelatorio c = RelFiscal::VendasCfop(m_dados, periodo);
    TLayoutRelatorio l;
    l.nome = QStringLiteral("RelCFOP_CST_CSOSN");
    l.titulo = QStringLiteral("VENDAS POR CFOP / CSOSN / CST");
    l.conjunto = QStringLiteral("frxDBVendas");
    l.formatos = kFormatos;
    l.colunas = {col("TIPO", QStringLiteral("Tipo"), 10), col("CFOP", u("Código"), 160),
                 col("TOTAL", QStringLiteral("Total"), 700, true)};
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
    return periodoOuTodos(PeriodoInformado(), edtDataIni->text(), edtDataFim->text(), QStringLiteral("TODOS"));
}

std::unique_ptr<TRelatorioPintado> TfrmParProdutoMono::MontarRelatorio()
{
    TParametrosProdutoMono p;
    if (!LerPeriodo(p.periodo, RelFiscal::PeriodoLargo())) return nullptr;
    p.produto = Escolha(cbProduto);
    p.detalhado = cbTipo->currentIndex() == 1;
    const TConjuntosRelatorio c = RelFiscal::ProdutoMono(m_dados, p);
    TLayoutRelatorio l;
    l.nome = p.detalhado ? QStringLiteral("RelProdutoMonoD") : QStringLiteral("RelProdutoMonoR");
    l.titulo = u("VENDAS DE PRODUTOS COM TRIBUTAÇÃO MONOFÁSICA");
    l.conjunto = p.detalhado ? QStringLiteral("frxDBVendasD") : QStringLiteral("frxDBVendasR");
    l.formatos = kFormatos;
    l.colunas = p.detalhado ? QVector<TColunaRelatorio>{col("TIPO", QStringLiteral("Doc."), 10),
                                                        col("CODIGO", u("Código"), 60, true),
                                                        col("DESCRICAO", u("Descrição"), 120),
                                                        col("NUMERO", u("Número"), 380, true),
                                                        col("DATA_EMISSAO", QStringLiteral("Data"), 440),
                                                        col("TOTAL", QStringLiteral("Total"), 700, true)}
                            : QVector<TColunaRelatorio>{col("CODIGO", u("Código"), 10, true),
                                                        col("DESCRICAO", u("Descrição"), 80),
                                                        col("NCM", QStringLiteral("NCM"), 480),
                                                        col("TOTAL", QStringLiteral("Total"), 700, true)};
    auto r = NovoRelatorio(l, c);
    r->linhasFinais = {QStringLiteral("Total: ") +
                       FormatoRelatorio::Moeda(SomaCampo(c.Conjunto(l.conjunto), QStringLiteral("TOTAL")).toVariant())};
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
    return periodoOuTodos(PeriodoInformado(), edtDataIni->text(), edtDataFim->text(), QString());
}

std::unique_ptr<TRelatorioPintado> TfrmPrecoAlterado::MontarRelatorio()
{
    TPeriodoRelatorio periodo;
    if (!LerPeriodo(periodo, RelFiscal::PeriodoLargo())) return nullptr;
    const TConjuntosRelatorio c = RelFiscal::PrecoAlterado(m_dados, periodo);
    TLayoutRelatorio l;
    l.nome = QStringLiteral("RelProdutoPreco");
    l.titulo = u("PRODUTOS COM PREÇO ALTERADO");
    l.conjunto = QStringLiteral("frxDBProduto");
    l.formatos = kFormatos;
    l.colunas = {col("LOCALIZACAO", u("Localização"), 10), col("CODIGO", u("Código"), 150, true),
                 col("DESCRICAO", u("Descrição"), 220), col("PR_VENDA", u("Preço"), 700, true)};
    return NovoRelatorio(l, c);
}
