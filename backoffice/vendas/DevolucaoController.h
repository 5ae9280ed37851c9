#pragma once
// The owner of every effect of a sale's return, and of the customer's store credit that returns
// give (CLIENTE_CREDITO: "G" credit given by a return, every other type a use or a refund of it).
//
// A return is an open document (DEVOLUCAO_MASTER "A" with its DEVOLUCAO_DETALHE rows) until
// FinalizarDevolucaoVenda applies, in one transaction of its own, the goods back into stock
// (sellable or damaged), exactly one money destination, optionally the return NF-e, and the
// closing of the return: all of it is written or nothing is. CancelarDevolucaoVenda undoes a
// finalised return the same way; EmitirNFeDevolucaoVenda makes the return NF-e of a finalised
// return later.
//
// The return of goods to a supplier (DEVOLUCA_COMPRA_M "A" with its DEVOLUCAO_COMPRA_D rows) is
// finalised and reverted here the same way (FinalizarDevolucaoCompra, CancelarDevolucaoCompra): its
// goods out of stock, the purchase's payables abated with the excess as a receivable from the
// supplier, the return NF-e to the supplier. Both kinds of return NF-e are written by one writer,
// their CFOPs come from one map by direction, and both abatements run one algorithm.
//
// Money is the project's fixed-point Currency; the returned total is the items' sum rounded to
// cents by ABNT NBR 5891, and every amount written (cash, abatement, credit, payable) is in cents.
//
// The credit ledger:
//   SaldoCreditoCliente    the balance of a customer over every company: the "G" values less all
//                          the others (0 when none).
//   UtilizarCreditoCliente a "U" row spending credit on a sale. The customer's row is locked first
//                          and the balance check and the insert are one statement after the lock,
//                          so two terminals spending one customer's credit at once never both
//                          pass: the second waits for the first and finds the balance it left. It
//                          joins the caller's open transaction (a savepoint), else commits by itself.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TDados;
struct TEmpresaNFeDevolucao;
struct TPedidoNFeDevolucao;
struct TTitulosDevolucao;

// A refusal of a return or of the credit ledger, with the text shown to the operator.
class EDevolucao : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// Where the money of a return goes; each value has the TIPO_DEVOLUCAO text the callers store.
enum class TDestinoFinanceiroDevolucao {
    dfTrocaMercadoria, // "TROCA MERCADORIA": the customer takes other goods; stock only
    dfDevolveDinheiro, // "DEVOLVE DINHEIRO": cash out of the drawer (supervisor; the sale's cash at most)
    dfEstornaParcela,  // "ESTORNA PARCELA": abates the sale's open instalments, the excess as credit
    dfGeraCredito,     // "GERA CREDITO": the whole value as customer credit
    dfReembolsoCPagar  // "REEMBOLSO": a payable to the customer of the whole value
};

// Which return: goods coming back from a customer (a sale's return) or going back to a supplier (a
// purchase's return). The return NF-e, its CFOP and its abatements follow the direction.
enum class TDirecaoDevolucao { Venda, Compra };

// The ICMS situation of an item of a return NF-e: a CST (normal regime) or a CSOSN (simple regime).
struct TSituacaoIcmsDevolucao
{
    QString cst, csosn;
};

// What a finalisation (or the later NF-e) did.
struct TResultadoDevolucao
{
    int CodigoNFe = 0; // NFE_MASTER.CODIGO of the return NF-e, 0 when none
    int NumeroNFe = 0;
    QString SerieNFe;
    Currency ValorDevolucao;
    Currency ValorAbatidoParcelas;
    Currency ValorCredito;
    Currency ValorReembolso;
    Currency ValorCaixa;
    QString Resumo; // summary lines, each preceded by CR LF

    void Clear() { *this = TResultadoDevolucao{}; }
};

class TDevolucaoController
{
public:
    // Asked before a cash refund when the signed-in user is not a supervisor (the supervisor
    // dialog; true when a supervisor approved). Without one a cash refund by a user who is not a
    // supervisor is refused.
    using TAutorizador = std::function<bool()>;

    explicit TDevolucaoController(TDados& dados, TAutorizador autorizarDinheiro = {});

