#pragma once
// The owner of the effects of a sale's return, and of the customer's store credit that returns
// give (CLIENTE_CREDITO: "G" credit given by a return, every other type a use or a refund of it).
// The credit ledger:
//   SaldoCreditoCliente    the balance of a customer over every company: the "G" values less all
//                          the others (0 when none).
//   UtilizarCreditoCliente a "U" row spending credit on a sale. The customer's row is locked first
//                          and the balance read after the lock, inside the same unit of work, so
//                          two terminals spending one customer's credit at once never both pass:
//                          the second waits for the first and finds the balance it left. It joins
//                          the caller's open transaction (a savepoint), else commits by itself.
#include "common/base/Currency.h"
#include "common/base/FiscException.h"

#include <QString>

class TDados;

// A refusal of the credit ledger, with the text shown to the operator.
class EDevolucao : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

class TDevolucaoController
{
public:
    static Currency SaldoCreditoCliente(TDados& dados, int aCliente);
    // Raises EDevolucao "Valor de credito invalido." for a value of 0 or less and "Saldo de credito
    // do cliente insuficiente." when the value passes the balance by more than 0.005 (nothing is
    // written then); database errors (a lock held too long by another terminal) as ErroBanco.
    // Returns the new row's CODIGO.
    static int UtilizarCreditoCliente(TDados& dados, int aCliente, int aVenda, Currency aValor, int aEmpresa);

    static constexpr const char* TextoValorInvalido = "Valor de credito invalido.";
    static constexpr const char* TextoSaldoInsuficiente = "Saldo de credito do cliente insuficiente.";
};
