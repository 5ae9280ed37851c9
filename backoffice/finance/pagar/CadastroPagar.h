#pragma once
// Payables typed by hand ("Cadastro de Contas à Pagar"): a new payable with its monthly instalments,
// the edit of an open one and the edit and delete rules of the list, without windows.
#include "backoffice/finance/caixa/Direitos.h"
#include "backoffice/finance/pagar/ContaPagar.h"

#include <QString>
#include <vector>

class TDados;

// A refusal: the message and the field the focus goes to (empty when accepted).
struct TRecusaPagar
{
    enum Campo { Nenhum, Fornecedor, Documento, Vencimento, Valor, Plano, Data, ValorPago, Conta, FormaPagamento };
    QString mensagem;
    Campo campo = Nenhum;
    bool erro = false; // shown as an error rather than a warning
    explicit operator bool() const { return !mensagem.isEmpty(); }
};

class TCadastroPagar
{
public:
    explicit TCadastroPagar(TDados& dados);

    // A new payable: its code (from the payables' sequence), today, the working company, 'A', all
    // amounts 0, no document.
    TContaPagar Novo() const;
    // Suppliers of the lookup (PESSOA with FORN 'S'), "RAZAO | CNPJ", ordered by that text.
    std::vector<TItemLookup> Fornecedores() const;

    // The save checks in order (supplier, document, due date, amount), then the write: a new
    // payable with `parcelas` monthly instalments (1 to 1000, each of the full amount, the same
    // document and history) in one transaction, or the edit of an open payable (a purchase's or
    // service order's row keeps its amount and creditor). Database failures are raised and leave
    // nothing written.
    TRecusaPagar Gravar(TContaPagar& c, bool inserindo, int parcelas = 1);

    // F3: the payable can be edited ('A'); the refusal otherwise.
    TRecusaPagar PodeAlterar(int codigo) const;
    // Delete key: purchase rows, service-order rows, return refunds and payables with payments are
    // refused.
    TRecusaPagar PodeExcluir(int codigo) const;
    // Deletes the payable when the rules still allow it (checked again in the transaction).
    bool Excluir(int codigo);
    // The edit and the deletion ask a supervisor unless the user is one.
    bool PrecisaSupervisor() const;

private:
    TDados& m_dados;
};
