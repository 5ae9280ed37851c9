#pragma once
// TEF at the checkout: the sale's card, wallet and voucher lines charged one by one through the
// TEF form or the cloud payment terminal, confirmed once the sale is finished, undone when the
// sale is left or its receipt fails. The TEF form and the operator's menus are reached through
// TTefCaixa and TPerguntasTef (pos/tef/TefCaixa.h), whose windows live in pos/tef/telas.
#include "common/base/Currency.h"
#include "pos/checkout/FechamentoVenda.h"
#include "pos/checkout/MeioPagamento.h"
#include "pos/tef/TefCaixa.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TDados;
class QWidget;

// One POS terminal of the cloud payment terminal's client.
struct TPosDispositivo
{
    qint64 Id = 0;     // sent as the payment's terminal
    qint64 Status = 0; // 1 active
    QString Banco, Chave;
    qint64 ClienteId = 0;
    QDateTime CreatedAt, UpdatedAt, DataAtivacao;
    QString Nome; // shown to the operator
};

// The cloud payment terminal's client record with its terminals; `NomeEmpresa` empty when the
// terminal is not configured or its service did not answer.
struct TClienteTEF
{
    QString NomeEmpresa;
    std::vector<TPosDispositivo> POS;
    qint64 Id = 0;
    bool Status = false;
    qint64 Ativo = 0;
    QString Chave; // the client key, sent with each payment
    QString CNPJ_CPF, Contato;
    qint64 LimitePOS = 0;
    QDateTime CreatedAt;
    QString SitefEmpresa, SitefCnpjCpf, SitefBanco;
};

// The cloud payment terminal as the checkout uses it. Its module implements it and registers a
// TMeioPagamentoNuvem that makes it; without one the checkout refuses cloud lines.
class TPagarNaNuvem
{
public:
    virtual ~TPagarNaNuvem() = default;
    // Settings reloaded and the client fetched with its POS terminals.
    virtual TClienteTEF LoadClientTEF() = 0;
    // Why the terminal cannot be used (shown when the client has no company name).
    virtual QString MotivoFalhaConfig() = 0;
    // One charge: 4 paid; 5 cancelled, refused, timed out or no POS; 999 payment not found.
    // `idPagamento` stays -1 when no payment was created.
    virtual int ExecutarTransacao(const TClienteTEF& cliente, const QString& rotuloCliente, Currency valor, int tipo,
                                  int financiamento, int parcelas, qint64& idPagamento, const QString& referencia,
                                  const QString& textoPedido, int timeoutSegundos) = 0;
    // The payment's card data written into the sale's line (with FEZ_TEF "S"); false on failure.
    virtual bool SalvarDadosTEF(qint64 idPagamento, int venda, int linha) = 0;
};

// The cloud payment terminal as a payment method of the checkout (registered under "NUVEM"): its
// lines are charged among the TEF steps, through the terminal it makes for each checkout.
class TMeioPagamentoNuvem : public TMeioPagamento
{
public:
    QString Nome() const override { return QStringLiteral("NUVEM"); }
    virtual std::shared_ptr<TPagarNaNuvem> CriarTerminal() = 0;
};

struct TTefCheckout
{
    TDados* dados = nullptr;
    QWidget* parent = nullptr;
    // The cloud terminal (default: made on first need by the registered TMeioPagamentoNuvem; none:
    // not available).
    std::shared_ptr<TPagarNaNuvem> pagarNaNuvem;
    // The TEF form (default: the program's, started through TDados::InicializaTef when needed).
    std::function<TTefCaixa*()> tefCaixa;

    // Charges the electronic lines not yet paid; true only when every electronic line of the
    // sale is paid (the two totals equal). `erro` holds the message of a stop.
    bool ProcessarTEF(int venda, QString& erro);
    // The sale is finished: its TEF payments confirmed and printed.
    void ConfirmarTEF(int venda);
    // The sale is left: its own TEF payments undone (and their lines cleared).
    bool CancelarTEF(int venda, QString& erro);

    // Payment letter to the TEF form's index ("02" a card the terminal asks the kind of, for
    // "A"; "03" credit, "04" debit, "05" wallet, "06" voucher); "" for a letter without one.
    static QString IndiceDaLetra(const QString& letra);
    // Payment letter to the cloud terminal's payment type: "E" 1, "C" 2, "I" 3, "O"/"P"/"R" 4,
    // anything else 0. The same codes are the line's TIPO_TEF.
    static int TipoNuvemDaLetra(const QString& letra);
    // Financing index to the cloud terminal's financing code: 1 -> 1, 2 -> 3, 3 -> 2, else 1.
    static int FinanciamentoNuvem(int financiamento);

private:
    // One cloud line; `parar` when the conclusion must stop at once (terminal not usable).
    bool PagarNaNuvem(int venda, int linha, const QString& letra, Currency valor, int financiamento, int parcelas,
                      bool& parar, QString& erro);
};

// Puts the TEF steps into the checkout's services.
void InstalarTefNoCheckout(TServicosCheckout& s, TDados& dados, QWidget* parent = nullptr);
