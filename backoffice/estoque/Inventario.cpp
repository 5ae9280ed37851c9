/*
 * Works out the fiscal stock of each product from its movements before a date and keeps it as an
 * editable list in INVENTARIO. Calcular() only reads: it sums four kinds of movement per tax class
 * and product in one statement. Gerar() asks the user, calls it and replaces the stored rows in
 * one transaction. Linhas(), Totais(), AlterarQtd() and Excluir() then work on the stored rows
 * alone, so hand corrections last until the next generation. The class is text in memory and a
 * number in the table, and it is converted on each crossing.
 */
#include "backoffice/estoque/Inventario.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The classification of a CST of ICMS: its last two digits, whatever the length stored ("0102" ->
// "02", "41" -> "41"; origin digits in front are ignored).
QString cst(const QString& coluna)
{
    return QStringLiteral("RIGHT(TRIM(COALESCE(%1, '')), 2)").arg(coluna);
}

// The code is kept whole here, since cutting it to two digits as cst() does would turn "102" into
// "02".
QString csosn(const QString& coluna)
{
    return QStringLiteral("TRIM(COALESCE(%1, ''))").arg(coluna);
}

} // namespace

TInventario::TInventario(TDados& dados) : m_dados(dados) {}

// The year comes from the clock of TAmbiente: on 10/03/2024 the answer is 31/12/2024.
QDate TInventario::DataPadrao()
{
    return QDate(TAmbiente::Atual().Agora().date().year(), 12, 31);
}

// Decides which columns and which description table Calcular() uses. CRT is compared as trimmed
// text, and any other value, an empty one included, selects the CST.
bool TInventario::Simples() const
{
    const QString crt = m_dados.Empresa(QStringLiteral("CRT")).toString().trimmed();
    return crt == QLatin1String("1") || crt == QLatin1String("4");
}

