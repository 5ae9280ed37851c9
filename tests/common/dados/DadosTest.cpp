#include "common/base/Ambiente.h"
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/Versao.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/CifraCredenciais.h"
#include "common/dados/Dados.h"
#include "common/db/ComandosPreparados.h"
#include "common/db/Migrador.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/ServidorTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using testsupport::BancoTeste;

namespace {
void escrever(const QString& caminho, const QByteArray& texto)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}
} // namespace

TEST(BancoIni, DefaultsForMissingKeys)
{
    QTemporaryDir d;
    escrever(d.filePath("Banco.ini"), "[BD]\nIP=servidor\nPath=/dados/loja.fdb\n");
    qputenv("FISC_DB_PASSWORD", "senha-da-implantacao");
    const ConfigBanco c = ConfigBanco::Ler(d.filePath("Banco.ini"));
    qunsetenv("FISC_DB_PASSWORD");
    EXPECT_EQ(c.usuario, "SYSDBA");
    EXPECT_EQ(c.porta, "3050");
    EXPECT_EQ(c.senha, "senha-da-implantacao");
    EXPECT_EQ(c.servidor, "servidor");
    EXPECT_EQ(c.caminho, "/dados/loja.fdb");
}

TEST(BancoIni, KeysAreCaseInsensitiveAndMissingFileIsEmpty)
{
    QTemporaryDir d;
    escrever(d.filePath("Banco.ini"), "[bd]\nuser=LOJA\npath=x.fdb\nPORT=3051\n");
    const ConfigBanco c = ConfigBanco::Ler(d.filePath("Banco.ini"));
    EXPECT_EQ(c.usuario, "LOJA");
    EXPECT_EQ(c.caminho, "x.fdb");
    EXPECT_EQ(c.porta, "3051");
    const ConfigBanco vazio = ConfigBanco::Ler(d.filePath("naoexiste.ini"));
    EXPECT_EQ(vazio.usuario, "SYSDBA");
    EXPECT_TRUE(vazio.caminho.isEmpty());
}

TEST(BancoIni, ShippedDefaultPasswordComesFromConfiguration)
{
    // The build places the deployment's defaults beside the programs.
    QFile f(testsupport::binDir() + "/BancoPadrao.ini");
    ASSERT_TRUE(f.exists());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("PASS=plumtreex"));
}

class ConexaoFalha : public BancoTeste
{};

TEST_F(ConexaoFalha, ShowsOneMessageAndEndsTheProgram)
{
    QTemporaryDir exe;
    escrever(exe.filePath("Banco.ini"), "[BD]\nPath=/nao/existe/loja.fdb\n");
    TDados d(nullptr, exe.path());
    dialogos->registros.clear();
    d.DataModuleCreate();
    EXPECT_TRUE(d.vFechaPrograma);
    int conexao = 0;
    for (const auto& r : dialogos->registros)
        if (r.texto.startsWith("Não foi possivel conectar na base de dados!")) {
            ++conexao;
            EXPECT_TRUE(r.texto.contains(
                "Banco    : /nao/existe/loja.fdb\r\nServidor : \r\n\r\n Se não encontrar esse arquivo restaure um backup. \r\nOu contate o suporte do sistema !"))
                << r.texto.toStdString();
        }
    EXPECT_EQ(conexao, 1);
}

