/*
 * Feeds literal scripts to the static functions of TFonteMigracoes and checks their results
 * without opening a database. Parse turns text into lines and the lines into blocks, the same path
 * for the tests of headers, duplicates and empty blocks, while a Coletor gathers the warnings
 * logged on the way. The remaining tests call the later steps directly: checksum, description,
 * splitting a body into statements, and choosing the pending blocks from the ledger rows.
 */
#include "common/db/MigracaoFonte.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Keeps the warnings and drops other log types. The function from log() captures this object, so
// the Coletor must outlive the parse that uses it.
struct Coletor
{
    QStringList avisos;
    TRegistraLog log()
    {
        return [this](const QString& tipo, const QString& texto) {
            if (tipo == QLatin1String("AVISO")) avisos << texto;
        };
    }
};

// Without a collector the parser gets an empty TRegistraLog, so these calls also need it to cope
// with having no logger.
std::vector<TMigracao> Parse(const QString& texto, Coletor* c = nullptr)
{
    return TFonteMigracoes::ParseMigracoes(TFonteMigracoes::DivideLinhas(texto.toUtf8()),
                                           c ? c->log() : TRegistraLog());
}

} // namespace

TEST(MigracaoFonte, DivideLinhasAceitaTodosOsFinsDeLinha)
{
    // The literal is split after \xBF because the following "a" is a hex digit and would join the
    // escape. The byte order mark is dropped, "\r\r\n" after "d" ends two lines and so gives one
    // empty entry, and the final "\n" adds no empty line.
    const QStringList l = TFonteMigracoes::DivideLinhas(QByteArray("\xEF\xBB\xBF"
                                                                   "a\r\nb\nc\rd\r\r\ne\n"));
    EXPECT_EQ(l, (QStringList{"a", "b", "c", "d", "", "e"}));
}

TEST(MigracaoFonte, TrechosLegadosViramBlocosAutoComDuplicataNumerada)
{
    Coletor c;
    // COMMIT, in either case and with or without WORK, closes a legacy block, so the text before
    // the header gives three blocks and the header opens the fourth.
    const auto m =
        Parse(QStringLiteral("-- primeiro\nALTER TABLE X ADD A INTEGER;\nCOMMIT;\n\n"
                             "UPDATE VENDAS_MASTER SET A = 1;\ncommit work;\n"
                             "-- primeiro\nALTER TABLE X ADD A INTEGER;\nCOMMIT;\n"
                             "--#MIGRACAO 20260101_01_x | Primeiro explicito\nSELECT 1 FROM RDB$DATABASE;\n"),
              &c);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].ID, QStringLiteral("auto_") + m[0].Checksum);
    EXPECT_FALSE(m[0].Explicita);
    EXPECT_EQ(m[0].Tipo, QLatin1Char('U'));
    EXPECT_EQ(m[0].Descricao, QStringLiteral("-- primeiro"));
    EXPECT_EQ(m[1].Descricao, QStringLiteral("Atualizando VENDAS_MASTER (pode demorar)"));
    // Equal bodies have equal checksums and would share an ID; the suffix keeps the ledger key
    // unique.
    EXPECT_EQ(m[2].ID, m[0].ID + QStringLiteral("_2"));
    EXPECT_EQ(m[2].Checksum, m[0].Checksum);
    ASSERT_EQ(c.avisos.size(), 1);
    EXPECT_EQ(c.avisos[0],
              QStringLiteral("Bloco duplicado na fonte de migracoes (-- primeiro) - registrado como %1").arg(m[2].ID));
    EXPECT_EQ(m[3].ID, QStringLiteral("20260101_01_x"));
    EXPECT_EQ(m[3].Descricao, QStringLiteral("Primeiro explicito"));
    EXPECT_TRUE(m[3].Explicita);
}

TEST(MigracaoFonte, Cabecalhos)
{
    struct Caso
    {
        const char* cabecalho;
        const char* id;
        const char* desc;
        char tipo;
        bool explicita;
        bool aviso;
    };
    // "R:" before the ID makes the block repeatable, and just the first bar separates ID from
    // description, so "Desc com | barra" keeps its own bar. With nothing before the bar there is
    // no ID, and the block falls back to an automatic one.
    const Caso casos[] = {
        {"--#migracao R: abc|texto", "abc", "texto", 'R', true, false},
        {"--#MIGRACAO x", "x", "", 'U', true, false},
        {"  --#Migracao   20260102_01_y   |  Desc com | barra  ", "20260102_01_y", "Desc com | barra", 'U', true,
         false},
        {"--#MIGRACAO |so descricao", nullptr, nullptr, 'U', false, true},
    };
    for (const Caso& k : casos) {
        Coletor c;
        const auto m = Parse(QString::fromUtf8(k.cabecalho) + QStringLiteral("\nSELECT 1 FROM RDB$DATABASE;\n"), &c);
        ASSERT_EQ(m.size(), 1u) << k.cabecalho;
        EXPECT_EQ(m[0].Explicita, k.explicita) << k.cabecalho;
        EXPECT_EQ(m[0].Tipo, QLatin1Char(k.tipo)) << k.cabecalho;
        if (k.id) {
            EXPECT_EQ(m[0].ID, QString::fromUtf8(k.id));
            EXPECT_EQ(m[0].Descricao, QString::fromUtf8(k.desc));
        } else {
            EXPECT_TRUE(m[0].ID.startsWith(QStringLiteral("auto_")));
        }
        if (k.aviso) {
            ASSERT_EQ(c.avisos.size(), 1);
            EXPECT_EQ(c.avisos[0],
                      QStringLiteral("Cabecalho de migracao sem ID na linha 1 - bloco tratado como legado"));
        } else {
            EXPECT_TRUE(c.avisos.isEmpty()) << k.cabecalho;
        }
    }
}

