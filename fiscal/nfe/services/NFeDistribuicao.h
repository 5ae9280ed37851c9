#pragma once
#include "common/base/Currency.h"
#include "fiscal/engine/FiscConversao.h"
#include "common/base/FiscObjectList.h"
#include "fiscal/engine/RetornoComum.h"
#include "fiscal/nfe/services/NFeWebServices.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

// Distribution of documents by the national environment: the request (distDFeInt), the
// answer with its compressed documents (retDistDFeInt: summaries of NF-e and of events,
// whole processed NF-e and events) and the NF-e service that asks for them, names them and
// saves them in the download folders. The request writer and the answer reader are generic
// over the document kind ("NFe", "CTe", "MDFe").

class TFiscDFe;

// Request of the documents after the last NSU held, of one NSU, or of one access key.
class TDistDFeInt
{
public:
    TDistDFeInt(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg,
                const QString& AtagconsChDFe, const QString& AtagchDFe, bool AGerarcUFAutor);

    // The request without declaration or whitespace; CNPJCPF is normalised and kept.
    QString GerarXML();
    QString ObterNomeArquivo() const;

    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taHomologacao;
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString Chave;

    QString pVersao;
    QString pNameSpace;
    QString ptagGrupoMsg;
    QString ptagconsChDFe;
    QString ptagchDFe;
    bool pGerarcUFAutor = true;
};

// Summary of a document (resNFe) or the header of a whole document.
class TresDFe
{
public:
    QString chDFe;
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QDateTime dhEmi;
    TTipoNFe tpNF = TTipoNFe::tnEntrada;
    Currency vNF;
    QString digVal;
    QDateTime dhRecbto;
    QString nProt;
    TSituacaoDFe cSitDFe = TSituacaoDFe::snAutorizado;
};

// Summary of an event (resEvento).
class TresEvento
{
public:
    int cOrgao = 0;
    QString CNPJCPF;
    QString chDFe;
    QDateTime dhEvento;
    TFiscTipoEvento tpEvento = TFiscTipoEvento(0);
    qint8 nSeqEvento = 0;
    QString xEvento;
    QDateTime dhRecbto;
    QString nProt;
};

class TDetEventoCTe
{
public:
    QString chCTe;
    TModal modal = TModal(0);
    QDateTime dhEmi;
    QString nProt;
    QDateTime dhRecbto;
};

class TDetEventoEmit
{
public:
    QString CNPJ;
    QString IE;
    QString xNome;
};

class TitensAverbadosCollectionItem
{
public:
    QDateTime dhEmbarque;
    QDateTime dhAverbacao;
    QString nDue;
    int nItem = 0;
    int nItemDue = 0;
    double qItem = 0;
    int motAlteracao = 0;
};
using TitensAverbadosCollection = TFiscObjectList<TitensAverbadosCollectionItem>;

class TprocEvento_DetEvento
{
public:
    QString versao;
    QString descEvento;
    QString nProt;
    QString xJust;
    QString xCorrecao;
    int tpAutor = 0;
    QString verAplic;
    TDetEventoCTe CTe;
    TDetEventoEmit Emit; // "emit" of the event detail (the word is taken by Qt)
    TitensAverbadosCollection itensAverbados;
};

class TprocEvento_RetInfEvento
{
public:
    QString Id;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chDFe;
    TFiscTipoEvento tpEvento = TFiscTipoEvento(0);
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
};

// A processed event (procEventoNFe).
class TprocEvento
{
public:
    QString Id;
    int cOrgao = 0;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taProducao;
    QString CNPJ;
    QString chDFe;
    QDateTime dhEvento;
    TFiscTipoEvento tpEvento = TFiscTipoEvento(0);
    int nSeqEvento = 0;
    QString verEvento;
    TprocEvento_DetEvento detEvento;
    TprocEvento_RetInfEvento RetinfEvento;
};

// One distributed document: its NSU and schema, the compressed text as received, the
// decoded document and what was read of it, and the folder and file name it goes to.
class TdocZipCollectionItem
{
public:
    QString NSU;
    TSchemaDFe schema = TSchemaDFe::schresNFe;
    QString InfZip;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
    QString XML;
    QString NomeArq;
};
using TdocZipCollection = TFiscObjectList<TdocZipCollectionItem>;

