/*
 * Supplies the updater with two callbacks, one that looks up the update address and one that
 * records the running version. Both hold the data module through a QPointer, which turns null when
 * the module is destroyed; the lookup then returns an empty address and the recording does
 * nothing. The lookup opens and removes a connection of its own, while the recording runs in a
 * transaction on the module's main connection.
 */
#include "backoffice/atualizacao/AtualizadorConfig.h"

#include "common/atualizacao/Atualizador.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QPointer>
#include <QSqlQuery>

namespace atualizacao {

namespace {
const QString kModulo = QStringLiteral("Atualizacao");
} // namespace

bool BancoDisponivel(const TDados* dados)
{
    return dados && dados->EstaConectado();
}

QString LerUrlAtualizacao(const TDados* dados)
{
    // The updater asks from its worker thread: only a connection of its own is read there.
    if (!dados || !dados->ConexaoRegistrada()) return {};
    QString url;
    QString nome;
    try {
        QSqlDatabase db = dados->NovaConexao(QStringLiteral("endereco de atualizacao"));
        nome = db.connectionName();
        {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT FIRST 1 FTP_SERVIDOR FROM CONFIG")) && q.next())
                url = q.value(0).toString().trimmed();
            else if (q.lastError().isValid())
                TLog::Erro(kModulo, QStringLiteral("ler url"), q.lastError().text());
        }
        db.rollback();
        db.close();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("ler url"), QString::fromUtf8(e.what()));
        url.clear();
    }
    // Qt wants no query or database handle left on a connection when it is removed. The query ends
    // with its inner block and db with the try, so only the saved name is needed here, after a
    // failure too.
    if (!nome.isEmpty()) QSqlDatabase::removeDatabase(nome);
    return url;
}

void GravarVersaoExe(TDados* dados, const QString& versao)
{
    if (!BancoDisponivel(dados)) return;
    TransacaoDados t(dados->Conexao());
    dados->Executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET VERSAO_EXE = ?, DATA_VERSAO_EXE = ? "
                                  "WHERE UPPER(NOME) = UPPER(?)"),
                   {versao, TAmbiente::Atual().Agora(), TDados::Getcomputer()});
    t.Confirma();
}

void InstalarConfiguracao(TDados* dados)
{
    QPointer<TDados> d(dados);
    DefinirObterUrl([d] { return LerUrlAtualizacao(d.data()); });
    DefinirGravarVersao([d](const QString& v) { GravarVersaoExe(d.data(), v); });
}

void RemoverConfiguracao()
{
    DefinirObterUrl({});
    DefinirGravarVersao({});
}

} // namespace atualizacao
