#pragma once
// The login of the three programs without a window: user, password, company, the cashier
// right outside the back office and the terminal registration (read through TConsultasAcesso).
// TfrmAcesso shows it.
#include "common/dados/ConsultasAcesso.h"

#include <QString>
#include <QVector>

class TDados;

class TLoginAcesso
{
public:
    enum class TResultado {
        Entrou,                // logged in; the caller closes the form
        SemUsuario,            // "Informe o usuário"
        UsuarioNaoEncontrado,  // "Usuário não encontrado!" (also an inactive user)
        SenhaIncorreta,        // "Senha incorreta!"
        NaoECaixa,             // "Usuário não é caixa!": the program ends
        TerminalNaoCadastrado, // "Terminal não cadastrado!...": the program ends
        Ignorado               // a confirmation was already running
    };
    using TOpcao = TConsultasAcesso::TOpcao;

    explicit TLoginAcesso(TDados& dados);

    // 2 in the pre-sale terminal (no terminal lookup, no start-up panel), 0 elsewhere.
    int Tag = 0;

    // Active users by login (the user picker) and every company by trade name (the company picker).
    QVector<TOpcao> UsuariosAtivos() const;
    QVector<TOpcao> Empresas() const;
    // Both lists in one read (the login window's, before it is shown).
    TConsultasAcesso::TListas Listas() const;

    // The confirmation. `senha` is upper-cased here as the field delivers it. Messages go
    // through the dialog service; on NaoECaixa and TerminalNaoCadastrado the data module's
    // vFechaPrograma is set and the program is asked to end.
    TResultado Confirmar(int codigoUsuario, const QString& login, const QString& senha, int codigoEmpresa);
    // After Entrou: the back office starts its start-up panel.
    bool IniciarPainel() const { return m_iniciarPainel; }
    bool Entrando() const { return m_entrando; }

    static QString Mensagem(TResultado r);

private:
    TResultado Executar(int codigoUsuario, const QString& login, const QString& senha, int codigoEmpresa);
    TDados& m_dados;
    TConsultasAcesso m_consultas;
    bool m_entrando = false;
    bool m_iniciarPainel = false;
};
