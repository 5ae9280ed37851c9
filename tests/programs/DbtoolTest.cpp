#include "common/db/FbCliente.h"
#include "common/db/Firebird.h"
#include "common/ui/InstanciaUnica.h"
#include "common/db/Migrador.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ProgramaIsolado.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Programa = testsupport::ProgramaIsolado;

FbParametros Banco(const QString& arquivo)
{
    FbParametros p;
    p.arquivo = arquivo;
    return p;
}

QString Valor(const QString& arquivo, const QString& sql)
{
    FbConexao c;
    c.Abrir(Banco(arquivo));
    FbTransacao t(c, FbTransacao::Opcoes{true, true, 0});
    return t.ConsultarValor(sql);
}

// A complete database: the base schema recorded, every object of it in the catalogue and no
// block of the script pending.
void EsperaCompleto(const QString& arquivo)
{
    EXPECT_EQ(Valor(arquivo, QStringLiteral("SELECT SITUACAO FROM SCHEMA_MIGRACAO WHERE ID = '@esquema_base'")), "O");
    FbConexao c;
    c.Abrir(Banco(arquivo));
    EXPECT_EQ(TMigrador::FaltasDoEsquemaBase(c), QStringList());
    TOpcoesMigrador op;
    op.diagnostico = true;
    op.atalho = false;
    TMigrador m(Banco(arquivo), op);
    m.Executar();
    EXPECT_TRUE(m.FalhaLeitura().isEmpty()) << m.FalhaLeitura().toStdString();
    EXPECT_FALSE(m.Migracoes().empty());
    EXPECT_TRUE(m.Pendentes().empty()) << m.Pendentes().size();
}

QStringList Arquivos(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden);
}

// The structure of a database, to show that a refusal changed nothing.
QString Catalogo(const QString& arquivo)
{
    return Valor(arquivo, QStringLiteral("SELECT LIST(TRIM(RDB$RELATION_NAME), ',') FROM RDB$RELATIONS "
                                         "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
}

} // namespace

// `dbtool migrate` and the back office on a database whose creation stopped half-way, and on a
// database of something else: refused, non-zero, nothing changed.
TEST(DbtoolCriacao, HalfBuiltOrForeignDatabaseIsRefusedUntouched)
{
    QTemporaryDir pasta;
    Programa ferramenta(QStringLiteral("dbtool"), QString());
    ferramenta.ambiente = QStringList{QStringLiteral("FISC_DBTOOL_PARAR_EM=base-meio")};
    ferramenta.Rodar({QStringLiteral("create"), pasta.filePath(QStringLiteral("x.fdb"))});
    const QStringList restos = Arquivos(pasta.path());
    ASSERT_EQ(restos.size(), 1);
    const QString meio = pasta.filePath(QStringLiteral("meio.fdb"));
    ASSERT_TRUE(QFile::rename(pasta.filePath(restos.first()), meio));

    firebird::PrepararAmbiente(testsupport::binDir());
    const QString alheio = pasta.filePath(QStringLiteral("alheio.fdb"));
    firebird::CriarArquivo(alheio, QStringLiteral("SYSDBA"), QStringLiteral("x"));
    {
        FbConexao c;
        c.Abrir(Banco(alheio));
        c.ExecutarComCommit(QStringLiteral("CREATE TABLE ESTOQUE_OUTRO (A INTEGER)"));
    }

    // A complete database from which a base table went missing, its record of the base schema
    // gone too: the back office connects and its schema check refuses it.
    const QString faltando = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("faltando.fdb"));
    {
        FbConexao c;
        c.Abrir(Banco(faltando));
        c.ExecutarComCommit(QStringLiteral("DROP TABLE AGENDA"));
        c.ExecutarComCommit(QStringLiteral("DELETE FROM SCHEMA_MIGRACAO WHERE ID STARTING WITH '@'"));
    }

    // Where the back office cannot even open its settings it refuses as a failed connection.
    struct Caso
    {
        QString arquivo;
        const char* texto;
        int codigoRetaguarda;
    };
    const Caso casos[] = {
        {meio, "esta incompleto: faltam ", 0},
        {alheio, "nao e um banco de dados deste sistema", 0},
        {faltando, "esta incompleto: faltam 1 objeto(s) (AGENDA)", SaidaBancoDesatualizado},
    };
    for (const Caso& c : casos) {
        const QString antes = Catalogo(c.arquivo);
        ferramenta.ambiente.clear();
        QString saida;
        EXPECT_EQ(ferramenta.Rodar({QStringLiteral("migrate"), c.arquivo}, &saida), 1) << saida.toStdString();
        EXPECT_TRUE(saida.contains(QLatin1String(c.texto))) << saida.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("migrações aplicadas"))) << saida.toStdString();
        EXPECT_EQ(Catalogo(c.arquivo), antes);

        for (const char* nome : {"zorovezida", "tarnelo"}) {
            Programa programa(QString::fromLatin1(nome), c.arquivo);
            const int codigo = programa.Rodar();
            if (c.codigoRetaguarda) {
                EXPECT_EQ(codigo, c.codigoRetaguarda) << nome;
                EXPECT_TRUE(programa.Logs().contains(QLatin1String(c.texto))) << programa.Logs().toStdString();
            } else {
                EXPECT_TRUE(codigo == SaidaSemConexao || codigo == SaidaBancoDesatualizado) << nome << " " << codigo;
            }
            EXPECT_EQ(Catalogo(c.arquivo), antes) << nome;
        }
    }
}

// A database made before the base schema was recorded (no ledger row for it) is judged by the
// catalogue: complete, it is recorded and migrates as before.
TEST(DbtoolCriacao, OlderCompleteDatabaseIsRecognisedAndRecorded)
{
    QTemporaryDir pasta;
    const QString banco = testsupport::CopiaDoModelo(pasta.path());
    {
        FbConexao c;
        c.Abrir(Banco(banco));
        c.ExecutarComCommit(QStringLiteral("DELETE FROM SCHEMA_MIGRACAO WHERE ID STARTING WITH '@'"));
    }
    Programa ferramenta(QStringLiteral("dbtool"), banco);
    QString saida;
    EXPECT_EQ(ferramenta.Rodar({QStringLiteral("migrate"), banco}, &saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("migrações aplicadas: 0"))) << saida.toStdString();
    EsperaCompleto(banco);
}

// A server target with no password in the environment and no terminal to type it on is refused
// before anything is tried; the usage names the server form.
TEST(DbtoolServidor, SemSenhaNemTerminalRecusaSemTentar)
{
    Programa ferramenta(QStringLiteral("dbtool"), QString());
    ferramenta.ambiente = QStringList{QStringLiteral("FISC_DB_PASSWORD=")};
    for (const char* comando : {"create", "migrate", "status", "demo"}) {
        QString saida;
        EXPECT_EQ(ferramenta.Rodar({QString::fromLatin1(comando), QStringLiteral("127.0.0.1/1:/nao/existe.fdb")}, &saida),
                  1)
            << comando;
        EXPECT_TRUE(saida.contains(QStringLiteral("defina FISC_DB_PASSWORD"))) << saida.toStdString();
    }
    QString uso;
    EXPECT_EQ(ferramenta.Rodar({QStringLiteral("status")}, &uso), 2);
    EXPECT_TRUE(uso.contains(QStringLiteral("host[/porta]:caminho"))) << uso.toStdString();
}
