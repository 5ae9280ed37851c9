/*
 * Collects the filters of the money reports, runs the matching RelFinanceiro query and turns its
 * rows into a painted report. The MontarRelatorio methods check the dates, copy the choices into a
 * parameter struct, query, describe the columns in a TLayoutRelatorio and add closing totals; a
 * null result means the period or date was refused. frxReportGetValue builds the filter caption
 * from the same boxes. The cash summary departs from this: its Imprimir opens another registered
 * screen with the chosen user and shift.
 */
#include "backoffice/relatorios/telas/FrmParFinanceiro.h"

#include "backoffice/relatorios/telas/TextoRelatorio.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/TelaRegistrada.h"

#include <QComboBox>
#include <QLineEdit>

using namespace relatorios_telas;

namespace {

// One field-to-format table serves all six reports below, so a field name listed here must mean
// money in each of them. DIAS_ATRASO is printed too but is not an amount, and so is not listed.
const QHash<QString, TFormatoCampo> kMoedas{
    {QStringLiteral("VALOR"), TFormatoCampo::Moeda},        {QStringLiteral("JUROS"), TFormatoCampo::Moeda},
    {QStringLiteral("DESCONTO"), TFormatoCampo::Moeda},     {QStringLiteral("VRECEBIDO"), TFormatoCampo::Moeda},
    {QStringLiteral("VLPAGO"), TFormatoCampo::Moeda},       {QStringLiteral("VL_RESTANTE"), TFormatoCampo::Moeda},
    {QStringLiteral("JUROS_ATRASO"), TFormatoCampo::Moeda}, {QStringLiteral("ENTRADA"), TFormatoCampo::Moeda},
    {QStringLiteral("SAIDA"), TFormatoCampo::Moeda},        {QStringLiteral("SALDO"), TFormatoCampo::Moeda}};

// "Empresa:" + company + " | Periodo de :" + start + " até " + end, with the range in use.
QString parametroEmpresaPeriodo(const QString& empresa, bool informado, const QString& inicio, const QString& fim)
{
    // With no period typed, the caption shows the same PeriodoLargo range that both calling
    // screens pass to LerPeriodo, so header and query agree. Otherwise the texts go through QDate
    // and back with kData; a text that does not parse would print as an empty date.
    const TPeriodoRelatorio p = informado ? TPeriodoRelatorio{QDate::fromString(inicio, kData), QDate::fromString(fim, kData)}
                                          : RelFinanceiro::PeriodoLargo();
    return QStringLiteral("Empresa:") + empresa + QStringLiteral(" | Periodo de :") + p.inicio.toString(kData) + u(" até ") +
           p.fim.toString(kData);
}

} // namespace

void RegistrarRelatoriosFinanceiros()
{
    // The strings are the keys by which the screens are opened, so changing one breaks whatever
    // opens the screen by that name. TfrmParContas is not registered itself: its constructor needs
    // the pagar flag, which TfrmParReceber and TfrmParPagar supply.
    TfrmParRelatorio::RegistrarTela<TfrmParReceber>("TfrmParReceber");
    TfrmParRelatorio::RegistrarTela<TfrmParPagar>("TfrmParPagar");
    TfrmParRelatorio::RegistrarTela<TfrmParCaixa>("TfrmParCaixa");
    TfrmParRelatorio::RegistrarTela<TfrmParResumoCaixa>("TfrmParResumoCaixa");
    TfrmParRelatorio::RegistrarTela<TfrmParFinanceiro>("TfrmParFinanceiro");
    TfrmParRelatorio::RegistrarTela<TfrmParBalanco>("TfrmParBalanco");
    TfrmParRelatorio::RegistrarTela<TfrmParPlanoConta>("TfrmParPlanoConta");
    TfrmParRelatorio::RegistrarTela<TfrmParFinanceiroCartao>("TfrmParFinanceiroCartao");
}

// ---------------------------------------------------------------------------------------------
// Receivables and payables

