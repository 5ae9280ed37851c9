#pragma once
#include "payments/boleto/BancosBoleto.h"

#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// The slip PDF: one A4 page per title with the payer's receipt and the compensation slip, whose
// bar code is the interleaved 2 of 5 (ITF) of the 44 digits. Every print layout is drawn as the
// standard one (layout 0) until its own is made.
namespace boleto {

struct TOpcoesPdfBoleto
{
    int Layout = 0;
    QString SoftwareHouse; // caption under the slip
    QDateTime Processamento; // processing date printed (empty: the current time)
};

// Draws one page per title on a paged device (a PDF writer, a printer) in millimetres of its
// resolution; raises EBoleto before anything is drawn when a title cannot be made into a slip.
void DesenharBoletos(QPagedPaintDevice& dispositivo, const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                     const QList<TTituloCobranca>& titulos, const TOpcoesPdfBoleto& opcoes = {});
// Writes the PDF; raises EBoleto when a title cannot be made into a slip or the file cannot be written.
void GerarPdfBoletos(QIODevice& saida, const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                     const QList<TTituloCobranca>& titulos, const TOpcoesPdfBoleto& opcoes = {});
void GerarPdfBoletos(const QString& arquivo, const TBancoBoleto& banco, const TBeneficiarioBoleto& b,
                     const QList<TTituloCobranca>& titulos, const TOpcoesPdfBoleto& opcoes = {});

// The ITF elements of an even count of digits, start and stop included: 'n'/'w' for a narrow
// or wide bar or space, bars and spaces alternating, a bar first.
QString ElementosITF(const QString& digitos);
// Draws the ITF of the digits filling `area` (device units), wide = 3 narrow.
void DesenharITF(QPainter& p, const QRectF& area, const QString& digitos);

} // namespace boleto
