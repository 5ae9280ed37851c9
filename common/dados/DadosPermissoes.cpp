// Screens of the back office (TELAS) and the rights of each user on them (PEMISSOES).
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QSet>
#include <QSqlRecord>

// Screens that AjustaPermissoes closes to ordinary users. Names are compared exactly, including
// case, so each entry must be spelled as in TELAS.TELA. The list is built on the first call and
// shared afterwards.
const QStringList& TelasSoDeSupervisor()
{
    static const QStringList telas{QStringLiteral("MnUsuarios"),      QStringLiteral("MnPermissoes"),
                                   QStringLiteral("MnExecuteScript"), QStringLiteral("MnBackup"),
                                   QStringLiteral("MnTabelasCampos"), QStringLiteral("MnCompactarBanco"),
                                   QStringLiteral("MnAjustaMenu"),    QStringLiteral("MnHistoricodeUsurios"),
                                   QStringLiteral("MnBoletoConfig")};
    return telas;
}

// Adds the missing user and screen pairs to PEMISSOES and returns how many were added; existing
// rows are never changed. With three screens, one of them restricted, an ordinary user without
// rows gets two open rows and one closed row, adding 3 to the result. A second run with no new
// users or screens returns 0.
int TDados::AjustaPermissoes()
{
    struct Tela
    {
        int codigo;
        bool restrita;
    };
    QVector<Tela> telas;
    {
        QSqlQuery q = Executa(QStringLiteral("SELECT CODIGO, TELA FROM TELAS ORDER BY CODIGO"));
        while (q.next())
            telas.append({q.value(0).toInt(), TelasSoDeSupervisor().contains(q.value(1).toString().trimmed())});
    }
    struct Usuario
    {
        int codigo;
        bool supervisor;
    };
    QVector<Usuario> usuarios;
    {
        QSqlQuery q = Executa(QStringLiteral("SELECT CODIGO, SUPERVISOR FROM USUARIOS ORDER BY LOGIN"));
        while (q.next()) usuarios.append({q.value(0).toInt(), q.value(1).toString().trimmed() == QLatin1String("S")});
    }
    int inseridas = 0;
    // One unit covers all users, so an error midway leaves none of the new rows behind.
    TransacaoDados t(Conexao());
    for (const Usuario& usuario : usuarios) {
        QSet<int> tem;
        QSqlQuery q = Executa(QStringLiteral("SELECT FKTELA FROM PEMISSOES WHERE FKUSUARIO = ?"), {usuario.codigo});
        while (q.next()) tem.insert(q.value(0).toInt());
        // Releases the query before the inserts run on the same connection.
        q.finish();
        for (const Tela& tela : telas) {
            if (tem.contains(tela.codigo)) continue;
            // Restricted screens still get a row, with every right set to 'N'. Skipping them would
            // make the pair look missing on each run.
            if (tela.restrita && !usuario.supervisor)
                Executa(QStringLiteral(
                            "INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EXCLUIR, EDITAR, INCLUIR, VISIVEL) "
                            "VALUES (?, ?, 'N', 'N', 'N', 'N', 'N')"),
                        {usuario.codigo, tela.codigo});
            else
                InserePermissoes(usuario.codigo, tela.codigo);
            ++inseridas;
        }
    }
    t.Confirma();
    return inseridas;
}

void TDados::InserePermissoes(int aUsuario, int aTela)
{
    Executa(QStringLiteral("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EXCLUIR, EDITAR, INCLUIR, VISIVEL) "
                           "VALUES (?, ?, 'S', 'S', 'S', 'S', 'S')"),
            {aUsuario, aTela});
}

// Binds the screen named in the member aMenu to the group aform. True means the statement ran,
// even if no TELAS row had that name.
bool TDados::UpdateTela(const QString& aform)
{
    // Works in a unit of its own: inside the caller's transaction a failure undoes only this
    // update (savepoint), and the caller's pending work stays for the caller to commit.
    try {
        TransacaoDados t(Conexao());
        Executa(QStringLiteral("UPDATE TELAS SET GRUPO = ? WHERE TELA = ?"), {aform, aMenu});
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Permissoes"), QStringLiteral("tela não vinculada ao menu"),
                    aform + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TDados::Habilitacoes(const QString& aMenu, const QString& aform)
{
    Q_UNUSED(aMenu); // the binding uses the module's current menu entry, which callers pass here
    // Must come before the SELECT, which finds screens by GRUPO. If the binding fails, the rights
    // are read with the groups already stored.
    UpdateTela(aform);
    // Cleared before the query, so an error there leaves no rights of the previous form in place.
    PermissoesBotao.clear();
    QSqlQuery q = Executa(QStringLiteral("SELECT P.VISUALIZAR, P.EDITAR, P.INCLUIR, P.EXCLUIR FROM PEMISSOES P "
                                         "JOIN TELAS T ON T.CODIGO = P.FKTELA "
                                         "WHERE T.GRUPO = ? AND P.FKUSUARIO = ? ORDER BY T.CODIGO"),
                          {aform, idUsuario});
    while (q.next()) {
        QVariantMap linha;
        const QSqlRecord r = q.record();
        // Keys are upper-cased to match the lookup in PermissaoBotao.
        for (int i = 0; i < r.count(); ++i) linha.insert(r.fieldName(i).toUpper(), q.value(i).toString().trimmed());
        PermissoesBotao.append(linha);
    }
}

// Answers from the rows loaded by the last Habilitacoes call. If several screens share the group,
// the one with the lowest CODIGO decides. No rows or an unknown flag gives an empty string, which
// callers must not take for 'S'.
QString TDados::PermissaoBotao(const QString& flag) const
{
    if (PermissoesBotao.isEmpty()) return {};
    return PermissoesBotao.first().value(flag.toUpper()).toString();
}
