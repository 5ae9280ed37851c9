#pragma once
#include "common/dados/Dados.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// The row rules of the data module's named datasets: what happens whenever a screen inserts,
// edits, posts or deletes a row through one of them (new-row defaults, key before insert,
// commit after post and delete, calculated texts, field conversions).
//
// TConjuntoDados is the small dataset through which screens edit one row at a time; the
// rules of each dataset name live in a registry (TRegrasLinha). Values are written with bound
// parameters, and only to columns that the table really has (anything else, such as the
// calculated VIRTUAL_ fields, is kept in the row only).

enum class TEstadoConjunto { dsBrowse, dsInsert, dsEdit };

class TConjuntoDados;

struct TRegrasConjunto
{
    using Regra = std::function<void(TConjuntoDados&)>;
    QString tabela;
    QStringList chave;
    // Optional SELECT of one row with joined display columns; its WHERE part is added by the
    // dataset from the key ("... WHERE <chave> = ?"), with `aliasTabela` before the key names.
    QString sqlLeitura;
    QString aliasTabela;
    std::function<bool(TConjuntoDados&)> AntesInserir; // false: the insert is cancelled silently
    Regra NovoRegistro;
    Regra AntesEditar;
    Regra AposEditar;
    Regra AntesPostar;
    Regra AposPostar;
    Regra AntesExcluir;
    Regra AposExcluir;
    Regra CamposCalculados;
    QHash<QString, Regra> AoAlterar; // by field name
};

class TRegrasLinha
{
public:
    // Rules of a dataset name; nullptr when the name is unknown.
    static const TRegrasConjunto* Regras(const QString& conjunto);
    // Adds or replaces the rules of a dataset (other modules register theirs).
    static void Registrar(const QString& conjunto, const TRegrasConjunto& regras);

    // Display name of a label field -> column printed; empty for other names.
    static QString CampoDaEtiqueta(const QString& descricao);
};

class TConjuntoDados
{
public:
    // `nome` must be a registered dataset; `mestre` is the master dataset for details.
    TConjuntoDados(TDados& dados, const QString& nome, TConjuntoDados* mestre = nullptr);

    const QString& Nome() const { return m_nome; }
    TDados& Dados() { return m_dados; }
    TConjuntoDados* Mestre() { return m_mestre; }
    TEstadoConjunto Estado() const { return m_estado; }
    bool EmEdicao() const { return m_estado != TEstadoConjunto::dsBrowse; }

    // Loads the row with this key (browse state); false when there is none.
    bool Localizar(const QVariantList& chave);
    // Starts a new row; false when a rule refused it.
    bool Inserir();
    void Editar();
    // Writes the row (INSERT or UPDATE); the rules run around it. Errors are raised.
    void Postar();
    void Cancelar();
    // Deletes the current row.
    void Excluir();

    QVariant Campo(const QString& nome) const { return m_linha.value(nome.toUpper()); }
    QString Texto(const QString& nome) const;
    bool Nulo(const QString& nome) const { return Campo(nome).isNull(); }
    void Define(const QString& nome, const QVariant& valor);
    // Value of the field when the edit began (null on an insert).
    QVariant ValorAnterior(const QString& nome) const { return m_anterior.value(nome.toUpper()); }
    const QVariantMap& Linha() const { return m_linha; }
    // The columns the table has (read from the catalogue once), in table order.
    QStringList Colunas() { return ColunasDaTabela(); }

private:
    QStringList ColunasDaTabela();
    void Calcula();

    TDados& m_dados;
    QString m_nome;
    const TRegrasConjunto* m_regras = nullptr;
    TConjuntoDados* m_mestre = nullptr;
    TEstadoConjunto m_estado = TEstadoConjunto::dsBrowse;
    QVariantMap m_linha;
    QVariantMap m_anterior;
    QVariantList m_chaveAtual;
    QStringList m_colunas;
    QHash<QString, QString> m_marcas; // column -> placeholder
    int m_profundidade = 0;
};
