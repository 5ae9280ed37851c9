#include "backoffice/finance/boleto/base/SuporteCobranca.h"

#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "common/dados/ExcecoesDados.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QUuid>

int TParametrosSelecao::Add(const QString& condicao, const QVariantList& valores)
{
    if (condicao.trimmed().isEmpty()) return Count();
    m_condicoes << condicao;
    m_valores << valores;
    return Count() - 1;
}

void TParametrosSelecao::Clear()
{
    m_condicoes.clear();
    m_valores.clear();
}

QString TParametrosSelecao::GetCondicaoSQL() const
{
    QString r;
    for (const QString& c : m_condicoes) r += QStringLiteral("\r\n AND ") + c;
    return r;
}

QVariantList TParametrosSelecao::Valores() const
{
    QVariantList r;
    for (const QVariantList& v : m_valores) r += v;
    return r;
}

namespace uclassLOG {

QString TLog::Arquivo(const QDate& dia) const
{
    return QDir(m_pasta).filePath(QStringLiteral("Log/") + dia.toString(QStringLiteral("dd '_' MM '_' yyyy")) +
                                  QStringLiteral("_LOG.Txt"));
}

void TLog::Logar(const QString& texto) const
{
    const QDateTime agora = TAmbiente::Atual().Agora();
    const QString pasta = QDir(m_pasta).filePath(QStringLiteral("Log"));
    if (!QDir().mkpath(pasta)) throw EDados(QStringLiteral("Não foi possível criar a pasta ") + pasta);
    QFile f(Arquivo(agora.date()));
    if (!f.open(QIODevice::Append | QIODevice::Text)) throw EDados(f.fileName() + QStringLiteral(": ") + f.errorString());
    const QByteArray linha =
        (QStringLiteral("#>_ ") + agora.time().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('|') + texto + QLatin1Char('\n'))
            .toUtf8();
    if (f.write(linha) != linha.size()) throw EDados(f.fileName() + QStringLiteral(": ") + f.errorString());
}

} // namespace uclassLOG

qint64 TDB::GetMaximo(const QString& tabela, const QString& coluna, const QString& condicao, const QVariantList& valores) const
{
    if (tabela.trimmed().isEmpty() || coluna.trimmed().isEmpty())
        throw EDados(QStringLiteral("Erro com a função Máximo, paramentros informados."));
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2 ").arg(IdentificadorSql(coluna.trimmed()), IdentificadorSql(tabela.trimmed()));
    if (!condicao.trimmed().isEmpty()) sql += QStringLiteral(" WHERE %1 ").arg(condicao);
    try {
        QSqlQuery q = m_dados.Executa(sql, valores);
        return (q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() : 0) + 1;
    } catch (const std::exception& e) {
        throw EDados(QStringLiteral("Erro com a função Máximo, erro na execução :\r\n") + QString::fromUtf8(e.what()));
    }
}

namespace {

// The next value of the generator, moved past the table's largest identifier first when a row
// was written without it.
qint64 proximo(TDados& dados, const char* gerador, const char* tabela, const char* coluna, const char* erro)
{
    try {
        const QString g = QString::fromLatin1(gerador);
        qint64 v = dados.Valor(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(g)).toLongLong();
        const qint64 maior =
            dados.Valor(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(QLatin1String(coluna), QLatin1String(tabela)))
                .toLongLong();
        if (v <= maior) v = dados.Valor(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(g).arg(maior - v + 1)).toLongLong();
        if (v < 1) throw EDados(QString::fromUtf8(erro));
        return v;
    } catch (const EDados&) {
        throw;
    } catch (const std::exception& e) {
        throw EDados(QString::fromUtf8(erro) + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
}

} // namespace

qint64 TCbrTIT::GetNewID() const
{
    return proximo(m_dados, "GEN_CBR_TITULOS_ID", "CBR_TITULOS", "ID_CBR_TITULOS", "Erro na geração do identificador dos Titulos!");
}

qint64 TCbrREMESSA::GetNewID() const
{
    return proximo(m_dados, "GEN_CBR_REMESSA_ID", "CBR_REMESSA", "ID_CBR_REMESSA",
                   "Erro na geração do identificador das Remessas!");
}

qint64 TCbrRETORNO::GetNewIDCBR_RETORNO() const
{
    return proximo(m_dados, "GEN_CBR_RETORNO_ID", "CBR_RETORNO", "ID_CBR_RETORNO", "Erro na geração do identificador dos Retornos!");
}

qint64 TCbrRETORNO::GetNewIDCBR_RETORNO_TITULOS(qint64 idRetorno) const
{
    qint64 v = 0;
    try {
        v = TDB(m_dados).GetMaximo(QStringLiteral("CBR_RETORNO_TITULOS"), QStringLiteral("ID_CBR_RETORNO_TITULOS"),
                                   QStringLiteral("ID_CBR_RETORNO = ?"), {idRetorno});
    } catch (const std::exception& e) {
        throw EDados(QStringLiteral("Erro na geração do identificador dos Títulos do Retorno!\r\n") + QString::fromUtf8(e.what()));
    }
    if (v < 1) throw EDados(QStringLiteral("Erro na geração do identificador dos Títulos do Retorno!"));
    return v;
}

QString TUtil::GetGUID()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString MensagemErroAtualizacao(const QString& texto)
{
    const QString t = texto.toLower();
    if (t.contains(QLatin1String("primary or unique key")) || t.contains(QLatin1String("335544665")) ||
        t.contains(QLatin1String("attempt to store duplicate value")))
        return QStringLiteral("Registro Duplicado!!!");
    if (t.contains(QLatin1String("foreign key")) || t.contains(QLatin1String("335544466")))
        return QStringLiteral("Chave Estrangeira não existe!!!");
    // Other database failures are named as such; any other error passes unchanged.
    if (t.contains(QLatin1String("unable to execute")) || t.contains(QLatin1String("sqlstate")) ||
        t.contains(QLatin1String("violation of")))
        return QStringLiteral("Error desconhecido \r\n") + texto;
    return texto;
}