// Entries and exits are added up per class and product, so a product whose movements fall under
// two classes gives one row for each class with a balance above zero. Nothing is written.
std::vector<TLinhaInventario> TInventario::Calcular(const QDate& referencia)
{
    const bool simples = Simples();
    // Both lambdas take the alias of PRODUTO and return an SQL expression. This one gives the
    // product's ordinary class, used by every branch.
    auto propria = [&](const QString& p) {
        return simples ? csosn(p + QStringLiteral(".CSOSN")) : cst(p + QStringLiteral(".CSTICMS"));
    };
    // The class from the _EXTERNO columns, used only for NF-e items whose CFOP has OPERACAO 'E'.
    auto externa = [&](const QString& p) {
        return simples ? csosn(p + QStringLiteral(".CSOSN_EXTERNO")) : cst(p + QStringLiteral(".CST_EXTERNO"));
    };
    // Movements dated before the reference day: the day itself does not count.
    const QDateTime limite(referencia, QTime(0, 0));
    // Bound once in each of the first three branches; the ACERTA_ESTOQUE branch has no company
    // condition.
    const QVariant e = m_dados.idEmpresa;
    const QString fontes =
        QStringLiteral(
            "SELECT I.FK_PRODUTO AS PRODUTO, CAST(COALESCE(I.E_MEDIO, I.QTD, 0) AS NUMERIC(18, 4)) AS ENTRADA, "
            "CAST(0 AS NUMERIC(18, 4)) AS SAIDA, %1 AS CLASSE FROM COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA "
            "JOIN PRODUTO P ON P.CODIGO = I.FK_PRODUTO WHERE C.DTENTRADA < ? AND C.STATUS = 'F' AND C.EHFISCAL = 'S' "
            "AND C.EMPRESA = ? "
            "UNION ALL SELECT D.ID_PRODUTO, CAST(0 AS NUMERIC(18, 4)), CAST(COALESCE(D.QTD, 0) AS NUMERIC(18, 4)), %1 "
            "FROM NFCE_DETALHE D JOIN NFCE_MASTER M ON M.CODIGO = D.FKVENDA JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
            "WHERE M.DATA_EMISSAO < ? AND M.SITUACAO = 'T' AND M.FKEMPRESA = ? "
            "UNION ALL SELECT D.ID_PRODUTO, CAST(CASE WHEN F.TIPO = 'E' THEN COALESCE(D.QTD, 0) ELSE 0 END AS "
            "NUMERIC(18, 4)), CAST(CASE WHEN F.TIPO = 'S' THEN COALESCE(D.QTD, 0) ELSE 0 END AS NUMERIC(18, 4)), "
            "CASE WHEN F.OPERACAO = 'E' THEN %2 ELSE %1 END FROM NFE_DETALHE D JOIN NFE_MASTER M ON M.CODIGO = D.FKNFE "
            "JOIN CFOP F ON F.CODIGO = D.CFOP JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO WHERE M.DATA_EMISSAO < ? AND "
            "M.SITUACAO = '2' AND F.MOV_ES = 'S' AND F.TIPO IN ('E', 'S') AND M.FKEMPRESA = ? "
            "UNION ALL SELECT A.FKPRODUTO, CAST(CASE WHEN A.E_S = 'E' THEN A.QTD_F ELSE 0 END AS NUMERIC(18, 4)), "
            "CAST(CASE WHEN A.E_S = 'S' THEN A.QTD_F ELSE 0 END AS NUMERIC(18, 4)), %1 FROM ACERTA_ESTOQUE A "
            "JOIN PRODUTO P ON P.CODIGO = A.FKPRODUTO WHERE A.DATA < ? AND A.E_S IN ('E', 'S') AND A.QTD_F > 0")
            .arg(propria(QStringLiteral("P")), externa(QStringLiteral("P")));
    // Must follow the same choice as the two lambdas, because the class is looked up by its code
    // in this table.
    const QString tabela = simples ? QStringLiteral("CSOSN") : QStringLiteral("CST_ICMS");
    // A classification missing from the table keeps its code; a product without one is listed
    // under an empty class.
    // The description is looked up once per class (a table holding a code twice doubles nothing).
    const QString sql =
        QStringLiteral("SELECT G.CLASSE, COALESCE((SELECT FIRST 1 T.DESCRICAO FROM %2 T WHERE G.CLASSE <> '' AND "
                       "TRIM(T.CODIGO) = G.CLASSE), ''), G.PRODUTO, P.DESCRICAO, "
                       "CAST(COALESCE(P.PR_CUSTO, 0) AS NUMERIC(18, 4)), G.QTD FROM (SELECT X.CLASSE, X.PRODUTO, "
                       "SUM(X.ENTRADA) - SUM(X.SAIDA) AS QTD FROM (%1) X GROUP BY X.CLASSE, X.PRODUTO "
                       "HAVING SUM(X.ENTRADA) - SUM(X.SAIDA) > 0) G JOIN PRODUTO P ON P.CODIGO = G.PRODUTO "
                       "WHERE COALESCE(P.TIPO, '') NOT STARTING WITH '07' ORDER BY 2, 1, 4, 3")
            .arg(fontes, tabela);
    // The filter on TIPO needs its COALESCE: for a null TIPO the comparison would be unknown and
    // the product would drop out. The rows come ordered by class description, class, product
    // description and product code.
    std::vector<TLinhaInventario> r;
    // The parameters are positional and follow the branches: limit and company for purchases,
    // NFC-e and NF-e, then the date alone for the adjustments. A branch that is added or moved
    // needs the same change here.
    QSqlQuery q = m_dados.Executa(sql, {limite, e, limite, e, limite, e, referencia});
    while (q.next()) {
        TLinhaInventario l;
        l.classe = q.value(0).toString().trimmed();
        l.tributacao = q.value(1).toString().trimmed();
        l.produto = q.value(2).toInt();
        l.descricao = q.value(3).toString().trimmed();
        l.custo = Currency::fromVariant(q.value(4));
        l.qtd = Currency::fromVariant(q.value(5));
        // Rounded to cents per row, so that the totals add up from the printed values: 2.5 at
        // 3.333 is 8.3325 and becomes 8.33.
        l.total = (l.qtd * l.custo).roundCents();
        r.push_back(l);
    }
    return r;
}

// The question comes before any database work, so a refusal changes nothing. An empty result still
// replaces the old rows and answers 0, which callers must tell apart from -1.
int TInventario::Gerar(const QDate& referencia, const std::function<void(int, int)>& progresso)
{
    if (!TDialogo::Confirmar(u("Confirmação"),
                             u("Atenção! Todos os lançamentos e alterações inventários serão excluidos!\r\n"
                               "Deseja continuar?")))
        return -1;
    // Calculated before the transaction opens, so the transaction covers just the delete and the
    // inserts.
    const auto linhas = Calcular(referencia);
    // The delete and all inserts stand or fall together: an exception on the way, also one thrown
    // by progresso, leaves before Confirma().
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("DELETE FROM INVENTARIO WHERE FKEMPRESA = ? OR FKEMPRESA IS NULL"),
                    {m_dados.idEmpresa});
    int n = 0;
    for (const TLinhaInventario& l : linhas) {
        bool numero = false;
        // CODIGO is numeric. "00" is stored as 0, and Linhas() pads it back to "00"; an empty or
        // non-numeric class leaves numero false and is stored as null, which is read back as an
        // empty class.
        const int codigo = l.classe.toInt(&numero);
        // Description and class description are cut to 100 and 60 characters on the way in.
        m_dados.Executa(QStringLiteral("INSERT INTO INVENTARIO (FKEMPRESA, DATA_REFERENCIA, FK_PRODUTO, DESCRICAO, CODIGO, "
                                       "TRIBUTACAO, PR_CUSTO, QTD, TOTAL) VALUES (?, ?, ?, ?, ?, ?, "
                                       "CAST(? AS NUMERIC(18, 4)), CAST(? AS NUMERIC(18, 4)), CAST(? AS NUMERIC(18, 4)))"),
                        {m_dados.idEmpresa, referencia, l.produto, l.descricao.left(100),
                         numero ? QVariant(codigo) : QVariant(), l.tributacao.left(60), l.custo.toVariant(),
                         l.qtd.toVariant(), l.total.toVariant()});
        TPontosDeFalha::Passar("inventario.linha");
        ++n;
        // Called inside the open transaction, so a slow callback keeps it open longer.
        if (progresso) progresso(n, int(linhas.size()));
    }
    t.Confirma();
    TLog::Info(QStringLiteral("Estoque"), QStringLiteral("inventario"),
               QStringLiteral("empresa %1 ref %2: %3 produtos")
                   .arg(m_dados.idEmpresa)
                   .arg(referencia.toString(Qt::ISODate))
                   .arg(n));
    TDialogo::Informar(u("Inventário"), u("Inventário gerado com sucesso!"));
    return n;
}

