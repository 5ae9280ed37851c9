#pragma once
// The checkout of one sale without its window: payment lines, discount and surcharge editors and
// their spread over the items, customer document, the conclusion (F10) and the finishing routes.
//
// The conclusion asks every question first (checks, supervisor, instalments, deposit account)
// and only then writes, in one transaction that locks the sale row: the item shares, the sale's
// cash and change, the change on the cash line and the financial rows of every payment line. A
// failure anywhere in that write leaves nothing behind. Electronic payments and the receipt come
// after the commit; a finish (GravarFechamentoVenda and friends) is one transaction of its own.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "pos/sale/ItensVenda.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class TDados;
struct TVenda;

// A refusal of the checkout, with the text shown to the operator.
class EFechaVenda : public EFiscException
{
public:
    explicit EFechaVenda(const QString& texto) : EFiscException(texto) {}
    QString Texto() const { return Message(); }
};

// Where the conclusion stopped before writing anything (steps 3 to 16), each with its text.
enum class TParadaConclusao {
    SemCliente,
    SemVendedor,
    DescontoAcimaMaximo,
    AcrescimoAcimaMaximo,
    TerminalNaoCadastrado,
    PagamentoMenor,
    TrocoOutrasEspecies,
    TamanhoDocumento,
    VendaEmOutroTerminal,
    VendaJaFinalizada,
};
QString TextoParada(TParadaConclusao p);
// The refusal of a sale paid with the TEF method `forma` on a terminal whose TEF is off.
QString TextoTefDesligado(const QString& forma);

// One payment line of the sale (VENDAS_FPG joined to its method). A sale's lines are always in
// the order of their methods' codes (then of their own): the grid, the sale as read, the TEF
// charges and the receipt's payments alike, however often the checkout was opened, left and
// reopened (a line added later, or a method registered since, takes its method's place).
struct TLinhaPagamento
{
    int codigo = 0;
    int forma = 0;
    QString tipo;      // payment letter
    QString descricao; // method description
    QString atalho;    // method shortcut letter
    QString geracr;    // method movement kind
    Currency valor;
    Currency troco;
    bool fezTef = false;
};

// One proposed instalment of a receivable line.
struct TParcelaProposta
{
    QDate vencimento;
    Currency valor;
};

// What the instalments question is about: the line, its debtor and seller, and the method's
// number of instalments and interval in days as registered (0 when not set).
struct TPedidoParcelas
{
    int venda = 0;
    int forma = 0;
    int cliente = 0;
    int vendedor = 0;
    QString opcao; // letter: Q, F, C, E
    Currency valor;
    int parcelas = 1;
    int intervalo = 0;
    std::vector<TParcelaProposta> proposta;
};

// What the instalments dialog answered for one line: the instalments to write and the documents
// asked for them, made once the conclusion has committed the rows.
struct TRespostaParcelas
{
    enum class TCarne { Nenhum, Folha, Bobina };
    std::vector<TParcelaProposta> parcelas;
    bool boleto = false;           // "F5 | Boleto"
    TCarne carne = TCarne::Nenhum; // "F6 | Carnê": the booklet, on paper or on the roll
    TRespostaParcelas() = default;
    TRespostaParcelas(std::vector<TParcelaProposta> p) : parcelas(std::move(p)) {}
};

