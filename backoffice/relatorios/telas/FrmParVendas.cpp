/*
 * Four parameter screens for the sales reports, built on TfrmParRelatorio. Each constructor adds
 * the inputs of its report, and MontarRelatorio turns them into a parameter struct, runs the
 * matching RelVendas query on m_dados and describes the printed listing in a TLayoutRelatorio.
 * NovoRelatorio then makes the report from layout and datasets, and the closing total lines are
 * set on the result. A null result means the input was refused before any query ran.
 * frxReportGetValue supplies the PARAMETRO text from the same inputs, so the printed filter line
 * follows what the fields show at that moment.
 */
#include "backoffice/relatorios/telas/FrmParVendas.h"

#include "backoffice/relatorios/telas/TextoRelatorio.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace relatorios_telas;

namespace {

// Sums one field over the rows of a dataset. The name is read as Latin-1, which suits the plain
// ASCII field names passed below.
Currency soma(const TConjuntoConsulta& c, const char* campo)
{
    return SomaCampo(c, QLatin1String(campo));
}

} // namespace

// No screen registers itself: a new class in this family needs its own line here.
void RegistrarRelatoriosVendas()
{
    // The template argument decides which class is built and the string is the name it is
    // registered under. The two are written separately, so renaming a class means changing both.
    TfrmParRelatorio::RegistrarTela<TfrmParFPG>("TfrmParFPG");
    TfrmParRelatorio::RegistrarTela<TfrmParDiario>("TfrmParDiario");
    TfrmParRelatorio::RegistrarTela<TfrmParComissao>("TfrmParComissao");
    TfrmParRelatorio::RegistrarTela<TfrmParOrcamento>("TfrmParOrcamento");
}

// ---------------------------------------------------------------------------------------------

TfrmParFPG::TfrmParFPG(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParFPG"));
    setWindowTitle(QStringLiteral("Parâmetros - Vendas por Forma de Pgto"));
    resize(520, 220);
    cbEmpresa = AddLista("cbEmpresa", QStringLiteral("Empresa"), TListaRelatorio::Empresas);
    AddPeriodo(true, false);
    // The order of the options matters: MontarRelatorio tests for index 1, so DETALHADO has to
    // stay second.
    cbTipo = AddOpcoes("cbTipo", QStringLiteral("Tipo"), {QStringLiteral("RESUMIDO"), QStringLiteral("DETALHADO")});
}

// Answers only PARAMETRO; another variable gets an empty string. The dates are the text of the
// fields, not the parsed period.
QString TfrmParFPG::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    return QStringLiteral("Empresa:") + Texto(cbEmpresa) + QStringLiteral(" | Periodo de :") + edtDataIni->text() +
           u(" até") + edtDataFim->text();
}

std::unique_ptr<TRelatorioPintado> TfrmParFPG::MontarRelatorio()
{
    TParametrosFPG p;
    // The second argument is the period particular to this report. On false the method stops here,
    // before the query.
    if (!LerPeriodo(p.periodo, RelVendas::PeriodoFPG())) return nullptr;
    // Escolha gives the value the query filters by, while frxReportGetValue prints the visible
    // text of the same list through Texto.
    p.empresa = Escolha(cbEmpresa);
    p.detalhado = cbTipo->currentIndex() == 1;
    const TConjuntosRelatorio c = RelVendas::FPG(m_dados, p);
    TLayoutRelatorio l;
    // The layout name, the dataset name and the column list all hang on p.detalhado and have to
    // change together, since each column names a field of the dataset chosen here.
    l.nome = p.detalhado ? QStringLiteral("RelVendasFPGD") : QStringLiteral("RelVendasFpg");
    l.titulo = QStringLiteral("VENDAS POR FORMA DE PAGAMENTO");
    l.conjunto = p.detalhado ? QStringLiteral("frxDBFPGD") : QStringLiteral("frxDBFPG");
    l.formatos = {{QStringLiteral("VALOR"), TFormatoCampo::Moeda}};
    // The detailed listing has one row per sale within a payment method, with date, till and user;
    // the summary keeps just the method and its amount.
    l.colunas = p.detalhado ? QVector<TColunaRelatorio>{Col("DESCRICAO", QStringLiteral("Forma de pagamento"), 10),
                                                        Col("CODIGO", QStringLiteral("Venda"), 230, true),
                                                        Col("DATA_EMISSAO", QStringLiteral("Data"), 300),
                                                        Col("CAIXA", QStringLiteral("Caixa"), 380),
                                                        Col("LOGIN", u("Usuário"), 540),
                                                        Col("VALOR", QStringLiteral("Valor"), 690, true)}
                            : QVector<TColunaRelatorio>{Col("DESCRICAO", QStringLiteral("Forma de pagamento"), 10),
                                                        Col("VALOR", QStringLiteral("Valor"), 690, true)};
    auto r = NovoRelatorio(l, c);
    // Both versions carry their amount in VALOR, so one expression totals whichever dataset
    // l.conjunto names.
    r->linhasFinais = {QStringLiteral("Total: ") + moeda(soma(c.Conjunto(l.conjunto), "VALOR"))};
    return r;
}

