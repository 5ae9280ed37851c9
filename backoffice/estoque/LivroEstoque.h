#pragma once
// The stock ledger: what each balance of a product should be, as the sum of its movement sources,
// with the rebuild, the divergence and the regularisation built on that one definition.
//
// Real balance (PRODUTO.QTD_ATUAL): finished purchases (a cancelled one nets nothing), finished or
// invoiced service orders' parts whose stock was taken, sales (not cancelled, not those of a service
// order) and the components of sold kits, NF-e items that move stock (not cancelled, voided or
// denied) by the NF-e's direction, sales returns and purchase returns that stand, and ACERTA_ESTOQUE
// rows (QTD_A). Fiscal balance (PRODUTO.QTD_FISCAL): fiscal finished purchases, NFC-e authorised,
// duplicate or offline, NF-e authorised, duplicate or in contingency by the item CFOP's direction,
// and ACERTA_ESTOQUE rows (QTD_F).
//
// A purchase and the returns also leave ACERTA_ESTOQUE rows that mirror their documents (labels in
// RotulosEspelho()); the documents count and those rows are skipped, so every movement counts once.
// Loss rows ("PERDAS ...") always count. A cancelled document of any kind counts nothing.
//
// Products concerned: every product but kits assembled at sale time (COMPOSICAO "S" without
// FABRICADO "S": their components move) and services (the stock module never moves them).
#include "common/base/Currency.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

class TDados;

enum class TSaldoEstoque { Real, Fiscal };

// One product whose balance differs from its movement.
struct TDivergenciaEstoque
{
    int codigo = 0;
    QString descricao;
    Currency saldo, movimento, diferenca; // diferenca = saldo - movimento
};

// What a rebuild would change: products, units in the register without movement behind them
// (PERDE) and units to be added (GANHA).
struct TPreviaReconstrucao
{
    int produtos = 0;
    Currency perde, ganha;
};

class TLivroEstoque
{
public:
    explicit TLivroEstoque(TDados& dados);

    // Labels of the ACERTA_ESTOQUE rows that mirror a document (each followed by its code).
    static const QStringList& RotulosEspelho();
    static bool EhEspelho(const QString& transacao);
    // The SQL condition that leaves out the mirror rows, on the given TRANSACAO column.
    static QString SqlSemEspelho(const QString& colunaTransacao);
    // Balance column of the mode ("QTD_ATUAL" or "QTD_FISCAL").
    static QString ColunaSaldo(TSaldoEstoque saldo);

    // The movement of the mode: rows PRODUTO, ENTRADA, SAIDA (one per source row). With
    // `porProduto`, each source is restricted to one product, bound once per source
    // (ParametrosProduto).
    static QString SqlFontes(TSaldoEstoque saldo, bool porProduto);
    static QVariantList ParametrosProduto(TSaldoEstoque saldo, int produto);
    // Every concerned product with its balance and movement: PRODUTO, SALDO, MOVIMENTO, one
    // statement over all products; only the divergent ones (beyond 0.0001) with `soDivergentes`.
    static QString SqlSaldos(TSaldoEstoque saldo, bool soDivergentes);
    // CODIGO, DESCRICAO, SALDO, MOVIMENTO, DIFERENCA of the divergent products (real balance),
    // without order.
    static QString SQLDivergencia();

    // The movement of one product (0 when it has none).
    Currency Movimento(TSaldoEstoque saldo, int produto);
    TPreviaReconstrucao Previa(TSaldoEstoque saldo);
    // Rewrites the balance of every divergent product from its movement, in one transaction.
    // Answers how many products changed.
    int Reconstruir(TSaldoEstoque saldo);
    // The divergent products (real balance), ordered by product code, or by the absolute
    // difference, largest first.
    std::vector<TDivergenciaEstoque> Divergencias(bool porDiferenca = false);
    // One "REGULARIZACAO SALDO" row per divergent product (real balance), so that the movement
    // explains the register; PRODUTO is not touched. One transaction; the keys are taken once from
    // the table's sequence and counted up; a key written meanwhile by another terminal makes the
    // whole step run again with new keys. Answers how many rows were written.
    int Regularizar(const std::vector<TDivergenciaEstoque>& divergentes);

private:
    TDados& m_dados;
};
