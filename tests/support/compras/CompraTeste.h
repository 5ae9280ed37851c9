/*
 * Prepares a small company, supplier and product catalogue in the test database and offers short
 * helpers to build purchases and read back their effects. SetUp writes the rows and opens the
 * company; a test then calls novaCompra, adds lines with linha and, after running the code under
 * test, reads stock with estoque, grade or kardex. Purchases go through TCompra itself, so they
 * obey its rules, while the catalogue is plain SQL. ParcelasFixas stands in for the instalment
 * screen.
 */
#pragma once
// A shop with a supplier and the products a purchase needs: a plain one (1), one sold in sizes (2,
// grid row 21), a kit that is not manufactured (3), a service (4).
#include "backoffice/compras/Compra.h"
#include "backoffice/compras/CompraController.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "tests/support/db/BancoTeste.h"

#include <QSqlQuery>

namespace comprateste {

// The text must be a valid amount, as the parse result is dereferenced without a check.
inline Currency M(const char* t)
{
    return *Currency::parse(QString::fromLatin1(t));
}

class CompraTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, UF, NT_COMPRA_IMP_CUSTO, ID_CAIXA_GERAL, ID_PLANO_COMPRA) "
             "VALUES (1, 'LOJA', 'LOJA', 'SP', 'S', 7, 8)");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, FORN, EMPRESA) VALUES (50, 'FORNECEDOR LTDA', 'FORNECEDOR', 'S', 1)");
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL, PR_CUSTO, PR_VENDA, PERC_CUSTO, MARGEM) "
             "VALUES (1, 'ARROZ', 0, 2, 5, 0, 150)");
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL, GRADE, PR_CUSTO, PR_VENDA) VALUES (2, 'CAMISETA', 0, 'S', 10, 30)");
        exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, QTD) VALUES (21, 2, 'M', 0)");
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL, COMPOSICAO, FABRICADO, PR_CUSTO, PR_VENDA) "
             "VALUES (3, 'CESTA', 0, 'S', 'N', 20, 40)");
        exec("INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL, PR_CUSTO, PR_VENDA) VALUES (5, 'FEIJAO', 0, 4, 8)");
        // The company row is committed and the session ids are set before AbreEmpresa. A test that
        // later changes EMPRESA has to call AbreEmpresa again, as ImportacaoTeste does.
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
    }

    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }
    QVariant valor(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p); }
    Currency moeda(const QString& sql, const QVariantList& p = {}) { return Currency::fromVariant(valor(sql, p)); }
    Currency estoque(int produto) { return moeda("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = ?", {produto}); }
    Currency grade(int codigo) { return moeda("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = ?", {codigo}); }

    // The stock log rows of a product: "E 10 | COMPRA 1 | Entrada da nota 123".
    QStringList kardex(int produto)
    {
        // Rows come in CODIGO order, so tests can compare the list by position. The four texts go
        // into one arg call, which keeps a "%1" inside a reason from being replaced.
        QStringList r;
        QSqlQuery q = dados->Executa("SELECT E_S, QTD_A, TRANSACAO, MOTIVO FROM ACERTA_ESTOQUE WHERE FKPRODUTO = ? ORDER BY CODIGO",
                                     {produto});
        while (q.next())
            r << QStringLiteral("%1 %2 | %3 | %4")
                     .arg(q.value(0).toString().trimmed(), Currency::fromVariant(q.value(1)).toString(1),
                          q.value(2).toString().trimmed(), q.value(3).toString().trimmed());
        return r;
    }

    // A manual purchase of the supplier, invoice 123.
    int novaCompra(const char* geraEs = "S")
    {
        // The purchase starts without lines; the returned id is what linha expects.
        TCompra c(*dados);
        const int id = c.Nova();
        c.AlterarCabecalho(id, {{"FORNECEDOR", 50}, {"NR_NOTA", "123"}, {"GERA_ES", geraEs}});
        return id;
    }

    int linha(int compra, int produto, const char* qtd, const char* unitario = "2", int gradeRow = 0, const char* cfop = "1102")
    {
        // gradeRow is 0 for a product without sizes; for product 2 a test passes 21.
        TLinhaCompra l;
        l.Produto = produto;
        l.Grade = gradeRow;
        l.Qtd = M(qtd);
        l.VlUnitario = M(unitario);
        l.Cfop = cfop;
        return TCompra(*dados).PostarLinha(compra, l);
    }
};

// Instalments as the screen would conclude them, counting the calls.
struct ParcelasFixas : IParcelamentoCompra
{
    // Left empty, it makes Parcelar return no plan; a test sets it beforehand to supply one.
    std::optional<TPlanoParcelas> resposta;
    int chamadas = 0;
    TPedidoParcelas ultimo;
    std::optional<TPlanoParcelas> Parcelar(const TPedidoParcelas& pedido) override
    {
        // Counted even when the answer is empty, so a test can prove that instalments were, or
        // were not, requested.
        ++chamadas;
        ultimo = pedido;
        return resposta;
    }
};

} // namespace comprateste
