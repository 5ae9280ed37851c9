/*
 * Keeps percentage promotions and copies their effect into the product rows. Gravar validates,
 * stores the header, brings the membership in line with the grid and then has aplicar write dates
 * and prices to the members, all before one commit. The product queries share one column list and
 * one row reader, so their column order and leading parameters must agree. Header and membership
 * statements are limited to the company given at construction.
 */
#include "backoffice/precos/Promocoes.h"

#include "backoffice/produtos/CadastroProduto.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Takes the day from the program's environment clock rather than asking the system directly.
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}

// Keeps a NULL percentage apart from a stored zero, so a promotion read and saved again writes
// back NULL where it had NULL.
std::optional<Currency> percentualOpcional(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return Currency::fromVariant(v);
}

// An absent percentage becomes a typed null variant, which is bound as SQL NULL instead of zero.
QVariant percentualVariant(const std::optional<Currency>& p)
{
    return p ? p->toVariant() : QVariant(QMetaType(QMetaType::QString));
}

// The two placeholders sit in the select list, ahead of any WHERE, so callers must pass the
// promotion code and the company first. The column order is the one produtos reads by index, and
// the trailing space separates the list from the FROM that callers append.
const char* kColunasProduto =
    "P.CODIGO, P.CODBARRA, P.DESCRICAO, P.UNIDADE, P.QTD_ATUAL, P.PR_VENDA, P.PRECO_PROMO_VAREJO, "
    "P.PRECO_PROMO_ATACADO, "
    "(SELECT COUNT(*) FROM PROMOCAO_PRODUTOS M WHERE M.ID_PROMOCAO = ? AND M.ID_PRODUTO = P.CODIGO "
    "AND M.ID_EMPRESA = ?) ";

} // namespace

TPromocoes::TPromocoes(TDados& dados, int empresa) : m_dados(dados), m_empresa(empresa) {}

QList<TLinhaPromocao> TPromocoes::Lista(const QString& filtro) const
{
    QString sql = QStringLiteral("SELECT CODIGO, DESCRICAO, DATA_INICIO, DATA_FIM, QTD_ATACADO, "
                                 "PERCENTUAL_DESCONTO_ATACADO, PERCENTUAL_DESCONTO FROM PROMOCOES "
                                 "WHERE ID_EMPRESA = ?");
    QVariantList params{m_empresa};
    const QString f = filtro.trimmed();
    if (!f.isEmpty()) {
        sql += QStringLiteral(" AND UPPER(DESCRICAO) CONTAINING UPPER(CAST(? AS VARCHAR(250)))");
        params << f;
    }
    // The code breaks ties, so promotions with the same description keep a stable order.
    sql += QStringLiteral(" ORDER BY DESCRICAO, CODIGO");
    QSqlQuery q = m_dados.Executa(sql, params);
    QList<TLinhaPromocao> r;
    while (q.next()) {
        TLinhaPromocao l;
        l.codigo = q.value(0).toInt();
        l.descricao = q.value(1).toString();
        l.inicio = q.value(2).toDate();
        l.fim = q.value(3).toDate();
        l.qtdAtacado = q.value(4).toInt();
        l.percentualAtacado = percentualOpcional(q.value(5));
        l.percentual = Currency::fromVariant(q.value(6));
        r << l;
    }
    return r;
}

TPromocoes::TItens TPromocoes::Grupos() const
{
    // Code 0 is the "no restriction" entry: Pesquisar adds its group or brand condition only for
    // codes above zero.
    TItens r{{0, u("<todos os grupos>")}};
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM GRUPO ORDER BY CODIGO"));
    while (q.next()) r << qMakePair(q.value(0).toInt(), q.value(1).toString());
    return r;
}

TPromocoes::TItens TPromocoes::Marcas() const
{
    TItens r{{0, u("<todas as marcas>")}};
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM MARCA ORDER BY CODIGO"));
    while (q.next()) r << qMakePair(q.value(0).toInt(), q.value(1).toString());
    return r;
}

// The code stays 0, which is how Gravar recognises a promotion to insert.
TPromocao TPromocoes::Nova() const
{
    TPromocao p;
    p.empresa = m_empresa;
    p.inicio = p.fim = hoje();
    p.qtdAtacado = 1;
    p.status = true;
    return p;
}

