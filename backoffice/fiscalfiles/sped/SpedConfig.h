#pragma once
// What kind of taxpayer the company is for the SPED files, read from its SPED_CONFIG row (and
// EMPRESA.CRT), its PIS/COFINS rates on a date (SPED_CONFIG_ALIQ), the companies of one CNPJ
// root, the ICMS revenue code and the Simples notice. Class functions only; none keeps state.
#include "backoffice/fiscalfiles/sped/SpedTipos.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVector>

class TSpedConfig
{
public:
    TSpedConfig() = delete;

    // Creates SPED_CONFIG_ALIQ when the database lacks it and commits; a failure is raised.
    static void GarantirTabelaAliquotas(QSqlDatabase Conexao);
    // The rates valid on `Data` (the row with the latest start among those valid on the day, an
    // undated row only when no dated one applies); the defaults when none applies. A database
    // failure is logged with the company and the date, and the result says the defaults were
    // used (UsouPadrao, Falha).
    static TSpedAliquotas ObterAliquotas(QSqlDatabase Conexao, int EmpresaID, const QDate& Data);

    // qryConfigSped: the company's SPED_CONFIG row; a column it lacks counts as empty.
    static TSpedRegime ObterRegime(const QSqlRecord& qryConfigSped);
    // EMPRESA.CRT 1 or 2 is the Simples, 4 the MEI, 3 a normal regime whatever the row says.
    static TSpedRegime ObterRegimeComCRT(const QSqlRecord& qryConfigSped, int CRT);
    static QString DescricaoRegime(TSpedRegime Regime);

    static bool EhSimples(const QSqlRecord& qryConfigSped);
    static bool EhMEI(const QSqlRecord& qryConfigSped);
    static bool EhLucroReal(const QSqlRecord& qryConfigSped);
    static bool EhLucroArbitrado(const QSqlRecord& qryConfigSped);
    static bool EhLucroPresumido(const QSqlRecord& qryConfigSped);
    // The same tests decided with the company's CRT (the settings screen offers only "R" and
    // "P", so the Simples is told by EMPRESA.CRT 1 or 2).
    static bool EhSimples(const QSqlRecord& qryConfigSped, int CRT);
    static bool EhMEI(const QSqlRecord& qryConfigSped, int CRT);
    static bool EhComercio(const QSqlRecord& qryConfigSped);
    static bool EhRegimeNaoCumulativo(const QSqlRecord& qryConfigSped);
    static bool EhRegimeCumulativo(const QSqlRecord& qryConfigSped);
    static bool EhRegimeCaixa(const QSqlRecord& qryConfigSped);
    static bool EhRegimeCompetencia(const QSqlRecord& qryConfigSped);
    static bool DispensaContribuicoes(const QSqlRecord& qryConfigSped);
    static bool DispensaContribuicoes(const QSqlRecord& qryConfigSped, int CRT);

    // The company codes sharing EmpresaPrincipal's CNPJ root (its first 8 characters once ".",
    // "-", "/" and blanks are removed), ascending; the main company alone when none or on failure.
    static QVector<int> ListaEstabelecimentos(QSqlDatabase Conexao, int EmpresaPrincipal);
    static QString ObterCodRecICMS(const QSqlRecord& qryConfigSped, const QString& UfEmpresa);
    static QString AvisoObrigatoriedadeFiscalSimples(const QString& UF, const Currency& ReceitaBrutaAnoAnterior);
};
