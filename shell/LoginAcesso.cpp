/*
 * Checks a login step by step and, when it holds, puts the user, company and supervisor flag into
 * the shared TDados. Confirmar is the entry: it blocks a second run, lets Executar do the checks,
 * turns the result into a message and asks the program to end for the two refusals that cannot be
 * retried. Executar stops at the first failed check, so how much state is already set depends on
 * the result it returns.
 */
#include "shell/LoginAcesso.h"

#include "common/dados/Dados.h"
#include "common/ui/Dialogo.h"
#include "common/ui/InstanciaUnica.h"
#include "common/base/LogOperacao.h"
#include "common/base/Versao.h"

#include <QCoreApplication>

TLoginAcesso::TLoginAcesso(TDados& dados) : m_dados(dados), m_consultas(dados) {}

QVector<TLoginAcesso::TOpcao> TLoginAcesso::UsuariosAtivos() const
{
    return m_consultas.UsuariosAtivos();
}

TConsultasAcesso::TListas TLoginAcesso::Listas() const
{
    return m_consultas.Listas();
}

QVector<TLoginAcesso::TOpcao> TLoginAcesso::Empresas() const
{
    return m_consultas.Empresas();
}

QString TLoginAcesso::Mensagem(TResultado r)
{
    switch (r) {
    case TResultado::SemUsuario:
        return QStringLiteral("Informe o usuário");
    case TResultado::UsuarioNaoEncontrado:
        return QStringLiteral("Usuário não encontrado!");
    case TResultado::SenhaIncorreta:
        return QStringLiteral("Senha incorreta!");
    case TResultado::NaoECaixa:
        return QStringLiteral("Usuário não é caixa!");
    case TResultado::TerminalNaoCadastrado:
        return QStringLiteral("Terminal não cadastrado!\r\nAcesse o zorovezida para realizar o cadastro do terminal");
    // Entrou and Ignorado have no text, which Confirmar takes as nothing to show.
    default:
        return {};
    }
}

TLoginAcesso::TResultado TLoginAcesso::Confirmar(int codigoUsuario, const QString& login, const QString& senha,
                                                 int codigoEmpresa)
{
    // A call made while another is still running, for example from an event handled while the
    // message is open, returns before limpa exists and so leaves the running call's flag alone.
    if (m_entrando) return TResultado::Ignorado;
    m_entrando = true;
    // Clears m_entrando on every way out, also when Executar throws; without it one database
    // failure would make later confirmations answer Ignorado.
    struct Limpa
    {
        bool& f;
        ~Limpa() { f = false; }
    } limpa{m_entrando};
    m_iniciarPainel = false;
    const TResultado r = Executar(codigoUsuario, login, senha, codigoEmpresa);
    const QString texto = Mensagem(r);
    if (!texto.isEmpty()) TDialogo::Mensagem(texto);
    if (r == TResultado::NaoECaixa || r == TResultado::TerminalNaoCadastrado) {
        TLog::Aviso(QStringLiteral("Acesso"), QStringLiteral("login recusado"), texto);
        m_dados.vFechaPrograma = true;
        SolicitarTermino();
    }
    return r;
}

TLoginAcesso::TResultado TLoginAcesso::Executar(int codigoUsuario, const QString& login, const QString& senha,
                                                int codigoEmpresa)
{
    if (codigoUsuario <= 0) return TResultado::SemUsuario;

    // The typed login, not codigoUsuario, selects the record; the code only has to be positive.
    const std::optional<TConsultasAcesso::TUsuario> usuario = m_consultas.Usuario(login.trimmed());
    if (!usuario) return TResultado::UsuarioNaoEncontrado;
    // An inactive user is not offered by the picker, and is not let in when named anyway.
    if (!usuario->ativo) return TResultado::UsuarioNaoEncontrado;
    const int codigo = usuario->codigo;
    const QString nome = usuario->login;
    const bool supervisor = usuario->supervisor;
    // The stored form is checked by the data layer (salted hash, or an older form read back).
    if (!m_dados.VerificaSenhaUsuario(codigo, senha.toUpper())) return TResultado::SenhaIncorreta;

    m_dados.idUsuario = codigo;
    m_dados.vUsuario = nome;
    TLog::DefinirContexto(codigo, m_dados.Empresa(QStringLiteral("CODIGO")).toInt(), TDados::Getcomputer());
    TLog::Info(QStringLiteral("Acesso"), QStringLiteral("Login"), QStringLiteral("usuario ") + nome);
    if (QCoreApplication::instance()) TLog::Sessao(GetExeVersao(QCoreApplication::applicationFilePath(), true, false));
    TLog::Arrumar(60);

    // Outside the back office the user must hold the cashier right; a refusal ends here, with
    // nothing of the company, supervisor flag or terminal state set.
    if (!m_dados.vZorovezida && !m_consultas.TemDireitoDeCaixa(codigo)) return TResultado::NaoECaixa;

    m_dados.idEmpresa = codigoEmpresa;
    m_dados.AbreEmpresa();
    m_dados.eSupervisor = supervisor;

    if (Tag != 2) {
        const QString computador = TDados::Getcomputer();
        // Three answers: empty means the terminal is not registered and ends the login, false
        // means it is marked now, true needs no write.
        const std::optional<bool> logado = m_consultas.TerminalLogado(computador);
        if (!logado) return TResultado::TerminalNaoCadastrado;
        if (!*logado) {
            try {
                m_consultas.MarcarTerminalLogado(computador);
            } catch (const std::exception& e) {
                // A failed mark is rolled back and logged, and the login goes on.
                m_dados.Rollback();
                TLog::Aviso(QStringLiteral("Acesso"), QStringLiteral("terminal logado"), QString::fromUtf8(e.what()));
            }
        }
    }
    m_iniciarPainel = m_dados.vZorovezida && Tag != 2 && !m_dados.vFechaPrograma;
    return TResultado::Entrou;
}
