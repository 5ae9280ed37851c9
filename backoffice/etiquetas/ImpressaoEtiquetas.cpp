/*
 * Keeps the queue of labels to print, table ETIQUETA_IMPRESSAO, for the current company. Products
 * are first marked in PRODUTO.ETQ through Marcar or MarcarTodos; Adicionar then turns the marks
 * into queue rows, one per label, and takes the marks off. Lista reads the queue back, and
 * Imprimir passes it with a layout and its fields to TLinguagemEtiqueta. Imprimir deletes no rows
 * itself: the queue is emptied by Limpar.
 */
#include "backoffice/etiquetas/ImpressaoEtiquetas.h"

#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// The search column: the expression it filters on and the one it orders by. Never built from input.
struct TColunaSql
{
    const char* filtro;
    const char* ordem;
};

// For the queue, the code is that of the queue row (E.CODIGO), whereas colunaProduto uses the
// product's. An index outside 0 to 3 falls back to the code, so the SQL always gets a column from
// this table.
const TColunaSql& colunaLista(int c)
{
    static const TColunaSql k[] = {{"E.CODIGO", "E.CODIGO"},
                                   {"P.CODBARRA", "P.CODBARRA"},
                                   {"P.DESCRICAO", "P.DESCRICAO"},
                                   {"G.DESCRICAO", "G.DESCRICAO"}};
    return k[(c >= 0 && c <= 3) ? c : 0];
}

const TColunaSql& colunaProduto(int c)
{
    static const TColunaSql k[] = {{"P.CODIGO", "P.CODIGO"},
                                   {"P.CODBARRA", "P.CODBARRA"},
                                   {"P.DESCRICAO", "P.DESCRICAO"},
                                   {"G.DESCRICAO", "G.DESCRICAO"}};
    return k[(c >= 0 && c <= 3) ? c : 0];
}

// The restriction of a non-blank filter: the code equal to it as a number, the texts starting with it.
QString restricao(const TColunaSql& c, bool codigo, const QString& filtro, QVariantList& p)
{
    const QString f = filtro.trimmed();
    if (f.isEmpty()) return {};
    if (codigo) {
        bool ok = false;
        const qlonglong n = f.toLongLong(&ok);
        // Text that is no number searches for code 0 instead of dropping the filter, so "abc" does
        // not list everything.
        p << (ok ? n : 0);
        return QStringLiteral(" AND ") + QString::fromLatin1(c.filtro) + QStringLiteral(" = ?");
    }
    // Cast: the pattern may be longer than the column (a whole barcode and the "%").
    p << f + QStringLiteral("%");
    // Only the column name is joined into the SQL; the typed text travels as a parameter. A "%" or
    // "_" in it keeps its LIKE meaning.
    return QStringLiteral(" AND ") + QString::fromLatin1(c.filtro) + QStringLiteral(" LIKE CAST(? AS VARCHAR(120))");
}

// Reads a number stored as text and drops its decimals: "12,9" gives 12 and "-3,7" gives -3. Null,
// blank or unreadable text gives 0, and so does "1.234,5", which ends up with two points.
int inteiro(const QVariant& v)
{
    bool ok = false;
    const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? int(std::trunc(d)) : 0;
}

} // namespace

TImpressaoEtiquetas::TImpressaoEtiquetas(TDados& dados) : m_dados(dados) {}

int TImpressaoEtiquetas::empresa() const
{
    return m_dados.idEmpresa;
}

