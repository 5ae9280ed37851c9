#pragma once
// One generation of the month's EFD ICMS/IPI file ("SPED Fiscal") without its window: the run
// row in SPED, the staging refreshed from the month's documents, the pre-validation, blocks 0,
// C, E, 1 and H handed to the EFD writer and the file saved under "Sped" beside the program.
// The window shows the progress and the pre-validation findings through ISpedFiscalTela; the
// messages go through TDialogo.
#include "backoffice/fiscalfiles/sped/escritor/EscritorEFD.h"
#include "backoffice/fiscalfiles/sped/geracao/GeracaoSped.h"
#include "backoffice/fiscalfiles/sped/prevalidacao/SpedPreValidator.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDados;
class TDadosSped;
struct TE210Totais;

// The values of one E210 (ICMS-ST of a state): R retained, O other credits, A the previous
// credit balance (carried for the company's own state only).
struct TE210Valores
{
    bool Movimento = false;
    Currency SldCredAnt, OutCred, Retencao, SldDevAnt, IcmsRecol, CredTransportar;
};

// What the screen chose for the run.
struct TOpcoesSpedFiscal : TOpcoesSped
{
    bool Inventario = false; // "Gerar Sped com inventário"
    QDate DtInventario;
    int Motivo = 0; // inventory reason, item 0 ("01") to 4 ("05")
};

class TGeracaoSpedFiscal : public TGeracaoSped
{
public:
    TGeracaoSpedFiscal(TDados& dados, TDadosSped& sped, ISpedFiscalTela* tela = nullptr);
    ~TGeracaoSpedFiscal() override;

    TOpcoesSpedFiscal Opcoes;

    // --- The run (TGeracaoSped: cxGerarClick, progress, messages) ------------------------------
    // The run itself; failures are raised.
    void GeraSped() override;

    // --- The file name ------------------------------------------------------------------------
    // "<cnpj digits>_SPF_<month><yyyy>.txt" of the company and dtIni; empty without a company.
    QString NomeCaminho();
    static QString NomeArquivo(const QString& cnpj, const QDate& dtIni);
    // The folder of the file (PastaSped).
    QString Pasta() const { return PastaSped; }
    // The layout version of the period's first day; empty when no known version applies.
    static QString CodigoVersao(const QDate& dtIni);
    // The default inventory date: 31 December of the year before for a February period,
    // else the period's last day.
    static QDate DataInventarioPadrao(const QDate& dtIni, const QDate& dtFim);
    static TE210Valores CalcularE210(const TE210Totais& t, bool estadoProprio);

    // --- Progress -----------------------------------------------------------------------------
    // 21, plus 1 with the inventory, plus 2 with card sales (IND_CART "S"), minus 10 "Sem Movimento".
    int TotalPassos(const QSqlRecord& config) const;

    // --- Steps of the run -----------------------------------------------------------------------
    void AbrirDados();
    void ImportarDados();
    // true: go on with the blocks.
    bool ExecutarPreValidacao();
    bool Possui1601();

    void GeraBloco0();
    void GeraBlocoC();
    void GeraBlocoE();
    void GeraAjustesE111();
    void GeraAjustesE115();
    void GeraBlocoB1();
    void Gera1601();
    void GeraBlocoH();

    // The writer of the file (for the tests: what was written before the save).
    TFiscSPEDFiscal& Escritor() { return m_escritor; }
    const QSqlRecord& Empresa() const { return m_empresa; }

private:
    TFiscSPEDFiscal m_escritor;
};
