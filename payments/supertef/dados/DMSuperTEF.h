#pragma once
// The program's gateway to the SuperTEF cloud payment service: the company's settings, the shop's
// client record with its POS terminals, payments created, followed, cancelled and written into the
// sale's payment line, a payment's one-line summary and the synchronisation of a period's rows.
// It is the checkout's cloud terminal (TPagarNaNuvem); the payment window and the terminal picker
// are reached through TJanelasSuperTEF, whose windows live in payments/supertef/telas.
#include "common/base/Currency.h"
#include "common/base/Servico.h"
#include "payments/supertef/SuperTEF.h"
#include "payments/supertef/TransporteSuperTEF.h"
#include "pos/tef/TefCheckout.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class TDados;
class TDMSuperTEF;

// One payment asked of a terminal.
struct TPedidoPagamentoNuvem
{
    qint64 posId = 0;
    int tipo = 0;             // transaction type: 1 debit, 2 credit, 3 PIX, 4 voucher
    int tipoParcelamento = 1; // 1 cash, 2 financed by the shop, 3 financed by the issuer
    int parcelas = 1;
    Currency valor;
    QString referencia; // "order_id"
    QString descricao;
    bool imprimirComprovante = true;
};

// What the payment window shows; the windowless run of a payment (TTransacaoSuperTEF) drives it.
// The default shows nothing and cancels a terminal choice.
class TVisorSuperTEF
{
public:
    virtual ~TVisorSuperTEF() = default;
    virtual void Mostrar() {}
    virtual void Ocultar() {}
    virtual void Preparar(Currency /*AValor*/, const QString& /*ADescricaoPagamento*/) {}
    virtual void AtualizarStatus(const QString& /*AMsgOperador*/, const QString& /*AMsgCliente*/, int AProgresso)
    {
        if (AProgresso >= 0) m_progresso = AProgresso;
    }
    virtual void Finalizar(bool /*ASucesso*/, const QString& AMensagemFinal)
    {
        MensagemFinal = AMensagemFinal;
        AtualizarStatus(AMensagemFinal, AMensagemFinal, 100);
    }
    virtual int Progresso() const { return m_progresso; }
    // The terminal the operator chose among the client's; nullopt when cancelled.
    virtual std::optional<TPosDispositivo> EscolherPOS(const TClienteTEF& /*cliente*/, const QString& /*clienteVenda*/,
                                                       Currency /*valor*/, const QString& /*tipo*/)
    {
        return std::nullopt;
    }
    QString MensagemFinal; // the last final panel's text

protected:
    int m_progresso = 0;
};

// The windows of SuperTEF, installed by payments/supertef/telas: the payment window for one
// payment and the terminal picker. Without it payments run without windows.
class TJanelasSuperTEF
{
public:
    virtual ~TJanelasSuperTEF() = default;
    virtual int ExecutarTransacao(TDMSuperTEF& dm, const TClienteTEF& cliente, const QString& clienteVenda,
                                  Currency valor, int tipo, int tipoParcelamento, int parcelas, qint64& idPagamento,
                                  const QString& referencia, const QString& descricao, int timeoutSegundos) = 0;
    virtual std::optional<TPosDispositivo> EscolherPOS(const TClienteTEF& cliente, const QString& clienteVenda,
                                                       Currency valor, const QString& tipo) = 0;
};

// Texts of codes shown by the payment window.
QString TextoTipoPagamentoSuperTEF(int tipo);     // 1 "Débito", 2 "Crédito", 3 "PIX", else "Não Definido"
QString TextoStatusPagamentoSuperTEF(int status); // 1 "Solicitado", 4 "Pago", 5 "Cancelado ou com Erro", ...

// A date-time of the service ("2025-03-04T10:20:30.000000Z" reads 04/03/2025 10:20:30, no
// zone conversion); invalid when missing, null or unreadable (a zone offset does not read).
QDateTime ParseSuperTEFDateTime(const TJsonSuperTEF* obj, const char* nome);

class TDMSuperTEF : public TPagarNaNuvem
{
public:
    explicit TDMSuperTEF(TDados& dados);
    ~TDMSuperTEF() override;

