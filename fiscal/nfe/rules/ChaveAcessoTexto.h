#pragma once
// Access keys found in free texts (the tax authority's reasons, as "Duplicidade de NF-e
// [chNFe:...]"). A key is 44 characters: positions 1 to 6 digits (state, year and month), 7 to 20
// digits or capital letters (the issuer's registration number, which may be alphanumeric), 21 to
// 44 digits. The check digit is not verified here.
#include <QString>

namespace uChaveAcessoTexto {

// Whether a 44-character text has the shape above (any other length: false).
bool ChaveAcessoValida(const QString& texto);

// The first key in the text: runs of digits and capital letters (anything else, lower-case
// letters included, ends a run) of at least 44 characters are tried window by window, from the
// run's first character on; the first window with the key's shape wins. Empty when none.
QString ExtrairChaveAcesso(const QString& texto);

} // namespace uChaveAcessoTexto
