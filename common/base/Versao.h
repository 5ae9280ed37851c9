#pragma once
#include <QString>

// Version of this build ("major.minor.release.build"), fixed at build time.
QString VersaoPrograma();
// Version of an executable of this system: read from its version note (a file "<exe>.versao"
// beside it, written by the build) or, for the running program, the build's own version.
// "%d.%d.%d.%d" with `AllVersion`, else "%d.%d"; `OnlyNumbers` removes the dots; "1.0.0" on failure.
QString GetExeVersao(const QString& path, bool AllVersion, bool OnlyNumbers);
// Folder of the running executable with a trailing separator; empty when it cannot be found.
QString PastaDoExe();