// Answer of the distribution.
class TRetDistDFeInt : public TRetornoComum
{
public:
    TRetDistDFeInt(TFiscDFe* AOwner, const QString& AtpDFe);

    // Reads XmlRetorno: the answer's fields and every document of the batch, each decoded,
    // read and named. False for an empty text, an answer that does not parse, a schema the
    // system does not know or a document that cannot be decoded or read (Erro says which);
    // the documents read before it stay.
    [[nodiscard]] bool LerXml();
    [[nodiscard]] bool LerXMLFromFile(const QString& CaminhoArquivo, const QString& AtpDFe);
    void CarregarArquivo(const QString& CaminhoArquivo);

    // Download folder of a document (created when missing); empty for schemas that have none.
    QString GerarPathDistribuicao(TdocZipCollectionItem& AItem);
    // File name of a document; empty for other schemas and whenever the part taken from the
    // document is not made of digits only.
    QString GerarNomeArquivo(const TdocZipCollectionItem& AItem) const;

    // Largest decompressed document accepted, in bytes (process-wide; 0 or below restores
    // the default, the engine's limit for outside XML).
    static qint64 TamanhoMaximoDescompactado();
    static void DefinirTamanhoMaximoDescompactado(qint64 bytes);
    // The Base64 text decoded and decompressed (gzip, zlib or the first entry of a zip
    // archive, told apart by their first bytes). Raises EFiscDFeException for text that is
    // not Base64, data of no known form, a damaged stream, or more than the limit.
    static QByteArray Descompactar(const QString& AInfZip);

    QDateTime dhResp;
    QString ultNSU;
    QString maxNSU;
    TdocZipCollection docZip;
    QByteArray XML;
    QString XmlRetorno;
    // Why the last LerXml returned false.
    QString Erro;

    QString tpDFe() const { return ptpDFe; }

private:
    struct Leitura;
    void LerLoteDistDFeInt(Leitura& L);
    void LerDocumentoDecodificado(const QString& ADocumento, int AIndex);

    TFiscDFe* Owner;
    QString ptpDFe;
};

// The NF-e distribution service of the national environment.
class TDistribuicaoDFe : public TNFeWebService
{
public:
    explicit TDistribuicaoDFe(TFiscNFe* AOwner);
    ~TDistribuicaoDFe() override;
    void Clear() override;
    QString ClassName() const override { return QStringLiteral("TDistribuicaoDFe"); }

    int cUFAutor() const { return FcUFAutor; }
    void SetcUFAutor(int v) { FcUFAutor = v; }
    QString CNPJCPF() const { return FCNPJCPF; }
    void SetCNPJCPF(const QString& v) { FCNPJCPF = v; }
    QString ultNSU() const { return FultNSU; }
    void SetultNSU(const QString& v) { FultNSU = v; }
    QString NSU() const { return FNSU; }
    void SetNSU(const QString& v) { FNSU = v; }
    QString chNFe() const { return FchNFe; }
    void SetchNFe(const QString& v) { FchNFe = v; }
    // Folder and file name of the last document handled.
    QString NomeArq() const { return FNomeArq; }
    // Folder and file name of every named document of the last answer.
    const QStringList& ListaArqs() const { return FListaArqs; }
    TRetDistDFeInt& retDistDFeInt() { return *FretDistDFeInt; }

    // Download folder of a document through the NF-e file settings (empty for other schemas).
    QString GerarPathDistribuicao(TdocZipCollectionItem& AItem);

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QStringList NomesResultado() const override;
    const TRetornoComum* LerResposta() override;
    bool ConcluirResposta() override;
    bool FLido = false;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception& E) override;

private:
    int FcUFAutor = 0;
    QString FCNPJCPF;
    QString FultNSU;
    QString FNSU;
    QString FchNFe;
    QString FNomeArq;
    QStringList FListaArqs;
    std::unique_ptr<TRetDistDFeInt> FretDistDFeInt;
};
