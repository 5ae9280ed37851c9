/*
 * Fills a new database with a minimal set of rows tied together by code 1, then brings the data
 * module into that company. The rows go in as one transaction, and the module opens the company,
 * its parameters and the terminal only after that is confirmed. Most inserts do not check for
 * existing rows, so the database must not hold them yet.
 */
#include "common/dados/DadosDemonstracao.h"

#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QDate>

void GravarDadosDemonstracao(TDados& dados, const QString& senha)
{
    const QDate hoje = QDate::currentDate();
    {
        TransacaoDados t(dados.Conexao());
        dados.Executa(QStringLiteral(
            "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, CRT, USA_TARNELO) "
            "VALUES (1, 'LOJA DEMONSTRACAO LTDA', 'LOJA DEMONSTRACAO', '11.222.333/0001-81', 'SP', 1, 'S')"));
        // CONFIG and VENDAS_PARAMETROS may already have their row, so it is inserted only when the
        // count is 0. The UPDATE after each check then sets the values in both cases.
        if (dados.Valor(QStringLiteral("SELECT COUNT(*) FROM CONFIG")).toInt() == 0)
            dados.Executa(QStringLiteral("INSERT INTO CONFIG (CODIGO) VALUES (1)"));
        dados.Executa(QStringLiteral("UPDATE CONFIG SET TITULO_SISTEMA = NULL, BLOQUEAR_PERSONALIZACAO = 'N'"));
        if (dados.Valor(QStringLiteral("SELECT COUNT(*) FROM VENDAS_PARAMETROS WHERE EMPRESA = 1")).toInt() == 0)
            dados.Executa(QStringLiteral("INSERT INTO VENDAS_PARAMETROS (EMPRESA) VALUES (1)"));
        // Customer 1 and salesperson 1 are the rows inserted further down in this same
        // transaction.
        dados.Executa(
            QStringLiteral("UPDATE VENDAS_PARAMETROS SET CLIENTE_PADRAO = 1, VENDEDOR_PADRAO = 1, SERIE = '1', "
                           "TIPO_APLICATIVO = 'N' WHERE EMPRESA = 1"));
        dados.Executa(QStringLiteral("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) "
                                     "VALUES (1, 'SUPERVISOR', ?, 'C', 'S', 'S')"),
                      {TDados::ProtegeSenha(senha)});
        dados.Executa(
            QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, EMPRESA, SITUACAO, ATIVO, TIPO, DATA_ABERTURA) "
                           "VALUES (1, 'CAIXA 1', 1, 'F', 'S', 'C', ?)"),
            {hoje});
        dados.Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, TIPO, CLI, FORN, ATIVO, EMPRESA) "
                                     "VALUES (1, 'CONSUMIDOR FINAL', 'CONSUMIDOR FINAL', 'FISICA', 'S', 'N', 'S', 1)"));
        dados.Executa(QStringLiteral(
            "INSERT INTO VENDEDORES (CODIGO, NOME, ATIVO, EMPRESA) VALUES (1, 'VENDEDOR DEMONSTRACAO', 'S', 1)"));
        dados.Executa(QStringLiteral(
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, PR_VENDA, QTD_ATUAL, ATIVO, EMPRESA, NCM) "
            "VALUES (1, 'PRODUTO DEMONSTRACAO', '7891234567895', 10.00, 100, 'S', 1, '21069090')"));
        t.Confirma();
    }
    dados.idEmpresa = 1;
    dados.AbreEmpresa();
    dados.AbreParametro();
    dados.CriaTerminal();
    // The row is found by this computer's name, and an UPDATE without a match changes nothing, so
    // CriaTerminal has to run first.
    dados.Executa(
        QStringLiteral("UPDATE VENDAS_TERMINAIS SET EH_CAIXA = 'S', EMPRESA = 1, EMPRESA_ATIVA = 1 WHERE NOME = ?"),
        {TDados::Getcomputer()});
    dados.Commit();
}
