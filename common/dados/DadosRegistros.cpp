// Product price and cost routines of the purchase entry, the last-price history and the fill-in
// of descriptive columns.
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/CustoEntrada.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlRecord>
#include <stdexcept>

// A decimal parameter typed wide: a value beyond its column fails with an overflow error in
// the database instead of being narrowed by the driver on the way in.
#define P_DECIMAL "CAST(? AS NUMERIC(18,4))"

namespace {

// Takes the date from TAmbiente, the same clock the WhatsApp queue uses, not directly from the
// system.
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}

// Percentages are kept as whole numbers, 40 meaning 40%, hence the factor in the formulas below.
const Currency kCem = Currency::fromInt(100);

// Working copy of a product's price columns: read by lerProduto, changed in memory, then written
// back in one UPDATE.
struct PrecosProduto
{
    Currency prVenda, prCusto, prCusto2, percCusto, margem;
};

// The indexes follow the column order of the SELECT, so both must change together. Returns false
// and leaves `p` untouched when the product does not exist.
bool lerProduto(TDados& d, int produto, PrecosProduto& p)
{
    QSqlQuery q = d.Executa(
        QStringLiteral("SELECT PR_VENDA, PR_CUSTO, PR_CUSTO2, PERC_CUSTO, MARGEM FROM PRODUTO WHERE CODIGO = ?"),
        {produto});
    if (!q.next()) return false;
    p.prVenda = Currency::fromVariant(q.value(0));
    p.prCusto = Currency::fromVariant(q.value(1));
    p.prCusto2 = Currency::fromVariant(q.value(2));
    p.percCusto = Currency::fromVariant(q.value(3));
    p.margem = Currency::fromVariant(q.value(4));
    return true;
}

// Width in characters of a text column (0 when unknown).
int larguraColuna(TDados& d, const QString& tabela, const QString& coluna)
{
    // The names are compared as stored in the system tables, so they are passed in upper case. A
    // column that is not found, or has no character length, gives 0, which cortado takes as no
    // limit.
    const QVariant v = d.Valor(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                                              "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                              "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?"),
                               {tabela, coluna});
    return v.isNull() ? 0 : v.toInt();
}

// Null stays null instead of becoming an empty text. With width 5, "ABCDEFG" becomes "ABCDE".
QVariant cortado(const QVariant& v, int largura)
{
    if (v.isNull() || largura <= 0) return v;
    return v.toString().left(largura);
}

} // namespace

// Recalculates cost, sale price and margin after a purchase. bAtualizaCusto decides whether the
// costs change; bAjusteCompra decides whether the given sale price sets the margin or a stored
// margin sets the sale price. False covers an invalid id, an unknown product and a logged failure.
bool TDados::AjustaPreco(int produto, int compra, Currency preco, Currency venda, bool bAjusteCompra,
                         bool bAtualizaCusto)
{
    if (produto < 1) return false;
    try {
        // A unit of its own: on failure only this change is undone, never the caller's work.
        TransacaoDados t(Conexao());
        PrecosProduto p;
        if (!lerProduto(*this, produto, p)) return false;
        // Saved before the calculation overwrites it, because it goes into PR_VENDA_ANTERIOR.
        const Currency vendaAnterior = p.prVenda;

        if (bAtualizaCusto) {
            // A zero preco keeps the stored cost, yet the second cost is still rebuilt from it.
            // With cost 50 and PERC_CUSTO 10 it becomes 10 * 50 / 100 + 50 = 55.
            if (preco > Currency()) p.prCusto = TCustoEntrada::ArredondaCentavo(preco);
            p.prCusto2 = TCustoEntrada::ArredondaCentavo(p.percCusto * p.prCusto / kCem + p.prCusto);
        }
        // A zero venda keeps the current price. The margin follows from the price: 77 over a cost
        // of 55 gives 77 * 100 / 55 - 100 = 40. Without a positive cost the division is skipped
        // and the margin stays as it was.
        const auto aplicaVenda = [&] {
            if (venda > Currency()) p.prVenda = venda.roundTo(2);
            if (p.prCusto2 > Currency()) p.margem = (p.prVenda * kCem / p.prCusto2 - kCem).roundTo(2);
        };
        if (bAjusteCompra) {
            aplicaVenda();
        } else if (p.margem > Currency()) {
            // Here the margin rules and venda is ignored: 40% on a cost of 55 gives 22 + 55 = 77.
            p.prVenda = p.margem * p.prCusto2 / kCem + p.prCusto2;
        } else {
            aplicaVenda();
        }
        // Selling below cost would give a negative margin; it is stored as 0. A later call without
        // bAjusteCompra then takes the branch that uses the given price.
        if (p.margem < Currency()) p.margem = Currency();

        // The values are bound by position and must keep the order of the placeholders. Purchase
        // number and date are written even when no price changed.
        Executa(QStringLiteral("UPDATE PRODUTO SET PR_VENDA_ANTERIOR = " P_DECIMAL ", PR_CUSTO = " P_DECIMAL
                               ", PR_CUSTO2 = " P_DECIMAL ", "
                               "PR_VENDA = " P_DECIMAL ", MARGEM = " P_DECIMAL
                               ", ULT_COMPRA = ?, DT_ULT_COMP = ? WHERE CODIGO = ?"),
                {vendaAnterior.toVariant(), p.prCusto.toVariant(), p.prCusto2.toVariant(), p.prVenda.toVariant(),
                 p.margem.toVariant(), QString::number(compra), hoje(), produto});
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        GravaLog(QStringLiteral("Compras"),
                 QStringLiteral("AjustaPreco produto %1: %2").arg(produto).arg(QString::fromUtf8(e.what())));
        return false;
    }
}

