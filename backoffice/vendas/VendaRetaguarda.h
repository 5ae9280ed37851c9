#pragma once
// The back office's sale entry without its window (TfrmCadvenda shows it): the user's open sale of
// the screen "PVENDA" resumed or created, its customer and seller, a discount or a surcharge on the
// whole sale, the items through the counter's own lookup, prices and checks (TEntradaProduto and
// TItensVenda in back-office mode: nothing moves stock), saving as an order ("G") and the steps
// around the checkout. Each write is one committed step; the sale row is held here between them
// as the screen shows it.
#include "common/base/Currency.h"
#include "pos/sale/BuscaDescricao.h"
#include "pos/sale/EntradaProduto.h"
#include "pos/sale/ItensVenda.h"
#include "pos/sale/ParametrosVenda.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <memory>

class TDados;
class TDMEstoque;

// The sale row (VENDAS_MASTER) as the entry screen holds it.
struct TVendaPedido
{
    int CODIGO = 0, ID_CLIENTE = 0, FK_VENDEDOR = 0, FK_USUARIO = 0, FK_CAIXA = 0, LOTE = 0, FKEMPRESA = 0;
    int FK_OS = 0, FKORCAMENTO = 0;
    QDate DATA_EMISSAO, DATA_SAIDA;
    QTime HORA;
    QString CPF_NOTA, NOME, OBSERVACOES, SITUACAO, TIPO, TELA;
    Currency SUBTOTAL, DESCONTO, PERCENTUAL, ACRESCIMO, PERCENTUAL_ACRESCIMO, TOTAL;
    // The customer's display fields (from the customer list, not stored in the sale).
    QString VIRTUAL_CNPJ, VIRTUAL_ENDERECO, VIRTUAL_NUMERO, VIRTUAL_BAIRRO, VIRTUAL_CIDADE, VIRTUAL_UF, VIRTUAL_CEP,
        VIRTUAL_CELULAR, VIRTUAL_COMPLEMENTO;

    // Made from a service order or a quote: their discount is kept.
    bool DeOrdemOuOrcamento() const { return FK_OS != 0 || FKORCAMENTO != 0; }
};

// A customer of the name box's list.
struct TClienteVenda
{
    int CODIGO = 0;
    QString RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, FONE1, CELULAR1, COMPLEMENTO;
};

// Customers (CLI "S") whose name or tax number begins with the text (the name anywhere when the
// company searches by part), the typed text bound; the sale entry and the quote entry list them.
QVector<TClienteVenda> PesquisaClientesVenda(TDados& dados, const QString& texto);

struct TVendedorVenda
{
    int CODIGO = 0;
    QString NOME;
};

// An item of the sale as the items grid shows it (newest first).
struct TItemVendaRetaguarda
{
    int CODIGO = 0, ITEM = 0, ID_PRODUTO = 0;
    QString DESCRICAO, UNIDADE, OBSERVACAO;
    Currency QTD, PRECO, TOTAL;
};

// Why the screen cannot stay open.
enum class TAberturaVenda { Pronta, TerminalNaoCadastrado, CaixaFechado };

class TVendaRetaguarda
{
public:
    static constexpr const char* kTela = "PVENDA";

    explicit TVendaRetaguarda(TDados& dados);
    ~TVendaRetaguarda();

    // --- Opening ------------------------------------------------------------------------------
    // This computer's terminal row (TDados::TerminalCaixa from EH_CAIXA); false when the computer
    // is not registered ("Terminal não cadastrado!").
    bool VerificaTerminal();
    // The user's open register (TDados::idCaixa and Lote set from it); false when none is open.
    bool CaixaEstaAberto();
    // The highest open ("X") back-office sale of the user in the working company; 0 when none.
    int BuscaVendaAberta() const;
    // Resumes the user's open sale (put in edit with the date, time, register and lot of now) or
    // creates one.
    void VendaExiste();
    // A new open sale row with the entry's defaults, committed, then opened.
    void inserevenda();
    // Reads sale `codigo` of the screen `tela`; false when there is no such row.
    bool AbreVenda(int codigo, const QString& tela = QString::fromLatin1(kTela));