// The outside steps of the checkout. Members left empty take the checkout's own behaviour (the
// credit checks) or the windowless default; tests and screens replace them.
struct TServicosCheckout
{
    // Supervisor approval (discount or surcharge above the maximum; the credit checks of a user
    // who is not a supervisor).
    TAutorizador autorizarSupervisor;
    // Instalments of a receivable line: the rows to write, or nullopt ("back").
    std::function<std::optional<TRespostaParcelas>(const TPedidoParcelas&)> parcelas;
    // Once the conclusion committed: the boletos and booklet a line's instalments asked for.
    std::function<void(const TPedidoParcelas&, const TRespostaParcelas&)> documentosParcelas;
    // Bank account of a deposit line (sale, method, value): the account, or nullopt ("back").
    std::function<std::optional<int>(int venda, int forma, Currency valor)> contaDeposito;
    // Customer credit checks; false stops the conclusion (the checks showed why). Empty: the
    // checkout's own (TCreditoCliente, the authorisation by AutorizarContinuar).
    std::function<bool(int venda)> verificarCredito;
    // Card payments: charges the sale's TEF lines (false: not completed, with the text).
    std::function<bool(int venda, QString& erro)> processarTEF;
    // Confirms the approved TEF transactions once the sale is finished.
    std::function<void(int venda)> confirmarTEF;
    // Undoes the sale's approved, unconfirmed TEF transactions (false: refused, with the text).
    std::function<bool(int venda, QString& erro)> cancelarTEF;
    // PIX of the given value; raises EFechaVenda when not received.
    std::function<void(int venda, Currency valor)> receberPixEstatico;
    std::function<void(int venda, Currency valor)> receberPixDinamico;
    // The consumer receipt (NFC-e) of the sale; true when the route finished the sale. The checkout
    // windows put the program's document issuer here (TEmissorDocumento::LigarAoCheckout).
    std::function<bool(int venda)> transmitir;
    // The order documents of "F5 | Pedido" (printed, previewed or sent); true when delivered. The
    // order finishes the sale whatever this answers. Empty: TDocumentosVenda::Pedido.
    std::function<bool(int venda)> imprimirPedido;

    // The windowless defaults: no supervisor, the instalments as proposed, no deposit account,
    // TEF refused, PIX confirmed by the operator, the receipt not available.
    static TServicosCheckout Padrao();
};

// Visibility of the finishing page's buttons.
struct TBotoesFinalizacao
{
    bool nfce = true;       // "F4 | NFCe Online"
    bool pedido = false;    // "F5 | Pedido"
    bool finalizar = false; // "F6 | Finalizar"
    bool nfe = false;       // "F7 | NFe Online"
};

struct TResultadoConclusao
{
    bool ok = false;             // the finishing page opens
    QString mensagem;            // why it stopped ("" for a silent stop)
    bool focarGrade = false;     // the stop asks for the grid
    bool focarDocumento = false; // the stop asks for the document box
    bool finalizou = false;      // an automatic action finished the sale
    int pedidosEmissao = 0;      // receipt requests made by this conclusion
    TBotoesFinalizacao botoes;
};

class TFechamentoVenda
{
public:
    TFechamentoVenda(TDados& dados, int venda, TServicosCheckout servicos = TServicosCheckout::Padrao());

    int Venda() const { return m_venda; }
    TServicosCheckout& Servicos() { return m_servicos; }

    // Public state of the screen.
    QString vPessoa;
    QString vTelaPEDIDO;
    bool vFinalizou = false;
    bool bPixJaFeito = false;
    bool vImprime = false;
    // "Imprimir Endereço do Cliente" of the finishing page (the order with the delivery address).
    bool vEntrega = false;
    // The progress of "F5 | Pedido" (0 to 100; -1 hides it).
    std::function<void(int)> Progresso;

    // Hook run inside the conclusion's transaction just before its commit (tests inject faults).
    std::function<void()> AntesDoCommit;
    // Hook run just before the sale row is locked (tests line two terminals up).
    std::function<void()> AntesDoBloqueio;

    // --- Opening and payment lines -------------------------------------------------------------
    // Show: the items' discounts taken over, missing lines created, lines prepared.
    void Abrir();
    // One line per active method (ATIVO "S" or empty) that the sale does not have yet.
    int InserirLinhasPagamento();
    // Lines not paid electronically back to 0, then the cash pre-fill.
    void PrepararLinhasPagamento();
    std::vector<TLinhaPagamento> Linhas() const;
    // The lines of a sale already read.
    static std::vector<TLinhaPagamento> LinhasDe(const TVenda& venda);
    void InformarValor(int codigoLinha, Currency valor);
    // A shortcut letter: the line of that method gets the remaining amount; the line's code, 0 when
    // the letter belongs to no method (then `linhaAtual` gets it).
    int TeclaAtalho(const QString& letra, int linhaAtual);
    Currency TotalLinhas() const;
    Currency ValorRestante() const;
    Currency TrocoExibido() const;
    static QString TeclaDaLinha(int linha); // hidden "Tecla" column: 1-based row -> letter

