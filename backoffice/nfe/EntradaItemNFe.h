#pragma once
// The entry bar of the NF-e form ("F12  Código | Código de Barras | Descrição"), without its
// window: the product text read as a text or as "quantity*text", the products searched by
// description (from the start, or anywhere when the company searches by part) or by code,
// barcode or reference (the whole code), each row's price for the quantity (promotion and
// wholesale), the stock and discount checks and the item added from the chosen product.
// Typed values reach the database only as bound parameters.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class TEdicaoNFe;

// One row of the entry bar's product search.
struct TProdutoEntradaNFe
{
    int codigo = 0;
    QString descricao, codbarra, referencia, ncm, unidade, cfop;
    Currency prVenda, precoAtacado, qtdAtacado, qtdAtual, qtdFiscal;
    Currency precoPromoVarejo, precoPromoAtacado, desconto, eMedio;
    QDate inicioPromocao, fimPromocao;
    bool servico = false;
    Currency precoVirtual; // the price for the quantity of the bar (VIRTUAL_PRECO)
};

// The product text split at its first "*".
struct TTextoEntradaNFe
{
    bool temAsterisco = false;
    QString quantidade; // before the "*" (empty without one)
    QString busca;      // after the first "*", trimmed (the whole text without one)
};

// What an attempt to add an item left.
struct TLancamentoNFe
{
    bool lancado = false;
    QString mensagem; // the refusal to show (empty: none)
    bool limparBarra = false;
};

class TEntradaItemNFe
{
public:
    explicit TEntradaItemNFe(TEdicaoNFe& nfe);

    static TTextoEntradaNFe Analisar(const QString& texto);
    static bool SoDigitos(const QString& texto);
    // The quantity of the bar: the number before "*" when the "*" stands at position 2 or later,
    // else `quantidadeEdit`; nullopt when that number cannot be read.
    static std::optional<Currency> Quantidade(const QString& texto, Currency quantidadeEdit);

    // The search of a text change: a description search for a text that is not all digits; none
    // (the list emptied) for an empty search text.
    const std::vector<TProdutoEntradaNFe>& PesquisarDescricao(const QString& busca, Currency quantidade);
    // The search of Enter: code, barcode or reference equal to the text. Nothing is searched for a
    // scale code typed with a quantity (first character the scale prefix, 13 or more characters).
    const std::vector<TProdutoEntradaNFe>& PesquisarCodigo(const QString& textoProduto, Currency quantidade);
    // The next 20 rows of the last description search; false when there were no more.
    bool BuscarMais();
    const std::vector<TProdutoEntradaNFe>& Linhas() const { return m_linhas; }
    void Limpar() { m_linhas.clear(); }

    static bool EmPromocao(const TProdutoEntradaNFe& p, const QDate& hoje);
    static Currency PrecoVirtual(const TProdutoEntradaNFe& p, Currency quantidade, const QDate& hoje);
    // The total shown beside the price: quantity x price by ABNT NBR 5891.
    static Currency TotalMostrado(Currency quantidade, Currency preco);

    // The stock and discount checks of the bar; the refusal text, empty when it passes.
    QString ValidaEstoqueDesconto(const TProdutoEntradaNFe& p, Currency preco, Currency quantidade,
                                  bool* limparBarra = nullptr);
    // Adds the item of product `p` (the current row of the search) with quantity and price.
    // Refusals are answered; a failure while adding is raised with "Entre em contato com o suporte!".
    TLancamentoNFe LancaItem(const QString& textoProduto, const TProdutoEntradaNFe* p, Currency quantidade,
                             Currency preco, bool abaItens);
    // The quantity of the last item added (FQtdLancada).
    Currency FQtdLancada;

private:
    void carregar(bool acrescentar);

    TEdicaoNFe& m_nfe;
    std::vector<TProdutoEntradaNFe> m_linhas;
    QString m_sql;
    QVariantList m_parametros;
    Currency m_quantidade;
    int m_lidas = 0;
    bool m_temMais = false;
};
