#pragma once
#include "common/base/Currency.h"

#include <QString>

// Money as the screens show it: "1.234,56" (rounded to cents, "-" in front of a negative
// amount), in exact decimal whatever the workstation's locale.
QString MoedaBr(Currency valor);
