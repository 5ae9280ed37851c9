/*
 * Ranks the products sold by value and stores the result briefly in a table so that the report can
 * read it joined to the product names. Executar drives the path: Vendas sums, Classificar
 * accumulates, Gravar writes, Ler reads and Remover deletes. Classificar depends on the descending
 * order Vendas gives. Gravar and Remover each commit a transaction of their own, so in between the
 * rows are separated from other runs by their key alone.
 */
#include "backoffice/relatorios/CurvaABC.h"

#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlError>
#include <QSqlQuery>

TCurvaABC::TCurvaABC(TDados& dados) : m_dados(dados) {}

QChar TCurvaABC::Classe(Currency percentual)
{
    // Both limits are inclusive and meet a share already rounded to two places: 80.004 arrives as
    // 80.00 and is "A", while 80.01 is "B".
    if (percentual <= Currency::fromInt(80)) return QLatin1Char('A');
    if (percentual <= Currency::fromInt(95)) return QLatin1Char('B');
    return QLatin1Char('C');
}

QVector<TLinhaCurvaABC> TCurvaABC::Classificar(QVector<TLinhaCurvaABC> linhas)
{
    Currency total;
    for (const TLinhaCurvaABC& l : linhas) total += l.total;
    Currency soma;
    for (TLinhaCurvaABC& l : linhas) {
        soma += l.total;
        // Totals of 800, 150 and 50 accumulate to 80, 95 and 100 %, giving A, B and C. A first
        // product holding 90 % is already "B". The test also keeps a zero total from being divided
        // by.
        l.percentual = total > Currency() ? (soma * 100 / total).roundTo(2) : Currency();
        l.curva = Classe(l.percentual);
    }
    return linhas;
}

QVector<TLinhaCurvaABC> TCurvaABC::Vendas(const TParametrosCurvaABC& p)
{
    // Conditions are added in the order their values will be bound, dates first and then the
    // company.
    TRestricoes filtro({QStringLiteral("M.FKEMPRESA"), QStringLiteral("M.DATA_EMISSAO")});
    filtro.Entre(QStringLiteral("M.DATA_EMISSAO"), p.periodo.inicio, p.periodo.fim);
    filtro.Igual(QStringLiteral("M.FKEMPRESA"), p.empresa);
    const TConjuntoConsulta c = LerConjunto(
        m_dados,
        filtro.Aplicar(QStringLiteral(
            "SELECT D.ID_PRODUTO + 0, COALESCE(SUM(D.QTD), 0), COALESCE(SUM(D.TOTAL), 0) FROM VENDAS_DETALHE D JOIN "
            "VENDAS_MASTER M ON M.CODIGO = D.FKVENDA WHERE COALESCE(M.SITUACAO, '') NOT IN ('A', 'C') AND "
            "D.ID_PRODUTO IS NOT NULL /*where*/ GROUP BY 1 ORDER BY 3 DESC, 1")),
        filtro.Valores());
    QVector<TLinhaCurvaABC> r;
    r.reserve(c.linhas.size());
    for (const QVariantList& l : c.linhas) {
        TLinhaCurvaABC x;
        x.idProduto = l.at(0).toInt();
        x.qtd = Currency::fromVariant(l.at(1)).roundTo(2);
        // The total stays unrounded until Gravar, so the shares are computed from the full sums.
        x.total = Currency::fromVariant(l.at(2));
        r << x;
    }
    return r;
}

qint64 TCurvaABC::Gravar(const QVector<TLinhaCurvaABC>& linhas)
{
    // A generator works outside transactions, so concurrent runs get different keys.
    const QVariant chave = m_dados.Valor(QStringLiteral("SELECT GEN_ID(GEN_CURVA_ABC_EXECUCAO, 1) FROM RDB$DATABASE"));
    const qint64 execucao = chave.toLongLong();
    TransacaoDados t(m_dados.Conexao());
    // Rows of many products per statement: one round trip each.
    constexpr int kPorBloco = 200;
    QSqlQuery q(m_dados.Conexao());
    QString preparada;
    // 450 rows go as blocks of 200, 200 and 50, which takes two prepares: the second block reuses
    // the first one's statement.
    for (int i = 0; i < linhas.size(); i += kPorBloco) {
        const int n = std::min<int>(kPorBloco, linhas.size() - i);
        QString sql = QStringLiteral("INSERT INTO CURVA_ABC (EXECUCAO, ID_PRODUTO, QTD, TOTAL, PERCENTUAL, CURVA) ");
        // RDB$DATABASE has a single row, so each SELECT yields one row to insert. The casts give
        // the bare parameters a type.
        for (int k = 0; k < n; ++k)
            sql += (k ? QStringLiteral(" UNION ALL ") : QString()) +
                   QStringLiteral("SELECT CAST(? AS BIGINT), CAST(? AS INTEGER), CAST(? AS NUMERIC(15,2)), CAST(? AS "
                                  "NUMERIC(15,2)), CAST(? AS NUMERIC(15,2)), CAST(? AS VARCHAR(1)) FROM RDB$DATABASE");
        if (sql != preparada) {
            if (!q.prepare(sql)) throw ErroBanco(q.lastError());
            preparada = sql;
        }
        // `p` runs on across the rows of the block: row k starts at placeholder 6 * k.
        int p = 0;
        for (int k = 0; k < n; ++k) {
            const TLinhaCurvaABC& l = linhas.at(i + k);
            q.bindValue(p++, execucao);
            q.bindValue(p++, l.idProduto);
            q.bindValue(p++, l.qtd.toString(2));
            q.bindValue(p++, l.total.roundTo(2).toString(2));
            q.bindValue(p++, l.percentual.toString(2));
            q.bindValue(p++, QString(l.curva));
        }
        if (!q.exec()) throw ErroBanco(q.lastError());
    }
    // Reached only after the last block, so a failing block leaves this run unconfirmed.
    t.Confirma();
    return execucao;
}

TConjuntoConsulta TCurvaABC::Ler(qint64 execucao)
{
    // The outer join keeps a product that is no longer registered, with a null DESCRICAO.
    return LerConjunto(m_dados,
                       QStringLiteral("SELECT C.ID_PRODUTO, P.DESCRICAO, C.QTD, C.TOTAL, C.PERCENTUAL, C.CURVA, "
                                      "C.FKEMPRESA FROM CURVA_ABC C LEFT JOIN PRODUTO P ON P.CODIGO = C.ID_PRODUTO "
                                      "WHERE C.EXECUCAO = ? ORDER BY C.CURVA, C.TOTAL DESC, C.ID_PRODUTO"),
                       {execucao});
}

void TCurvaABC::Remover(qint64 execucao)
{
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("DELETE FROM CURVA_ABC WHERE EXECUCAO = ?"), {execucao});
    t.Confirma();
}

TConjuntoConsulta TCurvaABC::Executar(const TParametrosCurvaABC& p)
{
    const QVector<TLinhaCurvaABC> linhas = Classificar(Vendas(p));
    // With nothing sold the dataset has no field names either, and nothing is written.
    if (linhas.isEmpty()) return {};
    const qint64 execucao = Gravar(linhas);
    TConjuntoConsulta r;
    try {
        r = Ler(execucao);
    } catch (...) {
        // Gravar has already committed, so a failed read must delete the rows explicitly before
        // the error goes on.
        Remover(execucao);
        throw;
    }
    Remover(execucao);
    return r;
}