TfrmParContas::TfrmParContas(TDados& dados, bool pagar, QWidget* parent) : TfrmParRelatorio(dados, parent), m_pagar(pagar)
{
    // One class serves both directions: pagar is fixed at construction and picks the titles, the
    // person list, the options, the dataset and the paid or received column.
    setObjectName(pagar ? QStringLiteral("frmParPagar") : QStringLiteral("frmParReceber"));
    setWindowTitle(pagar ? u("Parâmetros - Contas à Pagar") : u("Parâmetros - Contas à Receber"));
    resize(540, 260);
    exportaPlanilha = false;
    cbPessoa = pagar ? AddLista("cbFornecedor", QStringLiteral("Fornecedor"), TListaRelatorio::Fornecedores)
                     : AddLista("cbCliente", QStringLiteral("Cliente"), TListaRelatorio::Clientes);
    // The texts come from RelFinanceiro for the same direction, and Parametros casts the row index
    // straight to the enum, so the order of the texts must equal the order of the enum values. The
    // same holds for cbTipoPeriodo.
    cbSituacao = AddOpcoes("cbSituacao", u("Situação"), RelFinanceiro::Situacoes(pagar));
    cbEmpresa = AddLista("cbEmpresa", QStringLiteral("Empresa"), TListaRelatorio::Empresas);
    cbTipoPeriodo = AddOpcoes("cbTipoPeriodo", u("Tipo de Período"), RelFinanceiro::TiposPeriodo(pagar));
    AddPeriodo(false, false);
}

// Reads the boxes without checking them. Dates that do not parse become invalid QDate values here;
// MontarRelatorio checks them when a period type is in use.
TParametrosContas TfrmParContas::Parametros() const
{
    TParametrosContas p;
    p.pagar = m_pagar;
    p.pessoa = Escolha(cbPessoa);
    p.empresa = Escolha(cbEmpresa);
    // A combo box with nothing chosen reports -1; max lifts it to 0, so the cast yields the first
    // option instead of a value outside the enum. Index 2 stays 2.
    p.situacao = TSituacaoConta(std::max(0, cbSituacao->currentIndex()));
    p.tipoPeriodo = TTipoPeriodoConta(std::max(0, cbTipoPeriodo->currentIndex()));
    p.periodo = {QDate::fromString(edtDataIni->text(), kData), QDate::fromString(edtDataFim->text(), kData)};
    p.hoje = hoje();
    return p;
}

QString TfrmParContas::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    if (cbTipoPeriodo->currentIndex() <= 0) return u("<TODO O PERÍODO>");
    return cbTipoPeriodo->currentText() + QStringLiteral(" DE ") + edtDataIni->text() + u(" ATÉ ") + edtDataFim->text();
}

