#pragma once
#include "fiscal/print/relatorio/RLDocumento.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// The HTML output of a report: one file, each page a box of its own size, every text line placed
// absolutely with CSS2 (font, size, style, colour, alignment within its box) and the page's
// drawing (frames, lines, pictures, barcodes, QR codes) as one PNG embedded in the page.
class TRLFiltroHTML
{
public:
    QString DisplayName = QStringLiteral("Documento HTML");
    QString FileName;
    bool ShowProgress = false;
    QString Titulo;

    // Writes the pages into FileName (created or replaced); raises ERLRelatorio when the file
    // cannot be written.
    void Exportar(const TRLDocumento& documento) const;
    void Exportar(const TRLDocumento& documento, QIODevice& saida) const;
    // The document as HTML text (UTF-8).
    static QByteArray Gerar(const TRLDocumento& documento, const QString& titulo);
};
