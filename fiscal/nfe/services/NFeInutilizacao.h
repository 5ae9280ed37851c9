#pragma once
#include <memory>
#include "fiscal/engine/FiscXmlBase.h"
#include "fiscal/engine/RetornoComum.h"
#include "fiscal/nfe/services/NFeWebServices.h"

#include <QDateTime>
#include <QString>

// Voiding of a range of document numbers of one model and series ("inutilização"): the
// request inutNFe with its identifier rule, writer and reader of stored files; the reader of
// the answer retInutNFe; and the web service that signs and sends the request and builds the
// processed record ProcInutNFe.

// Answer of a voiding (the header inside infInut).
class TRetInutNFe : public TRetornoComum
{
public:
    [[nodiscard]] bool LerXml();

    QString Id;
    QString xJust;
    int ano = 0;
    QString CNPJ;
    int Modelo = 0;
    int Serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString nProt;
    QString XmlRetorno;
};

// The voiding request; also what the printers read of a stored voiding.
class TinutNFe
{
public:
    TinutNFe();
    ~TinutNFe();

    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taHomologacao;
    int cUF = 0;
    int ano = 0;
    QString CNPJ;
    int modelo = 55;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString xJust;
    QString ID;
    QString Versao;
    TRetInutNFe& RetInutNFe() { return FRetInutNFe; }
    const TRetInutNFe& RetInutNFe() const { return FRetInutNFe; }
    TSignature signature;

    // Computes ID and writes the request (no declaration, no blanks between elements).
    QString GerarXML();
    // ID without its literal + "-ped-inu.xml".
    QString ObterNomeArquivo() const;
    // A stored request or processed record (root ProcInutNFe, any case); false when the text
    // does not parse.
    [[nodiscard]] bool LerXML(const QString& CaminhoArquivo);
    [[nodiscard]] bool LerXMLFromString(const QString& AXML);
    QString XML() const { return FXML; }

    // The 43-character identifier of the request's fields.
    static QString GerarID(int cUF, int ano, const QString& CNPJ, int modelo, int serie, int nNFIni, int nNFFin);

private:
    TRetInutNFe FRetInutNFe;
    QString FXML;
};

class TNFeInutilizacao : public TNFeWebService
{
public:
    explicit TNFeInutilizacao(TFiscNFe* AOwner);
    void Clear() override;
    QString ClassName() const override { return QStringLiteral("TNFeInutilizacao"); }

    QString ID() const { return FID; }
    QString Protocolo() const { return FProtocolo; }
    int Modelo() const { return FModelo; }
    void SetModelo(int v) { FModelo = v; }
    int Serie() const { return FSerie; }
    void SetSerie(int v) { FSerie = v; }
    QString CNPJ() const { return FCNPJ; }
    void SetCNPJ(const QString& v) { FCNPJ = v; }
    int Ano() const { return FAno; }
    void SetAno(int v) { FAno = v; }
    int NumeroInicial() const { return FNumeroInicial; }
    void SetNumeroInicial(int v) { FNumeroInicial = v; }
    int NumeroFinal() const { return FNumeroFinal; }
    void SetNumeroFinal(int v) { FNumeroFinal = v; }
    QString Justificativa() const { return FJustificativa; }
    // Trimmed; empty or shorter than 15 characters is refused through the error reporter.
    void SetJustificativa(const QString& Value);
    TFiscTipoAmbiente TpAmb() const { return tpAmb(); }
    QString NomeArquivo() const { return FNomeArquivo; }
    QString XML_ProcInutNFe() const { return FXML_ProcInutNFe; }

    QString GerarPathPorCNPJ();

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QStringList NomesResultado() const override;
    const TRetornoComum* LerResposta() override;
    bool ConcluirResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

private:
    QString FID;
    QString FProtocolo;
    int FModelo = 55;
    int FSerie = 0;
    QString FCNPJ;
    int FAno = 0;
    int FNumeroInicial = 0;
    int FNumeroFinal = 0;
    QString FJustificativa;
    QString FNomeArquivo;
    std::unique_ptr<TRetInutNFe> FRetorno;
    QString FXML_ProcInutNFe;
};
