#pragma once
// The month's ICMS apuração (E110) and the ICMS-ST apuração per state (E200/E210) computed from
// the staging tables of one generation. Class functions only; none keeps state.
#include "common/base/Currency.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

struct TE110Totais
{
    Currency Debitos, Creditos, AjusteDocDeb, AjusteDocCred, AjusteOutrosDeb, AjusteOutrosCred, EstornoCred,
        EstornoDeb, TotDeducoes, DebitoEspecial, SaldoCredorAnt;
};

struct TE110Saldos
{
    Currency VlTotDebitos, VlAjDebitos, VlTotAjDebitos, VlEstornosCred, VlTotCreditos, VlAjCreditos, VlTotAjCreditos,
        VlEstornosDeb, VlSldCredorAnt, VlSldApurado, VlTotDed, VlIcmsRecolher, VlSldCredorTransportar, DebEsp;
};

struct TE210Totais
{
    Currency VlRetencaoST; // ST retained on exits
    Currency VlOutCredST;  // ST on entries, taken as other credits
    Currency VlBcIcmsSt;   // ST base of both
    Currency SaldoCredorAnt;
};

struct TE210TotaisUF
{
    QString UF;
    TE210Totais Totais;
};
using TE210TotaisUFs = QVector<TE210TotaisUF>;

class TSpedApuracao
{
public:
    TSpedApuracao() = delete;

    // Debits, credits and the typed adjustments of generation SpedID (SaldoCredorAnt left 0).
    static TE110Totais ObterTotaisICMS(QSqlDatabase Conexao, int SpedID);
    // The credit carried by company EmpresaID's file of the month before dtIni's; 0 when none.
    static Currency ObterSaldoCredorAnterior(QSqlDatabase Conexao, int EmpresaID, const QDate& dtIni);
    static TE110Saldos CalcularE110(const TE110Totais& Totais);
    // ST totals per state, the company's state first (always present when given).
    static TE210TotaisUFs ObterTotaisIcmsST_PorUF(QSqlDatabase Conexao, int SpedID, const QString& UfEmpresa);
    static TE210Totais ObterTotaisIcmsST(QSqlDatabase Conexao, int SpedID);
    // The state of an IBGE state code (11 RO ... 53 DF); empty when unknown.
    static QString UfDoCodigoIbge(int codigo);
};
