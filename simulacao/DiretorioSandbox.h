#pragma once
// The services directory the training sandbox hands the engine: the homologation sections of the
// local authority's directory only. Production sections are left out, so an engine configured for
// production finds no address in it and never reaches the stand-in.
#include <QStringList>

namespace testsupport {

// `diretorio`: INI lines as SefazLocal::diretorio() gives them.
QStringList DiretorioHomologacao(const QStringList& diretorio);

} // namespace testsupport