std::unique_ptr<TRelatorioPintado> TfrmParContas::MontarRelatorio()
{
    const TParametrosContas p = Parametros();
    // The dates matter only when a period type is chosen, so unreadable dates do not stop a report
    // over the whole period. The local periodo serves just for the check; the query takes
    // p.periodo, which Parametros parsed from the same boxes.
    if (p.tipoPeriodo != TTipoPeriodoConta::Todos) {
        TPeriodoRelatorio periodo;
        if (!LerPeriodo(periodo, periodo)) return nullptr;
    }
    // Contas fills this map through the pointer, so it may be read only after the call. A key that
    // was not set reads as a default Currency.
    QHash<QString, Currency> totais;
    const TConjuntosRelatorio c = RelFinanceiro::Contas(m_dados, p, &totais);
    TLayoutRelatorio l;
    l.nome = m_pagar ? QStringLiteral("RelPagar") : QStringLiteral("RelReceber");
    l.titulo = m_pagar ? u("RELATÓRIO DE CONTAS À PAGAR") : u("RELATÓRIO DE CONTAS À RECEBER");
    l.conjunto = m_pagar ? QStringLiteral("frxDBPagar") : QStringLiteral("frxDBReceber");
    l.formatos = kMoedas;
    // The column offsets run to 1010 for receivables and 860 for payables, beyond the 700 at which
    // the other reports of this file end; hence landscape.
    l.paisagem = true;
    l.colunas = {Col("DOC", QStringLiteral("Documento"), 10),
                 Col("RAZAO", m_pagar ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente"), 110),
                 Col("DATA", u("Emissão"), 330),
                 Col("DTVENCIMENTO", QStringLiteral("Vencimento"), 410),
                 Col("VALOR", QStringLiteral("Valor"), 560, true),
                 Col("JUROS", QStringLiteral("Juros"), 630, true),
                 Col("DESCONTO", QStringLiteral("Desconto"), 700, true),
                 Col(m_pagar ? "VLPAGO" : "VRECEBIDO", m_pagar ? QStringLiteral("Pago") : QStringLiteral("Recebido"), 780, true),
                 Col("VL_RESTANTE", QStringLiteral("Restante"), 860, true)};
    if (!m_pagar)
        l.colunas << Col("DIAS_ATRASO", QStringLiteral("Atraso"), 920, true) << Col("JUROS_ATRASO", QStringLiteral("Juros atraso"), 1010, true);
    QStringList variaveis{QStringLiteral("PARAMETRO")};
    auto r = NovoRelatorio(l, c, variaveis);
    // Every total is also published as a report variable under its own key, besides the closing
    // line, which quotes five of them.
    for (auto it = totais.cbegin(); it != totais.cend(); ++it) r->DefinirVariavel(it.key(), moeda(it.value()));
    r->linhasFinais = {QStringLiteral("Total: ") + moeda(totais.value(QStringLiteral("TTOTAL"))) + QStringLiteral("   Juros: ") +
                       moeda(totais.value(QStringLiteral("TJUROS"))) + QStringLiteral("   Desconto: ") +
                       moeda(totais.value(QStringLiteral("TDESCONTO"))) +
                       (m_pagar ? QStringLiteral("   Pago: ") + moeda(totais.value(QStringLiteral("TPAGO")))
                                : QStringLiteral("   Recebido: ") + moeda(totais.value(QStringLiteral("TRECEBIDO")))) +
                       QStringLiteral("   Saldo: ") + moeda(totais.value(QStringLiteral("TSALDO")))};
    return r;
}

// ---------------------------------------------------------------------------------------------
// Cash book

TfrmParCaixa::TfrmParCaixa(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParCaixa"));
    setWindowTitle(QStringLiteral("Parâmetros - Caixa"));
    resize(540, 240);
    exportaPlanilha = false;
    cbConta = AddLista("cbConta", QStringLiteral("Selecione Conta:"), TListaRelatorio::Contas);
    cbPlano = AddLista("cbPlano", QStringLiteral("Selecione Plano de Conta:"), TListaRelatorio::Planos);
    cbEmpresa = AddLista("cbEmpresa", QStringLiteral("Selecione a Empresa:"), TListaRelatorio::Empresas);
    AddPeriodo(true, false);
}

QString TfrmParCaixa::frxReportGetValue(const QString& variavel) const
{
    // The balance is not computed here but taken from m_saldo, which stays empty until
    // MontarRelatorio has run its query.
    if (variavel == QLatin1String("SALDO")) return m_saldo;
    if (variavel != QLatin1String("PARAMETRO")) return {};
    // Only one filter is named, by precedence: period, company, account, plan. With no period,
    // company 2 and account 5 the caption is "EMPRESA:2", although both choices are passed to the
    // query.
    if (PeriodoInformado()) return LegendaPeriodo();
    const TEscolha empresa = Escolha(cbEmpresa);
    if (!empresa.Vazia_()) return QStringLiteral("EMPRESA:") + QString::number(empresa.codigo.toLongLong());
    const TEscolha conta = Escolha(cbConta), plano = Escolha(cbPlano);
    // For account and plan, codes of zero or less do not count as a choice, so they fall through
    // to the next test and finally to the text for all.
    if (!conta.Vazia_() && conta.codigo.toLongLong() > 0) return QStringLiteral("CONTA:") + conta.codigo.toString();
    if (!plano.Vazia_() && plano.codigo.toLongLong() > 0) return QStringLiteral("PLANO:") + plano.codigo.toString();
    return QStringLiteral("<Todos>");
}

std::unique_ptr<TRelatorioPintado> TfrmParCaixa::MontarRelatorio()
{
    TParametrosLivroCaixa p;
    // The second argument is a range wide enough to take in any real movement, for use when no
    // period is given.
    if (!LerPeriodo(p.periodo, {QDate(1000, 1, 1), QDate(9999, 12, 1)})) return nullptr;
    p.conta = Escolha(cbConta);
    p.plano = Escolha(cbPlano);
    p.empresa = Escolha(cbEmpresa);
    QHash<QString, Currency> totais;
    const TConjuntosRelatorio c = RelFinanceiro::LivroCaixa(m_dados, p, &totais);
    // m_saldo has to be set before NovoRelatorio is called with SALDO among its variables, because
    // frxReportGetValue answers that name from it; set later, the report could carry the previous
    // run's balance.
    m_saldo = moeda(totais.value(QStringLiteral("SALDO")));
    TLayoutRelatorio l;
    l.nome = QStringLiteral("RelCaixa");
    l.titulo = u("RELATÓRIO DE MOVIMENTO CAIXA");
    l.conjunto = QStringLiteral("frxDBCaixa");
    l.formatos = kMoedas;
    l.colunas = {Col("EMISSAO", QStringLiteral("Data"), 10),        Col("DOC", QStringLiteral("Doc."), 80),
                 Col("HISTORICO", u("Histórico"), 160),             Col("VIRTUAL_CONTA", QStringLiteral("Conta"), 380),
                 Col("VIRTUAL_PLANO", QStringLiteral("Plano"), 490), Col("ENTRADA", QStringLiteral("Entrada"), 630, true),
                 Col("SAIDA", QStringLiteral("Saída"), 700, true)};
    auto r = NovoRelatorio(l, c, {QStringLiteral("PARAMETRO"), QStringLiteral("SALDO")});
    // SALDO is answered as a variable but kept out of the header, where only PARAMETRO is listed;
    // the balance appears in the closing line.
    r->variaveisNoCabecalho = {QStringLiteral("PARAMETRO")};
    r->linhasFinais = {QStringLiteral("Saldo anterior: ") + moeda(totais.value(QStringLiteral("SALDO_ANTERIOR"))) +
                       QStringLiteral("   Entradas: ") + moeda(totais.value(QStringLiteral("TENTRADA"))) +
                       u("   Saídas: ") + moeda(totais.value(QStringLiteral("TSAIDA"))) + QStringLiteral("   Saldo: ") +
                       m_saldo};
    return r;
}

// ---------------------------------------------------------------------------------------------
// Cash summary

TfrmParResumoCaixa::TfrmParResumoCaixa(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParResumoCaixa"));
    setWindowTitle(QStringLiteral("Parâmetros - Resumo  Caixa"));
    resize(460, 200);
    edtData = AddData(QStringLiteral("Data"));
    cbUsuario = AddOpcoes("cbUsuario", u("Usuário"), {});
    cbCaixa = AddOpcoes("cbCaixa", QStringLiteral("Caixa"), {});
    // The shifts follow the user (and the date at the next choice of user).
    connect(cbUsuario, &QComboBox::currentIndexChanged, this, [this] { CarregarTurnos(); });
}

void TfrmParResumoCaixa::CarregarListas()
{
    // Without the blocker, clear, the first addItem and setCurrentIndex could each fire
    // currentIndexChanged and run the shift query. It covers cbUsuario until the method returns,
    // which is why CarregarTurnos is called explicitly at the end.
    const QSignalBlocker b(cbUsuario);
    cbUsuario->clear();
    // Every user by login, without an "all" row; none chosen at first.
    const TItensLista usuarios = CarregarLista(m_dados, TListaRelatorio::Usuarios, QString());
    // Starting at 1 skips row 0, the "all" entry. In each pair the second part is the text shown
    // and the first is the code, kept as item data for CarregarTurnos and Imprimir.
    for (int i = 1; i < usuarios.size(); ++i) cbUsuario->addItem(usuarios.at(i).second, usuarios.at(i).first);
    // Adding the first item to an empty combo box selects it, so the choice has to be cleared
    // again; Imprimir refuses to go on while the index is -1.
    cbUsuario->setCurrentIndex(-1);
    CarregarTurnos();
}

void TfrmParResumoCaixa::CarregarTurnos()
{
    // Emptying the box first means a failed query leaves no shifts of the previous user behind:
    // the index ends at -1 and Imprimir stops.
    cbCaixa->clear();
    const int usuario = cbUsuario->currentIndex() >= 0 ? cbUsuario->currentData().toInt() : 0;
    try {
        // Turnos delivers its whole result before the first item is added, so an exception from it
        // leaves the box empty rather than half filled. The lote value is kept as item data, which
        // Imprimir later sends as FLote.
        for (const auto& [lote, periodo] :
             RelFinanceiro::Turnos(m_dados, QDate::fromString(edtData->text(), kData), usuario))
            cbCaixa->addItem(periodo, lote);
    } catch (const EFiscException& e) {
        TDialogo::Erro(windowTitle(), e.Message());
    }
    cbCaixa->setCurrentIndex(cbCaixa->count() > 0 ? 0 : -1);
}

// Replaces the usual printing: no report is built here, and MontarRelatorio returns null for this
// class. The user is checked before the shift because the shift list depends on the user, so the
// first message names the real cause.
void TfrmParResumoCaixa::Imprimir()
{
    if (cbUsuario->currentIndex() < 0) {
        TDialogo::Avisar(windowTitle(), u("Selecione o usuário!"));
        return;
    }
    if (cbCaixa->currentIndex() < 0) {
        TDialogo::Avisar(windowTitle(), QStringLiteral("Selecione o Caixa!"));
        return;
    }
    const QString titulo = u("Fechamento de Caixa - Usuário:") + m_dados.vUsuario;
    AbrirTelaRegistrada(QStringLiteral("TfrmResumoCaixa"), titulo,
                        {{QStringLiteral("FLote"), cbCaixa->currentData().toInt()},
                         {QStringLiteral("FUsuario"), cbUsuario->currentData().toInt()},
                         {QStringLiteral("Tag"), 2},
                         {QStringLiteral("windowTitle"), titulo}},
                        this);
}

// ---------------------------------------------------------------------------------------------
// Financial summary and balance sheet

TfrmParFinanceiro::TfrmParFinanceiro(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParFinanceiro"));
    setWindowTitle(QStringLiteral("Parâmetros - Resumo Financeiro"));
    resize(460, 180);
    edtData = AddData(QStringLiteral("Data"));
    cbEmpresa = AddLista("cbEmpresa", QStringLiteral("Empresa"), TListaRelatorio::Empresas);
}

QString TfrmParFinanceiro::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    return QStringLiteral("DATA:") + edtData->text() + QStringLiteral(" | EMPRESA:") + Texto(cbEmpresa);
}

