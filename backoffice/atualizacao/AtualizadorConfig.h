#pragma once
// Ties the updater to this system: where the update manifest lies (CONFIG.FTP_SERVIDOR, read on a
// private connection of its own, since the updater asks from its background task too) and where
// this computer's program version is recorded (VENDAS_TERMINAIS.VERSAO_EXE of this computer's row).
// The programs install the hooks at start and clear them at the end.
#include <QSqlDatabase>
#include <QString>

class TDados;

namespace atualizacao {

// True when the data module exists and its connection is open.
bool BancoDisponivel(const TDados* dados);
// The update address trimmed; empty when there is no connection, no CONFIG row or a failure (logged).
QString LerUrlAtualizacao(const TDados* dados);
// Records `versao` on this computer's terminal row (name compared without case) and commits;
// nothing without a connection; database errors are raised.
void GravarVersaoExe(TDados* dados, const QString& versao);

// Installs both hooks of the updater over `dados` (the program's data module); Remover clears them.
void InstalarConfiguracao(TDados* dados);
void RemoverConfiguracao();

} // namespace atualizacao
