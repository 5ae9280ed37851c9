/*
 * Reads the company's active products into rows, recalculates a row in memory as its cells are
 * typed, and writes one row back to PRODUTO. Lista loads, Alterar changes the row and calls
 * Recalcular where needed, and Gravar stores it. Nothing reaches the database until Gravar, which
 * needs the sale price from before the edit to tell whether the price changed.
 */
#include "backoffice/precos/AjustaPreco.h"

#include "backoffice/produtos/CadastroProduto.h"
#include "common/base/FiscException.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"
#include "common/dados/EditorRegistro.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {

// Blank text counts as zero, so clearing a cell is a valid edit; nullopt is left for text that
// cannot be read as a number.
std::optional<Currency> lerValor(const QString& texto)
{
    if (texto.trimmed().isEmpty()) return Currency();
    return LerMoedaDigitada(texto);
}

} // namespace

TAjustaPreco::TAjustaPreco(TDados& dados, int empresa) : m_dados(dados), m_empresa(empresa) {}

QString TAjustaPreco::MensagemCustoAcimaDoPreco()
{
    return QString::fromUtf8("O preço de compra não pode ser maior que o preço de venda.");
}

QList<TLinhaAjuste> TAjustaPreco::Lista(Coluna coluna, const QString& texto) const
{
    QString sql = QStringLiteral("SELECT CODIGO, REFERENCIA, CODBARRA, DESCRICAO, PR_CUSTO, PERC_CUSTO, PR_CUSTO2, "
                                 "MARGEM, PR_VENDA FROM PRODUTO WHERE ATIVO = 'S' AND EMPRESA = ?");
    QVariantList params{m_empresa};
    const QString t = texto.trimmed().toUpper();
    static const char* const kColunas[] = {"CODIGO", "REFERENCIA", "CODBARRA", "DESCRICAO"};
    const int c = static_cast<int>(coluna);
    // Nenhuma is -1, so this test also keeps kColunas from being indexed below zero; that choice
    // gives an unfiltered, unordered list.
    if (c >= 0 && !t.isEmpty()) {
        if (coluna == Coluna::Codigo) {
            bool ok = false;
            const qlonglong n = t.toLongLong(&ok);
            // A code search with letters can match nothing, so the list is empty without running
            // the query.
            if (!ok) return {};
            sql += QStringLiteral(" AND CODIGO = ?");
            params << n;
        } else if (coluna == Coluna::Descricao &&
                   m_dados.Valor(QStringLiteral("SELECT PESQUISA_POR_PARTE FROM EMPRESA WHERE CODIGO = ?"), {m_empresa})
                           .toString()
                           .trimmed() == QLatin1String("S")) {
            sql += QStringLiteral(" AND UPPER(DESCRICAO) CONTAINING CAST(? AS VARCHAR(200))");
            params << t;
        } else {
            // A column name cannot be a bound parameter, so it comes from the fixed table, whose
            // order must follow the Coluna enum; the typed text is still bound.
            sql += QStringLiteral(" AND UPPER(%1) STARTING WITH CAST(? AS VARCHAR(200))").arg(QLatin1String(kColunas[c]));
            params << t;
        }
    }
    if (c >= 0) sql += QStringLiteral(" ORDER BY %1").arg(QLatin1String(kColunas[c]));
    QSqlQuery q = m_dados.Executa(sql, params);
    QList<TLinhaAjuste> r;
    while (q.next()) {
        TLinhaAjuste l;
        l.codigo = q.value(0).toInt();
        l.referencia = q.value(1).toString();
        l.codbarra = q.value(2).toString();
        l.descricao = q.value(3).toString();
        l.prCusto = Currency::fromVariant(q.value(4));
        l.percCusto = Currency::fromVariant(q.value(5));
        l.prCusto2 = Currency::fromVariant(q.value(6));
        l.margem = Currency::fromVariant(q.value(7));
        l.prVenda = Currency::fromVariant(q.value(8));
        r << l;
    }
    return r;
}

// The cost must come first because the sale price is built on it. With purchase 10.00, cost
// percentage 10 and margin 50, the cost becomes 11.00 and the price 16.50.
void TAjustaPreco::Recalcular(TLinhaAjuste& l)
{
    l.prCusto2 = PrecificadorProduto::AplicarPercentual(l.percCusto, l.prCusto);
    l.prVenda = PrecificadorProduto::AplicarPercentual(l.margem, l.prCusto2);
}

bool TAjustaPreco::Alterar(TLinhaAjuste& l, Campo campo, const QString& texto)
{
    const auto v = lerValor(texto);
    if (!v) return false;
    switch (campo) {
    // Money is rounded to cents on entry, while the two percentages keep the decimals typed.
    case Campo::PrCusto: l.prCusto = v->roundTo(2); break;
    case Campo::PercCusto: l.percCusto = *v; break;
    case Campo::Margem: l.margem = *v; break;
    // Returns before Recalcular, which would replace the typed price with the one from the margin.
    // The margin is left unchanged, so a later edit of another cell computes the price anew.
    case Campo::PrVenda: l.prVenda = v->roundTo(2); return true;
    }
    Recalcular(l);
    return true;
}

void TAjustaPreco::Gravar(const TLinhaAjuste& l, Currency precoAnterior)
{
    // Checked before the transaction opens. The purchase price is compared, not the cost with its
    // percentage; equal prices pass.
    if (l.prCusto > l.prVenda) throw EFiscException(MensagemCustoAcimaDoPreco());
    TransacaoDados t(m_dados.Conexao());
    TEditorRegistro r(m_dados, {QStringLiteral("PRODUTO")});
    if (!r.Localizar({l.codigo})) throw EFiscException(QStringLiteral("Produto %1 não encontrado.").arg(l.codigo));
    r.Editar();
    r.Define(QStringLiteral("PR_CUSTO"), l.prCusto);
    r.Define(QStringLiteral("PERC_CUSTO"), l.percCusto);
    r.Define(QStringLiteral("PR_CUSTO2"), l.prCusto2);
    r.Define(QStringLiteral("MARGEM"), l.margem);
    r.Define(QStringLiteral("PR_VENDA"), l.prVenda);
    r.Postar();
    // Runs after the row is posted and before the commit, so the new price and its history entry
    // are stored together.
    if (l.prVenda != precoAnterior) PrecificadorProduto::TrocaPrecoVenda(m_dados, l.codigo, precoAnterior);
    t.Confirma();
}