// ---------------------------------------------------------------------------------------------

TfrmParDiario::TfrmParDiario(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParDiario"));
    setWindowTitle(QStringLiteral("Parâmetros - Diário de Caixa"));
    resize(480, 200);
    edtData = AddData(QStringLiteral("Data"));
    cbCaixa = AddLista("cbCaixa", QStringLiteral("Caixa"), TListaRelatorio::Caixas);
    cbUsuario = AddLista("cbUsuario", u("Usuário"), TListaRelatorio::Usuarios);
}

// Only the day goes into the PARAMETRO text; other variables give an empty string.
QString TfrmParDiario::frxReportGetValue(const QString& variavel) const
{
    return variavel == QLatin1String("PARAMETRO") ? QStringLiteral("DATA:") + edtData->text() : QString();
}

std::unique_ptr<TRelatorioPintado> TfrmParDiario::MontarRelatorio()
{
    TParametrosDiario p;
    // This report covers a single day, so the date is parsed here instead of through LerPeriodo. A
    // text that doesn't fit kData, or an impossible day such as February 30th, gives an invalid
    // QDate; the message quotes what was typed and no query runs.
    p.data = QDate::fromString(edtData->text(), kData);
    if (!p.data.isValid()) {
        TDialogo::Erro(windowTitle(), QLatin1Char('\'') + edtData->text() + u("' não é uma data válida"));
        return nullptr;
    }
    p.caixa = Escolha(cbCaixa);
    p.usuario = Escolha(cbUsuario);
    const TConjuntosRelatorio c = RelVendas::Diario(m_dados, p);
    TLayoutRelatorio l;
    l.nome = QStringLiteral("RelDiario");
    l.titulo = u("RELATÓRIO DE VENDAS POR TARNELO");
    l.conjunto = QStringLiteral("frxDBDiario");
    // Formats are matched to the data by field name, independently of the order of the columns
    // below.
    l.formatos = {{QStringLiteral("ENTRADA"), TFormatoCampo::Moeda},
                  {QStringLiteral("SAIDA"), TFormatoCampo::Moeda},
                  {QStringLiteral("TROCA"), TFormatoCampo::Moeda},
                  {QStringLiteral("SALDO"), TFormatoCampo::Moeda}};
    l.colunas = {Col("HORA", QStringLiteral("Hora"), 10),          Col("NUMERO", QStringLiteral("Venda"), 70, true),
                 Col("HISTORICO", u("Histórico"), 130),             Col("LOGIN", u("Usuário"), 330),
                 Col("DESCRICAO", QStringLiteral("Caixa"), 420),    Col("ENTRADA", QStringLiteral("Entrada"), 560, true),
                 Col("SAIDA", QStringLiteral("Saída"), 630, true), Col("SALDO", QStringLiteral("Saldo"), 700, true)};
    auto r = NovoRelatorio(l, c);
    // The reference points into c, which lives until the end of the method, after both sums are
    // taken.
    const TConjuntoConsulta& d = c.Conjunto(l.conjunto);
    // Money in and money out are totalled apart on one closing line: rows with ENTRADA 100 and 50
    // and SAIDA 30 give 150 and 30, not a net 120.
    r->linhasFinais = {QStringLiteral("Entradas: ") + moeda(soma(d, "ENTRADA")) +
                       u("   Saídas: ") + moeda(soma(d, "SAIDA"))};
    return r;
}

// ---------------------------------------------------------------------------------------------

