#pragma once
#include "common/dados/Dados.h"
#include "common/dados/EditorRegistro.h"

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
// TConjuntoDados is the row editor (TEditorRegistro) of one of those named datasets: the rules
// of each dataset name live in a registry (TRegrasLinha) and become the editor's hooks. Values
// are written with bound parameters, and only to columns that the table really has (anything
// else, such as the calculated VIRTUAL_ fields, is kept in the row only).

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
    // The shown name of a restaurant table (VIRTUAL_MESA): "MESA 007" when the description holds
    // "MESA", "COMANDA 007" when it holds "COMANDA" (that one wins), else empty.
    static QString NomeMesa(int codigo, const QString& descricao);
};

class TConjuntoDados : public TEditorRegistro
{
public:
    // `nome` must be a registered dataset; `mestre` is the master dataset for details.
    TConjuntoDados(TDados& dados, const QString& nome, TConjuntoDados* mestre = nullptr);

    const QString& Nome() const { return m_nome; }
    TConjuntoDados* Mestre() { return m_mestre; }

private:
    QString m_nome;
    TConjuntoDados* m_mestre = nullptr;
};
