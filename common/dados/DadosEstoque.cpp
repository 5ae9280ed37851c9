// Stock routines of the data module: the two older balance paths, kit explosion for fiscal
// documents and the variant suffix of item descriptions.
#include "common/dados/Dados.h"

#include <QSqlQuery>
#include <cmath>

namespace {
// Reads the value through its decimal text; NULL, a missing row and text that is not a number all
// count as 0.
double numero(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toString().toDouble();
}

// Two decimals, half away from zero; the scaled value goes through its 15-digit text so that
// 3.335 * 100 counts as 333.5.
double r2(double x)
{
    const double escalado = QString::number(std::fabs(x) * 100.0, 'g', 15).toDouble();
    const double r = std::trunc(escalado + 0.5) / 100.0;
    // The rounding works on the absolute value and the sign returns here, so -1.005 gives -1.01
    // just as 1.005 gives 1.01.
    return x < 0 ? -r : r;
}

// `qtd` is the quantity for the whole document line, not for one kit.
struct Componente
{
    int produto = 0;
    double qtd = 0;
};

// Splits a line's value, discount and surcharge among the components in proportion to price times
// quantity. A value of 100.00 over three equal weights gives 33.33, 33.33 and 33.34. The order of
// `comps` matters, since the last one absorbs the rounding.
TItensKitFiscal reparte(TDados& d, int aIdKit, const std::vector<Componente>& comps, double aValorItem,
                        double aDesconto, double aAcrescimo)
{
    TItensKitFiscal r;
    if (comps.empty()) return r;
    std::vector<double> pesos;
    double total = 0;
    for (const Componente& c : comps) {
        double preco = numero(d.Valor(
            QStringLiteral("SELECT FIRST 1 PRECO FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ? AND ID_PRODUTO = ?"),
            {aIdKit, c.produto}));
        // The price in the kit's recipe comes first; when it is missing or not positive, the
        // product's own sale price is used.
        if (!(preco > 0))
            preco = numero(d.Valor(QStringLiteral("SELECT PR_VENDA FROM PRODUTO WHERE CODIGO = ?"), {c.produto}));
        double peso = preco * c.qtd;
        // Without a price the quantity is the weight, and without a quantity the weight is 1.
        // Every weight is thus positive and the division by `total` is defined.
        if (!(peso > 0)) peso = c.qtd;
        if (!(peso > 0)) peso = 1;
        pesos.push_back(peso);
        total += peso;
    }
    if (!(total > 0)) total = double(comps.size());
    double somaValor = 0, somaDesc = 0, somaAcr = 0;
    for (size_t i = 0; i < comps.size(); ++i) {
        TItemKitFiscal item;
        item.ID_PRODUTO = comps[i].produto;
        item.QTD = comps[i].qtd;
        if (i + 1 < comps.size()) {
            item.VALOR_ITEM = r2(aValorItem * pesos[i] / total);
            item.VDESCONTO = r2(aDesconto * pesos[i] / total);
            item.ACRESCIMO = r2(aAcrescimo * pesos[i] / total);
            somaValor += item.VALOR_ITEM;
            somaDesc += item.VDESCONTO;
            somaAcr += item.ACRESCIMO;
        } else {
            // The last one takes what is left, so that the shares add up to the line exactly.
            item.VALOR_ITEM = r2(aValorItem - somaValor);
            item.VDESCONTO = r2(aDesconto - somaDesc);
            item.ACRESCIMO = r2(aAcrescimo - somaAcr);
        }
        // Left unrounded, so that price times quantity leads back to the value: 10.00 over 3 units
        // is 3.3333... A zero quantity takes the whole value as its price instead of dividing.
        item.PRECO = item.QTD != 0 ? item.VALOR_ITEM / item.QTD : item.VALOR_ITEM;
        r.push_back(item);
    }
    return r;
}
} // namespace

// `Qtd` is a signed change, negative to take stock out. Services are skipped, and so are composed
// products unless they are manufactured (FABRICADO = S). COALESCE is needed because NULL plus a
// number stays NULL. There is no Commit here, unlike in EstornaEstoque, so that is left to the
// caller.
void TDados::AtualizaEstoque(double Qtd, double IdProduto)
{
    Executa(QStringLiteral("UPDATE PRODUTO SET QTD_ATUAL = COALESCE(QTD_ATUAL, 0) + CAST(? AS DOUBLE PRECISION) "
                           "WHERE CODIGO = ? AND (SERVICO IS NULL OR SERVICO = 'N') "
                           "AND (COMPOSICAO IS NULL OR COMPOSICAO <> 'S' OR FABRICADO = 'S')"),
            {Qtd, qint64(IdProduto)});
}