    // Finalises open return `aDevolucao`. Every check comes before anything is written; a failure
    // inside the transaction undoes everything and raises "Devolucao NAO finalizada (nenhum dado
    // foi gravado): " with the cause. Refused while a transaction is open on the connection. The
    // caller stores TIPO_DEVOLUCAO matching `aDestino` beforehand.
    TResultadoDevolucao FinalizarDevolucaoVenda(int aDevolucao, TDestinoFinanceiroDevolucao aDestino, bool aEmitirNFe);
    // The return NF-e of finalised return `aDevolucao` that has none, in a transaction of its own.
    TResultadoDevolucao EmitirNFeDevolucaoVenda(int aDevolucao);
    // Cancels an open return, or reverts a finalised one (stock, abatement, cash, credit, refund
    // payable and its unsent NF-e) in one transaction; the summary lines for the caller's message.
    QString CancelarDevolucaoVenda(int aDevolucao);

    // Finalises open purchase return `aDevolucao` (DEVOLUCA_COMPRA_M "A"): its goods leave stock (kits
    // by their components, the purchase line's size and a batch of the product), optionally the
    // purchase's open payables are abated (the excess a receivable from the supplier) and the return
    // NF-e to the supplier is made, open for the NF-e form to transmit. Checks first, then one
    // transaction, as FinalizarDevolucaoVenda. Abating or issuing needs the supplier.
    TResultadoDevolucao FinalizarDevolucaoCompra(int aDevolucao, bool aAbaterCPagar, bool aEmitirNFe);
    // Cancels an open purchase return, or reverts a finalised one (stock, abatement, receivable and
    // its unsent NF-e) in one transaction; the summary lines.
    QString CancelarDevolucaoCompra(int aDevolucao);
    // The purchase's access key (trimmed; empty when none): true when it has 44 characters.
    static bool CompraTemChave(TDados& dados, int aCompra, QString& oChave);

    // The sale's authorised NF-e ("NF-e 55") or, failing that, its newest authorised NFC-e
    // ("NFC-e 65"), with its 44-digit key; false (both empty) when it has neither.
    static bool VendaTemDocFiscal(TDados& dados, int aVenda, QString& oModelo, QString& oChave);
    static Currency SaldoCreditoCliente(TDados& dados, int aCliente);
    // Raises EDevolucao "Valor de credito invalido." for a value of 0 or less and "Saldo de credito
    // do cliente insuficiente." when the value passes the balance by more than 0.005 (nothing is
    // written then); database errors (a lock held too long by another terminal) as ErroBanco.
    // Returns the new row's CODIGO.
    static int UtilizarCreditoCliente(TDados& dados, int aCliente, int aVenda, Currency aValor, int aEmpresa);

    // The TIPO_DEVOLUCAO text of a destination, and back (nullopt for an unknown text).
    static QString TextoDestino(TDestinoFinanceiroDevolucao d);
    static std::optional<TDestinoFinanceiroDevolucao> DestinoDoTexto(const QString& texto);
    // CFOP of a returned sale item: the product's own return CFOP (4 characters; one beginning
    // with 1 or 2 takes the operation's prefix), else the origin CFOP mapped (x101 -> 201,
    // x401/x402 -> 410, x403/x405 -> 411, x655/x656 -> 660, x933/x949 -> 949, else 202) after
    // the prefix "1" within the state or "2" from another state.
    static QString CFOPDevolucaoVenda(const QString& aCfopOrigem, bool aMesmoEstado, const QString& aCfopProduto);
    // CFOP of an item returned to the supplier: "5" within the state or "6" to another, then the
    // entry CFOP mapped (x101/x111/x116/x120 -> 201, x401 -> 410, x403/x406 -> 411, x651 -> 660,
    // x652 -> 661, x653 -> 662, x910/x911/x949 -> 949, else 202).
    static QString CFOPDevolucaoCompra(const QString& aCfopEntrada, bool aMesmoEstado);
    // Both maps in one place; the product's own CFOP counts only for a sale's return.
    static QString CFOPDevolucao(TDirecaoDevolucao aDirecao, const QString& aCfopOrigem, bool aMesmoEstado,
                                 const QString& aCfopProduto = {});
    // The ICMS situation of an item returned to the supplier under company regime `aCrt`: CRT 3
    // the purchase's CST by its last two digits ("60" under ST, "90" when none); any other regime
    // CSOSN "500" under ST, else "900".
    static TSituacaoIcmsDevolucao SituacaoIcmsDevolucaoCompra(int aCrt, const QString& aCstCompra, bool aST);
    // `valor` x `parte` / `todo`, exact, rounded once to cents with halves away from zero.
    static Currency Proporcional(Currency valor, Currency parte, Currency todo);
    // The text of a failure as the operator reads it (the over-return guard of the database by the
    // sentence of its exception).
    static QString TextoDaFalha(const std::exception& e);

