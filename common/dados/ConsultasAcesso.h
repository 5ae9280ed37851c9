#pragma once
// What the login of the three programs reads and marks in the database: the pickers' lists, the
// user named at the login, the cashier right, this terminal's registration and its "logged in"
// mark.
#include <QString>
#include <QVector>
#include <optional>

class TDados;

class TConsultasAcesso
{
public:
    struct TOpcao
    {
        int codigo = 0;
        QString texto;
    };
    struct TUsuario
    {
        int codigo = 0;
        QString login;
        bool ativo = false;
        bool supervisor = false;
    };

    explicit TConsultasAcesso(TDados& dados);

    // Active users by login (the user picker) and every company by trade name (the company picker).
    QVector<TOpcao> UsuariosAtivos() const;
    QVector<TOpcao> Empresas() const;
    // Both pickers' lists, as the two above give them, in one read (one transaction, the
    // connection's prepared statements): what the login window reads before it is shown.
    struct TListas
    {
        QVector<TOpcao> usuarios, empresas;
    };
    TListas Listas() const;
    // The user of a login (none when no row has it).
    std::optional<TUsuario> Usuario(const QString& login) const;
    // Whether the user may see the sale screen (menu "MnTarnelo"), the right of a cashier.
    bool TemDireitoDeCaixa(int usuario) const;
    // This computer's terminal row: whether it is marked logged in; none when not registered.
    std::optional<bool> TerminalLogado(const QString& computador) const;
    // Marks the terminal logged in and commits (raises on a failure, nothing rolled back).
    void MarcarTerminalLogado(const QString& computador);

private:
    TDados& m_dados;
};
