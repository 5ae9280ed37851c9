/*
 * Reads report queries into memory as plain rows and builds what surrounds them: filter lists,
 * restrictions, periods and display texts. A screen adds conditions to a TRestricoes, passes the
 * text from Aplicar together with Valores() to LerConjunto, and can keep the result by name in
 * TConjuntosRelatorio. Condition text and bound values grow side by side, so both must come from
 * the same object in the same state. FormatoRelatorio then turns single cells into text, working
 * on the decimal digits that LerConjunto preserves.
 */
#include "backoffice/relatorios/ConsultaRelatorio.h"

#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// An unknown field or a row out of range gives an invalid QVariant, which reads as null, so
// callers need no check of their own. The lookup is case-sensitive and LerConjunto stores names in
// upper case, so `campo` must be upper case too.
QVariant TConjuntoConsulta::Valor(int linha, const QString& campo) const
{
    const int c = Coluna(campo);
    if (c < 0 || linha < 0 || linha >= linhas.size()) return {};
    return linhas.at(linha).value(c);
}

// Keys are compared as text: an integer 7 matches "7" but not a NUMERIC read as "7.00". Each call
// scans all the rows and keeps their order.
QVector<QVariantList> TConjuntoConsulta::De(const QVariant& chave) const
{
    QVector<QVariantList> r;
    const QString k = chave.toString();
    for (const QVariantList& l : linhas)
        if (!l.isEmpty() && l.first().toString() == k) r << l;
    return r;
}

QStringList TConjuntoConsulta::Textos(const QString& campo) const
{
    QStringList r;
    for (int i = 0; i < linhas.size(); ++i) r << Valor(i, campo).toString().trimmed();
    return r;
}

Currency SomaCampo(const TConjuntoConsulta& c, const QString& campo)
{
    Currency t;
    const int k = c.Coluna(campo);
    // A field the dataset lacks sums to zero, just as a dataset without rows does.
    if (k < 0) return t;
    for (const QVariantList& l : c.linhas) {
        // Indexing without a check relies on every row having a value for each name in `campos`,
        // which LerConjunto guarantees.
        const QVariant& v = l.at(k);
        if (!v.isNull() && !v.toString().trimmed().isEmpty()) t += Currency::fromVariant(v);
    }
    return t;
}

TConjuntoConsulta LerConjunto(TDados& dados, const QString& sql, const QVariantList& valores)
{
    QSqlQuery q(dados.Conexao());
    q.setForwardOnly(true);
    // Makes the driver hand over NUMERIC values as text instead of doubles; SomaCampo and
    // FormatoRelatorio depend on those exact digits.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError());
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores.at(i));
    if (!q.exec()) throw ErroBanco(q.lastError());
    TConjuntoConsulta c;
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    // Upper case here lets lookups by name work whatever case the query or the driver used.
    for (int i = 0; i < n; ++i) c.campos << rec.fieldName(i).toUpper();
    while (q.next()) {
        QVariantList l;
        l.reserve(n);
        for (int i = 0; i < n; ++i) l << q.value(i);
        c.linhas << std::move(l);
    }
    return c;
}

// The two lists run in parallel, a name and its dataset sharing one index. Setting a known name
// again replaces the dataset in place and keeps its position.
void TConjuntosRelatorio::Definir(const QString& nome, TConjuntoConsulta c)
{
    const int i = m_nomes.indexOf(nome);
    if (i >= 0) {
        m_conjuntos[i] = std::move(c);
        return;
    }
    m_nomes << nome;
    m_conjuntos << std::move(c);
}

const TConjuntoConsulta& TConjuntosRelatorio::Conjunto(const QString& nome) const
{
    // The static empty dataset gives the reference something to point at when the name is unknown.
    // A reference to a stored dataset holds only until the next Definir or Limpar.
    static const TConjuntoConsulta vazio;
    const int i = m_nomes.indexOf(nome);
    return i >= 0 ? m_conjuntos.at(i) : vazio;
}

void TConjuntosRelatorio::Limpar()
{
    m_nomes.clear();
    m_conjuntos.clear();
}

// ---------------------------------------------------------------------------------------------
// Lists

QString RotuloTodos(TListaRelatorio lista)
{
    switch (lista) {
    case TListaRelatorio::Empresas: return QStringLiteral("<todas as empresas>");
    case TListaRelatorio::Contas: return QStringLiteral("<todas as contas>");
    case TListaRelatorio::Caixas: return QStringLiteral("<todos os contas>");
    case TListaRelatorio::Planos: return QStringLiteral("<todas os plano de contas>");
    case TListaRelatorio::Clientes: return QStringLiteral("<todos os clientes>");
    case TListaRelatorio::ClientesHistorico: return QStringLiteral("  <Todos os Clientes>");
    case TListaRelatorio::Fornecedores: return QStringLiteral("<todos os fornecedores>");
    case TListaRelatorio::Vendedores: return QStringLiteral("<Todos os vendedores>");
    case TListaRelatorio::VendedoresHistorico: return QStringLiteral("  <Todos os Vendedores>");
    case TListaRelatorio::Usuarios: return QString::fromUtf8("<Todos os usuários>");
    case TListaRelatorio::Grupos: return QStringLiteral("  <Todos os Grupos>");
    case TListaRelatorio::Produtos: return QStringLiteral("  <todos os produtos>");
    case TListaRelatorio::Referencias: return QStringLiteral("  <Todos>");
    case TListaRelatorio::CodigosProduto: return QStringLiteral("0");
    }
    return {};
}

