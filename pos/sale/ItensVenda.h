#pragma once
// Items of the open sale: insertion (checks, the VENDAS_DETALHE row, its stock moves, kit rows,
// wholesale price, totals, all in one transaction), changes of a line (discount, new price,
// wholesale), deletion with the stock back, and the sale's totals. No widgets: the screen passes
// the tab's texts in and shows what comes back; supervisor steps take an authoriser.
#include "common/base/Currency.h"
#include "pos/sale/EntradaProduto.h"
#include "pos/sale/ExcecoesVenda.h"
#include "pos/sale/ParametrosVenda.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class TDados;
class TDMEstoque;
class TransacaoDados;

// Answer of a supervisor step: approved or not, and by whom.
struct TAutorizacao
{
    bool autorizado = false;
    int supervisor = 0;
};
// The screen passes TFrmSupervisor::AutorizarSeNecessario wrapped in one of these.
using TAutorizador = std::function<TAutorizacao()>;

// Runs around item deletions (the audit capture): `antes` before the first, `depois` always after.
struct TGanchoExclusao
{
    std::function<void()> antes;
    std::function<void()> depois;
};

// The texts of the active tab at the moment of the insertion.
struct TItemDigitado
{
    QString descricao; // the product field
    QString observacao;
    QString total;
    QString quantidade;
    QString preco;
};

struct TResultadoItem
{
    bool ok = false;
    bool agrupado = false;
    int codigoItem = 0;
    QString mensagem;           // what the cashier is told (empty: nothing)
    bool limparEntrada = false; // the tab's product/observation empty, quantity "1", price and total "0,00"
};

// An item copied from another document (quote, service order, web order, pre-sale) into the sale:
// the document's own price, quantity and discount.
struct TItemImportado
{
    int produto = 0;
    int grade = 0; // variant (PRODUTO_GRADE.CODIGO); 0: none
    Currency qtd, preco, desconto;
    bool comPercentual = false; // PDESCONTO written (desconto / valor x 100)
};

// One VENDAS_DETALHE row.
struct TLinhaVenda
{
    int CODIGO = 0, FKVENDA = 0, ITEM = 0, ID_PRODUTO = 0, FK_GRADE = 0, FK_LOTE = 0, ID_SERIAL = 0;
    QString COD_BARRA, SITUACAO, UNIDADE, OS, OBSERVACAO;
    Currency QTD, PRECO, VALOR_ITEM, VDESCONTO, PDESCONTO, ACRESCIMO, TOTAL;
};

class TItensVenda
{
public:
    TItensVenda(TDados& dados, const TParametrosVenda& parametros, TDMEstoque& estoque);

    int mesaAtual = 0; // FK_MESA of lines rung up on the tables tab
    // The back office's sale entry ("PVENDA"): the same lookup, prices and checks, but its lines
    // move no stock and carry no variant, batch, serial or state; the wholesale price counts the
    // lines of one quantity together; the sale's discount and surcharge keep their values while
    // the items change (their percentages follow).
    bool retaguarda = false;

    // --- Insertion ------------------------------------------------------------------------
    // Database errors raise EVenda with the text the cashier sees; refusals come back in the result.
    TResultadoItem InsereItem(TEntradaProduto& entrada, int venda, const TItemDigitado& item);
    [[nodiscard]] bool ValidarItem(TEntradaProduto& entrada, Currency preco, Currency quantidade, TResultadoItem& r);
    [[nodiscard]] bool ValidarComposicao(int produto, Currency quantidade, TResultadoItem& r);
    int ProximoItem(int venda);
    // Kit rows of item `codigoItem` (inside the caller's transaction).
    void GravarComposicao(int codigoItem, int produto, Currency quantidade);
    // The variant picker's outcome: `idGrade` chosen (0 = Esc). Shows the variant's price when
    // it has one and answers whether the item is inserted now.
    bool EscolherGrade(TEntradaProduto& entrada, int idGrade);
    void AplicarPrecoGrade(TEntradaProduto& entrada, Currency quantidade);
    // Values of a new product of the quick registration ("Cad. Produto").
    static QVariantMap NovoProdutoValores(TDados& dados);
    // An item of another document written as a typed item is: the key from the sale items'
    // sequence, ITEM last + 1, the product's unit and barcode, VALOR_ITEM = QTD x PRECO rounded
    // as the sale rounds, TOTAL = VALOR_ITEM - VDESCONTO (the discount kept within the value),
    // stock of the product, its variant and its first valid batch, kit rows, the sale's totals.
    // Inside the caller's transaction when one is open; raises EVenda on a refusal.
    int InserirItemImportado(int venda, const TItemImportado& item);