// The search ignores case by raising both sides to upper case. STARTING WITH compares the text
// literally, so % and _ in it are ordinary characters. A blank text adds no condition and lists
// all rows of the company.
std::vector<TLinhaInventario> TInventario::Linhas(const QString& texto)
{
    QString sql = QStringLiteral("SELECT FK_PRODUTO, DESCRICAO, CODIGO, TRIBUTACAO, PR_CUSTO, QTD, TOTAL FROM INVENTARIO "
                                 "WHERE FKEMPRESA = ?");
    QVariantList p{m_dados.idEmpresa};
    const QString t = texto.trimmed().toUpper();
    if (!t.isEmpty()) {
        sql += QStringLiteral(" AND UPPER(DESCRICAO) STARTING WITH ?");
        p << t;
    }
    sql += QStringLiteral(" ORDER BY DESCRICAO, FK_PRODUTO");
    std::vector<TLinhaInventario> r;
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next()) {
        TLinhaInventario l;
        l.produto = q.value(0).toInt();
        l.descricao = q.value(1).toString().trimmed();
        // At least two digits, filled with zeros: 0 gives "00" and 41 gives "41", while 102 stays
        // "102".
        l.classe = q.value(2).isNull() ? QString() : QStringLiteral("%1").arg(q.value(2).toInt(), 2, 10, QLatin1Char('0'));
        l.tributacao = q.value(3).toString().trimmed();
        l.custo = Currency::fromVariant(q.value(4));
        l.qtd = Currency::fromVariant(q.value(5));
        l.total = Currency::fromVariant(q.value(6));
        r.push_back(l);
    }
    return r;
}

// The total is recalculated on the server from the stored PR_CUSTO, to two decimals like the
// rounding in Calcular(); a null cost gives 0. The quantity is bound twice because the parameters
// are positional. A product without a row changes nothing and raises no error, and one stored
// under several classes has all its rows set.
void TInventario::AlterarQtd(int produto, Currency qtd)
{
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE INVENTARIO SET QTD = CAST(? AS NUMERIC(18, 4)), TOTAL = "
                                   "CAST(CAST(? AS NUMERIC(18, 4)) * COALESCE(PR_CUSTO, 0) AS NUMERIC(18, 2)) "
                                   "WHERE FKEMPRESA = ? AND FK_PRODUTO = ?"),
                    {qtd.toVariant(), qtd.toVariant(), m_dados.idEmpresa, produto});
    t.Confirma();
}

// Removes the product under every class it is stored with, for the company in use only.
void TInventario::Excluir(int produto)
{
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("DELETE FROM INVENTARIO WHERE FKEMPRESA = ? AND FK_PRODUTO = ?"),
                    {m_dados.idEmpresa, produto});
    t.Confirma();
}

// Sums the stored totals, so corrections made by AlterarQtd() and rows removed by Excluir() show
// at once.
std::vector<TTotalInventario> TInventario::Totais()
{
    std::vector<TTotalInventario> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, TRIBUTACAO, SUM(TOTAL) FROM INVENTARIO WHERE FKEMPRESA = ? "
                                                 "GROUP BY CODIGO, TRIBUTACAO ORDER BY 2, 1"),
                                  {m_dados.idEmpresa});
    while (q.next()) {
        TTotalInventario t;
        // Same conversion as in Linhas(), so that a class reads alike in the rows and in the
        // totals.
        t.classe = q.value(0).isNull() ? QString() : QStringLiteral("%1").arg(q.value(0).toInt(), 2, 10, QLatin1Char('0'));
        t.tributacao = q.value(1).toString().trimmed();
        t.total = Currency::fromVariant(q.value(2));
        r.push_back(t);
    }
    return r;
}