QList<QVariantMap> TImpressaoEtiquetas::Lista(int coluna, const QString& filtro, bool descendente) const
{
    // The company must be the first parameter, as its "?" comes first in the statement; restricao
    // appends its own after it.
    QVariantList p{empresa()};
    const TColunaSql& c = colunaLista(coluna);
    // The left joins keep queue rows whose product or group no longer exists; their texts come out
    // empty. Ordering by another column adds E.CODIGO, always ascending, so that the copies of one
    // product keep a fixed order.
    const QString sql =
        QStringLiteral("SELECT E.CODIGO, E.FK_PRODUTO, E.FK_EMPRESA, E.QTD, P.DESCRICAO, P.UNIDADE, P.REFERENCIA, "
                       "P.CODBARRA, P.PR_VENDA, P.LOCALIZACAO, P.PRECO_ATACADO, G.DESCRICAO AS GRUPO "
                       "FROM ETIQUETA_IMPRESSAO E LEFT JOIN PRODUTO P ON P.CODIGO = E.FK_PRODUTO "
                       "LEFT JOIN GRUPO G ON G.CODIGO = P.GRUPO WHERE E.FK_EMPRESA = ?") +
        restricao(c, coluna == colCodigo, filtro, p) + QStringLiteral(" ORDER BY ") + QString::fromLatin1(c.ordem) +
        (descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
        (coluna == colCodigo ? QString() : QStringLiteral(", E.CODIGO"));
    QSqlQuery q = m_dados.Executa(sql, p);
    // Columns by position, in the order of the statement (a value by name costs a metadata look-up).
    static const char* const inteiros[] = {"CODIGO", "FK_PRODUTO", "FK_EMPRESA", "QTD"};
    // These lists and the indexes 8 to 11 below mirror the SELECT: a column added or moved there
    // must be moved here too.
    static const char* const textos[] = {"DESCRICAO", "UNIDADE", "REFERENCIA", "CODBARRA"};
    QList<QVariantMap> r;
    while (q.next()) {
        QVariantMap l;
        for (int i = 0; i < 4; ++i) l.insert(QString::fromLatin1(inteiros[i]), q.value(i).toInt());
        for (int i = 0; i < 4; ++i) l.insert(QString::fromLatin1(textos[i]), q.value(4 + i).toString().trimmed());
        l.insert(QStringLiteral("PR_VENDA"), QVariant::fromValue(Currency::fromVariant(q.value(8)).roundCents()));
        l.insert(QStringLiteral("LOCALIZACAO"), q.value(9).toString().trimmed());
        l.insert(QStringLiteral("PRECO_ATACADO"), QVariant::fromValue(Currency::fromVariant(q.value(10)).roundCents()));
        l.insert(QStringLiteral("GRUPO"), q.value(11).toString().trimmed());
        r.append(l);
    }
    return r;
}

QList<TImpressaoEtiquetas::TProdutoMarcado> TImpressaoEtiquetas::Produtos(int coluna, const QString& filtro) const
{
    QVariantList p{empresa()};
    const TColunaSql& c = colunaProduto(coluna);
    const QString sql = QStringLiteral("SELECT P.CODIGO, P.ETQ, P.CODBARRA, P.DESCRICAO, G.DESCRICAO AS GRUPO "
                                       "FROM PRODUTO P LEFT JOIN GRUPO G ON G.CODIGO = P.GRUPO WHERE P.EMPRESA = ?") +
                        restricao(c, coluna == colCodigo, filtro, p) + QStringLiteral(" ORDER BY ") +
                        QString::fromLatin1(c.ordem);
    QSqlQuery q = m_dados.Executa(sql, p);
    QList<TProdutoMarcado> r;
    // Only "S" counts as marked; a null or any other value is shown as unmarked.
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toString().trimmed() == QLatin1String("S"),
                  q.value(2).toString().trimmed(), q.value(3).toString().trimmed(), q.value(4).toString().trimmed()});
    return r;
}

void TImpressaoEtiquetas::Marcar(int produto, bool marcado)
{
    MarcarTodos({produto}, marcado);
}

void TImpressaoEtiquetas::MarcarTodos(const QList<int>& produtos, bool marcado)
{
    // All marks change in one transaction, confirmed only after the last update has gone through.
    TransacaoDados t(m_dados.Conexao());
    for (int codigo : produtos)
        m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET ETQ = ? WHERE CODIGO = ?"),
                        {marcado ? QStringLiteral("S") : QStringLiteral("N"), codigo});
    t.Confirma();
}

