/*
 * Gives a quote test its starting state: SetUp lets BancoTeste bring up the database, fixes the
 * clock, inserts and commits the shop's rows, and ends with sessao(), which opens the company and
 * sets the working ids on dados. The helpers run their SQL through that same dados object, so
 * replacing it means running sessao() again. Register, batch, user and company codes appear both
 * in the inserts and in sessao() and must stay equal.
 */
#pragma once
// A shop for the quote screens and their logic: one company whose default seller is JOAO VENDEDOR,
// the counter customer and MARIA DA SILVA (mobile only), a user on an open register of a cash
// terminal, the clock on 2026-12-10 10:00, products and quotes made per test.
#include "common/base/Ambiente.h"
#include "common/base/Servico.h"
#include "common/dados/Dados.h"
#include "tests/support/db/BancoTeste.h"

#include <QDateTime>
#include <memory>
#include <optional>

// The text must be a valid amount, because the parse result is dereferenced without a check.
inline Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

class OrcamentoTeste : public testsupport::BancoTeste
{
protected:
    static QDate Hoje() { return QDate(2026, 12, 10); }

    void SetUp() override
    {
        BancoTeste::SetUp();
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(Hoje(), QTime(10, 0)), QStringLiteral("RETAGUARDA")));
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, FONE, EMAIL, "
             "CAIXA_RAPIDO, CHECA_ESTOQUE_FISCAL, BLOQUEAR_ESTOQUE_NEGATIVO, DESCONTO_PROD_PROMO, PESQUISA_POR_PARTE, "
             "BLOQUEAR_PRECO) VALUES (1, 'LOJA DEMONSTRACAO LTDA', 'LOJA', 'RUA A', '10', 'CENTRO', 'SAO PAULO', "
             "'SP', '1133334444', 'loja@exemplo.com.br', 'N', 'S', 'S', 'N', 'N', 'N')");
        exec("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO, MODELO_BALANCA, PREFIXO_BALANCA) "
             "VALUES (1, 1, 5, 3, '2')");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, CLI, ATIVO, FONE1, CELULAR1, EMAIL1) "
             "VALUES (2, 'MARIA DA SILVA', '12345678909', 'S', 'S', '', '11999990000', 'Maria@Exemplo.com.br')");
        exec("INSERT INTO VENDEDORES (CODIGO, NOME, ATIVO) VALUES (5, 'JOAO VENDEDOR', 'S')");
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO, SUPERVISOR, FK_VENDEDOR) VALUES (1, 'VENDEDOR', 'S', 'N', 5)");
        // Register 3, batch 9 and user 1 are the values sessao() puts on dados.
        exec("INSERT INTO CONTAS (CODIGO, DESCRICAO, SITUACAO, LOTE, ID_USUARIO) VALUES (3, 'CAIXA 01', 'A', 9, 1)");
        // The name matches the machine name given to TAmbienteFixo above.
        exec("INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA) VALUES ('RETAGUARDA', 'S')");
        dados->Commit();
        sessao();
    }

    // The program's folder becomes the test's own (the files the documents leave land there, out
    // of the way of tests running beside this one).
    void UsarPastaPropria()
    {
        // Copied before the reset, since the settings are read from the object about to be
        // destroyed.
        const ConfigBanco cfg = dados->Config();
        dados.reset();
        // Pointers or references taken from the old dados are dead from here on; callers must
        // fetch them again.
        dados = std::make_unique<TDados>(nullptr, pasta.path());
        QString erro;
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        sessao();
    }

    // The working company, the user and the open register of a cash terminal.
    void sessao()
    {
        // The company code is set before AbreEmpresa() so that company 1 is the one opened.
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
        dados->idUsuario = 1;
        dados->idCaixa = 3;
        dados->Lote = 9;
        dados->TerminalCaixa = true;
    }

    void TearDown() override
    {
        // Undone before the base TearDown, the reverse of the order in SetUp.
        ambiente.reset();
        BancoTeste::TearDown();
    }

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    Currency valor(const QString& sql, const QVariantList& p = {}) { return Currency::fromVariant(dados->Valor(sql, p)); }
    int contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }
    // Trimmed so that the padding of fixed-width CHAR columns does not upset comparisons.
    QString textoDe(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toString().trimmed(); }
    void empresa(const char* coluna, const QVariant& v)
    {
        // A column name cannot be a bound parameter, so it is pasted into the SQL; only the value
        // is bound. Reopening the company afterwards makes dados see the change.
        exec(QString("UPDATE EMPRESA SET %1 = ? WHERE CODIGO = 1").arg(coluna), {v});
        dados->Commit();
        dados->AbreEmpresa();
    }

    struct Produto
    {
        int codigo;
        const char* preco = "10.00";
        const char* estoque = "100";
        const char* codbarra = nullptr;
        const char* qtdAtacado = "0";
        const char* precoAtacado = "0";
        const char* descricao = nullptr;
    };
    void produto(const Produto& p)
    {
        // A null pointer becomes SQL NULL, as with the default codbarra; a null descricao instead
        // yields a name from the code, so product 20 is "PRODUTO 20".
        auto t = [](const char* s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, QTD_ATUAL, QTD_FISCAL, CODBARRA, "
             "UNIDADE, GRADE, SERIAL, COMPOSICAO, FABRICADO, QTD_ATACADO, PRECO_ATACADO, DESCONTO, SERVICO, "
             "PRECO_VARIAVEL, PR_CUSTO, E_MEDIO) VALUES (?, ?, 1, 'S', ?, ?, 0, ?, 'UN', 'N', 'N', 'N', 'N', ?, ?, 0, "
             "'N', 'N', 1, 1)",
             {p.codigo, p.descricao ? QString::fromLatin1(p.descricao) : QStringLiteral("PRODUTO %1").arg(p.codigo),
              t(p.preco), t(p.estoque), t(p.codbarra), t(p.qtdAtacado), t(p.precoAtacado)});
        dados->Commit();
    }

    // Keeps the fixed clock and machine name in place for as long as it holds a value.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
};
