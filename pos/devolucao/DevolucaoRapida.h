#pragma once
// The quick return of the sale counter without its window: the sale found by the key of its
// consumer receipt, the receipt's number, the sale's number or the customer's CPF; an open
// return (DEVOLUCAO_MASTER "A" and one DEVOLUCAO_DETALHE row per sale item with a balance)
// written as soon as the sale is loaded and kept up to date while the cashier edits; the money's
// destination (exchange, cash with a supervisor and an open register, store credit for an
// identified customer); the finish through TDevolucaoController; the receipt; and the removal of
// a return that was never finished.
//
// Every message and question goes through TDialogo; the windows a step needs (supervisor,
// customer identification, the return NF-e) are asked through TJanelasDevolucao.
#include "backoffice/vendas/DevolucaoController.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <memory>

class TDados;
class TRelatorioHtml;

namespace devolucao {

// The windows the steps ask for. The screen implements them with its dialogs; tests answer them.
class TJanelasDevolucao
{
public:
    virtual ~TJanelasDevolucao() = default;
    // The supervisor's approval (sets TDados::vAutorizar when one approves).
    virtual bool AutorizarSupervisor() = 0;
    // The customer identification on the suggested CPF; true with a chosen code above 0.
    virtual bool IdentificarCliente(const QString& cpfSugerido, int& oCodigo, QString& oNome) = 0;
    // The NF-e form on the return NF-e `codigo` for checking and transmitting.
    virtual void AbrirNFe(int codigo) = 0;
};

// "O número digitado é de:": a number of up to 9 digits names a sale or an NF-e receipt.
enum class TTipoNumero { Venda, NFCe };

// What a search did: said why nothing happened, loaded a sale, or listed the sales of a CPF.
enum class TResultadoBusca { Nada, Carregada, ListaCpf };

// One sale of the CPF panel.
struct TVendaCpf
{
    int venda = 0;
    QDate data;
    QString cliente;
    Currency total;
};

// One row of the items grid (a DEVOLUCAO_DETALHE row of the open return).
struct TItemDevolucao
{
    int codigo = 0;  // DEVOLUCAO_DETALHE.CODIGO
    int produto = 0; // FK_PRODUTO
    QString descricao;
    Currency saldo; // QTD_VENDIDA: what the sale item had left to return when loaded
    Currency qtd;
    QString status; // STATUS_RETORNO
    Currency preco, total;
};

// The destinations of the window's radio group, in its order.
enum class TEscolhaDestino { Troca = 0, Dinheiro = 1, Credito = 2 };

// How F10 ended: stopped before anything (said, or silently as the step asks), refused by the
// controller (the return stays open for another try), or finished.
enum class TFimFinalizacao { Parado, Recusado, Finalizada };

class TDevolucaoRapida
{
public:
    TDevolucaoRapida(TDados& dados, TJanelasDevolucao& janelas);
    // An open return that was not finished is removed.
    ~TDevolucaoRapida();
    TDevolucaoRapida(const TDevolucaoRapida&) = delete;
    TDevolucaoRapida& operator=(const TDevolucaoRapida&) = delete;

    // --- Search and load -----------------------------------------------------------------------
    // "Localizar (Enter)": the digits of the entry decide (44 a receipt key, 11 a CPF, up to 9 a
    // number of `tipo`).
    TResultadoBusca Localizar(const QString& entrada, TTipoNumero tipo);
    // The sales found for the last CPF (newest first, at most 30).
    const QVector<TVendaCpf>& VendasCpf() const { return FVendasCpf; }
    // Loads finished sale `venda`: the open return of another sale is removed first, the new one
    // written with its items in one transaction. False when refused (said).
    bool CarregarVenda(int venda);

    // --- The open return -----------------------------------------------------------------------
    int Venda() const { return FVenda; }
    int Devolucao() const { return FDevolucao; }
    bool Finalizada() const { return FFinalizada; }
    bool TemDoc() const { return FTemDoc; }
    const QString& Modelo() const { return FModelo; }
    const QString& Chave() const { return FChave; }
    const QString& CpfNota() const { return FCpfNota; }
    int ClienteAtual() const { return FClienteAtual; }
    const QString& NomeCliente() const { return FNomeCliente; }
    const QString& InfoVenda() const { return FInfoVenda; }
    // The header line ("Nenhuma venda carregada" before a sale) and whether it names the default
    // customer (drawn dark red, with "[NÃO IDENTIFICADO - F8]").
    QString Cabecalho() const;
    bool ClienteNaoIdentificado() const;
    // The NF-e check box: enabled only for a sale with an authorised document; its caption.
    bool NFeDisponivel() const { return FDevolucao > 0 && FTemDoc; }
    QString LegendaNFe() const;

    // The items in CODIGO order.
    QVector<TItemDevolucao> Itens() const;
    // Stores an edited row: a negative quantity becomes 0, an empty status "REVENDA", TOTAL =
    // QTD x PRECO; committed. A quantity above the row's balance (+ 0.0005) is refused: the
    // message is returned and nothing is written. Empty when stored.
    QString AlterarItem(int codigo, Currency qtd, const QString& status);
    // The sum of TOTAL over the rows with a quantity, and its label.
    Currency Total() const;
    QString TextoTotal() const;

    // F8: the customer identification on the sale's CPF; the chosen customer becomes the return's.
    bool IdentificarCliente();

    // F10. `emitirNFe`: the check box ticked (ignored when the sale has no authorised document).
    TFimFinalizacao Finalizar(TEscolhaDestino escolha, bool emitirNFe);
    // The result of the last finish.
    const TResultadoDevolucao& Resultado() const { return FResultado; }
    TEscolhaDestino EscolhaFinalizada() const { return FEscolha; }

    // The receipt of the finished return: asks "Imprimir o comprovante da devolução?" and opens
    // it unless No.
    void ImprimirComprovanteDevolucao();
    // The receipt's report as built for the finished return (title, lines, signature, rows).
    std::unique_ptr<TRelatorioHtml> MontarComprovante() const;

    // Removes the open return that was not finished (items, then the header while still "A"),
    // in one transaction; failures are logged and let pass. The return is forgotten.
    void DescartarDevolucaoAberta();

    // The TIPO_DEVOLUCAO text and the controller's destination of a choice.
    static QString TextoEscolha(TEscolhaDestino e);
    static TDestinoFinanceiroDevolucao DestinoEscolha(TEscolhaDestino e);

private:
    TResultadoBusca LocalizarCpf(const QString& cpf);
    int ClientePadrao() const;
    bool CaixaAbertoNesteTerminal() const;
    void mensagem(const QString& texto) const;

    TDados& FDados;
    TJanelasDevolucao& FJanelas;
    int FVenda = 0;
    int FDevolucao = 0;
    bool FFinalizada = false;
    bool FTemDoc = false;
    QString FModelo, FChave, FCpfNota;
    int FClienteAtual = 0;
    QString FNomeCliente, FInfoVenda;
    QVector<TVendaCpf> FVendasCpf;
    TResultadoDevolucao FResultado;
    TEscolhaDestino FEscolha = TEscolhaDestino::Troca;
};

// A quantity as the window shows it (",0.###": "1.234,5", "2").
QString FormataQuantidade(Currency v);

} // namespace devolucao
