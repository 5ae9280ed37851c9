#pragma once
// Types shared by the SPED files' classes: the company's tax regime and its PIS/COFINS rates.
#include "common/base/Currency.h"

#include <QString>

enum class TSpedRegime
{
    srSimplesNacional,
    srLucroPresumidoCaixa,
    srLucroPresumidoCompetencia,
    srLucroReal,
    srLucroArbitrado,
    srProdutorRural,
    srMEI,
    srRegimeMisto,
    srDesconhecido,
};

// PIS/COFINS rates in percent, four decimal places.
struct TSpedAliquotas
{
    Currency AliqPisNaoCumulativo;
    Currency AliqCofinsNaoCumulativo;
    Currency AliqPisCumulativo;
    Currency AliqCofinsCumulativo;
    // Set by TSpedConfig::ObterAliquotas: no rates row applied on the date, so these are the
    // defaults; `Falha` holds the database error when reading the rows failed.
    bool UsouPadrao = false;
    QString Falha;

    // 1.65, 7.60, 0.65 and 3.00.
    static TSpedAliquotas Padrao();
};

// A staged document model the block-C registers carry (COD_MOD trimmed: "01", "1B", "04", "09",
// "21", "22", "55", "65", "99"); the block-C writers skip headers of any other model.
inline bool EhModeloBlocoC(const QString& CodMod)
{
    static const char* const modelos[] = {"01", "1B", "04", "09", "21", "22", "55", "65", "99"};
    const QString m = CodMod.trimmed();
    for (const char* x : modelos)
        if (m == QLatin1String(x)) return true;
    return false;
}