// The company is part of the condition, so a code belonging to another company gives nullopt just
// like an unknown one.
std::optional<TPromocao> TPromocoes::Ler(int codigo) const
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, ID_EMPRESA, DESCRICAO, STATUS, PERCENTUAL_DESCONTO, "
                                                 "DATA_INICIO, DATA_FIM, PERCENTUAL_DESCONTO_ATACADO, QTD_ATACADO "
                                                 "FROM PROMOCOES WHERE CODIGO = ? AND ID_EMPRESA = ?"),
                                  {codigo, m_empresa});
    if (!q.next()) return std::nullopt;
    TPromocao p;
    p.codigo = q.value(0).toInt();
    p.empresa = q.value(1).toInt();
    p.descricao = q.value(2).toString();
    p.status = q.value(3).toBool();
    p.percentual = Currency::fromVariant(q.value(4));
    p.inicio = q.value(5).toDate();
    p.fim = q.value(6).toDate();
    p.percentualAtacado = percentualOpcional(q.value(7));
    // A NULL quantity is read as 0, not as the default of 1 that a fresh TPromocao carries.
    p.qtdAtacado = q.value(8).isNull() ? 0 : q.value(8).toInt();
    return p;
}

// Runs a query built on kColunasProduto and maps it by position; a change to that list must be
// repeated in these indexes.
QList<TProdutoPromocao> TPromocoes::produtos(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q = m_dados.Executa(sql, params);
    QList<TProdutoPromocao> r;
    while (q.next()) {
        TProdutoPromocao p;
        p.codigo = q.value(0).toInt();
        p.codbarra = q.value(1).toString();
        p.descricao = q.value(2).toString();
        p.unidade = q.value(3).toString();
        p.estoque = Currency::fromVariant(q.value(4));
        p.venda = Currency::fromVariant(q.value(5));
        p.varejoPromo = Currency::fromVariant(q.value(6));
        p.atacadoPromo = Currency::fromVariant(q.value(7));
        // The last column counts this product's membership rows for the promotion, so any count
        // above zero marks it.
        p.marcado = q.value(8).toInt() > 0;
        r << p;
    }
    return r;
}

QList<TProdutoPromocao> TPromocoes::ProdutosDe(int codigo) const
{
    return produtos(QStringLiteral("SELECT ") + QLatin1String(kColunasProduto) +
                        QStringLiteral("FROM PRODUTO P ORDER BY P.CODIGO"),
                    {codigo, m_empresa});
}

QList<TProdutoPromocao> TPromocoes::Pesquisar(int codigo, int grupo, int marca, const QString& texto) const
{
    // The always-true condition lets each filter below be appended with AND, whichever of them are
    // present.
    QString sql = QStringLiteral("SELECT ") + QLatin1String(kColunasProduto) + QStringLiteral("FROM PRODUTO P WHERE 1 = 1");
    // These two fill the placeholders in the select list; the filter values must follow in the
    // order their conditions are appended.
    QVariantList params{codigo, m_empresa};
    if (grupo > 0) {
        sql += QStringLiteral(" AND P.GRUPO = ?");
        params << grupo;
    }
    if (marca > 0) {
        sql += QStringLiteral(" AND P.FK_MARCA = ?");
        params << marca;
    }
    const QString t = texto.trimmed();
    if (!t.isEmpty()) {
        sql += QStringLiteral(" AND UPPER(P.DESCRICAO) CONTAINING UPPER(CAST(? AS VARCHAR(200)))");
        params << t;
    }
    sql += QStringLiteral(" ORDER BY P.DESCRICAO, P.CODIGO");
    return produtos(sql, params);
}

// Stops at the first failure, in the order description, percentage, dates. A missing date is
// reported with the same message and field as a reversed period; a promotion that starts and ends
// on the same day passes.
std::optional<TFalhaPromocao> TPromocoes::Validar(const TPromocao& p)
{
    using C = TFalhaPromocao::Campo;
    if (p.descricao.trimmed().isEmpty()) return TFalhaPromocao{C::Descricao, u("A descrição da promoção é obrigatória.")};
    if (p.percentual <= Currency())
        return TFalhaPromocao{C::Percentual, u("O percentual de desconto deve ser maior que zero.")};
    if (!p.inicio.isValid() || !p.fim.isValid() || p.fim < p.inicio)
        return TFalhaPromocao{C::Inicio, u("A data de início não pode ser maior que a data de fim.")};
    return std::nullopt;
}

Currency TPromocoes::PrecoVarejo(Currency venda, const TPromocao& p)
{
    // The discount is applied as a negative percentage: 15 on a price of 50.00 gives 42.50.
    return PrecificadorProduto::AplicarPercentual(-p.percentual, venda);
}

Currency TPromocoes::PrecoAtacado(Currency venda, const TPromocao& p)
{
    // Zero here means "no wholesale price", not a free product.
    if (!p.percentualAtacado || *p.percentualAtacado <= Currency()) return Currency();
    return PrecificadorProduto::AplicarPercentual(-*p.percentualAtacado, venda);
}

