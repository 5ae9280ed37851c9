#pragma once
#include "common/base/FiscException.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

// Failures of the report layer (missing font files, a text a barcode cannot carry, an output
// that cannot be written, no printer).
class ERLRelatorio : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// A font as a layout names it: the family of the layout ("Arial", "Times New Roman", "Courier New",
// "Lucida Console"), the size in points (a point is 96/72 of the layout's pixel) and the style.
struct TRLFonte
{
    QString Nome = QStringLiteral("Arial");
    double Tamanho = 10;
    bool Negrito = false;
    bool Italico = false;
    bool Sublinhado = false;
    QColor Cor = Qt::black;

    // Height in layout pixels (the size of a Fortes/VCL font given in pixels).
    double Pixels() const { return Tamanho * 96.0 / 72.0; }
    void DefinirPixels(double px) { Tamanho = px * 72.0 / 96.0; }
    static TRLFonte EmPixels(const QString& nome, double px, bool negrito = false)
    {
        TRLFonte f;
        f.Nome = nome;
        f.DefinirPixels(px);
        f.Negrito = negrito;
        return f;
    }
    bool operator==(const TRLFonte&) const = default;
};

// The fonts of every layout are pinned to files that ship with the system's packages, so that a
// PDF, a page image and a printed page break their lines alike on every machine: "Arial",
// "Times New Roman" and "Courier New" are Liberation Sans, Serif and Mono (fonts-liberation2),
// "Lucida Console" is DejaVu Sans Mono (fonts-dejavu-core); any other family is Liberation Sans.
// Text is measured with hinting off, in layout pixels (96 per inch), whatever the device.
namespace RLFontes {

// Loads the pinned files (once); a missing file raises ERLRelatorio naming the file and its
// package. Needs a QGuiApplication. FISC_PASTA_FONTES (folders separated by ":") replaces the
// system's font folders.
void Carregar();
// The family the layout's family name stands for ("Liberation Sans" for "Arial").
QString Familia(const QString& nome);
// The Qt font of `f` for a device of `dpiDispositivo` whose painter draws in layout pixels (a
// world scale of dpi / 96): the font keeps its layout size on that device.
QFont FonteQt(const TRLFonte& f, double dpiDispositivo);

double Largura(const TRLFonte& f, const QString& texto);
// Distance from one line's top to the next line's top.
double AlturaLinha(const TRLFonte& f);
// Ascent and descent.
double Altura(const TRLFonte& f);
double Ascendente(const TRLFonte& f);
// Word wrap within `largura`: each line breaks after the last blank that fits (a longer word is
// cut where it stops fitting); existing line breaks stay; blanks at the start of a continued line
// are dropped.
QStringList Quebrar(const TRLFonte& f, const QString& texto, double largura);

} // namespace RLFontes
