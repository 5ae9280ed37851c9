#pragma once
#include "fiscal/nfse/model/NFSeDPS.h"

#include <QDateTime>
#include <QString>

// Writes the national DPS and the cancellation request. Texts are trimmed, line breaks and
// runs of blanks become one blank, and each is cut to the size its field takes; optional
// elements whose value is empty are left out. What the schema requires and the data lacks is
// written empty, so the schema check names it.
namespace fisc::nfse {

// "2026-12-28T10:15:30-03:00": whole seconds in the date-time's own offset.
QString FormatarDataHoraNFSe(const QDateTime& dh);
// Money and percentages with two decimals and a dot ("0.00", "1234.50").
QString FormatarDecimalNFSe(Currency v);

// <DPS xmlns=... versao="1.01"><infDPS Id="...">...</infDPS></DPS>
QString GerarXmlDPS(const TDPS& dps);
// <pedRegEvento xmlns=... versao="1.01"><infPedReg Id="PRE...">...</infPedReg></pedRegEvento>
QString GerarXmlPedidoCancelamento(const TPedidoCancelamentoNFSe& pedido);

} // namespace fisc::nfse
