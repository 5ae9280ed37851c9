#pragma once
#include "common/base/FiscException.h"

// Exceptions of the fiscal document engine. The root EFiscException and EFiscDFeException live in
// common/base/FiscException.h.

// Export of a certificate with its key when the certificate has no private key.
class EFiscDFeExceptionNoPrivateKey : public EFiscDFeException
{
public:
    using EFiscDFeException::EFiscDFeException;
};

// A web-service call whose connection timed out.
class EFiscDFeExceptionTimeOut : public EFiscDFeException
{
public:
    using EFiscDFeException::EFiscDFeException;
};

// A text that does not convert to the number, date or time asked for (the runtime's
// conversion error of the typed XML readers).
class EConvertError : public EFiscException
{
public:
    using EFiscException::EFiscException;
};
