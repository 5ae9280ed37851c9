/*
 * Keeps user records and their passwords. A new or edited user lives in one dataset row held by
 * TCadastroUsuarios: Novo or Alterar opens it, the form fills it through Linha(), and Gravar
 * checks and posts it or Cancelar drops it. Gravar also sets up the user's rights in the same
 * transaction, either by copying another user's or through AjustaPermissoes. TTrocaSenha works
 * apart from that row and updates the password directly. Both paths pass typed passwords through
 * senhaDigitada before they compare, check or hash them.
 */
#include "backoffice/acesso/Usuarios.h"

#include "common/db/TransacaoDados.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"

#include <QSqlQuery>

namespace acesso {

namespace {
const QString kConjunto = QStringLiteral("qryUsuarios");

// The rules are looked up by name and registered once, so several TCadastroUsuarios can be created
// in turn.
void registrarConjunto()
{
    if (TRegrasLinha::Regras(kConjunto)) return;
    TRegrasConjunto r;
    r.tabela = QStringLiteral("USUARIOS");
    r.chave = {QStringLiteral("CODIGO")};
    TRegrasLinha::Registrar(kConjunto, r);
}

// A typed password as stored and checked: in upper case, as the login reads it.
QString senhaDigitada(const QString& t)
{
    // Upper-casing happens before comparing and hashing, so abc and ABC are the same password.
    // Skipping it in one place would store a hash that the check of the typed text no longer
    // matches.
    return t.toUpper();
}
bool vazia(const QString& t)
{
    // Spaces alone count as empty. This is only a test: the text that gets hashed is not trimmed.
    return t.trimmed().isEmpty();
}
} // namespace

TCadastroUsuarios::TCadastroUsuarios(TDados& dados) : m_dados(dados)
{
    // The rules go in before the dataset that is created under the same name.
    registrarConjunto();
    m_linha = std::make_unique<TConjuntoDados>(dados, kConjunto);
}

// Defined here and not in the header, where TConjuntoDados is only declared: unique_ptr needs the
// complete type to delete it.
TCadastroUsuarios::~TCadastroUsuarios() = default;

std::vector<TUsuarioLista> TCadastroUsuarios::Usuarios() const
{
    std::vector<TUsuarioLista> r;
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT CODIGO, LOGIN, ATIVO, SUPERVISOR FROM USUARIOS ORDER BY LOGIN"));
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(),
                     q.value(2).toString().trimmed() == QLatin1String("S"),
                     q.value(3).toString().trimmed() == QLatin1String("S")});
    return r;
}

std::vector<TItemCodigo> TCadastroUsuarios::Vendedores(int empresa) const
{
    std::vector<TItemCodigo> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, NOME FROM VENDEDORES WHERE EMPRESA = ? ORDER BY NOME"),
                                  {empresa});
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

int TCadastroUsuarios::Empresa() const
{
    return m_dados.idEmpresa > 0 ? m_dados.idEmpresa : m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
}

void TCadastroUsuarios::Novo(int empresa)
{
    // Counted before the new row exists. The result is kept because Gravar needs it again when it
    // saves.
    m_primeiro = m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM USUARIOS")).toInt() == 0;
    m_linha->Inserir();
    m_linha->Define(QStringLiteral("CODIGO"), m_dados.Numerador(QStringLiteral("USUARIOS"), QStringLiteral("CODIGO"),
                                                                QStringLiteral("N"), {}, {}));
    m_linha->Define(QStringLiteral("ATIVO"), QStringLiteral("S"));
    m_linha->Define(QStringLiteral("SUPERVISOR"), m_primeiro ? QStringLiteral("S") : QStringLiteral("N"));
    const auto vendedores = Vendedores(empresa);
    // Without sellers the field is set to NULL rather than to a code that does not exist.
    m_linha->Define(QStringLiteral("FK_VENDEDOR"),
                    vendedores.empty() ? QVariant() : QVariant(vendedores.front().codigo));
}

