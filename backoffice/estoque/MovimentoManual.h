#pragma once
// The manual stock movement of the product list ("Movimentação de Produtos "), without its window: a
// manual entry, a manual exit, a loss, or a change of cost and sale price with an optional entry,
// keeping the weighted average cost. The balance moves through the stock module by a relative update
// (a sale on another till meanwhile is kept; a kit moves its components; a service never moves), and
// the product row, the movement row, the price history and the change log are one transaction.
#include "common/base/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <optional>

class TDados;
class TDMEstoque;

// The operations of "Tipo de Operação", in order.
enum class TOperacaoManual { Entrada = 0, Saida = 1, Perda = 2, AjustePreco = 3 };

// The product as the dialog shows it, read by its code when the dialog opens.
struct TProdutoManual
{
    int codigo = 0;
    QString descricao;
    QDate cadastro;
    Currency saldo, custo, venda, margem;
    int fornecedor = 0; // ULTFORN
};

// What "Gravar" takes from the dialog.
struct TLancamentoManual
{
    int produto = 0;
    TOperacaoManual operacao = TOperacaoManual::Entrada;
    Currency quantidade;
    Currency custo; // "Preço Custo"
    Currency venda; // "Preço Venda" (operation 3; 0 keeps the price)
    QString observacao;
    int fornecedor = 0;
};

class TMovimentoManual
{
public:
    TMovimentoManual(TDados& dados, TDMEstoque& estoque);

    // Captions, quantity labels, directions and default observations of the four operations.
    static const QStringList& Operacoes();
    static QString RotuloQuantidade(TOperacaoManual op);
    static QString Direcao(TOperacaoManual op);
    static QString ObservacaoPadrao(TOperacaoManual op);
    // "###0.00" with the decimal comma (balances, costs and prices of the dialog and its rows).
    static QString DoisLugares(Currency v);

    // False for a company that keeps the fiscal balance (EXIBE_ESTOQUE_FISCAL "S"): the movement
    // would change the real balance alone.
    bool Permitido() const;
    std::optional<TProdutoManual> Ler(int produto);
    // The product's picture (FOTO); empty when it has none.
    QByteArray Foto(int produto);
    // The suppliers (PESSOA with FORN "S"): code and company name, by name.
    QVector<QPair<int, QString>> Fornecedores();

    // The weighted average cost of an entry of q at cost c onto s0 at cost c0, four places; the
    // typed cost when the new balance is 0 or the average comes to 0 or less.
    static Currency CustoMedio(Currency s0, Currency c0, Currency q, Currency c);

    // Checks, asks what it must (through TDialogo), saves and tells the result; true when saved.
    bool Gravar(const TLancamentoManual& l);

private:
    TDados& m_dados;
    TDMEstoque& m_estoque;
};
