#pragma once
#include "common/base/FiscException.h"

// A refusal or failure of the data module's routines (a row not found, a fiscal number not
// given, a slip file not written), with the text the caller shows or logs.
class EDados : public EFiscException
{
public:
    using EFiscException::EFiscException;
};
