#pragma once
// Production runs of manufactured products ("Fabricar Produto") without their window. A run of
// quantity q of a product (PRODUTO.FABRICADO "S") consumes q times each component of its recipe
// (PRODUTO_COMPOSICAO) from the real stock and enters q of the product, leaving one
// "PRODUTO FABRICADO" movement row per product moved, tied to the run (ACERTA_ESTOQUE.FK_FABRICA),
// so the ledger explains both sides. The fiscal balance never moves.
//
// The whole run (its row, the movement rows, the component exits and the product entry) is one
// transaction, and so is its deletion, which reverses the run's own movement rows (not the
// recipe as it is now). Balances and rows move by the exact quantity.
#include "common/base/Currency.h"
#include "common/dados/PesquisaLista.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class TDados;
class TDMEstoque;

struct TProdutoFabricavel
{
    int codigo = 0;
    QString descricao;
    Currency qtdAtual, prVenda;
};

struct TLinhaFabricacao
{
    int codigo = 0;
    QDate data;
    int produto = 0;
    QString descricao;
    Currency quantidade;
    int numeroNfe = 0;
    QString serieNfe;
};

// What a new run holds when it is saved.
struct TEntradaFabricacao
{
    int produto = 0;
    Currency quantidade;
    int numeroNfe = 0;  // optional NF-e that carries the product
    QString serieNfe;   // its series (the company's default when empty)
};

class TFabricacao
{
public:
    TFabricacao(TDados& dados, TDMEstoque& estoque);

    // Columns "Data" (period), "Cód.", "Pesquisar por Código ou Descrição", "Quantidade".
    TPesquisaLista& Pesquisa() { return m_pesquisa; }
    void Listar(const QDate& de, const QDate& ate, const QString& texto);
    const std::vector<TLinhaFabricacao>& Linhas() const { return m_linhas; }
    static QString ParametroRelatorio(const QDate& de, const QDate& ate, const QString& texto);

    // The manufactured products of the company in use, by description; filtered to the code when
    // the text is a number, else to descriptions starting with it (containing it when the company
    // searches by part).
    std::vector<TProdutoFabricavel> Produtos(const QString& texto = {});

    // Checks and saves a new run; answers its code, 0 when refused (the message was shown).
    int Gravar(const TEntradaFabricacao& e);
    // Deletes a run and reverses its moves; false when there is no such run.
    bool Excluir(int codigo);

    // The refusal of a run, empty when it may be saved (no message shown).
    QString Recusa(const TEntradaFabricacao& e);

private:
    void mover(int produto, Currency q, const QString& direcao);
    TDados& m_dados;
    TDMEstoque& m_estoque;
    TPesquisaLista m_pesquisa;
    std::vector<TLinhaFabricacao> m_linhas;
};