std::unique_ptr<TRelatorioPintado> TfrmParFinanceiro::MontarRelatorio()
{
    TParametrosPosicao p;
    // Only the end of the period is set, since the screen has a single date. LerPeriodo serves the
    // pair of period boxes, which this screen does not create, so the date is validated here.
    p.periodo.fim = QDate::fromString(edtData->text(), kData);
    if (!p.periodo.fim.isValid()) {
        TDialogo::Erro(windowTitle(), QLatin1Char('\'') + edtData->text() + u("' não é uma data válida"));
        return nullptr;
    }
    p.empresa = Escolha(cbEmpresa);
    p.hoje = hoje();
    const TConjuntosRelatorio c = RelFinanceiro::Financeiro(m_dados, p);
    TLayoutRelatorio l;
    l.nome = QStringLiteral("RelFinanceiro");
    l.titulo = QStringLiteral("RESUMO FINANCEIRO POR CONTA");
    l.conjunto = QStringLiteral("frxDBDiario");
    l.formatos = kMoedas;
    l.colunas = {Col("CONTA", QStringLiteral("Conta"), 10), Col("ENTRADA", QStringLiteral("Entrada"), 480, true),
                 Col("SAIDA", QStringLiteral("Saída"), 590, true), Col("SALDO", QStringLiteral("Saldo"), 700, true)};
    auto r = NovoRelatorio(l, c);
    const TConjuntoConsulta& d = c.Conjunto(l.conjunto);
    // The total sums the SALDO column of the rows shown: accounts with 150.00 and -50.00 give
    // 100.00.
    r->linhasFinais = {QStringLiteral("Saldo: ") + moeda(SomaCampo(d, QStringLiteral("SALDO")))};
    return r;
}

