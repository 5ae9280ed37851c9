#pragma once
#include "common/base/FiscException.h"

// Exceptions of the card-payment (TEF) units: a Portuguese message, nothing else.
class EFiscTEFErro : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// A response file that cannot be read.
class EFiscTEFArquivo : public EFiscTEFErro
{
public:
    using EFiscTEFErro::EFiscTEFErro;
};

// Every failure of the transaction core and the component (logged before it is raised).
class EFiscTEFAPIErro : public EFiscTEFErro
{
public:
    using EFiscTEFErro::EFiscTEFErro;
};
