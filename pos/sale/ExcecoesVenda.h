#pragma once
#include "common/base/FiscException.h"

#include <QString>

// A refusal or failure the cashier reads (the text is the system's own).
class EVenda : public EFiscException
{
public:
    using EFiscException::EFiscException;
    QString Texto() const { return Message(); }
};
