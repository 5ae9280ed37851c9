#pragma once
// The configuration windows build their pages with the shared field builder.
#include "backoffice/comum/telas/PaginaCampos.h"

namespace config {
using ::TPaginaCampos;
} // namespace config