// Connected, yet the company cannot be read (here a user without rights on EMPRESA): the
// operator and the log are told, and the program goes on.
TEST_F(ConexaoFalha, CompanyThatCannotBeReadIsReported)
{
    dados->Executa("GRANT SELECT, UPDATE ON USUARIOS TO CONSULTA"); // the password conversion only
    // A server knows its users (with the password the programs default to); the embedded engine
    // takes any name.
    const testsupport::ServidorTeste& servidor = testsupport::ServidorTeste::Atual();
    if (servidor.Ativo()) dados->Executa("CREATE OR ALTER USER CONSULTA PASSWORD '" + servidor.senha + "'");
    dados->Commit();
    QTemporaryDir exe;
    escrever(exe.filePath("Banco.ini"), testsupport::BancoIniDoTeste(arquivo) + "USER=CONSULTA\n");
    TDados d(nullptr, exe.path());
    dialogos->registros.clear();
    d.DataModuleCreate();
    ASSERT_TRUE(d.EstaConectado());
    EXPECT_FALSE(d.vFechaPrograma);
    int avisos = 0;
    for (const auto& r : dialogos->registros)
        if (r.texto.startsWith("Não foi possível carregar o cadastro da empresa e os parâmetros do sistema.\r\n")) {
            ++avisos;
            EXPECT_TRUE(r.texto.contains("no permission")) << r.texto.toStdString(); // the database's own reason
        }
    EXPECT_EQ(avisos, 1);
    QFile log(TLog::Caminho("Banco"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("falha ao carregar a empresa e os parâmetros"));
}

class Senhas : public BancoTeste
{};

TEST_F(Senhas, ConvertedOnceAndVerifiable)
{
    dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) VALUES (1, 'maria', 'segredo', NULL)");
    dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) VALUES (2, 'joao', 'outra', 'N')");
    dados->Commit();
    dados->CriptografaSenha();
    const QString s1 = dados->Valor("SELECT SENHA FROM USUARIOS WHERE CODIGO = 1").toString();
    EXPECT_TRUE(TDados::SenhaProtegida(s1));
    EXPECT_NE(s1, "segredo");
    EXPECT_EQ(dados->Valor("SELECT ECAIXA FROM USUARIOS WHERE CODIGO = 2").toString().trimmed(), "C");
    dados->CriptografaSenha(); // a second connect changes nothing
    EXPECT_EQ(dados->Valor("SELECT SENHA FROM USUARIOS WHERE CODIGO = 1").toString(), s1);
    EXPECT_TRUE(dados->VerificaSenhaUsuario(1, "segredo"));
    EXPECT_FALSE(dados->VerificaSenhaUsuario(1, "Segredo"));
    EXPECT_FALSE(dados->VerificaSenhaUsuario(2, "segredo"));
    EXPECT_TRUE(dados->VerificaSenhaUsuario(2, "outra"));
    EXPECT_FALSE(dados->VerificaSenhaUsuario(99, "outra"));
}

// The start's read (DataModuleCreate): the settings row, the passwords waiting for their protected
// form and the schema's mark come in one statement; without the ledger or the rights it needs, each
// is read by itself as before. Either way the passwords are converted and the settings read.
class Partida : public BancoTeste
{
protected:
    // Gives user PARTIDA the reading (and the passwords' conversion) of every table the start
    // reads but those in `semDireito`; the Banco.ini line that signs in as that user. A server
    // knows its users (with the password the programs default to); the embedded engine takes any
    // name.
    static QByteArray UsuarioSem(TDados& banco, const QStringList& semDireito)
    {
        for (const char* t : {"USUARIOS", "CONFIG", "EMPRESA", "CIDADE", "SCHEMA_MIGRACAO"})
            if (!semDireito.contains(QString::fromLatin1(t)))
                banco.Executa(QStringLiteral("GRANT SELECT, UPDATE ON %1 TO PARTIDA").arg(QString::fromLatin1(t)));
        const testsupport::ServidorTeste& servidor = testsupport::ServidorTeste::Atual();
        if (servidor.Ativo()) banco.Executa("CREATE OR ALTER USER PARTIDA PASSWORD '" + servidor.senha + "'");
        banco.Commit();
        return "USER=PARTIDA\n";
    }
};

