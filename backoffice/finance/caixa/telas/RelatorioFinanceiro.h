#pragma once
// The finance screens' listings: the back office's listing drawer (common/ui/RelatorioListagem.h).
#include "common/ui/RelatorioListagem.h"

using TRelatorioFinanceiro = TRelatorioListagem;
