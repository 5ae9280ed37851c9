#pragma once
// Classification of what the cashier typed or scanned into a product field: empty, invalid,
// scale label, EAN-13, EAN-8, internal code or description, with an optional quantity in front
// of a star ("3*7891234567895"). No database, no state; nothing here raises.
#include "pos/entry/LeitorEtiquetaBalanca.h"

#include <QString>
#include <optional>

enum class TTipoEntrada {
    tpeVazio,
    tpeInvalido,
    tpeEtiquetaBalanca,
    tpeEan13,
    tpeEan8,
    tpeCodigoBarras,
    tpeCodigoInterno,
    tpeDescricao,
};

struct TEntradaTarnelo
{
    TTipoEntrada Tipo = TTipoEntrada::tpeVazio;
    QString Bruta;
    QString Nucleo;
    QString CodigoBusca;
    bool TemMultiplicador = false;
    QString MultiplicadorTexto;
    TResultadoEtiqueta Etiqueta;

    QString DescricaoTipo() const;
    QString Resumo(QChar separadorDecimal = QLatin1Char(',')) const;
};

// A quantity typed before the star: an optional sign, digits and at most one decimal separator
// (the one given; never the process locale's). nullopt when it is not such a number.
std::optional<double> LerQuantidadeDigitada(const QString& texto, QChar separadorDecimal = QLatin1Char(','));

namespace uParserEntradaTarnelo {
void AnalisarEntradaTarnelo(const QString& entrada, const TConfigLayoutBalanca& layout, TEntradaTarnelo& resultado,
                            QChar separadorDecimal = QLatin1Char(','));
} // namespace uParserEntradaTarnelo