TEST_F(Partida, ConvertsPasswordsReadsTheSettingsAndCompanyAndKeepsTheMarkOnce)
{
    struct Caso
    {
        const char* nome;
        const char* preparo;    // run before the start (empty: nothing)
        QStringList semDireito; // tables the start's user cannot read
        bool umaLeitura;        // the one statement served the start
        int empresa;            // the working company asked for (0: the first)
    };
    const Caso casos[] = {
        {"up to date", "", {}, true, 0},
        {"a company asked for", "", {}, true, 7},
        {"no settings row", "DELETE FROM CONFIG", {}, true, 0},
        {"no company", "DELETE FROM EMPRESA", {}, true, 0},
        {"no right on the ledger", "", {"SCHEMA_MIGRACAO"}, false, 0},
        {"no ledger", "DROP TABLE SCHEMA_MIGRACAO", {}, false, 7},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString banco = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("partida%1.fdb").arg(++n));
        std::unique_ptr<TDados> outro = testsupport::ConectarBanco(banco);
        ASSERT_TRUE(outro);
        outro->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) VALUES (1, 'maria', 'segredo', NULL)");
        outro->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA) VALUES (2, 'joao', 'outra', 'N')");
        outro->Executa("INSERT INTO CONFIG (CODIGO, TELA_FUNDO_LOGIN) VALUES (1, 'fundo.png')");
        outro->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, ID_CIDADE) VALUES (7, 'LOJA SETE', 'SETE', NULL)");
        outro->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, ID_CIDADE) VALUES (3, 'LOJA TRES', 'TRES', "
                       "(SELECT MIN(CODIGO) FROM CIDADE WHERE UF = 'RO'))");
        if (*c.preparo) outro->Executa(QString::fromLatin1(c.preparo));
        outro->Commit();
        const QByteArray usuario = c.semDireito.isEmpty() ? QByteArray() : UsuarioSem(*outro, c.semDireito);
        QTemporaryDir exe;
        escrever(exe.filePath("Banco.ini"), testsupport::BancoIniDoTeste(banco) + usuario);
        TDados d(nullptr, exe.path());
        d.idEmpresa = c.empresa;
        d.DataModuleCreate();
        ASSERT_TRUE(d.EstaConectado());
        EXPECT_FALSE(d.vFechaPrograma);
        for (int codigo : {1, 2}) {
            EXPECT_EQ(outro->Valor("SELECT ECAIXA FROM USUARIOS WHERE CODIGO = ?", {codigo}).toString().trimmed(), "C");
            EXPECT_TRUE(
                TDados::SenhaProtegida(outro->Valor("SELECT SENHA FROM USUARIOS WHERE CODIGO = ?", {codigo}).toString()));
        }
        EXPECT_TRUE(d.VerificaSenhaUsuario(1, "segredo"));
        EXPECT_FALSE(d.VerificaSenhaUsuario(1, "Segredo"));
        // The settings and the company as the reads by themselves give them, every column alike,
        // and none of the start's own columns.
        const QVariantMap config = outro->PrimeiraLinha("SELECT * FROM CONFIG");
        for (auto it = config.begin(); it != config.end(); ++it)
            EXPECT_EQ(d.Parametro(it.key()), it.value()) << qPrintable(it.key());
        EXPECT_EQ(d.Parametro("TELA_FUNDO_LOGIN").isValid(), !config.isEmpty());
        const bool semEmpresa = QString::fromLatin1(c.preparo) == "DELETE FROM EMPRESA";
        const QVariantMap empresa =
            outro->PrimeiraLinha("SELECT E.*, C.CODUF AS VIRTUAL_ID_UF, C.UF AS VIRTUAL_UF FROM EMPRESA E "
                                 "LEFT JOIN CIDADE C ON C.CODIGO = E.ID_CIDADE WHERE E.CODIGO = ?",
                                 {c.empresa ? c.empresa : 3});
        EXPECT_EQ(empresa.isEmpty(), semEmpresa);
        for (auto it = empresa.begin(); it != empresa.end(); ++it)
            EXPECT_EQ(d.Empresa(it.key()), it.value()) << qPrintable(it.key());
        EXPECT_EQ(d.Empresa("VIRTUAL_UF").toString().trimmed(), semEmpresa || c.empresa ? "" : "RO");
        EXPECT_EQ(d.Empresa("CODIGO").isValid(), !semEmpresa);
        for (const char* propria : {"VIRTUAL_SENHAS_PENDENTES", "VIRTUAL_TEM_CONFIG", "VIRTUAL_FIM_MARCA", "MARCA_SCRIPT"})
            EXPECT_FALSE(d.Parametro(propria).isValid()) << propria;
        EXPECT_FALSE(d.Empresa("VIRTUAL_TEM_EMPRESA").isValid());
        // The first reader takes the start's settings and mark; the next ones read again.
        EXPECT_EQ(d.TomarParametroDaPartida(), c.umaLeitura);
        EXPECT_FALSE(d.TomarParametroDaPartida());
        QStringList marca;
        EXPECT_EQ(d.TomarMarcaDaPartida(&marca), c.umaLeitura);
        if (c.umaLeitura) {
            QSqlQuery q(outro->Conexao());
            ASSERT_TRUE(q.prepare(TMigrador::SqlMarca()));
            q.addBindValue(TMigrador::IdMarca());
            q.addBindValue(TMigrador::IdEsquemaBase());
            ASSERT_TRUE(q.exec() && q.next());
            QStringList direta;
            for (int i = 0; i < 4; ++i) direta << q.value(i).toString();
            EXPECT_EQ(marca, direta);
            EXPECT_TRUE(TMigrador::MarcaConfere(marca, TMigrador::DigestoEmbutido()));
        }
        EXPECT_FALSE(d.TomarMarcaDaPartida(&marca));
    }
}

