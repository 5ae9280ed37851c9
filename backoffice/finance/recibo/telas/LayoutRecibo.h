#pragma once
// The A4 receipt: the receipt twice on one page (top and bottom halves, a cut line between), each
// with the company's logo and name, "RECIBO nº", the amount, "Recebi de", "a quantia de" with the
// amount in words, "Referente a" with both reference lines, "e para clareza firmamos o presente",
// the city and state with the date, and the signature line.
#include "backoffice/finance/recibo/CadastroRecibo.h"

#include <QByteArray>

class QPagedPaintDevice;
class TDados;

// Draws on `dispositivo` (a printer or a PDF writer already set to A4).
void DesenharRecibo(QPagedPaintDevice& dispositivo, const TRecibo& r, TDados& dados, const QByteArray& logo);
// The same into an A4 PDF file; false when the file could not be written.
bool GerarPdfRecibo(const QString& arquivo, const TRecibo& r, TDados& dados, const QByteArray& logo);
