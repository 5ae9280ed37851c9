#pragma once
// The setting of the NCM prediction service for its client (common/integracao/ConsultaPredicaoNCM.h):
// the base address CONFIG.URL_PREDICAO_NCM, trimmed; empty when the column is empty or cannot be read
// (the client then makes no request and names the setting).
#include "common/integracao/ConsultaPredicaoNCM.h"

class TDados;

integracao::TConfigPredicaoNCM LerConfigPredicaoNCM(TDados& dados);
