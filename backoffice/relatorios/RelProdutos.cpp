/*
 * Produces the product sales rankings, the sales histories and the list of sold products by NCM,
 * along with the captions, layout names and filter texts that go with them. The queries sum sale
 * items per product in Firebird and join the product record afterwards where they can. Rankings by
 * quantity or value are ordered and cut by the database, while profit rankings are computed,
 * sorted and cut here because their order depends on figures worked out in Currency. Layout and
 * dataset names are chosen by separate functions from the same parameters, so they have to be
 * changed together. The NCM query is handed back as text with its values; the other queries are
 * run here through LerConjunto.
 */
#include "backoffice/relatorios/RelProdutos.h"

#include "common/base/Currency.h"
#include "common/dados/Dados.h"

#include <QHash>
#include <algorithm>

namespace {

QString u(const char* s)
{
    // Reads the literal as UTF-8, which the accented texts below depend on.
    return QString::fromUtf8(s);
}

// Items of sales neither cancelled nor open in the back office.
const char* kItensRanking = "FROM VENDAS_DETALHE D JOIN VENDAS_MASTER M ON M.CODIGO = D.FKVENDA "
                            "WHERE COALESCE(M.SITUACAO, '') NOT IN ('C', 'A')";

// Turns null into zero. An invalid QVariant, as value(0) gives for a row that does not exist, is
// also null, so an empty result becomes zero as well.
Currency valor(const QVariant& v)
{
    return v.isNull() ? Currency() : Currency::fromVariant(v);
}

// One product of a profit ranking. The amounts stay in Currency so that sorting compares numbers;
// they become text after the cut.
struct TLinhaLucro
{
    QVariant id, descricao, qtd;
    Currency custo, vendas, lucro, margem;
    QString lv;
};

} // namespace

