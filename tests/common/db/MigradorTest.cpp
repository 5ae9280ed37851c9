/*
 * Runs the migrator and the functions around it against real Firebird databases, first with the
 * program's own script and then with small scripts written in the tests. A test prepares data or
 * alters the ledger through Executa, calls Rodar for a synchronous run, and reads the outcome with
 * Consulta or Valor on new connections, so it sees committed work. The table SCHEMA_MIGRACAO is
 * the state that links one run to the next: its rows decide what is pending, and deleting one
 * makes its block run again. SCHEMA_MIGRACAO_LOCK lets one terminal apply at a time, and the
 * concurrency tests hold its row or compete for it.
 */
#include "common/db/CriacaoBanco.h"
#include "common/db/FbCliente.h"
#include "common/db/Migrador.h"
#include "common/ui/FrmExecute.h"
#include "tests/common/db/CatalogoMigracoes.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/TestPaths.h"
#include "tests/support/db/ServidorTeste.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using testsupport::BancoTeste;

// Returns one string per row with the columns joined by "|". Callers that compare whole lists need
// an ORDER BY in the query, since the rows are kept in the order they arrive.
QStringList Consulta(const FbParametros& p, const QString& sql)
{
    FbConexao c;
    c.Abrir(p);
    FbTransacao t(c, FbTransacao::Opcoes{true, true, 0});
    QStringList r;
    for (const QStringList& l : t.Consultar(sql)) r << l.join(QLatin1Char('|'));
    return r;
}

QString Valor(const FbParametros& p, const QString& sql)
{
    FbConexao c;
    c.Abrir(p);
    FbTransacao t(c, FbTransacao::Opcoes{true, true, 0});
    return t.ConsultarValor(sql);
}

// Opens a connection per call and commits, so a table created by one call can be used by the next
// and is visible to the migrator's own connections.
void Executa(const FbParametros& p, const QString& sql)
{
    FbConexao c;
    c.Abrir(p);
    c.ExecutarComCommit(sql);
}