// Writes the promotion into its current members, so the membership must already be up to date. It
// opens no transaction of its own and relies on the one held by Gravar. The result counts the
// members handled, including those whose prices were cleared because the promotion is inactive.
int TPromocoes::aplicar(const TPromocao& p)
{
    if (p.codigo < 1) throw EFiscException(QStringLiteral("Codigo invalido"));
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT P.CODIGO, P.PR_VENDA FROM PRODUTO P JOIN PROMOCAO_PRODUTOS M "
                                                 "ON M.ID_PRODUTO = P.CODIGO WHERE M.ID_PROMOCAO = ? "
                                                 "AND M.ID_EMPRESA = ? ORDER BY P.CODIGO"),
                                  {p.codigo, m_empresa});
    // The members are copied out and the query finished before the loop starts updating PRODUTO,
    // the table being read.
    QList<QPair<int, Currency>> membros;
    while (q.next()) membros << qMakePair(q.value(0).toInt(), Currency::fromVariant(q.value(1)));
    q.finish();
    const bool comAtacado = p.percentualAtacado && *p.percentualAtacado > Currency();
    for (const auto& [codigo, venda] : membros) {
        // An inactive promotion keeps its members but removes the dates and prices from their
        // products; saving it as active again computes them anew from the current sale price.
        if (!p.status) {
            m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET INICIO_PROMOCAO = NULL, FIM_PROMOCAO = NULL, "
                                           "PRECO_PROMO_VAREJO = NULL, PRECO_PROMO_ATACADO = NULL WHERE CODIGO = ?"),
                            {codigo});
        } else if (comAtacado) {
            // Prices travel as two-decimal text and are cast in the statement, so they arrive as
            // exact decimals. The quantity is filled in only where the product has none: with a
            // promotion quantity of 3, a product at 0 or NULL gets 3 and one at 6 keeps 6.
            m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET INICIO_PROMOCAO = ?, FIM_PROMOCAO = ?, "
                                           "PRECO_PROMO_VAREJO = CAST(? AS NUMERIC(18,2)), "
                                           "PRECO_PROMO_ATACADO = CAST(? AS NUMERIC(18,2)), "
                                           "QTD_ATACADO = IIF(COALESCE(QTD_ATACADO, 0) = 0, ?, QTD_ATACADO) "
                                           "WHERE CODIGO = ?"),
                            {p.inicio, p.fim, PrecoVarejo(venda, p).toString(2), PrecoAtacado(venda, p).toString(2),
                             p.qtdAtacado, codigo});
        } else {
            // No wholesale discount: no wholesale price, and the product's own wholesale quantity
            // (which its wholesale price uses outside promotions) stays.
            m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET INICIO_PROMOCAO = ?, FIM_PROMOCAO = ?, "
                                           "PRECO_PROMO_VAREJO = CAST(? AS NUMERIC(18,2)), "
                                           "PRECO_PROMO_ATACADO = 0 WHERE CODIGO = ?"),
                            {p.inicio, p.fim, PrecoVarejo(venda, p).toString(2), codigo});
        }
    }
    return membros.size();
}

