#pragma once
#include "common/base/FiscObjectList.h"
#include "fiscal/engine/RetornoComum.h"
#include "fiscal/nfe/services/NFeWebServices.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

// Taxpayer registry query of a state's tax authority: the request (ConsCad) by state
// registration, CNPJ or CPF, the answer (retConsCad) with its registry entries, and the NF-e
// service that runs it. The request and the answer are also those of the CT-e query.

class TConsCad
{
public:
    // The request without declaration or whitespace; every value is written as XML text.
    QString GerarXML() const;

    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QString Versao;
};

// One registry entry (infCad) with its address.
class TInfCadCollectionItem
{
public:
    QString IE;
    QString CNPJ;
    QString CPF;
    QString UF;
    int cSit = 0;
    int indCredNFe = 0;
    int indCredCTe = 0;
    QString xNome;
    QString xFant;
    QString xRegApur;
    int CNAE = 0;
    QDate dIniAtiv;
    QDate dUltSit;
    QDate dBaixa;
    QString IEUnica;
    QString IEAtual;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString CEP;
};
using TInfCadCollection = TFiscObjectList<TInfCadCollectionItem>;

// The answer; its header (no tpAmb) inside infCons.
class TRetConsCad : public TRetornoComum
{
public:
    // Reads XmlRetorno; false for an empty text or one that does not parse.
    [[nodiscard]] bool LerXML();

    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QDateTime dhCons;
    TInfCadCollection InfCad;
    QString XmlRetorno;
};

class TNFeConsultaCadastro : public TNFeWebService
{
public:
    explicit TNFeConsultaCadastro(TFiscNFe* AOwner);
    ~TNFeConsultaCadastro() override;
    void Clear() override;
    QString ClassName() const override { return QStringLiteral("TNFeConsultaCadastro"); }

    QString UF() const { return FUF; }
    void SetUF(const QString& v) { FUF = v; }
    // The three identifiers exclude each other: setting one (not empty) empties the others.
    QString IE() const { return FIE; }
    void SetIE(const QString& v);
    QString CNPJ() const { return FCNPJ; }
    void SetCNPJ(const QString& v);
    QString CPF() const { return FCPF; }
    void SetCPF(const QString& v);
    QDateTime DhCons() const { return FDhCons; }
    TRetConsCad& RetConsCad() { return *FRetConsCad; }

protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QStringList NomesResultado() const override;
    const TRetornoComum* LerResposta() override;
    bool ConcluirResposta() override;
    QString GerarMsgLog() override;
    QString GerarUFSoap() override;
    void FinalizarServico() override;

private:
    bool ehMT() const;

    QString OldBodyElement;
    QString FUF;
    QString FIE;
    QString FCNPJ;
    QString FCPF;
    QDateTime FDhCons;
    std::unique_ptr<TRetConsCad> FRetConsCad;
};
