/*
 * Checks the audit trail of the sale screen against the database: event headers, cash withdrawals,
 * and the capture of deleted sale items. The tests call TAuditoriaTarnelo directly, without
 * opening the screen, and read the audit tables back. Capture works as a bracket: it is switched
 * on with an audit number and a reason, the sale rows are deleted, and it is switched off again.
 */
#include "tests/pos/sale/telas/TelaFixture.h"

#include "common/db/TransacaoDados.h"
#include "pos/audit/AuditoriaTarnelo.h"

using AuditoriaFixture = TelaFixture;

TEST_F(AuditoriaFixture, CabecalhoSozinhoGravaEDentroDaTransacaoSegueOChamador)
{
    TAuditoriaTarnelo aud(dados->Conexao(), dados.get());
    const int a = aud.NovoEvento("UM_EVENTO_DE_NOME_MUITO_LONGO", 0, 0, 0, 0, 0, {}, {}, {}, {}, {}, {}, {}, {});
    ASSERT_GT(a, 0);
    // The event name is cut to its first 20 characters instead of making the insert fail. The two
    // checks that follow show that an id passed as 0 is stored as NULL.
    EXPECT_EQ(dados->Valor("SELECT EVENTO FROM AUDITORIA_TARNELO WHERE CODIGO = ?", {a}).toString(),
              "UM_EVENTO_DE_NOME_MU");
    EXPECT_TRUE(dados->Valor("SELECT ID_OPERADOR FROM AUDITORIA_TARNELO WHERE CODIGO = ?", {a}).isNull());
    EXPECT_TRUE(dados->Valor("SELECT FK_VENDA FROM AUDITORIA_TARNELO WHERE CODIGO = ?", {a}).isNull());
    EXPECT_EQ(dados->Valor("SELECT ORIGEM FROM AUDITORIA_TARNELO WHERE CODIGO = ?", {a}).toString(), "APP");
    {
        // The guard leaves its scope unconfirmed and rolls back, so the header that had just
        // received a positive number is gone when the count runs.
        TransacaoDados t(dados->Conexao());
        EXPECT_GT(aud.NovoEvento("SANGRIA", 0, 1, 0, 7, 0, {}, {}, C("5"), {}, C("5"), "x", {}, {}), 0);
        // Not confirmed: the caller's work and the header go together.
    }
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO WHERE EVENTO = 'SANGRIA'"), 0);
    const int s = aud.RegistrarSangria(1, 2, 7, C("12.34"), "troco");
    EXPECT_EQ(valor("SELECT VLR_GAVETA FROM AUDITORIA_TARNELO WHERE CODIGO = ?", {s}), C("12.34"));
}

TEST_F(AuditoriaFixture, EstornoSemValoresNaoGravaEFalhaDaZero)
{
    TAuditoriaTarnelo aud(dados->Conexao(), dados.get());
    EXPECT_EQ(aud.RegistrarEstornoFinanceiro(12345, 1, {}), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO"), 0);
    // Without a connection the audit must report 0 and not throw, and switching capture on and off
    // must be harmless too.
    TAuditoriaTarnelo semConexao(QSqlDatabase(), nullptr);
    EXPECT_EQ(semConexao.NovoEvento("X", 0, 0, 0, 0, 0, {}, {}, {}, {}, {}, {}, {}, {}), 0);
    semConexao.AtivarCapturaItens(1, 1, 1, "X", "y");
    semConexao.DesativarCapturaItens();
}

TEST_F(AuditoriaFixture, CapturaComAspasNoMotivoEhInofensiva)
{
    produto({.codigo = 9, .descricao = "ARROZ", .codbarra = "7891234567000"});
    dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TELA) VALUES (500, 1, 'X', 'Tarnelo')");
    dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, TOTAL) "
                   "VALUES (501, 500, 1, 9, 1, 10, 10, 10)");
    dados->Commit();
    TAuditoriaTarnelo aud(dados->Conexao(), dados.get());
    // The DELETE has to run between the two capture calls to be recorded. Number 77 is arbitrary
    // and has no header row, and the quotes in the reason must come back unchanged.
    aud.AtivarCapturaItens(77, 1, 2, "EXCLUI_ITEM", "it's a 'test'; DROP TABLE X");
    dados->Executa("DELETE FROM VENDAS_DETALHE WHERE FKVENDA = ?", {500});
    aud.DesativarCapturaItens();
    dados->Commit();
    EXPECT_EQ(dados->Valor("SELECT MOTIVO FROM AUDITORIA_TARNELO_ITEM WHERE FK_AUDITORIA = 77").toString(),
              "it's a 'test'; DROP TABLE X");
    // The sale row was inserted without a description, so ARROZ can only come from product 9.
    EXPECT_EQ(dados->Valor("SELECT DESCRICAO FROM AUDITORIA_TARNELO_ITEM WHERE FK_AUDITORIA = 77").toString(), "ARROZ");
}
