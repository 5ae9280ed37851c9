/*
 * Reads the brand and group choices and searches PRODUTO by brand, group, stock state and status.
 * Both choice lists come from one helper that puts a code 0 entry first, and the search reads code
 * 0 as no filter, so the code of a chosen option can be passed on unchanged. Nothing is written,
 * and no result is kept between calls.
 */
#include "backoffice/estoque/AcertaGrupo.h"

#include "common/dados/Dados.h"

#include <QSqlQuery>

TAcertaGrupo::TAcertaGrupo(TDados& dados) : m_dados(dados) {}

namespace {
// The table name is placed in the SQL text because a name cannot be a bound parameter, so callers
// must pass fixed names, as the two below do.
std::vector<TOpcaoGrupo> opcoes(TDados& d, const QString& tabela, const QString& todos)
{
    std::vector<TOpcaoGrupo> r{{0, todos}};
    QSqlQuery q = d.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM %1 ORDER BY CODIGO").arg(tabela));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}
} // namespace

std::vector<TOpcaoGrupo> TAcertaGrupo::Marcas()
{
    return opcoes(m_dados, QStringLiteral("MARCA"), QStringLiteral("<todas as marcas>"));
}

std::vector<TOpcaoGrupo> TAcertaGrupo::Grupos()
{
    return opcoes(m_dados, QStringLiteral("GRUPO"), QStringLiteral("<todos os grupos>"));
}

std::vector<TLinhaAcertaGrupo> TAcertaGrupo::Pesquisar(int marca, int grupo, TEstadoEstoque estado,
                                                       TStatusProduto status)
{
    // The always-true condition lets each filter start with AND. Values join p in the order of
    // their placeholders: brand 3 with group 0 leaves one placeholder, holding 3.
    QString sql = QStringLiteral("SELECT CODIGO, CODBARRA, DESCRICAO, COALESCE(QTD_ATUAL, 0) FROM PRODUTO WHERE 1 = 1");
    QVariantList p;
    if (marca > 0) {
        sql += QStringLiteral(" AND FK_MARCA = ?");
        p << marca;
    }
    if (grupo > 0) {
        sql += QStringLiteral(" AND GRUPO = ?");
        p << grupo;
    }
    switch (estado) {
    // COALESCE makes a NULL balance count as 0, so such products show up under Zerado.
    case TEstadoEstoque::Atual: sql += QStringLiteral(" AND COALESCE(QTD_ATUAL, 0) > 0"); break;
    case TEstadoEstoque::Negativo: sql += QStringLiteral(" AND COALESCE(QTD_ATUAL, 0) < 0"); break;
    case TEstadoEstoque::Zerado: sql += QStringLiteral(" AND COALESCE(QTD_ATUAL, 0) = 0"); break;
    case TEstadoEstoque::Todos: break;
    }
    switch (status) {
    case TStatusProduto::Ativo: sql += QStringLiteral(" AND ATIVO = 'S'"); break;
    case TStatusProduto::Inativo: sql += QStringLiteral(" AND ATIVO = 'N'"); break;
    case TStatusProduto::Todos: break;
    }
    sql += QStringLiteral(" ORDER BY DESCRICAO, CODIGO");
    std::vector<TLinhaAcertaGrupo> r;
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                     Currency::fromVariant(q.value(3))});
    return r;
}