// The structure of a database: every user column with its type, indexes, sequences,
// constraints and triggers.
QStringList Estrutura(const FbParametros& p)
{
    QStringList r;
    // The type is read through RDB$FIELDS because RDB$RELATION_FIELDS holds just the name of the
    // column's domain. Default and null flag belong to the row too, so a column recreated with
    // another default shows up as a difference.
    r << Consulta(
        p, QStringLiteral(
               "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, "
               "F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, F.RDB$CHARACTER_LENGTH, "
               "COALESCE(RF.RDB$NULL_FLAG, 0), CAST(RF.RDB$DEFAULT_SOURCE AS VARCHAR(200)) "
               "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
               "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
               "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2"));
    // Names starting with RDB$ are the ones Firebird generates for the indexes of unnamed
    // constraints. Their numbers depend on creation order, so comparing them would report
    // differences where the structure is the same.
    r << Consulta(
        p,
        QStringLiteral(
            "SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0), "
            "(SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
            "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$' "
            "ORDER BY 1"));
    r << Consulta(
        p,
        QStringLiteral(
            "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    // INTEG_ is the prefix Firebird gives to constraints without a name, numbered as they are
    // created; they are left out for the same reason as the generated indexes.
    r << Consulta(
        p,
        QStringLiteral(
            "SELECT TRIM(RDB$CONSTRAINT_NAME), TRIM(RDB$RELATION_NAME), TRIM(RDB$CONSTRAINT_TYPE) FROM RDB$RELATION_CONSTRAINTS "
            "WHERE RDB$CONSTRAINT_NAME NOT STARTING WITH 'INTEG_' ORDER BY 1"));
    // The inactive flag is part of the row, so a trigger that a run switched off counts as a
    // changed structure.
    r << Consulta(
        p,
        QStringLiteral(
            "SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS "
            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    return r;
}

// Row counts of the tables the script fills: a second run must not add rows.
QStringList Sementes(const FbParametros& p)
{
    // Counts reveal duplicated or lost rows but not changed contents. A table missing from the
    // list is not checked, so a new seed table of the script has to be added here.
    QStringList r;
    for (const char* t :
         {"TELAS", "PEMISSOES", "OS_TIPO", "OS_STATUS", "OS_STATUS_TRANSICAO", "OS_TIPO_CAMPO", "OS_CHECKLIST_TEMPLATE",
          "OS_CHECKLIST_TEMPLATE_ITEM", "OS_MSG_TEMPLATE", "PIX_PSP_CONFIG", "EMBALAGEM_TERMO", "CCLASSTRIB_OFICIAL",
          "NFSE_NBS_INDOP", "SPED_NAT_REC_PADRAO", "FORMA_PAGAMENTO", "CONTADOR_FISCAL", "CFOP", "RESPONSAVEL_TECNICO"})
        r << QStringLiteral("%1=%2").arg(QLatin1String(t),
                                         Valor(p, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)));
    return r;
}

bool TemColuna(const FbParametros& p, const QString& t, const QString& c)
{
    // The system tables pad names with blanks, hence the TRIM. The comparison is case sensitive,
    // so names are passed in upper case, and a table that does not exist gives a count of 0 and
    // thus false, not an error.
    return Valor(p, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE TRIM(RDB$RELATION_NAME) = '%1' "
                                   "AND TRIM(RDB$FIELD_NAME) = '%2'")
                        .arg(t, c)) == QLatin1String("1");
}

// Keeps the migrator after the run so that the tests can still ask it for error and applied
// counts.
struct Rodada
{
    std::unique_ptr<TMigrador> m;
    QStringList log;
};

Rodada Rodar(const FbParametros& p, TOpcoesMigrador op = {}, TObservadorMigracao obs = {})
{
    // Forced for every caller: with the run on this thread, Executar has finished before the log
    // is read, and the observer callbacks may touch the test's local variables without locking.
    // The threaded path is exercised through TfrmExecute instead.
    op.usarThread = false;
    if (op.computador.isEmpty()) op.computador = QStringLiteral("TESTE");
    Rodada r;
    r.m = std::make_unique<TMigrador>(p, op, obs);
    r.m->Executar();
    r.log = r.m->Log();
    return r;
}

// Replaces the program's own script for one run. The flag travels with the text, just as
// HaPendentes and its companions take a script followed by true.
TOpcoesMigrador ComScript(const QString& script)
{
    TOpcoesMigrador op;
    op.script = script;
    op.scriptDefinido = true;
    return op;
}

bool Contem(const QStringList& log, const QString& trecho)
{
    for (const QString& l : log)
        if (l.contains(trecho)) return true;
    return false;
}

class Migrador : public BancoTeste
{
protected:
    // Returns a fresh copy of the parameters; tests that need another database change `arquivo` on
    // their copy without affecting the fixture.
    FbParametros Banco() const { return TfrmExecute::ParametrosDe(dados->Config()); }

    // Runs once more the legacy block of the program's script whose description begins with
    // `inicio` (its ledger row removed), alone; true when it was found and succeeded.
    static bool RodaBlocoLegadoDeNovo(const FbParametros& p, const QString& inicio)
    {
        // A legacy block's ID contains its checksum and changes with the text, so it is looked up
        // by description instead of being written in the test. If several descriptions begin with
        // `inicio`, the last one wins, so the prefix should be specific.
        QString id;
        for (const TMigracao& m :
             TFonteMigracoes::ParseMigracoes(TFonteMigracoes::DivideLinhas(TMigrador::ScriptEmbutido().toUtf8()), {}))
            if (!m.Explicita && m.Descricao.startsWith(inicio)) id = m.ID;
        // Stops before the DELETE when nothing matched, so a reworded comment in the script makes
        // the caller's assertion fail instead of running nothing unnoticed.
        if (id.isEmpty()) return false;
        Executa(p, QStringLiteral("DELETE FROM SCHEMA_MIGRACAO WHERE ID = '%1'").arg(id));
        const auto r = Rodar(p);
        EXPECT_EQ(r.m->Erros(), 0) << r.log.join('\n').toStdString();
        // Aplicadas must be exactly 1: the other blocks keep their ledger rows, so a higher count
        // would mean that something else was pending and could have influenced the result.
        return r.m->Erros() == 0 && r.m->Aplicadas() == 1;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The whole script on the model database (made by creation, which migrates).

TEST_F(Migrador, CriacaoDeixaTodosOsObjetosDoScript)
{
    const FbParametros p = Banco();
    // The catalogue is read once into sets and the long object lists are then checked in memory,
    // which avoids opening a connection for each expected name.
    const QSet<QString> colunas = [&] {
        QSet<QString> s;
        for (const QString& l :
             Consulta(p, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) "
                                        "FROM RDB$RELATION_FIELDS")))
            s.insert(l);
        return s;
    }();
    auto conjunto = [&](const QString& sql) {
        const QStringList l = Consulta(p, sql);
        return QSet<QString>(l.begin(), l.end());
    };
    const QSet<QString> tabelas = conjunto(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS"));
    const QSet<QString> indices = conjunto(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES"));
    const QSet<QString> geradores = conjunto(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS"));
    const QSet<QString> restricoes =
        conjunto(QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS"));
    // Disabled triggers are left out of the set, so an expected trigger that exists but is
    // inactive fails the check as if it were missing.
    const QSet<QString> gatilhos = conjunto(
        QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0"));

    for (const char* t : catalogo::TabelasCriadas) EXPECT_TRUE(tabelas.contains(QLatin1String(t))) << t;
    for (const auto& c : catalogo::Colunas)
        EXPECT_TRUE(colunas.contains(QStringLiteral("%1.%2").arg(QLatin1String(c.tabela), QLatin1String(c.coluna))))
            << c.tabela << "." << c.coluna;
    for (const char* i : catalogo::Indices) EXPECT_TRUE(indices.contains(QLatin1String(i))) << i;
    for (const char* g : catalogo::Sequencias) EXPECT_TRUE(geradores.contains(QLatin1String(g))) << g;
    for (const char* r : catalogo::Restricoes) EXPECT_TRUE(restricoes.contains(QLatin1String(r))) << r;
    for (const char* g : catalogo::Gatilhos) EXPECT_TRUE(gatilhos.contains(QLatin1String(g))) << g;
    // The opposite check: these columns must be gone once the script has run.
    for (const auto& c : catalogo::Removidas)
        EXPECT_FALSE(colunas.contains(QStringLiteral("%1.%2").arg(QLatin1String(c.tabela), QLatin1String(c.coluna))))
            << c.tabela << "." << c.coluna;
    EXPECT_TRUE(tabelas.contains(QStringLiteral("SCHEMA_MIGRACAO")));
    EXPECT_TRUE(tabelas.contains(QStringLiteral("SCHEMA_MIGRACAO_LOCK")));

    // Type changes end where they should.
    struct Tipo
    {
        const char* t;
        const char* c;
        const char* esperado;
    };
    // The expected text is precision, a bar, then scale, or the length for text columns (types 14
    // and 37, CHAR and VARCHAR). Firebird stores the scale as a negative number, so a
    // NUMERIC(15,2) reads "15|-2", and a VARCHAR(100), which has no precision, reads "|100".
    const Tipo tipos[] = {
        {"PRODUTO", "PST_RET", "15|-2"},
        {"NFE_DETALHE", "PST_RET", "15|-2"},
        {"PRODUTO", "VBCSTRET", "15|-2"},
        {"XML_DETAIL", "DESCRICAO_LOCAL", "|100"},
        {"VENDAS_FPG", "CODIGOAUTORIZACAO", "|60"},
        {"BOLETO_GERENCIADOR", "STATUS", "|20"},
    };
    for (const Tipo& k : tipos) {
        const QString v = Valor(
            p, QStringLiteral("SELECT COALESCE(CAST(F.RDB$FIELD_PRECISION AS VARCHAR(5)), '') || '|' || "
                              "COALESCE(CASE WHEN F.RDB$FIELD_TYPE IN (14, 37) THEN F.RDB$CHARACTER_LENGTH "
                              "ELSE F.RDB$FIELD_SCALE END, '') "
                              "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                              "WHERE TRIM(RF.RDB$RELATION_NAME) = '%1' AND TRIM(RF.RDB$FIELD_NAME) = '%2'")
                   .arg(QLatin1String(k.t), QLatin1String(k.c)));
        EXPECT_EQ(v, QString::fromLatin1(k.esperado)) << k.t << "." << k.c;
    }

    // Seeds.
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM CCLASSTRIB_OFICIAL"), "164");
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM PIX_PSP_CONFIG"), "16");
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM EMBALAGEM_TERMO"), "67");
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM SPED_NAT_REC_PADRAO"), "5");
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM OS_MSG_TEMPLATE"), "3");
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM OS_TIPO"), "6");
    EXPECT_EQ(Valor(p, "SELECT DESCRICAO FROM OS_TIPO WHERE CODIGO = 1"), "GERAL");
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM OS_STATUS WHERE SITUACAO_ESPELHO = 'O'"), "6");
    EXPECT_EQ(Valor(p, "SELECT INDOP FROM NFSE_NBS_INDOP WHERE NBS = '101011100'"), "020201");
    // Counts the rows that break the rule: every NBS code has 9 characters and every INDOP has 6,
    // so a leading zero lost in the seed would be noticed.
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM NFSE_NBS_INDOP WHERE CHAR_LENGTH(NBS) <> 9 OR CHAR_LENGTH(INDOP) <> 6"),
              "0");
    EXPECT_EQ(
        Valor(p, "SELECT ULTIMO_NUMERO FROM CONTADOR_FISCAL WHERE FKEMPRESA = 0 AND MODELO = 'OS' AND SERIE = '0'"),
        "0");
    EXPECT_EQ(
        Valor(p,
              "SELECT COUNT(*) FROM FORMA_PAGAMENTO WHERE USA_CREDITO_CLIENTE = 'S' AND DESCRICAO = 'CREDITO CLIENTE'"),
        "1");
    EXPECT_EQ(Valor(p,
                    "SELECT COUNT(*) FROM TELAS WHERE TELA IN ('MnConcFinanceira', 'MnMaquinaCartao', 'MnEstadoBanco', "
                    "'MnDivergenciaEstoque', 'MnRegularizaSaldo', 'MnCompactarBanco', 'MnConfigVisual')"),
              "7");
    EXPECT_EQ(Valor(p, "SELECT NAO_ONEROSA FROM CFOP WHERE CODIGO = 5933"), "N");
}

TEST_F(Migrador, SegundaRodadaNaoAchaPendenciaENaoMudaNada)
{
    const FbParametros p = Banco();
    // Starts at -1 so that the 0 expected below proves that HaPendentes wrote the count.
    int qtd = -1;
    QString motivo;
    EXPECT_FALSE(TfrmExecute::HaPendentes(p, qtd, &motivo));
    EXPECT_EQ(qtd, 0);
    EXPECT_TRUE(motivo.isEmpty()) << motivo.toStdString();
    QString titulo, texto;
    EXPECT_TRUE(TfrmExecute::PontoDeVendaPodeIniciar(p, &titulo, &texto));

    // Taken before the run, because an applied count of 0 alone would not show that the tables
    // stayed as they were.
    const QStringList antes = Estrutura(p);
    const auto r = Rodar(p);
    EXPECT_EQ(r.m->Erros(), 0);
    EXPECT_EQ(r.m->Aplicadas(), 0);
    EXPECT_EQ(Estrutura(p), antes);
}

// The digest the programs carry beside the script is the script's own; after a clean run the
// program's connection alone says that nothing is pending.
TEST_F(Migrador, DigestoLevadoEhODoScriptEConexaoCentralBasta)
{
    // The digest is the MD5 of the source bytes as embedded, before any splitting or normalising,
    // so even a changed line ending gives a different digest.
    EXPECT_EQ(TMigrador::DigestoEmbutido(),
              QString::fromLatin1(QCryptographicHash::hash(TMigrador::FonteEmbutida(), QCryptographicHash::Md5).toHex()));
    const FbParametros p = Banco();
    const auto r = Rodar(p);
    ASSERT_EQ(r.m->Erros(), 0);
    ASSERT_TRUE(TfrmExecute::EmDiaNaConexaoCentral());
    int qtd = -1;
    // Filled beforehand so that the empty value expected below shows that the call clears an old
    // reason.
    QString motivo = QStringLiteral("x");
    EXPECT_FALSE(TfrmExecute::HaPendentes(qtd, &motivo));
    EXPECT_EQ(qtd, 0);
    EXPECT_TRUE(motivo.isEmpty());
}

// The start's read brings the mark for the first look after the program connects: the same
// answer as the mark's own statement, for a database up to date and for one whose ledger, script
// digest or base schema says otherwise; a change after that first look is seen by the next one.
TEST_F(Migrador, MarcaDaLeituraDaPartidaDecideComoAConsultaPropria)
{
    struct Caso
    {
        const char* nome;
        const char* preparo; // run on the database before the program starts (empty: nothing)
        bool emDia;
    };
    // Ledger rows whose ID starts with "@" are marks, not blocks: '@script' carries the script's
    // digest and '@esquema_base' the state of the base schema. The subqueries skip them to be sure
    // of changing a real block. Each of the five altered cases must be enough by itself to make
    // the database count as out of date.
    const Caso casos[] = {
        {"em dia", "", true},
        {"bloco do livro mudado",
         "UPDATE SCHEMA_MIGRACAO SET CHECKSUM = 'outro' WHERE ID = (SELECT MIN(ID) FROM SCHEMA_MIGRACAO WHERE ID NOT "
         "STARTING WITH '@')",
         false},
        {"bloco apagado do livro",
         "DELETE FROM SCHEMA_MIGRACAO WHERE ID = (SELECT MAX(ID) FROM SCHEMA_MIGRACAO WHERE ID NOT STARTING WITH '@')",
         false},
        {"marca de outro script", "UPDATE SCHEMA_MIGRACAO SET CHECKSUM = 'x' WHERE ID = '@script'", false},
        {"sem marca", "DELETE FROM SCHEMA_MIGRACAO WHERE ID = '@script'", false},
        {"esquema base incompleto", "UPDATE SCHEMA_MIGRACAO SET SITUACAO = 'E' WHERE ID = '@esquema_base'", false},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own numbered copy of the model, so the damage done by one cannot
        // decide the result of the next.
        const QString banco = testsupport::CopiaDoModelo(pasta.path(), QStringLiteral("partida%1.fdb").arg(++n));
        const FbParametros p = TfrmExecute::ParametrosDe(testsupport::ConfigDoTeste(banco));
        if (*c.preparo) Executa(p, QString::fromLatin1(c.preparo));
        QTemporaryDir exe;
        {
            // The inner scope closes the file, which flushes it to disk, before TDados reads the
            // folder.
            QFile ini(exe.filePath("Banco.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(testsupport::BancoIniDoTeste(banco));
        }
        TDados programa(nullptr, exe.path());
        programa.DataModuleCreate();
        ASSERT_TRUE(programa.EstaConectado());
        // EmDiaNaConexaoCentral works on the global Dados, so the program under test is put in its
        // place for the moment. It must be put back before `programa` goes out of scope; for that
        // reason the checks in between are EXPECTs, since a failing ASSERT would leave the
        // function with the global pointing to a destroyed object.
        TDados* const antes = Dados;
        Dados = &programa;
        EXPECT_EQ(TfrmExecute::EmDiaNaConexaoCentral(), c.emDia);
        // The mark's own statement, on the same connection, answers the same.
        EXPECT_EQ(TfrmExecute::EmDiaNaConexaoCentral(), c.emDia);
        if (c.emDia) {
            // Changes the ledger from another connection after the program has looked. Just the
            // up-to-date case can show the effect, because its answer has to turn from true to
            // false.
            Executa(p, "UPDATE SCHEMA_MIGRACAO SET SITUACAO = 'E' WHERE ID = (SELECT MIN(ID) FROM SCHEMA_MIGRACAO "
                       "WHERE ID NOT STARTING WITH '@')");
            EXPECT_FALSE(TfrmExecute::EmDiaNaConexaoCentral());
        }
        Dados = antes;
    }
}

TEST_F(Migrador, TodosOsBlocosDeNovoComLivroLimpoNaoMudamAEstrutura)
{
    const FbParametros p = Banco();
    const QStringList estrutura = Estrutura(p);
    const QStringList sementes = Sementes(p);
    // The marks starting with "@" are not blocks and would make the total differ from Aplicadas.
    const QString blocos = Valor(p, "SELECT COUNT(*) FROM SCHEMA_MIGRACAO WHERE ID NOT STARTING WITH '@'");
    // Empties the ledger but leaves the objects, so every block meets a database where its work is
    // already done. This is the test that a new block must pass to be repeatable: it has to check
    // for existing objects and rows before creating them.
    Executa(p, "DELETE FROM SCHEMA_MIGRACAO");

    const auto r = Rodar(p);
    EXPECT_EQ(r.m->Erros(), 0) << r.log.join('\n').toStdString();
    EXPECT_EQ(QString::number(r.m->Aplicadas()), blocos);
    EXPECT_EQ(Estrutura(p), estrutura);
    EXPECT_EQ(Sementes(p), sementes);
    // The rows were written anew, so one attempt and situation 'O' on all of them shows that no
    // block needed a second try.
    EXPECT_EQ(
        Valor(
            p,
            "SELECT COUNT(*) FROM SCHEMA_MIGRACAO WHERE SITUACAO = 'O' AND TENTATIVAS = 1 AND ID NOT STARTING WITH '@'"),
        blocos);
}

TEST_F(Migrador, BancoMeioMontadoAMaoEhCompletado)
{
    // A database with the base schema only, where someone made some objects by hand and holds data.
    const QString arq = pasta.filePath(QStringLiteral("meio.fdb"));
    criacao::CriarBanco(arq, QStringLiteral("SYSDBA"), QStringLiteral("x"), false, true);
    FbParametros p = Banco();
    // Points the copied parameters at the new file; the fixture's own database is not touched by
    // this test.
    p.arquivo = arq;
    // The rows are chosen for their conflicts: two NFE_MASTER rows share company, model, series
    // and number, the counter for model 55 stands at 50 while the notes reach 10, and model 65 has
    // a note numbered 7 but no counter. The order matters, since the hand-made tables must exist
    // before rows go into them.
    for (
        const char* sql : {
            "INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')",
            "INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (2, 'FILIAL')",
            "INSERT INTO CONFIG (CODIGO, EMPRESA) VALUES (1, 'LOJA')",
            "INSERT INTO VENDAS_FPG (CODIGO, TIPO, FEZ_TEF) VALUES (1, 'C', 'S')",
            "INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, NUMERO) VALUES (1, 1, '55', '1', 10)",
            "INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, NUMERO) VALUES (2, 1, '55', '1', 10)",
            "INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, NUMERO, DATA_EMISSAO, HORA_EMISSAO) "
            "VALUES (1, 1, '65', '1', 7, '2026-01-02', '10:20:30')",
            "ALTER TABLE PRODUTO ADD COD_TRIB_MUN VARCHAR(20)",
            "CREATE TABLE XML_DUPLICATA (CODIGO INTEGER NOT NULL, FK_XML_MASTER INTEGER, DATA_VENCIMENTO DATE, "
            "DOCUMENTO VARCHAR(20), VALOR NUMERIC(15,4))",
            "CREATE TABLE CONTADOR_FISCAL (FKEMPRESA INTEGER NOT NULL, MODELO VARCHAR(10) NOT NULL, SERIE VARCHAR(10) NOT NULL, "
            "ULTIMO_NUMERO INTEGER DEFAULT 0 NOT NULL, NUMERO_INICIAL INTEGER, "
            "CONSTRAINT PK_CONTADOR_FISCAL PRIMARY KEY (FKEMPRESA, MODELO, SERIE))",
            "INSERT INTO CONTADOR_FISCAL (FKEMPRESA, MODELO, SERIE, ULTIMO_NUMERO) VALUES (1, '55', '1', 50)",
            "CREATE TABLE NFSE_MASTER (CODIGO INTEGER NOT NULL PRIMARY KEY, NUMERO INTEGER)",
            "INSERT INTO NFSE_MASTER (CODIGO, NUMERO) VALUES (1, 123)",
        })
        Executa(p, QString::fromLatin1(sql));

    const auto r = Rodar(p);
    EXPECT_EQ(r.m->Erros(), 0) << r.log.join('\n').toStdString();
    int qtd = -1;
    // A clean run over a half-built database must also leave nothing pending, otherwise the same
    // blocks would be tried again at the next start.
    EXPECT_FALSE(TfrmExecute::HaPendentes(p, qtd));
    EXPECT_EQ(qtd, 0);

    // Columns added with a default carry it on the rows that existed.
    EXPECT_EQ(Valor(p,
                    "SELECT LIST(INFADPROD || EXIBIR_FOTO_PRODUTO || ALTERA_PRECO_ITEM_TARNELO || NFSE_CIND_OP || "
                    "CUSTEIO_BONIFICACAO || ACRESCIMO_TAXA_SERVICO || SUPER_TEF_ATIVO || FK_OS_TIPO_PADRAO, ',') FROM "
                    "(SELECT * FROM EMPRESA ORDER BY CODIGO)"),
              "TSS050101DN01,TSS050101DN01");
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM EMPRESA WHERE ATIVAR_REFORMA"), "2");
    EXPECT_EQ(Valor(p, "SELECT AUTO_RETRY_NFCE || USAR_NOVO_SERVICE_NFCE || MDFE_VERSAO FROM CONFIG"), "SS1");
    EXPECT_EQ(Valor(p, "SELECT IND_PAG || TP_INTEGRA FROM VENDAS_FPG"), "01");
    // The original emission time is put together from the date and hour columns of the existing
    // note: 2026-01-02 and 10:20:30 give one timestamp.
    EXPECT_EQ(
        Valor(p, "SELECT FLAG_CONTINGENCIA || TENTATIVAS_TRANSMISSAO || '|' || DH_EMISSAO_ORIGINAL FROM NFCE_MASTER"),
        "N0|2026-01-02 10:20:30.0000");
    // Counters only go up; duplicated fiscal numbers leave the unique index out.
    EXPECT_EQ(Valor(p, "SELECT ULTIMO_NUMERO FROM CONTADOR_FISCAL WHERE FKEMPRESA = 1 AND MODELO = '55'"), "50");
    // Here no counter existed, so it starts from the highest number found in NFCE_MASTER.
    EXPECT_EQ(Valor(p, "SELECT ULTIMO_NUMERO FROM CONTADOR_FISCAL WHERE FKEMPRESA = 1 AND MODELO = '65'"), "7");
    // A unique index cannot be created over the two equal notes, yet the run above ended without
    // errors, so the block has to test for duplicates first. NFCE_MASTER has a single note and
    // does get its index.
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM RDB$INDICES WHERE TRIM(RDB$INDEX_NAME) = 'IDX_UNQ_NFE_MASTER'"), "0");
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM RDB$INDICES WHERE TRIM(RDB$INDEX_NAME) = 'IDX_UNQ_NFCE_MASTER'"), "1");
    // One RPS counter for each of the two companies, both starting at zero.
    EXPECT_EQ(
        Valor(p, "SELECT COUNT(*) FROM CONTADOR_FISCAL WHERE MODELO = 'RPS' AND SERIE = '1' AND ULTIMO_NUMERO = 0"),
        "2");
    // The table made by hand got its key and foreign key.
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE TRIM(RDB$RELATION_NAME) = 'XML_DUPLICATA' "
                       "AND TRIM(RDB$CONSTRAINT_NAME) IN ('PK_XML_DUPLICATA', 'FK_XML_DUPLICATA_1')"),
              "2");
    // An older NFSE_MASTER holding rows is left as it was.
    EXPECT_FALSE(TemColuna(p, "NFSE_MASTER", "FK_OS"));
    EXPECT_FALSE(TemColuna(p, "NFSE_MASTER", "CHAVE_NACIONAL"));
    EXPECT_EQ(Valor(p, "SELECT NUMERO FROM NFSE_MASTER"), "123");
    EXPECT_TRUE(TemColuna(p, "PRODUTO", "COD_TRIB_MUN"));
}

TEST_F(Migrador, UnidadesNumeradasGanhamSiglaEChavesDeProdutoSoSemOrfas)
{
    // An older database: units keyed by number with the abbreviation in the description, a sale
    // line of a product removed long ago, and clean purchase lines.
    const QString arq = pasta.filePath(QStringLiteral("antigo.fdb"));
    criacao::CriarBanco(arq, QStringLiteral("SYSDBA"), QStringLiteral("x"), false, true);
    FbParametros p = Banco();
    p.arquivo = arq;
    // Each row stands for one case: 'un' is short and unique, 'KG' appears twice, and the
    // description of unit 3 is too long to be an abbreviation. The second sale line refers to
    // product 55, which is not inserted, while the purchase line refers to the existing product
    // 10.
    for (const char* sql : {
             "INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'LOJA')",
             "INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES (1, 'un')",
             "INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES (2, 'KG')",
             "INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES (3, 'CAIXA COM DOZE UNIDADES')",
             "INSERT INTO UNIDADE (CODIGO, DESCRICAO) VALUES (4, 'KG')",
             "INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (7, 'BEBIDAS')",
             "INSERT INTO MARCA (CODIGO, DESCRICAO) VALUES (9, 'NESTLE')",
             "INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (10, 'ARROZ')",
             "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO) VALUES (1, 1, 10)",
             "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ID_PRODUTO) VALUES (2, 1, 55)",
             "INSERT INTO COMPRA_ITENS (ID, FK_PRODUTO) VALUES (1, 10)",
         })
        Executa(p, QString::fromLatin1(sql));

    const auto r = Rodar(p);
    EXPECT_EQ(r.m->Erros(), 0) << r.log.join('\n').toStdString();
    // A short description unclaimed by another row becomes the abbreviation; the others keep the
    // number as text.
    EXPECT_EQ(Valor(p, "SELECT LIST(TRIM(CODIGO) || '=' || DESCRICAO, ' ') FROM "
                       "(SELECT * FROM UNIDADE ORDER BY DESCRICAO, CODIGO)"),
              "3=CAIXA COM DOZE UNIDADES 2=KG 4=KG UN=un");
    // CODIGO changes from number to text and is the key, so this makes sure that the table ends
    // with exactly one primary key.
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE TRIM(RDB$RELATION_NAME) = 'UNIDADE' "
                       "AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
              "1");
    EXPECT_EQ(Valor(p, "SELECT ATIVO || EMPRESA FROM GRUPO"), "S1");
    EXPECT_EQ(Valor(p, "SELECT ATIVO FROM MARCA"), "S");
    // An increment of 0 reads a sequence without advancing it. The values equal the greatest codes
    // inserted, 7 and 9, so the next generated code does not collide with an existing row.
    EXPECT_EQ(Valor(p, "SELECT GEN_ID(GEN_GRUPO_ID, 0) || '/' || GEN_ID(GEN_MARCA_ID, 0) FROM RDB$DATABASE"), "7/9");
    // The orphan sale line keeps the sales without their key; the clean purchases get theirs.
    const auto restricao = [&](const char* nome) {
        // Counts the constraint by name, so "0" means that the run left the key out and "1" that
        // it was created.
        return Valor(p, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE "
                                       "TRIM(RDB$CONSTRAINT_NAME) = '%1'")
                            .arg(QLatin1String(nome)));
    };
    EXPECT_EQ(restricao("FK_VENDAS_DETALHE_PRODUTO"), "0");
    EXPECT_EQ(restricao("FK_COMPRA_ITENS_PRODUTO"), "1");
    EXPECT_EQ(restricao("FK_NFCE_DETALHE_PRODUTO"), "1");
}

TEST_F(Migrador, PrefixoDeBalancaGeradoNaoCortaOCodigo)
{
    const FbParametros p = Banco();
    // The products cover the length limits, one that is not weighed and one that already has a
    // prefix. MATCHING (EMPRESA) updates the parameters row if the model already has one, so the
    // test does not depend on its being there.
    for (
        const char* sql : {
            "UPDATE OR INSERT INTO VENDAS_PARAMETROS (EMPRESA, MODELO_BALANCA, ZERO_BALANCA, BAL_POS_VALOR) "
            "VALUES (1, 1, 4, 8) MATCHING (EMPRESA)",
            "UPDATE CONFIG SET PREFIXO_BALANCA = NULL",
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRODUTO_PESADO) VALUES (7, 'CURTO', 'S')",
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRODUTO_PESADO) VALUES (123456, 'LONGO', 'S')",
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRODUTO_PESADO) VALUES (12345678, 'LONGO DEMAIS', 'S')",
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRODUTO_PESADO) VALUES (8, 'NAO PESADO', 'N')",
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRODUTO_PESADO, PREFIXO_BALANCA) VALUES (9, 'JA TEM', 'S', '2999')",
        })
        Executa(p, QString::fromLatin1(sql));
    // The block already ran when the model was created, before these products existed, so it has
    // to be run again to see them.
    ASSERT_TRUE(RodaBlocoLegadoDeNovo(p, QStringLiteral("-- Balanca: prefixo gerado")));

    // Code padded to 4 digits after the prefix "2", zeros up to the 7 characters before the value;
    // a longer code is kept whole, and a prefix that would pass 8 characters is not written.
    EXPECT_EQ(Valor(p, "SELECT LIST(CODIGO || '=' || COALESCE(PREFIXO_BALANCA, '-'), ' ') FROM "
                       "(SELECT * FROM PRODUTO WHERE CODIGO IN (7, 8, 9, 123456, 12345678) ORDER BY CODIGO)"),
              "7=2000700 8=- 9=2999 123456=2123456 12345678=-");
}

