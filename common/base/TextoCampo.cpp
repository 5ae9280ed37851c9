/*
 * Converts literals and column values to text, and sends warnings through TDialogo to the current
 * dialog service.
 */
#include "common/base/TextoCampo.h"

#include "common/base/ServicoDialogo.h"

namespace TextoCampo {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

void avisar(const QString& t)
{
    TDialogo::Avisar(u("Atenção"), t);
}

} // namespace TextoCampo
