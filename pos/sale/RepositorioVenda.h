#pragma once
// Reads a sale as a value (TVenda): header, items and payment lines in one unit of work on the
// program's connection (under a savepoint when the caller has a transaction open), so that the
// three agree. A business step reads the sale once through it and hands the value down.
//
// The readings are virtual: a caller that must know how often the sale is read (or give a sale
// of its own) passes a repository of its own making wherever one is taken.
#include "common/base/FiscException.h"
#include "pos/sale/Venda.h"

#include <vector>

class TDados;

// The sale asked for does not exist.
class EVendaNaoEncontrada : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

class TRepositorioVenda
{
public:
    virtual ~TRepositorioVenda() = default;

    // The sale `codigo` with its items and payment lines. Raises EVendaNaoEncontrada
    // ("Venda <codigo> nao encontrada.") when there is no such sale, ErroBanco on a database error.
    virtual TVenda Ler(TDados& dados, int codigo);
    // The payment lines alone, for a step that changed only them (the card binding).
    virtual std::vector<TPagamentoVenda> LerPagamentos(TDados& dados, int codigo);

    // The repository of the program's own database.
    static TRepositorioVenda& Padrao();
};