    TDTSuperTEF DTUniSuperTEF;
    TClienteTEF ClienteTEF;
    // Time-outs of the module's own payment calls (create, cancel, list): connection, whole request.
    int TempoConexaoMs = 60000;
    int TempoTotalMs = 180000;

    void DataModuleCreate() { RecarregarConfig(); }
    // The three settings read again from the company row (token and key read back from their
    // protected form; a clear value as stored).
    void RecarregarConfig();
    bool ConfigCompleta() const;
    QString MotivoFalhaConfig() override;
    TClienteTEF LoadClientTEF() override;
    void LoadClientPOS();
    // The diagnostic choice of a terminal (a message tells which was chosen).
    void ListPOS();

    // The service's answer (caller owns it), null on any failure.
    std::unique_ptr<TJsonSuperTEF> AddPagamento(const TPedidoPagamentoNuvem& p);
    // The new payment's id, or -1. When the answer was lost (no answer, a time-out, a server
    // error), today's payments of that reference and terminal are listed and one no payment row
    // carries yet, requested or paid, of the same amount, is taken as the one just created.
    qint64 AddPagamento_RetornaID(const TPedidoPagamentoNuvem& p);
    std::unique_ptr<TJsonSuperTEF> GetPaymentDetail(qint64 PayUniqueID);
    int GetPaymentStatus(qint64 PayUniqueID); // 1, 4, 5 or 999
    bool CancelarPagamentoSolicitado(qint64 PayUniqueID);
    std::unique_ptr<TJsonSuperTEF> ListarPagamentosPeriodoJSON(const QDate& ADataInicial, const QDate& ADataFinal,
                                                               qint64 APage, const QString& AOrderID = {},
                                                               qint64 APosID = 0);
    // Payments of the period whose rows changed (one transaction for the whole run).
    int SincronizarPagamentosPeriodo(const QDate& ADataInicial, const QDate& ADataFinal);
    // The payment's card data written into the sale's line, each text cut to its column (one
    // transaction); true when the line was updated.
    bool SalvarDadosTEF(qint64 AUniqueIDPagamento, int AVendasMasterID, int AVendasFpgCodigo) override;
    QString ResumoPagamentoTEF(qint64 PayUniqueID);

    // The checkout's charge: the payment window (or the windowless run) over this module.
    int ExecutarTransacao(const TClienteTEF& cliente, const QString& rotuloCliente, Currency valor, int tipo,
                          int financiamento, int parcelas, qint64& idPagamento, const QString& referencia,
                          const QString& textoPedido, int timeoutSegundos) override;

    TDados& Dados() { return m_dados; }

private:
    enum class TCriacao { Criado, Recusado, Perdido };
    std::unique_ptr<TJsonSuperTEF> Criar(const TPedidoPagamentoNuvem& p, TCriacao& resultado);
    qint64 Reencontrar(const TPedidoPagamentoNuvem& p);
    TRespostaHttpSuperTEF Direta(const QString& metodo, const QString& url, const QByteArray* corpo);
    int TamanhoColuna(const QString& coluna);
    void SETBaseURL(const QString& v);
    void SETToken(const QString& v);

    TDados& m_dados;
    QString FBaseURL, FKeyClient;
    bool m_temToken = false;
    QHash<QString, int> m_tamanhos; // text columns of VENDAS_FPG
};

// The program's module (made on first use, owned by the application; the programs make it at
// start through their module registry).
TDMSuperTEF* DMSuperTEF();
void DefinirDMSuperTEF(TDMSuperTEF* dm);

// One payment from start to end, without windows of its own: terminal choice, creation, the wait
// for a final status (one reading, then a pause of 4 s), the time-out's cancellation and re-read.
struct TTransacaoSuperTEF
{
    static int Executar(TDMSuperTEF& dm, TVisorSuperTEF& visor, const TClienteTEF& cliente, const QString& clienteVenda,
                        Currency valor, int tipo, int tipoParcelamento, int parcelas, qint64& idPagamento,
                        const QString& referencia, const QString& descricao, int timeoutSegundos);
};
