#pragma once
// The printout of one return: the company, the return's number, dates and file in the header, one
// row per title (nosso número, the five amounts, the occurrence, the five flags, the payer), the
// legend of the flags below; a modal preview that can save a PDF.
#include "backoffice/comum/telas/RelatorioPintado.h"

#include <QtGlobal>
#include <memory>

class QWidget;
class TDados;
class TdtmCBR;

class TfrmRETORNOrelatorio
{
public:
    static std::unique_ptr<TRelatorioPintado> Montar(TDados& dados, TdtmCBR& cbr, qint64 id);
    static bool ShowRelatorio(TDados& dados, TdtmCBR& cbr, qint64 id, QWidget* pai = nullptr);

    qint64 FID_CBR_RETORNO = 0;
};