// Works in a fixed order: validate, store the header, synchronise the members, apply the prices,
// commit. An exception at any step leaves before Confirma, and p still holds what the caller
// passed in.
TPromocoes::TGravacao TPromocoes::Gravar(TPromocao& p, const QList<TProdutoPromocao>* grade)
{
    if (const auto falha = Validar(p)) throw EFiscException(falha->mensagem);
    TransacaoDados t(m_dados.Conexao());
    const bool nova = p.codigo <= 0;
    const int codigo =
        nova ? m_dados.Numerador(QStringLiteral("PROMOCOES"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {})
             : p.codigo;
    // Shared by the INSERT and the UPDATE, so its order must match the columns of both. The
    // description is trimmed and cut to 250 characters.
    const QVariantList valores{p.descricao.trimmed().left(250), p.status, p.percentual.toString(2), p.inicio, p.fim,
                               percentualVariant(p.percentualAtacado), p.qtdAtacado};
    if (nova) {
        // In the INSERT the code and company come first, whereas the UPDATE takes them last, for
        // its WHERE.
        QVariantList v{codigo, m_empresa};
        v += valores;
        m_dados.Executa(QStringLiteral("INSERT INTO PROMOCOES (CODIGO, ID_EMPRESA, DESCRICAO, STATUS, PERCENTUAL_DESCONTO, "
                                       "DATA_INICIO, DATA_FIM, PERCENTUAL_DESCONTO_ATACADO, QTD_ATACADO) "
                                       "VALUES (?, ?, ?, ?, CAST(? AS NUMERIC(18,2)), ?, ?, CAST(? AS NUMERIC(18,2)), ?)"),
                        v);
    } else {
        QVariantList v = valores;
        v << codigo << m_empresa;
        QSqlQuery q = m_dados.Executa(QStringLiteral("UPDATE PROMOCOES SET DESCRICAO = ?, STATUS = ?, "
                                                     "PERCENTUAL_DESCONTO = CAST(? AS NUMERIC(18,2)), DATA_INICIO = ?, "
                                                     "DATA_FIM = ?, PERCENTUAL_DESCONTO_ATACADO = CAST(? AS NUMERIC(18,2)), "
                                                     "QTD_ATACADO = ? WHERE CODIGO = ? AND ID_EMPRESA = ?"),
                                      v);
        // No row matched the code within this company, so saving stops before any member or
        // product is touched.
        if (q.numRowsAffected() == 0) throw EFiscException(u("Promoção não encontrada."));
    }
    // The new code and the company go into a copy; p receives them only after the commit, so a
    // failed save of a new promotion leaves it without a code and it can be saved again as new.
    TPromocao gravada = p;
    gravada.codigo = codigo;
    gravada.empresa = m_empresa;
    // Only products present in the grid are compared. Members outside the last search keep their
    // membership, so a narrowed search does not drop them.
    if (grade) {
        for (const TProdutoPromocao& l : *grade) {
            // Membership is read from the table at this moment instead of being inferred from the
            // grid. A product marked and already linked needs no statement, so saving twice does
            // not link it twice.
            const bool membro =
                m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM PROMOCAO_PRODUTOS WHERE ID_PROMOCAO = ? "
                                             "AND ID_PRODUTO = ? AND ID_EMPRESA = ?"),
                              {codigo, l.codigo, m_empresa})
                    .toInt() > 0;
            if (l.marcado && !membro) {
                m_dados.Executa(QStringLiteral("INSERT INTO PROMOCAO_PRODUTOS (ID_PROMOCAO, ID_PRODUTO, ID_EMPRESA) "
                                               "VALUES (?, ?, ?)"),
                                {codigo, l.codigo, m_empresa});
            } else if (!l.marcado && membro) {
                // The product's prices have to be cleared in this branch: once the link is gone,
                // aplicar no longer finds the product.
                m_dados.Executa(QStringLiteral("DELETE FROM PROMOCAO_PRODUTOS WHERE ID_PROMOCAO = ? AND ID_PRODUTO = ? "
                                               "AND ID_EMPRESA = ?"),
                                {codigo, l.codigo, m_empresa});
                // Out of the promotion, out of its prices: the till would go on charging them.
                m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET INICIO_PROMOCAO = NULL, FIM_PROMOCAO = NULL, "
                                               "PRECO_PROMO_VAREJO = NULL, PRECO_PROMO_ATACADO = NULL WHERE CODIGO = ?"),
                                {l.codigo});
            }
        }
    }
    // Must follow the member changes, because it reads the links just written, and come before the
    // commit, so that prices and membership are stored together.
    const int n = aplicar(gravada);
    t.Confirma();
    p = gravada;
    return {codigo, n};
}

// Returns false for a code that is not positive or not found in this company, in both cases before
// any statement that writes.
bool TPromocoes::Excluir(int codigo)
{
    if (codigo <= 0) return false;
    TransacaoDados t(m_dados.Conexao());
    if (m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM PROMOCOES WHERE CODIGO = ? AND ID_EMPRESA = ?"),
                      {codigo, m_empresa})
            .toInt() == 0)
        return false;
    // Has to run before the links are deleted, since the subquery finds the affected products
    // through them.
    m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET INICIO_PROMOCAO = NULL, FIM_PROMOCAO = NULL WHERE CODIGO IN "
                                   "(SELECT ID_PRODUTO FROM PROMOCAO_PRODUTOS WHERE ID_PROMOCAO = ? AND ID_EMPRESA = ?)"),
                    {codigo, m_empresa});
    // The links go before the promotion row, so no link is left pointing to a deleted promotion.
    m_dados.Executa(QStringLiteral("DELETE FROM PROMOCAO_PRODUTOS WHERE ID_PROMOCAO = ? AND ID_EMPRESA = ?"),
                    {codigo, m_empresa});
    m_dados.Executa(QStringLiteral("DELETE FROM PROMOCOES WHERE CODIGO = ? AND ID_EMPRESA = ?"), {codigo, m_empresa});
    t.Confirma();
    return true;
}
