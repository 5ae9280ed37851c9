#pragma once
#include "common/base/FiscException.h"

// Exceptions of the PIX units: every failure of the BR Code, the schema objects, the PIX
// component and its PSP clients carries a Portuguese message only.
class EFiscPixException : public EFiscException
{
public:
    using EFiscException::EFiscException;
    virtual const char* NomeClasse() const noexcept { return "EFiscPixException"; }
};

// HTTP and authentication failures of a PSP client.
class EFiscPixHttpException : public EFiscPixException
{
public:
    using EFiscPixException::EFiscPixException;
    const char* NomeClasse() const noexcept override { return "EFiscPixHttpException"; }
};

// Provider-specific failures of a provider client.
class EFiscPSPException : public EFiscPixException
{
public:
    using EFiscPixException::EFiscPixException;
    const char* NomeClasse() const noexcept override { return "EFiscPSPException"; }
};
