#pragma once
#include "common/base/Currency.h"
#include "fiscal/engine/FiscConversao.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The MDF-e 3.00 document tree, road modal only. Texts empty and values zero are "not given" for
// the optional fields; a group with no identifying value is absent.

namespace MDFe {

constexpr const char* kNamespace = "http://www.portalfiscal.inf.br/mdfe";
constexpr const char* kVersao = "3.00";
constexpr int kModelo = 58;

} // namespace MDFe

struct TEnderEmitMDFe
{
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString CEP; // eight digits; empty: not written
    QString UF;
    QString fone;
    QString email;
};

struct TEmitMDFe
{
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString xFant;
    TEnderEmitMDFe enderEmit;
};

struct TMunCarregaMDFe
{
    int cMunCarrega = 0;
    QString xMunCarrega;
};

struct TIdeMDFe
{
    int cUF = 0;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taHomologacao;
    int tpEmit = 1;   // 1 transport service provider, 2 carrier of its own cargo, 3 CT-e globalised
    int tpTransp = 0; // 1 ETC, 2 TAC, 3 CTC; 0: not written
    int mod = MDFe::kModelo;
    int serie = 0;
    int nMDF = 0;
    int cMDF = 0; // 0: a fresh random code when the key is made
    int cDV = 0;  // filled when the key is made
    int modal = 1; // 1 road
    QDateTime dhEmi;
    int tpEmis = 1; // 1 normal
    int procEmi = 0;
    QString verProc;
    QString UFIni;
    QString UFFim;
    std::vector<TMunCarregaMDFe> infMunCarrega;
    QStringList UFPer; // states crossed
    QDateTime dhIniViagem;
    bool indCanalVerde = false;
    bool indCarregaPosterior = false;
};

// Owner of a vehicle not owned by the issuer.
struct TPropMDFe
{
    QString CNPJCPF;
    QString RNTRC;
    QString xNome;
    QString IE;
    QString UF;
    int tpProp = 2; // 0 TAC aggregated, 1 TAC independent, 2 others
    bool Presente() const { return !xNome.trimmed().isEmpty(); }
};

struct TCondutorMDFe
{
    QString xNome;
    QString CPF;
};

struct TVeiculoMDFe
{
    QString cInt;
    QString placa;
    QString RENAVAM;
    int tara = 0;
    int capKG = 0;
    int capM3 = 0;
    TPropMDFe prop;
    QString tpRod = QStringLiteral("01"); // tractor only
    QString tpCar = QStringLiteral("00");
    QString UF;
};

struct TInfCIOTMDFe
{
    QString CIOT;
    QString CNPJCPF;
};

struct TDispValePedMDFe
{
    QString CNPJForn;
    QString CNPJPg; // eleven digits: a CPF (CPFPg)
    QString nCompra;
    Currency vValePed;
    QString tpValePed; // "01", "04"...; empty: not written
};

// The contractor: idEstrangeiro, when given, is written instead of the CNPJ or CPF.
struct TContratanteMDFe
{
    QString xNome;
    QString CNPJCPF;
    QString idEstrangeiro;
};

struct TCompPagMDFe
{
    QString tpComp; // 01 toll voucher, 02 taxes, 03 expenses, 04 freight, 99 others
    Currency vComp;
    QString xComp;
};

// One of the three forms of the bank group: bank and agency, the payment institution's CNPJ, or
// a PIX key.
struct TInfBancMDFe
{
    QString codBanco;
    QString codAgencia;
    QString CNPJIPEF;
    QString PIX;
};

struct TInfPrazoMDFe
{
    int nParcela = 0;
    QDate dVenc;
    Currency vParcela;
};

struct TInfPagMDFe
{
    QString xNome;
    QString CNPJCPF;
    QString idEstrangeiro; // written instead of the CNPJ or CPF when given
    std::vector<TCompPagMDFe> Comp;
    Currency vContrato;
    bool indAltoDesemp = false;
    int indPag = 0; // 0 cash, 1 term
    Currency vAdiant;
    bool indAntecipaAdiant = false;
    std::vector<TInfPrazoMDFe> infPrazo;
    TInfBancMDFe infBanc;
};

struct TRodoMDFe
{
    QString RNTRC;
    std::vector<TInfCIOTMDFe> infCIOT;
    std::vector<TDispValePedMDFe> disp;
    QString categCombVeic; // "02".."14"; empty: not written
    std::vector<TContratanteMDFe> infContratante;
    std::vector<TInfPagMDFe> infPag;
    TVeiculoMDFe veicTracao;
    std::vector<TCondutorMDFe> condutor;
    std::vector<TVeiculoMDFe> veicReboque;
    QString codAgPorto;
    QStringList lacRodo;
};

struct TMunDescargaMDFe
{
    int cMunDescarga = 0;
    QString xMunDescarga;
    QStringList infCTe; // keys
    QStringList infNFe; // keys
};

struct TSegMDFe
{
    int respSeg = 1; // 1 issuer, 2 contractor of the service
    QString CNPJCPFResp; // empty: not written
    QString xSeg;
    QString CNPJSeg;
    QString nApol;
    QStringList nAver;
};

struct TProdPredMDFe
{
    QString tpCarga; // "01".."11"; empty: no prodPred
    QString xProd;
    QString cEAN;
    QString NCM;
    QString CEPCarrega;   // both given: infLotacao
    QString CEPDescarrega;
};

struct TTotMDFe
{
    int qCTe = 0; // 0: not written
    int qNFe = 0;
    int qMDFe = 0;
    Currency vCarga;
    QString cUnid = QStringLiteral("01"); // 01 KG, 02 TON
    Currency qCarga;
};

struct TInfRespTecMDFe
{
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
};

struct TProtMDFe
{
    QString versao;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taHomologacao;
    QString verAplic;
    QString chMDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString XML; // the protMDFe element as received
};

class TMDFe
{
public:
    // The 44-digit key (Id without "MDFe"); empty until the key is made.
    QString Chave() const;

    QString Id; // "MDFe" + key
    TIdeMDFe ide;
    TEmitMDFe Emit;
    TRodoMDFe rodo;
    std::vector<TMunDescargaMDFe> infMunDescarga;
    std::vector<TSegMDFe> seg;
    TProdPredMDFe prodPred;
    TTotMDFe tot;
    QStringList lacres;
    QStringList autXML; // CNPJ or CPF
    QString infAdFisco;
    QString infCpl;
    TInfRespTecMDFe infRespTec; // written when CNPJ is given
    QString qrCodMDFe;
    TProtMDFe protMDFe;
};

namespace MDFeUtil {

// Makes the key from ide and the issuer: a fresh cMDF when it is 0, cDV, and Id = "MDFe" + key.
void GerarChave(TMDFe& AMDFe);
// The QR text: base address + "?chMDFe=" + key + "&tpAmb=" + 1/2.
QString MontarQRCode(const QString& AUrlBase, const QString& AChave, TFiscTipoAmbiente AAmbiente);
// Name of the document's file: key + "-mdfe.xml".
QString NomeArquivo(const TMDFe& AMDFe);
// The 44-digit key of a document's Id or of a key alone ("MDFe..."/"NFe"... prefixes dropped).
QString SomenteChave(const QString& AIdOuChave);

} // namespace MDFeUtil
