// The leg a test database runs on, seen from the server's side: in the server leg
// (scripts/servidor-firebird.sh) the throwaway databases are attachments of the Firebird server
// over TCP, from this process; in the embedded leg they are opened in the process itself.
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ServidorTeste.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

class PernaDoServidor : public testsupport::BancoTeste
{
protected:
    // MON$ATTACHMENTS row of the connection of `d`: protocol, remote process id, remote process,
    // and the file the server has open (MON$DATABASE).
    static QStringList Anexo(TDados& d)
    {
        QSqlQuery q = d.Executa(QStringLiteral(
            "SELECT A.MON$REMOTE_PROTOCOL, A.MON$REMOTE_PID, A.MON$REMOTE_ADDRESS, D.MON$DATABASE_NAME "
            "FROM MON$ATTACHMENTS A CROSS JOIN MON$DATABASE D WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        if (!q.next()) return {};
        return {q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString().trimmed(),
                q.value(3).toString().trimmed()};
    }
};

TEST_F(PernaDoServidor, ConexoesDoTesteSaoDaPernaEmCurso)
{
    auto outra = OutraConexao();
    for (TDados* d : {dados.get(), outra.get()}) {
        const QStringList a = Anexo(*d);
        ASSERT_EQ(a.size(), 4);
        EXPECT_EQ(a[3], arquivo);
        if (testsupport::ServidorTeste::Atual().Ativo()) {
            // An attachment of the server over the loopback, made by this test process.
            EXPECT_EQ(a[0], "TCPv4");
            EXPECT_EQ(a[1].toLongLong(), QCoreApplication::applicationPid());
            EXPECT_TRUE(a[2].startsWith("127.0.0.1/")) << a[2].toStdString();
        } else {
            EXPECT_TRUE(a[0].isEmpty()) << a[0].toStdString();
        }
    }
    // Both connections are attachments of one database the server holds open.
    const int doProcesso = dados
                               ->Valor(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = ?"),
                                       {QCoreApplication::applicationPid()})
                               .toInt();
    if (testsupport::ServidorTeste::Atual().Ativo())
        EXPECT_GE(doProcesso, 2);
    else
        EXPECT_EQ(doProcesso, 0);
}

} // namespace