TfrmParBalanco::TfrmParBalanco(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParBalanco"));
    setWindowTitle(u("Parâmetros - Balanço Financeiro"));
    resize(500, 180);
    exportaPlanilha = false;
    AddPeriodo(false, false);
    // Must follow AddPeriodo, which creates the end-date box; the text is then set to the end of
    // the current month.
    edtDataFim->setText(fimDoMes(hoje()));
    cbEmpresa = AddLista("cbEmpresa", QStringLiteral("Selecione Empresa"), TListaRelatorio::Empresas);
}

QString TfrmParBalanco::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    return u("PERÍODO DE :") + edtDataIni->text() + u("ATÉ: ") + edtDataFim->text() + QStringLiteral(" | EMPRESA:") +
           Texto(cbEmpresa);
}

std::unique_ptr<TRelatorioPintado> TfrmParBalanco::MontarRelatorio()
{
    TParametrosPosicao p;
    if (!LerPeriodo(p.periodo, PeriodoTodo())) return nullptr;
    p.empresa = Escolha(cbEmpresa);
    p.hoje = hoje();
    const TConjuntosRelatorio c = RelFinanceiro::Balanco(m_dados, p);
    TLayoutRelatorio l;
    l.nome = QStringLiteral("RelBalancoFi");
    l.titulo = u("BALANÇO FINANCEIRO");
    l.conjunto = QStringLiteral("frxDBBalanco");
    l.formatos = kMoedas;
    l.colunas = {Col("CONTA", QStringLiteral("Grupo"), 10), Col("DATA", QStringLiteral("Data"), 160),
                 Col("NOME", QStringLiteral("Conta / Documento"), 240), Col("ENTRADA", QStringLiteral("Entrada"), 600, true),
                 Col("SAIDA", QStringLiteral("Saída"), 700, true)};
    auto r = NovoRelatorio(l, c);
    const TConjuntoConsulta& d = c.Conjunto(l.conjunto);
    const Currency e = SomaCampo(d, QStringLiteral("ENTRADA")), s = SomaCampo(d, QStringLiteral("SAIDA"));
    // The balance adds the two sums instead of subtracting, so it relies on SAIDA values being
    // negative: entries of 100.00 and exits of -30.00 give 70.00.
    r->linhasFinais = {QStringLiteral("Entradas: ") + moeda(e) + u("   Saídas: ") + moeda(s) +
                       QStringLiteral("   Saldo: ") + moeda(e + s)};
    return r;
}

