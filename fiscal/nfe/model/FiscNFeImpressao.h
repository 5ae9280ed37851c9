#pragma once
#include "common/base/Currency.h"
#include "fiscal/engine/FiscConversao.h"
#include "fiscal/nfe/model/FiscNFeClasses.h"

#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

// The meeting point of the NF-e engine and its printers. The engine (fiscal/nfe/engine) and the
// printers (fiscal/print) both sit above the document model, and neither includes the other:
// the engine sees a printer through TFiscNFeDANFe, a printer sees the engine through
// TFiscNFeServicoImpressao. The two link each other without owning each other, and each
// clears the other's link when it goes.

class TFiscNFeDANFe;

// One event of an NF-e with the tax authority's answer, as its receipt prints it.
struct TFiscEventoImpressao
{
    QString Id;         // the event's identifier ("ID" + type + key + sequence)
    QString tpEvento;   // event type code, "110111"
    QString DescEvento; // "Cancelamento"
    int cOrgao = 0;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taProducao;
    QDateTime dhEvento;
    int nSeqEvento = 1;
    QString versaoEvento;
    QString xJust;     // justification (cancellation)
    QString xCorrecao; // correction text (correction letter)
    TFiscTipoEvento Tipo = TFiscTipoEvento::teNaoMapeado;
    QString chNFe;    // the key of the note the event refers to
    QString xCondUso; // conditions of use (correction letter)
    // EPEC: recipient and values
    QString destCNPJCPF;
    Currency vNF, vICMS, vST;
    QString idPedidoCancelado; // cancellation of an extension request
    QString chNFeRef;          // cancellation by substitution
    // delivery proof
    QString xNome;
    QDateTime dhEntrega;
    QString nDoc;
    QStringList autXML;  // interested parties (CNPJ/CPF)
    QString xJustMotivo; // failed delivery
    // answer
    int cStat = 0;
    QString xMotivo;
    QString nProt;
    QDateTime dhRegEvento;
};

struct TFiscEventosImpressao
{
    QList<TFiscEventoImpressao> Evento;
};

// A voiding of numbers with its answer.
struct TFiscInutilizacaoImpressao
{
    QString Id; // the request's identifier ("ID" + state, year, CNPJ, model, series, range)
    int cUF = 0;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taProducao;
    int ano = 0;
    int modelo = 65;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    // answer
    int cStat = 0;
    QString xMotivo;
    QString nProt;
    QDateTime dhRecbto;
    QString xJust;
};

// What an NF-e printer needs of the NF-e engine: its notes, the QR code and consultation
// addresses, the line-break character of its texts, the event list and the voiding. The engine
// derives from it.
class TFiscNFeServicoImpressao
{
public:
    TFiscNFeServicoImpressao() = default;
    virtual ~TFiscNFeServicoImpressao();
    TFiscNFeServicoImpressao(const TFiscNFeServicoImpressao&) = delete;
    TFiscNFeServicoImpressao& operator=(const TFiscNFeServicoImpressao&) = delete;

    TFiscNFeDANFe* DANFE() const { return m_danfe; }
    // Binds the printer (both ways): the previous printer loses this engine; nullptr unbinds.
    void SetDANFE(TFiscNFeDANFe* danfe);

    virtual int NotasFiscaisCount() const = 0;
    // The document at that position of the engine's collection (null when there is none).
    virtual const TNFe* NotaFiscalImpressao(int indice) const = 0;
    virtual QString GetURLQRCode(const TNFe& nfe) const = 0;
    virtual QString GetURLConsultaNFCe(int cUF, TFiscTipoAmbiente tpAmb, double versao) const = 0;
    virtual QString QuebradeLinha() const { return QStringLiteral("|"); }
    virtual const TFiscEventosImpressao* EventoNFe() const { return nullptr; }
    virtual const TFiscInutilizacaoImpressao* InutNFe() const { return nullptr; }
    // The 36-digit contingency key a DANFE in contingency (FS, FS-DA) prints and carries in its
    // second barcode; empty by default.
    virtual QString GerarChaveContingencia(const TNFe& nfe) const { return {}; }
    // The per-document PDF folder of a note (the engine's path builder by its file settings:
    // emission date or now, "NFe"/"NFCe" literal, issuer); the folder unchanged by default.
    virtual QString PastaPDFDocumento(const QString& pasta, const TNFe& nfe) const { return pasta; }

private:
    friend class TFiscNFeDANFe;
    TFiscNFeDANFe* m_danfe = nullptr;
};

// The DANFE/DANFCe printer as the engine uses it: the print operations (with no document the
// printer prints every document of the linked engine, or its event batch / voiding record), the
// print type new documents take, the last PDF written and the document printed alone.
class TFiscNFeDANFe
{
public:
    TFiscNFeDANFe() = default;
    virtual ~TFiscNFeDANFe();
    TFiscNFeDANFe(const TFiscNFeDANFe&) = delete;
    TFiscNFeDANFe& operator=(const TFiscNFeDANFe&) = delete;

    TFiscNFeServicoImpressao* FiscNFe() const { return m_fiscNFe; }
    // Binds the engine (both ways): the previous engine loses this printer; nullptr unbinds.
    void SetFiscNFe(TFiscNFeServicoImpressao* nfe);

    // The class name ("TFiscNFeDANFCEClass", ...).
    virtual QString NomeClasse() const = 0;
    // The print type (tpImp) a new document takes while this printer is linked.
    virtual TFiscTipoImpressao TipoImpressaoDANFE() const = 0;
    // Full name of the last PDF file written.
    virtual QString ArquivoPDF() const = 0;
    // Which document of the engine's collection a PDF of one document belongs to.
    virtual void SetIndexImpressaoIndividual(int indice) = 0;

    virtual void ImprimirDANFE(const TNFe* nfe = nullptr) = 0;
    virtual void ImprimirDANFECancelado(const TNFe* nfe = nullptr) = 0;
    virtual void ImprimirDANFEResumido(const TNFe* nfe = nullptr) = 0;
    virtual void ImprimirDANFEPDF(const TNFe* nfe = nullptr) = 0;
    virtual void ImprimirDANFEPDF(QIODevice& stream, const TNFe* nfe = nullptr) = 0;
    virtual void ImprimirDANFEResumidoPDF(const TNFe* nfe = nullptr) = 0;
    virtual void ImprimirDANFEResumidoPDF(QIODevice& stream, const TNFe* nfe = nullptr) = 0;
    virtual void ImprimirEVENTO(const TNFe* nfe = nullptr) = 0;
    virtual void ImprimirEVENTOPDF(const TNFe* nfe = nullptr) = 0;
    virtual void ImprimirEVENTOPDF(QIODevice& stream, const TNFe* nfe = nullptr) = 0;
    virtual void ImprimirINUTILIZACAO(const TNFe* nfe = nullptr) = 0;
    virtual void ImprimirINUTILIZACAOPDF(const TNFe* nfe = nullptr) = 0;
    virtual void ImprimirINUTILIZACAOPDF(QIODevice& stream, const TNFe* nfe = nullptr) = 0;

private:
    friend class TFiscNFeServicoImpressao;
    TFiscNFeServicoImpressao* m_fiscNFe = nullptr;
};