    Currency TotalCartoes() const;
    Currency TotalLinhasTEF() const;
    Currency TotalTEFRealizado() const;
    QString ResumoPagamentos() const;
    // The NF-e payment kind (NFE_MASTER.TPPAG) of a payment letter.
    static int TipoParaFormaPagamento(const QString& letra);
    static bool ValidarDocumento(const QString& texto);

    // --- Sale row ------------------------------------------------------------------------------
    QVariant Campo(const QString& coluna) const; // VENDAS_MASTER column of the sale
    void CalcularTotalVenda();

    // --- Discount and surcharge editors (each one transaction) ---------------------------------
    void edtPercenutalExit(Currency percentual);
    void edtDescontoExit(Currency desconto);
    void edtPercentualAcrescimoExit(Currency percentual);
    void edtAcrescimoExit(Currency acrescimo);
    // A price table chosen (its surcharge percentage applied).
    void DBLookupComboBox4Exit(int tabela);
    void RatearDesconto();
    void RatearAcrescimo();
    Currency TotalDescontoItens() const;
    Currency TotalAcrescimoItens() const;

    // --- Customer and document -----------------------------------------------------------------
    struct TClienteEncontrado
    {
        int codigo = 0;
        QString razao;
        QString cnpj;
        int tabelaPreco = 0;
    };
    std::vector<TClienteEncontrado> PesquisarClientes(const QString& texto) const;
    void SelecionarCliente(const TClienteEncontrado& c);
    void InformarCPF(const QString& documento); // DBEdit5Exit: the CPF link
    // Raises EFechaVenda with the message when the document is not acceptable.
    bool ValidarCPFNota() const;
    static bool ValidarCPFNota(const QString& cpfNota);

    // --- Customer for an NF-e (model 55) ---------------------------------------------------------
    // A customer other than the default one whose CNPJ/CPF has valid check digits.
    bool ClienteIdentificadoNFe() const;
    // True when the customer's registration has what an NF-e needs; otherwise `faltas` gets one
    // line per missing item (TextoCadastroIncompleto), or "Cliente não encontrado no cadastro.".
    bool CadastroClienteCompletoNFe(QString& faltas) const;
    // The columns of the customer's registration that an NF-e needs.
    struct TCadastroClienteNFe
    {
        int codigo = 0;
        QString razao, cnpj, ie, isento, endereco, numero, bairro, cep, municipio, uf, email;
        int codmun = 0;
    };
    std::optional<TCadastroClienteNFe> CadastroCliente() const;
    // Opens the sale's customer in `editar` (the registration form); on its answer true, writes
    // the columns it changed in one transaction. "" when done or left; otherwise the text shown
    // ("Cliente não encontrado no cadastro." or "Erro ao abrir o cadastro do cliente: ...").
    QString CompletarCadastroCliente(const std::function<bool(TCadastroClienteNFe&)>& editar);
    enum class TFaltaCadastro { IE, Endereco, Numero, Bairro, CEP, Municipio, UF, CodigoMunicipio };
    static QString TextoCadastroIncompleto(TFaltaCadastro f);
    // What keeps an NF-e from being issued for this sale (an NFC-e or NF-e already issued); "".
    QString VendaJaTemDocumentoNFe() const;
    // "F7 | NFe Online" once the customer checks above passed (cash terminals only): the sale's
    // NF-e rows (TNFeVenda: a new row, the open one of an earlier F7 refreshed, or the issued one
    // linked), then `abrir` shows the NF-e screen on the row (false: no NF-e screen in this
    // program; the rows stay for the NF-e screen of the back office). Transmitted ("2") or in
    // contingency ("7"): the link and the finish commit together; left open: its number given
    // back while it is the last of its series. A failure comes back as "Erro ao preparar NFe: "
    // + its text, each step's committed rows kept (the master with its number).
    struct TResultadoNFe
    {
        bool emitida = false;
        QString mensagem;
    };
    TResultadoNFe cxNFeClick(const std::function<bool(int codigo)>& abrir);
    static QString TextoNFeCriada() { return QStringLiteral("NF-e criada, conclua-a na tela de NF-e"); }

