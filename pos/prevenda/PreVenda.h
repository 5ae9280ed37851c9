#pragma once
// Rows of the pre-sale terminal: the order header PRE_VENDA_MASTER and its items
// PRE_VENDA_DETALHE. TPreVenda is the only writer of both tables; the entry, list and print
// screens and the point of sale's import go through it. Each act (create an order, save or
// delete an item with the header recomputed, spread a total discount, finish, cancel, delete,
// mark imported) is one transaction: it all happens or nothing does.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

class TDados;

// a x b / c taken exactly and rounded once to `casas` places, halves away from zero (the
// rounding of the discount boxes and of the spread); 0 when c is 0.
Currency MultiplicaDivideAfastado(Currency a, Currency b, Currency c, int casas = 2);

// Status of an order, one letter in SITUACAO (header and items; items are never "I").
enum class SituacaoPreVenda { Aberta, Finalizada, Cancelada, Importada };

QChar LetraSituacao(SituacaoPreVenda s); // X, F, C, I
std::optional<SituacaoPreVenda> SituacaoDaLetra(const QString& letra);
QString TextoSituacao(SituacaoPreVenda s); // ABERTA, FINALIZADA, ...
// The text shown for a stored letter; "NÃO IDENTIFICADO" for anything else.
QString TextoSituacao(const QString& letra);

// A refusal of the pre-sale rules; the message is meant for the clerk as it stands.
class EPreVenda : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// One PRE_VENDA_DETALHE row. An item not yet saved has CODIGO 0.
struct TItemPreVenda
{
    int CODIGO = 0;
    int FK_QUARVEL = 0;
    int ITEM = 0;
    int ID_PRODUTO = 0;
    QString PRODUTO; // description when added (list and print: the product's current one)
    QString UNIDADE;
    Currency QTD = Currency::fromInt(1);
    Currency PRECO;
    Currency VALOR_ITEM;
    Currency VDESCONTO;
    Currency PVDESCONTO;
    Currency TOTAL;
    QString SITUACAO = QStringLiteral("X");
    int FK_GRADE = 0; // 0: no variant

    // The entry boxes' arithmetic. The line value is QTD (three places) x PRECO rounded once
    // to cents as the sale rounds its items; TOTAL follows VALOR_ITEM - VDESCONTO.
    void AlterarPreco(Currency preco);
    void AlterarQuantidade(Currency qtd);
    // VDESCONTO = percentage x VALOR_ITEM / 100, cents, halves away from zero.
    void AlterarPercentual(Currency percentual);
    // PVDESCONTO = amount x 100 / VALOR_ITEM, two places, halves away from zero.
    void AlterarDesconto(Currency valor);
    void Recalcular();
};

// One PRE_VENDA_MASTER row, with the names of the list and of the printout.
struct TPedidoPreVenda
{
    int CODIGO = 0;
    int FKEMPRESA = 0;
    int FK_USUARIO = 0;
    int ID_CLIENTE = 0;
    int FK_VENDEDOR = 0; // 0: none
    QDate DATA_EMISSAO;
    Currency SUBTOTAL;
    Currency DESCONTO;
    Currency TOTAL;
    Currency PERCENTUAL;
    QString OBSERVACOES;
    QString SITUACAO;
    QString RAZAO;    // customer (empty when the row is gone)
    QString VENDEDOR; // seller's NOME (empty when the row is gone)
    QString STATUS() const { return TextoSituacao(SITUACAO); }
};

// Customer columns of the printout.
struct TClientePreVenda
{
    QString RAZAO, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, EMAIL1, FONE1, FONE2, CELULAR1, CELULAR2;
};

// Everything the printout shows of one order, any status.
struct TImpressaoPreVenda
{
    TPedidoPreVenda pedido;
    TClientePreVenda cliente;
    std::vector<TItemPreVenda> itens; // by ITEM, product's current description
};

// A finished order as the point of sale imports it: header and its "F" items by ITEM.
struct TPreVendaFinalizada
{
    TPedidoPreVenda pedido;
    std::vector<TItemPreVenda> itens;

    // What the import relies on, checked on the rows as read: header "F" with a seller and a
    // customer; every item priced, with VALOR_ITEM = QTD x PRECO rounded as the sale rounds,
    // 0 <= VDESCONTO <= VALOR_ITEM and TOTAL = VALOR_ITEM - VDESCONTO; SUBTOTAL and DESCONTO the
    // sums of the items and TOTAL = SUBTOTAL - DESCONTO. The first breach found, or nullopt.
    std::optional<QString> Inconsistencia() const;
};

// One row of the entry form's product search.
struct TProdutoPreVenda
{
    int CODIGO = 0;
    QString DESCRICAO, CODBARRA, UNIDADE;
    Currency PR_VENDA, QTD_ATUAL;
    bool GRADE = false; // has variants: the picker comes first
};

