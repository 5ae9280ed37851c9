#pragma once
// The DAMDFE of a road manifest as an A4 portrait PDF page: the issuer, the key as Code 128 (digit
// pairs, subset C) and written in groups, the protocol, the QR of qrCodMDFe, the loading and
// unloading states, the tractor's and trailers' plates with their RNTRC, the drivers, the
// documents carried by unloading city, totals, insurers, additional information, "SEM VALOR
// FISCAL" in homologation and a diagonal stamp for a cancelled or a closed manifest.
#include "fiscal/mdfe/model/MDFeClasses.h"
#include "fiscal/print/FiscDFeReport.h"

#include <QString>

class QIODevice;
class QPainter;
class QRectF;

enum class TCarimboDAMDFe { Nenhum, Cancelado, Encerrado };

class TFiscMDFeDAMDFeRL : public TFiscDFeReport
{
public:
    QString NomeClasse() const override { return QStringLiteral("TFiscMDFeDAMDFeRL"); }

    // PathPDF() + key + "-mdfe.PDF".
    QString ArquivoPDF(const TMDFe& m) const;
    // Writes the page to the file (the folder is created); raises EFiscException when it cannot.
    void SalvarPDF(const TMDFe& m, const QString& arquivo, TCarimboDAMDFe carimbo = TCarimboDAMDFe::Nenhum) const;
    // Draws the page on a painter already open on a device of the A4 page's size.
    void Desenhar(QPainter& p, const QRectF& pagina, const TMDFe& m, TCarimboDAMDFe carimbo) const;

    // The key in groups of four digits.
    static QString ChaveFormatada(const QString& chave);
    // Digits of a CNPJ or CPF in its mask; anything else as given.
    static QString Documento(const QString& doc);
};