int TImpressaoEtiquetas::Adicionar(const QString& quantidade)
{
    bool ok = false;
    // Blank, non-numeric, zero or negative input counts as one label per product.
    int n = quantidade.trimmed().toInt(&ok);
    if (!ok || n < 1) n = 1;
    QList<int> marcados;
    {
        // The marked codes are read in full, and the query closed, before the transaction opens.
        // The same list is used afterwards to remove the marks, so a product marked in the
        // meantime keeps its own.
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT CODIGO FROM PRODUTO WHERE EMPRESA = ? AND ETQ = 'S' ORDER BY CODIGO"), {empresa()});
        while (q.next()) marcados << q.value(0).toInt();
    }
    int escritas = 0;
    try {
        // Declared inside the try block, so it is already destroyed when the handler runs and
        // MarcarTodos can open its own transaction there.
        TransacaoDados t(m_dados.Conexao());
        // The first code is requested once and counted up from there: starting at 10, three
        // products with two labels each take codes 10 to 15, and 6 is returned.
        int codigo = m_dados.Numerador(QStringLiteral("ETIQUETA_IMPRESSAO"), QStringLiteral("CODIGO"),
                                       QStringLiteral("N"), {}, {});
        for (int produto : marcados)
            for (int i = 0; i < n; ++i) {
                // Each copy is a row of its own with QTD 1; the number of labels is the number of
                // rows.
                m_dados.Executa(QStringLiteral("INSERT INTO ETIQUETA_IMPRESSAO (CODIGO, FK_PRODUTO, FK_EMPRESA, QTD) "
                                               "VALUES (?, ?, ?, 1)"),
                                {codigo++, produto, empresa()});
                ++escritas;
            }
        t.Confirma();
    } catch (...) {
        // The marks go back to 'N' whatever happened; nothing of this addition stays.
        MarcarTodos(marcados, false);
        // Passes the original error on to the caller, unless removing the marks failed as well, in
        // which case that newer error leaves instead.
        throw;
    }
    MarcarTodos(marcados, false);
    return escritas;
}

int TImpressaoEtiquetas::Limpar()
{
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery q = m_dados.Executa(QStringLiteral("DELETE FROM ETIQUETA_IMPRESSAO WHERE FK_EMPRESA = ?"), {empresa()});
    // Qt returns -1 here when the driver cannot tell the number of rows.
    const int n = q.numRowsAffected();
    t.Confirma();
    return n;
}

std::vector<std::pair<int, QString>> TImpressaoEtiquetas::Layouts() const
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM ETIQUETAS ORDER BY CODIGO"));
    while (q.next()) r.emplace_back(q.value(0).toInt(), q.value(1).toString().trimmed());
    return r;
}

TLayoutImpressao TImpressaoEtiquetas::Layout(int codigo) const
{
    TLayoutImpressao l;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, LARGURA, COLUNAS, BARRA_ALTURA, "
                                                 "BARRA_LARGURA, BARRA_FINA, PORTA, MODELO FROM ETIQUETAS "
                                                 "WHERE CODIGO = ?"),
                                  {codigo});
    // An unknown code is no error: the caller gets a default-constructed layout.
    if (!q.next()) return l;
    l.codigo = q.value(0).toInt();
    l.descricao = q.value(1).toString().trimmed();
    // The measures go through inteiro, so a decimal comma or a blank in these columns still gives
    // a whole number.
    l.largura = inteiro(q.value(2));
    l.colunas = q.value(3).isNull() ? 0 : inteiro(q.value(3));
    l.barraAltura = inteiro(q.value(4));
    l.barraLargura = inteiro(q.value(5));
    l.barraFina = inteiro(q.value(6));
    l.porta = q.value(7).toString().trimmed();
    l.modelo = q.value(8).toString().trimmed();
    return l;
}

std::vector<TCampoImpressao> TImpressaoEtiquetas::Campos(int layout) const
{
    std::vector<TCampoImpressao> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT DESCRICAO, CAMPO, COLUNA, LINHA, FONTES, CARACTERES "
                                                 "FROM ETIQUETA_CAMPOS WHERE FK_ETIQUETAS = ? ORDER BY CODIGO"),
                                  {layout});
    // The values are placed by position, so the SELECT's order must match the field order of
    // TCampoImpressao; ORDER BY CODIGO fixes the order in which the fields are handed over.
    while (q.next())
        r.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toInt(),
                     q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt()});
    return r;
}

int TImpressaoEtiquetas::Imprimir(int layout, TFiscETQ& etq)
{
    // Layout, fields and queue are read again on each call, so changes saved since the last print
    // count. Lista runs with its default arguments; no filter or sorting chosen by the caller is
    // passed in.
    return TLinguagemEtiqueta::ImprimirLayout(etq, Layout(layout), Campos(layout), Lista());
}