// ---------------------------------------------------------------------------------------------
// Chart of accounts and card receipts

TfrmParPlanoConta::TfrmParPlanoConta(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParPlanoConta"));
    setWindowTitle(QStringLiteral("Parâmetros - Financeiro Plano Conta"));
    resize(520, 220);
    cbEmpresa = AddLista("cbEmpresa", QStringLiteral("Empresa"), TListaRelatorio::Empresas);
    AddPeriodo(true, false);
    cbPlano = AddLista("cbPlano", QStringLiteral("Plano de contas"), TListaRelatorio::Planos,
                       QStringLiteral("<Todos os planos de contas >"));
    // MontarRelatorio tests for row 1, so DETALHADO must stay second; an empty choice counts as
    // RESUMIDO.
    cbTipo = AddOpcoes("cbTipo", QStringLiteral("Tipo"), {QStringLiteral("RESUMIDO"), QStringLiteral("DETALHADO")});
}

QString TfrmParPlanoConta::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    return parametroEmpresaPeriodo(Texto(cbEmpresa), PeriodoInformado(), edtDataIni->text(), edtDataFim->text());
}

std::unique_ptr<TRelatorioPintado> TfrmParPlanoConta::MontarRelatorio()
{
    TParametrosPlanoConta p;
    // The fallback range must stay the one used by parametroEmpresaPeriodo, or the header would
    // quote dates other than those queried.
    if (!LerPeriodo(p.periodo, RelFinanceiro::PeriodoLargo())) return nullptr;
    p.empresa = Escolha(cbEmpresa);
    p.plano = Escolha(cbPlano);
    p.detalhado = cbTipo->currentIndex() == 1;
    const TConjuntosRelatorio c = RelFinanceiro::PlanoConta(m_dados, p);
    TLayoutRelatorio l;
    // detalhado selects the layout name, the dataset name and the column set together. l.conjunto
    // must be the name under which PlanoConta stored its rows, since c.Conjunto looks them up by
    // it for the totals.
    l.nome = p.detalhado ? QStringLiteral("RelFinanceiroPlanoD") : QStringLiteral("RelFinanceiroPlanoR");
    l.titulo = u("FINANCEIRO POR PLANO DE CONTAS");
    l.conjunto = p.detalhado ? QStringLiteral("frxPlanoD") : QStringLiteral("frxPlanoR");
    l.formatos = kMoedas;
    // The vector type is spelled out because a conditional expression cannot choose between two
    // bare brace lists.
    l.colunas = p.detalhado ? QVector<TColunaRelatorio>{Col("EMISSAO", QStringLiteral("Data"), 10),
                                                        Col("DOC", QStringLiteral("Doc."), 80),
                                                        Col("CONTA_COMPLETA", QStringLiteral("Conta"), 160),
                                                        Col("PLANO", QStringLiteral("Plano"), 240),
                                                        Col("HISTORICO", u("Histórico"), 420),
                                                        Col("ENTRADA", QStringLiteral("Entrada"), 620, true),
                                                        Col("SAIDA", QStringLiteral("Saída"), 700, true)}
                            : QVector<TColunaRelatorio>{Col("CONTA_COMPLETA", QStringLiteral("Conta"), 10),
                                                        Col("PLANO", QStringLiteral("Plano"), 120),
                                                        Col("ENTRADA", QStringLiteral("Entrada"), 590, true),
                                                        Col("SAIDA", QStringLiteral("Saída"), 700, true)};
    auto r = NovoRelatorio(l, c);
    const TConjuntoConsulta& d = c.Conjunto(l.conjunto);
    r->linhasFinais = {QStringLiteral("Entradas: ") + moeda(SomaCampo(d, QStringLiteral("ENTRADA"))) + u("   Saídas: ") +
                       moeda(SomaCampo(d, QStringLiteral("SAIDA")))};
    return r;
}

