/*
 * Fetches the address anew on each call; a failed read is logged as a warning and leaves the base
 * unset, so callers get no exception.
 */
#include "common/dados/PredicaoNCM.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"

integracao::TConfigPredicaoNCM LerConfigPredicaoNCM(TDados& dados)
{
    integracao::TConfigPredicaoNCM cfg;
    try {
        cfg.base = dados.Valor(QStringLiteral("SELECT FIRST 1 URL_PREDICAO_NCM FROM CONFIG")).toString().trimmed();
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("NCM"), QStringLiteral("endereco da predicao de NCM"), QString::fromUtf8(e.what()));
    }
    return cfg;
}