bool TCadastroUsuarios::Alterar(int codigo)
{
    // Cleared first, so that a Novo given up earlier cannot make Gravar turn this user into a
    // supervisor.
    m_primeiro = false;
    if (!m_linha->Localizar({codigo})) return false;
    m_linha->Editar();
    return true;
}

void TCadastroUsuarios::Cancelar()
{
    m_linha->Cancelar();
}

// Gravado has no text, so an empty result means there is nothing to show.
QString TCadastroUsuarios::Mensagem(TResultado r)
{
    switch (r) {
    case TResultado::SemLogin:
        return QStringLiteral("Digite o usuário!");
    case TResultado::SemSenha:
        return QStringLiteral("Digite a senha!");
    case TResultado::SenhasDiferentes:
        return QStringLiteral("Senhas são diferentes!\r\nSenhas devem ser iguais!");
    case TResultado::Gravado:
        break;
    }
    return {};
}

TCadastroUsuarios::TResultado TCadastroUsuarios::Gravar(const QString& senha, const QString& confirmacao,
                                                        const QString& senhaApp, std::optional<int> copiarDe)
{
    TConjuntoDados& l = *m_linha;
    // All refusals come before the first Define, so a refused save leaves the row as the user
    // typed it.
    if (l.Texto(QStringLiteral("LOGIN")).isEmpty()) return TResultado::SemLogin;
    const bool novo = l.Estado() == TEstadoConjunto::dsInsert;
    const QString s = senhaDigitada(senha), c = senhaDigitada(confirmacao);
    // Only a new user must have a password. In an edit, two blank fields pass both checks and the
    // stored SENHA stays as it is.
    if (novo && (vazia(s) || vazia(c))) return TResultado::SemSenha;
    if (s != c) return TResultado::SenhasDiferentes;

    // Taken before the login is upper-cased and the hashes are set, so that the handler below can
    // bring back the row as it was typed.
    const QVariantMap antes = l.Linha();
    l.Define(QStringLiteral("LOGIN"), l.Texto(QStringLiteral("LOGIN")).toUpper());
    if (!vazia(s)) {
        // SENHA and ECAIXA are written as a pair, here and in TTrocaSenha::Trocar.
        l.Define(QStringLiteral("SENHA"), TDados::ProtegeSenha(s));
        l.Define(QStringLiteral("ECAIXA"), QStringLiteral("C"));
    }
    if (!vazia(senhaApp)) l.Define(QStringLiteral("SENHA_APP"), TDados::ProtegeSenha(senhaDigitada(senhaApp)));
    // Novo already set these flags, but the row could be changed through Linha() since then.
    // Setting them again makes sure the first user is saved as an active supervisor.
    if (m_primeiro) {
        l.Define(QStringLiteral("ATIVO"), QStringLiteral("S"));
        l.Define(QStringLiteral("SUPERVISOR"), QStringLiteral("S"));
    }
    const QVariant codigo = l.Campo(QStringLiteral("CODIGO"));
    try {
        // t is declared inside the try, so it is already destroyed when the handler touches the
        // row.
        TransacaoDados t(m_dados.Conexao());
        l.Postar();
        // A given source takes precedence: with copiarDe set, a new user gets the copied rights
        // and AjustaPermissoes is not called.
        if (copiarDe)
            CopiarPermissoes(m_dados, *copiarDe, codigo.toInt());
        else if (novo)
            m_dados.AjustaPermissoes();
        t.Confirma();
    } catch (...) {
        // The row goes back to where it was: still being inserted or edited, as typed.
        if (l.Estado() == TEstadoConjunto::dsBrowse) {
            // Browse state means the post went through and a later step failed. A new user needs a
            // fresh insert, an existing one is located and put into edit again, and then the saved
            // fields are put back.
            if (novo)
                l.Inserir();
            else if (l.Localizar({codigo}))
                l.Editar();
            for (auto it = antes.begin(); it != antes.end(); ++it) l.Define(it.key(), it.value());
        }
        throw;
    }
    // Reset only after the commit, so a retry after a failed save still creates the first user as
    // supervisor.
    m_primeiro = false;
    return TResultado::Gravado;
}