    // --- Lines, changes and totals -----------------------------------------------------------
    TLinhaVenda Linha(int codigoItem);
    // Saves a changed line: field limits, TOTAL = VALOR_ITEM - VDESCONTO + ACRESCIMO, the sale's
    // totals; with `moverEstoque` the quantity difference moves stock. One transaction.
    void SalvarLinha(const TLinhaVenda& linha, bool moverEstoque);
    // Deletes a line with its stock back and kit rows, then totals; refused (nothing moves) once
    // an NFC-e was issued for the sale. One transaction.
    void ExcluirItem(int codigoItem, const TGanchoExclusao& gancho = {});
    // F11: removes the first line (item order) with that barcode; false with " Produto não encontrado ".
    [[nodiscard]] bool RemoverPorCodigoBarras(int venda, const QString& codigo, QString& mensagem,
                                              const TGanchoExclusao& gancho = {});
    void AtualizarTotais(int venda);
    Currency PrecoReferencia(const TLinhaVenda& linha);
    // Ctrl+D: discount per unit in money, after the authorisation. False with the message when refused.
    [[nodiscard]] bool DescontoItem(int codigoItem, Currency descontoPorUnidade, const TAutorizador& autorizar,
                                    QString& mensagem);
    // The new unit price `x` of the line (reference price and limits); raises EVenda on a refusal.
    void AplicarDescontoItem(int codigoItem, Currency x);
    // Ctrl+U: `pedirPreco` shows the price window with the reference price and answers the new
    // price (0 = no change). False with the message when refused or failed.
    [[nodiscard]] bool AlterarPrecoItem(int codigoItem, const TAutorizador& autorizar,
                                        const std::function<Currency(Currency)>& pedirPreco, QString& mensagem);
    void AplicarPrecoAtacado(int produto, int venda);

private:
    void moverLinha(int produto, int grade, int lote, Currency qtd, const QString& movimento, Currency anterior = {},
                    std::optional<bool> kit = std::nullopt);
    void totaisRetaguarda(int venda);
    bool agrupar(TEntradaProduto& e, int venda, const TItemDigitado& item, Currency q, Currency p, TResultadoItem& r);
    // The discount's percentage of the sale from its sums, written when it differs from the stored one.
    void acertarPercentual(int venda, const QVariant& subtotal, const QVariant& desconto,
                           const QVariant& percentualAntes);
    // The discount rules of ValidarItem (the product's maximum, promotions).
    bool descontoPermitido(const TProdutoPesquisa& pr, Currency p, TResultadoItem& r) const;
    // The line's value as the insertion writes it (scale label, packaging or price x quantity, rounded).
    static Currency valorDoItem(const TEntradaProduto& e, Currency p, Currency q, Currency totalEtiqueta);
    // The common counter item (no variant, batch, kit, wholesale price or stock block; nothing the
    // checks refuse) written in one statement inside the item's own transaction `t`, committed;
    // nullopt when the item is not of that kind (nothing written: the general path takes it).
    std::optional<TResultadoItem> inserirComum(TEntradaProduto& e, int venda, const TItemDigitado& item, Currency p,
                                               Currency q, Currency totalEtiqueta, TransacaoDados& t);
    TResultadoItem tentarInsercao(TEntradaProduto& e, int venda, const TItemDigitado& item, Currency p, Currency q,
                                  Currency totalEtiqueta);
    TDados& m_dados;
    TParametrosVenda m_par;
    TDMEstoque& m_estoque;
    int m_loteValido = 0; // first valid batch of the product checked last (ValidarItem)
};