TfrmParComissao::TfrmParComissao(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParComissao"));
    setWindowTitle(QStringLiteral("Parâmetros - Comissão"));
    resize(520, 240);
    // Settings inherited from TfrmParRelatorio, given values for this screen; the message is
    // worded for this report alone.
    exportaPlanilha = false;
    mensagemVazio = QStringLiteral("Registros não encontrado.");
    AddPeriodo(false, false);
    cbEmpresa = AddLista("cbEmpresa", QStringLiteral("Empresa"), TListaRelatorio::Empresas);
    cbVendedor = AddLista("cbVendedor", QStringLiteral("Vendedor"), TListaRelatorio::Vendedores);
    // As in the other two-way choice, index 1 means detailed in MontarRelatorio.
    cbTipo = AddOpcoes("cbTipo", u("Tipo Relatório"), {QStringLiteral("Resumido"), QStringLiteral("Detalhado")});
    // The label has the screen as its parent, so Qt deletes it with the screen. It is added to the
    // body after the inputs and tells the user why an unfinished sale brings no commission.
    auto* nota = new QLabel(u("* Atenção: Só é gerada  comissão de vendas finalizadas."), this);
    nota->setObjectName(QStringLiteral("lblAtencao"));
    Corpo()->addWidget(nota);
}

QString TfrmParComissao::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    return LegendaPeriodo() + QStringLiteral(" | EMPRESA: ") +
           Texto(cbEmpresa) + QStringLiteral(" | VENDEDORES:") + Texto(cbVendedor);
}

std::unique_ptr<TRelatorioPintado> TfrmParComissao::MontarRelatorio()
{
    TParametrosComissao p;
    // Here the period passed along is PeriodoTodo(), where the payment and quote reports pass one
    // defined by RelVendas.
    if (!LerPeriodo(p.periodo, PeriodoTodo())) return nullptr;
    p.empresa = Escolha(cbEmpresa);
    p.vendedor = Escolha(cbVendedor);
    p.detalhado = cbTipo->currentIndex() == 1;
    const TConjuntosRelatorio c = RelVendas::Comissao(m_dados, p);
    TLayoutRelatorio l;
    // Name, dataset, orientation, columns and the totalled field all follow p.detalhado in this
    // method; a change to one version has to be carried through all five.
    l.nome = p.detalhado ? QStringLiteral("RelComissaoDetalhado") : QStringLiteral("RelComissaoResumido");
    l.titulo = u("COMISSÃO DE VENDEDORES");
    l.conjunto = p.detalhado ? QStringLiteral("frxDBDetalhado") : QStringLiteral("frxDBResumido");
    // One list serves both versions: COMISSAO is a column of the summary, the other five belong to
    // the detailed listing.
    l.formatos = {{QStringLiteral("COMISSAO"), TFormatoCampo::Moeda},     {QStringLiteral("VALOR_COMISSAO"), TFormatoCampo::Moeda},
                  {QStringLiteral("TOTAL"), TFormatoCampo::Moeda},        {QStringLiteral("PRECO"), TFormatoCampo::Moeda},
                  {QStringLiteral("QTD"), TFormatoCampo::Quantidade},    {QStringLiteral("PERC_COMISSAO"), TFormatoCampo::Percentual}};
    // The detailed columns reach position 1000, against 690 in the summary, hence the landscape
    // page.
    l.paisagem = p.detalhado;
    l.colunas = p.detalhado
                    ? QVector<TColunaRelatorio>{Col("TIPO", QStringLiteral("Tipo"), 10),
                                                Col("NOME", QStringLiteral("Vendedor"), 60),
                                                Col("NUMERO", u("Número"), 230, true),
                                                Col("DATA_EMISSAO", QStringLiteral("Data"), 290),
                                                Col("CODIGO", u("Código"), 370, true),
                                                Col("DESCRICAO", u("Descrição"), 420),
                                                Col("QTD", QStringLiteral("Qtd."), 700, true),
                                                Col("PRECO", u("Preço"), 770, true),
                                                Col("TOTAL", QStringLiteral("Base"), 850, true),
                                                Col("PERC_COMISSAO", QStringLiteral("%"), 910, true),
                                                Col("VALOR_COMISSAO", u("Comissão"), 1000, true)}
                    : QVector<TColunaRelatorio>{Col("CODIGO", u("Código"), 10, true),
                                                Col("NOME", QStringLiteral("Vendedor"), 80),
                                                Col("COMISSAO", u("Comissão"), 690, true)};
    auto r = NovoRelatorio(l, c);
    const TConjuntoConsulta& d = c.Conjunto(l.conjunto);
    // The commission field differs between the datasets: VALOR_COMISSAO on each detailed row,
    // COMISSAO on each salesperson's row. Asking for the wrong one would total a field the
    // dataset's columns don't list.
    r->linhasFinais = {u("Total de comissões: ") +
                       moeda(soma(d, p.detalhado ? "VALOR_COMISSAO" : "COMISSAO"))};
    return r;
}