void TDados::EstornaEstoque(int Codigo, double QtdAtual, double QtdFiscal, qint16 op)
{
    // Any `op` other than 0 leaves both balances alone and does not commit.
    if (op != 0) return;
    Executa(QStringLiteral("UPDATE PRODUTO SET QTD_ATUAL = COALESCE(QTD_ATUAL, 0) + CAST(? AS DOUBLE PRECISION), "
                           "E_MEDIO = COALESCE(E_MEDIO, 0) + CAST(? AS DOUBLE PRECISION) WHERE CODIGO = ?"),
            {QtdAtual, QtdFiscal, Codigo});
    Commit();
}

bool TDados::DeveExplodirKitFiscal(int aIdProduto)
{
    if (aIdProduto < 1) return false;
    QSqlQuery q = Executa(QStringLiteral("SELECT EXPLODIR_NF, COMPOSICAO FROM PRODUTO WHERE CODIGO = ?"), {aIdProduto});
    if (!q.next()) return false;
    // Both flags must be S: a composed product without EXPLODIR_NF stays a single line.
    return q.value(0).toString().trimmed() == QLatin1String("S") &&
           q.value(1).toString().trimmed() == QLatin1String("S");
}

// Uses the components recorded with the sale line, whereas ExplodirKitFiscalPorReceita reads the
// product's current recipe. An empty result means that there was nothing to split.
TItensKitFiscal TDados::ExplodirKitFiscal(int aFkVendaDetalhe, int aIdKit, double aValorItem, double aDesconto,
                                          double aAcrescimo)
{
    if (aFkVendaDetalhe <= 0) return {};
    std::vector<Componente> comps;
    QSqlQuery q = Executa(
        QStringLiteral("SELECT ID_PRODUTO, QTD FROM VENDAS_COMPOSICAO WHERE FK_VENDA_DETALHE = ? ORDER BY CODIGO"),
        {aFkVendaDetalhe});
    while (q.next()) comps.push_back({q.value(0).toInt(), numero(q.value(1))});
    // Releases the finished cursor before reparte runs its own queries.
    q.finish();
    return reparte(*this, aIdKit, comps, aValorItem, aDesconto, aAcrescimo);
}

TItensKitFiscal TDados::ExplodirKitFiscalPorReceita(int aIdKit, double aQtdKit, double aValorItem, double aDesconto,
                                                    double aAcrescimo)
{
    if (aIdKit <= 0) return {};
    std::vector<Componente> comps;
    QSqlQuery q =
        Executa(QStringLiteral(
                    "SELECT ID_PRODUTO, QUANTIDADE FROM PRODUTO_COMPOSICAO WHERE FK_PRODUTO = ? ORDER BY ID_PRODUTO"),
                {aIdKit});
    while (q.next()) comps.push_back({q.value(0).toInt(), numero(q.value(1)) * aQtdKit});
    q.finish();
    return reparte(*this, aIdKit, comps, aValorItem, aDesconto, aAcrescimo);
}

// With a variant, size and colour form the suffix: "M" and "AZUL" give " - M AZUL", and a missing
// size gives " - AZUL". MEDIDAS is read only when no variant is given, so a variant code without a
// row yields no suffix.
QString TDados::SufixoGrade(int aProduto, int aGrade)
{
    QString texto;
    if (aGrade > 0) {
        QSqlQuery q = Executa(QStringLiteral("SELECT TAMANHO, COR FROM PRODUTO_GRADE WHERE CODIGO = ?"), {aGrade});
        if (q.next()) {
            const QString tamanho = q.value(0).toString().trimmed();
            const QString cor = q.value(1).toString().trimmed();
            texto = cor.isEmpty() ? tamanho : (tamanho + QLatin1Char(' ') + cor).trimmed();
        }
    } else if (aProduto > 0) {
        texto = Valor(QStringLiteral("SELECT MEDIDAS FROM PRODUTO WHERE CODIGO = ?"), {aProduto}).toString().trimmed();
    }
    return texto.isEmpty() ? QString() : QStringLiteral(" - ") + texto;
}

void TDados::GradeGetText(const QString& textoCampo, QString& Text, bool DisplayText, const QVariant& fkGradeDaLinha)
{
    Text = textoCampo;
    // The suffix is added only to text for display, so the text for editing remains the bare
    // field. Product 0 is passed because the variant alone decides here.
    if (DisplayText && fkGradeDaLinha.isValid() && !fkGradeDaLinha.isNull() && fkGradeDaLinha.toInt() > 0)
        Text += SufixoGrade(0, fkGradeDaLinha.toInt());
}