// Price tables of products stored without a code are numbered after the greatest code; run again,
// the block changes nothing.
TEST_F(Migrador, TabelasDePrecoDosProdutosSemCodigoSaoNumeradas)
{
    const FbParametros p = Banco();
    for (const char* sql : {"INSERT INTO TABELA_PRECO_PROD_MASTER (CODIGO, DESCRICAO) VALUES (5, 'VAREJO')",
                            "INSERT INTO TABELA_PRECO_PROD_MASTER (DESCRICAO) VALUES ('ATACADO')",
                            "INSERT INTO TABELA_PRECO_PROD_MASTER (DESCRICAO) VALUES ('ATACADO')"})
        Executa(p, QString::fromLatin1(sql));
    // The ledger row is removed in both passes, so the block really runs twice. On the second pass
    // there is no row without a code, and the list must come out the same: 5 was the greatest
    // code, and the two others keep 6 and 7.
    for (int vez = 0; vez < 2; ++vez) {
        Executa(p, QStringLiteral("DELETE FROM SCHEMA_MIGRACAO WHERE ID = '20261222_41_tabela_preco_prod_numera'"));
        const auto r = Rodar(p);
        EXPECT_EQ(r.m->Erros(), 0) << r.log.join('\n').toStdString();
        EXPECT_EQ(r.m->Aplicadas(), 1);
        EXPECT_EQ(Valor(p, "SELECT LIST(CODIGO || '=' || DESCRICAO, ' ') FROM "
                           "(SELECT * FROM TABELA_PRECO_PROD_MASTER ORDER BY CODIGO)"),
                  "5=VAREJO 6=ATACADO 7=ATACADO");
    }
}