// The start leaves the working company's row (no first window shows it) for its first look or for
// the end of the start, whichever comes first: a change committed after the start is in it, each
// way; a row the start's user cannot read is reported then, once, and the program goes on.
TEST_F(Partida, CompanyRowIsReadAtItsFirstLookOrAtTheStartsEnd)
{
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA) VALUES (4, 'LOJA QUATRO', 'QUATRO')");
    dados->Commit();
    struct Caso
    {
        const char* nome;
        bool olhar;            // the first look (else the start's end)
        QStringList semDireito; // tables the start's user cannot read
    };
    const Caso casos[] = {
        {"first look", true, {}},
        {"start's end", false, {}},
        {"first look, no right on the company", true, {"EMPRESA"}},
        {"start's end, no right on the company", false, {"EMPRESA"}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("UPDATE EMPRESA SET RAZAO = 'LOJA QUATRO' WHERE CODIGO = 4");
        dados->Commit();
        const QByteArray usuario = c.semDireito.isEmpty() ? QByteArray() : UsuarioSem(*dados, c.semDireito);
        QTemporaryDir exe;
        escrever(exe.filePath("Banco.ini"), testsupport::BancoIniDoTeste(arquivo) + usuario);
        TDados d(nullptr, exe.path());
        d.idEmpresa = 4;
        dialogos->registros.clear();
        d.DataModuleCreate();
        ASSERT_TRUE(d.EstaConectado());
        QStringList marca;
        EXPECT_TRUE(d.TomarMarcaDaPartida(&marca)); // the start's one statement served it
        dados->Executa("UPDATE EMPRESA SET RAZAO = ? WHERE CODIGO = 4", {QStringLiteral("DEPOIS %1").arg(++n)});
        dados->Commit();
        if (!c.olhar) d.EncerrarLeituraDaPartida();
        const QString razao = d.Empresa("RAZAO").toString().trimmed();
        int avisos = 0;
        for (const auto& r : dialogos->registros)
            avisos += r.texto.startsWith("Não foi possível carregar o cadastro da empresa e os parâmetros do sistema.");
        if (c.semDireito.isEmpty()) {
            EXPECT_EQ(razao, QStringLiteral("DEPOIS %1").arg(n));
            EXPECT_EQ(d.Empresa("CODIGO").toInt(), 4);
            EXPECT_EQ(avisos, 0);
        } else {
            EXPECT_TRUE(razao.isEmpty());
            EXPECT_EQ(avisos, 1);
        }
        d.EncerrarLeituraDaPartida();
        EXPECT_EQ(d.Empresa("RAZAO").toString().trimmed(), razao);
    }
}