// ---------------------------------------------------------------------------------------------

TfrmParOrcamento::TfrmParOrcamento(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParOrcamento"));
    setWindowTitle(QStringLiteral("Parâmetros - Orçamento"));
    resize(520, 240);
    // Two inherited flags switched off for this screen; of the four screens here, only this one
    // changes ativacaoPadrao.
    ativacaoPadrao = false;
    exportaPlanilha = false;
    AddPeriodo(true, false);
    cbEmpresa = AddLista("cbEmpresa", QStringLiteral("Empresa"), TListaRelatorio::Empresas);
    cbCliente = AddLista("cbCliente", QStringLiteral("Selecione Clientes"), TListaRelatorio::Clientes);
    cbVendedor = AddLista("cbVendedor", QStringLiteral("Selecione Vendedor"), TListaRelatorio::Vendedores);
}

QString TfrmParOrcamento::frxReportGetValue(const QString& variavel) const
{
    // Builds the text piece by piece and leaves out filters without text. With only the
    // salesperson Ana chosen and no period the result is " VENDEDOR:Ana"; with nothing chosen it
    // is empty.
    if (variavel != QLatin1String("PARAMETRO")) return {};
    QString r;
    if (!Texto(cbEmpresa).isEmpty()) r += QStringLiteral(" EMPRESA:") + Texto(cbEmpresa);
    if (!Texto(cbCliente).isEmpty()) r += QStringLiteral(" CLIENTE:") + Texto(cbCliente);
    if (!Texto(cbVendedor).isEmpty()) r += QStringLiteral(" VENDEDOR:") + Texto(cbVendedor);
    if (PeriodoInformado()) r += u(" | PERÍODO DE:") + edtDataIni->text() + u(" ATÉ ") + edtDataFim->text();
    return r;
}

std::unique_ptr<TRelatorioPintado> TfrmParOrcamento::MontarRelatorio()
{
    TParametrosOrcamento p;
    // The period is read first, as in the other period reports, so a refused one costs no query.
    if (!LerPeriodo(p.periodo, RelVendas::PeriodoOrcamento())) return nullptr;
    p.empresa = Escolha(cbEmpresa);
    p.cliente = Escolha(cbCliente);
    p.vendedor = Escolha(cbVendedor);
    const TConjuntosRelatorio c = RelVendas::Orcamento(m_dados, p);
    TLayoutRelatorio l;
    // There is a single version of this report, so layout, dataset and columns are fixed.
    l.nome = QStringLiteral("RelHistOrcamento");
    l.titulo = u("HISTÓRICO DE ORÇAMENTOS");
    l.conjunto = QStringLiteral("frxDBOrcamento");
    l.formatos = {{QStringLiteral("SUBTOTAL"), TFormatoCampo::Moeda},
                  {QStringLiteral("DESCONTO"), TFormatoCampo::Moeda},
                  {QStringLiteral("TOTAL"), TFormatoCampo::Moeda}};
    l.colunas = {Col("DATA", QStringLiteral("Data"), 10),          Col("CODIGO", u("Número"), 80, true),
                 Col("CLIENTE", QStringLiteral("Cliente"), 140),   Col("VENDEDOR", QStringLiteral("Vendedor"), 380),
                 Col("SITUACAO", QStringLiteral("Sit."), 540),     Col("SUBTOTAL", QStringLiteral("Subtotal"), 620, true),
                 Col("TOTAL", QStringLiteral("Total"), 700, true)};
    auto r = NovoRelatorio(l, c);
    // The closing total adds TOTAL, not SUBTOTAL, over the rows of the quote dataset.
    r->linhasFinais = {QStringLiteral("Total: ") +
                       moeda(soma(c.Conjunto(l.conjunto), "TOTAL"))};
    return r;
}