TEST_F(Migrador, MateriaisAntigosViramItensSemPerderTexto)
{
    const FbParametros p = Banco();
    // The text has 120 characters (20 + 100), more than the 50 that arrive in OS_DETALHE, so the
    // second material takes the path where the move would lose text.
    const QString longo = QStringLiteral("TROCA DO COMPRESSOR ") + QString(100, QLatin1Char('X'));
    Executa(p, "INSERT INTO OS_MASTER (CODIGO) VALUES (501)");
    Executa(p, "INSERT INTO OS_MATERIAIS (CODIGO, FK_OS, DISCRIMINACAO, QTD, PRECO, TOTAL, GARANTIA) "
               "VALUES (1, 501, 'FILTRO', 2, 10, 20, 90)");
    Executa(p, QStringLiteral("INSERT INTO OS_MATERIAIS (CODIGO, FK_OS, DISCRIMINACAO, QTD, PRECO, TOTAL) "
                              "VALUES (2, 501, '%1', 1, 300, 300)")
                   .arg(longo));
    ASSERT_TRUE(RodaBlocoLegadoDeNovo(p, QStringLiteral("-- OS: materiais antigos")));

    // The item made from the long text carries its first 50 characters, and a material without a
    // guarantee shows 0 through the COALESCE.
    EXPECT_EQ(Valor(p,
                    "SELECT LIST(FK_ORIGEM_MATERIAL || ':' || TIPO || ':' || DISCRIMINACAO || ':' || TOTAL || ':' || "
                    "COALESCE(GARANTIA_DIAS, 0), '|') FROM (SELECT * FROM OS_DETALHE WHERE FK_OS_MASTER = 501 "
                    "ORDER BY FK_ORIGEM_MATERIAL)"),
              QStringLiteral("1:M:FILTRO:20.00:90|2:M:%1:300.00:0").arg(longo.left(50)));
    // The moved row goes; the one whose text did not fit stays whole.
    EXPECT_EQ(Valor(p, "SELECT LIST(CODIGO || ':' || CHAR_LENGTH(DISCRIMINACAO)) FROM OS_MATERIAIS"), "2:120");
    // Another run moves nothing twice.
    ASSERT_TRUE(RodaBlocoLegadoDeNovo(p, QStringLiteral("-- OS: materiais antigos")));
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM OS_DETALHE WHERE FK_OS_MASTER = 501"), "2");
}