// The reads that follow the start's connection share its one transaction (the login's pickers read
// in the same one as the start's read) until the program ends it after its first window; connecting
// again or the module's end ends it too, before the attachment goes (the engine keeps an attachment
// that has a transaction open: the program would be left with two).
TEST_F(Partida, ReadsAfterTheStartShareOneTransactionUntilItEnds)
{
    QTemporaryDir exe;
    escrever(exe.filePath("Banco.ini"), testsupport::BancoIniDoTeste(arquivo));
    const auto numero = [](TDados& d) {
        TLeituraPreparada l(d.Conexao());
        return l.Valor(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).toLongLong();
    };
    const auto anexos = [this] {
        const int n = dados->Valor("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0").toInt();
        dados->Commit();
        return n;
    };
    const int antes = anexos();
    for (const char* fim : {"encerrada", "conectado de novo", "modulo destruido"}) {
        SCOPED_TRACE(fim);
        {
            TDados d(nullptr, exe.path());
            d.DataModuleCreate();
            ASSERT_TRUE(d.EstaConectado());
            const qlonglong t = numero(d);
            EXPECT_EQ(numero(d), t);
            EXPECT_EQ(anexos(), antes + 1);
            if (std::string(fim) != "modulo destruido") {
                if (std::string(fim) == "encerrada")
                    d.EncerrarLeituraDaPartida();
                else
                    ASSERT_TRUE(d.Conectar(d.Config()));
                const qlonglong a = numero(d);
                EXPECT_NE(a, t);
                EXPECT_NE(numero(d), a);
                EXPECT_EQ(anexos(), antes + 1);
                d.EncerrarLeituraDaPartida(); // once ended, nothing
            }
        }
        EXPECT_EQ(anexos(), antes);
    }
}

// Reads one stored value of the older reversible form back to its password; nothing else.
class SenhaLegada : public TCifraCredenciais
{
public:
    SenhaLegada(QString guardada, QString clara) : m_guardada(std::move(guardada)), m_clara(std::move(clara)) {}
    QString DecifrarSenhaLegada(const QString& s) const override { return s == m_guardada ? m_clara : QString(); }

private:
    QString m_guardada, m_clara;
};

TEST(SenhaProtegida, SaltedAndLegacyFormsAreToldApart)
{
    const QString a = TDados::ProtegeSenha("1234");
    const QString b = TDados::ProtegeSenha("1234");
    EXPECT_NE(a, b); // salted
    EXPECT_TRUE(TDados::VerificaSenha("1234", a));
    EXPECT_FALSE(TDados::VerificaSenha("12345", a));
    EXPECT_FALSE(TDados::VerificaSenha("1234", "PBKDF2-SHA256$x$y$z"));
    // Older reversible values are read back by the module that owns the scrambler.
    {
        auto legado =
            TServico<TCifraCredenciais>::Troca::De<SenhaLegada>(QStringLiteral("LEGADO"), QStringLiteral("1234"));
        EXPECT_TRUE(TDados::VerificaSenha("1234", "LEGADO"));
        EXPECT_FALSE(TDados::VerificaSenha("", "OUTRO"));
    }
    auto semLegado = TServico<TCifraCredenciais>::Troca::De<SenhaLegada>(QString(), QString());
    EXPECT_FALSE(TDados::VerificaSenha("1234", "LEGADO"));
}

class Chaves : public BancoTeste
{};

