#pragma once
#include "common/db/ManutencaoBanco.h"
#include "common/db/Migrador.h"

#include <QString>
#include <vector>

// The "Estado do Banco" report: every block of the installed script with its state in this
// database, the pending and failed blocks, orphan ledger rows and the tables close to Firebird's
// limit of structure versions, as an HTML page. Every text that comes from the database is
// HTML-escaped.
struct TResumoEstado
{
    int Migracoes = 0; // lines of the installed script (orphans excluded)
    int Aplicadas = 0;
    int Pendentes = 0;
    int ComErro = 0;
    int Orfas = 0;
};

TResumoEstado ResumirEstado(const std::vector<TLinhaEstado>& linhas);
// Information lines of the report, in order (plain text).
QStringList LinhasInformativasEstado(const std::vector<TLinhaEstado>& linhas,
                                     const std::vector<TTabelaFormato>& formatos);
QString GerarHtmlEstadoBanco(const std::vector<TLinhaEstado>& linhas, const std::vector<TTabelaFormato>& formatos);