// Sets both costs from a purchase and refits the percentages, leaving the sale price alone.
// `compra` must be positive; `custo` may be zero, and is then derived from PERC_CUSTO.
bool TDados::AjustaCusto(int produto, Currency compra, Currency custo)
{
    if (produto < 1 || compra <= Currency()) return false;
    try {
        TransacaoDados t(Conexao());
        PrecosProduto p;
        if (!lerProduto(*this, produto, p)) return false;
        const Currency custoAnterior = p.prCusto;
        p.prCusto = TCustoEntrada::ArredondaCentavo(compra);
        p.prCusto2 = TCustoEntrada::ArredondaCentavo(custo);
        if (custo <= Currency()) {
            p.prCusto2 = TCustoEntrada::ArredondaCentavo(p.percCusto * p.prCusto / kCem + p.prCusto);
        } else if (p.prCusto > Currency()) {
            // A given second cost redefines the percentage: cost 50 and second cost 60 give 60 *
            // 100 / 50 - 100 = 20. The rounded cost is tested before it is used as divisor.
            p.percCusto = (p.prCusto2 * kCem / p.prCusto - kCem).roundTo(2);
        }
        // The price is fixed here, so a higher cost lowers the margin: price 90 over 60 gives 50,
        // over 75 gives 20.
        if (p.prCusto2 > Currency()) p.margem = p.prVenda * kCem / p.prCusto2 - kCem;
        if (p.margem < Currency()) p.margem = Currency();

        Executa(QStringLiteral("UPDATE PRODUTO SET PR_CUSTO_ANTERIOR = " P_DECIMAL ", PR_CUSTO = " P_DECIMAL
                               ", PR_CUSTO2 = " P_DECIMAL ", "
                               "PERC_CUSTO = " P_DECIMAL ", MARGEM = " P_DECIMAL ", DT_ULT_COMP = ? WHERE CODIGO = ?"),
                {custoAnterior.toVariant(), p.prCusto.toVariant(), p.prCusto2.toVariant(), p.percCusto.toVariant(),
                 p.margem.toVariant(), hoje(), produto});
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        GravaLog(QStringLiteral("Compras"),
                 QStringLiteral("AjustaCusto produto %1: %2").arg(produto).arg(QString::fromUtf8(e.what())));
        return false;
    }
}

bool TDados::GravaUltimoPreco(int IdProduto, Currency UltimoPreco)
{
    try {
        // The history key is a small integer: past its range, the lowest free key is taken (another
        // terminal taking the same one at once makes this one look again); a full range refuses the
        // insert and keeps every existing row.
        int codigo = ChaveNova(*this, QStringLiteral("PROD_ULTIMOS_PRECOS"));
        for (int tentativa = 0;; ++tentativa) {
            if (codigo > 32767 || codigo < 1) {
                // Finds the lowest key whose successor is free: with keys 1, 2 and 4 the result is
                // 3. The added 0 lets the search return 1 when that key is free or the table is
                // empty, and the limit keeps the result at 32767 or below.
                const QVariant livre = Valor(QStringLiteral(
                    "SELECT FIRST 1 L.CODIGO + 1 FROM (SELECT 0 AS CODIGO FROM RDB$DATABASE UNION ALL "
                    "SELECT CODIGO FROM PROD_ULTIMOS_PRECOS WHERE CODIGO >= 0) L "
                    "WHERE L.CODIGO < 32767 AND NOT EXISTS (SELECT 1 FROM PROD_ULTIMOS_PRECOS X WHERE X.CODIGO = L.CODIGO + 1) "
                    "ORDER BY 1"));
                if (!livre.isValid() || livre.isNull()) return false;
                codigo = livre.toInt();
            }
            try {
                Executa(
                    QStringLiteral(
                        "INSERT INTO PROD_ULTIMOS_PRECOS (CODIGO, FKPRODUTO, ULTIMO_PRECO, DT_ULTIMO_PRECO, USUARIO) "
                        "VALUES (?, ?, " P_DECIMAL ", ?, ?)"),
                    {codigo, IdProduto, UltimoPreco.toVariant(), hoje(), vUsuario.left(10)});
                return true;
            } catch (const ErroBanco& e) {
                // Only a duplicate key is worth another try, at most five inserts in all. Other
                // errors go to the outer catch, which returns false.
                if (e.tipo() != TipoErroBanco::ChaveDuplicada || tentativa >= 4) throw;
                // An out-of-range value sends the next round to the search for a free key.
                codigo = 0;
            }
        }
    } catch (...) {
        return false;
    }
}

