/*
 * Finds built-in resources by scanning a constant table in order.
 */
#include "fiscal/engine/FiscRecursos.h"

namespace FiscRecursos {

std::optional<QByteArray> Recurso(const QString& nome)
{
    // The null name ends the scan; fromRawData wraps the table's bytes without copying.
    for (const detail::Entrada* e = detail::kEntradas; e->nome; ++e)
        if (nome.compare(QLatin1String(e->nome), Qt::CaseInsensitive) == 0)
            return QByteArray::fromRawData(e->dados, qsizetype(e->tamanho));
    return std::nullopt;
}

bool Existe(const QString& nome) { return Recurso(nome).has_value(); }

} // namespace FiscRecursos
