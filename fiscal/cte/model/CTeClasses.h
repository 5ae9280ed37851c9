#pragma once
#include "common/base/Currency.h"
#include "fiscal/engine/FiscConversao.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The CT-e 4.00 document tree. One tree serves the two models: the road CT-e (57, modal "01",
// infCTeNorm with the cargo, the documents carried and the rodo modal) and the CT-e OS (67,
// infCTeNorm with the service, the rodoOS modal and the taker in `toma`). Texts empty and values
// zero are "not given" for the optional fields; a party with no name is absent.

namespace CTe {

constexpr const char* kNamespace = "http://www.portalfiscal.inf.br/cte";
constexpr const char* kVersao = "4.00";
constexpr int kModeloCTe = 57;
constexpr int kModeloCTeOS = 67;

} // namespace CTe

struct TEnderecoCTe
{
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString CEP;
    QString UF;
    int cPais = 0; // 0: not written (Brazil)
    QString xPais;
    QString fone; // the issuer's address carries the phone
};

// Sender, shipper, receiver, recipient or taker.
struct TParteCTe
{
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString xFant;
    QString fone;
    QString email;
    TEnderecoCTe ender;
    bool Presente() const { return !xNome.trimmed().isEmpty(); }
};

struct TEmitCTe
{
    QString CNPJ;
    QString IE;
    QString IEST;
    QString xNome;
    QString xFant;
    TEnderecoCTe enderEmit;
    int CRT = 3; // 1 simple national, 2 simple national over the limit, 3 normal, 4 MEI
};

struct TIdeCTe
{
    int cUF = 0;
    int cCT = 0; // 0: a fresh random code when the key is made
    QString CFOP;
    QString natOp;
    int mod = CTe::kModeloCTe;
    int serie = 0;
    int nCT = 0;
    QDateTime dhEmi;
    int tpImp = 1;  // 1 portrait, 2 landscape
    int tpEmis = 1; // 1 normal
    int cDV = 0;    // filled when the key is made
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taHomologacao;
    int tpCTe = 0;   // 0 normal
    int procEmi = 0; // own application
    QString verProc;
    int cMunEnv = 0;
    QString xMunEnv;
    QString UFEnv;
    QString modal = QStringLiteral("01"); // road
    int tpServ = 0; // road: 0 normal...; OS: 6 people, 7 valuables, 8 luggage
    int cMunIni = 0;
    QString xMunIni;
    QString UFIni;
    int cMunFim = 0;
    QString xMunFim;
    QString UFFim;
    int retira = 1; // road: 0 yes, 1 no
    QString xDetRetira;
    int indIEToma = 1; // 1 contributor, 2 exempt, 9 not a contributor
    // Road: the taker's role 0 sender, 1 shipper, 2 receiver, 3 recipient (toma3), or 4 another
    // party (toma4, in `toma`).
    int toma = 0;
    QStringList UFPer; // OS: states crossed
    QDateTime dhCont;
    QString xJust;
};

struct TCompCTe
{
    QString xNome;
    Currency vComp;
};

struct TVPrestCTe
{
    Currency vTPrest;
    Currency vRec;
    std::vector<TCompCTe> Comp;
};

// One ICMS situation: CST "00", "20", "40"/"41"/"51" (ICMS45), "60", "90", "90" of another state
// (OutraUF true) or the simple national (SN: CST "90" with indSN 1). CST "60" (tax withheld
// before) writes vBC, pICMS and vICMS as the withheld base, rate and value.
struct TICMSCTe
{
    QString CST = QStringLiteral("00");
    bool OutraUF = false;
    bool SN = false;
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    Currency vCred;
};

// A remark for the tax authority (compl/ObsFisco): the field's name and its text.
struct TObsFiscoCTe
{
    QString xCampo;
    QString xTexto;
};

// The flow of the cargo (compl/fluxo): origin and destination as the carrier names them.
struct TFluxoCTe
{
    QString xOrig;
    QString xDest;
};

