/*
 * Checks how the settings of the app's server are parsed, how they are read from the shop's CONFIG
 * table, and how a connection made with them fails or recovers. The parsing needs no database,
 * while the reading uses a throwaway one. The connection cases start from the working settings of
 * the test's MariaDB and spoil one of them at a time, so a refusal can be put down to that
 * setting.
 */
#include "backoffice/forcavenda/DadosWeb.h"
#include "common/dados/Dados.h"
#include "tests/backoffice/forcavenda/FixtureForcaVenda.h"
#include "tests/support/TextoDosLogs.h"

#include <QElapsedTimer>

using testsupport::BancoTeste;
using testsupport::ForcaVendaTeste;

namespace {

// The port is optional and defaults to 3306, and blanks around the text are dropped. Brackets
// separate an IPv6 host from its port, since the host itself contains colons. "abc", 0 and 70000
// are refused: a port is a number from 1 to 65535.
TEST(ConfigApp, ServidorComPortaOpcional)
{
    const struct
    {
        const char* texto;
        bool aceito;
        const char* host;
        int porta;
    } casos[] = {
        {"app.loja.com.br", true, "app.loja.com.br", 3306},
        {" 10.0.0.5:3310 ", true, "10.0.0.5", 3310},
        {"[::1]:3307", true, "::1", 3307},
        {"[::1]", true, "::1", 3306},
        {"srv:abc", false, "", 0},
        {"srv:0", false, "", 0},
        {"srv:70000", false, "", 0},
    };
    for (const auto& c : casos) {
        TConfigApp cfg;
        EXPECT_EQ(cfg.DefinirServidor(QString::fromUtf8(c.texto)), c.aceito) << c.texto;
        if (!c.aceito) continue;
        EXPECT_EQ(cfg.servidor, QString::fromUtf8(c.host)) << c.texto;
        EXPECT_EQ(cfg.porta, c.porta) << c.texto;
    }
}

class ConfigAppBanco : public BancoTeste
{};

TEST_F(ConfigAppBanco, LidaDasConfiguracoesProtegidas)
{
    // The server is stored as plain text with its port, the other three values through Crypt;
    // LerConfig has to give all of them back readable.
    dados->Executa("INSERT INTO CONFIG (CODIGO, SERVIDOR_APP, USUARIO_APP, SENHA_APP, DATABASE_APP) VALUES (1, ?, ?, ?, ?)",
                   {"192.168.0.9:3307", TDados::Crypt("C", "vendas"), TDados::Crypt("C", "s3nh@"),
                    TDados::Crypt("C", "forca")});
    dados->Commit();
    TConfigApp c = TDadosWeb::LerConfig(*dados);
    EXPECT_EQ(c.servidor, "192.168.0.9");
    EXPECT_EQ(c.porta, 3307);
    EXPECT_EQ(c.usuario, "vendas");
    EXPECT_EQ(c.senha, "s3nh@");
    EXPECT_EQ(c.database, "forca");

    // The server protected like the others reads back the same.
    dados->Executa("UPDATE CONFIG SET SERVIDOR_APP = ?", {TDados::Crypt("C", "app.local")});
    dados->Commit();
    c = TDadosWeb::LerConfig(*dados);
    EXPECT_EQ(c.servidor, "app.local");
    // The new text has no port, so the default applies and not the 3307 read before.
    EXPECT_EQ(c.porta, 3306);
}

class ConexaoApp : public ForcaVendaTeste
{};

// Each refusal of the app's server becomes a message that says what to check, quickly, and the
// password never shows in the message or in the log.
TEST_F(ConexaoApp, RecusasViramMensagensClaras)
{
    // An unusual text, so that finding it in a message or a log could not be chance.
    const QString senhaErrada = "Errada#Senha-931";
    struct Caso
    {
        const char* nome;
        std::function<void(TConfigApp&)> muda;
        const char* trecho;
    };
    const std::vector<Caso> casos = {
        {"senha errada", [&](TConfigApp& c) { c.senha = senhaErrada; }, "Acesso negado"},
        {"porta fechada", [](TConfigApp& c) { c.porta = testsupport::PortaLivre(); }, "fora do ar"},
        {"banco inexistente", [](TConfigApp& c) { c.database = "nao_existe"; }, "não existe"},
        {"sem configuração", [](TConfigApp& c) { c.servidor.clear(); }, "não configurado"},
    };
    for (const Caso& caso : casos) {
        TConfigApp cfg = app().Config();
        caso.muda(cfg);
        TDadosWeb w;
        w.Configurar(cfg);
        QElapsedTimer relogio;
        relogio.start();
        try {
            w.Reconectar();
            // Reconectar must throw here; returning at all, even with false, is a failure.
            ADD_FAILURE() << caso.nome << ": conectou";
        } catch (const EDadosWeb& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(caso.trecho))) << caso.nome << ": " << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(senhaErrada)) << caso.nome;
        }
        EXPECT_LT(relogio.elapsed(), 1000) << caso.nome;
        EXPECT_FALSE(w.Conectado()) << caso.nome;
    }
    EXPECT_FALSE(testsupport::TextoDosLogs(pasta.filePath("logs")).contains(senhaErrada));
    // The right password is searched for as well, since the other cases connect with it.
    EXPECT_FALSE(testsupport::TextoDosLogs(pasta.filePath("logs")).contains(testsupport::ServidorMariaDB::SenhaApp()));

    // The right settings connect, and a reconnection after the server dropped the session works.
    TDadosWeb w;
    w.Configurar(app().Config());
    ASSERT_TRUE(w.Reconectar());
    QSqlQuery q = w.Executa("SELECT CONNECTION_ID()");
    ASSERT_TRUE(q.next());
    // The administrator ends the session from outside, so w is not told that its connection is
    // gone before it reconnects.
    app().Root(QString("KILL %1").arg(q.value(0).toLongLong()));
    ASSERT_TRUE(w.Reconectar());
    EXPECT_TRUE(w.Executa("SELECT 1").next());
}

} // namespace
