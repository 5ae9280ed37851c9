#pragma once
// The datasets of the product sales reports, without windows:
//   - the rankings of the products screen: sales by quantity or value ("frxDBVendas"), profit
//     ("frxDBLucro") with its totals ("frxqrysomalucro"); items of sales neither cancelled "C" nor
//     open in the back office "A";
//   - the three sales histories by product (general, per customer, per salesperson): items of sales
//     not cancelled, summary "frxDBHistoricoR" or detail "frxDBHistorico";
//   - the NCM summary of the products the current company sold (finished sales only).
// Every chosen code and date is a bound value.
#include "backoffice/relatorios/ConsultaRelatorio.h"

#include <QDate>
#include <QString>
#include <QVariantList>

class TDados;

// The five modes of the products screen.
enum class TModoProduto { MaisVendidos = 1, MenosVendidos = 2, MaisLucrativos = 3, MenosLucrativos = 4, Lucratividade = 5 };

struct TParametrosRanking
{
    TModoProduto modo = TModoProduto::MaisVendidos;
    int quantidade = 1;   // N, the first rows of the order
    bool porValor = false; // "Ordenado Por" "Valor" (modes 1 and 2)
    int margem = 30;      // "Margem" % (modes 3 to 5)
    bool informarPeriodo = false;
    QDate inicio, fim;    // the pickers (the profit totals always use them)
};

namespace RelProdutos {

bool EhLucro(TModoProduto m);
// The window caption, the layout's name and the title variable "TITULO" of a mode.
QString Caption(TModoProduto m);
QString Layout(TModoProduto m);
QString Titulo(TModoProduto m, const QString& n);
// The mode of a menu entry's name ("MnProdutosMaisVendidos" ...); 0 when none.
int ModoDoMenu(const QString& item);

// "frxDBVendas" (modes 1, 2) or "frxDBLucro" and "frxqrysomalucro" (modes 3 to 5).
TConjuntosRelatorio Ranking(TDados& dados, const TParametrosRanking& p);
// "PERÍODO DE " + start + " ATÉ " + end when ticked, else "TODOS".
QString Parametro(bool informarPeriodo, const QString& inicio, const QString& fim);

} // namespace RelProdutos

// The three sales histories.
enum class TTipoHistoricoProduto { Geral, Cliente, Vendedor };

struct TParametrosHistoricoProduto
{
    TTipoHistoricoProduto tipo = TTipoHistoricoProduto::Geral;
    bool detalhado = false;
    TEscolha produto = TEscolha::De(0);
    TEscolha cliente = TEscolha::De(0);
    TEscolha vendedor = TEscolha::De(0);
    TEscolha grupo = TEscolha::De(0);
    bool informarPeriodo = false;
    QDate inicio, fim;
};

namespace RelProdutos {
// "RelProdutoVendaR" / "RelHistoricoVendaProduto", ... of a history and level.
QString LayoutHistorico(const TParametrosHistoricoProduto& p);
// "frxDBHistoricoR" or "frxDBHistorico".
QString ConjuntoHistorico(bool detalhado);
TConjuntosRelatorio Historico(TDados& dados, const TParametrosHistoricoProduto& p);
// "PARAMETRO" from the shown names of the boxes (empty or code 0: not written).
struct TNomesFiltro
{
    QString cliente, vendedor, grupo;
};
QString ParametroHistorico(const TParametrosHistoricoProduto& p, const TNomesFiltro& nomes, const QString& inicio,
                           const QString& fim);
} // namespace RelProdutos

// The NCM summary of products sold.
struct TParametrosProdutosVendidos
{
    QDate inicio, fim;
    // "Descrição do produto", "Maior valor vendido", "Maior quantidade vendida", "NCM".
    int ordem = 0;
    bool somenteSemNcm = false;
};

namespace RelProdutos {
QStringList OrdensProdutosVendidos();
// The query of the rows (CODIGO, DESCRICAO, NCM shown, UNIDADE, QTD_VENDIDA, VALOR_TOTAL) with
// its bound values; the company is the current one (a sale without company counts as it).
QPair<QString, QVariantList> ConsultaProdutosVendidos(TDados& dados, const TParametrosProdutosVendidos& p);
// The number of distinct products sold in the period whose NCM is not valid.
int ProdutosSemNcm(TDados& dados, const TParametrosProdutosVendidos& p);
} // namespace RelProdutos