TEST_F(Chaves, NumeradorOnEmptyAndFilledTables)
{
    EXPECT_EQ(dados->Numerador("LOG_MASTER", "CODIGO", "N", "", {}), 1);
    dados->Executa("INSERT INTO LOG_MASTER (CODIGO, FK_USUARIO) VALUES (41, 7)");
    dados->Executa("INSERT INTO LOG_MASTER (CODIGO, FK_USUARIO) VALUES (3, 8)");
    EXPECT_EQ(dados->Numerador("LOG_MASTER", "CODIGO", "N", "", {}), 42);
    EXPECT_EQ(dados->Numerador("LOG_MASTER", "CODIGO", "S", "FK_USUARIO", 8), 4);
    EXPECT_EQ(dados->Numerador("LOG_MASTER", "CODIGO", "S", "FK_USUARIO", 99), 1);
    // Names reach SQL only as plain identifiers; values are bound.
    EXPECT_THROW(dados->Numerador("LOG_MASTER; DROP TABLE X", "CODIGO", "N", "", {}), EArgumentoInvalido);
    EXPECT_THROW(dados->Numerador("LOG_MASTER", "CODIGO", "S", "FK_USUARIO = 1 OR 1", 1), EArgumentoInvalido);
    EXPECT_EQ(dados->Numerador("LOG_MASTER", "CODIGO", "S", "FK_USUARIO", "8' OR '1'='1"), 1);
}

// Keys from the table's sequence: rows stored with explicit keys ahead of it (an older program
// taking the largest key plus one, an import) are skipped, and the sequence is moved past them.
TEST_F(Chaves, ChaveNovaSkipsKeysStoredAheadOfTheSequence)
{
    const int primeira = ChaveNova(*dados, "CAIXA");
    EXPECT_EQ(ChaveNova(*dados, "CAIXA"), primeira + 1);
    dados->Executa("INSERT INTO CAIXA (CODIGO) VALUES (?)", {primeira + 2});
    dados->Executa("INSERT INTO CAIXA (CODIGO) VALUES (?)", {primeira + 9});
    EXPECT_EQ(ChaveNova(*dados, "CAIXA"), primeira + 10);
    EXPECT_EQ(ChaveNova(*dados, "CAIXA"), primeira + 11);
    // Each table has its own sequence.
    EXPECT_GE(ChaveNova(*dados, "CONTAS_MOVIMENTO"), 1);
    EXPECT_THROW(ChaveNova(*dados, "CAIXA; DROP TABLE X"), EArgumentoInvalido);
}

TEST_F(Chaves, GravarLogWritesMasterAndDetail)
{
    dados->idUsuario = 5;
    dados->idEmpresa = 1;
    dados->GravarLog("EXCLUSAO", "Cliente X", "12", "apagou o cadastro");
    dados->GravarLog("ALTERACAO", "Cliente Y", "13", "mudou o nome");
    QSqlQuery q = dados->Executa("SELECT M.CODIGO, M.OPERACAO, M.FK_USUARIO, D.HISTORICO FROM LOG_MASTER M "
                                 "JOIN LOG_DETALHE D ON D.LOG_MASTER = M.CODIGO ORDER BY M.CODIGO");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), "EXCLUSAO");
    EXPECT_EQ(q.value(2).toInt(), 5);
    EXPECT_EQ(q.value(3).toString(), "apagou o cadastro");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

class Terminal : public BancoTeste
{};