namespace RelProdutos {

// Defined by exclusion: a mode added to the enum counts as a profit mode until it is named here.
// Layout and Ranking both rely on it, which keeps the layout and the datasets in step.
bool EhLucro(TModoProduto m)
{
    return m != TModoProduto::MaisVendidos && m != TModoProduto::MenosVendidos;
}

QString Caption(TModoProduto m)
{
    switch (m) {
    case TModoProduto::MaisVendidos: return QStringLiteral("Produtos - Mais Vendidos");
    case TModoProduto::MenosVendidos: return QStringLiteral("Produtos - Menos Vendidos");
    case TModoProduto::MaisLucrativos: return QStringLiteral("Produtos - Mais Lucrativo");
    case TModoProduto::MenosLucrativos: return QStringLiteral("Produtos - Menos Lucrativos");
    case TModoProduto::Lucratividade: return QStringLiteral("Produtos - Lucratividade");
    }
    // Reached when the value matches no enumerator.
    return {};
}

QString Layout(TModoProduto m)
{
    return EhLucro(m) ? QStringLiteral("RelVendasLucro") : QStringLiteral("RelProdutoVenda");
}

// `n` is the number of products, already as text: "10" gives "10 PRODUTOS MAIS VENDIDOS".
// Lucratividade leaves it out because Ranking does not apply the chosen quantity to that mode.
QString Titulo(TModoProduto m, const QString& n)
{
    switch (m) {
    case TModoProduto::MaisVendidos: return n + QStringLiteral(" PRODUTOS MAIS VENDIDOS");
    case TModoProduto::MenosVendidos: return n + QStringLiteral(" PRODUTOS MENOS VENDIDOS");
    case TModoProduto::MaisLucrativos: return n + QStringLiteral(" PRODUTOS MAIS LUCRATIVOS");
    case TModoProduto::MenosLucrativos: return n + QStringLiteral(" PRODUTOS MENOS LUCRATIVOS");
    case TModoProduto::Lucratividade: return QStringLiteral(" LUCRATIVIDADE DE PRODUTOS ");
    }
    return {};
}

// The keys have to match the menu items' names to the letter, including case. An unknown name
// gives 0, which is no mode in this table.
int ModoDoMenu(const QString& item)
{
    static const QHash<QString, int> modos{{QStringLiteral("MnProdutosMaisVendidos"), 1},
                                           {QStringLiteral("MnProdutosmenosvendidos"), 2},
                                           {QStringLiteral("MnProdutosmaislucrativos"), 3},
                                           {QStringLiteral("MnProdutosmenoslucrativos"), 4},
                                           {QStringLiteral("ProdutosLucratividades1"), 5}};
    return modos.value(item);
}

// The dates arrive already formatted and are ignored when no period was asked for.
QString Parametro(bool informarPeriodo, const QString& inicio, const QString& fim)
{
    return informarPeriodo ? u("PERÍODO DE ") + inicio + u(" ATÉ ") + fim : QStringLiteral("TODOS");
}

// The quantity and value modes fill frxDBVendas; the profit modes fill frxDBLucro and the one-row
// frxqrysomalucro. Since the rows start from sale items, a product that was not sold does not
// appear, even among the least sold.
TConjuntosRelatorio Ranking(TDados& dados, const TParametrosRanking& p)
{
    TConjuntosRelatorio r;
    TRestricoes filtro({QStringLiteral("M.DATA_EMISSAO")});
    // Without a period the ranking covers sales of all dates.
    if (p.informarPeriodo) filtro.Entre(QStringLiteral("M.DATA_EMISSAO"), p.inicio, p.fim);
    // A negative count would be an error both for Firebird's ROWS and for the resize further down.
    // With 0 the limited lists come out empty.
    const int n = std::max(0, p.quantidade);

    if (!EhLucro(p.modo)) {
        const bool desc = p.modo == TModoProduto::MaisVendidos;
        // A column name cannot be a bound value, so it is picked from two fixed texts.
        const QString coluna = p.porValor ? QStringLiteral("X.TOTAL") : QStringLiteral("X.QTD");
        // The product code after the sort column settles ties. If products 3 and 8 both sold 40
        // units and one place is left, 3 gets it on every run.
        const QString sql =
            QStringLiteral("SELECT X.ID_PRODUTO, P.DESCRICAO, X.QTD, X.TOTAL FROM (SELECT D.ID_PRODUTO + 0 AS ID_PRODUTO, "
                           "COALESCE(SUM(D.QTD), 0) AS QTD, COALESCE(SUM(D.TOTAL), 0) AS TOTAL ") +
            QLatin1String(kItensRanking) +
            QStringLiteral(" /*where*/ GROUP BY 1) X LEFT JOIN PRODUTO P ON P.CODIGO = X.ID_PRODUTO "
                           "ORDER BY ") +
            coluna + (desc ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", X.ID_PRODUTO ROWS ?");
        // `n` goes last because ROWS ? ends the statement, after the marks of the filter.
        r.Definir(QStringLiteral("frxDBVendas"), LerConjunto(dados, filtro.Aplicar(sql), filtro.Valores() + QVariantList{n}));
        return r;
    }

    // Profit: the sums per product from the database, the cost, average price and margin here in
    // fixed point.
    const QString sql =
        QStringLiteral("SELECT X.ID_PRODUTO, P.DESCRICAO, X.QTD, COALESCE(P.PR_CUSTO, 0) AS PR_CUSTO, X.PRECOS, "
                       "X.ITENS, X.TOTAL FROM (SELECT D.ID_PRODUTO + 0 AS ID_PRODUTO, COALESCE(SUM(D.QTD), 0) AS QTD, "
                       "COALESCE(SUM(D.PRECO), 0) AS PRECOS, COUNT(D.PRECO) AS ITENS, COALESCE(SUM(D.TOTAL), 0) AS TOTAL ") +
        QLatin1String(kItensRanking) +
        QStringLiteral(" /*where*/ GROUP BY 1) X LEFT JOIN PRODUTO P ON P.CODIGO = X.ID_PRODUTO");
    // The loop reads these columns by position: 0 product, 1 description, 2 quantity, 3 unit cost,
    // 4 sum of prices, 5 count of non-null prices, 6 total. The query has no ROWS, since which
    // products stay is known only after profit and margin are computed.
    const TConjuntoConsulta somas = LerConjunto(dados, filtro.Aplicar(sql), filtro.Valores());
    const Currency margemMinima = Currency::fromInt(p.margem);
    QVector<TLinhaLucro> linhas;
    linhas.reserve(somas.linhas.size());
    // The totals of the same rows (used when the ranking's period is the pickers' one).
    Currency totalQtd, totalVendas, totalCusto;
    for (const QVariantList& l : somas.linhas) {
        // Summed over all products read, before the list is cut, so the totals are not limited to
        // the products shown.
        totalQtd += valor(l.at(2));
        totalVendas += valor(l.at(6));
        // The cost is the product's present PR_CUSTO, applied to past sales too.
        totalCusto += valor(l.at(3)) * valor(l.at(2));
        TLinhaLucro x;
        x.id = l.at(0);
        x.descricao = l.at(1);
        x.qtd = l.at(2);
        const Currency qtd = valor(l.at(2));
        const int itens = l.at(5).toInt();
        // The mean counts each sale item once, whatever its quantity. One unit at 10.00 and nine
        // at 8.00 give a mean of 9.00, and `vendas` becomes 10 * 9.00 = 90.00. The test on `itens`
        // avoids dividing by zero when no item has a price.
        const Currency media = itens > 0 ? valor(l.at(4)) / Currency::fromInt(itens) : Currency();
        x.custo = valor(l.at(3)) * qtd;
        x.vendas = qtd * media;
        x.lucro = x.vendas - x.custo;
        // The margin is a percentage over cost: sales of 150.00 on a cost of 100.00 give 150 * 100
        // / 100 - 100 = 50.00. Multiplying before dividing keeps decimals that fixed point would
        // lose. A zero cost gives margin 0 instead of a division by zero.
        x.margem = x.custo == Currency() ? Currency()
                                          : (x.vendas * 100 / x.custo - Currency::fromInt(100)).roundTo(2);
        // Compares the rounded margin, and a margin equal to the minimum gets "+". A product
        // without cost has margin 0, so it gets "-" whenever the minimum is above zero.
        x.lv = x.margem >= margemMinima ? QStringLiteral("+") : QStringLiteral("-");
        linhas << x;
    }
    const auto porId = [](const TLinhaLucro& a, const TLinhaLucro& b) { return a.id.toLongLong() < b.id.toLongLong(); };
    // The query has no ORDER BY. Sorting by code first and then with a stable sort leaves products
    // of equal profit or margin in code order, so the cut is repeatable.
    std::stable_sort(linhas.begin(), linhas.end(), porId);
    if (p.modo == TModoProduto::MaisLucrativos)
        std::stable_sort(linhas.begin(), linhas.end(), [](const auto& a, const auto& b) { return a.lucro > b.lucro; });
    else if (p.modo == TModoProduto::MenosLucrativos)
        std::stable_sort(linhas.begin(), linhas.end(), [](const auto& a, const auto& b) { return a.lucro < b.lucro; });
    else
        std::stable_sort(linhas.begin(), linhas.end(), [](const auto& a, const auto& b) { return a.margem > b.margem; });
    // Lucratividade, sorted by highest margin in the last branch above, lists up to 100000
    // products regardless of p.quantidade.
    const int limite = p.modo == TModoProduto::Lucratividade ? 100000 : n;
    // The test matters because resize would otherwise pad a short list with empty rows.
    if (linhas.size() > limite) linhas.resize(limite);

    TConjuntoConsulta lucro;
    // The names follow the order of the values appended below; a new column has to go into both at
    // the same position.
    lucro.campos = QStringList{QStringLiteral("ID_PRODUTO"), QStringLiteral("DESCRICAO"), QStringLiteral("QTD"),
                               QStringLiteral("CUSTO"),      QStringLiteral("VENDAS"),    QStringLiteral("LUCRO"),
                               QStringLiteral("MARGEM"),     QStringLiteral("LV")};
    for (const TLinhaLucro& x : linhas)
        lucro.linhas << QVariantList{x.id, x.descricao, x.qtd, x.custo.toString(2), x.vendas.toString(2),
                                     x.lucro.toString(2), x.margem.toString(2), x.lv};
    r.Definir(QStringLiteral("frxDBLucro"), lucro);

    // The totals: always between the picker dates; read again only when the ranking covered others.
    Currency vlv = totalVendas, vlc = totalCusto;
    QVariant qtdTotal = totalQtd.toString(3);
    // Here the rows cover all dates, so their sums cannot serve as totals of the picker dates. The
    // query repeats the ranking's conditions and adds the dates; it can start with AND because
    // kItensRanking ends inside its WHERE.
    if (!p.informarPeriodo) {
        const TConjuntoConsulta t = LerConjunto(
            dados,
            QStringLiteral("SELECT COALESCE(SUM(X.QTD), 0), COALESCE(SUM(X.TOTAL), 0), COALESCE(SUM(X.QTD * "
                           "COALESCE(P.PR_CUSTO, 0)), 0) FROM (SELECT D.ID_PRODUTO + 0 AS ID_PRODUTO, SUM(D.QTD) AS "
                           "QTD, SUM(D.TOTAL) AS TOTAL ") +
                QLatin1String(kItensRanking) +
                QStringLiteral(" AND M.DATA_EMISSAO BETWEEN ? AND ? GROUP BY 1) X LEFT JOIN PRODUTO P ON "
                               "P.CODIGO = X.ID_PRODUTO"),
            {p.inicio, p.fim});
        // value(0) gives an empty value rather than failing if no row came back.
        qtdTotal = t.linhas.value(0).value(0);
        vlv = valor(t.linhas.value(0).value(1));
        vlc = valor(t.linhas.value(0).value(2));
    }
    // The margin of the summed amounts, not the average of the rows' margins: sales of 300.00 on a
    // cost of 240.00 give 25.00.
    const Currency mg = vlc == Currency() ? Currency() : (vlv * 100 / vlc - Currency::fromInt(100)).roundTo(2);
    TConjuntoConsulta soma;
    soma.campos = QStringList{QStringLiteral("QTD"), QStringLiteral("VLV"), QStringLiteral("VLC"), QStringLiteral("MG")};
    soma.linhas << QVariantList{qtdTotal, vlv.toString(2), vlc.toString(2), mg.toString(2)};
    r.Definir(QStringLiteral("frxqrysomalucro"), soma);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Histories

QString LayoutHistorico(const TParametrosHistoricoProduto& p)
{
    // The choice by p.detalhado has to agree with ConjuntoHistorico, which names the dataset that
    // the layout prints from.
    switch (p.tipo) {
    case TTipoHistoricoProduto::Geral:
        return p.detalhado ? QStringLiteral("RelHistoricoVendaProduto") : QStringLiteral("RelProdutoVendaR");
    case TTipoHistoricoProduto::Cliente:
        return p.detalhado ? QStringLiteral("RelHistoricoVendaProdutoCliente")
                           : QStringLiteral("RelHistoricoVendaProdutoClienteR");
    case TTipoHistoricoProduto::Vendedor:
        return p.detalhado ? QStringLiteral("RelHistoricoVendaProdutoVdd")
                           : QStringLiteral("RelHistoricoVendaProdutoVddR");
    }
    return {};
}

QString ConjuntoHistorico(bool detalhado)
{
    return detalhado ? QStringLiteral("frxDBHistorico") : QStringLiteral("frxDBHistoricoR");
}

// Picks the restrictions and the SELECT by report type, then joins them at the end. All six
// statements share one FROM with the same aliases, so the same filter fits the detail and the
// summary.
TConjuntosRelatorio Historico(TDados& dados, const TParametrosHistoricoProduto& p)
{
    // The date restriction is added in both cases; without a chosen period its bounds come from
    // PeriodoTodo().
    const TPeriodoRelatorio periodo = ResolverPeriodo(p.informarPeriodo, p.inicio, p.fim, PeriodoTodo().inicio,
                                                      PeriodoTodo().fim);
    TRestricoes filtro({QStringLiteral("M.DATA_EMISSAO"), QStringLiteral("D.ID_PRODUTO"), QStringLiteral("M.ID_CLIENTE"),
                        QStringLiteral("M.FK_VENDEDOR"), QStringLiteral("P.GRUPO")});
    filtro.Entre(QStringLiteral("M.DATA_EMISSAO"), periodo.inicio, periodo.fim);
    switch (p.tipo) {
    case TTipoHistoricoProduto::Geral:
        // Every product when none is chosen, whatever its code.
        filtro.Igual(QStringLiteral("D.ID_PRODUTO"), p.produto);
        filtro.Padrao(QStringLiteral("M.ID_CLIENTE"), p.cliente);
        filtro.Padrao(QStringLiteral("M.FK_VENDEDOR"), p.vendedor);
        filtro.Padrao(QStringLiteral("P.GRUPO"), p.grupo);
        break;
    case TTipoHistoricoProduto::Cliente:
        // This type does not restrict by seller, so a seller left in the parameters has no effect.
        filtro.Padrao(QStringLiteral("M.ID_CLIENTE"), p.cliente);
        filtro.Padrao(QStringLiteral("P.GRUPO"), p.grupo);
        filtro.Padrao(QStringLiteral("D.ID_PRODUTO"), p.produto);
        break;
    case TTipoHistoricoProduto::Vendedor:
        filtro.Padrao(QStringLiteral("M.ID_CLIENTE"), p.cliente);
        filtro.Padrao(QStringLiteral("P.GRUPO"), p.grupo);
        filtro.Padrao(QStringLiteral("M.FK_VENDEDOR"), p.vendedor);
        filtro.Padrao(QStringLiteral("D.ID_PRODUTO"), p.produto);
        break;
    }
    // Ends at the place for the restrictions, so the ORDER BY or GROUP BY can be appended after
    // it. The COALESCE keeps sales with a null SITUACAO, which a bare <> 'C' would drop. The LEFT
    // JOINs keep sales whose client, seller, product or group is not found.
    const QString de = QStringLiteral(
        " FROM VENDAS_DETALHE D JOIN VENDAS_MASTER M ON M.CODIGO = D.FKVENDA LEFT JOIN PRODUTO P ON P.CODIGO = "
        "D.ID_PRODUTO LEFT JOIN GRUPO G ON G.CODIGO = P.GRUPO LEFT JOIN PESSOA C ON C.CODIGO = M.ID_CLIENTE LEFT JOIN "
        "VENDEDORES V ON V.CODIGO = M.FK_VENDEDOR WHERE COALESCE(M.SITUACAO, '') <> 'C' /*where*/");
    QString sql;
    if (p.detalhado) {
        switch (p.tipo) {
        case TTipoHistoricoProduto::Geral:
            sql = QStringLiteral("SELECT M.DATA_EMISSAO AS DATA, M.CODIGO AS NUMERO, D.ID_PRODUTO AS CODIGO, "
                                 "P.REFERENCIA, P.DESCRICAO, COALESCE(D.QTD, 0) AS QTD, D.TOTAL") +
                  de + QStringLiteral(" ORDER BY M.DATA_EMISSAO, D.ID_PRODUTO, M.CODIGO");
            break;
        case TTipoHistoricoProduto::Cliente:
            sql = QStringLiteral("SELECT M.ID_CLIENTE AS IDPESSOA, C.RAZAO, M.DATA_EMISSAO AS DATA, M.CODIGO AS "
                                 "NUMERO, D.ID_PRODUTO AS CODIGO, P.REFERENCIA, P.DESCRICAO, G.DESCRICAO AS GRUPO, "
                                 "COALESCE(D.QTD, 0) AS QTD, D.TOTAL") +
                  de + QStringLiteral(" ORDER BY C.RAZAO, M.DATA_EMISSAO, D.ID_PRODUTO, M.CODIGO");
            break;
        case TTipoHistoricoProduto::Vendedor:
            sql = QStringLiteral("SELECT M.ID_CLIENTE AS IDPESSOA, C.RAZAO, V.NOME, M.DATA_EMISSAO AS DATA, M.CODIGO "
                                 "AS NUMERO, D.ID_PRODUTO AS CODIGO, P.REFERENCIA, P.DESCRICAO, G.DESCRICAO AS GRUPO, "
                                 "COALESCE(D.QTD, 0) AS QTD, D.TOTAL") +
                  de + QStringLiteral(" ORDER BY V.NOME, M.DATA_EMISSAO, D.ID_PRODUTO, M.CODIGO");
            break;
        }
    } else {
        switch (p.tipo) {
        case TTipoHistoricoProduto::Geral:
            // The 1 in the ORDER BY is the first column, the product code, which orders products
            // of the same description.
            sql = QStringLiteral("SELECT D.ID_PRODUTO AS CODIGO, P.REFERENCIA, P.DESCRICAO, COALESCE(SUM(D.QTD), 0) AS "
                                 "QTD, COALESCE(SUM(D.TOTAL), 0) AS TOTAL") +
                  de + QStringLiteral(" GROUP BY D.ID_PRODUTO, P.REFERENCIA, P.DESCRICAO ORDER BY P.DESCRICAO, 1");
            break;
        case TTipoHistoricoProduto::Cliente:
            sql = QStringLiteral("SELECT M.ID_CLIENTE AS IDPESSOA, C.RAZAO, D.ID_PRODUTO AS CODIGO, P.DESCRICAO, "
                                 "G.DESCRICAO AS GRUPO, COALESCE(SUM(D.QTD), 0) AS QTD, COALESCE(SUM(D.TOTAL), 0) AS "
                                 "TOTAL") +
                  de +
                  QStringLiteral(" GROUP BY M.ID_CLIENTE, C.RAZAO, D.ID_PRODUTO, P.DESCRICAO, G.DESCRICAO ORDER BY "
                                 "P.DESCRICAO, C.RAZAO, 1, 3");
            break;
        case TTipoHistoricoProduto::Vendedor:
            // Grouping by M.FK_VENDEDOR as well as the name keeps two sellers of the same name in
            // separate rows, although the code is not selected.
            sql = QStringLiteral("SELECT V.NOME, M.ID_CLIENTE AS IDPESSOA, C.RAZAO, D.ID_PRODUTO AS CODIGO, "
                                 "P.DESCRICAO, G.DESCRICAO AS GRUPO, COALESCE(SUM(D.QTD), 0) AS QTD, "
                                 "COALESCE(SUM(D.TOTAL), 0) AS TOTAL") +
                  de +
                  QStringLiteral(" GROUP BY M.FK_VENDEDOR, V.NOME, M.ID_CLIENTE, C.RAZAO, D.ID_PRODUTO, P.DESCRICAO, "
                                 "G.DESCRICAO ORDER BY V.NOME, D.ID_PRODUTO, C.RAZAO");
            break;
        }
    }
    TConjuntosRelatorio r;
    r.Definir(ConjuntoHistorico(p.detalhado), LerConjunto(dados, filtro.Aplicar(sql), filtro.Valores()));
    return r;
}

QString ParametroHistorico(const TParametrosHistoricoProduto& p, const TNomesFiltro& nomes, const QString& inicio,
                           const QString& fim)
{
    // An emptied box and the "all" choice are both left out of the text, since neither names
    // anything.
    const auto escolhido = [](const TEscolha& e) { return !e.Vazia_() && !e.Todos(); };
    QString r;
    if (escolhido(p.cliente)) r += QStringLiteral("CLIENTE:") + nomes.cliente;
    if (p.tipo == TTipoHistoricoProduto::Geral && escolhido(p.vendedor)) r += QStringLiteral(" VENDEDOR:") + nomes.vendedor;
    if (p.tipo != TTipoHistoricoProduto::Vendedor && escolhido(p.grupo)) r += QStringLiteral(" GRUPO:") + nomes.grupo;
    if (p.informarPeriodo) r += u(" PERÍODO DE:") + inicio + u(" ATÉ ") + fim;
    return r.isEmpty() ? QStringLiteral("<Todos>") : r;
}

// ---------------------------------------------------------------------------------------------
// NCM summary

QStringList OrdensProdutosVendidos()
{
    // The position in this list is the index into `ordens` in ConsultaProdutosVendidos, so both
    // lists must keep the same order.
    return {u("Descrição do produto"), QStringLiteral("Maior valor vendido"), QStringLiteral("Maior quantidade vendida"),
            QStringLiteral("NCM")};
}

namespace {
// The NCM without dots, trimmed.
const QString kNcmLimpo = QStringLiteral("TRIM(REPLACE(COALESCE(P.NCM, ''), '.', ''))");

// Finished sales of the current company (or of none) in the period, with their products.
QString vendasNcm()
{
    // Holds three marks: company, start and end. The cast to DATE drops the time, so a sale at
    // 15:00 on the last day still counts. The list and the count both use this text and therefore
    // cover the same sales.
    return QStringLiteral("FROM VENDAS_DETALHE D JOIN VENDAS_MASTER M ON M.CODIGO = D.FKVENDA WHERE M.SITUACAO = 'F' "
                          "AND (M.FKEMPRESA = ? OR M.FKEMPRESA IS NULL) AND CAST(M.DATA_EMISSAO AS DATE) BETWEEN ? AND "
                          "?");
}
} // namespace

QPair<QString, QVariantList> ConsultaProdutosVendidos(TDados& dados, const TParametrosProdutosVendidos& p)
{
    // An NCM of eight characters is shown with dots: 22021000 becomes 2202.10.00. A null or blank
    // one, or a product not found, reads (SEM NCM), and another length is shown as registered. The
    // single arg fills all the %1 marks.
    const QString ncm = QStringLiteral("CASE WHEN CHAR_LENGTH(%1) = 8 THEN SUBSTRING(%1 FROM 1 FOR 4) || '.' || "
                                       "SUBSTRING(%1 FROM 5 FOR 2) || '.' || SUBSTRING(%1 FROM 7 FOR 2) WHEN %1 = '' "
                                       "THEN '(SEM NCM)' ELSE TRIM(P.NCM) END")
                            .arg(kNcmLimpo);
    // The numbers are column positions in the SELECT below: 1 code, 2 description, 3 NCM, 5
    // quantity, 6 value. Inserting a column there shifts them.
    static const QStringList ordens{QStringLiteral("2, 1"), QStringLiteral("6 DESC, 2, 1"), QStringLiteral("5 DESC, 2, 1"),
                                    QStringLiteral("3, 2, 1")};
    QString sql = QStringLiteral("SELECT X.ID_PRODUTO AS CODIGO, P.DESCRICAO, CAST(") + ncm +
                  QStringLiteral(" AS VARCHAR(20)) AS NCM, P.UNIDADE, X.QTD_VENDIDA, X.VALOR_TOTAL FROM (SELECT "
                                 "D.ID_PRODUTO + 0 AS ID_PRODUTO, SUM(COALESCE(D.QTD, 0)) AS QTD_VENDIDA, SUM(COALESCE(D.TOTAL, 0)) AS "
                                 "VALOR_TOTAL ") +
                  vendasNcm() +
                  QStringLiteral(" GROUP BY 1) X LEFT JOIN PRODUTO P ON P.CODIGO = X.ID_PRODUTO");
    // Selects by length, so an incomplete code such as 2202 is listed too, not just the empty
    // ones. ProdutosSemNcm applies the same test.
    if (p.somenteSemNcm) sql += QStringLiteral(" WHERE CHAR_LENGTH(") + kNcmLimpo + QStringLiteral(") <> 8");
    // An index outside the list falls back to the order by description.
    sql += QStringLiteral(" ORDER BY ") + ordens.value(p.ordem, ordens.first());
    return {sql, {dados.idEmpresa, p.inicio, p.fim}};
}

// Counts products, not sale items: one sold five times without a full NCM counts once.
// p.somenteSemNcm and p.ordem play no part, so the count is the same whichever list is shown.
int ProdutosSemNcm(TDados& dados, const TParametrosProdutosVendidos& p)
{
    const TConjuntoConsulta c = LerConjunto(
        dados,
        QStringLiteral("SELECT COUNT(*) FROM (SELECT D.ID_PRODUTO + 0 AS ID_PRODUTO ") + vendasNcm() +
            QStringLiteral(" GROUP BY 1) X LEFT JOIN PRODUTO P ON P.CODIGO = X.ID_PRODUTO WHERE "
                           "CHAR_LENGTH(") +
            kNcmLimpo + QStringLiteral(") <> 8"),
        {dados.idEmpresa, p.inicio, p.fim});
    // Gives 0 if the result has no row.
    return c.linhas.value(0).value(0).toInt();
}

} // namespace RelProdutos
