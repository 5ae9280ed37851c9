/*
 * Runs the login's queries through TDados and turns their rows into small value types. Text
 * columns are trimmed and flags count as true only when they hold "S". Everything here reads,
 * except MarcarTerminalLogado, which updates and commits.
 */
#include "common/dados/ConsultasAcesso.h"

#include "common/dados/Dados.h"
#include "common/db/ComandosPreparados.h"

#include <QSqlQuery>

// Keeps a reference, so `dados` must outlive this object.
TConsultasAcesso::TConsultasAcesso(TDados& dados) : m_dados(dados) {}

QVector<TConsultasAcesso::TOpcao> TConsultasAcesso::UsuariosAtivos() const
{
    QVector<TOpcao> r;
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT CODIGO, LOGIN FROM USUARIOS WHERE ATIVO = 'S' ORDER BY LOGIN"));
    while (q.next()) r.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

QVector<TConsultasAcesso::TOpcao> TConsultasAcesso::Empresas() const
{
    QVector<TOpcao> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, FANTASIA FROM EMPRESA ORDER BY FANTASIA"));
    while (q.next()) r.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

TConsultasAcesso::TListas TConsultasAcesso::Listas() const
{
    // One reader serves both queries, which is what puts the two lists in the same read.
    TLeituraPreparada leitura(m_dados.Conexao());
    const auto opcoes = [&leitura](const QString& sql) {
        QVector<TOpcao> r;
        const TLinhasLidas linhas = leitura.Consultar(sql);
        r.reserve(qsizetype(linhas.size()));
        for (std::size_t i = 0; i < linhas.size(); ++i)
            r.append({linhas[i].at(0).toInt(), linhas[i].at(1).toString().trimmed()});
        return r;
    };
    TListas l;
    // These two statements repeat those of Empresas and UsuariosAtivos; a change to a filter or an
    // order must be made in both places, or the pickers will differ.
    l.empresas = opcoes(QStringLiteral("SELECT CODIGO, FANTASIA FROM EMPRESA ORDER BY FANTASIA"));
    l.usuarios = opcoes(QStringLiteral("SELECT CODIGO, LOGIN FROM USUARIOS WHERE ATIVO = 'S' ORDER BY LOGIN"));
    return l;
}

std::optional<TConsultasAcesso::TUsuario> TConsultasAcesso::Usuario(const QString& login) const
{
    // The login is bound as a parameter and compared as given. Inactive users are returned too, so
    // the caller must look at `ativo`.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, LOGIN, ATIVO, SUPERVISOR FROM USUARIOS WHERE LOGIN = ?"), {login});
    if (!q.next()) return std::nullopt;
    TUsuario u;
    u.codigo = q.value(0).toInt();
    u.login = q.value(1).toString().trimmed();
    u.ativo = q.value(2).toString().trimmed() == QLatin1String("S");
    u.supervisor = q.value(3).toString().trimmed() == QLatin1String("S");
    return u;
}

bool TConsultasAcesso::TemDireitoDeCaixa(int usuario) const
{
    // The condition on T.TELA drops the rows the LEFT JOIN leaves without a screen, so it acts as
    // an inner join. Only the first row is looked at, and no row means no right.
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT P.VISUALIZAR FROM PEMISSOES P LEFT JOIN TELAS T ON T.CODIGO = P.FKTELA "
                                       "WHERE P.FKUSUARIO = ? AND T.TELA = 'MnTarnelo'"),
                        {usuario});
    return q.next() && q.value(0).toString().trimmed() == QLatin1String("S");
}

std::optional<bool> TConsultasAcesso::TerminalLogado(const QString& computador) const
{
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT LOGADO FROM VENDAS_TERMINAIS WHERE NOME = ?"), {computador});
    // An unregistered computer gives no value, which is different from false, a registered
    // terminal not marked as logged in.
    if (!q.next()) return std::nullopt;
    return q.value(0).toString().trimmed() == QLatin1String("S");
}

void TConsultasAcesso::MarcarTerminalLogado(const QString& computador)
{
    // Updates an existing row only: for an unregistered name it changes nothing and raises
    // nothing, so check TerminalLogado first.
    m_dados.Executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET LOGADO = 'S' WHERE NOME = ?"), {computador});
    m_dados.Commit();
}