TEST_F(Terminal, FirstStartCreatesRowSecondOnlyRefreshes)
{
    TServico<TAmbiente>::Troca nome(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA-MUITO-LONGO-01")));
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'Loja')");
    dados->AbreEmpresa();
    dados->CriaTerminal();
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM VENDAS_TERMINAIS").toInt(), 1);
    EXPECT_EQ(dados->Terminal("NOME").toString(), "CAIXA-MUITO-LON"); // 15 characters
    EXPECT_EQ(dados->Terminal("MODELO").toString(), "ELGIN");
    EXPECT_EQ(dados->Terminal("EMPRESA").toInt(), 1);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM VENDAS_PARAMETROS WHERE EMPRESA = 1").toInt(), 1);
    // A date later than today (clock set back) is kept.
    dados->Executa("UPDATE VENDAS_TERMINAIS SET DATA_SISTEMA = ?, MODELO = 'EPSON'", {QDate::currentDate().addDays(3)});
    dados->CriaTerminal();
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM VENDAS_TERMINAIS").toInt(), 1);
    EXPECT_EQ(dados->Terminal("MODELO").toString(), "EPSON");
    EXPECT_EQ(dados->Terminal("DATA_SISTEMA").toDate(), QDate::currentDate().addDays(3));
}

// The terminal's row (read again at every receipt and print) comes with the names and values the
// driver gives, without the driver's question about each NUMERIC column of the table (seen from
// another connection in the server's monitoring tables: the indexed reads of the first one).
TEST_F(Terminal, RowReadWithoutAQuestionPerNumericColumn)
{
    TServico<TAmbiente>::Troca nome(TAmbienteFixo::RelogioReal(QStringLiteral("PDV7")));
    dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'Loja')");
    dados->AbreEmpresa();
    dados->CriaTerminal();
    dados->Executa("UPDATE VENDAS_TERMINAIS SET MARGEM_SUPERIOR = 1.25, MARGEM_ESQUERDA = -0.5, SERIE = '7'");
    dados->Commit();
    auto outra = OutraConexao();
    const qint64 anexo = dados->Valor("SELECT CURRENT_CONNECTION FROM RDB$DATABASE").toLongLong();
    dados->Commit();
    auto leituras = [&] {
        outra->Commit();
        const qint64 n = outra
                             ->Valor("SELECT R.MON$RECORD_IDX_READS FROM MON$ATTACHMENTS A JOIN MON$RECORD_STATS R "
                                     "ON R.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = ?",
                                     {anexo})
                             .toLongLong();
        outra->Commit();
        return n;
    };

    dados->AbreTerminalRow();
    const qint64 antes = leituras();
    dados->AbreTerminalRow();
    const qint64 pelaLeitura = leituras() - antes;

    // The driver's own reading of the row: the same names and values.
    QVariantMap peloDriver;
    {
        QSqlQuery q = dados->Executa("SELECT * FROM VENDAS_TERMINAIS WHERE NOME = ?", {"PDV7"});
        ASSERT_TRUE(q.next());
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) peloDriver.insert(r.fieldName(i).toUpper(), q.value(i));
    }
    dados->Commit();
    const qint64 doDriver = leituras() - antes - pelaLeitura;
    for (auto it = peloDriver.cbegin(); it != peloDriver.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QVariant v = dados->Terminal(it.key());
        EXPECT_EQ(v.isNull(), it.value().isNull());
        EXPECT_EQ(v.toString(), it.value().toString());
    }
    EXPECT_EQ(Currency::fromVariant(dados->Terminal("MARGEM_SUPERIOR")), Currency::parse("1.25").value());
    EXPECT_EQ(Currency::fromVariant(dados->Terminal("MARGEM_ESQUERDA")), Currency::parse("-0.5").value());
    EXPECT_EQ(dados->Terminal("SERIE").toString().trimmed(), "7");
    EXPECT_GE(doDriver, 6) << doDriver; // six NUMERIC columns, one question each
    EXPECT_LT(pelaLeitura * 3, doDriver) << pelaLeitura;
}

