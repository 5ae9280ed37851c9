#pragma once
// The small registries products point to, without their windows: groups (GRUPO), units of
// measure (UNIDADE, keyed by the abbreviation "Sigla"), active principles (PRINCIPIO_ATIVO) and
// brands (MARCA). One list and one row in four configurations: the search of the list screens by
// code or description, a new row, the edit of a row, the save with its messages and the unit's
// deletion.
//
// Keys: a new group, brand or principle takes its code from the table's sequence (GEN_<TABELA>_ID)
// once; a code another writer stored meanwhile moves the sequence past the largest code and the
// post is tried once more. A unit's key is the abbreviation the user types.
#include "common/dados/DireitosTela.h"
#include "common/dados/EditorRegistro.h"
#include "common/dados/PesquisaLista.h"

#include <QString>
#include <memory>
#include <vector>

class TDados;

enum class TTipoRegistro { Grupo, Unidade, Principio, Marca };

struct TLinhaRegistro
{
    QString codigo;
    QString descricao;
};

class TRegistroSimples
{
public:
    TRegistroSimples(TDados& dados, TTipoRegistro tipo);
    ~TRegistroSimples();

    TTipoRegistro Tipo() const { return m_tipo; }
    // "Grupos", "Unidade", "Cadastro de Princípios Ativo", "Marcas".
    QString Caption() const;
    QString Tabela() const;
    // The name the screen registers its rights under ("frmGrupo", ...).
    QString NomeForm() const;
    // "LISTAGEM DE GRUPOS", ...
    QString TituloListagem() const;
    bool TemAtivo() const { return m_tipo == TTipoRegistro::Grupo || m_tipo == TTipoRegistro::Marca; }
    // The code is typed by the user (units) or taken from the sequence (read-only).
    bool CodigoDigitado() const { return m_tipo == TTipoRegistro::Unidade; }

    // --- Rights -------------------------------------------------------------------------------
    // Groups and brands bind themselves to "MnGrupo" and "MnMarca", units to the menu item that
    // opened them (TDados::aMenu as it is); principles have no per-user rights (all granted).
    void CarregarDireitos();
    const TDireitosTela& Direitos() const { return m_direitos; }

    // --- List ---------------------------------------------------------------------------------
    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    // Opening: the code column chosen, ascending.
    void Abrir();
    // While the code column of a numbered table is chosen, the box takes digits only.
    bool SoDigitos() const;
    // The rows of the typed text in the chosen column and order; an unreadable text lists nothing.
    const std::vector<TLinhaRegistro>& Pesquisar(const QString& texto);
    const std::vector<TLinhaRegistro>& Linhas() const { return m_linhas; }

    // --- Row ----------------------------------------------------------------------------------
    TEditorRegistro& Linha() { return *m_linha; }
    // A new row with its defaults; false without the insert right.
    bool Novo();
    // The row of that code in edit; false without the edit right or when not found.
    bool Editar(const QString& codigo);
    enum class TCampo { Nenhum, Sigla, Nome };
    struct TGravacao
    {
        bool gravado = false;
        TCampo foco = TCampo::Nenhum; // the field to focus after a refusal
    };
    // "F5 | Gravar": the messages of blank fields, the post and the commit. Nothing in edit: not
    // saved, no message.
    TGravacao Gravar();
    void Cancelar();
    // The code of the row saved last (the one a caller takes back), empty when none.
    const QString& CodigoGravado() const { return m_gravado; }

    // Ctrl+Del of the units list: needs the delete right, asks, refuses a unit that products use.
    // True when deleted.
    bool ExcluirUnidade(const QString& codigo);

private:
    int NovoCodigo();

    TDados& m_dados;
    TTipoRegistro m_tipo;
    TPesquisaLista m_pesquisa;
    TDireitosTela m_direitos;
    std::unique_ptr<TEditorRegistro> m_linha;
    std::vector<TLinhaRegistro> m_linhas;
    QString m_gravado;
};