    // --- Bill split and observations ----------------------------------------------------------
    // The company shows the split ("Dividir a conta por:").
    bool MostraRateio() const;
    // TOTAL divided by the number of people (1 to 20), to the cent.
    static Currency ValorPorPessoa(Currency total, int pessoas);
    Currency ValorPorPessoa(int pessoas) const;
    // The sale's observations ("Informações Adicionais").
    QString Observacoes() const;
    void GravarObservacoes(const QString& texto);

    // --- Customer credit -----------------------------------------------------------------------
    // The four credit checks with the authorisation to continue (TCreditoCliente::Verificar).
    bool VerificarCredito();
    // After the message of an overridable credit check: a signed-in supervisor is asked "Deseja
    // continuar a venda?", anyone else needs the supervisor dialog. Left in TDados::vAutorizar.
    bool AutorizarContinuar();

    // --- Conclusion and finish -----------------------------------------------------------------
    TResultadoConclusao btnConcluirClick();
    // Writes the financial rows of the lines; inside the caller's transaction.
    void ConferirLancamentos();
    // "F6 | Finalizar": asks when the terminal says so; true when the sale was finished.
    bool cxFinalizarClick();
    // "F4 | NFCe Online": the receipt request; true when it finished the sale. The sale's TEF
    // payments are confirmed once it is "F" (after the route's commit).
    bool cxTransmitirClick();
    // Every finishing route ends here: when the sale is "F", its pending TEF payments are
    // confirmed (in the order they were approved). True when the sale is finished.
    bool ConfirmarTEFSeFinalizada();
    void FinalizarSemDocumento();
    // "F5 | Pedido": the order documents (imprimirPedido), then the sale finished without a fiscal
    // document whatever they came to (a failure of theirs is shown first). True when finished.
    bool cxPedidoClick();
    // The final update (with the cash-register movement), the zero lines gone, lines stamped: the
    // sale's totals from its items as given (the sale read inside this unit of work when not).
    void GravarFechamentoVenda(const QString& flag);
    void GravarFechamentoVenda(const TVenda& venda, const QString& flag);
    void ExcluirLinhasZeradas();
    // The cash-register movement of a finished sale (its TOTAL and TOTAL_TROCA as stored).
    void GravarMovimentoCaixa();
    // Leaving the screen. `paginaFinalizacao`: the finishing page is shown. True when the screen
    // closes; false when it stays (back on the payment page when it was on the finishing page).
    bool Sair(bool paginaFinalizacao);

private:
    struct Resposta; // the answers gathered before the write
    // The one receipt request of a sale with an electronic line. Finished ("F"): its TEF payments
    // confirmed, true. Otherwise (the request raised or left the sale open) its TEF payments are
    // undone and `falha` says what happened.
    bool EmitirComPagamentoEletronico(QString& falha);
    void GravarConclusao(const std::vector<Resposta>& respostas, Currency dinheiro, Currency troco);
    // The boletos and booklets the instalments dialogs asked for, after the commit.
    void DocumentosParcelas(const std::vector<Resposta>& respostas);
    void RatearItens(bool desconto);
    bool TemOrigem() const; // service order or quote
    // The movement of the sale's total and exchanged value, once the sale is "F".
    void GravarMovimentoCaixa(Currency total, Currency troca);
    QString Flag(const char* coluna) const; // terminal column, trimmed upper
    QString Emp(const char* coluna) const;  // company column, trimmed upper
    Currency EmpValor(const char* coluna) const;
    QDate Hoje() const;
    int ClientePadrao() const;

    TDados& m_dados;
    int m_venda;
    TServicosCheckout m_servicos;
    Currency FValorDescontoInicial;
    Currency FPercentualInicial;
};