TItensLista CarregarLista(TDados& dados, TListaRelatorio lista, const QString& todos)
{
    QString sql;
    switch (lista) {
    case TListaRelatorio::Empresas: sql = "SELECT CODIGO, FANTASIA FROM EMPRESA ORDER BY FANTASIA, CODIGO"; break;
    case TListaRelatorio::Contas:
        // COALESCE keeps the accounts whose TIPO is null: a bare `TIPO <> 'S'` would be unknown
        // for them and drop them from both this list and Caixas.
        sql = "SELECT CODIGO, DESCRICAO FROM CONTAS WHERE COALESCE(TIPO, '') <> 'S' ORDER BY DESCRICAO, CODIGO";
        break;
    case TListaRelatorio::Caixas:
        sql = "SELECT CODIGO, DESCRICAO FROM CONTAS WHERE TIPO = 'S' ORDER BY DESCRICAO, CODIGO";
        break;
    case TListaRelatorio::Planos: sql = "SELECT CODIGO, DESCRICAO FROM PLANO ORDER BY DESCRICAO, CODIGO"; break;
    case TListaRelatorio::Clientes:
        sql = "SELECT CODIGO, RAZAO FROM PESSOA WHERE CLI = 'S' ORDER BY RAZAO, CODIGO";
        break;
    case TListaRelatorio::ClientesHistorico:
        // Ordering by position 2 sorts on the trimmed text, so leading blanks in RAZAO do not
        // affect the order.
        sql = "SELECT CODIGO, TRIM(RAZAO) FROM PESSOA ORDER BY 2, CODIGO";
        break;
    case TListaRelatorio::Fornecedores:
        sql = "SELECT CODIGO, RAZAO FROM PESSOA WHERE FORN = 'S' ORDER BY RAZAO, CODIGO";
        break;
    case TListaRelatorio::Vendedores: sql = "SELECT CODIGO, NOME FROM VENDEDORES ORDER BY NOME, CODIGO"; break;
    case TListaRelatorio::VendedoresHistorico:
        sql = "SELECT CODIGO, TRIM(NOME) FROM VENDEDORES ORDER BY 2, CODIGO";
        break;
    case TListaRelatorio::Usuarios: sql = "SELECT CODIGO, LOGIN FROM USUARIOS ORDER BY LOGIN, CODIGO"; break;
    case TListaRelatorio::Grupos: sql = "SELECT CODIGO, TRIM(DESCRICAO) FROM GRUPO ORDER BY 2, CODIGO"; break;
    case TListaRelatorio::Produtos: sql = "SELECT CODIGO, TRIM(DESCRICAO) FROM PRODUTO ORDER BY 2, CODIGO"; break;
    case TListaRelatorio::Referencias:
        sql = "SELECT CODIGO, REFERENCIA FROM PRODUTO WHERE TRIM(COALESCE(REFERENCIA, '')) <> '' "
              "ORDER BY REFERENCIA, CODIGO";
        break;
    // Position 1 is the numeric code, so 2 comes before 10; sorting on TEXTO would put 10 first.
    case TListaRelatorio::CodigosProduto: sql = "SELECT CODIGO, CAST(CODIGO AS VARCHAR(20)) AS TEXTO FROM PRODUTO ORDER BY 1"; break;
    }
    TItensLista r{{0, todos}};
    const TConjuntoConsulta c = LerConjunto(dados, sql);
    r.reserve(c.linhas.size() + 1);
    for (const QVariantList& l : c.linhas) r << qMakePair(l.at(0).toInt(), l.at(1).toString());
    return r;
}

// ---------------------------------------------------------------------------------------------
// Restrictions

TRestricoes::TRestricoes(QStringList permitidas) : m_permitidas(std::move(permitidas)) {}

// Column names are joined into the SQL text because they cannot be bound, so each adding method
// calls this before it changes anything. The match is exact, alias and case included.
void TRestricoes::exigir(const QString& coluna) const
{
    if (!m_permitidas.contains(coluna))
        throw EFiscException(QStringLiteral("Coluna de filtro não permitida no relatório: ") + coluna);
}

void TRestricoes::Igual(const QString& coluna, const TEscolha& e)
{
    exigir(coluna);
    // No condition at all also keeps the rows whose column is null, unlike Padrao with code 0.
    if (e.Vazia_() || e.Todos()) return;
    m_condicoes << coluna + QStringLiteral(" = ?");
    m_valores << e.codigo.toLongLong();
}