// ---------------------------------------------------------------------------------------------
// The runner on small scripts.

TEST_F(Migrador, BlocoComFalhaNoMeioRegistraErroESegueParaOsOutros)
{
    const FbParametros p = Banco();
    // The second statement of the first block names a table that does not exist. The block has
    // statements both before and after the failure, and a second block follows, so the test can
    // tell what is kept, what is skipped and what still runs.
    const QString script = QStringLiteral("--#MIGRACAO t_01_falha | Bloco que falha\n"
                                          "CREATE TABLE T_UM (A INTEGER);\n"
                                          "INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1);\n"
                                          "CREATE TABLE T_TRES (A INTEGER);\n"
                                          "--#MIGRACAO t_02_ok | Bloco seguinte\n"
                                          "CREATE TABLE T_DOIS (A INTEGER);\n");
    auto r = Rodar(p, ComScript(script));
    EXPECT_EQ(r.m->Erros(), 1);
    // The statement before the failure stays applied, since a failed block is not undone as a
    // whole. Blocks therefore have to tolerate finding part of their work done when they are
    // retried.
    EXPECT_TRUE(TemColuna(p, "T_UM", "A"));
    EXPECT_FALSE(TemColuna(p, "T_TRES", "A"));
    EXPECT_TRUE(TemColuna(p, "T_DOIS", "A"));
    // The ledger stores the position and description of the failing statement ahead of the
    // server's message, so the cause can be found later from the database alone.
    const QString erro =
        Valor(p, "SELECT SITUACAO || '|' || TENTATIVAS || '|' || ERRO FROM SCHEMA_MIGRACAO WHERE ID = 't_01_falha'");
    EXPECT_TRUE(erro.startsWith(QStringLiteral("E|1|statement 2 de 3 (Inserindo em TABELA_QUE_NAO_EXISTE): ")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
    EXPECT_EQ(Valor(p, "SELECT SITUACAO FROM SCHEMA_MIGRACAO WHERE ID = 't_02_ok'"), "O");
    EXPECT_TRUE(Contem(r.log, QStringLiteral("Migracoes aplicadas: 1 ok, 1 com erro (retentam no proximo login)")));

    // The failed block is retried, and counts its attempts.
    r = Rodar(p, ComScript(script));
    EXPECT_EQ(r.m->Erros(), 1);
    EXPECT_EQ(Valor(p, "SELECT TENTATIVAS FROM SCHEMA_MIGRACAO WHERE ID = 't_01_falha'"), "2");
    EXPECT_EQ(Valor(p, "SELECT TENTATIVAS FROM SCHEMA_MIGRACAO WHERE ID = 't_02_ok'"), "1");
}

TEST_F(Migrador, BlocoUnicoEditadoAvisaERepetivelEditadoRodaDeNovo)
{
    const FbParametros p = Banco();
    const QString v1 =
        QStringLiteral("--#MIGRACAO u_01 | Unico\nCREATE TABLE T_U (A INTEGER);\n"
                       "--#MIGRACAO R:seed_x | Repetivel\nUPDATE OR INSERT INTO T_U (A) VALUES (1) MATCHING (A);\n");
    Rodar(p, ComScript(v1));
    // Both blocks keep their IDs and change their text. Column B must not appear, because the
    // unique block is not run again, while the repeatable one has to run with the value 2.
    const QString v2 =
        QStringLiteral("--#MIGRACAO u_01 | Unico\nCREATE TABLE T_U (A INTEGER, B INTEGER);\n"
                       "--#MIGRACAO R:seed_x | Repetivel\nUPDATE OR INSERT INTO T_U (A) VALUES (2) MATCHING (A);\n");
    int qtd = 0;
    EXPECT_TRUE(TfrmExecute::HaPendentes(p, qtd, nullptr, v2, true));
    // The edited unique block is not counted as pending, so it cannot keep a terminal waiting for
    // an update that will not come.
    EXPECT_EQ(qtd, 1);
    const auto r = Rodar(p, ComScript(v2));
    EXPECT_EQ(r.m->Erros(), 0);
    EXPECT_EQ(r.m->Aplicadas(), 1);
    EXPECT_TRUE(
        Contem(r.log, QStringLiteral("AVISO - Migracao u_01 foi EDITADA depois de aplicada - nao sera reaplicada.")));
    EXPECT_FALSE(TemColuna(p, "T_U", "B"));
    // The new version matches on A = 2, finds nothing and inserts; the row from the first version
    // remains. Running a repeatable block again does not remove what its older text created.
    EXPECT_EQ(Valor(p, "SELECT LIST(A, ',') FROM (SELECT A FROM T_U ORDER BY A)"), "1,2");
    // TENTATIVAS counts runs that succeeded as well as failures: one for each version of the text.
    EXPECT_EQ(Valor(p, "SELECT TENTATIVAS FROM SCHEMA_MIGRACAO WHERE ID = 'seed_x'"), "2");
}

TEST_F(Migrador, DataDeAtualizacaoSoDepoisDeRodadaLimpaQueAplicou)
{
    const FbParametros p = Banco();
    Executa(p, "UPDATE CONFIG SET DATA_ATUALIZACAO = NULL");
    // Makes sure that CONFIG has a row. Without one, the empty result expected after the failed
    // run would prove nothing.
    Executa(p, "INSERT INTO CONFIG (CODIGO) SELECT 1 FROM RDB$DATABASE WHERE NOT EXISTS(SELECT 1 FROM CONFIG)");
    TOpcoesMigrador op = ComScript("--#MIGRACAO d_01 | Falha\nSELEC 1;\n");
    // The value stored later is this date of the program, not the time of the run, so the expected
    // text can be written exactly.
    op.dataExe = QDateTime(QDate(2026, 8, 1), QTime(9, 30));
    Rodar(p, op);
    EXPECT_EQ(Valor(p, "SELECT DATA_ATUALIZACAO FROM CONFIG"), QString());
    // The new script no longer contains the failing block, so this run ends without errors and
    // applies one block, the two conditions for writing the date.
    op.script = QStringLiteral("--#MIGRACAO d_02 | Ok\nCREATE TABLE T_D (A INTEGER);\n");
    Rodar(p, op);
    EXPECT_EQ(Valor(p, "SELECT DATA_ATUALIZACAO FROM CONFIG"), "2026-08-01 09:30:00.0000");
}

TEST_F(Migrador, BancoSemLivroTemTudoPendenteEARodadaCriaAsTabelas)
{
    const FbParametros p = Banco();
    Executa(p, "DROP TABLE SCHEMA_MIGRACAO_LOCK");
    Executa(p, "DROP TABLE SCHEMA_MIGRACAO");
    const QString script = QStringLiteral("--#MIGRACAO s_01 | A\nCREATE TABLE T_S (A INTEGER);\n--#MIGRACAO s_02 | B\n"
                                          "CREATE TABLE T_S2 (A INTEGER);\n");
    int qtd = 0;
    QString motivo;
    // A missing ledger is a normal state, with the whole script pending and no reason given. This
    // differs from a ledger that exists but cannot be read, which gives a reason and a count of 0.
    EXPECT_TRUE(TfrmExecute::HaPendentes(p, qtd, &motivo, script, true));
    EXPECT_EQ(qtd, 2);
    EXPECT_TRUE(motivo.isEmpty());
    QString titulo, texto;
    EXPECT_FALSE(TfrmExecute::PontoDeVendaPodeIniciar(p, &titulo, &texto, script, true));
    EXPECT_EQ(titulo, QStringLiteral("Banco desatualizado"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Faltam 2 atualizacao(oes) de estrutura.")));

    const auto r = Rodar(p, ComScript(script));
    EXPECT_EQ(r.m->Erros(), 0);
    // Just the two blocks are counted; rows with "@" are the runner's marks. The single row in the
    // lock table is the one that terminals update to take the lock, so it has to exist from the
    // first run on.
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM SCHEMA_MIGRACAO WHERE SITUACAO = 'O' AND ID NOT STARTING WITH '@'"), "2");
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM SCHEMA_MIGRACAO_LOCK WHERE ID = 1"), "1");
}

TEST_F(Migrador, SemConseguirLerOBancoOPontoDeVendaNaoInicia)
{
    FbParametros p = Banco();
    p.arquivo = pasta.filePath(QStringLiteral("nao_existe.fdb"));
    // Starts at 7 so that the 0 below shows that the count is reset even when the database cannot
    // be opened.
    int qtd = 7;
    QString motivo;
    // False here does not mean up to date. A caller has to look at `motivo` as well, as the
    // refusal of the point of sale below shows; judging by the return value alone would let it
    // start on an unknown database.
    EXPECT_FALSE(TfrmExecute::HaPendentes(p, qtd, &motivo));
    EXPECT_EQ(qtd, 0);
    EXPECT_FALSE(motivo.isEmpty());
    QString titulo, texto;
    EXPECT_FALSE(TfrmExecute::PontoDeVendaPodeIniciar(p, &titulo, &texto));
    EXPECT_EQ(titulo, QStringLiteral("Banco desatualizado"));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Nao foi possivel conferir")));
    // A run that cannot connect is a failure, not "nothing to do".
    const auto r = Rodar(p, ComScript("--#MIGRACAO x | X\nCREATE TABLE T_X (A INTEGER);\n"));
    EXPECT_GE(r.m->Erros(), 1);
}

TEST_F(Migrador, LivroIlegivelSoAplicaTudoParaSupervisor)
{
    const FbParametros p = Banco();
    // A ledger whose columns cannot be read as the runner expects.
    Executa(p, "DROP TABLE SCHEMA_MIGRACAO");
    // The table exists, so it is not created again, but it lacks the columns for situation and
    // checksum. The runner therefore cannot tell which blocks were applied.
    Executa(p, "CREATE TABLE SCHEMA_MIGRACAO (ID VARCHAR(60) NOT NULL PRIMARY KEY)");
    const QString script = QStringLiteral("--#MIGRACAO l_01 | A\nCREATE TABLE T_L (A INTEGER);\n");
    int qtd = 0;
    QString motivo;
    EXPECT_FALSE(TfrmExecute::HaPendentes(p, qtd, &motivo, script, true));
    EXPECT_FALSE(motivo.isEmpty());

    auto r = Rodar(p, ComScript(script));
    // For an ordinary user the unreadable ledger counts as one error and the script is not
    // touched, since running blocks of unknown state could repeat work.
    EXPECT_EQ(r.m->Erros(), 1);
    EXPECT_FALSE(TemColuna(p, "T_L", "A"));
    EXPECT_TRUE(Contem(r.log, QStringLiteral("Livro de migracoes indisponivel - nada foi aplicado.")));

    TOpcoesMigrador op = ComScript(script);
    // The supervisor's run treats the whole script as pending and still ends with no errors,
    // although this ledger has no columns in which to record the result.
    op.supervisor = true;
    r = Rodar(p, op);
    EXPECT_EQ(r.m->Erros(), 0);
    EXPECT_TRUE(TemColuna(p, "T_L", "A"));
}

TEST_F(Migrador, SqlAvulsoSoDeSupervisor)
{
    const FbParametros p = Banco();
    TOpcoesMigrador op = ComScript("--#MIGRACAO a_01 | A\nCREATE TABLE T_A1 (A INTEGER);\n");
    op.sqlAvulso = QStringLiteral("--#MIGRACAO avulso_01 | Avulso\nCREATE TABLE T_AV (A INTEGER);\n");
    auto r = Rodar(p, op);
    // The loose SQL is skipped with a log message.
    EXPECT_FALSE(TemColuna(p, "T_AV", "A"));
    EXPECT_TRUE(Contem(r.log, QStringLiteral("somente um supervisor")));
    op.supervisor = true;
    // The same options are used again with nothing but the supervisor flag changed, so the flag
    // alone decides whether T_AV is created.
    r = Rodar(p, op);
    EXPECT_TRUE(TemColuna(p, "T_AV", "A"));
}

// ---------------------------------------------------------------------------------------------
// The lock between terminals.

TEST_F(Migrador, DesistirDaTravaEhErroENadaEhAplicado)
{
    const FbParametros p = Banco();
    FbConexao outro;
    outro.Abrir(p);
    FbTransacao trava(outro);
    trava.Iniciar();
    // The update is left uncommitted on purpose: Firebird keeps the row locked for other
    // transactions until this one ends, which is how a busy terminal looks to the runner.
    trava.Executar(QStringLiteral("UPDATE SCHEMA_MIGRACAO_LOCK SET DONO = 'OUTRO' WHERE ID = 1"));

    QDateTime relogio(QDate(2026, 1, 1), QTime(8, 0));
    int pausas = 0;
    TOpcoesMigrador op = ComScript("--#MIGRACAO w_01 | A\nCREATE TABLE T_W (A INTEGER);\n");
    // Clock and pause are replaced together: time moves just when the runner pauses, so ten
    // minutes of waiting pass at once and the number of pauses can be predicted. Replacing one
    // without the other would either wait for real or never reach the limit.
    op.agora = [&] { return relogio; };
    op.pausar = [&](int ms) {
        ++pausas;
        relogio = relogio.addMSecs(ms);
    };
    QStringList passos;
    TObservadorMigracao obs;
    int errosInformados = -1;
    // A step of 0 out of 0 is a waiting message and not a block, so the filter keeps just the
    // texts shown while the lock is held elsewhere.
    obs.Passo = [&](int i, int total, const QString& t) {
        if (i == 0 && total == 0) passos << t;
    };
    obs.Concluir = [&](int erros, int) { errosInformados = erros; };
    const auto r = Rodar(p, op, obs);
    EXPECT_TRUE(r.m->DesistiuDaTrava());
    EXPECT_EQ(r.m->Erros(), 1);
    EXPECT_EQ(errosInformados, 1);
    // Ten minutes are 600,000 ms, and 1200 pauses make 500 ms each. The last message comes before
    // the last pause, at 599.5 s, and shows 599.
    EXPECT_EQ(pausas, 1200);
    EXPECT_TRUE(
        Contem(r.log, QStringLiteral("ERRO - Desisti de esperar apos 10 min: outro terminal segue atualizando o banco. "
                                     "Nada foi aplicado aqui - sera tentado no proximo login.")));
    ASSERT_FALSE(passos.isEmpty());
    EXPECT_EQ(passos.first(), QStringLiteral("Outro terminal esta atualizando o banco. Aguardando... (0 s)"));
    EXPECT_EQ(passos.last(), QStringLiteral("Outro terminal esta atualizando o banco. Aguardando... (599 s)"));
    // Ends the transaction that holds the lock. The checks after it show that giving up left
    // neither the table nor a ledger row, so the block is still pending for the next run.
    trava.Rollback();
    EXPECT_FALSE(TemColuna(p, "T_W", "A"));
    EXPECT_EQ(Valor(p, "SELECT COUNT(*) FROM SCHEMA_MIGRACAO WHERE ID = 'w_01'"), "0");
}

TEST_F(Migrador, ConexaoDaTravaQueNaoAbreEhTentadaDeNovo)
{
    // While a row of T_BLOQUEIO exists, the database refuses new connections: the runner's own
    // connection is already open, the one for the lock is not.
    const FbParametros p = Banco();
    Executa(p, "CREATE TABLE T_BLOQUEIO (A INTEGER)");
    Executa(p, "CREATE EXCEPTION EX_BLOQUEIO 'conexao recusada'");
    // Created last because its body refers to the table and the exception. The table is still
    // empty at this point, so connections go on being accepted.
    Executa(p, "CREATE TRIGGER TRG_BLOQUEIO ON CONNECT AS BEGIN "
               "IF (EXISTS(SELECT 1 FROM T_BLOQUEIO)) THEN EXCEPTION EX_BLOQUEIO; END");
    // Has to be open before the row is inserted, since a later connection would be refused too and
    // nobody could remove the row.
    FbConexao controle;
    controle.Abrir(p);

    int pausas = 0;
    TOpcoesMigrador op = ComScript("--#MIGRACAO k_01 | A\nCREATE TABLE T_K (A INTEGER);\n");
    // The third pause lifts the refusal, so the next try succeeds. The exact count of 3 below
    // shows that the runner pauses once per failed try and stops waiting as soon as it connects.
    op.pausar = [&](int) {
        if (++pausas == 3) controle.ExecutarComCommit(QStringLiteral("DELETE FROM T_BLOQUEIO"));
    };
    TObservadorMigracao obs;
    // Iniciar is the moment between the two connections, which makes it the place to start
    // refusing.
    obs.Iniciar = [&](int) { controle.ExecutarComCommit(QStringLiteral("INSERT INTO T_BLOQUEIO VALUES (1)")); };
    const auto r = Rodar(p, op, obs);
    // Repeats the delete in case the run ended before its third pause. Otherwise the row would
    // remain and the checks below could not connect.
    controle.ExecutarComCommit(QStringLiteral("DELETE FROM T_BLOQUEIO"));
    controle.ExecutarComCommit(QStringLiteral("DROP TRIGGER TRG_BLOQUEIO"));

    EXPECT_EQ(pausas, 3);
    EXPECT_EQ(r.m->Erros(), 0) << r.log.join('\n').toStdString();
    EXPECT_EQ(r.m->Aplicadas(), 1);
    EXPECT_TRUE(TemColuna(p, "T_K", "A"));
}

TEST_F(Migrador, DoisTerminaisUmAplicaOOutroEsperaENaoAchaNada)
{
    const FbParametros p = Banco();
    const QString script = QStringLiteral("--#MIGRACAO c_01 | Primeiro\nCREATE TABLE T_C1 (A INTEGER);\n"
                                          "--#MIGRACAO c_02 | Segundo\nCREATE TABLE T_C2 (A INTEGER);\n");
    // `mx` guards the two flags, which both threads use. `rb` needs no lock, because B writes it
    // and the test reads it after the join.
    std::mutex mx;
    std::condition_variable cv;
    bool bEsperando = false, aTerminou = false;
    std::unique_ptr<Rodada> rb;
    std::thread tb;

    TObservadorMigracao obsA;
    bool iniciouB = false;
    // Called on the test's own thread, as Rodar runs A without a thread. Step 1 means that A
    // already has the lock and is about to run its first block, and `iniciouB` keeps a repeated
    // report of that step from starting a second thread.
    obsA.Passo = [&](int i, int, const QString&) {
        if (i != 1 || iniciouB) return;
        iniciouB = true;
        // A holds the lock: start the other terminal and wait until it is waiting for it.
        tb = std::thread([&] {
            TOpcoesMigrador op = ComScript(script);
            op.computador = QStringLiteral("TERMINAL_B");
            // B pauses because the lock is taken, so this call is the proof that it is waiting. It
            // then sleeps until A is done. If B has to pause again, the wait returns at once
            // because `aTerminou` stays true.
            op.pausar = [&](int) {
                std::unique_lock<std::mutex> l(mx);
                bEsperando = true;
                cv.notify_all();
                cv.wait_for(l, std::chrono::seconds(30), [&] { return aTerminou; });
            };
            rb = std::make_unique<Rodada>(Rodar(p, op));
        });
        std::unique_lock<std::mutex> l(mx);
        // Holds A inside its first block until B is waiting. The predicate covers the case where B
        // notified before this line was reached, and the 30 seconds keep a failure from hanging
        // the test.
        cv.wait_for(l, std::chrono::seconds(30), [&] { return bEsperando; });
    };
    // Signals the end of A's run. The flag is set under the mutex so that B cannot miss the
    // notification between testing it and going to sleep.
    obsA.Concluir = [&](int, int) {
        std::lock_guard<std::mutex> l(mx);
        aTerminou = true;
        cv.notify_all();
    };
    TOpcoesMigrador opA = ComScript(script);
    opA.computador = QStringLiteral("TERMINAL_A");
    const auto ra = Rodar(p, opA, obsA);
    // Fails cleanly when A did not report step 1 and B was not started, since joining such a
    // thread would throw.
    ASSERT_TRUE(tb.joinable());
    tb.join();
    ASSERT_TRUE(rb);
    EXPECT_EQ(ra.m->Erros(), 0);
    EXPECT_EQ(ra.m->Aplicadas(), 2);
    EXPECT_EQ(rb->m->Erros(), 0);
    // B was waiting while both blocks were pending and still applies none, so it has to read the
    // ledger again after getting the lock instead of trusting the list it made before.
    EXPECT_EQ(rb->m->Aplicadas(), 0);
    EXPECT_TRUE(Contem(rb->log, QStringLiteral("INFO - Outro terminal esta atualizando o banco - aguardando")));
    EXPECT_TRUE(Contem(rb->log, QStringLiteral("INFO - O outro terminal ja aplicou tudo - nada a fazer aqui")));
    EXPECT_EQ(Valor(p, "SELECT MAX(TENTATIVAS) FROM SCHEMA_MIGRACAO WHERE ID STARTING WITH 'c_0'"), "1");
    // B took the lock last and so is the owner on record, even though it applied nothing. Just the
    // beginning of DONO is compared, the ten characters of the terminal's name.
    EXPECT_EQ(Valor(p, "SELECT TRIM(DONO) FROM SCHEMA_MIGRACAO_LOCK WHERE ID = 1").left(10), "TERMINAL_B");
}

// ---------------------------------------------------------------------------------------------

TEST_F(Migrador, EstadoListaBlocosPendentesEOrfaos)
{
    const FbParametros p = Banco();
    // An ID that the script does not contain, standing for a block that was applied and later
    // removed from the source.
    Executa(p, "INSERT INTO SCHEMA_MIGRACAO (ID, SITUACAO, TENTATIVAS, CHECKSUM, APLICADA_EM) "
               "VALUES ('velho_01', 'O', 3, 'abc', '2026-07-01 10:05:00')");
    const QString script = QStringLiteral("--#MIGRACAO e_01 | Novo\nCREATE TABLE T_E (A INTEGER);\n");
    const auto estado = TfrmExecute::LevantarEstado(p, script, true);
    // The rows are searched by ID and the size of the list is not checked, because the ledger also
    // holds the blocks that the program's script left there when the model was made.
    bool achouNovo = false, achouOrfa = false;
    for (const TLinhaEstado& l : estado) {
        if (l.ID == QLatin1String("e_01")) {
            achouNovo = true;
            EXPECT_EQ(l.Ordem, 1);
            EXPECT_EQ(l.Situacao, QStringLiteral("PENDENTE"));
            EXPECT_EQ(l.Tipo, QStringLiteral("unica"));
        }
        if (l.ID == QLatin1String("velho_01")) {
            achouOrfa = true;
            // Position 0 marks a row with no place in the script, where blocks are numbered from
            // 1. Attempts and date come from the ledger row inserted above.
            EXPECT_EQ(l.Ordem, 0);
            EXPECT_EQ(l.Situacao, QStringLiteral("ORFA"));
            EXPECT_EQ(l.Descricao, QStringLiteral("(nao existe mais na fonte)"));
            EXPECT_EQ(l.Tentativas, 3);
            EXPECT_EQ(l.AplicadaEm, QDateTime(QDate(2026, 7, 1), QTime(10, 5)));
        }
    }
    EXPECT_TRUE(achouNovo);
    EXPECT_TRUE(achouOrfa);
}

TEST_F(Migrador, JanelaDoExecutorRepassaOProgressoAosObservadores)
{
    const FbParametros p = Banco();
    QStringList eventos;
    // Writes down what the runner reports.
    class Acompanhamento : public TAcompanhamentoMigracao
    {
    public:
        // Keeps a reference to the list, so the list must live longer than this object; it is
        // declared before it in the test.
        explicit Acompanhamento(QStringList& eventos) : m_eventos(eventos) {}
        void Iniciar(int total) override { m_eventos << QStringLiteral("iniciar %1").arg(total); }
        void Passo(int i, int total, const QString& nome) override
        {
            m_eventos << QStringLiteral("passo %1/%2 %3").arg(i).arg(total).arg(nome);
        }
        void Mensagem(const QString& tipo, const QString&) override
        {
            // Just the fact of an error is noted. The text contains the server's message, and
            // other message types would make the list depend on the wording of the log.
            if (tipo == QLatin1String("ERRO")) m_eventos << QStringLiteral("erro");
        }
        void Concluir(int erros, int) override { m_eventos << QStringLiteral("concluir %1").arg(erros); }

    private:
        QStringList& m_eventos;
    };
    // Put in place before the window exists, since the run begins with the window and its first
    // event, Iniciar, would otherwise be lost.
    auto acompanhamento = TServico<TAcompanhamentoMigracao>::Troca::De<Acompanhamento>(eventos);
    // The second block creates its table and then fails on an invalid statement, so a single run
    // shows normal progress, an error and the log file.
    TOpcoesMigrador op =
        ComScript(QStringLiteral("--#MIGRACAO j_01 | Primeiro\nCREATE TABLE T_J1 (A INTEGER);\n"
                                 "--#MIGRACAO j_02 | Segundo\nCREATE TABLE T_J2 (A INTEGER);\nSELEC 2;\n"));
    op.usarThread = true;
    // The test does not create these nested folders, so the run has to make them itself before
    // writing the log.
    op.pastaLog = pasta.filePath(QStringLiteral("logs/hoje"));
    {
        TfrmExecute f(nullptr, p, op);
        EXPECT_FALSE(f.isVisible());
        // There is no call to start the run: creating the window is enough, and although the work
        // is on another thread, it has finished by the time the errors are read.
        EXPECT_EQ(f.Erros(), 1);
    }
    // Two steps plus start and end are the least that a run of two blocks reports. The assertion
    // also protects first() and last(), which need a list that is not empty.
    ASSERT_GE(eventos.size(), 4);
    EXPECT_EQ(eventos.first(), QStringLiteral("iniciar 2"));
    EXPECT_TRUE(eventos.contains(QStringLiteral("passo 1/2 Primeiro")));
    EXPECT_TRUE(eventos.contains(QStringLiteral("passo 2/2 Segundo")));
    EXPECT_EQ(eventos.last(), QStringLiteral("concluir 1"));
    EXPECT_TRUE(TemColuna(p, "T_J2", "A"));
    // A run with errors leaves its log in the day's folder.
    const QStringList arquivos =
        QDir(pasta.filePath(QStringLiteral("logs/hoje"))).entryList({QStringLiteral("Atualizacao_*.log")});
    // Exactly one file is expected for the run; its name is matched by pattern because the part
    // after the prefix varies.
    ASSERT_EQ(arquivos.size(), 1);
    QFile f(QDir(pasta.filePath(QStringLiteral("logs/hoje"))).filePath(arquivos.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The log names the block and the position of the failing statement: CREATE TABLE is the first
    // of the two and the invalid SELEC the second.
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("[j_02] statement 2 de 2")));
}