    const TVendaPedido& Venda() const { return m_venda; }
    // The row to change (it stays in edit until the next Post).
    TVendaPedido& Editar();
    bool EmEdicao() const { return m_edicao; }
    // Writes the row's header columns, then the totals; committed. Nothing when not in edit.
    void Post();
    // Recomputes and stores the totals of sale `codigo` (committed), then re-reads the row when it
    // is the current one (a pending edit keeps its header fields).
    void GravaTotais(int codigo);
    void CalculaTotais() { GravaTotais(m_venda.CODIGO); }

    // --- Discount and surcharge (the boxes of the bottom panel, left after typing) --------------
    void SairPercentualDesconto(Currency percentual);
    void SairDesconto(Currency valor);
    void SairPercentualAcrescimo(Currency percentual);
    void SairAcrescimo(Currency valor);
    void RecalculaTotal();

    // --- Customer and seller -----------------------------------------------------------------
    // Customers (CLI "S") whose name or tax number begins with the text (the name anywhere when the
    // company searches by part); the typed text is a bound value.
    QVector<TClienteVenda> PesquisaClientes(const QString& texto) const;
    // The highlighted customer into the sale (nullptr: none, the customer fields cleared and the
    // default consumer of the sale settings taken).
    void SelecionaCliente(const TClienteVenda* cliente);
    void LimpaCliente();
    QVector<TVendedorVenda> Vendedores() const;
    void SelecionaVendedor(int codigo);

    // --- Items --------------------------------------------------------------------------------
    TEntradaProduto& Entrada() { return *m_entrada; }
    TItensVenda& Itens() { return *m_itens; }
    const TParametrosVenda& Parametros() const { return m_par; }
    // The typing-time description search (price in force, stock), its text bound.
    QList<TLinhaBusca> PesquisaDescricao(const QString& texto) const;
    // Enter in the product box: the counter's lookup chain (code, barcode, reference, description).
    TResultadoEntrada EnterProduto(const QString& texto);
    // A row chosen in the search grid: the product by its code, the box showing the quantity
    // prefix (everything up to the "*") followed by its description.
    TResultadoEntrada EscolherProduto(int codigo, const QString& textoDigitado);
    // The price box is read-only only in fast mode with prices locked.
    bool PrecoSomenteLeitura() const;
    // Leaving the quantity box: the wholesale price once the quantity reaches it, and the total.
    void SairQuantidade();
    // Leaving the price box: the item inserted with the entry's quantity and price (a pending edit
    // of the sale row is posted first).
    TResultadoItem InsereItem(const QString& textoProduto);
    QVector<TItemVendaRetaguarda> ItensDaVenda() const;
    bool TemItens() const;
    // Deletes an item of this sale; the totals follow. Nothing moves stock.
    void ExcluirItem(int codigoItem);

    // --- Saving and concluding ----------------------------------------------------------------
    // F2 after the user's yes: "G" with the date, time, register and lot of now; committed.
    void GravaVenda();
    // The checks of F3 before the checkout opens: false with the message to show. The sale
    // finished by another instance switches the entry to the user's open (or a new) sale.
    bool PreparaFinalizacao(QString& mensagem);
    // After the checkout: once it finished the sale, the row stays as the checkout left it and the
    // entry moves to the user's next open sale (or a new one).
    void AposFinalizacao(bool finalizou);
    void NovaVenda();
    // Closing the screen: a sale without items is dropped when it was not being edited (a sale
    // created by this opening), while a resumed one only loses its pending edit.
    void Fechar();

private:
    void lerVenda(int codigo, const QString& tela);
    TDados& m_dados;
    TParametrosVenda m_par;
    std::unique_ptr<TDMEstoque> m_estoque;
    std::unique_ptr<TEntradaProduto> m_entrada;
    std::unique_ptr<TItensVenda> m_itens;
    TVendaPedido m_venda;
    bool m_edicao = false;
};
