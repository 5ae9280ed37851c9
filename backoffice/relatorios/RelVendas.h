#pragma once
// The datasets of the selling reports, without windows: sales by payment method, the day's
// movements of the cash registers, salespeople's commissions over sales and NF-e, and the quote
// history. Chosen codes and dates are bound values; "all companies" restricts no company.
#include "backoffice/relatorios/ConsultaRelatorio.h"

class TDados;

struct TParametrosFPG
{
    TEscolha empresa = TEscolha::De(0);
    TPeriodoRelatorio periodo;
    bool detalhado = false;
};

struct TParametrosDiario
{
    QDate data;
    TEscolha caixa = TEscolha::De(0);
    TEscolha usuario = TEscolha::De(0);
};

struct TParametrosComissao
{
    TPeriodoRelatorio periodo;
    TEscolha empresa = TEscolha::De(0);
    TEscolha vendedor = TEscolha::De(0);
    bool detalhado = false;
};

struct TParametrosOrcamento
{
    TPeriodoRelatorio periodo;
    TEscolha empresa = TEscolha::De(0);
    TEscolha cliente = TEscolha::De(0);
    TEscolha vendedor = TEscolha::De(0);
};

namespace RelVendas {

// The range without "Informar Periodo": 01/01/1900 to 01/12/9999.
TPeriodoRelatorio PeriodoFPG();
// "frxDBFPG" (one row per method: DESCRICAO, VALOR) or "frxDBFPGD" (DESCRICAO, CODIGO,
// DATA_EMISSAO, CAIXA, LOGIN, VALOR): finished payment lines not of type "T" above 0.
TConjuntosRelatorio FPG(TDados& dados, const TParametrosFPG& p);
// "frxDBDiario": the register movements of the date.
TConjuntosRelatorio Diario(TDados& dados, const TParametrosDiario& p);
// "frxDBResumido" (CODIGO, NOME, COMISSAO) or "frxDBDetalhado" (TIPO, NOME, NUMERO,
// DATA_EMISSAO, CODIGO, DESCRICAO, QTD, PRECO, TOTAL, PERC_COMISSAO, VALOR_COMISSAO).
TConjuntosRelatorio Comissao(TDados& dados, const TParametrosComissao& p);
// The range without "Informar Periodo": 01/01/0100 to 31/12/9999.
TPeriodoRelatorio PeriodoOrcamento();
// "frxDBOrcamento": every column of the quotes with the salesperson's name as VENDEDOR.
TConjuntosRelatorio Orcamento(TDados& dados, const TParametrosOrcamento& p);

} // namespace RelVendas
