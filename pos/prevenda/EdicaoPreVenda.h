#pragma once
// The entry form's state without its window: the order on screen, its items, the product
// search and the item being entered, with the boxes' arithmetic. Every write goes through
// TPreVenda (one transaction per act); the item being entered stays in memory until saved.
#include "pos/prevenda/PreVenda.h"

#include <optional>
#include <vector>

class TEdicaoPreVenda
{
public:
    explicit TEdicaoPreVenda(TDados& dados);

    TPreVenda& Linhas() { return m_linhas; }

    // A new open order (inserequarvel); forgets the item being entered and the search.
    void NovoPedido();
    // An existing order (the list's "Alterar").
    void AbrirPedido(int codigo);
    // Reads header and items again.
    void Reler();

    int Pedido() const { return m_pedido; }
    const std::optional<TPedidoPreVenda>& Cabecalho() const { return m_cabecalho; }
    const std::vector<TItemPreVenda>& Itens() const { return m_itens; }

    // LocalizarProd: the search result of the text (empty text: none). Raises on a database error.
    const std::vector<TProdutoPreVenda>& Localizar(const QString& texto);
    const std::vector<TProdutoPreVenda>& Resultado() const { return m_resultado; }
    void FecharResultado() { m_resultado.clear(); }

    // InsereItem: drops the item being entered and starts a new one of the product (variant
    // `grade` when above 0). Raises EPreVenda for a product priced 0 or less.
    void InsereItem(int produto, int grade = 0);
    const std::optional<TItemPreVenda>& EmEdicao() const { return m_emEdicao; }
    void CancelarEdicao() { m_emEdicao.reset(); }

    // Leaving the boxes "Preço", "Qtd", "Desc. %" and "Desc. R$" with the typed text. Nothing
    // happens without an item being entered. Unreadable text counts as 0.
    void SairPreco(const QString& texto);
    void SairQuantidade(const QString& texto);
    void SairPercentual(const QString& texto);
    void SairDesconto(const QString& texto);

    // F12: saves the item being entered (header recomputed); false when there was none.
    bool SalvarItem();
    // Deletes a saved item (header recomputed).
    void ExcluirItem(int codigoItem);

    void DefinirCliente(int cliente);
    void DefinirVendedor(int vendedor);
    void DefinirObservacoes(const QString& texto);

    // Ctrl+D with the amount confirmed in the dialog: spread over the items. The item being
    // entered is saved first. False when nothing changed.
    bool DescontoTotal(Currency valor);

    // F2 / F4: the order with the item being entered, in one transaction.
    void Finalizar();
    void Cancelar();

    // Box texts: "1.234,56" and "1,000".
    static QString TextoValor(Currency v);
    static QString TextoQuantidade(Currency v);

private:
    TDados& m_dados;
    TPreVenda m_linhas;
    int m_pedido = 0;
    std::optional<TPedidoPreVenda> m_cabecalho;
    std::vector<TItemPreVenda> m_itens;
    std::vector<TProdutoPreVenda> m_resultado;
    std::optional<TItemPreVenda> m_emEdicao;
};
