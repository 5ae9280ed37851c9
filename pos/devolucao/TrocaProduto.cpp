/*
 * Runs two bound SELECTs over the shared TDados and copies their rows into plain structs. The
 * first turns a typed text into products; the code of one of them then feeds the second, which
 * lists that product's sale items in a date range. Nothing is kept between calls, and an empty
 * vector means either that there was nothing to ask or that nothing was found.
 */
#include "pos/devolucao/TrocaProduto.h"

#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>
#include <limits>

namespace devolucao {

namespace {

QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Stricter than toLongLong, which also takes a sign: "+5" fails here, and so does an empty text.
bool soDigitos(const QString& s)
{
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

TTrocaProduto::TTrocaProduto(TDados& dados) : m_dados(dados) {}

QDate TTrocaProduto::InicioPadrao()
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    return QDate(hoje.year(), hoje.month(), 1);
}

QDate TTrocaProduto::FimPadrao()
{
    return TAmbiente::Atual().Agora().date();
}

QVector<TProdutoTroca> TTrocaProduto::PesquisarProdutos(const QString& texto)
{
    QVector<TProdutoTroca> r;
    if (texto.trimmed().isEmpty()) return r;
    // Cuts the text as typed, so a space at either end is part of the pattern: "ab " becomes "%AB
    // %".
    const auto padrao = [&](int tamanho) { return QLatin1Char('%') + texto.left(tamanho).toUpper() + QLatin1Char('%'); };
    QString sql = QStringLiteral("SELECT CODIGO, DESCRICAO, CODBARRA, REFERENCIA, PR_VENDA FROM PRODUTO WHERE "
                                 "CODBARRA LIKE ? OR UPPER(DESCRICAO) LIKE ? OR UPPER(REFERENCIA) LIKE ?");
    QVariantList p{padrao(18), padrao(98), padrao(18)};
    // The code only for a text of digits: any other text would name no code at all.
    bool ok = false;
    const qlonglong codigo = texto.trimmed().toLongLong(&ok);
    // "007" searches code 7, while 3000000000 parses but does not fit an int, so only the three
    // patterns are searched.
    if (soDigitos(texto.trimmed()) && ok && codigo <= std::numeric_limits<int>::max()) {
        sql += QStringLiteral(" OR CODIGO = ?");
        p << int(codigo);
    }
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next()) {
        TProdutoTroca t;
        t.codigo = q.value(0).toInt();
        t.descricao = txt(q.value(1));
        t.codBarra = txt(q.value(2));
        t.referencia = txt(q.value(3));
        t.preco = Currency::fromVariant(q.value(4));
        r.append(t);
    }
    return r;
}

// The period filters DATA_EMISSAO with both ends included, while the date returned is DATA_SAIDA,
// so a row can show a date outside the period. IS DISTINCT FROM keeps items whose SITUACAO is
// null, which a plain <> would drop.
QVector<THistoricoTroca> TTrocaProduto::Historico(int produto, const QDate& inicio, const QDate& fim)
{
    QVector<THistoricoTroca> r;
    if (produto <= 0) return r;
    // The default customer of the sale's company names a sale whose customer has no row.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT V.CODIGO, V.DATA_SAIDA, D.QTD, D.PRECO, D.TOTAL, D.ID_PRODUTO, V.ID_CLIENTE, "
                       "COALESCE(P.RAZAO, (SELECT FIRST 1 PP.RAZAO FROM VENDAS_PARAMETROS VP JOIN PESSOA PP ON "
                       "PP.CODIGO = VP.CLIENTE_PADRAO WHERE VP.EMPRESA = V.FKEMPRESA)) "
                       "FROM VENDAS_DETALHE D JOIN VENDAS_MASTER V ON V.CODIGO = D.FKVENDA "
                       "LEFT JOIN PESSOA P ON P.CODIGO = V.ID_CLIENTE "
                       "WHERE D.ID_PRODUTO = ? AND D.SITUACAO IS DISTINCT FROM 'C' AND V.SITUACAO = 'F' "
                       "AND V.DATA_EMISSAO BETWEEN ? AND ? ORDER BY V.DATA_EMISSAO DESC, V.CODIGO DESC, D.ITEM"),
        {produto, inicio, fim});
    while (q.next()) {
        THistoricoTroca h;
        h.venda = q.value(0).toInt();
        h.data = q.value(1).toDate();
        h.qtd = Currency::fromVariant(q.value(2));
        h.preco = Currency::fromVariant(q.value(3));
        h.total = Currency::fromVariant(q.value(4));
        h.produto = q.value(5).toInt();
        h.cliente = q.value(6).toInt();
        h.nomeCliente = txt(q.value(7));
        r.append(h);
    }
    return r;
}

} // namespace devolucao
