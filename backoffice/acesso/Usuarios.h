#pragma once
// Users of the system (USUARIOS): the list, a new or edited user with its password kept as a
// salted hash (TDados::ProtegeSenha of the upper-case text), the copy of one user's rights onto
// another, and the password change of the signed-in user.
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class TConjuntoDados;
class TDados;

namespace acesso {

struct TUsuarioLista
{
    int codigo = 0;
    QString login;
    bool ativo = false;
    bool supervisor = false;
};

struct TItemCodigo
{
    int codigo = 0;
    QString nome;
};

// What the users form does; every message is the caller's to show.
class TCadastroUsuarios
{
public:
    explicit TCadastroUsuarios(TDados& dados);
    ~TCadastroUsuarios();

    // Every user by login.
    std::vector<TUsuarioLista> Usuarios() const;
    // The sellers of a company, by name.
    std::vector<TItemCodigo> Vendedores(int empresa) const;
    // The company whose sellers the form offers: the signed-in one, else (first run, nobody signed
    // in yet) the one the data layer has open.
    int Empresa() const;

    // The row being edited (USUARIOS).
    TConjuntoDados& Linha() { return *m_linha; }
    // A new user: next CODIGO, active, not a supervisor, the company's first seller. The first user
    // of an empty table is a supervisor (Primeiro()).
    void Novo(int empresa);
    bool Primeiro() const { return m_primeiro; }
    // Puts user `codigo` into edit; false when there is none.
    bool Alterar(int codigo);
    void Cancelar();

    enum class TResultado { Gravado, SemLogin, SemSenha, SenhasDiferentes };
    // Messages of the refusals.
    static QString Mensagem(TResultado r);
    // Saves the row being edited (the login and flags already in it): the checks, then SENHA (and
    // SENHA_APP when typed) as hashes, the post, and the rights: copied from `copiarDe` when given,
    // else (a new user) adjusted by TDados::AjustaPermissoes. Everything in one transaction.
    // Database errors are raised with the row still in insert or edit.
    TResultado Gravar(const QString& senha, const QString& confirmacao, const QString& senhaApp,
                      std::optional<int> copiarDe);

    // The rights of `origem` onto `destino`: rows of the screens both have take the source's five
    // flags, screens only the source has are inserted, the target's others stay. One transaction.
    static void CopiarPermissoes(TDados& dados, int origem, int destino);

private:
    TDados& m_dados;
    std::unique_ptr<TConjuntoDados> m_linha;
    bool m_primeiro = false;
};

// The signed-in user's own password.
class TTrocaSenha
{
public:
    explicit TTrocaSenha(TDados& dados) : m_dados(dados) {}
    enum class TResultado { Trocada, SenhaAtualIncorreta, SemSenha, SenhasDiferentes };
    static QString Mensagem(TResultado r);
    // Checks the current password (TDados::VerificaSenhaUsuario), refuses an empty new one and a
    // confirmation that differs, then stores the new one hashed and commits.
    TResultado Trocar(int usuario, const QString& atual, const QString& nova, const QString& confirmacao);

private:
    TDados& m_dados;
};

} // namespace acesso
