/*
 * Checks that TScriptSql::Dividir cuts a script into statements only at real terminators, and that
 * SoComentarios recognises text with nothing to execute.
 */
#include "common/db/ScriptSql.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(ScriptSql, DivideRespeitandoTerminadorAspasEComentarios)
{
    const QString script =
        QStringLiteral("SET SQL DIALECT 3;\n"
                       "/* cabecalho; com ponto e virgula */\n"
                       "CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b', \"Y;\" INTEGER); -- fim; da linha\n"
                       "INSERT INTO A (X) VALUES ('it''s; ok');\n"
                       "COMMIT;\n"
                       "SET TERM ^ ;\n"
                       "EXECUTE BLOCK AS BEGIN\n"
                       "  IF (1 = 1) THEN EXECUTE STATEMENT 'UPDATE A SET X = ''1'';';\n"
                       "END^\n"
                       "set term ; ^\n"
                       "COMMIT WORK;\n"
                       "-- so comentario;\n"
                       "UPDATE A SET X = '2'\n");
    const auto st = TScriptSql::Dividir(script);
    // Four remain: CREATE, INSERT, EXECUTE BLOCK and UPDATE. SET SQL DIALECT, both SET TERM lines
    // and both COMMIT forms are left out, and the UPDATE counts although no terminator closes it.
    ASSERT_EQ(st.size(), 4);
    EXPECT_EQ(
        st[0].texto,
        QStringLiteral(
            "/* cabecalho; com ponto e virgula */\nCREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b', \"Y;\" INTEGER)"));
    EXPECT_EQ(st[0].linha, 2);
    EXPECT_EQ(st[1].texto, QStringLiteral("-- fim; da linha\nINSERT INTO A (X) VALUES ('it''s; ok')"));
    EXPECT_TRUE(st[2].texto.startsWith(QStringLiteral("EXECUTE BLOCK AS BEGIN")));
    EXPECT_TRUE(st[2].texto.endsWith(QStringLiteral("END")));
    // Lines count from 1 over the whole script, dropped commands included.
    EXPECT_EQ(st[2].linha, 7);
    EXPECT_EQ(st[3].texto, QStringLiteral("-- so comentario;\nUPDATE A SET X = '2'"));
}

TEST(ScriptSql, SoComentarios)
{
    EXPECT_TRUE(TScriptSql::SoComentarios(QStringLiteral("  -- a\n/* b\n c */\n")));
    EXPECT_FALSE(TScriptSql::SoComentarios(QStringLiteral("-- a\nX")));
    // Dividir yields no statement for a comment-only tail.
    EXPECT_TRUE(TScriptSql::Dividir(QStringLiteral("-- nada\n/* nada */")).isEmpty());
}
