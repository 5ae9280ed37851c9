#pragma once
#include "common/base/FiscException.h"

// A boleto that cannot be made as asked: a bank not built here, a setting or a title field that
// does not fit its place (the message names the title and the field).
class EBoleto : public EFiscException
{
public:
    using EFiscException::EFiscException;
};
