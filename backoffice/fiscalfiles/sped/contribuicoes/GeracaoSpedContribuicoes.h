#pragma once
// One generation of the month's EFD Contribuições file (PIS/Pasep and COFINS) for a company and
// the establishments of its CNPJ root, without its window: the run row in SPED, the staging
// refreshed from every establishment's documents, the pre-validation, the PIS/COFINS completion
// of the staged items, blocks 0, C, F, M and 1 and register 0900 handed to the EFD writer and
// the file saved under "Sped" beside the program. The window shows the progress and the
// pre-validation findings through ISpedFiscalTela; the messages go through TDialogo.
#include "backoffice/fiscalfiles/sped/escritor/EscritorEFD.h"
#include "backoffice/fiscalfiles/sped/geracao/GeracaoSped.h"
#include "backoffice/fiscalfiles/sped/SpedTipos.h"
#include "common/base/Currency.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class TDados;
class TDadosSped;

// What the screen chose for the run.
struct TOpcoesSpedContribuicoes : TOpcoesSped
{
    QString Recibo; // "Número do Recibo" of the file a substitute replaces
};

// The PIS/COFINS completion of one staged output item (rates in percent).
struct TItemPisCofins
{
    QString CstPis;
    Currency VlOpr, AliqPis, BcPis, VlPis, AliqCofins, BcCofins, VlCofins;
    // Fills rate, base and value of both taxes when the item's PIS code is "01", "02" or "05" and
    // it has no PIS rate yet; true when it did.
    bool Completar(const Currency& aliqPis, const Currency& aliqCofins);
};

class TGeracaoSpedContribuicoes : public TGeracaoSped
{
public:
    TGeracaoSpedContribuicoes(TDados& dados, TDadosSped& sped, ISpedFiscalTela* tela = nullptr);
    ~TGeracaoSpedContribuicoes() override;

    TOpcoesSpedContribuicoes Opcoes;

    // --- The run (TGeracaoSped: cxGerarClick, progress, messages) ------------------------------
    // The run itself; failures are raised.
    void GeraSped() override;

    // --- Names and versions -------------------------------------------------------------------
    // "<cnpj digits>_SPC_<month><yyyy>.txt" of the company and dtIni; empty without a company.
    QString NomeCaminho();
    static QString NomeArquivo(const QString& cnpj, const QDate& dtIni);
    // The layout version of the period's first day ("002" to "006").
    static QString CodigoVersao(const QDate& dtIni);
    // Total steps of a run.
    static constexpr int kTotalPassos = 16;

    // --- Steps of the run -----------------------------------------------------------------------
    void AbrirDados();
    void ImportarDados();
    bool ExecutarPreValidacao();
    // Rates, bases and revenue natures of the run's staged items (committed).
    void CompletarPisCofins();
    // Reads the run's staged items for the blocks.
    void CarregarItens();

    void GeraBloco0();
    void GerarRegistros0140();
    void GeraBlocoC();
    void GeraBlocoF();
    void GeraBlocoM();
    void GeraCreditosPis();
    void GeraCreditosCofins();
    void GeraBloco1();
    void GeraBloco0900();

    // The PIS and COFINS credits of the run, summed while block M is made.
    Currency FTotalCredPis, FTotalCredCofins;
    // The documents left out of block C because none of their items had a CFOP the file takes.
    const QStringList& DocumentosSemItens() const { return m_semItens; }

    TFiscSPEDPisCofins& Escritor() { return m_escritor; }
    const QVector<int>& Estabelecimentos() const { return m_estabelecimentos; }

    // One staged item of the run with its document's fields (public for the block builders'
    // helpers).
    struct TItem
    {
        int doc = 0, empresa = 0, produto = 0;
        QString indOper, codSit, codMod, ser, descricao, unidade, cfop, cstIcms, cstIpi, cstPis, cstCofins, natPis, natCofins;
        Currency qtd, vlItem, vlDesc, vlOpr, bcIcms, aliqIcms, vlIcms, bcSt, aliqSt, vlSt, bcIpi, aliqIpi, vlIpi, bcPis, aliqPis,
            vlPis, bcCofins, aliqCofins, vlCofins;
    };

protected:
    // A substitute file names the receipt of the file it replaces.
    bool ConferirAntesDeGerar() override;

private:
    bool Cumulativo() const;
    bool NaoCumulativo() const;
    QString CodIncTrib() const;
    // PIS (true) or COFINS: the taxed revenue by regime half and rate, the credits, the
    // assessment (M200/M600 with M205/M605, M210/M610) and the revenue without contribution.
    void GeraApuracao(bool pis);
    void GeraCreditos(bool pis, Currency limite);
    void GeraSemContribuicao(bool pis);
    // The revenue of a taxed item belongs to the cumulative half (profile "2", or "3" with the
    // item taxed at the cumulative rate).
    bool ItemCumulativo(const TItem& i) const;

    TFiscSPEDPisCofins m_escritor;
    QVector<int> m_estabelecimentos;
    QHash<int, QSqlRecord> m_empresas; // EMPRESA rows of the establishments found
    TSpedAliquotas m_aliq;
    std::vector<TItem> m_itens;
    QStringList m_semItens;
};