TEST(MigracaoFonte, CabecalhoDentroDeComentarioEhTextoDoBloco)
{
    const auto m = Parse(QStringLiteral("--#MIGRACAO a|A\nSELECT 1 FROM RDB$DATABASE; /* comeca\n"
                                        "--#MIGRACAO b|B\ntermina */ SELECT 2 FROM RDB$DATABASE;\n"
                                        "--#MIGRACAO c|C\nSELECT 3 FROM RDB$DATABASE;\n"));
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].ID, QStringLiteral("a"));
    EXPECT_EQ(m[0].Corpo.size(), 3);
    EXPECT_EQ(m[1].ID, QStringLiteral("c"));
}

TEST(MigracaoFonte, DepoisDoPrimeiroCabecalhoCommitNaoFechaBlocoMasSeparaStatements)
{
    // COMMIT still splits the body here, but is not itself returned as a statement.
    const auto m = Parse(QStringLiteral("--#MIGRACAO a|A\nUPDATE T SET A = 1;\nCOMMIT;\nUPDATE T SET B = 2;\n"));
    ASSERT_EQ(m.size(), 1u);
    const auto st = TFonteMigracoes::ParticionaStatements(m[0].Corpo);
    ASSERT_EQ(st.size(), 2u);
    EXPECT_EQ(st[0].Texto, QStringLiteral("UPDATE T SET A = 1;"));
    EXPECT_EQ(st[1].Descricao, QStringLiteral("Atualizando T"));
}

TEST(MigracaoFonte, BlocoVazioEIdRepetidoExplicito)
{
    Coletor c;
    const auto m = Parse(QStringLiteral("--#MIGRACAO vazio|V\n\n   \n--#MIGRACAO a|A\nSELECT 1 FROM RDB$DATABASE;\n"
                                        "--#MIGRACAO a|A de novo\nSELECT 2 FROM RDB$DATABASE;\n"),
                         &c);
    // The block holding just blank lines is dropped without a warning; the single warning belongs
    // to the repeated ID.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].ID, QStringLiteral("a_2"));
    ASSERT_EQ(c.avisos.size(), 1);
    EXPECT_EQ(c.avisos[0],
              QStringLiteral("ID de migracao REPETIDO: a (registrado como a_2) - IDs explicitos devem ser unicos"));
}

TEST(MigracaoFonte, ChecksumIgnoraBrancosEFinsDeLinhaMasNaoIndentacao)
{
    const QStringList base = {"ALTER TABLE X", "  ADD A INTEGER;"};
    const QString ck = TFonteMigracoes::Checksum(base);
    EXPECT_EQ(ck.size(), 32);
    EXPECT_EQ(ck, ck.toLower());
    // Trailing blanks and empty lines do not reach the hash, so reformatting a script that way
    // does not mark an applied block as edited. Leading blanks do count, as the later comparison
    // shows.
    EXPECT_EQ(ck, TFonteMigracoes::Checksum({"", "ALTER TABLE X   ", "", "  ADD A INTEGER;\t", "  "}));
    EXPECT_EQ(ck,
              TFonteMigracoes::Checksum(TFonteMigracoes::DivideLinhas("ALTER TABLE X\r\n\r\n  ADD A INTEGER;\r\r\n")));
    EXPECT_NE(ck, TFonteMigracoes::Checksum({"ALTER TABLE X", "ADD A INTEGER;"}));
    EXPECT_NE(ck, TFonteMigracoes::Checksum({"ALTER TABLE X", "  ADD B INTEGER;"}));
    EXPECT_EQ(TFonteMigracoes::NormalizaParaHash(base), QStringLiteral("ALTER TABLE X\n  ADD A INTEGER;\n"));
}

