#include "pos/sale/BuscaDescricao.h"

#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"

#include <QDateTime>
#include <QSqlQuery>

bool TLinhaBusca::EmPromocao(const QDate& hoje) const
{
    return INICIO_PROMOCAO.isValid() && FIM_PROMOCAO.isValid() && INICIO_PROMOCAO <= hoje && hoje <= FIM_PROMOCAO;
}

QList<TLinhaBusca> PesquisarPorDescricao(TDados& dados, int empresa, const QString& texto, bool porParte)
{
    QList<TLinhaBusca> r;
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) return r;
    const QString padrao = porParte ? QStringLiteral("%") + t + QStringLiteral("%") : t + QStringLiteral("%");
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT FIRST 50 PRO.CODIGO, PRO.CODBARRA, PRO.DESCRICAO, PRO.UNIDADE, PRO.LOCALIZACAO, "
                       "PRO.PR_VENDA, PRO.QTD_ATUAL, PRO.QTD_FISCAL, PRO.INICIO_PROMOCAO, PRO.FIM_PROMOCAO, "
                       "PRO.PRECO_PROMO_VAREJO FROM PRODUTO PRO WHERE PRO.EMPRESA = ? AND PRO.ATIVO = 'S' "
                       "AND PRO.DESCRICAO LIKE ? ORDER BY PRO.DESCRICAO"),
        {empresa, padrao});
    const QDate hoje = TAmbiente::Atual().Agora().date();
    while (q.next()) {
        TLinhaBusca l;
        l.CODIGO = q.value(0).toInt();
        l.CODBARRA = q.value(1).toString().trimmed();
        l.DESCRICAO = q.value(2).toString().trimmed();
        l.UNIDADE = q.value(3).toString().trimmed();
        l.LOCALIZACAO = q.value(4).toString().trimmed();
        l.PRECO = Currency::fromVariant(q.value(5));
        l.QTD_ATUAL = Currency::fromVariant(q.value(6));
        l.QTD_FISCAL = Currency::fromVariant(q.value(7));
        l.INICIO_PROMOCAO = q.value(8).toDate();
        l.FIM_PROMOCAO = q.value(9).toDate();
        const Currency promo = Currency::fromVariant(q.value(10));
        if (l.EmPromocao(hoje) && promo > Currency{}) l.PRECO = promo;
        r << l;
    }
    return r;
}

QList<TLinhaPesquisa> PesquisaDetalhada(TDados& dados, int empresa, const TFiltroPesquisa& f, bool checaEstoqueFiscal,
                                        bool porParte)
{
    QString sql = QStringLiteral(
        "SELECT P.CODIGO, P.CODBARRA, P.DESCRICAO, P.REFERENCIA, P.PR_VENDA, P.QTD_ATUAL, M.DESCRICAO "
        "FROM PRODUTO P LEFT JOIN MARCA M ON M.CODIGO = P.FK_MARCA WHERE P.ATIVO = 'S' AND P.EMPRESA = ?");
    QVariantList params{empresa};
    if (!checaEstoqueFiscal) sql += QStringLiteral(" AND P.QTD_ATUAL > 0");
    auto like = [&](const QString& coluna, const QString& texto) {
        const QString t = texto.trimmed().toUpper();
        if (t.isEmpty()) return;
        sql += QStringLiteral(" AND ") + coluna + QStringLiteral(" LIKE ?");
        params << ((porParte ? QStringLiteral("%") : QString()) + t + QStringLiteral("%"));
    };
    if (!f.codigo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND P.CODIGO = ?");
        params << f.codigo.trimmed().toLongLong();
    }
    like(QStringLiteral("P.DESCRICAO"), f.descricao);
    like(QStringLiteral("P.REFERENCIA"), f.referencia);
    like(QStringLiteral("P.LOCALIZACAO"), f.localizacao);
    like(QStringLiteral("M.DESCRICAO"), f.marca);
    if (!f.codigoBarras.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND P.CODBARRA = ?");
        params << f.codigoBarras.trimmed();
    }
    sql += QStringLiteral(" ORDER BY P.DESCRICAO");
    QList<TLinhaPesquisa> r;
    QSqlQuery q = dados.Executa(sql, params);
    while (q.next()) {
        TLinhaPesquisa l;
        l.CODIGO = q.value(0).toInt();
        l.CODBARRA = q.value(1).toString().trimmed();
        l.DESCRICAO = q.value(2).toString().trimmed();
        l.REFERENCIA = q.value(3).toString().trimmed();
        l.PR_VENDA = Currency::fromVariant(q.value(4));
        l.QTD_ATUAL = Currency::fromVariant(q.value(5));
        l.MARCA = q.value(6).toString().trimmed();
        r << l;
    }
    return r;
}
