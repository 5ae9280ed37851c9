#pragma once
#include "common/tabelas/FiscRecursos.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The web-service directory built into the program at compile time from the official tables
// of ${FISC_REFDATA} (sefaz-nfe-services.csv, sefaz-autorizadores.csv, nfce-qrcode-urls.csv):
// one INI text under the resource names "FiscNFeServicos" and "FiscServicos".
namespace FiscDiretorioServicos {

// The resource's bytes; names are compared without regard to case. nullopt when the
// program was built without it.
std::optional<QByteArray> Recurso(const QString& nome);

namespace detail {
extern const FiscRecursos::detail::Entrada kEntradas[]; // ends with a null name
} // namespace detail

} // namespace FiscDiretorioServicos
