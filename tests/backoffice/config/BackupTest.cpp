#include "backoffice/config/Backup.h"
#include "common/db/FbCliente.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <atomic>

namespace {

using config::TBackupBanco;
using config::TScriptBanco;

class BackupTeste : public testsupport::BancoTeste
{
protected:
    FbParametros Parametros() { return FbParametros::De(dados->Conexao()); }
};

TEST_F(BackupTeste, BackupRestauraComAsLinhas)
{
    dados->Executa("INSERT INTO LOG_MASTER (CODIGO, DESCRICAO) VALUES (987654, 'marca do backup')");
    dados->Commit();
    TBackupBanco b(*dados);
    EXPECT_EQ(QDir::cleanPath(b.Origem()), QDir::cleanPath(arquivo));
    const QString destino =
        TBackupBanco::ArquivoLivre(pasta.filePath("bk"), QDateTime(QDate(2025, 12, 16), QTime(6, 19, 21)));
    EXPECT_TRUE(destino.endsWith("16 12 06 19 21.fbk"));
    QDir().mkpath(pasta.filePath("bk"));
    QStringList linhas;
    EXPECT_EQ(b.Executar(destino, [&](const QString& l) { linhas << l; }), "");
    EXPECT_FALSE(linhas.isEmpty());
    ASSERT_TRUE(QFile::exists(destino));

    const QString restaurado = pasta.filePath("restaurado.fdb");
    FbServicos::Restore(Parametros(), destino, restaurado, [](const QString&) {});
    FbConexao c;
    c.Abrir(Parametros().ComArquivo(restaurado));
    FbTransacao t(c);
    EXPECT_EQ(t.ConsultarValor("SELECT DESCRICAO FROM LOG_MASTER WHERE CODIGO = 987654"), "marca do backup");
}

TEST_F(BackupTeste, MesmoSegundoNuncaSobrescreveEPastaRuimDizOErro)
{
    const QDateTime momento(QDate(2025, 12, 16), QTime(6, 19, 21));
    const QString dir = pasta.filePath("bk");
    QDir().mkpath(dir);
    const QString primeiro = TBackupBanco::ArquivoLivre(dir, momento);
    TBackupBanco b(*dados);
    ASSERT_EQ(b.Executar(primeiro, {}), "");
    const QString segundo = TBackupBanco::ArquivoLivre(dir, momento);
    EXPECT_TRUE(segundo.endsWith("16 12 06 19 21 (2).fbk"));
    ASSERT_EQ(b.Executar(segundo, {}), "");
    EXPECT_TRUE(QFile::exists(primeiro));
    EXPECT_TRUE(QFile::exists(segundo));
    // A year later the same name comes again and gets the next number.
    EXPECT_TRUE(TBackupBanco::ArquivoLivre(dir, momento.addYears(1)).endsWith(" (3).fbk"));

    const QString erro = b.Executar(pasta.filePath("nao/existe/x.fbk"), {});
    EXPECT_TRUE(erro.startsWith("Erro a gerar backup\r\n")) << erro.toStdString();
    EXPECT_GT(erro.size(), int(strlen("Erro a gerar backup\r\n")));
}

class ScriptTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        dados->Executa("DELETE FROM LOG_MASTER");
        dados->Commit();
    }
    int Linhas() { return dados->Valor("SELECT COUNT(*) FROM LOG_MASTER WHERE CODIGO >= 900000").toInt(); }
};

TEST_F(ScriptTeste, NaoAutorizadoNadaExecuta)
{
    const auto r = TScriptBanco(*dados).Executar("INSERT INTO LOG_MASTER (CODIGO) VALUES (900001);", false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(Linhas(), 0);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM LOG_MASTER").toInt(), 0); // not even the history
}

TEST_F(ScriptTeste, TudoOuNadaELiteralComPontoEVirgula)
{
    const QString falha = "INSERT INTO LOG_MASTER (CODIGO, DESCRICAO) VALUES (900001, 'a');\n"
                          "\n"
                          "INSERT INTO TABELA_QUE_NAO_EXISTE (X) VALUES (1);\n";
    auto r = TScriptBanco(*dados).Executar(falha, true);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.erro.startsWith("Linha 3:")) << r.erro.toStdString();
    EXPECT_EQ(Linhas(), 0);
    // The text went to the history all the same.
    EXPECT_EQ(dados
                  ->Valor("SELECT COUNT(*) FROM LOG_DETALHE D JOIN LOG_MASTER M ON M.CODIGO = D.LOG_MASTER "
                          "WHERE M.OPERACAO = 'EXECUTAR SQL'")
                  .toInt(),
              1);

    r = TScriptBanco(*dados).Executar("INSERT INTO LOG_MASTER (CODIGO, DESCRICAO) VALUES (900002, 'x;y');\n"
                                      "UPDATE LOG_MASTER SET REGISTRO = 'ok' WHERE CODIGO = 900002;",
                                      true);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_EQ(r.comandos, 2);
    EXPECT_EQ(dados->Valor("SELECT DESCRICAO || REGISTRO FROM LOG_MASTER WHERE CODIGO = 900002").toString(), "x;yok");
}

TEST_F(ScriptTeste, TravaDeOutroTerminalEsperaEDepoisExecuta)
{
    const FbParametros p = FbParametros::De(dados->Conexao());
    FbConexao dono;
    dono.Abrir(p);
    {
        FbTransacao cria(dono);
        if (cria.ConsultarValor("SELECT COUNT(*) FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) = "
                                "'SCHEMA_MIGRACAO_LOCK'")
                .toInt() == 0) {
            cria.Rollback();
            dono.ExecutarComCommit(TMigrador::DdlTrava());
        }
    }
    dono.ExecutarComCommit("UPDATE OR INSERT INTO SCHEMA_MIGRACAO_LOCK (ID) VALUES (1) MATCHING (ID)");
    auto outro = std::make_unique<FbTransacao>(dono, FbTransacao::Opcoes{false, false, 0});
    outro->Executar("UPDATE SCHEMA_MIGRACAO_LOCK SET DONO = 'OUTRO TERMINAL' WHERE ID = 1");

    int pausas = 0;
    TOpcoesMigrador op;
    op.intervaloTravaMs = 10;
    op.pausar = [&](int) {
        // The other terminal finishes while this one waits.
        if (++pausas == 2) outro->Commit();
    };
    const auto r = TScriptBanco(*dados).Executar("INSERT INTO LOG_MASTER (CODIGO) VALUES (900003);", true, op);
    EXPECT_TRUE(r.ok) << r.erro.toStdString();
    EXPECT_GE(pausas, 2);
    EXPECT_EQ(Linhas(), 1);

    // Held for good: the bounded wait gives up and runs nothing.
    auto preso = std::make_unique<FbTransacao>(dono, FbTransacao::Opcoes{false, false, 0});
    preso->Executar("UPDATE SCHEMA_MIGRACAO_LOCK SET DONO = 'OUTRO TERMINAL' WHERE ID = 1");
    TOpcoesMigrador curto;
    curto.esperaMaximaSeg = 0;
    curto.pausar = [](int) {};
    const auto r2 = TScriptBanco(*dados).Executar("INSERT INTO LOG_MASTER (CODIGO) VALUES (900004);", true, curto);
    EXPECT_FALSE(r2.ok);
    EXPECT_EQ(Linhas(), 1);
}

} // namespace
