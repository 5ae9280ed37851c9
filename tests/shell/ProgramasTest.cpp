/*
 * Runs the shop's programs and its database tool as a user would, against throwaway databases, and
 * judges them by exit code, log lines and the rows they leave behind. A test first prepares a
 * database in a temporary folder, then sets up a ProgramaIsolado with its environment, calls Rodar
 * and reads Logs. Input reaches a program's windows through a key script whose path travels in
 * FISC_TECLAS. The tests' own connections are closed before a program starts on the same database,
 * and a new one is opened afterwards to check the result.
 */
#include "shell/Demonstracao.h"
#include "common/dados/Dados.h"
#include "common/ui/InstanciaUnica.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"
#include "tests/support/db/ServidorTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ProgramaIsolado;

namespace {

// Hands the caller an open connection it owns. A failed connection throws instead of returning
// null, so callers use the result unchecked and the test fails with the database's own error text.
std::unique_ptr<TDados> Conectar(const QString& arquivo)
{
    auto d = std::make_unique<TDados>(nullptr, testsupport::binDir());
    const ConfigBanco cfg = testsupport::ConfigDoTeste(arquivo);
    QString erro;
    if (!d->Conectar(cfg, &erro)) throw std::runtime_error(erro.toStdString());
    return d;
}

// The model database with the demonstration data (password SENHA1).
QString BancoDemo(const QString& pasta)
{
    const QString arquivo = testsupport::CopiaDoModelo(pasta);
    // This connection is local to the function: it closes on return, and the caller receives a
    // path to a file nobody here still holds open.
    auto d = Conectar(arquivo);
    PreencherDemonstracao(*d, QStringLiteral("senha1"));
    return arquivo;
}

// Writes one script step per line and returns the path for FISC_TECLAS. The file name is fixed, so
// a second call in the same folder replaces the earlier script; that works because the earlier run
// has ended by then. QFile's destructor flushes and closes the file on return, before a program
// can read it.
QString Teclas(const QString& pasta, const QStringList& linhas)
{
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("teclas.txt"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(linhas.join(QLatin1Char('\n')).toUtf8());
    return arquivo;
}

// Signs in without typing a user name: the first Enter goes past the user field as it stands, and
// the runs that use this list expect SUPERVISOR in the log. The list stops at the login, so a test
// appends its own pause and "sair".
const QStringList kLogin{"janela:frmAcesso", "Enter", "texto:senha1", "Enter"};

} // namespace

TEST(ProgramasShell, BackOfficeMigratesThenLogsInByKeysAndRegistersTheMenu)
{
    QTemporaryDir dados;
    const QString banco = BancoDemo(dados.path());
    {
        auto d = Conectar(banco);
        // With both tables emptied, the screens and permissions counted after the run can only
        // have been written by the program itself.
        d->Executa(QStringLiteral("DELETE FROM PEMISSOES"));
        d->Executa(QStringLiteral("DELETE FROM TELAS"));
        d->Executa(QStringLiteral("UPDATE VENDAS_TERMINAIS SET EMPRESA_ATIVA = NULL"));
        // Removing the record of one migration makes it pending again, so this start has something
        // to migrate. The SITUACAO read after the run proves the row was written back.
        d->Executa(QStringLiteral("DELETE FROM SCHEMA_MIGRACAO WHERE ID = '20260807_01_tela_compactar_banco'"));
        d->Commit();
    }
    ProgramaIsolado p("zorovezida", banco);
    p.sairAposMs = 60000;
    // The pause between the login and "sair" keeps the program running a little longer, so the
    // work that follows the login has time to finish.
    p.ambiente << "FISC_TECLAS=" + Teclas(dados.path(), kLogin + QStringList{"espera:800", "sair"});
    const QString captura = QDir(dados.path()).filePath("principal.png");
    p.ambiente << "FISC_CAPTURA=" + captura;
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    EXPECT_TRUE(logs.contains("| fim | banco atualizado")) << logs.toStdString();
    EXPECT_TRUE(logs.contains("| Login | usuario SUPERVISOR")) << logs.toStdString();
    EXPECT_TRUE(logs.contains("abertura completa"));
    // Ties the end of the run to the script's "sair" step, not just to an exit code of 0.
    EXPECT_TRUE(logs.contains("fim pelas teclas"));

    auto d = Conectar(banco);
    EXPECT_EQ(d->Valor("SELECT SITUACAO FROM SCHEMA_MIGRACAO WHERE ID = '20260807_01_tela_compactar_banco'")
                  .toString()
                  .trimmed(),
              "O");
    // A lower bound leaves room for new screens without touching the test. The next check is
    // exact: as many permission rows as screens, so rows registered twice, or for a second user as
    // well, would fail it.
    EXPECT_GT(d->Valor("SELECT COUNT(*) FROM TELAS").toInt(), 150);
    EXPECT_EQ(d->Valor("SELECT COUNT(*) FROM PEMISSOES").toInt(), d->Valor("SELECT COUNT(*) FROM TELAS").toInt());
    // The program runs on this same machine, so its terminal row carries the name Getcomputer
    // gives here. The column was set to NULL above, and NULL would read as 0, not 1.
    EXPECT_EQ(d->Valor("SELECT EMPRESA_ATIVA FROM VENDAS_TERMINAIS WHERE NOME = ?", {TDados::Getcomputer()}).toInt(),
              1);
    // The program keeps this file in the run's own folder. A missing key reads as 0 through
    // QSettings, so a value above 0 shows that an opening was really recorded for this computer.
    QSettings ini(p.pasta.filePath("Acesso.ini"), QSettings::IniFormat);
    EXPECT_GT(ini.value("ABERTURA/" + TDados::Getcomputer()).toLongLong(), 0);
    // QImage stays null when the file is missing or can't be decoded, so this covers both.
    EXPECT_FALSE(QImage(captura).isNull());
}

TEST(ProgramasShell, BackOfficeWithoutACompanyEndsWithOneMessage)
{
    QTemporaryDir dados;
    // The bare model copy is used here, without BancoDemo's data, so there is no company. No key
    // script is given either: the program has to end by itself with its dedicated exit code.
    ProgramaIsolado p("zorovezida", testsupport::CopiaDoModelo(dados.path()));
    EXPECT_EQ(p.Rodar(), SaidaSemEmpresa);
    const QString logs = p.Logs();
    // Counting, instead of just searching, also catches a message shown a second time on the way
    // out.
    EXPECT_EQ(logs.count("Não existe empresa cadastrada, sistema será finalizado!"), 1) << logs.toStdString();
    EXPECT_FALSE(logs.contains("| pronto |"));
}

TEST(ProgramasShell, PointOfSaleTitleModulesAndLogin)
{
    QTemporaryDir dados;
    ProgramaIsolado p("tarnelo", BancoDemo(dados.path()));
    p.sairAposMs = 60000;
    p.ambiente << "FISC_TECLAS=" + Teclas(dados.path(), kLogin + QStringList{"espera:300", "sair"});
    EXPECT_EQ(p.Rodar(), 0);
    const QString logs = p.Logs();
    // Message boxes carry the program's name, not the path of its file.
    EXPECT_TRUE(logs.contains("| titulo | Tarnelo")) << logs.toStdString();
    EXPECT_FALSE(logs.contains("| titulo | " + p.exe));
    EXPECT_TRUE(logs.contains("| login | tag 0"));
    EXPECT_TRUE(logs.contains("| Login | usuario SUPERVISOR"));
    // Log lines expected in exactly this sequence, though other lines may stand between them. The
    // first one records a module that is deliberately expected not to be built.
    const QStringList ordem{"nao construido | tarnelo | TDadosWeb", "criado | tarnelo | TDMEstoque",
                            "criado | tarnelo | FrmTarnelo", "criado | tarnelo | Tform_esmaecer_fundo",
                            "criado | tarnelo | TfrmConsultaTransacoesSuperTEF"};
    // Starting at -1 lets the first line match even at position 0. A line that is absent gives -1,
    // which is never greater than the previous position, so it fails too. With positions 120, -1,
    // 300 the second entry fails and the third passes, because the -1 becomes the new starting
    // point.
    qsizetype anterior = -1;
    for (const QString& o : ordem) {
        const qsizetype i = logs.indexOf(o);
        EXPECT_GT(i, anterior) << o.toStdString();
        anterior = i;
    }
}

TEST(ProgramasShell, DbtoolDemoPrintsTheGeneratedPasswordOnce)
{
    QTemporaryDir dados;
    // Just a path: the tool must create the file, so nothing is copied there beforehand.
    const QString banco = QDir(dados.path()).filePath("demo.fdb");
    ProgramaIsolado p("dbtool", banco);
    QString saida;
    ASSERT_EQ(p.Rodar({"demo", banco}, &saida), 0) << saida.toStdString();
    const QRegularExpressionMatch m =
        QRegularExpression("senha \\(anote, não será mostrada de novo\\): (\\w+)").match(saida);
    // The cashier's line contains this same wording, and match() returns the first hit, so the
    // supervisor's password has to be printed before the cashier's. The check against user 1 below
    // would fail if the order were swapped.
    ASSERT_TRUE(m.hasMatch()) << saida.toStdString();
    const QString senha = m.captured(1);
    EXPECT_EQ(saida.count(senha), 1);
    EXPECT_TRUE(saida.contains("servidor Firebird: IP=127.0.0.1 no Banco.ini")) << saida.toStdString();

    auto d = Conectar(banco);
    EXPECT_TRUE(d->VerificaSenhaUsuario(1, senha));
    EXPECT_EQ(d->Valor("SELECT LOGIN FROM USUARIOS WHERE CODIGO = 1").toString(), "SUPERVISOR");
    // the cashier's password, printed once too
    const QRegularExpressionMatch c =
        QRegularExpression("usuário CAIXA \\(caixa\\), senha \\(anote, não será mostrada de novo\\): (\\w+)")
            .match(saida);
    ASSERT_TRUE(c.hasMatch()) << saida.toStdString();
    EXPECT_EQ(saida.count(c.captured(1)), 1);
    EXPECT_TRUE(
        d->VerificaSenhaUsuario(d->Valor("SELECT CODIGO FROM USUARIOS WHERE LOGIN = 'CAIXA'").toInt(), c.captured(1)));
    // Stocked, active products are required, not just rows, so that the demonstration shop has
    // something to sell.
    EXPECT_GE(d->Valor("SELECT COUNT(*) FROM PRODUTO WHERE ATIVO = 'S' AND QTD_ATUAL > 0").toInt(), 50);
    EXPECT_EQ(
        d->Valor("SELECT EH_CAIXA FROM VENDAS_TERMINAIS WHERE NOME = ?", {TDados::Getcomputer()}).toString().trimmed(),
        "S");
    EXPECT_EQ(d->Valor("SELECT SITUACAO FROM CONTAS WHERE CODIGO = 1").toString().trimmed(), "F");
    EXPECT_EQ(d->Valor("SELECT COUNT(*) FROM PESSOA WHERE CODIGO = 1 AND CLI = 'S'").toInt(), 1);
    EXPECT_EQ(d->Valor("SELECT COUNT(*) FROM VENDEDORES").toInt(), 1);
    EXPECT_GT(d->Valor("SELECT COUNT(*) FROM PEMISSOES WHERE FKUSUARIO = 1 AND VISUALIZAR = 'S'").toInt(), 150);
    // Closes the database first, so that the refusal expected next can't be blamed on this
    // connection.
    d.reset();

    EXPECT_NE(p.Rodar({"demo", banco}, &saida), 0); // an existing file is left alone
}

// A shop without users: the start opens the users form on a new user, the keys create user 1 and
// the next start logs in with it.
TEST(ProgramasShell, BackOfficeWithoutUsersCreatesTheFirstByKeysAndLogsInWithIt)
{
    QTemporaryDir dados;
    const QString banco = BancoDemo(dados.path());
    {
        auto d = Conectar(banco);
        // Permissions name their user through FKUSUARIO, so they go before the users they point
        // to.
        d->Executa(QStringLiteral("DELETE FROM PEMISSOES"));
        d->Executa(QStringLiteral("DELETE FROM USUARIOS"));
        d->Commit();
    }
    {
        ProgramaIsolado p("zorovezida", banco);
        p.sairAposMs = 60000;
        // The password is typed twice, for the field and its confirmation, before F10. The script
        // ends with Esc and has no "sair" step, unlike the login scripts.
        p.ambiente << "FISC_TECLAS=" +
                          Teclas(dados.path(), {"janela:frmUsuarios", "texto:gerente", "Enter", "texto:abc123", "Enter",
                                                "texto:abc123", "F10", "espera:500", "Esc"});
        EXPECT_EQ(p.Rodar(), 0);
        EXPECT_TRUE(p.Logs().contains("Feche o sistema, abra novamente e faça login com o novo usuário!"))
            << p.Logs().toStdString();
    }
    {
        auto d = Conectar(banco);
        // The name was typed as "gerente" and is expected back in capitals, on an active
        // supervisor with code 1.
        EXPECT_EQ(d->Valor("SELECT LOGIN FROM USUARIOS WHERE CODIGO = 1 AND SUPERVISOR = 'S' AND ATIVO = 'S'")
                      .toString()
                      .trimmed(),
                  "GERENTE");
    }
    ProgramaIsolado p("zorovezida", banco);
    p.sairAposMs = 60000;
    // The password typed in lower case: the login reads it in upper case, as it was stored.
    p.ambiente << "FISC_TECLAS=" + Teclas(dados.path(),
                                          {"janela:frmAcesso", "Enter", "texto:abc123", "Enter", "espera:800", "sair"});
    EXPECT_EQ(p.Rodar(), 0);
    EXPECT_TRUE(p.Logs().contains("| Login | usuario GERENTE")) << p.Logs().toStdString();
}

TEST(ProgramasShell, BackOfficeWithoutACompanyRegistersItByKeysThenTheFirstUserThenLogsIn)
{
    QTemporaryDir dados;
    const QString banco = testsupport::CopiaDoModelo(dados.path());
    ProgramaIsolado p("zorovezida", banco);
    p.sairAposMs = 60000;
    // The company form's fields in their order: type, CNPJ, IE, (IM), name, (trade name: copied),
    // (postcode), street, number, (complement), district, city, (UF: from the city), (country),
    // telephone, (e-mail, site, regime), CNAE; F5 saves. Then the first user, F10.
    const QStringList empresa{"janela:frmEmpresa",
                              "espera:300",
                              "texto:J",
                              "Tab",
                              "texto:11222333000181",
                              "Tab",
                              "texto:110042490114",
                              "Tab",
                              "Tab",
                              "texto:LOJA NOVA LTDA",
                              "Tab",
                              "Tab",
                              "Tab",
                              "texto:RUA DAS FLORES",
                              "Tab",
                              "texto:100",
                              "Tab",
                              "Tab",
                              "texto:CENTRO",
                              "Tab",
                              QString::fromUtf8("texto:SÃO PAULO"),
                              "Tab",
                              "espera:300",
                              "Tab",
                              "Tab",
                              "texto:1133334444",
                              "Tab",
                              "Tab",
                              "Tab",
                              "Tab",
                              "texto:4711302",
                              "espera:300",
                              "F5"};
    const QStringList usuario{"janela:frmUsuarios", "espera:300", "texto:ADMIN", "Tab",        "texto:senha9", "Tab",
                              "texto:senha9",       "espera:200", "F10",         "espera:500", "sair"};
    // Both forms are filled in during one run: after F5 the script's next step names frmUsuarios,
    // so the users form must follow the company's without a restart.
    p.ambiente << "FISC_TECLAS=" + Teclas(dados.path(), empresa + usuario);
    EXPECT_EQ(p.Rodar(), 0) << p.Logs().toStdString();
    {
        auto d = Conectar(banco);
        EXPECT_EQ(d->Valor("SELECT RAZAO FROM EMPRESA WHERE CODIGO = 1").toString(), "LOJA NOVA LTDA");
        // Only the city's name was typed; its code and the state checked next have to be filled in
        // by the form.
        EXPECT_EQ(d->Valor("SELECT ID_CIDADE FROM EMPRESA WHERE CODIGO = 1").toInt(), 3550308);
        EXPECT_EQ(d->Valor("SELECT UF FROM EMPRESA WHERE CODIGO = 1").toString().trimmed(), "SP");
        EXPECT_EQ(d->Valor("SELECT COUNT(*) FROM USUARIOS WHERE LOGIN = 'ADMIN'").toInt(), 1);
    }
    // The same model database without keys ends with this message, so its absence shows that the
    // company form took its place.
    EXPECT_FALSE(p.Logs().contains(QString::fromUtf8("Não existe empresa cadastrada")));
    // The next start logs in with the new user.
    ProgramaIsolado q("zorovezida", banco);
    q.sairAposMs = 60000;
    // Here the user name is typed, unlike in kLogin, so the login doesn't depend on which user the
    // form proposes.
    q.ambiente << "FISC_TECLAS=" + Teclas(dados.path(), {"janela:frmAcesso", "texto:ADMIN", "Enter", "texto:senha9",
                                                         "Enter", "espera:800", "sair"});
    EXPECT_EQ(q.Rodar(), 0);
    EXPECT_TRUE(q.Logs().contains("| Login | usuario ADMIN")) << q.Logs().toStdString();
}

// The demo shop made by `dbtool demo` on the tests' Firebird server is the embedded one's, and the
// back office and the point of sale log in on it through the server (server leg of the tests).
TEST(ProgramasShell, DbtoolDemoOnAServerIsTheSameShopAndTheProgramsRunOnIt)
{
    const testsupport::ServidorTeste& servidor = testsupport::ServidorTeste::Atual();
    if (!servidor.Ativo()) GTEST_SKIP() << "only in the server leg (scripts/servidor-firebird.sh)";
    QTemporaryDir dados;
    // The two shops get separate folders because the tool also writes files beside the database,
    // such as the pki folder checked below; sharing one would mix them.
    const QString local = QDir(dados.path()).filePath("local/demo.fdb");
    const QString remoto = QDir(dados.path()).filePath("servidor/demo.fdb");
    // The temporary folder starts out empty, so both subfolders must exist before a database can
    // be created in them.
    QDir().mkpath(QFileInfo(local).path());
    QDir().mkpath(QFileInfo(remoto).path());
    ProgramaIsolado dbtool("dbtool", remoto);
    // Sets the passwords in place of generated ones, so that kLogin's "senha1" fits the shop made
    // here.
    dbtool.ambiente << "FISC_DEMO_SENHA=senha1" << "FISC_DEMO_SENHA_CAIXA=caixa1";
    QString saida;
    ASSERT_EQ(dbtool.Rodar({"demo", local}, &saida), 0) << saida.toStdString();
    // Firebird's remote form, host/port:path. The plain path of the first run creates the embedded
    // database, and this one sends the same command through the server.
    const QString alvo = servidor.host + "/" + servidor.porta + ":" + remoto;
    ASSERT_EQ(dbtool.Rodar({"demo", alvo}, &saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains("banco de demonstração criado: " + alvo)) << saida.toStdString();
    EXPECT_TRUE(saida.contains("IP=" + servidor.host + ", PORT=" + servidor.porta + ", Path=" + remoto))
        << saida.toStdString();
    EXPECT_FALSE(saida.contains(servidor.senha)); // the server's password is never shown
    EXPECT_TRUE(QFileInfo::exists(QDir(dados.path()).filePath("servidor/pki/ca.pem")));
    ASSERT_EQ(dbtool.Rodar({"demo", alvo}, &saida), 1); // an existing database is left alone
    EXPECT_TRUE(saida.contains("arquivo já existe")) << saida.toStdString();

    // The same shop: rows of every table the demonstration fills, and what the counter sells.
    const char* const consultas[] = {
        "SELECT COUNT(*) || '|' || LIST(TRIM(RAZAO) || ' ' || TRIM(CNPJ) || ' ' || CRT) FROM EMPRESA",
        "SELECT COUNT(*) || '|' || LIST(TRIM(LOGIN) || ' ' || ECAIXA || SUPERVISOR) FROM USUARIOS",
        "SELECT COUNT(*) FROM PEMISSOES",
        "SELECT COUNT(*) || '|' || SUM(PR_VENDA) || '|' || LIST(TRIM(CODBARRA)) FROM PRODUTO",
        "SELECT COUNT(*) || '|' || LIST(TRIM(DESCRICAO) || ' ' || TIPO) FROM FORMA_PAGAMENTO",
        "SELECT COUNT(*) FROM PESSOA",
        "SELECT COUNT(*) || '|' || LIST(TRIM(NOME) || ' ' || COALESCE(SERIE, '')) FROM VENDAS_TERMINAIS",
        "SELECT COUNT(*) || '|' || LIST(CODIGO || ' ' || TRIM(DESCRICAO)) FROM CONTAS",
        "SELECT COUNT(*) FROM VENDEDORES",
        "SELECT COUNT(*) FROM TELAS",
    };
    auto dLocal = std::make_unique<TDados>(nullptr, testsupport::binDir());
    // Filled in by hand with just a user and a path, so this side opens the local file without the
    // server. Conectar takes its settings from ConfigDoTeste and is used for the server's copy.
    ConfigBanco embutido;
    embutido.usuario = "SYSDBA";
    embutido.caminho = local;
    QString erro;
    ASSERT_TRUE(dLocal->Conectar(embutido, &erro)) << erro.toStdString();
    auto dRemoto = Conectar(remoto);
    // Each query folds its table into a single value, a row count often followed by '|' and the
    // joined columns, so one text comparison per table is enough and a failure prints the query
    // concerned.
    for (const char* sql : consultas)
        EXPECT_EQ(dRemoto->Valor(sql).toString(), dLocal->Valor(sql).toString()) << sql;
    // Two empty shops would also compare equal; this minimum rules that out.
    EXPECT_GE(dRemoto->Valor("SELECT COUNT(*) FROM PRODUTO").toInt(), 50);
    dLocal.reset();
    dRemoto.reset();

    ProgramaIsolado retaguarda("zorovezida", remoto);
    retaguarda.sairAposMs = 60000;
    retaguarda.ambiente << "FISC_TECLAS=" + Teclas(dados.path(), kLogin + QStringList{"espera:800", "sair"});
    EXPECT_EQ(retaguarda.Rodar(), 0);
    EXPECT_TRUE(retaguarda.Logs().contains("| Login | usuario SUPERVISOR")) << retaguarda.Logs().toStdString();

    // The point of sale starts after the back office has ended, on the same server database, so it
    // also has to cope with whatever that run left there.
    ProgramaIsolado caixa("tarnelo", remoto);
    caixa.sairAposMs = 60000;
    caixa.ambiente << "FISC_TECLAS=" + Teclas(dados.path(), kLogin + QStringList{"espera:300", "sair"});
    EXPECT_EQ(caixa.Rodar(), 0);
    EXPECT_TRUE(caixa.Logs().contains("| Login | usuario SUPERVISOR")) << caixa.Logs().toStdString();
}
