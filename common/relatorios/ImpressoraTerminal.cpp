/*
 * Reads the terminal's printer with one query; a database exception is logged as a warning and
 * becomes an empty answer.
 */
#include "common/relatorios/ImpressoraTerminal.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"

QString ImpressoraDoTerminal(TDados& dados)
{
    QString porta;
    try {
        porta = dados.Valor(QStringLiteral("SELECT FIRST 1 PORTA FROM VENDAS_TERMINAIS WHERE UPPER(NOME) = UPPER(?)"),
                            {TDados::Getcomputer()})
                    .toString()
                    .trimmed();
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("WebView"), QStringLiteral("impressora do terminal nao lida"),
                    QString::fromUtf8(e.what()));
        return {};
    }
    // "raw: Balcao" gives "Balcao": four characters are cut, then the space after the colon is
    // trimmed.
    if (porta.left(4).compare(QLatin1String("RAW:"), Qt::CaseInsensitive) == 0) porta = porta.mid(4).trimmed();
    return porta;
}
