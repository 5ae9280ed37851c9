#pragma once
#include "common/base/FiscObjectList.h"
#include "fiscal/engine/RetornoComum.h"
#include "fiscal/nfe/services/NFeWebServices.h"

#include <QString>

#include <memory>

// Administration of the NFC-e security codes (CSC): query of the active codes, request of a
// new one, revocation of one. The codes are secrets of the taxpayer: they travel only inside
// the request and the answer and are handed to the caller. This service saves no request or
// answer file, logs no code, puts no answer text in its exceptions, hands the OnTransmitted and
// OnTransmitError hooks an envelope whose code is masked, and never goes through a linked
// fiscal integrator (whose exchange is made of files).

class TAdmCSCNFCe
{
public:
    // The request without declaration or whitespace (not signed).
    QString GerarXML() const;
    QString ObterNomeArquivo() const;

    QString Versao;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taHomologacao;
    TpcnIndOperacao indOP = TpcnIndOperacao::ioConsultaCSC;
    QString raizCNPJ;
    int idCsc = 0;
    QString codigoCsc;
};

class TRetdadosCscCollectionItem
{
public:
    int idCsc = 0;
    QString codigoCsc;
};
using TRetdadosCscCollection = TFiscObjectList<TRetdadosCscCollectionItem>;

class TRetAdmCSCNFCe : public TRetornoComum
{
public:
    // Reads XmlRetorno; false for an empty text or one that does not parse.
    [[nodiscard]] bool LerXml();

    TpcnIndOperacao indOP = TpcnIndOperacao::ioConsultaCSC;
    TRetdadosCscCollection dadosCsc;
    QString XmlRetorno;
};

class TAdministrarCSCNFCe : public TNFeWebService
{
public:
    explicit TAdministrarCSCNFCe(TFiscNFe* AOwner);
    ~TAdministrarCSCNFCe() override;
    void Clear() override;
    QString ClassName() const override { return QStringLiteral("TAdministrarCSCNFCe"); }

    QString RaizCNPJ() const { return FRaizCNPJ; }
    void SetRaizCNPJ(const QString& v) { FRaizCNPJ = v; }
    TpcnIndOperacao indOP() const { return FindOP; }
    void SetindOP(TpcnIndOperacao v) { FindOP = v; }
    int idCsc() const { return FidCsc; }
    void SetidCsc(int v) { FidCsc = v; }
    QString codigoCsc() const { return FcodigoCsc; }
    void SetcodigoCsc(const QString& v) { FcodigoCsc = v; }
    TRetAdmCSCNFCe& retAdmCSCNFCe() { return *FretAdmCSCNFCe; }

    // The text with every security code of the request and of the answer masked.
    static QString MascararCodigos(const QString& ATexto);

protected:
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    // Never through a linked fiscal integrator (see EnviarDados).
    void DefinirDadosIntegrador() override {}
    void EnviarDados() override;
    QStringList NomesResultado() const override;
    const TRetornoComum* LerResposta() override;
    bool ConcluirResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception& E) override;
    void SalvarEnvio() override {}
    void SalvarResposta() override {}
    void VerificarSemResposta() override;
    void FinalizarServico() override;

private:
    QString FRaizCNPJ;
    TpcnIndOperacao FindOP = TpcnIndOperacao::ioConsultaCSC;
    int FidCsc = 0;
    QString FcodigoCsc;
    std::unique_ptr<TRetAdmCSCNFCe> FretAdmCSCNFCe;
};