// A document carried that is neither an NF nor an NF-e (infDoc/infOutros): tpDoc 00 declaration,
// 10 pipeline, 59 CF-e SAT, 65 NFC-e, 99 others.
struct TInfOutrosCTe
{
    QString tpDoc = QStringLiteral("00");
    QString descOutros;
    QString nDoc;
    QDate dEmi;
    Currency vDocFisc; // zero: not written
};

struct TImpCTe
{
    TICMSCTe ICMS;
    Currency vTotTrib;
    QString infAdFisco;
};

struct TInfQCTe
{
    QString cUnid = QStringLiteral("01"); // 00 m3, 01 kg, 02 t, 03 units, 04 litres, 05 MMBTU
    QString tpMed;
    Currency qCarga; // four places
};

struct TInfCargaCTe
{
    Currency vCarga;
    QString proPred;
    QString xOutCat;
    std::vector<TInfQCTe> infQ;
};

// An order of collection of the road modal.
struct TOccCTe
{
    QString serie;
    int nOcc = 0;
    QDate dEmi;
    QString CNPJ;
    QString cInt;
    QString IE;
    QString UF;
    QString fone;
};

struct TRodoCTe
{
    QString RNTRC;
    std::vector<TOccCTe> occ;
};

// The OS road modal: the charter authorisation (TAF) or the state registration number, one of
// them; the vehicle is optional.
struct TRodoOSCTe
{
    QString TAF;
    QString NroRegEstadual;
    QString placa;
    QString RENAVAM;
    QString UF;
};

struct TInfServicoCTe
{
    QString xDescServ;
    Currency qCarga; // zero: not written
};

struct TInfRespTecCTe
{
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
};

// The protocol of an authorised (or denied) document.
struct TProtCTe
{
    QString versao;
    TFiscTipoAmbiente tpAmb = TFiscTipoAmbiente::taHomologacao;
    QString verAplic;
    QString chCTe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString XML; // the protCTe element as received
};

class TCTe
{
public:
    bool EhOS() const { return ide.mod == CTe::kModeloCTeOS; }
    // The 44-digit key (Id without "CTe"); empty until the key is made.
    QString Chave() const;

    QString Id; // "CTe" + key
    TIdeCTe ide;
    QString xObs;
    std::vector<TObsFiscoCTe> ObsFisco;
    TFluxoCTe fluxo;
    TEmitCTe Emit;
    TParteCTe rem;   // road
    TParteCTe exped; // road
    TParteCTe receb; // road
    TParteCTe dest;  // road
    TParteCTe toma;  // road toma4; OS taker
    TVPrestCTe vPrest;
    TImpCTe imp;
    // Road.
    TInfCargaCTe infCarga;
    QStringList infNFe; // keys of the NF-e carried
    std::vector<TInfOutrosCTe> infOutros; // other documents carried (only when infNFe is empty)
    // A complement CT-e (tpCTe 1): the keys of the CT-e it complements, written in place of
    // infCTeNorm.
    QStringList infCteComp;
    TRodoCTe rodo;
    // OS.
    TInfServicoCTe infServico;
    TRodoOSCTe rodoOS;
    // Technical responsible (written when CNPJ is given; hashCSRT from the configured CSRT).
    TInfRespTecCTe infRespTec;
    QString qrCodCTe;
    TProtCTe protCTe;
};

namespace CTeUtil {

// Makes the key from ide and the issuer: a fresh cCT when it is 0, cDV, and Id = "CTe" + key.
void GerarChave(TCTe& ACTe);
// The QR text: the base address of the state and environment + "?chCTe=" + key + "&tpAmb=" + 1/2.
QString MontarQRCode(const QString& AUrlBase, const QString& AChave, TFiscTipoAmbiente AAmbiente);
// Name of the document's file: key + "-cte.xml".
QString NomeArquivo(const TCTe& ACTe);

} // namespace CTeUtil
