#pragma once
// What every report-parameter screen does with the database, without windows: the choice lists of
// its filter boxes (each with its code-0 "all" row first), the restrictions of the chosen codes
// (only named columns, values always bound, put at the base query's "/*where*/" marker), the
// period, and the datasets read as the database gave them, by name.
#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TDados;

// One dataset: field names and rows of values as read.
struct TConjuntoConsulta
{
    QStringList campos;
    QVector<QVariantList> linhas;
    int Coluna(const QString& campo) const { return campos.indexOf(campo); }
    QVariant Valor(int linha, const QString& campo) const;
    // The rows whose first column equals `chave` (the details of one report row).
    QVector<QVariantList> De(const QVariant& chave) const;
    // The texts of one field over every row (trimmed).
    QStringList Textos(const QString& campo) const;
};

// The sum of a field over the rows (missing values as 0), exact.
class Currency;
Currency SomaCampo(const TConjuntoConsulta& c, const QString& campo);

// Runs `sql` on the main connection with `valores` bound by position; every row read, NUMERIC
// values as their exact text. Raises ErroBanco on a database error.
TConjuntoConsulta LerConjunto(TDados& dados, const QString& sql, const QVariantList& valores = {});

// The datasets of one report run by their report names, in the order they were set.
class TConjuntosRelatorio
{
public:
    void Definir(const QString& nome, TConjuntoConsulta c);
    // An empty dataset when there is none of that name.
    const TConjuntoConsulta& Conjunto(const QString& nome) const;
    bool Tem(const QString& nome) const { return m_nomes.contains(nome); }
    const QStringList& Nomes() const { return m_nomes; }
    void Limpar();

private:
    QStringList m_nomes;
    QVector<TConjuntoConsulta> m_conjuntos;
};

// The registries a filter box lists.
enum class TListaRelatorio {
    Empresas,            // EMPRESA, FANTASIA
    Contas,              // CONTAS not of TIPO "S"
    Caixas,              // CONTAS of TIPO "S"
    Planos,              // PLANO
    Clientes,            // PESSOA with CLI "S"
    ClientesHistorico,   // every PESSOA, trimmed RAZAO
    Fornecedores,        // PESSOA with FORN "S"
    Vendedores,          // VENDEDORES, NOME
    VendedoresHistorico, // VENDEDORES, trimmed NOME
    Usuarios,            // USUARIOS, LOGIN
    Grupos,              // GRUPO, trimmed DESCRICAO
    Produtos,            // PRODUTO, trimmed DESCRICAO
    Referencias,         // PRODUTO, REFERENCIA
    CodigosProduto       // PRODUTO, CODIGO
};

using TItensLista = QVector<QPair<int, QString>>;

// The rows of a list in its order, after the row of code 0 labelled `todos`. Raises ErroBanco.
TItensLista CarregarLista(TDados& dados, TListaRelatorio lista, const QString& todos);
// The label of the code-0 row a list has on most screens ("<todas as empresas>", ...).
QString RotuloTodos(TListaRelatorio lista);

// The chosen code of a box: absent (the box was emptied), 0 (every row) or a code.
struct TEscolha
{
    QVariant codigo; // null: emptied
    static TEscolha Vazia() { return {}; }
    static TEscolha De(int c) { return {QVariant(c)}; }
    bool Vazia_() const { return codigo.isNull() || codigo.toString().trimmed().isEmpty(); }
    bool Todos() const { return !Vazia_() && codigo.toLongLong() == 0; }
};

// The conditions of one run, over the columns a screen allows; the values are bound in order.
// A column not allowed is a programming fault: EFiscException.
class TRestricoes
{
public:
    explicit TRestricoes(QStringList permitidas);

    // Code 0 or an emptied box: no condition; else the column equals the code.
    void Igual(const QString& coluna, const TEscolha& e);
    // A box matched as a pattern: an emptied box matches nothing, 0 every present value (never a
    // missing one), a code that code.
    void Padrao(const QString& coluna, const TEscolha& e);
    // The column between two values (both included).
    void Entre(const QString& coluna, const QVariant& de, const QVariant& ate);
    // The column equals a fixed value of the screen (not a box).
    void Valor(const QString& coluna, const QVariant& v);

    // " AND cond AND cond ..." (empty with no condition).
    QString Sql() const;
    const QVariantList& Valores() const { return m_valores; }
    // The base query with the conditions at its "/*where*/" marker (raises when the base has none).
    QString Aplicar(const QString& base) const;

private:
    void exigir(const QString& coluna) const;
    QStringList m_permitidas;
    QStringList m_condicoes;
    QVariantList m_valores;
};

// The period of a run: the two dates when "Informar Periodo" is ticked, else the screen's range.
struct TPeriodoRelatorio
{
    QDate inicio, fim;
};
TPeriodoRelatorio ResolverPeriodo(bool informar, const QDate& inicio, const QDate& fim, const QDate& padraoInicio,
                                  const QDate& padraoFim);
// The wide range of the screens without a period: 01/01/1000 to 31/12/9999.
TPeriodoRelatorio PeriodoTodo();

// Texts of values as the reports show them.
namespace FormatoRelatorio {
// "1.234,56" from the value's exact decimal.
QString Moeda(const QVariant& v);
// A quantity without trailing zeros: "2", "0,35".
QString Quantidade(const QVariant& v);
// Dates as dd/mm/yyyy, other values trimmed.
QString Texto(const QVariant& v);
// "12,50" (two places).
QString Percentual(const QVariant& v);
} // namespace FormatoRelatorio
