/*
 * Finds a built-in table by name with a linear scan of the compiled-in entry list, for Recurso and
 * Existe alike.
 */
#include "common/tabelas/FiscRecursos.h"

namespace FiscRecursos {

std::optional<QByteArray> detail::Procurar(const Entrada* entradas, const QString& nome)
{
    // The bytes returned point into the entry's data without a copy.
    for (const Entrada* e = entradas; e->nome; ++e)
        if (nome.compare(QLatin1String(e->nome), Qt::CaseInsensitive) == 0)
            return QByteArray::fromRawData(e->dados, qsizetype(e->tamanho));
    return std::nullopt;
}

std::optional<QByteArray> Recurso(const QString& nome)
{
    return detail::Procurar(detail::kEntradas, nome);
}

bool Existe(const QString& nome)
{
    return Recurso(nome).has_value();
}

} // namespace FiscRecursos
