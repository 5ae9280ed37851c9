#pragma once
// The printout of one remittance: the company, the remittance's number, generation, file and
// beneficiary account in the header, one row per frozen line (title, amount, due date, customer,
// the store's three flags and the document), drawn with QPainter into a modal preview that can
// save a PDF.
#include "backoffice/comum/telas/RelatorioPintado.h"

#include <QtGlobal>
#include <memory>

class QWidget;
class TDados;
class TdtmCBR;

class TfrmREMESSArelatorio
{
public:
    // The report of remittance `id` (null when it does not exist or is cancelled).
    static std::unique_ptr<TRelatorioPintado> Montar(TDados& dados, TdtmCBR& cbr, qint64 id);
    // Shows the preview modally; false when there is nothing to print.
    static bool ShowRelatorio(TDados& dados, TdtmCBR& cbr, qint64 id, QWidget* pai = nullptr);

    qint64 FID_CBR_REMESSA = 0;
};
