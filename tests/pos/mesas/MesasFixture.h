/*
 * Builds the database rows and sale objects that the table, delivery and ticket tests start from.
 * SetUp swaps the base class's connection for one with its own program folder, commits the master
 * rows, opens the company and then builds stock, items and sale, each on top of the one before.
 * Tests add products and sale lines through the helpers, which commit at once, and read results
 * back with valor and contar.
 */
#pragma once
// A shop with one company, its sale settings, the counter customer (1) and an operator on
// register 1 (batch 7), the clock at 2026-03-10 10:00, and the sale core of the restaurant and
// delivery tabs on top of a throwaway database.
#include "common/base/Ambiente.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "pos/sale/ItensVenda.h"
#include "pos/sale/VendaBalcao.h"
#include "tests/support/db/BancoTeste.h"

#include <QDateTime>
#include <memory>
#include <optional>

class MesasFixture : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before dados is used.
        if (HasFatalFailure()) return;
        // The program folder of this test: the ticket files of tests running at once never meet.
        const auto cfg = dados->Config();
        // This assignment destroys the connection object that the settings came from, which is why
        // cfg is a copy taken beforehand.
        dados = std::make_unique<TDados>(nullptr, pasta.path() + QLatin1Char('/'));
        QString erro;
        ASSERT_TRUE(dados->Conectar(cfg, &erro)) << erro.toStdString();
        dados->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CAIXA_RAPIDO, EXCLUI_TARNELO) "
                       "VALUES (1, 'LOJA', 'LOJA', 'N', 'N')");
        dados->Executa("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) VALUES (1, 1, 0)");
        dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO, SUPERVISOR) VALUES (1, 'CAIXA', 'S', 'N')");
        dados->Commit();
        // The company code must be in place before AbreEmpresa, which takes no argument, and the
        // company's row was committed just above.
        dados->idEmpresa = 1;
        dados->AbreEmpresa();
        dados->idUsuario = 1;
        dados->idCaixa = 1;
        dados->Lote = 7;
        dados->TerminalCaixa = true;
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0))));
        estoque = std::make_unique<TDMEstoque>(dados.get());
        // Read only after the VENDAS_PARAMETROS row exists; both sale objects below are built with
        // it.
        par = TParametrosVenda::Ler(*dados, 1);
        itens = std::make_unique<TItensVenda>(*dados, par, *estoque);
        venda = std::make_unique<TVendaBalcao>(*dados, par, *itens);
    }
    // Releases in reverse order of construction: venda was built on itens, and itens on estoque.
    // The base class comes last because it owns the connection they were all given.
    void TearDown() override
    {
        venda.reset();
        itens.reset();
        estoque.reset();
        ambiente.reset();
        BancoTeste::TearDown();
    }
    void produto(int codigo, const char* descricao, const char* preco)
    {
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, EMPRESA, ATIVO, PR_VENDA, QTD_ATUAL, QTD_FISCAL, UNIDADE, "
                       "GRADE, SERIAL, COMPOSICAO, FABRICADO, SERVICO) VALUES (?, ?, 1, 'S', ?, 100, 0, 'UN', 'N', 'N', 'N', "
                       "'N', 'N')",
                       {codigo, QString::fromLatin1(descricao), QString::fromLatin1(preco)});
        dados->Commit();
    }
    // Writes a sale line directly, bypassing the sale objects, so the totals in VENDAS_MASTER
    // don't follow. The caller supplies valor itself; only the net total is worked out here, for
    // example 22.50 less 2.50 gives 20.00. Both texts must be amounts that parse accepts, because
    // its result is dereferenced at once. The int parameter venda hides the member of the same
    // name.
    void item(int codigo, int venda, int n, int produto, const char* qtd, const char* preco, const char* valor,
              const char* desconto = "0", const char* obs = "")
    {
        const Currency total = *Currency::parse(QString::fromLatin1(valor)) - *Currency::parse(QString::fromLatin1(desconto));
        dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                       "TOTAL, OBSERVACAO, UNIDADE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'UN')",
                       {codigo, venda, n, produto, QString::fromLatin1(qtd), QString::fromLatin1(preco),
                        QString::fromLatin1(valor), QString::fromLatin1(desconto), total.toVariant(), QString::fromLatin1(obs)});
        dados->Commit();
    }
    Currency valor(const QString& sql, const QVariantList& p = {}) { return Currency::fromVariant(dados->Valor(sql, p)); }
    int contar(const QString& sql, const QVariantList& p = {}) { return dados->Valor(sql, p).toInt(); }

    // Empty until SetUp puts the fixed clock in, and emptied again in TearDown so that the
    // replacement doesn't outlast the test.
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    TParametrosVenda par;
    std::unique_ptr<TItensVenda> itens;
    std::unique_ptr<TVendaBalcao> venda;
};

inline Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}