void TRestricoes::Padrao(const QString& coluna, const TEscolha& e)
{
    exigir(coluna);
    if (e.Vazia_()) {
        // A constant false condition keeps the query valid: it still runs and has its fields, but
        // no row passes the WHERE.
        m_condicoes << QStringLiteral("1 = 0");
        return;
    }
    if (e.Todos()) {
        m_condicoes << coluna + QStringLiteral(" IS NOT NULL");
        return;
    }
    m_condicoes << coluna + QStringLiteral(" = ?");
    m_valores << e.codigo.toLongLong();
}

// Adds two placeholders and two values in the same order. A null column, or a start after the end,
// matches nothing.
void TRestricoes::Entre(const QString& coluna, const QVariant& de, const QVariant& ate)
{
    exigir(coluna);
    m_condicoes << coluna + QStringLiteral(" BETWEEN ? AND ?");
    m_valores << de << ate;
}

// Unlike in Igual, 0 is an ordinary value here and becomes a condition.
void TRestricoes::Valor(const QString& coluna, const QVariant& v)
{
    exigir(coluna);
    m_condicoes << coluna + QStringLiteral(" = ?");
    m_valores << v;
}

QString TRestricoes::Sql() const
{
    QString r;
    // Each condition brings its own leading AND, so the base query needs a condition before the
    // marker. A period on M.DATA and company 7 on M.EMP give " AND M.DATA BETWEEN ? AND ? AND
    // M.EMP = ?" with three values.
    for (const QString& c : m_condicoes) r += QStringLiteral(" AND ") + c;
    return r;
}

QString TRestricoes::Aplicar(const QString& base) const
{
    const QString marca = QStringLiteral("/*where*/");
    if (!base.contains(marca)) throw EFiscException(QStringLiteral("Consulta do relatório sem o marcador /*where*/"));
    QString r = base;
    // Replaces every occurrence of the marker, while Valores() holds the values once, so a base
    // query should carry a single marker. Any placeholder of its own ahead of the marker shifts
    // the positions to bind.
    r.replace(marca, Sql());
    return r;
}

TPeriodoRelatorio ResolverPeriodo(bool informar, const QDate& inicio, const QDate& fim, const QDate& padraoInicio,
                                  const QDate& padraoFim)
{
    if (informar) return {inicio, fim};
    return {padraoInicio, padraoFim};
}

TPeriodoRelatorio PeriodoTodo()
{
    // Used with Entre, even this range leaves out rows whose date is null.
    return {QDate(1000, 1, 1), QDate(9999, 12, 31)};
}

// ---------------------------------------------------------------------------------------------
// Texts

namespace FormatoRelatorio {

namespace {
// The decimal text of a value as the database gave it ("-1234.5"), at most `casas` places; the
// exact conversion when the driver gave something else.
QString decimal(const QVariant& v, int casas)
{
    // Text that is already a plain decimal goes through untouched. With two places "-1234.5"
    // passes, while "12.345" has too many places and "1E3" a letter, so both take the Currency
    // path.
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        const int ponto = s.indexOf(QLatin1Char('.'));
        bool simples = !s.isEmpty() && (ponto < 0 || s.size() - ponto - 1 <= casas);
        for (int i = 0; simples && i < s.size(); ++i)
            simples = s.at(i).isDigit() || i == ponto || (i == 0 && s.at(0) == QLatin1Char('-'));
        if (simples) return s;
    }
    return Currency::fromVariant(v).roundTo(casas).toString(casas);
}
} // namespace

// Works on digits alone: "-1234.5" loses its sign, splits into "1234" and "50", is grouped as
// "1.234" and comes out as "-1.234,50".
QString Moeda(const QVariant& v)
{
    if (v.isNull()) return QStringLiteral("0,00");
    QString s = decimal(v, 2);
    const bool negativo = s.startsWith(QLatin1Char('-'));
    if (negativo) s.remove(0, 1);
    const int ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? s : s.left(ponto);
    const QString centavos = ponto < 0 ? QStringLiteral("00") : s.mid(ponto + 1).leftJustified(2, QLatin1Char('0'));
    // Going from right to left keeps the remaining positions valid, since each dot lands to the
    // right of the next one.
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    // A zero drops its minus sign, so "-0.00" shows as "0,00".
    const bool zero = inteiro.count(QLatin1Char('0')) + inteiro.count(QLatin1Char('.')) == inteiro.size() &&
                      centavos == QLatin1String("00");
    return (negativo && !zero ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + centavos;
}

QString Quantidade(const QVariant& v)
{
    if (v.isNull()) return QStringLiteral("0");
    QString s = decimal(v, 3);
    // Zeros are stripped only behind a decimal point; otherwise "100" would become "1". "2.000"
    // shrinks to "2." and then to "2".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString Texto(const QVariant& v)
{
    if (v.isNull()) return {};
    // Dates are recognised by type before the general case, whose toString would give them in ISO
    // form. The time of a QDateTime is dropped.
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString().trimmed();
}

QString Percentual(const QVariant& v)
{
    // The text carries no percent sign.
    return Moeda(v);
}

} // namespace FormatoRelatorio
