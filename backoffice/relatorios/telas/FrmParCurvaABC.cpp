/*
 * Asks for a company and a period, runs the ABC product query and lays its rows out as a painted
 * report. MontarRelatorio drives this: it reads the filters, stores the query result under a
 * dataset name and closes with a count of products per curve. frxReportGetValue supplies the
 * period caption for the PARAMETRO variable.
 */
#include "backoffice/relatorios/telas/FrmParCurvaABC.h"

#include "backoffice/relatorios/telas/TextoRelatorio.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace relatorios_telas;

void TfrmParCurvaABC::Registrar()
{
    // Dados is tested when the screen is opened, not when it is registered, so registration may
    // run before the data module exists; opening without it yields no widget.
    TRegistroTelas::Registrar(QStringLiteral("TfrmParCurvaABC"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmParCurvaABC(*Dados, parent) : nullptr;
    });
}

TfrmParCurvaABC::TfrmParCurvaABC(TDados& dados, QWidget* parent) : TfrmParRelatorio(dados, parent)
{
    setObjectName(QStringLiteral("frmParCurvaABC"));
    setWindowTitle(u("Parâmentros Produtos"));
    resize(520, 200);
    cbEmpresa = AddLista("cbEmpresa", QStringLiteral("Selecione Empresa"), TListaRelatorio::Empresas);
    AddPeriodo(true, false);
    mensagemVazio = u("Não existe nenhum registro para ser visualizado!");
}

QString TfrmParCurvaABC::frxReportGetValue(const QString& variavel) const
{
    if (variavel != QLatin1String("PARAMETRO")) return {};
    return LegendaPeriodo(QStringLiteral("TODOS"));
}

std::unique_ptr<TRelatorioPintado> TfrmParCurvaABC::MontarRelatorio()
{
    TParametrosCurvaABC p;
    if (!LerPeriodo(p.periodo, PeriodoTodo())) return nullptr;
    p.empresa = Escolha(cbEmpresa);
    TConjuntosRelatorio c;
    // The name given here has to equal l.conjunto, since the rows are fetched again by that name
    // for the count.
    c.Definir(QStringLiteral("frxDBVendas"), TCurvaABC(m_dados).Executar(p));
    TLayoutRelatorio l;
    l.nome = QStringLiteral("RelCurvaABC");
    l.titulo = QStringLiteral("CURVA ABC DE PRODUTOS");
    l.conjunto = QStringLiteral("frxDBVendas");
    l.formatos = {{QStringLiteral("QTD"), TFormatoCampo::Quantidade},
                  {QStringLiteral("TOTAL"), TFormatoCampo::Moeda},
                  {QStringLiteral("PERCENTUAL"), TFormatoCampo::Percentual}};
    l.colunas = {{QStringLiteral("CURVA"), QStringLiteral("Curva"), 10},
                 {QStringLiteral("ID_PRODUTO"), u("Código"), 60, true},
                 {QStringLiteral("DESCRICAO"), u("Descrição"), 130},
                 {QStringLiteral("QTD"), QStringLiteral("Qtd."), 500, true},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total"), 600, true},
                 {QStringLiteral("PERCENTUAL"), QStringLiteral("% Acum."), 690, true}};
    auto r = NovoRelatorio(l, c);
    const TConjuntoConsulta& d = c.Conjunto(l.conjunto);
    int a = 0, b = 0, k = 0;
    // Whatever is neither A nor B falls into k: the rows A, A, B, C leave a=2, b=1, k=1.
    for (const QString& curva : d.Textos(QStringLiteral("CURVA")))
        (curva == QLatin1String("A") ? a : curva == QLatin1String("B") ? b : k)++;
    if (!d.linhas.isEmpty())
        r->linhasFinais = {QStringLiteral("Curva A: %1 produto(s)   Curva B: %2   Curva C: %3").arg(a).arg(b).arg(k)};
    return r;
}
