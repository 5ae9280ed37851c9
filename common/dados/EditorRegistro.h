#pragma once
// The row editor: one row of one table read by its key, held in browse, edit or insert state,
// read and written column by column, and written back with bound values only: a new row by one
// INSERT of the columns it holds, an edited row by one UPDATE of the columns that changed since
// it was read. A column another terminal moved meanwhile (a till selling, a purchase entering
// stock) is therefore never written back with the value this editor read.
//
// The table name and the key columns must be plain identifiers; the columns written are only
// those of the table's catalogue (the allow-list), in catalogue order. A strict editor also
// refuses, on Define, a name that is neither a column of the table nor one of the read statement
// (joined descriptions) nor a calculated column declared by its owner.
//
// Hooks (all optional) let the owner keep its rules beside its own code: defaults of a new row,
// the rules before and after a post (run again when a post is retried), reactions to a column
// changed while editing. The editor never commits: posts run inside the caller's transaction.
#include "common/base/Currency.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class TDados;

enum class TEstadoConjunto { dsBrowse, dsInsert, dsEdit };

class TEditorRegistro
{
public:
    using Gancho = std::function<void(TEditorRegistro&)>;

    struct TDefinicao
    {
        QString tabela;
        QStringList chave{QStringLiteral("CODIGO")};
        // Optional SELECT of one row with joined display columns; its WHERE part is added from
        // the key ("... WHERE <alias>.<chave> = ?").
        QString sqlLeitura;
        QString aliasTabela;
        // Define refuses names outside the table, the read statement and the declared extras.
        bool estrito = false;
        // Columns kept in the row only (calculated texts), allowed in a strict editor.
        QStringList calculados;
    };

    TEditorRegistro(TDados& dados, TDefinicao definicao);
    virtual ~TEditorRegistro() = default;
    TEditorRegistro(const TEditorRegistro&) = delete;
    TEditorRegistro& operator=(const TEditorRegistro&) = delete;

    TDados& Dados() { return m_dados; }
    const QString& Tabela() const { return m_def.tabela; }
    TEstadoConjunto Estado() const { return m_estado; }
    bool EmEdicao() const { return m_estado != TEstadoConjunto::dsBrowse; }
    bool Inserindo() const { return m_estado == TEstadoConjunto::dsInsert; }
    // True while a row is held (read, or being inserted).
    bool TemLinha() const { return Inserindo() || !m_chaveAtual.isEmpty(); }

    // Reads the row with this key (browse state); false (and no row) when there is none.
    bool Localizar(const QVariantList& chave);
    // Reads the current row again from the database (browse state); false when it is gone.
    bool Recarregar();
    // Starts a new row (a row being edited is posted first); false when AntesInserir refused.
    bool Inserir();
    void Editar();
    // Writes the row (INSERT or UPDATE) between AntesPostar and AposPostar. On failure the error
    // is raised and the row stays in its state with its values, so it can be corrected and posted
    // again.
    void Postar();
    void Cancelar();
    // Deletes the current row.
    void Excluir();

    // --- Columns ----------------------------------------------------------------------------
    // The row holds the column (read, defined, or a column of the table).
    bool Tem(const QString& coluna) const;
    // The raw value; invalid when the row does not hold the column.
    QVariant Campo(const QString& coluna) const { return m_linha.value(coluna.toUpper()); }
    bool Nulo(const QString& coluna) const { return Campo(coluna).isNull(); }
    // Text trimmed; empty for null or absent.
    QString Texto(const QString& coluna) const;
    // Text as stored (not trimmed); empty for null or absent.
    QString TextoCru(const QString& coluna) const;
    // Exact decimal value (NUMERIC columns arrive as text); 0 for null or absent.
    Currency Moeda(const QString& coluna) const { return Currency::fromVariant(Campo(coluna)); }
    double Numero(const QString& coluna) const;
    int Inteiro(const QString& coluna) const;
    QDate Data(const QString& coluna) const { return Campo(coluna).toDate(); }
    // Flag "S".
    bool Marcado(const QString& coluna) const { return Texto(coluna) == QLatin1String("S"); }

    void Define(const QString& coluna, const QVariant& valor);
    void Define(const QString& coluna, Currency valor) { Define(coluna, valor.toVariant()); }
    void DefineMarca(const QString& coluna, bool marcado)
    {
        Define(coluna, marcado ? QStringLiteral("S") : QStringLiteral("N"));
    }

    // Value of the column when the edit began (null on an insert).
    QVariant ValorAnterior(const QString& coluna) const { return m_anterior.value(coluna.toUpper()); }
    // The column differs from the value read (edit) or holds a value (insert).
    bool Alterado(const QString& coluna);
    // The table's columns that a post would write now.
    QStringList Alterados();
    const QVariantMap& Linha() const { return m_linha; }
    // The columns the table has (read from the catalogue once), in table order.
    QStringList Colunas() { return ColunasDaTabela(); }
    bool ColunaDaTabela(const QString& coluna);
    // The key of the row held (empty while inserting).
    const QVariantList& ChaveAtual() const { return m_chaveAtual; }

    // --- Hooks ------------------------------------------------------------------------------
    std::function<bool(TEditorRegistro&)> AntesInserir; // false: the insert is cancelled silently
    Gancho NovoRegistro;
    Gancho AntesEditar;
    Gancho AposEditar;
    Gancho AntesPostar;
    Gancho AposPostar;
    Gancho AntesCancelar;
    Gancho AntesExcluir;
    Gancho AposExcluir;
    Gancho CamposCalculados;
    QHash<QString, Gancho> AoAlterar; // by column name (upper case), while editing

private:
    struct TColuna
    {
        int tipo = 0;
        int escala = 0;
        QString marca; // the value's placeholder in statements
    };
    QStringList ColunasDaTabela();
    void Calcula();
    bool mesmoValor(const QString& coluna, const QVariant& a, const QVariant& b);
    void conhecerLeitura();
    QString sqlDeLeitura(const QString& condicao) const;

    TDados& m_dados;
    TDefinicao m_def;
    TEstadoConjunto m_estado = TEstadoConjunto::dsBrowse;
    QVariantMap m_linha;
    QVariantMap m_anterior;
    QVariantList m_chaveAtual;
    QStringList m_colunas;
    QHash<QString, TColuna> m_tipos;
    QSet<QString> m_extras; // read or declared columns allowed besides the table's
    bool m_leituraConhecida = false;
    int m_profundidade = 0;
};