TfrmParFinanceiroCartao::TfrmParFinanceiroCartao(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParFinanceiroCartao"));
    setWindowTitle(u("Parâmetros - Financeiro Cartão"));
    resize(500, 200);
    ativacaoPadrao = false;
    cbEmpresa = AddLista("cbEmpresa", QStringLiteral("Empresa"), TListaRelatorio::Empresas);
    cbLocal = AddOpcoes("cbLocal", QStringLiteral("Local"), {QStringLiteral("CAIXA"), u("CONTAS À RECEBER")});
    AddPeriodo(true, false);
}

QString TfrmParFinanceiroCartao::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    return parametroEmpresaPeriodo(Texto(cbEmpresa), PeriodoInformado(), edtDataIni->text(), edtDataFim->text());
}

std::unique_ptr<TRelatorioPintado> TfrmParFinanceiroCartao::MontarRelatorio()
{
    TParametrosCartao p;
    if (!LerPeriodo(p.periodo, RelFinanceiro::PeriodoLargo())) return nullptr;
    p.empresa = Escolha(cbEmpresa);
    // Row 1 is the receivables option; any other index, including -1 for no choice, leaves receber
    // false.
    p.receber = cbLocal->currentIndex() == 1;
    const TConjuntosRelatorio c = RelFinanceiro::Cartao(m_dados, p);
    TLayoutRelatorio l;
    l.nome = QStringLiteral("RelFinanceiroCartao");
    l.titulo = u("FINANCEIRO - CARTÃO");
    l.conjunto = QStringLiteral("frxCartao");
    l.formatos = kMoedas;
    // The amount comes in the ENTRADA field, though its heading reads Valor, and the closing total
    // sums that same field.
    l.colunas = {Col("CODIGO", u("Código"), 10, true), Col("DATA_CREDITO", u("Crédito"), 80),
                 Col("HISTORICO", u("Histórico"), 170), Col("ENTRADA", QStringLiteral("Valor"), 700, true)};
    auto r = NovoRelatorio(l, c);
    r->linhasFinais = {QStringLiteral("Total: ") + moeda(SomaCampo(c.Conjunto(l.conjunto), QStringLiteral("ENTRADA")))};
    return r;
}
