#pragma once
// The fiscal operations that the issued NF-e list starts on one NF-e or on a range of numbers,
// without the window: the deletion of an open NF-e, the cancellation event, the correction letter,
// the voiding of numbers and the recovery of an NF-e from the tax authority. Every question and
// message goes through TDialogo; failures also reach the error channel (TCanalErros).
//
// What the authority answered is stored in one transaction: the row's status and XML, the sale's
// cancellation fields and link, the stock the note had moved and its open receivables. A failure
// there keeps none of those changes and is told (the authority's side stays as it is; "F6 |
// Recuperar" stores it later). Every command re-reads the row's status first.
#include "backoffice/nfe/CanalErrosNFe.h"
#include "common/base/Currency.h"
#include "common/dados/DireitosTela.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <memory>

class TDados;
class TDMEstoque;
class TdmNFe;

// The fields of the tab "Inutilizar NF-e".
struct TInutilizacaoNFe
{
    QString Ano, Modelo, Serie, Inicial, Final, Justificativa;
};

// One stored correction letter.
struct TCartaNFe
{
    int codigo = 0;
    int sequencia = 0;
    QDate data;
    QString correcao;
};

// What F4 did.
enum class TResultadoCancelamentoNFe {
    Nada,           // refused or declined: nothing changed
    Excluida,       // the open NF-e went (number given back)
    Inutilizada,    // the open NF-e's number was voided ("5")
    MantidaAberta,  // the open NF-e stays
    Cancelada,      // cancellation registered and stored ("3")
    NaoGravada      // registered at the authority, the row changes undone (told)
};

class TEventosNFe
{
public:
    TEventosNFe(TDados& dados, TDMEstoque& estoque);
    ~TEventosNFe();

    // The NF-e data module whose engine is used (the program's when not set).
    void DefinirModuloNFe(TdmNFe* dm) { m_dm = dm; }
    void DefinirDireitos(const TDireitosTela& d) { m_direitos = d; }
    TCanalErros& Canal() { return m_canal; }

    // Some receivable of the NF-e is no longer open (SITUACAO other than "A").
    bool ParcelasAlteradas(int nfe);

    // --- "F4 | Cancelar" ----------------------------------------------------------------------
    // An open NF-e ("1") is offered for deletion; an authorised one ("2") asks the justification
    // and is cancelled at the authority. Settled receivables refuse both.
    TResultadoCancelamentoNFe Cancelar(int nfe);

    // --- "F8 | CCe" ----------------------------------------------------------------------------
    // The next letter's sequence (highest stored + 1); 0 when the NF-e is not authorised (told).
    int NovaCarta(int nfe);
    QVector<TCartaNFe> Cartas(int nfe);
    // Sends the letter; the row is stored only when the authority registered it. A refusal
    // shows its reason.
    bool EnviarCarta(int nfe, const QString& correcao);

    // --- "F5 | Inutilizar" -----------------------------------------------------------------------
    // The tab's starting values: this year, "55", the company's NF-e series, the standard
    // justification; the numbers as `atual` holds them.
    TInutilizacaoNFe AbrirInutilizacao(const TInutilizacaoNFe& atual = {});
    // Voids the range at the authority and marks it; true when marked.
    bool Inutilizar(const TInutilizacaoNFe& p);
    // In one transaction: the open NF-e ("1") of the company, model 55 and series with each
    // number become "5"; a number without any row of that series gets a placeholder row in "5";
    // the series' counter moves past the range.
    void MarcarInutilizadas(const QString& serie, int inicial, int final);

    // --- "F6 | Recuperar" ------------------------------------------------------------------------
    // Consults the NF-e by its key: 100/150 stores it authorised ("2"), 101/151/155 cancelled
    // ("3", with the cancellation's effects), anything else is told.
    bool Recuperar(int nfe);

    // The system text of the error channel (the application's title).
    QString Sistema;

private:
    TdmNFe& modulo();
    struct TNota;
    TNota ler(int nfe);
    // The row cancelled with all its effects, in one transaction.
    void aplicarCancelamento(const TNota& n, const QString& xml, const QString& motivo);
    void canal(const QString& origem, const QString& mensagem);

    TDados& m_dados;
    TDMEstoque& m_estoque;
    TdmNFe* m_dm = nullptr;
    std::unique_ptr<TdmNFe> m_dmProprio;
    TDireitosTela m_direitos;
    TCanalErros m_canal;
};
