#pragma once
// The checks of a sale paid on credit against its customer's situation, before the conclusion
// writes (its in-memory phase), and the use of store credit inside the conclusion's transaction:
//   VerificarParcelasAtraso  cheque or store-credit lines (letters Q, F): overdue instalments
//   VerificarDebitosVencidos customer-account lines (letter N): a debt with no payment within
//                            EMPRESA.PRAZO_MAXIMO days
//   VerificarLimiteCredito   receivable and account lines (GERACR R or C, not card or PIX letters)
//                            against PESSOA.LIMITE when EMPRESA.CHECA_LIMITE is "S"
//   ValidarCreditoCliente    lines of methods that spend store credit (USA_CREDITO_CLIENTE "S")
//                            against the customer's balance (tolerance 0.005)
// The first three may be let through by an authorisation; the store-credit check cannot. What
// the customer owes and has is read without the rows of this very sale (a sale concluded, left
// with Esc and concluded again is not held up by its own earlier instalments, debit or credit use).
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QString>
#include <functional>
#include <memory>

class TDados;

// What one check found: the sale passes, needs an authorisation after the message, or is refused
// with the message.
struct TAvisoCredito
{
    enum class TResultado { Passa, Autorizar, Recusa };
    TResultado resultado = TResultado::Passa;
    QString mensagem;

    static TAvisoCredito Passa() { return {}; }
};

class TCreditoCliente
{
public:
    TCreditoCliente(TDados& dados, int venda);

    // Each check raises EFechaVenda "Selecione o CLIENTE!" where a line needs an identified customer.
    TAvisoCredito VerificarParcelasAtraso() const;
    TAvisoCredito VerificarDebitosVencidos() const;
    TAvisoCredito VerificarLimiteCredito() const;
    TAvisoCredito ValidarCreditoCliente() const;

    // The four in order. A message is shown ("Atenção"); after the message of one of the first
    // three `autorizar` decides whether the sale goes on. False stops the conclusion.
    bool Verificar(const std::function<bool()>& autorizar) const;

    // The store credit the sale's lines spend.
    Currency CreditoUsado() const;
    // Spends it (TDevolucaoController::UtilizarCreditoCliente) inside the caller's transaction:
    // the customer's row locked, the balance read again; a short balance raises EFechaVenda
    // "Saldo de credito do cliente insuficiente." (the caller rolls back). A lock held elsewhere
    // past the lock time-out raises ECreditoEmUso.
    void ConsumirCreditoCliente() const;

    // The caption of the customer field: the store credit of the sale's customer, highlighted,
    // or the usual "F2 | Selecione o Cliente".
    struct TLegenda
    {
        QString texto;
        bool destaque = false;
    };
    TLegenda ExibirCreditoCliente() const;

private:
    struct Linhas;
    Linhas Ler() const;
    int Cliente() const;
    int ClientePadrao() const;

    TDados& m_dados;
    int m_venda;
    // The sale's lines as this object first read them: an object is one moment of the checkout
    // (its checks, one after another; or the spend inside one attempt of the conclusion).
    mutable std::shared_ptr<const Linhas> m_linhas;
};

// The customer's credit row is held by another terminal's conclusion past the lock time-out.
class ECreditoEmUso : public EFiscException
{
public:
    ECreditoEmUso() : EFiscException(QStringLiteral("O crédito deste cliente está sendo usado em outro terminal.")) {}
};