    static constexpr const char* TextoValorInvalido = "Valor de credito invalido.";
    static constexpr const char* TextoSaldoInsuficiente = "Saldo de credito do cliente insuficiente.";
    static constexpr const char* PrefixoFinalizacao = "Devolucao NAO finalizada (nenhum dado foi gravado): ";
    static constexpr const char* PrefixoNFe = "NF-e de devolucao NAO gerada (nenhum dado foi gravado): ";
    static constexpr const char* PrefixoEstorno = "Estorno NAO aplicado (nenhum dado foi gravado): ";
    static constexpr const char* TextoSemFornecedor = "NFe de devolucao exige fornecedor identificado.";

private:
    struct Cabecalho;
    struct ItemEstoque;
    struct NFeGerada
    {
        int codigo = 0;
        int numero = 0;
        QString serie;
    };

    Cabecalho LerCabecalho(int aDevolucao);
    std::vector<ItemEstoque> ItensEstoque(int aDevolucao);
    void RetornarEstoqueVenda(int aDevolucao);
    void ReverterEstoqueVenda(int aDevolucao);
    void MoverAvariado(int aProduto, Currency q, int sinal);
    void RegistrarAcertoEstoque(int aProduto, const QString& es, Currency q, const QString& transacao,
                                const QString& motivo);
    void RecalcularDevolvido(int aDevolucao);
    Currency AbaterParcelasReceber(int aVenda, int aDevolucao, Currency aValor);
    // The titles of origin document `aOrigem` abated newest due date first by `aValor` at most, each
    // abatement traced; the amount abated.
    Currency AbaterTitulos(const TTitulosDevolucao& t, int aOrigem, int aDevolucao, Currency aValor);
    // Every traced abatement of the return undone and its trace deleted; the amount given back.
    Currency ReverterAbatimento(const TTitulosDevolucao& t, int aDevolucao);
    TEmpresaNFeDevolucao LerEmpresaNFe(int aEmpresa);
    bool MesmoEstado(int aPessoa, const TEmpresaNFeDevolucao& e);
    NFeGerada GravarNFeDevolucao(const TPedidoNFeDevolucao& p);
    // Purchase returns.
    struct CabecalhoCompra;
    struct ItemEstoqueCompra;
    CabecalhoCompra LerCabecalhoCompra(int aDevolucao);
    std::vector<ItemEstoqueCompra> ItensEstoqueCompra(int aDevolucao);
    void BaixarEstoqueCompra(int aDevolucao, int aFornecedor);
    void ReverterEstoqueCompra(int aDevolucao);
    void MoverEstoqueCompra(int aDevolucao, int aFornecedor, bool aSaida);
    Currency AbaterParcelasPagar(int aCompra, int aDevolucao, Currency aValor);
    int GerarRessarcimentoCReceber(int aFornecedor, int aEmpresa, Currency aValor, int aDevolucao);
    NFeGerada GerarNFeDevolucaoCompra(int aDevolucao, int aCompra, int aEmpresa, int aFornecedor);
    int GerarCreditoCliente(int aCliente, int aEmpresa, Currency aValor, int aDevolucao);
    int GerarReembolsoCPagar(int aCliente, int aEmpresa, Currency aValor, int aDevolucao);
    void LancarSaidaCaixa(int aDevolucao, int aEmpresa, Currency aValor, int aVenda);
    NFeGerada GerarNFeDevolucaoVenda(int aDevolucao, int aVenda, int aVendedor, int aEmpresa, int aCliente);
    QString UFPessoa(int aPessoa);
    bool CFOPCadastrado(const QString& aCfop);
    // After a rollback: an NF-e number drawn for the undone work is burnt; it is named for voiding.
    void AlertarNumeroPerdido(int aDevolucao);
    // Rolls the operation's transaction back and raises its failure under `prefixo` (with the
    // alert of a burnt NF-e number).
    [[noreturn]] void Desfazer(const char* prefixo, int aDevolucao, const std::exception& e);
    // A transaction of its own on the shared connection: false when one is open already.
    bool IniciarTransacao();
    void ConfirmarTransacao();
    // The return NF-e's situation and number for a reversal (empty and 0 when none); one authorised
    // or signed in contingency refuses the reversal.
    void LerNFeParaEstorno(int aNFe, QString& oSituacao, int& oNumero);
    // An NF-e never sent, whole (items, instalments, references, header); true.
    bool ApagarNFeRascunho(int aNFe);
    static QString LinhaNFeGerada(const NFeGerada& nfe);
    static QString LinhaNFeMantida(int aNumero);

    TDados& m_dados;
    TAutorizador m_autorizarDinheiro;
    // The NF-e number drawn by the running operation (0 when none).
    int m_numeroReservado = 0;
    QString m_serieReservada;
    int m_empresaReservada = 0;
};