TEST_F(Terminal, SaleScreenMode)
{
    TServico<TAmbiente>::Troca nome(TAmbienteFixo::RelogioReal(QStringLiteral("PDV1")));
    struct
    {
        const char* delivery;
        const char* restaurante;
        const char* modo;
    } casos[] = {
        {"S", "S", "DELIVERY"}, {"N", "S", "RESTAURANTE"}, {"N", "N", "Tarnelo"}, {nullptr, nullptr, "Tarnelo"}};
    for (const auto& c : casos) {
        dados->Executa("DELETE FROM VENDAS_TERMINAIS");
        if (c.delivery)
            dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, DELIVERY, RESTAURANTE) VALUES ('PDV1', ?, ?)",
                           {QString(c.delivery), QString(c.restaurante)});
        dados->ChecaTarnelo();
        EXPECT_EQ(dados->FTIpoTarnelo, c.modo);
    }
}

// The second process of TwoProcessesShareOneEmbeddedFile: inserts a row into the database it is
// given, while the test's own process holds that file open.
static const bool g_filhoInsere =
    testsupport::RegistrarFilho(QStringLiteral("insere-usuario"), [](const QStringList& a) {
        TDados d(nullptr, testsupport::binDir());
        const ConfigBanco cfg = testsupport::ConfigDoTeste(a.value(0));
        QString erro;
        if (!d.Conectar(cfg, &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 2;
        }
        d.Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, ECAIXA) VALUES (2, 'filho', 'C')");
        d.Commit();
        return 0;
    });

// Another process opens the same embedded database while this one holds it.
TEST_F(Terminal, TwoProcessesShareOneEmbeddedFile)
{
    dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, ECAIXA) VALUES (1, 'pai', 'C')");
    dados->Commit();
    QProcess filho;
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(), testsupport::ArgumentosFilho("insere-usuario", {arquivo}));
    ASSERT_TRUE(filho.waitForFinished(60000));
    EXPECT_EQ(filho.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(filho.exitCode(), 0) << filho.readAll().toStdString();
    EXPECT_EQ(dados->Valor("SELECT LOGIN FROM USUARIOS WHERE CODIGO = 2").toString(), "filho");
}

TEST(Versoes, ExeVersionFormsAndFailure)
{
    QTemporaryDir d;
    const QString exe = d.filePath("programa");
    escrever(exe + ".versao", "2.5.0.17\n");
    EXPECT_EQ(GetExeVersao(exe, true, false), "2.5.0.17");
    EXPECT_EQ(GetExeVersao(exe, false, false), "2.5");
    EXPECT_EQ(GetExeVersao(exe, true, true), "25017");
    EXPECT_EQ(GetExeVersao(d.filePath("outro"), true, true), "1.0.0");
    EXPECT_EQ(TDados::GetBuildInfo(d.filePath("outro")), "1.0.0");
    EXPECT_EQ(GetExeVersao(QCoreApplication::applicationFilePath(), true, false), VersaoPrograma());
}

TEST(Pastas, WorkingFoldersOneLevelAtATime)
{
    QTemporaryDir d;
    TDados dados(nullptr, d.path());
    dados.CriaPastas();
    for (const char* p : {"Temp", "CTe/Inutilizacao", "MDFe/PDF", "CFe/Schemas", "MFe/Saida"})
        EXPECT_TRUE(QDir(d.filePath(p)).exists()) << p;
    EXPECT_FALSE(QDir(d.filePath("NFe/Inutilizacao")).exists()); // its parent is not in the list
    QDir(d.path()).mkdir("NFe");
    dados.CriaPastas();
    EXPECT_TRUE(QDir(d.filePath("NFe/Inutilizacao")).exists());
}

TEST(BancoIni, BlanksAroundValuesAreIgnored)
{
    QTemporaryDir d;
    escrever(d.filePath("Banco.ini"), "[BD]\r\nIP = 192.168.0.10 \r\nPath =  C:\\dados\\loja.fdb\r\n");
    const ConfigBanco c = ConfigBanco::Ler(d.filePath("Banco.ini"));
    EXPECT_EQ(c.servidor, "192.168.0.10");
    EXPECT_EQ(c.caminho, "C:\\dados\\loja.fdb");
}
