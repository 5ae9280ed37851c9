#include "fiscal/engine/FiscDiretorioServicos.h"

namespace FiscDiretorioServicos {

std::optional<QByteArray> Recurso(const QString& nome)
{
    return FiscRecursos::detail::Procurar(detail::kEntradas, nome);
}

} // namespace FiscDiretorioServicos
