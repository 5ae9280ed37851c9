#pragma once
#include "common/base/FiscException.h"

// Exceptions of the fiscal document engine. The root EFiscException, EFiscDFeException and
// EConvertError live in common/base/FiscException.h.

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