// True means the statement ran, including when the product had no history.
bool TDados::DeletarUltimoPreco(int IdProduto)
{
    try {
        Executa(QStringLiteral("DELETE FROM PROD_ULTIMOS_PRECOS WHERE FKPRODUTO = ?"), {IdProduto});
        return true;
    } catch (...) {
        return false;
    }
}

// Fills empty name and description columns of one document type from PESSOA and PRODUTO. Text
// already present is kept, and an unknown `tela` does nothing.
void TDados::AjustaCamposNovos(const QString& tela)
{
    // Table and column names for one document type: header first, then its item lines.
    struct Passo
    {
        const char* tabela;
        const char* chave;
        const char* coluna;
        const char* referencia;
        const char* itens;
        const char* colunaItem;
        const char* produtoItem;
    };
    static const Passo passos[] = {
        {"COMPRA", "ID", "NOME", "FORNECEDOR", "COMPRA_ITENS", "DESCRICAO", "FK_PRODUTO"},
        {"ORCAMENTO", "CODIGO", "CLIENTE", "FK_CLIENTE", "ORCAMENTO_ITEM", "DESCRICAO", "FK_PRODUTO"},
        {"OS_MASTER", "CODIGO", "NOME", "FK_CLIENTE", "OS_DETALHE", "DISCRIMINACAO", "FK_PRODUTO"},
        {"NFE_MASTER", "CODIGO", "NOME", "ID_CLIENTE", "NFE_DETALHE", "DESCRICAO", "ID_PRODUTO"},
    };
    // The position in this list selects the entry in `passos`, so both must keep the same order.
    const QStringList telas{QStringLiteral("compra"), QStringLiteral("orcamento"), QStringLiteral("os"),
                            QStringLiteral("nfe")};
    const int i = telas.indexOf(tela);
    if (i < 0) return;
    const Passo& p = passos[i];
    const QString tabela = QString::fromLatin1(p.tabela), chave = QString::fromLatin1(p.chave),
                  coluna = QString::fromLatin1(p.coluna), referencia = QString::fromLatin1(p.referencia),
                  itens = QString::fromLatin1(p.itens), colunaItem = QString::fromLatin1(p.colunaItem),
                  produtoItem = QString::fromLatin1(p.produtoItem);

    // Names are longer in PESSOA and PRODUTO than in some of these columns: cut to fit.
    const int largura = larguraColuna(*this, tabela, coluna);
    // The rows are collected first, so the query is no longer in use when the loop updates and
    // commits.
    QVector<QPair<QVariant, QVariant>> cabecalhos;
    {
        QSqlQuery q = Executa(QStringLiteral("SELECT T.%1, P.RAZAO FROM %2 T JOIN PESSOA P ON P.CODIGO = T.%3 "
                                             "WHERE T.%4 IS NULL")
                                  .arg(chave, tabela, referencia, coluna));
        while (q.next()) cabecalhos.append({q.value(0), q.value(1)});
    }
    for (const auto& [codigo, razao] : cabecalhos) {
        // Without a name to copy, an update would only write null again.
        if (razao.isNull()) continue;
        Executa(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(tabela, coluna, chave),
                {cortado(razao, largura), codigo});
        // Each row is committed alone, so an interruption keeps the work done and the next run
        // takes up the columns still null.
        Commit();
    }

    const int larguraItem = larguraColuna(*this, itens, colunaItem);
    QVector<QPair<QVariant, QVariant>> produtos;
    {
        // One entry per product is enough, since the UPDATE below reaches all its item lines.
        QSqlQuery q =
            Executa(QStringLiteral("SELECT DISTINCT I.%1, P.DESCRICAO FROM %2 I JOIN PRODUTO P ON P.CODIGO = I.%1 "
                                   "WHERE I.%3 IS NULL")
                        .arg(produtoItem, itens, colunaItem));
        while (q.next()) produtos.append({q.value(0), q.value(1)});
    }
    for (const auto& [produto, descricao] : produtos) {
        if (descricao.isNull()) continue;
        // The null test is repeated because other lines of the same product may carry their own
        // description.
        Executa(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 IS NULL").arg(itens, colunaItem, produtoItem),
                {cortado(descricao, larguraItem), produto});
        Commit();
    }
}
