#include "pos/sale/ConsultasTarnelo.h"

#include "common/dados/Dados.h"

#include <QSqlQuery>

QList<TLinhaGrade> LerGradeProduto(TDados& dados, int produto)
{
    QList<TLinhaGrade> r;
    QSqlQuery q = dados.Executa(
        QStringLiteral("SELECT CODIGO, FK_PRODUTO, DESCRICAO, COR, TAMANHO, QTD, PRECO FROM PRODUTO_GRADE "
                       "WHERE FK_PRODUTO = ? ORDER BY TAMANHO, COR"),
        {produto});
    while (q.next()) {
        TLinhaGrade l;
        l.CODIGO = q.value(0).toInt();
        l.DESCRICAO = q.value(2).toString();
        l.COR = q.value(3).toString();
        l.TAMANHO = q.value(4).toString();
        l.QTD = Currency::fromVariant(q.value(5));
        l.PRECO = Currency::fromVariant(q.value(6));
        r << l;
    }
    return r;
}

std::optional<TPrecoConsultado> ConsultarPreco(TDados& dados, int empresa, const QString& prefixoBalanca,
                                               const QString& texto)
{
    const QString prefixo = prefixoBalanca.trimmed();
    const QString padrao =
        (!prefixo.isEmpty() && texto.startsWith(prefixo.left(1)) ? texto.left(6) : texto) + QStringLiteral("%");
    QSqlQuery q =
        dados.Executa(QStringLiteral("SELECT FIRST 1 CODIGO, DESCRICAO, PR_VENDA FROM PRODUTO WHERE EMPRESA = ? AND "
                                     "(CODBARRA LIKE ? OR DESCRICAO LIKE ? OR REFERENCIA LIKE ?)"),
                      {empresa, padrao, padrao, padrao});
    if (!q.next()) return std::nullopt;
    return TPrecoConsultado{q.value(0).toInt(), q.value(1).toString().trimmed(), Currency::fromVariant(q.value(2))};
}

QList<TVendedorLista> ListarVendedores(TDados& dados, const QString& filtro)
{
    QList<TVendedorLista> r;
    QSqlQuery q = dados.Executa(QStringLiteral("SELECT CODIGO, NOME FROM VENDEDORES WHERE NOME LIKE ? ORDER BY NOME"),
                                {filtro + QStringLiteral("%")});
    while (q.next()) r << TVendedorLista{q.value(0).toInt(), q.value(1).toString().trimmed()};
    return r;
}

QList<TUsuarioDesbloqueio> UsuariosDesbloqueio(TDados& dados, int caixa)
{
    QList<TUsuarioDesbloqueio> r;
    // Another operator's open register does not unlock this one.
    QSqlQuery q =
        dados.Executa(QStringLiteral("SELECT U.CODIGO, U.LOGIN FROM USUARIOS U WHERE U.ATIVO = 'S' AND "
                                     "(U.SUPERVISOR = 'S' OR EXISTS (SELECT 1 FROM CONTAS C WHERE C.CODIGO = ? "
                                     "AND C.SITUACAO = 'A' AND C.ID_USUARIO = U.CODIGO)) ORDER BY U.LOGIN"),
                      {caixa});
    while (q.next()) r << TUsuarioDesbloqueio{q.value(0).toInt(), q.value(1).toString().trimmed()};
    return r;
}
