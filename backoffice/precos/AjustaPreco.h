#pragma once
// The bulk price grid of "Ajusta Preço": the active products of the company in use with their purchase
// price, cost percentage, cost, margin and sale price, edited cell by cell and saved row by row. A
// saved row writes only the price columns that changed (the balance and every other column stay as
// other terminals left them); a sale-price change goes through the product register's price-change
// routine (price history and the price date).
#include "common/base/Currency.h"

#include <QList>
#include <QString>
#include <optional>

class TDados;

struct TLinhaAjuste
{
    int codigo = 0;
    QString referencia, codbarra, descricao;
    Currency prCusto, percCusto, prCusto2, margem, prVenda;
};

class TAjustaPreco
{
public:
    // Search columns of the list, in title order.
    enum class Coluna { Codigo = 0, Referencia = 1, CodBarra = 2, Descricao = 3, Nenhuma = -1 };
    enum class Campo { PrCusto, PercCusto, Margem, PrVenda };

    TAjustaPreco(TDados& dados, int empresa);

    // The company's active products restricted by `texto` on `coluna` (code: equal; the others: from
    // the start, or anywhere for descriptions when the company searches by part), ordered by it.
    QList<TLinhaAjuste> Lista(Coluna coluna, const QString& texto) const;

    // A cell typed in row `l`: cost percentage, purchase price or margin recompute the cost and the
    // sale price; the sale price changes alone. `texto` is read with ',' or '.' as the decimal point;
    // false when it is not a number.
    static bool Alterar(TLinhaAjuste& l, Campo campo, const QString& texto);
    // The pricing rule: cost = purchase + purchase x % / 100, price = cost + cost x margin / 100, each
    // rounded to cents half away from zero.
    static void Recalcular(TLinhaAjuste& l);

    // Saves row `l`, whose sale price was `precoAnterior` when its edit began. A purchase price above
    // the sale price is refused (throws, nothing stored). Only changed price columns are written; a
    // new sale price records the old one in the price history and stamps the price date. One
    // transaction, committed.
    void Gravar(const TLinhaAjuste& l, Currency precoAnterior);

    static QString MensagemCustoAcimaDoPreco();

private:
    TDados& m_dados;
    int m_empresa;
};
