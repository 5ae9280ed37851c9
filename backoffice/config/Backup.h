#pragma once
// The database backup through the server's backup service, and the SQL a supervisor types, run
// beside the migrations (TMigrador::ExecutarScriptAvulso) and written to the operation history.
#include "common/db/Migrador.h"

#include <QDateTime>
#include <QString>
#include <functional>

class TDados;

namespace config {

class TBackupBanco
{
public:
    explicit TBackupBanco(TDados& dados) : m_dados(dados) {}

    // The database of the program's connection ("Origem").
    QString Origem() const;
    // The default folder: "backup" beside the executable (created when missing).
    QString PastaPadrao() const;
    // The file name of a moment: "dd MM hh nn ss.fbk".
    static QString NomeArquivo(const QDateTime& momento);
    // The file for a moment in `pasta` that does not exist yet: the name, else "<name> (2).fbk",
    // " (3)"... so an older backup is never overwritten.
    static QString ArquivoLivre(const QString& pasta, const QDateTime& momento);

    // Runs the backup into `arquivo` with the program's connection's credentials, each line of
    // the service's verbose output handed to `linha` as it comes. Empty on success, else
    // "Erro a gerar backup\r\n" and the reason. Nothing happens (and "" is answered) when the
    // source or the file is empty.
    QString Executar(const QString& arquivo, const std::function<void(const QString&)>& linha);

private:
    TDados& m_dados;
};

class TScriptBanco
{
public:
    explicit TScriptBanco(TDados& dados) : m_dados(dados) {}
    // Runs `sql` as one unit when `aprovado` (a supervisor approved), writing the text to the
    // operation history first. The database password is never written anywhere.
    TResultadoScript Executar(const QString& sql, bool aprovado, TOpcoesMigrador opcoes = {});

private:
    TDados& m_dados;
};

} // namespace config