void TCadastroUsuarios::CopiarPermissoes(TDados& dados, int origem, int destino)
{
    TransacaoDados t(dados.Conexao());
    // The EXISTS condition limits the update to screens the source also has. Without it the
    // subqueries would find no row for the others and set their flags to NULL.
    dados.Executa(
        QStringLiteral(
            "UPDATE PEMISSOES D SET "
            "VISUALIZAR = (SELECT O.VISUALIZAR FROM PEMISSOES O WHERE O.FKUSUARIO = ? AND O.FKTELA = D.FKTELA), "
            "EXCLUIR = (SELECT O.EXCLUIR FROM PEMISSOES O WHERE O.FKUSUARIO = ? AND O.FKTELA = D.FKTELA), "
            "EDITAR = (SELECT O.EDITAR FROM PEMISSOES O WHERE O.FKUSUARIO = ? AND O.FKTELA = D.FKTELA), "
            "INCLUIR = (SELECT O.INCLUIR FROM PEMISSOES O WHERE O.FKUSUARIO = ? AND O.FKTELA = D.FKTELA), "
            "VISIVEL = (SELECT O.VISIVEL FROM PEMISSOES O WHERE O.FKUSUARIO = ? AND O.FKTELA = D.FKTELA) "
            "WHERE D.FKUSUARIO = ? AND EXISTS (SELECT 1 FROM PEMISSOES O WHERE O.FKUSUARIO = ? "
            "AND O.FKTELA = D.FKTELA)"),
        {origem, origem, origem, origem, origem, destino, origem});
    // Adds the screens the target lacks; NOT EXISTS keeps the rows updated above from being
    // inserted twice.
    dados.Executa(
        QStringLiteral("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EXCLUIR, EDITAR, INCLUIR, VISIVEL) "
                       "SELECT ?, O.FKTELA, O.VISUALIZAR, O.EXCLUIR, O.EDITAR, O.INCLUIR, O.VISIVEL "
                       "FROM PEMISSOES O WHERE O.FKUSUARIO = ? AND NOT EXISTS (SELECT 1 FROM PEMISSOES D "
                       "WHERE D.FKUSUARIO = ? AND D.FKTELA = O.FKTELA)"),
        {destino, origem, destino});
    t.Confirma();
}

QString TTrocaSenha::Mensagem(TResultado r)
{
    switch (r) {
    case TResultado::SenhaAtualIncorreta:
        return QStringLiteral("Senha atual incorreta!");
    case TResultado::SemSenha:
        return QStringLiteral("Digite a senha!");
    case TResultado::SenhasDiferentes:
        return QStringLiteral("Senhas não são iguais!");
    case TResultado::Trocada:
        break;
    }
    return {};
}

TTrocaSenha::TResultado TTrocaSenha::Trocar(int usuario, const QString& atual, const QString& nova,
                                            const QString& confirmacao)
{
    // The current password is checked first, so nothing is said about the new one until it is
    // right. Each refusal returns before the transaction starts.
    if (!m_dados.VerificaSenhaUsuario(usuario, senhaDigitada(atual))) return TResultado::SenhaAtualIncorreta;
    const QString n = senhaDigitada(nova), c = senhaDigitada(confirmacao);
    if (vazia(n)) return TResultado::SemSenha;
    if (n != c) return TResultado::SenhasDiferentes;
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE USUARIOS SET SENHA = ?, ECAIXA = 'C' WHERE CODIGO = ?"),
                    {TDados::ProtegeSenha(n), usuario});
    t.Confirma();
    return TResultado::Trocada;
}

} // namespace acesso
