#pragma once
// The rules of a purchase record (COMPRA and its COMPRA_ITENS lines) without its window: a new
// purchase's defaults, the access key, each line's validation and its effect on stock and on the
// stock log, the header's totals, and the finalisation (payables, cost and price updates, "F").
//
// Each line post or delete is one transaction with its stock moves and log rows (a delete that a
// supplier return still points at is refused by the database and changes nothing). The finalisation
// asks its questions first and then writes payables, cash, costs, prices and the status in one
// transaction, so an instalment screen closed without concluding leaves the earlier payables as
// they were. Keys come from the tables' sequences.
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <optional>

class TDados;
struct TItemEntrada;

// The fields of a line that the editor or the import gives.
struct TLinhaCompra
{
    int Id = 0; // 0: a new line
    int Produto = 0;
    int Grade = 0;
    Currency Qtd = Currency::fromInt(1);
    Currency VlUnitario;
    Currency Desconto, Frete, Seguro, Despesa;
    Currency AliqIcms, AliqSt, AliqPis, AliqCof, AliqIpi;
    Currency VlIpi, VlSt; // imported purchases: the invoice's amounts (manual ones are computed)
    QString Cfop, CstIcm, CstPis, CstCof, CstIpi;
    Currency PrVenda;
    Currency PrecoCusto; // the import's unit cost; 0 for none
};

// An instalment the payables will hold.
struct TParcelaCompra
{
    QString Doc;
    QDate Vencimento;
    Currency Valor;
    QString Historico;
};

// What the instalment screen is given.
struct TPedidoParcelas
{
    int Compra = 0;
    int Fornecedor = 0;
    int Empresa = 0;
    QString NotaFiscal;
    QString NomeFornecedor;
    Currency Total;
    Currency Bonificacao;
    QString Xml;
    QVector<TParcelaCompra> Pagas; // instalments with a payment: they stay
};

// What the instalment screen answers when concluded.
struct TPlanoParcelas
{
    QVector<TParcelaCompra> Parcelas;
    Currency Entrada; // down payment in cash
    bool LeuDuplicata = false;
    bool DaDuplicata = false; // made from the invoice's duplicates (the user is recorded on them)
};

class IParcelamentoCompra
{
public:
    virtual ~IParcelamentoCompra() = default;
    // nullopt: the operator cancelled.
    virtual std::optional<TPlanoParcelas> Parcelar(const TPedidoParcelas& pedido) = 0;
};

enum class TFimFinalizacao { Finalizada, SemItens, SemFornecedor, VoltouParaPrecos, NaoConfirmada, ParcelasCanceladas };

struct TResultadoFinalizacao
{
    TFimFinalizacao Fim = TFimFinalizacao::Finalizada;
    int CustosAjustados = 0;
    int FalhasCusto = 0;
    int FalhasPreco = 0;
    int SoCusto = 0;
};

struct TChaveCompra
{
    QString Modelo, Serie, Numero;
};

class TCompra
{
public:
    explicit TCompra(TDados& dados) : m_dados(dados) {}

    // A new manual purchase of the working company: "A", today, flags S/S/N/S, money 0.
    int Nova();
    // Header columns the editor changes (supplier, dates, flags, freight...); a manual purchase may
    // also type its tax totals and total. On a manual purchase TOTAL follows unless it was typed;
    // an imported one keeps its invoice totals.
    void AlterarCabecalho(int compra, const QVariantMap& colunas);

    // nullopt unless the key is 44 digits with a valid check digit, state, year-month and CNPJ/CPF.
    static std::optional<TChaveCompra> LerChave(const QString& chave);
    // A manual purchase's key, filling model, series and number; "Chave da NFe é Inválida" when bad.
    void DefinirChave(int compra, const QString& chave);

    // Validates and writes a line with its stock move and log row; the line's key.
    int PostarLinha(int compra, const TLinhaCompra& linha);
    void ExcluirLinha(int linha);
    // Manual purchases: the sums of the lines and TOTAL = products + IPI + ST + freight + other costs
    // + insurance - discount.
    void RecalcularTotais(int compra);
    // Manual purchases: TOTAL alone from the header's sums and charges.
    void RecalcularTotal(int compra);

    int ContaItensSemPrecoVenda(int compra);
    bool ProdutoSemPrecoVenda(int produto);
    // The bonus goods' value (lines of non-onerous CFOPs, with their taxes and charges).
    Currency BonificacaoDaCompra(int compra);

    TResultadoFinalizacao Finalizar(int compra, IParcelamentoCompra* parcelamento);

private:
    TDados& m_dados;
};

// The cost item of a line row (the editor's ItemDeCustoDoItemCompra).
TItemEntrada ItemDeCustoDaLinha(const QVariantMap& linha);

// A purchase line's stock move: the product's balance through the data module (kits and services
// skipped there) and, for a product sold in sizes, its grid row; nothing for no product or quantity.
void MoverEstoque(TDados& d, int produto, int grade, Currency qtd);

// The next key of a table keyed by ID from its sequence GEN_<TABELA>_ID (moved past the greatest key
// stored when it lags behind).
int ProximoId(TDados& dados, const QString& tabela);
