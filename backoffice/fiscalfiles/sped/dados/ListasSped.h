#pragma once
// The choices of the SPED screens: the companies (shown by trade name, ordered by legal name)
// and the accountants (ordered by name). Database failures are raised.
#include <QString>
#include <vector>

class TDados;

struct TOpcaoSped
{
    int codigo = 0;
    QString texto;
};

class TListasSped
{
public:
    TListasSped() = delete;
    // EMPRESA: CODIGO and FANTASIA (RAZAO when the trade name is blank), ordered by RAZAO.
    static std::vector<TOpcaoSped> Empresas(TDados& dados);
    // CONTADOR: CODIGO and NOME, ordered by NOME.
    static std::vector<TOpcaoSped> Contadores(TDados& dados);
};