// A seller of the company in use, as the entry form lists it.
struct TVendedorPreVenda
{
    int CODIGO = 0;
    QString NOME;
};

// Search and order column of the order list.
enum class ColunaListaPreVenda { Codigo, Cliente, Vendedor, DataEmissao, SubTotal, Desconto, Total, Status };

struct TFiltroListaPreVenda
{
    std::optional<SituacaoPreVenda> situacao; // status tab; none: "Todas"
    ColunaListaPreVenda coluna = ColunaListaPreVenda::Codigo;
    QString texto;       // search text (not for the date column)
    QString inicio, fim; // period "dd/mm/yyyy", for the date column only
};

class TPreVenda
{
public:
    explicit TPreVenda(TDados& dados);

    // A new open order of the company in use (TDados::idEmpresa), by the signed-in user
    // (TDados::idUsuario): default customer and seller of VENDAS_PARAMETROS, the user's own
    // seller when set, today, zero totals. Returns its CODIGO, drawn from a sequence.
    int CriarPedido();

    // A new item of `pedido` for a product and the variant chosen in the picker (0 or less:
    // none), not yet saved: QTD 1, the variant's price when above 0, else PR_VENDA.
    // Refuses a product priced 0 or less ("Produto está com o preço inválido").
    TItemPreVenda NovoItem(int pedido, int produto, int grade = 0);

    // Header fields of an open order. A customer below 1 becomes the default one; a seller of 0
    // or less clears it (finishing then asks for one); in the notes the letters a to z become
    // upper case (at most 250 characters).
    void DefinirCliente(int pedido, int cliente);
    void DefinirVendedor(int pedido, int vendedor);
    void DefinirObservacoes(int pedido, const QString& observacoes);

    // Active products of the company in use whose code equals the text (only when it is all
    // digits, at most 6), or whose barcode (first 18 characters) or description (first 98)
    // contains it; by description. Empty text: nothing.
    std::vector<TProdutoPreVenda> PesquisarProdutos(const QString& texto);

    // Saves the item (insert when CODIGO is 0, taking ITEM = last + 1) and recomputes the
    // header. The values are recomputed from QTD, PRECO and VDESCONTO; a discount above the
    // item's value is refused. The order must still be open. Returns the item's CODIGO.
    int SalvarItem(TItemPreVenda& item);
    void ExcluirItem(int pedido, int codigoItem);

    // Discount on the whole order: spreads `desconto` over the items by one percentage, the
    // rounding remainder on the last items without taking any below 0 or above its value.
    // Returns false (nothing changes) when the subtotal or the discount is 0.
    bool AplicarDescontoTotal(int pedido, Currency desconto);

    // Finish ("F") or cancel ("C") an open order with its items, saving first the item still in
    // edit when given. Finishing needs a seller ("Informe o vendedor (F10).").
    void Finalizar(int pedido, TItemPreVenda* itemEmEdicao = nullptr);
    void Cancelar(int pedido, TItemPreVenda* itemEmEdicao = nullptr);
    // Deletes the order and its items, whatever its status.
    void Excluir(int pedido);

    // Header with names; nullopt when the order does not exist.
    std::optional<TPedidoPreVenda> Pedido(int pedido);
    // Items by ITEM, with the description stored at entry.
    std::vector<TItemPreVenda> Itens(int pedido);
    // The order list of the company in use. Throws EPreVenda on an impossible date.
    std::vector<TPedidoPreVenda> Listar(const TFiltroListaPreVenda& filtro);
    std::optional<TImpressaoPreVenda> DadosImpressao(int pedido);

    // The sellers of the company in use, by name.
    std::vector<TVendedorPreVenda> Vendedores();
    // The customer as the entry form shows it: RAZAO, then " - " and the CNPJ when it has one;
    // empty when the row is gone.
    QString TextoCliente(int cliente);
    // Every column of the company in use (names in upper case), for the printouts.
    QVariantMap DadosEmpresa();

    // For the point of sale's import: the order when it is finished ("F"), else nullopt.
    std::optional<TPreVendaFinalizada> LerFinalizada(int pedido);
    // "F" -> "I"; works inside the caller's transaction when one is open (the one that copies
    // the items). False when the order was not finished (already imported, say).
    [[nodiscard]] bool MarcarImportada(int pedido);

private:
    struct Cabecalho;
    Cabecalho TravarAberto(int pedido);
    int GravarItem(TItemPreVenda& item, const Cabecalho& cab);
    void RecalcularCabecalho(int pedido);
    void Encerrar(int pedido, TItemPreVenda* itemEmEdicao, SituacaoPreVenda nova);
    int ClientePadrao();

    TDados& m_dados;
};

// Whether the pre-sale terminal asks for a login: EMPRESA.LOGIN_OPERADOR_PRE_VENDA anything
// but "N" (blank asks too) and at least one row in USUARIOS.
bool QuarvelPedeLogin(TDados& dados);
