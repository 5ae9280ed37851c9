/*
 * Reads the two choice lists with one query each, turning every row into a code and trimmed text
 * in the order SQL returns them; an empty table gives an empty list.
 */
#include "backoffice/fiscalfiles/sped/dados/ListasSped.h"

#include "backoffice/fiscalfiles/sped/dados/ConsultaSped.h"
#include "common/dados/Dados.h"

std::vector<TOpcaoSped> TListasSped::Empresas(TDados& dados)
{
    std::vector<TOpcaoSped> r;
    QSqlQuery q = ConsultaSped(dados.Conexao(), QStringLiteral("SELECT CODIGO, FANTASIA, RAZAO FROM EMPRESA ORDER BY RAZAO, CODIGO"));
    while (q.next()) {
        // Trimmed before the test, so a FANTASIA that is NULL or only blanks also gives way to
        // RAZAO.
        QString texto = q.value(1).toString().trimmed();
        if (texto.isEmpty()) texto = q.value(2).toString().trimmed();
        r.push_back({q.value(0).toInt(), texto});
    }
    return r;
}

std::vector<TOpcaoSped> TListasSped::Contadores(TDados& dados)
{
    std::vector<TOpcaoSped> r;
    QSqlQuery q = ConsultaSped(dados.Conexao(), QStringLiteral("SELECT CODIGO, NOME FROM CONTADOR ORDER BY NOME, CODIGO"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}