TEST(MigracaoFonte, DescreveBloco)
{
    struct Caso
    {
        QStringList linhas;
        QString esperado;
    };
    // Descriptions are limited to 70 characters: 80 become 67 plus "...", while exactly 70 stay
    // whole.
    const QString longa = QString(80, QLatin1Char('x'));
    // Blank and ruler lines are skipped before the verb is recognised. Two spaces after ALTER
    // TABLE are accepted, but a tab is not, and that line is then shown as it is.
    const Caso casos[] = {
        {{"", "-----", "/* == */", "INSERT INTO nfe_detalhe (A) VALUES (1);"},
         "Inserindo em nfe_detalhe (pode demorar)"},
        {{"delete from PRODUTO where 1=0;"}, "Removendo de PRODUTO"},
        {{"ALTER TABLE  EMPRESA ADD X INTEGER;"}, "Alterando EMPRESA"},
        {{"ALTER TABLE\tEMPRESA ADD X INTEGER;"}, "ALTER TABLE\tEMPRESA ADD X INTEGER;"},
        {{"CREATE TABLE PIX (CODIGO INTEGER);"}, "Criando tabela PIX"},
        {{"CREATE SEQUENCE GEN_X;"}, "Criando sequence GEN_X"},
        {{"CREATE INDEX IDX ON T (A);"}, "Criando indice"},
        {{"CREATE OR ALTER TRIGGER T1 FOR X"}, "Criando/alterando trigger"},
        {{"CREATE TRIGGER T1 FOR X"}, "Criando trigger"},
        {{"set term ^ ;"}, "Bloco com EXECUTE BLOCK"},
        {{"EXECUTE BLOCK AS BEGIN END"}, "Executando EXECUTE BLOCK"},
        {{"  ", "***"}, "Bloco vazio"},
        {{longa}, longa.left(67) + "..."},
        {{QString(70, QLatin1Char('y'))}, QString(70, QLatin1Char('y'))},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TFonteMigracoes::DescreveBloco(c.linhas), c.esperado) << c.linhas.join('|').toStdString();
}

TEST(MigracaoFonte, ParticionaStatements)
{
    // The semicolon in the leading comment ends nothing, so the comment joins the UPDATE.
    // Everything from SET TERM ^ to SET TERM ; ^ stays one statement, repeated COMMITs yield
    // nothing, and the last DELETE is returned although it lacks a terminator.
    const QStringList corpo = {
        "",
        "-- comentario;",
        "UPDATE A SET X = 1",
        "  WHERE Y = 2;",
        "",
        "INSERT INTO B VALUES (1);",
        "COMMIT;",
        "SET TERM ^ ;",
        "EXECUTE BLOCK AS BEGIN",
        "  UPDATE C SET Z = 1;",
        "END^",
        "SET TERM ; ^",
        "COMMIT;",
        "   ",
        "COMMIT;",
        "DELETE FROM D",
    };
    const auto st = TFonteMigracoes::ParticionaStatements(corpo);
    ASSERT_EQ(st.size(), 4u);
    EXPECT_EQ(st[0].Texto, QStringLiteral("-- comentario;\nUPDATE A SET X = 1\n  WHERE Y = 2;"));
    EXPECT_EQ(st[1].Texto, QStringLiteral("INSERT INTO B VALUES (1);"));
    EXPECT_TRUE(st[2].Texto.startsWith(QStringLiteral("SET TERM ^ ;\nEXECUTE BLOCK")));
    EXPECT_EQ(st[2].Descricao, QStringLiteral("Bloco com EXECUTE BLOCK"));
    EXPECT_EQ(st[3].Texto, QStringLiteral("DELETE FROM D"));
}

TEST(MigracaoFonte, CalculaPendentes)
{
    auto bloco = [](const char* id, char tipo, const char* ck) {
        TMigracao m;
        m.ID = QString::fromLatin1(id);
        m.Tipo = QLatin1Char(tipo);
        m.Checksum = QString::fromLatin1(ck);
        return m;
    };
    // The expected result holds positions in this vector: 0 has no ledger row, 1 failed before,
    // and 5 is repeatable with a changed checksum. Position 3 changed too, but a block of type U
    // is not run twice and just warns.
    const std::vector<TMigracao> ms = {bloco("nunca", 'U', "aa"),     bloco("falhou", 'U', "bb"),
                                       bloco("ok", 'U', "cc"),        bloco("editada", 'U', "dd"),
                                       bloco("rep_igual", 'R', "ee"), bloco("rep_mudou", 'R', "ff")};
    QHash<QString, TMigracaoAplicada> ap;
    auto linha = [](char sit, const char* ck) {
        TMigracaoAplicada a;
        a.Situacao = QLatin1Char(sit);
        a.Checksum = QString::fromLatin1(ck);
        return a;
    };
    ap.insert("falhou", linha('E', "bb"));
    // Upper case here against "cc" in the block shows that checksums are compared without regard
    // to case.
    ap.insert("ok", linha('O', "CC"));
    ap.insert("editada", linha('O', "00"));
    ap.insert("rep_igual", linha('O', "EE"));
    ap.insert("rep_mudou", linha('O', "00"));
    Coletor c;
    const auto p = TFonteMigracoes::CalculaPendentes(ms, ap, c.log());
    EXPECT_EQ(p, (std::vector<int>{0, 1, 5}));
    ASSERT_EQ(c.avisos.size(), 1);
    EXPECT_EQ(
        c.avisos[0],
        QStringLiteral(
            "Migracao editada foi EDITADA depois de aplicada - nao sera reaplicada. Correcao deve virar migracao nova."));
}
